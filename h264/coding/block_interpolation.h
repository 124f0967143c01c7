// The geometry of the block interpolators: the reference area a displaced block needs, whether it leaves the
// picture, and where to read it from.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "h264/coding/block_tiles.h"
#include "motion/reference_padding.h"
#include "zynqo/base.h"

namespace zynqo::h264 {

// Form supplies the filter's reach (kFractionBits, kBefore rows/columns before the block and kExtra in all
// when the fraction is not 0, kMaxTile, kMinWidth) and two runs for one tile at (x, y) of the block:
//   Direct(row, column, x, y, dx, dy, w, h): the area lies inside the picture; the tile's integer sample is
//     at (row, column) of the plane;
//   Padded(record, x, y, dx, dy, w, h): the area's fields of the record are set; pad and interpolate.
template <class Form>
[[gnu::always_inline]] inline void InterpolateTile(const Form& form, Size frame, Point position, Point vector,
                                                   int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t fractionMask = (1 << Form::kFractionBits) - 1;
  const int64_t blockX = int64_t(position.x) + x, blockY = int64_t(position.y) + y;
  if (vector.x == 0 && vector.y == 0) {
    form.Direct(blockY, blockX, x, y, 0, 0, w, h);
    return;
  }
  const int32_t dx = vector.x & fractionMask, dy = vector.y & fractionMask;
  const int64_t before_x = dx ? Form::kBefore : 0, before_y = dy ? Form::kBefore : 0;
  const int64_t areaX = blockX + (vector.x >> Form::kFractionBits) - before_x;
  const int64_t areaY = blockY + (vector.y >> Form::kFractionBits) - before_y;
  const int32_t areaWidth = w + (dx ? Form::kExtra : 0), areaHeight = h + (dy ? Form::kExtra : 0);
  if (areaX >= 0 && areaY >= 0 && areaX + areaWidth <= frame.width && areaY + areaHeight <= frame.height) {
    form.Direct(areaY + before_y, areaX + before_x, x, y, dx, dy, w, h);
    return;
  }
  // An area wholly outside moves to just touch the picture, which changes no sample and keeps every
  // coordinate within 32 bits.
  const auto limit = [](int64_t v, int32_t size, int32_t extent) {
    if (v > extent) return int32_t(extent);
    if (v + size < 0) return int32_t(-size);
    return int32_t(v);
  };
  InterpolateKernelParams record{};
  record.areaX = limit(areaX, areaWidth, frame.width);
  record.areaY = limit(areaY, areaHeight, frame.height);
  record.areaWidth = areaWidth;
  record.areaHeight = areaHeight;
  record.frameWidth = frame.width;
  record.frameHeight = frame.height;
  form.Padded(record, x, y, dx, dy, w, h);
}

// Blocks larger than a tile, tile by tile, each with its own area; out of line, so that the one-tile path of
// the export keeps its values in registers.
template <class Form>
[[gnu::noinline]] void InterpolateTiles(const Form& form, Size frame, Size block, Point position, Point vector) {
  ForEachTile(
      block.width, block.height, Form::kMaxTile, Form::kMinWidth,
      [&](int32_t x, int32_t y, int32_t w, int32_t h) { InterpolateTile(form, frame, position, vector, x, y, w, h); });
}

template <class Form>
[[gnu::always_inline]] inline void InterpolateBlock(const Form& form, Size frame, Size block, Point position,
                                                    Point vector) {
  if (IsOneTile(block.width, block.height, Form::kMaxTile, Form::kMinWidth))
    InterpolateTile(form, frame, position, vector, 0, 0, block.width, block.height);
  else
    InterpolateTiles(form, frame, block, position, vector);
}

}  // namespace zynqo::h264
