// MPEG-4 quarter-sample interpolation (ISO/IEC 14496-2 quarter-sample motion compensation): the eight-tap
// half-sample filter (-1, 3, -6, 20, 20, -6, 3, -1) / 32 with mirroring at the edges of the reference block, and
// the quarter positions as rounded means of a half-sample value and its integer neighbour.
//
// The filter reads only the W + 1 by H + 1 samples of the block (the extra column for a horizontal fraction, the
// extra row for a vertical one); the taps that fall outside mirror back into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "motion/half_sample.h"

namespace zynqo::mpeg {

// `roundDown` is the rounding control, 0 or 1.
using QuarterPelKernel = void (*)(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  int32_t roundDown);

namespace quarter_sample {

using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::U8x16;

// Index m of a tap in 0 .. Last mirrored into the block: -1, -2, -3 to 0, 1, 2 and Last + 1 .. + 3 to Last ..
// Last - 2.
constexpr int Mirror(int m, int last) { return m < 0 ? -m - 1 : m > last ? 2 * last + 1 - m : m; }

// The rounding control r (0 or 1) as the kernels use it. It is a value rather than a template argument, which
// halves the number of kernels for the cost of a register or two.
struct Rounding {
  explicit Rounding(int32_t r) : r16(simd::Splat<I16x8>(int16_t(16 - r))), bit(simd::Splat<U8x16>(uint8_t(r))) {}
  I16x8 r16;  // 16 - r, the filter's rounding term
  U8x16 bit;  // r, taken off a rounded-up mean where it rounds down
};

// The filter on eight 16-bit tap vectors: clamp((8 S + 128 - r) >> 8) with S the unscaled sum, which equals
// (S + 16 - r) >> 5 and keeps every sum within 16 bits.
template <class V>
[[gnu::always_inline]] inline V Filter(const V (&t)[8], const Rounding& r) {
  const V s = 20 * (t[3] + t[4]) - 6 * (t[2] + t[5]) + 3 * (t[1] + t[6]) - (t[0] + t[7]);
  if constexpr (sizeof(V) == sizeof(I16x8)) {
    return (s + r.r16) >> 5;
  } else {
    return (s + simd::Cast<V>(simd::Combine(r.r16, r.r16))) >> 5;
  }
}

// The mean of two sample vectors rounded up (r 0) or down (r 1).
[[gnu::always_inline]] inline U8x16 Mean2(U8x16 a, U8x16 b, const Rounding& r) {
  return simd::Average(a, b) - ((a ^ b) & r.bit);
}

// The taps of a row, widened: lo[t] holds e[t .. t + 7] and hi[t] e[t + 8 .. t + 15], where e[3 + i] is
// sample i of the row for i = -3 .. W + 3, mirrored at both ends. Built in registers from the W + 1 samples.
template <int W>
struct RowTaps {
  I16x8 lo[8], hi[8];
};

[[gnu::always_inline]] inline uint32_t Bytes4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return a | (b << 8) | (c << 16) | (d << 24);
}

template <int W>
[[gnu::always_inline]] inline RowTaps<W> MirroredTaps(const uint8_t* p) {
  const U8x16 row = LoadBytes<W>(p);
  const uint32_t last = p[W];
  // The three mirrored samples before sample 0, and those after sample W.
  const U8x16 head = simd::Cast<U8x16>(simd::U32x4{Bytes4(p[2], p[1], p[0], 0), 0, 0, 0});
  const uint64_t tail = Bytes4(last, last, p[W - 1], p[W - 2]);
  RowTaps<W> taps;
  // Tap t of outputs 0 .. 7 is bytes t .. t + 7 of e, of outputs 8 .. 15 bytes t + 8 .. t + 15.
  const auto spread = [&taps](U8x16 first, U8x16 second) {
    [&]<int... T>(std::integer_sequence<int, T...>) {
      ((taps.lo[T] = simd::WidenLo(simd::ShiftBytesDown<T>(first)),
        taps.hi[T] = simd::WidenLo(simd::ShiftBytesDown<T>(second))),
       ...);
    }
    (std::make_integer_sequence<int, 8>());
  };
  if constexpr (W == 8) {
    // e[0 .. 14] in one vector: head, samples 0 .. 7, then sample 8 and the tail at bytes 11 .. 14.
    const U8x16 e = simd::ShiftBytesUp<3>(row) | head | simd::Cast<U8x16>(simd::U64x2{0, tail << 24});
    spread(e, U8x16{});
  } else {
    // e[0 .. 15] and e[16 .. 22]: samples 13 .. 15, then sample 16 and the tail at bytes 3 .. 6.
    const U8x16 lo = simd::ShiftBytesUp<3>(row) | head;
    const U8x16 hi = simd::ShiftBytesDown<13>(row) | simd::Cast<U8x16>(simd::U64x2{tail << 24, 0});
    spread(lo, simd::AlignBytes<8>(hi, lo));
  }
  return taps;
}

// The horizontal stage on one row of W (8 or 16) outputs, as 16-bit lanes: the half-sample value (Fx 2) or its
// mean with the sample on its left (Fx 1) or right (Fx 3). Reads W + 1 samples.
template <int W, int Fx>
[[gnu::always_inline]] inline U8x16 HorizontalRow(const uint8_t* p, const Rounding& r) {
  const RowTaps<W> t = MirroredTaps<W>(p);
  const U8x16 half = simd::PackUnsignedSat(Filter(t.lo, r), W > 8 ? Filter(t.hi, r) : I16x8{});
  if constexpr (Fx == 2) {
    return half;
  } else {
    // The integer sample beside the half-sample position: tap 3 (sample i) or tap 4 (sample i + 1).
    const U8x16 beside = simd::PackUnsignedSat(t.lo[Fx == 1 ? 3 : 4], W > 8 ? t.hi[Fx == 1 ? 3 : 4] : I16x8{});
    return Mean2(half, beside, r);
  }
}

// The horizontal stage for outputs X0 .. X0 + 7 of eight rows of a W-wide block at once, transposed so that each
// tap is a whole vector of the eight rows and the mirroring is a choice of vector: the same values as
// HorizontalRow<W, Fx> gives for those outputs. Reads samples max(X0 - 3, 0) .. min(X0 + 11, W) of each row;
// out[y] holds the 8 outputs of row y in its low half. Out of line: inlined into each of the 45 position
// kernels it cost about 200 KB of code and measured no faster for 16-wide blocks.
template <int W, int X0, int Fx>
[[gnu::noinline]] void HorizontalTile(const uint8_t* p, ptrdiff_t step, U8x16 (&out)[8], const Rounding& r) {
  using simd::InterleaveHi;
  using simd::InterleaveLo;
  using simd::U16x8;
  constexpr int kFirst = X0 - 3 < 0 ? 0 : X0 - 3, kLast = X0 + 11 > W ? W : X0 + 11;
  static_assert(kLast - kFirst < 16);
  // Samples kFirst .. kFirst + 7 and kLast - 7 .. kLast of each row, transposed.
  U8x16 a[8], b[8];
  for (int y = 0; y < 8; ++y) {
    a[y] = LoadBytes<8>(p + y * step + kFirst);
    b[y] = LoadBytes<8>(p + y * step + kLast - 7);
  }
  I16x8 ca[8], cb[8];
  simd::TransposeBytes8x8(a, ca);
  simd::TransposeBytes8x8(b, cb);
  I16x8 column[kLast - kFirst + 1];  // samples kFirst .. kLast
  for (int j = 0; j <= kLast - kFirst; ++j) column[j] = j < 8 ? ca[j] : cb[j + kFirst - (kLast - 7)];
  // Output X0 + i takes taps e[i .. i + 7] around it, mirrored into 0 .. W.
  I16x8 o[8];
  for (int i = 0; i < 8; ++i) {
    I16x8 t[8];
    for (int k = 0; k < 8; ++k) t[k] = column[Mirror(X0 + i + k - 3, W) - kFirst];
    o[i] = Filter(t, r);
  }
  U8x16 cols[4];
  for (int k = 0; k < 4; ++k) cols[k] = simd::PackUnsignedSat(o[2 * k], o[2 * k + 1]);
  // Back to rows: cols[k] holds output columns 2k and 2k + 1.
  const U16x8 l0 = simd::Cast<U16x8>(InterleaveLo(cols[0], cols[1]));  // columns 0, 2 of each row
  const U16x8 l1 = simd::Cast<U16x8>(InterleaveHi(cols[0], cols[1]));  // 1, 3
  const U16x8 l2 = simd::Cast<U16x8>(InterleaveLo(cols[2], cols[3]));  // 4, 6
  const U16x8 l3 = simd::Cast<U16x8>(InterleaveHi(cols[2], cols[3]));  // 5, 7
  const U8x16 even[2] = {simd::Cast<U8x16>(InterleaveLo(l0, l2)), simd::Cast<U8x16>(InterleaveHi(l0, l2))};
  const U8x16 odd[2] = {simd::Cast<U8x16>(InterleaveLo(l1, l3)), simd::Cast<U8x16>(InterleaveHi(l1, l3))};
  for (int h = 0; h < 2; ++h) {
    const U8x16 r01 = InterleaveLo(even[h], odd[h]), r23 = InterleaveHi(even[h], odd[h]);  // rows 4h .. 4h + 3
    out[4 * h] = r01, out[4 * h + 1] = simd::ShiftBytesDown<8>(r01);
    out[4 * h + 2] = r23, out[4 * h + 3] = simd::ShiftBytesDown<8>(r23);
  }
  if constexpr (Fx != 2) {
    // The integer sample beside each half-sample position: sample X0 + i (Fx 1) or X0 + i + 1 (Fx 3).
    for (int y = 0; y < 8; ++y) out[y] = Mean2(out[y], LoadBytes<8>(p + y * step + X0 + (Fx == 1 ? 0 : 1)), r);
  }
}

// The horizontal stage on eight rows of W outputs (as HorizontalRow gives them), a tile of eight at a time.
template <int W, int Fx>
[[gnu::always_inline]] inline void HorizontalRows8(const uint8_t* p, ptrdiff_t step, U8x16 (&out)[8],
                                                   const Rounding& r) {
  HorizontalTile<W, 0, Fx>(p, step, out, r);
  if constexpr (W == 16) {
    U8x16 right[8];
    HorizontalTile<W, 8, Fx>(p, step, right, r);
    for (int y = 0; y < 8; ++y)
      out[y] =
          simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(out[y]), simd::Cast<simd::U64x2>(right[y])));
  }
}

template <int W, int H, int Fx, int Fy>
void InterpolateQuarterPel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t roundDown) {
  static_assert(Fx != 0 || Fy != 0);
  const Rounding r(roundDown);
  const ptrdiff_t step = srcStep;
  if constexpr (Fy == 0) {
    for (int g = 0; g < H; g += 8) {
      U8x16 rows[8];
      HorizontalRows8<W, Fx>(pSrc + g * step, step, rows, r);
      for (int y = 0; y < 8; ++y) StoreBytes<W>(pDst + (g + y) * ptrdiff_t(dstStep), rows[y]);
    }
  } else {
    // The H + 1 rows of the block (after the horizontal stage), widened once.
    I16x8 lo[H + 1], hi[H + 1];
    U8x16 rows[H + 1];
    if constexpr (Fx != 0) {
      for (int g = 0; g < H; g += 8) {
        U8x16 group[8];
        HorizontalRows8<W, Fx>(pSrc + g * step, step, group, r);
        for (int y = 0; y < 8; ++y) rows[g + y] = group[y];
      }
      rows[H] = HorizontalRow<W, Fx>(pSrc + H * step, r);
    }
    if constexpr (Fx == 0) {
      for (int m = 0; m <= H; ++m) rows[m] = LoadBytes<W>(pSrc + m * step);
    }
    if constexpr (W == 16 && simd::kWideBytes == 32) {
      // Whole rows in 256-bit vectors.
      using V = simd::I16x16;
      V wide[H + 1];
      for (int m = 0; m <= H; ++m)
        wide[m] = simd::Cast<V>(simd::Combine(simd::WidenLo(rows[m]), simd::WidenHi(rows[m])));
      for (int y = 0; y < H; ++y) {
        V t[8];
        for (int k = 0; k < 8; ++k) t[k] = wide[Mirror(y - 3 + k, H)];
        const V f = Filter(t, r);
        U8x16 out = simd::PackUnsignedSat(simd::LowHalf(f), simd::HighHalf(f));
        if constexpr (Fy != 2) out = Mean2(out, rows[Fy == 1 ? y : y + 1], r);
        StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), out);
      }
      return;
    }
    for (int m = 0; m <= H; ++m) {
      lo[m] = simd::WidenLo(rows[m]);
      hi[m] = simd::WidenHi(rows[m]);
    }
    for (int y = 0; y < H; ++y) {
      I16x8 tl[8], th[8];
      for (int t = 0; t < 8; ++t) {
        const int m = Mirror(y - 3 + t, H);
        tl[t] = lo[m];
        th[t] = hi[m];
      }
      U8x16 out = simd::PackUnsignedSat(Filter(tl, r), W > 8 ? Filter(th, r) : I16x8{});
      if constexpr (Fy != 2) out = Mean2(out, rows[Fy == 1 ? y : y + 1], r);
      StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), out);
    }
  }
}

template <int W, int H>
void CopyWhole(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t) {
  motion::CopyBlock<W, H>(pSrc, srcStep, pDst, dstStep);
}

template <int W, int H, int... P>
constexpr auto MakeTable(std::integer_sequence<int, 0, P...>) {
  return std::array<QuarterPelKernel, 16>{CopyWhole<W, H>, InterpolateQuarterPel<W, H, (P & 3), (P >> 2)>...};
}

}  // namespace quarter_sample

// Kernels by quarterPelPosition & 15 (horizontal fraction in bits 0 and 1); position 0 is the block copy. Each
// takes the rounding control, roundingControl & 1.
template <int W, int H>
inline constexpr std::array<QuarterPelKernel, 16> kQuarterPelTable =
    quarter_sample::MakeTable<W, H>(std::make_integer_sequence<int, 16>());

}  // namespace zynqo::mpeg
