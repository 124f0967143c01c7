// The stateless deinterlacers against the arithmetic of their definitions, on exact-footprint planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "vpp/picture.h"
#include "zynqo.h"

namespace {

using namespace vpptest;

// Checks each stateless deinterlacer by recomputing the expected output sample by sample in plain
// scalar code and comparing it with what the function wrote. Source and Dest wrap the planes and
// let the tests address samples in region coordinates, so a row of -1 or h names a spare line
// instead of leaving the buffer. The reference reads the Image copy in Source, while the function
// reads the plane it was copied from. Untouched output is recognised by a fill mark, and the last
// test uses the same idea to show that rejected arguments leave the destination as it was.
constexpr int kWidths[] = {1, 2, 3, 5, 16, 17, 33, 70};
// Starts at 2 because the edge and median functions answer StatusBadSize for a height of 1, as the
// bad-argument table expects. The triangle test has its own list, since its minimum is 3.
constexpr int kHeights[] = {2, 3, 4, 5, 9};

// Source planes with two spare lines above and one below the region; row 0 of the region is line 2 of the plane.
struct Source {
  Plane plane;
  Image image;  // lines -2 .. height, as rows 0 .. height + 2
  // A region of h lines needs h + 3 plane lines: two above for the triangle filter's band modes,
  // which start one line early and read one further up, and one below for filters that look at row
  // h.
  Source(int w, int h, zyntest::Random& random, int spread = 40) : plane(w, h + 3, w + 5, 3) {
    FillNoisyRamp(plane, random, spread);
    // Must follow the fill: at() reads this copy and not the plane, so an earlier copy would make
    // every reference value wrong.
    image = ImageOf(plane);
  }
  const uint8_t* Region() const { return plane.Row(2); }
  // Valid for y from -2 to the region height; y = -1 reads image row 1.
  int at(int x, int y) const { return image.at(x, y + 2); }
};

// The destination, also with a spare line above, filled with a mark that the reference keeps where nothing is
// written.
struct Dest {
  Plane plane;
  explicit Dest(int w, int h) : plane(w, h + 1, w + 3, 1) {
    // Marks the spare line too, so a write above the region shows up as a changed value at y = -1.
    for (int y = 0; y < h + 1; ++y)
      for (int x = 0; x < w; ++x) plane.Set(x, y, 0x3C);
  }
  uint8_t* Region() { return plane.Row(1); }
  int at(int x, int y) const { return plane.Get(x, y + 1); }
};

TEST(DeinterlaceEdgeDetect, MatchesTheDefinition) {
  zyntest::Random random(11);
  for (int w : kWidths)
    for (int h : kHeights)
      for (int rebuilt : {0, 1, 3})
        for (int copyBorder : {0, 1}) {
          Source src(w, h, random);
          Dest dst(w, h);
          // Only the low bit of rebuilt counts in the reference, so 3 must give the same result as
          // 1.
          ASSERT_EQ(zyniDeinterlaceEdgeDetect_8u_C1R(src.Region(), src.plane.Step(), dst.Region(), dst.plane.Step(), w,
                                                     h, rebuilt, copyBorder),
                    StatusOk);
          const int below = rebuilt & 1;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              // U and L are the source rows above and below the rebuilt position. With below = 0,
              // row 5 is built from rows 4 and 5; with below = 1, from rows 5 and 6.
              const int U = y - 1 + below, L = U + 1;
              int want;
              // The copied row is the one whose pair leaves the region: row 0 would need row -1,
              // or row h - 1 would need row h. Without copyBorder those spare lines are really
              // read.
              if (copyBorder && y == (below ? h - 1 : 0))
                want = src.at(x, y);
              else if (x == 0 || x == w - 1)
                want = src.at(x, y);
              else
                want = EdgeDirected(src.at(x - 1, U), src.at(x, U), src.at(x + 1, U), src.at(x - 1, L), src.at(x, L),
                                    src.at(x + 1, L));
              ASSERT_EQ(dst.at(x, y), want) << w << "x" << h << " " << rebuilt << copyBorder << " at " << x << "," << y;
            }
          EXPECT_EQ(dst.at(0, -1), 0x3C);
          EXPECT_TRUE(dst.plane.GapsIntact());
        }
}

TEST(DeinterlaceEdgeDetect, TieRules) {
  // U = 10 20 30, L = 30 25 10: both diagonals differ by 0, the tie goes to (U[x+1], L[x-1]).
  const uint8_t src[2][3] = {{10, 20, 30}, {30, 25, 10}};
  uint8_t out[2][3] = {};
  // Row 0 is built from both source rows, and column 1 is the only one with neighbours on both
  // sides, so out[0][1] is the single directed sample.
  ASSERT_EQ(zyniDeinterlaceEdgeDetect_8u_C1R(&src[0][0], 3, &out[0][0], 3, 3, 2, 1, 1), StatusOk);
  // The other diagonal would give 10 and the vertical pair (20 + 25 + 1) / 2 = 23, so 30
  // identifies the direction chosen.
  EXPECT_EQ(out[0][1], (30 + 30 + 1) / 2);
  // A diagonal equal to the vertical loses to it.
  const uint8_t flat[2][3] = {{0, 50, 100}, {100, 50, 0}};
  // All three differences are 0 here. Either diagonal would give 100 or 0, so 50 can only come
  // from the vertical pair.
  ASSERT_EQ(zyniDeinterlaceEdgeDetect_8u_C1R(&flat[0][0], 3, &out[0][0], 3, 3, 2, 1, 1), StatusOk);
  EXPECT_EQ(out[0][1], 50);
}

TEST(DeinterlaceTriangle, MatchesTheDefinitionInEveryBandMode) {
  zyntest::Random random(12);
  for (int w : kWidths)
    for (int h : {3, 4, 7, 11})
      for (int mode : {1, 4, 16, 0, 5})
        for (uint32_t weight : {128u, 126u, 2u, 0u, 160u, 255u, 256u, 300u, 0xFFFFFFFFu})
          for (int channels : {1, 2}) {
            // The filter mixes samples of one column only, so two interleaved channels can be
            // checked as a plane twice as wide.
            const int n = w * channels;
            Source src(n, h, random, 120);
            Dest dst(n, h);
            const auto fn = channels == 1 ? zyniDeinterlaceFilterTriangle_8u_C1R : zyniDeinterlaceFilterTriangle_8u_C2R;
            ASSERT_EQ(fn(src.Region(), src.plane.Step(), dst.Region(), dst.plane.Step(), w, h, weight, mode), StatusOk);
            // Weights from 256 up act as 256, compared while still unsigned so that 0xFFFFFFFF
            // does not turn into -1. A weight of 126 leaves 65 for each neighbour; 255 leaves (256
            // - 255) >> 1 = 0, so the neighbours drop out and a sample of 255 becomes 254.
            const int wc = weight < 256 ? int(weight) : 256, wn = (256 - wc) >> 1;
            // Band modes filter rows -1 to h - 2, the first landing in the destination's spare
            // line and reading source row -2. The other modes copy row 0 and filter from row 1.
            // The last row is copied except in modes 1 and 4, where the mark must survive.
            const bool band = mode == 4 || mode == 16;
            for (int y = -1; y < h; ++y)
              for (int x = 0; x < n; ++x) {
                int want = 0x3C;
                const bool filtered = y >= (band ? -1 : 1) && y <= h - 2;
                if (filtered)
                  want = ((src.at(x, y - 1) + src.at(x, y + 1)) * wn + src.at(x, y) * wc) >> 8;
                else if (y == 0 && !band)
                  want = src.at(x, 0);
                else if (y == h - 1 && mode != 1 && mode != 4)
                  want = src.at(x, h - 1);
                ASSERT_EQ(dst.at(x, y), want)
                    << n << "x" << h << " mode " << mode << " wc " << weight << " at " << x << "," << y;
              }
            EXPECT_TRUE(dst.plane.GapsIntact());
          }
}

TEST(DeinterlaceMedianThreshold, MatchesTheDefinition) {
  zyntest::Random random(13);
  for (int w : kWidths)
    for (int h : kHeights)
      for (int rebuilt : {0, 1})
        for (int copyBorder : {0, 1})
          for (int threshold : {-3, 0, 1, 9, 255, 256, 1000}) {
            Source src(w, h, random);
            Dest dst(w, h);
            ASSERT_EQ(zyniDeinterlaceMedianThreshold_8u_C1R(src.Region(), src.plane.Step(), dst.Region(),
                                                            dst.plane.Step(), w, h, threshold, rebuilt, copyBorder),
                      StatusOk);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const int c = src.at(x, y);
                int want = c;
                // Rows of the other parity are plain copies. With copyBorder the first and last
                // rows are copies as well; without it, a rebuilt row there takes its missing
                // neighbour from a spare line.
                if (y % 2 == rebuilt && !(copyBorder && (y == 0 || y == h - 1))) {
                  // The median replaces the sample only when it differs by at least the threshold.
                  // With 10 above, 50 here and 20 below, the median is 20 and the difference 30,
                  // so a threshold of 9 gives 20. Thresholds of 0 or less take the median
                  // everywhere, and 256 or more keep every sample.
                  const int med = Median3(src.at(x, y - 1), c, src.at(x, y + 1));
                  want = AbsDiff(med, c) < threshold ? c : med;
                }
                ASSERT_EQ(dst.at(x, y), want) << w << "x" << h << " t " << threshold << " at " << x << "," << y;
              }
            EXPECT_EQ(dst.at(0, -1), 0x3C);
            EXPECT_TRUE(dst.plane.GapsIntact());
          }
}

TEST(DeinterlaceMotionAdaptive, MatchesTheDefinition) {
  zyntest::Random random(14);
  for (int w : kWidths)
    for (int h : {1, 2, 3, 4, 7})
      for (int threshold : {0, 7, 40, 300})
        for (int order = 0; order < 2; ++order)
          for (int kept = 0; kept < 2; ++kept)
            for (int copyKept : {0, 1})
              for (int stillWindow : {0, 1}) {
                // Four nearly equal frames, so that still and moving samples both occur, sharing one step.
                Plane all(w, 4 * h, w + 2, 1);
                Image base(w, h);
                for (int& v : base.v) v = int(random.Uniform(0, 255));
                std::vector<Image> im(4, base);
                const uint8_t* ptr[4];
                for (int f = 0; f < 4; ++f) {
                  // Any two frames differ by at most 12 in a sample, so threshold 0 makes
                  // everything moving, 40 and 300 make everything still, and 7 gives a mixture.
                  for (int& v : im[f].v) v = std::clamp(v + int(random.Uniform(-6, 6)), 0, 255);
                  for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) all.Set(x, f * h + y, uint8_t(im[f].at(x, y)));
                  // The frames are stacked in one plane, frame f starting at row f * h, which is
                  // why one step serves all four pointers.
                  ptr[f] = all.Row(f * h);
                }
                Dest dst(w, h);
                ASSERT_EQ(zyniDeinterlaceMotionAdaptive_8u_C1(ptr, all.Step(), dst.Region(), dst.plane.Step(), w, h,
                                                              threshold, order, kept, copyKept, stillWindow),
                          StatusOk);
                // K supplies the kept lines and R, the frame just before it, the candidate for the
                // rebuilt ones: frames 1 and 0 when order equals kept, otherwise 2 and 1.
                const Image& K = im[order == kept ? 1 : 2];
                const Image& R = im[order == kept ? 0 : 1];
                for (int y = 0; y < h; ++y)
                  for (int x = 0; x < w; ++x) {
                    int want = 0x3C;
                    if (y % 2 == kept) {
                      if (copyKept) want = K.at(x, y);
                    } else if (y == 0 || y == h - 1) {
                      // A rebuilt line at the edge lacks a neighbour on one side, so it is taken
                      // from K whatever copyKept says.
                      want = K.at(x, y);
                    } else {
                      const int t = R.at(x, y), a = K.at(x, y - 1), b = K.at(x, y + 1);
                      // Still needs eleven differences below the threshold: this one, and five on
                      // each neighbouring line. Frames 0 and 3 are not compared with each other.
                      bool still = AbsDiff(K.at(x, y), t) < threshold;
                      for (int n : {y - 1, y + 1}) {
                        const int p0 = im[0].at(x, n), p1 = im[1].at(x, n), p2 = im[2].at(x, n), p3 = im[3].at(x, n);
                        for (int d :
                             {AbsDiff(p1, p0), AbsDiff(p1, p2), AbsDiff(p1, p3), AbsDiff(p0, p2), AbsDiff(p2, p3)})
                          still = still && d < threshold;
                      }
                      if (still && !stillWindow) {
                        want = t;
                      } else {
                        const int k = still ? 30 : 6;
                        const int lo = std::max(t - k, 0), hi = std::min(t + k, 235);
                        // The candidate is replaced only when both neighbours lie beyond the same
                        // end of the window. For a moving t = 100 the window is 94 to 106:
                        // neighbours 110 and 120 give 115, while 90 and 120 keep 100.
                        want = ((a < lo && b < lo) || (a > hi && b > hi)) ? (a + b + 1) >> 1 : t;
                      }
                    }
                    ASSERT_EQ(dst.at(x, y), want) << w << "x" << h << " at " << x << "," << y;
                  }
                EXPECT_TRUE(dst.plane.GapsIntact());
              }
}

TEST(DeinterlaceMotionAdaptive, StillWindowStopsAt235) {
  // One rebuilt line between two kept ones; every frame equal, so the sample is still with t = 220.
  for (auto [a, b, want] : {std::tuple{236, 240, 238}, {230, 240, 220}}) {
    uint8_t frame[3] = {uint8_t(a), 220, uint8_t(b)};
    const uint8_t* planes[4] = {frame, frame, frame, frame};
    uint8_t out[3] = {};
    // The window around 220 would reach 250 but is cut at 235. Both 236 and 240 exceed that,
    // giving (236 + 240 + 1) >> 1 = 238; 230 does not, so the second case keeps 220.
    ASSERT_EQ(zyniDeinterlaceMotionAdaptive_8u_C1(planes, 1, out, 1, 1, 3, 10, 0, 0, 0, 1), StatusOk);
    EXPECT_EQ(out[1], want);
  }
}

TEST(StatelessDeinterlacers, BadArgumentsWriteNothing) {
  uint8_t src[64] = {}, dst[64];
  const uint8_t* planes[4] = {src, src, src, src};
  // The array pointer is valid and only one entry is null, which tests the check of each plane
  // apart from that of the array.
  const uint8_t* holed[4] = {src, src, nullptr, src};
  struct Case {
    const char* what;
    ZynStatus status;
    ZynStatus (*call)(const uint8_t* s, uint8_t* d, const uint8_t* const* p);
  };
  const Case cases[] = {
      {"edge null", StatusNullPointer,
       [](const uint8_t* s, uint8_t*, const uint8_t* const*) {
         return zyniDeinterlaceEdgeDetect_8u_C1R(s, 4, nullptr, 4, 4, 4, 0, 1);
       }},
      {"edge width", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceEdgeDetect_8u_C1R(s, 4, d, 4, 0, 4, 0, 1);
       }},
      {"edge height", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceEdgeDetect_8u_C1R(s, 4, d, 4, 4, 1, 0, 1);
       }},
      {"triangle null", StatusNullPointer,
       [](const uint8_t*, uint8_t* d, const uint8_t* const*) {
         // Width and height are bad as well, so this also fixes the order: the null check comes
         // before the size check.
         return zyniDeinterlaceFilterTriangle_8u_C1R(nullptr, 4, d, 4, 0, 0, 128, 0);
       }},
      {"triangle height", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceFilterTriangle_8u_C1R(s, 4, d, 4, 0, 2, 128, 0);
       }},
      {"triangle width", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceFilterTriangle_8u_C1R(s, 4, d, 4, 0, 3, 128, 0);
       }},
      {"triangle C2 null", StatusNullPointer,
       [](const uint8_t* s, uint8_t*, const uint8_t* const*) {
         return zyniDeinterlaceFilterTriangle_8u_C2R(s, 4, nullptr, 4, 2, 4, 128, 0);
       }},
      {"triangle C2 height", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceFilterTriangle_8u_C2R(s, 4, d, 4, 2, 2, 128, 0);
       }},
      {"triangle C2 width", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceFilterTriangle_8u_C2R(s, 4, d, 4, 0, 4, 128, 0);
       }},
      {"median null", StatusNullPointer,
       [](const uint8_t*, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceMedianThreshold_8u_C1R(nullptr, 4, d, 4, 4, 4, 5, 0, 1);
       }},
      {"median height", StatusBadSize,
       [](const uint8_t* s, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceMedianThreshold_8u_C1R(s, 4, d, 4, 4, 1, 5, 0, 1);
       }},
      {"motion null", StatusNullPointer,
       [](const uint8_t*, uint8_t* d, const uint8_t* const*) {
         return zyniDeinterlaceMotionAdaptive_8u_C1(nullptr, 4, d, 4, 4, 4, 5, 0, 0, 1, 1);
       }},
      {"motion plane", StatusNullPointer,
       [](const uint8_t*, uint8_t* d, const uint8_t* const* p) {
         return zyniDeinterlaceMotionAdaptive_8u_C1(p, 4, d, 4, 4, 4, 5, 0, 0, 1, 1);
       }},
  };
  for (const Case& c : cases) {
    memset(dst, 0x77, sizeof dst);
    // The case is picked by its text, so renaming it in the table would hand it the complete
    // planes.
    const bool holes = std::string(c.what) == "motion plane";
    EXPECT_EQ(c.call(src, dst, holes ? holed : planes), c.status) << c.what;
    for (uint8_t v : dst) ASSERT_EQ(v, 0x77) << c.what;
  }
  // The motion test accepts a height of 1, so 0 is the first height refused here.
  EXPECT_EQ(zyniDeinterlaceMotionAdaptive_8u_C1(planes, 4, dst, 4, 4, 0, 5, 0, 0, 1, 1), StatusBadSize);
}

}  // namespace
