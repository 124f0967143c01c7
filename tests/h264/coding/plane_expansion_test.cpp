/*
 * Checks the border expansion of an 8-bit plane for whole frames and for the even or odd rows
 * alone. One test fills a plane, margins included, with random samples, expands it in place and
 * compares every sample with a value worked out from a copy taken before the call. The other
 * passes bad or degenerate arguments and compares the status codes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// The expanded plane by its definition: every margin sample of the mode's rows is the nearest sample of the
// mode's picture rows; samples outside the mode's rows keep their marks.
void CheckExpansion(int width, int height, int border, int mode, Random& random) {
  const int total = width + 2 * border;
  Block<uint8_t> plane(total, height + 2 * border, total + 3, 1);
  plane.FillRandom(random, 0, 255);
  // Samples() is indexed as packed rows of total samples, without the step's gap; the copy has to
  // precede the in-place call.
  const std::vector<uint8_t> before = plane.Samples();
  ASSERT_EQ(zyniExpandPlane_H264_8u_C1R(plane.Row(border) + border, {width, height}, plane.Step(), border, mode),
            StatusOk);
  ASSERT_TRUE(plane.GapsIntact());
  const auto old = [&](int x, int y) { return before[size_t(y + border) * total + x + border]; };
  for (int y = -border; y < height + border; ++y)
    for (int x = -border; x < width + border; ++x) {
      const bool inside = y >= 0 && y < height && x >= 0 && x < width;
      // In two's complement -1 & 1 is 1, so parity carries on above the picture: row -1 counts as
      // odd.
      const bool ours = mode == 0 || ((y & 1) == (mode == 1 ? 0 : 1));
      int expected = old(x, y);
      if (!inside && ours) {
        // Heights here are even. With height 18 and mode 1, row 18 copies row 16 and row 19 keeps
        // its samples.
        const int first = mode == 2 ? 1 : 0, last = mode == 1 ? height - 2 : height - 1;
        const int sy = y < first ? first : (y > last ? last : y);
        const int sx = x < 0 ? 0 : (x >= width ? width - 1 : x);
        expected = old(sx, sy);
      }
      ASSERT_EQ(plane.Get(x + border, y + border), expected)
          << width << "x" << height << " border " << border << " mode " << mode << " at " << x << "," << y;
    }
}

TEST(PlaneExpansion, FramesAndFieldsTakeTheirOwnEdges) {
  Random random(61);
  for (int mode = 0; mode < 3; ++mode)
    for (auto [w, h] : {std::pair{2, 2}, {16, 8}, {33, 18}, {1, 4}})
      for (int border : {1, 2, 3, 8, 32}) CheckExpansion(w, h, border, mode, random);
}

TEST(PlaneExpansion, Statuses) {
  std::vector<uint8_t> plane(64 * 64, 7);
  uint8_t* p = plane.data() + 8 * 64 + 8;
  struct Case {
    uint8_t* plane;
    int w, h, border, mode;
    ZynStatus status;
  };
  // A zero border gives StatusOk even with mode 9, while a border of 2 makes modes 3 and -1
  // errors.
  for (const Case& c :
       {Case{nullptr, 8, 8, 2, 0, StatusNullPointer}, Case{p, 8, 7, 2, 0, StatusBadSize},
        Case{p, 8, 0, 2, 0, StatusBadSize}, Case{p, 0, 8, 2, 0, StatusBadSize}, Case{p, -8, 8, 2, 0, StatusBadSize},
        Case{p, 8, 8, -1, 0, StatusBadSize}, Case{p, 8, 8, 0, 9, StatusOk}, Case{p, 8, 8, 2, 3, StatusValueOutOfRange},
        Case{p, 8, 8, 2, -1, StatusValueOutOfRange}})
    EXPECT_EQ(zyniExpandPlane_H264_8u_C1R(c.plane, {c.w, c.h}, 64, c.border, c.mode), c.status);
  EXPECT_EQ(plane, std::vector<uint8_t>(64 * 64, 7));
}

}  // namespace
