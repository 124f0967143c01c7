// The residual of one coded block of a macroblock, from its levels in the packed stream to the samples.
//
// Two routines serve every macroblock function: a plain block, which dequantizes all of its levels itself, and a
// block whose DC comes from a separately transformed DC block (chroma and Intra 16x16 luma).
#pragma once

#include <cstdint>

#include "h264/recon/block_io.h"
#include "h264/recon/dequantize.h"
#include "h264/recon/residual4x4_deep.h"
#include "h264/recon/residual4x4_vector.h"
#include "h264/recon/residual8x8_vector.h"
#include "h264/recon/residual_add.h"
#include "h264/recon/transforms.h"

namespace zynqo::h264 {

// Whether rows `step` bytes apart leave room for `width` bytes each: the vector routines read a block's rows
// before they write them, which equals the row-by-row definition only when no two rows overlap.
[[gnu::always_inline]] inline bool RowsApart(ptrdiff_t step, ptrdiff_t width) {
  return step >= width || step <= -width;
}

// How a macroblock function dequantizes: with the built-in flat table of `qp` (scale null) or with the caller's
// level scales at `qp`; `bypass` when transform bypass holds.
struct ResidualRule {
  int qp;
  const int16_t* scale;
  bool bypass;
  SampleRange range;
};

// What a block whose AC levels were all zero leaves in the stream: its residual, or its dequantized values.
enum class DcOnlyLeaves { Residual, Dequantized };

template <int N>
[[gnu::always_inline]] inline void Dequantize(uint32_t (&u)[N], const ResidualRule& rule, bool narrow, int first) {
  if constexpr (N == 16) {
    if (!rule.scale) return DequantizeFlat4x4(u, rule.qp, first);
  }
  if (narrow)
    DequantizeScaled<N, true>(u, rule.scale, rule.qp, first);
  else
    DequantizeScaled<N, false>(u, rule.scale, rule.qp, first);
}

template <int N, class C>
[[gnu::always_inline]] inline void InverseTransform(uint32_t (&u)[N]) {
  constexpr bool kNarrow = sizeof(C) == 2;
  if constexpr (N == 16)
    Inverse4x4<kNarrow ? Width4::Term16 : Width4::Wide32>(u, u);
  else
    Inverse8x8<kNarrow ? Width8::RowWrap16 : Width8::Wide32>(u, u);
}

// A coded block whose levels are all its own (N = 16 or 64 values at c).
template <int N, class T, class C>
[[gnu::always_inline]] inline void PlainBlock(C* c, SampleBlock<T> b, const ResidualRule& rule, DcOnlyLeaves leaves) {
  constexpr int kSide = N == 16 ? 4 : 8;
  if constexpr (N == 16 && sizeof(T) == 1 && sizeof(C) == 2) {
    if (!rule.bypass && b.spacing == 1 && RowsApart(b.step, 4))
      return vec4::Residual(c, {b.p, b.step, b.p, b.step}, rule.scale, rule.qp, nullptr,
                            leaves == DcOnlyLeaves::Dequantized, true);
  }
  if constexpr (N == 64) {
    if (!rule.bypass && b.spacing == ptrdiff_t(sizeof(T)) && rule.range.maxVal <= 65535 &&
        (sizeof(T) == 2 || rule.range.limit == 256))
      return vec8::Residual<T>(c, b.p, b.step, rule.scale, rule.qp, int32_t(rule.range.maxVal),
                               leaves == DcOnlyLeaves::Dequantized);
  }
  uint32_t u[N];
  LoadCoeffs(c, u);
  if (rule.bypass) return AddBlock<kSide>(b, u, rule.range);
  const bool acZero = AllZeroFrom<N>(c, 1);
  Dequantize<N>(u, rule, sizeof(C) == 2, 0);
  if (acZero) {
    // Every residual value of a DC-only block is (d0 + 32) >> 6, as the transform would give.
    const uint32_t r = sizeof(C) == 2 ? Wrap16(Sra(u[0] + 32, 6)) : Sra(u[0] + 32, 6);
    if (leaves == DcOnlyLeaves::Dequantized)
      StoreCoeffs(u, c);
    else
      for (int i = 0; i < N; ++i) c[i] = C(r);
    return AddConstant<kSide>(b, r, rule.range);
  }
  InverseTransform<N, C>(u);
  StoreCoeffs(u, c);
  AddBlock<kSide>(b, u, rule.range);
}

// A 4x4 block whose DC value dc was dequantized apart; c null when the block has no AC levels. The stream is
// written only when `writeStream`.
template <class T, class C>
[[gnu::always_inline]] inline void DcApartBlock(C* c, uint32_t dc, SampleBlock<T> b, const ResidualRule& rule,
                                                DcOnlyLeaves leaves, bool writeStream) {
  if constexpr (sizeof(T) == 1 && sizeof(C) == 2) {
    if (!rule.bypass && b.spacing == 1 && RowsApart(b.step, 4)) {
      if (!c) {
        if (dc != 0) vec4::AddConstant({b.p, b.step, b.p, b.step}, int16_t(Sra(dc + 32, 6)));
        return;
      }
      const int16_t d = int16_t(dc);
      return vec4::Residual(c, {b.p, b.step, b.p, b.step}, rule.scale, rule.qp, &d, leaves == DcOnlyLeaves::Dequantized,
                            writeStream);
    }
  }
  if (!c) {
    if (rule.bypass)
      b.Set(0, 0, AddLimited(b.Get(0, 0), dc, rule.range));
    else if (dc != 0)
      AddConstant<4>(b, Sra(dc + 32, 6), rule.range);
    return;
  }
  uint32_t u[16];
  LoadCoeffs(c, u);
  u[0] = dc;
  if (rule.bypass) {
    if (writeStream) c[0] = C(dc);
    return AddBlock<4>(b, u, rule.range);
  }
  const bool acZero = AllZeroFrom<16>(c, 1);
  Dequantize<16>(u, rule, sizeof(C) == 2, 1);
  u[0] = dc;
  if (acZero && leaves == DcOnlyLeaves::Dequantized) {
    if (writeStream) StoreCoeffs(u, c);
    return AddConstant<4>(b, Sra(dc + 32, 6), rule.range);
  }
  InverseTransform<16, C>(u);
  if (writeStream) StoreCoeffs(u, c);
  AddBlock<4>(b, u, rule.range);
}

// Whether the build has 256-bit vectors: there the two-block kernel puts one block in each 128-bit half, and some
// callers take a row of four blocks at once.
inline constexpr bool kPairs = simd::kWideBytes >= 32;

// Two horizontally adjacent blocks with DC values apart (A at b, B four samples to its right), each with or
// without AC levels; returns the stream position past the blocks read.
template <class T, class C>
[[gnu::always_inline]] inline C* DcApartPair(C* c, bool codedA, bool codedB, uint32_t dcA, uint32_t dcB,
                                             SampleBlock<T> b, const ResidualRule& rule, DcOnlyLeaves leaves,
                                             bool writeStream) {
  if constexpr (sizeof(T) == 1 && sizeof(C) == 2) {
    if (codedA && codedB && !rule.bypass && b.spacing == 1 && RowsApart(b.step, 8)) {
      const int16_t a = int16_t(dcA), d = int16_t(dcB);
      vec4::ResidualPairOf(c, c + 16, b.p, b.step, rule.scale, rule.qp, &a, &d, leaves == DcOnlyLeaves::Dequantized,
                           writeStream);
      return c + 32;
    }
  }
  DcApartBlock(codedA ? c : nullptr, dcA, b, rule, leaves, writeStream);
  if (codedA) c += 16;
  DcApartBlock(codedB ? c : nullptr, dcB, b.At(4, 0), rule, leaves, writeStream);
  if (codedB) c += 16;
  return c;
}

// A plain coded block pair of an inter macroblock, or the blocks of it that are coded.
template <class T, class C>
[[gnu::always_inline]] inline C* PlainPair(C* c, bool codedA, bool codedB, SampleBlock<T> b, const ResidualRule& rule) {
  if constexpr (sizeof(T) == 1 && sizeof(C) == 2) {
    if (codedA && codedB && !rule.bypass && b.spacing == 1 && RowsApart(b.step, 8)) {
      vec4::ResidualPairOf(c, c + 16, b.p, b.step, rule.scale, rule.qp, nullptr, nullptr, false, true);
      return c + 32;
    }
  }
  if (codedA) {
    PlainBlock<16>(c, b, rule, DcOnlyLeaves::Residual);
    c += 16;
  }
  if (codedB) {
    PlainBlock<16>(c, b.At(4, 0), rule, DcOnlyLeaves::Residual);
    c += 16;
  }
  return c;
}

// Rows of 8-bit blocks whose DC values come apart (chroma, Intra 16x16 luma), in vectors: each row of blocks goes
// through one transform, the DC values joining after its first pass.

// Sixteen zero levels, read in place of a block without AC levels, so that every block of a row takes the same path.
alignas(16) inline constexpr int16_t kNoLevels[16] = {};

// Where a block of such a row reads its levels and writes its residual: the stream, or, without AC levels, zeros and
// a sink. Taking the next block from the stream position c picks pointers instead of branching on each block.
struct LevelsAt {
  const int16_t* in;
  int16_t* out;
};
[[gnu::always_inline]] inline LevelsAt NextLevels(int16_t*& c, bool coded, int16_t* sink) {
  const LevelsAt at{coded ? c : kNoLevels, coded ? c : sink};
  c += coded ? 16 : 0;
  return at;
}

// The scales of the AC levels: level 0 stands for the DC, which comes apart.
[[gnu::always_inline]] inline vec4::Scales AcScales(const int16_t* scale, uint32_t qp) {
  vec4::Scales s = vec4::ScalesOf(scale, int(qp));
  s.s01 &= simd::U16x8{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  return s;
}

// Rows 0, 1 (half 0) or 2, 3 (half 1) of the levels at `in`, dequantized by AcScales' s.
[[gnu::always_inline]] inline simd::U16x8 DequantizedHalf(const int16_t* in, int half, const vec4::Scales& s) {
  return vec4::Dequantize(simd::Load<simd::U16x8>(in + 8 * half), half ? s.s23 : s.s01, s.p);
}

// The residual (dc + 32) >> 6 of a block without AC levels, without leaving 16 bits.
template <class V>
[[gnu::always_inline]] inline V DcOnly(V dc) {
  return Sra(Sra(dc, 1) + 16, 5);
}

// Four DC values, lanes 0 to 3 (Quarter 0) or 4 to 7 (Quarter 1) of v, each spread over the lanes of its block in
// a row of two blocks: out[0] holds the first two, out[1] the last two.
template <int Quarter>
[[gnu::always_inline]] inline void SpreadDc(simd::U16x8 v, simd::U16x8 (&out)[2]) {
  const simd::U32x4 q = simd::Cast<simd::U32x4>(Quarter ? simd::InterleaveHi(v, v) : simd::InterleaveLo(v, v));
  out[0] = simd::Cast<simd::U16x8>(simd::InterleaveLo(q, q));
  out[1] = simd::Cast<simd::U16x8>(simd::InterleaveHi(q, q));
}

// Stores the residual rows r of a row of blocks, each vector one row of all of them (two blocks to a 128-bit half:
// out[0], out[1] in the lower halves, out[2], out[3] in the upper ones), block by block in raster order.
template <class V>
[[gnu::always_inline]] inline void StoreRowOfBlocks(int16_t* const (&out)[simd::kLanes<V> / 4], const V (&r)[4]) {
  const V a01 = vec4::Lo64(r[0], r[1]), a23 = vec4::Lo64(r[2], r[3]);
  const V b01 = vec4::Hi64(r[0], r[1]), b23 = vec4::Hi64(r[2], r[3]);
  if constexpr (sizeof(V) == 32) {
    simd::Store(out[0], simd::LowHalf(a01));
    simd::Store(out[0] + 8, simd::LowHalf(a23));
    simd::Store(out[1], simd::LowHalf(b01));
    simd::Store(out[1] + 8, simd::LowHalf(b23));
    simd::Store(out[2], simd::HighHalf(a01));
    simd::Store(out[2] + 8, simd::HighHalf(a23));
    simd::Store(out[3], simd::HighHalf(b01));
    simd::Store(out[3] + 8, simd::HighHalf(b23));
  } else {
    simd::Store(out[0], a01);
    simd::Store(out[0] + 8, a23);
    simd::Store(out[1], b01);
    simd::Store(out[1] + 8, b23);
  }
}

// Adds the residual rows r of a row of four blocks, in the lanes of 256-bit vectors as StoreRowOfBlocks takes them,
// to the 16 x 4 samples at p.
[[gnu::always_inline]] inline void AddRowOfBlocks(uint8_t* p, ptrdiff_t step, const simd::U16x16 (&r)[4]) {
  using simd::I16x16;
  for (int y = 0; y < 4; y += 2) {
    const I16x16 s0 = simd::Cast<I16x16>(simd::WidenAll(simd::Load<simd::U8x16>(p + y * step)) + r[y]);
    const I16x16 s1 = simd::Cast<I16x16>(simd::WidenAll(simd::Load<simd::U8x16>(p + (y + 1) * step)) + r[y + 1]);
    // The pack leaves the halves of rows y and y + 1 interleaved by quarters.
    const simd::U8x32 out = simd::InterleaveHalves(simd::PackUnsignedSat(s0, s1));
    simd::Store(p + y * step, simd::LowHalf(out));
    simd::Store(p + (y + 1) * step, simd::HighHalf(out));
  }
}

// Where 4x4 block k of a macroblock lies, in decoding order (H.264 6.4.3), and its raster index.
inline constexpr int8_t kBlockX4x4[16] = {0, 4, 0, 4, 8, 12, 8, 12, 0, 4, 0, 4, 8, 12, 8, 12};
inline constexpr int8_t kBlockY4x4[16] = {0, 0, 4, 4, 0, 0, 4, 4, 8, 8, 12, 12, 8, 8, 12, 12};
inline constexpr uint8_t BlockRasterIndex4x4[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

}  // namespace zynqo::h264
