// What the texture coder targets share: the input split into a selector, an exact-size stream with
// the look-ahead the header states, and blocks allocated to 64 values so that the sanitizer sees any
// access beyond them.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace zynfuzz {

struct Buffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
  Buffer(size_t n) : bytes(new uint8_t[n ? n : 1]()), size(n) {}
};

// before + data + after bytes, the data copied in.
inline Buffer Stream(const uint8_t* data, size_t size, size_t before, size_t after) {
  Buffer b(before + size + after);
  if (size) memcpy(b.bytes.get() + before, data, size);
  return b;
}

// Stops the run when a coder breaks a promise that the sanitizer cannot see.
inline void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace zynfuzz
