// Where a pixel of an output picture lands once the picture is turned: the destination address moves by a fixed
// step for each column and for each row of the unturned picture.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zynqo::vpp {

// rotation 0 none, 1 a quarter turn counter-clockwise, 2 a quarter turn clockwise, 3 a half turn; the output
// picture is width x height before the turn, elements of `bytes` bytes, rows `step` bytes apart.
struct Rotated {
  uint8_t* origin;
  ptrdiff_t dx, dy;  // address steps for x + 1 and y + 1
  Rotated(void* base, ptrdiff_t step, ptrdiff_t width, ptrdiff_t height, int rotation, ptrdiff_t bytes) {
    uint8_t* p = static_cast<uint8_t*>(base);
    switch (rotation) {
      case 1:  // row W - 1 - x, column y
        origin = p + (width - 1) * step, dx = -step, dy = bytes;
        break;
      case 2:  // row x, column H - 1 - y
        origin = p + (height - 1) * bytes, dx = step, dy = -bytes;
        break;
      case 3:  // row H - 1 - y, column W - 1 - x
        origin = p + (height - 1) * step + (width - 1) * bytes, dx = -bytes, dy = -step;
        break;
      default:
        origin = p, dx = bytes, dy = step;
        break;
    }
  }
  uint8_t* At(ptrdiff_t x, ptrdiff_t y) const { return origin + x * dx + y * dy; }
};

}  // namespace zynqo::vpp
