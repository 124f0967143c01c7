// In-loop deblocking of one VC-1 block edge (SMPTE 421M, 8.6). Every form gathers its lines into sixteen
// 16-bit lanes, P1..P8 one vector each, runs the one line filter on all of them at once, gates each
// 4-line segment by its third line, and writes back P4 and P5 only.
#include <cstring>

#include "simd/simd.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

using simd::I16x8;
using simd::U8x16;

// Sixteen lines in two halves of eight lanes.
struct Lines {
  I16x8 lo[8], hi[8];
};

// Segment layout of the sixteen lanes: lanes of segment g and the lane of its third line, in bits.
struct Segments {
  uint32_t lanes[4];
  uint32_t gate[4];
  bool enabled[4];
};

[[gnu::always_inline]] inline I16x8 TruncHalf(I16x8 t) { return (t - (t >> 15)) >> 1; }
[[gnu::always_inline]] inline I16x8 TruncEighth(I16x8 t) { return (t + ((t >> 15) & 7)) >> 3; }

// The line filter on eight lanes. Returns the lanes that pass the tests of the clip, a0 and a3, and their d.
[[gnu::always_inline]] inline I16x8 FilterLanes(const I16x8 (&p)[8], I16x8 quant, I16x8& d) {
  const I16x8 four = simd::Splat<I16x8>(4);
  const I16x8 step = p[3] - p[4];
  const I16x8 clip = TruncHalf(step);
  const I16x8 a0 = (((p[2] - p[5]) << 1) - step * 5 + four) >> 3;
  const I16x8 a1 = (((p[0] - p[3]) << 1) - (p[1] - p[2]) * 5 + four) >> 3;
  const I16x8 a2 = (((p[4] - p[7]) << 1) - (p[5] - p[6]) * 5 + four) >> 3;
  const I16x8 abs0 = simd::Cast<I16x8>(simd::Abs(a0));
  const I16x8 a3 = simd::Min(simd::Cast<I16x8>(simd::Abs(a1)), simd::Cast<I16x8>(simd::Abs(a2)));
  const I16x8 pass = (clip != 0) & (abs0 < quant) & (a3 < abs0);
  const I16x8 zero{};
  const I16x8 v = simd::Select(a0 < zero, zero - a3, a3) - a0;
  const I16x8 raw = TruncEighth(v * 5);
  const I16x8 absRaw = simd::Cast<I16x8>(simd::Abs(raw));
  const I16x8 absClip = simd::Cast<I16x8>(simd::Abs(clip));
  const I16x8 sameSign = ((raw ^ clip) >= zero) & (raw != zero);
  d = simd::Select(sameSign, simd::Select(absRaw <= absClip, raw, clip), zero);
  return pass;
}

// Filters the lines in place; returns false when nothing is to be written.
[[gnu::always_inline]] inline bool FilterLines(Lines& l, int32_t quant, const Segments& seg) {
  const I16x8 q = simd::Splat<I16x8>(int16_t(quant));
  I16x8 dLo, dHi;
  const I16x8 passLo = FilterLanes(l.lo, q, dLo);
  const I16x8 passHi = FilterLanes(l.hi, q, dHi);
  const uint32_t passBits = uint32_t(simd::MoveMask(simd::Cast<U8x16>(simd::PackSignedSat(passLo, passHi))));
  uint32_t write = 0;
  for (int g = 0; g < 4; ++g)
    if (seg.enabled[g] && (passBits & seg.gate[g])) write |= seg.lanes[g];
  write &= passBits;
  if (!write) return false;
  constexpr I16x8 bitLo = {1, 2, 4, 8, 16, 32, 64, 128};
  constexpr I16x8 bitHi = {256, 512, 1024, 2048, 4096, 8192, 16384, int16_t(-32768)};
  const I16x8 w = simd::Splat<I16x8>(int16_t(uint16_t(write)));
  const I16x8 zero{};
  dLo = simd::Select((w & bitLo) != zero, dLo, zero);
  dHi = simd::Select((w & bitHi) != zero, dHi, zero);
  l.lo[3] -= dLo;
  l.lo[4] += dLo;
  l.hi[3] -= dHi;
  l.hi[4] += dHi;
  return true;
}

// Luma segments: bit s of the flag word switches off lines 4s..4s+3; chroma: mask 3 segment 0, 12 segment 1.
constexpr uint32_t kQuad = 0xF;
Segments LumaSegments(uint32_t flags) {
  Segments s{};
  for (int g = 0; g < 4; ++g) {
    s.lanes[g] = kQuad << (4 * g);
    s.gate[g] = 1u << (4 * g + 2);
    s.enabled[g] = !((flags >> g) & 1);
  }
  return s;
}
bool ChromaEnabled(uint32_t flags, int segment) { return !((flags >> (2 * segment)) & 3); }

// Two chroma channels or one, lines 0..7 in lanes 0..7 and (second channel) 8..15.
Segments ChromaSegments(uint32_t first, uint32_t second, bool hasSecond) {
  Segments s{};
  for (int g = 0; g < 4; ++g) {
    s.lanes[g] = kQuad << (4 * g);
    s.gate[g] = 1u << (4 * g + 2);
    s.enabled[g] = g < 2 ? ChromaEnabled(first, g) : hasSecond && ChromaEnabled(second, g - 2);
  }
  return s;
}

// Channels interleaved lane by lane: U line k in lane 2k, V line k in lane 2k + 1.
Segments InterleavedSegments(uint32_t u, uint32_t v) {
  Segments s{};
  for (int g = 0; g < 2; ++g) {
    s.lanes[g] = 0x55u << (8 * g);
    s.gate[g] = 1u << (8 * g + 4);
    s.enabled[g] = ChromaEnabled(u, g);
    s.lanes[g + 2] = 0xAAu << (8 * g);
    s.gate[g + 2] = 2u << (8 * g + 4);
    s.enabled[g + 2] = ChromaEnabled(v, g);
  }
  return s;
}

bool AnyEnabled(const Segments& s) { return s.enabled[0] || s.enabled[1] || s.enabled[2] || s.enabled[3]; }

void Split(const U8x16 (&rows)[8], Lines& l) {
  for (int i = 0; i < 8; ++i) {
    l.lo[i] = simd::WidenLo(rows[i]);
    l.hi[i] = simd::WidenHi(rows[i]);
  }
}

// A horizontal edge: the lines are the Bytes bytes of rows -4..3 below each other.
template <int Bytes>
void HorizontalEdge(uint8_t* a, ptrdiff_t step, int32_t quant, const Segments& seg) {
  U8x16 rows[8];
  for (int i = 0; i < 8; ++i) {
    const uint8_t* p = a + (i - 4) * step;
    if constexpr (Bytes == 16)
      rows[i] = simd::Load<U8x16>(p);
    else
      rows[i] = simd::LoadLow<Bytes>(p);
  }
  Lines l;
  Split(rows, l);
  if (!FilterLines(l, quant, seg)) return;
  const U8x16 p4 = simd::PackUnsignedSat(l.lo[3], l.hi[3]);
  const U8x16 p5 = simd::PackUnsignedSat(l.lo[4], l.hi[4]);
  if constexpr (Bytes == 16) {
    simd::Store(a - step, p4);
    simd::Store(a, p5);
  } else {
    simd::StoreLow<Bytes>(a - step, p4);
    simd::StoreLow<Bytes>(a, p5);
  }
}

// Writes P4 and P5 of line i (lanes of the 16 lines) to the two bytes at p - gap and p.
void StoreEdgePairs(uint8_t* const (&at)[16], int gap, U8x16 p4, U8x16 p5, int lines) {
  alignas(16) uint8_t b4[16], b5[16];
  simd::Store(b4, p4);
  simd::Store(b5, p5);
  for (int i = 0; i < lines; ++i) {
    at[i][-gap] = b4[i];
    at[i][0] = b5[i];
  }
}

// A vertical edge of one channel: lines are rows 0..Rows-1, eight bytes at columns -4..3 each.
template <int Rows>
void VerticalEdge(uint8_t* a, ptrdiff_t step, int32_t quant, const Segments& seg) {
  U8x16 in[16] = {};
  uint8_t* at[16];
  for (int r = 0; r < Rows; ++r) {
    at[r] = a + r * step;
    in[r] = simd::LoadLow<8>(at[r] - 4);
  }
  U8x16 cols[8];
  simd::Transpose16x8(in, cols);
  Lines l;
  Split(cols, l);
  if (!FilterLines(l, quant, seg)) return;
  StoreEdgePairs(at, 1, simd::PackUnsignedSat(l.lo[3], l.hi[3]), simd::PackUnsignedSat(l.lo[4], l.hi[4]), Rows);
}

// A vertical edge of interleaved chroma: each row's bytes -8..7 hold U and V columns -4..3; U rows go to
// lanes 0..7 and V rows to lanes 8..15.
void InterleavedVerticalEdge(uint8_t* a, ptrdiff_t step, int32_t quant, const Segments& seg) {
  U8x16 rows[8];
  for (int r = 0; r < 8; ++r) rows[r] = simd::Load<U8x16>(a + r * step - 8);
  U8x16 cols[16];
  simd::Transpose8x16(rows, cols);
  U8x16 lines[8];
  for (int i = 0; i < 8; ++i)
    lines[i] = simd::Cast<U8x16>(
        simd::InterleaveLo(simd::Cast<simd::U64x2>(cols[2 * i]), simd::Cast<simd::U64x2>(cols[2 * i + 1])));
  Lines l;
  Split(lines, l);
  if (!FilterLines(l, quant, seg)) return;
  alignas(16) uint8_t b4[16], b5[16];
  simd::Store(b4, simd::PackUnsignedSat(l.lo[3], l.hi[3]));
  simd::Store(b5, simd::PackUnsignedSat(l.lo[4], l.hi[4]));
  for (int r = 0; r < 8; ++r) {
    uint8_t* p = a + r * step;
    p[-2] = b4[r];
    p[-1] = b4[r + 8];
    p[0] = b5[r];
    p[1] = b5[r + 8];
  }
}

// |a0| never exceeds 224, so any quantizer above that passes every line.
int32_t SignedQuant(int32_t q) { return q > 1024 ? 1024 : q; }
int32_t UnsignedQuant(int32_t q) { return uint32_t(q) > 1024u ? 1024 : q; }

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLuma_HorEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                         int32_t srcDstStep,
                                                                         uint32_t edgeDisabledFlag) {
  if (!pSrcDst) return StatusNullPointer;
  const Segments seg = LumaSegments(edgeDisabledFlag);
  if (pictureQuant <= 0 || !AnyEnabled(seg)) return StatusOk;
  HorizontalEdge<16>(pSrcDst, srcDstStep, SignedQuant(pictureQuant), seg);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                         int32_t srcDstStep,
                                                                         uint32_t edgeDisabledFlag) {
  if (!pSrcDst) return StatusNullPointer;
  const Segments seg = LumaSegments(edgeDisabledFlag);
  if (pictureQuant <= 0 || !AnyEnabled(seg)) return StatusOk;
  VerticalEdge<16>(pSrcDst, srcDstStep, SignedQuant(pictureQuant), seg);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                           int32_t srcDstStep,
                                                                           uint32_t edgeDisabledFlag) {
  if (!pSrcDst) return StatusNullPointer;
  const Segments seg = ChromaSegments(edgeDisabledFlag, 0, false);
  if (pictureQuant <= 0 || !AnyEnabled(seg)) return StatusOk;
  HorizontalEdge<8>(pSrcDst, srcDstStep, SignedQuant(pictureQuant), seg);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(uint8_t* pSrcDst, int32_t pictureQuant,
                                                                           int32_t srcDstStep,
                                                                           uint32_t edgeDisabledFlag) {
  if (!pSrcDst) return StatusNullPointer;
  const Segments seg = ChromaSegments(edgeDisabledFlag, 0, false);
  if (pictureQuant <= 0 || !AnyEnabled(seg)) return StatusOk;
  VerticalEdge<8>(pSrcDst, srcDstStep, SignedQuant(pictureQuant), seg);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_HorEdge_VC1_8u_C2IR(uint8_t* pSrcDst, uint32_t pictureQuant,
                                                                           int32_t srcDstStep,
                                                                           uint32_t uEdgeDisabledFlag,
                                                                           uint32_t vEdgeDisabledFlag) {
  if (!pSrcDst) return StatusNullPointer;
  const Segments seg = InterleavedSegments(uEdgeDisabledFlag, vEdgeDisabledFlag);
  if (pictureQuant == 0 || !AnyEnabled(seg)) return StatusOk;
  HorizontalEdge<16>(pSrcDst, srcDstStep, UnsignedQuant(int32_t(pictureQuant)), seg);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDeblockingChroma_VerEdge_VC1_8u_C2IR(uint8_t* pSrcDst, uint32_t pictureQuant,
                                                                           int32_t srcDstStep,
                                                                           uint32_t uEdgeDisabledFlag,
                                                                           uint32_t vEdgeDisabledFlag) {
  if (!pSrcDst) return StatusNullPointer;
  const Segments seg = ChromaSegments(uEdgeDisabledFlag, vEdgeDisabledFlag, true);
  if (pictureQuant == 0 || !AnyEnabled(seg)) return StatusOk;
  InterleavedVerticalEdge(pSrcDst, srcDstStep, UnsignedQuant(int32_t(pictureQuant)), seg);
  return StatusOk;
}
