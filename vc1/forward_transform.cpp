// The VC-1 forward transforms of an encoder: scaled copies of the inverse bases, rows then columns, each pass
// rounded and stored as 16 bits, so that the inverse of the same size returns the residual up to rounding.
#include "vc1/transform_pass.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

// W is the block's width and H its height in samples; both steps count bytes. All H source rows
// are in v before the first store, so src and dst may be the same block, as the in-place entry
// points rely on.
template <int W, int H>
void Forward(const int16_t* src, ptrdiff_t srcStep, int16_t* dst, ptrdiff_t dstStep) {
  // The shift of a pass follows the length it transforms: a block 4 wide and 8 high takes 11 for
  // its rows and 20 for its columns, 31 bits in all, against 30 for 4x4 and 32 for 8x8.
  constexpr int rowShift = W == 4 ? 11 : 12, columnShift = H == 4 ? 19 : 20;
  I16x8 v[8] = {};
  for (int i = 0; i < H; ++i) v[i] = LoadRow<W>(RowAt(src, srcStep, i));
  simd::Transpose8x8(v);  // v[n]: column n, one lane per row

  I32x4 lo[8], hi[8];
  // WeightedSums runs only when FoldedSums returns false; either way the sums for the shifts below
  // are taken from lo and hi.
  if (!FoldedSums<W, kForwardMatrix<W>>(v, lo, hi)) WeightedSums<W, W, kForwardMatrix<W>>(v, lo, hi);
  // Half of each pass's divisor: for W = 4, 1 << 10 = 1024 against a division by 2048.
  constexpr uint32_t rowRound = 1u << (rowShift - 1), columnRound = 1u << (columnShift - 1);
  for (int k = 0; k < W; ++k)
    v[k] = Low16(RoundShift<rowShift>(lo[k], rowRound), RoundShift<rowShift>(hi[k], rowRound));
  // For W = 4 the transpose turns these vectors into lanes 4..7 of every row, which lie past the
  // block.
  for (int k = W; k < 8; ++k) v[k] = I16x8{};
  simd::Transpose8x8(v);  // v[n]: row n of the row results, one lane per column

  if (!FoldedSums<H, kForwardMatrix<H>>(v, lo, hi)) WeightedSums<H, H, kForwardMatrix<H>>(v, lo, hi);
  // Only W values in each of H rows are written; the bytes between rows stay as they were.
  for (int k = 0; k < H; ++k)
    StoreRow<W>(RowAt(dst, dstStep, k),
                Low16(RoundShift<columnShift>(lo[k], columnRound), RoundShift<columnShift>(hi[k], columnRound)));
}

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniTransform4x4Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  Forward<4, 4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return StatusOk;
}

// 4 wide, 8 high.
extern "C" ZynStatus ZYNAPI zyniTransform4x8Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  Forward<4, 8>(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return StatusOk;
}

// 8 wide, 4 high.
extern "C" ZynStatus ZYNAPI zyniTransform8x4Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  Forward<8, 4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x8Fwd_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep) {
  if (!pSrcDst) return StatusNullPointer;
  Forward<8, 8>(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return StatusOk;
}

// A null in either pointer returns before anything is read or written.
extern "C" ZynStatus ZYNAPI zyniTransform4x4Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Forward<4, 4>(pSrc, srcStep, pDst, dstStep);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform4x8Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Forward<4, 8>(pSrc, srcStep, pDst, dstStep);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x4Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Forward<8, 4>(pSrc, srcStep, pDst, dstStep);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x8Fwd_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Forward<8, 8>(pSrc, srcStep, pDst, dstStep);
  return StatusOk;
}
