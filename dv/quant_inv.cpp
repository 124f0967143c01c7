// Inverse quantization of DV and DV100 blocks, in place.
#include "dv/block_arithmetic.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

using simd::WideI16;
using WideI32 = simd::Widened<WideI16>;
// Each loop below advances by this many coefficients, so it must divide 64, or the last load and
// store would run past the block.
constexpr int kLanes = simd::kLanes<WideI16>;

// c = 4 x ((c x t) >> 16): the high half of the product, shifted as unsigned so that it wraps.
void QuantInv(int16_t* block, const int16_t* factors) {
  for (int i = 0; i < 64; i += kLanes) {
    const WideI16 high = simd::MulHigh(simd::Load<WideI16>(block + i), simd::Load<WideI16>(factors + i));
    // With c = 100 and t = 20000 the high half is 30 and the result 120; with c = -100 it is -31,
    // giving -124, because the high half rounds down.
    simd::Store(block + i, simd::Cast<WideI16>(simd::Cast<simd::WideU16>(high) << 2));
  }
}

// c = ((c >> 3) x q x w) >> 16, the product modulo 2^32.
void QuantWeightInv(int16_t* block, const int16_t* q, const int16_t* w) {
  for (int i = 0; i < 64; i += kLanes) {
    // The arithmetic shift rounds down, so -1 stays -1 instead of becoming 0.
    const WideI16 c = simd::Load<WideI16>(block + i) >> 3;
    const WideI16 qv = simd::Load<WideI16>(q + i), wv = simd::Load<WideI16>(w + i);
    const WideI32 lo = MulWrap(MulWrap(simd::WidenLo(c), simd::WidenLo(qv)), simd::WidenLo(wv));
    const WideI32 hi = MulWrap(MulWrap(simd::WidenHi(c), simd::WidenHi(qv)), simd::WidenHi(wv));
    // A 32-bit value shifted right by 16 fits in 16 bits, so the pack never clamps here.
    simd::Store(block + i, simd::PackSignedSat(lo >> 16, hi >> 16));
  }
}

// AC: ((c >> 6) x quantValue x w) >> 5 modulo 2^16; DC: c >> 5.
void QuantWeightInvDV100(int16_t* block, const int16_t* w, int32_t quantValue) {
  // Taken before the loop, which overwrites block[0] along with the AC coefficients.
  const int16_t dc = static_cast<int16_t>(block[0] >> 5);
  const WideI32 qv = simd::Splat<WideI32>(quantValue);
  for (int i = 0; i < 64; i += kLanes) {
    const WideI16 c = simd::Load<WideI16>(block + i) >> 6, wv = simd::Load<WideI16>(w + i);
    const WideI32 lo = MulWrap(MulWrap(simd::WidenLo(c), qv), simd::WidenLo(wv));
    const WideI32 hi = MulWrap(MulWrap(simd::WidenHi(c), qv), simd::WidenHi(wv));
    // For c = 640, quantValue = 4 and w = 16, this gives (10 x 4 x 16) >> 5 = 20.
    simd::Store(block + i, simd::PackSignedSat(Low16After<5>(lo), Low16After<5>(hi)));
  }
  // Neither quantValue nor w[0] affects the DC result.
  block[0] = dc;
}

}  // namespace
}  // namespace zynqo::dv

using namespace zynqo;

extern "C" ZynStatus ZYNAPI zyniQuantInv_DV_16s_C1I(int16_t* pSrcDst, const int16_t* pQuantInvTable) {
  if (!pSrcDst || !pQuantInvTable) return StatusNullPointer;
  dv::QuantInv(pSrcDst, pQuantInvTable);
  return StatusOk;
}

// Both tables must hold 64 entries, in the same order as the coefficients.
extern "C" ZynStatus ZYNAPI zyniQuantWeightBlockInv_DV_16s_C1I(int16_t* pSrcDst, const int16_t* pQuantTable,
                                                               const int16_t* pWeightTable) {
  if (!pSrcDst || !pQuantTable || !pWeightTable) return StatusNullPointer;
  dv::QuantWeightInv(pSrcDst, pQuantTable, pWeightTable);
  return StatusOk;
}

// quantValue is used unchecked; zero clears every AC coefficient and leaves the DC as c >> 5.
extern "C" ZynStatus ZYNAPI zyniQuantWeightBlockInv_DV100_16s_C1I(int16_t* pSrcDst, const int16_t* pWeightTable,
                                                                  int32_t quantValue) {
  if (!pSrcDst || !pWeightTable) return StatusNullPointer;
  dv::QuantWeightInvDV100(pSrcDst, pWeightTable, quantValue);
  return StatusOk;
}
