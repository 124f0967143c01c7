/* zynqo: AVS (GB/T 20090.2) block tools: residual decoding, reconstruction with intra prediction,
 * the forward transform and quantization, intra macroblock encoding, luma interpolation, weighted
 * prediction and the loop filter. */
#ifndef ZYNQO_AVS_H
#define ZYNQO_AVS_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Residual decoding ----------------------------------------------------------------------------
 * Each decodes the 2-D VLC codes of one 8x8 block through a word bit-stream reader (see frame.h): code
 * numbers and escape increments as Exp-Golomb codes, (run, level) pairs from the block's end towards DC,
 * until the end-of-block code or a run that carries the position past 63 (which ends the block too,
 * keeping the earlier pairs). The first code uses table 0; each new largest level switches tables as the
 * standard says (intra luma, inter luma and chroma sets).
 * pDstCoeff receives all 64 coefficients in raster order (levels stored as their low 16 bits);
 * *pNumCoeff receives, for scanType 0 (zigzag), the number of scan positions up to the last coded
 * coefficient, and 63 for any other scanType (the field scan is chosen by bit 0); the reconstruction
 * takes its transform shortcut from it.
 * StatusNullPointer for a null ppBitStream, *ppBitStream, pBitOffset, pNumCoeff or pDstCoeff (in that
 * order). StatusVLCError for an Exp-Golomb code with more than 31 bits after its zeros (such as a run
 * of zeros), with cursor, count and block unwritten. One call reads at most 65 code numbers and 65
 * escape increments of at most 61 bits each (about 7930 bits), plus one word beyond the last code. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeLumaBlockIntra_AVS_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                              int32_t* pNumCoeff, int16_t* pDstCoeff,
                                                              uint32_t scanType);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeLumaBlockInter_AVS_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                              int32_t* pNumCoeff, int16_t* pDstCoeff,
                                                              uint32_t scanType);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeChromaBlock_AVS_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                           int32_t* pNumCoeff, int16_t* pDstCoeff, uint32_t scanType);

/* ---- Reconstruction ---------------------------------------------------------------------------------
 * Each coded 8x8 block (one set bit of cbp, bits 0..3) takes the next 64 coefficients of the packed
 * coefficient stream *ppSrcDstCoeff, which is left just past the last block taken (the coefficients are
 * only read). A block is dequantized with the standard's table for QP, inverse-transformed (its count:
 * 1 the DC alone, 2..10 the upper-left 4x4 alone, any other the full transform; each pass saturates to
 * 16 bits before its rounding shift) and added to the prediction in the picture, saturated to 0..255.
 * Counts are read only for coded blocks (pNumCoeff is not checked and may be null when cbp is 0); the
 * intra luma form reads all four entries of pPredModes, which is not checked either.
 * Luma blocks are in raster order at (0,0), (8,0), (0,8), (8,8) of the macroblock; inter chroma bits are
 * U rows 0-7, V rows 0-7, U rows 8-15, V rows 8-15 (counts in the same order); intra chroma bits are U, V.
 * The intra forms first predict each block in place (luma modes in pPredModes, masked with 7: 0 vertical,
 * 1 horizontal, 2 DC, 3 down-left, 4 down-right, 5..7 a flat 128; chroma mode masked with 3: 0 DC,
 * 1 horizontal, 2 vertical, 3 plane, the same for U and V). edgeFlags marks missing neighbours (1 left,
 * 4 upper, 32 upper right, 64 lower left); luma block 0 takes bit 64 as given, although its lower-left
 * samples are rows 8-15 of the left macroblock: a caller clears 64 whenever it clears 1. A mode whose
 * neighbour is missing leaves the samples as they were and the residual is added to them (StatusOk).
 * Of the neighbours that the flags mark present, the predictions read the row above the macroblock from
 * column -1 (only when left and upper are both present) to column 23 for luma (16-23 only when 32 is
 * clear) or 15 for chroma (8-15 only when 32 is clear), and the column to its left, rows 0-15 for luma
 * (8-15 read for block 0 only when 64 is clear) or 0-7 for chroma.
 * StatusNullPointer for a null ppSrcDstCoeff, plane pointer or *ppSrcDstCoeff; StatusOutOfRange for a
 * QP above 63 (luma) or 51 (chroma), compared unsigned. */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaInter_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDst,
                                                                  int32_t srcDstStep, const int32_t* pNumCoeff,
                                                                  uint32_t cbp, uint32_t QP);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaInter_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDstU,
                                                                    uint8_t* pSrcDstV, int32_t srcDstStep,
                                                                    const int32_t* pNumCoeff, uint32_t cbp,
                                                                    uint32_t QP);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructLumaIntra_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDst,
                                                                  int32_t srcDstStep, const uint32_t* pPredModes,
                                                                  const int32_t* pNumCoeff, uint32_t cbp, uint32_t QP,
                                                                  uint32_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructChromaIntra_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDstU,
                                                                    uint8_t* pSrcDstV, int32_t srcDstStep,
                                                                    uint32_t predMode, const int32_t* pNumCoeff,
                                                                    uint32_t cbp, uint32_t QP, uint32_t edgeFlags);

/* ---- Forward transform and quantization ---------------------------------------------------------------
 * 64 residuals in raster order (each in -255..255) to 64 levels: the 8x8 integer transform with one
 * rounding shift, then m = (|c| x norm(u, v)) >> 16 (unsigned), level = sign(c) x ((m x scale(QP) + R) >> 19)
 * with R = 84560 for intra (intraFlag non-zero) and 42280 for inter. *pNumCoeff receives 1 + the zigzag
 * index of the last non-zero level (0 for none). pDst may equal pSrc.
 * StatusNullPointer for a null pSrc, pDst or pNumCoeff; StatusValueOutOfRange for a QP above 63. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuant8x8Fwd_AVS_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t* pNumCoeff,
                                                               uint32_t QP, int32_t intraFlag);

/* ---- Intra macroblock encoding -----------------------------------------------------------------------
 * For each 8x8 block in raster order (luma) or for U and V together (chroma): every mode whose neighbours
 * are present (luma 0..4, chroma 0..3) is predicted into the reconstructed picture at pSrcDst and
 * measured by the SAD of source minus prediction (chroma: the sum over U and V); the lowest SAD wins, the
 * lower mode on a tie. The chosen prediction's residual is transformed and quantized with intra rounding;
 * a block with levels is reconstructed exactly as the reconstruction functions above make it (with the
 * count of its levels) and its levels stay in the packed coefficient stream; a block without levels
 * keeps the prediction. *ppDstCoeff moves past the coded blocks; the slot at the current position is
 * scratch for the block being searched, so the stream needs room for 4 (luma) or 2 (chroma) blocks and
 * what lies past the final position is not defined. Luma block flags are derived from edgeFlags as in
 * the reconstruction, and the same neighbours are read; chroma takes edgeFlags with 64 set. pPredModes
 * (4 luma modes) or pPredMode and pCbp receive the choice and the coded-block bits (luma 1 << block;
 * chroma 1 U, 2 V).
 * StatusNullPointer for a null pointer (luma: pSrc, pSrcDst, ppDstCoeff, *ppDstCoeff, pPredModes, pCbp;
 * chroma: ppSrc, ppSrcDst, the plane pointers in them, ppDstCoeff, *ppDstCoeff, pPredMode, pCbp);
 * StatusOutOfRange for a QP above 63 (luma) or 51 (chroma). */
ZYNEXPORT ZynStatus ZYNAPI zyniDisassembleLumaIntra_AVS_16s8u_C1R(const uint8_t* pSrc, int32_t srcStep,
                                                                  uint8_t* pSrcDst, int32_t srcDstStep,
                                                                  int16_t** ppDstCoeff, uint32_t* pPredModes,
                                                                  uint32_t* pCbp, uint32_t QP, uint32_t edgeFlags);
ZYNEXPORT ZynStatus ZYNAPI zyniDisassembleChroma420Intra_AVS_16s8u_C1R(const uint8_t* const* ppSrc, int32_t srcStep,
                                                                       uint8_t* const* ppSrcDst, int32_t srcDstStep,
                                                                       int16_t** ppDstCoeff, uint32_t* pPredMode,
                                                                       uint32_t* pCbp, uint32_t QP, uint32_t edgeFlags);

/* ---- Luma interpolation ------------------------------------------------------------------------------
 * The prediction of one luma block of blockSize (1..16 each way) at blockPos, displaced by motionVector in
 * quarter samples, from the frame at pSrc[0] (frameSize, srcStep) into pDst[0] (dstStep); pSrc[1] and pDst[1]
 * are not read. The kernel follows the fractions (the low two bits of each component; the integer parts are
 * arithmetic shifts, so -1 is -1 and 3/4): half samples by the taps (-1, 5, 5, -1), quarter samples by
 * (1, 7, 7, 1) over neighbouring half and full samples, diagonal quarters as the mean of the centre and
 * the nearest full sample, each saturated to 0..255. A kernel reads the block widened by 2 samples before
 * and 3 after in each direction that has a fraction; where that area leaves the frame, it reads a copy
 * with the frame's edge samples repeated. A zero vector copies the block at blockPos without any frame
 * test. The caller keeps the block inside the frame and the pointers and steps valid.
 * StatusNullPointer for a null pParams; nothing else is checked. */
ZYNEXPORT ZynStatus ZYNAPI zyniInterpolateLumaBlock_AVS_8u_P1R(const InterpolateBlockParams_8u* pParams);

/* ---- Weighted prediction ------------------------------------------------------------------------------
 * Each sample becomes ((s x scale + 16) >> 5) + offset (32-bit product, logical shift), saturated to
 * 0..255; in place when pDst equals pSrc. The offset is added in 32 bits with wraparound (an offset near
 * INT32_MAX can wrap the sum negative, giving 0). width must be 0, 4, 8, ..., 28 and height a multiple of 4.
 * StatusNullPointer for a null pointer; StatusBadSize for another width or height; a height below 1 then
 * writes nothing (StatusOk). Weights above 2^24 are outside the contract (the product wraps). */
ZYNEXPORT ZynStatus ZYNAPI zyniWeightPrediction_AVS_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                           int32_t dstStep, uint32_t scale, int32_t offset,
                                                           int32_t width, int32_t height);

/* ---- Loop filter -----------------------------------------------------------------------------------------
 * In place on the 8x8-block edges of a 16x16 luma macroblock (rows or columns 0 and 8) or the left or upper
 * edge of an 8x8 chroma block; pSrcDstPlane is the block's upper-left sample, the p side lies above or to
 * the left, three samples deep. pAlpha, pBeta, pThresholds (the clip value C): index 0 the macroblock
 * edge, 1 the inner edge (chroma reads 0). pBs: four strengths, one per 8x8 luma block in raster order,
 * each for that block's upper (horizontal calls) or left (vertical calls) edge; chroma reads 0 and 1
 * (horizontal, columns 0-3 and 4-7) or 0 and 2 (vertical, rows 0-3 and 4-7). Strength 1 is the normal
 * filter, 2 the strong one; any other value leaves its lines alone. Chroma changes only p0 and q0.
 * StatusNullPointer for a null pParams, pSrcDstPlane, pAlpha, pBeta, pThresholds or pBs. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_HorEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_AVS_H */
