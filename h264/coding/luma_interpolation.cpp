// Luma quarter-sample interpolation: plain, from the whole reference plane, and past the top or bottom edge.
#include <string.h>

#include "h264/coding/block_interpolation.h"
#include "h264/coding/luma_interpolation_kernels.h"
#include "zynqo/h264_inter.h"

// The records' stated layouts on 32-bit platforms.
static_assert(sizeof(void*) != 4 || sizeof(InterpolateParams_H264_16u) == 36);
// With pointers of any size but 4 bytes the left operand is true, so a changed field stops only a
// 32-bit build.
static_assert(sizeof(void*) != 4 || sizeof(InterpolateBlockParams_8u) == 56);
static_assert(sizeof(void*) != 4 || sizeof(InterpolateBlockParams_16u) == 60);

namespace zynqo::h264 {
namespace {

// Widths 0, 4, 8, ..., 28 and heights that are multiples of 4 (negative ones give an empty block).
bool LumaSizeAccepted(int32_t width, int32_t height) { return height % 4 == 0 && (width & ~28) == 0; }

// Stricter than LumaSizeAccepted: each side must be 4, 8 or 16, so zero and negative sides fail.
// The sum of 20 shuts out just 4 x 16 and 16 x 4; 8 x 16 (24) and 4 x 8 (12) pass.
bool LumaSizeAccepted16u(int32_t width, int32_t height) {
  const auto side = [](int32_t v) { return v == 4 || v == 8 || v == 16; };
  return side(height) && side(width) && width + height != 20;
}

// A depth of 10 gives 1023, which still selects the 16-bit-lane kernels in LumaKernelFor. The mask
// keeps the shift count within 0 .. 31, where the shift is defined.
int32_t MaxSample(int32_t bitDepth) { return int32_t((uint32_t(1) << (bitDepth & 31)) - 1); }

// The luma form of the block path: the area is the block plus 2 columns left and 3 right when dx is not 0, and
// 2 rows above and 3 below when dy is not 0.
template <class T>
struct LumaBlockForm {
  // kExtra is the 2 samples before plus the 3 after that the six-tap filter needs. With kMaxTile
  // it sets the 21 rows of the work area in Padded, so these must change together.
  static constexpr int kFractionBits = 2, kBefore = 2, kExtra = 5, kMaxTile = 16, kMinWidth = 4;
  const T* plane;
  ptrdiff_t srcStep;
  T* dst;
  ptrdiff_t dstStep;
  int32_t maxValue;

  // src is already at the tile's integer sample, while x and y place the tile in the destination
  // only. A width other than 4 or 8 is taken as 16. The index is row-major by dy: dx 1 with dy 2
  // gives 9, the mean of h and j.
  void Run(const T* src, ptrdiff_t step, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t w, int32_t h) const {
    const int widthClass = w == 4 ? 0 : (w == 8 ? 1 : 2);
    LumaKernelFor<T>(widthClass, dy * 4 + dx, maxValue)(src, step, dst + y * dstStep + x, dstStep, h, maxValue);
  }
  // The kernel reads the plane in place with no clamping, so the whole area, margins included,
  // must lie inside it.
  void Direct(int64_t row, int64_t column, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t w, int32_t h) const {
    Run(plane + ptrdiff_t(row) * srcStep + ptrdiff_t(column), srcStep, x, y, dx, dy, w, h);
  }
  // Completes the caller's record with the plane and a local work area, has the padded area built
  // there, then filters from that copy instead of the plane.
  [[gnu::noinline]] void Padded(InterpolateKernelParams& record, int32_t x, int32_t y, int32_t dx, int32_t dy,
                                int32_t w, int32_t h) const {
    WorkArea<T, 21, 32> work;
    record.pSrc = plane;
    record.srcStep = int32_t(srcStep);
    record.pDst = work.samples;
    record.dstStep = work.kStep;
    if constexpr (sizeof(T) == 1)
      PadReferenceBlock_8u(OutsideMask(record), &record);
    else
      PadReferenceBlock_16u(OutsideMask(record), &record);
    // A fractional direction has 2 margin samples ahead of the block, so its first integer sample
    // sits that far in; a whole-sample direction has no margin to skip.
    Run(work.Row(dy ? 2 : 0) + (dx ? 2 : 0), work.kStep, x, y, dx, dy, w, h);
  }
};

// The work area of the Top and Bottom forms: rows of the block's columns -2 .. width + 2 (when dx is not 0),
// each row outside the picture replaced by the nearest picture row. Tiles of at most 16 x 16.
template <class T>
void LumaRowsPadded(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t dx, int32_t dy,
                    int32_t rowsOutside, int32_t width, int32_t height, bool bottom, int32_t maxValue) {
  // Margins exist only where the fraction calls for them; the kernel reads none in a direction
  // whose fraction is 0.
  const int32_t before = dy ? 2 : 0, left = dx ? 2 : 0;
  // Block rows of the first and last picture rows; 64-bit, as rowsOutside is the caller's.
  const int64_t firstRow = bottom ? INT64_MIN : int64_t(rowsOutside);
  // With height 16 and 4 rows outside, the last usable row is 11, and rows 12 .. 18 repeat it. The
  // INT64 extremes switch off the clamp at the opposite edge, so one call pads one side only.
  const int64_t lastRow = bottom ? int64_t(height) - 1 - rowsOutside : INT64_MAX;
  ForEachTile(width, height, 16, 4, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    WorkArea<T, 21, 32> work;
    const int32_t rows = h + (dy ? 5 : 0), cols = w + (dx ? 5 : 0);
    for (int32_t i = 0; i < rows; ++i) {
      // Counted from the top of the block, not of the tile, so that the limits above hold for each
      // tile: one at y 16 with dy not 0 starts at row 14.
      int64_t row = int64_t(y) + i - before;
      if (row > lastRow) row = lastRow;
      if (row < firstRow) row = firstRow;
      // Only rows are clamped. The columns are copied as they lie, so up to 2 left of the block
      // and 3 right of it must be readable.
      memcpy(work.Row(i), src + ptrdiff_t(row) * srcStep + x - left, size_t(cols) * sizeof(T));
    }
    const int widthClass = w == 4 ? 0 : (w == 8 ? 1 : 2);
    LumaKernelFor<T>(widthClass, dy * 4 + dx, maxValue)(work.Row(before) + left, work.kStep, dst + y * dstStep + x,
                                                        dstStep, h, maxValue);
  });
}

}  // namespace
}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniInterpolateLuma_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                            int32_t dstStep, int32_t dx, int32_t dy, Size roiSize) {
  if (!pSrc || !pDst) return StatusNullPointer;
  // The unsigned casts turn negative fractions into large values, so one comparison rejects both
  // ends; the index into the sixteen kernels relies on it.
  if (uint32_t(dx) > 3 || uint32_t(dy) > 3) return StatusValueOutOfRange;
  if (!LumaSizeAccepted(roiSize.width, roiSize.height)) return StatusBadSize;
  InterpolateLumaTiles(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, dy * 4 + dx, 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateLuma_H264_16u_C1R(const InterpolateParams_H264_16u* pParams) {
  if (!pParams || !pParams->pSrc || !pParams->pDst) return StatusNullPointer;
  const InterpolateParams_H264_16u& p = *pParams;
  // Steps are in samples, so they compare directly with the width. This test precedes the size
  // test: a block failing both reports the step.
  if (p.srcStep < p.roiSize.width || p.dstStep < p.roiSize.width) return StatusBadStep;
  if (uint32_t(p.dx) > 3 || p.dy < 0 || p.dy > 3) return StatusValueOutOfRange;
  if (!LumaSizeAccepted16u(p.roiSize.width, p.roiSize.height)) return StatusBadSize;
  InterpolateLumaTiles(p.pSrc, p.srcStep, p.pDst, p.dstStep, p.roiSize.width, p.roiSize.height, p.dy * 4 + p.dx,
                       MaxSample(p.bitDepth));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateLumaBlock_H264_8u_P1R(const InterpolateBlockParams_8u* pParams) {
  if (!pParams || !pParams->pSrc[0] || !pParams->pDst[0]) return StatusNullPointer;
  if (!LumaSizeAccepted(pParams->blockSize.width, pParams->blockSize.height)) return StatusBadSize;
  const InterpolateBlockParams_8u& p = *pParams;
  // pSrc[0] is the origin of the whole plane, not of the block; position and motion vector are
  // passed on separately.
  InterpolateBlock(LumaBlockForm<uint8_t>{p.pSrc[0], p.srcStep, p.pDst[0], p.dstStep, 255}, p.frameSize, p.blockSize,
                   p.blockPos, p.motionVector);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateLumaBlock_H264_16u_P1R(const InterpolateBlockParams_16u* pParams) {
  if (!pParams || !pParams->pSrc[0] || !pParams->pDst[0]) return StatusNullPointer;
  if (!LumaSizeAccepted(pParams->blockSize.width, pParams->blockSize.height)) return StatusBadSize;
  const InterpolateBlockParams_16u& p = *pParams;
  InterpolateBlock(LumaBlockForm<uint16_t>{p.pSrc[0], p.srcStep, p.pDst[0], p.dstStep, MaxSample(p.bitDepth)},
                   p.frameSize, p.blockSize, p.blockPos, p.motionVector);
  return StatusOk;
}

// With rowsOutside 0 the block itself is untouched, but the 3 rows below it still repeat its last
// row.
extern "C" ZynStatus ZYNAPI zyniInterpolateLumaBottom_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                  int32_t dstStep, int32_t dx, int32_t dy,
                                                                  int32_t rowsOutside, Size roiSize) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (uint32_t(dx) > 3 || uint32_t(dy) > 3) return StatusValueOutOfRange;
  if (!LumaSizeAccepted(roiSize.width, roiSize.height)) return StatusBadSize;
  LumaRowsPadded(pSrc, srcStep, pDst, dstStep, dx, dy, rowsOutside, roiSize.width, roiSize.height, true, 255);
  return StatusOk;
}

// pSrc addresses the block's own row 0 even when that lies above the picture: with rowsOutside 4,
// rows -2 .. 3 are all taken from row 4.
extern "C" ZynStatus ZYNAPI zyniInterpolateLumaTop_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                               int32_t dstStep, int32_t dx, int32_t dy,
                                                               int32_t rowsOutside, Size roiSize) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (uint32_t(dx) > 3 || uint32_t(dy) > 3) return StatusValueOutOfRange;
  if (!LumaSizeAccepted(roiSize.width, roiSize.height)) return StatusBadSize;
  LumaRowsPadded(pSrc, srcStep, pDst, dstStep, dx, dy, rowsOutside, roiSize.width, roiSize.height, false, 255);
  return StatusOk;
}

namespace {
// Shared by the two 16-bit entry points below, which leave all checks, the null test included, to
// it.
ZynStatus LumaRowsPadded16u(const InterpolateParams_H264_16u* pParams, int32_t rowsOutside, bool bottom) {
  if (!pParams || !pParams->pSrc || !pParams->pDst) return StatusNullPointer;
  const InterpolateParams_H264_16u& p = *pParams;
  if (p.srcStep < p.roiSize.width || p.dstStep < p.roiSize.width) return StatusBadStep;
  if (uint32_t(p.dx) > 3 || p.dy < 0 || p.dy > 3) return StatusValueOutOfRange;
  if (!LumaSizeAccepted16u(p.roiSize.width, p.roiSize.height)) return StatusBadSize;
  LumaRowsPadded(p.pSrc, p.srcStep, p.pDst, p.dstStep, p.dx, p.dy, rowsOutside, p.roiSize.width, p.roiSize.height,
                 bottom, MaxSample(p.bitDepth));
  return StatusOk;
}
}  // namespace

extern "C" ZynStatus ZYNAPI zyniInterpolateLumaBottom_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                   int32_t rowsOutside) {
  return LumaRowsPadded16u(pParams, rowsOutside, true);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateLumaTop_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                int32_t rowsOutside) {
  return LumaRowsPadded16u(pParams, rowsOutside, false);
}
