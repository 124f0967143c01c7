// Splitting a prediction block into the tiles that the fixed-size kernels serve.
#pragma once

#include <stdint.h>

namespace zynqo::h264 {

// A block that one tile covers, as most are.
inline bool IsOneTile(int32_t width, int32_t height, int32_t maxSide, int32_t minWidth) {
  return height > 0 && height <= maxSide && width >= minWidth && width <= maxSide && (width & (width - 1)) == 0;
}

// Calls tile(x, y, width, height) for tiles of at most maxSide x maxSide covering width x height, each tile
// width a power of two no smaller than minWidth (the widths accepted are sums of such). Nothing for an empty
// or negative size.
template <class Tile>
void ForEachTile(int32_t width, int32_t height, int32_t maxSide, int32_t minWidth, Tile tile) {
  if (IsOneTile(width, height, maxSide, minWidth)) {
    tile(0, 0, width, height);
    return;
  }
  for (int32_t y = 0; y < height; y += maxSide) {
    const int32_t h = height - y < maxSide ? height - y : maxSide;
    int32_t x = 0;
    for (int32_t w = maxSide; w >= minWidth; w >>= 1)
      for (; width - x >= w; x += w) tile(x, y, w, h);
  }
}

// Fixed-size sample buffer on the stack, for work areas and intermediate blocks.
template <class T, int Rows, int Step>
struct WorkArea {
  alignas(64) T samples[Rows * Step];
  static constexpr int kStep = Step;
  T* Row(int r) { return samples + r * Step; }
};

}  // namespace zynqo::h264
