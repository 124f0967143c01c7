// Quarter-sample luma interpolation of AVS (GB/T 20090.2).
//
// Half samples come from the taps (-1, 5, 5, -1), kept unscaled: b' = 8 x the horizontal half sample,
// h' = 8 x the vertical one, j' = 64 x the centre (the taps applied to b' vertically). Quarter samples
// apply (1, 7, 7, 1) to alternating half and full samples at the scale of the pair, and the diagonal
// quarters average the centre with the nearest full sample. The kernels work on strips of eight
// columns in 16-bit lanes (every intermediate fits) and form the weighted sums by pair multiply-adds in
// 32 bits.
#include <stddef.h>
#include <string.h>

#include "motion/reference_padding.h"
#include "simd/simd.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

using simd::I16x8;
using simd::I32x4;

constexpr int kMaxBlock = 16;
constexpr int kMargin = 2;                // samples a filter reads before the block
constexpr int kAreaSize = kMaxBlock + 5;  // 21: the block and the taps around it
constexpr int kWorkStep = 32;             // row step of the work areas
constexpr int kWorkRows = kAreaSize + 3;  // room for the taps below the last strip

struct Source {
  const uint8_t* p;  // the reference sample at the block's integer position
  ptrdiff_t step;
  [[gnu::always_inline]] I16x8 Row(int r, int c) const { return simd::WidenLo(simd::LoadLow<8>(p + r * step + c)); }
};

// The taps (-1, 5, 5, -1) on a, b, c, d.
[[gnu::always_inline]] inline I16x8 Taps(I16x8 a, I16x8 b, I16x8 c, I16x8 d) { return 5 * (b + c) - a - d; }

[[gnu::always_inline]] inline I16x8 HalfH(const Source& s, int r, int c) {
  return Taps(s.Row(r, c - 1), s.Row(r, c), s.Row(r, c + 1), s.Row(r, c + 2));
}
[[gnu::always_inline]] inline I16x8 HalfV(const Source& s, int r, int c) {
  return Taps(s.Row(r - 1, c), s.Row(r, c), s.Row(r + 1, c), s.Row(r + 2, c));
}
[[gnu::always_inline]] inline I16x8 Centre(const Source& s, int r, int c) {
  return Taps(HalfH(s, r - 1, c), HalfH(s, r, c), HalfH(s, r + 1, c), HalfH(s, r + 2, c));
}

// (a wa + b wb + c wc + d wd + round) >> shift in 32 bits, saturated to 0..255.
template <int Wa, int Wb, int Wc, int Wd, int Shift>
[[gnu::always_inline]] inline I16x8 Weigh(I16x8 a, I16x8 b, I16x8 c, I16x8 d) {
  const I16x8 w1 = simd::Cast<I16x8>(simd::Splat<I32x4>(int32_t(uint32_t(uint16_t(Wb)) << 16 | uint16_t(Wa))));
  const I16x8 w2 = simd::Cast<I16x8>(simd::Splat<I32x4>(int32_t(uint32_t(uint16_t(Wd)) << 16 | uint16_t(Wc))));
  constexpr int32_t round = 1 << (Shift - 1);
  const I32x4 lo = simd::MulAddPairs(simd::InterleaveLo(a, b), w1) + simd::MulAddPairs(simd::InterleaveLo(c, d), w2);
  const I32x4 hi = simd::MulAddPairs(simd::InterleaveHi(a, b), w1) + simd::MulAddPairs(simd::InterleaveHi(c, d), w2);
  return simd::PackSignedSat((lo + round) >> Shift, (hi + round) >> Shift);
}

// One output row of eight samples at row r, column c of the source.
template <int Fx, int Fy>
[[gnu::always_inline]] inline I16x8 Predict(const Source& s, int r, int c) {
  const I16x8 g = s.Row(r, c);
  if constexpr (Fx == 2 && Fy == 0) return (HalfH(s, r, c) + 4) >> 3;
  if constexpr (Fx == 0 && Fy == 2) return (HalfV(s, r, c) + 4) >> 3;
  if constexpr (Fx == 2 && Fy == 2) return (Centre(s, r, c) + 32) >> 6;
  if constexpr (Fx == 1 && Fy == 0)
    return Weigh<1, 56, 7, 8, 7>(HalfH(s, r, c - 1), g, HalfH(s, r, c), s.Row(r, c + 1));
  if constexpr (Fx == 3 && Fy == 0)
    return Weigh<8, 7, 56, 1, 7>(g, HalfH(s, r, c), s.Row(r, c + 1), HalfH(s, r, c + 1));
  if constexpr (Fx == 0 && Fy == 1)
    return Weigh<1, 56, 7, 8, 7>(HalfV(s, r - 1, c), g, HalfV(s, r, c), s.Row(r + 1, c));
  if constexpr (Fx == 0 && Fy == 3)
    return Weigh<8, 7, 56, 1, 7>(g, HalfV(s, r, c), s.Row(r + 1, c), HalfV(s, r + 1, c));
  if constexpr ((Fx == 1 || Fx == 3) && (Fy == 1 || Fy == 3)) {
    // (64 F + j' + 64) >> 7 equals (F + ((j' + 64) >> 6)) >> 1, which stays in 16 bits.
    const I16x8 full = s.Row(r + (Fy == 3), c + (Fx == 3));
    return (full + ((Centre(s, r, c) + 64) >> 6)) >> 1;
  }
  if constexpr (Fx == 2 && Fy == 1)
    return Weigh<1, 56, 7, 8, 10>(Centre(s, r - 1, c), HalfH(s, r, c), Centre(s, r, c), HalfH(s, r + 1, c));
  if constexpr (Fx == 2 && Fy == 3)
    return Weigh<8, 7, 56, 1, 10>(HalfH(s, r, c), Centre(s, r, c), HalfH(s, r + 1, c), Centre(s, r + 1, c));
  if constexpr (Fx == 1 && Fy == 2)
    return Weigh<1, 56, 7, 8, 10>(Centre(s, r, c - 1), HalfV(s, r, c), Centre(s, r, c), HalfV(s, r, c + 1));
  if constexpr (Fx == 3 && Fy == 2)
    return Weigh<8, 7, 56, 1, 10>(HalfV(s, r, c), Centre(s, r, c), HalfV(s, r, c + 1), Centre(s, r, c + 1));
  if constexpr (Fx == 0 && Fy == 0) return g;
}

// Predicts a block whose width is a multiple of 8, strip by strip. A strip reads columns -2..10 of
// itself and rows -2..height+2 when its position needs them, and no further.
template <int Fx, int Fy>
void Kernel(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, int width, int height) {
  for (int c = 0; c < width; c += 8) {
    const Source s{src + c, srcStep};
    for (int r = 0; r < height; ++r) {
      const I16x8 out = Predict<Fx, Fy>(s, r, 0);
      simd::StoreLow<8>(dst + r * dstStep + c, simd::PackUnsignedSat(out, out));
    }
  }
}

using KernelFunction = void (*)(const uint8_t*, ptrdiff_t, uint8_t*, ptrdiff_t, int, int);

template <int Index>
constexpr KernelFunction kKernel = Kernel<Index % 4, Index / 4>;
// Indexed by fy x 4 + fx.
constexpr KernelFunction kKernels[16] = {kKernel<0>,  kKernel<1>,  kKernel<2>,  kKernel<3>, kKernel<4>,  kKernel<5>,
                                         kKernel<6>,  kKernel<7>,  kKernel<8>,  kKernel<9>, kKernel<10>, kKernel<11>,
                                         kKernel<12>, kKernel<13>, kKernel<14>, kKernel<15>};

void CopyBlock(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, int width, int height) {
  for (int r = 0; r < height; ++r) memcpy(dst + r * dstStep, src + r * srcStep, size_t(width));
}

}  // namespace
}  // namespace zynqo::avs

using namespace zynqo::avs;

extern "C" ZynStatus ZYNAPI zyniInterpolateLumaBlock_AVS_8u_P1R(const InterpolateBlockParams_8u* pParams) {
  if (!pParams) return StatusNullPointer;
  const InterpolateBlockParams_8u& p = *pParams;
  const int32_t width = p.blockSize.width, height = p.blockSize.height;
  const ptrdiff_t srcStep = p.srcStep, dstStep = p.dstStep;
  const int32_t mvx = p.motionVector.x, mvy = p.motionVector.y;
  const int32_t x0 = p.blockPos.x, y0 = p.blockPos.y;
  if (mvx == 0 && mvy == 0) {
    CopyBlock(p.pSrc[0] + y0 * srcStep + x0, srcStep, p.pDst[0], dstStep, width, height);
    return StatusOk;
  }
  const int32_t fx = mvx & 3, fy = mvy & 3;
  const int32_t ix = mvx >> 2, iy = mvy >> 2;
  zynqo::InterpolateKernelParams area{};
  area.pSrc = p.pSrc[0];
  area.srcStep = p.srcStep;
  area.areaX = x0 + ix - (fx ? kMargin : 0);
  area.areaY = y0 + iy - (fy ? kMargin : 0);
  area.areaWidth = width + (fx ? 5 : 0);
  area.areaHeight = height + (fy ? 5 : 0);
  area.frameWidth = p.frameSize.width;
  area.frameHeight = p.frameSize.height;
  const uint32_t outside = zynqo::OutsideMask(area);
  const KernelFunction kernel = kKernels[fy * 4 + fx];
  const bool exactStrips = width % 8 == 0;
  if (!outside && exactStrips) {
    kernel(p.pSrc[0] + (y0 + iy) * srcStep + x0 + ix, srcStep, p.pDst[0], dstStep, width, height);
    return StatusOk;
  }
  // A work area: the reference area copied (padded at the picture's edges), with room for the strips
  // of a width that is not a multiple of 8; the output goes through a work block when strips would
  // write past the block.
  alignas(16) uint8_t work[kWorkRows * kWorkStep] = {};
  alignas(16) uint8_t block[kMaxBlock * kWorkStep];
  uint8_t* areaStart = work + kWorkStep + 1;  // strips read up to a row and a column past the area
  area.pDst = areaStart;
  area.dstStep = kWorkStep;
  if (outside) {
    zynqo::PadReferenceBlock_8u(outside, &area);
  } else {
    CopyBlock(p.pSrc[0] + area.areaY * srcStep + area.areaX, srcStep, areaStart, kWorkStep, area.areaWidth,
              area.areaHeight);
  }
  const uint8_t* origin = areaStart + (fy ? kMargin : 0) * kWorkStep + (fx ? kMargin : 0);
  const int strips = (width + 7) & ~7;
  kernel(origin, kWorkStep, exactStrips ? p.pDst[0] : block, exactStrips ? dstStep : kWorkStep, strips, height);
  if (!exactStrips) CopyBlock(block, kWorkStep, p.pDst[0], dstStep, width, height);
  return StatusOk;
}
