// The adaptive denoiser: a spatio-temporal window mean in which the planes before and after contribute only the
// samples close to the centre.
#include "frame/vector_helpers.h"
#include "vpp/region_check.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

struct Plane {
  const uint8_t* p;
  ptrdiff_t step;
  int at(ptrdiff_t x, ptrdiff_t y) const { return p[y * step + x]; }
};

struct Window {
  ptrdiff_t x0, x1, y0, y1;  // inclusive plane columns and rows
};

struct Thresholded {
  int64_t sum = 0, count = 0;
};

Thresholded WindowNear(const Plane& plane, const Window& w, int c, int32_t threshold) {
  Thresholded t;
  for (ptrdiff_t y = w.y0; y <= w.y1; ++y)
    for (ptrdiff_t x = w.x0; x <= w.x1; ++x) {
      const int s = plane.at(x, y);
      if ((c > s ? c - s : s - c) < threshold) t.sum += s, ++t.count;
    }
  return t;
}

struct Divider {
  const uint16_t* recip;
  bool exactTable;  // windows of at most 257 samples divide through the table
  int Mean(int64_t sum, int64_t count) const {
    if (!exactTable) return int(sum / count);
    const int64_t v = (int64_t(recip[count]) * sum) >> 16;
    return v > 255 ? 255 : int(v);
  }
};

void Filter(const Plane src[3], uint8_t* pDst, ptrdiff_t dstStep, int32_t planeWidth, int32_t planeHeight, int32_t roiX,
            int32_t roiY, int32_t roiWidth, int32_t roiHeight, int32_t rx, int32_t ry, int32_t threshold, int32_t mode,
            const Divider& divide) {
  const bool left = roiX == 0, right = int64_t(roiX) + roiWidth == planeWidth;
  const bool top = roiY == 0, bottom = int64_t(roiY) + roiHeight == planeHeight;
  const Plane& cur = src[1];
  for (ptrdiff_t Y = top; Y < roiHeight - bottom; ++Y) {
    const ptrdiff_t y = roiY + Y;
    Window w{0, 0, y - ry < 0 ? 0 : y - ry, y + ry > planeHeight - 1 ? planeHeight - 1 : y + ry};
    for (ptrdiff_t X = left; X < roiWidth - right; ++X) {
      const ptrdiff_t x = roiX + X;
      w.x0 = x - rx < 0 ? 0 : x - rx;
      w.x1 = x + rx > planeWidth - 1 ? planeWidth - 1 : x + rx;
      const int c = cur.at(x, y);
      int64_t sc = 0;
      for (ptrdiff_t v = w.y0; v <= w.y1; ++v)
        for (ptrdiff_t u = w.x0; u <= w.x1; ++u) sc += cur.at(u, v);
      const int64_t nc = (w.y1 - w.y0 + 1) * (w.x1 - w.x0 + 1);
      const Thresholded before = WindowNear(src[0], w, c, threshold);
      const Thresholded after = WindowNear(src[2], w, c, threshold);
      int64_t sum = sc, count = nc;
      if (before.count + after.count != 0) {
        const int b = src[0].at(x, y), a = src[2].at(x, y);
        sum += (mode & 1 ? before.sum : b) + (mode & 2 ? after.sum : a);
        count += (mode & 1 ? before.count : 1) + (mode & 2 ? after.count : 1);
      }
      pDst[y * dstStep + x] = uint8_t(divide.Mean(sum, count));
    }
  }
  auto copyRow = [&](ptrdiff_t y) { CopyBytes(cur.p + y * cur.step + roiX, pDst + y * dstStep + roiX, roiWidth); };
  auto copyColumn = [&](ptrdiff_t x) {
    for (ptrdiff_t Y = 0; Y < roiHeight; ++Y) pDst[(roiY + Y) * dstStep + x] = uint8_t(cur.at(x, roiY + Y));
  };
  if (top) copyRow(roiY);
  if (bottom) copyRow(roiY + roiHeight - 1);
  if (left) copyColumn(roiX);
  if (right) copyColumn(roiX + roiWidth - 1);
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(DenoiseAdaptiveState** ppState, int32_t roiWidth,
                                                                     int32_t roiHeight, int32_t radiusX,
                                                                     int32_t radiusY) {
  if (!ppState) return StatusNullPointer;
  if (roiWidth < 1 || roiHeight < 1 || radiusX < 1 || radiusY < 1 || roiWidth < radiusX || roiHeight < radiusY)
    return StatusBadSize;
  auto* state = reinterpret_cast<DenoiseAdaptiveState*>(AllocVector_8u(int32_t(sizeof(DenoiseAdaptiveState))));
  *ppState = state;
  if (!state) return StatusNoMemory;
  state->radiusX = radiusX;
  state->radiusY = radiusY;
  state->roiWidth = roiWidth;
  state->roiHeight = roiHeight;
  // One more entry than the most samples three planes can give one window.
  const int64_t m = radiusX > radiusY ? radiusX : radiusY;
  const int64_t entries = (6 * m + 3) * (2 * m + 1) + 1;
  state->pRecipTable = entries <= INT32_MAX ? reinterpret_cast<uint16_t*>(AllocVector_16s(int32_t(entries))) : nullptr;
  if (!state->pRecipTable) return StatusNoMemory;
  state->pRecipTable[0] = 1;
  for (int64_t i = 1; i < entries; ++i) state->pRecipTable[i] = uint16_t(int64_t(65535.0 / double(i) + 0.5));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseAdaptiveFree_8u_C1(DenoiseAdaptiveState* pState) {
  if (!pState) return StatusNullPointer;
  if (pState->pRecipTable) {
    FreeVector(pState->pRecipTable);
    pState->pRecipTable = nullptr;
  }
  FreeVector(pState);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseAdaptive_8u_C1R(const uint8_t* const pSrc[3], int32_t srcStep,
                                                             uint8_t* pDst, int32_t dstStep, int32_t planeWidth,
                                                             int32_t planeHeight, int32_t roiX, int32_t roiY,
                                                             int32_t roiWidth, int32_t roiHeight, int32_t radiusX,
                                                             int32_t radiusY, int32_t threshold, int32_t mode,
                                                             const DenoiseAdaptiveState* pState) {
  if (!pSrc || !pDst || !pState) return StatusNullPointer;
  if (!pSrc[0] || !pSrc[1] || !pSrc[2] || !pState->pRecipTable) return StatusNullPointer;
  if (planeWidth < 1 || planeHeight < 1 || roiWidth < 1 || roiHeight < 1 || radiusX < 1 || radiusY < 1)
    return StatusBadSize;
  if (!RoiInsidePlane(planeWidth, planeHeight, roiX, roiY, roiWidth, roiHeight)) return StatusBadSize;
  if (radiusY != pState->radiusY || radiusX != pState->radiusX || roiHeight != pState->roiHeight ||
      roiWidth != pState->roiWidth)
    return StatusBadSize;
  if (mode < 0 || mode > 3) return StatusNotProcessed;
  const Plane src[3] = {{pSrc[0], srcStep}, {pSrc[1], srcStep}, {pSrc[2], srcStep}};
  const int64_t area = (2 * int64_t(radiusX) + 1) * (2 * int64_t(radiusY) + 1);
  const Divider divide{pState->pRecipTable, area <= 257};
  Filter(src, pDst, dstStep, planeWidth, planeHeight, roiX, roiY, roiWidth, roiHeight, radiusX, radiusY, threshold,
         mode, divide);
  return StatusOk;
}
