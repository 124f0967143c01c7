/*
 * Compares variance, mean deviation, edge and frame/field calls with models computed in 64-bit
 * integers. The variance and deviation tests share one helper that gathers the sum and the sum of
 * squares of a block, while the variance-of-difference test builds its prediction with the motion
 * model's half-sample rule. Random and extreme fills cover the ranges, and small hand-made blocks
 * pin down exact results, rounding and strict comparisons. Results are narrowed to 32 bits only
 * when they are compared. The final test checks that a null pointer leaves the outputs as they
 * were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "motion/motion_model.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

template <class T>
void Sums(const Block<T>& b, int64_t& s1, int64_t& s2) {
  // Both outputs are reset here, so callers may pass uninitialised variables or reuse them. The
  // squares need 64 bits: 64 samples of -32768 give 2^36.
  s1 = s2 = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) s1 += b.Get(x, y), s2 += int64_t(b.Get(x, y)) * b.Get(x, y);
}

TEST(BlockStatistics, VarianceAndSums) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int fill = 0; fill < 6; ++fill) {
    Block<uint8_t> b8(8, 8, fill % 2 ? -11 : 11, 1), b16(16, 16, 19, 0);
    Block<int16_t> s16(8, 8, 21, 1);
    if (fill < 4) {
      b8.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
      b16.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
      s16.FillExtreme(zyntest::kExtremes[fill], -32768, 32767, random);
    } else {
      b8.FillRandom(random, 0, 255);
      b16.FillRandom(random, 0, 255);
      // 5792 is the largest magnitude whose 64 squares still add up to less than 2^31
      // (2147024896). Fill 4 therefore stays within a signed 32-bit sum of squares, and fill 5
      // goes far past it.
      s16.FillRandom(random, fill == 4 ? -5792 : -32768, fill == 4 ? 5792 : 32767);
    }
    int64_t s1, s2;
    int32_t var = -1, sum = -1;
    Sums(b8, s1, s2);
    // Both functions answer to the same expectations: the second output is the plain sum of the
    // samples, not divided by 64, under either name.
    for (auto call : {zyniVarMean8x8_8u32s_C1R, zyniVarSum8x8_8u32s_C1R}) {
      ASSERT_EQ(call(b8.Data(), b8.Step(), &var, &sum), StatusOk);
      // This is s2 / 64 - (s1 / 64)^2 brought over one denominator, so truncation happens once, at
      // the end. Rounding the mean first would give other values.
      EXPECT_EQ(var, (64 * s2 - s1 * s1) / 4096);
      EXPECT_EQ(sum, s1);
    }
    Sums(s16, s1, s2);
    for (auto call : {zyniVarMean8x8_16s32s_C1R, zyniVarSum8x8_16s32s_C1R}) {
      ASSERT_EQ(call(s16.Data(), s16.Step(), &var, &sum), StatusOk);
      // The 64-bit intermediates are necessary, but the result fits: a variance of int16 samples
      // is at most (65535 / 2)^2, about 1.07 * 10^9.
      EXPECT_EQ(var, int32_t(uint32_t((64 * s2 - s1 * s1) / 4096))) << fill;
      EXPECT_EQ(sum, s1);
    }
    Sums(b16, s1, s2);
    ASSERT_EQ(zyniVariance16x16_8u32s(b16.Data(), b16.Step(), &var), StatusOk);
    // Unlike the 8x8 forms, the 16x16 result is not divided by the sample count. It is the sum of
    // squared deviations, and only s1 * s1 / 256 is truncated.
    EXPECT_EQ(var, s2 - s1 * s1 / 256);
  }
  // Four rows of 0 above four rows of 255; 128 samples 0 above 128 of 255.
  Block<uint8_t> half8(8, 8), half16(16, 16);
  std::vector<uint8_t> v8(64, 0), v16(256, 0);
  std::fill(v8.begin() + 32, v8.end(), 255);
  std::fill(v16.begin() + 128, v16.end(), 255);
  half8.CopyFrom(v8);
  half16.CopyFrom(v16);
  int32_t var, sum;
  ASSERT_EQ(zyniVarMean8x8_8u32s_C1R(half8.Data(), 8, &var, &sum), StatusOk);
  // s1 is 32 * 255 = 8160 and s2 is 32 * 65025 = 2080800, so (133171200 - 66585600) / 4096 =
  // 16256.25, truncated.
  EXPECT_EQ(var, 16256);
  EXPECT_EQ(sum, 8160);
  ASSERT_EQ(zyniVariance16x16_8u32s(half16.Data(), 16, &var), StatusOk);
  EXPECT_EQ(var, 64 * 255 * 255);
  int32_t dev = -1;
  ASSERT_EQ(zyniMeanAbsDev16x16_8u32s_C1R(half16.Data(), 16, &dev), StatusOk);
  // The mean 127.5 rounds up to 128, so 128 samples deviate by 128 and 128 by 127: 128 * 255 =
  // 32640.
  EXPECT_EQ(dev, 32640);
  ASSERT_EQ(zyniMeanAbsDev8x8_8u32s_C1R(half8.Data(), 8, &dev), StatusOk);
  EXPECT_EQ(dev, 8160);
}

TEST(BlockStatistics, MeanAbsDev) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int n : {8, 16}) {
    for (int fill = 0; fill < 5; ++fill) {
      Block<uint8_t> b(n, n, -(n + 3), 1);
      if (fill < 4)
        b.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
      else
        b.FillRandom(random, 0, 255);
      int64_t s1, s2;
      Sums(b, s1, s2);
      // The mean is rounded to an integer, halves upwards, before the deviations are taken. An
      // exact mean would give different sums.
      const int64_t m = n == 16 ? (s1 + 128) >> 8 : (s1 + 32) >> 6;
      int64_t expected = 0;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) expected += std::llabs(b.Get(x, y) - m);
      int32_t dev = -1;
      ASSERT_EQ((n == 16 ? zyniMeanAbsDev16x16_8u32s_C1R : zyniMeanAbsDev8x8_8u32s_C1R)(b.Data(), b.Step(), &dev),
                StatusOk);
      EXPECT_EQ(dev, expected) << n;
    }
  }
}

TEST(BlockStatistics, VarMeanDiff) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int height : {16, 8}) {
    for (int32_t type : {0, 4, 8, 12, 1, 2, 3, 16, 13}) {
      for (int sums = 0; sums < 3; ++sums) {
        const int position = motiontest::PositionOfType(type);
        // The reference has one more column when the high bit of the position is set and one more
        // row when the low bit is, exactly what the interpolation reads.
        Block<uint8_t> src(16, height, 17, 1), ref(16 + (position >> 1), height + (position & 1), -19, 0);
        src.FillRandom(random, 0, 255);
        ref.FillRandom(random, 0, 255);
        int32_t srcSum[4] = {}, var[4] = {-1, -1, -1, -1}, mean[4] = {-1, -1, -1, -1};
        int64_t squares[4] = {}, predictions[4] = {};
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < 16; ++x) {
            // Each 8x8 quadrant has its own entry, numbered left to right and then down. With
            // height 8 only entries 0 and 1 collect anything.
            const int k = 2 * (y / 8) + x / 8;
            const int64_t p = motiontest::Predict(ref, x, y, position, 1, 0);
            squares[k] += (src.Get(x, y) - p) * (src.Get(x, y) - p);
            predictions[k] += p;
            // Pass 0 supplies the true source sums and pass 1 doubles them, which can push m * m
            // above the squares and reach the clamp to 0. Pass 2 replaces the sums afterwards.
            srcSum[k] += src.Get(x, y) * (1 + sums);
          }
        // Far from the prediction sums: m * m leaves 32 bits.
        if (sums == 2)
          for (int32_t& sum : srcSum) sum = int32_t(random.Uniform(INT32_MIN, INT32_MAX));
        ASSERT_EQ((height == 16 ? zyniVarMeanDiff16x16_8u32s_C1R : zyniVarMeanDiff16x8_8u32s_C1R)(
                      src.Data(), src.Step(), ref.Data(), ref.Step(), srcSum, var, mean, type),
                  StatusOk);
        for (int k = 0; k < 4; ++k) {
          if (k >= height / 4) {
            EXPECT_EQ(var[k], -1);  // 16x8 writes two entries
            EXPECT_EQ(mean[k], -1);
            continue;
          }
          // The difference of the sums is divided by 8, the square root of the 64 samples, so that
          // m * m is directly comparable with the sum of squares. A constant difference of 3 gives
          // m = 192 / 8 = 24 and m * m = 576 = 64 * 9, hence variance 0. The subtraction is
          // widened because a source sum near INT32_MIN would overflow.
          const int64_t m = (int64_t(srcSum[k]) - predictions[k]) / 8;
          EXPECT_EQ(mean[k], int32_t(uint32_t(m))) << height << " " << type;
          EXPECT_EQ(var[k], squares[k] > m * m ? int32_t(uint32_t((squares[k] - m * m) / 64)) : 0);
        }
      }
    }
  }
}

TEST(BlockStatistics, EdgesDetect) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // A position counts once even if both its right and its lower neighbour differ by more than the
  // threshold. The last row and column serve only as neighbours, which leaves 15 * 15 = 225
  // positions.
  const auto count = [](const auto& b, int64_t threshold) {
    int n = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x)
        n += std::llabs(int64_t(b.Get(x, y)) - b.Get(x + 1, y)) > threshold ||
             std::llabs(int64_t(b.Get(x, y)) - b.Get(x, y + 1)) > threshold;
    return n;
  };
  for (int fill = 0; fill < 6; ++fill) {
    Block<uint8_t> b(16, 16, fill % 2 ? -17 : 17, 1);
    Block<uint16_t> w(16, 16, 35, 1);  // an odd step, read as 34
    if (fill < 4)
      b.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
    else
      b.FillRandom(random, 0, 255);
    w.FillRandom(random, 0, fill < 3 ? 300 : 65535);
    for (int32_t threshold : {0, 10, 128, 254, 255, 0x10A}) {
      // The 8-bit form uses only the low byte of the threshold: 0x10A acts as 10.
      const int n = count(b, threshold & 0xFF);
      // The count threshold is cut to its low byte too, so 0x100 + n behaves like n and gives 0.
      // When n is 0, n - 1 becomes 255 and the flag is also 0.
      for (int32_t countThreshold : {n - 1, n, 0x100 + n}) {
        uint8_t flag = 7;
        ASSERT_EQ(zyniEdgesDetect16x16_8u_C1R(b.Data(), b.Step(), threshold, countThreshold, &flag), StatusOk);
        EXPECT_EQ(flag, n > uint8_t(countThreshold)) << threshold << " " << countThreshold;
      }
    }
    // A copy of the samples as the call sees them, read at the even step of 34 bytes, so that the
    // counting lambda can run on it unchanged.
    Block<uint16_t> even(16, 16, 34);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint16_t s;
        memcpy(&s, reinterpret_cast<const uint8_t*>(w.Data()) + 34 * y + 2 * x, 2);
        even.Set(x, y, s);
      }
    for (int32_t threshold : {-1, 0, 100, 40000, 65534, 65535, INT32_MAX}) {
      // Every absolute difference exceeds a negative threshold, so all 225 positions count. The
      // 16-bit form takes both thresholds at full width, and a count threshold of -5 is always
      // exceeded.
      const int n = threshold < 0 ? 225 : count(even, threshold);
      for (int32_t countThreshold : {n - 1, n, -5}) {
        int32_t flag = 7;
        ASSERT_EQ(zyniEdgesDetect16x16_16u_C1R(w.Data(), w.Step(), threshold, countThreshold, &flag), StatusOk);
        EXPECT_EQ(flag, n > countThreshold) << threshold << " " << countThreshold;
      }
    }
  }
  // Eight columns of 0 beside eight of 255: 15 edge positions.
  Block<uint8_t> split(16, 16);
  std::vector<uint8_t> v;
  for (int i = 0; i < 256; ++i) v.push_back(i % 16 < 8 ? 0 : 255);
  split.CopyFrom(v);
  uint8_t flag;
  // The comparison is strict: 15 positions exceed a count threshold of 14 but not one of 15.
  ASSERT_EQ(zyniEdgesDetect16x16_8u_C1R(split.Data(), 16, 10, 14, &flag), StatusOk);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(zyniEdgesDetect16x16_8u_C1R(split.Data(), 16, 10, 15, &flag), StatusOk);
  EXPECT_EQ(flag, 0);
}

TEST(BlockStatistics, FrameFieldSAD) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const auto model = [](const auto& b, int64_t& frame, int64_t& field) {
    frame = field = 0;
    for (int x = 0; x < 16; ++x) {
      for (int y = 0; y < 15; ++y)
        if (y != 7) frame += std::llabs(int64_t(b.Get(x, y)) - b.Get(x, y + 1));
      for (int y = 0; y < 14; ++y) field += std::llabs(int64_t(b.Get(x, y)) - b.Get(x, y + 2));
    }
  };
  for (int fill = 0; fill < 5; ++fill) {
    Block<uint8_t> b(16, 16, -19, 1);
    Block<int16_t> s(16, 16, 37, 1);
    if (fill < 4) {
      b.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
      s.FillExtreme(zyntest::kExtremes[fill], -32768, 32767, random);
    } else {
      b.FillRandom(random, 0, 255);
      s.FillRandom(random, -32768, 32767);
    }
    int64_t frame, field;
    int32_t f1 = -1, f2 = -1;
    model(b, frame, field);
    ASSERT_EQ(zyniFrameFieldSAD16x16_8u32s_C1R(b.Data(), b.Step(), &f1, &f2), StatusOk);
    EXPECT_EQ(f1, frame);
    EXPECT_EQ(f2, field);
    model(s, frame, field);
    ASSERT_EQ(zyniFrameFieldSAD16x16_16s32s_C1R(s.Data(), s.Step(), &f1, &f2), StatusOk);
    // At most 14 * 16 * 65535 = 14679840 is reached, so the narrowing loses nothing.
    EXPECT_EQ(f1, int32_t(uint32_t(frame)));
    EXPECT_EQ(f2, int32_t(uint32_t(field)));
  }
  // Rows alternating 0 and 255.
  Block<uint8_t> lines(16, 16);
  std::vector<uint8_t> v;
  for (int i = 0; i < 256; ++i) v.push_back((i / 16) % 2 ? 255 : 0);
  lines.CopyFrom(v);
  int32_t frame = -1, field = -1;
  ASSERT_EQ(zyniFrameFieldSAD16x16_8u32s_C1R(lines.Data(), 16, &frame, &field), StatusOk);
  // All 14 neighbouring pairs differ by 255 in 16 columns, 224 * 255 = 57120, while rows two apart
  // are equal.
  EXPECT_EQ(frame, 57120);
  EXPECT_EQ(field, 0);
}

TEST(BlockStatistics, NullPointersWriteNothing) {
  uint8_t p[17 * 17] = {};
  int16_t s[256] = {};
  uint16_t w[256] = {};
  int32_t a = 7, b[4] = {7, 7, 7, 7}, c[4] = {7, 7, 7, 7};
  uint8_t flag = 7;
  const std::vector<std::function<ZynStatus()>> calls = {
      [&] { return zyniVarMean8x8_8u32s_C1R(nullptr, 8, &a, &a); },
      [&] { return zyniVarMean8x8_16s32s_C1R(s, 16, nullptr, &a); },
      [&] { return zyniVarSum8x8_8u32s_C1R(p, 8, &a, nullptr); },
      [&] { return zyniVarSum8x8_16s32s_C1R(nullptr, 16, &a, &a); },
      [&] { return zyniVarMeanDiff16x16_8u32s_C1R(p, 16, nullptr, 16, b, b, c, 0); },
      [&] { return zyniVarMeanDiff16x16_8u32s_C1R(p, 16, p, 16, nullptr, b, c, 0); },
      [&] { return zyniVarMeanDiff16x8_8u32s_C1R(p, 16, p, 16, b, nullptr, c, 0); },
      [&] { return zyniVarMeanDiff16x8_8u32s_C1R(p, 16, p, 16, b, b, nullptr, 0); },
      [&] { return zyniVariance16x16_8u32s(nullptr, 16, &a); },
      [&] { return zyniMeanAbsDev16x16_8u32s_C1R(p, 16, nullptr); },
      [&] { return zyniMeanAbsDev8x8_8u32s_C1R(nullptr, 16, &a); },
      [&] { return zyniEdgesDetect16x16_8u_C1R(nullptr, 16, 0, 0, &flag); },
      [&] { return zyniEdgesDetect16x16_16u_C1R(w, 32, 0, 0, nullptr); },
      [&] { return zyniFrameFieldSAD16x16_8u32s_C1R(p, 16, &a, nullptr); },
      [&] { return zyniFrameFieldSAD16x16_16s32s_C1R(s, 32, nullptr, &a); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), StatusNullPointer) << i;
  // The outputs were preset to 7, and inputs and outputs share variables, so these sums of 14
  // cover every 32-bit output and the flag.
  EXPECT_EQ(a + flag, 14);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(b[k] + c[k], 14);
}

}  // namespace
