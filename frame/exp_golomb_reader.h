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
  const int32_t left = reader.position + 1;  // bits still unread in the current word
  const uint32_t current = reader.word[0] << (31 - (reader.position & 31));
  int32_t zeros;
  if (current) {
    zeros = __builtin_clz(current);
  } else {
    const uint32_t next = reader.word[1];
    zeros = left + (next ? __builtin_clz(next) : 32);
  }
  if (zeros + k + 1 > 31) return false;
  WordBitReader after = reader;
  after.Skip(zeros);
  codeNumber = after.Read(zeros + k + 1) - (uint32_t{1} << k);
  reader = after;
  return true;
}

}  // namespace zynqo
