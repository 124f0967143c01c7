// Writing a word bit stream with the cursor in registers.
//
// The cursor is the current word and its number of free bits, 32 (empty) down to 1. Codes are OR-ed
// into the current word from its highest free bit; the part of a code that crosses into the next word
// is stored there outright, and a code that fills a word exactly leaves the next word untouched.
#pragma once

#include <stdint.h>

namespace zynqo {

struct WordBitWriter {
  uint32_t* word;
  int32_t freeBits;  // 32..1

  // Writes the low n bits (0..32) of value; n = 0 writes nothing.
  [[gnu::always_inline]] void Put(uint32_t value, int32_t n) {
    // 64-bit arithmetic keeps every shift below the width, also for n = 32 and out-of-range cursors.
    const uint64_t bits = value & ((uint64_t{1} << (n & 63)) - 1);
    // Wrapping arithmetic on the cursor: a caller's may hold any value.
    const uint32_t over = static_cast<uint32_t>(n) - static_cast<uint32_t>(freeBits);
    if (static_cast<int32_t>(over) < 0) {
      *word |= static_cast<uint32_t>(bits << (-over & 63));
      freeBits = static_cast<int32_t>(-over);
    } else {
      *word |= static_cast<uint32_t>(bits >> (over & 63));
      ++word;
      if (over > 0) *word = static_cast<uint32_t>(bits << ((32 - over) & 63));
      freeBits = static_cast<int32_t>(32 - over);
    }
  }
};

}  // namespace zynqo
