// Intra prediction in place: the nine 4x4 modes against the standard's equations, substitution and refusal,
// and worked plane and DC values.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// A plane of 24 x 24 samples with the block at (8, 8), so that every neighbour lies inside it.
struct Plane {
  // The step of 29 leaves five bytes after the 24 samples of each row, so a write past a row's end
  // lands in a gap that GapsIntact can check.
  Block<uint8_t> block{24, 24, 29, 1};
  // Coordinates are relative to the block's corner and may run from -8 to 15: At(-1, -1) is the
  // upper-left neighbour, sample (7, 7) of the plane.
  uint8_t* At(int x, int y) { return block.Data() + (8 + y) * block.Step() + 8 + x; }
};

// The H.264 Intra 4x4 equations over p[x, y], x, y in -1..7, with the block's own samples at 0..3.
int Reference4x4(int mode, int x, int y, const std::function<int(int, int)>& p) {
  // These indices choose the rule in modes 5, 6 and 8. In mode 5, (1, 0) has zVR = 2 and averages
  // two samples, (1, 1) has 1 and filters three, (0, 1) has -1 and filters around the corner, and
  // (0, 3) has -3 and reads the left column.
  const int zVR = 2 * x - y, zHD = 2 * y - x, zHU = x + 2 * y;
  switch (mode) {
    case 0:
      return p(x, -1);
    case 1:
      return p(-1, y);
    case 3:
      // At (3, 3) the general formula would need p(8, -1), one past the eight samples above, so
      // p(7, -1) takes its weight too: 2 + 1 = 3.
      return x == 3 && y == 3 ? (p(6, -1) + 3 * p(7, -1) + 2) >> 2
                              : (p(x + y, -1) + 2 * p(x + y + 1, -1) + p(x + y + 2, -1) + 2) >> 2;
    case 4:
      // The value depends on x - y alone. One step right of the diagonal, at (1, 0), the filter
      // reads p(-1, -1), p(0, -1) and p(1, -1), so the corner takes part there as well.
      if (x > y) return (p(x - y - 2, -1) + 2 * p(x - y - 1, -1) + p(x - y, -1) + 2) >> 2;
      if (x < y) return (p(-1, y - x - 2) + 2 * p(-1, y - x - 1) + p(-1, y - x) + 2) >> 2;
      return (p(0, -1) + 2 * p(-1, -1) + p(-1, 0) + 2) >> 2;
    case 5:
      if (zVR >= 0 && zVR % 2 == 0) return (p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 1) >> 1;
      // The even values have returned by now, so this takes zVR = 1, 3 and 5.
      if (zVR > 0) return (p(x - (y >> 1) - 2, -1) + 2 * p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 2) >> 2;
      if (zVR == -1) return (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
      // Only (0, 2) and (0, 3) get here. The first reads p(-1, 1), p(-1, 0) and the corner, which
      // p(-1, y - 3) reaches at y = 2.
      return (p(-1, y - 1) + 2 * p(-1, y - 2) + p(-1, y - 3) + 2) >> 2;
    case 6:
      // Mode 6 is mode 5 with x and y exchanged: the left column takes the part of the upper row.
      if (zHD >= 0 && zHD % 2 == 0) return (p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 1) >> 1;
      if (zHD > 0) return (p(-1, y - (x >> 1) - 2) + 2 * p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 2) >> 2;
      if (zHD == -1) return (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
      return (p(x - 1, -1) + 2 * p(x - 2, -1) + p(x - 3, -1) + 2) >> 2;
    case 7:
      // The largest index is 3 + 1 + 2 = 6, at (3, 3), so p(7, -1) is not used in this mode.
      return y % 2 == 0 ? (p(x + (y >> 1), -1) + p(x + (y >> 1) + 1, -1) + 1) >> 1
                        : (p(x + (y >> 1), -1) + 2 * p(x + (y >> 1) + 1, -1) + p(x + (y >> 1) + 2, -1) + 2) >> 2;
    case 8:
      // The left column ends at p(-1, 3). Beyond zHU = 5 that sample is repeated; at 5, as at (1,
      // 2), it also takes the weight of the absent p(-1, 4).
      if (zHU > 5) return p(-1, 3);
      if (zHU == 5) return (p(-1, 2) + 3 * p(-1, 3) + 2) >> 2;
      if (zHU % 2 == 0) return (p(-1, y + (x >> 1)) + p(-1, y + (x >> 1) + 1) + 1) >> 1;
      return (p(-1, y + (x >> 1)) + 2 * p(-1, y + (x >> 1) + 1) + p(-1, y + (x >> 1) + 2) + 2) >> 2;
  }
  // Mode 2 has no equation here. As no 8-bit sample equals -1, a mode without a case fails the
  // comparison.
  return -1;
}

TEST(IntraPrediction, FourByFourModesMatchTheStandard) {
  Random random(11);
  for (int mode = 0; mode <= 8; ++mode) {
    if (mode == 2) continue;
    for (int run = 0; run < 20; ++run) {
      Plane plane;
      plane.block.FillRandom(random, 0, 255);
      // The prediction is written in place, so the equations read their neighbours from a copy
      // made before the call. The copy is packed at 24 samples a row, without the gaps.
      std::vector<uint8_t> before = plane.block.Samples();
      auto p = [&](int x, int y) { return int(before[size_t(8 + y) * 24 + 8 + x]); };
      ASSERT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(plane.At(0, 0), plane.block.Step(), mode, 1 | 2 | 32 | 64), StatusOk);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(*plane.At(x, y), Reference4x4(mode, x, y, p)) << mode << " " << x << y;
      EXPECT_TRUE(plane.block.GapsIntact());
    }
  }
}

TEST(IntraPrediction, FourByFourSubstitution) {
  // Availability bits are 1 for the upper row, 2 for the left column, 32 for the corner and 64 for
  // the upper right. A missing upper right alone still gives StatusOk in modes 3 and 7, and DC
  // accepts having no neighbours; the other gaps listed are reported as substituted.
  const struct {
    int mode, availability;
    ZynStatus status;
  } cases[] = {
      {2, 0, StatusOk},
      {0, 2 | 32 | 64, StatusSamplesSubstituted},
      {1, 1 | 32, StatusSamplesSubstituted},
      {3, 1, StatusOk},
      {3, 2 | 64, StatusSamplesSubstituted},
      {4, 1 | 2, StatusSamplesSubstituted},
      {8, 1 | 32, StatusSamplesSubstituted},
      {7, 1 | 2 | 32, StatusOk},
  };
  for (const auto& k : cases) {
    Plane plane;
    for (int y = -1; y < 4; ++y)
      for (int x = -1; x < 8; ++x) *plane.At(x, y) = 200;
    EXPECT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(plane.At(0, 0), plane.block.Step(), k.mode, k.availability), k.status)
        << k.mode;
  }
  // Upper row missing, upper right present: 128 above, the upper right read from the plane.
  Plane plane;
  // The zeros are in the row declared missing, so they would show up in the results if the
  // function read them.
  for (int x = 0; x < 8; ++x) *plane.At(x, -1) = uint8_t(x < 4 ? 0 : 40);
  ASSERT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(plane.At(0, 0), plane.block.Step(), 3, 64), StatusSamplesSubstituted);
  EXPECT_EQ(*plane.At(3, 3), 40);
  EXPECT_EQ(*plane.At(0, 0), 128);
  // Here the filter spans the border between both sources, p(2), p(3) and p(4): 128, 128 and 40
  // give 426 >> 2 = 106.
  EXPECT_EQ(*plane.At(1, 1), (128 + 2 * 128 + 40 + 2) >> 2);
}

// Unlike the 4x4 modes, the 16x16 and chroma modes refuse a missing neighbour instead of
// substituting it. Calls with two bad arguments fix the order of the checks: step 3 with mode 9
// reports the step.
TEST(IntraPrediction, ChecksComeFirstAndRefusalsWriteNothing) {
  Plane plane;
  const std::vector<uint8_t> before = plane.block.Samples();
  uint8_t* b = plane.At(0, 0);
  const int32_t step = plane.block.Step();
  EXPECT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(nullptr, step, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(b, 3, 9, 0), StatusBadStep);
  EXPECT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(b, step, 9, 0), StatusOutOfRange);
  EXPECT_EQ(zyniPredictIntra_4x4_H264_8u_C1IR(b, step, -1, 0), StatusOutOfRange);
  EXPECT_EQ(zyniPredictIntra_16x16_H264_8u_C1IR(b - 8 * step - 8, 15, 0, 1), StatusBadStep);
  EXPECT_EQ(zyniPredictIntra_16x16_H264_8u_C1IR(b - 8 * step - 8, step, 4, 0), StatusOutOfRange);
  EXPECT_EQ(zyniPredictIntra_16x16_H264_8u_C1IR(b, step, 3, 1 | 2), StatusPredictionUnavailable);
  EXPECT_EQ(zyniPredictIntra_16x16_H264_8u_C1IR(b, step, 0, 2), StatusPredictionUnavailable);
  // Chroma numbers its modes differently from 16x16: vertical is 2 here and needs the upper row,
  // while horizontal is 1 and needs the left column.
  EXPECT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(b, step, 2, 2), StatusPredictionUnavailable);
  EXPECT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(b, step, 1, 1), StatusPredictionUnavailable);
  EXPECT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(b, step, 4, 0), StatusOutOfRange);
  EXPECT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(b, 7, 0, 0), StatusBadStep);
  EXPECT_EQ(plane.block.Samples(), before);
}

TEST(IntraPrediction, PlaneAndDcWorkedValues) {
  {  // chroma plane: upper row 255, corner and left 0.
    Plane plane;
    for (int i = -1; i < 8; ++i) {
      *plane.At(i, -1) = i < 0 ? 0 : 255;
      *plane.At(-1, i) = 0;
    }
    ASSERT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(plane.At(0, 0), plane.block.Step(), 3, 1 | 2 | 32), StatusOk);
    // Only the corner differs from the rest of the upper row, so the gradient sum is 4 x 255 =
    // 1020, b = (34 x 1020 + 32) >> 6 = 542 and a = 16 x 255 = 4080. Column 0 is (4080 - 3 x 542 +
    // 16) >> 5 = 77; c is 0, so the rows are alike.
    const int row[8] = {77, 94, 111, 128, 144, 161, 178, 195};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(*plane.At(x, y), row[x]);
  }
  {  // 16x16 plane: b = c = 717, limited at both ends.
    Block<uint8_t> big(17, 17, 40, 1);
    for (int i = 0; i < 17; ++i) {
      big.Set(i, 0, i <= 8 ? 0 : 255);
      big.Set(0, i, i <= 8 ? 0 : 255);
    }
    uint8_t* b = big.Row(1) + 1;
    ASSERT_EQ(zyniPredictIntra_16x16_H264_8u_C1IR(b, big.Step(), 3, 1 | 2 | 32), StatusOk);
    EXPECT_EQ(big.Get(1, 1) | big.Get(2, 1) | big.Get(3, 1), 0);
    // This is sample (3, 0) of the block: a = 16 x 510 = 8160, and (8160 - 4 x 717 - 7 x 717 + 16)
    // >> 5 = 9. One column to the left the sum is negative and is limited to 0.
    EXPECT_EQ(big.Get(4, 1), 9);
    EXPECT_EQ(big.Get(16, 1), 255);
    for (int y = 9; y <= 16; ++y)
      for (int x = 9; x <= 16; ++x) EXPECT_EQ(big.Get(x, y), 255);
    EXPECT_TRUE(big.GapsIntact());
  }
  {  // chroma DC with only the left column: the upper quarters from L0, the lower from L1.
    Plane plane;
    for (int y = 0; y < 8; ++y) *plane.At(-1, y) = uint8_t(y < 4 ? 10 : 50);
    ASSERT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(plane.At(0, 0), plane.block.Step(), 0, 2), StatusOk);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(*plane.At(x, y), y < 4 ? 10 : 50);
  }
}

// With rows exactly a block wide the left neighbour of each row is the last sample of the row above it, which the
// prediction overwrites: every predictor reads its neighbours before it writes.
TEST(IntraPrediction, NeighboursAreReadBeforeTheBlockIsWritten) {
  Random random(12);
  for (int width : {8, 16})
    for (int32_t mode : {0, 1}) {
      // DC is mode 0 for chroma and mode 2 for 16x16 luma; horizontal is 1 in both.
      const int dc = width == 8 ? 0 : 2, horizontal = 1;
      const int32_t m = mode == 0 ? dc : horizontal;
      std::vector<uint8_t> plane(size_t(width) * (width + 2));
      for (auto& v : plane) v = uint8_t(random.Uniform(0, 255));
      uint8_t* b = plane.data() + 2 * width;  // left neighbour of row y at b[y * width - 1]
      // The left column has to be saved before the call, because the rows written by the
      // prediction overwrite it from row 1 on.
      int left[16];
      for (int y = 0; y < width; ++y) left[y] = b[y * width - 1];
      const ZynStatus status = width == 8 ? zyniPredictIntraChroma8x8_H264_8u_C1IR(b, width, m, 2)
                                          : zyniPredictIntra_16x16_H264_8u_C1IR(b, width, m, 2);
      ASSERT_EQ(status, StatusOk);
      for (int y = 0; y < width; ++y) {
        int want = left[y];
        if (m == dc) {  // DC from the left column only: by quarter rows (chroma) or of all 16 (luma)
          int sum = 0;
          // For chroma row 5, first is 4, so the mean is that of left[4] to left[7]; luma averages
          // all 16 from index 0.
          const int first = width == 8 ? y & ~3 : 0, n = width == 8 ? 4 : 16;
          for (int i = first; i < first + n; ++i) sum += left[i];
          want = (sum + n / 2) / n;
        }
        for (int x = 0; x < width; ++x) ASSERT_EQ(b[y * width + x], want) << width << " " << m << " " << y;
      }
    }
  // The High 4:2:2 forms take any step: 8 samples, left column present.
  for (uint32_t mode : {0u, 1u}) {
    std::vector<uint16_t> u(8 * 18), v(8 * 18);
    for (auto& s : u) s = uint16_t(random.Uniform(0, 1023));
    v = u;
    // With cbp 0 no levels are consumed, so one unset element is enough to give the record a
    // non-null pointer.
    int32_t none[1];
    int32_t* p = none;
    const int16_t scale[16] = {16};
    ReconParams_32s16u ru{&p, u.data() + 16, 8, 0, 0, scale, 0, 10}, rv{&p, v.data() + 16, 8, 0, 0, scale, 0, 10};
    const ReconParams_32s16u* pp[2] = {&ru, &rv};
    int left[16];
    for (int y = 0; y < 16; ++y) left[y] = u[16 + 8 * y - 1];
    ASSERT_EQ(zyniReconstructChroma422Intra4x4_H264High_32s16u_IP2R(pp, mode, 4, 16, 16), StatusOk);
    for (int y = 0; y < 16; ++y) {
      const int q = y & ~3;
      const int want = mode == 1 ? left[y] : (left[q] + left[q + 1] + left[q + 2] + left[q + 3] + 2) >> 2;
      for (int x = 0; x < 8; ++x) ASSERT_EQ(u[16 + 8 * y + x], want) << mode << " " << y;
    }
    // Both planes began with the same samples and took the same parameters, so checking u against
    // the equations covers v as well.
    EXPECT_EQ(u, v);
  }
}

}  // namespace
