// Writing 8x8 blocks as MPEG-2 style (run, level) codes through a word bit-stream writer.
#include "frame/word_bit_writer.h"
#include "zynqo/frame.h"

namespace zynqo {
namespace {

constexpr int32_t kLastScanIndex = 63;

// Escape: the prefix 000001, six bits of run and twelve of level (two's complement), whatever escape
// the code list named.
[[gnu::always_inline]] inline void PutEscape(WordBitWriter& writer, int32_t run, int32_t level) {
  writer.Put(1u << 18 | (uint32_t(run) & 63) << 12 | (uint32_t(level) & 0xFFF), 24);
}

[[gnu::always_inline]] inline void PutRunLevelCode_MPEG2(WordBitWriter& writer, int32_t run, int32_t level,
                                                         const int32_t* table) {
  if (run > table[0] >> 20) return PutEscape(writer, run, level);
  const int32_t* centre = table + table[run + 1] / 4;
  const int32_t magnitude = level < 0 ? -level : level;
  if (magnitude > *centre) return PutEscape(writer, run, level);
  const int32_t code = centre[level];
  writer.Put(static_cast<uint32_t>(code >> 16), code & 0xFFFF);
}

// Codes the non-zero coefficients from scan index `index` on as (run, level) pairs, starting with the
// given run, until `count` pairs are written or the scan ends.
inline void PutScan(WordBitWriter& writer, const int16_t* block, const int32_t* scan, const int32_t* table,
                    int32_t index, int32_t run, int64_t count) {
  for (int64_t written = 0; written < count && index <= kLastScanIndex; ++index) {
    const int32_t level = block[scan[index] & 63];
    if (level == 0) {
      ++run;
      continue;
    }
    PutRunLevelCode_MPEG2(writer, run, level, table);
    run = 0;
    ++written;
  }
}

// The number of significant bits of |d|.
inline int32_t DCSize(int64_t d) {
  const uint64_t magnitude = static_cast<uint64_t>(d < 0 ? -d : d);
  return magnitude ? 64 - __builtin_clzll(magnitude) : 0;
}

}  // namespace
}  // namespace zynqo

using namespace zynqo;

extern "C" {

ZynStatus ZYNAPI zyniPutIntraBlock(uint32_t** ppBitStream, int32_t* pBitOffset, const int16_t* pSrcBlock,
                                   int32_t* pDCPred, const int32_t* pDCSizeTable, const int32_t* pEncodeTable,
                                   const int32_t* pScanMatrix, int32_t eobLength, int32_t eobCode, int32_t count) {
  if (!ppBitStream || !pBitOffset || !pSrcBlock || !*ppBitStream || !pDCPred || !pDCSizeTable || !pEncodeTable ||
      !pScanMatrix)
    return StatusNullPointer;
  WordBitWriter writer{*ppBitStream, *pBitOffset};
  const int64_t difference = int64_t{pSrcBlock[0]} - *pDCPred;
  *pDCPred = pSrcBlock[0];
  const int32_t size = DCSize(difference);
  writer.Put(static_cast<uint32_t>(pDCSizeTable[2 * size]), pDCSizeTable[2 * size + 1]);
  if (size > 0) {
    const int64_t bits = difference > 0 ? difference : difference + (int64_t{1} << size) - 1;
    writer.Put(static_cast<uint32_t>(bits), size);
  }
  PutScan(writer, pSrcBlock, pScanMatrix, pEncodeTable, 1, 0, count);
  writer.Put(static_cast<uint32_t>(eobCode), eobLength);
  *ppBitStream = writer.word;
  *pBitOffset = writer.freeBits;
  return StatusOk;
}

ZynStatus ZYNAPI zyniPutNonIntraBlock(uint32_t** ppBitStream, int32_t* pBitOffset, const int16_t* pSrcBlock,
                                      const int32_t* pEncodeTable, const int32_t* pScanMatrix, int32_t eobLength,
                                      int32_t eobCode, int32_t count) {
  if (!ppBitStream || !pBitOffset || !pSrcBlock || !pEncodeTable || !pScanMatrix || !*ppBitStream)
    return StatusNullPointer;
  WordBitWriter writer{*ppBitStream, *pBitOffset};
  const int32_t first = pSrcBlock[0];
  if (first == 1 || first == -1) {
    writer.Put(first == 1 ? 2 : 3, 2);  // the short code 1s of the first coefficient
  } else if (first != 0) {
    PutRunLevelCode_MPEG2(writer, 0, first, pEncodeTable);
  }
  PutScan(writer, pSrcBlock, pScanMatrix, pEncodeTable, 1, first == 0 ? 1 : 0, int64_t{count} - (first != 0));
  writer.Put(static_cast<uint32_t>(eobCode), eobLength);
  *ppBitStream = writer.word;
  *pBitOffset = writer.freeBits;
  return StatusOk;
}
}
