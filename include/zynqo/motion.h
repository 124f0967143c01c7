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

/*@MC@*/

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MOTION_H */
