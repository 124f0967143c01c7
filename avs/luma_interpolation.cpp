// Quarter-sample luma interpolation of AVS (GB/T 20090.2).
//
// Half samples come from the taps (-1, 5, 5, -1), kept unscaled: b' = 8 x the horizontal half sample,
// h' = 8 x the vertical one, j' = 64 x the centre (the taps applied to b' vertically). Quarter samples
// apply (1, 7, 7, 1) to alternating half and full samples at the scale of the pair, and the diagonal
// quarters average the centre with the nearest full sample. The kernels work on strips of eight
// columns in 16-bit lanes (every intermediate fits); the weighted sums of the quarters next to a centre
// are formed by pair multiply-adds in 32 bits, the others in wrapping 16-bit lanes.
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

// Rows of the reference at the block's integer position, widened to 16-bit lanes: eight samples in
// an I16x8, sixteen in an I16x16.
template <class V>
struct Source {
  const uint8_t* p;
  ptrdiff_t step;
  [[gnu::always_inline]] V Row(int r, int c) const {
    const uint8_t* at = p + r * step + c;
    if constexpr (sizeof(V) == 16) {
      return simd::WidenLo(simd::LoadLow<8>(at));
    } else {
      const simd::U8x16 bytes = simd::Load<simd::U8x16>(at);
      return simd::Combine(simd::WidenLo(bytes), simd::WidenHi(bytes));
    }
  }
};

template <class V>
[[gnu::always_inline]] inline void StoreRow(uint8_t* at, V v) {
  if constexpr (sizeof(V) == 16) {
    simd::StoreLow<8>(at, simd::PackUnsignedSat(v, v));
  } else {
    simd::Store(at, simd::PackUnsignedSat(simd::LowHalf(v), simd::HighHalf(v)));
  }
}

// The taps (-1, 5, 5, -1) on a, b, c, d.
template <class V>
[[gnu::always_inline]] inline V Taps(V a, V b, V c, V d) {
  return 5 * (b + c) - a - d;
}

template <class V>
[[gnu::always_inline]] inline V HalfH(const Source<V>& s, int r, int c) {
  return Taps(s.Row(r, c - 1), s.Row(r, c), s.Row(r, c + 1), s.Row(r, c + 2));
}
template <class V>
[[gnu::always_inline]] inline V HalfV(const Source<V>& s, int r, int c) {
  return Taps(s.Row(r - 1, c), s.Row(r, c), s.Row(r + 1, c), s.Row(r + 2, c));
}
template <class V>
[[gnu::always_inline]] inline V Centre(const Source<V>& s, int r, int c) {
  return Taps(HalfH(s, r - 1, c), HalfH(s, r, c), HalfH(s, r + 1, c), HalfH(s, r + 2, c));
}

// (a wa + b wb + c wc + d wd + round) >> shift in 32 bits.
template <int Wa, int Wb, int Wc, int Wd, int Shift, class V>
[[gnu::always_inline]] inline V Weigh(V a, V b, V c, V d) {
  using W = simd::Vector<int32_t, sizeof(V)>;
  const V w1 = simd::Cast<V>(simd::Splat<W>(int32_t(uint32_t(uint16_t(Wb)) << 16 | uint16_t(Wa))));
  const V w2 = simd::Cast<V>(simd::Splat<W>(int32_t(uint32_t(uint16_t(Wd)) << 16 | uint16_t(Wc))));
  constexpr int32_t round = 1 << (Shift - 1);
  const W lo = simd::MulAddPairs(simd::InterleaveLo(a, b), w1) + simd::MulAddPairs(simd::InterleaveLo(c, d), w2);
  const W hi = simd::MulAddPairs(simd::InterleaveHi(a, b), w1) + simd::MulAddPairs(simd::InterleaveHi(c, d), w2);
  return simd::PackSignedSat((lo + round) >> Shift, (hi + round) >> Shift);
}

// (a wa + b wb + c wc + d wd + 64) >> 7 for the quarter weights (1, 56, 7, 8) and (8, 7, 56, 1), where
// two of a, b, c, d are half samples at scale 8 (-510..2550) and two are full samples: with its rounding
// term the sum lies in -4016..36784, so that 16-bit lanes hold it exactly once it is moved up by
// 32 x 128 and read as unsigned (the arithmetic wraps on the way).
template <int Wa, int Wb, int Wc, int Wd, class V>
[[gnu::always_inline]] inline V QuarterSum(V a, V b, V c, V d) {
  using U = simd::Vector<uint16_t, sizeof(V)>;
  using simd::Cast;
  const U sum = uint16_t(Wa) * Cast<U>(a) + uint16_t(Wb) * Cast<U>(b) + uint16_t(Wc) * Cast<U>(c) +
                uint16_t(Wd) * Cast<U>(d) + uint16_t(64 + 32 * 128);
  return Cast<V>(sum >> 7) - 32;
}

// One output row at row r, column c of the source, from the rows it reads.
template <int Fx, int Fy, class V>
[[gnu::always_inline]] inline V Predict(const Source<V>& s, int r, int c) {
  const V g = s.Row(r, c);
  if constexpr (Fx == 2 && Fy == 0) return (HalfH(s, r, c) + 4) >> 3;
  if constexpr (Fx == 2 && Fy == 2) return (Centre(s, r, c) + 32) >> 6;
  if constexpr (Fx == 1 && Fy == 0)
    return QuarterSum<1, 56, 7, 8>(HalfH(s, r, c - 1), g, HalfH(s, r, c), s.Row(r, c + 1));
  if constexpr (Fx == 3 && Fy == 0)
    return QuarterSum<8, 7, 56, 1>(g, HalfH(s, r, c), s.Row(r, c + 1), HalfH(s, r, c + 1));
  if constexpr ((Fx == 1 || Fx == 3) && (Fy == 1 || Fy == 3)) {
    // (64 F + j' + 64) >> 7 equals (F + ((j' + 64) >> 6)) >> 1, which stays in 16 bits.
    const V full = s.Row(r + (Fy == 3), c + (Fx == 3));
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

// The vertical-only positions walk down the block with the six rows r-2..r+3 in registers, so that each
// row is loaded once; the lower half sample of a quarter row is the upper one of the next.
template <int Fy, class V>
[[gnu::always_inline]] inline void VerticalStrip(const Source<V>& s, uint8_t* dst, ptrdiff_t dstStep, int height) {
  V w[6] = {s.Row(-2, 0), s.Row(-1, 0), s.Row(0, 0), s.Row(1, 0), s.Row(2, 0), {}};
  V upper{};
  if constexpr (Fy == 1) upper = Taps(w[0], w[1], w[2], w[3]);
  if constexpr (Fy == 3) upper = Taps(w[1], w[2], w[3], w[4]);
  for (int r = 0; r < height; ++r) {
    if constexpr (Fy == 3) w[5] = s.Row(r + 3, 0);  // only the three-quarter position reads a third row below
    V out;
    if constexpr (Fy == 2) out = (Taps(w[1], w[2], w[3], w[4]) + 4) >> 3;
    if constexpr (Fy == 1) {
      const V lower = Taps(w[1], w[2], w[3], w[4]);
      out = QuarterSum<1, 56, 7, 8>(upper, w[2], lower, w[3]);
      upper = lower;
    }
    if constexpr (Fy == 3) {
      const V lower = Taps(w[2], w[3], w[4], w[5]);
      out = QuarterSum<8, 7, 56, 1>(w[2], upper, w[3], lower);
      upper = lower;
    }
    StoreRow(dst + r * dstStep, out);
    for (int i = 0; i < 4; ++i) w[i] = w[i + 1];
    w[4] = Fy == 3 ? w[5] : (r + 1 < height ? s.Row(r + 3, 0) : V{});
  }
}

// Predicts a block whose width is a multiple of 8, in strips of sixteen columns (where the build has
// 256-bit vectors) or eight. A strip reads
// columns -2..width+2 of itself and rows -2..height+2 when its position needs them, and no further.
template <int Fx, int Fy>
void Kernel(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, int width, int height) {
  auto strip = [&]<class V>(V, int c) {
    const Source<V> s{src + c, srcStep};
    if constexpr (Fx == 0 && Fy != 0) {
      VerticalStrip<Fy>(s, dst + c, dstStep, height);
    } else {
      for (int r = 0; r < height; ++r) StoreRow(dst + r * dstStep + c, Predict<Fx, Fy>(s, r, 0));
    }
  };
  int c = 0;
  if constexpr (simd::kWideBytes == 32)  // builds without 256-bit vectors do better with two 8-wide strips
    for (; c + 16 <= width; c += 16) strip(simd::I16x16{}, c);
  for (; c < width; c += 8) strip(I16x8{}, c);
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
