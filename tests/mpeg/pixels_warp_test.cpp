// MPEG-4 warp specification, global motion vector, sprite brightness and block warps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// The array is aligned to 16 and the pointer handed out is one byte further on, so the library
// must not assume any alignment of the specification. The extra byte keeps all 280 bytes inside
// the array, and byte 0 lies in front of the specification.
struct Spec {
  alignas(16) uint8_t bytes[280 + 1];
  void* p() { return bytes + 1; }  // deliberately off the 16-byte boundary
};

// The vectors must hold at least as many entries as the warp has points, since only their data
// pointers are passed on. The defaults are rounding 0, half-sample vectors and the widest f_code
// range, so that clamping stays out of the way unless a test asks for it.
ZynStatus Init(Spec& s, std::vector<int32_t> du, std::vector<int32_t> dv, int points, int spriteType, int accuracy,
               Rect sprite, Rect vop, int rounding = 0, int quarter = 0, int fcode = 7) {
  return zyniWarpInit_MPEG4(s.p(), du.data(), dv.data(), points, spriteType, accuracy, rounding, quarter, fcode,
                            &sprite, &vop);
}

// The start value -99 makes a vector that was never written stand out. EXPECT is used since the
// fatal ASSERT macros cannot be used in a function that returns a value.
MotionVector GlobalMV(Spec& s, int mbX, int mbY) {
  MotionVector mv{-99, -99};
  EXPECT_EQ(zyniCalcGlobalMV_MPEG4(mbX, mbY, &mv, s.p()), StatusOk);
  return mv;
}

TEST(WarpSpec, SizeChecksAndTag) {
  int32_t size = 0;
  EXPECT_EQ(zyniWarpGetSize_MPEG4(&size), StatusOk);
  EXPECT_EQ(size, 280);
  EXPECT_EQ(zyniWarpGetSize_MPEG4(nullptr), StatusNullPointer);

  const Rect good{0, 0, 64, 64}, empty{0, 0, 0, 64};
  const int32_t du[4] = {1, 2, 3, 4}, dv[4] = {1, 2, 3, 4};
  struct Case {
    bool nullSpec;
    const int32_t *du, *dv;
    int32_t points, type, accuracy, fcode;
    const Rect *sprite, *vop;
    ZynStatus want;
  };
  // Each row spoils one argument of an otherwise valid call. Four points are refused with sprite
  // type 2, while the same count with type 1 is accepted further down.
  const Case cases[] = {
      {true, du, dv, 2, 2, 1, 1, &good, &good, StatusNullPointer},
      {false, du, dv, 2, 2, 1, 1, nullptr, &good, StatusNullPointer},
      {false, du, dv, 2, 2, 1, 1, &good, nullptr, StatusNullPointer},
      {false, du, dv, 5, 2, 1, 1, &good, &good, StatusOutOfRange},
      {false, du, dv, -1, 2, 1, 1, &good, &good, StatusOutOfRange},
      {false, du, dv, 4, 2, 1, 1, &good, &good, StatusOutOfRange},
      {false, du, dv, 2, 2, 4, 1, &good, &good, StatusOutOfRange},
      {false, du, dv, 2, 2, -1, 1, &good, &good, StatusOutOfRange},
      {false, du, dv, 2, 2, 1, 0, &good, &good, StatusOutOfRange},
      {false, du, dv, 2, 2, 1, 8, &good, &good, StatusOutOfRange},
      {false, du, dv, 2, 2, 1, 1, &empty, &good, StatusBadSize},
      {false, du, dv, 2, 2, 1, 1, &good, &empty, StatusBadSize},
  };
  for (const Case& c : cases) {
    Spec s;
    // The pattern also covers the byte in front of the specification. A refused call must not
    // leave a partly written specification behind, so the loop after the call expects the pattern
    // in all 281 bytes.
    memset(s.bytes, 0x5A, sizeof s.bytes);
    EXPECT_EQ(zyniWarpInit_MPEG4(c.nullSpec ? nullptr : s.p(), c.du, c.dv, c.points, c.type, c.accuracy, 0, 0, c.fcode,
                                 c.sprite, c.vop),
              c.want);
    for (uint8_t b : s.bytes) ASSERT_EQ(b, 0x5A);
  }
  Spec s;
  // Trajectories are required as soon as there is one point; with zero points both pointers may be
  // null.
  EXPECT_EQ(zyniWarpInit_MPEG4(s.p(), nullptr, dv, 1, 2, 1, 0, 0, 1, &good, &good), StatusNullPointer);
  EXPECT_EQ(zyniWarpInit_MPEG4(s.p(), du, nullptr, 1, 2, 1, 0, 0, 1, &good, &good), StatusNullPointer);
  EXPECT_EQ(zyniWarpInit_MPEG4(s.p(), nullptr, nullptr, 0, 2, 1, 0, 0, 1, &good, &good), StatusOk);
  // This leaves a four-point specification in s, and the last check of the test depends on it.
  EXPECT_EQ(zyniWarpInit_MPEG4(s.p(), du, dv, 4, 1, 3, 0, 0, 1, &good, &good), StatusOk);

  // The global-vector function checks its pointers, the tag, and refuses a perspective specification.
  MotionVector mv;
  Spec blank;
  memset(blank.bytes, 0, sizeof blank.bytes);
  EXPECT_EQ(zyniCalcGlobalMV_MPEG4(0, 0, &mv, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniCalcGlobalMV_MPEG4(0, 0, nullptr, s.p()), StatusNullPointer);
  // The zeroed bytes carry no valid tag, so this must fail as a context mismatch, while the valid
  // four-point specification fails by range instead.
  EXPECT_EQ(zyniCalcGlobalMV_MPEG4(0, 0, &mv, blank.p()), StatusContextMismatch);
  EXPECT_EQ(zyniCalcGlobalMV_MPEG4(0, 0, &mv, s.p()), StatusOutOfRange);
}

TEST(WarpSpec, GlobalVectors) {
  const Rect area{0, 0, 176, 144};
  Spec s;
  // One point: the translation of warping point 0, in half or quarter samples, clamped to the f_code range.
  ASSERT_EQ(Init(s, {3}, {-5}, 1, 2, 2, area, area), StatusOk);
  EXPECT_EQ(GlobalMV(s, 16, 32).x, 3);
  EXPECT_EQ(GlobalMV(s, 16, 32).y, -5);
  // The displacement is given in half samples, so quarter-sample vectors come out doubled: 3
  // becomes 6 and -5 becomes -10.
  ASSERT_EQ(Init(s, {3}, {-5}, 1, 2, 2, area, area, 0, 1), StatusOk);
  EXPECT_EQ(GlobalMV(s, 0, 0).x, 6);
  EXPECT_EQ(GlobalMV(s, 0, 0).y, -10);
  // With f_code 1 the vector range is -32 to 31, which is not symmetric, so both ends are checked.
  ASSERT_EQ(Init(s, {100}, {-100}, 1, 2, 2, area, area, 0, 0, 1), StatusOk);
  EXPECT_EQ(GlobalMV(s, 0, 0).x, 31);
  EXPECT_EQ(GlobalMV(s, 0, 0).y, -32);
  // Zero points, and an identity two- or three-point warp: (0, 0) for every macroblock.
  for (int points = 0; points <= 3; points += points == 0 ? 2 : 1) {
    // The points loop visits 0, 2 and 3; one point has its own checks above. An identity warp has
    // to give a zero vector at each accuracy, without a rounding residue.
    for (int acc = 0; acc < 4; ++acc) {
      ASSERT_EQ(Init(s, {0, 0, 0}, {0, 0, 0}, points, 2, acc, area, area), StatusOk);
      for (int mb = 0; mb < 144; mb += 48) {
        const MotionVector mv = GlobalMV(s, mb, mb / 2);
        ASSERT_TRUE(mv.x == 0 && mv.y == 0) << points << " " << acc;
      }
    }
  }
  // A translation of 3 half samples by two points: the mean displacement is 3 half samples, 6 quarter samples.
  ASSERT_EQ(Init(s, {3, 0}, {-4, 0}, 2, 2, 3, area, area, 0, 1), StatusOk);
  // The second entry is an increment on the first, so {3, 0} moves both warping points by 3 half
  // samples and the motion is the same throughout the picture.
  EXPECT_EQ(GlobalMV(s, 32, 16).x, 6);
  EXPECT_EQ(GlobalMV(s, 32, 16).y, -8);
  // The vector includes the VOP origin: an identity warp of a VOP at x = 16 gives 32 half samples.
  const Rect shifted{16, 0, 176, 144};
  // f_code 2 is needed here, as the range of f_code 1 ends at 31 and would clamp the expected 32.
  ASSERT_EQ(Init(s, {0, 0}, {0, 0}, 2, 2, 1, area, shifted, 0, 0, 2), StatusOk);
  EXPECT_EQ(GlobalMV(s, 0, 0).x, 32);
  EXPECT_EQ(GlobalMV(s, 0, 0).y, 0);
}

// A one-sample-wide VOP at sixteenth-sample accuracy has sigma 0: no rounding term, no negative shift.
TEST(WarpSpec, OneSampleWideVOPWarpsWithoutARoundingTerm) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const Rect sprite{0, 0, 8, 8};
  for (int points = 2; points <= 3; ++points) {
    // Sigma is the base 2 logarithm of the extended VOP size plus 3 minus the accuracy. Two points
    // depend on the width alone, so the height may be 8; three points use the larger of both
    // logarithms, so the height has to be 1 as well for sigma to be 0.
    const Rect vop{3, 0, 1, points == 3 ? 1 : 8};
    Spec s;
    ASSERT_EQ(Init(s, {0, 0, 0}, {0, 0, 0}, points, 2, 3, sprite, vop, 1), StatusOk);
    Block<uint8_t> ref(8, 8, 8);
    ref.FillRandom(random, 0, 255);
    uint8_t out[8 * 8];
    const Rect block{3, 0, 1, vop.height};
    ASSERT_EQ(zyniWarpLuma_MPEG4_8u_C1R(ref.Data(), ref.Step(), out, 1, &block, s.p()), StatusOk);
    // The identity warp lands on whole samples, so column 3 must come back unchanged even though
    // the specification was set up with rounding 1.
    for (int y = 0; y < vop.height; ++y) ASSERT_EQ(out[y], ref.Get(3, y)) << points;
    uint8_t cb[4], cr[4];
    const Rect cblock{1, 0, 1, 1};
    // The luminance block stands in for both chrominance planes, as just the status matters here.
    ASSERT_EQ(zyniWarpChroma_MPEG4_8u_P2R(ref.Data(), 8, ref.Data(), 8, cb, 1, cr, 1, &cblock, s.p()), StatusOk);
    const MotionVector mv = GlobalMV(s, 0, 0);
    EXPECT_TRUE(mv.x == 6 && mv.y == 0) << points << ": " << mv.x << "," << mv.y;  // the VOP origin, 3 samples
  }
}

TEST(SpriteBrightness, ScalesClampsAndChecks) {
  Block<uint8_t> area(256, 2, 300, 1);
  for (int x = 0; x < 256; ++x) area.Set(x, 0, uint8_t(x)), area.Set(x, 1, uint8_t(255 - x));
  ASSERT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(area.Data(), area.Step(), {256, 2}, 100), StatusOk);
  // A change of 100 percent doubles the sample: 127 gives 254, and 128 would give 256 and is
  // clamped to 255.
  for (int x = 0; x < 256; ++x) ASSERT_EQ(area.Get(x, 0), x < 128 ? 2 * x : 255) << x;  // (p 2048 + 520) >> 10
  struct Case {
    int32_t change;
    int p, want;
  };
  // factor = 1024 + round(change 1024 / 100); result (p factor + 520) >> 10.
  const Case cases[] = {{-112, 200, 0}, {-50, 200, 100}, {1, 200, 202}, {1648, 14, 245}, {-1, 100, 99}, {7, 33, 35}};
  for (const Case& c : cases) {
    uint8_t p = uint8_t(c.p);
    ASSERT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(&p, 1, {1, 1}, c.change), StatusOk);
    // Integer division truncates, so the added 50 takes the sign of the change to round to nearest
    // on both sides: -1 gives (-1024 - 50) / 100 = -10 and a factor of 1014.
    const int factor = 1024 + ((c.change << 10) + (c.change < 0 ? -50 : 50)) / 100;
    EXPECT_EQ(p, std::clamp((c.p * factor + 520) >> 10, 0, 255)) << c.change;
    // The literal result is checked next to the formula, so a mistake made in both the formula and
    // the library would still show.
    EXPECT_EQ(p, c.want) << c.change;
  }
  // The remaining calls must all leave this sample at 9: no change, a change one step beyond
  // either limit, and an empty area, which counts as success.
  uint8_t p = 9;
  EXPECT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(&p, 1, {1, 1}, 0), StatusOk);
  EXPECT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(&p, 1, {1, 1}, -113), StatusOutOfRange);
  EXPECT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(&p, 1, {1, 1}, 1649), StatusOutOfRange);
  EXPECT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(nullptr, 1, {1, 1}, 10), StatusNullPointer);
  EXPECT_EQ(zyniChangeSpriteBrightness_MPEG4_8u_C1IR(&p, 1, {0, 1}, 10), StatusOk);
  EXPECT_EQ(p, 9);
}

// ---- Block warps --------------------------------------------------------------------------------------------

// The sprite at (ox, oy) of its plane: every warp must stay inside the plane, so the test allocates only it.
struct Sprite {
  // The rectangle is in sprite coordinates, while the planes start at index 0, so its corner has
  // to be subtracted before a plane is read. Odd sizes round up for chrominance.
  Rect rect;
  Block<uint8_t> y, cb, cr;
  Sprite(Rect r, zyntest::Random& random)
      : rect(r),
        y(r.width, r.height, r.width + 3, 1),
        cb((r.width + 1) / 2, (r.height + 1) / 2, (r.width + 1) / 2 + 1, 1),
        cr((r.width + 1) / 2, (r.height + 1) / 2, -((r.width + 1) / 2 + 2), 1) {
    y.FillRandom(random, 0, 255);
    cb.FillRandom(random, 0, 255);
    cr.FillRandom(random, 0, 255);
  }
  // Coordinates are relative to the plane. Clamping extends the border samples outward without
  // end, which is the behaviour expected of the warps outside the sprite.
  int Clamped(const Block<uint8_t>& p, int x, int y0) const {
    return p.Get(std::clamp(x, 0, p.Width() - 1), std::clamp(y0, 0, p.Height() - 1));
  }
};

// The block is given in sprite coordinates and may lie partly or wholly outside the sprite. The
// result is packed row by row, so sample (c, r) is at r * width + c.
std::vector<uint8_t> WarpLuma(Sprite& sp, Spec& s, Rect block) {
  Block<uint8_t> dst(block.width, block.height, block.width + 1, 1);
  EXPECT_EQ(zyniWarpLuma_MPEG4_8u_C1R(sp.y.Data(), sp.y.Step(), dst.Data(), dst.Step(), &block, s.p()), StatusOk);
  EXPECT_TRUE(dst.GapsIntact());
  return dst.Samples();
}

// Returns the Cb samples followed by the Cr samples, so Cr starts at width * height. The two
// destinations have steps of opposite sign to keep their addressing apart.
std::vector<uint8_t> WarpChroma(Sprite& sp, Spec& s, Rect block) {
  Block<uint8_t> cb(block.width, block.height, block.width + 2, 1), cr(block.width, block.height, -block.width, 1);
  EXPECT_EQ(zyniWarpChroma_MPEG4_8u_P2R(sp.cb.Data(), sp.cb.Step(), sp.cr.Data(), sp.cr.Step(), cb.Data(), cb.Step(),
                                        cr.Data(), cr.Step(), &block, s.p()),
            StatusOk);
  std::vector<uint8_t> out = cb.Samples(), v = cr.Samples();
  out.insert(out.end(), v.begin(), v.end());
  return out;
}

// The expected result of a warp that moves nothing. The area must be the rectangle of the plane
// passed in, thus the halved one for chrominance.
std::vector<uint8_t> ClampedCopy(const Sprite& sp, const Block<uint8_t>& plane, const Rect& area, Rect block) {
  std::vector<uint8_t> out;
  for (int r = 0; r < block.height; ++r)
    for (int c = 0; c < block.width; ++c)
      out.push_back(uint8_t(sp.Clamped(plane, block.x - area.x + c, block.y - area.y + r)));
  return out;
}

TEST(BlockWarp, StationaryAndIdentityWarpsCopyWithClamping) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const Rect area{8, 4, 48, 40}, chroma{4, 2, 24, 20};
  Sprite sp(area, random);
  // The first block starts at the sprite's corner and the second ends exactly at its far corner
  // (56, 44). The third crosses that corner, and the rest lie to the left, below and diagonally
  // outside, where just border samples remain.
  const Rect blocks[] = {{8, 4, 16, 16},  {40, 28, 16, 16}, {45, 30, 16, 16},
                         {-30, 10, 8, 8}, {20, 50, 5, 3},   {0, 0, 1, 1}};
  const Rect cblocks[] = {{4, 2, 8, 8}, {20, 14, 8, 8}, {22, 17, 8, 8}, {-15, 5, 4, 4}, {10, 25, 3, 2}};
  for (int points = 0; points <= 4; ++points) {
    for (int acc = 0; acc < 4; ++acc) {
      Spec s;
      // Four points need sprite type 1, since initialisation refuses them with type 2. Rounding is
      // 1 to show that it does not disturb whole-sample positions.
      ASSERT_EQ(Init(s, {0, 0, 0, 0}, {0, 0, 0, 0}, points, points == 4 ? 1 : 2, acc, area, area, 1), StatusOk);
      for (const Rect& b : blocks)
        ASSERT_EQ(WarpLuma(sp, s, b), ClampedCopy(sp, sp.y, area, b)) << points << " " << acc << " " << b.x;
      for (const Rect& b : cblocks) {
        std::vector<uint8_t> want = ClampedCopy(sp, sp.cb, chroma, b), v = ClampedCopy(sp, sp.cr, chroma, b);
        want.insert(want.end(), v.begin(), v.end());
        ASSERT_EQ(WarpChroma(sp, s, b), want) << points << " " << acc << " " << b.x;
      }
    }
  }
}

TEST(BlockWarp, TranslationsAgreeAcrossOneTwoAndThreePoints) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const Rect area{0, 0, 64, 48};
  Sprite sp(area, random);
  const Rect blocks[] = {{16, 16, 16, 16}, {0, 0, 16, 16}, {48, 32, 16, 16}, {-20, 8, 16, 16}, {30, 10, 7, 9}};
  const Rect cblocks[] = {{8, 8, 8, 8}, {0, 0, 8, 8}, {24, 16, 8, 8}, {5, 3, 3, 6}};
  for (int trial = 0; trial < 60; ++trial) {
    const int du = int(random.Uniform(-40, 40)), dv = int(random.Uniform(-40, 40));
    // Accuracy and type repeat with periods 4 and 3, so 60 trials take each pairing of the two
    // five times, with new displacements each time.
    const int acc = trial % 4, rounding = trial % 2, type = trial % 3 == 0 ? 1 : 2;
    Spec one, two, three;
    // Later points hold increments, so zeros there give every warping point the same displacement
    // and all three specifications describe one translation.
    ASSERT_EQ(Init(one, {du}, {dv}, 1, type, acc, area, area, rounding), StatusOk);
    ASSERT_EQ(Init(two, {du, 0}, {dv, 0}, 2, type, acc, area, area, rounding), StatusOk);
    ASSERT_EQ(Init(three, {du, 0, 0}, {dv, 0, 0}, 3, type, acc, area, area, rounding), StatusOk);
    for (const Rect& b : blocks) {
      const std::vector<uint8_t> want = WarpLuma(sp, one, b);
      ASSERT_EQ(WarpLuma(sp, two, b), want) << trial;
      ASSERT_EQ(WarpLuma(sp, three, b), want) << trial;
      // The one-point rule: the half-sample mean of clamped samples.
      const int sx = b.x + (du >> 1), sy = b.y + (dv >> 1), fx = du & 1, fy = dv & 1, rc = type == 1 ? 0 : rounding;
      for (int r = 0; r < b.height; ++r)
        for (int c = 0; c < b.width; ++c) {
          const auto S = [&](int x, int y) { return sp.Clamped(sp.y, x, y); };
          // The base position was floored and the low bit kept as the fraction, which also holds
          // for negative displacements: -3 gives -2 plus one half, thus -1.5 samples.
          const int a = S(sx + c, sy + r), bb = S(sx + c + 1, sy + r), cc = S(sx + c, sy + r + 1),
                    d = S(sx + c + 1, sy + r + 1);
          // The rounding control lowers exact halves and applies to type 2 alone. Samples 1, 2, 3
          // and 4 sum to 10: (10 + 2) >> 2 is 3, and with rc = 1 it is 11 >> 2 = 2.
          const int v = fx && fy ? (a + bb + cc + d + 2 - rc) >> 2
                        : fx     ? (a + bb + 1 - rc) >> 1
                        : fy     ? (a + cc + 1 - rc) >> 1
                                 : a;
          ASSERT_EQ(want[r * b.width + c], v) << trial;
        }
    }
    // Chrominance: the one-point GMC path rounds the chrominance reference point its own way ((v >> 1) | (v & 1)),
    // so only static sprites take the same positions on every path.
    for (const Rect& b : cblocks) {
      if (type != 1) break;
      const std::vector<uint8_t> want = WarpChroma(sp, one, b);
      ASSERT_EQ(WarpChroma(sp, two, b), want) << trial;
      ASSERT_EQ(WarpChroma(sp, three, b), want) << trial;
    }
  }
}

// The affine warps against the two- and three-point equations of ISO/IEC 14496-2 (virtual warping points, then
// F(i, j) and the chrominance Fc(ic, jc)), evaluated per sample in 64 bits.
struct AffineModel {
  // Positions are in units of 1/s sample, and a shift left by rho turns them into sixteenths,
  // because s << rho is 16 at each accuracy. i0p and j0p are the warped VOP origin; the four
  // gradients are the change per luminance sample, scaled by 2 to the power sigma.
  int64_t s, rho, sigma, i0p, j0p, dFdx, dFdy, dGdx, dGdy, unit;
  AffineModel(const std::vector<int32_t>& du, const std::vector<int32_t>& dv, int points, int acc, Rect vop) {
    // Rounds to nearest with halves away from zero and needs a positive divisor: 7 / 2 gives 4 and
    // -7 / 2 gives -4.
    const auto rdiv = [](int64_t n, int64_t m) { return n >= 0 ? (n + m / 2) / m : (n - m / 2) / m; };
    // The smallest e for which 2 to the power e reaches n: 1 gives 0, 70 gives 7 and 176 gives 8.
    const auto log2ceil = [](int64_t n) {
      int e = 0;
      while ((int64_t(1) << e) < n) ++e;
      return e;
    };
    s = int64_t(2) << acc, rho = 3 - acc;
    const int64_t i0 = vop.x, j0 = vop.y, W = vop.width, H = vop.height, r = int64_t(1) << rho;
    // Trajectories are in half samples, so the origin is doubled before they are added. With i0 =
    // 3, du[0] = 1 and s = 4 the result is 7 x 2 = 14 quarters, which is 3.5 samples.
    i0p = (2 * i0 + du[0]) * (s / 2), j0p = (2 * j0 + dv[0]) * (s / 2);
    // The second warping point adds its own increment to that of the first. The factor r brings it
    // to sixteenths, the unit of the virtual points below.
    const int64_t ri1 = r * (2 * (i0 + W) + du[0] + du[1]) * (s / 2), rj1 = r * (2 * j0 + dv[0] + dv[1]) * (s / 2);
    const int alpha = log2ceil(W), beta = log2ceil(H);
    const int64_t Wp = int64_t(1) << alpha, Hp = int64_t(1) << beta;
    // The right-hand point is moved out from width W to the next power of two, Wp, so that the
    // gradients can later be divided by a shift. Without any displacement the correction is 0 and
    // the point is simply 16 * (i0 + Wp).
    const int64_t i1pp = 16 * (i0 + Wp) + rdiv((W - Wp) * (r * i0p - 16 * i0) + Wp * (ri1 - 16 * (i0 + W)), W);
    const int64_t j1pp = 16 * j0 + rdiv((W - Wp) * (r * j0p - 16 * j0) + Wp * (rj1 - 16 * j0), W);
    if (points == 2) {
      // Two points describe a rotation with uniform scaling, so the vertical gradients follow from
      // the horizontal ones: dGdy equals dFdx and dFdy is the negative of dGdx.
      dFdx = i1pp - r * i0p, dFdy = r * j0p - j1pp, dGdx = j1pp - r * j0p, dGdy = i1pp - r * i0p;
      sigma = alpha + rho, unit = Wp;
    } else {
      const int64_t ri2 = r * (2 * i0 + du[0] + du[2]) * (s / 2), rj2 = r * (2 * (j0 + H) + dv[0] + dv[2]) * (s / 2);
      const int64_t i2pp = 16 * i0 + rdiv((H - Hp) * (r * i0p - 16 * i0) + Hp * (ri2 - 16 * i0), H);
      const int64_t j2pp = 16 * (j0 + Hp) + rdiv((H - Hp) * (r * j0p - 16 * j0) + Hp * (rj2 - 16 * (j0 + H)), H);
      const int gamma = std::max(alpha, beta);
      // The horizontal gradients span Wp samples and the vertical ones Hp. Both are scaled to the
      // larger of the two so that one sigma serves them: with alpha 7 and beta 6 the vertical pair
      // is doubled.
      dFdx = (i1pp - r * i0p) << (gamma - alpha), dGdx = (j1pp - r * j0p) << (gamma - alpha);
      dFdy = (i2pp - r * i0p) << (gamma - beta), dGdy = (j2pp - r * j0p) << (gamma - beta);
      sigma = gamma + rho, unit = int64_t(1) << gamma;
    }
  }
  // Luminance position of sample (i, j) in sixteenths relative to the area's corner (ox, oy).
  void Luma(int64_t di, int64_t dj, int64_t ox, int64_t oy, int64_t& x, int64_t& y) const {
    // Half of the divisor, formed by shifting down so that sigma = 0 gives 0 and not a shift by
    // -1.
    const int64_t round = (int64_t(1) << sigma) >> 1;
    // The sum is rounded to the warping accuracy first and turned into sixteenths afterwards.
    // Swapping the two would keep fraction bits that the chosen accuracy does not have. di and dj
    // count from the VOP corner.
    x = (i0p + ((di * dFdx + dj * dFdy + round) >> sigma) - s * ox) << rho;
    y = (j0p + ((di * dGdx + dj * dGdy + round) >> sigma) - s * oy) << rho;
  }
  // X and Y are doubled luminance offsets of the chrominance sample's centre from the VOP corner.
  // Halving them, and halving again for the chrominance grid, explains sigma + 2. For an identity
  // warp with s = 16 and the origin at 0 the sum is 64 Wp ic + 2 Wp, which shifts down to 16 ic as
  // it should.
  void Chroma(int64_t X, int64_t Y, int64_t ox, int64_t oy, int64_t& x, int64_t& y) const {
    x = (((X * dFdx + Y * dFdy + (int64_t(2) << sigma) * (i0p + 1) - 16 * unit) >> (sigma + 2)) - s * ox) << rho;
    y = (((X * dGdx + Y * dGdy + (int64_t(2) << sigma) * (j0p + 1) - 16 * unit) >> (sigma + 2)) - s * oy) << rho;
  }
};

int Bilinear16(const Sprite& sp, const Block<uint8_t>& plane, int64_t px, int64_t py, int rounding) {
  const int w = plane.Width(), h = plane.Height();
  // Flooring shift and mask belong together for negative positions: -4 gives sample -1 and
  // fraction 12.
  const int gx = int(px >> 4), gy = int(py >> 4), fx = int(px & 15), fy = int(py & 15);
  // From the last column or row on, both neighbours are the same clamped sample, so the fraction
  // no longer has any effect.
  const int x1 = gx >= w - 1 ? gx : gx + 1, y1 = gy >= h - 1 ? gy : gy + 1;
  const int A = sp.Clamped(plane, gx, gy), B = sp.Clamped(plane, x1, gy), C = sp.Clamped(plane, gx, y1),
            D = sp.Clamped(plane, x1, y1);
  const int T = 16 * A + (B - A) * fx, U = 16 * C + (D - C) * fx;
  // T and U carry a factor of 16 from the horizontal step and the vertical step adds another,
  // hence the shift by 8. A rounding value of 128 means to nearest.
  return (16 * T + rounding + (U - T) * fy) >> 8;
}

TEST(BlockWarp, AffineMatchesTheWarpingEquations) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int trial = 0; trial < 80; ++trial) {
    // The corner is kept even so that the chrominance area starts at exactly half of it, also for
    // negative corners.
    const Rect area{int(random.Uniform(-8, 8)) * 2, int(random.Uniform(-8, 8)) * 2, int(random.Uniform(16, 80)),
                    int(random.Uniform(16, 64))};
    // The VOP is chosen independently of the sprite's size and may reach beyond it, which brings
    // clamped reads into the comparison.
    const Rect vop{area.x + int(random.Uniform(0, 8)), area.y + int(random.Uniform(0, 8)), int(random.Uniform(1, 70)),
                   int(random.Uniform(1, 60))};
    const int points = 2 + trial % 2, acc = int(random.Uniform(0, 3)), type = trial % 5 == 0 ? 1 : 2;
    const int rounding = type == 1 ? 0 : int(random.Uniform(0, 1));
    std::vector<int32_t> du(3), dv(3);
    for (int k = 0; k < 3; ++k) du[k] = int32_t(random.Uniform(-40, 40)), dv[k] = int32_t(random.Uniform(-40, 40));
    Sprite sp(area, random);
    Spec s;
    ASSERT_EQ(Init(s, du, dv, points, type, acc, area, vop, rounding), StatusOk);
    const AffineModel m(du, dv, points, acc, vop);
    // With rounding control the term drops by one unit of the position accuracy: at half samples
    // rho is 3 and the term is 120, which is enough to send exact halves down.
    const int sampleRounding = 128 - (rounding << m.rho);
    const Rect block{vop.x + int(random.Uniform(-4, 20)), vop.y + int(random.Uniform(-4, 20)),
                     int(random.Uniform(1, 16)), int(random.Uniform(1, 16))};
    const std::vector<uint8_t> got = WarpLuma(sp, s, block);
    for (int r = 0; r < block.height; ++r)
      for (int c = 0; c < block.width; ++c) {
        int64_t px, py;
        // The model wants offsets from the VOP corner, while the block is in sprite coordinates,
        // so the corner is subtracted here.
        m.Luma(block.x + c - vop.x, block.y + r - vop.y, area.x, area.y, px, py);
        ASSERT_EQ(got[r * block.width + c], Bilinear16(sp, sp.y, px, py, sampleRounding))
            << trial << " at " << c << "," << r;
      }
    const Rect cblock{block.x / 2, block.y / 2, (block.width + 1) / 2, (block.height + 1) / 2};
    const std::vector<uint8_t> chroma = WarpChroma(sp, s, cblock);
    const int n = cblock.width * cblock.height;
    for (int r = 0; r < cblock.height; ++r)
      for (int c = 0; c < cblock.width; ++c) {
        int64_t px, py;
        // The centre of chrominance sample ic lies at luminance position 2 ic + 1/2. Its doubled
        // offset from the VOP corner is 4 ic + 1 - 2 vop.x, the value passed.
        m.Chroma(4 * (cblock.x + c) - 2 * vop.x + 1, 4 * (cblock.y + r) - 2 * vop.y + 1, area.x / 2, area.y / 2, px,
                 py);
        ASSERT_EQ(chroma[r * cblock.width + c], Bilinear16(sp, sp.cb, px, py, sampleRounding)) << trial;
        ASSERT_EQ(chroma[n + r * cblock.width + c], Bilinear16(sp, sp.cr, px, py, sampleRounding)) << trial;
      }
  }
}

// The perspective warp against the equations of ISO/IEC 14496-2 evaluated exactly in 128-bit integers. At 720x576
// and 1920x1088 with sixteenth-sample accuracy these trajectories make the 32-bit g, h and D wrap.
TEST(BlockWarp, PerspectiveMatchesTheExactEquations) {
#if defined(__SIZEOF_INT128__)
  zyntest::Random random(zyntest::SeedFromTestName());
  using I128 = __int128;
  struct Case {
    Rect area;
    int acc;
    std::vector<int32_t> du, dv;
  };
  const Case cases[] = {{{0, 0, 720, 576}, 3, {0, 0, 0, 0}, {0, 0, 0, 41}},
                        {{0, 0, 1920, 1088}, 3, {0, 0, 0, -9}, {0, 0, 0, 9}},
                        {{0, 0, 176, 144}, 1, {3, -4, 6, 5}, {-2, 7, 1, -6}},
                        {{16, 8, 96, 64}, 2, {12, -30, 8, 22}, {-14, 10, 16, -20}}};
  for (const Case& c : cases) {
    Sprite sp(c.area, random);
    Spec s;
    ASSERT_EQ(Init(s, c.du, c.dv, 4, 1, c.acc, c.area, c.area), StatusOk);
    const int64_t i0 = c.area.x, j0 = c.area.y, W = c.area.width, H = c.area.height, rho = 3 - c.acc;
    // Gives a corner in units of 1/s sample, with s = 2 << acc, from its position and the sum of
    // the increments that apply to it.
    const auto pt = [&](int64_t base, int64_t sum) { return (2 * base + sum) << c.acc; };
    const I128 ip0 = pt(i0, c.du[0]), jp0 = pt(j0, c.dv[0]), ip1 = pt(i0 + W, c.du[0] + c.du[1]),
               jp1 = pt(j0, c.dv[0] + c.dv[1]);
    const I128 ip2 = pt(i0, c.du[0] + c.du[2]), jp2 = pt(j0 + H, c.dv[0] + c.dv[2]);
    // The corner opposite the origin adds up all four increments, so the 41 in the first case
    // moves this corner alone and makes the warp truly perspective.
    const I128 ip3 = pt(i0 + W, c.du[0] + c.du[1] + c.du[2] + c.du[3]),
               jp3 = pt(j0 + H, c.dv[0] + c.dv[1] + c.dv[2] + c.dv[3]);
    // Both are 0 when the warped corners form a parallelogram. Then g and h vanish, the
    // denominator is constant and the warp is affine.
    const I128 dx = ip0 - ip1 - ip2 + ip3, dy = jp0 - jp1 - jp2 + jp3;
    const I128 g = (dx * (jp2 - jp3) - dy * (ip2 - ip3)) * H, h = (dy * (ip1 - ip3) - dx * (jp1 - jp3)) * W;
    const I128 D = (ip1 - ip3) * (jp2 - jp3) - (ip2 - ip3) * (jp1 - jp3);
    // The coefficients are built so that the corners map exactly. At X = W, Y = 0 the numerator is
    // ip1 * (g * W + D * W * H), which is ip1 times the denominator.
    const I128 a = g * ip1 + (ip1 - ip0) * D * H, b = h * ip2 + (ip2 - ip0) * D * W, cc = ip0 * D * W * H;
    const I128 d = g * jp1 + (jp1 - jp0) * D * H, e = h * jp2 + (jp2 - jp0) * D * W, f = jp0 * D * W * H;
    const auto divRound = [](I128 n, I128 q) {  // nearest, halves away from zero
      // The sign is moved to the numerator first, so that the branch below sees a positive
      // divisor. -3 / 2 then gives -((6 + 2) / 4) = -2.
      if (q < 0) n = -n, q = -q;
      return int64_t(n >= 0 ? (2 * n + q) / (2 * q) : -((-2 * n + q) / (2 * q)));
    };
    // One block at the origin, one at the far corner where the products are largest, and one in
    // the interior.
    const Rect blocks[] = {{c.area.x, c.area.y, 16, 16},
                           {c.area.x + c.area.width - 16, c.area.y + c.area.height - 16, 16, 16},
                           {c.area.x + c.area.width / 2, c.area.y + c.area.height / 3, 16, 16}};
    for (const Rect& blk : blocks) {
      const std::vector<uint8_t> got = WarpLuma(sp, s, blk);
      for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 16; ++col) {
          const I128 X = blk.x + col - i0, Y = blk.y + r - j0, N = g * X + h * Y + D * W * H;
          // The quotient is rounded at the warping accuracy and then shifted to sixteenths. The
          // sprite's corner comes off last, as the planes are indexed from 0.
          const int64_t px = (divRound(a * X + b * Y + cc, N) << rho) - 16 * c.area.x;
          const int64_t py = (divRound(d * X + e * Y + f, N) << rho) - 16 * c.area.y;
          const int gx = int(px >> 4), gy = int(py >> 4), fx = int(px & 15), fy = int(py & 15);
          const int A = sp.Clamped(sp.y, gx, gy), B = sp.Clamped(sp.y, gx >= c.area.width - 1 ? gx : gx + 1, gy);
          const int C = sp.Clamped(sp.y, gx, gy >= c.area.height - 1 ? gy : gy + 1);
          const int Dd = sp.Clamped(sp.y, gx >= c.area.width - 1 ? gx : gx + 1, gy >= c.area.height - 1 ? gy : gy + 1);
          const int T = 16 * A + (B - A) * fx, U = 16 * C + (Dd - C) * fx;
          ASSERT_EQ(got[r * 16 + col], (16 * T + 128 + (U - T) * fy) >> 8)
              << c.area.width << " block " << blk.x << "," << blk.y << " at " << col << "," << r;
        }
      // Chrominance: (2a X + 2b Y + 4c - (g X + h Y + 2 DWH) s) // (4g X + 4h Y + 8 DWH).
      const Rect cb{blk.x / 2, blk.y / 2, 8, 8};
      const std::vector<uint8_t> chroma = WarpChroma(sp, s, cb);
      const int64_t sacc = int64_t(2) << c.acc;
      for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col) {
          // The doubled offsets of the chrominance sample centre, as in AffineModel::Chroma.
          const I128 X = 4 * (cb.x + col) - 2 * i0 + 1, Y = 4 * (cb.y + r) - 2 * j0 + 1;
          // N is four times common, so subtracting common * sacc in the numerator moves the
          // position back by s / 4, the quarter sample between halved luminance positions and the
          // chrominance grid.
          const I128 common = g * X + h * Y + 2 * D * W * H, N = 4 * g * X + 4 * h * Y + 8 * D * W * H;
          const int64_t px = (divRound(2 * a * X + 2 * b * Y + 4 * cc - common * sacc, N) << rho) - 16 * (c.area.x / 2);
          const int64_t py = (divRound(2 * d * X + 2 * e * Y + 4 * f - common * sacc, N) << rho) - 16 * (c.area.y / 2);
          ASSERT_EQ(chroma[r * 8 + col], Bilinear16(sp, sp.cb, px, py, 128))
              << c.area.width << " chroma " << col << "," << r;
          ASSERT_EQ(chroma[64 + r * 8 + col], Bilinear16(sp, sp.cr, px, py, 128));
        }
    }
  }
#else
  GTEST_SKIP() << "needs 128-bit integers";
#endif
}

TEST(BlockWarp, PerspectiveTranslationMatchesOnePoint) {
  // A four-point translation by (2.5, -1.5) samples at half-sample accuracy against the one-point path.
  zyntest::Random random(zyntest::SeedFromTestName());
  const Rect area{0, 0, 32, 32};
  Sprite sp(area, random);
  Spec persp, one;
  // Zero increments make g and h vanish, so the general path must reduce to the plain half-sample
  // mean. Both use type 1, for which no rounding control applies.
  ASSERT_EQ(Init(persp, {5, 0, 0, 0}, {-3, 0, 0, 0}, 4, 1, 0, area, area), StatusOk);
  ASSERT_EQ(Init(one, {5}, {-3}, 1, 1, 0, area, area), StatusOk);
  for (const Rect b : {Rect{4, 4, 16, 16}, Rect{20, 0, 12, 9}}) EXPECT_EQ(WarpLuma(sp, persp, b), WarpLuma(sp, one, b));
}

// Trajectories far beyond any picture: the arithmetic wraps and every read stays inside the sprite.
TEST(BlockWarp, WildTrajectoriesStayInsideTheSprite) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const Rect area{-8, 4, 24, 20};
  Sprite sp(area, random);
  const int32_t big = INT32_MAX, small = INT32_MIN;
  // Each vector has four entries, so the same set serves one to four points. The extremes appear
  // as first displacement and as increment, with sums that leave the 32-bit range.
  const std::vector<int32_t> wild[] = {{big, big, small, big}, {small, 1, big, -1}, {0, big, 0, small}};
  for (int points = 1; points <= 4; ++points)
    for (const auto& du : wild)
      for (const auto& dv : wild)
        for (int acc = 0; acc < 4; ++acc) {
          Spec s;
          ASSERT_EQ(Init(s, du, dv, points, points == 4 ? 1 : 2, acc, area, {3, -5, 17, 9}, 1), StatusOk);
          // The second block lies far from the sprite even before warping, and the same rectangles
          // are used for chrominance.
          for (const Rect b : {Rect{-8, 4, 16, 16}, Rect{100, -100, 5, 3}}) {
            const std::vector<uint8_t> y = WarpLuma(sp, s, b), c = WarpChroma(sp, s, b);
            // No sample values are predicted here. The helpers have checked the status and the
            // destination gaps, and the sprite's planes are allocated without surplus rows for a
            // stray read to land in.
            ASSERT_EQ(y.size(), size_t(b.width * b.height));
            ASSERT_EQ(c.size(), size_t(2 * b.width * b.height));
          }
          MotionVector mv;
          const ZynStatus st = zyniCalcGlobalMV_MPEG4(16, 16, &mv, s.p());
          // A four-point warp is refused a global vector whatever its trajectories; the others
          // must succeed even with wrapped arithmetic.
          ASSERT_EQ(st, points == 4 ? StatusOutOfRange : StatusOk);
        }
}

TEST(BlockWarp, RefuseNullPointersAndSkipEmptyBlocks) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const Rect area{0, 0, 16, 16};
  Sprite sp(area, random);
  Spec s;
  ASSERT_EQ(Init(s, {1}, {1}, 1, 2, 1, area, area), StatusOk);
  uint8_t out[256];
  // The value 6 marks the output, and the loop at the end expects it everywhere, so neither the
  // refused calls nor the empty block may write.
  memset(out, 6, sizeof out);
  const Rect b{0, 0, 16, 16}, none{0, 0, 0, 16};
  const uint8_t* y = sp.y.Data();
  EXPECT_EQ(zyniWarpLuma_MPEG4_8u_C1R(y, 19, out, 16, &b, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniWarpLuma_MPEG4_8u_C1R(nullptr, 19, out, 16, &b, s.p()), StatusNullPointer);
  EXPECT_EQ(zyniWarpLuma_MPEG4_8u_C1R(y, 19, nullptr, 16, &b, s.p()), StatusNullPointer);
  EXPECT_EQ(zyniWarpLuma_MPEG4_8u_C1R(y, 19, out, 16, nullptr, s.p()), StatusNullPointer);
  // An empty block is a success with nothing to do, not a size error.
  EXPECT_EQ(zyniWarpLuma_MPEG4_8u_C1R(y, 19, out, 16, &none, s.p()), StatusOk);
  const uint8_t* c = sp.cb.Data();
  for (int k = 0; k < 6; ++k) {
    // The array is rebuilt on each pass so that exactly one pointer is null at a time, and k in
    // the message tells which.
    const void* p[6] = {c, c, out, out, &b, s.p()};
    p[k] = nullptr;
    EXPECT_EQ(zyniWarpChroma_MPEG4_8u_P2R((const uint8_t*)p[0], 9, (const uint8_t*)p[1], 9, (uint8_t*)p[2], 8,
                                          (uint8_t*)p[3], 8, (const Rect*)p[4], p[5]),
              StatusNullPointer)
        << k;
  }
  for (uint8_t v : out) ASSERT_EQ(v, 6);
}

}  // namespace
