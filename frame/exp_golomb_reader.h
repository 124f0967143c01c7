// Exp-Golomb codes of any order through a word bit reader.
#pragma once

#include <stdint.h>

#include "frame/word_bit_reader.h"

namespace zynqo {

// Reads one Exp-Golomb code of order k: z zero bits, then z + k + 1 bits starting with the 1 bit,
// whose value less 2^k is the code number. Codes longer than a 31-bit suffix (z + k + 1 > 31), which
// includes a stream of zeros, are refused: false, with the reader left where it was. The word after
// the current one is read only when the zeros run into it.
[[gnu::always_inline]] inline bool ReadExpGolomb(WordBitReader& reader, int32_t k, uint32_t& codeNumber) {
  const uint32_t limit = static_cast<uint32_t>(31 - k);
  WordBitReader after = reader;
  const uint32_t zeros = after.ZeroRun(limit);
  if (zeros >= limit) return false;
  // The 1 bit is read: the z + k bits after it complete the suffix.
  codeNumber = (uint32_t{1} << (zeros + k)) - (uint32_t{1} << k) + after.Read(static_cast<int32_t>(zeros) + k);
  reader = after;
  return true;
}

}  // namespace zynqo
