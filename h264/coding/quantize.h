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

// Rounding offsets floor(2^n / 3) (intra) and floor(2^n / 6) (inter).
inline int64_t DeadZone(int n, bool intra) { return (int64_t{1} << n) / (intra ? 3 : 6); }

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

// Eight 16-bit coefficients with their 16-bit multipliers under the signed 32-bit rule; the levels are taken
// as 16 bits, and nonZero marks (all ones) the lanes whose 32-bit level is not 0.
[[gnu::always_inline]] inline simd::I16x8 Quantize8(simd::I16x8 c, simd::I16x8 s, simd::I32x4 r, int n,
                                                    simd::I16x8& nonZero) {
  using namespace simd;
  const I16x8 zero{};
  const I16x8 sign = c >> 15;
  const I32x4 signLo = Cast<I32x4>(InterleaveLo(sign, sign)), signHi = Cast<I32x4>(InterleaveHi(sign, sign));
  // c x s exactly, then its magnitude: |c| x s = (c x s) with the sign of c taken out.
  const I32x4 productLo = MulAddPairs(InterleaveLo(c, zero), InterleaveLo(s, zero));
  const I32x4 productHi = MulAddPairs(InterleaveHi(c, zero), InterleaveHi(s, zero));
  const I32x4 mLo = (Cast<I32x4>(Cast<U32x4>((productLo ^ signLo) - signLo) + Cast<U32x4>(r))) >> n;
  const I32x4 mHi = (Cast<I32x4>(Cast<U32x4>((productHi ^ signHi) - signHi) + Cast<U32x4>(r))) >> n;
  const I32x4 levelLo = (mLo ^ signLo) - signLo, levelHi = (mHi ^ signHi) - signHi;
  nonZero = PackSignedSat(I32x4(levelLo != 0), I32x4(levelHi != 0));
  // Taken as 16 bits: sign-extend the low half of each lane so that the saturating pack keeps it as it is.
  return PackSignedSat((levelLo << 16) >> 16, (levelHi << 16) >> 16);
}

// Count and last scan index of up to 64 levels from their non-zero masks and scan indices.
template <int Vectors>
[[gnu::always_inline]] inline QuantResult Tally(const simd::I16x8 (&nonZero)[Vectors], const int16_t* scanIndex) {
  using namespace simd;
  QuantResult result;
  I16x8 last{};
  for (int v = 0; v < Vectors; v += 2) {
    const I8x16 bytes = PackSignedSat(nonZero[v], nonZero[v + 1]);
    result.count += __builtin_popcount(static_cast<uint32_t>(MoveMask(Cast<U8x16>(bytes))));
    last = Max(last, nonZero[v] & Load<I16x8>(scanIndex + 8 * v));
    last = Max(last, nonZero[v + 1] & Load<I16x8>(scanIndex + 8 * v + 8));
  }
  last = Max(last, ShiftBytesDown<8>(last));
  last = Max(last, ShiftBytesDown<4>(last));
  last = Max(last, ShiftBytesDown<2>(last));
  result.last = last[0];
  return result;
}

}  // namespace zynqo::h264
