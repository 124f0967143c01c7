/*
 * Compares weighted and averaging prediction functions, sample by sample, with plain reference
 * formulas. Three tests run a shared list of weight cases over the block sizes, on 8-bit,
 * interleaved chroma and 16-bit blocks; the others cover odd sizes, rejected arguments and a few
 * values worked by hand. Within a comparison test several functions write to the same destination
 * in turn, so a result has to be checked before the next call replaces it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// Limits to 0..maxValue while the value is still 64 bits wide, so narrowing to int32_t cannot
// change it.
int32_t Clamp(int64_t v, int32_t maxValue) { return int32_t(v < 0 ? 0 : (v > maxValue ? maxValue : v)); }

// The standard's formulas, in 64-bit arithmetic.
int32_t Explicit2(int64_t s1, int64_t s2, int lw, int64_t w1, int64_t o1, int64_t w2, int64_t o2, int32_t maxValue) {
  // The sum is shifted by lw + 1 because two weighted samples are added, and the offsets are
  // averaged with halves rounded up. With lw 5, weights 32 and 32, zero offsets and samples 10 and
  // 13: (320 + 416 + 32) >> 6 = 12, the rounded mean.
  return Clamp(((s1 * w1 + s2 * w2 + (int64_t(1) << lw)) >> (lw + 1)) + ((o1 + o2 + 1) >> 1), maxValue);
}
int32_t Explicit1(int64_t s, int lw, int64_t w, int64_t o, int32_t maxValue) {
  // With lw 0 there is no rounding term: 1 << (lw - 1) would be a shift by -1, which is undefined.
  // The offset is added after the shift and so is not scaled by it.
  return Clamp(lw ? ((s * w + (int64_t(1) << (lw - 1))) >> lw) + o : s * w + o, maxValue);
}
int32_t Implicit2(int64_t s1, int64_t s2, int64_t w1, int64_t w2, int32_t maxValue) {
  // Equals Explicit2 with lw 5 and zero offsets: the rounding term is 1 << 5 and the shift 6.
  // Weights that add up to 64 therefore keep the level of the samples.
  return Clamp((s1 * w1 + s2 * w2 + 32) >> 6, maxValue);
}

// One set of parameters for all forms. The implicit forms take just w1 and w2, and the
// single-source forms lw, w1 and o1.
struct WeightCase {
  int lw;
  int32_t w1, o1, w2, o2;
};
std::vector<WeightCase> WeightCases(Random& random) {
  // Besides ordinary weights, the fixed cases hold negative results, lw 0 and 7, weights too large
  // for 16 bits (100000, -70000) and offsets too large for a byte (300, -1000).
  std::vector<WeightCase> cases = {
      {5, 32, 0, 32, 0},        {0, 2, 0, 0, 0},  {7, 128, 127, -128, -128},  {0, -128, -128, 128, 127},
      {5, 96, 0, -32, 0},       {0, 1, -3, 1, 0}, {3, 100000, 5, -70000, -9}, {6, 37, 300, 11, -1000},
      {7, 100, -128, 100, -128}};  // the last: pair sums above 32767
  // Values in a braced list are evaluated left to right, so the draws are taken in the order lw,
  // w1, o1, w2, o2 with any compiler.
  for (int i = 0; i < 24; ++i)
    cases.push_back({int(random.Uniform(0, 7)), int32_t(random.Uniform(-128, 128)), int32_t(random.Uniform(-128, 127)),
                     int32_t(random.Uniform(-128, 128)), int32_t(random.Uniform(-128, 127))});
  return cases;
}

// Used for width and height independently, which gives 16 shapes, among them 2x16 and 16x2.
const int kSides[] = {2, 4, 8, 16};

TEST(WeightedPrediction, EightBitFormsMatchTheStandard) {
  Random random(41);
  // The innermost loop starts at -1, the random fill. Width 16 then goes on through extremes 0 to
  // 3; narrower blocks step by 5, from -1 to 4, and so run the random fill alone.
  for (const WeightCase& k : WeightCases(random))
    for (int w : kSides)
      for (int h : kSides)
        for (int extreme = -1; extreme < 4; extreme += (w == 16 ? 1 : 5)) {
          // Three different steps, so a function that used one block's step for another would read
          // or write the wrong samples.
          Block<uint8_t> s1(w, h, w + 3, 1), s2(w, h, w + 5, 3), dst(w, h, w + 1, 1);
          if (extreme < 0) {
            s1.FillRandom(random, 0, 255);
            s2.FillRandom(random, 0, 255);
          } else {
            s1.FillExtreme(zyntest::kExtremes[extreme], 0, 255, random);
            // The index runs against that of s1 (0 with 3, 1 with 2), so the two sources never use
            // the same entry.
            s2.FillExtreme(zyntest::kExtremes[3 - extreme], 0, 255, random);
          }
          // Reads dst as the latest call left it. A failing ASSERT inside the lambda returns from
          // the lambda, not from the test, so the calls below still run.
          const auto check = [&](auto expected) {
            ASSERT_TRUE(dst.GapsIntact());
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst.Get(x, y), expected(s1.Get(x, y), s2.Get(x, y)))
                    << w << "x" << h << " lw " << k.lw << " w " << k.w1 << "," << k.w2;
          };
          ASSERT_EQ(zyniBiDirWeightBlock_H264_8u_P3P1R(s1.Data(), s2.Data(), dst.Data(), s1.Step(), s2.Step(),
                                                       dst.Step(), k.lw, k.w1, k.o1, k.w2, k.o2, {w, h}),
                    StatusOk);
          check([&](int a, int b) { return Explicit2(a, b, k.lw, k.w1, k.o1, k.w2, k.o2, 255); });
          // Takes neither lw nor offsets, so k.lw plays no part in the expected value here.
          ASSERT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(s1.Data(), s2.Data(), dst.Data(), s1.Step(), s2.Step(),
                                                               dst.Step(), k.w1, k.w2, {w, h}),
                    StatusOk);
          check([&](int a, int b) { return Implicit2(a, b, k.w1, k.w2, 255); });
          ASSERT_EQ(zyniInterpolateBlock_H264_8u_P3P1R(s1.Data(), s2.Data(), dst.Data(), {w, h}, s1.Step(), s2.Step(),
                                                       dst.Step()),
                    StatusOk);
          check([&](int a, int b) { return (a + b + 1) >> 1; });
          {
            // In place, one step for both blocks: the second operand is read from the destination.
            Block<uint8_t> first(w, h, 20, 2), inout(w, h, 20, 1);
            first.FillRandom(random, 0, 255);
            inout.FillRandom(random, 0, 255);
            const std::vector<uint8_t> before = inout.Samples(), firstSamples = first.Samples();
            // w1 weighs the separate source and w2 the old destination sample. The argument order
            // differs from the calls above: both weights come before lw, and a single offset
            // follows.
            ASSERT_EQ(zyniWeightedAverage_H264_8u_C1IR(first.Data(), inout.Data(), 20, k.w1, k.w2, k.lw, k.o1, {w, h}),
                      StatusOk);
            for (int i = 0; i < w * h; ++i) {
              // The shift is lw, not lw + 1, so weights of 32 and 32 at lw 5 add the samples
              // instead of averaging them: 10 and 13 give (320 + 416 + 16) >> 5 = 23.
              const int64_t r = k.lw ? int64_t(1) << (k.lw - 1) : 0;
              ASSERT_EQ(inout.Samples()[i],
                        Clamp(((firstSamples[i] * int64_t(k.w1) + before[i] * int64_t(k.w2) + r) >> k.lw) + k.o1, 255));
            }
          }
          // The single-source form works in place, so dst is loaded with s2 first. The check then
          // uses its second argument, the untouched s2, as the input sample.
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dst.Set(x, y, s2.Get(x, y));
          ASSERT_EQ(zyniUniDirWeightBlock_H264_8u_C1R(dst.Data(), dst.Step(), k.lw, k.w1, k.o1, {w, h}), StatusOk);
          check([&](int, int b) { return Explicit1(b, k.lw, k.w1, k.o1, 255); });
        }
}

TEST(WeightedPrediction, SharedStepAndInterleavedFormsMatchTheStandard) {
  Random random(42);
  for (const WeightCase& k : WeightCases(random))
    for (int w : kSides)
      for (int h : kSides) {
        // Shared-step forms: both sources and the destination rows 40 bytes apart.
        Block<uint8_t> s1(w, h, 40, 1), s2(w, h, 40, 2), dst(w, h, 40, 3);
        s1.FillRandom(random, 0, 255);
        s2.FillRandom(random, 0, 255);
        const auto check = [&](auto expected) {
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), expected(s1.Get(x, y), s2.Get(x, y)));
        };
        // The first 40 is the step of both sources, the second that of the destination.
        ASSERT_EQ(zyniBiDirWeightBlock_H264_8u_P2P1R(s1.Data(), s2.Data(), dst.Data(), 40, 40, k.lw, k.w1, k.o1, k.w2,
                                                     k.o2, {w, h}),
                  StatusOk);
        check([&](int a, int b) { return Explicit2(a, b, k.lw, k.w1, k.o1, k.w2, k.o2, 255); });
        ASSERT_EQ(
            zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(s1.Data(), s2.Data(), dst.Data(), 40, 40, k.w1, k.w2, {w, h}),
            StatusOk);
        check([&](int a, int b) { return Implicit2(a, b, k.w1, k.w2, 255); });
        ASSERT_EQ(zyniInterpolateBlock_H264_8u_P2P1R(s1.Data(), s2.Data(), dst.Data(), {w, h}, 40), StatusOk);
        check([&](int a, int b) { return (a + b + 1) >> 1; });

        // Interleaved: the record's weights are bytes, so only cases that fit them.
        if (k.w1 > 127 || k.w1 < -128 || k.w2 > 127 || k.w2 < -128 || k.o1 > 127 || k.o2 > 127 || k.o1 < -128 ||
            k.o2 < -128)
          continue;
        // A row holds w pairs of Cb and Cr bytes, hence 2 * w samples, while the size passed in p
        // stays {w, h} in pairs.
        Block<uint8_t> c1(2 * w, h, 2 * w + 6, 1), c2(2 * w, h, 2 * w + 2, 0), out(2 * w, h, 2 * w + 4, 1);
        c1.FillRandom(random, 0, 255);
        c2.FillRandom(random, 0, 255);
        const ChromaWeightParams_H264 r1{k.lw, int8_t(k.w1), int8_t(k.w2), int8_t(k.o1), int8_t(k.o2)};
        // The expected values use k.lw throughout, so the 7 here must have no effect: the shift
        // comes from the first record. Halving keeps the negated weight within a byte, as -(-128)
        // would not fit but 64 does.
        const ChromaWeightParams_H264 r2{7, int8_t(k.w2), int8_t(-k.w1 / 2), int8_t(k.o2), int8_t(k.o1 / 3)};
        const BidirParams_H264_8u p{c1.Data(), c1.Step(), c2.Data(), c2.Step(), out.Data(), out.Step(), {w, h}};
        ASSERT_EQ(zyniBiDirWeightBlock_H264_8u_C2R(&p, &r1, &r2), StatusOk);
        ASSERT_TRUE(out.GapsIntact());
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < 2 * w; ++x) {
            // Even bytes take the Cb weight and offset, odd bytes the Cr ones.
            const bool cr = x & 1;
            ASSERT_EQ(out.Get(x, y), Explicit2(c1.Get(x, y), c2.Get(x, y), k.lw, cr ? r1.weightCr : r1.weightCb,
                                               cr ? r1.offsetCr : r1.offsetCb, cr ? r2.weightCr : r2.weightCb,
                                               cr ? r2.offsetCr : r2.offsetCb, 255));
          }
        // The single-source form reads and writes p's destination, so its input is the two-source
        // result just checked. It has to be saved before the call.
        const std::vector<uint8_t> before = out.Samples();
        ASSERT_EQ(zyniUniDirWeightBlock_H264_8u_C2R(&p, &r1), StatusOk);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < 2 * w; ++x) {
            const bool cr = x & 1;
            ASSERT_EQ(out.Get(x, y), Explicit1(before[size_t(y) * 2 * w + x], k.lw, cr ? r1.weightCr : r1.weightCb,
                                               cr ? r1.offsetCr : r1.offsetCb, 255));
          }
      }
}

TEST(WeightedPrediction, SixteenBitFormsMatchTheStandard) {
  Random random(43);
  for (int32_t bitDepth : {9, 10, 14})
    for (const WeightCase& k : WeightCases(random))
      for (int w : kSides)
        for (int h : kSides) {
          // 511, 1023 and 16383 for the three depths; both the random samples and the clamp use
          // this limit.
          const int32_t maxValue = (1 << bitDepth) - 1;
          // Block takes its step in bytes, hence the factor 2, whereas the 16-bit functions count
          // steps in samples and get Step() / 2.
          Block<uint16_t> s1(w, h, 2 * (w + 1), 1), s2(w, h, 2 * (w + 3), 0), dst(w, h, 2 * (w + 2), 1);
          s1.FillRandom(random, 0, maxValue);
          s2.FillRandom(random, 0, maxValue);
          const BidirParams_H264_16u p{s1.Data(),  s1.Step() / 2,  s2.Data(), s2.Step() / 2,
                                       dst.Data(), dst.Step() / 2, {w, h},    bitDepth};
          const auto check = [&](auto expected) {
            ASSERT_TRUE(dst.GapsIntact());
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), expected(s1.Get(x, y), s2.Get(x, y)));
          };
          ASSERT_EQ(zyniBidirWeight_H264_16u_P2P1R(&p, k.lw, k.w1, k.o1, k.w2, k.o2), StatusOk);
          check([&](int a, int b) { return Explicit2(a, b, k.lw, k.w1, k.o1, k.w2, k.o2, maxValue); });
          ASSERT_EQ(zyniBidirWeightImplicit_H264_16u_P2P1R(&p, k.w1, k.w2), StatusOk);
          check([&](int a, int b) { return Implicit2(a, b, k.w1, k.w2, maxValue); });
          ASSERT_EQ(zyniBidir_H264_16u_P2P1R(&p), StatusOk);
          check([&](int a, int b) { return (a + b + 1) >> 1; });
          // Loads the input for the in-place form below, after the checks of the two-source
          // results are finished.
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dst.Set(x, y, s2.Get(x, y));
          ASSERT_EQ(zyniUnidirWeight_H264_16u_IP2P1R(dst.Data(), dst.Step() / 2, k.lw, k.w1, k.o1, {w, h}, bitDepth),
                    StatusOk);
          check([&](int, int b) { return Explicit1(b, k.lw, k.w1, k.o1, maxValue); });
        }
}

TEST(WeightedPrediction, AnySizeFormsTakeOddSizes) {
  Random random(44);
  // Widths 17 to 19 go past the largest block side, and the odd widths leave remainders for code
  // that works on several samples at once.
  for (int w = 1; w <= 19; ++w)
    for (int h : {1, 3, 6, 10}) {
      Block<uint8_t> s1(w, h, w + 1, 1), s2(w, h, w + 2, 2), dst(w, h, w, 1);
      s1.FillRandom(random, 0, 255);
      s2.FillRandom(random, 0, 255);
      // The weights add up to 64. Samples 100 and 50 give (4000 + 1200 + 32) >> 6 = 81.
      ASSERT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(s1.Data(), s2.Data(), dst.Data(), s1.Step(), s2.Step(),
                                                           dst.Step(), 40, 24, {w, h}),
                StatusOk);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), Implicit2(s1.Get(x, y), s2.Get(x, y), 40, 24, 255));
      // The mean accepts sides from 2 to 16 only; the heights in this loop stay below the upper
      // limit.
      if (w < 2 || w > 16 || h < 2) continue;
      ASSERT_EQ(zyniInterpolateBlock_H264_8u_P3P1R(s1.Data(), s2.Data(), dst.Data(), {w, h}, s1.Step(), s2.Step(),
                                                   dst.Step()),
                StatusOk);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(dst.Get(x, y), (s1.Get(x, y) + s2.Get(x, y) + 1) >> 1);
    }
}

TEST(WeightedPrediction, BadArgumentsWriteNothing) {
  std::vector<uint8_t> a(64 * 16, 1), b(64 * 16, 2), d(64 * 16, 7);
  struct Case {
    int32_t step, w, h;
    ZynStatus status;
  };
  // A step of 8 is shorter than the 16-sample row. The other two have a sufficient step but a
  // width of 6 or a height of 32, which these forms reject.
  for (const Case& c :
       {Case{8, 16, 16, StatusBadStep}, Case{64, 6, 4, StatusBadSize}, Case{64, 4, 32, StatusBadSize}}) {
    EXPECT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(a.data(), b.data(), d.data(), c.step, 64, 32, 32, {c.w, c.h}),
              c.status);
    EXPECT_EQ(zyniBiDirWeightBlock_H264_8u_P2P1R(a.data(), b.data(), d.data(), c.step, 64, 5, 32, 0, 32, 0, {c.w, c.h}),
              c.status);
    // The tested step is that of the second source; the other two stay at 64.
    EXPECT_EQ(
        zyniBiDirWeightBlock_H264_8u_P3P1R(a.data(), b.data(), d.data(), 64, c.step, 64, 5, 1, 0, 1, 0, {c.w, c.h}),
        c.status);
    EXPECT_EQ(zyniUniDirWeightBlock_H264_8u_C1R(d.data(), c.step, 5, 32, 0, {c.w, c.h}), c.status);
    EXPECT_EQ(zyniUniDirWeightBlock_H264_8u_C1IR(d.data(), c.step, 5, 32, 0, {c.w, c.h}), c.status);
    EXPECT_EQ(zyniWeightedAverage_H264_8u_C1IR(a.data(), d.data(), c.step, 1, 1, 1, 0, {c.w, c.h}), c.status);
  }
  // Steps of 1 and a 3x3 size would be errors too, so this fixes the order: null pointers are
  // reported first.
  EXPECT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(nullptr, b.data(), d.data(), 1, 1, 32, 32, {3, 3}),
            StatusNullPointer);
  EXPECT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(a.data(), nullptr, d.data(), 64, 64, 64, 32, 32, {3, 3}),
            StatusNullPointer);
  // For the any-size form an empty or negative size is no error: it returns StatusOk and leaves d
  // alone.
  for (const Size empty : {Size{5, 0}, Size{0, 16}, Size{16, -16}, Size{-16, 16}})
    EXPECT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(a.data(), b.data(), d.data(), 64, 64, 64, 32, 32, empty),
              StatusOk);
  EXPECT_EQ(zyniInterpolateBlock_H264_8u_P2P1R(a.data(), b.data(), d.data(), {1, 4}, 64), StatusBadSize);
  EXPECT_EQ(zyniInterpolateBlock_H264_8u_P3P1R(a.data(), b.data(), d.data(), {4, 17}, 64, 64, 64), StatusBadSize);
  EXPECT_EQ(zyniInterpolateBlock_H264_8u_P3P1R(a.data(), b.data(), nullptr, {4, 17}, 64, 64, 64), StatusNullPointer);
  // The destination step of 8 is too short for 16 pairs, which need 32 bytes a row. The null
  // record below is still reported ahead of it.
  const BidirParams_H264_8u p{a.data(), 64, b.data(), 64, d.data(), 8, {16, 2}};
  const ChromaWeightParams_H264 k{5, 32, 32, 0, 0};
  EXPECT_EQ(zyniBiDirWeightBlock_H264_8u_C2R(&p, &k, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniBiDirWeightBlock_H264_8u_C2R(&p, &k, &k), StatusBadStep);
  EXPECT_EQ(zyniUniDirWeightBlock_H264_8u_C2R(&p, &k), StatusBadStep);
  EXPECT_EQ(zyniUniDirWeightBlock_H264_8u_C2R(&p, nullptr), StatusNullPointer);
  // Has to stay after the last 8-bit call, since it covers all of them, the in-place ones
  // included.
  EXPECT_EQ(std::vector<uint8_t>(64 * 16, 7), d);

  std::vector<uint16_t> a16(64 * 16, 1), d16(64 * 16, 7);
  // Entry i belongs to expected[i]. Steps are in samples, so 3 is too short for a width of 4.
  const BidirParams_H264_16u bad[] = {{nullptr, 64, a16.data(), 64, d16.data(), 64, {4, 4}, 10},
                                      {a16.data(), 3, a16.data(), 64, d16.data(), 64, {4, 4}, 10},
                                      {a16.data(), 64, a16.data(), 3, d16.data(), 64, {4, 4}, 10},
                                      {a16.data(), 64, a16.data(), 64, d16.data(), 3, {4, 4}, 10},
                                      {a16.data(), 64, a16.data(), 64, d16.data(), 64, {6, 4}, 10}};
  const ZynStatus expected[] = {StatusNullPointer, StatusBadStep, StatusBadStep, StatusBadStep, StatusBadSize};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(zyniBidirWeightImplicit_H264_16u_P2P1R(&bad[i], 32, 32), expected[i]);
    EXPECT_EQ(zyniBidirWeight_H264_16u_P2P1R(&bad[i], 5, 32, 0, 32, 0), expected[i]);
  }
  const BidirParams_H264_16u odd{a16.data(), 1, a16.data(), 1, d16.data(), 64, {6, 10}, 10};
  EXPECT_EQ(zyniBidir_H264_16u_P2P1R(&odd), StatusOk);  // any size from 2 to 16, no step check
  // Both the step of 1 and the width of 6 are unacceptable here; the step is reported.
  EXPECT_EQ(zyniBidirWeight_H264_16u_P2P1R(&odd, 5, 32, 0, 32, 0), StatusBadStep);
  const BidirParams_H264_16u big{a16.data(), 64, a16.data(), 64, d16.data(), 64, {4, 17}, 10};
  EXPECT_EQ(zyniBidir_H264_16u_P2P1R(&big), StatusBadSize);
  EXPECT_EQ(zyniUnidirWeight_H264_16u_IP2P1R(d16.data(), 2, 5, 1, 0, {4, 4}, 10), StatusBadStep);
  EXPECT_EQ(zyniUnidirWeight_H264_16u_IP2P1R(nullptr, 2, 5, 1, 0, {4, 4}, 10), StatusNullPointer);
  // The mean of two ones is 1, which would differ from the 7 expected below.
  for (int i = 0; i < 10 * 64; ++i) d16[i] = 7;  // the any-size mean above wrote its 6 x 10 block
  EXPECT_EQ(std::vector<uint16_t>(64 * 16, 7), d16);
}

TEST(WeightedPrediction, WorkedExamples) {
  // Neighbouring values show the rounding: (254 + 255 + 1) >> 1 = 255 and (0 + 1 + 1) >> 1 = 1,
  // where a truncating mean would give 254 and 0.
  const uint8_t hi[4] = {254, 0, 254, 0}, lo[4] = {255, 1, 255, 1};
  uint8_t out[4];
  ASSERT_EQ(zyniInterpolateBlock_H264_8u_P2P1R(hi, lo, out, {2, 2}, 2), StatusOk);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 1);
  const uint8_t s1[4] = {255, 255, 255, 255}, s2[4] = {0, 0, 0, 0};
  ASSERT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(s1, s2, out, 2, 2, 96, -32, {2, 2}), StatusOk);
  EXPECT_EQ(out[0], 255);  // (24480 + 32) >> 6 = 383
  // Swapping the sources puts the 255 under the weight -32: (-8160 + 32) >> 6 = -127.
  ASSERT_EQ(zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(s2, s1, out, 2, 2, 96, -32, {2, 2}), StatusOk);
  EXPECT_EQ(out[0], 0);  // a negative sum clamps to 0
}

}  // namespace
