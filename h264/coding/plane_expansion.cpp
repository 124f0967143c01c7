// Expansion of an 8-bit plane into its margin, for a frame or for one field of it.
#include <stddef.h>
#include <string.h>

#include "zynqo/h264_inter.h"

extern "C" ZynStatus ZYNAPI zyniExpandPlane_H264_8u_C1R(uint8_t* pSrcDstPlane, Size roiSize, int32_t srcDstStep,
                                                        int32_t border, int32_t mode) {
  if (!pSrcDstPlane) return StatusNullPointer;
  const int32_t width = roiSize.width, height = roiSize.height;
  if (height % 2 != 0 || height < 2 || width <= 0 || border < 0) return StatusBadSize;
  if (border == 0) return StatusOk;
  if (mode != 0 && mode != 1 && mode != 2) return StatusValueOutOfRange;

  // Rows of the mode: the whole frame, or every other row from row 0 (top field) or row 1 (bottom field).
  const ptrdiff_t s = ptrdiff_t(srcDstStep) * (mode ? 2 : 1);
  const int32_t firstRow = mode == 2 ? 1 : 0;
  const int32_t lastRow = mode == 1 ? height - 2 : height - 1;
  const int32_t below = mode == 0 ? border : (mode == 1 ? (border + 1) >> 1 : border >> 1);
  const int32_t above = mode == 0 ? border : (mode == 1 ? border >> 1 : (border + 1) >> 1);
  const int32_t sided = (lastRow - firstRow) / (mode ? 2 : 1) + 1 + below;

  uint8_t* const first = pSrcDstPlane + ptrdiff_t(firstRow) * srcDstStep;
  uint8_t* const last = pSrcDstPlane + ptrdiff_t(lastRow) * srcDstStep;
  for (int32_t k = 1; k <= below; ++k) memcpy(last + k * s, last, size_t(width));
  for (int32_t r = 0; r < sided; ++r) {
    uint8_t* row = first + r * s;
    memset(row - border, row[0], size_t(border));
    memset(row + width, row[width - 1], size_t(border));
  }
  for (int32_t k = 1; k <= above; ++k)
    memcpy(first - k * s - border, first - border, size_t(width) + 2 * size_t(border));
  return StatusOk;
}
