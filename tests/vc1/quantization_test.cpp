// The VC-1 quantizers: the forward ones against a true division with the table's known exceptions, the inverse
// ones against the reconstruction rules, and the non-zero region against a scan of what was written.
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo/vc1.h"

namespace {

using zyntest::Block;

// x / q truncated toward zero, as the divisor table gives it: for 19, 21, 27, 41 and 55 exact non-zero multiples
// land one nearer zero, and for 55 so do values one above a multiple from magnitude 18756 on.
int Divide(int x, int q) {
  int d = x / q;
  // The magnitude is taken in int, so -32768 negates without overflow.
  const int m = x < 0 ? -x : x;
  const bool low = q == 19 || q == 21 || q == 27 || q == 41 || q == 55;
  // The m != 0 test matters because 0 % q is 0 as well, and zero has to stay zero. For -38 / 19, d
  // starts at -2 and m = 38 is an exact multiple, so d moves up to -1. For 55, the limit 18756 is
  // 341 * 55 + 1, the first value of that form to be lowered.
  if (low && m != 0 && (m % q == 0 || (q == 55 && m >= 18756 && m % q == 1))) d += x < 0 ? 1 : -1;
  return d;
}
int Sign(int x) { return (x > 0) - (x < 0); }

// Both in-place inter quantizers are run over the full 16-bit range for steps 2 to 62, with Divide
// as the model. A mismatch stops the test and prints the value and step.
TEST(VC1Quant, DivisionOverEveryValueAndStep) {
  // One 8x8 inter block per call, so 64 values at a time; every 16-bit value for each step.
  for (int q = 2; q <= 62; ++q)
    for (int base = -32768; base < 32768; base += 64) {
      // The quantizers overwrite their input, so each one needs its own copy of the same 64
      // values.
      int16_t block[64], nonuniform[64];
      for (int i = 0; i < 64; ++i) block[i] = nonuniform[i] = int16_t(base + i);
      // The step argument counts bytes: 16 is one row of eight int16_t, so the rows are contiguous
      // and block[i] lines up with base + i.
      ASSERT_EQ(zyniQuantInterUniform_VC1_16s_C1IR(block, 16, q, Size{8, 8}), StatusOk);
      ASSERT_EQ(zyniQuantInterNonuniform_VC1_16s_C1IR(nonuniform, 16, q, Size{8, 8}), StatusOk);
      for (int i = 0; i < 64; ++i) {
        const int x = base + i;
        ASSERT_EQ(block[i], Divide(x, q)) << x << " / " << q;
        // The non-uniform form first pulls the value toward zero by half a step, rounded down, and
        // then divides the same way. Values smaller than that half cross zero but still give 0:
        // for 3 / 10, 3 - 5 = -2 and -2 / 10 truncates to 0.
        ASSERT_EQ(nonuniform[i], Divide(x - Sign(x) * (q >> 1), q)) << x << " / " << q;
      }
    }
}

// Hand-computed levels that do not go through Divide, so a mistake shared by the model and the
// quantizers would still show here.
TEST(VC1Quant, WorkedValues) {
  struct Case {
    bool nonuniform;
    int q;
    int16_t x, level;
  };
  // In the non-uniform rows with step 10, 14 - 5 = 9 gives 0, 15 - 5 = 10 gives 1 and 25 - 5 = 20
  // gives 2. The last row is 32726, one above 595 * 55, and drops from 595 to 594.
  const Case cases[] = {{false, 2, 1, 0},   {false, 2, -1, 0},          {false, 2, 3, 1},
                        {false, 2, -3, -1}, {false, 3, -32768, -10922}, {false, 3, 32767, 10922},
                        {false, 19, 19, 0}, {false, 19, 20, 1},         {false, 19, -38, -1},
                        {false, 62, 61, 0}, {false, 62, 62, 1},         {true, 10, 14, 0},
                        {true, 10, 15, 1},  {true, 10, -15, -1},        {true, 10, 25, 2},
                        {true, 10, 3, 0},   {true, 10, -3, 0},          {false, 55, 595 * 55 + 1, 594}};
  for (const Case& c : cases) {
    // Only the first sample is set and the others are zero. The block is 4x4, so a row takes 8
    // bytes.
    int16_t block[16] = {c.x};
    const auto f = c.nonuniform ? zyniQuantInterNonuniform_VC1_16s_C1IR : zyniQuantInterUniform_VC1_16s_C1IR;
    ASSERT_EQ(f(block, 8, c.q, Size{4, 4}), StatusOk);
    EXPECT_EQ(block[0], c.level) << c.x << " / " << c.q;
  }
}

// The intra forms must leave sample 0 alone and quantize the other 63. The inter form must treat
// sample 0 like the others and stay within each smaller block size.
TEST(VC1Quant, IntraKeepsTheDCAndInterSizesStayInside) {
  zyntest::Random random(3);
  for (bool nonuniform : {false, true}) {
    // A row holds 16 bytes of samples and the step is 22, which leaves bytes between the rows for
    // GapsIntact to check.
    Block<int16_t> block(8, 8, 22, 1);
    block.FillRandom(random, -32768, 32767);
    const auto before = block.Samples();
    const auto f = nonuniform ? zyniQuantIntraNonuniform_VC1_16s_C1IR : zyniQuantIntraUniform_VC1_16s_C1IR;
    ASSERT_EQ(f(block.Data(), block.Step(), 7), StatusOk);
    const auto after = block.Samples();
    EXPECT_EQ(after[0], before[0]);
    // The loop starts at 1 because sample 0 was compared separately as unchanged. The 3 is 7 >> 1,
    // the half step of the non-uniform form.
    for (int i = 1; i < 64; ++i)
      EXPECT_EQ(after[i], Divide(before[i] - (nonuniform ? Sign(before[i]) * 3 : 0), 7)) << i;
    EXPECT_TRUE(block.GapsIntact());
  }
  for (Size roi : {Size{4, 4}, Size{4, 8}, Size{8, 4}}) {
    Block<int16_t> block(roi.width, roi.height, 2 * roi.width + 2, 1);
    block.FillRandom(random, -32768, 32767);
    const auto before = block.Samples();
    ASSERT_EQ(zyniQuantInterUniform_VC1_16s_C1IR(block.Data(), block.Step(), 9, roi), StatusOk);
    const auto after = block.Samples();
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], Divide(before[i], 9));
    EXPECT_TRUE(block.GapsIntact());
  }
}

// Several calls break more than one rule at once, which pins the order of the checks: null pointer
// first, then the quantizer step, then the block size.
TEST(VC1Quant, BadArgumentsWriteNothing) {
  int16_t block[64];
  // Apart from the first, the samples are non-zero multiples of 100, so a stray quantization would
  // change them and fail the comparison at the end.
  for (int i = 0; i < 64; ++i) block[i] = int16_t(100 * i);
  const std::vector<int16_t> before(block, block + 64);
  for (auto f : {zyniQuantIntraUniform_VC1_16s_C1IR, zyniQuantIntraNonuniform_VC1_16s_C1IR}) {
    EXPECT_EQ(f(nullptr, 16, 0), StatusNullPointer);
    for (int q : {1, 63, 0, -4}) EXPECT_EQ(f(block, 16, q), StatusOutOfRange);
  }
  for (auto f : {zyniQuantInterUniform_VC1_16s_C1IR, zyniQuantInterNonuniform_VC1_16s_C1IR}) {
    EXPECT_EQ(f(nullptr, 16, 0, Size{0, 0}), StatusNullPointer);
    // Both the step 63 and the size 16x16 are invalid here, and the step is the one reported.
    EXPECT_EQ(f(block, 16, 63, Size{16, 16}), StatusOutOfRange);
    for (Size s : {Size{8, 16}, Size{16, 8}, Size{0, 4}, Size{4, 5}}) EXPECT_EQ(f(block, 16, 4, s), StatusBadSize);
  }
  // 77 is a marker no region of these blocks can reach, so an unchanged nz shows that the failing
  // calls did not write it.
  Size nz = {77, 77};
  for (auto f : {zyniQuantInvIntraUniform_VC1_16s_C1IR, zyniQuantInvIntraNonuniform_VC1_16s_C1IR}) {
    EXPECT_EQ(f(nullptr, 16, 4, &nz), StatusNullPointer);
    EXPECT_EQ(f(block, 16, 4, nullptr), StatusNullPointer);
  }
  for (auto f : {zyniQuantInvIntraUniform_VC1_16s_C1R, zyniQuantInvIntraNonuniform_VC1_16s_C1R}) {
    EXPECT_EQ(f(nullptr, 16, block, 16, 4, &nz), StatusNullPointer);
    EXPECT_EQ(f(block, 16, nullptr, 16, 4, &nz), StatusNullPointer);
    EXPECT_EQ(f(block, 16, block, 16, 4, nullptr), StatusNullPointer);
  }
  for (auto f : {zyniQuantInvInterUniform_VC1_16s_C1IR, zyniQuantInvInterNonuniform_VC1_16s_C1IR}) {
    // The 3x3 size is invalid too, but the null pointer takes precedence.
    EXPECT_EQ(f(nullptr, 16, 4, Size{3, 3}, &nz), StatusNullPointer);
    EXPECT_EQ(f(block, 16, 4, Size{8, 8}, nullptr), StatusNullPointer);
    EXPECT_EQ(f(block, 16, 4, Size{8, 2}, &nz), StatusBadSize);
    EXPECT_EQ(f(block, 16, 4, Size{16, 8}, &nz), StatusBadSize);
  }
  for (auto f : {zyniQuantInvInterUniform_VC1_16s_C1R, zyniQuantInvInterNonuniform_VC1_16s_C1R}) {
    EXPECT_EQ(f(nullptr, 16, block, 16, 4, Size{8, 8}, &nz), StatusNullPointer);
    EXPECT_EQ(f(block, 16, nullptr, 16, 4, Size{8, 8}, &nz), StatusNullPointer);
    EXPECT_EQ(f(block, 16, block, 16, 4, Size{8, 8}, nullptr), StatusNullPointer);
    EXPECT_EQ(f(block, 16, block, 16, 4, Size{8, 0}, &nz), StatusBadSize);
  }
  // One comparison after all the calls is enough, since the block is never refilled between them.
  EXPECT_EQ(std::vector<int16_t>(block, block + 64), before);
  EXPECT_EQ(nz.width, 77);
  EXPECT_EQ(nz.height, 77);
}

// The region of what a call judged: 1 + last non-zero column, 1 + last non-zero row.
Size RegionOf(const std::vector<int>& judged, int w, int h, bool intra) {
  // Starting from 0x0 means an inter block with nothing but zeros reports an empty region.
  Size nz = {0, 0};
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j)
      if ((!intra || i || j) && judged[i * w + j]) {
        nz.width = std::max(nz.width, j + 1);
        nz.height = std::max(nz.height, i + 1);
      }
  // An intra block skips its DC in the scan above, so the region is raised to at least 1x1 to
  // cover it whatever its value.
  if (intra) nz = {std::max(nz.width, 1), std::max(nz.height, 1)};
  return nz;
}

// Each trial runs the out-of-place form first and then the in-place form on the same source. The
// two can report different regions for one input, so the expected region is computed separately
// for each.
TEST(VC1QuantInv, ReconstructionAndRegion) {
  using InPlace = ZynStatus(ZYNAPI*)(int16_t*, int32_t, int32_t, Size, Size*);
  using Apart = ZynStatus(ZYNAPI*)(const int16_t*, int32_t, int16_t*, int32_t, int32_t, Size, Size*);
  using IntraInPlace = ZynStatus(ZYNAPI*)(int16_t*, int32_t, int32_t, Size*);
  using IntraApart = ZynStatus(ZYNAPI*)(const int16_t*, int32_t, int16_t*, int32_t, int32_t, Size*);
  // One row holds the four entry points of a rule, so the loop below can treat uniform and
  // non-uniform alike.
  struct Rule {
    bool nonuniform;
    InPlace inter;
    Apart interApart;
    IntraInPlace intra;
    IntraApart intraApart;
  };
  const Rule rules[] = {{false, zyniQuantInvInterUniform_VC1_16s_C1IR, zyniQuantInvInterUniform_VC1_16s_C1R,
                         zyniQuantInvIntraUniform_VC1_16s_C1IR, zyniQuantInvIntraUniform_VC1_16s_C1R},
                        {true, zyniQuantInvInterNonuniform_VC1_16s_C1IR, zyniQuantInvInterNonuniform_VC1_16s_C1R,
                         zyniQuantInvIntraNonuniform_VC1_16s_C1IR, zyniQuantInvIntraNonuniform_VC1_16s_C1R}};
  zyntest::Random random(5);
  const Size sizes[] = {{8, 8}, {4, 4}, {4, 8}, {8, 4}};
  for (const Rule& r : rules)
    for (int trial = 0; trial < 300; ++trial) {
      const Size roi = sizes[trial % 4];
      // The size follows trial % 4 and the kind follows trial % 8, so inter blocks meet all four
      // sizes. Intra blocks are 8x8 whatever size was drawn.
      const bool intra = trial % 8 >= 4;
      const int w = intra ? 8 : roi.width, h = intra ? 8 : roi.height;
      // Every fifth trial uses step 0. Otherwise the remainder keeps its sign, giving -62 to 62
      // when trial is not a multiple of 3 and up to 69999 either way when it is. The inverse forms
      // must accept all of these with StatusOk.
      const int q = trial % 5 == 0 ? 0 : int(random.Uniform(-70000, 70000)) % (trial % 3 ? 63 : 70000);
      std::vector<int16_t> levels(w * h, 0);
      // Sparse levels at random places, sometimes large enough that the product wraps to 0.
      const int count = int(random.Uniform(0, 6));
      for (int c = 0; c < count; ++c)
        levels[random.Uniform(0, w * h - 1)] = int16_t(trial % 7 ? random.Uniform(-300, 300) : 2048);
      // The first level is redrawn last, so it replaces any sparse level that landed on index 0.
      levels[0] = int16_t(random.Uniform(-2048, 2047));
      std::vector<int16_t> want(w * h);
      std::vector<int> written(w * h), source(w * h);
      for (int i = 0; i < w * h; ++i) {
        const int64_t x = levels[i];
        // A zero level stays zero because Sign gives 0. The shift rounds a negative step down, so
        // q = -3 contributes -2 rather than -1.
        const int64_t v = x * q + (r.nonuniform ? Sign(int(x)) * (int64_t(q) >> 1) : 0);
        // The result is the low 16 bits, with no saturation: 2048 * 32 = 65536 becomes 0. An intra
        // DC is copied without scaling.
        want[i] = (intra && i == 0) ? levels[0] : int16_t(uint16_t(uint64_t(v)));
        written[i] = want[i] != 0;
        source[i] = levels[i] != 0;
      }
      Block<int16_t> src(w, h, 2 * w + 4, 1), dst(w, h, 2 * w + 6, 3);
      src.CopyFrom(levels);
      Size nz{-1, -1};
      if (intra)
        ASSERT_EQ(r.intraApart(src.Data(), src.Step(), dst.Data(), dst.Step(), q, &nz), StatusOk);
      else
        ASSERT_EQ(r.interApart(src.Data(), src.Step(), dst.Data(), dst.Step(), q, roi, &nz), StatusOk);
      ASSERT_EQ(dst.Samples(), want) << q;
      EXPECT_EQ(src.Samples(), levels);
      // Out of place, the inter region is judged by the source levels, so a level whose product
      // wraps to 0 still counts. The intra region is judged by the written values.
      Size expect = RegionOf(intra ? written : source, w, h, intra);
      EXPECT_EQ(nz.width, expect.width);
      EXPECT_EQ(nz.height, expect.height);
      if (intra)
        ASSERT_EQ(r.intra(src.Data(), src.Step(), q, &nz), StatusOk);
      else
        ASSERT_EQ(r.inter(src.Data(), src.Step(), q, roi, &nz), StatusOk);
      ASSERT_EQ(src.Samples(), want);
      // In place, both kinds are judged by what was written, so a wrapped product no longer
      // counts.
      expect = RegionOf(written, w, h, intra);
      EXPECT_EQ(nz.width, expect.width);
      EXPECT_EQ(nz.height, expect.height);
      EXPECT_TRUE(src.GapsIntact() && dst.GapsIntact());
    }
}

// The wrap to 0 and its effect on the region, worked by hand for both inter forms, followed by one
// non-uniform and one intra block.
TEST(VC1QuantInv, WorkedValues) {
  int16_t block[64] = {};
  block[0] = 2048;
  Size nz;
  ASSERT_EQ(zyniQuantInvInterUniform_VC1_16s_C1IR(block, 16, 32, Size{8, 8}, &nz), StatusOk);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(nz.width, 0);
  EXPECT_EQ(nz.height, 0);
  int16_t out[64];
  // The in-place call has just overwritten the level with 0, so it is set again. This time the
  // region is 1x1, because the source level is non-zero even though its product wraps.
  block[0] = 2048;
  ASSERT_EQ(zyniQuantInvInterUniform_VC1_16s_C1R(block, 16, out, 16, 32, Size{8, 8}, &nz), StatusOk);
  EXPECT_EQ(nz.width, 1);
  EXPECT_EQ(nz.height, 1);
  int16_t one[32] = {};
  // Row 2, column 5 of an 8-wide block is index 21, which gives a region 6 wide and 3 high. The
  // value is -3 * 9 - (9 >> 1) = -27 - 4 = -31.
  one[2 * 8 + 5] = -3;
  ASSERT_EQ(zyniQuantInvInterNonuniform_VC1_16s_C1IR(one, 16, 9, Size{8, 4}, &nz), StatusOk);
  EXPECT_EQ(one[21], -31);
  EXPECT_EQ(nz.width, 6);
  EXPECT_EQ(nz.height, 3);
  int16_t intra[64] = {};
  intra[0] = 5;
  // Index 56 is row 7, column 0, hence a region 1 wide and 8 high.
  intra[56] = 1;
  ASSERT_EQ(zyniQuantInvIntraUniform_VC1_16s_C1IR(intra, 16, 4, &nz), StatusOk);
  EXPECT_EQ(nz.width, 1);
  EXPECT_EQ(nz.height, 8);
  EXPECT_EQ(intra[0], 5);
}

}  // namespace
