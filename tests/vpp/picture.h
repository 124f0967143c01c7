// Pictures for the video-processing tests: exact-footprint planes with marked gaps, plain row-major copies of
// them for the reference arithmetic, and a few synthetic contents.
#pragma once

#include <stdint.h>

#include <vector>

#include "support/blocks.h"
#include "support/random.h"

namespace vpptest {

using Plane = zyntest::Block<uint8_t>;

// A plain picture for the reference code: samples row after row.
struct Image {
  int width = 0, height = 0;
  std::vector<int> v;
  Image() = default;
  Image(int w, int h, int fill = 0) : width(w), height(h), v(size_t(w) * h, fill) {}
  int& at(int x, int y) { return v[size_t(y) * width + x]; }
  int at(int x, int y) const { return v[size_t(y) * width + x]; }
};

inline Image ImageOf(const Plane& p) {
  Image im(p.Width(), p.Height());
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) im.at(x, y) = p.Get(x, y);
  return im;
}

inline void Fill(Plane& p, const Image& im) {
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) p.Set(x, y, uint8_t(im.at(x, y)));
}

// Random samples near a smooth ramp, so that filters see both small and large differences.
inline void FillNoisyRamp(Plane& p, zyntest::Random& random, int spread) {
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const int v = (x * 7 + y * 3) % 256 + int(random.Uniform(-spread, spread));
      p.Set(x, y, uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)));
    }
}

inline int Median3(int a, int b, int c) {
  if ((a <= b && b <= c) || (c <= b && b <= a)) return b;
  if ((b <= a && a <= c) || (c <= a && a <= b)) return a;
  return c;
}

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// The edge-directed mean of the deinterlacers, spelled out.
inline int EdgeDirected(int ul, int u, int ur, int ll, int l, int lr) {
  const int dv = AbsDiff(u, l), dA = AbsDiff(ul, lr), dB = AbsDiff(ur, ll);
  if (dA < dB && dA < dv) return (ul + lr + 1) / 2;
  if (dB <= dA && dB < dv) return (ur + ll + 1) / 2;
  return (u + l + 1) / 2;
}

}  // namespace vpptest
