// The median-threshold deinterlacer: a rebuilt sample keeps its value unless it strays from the vertical median.
#include "frame/vector_helpers.h"
#include "vpp/edge_directed.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

using V = simd::WideU8;
constexpr int kLanes = simd::kWideBytes;

// limit = threshold - 1 limited to -1..255: a sample stays when |med - c| <= limit.
void RebuildLine(const uint8_t* above, const uint8_t* here, const uint8_t* below, uint8_t* out, ptrdiff_t n,
                 int limit) {
  ptrdiff_t x = 0;
  // A limit of -1 has no unsigned byte form, so that case gets its own loop, which always stores
  // the median.
  if (limit >= 0) {
    const V vl = simd::Splat<V>(uint8_t(limit));
    for (; x + kLanes <= n; x += kLanes) {
      const V c = simd::Load<V>(here + x);
      const V med = Median3(simd::Load<V>(above + x), c, simd::Load<V>(below + x));
      // The saturating difference is zero exactly when |med - c| <= limit. With limit 5, a
      // distance of 5 gives 0 and keeps the sample; 6 gives 1 and takes the median.
      const auto keep = simd::SubSat(simd::AbsDiff(med, c), vl) == simd::Splat<V>(0);
      simd::Store(out + x, simd::Select(keep, c, med));
    }
  } else {
    for (; x + kLanes <= n; x += kLanes)
      simd::Store(out + x, Median3(simd::Load<V>(above + x), simd::Load<V>(here + x), simd::Load<V>(below + x)));
  }
  // Serves both cases: a distance is never <= -1, so the median wins there too.
  for (; x < n; ++x) {
    const int c = here[x], med = Median3(above[x], c, below[x]);
    out[x] = uint8_t((med > c ? med - c : c - med) <= limit ? c : med);
  }
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniDeinterlaceMedianThreshold_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                  int32_t dstStep, int32_t width, int32_t height,
                                                                  int32_t threshold, int32_t rebuiltField,
                                                                  int32_t copyBorder) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (width < 1 || height < 2) return StatusBadSize;
  const ptrdiff_t ss = srcStep, ds = dstStep;
  const int rebuilt = rebuiltField & 1;
  // A sample thus stays when its distance is below the threshold. Threshold 0 always yields the
  // median, 1 gives limit 0, and 256 or more keeps every sample. Testing for negatives first keeps
  // the subtraction from overflowing.
  const int limit = threshold < 0 ? -1 : (threshold > 256 ? 255 : threshold - 1);
  // Lines of the other parity pass through unchanged.
  for (int y = 1 - rebuilt; y < height; y += 2) CopyBytes(pSrc + y * ss, pDst + y * ds, width);
  if (copyBorder) {
    CopyBytes(pSrc, pDst, width);
    CopyBytes(pSrc + (height - 1) * ss, pDst + (height - 1) * ds, width);
  }
  for (int y = rebuilt; y < height; y += 2) {
    // The first and last line lack a neighbour inside the image, and rebuilding them would also
    // overwrite the copies just made.
    if (copyBorder && (y == 0 || y == height - 1)) continue;
    RebuildLine(pSrc + (y - 1) * ss, pSrc + y * ss, pSrc + (y + 1) * ss, pDst + y * ds, width, limit);
  }
  return StatusOk;
}
