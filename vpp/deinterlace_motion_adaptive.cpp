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

// The largest of the five frame differences that the still test takes on one line.
[[gnu::always_inline]] inline V LineMotion(const Frames& f, ptrdiff_t x) {
  const V p0 = simd::Load<V>(f.p[0] + x), p1 = simd::Load<V>(f.p[1] + x);
  const V p2 = simd::Load<V>(f.p[2] + x), p3 = simd::Load<V>(f.p[3] + x);
  return simd::Max(simd::Max(simd::Max(simd::AbsDiff(p1, p0), simd::AbsDiff(p1, p2)),
                             simd::Max(simd::AbsDiff(p1, p3), simd::AbsDiff(p0, p2))),
                   simd::AbsDiff(p2, p3));
}

inline int LineMotionAt(const Frames& f, ptrdiff_t x) {
  const int p0 = f.p[0][x], p1 = f.p[1][x], p2 = f.p[2][x], p3 = f.p[3][x];
  const int d[5] = {AbsDiff(p1, p0), AbsDiff(p1, p2), AbsDiff(p1, p3), AbsDiff(p0, p2), AbsDiff(p2, p3)};
  int m = 0;
  for (int v : d) m = v > m ? v : m;
  return m;
}

struct Rule {
  int limit;  // still when every difference is at most limit (threshold - 1, -1 when none can be)
  bool stillWindow;
};

void RebuildLine(const Frames& up, const Frames& down, const uint8_t* k, const uint8_t* r, const uint8_t* above,
                 const uint8_t* below, uint8_t* out, ptrdiff_t n, Rule rule) {
  ptrdiff_t x = 0;
  const V zero = simd::Splat<V>(0), cap = simd::Splat<V>(235);
  const V limit = simd::Splat<V>(uint8_t(rule.limit < 0 ? 0 : rule.limit));
  const V k30 = simd::Splat<V>(30), k6 = simd::Splat<V>(6);
  for (; x + kLanes <= n; x += kLanes) {
    const V t = simd::Load<V>(r + x);
    const V a = simd::Load<V>(above + x), b = simd::Load<V>(below + x);
    V still = zero;
    if (rule.limit >= 0) {
      const V motion =
          simd::Max(simd::Max(LineMotion(up, x), LineMotion(down, x)), simd::AbsDiff(simd::Load<V>(k + x), t));
      still = V(simd::SubSat(motion, limit) == zero);
    }
    const V half = rule.stillWindow ? simd::Select(still, k30, k6) : k6;
    const V lo = simd::SubSat(t, half), hi = simd::Min(simd::AddSat(t, half), cap);
    const auto outside = (simd::Max(a, b) < lo) | (simd::Min(a, b) > hi);
    V result = simd::Select(outside, simd::Average(a, b), t);
    if (!rule.stillWindow) result = simd::Select(still, t, result);
    simd::Store(out + x, result);
  }
  for (; x < n; ++x) {
    const int t = r[x], a = above[x], b = below[x];
    int motion = LineMotionAt(up, x);
    const int m2 = LineMotionAt(down, x), mk = AbsDiff(k[x], t);
    motion = m2 > motion ? m2 : motion;
    motion = mk > motion ? mk : motion;
    const bool still = motion <= rule.limit;
    if (still && !rule.stillWindow) {
      out[x] = uint8_t(t);
      continue;
    }
    const int half = still ? 30 : 6;
    const int lo = t - half < 0 ? 0 : t - half, hi = t + half > 235 ? 235 : t + half;
    out[x] = uint8_t(((a < lo && b < lo) || (a > hi && b > hi)) ? (a + b + 1) >> 1 : t);
  }
}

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
  const Rule rule{threshold < 1 ? -1 : (threshold > 256 ? 255 : threshold - 1), stillWindow != 0};
  if (copyKeptField)
    for (int y = kept; y < height; y += 2) CopyBytes(K + y * ss, pDst + y * ds, width);
  if (kept) CopyBytes(K, pDst, width);
  auto line = [&](int y) { return Frames{{pSrc[0] + y * ss, pSrc[1] + y * ss, pSrc[2] + y * ss, pSrc[3] + y * ss}}; };
  for (int y = kept + 1; y < height - 1; y += 2)
    RebuildLine(line(y - 1), line(y + 1), K + y * ss, R + y * ss, K + (y - 1) * ss, K + (y + 1) * ss, pDst + y * ds,
                width, rule);
  if ((height - 1) % 2 != kept) CopyBytes(K + (height - 1) * ss, pDst + (height - 1) * ds, width);
  return StatusOk;
}
