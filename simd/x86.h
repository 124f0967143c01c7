// The operations of the vector layer with SSE2 instructions, and AVX2 ones for 256-bit vectors where the build
// allows them; without AVX2 a 256-bit operation is the 128-bit one applied to each half. Where a later 128-bit
// instruction (SSSE3, SSE4.1) is part of the build it replaces the SSE2 emulation, with the same bits.
// 256-bit packs, interleaves, widening and byte shifts act on each 128-bit half on its own, as AVX2 does.
#pragma once

#if !defined(__SSE2__)
#error "simd/x86.h needs a compiler that targets SSE2"
#endif

#include <immintrin.h>

#include <cstring>

#include "simd/portable.h"
#include "simd/types.h"

namespace zynqo::simd::x86 {

#define ZYNQO_SIMD_INLINE [[gnu::always_inline]] inline
// The transposes must stay in registers; their loops only spell out the pattern of unpacks.
#define ZYNQO_SIMD_UNROLL _Pragma("GCC unroll 8")

namespace detail {

template <Vector128 V>
ZYNQO_SIMD_INLINE __m128i M(V v) {
  return (__m128i)v;
}
#if defined(__AVX2__)
template <Vector256 V>
ZYNQO_SIMD_INLINE __m256i M(V v) {
  return (__m256i)v;
}
#endif

// Applies a 128-bit operation to each half of 256-bit vectors, for builds without AVX2.
template <class F, Vector256 V, class... W>
ZYNQO_SIMD_INLINE auto PerHalf(F f, V a, W... b) {
  return portable::Combine(f(portable::LowHalf(a), portable::LowHalf(b)...),
                           f(portable::HighHalf(a), portable::HighHalf(b)...));
}

}  // namespace detail

using detail::M;

// ---- Memory -----------------------------------------------------------------------------------------------------

template <AnyVector V>
ZYNQO_SIMD_INLINE V Load(const void* p) {
  if constexpr (sizeof(V) == 16) {
    return V(_mm_loadu_si128(static_cast<const __m128i*>(p)));
  } else {
#if defined(__AVX2__)
    return V(_mm256_loadu_si256(static_cast<const __m256i*>(p)));
#else
    return portable::Load<V>(p);
#endif
  }
}

template <AnyVector V>
ZYNQO_SIMD_INLINE void Store(void* p, V v) {
  if constexpr (sizeof(V) == 16) {
    _mm_storeu_si128(static_cast<__m128i*>(p), M(v));
  } else {
#if defined(__AVX2__)
    _mm256_storeu_si256(static_cast<__m256i*>(p), M(v));
#else
    portable::Store(p, v);
#endif
  }
}

// The same from an address aligned to the vector's size. Without AVX an arithmetic instruction takes a 128-bit
// operand straight from memory only at such an address, so the kernels that know their rows are aligned may let
// the compiler fold the load.
template <AnyVector V>
ZYNQO_SIMD_INLINE V LoadAligned(const void* p) {
  if constexpr (sizeof(V) == 16) {
    return V(_mm_load_si128(static_cast<const __m128i*>(p)));
  } else {
#if defined(__AVX2__)
    return V(_mm256_load_si256(static_cast<const __m256i*>(p)));
#else
    return portable::Load<V>(p);
#endif
  }
}

// Every lane set to the lane at p. AVX2 broadcasts straight from memory; GCC 12 otherwise goes through a general
// register, a transfer and a broadcast for a lane the build has just loaded.
template <AnyVector V>
ZYNQO_SIMD_INLINE V LoadSplat(const void* p) {
  using Lane = LaneOf<V>;
#if defined(__AVX2__)
  // The floating-point broadcasts are the ones that take a pointer, so that the lane is never a scalar to hoist.
  if constexpr (sizeof(Lane) == 4 && sizeof(V) == 16) {
    return V(_mm_castps_si128(_mm_broadcast_ss(static_cast<const float*>(p))));
  } else if constexpr (sizeof(Lane) == 4) {
    return V(_mm256_castps_si256(_mm256_broadcast_ss(static_cast<const float*>(p))));
  } else if constexpr (sizeof(Lane) == 8 && sizeof(V) == 16) {
    return V(_mm_castpd_si128(_mm_loaddup_pd(static_cast<const double*>(p))));
  } else if constexpr (sizeof(Lane) == 8) {
    return V(_mm256_castpd_si256(_mm256_broadcast_sd(static_cast<const double*>(p))));
  } else {
    Lane u;
    std::memcpy(&u, p, sizeof u);
    const __m128i x = _mm_cvtsi32_si128(int(std::make_unsigned_t<Lane>(u)));
    if constexpr (sizeof(V) == 16) return V(sizeof(Lane) == 1 ? _mm_broadcastb_epi8(x) : _mm_broadcastw_epi16(x));
    if constexpr (sizeof(V) == 32) return V(sizeof(Lane) == 1 ? _mm256_broadcastb_epi8(x) : _mm256_broadcastw_epi16(x));
  }
#else
  Lane x;
  std::memcpy(&x, p, sizeof x);
  return V{} + x;
#endif
}

// Every lane set to lane 0 of v, for lanes of 2 to 8 bytes. SSE2 has no broadcast between vector registers, and
// GCC 12 takes the lane through a general register and back for `V{} + v[0]`; two shuffles keep it in the vector.
template <Vector128 V>
ZYNQO_SIMD_INLINE V SplatFirst(V v) {
  constexpr size_t kLane = sizeof(LaneOf<V>);
  static_assert(kLane >= 2);
#if defined(__AVX2__)
  if constexpr (kLane == 2) return V(_mm_broadcastw_epi16(M(v)));
  if constexpr (kLane == 4) return V(_mm_broadcastd_epi32(M(v)));
  if constexpr (kLane == 8) return V(_mm_broadcastq_epi64(M(v)));
#else
  if constexpr (kLane == 2) return V(_mm_shuffle_epi32(_mm_shufflelo_epi16(M(v), 0), 0));
  if constexpr (kLane == 4) return V(_mm_shuffle_epi32(M(v), 0));
  if constexpr (kLane == 8) return V(_mm_shuffle_epi32(M(v), 0x44));
#endif
}

// movq and movd touch exactly the bytes asked for, which keeps loads at the end of a plane inside it.
template <int Bytes>
ZYNQO_SIMD_INLINE U8x16 LoadLow(const void* p) {
  static_assert(Bytes == 2 || Bytes == 4 || Bytes == 8);
  if constexpr (Bytes == 8) {
    return U8x16(_mm_loadl_epi64(static_cast<const __m128i*>(p)));
  } else {
    std::conditional_t<Bytes == 4, uint32_t, uint16_t> x;
    std::memcpy(&x, p, Bytes);
    return U8x16(_mm_cvtsi32_si128(int(x)));
  }
}

template <int Bytes, Vector128 V>
ZYNQO_SIMD_INLINE void StoreLow(void* p, V v) {
  static_assert(Bytes == 2 || Bytes == 4 || Bytes == 8);
  if constexpr (Bytes == 8) {
    _mm_storel_epi64(static_cast<__m128i*>(p), M(v));
  } else {
    const auto x = std::conditional_t<Bytes == 4, uint32_t, uint16_t>(_mm_cvtsi128_si32(M(v)));
    std::memcpy(p, &x, Bytes);
  }
}

// The upper 8 bytes of a 128-bit vector, without moving them down first.
template <int Bytes, Vector128 V>
ZYNQO_SIMD_INLINE void StoreHigh(void* p, V v) {
  static_assert(Bytes == 8);
  _mm_storeh_pd(static_cast<double*>(p), _mm_castsi128_pd(M(v)));
}

// v with its upper 8 bytes loaded from p: two rows of 8 bytes come together in two loads, with no interleave.
template <int Bytes, Vector128 V>
ZYNQO_SIMD_INLINE V LoadHigh(V v, const void* p) {
  static_assert(Bytes == 8);
  return V(_mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(M(v)), static_cast<const double*>(p))));
}

// ---- Halves -----------------------------------------------------------------------------------------------------

#if defined(__AVX2__)
template <Vector256 V>
ZYNQO_SIMD_INLINE HalfOf<V> LowHalf(V v) {
  return HalfOf<V>(_mm256_castsi256_si128(M(v)));
}
template <Vector256 V>
ZYNQO_SIMD_INLINE HalfOf<V> HighHalf(V v) {
  return HalfOf<V>(_mm256_extracti128_si256(M(v), 1));
}
template <Vector128 V>
ZYNQO_SIMD_INLINE DoubleOf<V> Combine(V lo, V hi) {
  return DoubleOf<V>(_mm256_inserti128_si256(_mm256_castsi128_si256(M(lo)), M(hi), 1));
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V HighHalves(V a, V b) {
  return V(_mm256_permute2x128_si256(M(a), M(b), 0x31));
}
// Two broadcast loads and a blend leave the shuffle unit, and the insert's one-a-cycle port, to the interleaves
// that usually follow; loads from memory are not the scarce part there.
template <Vector256 V>
ZYNQO_SIMD_INLINE V LoadHalves(const void* lo, const void* hi) {
  const __m256i l = _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(lo)));
  const __m256i h = _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(hi)));
  return V(_mm256_blend_epi32(l, h, 0xF0));
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V InterleaveHalves(V v) {
  return V(_mm256_permute4x64_epi64(M(v), 0xD8));
}
#else
using portable::Combine;
using portable::HighHalf;
using portable::HighHalves;
using portable::InterleaveHalves;
using portable::LoadHalves;
using portable::LowHalf;
#endif

// ---- Widening and narrowing -------------------------------------------------------------------------------------

namespace detail {

// Interleaving a vector with itself and shifting right arithmetically extends the sign; with zero, it zero-extends.
template <int Half, Vector128 V>
ZYNQO_SIMD_INLINE Widened<V> Widen(V v) {
  const __m128i m = M(v);
  if constexpr (sizeof(LaneOf<V>) == 1) {
    if constexpr (std::is_signed_v<LaneOf<V>>)
      return Widened<V>(_mm_srai_epi16(Half ? _mm_unpackhi_epi8(m, m) : _mm_unpacklo_epi8(m, m), 8));
    else
      return Widened<V>(Half ? _mm_unpackhi_epi8(m, _mm_setzero_si128()) : _mm_unpacklo_epi8(m, _mm_setzero_si128()));
  } else {
    if constexpr (std::is_signed_v<LaneOf<V>>)
      return Widened<V>(_mm_srai_epi32(Half ? _mm_unpackhi_epi16(m, m) : _mm_unpacklo_epi16(m, m), 16));
    else
      return Widened<V>(Half ? _mm_unpackhi_epi16(m, _mm_setzero_si128()) : _mm_unpacklo_epi16(m, _mm_setzero_si128()));
  }
}

#if defined(__AVX2__)
template <int Half, Vector256 V>
ZYNQO_SIMD_INLINE Widened<V> Widen(V v) {
  const __m256i m = M(v), z = _mm256_setzero_si256();
  if constexpr (sizeof(LaneOf<V>) == 1) {
    if constexpr (std::is_signed_v<LaneOf<V>>)
      return Widened<V>(_mm256_srai_epi16(Half ? _mm256_unpackhi_epi8(m, m) : _mm256_unpacklo_epi8(m, m), 8));
    else
      return Widened<V>(Half ? _mm256_unpackhi_epi8(m, z) : _mm256_unpacklo_epi8(m, z));
  } else {
    if constexpr (std::is_signed_v<LaneOf<V>>)
      return Widened<V>(_mm256_srai_epi32(Half ? _mm256_unpackhi_epi16(m, m) : _mm256_unpacklo_epi16(m, m), 16));
    else
      return Widened<V>(Half ? _mm256_unpackhi_epi16(m, z) : _mm256_unpacklo_epi16(m, z));
  }
}
#else
template <int Half, Vector256 V>
ZYNQO_SIMD_INLINE Widened<V> Widen(V v) {
  return PerHalf([](auto x) { return Widen<Half>(x); }, v);
}
#endif

}  // namespace detail

template <AnyVector V>
ZYNQO_SIMD_INLINE Widened<V> WidenLo(V v) {
  return detail::Widen<0>(v);
}
template <AnyVector V>
ZYNQO_SIMD_INLINE Widened<V> WidenHi(V v) {
  return detail::Widen<1>(v);
}

// All lanes of a 128-bit vector, in order, widened into a 256-bit vector; AVX2 widens straight from memory.
template <Vector128 V>
ZYNQO_SIMD_INLINE DoubleOf<Widened<V>> WidenAll(V v) {
#if defined(__AVX2__)
  using W = DoubleOf<Widened<V>>;
  const __m128i m = M(v);
  if constexpr (sizeof(LaneOf<V>) == 1)
    return W(std::is_signed_v<LaneOf<V>> ? _mm256_cvtepi8_epi16(m) : _mm256_cvtepu8_epi16(m));
  else
    return W(std::is_signed_v<LaneOf<V>> ? _mm256_cvtepi16_epi32(m) : _mm256_cvtepu16_epi32(m));
#else
  return Combine(WidenLo(v), WidenHi(v));
#endif
}

// The lowest four bytes of v, each widened to a 32-bit lane. SSE4.1 widens straight from a 4-byte load, in one
// instruction where two interleaves take three.
ZYNQO_SIMD_INLINE U32x4 WidenLowQuarter(U8x16 v) {
#if defined(__SSE4_1__)
  return U32x4(_mm_cvtepu8_epi32(M(v)));
#else
  const __m128i z = _mm_setzero_si128();
  return U32x4(_mm_unpacklo_epi16(_mm_unpacklo_epi8(M(v), z), z));
#endif
}
ZYNQO_SIMD_INLINE I32x4 WidenLowQuarter(I8x16 v) {
#if defined(__SSE4_1__)
  return I32x4(_mm_cvtepi8_epi32(M(v)));
#else
  const __m128i m = _mm_unpacklo_epi8(M(v), M(v));
  return I32x4(_mm_srai_epi32(_mm_unpacklo_epi16(m, m), 24));
#endif
}

ZYNQO_SIMD_INLINE U8x16 PackUnsignedSat(I16x8 a, I16x8 b) { return U8x16(_mm_packus_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I8x16 PackSignedSat(I16x8 a, I16x8 b) { return I8x16(_mm_packs_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x8 PackSignedSat(I32x4 a, I32x4 b) { return I16x8(_mm_packs_epi32(M(a), M(b))); }

ZYNQO_SIMD_INLINE U16x8 PackUnsignedSat(I32x4 a, I32x4 b) {
#if defined(__SSE4_1__)
  return U16x8(_mm_packus_epi32(M(a), M(b)));
#else
  // Negative lanes go to zero first, so that moving the range down by 32768 cannot wrap; the signed pack then
  // clamps to what is 0..65535 once moved back.
  const __m128i bias = _mm_set1_epi32(32768);
  const __m128i x = _mm_sub_epi32(_mm_andnot_si128(_mm_srai_epi32(M(a), 31), M(a)), bias);
  const __m128i y = _mm_sub_epi32(_mm_andnot_si128(_mm_srai_epi32(M(b), 31), M(b)), bias);
  return U16x8(_mm_xor_si128(_mm_packs_epi32(x, y), _mm_set1_epi16(-32768)));
#endif
}

#if defined(__AVX2__)
ZYNQO_SIMD_INLINE U8x32 PackUnsignedSat(I16x16 a, I16x16 b) { return U8x32(_mm256_packus_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I8x32 PackSignedSat(I16x16 a, I16x16 b) { return I8x32(_mm256_packs_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 PackSignedSat(I32x8 a, I32x8 b) { return I16x16(_mm256_packs_epi32(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 PackUnsignedSat(I32x8 a, I32x8 b) { return U16x16(_mm256_packus_epi32(M(a), M(b))); }
#else
template <Vector256 V>
ZYNQO_SIMD_INLINE auto PackUnsignedSat(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return PackUnsignedSat(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE auto PackSignedSat(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return PackSignedSat(x, y); }, a, b);
}
#endif

// ---- Saturating and rounding arithmetic -------------------------------------------------------------------------

ZYNQO_SIMD_INLINE U8x16 AddSat(U8x16 a, U8x16 b) { return U8x16(_mm_adds_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I8x16 AddSat(I8x16 a, I8x16 b) { return I8x16(_mm_adds_epi8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x8 AddSat(U16x8 a, U16x8 b) { return U16x8(_mm_adds_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x8 AddSat(I16x8 a, I16x8 b) { return I16x8(_mm_adds_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x16 SubSat(U8x16 a, U8x16 b) { return U8x16(_mm_subs_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I8x16 SubSat(I8x16 a, I8x16 b) { return I8x16(_mm_subs_epi8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x8 SubSat(U16x8 a, U16x8 b) { return U16x8(_mm_subs_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x8 SubSat(I16x8 a, I16x8 b) { return I16x8(_mm_subs_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x16 Average(U8x16 a, U8x16 b) { return U8x16(_mm_avg_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x8 Average(U16x8 a, U16x8 b) { return U16x8(_mm_avg_epu16(M(a), M(b))); }
// |a - b| as the larger less the smaller: minimum, maximum and subtraction have more execution ports on some
// processors than the saturating subtractions (SSE2 has no unsigned 16-bit minimum).
ZYNQO_SIMD_INLINE U8x16 AbsDiff(U8x16 a, U8x16 b) {
  return U8x16(_mm_sub_epi8(_mm_max_epu8(M(a), M(b)), _mm_min_epu8(M(a), M(b))));
}
ZYNQO_SIMD_INLINE U16x8 AbsDiff(U16x8 a, U16x8 b) {
#if defined(__SSE4_1__)
  return U16x8(_mm_sub_epi16(_mm_max_epu16(M(a), M(b)), _mm_min_epu16(M(a), M(b))));
#else
  return U16x8(_mm_or_si128(_mm_subs_epu16(M(a), M(b)), _mm_subs_epu16(M(b), M(a))));
#endif
}

ZYNQO_SIMD_INLINE U8x16 Min(U8x16 a, U8x16 b) { return U8x16(_mm_min_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x16 Max(U8x16 a, U8x16 b) { return U8x16(_mm_max_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x8 Min(I16x8 a, I16x8 b) { return I16x8(_mm_min_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x8 Max(I16x8 a, I16x8 b) { return I16x8(_mm_max_epi16(M(a), M(b))); }
#if defined(__SSE4_1__)
ZYNQO_SIMD_INLINE U16x8 Min(U16x8 a, U16x8 b) { return U16x8(_mm_min_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x8 Max(U16x8 a, U16x8 b) { return U16x8(_mm_max_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x4 Min(I32x4 a, I32x4 b) { return I32x4(_mm_min_epi32(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x4 Max(I32x4 a, I32x4 b) { return I32x4(_mm_max_epi32(M(a), M(b))); }
#else
// a - (a -sat b) is min(a, b) and b + (a -sat b) is max(a, b), without the unsigned compare SSE2 lacks.
ZYNQO_SIMD_INLINE U16x8 Min(U16x8 a, U16x8 b) { return U16x8(_mm_sub_epi16(M(a), _mm_subs_epu16(M(a), M(b)))); }
ZYNQO_SIMD_INLINE U16x8 Max(U16x8 a, U16x8 b) { return U16x8(_mm_add_epi16(M(b), _mm_subs_epu16(M(a), M(b)))); }
ZYNQO_SIMD_INLINE I32x4 Min(I32x4 a, I32x4 b) {
  const __m128i greater = _mm_cmpgt_epi32(M(a), M(b));
  return I32x4(_mm_or_si128(_mm_and_si128(greater, M(b)), _mm_andnot_si128(greater, M(a))));
}
ZYNQO_SIMD_INLINE I32x4 Max(I32x4 a, I32x4 b) {
  const __m128i greater = _mm_cmpgt_epi32(M(a), M(b));
  return I32x4(_mm_or_si128(_mm_and_si128(greater, M(a)), _mm_andnot_si128(greater, M(b))));
}
#endif

#if defined(__SSSE3__)
ZYNQO_SIMD_INLINE U8x16 Abs(I8x16 v) { return U8x16(_mm_abs_epi8(M(v))); }
ZYNQO_SIMD_INLINE U16x8 Abs(I16x8 v) { return U16x8(_mm_abs_epi16(M(v))); }
ZYNQO_SIMD_INLINE U32x4 Abs(I32x4 v) { return U32x4(_mm_abs_epi32(M(v))); }
#else
// As unsigned bytes, min(v, -v) is |v|; as signed words, max(v, -v) is, and -32768 stays 0x8000, i.e. 32768.
ZYNQO_SIMD_INLINE U8x16 Abs(I8x16 v) { return U8x16(_mm_min_epu8(M(v), _mm_sub_epi8(_mm_setzero_si128(), M(v)))); }
ZYNQO_SIMD_INLINE U16x8 Abs(I16x8 v) { return U16x8(_mm_max_epi16(M(v), _mm_sub_epi16(_mm_setzero_si128(), M(v)))); }
ZYNQO_SIMD_INLINE U32x4 Abs(I32x4 v) {
  const __m128i sign = _mm_srai_epi32(M(v), 31);
  return U32x4(_mm_sub_epi32(_mm_xor_si128(M(v), sign), sign));
}
#endif

#if defined(__AVX2__)
ZYNQO_SIMD_INLINE U8x32 AddSat(U8x32 a, U8x32 b) { return U8x32(_mm256_adds_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I8x32 AddSat(I8x32 a, I8x32 b) { return I8x32(_mm256_adds_epi8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 AddSat(U16x16 a, U16x16 b) { return U16x16(_mm256_adds_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 AddSat(I16x16 a, I16x16 b) { return I16x16(_mm256_adds_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x32 SubSat(U8x32 a, U8x32 b) { return U8x32(_mm256_subs_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I8x32 SubSat(I8x32 a, I8x32 b) { return I8x32(_mm256_subs_epi8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 SubSat(U16x16 a, U16x16 b) { return U16x16(_mm256_subs_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 SubSat(I16x16 a, I16x16 b) { return I16x16(_mm256_subs_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x32 Average(U8x32 a, U8x32 b) { return U8x32(_mm256_avg_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 Average(U16x16 a, U16x16 b) { return U16x16(_mm256_avg_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x32 AbsDiff(U8x32 a, U8x32 b) {
  return U8x32(_mm256_sub_epi8(_mm256_max_epu8(M(a), M(b)), _mm256_min_epu8(M(a), M(b))));
}
ZYNQO_SIMD_INLINE U16x16 AbsDiff(U16x16 a, U16x16 b) {
  return U16x16(_mm256_sub_epi16(_mm256_max_epu16(M(a), M(b)), _mm256_min_epu16(M(a), M(b))));
}
ZYNQO_SIMD_INLINE U8x32 Min(U8x32 a, U8x32 b) { return U8x32(_mm256_min_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x32 Max(U8x32 a, U8x32 b) { return U8x32(_mm256_max_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 Min(I16x16 a, I16x16 b) { return I16x16(_mm256_min_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 Max(I16x16 a, I16x16 b) { return I16x16(_mm256_max_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 Min(U16x16 a, U16x16 b) { return U16x16(_mm256_min_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 Max(U16x16 a, U16x16 b) { return U16x16(_mm256_max_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x8 Min(I32x8 a, I32x8 b) { return I32x8(_mm256_min_epi32(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x8 Max(I32x8 a, I32x8 b) { return I32x8(_mm256_max_epi32(M(a), M(b))); }
ZYNQO_SIMD_INLINE U8x32 Abs(I8x32 v) { return U8x32(_mm256_abs_epi8(M(v))); }
ZYNQO_SIMD_INLINE U16x16 Abs(I16x16 v) { return U16x16(_mm256_abs_epi16(M(v))); }
ZYNQO_SIMD_INLINE U32x8 Abs(I32x8 v) { return U32x8(_mm256_abs_epi32(M(v))); }
#else
template <Vector256 V>
ZYNQO_SIMD_INLINE V AddSat(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return AddSat(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V SubSat(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return SubSat(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V Average(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return Average(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V AbsDiff(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return AbsDiff(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V Min(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return Min(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V Max(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return Max(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE auto Abs(V v) {
  return detail::PerHalf([](auto x) { return Abs(x); }, v);
}
#endif

// ---- Multiplication and sums of differences ---------------------------------------------------------------------

ZYNQO_SIMD_INLINE U64x2 SumAbsDiff(U8x16 a, U8x16 b) { return U64x2(_mm_sad_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x4 MulAddPairs(I16x8 a, I16x8 b) { return I32x4(_mm_madd_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x8 MulHigh(I16x8 a, I16x8 b) { return I16x8(_mm_mulhi_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x8 MulHigh(U16x8 a, U16x8 b) { return U16x8(_mm_mulhi_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x4 SumWidened(I16x8 v) { return I32x4(_mm_madd_epi16(M(v), _mm_set1_epi16(1))); }
// (a x b + 2^14) >> 15, taken as 16 bits.
#if defined(__SSSE3__)
ZYNQO_SIMD_INLINE I16x8 MulHighRound(I16x8 a, I16x8 b) { return I16x8(_mm_mulhrs_epi16(M(a), M(b))); }
#else
ZYNQO_SIMD_INLINE I16x8 MulHighRound(I16x8 a, I16x8 b) {
  // The product's bits 15 to 30, plus its bit 14.
  const __m128i lo = _mm_mullo_epi16(M(a), M(b)), hi = _mm_mulhi_epi16(M(a), M(b));
  const __m128i shifted = _mm_or_si128(_mm_slli_epi16(hi, 1), _mm_srli_epi16(lo, 15));
  return I16x8(_mm_add_epi16(shifted, _mm_and_si128(_mm_srli_epi16(lo, 14), _mm_set1_epi16(1))));
}
#endif
// a where b > 0, -a where b < 0, 0 where b is 0.
#if defined(__SSSE3__)
ZYNQO_SIMD_INLINE I16x8 Sign(I16x8 a, I16x8 b) { return I16x8(_mm_sign_epi16(M(a), M(b))); }
#else
ZYNQO_SIMD_INLINE I16x8 Sign(I16x8 a, I16x8 b) {
  const __m128i negative = _mm_srai_epi16(M(b), 15), zero = _mm_cmpeq_epi16(M(b), _mm_setzero_si128());
  return I16x8(_mm_andnot_si128(zero, _mm_sub_epi16(_mm_xor_si128(M(a), negative), negative)));
}
#endif
// Unsigned bytes times signed bytes, each pair of products summed into a 16-bit lane with signed saturation.
#if defined(__SSSE3__)
ZYNQO_SIMD_INLINE I16x8 MulAddBytePairs(U8x16 a, I8x16 b) { return I16x8(_mm_maddubs_epi16(M(a), M(b))); }
#else
ZYNQO_SIMD_INLINE I16x8 MulAddBytePairs(U8x16 a, I8x16 b) {
  // Each product fits 16 bits; only their sum saturates.
  const __m128i evenA = _mm_and_si128(M(a), _mm_set1_epi16(0xFF)), oddA = _mm_srli_epi16(M(a), 8);
  const __m128i evenB = _mm_srai_epi16(_mm_slli_epi16(M(b), 8), 8), oddB = _mm_srai_epi16(M(b), 8);
  return I16x8(_mm_adds_epi16(_mm_mullo_epi16(evenA, evenB), _mm_mullo_epi16(oddA, oddB)));
}
#endif

#if defined(__AVX2__)
ZYNQO_SIMD_INLINE U64x4 SumAbsDiff(U8x32 a, U8x32 b) { return U64x4(_mm256_sad_epu8(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x8 MulAddPairs(I16x16 a, I16x16 b) { return I32x8(_mm256_madd_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 MulHigh(I16x16 a, I16x16 b) { return I16x16(_mm256_mulhi_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 MulHighRound(I16x16 a, I16x16 b) { return I16x16(_mm256_mulhrs_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE U16x16 MulHigh(U16x16 a, U16x16 b) { return U16x16(_mm256_mulhi_epu16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I32x8 SumWidened(I16x16 v) { return I32x8(_mm256_madd_epi16(M(v), _mm256_set1_epi16(1))); }
ZYNQO_SIMD_INLINE I16x16 MulAddBytePairs(U8x32 a, I8x32 b) { return I16x16(_mm256_maddubs_epi16(M(a), M(b))); }
ZYNQO_SIMD_INLINE I16x16 Sign(I16x16 a, I16x16 b) { return I16x16(_mm256_sign_epi16(M(a), M(b))); }
#else
ZYNQO_SIMD_INLINE I16x16 Sign(I16x16 a, I16x16 b) {
  return detail::PerHalf([](auto x, auto y) { return Sign(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE auto SumAbsDiff(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return SumAbsDiff(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE auto MulAddPairs(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return MulAddPairs(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V MulHigh(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return MulHigh(x, y); }, a, b);
}
ZYNQO_SIMD_INLINE I16x16 MulHighRound(I16x16 a, I16x16 b) {
  return detail::PerHalf([](auto x, auto y) { return MulHighRound(x, y); }, a, b);
}
ZYNQO_SIMD_INLINE I16x16 MulAddBytePairs(U8x32 a, I8x32 b) {
  return detail::PerHalf([](auto x, auto y) { return MulAddBytePairs(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE auto SumWidened(V v) {
  return detail::PerHalf([](auto x) { return SumWidened(x); }, v);
}
#endif

// ---- Masks ------------------------------------------------------------------------------------------------------

// Bitwise, so any mask works; compares give lanes of all ones or zero.
template <AnyVector M, AnyVector V>
requires(sizeof(M) == sizeof(V)) ZYNQO_SIMD_INLINE V Select(M mask, V a, V b) {
  const V m = V(mask);
  return (m & a) | (~m & b);
}

ZYNQO_SIMD_INLINE int MoveMask(U8x16 v) { return _mm_movemask_epi8(M(v)); }

template <AnyVector V>
ZYNQO_SIMD_INLINE bool AnyNonZero(V v) {
  if constexpr (sizeof(V) == 32) {
#if defined(__AVX2__)
    return !_mm256_testz_si256(M(v), M(v));
#else
    return AnyNonZero(portable::LowHalf(v) | portable::HighHalf(v));
#endif
  } else {
#if defined(__SSE4_1__)
    return !_mm_testz_si128(M(v), M(v));
#else
    return _mm_movemask_epi8(_mm_cmpeq_epi8(M(v), _mm_setzero_si128())) != 0xFFFF;
#endif
  }
}
template <AnyVector V>
ZYNQO_SIMD_INLINE bool AllZero(V v) {
  return !AnyNonZero(v);
}

// ---- Rearranging lanes ------------------------------------------------------------------------------------------

template <Vector128 V>
ZYNQO_SIMD_INLINE V InterleaveLo(V a, V b) {
  constexpr size_t lane = sizeof(LaneOf<V>);
  if constexpr (lane == 1) return V(_mm_unpacklo_epi8(M(a), M(b)));
  if constexpr (lane == 2) return V(_mm_unpacklo_epi16(M(a), M(b)));
  if constexpr (lane == 4) return V(_mm_unpacklo_epi32(M(a), M(b)));
  if constexpr (lane == 8) return V(_mm_unpacklo_epi64(M(a), M(b)));
}
template <Vector128 V>
ZYNQO_SIMD_INLINE V InterleaveHi(V a, V b) {
  constexpr size_t lane = sizeof(LaneOf<V>);
  if constexpr (lane == 1) return V(_mm_unpackhi_epi8(M(a), M(b)));
  if constexpr (lane == 2) return V(_mm_unpackhi_epi16(M(a), M(b)));
  if constexpr (lane == 4) return V(_mm_unpackhi_epi32(M(a), M(b)));
  if constexpr (lane == 8) return V(_mm_unpackhi_epi64(M(a), M(b)));
}

template <int N, Vector128 V>
ZYNQO_SIMD_INLINE V ShiftBytesDown(V v) {
  static_assert(N >= 0 && N <= 16);
  return V(_mm_srli_si128(M(v), N));
}
template <int N, Vector128 V>
ZYNQO_SIMD_INLINE V ShiftBytesUp(V v) {
  static_assert(N >= 0 && N <= 16);
  return V(_mm_slli_si128(M(v), N));
}
template <int N, Vector128 V>
ZYNQO_SIMD_INLINE V AlignBytes(V hi, V lo) {
  static_assert(N >= 0 && N <= 16);
#if defined(__SSSE3__)
  return V(_mm_alignr_epi8(M(hi), M(lo), N));
#else
  if constexpr (N == 0) return lo;
  if constexpr (N == 16) return hi;
  // Half of each: one shuffle where the two shifts and the OR take three operations.
  if constexpr (N == 8) return V(_mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(M(lo)), _mm_castsi128_pd(M(hi)), 1)));
  if constexpr (N > 0 && N < 16 && N != 8)
    return V(_mm_or_si128(_mm_srli_si128(M(lo), N), _mm_slli_si128(M(hi), 16 - N)));
#endif
}

template <AnyVector V>
requires(sizeof(LaneOf<V>) == 1) ZYNQO_SIMD_INLINE V ShuffleBytes(V table, V indices) {
#if defined(__AVX2__)
  if constexpr (sizeof(V) == 32) return V(_mm256_shuffle_epi8(M(table), M(indices)));
#endif
#if defined(__SSSE3__)
  if constexpr (sizeof(V) == 16) return V(_mm_shuffle_epi8(M(table), M(indices)));
#endif
  return portable::ShuffleBytes(table, indices);
}

#if defined(__AVX2__)
ZYNQO_SIMD_INLINE uint32_t MoveMask(U8x32 v) { return uint32_t(_mm256_movemask_epi8(M(v))); }

template <Vector256 V>
ZYNQO_SIMD_INLINE V InterleaveLo(V a, V b) {
  constexpr size_t lane = sizeof(LaneOf<V>);
  if constexpr (lane == 1) return V(_mm256_unpacklo_epi8(M(a), M(b)));
  if constexpr (lane == 2) return V(_mm256_unpacklo_epi16(M(a), M(b)));
  if constexpr (lane == 4) return V(_mm256_unpacklo_epi32(M(a), M(b)));
  if constexpr (lane == 8) return V(_mm256_unpacklo_epi64(M(a), M(b)));
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V InterleaveHi(V a, V b) {
  constexpr size_t lane = sizeof(LaneOf<V>);
  if constexpr (lane == 1) return V(_mm256_unpackhi_epi8(M(a), M(b)));
  if constexpr (lane == 2) return V(_mm256_unpackhi_epi16(M(a), M(b)));
  if constexpr (lane == 4) return V(_mm256_unpackhi_epi32(M(a), M(b)));
  if constexpr (lane == 8) return V(_mm256_unpackhi_epi64(M(a), M(b)));
}
template <int N, Vector256 V>
ZYNQO_SIMD_INLINE V ShiftBytesDown(V v) {
  static_assert(N >= 0 && N <= 16);
  return V(_mm256_srli_si256(M(v), N));
}
template <int N, Vector256 V>
ZYNQO_SIMD_INLINE V ShiftBytesUp(V v) {
  static_assert(N >= 0 && N <= 16);
  return V(_mm256_slli_si256(M(v), N));
}
template <int N, Vector256 V>
ZYNQO_SIMD_INLINE V AlignBytes(V hi, V lo) {
  static_assert(N >= 0 && N <= 16);
  return V(_mm256_alignr_epi8(M(hi), M(lo), N));
}
#else
ZYNQO_SIMD_INLINE uint32_t MoveMask(U8x32 v) {
  return uint32_t(MoveMask(portable::LowHalf(v))) | uint32_t(MoveMask(portable::HighHalf(v))) << 16;
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V InterleaveLo(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return InterleaveLo(x, y); }, a, b);
}
template <Vector256 V>
ZYNQO_SIMD_INLINE V InterleaveHi(V a, V b) {
  return detail::PerHalf([](auto x, auto y) { return InterleaveHi(x, y); }, a, b);
}
template <int N, Vector256 V>
ZYNQO_SIMD_INLINE V ShiftBytesDown(V v) {
  return detail::PerHalf([](auto x) { return ShiftBytesDown<N>(x); }, v);
}
template <int N, Vector256 V>
ZYNQO_SIMD_INLINE V ShiftBytesUp(V v) {
  return detail::PerHalf([](auto x) { return ShiftBytesUp<N>(x); }, v);
}
template <int N, Vector256 V>
ZYNQO_SIMD_INLINE V AlignBytes(V hi, V lo) {
  return detail::PerHalf([](auto x, auto y) { return AlignBytes<N>(x, y); }, hi, lo);
}
#endif

// ---- Transposes -------------------------------------------------------------------------------------------------

ZYNQO_SIMD_INLINE void Transpose4x4(I16x8& r01, I16x8& r23) {
  const __m128i t0 = _mm_unpacklo_epi16(M(r01), M(r23));  // a0 c0 a1 c1 a2 c2 a3 c3
  const __m128i t1 = _mm_unpackhi_epi16(M(r01), M(r23));  // b0 d0 b1 d1 b2 d2 b3 d3
  r01 = I16x8(_mm_unpacklo_epi16(t0, t1));
  r23 = I16x8(_mm_unpackhi_epi16(t0, t1));
}

ZYNQO_SIMD_INLINE void Transpose4x4(I32x4 (&rows)[4]) {
  const __m128i t0 = _mm_unpacklo_epi32(M(rows[0]), M(rows[1]));
  const __m128i t1 = _mm_unpacklo_epi32(M(rows[2]), M(rows[3]));
  const __m128i t2 = _mm_unpackhi_epi32(M(rows[0]), M(rows[1]));
  const __m128i t3 = _mm_unpackhi_epi32(M(rows[2]), M(rows[3]));
  rows[0] = I32x4(_mm_unpacklo_epi64(t0, t1));
  rows[1] = I32x4(_mm_unpackhi_epi64(t0, t1));
  rows[2] = I32x4(_mm_unpacklo_epi64(t2, t3));
  rows[3] = I32x4(_mm_unpackhi_epi64(t2, t3));
}

ZYNQO_SIMD_INLINE void Transpose8x8(I16x8 (&rows)[8]) {
  __m128i a[8], b[8];
  ZYNQO_SIMD_UNROLL
  for (int i = 0; i < 4; ++i) {
    a[i] = _mm_unpacklo_epi16(M(rows[2 * i]), M(rows[2 * i + 1]));
    a[i + 4] = _mm_unpackhi_epi16(M(rows[2 * i]), M(rows[2 * i + 1]));
  }
  // a[k] holds columns 2(k&3)..2(k&3)+1 (or +4 for k >= 4) of rows 2i, 2i+1, as pairs.
  ZYNQO_SIMD_UNROLL
  for (int h = 0; h < 8; h += 4) {
    b[h + 0] = _mm_unpacklo_epi32(a[h + 0], a[h + 1]);
    b[h + 1] = _mm_unpackhi_epi32(a[h + 0], a[h + 1]);
    b[h + 2] = _mm_unpacklo_epi32(a[h + 2], a[h + 3]);
    b[h + 3] = _mm_unpackhi_epi32(a[h + 2], a[h + 3]);
  }
  ZYNQO_SIMD_UNROLL
  for (int h = 0; h < 8; h += 4) {
    rows[h + 0] = I16x8(_mm_unpacklo_epi64(b[h + 0], b[h + 2]));
    rows[h + 1] = I16x8(_mm_unpackhi_epi64(b[h + 0], b[h + 2]));
    rows[h + 2] = I16x8(_mm_unpacklo_epi64(b[h + 1], b[h + 3]));
    rows[h + 3] = I16x8(_mm_unpackhi_epi64(b[h + 1], b[h + 3]));
  }
}

ZYNQO_SIMD_INLINE void Transpose16x8(const U8x16 (&in)[16], U8x16 (&out)[8]) {
  __m128i a[8], b[8], c[8];
  ZYNQO_SIMD_UNROLL
  for (int k = 0; k < 8; ++k) a[k] = _mm_unpacklo_epi8(M(in[2 * k]), M(in[2 * k + 1]));
  ZYNQO_SIMD_UNROLL
  for (int m = 0; m < 4; ++m) {
    b[2 * m] = _mm_unpacklo_epi16(a[2 * m], a[2 * m + 1]);      // columns 0-3 of rows 4m..4m+3
    b[2 * m + 1] = _mm_unpackhi_epi16(a[2 * m], a[2 * m + 1]);  // columns 4-7
  }
  ZYNQO_SIMD_UNROLL
  for (int h = 0; h < 2; ++h) {  // rows 0-7, then rows 8-15
    ZYNQO_SIMD_UNROLL
    for (int q = 0; q < 2; ++q) {
      c[4 * h + 2 * q] = _mm_unpacklo_epi32(b[4 * h + q], b[4 * h + 2 + q]);
      c[4 * h + 2 * q + 1] = _mm_unpackhi_epi32(b[4 * h + q], b[4 * h + 2 + q]);
    }
  }
  // c[4h + j/2] holds columns j and j+1 of the eight rows of h, one per 64-bit half.
  ZYNQO_SIMD_UNROLL
  for (int j = 0; j < 4; ++j) {
    out[2 * j] = U8x16(_mm_unpacklo_epi64(c[j], c[4 + j]));
    out[2 * j + 1] = U8x16(_mm_unpackhi_epi64(c[j], c[4 + j]));
  }
}

ZYNQO_SIMD_INLINE void Transpose8x16(const U8x16 (&in)[8], U8x16 (&out)[16]) {
  __m128i a[8], b[8], c[8];
  ZYNQO_SIMD_UNROLL
  for (int p = 0; p < 4; ++p) {
    a[2 * p] = _mm_unpacklo_epi8(M(in[2 * p]), M(in[2 * p + 1]));      // columns 0-7 of rows 2p, 2p+1
    a[2 * p + 1] = _mm_unpackhi_epi8(M(in[2 * p]), M(in[2 * p + 1]));  // columns 8-15
  }
  ZYNQO_SIMD_UNROLL
  for (int h = 0; h < 2; ++h) {  // rows 0-3, then rows 4-7
    ZYNQO_SIMD_UNROLL
    for (int s = 0; s < 2; ++s) {
      b[4 * h + 2 * s] = _mm_unpacklo_epi16(a[4 * h + s], a[4 * h + 2 + s]);
      b[4 * h + 2 * s + 1] = _mm_unpackhi_epi16(a[4 * h + s], a[4 * h + 2 + s]);
    }
  }
  // b[4h + q] holds columns 4q..4q+3 of the four rows of h.
  ZYNQO_SIMD_UNROLL
  for (int q = 0; q < 4; ++q) {
    c[2 * q] = _mm_unpacklo_epi32(b[q], b[4 + q]);
    c[2 * q + 1] = _mm_unpackhi_epi32(b[q], b[4 + q]);
  }
  ZYNQO_SIMD_UNROLL
  for (int k = 0; k < 8; ++k) {
    out[2 * k] = U8x16(_mm_move_epi64(c[k]));
    out[2 * k + 1] = U8x16(_mm_unpackhi_epi64(c[k], _mm_setzero_si128()));
  }
}

// ---- Horizontal sums --------------------------------------------------------------------------------------------

// pshufd moves the upper lane down into a register of its own, where SSE2's unpack would need a copy first.
ZYNQO_SIMD_INLINE uint64_t SumLanes(U64x2 v) {
  return U64x2(_mm_add_epi64(M(v), _mm_shuffle_epi32(M(v), _MM_SHUFFLE(1, 0, 3, 2))))[0];
}
ZYNQO_SIMD_INLINE int64_t SumLanes(I64x2 v) { return int64_t(SumLanes(U64x2(v))); }
ZYNQO_SIMD_INLINE uint32_t SumLanes(U32x4 v) {
  const __m128i s = _mm_add_epi32(M(v), _mm_shuffle_epi32(M(v), _MM_SHUFFLE(1, 0, 3, 2)));
  return uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)))));
}
ZYNQO_SIMD_INLINE int32_t SumLanes(I32x4 v) { return int32_t(SumLanes(U32x4(v))); }
template <Vector256 V>
ZYNQO_SIMD_INLINE LaneOf<V> SumLanes(V v) {
  using Unsigned = Vector<std::make_unsigned_t<LaneOf<V>>, 16>;  // wraps instead of overflowing
  return LaneOf<V>(SumLanes(Unsigned(LowHalf(v)) + Unsigned(HighHalf(v))));
}

// mask ? a : b for a mask of all ones or zero, as one conditional move: the compiler's own choice between a
// branch and three logic steps is worse where the mask is hard to foretell and late.
ZYNQO_SIMD_INLINE uint32_t SelectScalar(uint32_t mask, uint32_t a, uint32_t b) {
  asm("test %1, %1\n\tcmovnz %2, %0" : "+r"(b) : "r"(mask), "r"(a) : "cc");
  return b;
}

// The leading zeros of x, which is not 0. Without LZCNT among the build's features, its encoding still serves:
// processors that lack it run it as BSR, which gives 31 minus the count, and the same encoding applied to 1 gives
// 0 there and 31 elsewhere, so one xor makes the two agree. BSR costs about five cycles and several operations on
// the AMD cores measured here, against LZCNT's one.
ZYNQO_SIMD_INLINE uint32_t LeadingZeros(uint32_t x) {
#if defined(__LZCNT__)
  return uint32_t(__builtin_clz(x));
#else
  uint32_t count = x, one = 1;
  asm("lzcnt %0, %0" : "+r"(count) : : "cc");
  asm("lzcnt %0, %0" : "+r"(one) : : "cc");  // a constant, which GCC may share between counts
  return count ^ one ^ 31;
#endif
}
// The same for 64 bits, from 64-bit counts where the build is 64-bit.
ZYNQO_SIMD_INLINE uint32_t LeadingZeros(uint64_t x) {
#if defined(__LZCNT__) || !defined(__x86_64__)
  return uint32_t(__builtin_clzll(x));
#else
  uint64_t count = x, one = 1;
  asm("lzcnt %0, %0" : "+r"(count) : : "cc");
  asm("lzcnt %0, %0" : "+r"(one) : : "cc");
  return uint32_t(count ^ one ^ 63);
#endif
}

// The largest lane. phminposuw finds the least unsigned lane; x ^ 0x7FFF turns the signed order round into it.
// GCC folds any way of writing 0x7FFF in every lane (all ones shifted once included) into a 64-bit move, a
// transfer and a shuffle; with the address of the lanes hidden it stays one operand of the xor, read from memory.
ZYNQO_SIMD_INLINE int16_t MaxLane(I16x8 v) {
#if defined(__SSE4_1__)
  alignas(16) static constexpr int16_t kFlip[8] = {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};
  const void* flip = kFlip;
  asm("" : "+r"(flip));
  const __m128i flipped = _mm_xor_si128(M(v), _mm_load_si128(static_cast<const __m128i*>(flip)));
  return int16_t(_mm_cvtsi128_si32(_mm_minpos_epu16(flipped)) ^ 0x7FFF);
#else
  __m128i m = _mm_max_epi16(M(v), _mm_shuffle_epi32(M(v), _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return int16_t(_mm_cvtsi128_si32(m));
#endif
}

#undef ZYNQO_SIMD_INLINE
#undef ZYNQO_SIMD_UNROLL

}  // namespace zynqo::simd::x86
