// The blend deinterlacer's context: its size, the weight table built from two thresholds and two weights, and
// its allocation and release.
#include "frame/clamp.h"
#include "frame/vector_helpers.h"
#include "vpp/blend_context.h"

namespace zynqo::vpp {
namespace {

// Needed for limits computed in 64 bits: equal thresholds of INT32_MIN would put the upper limit
// at t0 - 1, one below the 32-bit range.
int32_t Saturate32(int64_t v) { return int32_t(Clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Both Init forms run this before anything is written, so a rejected call leaves the caller's
// arrays as they were. Width and height are only checked; neither reaches the context.
ZynStatus CheckArguments(int32_t width, int32_t height, const int32_t* pThresholds, const double* pConstants) {
  if (!pThresholds || !pConstants) return StatusNullPointer;
  if (width < 3 || height < 3) return StatusBadSize;
  // NaN is the one value that differs from itself. It would defeat the ordering and clamping below
  // and has no defined conversion to an integer.
  if (pConstants[0] != pConstants[0] || pConstants[1] != pConstants[1]) return StatusOutOfRange;  // NaN
  return StatusOk;
}

// Orders the caller's thresholds and weights in place, then fills the context's fields and the 512 weights.
void BuildWeightTable(int32_t* pThresholds, double* pConstants, BlendDeinterlaceContext& c, uint16_t* weights) {
  // Thresholds and weights are sorted independently of each other, so the line through (t0, lo)
  // and (t1, hi) never falls.
  if (pThresholds[0] > pThresholds[1]) {
    const int32_t t = pThresholds[0];
    pThresholds[0] = pThresholds[1];
    pThresholds[1] = t;
  }
  const int64_t t0 = pThresholds[0], t1 = pThresholds[1];
  // The weights are not NaN (checked), so plain comparisons order them.
  auto clamp = [](double v) { return Clamp(v, -32768.0, 32767.0); };
  const double lo = clamp(pConstants[0] < pConstants[1] ? pConstants[0] : pConstants[1]);
  const double hi = clamp(pConstants[0] < pConstants[1] ? pConstants[1] : pConstants[0]);
  // The caller gets the weights back sorted and clamped, as it does the sorted thresholds.
  pConstants[0] = lo;
  pConstants[1] = hi;

  // w[i] is the weight of the edge-directed estimate at motion i, in units of 1/256.
  int64_t w[256];
  if (t0 == t1) {
    // A step instead of a line, which also avoids dividing by t1 - t0 = 0. With both thresholds at
    // 10, motion 9 gives 0 and motion 10 gives 256; the limits 9 and 10 then let the deinterlacer
    // settle every sample without a table weight.
    for (int i = 0; i < 256; ++i) w[i] = i < t0 ? 0 : 256;
    c.upperLimit = Saturate32(t0 - 1);
    c.lowerLimit = Saturate32(t0);
  } else {
    // Thresholds 10 and 30 with weights 0 and 1 give s = 0.05 and b = -0.5, hence A = 13 and B =
    // -128.
    const double s = (hi - lo) / double(t1 - t0);  // hi >= lo
    const double b = hi - s * double(t1);
    int64_t A = int64_t(256.0 * s + 0.5);
    // The cast truncates toward zero, so the half is added away from zero according to the sign. A
    // is never negative and needs no such case.
    int64_t B = b > 0 ? int64_t(256.0 * b + 0.5) : int64_t(256.0 * b - 0.5);
    int64_t upper, lower;
    // The line is already above full weight at motion 0, so it becomes the constant 256.
    if (B > 256) {
      A = 0, B = 256, upper = 255, lower = 0;
    } else if (A == 0) {
      // A flat line. A negative one means weight 0 throughout, and a lower limit of 256 sends
      // every motion value to the median.
      upper = 255, lower = B >= 0 ? 0 : 256;
      if (B < 0) B = 0;
    } else {
      // E is the line's value at motion 255, capped at full weight. Below zero, no motion value
      // reaches a positive weight, so the median is used everywhere.
      const int64_t E = 255 * A + B < 256 ? 255 * A + B : 256;
      if (E < 0) {
        A = 0, B = 0, upper = 255, lower = 256;
      } else {
        if (E - B > 32767 && t1 != 0) {
          // The intercept is raised so that the line spans at most 32767/256 weights; a slope that would come
          // out below 1 (a negative upper weight) or a zero t1 keeps the line as it was.
          const int64_t raisedB = E - 32767;
          // The new line still aims at 256 hi at t1. Thresholds 200 and 201 with weights 0 and 1
          // give A = 256, B = -51200 and a span of 51456; they become B = -32511 and A = 32767 /
          // 201 = 163.
          const int64_t raisedA = int64_t((256.0 * hi - double(raisedB)) / double(t1));
          if (raisedA >= 1) A = raisedA, B = raisedB;
        }
        // Upper is the last motion whose weight does not exceed 256, lower the first with a weight
        // above 0 when B is negative. For A = 13, B = -128 they are 384 / 13 = 29 and 128 / 13 + 1
        // = 10.
        upper = (256 - B) / A;
        if (upper > 255) upper = 255;
        lower = -B / A + (B < 0 ? 1 : 0);
        if (lower < 0) lower = 0;
      }
    }
    c.slope = Saturate32(A);
    c.intercept = Saturate32(B);
    c.upperLimit = Saturate32(upper);
    c.lowerLimit = Saturate32(lower);
    for (int i = 0; i < 256; ++i) {
      const int64_t v = B + i * A;
      w[i] = Clamp<int64_t>(v, 0, 256);
    }
  }
  // Each pair sums to 256, which keeps the blend of two bytes within a byte after its shift by 8.
  for (int i = 0; i < 256; ++i) {
    const uint16_t spatial = uint16_t(w[i]), median = uint16_t(256 - w[i]);
    memcpy(weights + i, &spatial, 2);
    memcpy(weights + 256 + i, &median, 2);
  }
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlendGetSize_8u_C1(int32_t* pSize) {
  if (!pSize) return StatusNullPointer;
  *pSize = int32_t(kBlendContextBytes);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlendInit_8u_C1(int32_t width, int32_t height, int32_t* pThresholds,
                                                           double* pConstants, BlendDeinterlaceContext** ppState,
                                                           uint8_t* pBuffer) {
  if (!ppState || !pBuffer) return StatusNullPointer;
  if (const ZynStatus s = CheckArguments(width, height, pThresholds, pConstants)) return s;
  BlendDeinterlaceContext* state = reinterpret_cast<BlendDeinterlaceContext*>(pBuffer);
  BlendDeinterlaceContext c{};
  uint8_t* table = pBuffer + sizeof(BlendDeinterlaceContext);
  // The context points into its own buffer, so the buffer must stay in place and outlive the
  // context's use.
  c.pWeightTable = reinterpret_cast<uint16_t*>(table);
  c.kind = BlendContextInit;
  // The step case leaves slope and intercept as the buffer held them.
  BlendDeinterlaceContext old = ReadBlendContext(state);
  c.slope = old.slope;
  c.intercept = old.intercept;
  // Built in an aligned local array and then copied, as the table's place in the caller's buffer
  // may have any alignment.
  uint16_t weights[kBlendWeights];
  BuildWeightTable(pThresholds, pConstants, c, weights);
  memcpy(table, weights, sizeof weights);
  WriteBlendContext(state, c);
  *ppState = state;
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlendInit_8u_C2(int32_t width, int32_t height, int32_t* pThresholds,
                                                           double* pConstants, BlendDeinterlaceContext** ppState,
                                                           uint8_t* pBuffer) {
  return zyniDeinterlaceBlendInit_8u_C1(width, height, pThresholds, pConstants, ppState, pBuffer);
}

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlendInitAlloc_8u_C1(int32_t width, int32_t height, int32_t* pThresholds,
                                                                double* pConstants, BlendDeinterlaceContext** ppState) {
  if (!ppState) return StatusNullPointer;
  if (const ZynStatus s = CheckArguments(width, height, pThresholds, pConstants)) return s;
  auto* state = reinterpret_cast<BlendDeinterlaceContext*>(AllocVector_8u(int32_t(sizeof(BlendDeinterlaceContext))));
  int16_t* table = state ? AllocVector_16s(kBlendWeights) : nullptr;
  // A null table covers the failure of either allocation. The caller's arrays are still unsorted
  // at this point.
  if (!table) {
    FreeVector(state);
    *ppState = nullptr;
    return StatusNoMemory;
  }
  // Starting from zeros, the step case leaves slope and intercept at 0 here.
  BlendDeinterlaceContext c{};
  c.pWeightTable = reinterpret_cast<uint16_t*>(table);
  c.kind = BlendContextAllocated;
  BuildWeightTable(pThresholds, pConstants, c, c.pWeightTable);
  *state = c;
  *ppState = state;
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlendInitAlloc_8u_C2(int32_t width, int32_t height, int32_t* pThresholds,
                                                                double* pConstants, BlendDeinterlaceContext** ppState) {
  return zyniDeinterlaceBlendInitAlloc_8u_C1(width, height, pThresholds, pConstants, ppState);
}

extern "C" ZynStatus ZYNAPI zyniDeinterlaceBlendFree_8u_C1(BlendDeinterlaceContext* pState) {
  if (!pState) return StatusNullPointer;
  BlendDeinterlaceContext c = ReadBlendContext(pState);
  // A context made by Init lives in the caller's buffer, so it is refused and nothing is released.
  if (c.kind != BlendContextAllocated) return StatusContextMismatch;
  // The table goes first, while the context that holds its pointer still exists.
  if (c.pWeightTable) {
    FreeVector(c.pWeightTable);
    pState->pWeightTable = nullptr;
  }
  FreeVector(pState);
  return StatusOk;
}
