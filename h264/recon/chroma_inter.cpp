// 4:2:0 chroma inter macroblocks at 8 bits: the 2x2 DC blocks and the AC blocks of U and V added to the prediction.
#include "h264/recon/chroma_inter.h"

#include <cstring>

#include "h264/recon/block_residual.h"
#include "h264/recon/dc_dequantize.h"
#include "zynqo/h264_recon.h"

namespace zynqo::h264 {

namespace {

constexpr uint32_t kChromaBits = 0x7FE0000;

// The dequantized DC of a 4:2:0 plane: f taken as 16 bits, then the flat rule (f x L) >> 1, or with the caller's
// scale s0 the exact ((f x s0) << (qp / 6)) >> 5, taken as 16 bits.
void ChromaDC2x2(uint32_t (&c)[4], int qp, const int16_t* scale) {
  if (!scale) return ChromaDC2x2Flat(c, qp);
  Hadamard2x2(c, c);
  const int e = qp / 6;
  for (uint32_t& v : c) {
    const int64_t product = int64_t(int32_t(Wrap16(v))) * scale[0];
    v = Wrap16(uint32_t(e <= 5 ? product >> (5 - e) : product * (int64_t(1) << (e - 5))));
  }
}

// The DC blocks of both planes (dcBits: bit 0 U's coded, bit 1 V's) at c, in one vector, the stream advanced past
// them and, when `writeStream`, given their values. Each value lands in the four lanes of its block's rows:
// rows[plane][0] holds blocks 0, 1, rows[plane][1] blocks 2, 3; a plane whose DC block is not coded gets zeros.
// Returns whether every value is narrow.
[[gnu::always_inline]] inline bool DcRows(int16_t*& c, uint32_t dcBits, const uint32_t (&qp)[2],
                                          const int16_t* const (&scale)[2], bool writeStream,
                                          simd::U16x8 (&rows)[2][2]) {
  using simd::U16x8;
  U16x8 dcs{};  // U's four DC values, then V's
  if (dcBits) {
    alignas(16) int16_t levels[8], values[8];
    const U16x8 four = simd::Cast<U16x8>(simd::LoadLow<8>(c));
    simd::Store(levels, dcBits == 3 ? simd::Load<U16x8>(c) : dcBits == 1 ? four : simd::ShiftBytesUp<8>(four));
    vec4::ChromaDC2x2Pair(levels, qp, scale, values);
    dcs = simd::Load<U16x8>(values);
    if (writeStream) {
      if (dcBits == 3)
        simd::Store(c, dcs);
      else if (dcBits == 1)
        simd::StoreLow<8>(c, dcs);
      else
        simd::StoreHigh<8>(c, dcs);
    }
    c += dcBits == 3 ? 8 : 4;
  }
  SpreadDc<0>(dcs, rows[0]);
  SpreadDc<1>(dcs, rows[1]);
  return vec4::Narrow(dcs);
}

// Both planes of an interleaved 8-bit macroblock, U at the even bytes of uv and V at the odd ones, rows at least 16
// bytes apart, neither plane bypassed, for every coded-block pattern; the stream is not written. Each half (blocks
// 2h, 2h + 1 of both planes) goes through one transform, a block without AC levels reading zeros, or without any
// AC levels adds its DC values alone. Returns the stream position past the blocks read. Flat as for Planar.
template <bool Flat>
[[gnu::always_inline]] inline int16_t* Interleaved(int16_t* c, uint8_t* uv, ptrdiff_t step, uint32_t cbp,
                                                   const uint32_t (&qpOf)[2], const int16_t* const (&scaleOf)[2]) {
  using simd::I16x8;
  using simd::U16x8;
  const uint32_t qp[2] = {qpOf[0], Flat ? qpOf[0] : qpOf[1]};
  const int16_t* const scale[2] = {Flat ? nullptr : scaleOf[0], Flat ? nullptr : scaleOf[1]};
  U16x8 dcRows[2][2];
  const bool dcNarrow = DcRows(c, cbp >> 17 & 3, qp, scale, false, dcRows);
  // Where block k of each plane reads its levels, in stream order.
  const int16_t* in[2][4];
  for (int plane = 0; plane < 2; ++plane)
    for (int k = 0; k < 4; ++k) {
      const bool coded = cbp >> (19 + 4 * plane + k) & 1;
      in[plane][k] = coded ? c : kNoLevels;
      c += coded ? 16 : 0;
    }
  const vec4::Scales sc[2] = {AcScales(scale[0], qp[0]), AcScales(scale[1], qp[1])};
  auto dequantized = [&](int plane, int k, int half) { return DequantizedHalf(in[plane][k], half, sc[plane]); };
  for (int h = 0; h < 2; ++h) {
    const int k = 2 * h;
    U16x8 u[4], v[4];  // row y of U's pair, of V's pair
    if (!(cbp >> (19 + k) & 3) && !(cbp >> (23 + k) & 3)) {
      if (!(cbp & 0x60000)) continue;
      u[0] = u[1] = u[2] = u[3] = DcOnly(dcRows[0][h]);
      v[0] = v[1] = v[2] = v[3] = DcOnly(dcRows[1][h]);
    } else if constexpr (kPairs) {
      // U's pair in the lower halves, V's in the upper ones.
      auto load = [&](int j, int half) {
        return simd::Combine(dequantized(0, k + j, half), dequantized(1, k + j, half));
      };
      simd::U16x16 r[4];
      vec4::rows::InverseDcApart(load(0, 0), load(0, 1), load(1, 0), load(1, 1),
                                 simd::Combine(dcRows[0][h], dcRows[1][h]) + 32, dcNarrow, r);
      for (int y = 0; y < 4; ++y) u[y] = simd::LowHalf(r[y]), v[y] = simd::HighHalf(r[y]);
    } else {
      vec4::rows::InverseDcApart(dequantized(0, k, 0), dequantized(0, k, 1), dequantized(0, k + 1, 0),
                                 dequantized(0, k + 1, 1), dcRows[0][h] + 32, dcNarrow, u);
      vec4::rows::InverseDcApart(dequantized(1, k, 0), dequantized(1, k, 1), dequantized(1, k + 1, 0),
                                 dequantized(1, k + 1, 1), dcRows[1][h] + 32, dcNarrow, v);
    }
    for (int y = 0; y < 4; ++y) {
      uint8_t* row = uv + (4 * h + y) * step;
      const simd::U8x16 pred = simd::Load<simd::U8x16>(row);
      const I16x8 lo = simd::Cast<I16x8>(simd::WidenLo(pred)) + simd::Cast<I16x8>(simd::InterleaveLo(u[y], v[y]));
      const I16x8 hi = simd::Cast<I16x8>(simd::WidenHi(pred)) + simd::Cast<I16x8>(simd::InterleaveHi(u[y], v[y]));
      simd::Store(row, simd::PackUnsignedSat(lo, hi));
    }
  }
  return c;
}

// Both planes of a planar 8-bit macroblock, U at planes[0] and V at planes[1] with rows at least 8 bytes apart and
// neither plane bypassed, for every coded-block pattern: both DC blocks in one vector, then the AC blocks of each
// plane through one transform (all four, or in 128-bit builds a pair), a block without AC levels reading zeros and
// writing its residual to a sink, so that the walk over the pattern picks pointers instead of branching on each
// block. A plane (or pair) without AC levels adds its DC values alone. The stream gets the DC values and each coded
// block's residual; returns the position past them. Flat: the built-in tables of one qp for both planes.
template <bool Flat>
[[gnu::always_inline]] inline int16_t* Planar(int16_t* c, uint8_t* const (&planes)[2], ptrdiff_t step, uint32_t cbp,
                                              const uint32_t (&qpOf)[2], const int16_t* const (&scaleOf)[2]) {
  const uint32_t qp[2] = {qpOf[0], Flat ? qpOf[0] : qpOf[1]};
  const int16_t* const scale[2] = {Flat ? nullptr : scaleOf[0], Flat ? nullptr : scaleOf[1]};
  using simd::U16x8;
  const uint32_t dcBits = cbp >> 17 & 3;
  U16x8 dcRows[2][2];
  const bool dcNarrow = DcRows(c, dcBits, qp, scale, true, dcRows);
  alignas(16) int16_t sink[16];
#pragma GCC unroll 2
  for (int plane = 0; plane < 2; ++plane) {
    uint8_t* const top = planes[plane];
    uint8_t* const bottom = top + 4 * step;
    const uint32_t ac = cbp >> (19 + 4 * plane) & 15;
    if (!ac) {
      if (!(dcBits >> plane & 1)) continue;
      const U16x8 r[2] = {DcOnly(dcRows[plane][0]), DcOnly(dcRows[plane][1])};
      if constexpr (kPairs) {
        const simd::U16x16 w = simd::Combine(r[0], r[1]);
        vec4::rows::AddRows(top, bottom, step, {w, w, w, w});
      } else {
        vec4::rows::AddRows<true>(top, top + 4, step, {r[0], r[0], r[0], r[0]});
        vec4::rows::AddRows<true>(bottom, bottom + 4, step, {r[1], r[1], r[1], r[1]});
      }
      continue;
    }
    // Where the next block's levels are read and its residual written, from its bit of the pattern.
    auto next = [&](int k) { return NextLevels(c, ac >> k & 1, sink); };
    const vec4::Scales s = AcScales(scale[plane], qp[plane]);
    auto dequantized = [&](const int16_t* in, int half) { return DequantizedHalf(in, half, s); };
    if constexpr (kPairs) {
      // Blocks 0, 1 side by side in the lower halves, 2, 3 in the upper ones.
      using W = simd::U16x16;
      const LevelsAt at[4] = {next(0), next(1), next(2), next(3)};
      auto load = [&](int k, int half) {
        return simd::Combine(dequantized(at[k].in, half), dequantized(at[k + 2].in, half));
      };
      W r[4];
      vec4::rows::InverseDcApart(load(0, 0), load(0, 1), load(1, 0), load(1, 1),
                                 simd::Combine(dcRows[plane][0], dcRows[plane][1]) + 32, dcNarrow, r);
      StoreRowOfBlocks({at[0].out, at[1].out, at[2].out, at[3].out}, r);
      vec4::rows::AddRows(top, bottom, step, r);
    } else {
      // Blocks 2h and 2h + 1 side by side, h = 0 above h = 1; a pair without AC levels adds its DC values alone.
#pragma GCC unroll 2
      for (int h = 0; h < 2; ++h) {
        const int k = 2 * h;
        uint8_t* const p = h ? bottom : top;
        U16x8 r[4];
        if (!(ac >> k & 3)) {
          r[0] = r[1] = r[2] = r[3] = DcOnly(dcRows[plane][h]);
        } else {
          const LevelsAt a = next(k), b = next(k + 1);
          vec4::rows::InverseDcApart(dequantized(a.in, 0), dequantized(a.in, 1), dequantized(b.in, 0),
                                     dequantized(b.in, 1), dcRows[plane][h] + 32, dcNarrow, r);
          StoreRowOfBlocks({a.out, b.out}, r);
        }
        vec4::rows::AddRows<true>(p, p + 4, step, r);
      }
    }
  }
  return c;
}

// Every other layout: rows closer than a vector path needs, a bypassed plane. Cold: block by block.
[[gnu::noinline]] void General420(int16_t** ppSrcDstCoeff, SampleBlock<uint8_t> (&planes)[2], uint32_t cbp,
                                  const uint32_t (&qp)[2], const int16_t* const (&scale)[2], bool bypassFlag,
                                  bool writeStream) {
  int16_t* c = *ppSrcDstCoeff;
  int16_t dc[2][4] = {};
  ResidualRule rule[2];
  for (int plane = 0; plane < 2; ++plane)
    rule[plane] = {int(qp[plane]), scale[plane], bypassFlag && qp[plane] == 0, Range8()};
  for (int plane = 0; plane < 2; ++plane) {
    if (!(cbp & (0x20000u << plane))) continue;
    uint32_t d[4];
    LoadCoeffs(c, d);
    if (!rule[plane].bypass) {
      ChromaDC2x2(d, rule[plane].qp, scale[plane]);
      if (writeStream) StoreCoeffs(d, c);
    }
    for (int i = 0; i < 4; ++i) dc[plane][i] = int16_t(d[i]);
    c += 4;
  }
  for (int plane = 0; plane < 2; ++plane)
    for (int k = 0; k < 4; ++k) {
      const bool coded = cbp & (0x80000u << (4 * plane + k));
      DcApartBlock(coded ? c : nullptr, uint32_t(int32_t(dc[plane][k])), planes[plane].At(4 * (k & 1), 4 * (k >> 1)),
                   rule[plane], DcOnlyLeaves::Residual, writeStream);
      if (coded) c += 16;
    }
  *ppSrcDstCoeff = c;
}

// Adds the chroma residual (cbp bits 17 to 26) of U and V; scale null selects the flat tables. The stream is written
// only when `writeStream`.
[[gnu::always_inline]] inline ZynStatus Reconstruct420(int16_t** ppSrcDstCoeff, SampleBlock<uint8_t> (&planes)[2],
                                                       uint32_t cbp, const uint32_t (&qp)[2],
                                                       const int16_t* const (&scale)[2], bool bypassFlag,
                                                       bool writeStream) {
  if (!(cbp & kChromaBits)) return StatusOk;
  const bool bypass = bypassFlag && (qp[0] == 0 || qp[1] == 0);
  const bool flat = !scale[0] && !scale[1] && qp[0] == qp[1];
  if (writeStream && planes[0].spacing == 1 && planes[1].spacing == 1 && planes[0].step == planes[1].step &&
      RowsApart(planes[0].step, 8) && !bypass) {
    uint8_t* const p[2] = {planes[0].p, planes[1].p};
    if (flat)
      *ppSrcDstCoeff = Planar<true>(*ppSrcDstCoeff, p, planes[0].step, cbp, qp, scale);
    else
      *ppSrcDstCoeff = Planar<false>(*ppSrcDstCoeff, p, planes[0].step, cbp, qp, scale);
  } else if (!writeStream && planes[0].spacing == 2 && planes[1].p == planes[0].p + 1 &&
             planes[1].step == planes[0].step && RowsApart(planes[0].step, 16) && !bypass) {
    if (flat)
      *ppSrcDstCoeff = Interleaved<true>(*ppSrcDstCoeff, planes[0].p, planes[0].step, cbp, qp, scale);
    else
      *ppSrcDstCoeff = Interleaved<false>(*ppSrcDstCoeff, planes[0].p, planes[0].step, cbp, qp, scale);
  } else {
    General420(ppSrcDstCoeff, planes, cbp, qp, scale, bypassFlag, writeStream);
  }
  return StatusOk;
}

}  // namespace

}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInterMB_H264_16s8u_C2R(int16_t** ppSrcDstCoeff,
                                                                        uint8_t* pSrcDstUVPlane, int32_t srcDstStep,
                                                                        uint32_t cbp, uint32_t qp) {
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  if (srcDstStep < 1) return StatusBadStep;
  SampleBlock<uint8_t> planes[2] = {InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0),
                                    InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1)};
  return Reconstruct420(ppSrcDstCoeff, planes, cbp, {qp, qp}, {nullptr, nullptr}, false, false);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInterMB_H264_16s8u_P2R(int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane,
                                                                        uint8_t* pSrcDstVPlane, int32_t srcDstStep,
                                                                        uint32_t cbp, uint32_t qp) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff) return StatusNullPointer;
  if (qp > 39) return StatusOutOfRange;
  SampleBlock<uint8_t> planes[2] = {BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep)};
  return Reconstruct420(ppSrcDstCoeff, planes, cbp, {qp, qp}, {nullptr, nullptr}, false, true);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUVPlane, int32_t srcDstStep, uint32_t cbp, uint32_t qpU, uint32_t qpV,
    const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint32_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUVPlane || !*ppSrcDstCoeff || !pLevelScaleU || !pLevelScaleV) return StatusNullPointer;
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  SampleBlock<uint8_t> planes[2] = {InterleavedPlane(pSrcDstUVPlane, srcDstStep, 0),
                                    InterleavedPlane(pSrcDstUVPlane, srcDstStep, 1)};
  return Reconstruct420(ppSrcDstCoeff, planes, cbp, {qpU, qpV}, {pLevelScaleU, pLevelScaleV}, bypassFlag != 0, false);
}

extern "C" ZynStatus ZYNAPI zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(
    int16_t** ppSrcDstCoeff, uint8_t* pSrcDstUPlane, uint8_t* pSrcDstVPlane, int32_t srcDstStep, uint32_t cbp,
    uint32_t qpU, uint32_t qpV, const int16_t* pLevelScaleU, const int16_t* pLevelScaleV, uint8_t bypassFlag) {
  if (!ppSrcDstCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcDstCoeff || !pLevelScaleU || !pLevelScaleV)
    return StatusNullPointer;
  if (qpU > 39 || qpV > 39) return StatusOutOfRange;
  SampleBlock<uint8_t> planes[2] = {BlockOfBytes(pSrcDstUPlane, srcDstStep), BlockOfBytes(pSrcDstVPlane, srcDstStep)};
  return Reconstruct420(ppSrcDstCoeff, planes, cbp, {qpU, qpV}, {pLevelScaleU, pLevelScaleV}, bypassFlag != 0, true);
}
