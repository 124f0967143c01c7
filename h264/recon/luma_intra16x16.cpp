// Intra 16x16 luma macroblocks: the prediction, the DC block and the AC blocks with their DC values.
#include <type_traits>

#include "h264/recon/block_residual.h"
#include "h264/recon/dc_dequantize.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;
namespace simd = zynqo::simd;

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

// How a row of blocks takes its DC values. Where every value is narrow (the DC values, decided once for the
// macroblock, and the row's AC levels) they join after the first pass, which then waits on the AC levels alone;
// otherwise each takes its block's level 0, which AcScales made zero, and the transform's own bound picks the
// 16-bit or the exact path.
enum class DcJoin {
  Checked,  // the bound tested here first, which spares the wide rows InverseDcApart's lane-by-lane fallback
  InPlace,  // always in level 0 (some DC value of the macroblock is wide)
};

// A row of four blocks through one transform in 256-bit vectors: at[0], at[1] side by side in the lower halves,
// at[2], at[3] in the upper ones. The levels are dequantized by AcScales' s, and dc holds each block's DC value in
// the lanes of its rows. The stream gets each block's residual; r receives the residual rows of the row.
template <DcJoin Join>
[[gnu::always_inline]] inline void DcApartRow(const LevelsAt (&at)[4], const vec4::Scales& s, simd::U16x16 dc,
                                              simd::U16x16 (&r)[4]) {
  using W = simd::U16x16;
  auto load = [&](int k, int half) {
    return simd::Combine(DequantizedHalf(at[k].in, half, s), DequantizedHalf(at[k + 2].in, half, s));
  };
  const W x01 = load(0, 0), x23 = load(0, 1), y01 = load(1, 0), y23 = load(1, 1);
  if (Join == DcJoin::Checked && vec4::Narrow(x01, x23, y01, y23)) [[likely]] {
    vec4::rows::InverseDcApart(x01, x23, y01, y23, dc + simd::Constant<W, 32>(), true, r);
  } else {
    // Block a's DC from lane 0 of dc, b's from lane 4 (of each 128-bit half).
    W first{};
    first[0] = first[8] = 0xFFFF;
    vec4::rows::Inverse(x01 | (dc & first), x23, y01 | (simd::ShiftBytesDown<8>(dc) & first), y23, r);
  }
  int16_t* const out[4] = {at[0].out, at[1].out, at[2].out, at[3].out};
  StoreRowOfBlocks(out, r);
}

// The number of set bits of each nibble value, four bits to a count.
constexpr uint64_t kNibbleCounts = 0x4332322132212110;

// The AC blocks (block k at bit k of `bits`) of an 8-bit macroblock whose rows lie apart, without bypass, with the
// dequantized DC values dc in raster order (dcCoded when the DC block was coded), in a build with 256-bit vectors.
// Each row of four blocks goes through one transform, a pair to each 128-bit half, the DC values spread from the DC
// block in vectors: a block without AC levels reads zeros, and a row without any adds its DC values alone. A block
// whose AC levels were all zero keeps its dequantized values in the stream. Flat: the built-in tables (scale null).
// DcNarrow: every DC value lies within the 16-bit bound, which decided once for the macroblock spares each row a
// branch of its own. Returns the stream position past the blocks read.
template <bool Flat, bool DcNarrow>
int16_t* AcBlocks8u(int16_t* c, uint8_t* mb, ptrdiff_t step, uint32_t bits, const int16_t* scale, int qp,
                    const int16_t (&dc)[16], bool dcCoded) {
  using simd::U16x8;
  const vec4::Scales sc = AcScales(Flat ? nullptr : scale, uint32_t(qp));
  const U16x8 dcRows[2] = {simd::Load<U16x8>(dc), simd::Load<U16x8>(dc + 8)};
  alignas(16) int16_t sink[16];
  // Whether the coded block at `at` has AC levels; tested before its residual replaces them.
  auto acZero = [](const LevelsAt& at) {
    const U16x8 notDc = U16x8{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    return simd::AllZero((simd::Load<U16x8>(at.in) & notDc) | simd::Load<U16x8>(at.in + 8));
  };
  auto keepDequantized = [&](const LevelsAt& at, int16_t value) {
    simd::Store(at.out, U16x8{uint16_t(value)});
    simd::Store(at.out + 8, U16x8{});
  };
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    // The stream positions of the left and the right quadrant of the half.
    int16_t* cursor[2] = {c, c + 16 * int(kNibbleCounts >> 4 * (bits >> 8 * h & 15) & 15)};
    // The DC values of the half's rows, spread[j][q] for pair j of quadrant q, a pair of blocks to a vector.
    U16x8 spread[2][2];
    SpreadDc<0>(dcRows[h], spread[0]);
    SpreadDc<1>(dcRows[h], spread[1]);
#pragma GCC unroll 2
    for (int j = 0; j < 2; ++j) {                       // the upper, then the lower pair of each quadrant
      const int by = 2 * h + j, first = 8 * h + 2 * j;  // blocks first, first + 1 on the left, first + 4, + 5 right
      const uint32_t rowBits = bits >> first & 0x33;
      simd::U16x16 r[4];
      const simd::U16x16 dcs = simd::Combine(spread[j][0], spread[j][1]);
      if (!rowBits) {
        if (!dcCoded) continue;
        r[0] = r[1] = r[2] = r[3] = DcOnly(dcs);
      } else {
        const LevelsAt at[4] = {NextLevels(cursor[0], rowBits & 1, sink), NextLevels(cursor[0], rowBits & 2, sink),
                                NextLevels(cursor[1], rowBits & 16, sink), NextLevels(cursor[1], rowBits & 32, sink)};
        bool zero[4];
        for (int x = 0; x < 4; ++x) zero[x] = (rowBits >> ((x & 1) + 2 * (x & 2)) & 1) && acZero(at[x]);
        DcApartRow<DcNarrow ? DcJoin::Checked : DcJoin::InPlace>(at, sc, dcs, r);
        for (int x = 0; x < 4; ++x)
          if (zero[x]) [[unlikely]]
            keepDequantized(at[x], dc[4 * by + x]);
      }
      AddRowOfBlocks(mb + 4 * by * step, step, r);
    }
    c = cursor[1];
  }
  return c;
}

// AcBlocks8u's work in builds without 256-bit vectors, pair by pair in decoding order with the DC values taken lane
// by lane, which measured faster there than rows of blocks: the dequantization is prepared once for all blocks, and
// side-by-side coded pairs go together. Returns the stream position past the blocks read.
[[maybe_unused]] int16_t* AcPairs8u(int16_t* c, uint8_t* mb, ptrdiff_t step, uint32_t bits, const ResidualRule& rule,
                                    const int16_t (&dc)[16]) {
  const vec4::Scales sc = vec4::ScalesOf(rule.scale, rule.qp);
  for (int k = 0; k < 16; k += 2) {  // blocks k and k + 1 lie side by side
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
      if constexpr (!kPairs) {
        *ppSrcDstCoeff = AcPairs8u(c, mb.p, mb.step, cbp >> 1, rule, dc);
        return;
      } else {
        const bool dcNarrow = vec4::Narrow(simd::Load<simd::U16x8>(dc), simd::Load<simd::U16x8>(dc + 8));
        auto* walk = rule.scale ? dcNarrow ? AcBlocks8u<false, true> : AcBlocks8u<false, false>
                     : dcNarrow ? AcBlocks8u<true, true>
                                : AcBlocks8u<true, false>;
        *ppSrcDstCoeff = walk(c, mb.p, mb.step, cbp >> 1, rule.scale, rule.qp, dc, cbp & 1);
        return;
      }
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
