// The H.264 inverse transforms of residual blocks (H.264 8.5.12 and 8.5.13), the Hadamard transforms of DC blocks
// (8.5.10, 8.5.11) and the forward 4x4 core transform, in the exact intermediate widths the library promises.
//
// Values travel as uint32_t so that every sum wraps as two's complement at 32 bits; the 16-bit forms take chosen
// intermediates as signed 16-bit values on top of that.
#pragma once

#include <cstdint>

#include "h264/recon/wrapping.h"

namespace zynqo::h264 {

// Widths of the 4x4 inverse transform:
//  Term16  inputs and every row and column term (e, f, g) signed 16-bit; only the final sums h are 32-bit.
//  Store16 inputs and row results f signed 16-bit; the column pass at 32 bits; the result stored as 16 bits.
//  Wide32  every value at 32 bits.
enum class Width4 { Term16, Store16, Wide32 };

template <Width4 W, class V>
[[gnu::always_inline]] inline V Term4(V x) {
  if constexpr (W == Width4::Term16)
    return Wrap16(x);
  else
    return x;
}

// One butterfly of the 4x4 inverse transform on x0..x3, results in y0..y3 (which may be the inputs), on plain
// 32-bit values or, at Wide32, lane by lane on vectors of 32-bit lanes, as Butterfly8.
template <Width4 W, class V>
[[gnu::always_inline]] inline void Butterfly4(V x0, V x1, V x2, V x3, V& y0, V& y1, V& y2, V& y3) {
  const V e0 = Term4<W>(x0 + x2), e1 = Term4<W>(x0 - x2);
  const V e2 = Term4<W>(Sra(x1, 1) - x3), e3 = Term4<W>(x1 + Sra(x3, 1));
  y0 = e0 + e3;
  y1 = e1 + e2;
  y2 = e1 - e2;
  y3 = e0 - e3;
}

// r = ((column pass of (row pass of d)) + 32) >> 6, all 16 values in raster order; in and out may alias.
template <Width4 W>
inline void Inverse4x4(const uint32_t (&d)[16], uint32_t (&r)[16]) {
  constexpr bool kNarrow = W != Width4::Wide32;
  uint32_t f[16];
  for (int i = 0; i < 4; ++i) {
    const uint32_t* x = d + 4 * i;
    Butterfly4<W>(x[0], x[1], x[2], x[3], f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]);
    if (kNarrow)
      for (int j = 0; j < 4; ++j) f[4 * i + j] = Wrap16(f[4 * i + j]);
  }
  for (int j = 0; j < 4; ++j) {
    uint32_t h[4];
    Butterfly4<W>(f[j], f[4 + j], f[8 + j], f[12 + j], h[0], h[1], h[2], h[3]);
    for (int i = 0; i < 4; ++i) r[4 * i + j] = kNarrow ? Wrap16(Sra(h[i] + 32, 6)) : Sra(h[i] + 32, 6);
  }
}

// Widths of the 8x8 inverse transform:
//  RowWrap16 the row pass at 32 bits on 16-bit inputs, its outputs taken as 16 bits; the column pass at 32 bits;
//            r taken as 16 bits (the 8-bit macroblock functions).
//  Wide32    every value at 32 bits.
// Both return r = (h + 32) >> 6; Inverse8x8H returns h itself at 32 bits.
enum class Width8 { RowWrap16, Wide32 };

// The one-dimensional 8x8 inverse butterfly (H.264 8.5.13.2), on plain 32-bit values or lane by lane on vectors of
// unsigned lanes: every sum wraps at the width of its lane, and Sra takes the lanes as signed.
template <class V>
[[gnu::always_inline]] inline void Butterfly8(const V (&x)[8], V (&y)[8]) {
  const V a0 = x[0] + x[4], a4 = x[0] - x[4];
  const V a2 = Sra(x[2], 1) - x[6], a6 = x[2] + Sra(x[6], 1);
  const V b0 = a0 + a6, b2 = a4 + a2, b4 = a4 - a2, b6 = a0 - a6;
  const V a1 = x[5] - x[3] - x[7] - Sra(x[7], 1);
  const V a3 = x[1] + x[7] - x[3] - Sra(x[3], 1);
  const V a5 = x[7] - x[1] + x[5] + Sra(x[5], 1);
  const V a7 = x[3] + x[5] + x[1] + Sra(x[1], 1);
  const V b1 = a1 + Sra(a7, 2), b7 = a7 - Sra(a1, 2);
  const V b3 = a3 + Sra(a5, 2), b5 = Sra(a3, 2) - a5;
  y[0] = b0 + b7;
  y[1] = b2 + b5;
  y[2] = b4 + b3;
  y[3] = b6 + b1;
  y[4] = b6 - b1;
  y[5] = b4 - b3;
  y[6] = b2 - b5;
  y[7] = b0 - b7;
}

// h of the 8x8 transform (rows, then columns), raster order; wrapRows takes the row results as 16 bits.
inline void Inverse8x8H(const uint32_t (&d)[64], uint32_t (&h)[64], bool wrapRows) {
  uint32_t f[64];
  for (int i = 0; i < 8; ++i) {
    uint32_t x[8], y[8];
    for (int j = 0; j < 8; ++j) x[j] = d[8 * i + j];
    Butterfly8(x, y);
    for (int j = 0; j < 8; ++j) f[8 * i + j] = wrapRows ? Wrap16(y[j]) : y[j];
  }
  for (int j = 0; j < 8; ++j) {
    uint32_t x[8], y[8];
    for (int i = 0; i < 8; ++i) x[i] = f[8 * i + j];
    Butterfly8(x, y);
    for (int i = 0; i < 8; ++i) h[8 * i + j] = y[i];
  }
}

template <Width8 W>
inline void Inverse8x8(const uint32_t (&d)[64], uint32_t (&r)[64]) {
  Inverse8x8H(d, r, W == Width8::RowWrap16);
  for (uint32_t& v : r) v = W == Width8::RowWrap16 ? Wrap16(Sra(v + 32, 6)) : Sra(v + 32, 6);
}

// 2x2 Hadamard of c0 c1 / c2 c3, at 32 bits.
[[gnu::always_inline]] inline void Hadamard2x2(const uint32_t (&c)[4], uint32_t (&f)[4]) {
  const uint32_t s0 = c[0] + c[1], d0 = c[0] - c[1], s1 = c[2] + c[3], d1 = c[2] - c[3];
  f[0] = s0 + s1;
  f[1] = d0 + d1;
  f[2] = s0 - s1;
  f[3] = d0 - d1;
}

// 2x4 Hadamard (two columns of four rows, raster order), at 32 bits: f = A c B.
inline void Hadamard2x4(const uint32_t (&c)[8], uint32_t (&f)[8]) {
  uint32_t s[4], d[4];
  for (int k = 0; k < 4; ++k) {
    s[k] = c[2 * k] + c[2 * k + 1];
    d[k] = c[2 * k] - c[2 * k + 1];
  }
  const uint32_t* in[2] = {s, d};
  for (int j = 0; j < 2; ++j) {
    const uint32_t* v = in[j];
    f[0 + j] = v[0] + v[1] + v[2] + v[3];
    f[2 + j] = v[0] + v[1] - v[2] - v[3];
    f[4 + j] = v[0] - v[1] - v[2] + v[3];
    f[6 + j] = v[0] - v[1] + v[2] - v[3];
  }
}

// 4x4 Hadamard f = H c H, columns first, at 32 bits; in and out may alias. The forward luma DC transform of the
// 16-bit encoder forms keeps the column results as 16 bits (NarrowColumns) and the first sums of the row pass
// too (WrapRowSums), and may want the column results (columnsOut).
template <bool NarrowColumns = false, bool WrapRowSums = false>
inline void Hadamard4x4(const uint32_t (&c)[16], uint32_t (&f)[16], uint32_t* columnsOut = nullptr) {
  uint32_t t[16];
  for (int j = 0; j < 4; ++j) {
    const uint32_t s0 = c[j] + c[4 + j], d0 = c[j] - c[4 + j], s1 = c[8 + j] + c[12 + j], d1 = c[8 + j] - c[12 + j];
    t[j] = s0 + s1;
    t[4 + j] = s0 - s1;
    t[8 + j] = d0 - d1;
    t[12 + j] = d0 + d1;
  }
  if constexpr (NarrowColumns)
    for (uint32_t& v : t) v = Wrap16(v);
  if (columnsOut)
    for (int i = 0; i < 16; ++i) columnsOut[i] = t[i];
  for (int i = 0; i < 4; ++i) {
    const uint32_t* x = t + 4 * i;
    uint32_t s0 = x[0] + x[1], d0 = x[0] - x[1], s1 = x[2] + x[3], d1 = x[2] - x[3];
    if constexpr (WrapRowSums) s0 = Wrap16(s0), d0 = Wrap16(d0), s1 = Wrap16(s1), d1 = Wrap16(d1);
    f[4 * i] = s0 + s1;
    f[4 * i + 1] = s0 - s1;
    f[4 * i + 2] = d0 - d1;
    f[4 * i + 3] = d0 + d1;
  }
}

// Forward 4x4 core transform Y = C X C^T (rows first), at 32 bits.
inline void Forward4x4(const uint32_t (&x)[16], uint32_t (&y)[16]) {
  uint32_t t[16];
  for (int i = 0; i < 4; ++i) {
    const uint32_t* a = x + 4 * i;
    const uint32_t s0 = a[0] + a[3], s1 = a[1] + a[2], d0 = a[0] - a[3], d1 = a[1] - a[2];
    t[4 * i] = s0 + s1;
    t[4 * i + 1] = 2 * d0 + d1;
    t[4 * i + 2] = s0 - s1;
    t[4 * i + 3] = d0 - 2 * d1;
  }
  for (int j = 0; j < 4; ++j) {
    const uint32_t s0 = t[j] + t[12 + j], s1 = t[4 + j] + t[8 + j], d0 = t[j] - t[12 + j], d1 = t[4 + j] - t[8 + j];
    y[j] = s0 + s1;
    y[4 + j] = 2 * d0 + d1;
    y[8 + j] = s0 - s1;
    y[12 + j] = d0 - 2 * d1;
  }
}

}  // namespace zynqo::h264
