// MPEG-4 post-processing deringing: the thresholds of a macroblock's six blocks, and the adaptive 3x3 smoothing
// of one 8x8 block.
#include "frame/clamp.h"
#include "motion/half_sample.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::U8x16;

struct Range {
  int32_t max, min;
};

// Takes column-wise extremes over the rows first, then reduces across the eight loaded lanes.
Range BlockRange(const uint8_t* p, ptrdiff_t step) {
  U8x16 hi = LoadBytes<8>(p), lo = hi;
  for (int y = 1; y < 8; ++y) {
    const U8x16 row = LoadBytes<8>(p + y * step);
    hi = simd::Max(hi, row);
    lo = simd::Min(lo, row);
  }
  int32_t max = 0, min = 255;
  for (int i = 0; i < 8; ++i) {
    max = hi[i] > max ? hi[i] : max;
    min = lo[i] < min ? lo[i] : min;
  }
  return {max, min};
}

// The midpoint of the range, rounded up: 200 and 101 give 302 >> 1 = 151.
int32_t Threshold(Range r) { return (r.max + r.min + 1) >> 1; }

// Eight samples of a row from column x - 1 (Offset -1), x or x + 1 of columns 0 .. 7, as 16-bit lanes.
template <int Offset>
[[gnu::always_inline]] inline I16x8 Columns(const uint8_t* row) {
  return simd::WidenLo(LoadBytes<8>(row + Offset));
}

// Smooths a sample only if its whole 3x3 neighbourhood lies on one side of the threshold, which
// leaves edges alone. It reads one sample beyond the block on every side, so a 10x10 area must be
// readable.
void Smooth(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, int32_t qp, int32_t threshold) {
  // Samples are 0 .. 255, so a threshold beyond that range compares as 0 or 256 does.
  const I16x8 thr = simd::Splat<I16x8>(int16_t(Clamp<int32_t>(threshold, 0, 256)));
  // The largest change allowed per sample: with QP 6 it is 3, so a sample of 100 whose average is
  // 108 becomes 103.
  const I16x8 limit = simd::Splat<I16x8>(int16_t(qp >> 1));
  I16x8 left[3], centre[3], right[3], ones[3], zeros[3];
  auto loadRow = [&](int slot, int y) {
    const uint8_t* row = src + y * srcStep;
    left[slot] = Columns<-1>(row), centre[slot] = Columns<0>(row), right[slot] = Columns<1>(row);
    const I16x8 l = left[slot] >= thr, c = centre[slot] >= thr, r = right[slot] >= thr;
    ones[slot] = l & c & r;
    // Set where at least one of the three samples reaches the threshold; the complement taken in
    // the row loop therefore means that none does.
    zeros[slot] = l | c | r;
  };
  // Row r of the window sits in slot (r + 1) % 3.
  loadRow(0, -1);
  // Rows -1 and 0 must be loaded beforehand, since each pass of the loop loads only the row below.
  loadRow(1, 0);
  for (int y = 0; y < 8; ++y) {
    const int up = y % 3, mid = (y + 1) % 3, down = (y + 2) % 3;
    loadRow(down, y + 1);
    const I16x8 uniform = (ones[up] & ones[mid] & ones[down]) | ~(zeros[up] | zeros[mid] | zeros[down]);
    const I16x8 x = centre[mid];
    // The weights 4, 2 and 1 add up to 16, and the largest sum, 16 * 255 + 8 = 4088, fits a 16-bit
    // lane.
    const I16x8 sum = 4 * x + 2 * (centre[up] + left[mid] + right[mid] + centre[down]) + left[up] + right[up] +
                      left[down] + right[down] + simd::Splat<I16x8>(8);
    const I16x8 f = simd::Clamp(sum >> 4, x - limit, x + limit);
    const I16x8 out = simd::Select(uniform, f, x);
    StoreBytes<8>(dst + y * dstStep, simd::PackUnsignedSat(out, out));
  }
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

// Writes six thresholds: the four luma blocks in raster order, then Cb and Cr.
ZynStatus ZYNAPI zyniFilterDeringingThreshold_MPEG4_8u_P3R(const uint8_t* pSrcY, int32_t srcYStep,
                                                           const uint8_t* pSrcCb, int32_t srcCbStep,
                                                           const uint8_t* pSrcCr, int32_t srcCrStep,
                                                           int32_t* pBlockThresholds) {
  if (!pSrcY || !pSrcCb || !pSrcCr || !pBlockThresholds) return StatusNullPointer;
  const ptrdiff_t step = srcYStep;
  const Range luma[4] = {BlockRange(pSrcY, step), BlockRange(pSrcY + 8, step), BlockRange(pSrcY + 8 * step, step),
                         BlockRange(pSrcY + 8 * step + 8, step)};
  int kmax = 0;
  // The strict comparison keeps the first block when ranges tie.
  for (int k = 1; k < 4; ++k)
    if (luma[k].max - luma[k].min > luma[kmax].max - luma[kmax].min) kmax = k;
  const int32_t maxRange = luma[kmax].max - luma[kmax].min;
  for (int k = 0; k < 4; ++k) {
    // Stays 0 when no luma block has a range of 16; every sample then reaches the threshold, so
    // the whole block is smoothed.
    int32_t thr = 0;
    if (maxRange >= 16) {
      thr = Threshold(luma[k]);
      // A flat block beside a strongly varying one borrows that block's threshold. With ranges 70,
      // 20, 40 and 10, the second and fourth take the first's, and the third keeps its own.
      if (maxRange >= 64 && luma[k].max - luma[k].min < 32) thr = Threshold(luma[kmax]);
    }
    pBlockThresholds[k] = thr;
  }
  pBlockThresholds[4] = Threshold(BlockRange(pSrcCb, srcCbStep));
  pBlockThresholds[5] = Threshold(BlockRange(pSrcCr, srcCrStep));
  return StatusOk;
}

ZynStatus ZYNAPI zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                           int32_t dstStep, int32_t QP, int32_t threshold) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  // The change limit would be 1 >> 1 = 0, so a plain copy gives the same result without reading
  // the surrounding samples.
  if (QP == 1) {
    motion::CopyBlock<8, 8>(pSrc, srcStep, pDst, dstStep);
  } else {
    Smooth(pSrc, srcStep, pDst, dstStep, QP, threshold);
  }
  return StatusOk;
}

}  // extern "C"
