// Weighted prediction of a block (GB/T 20090.2): ((s x scale + 16) >> 5) + offset, saturated.
#include <stddef.h>
#include <stdint.h>

#include "frame/clamp.h"
#include "simd/simd.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

using simd::I16x8;
using simd::U16x8;

// Weights below 256 keep s x scale + 16 within 16 unsigned bits (at most 65041), and an offset that
// cannot carry the sum past INT32_MAX can then be clamped to 16 bits without changing a saturated result.
void WeightNarrow(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, uint32_t scale,
                  int32_t offset, int32_t width, int32_t height) {
  const U16x8 weight = simd::Splat<U16x8>(uint16_t(scale));
  const I16x8 add = simd::Splat<I16x8>(int16_t(Clamp(offset, -4096, 4096)));
  auto weigh = [&](simd::U8x16 s) {
    const U16x8 product = (simd::Cast<U16x8>(simd::WidenLo(s)) * weight + 16) >> 5;
    const I16x8 sum = simd::AddSat(simd::Cast<I16x8>(product), add);
    return simd::PackUnsignedSat(sum, sum);
  };
  for (int32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) simd::StoreLow<8>(dst + x, weigh(simd::LoadLow<8>(src + x)));
    if (x < width) simd::StoreLow<4>(dst + x, weigh(simd::LoadLow<4>(src + x)));
  }
}

void WeightWide(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, uint32_t scale, int32_t offset,
                int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t v = int32_t(((src[x] * scale + 16) >> 5) + uint32_t(offset));
      dst[x] = uint8_t(Clamp(v, 0, 255));
    }
}

}  // namespace
}  // namespace zynqo::avs

extern "C" ZynStatus ZYNAPI zyniWeightPrediction_AVS_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                            int32_t dstStep, uint32_t scale, int32_t offset,
                                                            int32_t width, int32_t height) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if ((width & ~0x1C) || (height & 3)) return StatusBadSize;
  if (height < 1) return StatusOk;
  // The weighted sample is at most 2032 here; a larger offset wraps the sum, which the exact form keeps.
  if (scale < 256 && offset <= INT32_MAX - 2032) {
    zynqo::avs::WeightNarrow(pSrc, srcStep, pDst, dstStep, scale, offset, width, height);
  } else {
    zynqo::avs::WeightWide(pSrc, srcStep, pDst, dstStep, scale, offset, width, height);
  }
  return StatusOk;
}
