// Sums of squared differences against one-way and bidirectional half-sample predictions.
#include <array>
#include <utility>

#include "motion/half_sample.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

// The full-sample sum of 16-wide rows in 128-bit vectors, four rows at a time, each row addressed from its group's
// first. Where the source rows are aligned (AlignedSrc), SSE2 takes each source row straight from memory into the
// maximum and the minimum of the difference, which saves a load and a register copy a row: 51.4 -> 50.4 cycles.
template <int H, bool AlignedSrc = false>
[[gnu::always_inline]] inline int32_t FullSampleSumSqrDiff16(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                             int32_t refStep) {
  const ptrdiff_t s = srcStep, r = refStep, s3 = 3 * s, r3 = 3 * r;
  const auto row = [](const uint8_t* p, const uint8_t* q) {
    const U8x16 src = AlignedSrc ? simd::LoadAligned<U8x16>(p) : LoadBytes<16>(p);
    return SumSquaresOfBytes(simd::AbsDiff(LoadBytes<16>(q), src));
  };
  I32x4 sum{};
  for (int y = 0; y < H; y += 4) {
    const uint8_t* a = pSrc + y * s;
    const uint8_t* b = pRef + y * r;
    sum += (row(a, b) + row(a + s, b + r)) + (row(a + 2 * s, b + 2 * r) + row(a + s3, b + r3));
    simd::Settle(sum);
  }
  return simd::SumLanes(sum);
}

// Kernels return the export's status, so that the export's table call is a jump.
template <int W, int H, HalfPel Position>
ZynStatus SumSqrDiff(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSSD) {
  if constexpr (Position == HalfPel::Full && W == 16 && simd::kWideBytes == 32) {
    // A row at a time, widened to 16 bits as it is loaded: a row pair in one vector would cost a lane insert per
    // row and the interleaves to widen it, where the load-and-widen costs neither.
    simd::I32x8 sum{};
    for (int y = 0; y < H; ++y, pSrc += srcStep, pRef += refStep) {
      const simd::I16x16 d = simd::WidenAll(LoadBytes<16>(pSrc)) - simd::WidenAll(LoadBytes<16>(pRef));
      sum += simd::MulAddPairs(d, d);
    }
    *pSSD = simd::SumLanes(sum);
  } else if constexpr (Position == HalfPel::Full && W == 16) {
    *pSSD = FullSampleSumSqrDiff16<H>(pSrc, srcStep, pRef, refStep);
  } else if constexpr (kPredictRowPairs<W, H, Position>) {
    SumSqrDiffRowPairs sink{pSrc, srcStep, H / 2 * ptrdiff_t(srcStep)};
    ForEachPredictedRowPair<H, 1, Position, 0>(pRef, refStep, sink);
    *pSSD = sink.Total();
  } else {
    SumSqrDiffRows<W> sink{pSrc, srcStep};
    ForEachPredictedRow<W, 1, Position, 0>(pRef, refStep, H, sink);
    *pSSD = sink.Total();
  }
  return StatusOk;
}

template <int W, int H, HalfPel PositionF, HalfPel PositionB>
ZynStatus SumSqrDiffBidir(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF,
                          const uint8_t* pRefB, int32_t refStepB, int32_t* pSSD) {
  RowPredictor<W, 1, PositionF, 0> f(pRefF, refStepF);
  RowPredictor<W, 1, PositionB, 0> b(pRefB, refStepB);
  SumSqrDiffRows<W> sink{pSrc, srcStep};
  for (int y = 0; y < H; ++y) sink(simd::Average(f.Next(), b.Next()));
  *pSSD = sink.Total();
  return StatusOk;
}

using SumSqrDiffKernel = ZynStatus (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t*);
using SumSqrDiffBidirKernel = ZynStatus (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, const uint8_t*, int32_t,
                                            int32_t*);

template <int W, int H>
inline constexpr SumSqrDiffKernel kSumSqrDiffTable[4] = {
    SumSqrDiff<W, H, HalfPel::Full>, SumSqrDiff<W, H, HalfPel::Vertical>, SumSqrDiff<W, H, HalfPel::Horizontal>,
    SumSqrDiff<W, H, HalfPel::Both>};

template <size_t... I>
constexpr auto MakeBidirTable(std::index_sequence<I...>) {
  return std::array<SumSqrDiffBidirKernel, sizeof...(I)>{SumSqrDiffBidir<16, 16, HalfPel(I % 4), HalfPel(I / 4)>...};
}
inline constexpr auto kSumSqrDiffBidirTable16x16 = MakeBidirTable(std::make_index_sequence<16>());

ZynStatus ByTable(const SumSqrDiffKernel (&table)[4], const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                  int32_t refStep, int32_t* pSSD, int32_t predictionType) {
  if (!pSrc || !pRef || !pSSD) return StatusNullPointer;
  return table[int(PositionOfPredictionType(predictionType))](pSrc, srcStep, pRef, refStep, pSSD);
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

ZynStatus ZYNAPI zyniSSD4x4_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                      int32_t* pSSD, int32_t predictionType) {
  return ByTable(kSumSqrDiffTable<4, 4>, pSrc, srcStep, pRef, refStep, pSSD, predictionType);
}

ZynStatus ZYNAPI zyniSSD8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                      int32_t* pSSD, int32_t predictionType) {
  return ByTable(kSumSqrDiffTable<8, 8>, pSrc, srcStep, pRef, refStep, pSSD, predictionType);
}

// Every value other than 0, 4 and 8 takes the two-dimensional position.
ZynStatus ZYNAPI zyniSqrDiff16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                        int32_t predictionType, int32_t* pSqrDiff) {
  if (!pSrc || !pRef || !pSqrDiff) return StatusNullPointer;
  // The full-sample kernel, by far the most called, is taken inline; the half-sample ones through the table.
  if (predictionType == PredictionFull) {
    if constexpr (simd::kWideBytes == 16 && !simd::kUnalignedOperands) {
      if (RowsAligned<16>(pSrc, srcStep)) {
        *pSqrDiff = FullSampleSumSqrDiff16<16, true>(pSrc, srcStep, pRef, refStep);
        return StatusOk;
      }
    }
    return SumSqrDiff<16, 16, HalfPel::Full>(pSrc, srcStep, pRef, refStep, pSqrDiff);
  }
  const HalfPel position = predictionType == PredictionVerticalHalf     ? HalfPel::Vertical
                           : predictionType == PredictionHorizontalHalf ? HalfPel::Horizontal
                                                                        : HalfPel::Both;
  return kSumSqrDiffTable<16, 16>[int(position)](pSrc, srcStep, pRef, refStep, pSqrDiff);
}

ZynStatus ZYNAPI zyniSqrDiff16x16B_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF,
                                         int32_t predictionTypeF, const uint8_t* pRefB, int32_t refStepB,
                                         int32_t predictionTypeB, int32_t* pSqrDiff) {
  if (!pSrc || !pRefF || !pRefB || !pSqrDiff) return StatusNullPointer;
  const int pair = int(PositionOfPredictionType(predictionTypeF)) + 4 * int(PositionOfPredictionType(predictionTypeB));
  return kSumSqrDiffBidirTable16x16[pair](pSrc, srcStep, pRefF, refStepF, pRefB, refStepB, pSqrDiff);
}

}  // extern "C"
