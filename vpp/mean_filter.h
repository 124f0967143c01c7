// The box-mean filter behind the smoothing denoiser: 3 x 3 or 5 x 5 means, each rounded to nearest by a
// reciprocal multiplication. Not exported.
#pragma once

#include <stdint.h>

#include "zynqo/base.h"

namespace zynqo::vpp {

enum { MeanMask3x3 = 33, MeanMask5x5 = 55 };

// Each output sample is the mean of the mask around it: the filter reads one (3 x 3) or two (5 x 5) rows and
// columns beyond the region on every side. Its line buffers come from the core library. Statuses in check order:
// StatusNullPointer, StatusBadSize (width or height below 1), StatusBadStep (a step below 1), StatusBadMask,
// StatusNoMemory.
ZynStatus FilterMean_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                            int32_t height, int32_t maskCode);
// The 3 x 3 mean without the argument checks, for callers that have made their own (any steps); StatusNoMemory
// when the line buffers cannot be allocated.
ZynStatus FilterMean3x3_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                               int32_t height);
// The same over three interleaved channels, each averaged on its own; width counts pixels of three bytes.
ZynStatus FilterMean_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                            int32_t height, int32_t maskCode);

}  // namespace zynqo::vpp
