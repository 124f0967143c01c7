// MPEG-2 forward and inverse quantization of a block in place.
#include "mpeg/code_lists.h"
#include "mpeg/wrapping_arithmetic.h"
#include "simd/simd.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// 1/W of the default intra matrix rounded to six decimal places, as floats.
constexpr float DefaultIntraReciprocal(int i) {
  return float(double(int64_t(1000000.0 / kMpeg2DefaultIntraMatrix[i] + 0.5)) / 1000000.0);
}
constexpr auto MakeDefaultIntraReciprocals() {
  struct {
    float v[64];
  } r{};
  for (int i = 0; i < 64; ++i) r.v[i] = DefaultIntraReciprocal(i);
  return r;
}
constexpr auto DefaultIntraReciprocals_MPEG2 = MakeDefaultIntraReciprocals();
static_assert(DefaultIntraReciprocals_MPEG2.v[2] == 0.052632f);

// c * f * r in double from the float values, clamped to -2047..2047 and truncated toward zero.
int16_t QuantizeReciprocal(int16_t c, float f, float r) {
  const double x = double(c) * double(f) * double(r);
  if (x >= 2047.0) return 2047;
  if (x <= -2047.0) return -2047;
  if (!(x == x)) return 0;  // a NaN reciprocal
  return int16_t(x);
}

int32_t CountNonZero(const int16_t* block) {
  int32_t n = 0;
  for (int i = 0; i < 64; ++i) n += block[i] != 0;
  return n;
}

// The non-intra reconstruction ((2c + sign(c)) * w * QP) / 32 clamped to -2048..2047, with mismatch
// control. The vector path holds when every w * QP and every 2c + sign(c) fits in 16 bits, which
// covers every legal block; the scalar path keeps the 32-bit wrapping products for the rest.
void InverseNonIntra(int16_t* block, int32_t qp, const int16_t* matrix) {
  using simd::I16x8;
  using simd::I32x4;
  bool narrow = qp >= -32768 && qp <= 32767;
  I16x8 wq[8], a[8];
  if (narrow) {
    const I16x8 q = simd::Splat<I16x8>(int16_t(qp));
    I16x8 bad{};
    for (int k = 0; k < 8; ++k) {
      const I16x8 w = matrix ? simd::Load<I16x8>(matrix + 8 * k) : simd::Splat<I16x8>(16);
      const I16x8 lo = w * q, hi = simd::MulHigh(w, q);
      wq[k] = lo;
      bad |= hi ^ (lo >> 15);
      const I16x8 c = simd::Load<I16x8>(block + 8 * k);
      a[k] = (c + c) - ((c > 0) - (c < 0));  // 2c + sign(c); the comparisons give -1 for true
      bad |= (a[k] ^ c) >> 15;               // 2c + sign(c) left 16 bits
    }
    narrow = simd::AllZero(bad);
  }
  if (!narrow) {
    uint32_t sum = 0;
    for (int i = 0; i < 64; ++i) {
      const int32_t c = block[i];
      if (!c) continue;
      const int32_t scaled =
          matrix ? MulWrap(MulWrap(2 * c + Sign(c), matrix[i]), qp) / 32 : MulWrap(2 * c + Sign(c), qp) / 2;
      const int32_t r = Clamp(scaled, -2048, 2047);
      block[i] = int16_t(r);
      sum += uint32_t(r);
    }
    MismatchControl(block, sum);
    return;
  }
  I16x8 parity{};
  for (int k = 0; k < 8; ++k) {
    const I16x8 lo = a[k] * wq[k], hi = simd::MulHigh(a[k], wq[k]);
    I32x4 p0 = simd::Cast<I32x4>(simd::InterleaveLo(lo, hi));
    I32x4 p1 = simd::Cast<I32x4>(simd::InterleaveHi(lo, hi));
    p0 = (p0 + ((p0 >> 31) & 31)) >> 5;
    p1 = (p1 + ((p1 >> 31) & 31)) >> 5;
    I16x8 r = simd::PackSignedSat(p0, p1);
    r = simd::Min(simd::Max(r, simd::Splat<I16x8>(-2048)), simd::Splat<I16x8>(2047));
    simd::Store(block + 8 * k, r);
    parity ^= r;
  }
  uint32_t sum = 0;
  for (int i = 0; i < 8; ++i) sum ^= uint32_t(parity[i]);
  MismatchControl(block, sum);
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniQuantIntra_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const float* pRecipMatrix,
                                              int32_t* pCount) {
  if (!pSrcDst || !pCount) return StatusNullPointer;
  if (QP == 0) return StatusDivByZero;
  const float* r = pRecipMatrix ? pRecipMatrix : DefaultIntraReciprocals_MPEG2.v;
  const float f = 16.0f / float(QP);
  for (int i = 1; i < 64; ++i) pSrcDst[i] = QuantizeReciprocal(pSrcDst[i], f, r[i]);
  *pCount = CountNonZero(pSrcDst);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuant_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const float* pRecipMatrix, int32_t* pCount) {
  if (!pSrcDst || !pCount) return StatusNullPointer;
  if (QP == 0) return StatusDivByZero;
  if (pRecipMatrix) {
    const float f = 16.0f / float(QP);
    for (int i = 0; i < 64; ++i) pSrcDst[i] = QuantizeReciprocal(pSrcDst[i], f, pRecipMatrix[i]);
  } else if (QP > 1) {
    const int32_t m = (QP / 2 + 65536) / QP;
    for (int i = 0; i < 64; ++i) {
      const int32_t level = int32_t(int64_t(pSrcDst[i]) * m / 65536);
      pSrcDst[i] = int16_t(Clamp(level, -2047, 2047));
    }
  }
  *pCount = CountNonZero(pSrcDst);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvIntra_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const int16_t* pQuantMatrix) {
  if (!pSrcDst || !pQuantMatrix) return StatusNullPointer;
  uint32_t sum = uint32_t(int32_t(pSrcDst[0]));
  const int32_t q2 = MulWrap(2, QP);
  for (int i = 1; i < 64; ++i) {
    const int32_t r = Clamp(MulWrap(MulWrap(pSrcDst[i], pQuantMatrix[i]), q2) / 32, -2048, 2047);
    pSrcDst[i] = int16_t(r);
    sum += uint32_t(r);
  }
  MismatchControl(pSrcDst, sum);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInv_MPEG2_16s_C1I(int16_t* pSrcDst, int32_t QP, const int16_t* pQuantMatrix) {
  if (!pSrcDst) return StatusNullPointer;
  InverseNonIntra(pSrcDst, QP, pQuantMatrix);
  return StatusOk;
}
}
