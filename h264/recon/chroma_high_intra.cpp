// High-profile chroma intra macroblocks: the chroma prediction of both planes, then the residual of the inter form.
#include "h264/recon/chroma_high.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

namespace {

// Predicts the two chroma planes of an intra macroblock from neighbouring samples, then adds the
// residual on top. Each exported form picks a mode set and passes its edge flags to one of two
// drivers, one for 16-bit samples and one for 8-bit 4:2:2. A driver runs the record checks, then
// the mode check, and only then writes samples, so a refused call leaves the planes untouched. The
// residual step works on the samples that prediction has just written, so the two can't be
// swapped.
enum class ModeSet { Full, Half420, Half422 };

// Mode 0 passes whatever the flags say. Only the upper flags are tested; the lower half's left
// column affects the prediction, not the status.
ZynStatus CheckMode(ModeSet set, uint32_t mode, uint32_t upperFlags) {
  if (mode == 0) return StatusOk;
  switch (set) {
    case ModeSet::Half420:
      // Any mode other than 0 and 2 ends here as unavailable, so mode 7 gives
      // StatusPredictionUnavailable, not StatusOutOfRange as in the full set.
      return mode == 2 && !(upperFlags & EdgeUpperMissing) ? StatusOk : StatusPredictionUnavailable;
    case ModeSet::Half422:
      return StatusPredictionUnavailable;
    default:
      break;
  }
  // The flags that rule each mode out: mode 1 with only EdgeUpperMissing set still passes, while
  // mode 3 fails on any one of the three.
  const uint32_t needs = mode == 1   ? EdgeLeftMissing
                         : mode == 2 ? EdgeUpperMissing
                         : mode == 3 ? EdgeLeftMissing | EdgeUpperMissing | EdgeUpperLeftMissing
                                     : 0;
  // Mode 0 has already returned, so an empty mask means a mode of 4 or more.
  if (!needs) return StatusOutOfRange;
  return upperFlags & needs ? StatusPredictionUnavailable : StatusOk;
}

template <int H, class T, class Rec>
void PredictPlanes(const Rec* const* pp, ptrdiff_t stepBytes0, ptrdiff_t stepBytes1, uint32_t mode, uint32_t upperFlags,
                   uint32_t lowerFlags, int32_t mid, int64_t maxVal) {
  const bool upper = !(upperFlags & EdgeUpperMissing);
  // The left column is split in two so that its halves can differ in availability; from lowerFlags
  // only the left bit is read.
  const bool leftUpper = !(upperFlags & EdgeLeftMissing), leftLower = !(lowerFlags & EdgeLeftMissing);
  const ptrdiff_t steps[2] = {stepBytes0, stepBytes1};
  for (int plane = 0; plane < 2; ++plane) {
    // Steps are in bytes and neighbouring samples lie sizeof(T) bytes apart, so each record
    // describes a plane of its own.
    const SampleBlock<T> b{reinterpret_cast<uint8_t*>(pp[plane]->pSrcDstPlane), steps[plane], ptrdiff_t(sizeof(T))};
    PredictChroma<H>(b, mode, upper, leftUpper, leftLower, mid, maxVal);
  }
}

template <int H>
ZynStatus IntraHigh(const ReconParams_32s16u* const* pp, ModeSet set, uint32_t mode, uint32_t upperFlags,
                    uint32_t lowerFlags, const int32_t (&levelScaleDC)[2]) {
  const ZynStatus check = H == 8 ? CheckChroma420High(pp) : CheckChroma422High(pp);
  if (check) return check;
  if (const ZynStatus s = CheckMode(set, mode, upperFlags)) return s;
  // Record 0's depth sets the mid value and the maximum for both planes.
  const int32_t bitDepth = pp[0]->bitDepth;
  // srcDstStep counts 16-bit samples here: a step of 64 becomes 128 bytes.
  PredictPlanes<H, uint16_t>(pp, ptrdiff_t(pp[0]->srcDstStep) * 2, ptrdiff_t(pp[1]->srcDstStep) * 2, mode, upperFlags,
                             lowerFlags, int32_t(MidValue(bitDepth)), RangeOf(bitDepth).maxVal);
  return ReconstructChromaHigh(pp, H == 8 ? ChromaFormat::Yuv420 : ChromaFormat::Yuv422, levelScaleDC);
}

ZynStatus Intra422(const ReconParams_16s8u* const* pp, ModeSet set, uint32_t mode, uint32_t upperFlags,
                   uint32_t lowerFlags, const int32_t (&levelScaleDC)[2]) {
  if (const ZynStatus s = CheckChroma422(pp)) return s;
  if (const ZynStatus s = CheckMode(set, mode, upperFlags)) return s;
  // With 8-bit samples the step is already in bytes, and the mid value and maximum are fixed.
  PredictPlanes<16, uint8_t>(pp, pp[0]->srcDstStep, pp[1]->srcDstStep, mode, upperFlags, lowerFlags, 128, 255);
  return ReconstructChroma422(pp, levelScaleDC);
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntra4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlags) {
  // The same flags serve both halves; the DC scales are zero because 4:2:0 doesn't use them.
  return IntraHigh<8>(ppParams, ModeSet::Full, intraChromaMode, edgeFlags, edgeFlags, {0, 0});
}

extern "C" ZynStatus ZYNAPI zyniReconstructChroma422Intra4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlags, int32_t levelScaleDCU,
    int32_t levelScaleDCV) {
  return IntraHigh<16>(ppParams, ModeSet::Full, intraChromaMode, edgeFlags, edgeFlags, {levelScaleDCU, levelScaleDCV});
}

extern "C" ZynStatus ZYNAPI
zyniReconstructChroma422Intra4x4_H264High_16s8u_IP2R(const ReconParams_16s8u* const* ppParams, uint32_t intraChromaMode,
                                                     uint32_t edgeFlags, int32_t levelScaleDCU, int32_t levelScaleDCV) {
  return Intra422(ppParams, ModeSet::Full, intraChromaMode, edgeFlags, edgeFlags, {levelScaleDCU, levelScaleDCV});
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlagsUpper,
    uint32_t edgeFlagsLower) {
  return IntraHigh<8>(ppParams, ModeSet::Half420, intraChromaMode, edgeFlagsUpper, edgeFlagsLower, {0, 0});
}

extern "C" ZynStatus ZYNAPI zyniReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(
    const ReconParams_32s16u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlagsUpper,
    uint32_t edgeFlagsLower, int32_t levelScaleDCU, int32_t levelScaleDCV) {
  // Half422 admits mode 0 alone, so vertical is refused even when the row above exists.
  return IntraHigh<16>(ppParams, ModeSet::Half422, intraChromaMode, edgeFlagsUpper, edgeFlagsLower,
                       {levelScaleDCU, levelScaleDCV});
}

extern "C" ZynStatus ZYNAPI zyniReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(
    const ReconParams_16s8u* const* ppParams, uint32_t intraChromaMode, uint32_t edgeFlagsUpper,
    uint32_t edgeFlagsLower, int32_t levelScaleDCU, int32_t levelScaleDCV) {
  return Intra422(ppParams, ModeSet::Half422, intraChromaMode, edgeFlagsUpper, edgeFlagsLower,
                  {levelScaleDCU, levelScaleDCV});
}
