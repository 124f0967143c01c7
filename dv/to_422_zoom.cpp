// DV macroblocks to interleaved 4:2:2 reduced by 2, 4 or 8: every output byte is the mean, truncated toward
// zero, of the source samples it covers (by 8: the first value of one block, which stands for all of it).
#include "dv/macroblock_arrays.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

enum class Shape { YCrCb411, YCrCb411Edge, YCrCb420, YCrCb422 };

// Picture area of the macroblock in luma samples.
constexpr int AreaWidth(Shape s) { return s == Shape::YCrCb411 ? 32 : 16; }
constexpr int AreaHeight(Shape s) { return s == Shape::YCrCb411 || s == Shape::YCrCb422 ? 8 : 16; }

constexpr int kCr = 4, kCb = 5;

// The chroma group an output pair averages: rows r0 .. r0 + rows - 1 and columns c0 .. c0 + cols - 1 of the
// chroma block, r0 = rowStep x ((y mod halfRows) div rowDiv), c0 = (y div halfRows) x halfColumn + colStep x j.
// Rows below halfRows form the upper half of a right-edge macroblock, whose chroma lies in columns 0-3.
struct ChromaGroup {
  int halfRows, rowStep, rowDiv, rows, colStep, cols, halfColumn;
};

int8_t Clamp(int32_t v) { return static_cast<int8_t>(v < -128 ? -128 : v > 127 ? 127 : v); }
uint8_t Byte(int32_t v) { return static_cast<uint8_t>(Clamp(v) + 128); }

// The sum divided by 2^Log2, truncated toward zero.
template <int Log2>
int32_t TruncatedMean(int32_t sum) {
  return (sum + (sum < 0 ? (1 << Log2) - 1 : 0)) >> Log2;
}

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// Luma sample x of output row y: the F x F group that lies inside one block.
template <Shape S, int F>
int32_t Luma(const int16_t* mb, int x, int y) {
  constexpr int per = 8 / F;
  int block = 0;
  if constexpr (S == Shape::YCrCb411) block = x / per;
  if constexpr (S == Shape::YCrCb411Edge || S == Shape::YCrCb420) block = 2 * (y / per) + x / per;
  if constexpr (S == Shape::YCrCb422) block = 2 * (x / per);
  const int16_t* p = mb + 64 * block + 8 * F * (y % per) + F * (x % per);
  int32_t sum = 0;
  for (int r = 0; r < F; ++r)
    for (int c = 0; c < F; ++c) sum += p[8 * r + c];
  return TruncatedMean<Log2(F * F)>(sum);
}

template <ChromaGroup G>
int32_t Chroma(const int16_t* block, int y, int j) {
  const int r0 = G.rowStep * ((y % G.halfRows) / G.rowDiv), c0 = (y / G.halfRows) * G.halfColumn + G.colStep * j;
  int32_t sum = 0;
  for (int r = 0; r < G.rows; ++r)
    for (int c = 0; c < G.cols; ++c) sum += block[8 * (r0 + r) + c0 + c];
  return TruncatedMean<Log2(G.rows * G.cols)>(sum);
}

template <Shape S, int F, ChromaGroup G>
void Zoom(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  constexpr int width = AreaWidth(S) / F, height = AreaHeight(S) / F;
  for (int y = 0; y < height; ++y, dst += step)
    for (int j = 0; j < width / 2; ++j) {
      dst[4 * j] = Byte(Luma<S, F>(mb, 2 * j, y));
      dst[4 * j + 1] = Byte(Chroma<G>(mb + 64 * kCb, y, j));
      dst[4 * j + 2] = Byte(Luma<S, F>(mb, 2 * j + 1, y));
      dst[4 * j + 3] = Byte(Chroma<G>(mb + 64 * kCr, y, j));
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

constexpr ChromaGroup k411By2{4, 2, 1, 2, 1, 1, 0}, k411By4{2, 4, 1, 4, 2, 2, 0};
constexpr ChromaGroup k411EdgeBy2{4, 2, 1, 2, 1, 1, 4}, k411EdgeBy4{2, 4, 1, 4, 2, 2, 4};
constexpr ChromaGroup k420By2{8, 2, 2, 2, 2, 2, 0}, k420By4{4, 2, 1, 2, 4, 4, 0};
constexpr ChromaGroup k422By2{4, 2, 1, 2, 2, 2, 0}, k422By4{2, 4, 1, 4, 4, 4, 0};

template <class K>
ZynStatus ConvertOne(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  K::Run(pSrc, pDst, dstStep);
  return StatusOk;
}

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
