/*
 * The code checks the functions that subtract a motion-compensated prediction from a source block,
 * and checks that adding the residual back restores the source. The table-driven tests compute
 * each expected sample with Predict, compare the library's residual with it, then hand that same
 * residual to the matching motion compensation call. This second step runs only for small rounding
 * values, where the residual fits in 16 bits. Separate tests cover the 4x4 function, which ignores
 * type and rounding, and the handling of null pointers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "motion/motion_model.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using motiontest::Predict;
using zyntest::Block;

using GetDiffCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int16_t*, int32_t, int16_t*,
                                       int32_t, int32_t, int32_t);
using GetDiffBCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, const uint8_t*,
                                        int32_t, int32_t, int16_t*, int32_t, int32_t);
using McCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const int16_t*, int32_t, uint8_t*, int32_t, int32_t,
                                  int32_t);
using McBCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, int32_t, const int16_t*,
                                   int32_t, uint8_t*, int32_t, int32_t);

// The four functions in a row must share one block size, because the tests pass what oneWay wrote
// to mc and what bidir wrote to mcB, in blocks sized from width and height.
struct Case {
  const char* name;
  int width, height;
  GetDiffCall oneWay;
  GetDiffBCall bidir;
  McCall mc;
  McBCall mcB;
};

const Case kCases[] = {
    {"16x16", 16, 16, zyniGetDiff16x16_8u16s_C1, zyniGetDiff16x16B_8u16s_C1, zyniMC16x16_8u_C1, zyniMC16x16B_8u_C1},
    {"16x8", 16, 8, zyniGetDiff16x8_8u16s_C1, zyniGetDiff16x8B_8u16s_C1, zyniMC16x8_8u_C1, zyniMC16x8B_8u_C1},
    {"8x16", 8, 16, zyniGetDiff8x16_8u16s_C1, zyniGetDiff8x16B_8u16s_C1, zyniMC8x16_8u_C1, zyniMC8x16B_8u_C1},
    {"8x8", 8, 8, zyniGetDiff8x8_8u16s_C1, zyniGetDiff8x8B_8u16s_C1, zyniMC8x8_8u_C1, zyniMC8x8B_8u_C1},
    {"8x4", 8, 4, zyniGetDiff8x4_8u16s_C1, zyniGetDiff8x4B_8u16s_C1, zyniMC8x4_8u_C1, zyniMC8x4B_8u_C1},
};

// Only bits 2 and 3 select the position, so the odd entries must behave like a plain one: 3 and 16
// like 0, 5 like 4, 13 and -1 like 12.
const int32_t kTypes[] = {0, 4, 8, 12, 3, 5, 13, -1, 16};
// The extreme values force the 32-bit wrap in Predict. With two horizontal neighbours summing to
// 10, INT_MIN turns the dividend 11 into 11 - 2^31, and halving toward zero gives 6 - 2^30.
const int32_t kRoundings[] = {0, 1, 2, 3, -5, INT_MIN, INT_MAX};

// Holds the block plus the neighbours its position reads: 16 by 8 at position 3 with distance 2
// becomes 18 by 9. The magnitude of the step must cover those extra columns too, or rows would
// overlap; its sign may be negative.
struct Plane : Block<uint8_t> {
  Plane(int w, int h, int position, int distance, int32_t step, zyntest::Random& random, int fill)
      : Block<uint8_t>(w + motiontest::ExtraColumns(position, distance), h + motiontest::ExtraRows(position), step, 1) {
    // Fills 0 to 3 index the table of extreme patterns, and a larger value means random samples.
    if (fill < 4)
      FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
    else
      FillRandom(random, 0, 255);
  }
};

// One-way: the residual and the optional prediction against the rule, then the residual added back.
TEST(MotionCompensatedResidual, OneWayMatchesTheRuleAndInverts) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const Case& c : kCases) {
    for (int32_t type : kTypes) {
      for (int32_t rounding : kRoundings) {
        for (int fill = 0; fill < 5; ++fill) {
          const int position = motiontest::PositionOfType(type);
          // Odd fills make the reference and residual steps negative, so rows are also walked
          // backwards in memory.
          const int sign = fill % 2 ? -1 : 1;
          Plane ref(c.width, c.height, position, 1, sign * (c.width + 3), random, fill);
          // The fill argument is 4, random, when fill is even and 0, the first extreme pattern,
          // when it is odd.
          Plane src(c.width, c.height, 0, 1, c.width + 1, random, 4 - fill % 2 * 4);
          // Steps count bytes: 16 samples take 32 bytes and the step is 35. Being odd, it puts
          // alternate int16_t rows on odd addresses.
          Block<int16_t> diff(c.width, c.height, sign * (2 * c.width + 3), 1);
          Block<int16_t> pred(c.width, c.height, 2 * c.width + 2, 0);
          // The prediction output is optional. Fill 2 passes null for it, which must still return
          // StatusOk and a correct residual.
          const bool withPred = fill != 2;
          std::vector<int16_t> expectedDiff, expectedPred;
          for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
              // Both expected values keep the low 16 bits of the wide result. A prediction of 6 -
              // 2^30 is stored as 6, and a source sample of 20 then gives a residual of 14.
              const int64_t p = Predict(ref, x, y, position, 1, rounding);
              expectedPred.push_back(int16_t(p));
              expectedDiff.push_back(int16_t(src.Get(x, y) - p));
            }
          // Taken before the call, so that the run with a null prediction can show that pred did
          // not change.
          const std::vector<int16_t> untouched = pred.Samples();
          ASSERT_EQ(c.oneWay(src.Data(), src.Step(), ref.Data(), ref.Step(), diff.Data(), diff.Step(),
                             withPred ? pred.Data() : nullptr, pred.Step(), type, rounding),
                    StatusOk);
          ASSERT_EQ(diff.Samples(), expectedDiff) << c.name << " type " << type << " rounding " << rounding;
          ASSERT_EQ(pred.Samples(), withPred ? expectedPred : untouched) << c.name;
          ASSERT_TRUE(diff.GapsIntact() && pred.GapsIntact());
          // For rounding 0 to 3 the prediction stays within -1 to 255, so the residual loses
          // nothing in int16_t. With INT_MIN or INT_MAX a half-sample prediction lies far below
          // the 16-bit range, and adding the truncated residual to it cannot give the source back.
          if (rounding < 0 || rounding > 3) continue;
          Block<uint8_t> back(c.width, c.height);
          ASSERT_EQ(c.mc(ref.Data(), ref.Step(), diff.Data(), diff.Step(), back.Data(), back.Step(), type, rounding),
                    StatusOk);
          ASSERT_EQ(back.Samples(), src.Samples()) << c.name << " type " << type << " rounding " << rounding;
        }
      }
    }
  }
}

// Two references with independent types are averaged into one prediction; both use the same
// rounding value.
TEST(MotionCompensatedResidual, BidirectionalMatchesTheRuleAndInverts) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const Case& c : kCases) {
    for (int32_t typeF : kTypes) {
      for (int32_t typeB : {0, 4, 8, 12, 9}) {
        for (int32_t rounding : {0, 1, 3, INT_MIN}) {
          const int fill = int(random.Uniform(0, 4));
          const int positionF = motiontest::PositionOfType(typeF), positionB = motiontest::PositionOfType(typeB);
          Plane refF(c.width, c.height, positionF, 1, c.width + 2, random, fill);
          // This reference runs backwards while refF runs forwards, so the two steps cannot be
          // swapped or shared unnoticed.
          Plane refB(c.width, c.height, positionB, 1, -(c.width + 4), random, 4);
          Plane src(c.width, c.height, 0, 1, c.width, random, 3 - fill % 2 * 3);
          Block<int16_t> diff(c.width, c.height, 2 * c.width + 1, 1);
          std::vector<int16_t> expected;
          for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
              const int64_t f = Predict(refF, x, y, positionF, 1, rounding);
              const int64_t b = Predict(refB, x, y, positionB, 1, rounding);
              // The shift must floor for the inverse to hold. With source 3, f = 3 and b = 4 it
              // gives -1 >> 1 = -1, and compensation returns (3 + 4 - 2 + 1) >> 1 = 3. Truncating
              // to 0 would return 4.
              expected.push_back(int16_t((2 * src.Get(x, y) - f - b) >> 1));
            }
          ASSERT_EQ(c.bidir(src.Data(), src.Step(), refF.Data(), refF.Step(), typeF, refB.Data(), refB.Step(), typeB,
                            diff.Data(), diff.Step(), rounding),
                    StatusOk);
          ASSERT_EQ(diff.Samples(), expected) << c.name << " " << typeF << " " << typeB << " " << rounding;
          ASSERT_TRUE(diff.GapsIntact());
          // At INT_MIN a half-sample prediction no longer fits the 16-bit residual, so there is
          // nothing to invert.
          if (rounding == INT_MIN) continue;
          Block<uint8_t> back(c.width, c.height);
          ASSERT_EQ(c.mcB(refF.Data(), refF.Step(), typeF, refB.Data(), refB.Step(), typeB, diff.Data(), diff.Step(),
                          back.Data(), back.Step(), rounding),
                    StatusOk);
          ASSERT_EQ(back.Samples(), src.Samples()) << c.name;
        }
      }
    }
  }
}

// Interleaved chroma into two planes, and back through the two-plane motion compensation with one step.
TEST(MotionCompensatedResidual, TwoChannelsSplitIntoPlanesAndInvert) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int height : {8, 4}) {
    const auto oneWay = height == 8 ? zyniGetDiff8x8_8u16s_C2P2 : zyniGetDiff8x4_8u16s_C2P2;
    const auto bidir = height == 8 ? zyniGetDiff8x8B_8u16s_C2P2 : zyniGetDiff8x4B_8u16s_C2P2;
    const auto mc = height == 8 ? zyniMC8x8_16s8u_P2C2R : zyniMC8x4_16s8u_P2C2R;
    const auto mcB = height == 8 ? zyniMC8x8B_16s8u_P2C2R : zyniMC8x4B_16s8u_P2C2R;
    for (int32_t typeF : kTypes) {
      for (int32_t typeB : {0, 4, 8, 12}) {
        for (int32_t rounding : {0, 1, 2, 3, INT_MIN}) {
          const int positionF = motiontest::PositionOfType(typeF), positionB = motiontest::PositionOfType(typeB);
          // Sixteen bytes hold eight pairs, and the half-sample neighbour in the same channel is
          // two bytes away. A horizontal position therefore needs 18 columns, which steps of 19
          // and -20 still cover.
          Plane refF(16, height, positionF, 2, 19, random, 4), refB(16, height, positionB, 2, -20, random, 2);
          Plane src(16, height, 0, 2, 17, random, 4);
          // Each pair of planes shares one step, 21 or 18 bytes, because the inverse calls below
          // take a single step for both planes.
          Block<int16_t> u(8, height, 21, 1), v(8, height, 21, 0), ub(8, height, 18, 0), vb(8, height, 18, 0);
          ASSERT_EQ(oneWay(src.Data(), src.Step(), refF.Data(), refF.Step(), u.Data(), u.Step(), v.Data(), v.Step(),
                           typeF, rounding),
                    StatusOk);
          ASSERT_EQ(bidir(src.Data(), src.Step(), refF.Data(), refF.Step(), typeF, refB.Data(), refB.Step(), typeB,
                          ub.Data(), ub.Step(), vb.Data(), vb.Step(), rounding),
                    StatusOk);
          for (int y = 0; y < height; ++y)
            for (int x = 0; x < 16; ++x) {
              const int64_t f = Predict(refF, x, y, positionF, 2, rounding);
              const int64_t b = Predict(refB, x, y, positionB, 2, rounding);
              // Even bytes belong to the first plane and odd bytes to the second, so x = 5 is
              // column 2 of v.
              ASSERT_EQ((x & 1 ? v : u).Get(x / 2, y), int16_t(src.Get(x, y) - f)) << x << " " << y;
              ASSERT_EQ((x & 1 ? vb : ub).Get(x / 2, y), int16_t((2 * src.Get(x, y) - f - b) >> 1));
            }
          ASSERT_TRUE(u.GapsIntact() && v.GapsIntact() && ub.GapsIntact() && vb.GapsIntact());
          if (rounding == INT_MIN) continue;
          Block<uint8_t> back(16, height), backB(16, height);
          ASSERT_EQ(mc(refF.Data(), refF.Step(), u.Data(), v.Data(), u.Step(), back.Data(), 16, typeF, rounding),
                    StatusOk);
          ASSERT_EQ(mcB(refF.Data(), refF.Step(), typeF, refB.Data(), refB.Step(), typeB, ub.Data(), vb.Data(),
                        ub.Step(), backB.Data(), 16, rounding),
                    StatusOk);
          ASSERT_EQ(back.Samples(), src.Samples());
          ASSERT_EQ(backB.Samples(), src.Samples());
        }
      }
    }
  }
}

// Type 12 and rounding 1 would select an interpolated prediction elsewhere. Here the result must
// still be source minus reference, so ref needs no extra row or column.
TEST(MotionCompensatedResidual, FourByFourIsTheFullSampleDifference) {
  zyntest::Random random(zyntest::SeedFromTestName());
  Block<uint8_t> src(4, 4, 7, 1), ref(4, 4, -9, 0);
  src.FillRandom(random, 0, 255);
  ref.FillRandom(random, 0, 255);
  Block<int16_t> diff(4, 4, 11, 1);
  Block<int16_t> pred(1, 1);
  // A valid prediction pointer is passed, yet the marker 77 must survive: this function leaves
  // that output alone.
  pred.Set(0, 0, 77);
  ASSERT_EQ(zyniGetDiff4x4_8u16s_C1(src.Data(), src.Step(), ref.Data(), ref.Step(), diff.Data(), diff.Step(),
                                    pred.Data(), 2, 12, 1),
            StatusOk);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(diff.Get(x, y), src.Get(x, y) - ref.Get(x, y));
  EXPECT_EQ(pred.Get(0, 0), 77);
  EXPECT_TRUE(diff.GapsIntact());
}

// Each call has one required pointer set to null and must return StatusNullPointer before its
// first write. When only the second plane is null, for instance, the first must stay untouched as
// well.
TEST(MotionCompensatedResidual, NullPointersWriteNothing) {
  uint8_t p[17 * 17] = {};
  int16_t d[256], e[64];
  for (int16_t& v : d) v = 0x5A5A;
  for (int16_t& v : e) v = 0x5A5A;
  const std::vector<std::function<ZynStatus()>> calls = {
      [&] { return zyniGetDiff16x16_8u16s_C1(nullptr, 16, p, 16, d, 32, d, 32, 0, 0); },
      [&] { return zyniGetDiff8x8_8u16s_C1(p, 16, nullptr, 16, d, 32, d, 32, 0, 0); },
      [&] { return zyniGetDiff4x4_8u16s_C1(p, 16, p, 16, nullptr, 32, d, 32, 0, 0); },
      [&] { return zyniGetDiff8x4B_8u16s_C1(nullptr, 16, p, 16, 0, p, 16, 0, d, 32, 0); },
      [&] { return zyniGetDiff16x8B_8u16s_C1(p, 16, nullptr, 16, 0, p, 16, 0, d, 32, 0); },
      [&] { return zyniGetDiff8x16B_8u16s_C1(p, 16, p, 16, 0, nullptr, 16, 0, d, 32, 0); },
      [&] { return zyniGetDiff8x8B_8u16s_C1(p, 16, p, 16, 0, p, 16, 0, nullptr, 32, 0); },
      [&] { return zyniGetDiff8x8_8u16s_C2P2(p, 16, p, 16, d, 16, nullptr, 16, 0, 0); },
      [&] { return zyniGetDiff8x4_8u16s_C2P2(p, 16, p, 16, nullptr, 16, e, 16, 0, 0); },
      [&] { return zyniGetDiff8x8B_8u16s_C2P2(p, 16, p, 16, 0, nullptr, 16, 0, d, 16, e, 16, 0); },
      [&] { return zyniGetDiff8x4B_8u16s_C2P2(p, 16, p, 16, 0, p, 16, 0, d, 16, nullptr, 16, 0); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), StatusNullPointer) << i;
  for (int16_t v : d) ASSERT_EQ(v, 0x5A5A);
  for (int16_t v : e) ASSERT_EQ(v, 0x5A5A);
}

}  // namespace
