// Single-block dequantization, inverse transforms and prediction add.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "h264/recon/reference.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

TEST(BlockTransforms, BadArgumentsWriteNothing) {
  uint8_t pred[16] = {}, dst[16] = {};
  uint16_t pred16[16] = {}, dst16[16] = {};
  int16_t c[64] = {}, s[64] = {};
  int32_t c32[64] = {};
  const int16_t dc = 5;
  struct Case {
    const char* name;
    ZynStatus got, want;
  } cases[] = {
      {"AndAdd null pred", zyniDequantTransformResidualAndAdd_H264_16s_C1I(nullptr, c, &dc, dst, 4, 4, 0, 1),
       StatusNullPointer},
      {"AndAdd null dst", zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, c, &dc, nullptr, 4, 4, 0, 1),
       StatusNullPointer},
      {"AndAdd qp 52", zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, c, &dc, dst, 4, 4, 52, 1),
       StatusOutOfRange},
      {"AndAdd qp -1", zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, c, &dc, dst, 4, 4, -1, 1),
       StatusOutOfRange},
      {"AndAdd no DC", zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, nullptr, nullptr, dst, 4, 4, 0, 0),
       StatusNullPointer},
      {"AndAdd qp before DC", zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, nullptr, nullptr, dst, 4, 4, 60, 0),
       StatusOutOfRange},
      {"Residual null", zyniDequantTransformResidual_H264_16s_C1I(nullptr, 8, nullptr, 1, 0), StatusNullPointer},
      {"Residual qp", zyniDequantTransformResidual_H264_16s_C1I(c, 7, nullptr, 1, 52), StatusOutOfRange},
      {"Residual step 7", zyniDequantTransformResidual_H264_16s_C1I(c, 7, nullptr, 1, 0), StatusBadStep},
      {"8x8 32s null", zyniQuantInvLuma8x8_H264_32s_C1I(c32, 0, nullptr), StatusNullPointer},
      {"8x8 32s qpPer 15", zyniQuantInvLuma8x8_H264_32s_C1I(c32, 15, s), StatusBadQuantizer},
      {"8x8 16s qpPer 9", zyniQuantLuma8x8Inv_H264_16s_C1I(c, 9, s), StatusBadQuantizer},
      {"8x8 16s qpPer -1", zyniQuantLuma8x8Inv_H264_16s_C1I(c, -1, s), StatusBadQuantizer},
      {"Inv 16s", zyniTransformResidual4x4Inv_H264_16s_C1(c, nullptr), StatusNullPointer},
      {"Inv 32s", zyniTransformResidual4x4Inv_H264_32s_C1(nullptr, c32), StatusNullPointer},
      {"AddPred 16s null",
       zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, nullptr, nullptr, dst, 4, 0, 1, nullptr),
       StatusNullPointer},
      {"AddPred 16s qp", zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, c, nullptr, dst, 4, 52, 1, nullptr),
       StatusOutOfRange},
      {"AddPred 32s qp",
       zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(pred16, 8, c32, nullptr, dst16, 8, 88, 1, 10, nullptr),
       StatusOutOfRange},
      {"AddPred 32s depth 8",
       zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(pred16, 8, c32, nullptr, dst16, 8, 0, 1, 8, nullptr),
       StatusOutOfRange},
      {"AddPred 32s depth 15",
       zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(pred16, 8, c32, nullptr, dst16, 8, 0, 1, 15, nullptr),
       StatusOutOfRange},
      {"8x8 add null", zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred, 8, nullptr, dst, 8), StatusNullPointer},
      {"8x8 add 32s null", zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(nullptr, 16, c32, dst16, 16, 10),
       StatusNullPointer},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.name;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i] | dst16[i] | c[i] | c32[i], 0);
}

// Legal levels through dequantization, transform and add, against the textbook arithmetic, in exact-footprint
// misaligned blocks; the prediction is also the destination in half of the runs.
TEST(BlockTransforms, QuantInvAddPred4x4MatchesTheStandard) {
  Random random(41);
  for (int qp : {0, 5, 12, 23, 24, 28, 40, 51}) {
    for (int run = 0; run < 40; ++run) {
      const bool withTable = run % 2, inPlace = run % 4 < 2, withDC = run % 8 < 4;
      std::vector<int16_t> levels = random.Vector<int16_t>(16, -40, 40);
      const int16_t dc = int16_t(random.Uniform(-4000, 4000));
      std::vector<int16_t> scale(16);
      for (int i = 0; i < 16; ++i)
        scale[i] = int16_t(withTable ? random.Uniform(4, 255) * reference::V(qp, i) : 16 * reference::V(qp, i));
      Block<uint8_t> pred(4, 4, 11, 1), dst(4, 4, 9, 3);
      pred.FillRandom(random, 0, 255);
      // Keep the block legal: drop levels until every transform term fits in 16 bits.
      std::array<int64_t, 16> d{};
      for (int64_t sum = INT64_MAX; sum > 8000;) {
        sum = 0;
        for (int i = 0; i < 16; ++i) sum += std::abs(d[i] = reference::Dequant(levels[i], scale[i], qp, 4));
        if (withDC) sum += std::abs(d[0] = dc) - std::abs(reference::Dequant(levels[0], scale[0], qp, 4));
        if (sum > 8000) levels[random.Uniform(0, 15)] = 0;
      }
      const auto r = reference::Inverse4x4(d);
      std::vector<int16_t> block = levels;
      Block<uint8_t>& out = inPlace ? pred : dst;
      const std::vector<uint8_t> before = pred.Samples();
      ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred.Data(), pred.Step(), block.data(),
                                                              withDC ? &dc : nullptr, out.Data(), out.Step(), qp, 1,
                                                              withTable ? scale.data() : nullptr),
                StatusOk);
      for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(block[i], r[i]);
        EXPECT_EQ(out.Get(i % 4, i / 4), reference::Clip(before[i] + r[i], 0, 255)) << qp << " " << i;
      }
      EXPECT_TRUE(pred.GapsIntact() && dst.GapsIntact());
    }
  }
}

TEST(BlockTransforms, HighBitDepthAddClampsToTheDepth) {
  Random random(7);
  for (int depth : {9, 10, 12, 14}) {
    const int qp = 6 * depth + 3;
    std::vector<int32_t> block(16, 0);
    block[0] = 3;
    block[5] = -2;
    Block<uint16_t> pred(4, 4, 13, 1);
    pred.FillRandom(random, 0, (1 << depth) - 1);
    const std::vector<uint16_t> before = pred.Samples();
    std::array<int64_t, 16> d{};
    for (int i = 0; i < 16; ++i) d[i] = reference::Dequant(block[i], 16 * reference::V(qp, i), qp, 4);
    const auto r = reference::Inverse4x4(d);
    ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(pred.Data(), pred.Step(), block.data(), nullptr,
                                                            pred.Data(), pred.Step(), qp, 1, depth, nullptr),
              StatusOk);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(block[i], r[i]);
      EXPECT_EQ(pred.Get(i % 4, i / 4), reference::Clip(before[i] + r[i], 0, (1 << depth) - 1));
    }
    EXPECT_TRUE(pred.GapsIntact());
  }
}

TEST(BlockTransforms, DcOnlyRoundingAndNothingWrittenToTheLevels) {
  const struct {
    int16_t dc;
    int add;
  } cases[] = {{31, 0}, {32, 1}, {-32, 0}, {-33, -1}, {95, 1}, {96, 2}, {-97, -2}};
  for (const auto& k : cases) {
    uint8_t pred[16], dst[16];
    for (int i = 0; i < 16; ++i) pred[i] = uint8_t(100 + i);
    int16_t levels[16] = {9, 9};
    ASSERT_EQ(zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, levels, &k.dc, dst, 4, 4, 10, 0), StatusOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], 100 + i + k.add) << k.dc;
    ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, levels, &k.dc, dst, 4, 10, 0, nullptr), StatusOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], 100 + i + k.add) << k.dc;
    EXPECT_EQ(levels[0], 9);
  }
  // The DC taken from the block at QP 51: 100 x 3584 wraps to 30720, which adds 480 (clipped to 255).
  uint8_t pred[16] = {}, dst[16];
  int16_t levels[16] = {100};
  ASSERT_EQ(zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred, levels, nullptr, dst, 4, 4, 51, 0), StatusOk);
  EXPECT_EQ(dst[0], 255);
  // The same through the 4x4 export's own path, whose samples clip at both ends.
  for (const int16_t level : {100, -100}) {
    uint8_t mid[16], out[16];
    std::fill(std::begin(mid), std::end(mid), uint8_t(128));
    int16_t one[16] = {level};
    ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(mid, 4, one, nullptr, out, 4, 51, 0, nullptr), StatusOk);
    for (const uint8_t v : out) EXPECT_EQ(v, level > 0 ? 255 : 0);
    EXPECT_EQ(one[0], level);
  }
  int16_t block[16] = {100};
  ASSERT_EQ(zyniDequantTransformResidual_H264_16s_C1I(block, 8, nullptr, 0, 51), StatusOk);
  EXPECT_EQ(block[7], 480);
}

TEST(BlockTransforms, SixteenBitFormsWrapWhereTheyPromise) {
  // Store form of the stand-alone transform against the term form of the in-place functions: 20000 at positions
  // 0 and 8 gives 625 there in the first and -399 in the second (column terms wrap).
  int16_t store[16] = {20000, 0, 0, 0, 0, 0, 0, 0, 20000};
  ASSERT_EQ(zyniTransformResidual4x4Inv_H264_16s_C1(store, store), StatusOk);
  EXPECT_EQ(store[0], 625);
  for (int c2 : {2, 8}) {
    int16_t block[16] = {};
    block[c2] = 2000;
    const int16_t dc = 20000;
    ASSERT_EQ(zyniDequantTransformResidual_H264_16s_C1I(block, 8, &dc, 1, 0), StatusOk);
    for (int i = 0; i < 16; ++i) {
      const int along = c2 == 2 ? i % 4 : i / 4;
      EXPECT_EQ(block[i], along == 0 || along == 3 ? -399 : 0) << c2 << " " << i;
    }
  }
  // A row 32767, 0, 32767, 0: the row result 65534 is -2 in the 16-bit forms and stays in the 32-bit form.
  int16_t narrow[16] = {32767, 0, 32767};
  int32_t wide[16] = {32767, 0, 32767};
  ASSERT_EQ(zyniTransformResidual4x4Inv_H264_16s_C1(narrow, narrow), StatusOk);
  ASSERT_EQ(zyniTransformResidual4x4Inv_H264_32s_C1(wide, wide), StatusOk);
  EXPECT_EQ(narrow[0], (-2 + 32) >> 6);
  EXPECT_EQ(wide[0], (65534 + 32) >> 6);
  // Rows lie srcDstStep >> 1 values apart: a step of 9 still means 8 bytes.
  int16_t strided[20] = {};
  const int16_t dc = 64;
  ASSERT_EQ(zyniDequantTransformResidual_H264_16s_C1I(strided, 9, &dc, 0, 0), StatusOk);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(strided[i], 1);
  EXPECT_EQ(strided[16], 0);
}

TEST(BlockTransforms, Dequantize8x8Branches) {
  int16_t scale[64];
  int32_t c32[64];
  int16_t c16[64];
  for (int i = 0; i < 64; ++i) {
    scale[i] = int16_t(i + 1);
    c32[i] = c16[i] = int16_t(i - 30);
  }
  ASSERT_EQ(zyniQuantInvLuma8x8_H264_32s_C1I(c32, 5, scale), StatusOk);
  ASSERT_EQ(zyniQuantLuma8x8Inv_H264_16s_C1I(c16, 6, scale), StatusOk);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(c32[i], ((i - 30) * (i + 1) + 1) >> 1);
    EXPECT_EQ(c16[i], (i - 30) * (i + 1));
  }
  int32_t big[64] = {1000};
  int16_t one[64];
  for (auto& s : one) s = 100;
  ASSERT_EQ(zyniQuantInvLuma8x8_H264_32s_C1I(big, 14, one), StatusOk);
  EXPECT_EQ(big[0], 100000 << 8);
}

TEST(BlockTransforms, Inverse8x8AddPredLeavesH) {
  Random random(3);
  for (int run = 0; run < 30; ++run) {
    // Blocks whose magnitudes sum to less than the vector paths' bounds, about as much, and more.
    const int amplitude = run < 10 ? 300 : run < 20 ? 450 : 650;
    std::array<int64_t, 64> d{};
    std::vector<int16_t> c16(64);
    std::vector<int32_t> c32(64);
    for (int i = 0; i < 64; ++i) c16[i] = int16_t(d[i] = c32[i] = int32_t(random.Uniform(-amplitude, amplitude)));
    // One column of large values: the row results fit 16 bits, their sums down the columns do not.
    if (run % 10 == 9)
      for (int i = 0; i < 64; ++i) c16[i] = int16_t(d[i] = c32[i] = i % 8 == 0 ? 4500 : 0);
    const auto h = reference::Inverse8x8H(d);
    Block<uint8_t> pred(8, 8, 19, 1), dst(8, 8, 8, 0);
    Block<uint16_t> pred16(8, 8, 21, 1);
    pred.FillRandom(random, 0, 255);
    pred16.FillRandom(random, 0, 4095);
    const auto p8 = pred.Samples();
    const auto p16 = pred16.Samples();
    ASSERT_EQ(
        zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.Data(), pred.Step(), c16.data(), dst.Data(), dst.Step()),
        StatusOk);
    ASSERT_EQ(zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred16.Data(), pred16.Step(), c32.data(), pred16.Data(),
                                                             pred16.Step(), 12),
              StatusOk);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(c16[i], int16_t(h[i]));
      EXPECT_EQ(c32[i], h[i]);
      // The 8-bit form adds h as the 16-bit value it stores.
      EXPECT_EQ(dst.Get(i % 8, i / 8), reference::Clip(p8[i] + ((reference::W16(h[i]) + 32) >> 6), 0, 255));
      EXPECT_EQ(pred16.Get(i % 8, i / 8), reference::Clip(p16[i] + ((h[i] + 32) >> 6), 0, 4095));
    }
    EXPECT_TRUE(pred.GapsIntact() && dst.GapsIntact() && pred16.GapsIntact());
  }
  // The 32-bit form on both sides of its 16-bit path: small blocks, blocks past its bound, coefficients past 16 bits,
  // and predictions above the sample range, which still clip to it, at depths whose sums fit signed 16-bit lanes
  // once the prediction is capped (10, 14) and at one whose do not (16).
  for (int run = 0; run < 30; ++run) {
    const int32_t amplitude = run < 10 ? 300 : run < 20 ? 20000 : 400000;
    const int32_t depth = run % 3 == 0 ? 10 : run % 3 == 1 ? 14 : 16, maxVal = (1 << depth) - 1;
    std::array<int64_t, 64> d{};
    std::vector<int32_t> c32(64);
    for (int i = 0; i < 64; ++i) d[i] = c32[i] = int32_t(random.Uniform(-amplitude, amplitude));
    const auto h = reference::Inverse8x8H(d);
    Block<uint16_t> pred16(8, 8, 21, 1), dst16(8, 8, 19, 1);
    pred16.FillRandom(random, 0, run % 2 ? 1023 : 65535);
    const auto p16 = pred16.Samples();
    ASSERT_EQ(zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred16.Data(), pred16.Step(), c32.data(), dst16.Data(),
                                                             dst16.Step(), depth),
              StatusOk);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(c32[i], int32_t(h[i])) << run;
      ASSERT_EQ(dst16.Get(i % 8, i / 8), reference::Clip(p16[i] + ((int32_t(h[i]) + 32) >> 6), 0, maxVal)) << run;
    }
    EXPECT_TRUE(pred16.GapsIntact() && dst16.GapsIntact());
  }
  // Only a DC of 64: h = 64 everywhere and every sample gains 1.
  int16_t c[64] = {64};
  uint8_t p[64];
  for (auto& v : p) v = 7;
  ASSERT_EQ(zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(p, 8, c, p, 8), StatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(c[i] == 64 && p[i] == 8);
}

// The 32-bit form's 16-bit path at the edges of the sample range: a DC alone gives h = DC in every position, added
// to predictions at 0, at and past maxVal and where a biased sum saturates 16 unsigned bits.
TEST(BlockTransforms, Inverse8x8AddPredDeepPredictionEdges) {
  const uint16_t preds[8] = {0, 1, 511, 32767, 32768, 65023, 65024, 65535};
  for (const int32_t depth : {10, 14, 15, 16}) {
    const int32_t maxVal = (1 << depth) - 1;
    for (const int32_t dc : {-20000, -33, -32, 31, 32, 20000}) {
      Block<uint16_t> pred(8, 8, 19, 1), dst(8, 8, 21, 1);
      for (int i = 0; i < 64; ++i)
        pred.Set(i % 8, i / 8, i % 9 == 0 ? uint16_t(maxVal) : i % 9 == 1 ? uint16_t(maxVal + 1) : preds[i % 8]);
      const auto p = pred.Samples();
      int32_t c[64] = {dc};
      ASSERT_EQ(
          zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred.Data(), pred.Step(), c, dst.Data(), dst.Step(), depth),
          StatusOk);
      for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(c[i], dc);
        ASSERT_EQ(dst.Get(i % 8, i / 8), reference::Clip(p[i] + ((dc + 32) >> 6), 0, maxVal))
            << depth << " " << dc << " " << p[i];
      }
      EXPECT_TRUE(dst.GapsIntact());
    }
  }
}

}  // namespace

namespace {

// Full-range and extreme levels, and blocks of one sign about the bound of the 16-bit sums (|d| near 2560, where the
// vector path changes, and a little beyond, where the sums leave 16 bits): the vector paths wrap exactly as the
// 16-bit forms say.
TEST(BlockTransforms, SixteenBitFormsOnAnyValue) {
  Random random(17);
  for (int run = 0; run < 800; ++run) {
    std::array<int64_t, 16> d{};
    std::vector<int16_t> c(16);
    const int blockSign = random.Coin() ? 1 : -1;
    for (int i = 0; i < 16; ++i) {
      switch (run % 4) {
        case 0:
          c[i] = int16_t(random.Uniform(-32768, 32767));
          break;
        case 1:
          c[i] = int16_t(random.Coin() ? 32767 : -32768);
          break;
        case 2:
          c[i] = int16_t(blockSign * random.Uniform(i == 5 ? 2555 : 2500, i == 5 ? 2562 : 2560));
          break;
        default:
          c[i] = int16_t(blockSign * random.Uniform(2600, 2900));
      }
      d[i] = c[i];
    }
    // qp 24 with unit scales leaves the levels as they are.
    const int16_t unit[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t pred[16];
    for (int i = 0; i < 16; ++i) pred[i] = uint8_t(random.Uniform(0, 255));
    uint8_t dst[16];
    ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, c.data(), nullptr, dst, 4, 24, 1, unit), StatusOk);
    const auto r = reference::Inverse4x4Term16(d);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(c[i], r[i]) << run << " " << i;
      EXPECT_EQ(dst[i], reference::Clip(pred[i] + r[i], 0, 255));
    }
    // The scaled rule below QP 24 rounds the 32-bit product before taking 16 bits.
    std::vector<int16_t> levels(16), scale(16);
    for (int i = 0; i < 16; ++i) {
      levels[i] = int16_t(random.Uniform(-32768, 32767));
      scale[i] = int16_t(random.Uniform(-32768, 32767));
    }
    const int qp = int(random.Uniform(0, 23));
    std::array<int64_t, 16> q{};
    for (int i = 0; i < 16; ++i) q[i] = reference::Dequant(levels[i], scale[i], qp, 4);
    const auto rq = reference::Inverse4x4Term16(q);
    ASSERT_EQ(
        zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, levels.data(), nullptr, dst, 4, qp, 1, scale.data()),
        StatusOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(levels[i], rq[i]) << run << " " << i;
  }
}

// The 8x8 forms on any value: the 8-bit macroblock form wraps the row results and r, the stand-alone 8-bit form
// wraps h only, the 32-bit forms wrap nothing.
TEST(BlockTransforms, EightByEightOnAnyValue) {
  Random random(18);
  for (int run = 0; run < 200; ++run) {
    std::array<int64_t, 64> d{};
    std::vector<int16_t> c(64);
    for (int i = 0; i < 64; ++i)
      d[i] = c[i] = int16_t(run % 2 ? (random.Coin() ? 32767 : -32768) : random.Uniform(-32768, 32767));
    std::vector<int16_t> copy = c;
    uint8_t pred[64], mb[16 * 8];
    for (int i = 0; i < 64; ++i) pred[i] = uint8_t(random.Uniform(0, 255));
    for (int i = 0; i < 64; ++i) mb[16 * (i / 8) + i % 8] = pred[i];
    int16_t unit[64];
    for (auto& u : unit) u = 1;
    int16_t* p = copy.data();
    ASSERT_EQ(zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(&p, mb, 16, 1, 36, unit, 0), StatusOk);
    // Stand-alone form: h at 32 bits, stored as its low 16 bits.
    std::vector<int16_t> alone = c;
    uint8_t dst[64];
    ASSERT_EQ(zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred, 8, alone.data(), dst, 8), StatusOk);
    const auto h = reference::Inverse8x8H(d);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(alone[i], reference::W16(h[i]));
      EXPECT_EQ(dst[i], reference::Clip(pred[i] + ((reference::W16(h[i]) + 32) >> 6), 0, 255));
    }
    const auto wrapped = reference::Inverse8x8H(d, true);
    for (int i = 0; i < 64; ++i) {
      const int64_t r = reference::W16((wrapped[i] + 32) >> 6);
      EXPECT_EQ(copy[i], r) << run << " " << i;
      EXPECT_EQ(mb[16 * (i / 8) + i % 8], reference::Clip(pred[i] + reference::Clip(r, -256, 256), 0, 255));
    }
  }
}

}  // namespace

namespace {

// Blocks at the edge of the 16-bit 8x8 path: each row's magnitudes sum to about 21000, concentrated on a few
// positions, so that both the 16-bit path and the 32-bit path are taken and must agree with exact arithmetic.
TEST(BlockTransforms, EightByEightNearTheNarrowBound) {
  Random random(19);
  for (int run = 0; run < 2000; ++run) {
    std::array<int64_t, 64> d{};
    std::vector<int16_t> c(64, 0);
    for (int i = 0; i < 8; ++i) {
      int budget = int(random.Uniform(15000, 21500));
      for (int k = 0; k < 3 && budget > 0; ++k) {
        const int j = int(random.Uniform(0, 7));
        const int m = k == 2 ? budget : int(random.Uniform(0, budget));
        c[8 * i + j] = int16_t(random.Coin() ? m : -m);
        budget -= m;
      }
    }
    if (run % 2) {  // the transposed pattern stresses the column pass instead
      std::vector<int16_t> t(64);
      for (int i = 0; i < 64; ++i) t[i] = c[(i % 8) * 8 + i / 8];
      c = t;
    }
    for (int i = 0; i < 64; ++i) d[i] = c[i];
    const auto h = reference::Inverse8x8H(d);
    // The macroblock form through unit scales at QP 36 (d = c), rows wrapped to 16 bits.
    std::vector<int16_t> mbLevels = c;
    int16_t unit[64];
    for (auto& u : unit) u = 1;
    uint8_t mb[64] = {};
    int16_t* p = mbLevels.data();
    ASSERT_EQ(zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(&p, mb, 8, 1, 36, unit, 0), StatusOk);
    const auto wrapped = reference::Inverse8x8H(d, true);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(mbLevels[i], reference::W16((wrapped[i] + 32) >> 6)) << run << " " << i;
    uint8_t pred[64], dst[64];
    for (auto& v : pred) v = uint8_t(random.Uniform(0, 255));
    ASSERT_EQ(zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred, 8, c.data(), dst, 8), StatusOk);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(c[i], reference::W16(h[i])) << run << " " << i;
      ASSERT_EQ(dst[i], reference::Clip(pred[i] + ((reference::W16(h[i]) + 32) >> 6), 0, 255));
    }
  }
}

}  // namespace
