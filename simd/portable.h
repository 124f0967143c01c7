// Every operation of the vector layer as a plain loop over lanes. It is the meaning of each operation: the x86
// forms must give exactly these bits, and builds without an instruction set run these loops as they stand.
// 256-bit forms of packs, interleaves, widening and byte shifts act on each 128-bit half on its own, as the
// 256-bit x86 instructions do, so that one kernel gives the same bits at either width.
#pragma once

#include <cstring>
#include <limits>

#include "simd/types.h"

namespace zynqo::simd::portable {

namespace detail {

template <class V>
inline constexpr int kBlockLanes = 16 / int(sizeof(LaneOf<V>));

template <class T>
constexpr T Clamp(int64_t x) {
  return T(x < std::numeric_limits<T>::min()   ? std::numeric_limits<T>::min()
           : x > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max()
                                               : x);
}

// Two vectors of lanes twice as wide narrowed with saturation, `a` into the low half of each 128-bit block.
template <class R, class V>
inline R Pack(V a, V b) {
  R r{};
  constexpr int n = detail::kBlockLanes<V>;
  for (int i = 0; i < kLanes<V>; ++i) {
    const int block = i / n, j = i % n;
    r[block * 2 * n + j] = Clamp<LaneOf<R>>(a[i]);
    r[block * 2 * n + n + j] = Clamp<LaneOf<R>>(b[i]);
  }
  return r;
}

template <class V, class F>
inline V Map(V a, V b, F f) {
  V r{};
  for (int i = 0; i < kLanes<V>; ++i) r[i] = LaneOf<V>(f(int64_t(a[i]), int64_t(b[i])));
  return r;
}

template <class V>
inline V Interleave(V a, V b, int half) {
  V r{};
  constexpr int n = kBlockLanes<V>;
  for (int i = 0; i < kLanes<V>; ++i) {
    const int block = i / n, j = i % n;
    r[i] = (j % 2 ? b : a)[block * n + half * n / 2 + j / 2];
  }
  return r;
}

template <class V>
inline Widened<V> Widen(V v, int half) {
  using W = Widened<V>;
  W r{};
  constexpr int n = kBlockLanes<W>;
  for (int i = 0; i < kLanes<W>; ++i) r[i] = LaneOf<W>(v[(i / n) * 2 * n + half * n + i % n]);
  return r;
}

// Byte j of each 128-bit block of the result is byte j + N of the 32 bytes lo:hi of that block, zero past them.
template <int N, class V>
inline V AlignBlocks(V hi, V lo) {
  static_assert(N >= 0 && N <= 32);
  uint8_t h[sizeof(V)], l[sizeof(V)], r[sizeof(V)];
  std::memcpy(h, &hi, sizeof(V));
  std::memcpy(l, &lo, sizeof(V));
  for (size_t block = 0; block < sizeof(V); block += 16)
    for (int j = 0; j < 16; ++j) r[block + j] = j + N < 16 ? l[block + j + N] : j + N < 32 ? h[block + j + N - 16] : 0;
  V v;
  std::memcpy(&v, r, sizeof(V));
  return v;
}

}  // namespace detail

template <AnyVector V>
inline V Load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof(V));
  return v;
}

// p is aligned to the vector's size (the x86 form relies on it).
template <AnyVector V>
inline V LoadAligned(const void* p) {
  return Load<V>(p);
}

template <AnyVector V>
inline void Store(void* p, V v) {
  std::memcpy(p, &v, sizeof(V));
}

// Every lane set to the lane at p.
template <AnyVector V>
inline V LoadSplat(const void* p) {
  LaneOf<V> x;
  std::memcpy(&x, p, sizeof x);
  V v{};
  for (int i = 0; i < kLanes<V>; ++i) v[i] = x;
  return v;
}

template <Vector128 V>
inline V SplatFirst(V v) {
  static_assert(sizeof(LaneOf<V>) >= 2);
  V r{};
  for (int i = 0; i < kLanes<V>; ++i) r[i] = v[0];
  return r;
}

template <int Bytes>
inline U8x16 LoadLow(const void* p) {
  static_assert(Bytes == 2 || Bytes == 4 || Bytes == 8);
  U8x16 v{};
  std::memcpy(&v, p, Bytes);
  return v;
}

template <int Bytes, Vector128 V>
inline void StoreLow(void* p, V v) {
  static_assert(Bytes == 2 || Bytes == 4 || Bytes == 8);
  std::memcpy(p, &v, Bytes);
}

template <int Bytes, Vector128 V>
inline void StoreHigh(void* p, V v) {
  static_assert(Bytes == 8);
  std::memcpy(p, reinterpret_cast<const uint8_t*>(&v) + 8, Bytes);
}

template <int Bytes, Vector128 V>
inline V LoadHigh(V v, const void* p) {
  static_assert(Bytes == 8);
  std::memcpy(reinterpret_cast<uint8_t*>(&v) + 8, p, Bytes);
  return v;
}

template <AnyVector V>
inline HalfOf<V> LowHalf(V v) {
  HalfOf<V> r;
  std::memcpy(&r, &v, sizeof(r));
  return r;
}

template <AnyVector V>
inline HalfOf<V> HighHalf(V v) {
  HalfOf<V> r;
  std::memcpy(&r, reinterpret_cast<const char*>(&v) + sizeof(r), sizeof(r));
  return r;
}

template <Vector128 V>
inline DoubleOf<V> Combine(V lo, V hi) {
  DoubleOf<V> r;
  std::memcpy(&r, &lo, sizeof(V));
  std::memcpy(reinterpret_cast<char*>(&r) + sizeof(V), &hi, sizeof(V));
  return r;
}

// The 128-bit rows at lo and hi as the low and high half of one vector.
template <Vector256 V>
inline V LoadHalves(const void* lo, const void* hi) {
  return Combine(Load<HalfOf<V>>(lo), Load<HalfOf<V>>(hi));
}

// The high 128-bit halves of a and b, as the low and high half of one vector.
template <Vector256 V>
inline V HighHalves(V a, V b) {
  return Combine(HighHalf(a), HighHalf(b));
}

// The 64-bit quarters of v in the order 0, 2, 1, 3: each half of the result holds the like-placed quarters of
// the two halves of v.
template <Vector256 V>
inline V InterleaveHalves(V v) {
  V r;
  char* out = reinterpret_cast<char*>(&r);
  const char* in = reinterpret_cast<const char*>(&v);
  std::memcpy(out, in, 8);
  std::memcpy(out + 8, in + 16, 8);
  std::memcpy(out + 16, in + 8, 8);
  std::memcpy(out + 24, in + 24, 8);
  return r;
}

template <AnyVector V>
inline Widened<V> WidenLo(V v) {
  return detail::Widen(v, 0);
}
template <AnyVector V>
inline Widened<V> WidenHi(V v) {
  return detail::Widen(v, 1);
}

// All lanes of a 128-bit vector, in order, widened into a 256-bit vector.
template <Vector128 V>
inline DoubleOf<Widened<V>> WidenAll(V v) {
  using W = DoubleOf<Widened<V>>;
  W r{};
  for (int i = 0; i < kLanes<V>; ++i) r[i] = LaneOf<Widened<V>>(v[i]);
  return r;
}

// The lowest four bytes of v, each widened to a 32-bit lane.
inline U32x4 WidenLowQuarter(U8x16 v) { return U32x4{v[0], v[1], v[2], v[3]}; }
inline I32x4 WidenLowQuarter(I8x16 v) { return I32x4{v[0], v[1], v[2], v[3]}; }

inline U8x16 PackUnsignedSat(I16x8 a, I16x8 b) { return detail::Pack<U8x16>(a, b); }
inline U8x32 PackUnsignedSat(I16x16 a, I16x16 b) { return detail::Pack<U8x32>(a, b); }
inline U16x8 PackUnsignedSat(I32x4 a, I32x4 b) { return detail::Pack<U16x8>(a, b); }
inline U16x16 PackUnsignedSat(I32x8 a, I32x8 b) { return detail::Pack<U16x16>(a, b); }
inline I8x16 PackSignedSat(I16x8 a, I16x8 b) { return detail::Pack<I8x16>(a, b); }
inline I8x32 PackSignedSat(I16x16 a, I16x16 b) { return detail::Pack<I8x32>(a, b); }
inline I16x8 PackSignedSat(I32x4 a, I32x4 b) { return detail::Pack<I16x8>(a, b); }
inline I16x16 PackSignedSat(I32x8 a, I32x8 b) { return detail::Pack<I16x16>(a, b); }

template <class V>
concept SmallLanes = AnyVector<V> && sizeof(LaneOf<V>) <= 2;

template <SmallLanes V>
inline V AddSat(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return detail::Clamp<LaneOf<V>>(x + y); });
}
template <SmallLanes V>
inline V SubSat(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return detail::Clamp<LaneOf<V>>(x - y); });
}
template <SmallLanes V>
requires std::is_unsigned_v<LaneOf<V>>
inline V Average(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return (x + y + 1) >> 1; });
}
template <SmallLanes V>
requires std::is_unsigned_v<LaneOf<V>>
inline V AbsDiff(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return x > y ? x - y : y - x; });
}

template <class V>
concept MinMaxLanes = AnyVector<V> &&(std::is_same_v<LaneOf<V>, uint8_t> || std::is_same_v<LaneOf<V>, int16_t> ||
                                      std::is_same_v<LaneOf<V>, uint16_t> || std::is_same_v<LaneOf<V>, int32_t>);

template <MinMaxLanes V>
inline V Min(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return x < y ? x : y; });
}
template <MinMaxLanes V>
inline V Max(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return x > y ? x : y; });
}

template <AnyVector V>
requires std::is_signed_v<LaneOf<V>> &&
    (sizeof(LaneOf<V>) <= 4) inline Vector<std::make_unsigned_t<LaneOf<V>>, sizeof(V)> Abs(V v) {
  using U = std::make_unsigned_t<LaneOf<V>>;
  Vector<U, sizeof(V)> r{};
  for (int i = 0; i < kLanes<V>; ++i) r[i] = U(v[i] < 0 ? -int64_t(v[i]) : int64_t(v[i]));
  return r;
}

template <AnyVector V>
requires(sizeof(V) == 16 || sizeof(V) == 32) &&
    std::is_same_v<LaneOf<V>, uint8_t> inline Vector<uint64_t, sizeof(V)> SumAbsDiff(V a, V b) {
  Vector<uint64_t, sizeof(V)> r{};
  for (int i = 0; i < kLanes<V>; ++i) r[i / 8] += uint64_t(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
  return r;
}

// The one sum that overflows, (-32768 * -32768) * 2, wraps to INT32_MIN as the instruction does.
template <AnyVector V, AnyVector B>
requires std::is_same_v<LaneOf<V>, uint8_t> && std::is_same_v<LaneOf<B>, int8_t> &&
    (sizeof(V) == sizeof(B)) inline Vector<int16_t, sizeof(V)> MulAddBytePairs(V a, B b) {
  Vector<int16_t, sizeof(V)> r{};
  for (int i = 0; i < kLanes<V> / 2; ++i) {
    const int32_t sum = a[2 * i] * b[2 * i] + a[2 * i + 1] * b[2 * i + 1];
    r[i] = int16_t(sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum));
  }
  return r;
}

template <AnyVector V>
requires std::is_same_v<LaneOf<V>, int16_t>
inline Widened<V> MulAddPairs(V a, V b) {
  Widened<V> r{};
  for (int i = 0; i < kLanes<V> / 2; ++i)
    r[i] = int32_t(uint32_t(a[2 * i] * b[2 * i]) + uint32_t(a[2 * i + 1] * b[2 * i + 1]));
  return r;
}

template <AnyVector V>
requires std::is_same_v<LaneOf<V>, int16_t> || std::is_same_v<LaneOf<V>, uint16_t>
inline V MulHigh(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return (x * y) >> 16; });
}

// a where b > 0, -a where b < 0, 0 where b is 0; -(-32768) wraps to -32768.
template <AnyVector V>
requires std::is_same_v<LaneOf<V>, int16_t>
inline V Sign(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return y > 0 ? x : (y < 0 ? -x : 0); });
}

// (a x b + 2^14) >> 15, taken as 16 bits (only -32768 x -32768 leaves them).
template <AnyVector V>
requires std::is_same_v<LaneOf<V>, int16_t>
inline V MulHighRound(V a, V b) {
  return detail::Map(a, b, [](int64_t x, int64_t y) { return (x * y + (1 << 14)) >> 15; });
}

template <AnyVector V>
requires std::is_same_v<LaneOf<V>, int16_t>
inline Widened<V> SumWidened(V v) {
  Widened<V> r{};
  for (int i = 0; i < kLanes<V> / 2; ++i) r[i] = int32_t(v[2 * i]) + v[2 * i + 1];
  return r;
}

template <AnyVector M, AnyVector V>
requires(sizeof(M) == sizeof(V)) inline V Select(M mask, V a, V b) {
  V m;
  std::memcpy(&m, &mask, sizeof(V));
  V r{};
  for (int i = 0; i < kLanes<V>; ++i) r[i] = (m[i] & a[i]) | (~m[i] & b[i]);
  return r;
}

template <AnyVector V>
requires std::is_same_v<LaneOf<V>, uint8_t>
inline auto MoveMask(V v) {
  std::conditional_t<sizeof(V) == 16, int, uint32_t> r = 0;
  for (int i = 0; i < kLanes<V>; ++i) r |= decltype(r)(v[i] >> 7) << i;
  return r;
}

template <AnyVector V>
inline bool AnyNonZero(V v) {
  bool any = false;
  for (int i = 0; i < kLanes<V>; ++i) any |= v[i] != 0;
  return any;
}
template <AnyVector V>
inline bool AllZero(V v) {
  return !AnyNonZero(v);
}

template <AnyVector V>
inline V InterleaveLo(V a, V b) {
  return detail::Interleave(a, b, 0);
}
template <AnyVector V>
inline V InterleaveHi(V a, V b) {
  return detail::Interleave(a, b, 1);
}

template <int N, AnyVector V>
inline V ShiftBytesDown(V v) {
  static_assert(N >= 0 && N <= 16);
  return detail::AlignBlocks<N>(V{}, v);
}
template <int N, AnyVector V>
inline V ShiftBytesUp(V v) {
  static_assert(N >= 0 && N <= 16);
  return detail::AlignBlocks<16 - N>(v, V{});
}
template <int N, AnyVector V>
inline V AlignBytes(V hi, V lo) {
  static_assert(N >= 0 && N <= 16);
  return detail::AlignBlocks<N>(hi, lo);
}

// Byte i of each 128-bit block is byte indices[i] & 15 of the same block of table, or 0 where indices[i] has its top
// bit set.
template <class V>
requires(sizeof(LaneOf<V>) == 1) inline V ShuffleBytes(V table, V indices) {
  V r{};
  for (int i = 0; i < kLanes<V>; ++i) {
    const uint8_t index = uint8_t(indices[i]);
    r[i] = index & 0x80 ? LaneOf<V>(0) : table[i / 16 * 16 + (index & 15)];
  }
  return r;
}

inline void Transpose4x4(I16x8& r01, I16x8& r23) {
  const I16x8 a = r01, b = r23;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) (i < 2 ? r01 : r23)[(i % 2) * 4 + j] = (j < 2 ? a : b)[(j % 2) * 4 + i];
}

template <AnyVector V, int N>
requires(kLanes<V> == N) inline void Transpose(V (&rows)[N]) {
  V in[N];
  for (int i = 0; i < N; ++i) in[i] = rows[i];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) rows[i][j] = in[j][i];
}
inline void Transpose4x4(I32x4 (&rows)[4]) { Transpose(rows); }
inline void Transpose8x8(I16x8 (&rows)[8]) { Transpose(rows); }

inline void Transpose16x8(const U8x16 (&in)[16], U8x16 (&out)[8]) {
  for (int i = 0; i < 8; ++i) {
    U8x16 row{};
    for (int j = 0; j < 16; ++j) row[j] = in[j][i];
    out[i] = row;
  }
}

// The high 8 bytes of each output row are zero.
inline void Transpose8x16(const U8x16 (&in)[8], U8x16 (&out)[16]) {
  for (int i = 0; i < 16; ++i) {
    U8x16 row{};
    for (int j = 0; j < 8; ++j) row[j] = in[j][i];
    out[i] = row;
  }
}

// Lanes add as unsigned, so that a sum of 32-bit lanes wraps instead of overflowing.
template <AnyVector V>
requires(sizeof(LaneOf<V>) >= 4) inline LaneOf<V> SumLanes(V v) {
  std::make_unsigned_t<LaneOf<V>> sum = 0;
  for (int i = 0; i < kLanes<V>; ++i) sum += std::make_unsigned_t<LaneOf<V>>(v[i]);
  return LaneOf<V>(sum);
}

inline uint32_t SelectScalar(uint32_t mask, uint32_t a, uint32_t b) { return b ^ ((a ^ b) & mask); }

inline uint32_t LeadingZeros(uint32_t x) { return uint32_t(__builtin_clz(x)); }
inline uint32_t LeadingZeros(uint64_t x) { return uint32_t(__builtin_clzll(x)); }

inline int16_t MaxLane(I16x8 v) {
  int16_t most = v[0];
  for (int i = 1; i < 8; ++i) most = v[i] > most ? v[i] : most;
  return most;
}

}  // namespace zynqo::simd::portable
