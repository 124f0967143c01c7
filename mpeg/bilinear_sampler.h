// The clamped bilinear sampler of the MPEG-4 sprite warps and the H.263 reference picture resampling: four
// neighbouring samples of a plane, each coordinate limited to the plane, weighted by fractions of Bits bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/clamp.h"

namespace zynqo::mpeg {

struct ClampedPlane {
  const uint8_t* origin;  // sample (0, 0)
  ptrdiff_t step;
  int32_t maxX, maxY;  // the last column and row

  int32_t ClampX(int32_t x) const { return Clamp(x, 0, maxX); }
  int32_t ClampY(int32_t y) const { return Clamp(y, 0, maxY); }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && x <= maxX && y >= 0 && y <= maxY; }
  int32_t At(int32_t x, int32_t y) const { return origin[ClampY(y) * step + ClampX(x)]; }
};

// The four samples around integer position (x, y): A, B on row y, C, D on row y + 1.
struct Quad {
  int32_t a, b, c, d;
};

// Every coordinate clamped: beyond an edge the edge sample repeats.
inline Quad ClampedQuad(const ClampedPlane& plane, int32_t x, int32_t y) {
  const int32_t x0 = plane.ClampX(x), x1 = plane.ClampX(x >= plane.maxX ? x : x + 1);
  const uint8_t* r0 = plane.origin + plane.ClampY(y) * plane.step;
  const uint8_t* r1 = plane.origin + plane.ClampY(y >= plane.maxY ? y : y + 1) * plane.step;
  return {r0[x0], r0[x1], r1[x0], r1[x1]};
}

// Samples outside the plane take the fill value.
inline Quad FilledQuad(const ClampedPlane& plane, int32_t x, int32_t y, int32_t fill) {
  const auto at = [&](int32_t u, int32_t v) {
    return plane.Inside(u, v) ? int32_t(plane.origin[v * plane.step + u]) : fill;
  };
  const int32_t x1 = x < INT32_MAX ? x + 1 : x, y1 = y < INT32_MAX ? y + 1 : y;
  return {at(x, y), at(x1, y), at(x, y1), at(x1, y1)};
}

// (2^Bits T + (U - T) fy + rounding) >> 2 Bits with T = 2^Bits A + (B - A) fx and U likewise from C and D:
// ((2^Bits - fx)(2^Bits - fy) A + fx (2^Bits - fy) B + (2^Bits - fx) fy C + fx fy D + rounding) >> 2 Bits.
template <int Bits>
inline int32_t Bilinear(Quad q, int32_t fx, int32_t fy, int32_t rounding) {
  // Unsigned: oversized fill or rounding values wrap, and the caller keeps the low 8 bits of what comes out.
  constexpr uint32_t one = 1u << Bits;
  const uint32_t t = one * uint32_t(q.a) + (uint32_t(q.b) - uint32_t(q.a)) * uint32_t(fx);
  const uint32_t u = one * uint32_t(q.c) + (uint32_t(q.d) - uint32_t(q.c)) * uint32_t(fx);
  return int32_t(one * t + (u - t) * uint32_t(fy) + uint32_t(rounding)) >> (2 * Bits);
}

}  // namespace zynqo::mpeg
