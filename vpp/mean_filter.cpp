// The box-mean filter: rotating lines of horizontal sums, added up for each output row.
#include "vpp/mean_filter.h"

#include <stddef.h>

#include "frame/vector_helpers.h"
#include "simd/simd.h"

namespace zynqo::vpp {
namespace {

// (S + 5) 455 >> 12 is S / 9 and (S + 13) 10485 >> 18 is S / 25, rounded to nearest, for every sum that nine
// or twenty-five samples can give.
template <int Radius>
inline uint8_t Mean(int32_t sum) {
  if constexpr (Radius == 1)
    return uint8_t(((sum + 5) * 455) >> 12);
  else
    return uint8_t(((sum + 13) * 10485) >> 18);
}

using V = simd::WideU8;
using W = simd::WideU16;
constexpr int kLanes = simd::kWideBytes;

// The same divisions on 16-bit lanes: ((S + 5) 455) >> 12 is the high half of ((S + 5) << 4) 455, and
// ((S + 13) 10485) >> 18 that of (S + 13) 10485 shifted twice more; the sums stay below 2^16 / 16 and 2^16.
template <int Radius>
[[gnu::always_inline]] inline W Mean(W sum) {
  if constexpr (Radius == 1)
    return simd::MulHigh((sum + simd::Splat<W>(5)) << 4, simd::Splat<W>(455));
  else
    return simd::MulHigh(sum + simd::Splat<W>(13), simd::Splat<W>(10485)) >> 2;
}

// Row sums are at most 5 x 255, so the line buffers (allocated as 32-bit lines) hold them as 16-bit values.
// The channel count only spaces the taps, so it is an argument: one instance serves one and three channels.
template <int Radius>
ZynStatus FilterMean(const uint8_t* pSrc, ptrdiff_t srcStep, uint8_t* pDst, ptrdiff_t dstStep, int32_t width,
                     int32_t height, int channels) {
  constexpr int kLines = 2 * Radius + 1;
  const int64_t n = int64_t(width) * channels;
  const int64_t cells = n * (kLines + (Radius == 2 ? 1 : 0));  // the 5 x 5 form keeps an accumulator line too
  int32_t* lines = cells <= INT32_MAX ? AllocVector_32s(int32_t(cells)) : nullptr;
  if (!lines) return StatusNoMemory;
  uint16_t* sums = reinterpret_cast<uint16_t*>(lines);
  auto line = [&](ptrdiff_t row) { return sums + ((row % kLines + kLines) % kLines) * n; };
  auto sumRow = [&](ptrdiff_t row) {
    const uint8_t* s = pSrc + row * srcStep;
    uint16_t* out = line(row);
    ptrdiff_t x = 0;
    for (; x + kLanes <= n; x += kLanes) {
      W lo = simd::Splat<W>(0), hi = lo;
      for (int d = -Radius; d <= Radius; ++d) {
        const V v = simd::Load<V>(s + x + d * channels);
        lo += simd::Cast<W>(simd::WidenLo(v));
        hi += simd::Cast<W>(simd::WidenHi(v));
      }
      // Kept in the order of the widened halves; the column sums read them back the same way and the pack
      // restores the sample order.
      simd::Store(out + x, lo);
      simd::Store(out + x + kLanes / 2, hi);
    }
    for (; x < n; ++x) {
      int sum = 0;
      for (int d = -Radius; d <= Radius; ++d) sum += s[x + d * channels];
      out[x] = uint16_t(sum);
    }
  };
  for (ptrdiff_t r = -Radius; r < Radius; ++r) sumRow(r);
  for (ptrdiff_t y = 0; y < height; ++y) {
    sumRow(y + Radius);
    uint8_t* out = pDst + y * dstStep;
    ptrdiff_t x = 0;
    for (; x + kLanes <= n; x += kLanes) {
      W a = simd::Splat<W>(0), b = a;
      for (int d = -Radius; d <= Radius; ++d) {
        a += simd::Load<W>(line(y + d) + x);
        b += simd::Load<W>(line(y + d) + x + kLanes / 2);
      }
      using I = simd::Widened<V>;
      simd::Store(out + x, simd::PackUnsignedSat(simd::Cast<I>(Mean<Radius>(a)), simd::Cast<I>(Mean<Radius>(b))));
    }
    for (; x < n; ++x) {
      int32_t sum = 0;
      for (int d = -Radius; d <= Radius; ++d) sum += line(y + d)[x];
      out[x] = Mean<Radius>(sum);
    }
  }
  FreeVector(lines);
  return StatusOk;
}

ZynStatus Dispatch(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width, int32_t height,
                   int32_t maskCode, int channels) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  if (maskCode == MeanMask3x3) return FilterMean<1>(pSrc, srcStep, pDst, dstStep, width, height, channels);
  if (maskCode == MeanMask5x5) return FilterMean<2>(pSrc, srcStep, pDst, dstStep, width, height, channels);
  return StatusBadMask;
}

}  // namespace

ZynStatus FilterMean_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                            int32_t height, int32_t maskCode) {
  return Dispatch(pSrc, srcStep, pDst, dstStep, width, height, maskCode, 1);
}

ZynStatus FilterMean3x3_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                               int32_t height) {
  return FilterMean<1>(pSrc, srcStep, pDst, dstStep, width, height, 1);
}

ZynStatus FilterMean_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                            int32_t height, int32_t maskCode) {
  return Dispatch(pSrc, srcStep, pDst, dstStep, width, height, maskCode, 3);
}

}  // namespace zynqo::vpp
