// VC-1 range mapping and the 8x8 Hadamard cost against their formulas.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo/vc1.h"

namespace {

using zyntest::Block;

uint8_t Map(int s, int r) {
  // The distance from 128 is scaled by (r + 9) / 8. The shift rounds down for negative distances
  // too: 127 with r = 7 gives (-16 + 4) >> 3 = -2, hence 126. The clamp is needed because 255 with
  // r = 7 would reach 382.
  const int t = (((s - 128) * (r + 9) + 4) >> 3) + 128;
  return uint8_t(t < 0 ? 0 : t > 255 ? 255 : t);
}

// Each range and width is run out of place and then in place on the same source, against the same
// expected samples.
TEST(VC1RangeMapping, EverySampleAndWidth) {
  zyntest::Random random(41);
  for (int r = 0; r <= 7; ++r)
    for (int width : {1, 2, 3, 7, 15, 16, 17, 31, 33, 64}) {
      const int height = 3;
      // The destination has a negative step, so its rows run upward in memory while the source
      // rows run downward.
      Block<uint8_t> src(width, height, width + 3, 1), dst(width, height, -(width + 5), 3);
      src.FillRandom(random, 0, 255);
      // The widest case swaps the random samples for a ramp: 3 rows of 64 hold the values 0 to 191
      // in order.
      if (width == 64) {
        std::vector<uint8_t> all(width * height);
        for (size_t i = 0; i < all.size(); ++i) all[i] = uint8_t(i);
        src.CopyFrom(all);
      }
      // The expected samples are computed before any call, because the in-place call below
      // overwrites the source.
      std::vector<uint8_t> want = src.Samples();
      for (auto& v : want) v = Map(v, r);
      ASSERT_EQ(zyniRangeMapping_VC1_8u_C1R(src.Data(), src.Step(), dst.Data(), dst.Step(), Size{width, height}, r),
                StatusOk);
      ASSERT_EQ(dst.Samples(), want) << r << " " << width;
      EXPECT_TRUE(dst.GapsIntact());
      ASSERT_EQ(zyniRangeMapping_VC1_8u_C1R(src.Data(), src.Step(), src.Data(), src.Step(), Size{width, height}, r),
                StatusOk);
      ASSERT_EQ(src.Samples(), want);
    }
  // These check the reference formula itself against hand-worked values: 191 with r = 7 gives (63
  // * 16 + 4) >> 3 = 126, hence 254.
  EXPECT_EQ(Map(127, 7), 126);
  EXPECT_EQ(Map(191, 7), 254);
  EXPECT_EQ(Map(129, 0), 129);
}

TEST(VC1RangeMapping, BadArgumentsWriteNothing) {
  uint8_t a[16] = {9}, b[16] = {7};
  EXPECT_EQ(zyniRangeMapping_VC1_8u_C1R(nullptr, 4, b, 4, Size{4, 4}, 1), StatusNullPointer);
  EXPECT_EQ(zyniRangeMapping_VC1_8u_C1R(a, 4, nullptr, 4, Size{4, 4}, 1), StatusNullPointer);
  // The range is checked even when the size is empty, so a bad r is not hidden by a 0x0 region.
  for (int r : {8, -1}) EXPECT_EQ(zyniRangeMapping_VC1_8u_C1R(a, 4, b, 4, Size{0, 0}, r), StatusOutOfRange);
  // A zero or negative dimension is not an error: the call succeeds and writes nothing.
  EXPECT_EQ(zyniRangeMapping_VC1_8u_C1R(a, 4, b, 4, Size{0, 4}, 3), StatusOk);
  EXPECT_EQ(zyniRangeMapping_VC1_8u_C1R(a, 4, b, 4, Size{4, -1}, 3), StatusOk);
  EXPECT_EQ(b[0], 7);
}

// The sign of each term is the parity of the bits shared by u and i plus those shared by v and j,
// which gives the coefficients in natural order, not sorted by frequency.
std::vector<int16_t> ReferenceHadamard(const std::vector<int>& x, uint32_t& sum) {
  std::vector<int16_t> out(64);
  sum = 0;
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      int64_t s = 0;
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
          s += ((std::popcount(unsigned(u & i)) + std::popcount(unsigned(v & j))) % 2 ? -1 : 1) * x[8 * i + j];
      out[8 * u + v] = int16_t(uint16_t(uint64_t(s)));
      // The cost adds magnitudes after the cut to 16 bits, so it follows the stored coefficients
      // and not the full sums. Widening to int first keeps the magnitude of -32768 representable.
      sum += uint32_t(std::abs(int(out[8 * u + v])));
    }
  return out;
}

TEST(VC1Hadamard, MatchesTheFormula) {
  zyntest::Random random(42);
  for (int trial = 0; trial < 40; ++trial) {
    Block<uint8_t> bytes(8, 8, 11, 1);
    Block<int16_t> words(8, 8, 22, 1);
    // Every fourth trial uses the full 16-bit range, where coefficients can wrap. In the others a
    // coefficient is at most 64 * 256 = 16384 in magnitude and fits.
    const int64_t lo = trial % 4 == 3 ? -32768 : -256, hi = trial % 4 == 3 ? 32767 : 255;
    bytes.FillRandom(random, 0, 255);
    words.FillRandom(random, lo, hi);
    if (trial == 0) bytes.CopyFrom(std::vector<uint8_t>(64, 255));
    // The full sum here is 64 * -32768, a multiple of 65536, so even the first coefficient wraps
    // to 0 and the cost is 0.
    if (trial == 1) words.CopyFrom(std::vector<int16_t>(64, -32768));
    for (int form = 0; form < 2; ++form) {
      std::vector<int> x(64);
      for (int i = 0; i < 64; ++i) x[i] = form ? bytes.Get(i % 8, i / 8) : words.Get(i % 8, i / 8);
      uint32_t wantSum;
      const auto want = ReferenceHadamard(x, wantSum);
      Block<int16_t> out(64, 1, 0, 1);
      // A non-zero start shows that the function sets the sum rather than adding to it.
      uint32_t sum = 12345;
      if (form)
        ASSERT_EQ(zyniHadamard8x8Sum_VC1_8u16s(bytes.Data(), bytes.Step(), out.Data(), &sum), StatusOk);
      else
        ASSERT_EQ(zyniHadamard8x8Sum_VC1_16s(words.Data(), words.Step(), out.Data(), &sum), StatusOk);
      ASSERT_EQ(out.Samples(), want) << form << " " << trial;
      EXPECT_EQ(sum, wantSum);
      // A flat block of 255 has only its first coefficient, 64 * 255 = 16320, and that is the
      // whole cost.
      if (form && trial == 0) {
        EXPECT_EQ(sum, 16320u);
      }
    }
  }
}

TEST(VC1Hadamard, NullPointersWriteNothing) {
  int16_t src[64] = {}, dst[64] = {3};
  uint8_t bytes[64] = {};
  uint32_t sum = 9;
  EXPECT_EQ(zyniHadamard8x8Sum_VC1_16s(nullptr, 16, dst, &sum), StatusNullPointer);
  EXPECT_EQ(zyniHadamard8x8Sum_VC1_16s(src, 16, nullptr, &sum), StatusNullPointer);
  EXPECT_EQ(zyniHadamard8x8Sum_VC1_8u16s(bytes, 8, dst, nullptr), StatusNullPointer);
  EXPECT_EQ(dst[0], 3);
  EXPECT_EQ(sum, 9u);
}

}  // namespace
