// SP/SI requantization of luma blocks and chroma DC, and the prediction transform.
#include <gtest/gtest.h>

#include "zynqo.h"

namespace {

TEST(SpSi, WorkedLumaBlocks) {
  const int16_t flat[16] = {2048};  // a flat prediction of 128
  struct Case {
    const char* name;
    int16_t c0;
    int qp, qs, switchFlag;
    int want;
  } cases[] = {
      {"no levels", 0, 28, 28, 0, 128},
      {"level at qp", 1, 28, 28, 0, 132},      // s0 = 2112, u0 = 33, d0 = 8448
      {"level at qs", 1, 10, 28, 1, 132},      // switchFlag scales the level with qs
      {"level at low qp", 1, 10, 28, 0, 128},  // s0 = 2056 still requantizes to 32
  };
  for (const Case& k : cases) {
    int16_t block[16] = {k.c0, 50, 50};  // acFlag 0: the levels at 1 to 15 are ignored
    ASSERT_EQ(zyniDequantTransformResidual_SISP_H264_16s_C1I(block, flat, nullptr, 0, k.qp, k.qs, k.switchFlag),
              StatusOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], k.want) << k.name << " " << i;
  }
  const int16_t dc = 4096;
  int16_t block[16] = {99};
  ASSERT_EQ(zyniDequantTransformResidual_SISP_H264_16s_C1I(block, flat, &dc, 1, 28, 28, 0), StatusOk);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 64);
}

TEST(SpSi, BadArgumentsWriteNothing) {
  int16_t block[16] = {7}, pred[16] = {};
  EXPECT_EQ(zyniDequantTransformResidual_SISP_H264_16s_C1I(block, nullptr, nullptr, 1, 0, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniDequantTransformResidual_SISP_H264_16s_C1I(block, pred, nullptr, 1, 52, 0, 0), StatusOutOfRange);
  EXPECT_EQ(zyniDequantTransformResidual_SISP_H264_16s_C1I(block, pred, nullptr, 1, 0, -1, 0), StatusOutOfRange);
  EXPECT_EQ(zyniTransformDequantChromaDC_SISP_H264_16s_C1I(block, pred, 0, 52, 0), StatusOutOfRange);
  EXPECT_EQ(zyniTransformDequantChromaDC_SISP_H264_16s_C1I(nullptr, pred, 0, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniTransformPrediction_H264_8u16s_C1(nullptr, 4, block), StatusNullPointer);
  EXPECT_EQ(block[0], 7);
}

TEST(SpSi, PredictionTransformAndChromaDc) {
  uint8_t flat[4 * 6];
  for (auto& v : flat) v = 200;
  int16_t coeffs[16];
  ASSERT_EQ(zyniTransformPrediction_H264_8u16s_C1(flat, 6, coeffs), StatusOk);
  EXPECT_EQ(coeffs[0], 16 * 200);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(coeffs[i], 0);
  // A column ramp: only the first row of coefficients carries energy; the extreme 255/0 pattern stays exact.
  uint8_t ramp[16] = {255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0};
  ASSERT_EQ(zyniTransformPrediction_H264_8u16s_C1(ramp, 4, coeffs), StatusOk);
  EXPECT_EQ(coeffs[0], 8 * 255);
  EXPECT_EQ(coeffs[1], 4 * 255);
  EXPECT_EQ(coeffs[3], 4 * 3 * 255);
  EXPECT_EQ(coeffs[4], 0);

  int16_t zero[4] = {}, pred[4] = {};
  ASSERT_EQ(zyniTransformDequantChromaDC_SISP_H264_16s_C1I(zero, pred, 30, 30, 0), StatusOk);
  for (int v : zero) EXPECT_EQ(v, 0);
  // A sum and its negative give values of the same magnitude and opposite sign.
  int16_t pos[4] = {3, 0, 0, 0}, neg[4] = {-3, 0, 0, 0};
  ASSERT_EQ(zyniTransformDequantChromaDC_SISP_H264_16s_C1I(pos, pred, 20, 24, 0), StatusOk);
  ASSERT_EQ(zyniTransformDequantChromaDC_SISP_H264_16s_C1I(neg, pred, 20, 24, 0), StatusOk);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pos[i], -neg[i]);
  EXPECT_NE(pos[0], 0);
}

}  // namespace
