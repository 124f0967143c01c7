// The uniform quantizer and dequantizer of H.263 and of MPEG-4's second method, over whole vectors.
#pragma once

#include <stdint.h>

#include "mpeg/wrapping_arithmetic.h"
#include "simd/simd.h"

namespace zynqo::mpeg {

// R(QP) = floor(65536 / 2QP) + 1 for QP 1..31, entry 0 unused: the reciprocal of 2QP.
inline constexpr auto kReciprocalOf2QP = [] {
  struct {
    uint32_t v[32];
  } r{};
  for (int qp = 1; qp < 32; ++qp) r.v[qp] = 65536 / (2 * qp) + 1;
  return r;
}();

// h of the uniform rules: QP for odd QP, QP - 1 for even QP.
inline int32_t OddQP(int32_t qp) { return qp & 1 ? qp : qp - 1; }

// level = sign(c) * min(limit, ((|c| + add - sub) * R) >> 16), with |c| + add - sub floored at 0, for the
// values from index `first` to 63 (every value but the first when `first` is 1). R at most 32769 and the
// sum at most 65535 keep the product exact in the high half of an unsigned 16-bit multiply. Returns the
// number of non-zero levels written.
inline int32_t QuantizeUniform(int16_t* block, int first, uint16_t add, uint16_t sub, uint32_t reciprocal,
                               uint16_t limit) {
  using V = simd::WideI16;
  using U = simd::WideU16;
  constexpr int kLanes = simd::kLanes<V>;
  const int16_t kept = block[0];
  const U r = simd::Splat<U>(uint16_t(reciprocal)), a = simd::Splat<U>(add), s = simd::Splat<U>(sub);
  const U top = simd::Splat<U>(limit);
  V nonZero{};
  for (int k = 0; k < 64; k += kLanes) {
    const V c = simd::Load<V>(block + k);
    const U magnitude = simd::SubSat(simd::Abs(c) + a, s);
    const V level = simd::Cast<V>(simd::Min(simd::MulHigh(magnitude, r), top));
    const V negative = c >> 15;
    const V out = (level ^ negative) - negative;
    simd::Store(block + k, out);
    nonZero -= out != 0;
  }
  int32_t count = simd::SumLanes(simd::SumWidened(nonZero));
  if (first) {
    count -= block[0] != 0;
    block[0] = kept;
  }
  return count;
}

// rec = sign(l) * (2QP|l| + h) for non-zero l at indices first..last, either clamped to lo..hi (with
// lo = -hi - 1) or wrapped to 16 bits; QP 1..31. Values outside first..last are kept.
template <bool Clamped>
inline void DequantizeUniform(int16_t* block, int first, int last, int32_t qp, int16_t hi) {
  using V = simd::WideI16;
  using U = simd::WideU16;
  constexpr int kLanes = simd::kLanes<V>;
  const U q2 = simd::Splat<U>(uint16_t(2 * qp)), h = simd::Splat<U>(uint16_t(OddQP(qp)));
  V index{};
  for (int i = 0; i < kLanes; ++i) index[i] = int16_t(i);
  const int16_t kLo = int16_t(first), kHi = int16_t(last);
  for (int k = (first / kLanes) * kLanes; k <= last; k += kLanes) {
    const V c = simd::Load<V>(block + k);
    const V at = index + int16_t(k);
    const V inside = (at >= kLo) & (at <= kHi) & (c != 0);
    const V negative = c >> 15;
    const U m = simd::Abs(c);
    V out;
    if constexpr (Clamped) {
      const U lo16 = m * q2;
      const U overflow = simd::Cast<U>(simd::MulHigh(m, q2) != 0);
      const U cap = simd::Splat<U>(uint16_t(hi)) + (simd::Cast<U>(negative) & 1);  // hi, or -lo below zero
      const V mag = simd::Cast<V>(simd::Min(simd::AddSat(lo16 | overflow, h), cap));
      out = (mag ^ negative) - negative;
    } else {
      const V mag = simd::Cast<V>(m * q2 + h);
      out = (mag ^ negative) - negative;
    }
    simd::Store(block + k, simd::Select(inside, out, c));
  }
}

}  // namespace zynqo::mpeg
