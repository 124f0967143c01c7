// Lane arithmetic of the DV block functions: 32-bit products and sums that wrap, and the narrowing of a
// 32-bit result to the 16-bit value the block stores.
#pragma once

#include "simd/simd.h"

namespace zynqo::dv {

template <simd::AnyVector V>
using Unsigned32 = simd::Vector<uint32_t, sizeof(V)>;

// a x b modulo 2^32.
template <simd::AnyVector V>
[[gnu::always_inline]] inline V MulWrap(V a, V b) {
  return simd::Cast<V>(simd::Cast<Unsigned32<V>>(a) * simd::Cast<Unsigned32<V>>(b));
}
template <simd::AnyVector V>
[[gnu::always_inline]] inline V AddWrap(V a, V b) {
  return simd::Cast<V>(simd::Cast<Unsigned32<V>>(a) + simd::Cast<Unsigned32<V>>(b));
}
template <simd::AnyVector V>
[[gnu::always_inline]] inline V SubWrap(V a, V b) {
  return simd::Cast<V>(simd::Cast<Unsigned32<V>>(a) - simd::Cast<Unsigned32<V>>(b));
}

// The low 16 bits of each lane after an arithmetic shift right by Shift (0 to 16), sign-extended, so that
// a saturating pack then narrows it without changing a bit.
template <int Shift, simd::AnyVector V>
[[gnu::always_inline]] inline V Low16After(V x) {
  return simd::Cast<V>(simd::Cast<Unsigned32<V>>(x) << (16 - Shift)) >> 16;
}

}  // namespace zynqo::dv
