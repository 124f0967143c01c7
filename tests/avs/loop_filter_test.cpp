/*
 * Checks the four deblocking filters against a scalar model that handles one line of six samples
 * at a time. The main test copies a random plane, runs FilterLine over each line of each edge in
 * the copy, runs the library on the original, and compares the two planes and the gaps between
 * rows. A second test covers null parameters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "avs_reference.h"
#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using avstest::Saturate8;

// One line across an edge: s[0..5] = p2, p1, p0, q0, q1, q2.
void FilterLine(uint8_t* s[6], int bs, int alpha, int beta, int clip, bool luma) {
  // All six samples are read before any is written, so the formulas below work on unfiltered
  // values except where np0 and nq0 are named.
  const int p2 = *s[0], p1 = *s[1], p0 = *s[2], q0 = *s[3], q1 = *s[4], q2 = *s[5];
  // The comparisons are strict, so an alpha or beta of 0 turns the filter off.
  if (!(abs(p0 - q0) < alpha && abs(p1 - p0) < beta && abs(q1 - q0) < beta)) return;
  const int ap = abs(p2 - p0), aq = abs(q2 - q0);
  // With alpha 40 the step across the edge must be below 12 for the stronger smoothing.
  const bool near = abs(p0 - q0) < (alpha >> 2) + 2;
  auto limit = [clip](int d) { return d < -clip ? -clip : d > clip ? clip : d; };
  if (bs == 2) {
    // Each side chooses its own formula. With p1 = p0 = 100 and q0 = q1 = 108 and both conditions
    // met, the four samples become 102, 102, 106, 106 for luma; chroma changes only p0 and q0.
    if (ap < beta && near) {
      *s[2] = uint8_t((2 * p0 + p1 + q0 + 2) >> 2);
      if (luma) *s[1] = uint8_t((p0 + 2 * p1 + q0 + 2) >> 2);
    } else {
      *s[2] = uint8_t((p0 + 2 * p1 + q0 + 2) >> 2);
    }
    if (aq < beta && near) {
      *s[3] = uint8_t((p0 + 2 * q0 + q1 + 2) >> 2);
      if (luma) *s[4] = uint8_t((p0 + q0 + 2 * q1 + 2) >> 2);
    } else {
      *s[3] = uint8_t((p0 + q0 + 2 * q1 + 2) >> 2);
    }
  } else if (bs == 1) {
    // For the same samples the correction is (24 - 8 + 4) >> 3 = 2; a clip of 1 limits it to 1,
    // giving 101 and 107. A clip of 0 leaves the line as it was.
    const int d = limit((3 * (q0 - p0) + (p1 - q1) + 4) >> 3);
    const int np0 = Saturate8(p0 + d), nq0 = Saturate8(q0 - d);
    *s[2] = uint8_t(np0);
    *s[3] = uint8_t(nq0);
    // The outer samples are corrected from the already filtered p0 and q0, so this has to follow
    // them.
    if (luma && ap < beta) *s[1] = Saturate8(p1 + limit((3 * (np0 - p1) + (p2 - nq0) + 4) >> 3));
    if (luma && aq < beta) *s[4] = Saturate8(q1 - limit((3 * (q1 - nq0) + (np0 - q2) + 4) >> 3));
  }
}

struct Case {
  const char* name;
  ZynStatus(ZYNAPI* filter)(const DeblockingParams_8u*);
  // vertical refers to the edge, so the filtering then runs along a row.
  bool luma, vertical;
};
const Case kCases[] = {
    {"luma horizontal", zyniFilterDeblockingLuma_HorEdge_AVS_8u_C1IR, true, false},
    {"luma vertical", zyniFilterDeblockingLuma_VerEdge_AVS_8u_C1IR, true, true},
    {"chroma horizontal", zyniFilterDeblockingChroma_HorEdge_AVS_8u_C1IR, false, false},
    {"chroma vertical", zyniFilterDeblockingChroma_VerEdge_AVS_8u_C1IR, false, true},
};

// The block with three samples of p side before it: 3 + size in the filtered direction, and the
// block's size across, in a plane of exactly that footprint.
TEST(AVSLoopFilter, MatchesTheLineFilter) {
  zyntest::Random random(4);
  for (const Case& c : kCases) {
    const int size = c.luma ? 16 : 8;
    for (int trial = 0; trial < 300; ++trial) {
      const int width = c.vertical ? size + 3 : size, height = c.vertical ? size : size + 3;
      zyntest::Block<uint8_t> plane(width, height, width + 5, 1);
      // Smooth pictures with small steps, so that the thresholds pass often.
      const int base = int(random.Uniform(0, 255)), spread = int(random.Uniform(1, 40));
      plane.FillRandom(random, std::max(0, base - spread), std::min(255, base + spread));
      if (trial % 10 == 0) plane.FillExtreme(zyntest::Extreme::Alternating, 0, 255, random);
      const uint8_t alpha[2] = {uint8_t(random.Uniform(0, 64)), uint8_t(random.Uniform(0, 64))};
      const uint8_t beta[2] = {uint8_t(random.Uniform(0, 20)), uint8_t(random.Uniform(0, 20))};
      const uint8_t clip[2] = {uint8_t(random.Uniform(0, 12)), uint8_t(random.Uniform(0, 12))};
      uint8_t bs[4];
      // Strengths 0 and 3 match neither branch of FilterLine, so those lines must come back
      // unchanged.
      for (auto& b : bs) b = uint8_t(random.Uniform(0, 3));
      uint8_t* origin = c.vertical ? plane.Row(0) + 3 : plane.Row(3);
      std::vector<uint8_t> before = plane.Samples();
      zyntest::Block<uint8_t> expected(width, height, width + 5, 1);
      expected.CopyFrom(before);
      uint8_t* eOrigin = c.vertical ? expected.Row(0) + 3 : expected.Row(3);
      const ptrdiff_t step = expected.Step();
      // Luma has edges at 0 and 8, chroma only the first. An edge reads from 3 samples before it
      // to 2 after and writes less, so the two luma edges never touch each other's samples.
      for (int e = 0; e < (c.luma ? 2 : 1); ++e)
        for (int line = 0; line < size; ++line) {
          const int group = line / (size / 2);
          // bs is laid out as a 2 x 2 grid of blocks. The second luma edge uses bs[1] and bs[3]
          // when vertical, bs[2] and bs[3] when horizontal; each entry covers half of the lines.
          const int strength = c.vertical ? bs[e + 2 * group] : bs[2 * e + group];
          uint8_t* at = eOrigin + (c.vertical ? line * step + 8 * e : 8 * e * step + line);
          const ptrdiff_t across = c.vertical ? 1 : step;
          uint8_t* s[6];
          for (int k = 0; k < 6; ++k) s[k] = at + (k - 3) * across;
          FilterLine(s, strength, alpha[e], beta[e], clip[e], c.luma);
        }
      const DeblockingParams_8u params{origin, plane.Step(), alpha, beta, clip, bs};
      ASSERT_EQ(c.filter(&params), StatusOk);
      ASSERT_EQ(plane.Samples(), expected.Samples()) << c.name << " trial " << trial;
      EXPECT_TRUE(plane.GapsIntact());
    }
  }
}

TEST(AVSLoopFilter, NullPointersWriteNothing) {
  uint8_t plane[20 * 20] = {};
  const uint8_t values[4] = {40, 40, 40, 40}, bs[4] = {2, 2, 2, 2};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.filter(nullptr), StatusNullPointer);
    // Row 3 of the plane, so that three rows of p side exist before the edge.
    const DeblockingParams_8u noBs{plane + 60, 20, values, values, values, nullptr};
    EXPECT_EQ(c.filter(&noBs), StatusNullPointer) << c.name;
    const DeblockingParams_8u noPlane{nullptr, 20, values, values, values, bs};
    EXPECT_EQ(c.filter(&noPlane), StatusNullPointer) << c.name;
  }
}

}  // namespace
