// Textbook arithmetic of the motion functions, sample by sample, for the tests to hold the kernels against.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "support/blocks.h"

namespace motiontest {

// A position index as predictionType gives it: 0 full, 1 vertical half, 2 horizontal half, 3 both.
inline int PositionOfType(int32_t predictionType) { return (predictionType >> 2) & 3; }
// halfPelFlags: bit 0 horizontal, bit 1 vertical.
inline int PositionOfFlags(int32_t flags) { return ((flags & 1) << 1) | ((flags >> 1) & 1); }
inline int ExtraColumns(int position, int distance) { return (position & 2) ? distance : 0; }
inline int ExtraRows(int position) { return position & 1; }

// The half-sample rule with the rounding value subtracted whole from 32-bit sums that wrap, divided with
// truncation toward zero; for rounding 0 and 1 this is the shift of the rule.
template <class T>
int64_t Predict(const zyntest::Block<T>& ref, int x, int y, int position, int distance, int32_t rounding) {
  const int64_t a = ref.Get(x, y);
  const bool dx = position & 2, dy = position & 1;
  if (!dx && !dy) return a;
  int64_t sum = a, count = 2;
  if (dx && dy) {
    sum += ref.Get(x + distance, y) + ref.Get(x, y + 1) + ref.Get(x + distance, y + 1);
    count = 4;
  } else {
    sum += dx ? ref.Get(x + distance, y) : ref.Get(x, y + 1);
  }
  const int32_t dividend = int32_t(uint32_t(sum + count / 2) - uint32_t(rounding));
  return dividend / count;
}

inline uint8_t Clamp255(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace motiontest
