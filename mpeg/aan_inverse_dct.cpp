// Count-driven inverse 8x8 DCT of transposed coefficient blocks, to 8-bit samples or 16-bit residuals, for one
// plane or for a U and a V plane written interleaved.
//
// Coefficient row u of the transposed block holds horizontal frequency u for the eight vertical frequencies, so
// the first pass runs on whole rows with the vertical frequency in the lanes, and one transpose brings the
// second pass's inputs into rows. All products and sums wrap as 32-bit values.
#include <type_traits>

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

// H 0: lanes 0 .. 3 of the inputs, H 1: lanes 4 .. 7, H 2 (kBoth): all eight, in one 256-bit vector.
constexpr int kBoth = 2;
template <int H>
using Pairs16 = std::conditional_t<H == kBoth, simd::I16x16, I16x8>;
template <int H>
using Sums32 = std::conditional_t<H == kBoth, simd::U32x8, U32x4>;

template <int H>
constexpr Pairs16<H> Pair(int32_t a, int32_t b) {
  Pairs16<H> v{};
  for (int i = 0; i < simd::kLanes<Pairs16<H>>; i += 2) v[i] = Low(a), v[i + 1] = Low(b);
  return v;
}
// The lanes of half H of a and b interleaved.
template <int H>
[[gnu::always_inline]] inline Pairs16<H> Pairs(I16x8 a, I16x8 b) {
  if constexpr (H == kBoth) {
    return simd::Combine(simd::InterleaveLo(a, b), simd::InterleaveHi(a, b));
  } else {
    return H ? simd::InterleaveHi(a, b) : simd::InterleaveLo(a, b);
  }
}
// 65536 v modulo 2^32, half H.
template <int H>
[[gnu::always_inline]] inline Sums32<H> High(I16x8 v) {
  return simd::Cast<Sums32<H>>(Pairs<H>(I16x8{}, v));
}
template <int H>
[[gnu::always_inline]] inline Sums32<H> Madd(Pairs16<H> pairs, Pairs16<H> constants) {
  return simd::Cast<Sums32<H>>(simd::MulAddPairs(pairs, constants));
}

// The one-dimensional transform of eight rows of 16-bit inputs (lane by lane), half H of the lanes, into 32-bit
// outputs (which wrap). Reduced takes x4 .. x7 as 0.
template <bool Reduced, int H>
[[gnu::always_inline]] inline void Transform(const I16x8 (&in)[8], Sums32<H> (&y)[8]) {
  using S = Sums32<H>;
  const I16x8 zero{};
  const I16x8 x0 = in[0], x1 = in[1], x2 = in[2], x3 = in[3];
  const I16x8 x4 = Reduced ? zero : in[4], x5 = Reduced ? zero : in[5], x6 = Reduced ? zero : in[6],
              x7 = Reduced ? zero : in[7];
  const auto p04 = Pairs<H>(x0, x4), p26 = Pairs<H>(x2, x6), p13 = Pairs<H>(x1, x3), p57 = Pairs<H>(x5, x7);
  const S e0 = Madd<H>(p04, Pair<H>(kC4, kC4)) + High<H>(x0 + x4);
  const S e1 = Madd<H>(p04, Pair<H>(kC4, -Low(kC4))) + High<H>(x0 - x4);
  const S e2 = Madd<H>(p26, Pair<H>(kC2, kC6)) + High<H>(x2);
  const S e3 = Madd<H>(p26, Pair<H>(kC6, -Low(kC2))) - High<H>(x6);
  const S b0 = Madd<H>(p13, Pair<H>(kC1, kC3)) + Madd<H>(p57, Pair<H>(kC5, kC7)) + High<H>(x1 + x3 + x5);
  const S b1 = Madd<H>(p13, Pair<H>(kC3, -kC7)) + Madd<H>(p57, Pair<H>(-Low(kC1), -Low(kC5))) + High<H>(x1 - x5 - x7);
  const S b2 = Madd<H>(p13, Pair<H>(kC5, -Low(kC1))) + Madd<H>(p57, Pair<H>(kC7, kC3)) + High<H>(x1 - x3 + x7);
  const S b3 = Madd<H>(p13, Pair<H>(kC7, -Low(kC5))) + Madd<H>(p57, Pair<H>(kC3, -Low(kC1))) + High<H>(x5 - x3 - x7);
  const S a0 = e0 + e2, a3 = e0 - e2, a1 = e1 + e3, a2 = e1 - e3;
  y[0] = a0 + b0, y[7] = a0 - b0, y[1] = a1 + b1, y[6] = a1 - b1;
  y[2] = a2 + b2, y[5] = a2 - b2, y[3] = a3 + b3, y[4] = a3 - b3;
}

// (v + round) >> shift, arithmetic, then narrowed with saturation (exact where the value fits).
template <uint32_t Round, int Shift>
[[gnu::always_inline]] inline I16x8 Descale(U32x4 lo, U32x4 hi) {
  return simd::PackSignedSat(simd::Cast<I32x4>(lo + Round) >> Shift, simd::Cast<I32x4>(hi + Round) >> Shift);
}

// The transform of all eight lanes, descaled.
template <bool Reduced, uint32_t Round, int Shift>
[[gnu::always_inline]] inline void Pass(I16x8 (&rows)[8]) {
  if constexpr (Reduced && Shift == 16) {
    // Only lanes 0 .. 3 (v below 4) carry coefficients; the others are 0 and give 0.
    U32x4 lo[8];
    Transform<Reduced, 0>(rows, lo);
    for (int k = 0; k < 8; ++k) rows[k] = Descale<Round, Shift>(lo[k], U32x4{} - Round);
  } else if constexpr (simd::kWideBytes == 32) {
    // With 256-bit vectors both halves go at once.
    simd::U32x8 y[8];
    Transform<Reduced, kBoth>(rows, y);
    for (int k = 0; k < 8; ++k) rows[k] = Descale<Round, Shift>(simd::LowHalf(y[k]), simd::HighHalf(y[k]));
  } else {
    U32x4 lo[8], hi[8];
    Transform<Reduced, 0>(rows, lo);
    Transform<Reduced, 1>(rows, hi);
    for (int k = 0; k < 8; ++k) rows[k] = Descale<Round, Shift>(lo[k], hi[k]);
  }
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
