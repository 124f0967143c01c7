// The VC-1 bicubic quarter-sample filter (SMPTE 421M, 8.3.6.5.2): four taps in each direction with a fraction,
// the vertical pass first. One kernel per block size and position, the taps and shifts constants in its loops.
#include <array>
#include <utility>

#include "motion/row_access.h"
#include "simd/simd.h"
#include "vc1/quarter_sample.h"

namespace zynqo::vc1 {
namespace {

using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::I32x4;
using simd::U8x16;

// Taps at offsets -1, 0, +1, +2 by quarter fraction.
constexpr int16_t kTaps[4][4] = {{0, 0, 0, 0}, {-4, 53, 18, -3}, {-1, 9, 9, -1}, {-3, 18, 53, -4}};
constexpr int kShift[4] = {0, 6, 4, 6};
// The two-direction case: the first (vertical) pass shifts by this, the second by 7.
constexpr int FirstPassShift(int dx, int dy) { return kShift[dx] + kShift[dy] - 7; }

// Up to 16 samples widened to 16 bits.
struct Wide {
  I16x8 lo, hi;
};
template <int Bytes>
[[gnu::always_inline]] inline Wide Load16(const uint8_t* p) {
  const U8x16 v = LoadBytes<Bytes>(p);
  if constexpr (Bytes == 16)
    return {simd::WidenLo(v), simd::WidenHi(v)};
  else
    return {simd::WidenLo(v), I16x8{}};
}

// The taps as vectors. They are read through a volatile view so that the compiler keeps one 16-bit multiply per
// tap instead of expanding each constant into shifts and adds, which costs more on these short rows.
struct TapVectors {
  I16x8 t[4];
};
template <int F>
[[gnu::always_inline]] inline TapVectors LoadTaps() {
  const volatile int16_t* taps = kTaps[F];
  return {{simd::Splat<I16x8>(taps[0]), simd::Splat<I16x8>(taps[1]), simd::Splat<I16x8>(taps[2]),
           simd::Splat<I16x8>(taps[3])}};
}

// t0 a + t1 b + t2 c + t3 d + round, in 16-bit lanes (one-direction and first-pass sums stay within 18200).
[[gnu::always_inline]] inline I16x8 Taps16(const TapVectors& t, I16x8 a, I16x8 b, I16x8 c, I16x8 d, I16x8 round) {
  return a * t.t[0] + b * t.t[1] + c * t.t[2] + d * t.t[3] + round;
}

template <int Bytes>
[[gnu::always_inline]] inline void StoreClamped(uint8_t* p, I16x8 lo, I16x8 hi) {
  StoreBytes<Bytes>(p, simd::PackUnsignedSat(lo, hi));
}

// One direction: s(k) is the sample k - 1 samples along (k = 0..3) of output row y.
template <int W, int F, bool Vertical>
void OneDirection(const uint8_t* src, ptrdiff_t step, uint8_t* dst, ptrdiff_t dstStep, int h, int r) {
  constexpr int S = kShift[F];
  // Vertical rounds with 2^(S-1) - 1 + r, horizontal with 2^(S-1) - r.
  const I16x8 round = simd::Splat<I16x8>(int16_t(Vertical ? (1 << (S - 1)) - 1 + r : (1 << (S - 1)) - r));
  const ptrdiff_t along = Vertical ? step : 1;
  const TapVectors taps = LoadTaps<F>();
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = src + y * step;
    const Wide a = Load16<W>(p - along), b = Load16<W>(p), c = Load16<W>(p + along), d = Load16<W>(p + 2 * along);
    const I16x8 lo = Taps16(taps, a.lo, b.lo, c.lo, d.lo, round) >> S;
    const I16x8 hi = W == 16 ? Taps16(taps, a.hi, b.hi, c.hi, d.hi, round) >> S : I16x8{};
    StoreClamped<W>(dst + y * dstStep, lo, hi);
  }
}

// The source columns of one row in 16-bit strips of eight: a from column -1, b from 7 and c from 15 (only 15 ..
// w + 1 used). Narrow blocks hold -1 .. 6 in a and 7 .. 9 in b. Loads never pass column w + 1.
template <int W>
struct Strips {
  I16x8 a, b, c;
};
template <int W>
[[gnu::always_inline]] inline Strips<W> LoadStrips(const uint8_t* p) {
  if constexpr (W == 16) {
    const U8x16 left = simd::Load<U8x16>(p - 1), right = simd::Load<U8x16>(p + 2);
    return {simd::WidenLo(left), simd::WidenHi(left), simd::ShiftBytesDown<10>(simd::WidenHi(right))};
  } else {
    return {simd::WidenLo(simd::LoadLow<8>(p - 1)), simd::ShiftBytesDown<10>(simd::WidenLo(simd::LoadLow<8>(p + 2))),
            I16x8{}};
  }
}

// The vertical pass of one strip: four rows, the taps of Fy, rounding, shift S1; 16-bit sums suffice.
template <int S1>
[[gnu::always_inline]] inline I16x8 VerticalPass(const TapVectors& t, I16x8 r0, I16x8 r1, I16x8 r2, I16x8 r3,
                                                 I16x8 round) {
  return Taps16(t, r0, r1, r2, r3, round) >> S1;
}

// The horizontal pass of eight outputs from the intermediates of columns x - 1 .. x + 10 held in (hi:lo). The
// intermediates of 8-bit samples lie within -255 .. 2295, so each product fits 16 bits; the negative taps are
// summed first and the rest added with saturation, which only ever saturates where the result clamps to 255.
[[gnu::always_inline]] inline I16x8 HorizontalPass(const TapVectors& t, I16x8 lo, I16x8 hi, I16x8 round) {
  const I16x8 m0 = lo, m1 = simd::AlignBytes<2>(hi, lo), m2 = simd::AlignBytes<4>(hi, lo),
              m3 = simd::AlignBytes<6>(hi, lo);
  const I16x8 negative = m0 * t.t[0] + m3 * t.t[3] + round;
  return simd::AddSat(simd::AddSat(negative, m1 * t.t[1]), m2 * t.t[2]) >> 7;
}

// Both directions, row by row: the vertical pass of the row's w + 3 columns, then the horizontal pass from
// registers. The widened source rows slide down, so each is loaded once.
template <int W, int Fx, int Fy>
void TwoDirections(const uint8_t* src, ptrdiff_t step, uint8_t* dst, ptrdiff_t dstStep, int h, int r) {
  constexpr int S1 = FirstPassShift(Fx, Fy);
  const I16x8 round1 = simd::Splat<I16x8>(int16_t((1 << S1 >> 1) - (S1 > 0 ? 1 : 0) + r));
  const I16x8 round2 = simd::Splat<I16x8>(int16_t(64 - r));
  const TapVectors vertical = LoadTaps<Fy>(), horizontal = LoadTaps<Fx>();
  Strips<W> s0 = LoadStrips<W>(src - step), s1 = LoadStrips<W>(src), s2 = LoadStrips<W>(src + step);
  for (int y = 0; y < h; ++y) {
    const Strips<W> s3 = LoadStrips<W>(src + (y + 2) * step);
    const I16x8 a = VerticalPass<S1>(vertical, s0.a, s1.a, s2.a, s3.a, round1);
    const I16x8 b = VerticalPass<S1>(vertical, s0.b, s1.b, s2.b, s3.b, round1);
    I16x8 lo = HorizontalPass(horizontal, a, b, round2), hi{};
    if constexpr (W == 16) {
      const I16x8 c = VerticalPass<S1>(vertical, s0.c, s1.c, s2.c, s3.c, round1);
      hi = HorizontalPass(horizontal, b, c, round2);
    }
    StoreClamped<W>(dst + y * dstStep, lo, hi);
    s0 = s1;
    s1 = s2;
    s2 = s3;
  }
}

template <int W, int H, int Fx, int Fy>
void Bicubic(const uint8_t* src, ptrdiff_t step, uint8_t* dst, ptrdiff_t dstStep, int r) {
  if constexpr (Fx == 0 && Fy == 0) {
    for (int y = 0; y < H; ++y) StoreBytes<W>(dst + y * dstStep, LoadBytes<W>(src + y * step));
  } else if constexpr (Fy == 0) {
    OneDirection<W, Fx, false>(src, step, dst, dstStep, H, r);
  } else if constexpr (Fx == 0) {
    OneDirection<W, Fy, true>(src, step, dst, dstStep, H, r);
  } else {
    TwoDirections<W, Fx, Fy>(src, step, dst, dstStep, H, r);
  }
}

using BicubicKernel = void (*)(const uint8_t*, ptrdiff_t, uint8_t*, ptrdiff_t, int);

template <int W, int H, int... Position>
constexpr auto MakeTable(std::integer_sequence<int, Position...>) {
  return std::array<BicubicKernel, 16>{Bicubic<W, H, Position / 4, Position % 4>...};
}

// By size (8x8, 16x8, 16x16), then 4 dx + dy.
constexpr std::array<BicubicKernel, 16> kBicubicKernels[3] = {
    MakeTable<8, 8>(std::make_integer_sequence<int, 16>{}),
    MakeTable<16, 8>(std::make_integer_sequence<int, 16>{}),
    MakeTable<16, 16>(std::make_integer_sequence<int, 16>{}),
};

int BicubicIndex(Size roi) { return (roi.width >> 4) + (roi.height >> 4); }

}  // namespace

Size BicubicKernelSize(Size roi) {
  switch (BicubicIndex(roi)) {
    case 0:
      return {8, 8};
    case 1:
      return {16, 8};
    case 2:
      return {16, 16};
    default:
      return {0, 0};
  }
}

ZynStatus InterpolateBicubic(const InterpolateQPParams_VC1_8u& p) {
  const int index = BicubicIndex(p.roiSize);
  if (index < 0 || index > 2) return StatusBadSize;
  kBicubicKernels[index][4 * (p.dx & 3) + (p.dy & 3)](p.pSrc, p.srcStep, p.pDst, p.dstStep, p.roundingControl & 1);
  return StatusOk;
}

}  // namespace zynqo::vc1

extern "C" ZynStatus ZYNAPI zyniInterpolateQPBicubic_VC1_8u_C1R(const InterpolateQPParams_VC1_8u* pParams) {
  if (!pParams) return StatusNullPointer;
  return zynqo::vc1::InterpolateBicubic(*pParams);
}
