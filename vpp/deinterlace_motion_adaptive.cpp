// The motion-adaptive deinterlacer: a still sample takes the previous frame's value, a moving one takes it too
// unless both vertical neighbours lie on one side outside a window round it.
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

using V = simd::WideU8;
constexpr int kLanes = simd::kWideBytes;

struct Frames {
  const uint8_t* p[4];  // row pointers of one line of P0..P3
};

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// The largest of the five frame differences that the still test takes on one line. They are the pairs of P0, P1,
// P2 and of P1, P2, P3 (all but |P0 - P3|), so the answer is the larger of the two triples' ranges, which P1 and
// P2 may trade places in.
[[gnu::always_inline]] inline V LineMotion(V p0, V p1, V p2, V p3) {
  const V hi12 = simd::Max(p1, p2), lo12 = simd::Min(p1, p2);
  return simd::Max(simd::Max(hi12, p0) - simd::Min(lo12, p0), simd::Max(hi12, p3) - simd::Min(lo12, p3));
}

inline int LineMotionAt(const Frames& f, ptrdiff_t x) {
  const int p0 = f.p[0][x], p1 = f.p[1][x], p2 = f.p[2][x], p3 = f.p[3][x];
  const int d[5] = {AbsDiff(p1, p0), AbsDiff(p1, p2), AbsDiff(p1, p3), AbsDiff(p0, p2), AbsDiff(p2, p3)};
  int m = 0;
  for (int v : d) m = v > m ? v : m;
  return m;
}

// Still when every difference is at most `limit` (threshold - 1, -1 when none can be).
struct Rule {
  int limit;
};

// Rebuilt lines are walked in strips of columns, so that the frame differences of each kept line, which serve the
// rebuilt lines above and below it, are computed once and kept on the stack. One pass over a rebuilt line also
// takes the differences of the kept line below it and copies that line, while its samples are at hand.
constexpr ptrdiff_t kStrip = 2048;

// planes holds P0, the kept field's frame K, the other of P1 and P2, and P3; the kept line below a rebuilt one is
// then the second frame's line that the motion is measured on.
template <bool Test, bool StillWindow, bool CopyKept>
void RebuildStrip(const uint8_t* const planes[4], ptrdiff_t ss, const uint8_t* R, uint8_t* pDst, ptrdiff_t ds,
                  int height, int kept, ptrdiff_t x0, ptrdiff_t n, Rule rule) {
  const uint8_t* const K = planes[1];
  uint8_t motion[2][kStrip];
  auto line = [&](int y) {
    return Frames{{planes[0] + y * ss + x0, planes[1] + y * ss + x0, planes[2] + y * ss + x0, planes[3] + y * ss + x0}};
  };
  if (Test) {
    const Frames f = line(kept);
    ptrdiff_t x = 0;
    for (; x + kLanes <= n; x += kLanes)
      simd::Store(motion[0] + x, LineMotion(simd::Load<V>(f.p[0] + x), simd::Load<V>(f.p[1] + x),
                                            simd::Load<V>(f.p[2] + x), simd::Load<V>(f.p[3] + x)));
    for (; x < n; ++x) motion[0][x] = uint8_t(LineMotionAt(f, x));
  }
  if (CopyKept) CopyBytes(K + kept * ss + x0, pDst + kept * ds + x0, n);
  const V zero = simd::Splat<V>(0), cap = simd::Splat<V>(235);
  const V limit = simd::Splat<V>(uint8_t(Test ? rule.limit : 0));
  const V k24 = simd::Splat<V>(24), k6 = simd::Splat<V>(6);
  int slot = 0;
  for (int y = kept + 1; y < height - 1; y += 2) {
    const uint8_t* up = motion[slot];
    uint8_t* down = motion[slot ^ 1];
    slot ^= 1;
    const Frames f = line(y + 1);
    const uint8_t* k = K + y * ss + x0;
    const uint8_t* r = R + y * ss + x0;
    const uint8_t* above = k - ss;
    const uint8_t* below = f.p[1];
    uint8_t* out = pDst + y * ds + x0;
    uint8_t* copy = out + ds;
    ptrdiff_t x = 0;
    for (; x + kLanes <= n; x += kLanes) {
      const V t = simd::Load<V>(r + x);
      const V a = simd::Load<V>(above + x), b = simd::Load<V>(below + x);
      V still = zero;
      if constexpr (Test) {
        const V d = LineMotion(simd::Load<V>(f.p[0] + x), b, simd::Load<V>(f.p[2] + x), simd::Load<V>(f.p[3] + x));
        simd::Store(down + x, d);
        const V m = simd::Max(simd::Max(simd::Load<V>(up + x), d), simd::AbsDiff(simd::Load<V>(k + x), t));
        still = V(simd::SubSat(m, limit) == zero);
      }
      if constexpr (CopyKept) simd::Store(copy + x, b);
      const V half = StillWindow ? k6 + (still & k24) : k6;
      const V lo = simd::SubSat(t, half), hi = simd::Min(simd::AddSat(t, half), cap);
      // Both neighbours below lo, or both above hi, leave a non-zero margin.
      const V margin = simd::SubSat(lo, simd::Max(a, b)) | simd::SubSat(simd::Min(a, b), hi);
      V result = simd::Select(margin == zero, t, simd::Average(a, b));
      if constexpr (!StillWindow) result = simd::Select(still, t, result);
      simd::Store(out + x, result);
    }
    for (; x < n; ++x) {
      const int t = r[x], a = above[x], b = below[x];
      int m = 0;
      if (Test) {
        down[x] = uint8_t(LineMotionAt(f, x));
        m = up[x] > down[x] ? up[x] : down[x];
        m = AbsDiff(k[x], t) > m ? AbsDiff(k[x], t) : m;
      }
      if (CopyKept) copy[x] = uint8_t(b);
      const bool still = Test && m <= rule.limit;
      if (still && !StillWindow) {
        out[x] = uint8_t(t);
        continue;
      }
      const int half = still ? 30 : 6;
      const int lo = t - half < 0 ? 0 : t - half, hi = t + half > 235 ? 235 : t + half;
      out[x] = uint8_t(((a < lo && b < lo) || (a > hi && b > hi)) ? (a + b + 1) >> 1 : t);
    }
  }
}

using RebuildKernel = void (*)(const uint8_t* const[4], ptrdiff_t, const uint8_t*, uint8_t*, ptrdiff_t, int, int,
                               ptrdiff_t, ptrdiff_t, Rule);

// Indexed by test, still window and copy of the kept field, as bits 2, 1 and 0.
constexpr RebuildKernel kRebuild[8] = {RebuildStrip<false, false, false>, RebuildStrip<false, false, true>,
                                       RebuildStrip<false, true, false>,  RebuildStrip<false, true, true>,
                                       RebuildStrip<true, false, false>,  RebuildStrip<true, false, true>,
                                       RebuildStrip<true, true, false>,   RebuildStrip<true, true, true>};

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniDeinterlaceMotionAdaptive_8u_C1(const uint8_t* const pSrc[4], int32_t srcStep,
                                                                uint8_t* pDst, int32_t dstStep, int32_t width,
                                                                int32_t height, int32_t threshold, int32_t fieldOrder,
                                                                int32_t keptField, int32_t copyKeptField,
                                                                int32_t stillWindow) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (!pSrc[0] || !pSrc[1] || !pSrc[2] || !pSrc[3]) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  const ptrdiff_t ss = srcStep, ds = dstStep;
  const int kept = keptField & 1;
  const int current = (fieldOrder & 1) == kept ? 1 : 2;
  const uint8_t* K = pSrc[current];
  const uint8_t* R = pSrc[current - 1];
  const uint8_t* const frames[4] = {pSrc[0], K, pSrc[3 - current], pSrc[3]};
  const Rule rule{threshold < 1 ? -1 : (threshold > 256 ? 255 : threshold - 1)};
  if (kept + 1 < height - 1) {  // some rebuilt line has both neighbours
    const RebuildKernel rebuild = kRebuild[(rule.limit >= 0) << 2 | (stillWindow != 0) << 1 | (copyKeptField != 0)];
    for (ptrdiff_t x = 0; x < width; x += kStrip)
      rebuild(frames, ss, R, pDst, ds, height, kept, x, width - x < kStrip ? width - x : kStrip, rule);
  } else if (copyKeptField) {
    for (int y = kept; y < height; y += 2) CopyBytes(K + y * ss, pDst + y * ds, width);
  }
  if (kept) CopyBytes(K, pDst, width);
  if ((height - 1) % 2 != kept) CopyBytes(K + (height - 1) * ss, pDst + (height - 1) * ds, width);
  return StatusOk;
}
