// H.263 block boundary and deblocking filters and the MPEG-4 post-processing deblocking filter, each written once
// over the samples across an edge and run along horizontal or vertical edges.
#include "frame/clamp.h"
#include "mpeg/edge_samples.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

// STRENGTH of H.263 Table J.2 by quantizer; entry 0 is unused.
constexpr uint8_t kStrengthTable_H263[32] = {0, 1, 1, 2, 2, 3, 3, 4,  4,  4,  5,  5,  6,  6,  7,  7,
                                             7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};

// Annex Q: A' = (3A + B + 2) >> 2 and B' = (A + 3B + 2) >> 2 across the edge.
template <Edge Direction>
void BlockBoundary(uint8_t* edge, ptrdiff_t step, ptrdiff_t across) {
  const EdgeSamples<Direction, 16> samples{edge - across, step};
  U8x16 t[2];
  samples.template Load<0, 2>(t);
  I16x8 out[2][2];
  for (int h = 0; h < 2; ++h) {
    const I16x8 a = WidenHalf(t[0], h), b = WidenHalf(t[1], h), two = simd::Splat<I16x8>(2);
    out[0][h] = (3 * a + b + two) >> 2;
    out[1][h] = (a + 3 * b + two) >> 2;
  }
  t[0] = Narrow(out[0][0], out[0][1]);
  t[1] = Narrow(out[1][0], out[1][1]);
  samples.template Store<0, 2>(t);
}

// Annex J on A, B, C, D of each line; Strength 0 means no limit (d1 = d).
[[gnu::always_inline]] inline void AnnexJ(I16x8 (&s)[4], I16x8 strength, bool limited) {
  const I16x8 a = s[0], b = s[1], c = s[2], d = s[3], zero{};
  const I16x8 delta = DivTrunc<3>(a - 4 * b + 4 * c - d);
  I16x8 d1 = delta;
  if (limited) {
    const I16x8 magnitude = AbsI16(delta);
    const I16x8 kept = simd::Max(zero, magnitude - simd::Max(zero, 2 * (magnitude - strength)));
    const I16x8 sign = delta >> 15;
    d1 = (kept ^ sign) - sign;
  }
  const I16x8 limit = AbsI16(d1) >> 1;
  const I16x8 d2 = simd::Clamp(DivTrunc<2>(a - d), zero - limit, limit);
  s[0] = a - d2;
  s[1] = b + d1;  // clipped to 0 .. 255 when narrowed
  s[2] = c - d1;
  s[3] = d + d2;
}

template <Edge Direction, int Lines>
void Deblock_H263(uint8_t* edge, ptrdiff_t step, ptrdiff_t across, int32_t strength, bool limited) {
  const EdgeSamples<Direction, Lines> samples{edge - 2 * across, step};
  U8x16 t[4];
  samples.template Load<0, 4>(t);
  I16x8 s[2][4];
  for (int h = 0; h < Lines / 8; ++h) {
    for (int k = 0; k < 4; ++k) s[h][k] = WidenHalf(t[k], h);
    AnnexJ(s[h], simd::Splat<I16x8>(int16_t(strength)), limited);
  }
  for (int k = 0; k < 4; ++k) t[k] = Narrow(s[0][k], Lines == 16 ? s[1][k] : s[0][k]);
  samples.template Store<0, 4>(t);
}

// R8: division by 8 rounding to nearest, halves away from zero.
[[gnu::always_inline]] inline I16x8 R8(I16x8 x) { return (x + simd::Splat<I16x8>(4) + (x >> 15)) >> 3; }

// The MPEG-4 deblocking filter on s0 .. s9 of eight lines; writes s1 .. s8.
template <Edge Direction>
void Deblock_MPEG4(uint8_t* edge, ptrdiff_t step, ptrdiff_t across, int32_t qp, int32_t thr1, int32_t thr2) {
  const EdgeSamples<Direction, 8> samples{edge - 5 * across, step};
  U8x16 lo[8], hi[2];
  samples.template Load<0, 8>(lo);
  samples.template Load<8, 2>(hi);
  I16x8 s[10];
  for (int k = 0; k < 8; ++k) s[k] = simd::WidenLo(lo[k]);
  s[8] = simd::WidenLo(hi[0]);
  s[9] = simd::WidenLo(hi[1]);

  // Differences lie in 0 .. 255 and counts in 0 .. 9, so the thresholds are clamped to 16 bits unchanged in effect.
  const I16x8 t1 = simd::Splat<I16x8>(int16_t(Clamp<int32_t>(thr1, -1, 255)));
  const I16x8 t2 = simd::Splat<I16x8>(int16_t(Clamp<int32_t>(thr2, 0, 10)));
  const I16x8 q = simd::Splat<I16x8>(int16_t(qp));
  I16x8 count{};
  for (int k = 0; k < 9; ++k) count -= AbsI16(s[k] - s[k + 1]) <= t1;
  const I16x8 dcMode = count >= t2;

  // DC offset mode.
  I16x8 top = s[1], bottom = s[1];
  for (int k = 2; k <= 8; ++k) top = simd::Max(top, s[k]), bottom = simd::Min(bottom, s[k]);
  const I16x8 dcFilter = dcMode & ((top - bottom) < 2 * q);
  I16x8 p[18];  // p[m + 4] for m = -4 .. 13
  const I16x8 p0 = simd::Select(AbsI16(s[0] - s[1]) < q, s[0], s[1]);
  const I16x8 p9 = simd::Select(AbsI16(s[8] - s[9]) < q, s[9], s[8]);
  for (int m = -4; m <= 13; ++m) p[m + 4] = m <= 0 ? p0 : m >= 9 ? p9 : s[m];
  I16x8 smooth[10];
  for (int n = 1; n <= 8; ++n) {
    const I16x8* c = p + n + 4;
    smooth[n] =
        (c[-4] + c[-3] + 2 * (c[-2] + c[-1] + c[1] + c[2]) + 4 * c[0] + c[3] + c[4] + simd::Splat<I16x8>(8)) >> 4;
  }

  // Default mode.
  const I16x8 a30 = R8(2 * s[3] - 5 * s[4] + 5 * s[5] - 2 * s[6]);
  const I16x8 a31 = R8(2 * s[1] - 5 * s[2] + 5 * s[3] - 2 * s[4]);
  const I16x8 a32 = R8(2 * s[5] - 5 * s[6] + 5 * s[7] - 2 * s[8]);
  const I16x8 mag30 = AbsI16(a30), least = simd::Min(AbsI16(a31), AbsI16(a32));
  const I16x8 sign30 = a30 >> 15;
  const I16x8 a30p = (simd::Min(mag30, least) ^ sign30) - sign30;
  const I16x8 defaultFilter = ~dcMode & (least < mag30) & (mag30 < q);
  const I16x8 half = DivTrunc<1>(s[4] - s[5]);
  const I16x8 d = simd::Clamp(R8(5 * (a30p - a30)), simd::Min(half, I16x8{}), simd::Max(half, I16x8{})) & defaultFilter;

  I16x8 out[8];
  for (int n = 1; n <= 8; ++n) {
    I16x8 v = simd::Select(dcFilter, smooth[n], s[n]);
    if (n == 4) v -= d;
    if (n == 5) v += d;
    out[n - 1] = v;
  }
  for (int k = 0; k < 8; ++k) lo[k] = Narrow(out[k], out[k]);
  samples.template Store<1, 8>(lo);
}

bool BadQuantizer(int32_t qp) { return qp < 1 || qp > 31; }

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniFilterBlockBoundaryHorEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  BlockBoundary<Edge::Horizontal>(pSrcDst, srcDstStep, srcDstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterBlockBoundaryVerEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  BlockBoundary<Edge::Vertical>(pSrcDst, srcDstStep, 1);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblocking16x16HorEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  Deblock_H263<Edge::Horizontal, 16>(pSrcDst, srcDstStep, srcDstStep, 0, false);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblocking16x16VerEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  Deblock_H263<Edge::Vertical, 16>(pSrcDst, srcDstStep, 1, 0, false);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblocking8x8HorEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, int32_t QP) {
  if (!pSrcDst) return StatusNullPointer;
  if (BadQuantizer(QP)) return StatusBadQuantizer;
  Deblock_H263<Edge::Horizontal, 8>(pSrcDst, srcDstStep, srcDstStep, kStrengthTable_H263[QP], true);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblocking8x8VerEdge_H263_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, int32_t QP) {
  if (!pSrcDst) return StatusNullPointer;
  if (BadQuantizer(QP)) return StatusBadQuantizer;
  Deblock_H263<Edge::Vertical, 8>(pSrcDst, srcDstStep, 1, kStrengthTable_H263[QP], true);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, int32_t QP,
                                                              int32_t thr1, int32_t thr2) {
  if (!pSrcDst) return StatusNullPointer;
  if (BadQuantizer(QP)) return StatusBadQuantizer;
  Deblock_MPEG4<Edge::Horizontal>(pSrcDst, srcDstStep, srcDstStep, QP, thr1, thr2);
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeblocking8x8VerEdge_MPEG4_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, int32_t QP,
                                                              int32_t thr1, int32_t thr2) {
  if (!pSrcDst) return StatusNullPointer;
  if (BadQuantizer(QP)) return StatusBadQuantizer;
  Deblock_MPEG4<Edge::Vertical>(pSrcDst, srcDstStep, 1, QP, thr1, thr2);
  return StatusOk;
}

}  // extern "C"
