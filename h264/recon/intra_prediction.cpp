// Intra prediction in place of 8-bit 4x4, 16x16 and 4:2:0 chroma blocks, neighbours given by IntraAvailability.
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniPredictIntra_4x4_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                              int32_t intraPredMode, int32_t availability) {
  if (!pSrcDst) return StatusNullPointer;
  if (srcDstStep < 4) return StatusBadStep;
  const uint32_t mode = uint32_t(intraPredMode);
  if (mode > 8) return StatusOutOfRange;
  const IntraGroups g{(availability & IntraUpperAvailable) != 0, (availability & IntraLeftAvailable) != 0,
                      (availability & IntraUpperLeftAvailable) != 0, (availability & IntraUpperRightAvailable) != 0};
  bool substituted;
  StoreRows4x4(pSrcDst, srcDstStep,
               intra4::Predict(intra4::LoadEdges(pSrcDst, srcDstStep, g), int(mode), g, substituted));
  return substituted ? StatusSamplesSubstituted : StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniPredictIntra_16x16_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep,
                                                                int32_t intraPredMode, int32_t availability) {
  if (!pSrcDst) return StatusNullPointer;
  if (srcDstStep < 16) return StatusBadStep;
  const bool upper = availability & IntraUpperAvailable, left = availability & IntraLeftAvailable;
  const bool corner = availability & IntraUpperLeftAvailable;
  const auto b = BlockOfBytes(pSrcDst, srcDstStep);
  switch (uint32_t(intraPredMode)) {
    case 0:
      if (!upper) return StatusPredictionUnavailable;
      PredictVertical<16, 16>(b);
      return StatusOk;
    case 1:
      if (!left) return StatusPredictionUnavailable;
      PredictHorizontal<16, 16>(b);
      return StatusOk;
    case 2:
      PredictDC16x16(b, upper, left, 128);
      return StatusOk;
    case 3:
      if (!(upper && left && corner)) return StatusPredictionUnavailable;
      PredictPlane<16, 16>(b, 255);
      return StatusOk;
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
