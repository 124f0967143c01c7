// Textbook H.264 inter prediction for the tests: every sample computed straight from the standard's equations.
#pragma once

#include <stdint.h>

#include <functional>
#include <vector>

namespace zyntest {

// A picture sample at (x, y), however the test lays the picture out.
using SampleAt = std::function<int32_t(int64_t x, int64_t y)>;

inline int32_t ClampTo(int64_t v, int32_t maxValue) { return int32_t(v < 0 ? 0 : (v > maxValue ? maxValue : v)); }

// Quarter-sample luma prediction of the sample at integer position (x, y) with fraction (dx, dy).
inline int32_t LumaQuarterSample(const SampleAt& at, int64_t x, int64_t y, int dx, int dy, int32_t maxValue) {
  const auto tap = [](int64_t e, int64_t f, int64_t g, int64_t h, int64_t i, int64_t j) {
    return e - 5 * f + 20 * g + 20 * h - 5 * i + j;
  };
  const auto rawB = [&](int64_t px, int64_t py) {
    return tap(at(px - 2, py), at(px - 1, py), at(px, py), at(px + 1, py), at(px + 2, py), at(px + 3, py));
  };
  const auto rawH = [&](int64_t px, int64_t py) {
    return tap(at(px, py - 2), at(px, py - 1), at(px, py), at(px, py + 1), at(px, py + 2), at(px, py + 3));
  };
  const auto b = [&](int64_t px, int64_t py) { return ClampTo((rawB(px, py) + 16) >> 5, maxValue); };
  const auto h = [&](int64_t px, int64_t py) { return ClampTo((rawH(px, py) + 16) >> 5, maxValue); };
  const auto j = [&](int64_t px, int64_t py) {
    const int64_t v =
        tap(rawH(px - 2, py), rawH(px - 1, py), rawH(px, py), rawH(px + 1, py), rawH(px + 2, py), rawH(px + 3, py));
    return ClampTo((v + 512) >> 10, maxValue);
  };
  const auto mean = [](int32_t a, int32_t c) { return (a + c + 1) >> 1; };
  const int32_t G = at(x, y);
  switch (dy * 4 + dx) {
    case 0:
      return G;
    case 1:
      return mean(G, b(x, y));
    case 2:
      return b(x, y);
    case 3:
      return mean(b(x, y), at(x + 1, y));
    case 4:
      return mean(G, h(x, y));
    case 5:
      return mean(b(x, y), h(x, y));
    case 6:
      return mean(b(x, y), j(x, y));
    case 7:
      return mean(b(x, y), h(x + 1, y));
    case 8:
      return h(x, y);
    case 9:
      return mean(h(x, y), j(x, y));
    case 10:
      return j(x, y);
    case 11:
      return mean(j(x, y), h(x + 1, y));
    case 12:
      return mean(h(x, y), at(x, y + 1));
    case 13:
      return mean(h(x, y), b(x, y + 1));
    case 14:
      return mean(j(x, y), b(x, y + 1));
    default:
      return mean(h(x + 1, y), b(x, y + 1));
  }
}

// Eighth-sample chroma prediction (clause 8.4.2.2.2).
inline int32_t ChromaEighthSample(const SampleAt& at, int64_t x, int64_t y, int dx, int dy) {
  // Neighbours with a zero weight are not read: the blocks under test hold only what the fraction needs.
  const int64_t b = dx ? at(x + 1, y) : 0, c = dy ? at(x, y + 1) : 0, d = dx && dy ? at(x + 1, y + 1) : 0;
  return int32_t(((8 - dx) * (8 - dy) * at(x, y) + dx * (8 - dy) * b + (8 - dx) * dy * c + dx * dy * d + 32) >> 6);
}

// A picture read with its coordinates clamped into it, as a padded reference is.
inline SampleAt Clamped(const SampleAt& at, int64_t width, int64_t height) {
  return [=](int64_t x, int64_t y) {
    return at(x < 0 ? 0 : (x >= width ? width - 1 : x), y < 0 ? 0 : (y >= height ? height - 1 : y));
  };
}

}  // namespace zyntest
