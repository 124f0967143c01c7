/* zynqo: H.264 entropy coding (CABAC encoding, Exp-Golomb and CAVLC decoding, CAVLC preparation) and the
 * forward transforms with quantization and level-scale generation (ITU-T H.264). */
#ifndef ZYNQO_H264_CODING_H
#define ZYNQO_H264_CODING_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ==== CABAC encoder (subclauses 9.3.1.1 and 9.3.4) ============================================
 * A state is set up for one slice over a caller buffer that already holds the slice header, codes bins
 * one call at a time and ends the slice with the flush bits. The buffer always holds the stream as bytes
 * in transmission order, the partly filled current word included (it is stored after every bin).
 *
 * The state: 492 bytes on 32-bit platforms (504 with 64-bit pointers; zyniCABACGetSize_H264 says which).
 * It needs 4-byte alignment only. Fields:
 *   pCurrentWord   the output word that receives the next bits;
 *   pBufferStart   pBuf of Init or of the last SetStream;
 *   pBufferLimit   the output never moves to a word at or beyond it: the first multiple of 4 at or above
 *                  pBuf + bufSize - 4 (for a bufSize that is a multiple of 4, the buffer's last word, which
 *                  is therefore never written);
 *   codILow        10 bits between calls;  codIRange  256..510 between calls;
 *   freeBits       the next output bit goes to bit freeBits - 1 of accumulator (above 31 only before the
 *                  first bit of a slice that starts at byte 0 of the buffer);
 *   accumulator    the current word, bit 31 first;  startBitOffset  bitOffset of Init;
 *   contextStates  one byte per ctxIdx 0..459: bits 0..5 pStateIdx, bit 6 valMPS.
 * After zyniCABACTerminateSlice_H264 the pointers are null; every function but GetContexts, Init and Free
 * then returns StatusNullPointer until the state is initialised again. */
typedef struct CABACEncoderState_H264 {
  uint32_t* pCurrentWord;
  uint32_t* pBufferStart;
  uint32_t* pBufferLimit;
  uint32_t codILow;
  uint32_t codIRange;
  uint32_t freeBits;
  uint32_t accumulator;
  uint32_t startBitOffset;
  uint8_t contextStates[460];
} CABACEncoderState_H264;

/* Writes the size in bytes of the state (sizeof(CABACEncoderState_H264)). StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACGetSize_H264(uint32_t* pSize);

/* Starts a slice. The slice data follows bit bitOffset of pBuf (bits counted from the first byte's highest):
 * the rest of a partly used byte is filled with cabac_alignment_one_bit 1s, and the data starts at byte
 * b = ceil(bitOffset / 8). Contexts are initialised from Clip3(0, 51, sliceQP) for the slice kind: initIdc -1
 * for I and SI slices (ctxIdx 0..10 and 60..459), 0..2 the cabac_init_idc of P, SP and B slices (ctxIdx
 * 11..459); ctxIdx 276 is set to the terminating state; the others keep what the memory held.
 * Reads and writes only within pBuf[0 .. bufSize - 1]; nothing before pBuf.
 * Statuses, in check order: StatusNullPointer (pState, pBuf); StatusOutOfRange (initIdc outside -1..2);
 * StatusBadSize (bufSize 0); StatusMisalignedBuffer (warning: pBuf not 4-byte aligned, nothing done);
 * StatusBadSize (b rounded up to a multiple of 4 exceeds bufSize, so the current word would lie outside). */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACInit_H264(CABACEncoderState_H264* pState, uint32_t* pBuf, uint32_t bitOffset,
                                              uint32_t bufSize, int32_t sliceQP, int32_t initIdc);

/* As Init, on a zeroed state allocated through the core library, handed back in *ppState. The checks are
 * those of Init, all before the allocation; then StatusAllocFailed (*ppState unchanged). */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACInitAlloc_H264(CABACEncoderState_H264** ppState, uint32_t* pBuf, uint32_t bitOffset,
                                                   uint32_t bufSize, int32_t sliceQP, int32_t initIdc);

/* Releases a state made by InitAlloc. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACFree_H264(CABACEncoderState_H264* pState);

/* Codes one context-coded bin with context ctxIdx, or one bypass bin. end_of_slice_flag is a context-coded
 * bin with ctxIdx 276. Statuses: StatusNullPointer (pState, or a terminated state); StatusOutOfRange (binVal
 * above 1, ctxIdx 460 or more); StatusOutputFull when the bin needs a word at or beyond the limit: then
 * nothing is written and the state is unchanged, so the caller moves to a larger buffer with
 * zyniCABACSetStream_H264 and codes the same bin again. */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACEncodeBin_H264(uint32_t ctxIdx, uint32_t binVal, CABACEncoderState_H264* pState);
ZYNEXPORT ZynStatus ZYNAPI zyniCABACEncodeBinBypass_H264(uint32_t binVal, CABACEncoderState_H264* pState);

/* Ends the slice after end_of_slice_flag 1: writes the last two bits of codILow and the rbsp_stop_one_bit,
 * writes to *pBytes the number of bytes from pBuf to the byte holding that stop bit (header included), and
 * clears the registers and pointers (startBitOffset and the contexts stay).
 * Statuses: StatusNullPointer (pState, pBytes, a terminated state); StatusNoMemory when the bits need a word
 * at or beyond the limit: the current word has been written, nothing else, and the caller may move the
 * buffer and call again. */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACTerminateSlice_H264(uint32_t* pBytes, CABACEncoderState_H264* pState);

/* Writes the length coded so far, in bits from pBuf (the header included, not the first discarded coder
 * bit), or the byte-aligned start of the slice data when that is larger. StatusNullPointer (pBits, pState,
 * a terminated state). */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACGetStreamSize_H264(uint32_t* pBits, CABACEncoderState_H264* pState);

/* Moves the encoder to the buffer pBuf at the same offset. Nothing is copied: the caller first copies the
 * bytes written so far (at least those before the current word) to the same offsets of the new buffer,
 * since later carries are added into them. Statuses: StatusNullPointer (pState, pBuf, a terminated state);
 * StatusBadSize (bufSize 0); StatusMisalignedBuffer (warning, nothing done); StatusBadSize when the new
 * limit is not beyond the current word or its offset from pBuf is not larger than the old one. */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACSetStream_H264(uint32_t* pBuf, uint32_t bufSize, CABACEncoderState_H264* pState);

/* Copies contextStates[firstCtx .. firstCtx + count - 1] to pDst. StatusNullPointer (pState, pDst);
 * StatusOutOfRange (firstCtx + count above 460). */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACGetContexts_H264(const CABACEncoderState_H264* pState, uint32_t firstCtx,
                                                     uint8_t* pDst, uint32_t count);

/* Codes one residual block after its coded_block_flag (residual_block_cabac, subclauses 7.3.5.3.3 and 9.3):
 * the significance map, then coeff_abs_level_minus1 and the signs. pCoeffs: the block in scanning order
 * (entry 0 is the first AC position for ctxBlockCat 1 and 4); pCoeffs[lastCoeffIdx] is the last non-zero
 * one. ctxBlockCat 0..5 (Intra 16x16 DC, Intra 16x16 AC, luma 4x4, chroma DC, chroma AC, luma 8x8) gives the
 * coefficient count 16, 15, 16, 4 << log2NumC8x8, 15, 64; log2NumC8x8 is 0 (4:2:0) or 1 (4:2:2) for chroma
 * DC and 0 otherwise. frameFlag 1 selects the frame-coded, 0 the field-coded contexts.
 * All or nothing: when a bin fails, the state and the bytes before the word that was current at the call
 * are put back as they were, so the caller moves the buffer and codes the block again.
 * Statuses: StatusNullPointer (pCoeffs, pState, a terminated state); StatusOutOfRange (ctxBlockCat above 5,
 * frameFlag above 1); StatusValueOutOfRange (log2NumC8x8 not 0 outside chroma DC); StatusOutOfRange
 * (log2NumC8x8 above 1, lastCoeffIdx not below the count); StatusOutputFull. */
ZYNEXPORT ZynStatus ZYNAPI zyniCABACEncodeResidualBlock_H264_16s(const int16_t* pCoeffs, uint32_t lastCoeffIdx,
                                                                 uint32_t ctxBlockCat, uint32_t log2NumC8x8,
                                                                 uint32_t frameFlag, CABACEncoderState_H264* pState);
ZYNEXPORT ZynStatus ZYNAPI zyniCABACEncodeResidualBlock_H264_32s(const int32_t* pCoeffs, uint32_t lastCoeffIdx,
                                                                 uint32_t ctxBlockCat, uint32_t log2NumC8x8,
                                                                 uint32_t frameFlag, CABACEncoderState_H264* pState);

/* ==== Exp-Golomb decoding (subclause 9.1) ======================================================
 * Decodes one ue(v) code, or se(v) when isSigned is not 0, from the word cursor (see frame.h) and leaves the
 * cursor after it. The 16-bit form decodes codes of up to 16 leading zeros and stores the low 16 bits of the
 * value; the 32-bit form decodes up to 31 leading zeros (unsigned codeNum for ue(v), signed for se(v)).
 * A longer code (17..32 zeros in the 16-bit form, 32 in the 32-bit form) is passed over and gives 0 with
 * StatusOk. A call reads at most 64 bits from the cursor: the current word and the two after it.
 * Statuses: StatusNullPointer (ppBitStream, pBitOffset, pDst, *ppBitStream); StatusValueOutOfRange (position
 * outside 0..31); StatusVLCError when 33 zero bits follow the cursor (cursor and *pDst unchanged). */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeExpGolombOne_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                             int16_t* pDst, uint8_t isSigned);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeExpGolombOne_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                             int32_t* pDst, int32_t isSigned);

/* ==== CAVLC decoding (subclause 9.2) ==========================================================
 * Each call decodes one residual block from the word cursor (see frame.h; the position is used as it is)
 * with tables the caller built by zyniHuffmanTableInitAlloc_32s from the H.264 code lists:
 *   coeff_token   value TotalCoeff x 256 + TrailingOnes. ppTblCoeffToken[0] for 0 <= nC < 2, [1] for
 *                 2 <= nC < 4, [2] for 4 <= nC < 8 (nC of 8 or more reads the 6-bit fixed-length code and no
 *                 table); pTblCoeffToken the nC = -1 (2x2) or nC = -2 (2x4) table;
 *   total_zeros   ppTblTotalZeros[tzVlcIndex], entry 0 unused: 1..15 for 4x4 blocks, 1..3 for 2x2, 1..7 for 2x4;
 *   run_before    ppTblRunBefore[zerosLeft], entry 0 unused: 1..6, and 7..14 all the zerosLeft > 6 table.
 * pScanMatrix gives the raster position of each scan index (zigzag or field scan).
 * *pNumCoeff receives TotalCoeff. When it is not 0 the block (16, 4 or 8 values, raster order, zero where no
 * coefficient was decoded) is written at *ppDstCoeffs, which then advances past it; with TotalCoeff 0
 * nothing else is written. 16-bit forms store levels as their low 16 bits (+32768 reads as -32768).
 * The stream has no end limit: a call reads at most 1240 bits past the cursor (pad the stream by 40 words)
 * when no table level reads past the longest code of its table, and the excess of each lookup otherwise.
 * Statuses: StatusNullPointer (a pointer tested up front; a needed table when it is reached, the cursor then
 * left where decoding stopped); StatusOutOfRange (maxNumCoeff not 15 or 16 in the plain 4x4 forms, nC below
 * 0); StatusVLCError, the cursor set back to its entry position and *ppDstCoeffs not advanced: a code not
 * in its table, TrailingOnes above 3, TotalCoeff or TotalCoeff + total_zeros above the block's maximum, a
 * level_prefix of 35 or more, and in the Idxs form a scan index outside 0..15 or a re-mapped coeff_token
 * with no pair. After a bad total_zeros or run_before code *pNumCoeff already holds TotalCoeff and the block
 * has been cleared (the Idxs form then leaves the cursor after the bits the table walk read).
 * Caller tables cannot carry a store off the block: a scan entry is taken modulo 16, a run_before value above
 * zerosLeft (or negative) as zerosLeft, and the Idxs form's block maximum is maxNumCoeff but at most 16. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCCoeffs_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                            int16_t* pNumCoeff, int16_t** ppDstCoeffs, int32_t nC,
                                                            int16_t maxNumCoeff, const int32_t* const* ppTblCoeffToken,
                                                            const int32_t* const* ppTblTotalZeros,
                                                            const int32_t* const* ppTblRunBefore,
                                                            const int32_t* pScanMatrix);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCCoeffs_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                            int16_t* pNumCoeff, int32_t** ppDstCoeffs, int32_t nC,
                                                            int16_t maxNumCoeff, const int32_t* const* ppTblCoeffToken,
                                                            const int32_t* const* ppTblTotalZeros,
                                                            const int32_t* const* ppTblRunBefore,
                                                            const int32_t* pScanMatrix);
/* The 4x4 form for coefficients at scan positions startIdx..endIdx only: with range = endIdx - startIdx + 1
 * below 16 each coeff_token is re-mapped to the pair of the same rank among the pairs that fit the range;
 * tzVlcIndex follows maxNumCoeff (= range; the 4x4 tables for 9 and more, the 2x4 chroma DC ones for 5..8,
 * the 2x2 ones for 4 or less). Checks: the pointers, then nC below 0. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCCoeffsIdxs_H264_1u16s(
    const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff, int16_t** ppDstCoeffs, int32_t nC,
    int16_t maxNumCoeff, const int32_t* const* ppTblCoeffToken, const int32_t* const* ppTblTotalZeros,
    const int32_t* const* ppTblRunBefore, const int32_t* pScanMatrix, int32_t startIdx, int32_t endIdx);
/* 2x2 chroma DC (4 values). The 16-bit form decodes the two shortest codes itself and tests ppDstCoeffs and
 * the tables only when it needs them. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                                    int16_t* pNumCoeff, int16_t** ppDstCoeffs,
                                                                    const int32_t* pTblCoeffToken,
                                                                    const int32_t* const* ppTblTotalZeros,
                                                                    const int32_t* const* ppTblRunBefore);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCChromaDcCoeffs_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                                    int16_t* pNumCoeff, int32_t** ppDstCoeffs,
                                                                    const int32_t* pTblCoeffToken,
                                                                    const int32_t* const* ppTblTotalZeros,
                                                                    const int32_t* const* ppTblRunBefore);
/* 2x4 chroma DC of 4:2:2 (8 values, 2 a row), scan order raster 0, 2, 1, 4, 6, 3, 5, 7. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCChroma422DcCoeffs_H264_1u16s(
    const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff, int16_t** ppDstCoeffs,
    const int32_t* pTblCoeffToken, const int32_t* const* ppTblTotalZeros, const int32_t* const* ppTblRunBefore);
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeCAVLCChroma422DcCoeffs_H264_1u32s(
    const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff, int32_t** ppDstCoeffs,
    const int32_t* pTblCoeffToken, const int32_t* const* ppTblTotalZeros, const int32_t* const* ppTblRunBefore);

/* ==== CAVLC preparation (subclause 7.3.5.3.2) ===================================================
 * Turns one quantized block into the CAVLC syntax values; writes no bits. From the highest examined scan
 * index down: *pTrailingOnes (0..3); *pTrailingOneSigns, a bit per trailing one, 1 for -1, the first met in
 * the highest bit; *pNumCoeff (TotalCoeff); *pTotalZeros (zeros below the highest non-zero coefficient, or
 * the number of positions examined for an all-zero block); pLevels, the other non-zero coefficients highest
 * first (room for 16, 8 or 4); pRuns[k], the zeros between the k-th non-zero coefficient and the next lower
 * one (room for 15, 7 or 3; the lowest one's run is not written).
 * Chroma DC 2x2 reads raster 3, 2, 1, 0; 2x4 reads raster 7, 5, 3, 6, 4, 1, 2, 0. The 4x4 forms read scan
 * indices endIdx down to startIdx at raster pScanMatrix[index] (taken modulo 16).
 * Statuses: StatusNullPointer; StatusOutOfRange (endIdx above 15 or below startIdx; startIdx below 0 in the
 * 32-bit form). */
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeChromaDcCoeffsCAVLC_H264_16s(const int16_t* pSrc, uint8_t* pTrailingOnes,
                                                                  uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                                  uint8_t* pTotalZeros, int16_t* pLevels,
                                                                  uint8_t* pRuns);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsCAVLCChromaDC2x2_H264_32s(const int32_t* pSrc, uint8_t* pTrailingOnes,
                                                                     uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                                     uint8_t* pTotalZeros, int32_t* pLevels,
                                                                     uint8_t* pRuns);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsCAVLCChromaDC2x4_H264_16s(const int16_t* pSrc, uint8_t* pTrailingOnes,
                                                                     uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                                     uint8_t* pTotalZeros, int16_t* pLevels,
                                                                     uint8_t* pRuns);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsCAVLCChromaDC2x4_H264_32s(const int32_t* pSrc, uint8_t* pTrailingOnes,
                                                                     uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                                     uint8_t* pTotalZeros, int32_t* pLevels,
                                                                     uint8_t* pRuns);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsCAVLC_H264_16s(const int16_t* pSrc, uint8_t startIdx,
                                                          const int32_t* pScanMatrix, uint8_t endIdx,
                                                          uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns,
                                                          uint8_t* pNumCoeff, uint8_t* pTotalZeros, int16_t* pLevels,
                                                          uint8_t* pRuns);
ZYNEXPORT ZynStatus ZYNAPI zyniEncodeCoeffsCAVLC_H264_32s(const int32_t* pSrc, int32_t startIdx,
                                                          const int32_t* pScanMatrix, int32_t endIdx,
                                                          uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns,
                                                          uint8_t* pNumCoeff, uint8_t* pTotalZeros, int32_t* pLevels,
                                                          uint8_t* pRuns);

/* ==== Forward 4x4 and DC transforms with quantization ===========================================
 * Blocks in raster order: 4x4 (16 values), 2x2 chroma DC (c0 c1 / c2 c3), 2x4 chroma DC (2 a row, 4 rows), 4x4
 * luma DC. The forward core transform is Y = C X C^T (rows first) with C rows (1 1 1 1), (2 1 -1 -2),
 * (1 -1 -1 1), (1 -2 2 -1); the 16s forms store the low 16 bits of each result (exact for residuals up to
 * 910), the 32s forms 32 bits. The DC transforms are the Hadamards of the inverse DC transforms; the luma DC
 * result is (H c H) >> 1.
 * Quantization of a coefficient c with multiplier s, shift n and rounding offset r: m = (|c| x s + r) >> n,
 * the level -m for negative c; r is floor(2^n / 3) for intra and floor(2^n / 6) for inter blocks, 682 or 342
 * x 2^(n - 11) in the 2x4 chroma DC forms and with a caller table in the luma DC forms (always intra there).
 * Built-in multipliers MF(QP % 6, position class) use n = QP / 6 + 15 (4x4) or + 16 (DC); a caller table
 * pQuantScale (multiplier / weight, as zyniGenScaleLevel4x4_H264_8u16s_C1 makes it; the DC forms read entry
 * 0) uses n 4 smaller. The 2x4 chroma DC block quantizes at QP + 3.
 * Outputs: the levels; *pNumLevels the count of non-zero levels, negated in the transform-and-quantize forms
 * when level 0 is non-zero (in the two TransformQuantFwdLumaDC4x4 forms when the transformed DC is); and
 * *pLastScanIndex the largest pScanIndex[p] (scan index of raster position p) of a non-zero level, 0 if none.
 * Sums are 32-bit in the 16s forms and in zyniQuantizeResidual4x4Fwd_H264_16s32s_C1; 32-bit too, taken as
 * unsigned, in zyniTransformQuantFwd4x4_H264_16s32s_C1 (exact for residuals of up to 14 bits with the built-in
 * or generated multipliers); 64-bit in the 32s forms.
 * Statuses: StatusNullPointer (the required pointers; pQuantScale is optional where the list says so), then
 * StatusOutOfRange for QP (compared unsigned) above the function's limit. The three functions with an 8-bit
 * count return StatusLevelOverflow for a magnitude (zyniTransformQuantChromaDC_H264_16s_C1I,
 * zyniTransformQuantLumaDC_H264_16s_C1I) or a level (zyniTransformQuantResidual_H264_16s_C1I) above 2063: the
 * positions before it hold their levels, the count and last index as far as they went (not negated), the rest
 * of pSrcDst what it held (input, transformed coefficients, or the luma DC column pass).
 * In the DC forms pSrcDst holds the DC coefficients (transformFlag set) and receives the levels; pTransformed
 * receives the transformed block, or is read as it when transformFlag is 0. */
/* Forward transform only. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformResidual4x4Fwd_H264_16s_C1(const int16_t* pSrc, int16_t* pDst);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformResidual4x4Fwd_H264_32s_C1(const int32_t* pSrc, int32_t* pDst);
/* Quantization only, without negated count; QP 0..51 (32s: 0..87). pQuantScale required in the 16s32s form
 * (32-bit multipliers, which the 32s form takes too), optional otherwise. The 16s32s form writes 16-bit levels. */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantizeResidual4x4Fwd_H264_16s32s_C1(const int16_t* pSrc, int16_t* pDst,
                                                                     int32_t* pNumLevels, int32_t* pLastScanIndex,
                                                                     const int32_t* pQuantScale,
                                                                     const int16_t* pScanIndex, int32_t qp,
                                                                     int32_t intraFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantizeResidual4x4Fwd_H264_16s_C1(const int16_t* pSrc, int16_t* pDst,
                                                                  int32_t* pNumLevels, int32_t* pLastScanIndex,
                                                                  const int16_t* pQuantScale, const int16_t* pScanIndex,
                                                                  int32_t qp, int32_t intraFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantizeResidual4x4Fwd_H264_32s_C1(const int32_t* pSrc, int32_t* pDst,
                                                                  int32_t* pNumLevels, int32_t* pLastScanIndex,
                                                                  const int32_t* pQuantScale, const int16_t* pScanIndex,
                                                                  int32_t qp, int32_t intraFlag);
/* Transform and quantization of a 4x4 residual block; QP 0..87 (16s32s, 32-bit levels) or 0..51 (16s). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwd4x4_H264_16s32s_C1(const int16_t* pSrc, int32_t* pDst, int32_t qp,
                                                                   int32_t* pNumLevels, int32_t intraFlag,
                                                                   const int16_t* pScanIndex, int32_t* pLastScanIndex,
                                                                   const int16_t* pQuantScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwd4x4_H264_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t qp,
                                                                int32_t* pNumLevels, int32_t intraFlag,
                                                                const int16_t* pScanIndex, int32_t* pLastScanIndex,
                                                                const int16_t* pQuantScale);
/* In place, built-in multipliers, QP 0..51, 8-bit count and last index. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantResidual_H264_16s_C1I(int16_t* pSrcDst, int32_t qp, int8_t* pNumLevels,
                                                                   int8_t intraFlag, const int16_t* pScanIndex,
                                                                   int8_t* pLastScanIndex);
/* Chroma DC: 2x2 with an 8-bit count (QP 0..39), 2x2 and 2x4 (16s QP 0..39, 32s QP 0..75). */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantChromaDC_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                                   int8_t* pNumLevels, int8_t intraFlag,
                                                                   int8_t transformFlag);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x2_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed,
                                                                         int32_t qp, int32_t* pNumLevels,
                                                                         int32_t intraFlag, int32_t transformFlag,
                                                                         const int16_t* pQuantScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x2_H264_32s_C1I(int32_t* pSrcDst, int32_t* pTransformed,
                                                                         int32_t qp, int32_t* pNumLevels,
                                                                         int32_t intraFlag, int32_t transformFlag,
                                                                         const int16_t* pQuantScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x4_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed,
                                                                         int32_t qp, int32_t* pNumLevels,
                                                                         int32_t intraFlag, int32_t transformFlag,
                                                                         const int16_t* pQuantScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x4_H264_32s_C1I(int32_t* pSrcDst, int32_t* pTransformed,
                                                                         int32_t qp, int32_t* pNumLevels,
                                                                         int32_t intraFlag, int32_t transformFlag,
                                                                         const int16_t* pQuantScale);
/* Intra 16x16 luma DC: QP 0..51 (16s) or 0..87 (32s); the 8-bit-count form uses pSrcDst for its column pass. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed,
                                                                       int32_t qp, int32_t* pNumLevels,
                                                                       int32_t transformFlag, const int16_t* pScanIndex,
                                                                       int32_t* pLastScanIndex,
                                                                       const int16_t* pQuantScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantFwdLumaDC4x4_H264_32s_C1I(int32_t* pSrcDst, int32_t* pTransformed,
                                                                       int32_t qp, int32_t* pNumLevels,
                                                                       int32_t transformFlag, const int16_t* pScanIndex,
                                                                       int32_t* pLastScanIndex,
                                                                       const int16_t* pQuantScale);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformQuantLumaDC_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                                 int8_t* pNumLevels, int8_t transformFlag,
                                                                 const int16_t* pScanIndex, int8_t* pLastScanIndex);

/* ==== Forward 8x8 transform, 8x8 quantization, level-scale generation =============================
 * The 8x8 transform of the High profiles, rows then columns, 32-bit intermediates; the 16s forms store the
 * low 16 bits of each result, the in-place form reads the whole block before it writes. StatusNullPointer. */
ZYNEXPORT ZynStatus ZYNAPI zyniTransformFwdLuma8x8_H264_16s32s_C1(const int16_t* pSrc, int32_t* pDst);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformFwdLuma8x8_H264_16s_C1(const int16_t* pSrc, int16_t* pDst);
ZYNEXPORT ZynStatus ZYNAPI zyniTransformLuma8x8Fwd_H264_16s_C1I(int16_t* pSrcDst);
/* 8x8 quantization: n = qpPer + 12, r = 682 (intra) or 342 (inter) x 2^(qpPer + 1), s = pQuantScale[p]; the
 * 16s form sums in 32 bits and stores 16-bit levels, the 32s form sums in 64 bits. Count negated when level 0
 * is non-zero; last scan index as for the 4x4 quantizers. Statuses: StatusNullPointer; StatusBadQuantizer
 * (qpPer above 8, or above 14 in the 32s form). */
ZYNEXPORT ZynStatus ZYNAPI zyniQuantLuma8x8_H264_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t qpPer,
                                                        int32_t intraFlag, const int16_t* pScanIndex,
                                                        const int16_t* pQuantScale, int32_t* pNumLevels,
                                                        int32_t* pLastScanIndex);
ZYNEXPORT ZynStatus ZYNAPI zyniQuantLuma8x8_H264_32s_C1(const int32_t* pSrc, int32_t* pDst, int32_t qpPer,
                                                        int32_t intraFlag, const int16_t* pScanIndex,
                                                        const int16_t* pQuantScale, int32_t* pNumLevels,
                                                        int32_t* pLastScanIndex);
/* From a scaling matrix (weights, 16 = flat) and qpRem = QP % 6: pLevelScale[p] = weight x normAdjust(qpRem, p)
 * for the dequantizers, pQuantScale[p] = floor(MF(qpRem, p) / weight) for the quantizers (16 or 64 values,
 * raster order; the 8x8 matrix is 8 rows scalingStep bytes apart). A 4x4 weight of 0 gives 1 and 0.
 * Statuses: StatusNullPointer; 4x4: StatusOutOfRange for qpRem above 5 (unsigned); 8x8: StatusBadQuantizer for
 * qpRem above 5 or any weight of 0 (nothing written). */
ZYNEXPORT ZynStatus ZYNAPI zyniGenScaleLevel4x4_H264_8u16s_C1(const uint8_t* pScalingMatrix, int16_t* pLevelScale,
                                                              int16_t* pQuantScale, int32_t qpRem);
ZYNEXPORT ZynStatus ZYNAPI zyniGenScaleLevel8x8_H264_8u16s_D2(const uint8_t* pScalingMatrix, int32_t scalingStep,
                                                              int16_t* pLevelScale, int16_t* pQuantScale,
                                                              int32_t qpRem);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_H264_CODING_H */
