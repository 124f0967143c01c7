// The one scalar clamp of the library; vectors use simd::Clamp.
#pragma once

namespace zynqo {

// v limited to lo .. hi (lo <= hi). Give the type when the arguments differ: Clamp<int64_t>(sum, 0, 255).
template <class T>
[[gnu::always_inline]] constexpr T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace zynqo
