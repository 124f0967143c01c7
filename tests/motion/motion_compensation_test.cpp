/*
 * The code checks the motion compensation functions, which predict a block from one or two
 * references, add a 16-bit residual and clamp to 0 to 255. A table gives each function pair its
 * Shape, which sizes the Reference and Residual blocks and decides whether the one-plane or
 * two-plane pointers are called. Expected bytes come from Predict and Residual::At in 64-bit
 * arithmetic. Further tests compare an in-place run with a separate one, trace small examples by
 * hand, and check that null pointers leave the destination alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "motion/motion_model.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using motiontest::Clamp255;
using motiontest::Predict;
using zyntest::Block;

using OneWayCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const int16_t*, int32_t, uint8_t*, int32_t, int32_t,
                                      int32_t);
using BidirCall = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, int32_t, const int16_t*,
                                     int32_t, uint8_t*, int32_t, int32_t);
using OneWayP2Call = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const int16_t*, const int16_t*, int32_t, uint8_t*,
                                        int32_t, int32_t, int32_t);
using BidirP2Call = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, int32_t,
                                       const int16_t*, const int16_t*, int32_t, uint8_t*, int32_t, int32_t);

// Width in bytes, neighbour distance (2 for interleaved chroma), whether the residual comes from two planes.
struct Shape {
  int width, height, distance;
  bool twoPlanes;
};

// shape.twoPlanes decides which pointers are set: oneWay and bidir when it is false, oneWayP2 and
// bidirP2 when it is true. The other two are null, so a test must look at the flag before calling.
struct McCase {
  const char* name;
  Shape shape;
  OneWayCall oneWay;
  BidirCall bidir;
  OneWayP2Call oneWayP2;
  BidirP2Call bidirP2;
};

// Widths count destination bytes, so the 8x8 and 8x4 two-plane rows have width 16. 16x4 also uses
// distance 2, although its name does not show it.
const McCase kCases[] = {
    {"16x16", {16, 16, 1, false}, zyniMC16x16_8u_C1, zyniMC16x16B_8u_C1, nullptr, nullptr},
    {"16x8", {16, 8, 1, false}, zyniMC16x8_8u_C1, zyniMC16x8B_8u_C1, nullptr, nullptr},
    {"16x8UV", {16, 8, 2, false}, zyniMC16x8UV_8u_C1, zyniMC16x8BUV_8u_C1, nullptr, nullptr},
    {"16x4", {16, 4, 2, false}, zyniMC16x4_8u_C1, zyniMC16x4B_8u_C1, nullptr, nullptr},
    {"8x16", {8, 16, 1, false}, zyniMC8x16_8u_C1, zyniMC8x16B_8u_C1, nullptr, nullptr},
    {"8x8", {8, 8, 1, false}, zyniMC8x8_8u_C1, zyniMC8x8B_8u_C1, nullptr, nullptr},
    {"8x4", {8, 4, 1, false}, zyniMC8x4_8u_C1, zyniMC8x4B_8u_C1, nullptr, nullptr},
    {"4x8", {4, 8, 1, false}, zyniMC4x8_8u_C1, zyniMC4x8B_8u_C1, nullptr, nullptr},
    {"4x4", {4, 4, 1, false}, zyniMC4x4_8u_C1, zyniMC4x4B_8u_C1, nullptr, nullptr},
    {"4x2", {4, 2, 1, false}, zyniMC4x2_8u_C1, zyniMC4x2B_8u_C1, nullptr, nullptr},
    {"2x4", {2, 4, 1, false}, zyniMC2x4_8u_C1, zyniMC2x4B_8u_C1, nullptr, nullptr},
    {"2x2", {2, 2, 1, false}, zyniMC2x2_8u_C1, zyniMC2x2B_8u_C1, nullptr, nullptr},
    {"8x8P2C2", {16, 8, 2, true}, nullptr, nullptr, zyniMC8x8_16s8u_P2C2R, zyniMC8x8B_16s8u_P2C2R},
    {"8x4P2C2", {16, 4, 2, true}, nullptr, nullptr, zyniMC8x4_16s8u_P2C2R, zyniMC8x4B_16s8u_P2C2R},
};

// Bits outside 2 and 3 must be ignored: 1 and 16 act as 0, 5 as 4, 13 and -1 as 12. 0x7FFFFFF8
// shifted right by two ends in binary 10, so it acts as 8.
const int32_t kTypes[] = {0, 4, 8, 12, 1, 5, 13, -1, 16, 0x7FFFFFF8};
const int32_t kRoundings[] = {0, 1, 2, 3, -1, INT_MIN, INT_MAX};

// A reference block of the exact footprint that a position reads, rows at odd addresses.
struct Reference : Block<uint8_t> {
  // The step exceeds the width by 5, enough for the two extra columns of the widest footprint, and
  // sign reverses the row order in memory.
  Reference(const Shape& s, int position, int sign, zyntest::Random& random, int fill)
      : Block<uint8_t>(s.width + motiontest::ExtraColumns(position, s.distance),
                       s.height + motiontest::ExtraRows(position), sign * (s.width + 5), 1) {
    if (fill < 4)
      FillExtreme(zyntest::kExtremes[fill], 0, 255, random);
    else
      FillRandom(random, 0, 255);
  }
};

// The residual of byte x: one plane, or column x / 2 of plane x & 1.
struct Residual {
  // v is built for one-plane shapes too, but At then reads only u. Both planes have the same step
  // because the two-plane calls accept just one.
  Block<int16_t> u, v;
  bool twoPlanes;
  Residual(const Shape& s, zyntest::Random& random, bool wide)
      : u(s.twoPlanes ? s.width / 2 : s.width, s.height, 2 * s.width + 3, 1),
        v(s.width / 2, s.height, 2 * s.width + 3, 0),
        twoPlanes(s.twoPlanes) {
    // The narrow range of 300 either way pushes sums just past both clamp limits. The wide range
    // covers all of int16_t, where 255 + 32767 must clamp to 255 and not wrap in 16 bits.
    u.FillRandom(random, wide ? -32768 : -300, wide ? 32767 : 300);
    v.FillRandom(random, wide ? -32768 : -300, wide ? 32767 : 300);
  }
  // x counts destination bytes. With two planes, byte 5 reads column 2 of v and byte 4 reads
  // column 2 of u.
  int64_t At(int x, int y) const { return twoPlanes ? (x & 1 ? v : u).Get(x / 2, y) : u.Get(x, y); }
};

TEST(MotionCompensation, OneWayMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const McCase& c : kCases) {
    const Shape& s = c.shape;
    for (int32_t type : kTypes) {
      for (int32_t rounding : kRoundings) {
        // Fills 0 to 3 use extreme references with narrow residuals. Fills 4 and 5 are both random
        // with wide residuals, one for each step direction.
        for (int fill = 0; fill < 6; ++fill) {
          const int position = motiontest::PositionOfType(type);
          const int sign = fill % 2 ? -1 : 1;
          Reference ref(s, position, sign, random, fill);
          Residual residual(s, random, fill > 3);
          Block<uint8_t> dst(s.width, s.height, sign * (s.width + 3), 2);
          std::vector<uint8_t> expected;
          for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
              expected.push_back(Clamp255(Predict(ref, x, y, position, s.distance, rounding) + residual.At(x, y)));
          const ZynStatus status = s.twoPlanes
                                       ? c.oneWayP2(ref.Data(), ref.Step(), residual.u.Data(), residual.v.Data(),
                                                    residual.u.Step(), dst.Data(), dst.Step(), type, rounding)
                                       : c.oneWay(ref.Data(), ref.Step(), residual.u.Data(), residual.u.Step(),
                                                  dst.Data(), dst.Step(), type, rounding);
          ASSERT_EQ(status, StatusOk);
          ASSERT_EQ(dst.Samples(), expected) << c.name << " type " << type << " rounding " << rounding;
          ASSERT_TRUE(dst.GapsIntact()) << c.name;
        }
      }
    }
  }
}

TEST(MotionCompensation, BidirectionalMatchesTheRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const McCase& c : kCases) {
    const Shape& s = c.shape;
    for (int32_t typeF : kTypes) {
      // The last type, 7, has bit 2 set and bit 3 clear, so it must act as 4.
      for (int32_t typeB : {0, 4, 8, 12, 7}) {
        for (int32_t rounding : {0, 1, 3, INT_MIN}) {
          const int fill = int(random.Uniform(0, 5));
          const int positionF = motiontest::PositionOfType(typeF), positionB = motiontest::PositionOfType(typeB);
          Reference refF(s, positionF, 1, random, fill);
          Reference refB(s, positionB, -1, random, 4);
          Residual residual(s, random, fill > 3);
          Block<uint8_t> dst(s.width, s.height, s.width + 1, 0);
          std::vector<uint8_t> expected;
          for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
              const int64_t f = Predict(refF, x, y, positionF, s.distance, rounding);
              const int64_t b = Predict(refB, x, y, positionB, s.distance, rounding);
              // The residual is doubled so that one rounding shift serves the whole sum: f = 3, b
              // = 4 and residual 2 give (7 + 4 + 1) >> 1 = 6. At INT_MIN, f + b can come close to
              // -2^31 and a negative doubled residual would pass the 32-bit limit. The 64-bit sum
              // stays negative there and clamps to 0.
              expected.push_back(Clamp255((f + b + 2 * residual.At(x, y) + 1) >> 1));
            }
          const ZynStatus status =
              s.twoPlanes
                  ? c.bidirP2(refF.Data(), refF.Step(), typeF, refB.Data(), refB.Step(), typeB, residual.u.Data(),
                              residual.v.Data(), residual.u.Step(), dst.Data(), dst.Step(), rounding)
                  : c.bidir(refF.Data(), refF.Step(), typeF, refB.Data(), refB.Step(), typeB, residual.u.Data(),
                            residual.u.Step(), dst.Data(), dst.Step(), rounding);
          ASSERT_EQ(status, StatusOk);
          ASSERT_EQ(dst.Samples(), expected) << c.name << " " << typeF << " " << typeB << " " << rounding;
          ASSERT_TRUE(dst.GapsIntact()) << c.name;
        }
      }
    }
  }
}

// The destination may be the reference itself, at every position.
TEST(MotionCompensation, OneWayWorksInPlace) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const McCase& c : kCases) {
    // These shapes have null oneWay pointers.
    if (c.shape.twoPlanes) continue;
    for (int32_t type : {0, 4, 8, 12}) {
      for (int32_t rounding : {0, 1, 5}) {
        // Two extra columns and one extra row cover the largest footprint, distance 2 at position
        // 3, so one plane size serves each type.
        const int w = c.shape.width + 2, h = c.shape.height + 1;
        Block<uint8_t> plane(w, h), copy(w, h), dst(c.shape.width, c.shape.height);
        plane.FillRandom(random, 0, 255);
        copy.CopyFrom(plane.Samples());
        Residual residual(c.shape, random, false);
        // The expected block comes from the same function, run on an untouched copy with a
        // separate destination. Its arithmetic is checked against Predict in the tests above; this
        // one checks only the effect of overlap.
        ASSERT_EQ(
            c.oneWay(copy.Data(), w, residual.u.Data(), residual.u.Step(), dst.Data(), dst.Step(), type, rounding),
            StatusOk);
        // Row y of a vertical position needs the original row y + 1. Storing that row before it
        // has been read for row y would make the two results differ.
        ASSERT_EQ(c.oneWay(plane.Data(), w, residual.u.Data(), residual.u.Step(), plane.Data(), w, type, rounding),
                  StatusOk);
        for (int y = 0; y < c.shape.height; ++y)
          for (int x = 0; x < c.shape.width; ++x) ASSERT_EQ(plane.Get(x, y), dst.Get(x, y)) << c.name << " " << type;
      }
    }
  }
}

TEST(MotionCompensation, WorkedExamples) {
  // Only the first element of five is 5 and the rest are zero, which is enough because the checks
  // look at dst[0].
  const int16_t zero[64] = {}, five[64] = {5};
  uint8_t dst[64];
  // With a step of 9, the 13 at index 9 lies directly below the 10 at index 0.
  const uint8_t vertical[9 * 3] = {10, 0, 0, 0, 0, 0, 0, 0, 0, 13};
  ASSERT_EQ(zyniMC8x8_8u_C1(vertical, 0, zero, 16, dst, 8, 4, 0), StatusOk);  // step 0: c = a
  EXPECT_EQ(dst[0], 10);
  // Type 4 averages vertically: (10 + 13 + 1) / 2 = 12. Rounding 1 below lowers the dividend to
  // 23, which gives 11.
  ASSERT_EQ(zyniMC2x2_8u_C1(vertical, 9, zero, 4, dst, 2, 4, 0), StatusOk);
  EXPECT_EQ(dst[0], 12);
  ASSERT_EQ(zyniMC2x2_8u_C1(vertical, 9, zero, 4, dst, 2, 4, 1), StatusOk);
  EXPECT_EQ(dst[0], 11);
  // Rounding 2 and 3 enter whole: (0 + 0 + 1 - 2) / 2 truncates to 0, (0 + 0 + 1 - 3) / 2 is -1.
  const uint8_t zeros[3 * 3] = {};
  // The residual 5 is added to a prediction of 0. Shifting -1 right instead of dividing it would
  // give -1 and a result of 4.
  ASSERT_EQ(zyniMC2x2_8u_C1(zeros, 3, five, 4, dst, 2, 8, 2), StatusOk);
  EXPECT_EQ(dst[0], 5);
  ASSERT_EQ(zyniMC2x2_8u_C1(zeros, 3, five, 4, dst, 2, 8, 3), StatusOk);
  EXPECT_EQ(dst[0], 4);
  // Bidirectional full: F = 3, B = 4 gives 4 for either rounding.
  const uint8_t three[4] = {3, 3, 3, 3}, four[4] = {4, 4, 4, 4};
  // Rounding enters only half-sample interpolation. The final average adds its own 1, so (3 + 4 +
  // 1) >> 1 is 4 in both runs.
  for (int32_t rounding : {0, 1}) {
    ASSERT_EQ(zyniMC2x2B_8u_C1(three, 2, 0, four, 2, 0, zero, 4, dst, 2, rounding), StatusOk);
    EXPECT_EQ(dst[0], 4);
  }
  // Two planes: destination byte 5 takes column 2 of V, byte 4 column 2 of U.
  int16_t u[8 * 8] = {}, v[8 * 8] = {};
  u[2] = 40, v[2] = 50;
  uint8_t ref[16 * 8] = {}, out[16 * 8];
  ASSERT_EQ(zyniMC8x8_16s8u_P2C2R(ref, 16, u, v, 16, out, 16, 0, 0), StatusOk);
  EXPECT_EQ(out[4], 40);
  EXPECT_EQ(out[5], 50);
  // The bytes are unsigned and add up as int, so a zero sum means that both are zero.
  EXPECT_EQ(out[3] + out[6], 0);
}

TEST(MotionCompensation, NullPointersWriteNothing) {
  uint8_t ref[17 * 17] = {}, dst[16 * 16];
  int16_t r[256] = {};
  // The pattern differs from the zero that a zero reference and residual would produce, so even a
  // correct-looking write is noticed.
  memset(dst, 0x5A, sizeof dst);
  const std::vector<std::function<ZynStatus()>> calls = {
      [&] { return zyniMC16x16_8u_C1(nullptr, 17, r, 32, dst, 16, 0, 0); },
      [&] { return zyniMC16x4_8u_C1(ref, 17, nullptr, 32, dst, 16, 0, 0); },
      [&] { return zyniMC2x2_8u_C1(ref, 17, r, 32, nullptr, 16, 0, 0); },
      [&] { return zyniMC8x8B_8u_C1(nullptr, 17, 0, ref, 17, 0, r, 16, dst, 16, 0); },
      [&] { return zyniMC8x8B_8u_C1(ref, 17, 0, nullptr, 17, 0, r, 16, dst, 16, 0); },
      [&] { return zyniMC4x4B_8u_C1(ref, 17, 0, ref, 17, 0, nullptr, 16, dst, 16, 0); },
      [&] { return zyniMC16x8BUV_8u_C1(ref, 17, 0, ref, 17, 0, r, 32, nullptr, 16, 0); },
      [&] { return zyniMC8x8_16s8u_P2C2R(nullptr, 17, r, r, 16, dst, 16, 0, 0); },
      [&] { return zyniMC8x8_16s8u_P2C2R(ref, 17, nullptr, r, 16, dst, 16, 0, 0); },
      [&] { return zyniMC8x4_16s8u_P2C2R(ref, 17, r, nullptr, 16, dst, 16, 0, 0); },
      [&] { return zyniMC8x4_16s8u_P2C2R(ref, 17, r, r, 16, nullptr, 16, 0, 0); },
      [&] { return zyniMC8x8B_16s8u_P2C2R(ref, 17, 0, nullptr, 17, 0, r, r, 16, dst, 16, 0); },
      [&] { return zyniMC8x4B_16s8u_P2C2R(ref, 17, 0, ref, 17, 0, r, nullptr, 16, dst, 16, 0); },
  };
  // The index in the failure message identifies the call in the list.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), StatusNullPointer) << i;
  for (uint8_t v : dst) ASSERT_EQ(v, 0x5A);
}

}  // namespace
