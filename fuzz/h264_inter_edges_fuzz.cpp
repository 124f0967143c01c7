// Geometry from the stream: the Top and Bottom interpolation forms with arbitrary rowsOutside over a source that
// holds exactly the picture rows they may read, and plane expansion of arbitrary frames and fields in a buffer
// of exactly the expanded size.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "fuzz_input.h"
#include "zynqo.h"

namespace {

using zynfuzz::Input;

// Works out which picture rows and columns one Top or Bottom call may touch, allocates a source of
// that span, and points the call at the block's first sample inside it. The flags pick one of
// eight exports: luma or chroma, top or bottom, 16-bit or 8-bit.
void RowsPadded(Input& in) {
  const bool luma = in.Take(1) & 1, bottom = in.Take(1) & 1, wide = in.Take(1) & 1;
  const int unit = luma ? 4 : 2;
  // Luma widths are 4, 8 or 16 and chroma widths 2, 4 or 8. Heights are multiples of the unit up
  // to 16.
  const int w = unit << (in.Take(1) % 3), h = unit * (1 + int(in.Take(1) % (luma ? 4 : 8)));
  const int dx = int(in.Take(1) % (luma ? 4 : 8)), dy = int(in.Take(1) % (luma ? 4 : 8));
  const int32_t rowsOutside = int32_t(int8_t(in.Take(1)));
  // The sum is 20 for 4x16, 8x12 and 16x4, so 16-bit luma skips all three.
  if (wide && w + h == 20 && luma) return;
  if (wide && !luma && w > 8) return;
  // The six-tap luma filter needs two samples before and three after, bilinear chroma one after. A
  // zero fraction in a direction needs no neighbours there.
  const int left = luma && dx ? 2 : 0, right = luma ? (dx ? 3 : 0) : (dx ? 1 : 0);
  const int above = luma && dy ? 2 : 0, below = luma ? (dy ? 3 : 0) : (dy ? 1 : 0);
  // Picture rows (block coordinates) the call may read: from the first needed row to the edge row.
  const int edge = bottom ? h - 1 - rowsOutside : rowsOutside;
  // With luma, a top edge, h = 8 and dy nonzero, rowsOutside = 1 gives first = 1 and last = 10, so
  // ten rows are allocated. With rowsOutside = -50 the filter's reach is the limit and first is
  // -2.
  const int first = bottom ? -above : (edge > -above ? edge : -above);
  // For a bottom edge with h = 8 and rowsOutside = -1, the edge row is 8, which cuts the luma
  // filter's reach from row 10 down to 8.
  const int last = bottom ? (edge < h - 1 + below ? edge : h - 1 + below) : h - 1 + below;
  // A large rowsOutside can put the edge beyond the block and its filter rows. No row is left
  // then, and rows - 1 below would go negative in the size calculation.
  if (last < first) return;
  const int cols = w + left + right, rows = last - first + 1, step = cols < 8 ? 8 : cols;
  // The last row is cols long rather than a whole step, so no padding follows the final sample
  // that may be read.
  std::vector<uint16_t> src16(size_t(step) * (rows - 1) + cols), dst16(size_t(step) * (h - 1) + w);
  std::vector<uint8_t> src8(src16.size()), dst8(dst16.size());
  // Multiplying a byte by 4 gives at most 1020, which stays within the 10-bit depth passed below.
  for (size_t i = 0; i < src16.size(); ++i) src16[i] = uint16_t(in.Take(1) * 4), src8[i] = uint8_t(i * 7);
  // Block row 0 is -first rows into the buffer: with first = -2 and left = 2 it starts at 2 * step
  // + 2.
  const ptrdiff_t origin = ptrdiff_t(-first) * step + left;
  if (wide) {
    const InterpolateParams_H264_16u p{
        src16.data() + origin, step, dst16.data(), step < w ? w : step, dx, dy, {w, h}, 10};
    if (dst16.size() < size_t(p.dstStep) * (h - 1) + w) dst16.resize(size_t(p.dstStep) * (h - 1) + w);
    if (luma)
      bottom ? zyniInterpolateLumaBottom_H264_16u_C1R(&p, rowsOutside)
             : zyniInterpolateLumaTop_H264_16u_C1R(&p, rowsOutside);
    else
      bottom ? zyniInterpolateChromaBottom_H264_16u_C1R(&p, rowsOutside)
             : zyniInterpolateChromaTop_H264_16u_C1R(&p, rowsOutside);
  } else if (luma) {
    bottom
        ? zyniInterpolateLumaBottom_H264_8u_C1R(src8.data() + origin, step, dst8.data(), w, dx, dy, rowsOutside, {w, h})
        : zyniInterpolateLumaTop_H264_8u_C1R(src8.data() + origin, step, dst8.data(), w, dx, dy, rowsOutside, {w, h});
  } else {
    bottom
        ? zyniInterpolateChromaBottom_H264_8u_C1R(src8.data() + origin, step, dst8.data(), w, dx, dy, rowsOutside,
                                                  {w, h})
        : zyniInterpolateChromaTop_H264_8u_C1R(src8.data() + origin, step, dst8.data(), w, dx, dy, rowsOutside, {w, h});
  }
}

// Builds a plane with a border on all four sides and has the picture expanded into it. The height
// is always even, so it divides into two fields of equal size.
void Expand(Input& in) {
  const int width = 1 + int(in.Take(1) % 48), height = 2 * (1 + int(in.Take(1) % 24)), border = int(in.Take(1) % 40);
  const int mode = int(in.Take(1) % 4);
  const int total = width + 2 * border;
  std::vector<uint8_t> plane(size_t(total) * (height + 2 * border));
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint8_t(i);
  // The pointer goes to the picture's first sample, border rows down and border samples in,
  // because the call writes on both sides of it. With width 10 and border 3 the row length is 16
  // and the offset 51.
  zyniExpandPlane_H264_8u_C1R(plane.data() + size_t(border) * total + border, {width, height}, total, border, mode);
}

}  // namespace

// The lowest bit of the first byte picks the target, and the chosen function takes its parameters
// from the bytes that follow.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.Take(1) & 1)
    RowsPadded(in);
  else
    Expand(in);
  return 0;
}
