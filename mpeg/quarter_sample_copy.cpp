// MPEG-4 quarter-sample copies of 16x16, 16x8 and 8x8 blocks.
#include "mpeg/quarter_sample.h"
#include "zynqo/mpeg_pixels.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// Rejects null pointers, then runs the kernel that kQuarterPelTable holds for the block size and
// position; the three exported functions differ only in the size they pass.
template <int W, int H>
ZynStatus CopyQP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t quarterPelPosition,
                 int32_t roundingControl) {
  if (!pSrc || !pDst) return StatusNullPointer;
  // The masks keep the index within the 16 entries and the rounding control to 0 or 1. Bits 2 and
  // 3 of the position are the vertical fraction: position 6 selects Fx 2 and Fy 1, whose kernel
  // reads one column and one row beyond the W x H block.
  kQuarterPelTable<W, H>[quarterPelPosition & 15](pSrc, srcStep, pDst, dstStep, roundingControl & 1);
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniCopy16x16QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              int32_t quarterPelPosition, int32_t roundingControl) {
  return CopyQP<16, 16>(pSrc, srcStep, pDst, dstStep, quarterPelPosition, roundingControl);
}

ZynStatus ZYNAPI zyniCopy16x8QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                             int32_t quarterPelPosition, int32_t roundingControl) {
  return CopyQP<16, 8>(pSrc, srcStep, pDst, dstStep, quarterPelPosition, roundingControl);
}

ZynStatus ZYNAPI zyniCopy8x8QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                            int32_t quarterPelPosition, int32_t roundingControl) {
  return CopyQP<8, 8>(pSrc, srcStep, pDst, dstStep, quarterPelPosition, roundingControl);
}

}  // extern "C"
