// The fuzz targets' one reader of their input: bytes taken in order, and past the end zeros, or, for targets
// that fill pictures from it, the bytes of a fixed generator.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zynfuzz {

class Input {
 public:
  enum class Tail { Zeros, Generated };
  Input(const uint8_t* data, size_t size, Tail tail = Tail::Zeros) : data_(data), size_(size), tail_(tail) {}

  uint8_t Byte() {
    if (pos_ < size_) return data_[pos_++];
    if (tail_ == Tail::Zeros) return 0;
    state_ = state_ * 1103515245u + 12345u;
    return uint8_t(state_ >> 24);
  }
  // The next `bytes` bytes (1..4) as a big-endian number.
  uint32_t Take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | Byte();
    return v;
  }
  int32_t Word() { return int32_t(Take(4)); }
  int Range(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
  bool Empty() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
  Tail tail_;
  uint32_t state_ = 1;
};

}  // namespace zynfuzz
