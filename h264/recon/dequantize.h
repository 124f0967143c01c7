// Dequantization of H.264 residual blocks (H.264 8.5.12.1), in the widths the library promises.
#pragma once

#include <cstdint>
#include <type_traits>

#include "h264/recon/level_scale.h"
#include "h264/recon/wrapping.h"
#include "simd/simd.h"

namespace zynqo::h264 {

// The level-scale rule with base shift B (4 for 4x4 blocks, 6 for 8x8 blocks and the DC blocks):
// p = qp / 6 below B: (c x s + 2^(B - 1 - p)) >> (B - p); from B up: (c x s) << (p - B). At 32 bits.
template <int B>
[[gnu::always_inline]] inline uint32_t ScaleLevel(uint32_t c, int32_t s, int qp) {
  const int p = qp / 6;
  const uint32_t product = c * U32(s);
  if (p < B) return Sra(product + (uint32_t(1) << (B - 1 - p)), B - p);
  return Shl(product, p - B);
}

// The same rule on 16-bit lanes (unsigned, so that products wrap), each result taken as 16 bits. Below B the result
// is bits k to k + 15 of the rounded 32-bit product (k = B - p): the high half shifted up, plus the rounded low half
// floor((lo + 2^(k-1)) / 2^k) = floor((floor(lo / 2^(k-1)) + 1) / 2), a mean with zero, which reaches 2^(16-k)
// exactly where the rounding carries into the high half.
template <int B, simd::AnyVector V>
[[gnu::always_inline]] inline V ScaleLevelLanes(V c, V s, int p) {
  static_assert(std::is_same_v<simd::LaneOf<V>, uint16_t>);
  const V lo = c * s;
  if (p >= B) return lo << (p - B);
  using Signed = simd::Vector<int16_t, sizeof(V)>;
  const V hi = simd::Cast<V>(simd::MulHigh(simd::Cast<Signed>(c), simd::Cast<Signed>(s)));
  const int k = B - p;
  return simd::Average(lo >> (k - 1), V{}) + (hi << (16 - k));
}

// Rule A.3 (4x4) or A.4 (8x8) over a block of N values; Narrow takes every result as 16 bits.
template <int N, bool Narrow>
inline void DequantizeScaled(uint32_t (&c)[N], const int16_t* scale, int qp, int first = 0) {
  constexpr int kBase = N == 16 ? 4 : 6;
  for (int i = first; i < N; ++i) {
    const uint32_t d = ScaleLevel<kBase>(c[i], scale[i], qp);
    c[i] = Narrow ? Wrap16(d) : d;
  }
}

// The flat rule of the 8-bit functions without a scale table: c_i x FlatLevelScaleTable4x4[qp][i] for i from
// `first`; position 0, when it is scaled here, takes entry 0 times entry 2, the class-0 scale.
inline void DequantizeFlat4x4(uint32_t (&c)[16], int qp, int first) {
  const auto& row = FlatLevelScaleTable4x4[qp];
  if (first == 0) c[0] = Wrap16(c[0] * U32(row[0] * row[2]));
  for (int i = first > 1 ? first : 1; i < 16; ++i) c[i] = Wrap16(c[i] * U32(row[i]));
}

// Rule A.1: c_i x ClassLevelScaleTable4x4[qp][class of i], for i from `first`, taken as 16 bits.
inline void DequantizeClass4x4(uint32_t (&c)[16], int qp, int first) {
  for (int i = first; i < 16; ++i) c[i] = Wrap16(c[i] * U32(ClassLevelScaleTable4x4[qp][PositionClass4x4[i]]));
}

}  // namespace zynqo::h264
