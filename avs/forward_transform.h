// The forward 8x8 transform with quantization, shared by the export and the intra encoders.
#pragma once

#include <stdint.h>

namespace zynqo::avs {

// Levels of 64 residuals (each in -255..255, raster order; pDst may equal pSrc) at qp 0..63, with the
// intra or inter rounding. Returns 1 + the zigzag index of the last non-zero level, 0 for none.
int32_t TransformQuantize(const int16_t* pSrc, int16_t* pDst, uint32_t qp, bool intra);

}  // namespace zynqo::avs
