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

[[gnu::always_inline]] inline simd::I16x8 JoinHighHalves(simd::I16x8 lo, simd::I16x8 hi) {
  using namespace simd;
  return Cast<I16x8>(InterleaveHi(Cast<I64x2>(lo), Cast<I64x2>(hi)));
}

// (x1 | x0) from (x0 | x1), halves of 64 bits.
[[gnu::always_inline]] inline simd::I16x8 SwapHalves(simd::I16x8 v) {
  using namespace simd;
  const I64x2 q = Cast<I64x2>(v);
  return Cast<I16x8>(I64x2{q[1], q[0]});
}

// One pass on four vectors held as (v0 | v1), (v2 | v3), lane-wise: (y0 | y1), (y2 | y3) with y0 = s0 + s1,
// y1 = 2 d0 + d1, y2 = s0 - s1, y3 = d0 - 2 d1 (s0 = v0 + v3, s1 = v1 + v2, d0 = v0 - v3, d1 = v1 - v2). The
// butterflies come as (s0 | s1) and (d0 | d1) from (v0 | v1) and (v3 | v2), and each output pair is one sum
// of their halves rearranged.
[[gnu::always_inline]] inline void ForwardPass4(simd::I16x8& v01, simd::I16x8& v23) {
  const simd::I16x8 v32 = SwapHalves(v23);
  const simd::I16x8 s = v01 + v32, d = v01 - v32, d2 = d + d;
  v01 = JoinLowHalves(s, d2) + JoinHighHalves(s, d);
  v23 = JoinLowHalves(s, d) - JoinHighHalves(s, d2);
}

// The block in raster order as (row 0 | row 1), (row 2 | row 3); rows first, as the standard writes it.
[[gnu::always_inline]] inline void Forward4x4(simd::I16x8& r01, simd::I16x8& r23) {
  simd::Transpose4x4(r01, r23);  // columns: each lane now runs over the rows
  ForwardPass4(r01, r23);        // the row transform, leaving its outputs as columns
  simd::Transpose4x4(r01, r23);
  ForwardPass4(r01, r23);
}

}  // namespace zynqo::h264
