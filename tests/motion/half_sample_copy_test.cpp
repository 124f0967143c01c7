/*
 * Checks half-sample copying, averaging and residual addition against the motion model's
 * prediction rule. A table lists the copy and interpolate-average functions, which share one
 * signature, and one test runs them all over flags, rounding values and fills. Other tests cover
 * plain averages, residuals added to a prediction or in place, and a constant added to a block.
 * In-place calls overwrite one of their inputs, so each expectation is computed before the call it
 * judges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "motion/motion_model.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using motiontest::Clamp255;
using motiontest::Predict;
using zyntest::Block;

using HalfPelCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);

struct HalfPelCase {
  const char* name;
  HalfPelCall call;
  int width, height;
  // With this set, the old destination is an input as well, so its contents must be known before
  // the call.
  bool average;  // the interpolate-average form: the destination takes the mean with the prediction
};

const HalfPelCase kHalfPelCases[] = {
    {"Copy16x16HP", zyniCopy16x16HP_8u_C1R, 16, 16, false},
    {"Copy16x8HP", zyniCopy16x8HP_8u_C1R, 16, 8, false},
    {"Copy8x4HP", zyniCopy8x4HP_8u_C1R, 8, 4, false},
    {"Copy8x8HP", zyniCopy8x8HP_8u_C1R, 8, 8, false},
    {"InterpolateAverage16x16", zyniInterpolateAverage16x16_8u_C1IR, 16, 16, true},
    {"InterpolateAverage16x8", zyniInterpolateAverage16x8_8u_C1IR, 16, 8, true},
    {"InterpolateAverage8x4", zyniInterpolateAverage8x4_8u_C1IR, 8, 4, true},
    {"InterpolateAverage8x8", zyniInterpolateAverage8x8_8u_C1IR, 8, 8, true},
};

// Every flag and rounding value (bits above those that count included), on random and extreme samples, with
// reference blocks of the exact footprint of their position, steps of either sign and gaps in the destination.
TEST(HalfSampleCopy, MatchesTheRuleAtEveryPositionAndRounding) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const HalfPelCase& c : kHalfPelCases) {
    // The position derived from the flags decides the size of the reference: its high bit adds a
    // column and its low bit a row.
    for (int32_t flags = 0; flags < 8; ++flags) {
      for (int32_t rounding = 0; rounding < 4; ++rounding) {
        for (int fill = 0; fill < 5; ++fill) {
          const int position = motiontest::PositionOfFlags(flags);
          const int sign = fill % 2 ? -1 : 1;
          Block<uint8_t> ref(c.width + (position >> 1), c.height + (position & 1), sign * (c.width + 3), 1);
          Block<uint8_t> dst(c.width, c.height, sign * (c.width + 5), 3);
          if (fill < 4) ref.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
          if (fill == 4) ref.FillRandom(random, 0, 255);
          dst.FillRandom(random, 0, 255);
          // This is a reference to the destination, not a copy, so the expected samples must be
          // complete before the call below changes the block.
          const Block<uint8_t>& before = dst;
          std::vector<uint8_t> expected;
          for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
              const int64_t p = Predict(ref, x, y, position, 1, rounding & 1);
              // The second mean always rounds up; the rounding control acts only inside the
              // prediction.
              expected.push_back(uint8_t(c.average ? (p + before.Get(x, y) + 1) >> 1 : p));
            }
          ASSERT_EQ(c.call(ref.Data(), ref.Step(), dst.Data(), dst.Step(), flags, rounding), StatusOk);
          ASSERT_EQ(dst.Samples(), expected) << c.name << " flags " << flags << " rounding " << rounding;
          ASSERT_TRUE(dst.GapsIntact()) << c.name;
        }
      }
    }
  }
}

TEST(HalfSampleCopy, WorkedExamples) {
  // The pair 3, 4 at the horizontal half; 1, 1 over 0, 0 at both halves.
  const uint8_t ref[9] = {3, 4};
  uint8_t dst[8 * 8];
  // A source step of 0 makes every row read the same 9 bytes, 8 samples and the extra one for the
  // horizontal half. The first pair gives (3 + 4 + 1) >> 1 = 4, and with rounding control 1 it
  // gives (3 + 4) >> 1 = 3.
  ASSERT_EQ(zyniCopy8x8HP_8u_C1R(ref, 0, dst, 8, HalfPelHorizontal, 0), StatusOk);
  EXPECT_EQ(dst[0], 4);
  ASSERT_EQ(zyniCopy8x8HP_8u_C1R(ref, 0, dst, 8, HalfPelHorizontal, 1), StatusOk);
  EXPECT_EQ(dst[0], 3);
  const uint8_t quad[5][9] = {{1, 1}, {0, 0}};
  // Flags 3 select both halves, so 4 rows of 8 need 5 rows of 9. The four samples 1, 1, 0, 0 give
  // (2 + 2) >> 2 = 1, then (2 + 1) >> 2 = 0 with rounding control 1.
  ASSERT_EQ(zyniCopy8x4HP_8u_C1R(&quad[0][0], 9, dst, 8, 3, 0), StatusOk);
  EXPECT_EQ(dst[0], 1);
  ASSERT_EQ(zyniCopy8x4HP_8u_C1R(&quad[0][0], 9, dst, 8, 3, 1), StatusOk);
  EXPECT_EQ(dst[0], 0);
  // The mean with the destination rounds up whatever the rounding control says.
  uint8_t three[8] = {3, 3, 3, 3, 3, 3, 3, 3};
  for (int32_t rounding : {0, 1}) {
    uint8_t four[64];
    for (uint8_t& v : four) v = 4;
    ASSERT_EQ(zyniInterpolateAverage8x8_8u_C1IR(three, 0, four, 8, 0, rounding), StatusOk);
    // Both rounding values give (3 + 4 + 1) >> 1 = 4. The last sample is checked, so the call must
    // have reached the end of the block.
    EXPECT_EQ(four[63], 4);
  }
}

TEST(HalfSampleCopy, AveragesAndAdds) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int size : {8, 16}) {
    for (int round = 0; round < 4; ++round) {
      Block<uint8_t> a(size, size, size + 1, 1), b(size, size, -(size + 7), 2), dst(size, size, size + 3, 0);
      a.FillExtreme(zyntest::kExtremes[round], 0, 255, random);
      // Round 3 replaces its extreme fill with random samples; the other three keep theirs.
      if (round == 3) a.FillRandom(random, 0, 255);
      b.FillRandom(random, 0, 255);
      std::vector<uint8_t> mean;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) mean.push_back(uint8_t((a.Get(x, y) + b.Get(x, y) + 1) >> 1));
      const auto twoWay = size == 16 ? zyniAverage16x16_8u_C1R : zyniAverage8x8_8u_C1R;
      const auto inPlace = size == 16 ? zyniAverage16x16_8u_C1IR : zyniAverage8x8_8u_C1IR;
      ASSERT_EQ(twoWay(a.Data(), a.Step(), b.Data(), b.Step(), dst.Data(), dst.Step()), StatusOk);
      EXPECT_EQ(dst.Samples(), mean);
      EXPECT_TRUE(dst.GapsIntact());
      // This must follow the three-block form: it writes the mean into b, which is an input of
      // both calls.
      ASSERT_EQ(inPlace(a.Data(), a.Step(), b.Data(), b.Step()), StatusOk);
      EXPECT_EQ(b.Samples(), mean);
    }
  }
  // Residuals over all of int16, rows at odd addresses.
  for (int32_t flags = 0; flags < 4; ++flags) {
    // Rounding 0 and 1 go with residuals within +-300, where many sums stay between 0 and 255.
    // Rounding 2 and 3 repeat both low-bit values with the full int16_t range, where most sums are
    // clamped.
    for (int32_t rounding : {0, 1, 2, 3}) {
      const int position = motiontest::PositionOfFlags(flags);
      Block<uint8_t> ref(8 + (position >> 1), 8 + (position & 1), 11, 1), dst(8, 8, 9, 0);
      Block<int16_t> residual(8, 8, 19, 1);
      ref.FillRandom(random, 0, 255);
      residual.FillRandom(random, rounding < 2 ? -300 : -32768, rounding < 2 ? 300 : 32767);
      std::vector<uint8_t> expected;
      // The prediction is rounded first, then the residual is added and the sum clamped: 200 + 100
      // gives 255 and 20 - 100 gives 0.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          expected.push_back(Clamp255(Predict(ref, x, y, position, 1, rounding & 1) + residual.Get(x, y)));
      // Bit 2 is set in the call but not in the flags from which the model took its position, so
      // the function has to ignore it.
      ASSERT_EQ(zyniAdd8x8HP_16s8u_C1RS(residual.Data(), residual.Step(), ref.Data(), ref.Step(), dst.Data(),
                                        dst.Step(), flags | 4, rounding),
                StatusOk);
      EXPECT_EQ(dst.Samples(), expected) << flags << " " << rounding;
      EXPECT_TRUE(dst.GapsIntact());
      // At the whole-sample position the prediction is the reference itself, whatever the
      // rounding, so the in-place form must reach the same result. It overwrites the reference and
      // therefore runs last.
      if (position == 0) {
        ASSERT_EQ(zyniAdd8x8_16s8u_C1IRS(residual.Data(), residual.Step(), ref.Data(), ref.Step()), StatusOk);
        Block<uint8_t> sum(8, 8);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) sum.Set(x, y, ref.Get(x, y));
        EXPECT_EQ(sum.Samples(), expected);
      }
    }
  }
}

TEST(HalfSampleCopy, AddConstantTakesTheLow16BitsSigned) {
  const struct {
    int32_t value;
    uint8_t sample, expected;
  } cases[] = {{-300, 200, 0}, {300, 0, 255}, {65537, 7, 8}, {0x1FFFF, 7, 6}, {INT32_MIN, 9, 9}, {-1, 0, 0}};
  for (const auto& c : cases) {
    Block<uint8_t> block(8, 8, 10, 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) block.Set(x, y, c.sample);
    ASSERT_EQ(zyniAddC8x8_16s8u_C1IR(c.value, block.Data(), block.Step()), StatusOk);
    EXPECT_EQ(block.Samples(), std::vector<uint8_t>(64, c.expected)) << c.value;
    EXPECT_TRUE(block.GapsIntact());
  }
}

TEST(HalfSampleCopy, NullPointersWriteNothing) {
  uint8_t src[17 * 17] = {}, dst[16 * 16];
  int16_t residual[64] = {};
  // The destination is filled with a marker before the calls, since they share it and it is
  // inspected only after the last one.
  memset(dst, 0x5A, sizeof dst);
  const std::vector<std::function<ZynStatus()>> calls = {
      [&] { return zyniCopy16x16_8u_C1R(nullptr, 16, dst, 16); },
      [&] { return zyniCopy8x8_8u_C1R(src, 16, nullptr, 16); },
      [&] { return zyniCopy16x16HP_8u_C1R(src, 17, nullptr, 16, 3, 0); },
      [&] { return zyniCopy8x8HP_8u_C1R(nullptr, 17, dst, 16, 3, 0); },
      [&] { return zyniCopy16x8HP_8u_C1R(nullptr, 17, dst, 16, 3, 0); },
      [&] { return zyniCopy8x4HP_8u_C1R(src, 17, nullptr, 16, 3, 0); },
      [&] { return zyniInterpolateAverage16x16_8u_C1IR(nullptr, 17, dst, 16, 1, 0); },
      [&] { return zyniInterpolateAverage16x8_8u_C1IR(src, 17, nullptr, 16, 1, 0); },
      [&] { return zyniInterpolateAverage8x4_8u_C1IR(nullptr, 17, dst, 16, 1, 0); },
      [&] { return zyniInterpolateAverage8x8_8u_C1IR(nullptr, 17, dst, 16, 1, 0); },
      [&] { return zyniAverage16x16_8u_C1IR(nullptr, 16, dst, 16); },
      [&] { return zyniAverage8x8_8u_C1IR(src, 16, nullptr, 16); },
      [&] { return zyniAverage16x16_8u_C1R(src, 16, nullptr, 16, dst, 16); },
      [&] { return zyniAverage8x8_8u_C1R(src, 16, src, 16, nullptr, 16); },
      [&] { return zyniAdd8x8HP_16s8u_C1RS(nullptr, 16, src, 17, dst, 16, 0, 0); },
      [&] { return zyniAdd8x8HP_16s8u_C1RS(residual, 16, nullptr, 17, dst, 16, 0, 0); },
      [&] { return zyniAdd8x8HP_16s8u_C1RS(residual, 16, src, 17, nullptr, 16, 0, 0); },
      [&] { return zyniAdd8x8_16s8u_C1IRS(nullptr, 16, dst, 16); },
      [&] { return zyniAdd8x8_16s8u_C1IRS(residual, 16, nullptr, 16); },
      [&] { return zyniAddC8x8_16s8u_C1IR(1, nullptr, 16); },
  };
  // The index is printed with a failure because the lambdas carry no names.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), StatusNullPointer) << i;
  for (uint8_t v : dst) ASSERT_EQ(v, 0x5A);
}

}  // namespace
