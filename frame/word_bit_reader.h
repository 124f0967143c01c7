// Reading a word bit stream with the cursor in registers.
//
// The stream is native 32-bit words read from bit 31 down; the cursor is the current word and the
// position 31..0 of the next bit in it. A reader is loaded from the caller's cursor, used, and stored
// back once, so the hot loops of the entropy decoders touch memory only for the stream words.
#pragma once

#include <stdint.h>

namespace zynqo {

struct WordBitReader {
  const uint32_t* word;
  int32_t position;  // 31..0: the next bit of *word

  // The next n bits (1..31) as an unsigned number, moving past them. The word after the current one is
  // loaded only when the bits reach into it: a read that ends on bit 0 needs nothing beyond. Shift
  // counts are masked so that a position or width out of range gives garbage, never undefined behaviour.
  [[gnu::always_inline]] uint32_t Read(int32_t n) {
    const uint32_t mask = (uint32_t{1} << (n & 31)) - 1;
    const int32_t q = position - n;
    uint32_t bits;
    if (q >= 0) {
      bits = word[0] >> ((q + 1) & 31);
      position = q;
    } else if (q == -1) {
      bits = word[0];
      ++word;
      position = 31;
    } else {
      bits = (word[0] << ((-q - 1) & 31)) | (word[1] >> ((q + 33) & 31));
      ++word;
      position = q + 32;
    }
    return bits & mask;
  }

  // The next n bits (1..31) without moving; the same look-ahead rule as Read.
  [[gnu::always_inline]] uint32_t Peek(int32_t n) const {
    WordBitReader copy = *this;
    return copy.Read(n);
  }

  void Skip(int32_t n) {
    position -= n;
    while (position < 0) {
      position += 32;
      ++word;
    }
  }

  // Gives back n bits (0..31) that were read and not used.
  [[gnu::always_inline]] void GiveBack(int32_t n) {
    position += n;
    if (position > 31) {
      position -= 32;
      --word;
    }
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
