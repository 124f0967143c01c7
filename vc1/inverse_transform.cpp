// The VC-1 inverse transforms (SMPTE 421M, 8.1.4.9 to 8.1.4.11): rows then columns, the intermediate values in
// 32 bits, outputs stored as their low 16 bits. The non-zero region picks how much of the block is read.
#include <algorithm>

#include "vc1/transform_pass.h"
#include "zynqo/vc1.h"

namespace zynqo::vc1 {
namespace {

// Every output of a block whose only coefficient is the DC.
template <int W, int H>
void InverseDC(int16_t dc, int16_t* dst, ptrdiff_t dstStep) {
  constexpr int32_t cw = W == 4 ? 17 : 12, ch = H == 4 ? 17 : 12;
  const int16_t v = int16_t(uint16_t((ch * ((cw * dc + 4) >> 3) + 64) >> 7));
  const I16x8 row = simd::Splat<I16x8>(v);
  for (int i = 0; i < H; ++i) StoreRow<W>(RowAt(dst, dstStep, i), row);
}

// The whole transform in 32-bit arithmetic, for blocks whose intermediates leave 16 bits (only extreme
// coefficients produce them). Reads the block cut to square x square before writing anything. Rare, so one
// plain body serves every shape.
[[gnu::noinline]] void InverseWide(const int16_t* src, ptrdiff_t srcStep, int16_t* dst, ptrdiff_t dstStep, int width,
                                   int height, int square) {
  const PassMatrix& across = width == 4 ? kInverseMatrix<4> : kInverseMatrix<8>;
  const PassMatrix& down = height == 4 ? kInverseMatrix<4> : kInverseMatrix<8>;
  int32_t e[8][8] = {};  // e[row][column]
  for (int i = 0; i < height && i < square; ++i)
    for (int j = 0; j < width; ++j) {
      uint32_t sum = 4;
      for (int k = 0; k < width && k < square; ++k)
        sum += uint32_t(across.m[j][k]) * uint32_t(Get16(RowAt(src, srcStep, i) + k));
      e[i][j] = int32_t(sum) >> 3;
    }
  for (int i = 0; i < height; ++i) {
    int16_t* out = RowAt(dst, dstStep, i);
    for (int j = 0; j < width; ++j) {
      uint32_t sum = (height == 8 && i >= 4) ? 65 : 64;
      for (int k = 0; k < height; ++k) sum += uint32_t(down.m[i][k]) * uint32_t(e[k][j]);
      Put16(out + j, int16_t(uint16_t(int32_t(sum) >> 7)));
    }
  }
}

// The transform of the block cut to its top-left Square x Square coefficients (Square 8: the whole block).
template <int W, int H, int Square>
void Inverse(const int16_t* src, ptrdiff_t srcStep, int16_t* dst, ptrdiff_t dstStep) {
  constexpr int rows = std::min(H, Square), cols = std::min(W, Square);
  I16x8 v[8] = {};
  for (int i = 0; i < rows; ++i) v[i] = LoadRow<cols>(RowAt(src, srcStep, i));
  simd::Transpose8x8(v);  // v[k]: column k, one lane per row

  I32x4 lo[8], hi[8];
  MirroredSums<cols, W, kInverseMatrix<W>>(v, lo, hi);
  U32x4 beyond{};
  for (int j = 0; j < W; ++j) {
    lo[j] = RoundShift<3>(lo[j], 4);
    hi[j] = RoundShift<3>(hi[j], 4);
    beyond |= (simd::Cast<U32x4>(lo[j]) + 32768u) | (simd::Cast<U32x4>(hi[j]) + 32768u);
    v[j] = simd::PackSignedSat(lo[j], hi[j]);
  }
  if (simd::AnyNonZero(beyond & 0xFFFF0000u)) return InverseWide(src, srcStep, dst, dstStep, W, H, Square);
  for (int j = W; j < 8; ++j) v[j] = I16x8{};
  simd::Transpose8x8(v);  // v[k]: row k of the intermediates, one lane per column

  MirroredSums<H, H, kInverseMatrix<H>>(v, lo, hi);
  for (int i = 0; i < H; ++i) {
    const uint32_t round = (H == 8 && i >= 4) ? 65 : 64;
    StoreRow<W>(RowAt(dst, dstStep, i), Low16(RoundShift<7>(lo[i], round), RoundShift<7>(hi[i], round)));
  }
}

template <int W, int H>
void InverseByRegion(const int16_t* src, ptrdiff_t srcStep, int16_t* dst, ptrdiff_t dstStep, Size nz) {
  if (nz.width <= 1 && nz.height <= 1) return InverseDC<W, H>(Get16(src), dst, dstStep);
  if constexpr (W == H) {
    if (nz.width <= 2 && nz.height <= 2) return Inverse<W, H, 2>(src, srcStep, dst, dstStep);
    if constexpr (W == 8)
      if (nz.width <= 4 && nz.height <= 4) return Inverse<W, H, 4>(src, srcStep, dst, dstStep);
  }
  Inverse<W, H, 8>(src, srcStep, dst, dstStep);
}

}  // namespace
}  // namespace zynqo::vc1

using namespace zynqo::vc1;

extern "C" ZynStatus ZYNAPI zyniTransform4x4Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ) {
  if (!pSrcDst) return StatusNullPointer;
  InverseByRegion<4, 4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform4x8Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ) {
  if (!pSrcDst) return StatusNullPointer;
  InverseByRegion<4, 8>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x4Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ) {
  if (!pSrcDst) return StatusNullPointer;
  InverseByRegion<8, 4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x8Inv_VC1_16s_C1IR(int16_t* pSrcDst, int32_t srcDstStep, Size srcSizeNZ) {
  if (!pSrcDst) return StatusNullPointer;
  InverseByRegion<8, 8>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform4x4Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep, Size srcSizeNZ) {
  if (!pSrc || !pDst) return StatusNullPointer;
  InverseByRegion<4, 4>(pSrc, srcStep, pDst, dstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform4x8Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep, Size srcSizeNZ) {
  if (!pSrc || !pDst) return StatusNullPointer;
  InverseByRegion<4, 8>(pSrc, srcStep, pDst, dstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x4Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep, Size srcSizeNZ) {
  if (!pSrc || !pDst) return StatusNullPointer;
  InverseByRegion<8, 4>(pSrc, srcStep, pDst, dstStep, srcSizeNZ);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransform8x8Inv_VC1_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                            int32_t dstStep, Size srcSizeNZ) {
  if (!pSrc || !pDst) return StatusNullPointer;
  InverseByRegion<8, 8>(pSrc, srcStep, pDst, dstStep, srcSizeNZ);
  return StatusOk;
}
