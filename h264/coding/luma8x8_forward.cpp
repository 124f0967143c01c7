// The forward 8x8 transform of H.264 High-profile encoders and the 8x8 quantizer.
#include <stdint.h>
#include <string.h>

#include "h264/coding/quantize.h"
#include "simd/simd.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

namespace {

// The one-dimensional forward 8x8 transform; V is a lane type or a vector of them. Shifts are arithmetic.
template <class V>
[[gnu::always_inline]] inline void Forward8(V (&p)[8]) {
  const V a0 = p[0] + p[7], a1 = p[1] + p[6], a2 = p[2] + p[5], a3 = p[3] + p[4];
  const V a4 = p[0] - p[7], a5 = p[1] - p[6], a6 = p[2] - p[5], a7 = p[3] - p[4];
  const V b0 = a0 + a3, b1 = a1 + a2, b2 = a0 - a3, b3 = a1 - a2;
  const V b4 = a5 + a6 + ((a4 >> 1) + a4), b5 = a4 - a7 - ((a6 >> 1) + a6);
  const V b6 = a4 + a7 - ((a5 >> 1) + a5), b7 = a5 - a6 + ((a7 >> 1) + a7);
  p[0] = b0 + b1;
  p[1] = b4 + (b7 >> 2);
  p[2] = b2 + (b3 >> 1);
  p[3] = b5 + (b6 >> 2);
  p[4] = b0 - b1;
  p[5] = b6 - (b5 >> 2);
  p[6] = (b2 >> 1) - b3;
  p[7] = (b4 >> 2) - b7;
}

// Inputs of at most this magnitude keep every intermediate of both passes within 16 bits (the largest gain
// of a pass is below 9, and 81 x 404 < 32768), so 16-bit lanes give the 32-bit results exactly.
constexpr int16_t kNarrowInputLimit = 404;

// The transform on 16-bit lanes, rows first: the rows in place of the block.
[[gnu::always_inline]] inline void Forward8x8Narrow(simd::I16x8 (&rows)[8]) {
  simd::Transpose8x8(rows);  // each lane runs over the rows: the row transform on all rows at once
  Forward8(rows);
  simd::Transpose8x8(rows);
  Forward8(rows);
}

// The input read again in the widest vectors of the build: fewer vectors to compare than rows.
[[gnu::always_inline]] inline bool FitsNarrow(const int16_t* src) {
  using namespace simd;
  constexpr int kLanesPerVector = kWideBytes / 2;
  WideI16 most = Load<WideI16>(src), least = most;
  for (int k = kLanesPerVector; k < 64; k += kLanesPerVector) {
    const WideI16 v = Load<WideI16>(src + k);
    most = Max(most, v), least = Min(least, v);
  }
  return AllZero((most > Constant<WideI16, kNarrowInputLimit>()) | (least < Constant<WideI16, -kNarrowInputLimit>()));
}

// The transform at 32 bits, rows first.
inline void Forward8x8Wide(const int16_t* src, int32_t (&y)[64]) {
  // 16-bit inputs keep both passes well inside 32 bits (gains below 9 and 81).
  for (int i = 0; i < 8; ++i) {
    int32_t q[8];
    for (int k = 0; k < 8; ++k) q[k] = src[8 * i + k];
    Forward8(q);
    for (int k = 0; k < 8; ++k) y[8 * i + k] = q[k];
  }
  for (int j = 0; j < 8; ++j) {
    int32_t q[8];
    for (int k = 0; k < 8; ++k) q[k] = y[8 * k + j];
    Forward8(q);
    for (int k = 0; k < 8; ++k) y[8 * k + j] = q[k];
  }
}

inline void Load8x8(const int16_t* src, simd::I16x8 (&rows)[8]) {
  for (int i = 0; i < 8; ++i) rows[i] = simd::Load<simd::I16x8>(src + 8 * i);
}

// The 16-bit results of the transform of src into dst (which may be src).
[[gnu::always_inline]] inline void Forward8x8Store16(const int16_t* src, int16_t* dst) {
  simd::I16x8 rows[8];
  Load8x8(src, rows);
  if (FitsNarrow(src)) [[likely]] {
    Forward8x8Narrow(rows);
    for (int i = 0; i < 8; ++i) simd::Store(dst + 8 * i, rows[i]);
    return;
  }
  int32_t y[64];
  Forward8x8Wide(src, y);
  for (int i = 0; i < 64; ++i) dst[i] = static_cast<int16_t>(y[i]);
}

// Offsets 682 (intra) and 342 (inter) x 2^(qpPer + 1) with the shift qpPer + 12, qpPer 0 to 8.
struct Offsets8x8 {
  FoldedOffsets entry[2][9];
};
constexpr Offsets8x8 k8x8Offsets = [] {
  Offsets8x8 t{};
  for (int q = 0; q < 9; ++q) {
    t.entry[0][q] = MakeFoldedOffsets(int64_t{342} << (q + 1), q + 12);
    t.entry[1][q] = MakeFoldedOffsets(int64_t{682} << (q + 1), q + 12);
  }
  return t;
}();

inline bool QpPerAbove(int32_t qpPer, uint32_t limit) { return static_cast<uint32_t>(qpPer) > limit; }

// The 8x8 quantizer, storing each vector as it goes (so a source that is the destination works).
template <FoldedShift Range>
[[gnu::always_inline]] inline void QuantLuma8x8(const int16_t* src, int16_t* dst, const FoldedOffsets& o, int n,
                                                const int16_t* scanIndex, const int16_t* quantScale, int32_t* numLevels,
                                                int32_t* lastScanIndex) {
  using namespace simd;
  constexpr int kLanesPerVector = kWideBytes / 2;
  WideI16 zero[64 / kLanesPerVector];
  for (int v = 0; v < 64 / kLanesPerVector; ++v) {
    const int k = kLanesPerVector * v;
    Store(dst + k, QuantizeFolded<Range>(Load<WideI16>(src + k), Load<WideI16>(quantScale + k), o, n, zero[v]));
  }
  const QuantResult q = Tally(zero, scanIndex);
  *numLevels = q.firstZero ? q.count : -q.count;
  *lastScanIndex = q.last;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniTransformFwdLuma8x8_H264_16s32s_C1(const int16_t* pSrc, int32_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  int32_t y[64];
  Forward8x8Wide(pSrc, y);
  memcpy(pDst, y, sizeof y);
  return StatusOk;
}

ZynStatus ZYNAPI zyniTransformFwdLuma8x8_H264_16s_C1(const int16_t* pSrc, int16_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Forward8x8Store16(pSrc, pDst);
  return StatusOk;
}

ZynStatus ZYNAPI zyniTransformLuma8x8Fwd_H264_16s_C1I(int16_t* pSrcDst) {
  if (!pSrcDst) return StatusNullPointer;
  Forward8x8Store16(pSrcDst, pSrcDst);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantLuma8x8_H264_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t qpPer, int32_t intraFlag,
                                              const int16_t* pScanIndex, const int16_t* pQuantScale,
                                              int32_t* pNumLevels, int32_t* pLastScanIndex) {
  if (!pSrc || !pDst || !pScanIndex || !pQuantScale || !pNumLevels || !pLastScanIndex) return StatusNullPointer;
  if (QpPerAbove(qpPer, 8)) return StatusBadQuantizer;
  const FoldedOffsets& o = k8x8Offsets.entry[intraFlag ? 1 : 0][qpPer];
  if (qpPer >= 5)
    QuantLuma8x8<FoldedShift::Long>(pSrc, pDst, o, qpPer + 12, pScanIndex, pQuantScale, pNumLevels, pLastScanIndex);
  else if (qpPer >= 3)
    QuantLuma8x8<FoldedShift::Mid>(pSrc, pDst, o, qpPer + 12, pScanIndex, pQuantScale, pNumLevels, pLastScanIndex);
  else
    QuantLuma8x8<FoldedShift::Short>(pSrc, pDst, o, qpPer + 12, pScanIndex, pQuantScale, pNumLevels, pLastScanIndex);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantLuma8x8_H264_32s_C1(const int32_t* pSrc, int32_t* pDst, int32_t qpPer, int32_t intraFlag,
                                              const int16_t* pScanIndex, const int16_t* pQuantScale,
                                              int32_t* pNumLevels, int32_t* pLastScanIndex) {
  if (!pSrc || !pDst || !pScanIndex || !pQuantScale || !pNumLevels || !pLastScanIndex) return StatusNullPointer;
  if (QpPerAbove(qpPer, 14)) return StatusBadQuantizer;
  const int n = qpPer + 12;
  const int64_t r = int64_t{intraFlag ? 682 : 342} << (qpPer + 1);
  const QuantResult q = Quantize<QuantSum::Wide64, QuantLimit::None, false>(
      pSrc, pDst, 64, [&](int p) { return pQuantScale[p]; }, n, r, pScanIndex);
  *pNumLevels = pDst[0] ? -q.count : q.count;
  *pLastScanIndex = q.last;
  return StatusOk;
}

}  // extern "C"
