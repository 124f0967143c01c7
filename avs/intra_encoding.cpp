// The encoder's side of AVS intra macroblocks: the mode of each block chosen by SAD, its levels, and
// the reconstruction that the decoder will make of them.
#include <stddef.h>

#include "avs/block_reconstruction.h"
#include "avs/forward_transform.h"
#include "avs/intra_prediction.h"
#include "motion/block_differences.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

constexpr int kLumaModes = 5;  // the flat modes 5..7 are never chosen
constexpr int kChromaModes = 4;

struct Candidate {
  bool predicted;
  uint32_t sad;
};

// Predicts the block with the kernel and writes source minus prediction into the slot (row step 16
// bytes). Returns the SAD, or nothing predicted when the mode needs a missing neighbour.
Candidate Try(IntraKernel kernel, const uint8_t* src, int32_t srcStep, uint8_t* block, int32_t step, uint32_t flags,
              int16_t* slot) {
  if (!kernel(block, step, flags)) return {false, 0};
  int32_t sad = 0;
  motion::SubtractSAD8x8(src, srcStep, block, step, slot, 16, &sad);
  return {true, uint32_t(sad)};
}

}  // namespace
}  // namespace zynqo::avs

using namespace zynqo::avs;

extern "C" {

ZynStatus ZYNAPI zyniDisassembleLumaIntra_AVS_16s8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst,
                                                        int32_t srcDstStep, int16_t** ppDstCoeff, uint32_t* pPredModes,
                                                        uint32_t* pCbp, uint32_t QP, uint32_t edgeFlags) {
  if (!pSrc || !pSrcDst || !ppDstCoeff || !*ppDstCoeff || !pPredModes || !pCbp) return StatusNullPointer;
  if (QP > kMaxLumaQP) return StatusOutOfRange;
  int16_t* slot = *ppDstCoeff;
  uint32_t cbp = 0;
  for (int32_t b = 0; b < 4; ++b) {
    const ptrdiff_t row = ptrdiff_t(b >> 1) * 8, column = (b & 1) * 8;
    const uint8_t* src = pSrc + row * srcStep + column;
    uint8_t* block = pSrcDst + row * srcDstStep + column;
    const uint32_t flags = LumaBlockFlags(edgeFlags, b);
    uint32_t bestSad = UINT32_MAX, bestMode = 2;  // DC always predicts, so some mode is chosen
    for (int32_t m = 0; m < kLumaModes; ++m) {
      const Candidate c = Try(kIntraLumaKernels[m], src, srcStep, block, srcDstStep, flags, slot);
      if (c.predicted && c.sad < bestSad) bestSad = c.sad, bestMode = uint32_t(m);
    }
    pPredModes[b] = bestMode;
    Try(kIntraLumaKernels[bestMode], src, srcStep, block, srcDstStep, flags, slot);
    const int32_t count = TransformQuantize(slot, slot, QP, true);
    if (count > 0) {
      ReconstructBlock8x8(slot, block, srcDstStep, count, QP);
      cbp |= 1u << b;
      slot += 64;
    }
  }
  if (cbp) *ppDstCoeff = slot;
  *pCbp = cbp;
  return StatusOk;
}

ZynStatus ZYNAPI zyniDisassembleChroma420Intra_AVS_16s8u_C1R(const uint8_t* const* ppSrc, int32_t srcStep,
                                                             uint8_t* const* ppSrcDst, int32_t srcDstStep,
                                                             int16_t** ppDstCoeff, uint32_t* pPredMode, uint32_t* pCbp,
                                                             uint32_t QP, uint32_t edgeFlags) {
  if (!ppSrc || !ppSrcDst || !ppSrc[0] || !ppSrc[1] || !ppSrcDst[0] || !ppSrcDst[1] || !ppDstCoeff || !*ppDstCoeff ||
      !pPredMode || !pCbp)
    return StatusNullPointer;
  if (QP > kMaxChromaQP) return StatusOutOfRange;
  int16_t* const slots[2] = {*ppDstCoeff, *ppDstCoeff + 64};
  const uint32_t flags = edgeFlags | kLowerLeftMissing;
  uint32_t bestSad = UINT32_MAX, bestMode = 0;
  for (int32_t m = 0; m < kChromaModes; ++m) {
    const Candidate u = Try(kIntraChromaKernels[m], ppSrc[0], srcStep, ppSrcDst[0], srcDstStep, flags, slots[0]);
    const Candidate v = Try(kIntraChromaKernels[m], ppSrc[1], srcStep, ppSrcDst[1], srcDstStep, flags, slots[1]);
    if (u.predicted && v.predicted && u.sad + v.sad < bestSad) bestSad = u.sad + v.sad, bestMode = uint32_t(m);
  }
  *pPredMode = bestMode;
  for (int p = 0; p < 2; ++p)
    Try(kIntraChromaKernels[bestMode], ppSrc[p], srcStep, ppSrcDst[p], srcDstStep, flags, slots[p]);
  // U's levels stay in the first slot; V's move into it when U codes nothing.
  const int32_t countU = TransformQuantize(slots[0], slots[0], QP, true);
  int16_t* const slotV = countU > 0 ? slots[1] : slots[0];
  const int32_t countV = TransformQuantize(slots[1], slotV, QP, true);
  uint32_t cbp = 0;
  int16_t* next = slots[0];
  if (countU > 0) {
    ReconstructBlock8x8(slots[0], ppSrcDst[0], srcDstStep, countU, QP);
    cbp |= 1;
    next += 64;
  }
  if (countV > 0) {
    ReconstructBlock8x8(slotV, ppSrcDst[1], srcDstStep, countV, QP);
    cbp |= 2;
    next += 64;
  }
  if (cbp) *ppDstCoeff = next;
  *pCbp = cbp;
  return StatusOk;
}
}
