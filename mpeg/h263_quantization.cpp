// H.263 forward and inverse quantization of a block in place (with Annexes I and T).
#include "mpeg/uniform_quantization.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// Levels are held to -127..127 for QP below 8 without modified quantization.
bool Clip127(int32_t qp, int32_t modQuantFlag) { return qp < 8 && !modQuantFlag; }

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniQuantInter_H263_16s_C1I(int16_t* pSrcDst, int32_t QP, int32_t* pCount, int32_t modQuantFlag) {
  if (!pSrcDst || !pCount) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  // Integer half of QP, so QP 5 gives 2.
  const uint16_t h = uint16_t(QP >> 1);
  // QP indexes the table, so the range check has to come first.
  const uint32_t r = kReciprocalOf2QP.v[QP];
  *pCount = Clip127(QP, modQuantFlag) ? QuantizeUniform<0, false, true, true>(pSrcDst, 0, h, r, 127)
                                      : QuantizeUniform<0, false, true, false>(pSrcDst, 0, h, r, 0);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantIntra_H263_16s_C1I(int16_t* pSrcDst, int32_t QP, int32_t* pCount, int32_t advIntraFlag,
                                             int32_t modQuantFlag) {
  if (!pSrcDst || !pCount) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  const uint32_t r = kReciprocalOf2QP.v[QP];
  if (advIntraFlag) {
    // Three quarters of QP, rounded down: QP 5 gives 3.
    const uint16_t o = uint16_t((3 * QP) >> 2);
    *pCount = modQuantFlag ? QuantizeUniform<0, true, false, false>(pSrcDst, o, 0, r, 0)
                           : QuantizeUniform<0, true, false, true>(pSrcDst, o, 0, r, 127);
    return StatusOk;
  }
  // The DC is kept aside and written back after the pass, because it has its own step of 8
  // independent of QP.
  const int32_t d = pSrcDst[0];
  const int32_t count = Clip127(QP, modQuantFlag) ? QuantizeUniform<1, false, false, true>(pSrcDst, 0, 0, r, 127)
                                                  : QuantizeUniform<1, false, false, false>(pSrcDst, 0, 0, r, 0);
  // Rounds to the nearest multiple of 8: 100 gives 104 >> 3 = 13.
  int32_t dc = (d + 4) >> 3;
  // INTRADC forbids 0 and uses 255 as the code for 128, so these results move to a neighbour. The
  // DC is thus nonzero, which is why it is added to the count unconditionally.
  if (dc == 0) dc = 1;
  if (dc == 255) dc = 254;
  pSrcDst[0] = int16_t(dc);
  *pCount = count + 1;
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvInter_H263_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, int32_t QP, int32_t modQuantFlag) {
  if (!pSrcDst) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  // lastIndex is inclusive, and the block has 64 entries.
  if (lastIndex < 0 || lastIndex > 63) return StatusOutOfRange;
  // The 2047 limit applies without modified quantization.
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
    // The DC is included; the product keeps its low 16 bits. QP 10 and level -3 give -60.
    for (int i = 0; i <= lastIndex; ++i) pSrcDst[i] = int16_t(uint32_t(2 * QP) * uint32_t(pSrcDst[i]));
    return StatusOk;
  }
  const uint32_t d = uint16_t(pSrcDst[0]);
  // With lastIndex 0 there is just the DC to scale.
  if (lastIndex > 0) {
    if (modQuantFlag) {
      DequantizeUniform<false>(pSrcDst, 1, lastIndex, QP, 0);
    } else {
      DequantizeUniform<true>(pSrcDst, 1, lastIndex, QP, 2047);
    }
  }
  // A DC of 128 becomes 1024, whatever the QP.
  pSrcDst[0] = int16_t(8 * d);
  return StatusOk;
}
}
