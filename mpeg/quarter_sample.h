// MPEG-4 quarter-sample interpolation (ISO/IEC 14496-2 quarter-sample motion compensation): the eight-tap
// half-sample filter (-1, 3, -6, 20, 20, -6, 3, -1) / 32 with mirroring at the edges of the reference block, and
// the quarter positions as rounded means of a half-sample value and its integer neighbour.
//
// The filter reads only the W + 1 by H + 1 samples of the block (the extra column for a horizontal fraction, the
// extra row for a vertical one); the taps that fall outside mirror back into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "motion/half_sample.h"

namespace zynqo::mpeg {

using QuarterPelKernel = void (*)(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

namespace quarter_sample {

using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::U8x16;

// Index m of a tap in 0 .. Last mirrored into the block: -1, -2, -3 to 0, 1, 2 and Last + 1 .. + 3 to Last ..
// Last - 2.
constexpr int Mirror(int m, int last) { return m < 0 ? -m - 1 : m > last ? 2 * last + 1 - m : m; }

// The filter on eight 16-bit tap vectors: clamp((8 S + 128 - R) >> 8) with S the unscaled sum, which equals
// (S + 16 - R) >> 5 and keeps every sum within 16 bits.
template <int R>
[[gnu::always_inline]] inline I16x8 Filter(const I16x8 (&t)[8]) {
  const I16x8 s = 20 * (t[3] + t[4]) - 6 * (t[2] + t[5]) + 3 * (t[1] + t[6]) - (t[0] + t[7]);
  return (s + simd::Splat<I16x8>(16 - R)) >> 5;
}

// The taps of a row, widened: lo[t] holds e[t .. t + 7] and hi[t] e[t + 8 .. t + 15], where e[3 + i] is
// sample i of the row for i = -3 .. W + 3, mirrored at both ends. Built in registers from the W + 1 samples.
template <int W>
struct RowTaps {
  I16x8 lo[8], hi[8];
};

[[gnu::always_inline]] inline uint32_t Bytes4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return a | (b << 8) | (c << 16) | (d << 24);
}

template <int W>
[[gnu::always_inline]] inline RowTaps<W> MirroredTaps(const uint8_t* p) {
  const U8x16 row = LoadBytes<W>(p);
  const uint32_t last = p[W];
  // The three mirrored samples before sample 0, and those after sample W.
  const U8x16 head = simd::Cast<U8x16>(simd::U32x4{Bytes4(p[2], p[1], p[0], 0), 0, 0, 0});
  const uint64_t tail = Bytes4(last, last, p[W - 1], p[W - 2]);
  RowTaps<W> taps;
  // Tap t of outputs 0 .. 7 is bytes t .. t + 7 of e, of outputs 8 .. 15 bytes t + 8 .. t + 15.
  const auto spread = [&taps](U8x16 first, U8x16 second) {
    [&]<int... T>(std::integer_sequence<int, T...>) {
      ((taps.lo[T] = simd::WidenLo(simd::ShiftBytesDown<T>(first)),
        taps.hi[T] = simd::WidenLo(simd::ShiftBytesDown<T>(second))),
       ...);
    }
    (std::make_integer_sequence<int, 8>());
  };
  if constexpr (W == 8) {
    // e[0 .. 14] in one vector: head, samples 0 .. 7, then sample 8 and the tail at bytes 11 .. 14.
    const U8x16 e = simd::ShiftBytesUp<3>(row) | head | simd::Cast<U8x16>(simd::U64x2{0, tail << 24});
    spread(e, U8x16{});
  } else {
    // e[0 .. 15] and e[16 .. 22]: samples 13 .. 15, then sample 16 and the tail at bytes 3 .. 6.
    const U8x16 lo = simd::ShiftBytesUp<3>(row) | head;
    const U8x16 hi = simd::ShiftBytesDown<13>(row) | simd::Cast<U8x16>(simd::U64x2{tail << 24, 0});
    spread(lo, simd::AlignBytes<8>(hi, lo));
  }
  return taps;
}

// The horizontal stage on one row of W (8 or 16) outputs, as 16-bit lanes: the half-sample value (Fx 2) or its
// mean with the sample on its left (Fx 1) or right (Fx 3). Reads W + 1 samples.
template <int W, int Fx, int R>
[[gnu::always_inline]] inline U8x16 HorizontalRow(const uint8_t* p) {
  const RowTaps<W> t = MirroredTaps<W>(p);
  const U8x16 half = simd::PackUnsignedSat(Filter<R>(t.lo), W > 8 ? Filter<R>(t.hi) : I16x8{});
  if constexpr (Fx == 2) {
    return half;
  } else {
    // The integer sample beside the half-sample position: tap 3 (sample i) or tap 4 (sample i + 1).
    const U8x16 beside = simd::PackUnsignedSat(t.lo[Fx == 1 ? 3 : 4], W > 8 ? t.hi[Fx == 1 ? 3 : 4] : I16x8{});
    return motion::Mean2<R>(half, beside);
  }
}

// The horizontal stage on eight rows of 8 outputs at once, transposed so that each tap is a whole vector of the
// eight rows and the mirroring is a choice of vector: the same values as HorizontalRow<8, Fx, R> for each row.
// Reads 9 samples of each row.
template <int Fx, int R>
[[gnu::always_inline]] inline void HorizontalRows8(const uint8_t* p, ptrdiff_t step, U8x16 (&out)[8]) {
  using simd::InterleaveHi;
  using simd::InterleaveLo;
  using simd::U16x8;
  using simd::U32x4;
  U8x16 a[8], b[8];  // samples 0 .. 7 and 1 .. 8 of each row
  for (int y = 0; y < 8; ++y) a[y] = LoadBytes<8>(p + y * step), b[y] = LoadBytes<8>(p + y * step + 1);
  // Columns 0 .. 7 of a, two to a vector; then column 7 of b (sample 8).
  U16x8 pa[4], pb[4];
  U32x4 qa[4], qb[2];
  for (int k = 0; k < 4; ++k) {
    pa[k] = simd::Cast<U16x8>(InterleaveLo(a[2 * k], a[2 * k + 1]));
    pb[k] = simd::Cast<U16x8>(InterleaveLo(b[2 * k], b[2 * k + 1]));
  }
  qa[0] = simd::Cast<U32x4>(InterleaveLo(pa[0], pa[1])), qa[1] = simd::Cast<U32x4>(InterleaveHi(pa[0], pa[1]));
  qa[2] = simd::Cast<U32x4>(InterleaveLo(pa[2], pa[3])), qa[3] = simd::Cast<U32x4>(InterleaveHi(pa[2], pa[3]));
  qb[0] = simd::Cast<U32x4>(InterleaveHi(pb[0], pb[1])), qb[1] = simd::Cast<U32x4>(InterleaveHi(pb[2], pb[3]));
  I16x8 c[9];
  for (int k = 0; k < 2; ++k) {
    const U8x16 lo = simd::Cast<U8x16>(InterleaveLo(qa[k], qa[k + 2]));  // columns 4k, 4k + 1
    const U8x16 hi = simd::Cast<U8x16>(InterleaveHi(qa[k], qa[k + 2]));  // columns 4k + 2, 4k + 3
    c[4 * k] = simd::WidenLo(lo), c[4 * k + 1] = simd::WidenHi(lo);
    c[4 * k + 2] = simd::WidenLo(hi), c[4 * k + 3] = simd::WidenHi(hi);
  }
  c[8] = simd::WidenHi(simd::Cast<U8x16>(InterleaveHi(qb[0], qb[1])));
  // Output column i takes taps e[i .. i + 7], e[3 + m] being column m mirrored into 0 .. 8.
  I16x8 o[8];
  for (int i = 0; i < 8; ++i) {
    I16x8 t[8];
    for (int k = 0; k < 8; ++k) t[k] = c[Mirror(i + k - 3, 8)];
    o[i] = Filter<R>(t);
  }
  U8x16 cols[4];
  for (int k = 0; k < 4; ++k) cols[k] = simd::PackUnsignedSat(o[2 * k], o[2 * k + 1]);
  // Back to rows: cols[k] holds output columns 2k and 2k + 1.
  const U16x8 l0 = simd::Cast<U16x8>(InterleaveLo(cols[0], cols[1]));  // columns 0, 2 of each row
  const U16x8 l1 = simd::Cast<U16x8>(InterleaveHi(cols[0], cols[1]));  // 1, 3
  const U16x8 l2 = simd::Cast<U16x8>(InterleaveLo(cols[2], cols[3]));  // 4, 6
  const U16x8 l3 = simd::Cast<U16x8>(InterleaveHi(cols[2], cols[3]));  // 5, 7
  const U8x16 even[2] = {simd::Cast<U8x16>(InterleaveLo(l0, l2)), simd::Cast<U8x16>(InterleaveHi(l0, l2))};
  const U8x16 odd[2] = {simd::Cast<U8x16>(InterleaveLo(l1, l3)), simd::Cast<U8x16>(InterleaveHi(l1, l3))};
  for (int h = 0; h < 2; ++h) {
    const U8x16 r01 = InterleaveLo(even[h], odd[h]), r23 = InterleaveHi(even[h], odd[h]);  // rows 4h .. 4h + 3
    out[4 * h] = r01, out[4 * h + 1] = simd::ShiftBytesDown<8>(r01);
    out[4 * h + 2] = r23, out[4 * h + 3] = simd::ShiftBytesDown<8>(r23);
  }
  if constexpr (Fx != 2) {
    for (int y = 0; y < 8; ++y) out[y] = motion::Mean2<R>(out[y], Fx == 1 ? a[y] : b[y]);
  }
}

template <int W, int H, int Fx, int Fy, int R>
void InterpolateQuarterPel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  static_assert(Fx != 0 || Fy != 0);
  const ptrdiff_t step = srcStep;
  constexpr bool kByEight = W == 8 && H == 8 && Fx != 0;  // the horizontal stage eight rows at a time
  if constexpr (Fy == 0) {
    if constexpr (kByEight) {
      U8x16 rows[8];
      HorizontalRows8<Fx, R>(pSrc, step, rows);
      for (int y = 0; y < H; ++y) StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), rows[y]);
    } else {
      for (int y = 0; y < H; ++y)
        StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), HorizontalRow<W, Fx, R>(pSrc + y * step));
    }
  } else {
    // The H + 1 rows of the block (after the horizontal stage), widened once.
    I16x8 lo[H + 1], hi[H + 1];
    U8x16 rows[H + 1];
    if constexpr (kByEight) {
      U8x16 first[8];
      HorizontalRows8<Fx, R>(pSrc, step, first);
      for (int m = 0; m < 8; ++m) rows[m] = first[m];
      rows[8] = HorizontalRow<W, Fx, R>(pSrc + 8 * step);
    }
    for (int m = 0; m <= H; ++m) {
      if constexpr (Fx == 0) {
        rows[m] = LoadBytes<W>(pSrc + m * step);
      } else if constexpr (!kByEight) {
        rows[m] = HorizontalRow<W, Fx, R>(pSrc + m * step);
      }
      lo[m] = simd::WidenLo(rows[m]);
      hi[m] = simd::WidenHi(rows[m]);
    }
    for (int y = 0; y < H; ++y) {
      I16x8 tl[8], th[8];
      for (int t = 0; t < 8; ++t) {
        const int m = Mirror(y - 3 + t, H);
        tl[t] = lo[m];
        th[t] = hi[m];
      }
      U8x16 out = simd::PackUnsignedSat(Filter<R>(tl), W > 8 ? Filter<R>(th) : I16x8{});
      if constexpr (Fy != 2) out = motion::Mean2<R>(out, rows[Fy == 1 ? y : y + 1]);
      StoreBytes<W>(pDst + y * ptrdiff_t(dstStep), out);
    }
  }
}

template <int W, int H, int Position, int R>
constexpr QuarterPelKernel Entry() {
  if constexpr (Position == 0) {
    return motion::CopyBlock<W, H>;
  } else {
    return InterpolateQuarterPel<W, H, (Position & 3), (Position >> 2), R>;
  }
}

template <int W, int H, int... P>
constexpr auto MakeTable(std::integer_sequence<int, P...>) {
  return std::array<QuarterPelKernel, 32>{Entry<W, H, (P >> 1), (P & 1)>()...};
}

}  // namespace quarter_sample

// Kernels by (quarterPelPosition & 15) * 2 + (roundingControl & 1); position 0 is the block copy.
template <int W, int H>
inline constexpr std::array<QuarterPelKernel, 32> kQuarterPelTable =
    quarter_sample::MakeTable<W, H>(std::make_integer_sequence<int, 32>());

constexpr int QuarterPelIndex(int32_t position, int32_t roundingControl) {
  return (position & 15) * 2 + (roundingControl & 1);
}

}  // namespace zynqo::mpeg
