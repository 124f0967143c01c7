// DC blocks: Hadamard transforms with flat and scaled dequantization.
#include <gtest/gtest.h>

#include <vector>

#include "h264/recon/reference.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::Random;

TEST(DcTransforms, BadArguments) {
  int16_t c[16] = {};
  int32_t w[16] = {};
  EXPECT_EQ(zyniTransformDequantChromaDC_H264_16s_C1I(nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniTransformDequantChromaDC_H264_16s_C1I(c, 52), StatusOutOfRange);
  EXPECT_EQ(zyniTransformDequantLumaDC_H264_16s_C1I(c, -1), StatusOutOfRange);
  EXPECT_EQ(zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(c, 40, nullptr), StatusOutOfRange);
  EXPECT_EQ(zyniTransformQuantInvChromaDC2x2_H264_32s_C1I(w, 76, nullptr), StatusOutOfRange);
  EXPECT_EQ(zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(c, 40, nullptr), StatusOutOfRange);
  EXPECT_EQ(zyniTransformQuantInvChromaDC2x4_H264_32s_C1I(nullptr, 0, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantInvLumaDC4x4_H264_16s_C1I(c, 52, nullptr), StatusOutOfRange);
  EXPECT_EQ(zyniTransformQuantInvLumaDC4x4_H264_32s_C1I(w, 88, nullptr), StatusOutOfRange);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i] | w[i], 0);
}

// Legal luma DC blocks: the flat rule and the scaled rule with the default scale both give the standard's values.
TEST(DcTransforms, LumaDcMatchesTheStandard) {
  Random random(5);
  for (int qp = 0; qp <= 51; ++qp) {
    std::array<int64_t, 16> c{};
    std::vector<int16_t> flat(16), scaled(16);
    std::vector<int32_t> wide(16);
    for (int i = 0; i < 16; ++i) flat[i] = scaled[i] = int16_t(wide[i] = int32_t(c[i] = random.Uniform(-60, 60)));
    const auto f = reference::Hadamard4x4(c);
    ASSERT_EQ(zyniTransformDequantLumaDC_H264_16s_C1I(flat.data(), qp), StatusOk);
    ASSERT_EQ(zyniTransformQuantInvLumaDC4x4_H264_16s_C1I(scaled.data(), qp, nullptr), StatusOk);
    ASSERT_EQ(zyniTransformQuantInvLumaDC4x4_H264_32s_C1I(wide.data(), qp, nullptr), StatusOk);
    for (int i = 0; i < 16; ++i) {
      const int64_t want = reference::Dequant(f[i], 16 * reference::kNormAdjust[qp % 6][0], qp, 6);
      EXPECT_EQ(flat[i], int16_t(want)) << qp;
      EXPECT_EQ(scaled[i], int16_t(want)) << qp;
      EXPECT_EQ(wide[i], want) << qp;
    }
  }
}

TEST(DcTransforms, ChromaDcWorkedValues) {
  // Flat 2x2 at QP 0: 64, 0, 0, 0 gives (64 x 10) >> 1 = 320 everywhere; the scaled form with the default scale agrees.
  int16_t flat[4] = {64, 0, 0, 0}, scaled[4] = {64, 0, 0, 0};
  ASSERT_EQ(zyniTransformDequantChromaDC_H264_16s_C1I(flat, 0), StatusOk);
  ASSERT_EQ(zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(scaled, 0, nullptr), StatusOk);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(flat[i] == 320 && scaled[i] == 320);
  // QP 29 (e = 4) halves without rounding: products -1 and 1 give -1 and 0.
  const int16_t one = 1;
  int16_t neg[4] = {-1, 0, 0, 0}, pos[4] = {1, 0, 0, 0};
  zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(neg, 29, &one);
  zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(pos, 29, &one);
  EXPECT_TRUE(neg[0] == -1 && pos[0] == 0);
  // A product of 40000 at e = 5 saturates in the 2x2 form and wraps in the 2x4 form (e = 6 there).
  const int16_t s = 10000;
  int16_t sat[4] = {4, 0, 0, 0}, wrap[8] = {4, 0, 0, 0, 0, 0, 0, 0};
  zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(sat, 30, &s);
  zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(wrap, 33, &s);
  EXPECT_EQ(sat[0], 32767);
  EXPECT_EQ(wrap[0], int16_t(40000 - 65536));
  // 2x4 at QP 10 (QP + 3 = 13, e = 2) with scale 176: a lone 64 gives (64 x 176 + 8) >> 4 = 704 in all eight;
  // 0, 64 alternates the sign by column.
  const int16_t s176 = 176;
  int16_t a[8] = {64}, b[8] = {0, 64};
  int32_t w[8] = {0, 64};
  zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(a, 10, &s176);
  zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(b, 10, &s176);
  zyniTransformQuantInvChromaDC2x4_H264_32s_C1I(w, 10, &s176);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(a[i], 704);
    EXPECT_EQ(b[i], i % 2 ? -704 : 704);
    EXPECT_EQ(w[i], b[i]);
  }
  // The 32s luma form accepts QP 87: e = 14 shifts left by 8.
  const int16_t unit = 1;
  int32_t luma[16] = {1};
  ASSERT_EQ(zyniTransformQuantInvLumaDC4x4_H264_32s_C1I(luma, 87, &unit), StatusOk);
  EXPECT_EQ(luma[15], 256);
}

}  // namespace
