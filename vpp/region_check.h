// The region-of-interest checks shared by the denoisers that take plane and ROI sizes as separate integers.
#pragma once

#include <stdint.h>

namespace zynqo::vpp {

// The ROI lies inside the plane with a non-negative column and row; sums are formed in 64 bits.
inline bool RoiInsidePlane(int32_t planeWidth, int32_t planeHeight, int32_t roiX, int32_t roiY, int32_t roiWidth,
                           int32_t roiHeight) {
  return roiX >= 0 && roiY >= 0 && int64_t(roiX) + roiWidth <= planeWidth && int64_t(roiY) + roiHeight <= planeHeight;
}

}  // namespace zynqo::vpp
