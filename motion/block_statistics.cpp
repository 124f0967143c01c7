// Block statistics: variance and sum, the variance and mean of a prediction residual, mean absolute deviation,
// the edge test and the frame/field activity of a macroblock.
#include <initializer_list>

#include "motion/half_sample.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

using simd::I32x4;
using simd::U32x4;
using simd::U64x2;

// S1 and S2 of an 8x8 block. Bytes sum through psadbw and square through pair multiply-adds; signed 16-bit samples
// square into 32-bit pairs that are widened before they add, so S2 is exact in 64 bits.
struct Sums {
  int64_t s1 = 0, s2 = 0;
};

Sums Sums8x8(const uint8_t* p, ptrdiff_t step) {
  U64x2 s1{};
  I32x4 s2{};
  for (int y = 0; y < 8; ++y, p += step) {
    const U8x16 row = LoadBytes<8>(p);
    s1 += simd::SumAbsDiff(row, U8x16{});
    const I16x8 w = Widen(row).lo;
    s2 += simd::MulAddPairs(w, w);
  }
  return {int64_t(s1[0] + s1[1]), simd::SumLanes(s2)};
}

Sums Sums8x8(const int16_t* p, ptrdiff_t step) {
  I32x4 s1{};
  simd::I64x2 s2{};
  for (int y = 0; y < 8; ++y, p = Advance(p, step)) {
    const I16x8 row = simd::Load<I16x8>(p);
    s1 += simd::SumWidened(row);
    // A pair of squares reaches 2^31 only for two samples of -32768; take it as unsigned.
    const U32x4 squares = simd::Cast<U32x4>(simd::MulAddPairs(row, row));
    s2 += simd::Cast<simd::I64x2>(simd::InterleaveLo(squares, U32x4{})) +
          simd::Cast<simd::I64x2>(simd::InterleaveHi(squares, U32x4{}));
  }
  return {simd::SumLanes(s1), s2[0] + s2[1]};
}

// floor((64 S2 - S1^2) / 4096), the low 32 bits.
int32_t Variance8x8(Sums s) { return int32_t(uint32_t(uint64_t((64 * s.s2 - s.s1 * s.s1) / 4096))); }

template <class Sample>
ZynStatus VarianceAndSum(const Sample* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  if (!pSrc || !pVar || !pSum) return StatusNullPointer;
  const Sums s = Sums8x8(pSrc, srcStep);
  *pVar = Variance8x8(s);
  *pSum = int32_t(s.s1);
  return StatusOk;
}

// Residual against the half-sample prediction (halves rounded up): per 8x8 quadrant, S = sum of squared
// residuals and P = sum of predictions.
template <int H, HalfPel Position>
void ResidualSums(const uint8_t* pSrc, ptrdiff_t srcStep, const uint8_t* pRef, ptrdiff_t refStep, int32_t* squares,
                  int32_t* predictions) {
  for (int half = 0; half < H / 8; ++half) {
    I32x4 s[2] = {};
    U64x2 p{};
    const uint8_t* src = pSrc + half * 8 * srcStep;
    ForEachPredictedRow<16, 1, Position, 0>(pRef + half * 8 * refStep, refStep, 8, [&](U8x16 pred) {
      const Row16 d = WidenedDifference(LoadBytes<16>(src), pred);
      const I16x8 lo = d.lo, hi = d.hi;
      s[0] += simd::MulAddPairs(lo, lo);
      s[1] += simd::MulAddPairs(hi, hi);
      p += simd::SumAbsDiff(pred, U8x16{});
      src += srcStep;
    });
    for (int q = 0; q < 2; ++q) {
      squares[2 * half + q] = simd::SumLanes(s[q]);
      predictions[2 * half + q] = int32_t(p[q]);
    }
  }
}

template <int H>
ZynStatus VarMeanDiff(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                      const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean, int32_t predictionType) {
  if (!pSrc || !pRef || !pSrcSum || !pVar || !pMean) return StatusNullPointer;
  int32_t squares[4], predictions[4];
  constexpr void (*kTable[4])(const uint8_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, int32_t*, int32_t*) = {
      ResidualSums<H, HalfPel::Full>, ResidualSums<H, HalfPel::Vertical>, ResidualSums<H, HalfPel::Horizontal>,
      ResidualSums<H, HalfPel::Both>};
  kTable[int(PositionOfPredictionType(predictionType))](pSrc, srcStep, pRef, refStep, squares, predictions);
  for (int k = 0; k < H / 4; ++k) {
    // Eight times the residual mean; m * m and the difference in 64 bits, stored as their low 32 bits.
    const int64_t m = (int64_t(pSrcSum[k]) - predictions[k]) / 8;
    const int64_t q = m * m;
    pMean[k] = int32_t(uint32_t(uint64_t(m)));
    pVar[k] = squares[k] > q ? int32_t(uint32_t(uint64_t((squares[k] - q) / 64))) : 0;
  }
  return StatusOk;
}

template <int N>
int32_t SumAbsDevFromMean(const uint8_t* pSrc, ptrdiff_t srcStep) {
  U64x2 s1{};
  const uint8_t* p = pSrc;
  for (int y = 0; y < N; ++y, p += srcStep) s1 += simd::SumAbsDiff(LoadBytes<N>(p), U8x16{});
  constexpr int kShift = N == 16 ? 8 : 6;
  // The mean fills the lanes of the row only, so that the zero lanes past an 8-wide row add nothing.
  U8x16 mean{};
  for (int i = 0; i < N; ++i) mean[i] = uint8_t((s1[0] + s1[1] + (1 << (kShift - 1))) >> kShift);
  U64x2 dev{};
  for (int y = 0; y < N; ++y, pSrc += srcStep) dev += simd::SumAbsDiff(LoadBytes<N>(pSrc), mean);
  return int32_t(dev[0] + dev[1]);
}

// Counts the positions of rows and columns 0 to 14 where a sample differs from its right or lower neighbour by
// more than the threshold. 8-bit: thresholds and differences compare as unsigned bytes.
int CountEdges(const uint8_t* p, ptrdiff_t step, uint8_t threshold) {
  U8x16 first15{};
  for (int i = 0; i < 15; ++i) first15[i] = 1;
  const U8x16 t = simd::Splat<U8x16>(threshold);
  U64x2 count{};
  U8x16 row = LoadBytes<16>(p);
  for (int y = 0; y < 15; ++y) {
    const U8x16 below = LoadBytes<16>(p + (y + 1) * step);
    const U8x16 right = simd::ShiftBytesDown<1>(row);
    const U8x16 edge = simd::SubSat(simd::AbsDiff(row, right), t) | simd::SubSat(simd::AbsDiff(row, below), t);
    count += simd::SumAbsDiff(simd::Min(edge, first15), U8x16{});
    row = below;
  }
  return int(count[0] + count[1]);
}

// 16-bit: the differences (0 .. 65535) compare with a signed 32-bit threshold.
int CountEdges(const uint16_t* p, ptrdiff_t step, int32_t threshold) {
  if (threshold < 0) return 225;
  if (threshold >= 65535) return 0;
  const U16x8 t = simd::Splat<U16x8>(uint16_t(threshold));
  U16x8 last7{};
  for (int i = 0; i < 7; ++i) last7[i] = 1;
  const U16x8 all = simd::Splat<U16x8>(1);
  U16x8 count{};
  U16x8 lo = simd::Load<U16x8>(p), hi = simd::Load<U16x8>(p + 8);
  for (int y = 0; y < 15; ++y) {
    const uint16_t* next = Advance(p, (y + 1) * step);
    const U16x8 belowLo = simd::Load<U16x8>(next), belowHi = simd::Load<U16x8>(next + 8);
    const U16x8 rightLo = simd::Cast<U16x8>(simd::AlignBytes<2>(simd::Cast<U8x16>(hi), simd::Cast<U8x16>(lo)));
    const U16x8 rightHi = simd::Cast<U16x8>(simd::ShiftBytesDown<2>(simd::Cast<U8x16>(hi)));
    const U16x8 edgeLo = simd::SubSat(simd::AbsDiff(lo, rightLo), t) | simd::SubSat(simd::AbsDiff(lo, belowLo), t);
    const U16x8 edgeHi = simd::SubSat(simd::AbsDiff(hi, rightHi), t) | simd::SubSat(simd::AbsDiff(hi, belowHi), t);
    count += simd::Min(edgeLo, all) + simd::Min(edgeHi, last7);
    lo = belowLo;
    hi = belowHi;
  }
  return int(simd::SumLanes(simd::WidenLo(count) + simd::WidenHi(count)));
}

// Frame: adjacent rows within each half (rows 7 and 8 are not paired); field: rows two apart.
void MeasureFrameFieldActivity(const uint8_t* p, ptrdiff_t step, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  U8x16 rows[16];
  for (int y = 0; y < 16; ++y) rows[y] = LoadBytes<16>(p + y * step);
  U64x2 frame{}, field{};
  for (int y = 0; y < 15; ++y)
    if (y != 7) frame += simd::SumAbsDiff(rows[y], rows[y + 1]);
  for (int y = 0; y < 14; ++y) field += simd::SumAbsDiff(rows[y], rows[y + 2]);
  *pFrameSAD = int32_t(frame[0] + frame[1]);
  *pFieldSAD = int32_t(field[0] + field[1]);
}

// Signed 16-bit samples: differences need 17 bits, so they are taken in 32-bit lanes.
void MeasureFrameFieldActivity(const int16_t* p, ptrdiff_t step, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  I32x4 rows[16][4];
  for (int y = 0; y < 16; ++y) {
    const int16_t* row = Advance(p, y * step);
    for (int h = 0; h < 2; ++h) {
      const I16x8 v = simd::Load<I16x8>(row + 8 * h);
      rows[y][2 * h] = simd::WidenLo(v);
      rows[y][2 * h + 1] = simd::WidenHi(v);
    }
  }
  U32x4 frame{}, field{};
  for (int y = 0; y < 15; ++y)
    for (int i = 0; i < 4; ++i) {
      if (y != 7) frame += simd::Abs(rows[y][i] - rows[y + 1][i]);
      if (y < 14) field += simd::Abs(rows[y][i] - rows[y + 2][i]);
    }
  *pFrameSAD = int32_t(simd::SumLanes(frame));
  *pFieldSAD = int32_t(simd::SumLanes(field));
}

template <class Sample>
ZynStatus FrameFieldSAD(const Sample* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  if (!pSrc || !pFrameSAD || !pFieldSAD) return StatusNullPointer;
  MeasureFrameFieldActivity(pSrc, srcStep, pFrameSAD, pFieldSAD);
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

ZynStatus ZYNAPI zyniVarMean8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pMean) {
  return VarianceAndSum(pSrc, srcStep, pVar, pMean);
}

ZynStatus ZYNAPI zyniVarMean8x8_16s32s_C1R(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pMean) {
  return VarianceAndSum(pSrc, srcStep, pVar, pMean);
}

ZynStatus ZYNAPI zyniVarSum8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  return VarianceAndSum(pSrc, srcStep, pVar, pSum);
}

ZynStatus ZYNAPI zyniVarSum8x8_16s32s_C1R(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  return VarianceAndSum(pSrc, srcStep, pVar, pSum);
}

ZynStatus ZYNAPI zyniVarMeanDiff16x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean,
                                                int32_t predictionType) {
  return VarMeanDiff<16>(pSrc, srcStep, pRef, refStep, pSrcSum, pVar, pMean, predictionType);
}

ZynStatus ZYNAPI zyniVarMeanDiff16x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                               int32_t refStep, const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean,
                                               int32_t predictionType) {
  return VarMeanDiff<8>(pSrc, srcStep, pRef, refStep, pSrcSum, pVar, pMean, predictionType);
}

ZynStatus ZYNAPI zyniVariance16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar) {
  if (!pSrc || !pVar) return StatusNullPointer;
  uint32_t sum, squares;
  if constexpr (simd::kWideBytes == 32) {
    // A row at a time, widened as it is loaded; a column's 16 samples sum to at most 4080 in 16 bits. Each group
    // of four rows is addressed from its first (base + step, + 2 step and + 3 step are each one address), so that
    // no load waits on a chain of additions and no row costs an addition of its own.
    const ptrdiff_t s = srcStep, s3 = 3 * s;
    const auto row = [](const uint8_t* p) { return simd::WidenAll(LoadBytes<16>(p)); };
    const auto square = [](simd::I16x16 a) { return simd::MulAddPairs(a, a); };
    simd::I16x16 s1{};
    simd::I32x8 s2{};
    for (const uint8_t* p : {pSrc, pSrc + 4 * s, pSrc + 8 * s, pSrc + 4 * s3}) {
      const simd::I16x16 a = row(p), b = row(p + s), c = row(p + 2 * s), d = row(p + s3);
      s1 += (a + b) + (c + d);
      s2 += (square(a) + square(b)) + (square(c) + square(d));
    }
    // Both totals in one reduction: interleaved, lanes 0 and 1 end as S1 and S2.
    const simd::I32x8 w = simd::MulAddPairs(s1, simd::Constant<simd::I16x16, 1>());
    const simd::I32x8 pairs = simd::InterleaveLo(w, s2) + simd::InterleaveHi(w, s2);
    const I32x4 t = simd::LowHalf(pairs) + simd::HighHalf(pairs);
    const I32x4 total = t + simd::Cast<I32x4>(simd::InterleaveHi(simd::Cast<U64x2>(t), simd::Cast<U64x2>(t)));
    // Both from one 64-bit move, where a lane extract costs two operations.
    const uint64_t both = simd::Cast<U64x2>(total)[0];
    sum = uint32_t(both);
    squares = uint32_t(both >> 32);
  } else {
    U64x2 s1{};
    I32x4 s2{};
    for (int y = 0; y < 16; ++y, pSrc += srcStep) {
      const U8x16 row = LoadBytes<16>(pSrc);
      s1 += simd::SumAbsDiff(row, U8x16{});
      s2 += SumSquaresOfBytes(row);
    }
    sum = uint32_t(simd::SumLanes(s1));
    squares = uint32_t(simd::SumLanes(s2));
  }
  // S1 * S1 reaches 65280^2, which needs unsigned 32-bit arithmetic.
  *pVar = int32_t(squares - sum * sum / 256);
  return StatusOk;
}

ZynStatus ZYNAPI zyniMeanAbsDev16x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pAbsDev) {
  if (!pSrc || !pAbsDev) return StatusNullPointer;
  *pAbsDev = SumAbsDevFromMean<16>(pSrc, srcStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniMeanAbsDev8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pAbsDev) {
  if (!pSrc || !pAbsDev) return StatusNullPointer;
  *pAbsDev = SumAbsDevFromMean<8>(pSrc, srcStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniEdgesDetect16x16_8u_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t edgeThreshold,
                                             int32_t countThreshold, uint8_t* pEdgeFlag) {
  if (!pSrc || !pEdgeFlag) return StatusNullPointer;
  *pEdgeFlag = CountEdges(pSrc, srcStep, uint8_t(edgeThreshold)) > uint8_t(countThreshold);
  return StatusOk;
}

// The step loses its lowest bit.
ZynStatus ZYNAPI zyniEdgesDetect16x16_16u_C1R(const uint16_t* pSrc, int32_t srcStep, int32_t edgeThreshold,
                                              int32_t countThreshold, int32_t* pEdgeFlag) {
  if (!pSrc || !pEdgeFlag) return StatusNullPointer;
  *pEdgeFlag = CountEdges(pSrc, srcStep & ~1, edgeThreshold) > countThreshold;
  return StatusOk;
}

ZynStatus ZYNAPI zyniFrameFieldSAD16x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pFrameSAD,
                                                  int32_t* pFieldSAD) {
  return FrameFieldSAD(pSrc, srcStep, pFrameSAD, pFieldSAD);
}

ZynStatus ZYNAPI zyniFrameFieldSAD16x16_16s32s_C1R(const int16_t* pSrc, int32_t srcStep, int32_t* pFrameSAD,
                                                   int32_t* pFieldSAD) {
  return FrameFieldSAD(pSrc, srcStep, pFrameSAD, pFieldSAD);
}

}  // extern "C"
