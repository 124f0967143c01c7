// Counting the run of 0 bits at a word cursor, as the Exp-Golomb and CAVLC level prefixes need it.
#pragma once

#include <stdint.h>

#include "frame/word_bit_reader.h"

namespace zynqo::h264 {

// The zeros before the next 1 bit, up to `limit`; the reader stands after the 1 bit, or after `limit` zeros
// when no 1 came first. The next word is loaded only when the run of zeros reaches it.
[[gnu::always_inline]] inline uint32_t CountZeroRun(WordBitReader& reader, uint32_t limit) {
  uint32_t zeros = 0;
  for (;;) {
    const uint32_t bits = reader.word[0] << (31 - (reader.position & 31));  // the unread bits, left-aligned
    const uint32_t available = static_cast<uint32_t>(reader.position & 31) + 1;
    if (bits != 0) {
      const uint32_t z = static_cast<uint32_t>(__builtin_clz(bits));
      if (zeros + z >= limit) {
        reader.Skip(static_cast<int32_t>(limit - zeros));
        return limit;
      }
      // At most 32 bits: one step to the next word at most, taken without a branch.
      reader.position -= static_cast<int32_t>(z + 1);
      reader.word += reader.position < 0 ? 1 : 0;
      reader.position &= 31;
      return zeros + z;
    }
    if (zeros + available >= limit) {
      reader.Skip(static_cast<int32_t>(limit - zeros));
      return limit;
    }
    zeros += available;
    ++reader.word;
    reader.position = 31;
  }
}

}  // namespace zynqo::h264
