// Forward and inverse 8x8 DCT of interleaved U/V blocks (U in the even, V in the odd bytes of a row).
//
// Each one-dimensional stage runs on eight vectors with one line of the block in each lane; a transpose turns
// lines into lanes between the stages. Products and sums wrap as 32-bit values, and the values kept between
// the stages and the stored coefficients wrap to 16 bits.
#include "motion/row_access.h"
#include "simd/simd.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using simd::I16x8;
using simd::I32x8;
using simd::U16x8;
using simd::U32x8;
using simd::U8x16;

[[gnu::always_inline]] inline U32x8 Widen(I16x8 v) {
  return simd::Cast<U32x8>(simd::Combine(simd::WidenLo(v), simd::WidenHi(v)));
}
[[gnu::always_inline]] inline U32x8 Sra(U32x8 v, int n) { return simd::Cast<U32x8>(simd::Cast<I32x8>(v) >> n); }

// The low 16 bits of each lane.
[[gnu::always_inline]] inline I16x8 Wrap16(U32x8 v) {
  const I32x8 s = simd::Cast<I32x8>(v << 16) >> 16;
  return simd::PackSignedSat(simd::LowHalf(s), simd::HighHalf(s));
}

// Forward stage; Column selects the rounding of the column stage.
template <bool Column>
[[gnu::always_inline]] inline void Forward(const I16x8 (&in)[8], I16x8 (&out)[8]) {
  U32x8 s[8];
  for (int k = 0; k < 8; ++k) s[k] = Widen(in[k]);
  const U32x8 e0 = (s[0] + s[7]) + (s[3] + s[4]), e1 = (s[0] + s[7]) - (s[3] + s[4]);
  const U32x8 e2 = (s[1] + s[6]) + (s[2] + s[5]), e3 = (s[1] + s[6]) - (s[2] + s[5]);
  const U32x8 p = 8u * ((s[1] - s[6]) + (s[2] - s[5])), q = 8u * ((s[1] - s[6]) - (s[2] - s[5]));
  const U32x8 g = Sra(46341u * (s[3] - s[4]) + 2048u, 12), h = Sra(46341u * (s[0] - s[7]) + 2048u, 12);
  const U32x8 a = q + g, b = g - q, c = p + h, d = h - p;
  const U32x8 t = 17734u * (e1 + e3), u = 799u * (c + a), w = 3406u * (d + b);
  constexpr uint32_t kRound = Column ? 1u << 20 : 2048u;
  constexpr int kShift = Column ? 21 : 12;
  if constexpr (Column) {
    out[0] = Wrap16(Sra(e0 + e2 + 32u, 6));
    out[4] = Wrap16(Sra(e0 - e2 + 32u, 6));
  } else {
    out[0] = Wrap16(8u * (e0 + e2));
    out[4] = Wrap16(8u * (e0 - e2));
  }
  out[2] = Wrap16(Sra(25080u * e1 + t + kRound, kShift));
  out[6] = Wrap16(Sra(t - 60547u * e3 + kRound, kShift));
  out[1] = Wrap16(Sra(u + 3218u * c + kRound, kShift));
  out[7] = Wrap16(Sra(u - 4816u * a + kRound, kShift));
  out[3] = Wrap16(Sra(w - 5681u * b + kRound, kShift));
  out[5] = Wrap16(Sra(w - 1130u * d + kRound, kShift));
}

// Inverse stage, 32-bit results before narrowing.
template <bool Second>
[[gnu::always_inline]] inline void Inverse(const I16x8 (&in)[8], U32x8 (&y)[8]) {
  U32x8 X[8];
  for (int k = 0; k < 8; ++k) X[k] = Widen(in[k]);
  const U32x8 a1 = 27246u * (X[5] + X[3]) - 9041u * X[5], a2 = 27246u * (X[5] + X[3]) - 45451u * X[3];
  const U32x8 a3 = 6393u * (X[1] + X[7]) + 25746u * X[1], a4 = 6393u * (X[1] + X[7]) - 38531u * X[7];
  const U32x8 b1 = a4 - a2, b2 = a3 - a1, b3 = b2 - b1, b4 = b2 + b1;
  const U32x8 c1 = Sra(a2 + a4 + 2048u, 12) * 5793u, c2 = Sra(a1 + a3 + 2048u, 12) * 5793u;
  const U32x8 x0 = X[0] << 15, x4 = X[4] << 15;
  const U32x8 t = 17734u * (X[2] + X[6]), e1 = 25080u * X[2] + t, e2 = t - 60547u * X[6];
  const U32x8 f0 = x0 + x4 + e1, f3 = x0 + x4 - e1, f1 = x0 - x4 + e2, f2 = x0 - x4 - e2;
  constexpr uint32_t r = Second ? 1u << 20 : 2048u;
  constexpr int n = Second ? 21 : 12;
  y[0] = Sra(f0 + c2 + r, n), y[7] = Sra(f0 - c2 + r, n);
  y[1] = Sra(f1 + b4 + r, n), y[6] = Sra(f1 - b4 + r, n);
  y[2] = Sra(f2 + b3 + r, n), y[5] = Sra(f2 - b3 + r, n);
  y[3] = Sra(f3 + c1 + r, n), y[4] = Sra(f3 - c1 + r, n);
}

// Forward 8x8 of rows of samples (one row of the block per vector, as 16-bit values) into 64 coefficients.
void ForwardPlane(I16x8 (&rows)[8], int16_t* dst) {
  I16x8 freq[8], coeff[8];
  simd::Transpose8x8(rows);  // rows[x]: column x, one block row per lane
  Forward<false>(rows, freq);
  simd::Transpose8x8(freq);  // freq[y]: the row stage of block row y
  Forward<true>(freq, coeff);
  for (int v = 0; v < 8; ++v) simd::Store(dst + 8 * v, coeff[v]);
}

// Inverse 8x8 of 64 coefficients into eight rows of 16-bit samples saturated to 0 .. 255.
void InversePlane(const int16_t* src, I16x8 (&rows)[8]) {
  I16x8 in[8];
  U32x8 y[8];
  for (int k = 0; k < 8; ++k) in[k] = simd::Load<I16x8>(src + 8 * k);
  Inverse<false>(in, y);  // lanes: columns of coefficients
  for (int k = 0; k < 8; ++k) in[k] = Wrap16(y[k]);
  simd::Transpose8x8(in);
  Inverse<true>(in, y);
  for (int k = 0; k < 8; ++k) {
    const I32x8 s = simd::Cast<I32x8>(y[k]);
    rows[k] = simd::Min(simd::Max(simd::PackSignedSat(simd::LowHalf(s), simd::HighHalf(s)), I16x8{}),
                        simd::Splat<I16x8>(255));
  }
  simd::Transpose8x8(rows);
}

void FillPlane(const int16_t* src, I16x8 (&rows)[8]) {
  const I16x8 fill = simd::Splat<I16x8>(int16_t((uint16_t(motion::Sample(src, 0)) >> 3) & 0xFF));
  for (I16x8& r : rows) r = fill;
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniDCT8x8Fwd_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, int16_t* pDstU, int16_t* pDstV) {
  if (!pSrc || !pDstU || !pDstV) return StatusNullPointer;
  I16x8 u[8], v[8];
  for (int y = 0; y < 8; ++y) {
    const U16x8 pair = simd::Load<U16x8>(pSrc + ptrdiff_t(y) * srcStep);
    u[y] = simd::Cast<I16x8>(pair & 0xFF);
    v[y] = simd::Cast<I16x8>(pair >> 8);
  }
  ForwardPlane(u, pDstU);
  ForwardPlane(v, pDstV);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8InvOrSet_16s8u_P2C2(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst,
                                               int32_t dstStep, int32_t fillFlags) {
  if (!pSrcU || !pSrcV || !pDst) return StatusNullPointer;
  I16x8 u[8], v[8];
  if (fillFlags & 2) {
    FillPlane(pSrcU, u);
  } else {
    InversePlane(pSrcU, u);
  }
  if (fillFlags & 1) {
    FillPlane(pSrcV, v);
  } else {
    InversePlane(pSrcV, v);
  }
  for (int y = 0; y < 8; ++y) {
    // Both planes hold 0 .. 255 here, so the pack keeps each value's low byte.
    const U16x8 pair = simd::Cast<U16x8>(u[y]) | (simd::Cast<U16x8>(v[y]) << 8);
    simd::Store(pDst + ptrdiff_t(y) * dstStep, pair);
  }
  return StatusOk;
}

}  // extern "C"
