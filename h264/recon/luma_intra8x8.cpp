// Intra 8x8 luma macroblocks, whole and half, at 8 bits and at high bit depth.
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

// The residual rows r of the coded 8-bit block at c at 32 bits, for a block that leaves the 16-bit bound or has no AC
// levels (acZero), with the stream that the block kernel leaves. Out of line and apart from the 16-bit path, which
// then keeps no values for it.
[[gnu::noinline]] void Residual8x8Wide(int16_t* c, const int16_t* scale, int qp, bool acZero, simd::I16x8 (&r)[8]) {
  using simd::I16x8;
  vec8::Rows m;
  vec8::Load(c, m);
  vec8::Dequantize(m, scale, qp, true);
  auto limited = [](I16x8 v) { return simd::Clamp(v, I16x8{} - 256, I16x8{} + 256); };
  if (acZero) {
    const simd::U32x4 dc = vec8::Wrap16(simd::U32x4{} + vec8::Sra(m[0][0] + 32, 6)[0]);
    vec8::Store(m, c);
    for (auto& row : r) row = limited(vec8::Narrow(dc, dc));
    return;
  }
  vec8::Inverse(m, true);
  vec8::Round(m);
  vec8::Store(m, c);
  for (int i = 0; i < 8; ++i) r[i] = limited(vec8::Narrow(m[i][0], m[i][1]));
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

// The residual rows r of the coded 8-bit block at c, leaving in the stream what the block kernel leaves: 16-bit
// lanes where the block fits them, else 32-bit ones; a block without AC levels keeps its dequantized values. Each r
// lies within -512..512, so that an 8-bit prediction plus r, clipped, is the sample the kernel gives. Out of line:
// inlined, its vectors and the prediction's crowd the registers and both spill.
[[gnu::noinline]] void Residual8x8(int16_t* c, const int16_t* scale, int qp, simd::I16x8 (&r)[8]) {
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
  if (simd::AllZero(any)) return Residual8x8Wide(c, scale, qp, true, r);
  const int shift = qp / 6;
  I16x8 d[8];
  for (int j = 0; j < 8 / kRows; ++j) {
    SplitRows(ScaleLevelLanes<6>(w[j], simd::Load<W>(scale + 8 * kRows * j), shift), d + kRows * j);
  }
  // The DC reaches every h unshifted with weight 1, so 32 added to it gives h + 32 wherever the 16-bit
  // transform is exact, and the bound is taken on the values as transformed.
  d[0] += kRound;
  if (!vec8::narrow::Inverse(d)) return Residual8x8Wide(c, scale, qp, false, r);
  for (int i = 0; i < 8; ++i) {
    r[i] = d[i] >> 6;  // |r| within 493
    simd::Store(c + 8 * i, r[i]);
  }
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
  // Rows apart and without bypass, an 8-bit block whose upper, left and upper-left groups are present has its
  // residual found first and added to the vector prediction in registers. (Two blocks at once in 256-bit vectors
  // measured slower: the transform's vectors then outnumber the registers and spill.)
  bool inRegisters = false;
  if constexpr (sizeof(T) == 1 && sizeof(C) == 2) inRegisters = !rule.bypass && RowsApart(mb.step, 8);
  for (int k = 0; k < blocks; ++k) {
    const IntraGroups g = GroupsOf8x8<Interior>(k, edgeFlags);
    const SampleBlock<T> b = mb.At(8 * (k & 1), 8 * (k >> 1));
    const uint32_t mode = uint32_t(pIntraModes[k]);
    if (mode > 8) return StatusOutOfRange;
    const bool coded = cbp & (1u << k);
    if constexpr (sizeof(T) == 1 && sizeof(C) == 2) {
      if (inRegisters && g.upper && g.left && g.upperLeft) {
        simd::I16x8 rows[8], r[8];
        if (coded) Residual8x8(c, rule.scale, rule.qp, r);
        intra8::PredictRows({b.p, b.step, 1}, g.upperRight, int(mode), rows);
        if (coded) {
          for (int y = 0; y < 8; ++y) rows[y] += r[y];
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
