// The VC-1 inverse and forward transforms against the textbook sums, with the worked values of the standard's
// bases, on exact-footprint misaligned blocks.
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo/vc1.h"

namespace {

using zyntest::Block;

// The bases of SMPTE 421M, row k basis function k.
constexpr int kT4[4][4] = {{17, 17, 17, 17}, {22, 10, -10, -22}, {17, -17, -17, 17}, {10, -22, 22, -10}};
// Even rows are symmetric about the middle and odd rows antisymmetric. Row 0 is flat, so a lone DC
// coefficient gives a flat block apart from rounding.
constexpr int kT8[8][8] = {{12, 12, 12, 12, 12, 12, 12, 12},     {16, 15, 9, 4, -4, -9, -15, -16},
                           {16, 6, -6, -16, -16, -6, 6, 16},     {15, -4, -16, -9, 9, 16, 4, -15},
                           {12, -12, -12, 12, 12, -12, -12, 12}, {9, -16, 4, 15, -15, -4, 16, -9},
                           {6, -16, 16, -6, -6, 16, -16, 6},     {4, -9, 15, -16, 16, -15, 9, -4}};
int T(int n, int k, int j) { return n == 4 ? kT4[k][j] : kT8[k][j]; }

// The forward matrices as printed with the transform's description.
constexpr int kF4[4][4] = {{15420, 15420, 15420, 15420},
                           {19751, 8978, -8978, -19751},
                           {15420, -15420, -15420, 15420},
                           {8978, -19751, 19751, -8978}};
constexpr int kF8[8][8] = {{21845, 21845, 21845, 21845, 21845, 21845, 21845, 21845},
                           {29026, 27212, 16327, 7257, -7257, -16327, -27212, -29026},
                           {28728, 10773, -10773, -28728, -28728, -10773, 10773, 28728},
                           {27212, -7257, -29026, -16327, 16327, 29026, 7257, -27212},
                           {21845, -21845, -21845, 21845, 21845, -21845, -21845, 21845},
                           {16327, -29026, 7257, 27212, -27212, -7257, 29026, -16327},
                           {10773, -28728, 28728, -10773, -10773, 28728, -28728, 10773},
                           {7257, -16327, 27212, -29026, 29026, -27212, 16327, -7257}};
// As in T, n picks the matrix, k the basis function and j the sample position.
int F(int n, int k, int j) { return n == 4 ? kF4[k][j] : kF8[k][j]; }

int16_t Low16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// d: H rows of W coefficients.
std::vector<int16_t> ReferenceInverse(int w, int h, const std::vector<int16_t>& d) {
  // The row pass is kept in 64 bits, so nothing wraps between the passes and only the final sample
  // is cut to 16 bits.
  std::vector<int64_t> e(w * h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      int64_t s = 0;
      for (int k = 0; k < w; ++k) s += int64_t(d[i * w + k]) * T(w, k, j);
      e[i * w + j] = (s + 4) >> 3;
    }
  std::vector<int16_t> r(w * h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      int64_t s = 0;
      for (int k = 0; k < h; ++k) s += T(h, k, i) * e[k * w + j];
      // Eight-point columns add an extra 1 in their lower half before the shift; four-point
      // columns do not.
      r[i * w + j] = Low16((s + 64 + (h == 8 && i >= 4)) >> 7);
    }
  return r;
}

// Transforms the rows and then the columns. A flat 4x4 block of 100 gives (6168000 + 1024) >> 11 =
// 3012 in the first pass and a DC of 354 in the second.
std::vector<int16_t> ReferenceForward(int w, int h, const std::vector<int16_t>& x) {
  // The shifts depend on the length of each pass, so 4x8 and 8x4 blocks mix the two pairs.
  const int a = w == 4 ? 11 : 12, b = h == 4 ? 19 : 20;
  std::vector<int16_t> t(w * h), y(w * h);
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < w; ++k) {
      // Adding in uint32_t makes overflow wrap in a defined way. Eight samples of -32768 against
      // the flat row exceed 32 bits, so the extreme trial depends on this.
      uint32_t s = 0;
      for (int n = 0; n < w; ++n) s += uint32_t(F(w, k, n) * x[r * w + n]);
      // Unlike the inverse, the first pass is already cut to 16 bits here, and the second pass
      // works from the cut values.
      t[r * w + k] = Low16(int32_t(s + (1u << (a - 1))) >> a);
    }
  for (int c = 0; c < w; ++c)
    for (int k = 0; k < h; ++k) {
      uint32_t s = 0;
      for (int n = 0; n < h; ++n) s += uint32_t(F(h, k, n) * t[n * w + c]);
      y[k * w + c] = Low16(int32_t(s + (1u << (b - 1))) >> b);
    }
  return y;
}

using Inverse = ZynStatus(ZYNAPI*)(const int16_t*, int32_t, int16_t*, int32_t, Size);
using InverseInPlace = ZynStatus(ZYNAPI*)(int16_t*, int32_t, Size);
using Forward = ZynStatus(ZYNAPI*)(const int16_t*, int32_t, int16_t*, int32_t);
using ForwardInPlace = ZynStatus(ZYNAPI*)(int16_t*, int32_t);

// Ties a block size to its four entry points, so each test can loop over the sizes.
struct Shape {
  int w, h;
  Inverse inv;
  InverseInPlace invInPlace;
  Forward fwd;
  ForwardInPlace fwdInPlace;
};
// The order is part of the tests: the worked values below list their expected results by index
// into this table.
const Shape kShapes[] = {
    {4, 4, zyniTransform4x4Inv_VC1_16s_C1R, zyniTransform4x4Inv_VC1_16s_C1IR, zyniTransform4x4Fwd_VC1_16s_C1R,
     zyniTransform4x4Fwd_VC1_16s_C1IR},
    {4, 8, zyniTransform4x8Inv_VC1_16s_C1R, zyniTransform4x8Inv_VC1_16s_C1IR, zyniTransform4x8Fwd_VC1_16s_C1R,
     zyniTransform4x8Fwd_VC1_16s_C1IR},
    {8, 4, zyniTransform8x4Inv_VC1_16s_C1R, zyniTransform8x4Inv_VC1_16s_C1IR, zyniTransform8x4Fwd_VC1_16s_C1R,
     zyniTransform8x4Fwd_VC1_16s_C1IR},
    {8, 8, zyniTransform8x8Inv_VC1_16s_C1R, zyniTransform8x8Inv_VC1_16s_C1IR, zyniTransform8x8Fwd_VC1_16s_C1R,
     zyniTransform8x8Fwd_VC1_16s_C1IR},
};

// The square that the region picks: 1 (DC), 2, 4 or the whole block (8).
int PathSquare(int w, int h, Size nz) {
  // Zero and negative dimensions count as DC only.
  if (nz.width <= 1 && nz.height <= 1) return 1;
  // The 2x2 path exists only for square blocks. A 4x8 or 8x4 block with a 2x2 region is
  // transformed whole.
  if (w == h && nz.width <= 2 && nz.height <= 2) return 2;
  if (w == 8 && h == 8 && nz.width <= 4 && nz.height <= 4) return 4;
  return 8;
}

// Clears the coefficients outside the chosen square, which models an inverse that ignores whatever
// lies beyond it.
std::vector<int16_t> Cut(const std::vector<int16_t>& d, int w, int h, int square) {
  std::vector<int16_t> c(d.size(), 0);
  for (int i = 0; i < h && i < square; ++i)
    for (int j = 0; j < w && j < square; ++j) c[i * w + j] = d[i * w + j];
  return c;
}

// The region is only a hint about which coefficients to use. The blocks are filled everywhere, so
// a path that reads too much or too little differs from the reference.
TEST(VC1Transform, InverseMatchesTheSumsOnEveryPath) {
  zyntest::Random random(11);
  const Size regions[] = {{8, 8}, {0, 0}, {-3, 1}, {1, 1}, {2, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 2}, {99, 99}};
  for (const Shape& s : kShapes)
    for (Size nz : regions)
      for (int trial = 0; trial < 40; ++trial) {
        std::vector<int16_t> d(s.w * s.h);
        // Legal magnitudes, the extremes, and the widest 16-bit values.
        const int range = trial < 20 ? 2048 : trial < 30 ? 32768 : 300;
        for (auto& v : d) v = int16_t(random.Uniform(-range, range - 1));
        // The last trial sets all coefficients to the most negative value, which drives the sums
        // to large magnitudes.
        if (trial == 39) std::fill(d.begin(), d.end(), int16_t(-32768));
        const auto want = ReferenceInverse(s.w, s.h, Cut(d, s.w, s.h, PathSquare(s.w, s.h, nz)));
        Block<int16_t> src(s.w, s.h, 2 * s.w + 6, 1), dst(s.w, s.h, 2 * s.w + 10, 3);
        src.CopyFrom(d);
        ASSERT_EQ(s.inv(src.Data(), src.Step(), dst.Data(), dst.Step(), nz), StatusOk);
        ASSERT_EQ(dst.Samples(), want) << s.w << "x" << s.h << " region " << nz.width << "x" << nz.height;
        // The source must come through unchanged, because the in-place call below uses it as
        // input.
        EXPECT_EQ(src.Samples(), d);
        EXPECT_TRUE(src.GapsIntact() && dst.GapsIntact());
        ASSERT_EQ(s.invInPlace(src.Data(), src.Step(), nz), StatusOk);
        ASSERT_EQ(src.Samples(), want);
        EXPECT_TRUE(src.GapsIntact());
      }
}

TEST(VC1Transform, InverseWorkedValues) {
  struct Case {
    int16_t dc;
    int16_t out[4];  // 4x4, 4x8, 8x4, 8x8
  };
  // For 100 in a 4x4 block, (1700 + 4) >> 3 = 213 and (213 * 17 + 64) >> 7 = 28. In an 8x8 block,
  // (1200 + 4) >> 3 = 150 and (150 * 12 + 64) >> 7 = 14.
  const Case cases[] = {{100, {28, 20, 20, 14}},
                        {-100, {-28, -20, -20, -14}},
                        {1, {0, 0, 0, 0}},
                        {-1, {0, 0, 0, 0}},
                        {2047, {578, 408, 408, 288}}};
  for (const Case& c : cases)
    for (int i = 0; i < 4; ++i) {
      const Shape& s = kShapes[i];
      std::vector<int16_t> block(s.w * s.h, 0);
      block[0] = c.dc;
      ASSERT_EQ(s.invInPlace(block.data(), 2 * s.w, Size{1, 1}), StatusOk);
      EXPECT_EQ(block, std::vector<int16_t>(s.w * s.h, c.out[i])) << c.dc << " " << s.w << "x" << s.h;
    }
  // The extra 1 of the 8-point columns: -5 at row 1, column 0 of an 8x8 block.
  for (Size nz : {Size{1, 2}, Size{8, 8}}) {
    std::vector<int16_t> block(64, 0);
    block[8] = -5;
    ASSERT_EQ(zyniTransform8x8Inv_VC1_16s_C1IR(block.data(), 16, nz), StatusOk);
    // The row pass gives (-60 + 4) >> 3 = -7. Row 5 is where the extra 1 decides: 63 + 64 + 1 =
    // 128 shifts to 1, while 127 would give 0.
    const int16_t column[8] = {-1, -1, 0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[8 * i], column[i]) << i;
  }
}

TEST(VC1Transform, ForwardMatchesTheSums) {
  zyntest::Random random(12);
  for (const Shape& s : kShapes)
    for (int trial = 0; trial < 60; ++trial) {
      std::vector<int16_t> x(s.w * s.h);
      // The first 40 trials stay near the size of picture differences, and the later ones use the
      // full 16-bit range so that the sums can wrap.
      const int range = trial < 40 ? 256 : 32768;
      for (auto& v : x) v = int16_t(random.Uniform(-range, range - 1));
      if (trial == 59) std::fill(x.begin(), x.end(), int16_t(-32768));
      const auto want = ReferenceForward(s.w, s.h, x);
      // The negative source step makes the rows run upward in memory, for the in-place call as
      // well.
      Block<int16_t> src(s.w, s.h, -(2 * s.w + 4), 1), dst(s.w, s.h, 2 * s.w + 2, 1);
      src.CopyFrom(x);
      ASSERT_EQ(s.fwd(src.Data(), src.Step(), dst.Data(), dst.Step()), StatusOk);
      ASSERT_EQ(dst.Samples(), want) << s.w << "x" << s.h;
      EXPECT_EQ(src.Samples(), x);
      EXPECT_TRUE(src.GapsIntact() && dst.GapsIntact());
      ASSERT_EQ(s.fwdInPlace(src.Data(), src.Step()), StatusOk);
      ASSERT_EQ(src.Samples(), want);
    }
}

// A flat block must give a single DC and zeros elsewhere, and the DC alone must restore the
// samples exactly.
TEST(VC1Transform, FlatBlocksGiveOneCoefficientAndComeBack) {
  struct Case {
    int16_t sample;
    int16_t dc[4];
  };
  for (const Case& c : {Case{100, {354, 502, 502, 711}}, Case{1, {4, 5, 5, 7}}})
    for (int i = 0; i < 4; ++i) {
      const Shape& s = kShapes[i];
      std::vector<int16_t> block(s.w * s.h, c.sample);
      ASSERT_EQ(s.fwdInPlace(block.data(), 2 * s.w), StatusOk);
      std::vector<int16_t> want(s.w * s.h, 0);
      want[0] = c.dc[i];
      EXPECT_EQ(block, want) << s.w << "x" << s.h;
      // The comparison above has shown that only the DC is non-zero, so a 1x1 region loses
      // nothing. For 4x4, 354 becomes (6018 + 4) >> 3 = 752 and then (12784 + 64) >> 7 = 100.
      ASSERT_EQ(s.invInPlace(block.data(), 2 * s.w, Size{1, 1}), StatusOk);
      EXPECT_EQ(block, std::vector<int16_t>(s.w * s.h, c.sample));
    }
}

TEST(VC1Transform, NullPointersWriteNothing) {
  // The 5 followed by zeros is a pattern that a transform of this block would change, so checking
  // the first two samples at the end reveals a write.
  int16_t block[64] = {5};
  for (const Shape& s : kShapes) {
    EXPECT_EQ(s.inv(nullptr, 16, block, 16, Size{8, 8}), StatusNullPointer);
    EXPECT_EQ(s.inv(block, 16, nullptr, 16, Size{8, 8}), StatusNullPointer);
    EXPECT_EQ(s.invInPlace(nullptr, 16, Size{8, 8}), StatusNullPointer);
    EXPECT_EQ(s.fwd(nullptr, 16, block, 16), StatusNullPointer);
    EXPECT_EQ(s.fwd(block, 16, nullptr, 16), StatusNullPointer);
    EXPECT_EQ(s.fwdInPlace(nullptr, 16), StatusNullPointer);
  }
  EXPECT_EQ(block[0], 5);
  EXPECT_EQ(block[1], 0);
}

}  // namespace
