#include "motion/reference_padding.h"
#include "frame/clamp.h"

#include <string.h>

namespace zynqo {
namespace {

// One clamped area copy serves every mask and sample size: each work row is a left fill, a straight copy and a
// right fill taken from one clamped picture row. Coordinates are 64-bit, so no sum of record fields wraps.
template <size_t SampleBytes>
void PadArea(const InterpolateKernelParams& p, ptrdiff_t stepBytes) {
  const int64_t width = p.frameWidth, height = p.frameHeight;
  // No picture, no samples to take.
  if (width < 1 || height < 1) return;
  const int64_t x0 = p.areaX, x1 = int64_t(p.areaX) + p.areaWidth;  // [x0, x1) in the plane
  const int64_t copyBegin = Clamp<int64_t>(x0, 0, width), copyEnd = Clamp<int64_t>(x1, 0, width);
  const int64_t leftCount = Clamp<int64_t>(copyBegin - x0, 0, p.areaWidth);
  const int64_t copyCount = copyEnd > copyBegin ? copyEnd - copyBegin : 0;
  const int64_t rightCount = p.areaWidth - leftCount - copyCount;
  const auto* plane = static_cast<const uint8_t*>(p.pSrc);
  auto* work = static_cast<uint8_t*>(p.pDst);
  for (int32_t r = 0; r < p.areaHeight; ++r) {
    const int64_t row = Clamp<int64_t>(int64_t(p.areaY) + r, 0, height - 1);
    const uint8_t* src = plane + ptrdiff_t(row) * (ptrdiff_t(p.srcStep) * stepBytes);
    uint8_t* dst = work + ptrdiff_t(r) * (ptrdiff_t(p.dstStep) * stepBytes);
    // A copy count of 0 means the area lies wholly left or right: the fills then repeat one edge sample.
    const uint8_t* first = src + (copyCount ? copyBegin : (x1 <= 0 ? 0 : width - 1)) * ptrdiff_t(SampleBytes);
    for (int64_t c = 0; c < leftCount; ++c) memcpy(dst + c * SampleBytes, first, SampleBytes);
    dst += leftCount * SampleBytes;
    memcpy(dst, first, size_t(copyCount) * SampleBytes);
    dst += copyCount * SampleBytes;
    const uint8_t* last = copyCount ? first + (copyCount - 1) * ptrdiff_t(SampleBytes) : first;
    for (int64_t c = 0; c < rightCount; ++c) memcpy(dst + c * SampleBytes, last, SampleBytes);
  }
}

}  // namespace

uint32_t OutsideMask(const InterpolateKernelParams& p) {
  uint32_t mask = 0;
  if (p.areaX < 0) mask |= OutsideLeft;
  if (int64_t(p.areaX) + p.areaWidth > p.frameWidth) mask |= OutsideRight;
  if (p.areaY < 0) mask |= OutsideTop;
  if (int64_t(p.areaY) + p.areaHeight > p.frameHeight) mask |= OutsideBottom;
  return mask;
}

void PadReferenceBlock_8u(uint32_t outsideMask, const InterpolateKernelParams* pParams) {
  if (outsideMask) PadArea<1>(*pParams, 1);
}

void PadReferenceBlock_8u_C2(uint32_t outsideMask, const InterpolateKernelParams* pParams) {
  if (outsideMask) PadArea<2>(*pParams, 1);  // steps count bytes while a sample is two of them
}

void PadReferenceBlock_16u(uint32_t outsideMask, const InterpolateKernelParams* pParams) {
  if (outsideMask) PadArea<2>(*pParams, 2);
}

}  // namespace zynqo
