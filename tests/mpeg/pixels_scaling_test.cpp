// H.263 down- and up-sampling, spatial interpolation and reference picture resampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// Output X of an up-sampled line: source c0 = floor((X - 1) / 2) weighted w0, c0 + 1 weighted w1.
struct Taps {
  // The two weights add up to 4, so a result needs a division by 4 per direction and by 16 when
  // both directions are filtered.
  int c0, w0, w1;
};
// The shift has to floor: X = 0 gives c0 = -1, where a division would give 0. X = 0 thus weights
// samples -1 and 0 by 1 and 3, X = 1 weights 0 and 1 by 3 and 1, and X = 2 weights 0 and 1 by 1
// and 3. Callers must handle c0 = -1 and, at the far end, c0 + 1 equal to the sample count.
Taps TapsOf(int X) { return {(X - 1) >> 1, X & 1 ? 3 : 1, X & 1 ? 1 : 3}; }

TEST(H263Scaling, DownsamplingAverages2x2) {
  zyntest::Random random(zyntest::SeedFromTestName());
  Block<int16_t> src16(16, 16, 37, 1), dst16(8, 8, -19, 1);
  src16.FillRandom(random, -32768, 32767);
  ASSERT_EQ(zyniDownsampleFour16x16_H263_16s_C1R(src16.Data(), src16.Step(), dst16.Data(), dst16.Step()), StatusOk);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // The sum is taken in int because four 16-bit extremes reach -131072, which does not fit in
      // 16 bits. After the shift the result fits again: (4 x 32767 + 2) >> 2 is 32767.
      const int sum = src16.Get(2 * c, 2 * r) + src16.Get(2 * c + 1, 2 * r) + src16.Get(2 * c, 2 * r + 1) +
                      src16.Get(2 * c + 1, 2 * r + 1);
      ASSERT_EQ(dst16.Get(c, r), (sum + 2) >> 2);
    }
  ASSERT_TRUE(dst16.GapsIntact());
  int16_t neg[16 * 16] = {-1, -1};
  // Together with the first row this makes the top left 2x2 group -1, -1, -1, -2, with sum -5.
  // Truncating division would give 0 here, so the case separates the two ways of rounding. Steps
  // are in bytes: 32 for 16 samples.
  neg[16] = -1, neg[17] = -2;
  int16_t out[64];
  ASSERT_EQ(zyniDownsampleFour16x16_H263_16s_C1R(neg, 32, out, 16), StatusOk);
  EXPECT_EQ(out[0], -1);  // (-5 + 2) >> 2 floors

  for (int w : {1, 2, 5, 17, 36})
    for (int h : {1, 3, 8})
      for (int rounding : {0, 1, 2, -7, 1021}) {
        // The destination keeps at least one row and one column even when w or h is 1 and nothing
        // is due to be written. That leaves a sample in which a stray write would show.
        Block<uint8_t> src(w, h, w + 3, 1), dst(std::max(1, w >> 1), std::max(1, h >> 1), -(w + 1), 1);
        src.FillRandom(random, 0, 255);
        dst.FillRandom(random, 0, 255);
        // Taken before the call, so that samples the function must leave alone can be compared
        // with their old random values.
        const std::vector<uint8_t> before = dst.Samples();
        ASSERT_EQ(zyniDownsampleFour_H263_8u_C1R(src.Data(), src.Step(), {w, h}, dst.Data(), dst.Step(), rounding),
                  StatusOk);
        for (int r = 0; r < dst.Height(); ++r)
          for (int c = 0; c < dst.Width(); ++c) {
            // An odd last source column or row has no partner and yields no output; with w = 1 no
            // column is written at all.
            const bool written = r < h / 2 && c < w / 2;
            // The sum is formed for unwritten positions too, so the coordinates are clamped to
            // keep Get inside the source; such a sum is then discarded. Unsigned arithmetic lets a
            // negative rounding value wrap instead of going below zero.
            const uint32_t sum = uint32_t(src.Get(2 * c, std::min(2 * r, h - 1))) +
                                 src.Get(std::min(2 * c + 1, w - 1), std::min(2 * r, h - 1)) +
                                 src.Get(2 * c, std::min(2 * r + 1, h - 1)) +
                                 src.Get(std::min(2 * c + 1, w - 1), std::min(2 * r + 1, h - 1));
            // The result keeps its low eight bits and does not saturate. With sum 2 and rounding
            // -7 the wrapped value shifts to 0x3FFFFFFF, hence 255; with sum 8 and rounding 1021
            // it is 1030 >> 2 = 257, hence 1.
            ASSERT_EQ(dst.Get(c, r),
                      written ? uint8_t((sum + 1 + uint32_t(rounding)) >> 2) : before[r * dst.Width() + c]);
          }
        ASSERT_TRUE(dst.GapsIntact());
      }
  // The leading 2x2 group sums to 6, which sits right at the rounding limit: (6 + 1 + 0) >> 2 is 1
  // and (6 + 1 + 1) >> 2 is 2. A 5x3 source gives two outputs, so o needs just two bytes.
  uint8_t five[15] = {1, 1, 9, 9, 9, 2, 2, 9, 9, 9, 9, 9, 9, 9, 9}, o[2] = {};
  ASSERT_EQ(zyniDownsampleFour_H263_8u_C1R(five, 5, {5, 3}, o, 2, 0), StatusOk);
  EXPECT_EQ(o[0], 1);
  ASSERT_EQ(zyniDownsampleFour_H263_8u_C1R(five, 5, {5, 3}, o, 2, 1), StatusOk);
  EXPECT_EQ(o[0], 2);
  EXPECT_EQ(zyniDownsampleFour_H263_8u_C1R(five, 5, {0, 3}, o, 2, 1), StatusBadSize);
  EXPECT_EQ(zyniDownsampleFour_H263_8u_C1R(nullptr, 5, {5, 3}, o, 2, 1), StatusNullPointer);
  EXPECT_EQ(zyniDownsampleFour16x16_H263_16s_C1R(neg, 32, nullptr, 16), StatusNullPointer);
}

// The up-sampling rules of every 8-bit and 16-bit form, by output position.
int Upsampled(const std::function<int(int, int)>& S, int W, int H, int X, int Y, bool replicate, int fill, int R,
              bool trunc) {
  const Taps tx = TapsOf(X), ty = TapsOf(Y);
  // Positions outside the picture read as the fill value, which is how the form without
  // replication treats its borders.
  const auto get = [&](int x, int y) { return x < 0 || y < 0 || x >= W || y >= H ? fill : S(x, y); };
  // Truncation and flooring differ for negative sums alone: -3 gives 0 when divided by 4 but -1
  // when shifted by 2. The 16-bit form truncates; the 8-bit sums are not negative under
  // replication, so the shift serves them.
  const auto div = [&](int v, int d, int shift) { return trunc ? v / d : v >> shift; };
  // The products of the weights are 9, 3, 3 and 1, so the nearest source sample counts nine
  // sixteenths.
  const int inner = ty.w0 * (tx.w0 * get(tx.c0, ty.c0) + tx.w1 * get(tx.c0 + 1, ty.c0)) +
                    ty.w1 * (tx.w0 * get(tx.c0, ty.c0 + 1) + tx.w1 * get(tx.c0 + 1, ty.c0 + 1));
  if (!replicate) return (inner + 7 + R) >> 4;
  // These are the output positions whose taps reach outside the source: X = 0 uses column -1 and X
  // = 2W - 1 uses column W. With replication they drop the missing direction: corners copy one
  // sample, and edges filter along the edge with a divisor of 4.
  const bool rowEdge = Y == 0 || Y == 2 * H - 1, colEdge = X == 0 || X == 2 * W - 1;
  const int er = Y == 0 ? 0 : H - 1, ec = X == 0 ? 0 : W - 1;
  if (rowEdge && colEdge) return S(ec, er);
  // Corners have returned already, so X lies in 1 to 2W - 2 and both taps fall in columns 0 to W -
  // 1. S can therefore be called directly, without the bounds check in get.
  if (rowEdge) return div(tx.w0 * S(tx.c0, er) + tx.w1 * S(tx.c0 + 1, er) + 1 + R, 4, 2);
  if (colEdge) return div(ty.w0 * S(ec, ty.c0) + ty.w1 * S(ec, ty.c0 + 1) + 1 + R, 4, 2);
  return div(inner + 7 + R, 16, 4);
}

TEST(H263Scaling, UpsamplingAndSpatialInterpolation) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // Both signs of the source step are tried, so rows stored bottom-up are covered as well.
  for (int sign : {1, -1}) {
    Block<int16_t> src(8, 8, sign * 21, 1), dst(16, 16, 35, 1);
    src.FillRandom(random, -2000, 2000);
    ASSERT_EQ(zyniUpsampleFour8x8_H263_16s_C1R(src.Data(), src.Step(), dst.Data(), dst.Step()), StatusOk);
    const auto S = [&](int x, int y) { return int(src.Get(x, y)); };
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X)
        ASSERT_EQ(dst.Get(X, Y), Upsampled(S, 8, 8, X, Y, true, 0, 1, true)) << X << "," << Y;
    ASSERT_TRUE(dst.GapsIntact());
  }
  int16_t pair[8 * 8] = {}, up[256];
  // Output 1 lies on the top edge, where the taps run along the row only. The sum is -3, which a
  // shift would turn into -1.
  pair[0] = -1, pair[1] = -2;
  ASSERT_EQ(zyniUpsampleFour8x8_H263_16s_C1R(pair, 16, up, 32), StatusOk);
  EXPECT_EQ(up[1], 0);  // trunc((3 x -1 - 2 + 2) / 4): toward zero

  // Widths around the 8-sample steps of the vector code; an oversized rounding value keeps its low bits.
  for (int w : {4, 6, 10, 18, 26})
    for (int h : {4, 8})
      for (int mode = 0; mode < 10; ++mode) {
        // Modes 0 to 7 pair each fill of -1, 0, 200 and -5 with rounding 0 and 1; modes 8 and 9
        // use rounding 301 with fills -1 and 1000. A negative fill, whatever its value, selects
        // edge replication, and 1000 checks a fill wider than a sample.
        const int rounding = mode < 8 ? mode % 2 : 301, fill = mode < 2    ? -1
                                                               : mode < 4  ? 0
                                                               : mode < 6  ? 200
                                                               : mode < 8  ? -5
                                                               : mode == 8 ? -1
                                                                           : 1000;
        Block<uint8_t> src(w, h, -(w + 2), 1), dst(2 * w, 2 * h, 2 * w + 3, 1);
        src.FillRandom(random, 0, 255);
        ASSERT_EQ(zyniUpsampleFour_H263_8u_C1R(src.Data(), src.Step(), {w, h}, dst.Data(), dst.Step(), rounding, fill),
                  StatusOk);
        const auto S = [&](int x, int y) { return int(src.Get(x, y)); };
        // The cast mirrors the function, which wraps to eight bits. With fill 1000, rounding 301
        // and a corner sample of 0 the sum is 7000 + 7 + 301 = 7308, which shifts to 456 and is
        // stored as 200.
        for (int Y = 0; Y < 2 * h; ++Y)
          for (int X = 0; X < 2 * w; ++X)
            ASSERT_EQ(dst.Get(X, Y), uint8_t(Upsampled(S, w, h, X, Y, fill < 0, fill, rounding, false)))
                << w << "x" << h << " mode " << mode << " at " << X << "," << Y;
        ASSERT_TRUE(dst.GapsIntact());
        for (int type : {0, 1, 2, 3, 7}) {
          // Type 2 doubles the height and type 3 doubles both directions; the other values tried,
          // 7 included, are expected to double the width.
          const int ow = type == 2 ? w : 2 * w, oh = type == 2 || type == 3 ? 2 * h : h;
          Block<uint8_t> out(ow, oh, ow + 1, 1);
          ASSERT_EQ(zyniSpatialInterpolation_H263_8u_C1R(src.Data(), src.Step(), {w, h}, out.Data(), out.Step(), type),
                    StatusOk);
          for (int Y = 0; Y < oh; ++Y)
            for (int X = 0; X < ow; ++X) {
              int want;
              if (type == 3) {
                want = Upsampled(S, w, h, X, Y, true, 0, 1, false);
              } else {
                const bool vertical = type == 2;
                const int k = vertical ? Y : X, n = vertical ? h : w;
                const auto at = [&](int i) { return vertical ? S(X, i) : S(i, Y); };
                const Taps t = TapsOf(k);
                // End positions copy the end sample, so t.c0 and t.c0 + 1 stay within 0 to n - 1
                // elsewhere. Between samples 10 and 20 the two outputs are (30 + 20 + 2) >> 2 = 13
                // and (10 + 60 + 2) >> 2 = 18.
                want = k == 0 ? at(0) : k == 2 * n - 1 ? at(n - 1) : (t.w0 * at(t.c0) + t.w1 * at(t.c0 + 1) + 2) >> 2;
              }
              ASSERT_EQ(out.Get(X, Y), want) << "type " << type << " at " << X << "," << Y;
            }
          ASSERT_TRUE(out.GapsIntact());
        }
      }
  // A flat picture of 100 with fill 0: 56 at the corners, 75 on the rest of the ring, 100 inside.
  std::vector<uint8_t> flat(16, 100), big(64);
  ASSERT_EQ(zyniUpsampleFour_H263_8u_C1R(flat.data(), 4, {4, 4}, big.data(), 8, 0, 0), StatusOk);
  // At a corner just one tap of weight 9 hits the picture: (900 + 7) >> 4 = 56. On an edge 12 of
  // the 16 parts do: (1200 + 7) >> 4 = 75.
  EXPECT_EQ(big[0], 56);
  EXPECT_EQ(big[3], 75);
  EXPECT_EQ(big[8 * 3 + 3], 100);
  // A width of 2 is even but too small, 5 is odd, and heights 3 and 0 fail too. The same sizes are
  // refused by both functions.
  for (const Size bad : {Size{2, 4}, Size{4, 3}, Size{5, 4}, Size{4, 0}}) {
    EXPECT_EQ(zyniUpsampleFour_H263_8u_C1R(flat.data(), 4, bad, big.data(), 8, 0, 0), StatusBadSize);
    EXPECT_EQ(zyniSpatialInterpolation_H263_8u_C1R(flat.data(), 4, bad, big.data(), 8, 3), StatusBadSize);
  }
  EXPECT_EQ(zyniUpsampleFour_H263_8u_C1R(nullptr, 4, {4, 4}, big.data(), 8, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniSpatialInterpolation_H263_8u_C1R(flat.data(), 4, {4, 4}, nullptr, 8, 3), StatusNullPointer);
  EXPECT_EQ(zyniUpsampleFour8x8_H263_16s_C1R(nullptr, 16, up, 32), StatusNullPointer);
}

// ---- Reference picture resampling ---------------------------------------------------------------------------

struct Picture {
  // The three planes get different steps, Cb a negative one, so a step applied to the wrong plane
  // shows up in the results.
  Block<uint8_t> y, cb, cr;
  Picture(int w, int h, int step)
      : y(w, h, w + step, 1), cb(w / 2, h / 2, -(w / 2 + step), 1), cr(w / 2, h / 2, w / 2 + 2 * step, 1) {}
  void Fill(zyntest::Random& random) {
    y.FillRandom(random, 0, 255);
    cb.FillRandom(random, 0, 255);
    cr.FillRandom(random, 0, 255);
  }
};

// The fill colours are needed when mode is 0 and may stay null for the other modes used here.
ZynStatus Resample(Picture& src, Picture& dst, const int16_t* w, int sixteenth, int rounding, int mode,
                   const int32_t* fill = nullptr) {
  return zyniResample_H263_8u_P3R(src.y.Data(), src.y.Step(), {src.y.Width(), src.y.Height()}, src.cb.Data(),
                                  src.cb.Step(), src.cr.Data(), src.cr.Step(), dst.y.Data(), dst.y.Step(),
                                  {dst.y.Width(), dst.y.Height()}, dst.cb.Data(), dst.cb.Step(), dst.cr.Data(),
                                  dst.cr.Step(), w, sixteenth, rounding, mode, fill);
}

TEST(H263Resampling, SameSizeWithoutDisplacementCopies) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const int16_t zero[8] = {};
  // 6x4 is included because its chrominance planes are just 3x2, narrower than a vector step.
  for (const Size sz : {Size{176, 144}, Size{6, 4}, Size{352, 288}})
    for (int acc = 0; acc < 2; ++acc)
      for (int r = 0; r < 2; ++r) {
        Picture src(sz.width, sz.height, 3), dst(sz.width, sz.height, 5);
        src.Fill(random);
        ASSERT_EQ(Resample(src, dst, zero, acc, r, 3), StatusOk);
        ASSERT_EQ(dst.y.Samples(), src.y.Samples());
        ASSERT_EQ(dst.cb.Samples(), src.cb.Samples());
        ASSERT_EQ(dst.cr.Samples(), src.cr.Samples());
        ASSERT_TRUE(dst.y.GapsIntact() && dst.cb.GapsIntact() && dst.cr.GapsIntact());
      }
}

TEST(H263Resampling, HalvingAveragesAndShiftingFills) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const int16_t zero[8] = {};
  for (int acc = 0; acc < 2; ++acc)
    for (int r = 0; r < 2; ++r) {
      Picture src(8, 8, 1), dst(4, 4, 2);
      src.Fill(random);
      ASSERT_EQ(Resample(src, dst, zero, acc, r, 3), StatusOk);
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          // Output i falls at source position 2i + 1/2, exactly between two samples. Half-sample
          // accuracy already represents that, so both accuracies must give the same mean.
          const int sum = src.y.Get(2 * i, 2 * j) + src.y.Get(2 * i + 1, 2 * j) + src.y.Get(2 * i, 2 * j + 1) +
                          src.y.Get(2 * i + 1, 2 * j + 1);
          ASSERT_EQ(dst.y.Get(i, j), (sum + 1 + r) >> 2) << acc << " " << r;
        }
    }
  const int16_t shift[8] = {16};  // 8 samples to the right
  Picture src(32, 16, 0), dst(32, 16, 1);
  src.Fill(random);
  ASSERT_EQ(Resample(src, dst, shift, 1, 0, 1), StatusOk);
  // Column 24 would read source column 32, the first one outside. Mode 1 puts 16 there in
  // luminance and 128 in chrominance, whose planes move by 4 samples.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 32; ++i) ASSERT_EQ(dst.y.Get(i, j), i < 24 ? src.y.Get(i + 8, j) : 16);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(dst.cb.Get(i, j), i < 12 ? src.cb.Get(i + 4, j) : 128);
      ASSERT_EQ(dst.cr.Get(i, j), i < 12 ? src.cr.Get(i + 4, j) : 128);
    }
  // The entries belong to Y, Cb and Cr in that order. A negative first entry asks for edge
  // replication instead of a colour, so mode 0 with clip must match mode 3.
  const int32_t colour[3] = {7, 8, 9}, clip[3] = {-1, 8, 9};
  ASSERT_EQ(Resample(src, dst, shift, 1, 0, 0, colour), StatusOk);
  EXPECT_EQ(dst.y.Get(31, 0), 7);
  EXPECT_EQ(dst.cr.Get(15, 0), 9);
  for (int mode : {3, 0}) {
    ASSERT_EQ(Resample(src, dst, shift, 1, 0, mode, clip), StatusOk);
    EXPECT_EQ(dst.y.Get(31, 5), src.y.Get(31, 5));  // edge replication
    EXPECT_EQ(dst.cb.Get(15, 5), src.cb.Get(15, 5));
  }
}

// 352x288 to 704x576 with all codes 0: the numerator of the far virtual corner is 6.6e9, so it needs 64 bits.
// The result is the 2x up-sampling through the Annex P positions: output (i, j) at (i + 1/2) / 2 - 1/2.
TEST(H263Resampling, DoublingAPictureKeepsTheFarCornerExact) {
  zyntest::Random random(zyntest::SeedFromTestName());
  const int16_t zero[8] = {};
  Picture src(352, 288, 0), dst(704, 576, 0);
  src.Fill(random);
  ASSERT_EQ(Resample(src, dst, zero, 1, 0, 3), StatusOk);
  const auto S = [&](int x, int y) { return int(src.y.Get(std::clamp(x, 0, 351), std::clamp(y, 0, 287))); };
  // Both strides are odd, so even and odd outputs are visited and with them both fractions that
  // occur, 12 and 4. Row 575, the last one, is among those checked.
  for (int j = 0; j < 576; j += 23)
    for (int i = 0; i < 704; i += 7) {
      // Position in sixteenths: 8 i - 4 (the centre of output sample i lies at (2i + 1) / 4 source samples).
      const int px = 8 * i - 4, py = 8 * j - 4;
      // Shift and mask floor together: i = 0 gives px = -4, hence x = -1 and fx = 12. S then
      // clamps column -1 to 0.
      const int x = px >> 4, y = py >> 4, fx = px & 15, fy = py & 15;
      const int A = S(x, y), B = S(x + 1, y), C = S(x, y + 1), D = S(x + 1, y + 1);
      // The weights total 256, and 127 sends exact halves down, as rounding 0 requires.
      const int want = ((16 - fy) * (16 * A + (B - A) * fx) + fy * (16 * C + (D - C) * fx) + 127) >> 8;
      ASSERT_EQ(dst.y.Get(i, j), want) << i << "," << j;
    }
}

TEST(H263Resampling, RefusesBadArguments) {
  const int16_t zero[8] = {};
  Picture src(8, 8, 0), dst(8, 8, 0);
  // The plane has step 8 and 8 rows, so 64 bytes cover it. The loop below expects each 3 to
  // survive the refused calls.
  memset(dst.y.Data(), 3, 64);
  EXPECT_EQ(Resample(src, dst, nullptr, 1, 0, 3), StatusNullPointer);
  EXPECT_EQ(Resample(src, dst, zero, 1, 0, 0, nullptr), StatusNullPointer);
  Picture odd(7, 8, 0), small(2, 8, 0), six(6, 6, 0);
  EXPECT_EQ(Resample(odd, dst, zero, 1, 0, 3), StatusBadSize);
  EXPECT_EQ(Resample(src, small, zero, 1, 0, 3), StatusBadSize);
  // Called directly because Resample takes its plane pointers from a Picture and cannot pass a
  // null one.
  EXPECT_EQ(zyniResample_H263_8u_P3R(src.y.Data(), 8, {8, 8}, nullptr, 4, src.cr.Data(), 4, dst.y.Data(), 8, {8, 8},
                                     dst.cb.Data(), 4, dst.cr.Data(), 4, zero, 1, 0, 3, nullptr),
            StatusNullPointer);
  for (uint8_t v : dst.y.Samples()) ASSERT_EQ(v, 3);
  // 6x6 is accepted, so a size need not be a multiple of 4. This call writes to another picture
  // and comes after the check on dst.
  EXPECT_EQ(Resample(src, six, zero, 1, 0, 3), StatusOk);
}

}  // namespace
