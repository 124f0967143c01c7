// The forward quantizer of H.264 encoders: m = (|c| x s + r) >> n, the level -m for negative c, m otherwise,
// with the count of non-zero levels and the largest scan index that holds one.
//
// One scalar loop serves every form; each form states the width of its sum and shift, whether m is taken as a
// 16-bit value, and the limit it tests. QuantizeFolded is the vector form of the signed 32-bit rule for 16-bit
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
  // From Tally: the level at raster position 0 is 0. Not a bool: GCC keeps a byte member of a result in a stack
  // slot until register allocation, and that slot makes an AVX2 kernel realign its stack though it stores nothing.
  int32_t firstZero = 0;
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

// The offsets of QuantizeFolded for a rounding offset r (1 to 2^n - 2) and shift n (1 to 30). With the sign of
// c folded in, the level is floor((c x s + b) / 2^n), b = r for c >= 0 and 2^n - 1 - r for c < 0, since
// -((-c s + r) >> n) = (c s - r + 2^n - 1) >> n. Each b is held as b - 1 = high x 2^16 + low; flip holds the
// bits in which the two differ.
struct FoldedOffsets {
  alignas(32) uint16_t low[16];
  uint16_t flipLow[16];
  int16_t high[16];
  int16_t flipHigh[16];
};

constexpr FoldedOffsets MakeFoldedOffsets(int64_t r, int n) {
  FoldedOffsets o{};
  const int64_t positive = r - 1, negative = (int64_t{1} << n) - 2 - r;
  for (int i = 0; i < 16; ++i) {
    o.low[i] = static_cast<uint16_t>(positive & 0xFFFF);
    o.flipLow[i] = static_cast<uint16_t>((positive ^ negative) & 0xFFFF);
    o.high[i] = static_cast<int16_t>(positive >> 16);
    o.flipHigh[i] = static_cast<int16_t>((positive ^ negative) >> 16);
  }
  return o;
}

// Where n lies for QuantizeFolded: each range takes its own steps, so a kernel picks it once per call.
enum class FoldedShift {
  Short,  // n 1 to 14: the 32-bit level may reach 2^16, so zero is told from the high half as well
  Mid,    // n 15 and 16
  Long    // n 17 to 30
};

inline FoldedShift FoldedShiftOf(int n) {
  return n > 16 ? FoldedShift::Long : n >= 15 ? FoldedShift::Mid : FoldedShift::Short;
}

// The signed 32-bit rule for 16-bit coefficients and multipliers on 16-bit lanes, exact for every input: the
// product c x s = high x 2^16 + low exactly (|c s| <= 2^30), and the carry out of low + b taken by a rounded
// mean, which sums in 17 bits. Below 17 the level is high x 2^(16 - n) + floor((low + b) / 2^n), kept to 16
// bits; from 17 on (high + b's high half + carry) >> (n - 16) fits in 16 bits (|high| <= 2^14). Returns the
// levels as 16 bits; zero marks (all ones) the lanes whose 32-bit level is 0. For n below 15 a level of 0 in
// 16 bits is 0 in 32 bits just when high is 0 or -1, since floor((low + b) / 2^n) < 2^(17 - n).
template <FoldedShift Range, class V>
[[gnu::always_inline]] inline V QuantizeFolded(V c, V s, const FoldedOffsets& o, int n, V& zero) {
  using namespace simd;
  using U = Vector<uint16_t, sizeof(V)>;
  const V sign = c >> 15;
  const V high = MulHigh(c, s);
  const U half = Average(Cast<U>(c * s), Load<U>(o.low) ^ (Cast<U>(sign) & Load<U>(o.flipLow)));
  if constexpr (Range == FoldedShift::Long) {
    const V biasHigh = Load<V>(o.high) ^ (sign & Load<V>(o.flipHigh));
    const V level = (high + biasHigh + Cast<V>(half >> 15)) >> (n - 16);
    zero = level == 0;
    return level;
  } else {
    const V level = (high << (16 - n)) + Cast<V>(half >> (n - 1));
    if constexpr (Range == FoldedShift::Mid)
      zero = level == 0;
    else
      zero = (level | (high ^ (high >> 15))) == 0;
    return level;
  }
}

// Count and last scan index of the levels from their zero masks and the scan indices in raster order.
template <class V, int Vectors>
[[gnu::always_inline]] inline QuantResult Tally(const V (&zero)[Vectors], const int16_t* scanIndex) {
  using namespace simd;
  constexpr int kLanesPerVector = int(sizeof(V) / 2);
  using U = Vector<uint16_t, sizeof(V)>;
  QuantResult result;
  V last{}, zeros{};
  for (int v = 0; v < Vectors; ++v) {
    zeros -= zero[v];  // a mask of all ones counts 1
    const int16_t* index = scanIndex + kLanesPerVector * v;
    // The masked index: on wide vectors an and-not that reads the index from memory, on the others a
    // saturating subtraction (index -sat all ones is 0), which keeps the mask without a copy.
    if constexpr (sizeof(V) == 32)
      last = Max(last, ~zero[v] & Load<V>(index));
    else
      last = Max(last, Cast<V>(SubSat(Load<U>(index), Cast<U>(zero[v]))));
  }
  I16x8 folded;
  if constexpr (sizeof(V) == 32) {
    // Wide vectors come with a population count. Masks packed two to a vector set one bit a zero lane (lane 0
    // of the first still bit 0); a single one sets two.
    folded = Max(LowHalf(last), HighHalf(last));
    int zeroBits = 0;
    uint32_t firstBits = 0;
    if constexpr (Vectors % 2 == 0) {
      for (int v = 0; v < Vectors; v += 2) {
        const uint32_t bits = MoveMask(Cast<Vector<uint8_t, 32>>(PackSignedSat(zero[v], zero[v + 1])));
        if (v == 0) firstBits = bits;
        zeroBits += __builtin_popcount(bits);
      }
    } else {
      for (int v = 0; v < Vectors; ++v) {
        const uint32_t bits = static_cast<uint32_t>(MoveMask(Cast<Vector<uint8_t, 32>>(zero[v])));
        if (v == 0) firstBits = bits;
        zeroBits += __builtin_popcount(bits);
      }
      zeroBits /= 2;
    }
    result.count = Vectors * kLanesPerVector - zeroBits;
    result.firstZero = firstBits & 1;
  } else {
    folded = last;
    // Each lane's count of zero levels is at most Vectors: packed to bytes twice over, each half of one sum of
    // bytes holds the total.
    const U64x2 sums = SumAbsDiff(PackUnsignedSat(zeros, zeros), U8x16{});
    const int32_t zeroLevels = static_cast<int32_t>(sums[0]);
    result.count = Vectors * kLanesPerVector - zeroLevels;
    result.firstZero = Cast<I32x4>(zero[0])[0] & 1;
  }
  result.last = MaxLane(folded);
  return result;
}

}  // namespace zynqo::h264
