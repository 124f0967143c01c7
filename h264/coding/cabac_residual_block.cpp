// CABAC coding of one residual block: significance map, then levels and signs (ITU-T H.264 7.3.5.3.3, 9.3).
#include <stdint.h>
#include <string.h>

#include "h264/coding/cabac_coder.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

namespace {

struct Category {
  uint16_t significant[2];  // by frameFlag: field, frame
  uint16_t last[2];
  uint16_t level;
};

// Context bases of significant_coeff_flag, last_significant_coeff_flag and coeff_abs_level_minus1
// (Tables 9-34 and 9-40) by ctxBlockCat.
constexpr Category kCategories[6] = {
    {{277 + 0, 105 + 0}, {338 + 0, 166 + 0}, 227 + 0},      {{277 + 15, 105 + 15}, {338 + 15, 166 + 15}, 227 + 10},
    {{277 + 29, 105 + 29}, {338 + 29, 166 + 29}, 227 + 20}, {{277 + 44, 105 + 44}, {338 + 44, 166 + 44}, 227 + 30},
    {{277 + 47, 105 + 47}, {338 + 47, 166 + 47}, 227 + 39}, {{436, 402}, {451, 417}, 426},
};

constexpr uint32_t kCoefficientCount[6] = {16, 15, 16, 4, 15, 64};

enum class MapShape { Linear, ChromaDc, Block8x8 };

// The block's bins leave the current word to the end: it is stored once, after the last bin.
constexpr WordStore kStore = WordStore::WhenComplete;

// Codes the block on the coder; false when a bin found the buffer full.
template <MapShape Shape, bool InBuffer, class Coeff>
[[gnu::always_inline]] inline bool CodeBlock(BinCoder& coder, uint8_t* contexts, const Coeff* coeffs, uint32_t last,
                                             uint32_t count, uint32_t log2NumC8x8, uint32_t frameFlag,
                                             const Category& cat, bool chromaDc) {
  uint8_t* significant = contexts + cat.significant[frameFlag];
  uint8_t* lastFlag = contexts + cat.last[frameFlag];
  const uint8_t* significantInc = frameFlag ? kSignificantInc8x8Frame : kSignificantInc8x8Field;
  // The significance map; the flag of the last position is implied when it is reached.
  const uint32_t mapEnd = last == count - 1 ? count - 1 : count;
  for (uint32_t i = 0; i < mapEnd; ++i) {
    uint32_t inc, incLast;
    if constexpr (Shape == MapShape::Linear) {
      inc = incLast = i;
    } else if constexpr (Shape == MapShape::ChromaDc) {
      inc = incLast = (i >> log2NumC8x8) < 2 ? (i >> log2NumC8x8) : 2;
    } else {
      inc = significantInc[i];
      incLast = kLastInc8x8[i];
    }
    const uint32_t nonZero = coeffs[i] != 0;
    if (!coder.Encode<kStore, InBuffer>(significant + inc, nonZero)) return false;
    if (nonZero) {
      if (!coder.Encode<kStore, InBuffer>(lastFlag + incLast, i == last)) return false;
      if (i == last) break;
    }
  }
  // Levels from the last coefficient down.
  uint8_t* level = contexts + cat.level;
  const uint32_t gt1Limit = chromaDc ? 3 : 4;
  uint32_t numGt1 = 0, numEq1 = 0;
  for (uint32_t i = last + 1; i-- > 0;) {
    const Coeff c = coeffs[i];
    if (c == 0) continue;
    const uint32_t a = c < 0 ? 0u - static_cast<uint32_t>(c) : static_cast<uint32_t>(c);
    const uint32_t firstInc = numGt1 ? 0 : (numEq1 + 1 < 4 ? numEq1 + 1 : 4);
    if (!coder.Encode<kStore, InBuffer>(level + firstInc, a > 1)) return false;
    if (a == 1) {
      ++numEq1;
    } else {
      uint8_t* rest = level + 5 + (numGt1 < gt1Limit ? numGt1 : gt1Limit);
      // Truncated unary of a - 1 with cMax 14: the first bin is coded above.
      const uint32_t ones = a < 15 ? a - 2 : 13;
      for (uint32_t b = 0; b < ones; ++b)
        if (!coder.Encode<kStore, InBuffer>(rest, 1)) return false;
      if (a < 15) {
        if (!coder.Encode<kStore, InBuffer>(rest, 0)) return false;
      } else {
        // The suffix a - 15 as a 0-th order Exp-Golomb code in bypass bins.
        uint64_t value = a - 15;
        uint32_t k = 0;
        while (value >= (uint64_t{1} << k)) {
          if (!coder.Bypass<kStore, InBuffer>(1)) return false;
          value -= uint64_t{1} << k;
          ++k;
        }
        if (!coder.Bypass<kStore, InBuffer>(0)) return false;
        while (k-- > 0)
          if (!coder.Bypass<kStore, InBuffer>((value >> k) & 1)) return false;
      }
      ++numGt1;
    }
    if (!coder.Bypass<kStore, InBuffer>(c < 0)) return false;
  }
  return true;
}

// Copies the three context regions of a block to the save area or back, in sizes known when compiling (a few
// vector moves): 16 bytes from each base, which covers the block's own contexts and, past them, others that it
// leaves as they are; in 8x8 blocks, whose regions reach the end of the table, exactly theirs.
inline void CopyContexts(uint8_t* const (&at)[3], uint8_t (&saved)[3][16], bool block8x8, bool save) {
  const auto copy = [&](int i, size_t size) { save ? memcpy(saved[i], at[i], size) : memcpy(at[i], saved[i], size); };
  if (block8x8) {
    copy(0, 15), copy(1, 9), copy(2, 10);
  } else {
    copy(0, 16), copy(1, 16), copy(2, 16);
  }
}

template <bool InBuffer, class Coeff>
[[gnu::always_inline]] inline bool CodeAnyShape(BinCoder& coder, uint8_t* contexts, const Coeff* coeffs, uint32_t last,
                                                uint32_t ctxBlockCat, uint32_t count, uint32_t log2NumC8x8,
                                                uint32_t frameFlag, const Category& cat) {
  if (ctxBlockCat == 5)
    return CodeBlock<MapShape::Block8x8, InBuffer>(coder, contexts, coeffs, last, count, 0, frameFlag, cat, false);
  if (ctxBlockCat == 3)
    return CodeBlock<MapShape::ChromaDc, InBuffer>(coder, contexts, coeffs, last, count, log2NumC8x8, frameFlag, cat,
                                                   true);
  return CodeBlock<MapShape::Linear, InBuffer>(coder, contexts, coeffs, last, count, 0, frameFlag, cat, false);
}

template <class Coeff>
ZynStatus EncodeResidualBlock(const Coeff* pCoeffs, uint32_t lastCoeffIdx, uint32_t ctxBlockCat, uint32_t log2NumC8x8,
                              uint32_t frameFlag, CABACEncoderState_H264* pState) {
  if (!pCoeffs || !pState) return StatusNullPointer;
  BinCoder coder = BinCoder::Load(pState);
  if (coder.Terminated()) return StatusNullPointer;
  if (ctxBlockCat > 5 || frameFlag > 1) return StatusOutOfRange;
  if (log2NumC8x8 != 0 && ctxBlockCat != 3) return StatusValueOutOfRange;
  if (log2NumC8x8 > 1) return StatusOutOfRange;
  const uint32_t count = ctxBlockCat == 3 ? 4u << log2NumC8x8 : kCoefficientCount[ctxBlockCat];
  if (lastCoeffIdx >= count) return StatusOutOfRange;

  // All or nothing: the contexts the block can touch and the registers are put back when a bin fails. The
  // significance increments stay below 16 (below 15 and 9 in 8x8 blocks), the level ones below 10.
  const Category& cat = kCategories[ctxBlockCat];
  uint8_t* contexts = Contexts(pState);
  uint8_t* const saveAt[3] = {contexts + cat.significant[frameFlag], contexts + cat.last[frameFlag],
                              contexts + cat.level};
  uint8_t savedContexts[3][16];
  CopyContexts(saveAt, savedContexts, ctxBlockCat == 5, true);
  const BinCoder saved = coder;
  // Only the first block of a slice that starts the buffer begins before it: the others skip that test.
  const bool done = coder.freeBits <= 31 ? CodeAnyShape<true>(coder, contexts, pCoeffs, lastCoeffIdx, ctxBlockCat,
                                                              count, log2NumC8x8, frameFlag, cat)
                                         : CodeAnyShape<false>(coder, contexts, pCoeffs, lastCoeffIdx, ctxBlockCat,
                                                               count, log2NumC8x8, frameFlag, cat);
  if (done) {
    coder.StoreWord();
    coder.StoreCoding(pState);
    return StatusOk;
  }
  // Take back a carry that left the word current at the call (W0) for the bytes before it. A bin that
  // fails writes nothing, so the word's content tells: it only grows unless a carry wrapped it.
  const uint32_t w0 =
      coder.current == saved.current || saved.freeBits > 31 ? coder.accumulator : LoadWordBigEndian(saved.current);
  if (saved.freeBits <= 31 && w0 < saved.accumulator) {
    uint8_t* byte = reinterpret_cast<uint8_t*>(saved.current) - 1;
    while ((*byte)-- == 0) --byte;
  }
  CopyContexts(saveAt, savedContexts, ctxBlockCat == 5, false);
  return StatusOutputFull;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniCABACEncodeResidualBlock_H264_16s(const int16_t* pCoeffs, uint32_t lastCoeffIdx,
                                                       uint32_t ctxBlockCat, uint32_t log2NumC8x8, uint32_t frameFlag,
                                                       CABACEncoderState_H264* pState) {
  return EncodeResidualBlock(pCoeffs, lastCoeffIdx, ctxBlockCat, log2NumC8x8, frameFlag, pState);
}

ZynStatus ZYNAPI zyniCABACEncodeResidualBlock_H264_32s(const int32_t* pCoeffs, uint32_t lastCoeffIdx,
                                                       uint32_t ctxBlockCat, uint32_t log2NumC8x8, uint32_t frameFlag,
                                                       CABACEncoderState_H264* pState) {
  return EncodeResidualBlock(pCoeffs, lastCoeffIdx, ctxBlockCat, log2NumC8x8, frameFlag, pState);
}

}  // extern "C"
