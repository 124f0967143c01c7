// The sixteen quarter-sample luma kernels (H.264 clause 8.4.2.2.1), one template over the sample type, the
// block width and the fractional position.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <type_traits>
#include <utility>

#include "h264/coding/block_tiles.h"
#include "h264/coding/sample_rows.h"

namespace zynqo::h264 {

// Writes a block of W x height samples (height 0 to 16) at the quarter position (DX, DY) from the integer
// sample src; steps in samples. Reads from two rows above to three below and from two columns left to three
// right of the block, as far as the position needs.
template <class T>
using LumaKernel = void (*)(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t height,
                            int32_t maxValue);

namespace luma {

// 5 x: one multiply on 16-bit lanes, which wrap alike; a shift and an add on wider ones.
template <class V>
[[gnu::always_inline]] inline V Times5(V x) {
  if constexpr (sizeof(simd::LaneOf<V>) == 2)
    return x * simd::LaneOf<V>(5);
  else
    return (x << 2) + x;
}
template <class V, int N>
[[gnu::always_inline]] inline Lanes<V, N> Times5(Lanes<V, N> a) {
  for (int i = 0; i < N; ++i) a.v[i] = Times5(a.v[i]);
  return a;
}

// E - 5F + 20G + 20H - 5I + J, the middle taps as 5 (4 (G + H) - (F + I)).
template <class R>
[[gnu::always_inline]] inline R SixTap(R e, R f, R g, R h, R i, R j) {
  return (e + j) + Times5(((g + h) << 2) - (f + i));
}

template <class T, int W>
[[gnu::always_inline]] inline WideRow<T, W> SixTapAlong(const T* p, ptrdiff_t along) {
  return SixTap(LoadWide<T, W>(p - 2 * along), LoadWide<T, W>(p - along), LoadWide<T, W>(p), LoadWide<T, W>(p + along),
                LoadWide<T, W>(p + 2 * along), LoadWide<T, W>(p + 3 * along));
}

// Half-sample positions b (along 1) and h (along the row step), rounded and clamped.
template <class T, int W>
[[gnu::always_inline]] inline PackedRow<T, W> Half(const T* p, ptrdiff_t along, int32_t maxValue) {
  return Narrow<T, W>(AddConstant(SixTapAlong<T, W>(p, along), 16) >> 5, maxValue);
}

// Rows of the narrow kernels below: 16 samples to a 256-bit vector where the build has them.
template <int W>
using NarrowVector = std::conditional_t<W % 16 == 0, simd::WideU16, simd::U16x8>;
template <int W>
using NarrowRow = Lanes<NarrowVector<W>, (2 * W + int(sizeof(NarrowVector<W>)) - 1) / int(sizeof(NarrowVector<W>))>;

template <int W>
[[gnu::always_inline]] inline NarrowRow<W> LoadNarrow(const uint16_t* p) {
  using V = NarrowVector<W>;
  constexpr int kLanes = int(sizeof(V)) / 2;
  NarrowRow<W> r;
  if constexpr (W < kLanes)
    r.v[0] = simd::Cast<V>(simd::LoadLow<2 * W>(p));
  else
    for (int i = 0; i < W / kLanes; ++i) r.v[i] = simd::Load<V>(p + i * kLanes);
  return r;
}
template <int W>
[[gnu::always_inline]] inline void StoreNarrow(uint16_t* p, NarrowRow<W> r) {
  constexpr int kLanes = int(sizeof(NarrowVector<W>)) / 2;
  if constexpr (W < kLanes)
    simd::StoreLow<2 * W>(p, r.v[0]);
  else
    for (int i = 0; i < W / kLanes; ++i) simd::Store(p + i * kLanes, r.v[i]);
}

// 16-bit samples of at most 10 bits: the six-tap sum lies within -10230 .. 42966, so it is exact in 16-bit lanes
// that wrap, offset by 10240 (a multiple of 32, taken off again after the shift). acc collects every sample read,
// so that the caller can tell whether one lay above 10 bits after all.
template <int W>
[[gnu::always_inline]] inline NarrowRow<W> FinishNarrowHalf(NarrowRow<W> sum, int32_t maxValue) {
  using V = NarrowVector<W>;
  using I = simd::Vector<int16_t, sizeof(V)>;
  NarrowRow<W> r;
  for (size_t i = 0; i < sizeof(r.v) / sizeof(r.v[0]); ++i) {
    // 0 .. 1343 once the offset is off, which a saturating subtraction clamps below.
    const V shifted = simd::SubSat((sum.v[i] + uint16_t(10240 + 16)) >> 5, simd::Splat<V>(320));
    r.v[i] = simd::Cast<V>(simd::Min(simd::Cast<I>(shifted), simd::Splat<I>(int16_t(maxValue))));
  }
  return r;
}
template <int W>
[[gnu::always_inline]] inline void Collect(NarrowVector<W>& acc, NarrowRow<W> r) {
  for (size_t i = 0; i < sizeof(r.v) / sizeof(r.v[0]); ++i) acc |= r.v[i];
}
template <int W, class T>
[[gnu::always_inline]] inline NarrowRow<W> NarrowHalf(const T* p, ptrdiff_t along, int32_t maxValue,
                                                      NarrowVector<W>& acc) {
  static_assert(sizeof(T) == 2);
  const auto e = LoadNarrow<W>(p - 2 * along), f = LoadNarrow<W>(p - along), g = LoadNarrow<W>(p),
             h = LoadNarrow<W>(p + along), i = LoadNarrow<W>(p + 2 * along), j = LoadNarrow<W>(p + 3 * along);
  // e and j cover every column read, -2 .. W + 2, but for column 2 of a block 4 wide.
  Collect<W>(acc, e), Collect<W>(acc, j);
  if constexpr (W < 5) Collect<W>(acc, h);
  return FinishNarrowHalf<W>(SixTap(e, f, g, h, i, j), maxValue);
}

// 32-bit lanes of W exact intermediates of the centre filter.
template <class I, int W>
[[gnu::always_inline]] inline auto LoadIntermediate(const I* p) {
  if constexpr (sizeof(I) == 2) {
    using R = Lanes<simd::I32x4, (W + 3) / 4>;
    R r;
    if constexpr (W == 4) {
      r.v[0] = simd::WidenLo(simd::Cast<simd::I16x8>(simd::LoadLow<8>(p)));
    } else {
      for (int i = 0; i < W / 8; ++i) {
        const auto x = simd::Load<simd::I16x8>(p + 8 * i);
        r.v[2 * i] = simd::WidenLo(x);
        r.v[2 * i + 1] = simd::WidenHi(x);
      }
    }
    return r;
  } else {
    Lanes<simd::I32x4, W / 4> r;
    for (int i = 0; i < W / 4; ++i) r.v[i] = simd::Load<simd::I32x4>(p + 4 * i);
    return r;
  }
}

template <class T, int W>
[[gnu::always_inline]] inline void StoreIntermediate(auto* p, WideRow<T, W> w) {
  for (size_t i = 0; i < sizeof(w.v) / sizeof(w.v[0]); ++i) {
    if constexpr (W * sizeof(w.v[0][0]) < 16)
      simd::StoreLow<W * sizeof(w.v[0][0])>(p, w.v[0]);
    else
      simd::Store(p + i * (16 / sizeof(w.v[0][0])), w.v[i]);
  }
}

// The vertical six-tap filter of Wc columns from p (row 0), rows 0 .. height - 1, each source row loaded and
// widened once: six rows stay in registers as the window moves down. Out(y, value) takes each unrounded row.
template <class T, int Wc, class Out>
[[gnu::always_inline]] inline void VerticalPass(const T* p, ptrdiff_t step, int32_t height, Out out) {
  WideRow<T, Wc> r0 = LoadWide<T, Wc>(p - 2 * step), r1 = LoadWide<T, Wc>(p - step), r2 = LoadWide<T, Wc>(p),
                 r3 = LoadWide<T, Wc>(p + step), r4 = LoadWide<T, Wc>(p + 2 * step);
  for (int32_t y = 0; y < height; ++y) {
    const WideRow<T, Wc> r5 = LoadWide<T, Wc>(p + (y + 3) * step);
    out(y, SixTap(r0, r1, r2, r3, r4, r5));
    r0 = r1;
    r1 = r2;
    r2 = r3;
    r3 = r4;
    r4 = r5;
  }
}

// Position h of a whole tile into `out` (rows 16 samples apart).
template <class T, int W>
void VerticalHalf(const T* src, ptrdiff_t srcStep, T* out, ptrdiff_t outStep, int32_t height, int32_t maxValue) {
  VerticalPass<T, W>(src, srcStep, height, [&](int32_t y, WideRow<T, W> v) {
    StorePacked<T, W>(out + y * outStep, Narrow<T, W>(AddConstant(v, 16) >> 5, maxValue));
  });
}

// Rows of 8 bytes two to a 256-bit vector, where the build has one: the row at p in the low 128-bit lane and the
// row at p + step in the high one, as bytes in the low half of each lane.
[[gnu::always_inline]] inline simd::U8x32 Load8x2(const uint8_t* p, ptrdiff_t step) {
  return simd::Combine(simd::LoadLow<8>(p), simd::LoadLow<8>(p + step));
}
[[gnu::always_inline]] inline void Store8x2(uint8_t* p, ptrdiff_t step, simd::U8x32 v) {
  simd::StoreLow<8>(p, simd::LowHalf(v));
  simd::StoreLow<8>(p + step, simd::HighHalf(v));
}
// Position b of two rows of 8, the taps summed as byte pairs: each 128-bit lane holds a row's columns -2 .. 5 and
// 3 .. 10, from which three byte shuffles make the pairs (E, F), (G, H) and (I, J) of its eight outputs. No pair sum
// saturates, and the three add up to the six-tap sum, within -2550 .. 10710.
namespace pairs8 {
constexpr int Byte(int column) { return column <= 5 ? column + 2 : column + 5; }
struct Shuffles {
  alignas(32) int8_t index[3][32];
};
inline constexpr Shuffles kShuffles = [] {
  Shuffles s{};
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 32; ++i) {
      const int x = i % 16 / 2, column = x - 2 + 2 * t + i % 2;
      s.index[t][i] = int8_t(Byte(column));
    }
  return s;
}();
alignas(32) inline constexpr int8_t kTaps[3][32] = {
    {1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5},
    {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
     20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
    {-5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1}};
// Columns -2 .. 5 and 3 .. 10 of the row at r, as Half8x2's lanes hold them.
[[gnu::always_inline]] inline simd::U8x16 Columns(const uint8_t* r) {
  return simd::Cast<simd::U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LoadLow<8>(r - 2)),
                                                    simd::Cast<simd::U64x2>(simd::LoadLow<8>(r + 3))));
}
// Tap pair t; GCC would build the uniform middle pair, folded from the table, in a general register in AVX2 builds.
[[gnu::always_inline]] inline simd::I8x32 Taps(int t) {
  return t == 1 ? simd::Constant<simd::I8x32, 20>() : simd::Load<simd::I8x32>(kTaps[t]);
}
// (sum + 16) >> 5 as one rounding multiply.
[[gnu::always_inline]] inline simd::I16x16 RoundBy32(simd::I16x16 sum) {
  return simd::MulHighRound(sum, simd::Constant<simd::I16x16, 1024>());
}
// The rounded six-tap sums of the eight outputs of each lane.
[[gnu::always_inline]] inline simd::I16x16 SixTapRounded(simd::U8x32 v) {
  simd::I16x16 sum{};
  for (int t = 0; t < 3; ++t)
    sum += simd::MulAddBytePairs(simd::ShuffleBytes(v, simd::Load<simd::U8x32>(kShuffles.index[t])), Taps(t));
  return RoundBy32(sum);
}
}  // namespace pairs8
[[gnu::always_inline]] inline simd::U8x32 Half8x2(const uint8_t* p, ptrdiff_t step) {
  const simd::I16x16 rows = pairs8::SixTapRounded(simd::Combine(pairs8::Columns(p), pairs8::Columns(p + step)));
  return simd::PackUnsignedSat(rows, rows);
}

// Position h of a block 8 wide and of an even height, two rows a step, the taps summed as byte pairs as Half8x2
// sums them: pair k holds rows k and k + 1 byte by byte, and each 128-bit lane of a step's three vectors holds
// the pairs (E, F), (G, H) and (I, J) of one output row, y in the low lane and y + 1 in the high one. Each step
// keeps two of the last step's vectors. Out(y, rows) takes rows y and y + 1, rounded, as Store8x2 lays them out.
template <class T, class Out>
[[gnu::always_inline]] inline void VerticalPass8x2(const T* p, ptrdiff_t step, int32_t height, Out out) {
  static_assert(sizeof(T) == 1);
  using simd::U8x16;
  const auto row = [&](int r) { return simd::LoadLow<8>(p + r * step); };
  const auto pair = [](U8x16 upper, U8x16 lower) { return simd::InterleaveLo(upper, lower); };
  const auto taps = pairs8::Taps;
  U8x16 r[7];
  for (int k = 0; k < 7; ++k) r[k] = row(k - 2);
  simd::U8x32 ef = simd::Combine(pair(r[0], r[1]), pair(r[1], r[2]));
  simd::U8x32 gh = simd::Combine(pair(r[2], r[3]), pair(r[3], r[4]));
  simd::U8x32 ij = simd::Combine(pair(r[4], r[5]), pair(r[5], r[6]));
  U8x16 last = r[6];
  for (int32_t y = 0;; y += 2) {
    const simd::I16x16 sum =
        simd::MulAddBytePairs(ef, taps(0)) + simd::MulAddBytePairs(gh, taps(1)) + simd::MulAddBytePairs(ij, taps(2));
    const simd::I16x16 rounded = pairs8::RoundBy32(sum);
    out(y, simd::PackUnsignedSat(rounded, rounded));
    if (height - y < 4) return;
    const U8x16 a = row(y + 5), b = row(y + 6);
    ef = gh, gh = ij;
    ij = simd::Combine(pair(last, a), pair(a, b));
    last = b;
  }
}

template <class T>
void VerticalHalf8x2(const T* p, ptrdiff_t step, T* out, ptrdiff_t outStep, int32_t height) {
  VerticalPass8x2(p, step, height, [&](int32_t y, simd::U8x32 v) { Store8x2(out + y * outStep, outStep, v); });
}

// The vertical filter of samples of at most 10 bits, as VerticalPass: Out(y, row) takes each row, rounded and
// clamped. Returns the samples read, collected.
template <int W, class T, class Out>
[[gnu::always_inline]] inline NarrowVector<W> VerticalPassNarrow(const T* p, ptrdiff_t step, int32_t height,
                                                                 int32_t maxValue, Out out) {
  static_assert(sizeof(T) == 2);
  NarrowVector<W> acc{};
  using R = NarrowRow<W>;
  R r0 = LoadNarrow<W>(p - 2 * step), r1 = LoadNarrow<W>(p - step), r2 = LoadNarrow<W>(p), r3 = LoadNarrow<W>(p + step),
    r4 = LoadNarrow<W>(p + 2 * step);
  Collect<W>(acc, r0), Collect<W>(acc, r1), Collect<W>(acc, r2), Collect<W>(acc, r3), Collect<W>(acc, r4);
  for (int32_t y = 0; y < height; ++y) {
    const R r5 = LoadNarrow<W>(p + (y + 3) * step);
    Collect<W>(acc, r5);
    out(y, FinishNarrowHalf<W>(SixTap(r0, r1, r2, r3, r4, r5), maxValue));
    r0 = r1;
    r1 = r2;
    r2 = r3;
    r3 = r4;
    r4 = r5;
  }
  return acc;
}

template <int W, class T>
NarrowVector<W> VerticalHalfNarrow(const T* p, ptrdiff_t step, T* out, ptrdiff_t outStep, int32_t height,
                                   int32_t maxValue) {
  return VerticalPassNarrow<W>(p, step, height, maxValue,
                               [&](int32_t y, NarrowRow<W> r) { StoreNarrow<W>(out + y * outStep, r); });
}

// The horizontal six-tap filter of exact 16-bit intermediates a .. f (from m), rounded: (sum + 512) >> 10, in
// 16-bit lanes. With t1 = a + f, t2 = b + e and t3 = c + d, sum / 16 is ((t1 - t2) / 4 - t2 + t3) / 4 + t3 in
// divisions rounded down, and each step is exact in 16 bits for intermediates within -2550 .. 10710, but for
// ((t1 - t2) >> 2) - t2 + t3: that sum passes 32767 (or -32768) only where t3 is above 21000 (below -4700), so that
// the result clamps to 255 (0) whatever the sum, and it saturates there.
template <class V>
[[gnu::always_inline]] inline V CentreTaps(const int16_t* m) {
  const V a = simd::Load<V>(m), b = simd::Load<V>(m + 1), c = simd::Load<V>(m + 2), d = simd::Load<V>(m + 3),
          e = simd::Load<V>(m + 4), f = simd::Load<V>(m + 5);
  const V t1 = a + f, t2 = b + e, t3 = c + d;
  const V x = simd::AddSat(((t1 - t2) >> 2) - t2, t3);
  return ((x >> 2) + t3 + int16_t(32)) >> 6;
}

// Centre position j: the vertical filter over columns -2 .. W + 2, kept exact, then the horizontal filter over
// those values. The intermediates fit 16 bits for 8-bit samples (-10 x 255 .. 42 x 255).
template <class T, int W>
void Centre(const T* src, ptrdiff_t srcStep, T* out, ptrdiff_t outStep, int32_t height, int32_t maxValue) {
  using I = std::conditional_t<sizeof(T) == 1, int16_t, int32_t>;
  WorkArea<I, 16, 32> mid;
  // Columns -2 .. W - 3, then W - 5 .. W + 2 (overlapping the first part).
  if constexpr (simd::kWideBytes == 32 && sizeof(T) == 1 && W == 16) {
    // Sixteen columns to a 256-bit vector, widened as they are loaded.
    const auto row = [&](ptrdiff_t r) { return simd::WidenAll(simd::Load<simd::U8x16>(src - 2 + r * srcStep)); };
    simd::I16x16 r0 = row(-2), r1 = row(-1), r2 = row(0), r3 = row(1), r4 = row(2);
    for (int32_t y = 0; y < height; ++y) {
      const simd::I16x16 r5 = row(y + 3);
      simd::Store(mid.Row(y), SixTap(r0, r1, r2, r3, r4, r5));
      r0 = r1, r1 = r2, r2 = r3, r3 = r4, r4 = r5;
    }
  } else {
    VerticalPass<T, W>(src - 2, srcStep, height,
                       [&](int32_t y, WideRow<T, W> v) { StoreIntermediate<T, W>(mid.Row(y), v); });
  }
  VerticalPass<T, 8>(src + W - 5, srcStep, height,
                     [&](int32_t y, WideRow<T, 8> v) { StoreIntermediate<T, 8>(mid.Row(y) + W - 3, v); });
  int32_t y = 0;
  if constexpr (simd::kWideBytes == 32 && sizeof(T) == 1 && W == 16)
    for (; height - y >= 2; y += 2) {
      // A row to a 256-bit vector; the pack of two rows holds half of each in each 128-bit lane.
      const simd::U8x32 packed =
          simd::PackUnsignedSat(CentreTaps<simd::I16x16>(mid.Row(y)), CentreTaps<simd::I16x16>(mid.Row(y + 1)));
      const auto lo = simd::Cast<simd::U64x2>(simd::LowHalf(packed)),
                 hi = simd::Cast<simd::U64x2>(simd::HighHalf(packed));
      simd::Store(out + y * outStep, simd::InterleaveLo(lo, hi));
      simd::Store(out + (y + 1) * outStep, simd::InterleaveHi(lo, hi));
    }
  for (; y < height; ++y) {
    const I* m = mid.Row(y);
    if constexpr (sizeof(T) == 1) {
      const simd::I16x8 first = CentreTaps<simd::I16x8>(m);
      const simd::I16x8 second = W > 8 ? CentreTaps<simd::I16x8>(m + 8) : first;
      StorePacked<T, W>(out + y * outStep, {simd::PackUnsignedSat(first, second)});
    } else {
      auto v = SixTap(LoadIntermediate<I, W>(m), LoadIntermediate<I, W>(m + 1), LoadIntermediate<I, W>(m + 2),
                      LoadIntermediate<I, W>(m + 3), LoadIntermediate<I, W>(m + 4), LoadIntermediate<I, W>(m + 5));
      StorePacked<T, W>(out + y * outStep, Narrow<T, W>(AddConstant(v, 512) >> 10, maxValue));
    }
  }
}

enum class Operand { G, H, M, B, S, Hv, Mv, J };

template <class T, int W, Operand Op, bool Narrow10>
[[gnu::always_inline]] inline auto Compute(const T* p, ptrdiff_t step, const T* centre, int32_t maxValue,
                                           NarrowVector<W>& acc) {
  if constexpr (Narrow10) {
    if constexpr (Op == Operand::B) return NarrowHalf<W>(p, 1, maxValue, acc);
    if constexpr (Op == Operand::S) return NarrowHalf<W>(p + step, 1, maxValue, acc);
    if constexpr (Op == Operand::G) return LoadNarrow<W>(p);
    if constexpr (Op == Operand::H) return LoadNarrow<W>(p + 1);
    if constexpr (Op == Operand::M) return LoadNarrow<W>(p + step);
    if constexpr (Op == Operand::Hv || Op == Operand::Mv || Op == Operand::J) return LoadNarrow<W>(centre);
  } else {
    if constexpr (Op == Operand::G) return LoadPacked<T, W>(p);
    if constexpr (Op == Operand::H) return LoadPacked<T, W>(p + 1);
    if constexpr (Op == Operand::M) return LoadPacked<T, W>(p + step);
    if constexpr (Op == Operand::B) return Half<T, W>(p, 1, maxValue);
    if constexpr (Op == Operand::S) return Half<T, W>(p + step, 1, maxValue);
    if constexpr (Op == Operand::Hv || Op == Operand::Mv || Op == Operand::J) return LoadPacked<T, W>(centre);
  }
}

// Two rows of 16 bytes at once in a 256-bit vector, row y in the low 128-bit lane and row y + 1 in the high one
// (the unpacks and packs work lane by lane); tile rows lie 16 bytes apart.
[[gnu::always_inline]] inline auto LoadTwoRows(const uint8_t* p, ptrdiff_t step) {
  return simd::Combine(simd::Load<simd::U8x16>(p), simd::Load<simd::U8x16>(p + step));
}
[[gnu::always_inline]] inline auto HalfTwoRows(const uint8_t* p, ptrdiff_t step) {
  // A row to a 256-bit vector, outputs 0 .. 7 in the low lane and 8 .. 15 in the high one, the lanes laid out as
  // Half8x2 has them; the pack of two rows holds half of each in each lane.
  const auto row = [](const uint8_t* r) { return simd::Combine(pairs8::Columns(r), pairs8::Columns(r + 8)); };
  const simd::I16x16 a = pairs8::SixTapRounded(row(p)), b = pairs8::SixTapRounded(row(p + step));
  return simd::InterleaveHalves(simd::PackUnsignedSat(a, b));
}
template <Operand Op>
[[gnu::always_inline]] inline auto ComputeTwoRows(const uint8_t* p, ptrdiff_t step, const uint8_t* tile) {
  if constexpr (Op == Operand::G) return LoadTwoRows(p, step);
  if constexpr (Op == Operand::H) return LoadTwoRows(p + 1, step);
  if constexpr (Op == Operand::M) return LoadTwoRows(p + step, step);
  if constexpr (Op == Operand::B) return HalfTwoRows(p, step);
  if constexpr (Op == Operand::S) return HalfTwoRows(p + step, step);
  if constexpr (Op == Operand::Hv || Op == Operand::Mv || Op == Operand::J) return LoadTwoRows(tile, 16);
}

template <Operand Op>
[[gnu::always_inline]] inline simd::U8x32 Compute8x2(const uint8_t* p, ptrdiff_t step, const uint8_t* tile) {
  if constexpr (Op == Operand::G) return Load8x2(p, step);
  if constexpr (Op == Operand::H) return Load8x2(p + 1, step);
  if constexpr (Op == Operand::M) return Load8x2(p + step, step);
  if constexpr (Op == Operand::B) return Half8x2(p, step);
  if constexpr (Op == Operand::S) return Half8x2(p + step, step);
  if constexpr (Op == Operand::Hv || Op == Operand::Mv || Op == Operand::J) return Load8x2(tile, 16);
}

// The standard's table of the sixteen positions: a result is one operand or the mean of two.
struct Position {
  Operand first, second;
  bool mean;
};
inline constexpr Position kPositions[16] = {
    {Operand::G, Operand::G, false}, {Operand::G, Operand::B, true},  {Operand::B, Operand::B, false},
    {Operand::B, Operand::H, true},  {Operand::G, Operand::Hv, true}, {Operand::B, Operand::Hv, true},
    {Operand::B, Operand::J, true},  {Operand::B, Operand::Mv, true}, {Operand::Hv, Operand::Hv, false},
    {Operand::Hv, Operand::J, true}, {Operand::J, Operand::J, false}, {Operand::J, Operand::Mv, true},
    {Operand::Hv, Operand::M, true}, {Operand::Hv, Operand::S, true}, {Operand::J, Operand::S, true},
    {Operand::Mv, Operand::S, true}};

// Narrow10: the 16-bit kernel for samples of at most 10 bits; should a sample turn out wider, the tile is made
// again by the 32-bit kernel.
template <class T, int W, int Index, bool Narrow10 = false>
void Kernel(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t height, int32_t maxValue) {
  NarrowVector<W> acc{};
  constexpr Position kPos = kPositions[Index];
  // 8-bit blocks 8 wide take two rows to a 256-bit vector where the build has them.
  constexpr bool kTwoRows8 = simd::kWideBytes == 32 && sizeof(T) == 1 && W == 8;
  // Tiles of j, h or m are made first (the vertical filters run down the tile with their rows in registers); the
  // other operands follow row by row.
  constexpr auto kTiled = [](Operand op) { return op == Operand::J || op == Operand::Hv || op == Operand::Mv; };
  const auto makeTile = [&]<Operand Op>(T* out, ptrdiff_t outStep) {
    if constexpr (Op == Operand::J)
      Centre<T, W>(src, srcStep, out, outStep, height, maxValue);
    else if constexpr (kTiled(Op) && Narrow10)
      acc |= VerticalHalfNarrow<W>(src + (Op == Operand::Mv ? 1 : 0), srcStep, out, outStep, height, maxValue);
    else if constexpr (kTiled(Op) && kTwoRows8)
      height % 2 == 0 && height > 0
          ? VerticalHalf8x2(src + (Op == Operand::Mv ? 1 : 0), srcStep, out, outStep, height)
          : VerticalHalf<T, W>(src + (Op == Operand::Mv ? 1 : 0), srcStep, out, outStep, height, maxValue);
    else if constexpr (kTiled(Op))
      VerticalHalf<T, W>(src + (Op == Operand::Mv ? 1 : 0), srcStep, out, outStep, height, maxValue);
  };
  // The mean of h or m with an operand made row by row: the vertical filter runs down the block beside it, with
  // no tile between them, where its window of rows fits a register each.
  constexpr Operand kVertical = kTiled(kPos.first) ? kPos.first : kPos.second;
  constexpr Operand kOther = kTiled(kPos.first) ? kPos.second : kPos.first;
  constexpr bool kNarrowWindow =
      Narrow10 ? sizeof(NarrowRow<W>) <= sizeof(NarrowVector<W>) : sizeof(WideRow<T, W>) <= 16;
  if constexpr (kPos.mean && kVertical != Operand::J && kTiled(kVertical) && !kTiled(kOther) &&
                (kNarrowWindow || kTwoRows8)) {
    const T* vertical = src + (kVertical == Operand::Mv ? 1 : 0);
    if constexpr (kTwoRows8) {
      if (height > 0 && height % 2 == 0) {
        VerticalPass8x2(vertical, srcStep, height, [&](int32_t y, simd::U8x32 v) {
          Store8x2(dst + y * dstStep, dstStep,
                   simd::Average(v, Compute8x2<kOther>(src + y * srcStep, srcStep, nullptr)));
        });
        return;
      }
    }
    if constexpr (Narrow10) {
      acc |= VerticalPassNarrow<W>(vertical, srcStep, height, maxValue, [&](int32_t y, NarrowRow<W> v) {
        StoreNarrow<W>(dst + y * dstStep,
                       Mean(v, Compute<T, W, kOther, true>(src + y * srcStep, srcStep, nullptr, maxValue, acc)));
      });
      if (simd::AnyNonZero(acc & uint16_t(0xFC00)))
        Kernel<T, W, Index, false>(src, srcStep, dst, dstStep, height, maxValue);
    } else {
      VerticalPass<T, W>(vertical, srcStep, height, [&](int32_t y, WideRow<T, W> sum) {
        const PackedRow<T, W> v = Narrow<T, W>(AddConstant(sum, 16) >> 5, maxValue);
        StorePacked<T, W>(dst + y * dstStep,
                          Mean(v, Compute<T, W, kOther, false>(src + y * srcStep, srcStep, nullptr, maxValue, acc)));
      });
    }
    return;
  }
  if constexpr (!kPos.mean && kTiled(kPos.first)) {
    // j or h alone: straight into the destination.
    makeTile.template operator()<kPos.first>(dst, dstStep);
    if constexpr (Narrow10)
      if (simd::AnyNonZero(acc & uint16_t(0xFC00)))
        Kernel<T, W, Index, false>(src, srcStep, dst, dstStep, height, maxValue);
    return;
  }
  WorkArea<T, 16, 16> first, second;
  makeTile.template operator()<kPos.first>(first.samples, first.kStep);
  if constexpr (kPos.mean) makeTile.template operator()<kPos.second>(second.samples, second.kStep);
  int32_t y = 0;
  if constexpr (simd::kWideBytes == 32 && sizeof(T) == 1 && W == 16)
    for (; height - y >= 2; y += 2) {
      const T* p = src + y * srcStep;
      auto r = ComputeTwoRows<kPos.first>(p, srcStep, first.Row(y));
      if constexpr (kPos.mean) r = simd::Average(r, ComputeTwoRows<kPos.second>(p, srcStep, second.Row(y)));
      simd::Store(dst + y * dstStep, simd::LowHalf(r));
      simd::Store(dst + (y + 1) * dstStep, simd::HighHalf(r));
    }
  if constexpr (kTwoRows8)
    for (; height - y >= 2; y += 2) {
      const T* p = src + y * srcStep;
      auto r = Compute8x2<kPos.first>(p, srcStep, first.Row(y));
      if constexpr (kPos.mean) r = simd::Average(r, Compute8x2<kPos.second>(p, srcStep, second.Row(y)));
      Store8x2(dst + y * dstStep, dstStep, r);
    }
  for (; y < height; ++y) {
    const T* p = src + y * srcStep;
    auto r = Compute<T, W, kPos.first, Narrow10>(p, srcStep, first.Row(y), maxValue, acc);
    if constexpr (kPos.mean)
      r = Mean(r, Compute<T, W, kPos.second, Narrow10>(p, srcStep, second.Row(y), maxValue, acc));
    if constexpr (Narrow10)
      StoreNarrow<W>(dst + y * dstStep, r);
    else
      StorePacked<T, W>(dst + y * dstStep, r);
  }
  if constexpr (Narrow10)
    if (simd::AnyNonZero(acc & uint16_t(0xFC00)))
      Kernel<T, W, Index, false>(src, srcStep, dst, dstStep, height, maxValue);
}

template <class T, int W, bool Narrow10, size_t... Index>
constexpr std::array<LumaKernel<T>, 16> MakeKernels(std::index_sequence<Index...>) {
  return {&Kernel<T, W, int(Index), Narrow10>...};
}

}  // namespace luma

// Kernels by width class (4, 8, 16) and by dy x 4 + dx.
template <class T, bool Narrow10 = false>
inline constexpr std::array<std::array<LumaKernel<T>, 16>, 3> kLumaKernels = {
    luma::MakeKernels<T, 4, Narrow10>(std::make_index_sequence<16>()),
    luma::MakeKernels<T, 8, Narrow10>(std::make_index_sequence<16>()),
    luma::MakeKernels<T, 16, Narrow10>(std::make_index_sequence<16>())};

// The kernel of a tile: 16-bit samples of at most 10 bits take the 16-bit-lane kernels.
template <class T>
LumaKernel<T> LumaKernelFor(int widthClass, int32_t index, int32_t maxValue) {
  if constexpr (sizeof(T) == 2)
    if (maxValue <= 1023) return kLumaKernels<T, true>[widthClass][index];
  return kLumaKernels<T>[widthClass][index];
}

// Any block whose width is a sum of 4, 8 and 16 and whose height is any count, in tiles of at most 16 x 16.
template <class T>
void InterpolateLumaTiles(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t width, int32_t height,
                          int32_t index, int32_t maxValue) {
  ForEachTile(width, height, 16, 4, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const int widthClass = w == 4 ? 0 : (w == 8 ? 1 : 2);
    LumaKernelFor<T>(widthClass, index, maxValue)(src + y * srcStep + x, srcStep, dst + y * dstStep + x, dstStep, h,
                                                  maxValue);
  });
}

}  // namespace zynqo::h264
