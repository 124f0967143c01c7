/* zynqo: H.264 macroblock reconstruction.
 *
 * Dequantization and inverse transforms of H.264 residual blocks (4x4, 8x8, luma DC, chroma DC), intra prediction
 * in place, and the macroblock functions that predict, dequantize, transform and add the luma and chroma residual
 * of a macroblock, at 8 bits and at high bit depth, plus the SP/SI requantization.
 *
 * Common terms:
 * - Coefficient blocks are in raster order (4 x row + column, or 8 x row + column). Functions on 8-bit samples take
 *   signed 16-bit coefficients, functions on deeper samples signed 32-bit ones. "Taken as 16 bits" means reduced
 *   modulo 2^16 into -32768..32767; 32-bit arithmetic wraps modulo 2^32. Nothing traps on any value.
 * - The packed coefficient stream: *ppSrcDstCoeff points to consecutive coefficient blocks, one for each set
 *   coded-block bit, in bit order. A macroblock function takes the blocks it needs, advances the caller's pointer
 *   past them, and uses them as working storage: afterwards a block holds its residual (or its dequantized values,
 *   as each function states). Under transform bypass a block keeps its levels, except that an AC block whose DC is
 *   given apart (Intra 16x16, chroma) takes that DC at position 0. A failed argument check leaves pointer, stream
 *   and picture unchanged.
 * - Luma coded-block bits: whole-macroblock 4x4 forms use bit 1 + k for 4x4 block k in decoding order (bit 0 is the
 *   Intra 16x16 DC block); half-macroblock 4x4 forms and the 8x8 forms use bit k. Chroma layouts: see the chroma
 *   functions.
 * - Decoding order of the 4x4 luma blocks, by (x, y) of their upper-left sample: 0 (0,0) 1 (4,0) 2 (0,4) 3 (4,4)
 *   4 (8,0) 5 (12,0) 6 (8,4) 7 (12,4), and 8 to 15 the same eight 8 rows lower. 8x8 blocks: 0 upper left,
 *   1 upper right, 2 lower left, 3 lower right.
 * - Residual add: 8-bit samples take clip(pred + r, 0, 255); deeper samples limit r to 1 - 2^bitDepth ..
 *   2^bitDepth - 1 first and then clip the sum to 0 .. 2^bitDepth - 1.
 * - Transform bypass (the forms with bypassFlag): with bypassFlag non-zero and QP 0 a block's coefficients are its
 *   residual as they stand; the residual is not accumulated along the intra prediction direction.
 * - EdgeFlags (set = neighbour MISSING): EdgeLeftMissing 1, EdgeUpperMissing 4, EdgeUpperLeftMissing 16,
 *   EdgeUpperRightMissing 32. IntraAvailability (set = PRESENT): IntraUpperAvailable 1, IntraLeftAvailable 2,
 *   IntraUpperLeftAvailable 32, IntraUpperRightAvailable 64.
 * - QP arguments are compared as unsigned values unless a function says otherwise, so a negative QP fails too.
 * - Statuses: StatusNullPointer, then StatusBadStep / StatusOutOfRange in each function's order, all before
 *   anything is written. */
#ifndef ZYNQO_H264_RECON_H
#define ZYNQO_H264_RECON_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ReconParams_32s16u and ReconParams_16s8u are declared in base.h. */

/* ---- Single blocks ------------------------------------------------------------------------------------------ */

/* Dequantizes (built-in class scales of qp: c x v(qp % 6, class) << (qp / 6), taken as 16 bits) and
 * inverse-transforms one 4x4 block (16-bit intermediates) and adds it to the 4x4 prediction pPred into pDst.
 * acFlag non-zero and pSrcDst given: position 0 is *pDC (unscaled) when pDC is given, else the dequantized c0;
 * pSrcDst receives the 16 residual values. Otherwise DC only: t = *pDC, or the dequantized c0 of pSrcDst, and every
 * sample gains (t + 32) >> 6; pSrcDst is not written. Steps in bytes, not checked.
 * StatusNullPointer (pPred, pDst), StatusOutOfRange (qp above 51), StatusNullPointer (DC-only without pDC and
 * pSrcDst). */
ZYNEXPORT ZynStatus ZYNAPI zyniDequantTransformResidualAndAdd_H264_16s_C1I(const uint8_t* pPred, int16_t* pSrcDst,
                                                                           const int16_t* pDC, uint8_t* pDst,
                                                                           int32_t predStep, int32_t dstStep,
                                                                           int32_t qp, int32_t acFlag);

/* The same in place, without a prediction: rows of the block lie srcDstStep >> 1 values apart. Position 0 takes
 * *pDC or the dequantized c0; with acFlag the block ends holding its residual, without it all 16 positions receive
 * (t + 32) >> 6. StatusNullPointer, StatusOutOfRange (qp above 51), StatusBadStep (srcDstStep below 8). */
ZYNEXPORT ZynStatus ZYNAPI zyniDequantTransformResidual_H264_16s_C1I(int16_t* pSrcDst, int32_t srcDstStep,
                                                                     const int16_t* pDC, int32_t acFlag, int32_t qp);

/* Dequantizes 64 coefficients in place with 64 level scales: qpPer below 6 (c x s + 2^(5 - qpPer)) >> (6 - qpPer),
 * else (c x s) << (qpPer - 6). The 32s form works at 32 bits and accepts qpPer 0..14, the 16s form takes each
 * result as 16 bits and accepts 0..8. StatusNullPointer (pSrcDst, pLevelScale), StatusBadQuantizer. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvLuma8x8_H264_32s_C1I(int32_t* pSrcDst, int32_t qpPer,
                                                            const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantLuma8x8Inv_H264_16s_C1I(int16_t* pSrcDst, int32_t qpPer,
                                                            const int16_t* pLevelScale);

/* Inverse 4x4 transform of 16 dequantized coefficients into 16 residuals; pSrc may be pDst. The 16s form keeps the
 * row results as 16-bit values and the column pass at 32 bits; the 32s form works at 32 bits.
 * StatusNullPointer (pSrc, pDst). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformResidual4x4Inv_H264_16s_C1(const int16_t* pSrc, int16_t* pDst);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformResidual4x4Inv_H264_32s_C1(const int32_t* pSrc, int32_t* pDst);

/* Dequantizes a 4x4 block with the level-scale rule (s = pLevelScale, or the flat default when null; e = qp / 6:
 * qp below 24 (c x s + 2^(3 - e)) >> (4 - e), else (c x s) << (e - 4)), position 0 replaced by *pDC when given,
 * inverse-transforms it in place (pSrcDst ends holding the residual) and stores clip(pPred + r) into pDst. With
 * hasAC 0 only the DC counts and pSrcDst is not written. pPred may be pDst; steps in bytes (also for 16-bit
 * samples). 16s: StatusNullPointer (pPred, pDst, pSrcDst), StatusOutOfRange (qp above 51). 32s: StatusNullPointer
 * (pPred, pSrcDst, pDst), StatusOutOfRange (qp above 87, then bitDepth outside 9..14). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(const uint8_t* pPred, int32_t predStep,
                                                                         int16_t* pSrcDst, const int16_t* pDC,
                                                                         uint8_t* pDst, int32_t dstStep, int32_t qp,
                                                                         int32_t hasAC, const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(const uint16_t* pPred, int32_t predStep,
                                                                         int32_t* pSrcDst, const int32_t* pDC,
                                                                         uint16_t* pDst, int32_t dstStep, int32_t qp,
                                                                         int32_t hasAC, int32_t bitDepth,
                                                                         const int16_t* pLevelScale);

/* Inverse 8x8 transform of 64 dequantized coefficients at 32 bits, added to the prediction:
 * dst = clip((h + 64 x pred + 32) >> 6). pSrcDst receives h (before the final shift): its low 16 bits in the 8-bit
 * form, which adds h as that 16-bit value. pPred may be pDst; steps in bytes; bitDepth is not checked.
 * StatusNullPointer (pPred, pSrcDst, pDst). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(const uint8_t* pPred, int32_t predStep,
                                                                         int16_t* pSrcDst, uint8_t* pDst,
                                                                         int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(const uint16_t* pPred, int32_t predStep,
                                                                          int32_t* pSrcDst, uint16_t* pDst,
                                                                          int32_t dstStep, int32_t bitDepth);

/* ---- DC blocks ---------------------------------------------------------------------------------------------- */

/* Hadamard transform and dequantization of a DC block in place (2x2: 4 values; 2x4: 8 values, two to a row; 4x4:
 * 16 values). Flat forms: chroma (f taken as 16 bits) x v(qp % 6, 0) << (qp / 6), >> 1; luma
 * (f x (v(qp % 6, 0) << max(0, qp / 6 - 2)) + r) >> n, n = r = 2, 1, 0 for qp 0-5, 6-11, 12 up. Scaled forms take
 * s = pLevelScale[0] (or the flat default 16 x v(m, 0) when null): chroma 2x2 (f x s) >> (5 - e) for e below 5,
 * else << (e - 5) (the 16s form clamps this branch to 16 bits); chroma 2x4 at QP + 3 and luma 4x4 with base shift 6:
 * (f x s + 2^(5 - e)) >> (6 - e), or << (e - 6). For 4:2:2 pass the scale of (qp + 3) % 6.
 * StatusNullPointer, StatusOutOfRange (qp above 51, 51, 39, 75, 39, 75, 51, 87, in the order listed). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformDequantChromaDC_H264_16s_C1I(int16_t* pSrcDst, int32_t qp);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformDequantLumaDC_H264_16s_C1I(int16_t* pSrcDst, int32_t qp);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(int16_t* pSrcDst, int32_t qp,
                                                                         const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x2_H264_32s_C1I(int32_t* pSrcDst, int32_t qp,
                                                                         const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(int16_t* pSrcDst, int32_t qp,
                                                                         const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x4_H264_32s_C1I(int32_t* pSrcDst, int32_t qp,
                                                                         const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvLumaDC4x4_H264_16s_C1I(int16_t* pSrcDst, int32_t qp,
                                                                       const int16_t* pLevelScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantInvLumaDC4x4_H264_32s_C1I(int32_t* pSrcDst, int32_t qp,
                                                                       const int16_t* pLevelScale);

/* ---- SP/SI slices ------------------------------------------------------------------------------------------- */

/* One luma 4x4 block of an SP/SI slice: each level (scaled at qs when switchFlag is set, else at qp) is carried to
 * the transform scale and added to the prediction coefficient pPredCoeff, the sum is requantized and dequantized at
 * qs and inverse-transformed; pSrcDst receives the 16 samples clipped to 0..255. Position 0 takes *pDC when given.
 * With acFlag 0 positions 1 to 15 carry no level. StatusNullPointer (pSrcDst, pPredCoeff), StatusOutOfRange (qp or
 * qs outside 0..51). */
ZYNEXPORT ZynStatus ZYNAPI zyniDequantTransformResidual_SISP_H264_16s_C1I(int16_t* pSrcDst, const int16_t* pPredCoeff,
                                                                          const int16_t* pDC, int32_t acFlag,
                                                                          int32_t qp, int32_t qs, int32_t switchFlag);

/* Forward 4x4 core transform of an 8-bit block (step in bytes) into 16 coefficients. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformPrediction_H264_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst);

/* The chroma DC of one SP/SI plane: the four received levels pSrcDst and the prediction DCs pPredDC are combined,
 * requantized at qs, dequantized and inverse Hadamard-transformed (halved) into pSrcDst. StatusNullPointer
 * (pSrcDst, pPredDC), StatusOutOfRange (qp or qs outside 0..51). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformDequantChromaDC_SISP_H264_16s_C1I(int16_t* pSrcDst, const int16_t* pPredDC,
                                                                          int32_t qp, int32_t qs, int32_t switchFlag);

/* ---- Intra prediction in place ------------------------------------------------------------------------------ */

/* Predicts a block of an 8-bit plane from its neighbours (row above at -srcDstStep, column at -1) and writes the
 * prediction into it. availability: IntraAvailability bits. Modes: 4x4 0 vertical, 1 horizontal, 2 DC, 3 diagonal
 * down left, 4 diagonal down right, 5 vertical right, 6 horizontal down, 7 vertical left, 8 horizontal up; 16x16
 * 0 vertical, 1 horizontal, 2 DC, 3 plane; chroma 8x8 0 DC, 1 horizontal, 2 vertical, 3 plane.
 * The 4x4 form substitutes 128 for a missing neighbour and returns StatusSamplesSubstituted (never for DC, never for
 * the upper right, whose samples are read when flagged present even without the upper row); the others refuse with
 * StatusPredictionUnavailable. StatusNullPointer, StatusBadStep (step below the block width), StatusOutOfRange
 * (4x4: mode above 8; 16x16 and chroma: a mode other than 0 to 3, tested after the vertical and horizontal checks). */
ZYNEXPORT ZynStatus ZYNAPI zyniPredictIntra_4x4_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                             int32_t intraPredMode, int32_t availability);
ZYNEXPORT ZynStatus ZYNAPI zyniPredictIntra_16x16_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                               int32_t intraPredMode, int32_t availability);
ZYNEXPORT ZynStatus ZYNAPI zyniPredictIntraChroma8x8_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                  int32_t intraPredMode, int32_t availability);

/* ---- Luma inter macroblocks --------------------------------------------------------------------------------- */

/* Adds the coded luma blocks of an inter macroblock to the prediction in the 16x16 block at pSrcDstYPlane. 4x4
 * forms read cbp bits 1 to 16, 8x8 forms bits 0 to 3; each set bit takes the next block of the stream (16 or 64
 * values), which afterwards holds the residual (a bypassed block stays unchanged). MB: built-in flat scales of qp,
 * position 0 scaled by the class-0 scale. 4x4MB: 16 caller scales, rule (c x s + 2^(3 - e)) >> (4 - e) below
 * qp 24, else (c x s) << (e - 4). 8x8MB: 64 caller scales, base shift 6. The 8-bit forms keep 16-bit
 * intermediates (the 8x8 row results wrap), step in bytes, not checked. The High forms take a record (step in
 * samples) and work at 32 bits.
 * Statuses: StatusNullPointer (ppSrcDstCoeff, plane, *ppSrcDstCoeff, pLevelScale; High: pParams first),
 * High: StatusBadStep (step below 1), StatusOutOfRange (qp above 51, High: outside 0 .. 6 x bitDepth + 3). */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaInterMB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstYPlane,
                                                                     int32_t srcDstStep, uint32_t cbp, int32_t qp);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstYPlane,
                                                                        int32_t srcDstStep, uint32_t cbp, int32_t qp,
                                                                        const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstYPlane,
                                                                        int32_t srcDstStep, uint32_t cbp, int32_t qp,
                                                                        const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaInter8x8_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams);

/* ---- Luma intra macroblocks --------------------------------------------------------------------------------- */

/* Intra 16x16: predicts the macroblock (intraMode 0 vertical, 1 horizontal, 2 DC, 3 plane; a mode whose neighbours
 * edgeFlags marks missing is refused), then with cbp bit 0 takes the DC block (Hadamard and DC dequantization; the
 * stream keeps the dequantized DCs) and with bit 1 + k the AC block of 4x4 block k, whose position 0 is replaced by
 * its DC. A block whose AC levels are all zero keeps its dequantized values; the others hold their residual.
 * Statuses: StatusNullPointer (ppSrcDstCoeff, plane, *ppSrcDstCoeff, pLevelScale; High: pParams first),
 * StatusBadStep (High only: step below 1), StatusOutOfRange (qp), then StatusPredictionUnavailable or
 * StatusOutOfRange (mode above 3). Nothing is written before all have passed. */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff,
                                                                          uint8_t* pSrcDstPlane, int32_t srcDstStep,
                                                                          int32_t intraMode, uint32_t cbp, int32_t qp,
                                                                          uint8_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra_16x16MB_H264_16s8u_C1R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, int32_t intraMode, uint32_t cbp, int32_t qp,
    uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra16x16_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                              int32_t intraMode, int32_t edgeFlags);

/* Intra 4x4: for each 4x4 block in decoding order, predicts it by pIntraModes[k] (the nine 4x4 modes), substituting
 * the mid value for neighbours that edgeFlags marks missing (then StatusSamplesSubstituted; never for DC or the
 * upper right), and adds its residual when its cbp bit is set (whole forms bit 1 + k, half forms bit k). Half forms
 * do the eight blocks of a 16x8 half laid out as the upper half. A coded block whose AC levels are all zero keeps
 * its dequantized values and the others hold their residual, except in the caller-scaled half forms (8-bit and
 * High), where every coded block holds its residual; the stream pointer advances with the warning too. A mode
 * above 8 ends the call with StatusOutOfRange when its block is reached: earlier blocks stay written, the stream
 * pointer is not advanced.
 * Statuses before any write: StatusNullPointer (ppSrcDstCoeff, plane, pIntraModes, *ppSrcDstCoeff, pLevelScale;
 * High: pParams first), StatusBadStep (HalfMB and High: step below 1), StatusOutOfRange (qp). */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntraMB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                     int32_t srcDstStep, const int32_t* pIntraModes,
                                                                     uint32_t cbp, int32_t qp, uint8_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntraHalfMB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                         int32_t srcDstStep, const int32_t* pIntraModes,
                                                                         uint32_t cbp, int32_t qp, uint8_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra4x4MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                        int32_t srcDstStep, const int32_t* pIntraModes,
                                                                        uint32_t cbp, int32_t qp, uint8_t edgeFlags,
                                                                        const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, const int32_t* pIntraModes, uint32_t cbp,
    int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra4x4_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                            const int32_t* pIntraModes,
                                                                            int32_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                                const int32_t* pIntraModes,
                                                                                int32_t edgeFlags);

/* Intra 8x8: for each 8x8 block (half forms: the two of a 16x8 half), gathers its 25 reference samples
 * (substituting silently for missing ones), smooths them, predicts by pIntraModes[k] (the nine 8x8 modes) and adds
 * the residual of cbp bit k with the 64 caller scales (base shift 6). A block whose AC levels are all zero keeps its
 * dequantized values, the others hold their residual. A mode above 8 fails when its block is reached, as in the
 * 4x4 forms. Statuses: StatusNullPointer (ppSrcDstCoeff, plane, pIntraModes, *ppSrcDstCoeff, pLevelScale; High:
 * pParams first), StatusBadStep (High: step below 1), StatusOutOfRange (qp). */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                        int32_t srcDstStep, const int32_t* pIntraModes,
                                                                        uint32_t cbp, int32_t qp, uint8_t edgeFlags,
                                                                        const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, const int32_t* pIntraModes, uint32_t cbp,
    int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                            const int32_t* pIntraModes,
                                                                            int32_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                                const int32_t* pIntraModes,
                                                                                int32_t edgeFlags);

/* ---- 4:2:0 chroma at 8 bits --------------------------------------------------------------------------------- */

/* Adds the chroma residual of a 4:2:0 macroblock: cbp bit 17 U DC, 18 V DC, 19-22 U AC blocks 0-3, 23-26 V AC
 * blocks; the stream holds them in that order (DC blocks 4 values, AC blocks 16, position 0 unused). C2R: one
 * interleaved plane (U even bytes, V odd; 16 bytes in each of 8 rows), which never writes the stream; P2R: two
 * planes of one step, the stream keeping the dequantized DCs and each AC block's residual (under bypass the
 * values with position 0 set to the DC). MB: flat scales of qp; 4x4MB: caller scales per plane (entry 0 also
 * scales the DC), transform bypass per plane when bypassFlag is set and that plane's QP is 0. QPs 0..39.
 * Statuses: StatusNullPointer (ppSrcDstCoeff, planes, *ppSrcDstCoeff, scales), StatusOutOfRange (qp or qpU then
 * qpV), StatusBadStep (MB C2R only: step below 1). */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaInterMB_H264_16s8u_C2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane,
                                                                       int32_t srcDstStep, uint32_t cbp, uint32_t qp);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaInterMB_H264_16s8u_P2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane,
                                                                       uint8_t* pSrcDstVPlane, int32_t srcDstStep,
                                                                       uint32_t cbp, uint32_t qp);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t cbp, uint32_t qpU, uint32_t qpV,
    const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint32_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep, uint32_t cbp,
    uint32_t qpU, uint32_t qpV, const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint8_t bypassFlag);

/* The intra forms predict both planes first (intraChromaMode 0 DC, 1 horizontal, 2 vertical, 3 plane; edgeFlags
 * marks missing neighbours) and then add the residual by their inter form above. Full forms: a mode needing a
 * missing neighbour gives StatusPredictionUnavailable, a mode above 3 StatusOutOfRange. Half forms offer DC and
 * vertical only (anything else StatusPredictionUnavailable): edgeFlagsUpper bit 4 the row above, bit 1 the left
 * column of rows 0-3; edgeFlagsLower bit 1 the left column of rows 4-7. The checks of the inter form come first,
 * then the mode; nothing is written before they pass. The Halves names are the Halfs functions. */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraMB_H264_16s8u_C2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane,
                                                                       int32_t srcDstStep, uint32_t intraChromaMode,
                                                                       uint32_t cbp, uint32_t qp, uint32_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraMB_H264_16s8u_P2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane,
                                                                       uint8_t* pSrcDstVPlane, int32_t srcDstStep,
                                                                       uint32_t intraChromaMode, uint32_t cbp,
                                                                       uint32_t qp, uint8_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntra4x4MB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t intraChromaMode, uint32_t cbp,
    uint32_t qpU, uint32_t qpV, uint32_t edgeFlags, const int16_t* pLevelScaleU, const int16_t* pLevelScaleV,
    uint32_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntra4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qpU, uint32_t qpV, uint8_t edgeFlags, const int16_t* pLevelScaleU,
    const int16_t* pLevelScaleV, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraHalfsMB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qp, uint8_t edgeFlagsUpper, uint8_t edgeFlagsLower);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraHalvesMB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qp, uint8_t edgeFlagsUpper, uint8_t edgeFlagsLower);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qpU, uint32_t qpV, uint8_t edgeFlagsUpper, uint8_t edgeFlagsLower,
    const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qpU, uint32_t qpV, uint8_t edgeFlagsUpper, uint8_t edgeFlagsLower,
    const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint8_t bypassFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraHalvesMB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t intraChromaMode, uint32_t cbp,
    uint32_t qp, uint32_t edgeFlagsUpper, uint32_t edgeFlagsLower);

/* ---- High-profile chroma: 4:2:0 and 4:2:2 through per-plane records ----------------------------------------- */

/* ppParams points to two records, U then V; each record's cbp: bit 0 the DC block, bit 1 + k AC block k (four
 * blocks for 4:2:0, eight for 4:2:2: an 8-wide, 16-row plane). The stream holds U DC, V DC, U AC, V AC when the
 * records share one pointer. DC: 2x2 ((f x pLevelScale[0]) << (qp / 6)) >> 5; 2x4 at qp + 3 with levelScaleDCU/V
 * (the scale of (qp + 3) % 6), base shift 6. AC: caller scales, base shift 4. The stream keeps the dequantized DCs
 * and each AC block's residual (under bypass: unchanged DC blocks, AC blocks with position 0 set to the DC).
 * U's bitDepth sets the qp bound and the sample range of both planes. Statuses: StatusNullPointer (ppParams, the
 * records, then per record ppSrcDstCoeff, plane, *ppSrcDstCoeff, pLevelScale), StatusBadStep (step below 1; not
 * checked by the 16-bit 4:2:2 form), StatusOutOfRange (qp outside 0 .. 6 x bitDepth - 9, or 0..39 at 8 bits). */
ZYNEXPORT ZynStatus ZYNAPI
zyniReconstructChromaInter4x4_H264High_32s16u_IP2R(const ReconParams_32s16u* const* ppParams);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, int32_t levelScaleDCU, int32_t levelScaleDCV);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChroma422Inter4x4_H264High_16s8u_IP2R(
    const ReconParams_16s8u* const* ppParams, int32_t levelScaleDCU, int32_t levelScaleDCV);

/* The intra forms: the checks of the inter form (without its early end for an empty cbp), then the mode (full
 * forms: 0 DC, 1 horizontal, 2 vertical, 3 plane as in the 8-bit chroma forms; the 4:2:0 Half form DC and vertical;
 * the 4:2:2 Half forms DC only; otherwise StatusPredictionUnavailable), then prediction of both planes from their
 * own neighbours (mid value 2^(bitDepth - 1) of U's depth, or 128) and the residual by the inter form. */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntra4x4_H264High_32s16u_IP2R(const ReconParams_32s16u* const* ppParams,
                                                                              uint32_t intraChromaMode,
                                                                              uint32_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChroma422Intra4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlags, int32_t levelScaleDCU,
    int32_t levelScaleDCV);
ZYNEXPORT ZynStatus ZYNAPI
zyniReconstructChroma422Intra4x4_H264High_16s8u_IP2R(const ReconParams_16s8u* const* ppParams, uint32_t intraChromaMode,
                                                     uint32_t edgeFlags, int32_t levelScaleDCU, int32_t levelScaleDCV);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlagsUpper,
    uint32_t edgeFlagsLower);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlagsUpper,
    uint32_t edgeFlagsLower, int32_t levelScaleDCU, int32_t levelScaleDCV);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(
    const ReconParams_16s8u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlagsUpper,
    uint32_t edgeFlagsLower, int32_t levelScaleDCU, int32_t levelScaleDCV);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_H264_RECON_H */
