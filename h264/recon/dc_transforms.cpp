// DC blocks: the Hadamard transforms of the Intra 16x16 luma DC and of the chroma DC, with their dequantization.
#include "h264/recon/block_io.h"
#include "h264/recon/dc_dequantize.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

namespace {

// Default DC scale 16 x v(m, 0) when the caller gives no table.
int32_t DcScale(const int16_t* pLevelScale, int qp) {
  return pLevelScale ? pLevelScale[0] : DefaultLevelScale4x4[qp % 6][0];
}

// The scaled 2x4 chroma and 4x4 luma DC inverses, one body for 16-bit and 32-bit blocks. The 16-bit chroma form
// wraps the transformed values to 16 bits before scaling; the luma forms and the 32-bit chroma form do not.
template <class T, uint32_t MaxQp>
ZynStatus InverseChromaDC2x4(T* pSrcDst, int32_t qp, const int16_t* pLevelScale) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > MaxQp) return StatusOutOfRange;
  uint32_t c[8];
  LoadCoeffs(pSrcDst, c);
  ChromaDC2x4<sizeof(T) == 2>(c, qp + 3, DcScale(pLevelScale, qp + 3));
  StoreCoeffs(c, pSrcDst);
  return StatusOk;
}

template <class T, uint32_t MaxQp>
ZynStatus InverseLumaDC4x4(T* pSrcDst, int32_t qp, const int16_t* pLevelScale) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > MaxQp) return StatusOutOfRange;
  uint32_t c[16];
  LoadCoeffs(pSrcDst, c);
  Hadamard4x4(c, c);
  LumaDCScaled(c, qp, DcScale(pLevelScale, qp));
  StoreCoeffs(c, pSrcDst);
  return StatusOk;
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniTransformDequantChromaDC_H264_16s_C1I(int16_t* pSrcDst, int32_t qp) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  uint32_t c[4];
  LoadCoeffs(pSrcDst, c);
  ChromaDC2x2Flat(c, qp);
  StoreCoeffs(c, pSrcDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformDequantLumaDC_H264_16s_C1I(int16_t* pSrcDst, int32_t qp) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  uint32_t c[16];
  LoadCoeffs(pSrcDst, c);
  Hadamard4x4(c, c);
  LumaDCFlat(c, qp);
  StoreCoeffs(c, pSrcDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(int16_t* pSrcDst, int32_t qp,
                                                                          const int16_t* pLevelScale) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > 39) return StatusOutOfRange;
  uint32_t c[4];
  LoadCoeffs(pSrcDst, c);
  Hadamard2x2(c, c);
  const int32_t s = DcScale(pLevelScale, qp);
  for (int i = 0; i < 4; ++i) {
    const int e = qp / 6;
    const uint32_t product = c[i] * U32(s);
    // The left-shift branch saturates to 16 bits; the right-shift branch keeps its low 16 bits.
    pSrcDst[i] =
        e < 5 ? int16_t(Sra(product, 5 - e)) : int16_t(Clamp<int32_t>(S32(Shl(product, e - 5)), -32768, 32767));
  }
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x2_H264_32s_C1I(int32_t* pSrcDst, int32_t qp,
                                                                          const int16_t* pLevelScale) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > 75) return StatusOutOfRange;
  uint32_t c[4];
  LoadCoeffs(pSrcDst, c);
  Hadamard2x2(c, c);
  const int32_t s = DcScale(pLevelScale, qp);
  const int e = qp / 6;
  for (int i = 0; i < 4; ++i) {
    const uint32_t product = c[i] * U32(s);
    pSrcDst[i] = S32(e < 5 ? Sra(product, 5 - e) : Shl(product, e - 5));
  }
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(int16_t* pSrcDst, int32_t qp,
                                                                          const int16_t* pLevelScale) {
  return InverseChromaDC2x4<int16_t, 39>(pSrcDst, qp, pLevelScale);
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvChromaDC2x4_H264_32s_C1I(int32_t* pSrcDst, int32_t qp,
                                                                          const int16_t* pLevelScale) {
  return InverseChromaDC2x4<int32_t, 75>(pSrcDst, qp, pLevelScale);
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvLumaDC4x4_H264_16s_C1I(int16_t* pSrcDst, int32_t qp,
                                                                        const int16_t* pLevelScale) {
  return InverseLumaDC4x4<int16_t, 51>(pSrcDst, qp, pLevelScale);
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvLumaDC4x4_H264_32s_C1I(int32_t* pSrcDst, int32_t qp,
                                                                        const int16_t* pLevelScale) {
  return InverseLumaDC4x4<int32_t, 87>(pSrcDst, qp, pLevelScale);
}
