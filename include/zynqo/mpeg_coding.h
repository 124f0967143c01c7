/* zynqo: the coefficient layer of MPEG-1, MPEG-2, MPEG-4 Visual, H.263 and H.261.
 *
 * Blocks are 64 signed 16-bit coefficients; raster order is position 8 x row + column. A scan index n
 * names the n-th coefficient along a scan (ScanOrder: ScanZigzag, ScanAlternateVertical,
 * ScanAlternateHorizontal). Each family states which scan codes it takes and what other values mean.
 *
 * Bit streams. The MPEG-1/2 block decoders read a word cursor (the generic VLC layer's: the pointer to
 * the current native 32-bit word and the position 31..0 of the next bit in it). The MPEG-4, H.263 and
 * H.261 coders use a byte cursor: ppBitStream points to the pointer to the current byte, pBitOffset to
 * the count 0..7 of that byte's bits already read or written, most significant bit first; an offset
 * above 7 (read as unsigned) gives StatusBadBitOffset. On success both advance past the bits used; on
 * a data error they keep their entry values unless a function says otherwise. Writers keep the used
 * high bits of the current byte, store every further byte that a code reaches whole, leave the bits
 * below the last code 0 and touch no byte beyond the one that holds the last written bit.
 *
 * Hostile streams: any bits give a block or an error status; no call reads or writes outside its
 * documented footprint or loops without end. The calls take no stream length, so each family states
 * the most bytes one call can read; a caller pads its buffer by that much. */
#ifndef ZYNQO_MPEG_CODING_H
#define ZYNQO_MPEG_CODING_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Scans -------------------------------------------------------------------------------------- */

/* Raster order to scan order: pDst[n] = pSrc[T[n]] with T the scan (ScanAlternateHorizontal,
 * ScanAlternateVertical, any other value zigzag). With nonZeroCount below 20 the block is taken as
 * sparse: pDst is cleared and the walk stops at the nonZeroCount-th non-zero value (all 64 are placed
 * when the count is at least the true one). pSrc and pDst must not overlap.
 * Statuses: StatusNullPointer (pSrc, pDst); StatusOutOfRange (nonZeroCount outside 1..64). */
ZYNEXPORT ZynStatus ZYNAPI zyniScanFwd_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t nonZeroCount, int32_t scan);

/* Scan order to raster order: pDst is cleared, pDst[0] = pSrc[0], and pDst[T[n]] = pSrc[n] for n = 1 to
 * lastIndex; entries of pSrc beyond lastIndex are not read. Scans as zyniScanFwd_16s_C1.
 * Statuses: StatusNullPointer (pSrc, pDst); StatusOutOfRange (lastIndex outside 0..63). */
ZYNEXPORT ZynStatus ZYNAPI zyniScanInv_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t lastIndex, int32_t scan);

/* ---- MPEG-1 and MPEG-2 block decoding ------------------------------------------------------------ */

/* Decode and dequantize one 8x8 block from a word cursor with the caller's tables, built by the generic
 * VLC layer: pDCSizeTable in value form (zyniHuffmanTableInitAlloc_32s) giving dct_dc_size, pFirstTable
 * and pACTable in run/level form (zyniHuffmanRunLevelTableInitAlloc_32s) with the sign bit inside each
 * code, end of block as run 254 and the escape as run 255. pScanTable: 64 raster positions (read modulo
 * 64), entry n for scan index n. pQuantMatrix: 64 weights in raster order. pDst: the block in raster
 * order, cleared first. QP is the quantizer scale; QP, weights and dcShift are not checked and products
 * wrap at 32 bits.
 *
 * Intra: dct_dc_size s, then s differential bits d (a leading 0 means d - 2^s + 1); the DC predictor
 * *pDCPred becomes *pDCPred + 8d (MPEG-1) or *pDCPred + d (MPEG-2) in 16-bit arithmetic, and index 0
 * holds it (MPEG-2: shifted left by dcShift = 3 - intra_dc_precision), neither clamped nor oddified.
 * Non-intra: a first code starting with bit 1 is run 0, level +1 or -1 (second bit 1); otherwise
 * pFirstTable. Then pACTable codes until end of block. Escapes: MPEG-1 run (6 bits) and level (8 bits,
 * with 8 more after 0 or -128); MPEG-2 run (6 bits) and level (12 bits).
 * Reconstruction ("/" truncates toward zero): MPEG-1 intra (2 l QP w) / 16, non-intra
 * ((2l + sign l) QP w) / 16, then even non-zero values move one toward zero, then -2048..2047.
 * MPEG-2 intra (l w 2QP) / 32, non-intra ((2l + sign l) w QP) / 32 (w 16 when pQuantMatrix is null),
 * saturated to -2048..2047; at end of block, when the sum of the block (DC included) is even, bit 0 of
 * raster position 63 is toggled.
 * *pLastIndex: the scan index of the last coefficient (the MPEG-2 non-intra form reports 0 as 1).
 * Reads: at most 65 codes, each through every level of its table, plus escapes and the DC.
 * Statuses: StatusNullPointer, in the order ppBitStream, pBitOffset, pDCSizeTable, *ppBitStream,
 * pACTable, pQuantMatrix, pDCPred, pLastIndex, pDst, pScanTable (intra) or ppBitStream, pBitOffset,
 * pFirstTable, pACTable, pDst, pQuantMatrix (MPEG-1 only), *ppBitStream, pLastIndex, pScanTable
 * (non-intra); StatusVLCError for a DC size the table lacks (block cleared, predictor and *pLastIndex
 * kept), a code the table lacks or a run past index 63: the cursor stays where decoding stopped, the
 * block keeps what was stored, *pLastIndex is not written and no mismatch control is applied. */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructDCTBlockIntra_MPEG1_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                                  const int32_t* pDCSizeTable, const int32_t* pACTable,
                                                                  const uint32_t* pScanTable, int32_t QP,
                                                                  const int16_t* pQuantMatrix, int16_t* pDCPred,
                                                                  int16_t* pDst, int32_t* pLastIndex);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructDCTBlockIntra_MPEG2_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                                  const int32_t* pDCSizeTable, const int32_t* pACTable,
                                                                  const uint32_t* pScanTable, int32_t QP,
                                                                  const int16_t* pQuantMatrix, int16_t* pDCPred,
                                                                  int32_t dcShift, int16_t* pDst, int32_t* pLastIndex);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructDCTBlock_MPEG1_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                             const int32_t* pFirstTable, const int32_t* pACTable,
                                                             const uint32_t* pScanTable, int32_t QP,
                                                             const int16_t* pQuantMatrix, int16_t* pDst,
                                                             int32_t* pLastIndex);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructDCTBlock_MPEG2_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                             const int32_t* pFirstTable, const int32_t* pACTable,
                                                             const uint32_t* pScanTable, int32_t QP,
                                                             const int16_t* pQuantMatrix, int16_t* pDst,
                                                             int32_t* pLastIndex);

/* ---- MPEG-2 quantization in place ----------------------------------------------------------------- */

/* Forward: level = c * f * r(i) in double from the floats f = 16 / QP and r(i) = pRecipMatrix[i] (the
 * reciprocal of each weight, raster order), truncated toward zero and clamped to -2047..2047. The intra
 * form leaves index 0 as it is and takes the default intra matrix's reciprocals (1/W to six decimals)
 * when pRecipMatrix is null. The non-intra form without reciprocals leaves the block as it is for QP 1
 * or less and otherwise takes level = (c * m) / 65536 with m = (QP / 2 + 65536) / QP, clamped.
 * *pCount: the number of non-zero values of the result (index 0 included).
 * Statuses: StatusNullPointer (pSrcDst, pCount); StatusDivByZero (QP 0). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntra_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const float* pRecipMatrix,
                                                        int32_t* pCount);
ZYNEXPORT ZynStatus ZYNAPI zyniQuant_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const float* pRecipMatrix,
                                                   int32_t* pCount);

/* Inverse: intra (indices 1..63, index 0 kept) r = (c w 2QP) / 32; non-intra (all, zeros stay 0)
 * r = ((2c + sign c) w QP) / 32, or ((2c + sign c) QP) / 2 without a matrix; truncated toward zero,
 * clamped to -2048..2047; then mismatch control on position 63 (toggled when the block's sum, DC
 * included, is even). Weights in raster order; products wrap at 32 bits.
 * Statuses: StatusNullPointer (pSrcDst, then pQuantMatrix for the intra form). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntra_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const int16_t* pQuantMatrix);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInv_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const int16_t* pQuantMatrix);

/* ---- MPEG-4 and H.263 quantization in place ------------------------------------------------------- */

/* The MPEG-4 specifications. The caller provides the bytes that GetSize reports (412 forward, 156
 * inverse) and passes that pointer to every call; the record lies at the first 16-byte boundary at or
 * after it. Init writes the tag and bit depth, then (with a matrix) the weights, then matrixFlag; a
 * zero weight stops it with StatusBadQuantizer, the weights before it written and matrixFlag not, and
 * such a specification must be initialised again. The tags are not checked by the quantizers. */
typedef struct QuantSpec_MPEG4 {
  uint16_t weights[64];           /* the matrix weight, halved when bitsPerPixel is below 9 */
  uint32_t weightReciprocals[64]; /* floor(65536 / w) + 1 of the unhalved weight (depth below 9) */
  int32_t bitsPerPixel;
  int32_t matrixFlag;
  uint32_t tag; /* 0x434D4155 inter, 0x434D4154 intra */
} QuantSpec_MPEG4;

typedef struct QuantInvSpec_MPEG4 {
  uint16_t weights[64];
  int32_t bitsPerPixel; /* 4..12 */
  int32_t matrixFlag;
  uint32_t tag; /* 0x434D4153 inter, 0x434D4152 intra */
} QuantInvSpec_MPEG4;

/* *pSize = 412 (forward) or 156 (inverse); the intra and inter names are one function.
 * Statuses: StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInterGetSize_MPEG4(int32_t* pSize);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntraGetSize_MPEG4(int32_t* pSize);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInterGetSize_MPEG4(int32_t* pSize);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntraGetSize_MPEG4(int32_t* pSize);

/* Lay a specification into pSpec. pQuantMatrix: 64 weights 1..255 indexed like the blocks, or null for
 * the second (uniform) method. Statuses: StatusNullPointer (pSpec); the inverse forms StatusOutOfRange
 * for bitsPerPixel outside 4..12 (nothing written); StatusBadQuantizer at a zero weight. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInterInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntraInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInterInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntraInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel);

/* H.263 forward quantization of all 64 values, h = QP >> 1, R = floor(65536 / 2QP) + 1:
 * inter: level = sign(c) ((|c| - h) R >> 16) when |c| - h >= 2QP, else 0. Intra (advIntraFlag 0): AC
 * level = sign(c) (|c| R >> 16) when |c| >= 2QP; index 0 becomes (d + 4) >> 3 of the DC d, with 0 given
 * as 1 and 255 as 254. Intra with advIntraFlag (Annex I), all 64: o = 3QP >> 2, level =
 * sign(c) ((|c| + o) R >> 16) when |c| + o >= 2QP. Levels are clamped to -127..127 when QP is below 8
 * and modQuantFlag is 0 (Annex I: whenever modQuantFlag is 0). *pCount: the non-zero levels (the base
 * intra form adds 1 for the DC). Statuses: StatusNullPointer (pSrcDst, pCount); StatusBadQuantizer (QP
 * outside 1..31). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInter_H263_16s_C1I(int16_t* pSrcDst, int32_t QP, int32_t* pCount,
                                                       int32_t modQuantFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntra_H263_16s_C1I(int16_t* pSrcDst, int32_t QP, int32_t* pCount,
                                                       int32_t advIntraFlag, int32_t modQuantFlag);

/* MPEG-4 forward quantization with a forward specification (b its bit depth). Without a matrix the
 * H.263 rules (inter with h, intra AC without), by reciprocal for b below 9 and by division from 9 on.
 * With a matrix, q = ((16|c| + w/2) rw) >> 16 (b below 9) or (16|c| + w/2) / w, then for the intra AC
 * q + o with o = (3QP + 2) >> 2, divided by 2QP (reciprocal below 9). Levels are clamped to
 * -2047..2047. The intra DC d becomes (d +- s/2) / s with s the dc_scaler of QP and blockType (0
 * luminance, any other chrominance), 0 when |d| is below (s + 1) >> 1. *pCount: the non-zero levels,
 * the intra DC included. Statuses: StatusNullPointer (pSrcDst, pSpec, pCount); StatusBadQuantizer (QP
 * below 1, or above 31 at a depth below 9). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInter_MPEG4_16s_C1I(int16_t* pSrcDst, const void* pSpec, int32_t QP,
                                                        int32_t* pCount);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantIntra_MPEG4_16s_C1I(int16_t* pSrcDst, const void* pSpec, int32_t QP,
                                                        int32_t* pCount, int32_t blockType);

/* H.263 inverse quantization of array indices 0..lastIndex (later values untouched): a non-zero level
 * l becomes sign(l) (2QP|l| + h), h = QP for odd QP and QP - 1 for even QP, clamped to -2048..2047 when
 * modQuantFlag is 0 and wrapped to 16 bits when it is set. Intra (advIntraFlag 0): index 0, read as
 * unsigned, becomes 8 times itself and the AC from index 1 follow the rule above; with advIntraFlag
 * (Annex I) every value 0..lastIndex becomes 2QP l, wrapped to 16 bits.
 * Statuses: StatusNullPointer; StatusBadQuantizer (QP outside 1..31); StatusOutOfRange (lastIndex
 * outside 0..63). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInter_H263_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, int32_t QP,
                                                          int32_t modQuantFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntra_H263_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, int32_t QP,
                                                          int32_t advIntraFlag, int32_t modQuantFlag);

/* MPEG-4 inverse quantization with an inverse specification, indices 0..lastIndex, clamped to
 * -2^(b+3)..2^(b+3)-1. Without a matrix the H.263 rule. With a matrix: inter
 * sign(l) ((w QP (2|l| + 1)) >> 4); intra AC sign(l) ((w QP |l|) >> 3); then mismatch control on index
 * 63 (toggled when the sum of the stored values, the intra DC included, is even; an inter lastIndex
 * below 0 dequantizes nothing and toggles). Intra DC: dc_scaler(QP, blockType) times index 0, clamped;
 * with lastIndex 0 or below and a matrix, an even DC sets index 63 to 1. QP is not checked; products
 * wrap at 32 bits. Statuses: StatusNullPointer (pSrcDst, pSpec); StatusOutOfRange (lastIndex above 63). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvInter_MPEG4_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, const void* pSpec,
                                                           int32_t QP);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInvIntra_MPEG4_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, const void* pSpec,
                                                           int32_t QP, int32_t blockType);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MPEG_CODING_H */
