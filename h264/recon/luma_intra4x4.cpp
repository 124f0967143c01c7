// Intra 4x4 luma macroblocks, whole and half: each block predicted from the blocks before it, then its residual.
#include <utility>

#include "h264/recon/block_residual.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;
namespace simd = zynqo::simd;

namespace {

// Neighbour groups of the sixteen blocks as masks, bit k for block k; set = present.
struct GroupMasks {
  uint32_t upper, left, upperLeft, upperRight;
};

GroupMasks GroupsOf4x4(uint32_t edgeFlags) {
  constexpr uint32_t kTopEdge = 0x0033, kLeftEdge = 0x0505;
  // Clear for the blocks whose upper-right samples are decoded later or lie in the macroblock to the right.
  constexpr uint32_t kUpperRightPossible = 0x5777;
  const uint32_t upperMissing = edgeFlags & EdgeUpperMissing ? kTopEdge : 0;
  const uint32_t leftMissing = edgeFlags & EdgeLeftMissing ? kLeftEdge : 0;
  const uint32_t upperLeftMissing = (edgeFlags & EdgeUpperLeftMissing ? 1u : 0u) | ((upperMissing | leftMissing) & ~1u);
  const uint32_t upperRightMissing =
      (edgeFlags & EdgeUpperRightMissing ? 0x20u : 0u) | ((upperMissing | ~kUpperRightPossible) & ~0x20u);
  return {~upperMissing, ~leftMissing, ~upperLeftMissing, ~upperRightMissing};
}

IntraGroups GroupsOf(const GroupMasks& m, int k) {
  return {(m.upper >> k & 1) != 0, (m.left >> k & 1) != 0, (m.upperLeft >> k & 1) != 0, (m.upperRight >> k & 1) != 0};
}

// Whether `mode` reads a group that is missing (the upper right never counts).
bool Substitutes(int mode, IntraGroups g) {
  switch (mode) {
    case 0:
    case 3:
    case 7:
      return !g.upper;
    case 1:
    case 8:
      return !g.left;
    case 2:
      return false;
    default:
      return !(g.upper && g.left && g.upperLeft);
  }
}

struct Walk4x4 {
  int blocks;    // 16, or 8 for a half
  int firstBit;  // cbp bit of block 0
  DcOnlyLeaves leaves;
};

// How the levels of a macroblock's 4x4 blocks are dequantized: the class scales of qp (flat) or the caller's scales
// with the level-scale rule at qp / 6.
struct Scales4x4 {
  simd::U16x8 s01, s23;
  int shift;
  bool flat;
};

Scales4x4 ScalesOf(const ResidualRule& rule) {
  const int16_t* s = rule.scale ? rule.scale : ClassScale4x4[rule.qp].data();
  return {simd::Load<simd::U16x8>(s), simd::Load<simd::U16x8>(s + 8), rule.qp / 6, !rule.scale};
}

// The residual rows of coded blocks as the block kernel finds them (rows 0, 1 and 2, 3), leaving in the stream what
// it leaves; the prediction is added by the caller. V holds one block (levels at c[0]), or two, one to each 128-bit
// half (levels at c[0] and c[1]).
template <bool KeepDequantized, class V>
[[gnu::always_inline]] inline void ResidualRows(int16_t* const (&c)[2], const Scales4x4& q, V& r01, V& r23) {
  using simd::U16x8;
  constexpr bool kPair = sizeof(V) == 32;
  const U16x8 notDc = U16x8{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  U16x8 c01[2], c23[2];
  bool acZero[2];
  for (int i = 0; i < 1 + kPair; ++i) {
    c01[i] = simd::Load<U16x8>(c[i]);
    c23[i] = simd::Load<U16x8>(c[i] + 8);
    acZero[i] = KeepDequantized && simd::AllZero((c01[i] & notDc) | c23[i]);
  }
  V l01, l23, s01, s23;
  if constexpr (kPair) {
    l01 = simd::Combine(c01[0], c01[1]);
    l23 = simd::Combine(c23[0], c23[1]);
    s01 = simd::Combine(q.s01, q.s01);
    s23 = simd::Combine(q.s23, q.s23);
  } else {
    l01 = c01[0], l23 = c23[0], s01 = q.s01, s23 = q.s23;
  }
  V d01, d23;
  if (q.flat) {
    d01 = vec4::MulLow(l01, s01);
    d23 = vec4::MulLow(l23, s23);
  } else {
    d01 = ScaleLevelLanes<4>(l01, s01, q.shift);
    d23 = ScaleLevelLanes<4>(l23, s23, q.shift);
  }
  // A block with no AC levels has the residual (d0 + 32) >> 6 everywhere, which the transform gives too.
  vec4::Inverse(d01, d23, r01, r23);
  const V o01 = acZero[0] ? d01 : r01, o23 = acZero[0] ? d23 : r23;
  if constexpr (kPair) {
    const V p01 = acZero[1] ? d01 : r01, p23 = acZero[1] ? d23 : r23;
    simd::Store(c[0], simd::LowHalf(o01));
    simd::Store(c[0] + 8, simd::LowHalf(o23));
    simd::Store(c[1], simd::HighHalf(p01));
    simd::Store(c[1] + 8, simd::HighHalf(p23));
  } else {
    simd::Store(c[0], o01);
    simd::Store(c[0] + 8, o23);
  }
}

// The reconstructed edges the next blocks predict from, four samples to a word (first in the low byte): the lowest
// row of the latest block in each block column (at first the row above the macroblock, then its upper-right
// continuation in column 4), the rightmost column of the latest block in each block row (at first the column to the
// left), and in each block row the corner of the next block, which is the last sample of the row above the latest.
struct Edges4x4 {
  uint32_t lowest[5], rightmost[4], corner[4];
};

// The neighbour groups of block k, as GroupsOf4x4 gives them. Interior: the macroblock's upper, left and upper-left
// neighbours are known present, which leaves only the upper right to look up.
template <int K, bool Interior>
[[gnu::always_inline]] inline IntraGroups GroupsOfBlock(uint32_t edgeFlags) {
  constexpr bool kTop = 0x0033 >> K & 1, kLeft = 0x0505 >> K & 1, kUpperRightPossible = 0x5777 >> K & 1;
  const bool upperMissing = !Interior && kTop && (edgeFlags & EdgeUpperMissing);
  const bool leftMissing = !Interior && kLeft && (edgeFlags & EdgeLeftMissing);
  const bool upperLeftMissing =
      K == 0 ? !Interior && (edgeFlags & EdgeUpperLeftMissing) != 0 : upperMissing || leftMissing;
  const bool upperRightMissing =
      K == 5 ? (edgeFlags & EdgeUpperRightMissing) != 0 : upperMissing || !kUpperRightPossible;
  return {!upperMissing, !leftMissing, !upperLeftMissing, !upperRightMissing};
}

struct Walk4x4Bytes {
  Edges4x4 s;
  int16_t* c;
  uint8_t* plane;
  ptrdiff_t step;
  const int32_t* modes;
  uint32_t coded;  // bit k for block k
  uint32_t edgeFlags;
  Scales4x4 scales;
  ZynStatus status;
  // The residual of block 2m + 1 when it was found with that of block 2m.
  bool pending;
  simd::U16x8 pending01, pending23;
};

// Where the build has 256-bit vectors, two coded blocks 2m and 2m + 1 have their residuals found together (block
// 2m + 1 only when its mode is valid, so that a bad mode still leaves its levels untouched).
inline constexpr bool kResidualPairs = simd::kWideBytes >= 32;

// The residual rows of block k when it is coded, its levels then consumed (with those of block k + 1 where the
// pair is found together).
template <bool KeepDequantized, int K>
[[gnu::always_inline]] inline void BlockResidual(Walk4x4Bytes& w, bool coded, simd::U16x8& r01, simd::U16x8& r23) {
  if (!coded) return;
  const bool withNext = kResidualPairs && K % 2 == 0 && (w.coded >> (K + 1) & 1) && uint32_t(w.modes[K + 1]) <= 8;
  if (K % 2 == 1 && w.pending) {
    r01 = w.pending01, r23 = w.pending23;
  } else if (withNext) {
    simd::U16x16 p01, p23;
    ResidualRows<KeepDequantized>({w.c, w.c + 16}, w.scales, p01, p23);
    r01 = simd::LowHalf(p01), r23 = simd::LowHalf(p23);
    w.pending01 = simd::HighHalf(p01), w.pending23 = simd::HighHalf(p23);
  } else {
    ResidualRows<KeepDequantized>({w.c, w.c}, w.scales, r01, r23);
  }
  w.pending = withNext;
  w.c += 16;
}

// Block k of an 8-bit macroblock, predicted into a vector from the edges and its residual added there; false for a
// bad mode.
template <bool KeepDequantized, bool Interior, int K>
[[gnu::always_inline]] inline bool Block4x4Bytes(Walk4x4Bytes& w) {
  using simd::U16x8;
  using simd::U32x4;
  using simd::U8x16;
  constexpr int bx = kBlockX4x4[K] / 4, by = kBlockY4x4[K] / 4;
  const uint32_t mode = uint32_t(w.modes[K]);
  if (mode > 8) return false;
  const IntraGroups g = GroupsOfBlock<K, Interior>(w.edgeFlags);
  intra4::Edges e;
  e.top = g.upper ? w.s.lowest[bx] : 128 * intra4::kBytes;
  e.topRight = g.upperRight ? w.s.lowest[bx + 1] : (e.top >> 24) * intra4::kBytes;
  e.left = g.left ? w.s.rightmost[by] : 128 * intra4::kBytes;
  e.corner = g.upperLeft ? w.s.corner[by] : 128;
  const bool coded = w.coded >> K & 1;
  U16x8 r01{}, r23{};
  // A block's own residual does not depend on the blocks before it: found ahead of the prediction, it overlaps the
  // chain of edges from block to block. (With pairs, found after, measured faster: there the odd block's comes ready.)
  if constexpr (!kResidualPairs) BlockResidual<KeepDequantized, K>(w, coded, r01, r23);
  bool substituted;
  U8x16 out = intra4::Predict(e, int(mode), g, substituted);
  if (substituted) w.status = StatusSamplesSubstituted;
  if constexpr (kResidualPairs) BlockResidual<KeepDequantized, K>(w, coded, r01, r23);
  if (coded) {
    const U8x16 z{};
    const U16x8 s01 = simd::Cast<U16x8>(simd::InterleaveLo(out, z)) + r01;
    const U16x8 s23 = simd::Cast<U16x8>(simd::InterleaveHi(out, z)) + r23;
    out = simd::PackUnsignedSat(simd::Cast<simd::I16x8>(s01), simd::Cast<simd::I16x8>(s23));
  }
  w.s.corner[by] = w.s.lowest[bx] >> 24;
  w.s.lowest[bx] = uint32_t(simd::Cast<U32x4>(out)[3]);
  if constexpr (simd::kFastByteShuffle) {
    w.s.rightmost[by] = simd::Cast<U32x4>(intra4::Pick<3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15>(out))[0];
  } else {
    const simd::I32x4 column = simd::Cast<simd::I32x4>(simd::Cast<U32x4>(out) >> 24);
    const simd::I16x8 packed = simd::PackSignedSat(column, column);
    w.s.rightmost[by] = simd::Cast<U32x4>(simd::PackUnsignedSat(packed, packed))[0];
  }
  intra4::StoreRows(w.plane + 4 * by * w.step + 4 * bx, w.step, out);
  return true;
}

template <bool KeepDequantized, bool Interior, int... K>
[[gnu::always_inline]] inline bool Blocks4x4Bytes(std::integer_sequence<int, K...>, Walk4x4Bytes& w) {
  return (Block4x4Bytes<KeepDequantized, Interior, K>(w) && ...);
}

// 8-bit blocks whose rows do not overlap, without bypass: the edges between blocks stay in registers, and each
// block is predicted into a vector and its residual added there. Interior (the upper, left and upper-left
// neighbours present, as edgeFlags must then say) leaves no substitution to decide block by block.
template <int Blocks, bool KeepDequantized, bool Interior>
ZynStatus ReconstructIntra4x4Bytes(int16_t** ppSrcDstCoeff, uint8_t* plane, ptrdiff_t step, const int32_t* pIntraModes,
                                   uint32_t cbp, uint32_t edgeFlags, const ResidualRule& rule, Walk4x4 walk) {
  constexpr uint32_t kMid = 128 * intra4::kBytes;
  Walk4x4Bytes w;
  Edges4x4& s = w.s;
  const uint8_t* above = plane - step;
  const bool upper = !(edgeFlags & EdgeUpperMissing), left = !(edgeFlags & EdgeLeftMissing);
  for (int x = 0; x < 4; ++x) {
    if (upper)
      std::memcpy(&s.lowest[x], above + 4 * x, 4);
    else
      s.lowest[x] = kMid;
  }
  s.lowest[4] = 0;
  if (!(edgeFlags & EdgeUpperRightMissing)) std::memcpy(&s.lowest[4], above + 16, 4);
  for (int y = 0; y < 4; ++y) {
    // A half reads the left column of its own eight rows only: the rows below may lie outside the picture.
    s.rightmost[y] = kMid;
    if (!left || y >= Blocks / 4) continue;
    const uint8_t* p = plane + 4 * y * step - 1;
    s.rightmost[y] =
        uint32_t(p[0]) | uint32_t(p[step]) << 8 | uint32_t(p[2 * step]) << 16 | uint32_t(p[3 * step]) << 24;
  }
  s.corner[0] = edgeFlags & EdgeUpperLeftMissing ? 128 : above[-1];
  for (int y = 1; y < 4; ++y) s.corner[y] = s.rightmost[y - 1] >> 24;
  w.c = *ppSrcDstCoeff;
  w.plane = plane;
  w.step = step;
  w.modes = pIntraModes;
  w.coded = cbp >> walk.firstBit;
  w.edgeFlags = edgeFlags;
  w.scales = ScalesOf(rule);
  w.status = StatusOk;
  w.pending = false;
  w.pending01 = w.pending23 = simd::U16x8{};
  // A bad mode stops the walk at its block, leaving the blocks before it written and the stream pointer where it was.
  if (!Blocks4x4Bytes<KeepDequantized, Interior>(std::make_integer_sequence<int, Blocks>{}, w)) return StatusOutOfRange;
  *ppSrcDstCoeff = w.c;
  return w.status;
}

template <class T, class C>
ZynStatus ReconstructIntra4x4(C** ppSrcDstCoeff, SampleBlock<T> mb, const int32_t* pIntraModes, uint32_t cbp,
                              uint32_t edgeFlags, const ResidualRule& rule, int32_t mid, Walk4x4 walk) {
  if constexpr (sizeof(T) == 1 && sizeof(C) == 2) {
    // The rows of the macroblock and of its edges (from one sample to the left to four to the right) must not
    // overlap, or a block would read samples that a later block has not yet written.
    if (!rule.bypass && mb.spacing == 1 && RowsApart(mb.step, 21)) {
      const bool keep = walk.leaves == DcOnlyLeaves::Dequantized;
      // Whole macroblocks always keep the dequantized values; most of them lie inside the picture and the slice.
      if (walk.blocks == 16 && keep)
        return edgeFlags & kOuterNeighbourFlags
                   ? ReconstructIntra4x4Bytes<16, true, false>(ppSrcDstCoeff, mb.p, mb.step, pIntraModes, cbp,
                                                               edgeFlags, rule, walk)
                   : ReconstructIntra4x4Bytes<16, true, true>(ppSrcDstCoeff, mb.p, mb.step, pIntraModes, cbp, edgeFlags,
                                                              rule, walk);
      if (walk.blocks == 8)
        return keep ? ReconstructIntra4x4Bytes<8, true, false>(ppSrcDstCoeff, mb.p, mb.step, pIntraModes, cbp,
                                                               edgeFlags, rule, walk)
                    : ReconstructIntra4x4Bytes<8, false, false>(ppSrcDstCoeff, mb.p, mb.step, pIntraModes, cbp,
                                                                edgeFlags, rule, walk);
    }
  }
  C* c = *ppSrcDstCoeff;
  const GroupMasks masks = GroupsOf4x4(edgeFlags);
  ZynStatus status = StatusOk;
  for (int k = 0; k < walk.blocks; ++k) {
    const uint32_t mode = uint32_t(pIntraModes[k]);
    if (mode > 8) return StatusOutOfRange;
    const IntraGroups g = GroupsOf(masks, k);
    const SampleBlock<T> b = mb.At(kBlockX4x4[k], kBlockY4x4[k]);
    const IntraRef<4> ref = GatherRef<4>(b, g, mid);
    PredictDirectional<4>(ref, b, int(mode), mode == 2 ? DirectionalDC<4>(ref, g.upper, g.left, mid) : 0);
    if (Substitutes(int(mode), g)) status = StatusSamplesSubstituted;
    if (cbp & (1u << (walk.firstBit + k))) {
      PlainBlock<16>(c, b, rule, walk.leaves);
      c += 16;
    }
  }
  *ppSrcDstCoeff = c;
  return status;
}

ZynStatus Intra8u(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, const int32_t* pIntraModes,
                  uint32_t cbp, int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, bool bypassFlag,
                  Walk4x4 walk) {
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  const ResidualRule rule{qp, pLevelScale, bypassFlag && qp == 0, Range8()};
  return ReconstructIntra4x4(ppSrcDstCoeff, BlockOfBytes(pSrcDstPlane, srcDstStep), pIntraModes, cbp, edgeFlags, rule,
                             128, walk);
}

ZynStatus IntraHigh(const ReconParams_32s16u* p, const int32_t* pIntraModes, int32_t edgeFlags, Walk4x4 walk) {
  if (!p || !p->ppSrcDstCoeff || !p->pSrcDstPlane || !pIntraModes || !*p->ppSrcDstCoeff || !p->pLevelScale)
    return StatusNullPointer;
  if (p->srcDstStep < 1) return StatusBadStep;
  if (p->qp < 0 || p->qp > 6 * int64_t(p->bitDepth) + 3) return StatusOutOfRange;
  const ResidualRule rule{p->qp, p->pLevelScale, p->bypassFlag != 0 && p->qp == 0, RangeOf(p->bitDepth)};
  return ReconstructIntra4x4(p->ppSrcDstCoeff, BlockOfSamples(p->pSrcDstPlane, p->srcDstStep), pIntraModes, p->cbp,
                             uint32_t(edgeFlags), rule, int32_t(MidValue(p->bitDepth)), walk);
}

constexpr Walk4x4 kWhole{16, 1, DcOnlyLeaves::Dequantized};
constexpr Walk4x4 kHalf{8, 0, DcOnlyLeaves::Dequantized};
// The caller-scaled half forms take the DC-only path only for a block of zeros, so such a block holds its residual.
constexpr Walk4x4 kHalfScaled{8, 0, DcOnlyLeaves::Residual};

}  // namespace

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntraMB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                      int32_t srcDstStep, const int32_t* pIntraModes,
                                                                      uint32_t cbp, int32_t qp, uint8_t edgeFlags) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !pIntraModes || !*ppSrcDstCoeff) return StatusNullPointer;
  return Intra8u(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, pIntraModes, cbp, qp, edgeFlags, nullptr, false, kWhole);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntraHalfMB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff,
                                                                          uint8_t* pSrcDstPlane, int32_t srcDstStep,
                                                                          const int32_t* pIntraModes, uint32_t cbp,
                                                                          int32_t qp, uint8_t edgeFlags) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !pIntraModes || !*ppSrcDstCoeff) return StatusNullPointer;
  if (srcDstStep < 1) return StatusBadStep;
  return Intra8u(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, pIntraModes, cbp, qp, edgeFlags, nullptr, false, kHalf);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra4x4MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                         int32_t srcDstStep, const int32_t* pIntraModes,
                                                                         uint32_t cbp, int32_t qp, uint8_t edgeFlags,
                                                                         const int16_t* pLevelScale,
                                                                         uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !pIntraModes || !*ppSrcDstCoeff || !pLevelScale) return StatusNullPointer;
  return Intra8u(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, pIntraModes, cbp, qp, edgeFlags, pLevelScale, bypassFlag != 0,
                 kWhole);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, const int32_t* pIntraModes, uint32_t cbp,
    int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !pIntraModes || !*ppSrcDstCoeff || !pLevelScale) return StatusNullPointer;
  return Intra8u(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, pIntraModes, cbp, qp, edgeFlags, pLevelScale, bypassFlag != 0,
                 kHalfScaled);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra4x4_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                             const int32_t* pIntraModes,
                                                                             int32_t edgeFlags) {
  return IntraHigh(pParams, pIntraModes, edgeFlags, kWhole);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                                 const int32_t* pIntraModes,
                                                                                 int32_t edgeFlags) {
  return IntraHigh(pParams, pIntraModes, edgeFlags, kHalfScaled);
}
