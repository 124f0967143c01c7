// Forward Hadamard transforms of the luma DC (Intra 16x16) and chroma DC blocks with their quantization
// (ITU-T H.264 encoders' counterpart of subclauses 8.5.10 and 8.5.11). Cold code: one block per macroblock.
#include <stdint.h>
#include <string.h>

#include "h264/coding/quantize.h"
#include "h264/recon/level_scale.h"
#include "h264/recon/transforms.h"
#include "h264/recon/wrapping.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

namespace {

// The cast turns a negative QP into a huge unsigned value, so one comparison rejects both ends of
// the range: -1 becomes 4294967295, above every limit used here.
inline bool QpAbove(int32_t qp, uint32_t limit) { return static_cast<uint32_t>(qp) > limit; }

template <int N, class T>
inline void Widen(const T* in, uint32_t (&out)[N]) {
  // Sign extension comes first, so an int16_t of -1 becomes 0xFFFFFFFF. The transforms then add
  // and subtract in unsigned words, where overflow wraps instead of being undefined.
  for (int i = 0; i < N; ++i) out[i] = static_cast<uint32_t>(static_cast<int32_t>(in[i]));
}

// Keeps the low bits that fit T: all 32 for the int32_t forms, the low 16 for the int16_t forms,
// where a sum of 40000 is stored as -25536.
template <int N, class T>
inline void Narrow(const uint32_t (&in)[N], T* out) {
  for (int i = 0; i < N; ++i) out[i] = static_cast<T>(in[i]);
}

// The chroma DC transform into pTransformed when transformFlag is set; the block to quantize, as read back.
template <int N, class T>
inline void ChromaDcTransform(const T* pSrcDst, T* pTransformed, bool transformFlag, T (&c)[N]) {
  // With the flag clear, pTransformed is an input that must already hold the transformed block,
  // and pSrcDst is only written later, with the levels.
  if (transformFlag) {
    uint32_t in[N], out[N];
    Widen(pSrcDst, in);
    if constexpr (N == 4)
      Hadamard2x2(in, out);
    else
      Hadamard2x4(in, out);
    Narrow(out, pTransformed);
  }
  // Reading back after Narrow gives the quantizer the values as stored, wraps included. The copy
  // also keeps its input apart from pSrcDst, so writing levels cannot disturb coefficients still
  // to be read if both pointers name one buffer.
  memcpy(c, pTransformed, sizeof c);
}

// f = (H c H) >> 1; see Hadamard4x4 for the 16-bit wraps.
template <bool Narrow16, bool WrapRowSums>
inline void LumaDcTransform(const uint32_t (&c)[16], uint32_t (&f)[16], uint32_t* columnsOut) {
  Hadamard4x4<Narrow16, WrapRowSums>(c, f, columnsOut);
  // The words hold signed values, so the halving has to carry the sign bit; a plain >> on uint32_t
  // would turn a negative sum into a large positive one.
  for (uint32_t& v : f) v = Sra(v, 1);
}

// The quantizers of the two families of chroma DC forms with a 32-bit count.
template <int N, QuantSum Sum, class T>
ZynStatus QuantChromaDc(T* pSrcDst, T* pTransformed, int32_t qp, int32_t* pNumLevels, int32_t intraFlag,
                        int32_t transformFlag, const int16_t* pQuantScale, uint32_t qpLimit) {
  // pQuantScale is left out of the test because null is a valid choice: it selects the built-in
  // table. Both checks precede any write, so a rejected call leaves the buffers as they were.
  if (!pSrcDst || !pTransformed || !pNumLevels) return StatusNullPointer;
  if (QpAbove(qp, qpLimit)) return StatusOutOfRange;
  T c[N];
  ChromaDcTransform<N>(pSrcDst, pTransformed, transformFlag != 0, c);
  // The 2x4 block of 4:2:2 quantizes at QP + 3, with offsets 682 and 342 at the 11-bit scale.
  const int q = N == 8 ? qp + 3 : qp;
  // Six QP steps add one bit to the shift, and the remainder picks the table row. For N = 8 and qp
  // 39, q is 42, so without a scale n = 7 + 16 = 23 and the row is 0.
  const int n = q / 6 + (pQuantScale ? 12 : 16);
  // One factor, that of position 0, serves the whole block. A caller's scale is used as given: q %
  // 6 is not applied to it, and QP enters only through n.
  const int32_t s = pQuantScale ? pQuantScale[0] : kQuantCoeff4x4[q % 6][0];
  // 682 / 2048 is about a third and 342 / 2048 about a sixth of a quantizer step. n is at least
  // 12, so the shift count stays positive; n = 16 gives 682 << 5 = 21824, against 65536 / 3 =
  // 21845.
  const int64_t r = N == 8 ? int64_t{intraFlag ? 682 : 342} << (n - 11) : DeadZone(n, intraFlag);
  constexpr bool keepM16 = sizeof(T) == 2 && N == 4;
  // The sign of the count is taken after this call, when pSrcDst[0] holds the first level: three
  // non-zero levels are reported as -3 if the first is among them, otherwise as 3.
  const QuantResult result = Quantize<Sum, QuantLimit::None, keepM16>(
      c, pSrcDst, N, [&](int) { return s; }, n, r, nullptr);
  *pNumLevels = pSrcDst[0] ? -result.count : result.count;
  return StatusOk;
}

// Shared body of the two luma forms with 32-bit counts. Unlike the chroma version it takes a scan
// order, reports the last scan index and has no intra flag, since this block exists only in Intra
// 16x16 macroblocks.
template <QuantSum Sum, bool Narrow16, class T>
ZynStatus QuantLumaDc(T* pSrcDst, T* pTransformed, int32_t qp, int32_t* pNumLevels, int32_t transformFlag,
                      const int16_t* pScanIndex, int32_t* pLastScanIndex, const int16_t* pQuantScale,
                      uint32_t qpLimit) {
  if (!pSrcDst || !pTransformed || !pNumLevels || !pScanIndex || !pLastScanIndex) return StatusNullPointer;
  if (QpAbove(qp, qpLimit)) return StatusOutOfRange;
  if (transformFlag) {
    uint32_t in[16], out[16];
    Widen(pSrcDst, in);
    // The first pass is not requested here, so pSrcDst keeps the input samples until the levels
    // replace them.
    LumaDcTransform<Narrow16, false>(in, out, nullptr);
    Narrow(out, pTransformed);
  }
  T c[16];
  memcpy(c, pTransformed, sizeof c);
  const int n = qp / 6 + (pQuantScale ? 12 : 16);
  const int32_t s = pQuantScale ? pQuantScale[0] : kQuantCoeff4x4[qp % 6][0];
  // With a scale at qp 30, n = 5 + 12 = 17 and r = 682 << 6 = 43648, about a third of 1 << 17.
  const int64_t r = pQuantScale ? int64_t{682} << (n - 11) : DeadZone(n, true);
  // A first coefficient of 5 that quantizes to 0 still makes the count negative, so a caller
  // cannot infer from the sign that pSrcDst[0] is non-zero.
  const QuantResult result = Quantize<Sum, QuantLimit::None, false>(
      c, pSrcDst, 16, [&](int) { return s; }, n, r, pScanIndex);
  // The sign tells whether the transformed DC is non-zero, whatever its level.
  *pNumLevels = c[0] ? -result.count : result.count;
  *pLastScanIndex = result.last;
  return StatusOk;
}

}  // namespace

extern "C" {

// The form with 8-bit counts has no caller-supplied scale and, unlike QuantChromaDc, limits the
// level magnitude and can report an overflow.
ZynStatus ZYNAPI zyniTransformQuantChromaDC_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                         int8_t* pNumLevels, int8_t intraFlag, int8_t transformFlag) {
  if (!pSrcDst || !pTransformed || !pNumLevels) return StatusNullPointer;
  if (QpAbove(qp, 39)) return StatusOutOfRange;
  int16_t c[4];
  ChromaDcTransform<4>(pSrcDst, pTransformed, transformFlag != 0, c);
  const int n = qp / 6 + 16;
  const int32_t s = kQuantCoeff4x4[qp % 6][0];
  // On overflow the count is stored unnegated, so its sign then says nothing about the first
  // level.
  const QuantResult result = Quantize<QuantSum::Unsigned32, QuantLimit::Magnitude, true>(
      c, pSrcDst, 4, [&](int) { return s; }, n, DeadZone(n, intraFlag), nullptr);
  *pNumLevels = static_cast<int8_t>(result.overflow || !pSrcDst[0] ? result.count : -result.count);
  // pTransformed and pNumLevels have already been written when the overflow status is returned.
  return result.overflow ? StatusLevelOverflow : StatusOk;
}

ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x2_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                               int32_t* pNumLevels, int32_t intraFlag,
                                                               int32_t transformFlag, const int16_t* pQuantScale) {
  return QuantChromaDc<4, QuantSum::Signed32>(pSrcDst, pTransformed, qp, pNumLevels, intraFlag, transformFlag,
                                              pQuantScale, 39);
}

// The 32-bit samples go with 64-bit quantizer sums and a higher QP limit, 75 instead of 39.
ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x2_H264_32s_C1I(int32_t* pSrcDst, int32_t* pTransformed, int32_t qp,
                                                               int32_t* pNumLevels, int32_t intraFlag,
                                                               int32_t transformFlag, const int16_t* pQuantScale) {
  return QuantChromaDc<4, QuantSum::Wide64>(pSrcDst, pTransformed, qp, pNumLevels, intraFlag, transformFlag,
                                            pQuantScale, 75);
}

// The limit applies to the caller's QP, before the 3 is added: 39 is accepted and quantizes at 42.
ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x4_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                               int32_t* pNumLevels, int32_t intraFlag,
                                                               int32_t transformFlag, const int16_t* pQuantScale) {
  return QuantChromaDc<8, QuantSum::Signed32>(pSrcDst, pTransformed, qp, pNumLevels, intraFlag, transformFlag,
                                              pQuantScale, 39);
}

ZynStatus ZYNAPI zyniTransformQuantFwdChromaDC2x4_H264_32s_C1I(int32_t* pSrcDst, int32_t* pTransformed, int32_t qp,
                                                               int32_t* pNumLevels, int32_t intraFlag,
                                                               int32_t transformFlag, const int16_t* pQuantScale) {
  return QuantChromaDc<8, QuantSum::Wide64>(pSrcDst, pTransformed, qp, pNumLevels, intraFlag, transformFlag,
                                            pQuantScale, 75);
}

ZynStatus ZYNAPI zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                             int32_t* pNumLevels, int32_t transformFlag,
                                                             const int16_t* pScanIndex, int32_t* pLastScanIndex,
                                                             const int16_t* pQuantScale) {
  return QuantLumaDc<QuantSum::Signed32, true>(pSrcDst, pTransformed, qp, pNumLevels, transformFlag, pScanIndex,
                                               pLastScanIndex, pQuantScale, 51);
}

// At the limit of 87, n reaches 14 + 16 = 30 with the built-in table, or 26 with a caller's scale.
ZynStatus ZYNAPI zyniTransformQuantFwdLumaDC4x4_H264_32s_C1I(int32_t* pSrcDst, int32_t* pTransformed, int32_t qp,
                                                             int32_t* pNumLevels, int32_t transformFlag,
                                                             const int16_t* pScanIndex, int32_t* pLastScanIndex,
                                                             const int16_t* pQuantScale) {
  return QuantLumaDc<QuantSum::Wide64, false>(pSrcDst, pTransformed, qp, pNumLevels, transformFlag, pScanIndex,
                                              pLastScanIndex, pQuantScale, 87);
}

ZynStatus ZYNAPI zyniTransformQuantLumaDC_H264_16s_C1I(int16_t* pSrcDst, int16_t* pTransformed, int32_t qp,
                                                       int8_t* pNumLevels, int8_t transformFlag,
                                                       const int16_t* pScanIndex, int8_t* pLastScanIndex) {
  if (!pSrcDst || !pTransformed || !pNumLevels || !pScanIndex || !pLastScanIndex) return StatusNullPointer;
  if (QpAbove(qp, 51)) return StatusOutOfRange;
  if (transformFlag) {
    // The first pass goes through pSrcDst, which a level overflow leaves holding it.
    uint32_t in[16], out[16], columns[16];
    Widen(pSrcDst, in);
    LumaDcTransform<true, true>(in, out, columns);
    // This write comes before that of pTransformed, so if both pointers name one buffer the
    // finished transform is what remains for the read below.
    Narrow(columns, pSrcDst);
    Narrow(out, pTransformed);
  }
  int16_t c[16];
  memcpy(c, pTransformed, sizeof c);
  const int n = qp / 6 + 16;
  const int32_t s = kQuantCoeff4x4[qp % 6][0];
  // The sign below follows the level in pSrcDst[0], not the coefficient as in QuantLumaDc: a first
  // coefficient that quantizes to 0 leaves the count positive.
  const QuantResult result = Quantize<QuantSum::Unsigned32, QuantLimit::Magnitude, true>(
      c, pSrcDst, 16, [&](int) { return s; }, n, DeadZone(n, true), pScanIndex);
  *pNumLevels = static_cast<int8_t>(result.overflow || !pSrcDst[0] ? result.count : -result.count);
  *pLastScanIndex = static_cast<int8_t>(result.last);
  // The count and the last scan index are stored in either case, so the status is what tells a
  // caller whether the levels can be used.
  return result.overflow ? StatusLevelOverflow : StatusOk;
}

}  // extern "C"
