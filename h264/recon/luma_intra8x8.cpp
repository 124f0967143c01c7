// Intra 8x8 luma macroblocks, whole and half, at 8 bits and at high bit depth.
#include <algorithm>

#include "h264/recon/block_residual.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;
namespace simd = zynqo::simd;

namespace {

// Neighbour groups of 8x8 block k (0 upper left, 1 upper right, 2 lower left, 3 lower right). Interior: the
// macroblock's upper, left and upper-left neighbours are known present.
template <bool Interior>
[[gnu::always_inline]] inline IntraGroups GroupsOf8x8(int k, uint32_t edgeFlags) {
  if constexpr (Interior) edgeFlags &= ~kOuterNeighbourFlags;
  const bool upperMissing = k < 2 && (edgeFlags & EdgeUpperMissing);
  const bool leftMissing = (k & 1) == 0 && (edgeFlags & EdgeLeftMissing);
  const bool upperLeftMissing = k == 0 ? (edgeFlags & EdgeUpperLeftMissing) != 0 : upperMissing || leftMissing;
  const bool upperRightMissing = k == 0 ? upperMissing : k == 1 ? (edgeFlags & EdgeUpperRightMissing) != 0 : k == 3;
  return {!upperMissing, !leftMissing, !upperLeftMissing, !upperRightMissing};
}

// Stores rows of 16-bit samples, limited to 0..255.
inline void StoreRows8x8(uint8_t* p, ptrdiff_t step, const simd::I16x8 (&rows)[8]) {
  for (int y = 0; y < 8; y += 2) {
    const simd::U8x16 out = simd::PackUnsignedSat(rows[y], rows[y + 1]);
    simd::StoreLow<8>(p + y * step, out);
    simd::StoreHigh<8>(p + (y + 1) * step, out);
  }
}

// The residual rows of the coded 8-bit block at c at 32 bits, for a block that leaves the 16-bit bound or has no AC
// levels (acZero), into r, with the stream that the block kernel leaves; returns r. Out of line and apart from the
// 16-bit path, which then keeps no values for it.
[[gnu::noinline]] const int16_t* Residual8x8Wide(int16_t* c, const int16_t* scale, int qp, bool acZero, int16_t* r) {
  using simd::I16x8;
  vec8::Rows m;
  vec8::Load(c, m);
  vec8::Dequantize(m, scale, qp, true);
  auto limited = [](I16x8 v) { return simd::Clamp(v, I16x8{} - 256, I16x8{} + 256); };
  if (acZero) {
    const simd::U32x4 dc = vec8::Wrap16(simd::U32x4{} + vec8::Sra(m[0][0] + 32, 6)[0]);
    vec8::Store(m, c);
    for (int i = 0; i < 8; ++i) simd::Store(r + 8 * i, limited(vec8::Narrow(dc, dc)));
    return r;
  }
  vec8::Inverse(m, true);
  vec8::Round(m);
  vec8::Store(m, c);
  for (int i = 0; i < 8; ++i) simd::Store(r + 8 * i, limited(vec8::Narrow(m[i][0], m[i][1])));
  return r;
}

// The rows held in v, one or two.
template <class V>
[[gnu::always_inline]] inline void SplitRows(V v, simd::I16x8* rows) {
  if constexpr (sizeof(V) == 32) {
    rows[0] = simd::Cast<simd::I16x8>(simd::LowHalf(v));
    rows[1] = simd::Cast<simd::I16x8>(simd::HighHalf(v));
  } else {
    rows[0] = simd::Cast<simd::I16x8>(v);
  }
}

// The residual rows of the coded 8-bit block at c, leaving in the stream what the block kernel leaves: 16-bit lanes
// where the block fits them, else 32-bit ones; a block without AC levels keeps its dequantized values. Returns where
// the rows lie: the stream, which holds them where the 16-bit lanes served, else `spare`. Each lies within -512..512,
// so that an 8-bit prediction plus the row, clipped, is the sample the kernel gives. Up: qp is 36 or more, where the
// dequantization shifts left, so that each instance knows the direction of the shift. Out of line: inlined, its
// vectors and the prediction's crowd the registers and both spill.
template <bool Up>
[[gnu::noinline]] const int16_t* Residual8x8(int16_t* c, const int16_t* scale, int qp, int16_t* spare) {
  using simd::I16x8;
  constexpr I16x8 kRound = {32};
  // The widest vectors of the build, two rows to one where they hold 256 bits: half the instructions, and the rows
  // need no spills before the transform.
  using W = simd::WideU16;
  constexpr int kRows = sizeof(W) / 16;
  W w[8 / kRows];
  for (int j = 0; j < 8 / kRows; ++j) w[j] = simd::Load<W>(c + 8 * kRows * j);
  W notDc = W{} + 0xFFFF;
  notDc[0] = 0;
  W any = w[0] & notDc;
  for (int j = 1; j < 8 / kRows; ++j) any |= w[j];
  if (simd::AllZero(any)) return Residual8x8Wide(c, scale, qp, true, spare);
  const int shift = Up ? std::max(qp / 6, 6) : std::min(qp / 6, 5);
  I16x8 d[8];
  for (int j = 0; j < 8 / kRows; ++j) {
    SplitRows(ScaleLevelLanes<6>(w[j], simd::Load<W>(scale + 8 * kRows * j), shift), d + kRows * j);
  }
  // The DC reaches every h unshifted with weight 1, so 32 added to it gives h + 32 wherever the 16-bit
  // transform is exact, and the bound is taken on the values as transformed.
  d[0] += kRound;
  if (!vec8::narrow::Inverse(d)) return Residual8x8Wide(c, scale, qp, false, spare);
  for (int i = 0; i < 8; ++i) simd::Store(c + 8 * i, d[i] >> 6);  // within -493..493
  return c;
}

// The residuals of two coded blocks that follow each other in the stream at c, one in each 128-bit half of 256-bit
// vectors W, as Residual8x8 finds them, where both have AC levels and fit the 16-bit lanes: then true, the rows in
// the stream; else false, with nothing written.
template <class W, bool Up>
[[gnu::noinline]] bool Residual8x8Pair(int16_t* c, const int16_t* scale, int qp) {
  using simd::I16x16;
  W w[8];
  for (int i = 0; i < 8; ++i) w[i] = simd::LoadHalves<W>(c + 8 * i, c + 64 + 8 * i);
  W notDc = W{} + 0xFFFF;
  notDc[0] = notDc[8] = 0;
  W any = w[0] & notDc;
  for (int i = 1; i < 8; ++i) any |= w[i];
  if (simd::AllZero(simd::LowHalf(any)) || simd::AllZero(simd::HighHalf(any))) return false;
  const int shift = Up ? std::max(qp / 6, 6) : std::min(qp / 6, 5);
  I16x16 d[8];
  for (int i = 0; i < 8; ++i)
    d[i] = simd::Cast<I16x16>(ScaleLevelLanes<6>(w[i], simd::LoadHalves<W>(scale + 8 * i, scale + 8 * i), shift));
  I16x16 round{};
  round[0] = round[8] = 32;
  d[0] += round;
  if (!vec8::narrow::Inverse(d)) return false;
  for (int i = 0; i < 8; ++i) {
    const I16x16 r = d[i] >> 6;
    simd::Store(c + 8 * i, simd::LowHalf(r));
    simd::Store(c + 64 + 8 * i, simd::HighHalf(r));
  }
  return true;
}

// A block predicted from its reference as gathered, substituted and filtered sample by sample, with its residual
// (when coded) added by the block kernel. Out of line, so that the 8-bit loop keeps its state in registers.
template <class T, class C>
[[gnu::noinline]] C* PlainIntra8x8(C* c, SampleBlock<T> b, IntraGroups g, int mode, bool coded,
                                   const ResidualRule& rule, int32_t mid) {
  const IntraRef<8> ref = FilterRef8x8(GatherRef<8>(b, g, mid), g);
  PredictDirectional<8>(ref, b, mode, mode == 2 ? DirectionalDC<8>(ref, g.upper, g.left, mid) : 0);
  if (!coded) return c;
  PlainBlock<64>(c, b, rule, DcOnlyLeaves::Dequantized);
  return c + 64;
}

template <bool Interior, class T, class C>
ZynStatus ReconstructIntra8x8(C** ppSrcDstCoeff, SampleBlock<T> mb, const int32_t* pIntraModes, uint32_t cbp,
                              uint32_t edgeFlags, const ResidualRule& rule, int32_t mid, int blocks) {
  C* c = *ppSrcDstCoeff;
  // Rows apart and without bypass, an 8-bit block whose upper, left and upper-left groups are present is predicted in
  // vectors and has its residual added in registers. The residual is found before the prediction: the predictions
  // form a chain from block to block, which the residuals, independent of it, fill.
  bool inVectors = false;
  if constexpr (sizeof(T) == 1 && sizeof(C) == 2) inVectors = !rule.bypass && RowsApart(mb.step, 8);
  auto fast = [&](int k) {
    const IntraGroups g = GroupsOf8x8<Interior>(k, edgeFlags);
    return inVectors && g.upper && g.left && g.upperLeft;
  };
  // In 256-bit builds two coded blocks side by side go through one transform, ahead of the first of them. Blocks before
  // `paired` have their residuals in the stream.
  int paired = 0;
  auto pair = [&](int k, int16_t* at) {
    if (k + 1 < blocks && (cbp >> k & 3) == 3 && uint32_t(pIntraModes[k]) <= 8 && uint32_t(pIntraModes[k + 1]) <= 8 &&
        fast(k) && fast(k + 1) &&
        (rule.qp >= 36 ? Residual8x8Pair<simd::U16x16, true>(at, rule.scale, rule.qp)
                       : Residual8x8Pair<simd::U16x16, false>(at, rule.scale, rule.qp)))
      paired = k + 2;
  };
  for (int k = 0; k < blocks; ++k) {
    const IntraGroups g = GroupsOf8x8<Interior>(k, edgeFlags);
    const SampleBlock<T> b = mb.At(8 * (k & 1), 8 * (k >> 1));
    const uint32_t mode = uint32_t(pIntraModes[k]);
    if (mode > 8) return StatusOutOfRange;
    const bool coded = cbp & (1u << k);
    if constexpr (sizeof(T) == 1 && sizeof(C) == 2) {
      if (fast(k)) {
        if constexpr (kPairs) {
          if ((k & 1) == 0) pair(k, c);
        }
        alignas(16) int16_t spare[64];
        const int16_t* r = !coded          ? nullptr
                           : k < paired    ? c
                           : rule.qp >= 36 ? Residual8x8<true>(c, rule.scale, rule.qp, spare)
                                           : Residual8x8<false>(c, rule.scale, rule.qp, spare);
        simd::I16x8 rows[8];
        intra8::PredictRows({b.p, b.step, 1}, g.upperRight, int(mode), rows);
        if (coded) {
          for (int y = 0; y < 8; ++y) rows[y] += simd::Load<simd::I16x8>(r + 8 * y);
          c += 64;
        }
        StoreRows8x8(b.p, b.step, rows);
        continue;
      }
    }
    c = PlainIntra8x8(c, b, g, int(mode), coded, rule, mid);
  }
  *ppSrcDstCoeff = c;
  return StatusOk;
}

ZynStatus Intra8u(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, const int32_t* pIntraModes,
                  uint32_t cbp, int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag,
                  int blocks) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !pIntraModes || !*ppSrcDstCoeff || !pLevelScale) return StatusNullPointer;
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  const ResidualRule rule{qp, pLevelScale, bypassFlag != 0 && qp == 0, Range8()};
  // Most macroblocks lie inside the picture and the slice: their walk decides no substitution.
  if (!(edgeFlags & kOuterNeighbourFlags))
    return ReconstructIntra8x8<true>(ppSrcDstCoeff, BlockOfBytes(pSrcDstPlane, srcDstStep), pIntraModes, cbp, edgeFlags,
                                     rule, 128, blocks);
  return ReconstructIntra8x8<false>(ppSrcDstCoeff, BlockOfBytes(pSrcDstPlane, srcDstStep), pIntraModes, cbp, edgeFlags,
                                    rule, 128, blocks);
}

ZynStatus IntraHigh(const ReconParams_32s16u* p, const int32_t* pIntraModes, int32_t edgeFlags, int blocks) {
  if (!p || !p->ppSrcDstCoeff || !p->pSrcDstPlane || !pIntraModes || !*p->ppSrcDstCoeff || !p->pLevelScale)
    return StatusNullPointer;
  if (p->srcDstStep < 1) return StatusBadStep;
  if (p->qp < 0 || p->qp > 6 * int64_t(p->bitDepth) + 3) return StatusOutOfRange;
  const ResidualRule rule{p->qp, p->pLevelScale, p->bypassFlag != 0 && p->qp == 0, RangeOf(p->bitDepth)};
  return ReconstructIntra8x8<false>(p->ppSrcDstCoeff, BlockOfSamples(p->pSrcDstPlane, p->srcDstStep), pIntraModes,
                                    p->cbp, uint32_t(edgeFlags), rule, int32_t(MidValue(p->bitDepth)), blocks);
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane,
                                                                         int32_t srcDstStep, const int32_t* pIntraModes,
                                                                         uint32_t cbp, int32_t qp, uint8_t edgeFlags,
                                                                         const int16_t* pLevelScale,
                                                                         uint8_t bypassFlag) {
  return Intra8u(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, pIntraModes, cbp, qp, edgeFlags, pLevelScale, bypassFlag, 4);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, const int32_t* pIntraModes, uint32_t cbp,
    int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag) {
  return Intra8u(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, pIntraModes, cbp, qp, edgeFlags, pLevelScale, bypassFlag, 2);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                             const int32_t* pIntraModes,
                                                                             int32_t edgeFlags) {
  return IntraHigh(pParams, pIntraModes, edgeFlags, 4);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                                 const int32_t* pIntraModes,
                                                                                 int32_t edgeFlags) {
  return IntraHigh(pParams, pIntraModes, edgeFlags, 2);
}
