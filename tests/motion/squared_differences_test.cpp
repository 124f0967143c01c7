/*
 * The code checks the functions that sum squared differences between a source block and a
 * prediction from one or two references. Each test builds the expected sum in 64 bits from Predict
 * with rounding 0 and compares it with the 32-bit output. The one-way test also keeps two readings
 * of the type argument apart, since the 16x16 function maps unusual values differently from the
 * smaller sizes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "motion/motion_model.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using motiontest::Predict;
using zyntest::Block;

// Adds a column for positions 2 and 3 and a row for positions 1 and 3, the neighbours that
// interpolation reads.
struct Reference : Block<uint8_t> {
  Reference(int size, int position, int32_t step, zyntest::Random& random, int fill)
      : Block<uint8_t>(size + (position >> 1), size + (position & 1), step, 1) {
    if (fill < 4)
      FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
    else
      FillRandom(random, 0, 255);
  }
};

TEST(SquaredDifferences, OneWayMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // How each export reads its type: SSD by bits 2 and 3, SqrDiff16x16 with every value but 0, 4, 8 as both.
  const auto sqrDiffPosition = [](int32_t t) { return t == 0 ? 0 : t == 4 ? 1 : t == 8 ? 2 : 3; };
  for (int size : {4, 8, 16}) {
    for (int32_t type : {0, 4, 8, 12, 1, 5, 9, 13, 16, -1}) {
      // Source rows that all start on 16 bytes (steps of 64, malloc's alignment) may take other loads.
      for (int round = 0; round < 10; ++round) {
        // Five fills against two signs: as 5 is odd, rounds 0 and 5 repeat a fill with the
        // opposite sign, and the later one uses the 64-byte source step.
        const int fill = round % 5, sign = round % 2 ? -1 : 1;
        // The position must be known before ref is sized. Type 16 means full position at sizes 4
        // and 8, but both half steps at size 16, which then reads a 17 by 17 reference.
        const int position = size == 16 ? sqrDiffPosition(type) : motiontest::PositionOfType(type);
        Block<uint8_t> src(size, size, round >= 5 ? sign * 64 : size + 2, 0);
        Reference ref(size, position, sign * (size + 5), random, fill);
        // The source takes the extreme pattern at the mirrored index, 3 - fill, so the two blocks
        // do not share a table entry.
        if (fill < 4)
          src.FillExtreme(zyntest::kExtremes[3 - fill], 0, 255, random);
        else
          src.FillRandom(random, 0, 255);
        int64_t expected = 0;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) {
            const int64_t d = src.Get(x, y) - Predict(ref, x, y, position, 1, 0);
            expected += d * d;
          }
        // A sum of squares cannot be negative, so -1 would reveal an output that was never
        // written.
        int32_t ssd = -1;
        const ZynStatus status =
            size == 4   ? zyniSSD4x4_8u32s_C1R(src.Data(), src.Step(), ref.Data(), ref.Step(), &ssd, type)
            : size == 8 ? zyniSSD8x8_8u32s_C1R(src.Data(), src.Step(), ref.Data(), ref.Step(), &ssd, type)
                        : zyniSqrDiff16x16_8u32s(src.Data(), src.Step(), ref.Data(), ref.Step(), type, &ssd);
        ASSERT_EQ(status, StatusOk);
        ASSERT_EQ(ssd, expected) << size << " type " << type << " round " << round;
      }
    }
  }
}

TEST(SquaredDifferences, BidirectionalMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // Here the type is read through bits 2 and 3 even at 16x16, so 16 means full position, unlike in
  // the one-way function.
  for (int32_t typeF : {0, 4, 8, 12, 16, 5}) {
    for (int32_t typeB : {0, 4, 8, 12, 3}) {
      const int positionF = motiontest::PositionOfType(typeF), positionB = motiontest::PositionOfType(typeB);
      Block<uint8_t> src(16, 16, 17, 0);
      Reference refF(16, positionF, 19, random, 4), refB(16, positionB, -21, random, int(random.Uniform(0, 4)));
      src.FillRandom(random, 0, 255);
      int64_t expected = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          // The average rounds up: predictions 3 and 4 give (3 + 4 + 1) >> 1 = 4.
          const int64_t p = (Predict(refF, x, y, positionF, 1, 0) + Predict(refB, x, y, positionB, 1, 0) + 1) >> 1;
          expected += (src.Get(x, y) - p) * (src.Get(x, y) - p);
        }
      int32_t ssd = -1;
      ASSERT_EQ(zyniSqrDiff16x16B_8u32s(src.Data(), src.Step(), refF.Data(), refF.Step(), typeF, refB.Data(),
                                        refB.Step(), typeB, &ssd),
                StatusOk);
      ASSERT_EQ(ssd, expected) << typeF << " " << typeB;
    }
  }
  // The largest: 0 against two references of 255.
  Block<uint8_t> zero(16, 16), high(16, 16);
  zero.CopyFrom(std::vector<uint8_t>(256, 0));
  high.CopyFrom(std::vector<uint8_t>(256, 255));
  int32_t ssd = -1;
  ASSERT_EQ(zyniSqrDiff16x16B_8u32s(zero.Data(), 16, high.Data(), 16, 0, high.Data(), 16, 0, &ssd), StatusOk);
  // This is 16646400, the upper bound for a 16x16 block, well within int32_t.
  EXPECT_EQ(ssd, 256 * 255 * 255);
}

// out must keep its 7 when an input is null, and a null output pointer must itself be reported.
TEST(SquaredDifferences, NullPointersWriteNothing) {
  uint8_t p[17 * 17] = {};
  int32_t out = 7;
  const std::vector<std::function<ZynStatus()>> calls = {
      [&] { return zyniSSD4x4_8u32s_C1R(nullptr, 16, p, 16, &out, 0); },
      [&] { return zyniSSD8x8_8u32s_C1R(p, 16, nullptr, 16, &out, 0); },
      [&] { return zyniSqrDiff16x16_8u32s(p, 16, p, 16, 0, nullptr); },
      [&] { return zyniSqrDiff16x16B_8u32s(p, 16, p, 16, 0, nullptr, 16, 0, &out); },
      [&] { return zyniSqrDiff16x16B_8u32s(p, 16, nullptr, 16, 0, p, 16, 0, &out); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), StatusNullPointer) << i;
  EXPECT_EQ(out, 7);
}

}  // namespace
