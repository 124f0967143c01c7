// The forward 4x4 core transform Y = C X C^T of H.264 encoders on 16-bit lanes.
//
// Every step is an addition, a subtraction or a doubling, so lanes that wrap at 16 bits give exactly the low
// 16 bits of the 32-bit result: the 16s forms, which store those bits, compute nothing wider.
#pragma once

#include "simd/simd.h"

namespace zynqo::h264 {

[[gnu::always_inline]] inline simd::I16x8 JoinLowHalves(simd::I16x8 lo, simd::I16x8 hi) {
  using namespace simd;
  return Cast<I16x8>(InterleaveLo(Cast<I64x2>(lo), Cast<I64x2>(hi)));
}

// (x1 | x1) from (x0 | x1), halves of 64 bits.
[[gnu::always_inline]] inline simd::I16x8 HighHalfTwice(simd::I16x8 v) {
  using namespace simd;
  return Cast<I16x8>(InterleaveHi(Cast<I64x2>(v), Cast<I64x2>(v)));
}

// One pass on four vectors held as (v0 | v1), (v2 | v3), lane-wise: (y0 | y1), (y2 | y3) with y0 = s0 + s1,
// y1 = 2 d0 + d1, y2 = s0 - s1, y3 = d0 - 2 d1 (s0 = v0 + v3, s1 = v1 + v2, d0 = v0 - v3, d1 = v1 - v2). Only
// the low halves of the intermediate vectors matter.
[[gnu::always_inline]] inline void ForwardPass4(simd::I16x8& v01, simd::I16x8& v23) {
  const simd::I16x8 v3 = HighHalfTwice(v23), v1 = HighHalfTwice(v01);
  const simd::I16x8 s0 = v01 + v3, d0 = v01 - v3, s1 = v1 + v23, d1 = v1 - v23;
  v01 = JoinLowHalves(s0 + s1, d0 + d0 + d1);
  v23 = JoinLowHalves(s0 - s1, d0 - (d1 + d1));
}

// The block in raster order as (row 0 | row 1), (row 2 | row 3); rows first, as the standard writes it.
[[gnu::always_inline]] inline void Forward4x4(simd::I16x8& r01, simd::I16x8& r23) {
  simd::Transpose4x4(r01, r23);  // columns: each lane now runs over the rows
  ForwardPass4(r01, r23);        // the row transform, leaving its outputs as columns
  simd::Transpose4x4(r01, r23);
  ForwardPass4(r01, r23);
}

}  // namespace zynqo::h264
