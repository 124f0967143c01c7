// Forward and inverse 8x8 DCT of interleaved U/V blocks (U in the even, V in the odd bytes of a row).
//
// Each one-dimensional stage runs on eight vectors with one line of the block in each lane; a transpose turns
// lines into lanes between the stages. Products and sums wrap as 32-bit values, and the values kept between
// the stages and the stored coefficients wrap to 16 bits.
#include "motion/row_access.h"
#include "simd/simd.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using simd::I16x8;
using simd::I32x8;
using simd::U16x8;
using simd::U32x8;
using simd::U8x16;

[[gnu::always_inline]] inline U32x8 Widen(I16x8 v) {
  return simd::Cast<U32x8>(simd::Combine(simd::WidenLo(v), simd::WidenHi(v)));
}
[[gnu::always_inline]] inline U32x8 Sra(U32x8 v, int n) { return simd::Cast<U32x8>(simd::Cast<I32x8>(v) >> n); }

// The low 16 bits of each lane.
[[gnu::always_inline]] inline I16x8 Wrap16(U32x8 v) {
  const I32x8 s = simd::SignExtend16(v);
  return simd::PackSignedSat(simd::LowHalf(s), simd::HighHalf(s));
}

// The forward transform works on 16-bit lanes and forms its products by multiply-adds of 16-bit pairs, each
// exact modulo 2^32. Its inputs are bytes, so every value it keeps in 16 bits provably fits: the row stage's
// outputs lie in 0 .. 16320 (X0) and -8160 .. 8160 (the others), so in the column stage the sums and differences
// of two inputs, e1, e3 and the two odd-part sums stay within +-32644. Only e0 and e2 there (up to 65280) and
// g and h (up to +-184660) need more, and are kept in 32 bits or split.
template <class V>
using Sums = decltype(simd::MulAddPairs(V{}, V{}));

template <class V>
[[gnu::always_inline]] inline V Pair(int32_t a, int32_t b) {
  return simd::Cast<V>(simd::Splat<Sums<V>>(int32_t(uint32_t(uint16_t(a)) | uint32_t(b) << 16)));
}
// Lanes of half H of a and b (of each 128-bit lane), interleaved.
template <int H, class V>
[[gnu::always_inline]] inline V Interleave(V a, V b) {
  return H ? simd::InterleaveHi(a, b) : simd::InterleaveLo(a, b);
}
// a k0 + b k1 over half H of the lanes.
template <int H, class V>
[[gnu::always_inline]] inline Sums<V> Dot(V a, V b, V k) {
  return simd::MulAddPairs(Interleave<H>(a, b), k);
}
// 65536 hi + lo over half H of the lanes, modulo 2^32.
template <int H, class V>
[[gnu::always_inline]] inline Sums<V> Join(V lo, V hi) {
  return simd::Cast<Sums<V>>(Interleave<H>(lo, hi));
}
template <int Shift, class V>
[[gnu::always_inline]] inline V Narrow(const Sums<V> (&v)[2]) {
  return simd::PackSignedSat(v[0] >> Shift, v[1] >> Shift);
}

// The stated products, regrouped over the terms (c, a) and (d, b) of the odd part:
//   u + 3218 c = 4017 c + 799 a,   u - 4816 a = 799 c - 4017 a,
//   w - 5681 b = 3406 d - 2275 b,  w - 1130 d = 2276 d + 3406 b,
//   25080 e1 + t = 42814 e1 + 17734 e3 and t - 60547 e3 = 17734 e1 - 42813 e3, the factors above 32767 taken
//   as f - 65536 with 65536 times the term added back as its high half.
constexpr int32_t kOdd[4][2] = {{4017, 799}, {799, -4017}, {3406, -2275}, {2276, 3406}};
constexpr int kOddOut[4] = {1, 7, 3, 5};

// Row stage: inputs 0 .. 255, and every term of the odd part fits in 16 bits.
template <class V>
[[gnu::always_inline]] inline void ForwardRows(const V (&s)[8], V (&X)[8]) {
  using W = Sums<V>;
  const V s07p = s[0] + s[7], s34p = s[3] + s[4], s16p = s[1] + s[6], s25p = s[2] + s[5];
  const V s07m = s[0] - s[7], s34m = s[3] - s[4], s16m = s[1] - s[6], s25m = s[2] - s[5];
  const V e0 = s07p + s34p, e1 = s07p - s34p, e2 = s16p + s25p, e3 = s16p - s25p;
  X[0] = (e0 + e2) << 3;
  X[4] = (e0 - e2) << 3;
  const V p = (s16m + s25m) << 3, q = (s16m - s25m) << 3;
  const W round = simd::Constant<W, 2048>();
  const V half = Pair<V>(23170, 23171), r16 = simd::Constant<V, 2048>();  // 23170 + 23171 = 46341
  W g[2], h[2];
  g[0] = (Dot<0>(s34m, s34m, half) + round) >> 12, g[1] = (Dot<1>(s34m, s34m, half) + round) >> 12;
  h[0] = (Dot<0>(s07m, s07m, half) + round) >> 12, h[1] = (Dot<1>(s07m, s07m, half) + round) >> 12;
  const V gv = simd::PackSignedSat(g[0], g[1]), hv = simd::PackSignedSat(h[0], h[1]);
  const V a = q + gv, b = gv - q, c = p + hv, d = hv - p;
  for (int j = 0; j < 4; ++j) {
    const V k = Pair<V>(kOdd[j][0], kOdd[j][1]);
    const V x = j < 2 ? c : d, y = j < 2 ? a : b;
    const W n[2] = {Dot<0>(x, y, k) + round, Dot<1>(x, y, k) + round};
    X[kOddOut[j]] = Narrow<12, V>(n);
  }
  const V minus = simd::Splat<V>(0) - e3;
  const W n2[2] = {Dot<0>(e1, e3, Pair<V>(-22722, 17734)) + Join<0>(r16, e1),
                   Dot<1>(e1, e3, Pair<V>(-22722, 17734)) + Join<1>(r16, e1)};
  const W n6[2] = {Dot<0>(e1, e3, Pair<V>(17734, 22723)) + Join<0>(r16, minus),
                   Dot<1>(e1, e3, Pair<V>(17734, 22723)) + Join<1>(r16, minus)};
  X[2] = Narrow<12, V>(n2);
  X[6] = Narrow<12, V>(n6);
}

// Column stage. g and h are split as 8 gH + gL with gL in 0 .. 7, so that with c = 8 P + h and a = 8 Q + g
// (P and Q the two odd-part sums) each product of the odd part is three multiply-adds of 16-bit pairs.
template <class V>
[[gnu::always_inline]] inline void ForwardColumns(const V (&s)[8], V (&X)[8]) {
  using W = Sums<V>;
  const V s07p = s[0] + s[7], s34p = s[3] + s[4], s16p = s[1] + s[6], s25p = s[2] + s[5];
  const V s07m = s[0] - s[7], s34m = s[3] - s[4], s16m = s[1] - s[6], s25m = s[2] - s[5];
  const V e1 = s07p - s34p, e3 = s16p - s25p, P = s16m + s25m, Q = s16m - s25m;
  const V ones = simd::Constant<V, 1>(), s07r = s07p + simd::Constant<V, 32>();
  W x0[2], x4[2], g[2], h[2], gl[2], hl[2];
  const W round = simd::Constant<W, 2048>(), seven = simd::Constant<W, 7>();
  const V half = Pair<V>(23170, 23171);
  for (int H = 0; H < 2; ++H) {
    const W e0 = H ? Dot<1>(s07r, s34p, ones) : Dot<0>(s07r, s34p, ones);  // e0 + 32
    const W e2 = H ? Dot<1>(s16p, s25p, ones) : Dot<0>(s16p, s25p, ones);
    x0[H] = e0 + e2, x4[H] = e0 - e2;
    const W mg = (H ? Dot<1>(s34m, s34m, half) : Dot<0>(s34m, s34m, half)) + round;
    const W mh = (H ? Dot<1>(s07m, s07m, half) : Dot<0>(s07m, s07m, half)) + round;
    g[H] = mg >> 15, h[H] = mh >> 15, gl[H] = (mg >> 12) & seven, hl[H] = (mh >> 12) & seven;
  }
  X[0] = Narrow<6, V>(x0);
  X[4] = Narrow<6, V>(x4);
  const V gH = simd::PackSignedSat(g[0], g[1]), hH = simd::PackSignedSat(h[0], h[1]);
  const V gL = simd::PackSignedSat(gl[0], gl[1]), hL = simd::PackSignedSat(hl[0], hl[1]);
  const W round21 = simd::Constant<W, 1 << 20>();
  for (int j = 0; j < 4; ++j) {
    // c, a = (8 P + h, 8 Q + g) for the first two, d, b = (h - 8 P, g - 8 Q) for the others.
    const int32_t k0 = kOdd[j][0], k1 = kOdd[j][1], sign = j < 2 ? 1 : -1;
    const V kPQ = Pair<V>(8 * sign * k0, 8 * sign * k1), kHigh = Pair<V>(8 * k0, 8 * k1), kLow = Pair<V>(k0, k1);
    W n[2];
    n[0] = Dot<0>(P, Q, kPQ) + Dot<0>(hH, gH, kHigh) + Dot<0>(hL, gL, kLow) + round21;
    n[1] = Dot<1>(P, Q, kPQ) + Dot<1>(hH, gH, kHigh) + Dot<1>(hL, gL, kLow) + round21;
    X[kOddOut[j]] = Narrow<21, V>(n);
  }
  const V zero{}, sixteen = simd::Constant<V, 16>(), e1r = e1 + sixteen, e3r = sixteen - e3;  // 2^20 = 16 x 65536
  const W n2[2] = {Dot<0>(e1, e3, Pair<V>(-22722, 17734)) + Join<0>(zero, e1r),
                   Dot<1>(e1, e3, Pair<V>(-22722, 17734)) + Join<1>(zero, e1r)};
  const W n6[2] = {Dot<0>(e1, e3, Pair<V>(17734, 22723)) + Join<0>(zero, e3r),
                   Dot<1>(e1, e3, Pair<V>(17734, 22723)) + Join<1>(zero, e3r)};
  X[2] = Narrow<21, V>(n2);
  X[6] = Narrow<21, V>(n6);
}

// Rows of X (lanes y) in, coefficient rows out.
template <class V>
[[gnu::always_inline]] inline void ForwardBlock(V (&s)[8]) {
  V X[8];
  ForwardRows(s, X);
  simd::Transpose8x8(X);
  ForwardColumns(X, s);
}

// Byte columns of the interleaved block: column x of U in the low, of V in the high 8 bytes of cols[x].
[[gnu::always_inline]] inline void LoadColumns(const uint8_t* src, ptrdiff_t step, U8x16 (&cols)[8]) {
  using simd::InterleaveHi;
  using simd::InterleaveLo;
  using simd::U16x8;
  using simd::U32x4;
  using simd::U64x2;
  U8x16 r[8];
  for (int y = 0; y < 8; ++y) r[y] = simd::Load<U8x16>(src + y * step);
  U16x8 a[8];
  U32x4 b[8];
  for (int p = 0; p < 4; ++p) {
    a[2 * p] = simd::Cast<U16x8>(InterleaveLo(r[2 * p], r[2 * p + 1]));      // bytes 0 .. 7 of rows 2p, 2p + 1
    a[2 * p + 1] = simd::Cast<U16x8>(InterleaveHi(r[2 * p], r[2 * p + 1]));  // bytes 8 .. 15
  }
  for (int h = 0; h < 8; h += 4) {                                   // rows 0 .. 3, then 4 .. 7
    b[h + 0] = simd::Cast<U32x4>(InterleaveLo(a[h + 0], a[h + 2]));  // bytes 0 .. 3
    b[h + 1] = simd::Cast<U32x4>(InterleaveHi(a[h + 0], a[h + 2]));  // bytes 4 .. 7
    b[h + 2] = simd::Cast<U32x4>(InterleaveLo(a[h + 1], a[h + 3]));  // bytes 8 .. 11
    b[h + 3] = simd::Cast<U32x4>(InterleaveHi(a[h + 1], a[h + 3]));  // bytes 12 .. 15
  }
  for (int j = 0; j < 4; ++j) {  // bytes 2x, 2x + 1 of all eight rows
    cols[2 * j] = simd::Cast<U8x16>(InterleaveLo(b[j], b[j + 4]));
    cols[2 * j + 1] = simd::Cast<U8x16>(InterleaveHi(b[j], b[j + 4]));
  }
}

// Inverse stage, 32-bit results before narrowing.
template <bool Second>
[[gnu::always_inline]] inline void Inverse(const I16x8 (&in)[8], U32x8 (&y)[8]) {
  U32x8 X[8];
  for (int k = 0; k < 8; ++k) X[k] = Widen(in[k]);
  const U32x8 a1 = 27246u * (X[5] + X[3]) - 9041u * X[5], a2 = 27246u * (X[5] + X[3]) - 45451u * X[3];
  const U32x8 a3 = 6393u * (X[1] + X[7]) + 25746u * X[1], a4 = 6393u * (X[1] + X[7]) - 38531u * X[7];
  const U32x8 b1 = a4 - a2, b2 = a3 - a1, b3 = b2 - b1, b4 = b2 + b1;
  const U32x8 c1 = Sra(a2 + a4 + 2048u, 12) * 5793u, c2 = Sra(a1 + a3 + 2048u, 12) * 5793u;
  const U32x8 x0 = X[0] << 15, x4 = X[4] << 15;
  const U32x8 t = 17734u * (X[2] + X[6]), e1 = 25080u * X[2] + t, e2 = t - 60547u * X[6];
  const U32x8 f0 = x0 + x4 + e1, f3 = x0 + x4 - e1, f1 = x0 - x4 + e2, f2 = x0 - x4 - e2;
  constexpr uint32_t r = Second ? 1u << 20 : 2048u;
  constexpr int n = Second ? 21 : 12;
  y[0] = Sra(f0 + c2 + r, n), y[7] = Sra(f0 - c2 + r, n);
  y[1] = Sra(f1 + b4 + r, n), y[6] = Sra(f1 - b4 + r, n);
  y[2] = Sra(f2 + b3 + r, n), y[5] = Sra(f2 - b3 + r, n);
  y[3] = Sra(f3 + c1 + r, n), y[4] = Sra(f3 - c1 + r, n);
}

// Inverse 8x8 of 64 coefficients into eight rows of 16-bit samples saturated to 0 .. 255.
void InversePlane(const int16_t* src, I16x8 (&rows)[8]) {
  I16x8 in[8];
  U32x8 y[8];
  for (int k = 0; k < 8; ++k) in[k] = simd::Load<I16x8>(src + 8 * k);
  Inverse<false>(in, y);  // lanes: columns of coefficients
  for (int k = 0; k < 8; ++k) in[k] = Wrap16(y[k]);
  simd::Transpose8x8(in);
  Inverse<true>(in, y);
  for (int k = 0; k < 8; ++k) {
    const I32x8 s = simd::Cast<I32x8>(y[k]);
    rows[k] = simd::Clamp(simd::PackSignedSat(simd::LowHalf(s), simd::HighHalf(s)), I16x8{}, simd::Splat<I16x8>(255));
  }
  simd::Transpose8x8(rows);
}

void FillPlane(const int16_t* src, I16x8 (&rows)[8]) {
  const I16x8 fill = simd::Splat<I16x8>(int16_t((uint16_t(motion::Sample(src, 0)) >> 3) & 0xFF));
  for (I16x8& r : rows) r = fill;
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniDCT8x8Fwd_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, int16_t* pDstU, int16_t* pDstV) {
  if (!pSrc || !pDstU || !pDstV) return StatusNullPointer;
  U8x16 cols[8];
  LoadColumns(pSrc, srcStep, cols);
  if constexpr (simd::kWideBytes == 32) {
    // Both planes at once, U in the low and V in the high 128-bit lane.
    simd::I16x16 s[8];
    for (int x = 0; x < 8; ++x)
      s[x] = simd::Cast<simd::I16x16>(simd::Combine(simd::WidenLo(cols[x]), simd::WidenHi(cols[x])));
    ForwardBlock(s);
    for (int v = 0; v < 8; ++v) {
      simd::Store(pDstU + 8 * v, simd::LowHalf(s[v]));
      simd::Store(pDstV + 8 * v, simd::HighHalf(s[v]));
    }
  } else {
    for (int plane = 0; plane < 2; ++plane) {
      I16x8 s[8];
      for (int x = 0; x < 8; ++x) s[x] = simd::Cast<I16x8>(plane ? simd::WidenHi(cols[x]) : simd::WidenLo(cols[x]));
      ForwardBlock(s);
      int16_t* dst = plane ? pDstV : pDstU;
      for (int v = 0; v < 8; ++v) simd::Store(dst + 8 * v, s[v]);
    }
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8InvOrSet_16s8u_P2C2(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst,
                                               int32_t dstStep, int32_t fillFlags) {
  if (!pSrcU || !pSrcV || !pDst) return StatusNullPointer;
  I16x8 u[8], v[8];
  if (fillFlags & 2) {
    FillPlane(pSrcU, u);
  } else {
    InversePlane(pSrcU, u);
  }
  if (fillFlags & 1) {
    FillPlane(pSrcV, v);
  } else {
    InversePlane(pSrcV, v);
  }
  for (int y = 0; y < 8; ++y) {
    // Both planes hold 0 .. 255 here, so the pack keeps each value's low byte.
    const U16x8 pair = simd::Cast<U16x8>(u[y]) | (simd::Cast<U16x8>(v[y]) << 8);
    simd::Store(pDst + ptrdiff_t(y) * dstStep, pair);
  }
  return StatusOk;
}

}  // extern "C"
