/*
 * Compares the library's quarter-sample luma interpolation with formulas evaluated one sample at a
 * time. Frame holds a copy of the picture, clamps coordinates to its borders and builds half and
 * quarter positions from the B, H and J sums. The test varies frame size, block size, position and
 * motion vector, and checks each predicted sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

// The standard's formulas on a frame sampled with clamped coordinates.
struct Frame {
  int width, height;
  std::vector<uint8_t> samples;
  // Clamping repeats the border samples without end, so vectors that leave the frame need no
  // special case.
  int S(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return samples[size_t(y) * width + x];
  }
  // The weights add up to 8, and the sum is neither rounded nor clipped here: samples 255, 0, 0,
  // 255 give -510.
  int B(int x, int y) const { return -S(x - 1, y) + 5 * S(x, y) + 5 * S(x + 1, y) - S(x + 2, y); }
  int H(int x, int y) const { return -S(x, y - 1) + 5 * S(x, y) + 5 * S(x, y + 1) - S(x, y + 2); }
  // Filters the unrounded B sums again, so the result is scaled by 64.
  int J(int x, int y) const { return -B(x, y - 1) + 5 * B(x, y) + 5 * B(x, y + 1) - B(x, y + 2); }
  uint8_t Predict(int X, int Y, int fx, int fy) const {
    const int G = S(X, Y), R = S(X + 1, Y), D = S(X, Y + 1), E = S(X + 1, Y + 1);
    int v = 0;
    // The key is the fraction in quarters, vertical times 4 plus horizontal: 6 is half a sample
    // across and a quarter down.
    switch (fy * 4 + fx) {
      case 0:
        v = G;
        break;
      case 2:
        v = (B(X, Y) + 4) >> 3;
        break;
      case 8:
        v = (H(X, Y) + 4) >> 3;
        break;
      case 10:
        v = (J(X, Y) + 32) >> 6;
        break;
      case 1:
        // Weights 1, 7, 7, 1 over neighbouring half and full samples, with full samples multiplied
        // by 8 to match B. The total is 128: a flat 100 gives (12800 + 64) >> 7 = 100.
        v = (B(X - 1, Y) + 56 * G + 7 * B(X, Y) + 8 * R + 64) >> 7;
        break;
      case 3:
        v = (8 * G + 7 * B(X, Y) + 56 * R + B(X + 1, Y) + 64) >> 7;
        break;
      case 4:
        v = (H(X, Y - 1) + 56 * G + 7 * H(X, Y) + 8 * D + 64) >> 7;
        break;
      case 12:
        v = (8 * G + 7 * H(X, Y) + 56 * D + H(X, Y + 1) + 64) >> 7;
        break;
      case 5:
        // Diagonal quarters average the nearest full sample, raised to J's scale of 64, with the
        // centre value.
        v = (64 * G + J(X, Y) + 64) >> 7;
        break;
      case 7:
        v = (64 * R + J(X, Y) + 64) >> 7;
        break;
      case 13:
        v = (64 * D + J(X, Y) + 64) >> 7;
        break;
      case 15:
        v = (64 * E + J(X, Y) + 64) >> 7;
        break;
      case 6:
        // The same 1, 7, 7, 1 weights at J's scale, so the total is 16 * 64 = 1024.
        v = (J(X, Y - 1) + 56 * B(X, Y) + 7 * J(X, Y) + 8 * B(X, Y + 1) + 512) >> 10;
        break;
      case 14:
        v = (8 * B(X, Y) + 7 * J(X, Y) + 56 * B(X, Y + 1) + J(X, Y + 1) + 512) >> 10;
        break;
      case 9:
        v = (J(X - 1, Y) + 56 * H(X, Y) + 7 * J(X, Y) + 8 * H(X + 1, Y) + 512) >> 10;
        break;
      case 11:
        v = (8 * H(X, Y) + 7 * J(X, Y) + 56 * H(X + 1, Y) + J(X + 1, Y) + 512) >> 10;
        break;
    }
    // The only clipping, applied after the final shift.
    return uint8_t(std::clamp(v, 0, 255));
  }
};

TEST(AVSInterpolation, EveryPositionSizeAndEdge) {
  zyntest::Random random(8);
  for (int trial = 0; trial < 600; ++trial) {
    const int fw = int(random.Uniform(16, 40)), fh = int(random.Uniform(16, 40));
    zyntest::Block<uint8_t> plane(fw, fh, fw + int(random.Uniform(0, 7)), size_t(random.Uniform(0, 3)));
    if (trial % 5 == 0) {
      plane.FillExtreme(trial % 10 ? zyntest::Extreme::Alternating : zyntest::Extreme::RandomEnds, 0, 255, random);
    } else {
      plane.FillRandom(random, 0, 255);
    }
    const Frame frame{fw, fh, plane.Samples()};
    const int w = trial % 3 ? (random.Coin() ? 16 : 8) : int(random.Uniform(1, 16));
    const int h = trial % 3 ? (random.Coin() ? 16 : 8) : int(random.Uniform(1, 16));
    // Frames are at least 16 wide and high and blocks at most 16, so these ranges are never empty.
    const int x0 = int(random.Uniform(0, fw - w)), y0 = int(random.Uniform(0, fh - h));
    // Vectors that keep the area inside, and some that leave the frame by up to 40 samples.
    const int reach = trial % 4 == 0 ? 160 : 12;
    const int mvx = int(random.Uniform(-reach, reach)), mvy = int(random.Uniform(-reach, reach));
    zyntest::Block<uint8_t> dst(w, h, w + 3, 1);
    dst.FillRandom(random, 0, 255);
    InterpolateBlockParams_8u params{};
    params.pSrc[0] = plane.Data();
    params.srcStep = plane.Step();
    params.pDst[0] = dst.Data();
    params.dstStep = dst.Step();
    params.frameSize = {fw, fh};
    params.blockSize = {w, h};
    params.blockPos = {x0, y0};
    params.motionVector = {mvx, mvy};
    ASSERT_EQ(zyniInterpolateLumaBlock_AVS_8u_P1R(&params), StatusOk);
    // The shift rounds down and the mask keeps the fraction positive: a vector of -5 becomes -2
    // whole samples plus 3 quarters, which is -1.25.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(dst.Get(x, y), frame.Predict(x0 + (mvx >> 2) + x, y0 + (mvy >> 2) + y, mvx & 3, mvy & 3))
            << "mv " << mvx << "," << mvy << " block " << w << "x" << h << " at " << x << "," << y;
    EXPECT_TRUE(dst.GapsIntact());
    EXPECT_TRUE(plane.GapsIntact());
  }
  EXPECT_EQ(zyniInterpolateLumaBlock_AVS_8u_P1R(nullptr), StatusNullPointer);
}

}  // namespace
