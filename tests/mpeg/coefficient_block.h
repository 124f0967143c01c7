// A coefficient block of 64 values in an allocation of its own, off the 16-byte grid, so that the
// sanitizer sees any access beyond it.
#pragma once

#include <stdint.h>

#include <vector>

#include "support/blocks.h"

namespace zyntest {

class Coefficients : public Block<int16_t> {
 public:
  Coefficients() : Block<int16_t>(64, 1, 0, 2) { Fill(0); }
  explicit Coefficients(const std::vector<int16_t>& v) : Coefficients() { CopyFrom(v); }
  void Fill(int16_t v) {
    for (int i = 0; i < 64; ++i) Set(i, 0, v);
  }
  int16_t operator[](int i) const { return Get(i, 0); }
  std::vector<int16_t> Values() const { return Samples(); }
};

}  // namespace zyntest
