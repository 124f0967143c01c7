// Rows of samples in vector registers, for the inter-prediction kernels of 8-bit and of 16-bit samples.
//
// A row of W samples is held either packed (the samples as stored: bytes or 16-bit lanes) or wide (signed lanes
// twice as wide as a sample: 16-bit lanes for 8-bit samples, 32-bit lanes for 16-bit samples), each form as a
// small array of vectors. Loads and stores touch exactly W samples.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "simd/simd.h"

namespace zynqo::h264 {

// A fixed number of vectors handled as one value: lane arithmetic applies to each of them.
template <class V, int N>
struct Lanes {
  V v[N];
};

template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> operator+(Lanes<V, N> a, Lanes<V, N> b) {
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] + b.v[i];
  return a;
}
template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> operator-(Lanes<V, N> a, Lanes<V, N> b) {
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] - b.v[i];
  return a;
}

template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> operator<<(Lanes<V, N> a, int s) {
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] << s;
  return a;
}
template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> operator>>(Lanes<V, N> a, int s) {
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] >> s;
  return a;
}
template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> AddConstant(Lanes<V, N> a, simd::LaneOf<V> c) {
  for (int i = 0; i < N; ++i) a.v[i] = a.v[i] + c;
  return a;
}
template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> Mean(Lanes<V, N> a, Lanes<V, N> b) {
  for (int i = 0; i < N; ++i) a.v[i] = simd::Average(a.v[i], b.v[i]);
  return a;
}

template <class T>
struct SampleTraits;
template <>
struct SampleTraits<uint8_t> {
  using Packed = simd::U8x16;
  using Wide = simd::I16x8;
};
template <>
struct SampleTraits<uint16_t> {
  using Packed = simd::U16x8;
  using Wide = simd::I32x4;
};

template <class T, int W>
using PackedRow = Lanes<typename SampleTraits<T>::Packed, (W * sizeof(T) + 15) / 16>;
template <class T, int W>
using WideRow = Lanes<typename SampleTraits<T>::Wide, (W * 2 * sizeof(T) + 15) / 16>;

template <class T, int W>
[[gnu::always_inline]] inline PackedRow<T, W> LoadPacked(const T* p) {
  using P = typename SampleTraits<T>::Packed;
  constexpr int kLanes = 16 / sizeof(T), kFull = W / kLanes, kRest = (W % kLanes) * sizeof(T);
  PackedRow<T, W> r;
  for (int i = 0; i < kFull; ++i) r.v[i] = simd::Load<P>(p + i * kLanes);
  if constexpr (kRest != 0) r.v[kFull] = simd::Cast<P>(simd::LoadLow<kRest>(p + kFull * kLanes));
  return r;
}

template <class T, int W>
[[gnu::always_inline]] inline void StorePacked(T* p, PackedRow<T, W> r) {
  constexpr int kLanes = 16 / sizeof(T), kFull = W / kLanes, kRest = (W % kLanes) * sizeof(T);
  for (int i = 0; i < kFull; ++i) simd::Store(p + i * kLanes, r.v[i]);
  if constexpr (kRest != 0) simd::StoreLow<kRest>(p + kFull * kLanes, r.v[kFull]);
}

template <class T, int W>
[[gnu::always_inline]] inline WideRow<T, W> Widen(PackedRow<T, W> r) {
  using Wd = typename SampleTraits<T>::Wide;
  WideRow<T, W> w;
  constexpr int kWide = sizeof(w.v) / sizeof(w.v[0]);
  for (int i = 0; i < kWide; ++i) {
    const auto packed = r.v[i / 2];
    w.v[i] = simd::Cast<Wd>(i % 2 ? simd::WidenHi(packed) : simd::WidenLo(packed));
  }
  return w;
}

template <class T, int W>
[[gnu::always_inline]] inline WideRow<T, W> LoadWide(const T* p) {
  return Widen<T, W>(LoadPacked<T, W>(p));
}

// Back to samples, clamped to 0 .. maxValue (8-bit samples: to 0 .. 255, whatever maxValue says).
template <class T, int W>
[[gnu::always_inline]] inline PackedRow<T, W> Narrow(WideRow<T, W> w, int32_t maxValue) {
  PackedRow<T, W> r;
  constexpr int kWide = sizeof(w.v) / sizeof(w.v[0]);
  constexpr int kPacked = sizeof(r.v) / sizeof(r.v[0]);
  for (int i = 0; i < kPacked; ++i) {
    const auto lo = w.v[2 * i];
    const auto hi = 2 * i + 1 < kWide ? w.v[2 * i + 1] : lo;
    if constexpr (sizeof(T) == 1) {
      r.v[i] = simd::PackUnsignedSat(lo, hi);
    } else if (maxValue <= 32767) {
      // Saturating to 16 bits keeps order and both ends outside 0 .. maxValue: clamp after the pack.
      const auto packed = simd::PackSignedSat(lo, hi);
      r.v[i] = simd::Cast<simd::U16x8>(simd::Clamp(packed, simd::I16x8{}, simd::Splat<simd::I16x8>(int16_t(maxValue))));
    } else {
      // Clamped first, then moved into the signed range for the SSE2 pack and back.
      const auto top = simd::Splat<simd::I32x4>(maxValue < 65535 ? maxValue : 65535);
      const auto zero = simd::I32x4{};
      const auto bias = simd::Splat<simd::I32x4>(32768);
      const auto a = simd::Clamp(lo, zero, top) - bias;
      const auto b = simd::Clamp(hi, zero, top) - bias;
      r.v[i] = simd::Cast<simd::U16x8>(simd::PackSignedSat(a, b)) ^ uint16_t(0x8000);
    }
  }
  return r;
}

}  // namespace zynqo::h264
