// Blocks for the motion fuzz targets: each block gets an allocation of exactly the bytes its rows span, so that
// the sanitizer sees any access outside the documented footprint, with geometry and samples from the input.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fuzz_input.h"

namespace motionfuzz {

using zynfuzz::Input;

// A row step around `width` bytes: sometimes negative, zero or overlapping.
inline int32_t Step(Input& in, int width) {
  const uint8_t b = in.Byte();
  const int32_t step = width + (b & 31) - 8;
  return b & 0x80 ? -step : step;
}

// rows rows of rowBytes bytes, `step` bytes apart; the allocation spans exactly the bytes they cover.
struct Area {
  std::vector<uint8_t> bytes;
  uint8_t* origin = nullptr;
  Area(Input& in, int rowBytes, int rows, int32_t step) {
    const ptrdiff_t s = step < 0 ? -ptrdiff_t(step) : step;
    const ptrdiff_t span = ptrdiff_t(rows - 1) * s + rowBytes;
    bytes.resize(size_t(span));
    for (uint8_t& b : bytes) b = in.Byte();
    origin = bytes.data() + (step < 0 ? ptrdiff_t(rows - 1) * s : 0);
  }
  template <class T = uint8_t>
  T* At() {
    return reinterpret_cast<T*>(origin);
  }
};

}  // namespace motionfuzz
