// PB back-prediction, MPEG-4 quarter-sample copies and OBMC against the prediction rules written out per sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// A reference plane with the block's integer position at (ox, oy).
struct Ref {
  // Held by reference, so the block must outlive the Ref.
  const Block<uint8_t>& b;
  int ox, oy;
  int At(int x, int y) const { return b.Get(ox + x, oy + y); }
};

// ---- Quarter-sample model ------------------------------------------------------------------------------------

int Mirror(int m, int last) { return m < 0 ? -m - 1 : m > last ? 2 * last + 1 - m : m; }

int HalfFilter(const int (&p)[8], int r) {  // p[0] .. p[7] = p-3 .. p4
  // The weights add up to 256, so a flat area keeps its value. r = 1 lowers the rounding term to
  // 127, which changes only exact halves. The negative weights can push the sum outside 0 to 255,
  // hence the clamp.
  const int v = -8 * (p[0] + p[7]) + 24 * (p[1] + p[6]) - 48 * (p[2] + p[5]) + 160 * (p[3] + p[4]) + 128 - r;
  return std::clamp(v >> 8, 0, 255);
}

// The W x H quarter-sample prediction at position fx + 4 fy.
std::vector<int> QuarterModel(const Ref& ref, int W, int H, int pos, int r) {
  // The stages have a fixed order: a row is finished, quarter average included, before the
  // vertical stage filters the results. Each stage rounds and clamps, so swapping them would
  // change samples.
  const int fx = pos & 3, fy = (pos >> 2) & 3;
  const auto avg = [r](int a, int b) { return (a + b + 1 - r) >> 1; };
  // Horizontal stage on any row 0 .. H of the block.
  const auto hrow = [&](int y, int i) {
    if (fx == 0) return ref.At(i, y);
    int p[8];
    // Mirroring at W keeps the eight taps within columns 0 .. W, one column past the block.
    for (int t = 0; t < 8; ++t) p[t] = ref.At(Mirror(i - 3 + t, W), y);
    const int h = HalfFilter(p, r);
    // A quarter position is the mean of the half sample and the nearer whole sample: column i for
    // fx 1, i + 1 for fx 3.
    return fx == 2 ? h : avg(h, ref.At(fx == 1 ? i : i + 1, y));
  };
  std::vector<int> out(W * H);
  for (int y = 0; y < H; ++y)
    for (int i = 0; i < W; ++i) {
      if (fy == 0) {
        out[y * W + i] = hrow(y, i);
        continue;
      }
      int p[8];
      // The taps use finished rows 0 .. H, so a vertical fraction needs one row more than the
      // block has.
      for (int t = 0; t < 8; ++t) p[t] = hrow(Mirror(y - 3 + t, H), i);
      const int v = HalfFilter(p, r);
      out[y * W + i] = fy == 2 ? v : avg(v, hrow(fy == 1 ? y : y + 1, i));
    }
  return out;
}

using QPCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);
struct QPCase {
  const char* name;
  QPCall call;
  int w, h;
};
const QPCase kQPCases[] = {{"16x16", zyniCopy16x16QP_MPEG4_8u_C1R, 16, 16},
                           {"16x8", zyniCopy16x8QP_MPEG4_8u_C1R, 16, 8},
                           {"8x8", zyniCopy8x8QP_MPEG4_8u_C1R, 8, 8}};

// All 16 positions and both roundings, on references of the exact footprint of the position (W + 1 columns
// only for a horizontal fraction, H + 1 rows only for a vertical one), so that the sanitizer sees any read beyond.
TEST(QuarterSampleCopy, MatchesTheFilterAtEveryPosition) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const QPCase& c : kQPCases) {
    for (int pos = 0; pos < 32; ++pos) {  // bits above 3 are ignored
      for (int fill = 0; fill < 6; ++fill) {
        const int fx = pos & 3, fy = (pos >> 2) & 3;
        const int sign = fill % 2 ? -1 : 1;
        Block<uint8_t> ref(c.w + (fx != 0), c.h + (fy != 0), sign * (c.w + 5), 1);
        if (fill < 4) {
          ref.FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
        } else {
          ref.FillRandom(random, 0, 255);
        }
        // Only bit 0 of rounding counts, so 2 and 3 must act like 0 and 1.
        for (int rounding = 0; rounding < 4; ++rounding) {
          Block<uint8_t> dst(c.w, c.h, -(c.w + 7), 3);
          ASSERT_EQ(c.call(ref.Data(), ref.Step(), dst.Data(), dst.Step(), pos, rounding), StatusOk);
          const std::vector<int> want = QuarterModel({ref, 0, 0}, c.w, c.h, pos, rounding & 1);
          const std::vector<uint8_t> got = dst.Samples();
          ASSERT_EQ(std::vector<int>(got.begin(), got.end()), want)
              << c.name << " position " << pos << " rounding " << rounding;
          ASSERT_TRUE(dst.GapsIntact());
        }
      }
    }
  }
}

TEST(QuarterSampleCopy, WorkedValuesAndNullPointers) {
  // A step from 0 to 255 between columns 7 and 8: the horizontal half-sample overshoot is clamped.
  uint8_t ref[17 * 16], dst[256];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 17; ++x) ref[17 * y + x] = x >= 8 ? 255 : 0;
  // Position 2 means fx = 2 and fy = 0, the horizontal half-sample filter alone.
  ASSERT_EQ(zyniCopy16x16QP_MPEG4_8u_C1R(ref, 17, dst, 16, 2, 0), StatusOk);
  EXPECT_EQ(dst[7], 128);  // (160 * 255 - 48 * 255 + 24 * 255 - 8 * 255 + 128) >> 8 = 128
  EXPECT_EQ(dst[6], 0);    // -32 x 255 clamps to 0
  EXPECT_EQ(dst[8], 255);  // and 288 x 255 to 255
  for (const QPCase& c : kQPCases) {
    EXPECT_EQ(c.call(nullptr, 16, dst, 16, 5, 0), StatusNullPointer);
    EXPECT_EQ(c.call(ref, 17, nullptr, 16, 5, 0), StatusNullPointer);
  }
}

// ---- PB back-prediction ------------------------------------------------------------------------------------

TEST(BackPredictionPB, MeansTheForwardAndBackwardPredictions) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // The sizes include widths that are no multiple of 8 and a single sample.
  const int sizes[][2] = {{8, 8}, {16, 16}, {3, 5}, {17, 2}, {1, 1}, {33, 4}};
  for (const auto& sz : sizes) {
    // Bit 0 asks for a horizontal half sample and bit 1 for a vertical one; bit 2 has no effect.
    for (int flags = 0; flags < 8; ++flags) {
      const int w = sz[0], h = sz[1], fx = flags & 1, fy = (flags >> 1) & 1;
      Block<uint8_t> ref(w + fx, h + fy, w + 4, 1), dst(w, h, -(w + 2), 1);
      ref.FillRandom(random, 0, 255);
      dst.FillRandom(random, 0, 255);
      // The destination is also an input, the forward prediction, so its samples are saved before
      // the call overwrites them.
      const std::vector<uint8_t> before = dst.Samples();
      ASSERT_EQ(zyniAddBackPredPB_H263_8u_C1R(ref.Data(), ref.Step(), {w, h}, dst.Data(), dst.Step(), flags), StatusOk);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int a = ref.Get(x, y);
          // The interpolation rounds halves up, without a rounding control, whereas the final mean
          // below truncates.
          int b = a;
          if (fx && fy) {
            b = (a + ref.Get(x + 1, y) + ref.Get(x, y + 1) + ref.Get(x + 1, y + 1) + 2) >> 2;
          } else if (fx) {
            b = (a + ref.Get(x + 1, y) + 1) >> 1;
          } else if (fy) {
            b = (a + ref.Get(x, y + 1) + 1) >> 1;
          }
          ASSERT_EQ(dst.Get(x, y), (before[y * w + x] + b) >> 1) << w << "x" << h << " flags " << flags;
        }
      ASSERT_TRUE(dst.GapsIntact());
    }
  }
  uint8_t one = 3, back = 4;
  ASSERT_EQ(zyniAddBackPredPB_H263_8u_C1R(&back, 1, {1, 1}, &one, 1, 0), StatusOk);
  EXPECT_EQ(one, 3);  // (3 + 4) >> 1: the final mean truncates
  uint8_t d = 9;
  EXPECT_EQ(zyniAddBackPredPB_H263_8u_C1R(nullptr, 1, {1, 1}, &d, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniAddBackPredPB_H263_8u_C1R(&back, 1, {1, 1}, nullptr, 1, 0), StatusNullPointer);
  EXPECT_EQ(zyniAddBackPredPB_H263_8u_C1R(&back, 1, {0, 1}, &d, 1, 0), StatusBadSize);
  EXPECT_EQ(zyniAddBackPredPB_H263_8u_C1R(&back, 1, {1, -1}, &d, 1, 0), StatusBadSize);
  EXPECT_EQ(d, 9);
}

// ---- OBMC --------------------------------------------------------------------------------------------------

int WeightCurrent(int r, int c) {
  // The three weights add up to 8 at each position: a corner has 4 + 2 + 2, the centre 6 + 1 + 1,
  // and row 1, column 2 has 5 + 2 + 1. A change to one table alone breaks the division by 8 in the
  // blend.
  if ((r == 0 || r == 7) && (c == 0 || c == 7)) return 4;
  return r >= 2 && r <= 5 && c >= 2 && c <= 5 ? 6 : 5;
}
int WeightAboveBelow(int r, int c) { return r == 0 || r == 7 || ((r == 1 || r == 6) && c >= 2 && c <= 5) ? 2 : 1; }
// Not an exact transpose of the table above: at row 1, column 1 the left or right prediction gets
// 2 and the one from above or below gets 1.
int WeightLeftRight(int r, int c) { return c == 0 || c == 7 || ((c == 1 || c == 6) && r >= 1 && r <= 6) ? 2 : 1; }

// Sample (x, y) of the N x N prediction with a vector (half samples, or quarter samples for qp).
int Predict(const Ref& ref, MotionVector mv, int x, int y, int N, bool qp, int r) {
  if (qp) {
    // The shift rounds down and the mask keeps the rest, so negative vectors split correctly: -5
    // quarter samples are -2 whole samples plus 3 quarters.
    const Ref moved{ref.b, ref.ox + (mv.x >> 2), ref.oy + (mv.y >> 2)};
    // The whole block is modelled for one sample, because mirroring depends on the bounds of the N
    // x N block.
    return QuarterModel(moved, N, N, (mv.x & 3) + 4 * (mv.y & 3), r)[y * N + x];
  }
  const Ref m{ref.b, ref.ox + (mv.x >> 1), ref.oy + (mv.y >> 1)};
  const int hx = mv.x & 1, hy = mv.y & 1, a = m.At(x, y);
  if (hx && hy) return (a + m.At(x + 1, y) + m.At(x, y + 1) + m.At(x + 1, y + 1) + 2 - r) >> 2;
  // With r = 1 exact halves round down: 3 and 4 give 4 with r = 0 but 3 with r = 1.
  if (hx) return (a + m.At(x + 1, y) + 1 - r) >> 1;
  if (hy) return (a + m.At(x, y + 1) + 1 - r) >> 1;
  return a;
}

using OBMCCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, uint8_t*, int32_t, const MotionVector*,
                                    const MotionVector*, const MotionVector*, const MotionVector*, const MotionVector*,
                                    int32_t);
struct OBMCCase {
  const char* name;
  OBMCCall call;
  int n;
  bool qp;
};
const OBMCCase kOBMCCases[] = {{"16x16HP", zyniOBMC16x16HP_MPEG4_8u_C1R, 16, false},
                               {"8x8HP", zyniOBMC8x8HP_MPEG4_8u_C1R, 8, false},
                               {"8x8QP", zyniOBMC8x8QP_MPEG4_8u_C1R, 8, true}};

TEST(OBMC, BlendsTheThreePredictionsWithTheAnnexFWeights) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const OBMCCase& c : kOBMCCases) {
    for (int trial = 0; trial < 40; ++trial) {
      // The longest vectors are 12 half samples or 24 quarter samples, so 6 samples either way.
      // With one more for interpolation, reads stay inside this margin.
      const int margin = 12;
      Block<uint8_t> ref(c.n + 2 * margin, c.n + 2 * margin, c.n + 2 * margin + 3, 1);
      ref.FillRandom(random, 0, 255);
      const int range = c.qp ? 24 : 12;
      const auto randomMV = [&] {
        return MotionVector{int16_t(random.Uniform(-range, range)), int16_t(random.Uniform(-range, range))};
      };
      // The order is that of the call: current, left, right, above, below.
      MotionVector mv[5];
      for (MotionVector& v : mv) v = randomMV();
      for (int k = 1; k < 5; ++k)
        if (trial % 5 == k) mv[k] = mv[0];  // a neighbour with the current vector
      // With five equal vectors the three predictions agree and (8 * pc + 4) >> 3 is pc, which the
      // extra check for trial 0 relies on.
      if (trial == 0) mv[1] = mv[2] = mv[3] = mv[4] = mv[0];
      const int rounding = trial % 2;
      Block<uint8_t> dst(c.n, c.n, -(c.n + 5), 1);
      const Ref at{ref, margin, margin};
      ASSERT_EQ(c.call(ref.Row(margin) + margin, ref.Step(), dst.Data(), dst.Step(), &mv[0], &mv[1], &mv[2], &mv[3],
                       &mv[4], rounding + (trial % 3 == 0 ? 2 : 0)),  // bits above bit 0 are ignored
                StatusOk);
      // The weight tables are 8x8. In a 16x16 block s is 2, so each weight covers 2x2 samples.
      const int k = c.n / 2, s = c.n / 8;
      for (int y = 0; y < c.n; ++y)
        for (int x = 0; x < c.n; ++x) {
          const int pc = Predict(at, mv[0], x, y, c.n, c.qp, rounding);
          // The neighbour's vector is applied at the current block's own position: the left half
          // uses the left vector, the right half the right one, and pab splits top and bottom
          // likewise.
          const int plr = Predict(at, mv[x < k ? 1 : 2], x, y, c.n, c.qp, rounding);
          const int pab = Predict(at, mv[y < k ? 3 : 4], x, y, c.n, c.qp, rounding);
          // The rounding term here stays 4 for both rounding modes; the mode acts only inside
          // Predict.
          const int want = (pc * WeightCurrent(y / s, x / s) + plr * WeightLeftRight(y / s, x / s) +
                            pab * WeightAboveBelow(y / s, x / s) + 4) >>
                           3;
          ASSERT_EQ(dst.Get(x, y), want) << c.name << " trial " << trial << " at " << x << "," << y;
          if (trial == 0) {
            ASSERT_EQ(dst.Get(x, y), pc);
          }
        }
      ASSERT_TRUE(dst.GapsIntact());
    }
  }
}

TEST(OBMC, RefusesNullPointers) {
  uint8_t ref[64 * 64] = {}, dst[256];
  memset(dst, 4, sizeof dst);
  const MotionVector mv{0, 0};
  for (const OBMCCase& c : kOBMCCases) {
    const uint8_t* src = ref + 64 * 20 + 20;
    EXPECT_EQ(c.call(nullptr, 64, dst, 16, &mv, &mv, &mv, &mv, &mv, 0), StatusNullPointer);
    EXPECT_EQ(c.call(src, 64, nullptr, 16, &mv, &mv, &mv, &mv, &mv, 0), StatusNullPointer);
    // Each of the five vectors is required, so each is set to null in turn while the others stay
    // valid.
    for (int k = 0; k < 5; ++k) {
      const MotionVector* v[5] = {&mv, &mv, &mv, &mv, &mv};
      v[k] = nullptr;
      EXPECT_EQ(c.call(src, 64, dst, 16, v[0], v[1], v[2], v[3], v[4], 0), StatusNullPointer) << c.name << k;
    }
  }
  // The reference is all zeros, so a write would have replaced the 4s with 0.
  for (uint8_t v : dst) ASSERT_EQ(v, 4);
}

}  // namespace
