// The in-loop deblocking filter of AVS (GB/T 20090.2) on the 8x8-block edges of a macroblock.
//
// Eight lines across an edge are filtered at once, one line a 16-bit lane: horizontal edges load the
// six rows around the edge directly, vertical edges transpose sixteen (or eight) rows of the columns
// around the edge. Only the two samples on each side that the filter may change are stored back.
#include <stddef.h>

#include "simd/simd.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

using simd::I16x8;
using simd::U8x16;

// The six samples of eight (or sixteen) lines, p2 farthest from the edge on the p side.
template <class V = I16x8>
struct Lines {
  V p2, p1, p0, q0, q1, q2;
};

struct EdgeThresholds {
  int16_t alpha, beta, clip;
};

template <class V>
[[gnu::always_inline]] inline V Abs(V v) {
  return simd::Cast<V>(simd::Abs(v));
}

// Filters the lines whose strength lane is 1 (normal) or 2 (strong); other strengths leave them.
template <bool Luma, class V>
[[gnu::always_inline]] inline void FilterLines(Lines<V>& l, V strength, EdgeThresholds t) {
  const V alpha = simd::Splat<V>(t.alpha), beta = simd::Splat<V>(t.beta);
  const V edge = Abs(l.p0 - l.q0);
  const V active = (edge < alpha) & (Abs(l.p1 - l.p0) < beta) & (Abs(l.q1 - l.q0) < beta);
  const V strong = active & (strength == 2), normal = active & (strength == 1);
  const V pFlat = Abs(l.p2 - l.p0) < beta, qFlat = Abs(l.q2 - l.q0) < beta;
  const V near = edge < simd::Splat<V>(int16_t((t.alpha >> 2) + 2));

  // Strong filter.
  const V pStrong = pFlat & near, qStrong = qFlat & near;
  const V p0Wide = (2 * l.p0 + l.p1 + l.q0 + 2) >> 2, p0Narrow = (l.p0 + 2 * l.p1 + l.q0 + 2) >> 2;
  const V q0Wide = (l.p0 + 2 * l.q0 + l.q1 + 2) >> 2, q0Narrow = (l.p0 + l.q0 + 2 * l.q1 + 2) >> 2;
  const V p0Strong = simd::Select(pStrong, p0Wide, p0Narrow);
  const V q0Strong = simd::Select(qStrong, q0Wide, q0Narrow);

  // Normal filter.
  const V clipHi = simd::Splat<V>(t.clip), clipLo = simd::Splat<V>(int16_t(-t.clip));
  const V black = V{}, white = simd::Splat<V>(255);
  const V d = simd::Clamp((3 * (l.q0 - l.p0) + (l.p1 - l.q1) + 4) >> 3, clipLo, clipHi);
  const V p0Normal = simd::Clamp(l.p0 + d, black, white), q0Normal = simd::Clamp(l.q0 - d, black, white);

  V p1 = l.p1, q1 = l.q1;
  if constexpr (Luma) {
    p1 = simd::Select(strong & pStrong, p0Narrow, p1);  // (p0 + 2 p1 + q0 + 2) >> 2
    q1 = simd::Select(strong & qStrong, q0Narrow, q1);  // (p0 + q0 + 2 q1 + 2) >> 2
    const V d1 = simd::Clamp((3 * (p0Normal - l.p1) + (l.p2 - q0Normal) + 4) >> 3, clipLo, clipHi);
    const V d2 = simd::Clamp((3 * (l.q1 - q0Normal) + (p0Normal - l.q2) + 4) >> 3, clipLo, clipHi);
    p1 = simd::Select(normal & pFlat, simd::Clamp(l.p1 + d1, black, white), p1);
    q1 = simd::Select(normal & qFlat, simd::Clamp(l.q1 - d2, black, white), q1);
  }
  l.p0 = simd::Select(strong, p0Strong, simd::Select(normal, p0Normal, l.p0));
  l.q0 = simd::Select(strong, q0Strong, simd::Select(normal, q0Normal, l.q0));
  l.p1 = p1;
  l.q1 = q1;
}

[[gnu::always_inline]] inline I16x8 Widen8(const uint8_t* p) { return simd::WidenLo(simd::LoadLow<8>(p)); }
[[gnu::always_inline]] inline void Narrow8(uint8_t* p, I16x8 v) { simd::StoreLow<8>(p, simd::PackUnsignedSat(v, v)); }

// A horizontal edge: eight columns from `edge`, the q side on row 0.
template <bool Luma>
void FilterHorizontal(uint8_t* edge, ptrdiff_t step, I16x8 strength, EdgeThresholds t) {
  Lines<> l{Widen8(edge - 3 * step), Widen8(edge - 2 * step), Widen8(edge - step), Widen8(edge),
            Widen8(edge + step),     Widen8(edge + 2 * step)};
  FilterLines<Luma>(l, strength, t);
  if constexpr (Luma) Narrow8(edge - 2 * step, l.p1);
  Narrow8(edge - step, l.p0);
  Narrow8(edge, l.q0);
  if constexpr (Luma) Narrow8(edge + step, l.q1);
}

// A horizontal edge sixteen columns wide, one line a lane of 256-bit vectors (builds without them use
// the form below).
[[maybe_unused]] void FilterHorizontal16(uint8_t* edge, ptrdiff_t step, simd::I16x16 strength, EdgeThresholds t) {
  auto widen = [&](int row) {
    const U8x16 bytes = simd::Load<U8x16>(edge + row * step);
    return simd::Combine(simd::WidenLo(bytes), simd::WidenHi(bytes));
  };
  auto narrow = [&](int row, simd::I16x16 v) {
    simd::Store(edge + row * step, simd::PackUnsignedSat(simd::LowHalf(v), simd::HighHalf(v)));
  };
  Lines<simd::I16x16> l{widen(-3), widen(-2), widen(-1), widen(0), widen(1), widen(2)};
  FilterLines<true>(l, strength, t);
  narrow(-2, l.p1);
  narrow(-1, l.p0);
  narrow(0, l.q0);
  narrow(1, l.q1);
}

// The same with each half in 128-bit vectors, sharing the loads and stores of the rows (for builds
// without 256-bit vectors).
[[maybe_unused]] void FilterHorizontalHalves(uint8_t* edge, ptrdiff_t step, I16x8 left, I16x8 right, EdgeThresholds t) {
  U8x16 rows[6];
  for (int k = 0; k < 6; ++k) rows[k] = simd::Load<U8x16>(edge + (k - 3) * step);
  Lines<> l = {simd::WidenLo(rows[0]), simd::WidenLo(rows[1]), simd::WidenLo(rows[2]),
               simd::WidenLo(rows[3]), simd::WidenLo(rows[4]), simd::WidenLo(rows[5])};
  Lines<> r = {simd::WidenHi(rows[0]), simd::WidenHi(rows[1]), simd::WidenHi(rows[2]),
               simd::WidenHi(rows[3]), simd::WidenHi(rows[4]), simd::WidenHi(rows[5])};
  FilterLines<true>(l, left, t);
  FilterLines<true>(r, right, t);
  simd::Store(edge - 2 * step, simd::PackUnsignedSat(l.p1, r.p1));
  simd::Store(edge - step, simd::PackUnsignedSat(l.p0, r.p0));
  simd::Store(edge, simd::PackUnsignedSat(l.q0, r.q0));
  simd::Store(edge + step, simd::PackUnsignedSat(l.q1, r.q1));
}

// A vertical edge: `rows` (8 or 16) rows from `edge`, the q side on column 0. Each row's columns -3..4
// are read; columns -2..1 are stored.
template <bool Luma>
void FilterVertical(uint8_t* edge, ptrdiff_t step, int rows, I16x8 strengthLow, I16x8 strengthHigh, EdgeThresholds t) {
  U8x16 in[16] = {};
  for (int y = 0; y < rows; ++y) in[y] = simd::LoadLow<8>(edge + y * step - 3);
  U8x16 columns[8];
  simd::Transpose16x8(in, columns);  // columns[c] holds column c - 3 of rows 0..15
  Lines<> halves[2];
  for (int h = 0; h < 2; ++h) {
    auto widen = [h](U8x16 v) { return h ? simd::WidenHi(v) : simd::WidenLo(v); };
    halves[h] = {widen(columns[0]), widen(columns[1]), widen(columns[2]),
                 widen(columns[3]), widen(columns[4]), widen(columns[5])};
  }
  FilterLines<Luma>(halves[0], strengthLow, t);
  if (rows > 8) FilterLines<Luma>(halves[1], strengthHigh, t);
  const U8x16 out[8] = {
      simd::PackUnsignedSat(halves[0].p1, halves[1].p1), simd::PackUnsignedSat(halves[0].p0, halves[1].p0),
      simd::PackUnsignedSat(halves[0].q0, halves[1].q0), simd::PackUnsignedSat(halves[0].q1, halves[1].q1)};
  U8x16 back[16];
  simd::Transpose8x16(out, back);
  for (int y = 0; y < rows; ++y) {
    if constexpr (Luma) {
      simd::StoreLow<4>(edge + y * step - 2, back[y]);
    } else {
      simd::StoreLow<2>(edge + y * step - 1, simd::ShiftBytesDown<1>(back[y]));
    }
  }
}

// The strength lanes of eight lines made of two groups of four.
inline I16x8 Strengths(uint8_t first, uint8_t second) {
  return I16x8{first, first, first, first, second, second, second, second};
}

inline EdgeThresholds Thresholds(const DeblockingParams_8u& p, int index) {
  return {p.pAlpha[index], p.pBeta[index], p.pThresholds[index]};
}

bool Valid(const DeblockingParams_8u* p) {
  return p && p->pSrcDstPlane && p->pAlpha && p->pBeta && p->pThresholds && p->pBs;
}

}  // namespace
}  // namespace zynqo::avs

using namespace zynqo::avs;

extern "C" {

ZynStatus ZYNAPI zyniFilterDeblockingLuma_HorEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams) {
  if (!Valid(pParams)) return StatusNullPointer;
  const DeblockingParams_8u& p = *pParams;
  const ptrdiff_t step = p.srcDstStep;
  for (int e = 0; e < 2; ++e) {
    uint8_t* edge = p.pSrcDstPlane + 8 * e * step;
    const uint8_t left = p.pBs[2 * e], right = p.pBs[2 * e + 1];
    // Where the build has 256-bit vectors, both halves of an edge go at once; strength 0 leaves a half.
    if constexpr (zynqo::simd::kWideBytes == 32) {
      if (left != 0 || right != 0)
        FilterHorizontal16(edge, step,
                           zynqo::simd::Combine(zynqo::simd::Splat<I16x8>(left), zynqo::simd::Splat<I16x8>(right)),
                           Thresholds(p, e));
    } else if (left != 0 && right != 0) {
      FilterHorizontalHalves(edge, step, zynqo::simd::Splat<I16x8>(left), zynqo::simd::Splat<I16x8>(right),
                             Thresholds(p, e));
    } else {
      for (int half = 0; half < 2; ++half) {
        const uint8_t bs = p.pBs[2 * e + half];
        if (bs == 0) continue;
        FilterHorizontal<true>(edge + 8 * half, step, zynqo::simd::Splat<I16x8>(bs), Thresholds(p, e));
      }
    }
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams) {
  if (!Valid(pParams)) return StatusNullPointer;
  const DeblockingParams_8u& p = *pParams;
  for (int e = 0; e < 2; ++e) {
    const uint8_t upper = p.pBs[e], lower = p.pBs[e + 2];
    if (upper == 0 && lower == 0) continue;
    FilterVertical<true>(p.pSrcDstPlane + 8 * e, p.srcDstStep, 16, zynqo::simd::Splat<I16x8>(upper),
                         zynqo::simd::Splat<I16x8>(lower), Thresholds(p, e));
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams) {
  if (!Valid(pParams)) return StatusNullPointer;
  const DeblockingParams_8u& p = *pParams;
  if (p.pBs[0] == 0 && p.pBs[1] == 0) return StatusOk;
  FilterHorizontal<false>(p.pSrcDstPlane, p.srcDstStep, Strengths(p.pBs[0], p.pBs[1]), Thresholds(p, 0));
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_AVS_8u_C1IR(const DeblockingParams_8u* pParams) {
  if (!Valid(pParams)) return StatusNullPointer;
  const DeblockingParams_8u& p = *pParams;
  if (p.pBs[0] == 0 && p.pBs[2] == 0) return StatusOk;
  FilterVertical<false>(p.pSrcDstPlane, p.srcDstStep, 8, Strengths(p.pBs[0], p.pBs[2]), I16x8{}, Thresholds(p, 0));
  return StatusOk;
}
}
