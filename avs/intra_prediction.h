// The 8x8 intra predictions of AVS, written in place into the picture from the reconstructed samples
// above and to the left of the block.
#pragma once

#include <stdint.h>

namespace zynqo::avs {

// Each kernel predicts the 8x8 block at pSrcDst and returns true, or returns false with nothing
// written when the mode needs a neighbour that edgeFlags marks missing (1 left, 4 upper, 32 upper
// right, 64 lower left; 16 is not read: the corner is used only when both left and upper are there).
using IntraKernel = bool (*)(uint8_t* pSrcDst, int32_t srcDstStep, uint32_t edgeFlags);

// Luma modes 0 vertical, 1 horizontal, 2 DC, 3 down-left, 4 down-right, 5..7 a flat 128.
extern const IntraKernel kIntraLumaKernels[8];
// Chroma modes 0 DC, 1 horizontal, 2 vertical, 3 plane.
extern const IntraKernel kIntraChromaKernels[4];

inline constexpr uint32_t kLeftMissing = 1;
inline constexpr uint32_t kUpperMissing = 4;
inline constexpr uint32_t kUpperRightMissing = 32;
inline constexpr uint32_t kLowerLeftMissing = 64;

// The flags under which luma block b (raster order) of a macroblock with flags F is predicted: its
// right neighbours above and left neighbours below are inside the macroblock or not yet decoded.
inline uint32_t LumaBlockFlags(uint32_t macroblockFlags, int32_t block) {
  switch (block) {
    case 0:
      return macroblockFlags & ~kUpperRightMissing;
    case 1:
      return (macroblockFlags | kLowerLeftMissing) & ~kLeftMissing;
    case 2:
      return (macroblockFlags & kLeftMissing) | kLowerLeftMissing;
    default:
      return kUpperRightMissing | kLowerLeftMissing;
  }
}

}  // namespace zynqo::avs
