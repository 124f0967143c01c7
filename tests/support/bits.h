// Bit strings for tests of word bit streams: "0110..." to big-endian-read words and back.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace zyntest {

// Packs a string of '0' and '1' (other characters ignored) into words read from bit 31 down, padded
// with zero bits and `extraWords` zero words.
inline std::vector<uint32_t> WordsFromBits(const std::string& bits, size_t extraWords = 0) {
  std::vector<uint32_t> words;
  int used = 32;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (used == 32) words.push_back(0), used = 0;
    if (c == '1') words.back() |= 1u << (31 - used);
    ++used;
  }
  words.resize(words.size() + extraWords, 0);
  return words;
}

// The first `count` bits of the words, as a string.
inline std::string BitsFromWords(const uint32_t* words, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (words[i / 32] >> (31 - i % 32)) & 1 ? '1' : '0';
  return out;
}

}  // namespace zyntest
