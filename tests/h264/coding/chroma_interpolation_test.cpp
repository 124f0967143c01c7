/*
 * Checks the library's chroma sample interpolation against a plain reference that computes one
 * sample at a time at eighth-sample positions. Each check fills a source with random samples,
 * makes the library call, and compares every output sample with ChromaEighthSample, which reads
 * the source through a small lookup function. That lookup is where the cases differ: it selects a
 * channel, clamps to the picture, or repeats an edge row. Sources are sized to the samples a call
 * may need, and the gaps between output rows are checked as well as the samples. Hand-computed
 * values and refused arguments are tested apart from the random runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "h264/coding/inter_reference.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// A source of exactly the footprint the fraction needs (one more column only for dx, one more row only for dy),
// in `channels` interleaved channels.
template <class T>
struct ChromaCase {
  // Samples between horizontal neighbours of one channel, 1 for a plain plane and 2 for
  // interleaved pairs. It must stay declared before src, as members are initialised in declaration
  // order.
  int channels;
  Block<T> src;
  ChromaCase(int dx, int dy, int w, int h, int channelCount, Random& random, int32_t maxValue)
      : channels(channelCount),
        src(channelCount * (w + (dx ? 1 : 0)), h + (dy ? 1 : 0), ptrdiff_t(sizeof(T)) * (channelCount * (w + 1) + 8),
            1) {
    // Filling runs over the exact footprint, so at dx = 0 there is no extra column holding a
    // plausible value for a call that reads too far.
    src.FillRandom(random, 0, maxValue);
  }
  int32_t Expected(int x, int y, int c, int dx, int dy) const {
    // Turns a position within channel c into a column of the interleaved row: with 2 channels, x =
    // 3 of channel 1 is column 7.
    const zyntest::SampleAt at = [&](int64_t px, int64_t py) {
      return int32_t(src.Get(int(px) * channels + c, int(py)));
    };
    return zyntest::ChromaEighthSample(at, x, y, dx, dy);
  }
};

TEST(ChromaInterpolation, PlainFormsMatchTheStandard) {
  Random random(11);
  for (int w = 0; w <= 14; w += 2)
    for (int h : {2, 4, 6, 8, 16, 18})
      for (int f = 0; f < 64; f += (w == 8 ? 1 : 5)) {
        // f packs both fractions, dx in the low three bits and dy above them: f = 10 is dx 2, dy
        // 1. Width 8 runs all 64 pairs. The other widths take every fifth, which still reaches
        // each value of dx and of dy.
        const int dx = f & 7, dy = f >> 3;
        if (w == 0) continue;
        {
          ChromaCase<uint8_t> c(dx, dy, w, h, 1, random, 255);
          // The step exceeds the width by 3, so each row is followed by bytes that the call must
          // leave alone.
          Block<uint8_t> dst(w, h, w + 3, 1);
          ASSERT_EQ(
              zyniInterpolateChroma_H264_8u_C1R(c.src.Data(), c.src.Step(), dst.Data(), dst.Step(), dx, dy, {w, h}),
              StatusOk);
          ASSERT_TRUE(dst.GapsIntact());
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), c.Expected(x, y, 0, dx, dy)) << dx << dy;
        }
        {
          ChromaCase<uint8_t> c(dx, dy, w, h, 2, random, 255);
          // The call takes a single destination step, so both planes are built with the same one.
          Block<uint8_t> u(w, h, w + 1, 1), v(w, h, w + 1, 3);
          ASSERT_EQ(zyniInterpolateChroma_H264_8u_C2P2R(c.src.Data(), c.src.Step(), u.Data(), v.Data(), u.Step(), dx,
                                                        dy, {w, h}),
                    StatusOk);
          ASSERT_TRUE(u.GapsIntact() && v.GapsIntact());
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              // Both planes are checked against the one interleaved source, which catches swapped
              // outputs as well as wrong filtering.
              ASSERT_EQ(u.Get(x, y), c.Expected(x, y, 0, dx, dy));
              ASSERT_EQ(v.Get(x, y), c.Expected(x, y, 1, dx, dy));
            }
        }
        // The 16-bit form takes fewer sizes than the 8-bit one: BadArgumentsWriteNothing expects
        // it to refuse width 16 and height 6.
        if ((w == 2 || w == 4 || w == 8) && (h == 2 || h == 4 || h == 8 || h == 16)) {
          // 16383 is the largest 14-bit sample and has to agree with the depth of 14 passed in the
          // parameters.
          ChromaCase<uint16_t> c(dx, dy, w, h, 1, random, 16383);
          // 9 samples of 2 bytes, which leaves a gap of at least one sample even at width 8.
          Block<uint16_t> dst(w, h, 2 * 9, 1);
          // The 16-bit parameters count steps in samples, while Block counts them in bytes, hence
          // the halving.
          const InterpolateParams_H264_16u p{c.src.Data(), c.src.Step() / 2, dst.Data(), dst.Step() / 2, dx,
                                             dy,           {w, h},           14};
          ASSERT_EQ(zyniInterpolateChroma_H264_16u_C1R(&p), StatusOk);
          ASSERT_TRUE(dst.GapsIntact());
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), c.Expected(x, y, 0, dx, dy));
        }
      }
}

TEST(ChromaInterpolation, WorkedExamples) {
  const uint8_t pair[2] = {10, 13};
  uint8_t out[4] = {};
  // One row of two samples needs its right neighbour: the source holds 3 samples, the last repeated.
  const uint8_t row[8] = {10, 13, 13, 13, 10, 13, 13, 13};
  // Step 4 makes the eight bytes two equal rows, and dx = 4 with dy = 0 blends each sample half
  // and half with its right neighbour.
  ASSERT_EQ(zyniInterpolateChroma_H264_8u_C1R(row, 4, out, 2, 4, 0, {2, 2}), StatusOk);
  EXPECT_EQ(out[0], (4 * pair[0] + 4 * pair[1] + 4) >> 3);  // 12
  // The upper left 2x2 samples are 0, 0, 0 and 255. At dx = dy = 4 each weighs 16 of 64, so the
  // first output is (16 * 255 + 32) >> 6 = 4112 >> 6 = 64. Without the rounding term it would be
  // 63.
  const uint8_t square[3 * 3] = {0, 0, 0, 0, 255, 255, 0, 255, 255};
  uint8_t mid[4] = {};
  ASSERT_EQ(zyniInterpolateChroma_H264_8u_C1R(square, 3, mid, 2, 4, 4, {2, 2}), StatusOk);
  EXPECT_EQ(mid[0], 64);
}

TEST(ChromaInterpolation, BadArgumentsWriteNothing) {
  // The outputs start at 7 and the sources at 1, so the comparisons at the end of the test show
  // any write made by a refused call.
  std::vector<uint8_t> src(32 * 32, 1), dst(32 * 32, 7), dst2(32 * 32, 7);
  struct Bad {
    int dx, dy, w, h;
    ZynStatus status;
  };
  // Fractions run from 0 to 7, and both sizes must be even. Width 16 is already too wide, whereas
  // 14 is accepted in the tests above.
  for (const Bad& b :
       {Bad{8, 0, 2, 2, StatusValueOutOfRange}, Bad{0, -1, 2, 2, StatusValueOutOfRange}, Bad{0, 0, 3, 2, StatusBadSize},
        Bad{0, 0, 16, 2, StatusBadSize}, Bad{0, 0, 2, 3, StatusBadSize}}) {
    EXPECT_EQ(zyniInterpolateChroma_H264_8u_C1R(src.data(), 32, dst.data(), 32, b.dx, b.dy, {b.w, b.h}), b.status);
    EXPECT_EQ(zyniInterpolateChroma_H264_8u_C2P2R(src.data(), 32, dst.data(), dst2.data(), 32, b.dx, b.dy, {b.w, b.h}),
              b.status);
    EXPECT_EQ(zyniInterpolateChromaTop_H264_8u_C1R(src.data(), 32, dst.data(), 32, b.dx, b.dy, 1, {b.w, b.h}),
              b.status);
    EXPECT_EQ(zyniInterpolateChromaBottom_H264_8u_C1R(src.data(), 32, dst.data(), 32, b.dx, b.dy, 1, {b.w, b.h}),
              b.status);
  }
  // Fraction 9 and size 3x3 are wrong here too, so the expected status also fixes the order: null
  // pointers are reported before the rest.
  EXPECT_EQ(zyniInterpolateChroma_H264_8u_C1R(nullptr, 32, dst.data(), 32, 9, 0, {3, 3}), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateChroma_H264_8u_C2P2R(src.data(), 32, dst.data(), nullptr, 32, 0, 0, {2, 2}),
            StatusNullPointer);
  // The block height of 3 is the one bad value. It stays in place for the null checks that follow,
  // which therefore also show that a null pointer wins over a bad size.
  InterpolateBlockParams_8u block{
      {src.data(), src.data()}, 32, {dst.data(), dst2.data()}, 32, {16, 16}, {6, 3}, {0, 0}, {1, 1}};
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_P2R(&block), StatusBadSize);
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_C2C2R(&block), StatusBadSize);
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_C2P2R(&block), StatusBadSize);
  block.pDst[1] = nullptr;
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_P2R(&block), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_C2C2R(&block), StatusBadSize);  // pDst[1] not read
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_C2P2R(&block), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateChromaBlock_H264_8u_P2R(nullptr), StatusNullPointer);

  std::vector<uint16_t> src16(32 * 32, 1), dst16(32 * 32, 7);
  struct Bad16 {
    InterpolateParams_H264_16u p;
    ZynStatus status;
  };
  // Several rows hold two faults to fix the order of the checks. Fraction 9 with a step of 4 or 7
  // must report the step, so steps come before fractions. These steps are refused even for blocks
  // 2 samples wide, though the 8-bit form takes steps of 2 to 4 in WorkedExamples.
  for (const Bad16& b : {Bad16{{nullptr, 32, dst16.data(), 32, 0, 0, {2, 2}, 10}, StatusNullPointer},
                         Bad16{{src16.data(), 4, dst16.data(), 32, 9, 0, {2, 2}, 10}, StatusBadStep},
                         Bad16{{src16.data(), 32, dst16.data(), 7, 9, 0, {2, 2}, 10}, StatusBadStep},
                         Bad16{{src16.data(), 32, dst16.data(), 32, 8, 0, {2, 2}, 10}, StatusValueOutOfRange},
                         Bad16{{src16.data(), 32, dst16.data(), 32, 0, 0, {16, 2}, 10}, StatusBadSize},
                         Bad16{{src16.data(), 32, dst16.data(), 32, 0, 0, {2, 6}, 10}, StatusBadSize}}) {
    // The top and bottom forms share the parameters and must give the same status, here with one
    // row outside.
    EXPECT_EQ(zyniInterpolateChroma_H264_16u_C1R(&b.p), b.status);
    EXPECT_EQ(zyniInterpolateChromaTop_H264_16u_C1R(&b.p, 1), b.status);
    EXPECT_EQ(zyniInterpolateChromaBottom_H264_16u_C1R(&b.p, 1), b.status);
  }
  // Compared once after all the calls, so a failure here does not tell which call wrote.
  EXPECT_EQ(std::vector<uint8_t>(32 * 32, 7), dst);
  EXPECT_EQ(std::vector<uint8_t>(32 * 32, 7), dst2);
  EXPECT_EQ(std::vector<uint16_t>(32 * 32, 7), dst16);
}

// The block forms on small exact pictures, vectors near and far outside: each channel of each plane is padded
// from its own samples.
enum class Form { P2_8u, P2_16u, C2C2, C2P2 };

template <class T>
void CheckChromaBlocks(Form form, uint32_t seed) {
  Random random(seed);
  // Only the C2 forms read interleaved pairs. For them all samples come from plane0, and plane1 is
  // passed but has no part in the expected values.
  const int channels = (form == Form::C2C2 || form == Form::C2P2) ? 2 : 1;
  const int32_t maxValue = sizeof(T) == 1 ? 255 : 16383;
  for (auto [frameW, frameH] : {std::pair{8, 8}, {2, 8}, {8, 2}, {16, 12}})
    for (auto [w, h] : {std::pair{8, 8}, {4, 4}, {2, 2}, {14, 20}, {6, 4}})
      for (int trial = 0; trial < 20; ++trial) {
        // The plane has exactly the picture's size, so samples outside it have to come from
        // repeated borders and not from memory around it.
        Block<T> plane0(frameW * channels, frameH, ptrdiff_t(sizeof(T)) * (frameW * channels + 5), 1);
        Block<T> plane1(frameW, frameH, plane0.Step(), 3);  // the two planes share one step
        plane0.FillRandom(random, 0, maxValue);
        plane1.FillRandom(random, 0, maxValue);
        // C2C2 writes pairs and needs twice the width. Both outputs get a step with room for that,
        // since the call takes one step for the two.
        Block<T> out0(w * (form == Form::C2C2 ? 2 : 1), h, ptrdiff_t(sizeof(T)) * (2 * w + 3), 1);
        Block<T> out1(w, h, ptrdiff_t(sizeof(T)) * (2 * w + 3), 1);
        // Clearing the low bit keeps the block position even. The block may still reach past the
        // picture, as 14x20 does in a 2x8 frame.
        const int bx = int(random.Uniform(0, frameW - 1)) & ~1, by = int(random.Uniform(0, frameH - 1)) & ~1;
        // Vectors are in eighths of a sample: the first ten trials stay within about 12 samples,
        // the others go up to 2^27 samples away.
        const int32_t range = trial < 10 ? 100 : 1 << 30;
        Point mv{int32_t(random.Uniform(-range, range)), int32_t(random.Uniform(-range, range))};
        // A fixed small negative vector: -3 splits into whole part -1 and fraction 5, because -8 +
        // 5 = -3. Rounding towards zero would give the wrong sample.
        if (trial == 0) mv = {-3, 0};
        ZynStatus status;
        // The two sample sizes use different parameter types, so the branch must be chosen at
        // compile time.
        if constexpr (sizeof(T) == 2) {
          const InterpolateBlockParams_16u p{{plane0.Data(), plane1.Data()},
                                             plane0.Step() / 2,
                                             {out0.Data(), out1.Data()},
                                             out0.Step() / 2,
                                             {frameW, frameH},
                                             {w, h},
                                             {bx, by},
                                             mv,
                                             14};
          status = zyniInterpolateChromaBlock_H264_16u_P2R(&p);
        } else {
          const InterpolateBlockParams_8u p{{plane0.Data(), plane1.Data()},
                                            plane0.Step(),
                                            {out0.Data(), out1.Data()},
                                            out0.Step(),
                                            {frameW, frameH},
                                            {w, h},
                                            {bx, by},
                                            mv};
          status = form == Form::P2_8u  ? zyniInterpolateChromaBlock_H264_8u_P2R(&p)
                   : form == Form::C2C2 ? zyniInterpolateChromaBlock_H264_8u_C2C2R(&p)
                                        : zyniInterpolateChromaBlock_H264_8u_C2P2R(&p);
        }
        ASSERT_EQ(status, StatusOk);
        ASSERT_TRUE(out0.GapsIntact() && out1.GapsIntact());
        // Masking gives a fraction from 0 to 7 for negative vectors too, and matches the
        // arithmetic shift by 3 used for the whole part below.
        const int dx = mv.x & 7, dy = mv.y & 7;
        for (int c = 0; c < 2; ++c) {
          // The picture size handed to Clamped counts samples of one channel, and the lambda
          // applies * 2 + c afterwards. Clamping interleaved columns instead would pad one channel
          // with samples of the other.
          const zyntest::SampleAt at = zyntest::Clamped(
              [&](int64_t x, int64_t y) {
                return channels == 2 ? int32_t(plane0.Get(int(x) * 2 + c, int(y)))
                                     : int32_t((c ? plane1 : plane0).Get(int(x), int(y)));
              },
              frameW, frameH);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              // Computed in 64 bits, so that position, offset and far vector add up without
              // overflow before the clamp.
              const int64_t px = int64_t(bx) + x + (mv.x >> 3), py = int64_t(by) + y + (mv.y >> 3);
              const int32_t expected = zyntest::ChromaEighthSample(at, px, py, dx, dy);
              const int32_t got = form == Form::C2C2 ? out0.Get(2 * x + c, y) : (c ? out1 : out0).Get(x, y);
              ASSERT_EQ(got, expected) << int(form) << " frame " << frameW << "x" << frameH << " block " << w << "x"
                                       << h << " mv " << mv.x << "," << mv.y << " channel " << c;
            }
        }
      }
}

TEST(ChromaInterpolation, BlocksNearAndFarOutsideThePicture) {
  CheckChromaBlocks<uint8_t>(Form::P2_8u, 21);
  CheckChromaBlocks<uint16_t>(Form::P2_16u, 22);
  CheckChromaBlocks<uint8_t>(Form::C2C2, 23);
  CheckChromaBlocks<uint8_t>(Form::C2P2, 24);
}

template <class T, class Call>
void CheckChromaRows(bool bottom, int32_t maxValue, Call call, uint32_t seed) {
  Random random(seed);
  for (int w : {2, 4, 8, 14})
    for (int h : {2, 4, 8, 16, 34})
      for (int f = 0; f < 64; f += 9)
        for (int rowsOutside : {-2, 0, 1, 2, 5}) {
          // A vertical fraction blends in the row under each sample, so the last row of the block
          // needs one more row below it.
          const int dx = f & 7, dy = f >> 3, below = dy ? 1 : 0;
          if (sizeof(T) == 2 && (w > 8 || h > 16)) continue;  // sizes the 16-bit forms refuse
          // The source holds only rows that exist: with 2 rows outside at the top, storage starts
          // at block row 2.
          const int first = bottom ? 0 : (rowsOutside > 0 ? rowsOutside : 0);
          // With h = 4, dy above 0 and 1 row outside at the bottom, the last stored row is 2, and
          // rows 3 and 4 must be made from it. A negative count leaves every needed row in place.
          const int last = bottom ? std::min(h - 1 - rowsOutside, h - 1 + below) : h - 1 + below;
          // The block lies wholly beyond the edge, as with h = 2 and 5 rows outside at the top,
          // and there is no stored row to repeat.
          if (last < first) continue;
          Block<T> src(w + (dx ? 1 : 0), last - first + 1, ptrdiff_t(sizeof(T)) * (w + 9), 1);
          src.FillRandom(random, 0, maxValue);
          Block<T> dst(w, h, ptrdiff_t(sizeof(T)) * (w + 8), 1);
          // The pointer stands for block row 0, which lies `first` rows above the stored data. The
          // call has to start reading at the edge row.
          ASSERT_EQ(call(src.Row(-first), src.Step() / int32_t(sizeof(T)), dst.Data(), dst.Step() / int32_t(sizeof(T)),
                         dx, dy, rowsOutside, w, h),
                    StatusOk);
          // The last existing row at the bottom or the first at the top, counted from block row 0.
          // For negative counts it lies past the rows read, so nothing is repeated.
          const int edge = bottom ? h - 1 - rowsOutside : rowsOutside;
          const zyntest::SampleAt at = [&](int64_t x, int64_t y) {
            if (bottom && y > edge) y = edge;
            if (!bottom && y < edge) y = edge;
            // Block rows count from 0 but storage begins at row `first`, hence the subtraction,
            // after the row has been moved to the edge.
            return int32_t(src.Get(int(x), int(y) - first));
          };
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), zyntest::ChromaEighthSample(at, x, y, dx, dy));
        }
}

TEST(ChromaInterpolation, TopAndBottomFormsRepeatTheEdgeRow) {
  for (bool bottom : {false, true}) {
    // The wrapper gives both sample sizes the same call shape. Steps arrive in samples, which for
    // 8-bit data equals bytes.
    CheckChromaRows<uint8_t>(
        bottom, 255,
        [&](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int dx, int dy, int rows, int w, int h) {
          return bottom ? zyniInterpolateChromaBottom_H264_8u_C1R(s, ss, d, ds, dx, dy, rows, {w, h})
                        : zyniInterpolateChromaTop_H264_8u_C1R(s, ss, d, ds, dx, dy, rows, {w, h});
        },
        31);
    // Samples up to 1023 go with the depth of 10 set in the parameters.
    CheckChromaRows<uint16_t>(
        bottom, 1023,
        [&](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int dx, int dy, int rows, int w, int h) {
          const InterpolateParams_H264_16u p{s, ss, d, ds, dx, dy, {w, h}, 10};
          return bottom ? zyniInterpolateChromaBottom_H264_16u_C1R(&p, rows)
                        : zyniInterpolateChromaTop_H264_16u_C1R(&p, rows);
        },
        32);
  }
}

}  // namespace
