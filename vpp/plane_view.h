// A read-only view of one 8-bit plane, as the filters that walk several planes at once pass them around.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zynqo::vpp {

// `origin` is the sample at column 0 of row 0; rows lie `step` bytes apart, in either direction.
struct PlaneView {
  const uint8_t* origin;
  ptrdiff_t step;
  const uint8_t* Row(ptrdiff_t y) const { return origin + y * step; }
  int At(ptrdiff_t x, ptrdiff_t y) const { return Row(y)[x]; }
};

}  // namespace zynqo::vpp
