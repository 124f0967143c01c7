// Textbook forms of the AVS tables and formulas that the tests hold the library to.
#pragma once

#include <stdint.h>

#include "avs/standard_tables.h"

namespace avstest {

using zynqo::avs::kDequant;
using zynqo::avs::kScan;
using zynqo::avs::kTransform;

inline int32_t Saturate16(int64_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : int32_t(v); }
inline uint8_t Saturate8(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The residual of one block as the reconstruction defines it.
inline void Residual(const int16_t* c, int32_t numCoeff, uint32_t qp, int32_t out[64]) {
  const auto [scale, shift] = kDequant[qp];
  int32_t d[64] = {};
  for (int i = 0; i < 64; ++i) {
    const bool used = numCoeff == 1 ? i == 0 : (numCoeff >= 2 && numCoeff <= 10) ? (i / 8 < 4 && i % 8 < 4) : true;
    if (used) d[i] = int16_t((c[i] * scale + (1 << (shift - 1))) >> shift);
  }
  if (numCoeff == 1) {
    for (int i = 0; i < 64; ++i) out[i] = Saturate16(8 * d[0] + 64) >> 7;
    return;
  }
  int32_t h[64];
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k) {
      int32_t sum = 0;
      for (int j = 0; j < 8; ++j) sum += d[8 * i + j] * kTransform[j][k];
      h[8 * i + k] = Saturate16(sum + 4) >> 3;
    }
  for (int y = 0; y < 8; ++y)
    for (int k = 0; k < 8; ++k) {
      int32_t sum = 0;
      for (int i = 0; i < 8; ++i) sum += h[8 * i + k] * kTransform[i][y];
      out[8 * y + k] = Saturate16(sum + 64) >> 7;
    }
}

}  // namespace avstest
