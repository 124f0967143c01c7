/* zynqo: DV and DV100 decoding.
 *
 * The road through a DV video segment: zyniHuffmanDecodeSegment_DV_8u16s (or its DV100 and one-pass
 * siblings) decodes the five compressed macroblocks of one segment into 64-coefficient blocks and one
 * parameter word per block; the caller dequantizes each block with tables picked by the quantization
 * number and class of that word, inverse-transforms it as the word's DCT-mode bit says (the 2-4-8
 * inverse here; the 8-8 inverse is not part of this header), and converts the macroblocks to
 * interleaved 8-bit 4:2:2 at full or reduced size. No function here keeps anything between calls. */
#ifndef ZYNQO_DV_H
#define ZYNQO_DV_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- The AC code table ----
 *
 * A code description (CodeDesc_DV) is an array of 32-bit words: word 0 the index width of this level
 * (also its longest code length), words 1 and 2 not read, then for each code length 1 .. width in turn a
 * signed count n (0 or negative: no codes of this length) followed by n triples (code right-aligned,
 * run, level). The sign bit of a DV code is part of its code word, so a code of non-zero amplitude is
 * listed once for each sign with the signed level. The segment decoders need two descriptions of width
 * 9: the first with every code not beginning 1111 (the end-of-block code 0110 among them, as level 0 and
 * a run of 63 or more), the second with every code beginning 1111 but not 1111111, written without its
 * first four bits. The 16-bit escape (1111111, an 8-bit amplitude, a sign bit) is in neither.
 *
 * The table (HuffmanTable_DV) is one allocation of 2^w1 + 2^w2 four-byte entries, the first level's
 * first; each entry holds, in this byte order, the code length (8 bits; in the second level the four
 * prefix bits are counted; 255 marks an entry no code fills), the run (8 bits, low bits of the listed
 * run) and the level x 64 (signed 16 bits, low bits of the product). Where codes overlap the later one
 * wins. */
typedef int32_t HuffmanTable_DV;

/* Builds the table from the two descriptions. Statuses: StatusNullPointer (pCodeDesc1, pCodeDesc2,
 * ppTable, in that order, nothing written); StatusNoMemory when the table does not fit 2^31 - 1 bytes or
 * the allocation fails (null is stored through ppTable). Release the table with
 * zyniFreeHuffmanTable_DV_32u (declared in zynqo/frame.h). */
ZYNEXPORT ZynStatus ZYNAPI zyniInitAllocHuffmanTable_DV_32u(const uint32_t* pCodeDesc1, const uint32_t* pCodeDesc2,
                                                            HuffmanTable_DV** ppTable);

/* ---- Segment decoding ----
 *
 * pSrc is one 400-byte video segment: five compressed macroblocks of 80 bytes; byte 3 of each carries the
 * quantization number QNO in its low 4 bits (the high 4 bits are ignored), bytes 4 to 79 the block areas:
 *   DV:    blocks 0-3 (luma) 14 bytes each at 4, 18, 32, 46; blocks 4 (Cr) and 5 (Cb) 10 bytes at 60, 70;
 *   DV100: blocks 0-5 (luma 0-3, Cr 4-5) 10 bytes each at 4, 14, 24, 34, 44, 54; blocks 6, 7 (Cb) 8 bytes
 *          at 64, 72.
 * A block area starts with the 9-bit DC, one bit (the DCT mode in DV; unused in DV100) and the 2-bit class
 * number; the AC codes follow. A block whose codes do not fit its area continues in the bits that other
 * blocks of its macroblock left over, then in those of the whole segment (IEC 61834-2 / SMPTE 314M,
 * SMPTE 370M). Only the 400 bytes are read.
 *
 * pScan: 2 x 64 raster indices (0 to 63); entry dctMode x 64 + k places scan position k. DV100 blocks use
 * the first 64. pDst: 64 coefficients per block, block k = 6m + b (DV) or 8m + b (DV100) at pDst + 64k, in
 * raster order; the DC is written as its 9-bit value x 128 and every decoded AC value as level x 64. Only
 * these are written: clear the blocks before the call. Amplitude-0 codes store 0.
 *
 * pBlockParams[k]: bit 0 the block ended with the end-of-block code; bits 4-5 the class number; bit 6 the
 * stream's bit after the DC (the DCT mode in DV); bits 8-15 the scan position of the last coefficient
 * stored (0: the DC only); bits 16-19 the QNO of the macroblock; the other bits 0. A block that the segment
 * has no bits left for keeps what it decoded, with bit 0 clear. A code whose run carries the position to 64
 * (the one-pass form: to scanLimit) or beyond ends its block without being stored (bit 0 clear unless it was
 * the end-of-block code), and the two full forms still hand the rest of its area to other blocks. A code the
 * table does not know ends its block where it stands (bit 0 clear), and the rest of that block's area is not
 * handed to other blocks.
 *
 * Statuses: StatusNullPointer (pSrc, pDst, pBlockParams, pScan, pTable, in that order; nothing written),
 * else StatusOk: stream data never give an error. The table must have been built from two descriptions of
 * width 9 (1024 entries). */
ZYNEXPORT ZynStatus ZYNAPI zyniHuffmanDecodeSegment_DV_8u16s(const uint8_t* pSrc, const uint32_t* pScan,
                                                             const HuffmanTable_DV* pTable, int16_t* pDst,
                                                             uint32_t* pBlockParams);
/* DV100: 40 blocks (2560 coefficients) and 40 parameter words. */
ZYNEXPORT ZynStatus ZYNAPI zyniHuffmanDecodeSegment_DV100_8u16s(const uint8_t* pSrc, const uint32_t* pScan,
                                                                const HuffmanTable_DV* pTable, int16_t* pDst,
                                                                uint32_t* pBlockParams);
/* DV, each block from its own area only (spare bits are not passed on), stopping before scan position
 * scanLimit: 0 to 64 (0 and 1: the DC only; with 1 the first AC code still sets bit 0 when it is the
 * end-of-block code); 128 to 255 count as negative and give the DC only; 65 to 127 are not allowed. */
ZYNEXPORT ZynStatus ZYNAPI zyniHuffmanDecodeSegmentOnePass_DV_8u16s(const uint8_t* pSrc, const uint32_t* pScan,
                                                                    const HuffmanTable_DV* pTable, int16_t* pDst,
                                                                    uint32_t* pBlockParams, uint8_t scanLimit);

/* ---- Inverse quantization and the 2-4-8 DCT ----
 *
 * Each works on one block of 64 signed 16-bit values in raster order, in place; tables are indexed by
 * block position. Arithmetic is 32-bit and wraps; right shifts round toward minus infinity; results are
 * stored modulo 2^16. Statuses: StatusNullPointer for a null pointer (in argument order, the block left
 * as it was), else StatusOk; no value is checked. */

/* c = 4 x ((c x t[i]) >> 16), t = pQuantInvTable: always a multiple of 4 (a small negative product gives -4). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantInv_DV_16s_C1I(int16_t* pSrcDst, const int16_t* pQuantInvTable);
/* c = ((c >> 3) x q[i] x w[i]) >> 16 at all 64 positions, DC included. For the standard's dequantization
 * of a decoded block (coefficients as the segment decoder stores them), q[i] is the quantization step of
 * position i's area for the block's QNO and class (doubled in class 3; 1 at the DC) and w[i] is
 * round(8192 / W[i]) with W the standard's weight of the block's DCT mode (16384 at the DC); the result is
 * what the inverse DCT takes. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantWeightBlockInv_DV_16s_C1I(int16_t* pSrcDst, const int16_t* pQuantTable,
                                                              const int16_t* pWeightTable);
/* DC: c >> 5; AC: ((c >> 6) x quantValue x w[i]) >> 5 (pWeightTable[0] is not read). For the standard's
 * dequantization quantValue is the quantization step and w the weights, both as the standard lists them. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantWeightBlockInv_DV100_16s_C1I(int16_t* pSrcDst, const int16_t* pWeightTable,
                                                                 int32_t quantValue);

/* The 2-4-8 DCT of IEC 61834-2 without the coefficient weighting: rows 0-3 of the coefficient block hold
 * the sum field (line 2z + line 2z + 1), rows 4-7 the difference field; a block of 64 samples s gives 8s at
 * position 0. The inverse takes coefficients and leaves 8x8 samples, in the integer arithmetic of the
 * standard's decoder (its constants rounded down, each field rounded before the two are combined): a forward
 * then inverse transform gives the samples back within 2. */
ZYNEXPORT ZynStatus ZYNAPI zyniDCT2x4x8Inv_16s_C1I(int16_t* pSrcDst);
/* The inverse, then each 2x2 group of samples averaged (truncated toward zero) into a 4x4 block written in
 * raster order over values 0 to 15; values 16 to 63 keep rows 2 to 7 of the full inverse. */
ZYNEXPORT ZynStatus ZYNAPI zyniDCT8x4x2To4x4Inv_DV_16s_C1I(int16_t* pSrcDst);
/* The forward transform: 8x8 samples to 2-4-8 coefficients. */
ZYNEXPORT ZynStatus ZYNAPI zyniDCT2x4x8Frw_16s_C1I(int16_t* pSrcDst);

/* ---- Macroblocks to interleaved 4:2:2 ----
 *
 * A source macroblock is six blocks of 64 signed 16-bit samples centred on zero, as the segment decoder
 * lays them: Y0, Y1, Y2, Y3, Cr, Cb (DV100: eight, luma 0-3, Cr 4-5, Cb 6-7). Reduced blocks (the 16x4,
 * 8x8, 8x8x5 and 8x4x5 forms) hold a 4x4 block in values 0 to 15, as zyniDCT8x4x2To4x4Inv_DV_16s_C1I leaves
 * it; their values 16 to 63 are not read. Picture area of a macroblock: 4:1:1 Y0-Y3 side by side (32x8);
 * 4:1:1 right edge and 4:2:0 Y0 Y1 over Y2 Y3 (16x16); 4:2:2 the blocks in positions 0 and 2 side by side
 * (16x8; positions 1 and 3 are not read). Output: row y of a macroblock's rectangle at its destination
 * pointer + y x dstStep (bytes, any value); luma pair j of a row is the four bytes Y(2j) Cb(j) Y(2j+1) Cr(j);
 * every byte is clamp(v + 128, 0, 255) of its value v. Means truncate toward zero.
 *
 * 5MB forms take arrays of five source and five destination pointers, macroblocks 0 to 4 converted in
 * order. Null entries, by form:
 *   - 4:1:1 (5MB, 16x4x5MB, ZoomOut2, ZoomOut4): the first null source entry ends the list (StatusOk); a
 *     null destination entry of a macroblock before it is StatusNullPointer, nothing written.
 *   - 4:1:1 ZoomOut8: a null destination entry skips its macroblock; a null source entry with a non-null
 *     destination entry is StatusNullPointer, nothing written.
 *   - 4:2:0 5MB, 4:2:2 8x4x5MB, 4:2:0 ZoomOut2/4/8: any null entry is StatusNullPointer, nothing written.
 *   - 4:2:0 8x8x5MB, 4:2:2 5MB, 4:2:2 ZoomOut2/4/8: a null source, then destination entry returns
 *     StatusNullPointer when its macroblock is reached; the macroblocks before it stay written.
 *   - DV100 halves: any null destination entry is StatusNullPointer, nothing written.
 * Every form returns StatusNullPointer first for a null pSrc or pDst, writing nothing. */

/* Full size, bytes x rows per macroblock. 4:1:1, 64x8: each chroma sample gives itself and the mean of it
 * and its right neighbour in the same block row; the last of a row is repeated. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                    uint8_t* const pDst[5], int32_t dstStep);
/* 4:1:1 right edge, 32x16: chroma columns 0-3 serve the upper half, 4-7 the lower, doubled as above. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                     int32_t dstStep);
/* 4:1:1 reduced, 32x4: each chroma value serves two pairs. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_16x4x5MB_DV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                          uint8_t* const pDst[5], int32_t dstStep);
/* 4:1:1 right edge reduced, 16x8: chroma columns 0-1 serve the upper half, 2-3 the lower, each twice. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_8x8MB_DV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                       int32_t dstStep);
/* 4:2:0, 32x16: chroma rows go by field, rows 4i and 4i+2 taking chroma row 2i, rows 4i+1 and 4i+3 row 2i+1. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                    uint8_t* const pDst[5], int32_t dstStep);
/* 4:2:0 reduced, 16x8: rows 2i and 2i+1 take chroma row i. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_8x8x5MB_DV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                         uint8_t* const pDst[5], int32_t dstStep);
/* 4:2:2, 32x8. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                    uint8_t* const pDst[5], int32_t dstStep);
/* 4:2:2 reduced, 16x4. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_8x4x5MB_DV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                         uint8_t* const pDst[5], int32_t dstStep);
/* DV100: pSrc holds five macroblocks of eight blocks (macroblock m at value 512m); pDst[2m] receives the
 * first half of macroblock m (luma 0 and 1, Cr 4, Cb 6), pDst[2m+1] the second (luma 2 and 3, Cr 5, Cb 7),
 * 32x8 bytes each. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R(const int16_t* pSrc,
                                                                                   uint8_t* const pDst[10],
                                                                                   int32_t dstStep);

/* Reduced by 2 or 4: every output sample is the mean (truncated toward zero) of the full-size source
 * samples it covers, luma f x f, chroma every sample whose picture area overlaps the pair's. Reduced by 8:
 * every byte is value 0 of one block (the other 63 values are not read), the rows of a macroblock being
 * 4:1:1 5MB Y0 Cb Y1 Cr Y2 Cb Y3 Cr; 4:1:1 Edge and 4:2:0 Y0 Cb Y1 Cr, then Y2 Cb Y3 Cr; 4:2:2 Y0 Cb Y2 Cr
 * (Y0 to Y3 the blocks in positions 0 to 3). Rectangles,
 * bytes x rows, for ZoomOut2 / 4 / 8: 4:1:1 5MB 32x4, 16x2, 8x1; 4:1:1 Edge 16x8, 8x4, 4x2; 4:2:0 16x8, 8x4,
 * 4x2; 4:2:2 16x4, 8x2, 4x1. The 4:1:1 and 4:2:2 ZoomOut8 5MB forms write one row and take no step. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5]);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5], int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                             uint8_t* const pDst[5]);
/* 4:1:1 right edge, one macroblock. */
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                              int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                              int32_t dstStep);
ZYNEXPORT ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut8_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                              int32_t dstStep);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_DV_H */
