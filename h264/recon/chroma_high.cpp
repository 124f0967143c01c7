// High-profile chroma inter macroblocks: 4:2:0 and 4:2:2 DC blocks and AC blocks of two planes, each plane
// described by its own record.
#include "h264/recon/chroma_high.h"

#include "h264/recon/block_residual.h"
#include "h264/recon/dc_dequantize.h"
#include "zynqo/h264_recon.h"

namespace zynqo::h264 {

namespace {

// Every dereference here follows the null test of the pointer it goes through, so the order of the
// tests matters. The coefficient pointer must be set even for a plane whose cbp is 0.
template <class Rec>
ZynStatus CheckPointers(const Rec* const* pp, bool scaleWithPlane) {
  if (!pp || !pp[0] || !pp[1]) return StatusNullPointer;
  for (int plane = 0; plane < 2; ++plane) {
    const Rec& r = *pp[plane];
    if (!r.ppSrcDstCoeff || !r.pSrcDstPlane || !*r.ppSrcDstCoeff) return StatusNullPointer;
    if (scaleWithPlane && !r.pLevelScale) return StatusNullPointer;
  }
  if (!scaleWithPlane && (!pp[0]->pLevelScale || !pp[1]->pLevelScale)) return StatusNullPointer;
  return StatusOk;
}

template <class Rec>
ZynStatus CheckSteps(const Rec* const* pp) {
  return pp[0]->srcDstStep < 1 || pp[1]->srcDstStep < 1 ? StatusBadStep : StatusOk;
}

// The bound is 39 + 6 * (bitDepth - 8), the chroma limit grown by 6 per extra bit: 51 at 10 bits.
// Plane 0's depth serves both planes, and the 64-bit product cannot overflow.
ZynStatus CheckHighQp(const ReconParams_32s16u* const* pp) {
  const int64_t bound = 6 * int64_t(pp[0]->bitDepth) - 9;
  for (int plane = 0; plane < 2; ++plane)
    if (pp[plane]->qp < 0 || pp[plane]->qp > bound) return StatusOutOfRange;
  return StatusOk;
}

// One plane's DC block, transformed and dequantized in place unless bypassed; returns the plane's DC values.
template <class C, class Rec>
void DcPass(const Rec& r, ChromaFormat format, int32_t levelScaleDC, bool bypass, uint32_t (&dc)[8]) {
  // Zeros first: a plane without a DC block then hands plain zeros to its AC blocks, and 4:2:0
  // leaves entries 4 to 7 at zero.
  for (uint32_t& v : dc) v = 0;
  // Bit 0 of cbp announces the DC block; without it the stream position stays where it is.
  if (!(r.cbp & 1)) return;
  C* c = *r.ppSrcDstCoeff;
  const int n = format == ChromaFormat::Yuv420 ? 4 : 8;
  if (format == ChromaFormat::Yuv420) {
    uint32_t v[4];
    LoadCoeffs(c, v);
    if (!bypass) {
      Hadamard2x2(v, v);
      // Only qp / 6 enters here, so the scale must already be the one for qp % 6. With f = 10,
      // scale 160 and qp = 12: 1600 << 2 = 6400, and >> 5 gives 200.
      for (uint32_t& f : v) f = Sra(Shl(f * U32(r.pLevelScale[0]), r.qp / 6), 5);
    }
    for (int i = 0; i < 4; ++i) dc[i] = v[i];
  } else {
    LoadCoeffs(c, dc);
    // The 4:2:2 DC is dequantized at qp + 3, whose remainder mod 6 differs from that of qp (qp 4
    // gives 7, so 1 instead of 4). Hence its scale comes as an argument and not from pLevelScale.
    if (!bypass) ChromaDC2x4<sizeof(C) == 2>(dc, r.qp + 3, levelScaleDC);
  }
  if (!bypass)
    for (int i = 0; i < n; ++i) c[i] = C(dc[i]);
  *r.ppSrcDstCoeff = c + n;
}

// Row steps in bytes: the 16-bit records count samples.
ptrdiff_t StepBytes(const ReconParams_32s16u& r) { return ptrdiff_t(r.srcDstStep) * 2; }
ptrdiff_t StepBytes(const ReconParams_16s8u& r) { return r.srcDstStep; }

// The AC blocks (`blocks` of them, k at cbp bit 1 + k) of one plane of 16-bit samples whose rows lie apart,
// side-by-side pairs together, DC values dc apart; a block without AC levels adds its DC alone.
void DeepBlocks(int32_t** ppC, SampleBlock<uint16_t> b, uint32_t cbp, const uint32_t (&dc)[8], int blocks,
                const ResidualRule& rule) {
  const deep4::Scales sc = deep4::ScalesOf(rule.scale, rule.qp);
  int32_t* c = *ppC;
  for (int k = 0; k < blocks; k += 2) {  // blocks k and k + 1 lie side by side
    // Bit 0 is the DC block, so the masks start one higher: k = 2 tests bits 3 and 4.
    const bool codedA = cbp & (2u << k), codedB = cbp & (4u << k);
    // Each pair is one block row, four samples high: k = 4 starts at row 8.
    const SampleBlock<uint16_t> at = b.At(0, 2 * k);
    deep4::Plane d{at.p, at.step, int16_t(rule.range.limit), uint16_t(rule.range.maxVal)};
    if (codedA && codedB) {
      deep4::ResidualPair(c, c + 16, d, sc, &dc[k], &dc[k + 1], true);
      c += 32;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (i ? codedB : codedA) {
        // d.p counts bytes, so four 16-bit samples are 8 * i; At below counts samples.
        deep4::Residual(c, {d.p + 8 * i, d.step, d.limit, d.maxVal}, sc, &dc[k + i], true);
        c += 16;
      } else if (dc[k + i] != 0) {
        // A dc of 200 adds (200 + 32) >> 6 = 3 to all 16 samples; a dc of 0 would add nothing and
        // is skipped.
        AddConstant<4>(at.At(4 * i, 0), Sra(dc[k + i] + 32, 6), rule.range);
      }
    }
  }
  *ppC = c;
}

template <class T, class C, class Rec>
ZynStatus Reconstruct(const Rec* const* pp, ChromaFormat format, const int32_t (&levelScaleDC)[2], SampleRange range) {
  // Nothing is coded in either plane: samples, coefficients and stream positions all stay
  // untouched.
  if (pp[0]->cbp == 0 && pp[1]->cbp == 0) return StatusOk;
  uint32_t dc[2][8];
  ResidualRule rule[2];
  // Both DC blocks are consumed before any AC block. If the two records share one stream pointer,
  // the order read is DC, DC, AC, AC, so the loops cannot be merged.
  for (int plane = 0; plane < 2; ++plane) {
    const Rec& r = *pp[plane];
    rule[plane] = {r.qp, r.pLevelScale, r.bypassFlag != 0 && r.qp == 0, range};
    DcPass<C>(r, format, levelScaleDC[plane], rule[plane].bypass, dc[plane]);
  }
  const int blocks = format == ChromaFormat::Yuv420 ? 4 : 8;
  for (int plane = 0; plane < 2; ++plane) {
    const Rec& r = *pp[plane];
    const SampleBlock<T> b{reinterpret_cast<uint8_t*>(r.pSrcDstPlane), StepBytes(r), ptrdiff_t(sizeof(T))};
    if constexpr (sizeof(T) == 2) {
      // The pair kernel covers two blocks of four 2-byte samples, hence 16 bytes per row. Bypass,
      // overlapping rows or a range that does not fit go block by block below.
      if (!rule[plane].bypass && deep4::Fits(range.maxVal, range.limit) && RowsApart(b.step, 16)) {
        DeepBlocks(r.ppSrcDstCoeff, b, r.cbp, dc[plane], blocks, rule[plane]);
        continue;
      }
    }
    for (int k = 0; k < blocks; ++k) {
      const bool coded = r.cbp & (2u << k);
      C* c = coded ? *r.ppSrcDstCoeff : nullptr;
      // Uncoded blocks are passed too, as null, because their DC may still be nonzero. Block k = 5
      // tests cbp bit 6 and lies at x = 4, y = 8.
      DcApartBlock(c, dc[plane][k], b.At(4 * (k & 1), 4 * (k >> 1)), rule[plane], DcOnlyLeaves::Residual, true);
      if (coded) *r.ppSrcDstCoeff = c + 16;
    }
  }
  return StatusOk;
}

}  // namespace

ZynStatus CheckChroma420High(const ReconParams_32s16u* const* pp) {
  if (const ZynStatus s = CheckPointers(pp, false)) return s;
  if (const ZynStatus s = CheckSteps(pp)) return s;
  return CheckHighQp(pp);
}

ZynStatus CheckChroma422High(const ReconParams_32s16u* const* pp) {
  if (const ZynStatus s = CheckPointers(pp, false)) return s;
  return CheckHighQp(pp);
}

ZynStatus CheckChroma422(const ReconParams_16s8u* const* pp) {
  if (const ZynStatus s = CheckPointers(pp, true)) return s;
  if (const ZynStatus s = CheckSteps(pp)) return s;
  // The unsigned casts turn a negative qp into a huge value, so one comparison covers both ends of
  // 0 to 39.
  return uint32_t(pp[0]->qp) > 39 || uint32_t(pp[1]->qp) > 39 ? StatusOutOfRange : StatusOk;
}

ZynStatus ReconstructChromaHigh(const ReconParams_32s16u* const* pp, ChromaFormat format,
                                const int32_t (&levelScaleDC)[2]) {
  // Plane 0's bit depth sets the sample range of both planes.
  return Reconstruct<uint16_t, int32_t>(pp, format, levelScaleDC, RangeOf(pp[0]->bitDepth));
}

ZynStatus ReconstructChroma422(const ReconParams_16s8u* const* pp, const int32_t (&levelScaleDC)[2]) {
  return Reconstruct<uint8_t, int16_t>(pp, ChromaFormat::Yuv422, levelScaleDC, Range8());
}

}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI
zyniReconstructChromaInter4x4_H264High_32s16u_IP2R(const ReconParams_32s16u* const* ppParams) {
  if (const ZynStatus s = CheckChroma420High(ppParams)) return s;
  // The zeros are never read: the 4:2:0 branch of DcPass scales by pLevelScale[0].
  return ReconstructChromaHigh(ppParams, ChromaFormat::Yuv420, {0, 0});
}

extern "C" ZynStatus ZYNAPI zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, int32_t levelScaleDCU, int32_t levelScaleDCV) {
  if (const ZynStatus s = CheckChroma422High(ppParams)) return s;
  return ReconstructChromaHigh(ppParams, ChromaFormat::Yuv422, {levelScaleDCU, levelScaleDCV});
}

extern "C" ZynStatus ZYNAPI zyniReconstructChroma422Inter4x4_H264High_16s8u_IP2R(
    const ReconParams_16s8u* const* ppParams, int32_t levelScaleDCU, int32_t levelScaleDCV) {
  if (const ZynStatus s = CheckChroma422(ppParams)) return s;
  return ReconstructChroma422(ppParams, {levelScaleDCU, levelScaleDCV});
}
