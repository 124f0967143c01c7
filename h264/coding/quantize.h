// The forward quantizer of H.264 encoders: m = (|c| x s + r) >> n, the level -m for negative c, m otherwise,
// with the count of non-zero levels and the largest scan index that holds one.
//
// One scalar loop serves every form; each form states the width of its sum and shift, whether m is taken as a
// 16-bit value, and the limit it tests. Quantize8 is the vector form of the signed 32-bit rule for 16-bit
// coefficients and multipliers, exact for every input.
#pragma once

#include <stdint.h>

#include "simd/simd.h"

namespace zynqo::h264 {

enum class QuantSum {
  Signed32,    // 32-bit sum (wrapping), arithmetic shift
  Unsigned32,  // 32-bit sum (wrapping), logical shift
  Wide64       // 64-bit product and sum, arithmetic shift, m taken as 32 bits
};

enum class QuantLimit {
  None,
  Magnitude,  // m above 2063: StatusLevelOverflow
  Level       // the level, taken as a signed 16-bit value, above 2063: StatusLevelOverflow
};

inline constexpr int32_t kMaxLevel = 2063;

struct QuantResult {
  int32_t count = 0;
  int32_t last = 0;
  bool overflow = false;
};

// Rounding offsets floor(2^n / 3) (intra) and floor(2^n / 6) (inter); constant divisors, so no division.
inline int64_t DeadZone(int n, bool intra) {
  const int64_t step = int64_t{1} << n;
  return intra ? step / 3 : step / 6;
}

template <QuantSum Sum, QuantLimit Limit, bool KeepM16, class In, class Out, class Scale>
inline QuantResult Quantize(const In* coeffs, Out* levels, int count, Scale scale, int n, int64_t r,
                            const int16_t* scanIndex) {
  QuantResult result;
  for (int p = 0; p < count; ++p) {
    const int32_t c = coeffs[p];
    const uint32_t magnitude = c < 0 ? 0u - static_cast<uint32_t>(c) : static_cast<uint32_t>(c);
    const int32_t s = scale(p);
    int32_t m;
    if constexpr (Sum == QuantSum::Wide64) {
      m = static_cast<int32_t>(static_cast<uint64_t>((int64_t{magnitude} * s + r) >> n));
    } else {
      const uint32_t sum = magnitude * static_cast<uint32_t>(s) + static_cast<uint32_t>(r);
      m = Sum == QuantSum::Signed32 ? static_cast<int32_t>(sum) >> n : static_cast<int32_t>(sum >> n);
    }
    if constexpr (KeepM16) m = static_cast<int16_t>(m);
    if constexpr (Limit == QuantLimit::Magnitude) {
      if (m > kMaxLevel) {
        result.overflow = true;
        return result;
      }
    }
    int32_t level = static_cast<int32_t>(c < 0 ? 0u - static_cast<uint32_t>(m) : static_cast<uint32_t>(m));
    if constexpr (Limit == QuantLimit::Level) {
      level = static_cast<int16_t>(level);
      if (level > kMaxLevel) {
        result.overflow = true;
        return result;
      }
    }
    levels[p] = static_cast<Out>(level);
    if (level != 0) {
      ++result.count;
      if (scanIndex && scanIndex[p] > result.last) result.last = scanIndex[p];
    }
  }
  return result;
}

// The offsets of QuantizeLanes for a rounding offset r and shift n: with the sign of c folded in, the level is
// (c x s + b) >> n, b = r for c >= 0 and 2^n - 1 - r for c < 0 (-((-c s + r) >> n) = (c s - r + 2^n - 1) >> n).
// Each half is held in 16 lanes, ready to load into a vector of the build; flip holds the bits in which the two
// offsets differ.
struct LaneOffsets {
  alignas(32) int16_t positiveLow[16];
  int16_t flipLow[16];
  int16_t positiveHigh[16];
  int16_t flipHigh[16];
  int n;
};

constexpr LaneOffsets MakeLaneOffsets(int64_t r, int n) {
  LaneOffsets o{};
  const int64_t negative = (int64_t{1} << n) - 1 - r;
  for (int i = 0; i < 16; ++i) {
    o.positiveLow[i] = static_cast<int16_t>(static_cast<uint16_t>(r & 0xFFFF));
    o.flipLow[i] = static_cast<int16_t>(static_cast<uint16_t>((r ^ negative) & 0xFFFF));
    o.positiveHigh[i] = static_cast<int16_t>(r >> 16);
    o.flipHigh[i] = static_cast<int16_t>((r ^ negative) >> 16);
  }
  o.n = n;
  return o;
}

// Dead-zone offsets (floor(2^n / 3) intra, floor(2^n / 6) inter) for n = 0 to 31, by intra flag and n.
struct DeadZoneOffsetTable {
  LaneOffsets entry[2][32];
};
inline constexpr DeadZoneOffsetTable kDeadZoneOffsets = [] {
  DeadZoneOffsetTable t{};
  for (int n = 0; n < 32; ++n) {
    t.entry[0][n] = MakeLaneOffsets((int64_t{1} << n) / 6, n);
    t.entry[1][n] = MakeLaneOffsets((int64_t{1} << n) / 3, n);
  }
  return t;
}();

// 16-bit coefficients with their 16-bit multipliers under the signed 32-bit rule, on 16-bit lanes only: c x s is
// formed as its two halves, the offset added with the carry between them, and the shift taken across them. The
// sum stays within 31 bits (|c|, |s| <= 2^15, offsets below 2^23), so this is exact for every input. Returns the
// levels as 16 bits; zero marks (all ones) the lanes whose 32-bit level is 0.
template <class V>
[[gnu::always_inline]] inline V QuantizeLanes(V c, V s, const LaneOffsets& o, V& zero) {
  using namespace simd;
  using U = Vector<uint16_t, sizeof(V)>;
  const V sign = c >> 15;
  const U low = Cast<U>(c * s);
  const V high = MulHigh(c, s);
  const U biasLow = Cast<U>(Load<V>(o.positiveLow) ^ (sign & Load<V>(o.flipLow)));
  const V biasHigh = Load<V>(o.positiveHigh) ^ (sign & Load<V>(o.flipHigh));
  const U sumLow = low + biasLow;
  const V sumHigh = high + biasHigh - Cast<V>(sumLow < low);  // plus the carry
  if (o.n >= 16) {
    const V level = sumHigh >> (o.n - 16);
    zero = level == 0;
    return level;
  }
  const V lowPart = Cast<V>(sumLow >> o.n);
  zero = (sumHigh | lowPart) == 0;
  return (sumHigh << (16 - o.n)) | lowPart;
}

// Count and last scan index of the levels from their zero masks and the scan indices in raster order.
template <class V, int Vectors>
[[gnu::always_inline]] inline QuantResult Tally(const V (&zero)[Vectors], const int16_t* scanIndex) {
  using namespace simd;
  constexpr int kLanesPerVector = int(sizeof(V) / 2);
  QuantResult result;
  V last{}, zeros{};
  for (int v = 0; v < Vectors; ++v) {
    zeros += zero[v];  // a mask of all ones counts -1
    last = Max(last, ~zero[v] & Load<V>(scanIndex + kLanesPerVector * v));
  }
  I16x8 folded;
  if constexpr (sizeof(V) == 32) {
    // Wide vectors come with a population count: each zero lane sets two mask bits.
    folded = Max(LowHalf(last), HighHalf(last));
    int zeroBits = 0;
    for (int v = 0; v < Vectors; ++v)
      zeroBits += __builtin_popcount(static_cast<uint32_t>(MoveMask(Cast<Vector<uint8_t, 32>>(zero[v]))));
    result.count = Vectors * kLanesPerVector - zeroBits / 2;
  } else {
    folded = last;
    result.count = Vectors * kLanesPerVector + SumLanes(SumWidened(zeros));
  }
  folded = Max(folded, ShiftBytesDown<8>(folded));
  folded = Max(folded, ShiftBytesDown<4>(folded));
  folded = Max(folded, ShiftBytesDown<2>(folded));
  result.last = folded[0];
  return result;
}

}  // namespace zynqo::h264
