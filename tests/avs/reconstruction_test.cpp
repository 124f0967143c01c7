#include <gtest/gtest.h>

#include <vector>

#include "avs_reference.h"
#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// A macroblock with its upper and left neighbours: the plane is 24 x 17 with the macroblock at (8, 1).
struct Picture {
  Block<uint8_t> plane{24, 17, 29, 3};  // odd step and offset: nothing needs alignment
  uint8_t* Macroblock() { return plane.Row(1) + 8; }
};

TEST(AVSReconstruction, InterLumaMatchesTheFormulas) {
  zyntest::Random random(5);
  for (int32_t count : {0, 1, 2, 5, 10, 11, 63, -3}) {
    for (int trial = 0; trial < 20; ++trial) {
      Picture picture;
      picture.plane.FillRandom(random, 0, 255);
      const uint32_t qp = uint32_t(random.Uniform(0, 63));
      const uint32_t cbp = uint32_t(random.Uniform(0, 15));
      std::vector<int16_t> coefficients(4 * 64);
      const bool extreme = trial % 4 == 0;
      const int range = trial % 3 ? 300 : 8;  // small levels take the 16-bit passes
      for (auto& c : coefficients)
        c = int16_t(extreme ? (random.Coin() ? 32767 : -32768) : random.Uniform(-range, range));
      std::vector<uint8_t> expected = picture.plane.Samples();
      const int16_t* next = coefficients.data();
      for (int b = 0; b < 4; ++b) {
        if (!(cbp >> b & 1)) continue;
        int32_t residual[64];
        avstest::Residual(next, count, qp, residual);
        next += 64;
        for (int i = 0; i < 64; ++i) {
          uint8_t& sample = expected[size_t(1 + 8 * (b >> 1) + i / 8) * 24 + 8 + 8 * (b & 1) + i % 8];
          sample = avstest::Saturate8(sample + residual[i]);
        }
      }
      const int16_t* stream = coefficients.data();
      const int32_t counts[4] = {count, count, count, count};
      ASSERT_EQ(
          zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, picture.Macroblock(), picture.plane.Step(), counts, cbp, qp),
          StatusOk);
      EXPECT_EQ(stream, next);
      EXPECT_EQ(picture.plane.Samples(), expected) << "count " << count << " qp " << qp << " cbp " << cbp;
      EXPECT_TRUE(picture.plane.GapsIntact());
    }
  }
}

// Blocks side by side may be reconstructed together: each pair here differs in its count or in the
// magnitude that picks the 16-bit or 32-bit passes. Kinds: small levels; levels whose dequantized values
// are about 500 in every position, narrow for the first pass but not the second; extreme levels.
TEST(AVSReconstruction, InterLumaUnlikeNeighboursMatchTheFormulas) {
  enum Kind { kSmall, kNarrowThenWide, kExtreme };
  struct Case {
    int32_t counts[2];
    Kind kinds[2];
  };
  const Case cases[] = {
      {{63, 63}, {kSmall, kNarrowThenWide}}, {{63, 63}, {kNarrowThenWide, kNarrowThenWide}},
      {{63, 63}, {kSmall, kExtreme}},        {{63, 63}, {kExtreme, kSmall}},
      {{5, 63}, {kSmall, kSmall}},           {{63, 10}, {kNarrowThenWide, kSmall}},
      {{1, 63}, {kSmall, kSmall}},           {{63, 1}, {kSmall, kExtreme}},
      {{0, 2}, {kSmall, kNarrowThenWide}},
  };
  zyntest::Random random(11);
  for (const Case& test : cases) {
    for (uint32_t qp : {0u, 16u, 28u, 45u, 63u}) {
      Picture picture;
      picture.plane.FillRandom(random, 0, 255);
      std::vector<int16_t> coefficients(4 * 64);
      const zynqo::avs::DequantStep step = zynqo::avs::kDequant[qp];
      const int16_t level = int16_t((int64_t{500} << step.shift) / step.scale);
      for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 64; ++i) {
          const Kind kind = test.kinds[b & 1];
          coefficients[size_t(64 * b + i)] = kind == kSmall            ? int16_t(random.Uniform(-6, 6))
                                             : kind == kNarrowThenWide ? int16_t(b < 2 ? level : -level)
                                                                       : int16_t(random.Coin() ? 32767 : -32768);
        }
      const int32_t counts[4] = {test.counts[0], test.counts[1], test.counts[0], test.counts[1]};
      std::vector<uint8_t> expected = picture.plane.Samples();
      for (int b = 0; b < 4; ++b) {
        int32_t residual[64];
        avstest::Residual(coefficients.data() + 64 * b, counts[b], qp, residual);
        for (int i = 0; i < 64; ++i) {
          uint8_t& sample = expected[size_t(1 + 8 * (b >> 1) + i / 8) * 24 + 8 + 8 * (b & 1) + i % 8];
          sample = avstest::Saturate8(sample + residual[i]);
        }
      }
      const int16_t* stream = coefficients.data();
      ASSERT_EQ(
          zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, picture.Macroblock(), picture.plane.Step(), counts, 15, qp),
          StatusOk);
      EXPECT_EQ(stream, coefficients.data() + 256);
      EXPECT_EQ(picture.plane.Samples(), expected)
          << "counts " << test.counts[0] << " " << test.counts[1] << " qp " << qp;
      EXPECT_TRUE(picture.plane.GapsIntact());
    }
  }
}

TEST(AVSReconstruction, IntraPredictsEachBlockFromTheOnesBefore) {
  // A flat 128 residual-free macroblock without neighbours: DC predicts 128 for block 0 and the blocks
  // that follow predict from it.
  Picture picture;
  zyntest::Random random(6);
  picture.plane.FillRandom(random, 0, 255);
  const uint32_t modes[4] = {2, 1, 0, 0};
  const int16_t* stream = nullptr;
  int16_t unused[64] = {};
  stream = unused;
  ASSERT_EQ(zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, picture.Macroblock(), picture.plane.Step(), modes, nullptr,
                                                   0, 0, EdgeLeftMissing | EdgeUpperMissing | EdgeLowerLeftMissing),
            StatusOk);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(picture.plane.Get(8 + x, 1 + y), 128);
  // Mode 4 needs the upper neighbour: without it block 0 keeps its samples and takes the residual.
  Picture other;
  other.plane.FillRandom(random, 0, 255);
  const uint8_t before = other.plane.Get(8, 1);
  int16_t dc[64] = {64};
  stream = dc;
  const uint32_t downRight[4] = {4, 5, 5, 5};
  const int32_t counts[4] = {1, 1, 1, 1};
  ASSERT_EQ(zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, other.Macroblock(), other.plane.Step(), downRight, counts,
                                                   1, 0, EdgeUpperMissing),
            StatusOk);
  int32_t residual[64];
  avstest::Residual(dc, 1, 0, residual);
  EXPECT_EQ(other.plane.Get(8, 1), avstest::Saturate8(before + residual[0]));
  EXPECT_EQ(other.plane.Get(8 + 8, 1), 128);  // mode 5: flat
}

TEST(AVSReconstruction, ChromaPlanePredictionOfAFlatNeighbourhood) {
  Block<uint8_t> u(9, 9), v(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) u.Set(x, y, 77), v.Set(x, y, 200);
  int16_t unused[64] = {};
  const int16_t* stream = unused;
  ASSERT_EQ(
      zyniReconstructChromaIntra_AVS_16s8u_C1R(&stream, u.Row(1) + 1, v.Row(1) + 1, u.Step(), 3, nullptr, 0, 51, 0),
      StatusOk);
  EXPECT_EQ(u.Get(8, 8), 77);
  EXPECT_EQ(v.Get(1, 1), 200);
}

TEST(AVSReconstruction, BadArguments) {
  uint8_t plane[16 * 16] = {};
  int16_t coefficients[64] = {};
  const int16_t* stream = coefficients;
  const int16_t* none = nullptr;
  const int32_t counts[4] = {};
  const uint32_t modes[4] = {};
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(nullptr, plane, 16, counts, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&none, plane, 16, counts, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, nullptr, 16, counts, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, plane, 16, counts, 1, 64), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, plane, 16, counts, 1, uint32_t(-1)), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructChromaInter_AVS_16s8u_C1R(&stream, plane, nullptr, 16, counts, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructChromaInter_AVS_16s8u_C1R(&stream, plane, plane, 16, counts, 1, 52), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, plane, 16, modes, counts, 1, 64, 0), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructChromaIntra_AVS_16s8u_C1R(&stream, plane, plane, 16, 0, counts, 1, 52, 0), StatusOutOfRange);
  EXPECT_EQ(stream, coefficients);
  EXPECT_EQ(std::vector<uint8_t>(plane, plane + 256), std::vector<uint8_t>(256, 0));
  // A null count array is fine when nothing is coded.
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, plane, 16, nullptr, 0, 63), StatusOk);
}

}  // namespace
