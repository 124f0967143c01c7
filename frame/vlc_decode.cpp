// Decoding one code through a multi-level table.
#include "frame/word_bit_reader.h"
#include "zynqo/frame.h"

using namespace zynqo;

extern "C" {

// Takes the decoded value from bits 8..31 of the final entry, shifted down with its sign. An entry
// that no code reaches still stores the advanced cursor and puts the marker 0xF0F1 in *pDst.
ZynStatus ZYNAPI zyniDecodeHuffmanOne_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset, int32_t* pDst,
                                            const int32_t* pDecodeTable) {
  if (!ppBitStream || !pBitOffset || !pDecodeTable || !*ppBitStream || !pDst) return StatusNullPointer;
  WordBitReader reader{*ppBitStream, *pBitOffset};
  const int32_t entry = WalkDecodeTable(reader, pDecodeTable);
  ZynStatus status = StatusOk;
  if (entry >> 8 == kEmptyDecodeValue) {
    status = StatusVLCError;  // the cursor stays after the bits of every level read
  } else {
    // The walk reads whole levels, so the low byte counts the bits past the code: a 3-bit code in
    // a 5-bit level returns 2.
    reader.GiveBack(entry & 0xFF);
  }
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  *pDst = entry >> 8;
  return status;
}

ZynStatus ZYNAPI zyniDecodeHuffmanPair_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                             const int32_t* pDecodeTable, uint8_t* pRun, int16_t* pLevel) {
  if (!ppBitStream || !pBitOffset || !pDecodeTable || !pRun || !pLevel || !*ppBitStream) return StatusNullPointer;
  WordBitReader reader{*ppBitStream, *pBitOffset};
  const int32_t entry = WalkDecodeTable(reader, pDecodeTable);
  // Returning before any store leaves the run and level unwritten too.
  if (entry >> 8 == kEmptyDecodeValue) return StatusVLCError;  // cursor untouched
  // An accepted entry holds the run in bits 8..15 and the signed level above: 0xFFFF0200 gives run
  // 2, level -1.
  reader.GiveBack(entry & 0xFF);
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  *pRun = static_cast<uint8_t>(entry >> 8);
  *pLevel = static_cast<int16_t>(entry >> 16);
  return StatusOk;
}
}
