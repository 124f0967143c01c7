// CAVLC residual block decoding (ITU-T H.264 subclause 9.2) with caller-built code tables.
#include <stdint.h>
#include <string.h>

#include "frame/word_bit_reader.h"
#include "h264/coding/coeff_token_remap.h"
#include "simd/simd.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

namespace {

enum class Block { Luma4x4, Luma4x4Range, ChromaDc2x2, ChromaDc2x4 };

template <Block B>
inline constexpr int kValues = B == Block::ChromaDc2x2   ? 4
                               : B == Block::ChromaDc2x4 ? 8
                                                         : 16;

constexpr uint8_t kChromaDc422Scan[8] = {0, 2, 1, 4, 6, 3, 5, 7};

// The three trailing ones by the next three bits (1: -1), last first, after an entry that a level overwrites.
struct TrailingOnes {
  int32_t level[8][4];
};
constexpr TrailingOnes MakeTrailingOnes() {
  TrailingOnes t{};
  for (int bits = 0; bits < 8; ++bits)
    for (int i = 0; i < 3; ++i) t.level[bits][3 - i] = bits >> (2 - i) & 1 ? -1 : 1;
  return t;
}
constexpr TrailingOnes kTrailingOnes = MakeTrailingOnes();

// A level_prefix below 14 leaves a 1 bit among the first 14 of the left-aligned bits.
constexpr uint64_t kShortPrefix = uint64_t{1} << 50;

// The 16-bit forms keep levels modulo 65536.
template <class Coeff>
[[gnu::always_inline]] inline uint32_t KeptLevelCode(uint32_t levelCode) {
  return sizeof(Coeff) == 2 ? levelCode & 0xFFFF : levelCode;
}

// levelVal from levelCode: (levelCode + 2) >> 1 for an even code, -((levelCode + 1) >> 1) for an odd one.
[[gnu::always_inline]] inline int32_t LevelValue(uint32_t levelCode) {
  const uint32_t negative = 0u - (levelCode & 1);
  return static_cast<int32_t>((((levelCode + 2) >> 1) ^ negative) - negative);
}

// The stream from the cursor on, held in a register. A word is added only when the bits about to be used
// reach beyond the held ones, so that no word is loaded before a read or lookup reaches into it.
struct BitCache {
  uint64_t bits;         // the unread bits, left-aligned, zeros below them
  int32_t held;          // the number of unread bits: a whole word fits below them when 32 or fewer
  const uint32_t* next;  // the first word not yet in `bits`

  // The position is taken modulo 32: it is not range-checked, and any value must read within the stream.
  [[gnu::always_inline]] static BitCache At(const uint32_t* word, int32_t position) {
    const uint32_t p = static_cast<uint32_t>(position) & 31;
    return {uint64_t{word[0]} << (63 - p), static_cast<int32_t>(p) + 1, word + 1};
  }
  // Makes the next n bits (0..32) held: adds the next word when fewer are held, which leaves room for it.
  // A branch, so that the load stays off the chain from one code to the next.
  [[gnu::always_inline]] void Fill(int32_t n) {
    if (__builtin_expect(held < n, 0)) AddWord();
  }
  // Fill for a table's width, which need not be below 33 in a table not built by the library. Shift counts
  // are masked, so that such a width gives garbage, never undefined behaviour.
  [[gnu::always_inline]] void FillWidth(int32_t n) {
    if (__builtin_expect(held < n, 0) && held <= 32) AddWord();
  }
  [[gnu::always_inline]] void AddWord() {
    bits |= uint64_t{*next} << ((32 - held) & 63);
    ++next;
    held += 32;
  }
  // The next n bits (0..32), zeros past the held ones.
  [[gnu::always_inline]] uint32_t Peek(int32_t n) const { return static_cast<uint32_t>(bits >> 1 >> ((63 - n) & 63)); }
  // The next n bits (1..32) as an index; n = 0 gives garbage.
  [[gnu::always_inline]] size_t PeekIndex(int32_t n) const { return static_cast<size_t>(bits >> ((64 - n) & 63)); }
  [[gnu::always_inline]] void Skip(int32_t n) {
    bits <<= n & 63;
    held = static_cast<int32_t>(static_cast<uint32_t>(held) - static_cast<uint32_t>(n));
  }
  int32_t Held() const { return held; }
  const uint32_t* Word() const { return next - ((31 + held) >> 5); }
  int32_t Position() const { return (held - 1) & 31; }
};

// Walks a caller table (the layout of zyniHuffmanTableInitAlloc_32s); returns the value and moves past its
// code (kEmptyDecodeValue: no code, the cache moved past every bit looked up). A link's index is read unsigned.
[[gnu::always_inline]] inline int32_t WalkValue(BitCache& c, const int32_t* table) {
  const int32_t* sub = table;
  int32_t width = sub[0];
  c.FillWidth(width);
  int32_t entry = (sub + 1)[c.PeekIndex(width)];
  while (__builtin_expect(entry & 0x80, 0)) {
    c.Skip(width);
    sub = table + (static_cast<uint32_t>(entry) >> 8);
    width = sub[0];
    c.FillWidth(width);
    entry = (sub + 1)[c.PeekIndex(width)];
  }
  const int32_t value = entry >> 8;
  c.Skip(value == kEmptyDecodeValue ? width : width - (entry & 0x7F));
  return value;
}

// A level's levelCode (ITU-T H.264 subclause 9.2.2.1) before the first level's increment, the 16-bit forms'
// modulo 65536 applied by the caller; false for a level_prefix of 35 or more. `grows`: levelCode reaches
// 3 << suffixLength, which for a suffixLength of 1 or more is a level_prefix of 3 or more, the test that
// lengthens the suffix after every level but the first.
template <class Coeff>
[[gnu::always_inline]] inline bool ReadLevelCode(BitCache& reader, uint32_t suffixLength, uint32_t& levelCode,
                                                 uint32_t& grows) {
  if (__builtin_expect(reader.bits >= kShortPrefix, 1)) {
    // The prefix's 1 bit and a suffix of suffixLength bits read as one number, 1 << suffixLength | suffix.
    const uint32_t prefix = simd::LeadingZeros(reader.bits);
    const uint32_t n = prefix + 1 + suffixLength;
    reader.Fill(static_cast<int32_t>(n));
    levelCode = static_cast<uint32_t>(reader.bits >> (64 - n)) + ((prefix - 1) << suffixLength);
    reader.Skip(static_cast<int32_t>(n));
    grows = prefix >= 3;
    return true;
  }
  // The bits below the held ones are zero: held bits that are all zero leave the prefix running into the next
  // word, and a prefix below 14 comes here when its zeros ran past the held bits.
  uint32_t skipped = 0;
  if (!reader.bits) reader.Fill(32);
  while (!reader.bits) {
    skipped += static_cast<uint32_t>(reader.Held());
    if (skipped >= 35) return false;
    reader.Skip(reader.Held());
    reader.Fill(32);
  }
  uint32_t prefix = simd::LeadingZeros(reader.bits);
  if (prefix + skipped >= 35) return false;
  reader.Skip(static_cast<int32_t>(prefix + 1));
  prefix += skipped;
  const uint32_t size = prefix > 14 ? prefix - 3 : suffixLength || prefix < 14 ? suffixLength : 4;
  reader.Fill(static_cast<int32_t>(size));
  levelCode = ((prefix < 15 ? prefix : 15) << suffixLength) + reader.Peek(static_cast<int32_t>(size));
  reader.Skip(static_cast<int32_t>(size));
  if (prefix >= 15 && suffixLength == 0) levelCode += 15;
  if (prefix >= 16) levelCode += (1u << (prefix - 3)) - 4096u;
  grows = KeptLevelCode<Coeff>(levelCode) >= 3u << suffixLength;
  return true;
}

struct Tables {
  const int32_t* coeffToken;
  const int32_t* const* totalZeros;
  const int32_t* const* runBefore;
  const int32_t* scan;
};

enum class Outcome { Ok, Rewind, StopVLC, StopNull };

// Steps 3 to 8 of the decoding after the coeff_token class is known. `maxCoeff` is the block's maximum.
template <class Coeff, Block B>
[[gnu::always_inline]] inline Outcome DecodeBlock(BitCache& reader, int16_t* pNumCoeff, Coeff* dst, uint32_t totalCoeff,
                                                  uint32_t trailingOnes, int32_t maxCoeff, int32_t firstIndex,
                                                  int32_t tzVlcOffset, const Tables& t) {
  const int32_t count = static_cast<int32_t>(totalCoeff);
  if (count > maxCoeff) return Outcome::Rewind;
  *pNumCoeff = static_cast<int16_t>(totalCoeff);
  if (totalCoeff == 0) return Outcome::Ok;

  // The levels by the number of levels after them, the last one first, so that a level's scan index is that
  // number and the zeros still below it. The trailing-one signs are looked up at once whatever TrailingOnes
  // is: entries past it are overwritten by the levels or never placed (three in front of the levels take
  // them in a short block), and the held bits past it read as zeros where no word is held.
  int32_t buffer[3 + 16];
  int32_t* const levels = buffer + 3;
  reader.Fill(static_cast<int32_t>(trailingOnes));
  memcpy(levels + count - 4, kTrailingOnes.level[reader.Peek(3)], sizeof kTrailingOnes.level[0]);
  reader.Skip(static_cast<int32_t>(trailingOnes));
  memset(dst, 0, sizeof(Coeff) * kValues<B>);

  // The first level after fewer than three trailing ones is not +-1, and its code is two less. Whatever the
  // suffixLength it starts with (0 or 1), the suffix then has 1 bit, or 2 after a level above 3.
  if (int32_t after = count - 1 - static_cast<int32_t>(trailingOnes); after >= 0) {
    uint32_t levelCode, grows;
    if (!ReadLevelCode<Coeff>(reader, totalCoeff > 10 && trailingOnes < 3 ? 1 : 0, levelCode, grows))
      return Outcome::Rewind;
    levelCode = KeptLevelCode<Coeff>(levelCode + (trailingOnes < 3 ? 2 : 0));
    levels[after] = LevelValue(levelCode);
    uint32_t suffixLength = levelCode >= 6 ? 2 : 1;
    while (--after >= 0) {
      if (!ReadLevelCode<Coeff>(reader, suffixLength, levelCode, grows)) return Outcome::Rewind;
      levels[after] = LevelValue(KeptLevelCode<Coeff>(levelCode));
      suffixLength += grows & (suffixLength < 6);
    }
  }

  uint32_t zerosLeft = 0;
  if (count < maxCoeff) {
    const int32_t* table = t.totalZeros[totalCoeff + tzVlcOffset];
    if (!table) return Outcome::StopNull;
    const int32_t value = WalkValue(reader, table);
    if (value == kEmptyDecodeValue) return Outcome::StopVLC;
    if (value < 0 || value > maxCoeff - count) return Outcome::Rewind;
    zerosLeft = static_cast<uint32_t>(value);
  }
  // The other forms' maximum keeps the block within the scan.
  if constexpr (B == Block::Luma4x4Range)
    if (firstIndex < 0 || firstIndex + count + static_cast<int32_t>(zerosLeft) > 16) return Outcome::Rewind;

  // Places the level with `after` levels after it and `zeros` zeros still below it.
  const int32_t* const scan = B == Block::Luma4x4 || B == Block::Luma4x4Range ? t.scan + firstIndex : nullptr;
  const auto place = [&](int32_t after, uint32_t zeros) {
    const uint32_t p = zeros + static_cast<uint32_t>(after);
    uint32_t position;
    if constexpr (B == Block::ChromaDc2x2) {
      position = p;
    } else if constexpr (B == Block::ChromaDc2x4) {
      position = kChromaDc422Scan[p];
    } else {
      position = static_cast<uint32_t>(scan[p]) & 15;  // a caller scan cannot carry a level off the block
    }
    dst[position] = static_cast<Coeff>(levels[after]);
  };
  int32_t after = count - 1;
  for (; after > 0 && zerosLeft > 0; --after) {
    const int32_t* table = t.runBefore[zerosLeft];
    if (!table) return Outcome::StopNull;
    const int32_t value = WalkValue(reader, table);
    if (value == kEmptyDecodeValue) return Outcome::StopVLC;
    place(after, zerosLeft);
    zerosLeft -= static_cast<uint32_t>(value) < zerosLeft ? static_cast<uint32_t>(value) : zerosLeft;
  }
  // Once no zeros are left the levels lie next to each other; the last one takes the zeros still left, with
  // no run read.
  for (; after >= 0; --after) place(after, zerosLeft);
  return Outcome::Ok;
}

// The cursor and the stream pointer after an outcome.
template <class Coeff, Block B>
ZynStatus Finish(Outcome outcome, const BitCache& reader, const uint32_t** ppBitStream, int32_t* pBitOffset,
                 Coeff** ppDstCoeffs, const int16_t* pNumCoeff) {
  switch (outcome) {
    case Outcome::Ok:
      *ppBitStream = reader.Word();
      *pBitOffset = reader.Position();
      if (*pNumCoeff) *ppDstCoeffs += kValues<B>;
      return StatusOk;
    case Outcome::StopNull:
      *ppBitStream = reader.Word();
      *pBitOffset = reader.Position();
      return StatusNullPointer;
    case Outcome::StopVLC:
      if constexpr (B == Block::Luma4x4Range) {
        *ppBitStream = reader.Word();
        *pBitOffset = reader.Position();
      }
      return StatusVLCError;
    case Outcome::Rewind:
      break;
  }
  return StatusVLCError;
}

// coeff_token of a 4x4 block; false for a code not in the table.
inline bool DecodeCoeffToken4x4(BitCache& reader, int32_t nC, const int32_t* table, uint32_t& totalCoeff,
                                uint32_t& trailingOnes) {
  int32_t value;
  if (nC >= 8) {
    reader.Fill(6);
    const uint32_t b = reader.Peek(6);
    reader.Skip(6);
    value = b == 3 ? 0 : static_cast<int32_t>((((b >> 2) + 1) << 8) | (b & 3));
  } else {
    value = WalkValue(reader, table);
    if (value == kEmptyDecodeValue) return false;
  }
  totalCoeff = (static_cast<uint32_t>(value) >> 8) & 255;
  trailingOnes = static_cast<uint32_t>(value) & 255;
  return trailingOnes <= 3;
}

inline int CoeffTokenClass(int32_t nC) { return nC < 2 ? 0 : nC < 4 ? 1 : 2; }

template <class Coeff>
ZynStatus Decode4x4(const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff, Coeff** ppDstCoeffs,
                    int32_t nC, int16_t maxNumCoeff, const int32_t* const* ppTblCoeffToken,
                    const int32_t* const* ppTblTotalZeros, const int32_t* const* ppTblRunBefore,
                    const int32_t* pScanMatrix) {
  if (!ppBitStream || !pBitOffset || !ppDstCoeffs || !pNumCoeff || !ppTblCoeffToken || !ppTblTotalZeros ||
      !ppTblRunBefore || !pScanMatrix || !*ppBitStream || !*ppDstCoeffs)
    return StatusNullPointer;
  if (maxNumCoeff != 15 && maxNumCoeff != 16) return StatusOutOfRange;
  if (nC < 0) return StatusOutOfRange;
  const int32_t* tokenTable = nullptr;
  if (nC < 8 && !(tokenTable = ppTblCoeffToken[CoeffTokenClass(nC)])) return StatusNullPointer;
  BitCache reader = BitCache::At(*ppBitStream, *pBitOffset);
  uint32_t totalCoeff, trailingOnes;
  if (!DecodeCoeffToken4x4(reader, nC, tokenTable, totalCoeff, trailingOnes)) return StatusVLCError;
  const Tables t{tokenTable, ppTblTotalZeros, ppTblRunBefore, pScanMatrix};
  const Outcome outcome = DecodeBlock<Coeff, Block::Luma4x4>(reader, pNumCoeff, *ppDstCoeffs, totalCoeff, trailingOnes,
                                                             maxNumCoeff, 16 - maxNumCoeff, 0, t);
  return Finish<Coeff, Block::Luma4x4>(outcome, reader, ppBitStream, pBitOffset, ppDstCoeffs, pNumCoeff);
}

template <class Coeff, Block B>
ZynStatus DecodeChromaDc(const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff, Coeff** ppDstCoeffs,
                         const int32_t* pTblCoeffToken, const int32_t* const* ppTblTotalZeros,
                         const int32_t* const* ppTblRunBefore) {
  if (!ppBitStream || !pBitOffset || !pNumCoeff || !ppDstCoeffs || !pTblCoeffToken || !ppTblTotalZeros ||
      !ppTblRunBefore || !*ppBitStream || !*ppDstCoeffs)
    return StatusNullPointer;
  BitCache reader = BitCache::At(*ppBitStream, *pBitOffset);
  const int32_t value = WalkValue(reader, pTblCoeffToken);
  if (value == kEmptyDecodeValue) return StatusVLCError;
  const uint32_t totalCoeff = (static_cast<uint32_t>(value) >> 8) & 255;
  const uint32_t trailingOnes = static_cast<uint32_t>(value) & 255;
  if (trailingOnes > 3) return StatusVLCError;
  const Tables t{pTblCoeffToken, ppTblTotalZeros, ppTblRunBefore, nullptr};
  const Outcome outcome =
      DecodeBlock<Coeff, B>(reader, pNumCoeff, *ppDstCoeffs, totalCoeff, trailingOnes, kValues<B>, 0, 0, t);
  return Finish<Coeff, B>(outcome, reader, ppBitStream, pBitOffset, ppDstCoeffs, pNumCoeff);
}

// The position and the bits taken of the one-coefficient 2x2 code 1 s zzz, by the three bits after the sign.
struct Shortcut {
  uint8_t position, bits;
};
constexpr Shortcut kChromaDcShortcut[8] = {{3, 5}, {2, 5}, {1, 4}, {1, 4}, {0, 3}, {0, 3}, {0, 3}, {0, 3}};

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniDecodeCAVLCCoeffs_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff,
                                                  int16_t** ppDstCoeffs, int32_t nC, int16_t maxNumCoeff,
                                                  const int32_t* const* ppTblCoeffToken,
                                                  const int32_t* const* ppTblTotalZeros,
                                                  const int32_t* const* ppTblRunBefore, const int32_t* pScanMatrix) {
  return Decode4x4(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs, nC, maxNumCoeff, ppTblCoeffToken, ppTblTotalZeros,
                   ppTblRunBefore, pScanMatrix);
}

ZynStatus ZYNAPI zyniDecodeCAVLCCoeffs_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset, int16_t* pNumCoeff,
                                                  int32_t** ppDstCoeffs, int32_t nC, int16_t maxNumCoeff,
                                                  const int32_t* const* ppTblCoeffToken,
                                                  const int32_t* const* ppTblTotalZeros,
                                                  const int32_t* const* ppTblRunBefore, const int32_t* pScanMatrix) {
  return Decode4x4(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs, nC, maxNumCoeff, ppTblCoeffToken, ppTblTotalZeros,
                   ppTblRunBefore, pScanMatrix);
}

ZynStatus ZYNAPI zyniDecodeCAVLCCoeffsIdxs_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                      int16_t* pNumCoeff, int16_t** ppDstCoeffs, int32_t nC,
                                                      int16_t maxNumCoeff, const int32_t* const* ppTblCoeffToken,
                                                      const int32_t* const* ppTblTotalZeros,
                                                      const int32_t* const* ppTblRunBefore, const int32_t* pScanMatrix,
                                                      int32_t startIdx, int32_t endIdx) {
  if (!ppBitStream || !pBitOffset || !ppDstCoeffs || !pNumCoeff || !ppTblCoeffToken || !ppTblTotalZeros ||
      !ppTblRunBefore || !pScanMatrix || !*ppBitStream || !*ppDstCoeffs)
    return StatusNullPointer;
  if (nC < 0) return StatusOutOfRange;
  const int32_t* tokenTable = nullptr;
  if (nC < 8 && !(tokenTable = ppTblCoeffToken[CoeffTokenClass(nC)])) return StatusNullPointer;
  BitCache reader = BitCache::At(*ppBitStream, *pBitOffset);
  uint32_t totalCoeff, trailingOnes;
  if (!DecodeCoeffToken4x4(reader, nC, tokenTable, totalCoeff, trailingOnes)) return StatusVLCError;
  const int16_t range = static_cast<int16_t>(static_cast<uint32_t>(endIdx) - static_cast<uint32_t>(startIdx) + 1);
  if (range < 16) {
    if (range < 0 || totalCoeff > 16) return StatusVLCError;
    const uint8_t pair = kCoeffTokenRemap.pair[CoeffTokenClass(nC)][range][totalCoeff * 4 + trailingOnes];
    if (pair == kNoPair) return StatusVLCError;
    totalCoeff = pair >> 2;
    trailingOnes = pair & 3;
  }
  // The block holds at most 16 coefficients, whatever maxNumCoeff says.
  const int32_t maxCoeff = maxNumCoeff < 16 ? maxNumCoeff : 16;
  const int32_t tzVlcOffset = maxNumCoeff >= 15  ? 0
                              : maxNumCoeff >= 9 ? 16 - maxNumCoeff
                              : maxNumCoeff >= 5 ? 8 - maxNumCoeff
                                                 : 4 - maxNumCoeff;
  const Tables t{tokenTable, ppTblTotalZeros, ppTblRunBefore, pScanMatrix};
  const Outcome outcome = DecodeBlock<int16_t, Block::Luma4x4Range>(reader, pNumCoeff, *ppDstCoeffs, totalCoeff,
                                                                    trailingOnes, maxCoeff, startIdx, tzVlcOffset, t);
  return Finish<int16_t, Block::Luma4x4Range>(outcome, reader, ppBitStream, pBitOffset, ppDstCoeffs, pNumCoeff);
}

ZynStatus ZYNAPI zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                          int16_t* pNumCoeff, int16_t** ppDstCoeffs,
                                                          const int32_t* pTblCoeffToken,
                                                          const int32_t* const* ppTblTotalZeros,
                                                          const int32_t* const* ppTblRunBefore) {
  if (!ppBitStream || !pBitOffset || !pNumCoeff || !*ppBitStream) return StatusNullPointer;
  // The shortcut looks at five bits at most, and only at those left in the current word: a code that reaches
  // into the next word (missing bits read as zeros) is longer than the bits held and goes the general way.
  WordBitReader reader{*ppBitStream, *pBitOffset & 31};
  const int32_t held = reader.position + 1 < 5 ? reader.position + 1 : 5;
  const uint32_t next = reader.Peek(held) << (5 - held);
  if (next & 16) {
    // coeff_token 1 (one trailing one), its sign, and total_zeros.
    if (!ppDstCoeffs || !*ppDstCoeffs) return StatusNullPointer;
    const Shortcut s = kChromaDcShortcut[next & 7];
    if (s.bits > held)
      return DecodeChromaDc<int16_t, Block::ChromaDc2x2>(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs,
                                                         pTblCoeffToken, ppTblTotalZeros, ppTblRunBefore);
    int16_t* dst = *ppDstCoeffs;
    memset(dst, 0, 4 * sizeof *dst);
    dst[s.position] = next & 8 ? -1 : 1;
    *ppDstCoeffs = dst + 4;
    *pNumCoeff = 1;
    reader.Skip(s.bits);
    *ppBitStream = reader.word;
    *pBitOffset = reader.position;
    return StatusOk;
  }
  if ((next >> 3) == 1) {
    *pNumCoeff = 0;  // coeff_token 01: no coefficient
    reader.Skip(2);
    *ppBitStream = reader.word;
    *pBitOffset = reader.position;
    return StatusOk;
  }
  return DecodeChromaDc<int16_t, Block::ChromaDc2x2>(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs, pTblCoeffToken,
                                                     ppTblTotalZeros, ppTblRunBefore);
}

ZynStatus ZYNAPI zyniDecodeCAVLCChromaDcCoeffs_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                          int16_t* pNumCoeff, int32_t** ppDstCoeffs,
                                                          const int32_t* pTblCoeffToken,
                                                          const int32_t* const* ppTblTotalZeros,
                                                          const int32_t* const* ppTblRunBefore) {
  return DecodeChromaDc<int32_t, Block::ChromaDc2x2>(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs, pTblCoeffToken,
                                                     ppTblTotalZeros, ppTblRunBefore);
}

ZynStatus ZYNAPI zyniDecodeCAVLCChroma422DcCoeffs_H264_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                             int16_t* pNumCoeff, int16_t** ppDstCoeffs,
                                                             const int32_t* pTblCoeffToken,
                                                             const int32_t* const* ppTblTotalZeros,
                                                             const int32_t* const* ppTblRunBefore) {
  return DecodeChromaDc<int16_t, Block::ChromaDc2x4>(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs, pTblCoeffToken,
                                                     ppTblTotalZeros, ppTblRunBefore);
}

ZynStatus ZYNAPI zyniDecodeCAVLCChroma422DcCoeffs_H264_1u32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                             int16_t* pNumCoeff, int32_t** ppDstCoeffs,
                                                             const int32_t* pTblCoeffToken,
                                                             const int32_t* const* ppTblTotalZeros,
                                                             const int32_t* const* ppTblRunBefore) {
  return DecodeChromaDc<int32_t, Block::ChromaDc2x4>(ppBitStream, pBitOffset, pNumCoeff, ppDstCoeffs, pTblCoeffToken,
                                                     ppTblTotalZeros, ppTblRunBefore);
}

}  // extern "C"
