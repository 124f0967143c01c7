// The H.261 loop filter of one 8x8 block (ITU-T H.261 3.2.3): the separable filter 1/4, 1/2, 1/4,
// applied across the block's inside only; edge samples are filtered along the edge, corners kept.
//
// One row of eight 16-bit lanes at a time. The horizontal pass gives the unrounded sums H of the inner
// columns and 4 x the sample in the two edge columns, so that the vertical pass, (H(y-1) + 2H(y) + H(y+1) + 8)
// >> 4 inside and (H + 2) >> 2 on the edge rows, yields every case of the rule with the same bits.
#include <stddef.h>

#include "simd/simd.h"
#include "zynqo/mpeg_coding.h"

namespace {

using zynqo::simd::I16x8;
namespace simd = zynqo::simd;

I16x8 HorizontalSums(const uint8_t* row) {
  const I16x8 s = simd::Cast<I16x8>(simd::WidenLo(simd::LoadLow<8>(row)));
  constexpr I16x8 edge = {-1, 0, 0, 0, 0, 0, 0, -1};
  const I16x8 inner = simd::ShiftBytesUp<2>(s) + (s << 1) + simd::ShiftBytesDown<2>(s);
  return (inner & ~edge) | ((s << 2) & edge);
}

void Store(uint8_t* row, I16x8 v) { simd::StoreLow<8>(row, simd::PackUnsignedSat(v, v)); }

}  // namespace

extern "C" ZynStatus ZYNAPI zyniFilter8x8_H261_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                      int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  I16x8 h[8];
  for (int y = 0; y < 8; ++y) h[y] = HorizontalSums(pSrc + ptrdiff_t(y) * srcStep);
  const I16x8 two = simd::Splat<I16x8>(2), eight = simd::Splat<I16x8>(8);
  Store(pDst, (h[0] + two) >> 2);
  for (int y = 1; y < 7; ++y) Store(pDst + ptrdiff_t(y) * dstStep, (h[y - 1] + (h[y] << 1) + h[y + 1] + eight) >> 4);
  Store(pDst + ptrdiff_t(7) * dstStep, (h[7] + two) >> 2);
  return StatusOk;
}
