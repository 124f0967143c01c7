// The H.264 edge filters (clause 8.7.2) on vectors of sample lines: each lane is one line across an edge,
// whatever the edge's direction or the plane's layout. The callers gather the lines and give each lane its bS,
// tc0, alpha and beta.
#pragma once

#include <stdint.h>

#include <type_traits>

#include "simd/simd.h"

namespace zynqo::h264::deblocking {

// Lines as stored: bytes (16 lines a vector) or 16-bit samples (8 lines a vector); worked on in signed lanes twice
// as wide, so that no sum of the filters overflows: two halves of 128 bits, or one vector of the build's widest.
template <class P>
struct WideOf;
template <>
struct WideOf<simd::U8x16> {
  using Type = std::conditional_t<simd::kWideBytes == 32, simd::I16x16, simd::I16x8>;
};
template <>
struct WideOf<simd::U16x8> {
  using Type = std::conditional_t<simd::kWideBytes == 32, simd::I32x8, simd::I32x4>;
};

template <class V, class P>
inline constexpr int kHalves = sizeof(V) == 32 ? 1 : 2;

// Half h of the widened lines of v; lines widened into a vector twice as long have one half.
template <class V, class P>
[[gnu::always_inline]] inline V Half(P v, int h) {
  if constexpr (sizeof(V) == 32)
    return simd::Cast<V>(simd::WidenAll(v));
  else
    return simd::Cast<V>(h ? simd::WidenHi(v) : simd::WidenLo(v));
}

template <class P, class V>
[[gnu::always_inline]] inline P Pack(V lo, V hi) {
  if constexpr (sizeof(V) == 32) {
    // The pack works within each 128-bit lane: the low 8 bytes of each lane hold the results.
    if constexpr (sizeof(simd::LaneOf<P>) == 1) {
      const auto packed = simd::PackUnsignedSat(lo, lo);
      return simd::Cast<P>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LowHalf(packed)),
                                              simd::Cast<simd::U64x2>(simd::HighHalf(packed))));
    } else {
      const V bias = simd::Splat<V>(32768);
      const auto packed = simd::PackSignedSat(lo - bias, lo - bias);
      return simd::Cast<P>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LowHalf(packed)),
                                              simd::Cast<simd::U64x2>(simd::HighHalf(packed)))) ^
             uint16_t(0x8000);
    }
  } else if constexpr (sizeof(simd::LaneOf<P>) == 1) {
    return simd::PackUnsignedSat(lo, hi);
  } else {
    // Results lie within 0 .. 65535: moved into the signed range for the SSE2 pack and back.
    const V bias = simd::Splat<V>(32768);
    return simd::Cast<P>(simd::PackSignedSat(lo - bias, hi - bias)) ^ uint16_t(0x8000);
  }
}

template <class V>
[[gnu::always_inline]] inline V AbsDiff(V a, V b) {
  const V d = a - b;
  return simd::Max(d, V{} - d);
}

// Per-lane thresholds of one edge (or of two edges side by side), as stored samples.
template <class P>
struct EdgeParams {
  P alpha, beta, bs, tc0;
  P strong;  // lanes taking the strong filter (all ones), chosen by the caller
};

// ---- 8-bit lines in byte lanes -----------------------------------------------------------------------------------
//
// The normal filters work on the bytes themselves, 16 lines a vector, with rounded means standing in for the sums.
// With s = p1 - q1 and D = q0 - p0, the delta (4 D + s + 4) >> 3 is floor(D / 2) + floor((D & 1) + floor(s / 4) + 1) /
// 2):
//   h = mean(q0, 255 - p0) = floor(D / 2) + 128, f = mean(p1, 255 - q1) >> 1 = floor(s / 4) + 64,
//   k = mean(f, D & 1) = floor(((D & 1) + floor(s / 4) + 1) / 2) + 32, so that delta = h - (160 - k),
// whose positive and negative parts are saturating differences of two bytes. |delta| <= 159.

// a >= b, as lanes of all ones or zero: b -sat a is 0 exactly there.
[[gnu::always_inline]] inline simd::U8x16 AtLeast(simd::U8x16 a, simd::U8x16 b) {
  return simd::Cast<simd::U8x16>(simd::SubSat(b, a) == 0);
}
// floor((a + b) / 2).
[[gnu::always_inline]] inline simd::U8x16 MeanDown(simd::U8x16 a, simd::U8x16 b) {
  return simd::Average(a, b) - ((a ^ b) & simd::Constant<simd::U8x16, 1>());
}

struct Delta8 {
  simd::U8x16 up, down;  // max(delta, 0) and max(-delta, 0), each limited to tc
};
[[gnu::always_inline]] inline Delta8 NormalDelta8(simd::U8x16 p1, simd::U8x16 p0, simd::U8x16 q0, simd::U8x16 q1,
                                                  simd::U8x16 tc) {
  const simd::U8x16 f = simd::Cast<simd::U8x16>(simd::Cast<simd::U16x8>(simd::Average(p1, ~q1)) >> 1) &
                        simd::Constant<simd::U8x16, 0x7f>();
  const simd::U8x16 c =
      simd::Constant<simd::U8x16, 160>() - simd::Average(f, (q0 ^ p0) & simd::Constant<simd::U8x16, 1>());
  const simd::U8x16 h = simd::Average(q0, ~p0);
  return {simd::Min(simd::SubSat(h, c), tc), simd::Min(simd::SubSat(c, h), tc)};
}

// The lines left as they are, all ones: bS 0, |p0 - q0| >= alpha, |p1 - p0| >= beta or |q1 - q0| >= beta. A line
// is filtered where alpha -sat |p0 - q0|, beta -sat max(|p1 - p0|, |q1 - q0|) and bS are all above 0.
[[gnu::always_inline]] inline simd::U8x16 SkipMask8(simd::U8x16 p1, simd::U8x16 p0, simd::U8x16 q0, simd::U8x16 q1,
                                                    const EdgeParams<simd::U8x16>& e) {
  const simd::U8x16 margins =
      simd::Min(simd::Min(simd::SubSat(e.alpha, simd::AbsDiff(p0, q0)),
                          simd::SubSat(e.beta, simd::Max(simd::AbsDiff(p1, p0), simd::AbsDiff(q1, q0)))),
                e.bs);
  return simd::Cast<simd::U8x16>(margins == 0);
}

// One side of the strong filter (bS 4) in byte lanes, p = p0 .. p3 of that side and q0, q1 of the other, with
// pq = mean(p0, q0) and sum = p0 + q0 wrapping: out = p0', p1', p2'. Each output floor((S + 2^(k-1)) / 2^k) starts
// from an estimate t made of rounded means that is off by at most one; then d = S + 2^(k-1) - 2^k t, worked out
// from byte sums that wrap, lies within -2^k .. 2^(k+1) - 1, which a signed byte holds, and its sign and size give
// the step to the exact value. (The estimate of p1' is never below it.)
[[gnu::always_inline]] inline void StrongSide8(const simd::U8x16 (&p)[4], simd::U8x16 q1, simd::U8x16 pq,
                                               simd::U8x16 sum, simd::U8x16 (&out)[3]) {
  using simd::Average;
  using simd::I8x16;
  using simd::U8x16;
  const auto times8 = [](U8x16 v) {
    const U8x16 v2 = v + v, v4 = v2 + v2;
    return v4 + v4;
  };
  const auto step = [](U8x16 t, U8x16 d) {  // d over 8 rounded down, -1 .. 1, added to t
    const I8x16 s = simd::Cast<I8x16>(d);
    return t - simd::Cast<U8x16>(s > simd::Constant<I8x16, 7>()) + simd::Cast<U8x16>(s < int8_t(0));
  };
  const U8x16 s1 = p[2] + p[1] + sum;  // p2 + p1 + p0 + q0
  const U8x16 t1 = Average(Average(p[2], p[1]), pq), t12 = t1 + t1;
  const U8x16 p1n = t1 + simd::Cast<U8x16>(simd::Cast<I8x16>(s1 + simd::Constant<U8x16, 2>() - t12 - t12) < int8_t(0));
  const U8x16 s0 = s1 + p[1] + sum + q1;  // p2 + 2 p1 + 2 p0 + 2 q0 + q1
  const U8x16 t0 = Average(p1n, Average(Average(p[1], q1), pq));
  const U8x16 p32 = p[3] + p[2];
  const U8x16 s2 = p32 + p32 + s1;  // 2 p3 + 3 p2 + p1 + p0 + q0
  const U8x16 t2 = Average(Average(p[3], p[2]), p1n);
  out[0] = step(t0, s0 + simd::Constant<U8x16, 4>() - times8(t0));
  out[1] = p1n;
  out[2] = step(t2, s2 + simd::Constant<U8x16, 4>() - times8(t2));
}

// The byte-lane form of FilterLuma below.
template <bool MayBeStrong>
[[gnu::always_inline]] inline void FilterLuma8(simd::U8x16 (&p)[4], simd::U8x16 (&q)[4],
                                               const EdgeParams<simd::U8x16>& e) {
  using simd::U8x16;
  const U8x16 p0 = p[0], p1 = p[1], p2 = p[2], q0 = q[0], q1 = q[1], q2 = q[2];
  const U8x16 skip = SkipMask8(p1, p0, q0, q1, e);
  if (simd::MoveMask(skip) == 0xFFFF) return;
  // Lanes where |p2 - p0| (|q2 - q0|) >= beta, and where the normal filter does not apply.
  const U8x16 farP = AtLeast(simd::AbsDiff(p2, p0), e.beta), farQ = AtLeast(simd::AbsDiff(q2, q0), e.beta);
  const U8x16 notNormal = MayBeStrong ? skip | e.strong : skip;
  U8x16 np0 = p0, np1 = p1, np2 = p2, nq0 = q0, nq1 = q1, nq2 = q2;
  if (simd::MoveMask(notNormal) != 0xFFFF) {
    // Limits of 0 leave a line as it is: tc in the lanes that the normal filter does not take, and tc0 for p1 (q1)
    // there and where p2 (q2) is far. tc is tc0 + 1 for each side near, wrapping at 256.
    const U8x16 tc = (e.tc0 + farP + farQ + simd::Constant<U8x16, 2>()) & ~notNormal;
    const Delta8 d = NormalDelta8(p1, p0, q0, q1, tc);
    np0 = simd::SubSat(simd::AddSat(p0, d.up), d.down);
    nq0 = simd::SubSat(simd::AddSat(q0, d.down), d.up);
    // p1 + clip(((p2 + avg) >> 1) - p1, -tc0, tc0) is (p2 + avg) >> 1 kept within p1 -+ tc0.
    const U8x16 avg = simd::Average(p0, q0);
    const U8x16 tcP = e.tc0 & ~(notNormal | farP), tcQ = e.tc0 & ~(notNormal | farQ);
    np1 = simd::Clamp(MeanDown(p2, avg), simd::SubSat(p1, tcP), simd::AddSat(p1, tcP));
    nq1 = simd::Clamp(MeanDown(q2, avg), simd::SubSat(q1, tcQ), simd::AddSat(q1, tcQ));
  }
  const U8x16 notHeavy = skip | ~e.strong;
  if (MayBeStrong && simd::MoveMask(notHeavy) != 0xFFFF) {
    const U8x16 quarter = simd::Cast<U8x16>(simd::Cast<simd::U16x8>(e.alpha) >> 2) & simd::Constant<U8x16, 0x3f>();
    const U8x16 far = notHeavy | AtLeast(simd::AbsDiff(p0, q0), quarter + simd::Constant<U8x16, 2>());
    const U8x16 weakP = far | farP, weakQ = far | farQ;  // heavy lanes that keep p1, p2 (q1, q2)
    const U8x16 pq = simd::Average(p0, q0), sum = p0 + q0;
    U8x16 sp[3], sq[3];
    StrongSide8(p, q1, pq, sum, sp);
    StrongSide8(q, p1, pq, sum, sq);
    // (2 p1 + p0 + q1 + 2) >> 2 is the mean of p1 and floor((p0 + q1) / 2).
    np0 = simd::Select(notHeavy, np0, simd::Select(weakP, simd::Average(p1, MeanDown(p0, q1)), sp[0]));
    nq0 = simd::Select(notHeavy, nq0, simd::Select(weakQ, simd::Average(q1, MeanDown(q0, p1)), sq[0]));
    np1 = simd::Select(weakP, np1, sp[1]);
    nq1 = simd::Select(weakQ, nq1, sq[1]);
    np2 = simd::Select(weakP, p2, sp[2]);
    nq2 = simd::Select(weakQ, q2, sq[2]);
  }
  p[0] = np0;
  p[1] = np1;
  p[2] = np2;
  q[0] = nq0;
  q[1] = nq1;
  q[2] = nq2;
}

// The byte-lane form of FilterChroma below: tc is tc0 + 1 wrapping at 256 (tcMask 255) or, where it does not wrap,
// saturating, which limits no |delta| differently.
[[gnu::always_inline]] inline void FilterChroma8(simd::U8x16& p1, simd::U8x16& p0, simd::U8x16& q0, simd::U8x16& q1,
                                                 const EdgeParams<simd::U8x16>& e, int32_t tcMask) {
  using simd::U8x16;
  const U8x16 skip = SkipMask8(p1, p0, q0, q1, e);
  const U8x16 one = simd::Constant<U8x16, 1>();
  // A tc of 0 leaves p0 and q0 as they are in the lanes that the normal filter does not take.
  const U8x16 tc = (tcMask == 255 ? e.tc0 + one : simd::AddSat(e.tc0, one)) & ~(skip | e.strong);
  const Delta8 d = NormalDelta8(p1, p0, q0, q1, tc);
  const U8x16 heavy = e.strong & ~skip;
  p0 = simd::Select(heavy, simd::Average(p1, MeanDown(p0, q1)), simd::SubSat(simd::AddSat(p0, d.up), d.down));
  q0 = simd::Select(heavy, simd::Average(q1, MeanDown(q0, p1)), simd::SubSat(simd::AddSat(q0, d.down), d.up));
}

// ---- 16-bit lines of samples below 4096 in signed 16-bit lanes --------------------------------------------------
//
// With samples of at most 12 bits every sum of the filters fits a signed 16-bit lane (the largest,
// 2 p3 + 3 p2 + p1 + p0 + q0 + 4, is at most 32764), and with alpha, beta and tc0 below 16384 so do tc and the
// thresholds: the decisions and clips are plain signed lane operations. The callers test both (Fit12,
// ThresholdsFit12) and hand other lines to FilterLuma and FilterChroma.

template <class P>
using Signed16 = simd::Vector<int16_t, sizeof(P)>;

// What the 12-bit forms derive from alpha, beta and the depth, made once for all the lines that share them: a =
// alpha - 1 and b = beta - 1 (see Outside) and their doubles, the largest sample, and the sample bits that lines
// for these forms leave clear: those above min(bitDepth, 12), so that each sample lies within
// 0 .. min(maxValue, 4095) and the clip to maxValue leaves lines that no filter moves as they are.
template <class P>
struct Limits12 {
  Signed16<P> a, a2, b, b2, top;
  P beyond;
};
template <class P>
[[gnu::always_inline]] inline Limits12<P> MakeLimits12(P alpha, P beta, int32_t maxValue) {
  using I = Signed16<P>;
  const I a = simd::Cast<I>(alpha) - 1, b = simd::Cast<I>(beta) - 1;
  return {a,
          a + a,
          b,
          b + b,
          simd::Splat<I>(int16_t(maxValue < 32767 ? maxValue : 32767)),
          simd::Splat<P>(uint16_t(~(maxValue < 4095 ? maxValue : 4095)))};
}

template <class P, class V>
[[gnu::always_inline]] inline bool Fit12(const V* lines, int count, const Limits12<P>& limits) {
  P all = simd::Cast<P>(lines[0]);
  for (int k = 1; k < count; ++k) all |= simd::Cast<P>(lines[k]);
  return simd::AllZero(all & limits.beyond);
}

// Thresholds that the 12-bit forms take: alpha and beta within 1 .. 16383 and tc0 below 16384, so that tc0 + 2
// stays positive in a signed lane. (Where alpha or beta is 0 no line is filtered.)
template <class P>
[[gnu::always_inline]] inline bool ThresholdsFit12(const EdgeParams<P>& e) {
  const P zero{};
  return simd::AllZero(((e.alpha | e.beta | e.tc0) & simd::Constant<P, 0xC000>()) | simd::Cast<P>(e.alpha == zero) |
                       simd::Cast<P>(e.beta == zero));
}

// How far x lies outside -t < x < t (t >= 1), 0 inside: x + k with k = t - 1 lies within 0 .. 2k exactly then,
// unsigned, and -sat 2k leaves 0. Tests that must all hold share one comparison: their margins are or-ed.
template <class I>
[[gnu::always_inline]] inline I Outside(I x, I k, I k2) {
  using U = simd::Vector<uint16_t, sizeof(I)>;
  return simd::Cast<I>(simd::SubSat(simd::Cast<U>(x + k), simd::Cast<U>(k2)));
}

// Lines to filter: bS above 0, |p0 - q0| < alpha, |p1 - p0| < beta and |q1 - q0| < beta.
template <class I, class P>
[[gnu::always_inline]] inline I Filtered12(I p1, I p0, I q0, I q1, const Limits12<P>& l, I bs) {
  if constexpr (simd::kFastSign) {
    const I near = simd::Max(simd::Cast<I>(simd::Abs(p1 - p0)), simd::Cast<I>(simd::Abs(q1 - q0))) <= l.b;
    return (simd::Cast<I>(simd::Abs(q0 - p0)) <= l.a) & near & (bs > 0);
  }
  return ((Outside(q0 - p0, l.a, l.a2) | Outside(p1 - p0, l.b, l.b2) | Outside(q1 - q0, l.b, l.b2)) == 0) & (bs > 0);
}

// |x| <= k, all ones or 0.
template <class I>
[[gnu::always_inline]] inline I Within(I x, I k, I k2) {
  if constexpr (simd::kFastSign)
    return simd::Cast<I>(simd::Abs(x)) <= k;
  else
    return Outside(x, k, k2) == 0;
}

// The normal filter's p0' and q0': delta clipped to -tc .. tc, zero in lanes outside `on`.
template <class I>
[[gnu::always_inline]] inline void NormalP0Q012(I p1, I& p0, I& q0, I q1, I tc, I on, I top) {
  const I delta = simd::Clamp((((q0 - p0) << 2) + (p1 - q1) + simd::Constant<I, 4>()) >> 3, -tc, tc) & on;
  const I zero{};
  p0 = simd::Clamp(p0 + delta, zero, top);
  q0 = simd::Clamp(q0 - delta, zero, top);
}

// FilterLuma for lines that Fit12 and ThresholdsFit12 admit.
template <bool MayBeStrong, class P>
[[gnu::always_inline]] inline void FilterLuma12(P (&p)[4], P (&q)[4], const EdgeParams<P>& e, const Limits12<P>& l) {
  using I = Signed16<P>;
  using simd::Cast;
  using simd::Clamp;
  using simd::Select;
  const I p0 = Cast<I>(p[0]), p1 = Cast<I>(p[1]), p2 = Cast<I>(p[2]);
  const I q0 = Cast<I>(q[0]), q1 = Cast<I>(q[1]), q2 = Cast<I>(q[2]);
  const I tc0 = Cast<I>(e.tc0);
  const I filter = Filtered12(p1, p0, q0, q1, l, Cast<I>(e.bs));
  if (simd::AllZero(filter)) return;
  const I ap = Within(p2 - p0, l.b, l.b2), aq = Within(q2 - q0, l.b, l.b2);
  const I strong = MayBeStrong ? Cast<I>(e.strong) : I{};
  const I normal = MayBeStrong ? filter & ~strong : filter;
  I np0 = p0, nq0 = q0;
  NormalP0Q012(p1, np0, nq0, q1, tc0 - ap - aq, normal, l.top);
  // Lanes off `normal` add 0 to p1 and q1.
  const I avg = Cast<I>(simd::Average(p[0], q[0]));
  I np1 = p1 + (Clamp((p2 + avg - (p1 << 1)) >> 1, -tc0, tc0) & (normal & ap));
  I nq1 = q1 + (Clamp((q2 + avg - (q1 << 1)) >> 1, -tc0, tc0) & (normal & aq));
  I np2 = p2, nq2 = q2;
  if (MayBeStrong && simd::AnyNonZero(filter & strong)) {
    const I heavy = filter & strong, p3 = Cast<I>(p[3]), q3 = Cast<I>(q[3]);
    const I s = (Cast<I>(e.alpha) >> 2) + 1, small = Within(q0 - p0, s, s + s);
    const I sp = heavy & ap & small, sq = heavy & aq & small;
    const I sum = p1 + p0 + q0 + q1;  // shared by p0' and q0'
    np0 = Select(heavy, Select(sp, (p2 + sum + p1 + p0 + q0 + 4) >> 3, ((p1 << 1) + p0 + q1 + 2) >> 2), np0);
    nq0 = Select(heavy, Select(sq, (q2 + sum + q1 + q0 + p0 + 4) >> 3, ((q1 << 1) + q0 + p1 + 2) >> 2), nq0);
    np1 = Select(sp, (p2 + p1 + p0 + q0 + 2) >> 2, np1);
    nq1 = Select(sq, (q2 + q1 + q0 + p0 + 2) >> 2, nq1);
    np2 = Select(sp, (((p3 + p2) << 1) + p2 + p1 + p0 + q0 + 4) >> 3, p2);
    nq2 = Select(sq, (((q3 + q2) << 1) + q2 + q1 + q0 + p0 + 4) >> 3, q2);
  }
  p[0] = Cast<P>(np0);
  p[1] = Cast<P>(np1);
  p[2] = Cast<P>(np2);
  q[0] = Cast<P>(nq0);
  q[1] = Cast<P>(nq1);
  q[2] = Cast<P>(nq2);
}

// FilterChroma for lines that Fit12 and ThresholdsFit12 admit.
template <class P>
[[gnu::always_inline]] inline void FilterChroma12(P& p1, P& p0, P& q0, P& q1, const EdgeParams<P>& e,
                                                  const Limits12<P>& l) {
  using I = Signed16<P>;
  using simd::Cast;
  const I a1 = Cast<I>(p1), a0 = Cast<I>(p0), b0 = Cast<I>(q0), b1 = Cast<I>(q1);
  const I filter = Filtered12(a1, a0, b0, b1, l, Cast<I>(e.bs));
  const I strong = Cast<I>(e.strong) & filter;
  I n0 = a0, m0 = b0;
  NormalP0Q012(a1, n0, m0, b1, Cast<I>(e.tc0) + 1, filter & ~strong, l.top);
  p0 = Cast<P>(simd::Select(strong, ((a1 << 1) + a0 + b1 + 2) >> 2, n0));
  q0 = Cast<P>(simd::Select(strong, ((b1 << 1) + b0 + a1 + 2) >> 2, m0));
}

// Luma lines p[0..3] = p0..p3 and q[0..3] = q0..q3. tcMask 255 for the 8-bit forms (tc wraps at 256), 65535
// for the 16-bit forms. MayBeStrong false: the caller knows that no lane has bS 4; p3, q3 are then not read, and
// p2, q2 are left as they are.
template <class P, bool MayBeStrong = true>
[[gnu::always_inline]] inline void FilterLuma(P (&p)[4], P (&q)[4], const EdgeParams<P>& e, int32_t maxValue,
                                              int32_t tcMask) {
  if constexpr (std::is_same_v<P, simd::U8x16>) {
    if (tcMask == 255) return FilterLuma8<MayBeStrong>(p, q, e);
  }
  using V = typename WideOf<P>::Type;
  using L = simd::LaneOf<V>;
  constexpr int kHalves = deblocking::kHalves<V, P>;
  P outP[3], outQ[3];
  V lo[2][6];
  for (int h = 0; h < kHalves; ++h) {
    const V p0 = Half<V>(p[0], h), p1 = Half<V>(p[1], h), p2 = Half<V>(p[2], h);
    const V q0 = Half<V>(q[0], h), q1 = Half<V>(q[1], h), q2 = Half<V>(q[2], h);
    const V alpha = Half<V>(e.alpha, h), beta = Half<V>(e.beta, h), bs = Half<V>(e.bs, h);
    const V strong = MayBeStrong ? simd::Cast<V>(Half<V>(e.strong, h) != 0) : V{};
    const V zero{}, top = simd::Splat<V>(L(maxValue));
    const V ad = AbsDiff(p0, q0);
    const V filter = (bs != 0) & (ad < alpha) & (AbsDiff(p1, p0) < beta) & (AbsDiff(q1, q0) < beta);
    V np0 = p0, np1 = p1, np2 = p2, nq0 = q0, nq1 = q1, nq2 = q2;
    if (simd::AnyNonZero(filter)) {
      const V ap = AbsDiff(p2, p0) < beta, aq = AbsDiff(q2, q0) < beta;  // all ones or 0
      const V normal = filter & ~strong, heavy = filter & strong;
      if (simd::AnyNonZero(normal)) {
        const V tc0 = Half<V>(e.tc0, h), tc = (tc0 - ap - aq) & L(tcMask);
        const V delta = simd::Clamp(((((q0 - p0) << 2) + (p1 - q1) + L(4)) >> 3), zero - tc, tc);
        const V avg = (p0 + q0 + L(1)) >> 1;
        const V p1n = p1 + simd::Clamp((p2 + avg - (p1 << 1)) >> 1, zero - tc0, tc0);
        const V q1n = q1 + simd::Clamp((q2 + avg - (q1 << 1)) >> 1, zero - tc0, tc0);
        np0 = simd::Select(normal, simd::Clamp(p0 + delta, zero, top), np0);
        nq0 = simd::Select(normal, simd::Clamp(q0 - delta, zero, top), nq0);
        np1 = simd::Select(normal & ap, p1n, np1);
        nq1 = simd::Select(normal & aq, q1n, nq1);
      }
      if (MayBeStrong && simd::AnyNonZero(heavy)) {
        const V p3 = Half<V>(p[3], h), q3 = Half<V>(q[3], h);
        const V small = ad < ((alpha >> 2) + L(2));
        const V sp = ap & small, sq = aq & small;
        const V sp0 =
            simd::Select(sp, (p2 + ((p1 + p0 + q0) << 1) + q1 + L(4)) >> 3, ((p1 << 1) + p0 + q1 + L(2)) >> 2);
        const V sq0 =
            simd::Select(sq, (p1 + ((p0 + q0 + q1) << 1) + q2 + L(4)) >> 3, ((q1 << 1) + q0 + p1 + L(2)) >> 2);
        np0 = simd::Select(heavy, sp0, np0);
        nq0 = simd::Select(heavy, sq0, nq0);
        np1 = simd::Select(heavy & sp, (p2 + p1 + p0 + q0 + L(2)) >> 2, np1);
        nq1 = simd::Select(heavy & sq, (p0 + q0 + q1 + q2 + L(2)) >> 2, nq1);
        np2 = simd::Select(heavy & sp, ((p3 << 1) + p2 + (p2 << 1) + p1 + p0 + q0 + L(4)) >> 3, np2);
        nq2 = simd::Select(heavy & sq, ((q3 << 1) + q2 + (q2 << 1) + q1 + q0 + p0 + L(4)) >> 3, nq2);
      }
    }
    lo[h][0] = np0;
    lo[h][1] = np1;
    lo[h][2] = np2;
    lo[h][3] = nq0;
    lo[h][4] = nq1;
    lo[h][5] = nq2;
  }
  for (int k = 0; k < 3; ++k) {
    outP[k] = Pack<P>(lo[0][k], lo[kHalves - 1][k]);
    outQ[k] = Pack<P>(lo[0][3 + k], lo[kHalves - 1][3 + k]);
  }
  for (int k = 0; k < 3; ++k) {
    p[k] = outP[k];
    q[k] = outQ[k];
  }
}

// Chroma lines p1, p0, q0, q1; tc0 is taken as tc0 + 1 masked with tcMask (255, 65535, or ~0 for 32-bit tc).
template <class P>
[[gnu::always_inline]] inline void FilterChroma(P& p1, P& p0, P& q0, P& q1, const EdgeParams<P>& e, int32_t maxValue,
                                                int32_t tcMask) {
  if constexpr (std::is_same_v<P, simd::U8x16>) {
    if (maxValue == 255) return FilterChroma8(p1, p0, q0, q1, e, tcMask);
  }
  using V = typename WideOf<P>::Type;
  using L = simd::LaneOf<V>;
  constexpr int kHalves = deblocking::kHalves<V, P>;
  V r[2][2];
  for (int h = 0; h < kHalves; ++h) {
    const V a1 = Half<V>(p1, h), a0 = Half<V>(p0, h), b0 = Half<V>(q0, h), b1 = Half<V>(q1, h);
    const V alpha = Half<V>(e.alpha, h), beta = Half<V>(e.beta, h), bs = Half<V>(e.bs, h), tc0 = Half<V>(e.tc0, h);
    const V strong = simd::Cast<V>(Half<V>(e.strong, h) != 0);
    const V zero{}, top = simd::Splat<V>(L(maxValue));
    const V filter = (bs != 0) & (AbsDiff(a0, b0) < alpha) & (AbsDiff(a1, a0) < beta) & (AbsDiff(b1, b0) < beta);
    const V tc = (tc0 + L(1)) & L(tcMask);
    const V delta = simd::Clamp(((((b0 - a0) << 2) + (a1 - b1) + L(4)) >> 3), zero - tc, tc);
    const V np0 = simd::Select(strong, ((a1 << 1) + a0 + b1 + L(2)) >> 2, simd::Clamp(a0 + delta, zero, top));
    const V nq0 = simd::Select(strong, ((b1 << 1) + b0 + a1 + L(2)) >> 2, simd::Clamp(b0 - delta, zero, top));
    r[h][0] = simd::Select(filter, np0, a0);
    r[h][1] = simd::Select(filter, nq0, b0);
  }
  p0 = Pack<P>(r[0][0], r[kHalves - 1][0]);
  q0 = Pack<P>(r[0][1], r[kHalves - 1][1]);
}

}  // namespace zynqo::h264::deblocking
