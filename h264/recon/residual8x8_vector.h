// The 8x8 inverse transform and residual add in vectors of 32-bit lanes.
//
// A block is eight rows of two four-lane vectors. The row pass runs on the transposed block, so that each vector
// holds one column position of four rows and the butterfly works across vectors; the column pass then runs on the
// rows as they come back from the second transpose. Lanes are unsigned so that sums wrap at 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "h264/recon/dequantize.h"
#include "h264/recon/transforms.h"
#include "h264/recon/wrapping.h"
#include "simd/simd.h"

namespace zynqo::h264::vec8 {

using simd::I16x8;
using simd::I32x4;
using simd::U16x8;
using simd::U32x4;
using simd::U8x16;

using Rows = U32x4[8][2];  // [row][half]

using h264::Sra;

[[gnu::always_inline]] inline U32x4 Wrap16(U32x4 v) { return simd::Cast<U32x4>(simd::SignExtend16(v)); }

// Both passes on m in place: m ends holding h. wrapRows takes the row results as 16 bits.
[[gnu::always_inline]] inline void Inverse(Rows& m, bool wrapRows) {
  simd::Transpose8x8(m);
  for (int half = 0; half < 2; ++half) {
    U32x4 x[8], y[8];
    for (int j = 0; j < 8; ++j) x[j] = m[j][half];
    Butterfly8(x, y);
    for (int j = 0; j < 8; ++j) m[j][half] = wrapRows ? Wrap16(y[j]) : y[j];
  }
  simd::Transpose8x8(m);
  for (int half = 0; half < 2; ++half) {
    U32x4 x[8], y[8];
    for (int i = 0; i < 8; ++i) x[i] = m[i][half];
    Butterfly8(x, y);
    for (int i = 0; i < 8; ++i) m[i][half] = y[i];
  }
}

[[gnu::always_inline]] inline void Load(const int16_t* c, Rows& m) {
  for (int i = 0; i < 8; ++i) {
    const I16x8 row = simd::Load<I16x8>(c + 8 * i);
    m[i][0] = simd::Cast<U32x4>(simd::WidenLo(row));
    m[i][1] = simd::Cast<U32x4>(simd::WidenHi(row));
  }
}
[[gnu::always_inline]] inline void Load(const int32_t* c, Rows& m) {
  for (int i = 0; i < 8; ++i) {
    m[i][0] = simd::Load<U32x4>(c + 8 * i);
    m[i][1] = simd::Load<U32x4>(c + 8 * i + 4);
  }
}

// Eight 32-bit lanes taken as 16 bits each (wrapping, never saturating).
[[gnu::always_inline]] inline I16x8 Narrow(U32x4 lo, U32x4 hi) {
  return simd::PackSignedSat(simd::Cast<I32x4>(Wrap16(lo)), simd::Cast<I32x4>(Wrap16(hi)));
}

[[gnu::always_inline]] inline void Store(const Rows& m, int16_t* c) {
  for (int i = 0; i < 8; ++i) simd::Store(c + 8 * i, Narrow(m[i][0], m[i][1]));
}
[[gnu::always_inline]] inline void Store(const Rows& m, int32_t* c) {
  for (int i = 0; i < 8; ++i) {
    simd::Store(c + 8 * i, m[i][0]);
    simd::Store(c + 8 * i + 4, m[i][1]);
  }
}

// r = (h + 32) >> 6 in place.
[[gnu::always_inline]] inline void Round(Rows& m) {
  for (auto& row : m)
    for (auto& v : row) v = Sra(v + 32, 6);
}

// 8-bit samples: dst = clip(pred + clamp(r, -256, 256)), r given as eight 16-bit values per row.
[[gnu::always_inline]] inline void AddRow8(const uint8_t* pred, uint8_t* dst, I16x8 r) {
  const I16x8 limited = simd::Clamp(r, I16x8{} - 256, I16x8{} + 256);
  const I16x8 p = simd::WidenLo(simd::LoadLow<8>(pred));
  simd::StoreLow<8>(dst, simd::PackUnsignedSat(p + limited, p + limited));
}

// The same for |r| below 32000: clamping r to -256..256 cannot change clip(pred + r, 0, 255) then, and the 16-bit
// sum is exact.
[[gnu::always_inline]] inline void AddRow8Small(const uint8_t* pred, uint8_t* dst, I16x8 r) {
  const I16x8 p = simd::WidenLo(simd::LoadLow<8>(pred));
  simd::StoreLow<8>(dst, simd::PackUnsignedSat(p + r, p + r));
}

// 16-bit samples: dst = clip(pred + clamp(r, -limit, limit), 0, maxVal), at 32 bits.
[[gnu::always_inline]] inline void AddRow16(const uint8_t* pred, uint8_t* dst, U32x4 r0, U32x4 r1, int32_t limit,
                                            int32_t maxVal) {
  U16x8 p;
  std::memcpy(&p, pred, sizeof(p));
  const I32x4 lo = simd::Cast<I32x4>(simd::WidenLo(p)), hi = simd::Cast<I32x4>(simd::WidenHi(p));
  const I32x4 l = I32x4{} + limit, z = I32x4{}, top = I32x4{} + maxVal;
  auto one = [&](I32x4 pv, U32x4 rv) {
    const I32x4 s = pv + simd::Clamp(simd::Cast<I32x4>(rv), z - l, l);
    return simd::Clamp(s, z, top);
  };
  const U16x8 out = simd::PackUnsignedSat(one(lo, r0), one(hi, r1));
  std::memcpy(dst, &out, sizeof(out));
}

// 16-bit samples: dst = clip(pred + r, 0, maxVal) for any pred, in saturating unsigned steps (only one of the
// two parts of r is nonzero, so the saturation is exact).
[[gnu::always_inline]] inline void AddRow16Narrow(const uint8_t* pred, uint8_t* dst, I16x8 r, uint16_t maxVal) {
  U16x8 p;
  std::memcpy(&p, pred, sizeof(p));
  const U16x8 up = simd::Cast<U16x8>(simd::Max(r, I16x8{})), down = simd::Cast<U16x8>(simd::Max(I16x8{} - r, I16x8{}));
  const U16x8 sum = simd::SubSat(simd::AddSat(p, up), down);
  const U16x8 out = sum - simd::SubSat(sum, U16x8{} + maxVal);
  std::memcpy(dst, &out, sizeof(out));
}

// The largest maxVal that AddRow16Capped serves.
constexpr uint16_t kCappedMaxVal = 31743;

// AddRow16Narrow for maxVal at most kCappedMaxVal and |r| at most 512, in signed lanes. A pred above 32255 gives
// maxVal with or without a cap there, since pred + r then exceeds kCappedMaxVal; capped, the sum fits 16 signed bits.
[[gnu::always_inline]] inline void AddRow16Capped(const uint8_t* pred, uint8_t* dst, I16x8 r, uint16_t maxVal) {
  U16x8 p;
  std::memcpy(&p, pred, sizeof(p));
  const U16x8 capped = simd::Min(p, U16x8{} + uint16_t(kCappedMaxVal + 512));
  const I16x8 out = simd::Clamp(simd::Cast<I16x8>(capped) + r, I16x8{}, I16x8{} + int16_t(maxVal));
  std::memcpy(dst, &out, sizeof(out));
}

// AddRow16Capped from h itself, r = (h + 32) >> 6 for |h| + 32 below 2^15, in unsigned saturating steps: r + 512 =
// (h + 32 + 2^15) >> 6 taken unsigned; the sum with it, less 512 at saturation, is max(pred + r, 0), or above
// 65000 where pred + r is too; adding 65535 - maxVal at saturation and taking it off again limits that to maxVal
// (for maxVal up to 65023, below the saturated sums). For builds without an unsigned minimum in one instruction,
// which AddRow16Capped needs.
[[gnu::always_inline]] inline void AddRow16Saturating(const uint8_t* pred, uint8_t* dst, I16x8 h, uint16_t maxVal) {
  U16x8 p;
  std::memcpy(&p, pred, sizeof(p));
  const U16x8 biased = (simd::Cast<U16x8>(h) + simd::Constant<U16x8, 0x8020>()) >> 6;
  const U16x8 low = simd::SubSat(simd::AddSat(p, biased), simd::Constant<U16x8, 512>());
  const U16x8 headroom = U16x8{} + uint16_t(65535 - maxVal);
  const U16x8 out = simd::AddSat(low, headroom) - headroom;
  std::memcpy(dst, &out, sizeof(out));
}

// The 16-bit path. Every intermediate of the butterfly is at most 1.5 times the sum of the magnitudes of its eight
// inputs (plus a few units of rounding), so when each row of inputs, and then each column of row results, sums to
// at most 21000 in magnitude, 16-bit lanes give the exact values of every width form; other blocks take the 32-bit
// path.
namespace narrow {

constexpr uint16_t kBound = 21000;

// Below this sum of all 64 magnitudes a column of row results sums to at most 1.5 x kTotal + 26 < kBound + 30 in
// magnitude, which leaves the column pass within 16 bits as well.
constexpr uint16_t kTotal = 14000;

// Lane by lane, the magnitudes of the eight vectors summed (saturating).
template <class V>
[[gnu::always_inline]] inline auto Magnitudes(const V (&v)[8]) {
  auto sum = simd::Abs(v[0]);
  for (int i = 1; i < 8; ++i) sum = simd::AddSat(sum, simd::Abs(v[i]));
  return sum;
}

// Whether, lane by lane, the magnitudes of the eight vectors sum to at most kBound.
template <class V>
[[gnu::always_inline]] inline bool Within(const V (&v)[8]) {
  const auto sum = Magnitudes(v);
  return simd::AllZero(simd::SubSat(sum, decltype(sum){} + kBound));
}

// Whether the lanes of each 128-bit half of sums add up to at most kTotal, for sums of at most kBound each: below
// 2^15, so that they add in signed pairs exactly.
template <class U>
[[gnu::always_inline]] inline bool TotalSmall(U sums) {
  if constexpr (sizeof(U) == 16) {
    return simd::SumLanes(simd::SumWidened(simd::Cast<simd::I16x8>(sums))) <= kTotal;
  } else {
    // Two totals: saturating sums within each half (measured faster in the macroblock functions).
    sums = simd::AddSat(sums, simd::ShiftBytesDown<8>(sums));
    sums = simd::AddSat(sums, simd::ShiftBytesDown<4>(sums));
    sums = simd::AddSat(sums, simd::ShiftBytesDown<2>(sums));
    U first{};  // lane 0 of each half, which now holds its total
    for (int i = 0; i < simd::kLanes<U>; i += 8) first[i] = 0xFFFF;
    return simd::AllZero(simd::SubSat(sums, U{} + kTotal) & first);
  }
}

// (h + 32) >> 6 for |h| below 2^15 - 32. Builds that multiply with rounding in one instruction take it as the
// rounded product of h and 512, beside the shifts and shuffles that bound the transform (measured faster in the
// stand-alone block functions, slower in the macroblock ones, where the multiplier has other work).
[[gnu::always_inline]] inline I16x8 RoundBy64(I16x8 h) {
  if constexpr (simd::kWideBytes >= 32)
    return simd::MulHighRound(h, I16x8{} + 512);
  else
    return (h + 32) >> 6;
}

// The butterfly in 16-bit lanes, which wrap as unsigned ones.
template <class V>
[[gnu::always_inline]] inline void Butterfly(const V (&in)[8], V (&out)[8]) {
  using U = simd::Vector<uint16_t, sizeof(V)>;
  U x[8], y[8];
  // Unrolled copies stay register moves: as loops, GCC turns them into memcpy, which sends 256-bit rows through the
  // stack in 128-bit pieces.
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) x[i] = simd::Cast<U>(in[i]);
  Butterfly8(x, y);
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) out[i] = simd::Cast<V>(y[i]);
}

// d rows in, h rows out; false when the block leaves the bound (m is then unchanged). In 256-bit vectors, two blocks
// side by side, one in each 128-bit half, and false when either leaves it.
template <class V>
[[gnu::always_inline]] inline bool Inverse(V (&m)[8]) {
  V t[8];
#pragma GCC unroll 8  // a register copy, not a memcpy (see Butterfly)
  for (int i = 0; i < 8; ++i) t[i] = m[i];
  simd::Transpose8x8(t);  // lanes now run down the columns: one lane per row
  const auto rowSums = Magnitudes(t);
  // Rows of at most kTotal / 8 each settle both bounds in one test; the others are told apart by the two.
  bool totalSmall = simd::AllZero(simd::SubSat(rowSums, decltype(rowSums){} + kTotal / 8));
  if (!totalSmall) [[unlikely]] {
    if (!simd::AllZero(simd::SubSat(rowSums, decltype(rowSums){} + kBound))) return false;
    totalSmall = TotalSmall(rowSums);  // decided here, so that the sums need no register in the butterfly
  }
  V f[8];
  Butterfly(t, f);
  simd::Transpose8x8(f);  // one lane per column
  if (!totalSmall && !Within(f)) return false;
  Butterfly(f, m);
  return true;
}

}  // namespace narrow

// The level-scale rule with base shift 6 on all 64 values; narrow takes each result as 16 bits.
[[gnu::always_inline]] inline void Dequantize(Rows& m, const int16_t* scale, int qp, bool narrow) {
  const int p = qp / 6;
  for (int i = 0; i < 8; ++i) {
    const I16x8 s = simd::Load<I16x8>(scale + 8 * i);
    const U32x4 sv[2] = {simd::Cast<U32x4>(simd::WidenLo(s)), simd::Cast<U32x4>(simd::WidenHi(s))};
    for (int h = 0; h < 2; ++h) {
      const U32x4 product = m[i][h] * sv[h];
      U32x4 d = p < 6 ? Sra(product + (1u << (5 - p)), 6 - p) : product << ((p - 6) & 31);
      m[i][h] = narrow ? Wrap16(d) : d;
    }
  }
}

// Whether the 63 values after the first are all zero.
template <class C>
[[gnu::always_inline]] inline bool AcZero(const C* c) {
  C any = 0;
  for (int i = 1; i < 64; ++i) any |= c[i];
  return any == 0;
}

// The residual of one coded 8x8 block in a plane of T samples (rows `step` bytes apart), levels at c, with the
// caller's scales; a DC-only block leaves its dequantized values (keepDequantized) or its residual. 8-bit planes use
// the 16-bit width rules.
template <class T, class C>
[[gnu::always_inline]] inline void Residual(C* c, uint8_t* p, ptrdiff_t step, const int16_t* scale, int qp,
                                            int32_t maxVal, bool keepDequantized) {
  constexpr bool kNarrow = sizeof(C) == 2;
  const bool acZero = AcZero(c);
  if constexpr (kNarrow && sizeof(T) == 1) {
    if (!acZero) {
      I16x8 d[8];
      for (int i = 0; i < 8; ++i)
        d[i] = simd::Cast<I16x8>(
            ScaleLevelLanes<6>(simd::Load<U16x8>(c + 8 * i), simd::Load<U16x8>(scale + 8 * i), qp / 6));
      if (narrow::Inverse(d)) {
        for (int i = 0; i < 8; ++i) {
          // |h| is at most 31500 or so here: h + 32 stays within 16 bits.
          const I16x8 r = simd::Cast<I16x8>(Sra(simd::Cast<U16x8>(d[i]) + 32, 6));
          simd::Store(c + 8 * i, r);
          AddRow8Small(p + i * step, p + i * step, r);
        }
        return;
      }
    }
  }
  Rows m;
  Load(c, m);
  Dequantize(m, scale, qp, kNarrow);
  if (acZero) {
    U32x4 r = U32x4{} + Sra(m[0][0] + 32, 6)[0];
    if (kNarrow) r = Wrap16(r);
    if (!keepDequantized)
      for (auto& row : m) row[0] = row[1] = r;
    Store(m, c);
    for (int i = 0; i < 8; ++i) {
      if constexpr (sizeof(T) == 1)
        AddRow8(p + i * step, p + i * step, Narrow(r, r));
      else
        AddRow16(p + i * step, p + i * step, r, r, maxVal, maxVal);
    }
    return;
  }
  Inverse(m, kNarrow);
  Round(m);
  Store(m, c);
  for (int i = 0; i < 8; ++i) {
    if constexpr (sizeof(T) == 1)
      AddRow8(p + i * step, p + i * step, Narrow(m[i][0], m[i][1]));
    else
      AddRow16(p + i * step, p + i * step, m[i][0], m[i][1], maxVal, maxVal);
  }
}

}  // namespace zynqo::h264::vec8
