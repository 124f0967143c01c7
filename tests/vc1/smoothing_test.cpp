// VC-1 overlap smoothing against the filter written out, for all six forms and the luma field layouts.
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo/vc1.h"

namespace {

using zyntest::Block;

// The filter has two results per sample: the 16-bit value that the vertical-edge forms write back
// to their source blocks, and the clamped byte for the picture.
struct Out {
  int16_t stored[4];
  uint8_t bytes[4];
};

uint8_t Clamp(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
// Keeps the low 16 bits, so values outside the range wrap instead of saturating.
int16_t Low16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// Filters four samples across the edge, which lies between x[1] and x[2]. The rounding terms 4 and
// 3 trade places on odd lines.
Out Smooth(const int16_t (&x)[4], int line, bool twoPlane, bool storeBack) {
  const int r0 = line % 2 ? 3 : 4, r1 = line % 2 ? 4 : 3;
  int64_t y[4];
  if (twoPlane) {
    // This is the same filter written with differences, and it agrees with the other branch until
    // a difference leaves 16 bits. With x[0] = -32768 and x[3] = 32767, d1 is 65535 and wraps to
    // -1, so the results part.
    const int d1 = Low16(x[3] - x[0]), d2 = Low16(x[2] + x[3] - x[0] - x[1]);
    y[0] = x[0] + ((d1 + r0) >> 3);
    y[1] = x[1] + ((d2 + r1) >> 3);
    y[2] = x[2] + ((r0 - d2) >> 3);
    y[3] = x[3] + ((r1 - d1) >> 3);
  } else {
    y[0] = (7 * x[0] + x[3] + r0) >> 3;
    y[1] = (-x[0] + 7 * x[1] + x[2] + x[3] + r1) >> 3;
    y[2] = (x[0] + x[1] + 7 * x[2] - x[3] + r0) >> 3;
    y[3] = (x[0] + 7 * x[3] + r1) >> 3;
  }
  Out o;
  for (int k = 0; k < 4; ++k) {
    o.stored[k] = Low16(y[k]);
    // Where values are written back, the byte is clamped from the wrapped 16-bit value. An exact
    // result of 40959 is stored as -24577 and gives byte 0, while without the write-back it gives
    // 255.
    o.bytes[k] = Clamp(storeBack ? o.stored[k] : y[k]);
  }
  return o;
}

// Two 16-bit source blocks of two rows (horizontal edge) or two columns (vertical), along `lines`.
struct Sources {
  // The first block lies above or left of the edge and the second below or right of it. Their
  // steps differ, so a form that used one step for both would fail.
  Block<int16_t> first, second;
  Sources(bool vertical, int lines)
      : first(vertical ? 2 : lines, vertical ? lines : 2, vertical ? 10 : 2 * lines + 6, 1),
        second(vertical ? 2 : lines, vertical ? lines : 2, vertical ? 14 : 2 * lines + 2, 3) {}
  void Fill(zyntest::Random& random, int trial) {
    // Every fourth trial draws from the full 16-bit range to reach the wrapping cases. The others
    // overshoot the byte range on both sides to exercise the clamp.
    const int64_t lo = trial % 4 == 3 ? -32768 : -300, hi = trial % 4 == 3 ? 32767 : 600;
    first.FillRandom(random, lo, hi);
    second.FillRandom(random, lo, hi);
  }
};

// Here k counts samples across the edge and line counts along it, so a vertical edge reads k as
// the column and a horizontal edge reads it as the row.
int16_t Get(Block<int16_t>& b, bool vertical, int line, int k) { return vertical ? b.Get(k, line) : b.Get(line, k); }
// The four one-plane forms share this loop. For each line the test decides whether it is filtered,
// which source rows feed it and whether the sources change, and then compares the picture and both
// sources.
TEST(VC1Smoothing, OnePlaneForms) {
  zyntest::Random random(31);
  for (bool vertical : {false, true})
    for (bool luma : {false, true})
      for (int trial = 0; trial < 80; ++trial) {
        const int lines = luma ? 16 : 8;
        Sources s(vertical, lines);
        s.Fill(random, trial);
        // The flags run from 0 to 16. The value 16 has none of the low four bits, so it separates
        // a test for non-zero flags from a test of the bits.
        const uint32_t flags = luma ? uint32_t(trial % 17) : 0;
        const int32_t field = vertical && luma ? (trial % 6) - 1 : 0;  // -1 .. 4
        // Expected: output rows or columns -2..1 around the edge, and the sources.
        Block<uint8_t> dst(vertical ? 4 : lines, vertical ? lines : 4, vertical ? 7 : lines + 3, 1);
        // Random contents make it visible when a line that should stay off is written.
        dst.FillRandom(random, 0, 255);
        std::vector<uint8_t> want = dst.Samples();
        auto firstWant = s.first.Samples(), secondWant = s.second.Samples();
        const bool fieldLayout = vertical && luma && field >= 1 && field <= 3;
        for (int line = 0; line < lines; ++line) {
          bool on = true;
          if (luma) {
            if (vertical && (field < 0 || field > 3 || flags == 0))
              on = false;
            else if (!fieldLayout)
              on = flags & (line < 8 ? 3 : 12);
          }
          if (!on) continue;
          auto row = [&](bool fieldOrder) { return fieldOrder ? 8 * (line % 2) + line / 2 : line; };
          // Bit 1 of field selects the layout of the first block and bit 0 that of the second, so
          // the two may differ.
          const int lr = fieldLayout ? row(field & 2) : line, rr = fieldLayout ? row(field & 1) : line;
          const int16_t x[4] = {Get(s.first, vertical, lr, 0), Get(s.first, vertical, lr, 1),
                                Get(s.second, vertical, rr, 0), Get(s.second, vertical, rr, 1)};
          // The rounding follows the picture line, not the source row it was read from.
          const Out o = Smooth(x, line, false, vertical);
          for (int k = 0; k < 4; ++k) want[vertical ? line * 4 + k : k * lines + line] = o.bytes[k];
          // Only vertical edges write back, and they do so to the rows the samples came from.
          // Horizontal edges must leave both sources as they were.
          if (vertical) {
            firstWant[lr * 2] = o.stored[0];
            firstWant[lr * 2 + 1] = o.stored[1];
            secondWant[rr * 2] = o.stored[2];
            secondWant[rr * 2 + 1] = o.stored[3];
          }
        }
        // The pointer passed is the first sample after the edge, so the functions also write the
        // two columns or rows before it.
        uint8_t* out = vertical ? dst.Data() + 2 : dst.Row(2);
        ZynStatus st;
        if (vertical && luma)
          st = zyniSmoothingLuma_VerEdge_VC1_16s8u_C1R(s.first.Data(), s.first.Step(), s.second.Data(), s.second.Step(),
                                                       out, dst.Step(), field, flags);
        else if (vertical)
          st = zyniSmoothingChroma_VerEdge_VC1_16s8u_C1R(s.first.Data(), s.first.Step(), s.second.Data(),
                                                         s.second.Step(), out, dst.Step());
        else if (luma)
          st = zyniSmoothingLuma_HorEdge_VC1_16s8u_C1R(s.first.Data(), s.first.Step(), s.second.Data(), s.second.Step(),
                                                       out, dst.Step(), flags);
        else
          st = zyniSmoothingChroma_HorEdge_VC1_16s8u_C1R(s.first.Data(), s.first.Step(), s.second.Data(),
                                                         s.second.Step(), out, dst.Step());
        ASSERT_EQ(st, StatusOk);
        ASSERT_EQ(dst.Samples(), want) << vertical << luma << " trial " << trial;
        ASSERT_EQ(s.first.Samples(), firstWant);
        ASSERT_EQ(s.second.Samples(), secondWant);
        EXPECT_TRUE(dst.GapsIntact() && s.first.GapsIntact() && s.second.GapsIntact());
      }
}

// The chroma planes come from separate source pairs and go to one picture with their bytes
// interleaved.
TEST(VC1Smoothing, TwoPlaneForms) {
  zyntest::Random random(32);
  for (bool vertical : {false, true})
    for (int trial = 0; trial < 60; ++trial) {
      Sources u(vertical, 8), v(vertical, 8);
      u.Fill(random, trial);
      // The offset of one puts the full-range trials of the two planes in different iterations, so
      // wide values in one plane meet ordinary values in the other.
      v.Fill(random, trial + 1);
      Block<uint8_t> dst(vertical ? 8 : 16, vertical ? 8 : 4, vertical ? 11 : 19, 1);
      dst.FillRandom(random, 0, 255);
      auto want = dst.Samples();
      Sources* planes[2] = {&u, &v};
      std::vector<int16_t> firstWant[2] = {u.first.Samples(), v.first.Samples()};
      std::vector<int16_t> secondWant[2] = {u.second.Samples(), v.second.Samples()};
      for (int c = 0; c < 2; ++c)
        for (int line = 0; line < 8; ++line) {
          Sources& s = *planes[c];
          const int16_t x[4] = {Get(s.first, vertical, line, 0), Get(s.first, vertical, line, 1),
                                Get(s.second, vertical, line, 0), Get(s.second, vertical, line, 1)};
          const Out o = Smooth(x, line, true, vertical);
          // Plane c takes every second byte. On a vertical edge, sample k of a line is at byte 2 *
          // k + c of its 8-byte row; on a horizontal edge, line moves along the 16-byte row and k
          // picks the row.
          for (int k = 0; k < 4; ++k) want[vertical ? line * 8 + 2 * k + c : k * 16 + 2 * line + c] = o.bytes[k];
          if (vertical) {
            firstWant[c][line * 2] = o.stored[0];
            firstWant[c][line * 2 + 1] = o.stored[1];
            secondWant[c][line * 2] = o.stored[2];
            secondWant[c][line * 2 + 1] = o.stored[3];
          }
        }
      ZynStatus st;
      // For the vertical edge the output pointer is 4 bytes into the row, which is two interleaved
      // pairs before the edge. For the horizontal edge it is two rows down.
      if (vertical)
        st = zyniSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(u.first.Data(), u.first.Step(), u.second.Data(),
                                                         u.second.Step(), v.first.Data(), v.first.Step(),
                                                         v.second.Data(), v.second.Step(), dst.Data() + 4, dst.Step());
      else
        st = zyniSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(u.first.Data(), u.first.Step(), u.second.Data(),
                                                         u.second.Step(), v.first.Data(), v.first.Step(),
                                                         v.second.Data(), v.second.Step(), dst.Row(2), dst.Step());
      ASSERT_EQ(st, StatusOk);
      ASSERT_EQ(dst.Samples(), want) << vertical << " trial " << trial;
      for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(planes[c]->first.Samples(), firstWant[c]);
        ASSERT_EQ(planes[c]->second.Samples(), secondWant[c]);
      }
    }
}

TEST(VC1Smoothing, WorkedLines) {
  struct Case {
    int16_t x[4];
    int line;
    uint8_t out[4];
  };
  const Case cases[] = {{{0, 0, 8, 8}, 0, {1, 2, 6, 7}},
                        {{0, 0, 8, 8}, 1, {1, 2, 6, 7}},
                        {{0, 0, 4, 4}, 0, {1, 1, 3, 3}},
                        {{0, 0, 4, 4}, 1, {0, 1, 3, 4}},
                        {{100, 100, 100, 100}, 0, {100, 100, 100, 100}},
                        {{-20, -20, -20, -20}, 1, {0, 0, 0, 0}},
                        {{300, 300, 300, 300}, 0, {255, 255, 255, 255}}};
  for (const Case& c : cases) {
    int16_t left[16 * 2], right[16 * 2];
    // The chroma form covers 8 lines, and all of them get the same samples, so c.line only selects
    // the rounding to look at.
    for (int r = 0; r < 8; ++r) {
      left[2 * r] = c.x[0], left[2 * r + 1] = c.x[1], right[2 * r] = c.x[2], right[2 * r + 1] = c.x[3];
    }
    uint8_t dst[8][4];
    ASSERT_EQ(zyniSmoothingChroma_VerEdge_VC1_16s8u_C1R(left, 4, right, 4, &dst[0][2], 4), StatusOk);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dst[c.line][k], c.out[k]) << c.x[2] << " line " << c.line << " " << k;
    // The bytes clamp to 0 but the source block keeps the negative value: (7 * -20 - 20 + 4) >> 3
    // = -20.
    if (c.x[0] == -20) {
      EXPECT_EQ(left[0], -20);
    }
  }
}

// Each of the six forms gets one null, and between them the calls cover a first source, a second
// source and the destination.
TEST(VC1Smoothing, NullPointersWriteNothing) {
  int16_t s[64] = {};
  uint8_t d[64] = {};
  EXPECT_EQ(zyniSmoothingLuma_HorEdge_VC1_16s8u_C1R(s, 32, nullptr, 32, d, 16, 15), StatusNullPointer);
  EXPECT_EQ(zyniSmoothingLuma_VerEdge_VC1_16s8u_C1R(s, 4, s, 4, nullptr, 4, 0, 15), StatusNullPointer);
  EXPECT_EQ(zyniSmoothingChroma_HorEdge_VC1_16s8u_C1R(nullptr, 16, s, 16, d, 8), StatusNullPointer);
  EXPECT_EQ(zyniSmoothingChroma_VerEdge_VC1_16s8u_C1R(s, 4, nullptr, 4, d, 4), StatusNullPointer);
  EXPECT_EQ(zyniSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(s, 16, s, 16, s, 16, nullptr, 16, d, 16), StatusNullPointer);
  EXPECT_EQ(zyniSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(s, 4, s, 4, s, 4, s, 4, nullptr, 8), StatusNullPointer);
}

}  // namespace
