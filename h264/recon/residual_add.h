// Adding a residual block to the prediction in the picture, with the limits of the H.264 functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "h264/recon/wrapping.h"
#include "simd/simd.h"

namespace zynqo::h264 {

// Where a block's samples lie: sample (x, y) at byte y x step + x x spacing from p. Samples are read and
// written bytewise, so a 16-bit plane with an odd byte step is still read without a misaligned access.
template <class T>
struct SampleBlock {
  uint8_t* p;
  ptrdiff_t step;
  ptrdiff_t spacing;
  std::remove_const_t<T> Get(int x, int y) const {
    std::remove_const_t<T> v;
    std::memcpy(&v, p + y * step + x * spacing, sizeof(T));
    return v;
  }
  void Set(int x, int y, std::remove_const_t<T> v) const { std::memcpy(p + y * step + x * spacing, &v, sizeof(T)); }
  SampleBlock At(int x, int y) const { return {p + y * step + x * spacing, step, spacing}; }
};

// A block of a plane whose row step counts samples (stepSamples) or bytes (stepBytes); `spacing` samples lie
// between horizontal neighbours (2 in an interleaved chroma plane).
template <class T>
SampleBlock<T> BlockOfSamples(T* p, int32_t stepSamples, int spacing = 1) {
  return {reinterpret_cast<uint8_t*>(p), ptrdiff_t(stepSamples) * ptrdiff_t(sizeof(T)),
          ptrdiff_t(spacing) * ptrdiff_t(sizeof(T))};
}
template <class T>
SampleBlock<T> BlockOfBytes(T* p, int32_t stepBytes) {
  return {reinterpret_cast<uint8_t*>(const_cast<std::remove_const_t<T>*>(p)), ptrdiff_t(stepBytes),
          ptrdiff_t(sizeof(T))};
}

// The sample range and the residual limit: 8-bit samples limit r to -256..256 and clip to 0..255; deeper samples
// limit r to 1 - 2^bitDepth .. 2^bitDepth - 1 and clip to 0 .. 2^bitDepth - 1.
struct SampleRange {
  int64_t maxVal;
  int64_t limit;
};

inline SampleRange Range8() { return {255, 256}; }
inline SampleRange RangeOf(int32_t bitDepth) {
  const int64_t maxVal = (int64_t(1) << (bitDepth & 31)) - 1;
  return {maxVal, maxVal};
}
// The substitute for missing neighbours, 2^(bitDepth - 1), as a 16-bit sample (bit depths beyond 16 have none).
inline int64_t MidValue(int32_t bitDepth) { return uint16_t(uint32_t(1) << ((bitDepth - 1) & 31)); }

template <class T>
[[gnu::always_inline]] inline T AddLimited(T pred, uint32_t r, SampleRange range) {
  const int64_t limited = Clamp<int64_t>(S32(r), -range.limit, range.limit);
  return T(Clamp<int64_t>(int64_t(pred) + limited, 0, range.maxVal));
}

// r in raster order, N x N.
template <int N, class T>
inline void AddBlock(SampleBlock<T> b, const uint32_t* r, SampleRange range) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) b.Set(x, y, AddLimited(b.Get(x, y), r[N * y + x], range));
}

template <int N, class T>
inline void AddConstant(SampleBlock<T> b, uint32_t r, SampleRange range) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) b.Set(x, y, AddLimited(b.Get(x, y), r, range));
}

// Stores the rows of a 4x4 block of bytes, row y in bytes 4y to 4y + 3 of v. Each row is taken out of v as a lane,
// which where instructions have two operands costs one instruction less than shifting a copy of v down.
[[gnu::always_inline]] inline void StoreRows4x4(uint8_t* p, ptrdiff_t step, simd::U8x16 v) {
  const simd::U32x4 rows = simd::Cast<simd::U32x4>(v);
  for (int y = 0; y < 4; ++y) {
    const uint32_t row = rows[y];
    std::memcpy(p + y * step, &row, sizeof row);
  }
}

}  // namespace zynqo::h264
