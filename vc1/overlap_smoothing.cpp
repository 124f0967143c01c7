// VC-1 overlap smoothing across one block edge (SMPTE 421M, 8.5). The four samples of each line across the edge
// are gathered into lanes, all lines are filtered at once, and the results go out clamped to bytes; the
// vertical-edge forms also store them back into their 16-bit sources.
#include <cstring>

#include "simd/simd.h"
#include "vc1/coefficient_block.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

using simd::I16x8;
using simd::I32x4;
using simd::U8x16;

// The four samples of up to 16 lines of a horizontal edge: x[k][line], k = 0, 1 above the edge (1 next to it),
// 2, 3 below (2 next to it); out receives the bytes of the output rows -2..1.
struct EdgeLines {
  alignas(16) int16_t x[4][16];
  alignas(16) uint8_t out[4][16];
};

[[gnu::always_inline]] inline I32x4 Wide(const int16_t* p) { return simd::WidenLo(LoadRow<4>(p)); }

// The line filter on four lines in 32-bit lanes, a line a lane; lines 0 and 2 round with 4 then 3, lines 1 and 3
// with 3 then 4. TwoPlane: the form with the differences d1, d2 wrapped to 16 bits.
template <bool TwoPlane>
[[gnu::always_inline]] inline void FilterQuad(const I32x4 (&x)[4], I32x4 (&y)[4]) {
  const I32x4 r0 = {4, 3, 4, 3}, r1 = {3, 4, 3, 4};
  if constexpr (TwoPlane) {
    const I32x4 d1 = simd::SignExtend16(x[3] - x[0]);
    const I32x4 d2 = simd::SignExtend16(x[2] + x[3] - x[0] - x[1]);
    y[0] = x[0] + ((d1 + r0) >> 3);
    y[1] = x[1] + ((d2 + r1) >> 3);
    y[2] = x[2] + ((r0 - d2) >> 3);
    y[3] = x[3] + ((r1 - d1) >> 3);
  } else {
    y[0] = (x[0] * 7 + x[3] + r0) >> 3;
    y[1] = (x[1] * 7 - x[0] + x[2] + x[3] + r1) >> 3;
    y[2] = (x[2] * 7 + x[0] + x[1] - x[3] + r0) >> 3;
    y[3] = (x[3] * 7 + x[0] + r1) >> 3;
  }
}

// Lines 0..Lines-1 of a horizontal edge, four at a time. The bytes clamp the full results.
template <int Lines, bool TwoPlane>
void FilterLines(EdgeLines& e) {
  for (int q = 0; q < Lines; q += 8) {
    I32x4 y[4][2];
    for (int h = 0; h < 2; ++h) {
      const int at = q + 4 * h;
      const I32x4 x[4] = {Wide(e.x[0] + at), Wide(e.x[1] + at), Wide(e.x[2] + at), Wide(e.x[3] + at)};
      I32x4 filtered[4];
      FilterQuad<TwoPlane>(x, filtered);
      for (int k = 0; k < 4; ++k) y[k][h] = filtered[k];
    }
    for (int k = 0; k < 4; ++k) {
      const I16x8 clamped = simd::PackSignedSat(y[k][0], y[k][1]);
      simd::StoreLow<8>(e.out[k] + q, simd::PackUnsignedSat(clamped, clamped));
    }
  }
}

// ---- Vertical edges: four rows at a time, straight from the sources ------------------------------------------

// Columns 0 and 1 of four source rows as two vectors of 32-bit lanes.
[[gnu::always_inline]] inline void LoadColumnPairs(const int16_t* p, ptrdiff_t step, const int* rows, I32x4& c0,
                                                   I32x4& c1) {
  simd::U32x4 pairs;
  for (int i = 0; i < 4; ++i) {
    uint32_t pair;
    std::memcpy(&pair, RowAt(p, step, rows[i]), 4);
    pairs[i] = pair;
  }
  c0 = simd::SignExtend16(pairs);
  c1 = simd::Cast<I32x4>(pairs) >> 16;
}

// The low 16 bits of c0 and c1 back over columns 0 and 1 of the four rows.
[[gnu::always_inline]] inline void StoreColumnPairs(int16_t* p, ptrdiff_t step, const int* rows, I32x4 c0, I32x4 c1) {
  const simd::U32x4 pairs = (simd::Cast<simd::U32x4>(c0) & 0xFFFFu) | (simd::Cast<simd::U32x4>(c1) << 16);
  for (int i = 0; i < 4; ++i) {
    const uint32_t pair = pairs[i];
    std::memcpy(RowAt(p, step, rows[i]), &pair, 4);
  }
}

// The stored values y0..y3 of four lines, clamped to bytes, as four bytes per line (one 32-bit lane each).
[[gnu::always_inline]] inline simd::U32x4 LineBytes(const I32x4 (&y)[4]) {
  I32x4 s[4];
  for (int k = 0; k < 4; ++k) s[k] = simd::SignExtend16(y[k]);
  // y0 and y2 of the four lines, then y1 and y3: interleaving twice puts each line's four bytes together.
  const U8x16 bytes = simd::PackUnsignedSat(simd::PackSignedSat(s[0], s[2]), simd::PackSignedSat(s[1], s[3]));
  const U8x16 t = simd::InterleaveLo(bytes, simd::ShiftBytesDown<8>(bytes));
  return simd::Cast<simd::U32x4>(
      simd::InterleaveLo(simd::Cast<simd::U16x8>(t), simd::Cast<simd::U16x8>(simd::ShiftBytesDown<8>(t))));
}

// Smooths rows first..first+count-1 (multiples of four) of a vertical edge of one plane and writes output
// columns -2..1 of each row.
template <bool TwoPlane>
void SmoothVerticalQuads(int16_t* left, ptrdiff_t leftStep, int16_t* right, ptrdiff_t rightStep, const int* leftRow,
                         const int* rightRow, int first, int count, I32x4 (*ys)[4]) {
  for (int q = first; q < first + count; q += 4) {
    I32x4 x[4];
    LoadColumnPairs(left, leftStep, leftRow + q, x[0], x[1]);
    LoadColumnPairs(right, rightStep, rightRow + q, x[2], x[3]);
    I32x4(&y)[4] = ys[(q - first) / 4];
    FilterQuad<TwoPlane>(x, y);
    StoreColumnPairs(left, leftStep, leftRow + q, y[0], y[1]);
    StoreColumnPairs(right, rightStep, rightRow + q, y[2], y[3]);
  }
}

void PutRowQuads(uint8_t* dst, ptrdiff_t step, int first, int count, I32x4 (*ys)[4]) {
  for (int q = first; q < first + count; q += 4) {
    const simd::U32x4 quads = LineBytes(ys[(q - first) / 4]);
    for (int i = 0; i < 4; ++i) {
      const uint32_t quad = quads[i];
      std::memcpy(dst + (q + i) * step - 2, &quad, 4);
    }
  }
}

inline const int16_t* At(const int16_t* p, ptrdiff_t step, int row) { return RowAt(p, step, row); }

// A horizontal edge: line c is column c; rows 0, 1 of the top source and rows 0, 1 of the bottom one.
template <int Lines>
void GatherHorizontal(EdgeLines& e, const int16_t* top, ptrdiff_t topStep, const int16_t* bottom,
                      ptrdiff_t bottomStep) {
  std::memcpy(e.x[0], At(top, topStep, 0), 2 * Lines);
  std::memcpy(e.x[1], At(top, topStep, 1), 2 * Lines);
  std::memcpy(e.x[2], At(bottom, bottomStep, 0), 2 * Lines);
  std::memcpy(e.x[3], At(bottom, bottomStep, 1), 2 * Lines);
}

constexpr int kFrameRows[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Output row r of a block held in field order: the top field in rows 0..7, the bottom field in rows 8..15.
constexpr int kFieldRows[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};

// Output rows -2..1 (horizontal edge) of lines first..first+count-1; Pitch 2 interleaves with another plane.
template <int Pitch>
void PutHorizontal(const EdgeLines& e, uint8_t* dst, ptrdiff_t step, int first, int count, int lineBase = 0) {
  for (int k = 0; k < 4; ++k) {
    uint8_t* row = dst + (k - 2) * step;
    if constexpr (Pitch == 1) {
      std::memcpy(row + first - lineBase, e.out[k] + first, size_t(count));
    } else {
      for (int c = first; c < first + count; ++c) row[Pitch * (c - lineBase)] = e.out[k][c];
    }
  }
}

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniSmoothingLuma_HorEdge_VC1_16s8u_C1R(const int16_t* pSrcTop, int32_t srcTopStep,
                                                                    const int16_t* pSrcBottom, int32_t srcBottomStep,
                                                                    uint8_t* pDst, int32_t dstStep,
                                                                    uint32_t edgeSmoothFlags) {
  if (!pSrcTop || !pSrcBottom || !pDst) return StatusNullPointer;
  const bool left = edgeSmoothFlags & 3, right = edgeSmoothFlags & 12;
  if (!left && !right) return StatusOk;
  EdgeLines e;
  GatherHorizontal<16>(e, pSrcTop, srcTopStep, pSrcBottom, srcBottomStep);
  FilterLines<16, false>(e);
  if (left) PutHorizontal<1>(e, pDst, dstStep, 0, 8);
  if (right) PutHorizontal<1>(e, pDst, dstStep, 8, 8);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniSmoothingLuma_VerEdge_VC1_16s8u_C1R(int16_t* pSrcLeft, int32_t srcLeftStep,
                                                                    int16_t* pSrcRight, int32_t srcRightStep,
                                                                    uint8_t* pDst, int32_t dstStep,
                                                                    int32_t fieldTransformFlags,
                                                                    uint32_t edgeSmoothFlags) {
  if (!pSrcLeft || !pSrcRight || !pDst) return StatusNullPointer;
  if (edgeSmoothFlags == 0 || fieldTransformFlags < 0 || fieldTransformFlags > 3) return StatusOk;
  const int(&leftRow)[16] = (fieldTransformFlags & 2) ? kFieldRows : kFrameRows;
  const int(&rightRow)[16] = (fieldTransformFlags & 1) ? kFieldRows : kFrameRows;
  bool upper = true, lower = true;
  if (fieldTransformFlags == 0) {
    upper = edgeSmoothFlags & 3;
    lower = edgeSmoothFlags & 12;
    if (!upper && !lower) return StatusOk;
  }
  // Only the rows smoothed are stored back: in frame order, the rows of a switched-off half stay as they were.
  const int first = upper ? 0 : 8, count = upper && lower ? 16 : 8;
  I32x4 ys[4][4];
  SmoothVerticalQuads<false>(pSrcLeft, srcLeftStep, pSrcRight, srcRightStep, leftRow, rightRow, first, count, ys);
  PutRowQuads(pDst, dstStep, first, count, ys);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniSmoothingChroma_HorEdge_VC1_16s8u_C1R(const int16_t* pSrcTop, int32_t srcTopStep,
                                                                      const int16_t* pSrcBottom, int32_t srcBottomStep,
                                                                      uint8_t* pDst, int32_t dstStep) {
  if (!pSrcTop || !pSrcBottom || !pDst) return StatusNullPointer;
  EdgeLines e;
  GatherHorizontal<8>(e, pSrcTop, srcTopStep, pSrcBottom, srcBottomStep);
  FilterLines<8, false>(e);
  PutHorizontal<1>(e, pDst, dstStep, 0, 8);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniSmoothingChroma_VerEdge_VC1_16s8u_C1R(int16_t* pSrcLeft, int32_t srcLeftStep,
                                                                      int16_t* pSrcRight, int32_t srcRightStep,
                                                                      uint8_t* pDst, int32_t dstStep) {
  if (!pSrcLeft || !pSrcRight || !pDst) return StatusNullPointer;
  I32x4 ys[2][4];
  SmoothVerticalQuads<false>(pSrcLeft, srcLeftStep, pSrcRight, srcRightStep, kFrameRows, kFrameRows, 0, 8, ys);
  PutRowQuads(pDst, dstStep, 0, 8, ys);
  return StatusOk;
}

// The two-plane forms put U in lines 0..7 and V in lines 8..15 of one set; line 8 is even, as line 0 is.
extern "C" ZynStatus ZYNAPI zyniSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(const int16_t* pSrcTopU, int32_t srcTopUStep,
                                                                        const int16_t* pSrcBottomU,
                                                                        int32_t srcBottomUStep, const int16_t* pSrcTopV,
                                                                        int32_t srcTopVStep, const int16_t* pSrcBottomV,
                                                                        int32_t srcBottomVStep, uint8_t* pDst,
                                                                        int32_t dstStep) {
  if (!pSrcTopU || !pSrcBottomU || !pSrcTopV || !pSrcBottomV || !pDst) return StatusNullPointer;
  EdgeLines u, v;
  GatherHorizontal<8>(u, pSrcTopU, srcTopUStep, pSrcBottomU, srcBottomUStep);
  GatherHorizontal<8>(v, pSrcTopV, srcTopVStep, pSrcBottomV, srcBottomVStep);
  EdgeLines e;
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 8; ++c) {
      e.x[k][c] = u.x[k][c];
      e.x[k][c + 8] = v.x[k][c];
    }
  FilterLines<16, true>(e);
  PutHorizontal<2>(e, pDst, dstStep, 0, 8);
  PutHorizontal<2>(e, pDst + 1, dstStep, 8, 8, 8);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(int16_t* pSrcLeftU, int32_t srcLeftUStep,
                                                                        int16_t* pSrcRightU, int32_t srcRightUStep,
                                                                        int16_t* pSrcLeftV, int32_t srcLeftVStep,
                                                                        int16_t* pSrcRightV, int32_t srcRightVStep,
                                                                        uint8_t* pDst, int32_t dstStep) {
  if (!pSrcLeftU || !pSrcRightU || !pSrcLeftV || !pSrcRightV || !pDst) return StatusNullPointer;
  I32x4 u[2][4], v[2][4];
  SmoothVerticalQuads<true>(pSrcLeftU, srcLeftUStep, pSrcRightU, srcRightUStep, kFrameRows, kFrameRows, 0, 8, u);
  SmoothVerticalQuads<true>(pSrcLeftV, srcLeftVStep, pSrcRightV, srcRightVStep, kFrameRows, kFrameRows, 0, 8, v);
  // U to bytes -4, -2, 0, 2 and V to -3, -1, 1, 3 of each row.
  for (int h = 0; h < 2; ++h) {
    using namespace zynqo::simd;
    const U8x16 ub = Cast<U8x16>(LineBytes(u[h])), vb = Cast<U8x16>(LineBytes(v[h]));
    const U64x2 rows[2] = {Cast<U64x2>(InterleaveLo(ub, vb)), Cast<U64x2>(InterleaveHi(ub, vb))};
    for (int i = 0; i < 4; ++i) {
      const uint64_t bytes = rows[i / 2][i % 2];
      std::memcpy(pDst + (4 * h + i) * ptrdiff_t(dstStep) - 4, &bytes, 8);
    }
  }
  return StatusOk;
}
