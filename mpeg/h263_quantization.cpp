// H.263 forward and inverse quantization of a block in place (with Annexes I and T).
#include "mpeg/uniform_quantization.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// Levels are held to -127..127 for QP below 8 without modified quantization.
uint16_t ForwardLimit(int32_t qp, int32_t modQuantFlag) { return qp < 8 && !modQuantFlag ? 127 : 0xFFFF; }

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniQuantInter_H263_16s_C1I(int16_t* pSrcDst, int32_t QP, int32_t* pCount, int32_t modQuantFlag) {
  if (!pSrcDst || !pCount) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  *pCount = QuantizeUniform(pSrcDst, 0, 0, uint16_t(QP >> 1), kReciprocalOf2QP.v[QP], ForwardLimit(QP, modQuantFlag));
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantIntra_H263_16s_C1I(int16_t* pSrcDst, int32_t QP, int32_t* pCount, int32_t advIntraFlag,
                                             int32_t modQuantFlag) {
  if (!pSrcDst || !pCount) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  const uint32_t r = kReciprocalOf2QP.v[QP];
  if (advIntraFlag) {
    *pCount = QuantizeUniform(pSrcDst, 0, uint16_t((3 * QP) >> 2), 0, r, modQuantFlag ? 0xFFFF : 127);
    return StatusOk;
  }
  const int32_t d = pSrcDst[0];
  const int32_t count = QuantizeUniform(pSrcDst, 1, 0, 0, r, ForwardLimit(QP, modQuantFlag));
  int32_t dc = (d + 4) >> 3;
  if (dc == 0) dc = 1;
  if (dc == 255) dc = 254;
  pSrcDst[0] = int16_t(dc);
  *pCount = count + 1;
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvInter_H263_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, int32_t QP, int32_t modQuantFlag) {
  if (!pSrcDst) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  if (lastIndex < 0 || lastIndex > 63) return StatusOutOfRange;
  if (modQuantFlag) {
    DequantizeUniform<false>(pSrcDst, 0, lastIndex, QP, 0);
  } else {
    DequantizeUniform<true>(pSrcDst, 0, lastIndex, QP, 2047);
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvIntra_H263_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, int32_t QP, int32_t advIntraFlag,
                                                int32_t modQuantFlag) {
  if (!pSrcDst) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  if (lastIndex < 0 || lastIndex > 63) return StatusOutOfRange;
  if (advIntraFlag) {
    for (int i = 0; i <= lastIndex; ++i) pSrcDst[i] = int16_t(uint32_t(2 * QP) * uint32_t(pSrcDst[i]));
    return StatusOk;
  }
  const uint32_t d = uint16_t(pSrcDst[0]);
  if (lastIndex > 0) {
    if (modQuantFlag) {
      DequantizeUniform<false>(pSrcDst, 1, lastIndex, QP, 0);
    } else {
      DequantizeUniform<true>(pSrcDst, 1, lastIndex, QP, 2047);
    }
  }
  pSrcDst[0] = int16_t(8 * d);
  return StatusOk;
}
}
