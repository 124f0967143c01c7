// Single-block exports: 4x4 dequantization with inverse transform, the 8x8 dequantizers and the inverse
// transforms with prediction add.
#include "h264/recon/block_io.h"
#include "h264/recon/block_residual.h"
#include "h264/recon/dequantize.h"
#include "h264/recon/residual4x4_vector.h"
#include "h264/recon/residual8x8_vector.h"
#include "h264/recon/residual_add.h"
#include "h264/recon/transforms.h"
#include "zynqo/h264_recon.h"

using namespace zynqo::h264;
namespace simd = zynqo::simd;

namespace {

// Large enough that no 32-bit residual is limited: the functions that clip only the sum.
constexpr int64_t kNoLimit = int64_t(1) << 40;

template <int N, class T>
void AddToPrediction(SampleBlock<const T> pred, SampleBlock<T> dst, const uint32_t* r, SampleRange range) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) dst.Set(x, y, AddLimited(pred.Get(x, y), r[N * y + x], range));
}

template <class T>
void AddDcToPrediction(SampleBlock<const T> pred, SampleBlock<T> dst, uint32_t r, SampleRange range) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) dst.Set(x, y, AddLimited(pred.Get(x, y), r, range));
}

template <class T>
SampleBlock<const T> ConstBlockOfBytes(const T* p, int32_t step) {
  return {reinterpret_cast<uint8_t*>(const_cast<T*>(p)), ptrdiff_t(step), ptrdiff_t(sizeof(T))};
}

// The residual (dc + 32) >> 6 that a block without AC levels adds to each sample: its DC given, or its level 0
// dequantized, in 16 bits where the transform's would be.
template <class C, bool Narrow>
uint32_t DcOnlyResidual(const C* pSrcDst, const C* pDC, const int16_t* scale, int32_t qp) {
  uint32_t dc = pDC ? uint32_t(int32_t(*pDC)) : ScaleLevel<4>(uint32_t(int32_t(pSrcDst[0])), scale[0], qp);
  if (Narrow) dc = Wrap16(dc);
  return Sra(dc + 32, 6);
}

// The two dequantize-transform-add functions of the level-scale rule (16s and 32s).
template <class T, class C, Width4 W>
ZynStatus QuantInvAddPred4x4(const T* pPred, int32_t predStep, C* pSrcDst, const C* pDC, T* pDst, int32_t dstStep,
                             int32_t qp, int32_t hasAC, const int16_t* pLevelScale, SampleRange range) {
  const int16_t* scale = pLevelScale ? pLevelScale : DefaultLevelScale4x4[qp % 6].data();
  const auto pred = ConstBlockOfBytes(pPred, predStep);
  const auto dst = BlockOfBytes(pDst, dstStep);
  constexpr bool kNarrow = W != Width4::Wide32;
  if (hasAC) {
    uint32_t c[16];
    LoadCoeffs(pSrcDst, c);
    DequantizeScaled<16, kNarrow>(c, scale, qp);
    if (pDC) c[0] = uint32_t(int32_t(*pDC));
    Inverse4x4<W>(c, c);
    StoreCoeffs(c, pSrcDst);
    AddToPrediction<4>(pred, dst, c, range);
    return StatusOk;
  }
  AddDcToPrediction(pred, dst, DcOnlyResidual<C, kNarrow>(pSrcDst, pDC, scale, qp), range);
  return StatusOk;
}

// Whether rows of four samples `step` bytes apart do not overlap (see RowsApart), in 32 bits.
[[gnu::always_inline]] inline bool RowsApart4(int32_t step) { return uint32_t(step) + 3 > 6; }

// The 8-bit export's calls that its vector path does not take: bad arguments, blocks without AC levels (added in
// vectors here) and blocks with overlapping rows. Out of line, with the export's own arguments, so that the export
// reaches it by a jump and saves no registers on its vector path.
[[gnu::noinline]] ZynStatus QuantInvAddPred4x4Bytes(const uint8_t* pPred, int32_t predStep, int16_t* pSrcDst,
                                                    const int16_t* pDC, uint8_t* pDst, int32_t dstStep, int32_t qp,
                                                    int32_t hasAC, const int16_t* pLevelScale) {
  if (!pPred || !pDst || !pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  if (!hasAC && RowsApart4(predStep) && RowsApart4(dstStep)) {
    const int16_t* scale = pLevelScale ? pLevelScale : DefaultLevelScale4x4[qp % 6].data();
    vec4::AddConstant({pPred, predStep, pDst, dstStep},
                      int16_t(DcOnlyResidual<int16_t, true>(pSrcDst, pDC, scale, qp)));
    return StatusOk;
  }
  return QuantInvAddPred4x4<uint8_t, int16_t, Width4::Term16>(pPred, predStep, pSrcDst, pDC, pDst, dstStep, qp, hasAC,
                                                              pLevelScale, Range8());
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniDequantTransformResidualAndAdd_H264_16s_C1I(const uint8_t* pPred, int16_t* pSrcDst,
                                                                            const int16_t* pDC, uint8_t* pDst,
                                                                            int32_t predStep, int32_t dstStep,
                                                                            int32_t qp, int32_t acFlag) {
  if (!pPred || !pDst) return StatusNullPointer;
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  const auto pred = ConstBlockOfBytes(pPred, predStep);
  const auto dst = BlockOfBytes(pDst, dstStep);
  if (acFlag && pSrcDst) {
    if (RowsApart(predStep, 4) && RowsApart(dstStep, 4)) {
      vec4::Residual(pSrcDst, {pPred, predStep, pDst, dstStep}, nullptr, qp, pDC, false, true);
      return StatusOk;
    }
    uint32_t c[16];
    LoadCoeffs(pSrcDst, c);
    DequantizeClass4x4(c, qp, 0);
    if (pDC) c[0] = uint32_t(int32_t(*pDC));
    Inverse4x4<Width4::Term16>(c, c);
    StoreCoeffs(c, pSrcDst);
    AddToPrediction<4>(pred, dst, c, Range8());
    return StatusOk;
  }
  uint32_t t;
  if (pDC)
    t = uint32_t(int32_t(*pDC));
  else if (!pSrcDst)
    return StatusNullPointer;
  else
    t = Wrap16(uint32_t(int32_t(pSrcDst[0])) * U32(ClassLevelScaleTable4x4[qp][0]));
  AddDcToPrediction(pred, dst, Sra(t + 32, 6), Range8());
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDequantTransformResidual_H264_16s_C1I(int16_t* pSrcDst, int32_t srcDstStep,
                                                                      const int16_t* pDC, int32_t acFlag, int32_t qp) {
  if (!pSrcDst) return StatusNullPointer;
  if (uint32_t(qp) > 51) return StatusOutOfRange;
  if (srcDstStep < 8) return StatusBadStep;
  const ptrdiff_t rowStep = ptrdiff_t(srcDstStep >> 1);
  uint32_t c[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) c[4 * i + j] = uint32_t(int32_t(pSrcDst[i * rowStep + j]));
  const uint32_t t =
      pDC ? uint32_t(int32_t(*pDC)) : Wrap16(c[0] * U32(ClassLevelScaleTable4x4[qp][PositionClass4x4[0]]));
  if (acFlag) {
    DequantizeClass4x4(c, qp, 1);
    c[0] = t;
    Inverse4x4<Width4::Term16>(c, c);
  } else {
    for (uint32_t& v : c) v = Sra(t + 32, 6);
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pSrcDst[i * rowStep + j] = int16_t(c[4 * i + j]);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniQuantInvLuma8x8_H264_32s_C1I(int32_t* pSrcDst, int32_t qpPer,
                                                             const int16_t* pLevelScale) {
  if (!pSrcDst || !pLevelScale) return StatusNullPointer;
  if (uint32_t(qpPer) > 14) return StatusBadQuantizer;
  uint32_t c[64];
  LoadCoeffs(pSrcDst, c);
  DequantizeScaled<64, false>(c, pLevelScale, 6 * qpPer);
  StoreCoeffs(c, pSrcDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniQuantLuma8x8Inv_H264_16s_C1I(int16_t* pSrcDst, int32_t qpPer,
                                                             const int16_t* pLevelScale) {
  if (!pSrcDst || !pLevelScale) return StatusNullPointer;
  if (uint32_t(qpPer) > 8) return StatusBadQuantizer;
  uint32_t c[64];
  LoadCoeffs(pSrcDst, c);
  DequantizeScaled<64, true>(c, pLevelScale, 6 * qpPer);
  StoreCoeffs(c, pSrcDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformResidual4x4Inv_H264_16s_C1(const int16_t* pSrc, int16_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  uint32_t c[16];
  LoadCoeffs(pSrc, c);
  Inverse4x4<Width4::Store16>(c, c);
  StoreCoeffs(c, pDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformResidual4x4Inv_H264_32s_C1(const int32_t* pSrc, int32_t* pDst) {
  if (!pSrc || !pDst) return StatusNullPointer;
  uint32_t c[16];
  LoadCoeffs(pSrc, c);
  Inverse4x4<Width4::Wide32>(c, c);
  StoreCoeffs(c, pDst);
  return StatusOk;
}

// Aligned to a cache line: its hot path is short enough that where the linker happens to place it moved its time by
// a cycle in 34.
extern "C" [[gnu::aligned(64)]] ZynStatus ZYNAPI zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(
    const uint8_t* pPred, int32_t predStep, int16_t* pSrcDst, const int16_t* pDC, uint8_t* pDst, int32_t dstStep,
    int32_t qp, int32_t hasAC, const int16_t* pLevelScale) {
  // Each test its own branch, the register arguments' first: GCC merges a combined test into flags set in registers
  // it must save, which measured a cycle slower in 256-bit builds.
  auto other = [&] {
    return QuantInvAddPred4x4Bytes(pPred, predStep, pSrcDst, pDC, pDst, dstStep, qp, hasAC, pLevelScale);
  };
  if (!pPred || !pDst || !pSrcDst) [[unlikely]]
    return other();
  if (!RowsApart4(predStep) || !RowsApart4(dstStep)) [[unlikely]]
    return other();
  if (uint32_t(qp) > 51 || !hasAC) [[unlikely]]
    return other();
  // Without a table the class scales of qp give the level-scale rule on the default scales exactly.
  vec4::Residual(pSrcDst, {pPred, predStep, pDst, dstStep}, pLevelScale, qp, pDC, false, true);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(const uint16_t* pPred, int32_t predStep,
                                                                          int32_t* pSrcDst, const int32_t* pDC,
                                                                          uint16_t* pDst, int32_t dstStep, int32_t qp,
                                                                          int32_t hasAC, int32_t bitDepth,
                                                                          const int16_t* pLevelScale) {
  if (!pPred || !pSrcDst || !pDst) return StatusNullPointer;
  if (uint32_t(qp) > 87) return StatusOutOfRange;
  if (bitDepth < 9 || bitDepth > 14) return StatusOutOfRange;
  const SampleRange range{(int64_t(1) << bitDepth) - 1, kNoLimit};
  return QuantInvAddPred4x4<uint16_t, int32_t, Width4::Wide32>(pPred, predStep, pSrcDst, pDC, pDst, dstStep, qp, hasAC,
                                                               pLevelScale, range);
}

namespace {

using I16x8Rows = simd::I16x8[8];

template <class T, class C>
void Transform8x8AddPredWide(const T* pPred, int32_t predStep, C* pSrcDst, T* pDst, int32_t dstStep, int64_t maxVal);

// Inline: each instance serves one export, which then makes no call on its vector path.
template <class T, class C>
[[gnu::always_inline]] inline void Transform8x8AddPred(const T* pPred, int32_t predStep, C* pSrcDst, T* pDst,
                                                       int32_t dstStep, int64_t maxVal) {
  if (maxVal <= 65535) {
    // Small coefficients of the 8-bit form: the exact h in 16-bit lanes.
    if constexpr (sizeof(C) == 2) {
      I16x8Rows small16;
      for (int i = 0; i < 8; ++i) small16[i] = simd::Load<simd::I16x8>(pSrcDst + 8 * i);
      if (vec8::narrow::Inverse(small16)) {
        const auto* pred = reinterpret_cast<const uint8_t*>(pPred);
        auto* dst = reinterpret_cast<uint8_t*>(pDst);
        for (int i = 0; i < 8; ++i) {
          simd::Store(pSrcDst + 8 * i, small16[i]);
          vec8::AddRow8Small(pred + i * ptrdiff_t(predStep), dst + i * ptrdiff_t(dstStep),
                             vec8::narrow::RoundBy64(small16[i]));  // h + 32 stays within 16 bits
        }
        return;
      }
    } else {
      // Coefficients beyond 16 bits saturate in the pack, which leaves the bound of the 16-bit path.
      I16x8Rows small16;
      for (int i = 0; i < 8; ++i)
        small16[i] =
            simd::PackSignedSat(simd::Load<simd::I32x4>(pSrcDst + 8 * i), simd::Load<simd::I32x4>(pSrcDst + 8 * i + 4));
      if (vec8::narrow::Inverse(small16)) {
        const auto* pred = reinterpret_cast<const uint8_t*>(pPred);
        auto* dst = reinterpret_cast<uint8_t*>(pDst);
        for (int i = 0; i < 8; ++i) {
          if constexpr (simd::kWideBytes >= 32) {
            simd::Store(pSrcDst + 8 * i, simd::WidenAll(small16[i]));  // one widening to a whole row
          } else {
            // Both halves widened by interleaving with the lanes' signs: one shift serves the two.
            const simd::I16x8 sign = small16[i] >> 15;
            simd::Store(pSrcDst + 8 * i, simd::Cast<simd::I32x4>(simd::InterleaveLo(small16[i], sign)));
            simd::Store(pSrcDst + 8 * i + 4, simd::Cast<simd::I32x4>(simd::InterleaveHi(small16[i], sign)));
          }
        }
        // |h| + 32 stays below 2^15 here, so |r| is at most 512.
        if (maxVal <= vec8::kCappedMaxVal) {
          for (int i = 0; i < 8; ++i) {
            if constexpr (simd::kWideBytes >= 32)
              vec8::AddRow16Capped(pred + i * ptrdiff_t(predStep), dst + i * ptrdiff_t(dstStep),
                                   vec8::narrow::RoundBy64(small16[i]), uint16_t(maxVal));
            else
              vec8::AddRow16Saturating(pred + i * ptrdiff_t(predStep), dst + i * ptrdiff_t(dstStep), small16[i],
                                       uint16_t(maxVal));
          }
        } else {
          for (int i = 0; i < 8; ++i)
            vec8::AddRow16Narrow(pred + i * ptrdiff_t(predStep), dst + i * ptrdiff_t(dstStep),
                                 vec8::narrow::RoundBy64(small16[i]), uint16_t(maxVal));
        }
        return;
      }
    }
  }
  Transform8x8AddPredWide(pPred, predStep, pSrcDst, pDst, dstStep, maxVal);
}

// Blocks beyond the bound of the 16-bit path, out of line: they are rare, and the vector path above then keeps
// nothing for them in its registers.
template <class T, class C>
[[gnu::noinline]] void Transform8x8AddPredWide(const T* pPred, int32_t predStep, C* pSrcDst, T* pDst, int32_t dstStep,
                                               int64_t maxVal) {
  if (maxVal <= 65535) {
    vec8::Rows m;
    vec8::Load(pSrcDst, m);
    vec8::Inverse(m, false);
    vec8::Store(m, pSrcDst);
    const auto* pred = reinterpret_cast<const uint8_t*>(pPred);
    auto* dst = reinterpret_cast<uint8_t*>(pDst);
    for (int i = 0; i < 8; ++i) {
      const ptrdiff_t p = i * ptrdiff_t(predStep), d = i * ptrdiff_t(dstStep);
      if constexpr (sizeof(C) == 2) {  // the stored 16-bit h
        const vec8::U32x4 r0 = vec8::Sra(vec8::Wrap16(m[i][0]) + 32, 6), r1 = vec8::Sra(vec8::Wrap16(m[i][1]) + 32, 6);
        vec8::AddRow8(pred + p, dst + d, vec8::Narrow(r0, r1));
      } else {
        vec8::AddRow16(pred + p, dst + d, vec8::Sra(m[i][0] + 32, 6), vec8::Sra(m[i][1] + 32, 6), 1 << 30,
                       int32_t(maxVal));
      }
    }
    return;
  }
  uint32_t h[64];
  LoadCoeffs(pSrcDst, h);
  Inverse8x8H(h, h, false);
  StoreCoeffs(h, pSrcDst);
  const auto pred = ConstBlockOfBytes(pPred, predStep);
  const auto dst = BlockOfBytes(pDst, dstStep);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The 8-bit form adds h as the 16-bit value it stored.
      const int64_t hv = sizeof(C) == 2 ? int64_t(int16_t(h[8 * y + x])) : int64_t(int32_t(h[8 * y + x]));
      dst.Set(x, y, T(Clamp<int64_t>((hv + 64 * int64_t(pred.Get(x, y)) + 32) >> 6, 0, maxVal)));
    }
}

}  // namespace

extern "C" ZynStatus ZYNAPI zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(const uint8_t* pPred, int32_t predStep,
                                                                          int16_t* pSrcDst, uint8_t* pDst,
                                                                          int32_t dstStep) {
  if (!pPred || !pSrcDst || !pDst) return StatusNullPointer;
  Transform8x8AddPred(pPred, predStep, pSrcDst, pDst, dstStep, 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(const uint16_t* pPred, int32_t predStep,
                                                                           int32_t* pSrcDst, uint16_t* pDst,
                                                                           int32_t dstStep, int32_t bitDepth) {
  if (!pPred || !pSrcDst || !pDst) return StatusNullPointer;
  Transform8x8AddPred(pPred, predStep, pSrcDst, pDst, dstStep, RangeOf(bitDepth).maxVal);
  return StatusOk;
}
