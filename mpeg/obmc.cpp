// MPEG-4 overlapped block motion compensation (the weighting of H.263 Annex F): each output sample is the
// weighted mean of the predictions with the block's own vector, with its left or right neighbour's vector and with
// its upper or lower neighbour's vector.
#include "motion/half_sample.h"
#include "mpeg/quarter_sample.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using motion::HalfPelKernel;
using motion::kInterpolateHalfPelTable;
using motion::LoadBytes;
using motion::StoreBytes;
using simd::I16x8;
using simd::U8x16;

// The Annex F matrices, by position in the 8x8 block: H0 for the current vector, H1 above/below, H2 left/right.
constexpr int WeightCurrent(int r, int c) {
  const bool rowEdge = r == 0 || r == 7, colEdge = c == 0 || c == 7;
  if (rowEdge && colEdge) return 4;
  return (r >= 2 && r <= 5 && c >= 2 && c <= 5) ? 6 : 5;
}
constexpr int WeightAboveBelow(int r, int c) {
  return (r == 0 || r == 7 || ((r == 1 || r == 6) && c >= 2 && c <= 5)) ? 2 : 1;
}
constexpr int WeightLeftRight(int r, int c) {
  return (c == 0 || c == 7 || ((c == 1 || c == 6) && r >= 1 && r <= 6)) ? 2 : 1;
}
static_assert([] {
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (WeightCurrent(r, c) + WeightAboveBelow(r, c) + WeightLeftRight(r, c) != 8) return false;
  return true;
}());

// The weights of one row of an N-wide block (N 8 or 16: every 8x8 weight spread over a 2x2 square).
template <int N, int (*Weight)(int, int)>
struct WeightRows {
  int16_t w[N][N];
  constexpr WeightRows() : w{} {
    constexpr int scale = N / 8;
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) w[r][c] = int16_t(Weight(r / scale, c / scale));
  }
};
template <int N>
inline constexpr WeightRows<N, WeightCurrent> kWeightsCurrent{};
template <int N>
inline constexpr WeightRows<N, WeightAboveBelow> kWeightsAboveBelow{};
template <int N>
inline constexpr WeightRows<N, WeightLeftRight> kWeightsLeftRight{};

// The three predictions, each N x N with a row step of N.
template <int N>
struct Predictions {
  alignas(16) uint8_t current[N * N], leftRight[N * N], aboveBelow[N * N];
};

template <int N>
void Blend(const Predictions<N>& p, uint8_t* dst, ptrdiff_t dstStep) {
  for (int r = 0; r < N; ++r, dst += dstStep) {
    I16x8 out[2];
    for (int h = 0; h < N / 8; ++h) {
      const int at = r * N + 8 * h;
      const auto widen = [&](const uint8_t* block) { return simd::WidenLo(LoadBytes<8>(block + at)); };
      const auto weights = [&](const auto& table) { return simd::Load<I16x8>(&table.w[r][8 * h]); };
      out[h] = (widen(p.current) * weights(kWeightsCurrent<N>) + widen(p.leftRight) * weights(kWeightsLeftRight<N>) +
                widen(p.aboveBelow) * weights(kWeightsAboveBelow<N>) + simd::Splat<I16x8>(4)) >>
               3;
    }
    StoreBytes<N>(dst, simd::PackUnsignedSat(out[0], N == 16 ? out[1] : out[0]));
  }
}

bool SameVector(const MotionVector* a, const MotionVector* b) { return a->x == b->x && a->y == b->y; }

// Copies a part (W x H at column x0, row y0) of one N-wide prediction into another.
template <int N, int W, int H>
void CopyPart(const uint8_t* from, uint8_t* to, int x0, int y0) {
  motion::CopyBlock<W, H>(from + y0 * N + x0, N, to + y0 * N + x0, N);
}

// Half-sample OBMC: each neighbour's part is predicted alone, with the kernel of its size.
template <int N>
void OBMCHalfPel(const uint8_t* src, ptrdiff_t step, uint8_t* dst, ptrdiff_t dstStep, const MotionVector* cur,
                 const MotionVector* left, const MotionVector* right, const MotionVector* above,
                 const MotionVector* below, int32_t rounding) {
  constexpr int k = N / 2;
  Predictions<N> p;
  const auto predict = [&](const MotionVector* mv, const HalfPelKernel(&table)[8], int x0, int y0, uint8_t* out) {
    const uint8_t* from = src + (mv->y >> 1) * step + (mv->x >> 1) + y0 * step + x0;
    table[motion::HalfPelTableIndex((mv->x & 1) | ((mv->y & 1) << 1), rounding)](from, int32_t(step), out + y0 * N + x0,
                                                                                 N);
  };
  predict(cur, kInterpolateHalfPelTable<N, N>, 0, 0, p.current);
  // Left and right halves: N / 2 columns by N rows (the 16x16 block takes them as two 8x8 kernels each).
  const auto leftRightPart = [&](const MotionVector* mv, int x0) {
    if (SameVector(mv, cur)) {
      CopyPart<N, k, N>(p.current, p.leftRight, x0, 0);
    } else if constexpr (N == 16) {
      predict(mv, kInterpolateHalfPelTable<8, 8>, x0, 0, p.leftRight);
      predict(mv, kInterpolateHalfPelTable<8, 8>, x0, 8, p.leftRight);
    } else {
      predict(mv, kInterpolateHalfPelTable<4, 8>, x0, 0, p.leftRight);
    }
  };
  const auto aboveBelowPart = [&](const MotionVector* mv, int y0) {
    if (SameVector(mv, cur)) {
      CopyPart<N, N, k>(p.current, p.aboveBelow, 0, y0);
    } else {
      predict(mv, kInterpolateHalfPelTable<N, k>, 0, y0, p.aboveBelow);
    }
  };
  leftRightPart(left, 0);
  leftRightPart(right, k);
  aboveBelowPart(above, 0);
  aboveBelowPart(below, k);
  Blend<N>(p, dst, dstStep);
}

// Quarter-sample OBMC of an 8x8 block: each part comes from a whole 8x8 quarter-sample prediction, so that the
// filter mirrors at the edges of the whole block.
void OBMCQuarterPel(const uint8_t* src, ptrdiff_t step, uint8_t* dst, ptrdiff_t dstStep, const MotionVector* cur,
                    const MotionVector* left, const MotionVector* right, const MotionVector* above,
                    const MotionVector* below, int32_t rounding) {
  Predictions<8> p;
  const auto predict = [&](const MotionVector* mv, uint8_t* out) {
    const uint8_t* from = src + (mv->y >> 2) * step + (mv->x >> 2);
    kQuarterPelTable<8, 8>[(mv->x & 3) + 4 * (mv->y & 3)](from, int32_t(step), out, 8, rounding & 1);
  };
  predict(cur, p.current);
  alignas(16) uint8_t whole[64];
  const auto part = [&](const MotionVector* mv, uint8_t* out, int x0, int y0, bool columns) {
    const uint8_t* from = p.current;
    if (!SameVector(mv, cur)) {
      predict(mv, whole);
      from = whole;
    }
    if (columns) {
      CopyPart<8, 4, 8>(from, out, x0, y0);
    } else {
      CopyPart<8, 8, 4>(from, out, x0, y0);
    }
  };
  part(left, p.leftRight, 0, 0, true);
  part(right, p.leftRight, 4, 0, true);
  part(above, p.aboveBelow, 0, 0, false);
  part(below, p.aboveBelow, 0, 4, false);
  Blend<8>(p, dst, dstStep);
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniOBMC16x16HP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              const MotionVector* pMVCur, const MotionVector* pMVLeft,
                                              const MotionVector* pMVRight, const MotionVector* pMVAbove,
                                              const MotionVector* pMVBelow, int32_t roundingControl) {
  if (!pSrc || !pDst || !pMVCur || !pMVLeft || !pMVRight || !pMVAbove || !pMVBelow) return StatusNullPointer;
  OBMCHalfPel<16>(pSrc, srcStep, pDst, dstStep, pMVCur, pMVLeft, pMVRight, pMVAbove, pMVBelow, roundingControl & 1);
  return StatusOk;
}

ZynStatus ZYNAPI zyniOBMC8x8HP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                            const MotionVector* pMVCur, const MotionVector* pMVLeft,
                                            const MotionVector* pMVRight, const MotionVector* pMVAbove,
                                            const MotionVector* pMVBelow, int32_t roundingControl) {
  if (!pSrc || !pDst || !pMVCur || !pMVLeft || !pMVRight || !pMVAbove || !pMVBelow) return StatusNullPointer;
  OBMCHalfPel<8>(pSrc, srcStep, pDst, dstStep, pMVCur, pMVLeft, pMVRight, pMVAbove, pMVBelow, roundingControl & 1);
  return StatusOk;
}

ZynStatus ZYNAPI zyniOBMC8x8QP_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                            const MotionVector* pMVCur, const MotionVector* pMVLeft,
                                            const MotionVector* pMVRight, const MotionVector* pMVAbove,
                                            const MotionVector* pMVBelow, int32_t roundingControl) {
  if (!pSrc || !pDst || !pMVCur || !pMVLeft || !pMVRight || !pMVAbove || !pMVBelow) return StatusNullPointer;
  OBMCQuarterPel(pSrc, srcStep, pDst, dstStep, pMVCur, pMVLeft, pMVRight, pMVAbove, pMVBelow, roundingControl & 1);
  return StatusOk;
}

}  // extern "C"
