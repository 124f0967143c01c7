// Moving coefficient blocks between the caller's buffers and the uint32_t working form of the transforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zynqo::h264 {

template <int N, class C>
[[gnu::always_inline]] inline void LoadCoeffs(const C* src, uint32_t (&out)[N]) {
  for (int i = 0; i < N; ++i) out[i] = uint32_t(int32_t(src[i]));
}

// Stores the low bits of each value: all of them for 32-bit coefficients, the low 16 for 16-bit ones.
template <int N, class C>
[[gnu::always_inline]] inline void StoreCoeffs(const uint32_t (&in)[N], C* dst) {
  for (int i = 0; i < N; ++i) dst[i] = C(in[i]);
}

template <int N, class C>
[[gnu::always_inline]] inline bool AllZeroFrom(const C* c, int first) {
  C any = 0;
  for (int i = first; i < N; ++i) any |= c[i];
  return any == 0;
}

}  // namespace zynqo::h264
