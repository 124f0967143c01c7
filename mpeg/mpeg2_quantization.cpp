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

// One lane from all lanes of a vector of 16-bit lanes, folded pairwise by f.
template <class V, class F>
int32_t FoldLanes(V v, F f) {
  simd::I16x8 x;
  if constexpr (sizeof(V) == 32) {
    x = f(simd::LowHalf(v), simd::HighHalf(v));
  } else {
    x = v;
  }
  x = f(x, simd::ShiftBytesDown<8>(x));
  x = f(x, simd::ShiftBytesDown<4>(x));
  x = f(x, simd::ShiftBytesDown<2>(x));
  return x[0];
}

int32_t CountNonZero(const int16_t* block) {
  int32_t n = 0;
  for (int i = 0; i < 64; ++i) n += block[i] != 0;
  return n;
}

// The non-intra reconstruction ((2c + sign(c)) * w * QP) / 32 clamped to -2048..2047, with mismatch
// control. The vector path forms w * QP in 16 bits and 2|c| + 1 with saturation: when every w * QP
// lies in 2..32767 or is 0, a saturated 2|c| + 1 still gives a product beyond the clamp, so the
// result is exact. That covers every legal block (QP 2..112, weights 1..255); the scalar path keeps the
// 32-bit wrapping products for the rest.
void InverseNonIntra(int16_t* block, int32_t qp, const int16_t* matrix) {
  using V = simd::WideI16;
  constexpr int kLanes = simd::kLanes<V>;
  // Weights of 0..255 and QP 2..128 keep every w * QP within 0..32767, and never 1.
  bool narrow = qp >= 2 && qp <= 128;
  if (matrix && narrow) {
    V bits = simd::Load<V>(matrix);
    for (int k = kLanes; k < 64; k += kLanes) bits |= simd::Load<V>(matrix + k);
    narrow = simd::AllZero(bits & simd::Splat<V>(int16_t(0xFF00)));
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
  // On magnitudes: |a| = 2|c| + 1 (saturated), |a| w QP / 32 from the halves of the product. The low half over 32
  // is at most 2047, so a non-zero high half (below 2^15, as w QP is) means the clamp's 2048 and the larger of
  // the two is the magnitude.
  using U = simd::WideU16;
  const V q = simd::Splat<V>(int16_t(qp));
  const V flat = simd::Splat<V>(int16_t(16 * qp));
  const V one = simd::Splat<V>(1);
  V parity{};
  for (int k = 0; k < 64; k += kLanes) {
    const V c = simd::Load<V>(block + k);
    const U wq = simd::Cast<U>(matrix ? simd::Load<V>(matrix + k) * q : flat);
    const U m = simd::Abs(c);
    const U a = simd::AddSat(m, m) | simd::Cast<U>(simd::Min(simd::Cast<V>(m), one));
    const V beyond = simd::Min(simd::Cast<V>(simd::MulHigh(a, wq)), one) << 11;
    const V magnitude = simd::Max(beyond, simd::Cast<V>((a * wq) >> 5));
    const V negative = c >> 15;
    const V r = simd::Min((magnitude ^ negative) - negative, simd::Splat<V>(2047));
    simd::Store(block + k, r);
    parity ^= r;
  }
  const int32_t odd = FoldLanes(parity, [](simd::I16x8 a, simd::I16x8 b) { return a ^ b; });
  MismatchControl(block, uint32_t(odd));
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
