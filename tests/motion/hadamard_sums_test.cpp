/*
 * Compares the Hadamard cost functions with a model that multiplies out the transform directly
 * from the matrix definition, without any fast algorithm. A table ties each 8-bit function to its
 * block size and transform size, and the tests run through it with random, extreme and hand-made
 * blocks. The 16-bit function has a different signature and is therefore called on its own. The
 * model adds the raw magnitudes of the coefficients, so the functions must return them unscaled.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// Entry (i, j) of the Sylvester Hadamard matrix: (-1) to the number of bits that i and j share.
int Hadamard(int i, int j) { return __builtin_popcount(i & j) % 2 ? -1 : 1; }

// The sum of |H D H'| over the n x n blocks of a w x h difference.
template <class T>
int64_t ModelCost(const Block<T>& a, const Block<T>& b, int w, int h, int n) {
  // The block is cut into n x n tiles that are transformed independently. Each coefficient (u, v)
  // visits every sample of its tile, which costs n^4 steps per tile but leaves nothing to share
  // with a fast implementation.
  int64_t total = 0;
  for (int by = 0; by < h; by += n)
    for (int bx = 0; bx < w; bx += n)
      for (int u = 0; u < n; ++u)
        for (int v = 0; v < n; ++v) {
          int64_t c = 0;
          for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
              c += Hadamard(u, y) * Hadamard(v, x) * int16_t(a.Get(bx + x, by + y) - b.Get(bx + x, by + y));
          total += std::llabs(c);
        }
  return total;
}

using Call8 = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t*);

struct Case {
  const char* name;
  Call8 call;
  // The transform size is 4 or 8 and divides both width and height; the model relies on that to
  // stay within the block.
  int width, height, transform;
};

const Case kCases[] = {
    {"SATD16x16", zyniSATD16x16_8u32s_C1R, 16, 16, 4}, {"SATD16x8", zyniSATD16x8_8u32s_C1R, 16, 8, 4},
    {"SATD8x16", zyniSATD8x16_8u32s_C1R, 8, 16, 4},    {"SATD8x8", zyniSATD8x8_8u32s_C1R, 8, 8, 4},
    {"SATD8x4", zyniSATD8x4_8u32s_C1R, 8, 4, 4},       {"SATD4x8", zyniSATD4x8_8u32s_C1R, 4, 8, 4},
    {"SATD4x4", zyniSATD4x4_8u32s_C1R, 4, 4, 4},       {"SAT8x8D", zyniSAT8x8D_8u32s_C1R, 8, 8, 8},
};

TEST(HadamardSums, MatchTheTransform) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const Case& c : kCases) {
    for (int fill = 0; fill < 6; ++fill) {
      const int sign = fill % 2 ? -1 : 1;
      Block<uint8_t> a(c.width, c.height, sign * (c.width + 3), 1), b(c.width, c.height, c.width + 1, 0);
      if (fill < 4) {
        a.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
        b.FillExtreme(zyntest::kExtremes[3 - fill], 0, 255, random);
      } else {
        a.FillRandom(random, 0, 255);
        b.FillRandom(random, 0, 255);
      }
      int32_t cost = -1;
      ASSERT_EQ(c.call(a.Data(), a.Step(), b.Data(), b.Step(), &cost), StatusOk);
      ASSERT_EQ(cost, ModelCost(a, b, c.width, c.height, c.transform)) << c.name << " fill " << fill;
    }
  }
  for (int fill = 0; fill < 6; ++fill) {
    Block<uint16_t> a(8, 8, 19, 1), b(8, 8, -17, 0);
    // Up to 16383 no difference leaves int16_t; the later fills use the whole range and make
    // differences wrap.
    a.FillRandom(random, 0, fill < 3 ? 16383 : 65535);
    b.FillRandom(random, 0, fill < 3 ? 16383 : 65535);
    int32_t cost = -1;
    ASSERT_EQ(zyniSAT8x8D_16u32s_C1R(a.Data(), a.Step(), b.Data(), b.Step(), &cost), StatusOk);
    ASSERT_EQ(cost, ModelCost(a, b, 8, 8, 8)) << fill;
  }
}

TEST(HadamardSums, WorkedExamples) {
  Block<uint8_t> high(16, 16), low(16, 16);
  high.CopyFrom(std::vector<uint8_t>(256, 255));
  low.CopyFrom(std::vector<uint8_t>(256, 0));
  const struct {
    Call8 call;
    // A constant difference of 255 leaves one nonzero coefficient per tile. It is 16 * 255 = 4080
    // for a 4x4 tile, so four tiles give 16320 and sixteen give 65280; the single 8x8 tile gives
    // 64 * 255 = 16320.
    int32_t expected;
  } flat[] = {{zyniSATD4x4_8u32s_C1R, 4080},
              {zyniSATD8x8_8u32s_C1R, 16320},
              {zyniSATD16x16_8u32s_C1R, 65280},
              {zyniSAT8x8D_8u32s_C1R, 16320}};
  for (const auto& f : flat) {
    int32_t cost = -1;
    ASSERT_EQ(f.call(high.Data(), 16, low.Data(), 16, &cost), StatusOk);
    EXPECT_EQ(cost, f.expected);
  }
  // The largest sums: differences of +-255 signed by a bent function of the position in the 4x4 block
  // (y0 x0 ^ y1 x1) give each of its 16 coefficients the magnitude 1020.
  Block<uint8_t> bent(16, 16), inverse(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The shift binds tighter than the exclusive or, so bit 0 holds y0 x0 ^ y1 x1. For x = 3, y
      // = 1 the result is 1 and the difference is -255; for x = y = 3 the two products cancel and
      // it is +255.
      const bool negative = ((y & x) ^ (y & x) >> 1) & 1;
      bent.Set(x, y, negative ? 0 : 255);
      inverse.Set(x, y, negative ? 255 : 0);
    }
  for (const Case& c : kCases) {
    if (c.transform != 4) continue;
    int32_t cost = -1;
    ASSERT_EQ(c.call(bent.Data(), bent.Step(), inverse.Data(), inverse.Step(), &cost), StatusOk);
    // There are width * height / 16 tiles, each worth 16 * 1020 = 16320; a 16x8 block gives 8 *
    // 16320 = 130560.
    EXPECT_EQ(cost, c.width * c.height / 16 * 16320) << c.name;
  }
  // One differing sample adds 16 to a SATD and 64 to SAT8x8D; a constant difference of 1 is not halved.
  Block<uint8_t> one(16, 16);
  one.CopyFrom(std::vector<uint8_t>(256, 0));
  // The sample lies inside the top left 8x8 block, so the 8x8 transform below sees it as well.
  // Every coefficient of its tile becomes +1 or -1.
  one.Set(5, 6, 1);
  int32_t cost = -1;
  ASSERT_EQ(zyniSATD16x16_8u32s_C1R(one.Data(), 16, low.Data(), 16, &cost), StatusOk);
  EXPECT_EQ(cost, 16);
  ASSERT_EQ(zyniSAT8x8D_8u32s_C1R(one.Data(), 16, low.Data(), 16, &cost), StatusOk);
  EXPECT_EQ(cost, 64);
  // 50000 against 10000: the difference is taken as 40000 - 65536.
  Block<uint16_t> a(8, 8), b(8, 8);
  a.CopyFrom(std::vector<uint16_t>(64, 50000));
  b.CopyFrom(std::vector<uint16_t>(64, 10000));
  ASSERT_EQ(zyniSAT8x8D_16u32s_C1R(a.Data(), 16, b.Data(), 16, &cost), StatusOk);
  // The wrapped difference is -25536 everywhere, so only the first coefficient is nonzero and its
  // magnitude is 64 * 25536.
  EXPECT_EQ(cost, 64 * (65536 - 40000));
}

TEST(HadamardSums, NullPointersWriteNothing) {
  uint8_t p[256] = {};
  uint16_t w[64] = {};
  int32_t out = 7;
  // Each of the three pointers is nulled in turn, and a single output shared by all calls is
  // checked once at the end.
  for (const Case& c : kCases) {
    EXPECT_EQ(c.call(nullptr, 16, p, 16, &out), StatusNullPointer);
    EXPECT_EQ(c.call(p, 16, nullptr, 16, &out), StatusNullPointer);
    EXPECT_EQ(c.call(p, 16, p, 16, nullptr), StatusNullPointer);
  }
  EXPECT_EQ(zyniSAT8x8D_16u32s_C1R(w, 16, nullptr, 16, &out), StatusNullPointer);
  EXPECT_EQ(out, 7);
}

}  // namespace
