/* zynqo: the version query and the generic variable-length-code layer. */
#ifndef ZYNQO_FRAME_H
#define ZYNQO_FRAME_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* The constant version record; it and its texts live as long as the library is loaded.
 * Reads 8, 1, 0, 41664, "tq\0\0", "zynQO TQ (tq)", "8.1.0 (r41664)", "Jan 15 2014". */
typedef struct LibraryVersion {
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t versionUpdate;
  int32_t revision;
  char cpuCode[4];
  const char* pName;
  const char* pVersion;
  const char* pBuildDate;
} LibraryVersion;

/* Returns the same pointer on every call; checks nothing and cannot fail. */
ZYNEXPORT const LibraryVersion* ZYNAPI zynqoGetLibVersion(void);

/* ---- Word bit streams ----------------------------------------------------------------------
 * A reading cursor is the pair (ppBitStream, pBitOffset): *ppBitStream points to the current native
 * 32-bit word, whose bit 31 is read first (so a byte stream is given as big-endian words), and
 * *pBitOffset is the position 31..0 of the next bit in it. Reading n bits lowers the position by n,
 * moving to the next word below 0. The position is not range-checked.
 *
 * A writing cursor is the pair (ppBitStream, pBitOffset) with *pBitOffset the number 32..1 of free
 * bits left in the current word (32: empty). Codes are OR-ed into the current word from its highest
 * free bit, so its free bits must be zero; the part of a code that crosses into the next word is stored
 * there outright (that word is overwritten). A code that fills a word exactly moves to the next word
 * with 32 free bits and leaves it untouched, so it too must be zero.
 *
 * ---- Code lists (VLCSpecTable) ---------------------------------------------------------------
 * An array of int32_t:
 *   word 0          not read;
 *   word 1          N, the number of lookup levels (1 or more);
 *   words 2..N+1    the width in bits of each level, first level first (1..31);
 *   then, for code length L = 1, 2, 3, ... in turn, a count c(L) of codes of that length (0 allowed)
 *   followed by c(L) entries; a negative count ends the list.
 * An entry is (code, value) for value tables and (code, run, level) for run/level tables; the code word
 * holds the L-bit code right-aligned, first transmitted bit highest. A value fits in 24 signed bits and
 * is not 0xF0F1; a run is read from the low 8 bits of its word; a level fits in 16 signed bits.
 * Codes are 1 to 32 bits long. A decode table takes codes that are prefix-free and no longer than the
 * sum of the level widths; an encode table takes any code of up to 16 bits, and longer codes whose value
 * is below 2^15 (such as the sign-terminated escape codes of MPEG-2).
 *
 * ---- Decode tables (VLCDecodeTable) -------------------------------------------------------------
 * An array of 32-bit words made of sub-tables: a sub-table of width w is a header word holding w,
 * followed by 2^w entries indexed by the next w bits. The first level's sub-table starts at word 0.
 * Entry words:
 *   value leaf        bits 8..31 the value (signed), bits 0..7 u, the number of the sub-table's bits
 *                     that the code does not use (bit 7 clear);
 *   run/level leaf    bits 16..31 the level (signed), bits 8..15 the run, bits 0..7 u;
 *   link              bits 8..31 the word index of the next sub-table's header, bits 0..7 0x80;
 *   empty             0xF0F101 (a run/level leaf of run 241, level 240 reads as empty).
 * A decoder reads a level's full width, so beyond the word that holds a code's last bit the caller
 * supplies one more readable word whenever a lookup can reach past it. */

/* Builds a value decode table. StatusNullPointer for a null argument; StatusNoMemory when the list
 * holds no code, when an allocation fails, or when the table would pass 2^31 - 1 bytes or place a
 * sub-table at word 2^24 or beyond; StatusOutOfRange for a list outside the limits above (N < 1, a
 * width outside 1..31, a code too long, overlapping codes). On failure *ppDecodeTable is untouched.
 * Release the table with zyniHuffmanTableFree_32s. */
ZYNEXPORT ZynStatus ZYNAPI zyniHuffmanTableInitAlloc_32s(const int32_t* pSpec, int32_t** ppDecodeTable);

/* The same for a list of (code, run, level) entries, giving run/level leaves. */
ZYNEXPORT ZynStatus ZYNAPI zyniHuffmanRunLevelTableInitAlloc_32s(const int32_t* pSpec, int32_t** ppDecodeTable);

/* Releases any table that the library's table builders made (decode tables, run/level encode tables,
 * the DV code table). zyniFreeHuffmanTable_DV_32u is the same function. StatusNullPointer for null. */
ZYNEXPORT ZynStatus ZYNAPI zyniHuffmanTableFree_32s(int32_t* pTable);
ZYNEXPORT ZynStatus ZYNAPI zyniFreeHuffmanTable_DV_32u(int32_t* pTable);

/* Decodes one code of a value table and stores its value, sign-extended, through pDst.
 * StatusNullPointer for a null ppBitStream, pBitOffset, pDecodeTable, *ppBitStream or pDst (in that
 * order). A code not in the table gives StatusVLCError, stores 0xF0F1 and leaves the cursor after all
 * the bits of the levels read. Bits read ahead and not used are given back. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeHuffmanOne_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset, int32_t* pDst,
                                                      const int32_t* pDecodeTable);

/* Decodes one code of a run/level table: the run (0..255) through pRun, the level through pLevel.
 * StatusNullPointer for a null ppBitStream, pBitOffset, pDecodeTable, pRun, pLevel or *ppBitStream (in
 * that order). A code not in the table gives StatusVLCError with nothing stored and the cursor as it
 * was at the call. Note that the table comes third here. */
ZYNEXPORT ZynStatus ZYNAPI zyniDecodeHuffmanPair_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                       const int32_t* pDecodeTable, uint8_t* pRun, int16_t* pLevel);

/* ---- Run/level encode tables (RLEncodeTable) ------------------------------------------------------
 * Built from a (code, run, level) list in which run 255 marks the escape code and run 254 the
 * end-of-block code (their level is not read) and every other run is 0..63; each run lists both signs of
 * each level magnitude from 1 to its largest. Layout, in 32-bit words:
 *   word 0           bits 0..9 escape value << 4 | length, bits 10..19 end-of-block value << 4 | length,
 *                    bits 20..31 M, the largest ordinary run (a field is 0 when its code is absent);
 *   words 1..M+1     for run r, the byte offset from the table start of run r's centre word;
 *   then for each run r = 0..M: c(r)/2 words for levels -c(r)/2..-1, the centre word holding the largest
 *                    level magnitude of the run (-1 when it has no code), c(r)/2 words for levels 1..c(r)/2,
 *                    c(r) being the run's number of codes. A level word holds code << 16 | length.
 * The block is (C + 2M) x 4 + 12 bytes, C counting every entry of the list; only the words above are written.
 * An empty list gives a 12-byte table that escapes every pair. */

/* StatusNullPointer for a null argument; StatusNoMemory when the allocation fails; StatusOutOfRange for
 * a list outside the limits (an ordinary run above 63, a level of 0, a level with no slot in its run, a
 * level of either sign up to its run's largest magnitude without a code, a code that does not fit its
 * field). On failure *ppEncodeTable is untouched and nothing is left allocated. */
ZYNEXPORT ZynStatus ZYNAPI zyniCreateRLEncodeTable(const int32_t* pSpec, int32_t** ppEncodeTable);

/* Writes one 8x8 intra block in MPEG-2 style through a writing cursor: the DC difference against
 * *pDCPred as a size code from pDCSizeTable (code, length per size 0, 1, 2, ...) and the difference
 * bits (d, or d + 2^s - 1 when negative), then the other coefficients in scan order as (run, level)
 * codes, then eobLength bits of eobCode. *pDCPred becomes pSrcBlock[0]. The size table is read at the
 * size of |d| (d formed in 64 bits), so it holds every size that the caller's DC values can give.
 * pSrcBlock: 64 coefficients in raster order; pScanMatrix: 64 raster positions, one per scan index
 * (entry 0 is not read). count: the number of non-zero coefficients besides the DC; the scan ends at
 * index 63 whatever it says. A pair the table does not cover is written as the 24-bit escape
 * 000001, 6 run bits, 12 level bits (two's complement).
 * StatusNullPointer for a null ppBitStream, pBitOffset, pSrcBlock, *ppBitStream, pDCPred, pDCSizeTable,
 * pEncodeTable or pScanMatrix (in that order), with nothing written. */
ZYNEXPORT ZynStatus ZYNAPI zyniPutIntraBlock(uint32_t** ppBitStream, int32_t* pBitOffset, const int16_t* pSrcBlock,
                                             int32_t* pDCPred, const int32_t* pDCSizeTable, const int32_t* pEncodeTable,
                                             const int32_t* pScanMatrix, int32_t eobLength, int32_t eobCode,
                                             int32_t count);

/* Writes one 8x8 non-intra block: the first coefficient as the short code 1s when it is +-1, else as
 * the pair (0, c0); then the others as in zyniPutIntraBlock, then the end-of-block code. count: the
 * number of non-zero coefficients including the one at raster position 0.
 * StatusNullPointer for a null ppBitStream, pBitOffset, pSrcBlock, pEncodeTable, pScanMatrix or
 * *ppBitStream (in that order). */
ZYNEXPORT ZynStatus ZYNAPI zyniPutNonIntraBlock(uint32_t** ppBitStream, int32_t* pBitOffset, const int16_t* pSrcBlock,
                                                const int32_t* pEncodeTable, const int32_t* pScanMatrix,
                                                int32_t eobLength, int32_t eobCode, int32_t count);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_FRAME_H */
