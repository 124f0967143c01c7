// 4:2:0 chroma intra macroblocks at 8 bits: the chroma prediction of both planes, then the inter residual.
#include "h264/recon/chroma_inter.h"
#include "h264/recon/intra_predict.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;

namespace {

// The mode test of the full forms: DC always, horizontal without the left column, vertical without the row above,
// plane without any of the three; other values are out of range.
ZynStatus CheckFullMode(uint32_t mode, uint32_t edgeFlags) {
  // Tests only the neighbours that the mode reads: horizontal still passes with EdgeUpperMissing
  // set, for example.
  switch (mode) {
    case 0:
      return StatusOk;
    case 1:
      return edgeFlags & EdgeLeftMissing ? StatusPredictionUnavailable : StatusOk;
    case 2:
      return edgeFlags & EdgeUpperMissing ? StatusPredictionUnavailable : StatusOk;
    case 3:
      // One missing neighbour is enough to refuse plane mode, including the single corner sample.
      return edgeFlags & (EdgeLeftMissing | EdgeUpperMissing | EdgeUpperLeftMissing) ? StatusPredictionUnavailable
                                                                                     : StatusOk;
    default:
      return StatusOutOfRange;
  }
}

// The half forms offer DC, and vertical with the row above.
ZynStatus CheckHalfMode(uint32_t mode, uint32_t edgeFlagsUpper) {
  // Everything else gets the same status, so horizontal is refused even when the left column
  // exists, and mode 9 is reported as unavailable, not out of range. The lower flags aren't
  // consulted.
  if (mode == 0 || (mode == 2 && !(edgeFlagsUpper & EdgeUpperMissing))) return StatusOk;
  return StatusPredictionUnavailable;
}

// Runs the same mode with the same availability on U and V. The SampleBlock arguments carry step
// and spacing, so interleaved and planar callers share this code.
void Predict(SampleBlock<uint8_t> u, SampleBlock<uint8_t> v, uint32_t mode, uint32_t upperFlags, uint32_t lowerFlags) {
  const bool upper = !(upperFlags & EdgeUpperMissing);
  // The left column is judged separately for the upper and the lower half. Full forms pass one
  // flag word twice, which makes the two equal; the row above depends on the upper flags alone.
  const bool leftUpper = !(upperFlags & EdgeLeftMissing), leftLower = !(lowerFlags & EdgeLeftMissing);
  PredictChroma<8>(u, mode, upper, leftUpper, leftLower, 128, 255);
  PredictChroma<8>(v, mode, upper, leftUpper, leftLower, 128, 255);
}

}  // namespace

// Repeats the argument checks of the inter function it ends in, because prediction writes to the
// plane before that function is reached: a failure found only there would leave the macroblock
// half done.
extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntraMB_H264_16s8u_C2R(int16_t** ppSrcDstCoeff,
                                                                        uint8_t* pSrcDstUVPlane, int32_t srcDstStep,
                                                                        uint32_t intraChromaMode, uint32_t cbp,
                                                                        uint32_t qp, uint32_t edgeFlags) {
  // The outer pointer is tested before it is dereferenced. The stream pointer must be non-null
  // even when cbp codes no chroma.
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  if (srcDstStep < 1) return StatusBadStep;
  if (const ZynStatus s = CheckFullMode(intraChromaMode, edgeFlags)) return s;
  // Both views start from the same pointer, V one byte after U, and share the step.
  Predict(InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0), InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1),
          intraChromaMode, edgeFlags, edgeFlags);
  // Adds the residual to the predicted samples and moves *ppSrcDstCoeff past the blocks read. With
  // cbp 0xE0000 (both DC blocks and U's block 0) it advances by 4 + 4 + 16 = 24 coefficients.
  // Without chroma bits in cbp the prediction is the final result and the pointer stays.
  return zyniReconstructChromaInterMB_H264_16s8u_C2R(ppSrcDstCoeff, pSrcDstUVPlane, srcDstStep, cbp, qp);
}

// Planar counterpart: U and V have their own pointers but share one step.
extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntraMB_H264_16s8u_P2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane,
                                                                        uint8_t* pSrcDstVPlane, int32_t srcDstStep,
                                                                        uint32_t intraChromaMode, uint32_t cbp,
                                                                        uint32_t qp, uint8_t edgeFlags) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  if (const ZynStatus s = CheckFullMode(intraChromaMode, edgeFlags)) return s;
  Predict(BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep), intraChromaMode, edgeFlags,
          edgeFlags);
  // Unlike the interleaved form, this one also writes to the stream: DC values and block residuals
  // replace the levels that were read.
  return zyniReconstructChromaInterMB_H264_16s8u_P2R(ppSrcDstCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstStep, cbp, qp);
}

// Takes a qp and a level scale table for each plane; both tables are required, since null is
// refused here and never selects the flat tables.
extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntra4x4MB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t intraChromaMode, uint32_t cbp,
    uint32_t qpU, uint32_t qpV, uint32_t edgeFlags, const int16_t* pLevelScaleU, const int16_t* pLevelScaleV,
    uint32_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff || !pLevelScaleU || !pLevelScaleV) return StatusNullPointer;
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  if (const ZynStatus s = CheckFullMode(intraChromaMode, edgeFlags)) return s;
  Predict(InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0), InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1),
          intraChromaMode, edgeFlags, edgeFlags);
  // A non-zero bypassFlag takes effect only for a plane whose qp is 0: with qpU 0 and qpV 20, U is
  // bypassed and V is still dequantized. Prediction is the same either way.
  return zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(ppSrcDstCoeff, pSrcDstUVPlane, srcDstStep, cbp, qpU, qpV,
                                                        pLevelScaleU, pLevelScaleV, bypassFlag);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntra4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qpU, uint32_t qpV, uint8_t edgeFlags, const int16_t* pLevelScaleU,
    const int16_t* pLevelScaleV, uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff || !pLevelScaleU || !pLevelScaleV)
    return StatusNullPointer;
  // Both values are tested before any sample is written, so a bad qpV can't leave U predicted
  // alone.
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  if (const ZynStatus s = CheckFullMode(intraChromaMode, edgeFlags)) return s;
  Predict(BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep), intraChromaMode, edgeFlags,
          edgeFlags);
  return zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(ppSrcDstCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstStep, cbp,
                                                        qpU, qpV, pLevelScaleU, pLevelScaleV, bypassFlag);
}

// Takes separate flags for the upper and lower halves of the macroblock. With edgeFlagsUpper 0 and
// only EdgeLeftMissing in edgeFlagsLower, prediction sees the row above and the upper left column
// but no lower left column.
extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntraHalfsMB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qp, uint8_t edgeFlagsUpper, uint8_t edgeFlagsLower) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  if (const ZynStatus s = CheckHalfMode(intraChromaMode, edgeFlagsUpper)) return s;
  Predict(BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep), intraChromaMode,
          edgeFlagsUpper, edgeFlagsLower);
  // The halves matter to prediction only; the residual is added for the whole macroblock in one
  // call.
  return zyniReconstructChromaInterMB_H264_16s8u_P2R(ppSrcDstCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstStep, cbp, qp);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep,
    uint32_t intraChromaMode, uint32_t cbp, uint32_t qpU, uint32_t qpV, uint8_t edgeFlagsUpper, uint8_t edgeFlagsLower,
    const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !pLevelScaleU || !pLevelScaleV || !*ppSrcDstCoeff)
    return StatusNullPointer;
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  if (const ZynStatus s = CheckHalfMode(intraChromaMode, edgeFlagsUpper)) return s;
  // Must follow the mode check, which keeps vertical prediction from reading a row above that is
  // flagged missing.
  Predict(BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep), intraChromaMode,
          edgeFlagsUpper, edgeFlagsLower);
  return zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(ppSrcDstCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstStep, cbp,
                                                        qpU, qpV, pLevelScaleU, pLevelScaleV, bypassFlag);
}

// Interleaved version of the half form; the stream is read and advanced but not written.
extern "C" ZynStatus ZYNAPI zyniReconstructChromaIntraHalvesMB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t intraChromaMode, uint32_t cbp,
    uint32_t qp, uint32_t edgeFlagsUpper, uint32_t edgeFlagsLower) {
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  // Tested here because prediction already uses the step to find its rows, ahead of the inter
  // function's own test.
  if (srcDstStep < 1) return StatusBadStep;
  if (const ZynStatus s = CheckHalfMode(intraChromaMode, edgeFlagsUpper)) return s;
  Predict(InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0), InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1),
          intraChromaMode, edgeFlagsUpper, edgeFlagsLower);
  return zyniReconstructChromaInterMB_H264_16s8u_C2R(ppSrcDstCoeff, pSrcDstUVPlane, srcDstStep, cbp, qp);
}
