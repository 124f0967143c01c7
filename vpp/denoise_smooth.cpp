// The smoothing denoiser: a sample in smooth surroundings averages with those neighbours whose surroundings are
// smooth too; smoothness is read from the diagonals of a 3 x 3 mean image.
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "vpp/mean_filter.h"
#include "vpp/region_check.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

// floor(65535 / n + 0.5) for the counts 1 to 9.
constexpr uint16_t Reciprocal(int n) { return uint16_t((2 * 65535 + n) / (2 * n)); }
constexpr uint16_t kReciprocals[10] = {0,
                                       Reciprocal(1),
                                       Reciprocal(2),
                                       Reciprocal(3),
                                       Reciprocal(4),
                                       Reciprocal(5),
                                       Reciprocal(6),
                                       Reciprocal(7),
                                       Reciprocal(8),
                                       Reciprocal(9)};
static_assert(kReciprocals[9] == 7282 && kReciprocals[6] == 10923 && kReciprocals[2] == 32768);

// A ROI-relative range of positions: first and last, inclusive.
struct Span {
  ptrdiff_t first, last;
};

// Where M exists around a ROI side: one beyond it on each side, cut to the plane.
Span MeanRange(int32_t roiPos, int32_t roiSize, int32_t planeSize) {
  return {roiPos >= 1 ? -1 : 0,
          int64_t(roiPos) + roiSize + 1 <= planeSize - 1 ? ptrdiff_t(roiSize) + 1 : ptrdiff_t(planeSize) - 1 - roiPos};
}

using V = simd::WideU8;
using W = simd::WideU16;
constexpr int kLanes = simd::kWideBytes;

// kLanes inner samples of a row: each sample in a smooth cell (0) averages the samples of its 3 x 3 neighbourhood
// whose cells are smooth; (T R[n]) >> 16 is one unsigned high multiplication, and the pack limits it to 255.
V SmoothVector(const uint8_t* src, ptrdiff_t srcStep, const uint8_t* cells, ptrdiff_t cellStep) {
  using I = simd::Widened<V>;
  W sumLo = simd::Splat<W>(0), sumHi = sumLo;
  V n = simd::Splat<V>(0);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const V smooth = ~simd::Load<V>(cells + dy * cellStep + dx);  // all ones where the cell is 0
      const V kept = simd::Load<V>(src + dy * srcStep + dx) & smooth;
      n -= smooth;
      sumLo += simd::Cast<W>(simd::WidenLo(kept));
      sumHi += simd::Cast<W>(simd::WidenHi(kept));
    }
  auto mean = [](W sum, W count) {
    W recip = simd::Splat<W>(0);
    for (int k = 1; k <= 9; ++k)
      recip = simd::Select(count == simd::Splat<W>(uint16_t(k)), simd::Splat<W>(kReciprocals[k]), recip);
    return simd::Cast<I>(simd::MulHigh(sum, recip));
  };
  const V averaged =
      simd::PackUnsignedSat(mean(sumLo, simd::Cast<W>(simd::WidenLo(n))), mean(sumHi, simd::Cast<W>(simd::WidenHi(n))));
  return simd::Select(V(simd::Load<V>(cells) == simd::Splat<V>(0)), averaged, simd::Load<V>(src));
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseSmooth_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                           int32_t dstStep, int32_t planeWidth, int32_t planeHeight,
                                                           int32_t roiX, int32_t roiY, int32_t roiWidth,
                                                           int32_t roiHeight, int32_t threshold, uint8_t* pWorkBuffer) {
  if (!pSrc || !pDst || !pWorkBuffer) return StatusNullPointer;
  if (planeHeight < 1 || planeWidth < 1) return StatusBadSize;
  if (roiHeight < 3 || roiWidth < 3) return StatusRoiTooSmall;
  if (!RoiInsidePlane(planeWidth, planeHeight, roiX, roiY, roiWidth, roiHeight)) return StatusBadSize;
  const ptrdiff_t ss = srcStep, ds = dstStep, stride = ptrdiff_t(roiWidth) + 3;
  uint8_t* mask = pWorkBuffer;
  uint8_t* mean = pWorkBuffer + stride * (ptrdiff_t(roiHeight) + 3);
  auto M = [&](ptrdiff_t X, ptrdiff_t Y) -> uint8_t& { return mean[(Y + 1) * stride + X + 1]; };
  auto cell = [&](ptrdiff_t X, ptrdiff_t Y) -> uint8_t& { return mask[(Y + 1) * stride + X + 1]; };
  auto s = [&](ptrdiff_t X, ptrdiff_t Y) { return int(pSrc[(roiY + Y) * ss + roiX + X]); };

  // The mean image: computed where its neighbourhood lies inside the plane, copied on the plane's border rows,
  // then columns. Any steps are accepted here, though the checked mean filter refuses steps below 1.
  const Span mx = MeanRange(roiX, roiWidth, planeWidth), my = MeanRange(roiY, roiHeight, planeHeight);
  const Span cx{mx.first > 1 - roiX ? mx.first : 1 - roiX,
                mx.last < planeWidth - 2 - roiX ? mx.last : planeWidth - 2 - roiX};
  const Span cy{my.first > 1 - roiY ? my.first : 1 - roiY,
                my.last < planeHeight - 2 - roiY ? my.last : planeHeight - 2 - roiY};
  const ZynStatus status =
      FilterMean3x3_8u_C1R(pSrc + (roiY + cy.first) * ss + roiX + cx.first, srcStep, &M(cx.first, cy.first),
                           int32_t(stride), int32_t(cx.last - cx.first + 1), int32_t(cy.last - cy.first + 1));
  if (status != StatusOk) return status;
  const ptrdiff_t columns = cx.last - cx.first + 1;
  if (my.first < cy.first) CopyBytes(&M(cx.first, cy.first), &M(cx.first, my.first), columns);
  if (my.last > cy.last) CopyBytes(&M(cx.first, cy.last), &M(cx.first, my.last), columns);
  for (ptrdiff_t Y = my.first; Y <= my.last; ++Y) {
    if (mx.first < cx.first) M(mx.first, Y) = M(cx.first, Y);
    if (mx.last > cx.last) M(mx.last, Y) = M(cx.last, Y);
  }

  // Cells: 0 smooth, 255 an edge, or beyond the mean image.
  const int limit = threshold < 1 ? -1 : (threshold > 256 ? 255 : threshold - 1);  // smooth: both <= limit
  for (ptrdiff_t Y = -1; Y <= roiHeight; ++Y) {
    ptrdiff_t X = -1;
    if (limit >= 0 && Y >= my.first && Y + 1 <= my.last) {
      for (; X < mx.first; ++X) cell(X, Y) = 255;
      const V vlimit = simd::Splat<V>(uint8_t(limit)), zero = simd::Splat<V>(0);
      for (; X + kLanes <= mx.last; X += kLanes) {  // every lane's cell has its four values
        const uint8_t* m0 = &M(X, Y);
        const uint8_t* m1 = &M(X, Y + 1);
        const V d1 = simd::AbsDiff(simd::Load<V>(m0), simd::Load<V>(m1 + 1));
        const V d2 = simd::AbsDiff(simd::Load<V>(m0 + 1), simd::Load<V>(m1));
        simd::Store(&cell(X, Y), ~V(simd::SubSat(simd::Max(d1, d2), vlimit) == zero));
      }
    }
    for (; X <= roiWidth; ++X) {
      const bool inside = X >= mx.first && X + 1 <= mx.last && Y >= my.first && Y + 1 <= my.last;
      bool smooth = false;
      if (inside) {
        const int d1 = M(X, Y) - M(X + 1, Y + 1), d2 = M(X + 1, Y) - M(X, Y + 1);
        smooth = (d1 < 0 ? -d1 : d1) < threshold && (d2 < 0 ? -d2 : d2) < threshold;
      }
      cell(X, Y) = smooth ? 0 : 255;
    }
  }

  const bool top = roiY == 0, bottom = int64_t(roiY) + roiHeight == planeHeight;
  const bool left = roiX == 0, right = int64_t(roiX) + roiWidth == planeWidth;
  for (ptrdiff_t Y = 0; Y < roiHeight; ++Y) {
    const bool borderRow = (top && Y == 0) || (bottom && Y == roiHeight - 1);
    uint8_t* out = pDst + (roiY + Y) * ds + roiX;
    ptrdiff_t X = 0;
    if (!borderRow) {
      if (left) out[X] = uint8_t(s(X, Y)), ++X;
      const ptrdiff_t end = roiWidth - (right ? 1 : 0);
      for (; X + kLanes <= end; X += kLanes)
        simd::Store(out + X, SmoothVector(pSrc + (roiY + Y) * ss + roiX + X, ss, &cell(X, Y), stride));
    }
    for (; X < roiWidth; ++X) {
      if (borderRow || (left && X == 0) || (right && X == roiWidth - 1) || cell(X, Y) != 0) {
        out[X] = uint8_t(s(X, Y));
        continue;
      }
      int sum = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (cell(X + dx, Y + dy) == 0) sum += s(X + dx, Y + dy), ++n;
      const int v = (sum * kReciprocals[n]) >> 16;
      out[X] = uint8_t(v > 255 ? 255 : v);
    }
  }
  return StatusOk;
}
