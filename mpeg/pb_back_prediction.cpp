// H.263 PB-frame back-prediction: the mean, truncated, of the forward prediction in the destination and the
// backward prediction at a half-sample position (rounded up, as the half-sample rule does).
#include "motion/half_sample.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using motion::HalfPel;
using simd::U8x16;

template <HalfPel Position>
void AddBackPredHalfPel(const uint8_t* src, ptrdiff_t srcStep, int32_t width, int32_t height, uint8_t* dst,
                        ptrdiff_t dstStep) {
  for (int32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
      motion::RowPredictor<16, 1, Position, 0> row(src + x, srcStep);
      const U8x16 b = row.Next();
      simd::Store(dst + x, motion::Mean2<1>(simd::Load<U8x16>(dst + x), b));
    }
    for (; x < width; ++x) {
      const int32_t b = motion::PredictAnyRounding<1, Position>(src, srcStep, x, 0);
      dst[x] = uint8_t((dst[x] + b) >> 1);
    }
  }
}

using AddBackPredKernel = void (*)(const uint8_t*, ptrdiff_t, int32_t, int32_t, uint8_t*, ptrdiff_t);

// By halfPelFlags: full, horizontal half, vertical half, both.
constexpr AddBackPredKernel kAddBackPredKernelTable_H263[4] = {
    AddBackPredHalfPel<HalfPel::Full>, AddBackPredHalfPel<HalfPel::Horizontal>, AddBackPredHalfPel<HalfPel::Vertical>,
    AddBackPredHalfPel<HalfPel::Both>};

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" ZynStatus ZYNAPI zyniAddBackPredPB_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                          uint8_t* pSrcDst, int32_t srcDstStep, int32_t halfPelFlags) {
  if (!pSrc || !pSrcDst) return StatusNullPointer;
  if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
  kAddBackPredKernelTable_H263[halfPelFlags & 3](pSrc, srcStep, roiSize.width, roiSize.height, pSrcDst, srcDstStep);
  return StatusOk;
}
