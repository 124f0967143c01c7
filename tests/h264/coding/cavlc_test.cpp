// CAVLC: blocks prepared by the library, written with the standard's codes and decoded back by the library;
// worked examples, bad streams and bad arguments.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "h264/coding/cavlc_tables.h"
#include "h264/coding/cavlc_writer.h"
#include "support/bits.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::CavlcBlock;
using zyntest::CavlcTables;
using zyntest::kZigzag4x4;

template <class Coeff>
struct Prepared {
  uint8_t ones = 0xEE, signs = 0xEE, count = 0xEE, zeros = 0xEE;
  Coeff levels[16];
  uint8_t runs[16];
  ZynStatus status;
};

template <class Coeff>
Prepared<Coeff> Prepare(CavlcBlock kind, const Coeff* block, int startIdx, int endIdx, const int32_t* scan) {
  Prepared<Coeff> p;
  memset(p.levels, 0x55, sizeof p.levels);
  memset(p.runs, 0x55, sizeof p.runs);
  if constexpr (sizeof(Coeff) == 2) {
    p.status =
        kind == CavlcBlock::ChromaDc2x2
            ? zyniEncodeChromaDcCoeffsCAVLC_H264_16s(block, &p.ones, &p.signs, &p.count, &p.zeros, p.levels, p.runs)
        : kind == CavlcBlock::ChromaDc2x4
            ? zyniEncodeCoeffsCAVLCChromaDC2x4_H264_16s(block, &p.ones, &p.signs, &p.count, &p.zeros, p.levels, p.runs)
            : zyniEncodeCoeffsCAVLC_H264_16s(block, static_cast<uint8_t>(startIdx), scan, static_cast<uint8_t>(endIdx),
                                             &p.ones, &p.signs, &p.count, &p.zeros, p.levels, p.runs);
  } else {
    p.status =
        kind == CavlcBlock::ChromaDc2x2
            ? zyniEncodeCoeffsCAVLCChromaDC2x2_H264_32s(block, &p.ones, &p.signs, &p.count, &p.zeros, p.levels, p.runs)
        : kind == CavlcBlock::ChromaDc2x4
            ? zyniEncodeCoeffsCAVLCChromaDC2x4_H264_32s(block, &p.ones, &p.signs, &p.count, &p.zeros, p.levels, p.runs)
            : zyniEncodeCoeffsCAVLC_H264_32s(block, startIdx, scan, endIdx, &p.ones, &p.signs, &p.count, &p.zeros,
                                             p.levels, p.runs);
  }
  return p;
}

template <class Coeff>
ZynStatus Decode(CavlcBlock kind, const uint32_t** stream, int32_t* offset, int16_t* count, Coeff** dst, int nC,
                 int maxNumCoeff, const int32_t* scan) {
  const CavlcTables& t = CavlcTables::Get();
  if constexpr (sizeof(Coeff) == 2) {
    switch (kind) {
      case CavlcBlock::ChromaDc2x2:
        return zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(stream, offset, count, dst, t.chromaDc, t.totalZeros2x2,
                                                        t.runBefore);
      case CavlcBlock::ChromaDc2x4:
        return zyniDecodeCAVLCChroma422DcCoeffs_H264_1u16s(stream, offset, count, dst, t.chromaDc422, t.totalZeros2x4,
                                                           t.runBefore);
      default:
        return zyniDecodeCAVLCCoeffs_H264_1u16s(stream, offset, count, dst, nC, static_cast<int16_t>(maxNumCoeff),
                                                t.CoeffToken(), t.totalZeros4x4, t.runBefore, scan);
    }
  } else {
    switch (kind) {
      case CavlcBlock::ChromaDc2x2:
        return zyniDecodeCAVLCChromaDcCoeffs_H264_1u32s(stream, offset, count, dst, t.chromaDc, t.totalZeros2x2,
                                                        t.runBefore);
      case CavlcBlock::ChromaDc2x4:
        return zyniDecodeCAVLCChroma422DcCoeffs_H264_1u32s(stream, offset, count, dst, t.chromaDc422, t.totalZeros2x4,
                                                           t.runBefore);
      default:
        return zyniDecodeCAVLCCoeffs_H264_1u32s(stream, offset, count, dst, nC, static_cast<int16_t>(maxNumCoeff),
                                                t.CoeffToken(), t.totalZeros4x4, t.runBefore, scan);
    }
  }
}

struct Shape {
  CavlcBlock kind;
  int values, maxNumCoeff;  // maxNumCoeff 15: an AC block, scan index 0 empty
};

template <class Coeff>
std::vector<Coeff> RandomBlock(zyntest::Random& random, const Shape& shape, int64_t maxLevel) {
  std::vector<Coeff> block(shape.values, 0);
  const int density = static_cast<int>(random.Uniform(0, 6));
  for (int i = 0; i < shape.values; ++i) {
    if (shape.maxNumCoeff == 15 && kZigzag4x4[0] == i) continue;
    if (random.Uniform(0, 6) >= density) continue;
    int64_t a = random.Uniform(0, 3) ? random.Uniform(1, 3) : random.Uniform(1, maxLevel);
    block[i] = static_cast<Coeff>(random.Coin() ? -a : a);
  }
  return block;
}

// Many blocks one after the other in one stream, each written from its preparation, then decoded in turn.
template <class Coeff>
void RoundTrip(const Shape& shape, int64_t maxLevel, uint32_t seed) {
  zyntest::Random random(seed);
  std::vector<std::vector<Coeff>> blocks;
  std::vector<int> nCs;
  std::string bits = "0101";  // start off word alignment
  for (int n = 0; n < 3000; ++n) {
    blocks.push_back(RandomBlock<Coeff>(random, shape, maxLevel));
    const int nC = shape.kind == CavlcBlock::Luma4x4 ? static_cast<int>(random.Uniform(0, 17)) : -1;
    nCs.push_back(nC);
    const int start = shape.maxNumCoeff == 15 ? 1 : 0;
    const auto p = Prepare<Coeff>(shape.kind, blocks.back().data(), start, 15, kZigzag4x4);
    ASSERT_EQ(p.status, StatusOk);
    bits += zyntest::WriteCavlc(shape.kind, nC, shape.maxNumCoeff, p.ones, p.signs, p.count, p.zeros, p.levels, p.runs);
  }
  const std::vector<uint32_t> words = zyntest::WordsFromBits(bits, 40);
  const uint32_t* stream = words.data();
  int32_t offset = 27;
  std::vector<Coeff> out(blocks.size() * shape.values + 1, 0x7B);
  Coeff* dst = out.data();
  for (size_t n = 0; n < blocks.size(); ++n) {
    Coeff* before = dst;
    int16_t count = -1;
    ASSERT_EQ(Decode<Coeff>(shape.kind, &stream, &offset, &count, &dst, nCs[n], shape.maxNumCoeff, kZigzag4x4),
              StatusOk)
        << "block " << n;
    int nonZero = 0;
    for (Coeff c : blocks[n]) nonZero += c != 0;
    ASSERT_EQ(count, nonZero) << "block " << n;
    if (nonZero == 0) {
      ASSERT_EQ(dst, before);
      continue;
    }
    ASSERT_EQ(dst, before + shape.values);
    ASSERT_EQ(std::vector<Coeff>(before, dst), blocks[n]) << "block " << n;
  }
  EXPECT_EQ(out.back(), Coeff{0x7B});
  // The cursor stands just after the last code.
  EXPECT_EQ((stream - words.data()) * 32 + (31 - offset), static_cast<ptrdiff_t>(bits.size()));
}

constexpr Shape kLuma{CavlcBlock::Luma4x4, 16, 16}, kAC{CavlcBlock::Luma4x4, 16, 15},
    kDc2x2{CavlcBlock::ChromaDc2x2, 4, 4}, kDc2x4{CavlcBlock::ChromaDc2x4, 8, 8};

TEST(Cavlc, RoundTrip16) {
  uint32_t seed = 1;
  for (const Shape& s : {kLuma, kAC, kDc2x2, kDc2x4}) {
    RoundTrip<int16_t>(s, 40, seed++);
    RoundTrip<int16_t>(s, 32767, seed++);
  }
}

TEST(Cavlc, RoundTrip32WithHighBitDepthLevels) {
  uint32_t seed = 100;
  for (const Shape& s : {kLuma, kAC, kDc2x2, kDc2x4}) RoundTrip<int32_t>(s, 1 << 22, seed++);
}

// Levels beyond 16 bits decode exactly in the 32-bit forms (the escape is not taken modulo 65536 there).
TEST(Cavlc, EscapeLevelsKeepAllBitsIn32BitForms) {
  for (int32_t level : {40000, -40000, 65536, 1 << 20, -(1 << 24)}) {
    int32_t block[16] = {};
    block[0] = level;
    const auto p = Prepare<int32_t>(CavlcBlock::Luma4x4, block, 0, 15, kZigzag4x4);
    const auto words = zyntest::WordsFromBits(
        zyntest::WriteCavlc(CavlcBlock::Luma4x4, 0, 16, p.ones, p.signs, p.count, p.zeros, p.levels, p.runs), 40);
    const uint32_t* stream = words.data();
    int32_t offset = 31;
    int32_t out[16];
    int32_t* dst = out;
    int16_t count;
    ASSERT_EQ(Decode<int32_t>(CavlcBlock::Luma4x4, &stream, &offset, &count, &dst, 0, 16, kZigzag4x4), StatusOk);
    EXPECT_EQ(out[0], level);
  }
}

// The words in a heap buffer of exactly their size, so that the sanitizer build sees any read past them.
std::unique_ptr<uint32_t[]> ExactBuffer(const std::vector<uint32_t>& words) {
  std::unique_ptr<uint32_t[]> buffer(new uint32_t[words.size()]);
  std::copy(words.begin(), words.end(), buffer.get());
  return buffer;
}

// The longest block there is, sixteen levels of 34-bit prefixes and 31-bit suffixes after a 16-bit token, read
// from the last bit of a word with exactly the stated padding behind it, in a buffer of exactly that size: the
// sanitizer build sees a read past the stated limit.
TEST(Cavlc, LongestBlockReadsWithinTheStatedPadding) {
  std::string bits = std::string(31, '1') + zyntest::kCoeffTokenNC0Bits[16 * 4];
  for (int i = 0; i < 16; ++i) bits += std::string(34, '0') + '1' + std::string(31, '1');
  const auto words = ExactBuffer(zyntest::WordsFromBits(bits, 40));
  const uint32_t* stream = words.get();
  int32_t offset = 0;
  int32_t out[16];
  int32_t* dst = out;
  int16_t count;
  ASSERT_EQ(Decode<int32_t>(CavlcBlock::Luma4x4, &stream, &offset, &count, &dst, 0, 16, kZigzag4x4), StatusOk);
  EXPECT_EQ(count, 16);
  EXPECT_EQ((stream - words.get()) * 32 + (31 - offset), static_cast<ptrdiff_t>(bits.size()));
}

// Decodes `block`, coded so that it ends on bit `end` of the last word of a buffer of exactly that size: the
// sanitizer build sees any load of the word after it, which no code reaches.
void DecodeEndingAtTheBufferEnd(const Shape& shape, int nC, const std::vector<int16_t>& block, int end) {
  const auto p = Prepare<int16_t>(shape.kind, block.data(), 0, 15, kZigzag4x4);
  ASSERT_EQ(p.status, StatusOk);
  const std::string code =
      zyntest::WriteCavlc(shape.kind, nC, shape.maxNumCoeff, p.ones, p.signs, p.count, p.zeros, p.levels, p.runs);
  // Ones in front, so that the code ends on bit `end` of its last word.
  const int lead = static_cast<int>((32 - end - code.size() % 32 + 64) % 32);
  const auto words = ExactBuffer(zyntest::WordsFromBits(std::string(lead, '1') + code));
  const uint32_t* stream = words.get();
  int32_t offset = 31 - lead;
  int16_t out[16] = {};
  int16_t* dst = out;
  int16_t count;
  ASSERT_EQ(Decode<int16_t>(shape.kind, &stream, &offset, &count, &dst, nC, shape.maxNumCoeff, kZigzag4x4), StatusOk);
  EXPECT_EQ(std::vector<int16_t>(out, out + shape.values), block);
  EXPECT_EQ((stream - words.get()) * 32 + (31 - offset), static_cast<ptrdiff_t>(lead + code.size()));
}

// Full blocks, whose last code is a level, ending at each bit of the last word.
TEST(Cavlc, FullBlockEndingAtTheBufferEndReadsNoFurther) {
  struct Case {
    Shape shape;
    int nC;
  };
  const Case cases[] = {{kLuma, 0}, {kLuma, 8}, {kDc2x2, -1}, {kDc2x4, -1}};
  for (const Case& c : cases) {
    for (int end = 0; end < 32; ++end) {
      SCOPED_TRACE(testing::Message() << "values " << c.shape.values << " nC " << c.nC << " end " << end);
      zyntest::Random random(static_cast<uint32_t>(end + 1));
      std::vector<int16_t> block(c.shape.values);
      for (int16_t& v : block) {
        const int64_t a = random.Uniform(0, 4) ? random.Uniform(1, 20) : random.Uniform(1, 3000);
        v = static_cast<int16_t>(random.Coin() ? -a : a);
      }
      DecodeEndingAtTheBufferEnd(c.shape, c.nC, block, end);
    }
  }
}

// The 2x2 chroma DC blocks that the decoder reads in one look of up to five bits: none, or one trailing one.
TEST(Cavlc, ShortChromaDcBlockEndingAtTheBufferEndReadsNoFurther) {
  std::vector<std::vector<int16_t>> blocks = {{0, 0, 0, 0}};
  for (int at = 0; at < 4; ++at)
    for (int16_t one : {1, -1}) blocks.push_back({0, 0, 0, 0}), blocks.back()[at] = one;
  for (int end = 0; end < 32; ++end) {
    for (const auto& block : blocks) {
      SCOPED_TRACE(testing::Message() << "end " << end << " block " << testing::PrintToString(block));
      DecodeEndingAtTheBufferEnd(kDc2x2, -1, block, end);
    }
  }
}

// Decodes one block from a bit string with the standard tables.
template <class Coeff = int16_t>
struct One {
  ZynStatus status;
  int16_t count = -7;
  Coeff block[16];
  ptrdiff_t advanced;
  int bitsRead;
  One(CavlcBlock kind, const std::string& bits, int nC, int maxNumCoeff = 16, int startOffset = 31) {
    for (Coeff& c : block) c = 0x6B;
    const auto words = zyntest::WordsFromBits(std::string(31 - startOffset, '1') + bits, 40);
    const uint32_t* stream = words.data();
    int32_t offset = startOffset;
    Coeff* dst = block;
    status = Decode<Coeff>(kind, &stream, &offset, &count, &dst, nC, maxNumCoeff, kZigzag4x4);
    advanced = dst - block;
    bitsRead = static_cast<int>((stream - words.data()) * 32 + (startOffset - offset));
  }
};

TEST(Cavlc, WorkedExamples) {
  {
    One o(CavlcBlock::Luma4x4, "000011", 8);  // nC >= 8, no coefficient
    EXPECT_EQ(o.status, StatusOk);
    EXPECT_EQ(o.count, 0);
    EXPECT_EQ(o.bitsRead, 6);
    EXPECT_EQ(o.advanced, 0);
    EXPECT_EQ(o.block[0], 0x6B);
  }
  {
    // nC >= 8, 000010: TotalCoeff 1, TrailingOnes 2; two signs read, the first (-1) placed by total_zeros 1 (011).
    One o(CavlcBlock::Luma4x4, "000010 10 011", 8);
    EXPECT_EQ(o.status, StatusOk);
    EXPECT_EQ(o.count, 1);
    EXPECT_EQ(o.bitsRead, 11);
    EXPECT_EQ(o.block[kZigzag4x4[1]], -1);
    for (int i = 0; i < 16; ++i)
      if (i != kZigzag4x4[1]) {
        EXPECT_EQ(o.block[i], 0);
      }
  }
  {
    // TrailingOnes 3, suffixLength 0, level_prefix 16 with a 13-bit suffix 0: level 2064. TotalCoeff 4.
    std::string bits = std::string(zyntest::kCoeffTokenNC0Bits[4 * 4 + 3]) + "000" + std::string(16, '0') + "1" +
                       std::string(13, '0') + zyntest::kTotalZeros4x4Bits[4][0];
    One o(CavlcBlock::Luma4x4, bits, 0);
    EXPECT_EQ(o.status, StatusOk);
    EXPECT_EQ(o.block[kZigzag4x4[0]], 2064);
  }
  {
    // 2x4 chroma DC with one coefficient and total_zeros 3: raster position 4.
    std::string bits =
        std::string(zyntest::kCoeffTokenChromaDc422Bits[4 + 1]) + "0" + zyntest::kTotalZeros2x4Bits[1][3];
    One o(CavlcBlock::ChromaDc2x4, bits, -2);
    EXPECT_EQ(o.status, StatusOk);
    EXPECT_EQ(o.block[4], 1);
    EXPECT_EQ(o.advanced, 8);
  }
  for (int form = 0; form < 2; ++form) {
    // 2x2: 1 0 01 gives +1 at position 1 in 4 bits; 01 gives no coefficient in 2 bits. Both forms agree.
    auto check = [&](auto tag) {
      using Coeff = decltype(tag);
      for (int start : {31, 2, 1}) {
        One<Coeff> a(CavlcBlock::ChromaDc2x2, "1001", -1, 4, start);
        EXPECT_EQ(a.status, StatusOk);
        EXPECT_EQ(a.count, 1);
        EXPECT_EQ(a.bitsRead, 4);
        EXPECT_EQ(a.advanced, 4);
        EXPECT_EQ(a.block[1], 1);
        EXPECT_EQ(a.block[0] | a.block[2] | a.block[3], 0);
        One<Coeff> b(CavlcBlock::ChromaDc2x2, "01", -1, 4, start);
        EXPECT_EQ(b.count, 0);
        EXPECT_EQ(b.bitsRead, 2);
        EXPECT_EQ(b.advanced, 0);
      }
    };
    form ? check(int32_t{}) : check(int16_t{});
  }
}

TEST(Cavlc, MaxNumCoeff15LeavesScanIndexZeroClear) {
  // Three trailing ones at the top of an AC block: TotalCoeff 3, total_zeros 12 puts the highest at index 15.
  std::string bits = std::string(zyntest::kCoeffTokenNC0Bits[3 * 4 + 3]) + "000" + zyntest::kTotalZeros4x4Bits[3][12] +
                     zyntest::kRunBeforeBits[7][0] + zyntest::kRunBeforeBits[7][0];
  One o(CavlcBlock::Luma4x4, bits, 0, 15);
  ASSERT_EQ(o.status, StatusOk);
  EXPECT_EQ(o.block[kZigzag4x4[15]], 1);
  EXPECT_EQ(o.block[kZigzag4x4[14]], 1);
  EXPECT_EQ(o.block[kZigzag4x4[13]], 1);
  EXPECT_EQ(o.block[kZigzag4x4[0]], 0);
}

// Streams a conforming decoder could never see, each refused with the cursor back at its start.
TEST(Cavlc, BadStreamsAreRefusedWithTheCursorBack) {
  struct Case {
    const char* what;
    CavlcBlock kind;
    std::string bits;
    int nC, maxNumCoeff;
    int16_t count;  // expected *pNumCoeff afterwards (-7 untouched)
  };
  const std::string sixteen = zyntest::kCoeffTokenNC0Bits[16 * 4 + 0];
  const std::string fourteen = zyntest::kCoeffTokenNC0Bits[14 * 4 + 0];
  std::string levels14;
  for (int i = 0; i < 14; ++i) levels14 += "10";  // level_prefix 0 and a suffix bit at suffixLength 1
  const Case cases[] = {
      {"invalid coeff_token", CavlcBlock::Luma4x4, "0000000000000001", 0, 16, -7},
      {"16 coefficients in an AC block", CavlcBlock::Luma4x4, sixteen + std::string(200, '1'), 0, 15, -7},
      {"TotalCoeff + total_zeros past 15", CavlcBlock::Luma4x4,
       fourteen + levels14 + zyntest::kTotalZeros4x4Bits[14][2], 0, 15, 14},
      {"level_prefix of 35", CavlcBlock::Luma4x4,
       std::string(zyntest::kCoeffTokenNC0Bits[4 + 0]) + std::string(40, '0') + "1", 0, 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto words = zyntest::WordsFromBits(c.bits, 40);
    const uint32_t* stream = words.data();
    int32_t offset = 31;
    int16_t block[16];
    int16_t* dst = block;
    int16_t count = -7;
    EXPECT_EQ(Decode<int16_t>(c.kind, &stream, &offset, &count, &dst, c.nC, c.maxNumCoeff, kZigzag4x4), StatusVLCError);
    EXPECT_EQ(stream, words.data());
    EXPECT_EQ(offset, 31);
    EXPECT_EQ(dst, block);
    EXPECT_EQ(count, c.count);
  }
}

// total_zeros 000000000 is no code of the TotalCoeff 1 table: the count is written and the block cleared, the
// stream pointer stays; the plain form sets the cursor back, the Idxs form leaves it after the bits it read.
TEST(Cavlc, BadTotalZerosCode) {
  const CavlcTables& t = CavlcTables::Get();
  const auto words = zyntest::WordsFromBits(std::string(zyntest::kCoeffTokenNC0Bits[4 + 1]) + "0" + "000000000", 4);
  for (int form = 0; form < 2; ++form) {
    const uint32_t* stream = words.data();
    int32_t offset = 31;
    int16_t block[16];
    std::fill(block, block + 16, int16_t(7));
    int16_t* dst = block;
    int16_t count = -7;
    const ZynStatus s =
        form ? zyniDecodeCAVLCCoeffsIdxs_H264_1u16s(&stream, &offset, &count, &dst, 0, 16, t.CoeffToken(),
                                                    t.totalZeros4x4, t.runBefore, kZigzag4x4, 0, 15)
             : zyniDecodeCAVLCCoeffs_H264_1u16s(&stream, &offset, &count, &dst, 0, 16, t.CoeffToken(), t.totalZeros4x4,
                                                t.runBefore, kZigzag4x4);
    EXPECT_EQ(s, StatusVLCError);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dst, block);
    for (int16_t v : block) EXPECT_EQ(v, 0);
    EXPECT_EQ(stream, words.data());
    EXPECT_EQ(offset, form ? 31 - 3 - 9 : 31);  // the token, the sign and the table's 9-bit lookup
  }
}

TEST(Cavlc, IdxsForm) {
  const CavlcTables& t = CavlcTables::Get();
  auto decode = [&](const std::string& bits, int nC, int start, int end, int16_t* block, int16_t& count) {
    const auto words = zyntest::WordsFromBits(bits, 40);
    const uint32_t* stream = words.data();
    int32_t offset = 31;
    int16_t* dst = block;
    const ZynStatus s = zyniDecodeCAVLCCoeffsIdxs_H264_1u16s(&stream, &offset, &count, &dst, nC,
                                                             static_cast<int16_t>(end - start + 1), t.CoeffToken(),
                                                             end - start + 1 >= 9   ? t.totalZeros4x4
                                                             : end - start + 1 >= 5 ? t.totalZeros2x4
                                                                                    : t.totalZeros2x2,
                                                             t.runBefore, kZigzag4x4, start, end);
    return std::make_pair(s, static_cast<int>((stream - words.data()) * 32 + 31 - offset));
  };
  // The full range decodes as the plain 4x4 form.
  zyntest::Random random(5);
  for (int n = 0; n < 300; ++n) {
    auto block = RandomBlock<int16_t>(random, kLuma, 100);
    const int nC = static_cast<int>(random.Uniform(0, 9));
    const auto p = Prepare<int16_t>(CavlcBlock::Luma4x4, block.data(), 0, 15, kZigzag4x4);
    const std::string bits =
        zyntest::WriteCavlc(CavlcBlock::Luma4x4, nC, 16, p.ones, p.signs, p.count, p.zeros, p.levels, p.runs);
    int16_t out[16] = {};
    int16_t count = -1;
    const auto [status, used] = decode(bits, nC, 0, 15, out, count);
    ASSERT_EQ(status, StatusOk);
    ASSERT_EQ(used, static_cast<int>(bits.size()));
    ASSERT_EQ(count, p.count);
    if (count) {
      ASSERT_EQ(std::vector<int16_t>(out, out + 16), block);
    }
  }
  // A one-position range: the code of 2/2 (rank 2 in list 0) stands for 1/0, the level at startIdx.
  int16_t out[16] = {};
  int16_t count = -1;
  auto r = decode(std::string(zyntest::kCoeffTokenNC0Bits[2 * 4 + 2]) + "1", 0, 5, 5, out, count);
  EXPECT_EQ(r.first, StatusOk);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(out[kZigzag4x4[5]], 2);  // the first level of a block with no trailing one is at least 2
  r = decode("1", 0, 5, 5, out, count);
  EXPECT_EQ(r.first, StatusOk);
  EXPECT_EQ(count, 0);
  // Rank 3 (3/3) has no pair in a one-position range.
  r = decode(zyntest::kCoeffTokenNC0Bits[3 * 4 + 3], 0, 5, 5, out, count);
  EXPECT_EQ(r.first, StatusVLCError);
  EXPECT_EQ(r.second, 0);
  // A range that would carry a scan index past 15.
  r = decode(std::string(zyntest::kCoeffTokenNC0Bits[2 * 4 + 2]) + "00" + zyntest::kTotalZeros4x4Bits[2][0], 0, 15, 16,
             out, count);
  EXPECT_EQ(r.first, StatusVLCError);
  EXPECT_EQ(r.second, 0);
}

TEST(Cavlc, BadArguments) {
  const CavlcTables& t = CavlcTables::Get();
  const uint32_t words[4] = {};
  const uint32_t* stream = words;
  int32_t offset = 31;
  int16_t count = -7;
  int16_t block[16] = {};
  int16_t* dst = block;
  int16_t* nullDst = nullptr;
  const uint32_t* nullStream = nullptr;
  const int32_t* noTokens[3] = {};
  const auto tk = t.CoeffToken();
  struct Case {
    const uint32_t** s;
    int32_t* o;
    int16_t* n;
    int16_t** d;
    int nC, max;
    const int32_t* const* tokens;
    const int32_t* scan;
    ZynStatus status;
  };
  for (const Case& c : {Case{nullptr, &offset, &count, &dst, 0, 16, tk, kZigzag4x4, StatusNullPointer},
                        Case{&stream, nullptr, &count, &dst, 0, 16, tk, kZigzag4x4, StatusNullPointer},
                        Case{&stream, &offset, nullptr, &dst, 0, 16, tk, kZigzag4x4, StatusNullPointer},
                        Case{&stream, &offset, &count, nullptr, 0, 16, tk, kZigzag4x4, StatusNullPointer},
                        Case{&nullStream, &offset, &count, &dst, 0, 16, tk, kZigzag4x4, StatusNullPointer},
                        Case{&stream, &offset, &count, &nullDst, 0, 16, tk, kZigzag4x4, StatusNullPointer},
                        Case{&stream, &offset, &count, &dst, 0, 16, nullptr, kZigzag4x4, StatusNullPointer},
                        Case{&stream, &offset, &count, &dst, 0, 16, tk, nullptr, StatusNullPointer},
                        Case{&stream, &offset, &count, &dst, 0, 14, tk, kZigzag4x4, StatusOutOfRange},
                        Case{&stream, &offset, &count, &dst, -1, 16, tk, kZigzag4x4, StatusOutOfRange},
                        Case{&stream, &offset, &count, &dst, 3, 16, noTokens, kZigzag4x4, StatusNullPointer}}) {
    EXPECT_EQ(zyniDecodeCAVLCCoeffs_H264_1u16s(c.s, c.o, c.n, c.d, c.nC, static_cast<int16_t>(c.max), c.tokens,
                                               t.totalZeros4x4, t.runBefore, c.scan),
              c.status);
    if (c.max == 16) {
      EXPECT_EQ(zyniDecodeCAVLCCoeffsIdxs_H264_1u16s(c.s, c.o, c.n, c.d, c.nC, 16, c.tokens, t.totalZeros4x4,
                                                     t.runBefore, c.scan, 0, 15),
                c.status);
    }
    EXPECT_EQ(stream, words);
    EXPECT_EQ(offset, 31);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(dst, block);
  }
  EXPECT_EQ(
      zyniDecodeCAVLCCoeffs_H264_1u16s(&stream, &offset, &count, &dst, 0, 16, tk, nullptr, t.runBefore, kZigzag4x4),
      StatusNullPointer);
  // nC of 8 or more reads no table.
  const uint32_t empty[4] = {0x0C000000};  // 000011
  const uint32_t* e = empty;
  EXPECT_EQ(zyniDecodeCAVLCCoeffs_H264_1u16s(&e, &offset, &count, &dst, 8, 16, noTokens, t.totalZeros4x4, t.runBefore,
                                             kZigzag4x4),
            StatusOk);
  EXPECT_EQ(count, 0);
  // A missing total_zeros table is found when it is needed; the cursor stays where decoding stopped.
  const int32_t* noZeros[16] = {};
  const auto w = zyntest::WordsFromBits(std::string(zyntest::kCoeffTokenNC0Bits[4 + 1]) + "0", 4);
  const uint32_t* ws = w.data();
  offset = 31;
  count = -7;
  int32_t wide[16];
  int32_t* wideDst = wide;
  EXPECT_EQ(
      zyniDecodeCAVLCCoeffs_H264_1u32s(&ws, &offset, &count, &wideDst, 0, 16, tk, noZeros, t.runBefore, kZigzag4x4),
      StatusNullPointer);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(offset, 31 - 3);
  // The chroma DC forms.
  int32_t block32[8];
  int32_t* dst32 = block32;
  offset = 31;
  stream = words;
  EXPECT_EQ(
      zyniDecodeCAVLCChromaDcCoeffs_H264_1u32s(&stream, &offset, &count, &dst32, nullptr, t.totalZeros2x2, t.runBefore),
      StatusNullPointer);
  EXPECT_EQ(
      zyniDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&stream, &offset, &count, &dst, t.chromaDc422, nullptr, t.runBefore),
      StatusNullPointer);
  EXPECT_EQ(zyniDecodeCAVLCChroma422DcCoeffs_H264_1u32s(&stream, &offset, nullptr, &dst32, t.chromaDc422,
                                                        t.totalZeros2x4, t.runBefore),
            StatusNullPointer);
  // The 16-bit 2x2 form tests the destination only when the code needs it.
  const uint32_t none[2] = {0x40000000};  // 01
  const uint32_t* ns = none;
  EXPECT_EQ(zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(&ns, &offset, &count, nullptr, nullptr, nullptr, nullptr),
            StatusOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(
      zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(&stream, &offset, &count, &dst, nullptr, t.totalZeros2x2, t.runBefore),
      StatusNullPointer);
}

// The preparation against the Part's worked examples.
TEST(CavlcPrepare, WorkedExamples) {
  int16_t block[16] = {};
  // From the highest scan index down: +1, 0, -1, 1, -1 at indices 6..2, then 3 at index 0.
  block[kZigzag4x4[6]] = 1, block[kZigzag4x4[4]] = -1, block[kZigzag4x4[3]] = 1, block[kZigzag4x4[2]] = -1;
  block[kZigzag4x4[0]] = 3;
  auto p = Prepare<int16_t>(CavlcBlock::Luma4x4, block, 0, 15, kZigzag4x4);
  EXPECT_EQ(p.status, StatusOk);
  EXPECT_EQ(p.ones, 3);
  EXPECT_EQ(p.signs, 2);
  EXPECT_EQ(p.count, 5);
  EXPECT_EQ(p.zeros, 2);
  EXPECT_EQ(p.levels[0], -1);
  EXPECT_EQ(p.levels[1], 3);
  EXPECT_EQ(p.levels[2], 0x5555);
  EXPECT_EQ(p.runs[0], 1);
  EXPECT_EQ(p.runs[1], 0);
  EXPECT_EQ(p.runs[2], 0);
  EXPECT_EQ(p.runs[3], 1);
  EXPECT_EQ(p.runs[4], 0x55);
  // A ±1 after a larger level is a level.
  int32_t b2[16] = {};
  b2[kZigzag4x4[9]] = 5, b2[kZigzag4x4[8]] = 1;
  auto q = Prepare<int32_t>(CavlcBlock::Luma4x4, b2, 1, 15, kZigzag4x4);
  EXPECT_EQ(q.ones, 0);
  EXPECT_EQ(q.count, 2);
  EXPECT_EQ(q.zeros, 7);  // indices 1..7 below the lowest
  EXPECT_EQ(q.levels[0], 5);
  EXPECT_EQ(q.levels[1], 1);
  // All zero: total_zeros counts the examined positions.
  int16_t zero[16] = {};
  EXPECT_EQ(Prepare<int16_t>(CavlcBlock::Luma4x4, zero, 3, 9, kZigzag4x4).zeros, 7);
  EXPECT_EQ(Prepare<int16_t>(CavlcBlock::ChromaDc2x2, zero, 0, 0, nullptr).zeros, 4);
  EXPECT_EQ(Prepare<int16_t>(CavlcBlock::ChromaDc2x4, zero, 0, 0, nullptr).zeros, 8);
  // startIdx equal to endIdx examines one coefficient.
  zero[kZigzag4x4[4]] = -1;
  auto one = Prepare<int16_t>(CavlcBlock::Luma4x4, zero, 4, 4, kZigzag4x4);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.signs, 1);
  EXPECT_EQ(one.zeros, 0);
  // 2x4 with only raster 4 set: scan index 3.
  int32_t dc[8] = {0, 0, 0, 0, 9, 0, 0, 0};
  auto d = Prepare<int32_t>(CavlcBlock::ChromaDc2x4, dc, 0, 0, nullptr);
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(d.zeros, 3);
  EXPECT_EQ(d.levels[0], 9);
}

TEST(CavlcPrepare, BadArguments) {
  int16_t b[16] = {};
  int32_t b32[16] = {};
  uint8_t u[4];
  int16_t l[16];
  int32_t l32[16];
  uint8_t r[16];
  EXPECT_EQ(zyniEncodeChromaDcCoeffsCAVLC_H264_16s(nullptr, u, u + 1, u + 2, u + 3, l, r), StatusNullPointer);
  EXPECT_EQ(zyniEncodeChromaDcCoeffsCAVLC_H264_16s(b, u, u + 1, u + 2, u + 3, l, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniEncodeCoeffsCAVLCChromaDC2x2_H264_32s(b32, nullptr, u + 1, u + 2, u + 3, l32, r), StatusNullPointer);
  EXPECT_EQ(zyniEncodeCoeffsCAVLCChromaDC2x4_H264_16s(b, u, nullptr, u + 2, u + 3, l, r), StatusNullPointer);
  EXPECT_EQ(zyniEncodeCoeffsCAVLCChromaDC2x4_H264_32s(b32, u, u + 1, u + 2, u + 3, nullptr, r), StatusNullPointer);
  memset(u, 0xCC, sizeof u);
  EXPECT_EQ(zyniEncodeCoeffsCAVLC_H264_16s(b, 0, nullptr, 15, u, u + 1, u + 2, u + 3, l, r), StatusNullPointer);
  EXPECT_EQ(zyniEncodeCoeffsCAVLC_H264_16s(b, 0, kZigzag4x4, 16, u, u + 1, u + 2, u + 3, l, r), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsCAVLC_H264_16s(b, 5, kZigzag4x4, 4, u, u + 1, u + 2, u + 3, l, r), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsCAVLC_H264_32s(b32, -1, kZigzag4x4, 4, u, u + 1, u + 2, u + 3, l32, r), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsCAVLC_H264_32s(b32, 0, kZigzag4x4, 16, u, u + 1, u + 2, u + 3, l32, r), StatusOutOfRange);
  for (uint8_t v : u) EXPECT_EQ(v, 0xCC);
}

}  // namespace

// The position is not range-checked: any value decodes to a status, with the cursor arithmetic wrapping (the
// sanitizer build checks that).
TEST(Cavlc, AnyPositionDecodesToAStatus) {
  const CavlcTables& t = CavlcTables::Get();
  const std::vector<uint32_t> words(48, 0x5A5A5A5Au);
  for (int32_t position : {INT32_MIN, INT32_MIN + 3, -1000000, -1, 32, 1 << 30, INT32_MAX}) {
    const uint32_t* stream = words.data() + 1;
    int32_t offset = position;
    int16_t count, block[16];
    int16_t* dst = block;
    const ZynStatus s = zyniDecodeCAVLCCoeffs_H264_1u16s(&stream, &offset, &count, &dst, 0, 16, t.CoeffToken(),
                                                         t.totalZeros4x4, t.runBefore, kZigzag4x4);
    EXPECT_TRUE(s == StatusOk || s == StatusVLCError) << position;
    EXPECT_LE(stream, words.data() + 41) << position;
  }
}
