// Reading a word bit stream with the cursor in registers.
//
// The stream is native 32-bit words read from bit 31 down; the cursor is the current word and the
// position 31..0 of the next bit in it. A reader is loaded from the caller's cursor, used, and stored
// back once, so the hot loops of the entropy decoders touch memory only for the stream words.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zynqo {

struct WordBitReader {
  const uint32_t* word;
  int32_t position;  // 31..0: the next bit of *word

  // The next n bits (0..31; 0 reads nothing and gives 0) as an unsigned number, moving past them. The word
  // after the current one is loaded only when the bits reach into it: a read that ends on bit 0 needs nothing
  // beyond. Shift counts are masked so that a position or width out of range gives garbage, never undefined
  // behaviour; positions stay in 0..31 for n up to 32.
  [[gnu::always_inline]] uint32_t Read(int32_t n) {
    const int32_t q = Minus(position, n);
    // The second word takes part only when the bits reach into it (q below -1); otherwise the current
    // word is loaded twice and its copy shifted out. No branch, and no read past what the code needs.
    const uint64_t window = uint64_t{word[0]} << 32 | word[q < -1];
    const uint32_t bits = static_cast<uint32_t>(window >> ((static_cast<uint32_t>(q) + 33) & 63));
    word += q < 0;
    position = q & 31;
    return bits & ((uint32_t{1} << (n & 31)) - 1);
  }

  // The next n bits (1..31) without moving; the same look-ahead rule as Read.
  [[gnu::always_inline]] uint32_t Peek(int32_t n) const {
    WordBitReader copy = *this;
    return copy.Read(n);
  }

  // Moves past n bits (n >= 0), however many words that takes.
  void Skip(int32_t n) {
    position = Minus(position, n);
    if (position < 0) {
      word += -static_cast<ptrdiff_t>(position >> 5);
      position &= 31;
    }
  }

  // Moves past the zeros before the next 1 bit and that bit, and returns how many zeros there were; at `limit`
  // zeros with no 1 bit yet, stops after them and returns `limit`. The next word is loaded only when the run of
  // zeros reaches it.
  [[gnu::always_inline]] uint32_t ZeroRun(uint32_t limit) {
    uint32_t zeros = 0;
    for (;;) {
      const uint32_t bits = word[0] << (31 - (position & 31));  // the unread bits, left-aligned
      const uint32_t available = static_cast<uint32_t>(position & 31) + 1;
      if (bits != 0) {
        const uint32_t z = static_cast<uint32_t>(__builtin_clz(bits));
        if (zeros + z >= limit) {
          Skip(static_cast<int32_t>(limit - zeros));
          return limit;
        }
        // At most 32 bits: one step to the next word at most, taken without a branch.
        position = Minus(position, static_cast<int32_t>(z + 1));
        word += position < 0 ? 1 : 0;
        position &= 31;
        return zeros + z;
      }
      if (zeros + available >= limit) {
        Skip(static_cast<int32_t>(limit - zeros));
        return limit;
      }
      zeros += available;
      ++word;
      position = 31;
    }
  }

  // Gives back n bits (0..31) that were read and not used.
  [[gnu::always_inline]] void GiveBack(int32_t n) {
    const int32_t p = Minus(position, -n);
    word -= p > 31;
    position = p & 31;
  }

 private:
  // a - b, wrapping: a caller's cursor may hold any value.
  [[gnu::always_inline]] static int32_t Minus(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  }
};

// Walks a multi-level decode table (the layout of zyniHuffmanTableInitAlloc_32s) from the reader's
// position: reads each level's full width and returns the leaf or empty entry it ends on, leaving the
// reader after all the bits read. The caller gives back the entry's unused bits (its low byte) when it
// accepts the entry. A link's index is read unsigned.
[[gnu::always_inline]] inline int32_t WalkDecodeTable(WordBitReader& reader, const int32_t* table) {
  const int32_t* sub = table;
  for (;;) {
    const int32_t entry = sub[1 + reader.Read(sub[0])];
    if (!(entry & 0x80)) return entry;
    sub = table + (static_cast<uint32_t>(entry) >> 8);
  }
}

// The value 0xF0F1 in bits 8..31 marks an entry that no code reaches.
inline constexpr int32_t kEmptyDecodeEntry = 0xF0F101;
inline constexpr int32_t kEmptyDecodeValue = 0xF0F1;

}  // namespace zynqo
