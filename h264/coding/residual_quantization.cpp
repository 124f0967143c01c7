// Forward 4x4 transform of residual blocks and their quantization (ITU-T H.264 encoders' counterpart of
// subclauses 8.5.12 and 8.5.9).
#include <stdint.h>
#include <string.h>

#include "h264/coding/forward_transform_4x4.h"
#include "h264/coding/quantize.h"
#include "h264/recon/level_scale.h"
#include "h264/recon/transforms.h"
#include "simd/simd.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

namespace {

// The built-in multipliers MF(QP % 6, class) per raster position, as 16-bit lanes.
constexpr auto kQuantCoeff4x4Lanes = [] {
  // The array sits in a struct because a lambda cannot return a plain array by value.
  struct {
    int16_t m[6][16];
  } t{};
  // Spreading the class table over raster positions lets the kernels load a block's 16 multipliers
  // straight into vector lanes, with no lookup per coefficient.
  for (int m = 0; m < 6; ++m)
    for (int p = 0; p < 16; ++p) t.m[m][p] = static_cast<int16_t>(kQuantCoeff4x4[m][PositionClass4x4[p]]);
  return t;
}();

// qp / 6 and qp % 6 for QP 0 to 51, in one load.
struct QpSplit {
  uint8_t per, rem;
};
// The table has 52 entries and no bounds check of its own, so qp must have passed the test against
// 51 before it is used as an index.
constexpr auto kQpSplit = [] {
  struct {
    QpSplit qp[52];
  } t{};
  // QP 28, for example, gives per = 4 and rem = 4.
  for (int qp = 0; qp < 52; ++qp) t.qp[qp] = {static_cast<uint8_t>(qp / 6), static_cast<uint8_t>(qp % 6)};
  return t;
}();

// The cast turns a negative qp into a huge unsigned value, so one comparison rejects both ends: -1
// becomes 4294967295, which is above any limit used here.
inline bool QpAbove(int32_t qp, uint32_t limit) { return static_cast<uint32_t>(qp) > limit; }

// The 32-bit forward transform of a block of 16 values.
template <class In>
inline void Forward4x4Wide(const In* src, uint32_t (&y)[16]) {
  uint32_t x[16];
  // Going through int32_t sign-extends a 16-bit sample first, so -3 becomes 0xFFFFFFFD. The
  // transform's sums then wrap as unsigned arithmetic, where signed overflow would be undefined.
  for (int i = 0; i < 16; ++i) x[i] = static_cast<uint32_t>(static_cast<int32_t>(src[i]));
  Forward4x4(x, y);
}

// The 16-bit quantization of one block, transformed first when Transform is set; the transforming forms negate
// the count when the DC level is not 0.
template <FoldedShift Range, bool Transform>
[[gnu::always_inline]] inline void Quant4x4(const int16_t* src, int16_t* dst, const int16_t* scale,
                                            const FoldedOffsets& r, int n, const int16_t* scanIndex, int32_t* numLevels,
                                            int32_t* lastScanIndex) {
  using namespace simd;
  // Rows 0 and 1 go to r01, rows 2 and 3 to r23. All 16 values are in registers before the first
  // store, so dst may be the same block as src.
  I16x8 r01 = Load<I16x8>(src), r23 = Load<I16x8>(src + 8);
  if constexpr (Transform) Forward4x4(r01, r23);
  QuantResult q;
  if constexpr (kWideBytes == 32) {
    // QuantizeFolded fills zero by reference and Tally reads it, so Tally has to come second.
    I16x16 zero[1];
    Store(dst, QuantizeFolded<Range>(Combine(r01, r23), Load<I16x16>(scale), r, n, zero[0]));
    q = Tally(zero, scanIndex);
  } else {
    // The two halves are quantized separately but tallied together: the count and the last index
    // cover the whole block, so both masks must be filled first.
    I16x8 zero[2];
    Store(dst, QuantizeFolded<Range>(r01, Load<I16x8>(scale), r, n, zero[0]));
    Store(dst + 8, QuantizeFolded<Range>(r23, Load<I16x8>(scale + 8), r, n, zero[1]));
    q = Tally(zero, scanIndex);
  }
  *numLevels = !Transform || q.firstZero ? q.count : -q.count;
  *lastScanIndex = q.last;
}

// Dead-zone offsets (floor(2^n / 3) intra, floor(2^n / 6) inter) by n and intra flag, for the n of the 16-bit
// forms, 11 to 23; the flag last, so that the entry is 2 n + flag.
struct DeadZoneOffsetTable {
  // Rows 0 to 10 stay zero-initialized and must not be used for quantizing.
  FoldedOffsets entry[24][2];
};
constexpr DeadZoneOffsetTable kDeadZoneOffsets = [] {
  DeadZoneOffsetTable t{};
  // With qp at most 51, qp / 6 is at most 8, so n runs from 11 to 19 with a caller's multipliers
  // and from 15 to 23 with the built-in ones. A higher QP limit would need more rows here.
  for (int n = 11; n < 24; ++n) {
    // For n = 15 the offsets are 32768 / 6 = 5461 for inter and 32768 / 3 = 10922 for intra.
    t.entry[n][0] = MakeFoldedOffsets((int64_t{1} << n) / 6, n);
    t.entry[n][1] = MakeFoldedOffsets((int64_t{1} << n) / 3, n);
  }
  return t;
}();
// The quantizer's steps picked once a call by the range of n (qp / 6 + 15, or + 11 with a caller's multipliers).
template <bool Transform>
[[gnu::always_inline]] inline void Quant4x4ByShift(const int16_t* src, int16_t* dst, int32_t qp, int32_t intraFlag,
                                                   const int16_t* scanIndex, const int16_t* callerScale,
                                                   int32_t* numLevels, int32_t* lastScanIndex) {
  // Nothing is checked here; both exports that call this validate qp and the pointers beforehand.
  const QpSplit split = kQpSplit.qp[qp];
  const int16_t* scale = callerScale ? callerScale : kQuantCoeff4x4Lanes.m[split.rem];
  // A caller's multipliers are taken as already divided by a scaling weight, whose flat value 16
  // accounts for the 4 bits less of shift. At QP 0 a weight of 16 turns 13107 into 819, and 819 /
  // 2^11 is nearly 13107 / 2^15.
  const int n = split.per + (callerScale ? 11 : 15);
  // Any nonzero intraFlag selects the intra offset, not just 1.
  const FoldedOffsets& r = kDeadZoneOffsets.entry[n][intraFlag ? 1 : 0];
  switch (FoldedShiftOf(n)) {
    case FoldedShift::Long:
      return Quant4x4<FoldedShift::Long, Transform>(src, dst, scale, r, n, scanIndex, numLevels, lastScanIndex);
    case FoldedShift::Mid:
      return Quant4x4<FoldedShift::Mid, Transform>(src, dst, scale, r, n, scanIndex, numLevels, lastScanIndex);
    case FoldedShift::Short:
      return Quant4x4<FoldedShift::Short, Transform>(src, dst, scale, r, n, scanIndex, numLevels, lastScanIndex);
  }
}

}  // namespace

extern "C" {

// Transforms in 16-bit lanes. The core transform's largest gain is 6 x 6 = 36, so residuals of
// 8-bit samples stay within 36 x 255 = 9180.
ZynStatus ZYNAPI zyniTransformResidual4x4Fwd_H264_16s_C1(const int16_t* pSrc, int16_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  simd::I16x8 r01 = simd::Load<simd::I16x8>(pSrc), r23 = simd::Load<simd::I16x8>(pSrc + 8);
  Forward4x4(r01, r23);
  simd::Store(pDst, r01);
  simd::Store(pDst + 8, r23);
  return StatusOk;
}

ZynStatus ZYNAPI zyniTransformResidual4x4Fwd_H264_32s_C1(const int32_t* pSrc, int32_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  // The result is built in a local array and copied out as bits, which gives the signed values and
  // lets pDst be pSrc.
  uint32_t y[16];
  Forward4x4Wide(pSrc, y);
  memcpy(pDst, y, sizeof y);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantizeResidual4x4Fwd_H264_16s32s_C1(const int16_t* pSrc, int16_t* pDst, int32_t* pNumLevels,
                                                           int32_t* pLastScanIndex, const int32_t* pQuantScale,
                                                           const int16_t* pScanIndex, int32_t qp, int32_t intraFlag) {
  // The multiplier table is mandatory in this form: there is no built-in fallback, and hence the
  // shift always starts from 11.
  if (!pSrc || !pDst || !pNumLevels || !pLastScanIndex || !pQuantScale || !pScanIndex) return StatusNullPointer;
  if (QpAbove(qp, 51)) return StatusOutOfRange;
  const int n = qp / 6 + 11;
  const QuantResult q = Quantize<QuantSum::Signed32, QuantLimit::None, false>(
      pSrc, pDst, 16, [&](int p) { return pQuantScale[p]; }, n, DeadZone(n, intraFlag), pScanIndex);
  *pNumLevels = q.count;
  *pLastScanIndex = q.last;
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantizeResidual4x4Fwd_H264_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t* pNumLevels,
                                                        int32_t* pLastScanIndex, const int16_t* pQuantScale,
                                                        const int16_t* pScanIndex, int32_t qp, int32_t intraFlag) {
  // pQuantScale is left out of the test on purpose, since null selects the built-in multipliers.
  if (!pSrc || !pDst || !pNumLevels || !pLastScanIndex || !pScanIndex) return StatusNullPointer;
  // This limit also keeps the lookups in kQpSplit and kDeadZoneOffsets within their bounds.
  if (QpAbove(qp, 51)) return StatusOutOfRange;
  Quant4x4ByShift<false>(pSrc, pDst, qp, intraFlag, pScanIndex, pQuantScale, pNumLevels, pLastScanIndex);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantizeResidual4x4Fwd_H264_32s_C1(const int32_t* pSrc, int32_t* pDst, int32_t* pNumLevels,
                                                        int32_t* pLastScanIndex, const int32_t* pQuantScale,
                                                        const int16_t* pScanIndex, int32_t qp, int32_t intraFlag) {
  if (!pSrc || !pDst || !pNumLevels || !pLastScanIndex || !pScanIndex) return StatusNullPointer;
  // QP may go up to 87 = 51 + 6 x 6, the range that 14-bit samples need. The shift then reaches 14
  // + 15 = 29, past the end of kDeadZoneOffsets, so the offset comes from DeadZone instead.
  if (QpAbove(qp, 87)) return StatusOutOfRange;
  const int n = qp / 6 + (pQuantScale ? 11 : 15);
  // 64-bit product and sum: a 14-bit residual's DC times its multiplier overflows 32 bits.
  const QuantResult q = Quantize<QuantSum::Wide64, QuantLimit::None, false>(
      pSrc, pDst, 16, [&](int p) { return pQuantScale ? pQuantScale[p] : kQuantCoeff4x4Lanes.m[qp % 6][p]; }, n,
      DeadZone(n, intraFlag), pScanIndex);
  *pNumLevels = q.count;
  *pLastScanIndex = q.last;
  return StatusOk;
}

// The arguments are ordered differently from the quantize-only exports: qp precedes the outputs.
// The sign of the count carries the DC state, so five levels including a nonzero DC are reported
// as -5.
ZynStatus ZYNAPI zyniTransformQuantFwd4x4_H264_16s32s_C1(const int16_t* pSrc, int32_t* pDst, int32_t qp,
                                                         int32_t* pNumLevels, int32_t intraFlag,
                                                         const int16_t* pScanIndex, int32_t* pLastScanIndex,
                                                         const int16_t* pQuantScale) {
  if (!pSrc || !pDst || !pNumLevels || !pScanIndex || !pLastScanIndex) return StatusNullPointer;
  if (QpAbove(qp, 87)) return StatusOutOfRange;
  uint32_t y[16];
  Forward4x4Wide(pSrc, y);
  // The wrapped unsigned sums are reinterpreted as signed coefficients, since the quantizer needs
  // their signs.
  int32_t c[16];
  memcpy(c, y, sizeof c);
  const int n = qp / 6 + (pQuantScale ? 11 : 15);
  // The DC of a 14-bit residual can reach 16 x 16383 = 262128; times 13107 that is 3435711696, too
  // large for int32_t but within uint32_t. The DC level is read from pDst afterwards, so the count
  // can only be signed once this call is done.
  const QuantResult q = Quantize<QuantSum::Unsigned32, QuantLimit::None, false>(
      c, pDst, 16, [&](int p) { return pQuantScale ? pQuantScale[p] : kQuantCoeff4x4Lanes.m[qp % 6][p]; }, n,
      DeadZone(n, intraFlag), pScanIndex);
  *pNumLevels = pDst[0] ? -q.count : q.count;
  *pLastScanIndex = q.last;
  return StatusOk;
}

ZynStatus ZYNAPI zyniTransformQuantFwd4x4_H264_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t qp,
                                                      int32_t* pNumLevels, int32_t intraFlag, const int16_t* pScanIndex,
                                                      int32_t* pLastScanIndex, const int16_t* pQuantScale) {
  if (!pSrc || !pDst || !pNumLevels || !pScanIndex || !pLastScanIndex) return StatusNullPointer;
  if (QpAbove(qp, 51)) return StatusOutOfRange;
  // The coefficients pass from transform to quantizer in registers; only the levels are written to
  // pDst.
  Quant4x4ByShift<true>(pSrc, pDst, qp, intraFlag, pScanIndex, pQuantScale, pNumLevels, pLastScanIndex);
  return StatusOk;
}

// Works in place with the built-in multipliers only. Count and index fit int8_t, as a block has
// just 16 positions.
ZynStatus ZYNAPI zyniTransformQuantResidual_H264_16s_C1I(int16_t* pSrcDst, int32_t qp, int8_t* pNumLevels,
                                                         int8_t intraFlag, const int16_t* pScanIndex,
                                                         int8_t* pLastScanIndex) {
  if (!pSrcDst || !pNumLevels || !pScanIndex || !pLastScanIndex) return StatusNullPointer;
  if (QpAbove(qp, 51)) return StatusOutOfRange;
  simd::I16x8 r01 = simd::Load<simd::I16x8>(pSrcDst), r23 = simd::Load<simd::I16x8>(pSrcDst + 8);
  Forward4x4(r01, r23);
  // The quantizer below reads its input from memory, so the coefficients replace the residual
  // first. The residual is lost even when the call ends in an overflow.
  simd::Store(pSrcDst, r01);
  simd::Store(pSrcDst + 8, r23);
  const int n = qp / 6 + 15;
  // Unlike the other forms, this one asks for a level limit and looks at q.overflow. After an
  // overflow the count stays positive whatever the DC level is.
  const QuantResult q = Quantize<QuantSum::Unsigned32, QuantLimit::Level, false>(
      pSrcDst, pSrcDst, 16, [&](int p) { return kQuantCoeff4x4[qp % 6][PositionClass4x4[p]]; }, n,
      DeadZone(n, intraFlag), pScanIndex);
  *pNumLevels = static_cast<int8_t>(q.overflow || !pSrcDst[0] ? q.count : -q.count);
  *pLastScanIndex = static_cast<int8_t>(q.last);
  // The overflow is reported only after the block, count and last index have been written, so a
  // caller sees changed outputs along with this status.
  return q.overflow ? StatusLevelOverflow : StatusOk;
}

}  // extern "C"
