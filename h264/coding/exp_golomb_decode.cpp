// Exp-Golomb codes, ue(v) and se(v) (ITU-T H.264 subclause 9.1).
#include <stdint.h>

#include "frame/word_bit_reader.h"
#include "simd/simd.h"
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
// other. With the unread bits left-aligned, a leading 1 in the top 16 bits is such a code, and the index of that
// bit gives the length and the new cursor at once.
[[gnu::always_inline]] inline bool DecodeShortCode(WordBitReader& reader, uint32_t& codeNum) {
  const int32_t position = reader.position;
  const uint32_t shift = static_cast<uint32_t>(position) ^ 31;  // 31 - position
  const uint32_t aligned = reader.word[0] << shift;
  if (aligned < 0x10000) return false;
  const int32_t top = static_cast<int32_t>(simd::LeadingZeros(aligned) ^ 31);  // 31 - zeros
  const int32_t next = position - 63 + 2 * top;                                // position - (2 zeros + 1)
  const uint32_t* words = reader.word;
  // Where the count needs its probe (simd::LeadingZeros), the first word is loaded again for the window rather
  // than held: GCC 12 otherwise keeps it in a register that the function must save (sse2 14.8 -> 13.8 cycles).
  if constexpr (!simd::kFastLeadingZeros) simd::Settle(words);
  const uint32_t second = words[static_cast<uint32_t>(next + 1) >> 31];
  const uint64_t window = (uint64_t{words[0]} << 32 | second) << shift;
  codeNum = static_cast<uint32_t>(window >> (2 * top + 1)) - 1;
  reader.word += static_cast<uint32_t>(next) >> 31;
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
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  const uint32_t value = isSigned ? SignedValue(codeNum) : codeNum;
  *pDst = static_cast<Out>(value);  // the 16-bit form keeps the low 16 bits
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
