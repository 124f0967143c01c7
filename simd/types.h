// Vector types of the library: the compiler's own vector extensions, so that + - * & | ^ << >> and comparisons
// are plain operators in every build. Without a matching instruction set the compiler splits the arithmetic
// into narrower pieces, which gives the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Vectors travel by value between functions that are all built with the same flags, so the calling convention
// that -Wpsabi warns about never crosses a boundary that matters. The warning would fire in every kernel that
// passes a vector, hence it stays off past this header (and zynqo_simd turns it off for late notes too).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zynqo::simd {

template <class Lane, int Bytes>
using Vector [[gnu::vector_size(Bytes)]] = Lane;

using U8x16 = Vector<uint8_t, 16>;
using I8x16 = Vector<int8_t, 16>;
using U16x8 = Vector<uint16_t, 16>;
using I16x8 = Vector<int16_t, 16>;
using U32x4 = Vector<uint32_t, 16>;
using I32x4 = Vector<int32_t, 16>;
using U64x2 = Vector<uint64_t, 16>;
using I64x2 = Vector<int64_t, 16>;

using U8x32 = Vector<uint8_t, 32>;
using I8x32 = Vector<int8_t, 32>;
using U16x16 = Vector<uint16_t, 32>;
using I16x16 = Vector<int16_t, 32>;
using U32x8 = Vector<uint32_t, 32>;
using I32x8 = Vector<int32_t, 32>;
using U64x4 = Vector<uint64_t, 32>;
using I64x4 = Vector<int64_t, 32>;

// The widest vector of the build: wide blocks and whole pictures are walked in steps of kWideBytes.
#if defined(__AVX2__) && defined(ZYNQO_ISA) && ZYNQO_ISA >= 2
inline constexpr int kWideBytes = 32;
#else
inline constexpr int kWideBytes = 16;
#endif

// Whether the build counts leading zeros in one short instruction (LZCNT); where it does not, LeadingZeros
// (simd.h) spends a probe and an xor more, and scalar code may look a count up in a table instead. Either way
// gives the same bits.
#if defined(__LZCNT__)
inline constexpr bool kFastLeadingZeros = true;
#else
inline constexpr bool kFastLeadingZeros = false;
#endif

// Whether the build counts set bits in one instruction (POPCNT); where it does not, a kernel may count another way.
#if defined(__POPCNT__)
inline constexpr bool kFastPopCount = true;
#else
inline constexpr bool kFastPopCount = false;
#endif

// Whether these are one instruction each (SSSE3 and later); where they are not, a kernel may prefer another form.
// Either way gives the same bits.
//   kFastMulHighRound, kFastSign: MulHighRound and Sign, which take six and five without it.
//   kFastAbs: Abs, which takes two without it.
//   kFastByteShuffle: ShuffleBytes, which goes lane by lane without it; a kernel should then move bytes by shifts
//   and interleaves instead.
#if defined(__SSSE3__)
inline constexpr bool kFastMulHighRound = true, kFastSign = true, kFastAbs = true, kFastByteShuffle = true;
#else
inline constexpr bool kFastMulHighRound = false, kFastSign = false, kFastAbs = false, kFastByteShuffle = false;
#endif

// Whether WidenLowQuarter is one instruction that can take its four bytes straight from a load (SSE4.1 and
// later); without that it takes two interleaves. Either way gives the same bits.
#if defined(__SSE4_1__)
inline constexpr bool kFastWidenLowQuarter = true;
#else
inline constexpr bool kFastWidenLowQuarter = false;
#endif

// Whether arithmetic instructions take an operand of any alignment straight from memory (the AVX encodings); where
// they do not, a load folds into them only from an address aligned to the vector (simd::LoadAligned), and a kernel
// may test its rows for that. Either way gives the same bits.
#if defined(__AVX__)
inline constexpr bool kUnalignedOperands = true;
#else
inline constexpr bool kUnalignedOperands = false;
#endif

using WideU8 = Vector<uint8_t, kWideBytes>;
using WideI8 = Vector<int8_t, kWideBytes>;
using WideU16 = Vector<uint16_t, kWideBytes>;
using WideI16 = Vector<int16_t, kWideBytes>;
using WideU32 = Vector<uint32_t, kWideBytes>;
using WideI32 = Vector<int32_t, kWideBytes>;
using WideU64 = Vector<uint64_t, kWideBytes>;
using WideI64 = Vector<int64_t, kWideBytes>;

template <class V>
using LaneOf = std::remove_cvref_t<decltype(V{}[0])>;

template <class V>
inline constexpr int kLanes = int(sizeof(V) / sizeof(LaneOf<V>));

template <class V>
concept Vector128 = sizeof(V) == 16 && requires(V v) {
  v[0];
};
template <class V>
concept Vector256 = sizeof(V) == 32 && requires(V v) {
  v[0];
};
template <class V>
concept AnyVector = Vector128<V> || Vector256<V>;

// Vectors of the same total width whose lanes are twice as wide; widening yields signed 16-bit lanes from bytes
// of either sign, so that filter taps can be negative without another cast.
template <class V>
struct WidenedTraits;
template <>
struct WidenedTraits<U8x16> {
  using Type = I16x8;
};
template <>
struct WidenedTraits<I8x16> {
  using Type = I16x8;
};
template <>
struct WidenedTraits<I16x8> {
  using Type = I32x4;
};
template <>
struct WidenedTraits<U16x8> {
  using Type = U32x4;
};
template <>
struct WidenedTraits<U8x32> {
  using Type = I16x16;
};
template <>
struct WidenedTraits<I8x32> {
  using Type = I16x16;
};
template <>
struct WidenedTraits<I16x16> {
  using Type = I32x8;
};
template <>
struct WidenedTraits<U16x16> {
  using Type = U32x8;
};
template <class V>
using Widened = typename WidenedTraits<V>::Type;

// Half and double of a vector type, for splitting 256-bit vectors into their 128-bit halves.
template <class V>
using HalfOf = Vector<LaneOf<V>, sizeof(V) / 2>;
template <class V>
using DoubleOf = Vector<LaneOf<V>, sizeof(V) * 2>;

}  // namespace zynqo::simd
