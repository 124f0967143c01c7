/*
 * Checks macroblock reconstruction against plain formulas for the residual and the intra
 * prediction. The inter tests add avstest::Residual to a copy of the picture block by block and
 * compare it with what the library produced, along with the final stream position. The intra tests
 * code little or nothing, so that prediction can be seen by itself, first in fixed cases and then
 * for random modes and neighbour flags. A last test covers bad arguments.
 */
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
  // Leaves eight columns to the left and one row above inside the plane.
  uint8_t* Macroblock() { return plane.Row(1) + 8; }
};

TEST(AVSReconstruction, InterLumaMatchesTheFormulas) {
  zyntest::Random random(5);
  // Residual chooses its inputs by count: 1 uses just the first coefficient, 2 to 10 the top-left
  // 4 x 4, and anything else, 0 and -3 included, all 64. The list has values on both sides of each
  // limit.
  for (int32_t count : {0, 1, 2, 5, 10, 11, 63, -3}) {
    for (int trial = 0; trial < 20; ++trial) {
      Picture picture;
      picture.plane.FillRandom(random, 0, 255);
      const uint32_t qp = uint32_t(random.Uniform(0, 63));
      const uint32_t cbp = uint32_t(random.Uniform(0, 15));
      std::vector<int16_t> coefficients(4 * 64);
      const bool extreme = trial % 4 == 0;
      const int range = trial % 3 ? 300 : 8;  // small levels take the 16-bit passes
      // Extreme trials use only the ends of the 16-bit range, which drives the saturation between
      // the passes.
      for (auto& c : coefficients)
        c = int16_t(extreme ? (random.Coin() ? 32767 : -32768) : random.Uniform(-range, range));
      std::vector<uint8_t> expected = picture.plane.Samples();
      const int16_t* next = coefficients.data();
      for (int b = 0; b < 4; ++b) {
        // A block that is not coded has no coefficients in the stream, so next stays put. With cbp
        // 10, block 1 takes the first 64 and block 3 the second 64.
        if (!(cbp >> b & 1)) continue;
        int32_t residual[64];
        avstest::Residual(next, count, qp, residual);
        next += 64;
        for (int i = 0; i < 64; ++i) {
          // Samples() is indexed by the width of 24, not the step of 29. For block 3 and i = 10
          // the row is 1 + 8 + 1 = 10 and the column 8 + 8 + 2 = 18, so the index is 258.
          uint8_t& sample = expected[size_t(1 + 8 * (b >> 1) + i / 8) * 24 + 8 + 8 * (b & 1) + i % 8];
          sample = avstest::Saturate8(sample + residual[i]);
        }
      }
      const int16_t* stream = coefficients.data();
      const int32_t counts[4] = {count, count, count, count};
      ASSERT_EQ(
          zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, picture.Macroblock(), picture.plane.Step(), counts, cbp, qp),
          StatusOk);
      // The call must advance the stream by 64 for each coded block and no further.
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
    // One entry for the left blocks (0 and 2) and one for the right blocks (1 and 3), so that each
    // row of the macroblock pairs the two.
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
      // Inverts the dequantization to land near 500. For instance, a scale of 100 with a shift of
      // 8 would give 1280, and (1280 * 100 + 128) >> 8 is 500. The 64-bit operand leaves room for
      // the shift.
      const int16_t level = int16_t((int64_t{500} << step.shift) / step.scale);
      for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 64; ++i) {
          const Kind kind = test.kinds[b & 1];
          // The narrow-then-wide level is positive in the upper blocks and negative in the lower
          // ones, so both signs pass through the wide second pass.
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
      // cbp is 15 here, so all four blocks consume their 64 coefficients, even those with a count
      // of 0.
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
  // Block 1 copies its left column from block 0, and blocks 2 and 3 copy the row above them, so
  // the 128 spreads only if the blocks are predicted and stored in order.
  const uint32_t modes[4] = {2, 1, 0, 0};
  const int16_t* stream = nullptr;
  int16_t unused[64] = {};
  stream = unused;
  ASSERT_EQ(zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, picture.Macroblock(), picture.plane.Step(), modes, nullptr,
                                                   0, 0, EdgeLeftMissing | EdgeUpperMissing | EdgeLowerLeftMissing),
            StatusOk);
  // The picture was random beforehand, so uniform 128s can only come from the prediction.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(picture.plane.Get(8 + x, 1 + y), 128);
  // Mode 4 needs the upper neighbour: without it block 0 keeps its samples and takes the residual.
  Picture other;
  other.plane.FillRandom(random, 0, 255);
  // Saved before the call, because the residual is added to this very sample.
  const uint8_t before = other.plane.Get(8, 1);
  int16_t dc[64] = {64};
  stream = dc;
  // With cbp 1 below, only block 0 has a residual; the others use mode 5 and do not depend on
  // neighbours.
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
  // Mode 3 fits a plane to the neighbours. On a flat border both slopes are 0, so for U the value
  // is (16 * (77 + 77) + 16) >> 5 = 77. Nothing is coded, so the null counts are allowed, and 51
  // is the highest chroma quantizer accepted.
  ASSERT_EQ(
      zyniReconstructChromaIntra_AVS_16s8u_C1R(&stream, u.Row(1) + 1, v.Row(1) + 1, u.Step(), 3, nullptr, 0, 51, 0),
      StatusOk);
  EXPECT_EQ(u.Get(8, 8), 77);
  EXPECT_EQ(v.Get(1, 1), 200);
}

// The eight intra predictions as the standard writes them, on samples (x, y) of `plane` relative to the
// block at (bx, by); false when the mode needs a neighbour that the flags mark missing.
bool TextbookPrediction(std::vector<uint8_t>& plane, int planeWidth, int bx, int by, int kind, uint32_t flags) {
  // The order matters: kLumaKind and kChromaKind in the test below refer to these values by
  // number.
  enum { Vertical, Horizontal, DC, DownLeft, DownRight, Flat, Plane };
  auto P = [&](int x, int y) { return int(plane[size_t(by + y) * planeWidth + bx + x]); };
  const bool left = !(flags & EdgeLeftMissing), upper = !(flags & EdgeUpperMissing);
  // r is the row above and c the column to the left, both counted from 1, with the corner at 0.
  // Entries 17 to 19 repeat the last sample, because the smoothing at index 16 reads index 17.
  int r[20] = {}, c[20] = {};
  if (upper) {
    // When the upper-right samples are missing, the last sample directly above stands in for them.
    for (int i = 1; i <= 16; ++i) r[i] = i > 8 && (flags & EdgeUpperRightMissing) ? r[8] : P(i - 1, -1);
    for (int i = 17; i < 20; ++i) r[i] = r[16];
    // The corner is read whenever both sides exist; EdgeUpperLeftMissing is not consulted. With
    // only one side present, that side's first sample is repeated.
    r[0] = left ? P(-1, -1) : r[1];
  }
  if (left) {
    for (int i = 1; i <= 16; ++i) c[i] = i > 8 && (flags & EdgeLowerLeftMissing) ? c[8] : P(-1, i - 1);
    for (int i = 17; i < 20; ++i) c[i] = c[16];
    c[0] = upper ? P(-1, -1) : c[1];
  }
  auto Fr = [&](int i) { return (r[i - 1] + 2 * r[i] + r[i + 1] + 2) >> 2; };
  auto Fc = [&](int i) { return (c[i - 1] + 2 * c[i] + c[i + 1] + 2) >> 2; };
  // Returns before anything is stored, so the block keeps its old samples, which is also what the
  // library is expected to do.
  if ((kind == Vertical && !upper) || (kind == Horizontal && !left) ||
      ((kind == DownLeft || kind == DownRight || kind == Plane) && !(left && upper)))
    return false;
  int ih = 0, iv = 0;
  // For a border that rises by 1 per sample, each difference is 2 * i and the sum is 2 * (1 + 4 +
  // 9 + 16) = 60.
  for (int i = 1; i <= 4; ++i) ih += i * (r[4 + i] - r[4 - i]), iv += i * (c[4 + i] - c[4 - i]);
  // Continuing with that sum of 60, the slope is (17 * 60 + 16) >> 5 = 32, which the final shift
  // by 5 turns back into 1 per sample.
  const int a = 16 * (r[8] + c[8]), b = (17 * ih + 16) >> 5, cv = (17 * iv + 16) >> 5;
  int out[8][8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int& v = out[y][x];
      switch (kind) {
        case Vertical:
          v = P(x, -1);
          break;
        case Horizontal:
          v = P(-1, y);
          break;
        case DC:
          // Averages the smoothed row and column when both exist, uses the one that exists
          // otherwise, and falls back to 128.
          v = left && upper ? (Fr(x + 1) + Fc(y + 1)) >> 1 : upper ? Fr(x + 1) : left ? Fc(y + 1) : 128;
          break;
        case DownLeft:
          // The index runs from 2 to 16 along the anti-diagonals.
          v = (Fr(x + y + 2) + Fc(x + y + 2)) >> 1;
          break;
        case DownRight:
          // Samples above the diagonal come from the row, those below it from the column, and the
          // diagonal itself from the smoothed corner.
          v = x > y ? Fr(x - y) : x < y ? Fc(y - x) : (c[1] + 2 * r[0] + r[1] + 2) >> 2;
          break;
        case Flat:
          v = 128;
          break;
        default:
          // The plane is centred on x = 3, y = 3 and can run past the sample range on steep
          // borders, so it needs the saturation.
          v = avstest::Saturate8((a + (x - 3) * b + (y - 3) * cv + 16) >> 5);
      }
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) plane[size_t(by + y) * planeWidth + bx + x] = uint8_t(out[y][x]);
  return true;
}

// Every mode under every combination of neighbour flags, with nothing coded, against the textbook
// predictions: the encoder and the decoder share the kernels, so only this holds them to the standard.
TEST(AVSReconstruction, IntraPredictionsMatchTheStandard) {
  zyntest::Random random(12);
  // Luma modes 5 to 7 all mean flat 128. Chroma numbers its modes differently: 0 is DC, 1
  // horizontal, 2 vertical and 3 plane.
  constexpr int kLumaKind[8] = {0, 1, 2, 3, 4, 5, 5, 5}, kChromaKind[4] = {2, 1, 0, 6};
  for (int trial = 0; trial < 1200; ++trial) {
    const uint32_t flags =
        uint32_t(random.Uniform(0, 127)) &
        (EdgeLeftMissing | EdgeUpperMissing | EdgeUpperLeftMissing | EdgeUpperRightMissing | EdgeLowerLeftMissing);
    const bool luma = trial % 2 == 0;
    // The macroblock at (8, 1), with the eight samples above and to the right of it.
    Block<uint8_t> plane(32, 17, 37, 3), other(32, 17, 37, 3);
    for (Block<uint8_t>* b : {&plane, &other}) {
      if (trial % 3 == 0) {
        b->FillExtreme(zyntest::Extreme::RandomEnds, 0, 255, random);  // steep planes saturate
      } else {
        b->FillRandom(random, 0, 255);
      }
    }
    std::vector<uint8_t> expected = plane.Samples(), expectedOther = other.Samples();
    int16_t unused[64] = {};
    const int16_t* stream = unused;
    if (luma) {
      uint32_t modes[4];
      // Full 32-bit values, since only the low three bits are expected to select the luma mode;
      // chroma uses the low two.
      for (auto& m : modes) m = uint32_t(random.Uniform(0, 0xFFFFFFFF));
      ASSERT_EQ(
          zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, plane.Row(1) + 8, plane.Step(), modes, nullptr, 0, 0, flags),
          StatusOk);
      // Flags as each block sees them. Neighbours inside the macroblock count as present once they
      // are decoded: block 0 finds its upper-right samples in the row above block 1, and block 2
      // finds them in block 1. The lower-left of block 1 lies in block 2, which comes later, so it
      // is missing, as are the outer neighbours that follow the macroblock.
      const uint32_t blockFlags[4] = {
          flags & ~uint32_t(EdgeUpperRightMissing), (flags | EdgeLowerLeftMissing) & ~uint32_t(EdgeLeftMissing),
          (flags & EdgeLeftMissing) | EdgeLowerLeftMissing, EdgeUpperRightMissing | EdgeLowerLeftMissing};
      // Runs in decoding order on the shared plane, because later blocks predict from what earlier
      // ones stored. A false result needs no handling: the block stays as it was.
      for (int b = 0; b < 4; ++b)
        TextbookPrediction(expected, 32, 8 + 8 * (b & 1), 1 + 8 * (b >> 1), kLumaKind[modes[b] & 7], blockFlags[b]);
    } else {
      const uint32_t mode = uint32_t(random.Uniform(0, 0xFFFFFFFF));
      ASSERT_EQ(zyniReconstructChromaIntra_AVS_16s8u_C1R(&stream, plane.Row(1) + 8, other.Row(1) + 8, plane.Step(),
                                                         mode, nullptr, 0, 0, flags),
                StatusOk);
      // Chroma treats the lower-left samples as missing whatever the flags say, so c[8] is
      // repeated below the block.
      TextbookPrediction(expected, 32, 8, 1, kChromaKind[mode & 3], flags | EdgeLowerLeftMissing);
      TextbookPrediction(expectedOther, 32, 8, 1, kChromaKind[mode & 3], flags | EdgeLowerLeftMissing);
    }
    ASSERT_EQ(plane.Samples(), expected) << "trial " << trial << " flags " << flags;
    ASSERT_EQ(other.Samples(), expectedOther) << "trial " << trial << " flags " << flags;
    EXPECT_TRUE(plane.GapsIntact());
  }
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
  // The parameter is unsigned, so -1 arrives as 4294967295 and must fail the same upper limit.
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, plane, 16, counts, 1, uint32_t(-1)), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructChromaInter_AVS_16s8u_C1R(&stream, plane, nullptr, 16, counts, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructChromaInter_AVS_16s8u_C1R(&stream, plane, plane, 16, counts, 1, 52), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, plane, 16, modes, counts, 1, 64, 0), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructChromaIntra_AVS_16s8u_C1R(&stream, plane, plane, 16, 0, counts, 1, 52, 0), StatusOutOfRange);
  // None of the refused calls may advance the stream or touch the plane.
  EXPECT_EQ(stream, coefficients);
  EXPECT_EQ(std::vector<uint8_t>(plane, plane + 256), std::vector<uint8_t>(256, 0));
  // A null count array is fine when nothing is coded.
  EXPECT_EQ(zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, plane, 16, nullptr, 0, 63), StatusOk);
}

}  // namespace
