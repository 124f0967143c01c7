// SP and SI slices: requantization of luma blocks and of the chroma DC in the transform domain (H.264 8.6), and the
// forward transform of the prediction that feeds it.
#include "h264/recon/block_io.h"
#include "h264/recon/level_scale.h"
#include "h264/recon/residual_add.h"
#include "h264/recon/transforms.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

namespace {

// Carries a dequantized level into the scale of the forward transform: 16, 25, 20 by position class.
constexpr uint32_t kTransformNorm[3] = {16, 25, 20};

// Requantizes a sum s at qs and dequantizes it again: sign(s) x ((|s| x mf + 2^(shift - 1)) >> shift) x scale,
// negative also for s = 0 (which gives 0), taken as 16 bits.
uint32_t Requantize(uint32_t s, int32_t mf, int shift, int32_t scale) {
  const bool positive = S32(s) > 0;
  const uint32_t magnitude = positive ? s : 0u - s;
  const uint32_t u = Sra(magnitude * U32(mf) + (uint32_t(1) << (shift - 1)), shift);
  const uint32_t d = u * U32(scale);
  return Wrap16(positive ? d : 0u - d);
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniDequantTransformResidual_SISP_H264_16s_C1I(int16_t* pSrcDst, const int16_t* pPredCoeff,
                                                                           const int16_t* pDC, int32_t acFlag,
                                                                           int32_t qp, int32_t qs, int32_t switchFlag) {
  if (!pSrcDst || !pPredCoeff) return StatusNullPointer;
  if (uint32_t(qp) > 51 || uint32_t(qs) > 51) return StatusOutOfRange;
  const int q = switchFlag ? qs : qp;
  const int shift = 15 + qs / 6;
  uint32_t d[16];
  for (int i = 0; i < 16; ++i) {
    const int k = PositionClass4x4[i];
    if (i == 0 && pDC) {
      d[0] = uint32_t(int32_t(*pDC));
      continue;
    }
    uint32_t s = uint32_t(int32_t(pPredCoeff[i]));
    if (i == 0 || acFlag)
      s += Sra(uint32_t(int32_t(pSrcDst[i])) * U32(ClassLevelScaleTable4x4[q][k]) * kTransformNorm[k], 6);
    d[i] = Requantize(s, kQuantCoeff4x4[qs % 6][k], shift, ClassLevelScaleTable4x4[qs][k]);
  }
  Inverse4x4<Width4::Term16>(d, d);
  for (int i = 0; i < 16; ++i) pSrcDst[i] = int16_t(Clamp<int32_t>(S32(d[i]), 0, 255));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformPrediction_H264_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  uint32_t x[16];
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 4; ++i) x[4 * y + i] = pSrc[y * ptrdiff_t(srcStep) + i];
  Forward4x4(x, x);
  StoreCoeffs(x, pDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformDequantChromaDC_SISP_H264_16s_C1I(int16_t* pSrcDst, const int16_t* pPredDC,
                                                                           int32_t qp, int32_t qs, int32_t switchFlag) {
  if (!pSrcDst || !pPredDC) return StatusNullPointer;
  if (uint32_t(qp) > 51 || uint32_t(qs) > 51) return StatusOutOfRange;
  uint32_t t[4];
  LoadCoeffs(pPredDC, t);
  Hadamard2x2(t, t);
  const int qa = switchFlag ? qs : qp;
  const uint32_t a = 16 * U32(ClassLevelScaleTable4x4[qa][0]);
  uint32_t d[4];
  for (int i = 0; i < 4; ++i) {
    const uint32_t s = Sra(uint32_t(int32_t(pSrcDst[i])) * a, 5) + Wrap16(t[i]);
    d[i] = Requantize(s, kQuantCoeff4x4[qs % 6][0], qs / 6 + 16, ClassLevelScaleTable4x4[qs][0]);
  }
  Hadamard2x2(d, d);
  for (int i = 0; i < 4; ++i) pSrcDst[i] = int16_t(Sra(d[i], 1));
  return StatusOk;
}
