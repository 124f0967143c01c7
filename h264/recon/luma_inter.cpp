// Luma inter macroblocks: the coded 4x4 or 8x8 blocks of the packed stream added to the prediction in place.
#include "h264/recon/block_residual.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;
namespace simd = zynqo::simd;

namespace {

// Two side-by-side coded blocks with levels at c and c + 16 through the 256-bit pair kernel, one block to each
// 128-bit half, with the stream read and written a whole block to a vector: the levels are dequantized as they lie
// (with all 16 scales in one vector, s; W is U16x16) and exchanged between the blocks in registers, which trades four
// half-vector loads and stores for two exchanges. Equal to ResidualPairAt.
template <class W>
[[gnu::always_inline]] inline void InterPair(int16_t* c, uint8_t* p, ptrdiff_t step, W s, int shift) {
  const W a = vec4::Dequantize(simd::Load<W>(c), s, shift);
  const W b = vec4::Dequantize(simd::Load<W>(c + 16), s, shift);
  W r01, r23;
  vec4::Inverse(simd::Combine(simd::LowHalf(a), simd::LowHalf(b)), simd::HighHalves(a, b), r01, r23);
  simd::Store(c, simd::Combine(simd::LowHalf(r01), simd::LowHalf(r23)));
  simd::Store(c + 16, simd::HighHalves(r01, r23));
  // Rows y and y + 1 of A in the lower half, of B in the upper one, as r01 and r23 hold them.
  auto rows = [&](int y) {
    return simd::Cast<W>(simd::WidenAll(
        simd::Cast<simd::U8x16>(simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<8>(p + y * step)),
                                                   simd::Cast<simd::U32x4>(simd::LoadLow<8>(p + (y + 1) * step))))));
  };
  const simd::U8x32 out =
      simd::PackUnsignedSat(simd::Cast<simd::I16x16>(rows(0) + r01), simd::Cast<simd::I16x16>(rows(2) + r23));
  const simd::U32x4 lo = simd::Cast<simd::U32x4>(simd::LowHalf(out)), hi = simd::Cast<simd::U32x4>(simd::HighHalf(out));
  const simd::U8x16 top = simd::Cast<simd::U8x16>(simd::InterleaveLo(lo, hi));
  const simd::U8x16 bottom = simd::Cast<simd::U8x16>(simd::InterleaveHi(lo, hi));
  simd::StoreLow<8>(p, top);
  simd::StoreHigh<8>(p + step, top);
  simd::StoreLow<8>(p + 2 * step, bottom);
  simd::StoreHigh<8>(p + 3 * step, bottom);
}

// The coded 4x4 blocks (block k at bit k of `bits`) of an 8-bit macroblock whose rows lie apart: side-by-side
// pairs go together, and each lone block waits for the next one to share the vectors. With 256-bit vectors a half
// whose blocks are all coded goes as two rows of four blocks; elsewhere pairs measured faster than rows of four,
// which would transform uncoded blocks too. The walk is unrolled, so that the block positions are constants and a
// pattern with few coded blocks pays little for the rest. Flat: the built-in tables (scale null). Returns the
// stream position past the blocks read.
template <bool Flat>
int16_t* InterBlocks8u(int16_t* c, uint8_t* mb, ptrdiff_t step, uint32_t bits, const int16_t* scale, int qp) {
  const vec4::Scales sc = vec4::ScalesOf(Flat ? nullptr : scale, qp);
  [[maybe_unused]] const simd::U16x16 pairScales = simd::Combine(sc.s01, sc.s23);  // for InterPair
  [[maybe_unused]] const simd::U16x16 rowScales01 = simd::Combine(sc.s01, sc.s01),
                                      rowScales23 = simd::Combine(sc.s23, sc.s23);  // for rows of four
  int16_t* loneC = nullptr;
  uint8_t* loneP = nullptr;
#pragma GCC unroll 2
  for (int h = 0; h < 16; h += 8) {  // the upper and the lower half, blocks h to h + 7
    if constexpr (kPairs) {
      if ((bits >> h & 0xFF) == 0xFF) {
        // Every block of the half coded: each row of four through one transform, blocks h + 2j, + 1 on the left and
        // h + 4 + 2j, + 5 on the right in the lower and upper halves.
#pragma GCC unroll 2
        for (int j = 0; j < 2; ++j) {
          int16_t* const out[4] = {c + 32 * j, c + 32 * j + 16, c + 64 + 32 * j, c + 80 + 32 * j};
          auto load = [&](int x, int half) {
            return vec4::Dequantize(simd::LoadHalves<simd::U16x16>(out[x] + 8 * half, out[x + 2] + 8 * half),
                                    half ? rowScales23 : rowScales01, sc.p);
          };
          simd::U16x16 r[4];
          vec4::rows::Inverse(load(0, 0), load(0, 1), load(1, 0), load(1, 1), r);
          StoreRowOfBlocks(out, r);
          AddRowOfBlocks(mb + (kBlockY4x4[h] + 4 * j) * step, step, r);
        }
        c += 128;
        continue;
      }
    }
#pragma GCC unroll 4
    for (int k = h; k < h + 8; k += 2) {  // blocks k and k + 1 lie side by side
      uint8_t* p = mb + kBlockY4x4[k] * step + kBlockX4x4[k];
      const uint32_t two = (bits >> k) & 3;
      if (two == 3) {
        if constexpr (kPairs)
          InterPair(c, p, step, pairScales, sc.p);
        else
          vec4::ResidualTwoOf<true>(c, c + 16, p, p + 4, step, sc, nullptr, nullptr, false, true);
        c += 32;
      } else if (two) {
        uint8_t* q = two == 1 ? p : p + 4;
        if (loneC) {
          vec4::ResidualTwoOf<false>(loneC, c, loneP, q, step, sc, nullptr, nullptr, false, true);
          loneC = nullptr;
        } else {
          loneC = c;
          loneP = q;
        }
        c += 16;
      }
    }
  }
  if (loneC) vec4::Residual(loneC, {loneP, step, loneP, step}, sc, nullptr, false, true);
  return c;
}

// The coded 4x4 blocks of a macroblock of 16-bit samples (block k at bit k of `bits`), side-by-side pairs together;
// the rows of a pair must lie apart. Returns the stream position past the blocks read.
int32_t* InterBlocksDeep(int32_t* c, SampleBlock<uint16_t> mb, uint32_t bits, const ResidualRule& rule) {
  const deep4::Scales sc = deep4::ScalesOf(rule.scale, rule.qp);
  for (int k = 0; k < 16; k += 2) {  // blocks k and k + 1 lie side by side
    const uint32_t two = (bits >> k) & 3;
    if (!two) continue;
    deep4::Plane b{mb.At(kBlockX4x4[k], kBlockY4x4[k]).p, mb.step, int16_t(rule.range.limit),
                   uint16_t(rule.range.maxVal)};
    if (two == 3) {
      deep4::ResidualPair(c, c + 16, b, sc, nullptr, nullptr, true);
      c += 32;
    } else {
      if (two == 2) b.p += 4 * sizeof(uint16_t);
      deep4::Residual(c, b, sc, nullptr, true);
      c += 16;
    }
  }
  return c;
}

// Visits the set bits only: 4x4 block k at bit 1 + k, 8x8 block k at bit k. (The 8-bit 4x4 forms take
// InterBlocks8u from their export where the rows lie apart.)
template <int N, class T, class C>
void ReconstructInter(C** ppSrcDstCoeff, SampleBlock<T> mb, uint32_t cbp, const ResidualRule& rule) {
  uint32_t bits = N == 16 ? (cbp >> 1) & 0xFFFF : cbp & 0xF;
  C* c = *ppSrcDstCoeff;
  if constexpr (N == 16 && sizeof(T) == 2 && sizeof(C) == 4) {
    if (!rule.bypass && mb.spacing == 2 && deep4::Fits(rule.range.maxVal, rule.range.limit) && RowsApart(mb.step, 16)) {
      *ppSrcDstCoeff = InterBlocksDeep(c, mb, bits, rule);
      return;
    }
  }
  if constexpr (N == 16) {
    // A fixed walk over the 16 positions, testing each bit, keeps the block addresses out of the loop.
    for (int k = 0; k < 16; k += 2)  // blocks 2m and 2m + 1 lie side by side
      c = PlainPair(c, bits & (1u << k), bits & (2u << k), mb.At(kBlockX4x4[k], kBlockY4x4[k]), rule);
    *ppSrcDstCoeff = c;
    return;
  }
  while (bits) {
    const int k = __builtin_ctz(bits);
    bits &= bits - 1;
    const int x = N == 16 ? kBlockX4x4[k] : 8 * (k & 1), y = N == 16 ? kBlockY4x4[k] : 8 * (k >> 1);
    PlainBlock<N>(c, mb.At(x, y), rule, DcOnlyLeaves::Residual);
    c += N;
  }
  *ppSrcDstCoeff = c;
}

template <int N>
ZynStatus Inter8u(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstYPlane, int32_t srcDstStep, uint32_t cbp, int32_t qp,
                  const int16_t* pLevelScale, bool bypassFlag) {
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  const ResidualRule rule{qp, pLevelScale, bypassFlag && qp < 1, Range8()};
  if (N == 16 && !rule.bypass && RowsApart(srcDstStep, 16)) {
    // Straight to the vector walk, with no records on the stack.
    *ppSrcDstCoeff =
        (pLevelScale ? InterBlocks8u<false> : InterBlocks8u<true>)(*ppSrcDstCoeff, pSrcDstYPlane, srcDstStep,
                                                                   cbp >> 1 & 0xFFFF, pLevelScale, qp);
    return StatusOk;
  }
  ReconstructInter<N>(ppSrcDstCoeff, BlockOfBytes(pSrcDstYPlane, srcDstStep), cbp, rule);
  return StatusOk;
}

template <int N>
ZynStatus InterHigh(const ReconParams_32s16u* p) {
  if (!p || !p->ppSrcDstCoeff || !p->pSrcDstPlane || !*p->ppSrcDstCoeff || !p->pLevelScale) return StatusNullPointer;
  if (p->srcDstStep < 1) return StatusBadStep;
  if (p->qp < 0 || p->qp > 6 * int64_t(p->bitDepth) + 3) return StatusOutOfRange;
  const ResidualRule rule{p->qp, p->pLevelScale, p->bypassFlag != 0 && p->qp < 1, RangeOf(p->bitDepth)};
  ReconstructInter<N>(p->ppSrcDstCoeff, BlockOfSamples(p->pSrcDstPlane, p->srcDstStep), p->cbp, rule);
  return StatusOk;
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniReconstructLumaInterMB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstYPlane,
                                                                      int32_t srcDstStep, uint32_t cbp, int32_t qp) {
  if (!ppSrcDstCoeff || !pSrcDstYPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  return Inter8u<16>(ppSrcDstCoeff, pSrcDstYPlane, srcDstStep, cbp, qp, nullptr, false);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff,
                                                                         uint8_t* pSrcDstYPlane, int32_t srcDstStep,
                                                                         uint32_t cbp, int32_t qp,
                                                                         const int16_t* pLevelScale,
                                                                         uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstYPlane || !*ppSrcDstCoeff || !pLevelScale) return StatusNullPointer;
  return Inter8u<16>(ppSrcDstCoeff, pSrcDstYPlane, srcDstStep, cbp, qp, pLevelScale, bypassFlag != 0);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(int16_t** ppSrcDstCoeff,
                                                                         uint8_t* pSrcDstYPlane, int32_t srcDstStep,
                                                                         uint32_t cbp, int32_t qp,
                                                                         const int16_t* pLevelScale,
                                                                         uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstYPlane || !*ppSrcDstCoeff || !pLevelScale) return StatusNullPointer;
  return Inter8u<64>(ppSrcDstCoeff, pSrcDstYPlane, srcDstStep, cbp, qp, pLevelScale, bypassFlag != 0);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams) {
  return InterHigh<16>(pParams);
}

extern "C" ZynStatus ZYNAPI zyniReconstructLumaInter8x8_H264High_32s16u_IP1R(const ReconParams_32s16u* pParams) {
  return InterHigh<64>(pParams);
}
