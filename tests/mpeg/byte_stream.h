// Byte streams for the texture coders: bit strings to bytes in an exact-footprint block, and back.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "support/blocks.h"

namespace zyntest {

inline std::string Clean(const std::string& bits) {
  std::string out;
  for (char c : bits)
    if (c == '0' || c == '1') out += c;
  return out;
}

// The bits, most significant first, padded with zero bits and then `padding` zero bytes; the block
// holds exactly that, so the sanitizer sees a read beyond the stated look-ahead.
class ByteStream {
 public:
  explicit ByteStream(const std::string& bits, int padding = 3, int before = 0)
      : bits_(Clean(bits)), block_(int(before + (bits_.size() + 7) / 8 + padding), 1), before_(before) {
    for (int i = 0; i < block_.Width(); ++i) block_.Set(i, 0, 0);
    for (size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i] == '1') block_.Data()[before + i / 8] |= uint8_t(0x80 >> (i % 8));
  }
  uint8_t* Data() { return block_.Data() + before_; }
  // The number of bits from Data() to the cursor.
  int Consumed(const uint8_t* p, int32_t offset) { return int((p - Data()) * 8 + offset); }

 private:
  std::string bits_;
  Block<uint8_t> block_;
  int before_;
};

// The first n bits of a byte buffer as a string.
inline std::string BitsOf(const uint8_t* p, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (p[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  return s;
}

}  // namespace zyntest
