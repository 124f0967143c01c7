// CAVLC syntax-element preparation: TrailingOnes, TotalCoeff, total_zeros, levels and runs of one block
// (ITU-T H.264 subclause 7.3.5.3.2), highest scan position first. Writes no bits.
#include <stdint.h>

#include "zynqo/h264_coding.h"

namespace {

// Turns one block of coefficients into the values that CAVLC codes, leaving the bitstream itself
// to the caller. Each exported function picks a coefficient width and a block shape, whose helper
// checks the arguments before anything is written and then hands a mapping from read order to
// raster position to one shared pass. That pass goes from the highest scan position down, so
// trailing ones come first, then the remaining levels, with the run of zeros below each
// coefficient noted as the next one is met. No state outlives a call.
struct Outputs {
  uint8_t* trailingOnes;
  uint8_t* trailingOneSigns;
  uint8_t* numCoeff;
  uint8_t* totalZeros;
  uint8_t* runs;
};

// One pass over `count` coefficients, position(k) giving the raster position of the k-th one read.
template <class Coeff, class Position>
[[gnu::always_inline]] inline void Prepare(const Coeff* src, int count, Position position, Coeff* levels,
                                           const Outputs& out) {
  // `zeros` counts since the last nonzero coefficient, `runSum` only the zeros between two of
  // them. A 2x2 block {5, 0, -1, 0} is read as 0, -1, 0, 5 and gives one trailing one with sign
  // bit 1, levels {5}, runs {1}, numCoeff 2 and totalZeros 1.
  uint32_t ones = 0, signs = 0, n = 0, zeros = 0, runSum = 0;
  // Zeros do not end the trailing ones; a larger level or the third one does, so a fourth +-1 is
  // stored as a level.
  bool collecting = true;
  for (int k = 0; k < count; ++k) {
    const Coeff c = src[position(k)];
    if (c == 0) {
      ++zeros;
      continue;
    }
    if (collecting && (c == 1 || c == -1)) {
      ++ones;
      collecting = ones < 3;
      // The first sign read ends up in the highest of `ones` bits: -1 then 1 gives binary 10. This
      // is the order in which the decoder takes the signs.
      signs = signs * 2 + (c == -1 ? 1 : 0);
    } else {
      // `n` still excludes this coefficient, so n - ones packs the levels from index 0. They are
      // stored unreduced, even the first after fewer than three trailing ones, whose code is two
      // less.
      levels[n - ones] = c;
      collecting = false;
    }
    // The zeros above the first nonzero coefficient belong to no run and are dropped here. Each
    // later one completes the run of its predecessor, so n coefficients fill n - 1 runs; the zeros
    // below the last count only in totalZeros. An all-zero block writes no run and gives
    // totalZeros equal to `count`.
    if (n > 0) {
      out.runs[n - 1] = static_cast<uint8_t>(zeros);
      runSum += zeros;
    }
    ++n;
    zeros = 0;
  }
  *out.trailingOnes = static_cast<uint8_t>(ones);
  *out.trailingOneSigns = static_cast<uint8_t>(signs);
  *out.numCoeff = static_cast<uint8_t>(n);
  *out.totalZeros = static_cast<uint8_t>(zeros + runSum);
}

// The 4:2:2 chroma DC scan read from its last index down: raster 7, 5, 3, 6, 4, 1, 2, 0.
constexpr uint8_t kChromaDc422Backward[8] = {7, 5, 3, 6, 4, 1, 2, 0};

// Raster order is the scan order of a 2x2 block, so 3 - k is enough to read it backwards.
template <class Coeff>
ZynStatus PrepareChromaDc2x2(const Coeff* pSrc, uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                             uint8_t* pTotalZeros, Coeff* pLevels, uint8_t* pRuns) {
  if (!pSrc || !pTrailingOnes || !pTrailingOneSigns || !pNumCoeff || !pTotalZeros || !pLevels || !pRuns)
    return StatusNullPointer;
  Prepare(
      pSrc, 4, [](int k) { return 3 - k; }, pLevels,
      Outputs{pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pRuns});
  return StatusOk;
}

// The backward table must stay the exact reverse of the decoder's kChromaDc422Scan, or decoded
// levels land on other positions.
template <class Coeff>
ZynStatus PrepareChromaDc2x4(const Coeff* pSrc, uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                             uint8_t* pTotalZeros, Coeff* pLevels, uint8_t* pRuns) {
  if (!pSrc || !pTrailingOnes || !pTrailingOneSigns || !pNumCoeff || !pTotalZeros || !pLevels || !pRuns)
    return StatusNullPointer;
  Prepare(
      pSrc, 8, [](int k) { return kChromaDc422Backward[k]; }, pLevels,
      Outputs{pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pRuns});
  return StatusOk;
}

template <class Coeff>
ZynStatus Prepare4x4(const Coeff* pSrc, int32_t startIdx, const int32_t* pScanMatrix, int32_t endIdx,
                     uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff, uint8_t* pTotalZeros,
                     Coeff* pLevels, uint8_t* pRuns) {
  if (!pSrc || !pTrailingOnes || !pTrailingOneSigns || !pNumCoeff || !pTotalZeros || !pLevels || !pRuns || !pScanMatrix)
    return StatusNullPointer;
  // Both bounds are inclusive and end up within 0..15, so `count` is 1..16 and only scan entries
  // startIdx to endIdx are read. Bounds 1 and 15 give 15 coefficients, leaving out scan entry 0.
  if (endIdx > 15 || endIdx < startIdx || startIdx < 0) return StatusOutOfRange;
  // A caller scan entry outside the block is taken modulo 16, so no read leaves the block.
  Prepare(
      pSrc, endIdx - startIdx + 1, [=](int k) { return pScanMatrix[endIdx - k] & 15; }, pLevels,
      Outputs{pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pRuns});
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniEncodeChromaDcCoeffsCAVLC_H264_16s(const int16_t* pSrc, uint8_t* pTrailingOnes,
                                                        uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                        uint8_t* pTotalZeros, int16_t* pLevels, uint8_t* pRuns) {
  return PrepareChromaDc2x2(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pLevels, pRuns);
}

ZynStatus ZYNAPI zyniEncodeCoeffsCAVLCChromaDC2x2_H264_32s(const int32_t* pSrc, uint8_t* pTrailingOnes,
                                                           uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                           uint8_t* pTotalZeros, int32_t* pLevels, uint8_t* pRuns) {
  return PrepareChromaDc2x2(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pLevels, pRuns);
}

ZynStatus ZYNAPI zyniEncodeCoeffsCAVLCChromaDC2x4_H264_16s(const int16_t* pSrc, uint8_t* pTrailingOnes,
                                                           uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                           uint8_t* pTotalZeros, int16_t* pLevels, uint8_t* pRuns) {
  return PrepareChromaDc2x4(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pLevels, pRuns);
}

ZynStatus ZYNAPI zyniEncodeCoeffsCAVLCChromaDC2x4_H264_32s(const int32_t* pSrc, uint8_t* pTrailingOnes,
                                                           uint8_t* pTrailingOneSigns, uint8_t* pNumCoeff,
                                                           uint8_t* pTotalZeros, int32_t* pLevels, uint8_t* pRuns) {
  return PrepareChromaDc2x4(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros, pLevels, pRuns);
}

// The bounds are unsigned bytes here: a -1 passed by a caller arrives as 255 and still fails the
// range check.
ZynStatus ZYNAPI zyniEncodeCoeffsCAVLC_H264_16s(const int16_t* pSrc, uint8_t startIdx, const int32_t* pScanMatrix,
                                                uint8_t endIdx, uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns,
                                                uint8_t* pNumCoeff, uint8_t* pTotalZeros, int16_t* pLevels,
                                                uint8_t* pRuns) {
  return Prepare4x4(pSrc, startIdx, pScanMatrix, endIdx, pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros,
                    pLevels, pRuns);
}

ZynStatus ZYNAPI zyniEncodeCoeffsCAVLC_H264_32s(const int32_t* pSrc, int32_t startIdx, const int32_t* pScanMatrix,
                                                int32_t endIdx, uint8_t* pTrailingOnes, uint8_t* pTrailingOneSigns,
                                                uint8_t* pNumCoeff, uint8_t* pTotalZeros, int32_t* pLevels,
                                                uint8_t* pRuns) {
  return Prepare4x4(pSrc, startIdx, pScanMatrix, endIdx, pTrailingOnes, pTrailingOneSigns, pNumCoeff, pTotalZeros,
                    pLevels, pRuns);
}

}  // extern "C"
