// Dequantization, inverse transform and residual add of one 8x8 block.
#pragma once

#include <stdint.h>

namespace zynqo::avs {

// The largest quantization parameters of luma and chroma blocks.
inline constexpr uint32_t kMaxLumaQP = 63;
inline constexpr uint32_t kMaxChromaQP = 51;

// Reconstructs the block at pSrcDst (which holds the prediction) from 64 coefficients in raster
// order. numCoeff picks the shortcut: 1 the DC alone, 2..10 the upper-left 4x4 alone (the other
// coefficients are ignored), anything else the full transform. qp indexes the dequantization table
// without a check.
void ReconstructBlock8x8(const int16_t* coefficients, uint8_t* pSrcDst, int32_t srcDstStep, int32_t numCoeff,
                         uint32_t qp);

// The same for two blocks side by side, the right one 8 samples on, whose 128 coefficients follow each
// other.
void ReconstructBlockPair8x8(const int16_t* coefficients, uint8_t* pSrcDst, int32_t srcDstStep, int32_t numCoeff0,
                             int32_t numCoeff1, uint32_t qp);

}  // namespace zynqo::avs
