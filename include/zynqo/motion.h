/* zynqo: motion estimation and compensation of 8-bit blocks.
 *
 * Blocks are given by a pointer to their top-left sample and a row step: a signed count of BYTES, also for
 * 16-bit samples and residuals (a packed 8-wide residual block has the step 16). No step is checked unless a
 * function says so; a negative step walks up through memory, and nothing needs any alignment.
 *
 * Half-sample positions. With a = ref[y][x], b its horizontal neighbour, c the sample below a and d the one
 * below b, a prediction sample is: full a; horizontal (a + b + 1 - r) >> 1; vertical (a + c + 1 - r) >> 1;
 * both (a + b + c + d + 2 - r) >> 2, where r is the rounding control (0 rounds halves up, 1 down). A block at
 * a horizontal half reads one more column of the reference, at a vertical half one more row, and nothing else.
 * Two codes name positions:
 *   halfPelFlags (copy, interpolate-average, add): bit 0 horizontal half, bit 1 vertical half; higher bits ignored.
 *   predictionType (motion compensation, residuals, block matching): PredictionFull 0, PredictionVerticalHalf 4,
 *   PredictionHorizontalHalf 8, PredictionBothHalf 12 (base.h); each function says which bits it reads.
 *
 * Every function returns StatusNullPointer, with nothing read or written, when a required pointer is null
 * (tested in argument order unless stated), and otherwise StatusOk unless stated. */
#ifndef ZYNQO_MOTION_H
#define ZYNQO_MOTION_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Copy, average and add -------------------------------------------------------------------------------
 * roundingControl: only bit 0 counts (2 acts as 0, 3 as 1). The mean of a prediction with a second block always
 * rounds halves up. The destination must not overlap the reference. */

/* Copies a 16x16 or 8x8 block. Requires pSrc, pDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniCopy16x16_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniCopy8x8_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

/* Writes the prediction of the block at pSrc, at the position of halfPelFlags, to pDst (16x16, 16 wide x 8 high,
 * 8 wide x 4 high, 8x8). Requires pSrc, pDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniCopy16x16HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                                  int32_t halfPelFlags, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniCopy16x8HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                                 int32_t halfPelFlags, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniCopy8x4HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                                int32_t halfPelFlags, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniCopy8x8HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                                int32_t halfPelFlags, int32_t roundingControl);

/* Replaces each sample of pSrcDst by (prediction + sample + 1) >> 1, the prediction taken from pSrc at the
 * position of halfPelFlags. Requires pSrc, pSrcDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateAverage16x16_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                               int32_t srcDstStep, int32_t halfPelFlags,
                                                               int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateAverage16x8_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                              int32_t srcDstStep, int32_t halfPelFlags,
                                                              int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateAverage8x4_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                             int32_t srcDstStep, int32_t halfPelFlags,
                                                             int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateAverage8x8_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                             int32_t srcDstStep, int32_t halfPelFlags,
                                                             int32_t roundingControl);

/* In place: pSrcDst = (pSrcDst + pSrc + 1) >> 1. Requires pSrcDst, then pSrc. */
ZYNEXPORT ZynStatus ZYNAPI zyniAverage16x16_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                    int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniAverage8x8_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                  int32_t srcDstStep);
/* pDst = (pSrc1 + pSrc2 + 1) >> 1. Requires pSrc1, pSrc2, pDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniAverage16x16_8u_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                   int32_t src2Step, uint8_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniAverage8x8_8u_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                 int32_t src2Step, uint8_t* pDst, int32_t dstStep);

/* pDst = prediction of the 8x8 block at pRef + residual, clamped to 0 .. 255. Requires pResidual, pRef, pDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniAdd8x8HP_16s8u_C1RS(const int16_t* pResidual, int32_t residualStep, const uint8_t* pRef,
                                                   int32_t refStep, uint8_t* pDst, int32_t dstStep,
                                                   int32_t halfPelFlags, int32_t roundingControl);
/* pSrcDst += residual, clamped to 0 .. 255 (8x8). Requires pResidual, pSrcDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniAdd8x8_16s8u_C1IRS(const int16_t* pResidual, int32_t residualStep, uint8_t* pSrcDst,
                                                  int32_t srcDstStep);
/* Adds the signed 16-bit constant in the low 16 bits of value to every sample of the 8x8 block, clamped to
 * 0 .. 255 (65537 adds 1). Requires pSrcDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniAddC8x8_16s8u_C1IR(int32_t value, uint8_t* pSrcDst, int32_t srcDstStep);

/* ---- Motion compensation with a residual -------------------------------------------------------------------
 * pDst = prediction + residual, clamped to 0 .. 255. One-way: the prediction P of pRef at predictionType.
 * Bidirectional (B): ((F + B + 1) >> 1) + residual, F and B the predictions of pRefF and pRefB; the mean of the
 * two always rounds halves up. predictionType, predictionTypeF, predictionTypeB: only bits 2 and 3 are read.
 * roundingControl (0 or 1 from the caller) is subtracted whole inside each mean, with division truncating toward
 * zero, so other values act as they stand (not as their bit 0).
 * Sizes are width x height; 16x8UV, 16x4 and their B forms are interleaved chroma: 16 bytes a row, the
 * horizontal neighbour of a byte two bytes on (a row of 18 bytes is read at a horizontal half), with one
 * residual value per byte. The P2C2R forms are interleaved chroma (8 pairs a row) whose residual comes from
 * two planes of 8 values a row sharing residualStep: pResidualU for the even bytes, pResidualV for the odd.
 * The residual pointer is required in every form. Writes exactly the destination block. A one-way call may
 * work in place (pDst == pRef with dstStep == refStep) at every position.
 * Null tests, in order: pRef, pResidual, pDst; bidirectional pRefF, pRefB, pResidual, pDst; P2C2R pRef (or
 * pRefF, pRefB), pResidualU, pResidualV, pDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x16_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                             int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                             int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x8_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                            int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                            int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x8UV_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                              int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                              int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                            int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                            int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x16_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                            int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                            int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x8_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC4x8_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC4x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC4x2_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC2x4_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC2x2_8u_C1(const uint8_t* pRef, int32_t refStep, const int16_t* pResidual,
                                           int32_t residualStep, uint8_t* pDst, int32_t dstStep, int32_t predictionType,
                                           int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x16B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                              const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                              const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                              int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x8B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                             const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                             const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                             int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x8BUV_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                               const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                               const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                               int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC16x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                             const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                             const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                             int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x16B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                             const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                             const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                             int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x8B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC4x8B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC4x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC4x2B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC2x4B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC2x2B_8u_C1(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                            const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                            const int16_t* pResidual, int32_t residualStep, uint8_t* pDst,
                                            int32_t dstStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x8_16s8u_P2C2R(const uint8_t* pRef, int32_t refStep, const int16_t* pResidualU,
                                                 const int16_t* pResidualV, int32_t residualStep, uint8_t* pDst,
                                                 int32_t dstStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x8B_16s8u_P2C2R(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                                  const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                                  const int16_t* pResidualU, const int16_t* pResidualV,
                                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                                  int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x4_16s8u_P2C2R(const uint8_t* pRef, int32_t refStep, const int16_t* pResidualU,
                                                 const int16_t* pResidualV, int32_t residualStep, uint8_t* pDst,
                                                 int32_t dstStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniMC8x4B_16s8u_P2C2R(const uint8_t* pRefF, int32_t refStepF, int32_t predictionTypeF,
                                                  const uint8_t* pRefB, int32_t refStepB, int32_t predictionTypeB,
                                                  const int16_t* pResidualU, const int16_t* pResidualV,
                                                  int32_t residualStep, uint8_t* pDst, int32_t dstStep,
                                                  int32_t roundingControl);

/* ---- Motion-compensated residuals ---------------------------------------------------------------------------
 * The encoder's side of the motion compensation above, and its exact inverse: pDiff = source - prediction as
 * signed 16-bit values (the low 16 bits, for rounding values other than 0 and 1). The prediction follows the
 * same rules (predictionType bits 2 and 3, roundingControl whole, bidirectional mean rounded up; the
 * bidirectional residual is (2 src - F - B) >> 1). Adding the residual back with the motion compensation of
 * the same size and layout, references, types and rounding restores the source exactly.
 * One-way C1 forms: pPred is optional (not tested); when given, the prediction is stored there as 16-bit
 * values, rows predStep bytes apart. zyniGetDiff4x4_8u16s_C1 always takes the full-sample position and ignores
 * its last four arguments (pPred, predStep, predictionType, roundingControl): it writes src - ref only.
 * C2P2 forms: the source and references are interleaved chroma, 8 pairs a row (a reference row of 18 bytes
 * at a horizontal half); the residual of the even bytes goes to pDiffU, that of the odd bytes to pDiffV,
 * 8 values a row each with their own steps (give both one step to pair them with the P2C2R motion compensation).
 * Null tests, in order: pSrc, pRef (or pRefF, pRefB), pDiff (or pDiffU, pDiffV). */
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff16x16_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                     int32_t refStep, int16_t* pDiff, int32_t diffStep, int16_t* pPred,
                                                     int32_t predStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff16x8_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                    int32_t refStep, int16_t* pDiff, int32_t diffStep, int16_t* pPred,
                                                    int32_t predStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x16_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                    int32_t refStep, int16_t* pDiff, int32_t diffStep, int16_t* pPred,
                                                    int32_t predStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x8_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                   int32_t refStep, int16_t* pDiff, int32_t diffStep, int16_t* pPred,
                                                   int32_t predStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                   int32_t refStep, int16_t* pDiff, int32_t diffStep, int16_t* pPred,
                                                   int32_t predStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff4x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                   int32_t refStep, int16_t* pDiff, int32_t diffStep, int16_t* pPred,
                                                   int32_t predStep, int32_t predictionType, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff16x16B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                      int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                      int32_t refStepB, int32_t predictionTypeB, int16_t* pDiff,
                                                      int32_t diffStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff16x8B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                     int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                     int32_t refStepB, int32_t predictionTypeB, int16_t* pDiff,
                                                     int32_t diffStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x16B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                     int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                     int32_t refStepB, int32_t predictionTypeB, int16_t* pDiff,
                                                     int32_t diffStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x8B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                    int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                    int32_t refStepB, int32_t predictionTypeB, int16_t* pDiff,
                                                    int32_t diffStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x4B_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                    int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                    int32_t refStepB, int32_t predictionTypeB, int16_t* pDiff,
                                                    int32_t diffStep, int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x8_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                     int32_t refStep, int16_t* pDiffU, int32_t diffStepU,
                                                     int16_t* pDiffV, int32_t diffStepV, int32_t predictionType,
                                                     int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x8B_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                      int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                      int32_t refStepB, int32_t predictionTypeB, int16_t* pDiffU,
                                                      int32_t diffStepU, int16_t* pDiffV, int32_t diffStepV,
                                                      int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x4_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                     int32_t refStep, int16_t* pDiffU, int32_t diffStepU,
                                                     int16_t* pDiffV, int32_t diffStepV, int32_t predictionType,
                                                     int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniGetDiff8x4B_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                      int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                      int32_t refStepB, int32_t predictionTypeB, int16_t* pDiffU,
                                                      int32_t diffStepU, int16_t* pDiffV, int32_t diffStepV,
                                                      int32_t roundingControl);

/* ---- Sums of absolute differences -------------------------------------------------------------------------
 * The sum over the block of |source - reference|, the reference sample taken at the position of predictionType
 * with halves rounded up (no rounding control). Sizes are width x height.
 * One block through a position table (16x16, 16x8, 8x8 of 8-bit samples; 16x16, 8x8, 4x4 of 16-bit samples, all
 * 16 bits counting): bits 2 and 3 of predictionType pick the position, all other bits are ignored. One signed
 * 32-bit result at pSAD. Null tests: pSrc, pRef, pSAD. */
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                              int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                 int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                   int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x8_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                 int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD4x4_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                 int32_t refStep, int32_t* pSAD, int32_t predictionType);

/* Full sample only, 8-bit (8x16, 8x4, 4x8, 4x4): predictionType is not read. Null tests: pSrc, pRef, pSAD. */
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                 int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x4_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD4x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, int32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD4x4_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                            int32_t* pSAD, int32_t predictionType);

/* An 8x8 block of each of two interleaved channels (16 bytes a row; U even, V odd bytes; the neighbour of a byte
 * two bytes on, so a row of 18 bytes is read at a horizontal half). Only the exact values 0, 4, 8 and 12 of
 * predictionType measure; any other value stores 0 through both pointers (StatusOk).
 * Checks: pSrc, pRef, pSADU, pSADV null (StatusNullPointer), then srcStep or refStep below 1 (StatusBadStep). */
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x8_8u32s_C2R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, int32_t* pSADU, int32_t* pSADV,
                                                int32_t predictionType);

/* The SADs of the sixteen 4x4 or four 8x8 sub-blocks of a 16x16 block at the full sample, in raster order of the
 * sub-blocks (4x4: entry 4 i + j for band row i, band column j; 8x8: top-left, top-right, bottom-left,
 * bottom-right). predictionType is not read. The 16-bit forms add the true |s - r| of each pair (65535 against
 * 0 adds 65535) and clear the lowest bit of both steps (a step of 33 reads rows 32 bytes apart).
 * Null tests: pSrc, pRef, pSAD. */
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16Blocks4x4_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                       int32_t refStep, uint16_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16Blocks8x8_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                       int32_t refStep, uint16_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16Blocks4x4_16u32u_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                            int32_t refStep, uint32_t* pSAD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16Blocks8x8_16u32u_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                            int32_t refStep, uint32_t* pSAD, int32_t predictionType);

/* Runs of candidates: entry k of pSAD is the full-sample SAD of the W x W source block against the block at
 * pRef + k (k samples right, same rows), for k below N = numSAD & ~7 (the count rounded down to a multiple of 8);
 * the reference area read is W + N - 1 bytes wide and W rows high. Entries from N on are untouched. The forms
 * with index then store the index of the first smallest entry through pMinIndex.
 * Checks: pMinIndex null (index forms), then pSrc, pRef, pSAD null (StatusNullPointer), then N below 1
 * (StatusBadSize); nothing is written on failure. */
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                    int32_t refStep, uint16_t* pSAD, int32_t numSAD);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x8xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                  int32_t refStep, uint16_t* pSAD, int32_t numSAD);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD4x4xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                  int32_t refStep, uint16_t* pSAD, int32_t numSAD);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD2x2xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                  int32_t refStep, uint16_t* pSAD, int32_t numSAD);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD16x16xNI_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                     int32_t refStep, uint16_t* pSAD, int32_t numSAD,
                                                     int32_t* pMinIndex);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD8x8xNI_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                   int32_t refStep, uint16_t* pSAD, int32_t numSAD, int32_t* pMinIndex);
ZYNEXPORT ZynStatus ZYNAPI zyniSAD4x4xNI_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                   int32_t refStep, uint16_t* pSAD, int32_t numSAD, int32_t* pMinIndex);

/* ---- Squared differences ---------------------------------------------------------------------------------
 * The sum of (source - prediction)^2, the prediction at a half-sample position with halves rounded up.
 * zyniSSD4x4_8u32s_C1R, zyniSSD8x8_8u32s_C1R: bits 2 and 3 of predictionType pick the position, other bits are
 * ignored. zyniSqrDiff16x16_8u32s (note: predictionType before the result): 0 full, 4 vertical, 8 horizontal, and
 * every other value both halves. zyniSqrDiff16x16B_8u32s: the prediction is (F + B + 1) >> 1, F and B at the
 * positions of bits 2 and 3 of predictionTypeF and predictionTypeB.
 * Null tests: pSrc, pRef (or pRefF, pRefB), the result pointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniSSD4x4_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, int32_t* pSSD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSSD8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                int32_t refStep, int32_t* pSSD, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniSqrDiff16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                  int32_t refStep, int32_t predictionType, int32_t* pSqrDiff);
ZYNEXPORT ZynStatus ZYNAPI zyniSqrDiff16x16B_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRefF,
                                                   int32_t refStepF, int32_t predictionTypeF, const uint8_t* pRefB,
                                                   int32_t refStepB, int32_t predictionTypeB, int32_t* pSqrDiff);

/* ---- Block differences -----------------------------------------------------------------------------------
 * Differences are the first block minus the second, stored as signed 16-bit values; with 16-bit samples the low
 * 16 bits of the true difference (65535 - 0 stores -1). Steps are used as given unless stated.
 * Sub: pDst = pSrc1 - pSrc2 (16x16, 8x8, 4x4). Null tests: pSrc1, pSrc2, pDst. */
ZYNEXPORT ZynStatus ZYNAPI zyniSub16x16_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                  int32_t src2Step, int16_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSub8x8_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                int32_t src2Step, int16_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSub4x4_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                int32_t src2Step, int16_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSub8x8_16u16s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2,
                                                 int32_t src2Step, int16_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSub4x4_16u16s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2,
                                                 int32_t src2Step, int16_t* pDst, int32_t dstStep);
/* The 8x8 differences and, at pSAD, the sum of their magnitudes (0 .. 16320). Null tests: pSrc1, pSrc2, pDst,
 * pSAD. */
ZYNEXPORT ZynStatus ZYNAPI zyniSubSAD8x8_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                   int32_t src2Step, int16_t* pDst, int32_t dstStep, int32_t* pSAD);

/* SumsDiff: pSums gets the sum of the differences (source - prediction) of each 4x4 sub-block, sub-blocks in
 * raster order (16 sums for 16x16, 4 for 8x8); pDiff, when not null, gets the differences sub-block after
 * sub-block without row gaps: sample (r, c) of an N x N block at 16 ((r / 4)(N / 4) + c / 4) + 4 (r % 4) + c % 4.
 * The 16u32s forms wrap each difference to 16 bits before summing, and step by whole samples (an odd byte step
 * loses its last byte). The C2P2 form takes an interleaved 8x8 source (U even, V odd bytes) against two planar
 * predictions, writes both sum arrays, and writes differences only when both pDiffU and pDiffV are given.
 * Null tests: pSrc, pPred, pSums (C2P2: pSrc, pPredU, pPredV, pSumsU, pSumsV); the difference arrays are
 * optional. */
ZYNEXPORT ZynStatus ZYNAPI zyniSumsDiff16x16Blocks4x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep,
                                                               const uint8_t* pPred, int32_t predStep, int16_t* pSums,
                                                               int16_t* pDiff);
ZYNEXPORT ZynStatus ZYNAPI zyniSumsDiff8x8Blocks4x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                                             int32_t predStep, int16_t* pSums, int16_t* pDiff);
ZYNEXPORT ZynStatus ZYNAPI zyniSumsDiff16x16Blocks4x4_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep,
                                                                 const uint16_t* pPred, int32_t predStep,
                                                                 int32_t* pSums, int16_t* pDiff);
ZYNEXPORT ZynStatus ZYNAPI zyniSumsDiff8x8Blocks4x4_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep,
                                                               const uint16_t* pPred, int32_t predStep, int32_t* pSums,
                                                               int16_t* pDiff);
ZYNEXPORT ZynStatus ZYNAPI zyniSumsDiff8x8Blocks4x4_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep,
                                                               const uint8_t* pPredU, int32_t predStepU,
                                                               const uint8_t* pPredV, int32_t predStepV,
                                                               int16_t* pSumsU, int16_t* pDiffU, int16_t* pSumsV,
                                                               int16_t* pDiffV);
/* The number of zero values among 64 contiguous coefficients. Null tests: pSrc, pCount. */
ZYNEXPORT ZynStatus ZYNAPI zyniCountZeros8x8_16s_C1(const int16_t* pSrc, int32_t* pCount);

/* ---- SATD and 8x8 Hadamard sums -----------------------------------------------------------------------------
 * The sum of the magnitudes of H D H', D the difference pSrc1 - pSrc2 and H the unnormalised (+1/-1) Hadamard
 * matrix: of every 4x4 sub-block for SATD (16x16 .. 4x4, width x height), of the one 8x8 block for SAT8x8D.
 * Nothing is scaled or halved: a constant difference k gives N * N * |k| per N x N transform. The 16-bit form
 * wraps each difference to 16 bits and is exact for any of them. Null tests: pSrc1, pSrc2, pSATD. */
ZYNEXPORT ZynStatus ZYNAPI zyniSATD16x16_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                   int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSATD16x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                  int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSATD8x16_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                  int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSATD8x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                 int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSATD8x4_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                 int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSATD4x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                 int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSATD4x4_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                 int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSAT8x8D_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2,
                                                 int32_t src2Step, int32_t* pSATD);
ZYNEXPORT ZynStatus ZYNAPI zyniSAT8x8D_16u32s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2,
                                                  int32_t src2Step, int32_t* pSATD);

/* ---- Block statistics ------------------------------------------------------------------------------------
 * S1 is the sum of a block's samples, S2 the sum of their squares.
 * VarMean, VarSum (8x8, one behaviour): pVar = floor((64 S2 - S1 S1) / 4096), pMean or pSum = S1 itself (not
 * divided). The 16s forms compute in 64 bits and store the low 32 bits. Null tests: pSrc, pVar, pMean/pSum. */
ZYNEXPORT ZynStatus ZYNAPI zyniVarMean8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar,
                                                    int32_t* pMean);
ZYNEXPORT ZynStatus ZYNAPI zyniVarMean8x8_16s32s_C1R(const int16_t* pSrc, int32_t srcStep, int32_t* pVar,
                                                     int32_t* pMean);
ZYNEXPORT ZynStatus ZYNAPI zyniVarSum8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum);
ZYNEXPORT ZynStatus ZYNAPI zyniVarSum8x8_16s32s_C1R(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum);
/* Per 8x8 quadrant k (raster order; 16x8 has 2) of the residual against the prediction of pRef at bits 2 and 3 of
 * predictionType (halves rounded up): with S the sum of squared residuals and P the sum of predictions,
 * pMean[k] = m = (pSrcSum[k] - P) / 8 truncated (8 times the residual mean when pSrcSum[k] is the quadrant's
 * source sum), pVar[k] = (S - m m) / 64 truncated when S > m m, else 0; m m in 64 bits, results their low 32
 * bits. Null tests: pSrc, pRef, pSrcSum, pVar, pMean. */
ZYNEXPORT ZynStatus ZYNAPI zyniVarMeanDiff16x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                          int32_t refStep, const int32_t* pSrcSum, int32_t* pVar,
                                                          int32_t* pMean, int32_t predictionType);
ZYNEXPORT ZynStatus ZYNAPI zyniVarMeanDiff16x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                         int32_t refStep, const int32_t* pSrcSum, int32_t* pVar,
                                                         int32_t* pMean, int32_t predictionType);
/* pVar = S2 - floor(S1 S1 / 256) over a 16x16 block: 256 times the variance. Null tests: pSrc, pVar. */
ZYNEXPORT ZynStatus ZYNAPI zyniVariance16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar);
/* The SUM of |x - m| over the block, m the mean rounded half up. Null tests: pSrc, pAbsDev. */
ZYNEXPORT ZynStatus ZYNAPI zyniMeanAbsDev16x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pAbsDev);
ZYNEXPORT ZynStatus ZYNAPI zyniMeanAbsDev8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pAbsDev);
/* 1 when more than countThreshold of the positions of rows and columns 0 .. 14 differ from their right or lower
 * neighbour by more than edgeThreshold, else 0. 8-bit form: only the low bytes of the thresholds count, compared
 * as unsigned; one byte is written. 16-bit form: signed 32-bit comparisons, a 32-bit flag, and the step loses its
 * lowest bit. Null tests: pSrc, pEdgeFlag. */
ZYNEXPORT ZynStatus ZYNAPI zyniEdgesDetect16x16_8u_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t edgeThreshold,
                                                       int32_t countThreshold, uint8_t* pEdgeFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniEdgesDetect16x16_16u_C1R(const uint16_t* pSrc, int32_t srcStep, int32_t edgeThreshold,
                                                        int32_t countThreshold, int32_t* pEdgeFlag);
/* Frame activity: the sum of |x(r, c) - x(r + 1, c)| for r = 0 .. 6 and 8 .. 14 (rows 7 and 8 are not paired);
 * field activity: the sum of |x(r, c) - x(r + 2, c)| for r = 0 .. 13; 224 terms each. Null tests: pSrc,
 * pFrameSAD, pFieldSAD. */
ZYNEXPORT ZynStatus ZYNAPI zyniFrameFieldSAD16x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, int32_t* pFrameSAD,
                                                            int32_t* pFieldSAD);
ZYNEXPORT ZynStatus ZYNAPI zyniFrameFieldSAD16x16_16s32s_C1R(const int16_t* pSrc, int32_t srcStep, int32_t* pFrameSAD,
                                                             int32_t* pFieldSAD);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MOTION_H */
