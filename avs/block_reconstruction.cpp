#include "avs/block_reconstruction.h"

#include <stddef.h>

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

// D = (C x scale + 2^(shift - 1)) >> shift in 32 bits, kept as its low 16 bits. The scale reaches
// 65535, past signed 16 bits, so the product is formed as 2 C (scale >> 1) by a pair multiply-add,
// plus C when the scale is odd.
struct Dequantizer {
  I16x8 halfScale;
  int32_t round, shift;
  bool odd;

  explicit Dequantizer(uint32_t qp)
      : halfScale(simd::Splat<I16x8>(int16_t(kDequant[qp].scale >> 1))),
        round(1 << (kDequant[qp].shift - 1)),
        shift(kDequant[qp].shift),
        odd(kDequant[qp].scale & 1) {}

  [[gnu::always_inline]] I16x8 operator()(I16x8 c) const {
    I32x4 lo = simd::MulAddPairs(simd::InterleaveLo(c, c), halfScale);
    I32x4 hi = simd::MulAddPairs(simd::InterleaveHi(c, c), halfScale);
    if (odd) lo += simd::WidenLo(c), hi += simd::WidenHi(c);
    return simd::PackSignedSat(Wrap16((lo + round) >> shift), Wrap16((hi + round) >> shift));
  }
};

// The horizontal pass of one row over its first 2 x Pairs inputs.
template <int Pairs>
[[gnu::always_inline]] inline I16x8 RowPass(I16x8 d) {
  const I32x4 words = simd::Cast<I32x4>(d);
  I32x4 lo{}, hi{};
  for (int p = 0; p < Pairs; ++p) {
    const I16x8 pair = simd::Cast<I16x8>(simd::Splat<I32x4>(words[p]));
    lo += simd::MulAddPairs(pair, Constant(kPairs.rows[p][0]));
    hi += simd::MulAddPairs(pair, Constant(kPairs.rows[p][1]));
  }
  return Round(lo, hi, 4, 3);
}

// The vertical pass over the first 2 x Pairs rows of the horizontal results, then the add.
template <int Pairs>
[[gnu::always_inline]] inline void ColumnPassAndAdd(const I16x8 (&h)[8], uint8_t* block, int32_t step) {
  I16x8 lows[Pairs], highs[Pairs];
  for (int p = 0; p < Pairs; ++p) {
    lows[p] = simd::InterleaveLo(h[2 * p], h[2 * p + 1]);
    highs[p] = simd::InterleaveHi(h[2 * p], h[2 * p + 1]);
  }
  for (int y = 0; y < 8; ++y) {
    I32x4 lo{}, hi{};
    for (int p = 0; p < Pairs; ++p) {
      const I16x8 t = Constant(kPairs.columns[y][p]);
      lo += simd::MulAddPairs(lows[p], t);
      hi += simd::MulAddPairs(highs[p], t);
    }
    uint8_t* row = block + ptrdiff_t(y) * step;
    const I16x8 prediction = simd::WidenLo(simd::LoadLow<8>(row));
    const I16x8 sum = simd::AddSat(prediction, Round(lo, hi, 64, 7));
    simd::StoreLow<8>(row, simd::PackUnsignedSat(sum, sum));
  }
}

template <int Rows, int Pairs>
[[gnu::always_inline]] inline void Transform(const int16_t* coefficients, const Dequantizer& dequantize, uint8_t* block,
                                             int32_t step) {
  I16x8 h[8];
  for (int i = 0; i < Rows; ++i) h[i] = RowPass<Pairs>(dequantize(simd::Load<I16x8>(coefficients + 8 * i)));
  for (int i = Rows; i < 8; ++i) h[i] = I16x8{};
  ColumnPassAndAdd<Pairs>(h, block, step);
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
  } else if (numCoeff >= 2 && numCoeff <= 10) {
    Transform<4, 2>(coefficients, dequantize, pSrcDst, srcDstStep);
  } else {
    Transform<8, 4>(coefficients, dequantize, pSrcDst, srcDstStep);
  }
}

}  // namespace zynqo::avs
