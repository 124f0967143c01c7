// The VC-1 quarter-sample filters and the intensity-compensated block functions against the filters written out
// over a sample accessor; the references of the latter pad and compensate the picture sample by sample.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo/vc1.h"

namespace {

using zyntest::Block;
using Sampler = std::function<int(int x, int y)>;  // sample at column x, row y from the block's origin

uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Rows are indexed by the fraction in quarters, and row 3 is row 1 mirrored. The taps of rows 1 to
// 3 add up to 64, 16 and 64, which is 1 << kShift, so a flat area keeps its value. Row 0 is a
// placeholder: a zero fraction takes a branch that does not filter in that direction.
constexpr int kTaps[4][4] = {{0, 0, 0, 0}, {-4, 53, 18, -3}, {-1, 9, 9, -1}, {-3, 18, 53, -4}};
constexpr int kShift[4] = {0, 6, 4, 6};

// The result is packed, w bytes to a row, so that it compares directly with Block::Samples(). A
// direction with a zero fraction is not filtered and its neighbours are not read, which lets the
// tests allocate no margin there.
std::vector<uint8_t> ReferenceBicubic(const Sampler& s, int w, int h, int dx, int dy, int r) {
  std::vector<uint8_t> out(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v;
      if (!dx && !dy) {
        v = s(x, y);
      } else if (!dy) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += kTaps[dx][k] * s(x - 1 + k, y);
        // The rounding control works in opposite ways in the two directions: r = 1 lowers the
        // horizontal rounding term by one, while in the vertical case r = 0 does.
        v = (sum + (1 << (kShift[dx] - 1)) - r) >> kShift[dx];
      } else if (!dx) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += kTaps[dy][k] * s(x, y - 1 + k);
        v = (sum + (1 << (kShift[dy] - 1)) - 1 + r) >> kShift[dy];
      } else {
        // The vertical pass drops s1 bits and the horizontal one the other 7, together the sum of
        // both shifts. Fractions 1 and 1 give 6 + 6 - 7 = 5, fractions 2 and 2 give 4 + 4 - 7 = 1.
        const int s1 = kShift[dx] + kShift[dy] - 7;
        int sum2 = 0;
        for (int j = 0; j < 4; ++j) {
          int sum1 = 0;
          for (int k = 0; k < 4; ++k) sum1 += kTaps[dy][k] * s(x - 1 + j, y - 1 + k);
          // The intermediate keeps its sign and extra precision and is not clamped. It fits 16
          // bits: the largest value, for two half fractions, is (18 * 255 + 1) >> 1 = 2295.
          const int16_t m = int16_t((sum1 + (1 << s1 >> 1) - 1 + r + (s1 == 0)) >> s1);
          sum2 += kTaps[dx][j] * m;
        }
        v = (sum2 + 64 - r) >> 7;
      }
      // The negative outer taps can push a result out of range: 0, 255, 255, 0 at the half
      // position gives (4590 + 8) >> 4 = 287, stored as 255.
      out[y * w + x] = Clamp255(v);
    }
  return out;
}

// step: the distance of a channel's next sample (1, or 2 interleaved); w counts bytes.
std::vector<uint8_t> ReferenceBilinear(const Sampler& s, int w, int h, int step, int dx, int dy, int r) {
  std::vector<uint8_t> out(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Weights of zero never read their sample: the reference reads no more than the filter may.
      int sum = (4 - dx) * (4 - dy) * s(x, y) + 8 - r;
      if (dx) sum += dx * (4 - dy) * s(x + step, y);
      if (dy) sum += (4 - dx) * dy * s(x, y + 1);
      if (dx && dy) sum += dx * dy * s(x + step, y + 1);
      // The four weights add up to 16, so the largest value is (16 * 255 + 8) >> 4 = 255 and no
      // clamp is needed.
      out[y * w + x] = uint8_t(sum >> 4);
    }
  return out;
}

// The size a call really writes, in samples of one channel; it can be larger than the size asked
// for.
struct KernelSize {
  int w, h;
};
// Only the sum of the sixteens counts: 4x4 gives 0 and becomes 8x8, while 8x16 gives 1 and becomes
// 16x8. Sums outside 0 to 2 would also land on 16x16 here, so callers pass none.
KernelSize BicubicKernel(Size roi) {
  const int i = (roi.width >> 4) + (roi.height >> 4);
  return i == 0 ? KernelSize{8, 8} : i == 1 ? KernelSize{16, 8} : KernelSize{16, 16};
}
// Widths not listed fall through to 4x4, such as 2x2. Two-channel callers multiply w by 2 to get
// bytes.
KernelSize BilinearKernel(Size roi, bool two) {
  if (two) return roi.width == 8 ? (roi.height == 8 ? KernelSize{8, 8} : KernelSize{8, 4}) : KernelSize{4, 4};
  return roi.width == 16  ? KernelSize{16, 16}
         : roi.width == 8 ? (roi.height == 8 ? KernelSize{8, 8} : KernelSize{8, 4})
                          : KernelSize{4, 4};
}

TEST(VC1Bicubic, MatchesTheFilter) {
  zyntest::Random random(51);
  const Size sizes[] = {{8, 8}, {16, 8}, {16, 16}, {4, 4}, {8, 16}};
  for (Size roi : sizes)
    for (int pos = 0; pos < 16; ++pos)
      for (int r = 0; r < 2; ++r)
        for (int fill = 0; fill < 3; ++fill) {
          // The 16 positions cover each pair of fractions once; position 7 is dx 1, dy 3.
          const int dx = pos / 4, dy = pos % 4;
          const KernelSize k = BicubicKernel(roi);
          // Exactly the margin the position needs.
          const int left = dx ? 1 : 0, right = dx ? 2 : 0, top = dy ? 1 : 0, bottom = dy ? 2 : 0;
          // With dx set and dy zero, an 8x8 kernel gets a source of 11x8, one column before and
          // two after. A read beyond either end of it leaves the allocation.
          Block<uint8_t> src(k.w + left + right, k.h + top + bottom, k.w + left + right + 3, 1);
          if (fill < 2)
            src.FillExtreme(fill ? zyntest::Extreme::Alternating : zyntest::Extreme::RandomEnds, 0, 255, random);
          else
            src.FillRandom(random, 0, 255);
          // Sized by the kernel and not by roi, since a 4x4 request writes 8x8 samples.
          Block<uint8_t> dst(k.w, k.h, k.w + 5, 3);
          const uint8_t* origin = src.Row(top) + left;
          // Shifts by the same margin as origin, so the reference and the call start at the same
          // sample and may both ask for x = -1.
          const Sampler s = [&](int x, int y) { return src.Get(x + left, y + top); };
          // dx and dy count by their low two bits.
          const InterpolateQPParams_VC1_8u p = {origin, src.Step(), dst.Data(), dst.Step(), dx + 8, dy - 4, roi, r};
          ASSERT_EQ(zyniInterpolateQPBicubic_VC1_8u_C1R(&p), StatusOk);
          ASSERT_EQ(dst.Samples(), ReferenceBicubic(s, k.w, k.h, dx, dy, r))
              << roi.width << "x" << roi.height << " dx " << dx << " dy " << dy << " r " << r;
          EXPECT_TRUE(dst.GapsIntact());
        }
}

TEST(VC1Bicubic, WorkedValuesAndSizes) {
  // Fraction 2 over 0, 8, 0, 0: horizontal 5 and 4, vertical 4 and 5 with rounding 0 and 1.
  uint8_t plane[20 * 20] = {};
  for (int i = 0; i < 20; ++i) plane[i * 20 + 5] = 8;  // column 5 holds 8
  uint8_t out[8 * 8];
  for (int r = 0; r < 2; ++r) {
    // The taps -1, 9, 9, -1 meet columns 4 to 7, which hold 0, 8, 0, 0, and sum to 72. Then (72 +
    // 8) >> 4 is 5 and (72 + 7) >> 4 is 4.
    const InterpolateQPParams_VC1_8u h = {plane + 20 * 2 + 5, 20, out, 8, 2, 0, {8, 8}, r};
    ASSERT_EQ(zyniInterpolateQPBicubic_VC1_8u_C1R(&h), StatusOk);
    EXPECT_EQ(out[0], r ? 4 : 5);
  }
  // The column is cleared before the row is set; the other way round would wipe the row's own
  // sample in column 5.
  for (int i = 0; i < 20; ++i) plane[i * 20 + 5] = 0;
  for (int i = 0; i < 20; ++i) plane[5 * 20 + i] = 8;  // row 5 holds 8
  for (int r = 0; r < 2; ++r) {
    const InterpolateQPParams_VC1_8u v = {plane + 20 * 5 + 2, 20, out, 8, 0, 2, {8, 8}, r};
    ASSERT_EQ(zyniInterpolateQPBicubic_VC1_8u_C1R(&v), StatusOk);
    EXPECT_EQ(out[0], r ? 5 : 4);
  }
  // Sizes that map to no kernel write nothing.
  for (Size bad : {Size{32, 16}, Size{-1, 8}, Size{8, -16}, Size{48, 8}}) {
    // Under the sum used in BicubicKernel these sizes give 3, -1, -1 and 3, just outside the range
    // that has a kernel.
    uint8_t dst[16 * 16];
    memset(dst, 0x5A, sizeof dst);
    const InterpolateQPParams_VC1_8u p = {plane + 42, 20, dst, 16, 1, 1, bad, 0};
    EXPECT_EQ(zyniInterpolateQPBicubic_VC1_8u_C1R(&p), StatusBadSize) << bad.width << "x" << bad.height;
    EXPECT_EQ(dst[0], 0x5A);
  }
  EXPECT_EQ(zyniInterpolateQPBicubic_VC1_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateQPBilinear_VC1_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateQPBilinear_VC1_8u_C2R(nullptr), StatusNullPointer);
}

TEST(VC1Bilinear, MatchesTheFilter) {
  zyntest::Random random(52);
  const Size one[] = {{16, 16}, {8, 8}, {8, 4}, {4, 4}, {2, 2}};
  const Size two[] = {{8, 8}, {8, 4}, {4, 4}};
  for (int channels = 1; channels <= 2; ++channels)
    for (Size roi : channels == 1 ? std::vector<Size>(one, one + 5) : std::vector<Size>(two, two + 3))
      for (int pos = 0; pos < 16; ++pos)
        for (int r = 0; r < 2; ++r)
          for (int fill = 0; fill < 3; ++fill) {
            const int dx = pos / 4, dy = pos % 4;
            const KernelSize k = BilinearKernel(roi, channels == 2);
            // The right neighbour is one sample of the same channel away, hence `channels` bytes:
            // an 8x8 block of two channels with dx set reads rows of 18 bytes. Below, one more row
            // is enough.
            const int bytes = k.w * channels, right = dx ? channels : 0, bottom = dy ? 1 : 0;
            Block<uint8_t> src(bytes + right, k.h + bottom, bytes + right + 1, 1);
            if (fill < 2)
              src.FillExtreme(fill ? zyntest::Extreme::Alternating : zyntest::Extreme::RandomEnds, 0, 255, random);
            else
              src.FillRandom(random, 0, 255);
            Block<uint8_t> dst(bytes, k.h, bytes + 3, 1);
            const Sampler s = [&](int x, int y) { return src.Get(x, y); };
            // The added multiples of 4 and the 2 on the rounding control leave the low bits alone,
            // so the call must give the same result as the reference with the plain values.
            const InterpolateQPParams_VC1_8u p = {src.Data(), src.Step(), dst.Data(), dst.Step(),
                                                  dx + 4,     dy + 8,     roi,        r + 2};
            const auto f = channels == 1 ? zyniInterpolateQPBilinear_VC1_8u_C1R : zyniInterpolateQPBilinear_VC1_8u_C2R;
            ASSERT_EQ(f(&p), StatusOk);
            ASSERT_EQ(dst.Samples(), ReferenceBilinear(s, bytes, k.h, channels, dx, dy, r))
                << channels << " " << roi.width << "x" << roi.height << " dx " << dx << " dy " << dy << " r " << r;
            EXPECT_TRUE(dst.GapsIntact());
          }
}

// ---- Intensity-compensated blocks ----------------------------------------------------------------------------

struct Picture {
  int width, height;  // samples of one channel, frame rows
  int channels;
  Block<uint8_t> frame;  // exactly the frame: any read outside it is caught
  Picture(int w, int h, int c, zyntest::Random& random)
      : width(w), height(h), channels(c), frame(w * c, h, w * c + 7, 1) {
    frame.FillRandom(random, 0, 255);
  }
};

// The sample at byte c of area line R, padded and compensated as the table of frame rows says.
int PaddedSample(const Picture& pic, const InterpolateICBlockParams_VC1_8u& p, int64_t R, int64_t c) {
  int64_t row;
  int table;
  // In field prediction R counts lines of one field, so the area has half the frame's rows.
  const int64_t H = p.fieldPrediction ? pic.height / 2 : pic.height;
  const int bottom = p.fieldPrediction && p.bottomField ? 1 : 0;
  if (!p.fieldPrediction) {
    if (R >= 0 && R < H)
      row = R;
    else if (!p.crossPadding)
      row = R < 0 ? 0 : H - 1;
    else if (R < 0)
      row = (R % 2 == 0) ? 0 : 1;
    else
      row = ((R - (H - 1)) % 2 == 0) ? H - 1 : H - 2;
    // The table follows the parity of the row really read, not of the line asked for.
    table = int(row % 2);
  } else if (R >= 0 && R < H) {
    row = 2 * R + bottom, table = bottom;
  } else if (!p.crossPadding) {
    // Repeats the first or last line of the same field.
    row = 2 * (R < 0 ? 0 : H - 1) + bottom, table = bottom;
  } else {
    // Here the padding ignores which field is predicted: above comes the frame's first row with
    // table 0, below its last row with table 1, even when an odd height makes that last row an
    // even one.
    row = R < 0 ? 0 : pic.height - 1, table = R < 0 ? 0 : 1;
  }
  const int64_t bytes = int64_t(pic.width) * pic.channels;
  // Interleaved padding has to stay in its channel, so the parity of c picks the byte of the edge
  // pair. With 20 bytes to a row, c = -3 reads byte 1 and c = 25 reads byte 19.
  int64_t col;
  if (c >= 0 && c < bytes)
    col = c;
  else if (pic.channels == 1)
    col = c < 0 ? 0 : bytes - 1;
  else
    col = c < 0 ? (c & 1) : bytes - 2 + (c & 1);
  const int v = pic.frame.Get(int(col), int(row));
  // A null table leaves its rows uncompensated.
  return p.pLUT[table] ? p.pLUT[table][v] : v;
}

TEST(VC1IntensityCompensation, MatchesTheFilterOnThePaddedPicture) {
  zyntest::Random random(53);
  uint8_t tables[2][256];
  for (int t = 0; t < 2; ++t)
    for (int v = 0; v < 256; ++v) tables[t][v] = uint8_t(random.Uniform(0, 255));
  for (int trial = 0; trial < 3000; ++trial) {
    const int filter = trial % 3;  // bicubic, bilinear one channel, bilinear two channels
    const int channels = filter == 2 ? 2 : 1;
    // At least two rows: cross padding reads rows 1 and H - 2, and a field of a one-row frame
    // would have no lines.
    Picture pic(int(random.Uniform(2, 30)), int(random.Uniform(2, 30)), channels, random);
    InterpolateICBlockParams_VC1_8u p{};
    Size roi;
    if (filter == 0) {
      const Size s[] = {{8, 8}, {16, 8}, {16, 16}, {4, 4}, {1, 1}};
      roi = s[random.Uniform(0, 4)];
    } else if (filter == 1) {
      const Size s[] = {{16, 16}, {8, 8}, {8, 4}, {4, 4}, {2, 3}};
      roi = s[random.Uniform(0, 4)];
    } else {
      const Size s[] = {{8, 8}, {8, 4}, {4, 4}, {1, 2}};
      roi = s[random.Uniform(0, 3)];
    }
    p.fieldPrediction = random.Coin();
    // A bottom field is set only together with field prediction.
    p.bottomField = p.fieldPrediction && random.Coin();
    p.crossPadding = random.Coin() ? int32_t(random.Uniform(1, 5)) : 0;
    // The source starts at the field's first row, row 1 for the bottom field, while the step and
    // the size stay those of the whole frame.
    p.pSrc = pic.frame.Row(p.bottomField);
    p.srcStep = pic.frame.Step();
    p.frameSize = {pic.width, pic.height};
    p.blockSize = roi;
    // Its two bits choose the tables independently: none, the first, the second or both.
    const int kind = int(random.Uniform(0, 3));
    p.pLUT[0] = kind & 1 ? tables[0] : nullptr;
    p.pLUT[1] = kind & 2 ? tables[1] : nullptr;
    // Inside, near the edges, and far outside.
    const int64_t span = trial % 10 == 0 ? 1000 : 24;
    // For two channels x counts bytes and must be even, because PaddedSample takes the channel
    // from the parity of the byte.
    p.blockPos.x = int32_t(random.Uniform(-span, span)) * (channels == 2 ? 2 : 1);
    p.blockPos.y = int32_t(random.Uniform(-span, span));
    // Positions at the ends of the 32-bit range, with x still even. The block's later lines lie
    // past INT32_MAX, so position arithmetic in 32 bits would overflow.
    if (trial % 97 == 0) p.blockPos = {INT32_MIN + 2 * int32_t(trial % 2), INT32_MAX - 1};
    p.dx = int32_t(random.Uniform(0, 3));
    p.dy = int32_t(random.Uniform(0, 3));
    p.roundingControl = int32_t(random.Uniform(0, 1));
    const KernelSize k = filter == 0 ? BicubicKernel(roi) : BilinearKernel(roi, channels == 2);
    Block<uint8_t> dst(k.w * channels, k.h, k.w * channels + 3, 1);
    p.pDst = dst.Data();
    p.dstStep = dst.Step();
    const Sampler s = [&](int x, int y) {
      // Widened before adding, for the extreme positions above.
      return PaddedSample(pic, p, int64_t(p.blockPos.y) + y, int64_t(p.blockPos.x) + x);
    };
    std::vector<uint8_t> want;
    ZynStatus st;
    if (filter == 0) {
      want = ReferenceBicubic(s, k.w, k.h, p.dx, p.dy, p.roundingControl);
      st = zyniInterpolateICBicubicBlock_VC1_8u_C1R(&p);
    } else {
      // Width goes in as bytes and the channel count as the distance to the next sample.
      want = ReferenceBilinear(s, k.w * channels, k.h, channels, p.dx, p.dy, p.roundingControl);
      st = filter == 1 ? zyniInterpolateICBilinearBlock_VC1_8u_C1R(&p) : zyniInterpolateICBilinearBlock_VC1_8u_C2R(&p);
    }
    ASSERT_EQ(st, StatusOk);
    ASSERT_EQ(dst.Samples(), want) << "trial " << trial << " filter " << filter << " frame " << pic.width << "x"
                                   << pic.height << " at " << p.blockPos.x << "," << p.blockPos.y << " field "
                                   << p.fieldPrediction << p.bottomField << " cross " << p.crossPadding;
    EXPECT_TRUE(dst.GapsIntact());
  }
}

// A side outside 1..16 would overrun the local area; it is refused before anything is written.
TEST(VC1IntensityCompensation, BadSizesWriteNothing) {
  zyntest::Random random(54);
  Picture pic(40, 40, 2, random);
  uint8_t dst[40 * 40];
  // Each entry has at least one side that is too large, zero or negative, and all three functions
  // must refuse it.
  for (Size bad : {Size{17, 8}, Size{8, 17}, Size{0, 4}, Size{4, -1}, Size{32, 32}}) {
    InterpolateICBlockParams_VC1_8u p{};
    p.pSrc = pic.frame.Data();
    p.srcStep = pic.frame.Step();
    p.pDst = dst;
    p.dstStep = 40;
    p.frameSize = {40, 40};
    p.blockSize = bad;
    p.blockPos = {-3, -3};
    memset(dst, 0x5A, sizeof dst);
    EXPECT_EQ(zyniInterpolateICBicubicBlock_VC1_8u_C1R(&p), StatusBadSize);
    EXPECT_EQ(zyniInterpolateICBilinearBlock_VC1_8u_C1R(&p), StatusBadSize);
    EXPECT_EQ(zyniInterpolateICBilinearBlock_VC1_8u_C2R(&p), StatusBadSize);
    EXPECT_EQ(dst[0], 0x5A);
  }
  InterpolateICBlockParams_VC1_8u p{};
  p.pSrc = pic.frame.Data();
  p.pDst = dst;
  p.blockSize = {8, 8};
  // The block size is valid this time, so the refusal has to come from the empty frame.
  p.frameSize = {0, 40};
  EXPECT_EQ(zyniInterpolateICBilinearBlock_VC1_8u_C1R(&p), StatusBadSize);
  EXPECT_EQ(zyniInterpolateICBicubicBlock_VC1_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateICBilinearBlock_VC1_8u_C1R(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniInterpolateICBilinearBlock_VC1_8u_C2R(nullptr), StatusNullPointer);
}

}  // namespace
