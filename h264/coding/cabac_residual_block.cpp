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

// Adds `carry` to the bytes before `word`, from the last of them back.
inline void AddCarry(uint32_t* word, uint64_t carry) {
  uint8_t* byte = reinterpret_cast<uint8_t*>(word) - 1;
  for (uint64_t sum = *byte + carry;; sum = *--byte + (sum >> 8)) {
    *byte = static_cast<uint8_t>(sum);
    if (sum < 256) break;
  }
}

// The coder of a block whose first bit is in the buffer. The current word's bits not yet stored and codILow are
// one number, pending = bits x 2^10 + codILow, so that a bin only adds to it and shifts it, and a carry out of
// codILow simply runs on into the word; `bits` counts the word's bits. The word is stored once it is complete
// and a bin has begun the next, with any carry out of it added to the bytes before it; so a bin that fails has
// written nothing, and neither has the block as long as its first word is current.
struct WideCoder {
  uint32_t* current;
  uint32_t* limit;
  uint64_t pending;
  uint32_t bits;  // 1..32 between bins
  uint32_t range;

  explicit WideCoder(const BinCoder& c)
      : current(c.current),
        limit(c.limit),
        pending((uint64_t{c.accumulator >> c.freeBits} << 10) + c.low),
        bits(32 - c.freeBits),
        range(c.range) {}

  // The coder's registers as the state holds them, any carry out of the current word added before it.
  void Finish(BinCoder& c) const {
    if (const uint64_t carry = pending >> (bits + 10)) AddCarry(current, carry);
    c.current = current;
    c.low = static_cast<uint32_t>(pending) & 1023;
    c.range = range;
    c.freeBits = 32 - bits;
    c.accumulator = static_cast<uint32_t>((pending >> 10) << (32 - bits));
  }

  // The current word is complete and 1 to 8 bits of the next are pending: stores it, or false when the next
  // word would lie at or beyond the limit (nothing written).
  [[gnu::always_inline]] bool NextWord() {
    uint32_t* next = current + 1;
    if (next >= limit) return false;
    const uint32_t spill = bits - 32 + 10;
    const uint64_t word = pending >> spill;
    if (word >> 32) AddCarry(current, word >> 32);
    StoreWordBigEndian(current, static_cast<uint32_t>(word));
    current = next;
    pending &= (uint64_t{1} << spill) - 1;
    bits -= 32;
    return true;
  }

  [[gnu::always_inline]] bool Encode(uint8_t* context, uint32_t bin) {
    const ContextRow& row = kContextRows.row[*context & 127u];
    const RangeStep step = StepRange(range, row, bin);
    pending = (pending + step.lowAdd) << step.shift;
    bits += step.shift;
    if (bits > 32) [[unlikely]]
      if (!NextWord()) return false;
    range = step.range << step.shift;
    *context = row.next[bin];
    return true;
  }

  [[gnu::always_inline]] bool Bypass(uint32_t bin) {
    pending = 2 * pending + (bin ? range : 0);
    if (++bits > 32) [[unlikely]]
      return NextWord();
    return true;
  }
};

// A slice's first block, on the full coder.
struct StartCoder {
  BinCoder& coder;
  [[gnu::always_inline]] bool Encode(uint8_t* context, uint32_t bin) { return coder.Encode<kStore>(context, bin); }
  [[gnu::always_inline]] bool Bypass(uint32_t bin) { return coder.Bypass<kStore>(bin); }
};

// Codes the block on the coder; false when a bin found the buffer full.
template <MapShape Shape, class Coder, class Coeff>
[[gnu::always_inline]] inline bool CodeBlock(Coder& coder, uint8_t* contexts, const Coeff* coeffs, uint32_t last,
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
    if (!coder.Encode(significant + inc, nonZero)) return false;
    if (nonZero) {
      if (!coder.Encode(lastFlag + incLast, i == last)) return false;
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
    if (!coder.Encode(level + firstInc, a > 1)) return false;
    if (a == 1) {
      ++numEq1;
    } else {
      uint8_t* rest = level + 5 + (numGt1 < gt1Limit ? numGt1 : gt1Limit);
      // Truncated unary of a - 1 with cMax 14: the first bin is coded above.
      const uint32_t ones = a < 15 ? a - 2 : 13;
      for (uint32_t b = 0; b < ones; ++b)
        if (!coder.Encode(rest, 1)) return false;
      if (a < 15) {
        if (!coder.Encode(rest, 0)) return false;
      } else {
        // The suffix a - 15 as a 0-th order Exp-Golomb code in bypass bins.
        uint64_t value = a - 15;
        uint32_t k = 0;
        while (value >= (uint64_t{1} << k)) {
          if (!coder.Bypass(1)) return false;
          value -= uint64_t{1} << k;
          ++k;
        }
        if (!coder.Bypass(0)) return false;
        while (k-- > 0)
          if (!coder.Bypass((value >> k) & 1)) return false;
      }
      ++numGt1;
    }
    if (!coder.Bypass(c < 0)) return false;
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

template <class Coder, class Coeff>
[[gnu::always_inline]] inline bool CodeAnyShape(Coder& coder, uint8_t* contexts, const Coeff* coeffs, uint32_t last,
                                                uint32_t ctxBlockCat, uint32_t count, uint32_t log2NumC8x8,
                                                uint32_t frameFlag, const Category& cat) {
  if (ctxBlockCat == 5)
    return CodeBlock<MapShape::Block8x8>(coder, contexts, coeffs, last, count, 0, frameFlag, cat, false);
  if (ctxBlockCat == 3)
    return CodeBlock<MapShape::ChromaDc>(coder, contexts, coeffs, last, count, log2NumC8x8, frameFlag, cat, true);
  return CodeBlock<MapShape::Linear>(coder, contexts, coeffs, last, count, 0, frameFlag, cat, false);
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
  // The wide coder wants the free bits of the accumulator clear. They are not only before a slice's first bit,
  // which is dropped onto the last bit before the slice data: that block, and one that starts before the buffer,
  // take the full coder.
  const bool wideCoder = coder.freeBits <= 31 && (coder.accumulator & ((uint32_t{1} << coder.freeBits) - 1)) == 0;
  bool done;
  if (wideCoder) {
    WideCoder wide(coder);
    done = CodeAnyShape(wide, contexts, pCoeffs, lastCoeffIdx, ctxBlockCat, count, log2NumC8x8, frameFlag, cat);
    if (done)
      wide.Finish(coder);
    else
      coder.current = wide.current;
  } else {
    StartCoder start{coder};
    done = CodeAnyShape(start, contexts, pCoeffs, lastCoeffIdx, ctxBlockCat, count, log2NumC8x8, frameFlag, cat);
  }
  if (done) {
    coder.StoreWord();
    coder.StoreCoding(pState);
    return StatusOk;
  }
  // Take back a carry that left the word current at the call (W0) for the bytes before it. A bin that fails
  // writes nothing, so W0's content tells: it only grows unless a carry wrapped it. The wide coder writes W0,
  // and such a carry, only once W0 is complete; the full coder keeps the current word in the accumulator. A block
  // that starts before the buffer has no bytes before W0.
  const bool pastFirstWord = coder.current != saved.current;
  const uint32_t w0 = pastFirstWord ? LoadWordBigEndian(saved.current) : coder.accumulator;
  if (saved.freeBits <= 31 && (pastFirstWord || !wideCoder) && w0 < saved.accumulator) {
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
