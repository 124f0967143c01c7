// Motion compensation with a residual: one-way and bidirectional, one channel and interleaved chroma.
#include "motion/motion_compensation.h"

#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

// One-way prediction plus residual. The exports below check their pointers, fix the block's size
// and residual layout, and come here; this picks a kernel from a table by half-sample position and
// rounding, and the kernel writes clamp(P + residual) row by row. W counts bytes in a row and
// Distance is how many bytes away the horizontal neighbour of the same channel lies, 1 for one
// channel and 2 for interleaved chroma. A prediction of 250 with a residual of 10 gives 260 and is
// stored as 255. Pointers are not checked here, so a new caller has to do it first.
template <int W, int Distance, class Residual>
ZynStatus OneWay(const uint8_t* pRef, int32_t refStep, Residual residual, uint8_t* pDst, int32_t dstStep, int rows,
                 int32_t predictionType, int32_t roundingControl) {
  // Must match the layout MakeMotionCompensateTable builds: three rounding entries for each of
  // four positions. A predictionType of 8 has position (8 >> 2) & 3 = 2, so its entries are 6 to
  // 8. The position is two bits wide and the largest entry is 3 * 3 + 2 = 11, the last of the 12.
  const int entry = 3 * int(PositionOfPredictionType(predictionType)) + RoundingIndex(roundingControl);
  // roundingControl goes along although the entry already depends on it: the kernels for 0 and 1
  // have the rounding compiled in, while the one for other values computes with the number itself.
  return kMotionCompensateTable<W, Distance, Residual>[entry](pRef, refStep, residual, pDst, dstStep, rows,
                                                              roundingControl);
}

// The counterpart of OneWay for two references. Each reference is predicted at its own half-sample
// position, the two are averaged with halves rounded up, and the residual is added before the
// clamp. With F = 100, B = 101 and a residual of -3 the average is 202 >> 1 = 101 and the result
// 98. roundingControl applies to the interpolation of both references, not to the averaging, which
// adds 1 whatever its value.
template <int W, int Distance, class Residual>
ZynStatus Bidir(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB, int32_t refStepB,
                int32_t predictionTypeB, Residual residual, uint8_t* pDst, int32_t dstStep, int rows,
                int32_t roundingControl) {
  // The forward position is the low base-4 digit and the backward one the high digit, the order in
  // which MakeMotionCompensateBidirTable takes them apart. Types 4 and 12 are positions 1 and 3,
  // so pair = 1 + 4 * 3 = 13.
  const int pair = int(PositionOfPredictionType(predictionTypeF)) + 4 * int(PositionOfPredictionType(predictionTypeB));
  // Pair 13 starts at entry 39, which the table builder decodes as 39 / 3 % 4 = 1 forward and 39 /
  // 12 = 3 backward. The largest entry is 3 * 15 + 2 = 47, the last of 48. The kernel's arguments
  // drop both prediction types, since the positions are template arguments by then.
  return kMotionCompensateBidirTable<W, Distance, Residual>[3 * pair + RoundingIndex(roundingControl)](
      pRefF, refStepF, pRefB, refStepB, residual, pDst, dstStep, rows, roundingControl);
}

}  // namespace

// Has a declaration in the header, so code inside the library can call it without going through
// the exported function; zyniMC8x8_8u_C1 forwards to it, which keeps the two identical.
ZynStatus MotionCompensate8x8(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                              uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  // This is the only null check on the 8x8 path, for the export as well as for internal callers,
  // so it cannot move out to the export.
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<8, 1>(pRef, refStep, PlaneResidual<8>{pResidual, residualStep}, pDst, dstStep, 8, predictionType,
                      roundingControl);
}

}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

// The one size here that reaches the unrolled loop: MotionCompensate takes rows by fours only when
// W and rows are both 16 and the rounding is 0 or 1. The bidirectional kernels have no such
// branch.
ZynStatus ZYNAPI zyniMC16x16_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                   uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  // The kernels use the pointers without testing them and return StatusOk, so a null pointer has
  // to be refused before the dispatch, while nothing has been written to pDst.
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  // The width given to PlaneResidual has to agree with the W of OneWay. The residual type is
  // deduced from this argument and becomes part of the choice of table.
  return OneWay<16, 1>(pRef, refStep, PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 16, predictionType,
                       roundingControl);
}

// Uses the same table as the 16x16 export, because the row count is a run-time argument and not
// part of the kernel's type. With 8 rows the kernel takes its plain row loop.
ZynStatus ZYNAPI zyniMC16x8_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                  uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<16, 1>(pRef, refStep, PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 8, predictionType,
                       roundingControl);
}

// A row of 16 bytes is 8 interleaved chroma pairs. The residual is a single plane of 16 values a
// row, already in the same interleaved order as the pixels; the P2C2R exports further down take it
// as two planes instead.
ZynStatus ZYNAPI zyniMC16x8UV_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                    int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                    int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  // Distance 2 is what separates this from zyniMC16x8_8u_C1. Byte x is interpolated with byte x +
  // 2, so U blends with U and V with V; with distance 1 the two channels would mix at horizontal
  // half-sample positions.
  return OneWay<16, 2>(pRef, refStep, PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 8, predictionType,
                       roundingControl);
}

// Despite the C1 in the name, this runs with neighbour distance 2, like the UV export above: the
// 16 bytes of a row are treated as 8 interleaved pairs, 4 rows deep. At a horizontal half-sample
// position the result therefore differs from that of a distance 1 kernel.
ZynStatus ZYNAPI zyniMC16x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                  uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<16, 2>(pRef, refStep, PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 4, predictionType,
                       roundingControl);
}

// Sixteen rows, but W is 8, so the unrolled path of 16x16 is not taken.
ZynStatus ZYNAPI zyniMC8x16_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                  uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<8, 1>(pRef, refStep, PlaneResidual<8>{pResidual, residualStep}, pDst, dstStep, 16, predictionType,
                      roundingControl);
}

// No pointer check of its own; MotionCompensate8x8 returns StatusNullPointer for it.
ZynStatus ZYNAPI zyniMC8x8_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  return MotionCompensate8x8(pRef, refStep, pResidual, residualStep, pDst, dstStep, predictionType, roundingControl);
}

// Shares its kernels with 8x16 and 8x8; only the row count differs.
ZynStatus ZYNAPI zyniMC8x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<8, 1>(pRef, refStep, PlaneResidual<8>{pResidual, residualStep}, pDst, dstStep, 4, predictionType,
                      roundingControl);
}

// The 4-byte kernels serve this size, 4x4 and 4x2. The width is a template argument, so each width
// has a table of its own, while a new height for an existing width needs none.
ZynStatus ZYNAPI zyniMC4x8_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<4, 1>(pRef, refStep, PlaneResidual<4>{pResidual, residualStep}, pDst, dstStep, 8, predictionType,
                      roundingControl);
}

ZynStatus ZYNAPI zyniMC4x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<4, 1>(pRef, refStep, PlaneResidual<4>{pResidual, residualStep}, pDst, dstStep, 4, predictionType,
                      roundingControl);
}

// Two rows of 4 bytes, so 8 residual values are consumed.
ZynStatus ZYNAPI zyniMC4x2_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<4, 1>(pRef, refStep, PlaneResidual<4>{pResidual, residualStep}, pDst, dstStep, 2, predictionType,
                      roundingControl);
}

// The narrowest width, with its own 12-entry table that zyniMC2x2_8u_C1 also uses.
ZynStatus ZYNAPI zyniMC2x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<2, 1>(pRef, refStep, PlaneResidual<2>{pResidual, residualStep}, pDst, dstStep, 4, predictionType,
                      roundingControl);
}

ZynStatus ZYNAPI zyniMC2x2_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual, int32_t residualStep,
                                 uint8_t* pDst, int32_t dstStep, int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidual || !pDst) return StatusNullPointer;
  return OneWay<2, 1>(pRef, refStep, PlaneResidual<2>{pResidual, residualStep}, pDst, dstStep, 2, predictionType,
                      roundingControl);
}

// In the bidirectional exports each prediction type directly follows the step of its reference,
// whereas the one-way exports have it near the end. Steps and types are both int32_t, so the
// compiler does not notice arguments in the wrong order.
ZynStatus ZYNAPI zyniMC16x16B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                    const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                    const int16_t* pResidual, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                    int32_t roundingControl) {
  // Both references are required: there is no fallback to one-way prediction when one of them is
  // null.
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  // F and B weigh the same in the average, but each prediction type has to stay with its own
  // reference, because it selects the interpolation for that reference alone.
  return Bidir<16, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 16, roundingControl);
}

ZynStatus ZYNAPI zyniMC16x8B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                   const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                   const int16_t* pResidual, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<16, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 8, roundingControl);
}

// Interleaved chroma from two references with an interleaved residual. The neighbour distance of 2
// applies to both references, whose positions may still differ.
ZynStatus ZYNAPI zyniMC16x8BUV_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                     const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                     const int16_t* pResidual, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                     int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<16, 2>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 8, roundingControl);
}

// Neighbour distance 2 here too, matching the one-way zyniMC16x4_8u_C1, so a block may switch
// between one and two references without changing how its bytes are interpreted.
ZynStatus ZYNAPI zyniMC16x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                   const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                   const int16_t* pResidual, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<16, 2>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      PlaneResidual<16>{pResidual, residualStep}, pDst, dstStep, 4, roundingControl);
}

// From here down to 2x2 the exports repeat the one-way sizes with distance 1. Each width has a
// 48-entry table, one entry for each pair of positions and kind of rounding, shared by the heights
// of that width.
ZynStatus ZYNAPI zyniMC8x16B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                   const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                   const int16_t* pResidual, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<8, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<8>{pResidual, residualStep}, pDst, dstStep, 16, roundingControl);
}

// Unlike the one-way 8x8, this has no internal twin and does its own check and dispatch.
ZynStatus ZYNAPI zyniMC8x8B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<8, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<8>{pResidual, residualStep}, pDst, dstStep, 8, roundingControl);
}

ZynStatus ZYNAPI zyniMC8x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<8, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<8>{pResidual, residualStep}, pDst, dstStep, 4, roundingControl);
}

ZynStatus ZYNAPI zyniMC4x8B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<4, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<4>{pResidual, residualStep}, pDst, dstStep, 8, roundingControl);
}

ZynStatus ZYNAPI zyniMC4x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<4, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<4>{pResidual, residualStep}, pDst, dstStep, 4, roundingControl);
}

ZynStatus ZYNAPI zyniMC4x2B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<4, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<4>{pResidual, residualStep}, pDst, dstStep, 2, roundingControl);
}

// Four rows of 2 bytes. Width 2 again has its own table, shared with zyniMC2x2B_8u_C1.
ZynStatus ZYNAPI zyniMC2x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<2, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<2>{pResidual, residualStep}, pDst, dstStep, 4, roundingControl);
}

ZynStatus ZYNAPI zyniMC2x2B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                  int32_t refStepB, int32_t predictionTypeB, const int16_t* pResidual,
                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidual || !pDst) return StatusNullPointer;
  return Bidir<2, 1>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                     PlaneResidual<2>{pResidual, residualStep}, pDst, dstStep, 2, roundingControl);
}

// The 8x8 in the name counts samples of one chroma plane. Reference and destination hold U and V
// interleaved, so a row is 16 bytes, while the residuals come as two separate planes that the
// kernel combines with the interleaved row.
ZynStatus ZYNAPI zyniMC8x8_16s8u_P2C2R(const uint8_t* pRef, int32_t refStep, const int16_t* pResidualU,
                                       const int16_t* pResidualV, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                       int32_t predictionType, int32_t roundingControl) {
  // Both residual planes must be present; a block with a residual in only one channel still has to
  // pass a plane for the other.
  if (!pRef || !pResidualU || !pResidualV || !pDst) return StatusNullPointer;
  // W is 16, the interleaved bytes, not the 8 samples of a plane. One residualStep serves both
  // planes, so they need the same layout. The two plane pointers have the same type and are set by
  // position, so exchanging them would compile and give each channel the other's residual.
  return OneWay<16, 2>(pRef, refStep, TwoPlaneResidual<16>{pResidualU, pResidualV, residualStep}, pDst, dstStep, 8,
                       predictionType, roundingControl);
}

// Differs from zyniMC16x8BUV_8u_C1 only in the residual's layout. TwoPlaneResidual is a different
// type from PlaneResidual, so this uses a separate set of kernels with the same prediction and
// averaging.
ZynStatus ZYNAPI zyniMC8x8B_16s8u_P2C2R(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                        const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                        const int16_t* pResidualU, const int16_t* pResidualV, int32_t residualStep,
                                        uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidualU || !pResidualV || !pDst) return StatusNullPointer;
  return Bidir<16, 2>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      TwoPlaneResidual<16>{pResidualU, pResidualV, residualStep}, pDst, dstStep, 8, roundingControl);
}

// Four rows of 8 chroma pairs, through the same table as zyniMC8x8_16s8u_P2C2R.
ZynStatus ZYNAPI zyniMC8x4_16s8u_P2C2R(const uint8_t* pRef, int32_t refStep, const int16_t* pResidualU,
                                       const int16_t* pResidualV, int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                       int32_t predictionType, int32_t roundingControl) {
  if (!pRef || !pResidualU || !pResidualV || !pDst) return StatusNullPointer;
  return OneWay<16, 2>(pRef, refStep, TwoPlaneResidual<16>{pResidualU, pResidualV, residualStep}, pDst, dstStep, 4,
                       predictionType, roundingControl);
}

ZynStatus ZYNAPI zyniMC8x4B_16s8u_P2C2R(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                        const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                        const int16_t* pResidualU, const int16_t* pResidualV, int32_t residualStep,
                                        uint8_t* pDst, int32_t dstStep, int32_t roundingControl) {
  if (!pRefF || !pRefB || !pResidualU || !pResidualV || !pDst) return StatusNullPointer;
  // The residual is added once to the average of the two predictions, not to each of them: the
  // formula's doubled residual is halved again by the final shift.
  return Bidir<16, 2>(pRefF, refStepF, predictionTypeF, pRefB, refStepB, predictionTypeB,
                      TwoPlaneResidual<16>{pResidualU, pResidualV, residualStep}, pDst, dstStep, 4, roundingControl);
}

}  // extern "C"
