// Arithmetic on unchecked quantizers, weights and levels: 32-bit products that wrap instead of
// overflowing, and the clamp of the reconstruction rules.
#pragma once

#include <stdint.h>

#include "frame/clamp.h"

namespace zynqo::mpeg {

[[gnu::always_inline]] inline int32_t MulWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
[[gnu::always_inline]] inline int32_t AddWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
[[gnu::always_inline]] inline int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// MPEG mismatch control: when the sum of the block is even, bit 0 of the last coefficient is toggled
// (an odd value moves one toward minus infinity, an even one toward plus infinity).
[[gnu::always_inline]] inline void MismatchControl(int16_t* block, uint32_t sum) {
  if (!(sum & 1)) block[63] = int16_t(block[63] ^ 1);
}

}  // namespace zynqo::mpeg
