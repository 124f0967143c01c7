// Intra 4x4 luma macroblocks, whole and half: each block predicted from the blocks before it, then its residual.
#include "h264/recon/block_residual.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

namespace {

constexpr bool kTopEdge[16] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr bool kLeftEdge[16] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
// 0 for the blocks whose upper-right samples are decoded later or lie in the macroblock to the right.
constexpr bool kUpperRightPossible[16] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0};

IntraGroups GroupsOf4x4(int k, uint32_t edgeFlags) {
  const bool upperMissing = kTopEdge[k] && (edgeFlags & EdgeUpperMissing);
  const bool leftMissing = kLeftEdge[k] && (edgeFlags & EdgeLeftMissing);
  const bool upperLeftMissing = k == 0 ? (edgeFlags & EdgeUpperLeftMissing) != 0 : upperMissing || leftMissing;
  const bool upperRightMissing =
      k == 5 ? (edgeFlags & EdgeUpperRightMissing) != 0 : upperMissing || !kUpperRightPossible[k];
  return {!upperMissing, !leftMissing, !upperLeftMissing, !upperRightMissing};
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

template <class T, class C>
ZynStatus ReconstructIntra4x4(C** ppSrcDstCoeff, SampleBlock<T> mb, const int32_t* pIntraModes, uint32_t cbp,
                              uint32_t edgeFlags, const ResidualRule& rule, int32_t mid, Walk4x4 walk) {
  C* c = *ppSrcDstCoeff;
  ZynStatus status = StatusOk;
  for (int k = 0; k < walk.blocks; ++k) {
    const uint32_t mode = uint32_t(pIntraModes[k]);
    if (mode > 8) return StatusOutOfRange;
    const IntraGroups g = GroupsOf4x4(k, edgeFlags);
    const SampleBlock<T> b = mb.At(kBlockX4x4[k], kBlockY4x4[k]);
    if (!(sizeof(T) == 1 && g.upper && g.left && g.upperLeft &&
          intra8::Predict4x4(SampleBlock<uint8_t>{b.p, b.step, 1}, g.upperRight, int(mode)))) {
      const IntraRef<4> ref = GatherRef<4>(b, g, mid);
      PredictDirectional<4>(ref, b, int(mode), mode == 2 ? DirectionalDC<4>(ref, g.upper, g.left, mid) : 0);
    }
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
