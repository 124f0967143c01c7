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
template <bool Bounded>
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
  // word would lie at or beyond the limit (nothing written). Unbounded: the caller knows that the block's
  // words lie before the limit.
  [[gnu::always_inline]] bool NextWord() {
    uint32_t* next = current + 1;
    if (Bounded && next >= limit) return false;
    const uint32_t spill = bits - 32 + 10;
    const uint64_t word = pending >> spill;
    if (word >> 32) AddCarry(current, word >> 32);
    StoreWordBigEndian(current, static_cast<uint32_t>(word));
    current = next;
    pending &= (uint64_t{1} << spill) - 1;
    bits -= 32;
    return true;
  }

  // The arithmetic of a context-coded bin on the row of its context byte; Flush follows once the context has
  // its next state. After a bin that fails (false) the coder's registers and the contexts are of no further use:
  // the caller puts back those of the call.
  [[gnu::always_inline]] void Step(const ContextRow& row, uint32_t bin) {
    const RangeStep step = StepRange<true>(range, row, bin);
    range = step.range << step.shift;
    pending = (pending + step.lowAdd) << step.shift;
    bits += step.shift;
  }
  [[gnu::always_inline]] bool Flush() {
    if (bits > 32) [[unlikely]]
      return NextWord();
    return true;
  }

  [[gnu::always_inline]] bool Encode(uint8_t* context, uint32_t bin) {
    const ContextRow& row = kContextRows.row[*context];
    Step(row, bin);
    *context = row.next[bin];
    return Flush();
  }

  // Codes n bins of the same value with one context, its state held in a register meanwhile.
  [[gnu::always_inline]] bool EncodeRun(uint8_t* context, uint32_t bin, uint32_t n) {
    uint32_t state = *context;
    for (; n > 0; --n) {
      const ContextRow& row = kContextRows.row[state];
      Step(row, bin);
      state = row.next[bin];
      if (!Flush()) return false;
    }
    *context = static_cast<uint8_t>(state);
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
  [[gnu::always_inline]] bool EncodeRun(uint8_t* context, uint32_t bin, uint32_t n) {
    for (; n > 0; --n)
      if (!Encode(context, bin)) return false;
    return true;
  }
  [[gnu::always_inline]] bool Bypass(uint32_t bin) { return coder.Bypass<kStore>(bin); }
};

// The most output words a block of `count` coefficients can complete: every context-coded bin shifts out at
// most 6 bits (the least LPS range is 6), a map position has two bins, and a level at most 14 context-coded
// bins and 64 bypass bins (its sign and the Exp-Golomb suffix of a 32-bit magnitude); so 160 bits a coefficient.
constexpr uint32_t MaxBlockWords(uint32_t count) { return count * 5 + 1; }

// Bit i set for a non-zero coefficient i, from vector compares packed into bytes. A block of 15 is read as
// its first 8 and its last 8 coefficients, which overlap, so that nothing past it is read; one of 4 lane by lane.
template <class Coeff>
[[gnu::always_inline]] inline uint64_t NonZeroMask(const Coeff* coeffs, uint32_t count) {
  using namespace simd;
  using V = Vector<Coeff, 16>;
  // The non-zero bits of 8 coefficients from p and 8 from q, as 16 bits.
  const auto bits = [](const Coeff* p, const Coeff* q) {
    I8x16 zero;
    if constexpr (kLanes<V> == 8) {
      zero = PackSignedSat(Load<V>(p) == 0, Load<V>(q) == 0);
    } else {
      zero = PackSignedSat(PackSignedSat(Load<V>(p) == 0, Load<V>(p + 4) == 0),
                           PackSignedSat(Load<V>(q) == 0, Load<V>(q + 4) == 0));
    }
    return static_cast<uint64_t>(~MoveMask(Cast<U8x16>(zero)) & 0xFFFF);
  };
  switch (count) {
    case 64:
      return bits(coeffs, coeffs + 8) | bits(coeffs + 16, coeffs + 24) << 16 | bits(coeffs + 32, coeffs + 40) << 32 |
             bits(coeffs + 48, coeffs + 56) << 48;
    case 16:
      return bits(coeffs, coeffs + 8);
    case 15: {
      const uint64_t b = bits(coeffs, coeffs + 7);
      return (b & 0xFF) | (b >> 8) << 7;
    }
    case 8:
      return bits(coeffs, coeffs) & 0xFF;
    default: {  // 4
      uint64_t b = 0;
      for (uint32_t i = 0; i < 4; ++i) b |= uint64_t{coeffs[i] != 0} << i;
      return b;
    }
  }
}

// The map bins of four positions of a block whose contexts follow the position (the significance flag at
// its base + position, the last flag 61 further, as in every such category), by their four non-zero bits:
// up to eight bins in coding order, each as its context's offset from the first position's significance
// context and its bin (0 for a last flag here), and their number.
constexpr uint32_t kLastFlagDistance = 61;
static_assert([] {
  constexpr int kLinear[4] = {0, 1, 2, 4};
  for (int cat : kLinear)
    for (int frame = 0; frame < 2; ++frame)
      if (kCategories[cat].last[frame] - kCategories[cat].significant[frame] != int{kLastFlagDistance}) return false;
  return true;
}());
struct MapQuad {
  alignas(16) uint16_t context[8];
  uint8_t bin[8];
  uint32_t count;
};
constexpr auto kMapQuads = [] {
  struct {
    MapQuad quad[16];
  } t{};
  for (uint32_t bits = 0; bits < 16; ++bits) {
    MapQuad& q = t.quad[bits];
    uint32_t n = 0;
    for (uint32_t j = 0; j < 4; ++j) {
      const uint32_t nonZero = (bits >> j) & 1;
      q.context[n] = static_cast<uint16_t>(j), q.bin[n++] = static_cast<uint8_t>(nonZero);
      if (nonZero) q.context[n] = static_cast<uint16_t>(kLastFlagDistance + j), q.bin[n++] = 0;
    }
    q.count = n;
  }
  return t;
}();

// Codes the block on the coder; false when a bin found the buffer full.
//
// The significance map is listed first, its bins in coding order, then coded from the list: so a position's
// second bin, which only a non-zero coefficient has, costs no branch on the coefficient. The levels are
// taken from the mask of the non-zero coefficients, without a search for them.
template <MapShape Shape, class Coder, class Coeff>
[[gnu::always_inline]] inline bool CodeBlock(Coder& coder, uint8_t* contexts, const Coeff* coeffs, uint32_t last,
                                             uint32_t count, uint32_t log2NumC8x8, uint32_t frameFlag,
                                             const Category& cat, bool chromaDc) {
  const uint64_t nonZero = NonZeroMask(coeffs, count);
  // The map ends at the last coefficient with the flag that says so, or before the block's last position,
  // whose flag is implied. A zero at `last` is no end: the map then runs on through the block.
  const bool lastIsEnd = (nonZero >> last) & 1;
  const uint32_t mapEnd = last == count - 1 ? count - 2 : lastIsEnd ? last : count - 1;
  const uint64_t mapNonZero = nonZero & ((uint64_t{2} << mapEnd) - 1);
  const uint32_t significant = cat.significant[frameFlag], lastFlag = cat.last[frameFlag];
  // The map's bins in coding order: each context's index and the bin.
  alignas(16) uint16_t mapContext[2 * 64];
  alignas(16) uint8_t mapBin[2 * 64];
  uint32_t bins = 0;
  if constexpr (Shape == MapShape::Linear) {
    // Four positions at a time; past mapEnd each position lists one bin, so those are dropped by number.
    simd::U16x8 base = simd::Splat<simd::U16x8>(static_cast<uint16_t>(significant));
    for (uint32_t k = 0; k < 16; k += 4) {
      const MapQuad& quad = kMapQuads.quad[(mapNonZero >> k) & 15];
      simd::Store(mapContext + bins, simd::Load<simd::U16x8>(quad.context) + base);
      simd::StoreLow<8>(mapBin + bins, simd::LoadLow<8>(quad.bin));
      base += 4;
      bins += quad.count;
    }
    bins -= 15 - mapEnd;
  } else {
    const uint8_t* significantInc = frameFlag ? kSignificantInc8x8Frame : kSignificantInc8x8Field;
    for (uint32_t i = 0; i <= mapEnd; ++i) {
      uint32_t inc, incLast;
      if constexpr (Shape == MapShape::ChromaDc) {
        inc = incLast = (i >> log2NumC8x8) < 2 ? (i >> log2NumC8x8) : 2;
      } else {
        inc = significantInc[i];
        incLast = kLastInc8x8[i];
      }
      const uint32_t bit = (mapNonZero >> i) & 1;
      mapContext[bins] = static_cast<uint16_t>(significant + inc), mapBin[bins] = static_cast<uint8_t>(bit);
      mapContext[bins + 1] = static_cast<uint16_t>(lastFlag + incLast), mapBin[bins + 1] = 0;
      bins += 1 + bit;
    }
  }
  if (lastIsEnd && last < count - 1) mapBin[bins - 1] = 1;
  for (uint32_t b = 0; b < bins; ++b)
    if (!coder.Encode(contexts + mapContext[b], mapBin[b])) return false;
  // Levels from the last coefficient down. The context of a level's first bin is level + 1 up to level + 4 while
  // all levels so far are 1, one further for each, then level + 0; that of its other bins level + 5 up to
  // level + 9 (+ 8 for chroma DC), one further for each level above 1 so far.
  uint8_t* const level = contexts + cat.level;
  const uint32_t restLast = chromaDc ? 8 : 9;
  uint32_t first = 1, rest = 5;
  for (uint64_t left = nonZero & ((uint64_t{2} << last) - 1); left;) {
    const uint32_t i = 63 ^ static_cast<uint32_t>(__builtin_clzll(left));
    left &= ~(uint64_t{1} << i);
    const Coeff c = coeffs[i];
    const uint32_t a = c < 0 ? 0u - static_cast<uint32_t>(c) : static_cast<uint32_t>(c);
    if (!coder.Encode(level + first, a > 1)) return false;
    if (a == 1) {
      first += first - 1 < 3;  // 1 to 3 step on; 4 stays, and so does 0
    } else {
      first = 0;
      // Truncated unary of a - 1 with cMax 14: the first bin is coded above.
      if (!coder.EncodeRun(level + rest, 1, a < 15 ? a - 2 : 13)) return false;
      if (a < 15) {
        if (!coder.Encode(level + rest, 0)) return false;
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
      rest += rest < restLast;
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

// A block that may reach the buffer's limit. All or nothing: the contexts the block can touch and the
// registers are put back when a bin fails. The significance increments stay below 16 (below 15 and 9 in 8x8
// blocks), the level ones below 10.
template <class Coeff>
[[gnu::noinline]] ZynStatus EncodeNearLimit(const Coeff* pCoeffs, uint32_t lastCoeffIdx, uint32_t ctxBlockCat,
                                            uint32_t count, uint32_t log2NumC8x8, uint32_t frameFlag, bool wideCoder,
                                            CABACEncoderState_H264* pState) {
  BinCoder coder = BinCoder::Load(pState);
  const Category& cat = kCategories[ctxBlockCat];
  uint8_t* contexts = Contexts(pState);
  uint8_t* const saveAt[3] = {contexts + cat.significant[frameFlag], contexts + cat.last[frameFlag],
                              contexts + cat.level};
  uint8_t savedContexts[3][16];
  CopyContexts(saveAt, savedContexts, ctxBlockCat == 5, true);
  const BinCoder saved = coder;
  bool done;
  if (wideCoder) {
    WideCoder<true> wide(coder);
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

template <class Coeff>
ZynStatus EncodeResidualBlock(const Coeff* pCoeffs, uint32_t lastCoeffIdx, uint32_t ctxBlockCat, uint32_t log2NumC8x8,
                              uint32_t frameFlag, CABACEncoderState_H264* pState) {
  if (!pCoeffs || !pState) return StatusNullPointer;
  BinCoder coder;
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, pCurrentWord), coder.current);
  if (coder.Terminated()) return StatusNullPointer;
  if (ctxBlockCat > 5 || frameFlag > 1) return StatusOutOfRange;
  if (log2NumC8x8 != 0 && ctxBlockCat != 3) return StatusValueOutOfRange;
  if (log2NumC8x8 > 1) return StatusOutOfRange;
  const uint32_t count = ctxBlockCat == 3 ? 4u << log2NumC8x8 : kCoefficientCount[ctxBlockCat];
  if (lastCoeffIdx >= count) return StatusOutOfRange;

  // The wide coder wants the free bits of the accumulator clear. They are not only before a slice's first bit,
  // which is dropped onto the last bit before the slice data: that block, and one that starts before the buffer,
  // take the full coder.
  uint64_t registers, output;
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, codILow), registers);
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, freeBits), output);
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, pBufferLimit), coder.limit);
  coder.low = static_cast<uint32_t>(registers);
  coder.range = static_cast<uint32_t>(registers >> 32);
  coder.freeBits = static_cast<uint32_t>(output);
  coder.accumulator = static_cast<uint32_t>(output >> 32);
  const bool wideCoder = coder.freeBits <= 31 && (coder.accumulator & ((uint32_t{1} << coder.freeBits) - 1)) == 0;
  if (!wideCoder || coder.limit - coder.current <= static_cast<ptrdiff_t>(MaxBlockWords(count)))
    return EncodeNearLimit(pCoeffs, lastCoeffIdx, ctxBlockCat, count, log2NumC8x8, frameFlag, wideCoder, pState);
  // No bin can fail: nothing to put back.
  WideCoder<false> wide(coder);
  CodeAnyShape(wide, Contexts(pState), pCoeffs, lastCoeffIdx, ctxBlockCat, count, log2NumC8x8, frameFlag,
               kCategories[ctxBlockCat]);
  wide.Finish(coder);
  coder.StoreWord();
  coder.StoreCoding(pState);
  return StatusOk;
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
