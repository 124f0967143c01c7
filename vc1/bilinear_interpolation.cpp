// The VC-1 bilinear quarter-sample filter (SMPTE 421M, 8.3.6.5.1): weights (4 - dx)(4 - dy), dx (4 - dy),
// (4 - dx) dy and dx dy over the four neighbours, + 8 - r, >> 4. Positions with an odd fraction have a kernel
// each; the even ones are the half-sample kernels of motion compensation.
#include <array>

#include "motion/half_sample.h"
#include "motion/row_access.h"
#include "simd/simd.h"
#include "vc1/quarter_sample.h"

namespace zynqo::vc1 {
namespace {

using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::U8x16;

struct Wide {
  I16x8 lo, hi;
};

// (4 - dx) a + dx b of one row, b the same channel's next sample (Distance bytes on); b is read only Across, for
// dx > 0. The weights are 4 - dx and dx in every lane.
template <int Bytes, int Distance, bool Across>
[[gnu::always_inline]] inline Wide HorizontalSum(const uint8_t* p, I16x8 left, I16x8 right) {
  const U8x16 a = LoadBytes<Bytes>(p);
  Wide w = {simd::WidenLo(a), Bytes == 16 ? simd::WidenHi(a) : I16x8{}};
  if constexpr (!Across) {
    w.lo <<= 2;
    w.hi <<= 2;
  } else {
    const U8x16 b = LoadBytes<Bytes>(p + Distance);
    w.lo = w.lo * left + simd::WidenLo(b) * right;
    if constexpr (Bytes == 16) w.hi = w.hi * left + simd::WidenHi(b) * right;
  }
  return w;
}

// A block of Bytes x H bytes at a position with an odd fraction: dx > 0 exactly when Across, dy > 0 when Down.
// Row H is read only Down. The fractions are values, not template arguments: the multiplies cost the same, and
// twelve positions share three kernels a size.
template <int Bytes, int H, int Distance, bool Across, bool Down>
void Bilinear(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int dx, int dy, int r) {
  const I16x8 round = simd::Splat<I16x8>(int16_t(8 - r));
  const I16x8 left = simd::Splat<I16x8>(int16_t(4 - dx)), right = simd::Splat<I16x8>(int16_t(dx));
  const I16x8 up = simd::Splat<I16x8>(int16_t(4 - dy)), down = simd::Splat<I16x8>(int16_t(dy));
  Wide above = HorizontalSum<Bytes, Distance, Across>(src, left, right);
  for (int y = 0; y < H; ++y) {
    Wide sum;
    if constexpr (!Down) {
      sum = {(above.lo << 2) + round, (above.hi << 2) + round};
      if (y + 1 < H) above = HorizontalSum<Bytes, Distance, Across>(src + ptrdiff_t(y + 1) * srcStep, left, right);
    } else {
      const Wide below = HorizontalSum<Bytes, Distance, Across>(src + ptrdiff_t(y + 1) * srcStep, left, right);
      sum = {above.lo * up + below.lo * down + round, above.hi * up + below.hi * down + round};
      above = below;
    }
    StoreBytes<Bytes>(dst + ptrdiff_t(y) * dstStep, simd::PackUnsignedSat(sum.lo >> 4, sum.hi >> 4));
  }
}

using QuarterKernel = void (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int, int, int);

// The odd positions' kernels: dx 0, dy 0, and both fractions non-zero.
template <int Bytes, int H, int Distance>
constexpr std::array<QuarterKernel, 3> kQuarterKernels = {Bilinear<Bytes, H, Distance, false, true>,
                                                          Bilinear<Bytes, H, Distance, true, false>,
                                                          Bilinear<Bytes, H, Distance, true, true>};

// The even positions are the half-sample kernels of motion compensation, by HalfPelTableIndex.
struct Tables {
  std::array<QuarterKernel, 3> quarter;
  const motion::HalfPelKernel* even;
};

template <int Bytes, int H, int Distance>
constexpr Tables MakeTables() {
  return {kQuarterKernels<Bytes, H, Distance>, motion::kInterpolateHalfPelTable<Bytes, H, Distance>};
}

// One channel: 16x16, 8x8, 8x4, 4x4; two channels (bytes x rows): 8x8 as 16 x 8, 8x4 as 16 x 4, 4x4 as 8 x 4.
constexpr Tables kOneChannel[4] = {MakeTables<16, 16, 1>(), MakeTables<8, 8, 1>(), MakeTables<8, 4, 1>(),
                                   MakeTables<4, 4, 1>()};
constexpr Tables kTwoChannels[3] = {MakeTables<16, 8, 2>(), MakeTables<16, 4, 2>(), MakeTables<8, 4, 2>()};
constexpr Size kOneChannelSizes[4] = {{16, 16}, {8, 8}, {8, 4}, {4, 4}};
constexpr Size kTwoChannelSizes[3] = {{8, 8}, {8, 4}, {4, 4}};

int SizeIndex(Size roi, bool twoChannels) {
  if (twoChannels) return roi.width == 8 ? (roi.height == 8 ? 0 : 1) : 2;
  return roi.width == 16 ? 0 : roi.width == 8 ? (roi.height == 8 ? 1 : 2) : 3;
}

}  // namespace

Size BilinearKernelSize(Size roi, bool twoChannels) {
  const int i = SizeIndex(roi, twoChannels);
  return twoChannels ? kTwoChannelSizes[i] : kOneChannelSizes[i];
}

void InterpolateBilinear(const InterpolateQPParams_VC1_8u& p, bool twoChannels) {
  const int dx = p.dx & 3, dy = p.dy & 3, r = p.roundingControl & 1;
  const int i = SizeIndex(p.roiSize, twoChannels);
  const Tables& t = twoChannels ? kTwoChannels[i] : kOneChannel[i];
  if ((dx | dy) & 1)
    t.quarter[dx == 0 ? 0 : dy == 0 ? 1 : 2](p.pSrc, p.srcStep, p.pDst, p.dstStep, dx, dy, r);
  else
    t.even[motion::HalfPelTableIndex((dx >> 1) | (dy & 2), r)](p.pSrc, p.srcStep, p.pDst, p.dstStep);  // dx, dy 0 or 2
}

}  // namespace zynqo::vc1

extern "C" ZynStatus ZYNAPI zyniInterpolateQPBilinear_VC1_8u_C1R(const InterpolateQPParams_VC1_8u* pParams) {
  if (!pParams) return StatusNullPointer;
  zynqo::vc1::InterpolateBilinear(*pParams, false);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateQPBilinear_VC1_8u_C2R(const InterpolateQPParams_VC1_8u* pParams) {
  if (!pParams) return StatusNullPointer;
  zynqo::vc1::InterpolateBilinear(*pParams, true);
  return StatusOk;
}
