// The adaptive denoiser: a spatio-temporal window mean in which the planes before and after contribute only the
// samples close to the centre.
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "vpp/plane_view.h"
#include "vpp/region_check.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(DenoiseAdaptiveState) == 20, "the state's stated layout on 32-bit x86");
#endif

struct Window {
  ptrdiff_t x0, x1, y0, y1;  // inclusive plane columns and rows
};

struct Thresholded {
  int64_t sum = 0, count = 0;
};

Thresholded WindowNear(const PlaneView& plane, const Window& w, int c, int32_t threshold) {
  Thresholded t;
  for (ptrdiff_t y = w.y0; y <= w.y1; ++y)
    for (ptrdiff_t x = w.x0; x <= w.x1; ++x) {
      const int s = plane.At(x, y);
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

struct Params {
  int32_t planeWidth, planeHeight, rx, ry, threshold, mode;
};

uint8_t FilterSample(const PlaneView src[3], const Params& k, ptrdiff_t x, ptrdiff_t y, const Divider& divide) {
  const Window w{x - k.rx < 0 ? 0 : x - k.rx, x + k.rx > k.planeWidth - 1 ? k.planeWidth - 1 : x + k.rx,
                 y - k.ry < 0 ? 0 : y - k.ry, y + k.ry > k.planeHeight - 1 ? k.planeHeight - 1 : y + k.ry};
  const PlaneView& cur = src[1];
  const int c = cur.At(x, y);
  int64_t sc = 0;
  for (ptrdiff_t v = w.y0; v <= w.y1; ++v)
    for (ptrdiff_t u = w.x0; u <= w.x1; ++u) sc += cur.At(u, v);
  const int64_t nc = (w.y1 - w.y0 + 1) * (w.x1 - w.x0 + 1);
  const Thresholded before = WindowNear(src[0], w, c, k.threshold);
  const Thresholded after = WindowNear(src[2], w, c, k.threshold);
  int64_t sum = sc, count = nc;
  if (before.count + after.count != 0) {
    sum += (k.mode & 1 ? before.sum : src[0].At(x, y)) + (k.mode & 2 ? after.sum : src[2].At(x, y));
    count += (k.mode & 1 ? before.count : 1) + (k.mode & 2 ? after.count : 1);
  }
  return uint8_t(divide.Mean(sum, count));
}

// The 16-bit lanes of the widened halves of a vector of bytes V.
template <class V>
using HalvesOf = simd::Vector<uint16_t, sizeof(V)>;

// What every vector of one call shares: the pass band of the thresholds and the reciprocals of the counts a window
// inside the plane can reach.
struct VectorParams {
  const uint16_t* recip;
  int32_t area;
  int32_t limit;  // a sample s passes when |c - s| <= limit; -1 when none can
  int32_t mode;
  int32_t groupRows;  // window rows whose passing excesses add up in a byte
};

// One window of a vector's samples whose lanes each pass where s lies in [lo, lo + width], as (s - lo) mod 256 <=
// width: the count of passing samples and their sum, in the lane order of the widened halves. The excesses s - lo
// of passing samples are at most `width` <= 2 limit, so that the excesses of `groupRows` window rows add up in
// bytes before they are widened (0: each excess is widened alone).
template <class V>
struct Passing {
  V count;
  HalvesOf<V> sum[2];
};
template <class V, class W = HalvesOf<V>>
[[gnu::always_inline]] inline Passing<V> WindowPassing(const uint8_t* p, ptrdiff_t step, int rx, int ry, V lo, V width,
                                                       int groupRows) {
  const V zero = simd::Splat<V>(0);
  Passing<V> t{zero, {}};
  auto widenInto = [&](V excess) {
    t.sum[0] += simd::Cast<W>(simd::WidenLo(excess));
    t.sum[1] += simd::Cast<W>(simd::WidenHi(excess));
  };
  V excess = zero;
  int rows = 0;
#pragma GCC unroll 1
  for (int dy = -ry; dy <= ry; ++dy) {
    for (int dx = -rx; dx <= rx; ++dx) {
      const V d = simd::Load<V>(p + dy * step + dx) - lo;
      const V near = V(simd::SubSat(d, width) == zero);
      t.count -= near;  // a lane of all ones adds one
      if (groupRows == 0) {
        widenInto(d & near);
      } else {
        excess += d & near;
      }
    }
    if (groupRows != 0 && ++rows == groupRows) widenInto(excess), excess = zero, rows = 0;
  }
  widenInto(excess);
  t.sum[0] += simd::Cast<W>(simd::WidenLo(t.count)) * simd::Cast<W>(simd::WidenLo(lo));
  t.sum[1] += simd::Cast<W>(simd::WidenHi(t.count)) * simd::Cast<W>(simd::WidenHi(lo));
  return t;
}

// A vector's samples of a row whose windows lie wholly inside the plane. Windows of at most 85 samples keep the sums of
// all three planes within 16 bits and the counts within a byte, so that the mean (R[n] S) >> 16 is the high half
// of a 16-bit product. Radii given as template arguments (0: the call's own) let the window loops unroll.
template <class V, int FixedRx, int FixedRy>
void FilterVector(const PlaneView src[3], const Params& k, const VectorParams& q, ptrdiff_t x, ptrdiff_t y,
                  uint8_t* out) {
  using W = HalvesOf<V>;
  using I = simd::Vector<int16_t, sizeof(V)>;
  constexpr int kLanes = int(sizeof(V));
  const int rx = FixedRx ? FixedRx : k.rx, ry = FixedRy ? FixedRy : k.ry;
  const ptrdiff_t step = src[1].step;
  const uint8_t* before = src[0].Row(y) + x;
  const uint8_t* cur = src[1].Row(y) + x;
  const uint8_t* after = src[2].Row(y) + x;
  const V zero = simd::Splat<V>(0);
  W sums[3][2] = {};
  V counts[2] = {zero, zero};
#pragma GCC unroll 1
  for (int dy = -ry; dy <= ry; ++dy)
    for (int dx = -rx; dx <= rx; ++dx) {
      const V s = simd::Load<V>(cur + dy * step + dx);
      sums[1][0] += simd::Cast<W>(simd::WidenLo(s));
      sums[1][1] += simd::Cast<W>(simd::WidenHi(s));
    }
  if (q.limit >= 0) {
    // |c - s| <= limit is s in [lo, hi].
    const V c = simd::Load<V>(cur), limit = simd::Splat<V>(uint8_t(q.limit));
    const V lo = simd::SubSat(c, limit), width = simd::AddSat(c, limit) - lo;
    const uint8_t* other[2] = {before, after};
    for (int p = 0; p < 2; ++p) {
      const Passing<V> t = WindowPassing(other[p], step, rx, ry, lo, width, q.groupRows);
      counts[p] = t.count, sums[2 * p][0] = t.sum[0], sums[2 * p][1] = t.sum[1];
    }
  }
  // Without a passing sample nothing is added; with one, mode picks the window's passing samples or the co-located
  // sample of each plane. Passing sums are zero where no sample passes.
  const V any = ~V((counts[0] | counts[1]) == zero);
  const V one = simd::Splat<V>(1);
  const V added[2] = {q.mode & 1 ? counts[0] : one & any, q.mode & 2 ? counts[1] : one & any};
  const V colocated[2] = {simd::Load<V>(before) & any, simd::Load<V>(after) & any};
  const V n = simd::Splat<V>(uint8_t(q.area)) + added[0] + added[1];
  W S[2] = {sums[1][0], sums[1][1]};
  for (int p = 0; p < 2; ++p)
    if (q.mode & (1 << p)) {
      S[0] += sums[2 * p][0], S[1] += sums[2 * p][1];
    } else {
      S[0] += simd::Cast<W>(simd::WidenLo(colocated[p])), S[1] += simd::Cast<W>(simd::WidenHi(colocated[p]));
    }
  // The reciprocals come from the state's table, lane by lane through memory, in the lane order of the widened
  // halves.
  const W nw[2] = {simd::Cast<W>(simd::WidenLo(n)), simd::Cast<W>(simd::WidenHi(n))};
  uint16_t count[2][kLanes / 2], recip[2][kLanes / 2];
  simd::Store(count[0], nw[0]);
  simd::Store(count[1], nw[1]);
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < kLanes / 2; ++i) recip[h][i] = q.recip[count[h][i]];
  const W mean[2] = {simd::MulHigh(simd::Load<W>(recip[0]), S[0]), simd::MulHigh(simd::Load<W>(recip[1]), S[1])};
  simd::Store(out, simd::PackUnsignedSat(simd::Cast<I>(mean[0]), simd::Cast<I>(mean[1])));
}

void Filter(const PlaneView src[3], uint8_t* pDst, ptrdiff_t dstStep, int32_t roiX, int32_t roiY, int32_t roiWidth,
            int32_t roiHeight, const Params& k, const Divider& divide) {
  const bool left = roiX == 0, right = int64_t(roiX) + roiWidth == k.planeWidth;
  const bool top = roiY == 0, bottom = int64_t(roiY) + roiHeight == k.planeHeight;
  const PlaneView& cur = src[1];
  const int64_t area = (2 * int64_t(k.rx) + 1) * (2 * int64_t(k.ry) + 1);
  const bool vector = area <= 85;
  const int32_t limit = k.threshold < 1 ? -1 : (k.threshold > 256 ? 255 : k.threshold - 1);
  const VectorParams vq{divide.recip, int32_t(vector ? area : 0), limit, k.mode,
                        int32_t((limit < 1 ? 255 : (limit >= 128 ? 1 : 255 / (2 * limit))) / (2 * int64_t(k.rx) + 1))};
  // The widest vectors first, then one of 16 samples where a row's rest still has room for it.
  using Wide = simd::WideU8;
  using Narrow = simd::U8x16;
  constexpr int kLanes = int(sizeof(Wide)), kNarrow = int(sizeof(Narrow));
  struct Kernels {
    decltype(&FilterVector<Wide, 0, 0>) wide;
    decltype(&FilterVector<Narrow, 0, 0>) narrow;
  };
  const Kernels kernels = k.rx == 1 && k.ry == 1   ? Kernels{FilterVector<Wide, 1, 1>, FilterVector<Narrow, 1, 1>}
                          : k.rx == 2 && k.ry == 2 ? Kernels{FilterVector<Wide, 2, 2>, FilterVector<Narrow, 2, 2>}
                                                   : Kernels{FilterVector<Wide, 0, 0>, FilterVector<Narrow, 0, 0>};
  for (ptrdiff_t Y = top; Y < roiHeight - bottom; ++Y) {
    const ptrdiff_t y = roiY + Y;
    const bool rowInside = y - k.ry >= 0 && y + k.ry <= k.planeHeight - 1;
    ptrdiff_t x = roiX + left;
    const ptrdiff_t end = roiX + ptrdiff_t(roiWidth) - right;
    for (; x < end; ++x) {
      if (vector && rowInside && x - k.rx >= 0) {
        // The vector loads reach rx samples past the last lane.
        for (; x + kLanes <= end && x + kLanes - 1 + k.rx <= k.planeWidth - 1; x += kLanes)
          kernels.wide(src, k, vq, x, y, pDst + y * dstStep + x);
        if (kLanes > kNarrow && x + kNarrow <= end && x + kNarrow - 1 + k.rx <= k.planeWidth - 1) {
          kernels.narrow(src, k, vq, x, y, pDst + y * dstStep + x);
          x += kNarrow;
        }
        if (x >= end) break;
      }
      pDst[y * dstStep + x] = FilterSample(src, k, x, y, divide);
    }
  }
  auto copyRow = [&](ptrdiff_t y) { CopyBytes(cur.Row(y) + roiX, pDst + y * dstStep + roiX, roiWidth); };
  auto copyColumn = [&](ptrdiff_t x) {
    for (ptrdiff_t Y = 0; Y < roiHeight; ++Y) pDst[(roiY + Y) * dstStep + x] = uint8_t(cur.At(x, roiY + Y));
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
  // One more entry than the most samples three planes can give one window. A table of more than 2^31 entries (a
  // radius above 13376) is refused as too large; above 2^16 the count is not even formed, since it can overflow.
  const int64_t m = radiusX > radiusY ? radiusX : radiusY;
  const int64_t entries = m <= 65536 ? (6 * m + 3) * (2 * m + 1) + 1 : INT64_MAX;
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
  const PlaneView src[3] = {{pSrc[0], srcStep}, {pSrc[1], srcStep}, {pSrc[2], srcStep}};
  const int64_t area = (2 * int64_t(radiusX) + 1) * (2 * int64_t(radiusY) + 1);
  const Divider divide{pState->pRecipTable, area <= 257};
  Filter(src, pDst, dstStep, roiX, roiY, roiWidth, roiHeight,
         {planeWidth, planeHeight, radiusX, radiusY, threshold, mode}, divide);
  return StatusOk;
}
