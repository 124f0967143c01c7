// Sums of absolute differences: one block at a half-sample position, two interleaved channels, the sub-blocks
// of a macroblock, and runs of candidate positions.
#include "motion/half_sample.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

using simd::U32x4;
using simd::U64x2;

// ---- One block --------------------------------------------------------------------------------------------------

// The full-sample sum of blocks 8 or 16 wide, four rows at a time, each group addressed from the block's pointers:
// base + step and base + 2 step are free in an address, and base + 3 step takes the step's triple. Rows of 8 go
// two to a vector. Rows of 16 go one to a vector in every build, so that each source row is an operand of the sum
// straight from memory: the AVX encodings take it at any address, SSE2 where the source rows are aligned
// (AlignedSrc). Both halves of a 256-bit vector would cost an insert for every row they gain.
template <int W, int H, bool AlignedSrc = false>
[[gnu::always_inline]] inline int32_t FullSampleSumAbsDiff_8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                                                              int32_t refStep) {
  static_assert(W == 8 || W == 16);
  const ptrdiff_t s = srcStep, r = refStep, s3 = 3 * s, r3 = 3 * r;
  const auto fourRows = [&](int y) {
    const uint8_t* a = pSrc + y * s;
    const uint8_t* b = pRef + y * r;
    if constexpr (W == 16) {
      const auto rowSum = [](const uint8_t* p, const uint8_t* q) {
        return simd::SumAbsDiff(LoadBytes<16>(q), AlignedSrc ? simd::LoadAligned<U8x16>(p) : LoadBytes<16>(p));
      };
      // Settled by halves: GCC otherwise loads all the rows of the block first, and spills.
      U64x2 sum = rowSum(a, b) + rowSum(a + s, b + r);
      simd::Settle(sum);
      sum += rowSum(a + 2 * s, b + 2 * r) + rowSum(a + s3, b + r3);
      simd::Settle(sum);
      return sum;
    } else {
      return simd::SumAbsDiff(RowPair<W>(a, a + s), RowPair<W>(b, b + r)) +
             simd::SumAbsDiff(RowPair<W>(a + 2 * s, a + s3), RowPair<W>(b + 2 * r, b + r3));
    }
  };
  auto sum = fourRows(0);
  for (int y = 4; y < H; y += 4) sum += fourRows(y);
  return int32_t(simd::SumLanes(sum));
}

// Kernels end the export: they return its status, so that the export's table call is its last jump.
template <int W, int H, HalfPel Position>
ZynStatus SumAbsDiff_8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSAD) {
  if constexpr (Position == HalfPel::Full && W >= 8) {
    *pSAD = FullSampleSumAbsDiff_8u<W, H>(pSrc, srcStep, pRef, refStep);
  } else if constexpr (kPredictRowPairs<W, H, Position>) {
    SumAbsDiffRowPairs sink{pSrc, srcStep, H / 2 * ptrdiff_t(srcStep)};
    ForEachPredictedRowPair<H, 1, Position, 0>(pRef, refStep, sink);
    *pSAD = sink.Total();
  } else {
    SumAbsDiffRows<W> sink{pSrc, srcStep};
    ForEachPredictedRow<W, 1, Position, 0>(pRef, refStep, H, sink);
    *pSAD = sink.Total();
  }
  return StatusOk;
}

// 16-bit samples: all 16 bits count, so differences and sums are unsigned and 32 bits wide. Rows are walked in
// bands of 8 samples (4 for the 4-wide block).
template <int W, int H, HalfPel Position>
ZynStatus SumAbsDiff_16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep, int32_t* pSAD) {
  constexpr int kBand = W < 8 ? W : 8;
  U32x4 sum{};
  for (int x = 0; x < W; x += kBand) {
    RowPredictor<kBand, 1, Position, 0, uint16_t> predictor(pRef + x, refStep);
    const uint16_t* src = pSrc + x;
    for (int y = 0; y < H; ++y, src = Advance(src, srcStep)) {
      const U16x8 d = simd::AbsDiff(simd::Cast<U16x8>(LoadBytes<2 * kBand>(src)), predictor.Next());
      sum += simd::WidenLo(d) + simd::WidenHi(d);
    }
  }
  *pSAD = int32_t(simd::SumLanes(sum));
  return StatusOk;
}

template <class Sample>
using SumAbsDiffKernel = ZynStatus (*)(const Sample*, int32_t, const Sample*, int32_t, int32_t*);

template <int W, int H>
inline constexpr SumAbsDiffKernel<uint8_t> kSumAbsDiffTable_8u[4] = {
    SumAbsDiff_8u<W, H, HalfPel::Full>, SumAbsDiff_8u<W, H, HalfPel::Vertical>,
    SumAbsDiff_8u<W, H, HalfPel::Horizontal>, SumAbsDiff_8u<W, H, HalfPel::Both>};

template <int W, int H>
inline constexpr SumAbsDiffKernel<uint16_t> kSumAbsDiffTable_16u[4] = {
    SumAbsDiff_16u<W, H, HalfPel::Full>, SumAbsDiff_16u<W, H, HalfPel::Vertical>,
    SumAbsDiff_16u<W, H, HalfPel::Horizontal>, SumAbsDiff_16u<W, H, HalfPel::Both>};

template <class Sample>
ZynStatus ByTable(const SumAbsDiffKernel<Sample> (&table)[4], const Sample* pSrc, int32_t srcStep, const Sample* pRef,
                  int32_t refStep, int32_t* pSAD, int32_t predictionType) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  return table[int(PositionOfPredictionType(predictionType))](pSrc, srcStep, pRef, refStep, pSAD);
}

// The full-sample kernel, by far the most called, is taken inline; the half-sample ones through the table.
template <int W, int H>
ZynStatus ByPosition_8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSAD,
                        int32_t predictionType) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  if ((predictionType & PredictionBothHalf) == 0) [[likely]] {
    if constexpr (W == 16 && !simd::kUnalignedOperands) {
      if (RowsAligned<16>(pSrc, srcStep)) {
        *pSAD = FullSampleSumAbsDiff_8u<W, H, true>(pSrc, srcStep, pRef, refStep);
        return StatusOk;
      }
    }
    *pSAD = FullSampleSumAbsDiff_8u<W, H>(pSrc, srcStep, pRef, refStep);
    return StatusOk;
  }
  return kSumAbsDiffTable_8u<W, H>[int(PositionOfPredictionType(predictionType))](pSrc, srcStep, pRef, refStep, pSAD);
}

template <int W, int H>
ZynStatus FullSample(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSAD) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  return SumAbsDiff_8u<W, H, HalfPel::Full>(pSrc, srcStep, pRef, refStep, pSAD);
}

// ---- Two interleaved channels -------------------------------------------------------------------------------------

template <HalfPel Position>
void SumAbsDiffTwoChannels(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSADU,
                           int32_t* pSADV) {
  const U8x16 even = simd::Cast<U8x16>(simd::Splat<U16x8>(0x00FF));
  U64x2 u{}, v{};
  ForEachPredictedRow<16, 2, Position, 0>(pRef, refStep, 8, [&](U8x16 pred) {
    const U8x16 d = simd::AbsDiff(LoadBytes<16>(pSrc), pred);
    u += simd::SumAbsDiff(d & even, U8x16{});
    v += simd::SumAbsDiff(d & ~even, U8x16{});
    pSrc += srcStep;
  });
  *pSADU = int32_t(u[0] + u[1]);
  *pSADV = int32_t(v[0] + v[1]);
}

// ---- Sub-blocks of a 16x16 block at the full-sample position --------------------------------------------------------

// Band sums of Band-wide sub-blocks: psadbw sums groups of 8 bytes, so 4-wide bands mask one half of each group.
template <int Band>
void SubBlockSums_8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pSAD) {
  constexpr int kPerRow = 16 / Band;
  U8x16 low{};
  for (int i = 0; i < 16; ++i) low[i] = (i & 7) < 4 ? 0xFF : 0;
  for (int band = 0; band < 16 / Band; ++band) {
    U64x2 a{}, b{};
    for (int y = 0; y < Band; ++y, pSrc += srcStep, pRef += refStep) {
      const U8x16 d = simd::AbsDiff(LoadBytes<16>(pSrc), LoadBytes<16>(pRef));
      if constexpr (Band == 4) {
        a += simd::SumAbsDiff(d & low, U8x16{});
        b += simd::SumAbsDiff(d & ~low, U8x16{});
      } else {
        a += simd::SumAbsDiff(d, U8x16{});
      }
    }
    uint16_t* out = pSAD + band * kPerRow;
    if constexpr (Band == 4) {
      out[0] = uint16_t(a[0]), out[1] = uint16_t(b[0]), out[2] = uint16_t(a[1]), out[3] = uint16_t(b[1]);
    } else {
      out[0] = uint16_t(a[0]), out[1] = uint16_t(a[1]);
    }
  }
}

// 16-bit samples: the true |s - r| of each pair (an unsigned difference of up to 65535). The steps lose their
// lowest bit, as the 16-bit sub-block interface has it.
template <int Band>
void SubBlockSums_16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep, uint32_t* pSAD) {
  const ptrdiff_t sStep = srcStep & ~1, rStep = refStep & ~1;
  for (int band = 0; band < 16 / Band; ++band) {
    U32x4 quarter[4] = {};  // columns 0-3, 4-7, 8-11, 12-15 of the band's rows
    for (int y = 0; y < Band; ++y, pSrc = Advance(pSrc, sStep), pRef = Advance(pRef, rStep)) {
      for (int half = 0; half < 2; ++half) {
        const U16x8 d = simd::AbsDiff(simd::Load<U16x8>(pSrc + 8 * half), simd::Load<U16x8>(pRef + 8 * half));
        quarter[2 * half] += simd::WidenLo(d);
        quarter[2 * half + 1] += simd::WidenHi(d);
      }
    }
    if constexpr (Band == 4) {
      for (int j = 0; j < 4; ++j) pSAD[4 * band + j] = simd::SumLanes(quarter[j]);
    } else {
      pSAD[2 * band] = simd::SumLanes(quarter[0] + quarter[1]);
      pSAD[2 * band + 1] = simd::SumLanes(quarter[2] + quarter[3]);
    }
  }
}

// ---- Candidate runs -----------------------------------------------------------------------------------------------

// Eight candidates at a time, one source row against the eight reference rows that start at consecutive samples.
template <int W>
void CandidateRun(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pSAD,
                  int32_t count) {
  for (int32_t k = 0; k < count; k += 8) {
    U64x2 sum[8] = {};
    const uint8_t* src = pSrc;
    const uint8_t* ref = pRef + k;
    for (int y = 0; y < W; ++y, src += srcStep, ref += refStep) {
      const U8x16 s = LoadBytes<W>(src);
      // Two-operand encodings overwrite the first operand: let it be the freshly loaded row, so that the source
      // row needs no copy. Three-operand encodings (the 256-bit builds) fold a second-operand load instead.
      for (int j = 0; j < 8; ++j) {
        if constexpr (simd::kWideBytes == 32) {
          sum[j] += simd::SumAbsDiff(s, LoadBytes<W>(ref + j));
        } else {
          sum[j] += simd::SumAbsDiff(LoadBytes<W>(ref + j), s);
        }
      }
    }
    // A half of a sum is at most 16 * 8 * 255 and a whole sum at most 65280, so four sums add side by side in the
    // 16-bit fields of a 64-bit lane without a carry between them.
    U64x2 fields[2];
    for (int q = 0; q < 2; ++q)
      fields[q] = sum[4 * q] + (sum[4 * q + 1] << 16) + (sum[4 * q + 2] << 32) + (sum[4 * q + 3] << 48);
    StoreBytes<16>(pSAD + k, simd::Cast<U8x16>(simd::InterleaveLo(fields[0], fields[1]) +
                                               simd::InterleaveHi(fields[0], fields[1])));
  }
}

template <int W>
ZynStatus Run(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pSAD,
              int32_t numSAD) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  const int32_t count = numSAD & ~7;
  if (count < 1) return StatusBadSize;
  CandidateRun<W>(pSrc, srcStep, pRef, refStep, pSAD, count);
  return StatusOk;
}

// The first of the smallest sums wins.
template <int W>
ZynStatus RunWithIndex(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pSAD,
                       int32_t numSAD, int32_t* pMinIndex) {
  if (!pMinIndex) return StatusNullPointer;
  const ZynStatus status = Run<W>(pSrc, srcStep, pRef, refStep, pSAD, numSAD);
  if (status != StatusOk) return status;
  int32_t best = 0;
  for (int32_t k = 1; k < (numSAD & ~7); ++k)
    if (pSAD[k] < pSAD[best]) best = k;
  *pMinIndex = best;
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

ZynStatus ZYNAPI zyniSAD16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                    int32_t* pSAD, int32_t predictionType) {
  return ByPosition_8u<16, 16>(pSrc, srcStep, pRef, refStep, pSAD, predictionType);
}

ZynStatus ZYNAPI zyniSAD16x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                       int32_t* pSAD, int32_t predictionType) {
  return ByPosition_8u<16, 8>(pSrc, srcStep, pRef, refStep, pSAD, predictionType);
}

ZynStatus ZYNAPI zyniSAD8x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                      int32_t* pSAD, int32_t predictionType) {
  return ByPosition_8u<8, 8>(pSrc, srcStep, pRef, refStep, pSAD, predictionType);
}

ZynStatus ZYNAPI zyniSAD16x16_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                         int32_t* pSAD, int32_t predictionType) {
  return ByTable(kSumAbsDiffTable_16u<16, 16>, pSrc, srcStep, pRef, refStep, pSAD, predictionType);
}

ZynStatus ZYNAPI zyniSAD8x8_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                       int32_t* pSAD, int32_t predictionType) {
  return ByTable(kSumAbsDiffTable_16u<8, 8>, pSrc, srcStep, pRef, refStep, pSAD, predictionType);
}

ZynStatus ZYNAPI zyniSAD4x4_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                       int32_t* pSAD, int32_t predictionType) {
  return ByTable(kSumAbsDiffTable_16u<4, 4>, pSrc, srcStep, pRef, refStep, pSAD, predictionType);
}

ZynStatus ZYNAPI zyniSAD8x16_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                       int32_t* pSAD, int32_t predictionType) {
  return FullSample<8, 16>(pSrc, srcStep, pRef, refStep, pSAD);
}

ZynStatus ZYNAPI zyniSAD8x4_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                      int32_t* pSAD, int32_t predictionType) {
  return FullSample<8, 4>(pSrc, srcStep, pRef, refStep, pSAD);
}

ZynStatus ZYNAPI zyniSAD4x8_8u32s_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                      int32_t* pSAD, int32_t predictionType) {
  return FullSample<4, 8>(pSrc, srcStep, pRef, refStep, pSAD);
}

ZynStatus ZYNAPI zyniSAD4x4_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  int32_t* pSAD, int32_t predictionType) {
  return FullSample<4, 4>(pSrc, srcStep, pRef, refStep, pSAD);
}

ZynStatus ZYNAPI zyniSAD8x8_8u32s_C2R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                      int32_t* pSADU, int32_t* pSADV, int32_t predictionType) {
  if (!pSrc || !pRef || !pSADU || !pSADV) return StatusNullPointer;
  if (srcStep < 1 || refStep < 1) return StatusBadStep;
  switch (predictionType) {
    case PredictionFull:
      SumAbsDiffTwoChannels<HalfPel::Full>(pSrc, srcStep, pRef, refStep, pSADU, pSADV);
      break;
    case PredictionVerticalHalf:
      SumAbsDiffTwoChannels<HalfPel::Vertical>(pSrc, srcStep, pRef, refStep, pSADU, pSADV);
      break;
    case PredictionHorizontalHalf:
      SumAbsDiffTwoChannels<HalfPel::Horizontal>(pSrc, srcStep, pRef, refStep, pSADU, pSADV);
      break;
    case PredictionBothHalf:
      SumAbsDiffTwoChannels<HalfPel::Both>(pSrc, srcStep, pRef, refStep, pSADU, pSADV);
      break;
    default:
      *pSADU = 0;
      *pSADV = 0;
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniSAD16x16Blocks4x4_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                             uint16_t* pSAD, int32_t predictionType) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  SubBlockSums_8u<4>(pSrc, srcStep, pRef, refStep, pSAD);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSAD16x16Blocks8x8_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                             uint16_t* pSAD, int32_t predictionType) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  SubBlockSums_8u<8>(pSrc, srcStep, pRef, refStep, pSAD);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSAD16x16Blocks4x4_16u32u_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                  int32_t refStep, uint32_t* pSAD, int32_t predictionType) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  SubBlockSums_16u<4>(pSrc, srcStep, pRef, refStep, pSAD);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSAD16x16Blocks8x8_16u32u_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                                  int32_t refStep, uint32_t* pSAD, int32_t predictionType) {
  if (!pSrc || !pRef || !pSAD) return StatusNullPointer;
  SubBlockSums_16u<8>(pSrc, srcStep, pRef, refStep, pSAD);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSAD16x16xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                          uint16_t* pSAD, int32_t numSAD) {
  return Run<16>(pSrc, srcStep, pRef, refStep, pSAD, numSAD);
}

ZynStatus ZYNAPI zyniSAD8x8xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                        uint16_t* pSAD, int32_t numSAD) {
  return Run<8>(pSrc, srcStep, pRef, refStep, pSAD, numSAD);
}

ZynStatus ZYNAPI zyniSAD4x4xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                        uint16_t* pSAD, int32_t numSAD) {
  return Run<4>(pSrc, srcStep, pRef, refStep, pSAD, numSAD);
}

ZynStatus ZYNAPI zyniSAD2x2xN_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                        uint16_t* pSAD, int32_t numSAD) {
  return Run<2>(pSrc, srcStep, pRef, refStep, pSAD, numSAD);
}

ZynStatus ZYNAPI zyniSAD16x16xNI_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                           uint16_t* pSAD, int32_t numSAD, int32_t* pMinIndex) {
  return RunWithIndex<16>(pSrc, srcStep, pRef, refStep, pSAD, numSAD, pMinIndex);
}

ZynStatus ZYNAPI zyniSAD8x8xNI_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                         uint16_t* pSAD, int32_t numSAD, int32_t* pMinIndex) {
  return RunWithIndex<8>(pSrc, srcStep, pRef, refStep, pSAD, numSAD, pMinIndex);
}

ZynStatus ZYNAPI zyniSAD4x4xNI_8u16u_C1R(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                         uint16_t* pSAD, int32_t numSAD, int32_t* pMinIndex) {
  return RunWithIndex<4>(pSrc, srcStep, pRef, refStep, pSAD, numSAD, pMinIndex);
}

}  // extern "C"
