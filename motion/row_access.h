// Exact-width row access for the block kernels: a row of W samples is read and written as W samples and
// never as a whole vector past its end, so a block at the edge of a plane stays inside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/simd.h"

namespace zynqo::motion {

using simd::I16x8;
using simd::I32x4;
using simd::U16x8;
using simd::U8x16;

// Moves a pointer by `rows` row steps of bytes, whatever its sample type.
template <class T>
[[gnu::always_inline]] inline T* Advance(T* p, ptrdiff_t step) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + step);
}

// Whether every row of a block starts at a multiple of Bytes: the first does and the step is one.
template <int Bytes, class T>
[[gnu::always_inline]] inline bool RowsAligned(const T* p, int32_t step) {
  return ((reinterpret_cast<uintptr_t>(p) | uintptr_t(intptr_t(step))) & (Bytes - 1)) == 0;
}

// Bytes 0 .. Bytes - 1 of a row in the low lanes; the lanes above are zero.
template <int Bytes>
[[gnu::always_inline]] inline U8x16 LoadBytes(const void* p) {
  static_assert(Bytes == 2 || Bytes == 4 || Bytes == 8 || Bytes == 16);
  if constexpr (Bytes == 16) {
    return simd::Load<U8x16>(p);
  } else {
    return simd::LoadLow<Bytes>(p);
  }
}

template <int Bytes>
[[gnu::always_inline]] inline void StoreBytes(void* p, U8x16 v) {
  static_assert(Bytes == 2 || Bytes == 4 || Bytes == 8 || Bytes == 16);
  if constexpr (Bytes == 16) {
    simd::Store(p, v);
  } else {
    simd::StoreLow<Bytes>(p, v);
  }
}

// Whether the byte multiply-add (unsigned by signed bytes, pairs summed) is one instruction, as in the 256-bit
// builds; SSE2 emulates it with word multiplies, and kernels there widen with unpacks or masks instead.
inline constexpr bool kByteMulAdd = simd::kWideBytes == 32;

// Rows of 16 bytes that the widest vector of the build holds.
inline constexpr int kRowsPerWide = simd::kWideBytes / 16;

// The sum of the squares of unsigned bytes, in 32-bit lanes; the order of the squares does not matter to a sum.
// Widening by unpacks measured a little faster here than by a mask and a shift, which leave the shuffle unit idle
// but add to the arithmetic that the multiplies and sums already crowd.
template <class V>
[[gnu::always_inline]] inline auto SumSquaresOfBytes(V v) {
  using Signed = simd::Vector<int16_t, sizeof(V)>;
  const Signed even = simd::Cast<Signed>(simd::WidenLo(v)), odd = simd::Cast<Signed>(simd::WidenHi(v));
  return simd::MulAddPairs(even, even) + simd::MulAddPairs(odd, odd);
}

// Two rows of W bytes from any two addresses, the first in the low half: rows of 8 in a 128-bit vector, rows of
// 16 in a 256-bit one.
template <int W>
[[gnu::always_inline]] inline auto RowPair(const uint8_t* first, const uint8_t* second) {
  static_assert(W == 8 || W == 16);
  if constexpr (W == 16) {
    return simd::Combine(LoadBytes<16>(first), LoadBytes<16>(second));
  } else {
    return simd::LoadHigh<8>(LoadBytes<8>(first), second);
  }
}

// Two consecutive rows of 8 bytes, the first in the low half.
[[gnu::always_inline]] inline U8x16 LoadTwoRows8(const uint8_t* p, ptrdiff_t step) { return RowPair<8>(p, p + step); }

// A row of up to 16 signed 16-bit values: lanes 0 .. 7 in lo, 8 .. 15 in hi.
struct Row16 {
  I16x8 lo, hi;
};

template <int Count>
[[gnu::always_inline]] inline Row16 LoadWords(const int16_t* p) {
  static_assert(Count == 2 || Count == 4 || Count == 8 || Count == 16);
  if constexpr (Count == 16) {
    return {simd::Load<I16x8>(p), simd::Load<I16x8>(p + 8)};
  } else if constexpr (Count == 8) {
    return {simd::Load<I16x8>(p), I16x8{}};
  } else {
    return {simd::Cast<I16x8>(simd::LoadLow<Count * 2>(p)), I16x8{}};
  }
}

template <int Count>
[[gnu::always_inline]] inline void StoreWords(int16_t* p, Row16 v) {
  static_assert(Count == 2 || Count == 4 || Count == 8 || Count == 16);
  if constexpr (Count == 16) {
    simd::Store(p, v.lo);
    simd::Store(p + 8, v.hi);
  } else if constexpr (Count == 8) {
    simd::Store(p, v.lo);
  } else {
    simd::StoreLow<Count * 2>(p, v.lo);
  }
}

// One sample of a row that may sit at any address (16-bit rows with odd steps included).
template <class T>
[[gnu::always_inline]] inline T Sample(const T* row, int x) {
  T v;
  __builtin_memcpy(&v, reinterpret_cast<const uint8_t*>(row) + ptrdiff_t(x) * ptrdiff_t(sizeof(T)), sizeof(T));
  return v;
}
template <class T>
[[gnu::always_inline]] inline void SetSample(T* row, int x, T v) {
  __builtin_memcpy(reinterpret_cast<uint8_t*>(row) + ptrdiff_t(x) * ptrdiff_t(sizeof(T)), &v, sizeof(T));
}

// Bytes widened to 16 bits (zero extension).
[[gnu::always_inline]] inline Row16 Widen(U8x16 v) { return {simd::WidenLo(v), simd::WidenHi(v)}; }

// a - b of bytes as 16-bit lanes. Where no load widens bytes on its way in, the two interleave with each other
// rather than with a zero vector: the lanes a + 256 b and b + 257 b differ by exactly a - b.
[[gnu::always_inline]] inline Row16 WidenedDifference(U8x16 a, U8x16 b) {
  if constexpr (simd::kFastWidenLowQuarter) {
    const Row16 x = Widen(a), y = Widen(b);
    return {x.lo - y.lo, x.hi - y.hi};
  } else {
    const auto lanes = [](U8x16 v) { return simd::Cast<I16x8>(v); };
    return {lanes(simd::InterleaveLo(a, b)) - lanes(simd::InterleaveLo(b, b)),
            lanes(simd::InterleaveHi(a, b)) - lanes(simd::InterleaveHi(b, b))};
  }
}

// 16-bit values narrowed to bytes with saturation to 0 .. 255.
[[gnu::always_inline]] inline U8x16 NarrowToBytes(Row16 v) { return simd::PackUnsignedSat(v.lo, v.hi); }

}  // namespace zynqo::motion
