// H.263 and MPEG-4 block-edge filters and MPEG-4 deringing against the filter rules written out per line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

int Sign(int v) { return (v > 0) - (v < 0); }
int Clip255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Limits indexed by quantizer, 1 to 31. Entry 0 is not read, because AnnexJ treats qp 0 as no
// limit.
const int kStrength[32] = {0, 1, 1, 2, 2, 3, 3, 4,  4,  4,  5,  5,  6,  6,  7,  7,
                           7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};

// One line of samples across an edge, index 0 the farthest before it.
using Line = std::vector<int>;

// The edge lies between B and C. d1 equals d up to the strength S, then falls back and is 0 from 2
// * S on, so large steps are kept: with S = 4, d of 3, 4, 6 and 8 gives 3, 4, 2 and 0.
Line AnnexJ(Line s, int qp) {  // qp 0: no strength limit
  const int A = s[0], B = s[1], C = s[2], D = s[3];
  // The division truncates toward zero, so both signs behave alike: -7 / 8 is 0, where a shift by
  // 3 would give -1.
  const int d = (A - 4 * B + 4 * C - D) / 8;
  int d1 = d;
  if (qp) d1 = Sign(d) * std::max(0, std::abs(d) - std::max(0, 2 * (std::abs(d) - kStrength[qp])));
  const int lim = std::abs(d1 / 2);
  // d2 is at most a quarter of A - D, so A and D move toward each other and need no clipping. When
  // d1 is 0 or 1 the limit is 0 and they stay.
  const int d2 = std::clamp((A - D) / 4, -lim, lim);
  return {A - d2, Clip255(B + d1), Clip255(C - d1), D + d2};
}

// Both outputs come from the unfiltered pair: 10 and 20 become 52 >> 2 = 13 and 72 >> 2 = 18.
Line Boundary(Line s) { return {(3 * s[0] + s[1] + 2) >> 2, (s[0] + 3 * s[1] + 2) >> 2}; }

// Divides by 8 with halves rounded away from zero: 4 gives 1 and -4 gives -1. Adding 4 to negative
// values too would turn -4 into 0.
int R8(int x) { return x >= 0 ? (x + 4) >> 3 : (x + 3) >> 3; }

// s holds ten samples with the edge between s[4] and s[5]. If at least thr2 of the nine neighbour
// differences are within thr1, the line counts as flat and s[1] to s[8] may change; otherwise only
// s[4] and s[5] may. s[0] and s[9] are read but left as they are.
Line DeblockMPEG4(Line s, int qp, int thr1, int thr2) {
  int eq = 0;
  for (int k = 0; k < 9; ++k) eq += std::abs(s[k] - s[k + 1]) <= thr1;
  Line out = s;
  if (eq >= thr2) {
    // The end iterator is exclusive, so the spread is taken over s[1] to s[8], the samples this
    // mode can change.
    const int mx = *std::max_element(s.begin() + 1, s.begin() + 9),
              mn = *std::min_element(s.begin() + 1, s.begin() + 9);
    if (mx - mn >= 2 * qp) return out;
    // Taps past the ends repeat one padding sample: the outermost one if it is within qp of its
    // neighbour, otherwise the neighbour, so a jump at the far end does not leak in.
    const int p0 = std::abs(s[0] - s[1]) < qp ? s[0] : s[1], p9 = std::abs(s[8] - s[9]) < qp ? s[9] : s[8];
    const auto p = [&](int m) { return m <= 0 ? p0 : m >= 9 ? p9 : s[m]; };
    // The weights add up to 16, so a constant line keeps its value. The taps read s, not out,
    // because filtered samples must not feed the next ones.
    for (int n = 1; n <= 8; ++n)
      out[n] = (p(n - 4) + p(n - 3) + 2 * p(n - 2) + 2 * p(n - 1) + 4 * p(n) + 2 * p(n + 1) + 2 * p(n + 2) + p(n + 3) +
                p(n + 4) + 8) >>
               4;
    return out;
  }
  // a30 measures the step across the edge, a31 and a32 the activity on each side of it.
  const int a30 = R8(2 * s[3] - 5 * s[4] + 5 * s[5] - 2 * s[6]);
  const int a31 = R8(2 * s[1] - 5 * s[2] + 5 * s[3] - 2 * s[4]);
  const int a32 = R8(2 * s[5] - 5 * s[6] + 5 * s[7] - 2 * s[8]);
  // With 100 before the edge and 114 after it, a30 = R8(42) = 5 and a31 and a32 are 0, so a30p is
  // 0. If qp is above 5, t = R8(-25) = -3 and the pair becomes 103 and 111.
  const int a30p = Sign(a30) * std::min({std::abs(a30), std::abs(a31), std::abs(a32)});
  if (a30p != a30 && std::abs(a30) < qp) {
    const int t = R8(5 * (a30p - a30)), half = (s[4] - s[5]) / 2;
    // d must have the sign of half the step and not exceed it, so the two samples cannot cross or
    // leave 0 to 255.
    const int d = std::clamp(t, std::min(0, half), std::max(0, half));
    out[4] = s[4] - d;
    out[5] = s[5] + d;
  }
  return out;
}

using EdgeCall = ZynStatus(ZYNAPI*)(uint8_t*, int32_t, int32_t, int32_t, int32_t);

// These wrappers give the H.263 filters the five-argument shape of the MPEG-4 ones, so that one
// table can hold them all. The unnamed arguments are ignored.
ZynStatus ZYNAPI BoundaryHor(uint8_t* p, int32_t s, int32_t, int32_t, int32_t) {
  return zyniFilterBlockBoundaryHorEdge_H263_8u_C1IR(p, s);
}
ZynStatus ZYNAPI BoundaryVer(uint8_t* p, int32_t s, int32_t, int32_t, int32_t) {
  return zyniFilterBlockBoundaryVerEdge_H263_8u_C1IR(p, s);
}
ZynStatus ZYNAPI Deblock16Hor(uint8_t* p, int32_t s, int32_t, int32_t, int32_t) {
  return zyniFilterDeblocking16x16HorEdge_H263_8u_C1IR(p, s);
}
ZynStatus ZYNAPI Deblock16Ver(uint8_t* p, int32_t s, int32_t, int32_t, int32_t) {
  return zyniFilterDeblocking16x16VerEdge_H263_8u_C1IR(p, s);
}
ZynStatus ZYNAPI Deblock8Hor(uint8_t* p, int32_t s, int32_t q, int32_t, int32_t) {
  return zyniFilterDeblocking8x8HorEdge_H263_8u_C1IR(p, s, q);
}
ZynStatus ZYNAPI Deblock8Ver(uint8_t* p, int32_t s, int32_t q, int32_t, int32_t) {
  return zyniFilterDeblocking8x8VerEdge_H263_8u_C1IR(p, s, q);
}

enum class Kind { Boundary, AnnexJ16, AnnexJ8, MPEG4 };

struct EdgeCase {
  const char* name;
  EdgeCall call;
  Kind kind;
  // True when the samples across the edge lie along a row; otherwise they are one step apart.
  bool vertical;
  int lines, before;  // lines along the edge, samples read on each side
};

const EdgeCase kEdgeCases[] = {
    {"BoundaryHor", BoundaryHor, Kind::Boundary, false, 16, 1},
    {"BoundaryVer", BoundaryVer, Kind::Boundary, true, 16, 1},
    {"Deblock16Hor", Deblock16Hor, Kind::AnnexJ16, false, 16, 2},
    {"Deblock16Ver", Deblock16Ver, Kind::AnnexJ16, true, 16, 2},
    {"Deblock8Hor", Deblock8Hor, Kind::AnnexJ8, false, 8, 2},
    {"Deblock8Ver", Deblock8Ver, Kind::AnnexJ8, true, 8, 2},
    {"MPEG4Hor", zyniFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR, Kind::MPEG4, false, 8, 5},
    {"MPEG4Ver", zyniFilterDeblocking8x8VerEdge_MPEG4_8u_C1IR, Kind::MPEG4, true, 8, 5},
};

// Fills that hit every branch: random, steps across the edge of random height with noise, flat areas.
void FillEdge(Block<uint8_t>& b, const EdgeCase& c, zyntest::Random& random, int fill) {
  const int across = 2 * c.before;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const int k = c.vertical ? x : y;  // position across the edge
      int v;
      if (fill == 0) {
        v = int(random.Uniform(0, 255));
      } else if (fill < 4) {
        // Fills 1 to 3 put a step of 7, 14 or 21 on the edge with noise of at most 1, 2 or 3 on
        // each sample.
        const int base = 100, step = fill * 7;
        v = base + (k >= across / 2 ? step : 0) + int(random.Uniform(-fill, fill));
      } else {
        v = fill == 4 ? 0 : 255;
      }
      b.Set(x, y, uint8_t(Clip255(v)));
    }
}

TEST(BlockEdgeFilters, MatchTheRulesLineByLine) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (const EdgeCase& c : kEdgeCases) {
    const int across = 2 * c.before;
    for (int trial = 0; trial < 120; ++trial) {
      const int qp = int(random.Uniform(1, 31));
      // Some trials draw thresholds at the limits of the rule: no difference meets a negative
      // thr1, and a thr2 above 9 is out of reach of the count.
      const int thr1 = trial % 5 == 0 ? int(random.Uniform(-3, 300)) : 2,
                thr2 = trial % 7 == 0 ? int(random.Uniform(-2, 12)) : 6;
      const int width = c.vertical ? across : c.lines, height = c.vertical ? c.lines : across;
      Block<uint8_t> b(width, height, (trial % 2 ? -1 : 1) * (width + 3), 1);
      FillEdge(b, c, random, trial % 6);
      if (trial % 6 == 0 && c.kind == Kind::MPEG4) {  // DC-offset lines: a smooth ramp
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) b.Set(x, y, uint8_t(90 + (c.vertical ? x : y) + int(random.Uniform(0, 2))));
      }
      // The filters work in place, so the samples are copied first. The copy is packed: its rows
      // are width apart, whatever the step.
      const std::vector<uint8_t> before = b.Samples();
      // The calls take the first sample after the edge and read c.before samples on its other
      // side.
      uint8_t* edge = c.vertical ? b.Data() + c.before : b.Row(c.before);
      ASSERT_EQ(c.call(edge, b.Step(), qp, thr1, thr2), StatusOk);
      for (int line = 0; line < c.lines; ++line) {
        Line s;
        for (int k = 0; k < across; ++k) s.push_back(c.vertical ? before[line * width + k] : before[k * width + line]);
        Line want = c.kind == Kind::Boundary   ? Boundary(s)
                    : c.kind == Kind::AnnexJ16 ? AnnexJ(s, 0)
                    : c.kind == Kind::AnnexJ8  ? AnnexJ(s, qp)
                                               : DeblockMPEG4(s, qp, thr1, thr2);
        // Samples that must stay, such as the two outermost of an MPEG-4 line, are compared too.
        for (int k = 0; k < across; ++k)
          ASSERT_EQ(c.vertical ? b.Get(k, line) : b.Get(line, k), want[k])
              << c.name << " trial " << trial << " line " << line << " tap " << k;
      }
      ASSERT_TRUE(b.GapsIntact()) << c.name;
    }
  }
}

TEST(BlockEdgeFilters, WorkedValues) {
  // Annex J, QP 1 (STRENGTH 1): d = 3 leaves B and C, d = 1 moves them by one.
  EXPECT_EQ(AnnexJ({0, 0, 6, 0}, 1), (Line{0, 0, 6, 0}));  // d = 24 / 8 = 3: d1 = 0
  uint8_t plane[4 * 8];  // A, B, C, D = 10, 10, 12, 10: d = (10 - 40 + 48 - 10) / 8 = 1
  // d1 = 1 gives d2 a limit of 1 / 2 = 0, so A and D keep 10 while B rises and C falls to 11.
  for (int x = 0; x < 8; ++x) plane[x] = 10, plane[8 + x] = 10, plane[16 + x] = 12, plane[24 + x] = 10;
  ASSERT_EQ(zyniFilterDeblocking8x8HorEdge_H263_8u_C1IR(plane + 16, 8, 1), StatusOk);
  for (int x = 0; x < 8; ++x)
    ASSERT_EQ(std::vector<int>({plane[x], plane[8 + x], plane[16 + x], plane[24 + x]}),
              (std::vector<int>{10, 11, 11, 10}));
  // A flat edge is left alone by every filter.
  for (const EdgeCase& c : kEdgeCases) {
    std::vector<uint8_t> flat(16 * 16, 77);
    // Column or row 5 leaves the five samples that the MPEG-4 filters read before the edge.
    uint8_t* edge = c.vertical ? flat.data() + 16 * 0 + 5 : flat.data() + 16 * 5;
    ASSERT_EQ(c.call(edge, 16, 9, 2, 6), StatusOk);
    for (uint8_t v : flat) ASSERT_EQ(v, 77) << c.name;
  }
}

TEST(BlockEdgeFilters, RefuseNullPointersAndBadQuantizers) {
  uint8_t area[16 * 16];
  memset(area, 3, sizeof area);
  for (const EdgeCase& c : kEdgeCases) {
    EXPECT_EQ(c.call(nullptr, 16, 4, 2, 6), StatusNullPointer) << c.name;
    if (c.kind == Kind::AnnexJ8 || c.kind == Kind::MPEG4) {
      // The accepted range is 1 to 31, so 0 and 32 are the nearest values outside it.
      for (int32_t qp : {0, 32, -1})
        EXPECT_EQ(c.call(area + 16 * 6 + 6, 16, qp, 2, 6), StatusBadQuantizer) << c.name << " " << qp;
    }
  }
  for (uint8_t v : area) ASSERT_EQ(v, 3);
}

// ---- Deringing ---------------------------------------------------------------------------------------------

TEST(Deringing, ThresholdsFollowTheRangesOfTheBlocks) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int trial = 0; trial < 200; ++trial) {
    Block<uint8_t> y(16, 16, 19, 1), cb(8, 8, 9, 1), cr(8, 8, -11, 1);
    for (int k = 0; k < 4; ++k) {
      // Every third trial keeps the ranges at 20 or less, so that the case below 16 occurs; the
      // other trials can go past 64.
      const int lo = int(random.Uniform(0, 200)), spread = int(random.Uniform(0, trial % 3 == 0 ? 20 : 100));
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          y.Set(8 * (k & 1) + c, 8 * (k >> 1) + r, uint8_t(std::min(255, lo + int(random.Uniform(0, spread)))));
    }
    cb.FillRandom(random, 0, 255);
    cr.FillRandom(random, 40, 60);
    int32_t thr[6];
    ASSERT_EQ(
        zyniFilterDeringingThreshold_MPEG4_8u_P3R(y.Data(), y.Step(), cb.Data(), cb.Step(), cr.Data(), cr.Step(), thr),
        StatusOk);
    const auto mm = [](const Block<uint8_t>& b, int x0, int y0) {
      int mx = 0, mn = 255;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          mx = std::max<int>(mx, b.Get(x0 + c, y0 + r)), mn = std::min<int>(mn, b.Get(x0 + c, y0 + r));
      return std::pair<int, int>(mx, mn);
    };
    std::pair<int, int> luma[4];
    int kmax = 0;
    for (int k = 0; k < 4; ++k) {
      luma[k] = mm(y, 8 * (k & 1), 8 * (k >> 1));
      // The strict comparison keeps the first block on a tie. This matters because the midpoint of
      // that block may be lent to others.
      if (luma[k].first - luma[k].second > luma[kmax].first - luma[kmax].second) kmax = k;
    }
    const int maxRange = luma[kmax].first - luma[kmax].second;
    for (int k = 0; k < 4; ++k) {
      const int range = luma[k].first - luma[k].second;
      // A flat block beside a busy one borrows its midpoint: blocks spanning 40 to 140 and 60 to
      // 70 both get 181 >> 1 = 90, where the second alone would get 65. If no luma range reaches
      // 16, all four thresholds are 0.
      const auto& src = maxRange >= 64 && range < 32 ? luma[kmax] : luma[k];
      ASSERT_EQ(thr[k], maxRange < 16 ? 0 : (src.first + src.second + 1) >> 1) << trial << " block " << k;
    }
    // Chroma uses its own midpoint whatever its range, with no zeroing and no borrowing.
    const auto c1 = mm(cb, 0, 0), c2 = mm(cr, 0, 0);
    ASSERT_EQ(thr[4], (c1.first + c1.second + 1) >> 1);
    ASSERT_EQ(thr[5], (c2.first + c2.second + 1) >> 1);
  }
  int32_t thr[6];
  uint8_t block[256] = {};
  EXPECT_EQ(zyniFilterDeringingThreshold_MPEG4_8u_P3R(nullptr, 16, block, 8, block, 8, thr), StatusNullPointer);
  EXPECT_EQ(zyniFilterDeringingThreshold_MPEG4_8u_P3R(block, 16, nullptr, 8, block, 8, thr), StatusNullPointer);
  EXPECT_EQ(zyniFilterDeringingThreshold_MPEG4_8u_P3R(block, 16, block, 8, nullptr, 8, thr), StatusNullPointer);
  EXPECT_EQ(zyniFilterDeringingThreshold_MPEG4_8u_P3R(block, 16, block, 8, block, 8, nullptr), StatusNullPointer);
}

TEST(Deringing, SmoothingMatchesTheWindowRule) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int trial = 0; trial < 300; ++trial) {
    // The 3x3 window reaches one sample past the 8x8 block, so the source has a border of one;
    // hence Row(1) + 1 in the call and the offset in at.
    Block<uint8_t> src(10, 10, trial % 2 ? -13 : 12, 1), dst(8, 8, 9, 1);
    if (trial % 3 == 0) {
      src.FillRandom(random, 0, 255);
    } else {  // two flat-ish regions, so that many windows are uniform
      const int split = int(random.Uniform(0, 10));
      // The regions span 40 to 80 and 160 to 200, so a threshold of 120 separates them and only
      // windows on their boundary are mixed.
      for (int yy = 0; yy < 10; ++yy)
        for (int x = 0; x < 10; ++x) src.Set(x, yy, uint8_t((x + yy > split ? 180 : 60) + random.Uniform(-20, 20)));
    }
    dst.FillRandom(random, 0, 255);
    const int qp = int(random.Uniform(1, 31));
    const int threshold = trial % 10 == 0 ? int(random.Uniform(-5, 300)) : 120;
    ASSERT_EQ(
        zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(src.Row(1) + 1, src.Step(), dst.Data(), dst.Step(), qp, threshold),
        StatusOk);
    const auto at = [&](int x, int yy) { return int(src.Get(x + 1, yy + 1)); };
    for (int yy = 0; yy < 8; ++yy)
      for (int x = 0; x < 8; ++x) {
        int ones = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) ones += at(x + dx, yy + dy) >= threshold;
        int want = at(x, yy);
        // A mixed window is copied unfiltered, which preserves edges. A threshold of 0 or less
        // makes each window uniform. With qp 1 the limit below would be 0, so nothing could change
        // anyway.
        if (qp > 1 && (ones == 0 || ones == 9)) {
          const int f = (4 * at(x, yy) + 2 * (at(x, yy - 1) + at(x - 1, yy) + at(x + 1, yy) + at(x, yy + 1)) +
                         at(x - 1, yy - 1) + at(x + 1, yy - 1) + at(x - 1, yy + 1) + at(x + 1, yy + 1) + 8) >>
                        4;
          // The result lies between the centre sample and f, both within 0 to 255, so no clipping
          // is needed. With qp 7 a sample moves by at most 3.
          want = std::clamp(f, want - (qp >> 1), want + (qp >> 1));
        }
        ASSERT_EQ(dst.Get(x, yy), want) << trial << " at " << x << "," << yy;
      }
    ASSERT_TRUE(dst.GapsIntact());
  }
}

TEST(Deringing, SmoothingRefusesBadArguments) {
  uint8_t src[100], dst[64];
  memset(src, 1, sizeof src);
  memset(dst, 5, sizeof dst);
  EXPECT_EQ(zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(nullptr, 10, dst, 8, 4, 0), StatusNullPointer);
  EXPECT_EQ(zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(src + 11, 10, nullptr, 8, 4, 0), StatusNullPointer);
  // src + 11 is the first sample inside the border. A run would write 1s over the 5s in dst.
  EXPECT_EQ(zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(src + 11, 10, dst, 8, 0, 0), StatusBadQuantizer);
  EXPECT_EQ(zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(src + 11, 10, dst, 8, 32, 0), StatusBadQuantizer);
  for (uint8_t v : dst) ASSERT_EQ(v, 5);
}

}  // namespace
