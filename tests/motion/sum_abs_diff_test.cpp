/*
 * Checks the sum-of-absolute-differences functions against plain loops that add the distances one
 * sample at a time. Tables pair block sizes with function pointers, so one checker can drive many
 * entry points; the reference side of the model comes from Predict, which also covers the
 * half-sample positions. Source and reference blocks get the exact footprint a call needs, with
 * odd, negative or aligned steps. Hand-computed extremes, guard values behind the outputs and
 * calls with bad arguments complete the checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "motion/motion_model.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using motiontest::Predict;
using zyntest::Block;

// Sums in 64 bits, so the expected value cannot wrap where a 32-bit or 16-bit result might. With
// channel -1 each sample counts; with 0 or 1 just the even or odd x do, which picks one half of
// interleaved pairs. The distance is handed to Predict: 1 for plain samples, 2 for pairs, where
// the horizontal neighbour of the same channel lies two samples away.
template <class T>
int64_t ModelSAD(const Block<T>& src, const Block<T>& ref, int position, int distance = 1, int channel = -1) {
  int64_t sum = 0;
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      if (channel < 0 || x % 2 == channel) sum += std::llabs(src.Get(x, y) - Predict(ref, x, y, position, distance, 0));
  return sum;
}

// Both steps are in bytes, for 16-bit samples too: a packed row of 16 such samples has step 32.
// The last argument is the prediction type.
template <class T>
using BlockCall = ZynStatus(ZYNAPI*)(const T*, int32_t, const T*, int32_t, int32_t*, int32_t);

template <class T>
struct BlockCase {
  const char* name;
  BlockCall<T> call;
  int width, height;
  // When false, the expected position is 0 for each type tried, so the call must give the same
  // full-sample sum whatever type it gets.
  bool halfSample;  // reads predictionType; otherwise always full sample
};

const BlockCase<uint8_t> k8u[] = {
    {"16x16", zyniSAD16x16_8u32s, 16, 16, true}, {"16x8", zyniSAD16x8_8u32s_C1R, 16, 8, true},
    {"8x8", zyniSAD8x8_8u32s_C1R, 8, 8, true},   {"8x16", zyniSAD8x16_8u32s_C1R, 8, 16, false},
    {"8x4", zyniSAD8x4_8u32s_C1R, 8, 4, false},  {"4x8", zyniSAD4x8_8u32s_C1R, 4, 8, false},
    {"4x4", zyniSAD4x4_8u32s, 4, 4, false},
};
const BlockCase<uint16_t> k16u[] = {
    {"16x16", zyniSAD16x16_16u32s_C1R, 16, 16, true},
    {"8x8", zyniSAD8x8_16u32s_C1R, 8, 8, true},
    {"4x4", zyniSAD4x4_16u32s_C1R, 4, 4, true},
};

// Positions from bits 2 and 3 (other bits, and values outside 0 .. 15, ignored); reference blocks of the exact
// footprint of the position, misaligned, with steps of either sign; random and extreme samples. Source rows that
// all start on 16 bytes (steps of 64, malloc's alignment) may take other loads than misaligned ones.
template <class T>
void CheckBlocks(const BlockCase<T>& c, int64_t maxSample, zyntest::Random& random) {
  for (int32_t type : {0, 4, 8, 12, 1, 5, 10, 15, 16, -1, -4}) {
    for (int fill = 0; fill < 12; ++fill) {
      // Bit 1 of the position asks for one more reference column and bit 0 for one more row, as
      // the size of ref below shows.
      const int position = c.halfSample ? motiontest::PositionOfType(type) : 0;
      // The twelve fills cross two layouts with six contents: fills 0 to 5 use misaligned sources
      // and 6 to 11 aligned ones, odd fills walk upwards in memory, and fill % 6 picks the
      // samples.
      const int sign = fill % 2 ? -1 : 1;
      const bool alignedSrc = fill >= 6;
      // For 16-bit samples and width 16 this is 2 * 19 + 1 = 39 bytes, so every second row starts
      // at an address of the other parity.
      const int step = int(sizeof(T)) * (c.width + 3) + 1;  // odd: 16-bit rows at odd addresses
      Block<T> src(c.width, c.height, alignedSrc ? sign * 64 : step, alignedSrc ? 0 : 1);
      // Without slack in the size, a call that reads a column or row its position does not need
      // leaves the block. A 16x16 case at position 3 gets 17x17 samples, at position 0 just 16x16.
      Block<T> ref(c.width + (position >> 1), c.height + (position & 1), sign * (step + 2), 3);
      if (fill % 6 < 4) {
        src.FillExtreme(zyntest::kExtremes[fill % 6], 0, maxSample, random);
        // The reference takes the extremes in reverse order, so source pattern 0 meets reference
        // pattern 3 and the two sides never share a pattern.
        ref.FillExtreme(zyntest::kExtremes[3 - fill % 6], 0, maxSample, random);
      } else {
        src.FillRandom(random, 0, maxSample);
        ref.FillRandom(random, 0, maxSample);
      }
      // A sum of absolute values cannot be negative, so -1 left in place shows that nothing was
      // stored.
      int32_t sad = -1;
      ASSERT_EQ(c.call(src.Data(), src.Step(), ref.Data(), ref.Step(), &sad, type), StatusOk);
      ASSERT_EQ(sad, ModelSAD(src, ref, position)) << c.name << " type " << type << " fill " << fill;
    }
  }
}

TEST(SumAbsDiff, OneBlockMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const auto& c : k8u) CheckBlocks(c, 255, random);
  for (const auto& c : k16u) CheckBlocks(c, 65535, random);
  // The largest sums: 255 against 0, and 65535 against 0 (all 16 bits count).
  Block<uint8_t> high(16, 16), low(16, 16);
  high.CopyFrom(std::vector<uint8_t>(256, 255));
  low.CopyFrom(std::vector<uint8_t>(256, 0));
  int32_t sad;
  ASSERT_EQ(zyniSAD16x16_8u32s(high.Data(), 16, low.Data(), 16, &sad, 0), StatusOk);
  // 256 * 255 = 65280.
  EXPECT_EQ(sad, 65280);
  Block<uint16_t> high16(16, 16), low16(16, 16);
  high16.CopyFrom(std::vector<uint16_t>(256, 65535));
  low16.CopyFrom(std::vector<uint16_t>(256, 0));
  ASSERT_EQ(zyniSAD16x16_16u32s_C1R(high16.Data(), 32, low16.Data(), 32, &sad, 0), StatusOk);
  // 256 * 65535 = 16776960, which needs 24 bits; the sum has to be kept wider than the samples.
  EXPECT_EQ(sad, 256 * 65535);
}

TEST(SumAbsDiff, TwoChannels) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int32_t type : {0, 4, 8, 12}) {
    const int position = motiontest::PositionOfType(type);
    // Eight pairs make 16 samples a row. A horizontal half-sample position needs one more pair,
    // hence two more samples (position & 2), while a vertical one needs a single extra row.
    Block<uint8_t> src(16, 8, 19, 1), ref(16 + (position & 2), 8 + (position & 1), 21, 0);
    src.FillRandom(random, 0, 255);
    ref.FillRandom(random, 0, 255);
    int32_t u = -1, v = -1;
    ASSERT_EQ(zyniSAD8x8_8u32s_C2R(src.Data(), src.Step(), ref.Data(), ref.Step(), &u, &v, type), StatusOk);
    // The even samples go to the first output and the odd ones to the second; distance 2 keeps the
    // interpolation within one channel.
    EXPECT_EQ(u, ModelSAD(src, ref, position, 2, 0)) << type;
    EXPECT_EQ(v, ModelSAD(src, ref, position, 2, 1)) << type;
  }
  // Only the exact codes measure; any other value stores zeros.
  uint8_t block[18 * 9] = {1, 2, 3};
  // Unlike the one-block forms, which look at bits 2 and 3 alone, this one compares the whole
  // value. A full-sample measure would be visible here: for block against block + 1 the first
  // channel gives |1 - 2| + |3 - 0| = 4.
  for (int32_t type : {1, 3, 16, -4}) {
    int32_t u = -1, v = -1;
    ASSERT_EQ(zyniSAD8x8_8u32s_C2R(block, 18, block + 1, 18, &u, &v, type), StatusOk);
    EXPECT_EQ(u + v, 0);
  }
  // Null pointers first, then the steps; nothing is written on either.
  int32_t u = 7, v = 7;
  // Step 0 is bad as well in this call, so the expected status fixes the order of the two checks.
  EXPECT_EQ(zyniSAD8x8_8u32s_C2R(block, 0, block, 18, &u, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniSAD8x8_8u32s_C2R(block, 0, block, 18, &u, &v, 0), StatusBadStep);
  // A negative step is refused here, although the one-block forms accept it.
  EXPECT_EQ(zyniSAD8x8_8u32s_C2R(block, 18, block, -18, &u, &v, 0), StatusBadStep);
  EXPECT_EQ(u + v, 14);
}

TEST(SumAbsDiff, SubBlocksInRasterOrder) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int fill = 0; fill < 5; ++fill) {
    Block<uint8_t> src(16, 16, 17, 1), ref(16, 16, -19, 0);
    Block<uint16_t> src16(16, 16, 35, 1), ref16(16, 16, 38, 0);
    if (fill < 4) {
      src.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
      src16.FillExtreme(zyntest::kExtremes[fill], 0, 65535, random);
    } else {
      src.FillRandom(random, 0, 255);
      src16.FillRandom(random, 0, 65535);
    }
    ref.FillRandom(random, 0, 255);
    ref16.FillRandom(random, 0, 65535);
    // 16 bits hold the sums of 8-bit samples: at most 16 * 255 = 4080 for a 4x4 block and 64 * 255
    // = 16320 for an 8x8 one. The 16-bit samples reach 64 * 65535 = 4194240 and need 32.
    uint16_t s4[16], s8[4];
    uint32_t w4[16], w8[4];
    // The last argument differs from call to call (99, 12, 4, 8), yet the expected sums are
    // full-sample ones throughout: it has no effect on these forms.
    ASSERT_EQ(zyniSAD16x16Blocks4x4_8u16u(src.Data(), src.Step(), ref.Data(), ref.Step(), s4, 99), StatusOk);
    ASSERT_EQ(zyniSAD16x16Blocks8x8_8u16u(src.Data(), src.Step(), ref.Data(), ref.Step(), s8, 12), StatusOk);
    // Odd steps lose their lowest bit in the 16-bit forms: the blocks were laid out with the even step below.
    ASSERT_EQ(zyniSAD16x16Blocks4x4_16u32u_C1R(src16.Data(), src16.Step(), ref16.Data(), ref16.Step() + 1, w4, 4),
              StatusOk);
    ASSERT_EQ(zyniSAD16x16Blocks8x8_16u32u_C1R(src16.Data(), src16.Step(), ref16.Data(), ref16.Step(), w8, 8),
              StatusOk);
    int64_t e4[16] = {}, e8[4] = {}, f4[16] = {}, f8[4] = {};
    Block<uint16_t> evenSrc(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // src16's step is 35: rows are read 34 bytes apart, so row y starts y bytes before sample (0, y).
        const uint8_t* row = reinterpret_cast<const uint8_t*>(src16.Data()) + 34 * y;
        uint16_t s;
        // The address may be odd, so the sample is copied out by bytes. Get would follow the step
        // of 35 and return other samples than the call reads.
        memcpy(&s, row + 2 * x, 2);
        // Blocks are numbered left to right, then down: sample (5, 9) belongs to 4x4 block 4 * 2 +
        // 1 = 9 and to 8x8 block 2 * 1 + 0 = 2.
        e4[4 * (y / 4) + x / 4] += std::abs(src.Get(x, y) - ref.Get(x, y));
        e8[2 * (y / 8) + x / 8] += std::abs(src.Get(x, y) - ref.Get(x, y));
        f4[4 * (y / 4) + x / 4] += std::abs(int(s) - int(ref16.Get(x, y)));
        f8[2 * (y / 8) + x / 8] += std::abs(int(s) - int(ref16.Get(x, y)));
      }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s4[i], e4[i]) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(w4[i], f4[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s8[i], e8[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w8[i], f8[i]) << i;
  }
}

// The mend: every pair adds its true distance, 65535 against 0 included.
TEST(SumAbsDiff, SixteenBitSubBlocksAddTheTrueDistance) {
  Block<uint16_t> high(16, 16), low(16, 16);
  high.CopyFrom(std::vector<uint16_t>(256, 65535));
  low.CopyFrom(std::vector<uint16_t>(256, 0));
  uint32_t s4[16], s8[4];
  ASSERT_EQ(zyniSAD16x16Blocks4x4_16u32u_C1R(high.Data(), 32, low.Data(), 32, s4, 0), StatusOk);
  // The operands are swapped against the call above, so the distance is tested with either sign.
  ASSERT_EQ(zyniSAD16x16Blocks8x8_16u32u_C1R(low.Data(), 32, high.Data(), 32, s8, 0), StatusOk);
  for (uint32_t s : s4) EXPECT_EQ(s, 16u * 65535);
  for (uint32_t s : s8) EXPECT_EQ(s, 64u * 65535);
  // A difference of 40000 adds 40000.
  high.Set(0, 0, 40000);
  ASSERT_EQ(zyniSAD16x16Blocks4x4_16u32u_C1R(high.Data(), 32, low.Data(), 32, s4, 0), StatusOk);
  // 40000 is past the signed 16-bit range, so a difference held in 16 signed bits would come out
  // wrong: 983025 + 40000 = 1023025 is expected.
  EXPECT_EQ(s4[0], 15u * 65535 + 40000);
}

using RunCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint16_t*, int32_t);
using RunIndexCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint16_t*, int32_t, int32_t*);

// A run measures one source block against references starting at successive x; the index form also
// reports the best start. A null runIndex means the width has no such form, and the test skips
// that part.
struct RunCase {
  int width;
  RunCall run;
  RunIndexCall runIndex;
};
const RunCase kRuns[] = {{16, zyniSAD16x16xN_8u16u_C1R, zyniSAD16x16xNI_8u16u_C1R},
                         {8, zyniSAD8x8xN_8u16u_C1R, zyniSAD8x8xNI_8u16u_C1R},
                         {4, zyniSAD4x4xN_8u16u_C1R, zyniSAD4x4xNI_8u16u_C1R},
                         {2, zyniSAD2x2xN_8u16u_C1R, nullptr}};

TEST(SumAbsDiff, CandidateRuns) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const RunCase& c : kRuns) {
    for (int32_t numSAD : {8, 15, 16, 33}) {
      // Candidates are handled in groups of eight and a remainder is dropped: 15 gives 8 and 33
      // gives 32.
      const int n = numSAD & ~7;
      // The last candidate starts at x = n - 1, so width + n - 1 columns are just enough: 16 + 8 -
      // 1 = 23.
      Block<uint8_t> src(c.width, c.width, c.width + 1, 1), ref(c.width + n - 1, c.width, -(c.width + n + 2), 0);
      src.FillRandom(random, 0, 255);
      ref.FillRandom(random, 0, 255);
      // Four entries behind the n results keep their fill value, which shows that a count of 15
      // writes 8 sums and not 15.
      std::vector<uint16_t> sad(n + 4, 0xBEEF);
      ASSERT_EQ(c.run(src.Data(), src.Step(), ref.Data(), ref.Step(), sad.data(), numSAD), StatusOk);
      int best = 0;
      for (int k = 0; k < n; ++k) {
        int64_t expected = 0;
        for (int y = 0; y < c.width; ++y)
          for (int x = 0; x < c.width; ++x) expected += std::abs(src.Get(x, y) - ref.Get(x + k, y));
        ASSERT_EQ(sad[k], expected) << c.width << " candidate " << k;
        // The strict comparison keeps the earliest of equal sums, the rule the index form has to
        // follow.
        if (expected < sad[best]) best = k;
      }
      for (int k = n; k < n + 4; ++k) EXPECT_EQ(sad[k], 0xBEEF);
      if (!c.runIndex) continue;
      int32_t index = -1;
      ASSERT_EQ(c.runIndex(src.Data(), src.Step(), ref.Data(), ref.Step(), sad.data(), numSAD, &index), StatusOk);
      EXPECT_EQ(index, best);
    }
  }
  // The largest run value, and ties won by the first: a flat source of 255 on a reference of 0, then a reference
  // whose candidates 1 and 2 match equally well.
  Block<uint8_t> src(16, 16), ref(23, 16);
  src.CopyFrom(std::vector<uint8_t>(256, 255));
  ref.CopyFrom(std::vector<uint8_t>(23 * 16, 0));
  uint16_t sad[8];
  int32_t index = -1;
  ASSERT_EQ(zyniSAD16x16xNI_8u16u_C1R(src.Data(), 16, ref.Data(), 23, sad, 8, &index), StatusOk);
  // 65280 is the largest sum a 16x16 block can give and still fits the 16-bit output. All eight
  // candidates tie, so index 0 wins.
  for (uint16_t s : sad) EXPECT_EQ(s, 65280);
  EXPECT_EQ(index, 0);
  Block<uint8_t> src4(4, 4), ref4(11, 4);
  // Candidate k covers entries k to k + 3 of each row. Candidate 1 sees four zeros and sums to 0;
  // candidate 2 takes in the 9 at entry 5 in each of four rows, 36 in total.
  std::vector<uint8_t> row = {9, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9};
  std::vector<uint8_t> rows;
  for (int y = 0; y < 4; ++y) rows.insert(rows.end(), row.begin(), row.end());
  ref4.CopyFrom(rows);
  src4.CopyFrom(std::vector<uint8_t>(16, 0));
  ASSERT_EQ(zyniSAD4x4xNI_8u16u_C1R(src4.Data(), 4, ref4.Data(), 11, sad, 8, &index), StatusOk);
  EXPECT_EQ(sad[1], 0);
  EXPECT_EQ(sad[2], 36);
  EXPECT_EQ(index, 1);
}

TEST(SumAbsDiff, BadArgumentsWriteNothing) {
  uint8_t p[40 * 16] = {};
  uint16_t sad[16];
  uint32_t wide[16];
  int32_t out = 7, index = 7;
  for (uint16_t& s : sad) s = 0xBEEF;
  // The calls are stored as closures over the locals and run in the loop below, so they share out,
  // index and sad, and one look at these afterwards covers the whole table.
  const std::vector<std::pair<ZynStatus, std::function<ZynStatus()>>> calls = {
      {StatusNullPointer, [&] { return zyniSAD16x16_8u32s(nullptr, 16, p, 16, &out, 0); }},
      {StatusNullPointer, [&] { return zyniSAD8x8_8u32s_C1R(p, 16, nullptr, 16, &out, 0); }},
      {StatusNullPointer, [&] { return zyniSAD16x8_8u32s_C1R(p, 16, p, 16, nullptr, 0); }},
      {StatusNullPointer, [&] { return zyniSAD4x4_16u32s_C1R(nullptr, 16, nullptr, 16, &out, 0); }},
      {StatusNullPointer, [&] { return zyniSAD4x4_8u32s(p, 16, nullptr, 16, &out, 0); }},
      {StatusNullPointer, [&] { return zyniSAD8x16_8u32s_C1R(p, 16, p, 16, nullptr, 0); }},
      {StatusNullPointer, [&] { return zyniSAD16x16Blocks4x4_8u16u(nullptr, 16, p, 16, sad, 0); }},
      {StatusNullPointer, [&] { return zyniSAD16x16Blocks8x8_16u32u_C1R(nullptr, 32, nullptr, 32, wide, 0); }},
      {StatusNullPointer, [&] { return zyniSAD16x16xN_8u16u_C1R(nullptr, 16, p, 40, sad, 0); }},
      {StatusBadSize, [&] { return zyniSAD16x16xN_8u16u_C1R(p, 16, p, 40, sad, 7); }},
      {StatusBadSize, [&] { return zyniSAD8x8xN_8u16u_C1R(p, 16, p, 40, sad, 0); }},
      {StatusBadSize, [&] { return zyniSAD2x2xN_8u16u_C1R(p, 16, p, 40, sad, -1); }},
      {StatusBadSize, [&] { return zyniSAD4x4xNI_8u16u_C1R(p, 16, p, 40, sad, 5, &index); }},
      {StatusNullPointer, [&] { return zyniSAD16x16xNI_8u16u_C1R(p, 16, p, 40, sad, 16, nullptr); }},
      {StatusNullPointer, [&] { return zyniSAD8x8xNI_8u16u_C1R(p, 16, p, 40, nullptr, 16, &index); }},
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].second(), calls[i].first) << i;
  // Both still hold 7. The run counts refused above (7, 5, 0, -1) lie below one group of eight.
  EXPECT_EQ(out + index, 14);
  for (uint16_t s : sad) ASSERT_EQ(s, 0xBEEF);
}

}  // namespace
