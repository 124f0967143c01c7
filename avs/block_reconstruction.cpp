#include "avs/block_reconstruction.h"

#include <stddef.h>

#include <array>

#include "avs/standard_tables.h"
#include "avs/transform_pairs.h"
#include "frame/clamp.h"
#include "simd/simd.h"

namespace zynqo::avs {
namespace {

using simd::I16x16;
using simd::I16x8;
using simd::I32x4;

constexpr TransformPairs kPairs = MakeTransformPairs(false);

// Sum of the pair products, rounded: sat16(sum + round) >> shift, as the standard saturates each
// pass's exact sum once before its rounding shift.
[[gnu::always_inline]] inline I16x8 Round(I32x4 lo, I32x4 hi, int32_t round, int shift) {
  return simd::PackSignedSat(lo + round, hi + round) >> shift;
}

// Dequantized values of at most this magnitude keep every partial sum of a transform pass, its
// rounding term included, within 16 bits (the column sums of |T| reach 57), so that the pass needs no
// saturation and 16-bit butterflies give its exact result. Legal streams stay far below it.
constexpr int32_t kNarrowLimit = 573;

// Dequantized values of at most this magnitude keep the first pass's results, (57 D + 4) >> 3 at most, within
// kNarrowLimit, so that the second pass needs no test of its own.
constexpr int32_t kSmallLimit = (kNarrowLimit * 8 + 3) / 57;
static_assert((57 * kSmallLimit + 4) >> 3 <= kNarrowLimit && (4 - 57 * kSmallLimit) >> 3 >= -kNarrowLimit);

// The largest |C| whose dequantized value stays within the limit, for each QP.
constexpr std::array<int16_t, 64> MakeCoefficientLimits(int64_t limit) {
  std::array<int16_t, 64> limits{};
  for (int qp = 0; qp < 64; ++qp) {
    const int64_t scale = kDequant[qp].scale, shift = kDequant[qp].shift, round = int64_t{1} << (shift - 1);
    const int64_t positive = ((limit + 1) * (int64_t{1} << shift) - round - 1) / scale;
    const int64_t negative = (limit * (int64_t{1} << shift) + round) / scale;
    limits[size_t(qp)] = int16_t(positive < negative ? positive : negative);
  }
  return limits;
}
constexpr std::array<int16_t, 64> kNarrowCoefficients = MakeCoefficientLimits(kNarrowLimit);
constexpr std::array<int16_t, 64> kSmallCoefficients = MakeCoefficientLimits(kSmallLimit);

// D = (C x scale + 2^(shift - 1)) >> shift in 32 bits, kept as its low 16 bits. The scale reaches
// 65535, past signed 16 bits, so the product is formed by a pair multiply-add of (C, C) with
// (scale >> 1, scale - (scale >> 1)), which fits but for 65535, where C is added to 2 C x 32767.
// For narrow coefficients, x = C << (17 - shift) stays within 16 bits (its magnitude is below 2300),
// and floor(x scale / 2^16), which is floor(C scale / 2^(shift - 1)), is the high half of x times
// (scale - 2^16) plus x: the scale seen as a signed 16-bit lane. D is that, plus 1, halved.
struct DequantConstants {
  int32_t pairScale;  // (scale >> 1, the rest) as two 16-bit lanes
  int32_t round, shift;
  bool largest;
  int16_t highScale;
  int32_t narrowShift;
};

constexpr std::array<DequantConstants, 64> MakeDequantConstants() {
  std::array<DequantConstants, 64> t{};
  for (size_t qp = 0; qp < 64; ++qp) {
    const int32_t scale = kDequant[qp].scale, shift = kDequant[qp].shift;
    const bool largest = scale > 65534;
    const int32_t half = scale >> 1, rest = largest ? half : scale - half;
    t[qp] = {int32_t(uint32_t(rest) << 16 | uint32_t(half)),
             1 << (shift - 1),
             shift,
             largest,
             int16_t(scale - 65536),
             17 - shift};
  }
  return t;
}
constexpr std::array<DequantConstants, 64> kDequantConstants = MakeDequantConstants();

struct Dequantizer {
  const DequantConstants& k;

  explicit Dequantizer(uint32_t qp) : k(kDequantConstants[qp]) {}

  // Any coefficient.
  [[gnu::always_inline]] I16x8 operator()(I16x8 c) const {
    const I16x8 pairScale = simd::Cast<I16x8>(simd::Splat<I32x4>(k.pairScale));
    I32x4 lo = simd::MulAddPairs(simd::InterleaveLo(c, c), pairScale);
    I32x4 hi = simd::MulAddPairs(simd::InterleaveHi(c, c), pairScale);
    if (k.largest) lo += simd::WidenLo(c), hi += simd::WidenHi(c);
    return simd::PackSignedSat(simd::SignExtend16((lo + k.round) >> k.shift),
                               simd::SignExtend16((hi + k.round) >> k.shift));
  }
  // Coefficients within kNarrowCoefficients, whose values need no wrapping.
  template <class V>
  [[gnu::always_inline]] V Narrow(V c) const {
    const V x = c << k.narrowShift;
    return (simd::MulHigh(x, simd::Splat<V>(k.highScale)) + x + 1) >> 1;
  }
};

// The horizontal pass of one row, exact in 32 bits.
[[gnu::always_inline]] inline I16x8 RowPass(I16x8 d) {
  const I32x4 words = simd::Cast<I32x4>(d);
  I32x4 lo{}, hi{};
  for (int p = 0; p < 4; ++p) {
    const I16x8 pair = simd::Cast<I16x8>(simd::Splat<I32x4>(words[p]));
    lo += simd::MulAddPairs(pair, Constant(kPairs.rows[p][0]));
    hi += simd::MulAddPairs(pair, Constant(kPairs.rows[p][1]));
  }
  return Round(lo, hi, 4, 3);
}

// The vertical pass, exact in 32 bits: output row y is the sum over i of h[i] T[i][y].
[[gnu::always_inline]] inline void ColumnPass(const I16x8 (&h)[8], I16x8 (&r)[8]) {
  I16x8 lows[4], highs[4];
  for (int p = 0; p < 4; ++p) {
    lows[p] = simd::InterleaveLo(h[2 * p], h[2 * p + 1]);
    highs[p] = simd::InterleaveHi(h[2 * p], h[2 * p + 1]);
  }
  for (int y = 0; y < 8; ++y) {
    I32x4 lo{}, hi{};
    for (int p = 0; p < 4; ++p) {
      const I16x8 t = Constant(kPairs.columns[y][p]);
      lo += simd::MulAddPairs(lows[p], t);
      hi += simd::MulAddPairs(highs[p], t);
    }
    r[y] = Round(lo, hi, 64, 7);
  }
}

// The largest of x and ~x = -x - 1 over a block's lanes, which one scalar compare turns into tests of several
// bounds: all |x| are at most L when it is below L.
[[gnu::always_inline]] inline int32_t Reach(const I16x8 (&v)[8]) {
  I16x8 hi = v[0], lo = v[0];
  for (int i = 1; i < 8; ++i) hi = simd::Max(hi, v[i]), lo = simd::Min(lo, v[i]);
  return simd::MaxLane(simd::Max(hi, ~lo));
}
[[gnu::always_inline]] inline int32_t Reach(const I16x16 (&v)[8]) {
  I16x16 hi = v[0], lo = v[0];
  for (int i = 1; i < 8; ++i) hi = simd::Max(hi, v[i]), lo = simd::Min(lo, v[i]);
  const I16x16 m = simd::Max(hi, ~lo);
  return simd::MaxLane(simd::Max(simd::LowHalf(m), simd::HighHalf(m)));
}

template <class V>
[[gnu::always_inline]] inline bool Within(const V (&v)[8], int16_t limit) {
  V hi = v[0], lo = v[0];
  for (int i = 1; i < 8; ++i) hi = simd::Max(hi, v[i]), lo = simd::Min(lo, v[i]);
  return simd::AllZero((hi > limit) | (lo < int16_t(-limit)));
}

// x[k] becomes Round plus the sum over j of x[j] T[j][k], lane by lane, in 16 bits: the even rows of T make a
// four-point butterfly, the odd rows the products with (10, 9, 6, 2) and its kin.
// The factors 10, 9 and 6 are settled so that they stay multiplies, one instruction each, where the compiler
// would build each from shifts and adds.
template <int16_t Round, class V>
[[gnu::always_inline]] inline void Butterfly(V (&x)[8]) {
  V k10 = simd::Splat<V>(10), k9 = simd::Splat<V>(9), k6 = simd::Splat<V>(6);
  if constexpr (sizeof(V) <= simd::kWideBytes) simd::Settle(k10), simd::Settle(k9), simd::Settle(k6);
  const V a0 = ((x[0] + x[4]) << 3) + Round, a1 = ((x[0] - x[4]) << 3) + Round;
  const V b0 = k10 * x[2] + 4 * x[6], b1 = 4 * x[2] - k10 * x[6];
  const V e0 = a0 + b0, e1 = a1 + b1, e2 = a1 - b1, e3 = a0 - b0;
  const V o0 = k10 * x[1] + k9 * x[3] + k6 * x[5] + 2 * x[7];
  const V o1 = k9 * x[1] - 2 * x[3] - k10 * x[5] - k6 * x[7];
  const V o2 = k6 * x[1] - k10 * x[3] + 2 * x[5] + k9 * x[7];
  const V o3 = 2 * x[1] - k6 * x[3] + k9 * x[5] - k10 * x[7];
  x[0] = e0 + o0, x[7] = e0 - o0;
  x[1] = e1 + o1, x[6] = e1 - o1;
  x[2] = e2 + o2, x[5] = e2 - o2;
  x[3] = e3 + o3, x[4] = e3 - o3;
}

// The first pass through butterflies, for dequantized values within kNarrowLimit.
template <class V>
[[gnu::always_inline]] inline void NarrowRowPass(const V (&c)[8], const Dequantizer& dequantize, V (&h)[8]) {
  for (int i = 0; i < 8; ++i) h[i] = dequantize.Narrow(c[i]);
  simd::Transpose8x8(h);
  Butterfly<4>(h);
  for (int i = 0; i < 8; ++i) h[i] >>= 3;
  simd::Transpose8x8(h);
}

[[gnu::always_inline]] inline void AddResidual(const I16x8 (&r)[8], uint8_t* block, int32_t step) {
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = block + ptrdiff_t(y) * step;
    const I16x8 sum = simd::AddSat(simd::WidenLo(simd::LoadLow<8>(row)), r[y]);
    simd::StoreLow<8>(row, simd::PackUnsignedSat(sum, sum));
  }
}

// The second pass, through butterflies when its inputs are narrow and exact 32-bit sums otherwise, and
// the residual added to the prediction. Each branch ends on its own, so that the values of the narrow
// path stay in registers.
[[gnu::always_inline]] inline void SecondPassAndAdd(I16x8 (&h)[8], uint8_t* block, int32_t step, bool small) {
  I16x8 r[8];
  if (small || Within(h, kNarrowLimit)) {
    Butterfly<64>(h);
    for (int y = 0; y < 8; ++y) r[y] = h[y] >> 7;
    AddResidual(r, block, step);
  } else {
    ColumnPass(h, r);
    AddResidual(r, block, step);
  }
}

// The two passes, each through butterflies when its inputs are narrow (the first on the transposed
// block) and through exact 32-bit sums otherwise; then the residual is added to the prediction.
[[gnu::always_inline]] inline void TransformAndAdd(const I16x8 (&c)[8], const Dequantizer& dequantize, uint32_t qp,
                                                   uint8_t* block, int32_t step) {
  I16x8 h[8];
  const int32_t reach = Reach(c);
  if (reach < kNarrowCoefficients[qp]) {
    const bool small = reach < kSmallCoefficients[qp];
    NarrowRowPass(c, dequantize, h);
    SecondPassAndAdd(h, block, step, small);
  } else {
    for (int i = 0; i < 8; ++i) h[i] = RowPass(dequantize(c[i]));
    SecondPassAndAdd(h, block, step, false);
  }
}

// Loads a block's coefficients, clearing those its count ignores: counts 2..10 take the upper-left 4x4
// alone, and the transform of the block with the others cleared is the same.
[[gnu::always_inline]] inline void LoadCoefficients(const int16_t* coefficients, int32_t numCoeff, I16x8 (&c)[8]) {
  if (numCoeff >= 2 && numCoeff <= 10) {
    const I16x8 columns{-1, -1, -1, -1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) c[i] = i < 4 ? simd::Load<I16x8>(coefficients + 8 * i) & columns : I16x8{};
  } else {
    for (int i = 0; i < 8; ++i) c[i] = simd::Load<I16x8>(coefficients + 8 * i);
  }
}

}  // namespace

void ReconstructBlock8x8(const int16_t* coefficients, uint8_t* pSrcDst, int32_t srcDstStep, int32_t numCoeff,
                         uint32_t qp) {
  const Dequantizer dequantize(qp);
  if (numCoeff == 1) {
    const int32_t d = dequantize(simd::Splat<I16x8>(coefficients[0]))[0];
    const int32_t sum = 8 * d + 64;
    const int16_t residual = int16_t(Clamp(sum, -32768, 32767) >> 7);
    const I16x8 r = simd::Splat<I16x8>(residual);
    for (int y = 0; y < 8; ++y) {
      uint8_t* row = pSrcDst + ptrdiff_t(y) * srcDstStep;
      const I16x8 sumRow = simd::AddSat(simd::WidenLo(simd::LoadLow<8>(row)), r);
      simd::StoreLow<8>(row, simd::PackUnsignedSat(sumRow, sumRow));
    }
    return;
  }
  // The two loads lead to separate copies of the transform, whose coefficients then stay in registers.
  I16x8 c[8];
  if (numCoeff >= 2 && numCoeff <= 10) {
    LoadCoefficients(coefficients, numCoeff, c);
    TransformAndAdd(c, dequantize, qp, pSrcDst, srcDstStep);
  } else {
    LoadCoefficients(coefficients, numCoeff, c);
    TransformAndAdd(c, dequantize, qp, pSrcDst, srcDstStep);
  }
}

void ReconstructBlockPair8x8(const int16_t* coefficients, uint8_t* pSrcDst, int32_t srcDstStep, int32_t numCoeff0,
                             int32_t numCoeff1, uint32_t qp) {
  // Where the build has 256-bit vectors, the two blocks share each vector, one per half, as long as both
  // take the full or the 4x4 transform and both first passes are narrow.
  if (simd::kWideBytes == 32 && numCoeff0 != 1 && numCoeff1 != 1) {
    I16x8 left[8], right[8];
    LoadCoefficients(coefficients, numCoeff0, left);
    LoadCoefficients(coefficients + 64, numCoeff1, right);
    I16x16 c[8];
    for (int i = 0; i < 8; ++i) c[i] = simd::Combine(left[i], right[i]);
    const int32_t reach = Reach(c);
    if (reach < kNarrowCoefficients[qp]) {
      const bool small = reach < kSmallCoefficients[qp];
      I16x16 h[8];
      NarrowRowPass(c, Dequantizer(qp), h);
      if (small || Within(h, kNarrowLimit)) {
        Butterfly<64>(h);
        for (int y = 0; y < 8; ++y) {
          uint8_t* row = pSrcDst + ptrdiff_t(y) * srcDstStep;
          const simd::U8x16 prediction = simd::Load<simd::U8x16>(row);
          const I16x16 sum =
              simd::AddSat(simd::Combine(simd::WidenLo(prediction), simd::WidenHi(prediction)), h[y] >> 7);
          simd::Store(row, simd::PackUnsignedSat(simd::LowHalf(sum), simd::HighHalf(sum)));
        }
      } else {
        for (int i = 0; i < 8; ++i) left[i] = simd::LowHalf(h[i]), right[i] = simd::HighHalf(h[i]);
        I16x8 r[8];
        ColumnPass(left, r);
        AddResidual(r, pSrcDst, srcDstStep);
        ColumnPass(right, r);
        AddResidual(r, pSrcDst + 8, srcDstStep);
      }
      return;
    }
  }
  ReconstructBlock8x8(coefficients, pSrcDst, srcDstStep, numCoeff0, qp);
  ReconstructBlock8x8(coefficients + 64, pSrcDst + 8, srcDstStep, numCoeff1, qp);
}

}  // namespace zynqo::avs
