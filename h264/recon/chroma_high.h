// High-profile chroma through per-plane records: the checks and the residual, shared by the inter and the intra
// forms.
#pragma once

#include <cstdint>

#include "zynqo/base.h"

namespace zynqo::h264 {

enum class ChromaFormat { Yuv420, Yuv422 };

// The argument checks of the three inter forms, in their order; the intra forms run them too.
ZynStatus CheckChroma420High(const ReconParams_32s16u* const* pp);
ZynStatus CheckChroma422High(const ReconParams_32s16u* const* pp);
ZynStatus CheckChroma422(const ReconParams_16s8u* const* pp);

// The residual of both planes after the checks; levelScaleDC serves the 4:2:2 DC only.
ZynStatus ReconstructChromaHigh(const ReconParams_32s16u* const* pp, ChromaFormat format,
                                const int32_t (&levelScaleDC)[2]);
ZynStatus ReconstructChroma422(const ReconParams_16s8u* const* pp, const int32_t (&levelScaleDC)[2]);

}  // namespace zynqo::h264
