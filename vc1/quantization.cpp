// The VC-1 forward quantizers of an encoder: division by the double quantizer step as a 16-bit multiply, a
// fixed shift of 16 and the row's shift, from the divisor table, which defines the exact results.
#include "simd/simd.h"
#include "vc1/coefficient_block.h"
#include "vc1/standard_tables.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

using simd::I16x8;

// D(x) of the divisor row, lane by lane. Kind 0: the multiplier fits a signed 16-bit weight; kind 1: it is held
// as multiplier - 65536 and x is added back to the high half; kind 2: a power of two.
template <int Kind>
[[gnu::always_inline]] inline I16x8 Divide(I16x8 x, I16x8 multiplier, int shift) {
  const I16x8 negative = x >> 15;  // -1 where x < 0
  if constexpr (Kind == 2) {
    return (x + (multiplier & negative)) >> shift;
  } else {
    I16x8 high = simd::MulHigh(x, multiplier);
    if constexpr (Kind == 1) high = simd::Cast<I16x8>(simd::Cast<simd::U16x8>(high) + simd::Cast<simd::U16x8>(x));
    return (high >> shift) - negative;
  }
}

struct QuantJob {
  int16_t* block;
  ptrdiff_t step;
  int32_t width, height;
  int32_t doubleQuant;
  const QuantDivisor* row;
};

// Quantizes every position of the job's block in place; the non-uniform quantizer first moves each value
// half a step toward zero.
template <bool Nonuniform, int Kind>
void QuantizeBlock(const QuantJob& job) {
  const I16x8 multiplier = simd::Splat<I16x8>(int16_t(job.row->multiplier));
  const I16x8 half = simd::Splat<I16x8>(int16_t(job.doubleQuant >> 1));
  const int shift = job.row->shift;
  for (int i = 0; i < job.height; ++i) {
    int16_t* p = RowAt(job.block, job.step, i);
    I16x8 x = job.width == 8 ? LoadRow<8>(p) : LoadRow<4>(p);
    if constexpr (Nonuniform) {
      const I16x8 zero{};
      x -= simd::Select(x > zero, half, zero) - simd::Select(x < zero, half, zero);
    }
    const I16x8 level = Divide<Kind>(x, multiplier, shift);
    if (job.width == 8)
      StoreRow<8>(p, level);
    else
      StoreRow<4>(p, level);
  }
}

using QuantKernel = void (*)(const QuantJob&);
// By operation (uniform, non-uniform) and the divisor row's kind.
constexpr QuantKernel kQuantKernels[2][3] = {
    {QuantizeBlock<false, 0>, QuantizeBlock<false, 1>, QuantizeBlock<false, 2>},
    {QuantizeBlock<true, 0>, QuantizeBlock<true, 1>, QuantizeBlock<true, 2>},
};

bool QuantInRange(int32_t doubleQuant) { return doubleQuant >= 2 && doubleQuant <= 62; }

ZynStatus QuantizeIntra(int16_t* block, int32_t step, int32_t doubleQuant, bool nonuniform) {
  if (!block) return StatusNullPointer;
  if (!QuantInRange(doubleQuant)) return StatusOutOfRange;
  const QuantDivisor& row = kQuantDivisors[doubleQuant - 2];
  const int16_t dc = Get16(block);
  kQuantKernels[nonuniform][row.kind]({block, step, 8, 8, doubleQuant, &row});
  Put16(block, dc);
  return StatusOk;
}

ZynStatus QuantizeInter(int16_t* block, int32_t step, int32_t doubleQuant, Size roi, bool nonuniform) {
  if (!block) return StatusNullPointer;
  if (!QuantInRange(doubleQuant)) return StatusOutOfRange;
  if (!InterSide(roi.height) || !InterSide(roi.width)) return StatusBadSize;
  const QuantDivisor& row = kQuantDivisors[doubleQuant - 2];
  kQuantKernels[nonuniform][row.kind]({block, step, roi.width, roi.height, doubleQuant, &row});
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniQuantIntraUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                               int32_t doubleQuant) {
  return QuantizeIntra(pSrcDst, srcDstStep, doubleQuant, false);
}

extern "C" ZynStatus ZYNAPI zyniQuantIntraNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                  int32_t doubleQuant) {
  return QuantizeIntra(pSrcDst, srcDstStep, doubleQuant, true);
}

extern "C" ZynStatus ZYNAPI zyniQuantInterUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                               int32_t doubleQuant, Size roiSize) {
  return QuantizeInter(pSrcDst, srcDstStep, doubleQuant, roiSize, false);
}

extern "C" ZynStatus ZYNAPI zyniQuantInterNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                  int32_t doubleQuant, Size roiSize) {
  return QuantizeInter(pSrcDst, srcDstStep, doubleQuant, roiSize, true);
}
