/*
 * Checks the library's forward transform and quantization against a direct evaluation of the
 * double sum. Reference derives levels and a coefficient count from the same samples, and the
 * first test compares them with the library's output, written to a separate buffer and then over
 * the input. The second test pins fixed results and the argument errors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "avs_reference.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

// Scale per frequency pair in units of 1/65536, so 32768 halves a coefficient. The factors repeat
// every four frequencies, hence the lookups by u % 4 and v % 4.
constexpr int32_t kNorm[4][4] = {{32768, 37958, 36158, 37958},
                                 {37958, 43969, 41884, 43969},
                                 {36158, 41884, 39898, 41884},
                                 {37958, 43969, 41884, 43969}};

std::vector<int16_t> Reference(const std::vector<int16_t>& x, uint32_t qp, bool intra, int32_t& count) {
  std::vector<int16_t> out(64);
  count = 0;
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      int32_t sum = 0;
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) sum += avstest::kTransform[u][i] * x[8 * i + j] * avstest::kTransform[v][j];
      // Rounds while the sign is still on, so halves go up: a sum of 4 gives 1, but -4 gives 0.
      const int32_t c = (sum + 4) >> 3;
      const uint32_t m = (uint32_t(c < 0 ? -c : c) * uint32_t(kNorm[u % 4][v % 4])) >> 16;
      // The offset is less than half of 1 << 19: 84560 is about 0.16 of a step and 42280 about
      // 0.08, so a magnitude becomes level 1 only from about 0.84 or 0.92 of a step.
      const int32_t level = int32_t((m * uint32_t(zynqo::avs::kForwardQuantScale[qp]) + (intra ? 84560 : 42280)) >> 19);
      out[8 * u + v] = int16_t(c < 0 ? -level : level);
    }
  // The count is one past the last nonzero level in scan order, zeros in between included, and
  // stays 0 for an empty block.
  for (int s = 0; s < 64; ++s)
    if (out[avstest::kScan[0][s]]) count = s + 1;
  return out;
}

TEST(AVSForwardTransform, MatchesTheDoubleSum) {
  zyntest::Random random(9);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<int16_t> x = random.Vector<int16_t>(64, -255, 255);
    if (trial % 5 == 0)
      for (auto& v : x) v = random.Coin() ? 255 : -255;
    if (trial % 7 == 0)
      for (int i = 8; i < 64; ++i) x[i] = 0;
    const uint32_t qp = uint32_t(random.Uniform(0, 63));
    // Any nonzero value selects the intra rounding, not just 1.
    const int32_t intra = int32_t(random.Uniform(0, 5));
    int32_t expectedCount;
    // Computed before the library runs, because the in-place call below overwrites x.
    const auto expected = Reference(x, qp, intra != 0, expectedCount);
    std::vector<int16_t> levels(64);
    int32_t count = -1;
    ASSERT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(x.data(), levels.data(), &count, qp, intra), StatusOk);
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(count, expectedCount);
    // In place gives the same levels.
    ASSERT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(x.data(), x.data(), &count, qp, intra), StatusOk);
    EXPECT_EQ(x, expected);
  }
}

TEST(AVSForwardTransform, WorkedExamplesAndBadArguments) {
  std::vector<int16_t> flat(64, 255), levels(64, 9);
  int32_t count = -1;
  ASSERT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(flat.data(), levels.data(), &count, 0, 1), StatusOk);
  EXPECT_EQ(levels[0], 2040);
  EXPECT_EQ(count, 1);
  std::vector<int16_t> zero(64, 0);
  ASSERT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(zero.data(), levels.data(), &count, 40, 0), StatusOk);
  EXPECT_EQ(count, 0);
  // Reset so that the refused call can be seen to leave the count alone.
  count = -1;
  EXPECT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(flat.data(), levels.data(), &count, 64, 1), StatusValueOutOfRange);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(nullptr, levels.data(), &count, 0, 1), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(flat.data(), nullptr, &count, 0, 1), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuant8x8Fwd_AVS_16s_C1(flat.data(), levels.data(), nullptr, 0, 1), StatusNullPointer);
}

}  // namespace
