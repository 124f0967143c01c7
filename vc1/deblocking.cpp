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

// The gate of each segment is its third line: which lines a call may write follows from the lines that pass.
// Luma and one-plane chroma keep segment s in lanes 4s .. 4s + 3 (its third line in lane 4s + 2, a nibble
// apart); the interleaved horizontal edge alternates U and V lanes, a U segment in every second lane from 8s.
struct Segments {
  uint32_t gates;  // lanes of the enabled segments' third lines
  bool interleaved;
};

[[gnu::always_inline]] inline uint32_t WritableLanes(uint32_t pass, const Segments& seg) {
  const uint32_t open = pass & seg.gates;
  if (!seg.interleaved) return ((open >> 2) * 0xFu) & pass;
  return ((((open & 0x1010u) >> 4) * 0x55u) | (((open & 0x2020u) >> 5) * 0xAAu)) & pass;
}

// The line filter on eight lanes: returns the lanes that pass the tests of the clip, a0 and a3, and their d.
// With A = |a0| > a3, the standard's d = (5 (sign(a0) a3 - a0)) / 8 is -sign(a0) (5 (A - a3) >> 3), and the
// clip keeps it only where its sign is that of P4 - P5: d = sign(P4 - P5) min(5 (A - a3) >> 3, |clip|)
// where a0 and P4 - P5 differ in sign, else 0.
template <class V>
[[gnu::always_inline]] inline V FilterLanes(const V (&p)[8], V quant, V& d) {
  const V four = simd::Constant<V, 4>();
  const V step = p[3] - p[4];
  const V a0 = (((p[2] - p[5]) << 1) - step * 5 + four) >> 3;
  const V a1 = (((p[0] - p[3]) << 1) - (p[1] - p[2]) * 5 + four) >> 3;
  const V a2 = (((p[4] - p[7]) << 1) - (p[5] - p[6]) * 5 + four) >> 3;
  const V abs0 = simd::Cast<V>(simd::Abs(a0));
  const V a3 = simd::Min(simd::Cast<V>(simd::Abs(a1)), simd::Cast<V>(simd::Abs(a2)));
  const V absStep = simd::Cast<V>(simd::Abs(step));
  const V absClip = absStep >> 1;
  const V pass = (absClip > V{}) & (abs0 < quant) & (a3 < abs0);
  const V magnitude = simd::Min(((abs0 - a3) * 5) >> 3, absClip) & ((step ^ a0) >> 15);
  const V sign = step >> 15;
  d = (magnitude ^ sign) - sign;
  return pass;
}

// Filters sixteen lines whose samples P1..P8 are p[0..7], 16-bit, lane k for line k, and returns the new P4 and P5
// as bytes, one lane per line; false when nothing is to be written. For builds with 256-bit vectors.
template <simd::Vector256 V>
[[gnu::always_inline]] inline bool FilterLines(const V (&p)[8], int32_t quant, const Segments& seg, U8x16& p4,
                                               U8x16& p5) {
  V d;
  const V passes = FilterLanes(p, simd::Splat<V>(int16_t(quant)), d);
  // The packs work within each 128-bit half: lines 0..7 land in bits 0..7, lines 8..15 in bits 16..23.
  const uint32_t packed = simd::MoveMask(simd::Cast<simd::U8x32>(simd::PackSignedSat(passes, passes)));
  const uint32_t pass = (packed & 0xFFu) | ((packed >> 8) & 0xFF00u);
  const uint32_t write = WritableLanes(pass, seg);
  if (!write) return false;
  constexpr V bits = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, int16_t(-32768)};
  d &= (simd::Splat<V>(int16_t(uint16_t(write))) & bits) != V{};
  const V q4 = p[3] - d, q5 = p[4] + d;
  p4 = simd::PackUnsignedSat(simd::LowHalf(q4), simd::HighHalf(q4));
  p5 = simd::PackUnsignedSat(simd::LowHalf(q5), simd::HighHalf(q5));
  return true;
}

// The same for lines 0..7 in lo[0..7] and lines 8..15 in hi[0..7].
[[gnu::always_inline]] inline bool FilterLines(const I16x8 (&lo)[8], const I16x8 (&hi)[8], int32_t quant,
                                               const Segments& seg, U8x16& p4, U8x16& p5) {
  if constexpr (simd::kWideBytes == 32) {
    simd::I16x16 p[8];
    for (int i = 0; i < 8; ++i) p[i] = simd::Combine(lo[i], hi[i]);
    return FilterLines(p, quant, seg, p4, p5);
  } else {
    const I16x8 q = simd::Splat<I16x8>(int16_t(quant));
    I16x8 dLo, dHi;
    const I16x8 passLo = FilterLanes(lo, q, dLo);
    const I16x8 passHi = FilterLanes(hi, q, dHi);
    const uint32_t pass = uint32_t(simd::MoveMask(simd::Cast<U8x16>(simd::PackSignedSat(passLo, passHi))));
    const uint32_t write = WritableLanes(pass, seg);
    if (!write) return false;
    constexpr I16x8 bitLo = {1, 2, 4, 8, 16, 32, 64, 128};
    constexpr I16x8 bitHi = {256, 512, 1024, 2048, 4096, 8192, 16384, int16_t(-32768)};
    const I16x8 w = simd::Splat<I16x8>(int16_t(uint16_t(write)));
    const I16x8 zero{};
    dLo &= (w & bitLo) != zero;
    dHi &= (w & bitHi) != zero;
    p4 = simd::PackUnsignedSat(lo[3] - dLo, hi[3] - dHi);
    p5 = simd::PackUnsignedSat(lo[4] + dLo, hi[4] + dHi);
    return true;
  }
}

// Byte rows of sixteen lines, one lane per line, widened to the two halves.
void WidenLines(const U8x16 (&rows)[8], I16x8 (&lo)[8], I16x8 (&hi)[8]) {
  for (int i = 0; i < 8; ++i) {
    lo[i] = simd::WidenLo(rows[i]);
    hi[i] = simd::WidenHi(rows[i]);
  }
}

// Eight rows of eight bytes from p (rows `step` apart) as eight 16-bit columns, one lane per row. The 256-bit form
// takes rows 8..15 too, into the high halves, so that lane k is row k throughout.
template <class V16>
[[gnu::always_inline]] inline void TransposeRows(const uint8_t* p, ptrdiff_t step, V16 (&columns)[8]) {
  simd::Vector<uint8_t, sizeof(V16)> r[8];
  for (int i = 0; i < 8; ++i) {
    if constexpr (sizeof(V16) == 16)
      r[i] = simd::LoadLow<8>(p + i * step);
    else
      r[i] = simd::Combine(simd::LoadLow<8>(p + i * step), simd::LoadLow<8>(p + (i + 8) * step));
  }
  simd::TransposeBytes8x8(r, columns);
}

// Luma: bit s of the flag word switches off segment s; chroma: mask 3 segment 0, mask 12 segment 1.
Segments LumaSegments(uint32_t flags) {
  return {0x4444u & ~((flags & 1) * 0x4u | (flags & 2) * 0x20u | (flags & 4) * 0x100u | (flags & 8) * 0x800u), false};
}
uint32_t ChromaGates(uint32_t flags, uint32_t segment0, uint32_t segment1) {
  return (flags & 3 ? 0 : segment0) | (flags & 12 ? 0 : segment1);
}
// One plane in lanes 0..7; with a second plane (vertical interleaved edges) that one in lanes 8..15.
Segments ChromaSegments(uint32_t first, uint32_t second, bool hasSecond) {
  return {ChromaGates(first, 0x4u, 0x40u) | (hasSecond ? ChromaGates(second, 0x400u, 0x4000u) : 0), false};
}
// U line k in lane 2k, V line k in lane 2k + 1.
Segments InterleavedSegments(uint32_t u, uint32_t v) {
  return {ChromaGates(u, 0x10u, 0x1000u) | ChromaGates(v, 0x20u, 0x2000u), true};
}

bool AnyEnabled(const Segments& s) { return s.gates != 0; }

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
  U8x16 p4, p5;
  if constexpr (simd::kWideBytes == 32) {
    simd::I16x16 p[8];
    for (int i = 0; i < 8; ++i) p[i] = simd::WidenAll(rows[i]);
    if (!FilterLines(p, quant, seg, p4, p5)) return;
  } else {
    I16x8 lo[8], hi[8];
    WidenLines(rows, lo, hi);
    if (!FilterLines(lo, hi, quant, seg, p4, p5)) return;
  }
  if constexpr (Bytes == 16) {
    simd::Store(a - step, p4);
    simd::Store(a, p5);
  } else {
    simd::StoreLow<Bytes>(a - step, p4);
    simd::StoreLow<Bytes>(a, p5);
  }
}

// P4 and P5 of line r to bytes -1 and 0 of row r. The pairs leave the vector four at a time, as 64-bit lanes, and
// the row address steps along rather than being formed for each row: both keep the stores cheap.
void StorePairs(uint8_t* p, ptrdiff_t step, U8x16 p4, U8x16 p5, int rows) {
  const simd::U64x2 pairs[2] = {simd::Cast<simd::U64x2>(simd::InterleaveLo(p4, p5)),
                                simd::Cast<simd::U64x2>(simd::InterleaveHi(p4, p5))};
  uintptr_t row = uintptr_t(p - 1);  // an address, which may step past the block once the rows are done
  for (int r = 0; r < rows; r += 4) {
    uint64_t four = pairs[r / 8][r / 4 % 2];
    for (int k = 0; k < 4; ++k, four >>= 16, row += uintptr_t(step)) {
      const uint16_t pair = uint16_t(four);
      std::memcpy(reinterpret_cast<uint8_t*>(row), &pair, 2);
    }
  }
}

// A vertical edge of one plane: lines are rows 0..Rows-1, eight bytes at columns -4..3 each.
template <int Rows>
void VerticalEdge(uint8_t* a, ptrdiff_t step, int32_t quant, const Segments& seg) {
  U8x16 p4, p5;
  if constexpr (Rows == 16 && simd::kWideBytes == 32) {
    simd::I16x16 p[8];
    TransposeRows(a - 4, step, p);
    if (!FilterLines(p, quant, seg, p4, p5)) return;
  } else {
    I16x8 lo[8], hi[8] = {};
    TransposeRows(a - 4, step, lo);
    if constexpr (Rows == 16) TransposeRows(a + 8 * step - 4, step, hi);
    if (!FilterLines(lo, hi, quant, seg, p4, p5)) return;
  }
  StorePairs(a, step, p4, p5, Rows);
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
  I16x8 lo[8], hi[8];
  WidenLines(lines, lo, hi);
  U8x16 p4, p5;
  if (!FilterLines(lo, hi, quant, seg, p4, p5)) return;
  // Row r: U P4, V P4, U P5, V P5 at bytes -2..1.
  const U8x16 u = simd::InterleaveLo(p4, simd::ShiftBytesDown<8>(p4)),
              v = simd::InterleaveLo(p5, simd::ShiftBytesDown<8>(p5));
  const simd::U64x2 quads[2] = {
      simd::Cast<simd::U64x2>(simd::InterleaveLo(simd::Cast<simd::U16x8>(u), simd::Cast<simd::U16x8>(v))),
      simd::Cast<simd::U64x2>(simd::InterleaveHi(simd::Cast<simd::U16x8>(u), simd::Cast<simd::U16x8>(v)))};
  uintptr_t row = uintptr_t(a - 2);  // as in StorePairs, with two rows to a transfer
  for (int r = 0; r < 8; r += 2) {
    uint64_t two = quads[r / 4][r / 2 % 2];
    for (int k = 0; k < 2; ++k, two >>= 32, row += uintptr_t(step)) {
      const uint32_t quad = uint32_t(two);
      std::memcpy(reinterpret_cast<uint8_t*>(row), &quad, 4);
    }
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
