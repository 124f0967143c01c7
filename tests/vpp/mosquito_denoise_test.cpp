// The mosquito-noise denoiser against a plain rendering of its definition, on pictures with edges and ringing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vpp/picture.h"
#include "zynqo.h"

namespace {

using namespace vpptest;

// A plane of pw x ph and a region of w x h whose top left corner is at (x, y) in it.
struct Roi {
  int pw, ph, x, y, w, h;
};

// Takes its argument by value, so the caller's order is kept. Callers pass seven or nine values;
// with an odd count the result is one of them and needs no rounding.
int Med(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The definition over whole pictures: cur and prev indexed by plane position.
Image MosquitoReference(const Image& prev, const Image& cur, const Roi& r) {
  // Start of the first 12-sample window, relative to the region. A window filters only its inner 8
  // samples, from offset 2, so a start of -2 covers the region from its first sample. At the
  // plane's edge there is nothing to the left to read, the start is 0, and the first two samples
  // stay as they are.
  auto first = [](int pos) { return pos == 0 ? 0 : (pos == 1 ? -1 : -2); };
  auto last = [](int pos, int size, int plane) {
    // d is the last start whose window still ends inside the region. If it is no multiple of 8,
    // one more window is taken when the plane has room behind the region: size 29 at 2 in a plane
    // of 40 gives d = 17, m = 1, and 38 <= 40 moves the start to 24. Below 12, d and m are
    // negative: size 5 gives -7 + 8 + 7 = 8.
    const int d = size - 12, m = d % 8;
    return m != 0 && pos + size + 8 - m <= plane ? d + 8 - m : d;
  };
  const int x0 = first(r.x), y0 = first(r.y), x1 = last(r.x, r.w, r.pw), y1 = last(r.y, r.h, r.ph);
  // Windows advance by 8 from x0, and the division drops a partial step: x0 = -2 and x1 = 24 give
  // 26 / 8 + 1 = 4 windows.
  const int nx = (x1 - x0) / 8 + 1, ny = (y1 - y0) / 8 + 1;
  struct Record {
    bool motion, flat, edge, strong;
  };
  std::vector<Record> rec(nx * ny);
  // Edge pixels by ROI position (offset by 2), from the window-smoothed current frame.
  Image edge(r.w + 16, r.h + 16, 0);
  // The first pass has to finish for all blocks before filtering starts, because a block later
  // asks its right neighbour's record and the edge map beyond its own border.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int wx = x0 + 8 * i, wy = y0 + 8 * j;
      int win[12][12];
      for (int rr = 0; rr < 12; ++rr)
        for (int c = 0; c < 12; ++c) win[rr][c] = cur.at(r.x + wx + c, r.y + wy + rr);
      // Counted before win is smoothed below, so motion is judged on raw samples of both frames.
      int moving = 0;
      for (int rr = 2; rr < 10; ++rr)
        for (int c = 2; c < 10; ++c) moving += AbsDiff(win[rr][c], prev.at(r.x + wx + c, r.y + wy + rr)) > 16;
      // The smoothing works in place, so each result feeds the next ones: the column to the left
      // and the sample above are already smoothed. Going row by row, or writing to a second array,
      // would give other values. The outermost ring of the window stays raw.
      for (int c = 1; c <= 10; ++c)
        for (int rr = 1; rr <= 10; ++rr) {
          const int k[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
          int s = 0;
          for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) s += k[a + 1][b + 1] * win[rr + a][c + b];
          win[rr][c] = s >> 4;
        }
      // E counts strong gradients, F weak ones, and G keeps the largest.
      int E = 0, F = 0, G = 0;
      for (int rr = 2; rr < 10; ++rr)
        for (int c = 2; c < 10; ++c) {
          const int gx = win[rr - 1][c + 1] + 2 * win[rr][c + 1] + win[rr + 1][c + 1] - win[rr - 1][c - 1] -
                         2 * win[rr][c - 1] - win[rr + 1][c - 1];
          const int gy = win[rr + 1][c - 1] + 2 * win[rr + 1][c] + win[rr + 1][c + 1] - win[rr - 1][c - 1] -
                         2 * win[rr - 1][c] - win[rr - 1][c + 1];
          const int g = std::abs(gx) + std::abs(gy);
          E += g > 12, F += g < 4, G = std::max(G, g);
          edge.at(wx + c + 2, wy + rr + 2) = g > 12 ? 2 : 0;
        }
      // Flat means that weak gradients outnumber the middling ones and fill more than half of the
      // 64 samples: E = 5 and F = 33 leave 26 in the middle, so the block is flat and has an edge
      // as well.
      rec[j * nx + i] = {moving > 2, F > 64 - E - F && F > 32, E > 4, G > 16};
    }
  // Limits queries to positions some block has classified. It also keeps the index into the edge
  // map valid, since callers ask one position to the right and below.
  auto inBlock = [&](int X, int Y) { return X >= x0 + 2 && X < x0 + 8 * nx + 2 && Y >= y0 + 2 && Y < y0 + 8 * ny + 2; };
  auto isEdge = [&](int X, int Y) { return inBlock(X, Y) && edge.at(X + 2, Y + 2) == 2; };
  Image out(r.w, r.h);
  for (int Y = 0; Y < r.h; ++Y)
    for (int X = 0; X < r.w; ++X) out.at(X, Y) = cur.at(r.x + X, r.y + Y);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const Record& b = rec[j * nx + i];
      int count = 0;
      // Counts strong neighbours to the left, to the right and in the row above, but none below.
      // That is why only j + dj >= 0 is checked for rows.
      for (auto [di, dj] : {std::pair{-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}})
        if (i + di >= 0 && i + di < nx && j + dj >= 0) count += rec[(j + dj) * nx + i + di].strong;
      // A block is touched only if it has edge samples itself or lies beside a strong block, where
      // ringing would show.
      if (!b.edge && count == 0) continue;
      const int wx = x0 + 8 * i, wy = y0 + 8 * j;
      for (int rr = 2; rr < 10; ++rr)
        for (int c = 2; c < 10; ++c) {
          const int X = wx + c, Y = wy + rr, x = r.x + X, y = r.y + Y;
          auto C = [&](int dx, int dy) { return cur.at(x + dx, y + dy); };
          auto P = [&](int dx, int dy) { return prev.at(x + dx, y + dy); };
          int cls = 0;
          // The temporal class is computed only in flat blocks; others keep class 0 and get the
          // plain weighted mean. The sum runs over the sample and its four direct neighbours.
          if (b.flat) {
            int a = 0;
            for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
              a += AbsDiff(C(dx, dy), P(dx, dy));
            cls = a > 20 ? 2 : (a > 6 ? 1 : 0);
          }
          const bool near = isEdge(X + 1, Y) || isEdge(X, Y + 1);
          // The two last columns and rows of the region are left alone, which also discards the
          // part of an extra window that lies past the region, so out is never indexed outside.
          // Edge samples, those just left of or above one, and class 2 samples keep their value.
          if (X + 2 >= r.w || Y + 2 >= r.h || isEdge(X, Y) || near || cls == 2) continue;
          auto med9 = [&](auto F, int cx, int cy) {
            std::vector<int> v;
            for (int a = -1; a <= 1; ++a)
              for (int d = -1; d <= 1; ++d) v.push_back(F(cx + d, cy + a));
            return Med(v);
          };
          // Eight of the nine samples, without the lower right one, so that the division is a
          // shift.
          auto mean8 = [&](auto F, int cx, int cy) {
            int s = 0;
            for (int a = -1; a <= 1; ++a)
              for (int d = -1; d <= 1; ++d) s += F(cx + d, cy + a);
            return (s - F(cx + 1, cy + 1)) >> 3;
          };
          int v;
          if (cls == 0) {
            // The centre weighs 8 and the neighbours 8 together: a 64 among 60s becomes (512 +
            // 480) >> 4 = 62.
            int s = 0;
            for (int a = -1; a <= 1; ++a)
              for (int d = -1; d <= 1; ++d) s += C(d, a) * (a == 0 && d == 0 ? 8 : 1);
            v = s >> 4;
          } else if (!b.edge) {
            v = Med({mean8(C, 0, 0), mean8(C, -1, -1), mean8(C, 1, -1), mean8(C, -1, 1), mean8(C, 1, 1),
                     mean8(P, -1, 0), mean8(P, 0, 0)});
          } else if (b.motion) {
            // With motion the previous frame is left out, and all nine medians come from the
            // current one.
            std::vector<int> m;
            for (int a = -1; a <= 1; ++a)
              for (int d = -1; d <= 1; ++d) m.push_back(med9(C, d, a));
            v = Med(m);
          } else {
            // Without motion four of the nine medians come from the previous frame. The outer ones
            // reach two samples away, which the window's margin of two provides.
            v = Med({med9(C, 0, 0), med9(C, -1, -1), med9(C, 1, -1), med9(C, -1, 1), med9(C, 1, 1), med9(P, -1, -1),
                     med9(P, 1, -1), med9(P, -1, 0), med9(P, 0, 0)});
          }
          out.at(X, Y) = v;
        }
    }
  return out;
}

// Blocks of flat grey with a few strong edges and ringing beside them; the previous frame is a noisier copy.
void FillCoded(Plane& cur, Plane& prev, zyntest::Random& random, int motion) {
  for (int y = 0; y < cur.Height(); ++y)
    for (int x = 0; x < cur.Width(); ++x) {
      int v = (x / 7 + y / 9) % 3 == 0 ? 200 : 60;
      if (random.Uniform(0, 5) == 0) v += int(random.Uniform(-3, 3));
      cur.Set(x, y, uint8_t(v));
      prev.Set(x, y, uint8_t(std::clamp(v + int(random.Uniform(-motion, motion)), 0, 255)));
    }
}

TEST(DenoiseMosquito, MatchesTheDefinition) {
  zyntest::Random random(41);
  const Roi rois[] = {{20, 20, 0, 0, 20, 20}, {40, 36, 2, 3, 29, 30}, {40, 36, 1, 1, 37, 33},
                      {30, 30, 5, 6, 21, 17}, {64, 24, 0, 2, 61, 21}, {30, 30, 2, 2, 5, 7}};
  // The amounts steer the class: 0 gives equal frames, 3 keeps the sum of five differences at 15
  // or less, so class 2 does not occur, and 40 can reach class 2 and the motion count.
  for (const Roi& r : rois)
    for (int motion : {0, 3, 40}) {
      Plane cur(r.pw, r.ph, r.pw + 2, 1), prev(r.pw, r.ph, r.pw + 2, 1);
      FillCoded(cur, prev, random, motion);
      // The two frames share one step: lay them into one plane.
      Plane both(r.pw, 2 * r.ph, r.pw + 1, 3);
      for (int y = 0; y < r.ph; ++y)
        for (int x = 0; x < r.pw; ++x) both.Set(x, y, prev.Get(x, y)), both.Set(x, r.ph + y, cur.Get(x, y));
      // The previous frame comes first, the current one second.
      const uint8_t* src[2] = {both.Row(0), both.Row(r.ph)};
      Plane dst(r.pw, r.ph, r.pw + 3, 2);
      for (int y = 0; y < r.ph; ++y)
        for (int x = 0; x < r.pw; ++x) dst.Set(x, y, 0x3C);
      DenoiseMosquitoState* state = nullptr;
      ASSERT_EQ(zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&state, r.w, r.h), StatusOk);
      EXPECT_EQ(state->edgeThreshold, 12);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(state) % 16, 0u);
      for (int pass = 0; pass < 2; ++pass) {  // the state serves consecutive calls
        ASSERT_EQ(zyniFilterDenoiseMosquito_8u_C1R(src, both.Step(), dst.Data(), dst.Step(), r.pw, r.ph, r.x, r.y, r.w,
                                                   r.h, state),
                  StatusOk);
        // The same picture is expected in both passes, so nothing of the first call may carry over
        // through the state.
        const Image want = MosquitoReference(ImageOf(prev), ImageOf(cur), r);
        int changed = 0;
        for (int y = 0; y < r.ph; ++y)
          for (int x = 0; x < r.pw; ++x) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            const int expect = inside ? want.at(x - r.x, y - r.y) : 0x3C;
            // Counts samples the filter should alter, so that a comparison of two unfiltered
            // copies cannot pass unnoticed. The 5 x 7 region is exempt below, as only 3 x 5 of its
            // samples can be filtered at all.
            changed += inside && expect != cur.Get(x, y);
            ASSERT_EQ(dst.Get(x, y), expect) << r.pw << "x" << r.ph << " motion " << motion << " at " << x << "," << y;
          }
        if (r.w >= 20) {
          EXPECT_GT(changed, 0) << r.w;
        }
      }
      EXPECT_TRUE(dst.GapsIntact());
      EXPECT_EQ(zyniFilterDenoiseMosquitoFree_8u_C1(state), StatusOk);
    }
}

TEST(DenoiseMosquito, GridLimits) {
  std::vector<uint8_t> plane(40 * 40, 128), out(40 * 40);
  const uint8_t* src[2] = {plane.data(), plane.data()};
  // Allocates a state for exactly this region size and frees it whatever status the filter
  // returns.
  auto run = [&](int pw, int ph, int x, int y, int w, int h) {
    DenoiseMosquitoState* state = nullptr;
    EXPECT_EQ(zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&state, w, h), StatusOk);
    const ZynStatus s = zyniFilterDenoiseMosquito_8u_C1R(src, 40, out.data(), 40, pw, ph, x, y, w, h, state);
    zyniFilterDenoiseMosquitoFree_8u_C1(state);
    return s;
  };
  // One window on a side is too few: 16 at 0 in a plane of 16 gives a last start of 4 and so one
  // window, while 20 gives starts 0 and 8.
  EXPECT_EQ(run(16, 16, 0, 0, 16, 16), StatusRoiTooSmall);
  EXPECT_EQ(run(20, 20, 0, 0, 20, 20), StatusOk);
  // Here d is 0 and already a multiple of 8, so no extra window is added and one remains, although
  // the plane has room.
  EXPECT_EQ(run(40, 40, 2, 2, 12, 12), StatusRoiTooSmall);
  // Sides of 5 to 11 pass the grid check where the plane has room behind them; the work memory must hold that
  // grid (the address sanitizer build sees an overrun).
  for (int side = 5; side <= 11; ++side) {
    EXPECT_EQ(run(40, 40, 2, 2, side, side), StatusOk) << side;
    EXPECT_EQ(run(40, 40, 0, 0, side, 13), StatusOk) << side;
    // Without room behind the region the extra window is not taken, which leaves a single one.
    EXPECT_EQ(run(side, 20, 0, 0, side, 20), StatusRoiTooSmall) << side;
  }
}

TEST(DenoiseMosquito, BadArguments) {
  std::vector<uint8_t> plane(32 * 32, 9), out(32 * 32, 0x77);
  const uint8_t* src[2] = {plane.data(), plane.data()};
  const uint8_t* holed[2] = {nullptr, plane.data()};
  DenoiseMosquitoState* state = nullptr;
  EXPECT_EQ(zyniFilterDenoiseMosquitoInitAlloc_8u_C1(nullptr, 20, 20), StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&state, 0, 20), StatusBadSize);
  EXPECT_EQ(state, nullptr);
  ASSERT_EQ(zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&state, 20, 20), StatusOk);
  // Shallow copies that share the original's work memory; only state itself is freed.
  DenoiseMosquitoState noWork = *state, noSize = *state;
  noWork.pWork = nullptr;
  noSize.height = 0;
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(nullptr, 32, out.data(), 32, 32, 32, 0, 0, 20, 20, state),
            StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(holed, 32, out.data(), 32, 32, 32, 0, 0, 20, 20, state),
            StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(src, 32, out.data(), 32, 32, 32, 0, 0, 20, 20, &noWork),
            StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(src, 32, out.data(), 32, 32, 32, 0, 0, 20, 20, &noSize), StatusBadSize);
  // 13 + 20 exceeds the plane width of 32 by one.
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(src, 32, out.data(), 32, 32, 32, 13, 0, 20, 20, state), StatusBadSize);
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(src, 32, out.data(), 32, 32, 32, -1, 0, 20, 20, state), StatusBadSize);
  // The region fits, but the state was allocated for a width of 20: the sizes have to agree.
  EXPECT_EQ(zyniFilterDenoiseMosquito_8u_C1R(src, 32, out.data(), 32, 32, 32, 0, 0, 19, 20, state), StatusBadSize);
  for (uint8_t v : out) ASSERT_EQ(v, 0x77);
  EXPECT_EQ(zyniFilterDenoiseMosquitoFree_8u_C1(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseMosquitoFree_8u_C1(state), StatusOk);
}

}  // namespace
