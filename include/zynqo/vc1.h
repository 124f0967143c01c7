/* zynqo: VC-1 (SMPTE 421M) block tools: quarter-sample interpolation, also of blocks whose reference leaves the
 * picture, comes from one field or passes through intensity-compensation tables; forward and inverse integer
 * transforms from 4x4 to 8x8; quantization and inverse quantization with the non-zero region; in-loop deblocking;
 * overlap smoothing; range mapping and an 8x8 Hadamard cost.
 *
 * Blocks of 16-bit values are addressed by a pointer and a row step in bytes; block sizes are width x height.
 * Steps may be negative. Nothing is written before the checks pass. */
#ifndef ZYNQO_VC1_H
#define ZYNQO_VC1_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Quarter-sample interpolation -------------------------------------------------------------------------
 *
 * The record of the filters, only read: pSrc is the reference sample at the block's integer position (two
 * channels: its U byte), dx and dy the fractions in quarter samples, roiSize the block in samples (of one channel
 * in the two-channel form), roundingControl the picture's rounding control (0 or 1). */
typedef struct InterpolateQPParams_VC1_8u {
  const uint8_t* pSrc;
  int32_t srcStep; /* bytes */
  uint8_t* pDst;
  int32_t dstStep; /* bytes */
  int32_t dx;
  int32_t dy;
  Size roiSize;
  int32_t roundingControl;
} InterpolateQPParams_VC1_8u;

/* zyniInterpolateQPBicubic_VC1_8u_C1R: the bicubic filter of SMPTE 421M (taps -4 53 18 -3, -1 9 9 -1, -3 18 53 -4
 * at offsets -1..2 for fractions 1, 2, 3). One direction: horizontal (sum + 2^(S-1) - r) >> S, vertical
 * (sum + 2^(S-1) - 1 + r) >> S, S = 6, 4, 6 by fraction. Both: a vertical pass kept in 16 bits, shifted by
 * S(dx) + S(dy) - 7 with rounding 2^(s-1) - 1 + r, then the horizontal pass (sum + 64 - r) >> 7. Results are
 * clamped to 0..255. Reads rows -1..h+1 when dy > 0 and columns -1..w+1 when dx > 0, else only the block.
 * The kernel is picked by (roiSize.width >> 4) + (roiSize.height >> 4): 0 writes 8x8, 1 writes 16x8, 2 writes
 * 16x16 (the accepted sizes are 8x8, 16x8 and 16x16). dx and dy count by their low two bits, roundingControl by
 * its low bit. Statuses: StatusNullPointer for a null pParams; StatusBadSize when the kernel index is not 0..2
 * (nothing written); else StatusOk.
 *
 * zyniInterpolateQPBilinear_VC1_8u_C1R and _C2R: ((4-dx)(4-dy) a + dx(4-dy) b + (4-dx) dy c + dx dy d + 8 - r) >> 4
 * over the sample, its right and lower neighbours (two channels: U in even, V in odd bytes, a channel's right
 * neighbour two bytes on). Reads columns 0..w (two channels: bytes 0..2w+1) when dx > 0 and rows 0..h when dy > 0.
 * dx and dy count by their low two bits, roundingControl by its low bit. Block, by roiSize: one channel, width 16:
 * 16x16, width 8 and height 8: 8x8, width 8: 8x4, else 4x4; two channels, width 8 and height 8: 8x8, width 8: 8x4,
 * else 4x4 (the block written, whatever the request). Statuses: StatusNullPointer for a null pParams, else
 * StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateQPBicubic_VC1_8u_C1R(const InterpolateQPParams_VC1_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateQPBilinear_VC1_8u_C1R(const InterpolateQPParams_VC1_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateQPBilinear_VC1_8u_C2R(const InterpolateQPParams_VC1_8u* pParams);

/* The record of the intensity-compensated block functions, only read. pSrc: the reference picture's first row
 * (with fieldPrediction, the first line of the predicting field: frame row 0 for the top field, row 1 for the
 * bottom one). pLUT: the intensity-compensation tables of 256 bytes for even frame rows (top field) and odd frame
 * rows (bottom field); a null table leaves its lines as they are. frameSize: the frame in samples (of one channel
 * in the two-channel form) and frame rows. blockSize: the block in samples of one channel. blockPos: the block's
 * integer position including the motion vector, x in samples (two channels: bytes of the interleaved row, even),
 * y in lines of the addressed picture (field lines with fieldPrediction); any value. crossPadding non-zero: pad
 * the other way than the picture is addressed (a frame field by field, a field as a whole frame). bottomField:
 * with fieldPrediction, non-zero for the bottom field. */
typedef struct InterpolateICBlockParams_VC1_8u {
  const uint8_t* pSrc;
  int32_t srcStep; /* bytes from one frame row to the next */
  uint8_t* pDst;
  int32_t dstStep; /* bytes */
  const uint8_t* pLUT[2];
  Size frameSize;
  Size blockSize;
  Point blockPos;
  int32_t dx;
  int32_t dy;
  int32_t crossPadding;
  int32_t fieldPrediction;
  int32_t roundingControl;
  int32_t bottomField;
} InterpolateICBlockParams_VC1_8u;

/* zyniInterpolateICBicubicBlock_VC1_8u_C1R, zyniInterpolateICBilinearBlock_VC1_8u_C1R, _C2R: the filter above
 * (bicubic, one-channel or two-channel bilinear) on the reference as a picture padded by edge replication and
 * passed through its tables would hold it. The area the filter reads is that of the block its kernel writes:
 * lines y-1..y+bh+1 and columns x-1..x+bw+1 (two channels: bytes x-2..x+2bw+3). When both tables are null and
 * the area lies inside the picture the filter reads the picture in place; otherwise the area is built in a local
 * buffer, each line from the frame row that padding gives (frame prediction: rows outside repeat row 0 or the last
 * row, or with crossPadding the nearest row of the same parity; field prediction: the field's first or last line,
 * or with crossPadding frame row 0 through the first table above and the frame's last row through the second
 * below) and each column clamped into the row (two channels: the first or last U, V pair, each channel in place).
 * Each line goes through the table of the frame row it was copied from. Nothing outside frame rows
 * 0..frameSize.height-1 and columns 0..width-1 is read.
 * Statuses: StatusNullPointer for a null pParams; StatusBadSize, nothing written, for a blockSize side outside
 * 1..16, or a frame of no samples (a width below 1, or fewer than 1 line in the addressed picture); else the
 * filter's status. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateICBicubicBlock_VC1_8u_C1R(const InterpolateICBlockParams_VC1_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateICBilinearBlock_VC1_8u_C1R(const InterpolateICBlockParams_VC1_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateICBilinearBlock_VC1_8u_C2R(const InterpolateICBlockParams_VC1_8u* pParams);

/* ---- Integer transforms ------------------------------------------------------------------------------------
 *
 * zyniTransformWxHInv_VC1_16s_*: the inverse transform of SMPTE 421M of a W x H coefficient block (W columns, H
 * rows; row i holds vertical frequency i): the rows with the W-point basis, e = (sum + 4) >> 3, kept in 32 bits,
 * then the columns with the H-point basis, (sum + 64) >> 7, plus 1 in rows 4..7 of an 8-point column. Each output
 * is stored as its low 16 bits (not clamped). srcSizeNZ, the non-zero region that the inverse quantizers report,
 * picks how much of the block is read: width and height both at most 1 (0 and negative values included) read
 * the DC alone; both at most 2 the top-left 2x2 coefficients (4x4 and 8x8 only); both at most 4 the top-left 4x4
 * (8x8 only); otherwise the whole block. Coefficients outside the part read count as zero. The in-place forms
 * replace the block; the others leave the source as it was and write all W x H outputs.
 *
 * zyniTransformWxHFwd_VC1_16s_*: the forward transform of an encoder: rows then columns with the bases scaled by
 * 2^20 (4 points) or 2^21 (8 points) over each basis row's squared length, rounded; the row pass adds 2^(a-1)
 * and shifts by a (11 for 4 points, 12 for 8), the column pass 2^(b-1) and b (19, 20), each pass stored as 16
 * bits (sums wrap). The inverse of the same size gives the residual back up to rounding.
 *
 * Statuses: StatusNullPointer for a null block pointer, else StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x4Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x8Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x4Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x8Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x4Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x8Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x4Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x8Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep, Size srcSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x4Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x8Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x4Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x8Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x4Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform4x8Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x4Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniTransform8x8Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                           int32_t dstStep);

/* ---- Quantization ------------------------------------------------------------------------------------------
 *
 * doubleQuant is the double quantizer step (2 MQUANT + HALFQP). Intra blocks are 8x8 and keep their DC (0, 0)
 * untouched; inter blocks are roiSize.width x roiSize.height, each 4 or 8, DC included.
 *
 * zyniQuant{Intra,Inter}{Uniform,Nonuniform}_VC1_16s_C1IR: levels in place. Uniform: x / doubleQuant truncated
 * toward zero, computed by a 16-bit multiply and shift from a fixed table that defines the result (for steps 19,
 * 21, 27, 41 and 55 exact multiples come out one level nearer zero, and for 55 also, from magnitude 18756 up,
 * values one above a multiple). Non-uniform: the same of x - sign(x) (doubleQuant >> 1).
 * Statuses in order: StatusNullPointer; StatusOutOfRange for doubleQuant outside 2..62; (inter) StatusBadSize
 * for a height, then a width, other than 4 or 8; else StatusOk.
 *
 * zyniQuantInv{Intra,Inter}{Uniform,Nonuniform}_VC1_16s_*: reconstruction of SMPTE 421M: uniform x doubleQuant,
 * non-uniform x doubleQuant + sign(x) (doubleQuant >> 1), stored as the low 16 bits (no saturation); any
 * doubleQuant is accepted. The separate-buffer intra forms copy the source DC. *pDstSizeNZ receives the non-zero
 * region: width = 1 + the last column, height = 1 + the last row, holding a non-zero value (0 x 0 for an inter
 * block without one; an intra block counts its DC, so at least 1 x 1). The value judged is the one written,
 * except in the separate-buffer inter forms, which judge the source level. Every written coefficient outside the
 * region is zero, so the inverse transforms may take it as srcSizeNZ.
 * Statuses in order: StatusNullPointer (block pointers, then pDstSizeNZ); (inter) StatusBadSize for a height,
 * then a width, other than 4 or 8; else StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntraUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                              int32_t doubleQuant);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntraNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                 int32_t doubleQuant);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInterUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, int32_t doubleQuant,
                                                              Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInterNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                 int32_t doubleQuant, Size roiSize);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntraUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                 int32_t doubleQuant, Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntraUniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                int32_t dstStep, int32_t doubleQuant, Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntraNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                    int32_t doubleQuant, Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntraNonuniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                   int32_t dstStep, int32_t doubleQuant,
                                                                   Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInterUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                 int32_t doubleQuant, Size roiSize, Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInterUniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                int32_t dstStep, int32_t doubleQuant, Size roiSize,
                                                                Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInterNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                    int32_t doubleQuant, Size roiSize,
                                                                    Size* pDstSizeNZ);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInterNonuniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                   int32_t dstStep, int32_t doubleQuant, Size roiSize,
                                                                   Size* pDstSizeNZ);

/* ---- In-loop deblocking ------------------------------------------------------------------------------------
 *
 * One edge in place with the filter of SMPTE 421M. pSrcDst is the first sample after the edge: the first sample
 * of the row below a horizontal edge, or of the first row right of a vertical edge. A line is the run of eight
 * samples P1..P8 across the edge (rows -4..3 of a column, or columns -4..3 of a row); only P4 and P5 (rows or
 * columns -1 and 0) change. Luma edges have 16 lines, chroma edges 8 per plane; the interleaved forms (C2IR)
 * take U in the even and V in the odd bytes, a channel's neighbours two bytes apart (a vertical edge spans bytes
 * -8..7 of each row, a horizontal one 16 bytes of rows -4..3).
 *
 * Lines form segments of four; the third line of a segment decides whether the other three are filtered (it
 * opens its segment whenever it passes the tests, even where its own correction comes out 0). A line
 * is filtered when |a0| < pictureQuant, taken as signed in the one-plane forms (0 or below filters nothing) and as
 * unsigned in the interleaved forms. Flag words, a set bit switching a segment OFF: luma, bit s for segment s
 * (s = 0..3); chroma, mask 3 for segment 0 and mask 12 for segment 1; other bits are ignored.
 *
 * Statuses: StatusNullPointer for a null pSrcDst, else StatusOk (also when everything is switched off). */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_HorEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                        int32_t srcDstStep, uint32_t edgeDisabledFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                        int32_t srcDstStep, uint32_t edgeDisabledFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                          int32_t srcDstStep,
                                                                          uint32_t edgeDisabledFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                          int32_t srcDstStep,
                                                                          uint32_t edgeDisabledFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_VC1_8u_C2IR(uint8_t* pSrcDst, uint32_t pictureQuant,
                                                                          int32_t srcDstStep,
                                                                          uint32_t uEdgeDisabledFlag,
                                                                          uint32_t vEdgeDisabledFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_VC1_8u_C2IR(uint8_t* pSrcDst, uint32_t pictureQuant,
                                                                          int32_t srcDstStep,
                                                                          uint32_t uEdgeDisabledFlag,
                                                                          uint32_t vEdgeDisabledFlag);

/* ---- Overlap smoothing -------------------------------------------------------------------------------------
 *
 * The overlap filter of SMPTE 421M across one edge between two 8x8 blocks of 16-bit reconstructed samples, each
 * line x0 x1 | x2 x3: y0 = (7x0 + x3 + r0) >> 3, y1 = (-x0 + 7x1 + x2 + x3 + r1) >> 3, y2 = (x0 + x1 + 7x2 - x3 +
 * r0) >> 3, y3 = (x0 + 7x3 + r1) >> 3, with r0, r1 = 4, 3 on even lines and 3, 4 on odd ones. The two-plane forms
 * (P2C2R) compute it from the differences d1 = x3 - x0 and d2 = x2 + x3 - x0 - x1 wrapped to 16 bits.
 *
 * Horizontal edges: pSrcTop points at the second-to-last row of the upper block (x0, x1 its rows 0 and 1),
 * pSrcBottom at the first row of the lower block (x2, x3); y0..y3 go, clamped to 0..255, to output rows -2..1
 * around pDst. The sources are not written. Vertical edges: pSrcLeft points at the second-to-last column of the
 * left block, pSrcRight at the first column of the right block; y0..y3 are stored back over x0..x3 as 16-bit
 * values and go, clamped, to output columns -2..1. Interleaved output: U at even, V at odd bytes (columns -2..1
 * are bytes -4, -2, 0, 2 for U and -3, -1, 1, 3 for V).
 *
 * Luma edgeSmoothFlags: mask 3 smooths lines 0..7, mask 12 lines 8..15. fieldTransformFlags (vertical luma edge):
 * 0 frame order; bit 0 the right block, bit 1 the left block holds its top field in rows 0..7 and its bottom field
 * in rows 8..15, and then any non-zero edgeSmoothFlags smooths all 16 output rows; a value outside 0..3 smooths
 * nothing. The chroma forms always smooth all 8 lines of each plane.
 *
 * Statuses: StatusNullPointer when any pointer is null, else StatusOk (also when nothing was smoothed). */
ZYNEXPORT ZynStatus ZYNAPI zyniSmoothingLuma_HorEdge_VC1_16s8u_C1R(const int16_t* pSrcTop, int32_t srcTopStep,
                                                                   const int16_t* pSrcBottom, int32_t srcBottomStep,
                                                                   uint8_t* pDst, int32_t dstStep,
                                                                   uint32_t edgeSmoothFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniSmoothingLuma_VerEdge_VC1_16s8u_C1R(int16_t* pSrcLeft, int32_t srcLeftStep,
                                                                   int16_t* pSrcRight, int32_t srcRightStep,
                                                                   uint8_t* pDst, int32_t dstStep,
                                                                   int32_t fieldTransformFlags,
                                                                   uint32_t edgeSmoothFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniSmoothingChroma_HorEdge_VC1_16s8u_C1R(const int16_t* pSrcTop, int32_t srcTopStep,
                                                                     const int16_t* pSrcBottom, int32_t srcBottomStep,
                                                                     uint8_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSmoothingChroma_VerEdge_VC1_16s8u_C1R(int16_t* pSrcLeft, int32_t srcLeftStep,
                                                                     int16_t* pSrcRight, int32_t srcRightStep,
                                                                     uint8_t* pDst, int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(const int16_t* pSrcTopU, int32_t srcTopUStep,
                                                                       const int16_t* pSrcBottomU,
                                                                       int32_t srcBottomUStep, const int16_t* pSrcTopV,
                                                                       int32_t srcTopVStep, const int16_t* pSrcBottomV,
                                                                       int32_t srcBottomVStep, uint8_t* pDst,
                                                                       int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(int16_t* pSrcLeftU, int32_t srcLeftUStep,
                                                                       int16_t* pSrcRightU, int32_t srcRightUStep,
                                                                       int16_t* pSrcLeftV, int32_t srcLeftVStep,
                                                                       int16_t* pSrcRightV, int32_t srcRightVStep,
                                                                       uint8_t* pDst, int32_t dstStep);

/* ---- Range mapping and Hadamard cost -----------------------------------------------------------------------
 *
 * zyniRangeMapping_VC1_8u_C1R: each sample s of the roiSize region becomes ((s - 128)(R + 9) + 4) >> 3, plus 128,
 * clamped to 0..255 (R = rangeMapValue, the RANGE_MAPY or RANGE_MAPUV value); may run in place. Statuses in
 * order: StatusNullPointer; StatusOutOfRange for R outside 0..7; StatusOk with nothing written for a width or
 * height below 1; else StatusOk.
 *
 * zyniHadamard8x8Sum_VC1_*: pDst (64 contiguous values, raster order) receives the unnormalised 8x8 Walsh-
 * Hadamard transform in natural order, coefficient (u, v) = sum of (-1)^popcount(u & i) (-1)^popcount(v & j)
 * X(i, j), stored as 16 bits; *pSum is set to the sum of the absolute values of the stored coefficients.
 * Statuses: StatusNullPointer for a null pSrc, pDst or pSum (nothing written), else StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniRangeMapping_VC1_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                       int32_t dstStep, Size roiSize, int32_t rangeMapValue);
ZYNEXPORT ZynStatus ZYNAPI zyniHadamard8x8Sum_VC1_16s(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                      uint32_t* pSum);
ZYNEXPORT ZynStatus ZYNAPI zyniHadamard8x8Sum_VC1_8u16s(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                        uint32_t* pSum);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_VC1_H */
