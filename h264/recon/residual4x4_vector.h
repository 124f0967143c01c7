// The 4x4 residual of 8-bit blocks in vectors: dequantization, the 16-bit inverse transform and the add.
//
// A block travels as two vectors of two rows each; in builds with 256-bit vectors two side-by-side blocks travel
// together, one in each 128-bit half. The transform keeps every term in 16-bit lanes, where it wraps
// exactly as the 16-bit form of the transform promises; only the final sums h = g0 +- g3 need 17 bits, and they are
// formed at 32 bits by multiply-adding the pairs (g0, g3) and (g1, g2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "h264/recon/dequantize.h"
#include "h264/recon/level_scale.h"
#include "h264/recon/residual_add.h"
#include "h264/recon/wrapping.h"
#include "simd/simd.h"

namespace zynqo::h264 {

namespace vec4 {

using simd::I16x8;
using simd::I64x2;
using simd::U16x8;
using simd::U8x16;

template <class V>
using Signed = simd::Vector<int16_t, sizeof(V)>;
using simd::Hi64;
using simd::Lo64;
template <class V>
[[gnu::always_inline]] inline V SwapHalves(V v) {
  return simd::AlignBytes<8>(v, v);
}
// One butterfly pass on a = [x0 | x1], b = [x2 | x3]: x = [e0 | e1], y = [e3 | e2].
template <class V>
[[gnu::always_inline]] inline void Butterfly(V a, V b, V& x, V& y) {
  x = Lo64(a + b, a - b);
  y = Hi64(a + Sra(b, 1), Sra(a, 1) - b);
}

// From x = [g0 | g1], y = [g3 | g2] the rows r = (g0 + g3 + 32) >> 6, (g1 + g2 ...), (g1 - g2 ...), (g0 - g3 ...):
// the pairs multiply-add into exact 32-bit sums and differences.
template <class V, class S, class W>
[[gnu::always_inline]] inline void FinalRoundAs(V x, V y, V& r01, V& r23) {
  const S g03 = simd::Cast<S>(simd::InterleaveLo(x, y)), g12 = simd::Cast<S>(simd::InterleaveHi(x, y));
  S plus = S{} + 1, minus = plus;
  for (int i = 1; i < simd::kLanes<S>; i += 2) minus[i] = -1;
  const W p03 = simd::MulAddPairs(g03, plus), p12 = simd::MulAddPairs(g12, plus);
  const W m03 = simd::MulAddPairs(g03, minus), m12 = simd::MulAddPairs(g12, minus);
  r01 = simd::Cast<V>(simd::PackSignedSat((p03 + 32) >> 6, (p12 + 32) >> 6));
  r23 = simd::Cast<V>(simd::PackSignedSat((m12 + 32) >> 6, (m03 + 32) >> 6));
}
[[gnu::always_inline]] inline void FinalRound(U16x8 x, U16x8 y, U16x8& r01, U16x8& r23) {
  FinalRoundAs<U16x8, I16x8, simd::I32x4>(x, y, r01, r23);
}
[[gnu::always_inline]] inline void FinalRound(simd::U16x16 x, simd::U16x16 y, simd::U16x16& r01, simd::U16x16& r23) {
  FinalRoundAs<simd::U16x16, simd::I16x16, simd::I32x8>(x, y, r01, r23);
}

// Whether every dequantized value d lies in -2561..2560. There no term of the transform leaves 16 bits and
// |h| + 32 stays below 12.25 x 2561 + 35 < 2^15, so the plain 16-bit sums equal the exact ones.
template <class V, class... Vs>
[[gnu::always_inline]] inline bool Narrow(V v, Vs... vs) {
  using S = Signed<V>;
  using U = simd::Vector<uint16_t, sizeof(V)>;
  S hi = simd::Cast<S>(v), lo = hi;
  ((hi = simd::Max(hi, simd::Cast<S>(vs)), lo = simd::Min(lo, simd::Cast<S>(vs))), ...);
  // hi + 30207 turns negative where hi > 2560 and lo + 2561 where lo < -2561; either also where every value lies
  // far outside the range (hi < -30207, lo > 30206), so that one look at the sign bits decides. (In 256-bit builds
  // a test of the whole vector for zero instead measured slower in the inter macroblock function.)
  const U out = (simd::Cast<U>(hi) + simd::Constant<U, 30207>()) | (simd::Cast<U>(lo) + simd::Constant<U, 2561>());
  constexpr uint32_t kWordSigns = sizeof(V) == 16 ? 0xAAAAu : 0xAAAAAAAAu;
  return (uint32_t(simd::MoveMask(simd::Cast<simd::Vector<uint8_t, sizeof(V)>>(out))) & kWordSigns) == 0;
}

// Inverse transform of d01 = rows 0, 1 and d23 = rows 2, 3 into r01, r23 (raster order).
template <class V>
[[gnu::always_inline]] inline void Inverse(V d01, V d23, V& r01, V& r23) {
  const bool narrow = Narrow(d01, d23);
  simd::Transpose4x4(d01, d23);
  V x, y;
  Butterfly(d01, d23, x, y);
  V f01 = x + y, f23 = SwapHalves(x - y);
  simd::Transpose4x4(f01, f23);
  Butterfly(f01, f23, x, y);
  if (narrow) {
    // x = [g0 | g1], y = [g3 | g2]: the sums give rows 0, 1, the differences rows 3, 2.
    x += simd::Constant<V, 32>();
    r01 = Sra(x + y, 6);
    r23 = SwapHalves(Sra(x - y, 6));
  } else {
    FinalRound(x, y, r01, r23);
  }
}

// Two rows of four 8-bit samples as 16-bit lanes.
[[gnu::always_inline]] inline U16x8 LoadRows(const uint8_t* p, ptrdiff_t step) {
  const U8x16 rows = simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<4>(p)),
                                                          simd::Cast<simd::U32x4>(simd::LoadLow<4>(p + step))));
  return simd::Cast<U16x8>(simd::WidenLo(rows));
}

// dst = clip(pred + r); pred may be dst. |r| is at most 1024, so the 16-bit sums are exact.
[[gnu::always_inline]] inline void Add(const uint8_t* pred, ptrdiff_t predStep, uint8_t* dst, ptrdiff_t dstStep,
                                       U16x8 r01, U16x8 r23) {
  const U16x8 s01 = LoadRows(pred, predStep) + r01, s23 = LoadRows(pred + 2 * predStep, predStep) + r23;
  StoreRows4x4(dst, dstStep, simd::PackUnsignedSat(simd::Cast<I16x8>(s01), simd::Cast<I16x8>(s23)));
}

// c x s taken as 16 bits (the class and flat rules).
template <class V>
[[gnu::always_inline]] inline V MulLow(V c, V s) {
  return c * s;
}

// The dequantization of every block of a call, prepared once: the levels times s (the class scales, or the caller's
// scales shifted left by qp / 6 - 4, whose product wraps to the same 16 bits), or below qp 24 the caller's scales
// by the rounded rule at p = qp / 6.
struct Scales {
  U16x8 s01, s23;
  int p;
};
[[gnu::always_inline]] inline Scales ScalesOf(const int16_t* scale, int qp) {
  if (!scale) [[likely]]
    return {simd::Load<U16x8>(ClassScale4x4[qp].data()), simd::Load<U16x8>(ClassScale4x4[qp].data() + 8), 4};
  const int p = qp / 6;
  const U16x8 s01 = simd::Load<U16x8>(scale), s23 = simd::Load<U16x8>(scale + 8);
  if (p >= 4) return {s01 << (p - 4), s23 << (p - 4), 4};
  return {s01, s23, p};
}
template <class V>
[[gnu::always_inline]] inline V Dequantize(V c, V s, int p) {
  return p >= 4 ? c * s : ScaleLevelLanes<4>(c, s, p);
}

// One pass of the 4x4 Hadamard transform down the columns of a = rows 0, 1 and b = rows 2, 3, in place: row i of the
// result is the sum of the rows with the signs of row i of H. Only sums, so 16-bit lanes wrap exactly as the 8-bit
// functions take the transformed values.
template <class V>
[[gnu::always_inline]] inline void HadamardColumns(V& a, V& b) {
  const V s = a + b, d = a - b;              // [r0 + r2 | r1 + r3], [r0 - r2 | r1 - r3]
  const V lo = Lo64(s, d), hi = Hi64(s, d);  // [r0 + r2 | r0 - r2], [r1 + r3 | r1 - r3]
  a = lo + hi;                               // rows 0 and 1 of H
  b = SwapHalves(lo - hi);                   // rows 2 and 3
}

// The Intra 16x16 luma DC block at c of an 8-bit macroblock: f = H c H taken as 16 bits, then dequantized by the
// flat rule of qp (scale null) or by the level-scale rule with base shift 6 and the caller's scale[0], the results
// taken as 16 bits. They replace the levels at c and land in dc, in raster order.
[[gnu::always_inline]] inline void LumaDC(int16_t* c, int qp, const int16_t* scale, int16_t (&dc)[16]) {
  U16x8 a = simd::Load<U16x8>(c), b = simd::Load<U16x8>(c + 8);
  // H c H = ((H c^T)^T transformed down its columns): two transposes around the two passes.
  simd::Transpose4x4(a, b);
  HadamardColumns(a, b);
  simd::Transpose4x4(a, b);
  HadamardColumns(a, b);
  // The flat rule (f x L + 2^(n-1)) >> n with n = 2, 1, 0 by qp / 6 is the level-scale rule with base shift 4 at
  // p = 4 - n; base shift 6 at p is base shift 4 at p - 2.
  const bool flat = !scale;
  const uint16_t level = uint16_t(flat ? LumaDCLevelScaleTable[qp] : scale[0]);
  const U16x8 s = U16x8{} + level;
  const int p = flat ? (qp < 6 ? 2 : qp < 12 ? 3 : 4) : qp / 6 - 2;
  a = ScaleLevelLanes<4>(a, s, p);
  b = ScaleLevelLanes<4>(b, s, p);
  simd::Store(c, a);
  simd::Store(c + 8, b);
  simd::Store(dc, a);
  simd::Store(dc + 8, b);
}

// Bits k to k + 15 of the 32-bit products of c and m (signed), or for k < 0 the product shifted left by -k, taken
// as 16 bits.
[[gnu::always_inline]] inline U16x8 ProductBits(U16x8 lo, U16x8 hi, int k) {
  if (k <= 0) return lo << -k;
  return (lo >> k) | (hi << (16 - k));
}

// The 2x2 DC blocks of both 4:2:0 chroma planes, U's four levels then V's at c: f = the 2x2 Hadamard transform
// taken as 16 bits, then (f x v(qp % 6, 0) << (qp / 6)) >> 1 by the flat rule of the plane's qp (its scale null),
// or ((f x s0) << (qp / 6)) >> 5 with the caller's s0, taken as 16 bits. U's results in out[0..3], V's after them.
[[gnu::always_inline]] inline void ChromaDC2x2Pair(const int16_t* c, const uint32_t (&qp)[2],
                                                   const int16_t* const (&scale)[2], int16_t (&out)[8]) {
  using simd::U32x4;
  using simd::U64x2;
  const U16x8 x = simd::Load<U16x8>(c);  // c0 c1 c2 c3, the block c0 c1 / c2 c3, of each plane
  const U32x4 pairs = simd::Cast<U32x4>(x);
  const U16x8 swapped = simd::Cast<U16x8>((pairs << 16) | (pairs >> 16));  // c1 c0 c3 c2
  const U16x8 s = x + swapped, d = x - swapped;  // even lanes: c0 + c1, c2 + c3 and c0 - c1, c2 - c3
  const U16x8 t = simd::Cast<U16x8>((simd::Cast<U32x4>(s) & 0xFFFFu) | (simd::Cast<U32x4>(d) << 16));  // s0 d0 s1 d1
  const U64x2 quads = simd::Cast<U64x2>(t);
  const U16x8 u = simd::Cast<U16x8>((quads << 32) | (quads >> 32));  // s1 d1 s0 d0
  const U16x8 sum = t + u, diff = t - u;
  const U16x8 f = simd::Cast<U16x8>((simd::Cast<U64x2>(sum) & 0xFFFFFFFFu) | (simd::Cast<U64x2>(diff) << 32));
  uint16_t m[2];
  int k[2];
  for (int plane = 0; plane < 2; ++plane) {
    m[plane] = uint16_t(scale[plane] ? scale[plane][0] : ClassLevelScaleTable4x4[qp[plane]][0]);
    k[plane] = scale[plane] ? 5 - int(qp[plane]) / 6 : 1;
  }
  const U16x8 mv{m[0], m[0], m[0], m[0], m[1], m[1], m[1], m[1]};
  const U16x8 lo = f * mv, hi = simd::Cast<U16x8>(simd::MulHigh(simd::Cast<I16x8>(f), simd::Cast<I16x8>(mv)));
  U16x8 r = ProductBits(lo, hi, k[0]);
  if (k[1] != k[0]) {
    const U16x8 upper{0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    r = (r & ~upper) | (ProductBits(lo, hi, k[1]) & upper);
  }
  simd::Store(out, r);
}

// Where a block's prediction is read and its reconstruction written (the same block in the macroblock functions).
struct PredDst {
  const uint8_t* pred;
  ptrdiff_t predStep;
  uint8_t* dst;
  ptrdiff_t dstStep;
};

// Adds r to every sample of a 4x4 block.
[[gnu::always_inline]] inline void AddConstant(PredDst b, int16_t r) {
  const U16x8 v = U16x8{} + uint16_t(r);
  Add(b.pred, b.predStep, b.dst, b.dstStep, v, v);
}

// The residual of one coded 8-bit block whose levels are c: dequantized by `scale` (the caller's, with the
// level-scale rule) or by the class scales of qp, DC replaced by *dc when given. When the AC levels were all zero
// the DC-only residual is added and c receives the dequantized values (keepDequantized) or the residual.
[[gnu::always_inline]] inline void Residual(int16_t* c, PredDst b, const Scales& sc, const int16_t* dc,
                                            bool keepDequantized, bool writeStream) {
  const U16x8 c01 = simd::Load<U16x8>(c), c23 = simd::Load<U16x8>(c + 8);
  const U16x8 notDc = U16x8{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  // A DC-only block gives the same residual through the transform; only a caller that keeps the dequantized values
  // of such a block needs to know.
  const bool acZero = keepDequantized && simd::AllZero((c01 & notDc) | c23);
  U16x8 d01 = Dequantize(c01, sc.s01, sc.p), d23 = Dequantize(c23, sc.s23, sc.p);
  if (dc) d01[0] = uint16_t(*dc);
  if (acZero) {
    const int16_t r = int16_t((int32_t(int16_t(d01[0])) + 32) >> 6);
    if (writeStream) {
      if (keepDequantized) {
        simd::Store(c, d01);
        simd::Store(c + 8, d23);
      } else {
        const U16x8 v = U16x8{} + uint16_t(r);
        simd::Store(c, v);
        simd::Store(c + 8, v);
      }
    }
    return AddConstant(b, r);
  }
  U16x8 r01, r23;
  Inverse(d01, d23, r01, r23);
  if (writeStream) {
    simd::Store(c, r01);
    simd::Store(c + 8, r23);
  }
  Add(b.pred, b.predStep, b.dst, b.dstStep, r01, r23);
}
[[gnu::always_inline]] inline void Residual(int16_t* c, PredDst b, const int16_t* scale, int qp, const int16_t* dc,
                                            bool keepDequantized, bool writeStream) {
  Residual(c, b, ScalesOf(scale, qp), dc, keepDequantized, writeStream);
}

// Two coded blocks at once, one to each 128-bit half: A at pA and B at pB (Adjacent: B four samples to the right of
// A), levels at cA and cB, with the DC values dcA, dcB when they were dequantized apart. The samples and the stream
// equal two calls of Residual.
template <bool Adjacent>
[[gnu::always_inline]] inline void ResidualPairAt(int16_t* cA, int16_t* cB, uint8_t* pA, uint8_t* pB, ptrdiff_t step,
                                                  const Scales& sc, const int16_t* dcA, const int16_t* dcB,
                                                  bool keepDequantized, bool writeStream) {
  using W = simd::U16x16;
  const U16x8 a01 = simd::Load<U16x8>(cA), a23 = simd::Load<U16x8>(cA + 8);
  const U16x8 b01 = simd::Load<U16x8>(cB), b23 = simd::Load<U16x8>(cB + 8);
  const U16x8 notDc = U16x8{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const bool acZeroA = keepDequantized && simd::AllZero((a01 & notDc) | a23);
  const bool acZeroB = keepDequantized && simd::AllZero((b01 & notDc) | b23);
  W d01 = Dequantize(simd::Combine(a01, b01), simd::Combine(sc.s01, sc.s01), sc.p);
  W d23 = Dequantize(simd::Combine(a23, b23), simd::Combine(sc.s23, sc.s23), sc.p);
  if (dcA) {
    const W keep = simd::Combine(notDc, notDc);
    d01 = (d01 & keep) | (simd::Combine(U16x8{uint16_t(*dcA)}, U16x8{uint16_t(*dcB)}) & ~keep);
  }
  W r01, r23;
  Inverse(d01, d23, r01, r23);
  if (writeStream) {
    simd::Store(cA, simd::LowHalf(acZeroA ? d01 : r01));
    simd::Store(cA + 8, simd::LowHalf(acZeroA ? d23 : r23));
    simd::Store(cB, simd::HighHalf(acZeroB ? d01 : r01));
    simd::Store(cB + 8, simd::HighHalf(acZeroB ? d23 : r23));
  }
  // Rows y and y + 1 of A in the lower half, of B in the upper one.
  auto rows = [&](int y) {
    U8x16 bytes;
    if constexpr (Adjacent) {
      bytes = simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<8>(pA + y * step)),
                                                   simd::Cast<simd::U32x4>(simd::LoadLow<8>(pA + (y + 1) * step))));
    } else {
      auto two = [&](const uint8_t* q) {
        return simd::Cast<simd::U64x2>(
            simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<4>(q + y * step)),
                               simd::Cast<simd::U32x4>(simd::LoadLow<4>(q + (y + 1) * step))));
      };
      bytes = simd::Cast<U8x16>(simd::InterleaveLo(two(pA), two(pB)));
    }
    return simd::Cast<simd::U16x16>(simd::WidenAll(bytes));
  };
  const W s01 = rows(0) + r01, s23 = rows(2) + r23;
  const simd::U8x32 out = simd::PackUnsignedSat(simd::Cast<simd::I16x16>(s01), simd::Cast<simd::I16x16>(s23));
  const U8x16 outA = simd::LowHalf(out), outB = simd::HighHalf(out);  // rows 0 to 3 of each block
  if constexpr (Adjacent) {
    const simd::U32x4 a = simd::Cast<simd::U32x4>(outA), b = simd::Cast<simd::U32x4>(outB);
    const U8x16 top = simd::Cast<U8x16>(simd::InterleaveLo(a, b)), bottom = simd::Cast<U8x16>(simd::InterleaveHi(a, b));
    simd::StoreLow<8>(pA, top);
    simd::StoreHigh<8>(pA + step, top);
    simd::StoreLow<8>(pA + 2 * step, bottom);
    simd::StoreHigh<8>(pA + 3 * step, bottom);
  } else {
    StoreRows4x4(pA, step, outA);
    StoreRows4x4(pB, step, outB);
  }
}
[[gnu::always_inline]] inline void ResidualPair(int16_t* cA, int16_t* cB, uint8_t* p, ptrdiff_t step,
                                                const int16_t* scale, int qp, const int16_t* dcA, const int16_t* dcB,
                                                bool keepDequantized, bool writeStream) {
  ResidualPairAt<true>(cA, cB, p, p + 4, step, ScalesOf(scale, qp), dcA, dcB, keepDequantized, writeStream);
}

// Two side-by-side blocks in row order: each vector holds one row (or, between the passes, one column) of both
// blocks, A in lanes 0 to 3 and B in lanes 4 to 7, so that both butterflies work across four vectors with every
// lane in use and the rows come out ready to add.
namespace rows {

// From blocks A and B, each as rows 0, 1 and rows 2, 3, the four columns of both.
template <class V>
[[gnu::always_inline]] inline void Columns(V a01, V a23, V b01, V b23, V (&col)[4]) {
  const V ta0 = simd::InterleaveLo(a01, a23), ta1 = simd::InterleaveHi(a01, a23);
  const V tb0 = simd::InterleaveLo(b01, b23), tb1 = simd::InterleaveHi(b01, b23);
  const V a0 = simd::InterleaveLo(ta0, ta1), a1 = simd::InterleaveHi(ta0, ta1);  // A columns 0, 1 and 2, 3
  const V b0 = simd::InterleaveLo(tb0, tb1), b1 = simd::InterleaveHi(tb0, tb1);
  col[0] = Lo64(a0, b0);
  col[1] = Hi64(a0, b0);
  col[2] = Lo64(a1, b1);
  col[3] = Hi64(a1, b1);
}

// The four 16-bit terms of the butterfly; the caller forms the final sums.
template <class V>
[[gnu::always_inline]] inline void Terms(const V (&x)[4], V (&e)[4]) {
  e[0] = x[0] + x[2];
  e[1] = x[0] - x[2];
  e[2] = Sra(x[1], 1) - x[3];
  e[3] = x[1] + Sra(x[3], 1);
}

// (a + b + 32) >> 6 and (a - b + 32) >> 6 exactly, the sums at 32 bits.
template <class V>
[[gnu::always_inline]] inline void RoundPair(V a, V b, V& sum, V& diff) {
  using S = Signed<V>;
  const S lo = simd::Cast<S>(simd::InterleaveLo(a, b)), hi = simd::Cast<S>(simd::InterleaveHi(a, b));
  S plus = S{} + 1, minus = plus;
  for (int i = 1; i < simd::kLanes<S>; i += 2) minus[i] = -1;
  sum = simd::Cast<V>(
      simd::PackSignedSat((simd::MulAddPairs(lo, plus) + 32) >> 6, (simd::MulAddPairs(hi, plus) + 32) >> 6));
  diff = simd::Cast<V>(
      simd::PackSignedSat((simd::MulAddPairs(lo, minus) + 32) >> 6, (simd::MulAddPairs(hi, minus) + 32) >> 6));
}

// The row pass on the columns of the dequantized blocks, leaving the rows v for the column pass.
template <class V>
[[gnu::always_inline]] inline void RowPass(V a01, V a23, V b01, V b23, V (&v)[4]) {
  V e[4];
  Columns(a01, a23, b01, b23, v);
  Terms(v, e);
  v[0] = e[0] + e[3];
  v[1] = e[1] + e[2];
  v[2] = e[1] - e[2];
  v[3] = e[0] - e[3];
  simd::Transpose4x4(v);
}

// Both passes on the dequantized blocks: the row pass on the columns, then the column pass on the rows, giving the
// residual rows r.
template <class V>
[[gnu::always_inline]] inline void Inverse(V a01, V a23, V b01, V b23, V (&r)[4]) {
  const bool narrow = Narrow(a01, a23, b01, b23);
  V v[4], e[4];
  RowPass(a01, a23, b01, b23, v);
  Terms(v, e);
  if (narrow) {
    const V e0 = e[0] + simd::Constant<V, 32>(), e1 = e[1] + simd::Constant<V, 32>();
    r[0] = Sra(e0 + e[3], 6);
    r[1] = Sra(e1 + e[2], 6);
    r[2] = Sra(e1 - e[2], 6);
    r[3] = Sra(e0 - e[3], 6);
  } else {
    RoundPair(e[0], e[3], r[0], r[3]);
    RoundPair(e[1], e[2], r[1], r[2]);
  }
}

// Inverse with the blocks' DC values apart: levels 0 of a01 and b01 are zero, and bias holds each block's DC plus the
// rounding 32 in the lanes of its row 0 after the first pass (lanes 0-3 block a, 4-7 block b, in each 128-bit half);
// dcNarrow when every DC lies in Narrow's range. A DC reaches every sample of its block unchanged through sums, so
// where all values are narrow it joins after the first pass, which then waits on the AC levels alone.
template <class V>
[[gnu::always_inline]] inline void InverseDcApart(V a01, V a23, V b01, V b23, V bias, bool dcNarrow, V (&r)[4]) {
  if (!dcNarrow || !Narrow(a01, a23, b01, b23)) [[unlikely]] {
    for (int half = 0; half < simd::kLanes<V>; half += 8) a01[half] = bias[half] - 32, b01[half] = bias[half + 4] - 32;
    return Inverse(a01, a23, b01, b23, r);
  }
  V v[4], e[4];
  RowPass(a01, a23, b01, b23, v);
  v[0] += bias;
  Terms(v, e);
  r[0] = Sra(e[0] + e[3], 6);
  r[1] = Sra(e[1] + e[2], 6);
  r[2] = Sra(e[1] - e[2], 6);
  r[3] = Sra(e[0] - e[3], 6);
}

// The bias of InverseDcApart for blocks a and b: each DC plus 32 in four lanes.
[[gnu::always_inline]] inline U16x8 DcBias(int16_t a, int16_t b) {
  const U16x8 pair =
      simd::Cast<U16x8>(simd::Splat<simd::U32x4>(uint32_t(uint16_t(a + 32)) | uint32_t(uint16_t(b + 32)) << 16));
  const simd::U32x4 doubled = simd::Cast<simd::U32x4>(simd::InterleaveLo(pair, pair));
  return simd::Cast<U16x8>(simd::InterleaveLo(doubled, doubled));
}
inline bool NarrowDc(int16_t dc) { return uint32_t(dc + 2561) <= 5121u; }

// Adds rows 0 to 3 of four blocks: two side by side at p0 (the lower halves) and two at p1 (the upper halves).
[[gnu::always_inline]] inline void AddRows(uint8_t* p0, uint8_t* p1, ptrdiff_t step, const simd::U16x16 (&r)[4]) {
  for (int y = 0; y < 4; y += 2) {
    auto samples = [&](int row) {
      const U8x16 both =
          simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LoadLow<8>(p0 + row * step)),
                                               simd::Cast<simd::U64x2>(simd::LoadLow<8>(p1 + row * step))));
      return simd::WidenAll(both);
    };
    const simd::I16x16 s0 = samples(y) + simd::Cast<simd::I16x16>(r[y]);
    const simd::I16x16 s1 = samples(y + 1) + simd::Cast<simd::I16x16>(r[y + 1]);
    // Each half packs its pair's two rows: [row y | row y + 1].
    const simd::U8x32 out = simd::PackUnsignedSat(s0, s1);
    const U8x16 lo = simd::LowHalf(out), hi = simd::HighHalf(out);
    simd::StoreLow<8>(p0 + y * step, lo);
    simd::StoreLow<8>(p0 + (y + 1) * step, simd::ShiftBytesDown<8>(lo));
    simd::StoreLow<8>(p1 + y * step, hi);
    simd::StoreLow<8>(p1 + (y + 1) * step, simd::ShiftBytesDown<8>(hi));
  }
}

// Adds rows 0 to 3 of block A at pA and block B at pB (Adjacent: four samples to the right of A).
template <bool Adjacent>
[[gnu::always_inline]] inline void AddRows(uint8_t* pA, uint8_t* pB, ptrdiff_t step, const U16x8 (&r)[4]) {
  I16x8 s[4];
  for (int y = 0; y < 4; ++y) {
    U8x16 both;
    if constexpr (Adjacent)
      both = simd::LoadLow<8>(pA + y * step);
    else
      both = simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<4>(pA + y * step)),
                                                  simd::Cast<simd::U32x4>(simd::LoadLow<4>(pB + y * step))));
    s[y] = simd::Cast<I16x8>(simd::WidenLo(both)) + simd::Cast<I16x8>(r[y]);
  }
  const U8x16 o01 = simd::PackUnsignedSat(s[0], s[1]), o23 = simd::PackUnsignedSat(s[2], s[3]);
  if constexpr (Adjacent) {
    simd::StoreLow<8>(pA, o01);
    simd::StoreHigh<8>(pA + step, o01);
    simd::StoreLow<8>(pA + 2 * step, o23);
    simd::StoreHigh<8>(pA + 3 * step, o23);
  } else {
    simd::StoreLow<4>(pA, o01);
    simd::StoreLow<4>(pB, simd::ShiftBytesDown<4>(o01));
    simd::StoreLow<4>(pA + step, simd::ShiftBytesDown<8>(o01));
    simd::StoreLow<4>(pB + step, simd::ShiftBytesDown<12>(o01));
    simd::StoreLow<4>(pA + 2 * step, o23);
    simd::StoreLow<4>(pB + 2 * step, simd::ShiftBytesDown<4>(o23));
    simd::StoreLow<4>(pA + 3 * step, simd::ShiftBytesDown<8>(o23));
    simd::StoreLow<4>(pB + 3 * step, simd::ShiftBytesDown<12>(o23));
  }
}

}  // namespace rows

// Two coded blocks in row order, A at pA and B at pB (Adjacent: B four samples to the right of A), levels at cA and
// cB, with the DC values dcA, dcB when they were dequantized apart; the samples and the stream equal two calls of
// Residual.
template <bool Adjacent>
[[gnu::always_inline]] inline void ResidualTwo(int16_t* cA, int16_t* cB, uint8_t* pA, uint8_t* pB, ptrdiff_t step,
                                               const Scales& sc, const int16_t* dcA, const int16_t* dcB,
                                               bool keepDequantized, bool writeStream) {
  U16x8 a01 = simd::Load<U16x8>(cA), a23 = simd::Load<U16x8>(cA + 8);
  U16x8 b01 = simd::Load<U16x8>(cB), b23 = simd::Load<U16x8>(cB + 8);
  const U16x8 notDc = U16x8{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const bool acZeroA = keepDequantized && simd::AllZero((a01 & notDc) | a23);
  const bool acZeroB = keepDequantized && simd::AllZero((b01 & notDc) | b23);
  a01 = Dequantize(a01, sc.s01, sc.p);
  a23 = Dequantize(a23, sc.s23, sc.p);
  b01 = Dequantize(b01, sc.s01, sc.p);
  b23 = Dequantize(b23, sc.s23, sc.p);
  U16x8 r[4];
  if (dcA && !keepDequantized) {
    rows::InverseDcApart(a01 & notDc, a23, b01 & notDc, b23, rows::DcBias(*dcA, *dcB),
                         rows::NarrowDc(*dcA) && rows::NarrowDc(*dcB), r);
  } else {
    if (dcA) {
      a01 = (a01 & notDc) | (U16x8{uint16_t(*dcA)} & ~notDc);
      b01 = (b01 & notDc) | (U16x8{uint16_t(*dcB)} & ~notDc);
    }
    rows::Inverse(a01, a23, b01, b23, r);
  }
  if (writeStream) {
    // A block whose AC levels were zero keeps its dequantized values when asked to.
    if (acZeroA) {
      simd::Store(cA, a01);
      simd::Store(cA + 8, a23);
    } else {
      for (int y = 0; y < 4; ++y) simd::StoreLow<8>(cA + 4 * y, r[y]);
    }
    if (acZeroB) {
      simd::Store(cB, b01);
      simd::Store(cB + 8, b23);
    } else {
      for (int y = 0; y < 4; ++y) simd::StoreHigh<8>(cB + 4 * y, r[y]);
    }
  }
  rows::AddRows<Adjacent>(pA, pB, step, r);
}

// The two-block kernel of the build: one block to each 128-bit half where the build has 256-bit vectors (which
// measured faster there), else both blocks in row order.
template <bool Adjacent>
[[gnu::always_inline]] inline void ResidualTwoOf(int16_t* cA, int16_t* cB, uint8_t* pA, uint8_t* pB, ptrdiff_t step,
                                                 const Scales& sc, const int16_t* dcA, const int16_t* dcB,
                                                 bool keepDequantized, bool writeStream) {
  if constexpr (simd::kWideBytes >= 32)
    ResidualPairAt<Adjacent>(cA, cB, pA, pB, step, sc, dcA, dcB, keepDequantized, writeStream);
  else
    ResidualTwo<Adjacent>(cA, cB, pA, pB, step, sc, dcA, dcB, keepDequantized, writeStream);
}

// Two horizontally adjacent coded blocks at p through the two-block kernel of the build, with the contract of
// ResidualPair.
[[gnu::always_inline]] inline void ResidualPairOf(int16_t* cA, int16_t* cB, uint8_t* p, ptrdiff_t step,
                                                  const int16_t* scale, int qp, const int16_t* dcA, const int16_t* dcB,
                                                  bool keepDequantized, bool writeStream) {
  ResidualTwoOf<true>(cA, cB, p, p + 4, step, ScalesOf(scale, qp), dcA, dcB, keepDequantized, writeStream);
}

}  // namespace vec4

}  // namespace zynqo::h264
