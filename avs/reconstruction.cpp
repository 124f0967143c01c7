// Reconstruction of AVS macroblocks: each coded 8x8 block is dequantized, inverse-transformed and
// added to the prediction in the picture; the intra forms predict each block first.
#include <stddef.h>

#include "avs/block_reconstruction.h"
#include "avs/intra_prediction.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

// Takes the next block from the packed coefficient stream when its coded-block bit is set.
struct CoefficientStream {
  // Start of the next coded block's 64 levels. Uncoded blocks take no room in the stream, so this
  // is right only if blocks are visited in stream order.
  const int16_t* next;
  // The counts are indexed by block position, not by coded order: with only block 2 coded, its
  // levels come first in the stream but its count is counts[2].
  void Reconstruct(bool coded, uint8_t* block, int32_t step, const int32_t* counts, int32_t index, uint32_t qp) {
    if (!coded) return;
    ReconstructBlock8x8(next, block, step, counts[index], qp);
    // A coded block takes a full 64 levels, however small its count is.
    next += 64;
  }
};

// Blocks 0 and 1 are the upper pair, 2 and 3 the lower: block 3 starts at 8 * step + 8. The cast
// comes before the product with step, so the offset is formed in pointer width.
inline uint8_t* LumaBlock(uint8_t* macroblock, int32_t step, int32_t block) {
  return macroblock + ptrdiff_t(block >> 1) * 8 * step + (block & 1) * 8;
}

}  // namespace
}  // namespace zynqo::avs

using namespace zynqo::avs;

extern "C" {

ZynStatus ZYNAPI zyniReconstructLumaInter_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDst,
                                                        int32_t srcDstStep, const int32_t* pNumCoeff, uint32_t cbp,
                                                        uint32_t QP) {
  if (!ppSrcDstCoeff || !pSrcDst || !*ppSrcDstCoeff) return StatusNullPointer;
  // Both checks come before any write, so a failed call leaves the picture and the caller's stream
  // pointer as they were. On success that pointer ends up 64 levels further for each coded block.
  if (QP > kMaxLumaQP) return StatusOutOfRange;
  CoefficientStream stream{*ppSrcDstCoeff};
  for (int32_t b = 0; b < 4; b += 2) {
    // Inter blocks do not depend on each other, so that two coded side by side are done together.
    if ((cbp >> b & 3) == 3) {
      ReconstructBlockPair8x8(stream.next, LumaBlock(pSrcDst, srcDstStep, b), srcDstStep, pNumCoeff[b],
                              pNumCoeff[b + 1], QP);
      // Two blocks of 64 levels, lying one after the other in the stream.
      stream.next += 128;
      continue;
    }
    stream.Reconstruct(cbp >> b & 1, LumaBlock(pSrcDst, srcDstStep, b), srcDstStep, pNumCoeff, b, QP);
    // The mask 2 picks bit b + 1, and any non-zero result converts to true: cbp 8 with b = 2 gives
    // 8 >> 2 = 2, so block 2 is skipped and block 3 is coded.
    stream.Reconstruct(cbp >> b & 2, LumaBlock(pSrcDst, srcDstStep, b + 1), srcDstStep, pNumCoeff, b + 1, QP);
  }
  *ppSrcDstCoeff = stream.next;
  return StatusOk;
}

ZynStatus ZYNAPI zyniReconstructChromaInter_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDstU,
                                                          uint8_t* pSrcDstV, int32_t srcDstStep,
                                                          const int32_t* pNumCoeff, uint32_t cbp, uint32_t QP) {
  if (!ppSrcDstCoeff || !pSrcDstU || !pSrcDstV || !*ppSrcDstCoeff) return StatusNullPointer;
  if (QP > kMaxChromaQP) return StatusOutOfRange;
  CoefficientStream stream{*ppSrcDstCoeff};
  const ptrdiff_t lower = ptrdiff_t(8) * srcDstStep;
  // The stream, the counts and the cbp bits alternate between the planes, with the second 8x8
  // block of each plane directly below its first. With bits 2 and 3 clear, the lower blocks are
  // left alone.
  uint8_t* const blocks[4] = {pSrcDstU, pSrcDstV, pSrcDstU + lower, pSrcDstV + lower};
  for (int32_t b = 0; b < 4; ++b) stream.Reconstruct(cbp >> b & 1, blocks[b], srcDstStep, pNumCoeff, b, QP);
  *ppSrcDstCoeff = stream.next;
  return StatusOk;
}

ZynStatus ZYNAPI zyniReconstructLumaIntra_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDst,
                                                        int32_t srcDstStep, const uint32_t* pPredModes,
                                                        const int32_t* pNumCoeff, uint32_t cbp, uint32_t QP,
                                                        uint32_t edgeFlags) {
  if (!ppSrcDstCoeff || !pSrcDst || !*ppSrcDstCoeff) return StatusNullPointer;
  if (QP > kMaxLumaQP) return StatusOutOfRange;
  CoefficientStream stream{*ppSrcDstCoeff};
  // One block at a time and in this order: block 1 predicts from the finished samples of block 0,
  // residual included, so pairs cannot be done together as in the inter form.
  for (int32_t b = 0; b < 4; ++b) {
    uint8_t* block = LumaBlock(pSrcDst, srcDstStep, b);
    // A mode that needs a missing neighbour leaves the old samples, and the residual is added to them.
    kIntraLumaKernels[pPredModes[b] & 7](block, srcDstStep, LumaBlockFlags(edgeFlags, b));
    // Must follow the prediction, which overwrites the block in place and would wipe out a
    // residual added earlier.
    stream.Reconstruct(cbp >> b & 1, block, srcDstStep, pNumCoeff, b, QP);
  }
  *ppSrcDstCoeff = stream.next;
  return StatusOk;
}

ZynStatus ZYNAPI zyniReconstructChromaIntra_AVS_16s8u_C1R(const int16_t** ppSrcDstCoeff, uint8_t* pSrcDstU,
                                                          uint8_t* pSrcDstV, int32_t srcDstStep, uint32_t predMode,
                                                          const int32_t* pNumCoeff, uint32_t cbp, uint32_t QP,
                                                          uint32_t edgeFlags) {
  if (!ppSrcDstCoeff || !pSrcDstU || !pSrcDstV || !*ppSrcDstCoeff) return StatusNullPointer;
  if (QP > kMaxChromaQP) return StatusOutOfRange;
  CoefficientStream stream{*ppSrcDstCoeff};
  uint8_t* const planes[2] = {pSrcDstU, pSrcDstV};
  for (int32_t b = 0; b < 2; ++b) {
    // Both planes use the same mode and have one block each, so just cbp bits 0 and 1 count. The
    // lower left is marked missing whatever the caller passed, while the other flags go through
    // unchanged.
    kIntraChromaKernels[predMode & 3](planes[b], srcDstStep, edgeFlags | kLowerLeftMissing);
    stream.Reconstruct(cbp >> b & 1, planes[b], srcDstStep, pNumCoeff, b, QP);
  }
  *ppSrcDstCoeff = stream.next;
  return StatusOk;
}
}
