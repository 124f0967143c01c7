#include "avs/block_reconstruction.h"

#include <stddef.h>

#include <array>

#include "avs/standard_tables.h"
#include "simd/simd.h"

namespace zynqo::avs {
namespace {

using simd::I16x8;
using simd::I32x4;

// The transform as multiply-add pairs. Horizontal pass: output k of a row is the sum over j of
// D[j] T[j][k], taken two j at a time: kRowPairs[p][h] holds (T[2p][k], T[2p+1][k]) for the four k of
// half h. Vertical pass: output row y is the sum over i of H[i] T[i][y]: kColumnPairs[y][p] holds
// (T[2p][y], T[2p+1][y]) four times.
struct PairTables {
  int16_t rows[4][2][8];
  int16_t columns[8][4][8];
};

constexpr PairTables MakePairTables() {
  PairTables t{};
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 8; ++k) {
      t.rows[p][k / 4][2 * (k % 4)] = kTransform[2 * p][k];
      t.rows[p][k / 4][2 * (k % 4) + 1] = kTransform[2 * p + 1][k];
    }
  for (int y = 0; y < 8; ++y)
    for (int p = 0; p < 4; ++p)
      for (int lane = 0; lane < 4; ++lane) {
        t.columns[y][p][2 * lane] = kTransform[2 * p][y];
        t.columns[y][p][2 * lane + 1] = kTransform[2 * p + 1][y];
      }
  return t;
}
constexpr PairTables kPairs = MakePairTables();

[[gnu::always_inline]] inline I16x8 Constant(const int16_t (&values)[8]) { return simd::Load<I16x8>(values); }

// Sum of the pair products, rounded: sat16(sum + round) >> shift, as the standard saturates each
// pass's exact sum once before its rounding shift.
[[gnu::always_inline]] inline I16x8 Round(I32x4 lo, I32x4 hi, int32_t round, int shift) {
  return simd::PackSignedSat(lo + round, hi + round) >> shift;
}

// The low 16 bits of each lane, sign-extended.
[[gnu::always_inline]] inline I32x4 Wrap16(I32x4 v) {
  return simd::Cast<I32x4>(simd::Cast<simd::U32x4>(v) << 16) >> 16;
}

// Dequantized values of at most this magnitude keep every partial sum of a transform pass, its
// rounding term included, within 16 bits (the column sums of |T| reach 57), so that the pass needs no
// saturation and 16-bit butterflies give its exact result. Legal streams stay far below it.
constexpr int32_t kNarrowLimit = 573;

// The largest |C| whose dequantized value stays within kNarrowLimit, for each QP.
constexpr std::array<int16_t, 64> MakeNarrowCoefficients() {
  std::array<int16_t, 64> limits{};
  for (int qp = 0; qp < 64; ++qp) {
    const int64_t scale = kDequant[qp].scale, shift = kDequant[qp].shift, round = int64_t{1} << (shift - 1);
    const int64_t positive = ((kNarrowLimit + 1) * (int64_t{1} << shift) - round - 1) / scale;
    const int64_t negative = (kNarrowLimit * (int64_t{1} << shift) + round) / scale;
    limits[size_t(qp)] = int16_t(positive < negative ? positive : negative);
  }
  return limits;
}
constexpr std::array<int16_t, 64> kNarrowCoefficients = MakeNarrowCoefficients();

// D = (C x scale + 2^(shift - 1)) >> shift in 32 bits, kept as its low 16 bits. The scale reaches
// 65535, past signed 16 bits, so the product is formed by a pair multiply-add of (C, C) with
// (scale >> 1, scale - (scale >> 1)), which fits but for 65535, where C is added to 2 C x 32767.
struct Dequantizer {
  I16x8 pairScale;
  int32_t round, shift;
  bool largest;
  // For narrow coefficients, x = C << (17 - shift) stays within 16 bits (its magnitude is below 2300),
  // and floor(x scale / 2^16), which is floor(C scale / 2^(shift - 1)), is the high half of x times
  // (scale - 2^16) plus x: the scale seen as a signed 16-bit lane. D is that, plus 1, halved.
  int16_t highScale;
  int32_t narrowShift;

  explicit Dequantizer(uint32_t qp)
      : round(1 << (kDequant[qp].shift - 1)),
        shift(kDequant[qp].shift),
        largest(kDequant[qp].scale > 65534),
        highScale(int16_t(kDequant[qp].scale - 65536)),
        narrowShift(17 - kDequant[qp].shift) {
    const int32_t half = kDequant[qp].scale >> 1, rest = largest ? half : kDequant[qp].scale - half;
    pairScale = simd::Cast<I16x8>(simd::Splat<I32x4>(int32_t(uint32_t(rest) << 16 | uint32_t(half))));
  }

  // Any coefficient.
  [[gnu::always_inline]] I16x8 operator()(I16x8 c) const {
    I32x4 lo = simd::MulAddPairs(simd::InterleaveLo(c, c), pairScale);
    I32x4 hi = simd::MulAddPairs(simd::InterleaveHi(c, c), pairScale);
    if (largest) lo += simd::WidenLo(c), hi += simd::WidenHi(c);
    return simd::PackSignedSat(Wrap16((lo + round) >> shift), Wrap16((hi + round) >> shift));
  }
  // Coefficients within kNarrowCoefficients, whose values need no wrapping.
  template <class V>
  [[gnu::always_inline]] V Narrow(V c) const {
    const V x = c << narrowShift;
    return (simd::MulHigh(x, simd::Splat<V>(highScale)) + x + 1) >> 1;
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

[[gnu::always_inline]] inline bool Within(const I16x8 (&v)[8], int16_t limit) {
  I16x8 hi = v[0], lo = v[0];
  for (int i = 1; i < 8; ++i) hi = simd::Max(hi, v[i]), lo = simd::Min(lo, v[i]);
  return simd::AllZero((hi > limit) | (lo < int16_t(-limit)));
}

// x[k] becomes Round plus the sum over j of x[j] T[j][k], lane by lane, in 16 bits: the even rows of T make a
// four-point butterfly, the odd rows the products with (10, 9, 6, 2) and its kin.
template <int16_t Round>
[[gnu::always_inline]] inline void Butterfly(I16x8 (&x)[8]) {
  const I16x8 a0 = ((x[0] + x[4]) << 3) + Round, a1 = ((x[0] - x[4]) << 3) + Round;
  const I16x8 b0 = 10 * x[2] + 4 * x[6], b1 = 4 * x[2] - 10 * x[6];
  const I16x8 e0 = a0 + b0, e1 = a1 + b1, e2 = a1 - b1, e3 = a0 - b0;
  const I16x8 o0 = 10 * x[1] + 9 * x[3] + 6 * x[5] + 2 * x[7];
  const I16x8 o1 = 9 * x[1] - 2 * x[3] - 10 * x[5] - 6 * x[7];
  const I16x8 o2 = 6 * x[1] - 10 * x[3] + 2 * x[5] + 9 * x[7];
  const I16x8 o3 = 2 * x[1] - 6 * x[3] + 9 * x[5] - 10 * x[7];
  x[0] = e0 + o0, x[7] = e0 - o0;
  x[1] = e1 + o1, x[6] = e1 - o1;
  x[2] = e2 + o2, x[5] = e2 - o2;
  x[3] = e3 + o3, x[4] = e3 - o3;
}

// The two passes, each through butterflies when its inputs are narrow (the first on the transposed
// block) and through exact 32-bit sums otherwise; then the residual is added to the prediction.
[[gnu::always_inline]] inline void TransformAndAdd(const I16x8 (&c)[8], const Dequantizer& dequantize, uint32_t qp,
                                                   uint8_t* block, int32_t step) {
  I16x8 h[8];
  if (Within(c, kNarrowCoefficients[qp])) {
    for (int i = 0; i < 8; ++i) h[i] = dequantize.Narrow(c[i]);
    simd::Transpose8x8(h);
    Butterfly<4>(h);
    for (int i = 0; i < 8; ++i) h[i] >>= 3;
    simd::Transpose8x8(h);
  } else {
    for (int i = 0; i < 8; ++i) h[i] = RowPass(dequantize(c[i]));
  }
  I16x8 r[8];
  if (Within(h, kNarrowLimit)) {
    Butterfly<64>(h);
    for (int y = 0; y < 8; ++y) r[y] = h[y] >> 7;
  } else {
    ColumnPass(h, r);
  }
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = block + ptrdiff_t(y) * step;
    const I16x8 sum = simd::AddSat(simd::WidenLo(simd::LoadLow<8>(row)), r[y]);
    simd::StoreLow<8>(row, simd::PackUnsignedSat(sum, sum));
  }
}

}  // namespace

void ReconstructBlock8x8(const int16_t* coefficients, uint8_t* pSrcDst, int32_t srcDstStep, int32_t numCoeff,
                         uint32_t qp) {
  const Dequantizer dequantize(qp);
  if (numCoeff == 1) {
    const int32_t d = dequantize(simd::Splat<I16x8>(coefficients[0]))[0];
    const int32_t sum = 8 * d + 64;
    const int16_t residual = int16_t((sum < -32768 ? -32768 : sum > 32767 ? 32767 : sum) >> 7);
    const I16x8 r = simd::Splat<I16x8>(residual);
    for (int y = 0; y < 8; ++y) {
      uint8_t* row = pSrcDst + ptrdiff_t(y) * srcDstStep;
      const I16x8 sumRow = simd::AddSat(simd::WidenLo(simd::LoadLow<8>(row)), r);
      simd::StoreLow<8>(row, simd::PackUnsignedSat(sumRow, sumRow));
    }
    return;
  }
  // Counts 2..10 take the upper-left 4x4 coefficients alone; the transform of the block with the
  // others cleared is the same.
  const bool corner = numCoeff >= 2 && numCoeff <= 10;
  const I16x8 columns = corner ? I16x8{-1, -1, -1, -1, 0, 0, 0, 0} : simd::Splat<I16x8>(-1);
  I16x8 c[8];
  for (int i = 0; i < 8; ++i) c[i] = (corner && i >= 4) ? I16x8{} : simd::Load<I16x8>(coefficients + 8 * i) & columns;
  TransformAndAdd(c, dequantize, qp, pSrcDst, srcDstStep);
}

}  // namespace zynqo::avs
