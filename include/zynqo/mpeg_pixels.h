/* zynqo: MPEG-4 and H.263 pixel tools: block-edge filters and deringing, PB, quarter-sample and overlapped
 * block prediction, sprite and global-motion warping, H.263 scaling and resampling, and two 8x8 DCT families.
 *
 * Samples are 8-bit unless a name says 16s; steps are signed byte counts. Every function checks its arguments in
 * the order its comment gives and writes nothing when a check fails. */
#ifndef ZYNQO_MPEG_PIXELS_H
#define ZYNQO_MPEG_PIXELS_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Block-edge filters ---------------------------------------------------------------------------------------
 * In place. HorEdge: pSrcDst addresses the first sample of the row just below a horizontal edge and the filter
 * runs along consecutive columns; VerEdge: the first sample of the column just right of a vertical edge, and the
 * filter runs down consecutive rows. Across the edge the H.263 filters name the samples A, B (before the edge,
 * B adjacent) and C, D (after it); "before" is above or to the left. Statuses: StatusNullPointer for a null
 * pSrcDst, then StatusBadQuantizer for a QP outside 1 .. 31 (where a QP is taken); otherwise StatusOk. */

/* H.263 Annex Q block boundary filter over 16 lines: A' = (3A + B + 2) >> 2, B' = (A + 3B + 2) >> 2 of the one
 * sample on each side. Reads and writes one sample on each side. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterBlockBoundaryHorEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterBlockBoundaryVerEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep);

/* H.263 Annex J deblocking filter on A, B, C, D (two samples on each side, read and written):
 * d = (A - 4B + 4C - D) / 8 (truncating); d1 = UpDownRamp(d, STRENGTH(QP)) for the 8-line forms, d1 = d for
 * the 16-line forms; B' = clip(B + d1), C' = clip(C - d1); d2 = (A - D) / 4 limited to +-|d1 / 2|,
 * A' = A - d2, D' = D + d2. STRENGTH is Table J.2 of H.263. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblocking16x16HorEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblocking16x16VerEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblocking8x8HorEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                       int32_t QP);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblocking8x8VerEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                       int32_t QP);

/* The deblocking filter of the MPEG-4 post-processing (ISO/IEC 14496-2 Annex F) over 8 lines of the ten
 * samples s0 .. s9 across the edge (s4, s5 adjacent to it): it reads five samples on each side and writes at most
 * s1 .. s8. eq_cnt counts the nine neighbouring pairs whose absolute difference is at most thr1; eq_cnt >= thr2
 * selects the DC offset mode (filters s1 .. s8 when max - min of s1 .. s8 is below 2 QP), otherwise the default
 * mode (changes s4 and s5 only). The standard's values are thr1 = 2 and thr2 = 6; neither is checked. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                        int32_t QP, int32_t thr1, int32_t thr2);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblocking8x8VerEdge_MPEG4_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                        int32_t QP, int32_t thr1, int32_t thr2);

/* MPEG-4 deringing thresholds of one macroblock: the 16x16 luminance at pSrcY and the 8x8 Cb and Cr blocks.
 * pBlockThresholds receives six values: the four luminance blocks (top-left, top-right, bottom-left,
 * bottom-right), then Cb, then Cr; each is (max + min + 1) >> 1 of its 64 samples, except that the luminance ones
 * are 0 when no luminance block has a range (max - min) of 16 or more, and that when one has 64 or more, blocks of
 * a range below 32 take the threshold of the first block of the largest range. Reads only.
 * StatusNullPointer when any pointer is null. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeringingThreshold_MPEG4_8u_P3R(const uint8_t* pSrcY, int32_t srcYStep,
                                                                     const uint8_t* pSrcCb, int32_t srcCbStep,
                                                                     const uint8_t* pSrcCr, int32_t srcCrStep,
                                                                     int32_t* pBlockThresholds);

/* MPEG-4 deringing of one 8x8 block into pDst (which must not overlap the source). A sample whose 3x3
 * neighbourhood lies wholly at or above the threshold, or wholly below it, becomes
 * (4x + 2 (up + left + right + down) + the four diagonals + 8) >> 4 limited to x +- (QP >> 1); others are copied.
 * Reads the 10x10 area from (-1, -1) to (8, 8); QP 1 copies the block. StatusNullPointer for a null pSrc or pDst,
 * StatusBadQuantizer for a QP outside 1 .. 31. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep,
                                                                     uint8_t* pDst, int32_t dstStep, int32_t QP,
                                                                     int32_t threshold);

/* ---- Block prediction -------------------------------------------------------------------------------------- */

/* H.263 PB-frame back-prediction: each sample of the width x height block in pSrcDst (the forward prediction)
 * becomes (pSrcDst + b) >> 1, truncating, where b is the backward prediction from pSrc at the half-sample
 * position halfPelFlags & 3 (bit 0 horizontal, bit 1 vertical, means rounded up). Reads one column right of and
 * one row below the block where the position needs them. StatusNullPointer, then StatusBadSize for a width or
 * height below 1. */
ZYNEXPORT ZynStatus ZYNAPI zyniAddBackPredPB_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                         uint8_t* pSrcDst, int32_t srcDstStep, int32_t halfPelFlags);

/* MPEG-4 quarter-sample copies (ISO/IEC 14496-2 quarter-sample motion compensation). pSrc addresses the
 * reference at the block's integer position; quarterPelPosition bits 0-1 are the horizontal quarter fraction,
 * bits 2-3 the vertical one (higher bits ignored); roundingControl & 1 is subtracted from every rounding term.
 * Half-sample values come from the eight-tap filter (-1, 3, -6, 20, 20, -6, 3, -1) / 32, clamped to 0 .. 255,
 * whose taps beyond the block mirror back into it; quarter positions are rounded means with the neighbouring
 * integer or half-sample value, and with both fractions the horizontal stage runs first. Reads only the block and,
 * for a non-zero fraction, one more column (horizontal) or row (vertical). StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniCopy16x16QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                        int32_t dstStep, int32_t quarterPelPosition,
                                                        int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniCopy16x8QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                       int32_t dstStep, int32_t quarterPelPosition,
                                                       int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniCopy8x8QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                      int32_t dstStep, int32_t quarterPelPosition,
                                                      int32_t roundingControl);

/* Overlapped block motion compensation with the H.263 Annex F weights: each output sample is
 * (Pc Wc + Plr Wlr + Pab Wab + 4) >> 3 of the prediction with pMVCur, the prediction whose left half uses pMVLeft
 * and right half pMVRight, and the one whose upper half uses pMVAbove and lower half pMVBelow. pSrc addresses the
 * reference at the block's integer position. HP: vectors in half samples, each neighbour's half block predicted
 * alone with the half-sample rule and roundingControl & 1; QP: vectors in quarter samples, each half taken from
 * the whole 8x8 quarter-sample copy with that vector. Reads the displaced blocks and one column right of and one
 * row below each where the fraction needs them. StatusNullPointer when any pointer is null. */
ZYNEXPORT ZynStatus ZYNAPI zyniOBMC16x16HP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                        int32_t dstStep, const MotionVector* pMVCur,
                                                        const MotionVector* pMVLeft, const MotionVector* pMVRight,
                                                        const MotionVector* pMVAbove, const MotionVector* pMVBelow,
                                                        int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniOBMC8x8HP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                      int32_t dstStep, const MotionVector* pMVCur,
                                                      const MotionVector* pMVLeft, const MotionVector* pMVRight,
                                                      const MotionVector* pMVAbove, const MotionVector* pMVBelow,
                                                      int32_t roundingControl);
ZYNEXPORT ZynStatus ZYNAPI zyniOBMC8x8QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                      int32_t dstStep, const MotionVector* pMVCur,
                                                      const MotionVector* pMVLeft, const MotionVector* pMVRight,
                                                      const MotionVector* pMVAbove, const MotionVector* pMVBelow,
                                                      int32_t roundingControl);

/* ---- Sprite and global-motion warping (ISO/IEC 14496-2 sprite coding and GMC) ----------------------------------
 * A warp specification lives in caller memory of the size zyniWarpGetSize_MPEG4 reports (280 bytes, any
 * alignment: the record starts at the first 16-byte boundary within it). zyniWarpInit_MPEG4 lays it out once per
 * VOP; the global-vector and block-warp functions only read it. */

enum { WarpSpriteStatic = 1 }; /* spriteType of a static sprite; any other value is GMC */

/* Writes 280. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniWarpGetSize_MPEG4(int32_t* pSize);

/* Prepares the warp of a VOP from numWarpingPoints (0 to 4; 4 only for a static sprite) warping-point differences
 * pDu[n], pDv[n] in half samples, the sprite (reference) rectangle and the VOP rectangle, warpingAccuracy 0 .. 3
 * (half to sixteenth sample), roundingControl (ignored for a static sprite), quarterSample and fcode 1 .. 7 (the
 * global vectors are clamped to -(16 << fcode) .. (16 << fcode) - 1).
 * Checks: pSpec, pSpriteRect or pVopRect null StatusNullPointer; numWarpingPoints above 4 (as unsigned), or 4
 * with a GMC spriteType, StatusOutOfRange; warpingAccuracy above 3 (unsigned) StatusOutOfRange; fcode outside
 * 1 .. 7 StatusOutOfRange; a width or height below 1 of the sprite, then of the VOP rectangle, StatusBadSize; then,
 * with at least one point, pDu null, then pDv null, StatusNullPointer (after the record's common fields have been
 * written). With zero points the arrays are not read. The affine terms of a one-sample-wide VOP at sixteenth-sample
 * accuracy take no rounding term, and the perspective terms are formed in 64 bits before they become doubles. */
ZYNEXPORT ZynStatus ZYNAPI zyniWarpInit_MPEG4(void* pSpec, const int32_t* pDu, const int32_t* pDv,
                                              int32_t numWarpingPoints, int32_t spriteType, int32_t warpingAccuracy,
                                              int32_t roundingControl, int32_t quarterSample, int32_t fcode,
                                              const Rect* pSpriteRect, const Rect* pVopRect);

/* The global motion vector of the macroblock whose top-left luminance sample is (mbX, mbY) relative to the VOP
 * origin: the mean displacement of its 256 samples under the warp, in half samples (quarter samples when Init had
 * quarterSample), rounded to nearest with halves away from zero and clamped to the fcode range. Zero points give
 * (0, 0), one point the translation of warping point 0. The vector includes the VOP origin's part of warping
 * point 0. Checks: pSpec null, then pGlobalMV null, StatusNullPointer; memory that Init did not lay out
 * StatusContextMismatch; a four-point (perspective) specification StatusOutOfRange. */
ZYNEXPORT ZynStatus ZYNAPI zyniCalcGlobalMV_MPEG4(int32_t mbX, int32_t mbY, MotionVector* pGlobalMV, const void* pSpec);

/* Brightness change of a static sprite, in place, by brightnessChange percent: factor = 1024 + change x 1024 / 100
 * rounded to nearest (halves away from zero), each sample p becoming (p x factor + 520) >> 10 clamped to 0 .. 255.
 * A change of 0, or a width or height below 1, writes nothing. StatusNullPointer; a change below -112 or above
 * 1648 StatusOutOfRange. */
ZYNEXPORT ZynStatus ZYNAPI zyniChangeSpriteBrightness_MPEG4_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, Size roiSize,
                                                                    int32_t brightnessChange);

/* Warps one luminance block (any size) of the rectangle pDstRect, in the coordinates of the sprite and VOP
 * rectangles, from the reference plane pSrc, which addresses the top-left sample of the sprite rectangle. Each
 * output is the reference sampled by sixteenth-sample bilinear interpolation at the position the warp gives it;
 * every coordinate is clamped to the sprite rectangle, so nothing outside it is read. A block of width or height
 * below 1 writes nothing. StatusNullPointer for a null pSpec, pSrc, pDst or pDstRect. The warp record's tag is
 * not checked. */
ZYNEXPORT ZynStatus ZYNAPI zyniWarpLuma_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                     int32_t dstStep, const Rect* pDstRect, const void* pSpec);

/* As zyniWarpLuma_MPEG4_8u_C1R for the Cb and Cr blocks of pDstRect in chrominance samples, from planes that
 * address the top-left sample of the chrominance sprite rectangle; both planes take the same positions.
 * StatusNullPointer for any null pointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniWarpChroma_MPEG4_8u_P2R(const uint8_t* pSrcCb, int32_t srcCbStep, const uint8_t* pSrcCr,
                                                       int32_t srcCrStep, uint8_t* pDstCb, int32_t dstCbStep,
                                                       uint8_t* pDstCr, int32_t dstCrStep, const Rect* pDstRect,
                                                       const void* pSpec);

/* ---- H.263 scaling ------------------------------------------------------------------------------------------ */

/* 16x16 signed 16-bit block to 8x8: (a + b + c + d + 2) >> 2 of each 2x2 group (floor). StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniDownsampleFour16x16_H263_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                int32_t dstStep);

/* Plane to (width >> 1) x (height >> 1): (a + b + c + d + 1 + rounding) >> 2, its low 8 bits; an odd last column
 * or row is not read. StatusNullPointer; StatusBadSize for a width or height below 1. */
ZYNEXPORT ZynStatus ZYNAPI zyniDownsampleFour_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                          uint8_t* pDst, int32_t dstStep, int32_t rounding);

/* 8x8 signed 16-bit block to 16x16 with the 3/4-1/4 weights: corners copy, the outer ring takes
 * (3a + b + 2) / 4, the inside (9a + 3b + 3c + d + 8) / 16, divisions truncating toward zero. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniUpsampleFour8x8_H263_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep);

/* Plane to (2 width) x (2 height) with the 9/3/3/1 weights: (sum + 7 + rounding) >> 4. fillValue 0 or more: samples
 * outside the picture count as fillValue; below 0: edge replication, where the corner outputs copy the corner
 * samples and the outer rows and columns are (3a + b + 1 + rounding) >> 2. Results keep their low 8 bits.
 * StatusNullPointer; StatusBadSize for a width or height below 4 or odd. */
ZYNEXPORT ZynStatus ZYNAPI zyniUpsampleFour_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                        uint8_t* pDst, int32_t dstStep, int32_t rounding,
                                                        int32_t fillValue);

/* Spatial interpolation by two: interpolationType 3 both directions (the up-sampling above with edge replication
 * and rounding 1), 2 vertically only (width x 2 height), any other value horizontally only (2 width x height),
 * the one-direction forms copying the end samples and taking (3a + b + 2) >> 2 between them. StatusNullPointer;
 * StatusBadSize for a width or height below 4 or odd. */
ZYNEXPORT ZynStatus ZYNAPI zyniSpatialInterpolation_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                                uint8_t* pDst, int32_t dstStep,
                                                                int32_t interpolationType);

/* H.263 Annex P reference picture resampling of a 4:2:0 picture from srcSize to dstSize. pWarpParams: eight corner
 * displacement codes in half samples (dx00, dy00, dx10, dy10, dx01, dy01, dx11, dy11). sixteenthAccuracy non-zero
 * resamples at sixteenth-sample positions, zero at half-sample ones; resampleRounding is the rounding control of
 * the bilinear interpolation. fillMode: 0 the colour pFillColor (Y, Cb, Cr; a negative Y selects edge replication),
 * 1 black (16, 128, 128), 2 grey (128, 128, 128), any other value edge replication; samples outside the reference
 * take the fill value, or the nearest border sample. The whole destination picture is written; nothing outside the
 * reference is read. Checks: any plane pointer or pWarpParams null, or pFillColor null with fillMode 0,
 * StatusNullPointer; a source, then destination, width or height below 4 or odd StatusBadSize. */
ZYNEXPORT ZynStatus ZYNAPI zyniResample_H263_8u_P3R(const uint8_t* pSrcY, int32_t srcYStep, Size srcSize,
                                                    const uint8_t* pSrcCb, int32_t srcCbStep, const uint8_t* pSrcCr,
                                                    int32_t srcCrStep, uint8_t* pDstY, int32_t dstYStep, Size dstSize,
                                                    uint8_t* pDstCb, int32_t dstCbStep, uint8_t* pDstCr,
                                                    int32_t dstCrStep, const int16_t* pWarpParams,
                                                    int32_t sixteenthAccuracy, int32_t resampleRounding,
                                                    int32_t fillMode, const int32_t* pFillColor);

/* ---- Count-driven inverse 8x8 DCT of transposed coefficients ---------------------------------------------------
 * pSrc holds 64 coefficients with element 8u + v the coefficient of horizontal frequency u and vertical frequency
 * v. The transform is fixed-point: two passes of floor(65536 cos(k pi / 16)) products, the first rounded by
 * (y + 32768) >> 16, the second by (y + 163840) >> 18 (which biases results by about +0.1 of a step). coeffCount
 * selects the work: 10 or more the full transform; 1 to 9 the top-left 4x4 coefficients only (the rest not read);
 * 0 fills with trunc(DC / 8); below 0 fills with trunc(DC / 8) (8-bit forms) or zeros (16-bit forms). Outputs are
 * clamped to 0 .. 255 (16s8u) or -256 .. 255 (16s). The P2C2R forms transform U and V, each by its own count, and
 * write them interleaved (U at even, V at odd elements of each 16-element row). dstStep is in bytes.
 * StatusNullPointer for a null pointer, StatusBadStep for a dstStep below 1. */
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s8u_C1R(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep,
                                                                 int32_t coeffCount);
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s_C1R(const int16_t* pSrc, int16_t* pDst, int32_t dstStep,
                                                               int32_t coeffCount);
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s8u_P2C2R(const int16_t* pSrcU, const int16_t* pSrcV,
                                                                   uint8_t* pDst, int32_t dstStep, int32_t coeffCountU,
                                                                   int32_t coeffCountV);
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s_P2C2R(const int16_t* pSrcU, const int16_t* pSrcV,
                                                                 int16_t* pDst, int32_t dstStep, int32_t coeffCountU,
                                                                 int32_t coeffCountV);

/* ---- 8x8 DCT of interleaved U/V blocks ----------------------------------------------------------------------
 * A block of 8 rows of 16 bytes holds U at even and V at odd bytes. Coefficient blocks are 64 signed 16-bit values
 * in raster order, of the standard scale (a flat block of value v gives 8v at position 0). Fixed-point, with
 * 16-bit values between the passes; values that leave 16 bits wrap. */

/* Splits and forward-transforms the interleaved block. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x8Fwd_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, int16_t* pDstU,
                                                    int16_t* pDstV);

/* Inverse-transforms both coefficient blocks (results saturated to 0 .. 255) and interleaves them; fillFlags bit 1
 * set fills the U plane, bit 0 the V plane, with the low 8 bits of (coefficient 0 as unsigned 16-bit) >> 3
 * instead (no rounding, no saturation). Other bits are ignored. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x8InvOrSet_16s8u_P2C2(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst,
                                                         int32_t dstStep, int32_t fillFlags);

enum { DCTFillV = 1, DCTFillU = 2 }; /* fillFlags of zyniDCT8x8InvOrSet_16s8u_P2C2 */

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MPEG_PIXELS_H */
