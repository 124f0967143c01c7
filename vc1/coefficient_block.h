// The 16-bit coefficient blocks of the VC-1 functions: rows read and written at any address, and the block sides
// the inter forms take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/simd.h"

namespace zynqo::vc1 {

// Rows of N (2, 4 or 8) 16-bit values; the lanes past N are zero. The row may sit at any address.
template <int N>
[[gnu::always_inline]] inline simd::I16x8 LoadRow(const int16_t* p) {
  if constexpr (N == 8)
    return simd::Load<simd::I16x8>(p);
  else
    return simd::Cast<simd::I16x8>(simd::LoadLow<2 * N>(p));
}

template <int N>
[[gnu::always_inline]] inline void StoreRow(int16_t* p, simd::I16x8 v) {
  if constexpr (N == 8)
    simd::Store(p, v);
  else
    simd::StoreLow<2 * N>(p, v);
}

// Single 16-bit values at any address: callers' blocks need not be 2-byte aligned.
inline int16_t Get16(const int16_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Put16(int16_t* p, int16_t v) { std::memcpy(p, &v, 2); }

inline const int16_t* RowAt(const int16_t* p, ptrdiff_t step, int i) {
  return reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(p) + i * step);
}
inline int16_t* RowAt(int16_t* p, ptrdiff_t step, int i) {
  return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(p) + i * step);
}

// The inter blocks are 4 or 8 samples wide and high.
inline bool InterSide(int32_t side) { return side == 4 || side == 8; }

}  // namespace zynqo::vc1
