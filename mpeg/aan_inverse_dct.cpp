// Count-driven inverse 8x8 DCT of transposed coefficient blocks, to 8-bit samples or 16-bit residuals, for one
// plane or for a U and a V plane written interleaved.
//
// Coefficient row u of the transposed block holds horizontal frequency u for the eight vertical frequencies, so
// the first pass runs on whole rows with the vertical frequency in the lanes, and one transpose brings the
// second pass's inputs into rows. All products and sums wrap as 32-bit values.
#include "motion/row_access.h"
#include "simd/simd.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using simd::I16x8;
using simd::I32x4;
using simd::U32x4;
using simd::U8x16;

// floor(65536 cos(k pi / 16)) for k = 1 .. 7.
constexpr int32_t kC1 = 64276, kC2 = 60547, kC3 = 54491, kC4 = 46340, kC5 = 36409, kC6 = 25079, kC7 = 12785;

// The products are formed by multiply-adds of 16-bit pairs. A constant of 32768 or more is taken as C - 65536, and
// the missing 65536 x (sum of its inputs) is added back as that 16-bit sum shifted into the high half; everything
// is exact modulo 2^32, which is the 32-bit arithmetic of the transform.
constexpr int16_t Low(int32_t c) { return int16_t(c >= 32768 ? c - 65536 : c); }
constexpr I16x8 Pair(int32_t a, int32_t b) {
  return I16x8{Low(a), Low(b), Low(a), Low(b), Low(a), Low(b), Low(a), Low(b)};
}

// Half H (0: lanes 0 .. 3, 1: lanes 4 .. 7) of a and b interleaved.
template <int H>
[[gnu::always_inline]] inline I16x8 Pairs(I16x8 a, I16x8 b) {
  return H ? simd::InterleaveHi(a, b) : simd::InterleaveLo(a, b);
}
// Half H of 65536 v, modulo 2^32.
template <int H>
[[gnu::always_inline]] inline I32x4 High(I16x8 v) {
  return simd::Cast<I32x4>(Pairs<H>(I16x8{}, v));
}
[[gnu::always_inline]] inline I32x4 Madd(I16x8 pairs, I16x8 constants) { return simd::MulAddPairs(pairs, constants); }

// The one-dimensional transform of eight rows of 16-bit inputs (lane by lane), half H of the lanes, into 32-bit
// outputs (which wrap). Reduced takes x4 .. x7 as 0.
template <bool Reduced, int H>
[[gnu::always_inline]] inline void Transform(const I16x8 (&in)[8], U32x4 (&y)[8]) {
  const I16x8 zero{};
  const I16x8 x0 = in[0], x1 = in[1], x2 = in[2], x3 = in[3];
  const I16x8 x4 = Reduced ? zero : in[4], x5 = Reduced ? zero : in[5], x6 = Reduced ? zero : in[6],
              x7 = Reduced ? zero : in[7];
  const auto u = [](I32x4 v) { return simd::Cast<U32x4>(v); };
  const I16x8 p04 = Pairs<H>(x0, x4), p26 = Pairs<H>(x2, x6), p13 = Pairs<H>(x1, x3), p57 = Pairs<H>(x5, x7);
  const U32x4 e0 = u(Madd(p04, Pair(kC4, kC4)) + High<H>(x0 + x4));
  const U32x4 e1 = u(Madd(p04, Pair(kC4, -Low(kC4))) + High<H>(x0 - x4));
  const U32x4 e2 = u(Madd(p26, Pair(kC2, kC6)) + High<H>(x2));
  const U32x4 e3 = u(Madd(p26, Pair(kC6, -Low(kC2))) - High<H>(x6));
  const U32x4 b0 = u(Madd(p13, Pair(kC1, kC3)) + Madd(p57, Pair(kC5, kC7)) + High<H>(x1 + x3 + x5));
  const U32x4 b1 = u(Madd(p13, Pair(kC3, -kC7)) + Madd(p57, Pair(-Low(kC1), -Low(kC5))) + High<H>(x1 - x5 - x7));
  const U32x4 b2 = u(Madd(p13, Pair(kC5, -Low(kC1))) + Madd(p57, Pair(kC7, kC3)) + High<H>(x1 - x3 + x7));
  const U32x4 b3 = u(Madd(p13, Pair(kC7, -Low(kC5))) + Madd(p57, Pair(kC3, -Low(kC1))) + High<H>(x5 - x3 - x7));
  const U32x4 a0 = e0 + e2, a3 = e0 - e2, a1 = e1 + e3, a2 = e1 - e3;
  y[0] = a0 + b0, y[7] = a0 - b0, y[1] = a1 + b1, y[6] = a1 - b1;
  y[2] = a2 + b2, y[5] = a2 - b2, y[3] = a3 + b3, y[4] = a3 - b3;
}

// (v + round) >> shift of both halves, arithmetic, then narrowed with saturation (exact where the value fits).
template <uint32_t Round, int Shift>
[[gnu::always_inline]] inline I16x8 Descale(U32x4 lo, U32x4 hi) {
  return simd::PackSignedSat(simd::Cast<I32x4>(lo + Round) >> Shift, simd::Cast<I32x4>(hi + Round) >> Shift);
}

// Both halves of the transform, descaled.
template <bool Reduced, uint32_t Round, int Shift>
[[gnu::always_inline]] inline void Pass(I16x8 (&rows)[8]) {
  U32x4 lo[8], hi[8];
  Transform<Reduced, 0>(rows, lo);
  if (Reduced && Shift == 16) {
    // Only lanes 0 .. 3 (v below 4) carry coefficients; the others are 0 and give 0.
    for (int k = 0; k < 8; ++k) rows[k] = Descale<Round, Shift>(lo[k], U32x4{} - Round);
    return;
  }
  Transform<Reduced, 1>(rows, hi);
  for (int k = 0; k < 8; ++k) rows[k] = Descale<Round, Shift>(lo[k], hi[k]);
}

enum class Out { Bytes, Words };

// The eight output rows of one plane, clamped to the output type's range.
template <Out Kind>
[[gnu::always_inline]] inline I16x8 ClampOut(I16x8 v) {
  if constexpr (Kind == Out::Bytes) {
    return simd::Min(simd::Max(v, I16x8{}), simd::Splat<I16x8>(255));
  } else {
    return simd::Min(simd::Max(v, simd::Splat<I16x8>(-256)), simd::Splat<I16x8>(255));
  }
}

template <Out Kind, bool Reduced>
[[gnu::always_inline]] inline void FullTransform(const int16_t* src, I16x8 (&rows)[8]) {
  for (int u = 0; u < 8; ++u) {
    if (Reduced && u >= 4) {
      rows[u] = I16x8{};
    } else if constexpr (Reduced) {
      rows[u] = simd::Cast<I16x8>(simd::LoadLow<8>(src + 8 * u));
    } else {
      rows[u] = simd::Load<I16x8>(src + 8 * u);
    }
  }
  Pass<Reduced, 32768, 16>(rows);  // rows[c] holds t[0 .. 7][c]
  simd::Transpose8x8(rows);        // rows[v] holds t[v][0 .. 7]
  Pass<Reduced, 163840, 18>(rows);
  for (I16x8& r : rows) r = ClampOut<Kind>(r);
}

template <Out Kind>
inline void PlaneRows(const int16_t* src, int32_t count, I16x8 (&rows)[8]) {
  if (count >= 10) {
    FullTransform<Kind, false>(src, rows);
  } else if (count >= 1) {
    FullTransform<Kind, true>(src, rows);
  } else if (Kind == Out::Words && count < 0) {
    for (I16x8& r : rows) r = I16x8{};
  } else {
    const I16x8 fill = ClampOut<Kind>(simd::Splat<I16x8>(int16_t(motion::Sample(src, 0) / 8)));
    for (I16x8& r : rows) r = fill;
  }
}

template <Out Kind>
void InverseOne(const int16_t* src, void* dst, ptrdiff_t step, int32_t count) {
  I16x8 rows[8];
  PlaneRows<Kind>(src, count, rows);
  auto* p = static_cast<uint8_t*>(dst);
  for (int r = 0; r < 8; ++r, p += step) {
    if constexpr (Kind == Out::Bytes) {
      simd::StoreLow<8>(p, simd::PackUnsignedSat(rows[r], rows[r]));
    } else {
      simd::Store(p, rows[r]);
    }
  }
}

template <Out Kind>
void InverseTwo(const int16_t* srcU, const int16_t* srcV, void* dst, ptrdiff_t step, int32_t countU, int32_t countV) {
  I16x8 u[8], v[8];
  PlaneRows<Kind>(srcU, countU, u);
  PlaneRows<Kind>(srcV, countV, v);
  auto* p = static_cast<uint8_t*>(dst);
  for (int r = 0; r < 8; ++r, p += step) {
    if constexpr (Kind == Out::Bytes) {
      const U8x16 bu = simd::PackUnsignedSat(u[r], u[r]), bv = simd::PackUnsignedSat(v[r], v[r]);
      simd::Store(p, simd::InterleaveLo(bu, bv));
    } else {
      simd::Store(p, simd::InterleaveLo(u[r], v[r]));
      simd::Store(p + 16, simd::InterleaveHi(u[r], v[r]));
    }
  }
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s8u_C1R(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep,
                                                       int32_t coeffCount) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseOne<Out::Bytes>(pSrc, pDst, dstStep, coeffCount);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s_C1R(const int16_t* pSrc, int16_t* pDst, int32_t dstStep,
                                                     int32_t coeffCount) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseOne<Out::Words>(pSrc, pDst, dstStep, coeffCount);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s8u_P2C2R(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst,
                                                         int32_t dstStep, int32_t coeffCountU, int32_t coeffCountV) {
  if (!pSrcU || !pSrcV || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseTwo<Out::Bytes>(pSrcU, pSrcV, pDst, dstStep, coeffCountU, coeffCountV);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s_P2C2R(const int16_t* pSrcU, const int16_t* pSrcV, int16_t* pDst,
                                                       int32_t dstStep, int32_t coeffCountU, int32_t coeffCountV) {
  if (!pSrcU || !pSrcV || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseTwo<Out::Words>(pSrcU, pSrcV, pDst, dstStep, coeffCountU, coeffCountV);
  return StatusOk;
}

}  // extern "C"
