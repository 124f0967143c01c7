// The row types of the code lists in mpeg/code_lists.h: each code is its bit string, first bit first,
// without the sign bit that follows it.
#pragma once

#include <stdint.h>

namespace zynqo::mpeg {

// What a TCOEF code stands for.
struct Meaning {
  uint8_t last, run, level;
};

struct TcoefRow {
  const char* code;
  Meaning inter, intra, advIntra;
};

struct RvlcRow {
  const char* code;
  Meaning intra, inter;
};

struct RunLevelRow {
  const char* code;
  uint8_t run, level;
};

struct DCSizeRow {
  const char* luma;
  const char* chroma;
};

struct EscapeLimitRow {
  uint8_t isRmax, isIntra, last, index, value;
};

constexpr int CodeLength(const char* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

constexpr uint32_t CodeBits(const char* s) {
  uint32_t v = 0;
  for (int i = 0; s[i]; ++i) v = v << 1 | uint32_t(s[i] == '1');
  return v;
}

// The code read from its last bit to its first, as the backward reversible decoder meets it.
constexpr uint32_t ReversedCodeBits(const char* s) {
  uint32_t v = 0;
  for (int i = CodeLength(s) - 1; i >= 0; --i) v = v << 1 | uint32_t(s[i] == '1');
  return v;
}

}  // namespace zynqo::mpeg
