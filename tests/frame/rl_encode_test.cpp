/*
 * Checks the run-level encode table and the block writers that use it by comparing exact words and
 * bits. The tests build a table from a code list, own it through Table, and pass it with a scan
 * order and an end-of-block code to a writer, which advances a word pointer and a count of free
 * bits. Hand-written bit strings cover short, table and escape codes, and random blocks make a
 * round trip through the library's decoder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/mpeg2_code_lists.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::BitsFromWords;

// Frees through the library that made the table and checks the status. unique_ptr skips the
// deleter for null, so a failed build adds no second error.
struct TableDeleter {
  void operator()(int32_t* t) const { EXPECT_EQ(zyniHuffmanTableFree_32s(t), StatusOk); }
};
using Table = std::unique_ptr<int32_t, TableDeleter>;

Table BuildEncode(const int32_t* spec) {
  int32_t* table = nullptr;
  EXPECT_EQ(zyniCreateRLEncodeTable(spec, &table), StatusOk);
  return Table(table);
}

// Escape 000001, end of block 10, run 0 with levels +-1 and +-2, runs 1 and 2 with +-1.
constexpr int32_t kSmallList[] = {0,         1,        4,
                                  /* 1 */ 0,
                                  /* 2 */ 1, 0b10,     254, 0,
                                  /* 3 */ 2, 0b110,    0,   1, 0b111,   0, -1,
                                  /* 4 */ 2, 0b0100,   0,   2, 0b0101,  0, -2,
                                  /* 5 */ 4, 0b00110,  1,   1, 0b00111, 1, -1, 0b00100, 2, 1, 0b00101, 2, -1,
                                  /* 6 */ 1, 0b000001, 255, 0, -1};

// Word 1 + run holds the byte offset of that run's centre. The centre stores the run's largest
// level, and the word at centre + level holds code << 16 | length, so level -2 of run 0 lies two
// words below its centre.
TEST(RLEncodeTable, LaysOutHeaderOffsetsAndCentres) {
  Table t = BuildEncode(kSmallList);
  const int32_t* w = t.get();
  EXPECT_EQ(w[0], 0x208816);
  // M = 2: run 0's centre lies at word M + 4 = 6, with two level words on each side.
  EXPECT_EQ(w[1], 6 * 4);
  EXPECT_EQ(std::vector<int32_t>(w + 4, w + 9),
            (std::vector<int32_t>{0b0101 << 16 | 4, 0b111 << 16 | 3, 2, 0b110 << 16 | 3, 0b0100 << 16 | 4}));
  EXPECT_EQ(w[w[2] / 4], 1);
  EXPECT_EQ(w[w[2] / 4 - 1], 0b00111 << 16 | 5);
  EXPECT_EQ(w[w[3] / 4 + 1], 0b00100 << 16 | 5);
}

struct Output {
  // p is initialised from words.data(), so words must be declared first. A full block fits: 64
  // escapes of 24 bits and a two-bit end code take 1538 bits, under 49 words.
  std::vector<uint32_t> words = std::vector<uint32_t>(64, 0);
  uint32_t* p = words.data();
  int32_t free = 32;
  size_t Written() const { return size_t(p - words.data()) * 32 + 32 - free; }
  std::string Bits() const { return BitsFromWords(words.data(), Written()); }
};

TEST(PutNonIntraBlock, ShortFirstCodeEscapesAndEndOfBlock) {
  Table t = BuildEncode(kSmallList);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> coefficients;  // (scan index, level)
    int32_t count;
    std::string bits;
  } cases[] = {
      {"first coefficient -1",
       {{0, -1}},
       1,
       "11"
       "10"},
      {"first coefficient 2 as a pair",
       {{0, 2}},
       1,
       "0100"
       "10"},
      {"run from a zero first coefficient",
       {{3, 1}},
       1,
       "000001"
       "000011"
       "000000000001"
       "10"},
      {"run 2 in the table",
       {{0, 1}, {3, -1}},
       2,
       "10"
       "00101"
       "10"},
      {"level beyond its run's largest",
       {{0, 1}, {1, -5}},
       2,
       "10"
       "000001"
       "000000"
       "111111111011"
       "10"},
      {"a count past the scan's end stops at index 63",
       {{0, 1}, {63, 1}},
       100,
       "10"
       "000001"
       "111110"
       "000000000001"
       "10"},
  };
  int32_t scan[64];
  // scan[63] is 0 here, so the last case sets block[0] twice, to 1 both times, and the writer
  // meets it again at index 63. In the other cases the count ends the block before that.
  for (int i = 0; i < 64; ++i) scan[i] = 63 - i;  // any order: the writers follow the matrix
  for (const auto& c : cases) {
    int16_t block[64] = {};
    // The writer takes the first coefficient from block[0] whatever scan[0] holds, which is 63
    // here.
    for (auto [index, level] : c.coefficients) block[index == 0 ? 0 : scan[index]] = int16_t(level);
    Output out;
    // After the scan come the end code's length and value, then the number of non-zero
    // coefficients, which tells the writer when to stop. Level -5 exceeds run 0's largest level of
    // 2, so it goes out as the escape, 6 bits of run and 12 bits of two's complement.
    EXPECT_EQ(zyniPutNonIntraBlock(&out.p, &out.free, block, t.get(), scan, 2, 0b10, c.count), StatusOk);
    EXPECT_EQ(out.Bits(), c.bits) << c.what;
  }
}

// 97 against 100 is -3: size 2, coded 01, then the two bits of -3 + 3 = 0. 103 gives +3 and the
// bits 11. A difference of 0 has size 0, coded 100, and no further bits. With a count of 0 only
// the end code follows.
TEST(PutIntraBlock, CodesTheDCDifference) {
  Table t = BuildEncode(kSmallList);
  int32_t scan[64];
  for (int i = 0; i < 64; ++i) scan[i] = i;
  struct Case {
    int16_t dc;
    int32_t predictor;
    std::string bits;
  } cases[] = {{100, 100,
                "100"
                "10"},
               {97, 100,
                "01"
                "00"
                "10"},
               {103, 100,
                "01"
                "11"
                "10"}};
  for (const auto& c : cases) {
    int16_t block[64] = {c.dc};
    int32_t predictor = c.predictor;
    Output out;
    EXPECT_EQ(zyniPutIntraBlock(&out.p, &out.free, block, &predictor, kMpeg2DCSizeLumaCodes, t.get(), scan, 2, 0b10, 0),
              StatusOk);
    EXPECT_EQ(out.Bits(), c.bits);
    // The writer leaves this block's DC as the predictor for the next one.
    EXPECT_EQ(predictor, c.dc);
  }
}

TEST(WordBitWriter, FillingAWordLeavesTheNextUntouchedAndCrossingOverwritesIt) {
  Table t = BuildEncode(kSmallList);
  int32_t scan[64] = {};
  int16_t block[64] = {};
  {  // 30 bits used: the two-bit end-of-block code fills the word exactly
    uint32_t words[2] = {0, 0xDEADBEEF};
    uint32_t* p = words;
    int32_t free = 2;
    EXPECT_EQ(zyniPutNonIntraBlock(&p, &free, block, t.get(), scan, 2, 0b10, 0), StatusOk);
    EXPECT_EQ(p, words + 1);
    // A word filled exactly moves the pointer on at once, so the cursor is not left with 0 free
    // bits.
    EXPECT_EQ(free, 32);
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 0xDEADBEEFu);
  }
  {  // one free bit: the second bit of the code lands in the next word, which is overwritten
    uint32_t words[2] = {0, 0xDEADBEEF};
    uint32_t* p = words;
    int32_t free = 1;
    EXPECT_EQ(zyniPutNonIntraBlock(&p, &free, block, t.get(), scan, 2, 0b11, 0), StatusOk);
    EXPECT_EQ(words[0], 1u);
    // The upper bit of 11 goes to bit 0 of the first word and the lower to bit 31 of the second. A
    // writer that ORed into the second word would leave 0xDEADBEEF there.
    EXPECT_EQ(words[1], 0x80000000u);
    EXPECT_EQ(free, 31);
  }
  // A cursor outside 1..32 is not range-checked: the arithmetic wraps (the sanitizer build checks that) and
  // the code goes into the word or the next.
  for (int32_t wild : {INT32_MIN, INT32_MAX, -5, 40}) {
    uint32_t words[3] = {};
    uint32_t* p = words;
    int32_t free = wild;
    EXPECT_EQ(zyniPutNonIntraBlock(&p, &free, block, t.get(), scan, 2, 0b11, 0), StatusOk);
    EXPECT_LE(p, words + 1) << wild;
  }
}

// Decodes a block written with the MPEG-2 table zero, escapes included.
std::vector<int16_t> DecodeNonIntra(const std::vector<uint32_t>& words, const int32_t* decode, const int32_t* scan) {
  std::vector<int16_t> block(64, 0);
  const uint32_t* p = words.data();
  int32_t offset = 31;
  // The first coefficient may use the short code 1s, which the list does not hold.
  int index = 0;
  // The short code 1s clashes with the end code 10, so it is accepted only as the first code,
  // where an empty block is ruled out.
  if (words[0] >> 31) {
    block[0] = (words[0] >> 30 & 1) ? -1 : 1;
    offset = 29;
    index = 1;
  }
  for (;;) {
    uint8_t run;
    int16_t level;
    EXPECT_EQ(zyniDecodeHuffmanPair_1u16s(&p, &offset, decode, &run, &level), StatusOk);
    if (run == 254) break;
    if (run == 255) {  // 6 bits of run, 12 of level
      uint32_t bits = 0;
      for (int i = 0; i < 18; ++i) {
        bits = bits << 1 | (*p >> offset & 1);
        if (--offset < 0) offset = 31, ++p;
      }
      run = uint8_t(bits >> 12);
      // Shifting left by 20 drops the run bits and puts the level's sign in bit 31, so the shift
      // back extends it: 111111111011 becomes -5.
      level = int16_t(int32_t(bits << 20) >> 20);
    }
    index += run;
    block[scan[index++]] = level;
  }
  return block;
}

TEST(PutNonIntraBlock, RoundTripsThroughTheDecoder) {
  Table encode = BuildEncode(kMpeg2TableZero);
  int32_t* decodeTable = nullptr;
  ASSERT_EQ(zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableZero, &decodeTable), StatusOk);
  Table decode(decodeTable);
  int32_t scan[64];
  // 29 is odd, so i * 29 % 64 visits each position once, and scan[0] is 0, in line with the first
  // coefficient being taken from block[0].
  for (int i = 0; i < 64; ++i) scan[i] = (i * 29) % 64;
  zyntest::Random random(3);
  for (int trial = 0; trial < 500; ++trial) {
    int16_t block[64] = {};
    int count = 0;
    for (int i = 0; i < 64; ++i) {
      if (random.Uniform(0, 3) == 0) {
        const int level = int(random.Uniform(-2047, 2047));
        // level % 4 keeps levels within -3 to 3, while the wide range forces escapes. Either can
        // be 0, which is why the count looks at the stored value.
        block[scan[i]] = int16_t(random.Coin() ? level : level % 4);
      }
      count += block[scan[i]] != 0;
    }
    if (block[0] == 0 && count == 0) block[0] = 1, count = 1;  // a non-intra block codes something
    Output out;
    ASSERT_EQ(zyniPutNonIntraBlock(&out.p, &out.free, block, encode.get(), scan, 2, 0b10, count), StatusOk);
    EXPECT_EQ(DecodeNonIntra(out.words, decode.get(), scan), std::vector<int16_t>(block, block + 64));
  }
}

TEST(RLEncodeTable, EmptyListEscapesEverything) {
  constexpr int32_t empty[] = {0, 1, 4, -1};
  Table t = BuildEncode(empty);
  EXPECT_EQ(t.get()[0], 0);
  EXPECT_EQ(t.get()[t.get()[1] / 4], -1);
  int16_t block[64] = {1};
  int32_t scan[64] = {};
  Output out;
  // A first coefficient of 1 needs no table entry, and an end code of length 0 adds no bits, which
  // leaves just 10.
  EXPECT_EQ(zyniPutNonIntraBlock(&out.p, &out.free, block, t.get(), scan, 0, 0, 1), StatusOk);
  EXPECT_EQ(out.Bits(), "10");
}

TEST(RLEncodeTable, RefusesListsOutsideTheLimits) {
  // Each list is a header, then for each code length a count and its (code, run, level) entries,
  // closed by -1. A table word has 16 bits for the code above its length, so 0x10000 does not fit.
  struct Case {
    const char* what;
    std::vector<int32_t> spec;
  } cases[] = {
      {"run 64", {0, 1, 4, 0, 2, 0b10, 64, 1, 0b11, 64, -1, -1}},
      {"level 0", {0, 1, 4, 0, 1, 0b10, 0, 0, -1}},
      {"a level with no slot", {0, 1, 4, 0, 2, 0b10, 0, 3, 0b11, 0, -3, -1}},
      {"a sign left out", {0, 1, 4, 0, 2, 0b10, 0, 1, 0b11, 0, 1, -1}},
      {"a magnitude left out", {0, 1, 4, 0, 4, 0b00, 0, 2, 0b01, 0, -2, 0b10, 0, 2, 0b11, 0, -2, -1}},
      {"escape too long for its field", {0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 255, 0, -1}},
      {"code too long for its field",
       {0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0x10000, 0, 1, 0x10001, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    // A marker address that is compared but not dereferenced, to show that a refusal leaves the
    // output pointer alone.
    int32_t* table = reinterpret_cast<int32_t*>(0x1234);
    EXPECT_EQ(zyniCreateRLEncodeTable(c.spec.data(), &table), StatusOutOfRange) << c.what;
    EXPECT_EQ(table, reinterpret_cast<int32_t*>(0x1234)) << c.what;
  }
}

TEST(BlockWriters, NullPointersWriteNothing) {
  Table t = BuildEncode(kSmallList);
  int16_t block[64] = {5};
  int32_t scan[64] = {}, predictor = 0;
  uint32_t word = 0;
  uint32_t* p = &word;
  // The cursor's address can be valid while the word pointer stored there is null; both are
  // refused.
  uint32_t* none = nullptr;
  int32_t free = 32;
  int32_t* out = nullptr;
  EXPECT_EQ(zyniCreateRLEncodeTable(nullptr, &out), StatusNullPointer);
  EXPECT_EQ(zyniCreateRLEncodeTable(kSmallList, nullptr), StatusNullPointer);
  const int32_t* dc = kMpeg2DCSizeLumaCodes;
  EXPECT_EQ(zyniPutIntraBlock(nullptr, &free, block, &predictor, dc, t.get(), scan, 2, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniPutIntraBlock(&p, &free, block, nullptr, dc, t.get(), scan, 2, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniPutIntraBlock(&p, &free, block, &predictor, nullptr, t.get(), scan, 2, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniPutIntraBlock(&none, &free, block, &predictor, dc, t.get(), scan, 2, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniPutIntraBlock(&p, &free, block, &predictor, dc, t.get(), nullptr, 2, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniPutNonIntraBlock(&p, nullptr, block, t.get(), scan, 2, 2, 1), StatusNullPointer);
  EXPECT_EQ(zyniPutNonIntraBlock(&p, &free, nullptr, t.get(), scan, 2, 2, 1), StatusNullPointer);
  EXPECT_EQ(zyniPutNonIntraBlock(&p, &free, block, nullptr, scan, 2, 2, 1), StatusNullPointer);
  EXPECT_EQ(zyniPutNonIntraBlock(&none, &free, block, t.get(), scan, 2, 2, 1), StatusNullPointer);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(predictor, 0);
  EXPECT_EQ(free, 32);
}

}  // namespace
