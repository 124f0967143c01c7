// H.264 intra prediction: the nine directional modes of 4x4 and 8x8 blocks (H.264 8.3.1.2, 8.3.2.2), the 8x8
// reference filter, and the plane and DC predictors of 16x16 luma and of chroma (8.3.3, 8.3.4).
#pragma once

#include <cstdint>
#include <cstring>

#include "h264/recon/residual_add.h"
#include "simd/simd.h"
#include "zynqo/base.h"

namespace zynqo::h264 {

// Reference samples of an N x N block: entry 0 the upper-left sample, entries 1 .. 2N the row above and its
// upper-right continuation, entries 2N + 1 .. 3N the column to the left.
template <int N>
struct IntraRef {
  int32_t s[3 * N + 1];
  int32_t Top(int x) const { return x < 0 ? s[0] : s[1 + x]; }
  int32_t Left(int y) const { return y < 0 ? s[0] : s[2 * N + 1 + y]; }
};

// Neighbour groups of a block; set = present.
struct IntraGroups {
  bool upper, left, upperLeft, upperRight;
};

// The edge flags of the neighbours that a macroblock inside its picture and slice has: with none of them set, the
// macroblock's blocks substitute nothing but a missing upper right.
inline constexpr uint32_t kOuterNeighbourFlags = EdgeUpperMissing | EdgeLeftMissing | EdgeUpperLeftMissing;

// Gathers the reference samples from the plane, substituting `mid` for missing groups and p(N - 1, -1) (as
// gathered) for a missing upper-right group. Upper-right samples marked present are read even when the upper
// group is missing.
template <int N, class T>
inline IntraRef<N> GatherRef(SampleBlock<T> b, IntraGroups g, int32_t mid) {
  IntraRef<N> ref;
  for (int x = 0; x < N; ++x) ref.s[1 + x] = g.upper ? int32_t(b.Get(x, -1)) : mid;
  for (int x = N; x < 2 * N; ++x) ref.s[1 + x] = g.upperRight ? int32_t(b.Get(x, -1)) : ref.s[N];
  for (int y = 0; y < N; ++y) ref.s[2 * N + 1 + y] = g.left ? int32_t(b.Get(-1, y)) : mid;
  ref.s[0] = g.upperLeft ? int32_t(b.Get(-1, -1)) : mid;
  return ref;
}

// The 8x8 reference sample filter (H.264 8.3.2.2.1); missing groups keep their substitutes.
inline IntraRef<8> FilterRef8x8(const IntraRef<8>& q, IntraGroups g) {
  IntraRef<8> r = q;
  const int32_t* s = q.s;
  if (g.upper) {
    r.s[1] = g.upperLeft ? (s[0] + 2 * s[1] + s[2] + 2) >> 2 : (3 * s[1] + s[2] + 2) >> 2;
    for (int i = 2; i <= 15; ++i) r.s[i] = (s[i - 1] + 2 * s[i] + s[i + 1] + 2) >> 2;
    r.s[16] = (s[15] + 3 * s[16] + 2) >> 2;
  }
  if (g.upperLeft) {
    if (g.upper && g.left)
      r.s[0] = (s[1] + 2 * s[0] + s[17] + 2) >> 2;
    else if (g.upper)
      r.s[0] = (3 * s[0] + s[1] + 2) >> 2;
    else if (g.left)
      r.s[0] = (3 * s[0] + s[17] + 2) >> 2;
  }
  if (g.left) {
    r.s[17] = g.upperLeft ? (s[0] + 2 * s[17] + s[18] + 2) >> 2 : (3 * s[17] + s[18] + 2) >> 2;
    for (int i = 18; i <= 23; ++i) r.s[i] = (s[i - 1] + 2 * s[i] + s[i + 1] + 2) >> 2;
    r.s[24] = (s[23] + 3 * s[24] + 2) >> 2;
  }
  return r;
}

// DC of an N x N block from the groups present; `mid` when neither is.
template <int N>
inline int32_t DirectionalDC(const IntraRef<N>& ref, bool upper, bool left, int32_t mid) {
  constexpr int kLog = N == 4 ? 2 : 3;
  int32_t top = 0, side = 0;
  for (int i = 0; i < N; ++i) {
    top += ref.Top(i);
    side += ref.Left(i);
  }
  if (upper && left) return (top + side + N) >> (kLog + 1);
  if (upper) return (top + N / 2) >> kLog;
  if (left) return (side + N / 2) >> kLog;
  return mid;
}

[[gnu::always_inline]] inline int32_t Tap3(int32_t a, int32_t b, int32_t c) { return (a + 2 * b + c + 2) >> 2; }
[[gnu::always_inline]] inline int32_t Tap2(int32_t a, int32_t b) { return (a + b + 1) >> 1; }

// Prediction of sample (x, y) by the directional modes 0, 1 and 3 to 8.
template <int N>
[[gnu::always_inline]] inline int32_t DirectionalSample(const IntraRef<N>& P, int mode, int x, int y) {
  auto T = [&](int i) { return P.Top(i); };
  auto L = [&](int i) { return P.Left(i); };
  switch (mode) {
    case 0:
      return T(x);
    case 1:
      return L(y);
    case 3:
      if (x == N - 1 && y == N - 1) return (T(2 * N - 2) + 3 * T(2 * N - 1) + 2) >> 2;
      return Tap3(T(x + y), T(x + y + 1), T(x + y + 2));
    case 4:
      if (x > y) return Tap3(T(x - y - 2), T(x - y - 1), T(x - y));
      if (x < y) return Tap3(L(y - x - 2), L(y - x - 1), L(y - x));
      return Tap3(T(0), P.s[0], L(0));
    case 5: {
      const int z = 2 * x - y, a = x - (y >> 1);
      if (z >= 0 && (z & 1) == 0) return Tap2(T(a - 1), T(a));
      if (z > 0) return Tap3(T(a - 2), T(a - 1), T(a));
      if (z == -1) return Tap3(L(0), P.s[0], T(0));
      return Tap3(L(y - 2 * x - 1), L(y - 2 * x - 2), L(y - 2 * x - 3));
    }
    case 6: {
      const int z = 2 * y - x, b = y - (x >> 1);
      if (z >= 0 && (z & 1) == 0) return Tap2(L(b - 1), L(b));
      if (z > 0) return Tap3(L(b - 2), L(b - 1), L(b));
      if (z == -1) return Tap3(L(0), P.s[0], T(0));
      return Tap3(T(x - 2 * y - 1), T(x - 2 * y - 2), T(x - 2 * y - 3));
    }
    case 7: {
      const int a = x + (y >> 1);
      if ((y & 1) == 0) return Tap2(T(a), T(a + 1));
      return Tap3(T(a), T(a + 1), T(a + 2));
    }
    default: {  // 8
      const int z = x + 2 * y, b = y + (x >> 1);
      if (z > 2 * N - 3) return L(N - 1);
      if (z == 2 * N - 3) return (L(N - 2) + 3 * L(N - 1) + 2) >> 2;
      if ((z & 1) == 0) return Tap2(L(b), L(b + 1));
      return Tap3(L(b), L(b + 1), L(b + 2));
    }
  }
}

template <int N, int Mode, class T>
inline void PredictMode(const IntraRef<N>& ref, SampleBlock<T> b, int32_t dc) {
  if constexpr (Mode == 0 || Mode == 1 || Mode == 2) {
    for (int y = 0; y < N; ++y) {
      T row[N];
      for (int x = 0; x < N; ++x) row[x] = T(Mode == 0 ? ref.Top(x) : Mode == 1 ? ref.Left(y) : dc);
      std::memcpy(b.p + y * b.step, row, sizeof(row));
    }
    return;
  } else if constexpr (Mode == 3 || Mode == 4) {
    // The diagonal modes are one filtered line, each row a window of it one sample further along.
    T line[2 * N - 1];
    if constexpr (Mode == 3) {
      for (int k = 0; k < 2 * N - 2; ++k) line[k] = T(Tap3(ref.Top(k), ref.Top(k + 1), ref.Top(k + 2)));
      line[2 * N - 2] = T((ref.Top(2 * N - 2) + 3 * ref.Top(2 * N - 1) + 2) >> 2);
      for (int y = 0; y < N; ++y) std::memcpy(b.p + y * b.step, line + y, N * sizeof(T));
    } else {
      for (int j = 0; j < 2 * N - 1; ++j)
        line[j] = T(DirectionalSample<N>(ref, 4, j >= N - 1 ? j - (N - 1) : 0, j >= N - 1 ? 0 : N - 1 - j));
      for (int y = 0; y < N; ++y) std::memcpy(b.p + y * b.step, line + N - 1 - y, N * sizeof(T));
    }
    return;
  }
  T out[N][N];
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) out[y][x] = T(Mode == 2 ? dc : DirectionalSample<N>(ref, Mode, x, y));
  for (int y = 0; y < N; ++y) std::memcpy(b.p + y * b.step, out[y], sizeof(out[y]));
}

// Writes the prediction of `mode` (0 to 8; 2 takes `dc`) into the block, whose samples are adjacent.
template <int N, class T>
inline void PredictDirectional(const IntraRef<N>& ref, SampleBlock<T> b, int mode, int32_t dc) {
  switch (mode) {
    case 0:
      return PredictMode<N, 0>(ref, b, dc);
    case 1:
      return PredictMode<N, 1>(ref, b, dc);
    case 2:
      return PredictMode<N, 2>(ref, b, dc);
    case 3:
      return PredictMode<N, 3>(ref, b, dc);
    case 4:
      return PredictMode<N, 4>(ref, b, dc);
    case 5:
      return PredictMode<N, 5>(ref, b, dc);
    case 6:
      return PredictMode<N, 6>(ref, b, dc);
    case 7:
      return PredictMode<N, 7>(ref, b, dc);
    default:
      return PredictMode<N, 8>(ref, b, dc);
  }
}

// Plane prediction of a W x H block (16x16 luma, 8x8 or 8x16 chroma): the gradients use the factor 5 for a
// side of 16 and 34 for a side of 8 (H.264 8.3.3.4, 8.3.4.4).
template <int W, int H>
inline void PredictPlaneBytes(SampleBlock<uint8_t> b);

template <int W, int H, class T>
inline void PredictPlane(SampleBlock<T> b, int64_t maxVal) {
  if constexpr (sizeof(T) == 1) {
    if (b.spacing == 1) return PredictPlaneBytes<W, H>(b);
  }
  auto top = [&](int x) { return int32_t(b.Get(x, -1)); };
  auto left = [&](int y) { return int32_t(b.Get(-1, y)); };
  int32_t gh = 0, gv = 0;
  for (int i = 0; i < W / 2; ++i) gh += (i + 1) * (top(W / 2 + i) - top(W / 2 - 2 - i));
  for (int i = 0; i < H / 2; ++i) gv += (i + 1) * (left(H / 2 + i) - left(H / 2 - 2 - i));
  const int32_t a = 16 * (left(H - 1) + top(W - 1));
  const int32_t pb = ((W == 16 ? 5 : 34) * gh + 32) >> 6;
  const int32_t pc = ((H == 16 ? 5 : 34) * gv + 32) >> 6;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      b.Set(x, y, T(Clamp<int64_t>((a + pb * (x - (W / 2 - 1)) + pc * (y - (H / 2 - 1)) + 16) >> 5, 0, maxVal)));
}

// 8-bit samples in 16-bit lanes: with 8-bit neighbours every plane value fits (at most 16 x 510 + 3 x 717 x 8).
template <int W, int H>
inline void PredictPlaneBytes(SampleBlock<uint8_t> b) {
  using simd::I16x16;
  using simd::I16x8;
  using simd::U8x16;
  const uint8_t* above = b.p - b.step;
  // The horizontal gradient, already times its factor, in one multiply-add: p[-1 .. W/2 - 2, -1] weighted -W/2 ..
  // -1, then p[W/2 .. W - 1, -1] weighted 1 .. W/2, each weight times the factor (at most 34 x 8 in 16 bits).
  constexpr int16_t kFactor = W == 16 ? 5 : 34;
  const U8x16 z{};
  simd::I32x4 sums;
  if constexpr (W == 16) {
    const U8x16 t = simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LoadLow<8>(above - 1)),
                                                         simd::Cast<simd::U64x2>(simd::LoadLow<8>(above + 8))));
    constexpr I16x8 kLower = I16x8{-8, -7, -6, -5, -4, -3, -2, -1} * kFactor;
    constexpr I16x8 kUpper = I16x8{1, 2, 3, 4, 5, 6, 7, 8} * kFactor;
    sums = simd::MulAddPairs(simd::Cast<I16x8>(simd::InterleaveLo(t, z)), kLower) +
           simd::MulAddPairs(simd::Cast<I16x8>(simd::InterleaveHi(t, z)), kUpper);
  } else {
    const U8x16 t = simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<4>(above - 1)),
                                                         simd::Cast<simd::U32x4>(simd::LoadLow<4>(above + 4))));
    constexpr I16x8 kWeights = I16x8{-4, -3, -2, -1, 1, 2, 3, 4} * kFactor;
    sums = simd::MulAddPairs(simd::Cast<I16x8>(simd::InterleaveLo(t, z)), kWeights);
  }
  // The gradients, their scales and the first row stay in vectors: the rows wait on them.
  sums += simd::ShiftBytesDown<8>(sums);
  sums += simd::ShiftBytesDown<4>(sums);  // lane 0: the horizontal gradient times its factor
  const simd::I32x4 b32 = (sums + simd::Constant<simd::I32x4, 32>()) >> 6;
  const I16x8 pb = simd::SplatFirst(simd::Cast<I16x8>(b32));
  const uint8_t* side = b.p - 1;
  auto left = [&](int y) { return int32_t(side[y * b.step]); };
  int32_t gv = 0;
  for (int i = 0; i < H / 2; ++i) gv += (i + 1) * (left(H / 2 + i) - left(H / 2 - 2 - i));
  const int32_t a = 16 * (left(H - 1) + above[W - 1]);
  const int32_t c = ((H == 16 ? 5 : 34) * gv + 32) >> 6;
  const I16x8 pc = I16x8{} + int16_t(c);
  // Samples 0 to 7 and 8 to 15 of the first row, each from its own multiply: the vector of pb stays a vector.
  constexpr int16_t kFirst = -(W / 2 - 1);  // x - (W / 2 - 1) at x = 0
  constexpr I16x8 kLeft = {kFirst, kFirst + 1, kFirst + 2, kFirst + 3, kFirst + 4, kFirst + 5, kFirst + 6, kFirst + 7};
  constexpr I16x8 kRight = kLeft + int16_t(8);
  const I16x8 base = I16x8{} + int16_t(a + 16 - (H / 2 - 1) * c);
  const I16x8 row0 = base + pb * kLeft, right0 = base + pb * kRight;
  if constexpr (simd::kWideBytes >= 32) {
    // Each vector holds samples 0 to 7 (then 8 to 15) of rows y and y + 1, one row to a 128-bit half, so that one
    // pack gives the two rows; rows y and y + 2 come from two bases, so that the sums form two chains.
    const I16x16 first = simd::Combine(row0, row0 + pc);
    const I16x16 twoRows = simd::Combine(pc + pc, pc + pc), down = twoRows + twoRows;
    I16x16 left8[2] = {first, first + twoRows};
    const I16x16 firstRight = simd::Combine(right0, right0 + pc);
    I16x16 right8[2] = {firstRight, firstRight + twoRows};
    // Four rows to each step of the row pointer, which is settled there: GCC 12's own walk of the unrolled rows
    // measured slower, here and in the loop below.
    uint8_t* top = b.p;
    for (int y = 0; y < H; y += 4) {
      if (y > 0) top += 4 * b.step;  // never past the last row
      simd::Settle(top);
      for (int k = 0; k < 2; ++k) {
        uint8_t* out = top + 2 * k * b.step;
        if constexpr (W == 16) {
          const simd::U8x32 rows = simd::PackUnsignedSat(left8[k] >> 5, right8[k] >> 5);
          simd::Store(out, simd::LowHalf(rows));
          simd::Store(out + b.step, simd::HighHalf(rows));
          right8[k] += down;
        } else {
          const simd::U8x32 rows = simd::PackUnsignedSat(left8[k] >> 5, left8[k] >> 5);
          simd::StoreLow<8>(out, simd::LowHalf(rows));
          simd::StoreLow<8>(out + b.step, simd::HighHalf(rows));
        }
        left8[k] += down;
      }
    }
  } else {
    // Four rows to each step of the settled row pointer, as above.
    I16x8 left8 = row0, right8 = right0;
    const ptrdiff_t step3 = 3 * b.step;
    uint8_t* out = b.p;
    for (int y = 0; y < H; y += 4) {
      if (y > 0) out += 4 * b.step;  // never past the last row
      simd::Settle(out);
      uint8_t* const rows[4] = {out, out + b.step, out + 2 * b.step, out + step3};
      for (uint8_t* row : rows) {
        if constexpr (W == 16) {
          simd::Store(row, simd::PackUnsignedSat(left8 >> 5, right8 >> 5));
          right8 += pc;
        } else {
          simd::StoreLow<8>(row, simd::PackUnsignedSat(left8 >> 5, left8 >> 5));
        }
        left8 += pc;
      }
    }
  }
}

// Stores the first W bytes of v (16, 8 or 4) to rows 0 .. h - 1 from p.
template <int W>
[[gnu::always_inline]] inline void StoreRepeated(uint8_t* p, ptrdiff_t step, int h, simd::U8x16 v) {
  for (int y = 0; y < h; ++y) {
    if constexpr (W == 16)
      simd::Store(p + y * step, v);
    else
      simd::StoreLow<W>(p + y * step, v);
  }
}

template <int W, int H, class T>
inline void PredictVertical(SampleBlock<T> b) {
  if constexpr (sizeof(T) == 1 && (W == 16 || W == 8)) {
    // Reading the row above once equals reading it for each row while no row overlaps it.
    if (b.spacing == 1 && (b.step >= W || b.step <= -W))
      return StoreRepeated<W>(b.p, b.step, H,
                              W == 16 ? simd::Load<simd::U8x16>(b.p - b.step) : simd::LoadLow<8>(b.p - b.step));
  }
  // The neighbours are read before anything is written: where rows overlap, writing a row may change them.
  T top[W];
  for (int x = 0; x < W; ++x) top[x] = b.Get(x, -1);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.Set(x, y, top[x]);
}

template <int W, int H, class T>
inline void PredictHorizontal(SampleBlock<T> b) {
  // Rows no more than the block's width apart overlap the left column: read it whole before writing.
  const ptrdiff_t width = W * b.spacing;
  if (b.step <= width && b.step >= -width) {
    T left[H];
    for (int y = 0; y < H; ++y) left[y] = b.Get(-1, y);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) b.Set(x, y, left[y]);
    return;
  }
  for (int y = 0; y < H; ++y) {
    const T v = b.Get(-1, y);
    if constexpr (sizeof(T) == 1 && (W == 16 || W == 8)) {
      if (b.spacing == 1) {
        StoreRepeated<W>(b.p + y * b.step, b.step, 1, simd::U8x16{} + v);
        continue;
      }
    }
    for (int x = 0; x < W; ++x) b.Set(x, y, v);
  }
}

template <class T>
inline void Fill(SampleBlock<T> b, int x0, int y0, int w, int h, int32_t v) {
  if constexpr (sizeof(T) == 1) {
    if (b.spacing == 1 && (w == 16 || w == 4)) {
      const simd::U8x16 bytes = simd::U8x16{} + uint8_t(v);
      uint8_t* p = b.p + y0 * b.step + x0;
      return w == 16 ? StoreRepeated<16>(p, b.step, h, bytes) : StoreRepeated<4>(p, b.step, h, bytes);
    }
  }
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) b.Set(x, y, T(v));
}

// 16x16 luma DC.
template <class T>
inline void PredictDC16x16(SampleBlock<T> b, bool upper, bool left, int32_t mid) {
  int32_t top = 0, side = 0;
  for (int i = 0; i < 16; ++i) {
    if (upper) top += b.Get(i, -1);
    if (left) side += b.Get(-1, i);
  }
  const int32_t v = upper && left ? (top + side + 16) >> 5 : upper ? (top + 8) >> 4 : left ? (side + 8) >> 4 : mid;
  Fill(b, 0, 0, 16, 16, v);
}

// Chroma DC of an 8-wide block of H rows, one value per 4x4 block; the left column's presence is given per
// half (rows 0 .. H/2 - 1 and H/2 .. H - 1).
template <int H, class T>
inline void PredictChromaDC(SampleBlock<T> b, bool upper, bool leftUpperHalf, bool leftLowerHalf, int32_t mid) {
  // All sums before the first write, as in the other predictors.
  int32_t st[2] = {0, 0}, side[H / 4] = {};
  if (upper)
    for (int x = 0; x < 8; ++x) st[x / 4] += b.Get(x, -1);
  for (int g = 0; g < H / 4; ++g)
    if (g < H / 8 ? leftUpperHalf : leftLowerHalf)
      for (int y = 4 * g; y < 4 * g + 4; ++y) side[g] += b.Get(-1, y);
  for (int k = 0; k < H / 2; ++k) {
    const int xo = 4 * (k % 2), yo = 4 * (k / 2);
    const bool left = yo < H / 2 ? leftUpperHalf : leftLowerHalf;
    const int32_t sl = side[yo / 4];
    const int32_t t = st[xo / 4];
    int32_t v;
    if (xo == 4 && yo == 0)
      v = upper ? (t + 2) >> 2 : left ? (sl + 2) >> 2 : mid;
    else if (xo == 0 && yo > 0)
      v = left ? (sl + 2) >> 2 : upper ? (t + 2) >> 2 : mid;
    else
      v = upper && left ? (t + sl + 4) >> 3 : left ? (sl + 2) >> 2 : upper ? (t + 2) >> 2 : mid;
    Fill(b, xo, yo, 4, 4, v);
  }
}

}  // namespace zynqo::h264

namespace zynqo::h264 {

// Chroma prediction of an 8-wide block of H rows (8 for 4:2:0, 16 for 4:2:2) by the H.264 chroma mode numbers:
// 0 DC, 1 horizontal, 2 vertical, 3 plane. The caller has checked that the mode's neighbours are present.
template <int H, class T>
inline void PredictChroma(SampleBlock<T> b, uint32_t mode, bool upper, bool leftUpperHalf, bool leftLowerHalf,
                          int32_t mid, int64_t maxVal) {
  switch (mode) {
    case 0:
      return PredictChromaDC<H>(b, upper, leftUpperHalf, leftLowerHalf, mid);
    case 1:
      return PredictHorizontal<8, H>(b);
    case 2:
      return PredictVertical<8, H>(b);
    default:
      return PredictPlane<8, H>(b, maxVal);
  }
}

}  // namespace zynqo::h264

namespace zynqo::h264 {

// 8x8 prediction of 8-bit samples in byte vectors, for blocks whose upper, left and upper-left groups are all
// present. The reference is kept as one line from the lower left to the upper right: entries 0 to 7 the left column
// from the bottom up, 8 the corner, 9 to 24 the row above and its continuation. With all three groups present the
// reference filter is then one 3-tap pass along the line with its end samples repeated, and the diagonal modes are
// windows of one more 3-tap pass.
namespace intra8 {

using simd::U8x16;

// (a + 2b + c + 2) >> 2 exactly in bytes: the mean of a and c rounded down, then the mean with b rounded up.
[[gnu::always_inline]] inline U8x16 Tap3(U8x16 a, U8x16 b, U8x16 c) {
  const U8x16 floorMean = simd::Average(a, c) - ((a ^ c) & simd::Constant<U8x16, 1>());
  return simd::Average(floorMean, b);
}

// The prediction of the block by `mode` (0 to 8) from its neighbours in the plane (b.spacing 1): row y as 16-bit
// lanes.
[[gnu::always_inline]] inline void PredictRows(SampleBlock<uint8_t> b, bool upperRight, int mode,
                                               simd::I16x8 (&rows)[8]) {
  using simd::I16x8;
  using simd::U16x8;
  using simd::U32x4;
  using simd::U64x2;
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const uint8_t* above = b.p - b.step;
  uint64_t left = 0, top, topRight;
  for (int y = 0; y < 8; ++y) left |= uint64_t(b.p[y * b.step - 1]) << (56 - 8 * y);
  std::memcpy(&top, above, 8);
  if (upperRight)
    std::memcpy(&topRight, above + 8, 8);
  else
    topRight = (top >> 56) * kOnes;
  const U8x16 lo = simd::Cast<U8x16>(simd::U64x2{left, uint64_t(above[-1]) | top << 8});
  const U8x16 hi = simd::Cast<U8x16>(simd::U64x2{top >> 56 | topRight << 8, (topRight >> 56) * kOnes});
  constexpr U8x16 kFirst = {255};
  const U8x16 fLo = Tap3(simd::ShiftBytesUp<1>(lo) | (lo & kFirst), lo, simd::AlignBytes<1>(hi, lo));
  const U8x16 fHi = Tap3(simd::AlignBytes<15>(hi, lo), hi, simd::ShiftBytesDown<1>(hi));
  const U8x16 z{};
  auto widen = [&](U8x16 v) { return simd::Cast<I16x8>(simd::InterleaveLo(v, z)); };
  auto fill = [&](I16x8 v) {
    for (auto& row : rows) row = v;
  };
  // The 2-tap line from entry 0 and the 3-tap line from entry 1 of the filtered reference, for the modes that run
  // through the corner.
  auto tap2 = [&] { return simd::Average(fLo, simd::AlignBytes<1>(fHi, fLo)); };
  auto tap3 = [&] { return Tap3(fLo, simd::AlignBytes<1>(fHi, fLo), simd::AlignBytes<2>(fHi, fLo)); };
  switch (mode) {
    case 0:
      return fill(widen(simd::AlignBytes<9>(fHi, fLo)));
    case 1: {
      // Row y is entry 7 - y, spread from 16-bit lanes to 32 and 64 bits.
      const U16x8 w = simd::Cast<U16x8>(widen(fLo));
      const U16x8 w03 = simd::InterleaveLo(w, w), w47 = simd::InterleaveHi(w, w);
      const U32x4 q[4] = {simd::Cast<U32x4>(simd::InterleaveLo(simd::Cast<U32x4>(w03), simd::Cast<U32x4>(w03))),
                          simd::Cast<U32x4>(simd::InterleaveHi(simd::Cast<U32x4>(w03), simd::Cast<U32x4>(w03))),
                          simd::Cast<U32x4>(simd::InterleaveLo(simd::Cast<U32x4>(w47), simd::Cast<U32x4>(w47))),
                          simd::Cast<U32x4>(simd::InterleaveHi(simd::Cast<U32x4>(w47), simd::Cast<U32x4>(w47)))};
      for (int j = 0; j < 4; ++j) {
        const U64x2 v = simd::Cast<U64x2>(q[j]);
        rows[7 - 2 * j] = simd::Cast<I16x8>(simd::InterleaveLo(v, v));
        rows[6 - 2 * j] = simd::Cast<I16x8>(simd::InterleaveHi(v, v));
      }
      return;
    }
    case 2: {
      const U64x2 sums =
          simd::SumAbsDiff(simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<U64x2>(fLo),
                                                                simd::Cast<U64x2>(simd::AlignBytes<9>(fHi, fLo)))),
                           z);
      return fill(I16x8{} + int16_t((sums[0] + sums[1] + 8) >> 4));
    }
    case 3: {
      // Entry 9 + k and the two after it; the last window repeats the final sample.
      constexpr U8x16 kLast = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
      const U8x16 y = simd::AlignBytes<10>(fHi, fLo);
      const U8x16 g = Tap3(simd::AlignBytes<9>(fHi, fLo), y, simd::Select(kLast, y, simd::AlignBytes<11>(fHi, fLo)));
      rows[0] = widen(g);
      rows[1] = widen(simd::ShiftBytesDown<1>(g));
      rows[2] = widen(simd::ShiftBytesDown<2>(g));
      rows[3] = widen(simd::ShiftBytesDown<3>(g));
      rows[4] = widen(simd::ShiftBytesDown<4>(g));
      rows[5] = widen(simd::ShiftBytesDown<5>(g));
      rows[6] = widen(simd::ShiftBytesDown<6>(g));
      rows[7] = widen(simd::ShiftBytesDown<7>(g));
      return;
    }
    case 4: {  // byte j centred on entry 1 + j; row y starts at the entry 8 - y.
      const U8x16 g = tap3();
      rows[0] = widen(simd::ShiftBytesDown<7>(g));
      rows[1] = widen(simd::ShiftBytesDown<6>(g));
      rows[2] = widen(simd::ShiftBytesDown<5>(g));
      rows[3] = widen(simd::ShiftBytesDown<4>(g));
      rows[4] = widen(simd::ShiftBytesDown<3>(g));
      rows[5] = widen(simd::ShiftBytesDown<2>(g));
      rows[6] = widen(simd::ShiftBytesDown<1>(g));
      rows[7] = widen(g);
      return;
    }
    case 7: {
      // Even rows from the 2-tap line of the row above, odd rows from its 3-tap line, each pair one sample on.
      const U8x16 t = simd::AlignBytes<9>(fHi, fLo), t1 = simd::AlignBytes<10>(fHi, fLo);
      const U8x16 f2 = simd::Average(t, t1), f3 = Tap3(t, t1, simd::AlignBytes<11>(fHi, fLo));
      rows[0] = widen(f2);
      rows[1] = widen(f3);
      rows[2] = widen(simd::ShiftBytesDown<1>(f2));
      rows[3] = widen(simd::ShiftBytesDown<1>(f3));
      rows[4] = widen(simd::ShiftBytesDown<2>(f2));
      rows[5] = widen(simd::ShiftBytesDown<2>(f3));
      rows[6] = widen(simd::ShiftBytesDown<3>(f2));
      rows[7] = widen(simd::ShiftBytesDown<3>(f3));
      return;
    }
    case 5: {
      // With F2 and F3 the 2-tap and 3-tap lines (entry j the mean of entries j and j + 1, and centred on j), rows
      // 0 and 1 are F2 and F3 from the corner on. Rows 2m and 2m + 1 are those moved m samples on, with m samples of
      // F3 at every second entry down the left column in front: the odd entries for the even rows, the even ones for
      // the odd rows.
      constexpr U8x16 kFront = {255, 255, 255};
      const U8x16 f2 = tap2(), g = tap3();
      const simd::U16x8 gw = simd::Cast<simd::U16x8>(g);
      // Bytes 0 to 7 F3 at entries 1, 3, .. 15; bytes 8 to 15 at entries 2, 4, .. 16.
      const U8x16 split = simd::PackUnsignedSat(simd::Cast<I16x8>(gw & simd::Constant<simd::U16x8, 0xFF>()),
                                                simd::Cast<I16x8>(gw >> 8));
      const U8x16 even = simd::Select(kFront, simd::ShiftBytesDown<1>(split), simd::ShiftBytesDown<5>(f2));
      const U8x16 odd = simd::Select(kFront, simd::ShiftBytesDown<8>(split), simd::ShiftBytesDown<4>(g));
      rows[0] = widen(simd::ShiftBytesDown<3>(even));
      rows[1] = widen(simd::ShiftBytesDown<3>(odd));
      rows[2] = widen(simd::ShiftBytesDown<2>(even));
      rows[3] = widen(simd::ShiftBytesDown<2>(odd));
      rows[4] = widen(simd::ShiftBytesDown<1>(even));
      rows[5] = widen(simd::ShiftBytesDown<1>(odd));
      rows[6] = widen(even);
      rows[7] = widen(odd);
      return;
    }
    case 6: {
      // The interleave of F2 and F3 one on (entries 0, 1, 1, 2, .. 7, 8) and then F3 along the row above: row y
      // starts 2(7 - y) bytes into it.
      const U8x16 f2 = tap2(), g = tap3();
      const U8x16 lower = simd::InterleaveLo(f2, g);
      const U8x16 upper = simd::Cast<U8x16>(simd::InterleaveHi(simd::Cast<U64x2>(lower), simd::Cast<U64x2>(g)));
      rows[0] = widen(simd::ShiftBytesDown<6>(upper));
      rows[1] = widen(simd::ShiftBytesDown<4>(upper));
      rows[2] = widen(simd::ShiftBytesDown<2>(upper));
      rows[3] = widen(upper);
      rows[4] = widen(simd::ShiftBytesDown<6>(lower));
      rows[5] = widen(simd::ShiftBytesDown<4>(lower));
      rows[6] = widen(simd::ShiftBytesDown<2>(lower));
      rows[7] = widen(lower);
      return;
    }
    default: {
      // The left column top down, its last sample repeated (byte-reversed in a general register, where SSE2 has no
      // byte shuffle): row y is 2y bytes into the interleave of its 2-tap line and its 3-tap line one on.
      const uint64_t up = simd::Cast<U64x2>(fLo)[0];
      const U8x16 u = simd::Cast<U8x16>(U64x2{__builtin_bswap64(up), (up & 0xFF) * kOnes});
      const U8x16 u1 = simd::ShiftBytesDown<1>(u);
      const U8x16 f2 = simd::Average(u, u1), f3 = Tap3(u, u1, simd::ShiftBytesDown<2>(u));
      const U8x16 lower = simd::InterleaveLo(f2, f3), upper = simd::InterleaveHi(f2, f3);
      const U8x16 middle = simd::AlignBytes<8>(upper, lower);
      rows[0] = widen(lower);
      rows[1] = widen(simd::ShiftBytesDown<2>(lower));
      rows[2] = widen(simd::ShiftBytesDown<4>(lower));
      rows[3] = widen(simd::ShiftBytesDown<6>(lower));
      rows[4] = widen(middle);
      rows[5] = widen(simd::ShiftBytesDown<2>(middle));
      rows[6] = widen(simd::ShiftBytesDown<4>(middle));
      rows[7] = widen(simd::ShiftBytesDown<6>(middle));
      return;
    }
  }
}

}  // namespace intra8

// 4x4 prediction of 8-bit samples into one vector, row y in bytes 4y to 4y + 3, from the reference as it stands
// after substitution. The directional modes are windows of two filtered lines: the reference line e (entries 0 to
// 3 the left column from the bottom up, 4 the corner, 5 to 12 the row above and its continuation, 13 repeating the
// last), its 3-tap line F3 (entry j centred on e[j]) and its 2-tap line F2 (entry j the mean of e[j] and e[j + 1]).
namespace intra4 {

using simd::U16x8;
using simd::U32x4;
using simd::U64x2;
using simd::U8x16;

// The reference of a block, four samples to a word with the first in the low byte: the left column top down, the
// row above, its upper-right continuation, and the corner in the low byte of `corner`.
struct Edges {
  uint32_t left, top, topRight, corner;
};

inline constexpr uint32_t kBytes = 0x01010101u;

// Gathers the reference of the block at p from the plane, substituting as GatherRef does.
[[gnu::always_inline]] inline Edges LoadEdges(const uint8_t* p, ptrdiff_t step, IntraGroups g) {
  constexpr uint32_t kMid = 128 * kBytes;
  Edges e;
  if (g.upper)
    std::memcpy(&e.top, p - step, 4);
  else
    e.top = kMid;
  if (g.upperRight)
    std::memcpy(&e.topRight, p - step + 4, 4);
  else
    e.topRight = (e.top >> 24) * kBytes;
  e.left = g.left ? uint32_t(p[-1]) | uint32_t(p[step - 1]) << 8 | uint32_t(p[2 * step - 1]) << 16 |
                        uint32_t(p[3 * step - 1]) << 24
                  : kMid;
  e.corner = g.upperLeft ? p[-step - 1] : 128;
  return e;
}

// The sum of the four bytes of w.
[[gnu::always_inline]] inline uint32_t ByteSum(uint32_t w) {
  const uint32_t pairs = (w & 0x00FF00FFu) + (w >> 8 & 0x00FF00FFu);
  return (pairs & 0xFFFF) + (pairs >> 16);
}

// The DC of mode 2 from the groups present; 128 when neither is.
[[gnu::always_inline]] inline uint32_t DC(Edges e, bool upper, bool left) {
  if (upper && left) return (ByteSum(e.top) + ByteSum(e.left) + 4) >> 3;
  if (upper) return (ByteSum(e.top) + 2) >> 2;
  if (left) return (ByteSum(e.left) + 2) >> 2;
  return 128;
}

// Rows 0 to 3 from the first four bytes of a, b, c and d.
[[gnu::always_inline]] inline U8x16 Rows(U8x16 a, U8x16 b, U8x16 c, U8x16 d) {
  const U32x4 ab = simd::InterleaveLo(simd::Cast<U32x4>(a), simd::Cast<U32x4>(b));
  const U32x4 cd = simd::InterleaveLo(simd::Cast<U32x4>(c), simd::Cast<U32x4>(d));
  return simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<U64x2>(ab), simd::Cast<U64x2>(cd)));
}
// Byte j from byte I_j of v, in one shuffle: only for builds with kFastByteShuffle.
template <int... I>
[[gnu::always_inline]] inline U8x16 Pick(U8x16 v) {
  static_assert(sizeof...(I) == 16 && simd::kFastByteShuffle);
  return simd::ShuffleBytes(v, U8x16{uint8_t(I)...});
}
// Row y from bytes O_y to O_y + 3 of v.
template <int O0, int O1, int O2, int O3>
[[gnu::always_inline]] inline U8x16 Windows(U8x16 v) {
  if constexpr (simd::kFastByteShuffle)
    return Pick<O0, O0 + 1, O0 + 2, O0 + 3, O1, O1 + 1, O1 + 2, O1 + 3, O2, O2 + 1, O2 + 2, O2 + 3, O3, O3 + 1, O3 + 2,
                O3 + 3>(v);
  return Rows(simd::ShiftBytesDown<O0>(v), simd::ShiftBytesDown<O1>(v), simd::ShiftBytesDown<O2>(v),
              simd::ShiftBytesDown<O3>(v));
}

// The 3-tap line of v, entry j centred on v[j]; no mode reads entry 0, which lacks its left neighbour.
[[gnu::always_inline]] inline U8x16 Tap3Line(U8x16 v) {
  return intra8::Tap3(simd::ShiftBytesUp<1>(v), v, simd::ShiftBytesDown<1>(v));
}

// The reference line e. (A lambda in Predict, GCC called it out of line, with the edges through memory.)
[[gnu::always_inline]] inline U8x16 Line(Edges e) {
  return simd::Cast<U8x16>(U32x4{__builtin_bswap32(e.left), e.corner | e.top << 8, e.top >> 24 | e.topRight << 8,
                                 (e.topRight >> 24) * kBytes});
}

// The prediction by `mode` (0 to 8); `substituted` is set when the mode reads a group that is missing (the upper
// right never counts).
[[gnu::always_inline]] inline U8x16 Predict(Edges e, int mode, IntraGroups g, bool& substituted) {
  // The filtered forms of the reference line, for the modes that need them.
  auto f2Of = [](U8x16 v) { return simd::Average(v, simd::ShiftBytesDown<1>(v)); };
  const bool all = g.upper && g.left && g.upperLeft;
  switch (mode) {
    case 0:
      substituted = !g.upper;
      return simd::Cast<U8x16>(U32x4{} + e.top);
    case 1: {
      substituted = !g.left;
      const U8x16 v = simd::Cast<U8x16>(U32x4{e.left, 0, 0, 0});
      if constexpr (simd::kFastByteShuffle) return Pick<0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3>(v);
      const U16x8 pairs = simd::Cast<U16x8>(simd::InterleaveLo(v, v));
      return simd::Cast<U8x16>(simd::InterleaveLo(pairs, pairs));
    }
    case 2:
      substituted = false;
      return simd::Cast<U8x16>(U32x4{} + DC(e, g.upper, g.left) * kBytes);
    case 3:
      substituted = !g.upper;
      return Windows<6, 7, 8, 9>(Tap3Line(Line(e)));
    case 4:
      substituted = !all;
      return Windows<4, 3, 2, 1>(Tap3Line(Line(e)));
    case 5: {
      // Rows 2 and 3 are rows 0 and 1 one sample on, with F3[3] and F3[2] in front.
      substituted = !all;
      constexpr U8x16 kAt3 = {0, 0, 0, 255};
      const U8x16 v = Line(e), f3 = Tap3Line(v), f2 = f2Of(v);
      if constexpr (simd::kFastByteShuffle) {
        // F2[2 .. 9] then F3[2 .. 9].
        const U8x16 m = simd::Lo64(simd::ShiftBytesDown<2>(f2), simd::ShiftBytesDown<2>(f3));
        return Pick<2, 3, 4, 5, 10, 11, 12, 13, 9, 2, 3, 4, 8, 10, 11, 12>(m);
      }
      return Rows(simd::ShiftBytesDown<4>(f2), simd::ShiftBytesDown<4>(f3),
                  simd::ShiftBytesDown<3>(simd::Select(kAt3, f3, f2)),
                  simd::ShiftBytesDown<3>(simd::Select(kAt3, simd::ShiftBytesUp<1>(f3), f3)));
    }
    case 6: {
      // The interleave F2[0], F3[1], F2[1], F3[2], ... gives rows 3 to 1 and the start of row 0, whose last two
      // samples F3[5], F3[6] go in at bytes 8 and 9.
      substituted = !all;
      constexpr U8x16 kAt89 = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255};
      const U8x16 v = Line(e), f3 = Tap3Line(v);
      const U8x16 mixed = simd::InterleaveLo(f2Of(v), simd::ShiftBytesDown<1>(f3));
      return Windows<6, 4, 2, 0>(simd::Select(kAt89, simd::ShiftBytesUp<3>(f3), mixed));
    }
    case 7: {
      substituted = !g.upper;
      const U8x16 v = Line(e), f3 = Tap3Line(v), f2 = f2Of(v);
      if constexpr (simd::kFastByteShuffle) {
        // F2[5 .. 12] then F3[5 .. 12].
        const U8x16 m = simd::Lo64(simd::ShiftBytesDown<5>(f2), simd::ShiftBytesDown<5>(f3));
        return Pick<0, 1, 2, 3, 9, 10, 11, 12, 1, 2, 3, 4, 10, 11, 12, 13>(m);
      }
      return Rows(simd::ShiftBytesDown<5>(f2), simd::ShiftBytesDown<6>(f3), simd::ShiftBytesDown<6>(f2),
                  simd::ShiftBytesDown<7>(f3));
    }
    default: {
      // The left column top down, its last sample repeated: row y is entries 2y to 2y + 3 of the interleave of
      // its 2-tap line and its 3-tap line one on.
      substituted = !g.left;
      const uint32_t last = (e.left >> 24) * kBytes;
      const U8x16 u = simd::Cast<U8x16>(U32x4{e.left, last, last, last});
      return Windows<0, 2, 4, 6>(simd::InterleaveLo(f2Of(u), simd::ShiftBytesDown<1>(Tap3Line(u))));
    }
  }
}

// Stores the four rows of v. (The residual paths take the rows out as lanes instead, see StoreRows4x4; here, where
// the next blocks' edges are taken from the same vector, shifting measured faster.)
[[gnu::always_inline]] inline void StoreRows(uint8_t* p, ptrdiff_t step, U8x16 v) {
  simd::StoreLow<4>(p, v);
  simd::StoreLow<4>(p + step, simd::ShiftBytesDown<4>(v));
  simd::StoreLow<4>(p + 2 * step, simd::ShiftBytesDown<8>(v));
  simd::StoreLow<4>(p + 3 * step, simd::ShiftBytesDown<12>(v));
}

}  // namespace intra4

}  // namespace zynqo::h264
