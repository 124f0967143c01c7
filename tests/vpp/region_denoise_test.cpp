// The adaptive, smoothing and mosquito-noise denoisers against their definitions, on planes whose region of
// interest sits anywhere from the corner to the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "vpp/picture.h"
#include "zynqo.h"

namespace {

using namespace vpptest;

// A plane of pw x ph and a region of w x h at (x, y). The windows of the denoisers are clipped to
// the plane, not to the region, so both sizes are needed.
struct Roi {
  int pw, ph, x, y, w, h;
};

// Regions on every side of the plane and inside it, of sizes that cut windows.
const Roi kRois[] = {{9, 7, 0, 0, 9, 7},     {9, 7, 1, 2, 6, 4}, {20, 11, 3, 0, 17, 11}, {20, 11, 0, 4, 5, 5},
                     {33, 17, 2, 3, 28, 13}, {5, 5, 1, 1, 3, 3}, {40, 3, 0, 0, 40, 3},   {75, 12, 3, 2, 70, 9}};

// A destination plane marked with 0x3C, so that samples outside the ROI show whether they were written.
struct MarkedPlane : Plane {
  MarkedPlane(int w, int h) : Plane(w, h, w + 3, 1) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, 0x3C);
  }
};

// An ASSERT in a helper ends only the helper, so the calling test goes on after a failure here.
void ExpectOutsideUntouched(const Plane& dst, const Roi& r) {
  for (int y = 0; y < r.ph; ++y)
    for (int x = 0; x < r.pw; ++x)
      if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) {
        ASSERT_EQ(dst.Get(x, y), 0x3C) << x << "," << y;
      }
  EXPECT_TRUE(dst.GapsIntact());
}

// ---- Adaptive denoiser --------------------------------------------------------------------------------------

// The three frames stacked in one plane: as images for the reference, as plane origins for the filter.
struct Frames {
  // f holds copies, whereas src points into the plane given to the constructor, which therefore
  // has to outlive this object. Index 1 is the frame being filtered, 0 and 2 are its neighbours.
  Image f[3];
  const uint8_t* src[3];
  Frames(const Plane& all, const Roi& r) {
    for (int k = 0; k < 3; ++k) {
      f[k] = Image(r.pw, r.ph);
      for (int y = 0; y < r.ph; ++y)
        for (int x = 0; x < r.pw; ++x) f[k].at(x, y) = all.Get(x, k * r.ph + y);
      src[k] = all.Row(k * r.ph);
    }
  }
};

// X and Y count from the region's corner. The current frame contributes its whole window, the
// other two only samples close to the centre value.
int AdaptiveReference(const Image f[3], const Roi& r, int X, int Y, int rx, int ry, int threshold, int mode) {
  const int x = r.x + X, y = r.y + Y, c = f[1].at(x, y);
  int64_t sc = 0, nc = 0, sb = 0, nb = 0, sa = 0, na = 0;
  // The window is cut at the plane's edge, not at the region's, so samples outside the region take
  // part and n varies near the edge.
  for (int v = std::max(0, y - ry); v <= std::min(r.ph - 1, y + ry); ++v)
    for (int u = std::max(0, x - rx); u <= std::min(r.pw - 1, x + rx); ++u) {
      sc += f[1].at(u, v), ++nc;
      // The comparison is strict: threshold 0 matches nothing, not even equal samples.
      if (AbsDiff(c, f[0].at(u, v)) < threshold) sb += f[0].at(u, v), ++nb;
      if (AbsDiff(c, f[2].at(u, v)) < threshold) sa += f[2].at(u, v), ++na;
    }
  int64_t s = sc, n = nc;
  // If neither neighbour frame has a match, the result is the spatial mean alone. Otherwise each
  // of them adds either all its matches or just the sample at the same place: modes 1 and 3 take
  // the matches of frame 0, modes 2 and 3 those of frame 2. Mode 0 thus adds exactly two samples
  // to a 3 x 3 window, n = 11, and even the single samples need a match somewhere.
  if (nb + na) {
    s += (mode == 1 || mode == 3 ? sb : f[0].at(x, y)) + (mode >= 2 ? sa : f[2].at(x, y));
    n += (mode == 1 || mode == 3 ? nb : 1) + (mode >= 2 ? na : 1);
  }
  // The choice depends on the full window size, not on the clipped count, so a large window
  // divides exactly even in a corner.
  if ((2 * rx + 1) * (2 * ry + 1) > 257) return int(s / n);
  // A rounded 16-bit reciprocal: n = 25 gives 2621. White then yields (2621 * 6375) >> 16 = 254,
  // so the result may fall just below the true mean and must not be replaced by a division.
  const int64_t recip = int64_t(65535.0 / double(n) + 0.5);
  // The cap is needed where the reciprocal was rounded up: n = 700 gives 94, and white would
  // become (94 * 700 * 255) >> 16 = 256.
  return int(std::min<int64_t>(255, (recip * s) >> 16));
}

TEST(DenoiseAdaptive, MatchesTheDefinition) {
  zyntest::Random random(31);
  for (const Roi& r : kRois)
    for (auto [rx, ry] : {std::pair{1, 1}, {2, 2}, {1, 3}, {3, 1}})
      for (int mode = 0; mode < 4; ++mode)
        for (int threshold : {0, 10, 300}) {
          // InitAlloc answers StatusBadSize for a region narrower or lower than the radius, as the
          // BadArguments test checks.
          if (r.w < rx || r.h < ry) continue;
          Plane all(r.pw, 3 * r.ph, r.pw + 2, 1);
          FillNoisyRamp(all, random, 25);
          const Frames frames(all, r);
          const Image* f = frames.f;
          const uint8_t* const* src = frames.src;
          DenoiseAdaptiveState* state = nullptr;
          ASSERT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, r.w, r.h, rx, ry), StatusOk);
          MarkedPlane dst(r.pw, r.ph);
          ASSERT_EQ(zyniFilterDenoiseAdaptive_8u_C1R(src, all.Step(), dst.Data(), dst.Step(), r.pw, r.ph, r.x, r.y, r.w,
                                                     r.h, rx, ry, threshold, mode, state),
                    StatusOk);
          for (int Y = 0; Y < r.h; ++Y)
            for (int X = 0; X < r.w; ++X) {
              const int x = r.x + X, y = r.y + Y;
              // The outermost ring of the plane is copied from the middle frame. It depends on
              // plane coordinates, so a region that does not touch the plane's edge has no such
              // samples.
              const bool border = x == 0 || y == 0 || x == r.pw - 1 || y == r.ph - 1;
              const int want = border ? f[1].at(x, y) : AdaptiveReference(f, r, X, Y, rx, ry, threshold, mode);
              ASSERT_EQ(dst.Get(x, y), want) << r.pw << "x" << r.ph << " mode " << mode << " at " << X << "," << Y;
            }
          ExpectOutsideUntouched(dst, r);
          EXPECT_EQ(zyniFilterDenoiseAdaptiveFree_8u_C1(state), StatusOk);
        }
}

// Every window shape up to and a little past the vector kernels' 85 samples, each with random thresholds and modes,
// over bands of flat, white, lightly noisy and fully random content, so that counts and sums take all their values.
// Each row's inner part spans a 32-byte vector, a 16-byte one and a few single samples.
TEST(DenoiseAdaptive, MatchesTheDefinitionForEveryWindowShape) {
  zyntest::Random random(57);
  for (int rx = 1; rx <= 14; ++rx)
    for (int ry = 1; ry <= 14; ++ry) {
      // Window size is limited to 100 samples, which keeps every shape here on the reciprocal
      // path.
      if ((2 * rx + 1) * (2 * ry + 1) > 100) continue;
      // The region leaves one sample free on each side, so the copied ring never falls inside it
      // and the reference applies everywhere. Whole windows fit at pw - 2 * rx = 52 columns, that
      // is 32 + 16 + 4.
      const Roi r{2 * rx + 52, 2 * ry + 5, 1, 1, 2 * rx + 50, 2 * ry + 3};
      Plane all(r.pw, 3 * r.ph, r.pw + 1, 1);
      for (int x0 = 0; x0 < r.pw; x0 += 12) {
        const int base = int(random.Uniform(0, 5)) == 0 ? 255 : int(random.Uniform(0, 255));
        const int spread = std::array{0, 2, 12, 255}[random.Uniform(0, 3)];
        // A band runs through all three stacked frames with the same base, so samples of different
        // frames are close enough to match.
        for (int y = 0; y < all.Height(); ++y)
          for (int x = x0; x < std::min(r.pw, x0 + 12); ++x)
            all.Set(x, y, uint8_t(std::clamp(base + int(random.Uniform(-spread, spread)), 0, 255)));
      }
      const Frames frames(all, r);
      const Image* f = frames.f;
      const uint8_t* const* src = frames.src;
      DenoiseAdaptiveState* state = nullptr;
      ASSERT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, r.w, r.h, rx, ry), StatusOk);
      // One state serves all draws: it depends on region and radius, while threshold and mode are
      // given with each call.
      for (int draw = 0; draw < 3; ++draw) {
        // Small thresholds are favoured, as they split the lightly noisy bands into matching and
        // other samples.
        const int threshold = int(random.Uniform(0, 3)) == 0 ? int(random.Uniform(0, 300)) : int(random.Uniform(1, 30));
        const int mode = int(random.Uniform(0, 3));
        MarkedPlane dst(r.pw, r.ph);
        ASSERT_EQ(zyniFilterDenoiseAdaptive_8u_C1R(src, all.Step(), dst.Data(), dst.Step(), r.pw, r.ph, r.x, r.y, r.w,
                                                   r.h, rx, ry, threshold, mode, state),
                  StatusOk);
        for (int Y = 0; Y < r.h; ++Y)
          for (int X = 0; X < r.w; ++X)
            ASSERT_EQ(dst.Get(r.x + X, r.y + Y), AdaptiveReference(f, r, X, Y, rx, ry, threshold, mode))
                << rx << "x" << ry << " threshold " << threshold << " mode " << mode << " at " << X << "," << Y;
        ExpectOutsideUntouched(dst, r);
      }
      EXPECT_EQ(zyniFilterDenoiseAdaptiveFree_8u_C1(state), StatusOk);
    }
}

// Sums stay exact and white never wraps to black: the reciprocals may lower white a little, windows of more than
// 257 samples divide exactly.
TEST(DenoiseAdaptive, WhiteStaysWhiteInEveryWindow) {
  // The windows have 225, 289, 625 and 287 samples, so the first takes the reciprocal path and the
  // others divide.
  for (auto [rx, ry] : {std::pair{7, 7}, {8, 8}, {12, 12}, {20, 3}}) {
    // The side is large enough for a full window around the middle sample, with room to spare for
    // clipped ones near the edge.
    const int n = 2 * std::max(rx, ry) + 5;
    std::vector<uint8_t> plane(n * n, 255), out(n * n, 0);
    const uint8_t* src[3] = {plane.data(), plane.data(), plane.data()};
    DenoiseAdaptiveState* state = nullptr;
    ASSERT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, n - 2, n - 2, rx, ry), StatusOk);
    // The table is indexed by the sample count: 65535 / 25 = 2621.4, rounded to 2621.
    EXPECT_EQ(state->pRecipTable[25], 2621);
    for (int mode = 0; mode < 4; ++mode) {
      ASSERT_EQ(
          zyniFilterDenoiseAdaptive_8u_C1R(src, n, out.data(), n, n, n, 1, 1, n - 2, n - 2, rx, ry, 5, mode, state),
          StatusOk);
      for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x)
          ASSERT_GE(out[y * n + x], (2 * rx + 1) * (2 * ry + 1) > 257 ? 255 : 250) << rx << " " << mode;
    }
    zyniFilterDenoiseAdaptiveFree_8u_C1(state);
  }
}

TEST(DenoiseAdaptive, BadArguments) {
  DenoiseAdaptiveState* state = nullptr;
  EXPECT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(nullptr, 8, 8, 1, 1), StatusNullPointer);
  // The last two cases have valid radii but a region smaller than the radius in one direction.
  for (auto [w, h, rx, ry] : {std::tuple{0, 8, 1, 1}, {8, 8, 0, 1}, {8, 8, 1, -1}, {2, 8, 3, 1}, {8, 1, 1, 2}})
    EXPECT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, w, h, rx, ry), StatusBadSize);
  // A radius whose table could not be addressed: the state comes back without a table, for Free.
  for (int32_t radius : {20000, 1 << 30, INT32_MAX}) {
    // The huge width keeps the region at least as wide as the radius, so the size checks pass and
    // the failure is one of memory. Although the call fails it hands out a state, which the caller
    // still owns and has to free.
    ASSERT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, INT32_MAX, 1, radius, 1), StatusNoMemory);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->pRecipTable, nullptr);
    EXPECT_EQ(zyniFilterDenoiseAdaptiveFree_8u_C1(state), StatusOk);
  }
  ASSERT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, 6, 6, 1, 1), StatusOk);
  std::vector<uint8_t> plane(64, 9), out(64, 0x77);
  const uint8_t* src[3] = {plane.data(), plane.data(), plane.data()};
  const uint8_t* holed[3] = {plane.data(), nullptr, plane.data()};
  // A shallow copy whose table pointer is cleared; it is passed to the filter but never to Free.
  DenoiseAdaptiveState empty = *state;
  empty.pRecipTable = nullptr;
  // One call with its expected status. Steps, destination and the threshold of 5 are fixed in the
  // loop below.
  struct Case {
    ZynStatus status;
    const uint8_t* const* src;
    int pw, ph, x, y, w, h, rx, ry, mode;
    const DenoiseAdaptiveState* state;
  };
  // Each row departs from a valid call, region 6 x 6 at (1, 1) in an 8 x 8 plane with radius 1 and
  // mode 0. Width 5 and radius 2 would be possible in themselves, but do not agree with what the
  // state was allocated for. A mode outside 0 to 3 is reported as StatusNotProcessed.
  const Case cases[] = {
      {StatusNullPointer, nullptr, 8, 8, 1, 1, 6, 6, 1, 1, 0, state},
      {StatusNullPointer, src, 8, 8, 1, 1, 6, 6, 1, 1, 0, nullptr},
      {StatusNullPointer, holed, 8, 8, 1, 1, 6, 6, 1, 1, 0, state},
      {StatusNullPointer, src, 8, 8, 1, 1, 6, 6, 1, 1, 0, &empty},
      {StatusBadSize, src, 0, 8, 1, 1, 6, 6, 1, 1, 0, state},
      {StatusBadSize, src, 8, 8, 1, 1, 6, 6, 0, 1, 0, state},
      {StatusBadSize, src, 8, 8, 3, 1, 6, 6, 1, 1, 0, state},
      {StatusBadSize, src, 8, 8, -1, 1, 6, 6, 1, 1, 0, state},
      {StatusBadSize, src, 8, 8, 1, -1, 6, 6, 1, 1, 0, state},
      {StatusBadSize, src, 8, 8, 0, 0, 5, 6, 1, 1, 0, state},
      {StatusBadSize, src, 8, 8, 0, 0, 6, 6, 2, 1, 0, state},
      {StatusNotProcessed, src, 8, 8, 1, 1, 6, 6, 1, 1, 4, state},
      {StatusNotProcessed, src, 8, 8, 1, 1, 6, 6, 1, 1, -1, state},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zyniFilterDenoiseAdaptive_8u_C1R(c.src, 8, out.data(), 8, c.pw, c.ph, c.x, c.y, c.w, c.h, c.rx, c.ry, 5,
                                               c.mode, c.state),
              c.status);
    // Checked after every case, so a write is blamed on the call that made it.
    for (uint8_t v : out) ASSERT_EQ(v, 0x77);
  }
  EXPECT_EQ(zyniFilterDenoiseAdaptiveFree_8u_C1(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseAdaptiveFree_8u_C1(state), StatusOk);
}

// ---- Smoothing denoiser -------------------------------------------------------------------------------------

Image SmoothReference(const Image& s, const Roi& r, int threshold) {
  // M over plane positions, -1 where it does not exist: one beyond the ROI above and left, two below and right.
  Image M(r.pw, r.ph, -1);
  // Filtering a sample asks its eight neighbours whether they are smooth, and each of those reads
  // M one further to the right and below. Hence one extra position before the region and two after
  // it, cut at the plane's edge.
  const int x0 = std::max(r.x - 1, 0), x1 = std::min(r.x + r.w + 1, r.pw - 1);
  const int y0 = std::max(r.y - 1, 0), y1 = std::min(r.y + r.h + 1, r.ph - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // On the plane's outer ring the mean of the nearest inner 3 x 3 window is used. The clamp
      // needs sides of at least 3, which all regions here have and the function itself demands.
      const int cx = std::clamp(x, 1, r.pw - 2), cy = std::clamp(y, 1, r.ph - 2);
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += s.at(cx + dx, cy + dy);
      // Doubling avoids a fraction of one half: a sum of 13 gives 35 / 18 = 1 and 14 gives 37 / 18
      // = 2.
      M.at(x, y) = (sum * 2 + 9) / 18;  // nearest
    }
  auto smooth = [&](int x, int y) {
    // A cell is the 2 x 2 square of means whose upper left corner is (x, y), so the last column
    // and row of the plane have no cell and count as not smooth.
    if (x < 0 || y < 0 || x + 1 >= r.pw || y + 1 >= r.ph) return false;
    const int a = M.at(x, y), b = M.at(x + 1, y + 1), c = M.at(x + 1, y), d = M.at(x, y + 1);
    if (a < 0 || b < 0 || c < 0 || d < 0) return false;
    // Compares the two diagonals of the cell, strictly, so threshold 0 leaves the whole picture
    // unfiltered.
    return AbsDiff(a, b) < threshold && AbsDiff(c, d) < threshold;
  };
  Image out(r.w, r.h);
  for (int Y = 0; Y < r.h; ++Y)
    for (int X = 0; X < r.w; ++X) {
      const int x = r.x + X, y = r.y + Y;
      int v = s.at(x, y);
      const bool border = x == 0 || y == 0 || x == r.pw - 1 || y == r.ph - 1;
      if (!border && smooth(x, y)) {
        // Averages only neighbours that are smooth themselves. The sample's own cell has just
        // passed the test, so n is at least 1 and the division below cannot meet zero.
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (smooth(x + dx, y + dy)) sum += s.at(x + dx, y + dy), ++n;
        // The reciprocal may lose one level: a single sample of 100 gives (100 * 65535) >> 16 =
        // 99, while nine of them give (900 * 7282) >> 16 = 100.
        v = std::min(255, int((sum * int64_t(65535.0 / n + 0.5)) >> 16));
      }
      out.at(X, Y) = v;
    }
  return out;
}

TEST(DenoiseSmooth, MatchesTheDefinition) {
  zyntest::Random random(32);
  for (const Roi& r : kRois)
    for (int threshold : {0, 1, 4, 12, 400})
      for (int spread : {2, 30}) {
        Plane src(r.pw, r.ph, r.pw + 1, 2);
        FillNoisyRamp(src, random, spread);
        const Image s = ImageOf(src);
        MarkedPlane dst(r.pw, r.ph);
        // Two bytes for each position of the grid of means, which is three wider and three higher
        // than the region. The fill of 0xEE shows whether a result depends on what the buffer held
        // before.
        std::vector<uint8_t> work(2 * (r.w + 3) * (r.h + 3), 0xEE);
        ASSERT_EQ(zyniFilterDenoiseSmooth_8u_C1R(src.Data(), src.Step(), dst.Data(), dst.Step(), r.pw, r.ph, r.x, r.y,
                                                 r.w, r.h, threshold, work.data()),
                  StatusOk);
        const Image want = SmoothReference(s, r, threshold);
        for (int Y = 0; Y < r.h; ++Y)
          for (int X = 0; X < r.w; ++X)
            ASSERT_EQ(dst.Get(r.x + X, r.y + Y), want.at(X, Y))
                << r.pw << "x" << r.ph << " t " << threshold << " at " << X << "," << Y;
        ExpectOutsideUntouched(dst, r);
      }
}

TEST(DenoiseSmooth, FlatAreasAndReciprocals) {
  // Flat 100: nine samples stay 100; a lone smooth cell among edges gives s - 1.
  std::vector<uint8_t> plane(10 * 10, 100), out(100, 0), work(2 * 13 * 13);
  ASSERT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 10, out.data(), 10, 10, 10, 0, 0, 10, 10, 1, work.data()),
            StatusOk);
  // Samples in column 8 and row 8 have neighbours without a cell and average only six, or four in
  // the corner. The reciprocals 10923 and 16384 still give exactly 100, as the outer ring is a
  // plain copy.
  EXPECT_EQ(out, plane);
}

// The source may run upwards: a negative step is accepted and gives the same picture.
TEST(DenoiseSmooth, AnyStep) {
  zyntest::Random random(33);
  // Both planes hold the same picture row by row and differ only in the direction of their step.
  Plane up(12, 9, -14, 1), down(12, 9, 14, 1);
  FillNoisyRamp(down, random, 6);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) up.Set(x, y, down.Get(x, y));
  // The work size follows the region of 8 x 5: 2 * (8 + 3) * (5 + 3).
  std::vector<uint8_t> a(12 * 9), b(12 * 9), work(2 * 11 * 8);
  ASSERT_EQ(zyniFilterDenoiseSmooth_8u_C1R(down.Data(), down.Step(), a.data(), 12, 12, 9, 2, 1, 8, 5, 6, work.data()),
            StatusOk);
  ASSERT_EQ(
      zyniFilterDenoiseSmooth_8u_C1R(up.Data(), up.Step(), b.data() + 8 * 12, -12, 12, 9, 2, 1, 8, 5, 6, work.data()),
      StatusOk);
  for (int y = 1; y < 6; ++y)
    for (int x = 2; x < 10; ++x) ASSERT_EQ(a[y * 12 + x], b[(8 - y) * 12 + x]) << x << "," << y;
}

TEST(DenoiseSmooth, BadArguments) {
  std::vector<uint8_t> plane(64, 9), out(64, 0x77), work(200);
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(nullptr, 8, out.data(), 8, 8, 8, 0, 0, 8, 8, 4, work.data()),
            StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 8, out.data(), 8, 8, 8, 0, 0, 8, 8, 4, nullptr),
            StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 8, out.data(), 8, 0, 8, 0, 0, 8, 8, 4, work.data()),
            StatusBadSize);
  // Two rows or columns are refused with a status of their own, since a 3 x 3 mean needs at least
  // three.
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 8, out.data(), 8, 8, 8, 0, 0, 8, 2, 4, work.data()),
            StatusRoiTooSmall);
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 8, out.data(), 8, 8, 8, 0, 0, 2, 8, 4, work.data()),
            StatusRoiTooSmall);
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 8, out.data(), 8, 8, 8, 1, 0, 8, 8, 4, work.data()),
            StatusBadSize);
  // The region would end inside the plane, so only the negative start is at fault.
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 8, out.data(), 8, 8, 8, -1, 0, 3, 8, 4, work.data()),
            StatusBadSize);
  for (uint8_t v : out) ASSERT_EQ(v, 0x77);
}

}  // namespace
