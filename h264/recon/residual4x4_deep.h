// The 4x4 residual of 16-bit samples in vectors of 32-bit lanes: the level-scale rule, the 32-bit inverse
// transform and the limited add of the High record forms, with every sum wrapping at 32 bits as theirs do.
//
// A block is four rows of four lanes; in builds with 256-bit vectors two side-by-side blocks travel together, A in
// the lower 128-bit half of each row and B in the upper one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "h264/recon/transforms.h"
#include "h264/recon/wrapping.h"
#include "simd/simd.h"

namespace zynqo::h264::deep4 {

using simd::I16x8;
using simd::I32x4;
using simd::U16x8;
using simd::U32x4;

// Whether the vector add reproduces the plain one: the limit and the top sample value both fit a signed 16-bit
// lane (bit depths up to 15).
[[gnu::always_inline]] inline bool Fits(int64_t maxVal, int64_t limit) { return maxVal <= 32767 && limit <= 32767; }

// The caller's 16 scales as 32-bit rows, prepared once per call.
struct Scales {
  U32x4 s[4];
  int p;
};
[[gnu::always_inline]] inline Scales ScalesOf(const int16_t* scale, int qp) {
  Scales sc;
  for (int y = 0; y < 4; ++y) {
    const I16x8 v = simd::Cast<I16x8>(simd::LoadLow<8>(scale + 4 * y));
    sc.s[y] = simd::Cast<U32x4>(simd::WidenLo(v));
  }
  sc.p = qp / 6;
  return sc;
}

// The level-scale rule with base shift 4 at 32 bits, as ScaleLevel<4> lane by lane.
template <class V>
[[gnu::always_inline]] inline V Dequantize(V c, V s, int p) {
  const V product = c * s;
  if (p < 4) return Sra(product + (uint32_t(1) << (3 - p)), 4 - p);
  return product << ((p - 4) & 31);
}

// Rows of d in, rows of r = ((column pass of (row pass of d)) + 32) >> 6 out, all at 32 bits.
template <class V>
[[gnu::always_inline]] inline void Inverse(V (&m)[4]) {
  simd::Transpose4x4(m);  // one vector per column position: the row pass works across vectors
  Butterfly4<Width4::Wide32>(m[0], m[1], m[2], m[3], m[0], m[1], m[2], m[3]);
  simd::Transpose4x4(m);
  Butterfly4<Width4::Wide32>(m[0], m[1], m[2], m[3], m[0], m[1], m[2], m[3]);
  for (V& v : m) v = Sra(v + 32, 6);
}

// dst = clip(pred + clamp(r, -limit, limit), 0, maxVal) on eight samples, r as 32-bit lanes lo and hi. Both bounds
// fit 16 bits (Fits), so the residual saturated to 16 bits clamps alike, and the sum goes in saturating unsigned
// steps: only one of its two parts is nonzero, so saturating at 0 or 65535 is the clip's own.
[[gnu::always_inline]] inline U16x8 AddLimited(U16x8 pred, U32x4 lo, U32x4 hi, int16_t limit, uint16_t maxVal) {
  const I16x8 r =
      simd::Clamp(simd::PackSignedSat(simd::Cast<I32x4>(lo), simd::Cast<I32x4>(hi)), I16x8{} - limit, I16x8{} + limit);
  const U16x8 up = simd::Cast<U16x8>(simd::Max(r, I16x8{})), down = simd::Cast<U16x8>(simd::Max(I16x8{} - r, I16x8{}));
  const U16x8 sum = simd::SubSat(simd::AddSat(pred, up), down);
  return sum - simd::SubSat(sum, U16x8{} + maxVal);
}

// Where the blocks lie and how samples are limited.
struct Plane {
  uint8_t* p;
  ptrdiff_t step;  // bytes
  int16_t limit;
  uint16_t maxVal;
};

// Stores rows of r into the stream at c, the lower half of each to cA and, in a 256-bit pair, the upper to cB.
template <class V>
[[gnu::always_inline]] inline void StoreStream(const V (&r)[4], int32_t* cA, int32_t* cB) {
  for (int y = 0; y < 4; ++y) {
    if constexpr (sizeof(V) == 16) {
      simd::Store(cA + 4 * y, r[y]);
    } else {
      simd::Store(cA + 4 * y, simd::LowHalf(r[y]));
      simd::Store(cB + 4 * y, simd::HighHalf(r[y]));
    }
  }
}

// The levels at c dequantized into rows, position 0 replaced by dc when given.
[[gnu::always_inline]] inline void LoadBlock(const int32_t* c, const Scales& sc, const uint32_t* dc, U32x4 (&m)[4]) {
  for (int y = 0; y < 4; ++y) m[y] = Dequantize(simd::Load<U32x4>(c + 4 * y), sc.s[y], sc.p);
  if (dc) m[0][0] = *dc;
}

// One coded block at b.p: levels at c (DC replaced by *dc when given), residual left in the stream when
// writeStream.
[[gnu::always_inline]] inline void Residual(int32_t* c, Plane b, const Scales& sc, const uint32_t* dc,
                                            bool writeStream) {
  U32x4 m[4];
  LoadBlock(c, sc, dc, m);
  Inverse(m);
  if (writeStream) StoreStream(m, c, nullptr);
  for (int y = 0; y < 4; y += 2) {
    uint8_t* row = b.p + y * b.step;
    const U16x8 pred = simd::Cast<U16x8>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LoadLow<8>(row)),
                                                            simd::Cast<simd::U64x2>(simd::LoadLow<8>(row + b.step))));
    const U16x8 out = AddLimited(pred, m[y], m[y + 1], b.limit, b.maxVal);
    simd::StoreLow<8>(row, out);
    simd::StoreHigh<8>(row + b.step, out);
  }
}

// Two side-by-side coded blocks, A at b.p with levels at cA and B four samples to its right with levels at cB (DC
// values apart in dcA, dcB when given); equal to two calls of Residual.
[[gnu::always_inline]] inline void ResidualPair(int32_t* cA, int32_t* cB, Plane b, const Scales& sc,
                                                const uint32_t* dcA, const uint32_t* dcB, bool writeStream) {
  U32x4 a[4], r[4][2];
  LoadBlock(cA, sc, dcA, a);
  if constexpr (simd::kWideBytes >= 32) {
    U32x4 d[4];
    LoadBlock(cB, sc, dcB, d);
    simd::U32x8 m[4];
    for (int y = 0; y < 4; ++y) m[y] = simd::Combine(a[y], d[y]);
    Inverse(m);
    if (writeStream) StoreStream(m, cA, cB);
    for (int y = 0; y < 4; ++y) r[y][0] = simd::LowHalf(m[y]), r[y][1] = simd::HighHalf(m[y]);
  } else {
    Inverse(a);
    if (writeStream) StoreStream(a, cA, nullptr);
    U32x4 d[4];
    LoadBlock(cB, sc, dcB, d);
    Inverse(d);
    if (writeStream) StoreStream(d, cB, nullptr);
    for (int y = 0; y < 4; ++y) r[y][0] = a[y], r[y][1] = d[y];
  }
  for (int y = 0; y < 4; ++y) {
    uint8_t* row = b.p + y * b.step;
    simd::Store(row, AddLimited(simd::Load<U16x8>(row), r[y][0], r[y][1], b.limit, b.maxVal));
  }
}

}  // namespace zynqo::h264::deep4
