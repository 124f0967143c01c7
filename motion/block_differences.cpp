// Block differences: plain, with their SAD, summed per 4x4 sub-block, and the zero count of a coefficient block.
#include "motion/block_differences.h"

#include "motion/row_access.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

// Rows of W differences; 16-bit samples wrap to their low 16 bits.
template <class Sample, int W>
[[gnu::always_inline]] inline Row16 DifferenceRow(const Sample* a, const Sample* b) {
  // Bytes widen before they subtract, so a difference keeps its sign and its full range of -255 to
  // 255; nothing wraps in this branch.
  if constexpr (sizeof(Sample) == 1) {
    return WidenedDifference(LoadBytes<W>(a), LoadBytes<W>(b));
  } else {
    // Eight 16-bit samples fill one 16-byte vector. A row of 16 has to be taken as two calls, as
    // SumsDiff does.
    static_assert(W <= 8);
    const U16x8 x = simd::Cast<U16x8>(LoadBytes<2 * W>(a)), y = simd::Cast<U16x8>(LoadBytes<2 * W>(b));
    // The subtraction runs in unsigned lanes, where wrapping is defined, and the bits are then
    // read as signed: 0 - 40000 gives 25536, and 65535 - 0 gives -1. The upper half stays zero.
    return {simd::Cast<I16x8>(x - y), I16x8{}};
  }
}

// Block size and sample type are template parameters, so each instantiation has the plain
// signature that CheckedSubtract takes as its kernel. Steps count bytes for the destination too,
// hence Advance instead of pointer arithmetic on int16_t.
template <class Sample, int W, int H>
void Subtract(const Sample* pSrc1, int32_t src1Step, const Sample* pSrc2, int32_t src2Step, int16_t* pDst,
              int32_t dstStep) {
  for (int y = 0; y < H; ++y) {
    StoreWords<W>(pDst, DifferenceRow<Sample, W>(pSrc1, pSrc2));
    pSrc1 = Advance(pSrc1, src1Step);
    pSrc2 = Advance(pSrc2, src2Step);
    pDst = Advance(pDst, dstStep);
  }
}

// Sample is deduced from both the kernel and the sources, so an 8-bit kernel cannot be paired with
// 16-bit data. Steps reach the kernel unchanged.
template <class Sample>
ZynStatus CheckedSubtract(void (*kernel)(const Sample*, int32_t, const Sample*, int32_t, int16_t*, int32_t),
                          const Sample* pSrc1, int32_t src1Step, const Sample* pSrc2, int32_t src2Step, int16_t* pDst,
                          int32_t dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  kernel(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return StatusOk;
}

// Sub-block sums: each row of N differences adds into N / 4 sums of four; MulAddPairs with ones makes the pair sums
// in 32 bits, so wrapped 16-bit differences sum without overflow.
template <class Sums>
void StoreQuadSums(simd::I32x4 lo, simd::I32x4 hi, Sums* out, int count) {
  // Each lane holds the sum of two neighbouring columns over four rows, so lanes 0 and 1 together
  // cover columns 0 to 3. With a count of 2 the lanes of hi are not used.
  const int32_t pairs[8] = {lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3]};
  for (int j = 0; j < count; ++j) out[j] = Sums(pairs[2 * j] + pairs[2 * j + 1]);
}

// Differences of one channel laid out sub-block by sub-block (index 16 (band N/4 + j) + 4 row + column).
template <int N>
void StoreSubBlockRows(int16_t* diff, int band, int row, Row16 d) {
  // Row16 is spilled whole, then cut into pieces of four values (8 bytes). For N = 16, band 1, j =
  // 2, row 3, the piece lands at 16 * (4 + 2) + 12 = 108, the last row of sub-block 6.
  int16_t values[16];
  simd::Store(values, d.lo);
  simd::Store(values + 8, d.hi);
  for (int j = 0; j < N / 4; ++j) __builtin_memcpy(diff + 16 * (band * (N / 4) + j) + 4 * row, values + 4 * j, 8);
}

// Works through the block in bands of four rows, and each band yields N / 4 sums, stored in raster
// order of the sub-blocks. pDiff may be null, in which case the differences are summed but not
// stored.
template <int N, class Sample, class Sums>
void SumsDiff(const Sample* pSrc, ptrdiff_t srcStep, const Sample* pPred, ptrdiff_t predStep, Sums* pSums,
              int16_t* pDiff) {
  const I16x8 ones = simd::Splat<I16x8>(1);
  for (int band = 0; band < N / 4; ++band) {
    // The sums restart with each band, while the source pointers, advanced in the inner loop's
    // header, run on from one band to the next.
    simd::I32x4 lo{}, hi{};
    for (int r = 0; r < 4; ++r, pSrc = Advance(pSrc, srcStep), pPred = Advance(pPred, predStep)) {
      Row16 d;
      if constexpr (sizeof(Sample) == 1 || N == 8) {
        d = DifferenceRow<Sample, N>(pSrc, pPred);
      } else {
        // Sixteen 16-bit samples exceed one vector, so two 8-sample rows supply the low and the
        // high half.
        d = {DifferenceRow<Sample, 8>(pSrc, pPred).lo, DifferenceRow<Sample, 8>(pSrc + 8, pPred + 8).lo};
      }
      lo += simd::MulAddPairs(d.lo, ones);
      hi += simd::MulAddPairs(d.hi, ones);
      if (pDiff) StoreSubBlockRows<N>(pDiff, band, r, d);
    }
    // With N = 16, band 1 fills pSums[4] to pSums[7].
    StoreQuadSums(lo, hi, pSums + band * (N / 4), N / 4);
  }
}

}  // namespace

ZynStatus SubtractSAD8x8(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, int16_t* pDst,
                         int32_t dstStep, int32_t* pSAD) {
  if (!pSrc1 || !pSrc2 || !pDst || !pSAD) return StatusNullPointer;
  // The SAD comes straight from the bytes, not from the stored differences. It peaks at 64 * 255 =
  // 16320, so narrowing the two partial sums to int32_t loses nothing.
  simd::U64x2 sum{};
  for (int y = 0; y < 8; ++y, pSrc1 += src1Step, pSrc2 += src2Step, pDst = Advance(pDst, dstStep)) {
    const U8x16 a = LoadBytes<8>(pSrc1), b = LoadBytes<8>(pSrc2);
    sum += simd::SumAbsDiff(a, b);
    const Row16 x = Widen(a), z = Widen(b);
    StoreWords<8>(pDst, {x.lo - z.lo, I16x8{}});
  }
  *pSAD = int32_t(sum[0] + sum[1]);
  return StatusOk;
}

}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

ZynStatus ZYNAPI zyniSub16x16_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                        int16_t* pDst, int32_t dstStep) {
  return CheckedSubtract(Subtract<uint8_t, 16, 16>, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

ZynStatus ZYNAPI zyniSub8x8_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                      int16_t* pDst, int32_t dstStep) {
  return CheckedSubtract(Subtract<uint8_t, 8, 8>, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

ZynStatus ZYNAPI zyniSub4x4_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                      int16_t* pDst, int32_t dstStep) {
  return CheckedSubtract(Subtract<uint8_t, 4, 4>, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

ZynStatus ZYNAPI zyniSub8x8_16u16s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                                       int16_t* pDst, int32_t dstStep) {
  // Byte steps go through as given here; the 16-bit SumsDiff forms below round theirs first.
  return CheckedSubtract(Subtract<uint16_t, 8, 8>, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

ZynStatus ZYNAPI zyniSub4x4_16u16s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                                       int16_t* pDst, int32_t dstStep) {
  return CheckedSubtract(Subtract<uint16_t, 4, 4>, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

ZynStatus ZYNAPI zyniSubSAD8x8_8u16s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                         int16_t* pDst, int32_t dstStep, int32_t* pSAD) {
  return SubtractSAD8x8(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, pSAD);
}

ZynStatus ZYNAPI zyniSumsDiff16x16Blocks4x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                                     int32_t predStep, int16_t* pSums, int16_t* pDiff) {
  // pDiff is left out of the check because null is a valid way to ask for sums alone.
  if (!pSrc || !pPred || !pSums) return StatusNullPointer;
  // The sums are 16-bit here, which is enough: sixteen byte differences stay within 16 * 255 =
  // 4080 either way.
  SumsDiff<16>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSumsDiff8x8Blocks4x4_8u16s_C1(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                                   int32_t predStep, int16_t* pSums, int16_t* pDiff) {
  if (!pSrc || !pPred || !pSums) return StatusNullPointer;
  SumsDiff<8>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  return StatusOk;
}

// The 16-bit forms step by whole samples: an odd byte step loses its last byte.
ZynStatus ZYNAPI zyniSumsDiff16x16Blocks4x4_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred,
                                                       int32_t predStep, int32_t* pSums, int16_t* pDiff) {
  if (!pSrc || !pPred || !pSums) return StatusNullPointer;
  // The shift rounds towards minus infinity, so a step of 33 becomes 32 and -33 becomes -34.
  // Doubling happens in ptrdiff_t, after the shift.
  SumsDiff<16>(pSrc, 2 * ptrdiff_t(srcStep >> 1), pPred, 2 * ptrdiff_t(predStep >> 1), pSums, pDiff);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSumsDiff8x8Blocks4x4_16u32s_C1R(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred,
                                                     int32_t predStep, int32_t* pSums, int16_t* pDiff) {
  if (!pSrc || !pPred || !pSums) return StatusNullPointer;
  // Sixteen wrapped differences can reach -524288, hence the 32-bit sums.
  SumsDiff<8>(pSrc, 2 * ptrdiff_t(srcStep >> 1), pPred, 2 * ptrdiff_t(predStep >> 1), pSums, pDiff);
  return StatusOk;
}

// Interleaved source against two planar predictions; differences only when both arrays are given.
ZynStatus ZYNAPI zyniSumsDiff8x8Blocks4x4_8u16s_C2P2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPredU,
                                                     int32_t predStepU, const uint8_t* pPredV, int32_t predStepV,
                                                     int16_t* pSumsU, int16_t* pDiffU, int16_t* pSumsV,
                                                     int16_t* pDiffV) {
  if (!pSrc || !pPredU || !pPredV || !pSumsU || !pSumsV) return StatusNullPointer;
  // If just one difference array is given it is left untouched, and the call still succeeds.
  const bool diffs = pDiffU && pDiffV;
  const I16x8 ones = simd::Splat<I16x8>(1);
  for (int band = 0; band < 2; ++band) {
    simd::I32x4 sums[2] = {};
    for (int r = 0; r < 4; ++r, pSrc += srcStep, pPredU += predStepU, pPredV += predStepV) {
      // Read as little-endian 16-bit lanes, each U, V byte pair has U in the low byte and V in the
      // high byte, so a mask and a shift separate the channels without a shuffle.
      const U16x8 pairs = simd::Cast<U16x8>(LoadBytes<16>(pSrc));
      const I16x8 d[2] = {simd::Cast<I16x8>(pairs & 0xFF) - Widen(LoadBytes<8>(pPredU)).lo,
                          simd::Cast<I16x8>(pairs >> 8) - Widen(LoadBytes<8>(pPredV)).lo};
      for (int ch = 0; ch < 2; ++ch) {
        sums[ch] += simd::MulAddPairs(d[ch], ones);
        // An 8-wide channel row occupies the low half; StoreSubBlockRows<8> copies nothing from
        // the zero upper half.
        if (diffs) StoreSubBlockRows<8>(ch ? pDiffV : pDiffU, band, r, {d[ch], I16x8{}});
      }
    }
    // Band 0 writes entries 0 and 1, band 1 entries 2 and 3.
    StoreQuadSums(sums[0], simd::I32x4{}, pSumsU + 2 * band, 2);
    StoreQuadSums(sums[1], simd::I32x4{}, pSumsV + 2 * band, 2);
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniCountZeros8x8_16s_C1(const int16_t* pSrc, int32_t* pCount) {
  if (!pSrc || !pCount) return StatusNullPointer;
  I16x8 zeros{};
  // A lane comparison yields -1 where the coefficient is zero, so subtracting it counts up by one.
  // After eight rows a lane holds at most 8, and an all-zero block totals 64.
  for (int i = 0; i < 64; i += 8) zeros -= simd::Load<I16x8>(pSrc + i) == 0;
  *pCount = simd::SumLanes(simd::SumWidened(zeros));
  return StatusOk;
}

}  // extern "C"
