// 4:2:0 chroma inter macroblocks at 8 bits: the 2x2 DC blocks and the AC blocks of U and V added to the prediction.
#include "h264/recon/chroma_inter.h"

#include <cstring>

#include "h264/recon/block_residual.h"
#include "h264/recon/dc_dequantize.h"
#include "zynqo/h264_recon.h"

namespace zynqo::h264 {

namespace {

constexpr uint32_t kChromaBits = 0x7FE0000;

// The dequantized DC of a 4:2:0 plane: f taken as 16 bits, then the flat rule (f x L) >> 1, or with the caller's
// scale s0 the exact ((f x s0) << (qp / 6)) >> 5, taken as 16 bits.
void ChromaDC2x2(uint32_t (&c)[4], int qp, const int16_t* scale) {
  if (!scale) return ChromaDC2x2Flat(c, qp);
  Hadamard2x2(c, c);
  const int e = qp / 6;
  for (uint32_t& v : c) {
    const int64_t product = int64_t(int32_t(Wrap16(v))) * scale[0];
    v = Wrap16(uint32_t(e <= 5 ? product >> (5 - e) : product * (int64_t(1) << (e - 5))));
  }
}

// The AC blocks of an interleaved plane u (V at the odd bytes), whose forms never write the stream: each 4x8 half of
// U with the like half of V. Out of line, so that the planar path keeps its registers. Returns the stream position
// past the blocks read.
[[gnu::noinline]] int16_t* InterleavedAC(int16_t* c, SampleBlock<uint8_t> u, uint32_t cbp,
                                         const ResidualRule (&rule)[2], const int16_t (&dc)[2][4]) {
  const int16_t* blocks[2][4];  // the AC levels of block k of each plane, in stream order, null if not coded
  for (int plane = 0; plane < 2; ++plane)
    for (int k = 0; k < 4; ++k) {
      const bool coded = cbp & (0x80000u << (4 * plane + k));
      blocks[plane][k] = coded ? c : nullptr;
      if (coded) c += 16;
    }
  const vec4::Scales sc[2] = {vec4::ScalesOf(rule[0].scale, rule[0].qp), vec4::ScalesOf(rule[1].scale, rule[1].qp)};
  for (int k = 0; k < 4; k += 2) {
    if (!(cbp & (0x180000u << k | 0x1800000u << k)) && !(dc[0][k] | dc[0][k + 1] | dc[1][k] | dc[1][k + 1])) continue;
    vec4::ResidualInterleaved({blocks[0][k], blocks[0][k + 1], blocks[1][k], blocks[1][k + 1]}, u.p + 2 * k * u.step,
                              u.step, sc, {dc[0][k], dc[0][k + 1], dc[1][k], dc[1][k + 1]});
  }
  return c;
}

}  // namespace

ZynStatus ReconstructChroma420(int16_t** ppSrcDstCoeff, SampleBlock<uint8_t> (&planes)[2], uint32_t cbp,
                               const uint32_t (&qp)[2], const int16_t* const (&scale)[2], bool bypassFlag,
                               bool writeStream) {
  if (!(cbp & kChromaBits)) return StatusOk;
  int16_t* c = *ppSrcDstCoeff;
  int16_t dc[2][4] = {};
  ResidualRule rule[2];
  for (int plane = 0; plane < 2; ++plane)
    rule[plane] = {int(qp[plane]), scale[plane], bypassFlag && qp[plane] == 0, Range8()};
  if ((cbp & 0x60000) == 0x60000 && !rule[0].bypass && !rule[1].bypass) {
    // Both DC blocks in one vector.
    int16_t both[8];
    vec4::ChromaDC2x2Pair(c, qp, scale, both);
    for (int i = 0; i < 8; ++i) dc[i / 4][i % 4] = both[i];
    if (writeStream) std::memcpy(c, both, sizeof both);
    c += 8;
  } else {
    for (int plane = 0; plane < 2; ++plane) {
      if (!(cbp & (0x20000u << plane))) continue;
      uint32_t d[4];
      LoadCoeffs(c, d);
      if (!rule[plane].bypass) {
        ChromaDC2x2(d, rule[plane].qp, scale[plane]);
        if (writeStream) StoreCoeffs(d, c);
      }
      for (int i = 0; i < 4; ++i) dc[plane][i] = int16_t(d[i]);
      c += 4;
    }
  }
  const SampleBlock<uint8_t>& u = planes[0];
  if (u.spacing == 2 && planes[1].p == u.p + 1 && planes[1].step == u.step && RowsApart(u.step, 16) &&
      !rule[0].bypass && !rule[1].bypass && !writeStream) {
    *ppSrcDstCoeff = InterleavedAC(c, u, cbp, rule, dc);
    return StatusOk;
  }
  for (int plane = 0; plane < 2; ++plane) {
    if constexpr (kPairs) {
      // All four AC blocks of the plane in one pass, the upper pair in the lower halves.
      const SampleBlock<uint8_t> b = planes[plane];
      if ((cbp >> (19 + 4 * plane) & 15) == 15 && !rule[plane].bypass && b.spacing == 1 && RowsApart(b.step, 8)) {
        vec4::ResidualQuadRows({c, c + 16, c + 32, c + 48}, b.p, b.p + 4 * b.step, b.step,
                               vec4::ScalesOf(rule[plane].scale, rule[plane].qp), dc[plane], false, writeStream);
        c += 64;
        continue;
      }
    }
    const SampleBlock<uint8_t> b = planes[plane];
    if (!rule[plane].bypass && b.spacing == 1 && RowsApart(b.step, 8)) {
      const vec4::Scales sc = vec4::ScalesOf(rule[plane].scale, rule[plane].qp);
      for (int k = 0; k < 4; k += 2) {
        const uint32_t bit = 0x80000u << (4 * plane + k);
        uint8_t* p = b.p + 2 * k * b.step;
        if ((cbp & bit) && (cbp & (bit << 1))) {
          vec4::ResidualTwoOf<true>(c, c + 16, p, p + 4, b.step, sc, &dc[plane][k], &dc[plane][k + 1], false,
                                    writeStream);
          c += 32;
        } else {
          c = DcApartPair(c, cbp & bit, cbp & (bit << 1), uint32_t(dc[plane][k]), uint32_t(dc[plane][k + 1]),
                          b.At(0, 2 * k), rule[plane], DcOnlyLeaves::Residual, writeStream);
        }
      }
      continue;
    }
    for (int k = 0; k < 4; k += 2) {
      const uint32_t bit = 0x80000u << (4 * plane + k);
      c = DcApartPair(c, cbp & bit, cbp & (bit << 1), uint32_t(dc[plane][k]), uint32_t(dc[plane][k + 1]),
                      planes[plane].At(0, 2 * k), rule[plane], DcOnlyLeaves::Residual, writeStream);
    }
  }
  *ppSrcDstCoeff = c;
  return StatusOk;
}

}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInterMB_H264_16s8u_C2R(int16_t** ppSrcDstCoeff,
                                                                        uint8_t* pSrcDstUVPlane, int32_t srcDstStep,
                                                                        uint32_t cbp, uint32_t qp) {
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  if (srcDstStep < 1) return StatusBadStep;
  SampleBlock<uint8_t> planes[2] = {InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0),
                                    InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1)};
  return ReconstructChroma420(ppSrcDstCoeff, planes, cbp, {qp, qp}, {nullptr, nullptr}, false, false);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInterMB_H264_16s8u_P2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane,
                                                                        uint8_t* pSrcDstVPlane, int32_t srcDstStep,
                                                                        uint32_t cbp, uint32_t qp) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  SampleBlock<uint8_t> planes[2] = {BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep)};
  return ReconstructChroma420(ppSrcDstCoeff, planes, cbp, {qp, qp}, {nullptr, nullptr}, false, true);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t cbp, uint32_t qpU, uint32_t qpV,
    const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint32_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff || !pLevelScaleU || !pLevelScaleV) return StatusNullPointer;
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  SampleBlock<uint8_t> planes[2] = {InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0),
                                    InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1)};
  return ReconstructChroma420(ppSrcDstCoeff, planes, cbp, {qpU, qpV}, {pLevelScaleU, pLevelScaleV}, bypassFlag != 0,
                              false);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep, uint32_t cbp,
    uint32_t qpU, uint32_t qpV, const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff || !pLevelScaleU || !pLevelScaleV)
    return StatusNullPointer;
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  SampleBlock<uint8_t> planes[2] = {BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep)};
  return ReconstructChroma420(ppSrcDstCoeff, planes, cbp, {qpU, qpV}, {pLevelScaleU, pLevelScaleV}, bypassFlag != 0,
                              true);
}
