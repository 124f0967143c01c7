// The two estimates that the deinterlacers share: the vertical median of three lines, and the edge-directed mean
// of the kept lines above and below a rebuilt sample. Written once over any vector of bytes; a scalar caller
// passes one-lane values through the same rule.
#pragma once

#include <stdint.h>

#include "frame/clamp.h"
#include "simd/simd.h"

namespace zynqo::vpp {

inline int Median3(int a, int b, int c) {
  const int lo = a < b ? a : b, hi = a < b ? b : a;
  return Clamp(c, lo, hi);
}

template <simd::AnyVector V>
[[gnu::always_inline]] inline V Median3(V a, V b, V c) {
  return simd::Max(simd::Min(a, b), simd::Min(simd::Max(a, b), c));
}

// upLeft = U[x-h], up = U[x], upRight = U[x+h] and likewise for the lower line L. The diagonal with the smaller
// difference wins when it beats the vertical strictly; equal diagonals go to (U[x+h], L[x-h]).
inline int EdgeDirected(int upLeft, int up, int upRight, int lowLeft, int low, int lowRight) {
  const int dv = up > low ? up - low : low - up;
  const int dA = upLeft > lowRight ? upLeft - lowRight : lowRight - upLeft;
  const int dB = upRight > lowLeft ? upRight - lowLeft : lowLeft - upRight;
  if (dA < dB) return dA < dv ? (upLeft + lowRight + 1) >> 1 : (up + low + 1) >> 1;
  return dB < dv ? (upRight + lowLeft + 1) >> 1 : (up + low + 1) >> 1;
}

template <simd::AnyVector V>
[[gnu::always_inline]] inline V EdgeDirected(V upLeft, V up, V upRight, V lowLeft, V low, V lowRight) {
  const V dv = simd::AbsDiff(up, low);
  const V dA = simd::AbsDiff(upLeft, lowRight);
  const V dB = simd::AbsDiff(upRight, lowLeft);
  const auto aWins = (dA < dB) & (dA < dv);
  const auto bWins = ~(dA < dB) & (dB < dv);
  const V vertical = simd::Average(up, low);
  return simd::Select(aWins, simd::Average(upLeft, lowRight),
                      simd::Select(bWins, simd::Average(upRight, lowLeft), vertical));
}

}  // namespace zynqo::vpp
