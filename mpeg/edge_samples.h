// The samples across a block edge as vectors: tap k of every line of the edge in one vector, line i in lane i.
//
// One filter serves both edge directions. A horizontal edge (taps a row step apart, lines one sample apart)
// reads each tap as a row of the picture; a vertical edge reads each line as a short row and transposes. Either
// way only the taps' bytes are touched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "motion/row_access.h"
#include "simd/simd.h"

namespace zynqo::mpeg {

using simd::I16x8;
using simd::U8x16;

enum class Edge { Horizontal, Vertical };

template <Edge Direction, int Lines>
struct EdgeSamples {
  static_assert(Lines == 8 || Lines == 16);
  uint8_t* first;  // tap 0 of line 0
  ptrdiff_t step;  // the picture's row step

  // Taps First .. First + Count - 1 (Count 2, 4 or 8) of all lines, as bytes.
  template <int First, int Count>
  [[gnu::always_inline]] void Load(U8x16 (&taps)[Count]) const {
    if constexpr (Direction == Edge::Horizontal) {
      for (int k = 0; k < Count; ++k) taps[k] = motion::LoadBytes<Lines>(first + (First + k) * step);
    } else {
      U8x16 rows[16]{}, out[8];
      for (int i = 0; i < Lines; ++i) rows[i] = motion::LoadBytes<Count>(first + i * step + First);
      simd::Transpose16x8(rows, out);
      for (int k = 0; k < Count; ++k) taps[k] = out[k];
    }
  }

  template <int First, int Count>
  [[gnu::always_inline]] void Store(const U8x16 (&taps)[Count]) const {
    if constexpr (Direction == Edge::Horizontal) {
      for (int k = 0; k < Count; ++k) motion::StoreBytes<Lines>(first + (First + k) * step, taps[k]);
    } else {
      U8x16 in[8]{}, rows[16];
      for (int k = 0; k < Count; ++k) in[k] = taps[k];
      simd::Transpose8x16(in, rows);
      for (int i = 0; i < Lines; ++i) motion::StoreBytes<Count>(first + i * step + First, rows[i]);
    }
  }
};

// Byte lanes to 16-bit lanes and back with saturation to 0 .. 255; half 0 holds lines 0 .. 7, half 1 lines 8 .. 15.
[[gnu::always_inline]] inline I16x8 WidenHalf(U8x16 v, int half) { return half ? simd::WidenHi(v) : simd::WidenLo(v); }
[[gnu::always_inline]] inline U8x16 Narrow(I16x8 lo, I16x8 hi) { return simd::PackUnsignedSat(lo, hi); }

// Division by 2^Shift truncating toward zero.
template <int Shift>
[[gnu::always_inline]] inline I16x8 DivTrunc(I16x8 v) {
  return (v + ((v >> 15) & simd::Splat<I16x8>((1 << Shift) - 1))) >> Shift;
}

[[gnu::always_inline]] inline I16x8 AbsI16(I16x8 v) { return simd::Cast<I16x8>(simd::Abs(v)); }

}  // namespace zynqo::mpeg
