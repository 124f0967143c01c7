// The VC-1 inverse quantizers (SMPTE 421M, 8.1.3.8: uniform and non-uniform AC reconstruction), in 16-bit lanes:
// the results are stored as their low 16 bits, which wrapping 16-bit arithmetic gives directly. Each call also
// reports the non-zero region of what it wrote, for the inverse transforms.
#include <bit>

#include "simd/simd.h"
#include "vc1/coefficient_block.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

using simd::I16x8;
using simd::U16x8;

// Arguments of one kernel call. src and dst are the same pointer in the in-place forms, so a
// kernel must read whatever it still needs before storing over it.
struct InverseJob {
  const int16_t* src;
  ptrdiff_t srcStep;
  int16_t* dst;
  ptrdiff_t dstStep;
  int32_t width, height;
  int32_t doubleQuant;
  bool intra;
  bool judgeSource;  // the region follows the source levels, not the stored results
};

// One pass over the block: reconstruct, store, and note which rows and columns hold a judged non-zero value.
template <bool Nonuniform, int Width>
Size Reconstruct(const InverseJob& job) {
  // Only the low 16 bits of doubleQuant take part in the multiply.
  const U16x8 step = simd::Splat<U16x8>(uint16_t(job.doubleQuant));
  // The halving drops the odd bit: a doubleQuant of 7 gives a half of 3.
  const I16x8 half = simd::Splat<I16x8>(int16_t(uint16_t(uint32_t(job.doubleQuant) >> 1)));
  const I16x8 zero{};
  constexpr I16x8 firstLane = {-1, 0, 0, 0, 0, 0, 0, 0};
  I16x8 columns{};
  uint32_t rows = 0;
  // Read before the loop, because an in-place call overwrites this position when row 0 is stored.
  const int16_t dc = Get16(job.src);
  for (int i = 0; i < job.height; ++i) {
    const I16x8 x = LoadRow<Width>(RowAt(job.src, job.srcStep, i));
    // Multiplying in unsigned lanes makes overflow wrap, and the low 16 bits are the same as for a
    // signed product: level -3 with doubleQuant 10 gives -30.
    I16x8 y = simd::Cast<I16x8>(simd::Cast<U16x8>(x) * step);
    if constexpr (Nonuniform) {
      // Adds half with the sign of the level, so the magnitude grows and a zero level stays zero.
      // With doubleQuant 10, level 3 gives 30 + 5 = 35 and level -3 gives -35.
      const I16x8 sign = simd::Select(x > zero, half, zero) - simd::Select(x < zero, half, zero);
      y = simd::Cast<I16x8>(simd::Cast<U16x8>(y) + simd::Cast<U16x8>(sign));
    }
    // The two choices differ when a product wraps to zero: in the uniform kernel, level 4096 with
    // doubleQuant 16 is 65536, stored as 0, so it counts when judged by source but not by result.
    I16x8 nonzero = (job.judgeSource ? x : y) != zero;
    // The intra DC is not judged, since its scaled value is replaced after the loop. The other
    // lanes of row 0 still count.
    if (job.intra && i == 0) nonzero &= ~firstLane;
    columns |= nonzero;
    if (simd::AnyNonZero(nonzero)) rows |= 1u << i;
    StoreRow<Width>(RowAt(job.dst, job.dstStep, i), y);
  }
  // The loop scaled the DC along with the rest of row 0; this puts the unscaled value back.
  if (job.intra) Put16(job.dst, dc);
  // Packing narrows each column's 0 or -1 lane to a byte, so the mask holds one bit per column,
  // column 0 lowest.
  const uint32_t columnBits =
      uint32_t(simd::MoveMask(simd::Cast<simd::U8x16>(simd::PackSignedSat(columns, zero)))) & 0xFFu;
  // The bit width is the index of the last non-zero column or row plus one. Non-zero values in
  // columns 0 and 5 give bits 0x21 and a width of 6, gaps included; a block with none gives 0 x 0.
  Size nz = {int32_t(std::bit_width(columnBits)), int32_t(std::bit_width(rows))};
  // Matters only when no AC value was judged non-zero: the region then still covers the DC, even a
  // zero one.
  if (job.intra) {
    if (nz.width < 1) nz.width = 1;
    if (nz.height < 1) nz.height = 1;
  }
  return nz;
}

using InverseKernel = Size (*)(const InverseJob&);
// By rule (uniform, non-uniform) and block width (4, 8).
constexpr InverseKernel kInverseKernels[2][2] = {
    {Reconstruct<false, 4>, Reconstruct<false, 8>},
    {Reconstruct<true, 4>, Reconstruct<true, 8>},
};

// Intra blocks are always 8x8 and keep their DC unscaled. The region follows the stored results in
// both the in-place and the two-buffer forms.
ZynStatus InverseIntra(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, int32_t doubleQuant,
                       Size* nz, bool nonuniform) {
  if (!src || !dst || !nz) return StatusNullPointer;
  *nz = kInverseKernels[nonuniform][1]({src, srcStep, dst, dstStep, 8, 8, doubleQuant, true, false});
  return StatusOk;
}

// Inter blocks have no special DC: position (0, 0) is scaled and judged like the rest, and the
// region may come back as 0 x 0.
ZynStatus InverseInter(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, int32_t doubleQuant,
                       Size roi, Size* nz, bool nonuniform, bool inPlace) {
  if (!src || !dst || !nz) return StatusNullPointer;
  // Must precede the kernel choice, which sends any width other than 8 to the 4-column kernel. On
  // failure neither dst nor nz is written.
  if (!InterSide(roi.height) || !InterSide(roi.width)) return StatusBadSize;
  *nz = kInverseKernels[nonuniform][roi.width == 8](
      {src, srcStep, dst, dstStep, roi.width, roi.height, doubleQuant, false, !inPlace});
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniQuantInvIntraUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                  int32_t doubleQuant, Size* pDstSizeNZ) {
  return InverseIntra(pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant, pDstSizeNZ, false);
}

extern "C" ZynStatus ZYNAPI zyniQuantInvIntraUniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                 int32_t dstStep, int32_t doubleQuant,
                                                                 Size* pDstSizeNZ) {
  return InverseIntra(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ, false);
}

extern "C" ZynStatus ZYNAPI zyniQuantInvIntraNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                     int32_t doubleQuant, Size* pDstSizeNZ) {
  return InverseIntra(pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant, pDstSizeNZ, true);
}

extern "C" ZynStatus ZYNAPI zyniQuantInvIntraNonuniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                    int32_t dstStep, int32_t doubleQuant,
                                                                    Size* pDstSizeNZ) {
  return InverseIntra(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ, true);
}

// The final true marks the call as in place, so the region is judged on the values just stored.
extern "C" ZynStatus ZYNAPI zyniQuantInvInterUniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                  int32_t doubleQuant, Size roiSize, Size* pDstSizeNZ) {
  return InverseInter(pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant, roiSize, pDstSizeNZ, false, true);
}

// Judges the region on the source levels, so it can be larger than the in-place form's for the
// same input when a product wraps to zero.
extern "C" ZynStatus ZYNAPI zyniQuantInvInterUniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                 int32_t dstStep, int32_t doubleQuant, Size roiSize,
                                                                 Size* pDstSizeNZ) {
  return InverseInter(pSrc, srcStep, pDst, dstStep, doubleQuant, roiSize, pDstSizeNZ, false, false);
}

extern "C" ZynStatus ZYNAPI zyniQuantInvInterNonuniform_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep,
                                                                     int32_t doubleQuant, Size roiSize,
                                                                     Size* pDstSizeNZ) {
  return InverseInter(pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant, roiSize, pDstSizeNZ, true, true);
}

// As in the uniform two-buffer form, a level that reconstructs to zero after wrapping still counts
// towards the region.
extern "C" ZynStatus ZYNAPI zyniQuantInvInterNonuniform_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                                    int32_t dstStep, int32_t doubleQuant, Size roiSize,
                                                                    Size* pDstSizeNZ) {
  return InverseInter(pSrc, srcStep, pDst, dstStep, doubleQuant, roiSize, pDstSizeNZ, true, false);
}
