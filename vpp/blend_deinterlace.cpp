// The blend deinterlacer: a rebuilt sample mixes the vertical median and the edge-directed estimate by a weight
// looked up from the motion around it.
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "vpp/blend_context.h"
#include "vpp/edge_directed.h"
#include "vpp/plane_view.h"

namespace zynqo::vpp {
namespace {

struct Weights {
  uint16_t w[kBlendWeights];  // a copy: the caller's table may lie at any address
  int32_t upper, lower;
  // Whether every motion value, or none, lies below the lower limit or above the upper one.
  bool lowerAll, lowerNone, upperAll, upperNone;
};

// Lanes of one vector step of a rebuilt line: median, edge-directed estimate and motion value.
using V = simd::WideU8;
using W = simd::WideU16;
constexpr int kLanes = simd::kWideBytes;

inline int Blend(const Weights& t, int med, int e, int m) { return (med * t.w[256 + m] + e * t.w[m]) >> 8; }

template <int H>
void RebuildLine(const PlaneView& prev, const PlaneView& cur, const PlaneView& next, const PlaneView& temporal,
                 uint8_t* out, int y, ptrdiff_t n, int keptField, const Weights& t) {
  const uint8_t* above = cur.Row(y - 1);
  const uint8_t* here = cur.Row(y);
  const uint8_t* below = cur.Row(y + 1);
  const uint8_t* pa = prev.Row(y - 1);
  const uint8_t* na = next.Row(y - 1);
  const uint8_t* pb = prev.Row(y + 1);
  const uint8_t* nb = next.Row(y + 1);
  const uint8_t* tr = temporal.Row(y);
  auto motion = [&](ptrdiff_t x) {
    const int a = above[x], b = below[x], c = here[x];
    auto ad = [](int u, int v) { return u > v ? u - v : v - u; };
    const int m1 = (ad(pa[x], a) + ad(na[x], a) + 1) >> 1;
    const int m2 = (ad(pb[x], b) + ad(nb[x], b) + 1) >> 1;
    const int m = (m1 + m2 + 1) >> 1;
    const int mt = ad(c, tr[x]);
    return m > mt ? m : mt;
  };
  // The first and last pixel: the spatial value is the kept neighbour on the kept field's side.
  auto end = [&](ptrdiff_t x) {
    const int a = above[x], b = below[x], c = here[x];
    out[x] = uint8_t(Blend(t, Median3(a, c, b), keptField ? b : a, motion(x)));
  };
  // Every sample is read before its own place is written, and only there, so the destination may be the
  // current frame; the vectors below load a whole step before storing it.
  uint8_t mot[kLanes];
  const V zero = simd::Splat<V>(0), ones = simd::Splat<V>(0xFF);
  const V lower = simd::Splat<V>(uint8_t(t.lowerAll || t.lowerNone ? 0 : t.lower));
  const V upper = simd::Splat<V>(uint8_t(t.upperAll || t.upperNone ? 0 : t.upper));
  ptrdiff_t x = H;
  for (; x + kLanes <= n - H; x += kLanes) {
    const V a = simd::Load<V>(above + x), b = simd::Load<V>(below + x), c = simd::Load<V>(here + x);
    const V m1 = simd::Average(simd::AbsDiff(simd::Load<V>(pa + x), a), simd::AbsDiff(simd::Load<V>(na + x), a));
    const V m2 = simd::Average(simd::AbsDiff(simd::Load<V>(pb + x), b), simd::AbsDiff(simd::Load<V>(nb + x), b));
    const V m = simd::Max(simd::Average(m1, m2), simd::AbsDiff(c, simd::Load<V>(tr + x)));
    const V e = EdgeDirected(simd::Load<V>(above + x - H), a, simd::Load<V>(above + x + H),
                             simd::Load<V>(below + x - H), b, simd::Load<V>(below + x + H));
    const V md = Median3(a, c, b);
    // Where every lane takes a shortcut (the median below the lower limit, the estimate above the upper one), no
    // weight is looked up.
    const V medianOnly = t.lowerAll ? ones : (t.lowerNone ? zero : V(simd::SubSat(lower, m) != zero));
    const V spatialOnly = t.upperAll ? ones : (t.upperNone ? zero : V(simd::SubSat(m, upper) != zero));
    if (simd::AllZero(~(medianOnly | spatialOnly))) {
      simd::Store(out + x, simd::Select(medianOnly, md, e));
      continue;
    }
    // The weights are looked up lane by lane, laid out as the widened halves take them; the blend
    // med W[256 + m] + e W[m] <= 255 * 256 fits unsigned 16-bit lanes.
    simd::Store(mot, m);
    uint16_t spatial[kLanes], median[kLanes];
    for (int i = 0; i < kLanes; ++i) {
      const int lane = (i % 16 < 8 ? 0 : kLanes / 2) + (i / 16) * 8 + i % 8;
      spatial[lane] = t.w[mot[i]];
      median[lane] = t.w[256 + mot[i]];
    }
    W wsLo, wsHi, wmLo, wmHi;
    memcpy(&wsLo, spatial, sizeof wsLo);
    memcpy(&wsHi, spatial + kLanes / 2, sizeof wsHi);
    memcpy(&wmLo, median, sizeof wmLo);
    memcpy(&wmHi, median + kLanes / 2, sizeof wmHi);
    const W lo = (simd::Cast<W>(simd::WidenLo(md)) * wmLo + simd::Cast<W>(simd::WidenLo(e)) * wsLo) >> 8;
    const W hi = (simd::Cast<W>(simd::WidenHi(md)) * wmHi + simd::Cast<W>(simd::WidenHi(e)) * wsHi) >> 8;
    const V blended = simd::PackUnsignedSat(simd::Cast<simd::Widened<V>>(lo), simd::Cast<simd::Widened<V>>(hi));
    simd::Store(out + x, simd::Select(medianOnly, md, simd::Select(spatialOnly, e, blended)));
  }
  for (; x < n - H; ++x) {
    const int m = motion(x);
    const int a = above[x], b = below[x], c = here[x];
    const int md = Median3(a, c, b);
    if (m < t.lower) {
      out[x] = uint8_t(md);
      continue;
    }
    const int e = EdgeDirected(above[x - H], a, above[x + H], below[x - H], b, below[x + H]);
    out[x] = uint8_t(m > t.upper ? e : Blend(t, md, e, m));
  }
  for (int k = 0; k < H; ++k) {
    end(k);
    end(n - H + k);
  }
}

template <int H>
void Deinterlace(const PlaneView& prev, const PlaneView& cur, const PlaneView& next, uint8_t* pDst, ptrdiff_t dstStep,
                 int32_t width, int32_t height, int32_t fieldOrder, int32_t keptField, int32_t copyKeptField,
                 const BlendDeinterlaceContext& c) {
  Weights t;
  memcpy(t.w, c.pWeightTable, sizeof t.w);
  t.upper = c.upperLimit;
  t.lower = c.lowerLimit;
  t.lowerAll = t.lower > 255, t.lowerNone = t.lower <= 0;
  t.upperAll = t.upper < 0, t.upperNone = t.upper >= 255;
  const int kept = keptField & 1;
  const PlaneView& temporal = (fieldOrder & 1) == kept ? prev : next;
  const ptrdiff_t n = ptrdiff_t(width) * H;
  // Byte counts of the row copies fit 32 bits: a C2 line of more than 2^31 bytes is no picture.
  auto copyLine = [&](int y) { CopyBytes(cur.Row(y), pDst + y * dstStep, n); };
  if (copyKeptField)
    for (int y = kept; y < height; y += 2) copyLine(y);
  if (kept) copyLine(0);
  for (int y = kept + 1; y < height - 1; y += 2)
    RebuildLine<H>(prev, cur, next, temporal, pDst + y * dstStep, y, n, kept, t);
  if ((height - 1) % 2 != kept) copyLine(height - 1);
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlend_8u_C1(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                                       int32_t dstStep, int32_t width, int32_t height,
                                                       int32_t fieldOrder, int32_t keptField, int32_t copyKeptField,
                                                       const BlendDeinterlaceContext* pState) {
  if (!pSrc || !pDst || !pState) return StatusNullPointer;
  if (!pSrc[0] || !pSrc[1] || !pSrc[2]) return StatusNullPointer;
  const BlendDeinterlaceContext c = ReadBlendContext(pState);
  if (!c.pWeightTable) return StatusNullPointer;
  if (width < 3 || height < 3) return StatusBadSize;
  Deinterlace<1>({pSrc[0], srcStep}, {pSrc[1], srcStep}, {pSrc[2], srcStep}, pDst, dstStep, width, height, fieldOrder,
                 keptField, copyKeptField, c);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlend_8u_C2(const uint8_t* pPrev, int32_t prevStep, const uint8_t* pCur,
                                                       int32_t curStep, const uint8_t* pNext, int32_t nextStep,
                                                       uint8_t* pDst, int32_t dstStep, int32_t width, int32_t height,
                                                       int32_t fieldOrder, int32_t keptField, int32_t copyKeptField,
                                                       const BlendDeinterlaceContext* pState) {
  if (!pDst || !pState || !pPrev || !pCur || !pNext) return StatusNullPointer;
  const BlendDeinterlaceContext c = ReadBlendContext(pState);
  if (!c.pWeightTable) return StatusNullPointer;
  if (width < 3 || height < 3) return StatusBadSize;
  Deinterlace<2>({pPrev, prevStep}, {pCur, curStep}, {pNext, nextStep}, pDst, dstStep, width, height, fieldOrder,
                 keptField, copyKeptField, c);
  return StatusOk;
}
