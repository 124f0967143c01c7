/*
 * Checks the block subtraction, sub-block sum and zero-count calls against plain loops that work
 * out the same results sample by sample. Two template helpers do most of the work: each fills a
 * source and a second block, calls the function it was given and compares the outputs with its own
 * model. The tests choose the functions, sizes and sample ranges, and hand one seeded random
 * generator from call to call. Arrays prefilled with 0x5A5A show whether memory that should stay
 * untouched was written. The last test passes one null pointer per call and expects an error
 * status and no writes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// The destination is int16_t for 16-bit samples too, so a difference outside its range wraps:
// 65535 - 0 is stored as -1.
template <class T>
using SubCall = ZynStatus(ZYNAPI*)(const T*, int32_t, const T*, int32_t, int16_t*, int32_t);

template <class T>
void CheckSub(SubCall<T> call, int size, int64_t maxSample, zyntest::Random& random) {
  for (int fill = 0; fill < 5; ++fill) {
    // Odd fills turn the steps of the first source and the destination negative while the second
    // source keeps a positive one, so a single call walks its blocks in opposite directions. For
    // 16x16 bytes, fill 1 uses steps of -19, 17 and -37.
    const int sign = fill % 2 ? -1 : 1;
    Block<T> a(size, size, sign * int(sizeof(T) * size + 3), 1), b(size, size, int(sizeof(T) * size + 1), 0);
    Block<int16_t> d(size, size, sign * (2 * size + 5), 1);
    if (fill < 4) {
      a.FillExtreme(zyntest::kExtremes[fill], 0, maxSample, random);
      // The second block takes the extremes in reverse order, entry 3 against entry 0 and so on,
      // so that the two sources differ in kind within each pair.
      b.FillExtreme(zyntest::kExtremes[3 - fill], 0, maxSample, random);
    } else {
      a.FillRandom(random, 0, maxSample);
      b.FillRandom(random, 0, maxSample);
    }
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // function. ASSERT also requires the helper to return void.
    ASSERT_EQ(call(a.Data(), a.Step(), b.Data(), b.Step(), d.Data(), d.Step()), StatusOk);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) ASSERT_EQ(d.Get(x, y), int16_t(a.Get(x, y) - b.Get(x, y))) << size;
    ASSERT_TRUE(d.GapsIntact());
  }
}

TEST(BlockDifferences, SubtractMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  CheckSub<uint8_t>(zyniSub16x16_8u16s_C1R, 16, 255, random);
  CheckSub<uint8_t>(zyniSub8x8_8u16s_C1R, 8, 255, random);
  CheckSub<uint8_t>(zyniSub4x4_8u16s_C1R, 4, 255, random);
  CheckSub<uint16_t>(zyniSub8x8_16u16s_C1R, 8, 65535, random);
  CheckSub<uint16_t>(zyniSub4x4_16u16s_C1R, 4, 65535, random);
  for (int fill = 0; fill < 5; ++fill) {
    Block<uint8_t> a(8, 8, 9, 1), b(8, 8, -11, 0);
    Block<int16_t> d(8, 8, 19, 1);
    a.FillExtreme(zyntest::kExtremes[fill % 4], 0, 255, random);
    // Fill 4 first takes entry 0 through the remainder, then random samples replace it here.
    if (fill == 4) a.FillRandom(random, 0, 255);
    b.FillRandom(random, 0, 255);
    // No sum of absolute differences can be -1, so an output that was never written fails the
    // comparison.
    int32_t sad = -1, expected = 0;
    ASSERT_EQ(zyniSubSAD8x8_8u16s_C1R(a.Data(), a.Step(), b.Data(), b.Step(), d.Data(), d.Step(), &sad), StatusOk);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(d.Get(x, y), a.Get(x, y) - b.Get(x, y));
        expected += std::abs(a.Get(x, y) - b.Get(x, y));
      }
    EXPECT_EQ(sad, expected);
    EXPECT_TRUE(d.GapsIntact());
  }
}

// Sums per 4x4 sub-block of the (wrapped) differences, and the differences sub-block after sub-block.
template <class T, class Sums>
void CheckSumsDiff(ZynStatus(ZYNAPI* call)(const T*, int32_t, const T*, int32_t, Sums*, int16_t*), int n,
                   int64_t maxSample, zyntest::Random& random) {
  for (int fill = 0; fill < 6; ++fill) {
    // 16-bit steps are odd on purpose: they are rounded down to whole samples.
    const int32_t step = int32_t(sizeof(T) * n + 3);
    Block<T> src(n, n, step, 1), pred(n, n, step, 0);
    if (fill < 4) {
      src.FillExtreme(zyntest::kExtremes[fill], 0, maxSample, random);
      pred.FillExtreme(zyntest::kExtremes[3 - fill], 0, maxSample, random);
    } else {
      src.FillRandom(random, 0, maxSample);
      pred.FillRandom(random, 0, maxSample);
    }
    // The model has to round the step the same way as the call: for n = 16 a step of 35 bytes
    // becomes 34, and for n = 8 a step of 19 becomes 18. Byte samples keep the odd step.
    const ptrdiff_t stride = sizeof(T) == 2 ? step & ~1 : step;
    const auto sample = [&](const Block<T>& b, int x, int y) {
      T v;
      // Samples are fetched by the rounded stride, not by the step the block was built with, and
      // memcpy keeps the read valid at any address.
      memcpy(&v, reinterpret_cast<const uint8_t*>(b.Data()) + y * stride + x * ptrdiff_t(sizeof(T)), sizeof(T));
      return int64_t(v);
    };
    // The 8 extra elements lie past the n * n differences. The whole vectors are compared below,
    // so a write beyond the end shows up as a changed 0x5A5A.
    std::vector<int16_t> diff(n * n + 8, 0x5A5A), expectedDiff(n * n + 8, 0x5A5A);
    std::vector<Sums> sums(n * n / 16), expectedSums(n * n / 16);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int16_t d = int16_t(sample(src, x, y) - sample(pred, x, y));
        // Sub-blocks are numbered row by row. For n = 16, the sample x = 5, y = 9 falls in block 2
        // * 4 + 1 = 9 and its difference goes to index 16 * 9 + 4 * 1 + 1 = 149.
        const int block = (y / 4) * (n / 4) + x / 4;
        expectedDiff[16 * block + 4 * (y % 4) + x % 4] = d;
        expectedSums[block] = Sums(expectedSums[block] + d);
      }
    // The last fill passes no difference array: the call must still succeed and deliver the sums.
    const bool withDiff = fill != 5;
    ASSERT_EQ(call(src.Data(), step, pred.Data(), step, sums.data(), withDiff ? diff.data() : nullptr), StatusOk);
    EXPECT_EQ(sums, expectedSums) << n << " fill " << fill;
    EXPECT_EQ(diff, withDiff ? expectedDiff : std::vector<int16_t>(n * n + 8, 0x5A5A)) << n;
  }
}

TEST(BlockDifferences, SumsDiffMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  CheckSumsDiff<uint8_t, int16_t>(zyniSumsDiff16x16Blocks4x4_8u16s_C1, 16, 255, random);
  CheckSumsDiff<uint8_t, int16_t>(zyniSumsDiff8x8Blocks4x4_8u16s_C1, 8, 255, random);
  CheckSumsDiff<uint16_t, int32_t>(zyniSumsDiff16x16Blocks4x4_16u32s_C1R, 16, 65535, random);
  CheckSumsDiff<uint16_t, int32_t>(zyniSumsDiff8x8Blocks4x4_16u32s_C1R, 8, 65535, random);
  // 50000 against 10000 adds 40000 - 65536 to its sum.
  Block<uint16_t> a(8, 8), b(8, 8);
  a.CopyFrom(std::vector<uint16_t>(64, 0));
  b.CopyFrom(std::vector<uint16_t>(64, 0));
  a.Set(0, 0, 50000);
  b.Set(0, 0, 10000);
  int32_t sums[4];
  ASSERT_EQ(zyniSumsDiff8x8Blocks4x4_16u32s_C1R(a.Data(), 16, b.Data(), 16, sums, nullptr), StatusOk);
  EXPECT_EQ(sums[0], 40000 - 65536);
}

TEST(BlockDifferences, SumsDiffOfTwoChannels) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // Bit 0 of the counter supplies the array for U and bit 1 the one for V, which covers neither,
  // each alone and both.
  for (int diffs = 0; diffs < 4; ++diffs) {
    Block<uint8_t> src(16, 8, 17, 1), u(8, 8, 11, 0), v(8, 8, -9, 1);
    src.FillRandom(random, 0, 255);
    u.FillRandom(random, 0, 255);
    v.FillRandom(random, 0, 255);
    int16_t sumsU[4], sumsV[4], expectedSums[2][4] = {};
    std::vector<int16_t> diffU(64, 0x5A5A), diffV(64, 0x5A5A), expected[2] = {diffU, diffV};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const int ch = x & 1, c = x / 2;
        const int16_t d = int16_t(src.Get(x, y) - (ch ? v : u).Get(c, y));
        // Even columns of the source belong to U and odd ones to V. Column 11 in row 5 is V's
        // column 5, in sub-block 1 * 2 + 1 = 3, so it is stored at 16 * 3 + 4 * 1 + 1 = 53.
        expected[ch][16 * ((y / 4) * 2 + c / 4) + 4 * (y % 4) + c % 4] = d;
        expectedSums[ch][(y / 4) * 2 + c / 4] += d;
      }
    ASSERT_EQ(zyniSumsDiff8x8Blocks4x4_8u16s_C2P2(src.Data(), src.Step(), u.Data(), u.Step(), v.Data(), v.Step(), sumsU,
                                                  diffs & 1 ? diffU.data() : nullptr, sumsV,
                                                  diffs & 2 ? diffV.data() : nullptr),
              StatusOk);
    // The sums are expected in all four cases, whichever difference arrays were passed.
    EXPECT_EQ(std::vector<int16_t>(sumsU, sumsU + 4), std::vector<int16_t>(expectedSums[0], expectedSums[0] + 4));
    EXPECT_EQ(std::vector<int16_t>(sumsV, sumsV + 4), std::vector<int16_t>(expectedSums[1], expectedSums[1] + 4));
    // Differences only when both arrays are given.
    EXPECT_EQ(diffU, diffs == 3 ? expected[0] : std::vector<int16_t>(64, 0x5A5A));
    EXPECT_EQ(diffV, diffs == 3 ? expected[1] : std::vector<int16_t>(64, 0x5A5A));
  }
}

TEST(BlockDifferences, CountZeros) {
  int16_t block[64] = {};
  int32_t count = -1;
  ASSERT_EQ(zyniCountZeros8x8_16s_C1(block, &count), StatusOk);
  EXPECT_EQ(count, 64);
  // Zeros sit at 0, 3, ..., 63, which makes 22. The other value, -32768, has a zero low byte, so a
  // count that looked at low bytes alone would give 64.
  for (int i = 0; i < 64; ++i) block[i] = int16_t(i % 3 ? -32768 : 0);
  ASSERT_EQ(zyniCountZeros8x8_16s_C1(block, &count), StatusOk);
  EXPECT_EQ(count, 22);
}

TEST(BlockDifferences, NullPointersWriteNothing) {
  uint8_t p[16 * 16] = {};
  uint16_t w[16 * 16] = {};
  int16_t d[256];
  int32_t s32[16], out = 7;
  for (int16_t& v : d) v = 0x5A5A;
  // A null difference array does not appear among these calls because the SumsDiff functions
  // accept it, as the tests above rely on.
  const std::vector<std::function<ZynStatus()>> calls = {
      [&] { return zyniSub16x16_8u16s_C1R(nullptr, 16, p, 16, d, 32); },
      [&] { return zyniSub8x8_8u16s_C1R(p, 16, nullptr, 16, d, 32); },
      [&] { return zyniSub4x4_8u16s_C1R(p, 16, p, 16, nullptr, 32); },
      [&] { return zyniSub8x8_16u16s_C1R(nullptr, 32, w, 32, d, 32); },
      [&] { return zyniSub4x4_16u16s_C1R(w, 32, nullptr, 32, d, 32); },
      [&] { return zyniSubSAD8x8_8u16s_C1R(p, 16, p, 16, d, 16, nullptr); },
      [&] { return zyniSubSAD8x8_8u16s_C1R(nullptr, 16, p, 16, d, 16, &out); },
      [&] { return zyniSumsDiff16x16Blocks4x4_8u16s_C1(p, 16, nullptr, 16, d, d); },
      [&] { return zyniSumsDiff8x8Blocks4x4_8u16s_C1(p, 16, p, 16, nullptr, d); },
      [&] { return zyniSumsDiff16x16Blocks4x4_16u32s_C1R(nullptr, 32, w, 32, s32, d); },
      [&] { return zyniSumsDiff8x8Blocks4x4_16u32s_C1R(w, 32, w, 32, nullptr, d); },
      [&] { return zyniSumsDiff8x8Blocks4x4_8u16s_C2P2(p, 16, p, 8, nullptr, 8, d, d, d, d); },
      [&] { return zyniSumsDiff8x8Blocks4x4_8u16s_C2P2(p, 16, p, 8, p, 8, d, d, nullptr, d); },
      [&] { return zyniCountZeros8x8_16s_C1(nullptr, &out); },
      [&] { return zyniCountZeros8x8_16s_C1(d, nullptr); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), StatusNullPointer) << i;
  // Two of the calls receive this output together with a null source, and neither may touch it.
  EXPECT_EQ(out, 7);
  for (int16_t v : d) ASSERT_EQ(v, 0x5A5A);
}

}  // namespace
