// The interleaved chroma plane of the 8-bit 4:2:0 macroblock functions, shared by the inter and the intra forms.
#pragma once

#include <cstdint>

#include "h264/recon/residual_add.h"

namespace zynqo::h264 {

// One plane of an interleaved U/V plane: U at byte 0, V at byte 1, neighbours two bytes apart.
inline SampleBlock<uint8_t> InterleavedPlane(uint8_t* p, int32_t stepBytes, int plane) {
  return {p + plane, ptrdiff_t(stepBytes), 2};
}

}  // namespace zynqo::h264
