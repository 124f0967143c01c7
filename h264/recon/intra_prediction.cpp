// Intra prediction in place of 8-bit 4x4, 16x16 and 4:2:0 chroma blocks, neighbours given by IntraAvailability.
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

// Writes an H.264 intra prediction over a block in place, reading the neighbouring samples from
// the same plane around it. Each of the three exports checks the pointer, then the step, then the
// mode, and only then writes. The 4x4 form predicts even when neighbours are missing and reports
// any substitution in its status, while the 16x16 and chroma forms refuse a mode whose neighbours
// are absent and leave the block as it was.
extern "C" ZynStatus ZYNAPI zyniPredictIntra_4x4_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                              int32_t intraPredMode, int32_t availability) {
  if (!pSrcDst) return StatusNullPointer;
  if (srcDstStep < 4) return StatusBadStep;
  // As unsigned, a negative mode becomes huge (-1 turns into 4294967295), so the single test
  // against 8 rejects both ends.
  const uint32_t mode = uint32_t(intraPredMode);
  if (mode > 8) return StatusOutOfRange;
  const IntraGroups g{(availability & IntraUpperAvailable) != 0, (availability & IntraLeftAvailable) != 0,
                      (availability & IntraUpperLeftAvailable) != 0, (availability & IntraUpperRightAvailable) != 0};
  // Starts uninitialized, so Predict has to set it on every path before the return reads it.
  bool substituted;
  // The edges are loaded and the prediction finished before StoreRows overwrites the first sample.
  intra4::StoreRows(pSrcDst, srcDstStep,
                    intra4::Predict(intra4::LoadEdges(pSrcDst, srcDstStep, g), int(mode), g, substituted));
  return substituted ? StatusSamplesSubstituted : StatusOk;
}

namespace {

// The 16x16 modes each out of line, reached by a jump: the export then saves no registers for the others' needs.
template <int Mode>
[[gnu::noinline]] ZynStatus Predict16x16(uint8_t* p, ptrdiff_t step, bool upper, bool left) {
  const SampleBlock<uint8_t> b{p, step, 1};
  // Only DC looks at the flags; the other modes rely on the caller having checked their
  // neighbours.
  if constexpr (Mode == 0)
    PredictVertical<16, 16>(b);
  else if constexpr (Mode == 1)
    PredictHorizontal<16, 16>(b);
  else if constexpr (Mode == 2)
    PredictDC16x16(b, upper, left, 128);
  else
    PredictPlane<16, 16>(b, 255);
  return StatusOk;
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniPredictIntra_16x16_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                int32_t intraPredMode, int32_t availability) {
  if (!pSrcDst) return StatusNullPointer;
  // Also turns away zero and negative steps, so bottom-up planes are not accepted.
  if (srcDstStep < 16) return StatusBadStep;
  const bool upper = availability & IntraUpperAvailable, left = availability & IntraLeftAvailable;
  const bool corner = availability & IntraUpperLeftAvailable;
  const ptrdiff_t step = srcDstStep;
  switch (uint32_t(intraPredMode)) {
    case 0:
      if (!upper) return StatusPredictionUnavailable;
      return Predict16x16<0>(pSrcDst, step, upper, left);
    case 1:
      if (!left) return StatusPredictionUnavailable;
      return Predict16x16<1>(pSrcDst, step, upper, left);
    // No availability test: with neither edge present, DC falls back on 128, the middle of the
    // 8-bit range.
    case 2:
      return Predict16x16<2>(pSrcDst, step, upper, left);
    case 3:
      // The plane gradients also use the corner sample, so both edges alone do not suffice.
      if (!(upper && left && corner)) return StatusPredictionUnavailable;
      return Predict16x16<3>(pSrcDst, step, upper, left);
    default:
      return StatusOutOfRange;
  }
}

extern "C" ZynStatus ZYNAPI zyniPredictIntraChroma8x8_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                   int32_t intraPredMode, int32_t availability) {
  if (!pSrcDst) return StatusNullPointer;
  if (srcDstStep < 8) return StatusBadStep;
  const bool upper = availability & IntraUpperAvailable, left = availability & IntraLeftAvailable;
  const bool corner = availability & IntraUpperLeftAvailable;
  const auto b = BlockOfBytes(pSrcDst, srcDstStep);
  // Chroma numbers its modes differently from 16x16 luma: 0 is DC and 2 is vertical, where luma
  // has them the other way round.
  switch (uint32_t(intraPredMode)) {
    case 2:
      if (!upper) return StatusPredictionUnavailable;
      PredictVertical<8, 8>(b);
      return StatusOk;
    case 1:
      if (!left) return StatusPredictionUnavailable;
      PredictHorizontal<8, 8>(b);
      return StatusOk;
    case 0:
      // Availability carries a single left bit, so it fills both left arguments.
      PredictChromaDC<8>(b, upper, left, left, 128);
      return StatusOk;
    case 3:
      if (!(upper && left && corner)) return StatusPredictionUnavailable;
      PredictPlane<8, 8>(b, 255);
      return StatusOk;
    default:
      return StatusOutOfRange;
  }
}
