/*
 * Checks zyniWeightPrediction_AVS_8u_C1R against a plain per-sample formula and against its rules
 * for sizes and null pointers. The first test computes the expected picture from random samples,
 * runs the function from one block into another, then runs it again with the destination as its
 * own source. The second compares status codes alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

TEST(AVSWeightPrediction, MatchesTheFormulaInPlaceAndApart) {
  zyntest::Random random(3);
  for (int32_t width = 0; width <= 28; width += 4) {
    for (uint32_t scale : {0u, 1u, 31u, 32u, 33u, 255u, 256u, 1000u}) {
      // Offsets near the ends of the range: the sum is formed unsigned and read as signed, so it wraps.
      for (int32_t offset : {0, -300, -20, 17, 255, 3000, INT32_MAX - 1000, INT32_MIN}) {
        const int32_t height = 4 * int32_t(random.Uniform(1, 3));
        zyntest::Block<uint8_t> src(std::max(width, 1), height, 37, 1), dst(std::max(width, 1), height, 41, 3);
        src.FillRandom(random, 0, 255);
        dst.FillRandom(random, 0, 255);
        std::vector<uint8_t> expected = dst.Samples();
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            // With sample 255, scale 1000 and offset INT32_MAX - 1000, the scaled part is 7969 and
            // the sum passes INT32_MAX, so it reads as negative and clamps to 0.
            const int32_t v = int32_t(((src.Get(x, y) * scale + 16) >> 5) + uint32_t(offset));
            expected[size_t(y) * std::max(width, 1) + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
          }
        ASSERT_EQ(zyniWeightPrediction_AVS_8u_C1R(src.Data(), src.Step(), dst.Data(), dst.Step(), scale, offset, width,
                                                  height),
                  StatusOk);
        EXPECT_EQ(dst.Samples(), expected) << width << " " << scale << " " << offset;
        EXPECT_TRUE(dst.GapsIntact());
        // Scale 32 with offset 0 gives (32 * v + 16) >> 5 = v, so this in-place run must leave the
        // samples unchanged.
        ASSERT_EQ(zyniWeightPrediction_AVS_8u_C1R(dst.Data(), dst.Step(), dst.Data(), dst.Step(), 32, 0, width, height),
                  StatusOk);
        EXPECT_EQ(dst.Samples(), expected);
      }
    }
  }
}

TEST(AVSWeightPrediction, Sizes) {
  uint8_t block[32 * 8] = {};
  struct Case {
    int32_t width, height;
    ZynStatus status;
  } cases[] = {{2, 4, StatusBadSize}, {32, 4, StatusBadSize}, {12, 6, StatusBadSize}, {28, 4, StatusOk},
               {0, 4, StatusOk},      {8, -4, StatusOk},      {8, 0, StatusOk}};
  // Width 28 passes but 32 does not, and 2 and height 6 fail as well; width 0 and heights 0 and -4
  // count as successful calls.
  for (const auto& c : cases)
    EXPECT_EQ(zyniWeightPrediction_AVS_8u_C1R(block, 32, block, 32, 40, 9, c.width, c.height), c.status) << c.width;
  EXPECT_EQ(zyniWeightPrediction_AVS_8u_C1R(nullptr, 32, block, 32, 40, 9, 8, 4), StatusNullPointer);
  EXPECT_EQ(zyniWeightPrediction_AVS_8u_C1R(block, 32, nullptr, 32, 40, 9, 8, 4), StatusNullPointer);
}

}  // namespace
