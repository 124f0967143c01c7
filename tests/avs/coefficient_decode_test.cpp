#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avs_reference.h"
#include "support/bits.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zynqo::avs::VLCTable;

struct Set {
  const VLCTable* tables;
  int count;
  int escapeOrder;
  ZynStatus(ZYNAPI* decode)(const uint32_t**, int32_t*, int32_t*, int16_t*, uint32_t);
};
const Set kSets[] = {
    {zynqo::avs::kIntraLumaVLC, 7, zynqo::avs::kIntraLumaVLCEscapeOrder, zyniDecodeLumaBlockIntra_AVS_1u16s},
    {zynqo::avs::kInterLumaVLC, 7, zynqo::avs::kInterLumaVLCEscapeOrder, zyniDecodeLumaBlockInter_AVS_1u16s},
    {zynqo::avs::kChromaVLC, 5, zynqo::avs::kChromaVLCEscapeOrder, zyniDecodeChromaBlock_AVS_1u16s},
};

std::string ExpGolomb(uint64_t codeNumber, int k) {
  const uint64_t v = codeNumber + (uint64_t{1} << k);
  int bits = 0;
  while ((v >> bits) > 1) ++bits;
  std::string out(size_t(bits - k), '0');
  for (int b = bits; b >= 0; --b) out += (v >> b) & 1 ? '1' : '0';
  return out;
}

// Encodes pairs (in decoding order, from the block's end towards DC) as the standard's encoder would,
// ending with the end-of-block code of the table then in use.
std::string Encode(const Set& set, const std::vector<std::pair<int, int>>& pairs, bool endOfBlock = true) {
  const VLCTable* table = &set.tables[0];
  std::string bits;
  auto switchFor = [&](int magnitude) {
    if (table->ceiling >= 0 && magnitude > table->ceiling) {
      int t = 1;
      while (t < set.count - 1 && magnitude > set.tables[t].ceiling) ++t;
      table = &set.tables[t];
    }
  };
  for (auto [run, level] : pairs) {
    int code = -1;
    for (int c = 0; c < 59; ++c)
      if (table->pairs[c].run == run && table->pairs[c].level == level) code = c;
    const int magnitude = level < 0 ? -level : level;
    if (code >= 0) {
      bits += ExpGolomb(uint64_t(code), table->order);
    } else {
      const int reference = run <= table->maxRun ? table->referenceLevel[run] : 1;
      bits += ExpGolomb(uint64_t(59 + 2 * run + (level > 0)), table->order);  // odd codes are negative
      bits += ExpGolomb(uint64_t(magnitude - reference), set.escapeOrder);
    }
    switchFor(magnitude);
  }
  if (endOfBlock)
    for (int c = 0; c < 59; ++c)
      if (table->pairs[c].run == 64) return bits + ExpGolomb(uint64_t(c), table->order);
  return bits;
}

struct Decoded {
  ZynStatus status;
  int32_t count = -7;
  std::vector<int16_t> block = std::vector<int16_t>(64, 77);
  size_t bitsRead = 0;
};

Decoded Decode(const Set& set, const std::string& bits, uint32_t scanType = 0, int32_t startOffset = 31) {
  const auto words = zyntest::WordsFromBits(std::string(size_t(31 - startOffset), '0') + bits, 1);
  const uint32_t* p = words.data();
  int32_t offset = startOffset;
  Decoded d;
  d.status = set.decode(&p, &offset, &d.count, d.block.data(), scanType);
  d.bitsRead = size_t(p - words.data()) * 32 + size_t(31 - offset) - size_t(31 - startOffset);
  return d;
}

// Random blocks, coded and decoded: every coefficient lands where the scan puts it, and the count is
// the number of positions the pairs cover.
TEST(AVSDecode, RoundTripsRandomBlocks) {
  zyntest::Random random(11);
  for (const Set& set : kSets) {
    for (int trial = 0; trial < 400; ++trial) {
      std::vector<std::pair<int, int>> pairs;
      int positions = 0;
      const int wanted = int(random.Uniform(1, 64));
      while (positions < wanted) {
        const int run = random.Uniform(0, 3) ? 0 : int(random.Uniform(0, 63 - positions));
        if (positions + run > 63) break;
        int level = int(random.Uniform(1, random.Uniform(0, 4) ? 3 : 3000));
        if (random.Coin()) level = -level;
        pairs.push_back({run, level});
        positions += run + 1;
      }
      const uint32_t scanType = uint32_t(random.Uniform(0, 1));
      const std::string bits = Encode(set, pairs);
      const Decoded d = Decode(set, bits, scanType, int32_t(random.Uniform(0, 31)));
      ASSERT_EQ(d.status, StatusOk);
      EXPECT_EQ(d.bitsRead, bits.size());
      EXPECT_EQ(d.count, scanType ? 63 : positions);
      std::vector<int16_t> expected(64, 0);
      int index = -1;
      for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        index += it->first + 1;
        expected[avstest::kScan[scanType][index]] = int16_t(it->second);
      }
      ASSERT_EQ(d.block, expected);
    }
  }
}

TEST(AVSDecode, WorkedExamples) {
  const Set& intra = kSets[0];
  const Set& inter = kSets[1];
  {  // the end of block first: an empty block
    const Decoded d = Decode(intra, ExpGolomb(58, 2));
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.block, std::vector<int16_t>(64, 0));
    EXPECT_EQ(d.bitsRead, ExpGolomb(58, 2).size());
    EXPECT_EQ(Decode(intra, ExpGolomb(58, 2), 1).count, 63);
  }
  {  // code 0 of table 0, then the end of block of table 1 (code number 8)
    const Decoded d = Decode(intra, ExpGolomb(0, 2) + ExpGolomb(8, 2));
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(d.block[0], 1);
  }
  {  // inter: the first code number is order 3, the next ones order 2
    const std::string bits = ExpGolomb(0, 3) + ExpGolomb(2, 2);
    const Decoded d = Decode(inter, bits);
    EXPECT_EQ(d.bitsRead, bits.size());
    EXPECT_EQ(d.count, 1);
  }
  {  // an escape of run 30 (above table 0's MaxRun) takes the reference level 1: increment 4 gives 5
    const std::string bits = ExpGolomb(59 + 60 + 1, 2) + ExpGolomb(4, 1) + ExpGolomb(6, 2);
    const Decoded d = Decode(intra, bits);
    EXPECT_EQ(d.count, 31);
    EXPECT_EQ(d.block[avstest::kScan[0][30]], 5);
  }
  {  // an escape level past 16 bits keeps its low 16 bits
    const std::string bits = ExpGolomb(60, 2) + ExpGolomb(70000 - 4, 1) + ExpGolomb(0, 2);
    const Decoded d = Decode(intra, bits);
    EXPECT_EQ(d.block[0], int16_t(70000 & 0xFFFF));
  }
  {  // the longest escape increment taken has 31 bits from its 1 bit on; one more is refused
    const uint64_t longest = (uint64_t{1} << 31) - 3;  // 29 zeros at order 1
    const Decoded d = Decode(intra, ExpGolomb(60, 2) + ExpGolomb(longest, 1) + ExpGolomb(0, 2));
    EXPECT_EQ(d.status, StatusOk);
    EXPECT_EQ(d.block[0], int16_t((longest + 4) & 0xFFFF));
    EXPECT_EQ(Decode(intra, ExpGolomb(60, 2) + ExpGolomb(longest + 1, 1) + ExpGolomb(0, 2)).status, StatusVLCError);
  }
  {  // a run past position 63 ends the block, keeping the pairs before it
    const std::string bits = Encode(intra, {{40, 1}}, false) + ExpGolomb(59 + 2 * 30, 2) + ExpGolomb(0, 1);
    const Decoded d = Decode(intra, bits);
    EXPECT_EQ(d.bitsRead, bits.size());
    EXPECT_EQ(d.status, StatusOk);
    EXPECT_EQ(d.count, 41);
    EXPECT_EQ(d.block[avstest::kScan[0][40]], 1);
  }
}

// A damaged or zero-filled stream: no code has more than 31 bits after its zeros, so the decoder
// stops with nothing written.
TEST(AVSDecode, RefusesOverlongCodes) {
  for (const Set& set : kSets) {
    for (const std::string& bits : {std::string(200, '0'), ExpGolomb(0, 2) + std::string(40, '0') + "1"}) {
      const auto words = zyntest::WordsFromBits(bits, 2);
      const uint32_t* p = words.data();
      int32_t offset = 31, count = -7;
      std::vector<int16_t> block(64, 77);
      EXPECT_EQ(set.decode(&p, &offset, &count, block.data(), 0), StatusVLCError);
      EXPECT_EQ(p, words.data());
      EXPECT_EQ(offset, 31);
      EXPECT_EQ(count, -7);
      EXPECT_EQ(block, std::vector<int16_t>(64, 77));
    }
  }
}

TEST(AVSDecode, NullPointers) {
  const uint32_t words[2] = {0x80000000u, 0};
  const uint32_t* p = words;
  const uint32_t* none = nullptr;
  int32_t offset = 31, count = 0;
  int16_t block[64];
  for (const Set& set : kSets) {
    EXPECT_EQ(set.decode(nullptr, &offset, &count, block, 0), StatusNullPointer);
    EXPECT_EQ(set.decode(&none, &offset, &count, block, 0), StatusNullPointer);
    EXPECT_EQ(set.decode(&p, nullptr, &count, block, 0), StatusNullPointer);
    EXPECT_EQ(set.decode(&p, &offset, nullptr, block, 0), StatusNullPointer);
    EXPECT_EQ(set.decode(&p, &offset, &count, nullptr, 0), StatusNullPointer);
  }
}

}  // namespace
