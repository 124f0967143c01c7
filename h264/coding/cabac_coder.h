// The CABAC arithmetic coder with its registers in locals (ITU-T H.264 subclause 9.3.4).
//
// A BinCoder is loaded from a state, codes bins, and is stored back once. Output bits collect in a 32-bit
// accumulator stored big-endian at the current word after every bin, or, for a caller that codes many bins
// and stores the word itself at the end, only when the word is complete; a carry is resolved at once by
// walking back through the bytes already written. A bin that would need a word at or beyond the limit stores nothing
// and leaves the coder as it was, so the caller can move the buffer and code the same bin again.
//
// freeBits above 31 only occurs before the first bit of a slice whose data starts at the buffer: the coder
// then stands "before" the buffer (its first output bit, always 0, is dropped), and the first word is the
// buffer's first word.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "h264/coding/cabac_tables.h"
#include "simd/simd.h"
#include "zynqo/h264_coding.h"

namespace zynqo::h264 {

inline constexpr size_t kCabacRegistersBytes = offsetof(CABACEncoderState_H264, contextStates);
inline constexpr uint32_t kCabacContexts = 460;

// The context bytes; the state may be less aligned than its pointers need, so no member access.
inline uint8_t* Contexts(CABACEncoderState_H264* state) {
  return reinterpret_cast<uint8_t*>(state) + kCabacRegistersBytes;
}
inline const uint8_t* Contexts(const CABACEncoderState_H264* state) {
  return reinterpret_cast<const uint8_t*>(state) + kCabacRegistersBytes;
}

inline void StoreWordBigEndian(uint32_t* word, uint32_t value) {
  const uint32_t bytes = __builtin_bswap32(value);
  memcpy(word, &bytes, 4);
}

inline uint32_t LoadWordBigEndian(const uint32_t* word) {
  uint32_t bytes;
  memcpy(&bytes, word, 4);
  return __builtin_bswap32(bytes);
}

// Adds 1 to the byte before `word`, and on through the bytes before it while they wrap to 0.
inline void PropagateCarry(uint32_t* word) {
  uint8_t* byte = reinterpret_cast<uint8_t*>(word) - 1;
  while (++*byte == 0) --byte;
}

// What a context-coded bin needs of its context byte (valMPS and the state), in one row, so that a bin finds
// all of it from one address: the LPS ranges of kRangeTabLPS by (codIRange >> 6) & 3, the renormalisation
// shift of each, which takes it back to 256 or above, the next context byte and, as a mask, whether the bin is
// the LPS, both by the bin's value. The MPS range is at least 128 (rangeTabLPS stays below half of its
// quarter's least codIRange), so its shift is 0 or 1 and needs no table.
struct ContextRow {
  uint8_t lps[4];
  uint8_t lpsShift[4];
  uint8_t next[2];
  int8_t isLps[2];
  uint8_t unused[4];
};
// Rows for all 256 byte values, those from 128 up repeating the first 128, so that no bin masks its context
// byte (valMPS and the state take 7 bits; a byte never written may hold anything).
inline constexpr auto kContextRows = [] {
  struct {
    ContextRow row[256];
  } t{};
  for (int b = 0; b < 256; ++b) {
    const int s = b & 127;
    ContextRow& r = t.row[b];
    for (int q = 0; q < 4; ++q) {
      int k = 0;
      while ((kRangeTabLPS[s][q] << k) < 256) ++k;
      r.lps[q] = kRangeTabLPS[s][q];
      r.lpsShift[q] = static_cast<uint8_t>(k);
    }
    for (int bin = 0; bin < 2; ++bin) {
      r.next[bin] = kNextState[bin][s];
      r.isLps[bin] = static_cast<int8_t>(bin == s >> 6 ? 0 : -1);
    }
  }
  return t;
}();

// The shift of newRange (2 to 510): a leading-zero count where that is one short instruction, or where the
// caller asks for it (Count); else the LPS shift from the row, or 1 for an MPS range below 256, which keeps the
// count off the range's path; there `quarter` is 8 times the quarter of codIRange, as StepRange finds it with
// the ranges as a word.
template <bool Count>
[[gnu::always_inline]] inline uint32_t RenormShift(uint32_t newRange, const ContextRow& row, uint32_t quarter,
                                                   uint32_t mps, uint32_t isLps) {
  if constexpr (Count || simd::kFastLeadingZeros) {
    return simd::LeadingZeros(newRange) - 23;
  } else {
    uint32_t shifts;
    memcpy(&shifts, row.lpsShift, 4);
    const uint32_t mpsShift = mps < 256 ? 1 : 0;
    return simd::SelectScalar(isLps, (shifts >> quarter) & 255, mpsShift);
  }
}

// The arithmetic of one context-coded bin (subclause 9.3.4.2) on codIRange: the range after the bin and before
// renormalisation, its shift, and what the bin adds to codILow before that shift.
struct RangeStep {
  uint32_t range;
  uint32_t shift;
  uint32_t lowAdd;
};
//
// RangesAsWord: the four LPS ranges are read as one word, which does not wait for codIRange, and the one wanted
// shifted out of it, by 8 times the quarter taken from the range in two steps; else the one wanted is loaded,
// and the shift is a leading-zero count in every build. The word is shorter from bin to bin in a run of bins (a
// residual block at avx2 401.9 -> 387.4 cycles; at sse2 the shift from the row measured 446 against 477 for a
// count), the load and the count for a single bin (avx2 18.5 against 19.4, sse2 20.6 against 21.3).
template <bool RangesAsWord = !simd::kFastLeadingZeros>
[[gnu::always_inline]] inline RangeStep StepRange(uint32_t range, const ContextRow& row, uint32_t bin) {
  uint32_t quarter, lps;
  if constexpr (RangesAsWord) {
    quarter = (range >> 3) & 24;
    uint32_t ranges;
    memcpy(&ranges, row.lps, 4);
    lps = (ranges >> quarter) & 255;
  } else {
    quarter = (range >> 6) & 3;
    lps = row.lps[quarter];
  }
  const uint32_t mps = range - lps;
  // Without a branch: an LPS adds the MPS range to the low register and keeps the LPS range.
  const uint32_t isLps = static_cast<uint32_t>(int32_t{row.isLps[bin]});
  const uint32_t newRange = simd::SelectScalar(isLps, lps, mps);
  return {newRange, RenormShift<!RangesAsWord>(newRange, row, quarter, mps, isLps), mps & isLps};
}

// When the accumulator goes to the current word: after every bin, or when the word is complete (the caller
// then calls StoreWord after its last bin). The words before the current one are in memory either way.
enum class WordStore { EachBin, WhenComplete };

struct BinCoder {
  uint32_t* current;
  uint32_t* start;
  uint32_t* limit;
  uint32_t low;
  uint32_t range;
  uint32_t freeBits;
  uint32_t accumulator;
  uint32_t startBitOffset;

  // The state may lie at any 4-byte boundary: its fields go through memcpy, one by one (a block copy through
  // the stack would stall on store forwarding).
  template <class T>
  static void Get(const CABACEncoderState_H264* state, size_t offset, T& field) {
    memcpy(&field, reinterpret_cast<const uint8_t*>(state) + offset, sizeof field);
  }
  template <class T>
  static void Put(CABACEncoderState_H264* state, size_t offset, const T& field) {
    memcpy(reinterpret_cast<uint8_t*>(state) + offset, &field, sizeof field);
  }
  static BinCoder Load(const CABACEncoderState_H264* state) {
    BinCoder c;
    Get(state, offsetof(CABACEncoderState_H264, pCurrentWord), c.current);
    Get(state, offsetof(CABACEncoderState_H264, pBufferStart), c.start);
    Get(state, offsetof(CABACEncoderState_H264, pBufferLimit), c.limit);
    // The pairs of neighbours go as one load each, as StoreCoding stores them, so that loads forward.
    uint64_t registers, output;
    Get(state, offsetof(CABACEncoderState_H264, codILow), registers);
    Get(state, offsetof(CABACEncoderState_H264, freeBits), output);
    c.low = static_cast<uint32_t>(registers);
    c.range = static_cast<uint32_t>(registers >> 32);
    c.freeBits = static_cast<uint32_t>(output);
    c.accumulator = static_cast<uint32_t>(output >> 32);
    Get(state, offsetof(CABACEncoderState_H264, startBitOffset), c.startBitOffset);
    return c;
  }
  // Stores what coding bins changes.
  void StoreCoding(CABACEncoderState_H264* state) const {
    Put(state, offsetof(CABACEncoderState_H264, pCurrentWord), current);
    Put(state, offsetof(CABACEncoderState_H264, codILow), low | uint64_t{range} << 32);
    Put(state, offsetof(CABACEncoderState_H264, freeBits), freeBits | uint64_t{accumulator} << 32);
  }
  void StoreTo(CABACEncoderState_H264* state) const {
    StoreCoding(state);
    Put(state, offsetof(CABACEncoderState_H264, pBufferStart), start);
    Put(state, offsetof(CABACEncoderState_H264, pBufferLimit), limit);
    Put(state, offsetof(CABACEncoderState_H264, startBitOffset), startBitOffset);
  }
  bool Terminated() const { return current == nullptr; }

  // Stores the accumulator at the current word once its first bit is in the buffer.
  void StoreWord() const {
    if (freeBits <= 31) StoreWordBigEndian(current, accumulator);
  }

  // Puts the k output bits `out` (with a carry at bit k) and stores the current word. false: the bits need
  // a word at or beyond the limit; nothing was written.
  // InBuffer: the caller knows that the first bit has reached the buffer (freeBits is below 32; it stays so).
  template <WordStore Store = WordStore::EachBin, bool InBuffer = false>
  [[gnu::always_inline]] bool PutBits(uint32_t out, uint32_t k) {
    constexpr bool kEachBin = Store == WordStore::EachBin;
    if (freeBits >= k) [[likely]] {
      const uint32_t left = freeBits - k;
      if (!InBuffer && freeBits > 31) [[unlikely]] {
        // Before the buffer: the bits reach its first word once fewer than 32 are left free.
        if (left <= 31 && current >= limit) return false;
        accumulator += static_cast<uint32_t>(uint64_t{out} << left);
        freeBits = left;
        if (kEachBin && left <= 31) StoreWordBigEndian(current, accumulator);
        return true;
      }
      // out holds k bits and a carry, and left + k is at most 31: the shifted bits fit in 32, and the carry
      // out of the word is the carry of one 32-bit addition.
      uint32_t sum;
      if (__builtin_add_overflow(accumulator, out << left, &sum)) PropagateCarry(current);
      accumulator = sum;
      freeBits = left;
      if (kEachBin) StoreWordBigEndian(current, accumulator);
      return true;
    }
    uint32_t* next = current + 1;
    if (next >= limit) return false;
    const uint32_t spill = k - freeBits;  // 1..7 bits for the next word
    const uint64_t sum = uint64_t{accumulator} + (out >> spill);
    if (sum >> 32) PropagateCarry(current);
    StoreWordBigEndian(current, static_cast<uint32_t>(sum));
    current = next;
    accumulator = out << (32 - spill);
    freeBits = 32 - spill;
    if (kEachBin) StoreWordBigEndian(current, accumulator);
    return true;
  }

  // Codes one context-coded bin (subclause 9.3.4.2) with the context byte *context.
  template <WordStore Store = WordStore::EachBin, bool InBuffer = false>
  [[gnu::always_inline]] bool Encode(uint8_t* context, uint32_t bin) {
    const ContextRow& row = kContextRows.row[*context];
    const RangeStep step = StepRange(range, row, bin);
    const uint32_t newLow = (low + step.lowAdd) << step.shift;
    if (!PutBits<Store, InBuffer>(newLow >> 10, step.shift)) return false;
    low = newLow & 1023;
    range = step.range << step.shift;
    *context = row.next[bin];
    return true;
  }

  // Codes one bypass bin (subclause 9.3.4.4).
  template <WordStore Store = WordStore::EachBin, bool InBuffer = false>
  [[gnu::always_inline]] bool Bypass(uint32_t bin) {
    const uint32_t newLow = 2 * low + (bin ? range : 0);
    if (!PutBits<Store, InBuffer>(newLow >> 10, 1)) return false;
    low = newLow & 1023;
    return true;
  }
};

static_assert(offsetof(BinCoder, startBitOffset) == offsetof(CABACEncoderState_H264, startBitOffset));
// The pairs of neighbours are stored as 64-bit values, the first field in the low half.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
static_assert(offsetof(CABACEncoderState_H264, codIRange) == offsetof(CABACEncoderState_H264, codILow) + 4 &&
              offsetof(CABACEncoderState_H264, accumulator) == offsetof(CABACEncoderState_H264, freeBits) + 4);

}  // namespace zynqo::h264
