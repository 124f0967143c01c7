// Exp-Golomb codes, ue(v) and se(v) (ITU-T H.264 subclause 9.1).
#include <stdint.h>

#include "frame/word_bit_reader.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;

namespace {

// Decodes one code; false for 33 leading zeros. MaxZeros is the longest code the form decodes.
template <uint32_t MaxZeros>
[[gnu::always_inline]] inline bool DecodeCodeNum(WordBitReader& reader, uint32_t& codeNum) {
  constexpr uint32_t kRefused = 33;
  const uint32_t zeros = reader.ZeroRun(kRefused);
  if (zeros == kRefused) return false;
  if (zeros == 0) {
    codeNum = 0;
    return true;
  }
  if (zeros > MaxZeros) {
    reader.Skip(static_cast<int32_t>(zeros));  // too long for the form: passed over, value 0
    codeNum = 0;
    return true;
  }
  const uint32_t info = zeros == 32 ? 0 : reader.Read(static_cast<int32_t>(zeros));
  codeNum = (uint32_t{1} << zeros) + info - 1;
  return true;
}

// A code of up to 15 leading zeros whose zeros end in the current word, read from a two-word window without a
// branch (the second word is loaded only when the code reaches into it); false, the reader untouched, for any
// other. The cursor after the code follows from the index of its leading 1 bit, found in the unread bits through
// a mask that waits on the position alone: consecutive calls wait on one bit scan and no shift.
[[gnu::always_inline]] inline bool DecodeShortCode(WordBitReader& reader, uint32_t& codeNum) {
  const int32_t position = reader.position;
  const uint32_t first = reader.word[0];
  const uint32_t unread = first & (~0u >> (31 - position));
  if (unread == 0) return false;
  const int32_t top = __builtin_clz(unread) ^ 31;  // 31 - clz
  if (position - top > 15) return false;
  const uint32_t length = 2 * static_cast<uint32_t>(position - top) + 1;
  const int32_t next = 2 * top - position - 1;  // position - length
  const uint32_t second = reader.word[next < -1 ? 1 : 0];
  const uint64_t window = (uint64_t{first} << 32 | second) << (31 - position);
  codeNum = static_cast<uint32_t>(window >> (64 - length)) - 1;
  reader.word += next < 0 ? 1 : 0;
  reader.position = next & 31;
  return true;
}

// se(v) mapping of subclause 9.1.1, on unsigned 32 bits.
inline uint32_t SignedValue(uint32_t codeNum) {
  const uint32_t half = (codeNum >> 1) + (codeNum & 1), negate = (codeNum & 1) - 1;  // negate: even codeNum
  return (half ^ negate) - negate;
}

template <uint32_t MaxZeros, class Out>
ZynStatus DecodeExpGolomb(const uint32_t** ppBitStream, int32_t* pBitOffset, Out* pDst, bool isSigned) {
  if (!ppBitStream || !pBitOffset || !pDst || !*ppBitStream) return StatusNullPointer;
  if (static_cast<uint32_t>(*pBitOffset) & ~31u) return StatusValueOutOfRange;
  WordBitReader reader{*ppBitStream, *pBitOffset};
  uint32_t codeNum;
  if (!DecodeShortCode(reader, codeNum) && !DecodeCodeNum<MaxZeros>(reader, codeNum)) return StatusVLCError;
  const uint32_t value = isSigned ? SignedValue(codeNum) : codeNum;
  *pDst = static_cast<Out>(value);  // the 16-bit form keeps the low 16 bits
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniDecodeExpGolombOne_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pDst,
                                                   uint8_t isSigned) {
  return DecodeExpGolomb<16>(ppBitStream, pBitOffset, pDst, isSigned != 0);
}

ZynStatus ZYNAPI zyniDecodeExpGolombOne_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset, int32_t* pDst,
                                                   int32_t isSigned) {
  return DecodeExpGolomb<31>(ppBitStream, pBitOffset, pDst, isSigned != 0);
}

}  // extern "C"
