// Chroma deblocking: the edges of one direction of a 4:2:0 or 4:2:2 block, of an interleaved 4:2:0 block, and
// the left edge of an MBAFF field macroblock, 8-bit and 16-bit. Only p0 and q0 change; the edges of one call
// share no samples, so lines of two edges go through the filter together.
#include <string.h>

#include "h264/coding/deblocking_lines.h"
#include "zynqo/h264_inter.h"

namespace zynqo::h264 {
namespace {

using deblocking::EdgeParams;
using simd::U16x8;
using simd::U8x16;

bool AnyOf4(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v != 0;
}
U8x16 Join(U8x16 lo, U8x16 hi) {
  return simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(lo), simd::Cast<simd::U64x2>(hi)));
}
// Each of four bytes repeated twice (8 bytes) or four times (16 bytes).
U8x16 SpreadBy2(const uint8_t* p) {
  const U8x16 v = simd::LoadLow<4>(p);
  return simd::InterleaveLo(v, v);
}
U8x16 SpreadBy4(const uint8_t* p) {
  const U8x16 v = SpreadBy2(p);
  return simd::InterleaveLo(v, v);
}
// Eight bytes of a, then eight of b.
U8x16 Halves(uint8_t a, uint8_t b) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  return simd::Cast<U8x16>(simd::U64x2{a * kEach, b * kEach});
}

// Lanes 0 .. 7 from the edge at a, lanes 8 .. 15 from the edge at b (8 columns each); a null edge is neither
// read nor written.
void HorEdgePair8u(uint8_t* a, uint8_t* b, ptrdiff_t step, const EdgeParams<U8x16>& params) {
  U8x16 rows[4];
  for (int k = 0; k < 4; ++k) {
    const U8x16 lo = a ? simd::LoadLow<8>(a + (k - 2) * step) : U8x16{};
    const U8x16 hi = b ? simd::LoadLow<8>(b + (k - 2) * step) : U8x16{};
    rows[k] = Join(lo, hi);
  }
  deblocking::FilterChroma(rows[0], rows[1], rows[2], rows[3], params, 255, 255);
  for (int k = 1; k < 3; ++k) {
    if (a) simd::StoreLow<8>(a + (k - 2) * step, rows[k]);
    if (b) simd::StoreLow<8>(b + (k - 2) * step, simd::ShiftBytesDown<8>(rows[k]));
  }
}

// Up to 16 lines of vertical edges, line i at lines[i] (the edge's q0 sample; null: neither read nor written).
void VerEdgeLines8u(uint8_t* const (&lines)[16], const EdgeParams<U8x16>& params, int32_t tcMask) {
  U8x16 in[16], t[8];
  for (int i = 0; i < 16; ++i) in[i] = lines[i] ? simd::LoadLow<4>(lines[i] - 2) : U8x16{};
  simd::Transpose16x8(in, t);
  deblocking::FilterChroma(t[0], t[1], t[2], t[3], params, 255, tcMask);
  U8x16 cols[8] = {t[0], t[1], t[2], t[3], U8x16{}, U8x16{}, U8x16{}, U8x16{}}, back[16];
  simd::Transpose8x16(cols, back);
  for (int i = 0; i < 16; ++i)
    if (lines[i]) simd::StoreLow<2>(lines[i] - 1, simd::ShiftBytesDown<1>(back[i]));
}

// The edge at column 4 of an 8-row block alone (lanes 8 .. 15), out of line so that the export's common path,
// both edges, keeps no frame.
[[gnu::noinline]] void VerEdgeAt4Only8u(uint8_t* block, ptrdiff_t step, const EdgeParams<U8x16>& params) {
  uint8_t* lines[16] = {};
  for (int i = 8; i < 16; ++i) lines[i] = block + (i % 8) * step + 4;
  VerEdgeLines8u(lines, params, 255);
}

EdgeParams<U8x16> Params8u(U8x16 alpha, U8x16 beta, U8x16 bs, U8x16 tc0, U8x16 strong) {
  return {alpha, beta, bs, tc0, strong};
}
U8x16 Fours(U8x16 bs) { return simd::Cast<U8x16>(bs == simd::Constant<U8x16, 4>()); }

// The planar horizontal edges of an 8-column block: edges e and e + 1 at rows 4e and 4e + 4, their bS and tc0
// at bsAt[k] and tcAt[k]; an edge whose first bS is 4 takes the strong filter on all 8 lines when byFirst[k].
void HorEdges8u(uint8_t* plane, ptrdiff_t step, int first, const uint8_t* const (&bsAt)[2],
                const uint8_t* const (&tcAt)[2], const uint8_t (&alpha)[2], const uint8_t (&beta)[2],
                const bool (&byFirst)[2]) {
  const bool active[2] = {AnyOf4(bsAt[0]), AnyOf4(bsAt[1])};
  if (!active[0] && !active[1]) return;
  U8x16 bs[2], strong[2];
  for (int k = 0; k < 2; ++k) {
    const bool allStrong = byFirst[k] && bsAt[k][0] == 4;
    bs[k] = allStrong ? simd::Splat<U8x16>(4) : SpreadBy2(bsAt[k]);
    strong[k] = allStrong ? simd::Splat<U8x16>(0xFF) : U8x16{};
  }
  const EdgeParams<U8x16> params = Params8u(Halves(alpha[0], alpha[1]), Halves(beta[0], beta[1]), Join(bs[0], bs[1]),
                                            Join(SpreadBy2(tcAt[0]), SpreadBy2(tcAt[1])), Join(strong[0], strong[1]));
  uint8_t* const edge = plane + 4 * first * step;
  HorEdgePair8u(active[0] ? edge : nullptr, active[1] ? edge + 4 * step : nullptr, step, params);
}

// 16-bit lines: 8 a vector, thresholds gathered lane by lane.
struct Lane16 {
  uint16_t alpha, beta, bs, tc0;
  bool strong;
};
template <class LaneOf>
EdgeParams<U16x8> Params16u(LaneOf laneOf) {
  alignas(16) uint16_t a[8], b[8], s[8], t[8], g[8];
  for (int i = 0; i < 8; ++i) {
    const Lane16 l = laneOf(i);
    a[i] = l.alpha;
    b[i] = l.beta;
    s[i] = l.bs;
    t[i] = l.tc0;
    g[i] = l.strong ? 0xFFFF : 0;
  }
  return {simd::Load<U16x8>(a), simd::Load<U16x8>(b), simd::Load<U16x8>(s), simd::Load<U16x8>(t), simd::Load<U16x8>(g)};
}

int32_t MaxSample(int32_t bitDepth) { return int32_t((uint32_t(1) << (bitDepth & 31)) - 1); }

// Twelve: through the 12-bit forms, or (false returned) not at all for lines they do not take.
template <bool Twelve>
[[gnu::always_inline]] inline bool HorEdge16u(uint16_t* edge, ptrdiff_t step, const EdgeParams<U16x8>& params,
                                              int32_t maxValue) {
  U16x8 r[4];
  for (int k = 0; k < 4; ++k) r[k] = simd::Load<U16x8>(edge + (k - 2) * step);
  if constexpr (Twelve) {
    const auto limits = deblocking::MakeLimits12(params.alpha, params.beta, maxValue);
    if (!deblocking::ThresholdsFit12(params) || !deblocking::Fit12(r, 4, limits)) return false;
    deblocking::FilterChroma12(r[0], r[1], r[2], r[3], params, limits);
  } else {
    deblocking::FilterChroma(r[0], r[1], r[2], r[3], params, maxValue, 65535);
  }
  simd::Store(edge - step, r[1]);
  simd::Store(edge, r[2]);
  return true;
}

[[gnu::noinline]] void HorEdgeWide16u(uint16_t* edge, ptrdiff_t step, const EdgeParams<U16x8>& params,
                                      int32_t maxValue) {
  HorEdge16u<false>(edge, step, params, maxValue);
}

// Up to 8 rows of a vertical edge, row i at rows[i] (its q0 sample; null: neither read nor written).
template <bool Twelve>
[[gnu::always_inline]] inline bool VerEdgeRows16u(uint16_t* const (&rows)[8], const EdgeParams<U16x8>& params,
                                                  int32_t maxValue) {
  simd::I16x8 v[8];
  for (int i = 0; i < 8; ++i) v[i] = rows[i] ? simd::Cast<simd::I16x8>(simd::LoadLow<8>(rows[i] - 2)) : simd::I16x8{};
  const auto limits = deblocking::MakeLimits12(params.alpha, params.beta, maxValue);
  if (Twelve && !(deblocking::ThresholdsFit12(params) && deblocking::Fit12(v, 8, limits))) return false;
  simd::Transpose8x8(v);
  U16x8 p1 = simd::Cast<U16x8>(v[0]), p0 = simd::Cast<U16x8>(v[1]), q0 = simd::Cast<U16x8>(v[2]),
        q1 = simd::Cast<U16x8>(v[3]);
  if constexpr (Twelve)
    deblocking::FilterChroma12(p1, p0, q0, q1, params, limits);
  else
    deblocking::FilterChroma(p1, p0, q0, q1, params, maxValue, 65535);
  v[1] = simd::Cast<simd::I16x8>(p0);
  v[2] = simd::Cast<simd::I16x8>(q0);
  simd::Transpose8x8(v);
  for (int i = 0; i < 8; ++i)
    if (rows[i]) simd::StoreLow<4>(rows[i] - 1, simd::ShiftBytesDown<2>(v[i]));
  return true;
}

[[gnu::noinline]] void VerEdgeRowsWide16u(uint16_t* const (&rows)[8], const EdgeParams<U16x8>& params,
                                          int32_t maxValue) {
  VerEdgeRows16u<false>(rows, params, maxValue);
}

void VerEdgeRowsAny16u(uint16_t* const (&rows)[8], const EdgeParams<U16x8>& params, int32_t maxValue) {
  if (!VerEdgeRows16u<true>(rows, params, maxValue)) VerEdgeRowsWide16u(rows, params, maxValue);
}

// Horizontal edges of a 16-bit planar block with `edges` edges: bS and tc0 of line x of edge e at bsOf(e, x),
// tcOf(e, x); alpha index alphaOf(e); the strong filter by the first entry for edges where byFirst(e).
template <class BsOf, class TcOf, class AlphaOf, class ByFirst>
void HorEdges16u(const DeblockingParams_16u& d, int edges, BsOf bsOf, TcOf tcOf, AlphaOf alphaOf, ByFirst byFirst) {
  for (int e = 0; e < edges; ++e) {
    if (!AnyOf4(&d.pBs[bsOf(e, 0)])) continue;
    const bool allStrong = byFirst(e) && d.pBs[bsOf(e, 0)] == 4;
    const int i = alphaOf(e);
    uint16_t* const edge = d.pSrcDstPlane + 4 * e * ptrdiff_t(d.srcDstStep);
    const EdgeParams<U16x8> params = Params16u([&](int x) {
      return Lane16{d.pAlpha[i], d.pBeta[i], uint16_t(allStrong ? 4 : d.pBs[bsOf(e, x)]), d.pThresholds[tcOf(e, x)],
                    allStrong};
    });
    if (!HorEdge16u<true>(edge, d.srcDstStep, params, MaxSample(d.bitDepth)))
      HorEdgeWide16u(edge, d.srcDstStep, params, MaxSample(d.bitDepth));
  }
}

// Vertical edges at columns 0 and 4 of a 16-bit planar block `height` rows high, bS and tc0 of row y of edge e at
// bsOf(e, y), tcOf(e, y); bS 4 takes the strong filter line by line.
template <class BsOf, class TcOf>
void VerEdges16u(const DeblockingParams_16u& d, int height, BsOf bsOf, TcOf tcOf) {
  for (int e = 0; e < 2; ++e) {
    if (!AnyOf4(&d.pBs[8 * e])) continue;
    for (int y0 = 0; y0 < height; y0 += 8) {
      uint16_t* rows[8];
      for (int i = 0; i < 8; ++i) rows[i] = d.pSrcDstPlane + (y0 + i) * ptrdiff_t(d.srcDstStep) + 4 * e;
      VerEdgeRowsAny16u(rows, Params16u([&](int i) {
                          const uint8_t bs = d.pBs[bsOf(e, y0 + i)];
                          return Lane16{d.pAlpha[e], d.pBeta[e], bs, d.pThresholds[tcOf(e, y0 + i)], bs == 4};
                        }),
                        MaxSample(d.bitDepth));
    }
  }
}

bool Null16u(const DeblockingParams_16u* d) {
  return !d || !d->pSrcDstPlane || !d->pAlpha || !d->pBeta || !d->pThresholds || !d->pBs;
}
bool Null8u(const DeblockingParams_8u* d) {
  return !d || !d->pSrcDstPlane || !d->pAlpha || !d->pBeta || !d->pThresholds || !d->pBs;
}

// Interleaved 4:2:0: each of the two edges of a direction as 16 lines, lane 2 x sample + plane.
// tc0 of lane i from tcOf(e, i), alpha and beta index from alphaOf(e, plane).
template <class TcOf, class AlphaOf>
EdgeParams<U8x16> InterleavedParams(const DeblockingParams_8u& d, int e, TcOf tcOf, AlphaOf alphaOf) {
  alignas(16) uint8_t t[16];
  for (int i = 0; i < 16; ++i) t[i] = d.pThresholds[tcOf(e, i)];
  const auto alternate = [](uint8_t u, uint8_t v) {
    return simd::Cast<U8x16>(simd::Splat<U16x8>(uint16_t(u | v << 8)));
  };
  const U8x16 bs = SpreadBy4(d.pBs + 8 * e);
  return {alternate(d.pAlpha[alphaOf(e, 0)], d.pAlpha[alphaOf(e, 1)]),
          alternate(d.pBeta[alphaOf(e, 0)], d.pBeta[alphaOf(e, 1)]), bs, simd::Load<U8x16>(t), Fours(bs)};
}

template <class TcOf, class AlphaOf>
void InterleavedHorEdges(const DeblockingParams_8u& d, TcOf tcOf, AlphaOf alphaOf) {
  for (int e = 0; e < 2; ++e) {
    if (!AnyOf4(d.pBs + 8 * e)) continue;
    uint8_t* edge = d.pSrcDstPlane + 4 * e * ptrdiff_t(d.srcDstStep);
    const ptrdiff_t step = d.srcDstStep;
    U8x16 r[4];
    for (int k = 0; k < 4; ++k) r[k] = simd::Load<U8x16>(edge + (k - 2) * step);
    deblocking::FilterChroma(r[0], r[1], r[2], r[3], InterleavedParams(d, e, tcOf, alphaOf), 255, -1);
    simd::Store(edge - step, r[1]);
    simd::Store(edge, r[2]);
  }
}

template <class TcOf, class AlphaOf>
void InterleavedVerEdges(const DeblockingParams_8u& d, TcOf tcOf, AlphaOf alphaOf) {
  for (int e = 0; e < 2; ++e) {
    if (!AnyOf4(d.pBs + 8 * e)) continue;
    uint8_t* edge = d.pSrcDstPlane + 8 * e;
    const ptrdiff_t step = d.srcDstStep;
    simd::I16x8 v[8];
    for (int r = 0; r < 8; ++r) v[r] = simd::Cast<simd::I16x8>(simd::LoadLow<8>(edge + r * step - 4));
    simd::Transpose8x8(v);  // v[0..3]: the pairs p1, p0, q0, q1 of the 8 rows
    U8x16 p1 = simd::Cast<U8x16>(v[0]), p0 = simd::Cast<U8x16>(v[1]), q0 = simd::Cast<U8x16>(v[2]),
          q1 = simd::Cast<U8x16>(v[3]);
    deblocking::FilterChroma(p1, p0, q0, q1, InterleavedParams(d, e, tcOf, alphaOf), 255, -1);
    v[1] = simd::Cast<simd::I16x8>(p0);
    v[2] = simd::Cast<simd::I16x8>(q0);
    simd::Transpose8x8(v);
    for (int r = 0; r < 8; ++r) simd::StoreLow<4>(edge + r * step - 2, simd::ShiftBytesDown<2>(v[r]));
  }
}

}  // namespace
}  // namespace zynqo::h264

using namespace zynqo::h264;
namespace simd = zynqo::simd;

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                            const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                            const uint8_t* pThresholds,
                                                                            const uint8_t* pBs) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBs) return StatusNullPointer;
  HorEdges8u(pSrcDst, srcDstStep, 0, {pBs, pBs + 8}, {pThresholds, pThresholds + 4}, {pAlpha[0], pAlpha[1]},
             {pBeta[0], pBeta[1]}, {true, false});
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                            const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                            const uint8_t* pThresholds,
                                                                            const uint8_t* pBs) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBs) return StatusNullPointer;
  const bool active[2] = {AnyOf4(pBs), AnyOf4(pBs + 8)};
  if (!active[0] && !active[1]) return StatusOk;
  const auto makeParams = [&] {
    const U8x16 bs = Join(SpreadBy2(pBs), SpreadBy2(pBs + 8));
    const U8x16 tc = SpreadBy2(pThresholds), tc2 = SpreadBy2(pThresholds + 4);
    return Params8u(Halves(pAlpha[0], pAlpha[1]), Halves(pBeta[0], pBeta[1]), bs, Join(tc, tc2), Fours(bs));
  };
  if (active[0]) {
    const EdgeParams<U8x16> params = makeParams();
    // Columns -2 .. 5 of each row hold the lines of both edges: one load a row, and the columns come out of the
    // transpose as pairs, column c of edge 0 beside column c of edge 1.
    using simd::InterleaveHi;
    using simd::InterleaveLo;
    using simd::U32x4;
    using simd::U64x2;
    const ptrdiff_t step = srcDstStep;
    U8x16 rows[8];
    for (int r = 0; r < 8; ++r) rows[r] = simd::LoadLow<8>(pSrcDst + r * step - 2);
    U16x8 a[4];
    for (int k = 0; k < 4; ++k) a[k] = simd::Cast<U16x8>(InterleaveLo(rows[2 * k], rows[2 * k + 1]));
    // b[0]: columns -2 .. 1 of rows 0 .. 3, b[1]: columns 2 .. 5 of rows 0 .. 3, b[2], b[3]: of rows 4 .. 7.
    const U32x4 b[4] = {simd::Cast<U32x4>(InterleaveLo(a[0], a[1])), simd::Cast<U32x4>(InterleaveHi(a[0], a[1])),
                        simd::Cast<U32x4>(InterleaveLo(a[2], a[3])), simd::Cast<U32x4>(InterleaveHi(a[2], a[3]))};
    // Two whole columns each: c -2 and -1, 0 and 1 (edge 0), 2 and 3, 4 and 5 (edge 1).
    const U64x2 c[4] = {simd::Cast<U64x2>(InterleaveLo(b[0], b[2])), simd::Cast<U64x2>(InterleaveHi(b[0], b[2])),
                        simd::Cast<U64x2>(InterleaveLo(b[1], b[3])), simd::Cast<U64x2>(InterleaveHi(b[1], b[3]))};
    U8x16 p1 = simd::Cast<U8x16>(InterleaveLo(c[0], c[2])), p0 = simd::Cast<U8x16>(InterleaveHi(c[0], c[2]));
    U8x16 q0 = simd::Cast<U8x16>(InterleaveLo(c[1], c[3])), q1 = simd::Cast<U8x16>(InterleaveHi(c[1], c[3]));
    deblocking::FilterChroma(p1, p0, q0, q1, params, 255, 255);
    // Row r's columns -1 .. 2 and 1 .. 4 (column -2, p1 of edge 0, lies outside the block and is not written):
    // pairs (p0, q0) of edge 0, (q1 of edge 0, p1 of edge 1) and (p0, q0) of edge 1.
    const U16x8 x = simd::Cast<U16x8>(InterleaveLo(p0, q0)), z = simd::Cast<U16x8>(InterleaveHi(p0, q0));
    const U16x8 y = simd::Cast<U16x8>(InterleaveLo(q1, simd::ShiftBytesDown<8>(p1)));
    const U32x4 out[4] = {simd::Cast<U32x4>(InterleaveLo(x, y)), simd::Cast<U32x4>(InterleaveHi(x, y)),
                          simd::Cast<U32x4>(InterleaveLo(y, z)), simd::Cast<U32x4>(InterleaveHi(y, z))};
    for (int h = 0; h < 2; ++h) {
      uint8_t* row = pSrcDst + 4 * h * step;
      simd::StoreLow<4>(row - 1, out[h]);
      simd::StoreLow<4>(row + 1, out[2 + h]);
      simd::StoreLow<4>(row + step - 1, simd::ShiftBytesDown<4>(out[h]));
      simd::StoreLow<4>(row + step + 1, simd::ShiftBytesDown<4>(out[2 + h]));
      simd::StoreLow<4>(row + 2 * step - 1, simd::ShiftBytesDown<8>(out[h]));
      simd::StoreLow<4>(row + 2 * step + 1, simd::ShiftBytesDown<8>(out[2 + h]));
      simd::StoreLow<4>(row + 3 * step - 1, simd::ShiftBytesDown<12>(out[h]));
      simd::StoreLow<4>(row + 3 * step + 1, simd::ShiftBytesDown<12>(out[2 + h]));
    }
    return StatusOk;
  }
  VerEdgeAt4Only8u(pSrcDst, srcDstStep, makeParams());
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma422HorEdge_H264_8u_C1IR(const DeblockingParams_8u* pParams) {
  if (Null8u(pParams)) return StatusNullPointer;
  const DeblockingParams_8u& d = *pParams;
  for (int first = 0; first < 4; first += 2)
    HorEdges8u(d.pSrcDstPlane, d.srcDstStep, first, {d.pBs + 4 * first, d.pBs + 4 * first + 4},
               {d.pThresholds + 4 * first, d.pThresholds + 4 * first + 4}, {d.pAlpha[first ? 1 : 0], d.pAlpha[1]},
               {d.pBeta[first ? 1 : 0], d.pBeta[1]}, {true, true});
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma422VerEdge_H264_8u_C1IR(const DeblockingParams_8u* pParams) {
  if (Null8u(pParams)) return StatusNullPointer;
  const DeblockingParams_8u& d = *pParams;
  for (int e = 0; e < 2; ++e) {
    if (!AnyOf4(d.pBs + 8 * e)) continue;
    uint8_t* lines[16];
    for (int i = 0; i < 16; ++i) lines[i] = d.pSrcDstPlane + i * ptrdiff_t(d.srcDstStep) + 4 * e;
    const U8x16 bs = SpreadBy4(d.pBs + 8 * e);
    VerEdgeLines8u(lines,
                   Params8u(simd::Splat<U8x16>(d.pAlpha[e]), simd::Splat<U8x16>(d.pBeta[e]), bs,
                            SpreadBy4(d.pThresholds + 4 * e), Fours(bs)),
                   255);
  }
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                                  uint32_t alpha, uint32_t beta,
                                                                                  const uint8_t* pThresholds,
                                                                                  const uint8_t* pBs) {
  if (!pSrcDst || !pThresholds || !pBs) return StatusNullPointer;
  if (alpha == 0 || !AnyOf4(pBs)) return StatusOk;
  uint8_t* lines[16] = {};
  for (int i = 0; i < 4; ++i) lines[i] = pSrcDst + i * ptrdiff_t(srcDstStep);
  const U8x16 bs = simd::LoadLow<4>(pBs);
  VerEdgeLines8u(
      lines,
      Params8u(simd::Splat<U8x16>(uint8_t(alpha > 255 ? 255 : alpha)),
               simd::Splat<U8x16>(uint8_t(beta > 255 ? 255 : beta)), bs, simd::LoadLow<4>(pThresholds), Fours(bs)),
      255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChromaHorEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  HorEdges16u(
      *pParams, 2, [](int e, int x) { return 8 * e + x / 2; }, [](int e, int x) { return 4 * e + x / 2; },
      [](int e) { return e; }, [](int e) { return e == 0; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma422HorEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  HorEdges16u(
      *pParams, 4, [](int e, int x) { return 4 * e + x / 2; }, [](int e, int x) { return 4 * e + x / 2; },
      [](int e) { return e ? 1 : 0; }, [](int) { return true; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChromaVerEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  VerEdges16u(
      *pParams, 8, [](int e, int y) { return 8 * e + y / 2; }, [](int e, int y) { return 4 * e + y / 2; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma422VerEdge_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  VerEdges16u(
      *pParams, 16, [](int e, int y) { return 8 * e + y / 4; }, [](int e, int y) { return 4 * e + y / 4; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR(const DeblockingParams_16u* pParams) {
  if (Null16u(pParams)) return StatusNullPointer;
  const DeblockingParams_16u& d = *pParams;
  if (d.pAlpha[0] == 0 || !AnyOf4(d.pBs)) return StatusOk;
  uint16_t* rows[8] = {};
  for (int i = 0; i < 4; ++i) rows[i] = d.pSrcDstPlane + i * ptrdiff_t(d.srcDstStep);
  VerEdgeRowsAny16u(rows, Params16u([&](int i) {
                      const uint8_t bs = i < 4 ? d.pBs[i] : 0;
                      return Lane16{d.pAlpha[0], d.pBeta[0], bs, i < 4 ? d.pThresholds[i] : uint16_t(0), bs == 4};
                    }),
                    MaxSample(d.bitDepth));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_H264_8u_C2I(const DeblockingParams_8u* pParams) {
  if (Null8u(pParams)) return StatusNullPointer;
  InterleavedHorEdges(
      *pParams, [](int e, int i) { return 8 * (i & 1) + 4 * e + (i >> 2); }, [](int e, int c) { return 2 * c + e; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_H264_8u_C2IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                            const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                            const uint8_t* pThresholds,
                                                                            const uint8_t* pBs) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBs) return StatusNullPointer;
  const DeblockingParams_8u d{pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBs};
  InterleavedHorEdges(
      d, [](int e, int i) { return 4 * e + (i >> 2); }, [](int e, int) { return e; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_H264_8u_C2I(const DeblockingParams_8u* pParams) {
  if (Null8u(pParams)) return StatusNullPointer;
  InterleavedVerEdges(
      *pParams, [](int e, int i) { return 8 * (i & 1) + 4 * e + (i >> 2); }, [](int e, int c) { return 2 * c + e; });
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_H264_8u_C2IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                            const uint8_t* pAlpha, const uint8_t* pBeta,
                                                                            const uint8_t* pThresholds,
                                                                            const uint8_t* pBs) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBs) return StatusNullPointer;
  const DeblockingParams_8u d{pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBs};
  InterleavedVerEdges(
      d, [](int e, int i) { return 4 * e + (i >> 2); }, [](int e, int) { return e; });
  return StatusOk;
}
