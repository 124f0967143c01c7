// Motion-compensated residuals: source minus the one-way or bidirectional half-sample prediction, as the
// exact inverse of the motion compensation with a residual.
#include <array>
#include <utility>

#include "motion/half_sample.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

// The kernels for rounding values other than 0 and 1, the positions as values.
template <int W, int Distance, class Diff>
[[gnu::noinline]] ZynStatus SubtractAnyRounding(HalfPel position, const uint8_t* ref, ptrdiff_t refStep,
                                                const uint8_t* src, ptrdiff_t srcStep, Diff diff, int16_t* pred,
                                                ptrdiff_t predStep, int rows, int32_t rounding) {
  // The pointers and diff are by-value copies, so moving them leaves the caller's untouched. All
  // of them must step together, or source, prediction and output rows would no longer match. With
  // rows at 0 nothing is written and the status is still StatusOk.
  for (int y = 0; y < rows; ++y, ref += refStep, src += srcStep, diff.Skip()) {
    for (int x = 0; x < W; ++x) {
      const int32_t p = PredictAnyRounding<Distance>(position, ref, refStep, x, rounding);
      // With an arbitrary rounding value p need not lie in 0 to 255, so the subtraction is done
      // unsigned, where wrapping is defined. For src 10 and p 300 the conversion back gives -290.
      diff.Set(x, int32_t(uint32_t(src[x]) - uint32_t(p)));
      // The stored prediction keeps the low 16 bits of p.
      if (pred) SetSample(pred, x, int16_t(p));
    }
    // A null pred means that no prediction is wanted, so it is neither written nor advanced.
    if (pred) pred = Advance(pred, predStep);
  }
  return StatusOk;
}
// Two-reference counterpart of SubtractAnyRounding, without a prediction output. Taking both
// positions as run-time values lets one instantiation serve all 16 position pairs, which the table
// would otherwise multiply.
template <int W, int Distance, class Diff>
[[gnu::noinline]] ZynStatus SubtractBiAnyRounding(HalfPel positionF, HalfPel positionB, const uint8_t* refF,
                                                  ptrdiff_t refStepF, const uint8_t* refB, ptrdiff_t refStepB,
                                                  const uint8_t* src, ptrdiff_t srcStep, Diff diff, int rows,
                                                  int32_t rounding) {
  for (int y = 0; y < rows; ++y, refF += refStepF, refB += refStepB, src += srcStep, diff.Skip()) {
    for (int x = 0; x < W; ++x) {
      // The predictions are held in 64 bits because each may use the full 32-bit range, and their
      // sum with the doubled source could then overflow 32 bits.
      const int64_t f = PredictAnyRounding<Distance>(positionF, refF, refStepF, x, rounding);
      const int64_t b = PredictAnyRounding<Distance>(positionB, refB, refStepB, x, rounding);
      // A single shift that rounds down gives the same result as subtracting the rounded-up
      // average. With src 10, f 5 and b 8 it is 7 >> 1 = 3, and 10 - 7 is 3 as well. With src 5, f
      // 8 and b 9 it is -7 >> 1 = -4, matching 5 - 9.
      diff.Set(x, int32_t((2 * int64_t(src[x]) - f - b) >> 1));
    }
  }
  return StatusOk;
}

// One-way: diff = src - P, and P itself to pred when pred is given (one channel only).
// Kernels return the export's status, so that the export's table call is a jump.
template <int W, int Distance, class Diff, HalfPel Position, int Rounding>
ZynStatus SubtractHalfPelPred(const uint8_t* ref, ptrdiff_t refStep, const uint8_t* src, ptrdiff_t srcStep, Diff diff,
                              int16_t* pred, ptrdiff_t predStep, int rows, int32_t rounding) {
  // The branch is settled at compile time, so the vector code below is instantiated only for the
  // roundings built into the kernels. The run-time rounding argument matters only on this path;
  // elsewhere the template argument Rounding has replaced it.
  if constexpr (Rounding == kAnyRounding) {
    return SubtractAnyRounding<W, Distance>(Position, ref, refStep, src, srcStep, diff, pred, predStep, rows, rounding);
  } else if (pred) {
    // Whether pred is wanted is tested once per block, not once per row, which is why there are
    // two nearly equal calls. The lambda owns copies of the row sink and of pred, and it is
    // mutable because both change from row to row.
    ForEachPredictedRow<W, Distance, Position, Rounding>(
        ref, refStep, rows, [sub = SubtractRows<W, Diff>{src, srcStep, diff}, pred, predStep](U8x16 p) mutable {
          sub(p);
          // The prediction bytes are widened to 16-bit words, so pred has the same sample type as
          // the difference planes.
          StoreWords<W>(pred, Widen(p));
          pred = Advance(pred, predStep);
        });
  } else {
    // With no prediction to store, the subtracting sink is handed over directly and receives each
    // predicted row itself.
    ForEachPredictedRow<W, Distance, Position, Rounding>(ref, refStep, rows, SubtractRows<W, Diff>{src, srcStep, diff});
  }
  return StatusOk;
}

// Bidirectional: diff = src - ((F + B + 1) >> 1), which is (2 src - F - B) >> 1.
template <int W, int Distance, class Diff, HalfPel PositionF, HalfPel PositionB, int Rounding>
ZynStatus SubtractBiHalfPelPred(const uint8_t* refF, ptrdiff_t refStepF, const uint8_t* refB, ptrdiff_t refStepB,
                                const uint8_t* src, ptrdiff_t srcStep, Diff diff, int rows, int32_t rounding) {
  // Both directions share one Rounding, so a single test sends the whole pair to the scalar
  // routine.
  if constexpr (Rounding == kAnyRounding) {
    return SubtractBiAnyRounding<W, Distance>(PositionF, PositionB, refF, refStepF, refB, refStepB, src, srcStep, diff,
                                              rows, rounding);
  } else {
    // Each predictor keeps its own place in its reference, so the two may have different positions
    // and steps.
    RowPredictor<W, Distance, PositionF, Rounding> f(refF, refStepF);
    RowPredictor<W, Distance, PositionB, Rounding> b(refB, refStepB);
    // The sink holds the source and output places, and it is called once per row with nothing but
    // the averaged prediction.
    SubtractRows<W, Diff> sink{src, srcStep, diff};
    // Next() must be called exactly once per row on both predictors, or the two references would
    // drift apart. Which of the two calls runs first does not matter, since they share no state.
    // For F 5 and B 8 the average is 7, so a source of 10 leaves 3.
    for (int y = 0; y < rows; ++y) sink(simd::Average(f.Next(), b.Next()));
    return StatusOk;
  }
}

// One signature for all one-way kernels lets them share an array. That is why pred and rounding
// are passed even to kernels that have no use for one of them.
template <class Diff>
using SubtractKernel = ZynStatus (*)(const uint8_t* ref, ptrdiff_t refStep, const uint8_t* src, ptrdiff_t srcStep,
                                     Diff diff, int16_t* pred, ptrdiff_t predStep, int rows, int32_t rounding);
// Differs from the one-way type in having a second reference with its step, and no pred arguments.
template <class Diff>
using SubtractBiKernel = ZynStatus (*)(const uint8_t* refF, ptrdiff_t refStepF, const uint8_t* refB, ptrdiff_t refStepB,
                                       const uint8_t* src, ptrdiff_t srcStep, Diff diff, int rows, int32_t rounding);

// Entry 3 * position + rounding index, and 3 * (iF + 4 iB) + rounding index.
template <int W, int Distance, class Diff, size_t... I>
constexpr auto MakeSubtractTable(std::index_sequence<I...>) {
  // The index is taken apart in the reverse of how OneWay builds it: I = 7 gives position 7 / 3 =
  // 2 and rounding index 7 % 3 = 1. Any change to this layout has to be made in both places.
  return std::array<SubtractKernel<Diff>, sizeof...(I)>{
      SubtractHalfPelPred<W, Distance, Diff, HalfPel(I / 3), int(I % 3)>...};
}
template <int W, int Distance, class Diff, size_t... I>
constexpr auto MakeSubtractBiTable(std::index_sequence<I...>) {
  // I / 3 removes the rounding index, % 4 then leaves the forward position, and I / 12 gives the
  // backward one. For I = 28 that is forward 9 % 4 = 1, backward 2 and rounding index 1, and 3 *
  // (1 + 4 * 2) + 1 leads back to 28.
  return std::array<SubtractBiKernel<Diff>, sizeof...(I)>{
      SubtractBiHalfPelPred<W, Distance, Diff, HalfPel(I / 3 % 4), HalfPel(I / 12), int(I % 3)>...};
}
// Twelve entries are four positions times three rounding indices. The row count is not part of the
// key, so blocks of equal width and different height use the same table.
template <int W, int Distance, class Diff>
inline constexpr auto kSubtractTable = MakeSubtractTable<W, Distance, Diff>(std::make_index_sequence<12>());
// Four forward positions, four backward positions and three rounding indices make 48 entries.
template <int W, int Distance, class Diff>
inline constexpr auto kSubtractBiTable = MakeSubtractBiTable<W, Distance, Diff>(std::make_index_sequence<48>());

// Turns the exports' run-time prediction type and rounding into a kernel choice. The pointers must
// have been checked by the caller, as only pPred may be null here.
template <int W, int Distance, class Diff>
ZynStatus OneWay(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, Diff diff, int16_t* pPred,
                 int32_t predStep, int rows, int32_t predictionType, int32_t roundingControl) {
  // The lookup is not range-checked, so the position has to be 0 to 3 and the rounding index 0 to
  // 2, which keeps the entry within 0 to 11.
  const int entry = 3 * int(PositionOfPredictionType(predictionType)) + RoundingIndex(roundingControl);
  // The kernels take the reference before the source, the other way round from the exports. Both
  // pairs have the same types, so a mix-up would compile and flip the sign of the residual. The
  // raw roundingControl goes along because the index only says which kind of rounding applies,
  // while the scalar routine needs the value.
  return kSubtractTable<W, Distance, Diff>[entry](pRef, refStep, pSrc, srcStep, diff, pPred, predStep, rows,
                                                  roundingControl);
}

// Bidirectional counterpart of OneWay; one roundingControl governs both predictions, while each
// direction has its own reference, step and type.
template <int W, int Distance, class Diff>
ZynStatus Bidir(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB, Diff diff, int rows,
                int32_t roundingControl) {
  // The forward position is the low digit in base 4. Forward 3 with backward 1 gives pair 7, so
  // the entries 21 to 23, which MakeSubtractBiTable decodes as forward 21 / 3 % 4 = 3 and backward
  // 21 / 12 = 1.
  const int pair = int(PositionOfPredictionType(predictionTypeF)) + 4 * int(PositionOfPredictionType(predictionTypeB));
  return kSubtractBiTable<W, Distance, Diff>[3 * pair + RoundingIndex(roundingControl)](
      pRefF, refStepF, pRefB, refStepB, pSrc, srcStep, diff, rows, roundingControl);
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

// pPred is left out of the null test on purpose of the interface: null selects the kernels' path
// that stores only the difference.
ZynStatus ZYNAPI zyniGetDiff16x16_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                           int16_t* pDiff, int32_t diffStep, int16_t* pPred, int32_t predStep,
                                           int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiff) return StatusNullPointer;
  // The 16 in the template is the width and the later 16 the row count. The 1 is the distance
  // between neighbouring samples of a channel, here a single one.
  return OneWay<16, 1>(pSrc, srcStep, pRef, refStep, PlaneDiff<16>{pDiff, diffStep}, pPred, predStep, 16,
                       predictionType, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff16x8_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                          int16_t* pDiff, int32_t diffStep, int16_t* pPred, int32_t predStep,
                                          int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiff) return StatusNullPointer;
  // Same kernels as the 16x16 export, stopped after 8 rows.
  return OneWay<16, 1>(pSrc, srcStep, pRef, refStep, PlaneDiff<16>{pDiff, diffStep}, pPred, predStep, 8, predictionType,
                       roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x16_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                          int16_t* pDiff, int32_t diffStep, int16_t* pPred, int32_t predStep,
                                          int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiff) return StatusNullPointer;
  // Width 8 selects a separate set of kernels, and the diff adapter has to be given the same
  // width.
  return OneWay<8, 1>(pSrc, srcStep, pRef, refStep, PlaneDiff<8>{pDiff, diffStep}, pPred, predStep, 16, predictionType,
                      roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x8_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                         int16_t* pDiff, int32_t diffStep, int16_t* pPred, int32_t predStep,
                                         int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiff) return StatusNullPointer;
  return OneWay<8, 1>(pSrc, srcStep, pRef, refStep, PlaneDiff<8>{pDiff, diffStep}, pPred, predStep, 8, predictionType,
                      roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                         int16_t* pDiff, int32_t diffStep, int16_t* pPred, int32_t predStep,
                                         int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiff) return StatusNullPointer;
  return OneWay<8, 1>(pSrc, srcStep, pRef, refStep, PlaneDiff<8>{pDiff, diffStep}, pPred, predStep, 4, predictionType,
                      roundingControl);
}

// Runs with prediction type 0, rounding 0 and no stored prediction, whatever the last four
// arguments hold.
ZynStatus ZYNAPI zyniGetDiff4x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                         int16_t* pDiff, int32_t diffStep, int16_t* pPred, int32_t predStep,
                                         int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiff) return StatusNullPointer;
  return OneWay<4, 1>(pSrc, srcStep, pRef, refStep, PlaneDiff<4>{pDiff, diffStep}, nullptr, 0, 4, 0, 0);
}

// There is no prediction output in the bidirectional exports, so both references, the source and
// the difference are all required.
ZynStatus ZYNAPI zyniGetDiff16x16B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                            int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                            int32_t refStepB, int32_t predictionTypeB, int16_t* pDiff, int32_t diffStep,
                                            int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiff) return StatusNullPointer;
  return Bidir<16, 1>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      PlaneDiff<16>{pDiff, diffStep}, 16, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff16x8B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF,
                                           int32_t predictionTypeF, const uint8_t* pRefB, int32_t refStepB,
                                           int32_t predictionTypeB, int16_t* pDiff, int32_t diffStep,
                                           int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiff) return StatusNullPointer;
  // Shares its table with the 16x16 version, as width, distance and diff type are equal; only the
  // row count differs.
  return Bidir<16, 1>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      PlaneDiff<16>{pDiff, diffStep}, 8, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x16B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF,
                                           int32_t predictionTypeF, const uint8_t* pRefB, int32_t refStepB,
                                           int32_t predictionTypeB, int16_t* pDiff, int32_t diffStep,
                                           int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiff) return StatusNullPointer;
  // Arguments go to Bidir in the order source, forward, backward. Swapping the two references
  // without their steps and types would pair a reference with the wrong position.
  return Bidir<8, 1>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneDiff<8>{pDiff, diffStep}, 16, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x8B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF,
                                          int32_t predictionTypeF, const uint8_t* pRefB, int32_t refStepB,
                                          int32_t predictionTypeB, int16_t* pDiff, int32_t diffStep,
                                          int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiff) return StatusNullPointer;
  return Bidir<8, 1>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneDiff<8>{pDiff, diffStep}, 8, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x4B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF, int32_t refStepF,
                                          int32_t predictionTypeF, const uint8_t* pRefB, int32_t refStepB,
                                          int32_t predictionTypeB, int16_t* pDiff, int32_t diffStep,
                                          int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiff) return StatusNullPointer;
  return Bidir<8, 1>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneDiff<8>{pDiff, diffStep}, 4, roundingControl);
}

// The source and reference hold two interleaved channels, so 8 pixels are 16 samples and W is 16.
// A distance of 2 makes the half-sample neighbour come from the same channel, and TwoPlaneDiff
// splits the result into the U and V planes.
ZynStatus ZYNAPI zyniGetDiff8x8_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                           int16_t* pDiffU, int32_t diffStepU, int16_t* pDiffV, int32_t diffStepV,
                                           int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiffU || !pDiffV) return StatusNullPointer;
  // pred is null because the kernels can store a prediction for one channel only.
  return OneWay<16, 2>(pSrc, srcStep, pRef, refStep, TwoPlaneDiff<16>{pDiffU, diffStepU, pDiffV, diffStepV}, nullptr, 0,
                       8, predictionType, roundingControl);
}

// Combines the interleaved layout with two references; the average is taken sample by sample, so
// the channels are not separated until the difference is written.
ZynStatus ZYNAPI zyniGetDiff8x8B_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                            int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                            int32_t refStepB, int32_t predictionTypeB, int16_t* pDiffU,
                                            int32_t diffStepU, int16_t* pDiffV, int32_t diffStepV,
                                            int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiffU || !pDiffV) return StatusNullPointer;
  return Bidir<16, 2>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      TwoPlaneDiff<16>{pDiffU, diffStepU, pDiffV, diffStepV}, 8, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x4_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                           int16_t* pDiffU, int32_t diffStepU, int16_t* pDiffV, int32_t diffStepV,
                                           int32_t predictionType, int32_t roundingControl) {
  if (!pSrc || !pRef || !pDiffU || !pDiffV) return StatusNullPointer;
  // 4 rows of 16 interleaved samples give a 4-row, 8-wide difference in each plane.
  return OneWay<16, 2>(pSrc, srcStep, pRef, refStep, TwoPlaneDiff<16>{pDiffU, diffStepU, pDiffV, diffStepV}, nullptr, 0,
                       4, predictionType, roundingControl);
}

ZynStatus ZYNAPI zyniGetDiff8x4B_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                            int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                            int32_t refStepB, int32_t predictionTypeB, int16_t* pDiffU,
                                            int32_t diffStepU, int16_t* pDiffV, int32_t diffStepV,
                                            int32_t roundingControl) {
  if (!pSrc || !pRefF || !pRefB || !pDiffU || !pDiffV) return StatusNullPointer;
  // Uses the same 48-entry table as the 8x8 two-channel version, for half the rows.
  return Bidir<16, 2>(pSrc, srcStep, pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      TwoPlaneDiff<16>{pDiffU, diffStepU, pDiffV, diffStepV}, 4, roundingControl);
}

}  // extern "C"
