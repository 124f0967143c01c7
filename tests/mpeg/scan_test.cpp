/*
 * Checks the forward and inverse 8x8 coefficient scans against tables written out here. A table
 * maps a scan index to a raster position, so the forward scan must give scanned[n] =
 * raster[table[n]] and the inverse must undo it. The forward call takes the number of nonzero
 * coefficients, 1 to 64, while the inverse takes the index of the last one, 0 to 63. Destinations
 * prefilled with 99 show that success clears the unused positions and that a refused call writes
 * nothing.
 */
#include <gtest/gtest.h>

#include "coefficient_block.h"
#include "zynqo.h"

namespace {

using zyntest::Coefficients;

// The scans as the standards print them (ISO/IEC 14496-2 7.4.4.1).
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                         41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                         30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
const int kHorizontal[64] = {0,  1,  2,  3,  8,  9,  16, 17, 10, 11, 4,  5,  6,  7,  15, 14, 13, 12, 19, 18, 24, 25,
                             32, 33, 26, 27, 20, 21, 22, 23, 28, 29, 30, 31, 34, 35, 40, 41, 48, 49, 42, 43, 36, 37,
                             38, 39, 44, 45, 46, 47, 50, 51, 56, 57, 58, 59, 52, 53, 54, 55, 60, 61, 62, 63};
const int kVertical[64] = {0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49, 41, 33, 26, 18, 3,  11,
                           4,  12, 19, 27, 34, 42, 50, 58, 35, 43, 51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44,
                           52, 60, 37, 45, 53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63};

// Selectors other than 1 and 2 fall back to zigzag, which is why the round trip below also tries 3
// and -1.
const int* TableOf(int scan) { return scan == 1 ? kVertical : scan == 2 ? kHorizontal : kZigzag; }

TEST(Scans, ForwardAndInverseFollowEachScanAndRoundTrip) {
  zyntest::Random random(7);
  for (int scan : {0, 1, 2, 3, -1}) {
    std::vector<int16_t> raster(64);
    // Setting the low bit keeps every coefficient nonzero, so the count of 64 announced below is
    // exact. The range still holds: -2048 becomes -2047.
    for (int i = 0; i < 64; ++i) raster[i] = int16_t(random.Uniform(-2048, 2047) | 1);
    Coefficients src(raster), scanned, back;
    ASSERT_EQ(zyniScanFwd_16s_C1(src.Data(), scanned.Data(), 64, scan), StatusOk);
    for (int n = 0; n < 64; ++n) EXPECT_EQ(scanned[n], raster[TableOf(scan)[n]]) << scan << " " << n;
    ASSERT_EQ(zyniScanInv_16s_C1(scanned.Data(), back.Data(), 63, scan), StatusOk);
    EXPECT_EQ(back.Values(), raster);
    EXPECT_TRUE(src.GapsIntact() && scanned.GapsIntact() && back.GapsIntact());
  }
}

TEST(Scans, SparseForwardStopsAtTheAnnouncedCount) {
  std::vector<int16_t> raster(64, 0);
  raster[kZigzag[3]] = 5, raster[kZigzag[10]] = -6, raster[kZigzag[40]] = 7;
  Coefficients src(raster), dst;
  dst.Fill(99);
  // The second nonzero sits at scan index 10, so the scan ends there: the 7 at index 40 comes out
  // as 0.
  ASSERT_EQ(zyniScanFwd_16s_C1(src.Data(), dst.Data(), 2, 0), StatusOk);
  std::vector<int16_t> expected(64, 0);
  expected[3] = 5, expected[10] = -6;
  EXPECT_EQ(dst.Values(), expected);
  ASSERT_EQ(zyniScanFwd_16s_C1(src.Data(), dst.Data(), 19, 0), StatusOk);  // more announced than present
  expected[40] = 7;
  EXPECT_EQ(dst.Values(), expected);
}

TEST(Scans, InverseReadsOnlyUpToTheLastIndex) {
  zyntest::Block<int16_t> src(6, 1, 0, 2);  // only indices 0..5 exist
  for (int i = 0; i < 6; ++i) src.Set(i, 0, int16_t(i + 1));
  Coefficients dst;
  dst.Fill(99);
  // Last index 5 places the values 1 to 6 at raster positions 0, 1, 2, 3, 8 and 9.
  ASSERT_EQ(zyniScanInv_16s_C1(src.Data(), dst.Data(), 5, 2), StatusOk);
  std::vector<int16_t> expected(64, 0);
  for (int n = 0; n < 6; ++n) expected[kHorizontal[n]] = int16_t(n + 1);
  EXPECT_EQ(dst.Values(), expected);
  // With last index 0 only the DC value is read, and the five others left by the previous call
  // must be cleared.
  ASSERT_EQ(zyniScanInv_16s_C1(src.Data(), dst.Data(), 0, 1), StatusOk);
  std::vector<int16_t> dcOnly(64, 0);
  dcOnly[0] = 1;
  EXPECT_EQ(dst.Values(), dcOnly);
}

TEST(Scans, RefuseBadArgumentsWritingNothing) {
  Coefficients src, dst;
  dst.Fill(99);
  EXPECT_EQ(zyniScanFwd_16s_C1(nullptr, dst.Data(), 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniScanFwd_16s_C1(src.Data(), nullptr, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniScanFwd_16s_C1(src.Data(), dst.Data(), 0, 0), StatusOutOfRange);
  EXPECT_EQ(zyniScanFwd_16s_C1(src.Data(), dst.Data(), 65, 0), StatusOutOfRange);
  EXPECT_EQ(zyniScanInv_16s_C1(nullptr, dst.Data(), 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniScanInv_16s_C1(src.Data(), dst.Data(), -1, 0), StatusOutOfRange);
  EXPECT_EQ(zyniScanInv_16s_C1(src.Data(), dst.Data(), 64, 0), StatusOutOfRange);
  EXPECT_EQ(dst.Values(), std::vector<int16_t>(64, 99));
}

}  // namespace
