// The one pass of the VC-1 transforms: each of up to eight outputs is a weighted sum of up to eight input
// vectors, lane by lane, with 16-bit weights and 32-bit sums (multiply-add of pairs). The inverse and forward
// transforms run it twice, once across each direction, with a transpose between.
#pragma once

#include <cstdint>

#include "simd/simd.h"
#include "vc1/coefficient_block.h"
#include "vc1/standard_tables.h"

namespace zynqo::vc1 {

using simd::I16x8;
using simd::I32x4;
using simd::U32x4;

// Weights of a pass: output j takes weight m[j][k] of input k.
struct PassMatrix {
  int16_t m[8][8];
};

// The inverse passes: output j of an N-point inverse takes basis row k at position j.
template <int N>
constexpr PassMatrix InverseMatrix() {
  PassMatrix p{};
  for (int j = 0; j < N; ++j)
    for (int k = 0; k < N; ++k) p.m[j][k] = N == 4 ? kBasis4[k][j] : kBasis8[k][j];
  return p;
}

// The forward passes: basis row k scaled by 2^20 (N = 4) or 2^21 (N = 8) over its squared length, rounded
// to the nearest integer.
template <int N>
constexpr PassMatrix ForwardMatrix() {
  PassMatrix p{};
  constexpr int64_t scale = N == 4 ? int64_t(1) << 20 : int64_t(1) << 21;
  for (int k = 0; k < N; ++k) {
    int64_t length = 0;
    for (int n = 0; n < N; ++n) {
      const int64_t t = N == 4 ? kBasis4[k][n] : kBasis8[k][n];
      length += t * t;
    }
    for (int n = 0; n < N; ++n) {
      const int64_t t = N == 4 ? kBasis4[k][n] : kBasis8[k][n];
      const int64_t num = 2 * t * scale, den = 2 * length;
      p.m[k][n] = int16_t(t >= 0 ? (num + length) / den : -((-num + length) / den));
    }
  }
  return p;
}

template <int N>
inline constexpr PassMatrix kInverseMatrix = InverseMatrix<N>();
template <int N>
inline constexpr PassMatrix kForwardMatrix = ForwardMatrix<N>();

// out[j] = sum over k < Inputs of m[j][k] * v[k], for j < Outputs; lanes 0..3 in lo, 4..7 in hi. Sums wrap.
template <int Inputs, int Outputs, const PassMatrix& M>
[[gnu::always_inline]] inline void WeightedSums(const I16x8 (&v)[8], I32x4 (&lo)[8], I32x4 (&hi)[8]) {
  constexpr int pairs = (Inputs + 1) / 2;
  I16x8 pl[4], ph[4];
  for (int p = 0; p < pairs; ++p) {
    pl[p] = simd::InterleaveLo(v[2 * p], v[2 * p + 1]);
    ph[p] = simd::InterleaveHi(v[2 * p], v[2 * p + 1]);
  }
  for (int j = 0; j < Outputs; ++j) {
    U32x4 sl{}, sh{};
    for (int p = 0; p < pairs; ++p) {
      const int16_t a = M.m[j][2 * p], b = 2 * p + 1 < Inputs ? M.m[j][2 * p + 1] : 0;
      const I16x8 w = {a, b, a, b, a, b, a, b};
      sl += simd::Cast<U32x4>(simd::MulAddPairs(pl[p], w));
      sh += simd::Cast<U32x4>(simd::MulAddPairs(ph[p], w));
    }
    lo[j] = simd::Cast<I32x4>(sl);
    hi[j] = simd::Cast<I32x4>(sh);
  }
}

// The same for the inverse bases, whose outputs j and N - 1 - j take the even inputs alike and the odd ones with
// opposite signs: half the multiplies.
template <int N>
constexpr bool MirroredOutputs(const PassMatrix& m) {
  for (int j = 0; j < N; ++j)
    for (int k = 0; k < N; ++k)
      if (m.m[N - 1 - j][k] != (k % 2 ? -m.m[j][k] : m.m[j][k])) return false;
  return true;
}

template <int Inputs, int N, const PassMatrix& M>
[[gnu::always_inline]] inline void MirroredSums(const I16x8 (&v)[8], I32x4 (&lo)[8], I32x4 (&hi)[8]) {
  static_assert(MirroredOutputs<N>(M));
  constexpr int pairs = N / 4;  // even pairs (0, 2), (4, 6) and odd pairs (1, 3), (5, 7)
  I16x8 el[2], eh[2], ol[2], oh[2];
  for (int p = 0; p < pairs; ++p) {
    el[p] = simd::InterleaveLo(v[4 * p], v[4 * p + 2]);
    eh[p] = simd::InterleaveHi(v[4 * p], v[4 * p + 2]);
    ol[p] = simd::InterleaveLo(v[4 * p + 1], v[4 * p + 3]);
    oh[p] = simd::InterleaveHi(v[4 * p + 1], v[4 * p + 3]);
  }
  for (int j = 0; j < N / 2; ++j) {
    U32x4 evenLo{}, evenHi{}, oddLo{}, oddHi{};
    for (int p = 0; p < pairs; ++p) {
      if (4 * p >= Inputs) break;
      const int16_t a = M.m[j][4 * p], b = M.m[j][4 * p + 2], c = M.m[j][4 * p + 1], d = M.m[j][4 * p + 3];
      const I16x8 we = {a, b, a, b, a, b, a, b}, wo = {c, d, c, d, c, d, c, d};
      evenLo += simd::Cast<U32x4>(simd::MulAddPairs(el[p], we));
      evenHi += simd::Cast<U32x4>(simd::MulAddPairs(eh[p], we));
      oddLo += simd::Cast<U32x4>(simd::MulAddPairs(ol[p], wo));
      oddHi += simd::Cast<U32x4>(simd::MulAddPairs(oh[p], wo));
    }
    lo[j] = simd::Cast<I32x4>(evenLo + oddLo);
    hi[j] = simd::Cast<I32x4>(evenHi + oddHi);
    lo[N - 1 - j] = simd::Cast<I32x4>(evenLo - oddLo);
    hi[N - 1 - j] = simd::Cast<I32x4>(evenHi - oddHi);
  }
}

// The same for the forward bases, whose rows are symmetric (even k) or antisymmetric (odd k) about their middle:
// folding the inputs into sums v[n] + v[N-1-n] and differences v[n] - v[N-1-n] halves the multiplies. Returns
// false, having computed nothing, when a fold leaves the 16-bit range (only extreme inputs do).
template <int N>
constexpr bool MirroredInputs(const PassMatrix& m) {
  for (int k = 0; k < N; ++k)
    for (int n = 0; n < N; ++n)
      if (m.m[k][N - 1 - n] != (k % 2 ? -m.m[k][n] : m.m[k][n])) return false;
  return true;
}

template <int N, const PassMatrix& M>
[[gnu::always_inline]] inline bool FoldedSums(const I16x8 (&v)[8], I32x4 (&lo)[8], I32x4 (&hi)[8]) {
  static_assert(MirroredInputs<N>(M));
  using simd::U16x8;
  I16x8 sum[4], diff[4], overflow{};
  for (int n = 0; n < N / 2; ++n) {
    const I16x8 a = v[n], b = v[N - 1 - n];
    sum[n] = simd::Cast<I16x8>(simd::Cast<U16x8>(a) + simd::Cast<U16x8>(b));
    diff[n] = simd::Cast<I16x8>(simd::Cast<U16x8>(a) - simd::Cast<U16x8>(b));
    overflow |= ((a ^ sum[n]) & (b ^ sum[n])) | ((a ^ b) & (a ^ diff[n]));
  }
  if (simd::AnyNonZero(overflow < I16x8{})) return false;
  constexpr int pairs = N / 4;
  I16x8 sl[2], sh[2], dl[2], dh[2];
  for (int p = 0; p < pairs; ++p) {
    sl[p] = simd::InterleaveLo(sum[2 * p], sum[2 * p + 1]);
    sh[p] = simd::InterleaveHi(sum[2 * p], sum[2 * p + 1]);
    dl[p] = simd::InterleaveLo(diff[2 * p], diff[2 * p + 1]);
    dh[p] = simd::InterleaveHi(diff[2 * p], diff[2 * p + 1]);
  }
  for (int k = 0; k < N; ++k) {
    U32x4 l{}, h{};
    for (int p = 0; p < pairs; ++p) {
      const int16_t a = M.m[k][2 * p], b = M.m[k][2 * p + 1];
      const I16x8 w = {a, b, a, b, a, b, a, b};
      l += simd::Cast<U32x4>(simd::MulAddPairs(k % 2 ? dl[p] : sl[p], w));
      h += simd::Cast<U32x4>(simd::MulAddPairs(k % 2 ? dh[p] : sh[p], w));
    }
    lo[k] = simd::Cast<I32x4>(l);
    hi[k] = simd::Cast<I32x4>(h);
  }
  return true;
}

// (x + round) >> shift in 32-bit lanes, the addition wrapping.
template <int Shift>
[[gnu::always_inline]] inline I32x4 RoundShift(I32x4 x, uint32_t round) {
  return simd::Cast<I32x4>(simd::Cast<U32x4>(x) + round) >> Shift;
}

// The low 16 bits of each 32-bit lane, as a signed 16-bit vector (lo lanes first).
[[gnu::always_inline]] inline I16x8 Low16(I32x4 lo, I32x4 hi) {
  return simd::PackSignedSat(simd::SignExtend16(lo), simd::SignExtend16(hi));
}

}  // namespace zynqo::vc1
