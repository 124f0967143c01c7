// Motion compensation with a residual: kernels and the entry point that other areas call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "frame/clamp.h"
#include "motion/half_sample.h"
#include "zynqo/base.h"

namespace zynqo::motion {

// The kernels for rounding values other than 0 and 1, the positions as values.
template <int W, int Distance, class Residual>
[[gnu::noinline]] ZynStatus MotionCompensateAnyRounding(HalfPel position, const uint8_t* ref, ptrdiff_t refStep,
                                                        Residual residual, uint8_t* dst, ptrdiff_t dstStep, int rows,
                                                        int32_t rounding) {
  for (int y = 0; y < rows; ++y, ref += refStep, dst += dstStep, residual.Skip()) {
    uint8_t out[W];
    for (int x = 0; x < W; ++x)
      out[x] = uint8_t(Clamp<int64_t>(
          int64_t(PredictAnyRounding<Distance>(position, ref, refStep, x, rounding)) + residual.At(x), 0, 255));
    __builtin_memcpy(dst, out, W);
  }
  return StatusOk;
}
template <int W, int Distance, class Residual>
[[gnu::noinline]] ZynStatus MotionCompensateBidirAnyRounding(HalfPel positionF, HalfPel positionB, const uint8_t* refF,
                                                             ptrdiff_t refStepF, const uint8_t* refB,
                                                             ptrdiff_t refStepB, Residual residual, uint8_t* dst,
                                                             ptrdiff_t dstStep, int rows, int32_t rounding) {
  for (int y = 0; y < rows; ++y, refF += refStepF, refB += refStepB, dst += dstStep, residual.Skip()) {
    uint8_t out[W];
    for (int x = 0; x < W; ++x) {
      const int64_t f = PredictAnyRounding<Distance>(positionF, refF, refStepF, x, rounding);
      const int64_t b = PredictAnyRounding<Distance>(positionB, refB, refStepB, x, rounding);
      out[x] = uint8_t(Clamp<int64_t>((f + b + 2 * int64_t(residual.At(x)) + 1) >> 1, 0, 255));
    }
    __builtin_memcpy(dst, out, W);
  }
  return StatusOk;
}

// One-way: dst = clamp(P + residual). Rows of W bytes at neighbour distance Distance; Residual is PlaneResidual
// or TwoPlaneResidual. Each row's inputs are read before it is stored, so dst may be ref (with the same step).
// Kernels return the status of the export that calls them last, so that the call is a jump.
template <int W, int Distance, class Residual, HalfPel Position, int Rounding>
ZynStatus MotionCompensate(const uint8_t* ref, ptrdiff_t refStep, Residual residual, uint8_t* dst, ptrdiff_t dstStep,
                           int rows, int32_t rounding) {
  if constexpr (Rounding == kAnyRounding) {
    return MotionCompensateAnyRounding<W, Distance>(Position, ref, refStep, residual, dst, dstStep, rows, rounding);
  } else {
    // Whole macroblocks four rows at a time, unrolled; for smaller blocks the loop's share is smaller, and the code
    // that the unrolling adds for each position and rounding would not pay.
    AddResidualRows<W, Residual> sink{residual, dst, dstStep};
    if (W == 16 && rows == 16)
      ForEachPredictedRowByFours<W, Distance, Position, Rounding, 16>(ref, refStep, sink);
    else
      ForEachPredictedRow<W, Distance, Position, Rounding>(ref, refStep, rows, sink);
    return StatusOk;
  }
}

// Bidirectional: dst = clamp(((F + B + 1) >> 1) + residual), which is (F + B + 2 residual + 1) >> 1 clamped.
template <int W, int Distance, class Residual, HalfPel PositionF, HalfPel PositionB, int Rounding>
ZynStatus MotionCompensateBidir(const uint8_t* refF, ptrdiff_t refStepF, const uint8_t* refB, ptrdiff_t refStepB,
                                Residual residual, uint8_t* dst, ptrdiff_t dstStep, int rows, int32_t rounding) {
  if constexpr (Rounding == kAnyRounding) {
    return MotionCompensateBidirAnyRounding<W, Distance>(PositionF, PositionB, refF, refStepF, refB, refStepB, residual,
                                                         dst, dstStep, rows, rounding);
  } else {
    RowPredictor<W, Distance, PositionF, Rounding> f(refF, refStepF);
    RowPredictor<W, Distance, PositionB, Rounding> b(refB, refStepB);
    AddResidualRows<W, Residual> sink{residual, dst, dstStep};
    for (int y = 0; y < rows; ++y) sink(simd::Average(f.Next(), b.Next()));
    return StatusOk;
  }
}

template <class Residual>
using MotionCompensateKernel = ZynStatus (*)(const uint8_t* ref, ptrdiff_t refStep, Residual residual, uint8_t* dst,
                                             ptrdiff_t dstStep, int rows, int32_t rounding);
template <class Residual>
using MotionCompensateBidirKernel = ZynStatus (*)(const uint8_t* refF, ptrdiff_t refStepF, const uint8_t* refB,
                                                  ptrdiff_t refStepB, Residual residual, uint8_t* dst,
                                                  ptrdiff_t dstStep, int rows, int32_t rounding);

// Entry 3 * position + rounding index; position i = (predictionType >> 2) & 3.
template <int W, int Distance, class Residual, size_t... I>
constexpr auto MakeMotionCompensateTable(std::index_sequence<I...>) {
  return std::array<MotionCompensateKernel<Residual>, sizeof...(I)>{
      MotionCompensate<W, Distance, Residual, HalfPel(I / 3), int(I % 3)>...};
}
template <int W, int Distance, class Residual>
inline constexpr auto kMotionCompensateTable =
    MakeMotionCompensateTable<W, Distance, Residual>(std::make_index_sequence<12>());

// Entry 3 * (iF + 4 iB) + rounding index.
template <int W, int Distance, class Residual, size_t... I>
constexpr auto MakeMotionCompensateBidirTable(std::index_sequence<I...>) {
  return std::array<MotionCompensateBidirKernel<Residual>, sizeof...(I)>{
      MotionCompensateBidir<W, Distance, Residual, HalfPel(I / 3 % 4), HalfPel(I / 12), int(I % 3)>...};
}
template <int W, int Distance, class Residual>
inline constexpr auto kMotionCompensateBidirTable =
    MakeMotionCompensateBidirTable<W, Distance, Residual>(std::make_index_sequence<48>());

// zyniMC8x8_8u_C1 for callers inside the library (the AVS reconstruction adds its residuals through it).
ZynStatus MotionCompensate8x8(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                              uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl);

}  // namespace zynqo::motion
