/* zynqo: H.264 inter prediction (luma and chroma interpolation, weighted prediction), plane expansion and the
 * deblocking filters.
 *
 * Sample types: 8u functions take 8-bit samples and steps in bytes; 16u functions take 16-bit samples of 9 to
 * 14 bits (bitDepth, not checked; shift counts use its low 5 bits) and steps in samples. Every function checks
 * its arguments in the order given and writes nothing when a check fails. */
#ifndef ZYNQO_H264_INTER_H
#define ZYNQO_H264_INTER_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Luma quarter-sample interpolation (H.264 clause 8.4.2.2.1) -------------------------------------------
 *
 * Each writes the width x height block at quarter position (dx, dy) (0 to 3 each) relative to the integer
 * sample pSrc: half samples by the six-tap filter, quarter samples as rounded means of two neighbours, results
 * clamped to the sample range. Reads from two rows above to three rows below and from two columns left to three
 * columns right of the block, where the position needs them: no extra columns when dx is 0, no extra rows when
 * dy is 0.
 *
 * Sizes of the 8-bit and block forms: width 0, 4, 8, ..., 28 and any height that is a multiple of 4; an empty
 * or negative height writes nothing and succeeds. Sizes of the other 16-bit forms: width and height 4, 8 or 16,
 * but not 4 x 16 or 16 x 4. */

/* The only argument of the plain 16-bit interpolators and the first of their Top and Bottom forms. */
typedef struct InterpolateParams_H264_16u {
  const uint16_t* pSrc; /* integer sample of the block's first output sample */
  int32_t srcStep;      /* samples */
  uint16_t* pDst;
  int32_t dstStep; /* samples */
  int32_t dx;      /* fraction: 0 to 3 (luma) or 0 to 7 (chroma) */
  int32_t dy;
  Size roiSize;
  int32_t bitDepth;
} InterpolateParams_H264_16u;

/* Statuses: StatusNullPointer (pSrc, pDst), StatusValueOutOfRange (dx or dy above 3, negative included),
 * StatusBadSize. No step check. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLuma_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                           int32_t dstStep, int32_t dx, int32_t dy, Size roiSize);
/* Statuses: StatusNullPointer (pParams, its pSrc, its pDst), StatusBadStep (srcStep, then dstStep, below width),
 * StatusValueOutOfRange (dx, dy outside 0 to 3), StatusBadSize. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLuma_H264_16u_C1R(const InterpolateParams_H264_16u* pParams);

/* Block interpolation from the whole reference plane pSrc[0] (sample (0, 0)): the block at blockPos displaced
 * by motionVector (quarter samples). A zero vector copies the block at blockPos without looking at the frame.
 * Otherwise, when the reference area (block plus filter reach) leaves the frameSize picture, it is read through
 * a work area in which every sample outside the picture is the nearest picture sample (clamped on all sides, so
 * any vector is safe for a block inside a picture of at least 1 x 1). Blocks larger than 16 x 16 are served in
 * tiles of at most 16 x 16, each with its own area. pSrc[1] and pDst[1] are not read.
 * Statuses: StatusNullPointer (pParams, pSrc[0], pDst[0]), StatusBadSize (blockSize, 8-bit size rule). */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaBlock_H264_8u_P1R(const InterpolateBlockParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaBlock_H264_16u_P1R(const InterpolateBlockParams_16u* pParams);

/* Blocks whose reference rows run past the picture's bottom (top) edge: rowsOutside is the number of rows by
 * which the block's last row lies below the last picture row (its first row above the first picture row); the
 * rows beyond are read as the last (first) picture row. Only rows are replaced; the columns are read as they
 * stand. Checks and statuses as the plain form of the same sample type. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaBottom_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                 int32_t dstStep, int32_t dx, int32_t dy,
                                                                 int32_t rowsOutside, Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaTop_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                              int32_t dstStep, int32_t dx, int32_t dy,
                                                              int32_t rowsOutside, Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaBottom_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                  int32_t rowsOutside);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaTop_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                               int32_t rowsOutside);

/* ---- Chroma eighth-sample interpolation (H.264 clause 8.4.2.2.2) -----------------------------------------
 *
 * Each output sample is ((8 - dx)(8 - dy) A + dx (8 - dy) B + (8 - dx) dy C + dx dy D + 32) >> 6 of the integer
 * sample A, its right neighbour B, the sample below C and below-right D (dx, dy 0 to 7); one column right of
 * the block is read only when dx is not 0, one row below only when dy is not 0. Interleaved (C2) blocks hold Cb
 * in the even and Cr in the odd bytes: a width or x position counts pairs, steps count bytes, and the
 * neighbours of a sample are those of its own channel; written to two planes (P2) Cb goes to the first.
 *
 * Size rule A (8-bit and block forms): width 0, 2, 4, ..., 14 and an even height (an empty or negative height
 * writes nothing). Size rule B (other 16-bit forms): height 2, 4, 8 or 16, then width 2, 4 or 8. */

/* Statuses: StatusNullPointer (pSrc, pDst), StatusValueOutOfRange (dx or dy above 7, negative included),
 * StatusBadSize (rule A). No step check. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChroma_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                             int32_t dstStep, int32_t dx, int32_t dy, Size roiSize);
/* Interleaved source; Cb to pDstU, Cr to pDstV, both with dstStep. Statuses as above, pDstV checked too. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChroma_H264_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstU,
                                                               uint8_t* pDstV, int32_t dstStep, int32_t dx, int32_t dy,
                                                               Size roiSize);
/* Statuses: StatusNullPointer (pParams, pSrc, pDst), StatusBadStep (srcStep, then dstStep, below 8),
 * StatusValueOutOfRange, StatusBadSize (rule B). bitDepth is not read. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChroma_H264_16u_C1R(const InterpolateParams_H264_16u* pParams);

/* Block interpolation as the luma block forms, the vector in eighth samples. P2R: two planes pSrc[0], pSrc[1]
 * to pDst[0], pDst[1], each padded from its own samples. C2C2R: pSrc[0] interleaved to the interleaved pDst[0]
 * (pSrc[1], pDst[1] not read). C2P2R: pSrc[0] interleaved to pDst[0] (Cb) and pDst[1] (Cr).
 * Statuses: StatusNullPointer (pParams, then the planes the form reads or writes), StatusBadSize (rule A). */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_8u_P2R(const InterpolateBlockParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_16u_P2R(const InterpolateBlockParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_8u_C2C2R(const InterpolateBlockParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_8u_C2P2R(const InterpolateBlockParams_8u* pParams);

/* Top and Bottom forms, rowsOutside as for luma (rows 0 .. height, with the extra row when dy is not 0, are
 * read; rows beyond the edge repeat the edge row). Checks and statuses as the plain form of the sample type. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaBottom_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                   int32_t dstStep, int32_t dx, int32_t dy,
                                                                   int32_t rowsOutside, Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaTop_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                int32_t dstStep, int32_t dx, int32_t dy,
                                                                int32_t rowsOutside, Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaBottom_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                    int32_t rowsOutside);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateChromaTop_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                 int32_t rowsOutside);

/* ---- Weighted and averaged prediction (H.264 clause 8.4.2.3) ----------------------------------------------
 *
 * s1, s2 are co-located samples of two predictions, s that of one; every result is clamped to the sample range,
 * products and sums are 32-bit (wrapping for weights no stream gives) and shifts arithmetic:
 *   default mean             (s1 + s2 + 1) >> 1
 *   implicit bi-directional  (s1 w1 + s2 w2 + 32) >> 6
 *   explicit bi-directional  ((s1 w1 + s2 w2 + 2^logWD) >> (logWD + 1)) + ((o1 + o2 + 1) >> 1)
 *   uni-directional, in place ((s w + 2^(logWD - 1)) >> logWD) + o, or s w + o when logWD is 0
 *   weighted average, in place ((s1 w1 + s2 w2 + r) >> shift) + offset, r = 2^(shift - 1) (0 for shift 0),
 *                             s1 from pSrc1, s2 from pSrcDst
 * logWD and shift count their low 5 bits. Interleaved (C2) blocks weigh the even (Cb) and odd (Cr) bytes with
 * their own channel's weight and offset; a width counts pairs, steps count bytes. Power-of-two sizes: width and
 * height each 2, 4, 8 or 16. Statuses, in order: StatusNullPointer, StatusBadStep, StatusBadSize as given per
 * function. */

typedef struct BidirParams_H264_8u {
  const uint8_t* pSrc1;
  int32_t src1Step;
  const uint8_t* pSrc2;
  int32_t src2Step;
  uint8_t* pDst;
  int32_t dstStep;
  Size roiSize;
} BidirParams_H264_8u;

typedef struct BidirParams_H264_16u {
  const uint16_t* pSrc1;
  int32_t src1Step; /* samples */
  const uint16_t* pSrc2;
  int32_t src2Step;
  uint16_t* pDst;
  int32_t dstStep;
  Size roiSize;
  int32_t bitDepth;
} BidirParams_H264_16u;

/* The weights of one reference for both chroma channels; the 8-bit weights cannot hold 128. */
typedef struct ChromaWeightParams_H264 {
  int32_t logWD;
  int8_t weightCb;
  int8_t weightCr;
  int8_t offsetCb;
  int8_t offsetCr;
} ChromaWeightParams_H264;

/* Implicit weighting; srcStep serves both sources. BadStep when width exceeds srcStep or dstStep compared as
 * unsigned values (a negative step passes); BadSize unless power-of-two sizes. */
ZYNEXPORT ZynStatus ZYNAPI zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                                      uint8_t* pDst, int32_t srcStep, int32_t dstStep,
                                                                      int32_t w1, int32_t w2, Size roiSize);
/* Implicit weighting with three steps; any size: a height or width below 1 writes nothing (StatusOk). */
ZYNEXPORT ZynStatus ZYNAPI zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                                      uint8_t* pDst, int32_t src1Step, int32_t src2Step,
                                                                      int32_t dstStep, int32_t w1, int32_t w2,
                                                                      Size roiSize);
/* Explicit weighting; checks as the implicit P2P1R form. */
ZYNEXPORT ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst,
                                                              int32_t srcStep, int32_t dstStep, int32_t logWD,
                                                              int32_t w1, int32_t o1, int32_t w2, int32_t o2,
                                                              Size roiSize);
/* Explicit weighting; BadStep when width exceeds any of the three steps (unsigned comparisons). */
ZYNEXPORT ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst,
                                                              int32_t src1Step, int32_t src2Step, int32_t dstStep,
                                                              int32_t logWD, int32_t w1, int32_t o1, int32_t w2,
                                                              int32_t o2, Size roiSize);
/* Explicit weighting of interleaved blocks, logWD from pWeights1. Null: pParams, a weight record, pSrc1, pSrc2,
 * pDst; BadStep when width exceeds src1Step or dstStep (signed). */
ZYNEXPORT ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_C2R(const BidirParams_H264_8u* pParams,
                                                            const ChromaWeightParams_H264* pWeights1,
                                                            const ChromaWeightParams_H264* pWeights2);
/* 16-bit implicit and explicit weighting: BadStep when src1Step, then src2Step, then dstStep is below width. */
ZYNEXPORT ZynStatus ZYNAPI zyniBidirWeightImplicit_H264_16u_P2P1R(const BidirParams_H264_16u* pParams, int32_t w1,
                                                                  int32_t w2);
ZYNEXPORT ZynStatus ZYNAPI zyniBidirWeight_H264_16u_P2P1R(const BidirParams_H264_16u* pParams, int32_t logWD,
                                                          int32_t w1, int32_t o1, int32_t w2, int32_t o2);
/* Default means: width, then height, outside 2 .. 16 gives StatusBadSize; no step check. The P2P1R form uses
 * one step for all three blocks. */
ZYNEXPORT ZynStatus ZYNAPI zyniBidir_H264_16u_P2P1R(const BidirParams_H264_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateBlock_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst,
                                                              Size roiSize, int32_t step);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateBlock_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst,
                                                              Size roiSize, int32_t src1Step, int32_t src2Step,
                                                              int32_t dstStep);
/* Uni-directional weighting in place; BadStep when width exceeds srcDstStep (unsigned). The C1IR form is the
 * same function. */
ZYNEXPORT ZynStatus ZYNAPI zyniUniDirWeightBlock_H264_8u_C1R(uint8_t* pSrcDst, int32_t srcDstStep, int32_t logWD,
                                                             int32_t weight, int32_t offset, Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniUniDirWeightBlock_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, int32_t logWD,
                                                              int32_t weight, int32_t offset, Size roiSize);
/* Interleaved, in place on pParams->pDst (only pDst, dstStep and roiSize are read). Null: pParams, pWeights,
 * pDst; BadStep when dstStep is below width (signed). */
ZYNEXPORT ZynStatus ZYNAPI zyniUniDirWeightBlock_H264_8u_C2R(const BidirParams_H264_8u* pParams,
                                                             const ChromaWeightParams_H264* pWeights);
ZYNEXPORT ZynStatus ZYNAPI zyniUnidirWeight_H264_16u_IP2P1R(uint16_t* pSrcDst, int32_t srcDstStep, int32_t logWD,
                                                            int32_t weight, int32_t offset, Size roiSize,
                                                            int32_t bitDepth);
/* BadStep when width exceeds srcDstStep (signed). */
ZYNEXPORT ZynStatus ZYNAPI zyniWeightedAverage_H264_8u_C1IR(const uint8_t* pSrc1, uint8_t* pSrcDst, int32_t srcDstStep,
                                                            int32_t w1, int32_t w2, int32_t shift, int32_t offset,
                                                            Size roiSize);

/* ---- Deblocking (H.264 clause 8.7) --------------------------------------------------------------------------
 *
 * In place, on the block whose upper-left sample is pSrcDst (or the record's pSrcDstPlane); the p side of its
 * first edge lies above it (horizontal edges, HorEdge) or left of it (vertical edges, VerEdge). The caller gives
 * bS, alpha, beta and tc0 as the standard derives them (16-bit forms: already scaled to the bit depth); no value
 * is checked. A line across an edge is filtered when its bS is not 0 and |p0 - q0| < alpha, |p1 - p0| < beta
 * and |q1 - q0| < beta; bS 4 takes the strong filter, any other non-zero bS the normal one; edges are filtered
 * macroblock edge first, each seeing the previous edges' results. An edge whose bS bytes are all 0 is neither
 * read nor written. tc is kept as an 8-bit value in the 8-bit planar forms (it wraps at 256), as a 16-bit
 * value in the 16-bit forms and unwrapped in the interleaved forms.
 *
 * Luma, 16 x 16: edges e = 0 .. 3 at rows (columns) 0, 4, 8, 12; bS and tc0 of line x at [4e + x / 4]; alpha
 * and beta index 0 for edge 0, 1 for the others. Reads up to p3 and q3 and writes up to p2 and q2 (three
 * samples outside the block on the p side of edge 0, never p3). MBAFF forms: the left edge only, 8 rows, bS and
 * tc0 of row y at [y / 2]; alpha and beta by value (8-bit form; values above 255 act as 255) or pAlpha[0],
 * pBeta[0]; they return StatusOk at once when alpha is 0 or the four bS bytes are all 0.
 *
 * Chroma: only p0 and q0 change (one sample written outside on the p side, never p1). 4:2:0 block 8 x 8, edges
 * at 0 and 4; 4:2:2 block 8 wide, 16 high, horizontal edges at rows 0, 4, 8, 12 and vertical edges at columns
 * 0, 4. Indexing, e the edge, x the column and y the row:
 *   4:2:0 HorEdge   bS [x / 2] (edge 0), [8 + x / 2] (edge 1); tc0 [4e + x / 2]; alpha, beta [e]; when bS[0] is 4
 *                   all 8 lines of edge 0 take the strong filter, otherwise the normal one (edge 1 always normal)
 *   4:2:0 VerEdge   bS [8e + y / 2]; tc0 [4e + y / 2]; alpha, beta [e]; strong by each bS
 *   4:2:2 HorEdge   bS and tc0 [4e + x / 2]; alpha, beta 0 for edge 0, 1 for the others; strong on all 8 lines of
 *                   an edge when its first bS [4e] is 4, otherwise normal
 *   4:2:2 VerEdge   bS [8e + y / 4]; tc0 [4e + y / 4]; alpha, beta [e]; strong by each bS
 *   MBAFF           column 0, 4 rows: bS and tc0 [y]; strong by each bS; returns at once as the luma MBAFF forms
 *   interleaved     U in the even, V in the odd bytes; the edges of 4:2:0 in each plane (c = 0 U, 1 V); bS
 *                   [8e + x / 2] (or y) shared by both planes, strong by each bS; C2I: tc0 [8c + 4e + x / 2],
 *                   alpha and beta [2c + e]; C2IR: tc0 [4e + x / 2] and alpha, beta [e] for both planes
 * Statuses: StatusNullPointer when the record, the plane or any threshold array is null (the 8-bit MBAFF forms:
 * the plane, pThresholds, pBs); otherwise StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                         const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                         const uint8_t* pThresholds,
                                                                         const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_HorEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                         const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                         const uint8_t* pThresholds,
                                                                         const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                               uint32_t alpha, uint32_t beta,
                                                                               const uint8_t* pThresholds,
                                                                               const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLumaVerEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLumaHorEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR(const DeblockingParams_16u* pParams);

ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                           const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                           const uint8_t* pThresholds,
                                                                           const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                           const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                           const uint8_t* pThresholds,
                                                                           const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChromaHorEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChromaVerEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma422HorEdge_H264_8u_C1IR(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma422HorEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma422VerEdge_H264_8u_C1IR(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma422VerEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                                 uint32_t alpha, uint32_t beta,
                                                                                 const uint8_t* pThresholds,
                                                                                 const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR(const DeblockingParams_16u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_H264_8u_C2I(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_H264_8u_C2IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                           const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                           const uint8_t* pThresholds,
                                                                           const uint8_t* pBs);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_H264_8u_C2I(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_H264_8u_C2IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                           const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                           const uint8_t* pThresholds,
                                                                           const uint8_t* pBs);

/* ---- Plane expansion --------------------------------------------------------------------------------------
 *
 * Fills, in place, a margin of `border` samples around the width x height picture at pSrcDstPlane (rows
 * srcDstStep bytes apart; the buffer holds `border` columns left and right of every row and `border` rows above
 * and below) with the nearest edge sample: rows below the last row copy it, every row then gets its side
 * margins, and rows above copy the expanded first row. mode 0 expands the frame; mode 1 the top field (rows 0,
 * 2, 4, ...) and mode 2 the bottom field (rows 1, 3, ...), each from its own edge rows into its own margin rows
 * (of the border rows above the picture, the top field owns -2, -4, ... and the bottom field -1, -3, ...; below
 * it, the top field owns height, height + 2, ...). The two field calls together write what mode 0 writes.
 * Statuses, in order: StatusNullPointer; StatusBadSize for an odd height (in every mode), a height below 2, a
 * width of 0 or below, or a negative border; StatusOk at once for border 0; StatusValueOutOfRange for another
 * mode. */
ZYNEXPORT ZynStatus ZYNAPI zyniExpandPlane_H264_8u_C1R(uint8_t* pSrcDstPlane, Size roiSize, int32_t srcDstStep,
                                                       int32_t border, int32_t mode);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_H264_INTER_H */
