// Sums of absolute Hadamard-transformed differences: 4x4 transforms over blocks of 4x4 to 16x16, and one 8x8
// transform. The transform is unnormalised (entries +1 and -1) and nothing is scaled or halved.
#include <initializer_list>

#include "motion/row_access.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

using simd::I32x4;

// Sum and difference of each pair (a, b): the one butterfly of every Hadamard stage.
template <class V>
[[gnu::always_inline]] inline void Butterfly(V& a, V& b) {
  const V sum = a + b;
  b = a - b;
  a = sum;
}

// 4-point Hadamard across four vectors, lane by lane.
template <class V>
[[gnu::always_inline]] inline void Hadamard4(V& x0, V& x1, V& x2, V& x3) {
  Butterfly(x0, x1);
  Butterfly(x2, x3);
  Butterfly(x0, x2);
  Butterfly(x1, x3);
}

template <class V>
[[gnu::always_inline]] inline void Hadamard8(V (&x)[8]) {
  for (int i = 0; i < 4; ++i) Butterfly(x[i], x[i + 4]);
  for (int i : {0, 1, 4, 5}) Butterfly(x[i], x[i + 2]);
  for (int i = 0; i < 8; i += 2) Butterfly(x[i], x[i + 1]);
}

// max(|a|, |b|) lane by lane, for lanes above the type's minimum. Where a magnitude takes two instructions, the
// larger of the pair's maximum and its negated minimum takes four in place of five.
template <class V>
[[gnu::always_inline]] inline V MaxMagnitude(V a, V b) {
  if constexpr (simd::kFastAbs) {
    return simd::Max(simd::Cast<V>(simd::Abs(a)), simd::Cast<V>(simd::Abs(b)));
  } else {
    return simd::Max(simd::Max(a, b), V{} - simd::Min(a, b));
  }
}

// The last butterfly of a transform need not be taken: |a + b| + |a - b| = 2 max(|a|, |b|).
template <class V>
[[gnu::always_inline]] inline auto SumAbsOfLastButterfly(V a, V b) {
  return simd::MulAddPairs(MaxMagnitude(a, b), simd::Constant<V, 2>());
}

// How the rows of a band sit in the vectors that SumAbsHadamardBand takes.
enum class BandLayout {
  kFull,      // each vector a row (or two rows side by side) filling it
  kHalfFull,  // rows of 8 bytes in a 128-bit vector: half of the sums and differences empty, so they share one
  kRepeated,  // in a 256-bit vector, a 16-byte row in both halves or each half an 8-byte row twice: the first copy
              // gives the sums, the second the differences
};

// The weights of a repeated layout: +1 +1 over the first copy of each row, +1 -1 over the second.
template <int W>
[[gnu::always_inline]] inline simd::I8x32 RepeatedRowWeights() {
  if constexpr (W == 16) {
    return simd::Combine(simd::Constant<simd::I8x16, 1>(), simd::Cast<simd::I8x16>(simd::Constant<U16x8, 0xFF01>()));
  } else {
    static_assert(W == 8);
    return simd::Cast<simd::I8x32>(simd::InterleaveLo(simd::Constant<simd::U64x4, 0x0101010101010101>(),
                                                      simd::Constant<simd::U64x4, 0xFF01FF01FF01FF01>()));
  }
}

// The sums of |coefficients| of the 4x4 Hadamard transforms of s - r, halved, for a band of four rows, added to
// `maxima`: each group of 4 bytes (columns) in a row is one block. No lane crosses a block, so nothing is transposed:
// - the first horizontal stage pairs the even and odd columns, which byte multiply-adds do straight from the bytes
//   where they are one instruction, and a mask and a shift widening to 16 bits elsewhere;
// - both vertical stages act lane by lane across the four rows;
// - the last horizontal stage pairs the two 16-bit lanes of each 32-bit group, and |a + b| + |a - b| =
//   2 max(|a|, |b|) needs only their maximum.
// The low half of each 32-bit lane of `maxima` gathers the maxima of its group; the high half gathers |b| of each,
// may wrap, and is dropped at the end. The maxima of one 4x4 block sum to half its 16 |coefficients|, which add to
// at most 4 times their root sum of squares, 4 * 16 * 255 (the transform multiplies the sum of squares by 16): at
// most 8160 a block, so the four blocks that share a lane in 16 rows sum to at most 32640, exact in signed 16 bits.
// A repeated row takes one multiply-add for its sums and differences together (weights +1 +1 in the low half, +1 -1
// in the high one), where two rows in the halves take two and a merge of the rows on loading.
template <BandLayout Layout, int W, class Bytes>
[[gnu::always_inline]] inline void SumAbsHadamardBand(const Bytes (&s)[4], const Bytes (&r)[4],
                                                      simd::Vector<int16_t, sizeof(Bytes)>& maxima) {
  using U16 = simd::Vector<uint16_t, sizeof(Bytes)>;
  using I16 = simd::Vector<int16_t, sizeof(Bytes)>;
  using U32 = simd::Vector<uint32_t, sizeof(Bytes)>;
  using I8 = simd::Vector<int8_t, sizeof(Bytes)>;
  constexpr bool kSplit = Layout != BandLayout::kRepeated;  // sums and differences in vectors of their own
  I16 sums[4], diffs[4];
  for (int y = 0; y < 4; ++y) {
    if constexpr (!kSplit) {
      static_assert(sizeof(Bytes) == 32);
      const I8 weights = RepeatedRowWeights<W>();
      sums[y] = simd::MulAddBytePairs(s[y], weights) - simd::MulAddBytePairs(r[y], weights);
    } else if constexpr (kByteMulAdd) {
      // The pair sums and differences straight from the bytes, by weights +1 +1 and +1 -1.
      const I8 plus = simd::Constant<I8, 1>(), plusMinus = simd::Cast<I8>(simd::Constant<U16, 0xFF01>());
      sums[y] = simd::MulAddBytePairs(s[y], plus) - simd::MulAddBytePairs(r[y], plus);
      diffs[y] = simd::MulAddBytePairs(s[y], plusMinus) - simd::MulAddBytePairs(r[y], plusMinus);
    } else {
      const U16 a = simd::Cast<U16>(s[y]), b = simd::Cast<U16>(r[y]);
      const I16 even = simd::Cast<I16>((a & 0xFF) - (b & 0xFF)), odd = simd::Cast<I16>((a >> 8) - (b >> 8));
      sums[y] = even + odd;
      diffs[y] = even - odd;
    }
    if constexpr (Layout == BandLayout::kHalfFull) {
      static_assert(sizeof(Bytes) == 16);
      sums[y] =
          simd::Cast<I16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(sums[y]), simd::Cast<simd::U64x2>(diffs[y])));
    }
  }
  const auto addLast = [&maxima](I16 v) {
    const I16 a = simd::Cast<I16>(simd::Abs(v));
    maxima += simd::Max(a, simd::Cast<I16>(simd::Cast<U32>(a) >> 16));
  };
  Hadamard4(sums[0], sums[1], sums[2], sums[3]);
  for (const I16& v : sums) addLast(v);
  if constexpr (Layout == BandLayout::kFull) {
    Hadamard4(diffs[0], diffs[1], diffs[2], diffs[3]);
    for (const I16& v : diffs) addLast(v);
  }
}

// One 4x4 block held as rows 0|1 and 2|3 of two vectors.
[[gnu::always_inline]] inline int32_t SumAbsHadamard4x4(I16x8 r01, I16x8 r23) {
  const auto halves = [](I16x8& a, I16x8& b) {  // rows (a.lo, a.hi, b.lo, b.hi) -> their 4-point transform
    Butterfly(a, b);                            // r0 + r2 | r1 + r3,  r0 - r2 | r1 - r3
    const simd::U64x2 s = simd::Cast<simd::U64x2>(a), t = simd::Cast<simd::U64x2>(b);
    a = simd::Cast<I16x8>(simd::InterleaveLo(s, t));
    b = simd::Cast<I16x8>(simd::InterleaveHi(s, t));
  };
  halves(r01, r23);
  Butterfly(r01, r23);
  simd::Transpose4x4(r01, r23);
  halves(r01, r23);
  return simd::SumLanes(SumAbsOfLastButterfly(r01, r23));
}

[[gnu::always_inline]] inline I16x8 DifferenceRow8(const uint8_t* a, const uint8_t* b) {
  return WidenedDifference(LoadBytes<8>(a), LoadBytes<8>(b)).lo;
}

// Whether a W-wide block with Bands bands a step takes the repeated layout: in 256-bit builds, 16-wide rows and the
// two bands of 8-wide blocks 8 or more rows tall.
template <int W, int Bands>
inline constexpr bool kRepeatedRows = kRowsPerWide == 2 && (W == 16 || (W == 8 && Bands == 2));

// Row y of the bands of a W-wide block for SumAbsHadamardBand, from row y (p) and, for two bands, row y + 4 (q): a
// 16-wide row, repeated in both halves of a 256-bit vector; two 8-wide rows, each twice in its half; or two 8- or
// 4-wide rows side by side.
template <int W, int Bands>
[[gnu::always_inline]] inline auto BandRow(const uint8_t* p, const uint8_t* q) {
  if constexpr (kRepeatedRows<W, Bands> && W == 16) {
    return simd::LoadHalves<simd::U8x32>(p, p);
  } else if constexpr (kRepeatedRows<W, Bands>) {
    return simd::Cast<simd::U8x32>(simd::Combine(simd::LoadSplat<simd::U64x2>(p), simd::LoadSplat<simd::U64x2>(q)));
  } else if constexpr (Bands == 1) {
    return LoadBytes<W>(p);
  } else if constexpr (W == 8) {
    return RowPair<8>(p, q);
  } else {
    return simd::Cast<U8x16>(
        simd::InterleaveLo(simd::Cast<I32x4>(LoadBytes<4>(p)), simd::Cast<I32x4>(LoadBytes<4>(q))));
  }
}

// Taken inline into SATD, so that each export reaches its kernel by one jump rather than by a further call.
template <int W, int H>
[[gnu::always_inline]] inline int32_t SumAbsHadamard4x4(const uint8_t* pSrc1, ptrdiff_t step1, const uint8_t* pSrc2,
                                                        ptrdiff_t step2) {
  if constexpr (W == 4 && H == 4) {
    // The differences of rows y and y + 1 as 16-bit lanes. Where a load widens bytes to 32 bits in one
    // instruction, each row is widened as it is loaded and each pair narrowed in one more; elsewhere the rows
    // are interleaved and their difference widened.
    const auto rowPair = [&](int y) {
      const uint8_t *a = pSrc1 + y * step1, *b = pSrc2 + y * step2;
      if constexpr (simd::kFastWidenLowQuarter) {
        const auto row = [](const uint8_t* q) { return simd::Cast<I32x4>(simd::WidenLowQuarter(LoadBytes<4>(q))); };
        return simd::PackSignedSat(row(a), row(a + step1)) - simd::PackSignedSat(row(b), row(b + step2));
      } else {
        const auto rows = [](const uint8_t* p, ptrdiff_t step) {
          return simd::Cast<U8x16>(
              simd::InterleaveLo(simd::Cast<I32x4>(LoadBytes<4>(p)), simd::Cast<I32x4>(LoadBytes<4>(p + step))));
        };
        return WidenedDifference(rows(a, step1), rows(b, step2)).lo;
      }
    };
    // The upper rows first, as the arguments of one call would take them, cost a register copy of a pointer.
    const I16x8 r01 = rowPair(0);
    return SumAbsHadamard4x4(r01, rowPair(2));
  } else {
    // Two bands per step where the block or the widest vector has room for them.
    constexpr int kBands = W == 16 ? 1 : H >= 8 ? 2 : 1;
    constexpr BandLayout kLayout = kRepeatedRows<W, kBands> ? BandLayout::kRepeated
                                   : W * kBands == 8        ? BandLayout::kHalfFull
                                                            : BandLayout::kFull;
    using Bytes = decltype(BandRow<W, kBands>(pSrc1, pSrc1));
    using I16 = simd::Vector<int16_t, sizeof(Bytes)>;
    I16 maxima{};
    // Each row one address from the first of its band (base + step, + 2 step, + 3 step).
    const auto band = [](const uint8_t* p, ptrdiff_t step, Bytes(&rows)[4]) {
      const uint8_t* q = p + 4 * step;
      const ptrdiff_t step3 = 3 * step;
      rows[0] = BandRow<W, kBands>(p, q);
      rows[1] = BandRow<W, kBands>(p + step, q + step);
      rows[2] = BandRow<W, kBands>(p + 2 * step, q + 2 * step);
      rows[3] = BandRow<W, kBands>(p + step3, q + step3);
    };
    const auto round = [&](int y0) {
      Bytes a[4], b[4];
      band(pSrc1 + y0 * step1, step1, a);
      band(pSrc2 + y0 * step2, step2, b);
      SumAbsHadamardBand<kLayout, W>(a, b, maxima);
      simd::Settle(maxima);
    };
    if constexpr (kLayout == BandLayout::kRepeated) {
      // The four rounds of a 16x16 block in a row: as a loop, even unrolled by two, they measured 70 cycles
      // against 58.
#pragma GCC unroll 4
      for (int y0 = 0; y0 < H; y0 += 4 * kBands) round(y0);
    } else {
      // The four rounds of 128-bit builds stay a loop, 1.8 KB smaller at 3% of their time.
#pragma GCC unroll 2
      for (int y0 = 0; y0 < H; y0 += 4 * kBands) round(y0);
    }
    // Twice the low half of each 32-bit lane.
    return simd::SumLanes(
        simd::MulAddPairs(maxima, simd::Cast<I16>(simd::Constant<simd::Vector<int32_t, sizeof(Bytes)>, 2>())));
  }
}

// The 8x8 transform of s - r in 256-bit vectors, whose halves act on their own. The stages of a Hadamard transform
// commute, and a sum of magnitudes does not depend on the order of the coefficients, so:
// - the first vertical stage pairs rows k and k + 4 in 128 bits, and its sums and differences become the halves of
//   four vectors, on which the two other vertical stages act lane by lane;
// - two rounds of interleaves turn each half's 4 x 8 block into pairs of columns, 64 bits each, so that the first
//   two horizontal stages act lane by lane again;
// - the last horizontal stage pairs the two 64-bit columns of each half, and needs only their maximum.
[[maybe_unused, gnu::always_inline]] inline int32_t SumAbsHadamard8x8Wide(const uint8_t* pSrc1, ptrdiff_t step1,
                                                                          const uint8_t* pSrc2, ptrdiff_t step2) {
  using simd::I16x16;
  using simd::I32x8;
  using simd::U64x4;
  const simd::I8x16 plusMinus = simd::Cast<simd::I8x16>(simd::Splat<U16x8>(0xFF01));
  I16x8 d[8];
  for (int y = 0; y < 8; ++y)
    d[y] = simd::MulAddBytePairs(simd::InterleaveLo(LoadBytes<8>(pSrc1 + y * step1), LoadBytes<8>(pSrc2 + y * step2)),
                                 plusMinus);
  I16x16 v[4];
  for (int k = 0; k < 4; ++k) v[k] = simd::Combine(d[k] + d[k + 4], d[k] - d[k + 4]);
  Butterfly(v[0], v[2]);
  Butterfly(v[1], v[3]);
  Butterfly(v[0], v[1]);
  Butterfly(v[2], v[3]);
  const I16x16 p0 = simd::InterleaveLo(v[0], v[1]), p1 = simd::InterleaveHi(v[0], v[1]);
  const I16x16 p2 = simd::InterleaveLo(v[2], v[3]), p3 = simd::InterleaveHi(v[2], v[3]);
  const auto dwords = [](I16x16 a, I16x16 b, bool hi) {
    const I32x8 x = simd::Cast<I32x8>(a), y = simd::Cast<I32x8>(b);
    return simd::Cast<I16x16>(hi ? simd::InterleaveHi(x, y) : simd::InterleaveLo(x, y));
  };
  I16x16 c[4] = {dwords(p0, p2, false), dwords(p0, p2, true), dwords(p1, p3, false), dwords(p1, p3, true)};
  Butterfly(c[0], c[2]);
  Butterfly(c[1], c[3]);
  Butterfly(c[0], c[1]);
  Butterfly(c[2], c[3]);
  const auto halves = [](I16x16 a, I16x16 b, bool hi) {
    const U64x4 x = simd::Cast<U64x4>(a), y = simd::Cast<U64x4>(b);
    return simd::Cast<I16x16>(hi ? simd::InterleaveHi(x, y) : simd::InterleaveLo(x, y));
  };
  // Each maximum is at most 64 * 255, so two of them still fit a signed 16-bit lane.
  const auto maxima = [&](I16x16 a, I16x16 b) {
    return simd::Max(simd::Cast<I16x16>(simd::Abs(halves(a, b, false))),
                     simd::Cast<I16x16>(simd::Abs(halves(a, b, true))));
  };
  return simd::SumLanes(simd::MulAddPairs(maxima(c[0], c[1]) + maxima(c[2], c[3]), simd::Splat<I16x16>(2)));
}

template <int W, int H>
ZynStatus SATD(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, int32_t* pSATD) {
  if (!pSrc1 || !pSrc2 || !pSATD) return StatusNullPointer;
  *pSATD = SumAbsHadamard4x4<W, H>(pSrc1, src1Step, pSrc2, src2Step);
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

ZynStatus ZYNAPI zyniSATD16x16_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                         int32_t* pSATD) {
  return SATD<16, 16>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD16x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                        int32_t* pSATD) {
  return SATD<16, 8>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD8x16_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                        int32_t* pSATD) {
  return SATD<8, 16>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD8x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<8, 8>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD8x4_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<8, 4>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD4x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<4, 8>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD4x4_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<4, 4>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

// One 8x8 transform. With 8-bit differences every stage fits 16 bits (at most 64 * 255).
ZynStatus ZYNAPI zyniSAT8x8D_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  if (!pSrc1 || !pSrc2 || !pSATD) return StatusNullPointer;
  if constexpr (simd::kWideBytes == 32) {
    *pSATD = SumAbsHadamard8x8Wide(pSrc1, src1Step, pSrc2, src2Step);
    return StatusOk;
  }
  I16x8 d[8];
  for (int y = 0; y < 8; ++y) d[y] = DifferenceRow8(pSrc1 + ptrdiff_t(y) * src1Step, pSrc2 + ptrdiff_t(y) * src2Step);
  Hadamard8(d);
  simd::Transpose8x8(d);
  for (int i = 0; i < 4; ++i) Butterfly(d[i], d[i + 4]);
  for (int i : {0, 1, 4, 5}) Butterfly(d[i], d[i + 2]);
  // Each maximum is at most 64 * 255, so two of them still fit a signed 16-bit lane.
  const I16x8 two = simd::Splat<I16x8>(2);
  *pSATD = simd::SumLanes(simd::MulAddPairs(MaxMagnitude(d[0], d[1]) + MaxMagnitude(d[2], d[3]), two) +
                          simd::MulAddPairs(MaxMagnitude(d[4], d[5]) + MaxMagnitude(d[6], d[7]), two));
  return StatusOk;
}

// 16-bit samples: the differences wrap to 16 bits, and both stages run in 32 bits, exact for any of them.
ZynStatus ZYNAPI zyniSAT8x8D_16u32s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2,
                                        int32_t src2Step, int32_t* pSATD) {
  if (!pSrc1 || !pSrc2 || !pSATD) return StatusNullPointer;
  I32x4 left[8], right[8];  // columns 0-3 and 4-7 of each row
  for (int y = 0; y < 8; ++y, pSrc1 = Advance(pSrc1, src1Step), pSrc2 = Advance(pSrc2, src2Step)) {
    const I16x8 d = simd::Cast<I16x8>(simd::Load<U16x8>(pSrc1) - simd::Load<U16x8>(pSrc2));
    left[y] = simd::WidenLo(d);
    right[y] = simd::WidenHi(d);
  }
  Hadamard8(left);
  Hadamard8(right);
  // Transpose the four 4x4 quarters in place; the two off the diagonal swap.
  I32x4 q[4][4];
  for (int i = 0; i < 4; ++i) q[0][i] = left[i], q[1][i] = right[i], q[2][i] = left[i + 4], q[3][i] = right[i + 4];
  for (auto& quarter : q) simd::Transpose4x4(quarter);
  for (int i = 0; i < 4; ++i) left[i] = q[0][i], left[i + 4] = q[1][i], right[i] = q[2][i], right[i + 4] = q[3][i];
  Hadamard8(left);
  Hadamard8(right);
  simd::U32x4 sum{};
  for (int i = 0; i < 8; ++i) sum += simd::Abs(left[i]) + simd::Abs(right[i]);
  *pSATD = int32_t(simd::SumLanes(sum));
  return StatusOk;
}

}  // extern "C"
