// Intra 16x16 luma macroblocks: the prediction, the DC block and the AC blocks with their DC values.
#include <type_traits>

#include "h264/recon/block_residual.h"
#include "h264/recon/dc_dequantize.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

namespace {

ZynStatus CheckMode(int32_t intraMode, uint32_t edgeFlags) {
  switch (uint32_t(intraMode)) {
    case 0:
      return edgeFlags & EdgeUpperMissing ? StatusPredictionUnavailable : StatusOk;
    case 1:
      return edgeFlags & EdgeLeftMissing ? StatusPredictionUnavailable : StatusOk;
    case 2:
      return StatusOk;
    case 3:
      return edgeFlags & (EdgeLeftMissing | EdgeUpperMissing | EdgeUpperLeftMissing) ? StatusPredictionUnavailable
                                                                                     : StatusOk;
    default:
      return StatusOutOfRange;
  }
}

template <class T>
void Predict16x16(SampleBlock<T> b, int32_t intraMode, uint32_t edgeFlags, int32_t mid, int64_t maxVal) {
  switch (intraMode) {
    case 0:
      return PredictVertical<16, 16>(b);
    case 1:
      return PredictHorizontal<16, 16>(b);
    case 2:
      return PredictDC16x16(b, !(edgeFlags & EdgeUpperMissing), !(edgeFlags & EdgeLeftMissing), mid);
    default:
      return PredictPlane<16, 16>(b, maxVal);
  }
}

// How the DC block is dequantized: the flat rule (8-bit, no table) or the scaled rule.
enum class DcRule { Flat, Scaled };

// The AC blocks (block k at bit k of `bits`) of an 8-bit macroblock whose rows lie apart, without bypass, with the
// dequantized DC values dc in raster order. The dequantization is prepared once for all of them; side-by-side coded
// pairs go together, and where the build has 256-bit vectors a fully coded half goes as two rows of four blocks
// (8h, 8h + 1, 8h + 4, 8h + 5, then the four below them). Returns the stream position past the blocks read.
int16_t* AcBlocks8u(int16_t* c, uint8_t* mb, ptrdiff_t step, uint32_t bits, const ResidualRule& rule,
                    const int16_t (&dc)[16]) {
  const vec4::Scales sc = vec4::ScalesOf(rule.scale, rule.qp);
  for (int k = 0; k < 16; k += 2) {  // blocks k and k + 1 lie side by side
    if constexpr (kPairs) {
      if ((k & 7) == 0 && (bits >> k & 0xFF) == 0xFF) {
        for (int j = 0; j < 2; ++j) {
          int16_t* q = c + 32 * j;
          const int first = k + 2 * j;
          const int16_t d[4] = {dc[BlockRasterIndex4x4[first]], dc[BlockRasterIndex4x4[first + 1]],
                                dc[BlockRasterIndex4x4[first + 4]], dc[BlockRasterIndex4x4[first + 5]]};
          uint8_t* p = mb + kBlockY4x4[first] * step;
          vec4::ResidualQuadRows({q, q + 16, q + 64, q + 80}, p, p + 8, step, sc, d, true, true);
        }
        c += 128;
        k += 6;
        continue;
      }
    }
    uint8_t* p = mb + kBlockY4x4[k] * step + kBlockX4x4[k];
    const int16_t* d = &dc[BlockRasterIndex4x4[k]];  // block k + 1 lies to the right: its DC follows
    const uint32_t two = bits >> k & 3;
    if (two == 3) {
      vec4::ResidualTwoOf<true>(c, c + 16, p, p + 4, step, sc, d, d + 1, true, true);
      c += 32;
      continue;
    }
    if (two == 0) {
      // Neither block has AC levels: each adds (dc + 32) >> 6, the pair's rows in one vector.
      if (d[0] | d[1]) {
        const uint16_t a = uint16_t((d[0] + 32) >> 6), b = uint16_t((d[1] + 32) >> 6);
        const zynqo::simd::U16x8 r{a, a, a, a, b, b, b, b};
        vec4::rows::AddRows<true>(p, p + 4, step, {r, r, r, r});
      }
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (two >> i & 1) {
        vec4::Residual(c, {p + 4 * i, step, p + 4 * i, step}, sc, d + i, true, true);
        c += 16;
      } else if (d[i] != 0) {
        vec4::AddConstant({p + 4 * i, step, p + 4 * i, step}, int16_t((d[i] + 32) >> 6));
      }
    }
  }
  return c;
}

template <class T, class C>
void Residual16x16(C** ppSrcDstCoeff, SampleBlock<T> mb, uint32_t cbp, const ResidualRule& rule, DcRule dcRule) {
  if (!(cbp & 0x1FFFF)) return;
  constexpr bool kNarrow = sizeof(C) == 2;
  C* c = *ppSrcDstCoeff;
  // The dequantized DC values, in raster order: 16-bit in the 8-bit functions, as they take them.
  std::conditional_t<kNarrow, int16_t, uint32_t> dc[16] = {};
  if (cbp & 1) {
    if constexpr (kNarrow) {
      if (!rule.bypass)
        vec4::LumaDC(c, rule.qp, dcRule == DcRule::Flat ? nullptr : rule.scale, dc);
      else
        for (int i = 0; i < 16; ++i) dc[i] = c[i];
    } else {
      LoadCoeffs(c, dc);
      if (!rule.bypass) {
        Hadamard4x4(dc, dc);
        if (dcRule == DcRule::Flat)
          LumaDCFlat(dc, rule.qp);
        else
          LumaDCScaled(dc, rule.qp, rule.scale[0]);
        StoreCoeffs(dc, c);
      }
    }
    c += 16;
  }
  if constexpr (sizeof(T) == 1 && kNarrow) {
    if (!rule.bypass && mb.spacing == 1 && RowsApart(mb.step, 16)) {
      *ppSrcDstCoeff = AcBlocks8u(c, mb.p, mb.step, cbp >> 1, rule, dc);
      return;
    }
  }
  for (int k = 0; k < 16; k += 2) {  // blocks 2m and 2m + 1 lie side by side
    c = DcApartPair(c, cbp & (2u << k), cbp & (4u << k), uint32_t(int32_t(dc[BlockRasterIndex4x4[k]])),
                    uint32_t(int32_t(dc[BlockRasterIndex4x4[k + 1]])), mb.At(kBlockX4x4[k], kBlockY4x4[k]), rule,
                    DcOnlyLeaves::Dequantized, true);
  }
  *ppSrcDstCoeff = c;
}

ZynStatus Intra16x16(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, int32_t intraMode,
                     uint32_t cbp, int32_t qp, uint8_t edgeFlags, const int16_t* pLevelScale, bool bypassFlag) {
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  if (const ZynStatus s = CheckMode(intraMode, edgeFlags)) return s;
  const auto mb = BlockOfBytes(pSrcDstPlane, srcDstStep);
  Predict16x16(mb, intraMode, edgeFlags, 128, 255);
  const ResidualRule rule{qp, pLevelScale, bypassFlag && qp == 0, Range8()};
  Residual16x16(ppSrcDstCoeff, mb, cbp, rule, pLevelScale ? DcRule::Scaled : DcRule::Flat);
  return StatusOk;
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff,
                                                                           uint8_t* pSrcDstPlane, int32_t srcDstStep,
                                                                           int32_t intraMode, uint32_t cbp, int32_t qp,
                                                                           uint8_t edgeFlags) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  return Intra16x16(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, intraMode, cbp, qp, edgeFlags, nullptr, false);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra_16x16MB_H264_16s8u_C1R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstPlane, int32_t srcDstStep, int32_t intraMode, uint32_t cbp, int32_t qp,
    uint8_t edgeFlags, const int16_t* pLevelScale, uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstPlane || !*ppSrcDstCoeff || !pLevelScale) return StatusNullPointer;
  return Intra16x16(ppSrcDstCoeff, pSrcDstPlane, srcDstStep, intraMode, cbp, qp, edgeFlags, pLevelScale,
                    bypassFlag != 0);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaIntra16x16_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams,
                                                                               int32_t intraMode, int32_t edgeFlags) {
  const ReconParams_32s16u* p = pParams;
  if (!p || !p->ppSrcDstCoeff || !p->pSrcDstPlane || !*p->ppSrcDstCoeff || !p->pLevelScale) return StatusNullPointer;
  if (p->srcDstStep < 1) return StatusBadStep;
  if (p->qp < 0 || p->qp > 6 * int64_t(p->bitDepth) + 3) return StatusOutOfRange;
  if (const ZynStatus s = CheckMode(intraMode, uint32_t(edgeFlags))) return s;
  const auto mb = BlockOfSamples(p->pSrcDstPlane, p->srcDstStep);
  Predict16x16(mb, intraMode, uint32_t(edgeFlags), int32_t(MidValue(p->bitDepth)), RangeOf(p->bitDepth).maxVal);
  const ResidualRule rule{p->qp, p->pLevelScale, p->bypassFlag != 0 && p->qp == 0, RangeOf(p->bitDepth)};
  Residual16x16(p->ppSrcDstCoeff, mb, p->cbp, rule, DcRule::Scaled);
  return StatusOk;
}
