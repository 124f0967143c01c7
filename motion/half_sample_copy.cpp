// Copy, average and add of 8-bit blocks at half-sample positions.
#include <array>
#include <utility>

#include "motion/half_sample.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

// A kernel followed by the export's StatusOk: the exports jump to these, so a call costs one jump.
template <auto Kernel>
struct ThenOk;
// Deducing A... from the kernel's own type gives Call exactly the kernel's parameters, so its
// address fits HalfPelEntry without a cast. The wrapper is needed because the kernels return void,
// and a void function may not be called through a pointer type that returns a status. The primary
// template has no body, so any other kind of Kernel fails to compile.
template <class... A, void (*Kernel)(A...)>
struct ThenOk<Kernel> {
  // The attribute asks for the kernel to be inlined here, which leaves no second call between the
  // table entry and the pixel work.
  [[gnu::flatten]] static ZynStatus Call(A... a) {
    Kernel(a...);
    return StatusOk;
  }
};

using HalfPelEntry = ZynStatus (*)(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

// Table is a reference template parameter, so Table[I] is a constant and can itself be a template
// argument of ThenOk. That needs a table whose contents are known at compile time.
template <const HalfPelKernel (&Table)[8], size_t... I>
constexpr std::array<HalfPelEntry, 8> Entries(std::index_sequence<I...>) {
  // The pack expands in rising order of I, so entry i wraps kernel i and an index made for Table
  // is valid for the wrapped array too.
  return {ThenOk<Table[I]>::Call...};
}
template <const HalfPelKernel (&Table)[8]>
inline constexpr std::array<HalfPelEntry, 8> kEntries = Entries<Table>(std::make_index_sequence<8>());

// Common body of the copying and the in-place averaging exports: Table alone fixes the block size
// and what happens to the destination.
template <const HalfPelKernel (&Table)[8]>
ZynStatus CopyHP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t halfPelFlags,
                 int32_t roundingControl) {
  if (!pSrc || !pDst) return StatusNullPointer;
  // The subscript is not range-checked here, so HalfPelTableIndex has to yield 0 to 7. Flags and
  // rounding stop at this point, because the chosen entry already embodies them.
  return kEntries<Table>[HalfPelTableIndex(halfPelFlags, roundingControl)](pSrc, srcStep, pDst, dstStep);
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

// Without flags there is one possible kernel, so it is named directly and no table is involved.
ZynStatus ZYNAPI zyniCopy16x16_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  CopyBlock<16, 16>(pSrc, srcStep, pDst, dstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCopy8x8_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  CopyBlock<8, 8>(pSrc, srcStep, pDst, dstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCopy16x16HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                        int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateHalfPelTable<16, 16>>(pSrc, srcStep, pDst, dstStep, halfPelFlags, roundingControl);
}

// The table's arguments keep the order of the size in the name, 16 then 8.
ZynStatus ZYNAPI zyniCopy16x8HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                       int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateHalfPelTable<16, 8>>(pSrc, srcStep, pDst, dstStep, halfPelFlags, roundingControl);
}

ZynStatus ZYNAPI zyniCopy8x4HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateHalfPelTable<8, 4>>(pSrc, srcStep, pDst, dstStep, halfPelFlags, roundingControl);
}

ZynStatus ZYNAPI zyniCopy8x8HP_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateHalfPelTable<8, 8>>(pSrc, srcStep, pDst, dstStep, halfPelFlags, roundingControl);
}

// CopyHP treats pSrcDst as a plain destination, but the kernels of this table average into it, so
// it must hold valid pixels before the call.
ZynStatus ZYNAPI zyniInterpolateAverage16x16_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                     int32_t srcDstStep, int32_t halfPelFlags,
                                                     int32_t roundingControl) {
  return CopyHP<kInterpolateAverageHalfPelTable<16, 16>>(pSrc, srcStep, pSrcDst, srcDstStep, halfPelFlags,
                                                         roundingControl);
}

ZynStatus ZYNAPI zyniInterpolateAverage16x8_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                    int32_t srcDstStep, int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateAverageHalfPelTable<16, 8>>(pSrc, srcStep, pSrcDst, srcDstStep, halfPelFlags,
                                                        roundingControl);
}

ZynStatus ZYNAPI zyniInterpolateAverage8x4_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                   int32_t srcDstStep, int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateAverageHalfPelTable<8, 4>>(pSrc, srcStep, pSrcDst, srcDstStep, halfPelFlags,
                                                       roundingControl);
}

ZynStatus ZYNAPI zyniInterpolateAverage8x8_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                   int32_t srcDstStep, int32_t halfPelFlags, int32_t roundingControl) {
  return CopyHP<kInterpolateAverageHalfPelTable<8, 8>>(pSrc, srcStep, pSrcDst, srcDstStep, halfPelFlags,
                                                       roundingControl);
}

// The position is fixed at Full and the rounding argument at 0, so the averaging kernel is
// instantiated directly and the status is returned here.
ZynStatus ZYNAPI zyniAverage16x16_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst || !pSrc) return StatusNullPointer;
  InterpolateAverageHalfPel<16, 16, HalfPel::Full, 0>(pSrc, srcStep, pSrcDst, srcDstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniAverage8x8_8u_C1IR(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst || !pSrc) return StatusNullPointer;
  InterpolateAverageHalfPel<8, 8, HalfPel::Full, 0>(pSrc, srcStep, pSrcDst, srcDstStep);
  return StatusOk;
}

// Both inputs stay const and each of the three planes has a step of its own; the result goes to
// pDst instead of replacing an input.
ZynStatus ZYNAPI zyniAverage16x16_8u_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                         uint8_t* pDst, int32_t dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  AverageBlock<16, 16>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniAverage8x8_8u_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       uint8_t* pDst, int32_t dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  AverageBlock<8, 8>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniAdd8x8HP_16s8u_C1RS(const int16_t* pResidual, int32_t residualStep, const uint8_t* pRef,
                                         int32_t refStep, uint8_t* pDst, int32_t dstStep, int32_t halfPelFlags,
                                         int32_t roundingControl) {
  if (!pResidual || !pRef || !pDst) return StatusNullPointer;
  // These kernels take a residual as well, so they do not match HalfPelEntry and are called
  // straight from their own table, with the same index function as the copies.
  kAddPredHalfPelTable<8, 8>[HalfPelTableIndex(halfPelFlags, roundingControl)](pResidual, residualStep, pRef, refStep,
                                                                               pDst, dstStep);
  return StatusOk;
}

// pSrcDst supplies the prediction and receives the sum, so no position or rounding is needed.
ZynStatus ZYNAPI zyniAdd8x8_16s8u_C1IRS(const int16_t* pResidual, int32_t residualStep, uint8_t* pSrcDst,
                                        int32_t srcDstStep) {
  if (!pResidual || !pSrcDst) return StatusNullPointer;
  AddResidualInPlace<8, 8>(pResidual, residualStep, pSrcDst, srcDstStep);
  return StatusOk;
}

ZynStatus ZYNAPI zyniAddC8x8_16s8u_C1IR(int32_t value, uint8_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  // Only the low 16 bits of value count: 65537 adds 1, and 40000 adds -25536.
  const I16x8 add = simd::Splat<I16x8>(int16_t(uint16_t(uint32_t(value))));
  for (int y = 0; y < 8; ++y, pSrcDst += srcDstStep) {
    const Row16 p = Widen(LoadBytes<8>(pSrcDst));
    // The saturating add holds 255 + 32767 at 32767, where a wrapping add would give -32514 and
    // turn a bright pixel negative before narrowing. The upper half is just zero filler, as eight
    // bytes are stored.
    StoreBytes<8>(pSrcDst, NarrowToBytes({simd::AddSat(p.lo, add), I16x8{}}));
  }
  return StatusOk;
}

}  // extern "C"
