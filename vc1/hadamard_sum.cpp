// The 8x8 Walsh-Hadamard transform in natural order and the sum of the absolute values of its coefficients, a
// block cost for an encoder. The transform is linear, so 16-bit lanes that wrap give exactly the low 16 bits
// that the coefficients are stored as.
#include "simd/simd.h"
#include "vc1/coefficient_block.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

using simd::I16x8;
using simd::U16x8;

// The 8-point transform across the eight vectors, lane by lane: butterflies of stride 1, 2, 4.
[[gnu::always_inline]] inline void Butterflies(I16x8 (&v)[8]) {
  for (int h = 1; h < 8; h <<= 1)
    for (int j = 0; j < 8; ++j)
      if (!(j & h)) {
        const U16x8 a = simd::Cast<U16x8>(v[j]), b = simd::Cast<U16x8>(v[j + h]);
        v[j] = simd::Cast<I16x8>(a + b);
        v[j + h] = simd::Cast<I16x8>(a - b);
      }
}

uint32_t Hadamard(I16x8 (&v)[8], int16_t* dst) {
  Butterflies(v);
  simd::Transpose8x8(v);
  Butterflies(v);
  simd::Transpose8x8(v);
  simd::U32x4 sum{};
  for (int u = 0; u < 8; ++u) {
    simd::Store(dst + 8 * u, v[u]);
    const U16x8 a = simd::Abs(v[u]);
    sum += simd::Cast<simd::U32x4>(simd::InterleaveLo(a, U16x8{})) +
           simd::Cast<simd::U32x4>(simd::InterleaveHi(a, U16x8{}));
  }
  return simd::SumLanes(sum);
}

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniHadamard8x8Sum_VC1_16s(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                       uint32_t* pSum) {
  if (!pSrc || !pDst || !pSum) return StatusNullPointer;
  I16x8 v[8];
  for (int i = 0; i < 8; ++i) v[i] = LoadRow<8>(RowAt(pSrc, srcStep, i));
  *pSum = Hadamard(v, pDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniHadamard8x8Sum_VC1_8u16s(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                         uint32_t* pSum) {
  if (!pSrc || !pDst || !pSum) return StatusNullPointer;
  I16x8 v[8];
  for (int i = 0; i < 8; ++i) v[i] = zynqo::simd::WidenLo(zynqo::simd::LoadLow<8>(pSrc + ptrdiff_t(i) * srcStep));
  *pSum = Hadamard(v, pDst);
  return StatusOk;
}
