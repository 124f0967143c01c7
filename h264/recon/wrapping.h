// Two's complement arithmetic of the H.264 residual paths, said out loud.
//
// The reconstruction functions promise bit-exact results for every coefficient value, including values that no
// conforming stream holds: sums wrap at 32 bits and many intermediates are taken as signed 16-bit values. Wide
// arithmetic runs on uint32_t here, where wrapping is defined, and turns signed only to shift right.
#pragma once

#include <cstdint>

#include "frame/clamp.h"
#include "simd/types.h"

namespace zynqo::h264 {

using zynqo::Clamp;

// x taken as a signed 16-bit value (reduced modulo 2^16).
[[gnu::always_inline]] inline uint32_t Wrap16(uint32_t x) { return uint32_t(int32_t(int16_t(uint16_t(x)))); }

// Arithmetic right shift; counts are masked to the width, as for any count the formulas can form.
[[gnu::always_inline]] inline uint32_t Sra(uint32_t x, int n) { return uint32_t(int32_t(x) >> (n & 31)); }
// The same on each lane of a vector, the lanes taken as signed whatever their type (n below the lane width), so that
// one formula serves plain integers and vectors alike.
template <simd::AnyVector V>
[[gnu::always_inline]] inline V Sra(V v, int n) {
  using Signed = simd::Vector<std::make_signed_t<simd::LaneOf<V>>, sizeof(V)>;
  return V(Signed(v) >> n);
}
[[gnu::always_inline]] inline uint32_t Shl(uint32_t x, int n) { return x << (n & 31); }

[[gnu::always_inline]] inline uint32_t U32(int32_t x) { return uint32_t(x); }
[[gnu::always_inline]] inline int32_t S32(uint32_t x) { return int32_t(x); }

}  // namespace zynqo::h264
