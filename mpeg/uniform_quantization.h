// The uniform quantizer and dequantizer of H.263 and of MPEG-4's second method, over whole vectors.
#pragma once

#include <stdint.h>

#include <bit>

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
// values from index First to 63 (every value but the first when First is 1). R at most 32769 and the
// sum at most 65535 keep the product exact in the high half of an unsigned 16-bit multiply, and the
// level stays below 16385. Returns the number of non-zero levels written.
template <int First, bool Add, bool Sub, bool Limit>
inline int32_t QuantizeUniform(int16_t* block, uint16_t add, uint16_t sub, uint32_t reciprocal, int16_t limit) {
  using V = simd::WideI16;
  using U = simd::WideU16;
  constexpr int kLanes = simd::kLanes<V>;
  const int16_t kept = block[0];
  const U r = simd::Splat<U>(uint16_t(reciprocal)), a = simd::Splat<U>(add), s = simd::Splat<U>(sub);
  const V top = simd::Splat<V>(limit);
  using B = simd::Vector<int8_t, sizeof(V)>;
  using U8 = simd::Vector<uint8_t, sizeof(V)>;
  B packed[32 / kLanes];  // the levels, two vectors to a byte vector (the pack saturates, keeping 0 and not 0)
  V held{};
  for (int k = 0; k < 64; k += kLanes) {
    const V c = simd::Load<V>(block + k);
    U magnitude = simd::Abs(c);
    if constexpr (Add) magnitude += a;
    if constexpr (Sub) magnitude = simd::SubSat(magnitude, s);
    V level = simd::Cast<V>(simd::MulHigh(magnitude, r));
    if constexpr (Limit) level = simd::Min(level, top);
    // The level is 0 where c is, so the sign of c can be taken without Sign's test for 0 where that is slow.
    const V negative = c >> 15;
    const V out = simd::kFastSign ? simd::Sign(level, c) : (level ^ negative) - negative;
    simd::Store(block + k, out);
    // Either value is 0 exactly when the other is: 128-bit builds count the stored one, which spares a copy of
    // the level; 256-bit builds the level, which is ready sooner.
    const V counted = simd::kWideBytes == 32 ? level : out;
    if ((k / kLanes) % 2)
      packed[k / kLanes / 2] = simd::PackSignedSat(held, counted);
    else
      held = counted;
  }
  // The zeros from bit masks where the build counts bits in one instruction, else summed as bytes.
  int32_t zeros = 0;
  if constexpr (simd::kFastPopCount) {
    for (const B& p : packed) zeros += std::popcount(uint32_t(simd::MoveMask(simd::Cast<U8>(p == 0))));
  } else {
    B perLane{};
    for (const B& p : packed) perLane -= p == 0;
    zeros = int32_t(simd::SumLanes(simd::SumAbsDiff(simd::Cast<U8>(perLane), U8{})));
  }
  int32_t count = 64 - zeros;
  if constexpr (First == 1) {
    count -= block[0] != 0;
    block[0] = kept;
  }
  return count;
}

// rec = sign(l) * (2QP|l| + h) for the levels l at indices first..last, either clamped to lo..hi (with
// lo = -hi - 1) or wrapped to 16 bits; QP 1..31. Values outside first..last are kept. The clamped form
// takes 2QP l + sign(l) h exactly from a multiply-add of pairs and saturates it on the way back to
// 16 bits; a zero level has sign 0 and stays 0.
template <bool Clamped>
inline void DequantizeUniform(int16_t* block, int first, int last, int32_t qp, int16_t hi) {
  using V = simd::WideI16;
  constexpr int kLanes = simd::kLanes<V>;
  const int16_t h = int16_t(OddQP(qp));
  V factors{};  // (2QP, h) pairs
  for (int i = 0; i < kLanes; i += 2) factors[i] = int16_t(2 * qp), factors[i + 1] = h;
  const V q2 = simd::Splat<V>(int16_t(2 * qp)), hv = simd::Splat<V>(h);
  const V top = simd::Splat<V>(hi), bottom = simd::Splat<V>(int16_t(-hi - 1));
  V index{};
  for (int i = 0; i < kLanes; ++i) index[i] = int16_t(i);
  for (int k = (first / kLanes) * kLanes; k <= last; k += kLanes) {
    const V c = simd::Load<V>(block + k);
    const V sign = (c < 0) - (c > 0);  // the comparisons give -1 for true
    V out;
    if constexpr (Clamped) {
      const auto lo = simd::MulAddPairs(simd::InterleaveLo(c, sign), factors);
      const auto hi32 = simd::MulAddPairs(simd::InterleaveHi(c, sign), factors);
      out = simd::Max(simd::Min(simd::PackSignedSat(lo, hi32), top), bottom);
    } else {
      out = c * q2 + sign * hv;
    }
    if (k >= first && k + kLanes - 1 <= last) {
      simd::Store(block + k, out);
    } else {
      const V at = index + int16_t(k);
      simd::Store(block + k, simd::Select((at >= int16_t(first)) & (at <= int16_t(last)), out, c));
    }
  }
}

}  // namespace zynqo::mpeg
