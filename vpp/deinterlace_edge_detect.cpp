// The edge-detecting deinterlacer: the missing field of a single field by edge-directed interpolation.
#include "frame/vector_helpers.h"
#include "vpp/edge_directed.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

using V = simd::WideU8;
constexpr int kLanes = simd::kWideBytes;

// The estimate at x needs columns x - 1 to x + 1 of both neighbour lines, so the first and last
// pixel are taken from the line itself.
void EdgeDirectedLine(const uint8_t* up, const uint8_t* low, const uint8_t* own, uint8_t* out, ptrdiff_t width) {
  out[0] = own[0];
  if (width == 1) return;
  ptrdiff_t x = 1;
  // The furthest load ends at column x + kLanes, which this bound keeps at or below width - 1.
  for (; x + kLanes <= width - 1; x += kLanes)
    simd::Store(out + x, EdgeDirected(simd::Load<V>(up + x - 1), simd::Load<V>(up + x), simd::Load<V>(up + x + 1),
                                      simd::Load<V>(low + x - 1), simd::Load<V>(low + x), simd::Load<V>(low + x + 1)));
  for (; x < width - 1; ++x)
    out[x] = uint8_t(EdgeDirected(up[x - 1], up[x], up[x + 1], low[x - 1], low[x], low[x + 1]));
  out[width - 1] = own[width - 1];
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

// Source and destination both hold height lines, and each output line reads source lines that an
// earlier step may have written if the planes overlapped, so they must be separate.
extern "C" ZynStatus ZYNAPI zyniDeinterlaceEdgeDetect_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                             int32_t dstStep, int32_t width, int32_t height,
                                                             int32_t rebuiltField, int32_t copyBorder) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (width < 1 || height < 2) return StatusBadSize;
  const int below = rebuiltField & 1;  // 1: line y lies between source lines y and y + 1
  const int border = below ? height - 1 : 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* own = pSrc + y * ptrdiff_t(srcStep);
    uint8_t* out = pDst + y * ptrdiff_t(dstStep);
    if (copyBorder && y == border) {
      CopyBytes(own, out, width);
      continue;
    }
    const uint8_t* up = pSrc + (y - 1 + below) * ptrdiff_t(srcStep);
    EdgeDirectedLine(up, up + srcStep, own, out, width);
  }
  return StatusOk;
}
