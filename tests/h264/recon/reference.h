// Textbook H.264 arithmetic for the tests: exact integers, no intermediate widths. On inputs whose values stay
// within 16 bits every width form of the library must agree with it.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <array>
#include <vector>

namespace reference {

inline int64_t Clip(int64_t x, int64_t lo, int64_t hi) { return x < lo ? lo : x > hi ? hi : x; }

inline constexpr int kNormAdjust[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16},
                                          {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};
inline int ClassOf(int i) { return (i / 4 % 2 == 0 && i % 2 == 0) ? 0 : (i / 4 % 2 == 1 && i % 2 == 1) ? 1 : 2; }
inline int64_t V(int qp, int i) { return kNormAdjust[qp % 6][ClassOf(i)]; }

// r = (H^T-style 4x4 inverse transform of d + 32) >> 6, rows first.
inline std::array<int64_t, 16> Inverse4x4(const std::array<int64_t, 16>& d) {
  std::array<int64_t, 16> f{}, r{};
  auto pass = [](int64_t x0, int64_t x1, int64_t x2, int64_t x3, int64_t* y) {
    const int64_t e0 = x0 + x2, e1 = x0 - x2, e2 = (x1 >> 1) - x3, e3 = x1 + (x3 >> 1);
    y[0] = e0 + e3;
    y[1] = e1 + e2;
    y[2] = e1 - e2;
    y[3] = e0 - e3;
  };
  for (int i = 0; i < 4; ++i) pass(d[4 * i], d[4 * i + 1], d[4 * i + 2], d[4 * i + 3], &f[4 * i]);
  for (int j = 0; j < 4; ++j) {
    int64_t h[4];
    pass(f[j], f[4 + j], f[8 + j], f[12 + j], h);
    for (int i = 0; i < 4; ++i) r[4 * i + j] = (h[i] + 32) >> 6;
  }
  return r;
}

// The residual of a 4x4 block of the 32-bit record forms on any level and scale: the level-scale rule with base
// shift 4, position 0 then replaced by *dc when given, and the transform, every sum at 32 bits and wrapping.
inline std::array<int64_t, 16> Residual4x4Wide32(const int32_t* c, const int16_t* scale, int qp,
                                                 const uint32_t* dc = nullptr) {
  uint32_t d[16];
  const int p = qp / 6;
  auto sra = [](uint32_t x, int n) { return uint32_t(int32_t(x) >> n); };
  for (int i = 0; i < 16; ++i) {
    const uint32_t product = uint32_t(c[i]) * uint32_t(int32_t(scale[i]));
    d[i] = p < 4 ? sra(product + (1u << (3 - p)), 4 - p) : product << ((p - 4) & 31);
  }
  if (dc) d[0] = *dc;
  auto pass = [&](uint32_t* x, int stride) {
    const uint32_t x0 = x[0], x1 = x[stride], x2 = x[2 * stride], x3 = x[3 * stride];
    const uint32_t e0 = x0 + x2, e1 = x0 - x2, e2 = sra(x1, 1) - x3, e3 = x1 + sra(x3, 1);
    x[0] = e0 + e3;
    x[stride] = e1 + e2;
    x[2 * stride] = e1 - e2;
    x[3 * stride] = e0 - e3;
  };
  for (int i = 0; i < 4; ++i) pass(d + 4 * i, 1);
  for (int j = 0; j < 4; ++j) pass(d + j, 4);
  std::array<int64_t, 16> r;
  for (int i = 0; i < 16; ++i) r[i] = int32_t(sra(d[i] + 32, 6));
  return r;
}

// h of the 8x8 inverse transform (before the final rounding), rows first; wrapRows takes the row results as
// 16-bit values.
inline std::array<int64_t, 64> Inverse8x8H(const std::array<int64_t, 64>& d, bool wrapRows = false) {
  auto pass = [](const int64_t* x, int64_t* y) {
    const int64_t a0 = x[0] + x[4], a4 = x[0] - x[4], a2 = (x[2] >> 1) - x[6], a6 = x[2] + (x[6] >> 1);
    const int64_t b0 = a0 + a6, b2 = a4 + a2, b4 = a4 - a2, b6 = a0 - a6;
    const int64_t a1 = -x[3] + x[5] - x[7] - (x[7] >> 1), a3 = x[1] + x[7] - x[3] - (x[3] >> 1);
    const int64_t a5 = -x[1] + x[7] + x[5] + (x[5] >> 1), a7 = x[3] + x[5] + x[1] + (x[1] >> 1);
    const int64_t b1 = a1 + (a7 >> 2), b7 = a7 - (a1 >> 2), b3 = a3 + (a5 >> 2), b5 = (a3 >> 2) - a5;
    const int64_t out[8] = {b0 + b7, b2 + b5, b4 + b3, b6 + b1, b6 - b1, b4 - b3, b2 - b5, b0 - b7};
    for (int i = 0; i < 8; ++i) y[i] = out[i];
  };
  std::array<int64_t, 64> f{}, h{};
  for (int i = 0; i < 8; ++i) pass(&d[8 * i], &f[8 * i]);
  if (wrapRows)
    for (auto& v : f) v = int16_t(uint16_t(uint64_t(v)));
  for (int j = 0; j < 8; ++j) {
    int64_t x[8], y[8];
    for (int i = 0; i < 8; ++i) x[i] = f[8 * i + j];
    pass(x, y);
    for (int i = 0; i < 8; ++i) h[8 * i + j] = y[i];
  }
  return h;
}

// The standard's level-scale rule for 4x4 (base 4) and 8x8 (base 6) blocks.
inline int64_t Dequant(int64_t c, int64_t s, int qp, int base) {
  const int p = qp / 6;
  return p >= base ? (c * s) << (p - base) : (c * s + (int64_t(1) << (base - 1 - p))) >> (base - p);
}

// f = H c H for the 4x4 luma DC Hadamard, H of rows (1,1,1,1), (1,1,-1,-1), (1,-1,-1,1), (1,-1,1,-1).
inline std::array<int64_t, 16> Hadamard4x4(const std::array<int64_t, 16>& c) {
  static constexpr int H[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
  std::array<int64_t, 16> f{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v) f[4 * i + j] += H[i][u] * c[4 * u + v] * H[v][j];
  return f;
}

}  // namespace reference

namespace reference {

inline int64_t W16(int64_t x) { return int16_t(uint16_t(uint64_t(x))); }

// The 16-bit term form of the 4x4 transform: inputs, e, f and g taken as 16 bits, the final sums exact.
inline std::array<int64_t, 16> Inverse4x4Term16(const std::array<int64_t, 16>& d) {
  auto pass = [](int64_t x0, int64_t x1, int64_t x2, int64_t x3, int64_t* y) {
    const int64_t e0 = W16(x0 + x2), e1 = W16(x0 - x2), e2 = W16((x1 >> 1) - x3), e3 = W16(x1 + (x3 >> 1));
    y[0] = e0 + e3;
    y[1] = e1 + e2;
    y[2] = e1 - e2;
    y[3] = e0 - e3;
  };
  std::array<int64_t, 16> f{}, r{};
  for (int i = 0; i < 4; ++i) {
    pass(W16(d[4 * i]), W16(d[4 * i + 1]), W16(d[4 * i + 2]), W16(d[4 * i + 3]), &f[4 * i]);
    for (int j = 0; j < 4; ++j) f[4 * i + j] = W16(f[4 * i + j]);
  }
  for (int j = 0; j < 4; ++j) {
    int64_t h[4];
    pass(f[j], f[4 + j], f[8 + j], f[12 + j], h);
    for (int i = 0; i < 4; ++i) r[4 * i + j] = (h[i] + 32) >> 6;
  }
  return r;
}

}  // namespace reference

namespace reference {

// H.264 Intra 8x8 prediction (8.3.2.2) of one block: p(x, y) reads the picture around the block, the four flags say
// which neighbour groups are present, and a missing group stands in as `mid` (a missing upper right as copies of
// p[7, -1]), unfiltered. Returns the 64 predicted samples in raster order.
template <class Sample>
std::array<int, 64> Intra8x8(int mode, Sample p, bool upper, bool left, bool upperLeft, bool upperRight, int mid) {
  int t[17], l[8];  // t[0] = p[-1, -1], t[1 + x] = p[x, -1]; l[y] = p[-1, y]
  for (int x = 0; x < 8; ++x) t[1 + x] = upper ? p(x, -1) : mid;
  for (int x = 8; x < 16; ++x) t[1 + x] = upperRight ? p(x, -1) : t[8];
  t[0] = upperLeft ? p(-1, -1) : mid;
  for (int y = 0; y < 8; ++y) l[y] = left ? p(-1, y) : mid;
  // 8.3.2.2.1: every formula reads the unfiltered samples.
  int q[17], m[8];
  std::copy(t, t + 17, q);
  std::copy(l, l + 8, m);
  if (upper) {
    q[1] = upperLeft ? (t[0] + 2 * t[1] + t[2] + 2) >> 2 : (3 * t[1] + t[2] + 2) >> 2;
    for (int x = 1; x < 15; ++x) q[1 + x] = (t[x] + 2 * t[1 + x] + t[2 + x] + 2) >> 2;
    q[16] = (t[15] + 3 * t[16] + 2) >> 2;
  }
  if (upperLeft)
    q[0] = upper && left ? (t[1] + 2 * t[0] + l[0] + 2) >> 2
           : upper       ? (3 * t[0] + t[1] + 2) >> 2
           : left        ? (3 * t[0] + l[0] + 2) >> 2
                         : t[0];
  if (left) {
    m[0] = upperLeft ? (t[0] + 2 * l[0] + l[1] + 2) >> 2 : (3 * l[0] + l[1] + 2) >> 2;
    for (int y = 1; y < 7; ++y) m[y] = (l[y - 1] + 2 * l[y] + l[y + 1] + 2) >> 2;
    m[7] = (l[6] + 3 * l[7] + 2) >> 2;
  }
  // P(x, -1) for x = -1..15 and P(-1, y) for y = -1..7.
  auto P = [&](int x, int y) { return y < 0 ? q[1 + x] : x < 0 ? m[y] : 0; };
  auto tap3 = [](int a, int b, int c) { return (a + 2 * b + c + 2) >> 2; };
  std::array<int, 64> out{};
  int sumUpper = 0, sumLeft = 0;
  for (int i = 0; i < 8; ++i) sumUpper += P(i, -1), sumLeft += P(-1, i);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int zVR = 2 * x - y, zHD = 2 * y - x, zHU = x + 2 * y;
      int v = 0;
      switch (mode) {
        case 0:
          v = P(x, -1);
          break;
        case 1:
          v = P(-1, y);
          break;
        case 2:
          v = upper && left ? (sumUpper + sumLeft + 8) >> 4
              : upper       ? (sumUpper + 4) >> 3
              : left        ? (sumLeft + 4) >> 3
                            : mid;
          break;
        case 3:
          v = x == 7 && y == 7 ? (P(14, -1) + 3 * P(15, -1) + 2) >> 2
                               : tap3(P(x + y, -1), P(x + y + 1, -1), P(x + y + 2, -1));
          break;
        case 4:
          v = x > y   ? tap3(P(x - y - 2, -1), P(x - y - 1, -1), P(x - y, -1))
              : x < y ? tap3(P(-1, y - x - 2), P(-1, y - x - 1), P(-1, y - x))
                      : tap3(P(0, -1), P(-1, -1), P(-1, 0));
          break;
        case 5:
          v = zVR >= 0 && zVR % 2 == 0 ? (P(x - (y >> 1) - 1, -1) + P(x - (y >> 1), -1) + 1) >> 1
              : zVR > 0                ? tap3(P(x - (y >> 1) - 2, -1), P(x - (y >> 1) - 1, -1), P(x - (y >> 1), -1))
              : zVR == -1              ? tap3(P(-1, 0), P(-1, -1), P(0, -1))
                                       : tap3(P(-1, y - 2 * x - 1), P(-1, y - 2 * x - 2), P(-1, y - 2 * x - 3));
          break;
        case 6:
          v = zHD >= 0 && zHD % 2 == 0 ? (P(-1, y - (x >> 1) - 1) + P(-1, y - (x >> 1)) + 1) >> 1
              : zHD > 0                ? tap3(P(-1, y - (x >> 1) - 2), P(-1, y - (x >> 1) - 1), P(-1, y - (x >> 1)))
              : zHD == -1              ? tap3(P(-1, 0), P(-1, -1), P(0, -1))
                                       : tap3(P(x - 2 * y - 1, -1), P(x - 2 * y - 2, -1), P(x - 2 * y - 3, -1));
          break;
        case 7:
          v = y % 2 == 0 ? (P(x + (y >> 1), -1) + P(x + (y >> 1) + 1, -1) + 1) >> 1
                         : tap3(P(x + (y >> 1), -1), P(x + (y >> 1) + 1, -1), P(x + (y >> 1) + 2, -1));
          break;
        default:
          v = zHU > 13    ? P(-1, 7)
              : zHU == 13 ? (P(-1, 6) + 3 * P(-1, 7) + 2) >> 2
              : zHU % 2   ? tap3(P(-1, y + (x >> 1)), P(-1, y + (x >> 1) + 1), P(-1, y + (x >> 1) + 2))
                          : (P(-1, y + (x >> 1)) + P(-1, y + (x >> 1) + 1) + 1) >> 1;
      }
      out[size_t(8 * y + x)] = v;
    }
  return out;
}

}  // namespace reference
