// The layout of the DV AC code table, shared by its builder and the segment decoders.
#pragma once

#include <stdint.h>

namespace zynqo::dv {

// One four-byte table entry, in the byte order the public header documents.
struct CodeEntry {
  uint8_t length;  // bits of the whole code word; kUnfilled where no code lies
  uint8_t run;
  int16_t level;  // level x 64
};
static_assert(sizeof(CodeEntry) == 4);

inline constexpr uint8_t kUnfilled = 255;

// The decoders index both levels with 9 bits; the second level starts right after the first.
inline constexpr int kIndexBits = 9;
inline constexpr int kSecondLevel = 1 << kIndexBits;

}  // namespace zynqo::dv
