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
using simd::I32x8;
using simd::U32x8;
using simd::U8x16;

// floor(65536 cos(k pi / 16)) for k = 1 .. 7.
constexpr uint32_t kC1 = 64276, kC2 = 60547, kC3 = 54491, kC4 = 46340, kC5 = 36409, kC6 = 25079, kC7 = 12785;

// The one-dimensional transform, in place, lane by lane. Reduced takes x4 .. x7 as 0.
template <bool Reduced>
[[gnu::always_inline]] inline void Transform(U32x8 (&x)[8]) {
  const U32x8 zero{};
  const U32x8 x4 = Reduced ? zero : x[4], x5 = Reduced ? zero : x[5], x6 = Reduced ? zero : x[6],
              x7 = Reduced ? zero : x[7];
  const U32x8 e0 = (x[0] + x4) * kC4, e1 = (x[0] - x4) * kC4;
  const U32x8 e2 = x[2] * kC2 + x6 * kC6, e3 = x[2] * kC6 - x6 * kC2;
  const U32x8 a0 = e0 + e2, a3 = e0 - e2, a1 = e1 + e3, a2 = e1 - e3;
  const U32x8 b0 = x[1] * kC1 + x[3] * kC3 + x5 * kC5 + x7 * kC7;
  const U32x8 b1 = x[1] * kC3 - x[3] * kC7 - x5 * kC1 - x7 * kC5;
  const U32x8 b2 = x[1] * kC5 - x[3] * kC1 + x5 * kC7 + x7 * kC3;
  const U32x8 b3 = x[1] * kC7 - x[3] * kC5 + x5 * kC3 - x7 * kC1;
  x[0] = a0 + b0, x[7] = a0 - b0, x[1] = a1 + b1, x[6] = a1 - b1;
  x[2] = a2 + b2, x[5] = a2 - b2, x[3] = a3 + b3, x[4] = a3 - b3;
}

[[gnu::always_inline]] inline U32x8 Widen(I16x8 v) {
  return simd::Cast<U32x8>(simd::Combine(simd::WidenLo(v), simd::WidenHi(v)));
}

// (v + round) >> shift, arithmetic, then narrowed with saturation (exact where the value fits).
template <uint32_t Round, int Shift>
[[gnu::always_inline]] inline I16x8 Descale(U32x8 v) {
  const I32x8 s = simd::Cast<I32x8>(v + Round) >> Shift;
  return simd::PackSignedSat(simd::LowHalf(s), simd::HighHalf(s));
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
  U32x8 x[8];
  for (int u = 0; u < 8; ++u) {
    if (Reduced && u >= 4) {
      x[u] = U32x8{};
    } else if constexpr (Reduced) {
      x[u] = Widen(simd::Cast<I16x8>(simd::LoadLow<8>(src + 8 * u)));
    } else {
      x[u] = Widen(simd::Load<I16x8>(src + 8 * u));
    }
  }
  Transform<Reduced>(x);
  for (int c = 0; c < 8; ++c) rows[c] = Descale<32768, 16>(x[c]);
  simd::Transpose8x8(rows);  // rows[v] now holds t[v][0 .. 7]
  for (int v = 0; v < 8; ++v) x[v] = Widen(rows[v]);
  Transform<Reduced>(x);
  for (int r = 0; r < 8; ++r) rows[r] = ClampOut<Kind>(Descale<163840, 18>(x[r]));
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
