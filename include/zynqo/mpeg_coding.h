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
 * for bitsPerPixel outside 4..12 (nothing written); StatusBadQuantizer at a zero weight, the record at pSpec
 * then filled only up to that weight and not to be used. */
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

/* ---- MPEG-4 Visual texture decoding (byte cursor) ------------------------------------------------- */

/* dct_dc_size (luminance codes for blockType 0, chrominance for any other value) and
 * dct_dc_differential: size 0 gives 0; otherwise `size` bits v give v when the first is 1, else
 * v - 2^size + 1; a size above 8 is followed by a marker bit 1. *pDCDiff is written only on success.
 * Reads at most 8 bytes from the cursor's byte.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, pDCDiff, *ppBitStream); StatusBadBitOffset;
 * StatusBitStreamError (no size code, or a marker bit 0; cursor kept). */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeDCIntra_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                         int16_t* pDCDiff, int32_t blockType);

/* TCOEF decoding of one block (ISO/IEC 14496-2 Tables B-16 intra and B-17 inter, with the three
 * escapes), or reversible codes read forward when rvlcFlag is set. pCoeffs is cleared (the intra form
 * keeps index 0 when intraDCVLCFlag says the DC was coded apart, and then starts at scan index 1), then
 * each level is stored at the raster position of its scan index: intra scan 0 zigzag, 1 alternate
 * vertical, 2 alternate horizontal; inter 0 zigzag, 1 alternate vertical; any other value stores at the
 * scan index itself. *pLastIndex: the scan index of the code with last set.
 * Reads at most 244 bytes from the cursor's byte (64 codes of at most 30 bits, and 3 bytes of look-ahead).
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, pCoeffs, pLastIndex, *ppBitStream);
 * StatusBadBitOffset; StatusBitStreamError for bits that are no code, a forbidden escape field (a
 * marker 0, a fixed-length level 0 or -2048, an escape after the first or second escape form) or a run
 * past index 63: the cursor is kept, the block holds what was stored, *pLastIndex the index of the last
 * stored level (the start index when none), or after an overrun the index reached (64 or more). */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsIntra_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                             int16_t* pCoeffs, int32_t* pLastIndex, int32_t rvlcFlag,
                                                             int32_t intraDCVLCFlag, int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsInter_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                             int16_t* pCoeffs, int32_t* pLastIndex, int32_t rvlcFlag,
                                                             int32_t scan);

/* Reversible codes read backward: the cursor marks the bit after the block's last code. The first code
 * read must have last set; the next one with last set belongs to the block before and stops the walk.
 * Levels are stored at their scan index (no table), the block cleared first (the intra form keeps index
 * 0 with intraDCVLCFlag). On success *pLastIndex is the last scan index and the cursor moves back to the
 * block's first bit, ready for the block before. Reads at most the 248 bytes before the cursor's byte,
 * and that byte itself when the offset is above 0, nothing after it. Statuses: as the forward decoders; on
 * StatusBitStreamError (no code, a bad escape field, a first code without last, more codes than the block holds, or a
 * run that would place the first level below the start) the cursor is kept, nothing is moved and *pLastIndex is the
 * position the walk reached. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                     int16_t* pCoeffs, int32_t* pLastIndex,
                                                                     int32_t intraDCVLCFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsInterRVLCBack_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                     int16_t* pCoeffs, int32_t* pLastIndex);

/* Inter decoding with inverse quantization by an inverse specification (QuantInvSpec_MPEG4 memory, as
 * for zyniQuantInvInter_MPEG4_16s_C1I): the same block as zyniDecodeCoeffsInter_MPEG4_1u16s with the
 * scan (1 alternate vertical, any other value zigzag) followed by zyniQuantInvInter_MPEG4_16s_C1I with
 * lastIndex 63, whose status the reversible path returns after a clean decode. QP is not checked.
 * Reads and statuses as zyniDecodeCoeffsInter_MPEG4_1u16s (pSpec is checked for null after pLastIndex). */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructCoeffsInter_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                  int16_t* pCoeffs, int32_t* pLastIndex,
                                                                  int32_t rvlcFlag, int32_t scan, const void* pSpec,
                                                                  int32_t QP);

/* ---- MPEG-4 Visual texture encoding (byte cursor) ------------------------------------------------- */

/* dct_dc_size (chrominance codes for blockType 1, luminance for any other value), the low `size` bits
 * of dcDiff (of dcDiff - 1 when negative) and, for sizes above 8, a marker bit 1.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, *ppBitStream); StatusBadBitOffset;
 * StatusOutOfRange (dcDiff beyond +-4095; nothing written). */
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeDCIntra_MPEG4_16s1u(int16_t dcDiff, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                         int32_t blockType);

/* TCOEF or (rvlcFlag) reversible codes of the non-zero levels along the scan (intra 1 alternate
 * vertical, 2 alternate horizontal; inter 1 alternate vertical; -1 array order; any other value
 * zigzag), from index 1 when intraDCVLCFlag says the DC is coded apart, else from 0. The
 * nonZeroCount-th level is coded with last set and ends the block; a walk that passes index 63 first
 * writes no last code. Each level takes the first form that applies: its code, the level offset by
 * LMAX, the run offset by RMAX + 1, or the 30-bit fixed-length escape (reversible codes: the code or
 * the 30-bit escape). Levels beyond the escapes' range are written with their low bits.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, pCoeffs, *ppBitStream); StatusBadBitOffset;
 * StatusOutOfRange (nonZeroCount outside 1..64, or above 63 with intraDCVLCFlag). */
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsIntra_MPEG4_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream,
                                                             int32_t* pBitOffset, int32_t nonZeroCount,
                                                             int32_t rvlcFlag, int32_t intraDCVLCFlag, int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsInter_MPEG4_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream,
                                                             int32_t* pBitOffset, int32_t nonZeroCount,
                                                             int32_t rvlcFlag, int32_t scan);

/* ---- H.263 coefficient decoding (byte cursor) ---------------------------------------------------- */

/* INTRADC: 8 bits; 0 and 128 are forbidden (StatusBitStreamError, cursor kept), 255 is given as 128.
 * Reads 4 bytes from the cursor's byte. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeDCIntra_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                        int16_t* pDCLevel);

/* TCOEF levels (ITU-T H.263 Table 16; Annex I Table I.2 for the intra form with advIntraFlag) until the
 * code with last set. The escape carries last, run and an 8-bit level (0 and -128 forbidden); with
 * modQuantFlag (Annex T) -128 announces an 11-bit level, its 5 low bits first. The block is cleared
 * (the base intra form keeps index 0 and starts at scan index 1) and each level stored at the raster
 * position of its scan index: 0 zigzag, 1 alternate vertical, 2 alternate horizontal, any other value
 * the scan index itself. Reads at most 269 bytes from the cursor's byte (the intra forms included).
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, pCoeffs, pLastIndex, *ppBitStream);
 * StatusBadBitOffset; StatusBitStreamError (no code, a forbidden escape level, an extended level of 0,
 * a run past index 63): cursor kept, *pLastIndex the index of the last stored level (start - 1 when
 * none, also after an overrun). */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsInter_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                            int16_t* pCoeffs, int32_t* pLastIndex, int32_t modQuantFlag,
                                                            int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsIntra_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                            int16_t* pCoeffs, int32_t* pLastIndex, int32_t advIntraFlag,
                                                            int32_t modQuantFlag, int32_t scan);

/* Decoding with reconstruction, zigzag: sign(l) (2QP|l| + h), h = QP for odd QP and QP - 1 for even,
 * clamped to -2048..2047 (wrapped to 16 bits with modQuantFlag). The intra form reads INTRADC d first
 * (index 0 becomes 8d, 1024 for 255, also after an AC error, with the cursor then just past it); with
 * codedFlag 0 it writes only index 0 and sets *pLastIndex 0. With advIntraFlag the intra form decodes
 * the Annex I table from index 0 along `scan` (0, 1, 2; any other value zigzag) with 2QP l, wrapped to
 * 16 bits, ignoring codedFlag. Statuses: as the decoders, then StatusBadQuantizer (QP outside 1..31);
 * a forbidden INTRADC gives StatusBitStreamError with *pLastIndex -1 and the cursor kept. */
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructCoeffsInter_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                 int16_t* pCoeffs, int32_t* pLastIndex, int32_t QP,
                                                                 int32_t modQuantFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructCoeffsIntra_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                 int16_t* pCoeffs, int32_t* pLastIndex,
                                                                 int32_t codedFlag, int32_t QP, int32_t advIntraFlag,
                                                                 int32_t scan, int32_t modQuantFlag);

/* ---- H.263 coefficient encoding (byte cursor) ---------------------------------------------------- */

/* INTRADC: 1111 1111 for 128, else the low 8 bits of dcLevel.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, *ppBitStream); StatusBadBitOffset. */
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeDCIntra_H263_16s1u(int16_t dcLevel, uint8_t** ppBitStream, int32_t* pBitOffset);

/* TCOEF codes of the non-zero levels along `scan` (0 zigzag, 1 alternate vertical, 2 alternate
 * horizontal, any other value array order): inter from index 0; intra from index 1 with the H.263
 * table, or from 0 with the Annex I table when advIntraFlag is set. The nonZeroCount-th level is coded
 * with last set; a walk that passes index 63 first writes no last code. A (last, run, level) without a
 * code is escaped: last, run (6) and the low 8 bits of the level, or with modQuantFlag and |level| of
 * 128 or more, 1000 0000 and the 11-bit level, 5 low bits first.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, pCoeffs, *ppBitStream); StatusBadBitOffset;
 * StatusOutOfRange (nonZeroCount outside 1..64). */
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsInter_H263_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream,
                                                            int32_t* pBitOffset, int32_t nonZeroCount,
                                                            int32_t modQuantFlag, int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsIntra_H263_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream,
                                                            int32_t* pBitOffset, int32_t nonZeroCount,
                                                            int32_t advIntraFlag, int32_t modQuantFlag, int32_t scan);

/* ---- H.261 texture coding and loop filter --------------------------------------------------------- */

/* TCOEFF codes (ITU-T H.261 Table 5) until EOB (10). Inter blocks start at index 0, where a leading 1
 * and a sign bit mean +-1; the intra forms read INTRADC (8 bits, 0 and 128 forbidden, 255 standing for
 * 128) and start at index 1. The escape carries run (6) and an 8-bit level (0 and -128 forbidden). The
 * block is cleared and each value stored at the zigzag position of its scan index (at the scan index
 * itself for scan -1 in the decode forms; the reconstruct forms always use zigzag). Decode forms store
 * levels (the intra DC at index 0, also after an AC error, with the cursor then just past it).
 * Reconstruct forms store sign(l) (2QP|l| + h), h = QP for odd QP and QP - 1 for even, clamped to
 * -2048..2047, and 8d (1024 for 255) for the intra DC; their cursor moves only at EOB.
 * *pLastIndex: the index of the last stored value. Reads at most 166 bytes from the cursor's byte.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, *ppBitStream, pCoeffs, pLastIndex);
 * StatusBadBitOffset; StatusBadQuantizer (reconstruct forms, QP outside 1..31); StatusBitStreamError
 * (no code, a forbidden escape level or INTRADC, a run past index 63 whatever code carries it): the
 * cursor kept, *pLastIndex the index of the last stored value (-1 for a forbidden INTRADC). */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsInter_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                            int16_t* pCoeffs, int32_t* pLastIndex, int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCoeffsIntra_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                            int16_t* pCoeffs, int32_t* pLastIndex, int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructCoeffsInter_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                 int16_t* pCoeffs, int32_t* pLastIndex, int32_t QP);
ZYNEXPORT ZynStatus ZYNAPI zyniReconstructCoeffsIntra_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                                 int16_t* pCoeffs, int32_t* pLastIndex, int32_t QP);

/* Encoding of levels read along zigzag (array order for scan -1), ended by EOB. Inter: index 0 is coded
 * first (+-1 as 1s); intra: INTRADC is the low 8 bits of index 0 (1111 1111 for 128) and counts as one
 * of nonZeroCount. The walk stops after the nonZeroCount-th non-zero value. Pairs written with a
 * regular code: level 1 with run 0..26, level 2 with run 0..10, levels 3..5 with run + 2 level <= 11,
 * run 0 with levels up to 15; every other pair is the 20-bit escape with the low 8 bits of the level.
 * Statuses: StatusNullPointer (pCoeffs, ppBitStream, pBitOffset, *ppBitStream); StatusBadBitOffset;
 * StatusOutOfRange (nonZeroCount outside 1..64). */
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsInter_H261_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream,
                                                            int32_t* pBitOffset, int32_t nonZeroCount, int32_t scan);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsIntra_H261_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream,
                                                            int32_t* pBitOffset, int32_t nonZeroCount, int32_t scan);

/* The H.261 loop filter of one 8x8 block into another (they must not overlap): corners copied, edge
 * samples (s(-1) + 2s + s(+1) + 2) >> 2 along their edge, inner samples the 2-D separable filter
 * (H(y-1) + 2H(y) + H(y+1) + 8) >> 4 of the unrounded row sums H. Steps in bytes, not checked.
 * Statuses: StatusNullPointer (pSrc, pDst). */
ZYNEXPORT ZynStatus ZYNAPI zyniFilter8x8_H261_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                     int32_t dstStep);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MPEG_CODING_H */
