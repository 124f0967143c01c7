// Luma deblocking of one macroblock's four vertical or four horizontal edges, and of the left edge of an MBAFF
// field macroblock, 8-bit and 16-bit.
#include <string.h>

#include "h264/coding/deblocking_lines.h"
#include "zynqo/h264_inter.h"

namespace zynqo::h264 {
namespace {

using deblocking::EdgeParams;
using simd::U16x8;
using simd::U8x16;

// Four bytes, each repeated four times: the bS or tc0 of each 4-line segment spread over its lines.
U8x16 SpreadBy4(const uint8_t* p) {
  const U8x16 v = simd::LoadLow<4>(p);
  const U8x16 twice = simd::InterleaveLo(v, v);
  return simd::InterleaveLo(twice, twice);
}
bool AnyOf4(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v != 0;
}
// Whether one of four bS is 4: a byte of v ^ 0x04040404 is 0.
bool AnyStrongOf4(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  v ^= 0x04040404u;
  return ((v - 0x01010101u) & ~v & 0x80808080u) != 0;
}

EdgeParams<U8x16> LumaParams8u(U8x16 alpha, U8x16 beta, U8x16 bs, U8x16 tc0) {
  return {alpha, beta, bs, tc0, simd::Cast<U8x16>(bs == simd::Constant<U8x16, 4>())};
}
EdgeParams<U8x16> LumaParams8u(uint8_t alpha, uint8_t beta, U8x16 bs, U8x16 tc0) {
  return LumaParams8u(simd::Splat<U8x16>(alpha), simd::Splat<U8x16>(beta), bs, tc0);
}

// Rows 4e .. 4e + 3 as edge e left them: edge e + 1's p3 .. p0, taken from registers so that its decisions need
// not wait for the stores of edge e to come back from memory. Not held after an edge skipped, nor where rows less
// than a block wide apart overlap in memory.
struct Carried8u {
  U8x16 rows[4] = {};
  bool held = false;
};

// An edge with no bS 4 reads rows p2 .. q3 and writes p1 .. q1; q3, inside the macroblock, is read so that the next
// edge finds all four of its p rows held.
template <bool MayBeStrong>
[[gnu::always_inline]] inline void HorEdge8u(uint8_t* edge, ptrdiff_t step, const EdgeParams<U8x16>& params,
                                             Carried8u& carried) {
  constexpr int kWritten = MayBeStrong ? 3 : 2;
  U8x16 p[4] = {}, q[4];
  for (int k = 0; k < 4; ++k) q[k] = simd::Load<U8x16>(edge + k * step);
  if (carried.held) {
    for (int k = 0; k < 4; ++k) p[k] = carried.rows[3 - k];
  } else {
    for (int k = 0; k < (MayBeStrong ? 4 : 3); ++k) p[k] = simd::Load<U8x16>(edge - (k + 1) * step);
  }
  deblocking::FilterLuma<U8x16, MayBeStrong>(p, q, params, 255, 255);
  for (int k = 0; k < kWritten; ++k) {
    simd::Store(edge - (k + 1) * step, p[k]);
    simd::Store(edge + k * step, q[k]);
  }
  for (int k = 0; k < 4; ++k) carried.rows[k] = q[k];
  carried.held = true;
}

void HorEdges8u(uint8_t* plane, ptrdiff_t step, const uint8_t* givenAlpha, const uint8_t* givenBeta,
                const uint8_t* givenTc0, const uint8_t* givenBs) {
  // The thresholds made first, which the stores to the plane could otherwise alias: the splats of both alpha and
  // beta, and each edge's bS and tc0 spread over its lines, from one load of each.
  const U8x16 alpha[2] = {simd::Splat<U8x16>(givenAlpha[0]), simd::Splat<U8x16>(givenAlpha[1])};
  const U8x16 beta[2] = {simd::Splat<U8x16>(givenBeta[0]), simd::Splat<U8x16>(givenBeta[1])};
  uint8_t bs[16];
  memcpy(bs, givenBs, 16);
  U8x16 spreadBs[4], spreadTc0[4];
  const auto spread = [](U8x16 v, U8x16(&out)[4]) {
    const simd::U16x8 lo = simd::Cast<simd::U16x8>(simd::InterleaveLo(v, v)),
                      hi = simd::Cast<simd::U16x8>(simd::InterleaveHi(v, v));
    out[0] = simd::Cast<U8x16>(simd::InterleaveLo(lo, lo));
    out[1] = simd::Cast<U8x16>(simd::InterleaveHi(lo, lo));
    out[2] = simd::Cast<U8x16>(simd::InterleaveLo(hi, hi));
    out[3] = simd::Cast<U8x16>(simd::InterleaveHi(hi, hi));
  };
  spread(simd::Load<U8x16>(bs), spreadBs);
  spread(simd::Load<U8x16>(givenTc0), spreadTc0);
  Carried8u carried;
  const bool apart = step >= 16 || step <= -16;
  for (int e = 0; e < 4; ++e) {
    if (!AnyOf4(bs + 4 * e)) {  // nor read: the p side of edge 0 may lie outside the picture
      carried.held = false;
      continue;
    }
    const int i = e ? 1 : 0;
    const EdgeParams<U8x16> params = LumaParams8u(alpha[i], beta[i], spreadBs[e], spreadTc0[e]);
    if (AnyStrongOf4(bs + 4 * e))
      HorEdge8u<true>(plane + 4 * e * step, step, params, carried);
    else
      HorEdge8u<false>(plane + 4 * e * step, step, params, carried);
    carried.held = apart;
  }
}

// The block's 16 rows become 20 column vectors (columns -4 .. 15) once; the four edges are filtered on them and
// the columns go back once.
void VerEdges8u(uint8_t* plane, ptrdiff_t step, const uint8_t* alpha, const uint8_t* beta, const uint8_t* tc0,
                const uint8_t* bs) {
  const bool active[4] = {AnyOf4(bs), AnyOf4(bs + 4), AnyOf4(bs + 8), AnyOf4(bs + 12)};
  if (!(active[0] || active[1] || active[2] || active[3])) return;
  U8x16 rows[16], lo[16], hi[16], col[20];
  for (int r = 0; r < 16; ++r) {
    rows[r] = simd::Load<U8x16>(plane + r * step);
    lo[r] = rows[r];
    hi[r] = simd::ShiftBytesDown<8>(rows[r]);
  }
  U8x16 t[8];
  simd::Transpose16x8(lo, t);
  for (int c = 0; c < 8; ++c) col[4 + c] = t[c];
  simd::Transpose16x8(hi, t);
  for (int c = 0; c < 8; ++c) col[12 + c] = t[c];
  if (active[0]) {
    U8x16 left[16];
    for (int r = 0; r < 16; ++r) left[r] = simd::LoadLow<4>(plane + r * step - 4);
    simd::Transpose16x8(left, t);
    for (int c = 0; c < 4; ++c) col[c] = t[c];
  }
  for (int e = 0; e < 4; ++e) {
    if (!active[e]) continue;
    U8x16 p[4], q[4];
    for (int k = 0; k < 4; ++k) {
      p[k] = col[4 * e + 3 - k];
      q[k] = col[4 * e + 4 + k];
    }
    const int i = e ? 1 : 0;
    const EdgeParams<U8x16> params = LumaParams8u(alpha[i], beta[i], SpreadBy4(bs + 4 * e), SpreadBy4(tc0 + 4 * e));
    if (AnyStrongOf4(bs + 4 * e))
      deblocking::FilterLuma<U8x16, true>(p, q, params, 255, 255);
    else
      deblocking::FilterLuma<U8x16, false>(p, q, params, 255, 255);
    for (int k = 0; k < 3; ++k) {
      col[4 * e + 3 - k] = p[k];
      col[4 * e + 4 + k] = q[k];
    }
  }
  U8x16 back[16], back2[16];
  U8x16 first[8] = {col[4], col[5], col[6], col[7], col[8], col[9], col[10], col[11]};
  U8x16 second[8] = {col[12], col[13], col[14], col[15], col[16], col[17], col[18], col[19]};
  simd::Transpose8x16(first, back);
  simd::Transpose8x16(second, back2);
  if (active[0]) {
    // Columns -3 .. 0 of each row; column -4 (p3) is never written.
    U8x16 leftCols[8] = {col[0], col[1], col[2], col[3], col[4], U8x16{}, U8x16{}, U8x16{}};
    U8x16 left[16];
    simd::Transpose8x16(leftCols, left);
    for (int r = 0; r < 16; ++r) simd::StoreLow<4>(plane + r * step - 3, simd::ShiftBytesDown<1>(left[r]));
  }
  for (int r = 0; r < 16; ++r)
    simd::Store(plane + r * step, simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(back[r]),
                                                                       simd::Cast<simd::U64x2>(back2[r]))));
}

// The left edge of a field macroblock: 8 rows, bS and tc0 of each pair of rows.
void VerEdgeMBAFF8u(uint8_t* plane, ptrdiff_t step, uint8_t alpha, uint8_t beta, const uint8_t* tc0,
                    const uint8_t* bs) {
  U8x16 rows[16] = {}, t[8];
  for (int r = 0; r < 8; ++r) rows[r] = simd::LoadLow<8>(plane + r * step - 4);
  simd::Transpose16x8(rows, t);
  U8x16 p[4] = {t[3], t[2], t[1], t[0]}, q[4] = {t[4], t[5], t[6], t[7]};
  const U8x16 b = simd::LoadLow<4>(bs), c = simd::LoadLow<4>(tc0);
  deblocking::FilterLuma(p, q, LumaParams8u(alpha, beta, simd::InterleaveLo(b, b), simd::InterleaveLo(c, c)), 255, 255);
  U8x16 cols[8] = {t[0], p[2], p[1], p[0], q[0], q[1], q[2], t[7]}, back[16];
  simd::Transpose8x16(cols, back);
  for (int r = 0; r < 8; ++r) {
    simd::StoreLow<4>(plane + r * step - 3, simd::ShiftBytesDown<1>(back[r]));
    simd::StoreLow<2>(plane + r * step + 1, simd::ShiftBytesDown<5>(back[r]));
  }
}

// 16-bit samples, 8 lines a vector: the MBAFF edge's bS and tc0 of each entry spread over 2 lines.
EdgeParams<U16x8> MBAFFParams16u(U16x8 alpha, U16x8 beta, const uint8_t* bs, const uint16_t* tc0) {
  const U8x16 b = simd::LoadLow<4>(bs);
  const U16x8 vb = simd::Cast<U16x8>(simd::InterleaveLo(simd::InterleaveLo(b, b), U8x16{}));
  const U16x8 t = simd::Cast<U16x8>(simd::LoadLow<8>(tc0));
  return {alpha, beta, vb, simd::InterleaveLo(t, t), simd::Cast<U16x8>(vb == uint16_t(4))};
}

int32_t MaxSample(int32_t bitDepth) { return int32_t((uint32_t(1) << (bitDepth & 31)) - 1); }

// The thresholds of the 16 lines of a luma edge, entries bs[0 .. 3] and tc0[0 .. 3] each spread over 4 lines, as
// two halves of 8 lines made together.
void LumaEdgeParams16u(U16x8 alpha, U16x8 beta, const uint8_t* bs, const uint16_t* tc0, EdgeParams<U16x8> (&half)[2]) {
  using simd::U32x4;
  const U16x8 b = simd::Cast<U16x8>(simd::InterleaveLo(simd::LoadLow<4>(bs), U8x16{})), b2 = simd::InterleaveLo(b, b);
  const U16x8 t = simd::Cast<U16x8>(simd::LoadLow<8>(tc0)), t2 = simd::InterleaveLo(t, t);
  for (int h = 0; h < 2; ++h) {
    const auto spread = [h](U16x8 v) {
      const U32x4 w = simd::Cast<U32x4>(v);
      return simd::Cast<U16x8>(h ? simd::InterleaveHi(w, w) : simd::InterleaveLo(w, w));
    };
    const U16x8 vb = spread(b2);
    half[h] = {alpha, beta, vb, spread(t2), simd::Cast<U16x8>(vb == uint16_t(4))};
  }
}

// The thresholds of the lines from column x of an edge: 8 lines, or all 16 in a 256-bit vector.
template <class P>
[[gnu::always_inline]] inline EdgeParams<P> LinesFrom(const EdgeParams<U16x8> (&half)[2], int x) {
  if constexpr (sizeof(P) == sizeof(U16x8)) {
    return half[x / 8];
  } else {
    const EdgeParams<U16x8>&lo = half[0], &hi = half[1];
    return {simd::Combine(lo.alpha, hi.alpha), simd::Combine(lo.beta, hi.beta), simd::Combine(lo.bs, hi.bs),
            simd::Combine(lo.tc0, hi.tc0), simd::Combine(lo.strong, hi.strong)};
  }
}

// Whether alpha, beta and the 16 tc0 of a four-edge call suit the 12-bit forms (deblocking::ThresholdsFit12); the
// callers skip the edges whose alpha or beta is 0.
bool ThresholdsFit12(const uint16_t* alpha, const uint16_t* beta, const uint16_t* tc0) {
  const U16x8 all = simd::Load<U16x8>(tc0) | simd::Load<U16x8>(tc0 + 8) |
                    simd::Splat<U16x8>(uint16_t(alpha[0] | alpha[1] | beta[0] | beta[1]));
  return simd::AllZero(all & uint16_t(0xC000));
}

// The columns of horizontal edge e from column x, one vector of lines: through the 12-bit forms (Twelve), or
// in 32-bit lanes. An edge with no bS 4 reads and writes rows p2 .. q2 only. The 12-bit form writes nothing and
// returns false for lines that it does not take.
template <bool Twelve, bool MayBeStrong, class P>
[[gnu::always_inline]] inline bool HorEdgeColumns16u(const DeblockingParams_16u& d, int e, int x,
                                                     const EdgeParams<U16x8> (&half)[2],
                                                     const deblocking::Limits12<P>& limits, bool fit12) {
  constexpr int kRead = MayBeStrong ? 4 : 3, kWritten = MayBeStrong ? 3 : 2;
  const ptrdiff_t step = d.srcDstStep;
  const int32_t maxValue = MaxSample(d.bitDepth);
  uint16_t* edge = d.pSrcDstPlane + 4 * e * step + x;
  P p[4] = {}, q[4] = {};
  for (int k = 0; k < kRead; ++k) {
    p[k] = simd::Load<P>(edge - (k + 1) * step);
    q[k] = simd::Load<P>(edge + k * step);
  }
  const EdgeParams<P> params = LinesFrom<P>(half, x);
  if constexpr (Twelve) {
    P lines[2 * kRead];
    for (int k = 0; k < kRead; ++k) lines[k] = p[k], lines[kRead + k] = q[k];
    if (!fit12 || !deblocking::Fit12(lines, 2 * kRead, limits)) return false;
    deblocking::FilterLuma12<MayBeStrong>(p, q, params, limits);
  } else {
    deblocking::FilterLuma<P, MayBeStrong>(p, q, params, maxValue, 65535);
  }
  for (int k = 0; k < kWritten; ++k) {
    simd::Store(edge - (k + 1) * step, p[k]);
    simd::Store(edge + k * step, q[k]);
  }
  return true;
}

// Columns x .. x + width - 1 of horizontal edge e in 32-bit lanes, out of line: only samples or thresholds
// beyond 12 bits come here.
template <bool MayBeStrong>
[[gnu::noinline]] void HorEdgeColumnsWide16u(const DeblockingParams_16u& d, int e, int x, int width) {
  EdgeParams<U16x8> half[2];
  LumaEdgeParams16u(simd::Splat<U16x8>(d.pAlpha[e ? 1 : 0]), simd::Splat<U16x8>(d.pBeta[e ? 1 : 0]), d.pBs + 4 * e,
                    d.pThresholds + 4 * e, half);
  for (int c = x; c < x + width; c += 8)
    HorEdgeColumns16u<false, MayBeStrong, U16x8>(d, e, c, half, deblocking::Limits12<U16x8>{}, false);
}

// Each edge's 16 columns in the widest vector the build has.
template <bool MayBeStrong>
[[gnu::always_inline]] inline void HorEdge16u(const DeblockingParams_16u& d, int e, uint16_t alpha, uint16_t beta,
                                              const deblocking::Limits12<simd::WideU16>& limits, bool fit12) {
  using P = simd::WideU16;
  constexpr int kColumns = sizeof(P) / 2;
  EdgeParams<U16x8> half[2];
  LumaEdgeParams16u(simd::Splat<U16x8>(alpha), simd::Splat<U16x8>(beta), d.pBs + 4 * e, d.pThresholds + 4 * e, half);
#pragma GCC unroll 2
  for (int x = 0; x < 16; x += kColumns)
    if (!HorEdgeColumns16u<true, MayBeStrong, P>(d, e, x, half, limits, fit12))
      HorEdgeColumnsWide16u<MayBeStrong>(d, e, x, kColumns);
}

void HorEdges16u(const DeblockingParams_16u& given) {
  // The thresholds copied first, which the stores to the plane could otherwise alias.
  uint16_t alpha[2] = {given.pAlpha[0], given.pAlpha[1]}, beta[2] = {given.pBeta[0], given.pBeta[1]}, tc0[16];
  uint8_t bs[16];
  memcpy(tc0, given.pThresholds, sizeof tc0);
  memcpy(bs, given.pBs, sizeof bs);
  const DeblockingParams_16u d{given.pSrcDstPlane, given.srcDstStep, alpha, beta, tc0, bs, given.bitDepth};
  const bool fit12 = ThresholdsFit12(alpha, beta, tc0);
  // Made once for edge 0 and once for the inner edges, which share alpha and beta.
  using P = simd::WideU16;
  const int32_t maxValue = MaxSample(given.bitDepth);
  const deblocking::Limits12<P> limits[2] = {
      deblocking::MakeLimits12(simd::Splat<P>(alpha[0]), simd::Splat<P>(beta[0]), maxValue),
      deblocking::MakeLimits12(simd::Splat<P>(alpha[1]), simd::Splat<P>(beta[1]), maxValue)};
  for (int e = 0; e < 4; ++e) {
    const int i = e ? 1 : 0;
    if (!AnyOf4(d.pBs + 4 * e) || alpha[i] == 0 || beta[i] == 0) continue;  // where no line is filtered
    if (AnyStrongOf4(d.pBs + 4 * e))
      HorEdge16u<true>(d, e, alpha[i], beta[i], limits[i], fit12);
    else
      HorEdge16u<false>(d, e, alpha[i], beta[i], limits[i], fit12);
  }
}

// Eight rows of the 16-bit vertical edge at `edge`: columns -4 .. 3 transposed, filtered, and columns -3 .. 2
// written back. Twelve: through the 12-bit forms, or (false returned) not at all for lines they do not take.
template <bool Twelve>
[[gnu::always_inline]] inline bool VerEdgeRows16u(uint16_t* edge, ptrdiff_t step, const EdgeParams<U16x8>& params,
                                                  int32_t maxValue, bool fit12) {
  simd::I16x8 rows[8];
  for (int r = 0; r < 8; ++r) rows[r] = simd::Load<simd::I16x8>(edge + r * step - 4);
  const auto limits = deblocking::MakeLimits12(params.alpha, params.beta, maxValue);
  if (Twelve && !(fit12 && deblocking::Fit12(rows, 8, limits))) return false;
  simd::Transpose8x8(rows);
  U16x8 p[4], q[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = simd::Cast<U16x8>(rows[3 - k]);
    q[k] = simd::Cast<U16x8>(rows[4 + k]);
  }
  if constexpr (Twelve)
    deblocking::FilterLuma12<true>(p, q, params, limits);
  else
    deblocking::FilterLuma(p, q, params, maxValue, 65535);
  for (int k = 0; k < 3; ++k) {
    rows[3 - k] = simd::Cast<simd::I16x8>(p[k]);
    rows[4 + k] = simd::Cast<simd::I16x8>(q[k]);
  }
  simd::Transpose8x8(rows);
  for (int r = 0; r < 8; ++r) {
    simd::StoreLow<8>(edge + r * step - 3, simd::ShiftBytesDown<2>(rows[r]));
    simd::StoreLow<4>(edge + r * step + 1, simd::ShiftBytesDown<10>(rows[r]));
  }
  return true;
}

[[gnu::noinline]] void VerEdgeRowsWide16u(uint16_t* edge, ptrdiff_t step, const EdgeParams<U16x8>& params,
                                          int32_t maxValue) {
  VerEdgeRows16u<false>(edge, step, params, maxValue, false);
}

void VerEdgeRowsAny16u(uint16_t* edge, ptrdiff_t step, const EdgeParams<U16x8>& params, int32_t maxValue, bool fit12) {
  if (!VerEdgeRows16u<true>(edge, step, params, maxValue, fit12)) VerEdgeRowsWide16u(edge, step, params, maxValue);
}

void VerEdges16u(const DeblockingParams_16u& d) {
  const ptrdiff_t step = d.srcDstStep;
  const bool fit12 = ThresholdsFit12(d.pAlpha, d.pBeta, d.pThresholds);
  for (int e = 0; e < 4; ++e) {
    const int i = e ? 1 : 0;
    if (!AnyOf4(d.pBs + 4 * e) || d.pAlpha[i] == 0 || d.pBeta[i] == 0) continue;  // where no line is filtered
    EdgeParams<U16x8> half[2];
    LumaEdgeParams16u(simd::Splat<U16x8>(d.pAlpha[i]), simd::Splat<U16x8>(d.pBeta[i]), d.pBs + 4 * e,
                      d.pThresholds + 4 * e, half);
    for (int h = 0; h < 2; ++h)
      VerEdgeRowsAny16u(d.pSrcDstPlane + 8 * h * step + 4 * e, step, half[h], MaxSample(d.bitDepth), fit12);
  }
}

bool Null16u(const DeblockingParams_16u* d) {
  return !d || !d->pSrcDstPlane || !d->pAlpha || !d->pBeta || !d->pThresholds || !d->pBs;
}

}  // namespace
}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                          const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                          const uint8_t* pThresholds,
                                                                          const uint8_t* pBs) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBs) return StatusNullPointer;
  VerEdges8u(pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBs);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLuma_HorEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                          const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                          const uint8_t* pThresholds,
                                                                          const uint8_t* pBs) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBs) return StatusNullPointer;
  HorEdges8u(pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBs);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                                uint32_t alpha, uint32_t beta,
                                                                                const uint8_t* pThresholds,
                                                                                const uint8_t* pBs) {
  if (!pSrcDst || !pThresholds || !pBs) return StatusNullPointer;
  if (alpha == 0 || !AnyOf4(pBs)) return StatusOk;
  VerEdgeMBAFF8u(pSrcDst, srcDstStep, uint8_t(alpha > 255 ? 255 : alpha), uint8_t(beta > 255 ? 255 : beta), pThresholds,
                 pBs);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLumaVerEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  VerEdges16u(*pParams);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLumaHorEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  HorEdges16u(*pParams);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  const DeblockingParams_16u& d = *pParams;
  if (d.pAlpha[0] == 0 || d.pBeta[0] == 0 || !AnyOf4(d.pBs)) return StatusOk;
  const EdgeParams<U16x8> params = MBAFFParams16u(zynqo::simd::Splat<U16x8>(d.pAlpha[0]),
                                                  zynqo::simd::Splat<U16x8>(d.pBeta[0]), d.pBs, d.pThresholds);
  VerEdgeRowsAny16u(d.pSrcDstPlane, d.srcDstStep, params, MaxSample(d.bitDepth), deblocking::ThresholdsFit12(params));
  return StatusOk;
}
