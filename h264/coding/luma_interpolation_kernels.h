// The sixteen quarter-sample luma kernels (H.264 clause 8.4.2.2.1), one template over the sample type, the
// block width and the fractional position.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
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

// E - 5F + 20G + 20H - 5I + J.
template <class R>
[[gnu::always_inline]] inline R SixTap(R e, R f, R g, R h, R i, R j) {
  const R gh = g + h, fi = f + i;
  return (e + j) + ((gh << 4) + (gh << 2)) - ((fi << 2) + fi);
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

// Centre position j: the vertical filter over columns -2 .. W + 2, kept exact, then the horizontal filter over
// those values. The intermediates fit 16 bits for 8-bit samples (-10 x 255 .. 42 x 255).
template <class T, int W>
void Centre(const T* src, ptrdiff_t srcStep, T* out, int32_t height, int32_t maxValue) {
  using I = std::conditional_t<sizeof(T) == 1, int16_t, int32_t>;
  WorkArea<I, 16, 32> mid;
  for (int32_t y = 0; y < height; ++y) {
    const T* p = src + y * srcStep;
    // Columns -2 .. W - 3, then W - 5 .. W + 2 (overlapping the first part).
    StoreIntermediate<T, W>(mid.Row(y), SixTapAlong<T, W>(p - 2, srcStep));
    StoreIntermediate<T, 8>(mid.Row(y) + W - 3, SixTapAlong<T, 8>(p + W - 5, srcStep));
  }
  for (int32_t y = 0; y < height; ++y) {
    const I* m = mid.Row(y);
    auto v = SixTap(LoadIntermediate<I, W>(m), LoadIntermediate<I, W>(m + 1), LoadIntermediate<I, W>(m + 2),
                    LoadIntermediate<I, W>(m + 3), LoadIntermediate<I, W>(m + 4), LoadIntermediate<I, W>(m + 5));
    v = AddConstant(v, 512) >> 10;
    WideRow<T, W> w;
    if constexpr (sizeof(T) == 1) {
      // 32-bit results to 16-bit lanes (saturating keeps the clamp exact).
      for (size_t i = 0; i < sizeof(w.v) / sizeof(w.v[0]); ++i)
        w.v[i] =
            simd::PackSignedSat(v.v[2 * i], 2 * i + 1 < sizeof(v.v) / sizeof(v.v[0]) ? v.v[2 * i + 1] : v.v[2 * i]);
    } else {
      w = v;
    }
    StorePacked<T, W>(out + y * 16, Narrow<T, W>(w, maxValue));
  }
}

enum class Operand { G, H, M, B, S, Hv, Mv, J };

template <class T, int W, Operand Op>
[[gnu::always_inline]] inline PackedRow<T, W> Compute(const T* p, ptrdiff_t step, const T* centre, int32_t maxValue) {
  if constexpr (Op == Operand::G) return LoadPacked<T, W>(p);
  if constexpr (Op == Operand::H) return LoadPacked<T, W>(p + 1);
  if constexpr (Op == Operand::M) return LoadPacked<T, W>(p + step);
  if constexpr (Op == Operand::B) return Half<T, W>(p, 1, maxValue);
  if constexpr (Op == Operand::S) return Half<T, W>(p + step, 1, maxValue);
  if constexpr (Op == Operand::Hv) return Half<T, W>(p, step, maxValue);
  if constexpr (Op == Operand::Mv) return Half<T, W>(p + 1, step, maxValue);
  if constexpr (Op == Operand::J) return LoadPacked<T, W>(centre);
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

template <class T, int W, int Index>
void Kernel(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t height, int32_t maxValue) {
  constexpr Position kPos = kPositions[Index];
  WorkArea<T, 16, 16> centre;
  if constexpr (kPos.first == Operand::J || kPos.second == Operand::J)
    Centre<T, W>(src, srcStep, centre.samples, height, maxValue);
  for (int32_t y = 0; y < height; ++y) {
    const T* p = src + y * srcStep;
    const T* c = centre.Row(y);
    auto r = Compute<T, W, kPos.first>(p, srcStep, c, maxValue);
    if constexpr (kPos.mean) r = Mean(r, Compute<T, W, kPos.second>(p, srcStep, c, maxValue));
    StorePacked<T, W>(dst + y * dstStep, r);
  }
}

template <class T, int W, size_t... Index>
constexpr std::array<LumaKernel<T>, 16> MakeKernels(std::index_sequence<Index...>) {
  return {&Kernel<T, W, int(Index)>...};
}

}  // namespace luma

// Kernels by width class (4, 8, 16) and by dy x 4 + dx.
template <class T>
inline constexpr std::array<std::array<LumaKernel<T>, 16>, 3> kLumaKernels = {
    luma::MakeKernels<T, 4>(std::make_index_sequence<16>()), luma::MakeKernels<T, 8>(std::make_index_sequence<16>()),
    luma::MakeKernels<T, 16>(std::make_index_sequence<16>())};

// Any block whose width is a sum of 4, 8 and 16 and whose height is any count, in tiles of at most 16 x 16.
template <class T>
void InterpolateLumaTiles(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t width, int32_t height,
                          int32_t index, int32_t maxValue) {
  ForEachTile(width, height, 16, 4, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const int widthClass = w == 4 ? 0 : (w == 8 ? 1 : 2);
    kLumaKernels<T>[widthClass][index](src + y * srcStep + x, srcStep, dst + y * dstStep + x, dstStep, h, maxValue);
  });
}

}  // namespace zynqo::h264
