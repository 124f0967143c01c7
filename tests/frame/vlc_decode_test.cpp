/*
 * Checks the Huffman table builders and the two decoders that read their tables, one returning a
 * value and the other a run and a level. Tests build tables from small lists, compare the words,
 * then decode bit strings and check the results along with the word pointer and the bit offset,
 * which counts down from 31 to 0 within a word. A longer test decodes random sequences of MPEG-2
 * codes across word boundaries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/bits.h"
#include "support/blocks.h"
#include "support/mpeg2_code_lists.h"
#include "zynqo.h"

namespace {

using zyntest::WordsFromBits;

// Releases the table through the library and fails the test on a bad status.
struct TableDeleter {
  void operator()(int32_t* t) const { EXPECT_EQ(zyniHuffmanTableFree_32s(t), StatusOk); }
};
using Table = std::unique_ptr<int32_t, TableDeleter>;

// With runLevel the list must hold (code, run, level) entries, without it (code, value) entries.
Table Build(const int32_t* spec, bool runLevel = false) {
  int32_t* table = nullptr;
  const ZynStatus status =
      runLevel ? zyniHuffmanRunLevelTableInitAlloc_32s(spec, &table) : zyniHuffmanTableInitAlloc_32s(spec, &table);
  EXPECT_EQ(status, StatusOk);
  return Table(table);
}

// The word of a slot that no code reaches. Its value part, 0xF0F1, is what the single-value
// decoder returns along with StatusVLCError.
constexpr int32_t kEmpty = 0xF0F101;

// One level of width 3: 1 -> 10, 01 -> 20, 001 -> 30, 000 -> 40.
constexpr int32_t kOneLevel[] = {0, 1, 3, 1, 1, 10, 1, 1, 20, 2, 1, 30, 0, 40, -1};
// Two levels of width 2: 1 -> 5, 0001 -> 6.
constexpr int32_t kTwoLevels[] = {0, 2, 2, 2, 1, 1, 5, 0, 0, 1, 1, 6, -1};

TEST(VLCDecodeTable, LaysOutOneLevel) {
  Table t = Build(kOneLevel);
  // Word 0 is the width, and the next three bits of the stream index the 2^3 words after it. Each
  // holds value << 8 plus the number of looked-up bits its code leaves unused: 01 fills slots 2
  // and 3 with one spare bit, 1 fills slots 4 to 7 with two.
  const std::vector<int32_t> expected = {3,           40 << 8,     30 << 8,     20 << 8 | 1, 20 << 8 | 1,
                                         10 << 8 | 2, 10 << 8 | 2, 10 << 8 | 2, 10 << 8 | 2};
  EXPECT_EQ(std::vector<int32_t>(t.get(), t.get() + 9), expected);
}

TEST(VLCDecodeTable, LaysOutSubTablesAfterTheFirstLevel) {
  Table t = Build(kTwoLevels);
  // Slot 00 is a link: 0x80 marks it, and the 5 above is the word where the sub-table starts,
  // while the other 5s are the decoded value. The sub-table opens with its own width, and 0001
  // ends in its slot 01.
  const std::vector<int32_t> expected = {2, 5 << 8 | 0x80, kEmpty, 5 << 8 | 1, 5 << 8 | 1,
                                         2, kEmpty,        6 << 8, kEmpty,     kEmpty};
  EXPECT_EQ(std::vector<int32_t>(t.get(), t.get() + 10), expected);
}

TEST(VLCDecodeOne, DecodesAndGivesBackUnusedBits) {
  Table t = Build(kOneLevel);
  const auto words = WordsFromBits("01", 1);
  const uint32_t* p = words.data();
  int32_t offset = 31, value = 0;
  EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, t.get()), StatusOk);
  EXPECT_EQ(value, 20);
  // The lookup takes three bits and gives one back, so 31 - 2 = 29.
  EXPECT_EQ(offset, 29);
  EXPECT_EQ(p, words.data());
}

TEST(VLCDecodeOne, SignExtendsValues) {
  // The count of 2 is read first, so the -1 after code 1 is a value; only the -1 in the place of a
  // count ends the list.
  constexpr int32_t spec[] = {0, 1, 1, 2, 1, -1, 0, 7, -1};
  Table t = Build(spec);
  const auto words = WordsFromBits("10", 1);
  const uint32_t* p = words.data();
  int32_t offset = 31, value = 0;
  ASSERT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, t.get()), StatusOk);
  EXPECT_EQ(value, -1);
  ASSERT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, t.get()), StatusOk);
  EXPECT_EQ(value, 7);
}

// A lookup that ends on bit 0 of a word must not touch the next word: the stream here is exactly one
// word long, so the sanitizer build fails on any read past it.
TEST(VLCDecodeOne, LookupEndingOnTheLastBitReadsNoFurther) {
  Table t = Build(kOneLevel);
  struct Case {
    uint32_t lastBits;
    int32_t value, offset;
    bool nextWord;
  } cases[] = {{0b001, 30, 31, true}, {0b100, 10, 1, false}};
  // 001 uses all three bits, so the position moves to bit 31 of the next word without reading it.
  // 100 matches code 1, gives two bits back and stays in the word at bit 1.
  for (const auto& c : cases) {
    zyntest::Block<uint32_t> word(1, 1);
    word.Set(0, 0, c.lastBits);
    const uint32_t* p = word.Data();
    int32_t offset = 2, value = 0;
    EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, t.get()), StatusOk);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(p, word.Data() + c.nextWord);
  }
}

TEST(VLCDecode, CodeNotInTable) {
  Table t = Build(kTwoLevels);
  const auto words = WordsFromBits("0000 0100", 1);
  {
    const uint32_t* p = words.data();
    int32_t offset = 31, value = 0;
    EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, t.get()), StatusVLCError);
    // The single-value decoder writes its output even on failure, whereas the pair decoder below
    // leaves position, run and level as they were.
    EXPECT_EQ(value, 0xF0F1);
    EXPECT_EQ(offset, 27);  // both levels read in full
  }
  constexpr int32_t twoLevelPairs[] = {0, 2, 2, 2, 1, 1, 0, 5, 0, 0, 1, 1, 0, 6, -1};
  Table pairs = Build(twoLevelPairs, true);
  {
    const uint32_t* p = words.data();
    int32_t offset = 31;
    uint8_t run = 9;
    int16_t level = 9;
    EXPECT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, pairs.get(), &run, &level), StatusVLCError);
    EXPECT_EQ(offset, 31);
    EXPECT_EQ(p, words.data());
    EXPECT_EQ(run, 9);
    EXPECT_EQ(level, 9);
  }
}

TEST(VLCDecodePair, ReadsRunAndSignedLevel) {
  constexpr int32_t spec[] = {0, 1, 1, 2, 1, 2, -3, 0, 62, 300, -1};
  Table t = Build(spec, true);
  const auto words = WordsFromBits("10", 1);
  const uint32_t* p = words.data();
  int32_t offset = 31;
  uint8_t run = 0;
  int16_t level = 0;
  ASSERT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, t.get(), &run, &level), StatusOk);
  EXPECT_EQ(run, 2);
  EXPECT_EQ(level, -3);
  ASSERT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, t.get(), &run, &level), StatusOk);
  EXPECT_EQ(run, 62);
  EXPECT_EQ(level, 300);
  EXPECT_EQ(offset, 29);
}

// Every code of the MPEG-2 coefficient tables, in a random order, packed back to back across word
// boundaries, decodes to its own run and level.
TEST(VLCDecodePair, DecodesTheMpeg2TablesAcrossWords) {
  for (const int32_t* spec : {kMpeg2TableZero, kMpeg2TableOne}) {
    Table t = Build(spec, true);
    struct Code {
      std::string bits;
      int run, level;
    };
    std::vector<Code> codes;
    // Skips the first word, the number of levels and one width per level.
    const int32_t* w = spec + 2 + spec[1];
    // Each pass reads the count for one code length, so the length grows even when the count is 0;
    // a negative count ends the list.
    for (int length = 1; *w >= 0; ++length) {
      const int count = *w++;
      for (int i = 0; i < count; ++i, w += 3) {
        std::string bits;
        for (int b = length - 1; b >= 0; --b) bits += (w[0] >> b) & 1 ? '1' : '0';
        codes.push_back({bits, w[1], w[2]});
      }
    }
    zyntest::Random random(7);
    std::vector<Code> stream;
    std::string bits;
    for (int i = 0; i < 2000; ++i) {
      stream.push_back(codes[random.Uniform(0, codes.size() - 1)]);
      bits += stream.back().bits;
    }
    const auto words = WordsFromBits(bits, 1);
    const uint32_t* p = words.data();
    int32_t offset = 31;
    for (const Code& c : stream) {
      uint8_t run = 0;
      int16_t level = 0;
      ASSERT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, t.get(), &run, &level), StatusOk) << c.bits;
      EXPECT_EQ(run, c.run & 0xFF);
      EXPECT_EQ(level, c.level);
    }
    // Words passed times 32 plus the bits used in the current word must equal the stream's length,
    // so no bits are lost or taken twice.
    EXPECT_EQ((p - words.data()) * 32 + (31 - offset), ptrdiff_t(bits.size()));
  }
}

// Levels of 24 and 1 bits and a single 25-bit code, whose sub-table would start at word 2^24 + 1.
std::vector<int32_t> LongCodeList() {
  std::vector<int32_t> spec = {0, 2, 24, 1};
  // Zero counts for lengths 1 to 24, so the single code that follows has length 25. A link keeps
  // its target above 8 low bits, which leaves 24 bits, too few for 2^24 + 1.
  spec.resize(spec.size() + 24, 0);
  spec.insert(spec.end(), {1, 1, 7, -1});
  return spec;
}

TEST(VLCDecodeTable, RefusesListsOutsideTheLimits) {
  struct Case {
    const char* what;
    std::vector<int32_t> spec;
    ZynStatus status;
  } cases[] = {
      {"no code", {0, 1, 3, -1}, StatusNoMemory},
      {"no levels", {0, 0, 1, 1, 0, -1}, StatusOutOfRange},
      {"width 0", {0, 2, 3, 0, 1, 1, 0, -1}, StatusOutOfRange},
      {"width 32", {0, 1, 32, 1, 1, 0, -1}, StatusOutOfRange},
      {"code longer than the levels", {0, 1, 1, 0, 1, 1, 0, -1}, StatusOutOfRange},
      {"a code that prefixes another", {0, 1, 2, 1, 1, 0, 1, 2, 0, -1}, StatusOutOfRange},
      {"the same code twice", {0, 1, 2, 0, 2, 1, 0, 1, 0, -1}, StatusOutOfRange},
      // A width of 30 asks for 2^30 words, which no signed 32-bit byte count can hold.
      {"table past 2^31 - 1 bytes", {0, 1, 30, 1, 1, 0, -1}, StatusNoMemory},
      {"sub-table beyond a link's reach", LongCodeList(), StatusNoMemory},
  };
  for (const auto& c : cases) {
    for (bool runLevel : {false, true}) {
      std::vector<int32_t> spec = c.spec;
      if (runLevel) {  // widen each (code, value) entry to (code, run, level)
        spec.assign(c.spec.begin(), c.spec.begin() + 2 + std::max(c.spec[1], 0));
        for (size_t i = spec.size(); i < c.spec.size();) {
          // The closing -1 is read as a count too: it is copied, and the inner loop does not run
          // for it. So {1, 1, 0, -1} becomes {1, 1, 0, 0, -1}.
          const int32_t count = c.spec[i++];
          spec.push_back(count);
          for (int k = 0; k < count; ++k, i += 2) spec.insert(spec.end(), {c.spec[i], 0, c.spec[i + 1]});
        }
      }
      // A marker address that is compared but not dereferenced: a refused list must not touch the
      // output pointer.
      int32_t* table = reinterpret_cast<int32_t*>(0x1234);
      const ZynStatus status = runLevel ? zyniHuffmanRunLevelTableInitAlloc_32s(spec.data(), &table)
                                        : zyniHuffmanTableInitAlloc_32s(spec.data(), &table);
      EXPECT_EQ(status, c.status) << c.what;
      EXPECT_EQ(table, reinterpret_cast<int32_t*>(0x1234)) << c.what;
    }
  }
}

TEST(VLCDecode, NullPointers) {
  Table t = Build(kOneLevel);
  const auto words = WordsFromBits("1", 1);
  const uint32_t* p = words.data();
  const uint32_t* none = nullptr;
  int32_t offset = 31, value = 0;
  uint8_t run;
  int16_t level;
  int32_t* out = nullptr;
  EXPECT_EQ(zyniHuffmanTableInitAlloc_32s(nullptr, &out), StatusNullPointer);
  EXPECT_EQ(zyniHuffmanTableInitAlloc_32s(kOneLevel, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniHuffmanRunLevelTableInitAlloc_32s(nullptr, &out), StatusNullPointer);
  // Unlike the C library's free, both release functions report a null pointer.
  EXPECT_EQ(zyniHuffmanTableFree_32s(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniFreeHuffmanTable_DV_32u(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(nullptr, &offset, &value, t.get()), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&p, nullptr, &value, t.get()), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&none, &offset, &value, t.get()), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanOne_1u32s(&p, &offset, nullptr, t.get()), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, t.get(), nullptr, &level), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, t.get(), &run, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDecodeHuffmanPair_1u16s(&none, &offset, t.get(), &run, &level), StatusNullPointer);
  EXPECT_EQ(p, words.data());
  EXPECT_EQ(offset, 31);
}

// Both release names are one function: each frees what the other's builders made.
TEST(VLCDecodeTable, EitherReleaseFreesAnyTable) {
  // A raw pointer, because Table would release it a second time and through the other name.
  int32_t* table = nullptr;
  ASSERT_EQ(zyniHuffmanTableInitAlloc_32s(kOneLevel, &table), StatusOk);
  EXPECT_EQ(zyniFreeHuffmanTable_DV_32u(table), StatusOk);
}

}  // namespace
