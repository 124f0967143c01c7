// Block differences for callers inside the library.
#pragma once

#include <cstdint>

#include "zynqo/base.h"

namespace zynqo::motion {

// zyniSubSAD8x8_8u16s_C1R: pDst = pSrc1 - pSrc2 as 16-bit values, *pSAD = the sum of their magnitudes (the AVS
// intra encoding ranks its candidate modes by it).
ZynStatus SubtractSAD8x8(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, int16_t* pDst,
                         int32_t dstStep, int32_t* pSAD);

}  // namespace zynqo::motion
