// VC-1 range mapping (SMPTE 421M, 8.1.1.4 RANGE_MAPY / RANGE_MAPUV): samples move away from 128 by (R + 9) / 8.
#include "frame/clamp.h"
#include "simd/simd.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

using simd::U8x16;

// In 16-bit lanes: |s - 128| (R + 9) stays within 2048.
template <class V>
[[gnu::always_inline]] inline V MapLanes(V s, int16_t scale) {
  // The + 4 before the arithmetic shift rounds to nearest with halves going up. At R = 0 the scale
  // is 9, so s = 132 gives (36 + 4) >> 3 = 5, hence 133, while s = 124 gives (-36 + 4) >> 3 = -4
  // and stays 124.
  const V mid = simd::Splat<V>(128);
  return (((s - mid) * scale + simd::Splat<V>(4)) >> 3) + mid;
}

template <class V>
[[gnu::always_inline]] inline V MapBytes(V v, int16_t scale) {
  // Lanes may leave 0..255 here and the saturating pack brings them back: s = 200 at R = 7 maps to
  // 144 + 128 = 272 and is stored as 255.
  return simd::PackUnsignedSat(MapLanes(simd::WidenLo(v), scale), MapLanes(simd::WidenHi(v), scale));
}

template <int Bytes>
[[gnu::always_inline]] inline void MapRun(const uint8_t* s, uint8_t* d, int16_t scale) {
  if constexpr (Bytes == simd::kWideBytes)
    simd::Store(d, MapBytes(simd::Load<simd::WideU8>(s), scale));
  else if constexpr (Bytes == 16)
    simd::Store(d, MapBytes(simd::Load<U8x16>(s), scale));
  else
    simd::StoreLow<Bytes>(d, MapBytes(simd::LoadLow<Bytes>(s), scale));
}

void MapRegion(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, int32_t width, int32_t height,
               int32_t rangeMap) {
  const int16_t scale = int16_t(rangeMap + 9);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcStep;
    uint8_t* d = dst + y * dstStep;
    int32_t x = 0;
    // Each run loads its bytes before storing them. The shrinking runs below never touch a byte
    // past width: a width of 31 ends in runs of 16, 8, 4 and 2 and one scalar sample.
    for (; x + simd::kWideBytes <= width; x += simd::kWideBytes) MapRun<simd::kWideBytes>(s + x, d + x, scale);
    if (simd::kWideBytes > 16 && x + 16 <= width) MapRun<16>(s + x, d + x, scale), x += 16;
    if (x + 8 <= width) MapRun<8>(s + x, d + x, scale), x += 8;
    if (x + 4 <= width) MapRun<4>(s + x, d + x, scale), x += 4;
    if (x + 2 <= width) MapRun<2>(s + x, d + x, scale), x += 2;
    if (x < width) {
      // Same arithmetic as MapLanes, with Clamp in place of the saturating pack, so a sample's
      // result does not depend on its column.
      const int32_t t = (((int32_t(s[x]) - 128) * (rangeMap + 9) + 4) >> 3) + 128;
      d[x] = uint8_t(Clamp(t, 0, 255));
    }
  }
}

}  // namespace
}  // namespace zynqo::vc1

extern "C" ZynStatus ZYNAPI zyniRangeMapping_VC1_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                        int32_t dstStep, Size roiSize, int32_t rangeMapValue) {
  if (!pSrc || !pDst) return StatusNullPointer;
  // The unsigned cast turns negative values into huge ones, so one comparison enforces 0..7.
  if (uint32_t(rangeMapValue) > 7u) return StatusOutOfRange;
  if (roiSize.width < 1 || roiSize.height < 1) return StatusOk;
  zynqo::vc1::MapRegion(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, rangeMapValue);
  return StatusOk;
}
