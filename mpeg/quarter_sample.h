// MPEG-4 quarter-sample interpolation (ISO/IEC 14496-2 quarter-sample motion compensation): the eight-tap
// half-sample filter (-1, 3, -6, 20, 20, -6, 3, -1) / 32 with mirroring at the edges of the reference block, and
// the quarter positions as rounded means of a half-sample value and its integer neighbour.
//
// The filter reads only the W + 1 by H + 1 samples of the block (the extra column for a horizontal fraction, the
// extra row for a vertical one); the taps that fall outside mirror back into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "motion/half_sample.h"

namespace zynqo::mpeg {

using QuarterPelKernel = void (*)(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

namespace quarter_sample {

using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::U8x16;

// Index m of a tap in 0 .. Last mirrored into the block: -1, -2, -3 to 0, 1, 2 and Last + 1 .. + 3 to Last ..
// Last - 2.
constexpr int Mirror(int m, int last) { return m < 0 ? -m - 1 : m > last ? 2 * last + 1 - m : m; }

// The filter on eight 16-bit tap vectors: clamp((8 S + 128 - R) >> 8) with S the unscaled sum, which equals
// (S + 16 - R) >> 5 and keeps every sum within 16 bits.
template <int R>
[[gnu::always_inline]] inline I16x8 Filter(const I16x8 (&t)[8]) {
  const I16x8 s = 20 * (t[3] + t[4]) - 6 * (t[2] + t[5]) + 3 * (t[1] + t[6]) - (t[0] + t[7]);
  return (s + simd::Splat<I16x8>(16 - R)) >> 5;
}

// The horizontal stage on one row of W (8 or 16) outputs: the half-sample value (Fx 2) or its mean with the
// sample on its left (Fx 1) or right (Fx 3). Reads W + 1 samples.
template <int W, int Fx, int R>
[[gnu::always_inline]] inline U8x16 HorizontalRow(const uint8_t* p) {
  alignas(16) uint8_t e[32];  // e[3 + i] = p[i] for i = -3 .. W + 3, mirrored
  StoreBytes<W>(e + 3, LoadBytes<W>(p));
  e[3 + W] = p[W];
  e[0] = p[2], e[1] = p[1], e[2] = p[0];
  e[W + 4] = p[W], e[W + 5] = p[W - 1], e[W + 6] = p[W - 2];
  I16x8 lo[8], hi[8];
  for (int t = 0; t < 8; ++t) {
    const U8x16 v = simd::Load<U8x16>(e + t);
    lo[t] = simd::WidenLo(v);
    hi[t] = simd::WidenHi(v);
  }
  const U8x16 half = simd::PackUnsignedSat(Filter<R>(lo), W > 8 ? Filter<R>(hi) : I16x8{});
  if constexpr (Fx == 2) {
    return half;
  } else {
    return motion::Mean2<R>(half, simd::Load<U8x16>(e + (Fx == 1 ? 3 : 4)));
  }
}

template <int W, int H, int Fx, int Fy, int R>
void InterpolateQuarterPel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  static_assert(Fx != 0 || Fy != 0);
  const ptrdiff_t step = srcStep;
  if constexpr (Fy == 0) {
    for (int y = 0; y < H; ++y) StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), HorizontalRow<W, Fx, R>(pSrc + y * step));
  } else {
    U8x16 rows[H + 1];
    for (int m = 0; m <= H; ++m) {
      if constexpr (Fx == 0) {
        rows[m] = LoadBytes<W>(pSrc + m * step);
      } else {
        rows[m] = HorizontalRow<W, Fx, R>(pSrc + m * step);
      }
    }
    for (int y = 0; y < H; ++y) {
      I16x8 lo[8], hi[8];
      for (int t = 0; t < 8; ++t) {
        const U8x16 v = rows[Mirror(y - 3 + t, H)];
        lo[t] = simd::WidenLo(v);
        hi[t] = simd::WidenHi(v);
      }
      U8x16 out = simd::PackUnsignedSat(Filter<R>(lo), W > 8 ? Filter<R>(hi) : I16x8{});
      if constexpr (Fy != 2) out = motion::Mean2<R>(out, rows[Fy == 1 ? y : y + 1]);
      StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), out);
    }
  }
}

template <int W, int H, int Position, int R>
constexpr QuarterPelKernel Entry() {
  if constexpr (Position == 0) {
    return motion::CopyBlock<W, H>;
  } else {
    return InterpolateQuarterPel<W, H, (Position & 3), (Position >> 2), R>;
  }
}

template <int W, int H, int... P>
constexpr auto MakeTable(std::integer_sequence<int, P...>) {
  return std::array<QuarterPelKernel, 32>{Entry<W, H, (P >> 1), (P & 1)>()...};
}

}  // namespace quarter_sample

// Kernels by (quarterPelPosition & 15) * 2 + (roundingControl & 1); position 0 is the block copy.
template <int W, int H>
inline constexpr std::array<QuarterPelKernel, 32> kQuarterPelTable =
    quarter_sample::MakeTable<W, H>(std::make_integer_sequence<int, 32>());

constexpr int QuarterPelIndex(int32_t position, int32_t roundingControl) {
  return (position & 15) * 2 + (roundingControl & 1);
}

}  // namespace zynqo::mpeg
