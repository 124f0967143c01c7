// Level-scale and quantization-multiplier tables from a scaling matrix (ITU-T H.264 subclause 8.5.9 and its
// encoder counterpart), for the dequantizers and the forward quantizers.
#include <stddef.h>
#include <stdint.h>

#include "h264/coding/norm_adjust_tables.h"
#include "h264/recon/level_scale.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

namespace {

// floor(65536 / x) for x = 2..255, 65535 for 1 and 0 for 0: division by a weight as a multiplication.
constexpr auto kReciprocal = [] {
  struct {
    uint16_t r[256];
  } t{};
  t.r[1] = 65535;
  for (int x = 2; x < 256; ++x) t.r[x] = static_cast<uint16_t>(65536 / x);
  return t;
}();

// Class of an 8x8 position (normAdjust8x8): 0 both multiples of 4, 1 both odd, 2 both 2 modulo 4, 3 a multiple
// of 4 and an odd one, 4 a multiple of 4 and one 2 modulo 4, 5 otherwise.
constexpr int PositionClass8x8(int row, int column) {
  const bool r4 = row % 4 == 0, c4 = column % 4 == 0, rOdd = row % 2, cOdd = column % 2;
  if (r4 && c4) return 0;
  if (rOdd && cOdd) return 1;
  if (row % 4 == 2 && column % 4 == 2) return 2;
  if ((r4 && cOdd) || (c4 && rOdd)) return 3;
  if ((r4 && column % 4 == 2) || (c4 && row % 4 == 2)) return 4;
  return 5;
}

// The 8x8 quantization multipliers by m = QP % 6 and position class.
constexpr int16_t kQuantCoeff8x8ByClass[6][6] = {
    {13107, 11428, 20972, 12222, 16777, 15481}, {11916, 10826, 19174, 11058, 14980, 14290},
    {10082, 8943, 15978, 9675, 12710, 11985},   {9362, 8228, 14913, 8931, 11984, 11259},
    {8192, 7346, 13159, 7740, 10486, 9777},     {7282, 6428, 11570, 6830, 9118, 8640},
};

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniGenScaleLevel4x4_H264_8u16s_C1(const uint8_t* pScalingMatrix, int16_t* pLevelScale,
                                                    int16_t* pQuantScale, int32_t qpRem) {
  if (!pScalingMatrix || !pLevelScale || !pQuantScale) return StatusNullPointer;
  if (static_cast<uint32_t>(qpRem) > 5) return StatusOutOfRange;
  for (int p = 0; p < 16; ++p) {
    const uint32_t w = pScalingMatrix[p];
    const uint32_t mf = static_cast<uint32_t>(kQuantCoeff4x4[qpRem][PositionClass4x4[p]]);
    pLevelScale[p] = static_cast<int16_t>(kNormAdjust4x4[qpRem][PositionClass4x4[p]] * static_cast<int32_t>(w));
    // floor(mf / w) without a division; a weight of 0 gives 1.
    uint32_t q = (uint32_t{kReciprocal.r[w]} * mf) >> 16;
    if (w * q + w <= mf) ++q;
    pQuantScale[p] = static_cast<int16_t>(q);
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniGenScaleLevel8x8_H264_8u16s_D2(const uint8_t* pScalingMatrix, int32_t scalingStep,
                                                    int16_t* pLevelScale, int16_t* pQuantScale, int32_t qpRem) {
  if (!pScalingMatrix || !pLevelScale || !pQuantScale) return StatusNullPointer;
  if (static_cast<uint32_t>(qpRem) > 5) return StatusBadQuantizer;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (pScalingMatrix[y * ptrdiff_t{scalingStep} + x] == 0) return StatusBadQuantizer;  // no weight 0 to divide by
  for (int y = 0; y < 8; ++y) {
    const uint8_t* row = pScalingMatrix + y * ptrdiff_t{scalingStep};
    for (int x = 0; x < 8; ++x) {
      const int cls = PositionClass8x8(y, x);
      pLevelScale[8 * y + x] = static_cast<int16_t>(kNormAdjust8x8ByClass[qpRem][cls] * row[x]);
      pQuantScale[8 * y + x] = static_cast<int16_t>(kQuantCoeff8x8ByClass[qpRem][cls] / row[x]);
    }
  }
  return StatusOk;
}

}  // extern "C"
