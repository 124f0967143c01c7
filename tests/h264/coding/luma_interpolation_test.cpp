/*
 * Runs the luma interpolation calls on 8-bit and 16-bit samples and compares each output sample
 * with LumaQuarterSample. For the plain calls and the Top and Bottom forms, ReachOf gives the
 * margin that a fraction needs, the source is built around the block with that margin, and the
 * call gets a pointer to the block's first sample inside it. The expected value is read through a
 * SampleAt that applies the same offset, so the two must agree. The block form gets a whole
 * picture instead, with clamped coordinates. Random data comes from fixed seeds shared along a
 * loop, so adding or reordering cases changes the data of later ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "h264/coding/inter_reference.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

struct Reach {
  int left, right, above, below;  // samples the position reads around the block
};
// The six-tap filter reads two samples before and three after along an axis with a fraction, and
// none beyond the block along an axis without one. Position (1, 0) gives {2, 3, 0, 0}, so a 4x4
// block needs a source of 9x4.
Reach ReachOf(int dx, int dy) { return {dx ? 2 : 0, dx ? 3 : 0, dy ? 2 : 0, dy ? 3 : 0}; }

// A source of exactly the footprint the position needs, misaligned, and a destination of exactly the block.
template <class T>
struct LumaCase {
  // Must stay declared before src and dst: members are initialised in declaration order, and the
  // size of src is computed from reach.
  Reach reach;
  Block<T> src, dst;
  LumaCase(int dx, int dy, int w, int h, Random& random, int32_t maxValue, int extreme)
      : reach(ReachOf(dx, dy)),
        src(w + reach.left + reach.right, h + reach.above + reach.below,
            ptrdiff_t(sizeof(T)) * (w + reach.left + reach.right + 3), 1),
        dst(w, h, ptrdiff_t(sizeof(T)) * (w + 5), 1) {
    // A negative index asks for plain random samples; 0 and up picks an entry of kExtremes.
    if (extreme < 0)
      src.FillRandom(random, 0, maxValue);
    else
      src.FillExtreme(zyntest::kExtremes[extreme], 0, maxValue, random);
  }
  // Block sample (0, 0) lies reach.above rows down and reach.left columns in, which leaves room
  // for the filter's negative offsets.
  const T* Origin() const { return src.Row(reach.above) + reach.left; }
  int32_t Expected(int x, int y, int dx, int dy, int32_t maxValue) const {
    // Block coordinates become source coordinates here. With dx = 2 the leftmost read, -2, lands
    // in column 0, and the rightmost, w + 2, in column w + 4, the last one of a source w + 5 wide.
    const zyntest::SampleAt at = [&](int64_t px, int64_t py) {
      return int32_t(src.Get(int(px + reach.left), int(py + reach.above)));
    };
    return zyntest::LumaQuarterSample(at, x, y, dx, dy, maxValue);
  }
  // Call it after the interpolation, with the same dx and dy as the constructor, since these
  // decide which source samples exist. A failed ASSERT returns from this method only, so the
  // caller's loops go on to the next case.
  void Check(int dx, int dy, int32_t maxValue) {
    ASSERT_TRUE(dst.GapsIntact());
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x)
        ASSERT_EQ(dst.Get(x, y), Expected(x, y, dx, dy, maxValue)) << dx << "," << dy << " at " << x << "," << y;
  }
};

TEST(LumaInterpolation, EveryPositionAndSizeMatchesTheStandard8u) {
  Random random(1);
  for (int w : {4, 8, 12, 16, 20, 24, 28})
    for (int h : {4, 8, 12, 16, 20, 36})
      for (int pos = 0; pos < 16; ++pos)
        // Every extreme on a square of each kernel width (4, 8, 16), whose kernels sum their taps differently.
        for (int extreme = -1; extreme < 4; extreme += w == h && (w == 4 || w == 8 || w == 16) ? 1 : 5) {
          // The low two bits of pos are dx and the high two are dy, which matches the switch on dy
          // * 4 + dx in LumaQuarterSample: pos 6 is dx 2, dy 1.
          const int dx = pos & 3, dy = pos >> 2;
          LumaCase<uint8_t> c(dx, dy, w, h, random, 255, extreme);
          ASSERT_EQ(
              zyniInterpolateLuma_H264_8u_C1R(c.Origin(), c.src.Step(), c.dst.Data(), c.dst.Step(), dx, dy, {w, h}),
              StatusOk);
          c.Check(dx, dy, 255);
        }
}

TEST(LumaInterpolation, EveryPositionAndSizeMatchesTheStandard16u) {
  Random random(2);
  // Depth 16 below stands for 10-bit calls whose samples exceed 10 bits: still the standard's arithmetic, clamped
  // to 10 bits.
  for (int32_t depth : {9, 10, 14, 16})
    for (int w : {4, 8, 16})
      for (int h : {4, 8, 16})
        for (int pos = 0; pos < 16; ++pos)
          for (int extreme = -1; extreme < 4; ++extreme) {
            // Leaves out 4x16 and 16x4, the two pairs here that add up to 20;
            // BadArgumentsWriteNothing expects StatusBadSize for them.
            if (w + h == 20) continue;
            const int dx = pos & 3, dy = pos >> 2;
            // For depth 16 the call is told 10 bits and the result is clamped to 1023, while the
            // source below is filled with values up to 65535.
            const int32_t bitDepth = depth == 16 ? 10 : depth, maxValue = (1 << bitDepth) - 1;
            LumaCase<uint16_t> c(dx, dy, w, h, random, (1 << depth) - 1, extreme);
            // The record takes its steps in samples, so the byte steps of the blocks are halved.
            const InterpolateParams_H264_16u p{c.Origin(), c.src.Step() / 2, c.dst.Data(), c.dst.Step() / 2, dx,
                                               dy,         {w, h},           bitDepth};
            ASSERT_EQ(zyniInterpolateLuma_H264_16u_C1R(&p), StatusOk);
            c.Check(dx, dy, maxValue);
          }
}

// Centre sums at the ends of their range: columns whose vertical six-tap gives 10710 (A) or -2550 (B), laid out
// A B A A B A around an output (its sum far above the clamp) or B A B B A B (far below), in both directions.
TEST(LumaInterpolation, CentreSumsAtTheEndsOfTheirRange) {
  // The constructor's random fill is overwritten below; only the sizes and the offset of the case
  // are used. Source row 0 is two rows above the block, so output row 0 sees a[0] to a[5] in
  // order: 42 * 255 = 10710.
  Random random(3);
  const uint8_t a[6] = {255, 0, 255, 255, 0, 255}, b[6] = {0, 255, 0, 0, 255, 0};
  for (bool high : {true, false})
    for (int w : {4, 8, 16}) {
      LumaCase<uint8_t> c(2, 2, w, 16, random, 255, -1);
      for (int y = 0; y < c.src.Height(); ++y)
        for (int x = 0; x < c.src.Width(); ++x) {
          // Output column 0 reads source columns 0 to 5. High gives 42 * 10710 + 10 * 2550 =
          // 475320, and (475320 + 512) >> 10 = 464, clamped to 255. Low swaps the columns: 42 *
          // -2550 - 10 * 10710 = -214200, which shifts to -209 and clamps to 0.
          const bool first = (x % 6 == 1 || x % 6 == 4) != high;  // B columns at 1 and 4 of each 6 (high)
          c.src.Set(x, y, (first ? a : b)[y % 6]);
        }
      ASSERT_EQ(zyniInterpolateLuma_H264_8u_C1R(c.Origin(), c.src.Step(), c.dst.Data(), c.dst.Step(), 2, 2, {w, 16}),
                StatusOk);
      c.Check(2, 2, 255);
    }
}

TEST(LumaInterpolation, WorkedExamples) {
  // Row samples 0 0 255 255 0 0 around position b: 10200, (10200 + 16) >> 5 = 319, clamped to 255.
  uint8_t row[9] = {0, 0, 0, 255, 255, 0, 0, 0, 0};
  // Zero is a telling start value: with a height above zero, sample 0 would be (3825 + 16) >> 5 =
  // 120.
  uint8_t out[4] = {};
  std::vector<uint8_t> src(16 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) src[y * 16 + x] = row[x];
  // The block starts at column 2, so a width of 4 reads columns 0 to 8, exactly the nine samples
  // of row. Output sample 1 is the one centred between the two 255s.
  ASSERT_EQ(zyniInterpolateLuma_H264_8u_C1R(src.data() + 2, 16, out, 4, 2, 0, {4, 0}), StatusOk);
  std::vector<uint8_t> block(4 * 4);
  ASSERT_EQ(zyniInterpolateLuma_H264_8u_C1R(src.data() + 2, 16, block.data(), 4, 2, 0, {4, 4}), StatusOk);
  EXPECT_EQ(block[1], 255);
  EXPECT_EQ(out[0], 0);  // a zero-height block writes nothing
}

TEST(LumaInterpolation, BadArgumentsWriteNothing) {
  // Source and destination hold different values so that a stray write shows: interpolating a flat
  // 9 gives 9 at any fraction, never 7.
  std::vector<uint8_t> src(64 * 64, 9), dst(64 * 64, 7);
  // Two rows down and two columns in, the filter's reach to the left and above stays inside the
  // buffer.
  const uint8_t* s = src.data() + 2 * 64 + 2;
  struct Bad {
    const uint8_t* src;
    uint8_t* dst;
    int dx, dy, w, h;
    ZynStatus status;
  };
  const Bad bad[] = {
      {nullptr, dst.data(), 0, 0, 4, 4, StatusNullPointer}, {s, nullptr, 0, 0, 4, 4, StatusNullPointer},
      {s, dst.data(), -1, 0, 4, 4, StatusValueOutOfRange},  {s, dst.data(), 0, 4, 4, 4, StatusValueOutOfRange},
      {s, dst.data(), 0, 0, 6, 4, StatusBadSize},           {s, dst.data(), 0, 0, 32, 4, StatusBadSize},
      {s, dst.data(), 0, 0, 4, 6, StatusBadSize},           {s, dst.data(), 0, 0, -4, 4, StatusBadSize}};
  for (const Bad& b : bad) {
    EXPECT_EQ(zyniInterpolateLuma_H264_8u_C1R(b.src, 64, b.dst, 64, b.dx, b.dy, {b.w, b.h}), b.status);
    EXPECT_EQ(zyniInterpolateLumaTop_H264_8u_C1R(b.src, 64, b.dst, 64, b.dx, b.dy, 1, {b.w, b.h}), b.status);
    EXPECT_EQ(zyniInterpolateLumaBottom_H264_8u_C1R(b.src, 64, b.dst, 64, b.dx, b.dy, 1, {b.w, b.h}), b.status);
  }
  // A height of zero or less and a width of zero count as an empty block and succeed, whereas a
  // width of -4 is a bad size in the table above.
  EXPECT_EQ(zyniInterpolateLuma_H264_8u_C1R(s, 64, dst.data(), 64, 2, 2, {16, -4}), StatusOk);
  EXPECT_EQ(zyniInterpolateLuma_H264_8u_C1R(s, 64, dst.data(), 64, 2, 2, {0, 16}), StatusOk);

  std::vector<uint16_t> src16(64 * 64, 9), dst16(64 * 64, 7);
  const uint16_t* s16 = src16.data() + 2 * 64 + 2;
  struct Bad16 {
    InterpolateParams_H264_16u p;
    ZynStatus status;
  };
  // The third row has both a step of 3 under a width of 4 and a dx of 9, so it also fixes the
  // order of the checks: the step is reported before the fraction.
  const Bad16 bad16[] = {{{nullptr, 64, dst16.data(), 64, 0, 0, {4, 4}, 10}, StatusNullPointer},
                         {{s16, 64, nullptr, 64, 0, 0, {4, 4}, 10}, StatusNullPointer},
                         {{s16, 3, dst16.data(), 64, 9, 0, {4, 4}, 10}, StatusBadStep},
                         {{s16, 64, dst16.data(), 7, 0, 0, {8, 4}, 10}, StatusBadStep},
                         {{s16, 64, dst16.data(), 64, 4, 0, {4, 4}, 10}, StatusValueOutOfRange},
                         {{s16, 64, dst16.data(), 64, 0, -1, {4, 4}, 10}, StatusValueOutOfRange},
                         {{s16, 64, dst16.data(), 64, 0, 0, {4, 16}, 10}, StatusBadSize},
                         {{s16, 64, dst16.data(), 64, 0, 0, {16, 4}, 10}, StatusBadSize},
                         {{s16, 64, dst16.data(), 64, 0, 0, {12, 12}, 10}, StatusBadSize}};
  for (const Bad16& b : bad16) {
    EXPECT_EQ(zyniInterpolateLuma_H264_16u_C1R(&b.p), b.status);
    EXPECT_EQ(zyniInterpolateLumaTop_H264_16u_C1R(&b.p, 0), b.status);
    EXPECT_EQ(zyniInterpolateLumaBottom_H264_16u_C1R(&b.p, 0), b.status);
  }
  EXPECT_EQ(zyniInterpolateLuma_H264_16u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateLumaBlock_H264_8u_P1R(nullptr), StatusNullPointer);
  InterpolateBlockParams_8u block{{s, nullptr}, 64, {dst.data(), nullptr}, 64, {16, 16}, {6, 4}, {0, 0}, {5, 3}};
  EXPECT_EQ(zyniInterpolateLumaBlock_H264_8u_P1R(&block), StatusBadSize);
  // The width of 6 is still in place, so this expects the null pointer to be reported ahead of the
  // bad size.
  block.pSrc[0] = nullptr;
  EXPECT_EQ(zyniInterpolateLumaBlock_H264_8u_P1R(&block), StatusNullPointer);
  // Covers the calls that returned StatusOk on empty blocks as well as the refused ones.
  EXPECT_EQ(std::vector<uint8_t>(64 * 64, 7), dst);
  EXPECT_EQ(std::vector<uint16_t>(64 * 64, 7), dst16);
}

// Block interpolation against the standard on a clamped picture: small pictures (one macroblock wide or high,
// which overhang both sides) and vectors far outside them. The picture is an exact block, so any read outside
// it is caught.
template <class T, class Record, class Call>
void CheckLumaBlocks(int32_t maxValue, int32_t bitDepth, Call call, uint32_t seed) {
  Random random(seed);
  for (auto [frameW, frameH] : {std::pair{16, 16}, {4, 16}, {16, 4}, {32, 24}})
    for (auto [w, h] : {std::pair{16, 16}, {8, 8}, {4, 4}, {28, 36}, {12, 20}})
      for (int trial = 0; trial < 24; ++trial) {
        Block<T> picture(frameW, frameH, ptrdiff_t(sizeof(T)) * (frameW + 7), 1);
        picture.FillRandom(random, 0, maxValue);
        Block<T> dst(w, h, ptrdiff_t(sizeof(T)) * (w + 3), 1);
        const int bx = int(random.Uniform(0, frameW - 1)) & ~3, by = int(random.Uniform(0, frameH - 1)) & ~3;
        // Vectors are in quarter samples: the first 12 trials stay within 50 samples of the block
        // position, the others go up to 2^28 samples away.
        const int32_t range = trial < 12 ? 200 : 1 << 30;
        Point mv{int32_t(random.Uniform(-range, range)), int32_t(random.Uniform(-range, range))};
        // A negative vector with a fraction: -9 >> 2 is -3 and -9 & 3 is 3, that is -3 + 3/4 =
        // -2.25 samples.
        if (trial == 0) mv = {-9, 0};
        // Forty and a half rows down is below the tallest picture, 24 rows, so each row read is
        // the repeated last one.
        if (trial == 1) mv = {0, 4 * 40 + 2};
        Record p{};
        p.pSrc[0] = picture.Data();
        p.srcStep = picture.Step() / int32_t(sizeof(T));
        p.pDst[0] = dst.Data();
        p.dstStep = dst.Step() / int32_t(sizeof(T));
        p.frameSize = {frameW, frameH};
        p.blockSize = {w, h};
        p.blockPos = {bx, by};
        p.motionVector = mv;
        // The discarded branch is not instantiated for 8-bit samples, so that record needs no
        // bitDepth member and the argument goes unused.
        if constexpr (sizeof(T) == 2) p.bitDepth = bitDepth;
        ASSERT_EQ(call(&p), StatusOk);
        const zyntest::SampleAt at = zyntest::Clamped(
            [&](int64_t x, int64_t y) { return int32_t(picture.Get(int(x), int(y))); }, frameW, frameH);
        ASSERT_TRUE(dst.GapsIntact());
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const int64_t px = int64_t(bx) + x + (mv.x >> 2), py = int64_t(by) + y + (mv.y >> 2);
            ASSERT_EQ(dst.Get(x, y), zyntest::LumaQuarterSample(at, px, py, mv.x & 3, mv.y & 3, maxValue))
                << "frame " << frameW << "x" << frameH << " block " << w << "x" << h << " mv " << mv.x << "," << mv.y;
          }
      }
}

TEST(LumaInterpolation, BlocksNearAndFarOutsideThePicture) {
  CheckLumaBlocks<uint8_t, InterpolateBlockParams_8u>(255, 8, zyniInterpolateLumaBlock_H264_8u_P1R, 3);
  CheckLumaBlocks<uint16_t, InterpolateBlockParams_16u>(1023, 10, zyniInterpolateLumaBlock_H264_16u_P1R, 4);
}

// Top and Bottom forms: the rows past the edge repeat the edge row; the columns are read as they stand.
template <class T, class Call>
void CheckRowsPadded(bool bottom, int32_t maxValue, Call call, uint32_t seed) {
  Random random(seed);
  for (int w : {4, 8, 16, 28})
    for (int h : {4, 8, 16, 36})
      for (int pos = 0; pos < 16; ++pos)
        for (int rowsOutside : {-3, -1, 0, 2, 5, 30}) {
          const int dx = pos & 3, dy = pos >> 2;
          if (sizeof(T) == 2 && (w + h == 20 || w > 16 || h > 16)) continue;  // sizes the 16-bit forms refuse
          // The margin to the left and right is always real source data, because these forms pad
          // rows only.
          const Reach r = ReachOf(dx, dy);
          // The picture rows the call may read: up to the edge row, and only those.
          const int firstPicture = bottom ? -r.above : (rowsOutside > -r.above ? rowsOutside : -r.above);
          // The bottom edge row is h - 1 - rowsOutside. With h = 8, rowsOutside = 2 and a vertical
          // fraction, the picture ends at row 5, and rows 6 to 10 must come from repeating it.
          const int lastPicture = bottom
                                      ? (h - 1 - rowsOutside < h - 1 + r.below ? h - 1 - rowsOutside : h - 1 + r.below)
                                      : h - 1 + r.below;
          // The edge lies beyond all the rows the position reads, so there is no source to build:
          // top with h = 4 and rowsOutside = 30 would start at row 30 and end at row 6 at the
          // latest.
          if (lastPicture < firstPicture) continue;
          Block<T> src(w + r.left + r.right, lastPicture - firstPicture + 1,
                       ptrdiff_t(sizeof(T)) * (w + r.left + r.right + 1), 1);
          src.FillRandom(random, 0, maxValue);
          Block<T> dst(w, h, ptrdiff_t(sizeof(T)) * (w + 2), 1);
          // Row 0 of src holds block row firstPicture, hence the negation: with firstPicture = -2
          // the block starts at stored row 2.
          const T* origin = src.Row(-firstPicture) + r.left;
          ASSERT_EQ(call(origin, src.Step() / int32_t(sizeof(T)), dst.Data(), dst.Step() / int32_t(sizeof(T)), dx, dy,
                         rowsOutside, w, h),
                    StatusOk);
          const int edgeRow = bottom ? h - 1 - rowsOutside : rowsOutside;
          // Clamps on the padded side only, then shifts into src. A rowsOutside of -3 puts the
          // edge outside the filter's reach, so nothing is repeated and the result is that of the
          // plain call.
          const zyntest::SampleAt at = [&](int64_t x, int64_t y) {
            if (bottom && y > edgeRow) y = edgeRow;
            if (!bottom && y < edgeRow) y = edgeRow;
            return int32_t(src.Get(int(x + r.left), int(y - firstPicture)));
          };
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              ASSERT_EQ(dst.Get(x, y), zyntest::LumaQuarterSample(at, x, y, dx, dy, maxValue))
                  << (bottom ? "bottom " : "top ") << w << "x" << h << " pos " << pos << " rows " << rowsOutside;
        }
}

TEST(LumaInterpolation, TopAndBottomFormsRepeatTheEdgeRow) {
  for (bool bottom : {false, true}) {
    CheckRowsPadded<uint8_t>(
        bottom, 255,
        [&](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int dx, int dy, int rows, int w, int h) {
          return bottom ? zyniInterpolateLumaBottom_H264_8u_C1R(s, ss, d, ds, dx, dy, rows, {w, h})
                        : zyniInterpolateLumaTop_H264_8u_C1R(s, ss, d, ds, dx, dy, rows, {w, h});
        },
        5);
    CheckRowsPadded<uint16_t>(
        bottom, 4095,
        [&](const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int dx, int dy, int rows, int w, int h) {
          // Twelve bits goes with the 4095 passed as maxValue; the two must change together or the
          // expected clamp differs from the call's.
          const InterpolateParams_H264_16u p{s, ss, d, ds, dx, dy, {w, h}, 12};
          return bottom ? zyniInterpolateLumaBottom_H264_16u_C1R(&p, rows)
                        : zyniInterpolateLumaTop_H264_16u_C1R(&p, rows);
        },
        6);
  }
}

}  // namespace
