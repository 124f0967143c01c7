// The 4:2:0 chroma residual of an 8-bit macroblock, shared by the inter and the intra chroma functions.
#pragma once

#include <cstdint>

#include "h264/recon/residual_add.h"
#include "zynqo/base.h"

namespace zynqo::h264 {

// One plane of an interleaved U/V plane: U at byte 0, V at byte 1, neighbours two bytes apart.
inline SampleBlock<uint8_t> InterleavedPlane(uint8_t* p, int32_t stepBytes, int plane) {
  return {p + plane, ptrdiff_t(stepBytes), 2};
}

// Adds the chroma residual (cbp bits 17 to 26) of U and V; scale null selects the flat tables.
ZynStatus ReconstructChroma420(int16_t** ppSrcDstCoeff, SampleBlock<uint8_t> (&planes)[2], uint32_t cbp,
                               const uint32_t (&qp)[2], const int16_t* const (&scale)[2], bool bypassFlag,
                               bool writeStream);

}  // namespace zynqo::h264
