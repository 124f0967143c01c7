// DV macroblocks to interleaved 4:2:2 reduced by 2, 4 or 8: every output byte is the mean, truncated toward
// zero, of the source samples it covers (by 8: the first value of one block, which stands for all of it).
#include "dv/macroblock_arrays.h"
#include "frame/clamp.h"
#include "motion/row_access.h"
#include "simd/simd.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

using motion::LoadBytes;
using simd::I16x8;
using simd::I32x4;
using simd::U8x16;

enum class Shape { YCrCb411, YCrCb411Edge, YCrCb420, YCrCb422 };

// Picture area of the macroblock in luma samples.
constexpr int AreaWidth(Shape s) { return s == Shape::YCrCb411 ? 32 : 16; }
constexpr int AreaHeight(Shape s) { return s == Shape::YCrCb411 || s == Shape::YCrCb422 ? 8 : 16; }

constexpr int kCr = 4, kCb = 5;

// The chroma group an output pair averages: rows r0 .. r0 + rows - 1 and columns c0 .. c0 + cols - 1 of the
// chroma block, r0 = rows x ((y mod halfRows) div rowDiv), c0 = (y div halfRows) x halfColumn + cols x j: the
// groups tile the block. Rows below halfRows form the upper half of a right-edge macroblock, whose chroma lies in
// columns 0-3.
struct ChromaGroup {
  int halfRows, rowDiv, rows, cols, halfColumn;
};

uint8_t Byte(int32_t v) { return static_cast<uint8_t>(Clamp(v, -128, 127) + 128); }

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// The means of the R x C groups of one 8x8 block, on the grid of R x C tiles: row i of the result holds the
// 8 / C means of block rows R i .. R i + R - 1, each truncated toward zero, limited to a signed byte and
// stored offset by 128. Sums are kept in 32 bits: sixteen coefficients of any value cannot overflow them.
template <int R, int C>
[[gnu::always_inline]] inline void GroupMeans(const int16_t* block, uint8_t* out, ptrdiff_t outStep) {
  constexpr int shift = Log2(R * C);
  const auto mean = [](I32x4 sum) { return (sum + ((sum >> 31) & ((1 << shift) - 1))) >> shift; };
  for (int i = 0; i < 8 / R; ++i, out += outStep) {
    I32x4 lo{}, hi{};
    for (int r = 0; r < R; ++r) {
      const I16x8 row = simd::Load<I16x8>(block + 8 * (R * i + r));
      if constexpr (C == 1) {
        lo += simd::WidenLo(row), hi += simd::WidenHi(row);
      } else {
        lo += simd::MulAddPairs(row, simd::Splat<I16x8>(1));
      }
    }
    // Groups of four columns: the pair sums of lanes 0 and 1, and of 2 and 3, meet in lanes 0 and 2.
    if constexpr (C == 4) lo += simd::Cast<I32x4>(simd::Cast<simd::U64x2>(lo) >> 32);
    const U8x16 bytes =
        simd::Cast<U8x16>(simd::PackSignedSat(simd::PackSignedSat(mean(lo), mean(hi)), I16x8{})) ^ uint8_t(0x80);
    if constexpr (C == 1) simd::StoreLow<8>(out, bytes);
    if constexpr (C == 2) simd::StoreLow<4>(out, bytes);
    if constexpr (C == 4) out[0] = bytes[0], out[1] = bytes[2];
  }
}

// One macroblock reduced by F: the luma and chroma means laid out as small pictures first, then each output
// row interleaved from a row of each as Y0 Cb Y1 Cr.
template <Shape S, int F, ChromaGroup G>
void Zoom(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  constexpr int width = AreaWidth(S) / F, height = AreaHeight(S) / F, per = 8 / F;
  alignas(16) uint8_t luma[16 * 16], cb[64], cr[64];
  for (int b = 0; b < 4; ++b) {
    int x = b, y = 0;  // the block's place in the area, in blocks
    if constexpr (S == Shape::YCrCb411Edge || S == Shape::YCrCb420) x = b % 2, y = b / 2;
    if constexpr (S == Shape::YCrCb422) {
      if (b % 2) continue;  // blocks 1 and 3 are not shown
      x = b / 2;
    }
    GroupMeans<F, F>(mb + 64 * b, luma + 16 * per * y + per * x, 16);
  }
  GroupMeans<G.rows, G.cols>(mb + 64 * kCb, cb, 8);
  GroupMeans<G.rows, G.cols>(mb + 64 * kCr, cr, 8);
  for (int y = 0; y < height; ++y, dst += step) {
    const int row = (y % G.halfRows) / G.rowDiv, column = (y / G.halfRows) * G.halfColumn / G.cols;
    const U8x16 chroma =
        simd::InterleaveLo(LoadBytes<width / 2>(cb + 8 * row + column), LoadBytes<width / 2>(cr + 8 * row + column));
    const U8x16 lumaRow = LoadBytes<width>(luma + 16 * y);
    const U8x16 lo = simd::InterleaveLo(lumaRow, chroma);
    if constexpr (width == 16) {
      simd::Store(dst, lo);
      simd::Store(dst + 16, simd::InterleaveHi(lumaRow, chroma));
    } else if constexpr (width == 8) {
      simd::Store(dst, lo);
    } else {
      simd::StoreLow<2 * width>(dst, lo);
    }
  }
}

// By 8: the first value of each block, in the byte order of one or two output rows.
struct BlockOrder {
  int rows, bytes;
  int position[2][8];
};
constexpr BlockOrder kOrder411{1, 8, {{0, kCb, 1, kCr, 2, kCb, 3, kCr}}};
constexpr BlockOrder kOrderSquare{2, 4, {{0, kCb, 1, kCr}, {2, kCb, 3, kCr}}};
constexpr BlockOrder kOrder422{1, 4, {{0, kCb, 2, kCr}}};

template <const BlockOrder& Order>
void ZoomBy8(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int y = 0; y < Order.rows; ++y, dst += step)
    for (int i = 0; i < Order.bytes; ++i) dst[i] = Byte(mb[64 * Order.position[y][i]]);
}

constexpr ChromaGroup k411By2{4, 1, 2, 1, 0}, k411By4{2, 1, 4, 2, 0};
constexpr ChromaGroup k411EdgeBy2{4, 1, 2, 1, 4}, k411EdgeBy4{2, 1, 4, 2, 4};
constexpr ChromaGroup k420By2{8, 2, 2, 2, 0}, k420By4{4, 1, 2, 4, 0};
constexpr ChromaGroup k422By2{4, 1, 2, 2, 0}, k422By4{2, 1, 4, 4, 0};

}  // namespace
}  // namespace zynqo::dv

using namespace zynqo;
using namespace zynqo::dv;

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::EndAtNullSource, Kernel<Zoom<Shape::YCrCb411, 2, k411By2>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::EndAtNullSource, Kernel<Zoom<Shape::YCrCb411, 4, k411By4>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5]) {
  return ConvertFive<NullRule::SkipNullDestination, Kernel<ZoomBy8<kOrder411>>>(pSrc, pDst, 0);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::AllRequired, Kernel<Zoom<Shape::YCrCb420, 2, k420By2>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::AllRequired, Kernel<Zoom<Shape::YCrCb420, 4, k420By4>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::AllRequired, Kernel<ZoomBy8<kOrderSquare>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::FailWhenReached, Kernel<Zoom<Shape::YCrCb422, 2, k422By2>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::FailWhenReached, Kernel<Zoom<Shape::YCrCb422, 4, k422By4>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                              uint8_t* const pDst[5]) {
  return ConvertFive<NullRule::FailWhenReached, Kernel<ZoomBy8<kOrder422>>>(pSrc, pDst, 0);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                               int32_t dstStep) {
  return ConvertOne<Kernel<Zoom<Shape::YCrCb411Edge, 2, k411EdgeBy2>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                               int32_t dstStep) {
  return ConvertOne<Kernel<Zoom<Shape::YCrCb411Edge, 4, k411EdgeBy4>>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_ZoomOut8_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                               int32_t dstStep) {
  return ConvertOne<Kernel<ZoomBy8<kOrderSquare>>>(pSrc, pDst, dstStep);
}
