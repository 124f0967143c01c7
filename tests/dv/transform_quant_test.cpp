// The DV inverse quantizers and the 2-4-8 transforms against the arithmetic of their definitions.
#include <gtest/gtest.h>

#include <numbers>

#include <math.h>

#include <algorithm>
#include <array>
#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using Block64 = std::array<int16_t, 64>;

// 32-bit arithmetic that wraps, and the store of a 16-bit value.
int32_t W(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
// Keeps the low 16 bits without saturating, so 40000 is stored as -25536. The references wrap this
// way, so the tests also fix the library's result on overflowing input.
int16_t S(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// Runs an 8-point inverse along each row, in place in the by-value copy b, then two separate
// 4-point inverses down each column. Row results are cut to 16 bits before the columns read them,
// so an exact match depends on this order.
Block64 InverseReference(Block64 b) {
  int32_t y[8];
  for (int r = 0; r < 8; ++r) {
    for (int i = 0; i < 8; ++i) y[i] = b[8 * r + i];
    const int32_t t1 = W(22725LL * y[1] + 4520LL * y[7]), t2 = W(4520LL * y[1] - 22725LL * y[7]);
    const int32_t t3 = W(19265LL * y[3] + 12872LL * y[5]), t4 = W(19265LL * y[5] - 12872LL * y[3]);
    const int32_t o0 = W(int64_t(t1) + t3), o3 = W(int64_t(t2) + t4);
    // The sum is rounded and cut by 11 bits before the product and by 3 after it, 14 in all, so
    // 11585 acts as 11585/16384, about 1/sqrt(2). Merging the shifts would change the rounding and
    // where the 32-bit product wraps.
    const int32_t o1 = W(int64_t(W((int64_t(W(int64_t(t1) + t2 - t3 - t4)) + 1024)) >> 11) * 11585) >> 3;
    const int32_t o2 = W(int64_t(W((int64_t(W(int64_t(t1) - t2 - t3 + t4)) + 1024)) >> 11) * 11585) >> 3;
    const int32_t u0 = W(16384LL * (y[0] + y[4])), u3 = W(16384LL * (y[0] - y[4]));
    const int32_t u1 = W(21406LL * y[2] + 8866LL * y[6]), u2 = W(8866LL * y[2] - 21406LL * y[6]);
    const int32_t e0 = W(int64_t(u0) + u1), e3 = W(int64_t(u0) - u1), e1 = W(int64_t(u3) + u2),
                  e2 = W(int64_t(u3) - u2);
    const int32_t x[8] = {W(int64_t(e0) + o0), W(int64_t(e1) + o1), W(int64_t(e2) + o2), W(int64_t(e3) + o3),
                          W(int64_t(e3) - o3), W(int64_t(e2) - o2), W(int64_t(e1) - o1), W(int64_t(e0) - o0)};
    // Adding 8192 before the shift by 14 rounds to nearest: a row with only y[0] = 800 has 800 *
    // 16384 in each x and so becomes 800 in all eight places.
    for (int i = 0; i < 8; ++i) b[8 * r + i] = S(W(int64_t(x[i]) + 8192) >> 14);
  }
  Block64 out{};
  for (int c = 0; c < 8; ++c) {
    int16_t f[2][4];
    // Field 0 takes rows 0 to 3, the coefficients of the line-pair sums, and field 1 rows 4 to 7,
    // those of the differences. The shift by 17 removes 14 bits of scale and divides by 8: Y0 =
    // 800 alone gives (800 * 16384 + 65536) >> 17 = 100.
    for (int field = 0; field < 2; ++field) {
      const int32_t Y0 = b[8 * (4 * field) + c], Y1 = b[8 * (4 * field + 1) + c], Y2 = b[8 * (4 * field + 2) + c],
                    Y3 = b[8 * (4 * field + 3) + c];
      const int32_t a = W(16384LL * (Y0 + Y2)), bb = W(16384LL * (Y0 - Y2));
      const int32_t p = W(21406LL * Y1 + 8866LL * Y3), q = W(8866LL * Y1 - 21406LL * Y3);
      f[field][0] = S(W(int64_t(a) + p + 65536) >> 17), f[field][1] = S(W(int64_t(bb) + q + 65536) >> 17);
      f[field][2] = S(W(int64_t(bb) - q + 65536) >> 17), f[field][3] = S(W(int64_t(a) - p + 65536) >> 17);
    }
    for (int z = 0; z < 4; ++z) {
      out[8 * (2 * z) + c] = S(f[0][z] + f[1][z]);
      out[8 * (2 * z + 1) + c] = S(f[0][z] - f[1][z]);
    }
  }
  return out;
}

// Goes the opposite way to InverseReference: columns first, on sums and differences of
// neighbouring lines, then rows. The columns leave a common factor out of rows 1, 3, 5 and 7,
// which the odd weights below put back.
Block64 ForwardReference(const Block64& p) {
  // 27146/65536 is about 0.41421, the tangent of pi/8, so one multiplication does the work of two
  // cosine factors.
  auto R = [](int32_t u) { return W(int64_t(W(27146LL * u)) + 32768) >> 16; };
  Block64 q{};
  for (int x = 0; x < 8; ++x) {
    for (int part = 0; part < 2; ++part) {
      int32_t a[4];
      for (int z = 0; z < 4; ++z) a[z] = part ? p[16 * z + x] - p[16 * z + 8 + x] : p[16 * z + x] + p[16 * z + 8 + x];
      q[8 * (4 * part) + x] = S(a[0] + a[1] + a[2] + a[3]);
      q[8 * (4 * part + 1) + x] = S(W(int64_t(a[0] - a[3]) + R(a[1] - a[2])));
      q[8 * (4 * part + 2) + x] = S((a[0] + a[3]) - (a[1] + a[2]));
      q[8 * (4 * part + 3) + x] = S(W(int64_t(R(a[0] - a[3])) - (a[1] - a[2])));
    }
  }
  // The odd weights are the even ones times about 1.3066, which is sqrt(2) * cos(pi/8). Changing
  // one list alone would scale the odd rows wrongly against the even ones.
  static const int odd[8] = {0, 14846, 13985, 12586, 10703, 8410, 5793, 2953};
  static const int even[8] = {0, 11363, 10703, 9633, 8192, 6436, 4433, 2260};
  // Row m serves outputs 2m and 2m + 1: its first four entries weight the mirrored sums e, its
  // last four the differences o. The magnitude picks a weight from c and the sign negates it, so
  // -6 means -c[6]; no entry is 0, which could carry no sign.
  static const int table[4][8] = {{4, 4, 4, 4, 1, 3, 5, 7},
                                  {2, 6, -6, -2, 3, -7, -1, -5},
                                  {4, -4, -4, 4, 5, -1, 7, 3},
                                  {6, -2, 2, -6, 7, -5, 3, -1}};
  Block64 out{};
  for (int v = 0; v < 8; ++v) {
    const int* c = v & 1 ? odd : even;
    auto w = [&](int m, int k) { return table[m][k] < 0 ? -c[-table[m][k]] : c[table[m][k]]; };
    int32_t e[4], o[4];
    for (int k = 0; k < 4; ++k) e[k] = q[8 * v + k] + q[8 * v + 7 - k], o[k] = q[8 * v + k] - q[8 * v + 7 - k];
    for (int m = 0; m < 4; ++m) {
      // Unsigned sums wrap without undefined behaviour, and 32768 rounds the later shift by 16.
      // The cast back to int32_t comes before that shift so that it keeps the sign.
      uint32_t se = 32768, so = 32768;
      for (int k = 0; k < 4; ++k)
        se += uint32_t(w(m, k)) * uint32_t(e[k]), so += uint32_t(w(m, 4 + k)) * uint32_t(o[k]);
      out[8 * v + 2 * m] = S(int32_t(se) >> 16);
      out[8 * v + 2 * m + 1] = S(int32_t(so) >> 16);
    }
  }
  return out;
}

// Kind 0 spans the 16-bit values, kind 1 holds only the two extremes to force overflow, kind 2
// stays within 12 bits, and any other kind is sparse with small values.
Block64 RandomBlock(zyntest::Random& r, int kind) {
  Block64 b;
  for (auto& v : b) {
    switch (kind) {
      case 0:
        v = int16_t(r.Uniform(-32768, 32767));
        break;
      case 1:
        v = int16_t(r.Coin() ? 32767 : -32768);
        break;
      case 2:
        v = int16_t(r.Uniform(-2048, 2047));
        break;
      default:
        v = int16_t(r.Uniform(0, 3) == 0 ? r.Uniform(-300, 300) : 0);
        break;
    }
  }
  return b;
}

// Each call runs on an exact-footprint block off vector alignment.
template <class F>
Block64 Apply(F f, const Block64& in) {
  zyntest::Block<int16_t> block(64, 1, 0, 2);
  block.CopyFrom(std::vector<int16_t>(in.begin(), in.end()));
  // A fatal ASSERT cannot be used in a function that returns a value, so a bad status is recorded
  // and the caller's comparison still runs.
  EXPECT_EQ(f(block.Data()), StatusOk);
  Block64 out;
  for (int i = 0; i < 64; ++i) out[i] = block.Get(i, 0);
  return out;
}

TEST(DCT248, InverseMatchesItsDefinition) {
  zyntest::Random r(1);
  for (int kind = 0; kind < 4; ++kind)
    for (int trial = 0; trial < 300; ++trial) {
      const Block64 in = RandomBlock(r, kind);
      ASSERT_EQ(Apply(zyniDCT2x4x8Inv_16s_C1I, in), InverseReference(in)) << kind << " " << trial;
    }
}

TEST(DCT248, ReducedInverseAveragesTheInverse) {
  zyntest::Random r(2);
  for (int kind = 0; kind < 4; ++kind)
    for (int trial = 0; trial < 200; ++trial) {
      const Block64 in = RandomBlock(r, kind);
      const Block64 full = InverseReference(in);
      Block64 want = full;
      for (int k = 0; k < 16; ++k) {
        // Top-left sample of the k-th 2x2 square: k = 5 gives 18, so samples 18, 19, 26 and 27 are
        // averaged.
        const int p = 16 * (k / 4) + 2 * (k % 4);
        const int s = full[p] + full[p + 1] + full[p + 8] + full[p + 9];
        // Rounds toward zero: a sum of -7 gives -1, where a shift would give -2.
        want[k] = int16_t(s < 0 ? -(-s / 4) : s / 4);
      }
      // The 16 averages replace the first two rows only; the rest must still hold the full
      // inverse.
      for (int i = 16; i < 64; ++i) want[i] = full[i];
      ASSERT_EQ(Apply(zyniDCT8x4x2To4x4Inv_DV_16s_C1I, in), want) << kind << " " << trial;
    }
}

TEST(DCT248, ForwardMatchesItsDefinition) {
  zyntest::Random r(3);
  for (int kind = 0; kind < 4; ++kind)
    for (int trial = 0; trial < 300; ++trial) {
      const Block64 in = RandomBlock(r, kind);
      ASSERT_EQ(Apply(zyniDCT2x4x8Frw_16s_C1I, in), ForwardReference(in)) << kind << " " << trial;
    }
}

// The transform of the standard: forward against its cosine sums, and forward then inverse.
TEST(DCT248, IsTheStandardsTransform) {
  zyntest::Random r(4);
  int offByTwo = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    Block64 p;
    for (auto& v : p) v = int16_t(r.Uniform(-256, 255));
    const Block64 f = Apply(zyniDCT2x4x8Frw_16s_C1I, p);
    for (int v = 0; v < 8; ++v)
      for (int h = 0; h < 8; ++h) {
        double sum = 0;
        for (int x = 0; x < 8; ++x)
          for (int z = 0; z < 4; ++z) {
            const int a = p[8 * (2 * z) + x], b = p[8 * (2 * z + 1) + x];
            sum += (v < 4 ? a + b : a - b) * cos(std::numbers::pi * (v % 4) * (2 * z + 1) / 8) *
                   cos(std::numbers::pi * h * (2 * x + 1) / 16);
          }
        // For v = 0 and h = 0 the scale is 1/8 of the sum of all 64 samples, so a flat block of
        // 100 has a DC of 800.
        const double want = (h ? 1 : (1 / std::numbers::sqrt2)) * (v % 4 ? 1 : (1 / std::numbers::sqrt2)) / 4 * sum;
        ASSERT_NEAR(f[8 * v + h], want, 1.5) << trial << " " << v << " " << h;
      }
    const Block64 back = Apply(zyniDCT2x4x8Inv_16s_C1I, f);
    for (int i = 0; i < 64; ++i) {
      ASSERT_LE(abs(back[i] - p[i]), 2) << trial << " " << i;
      offByTwo += abs(back[i] - p[i]) == 2;
    }
  }
  EXPECT_LT(offByTwo, 2000 * 64 / 100);
}

TEST(DCT248, WorkedExamples) {
  Block64 zero{}, dc{}, flat;
  dc[0] = 800;
  flat.fill(-37);
  EXPECT_EQ(Apply(zyniDCT2x4x8Inv_16s_C1I, zero), zero);
  EXPECT_EQ(Apply(zyniDCT2x4x8Frw_16s_C1I, zero), zero);
  EXPECT_EQ(Apply(zyniDCT8x4x2To4x4Inv_DV_16s_C1I, zero), zero);
  Block64 hundred;
  hundred.fill(100);
  EXPECT_EQ(Apply(zyniDCT2x4x8Inv_16s_C1I, dc), hundred);
  EXPECT_EQ(Apply(zyniDCT8x4x2To4x4Inv_DV_16s_C1I, dc), hundred);
  Block64 eight{};
  eight[0] = -37 * 8;
  EXPECT_EQ(Apply(zyniDCT2x4x8Frw_16s_C1I, flat), eight);
}

TEST(DVQuantInv, MatchesItsDefinition) {
  zyntest::Random r(5);
  for (int trial = 0; trial < 600; ++trial) {
    const int extreme = trial % 3;
    const Block64 c = RandomBlock(r, extreme == 1 ? 1 : 0);
    const Block64 t = RandomBlock(r, extreme == 2 ? 1 : 0), w = RandomBlock(r, trial % 2);
    const int32_t qv = trial % 4 == 0 ? int32_t(r.Uniform(INT32_MIN, INT32_MAX)) : int32_t(r.Uniform(0, 64));
    Block64 a, b, d;
    for (int i = 0; i < 64; ++i) {
      // The product is cut to its upper half before it is multiplied by 4, so the low two bits are
      // 0. -32768 * -32768 gives 16384, then 65536, which is stored as 0.
      a[i] = S(4 * int64_t(int32_t(c[i]) * t[i] >> 16));
      b[i] = S(W(int64_t(W(int64_t(c[i] >> 3) * t[i])) * w[i]) >> 16);
      // The DC uses neither qv nor its weight. The other values lose 6 bits before the products,
      // and each product wraps to 32 bits in this order.
      d[i] = i ? S(W(int64_t(W(int64_t(c[i] >> 6) * qv)) * w[i]) >> 5) : int16_t(c[0] >> 5);
    }
    ASSERT_EQ(Apply([&](int16_t* p) { return zyniQuantInv_DV_16s_C1I(p, t.data()); }, c), a) << trial;
    ASSERT_EQ(Apply([&](int16_t* p) { return zyniQuantWeightBlockInv_DV_16s_C1I(p, t.data(), w.data()); }, c), b)
        << trial;
    ASSERT_EQ(Apply([&](int16_t* p) { return zyniQuantWeightBlockInv_DV100_16s_C1I(p, w.data(), qv); }, c), d) << trial;
  }
}

TEST(DVQuantInv, WorkedExamples) {
  Block64 c, ones, result;
  for (int i = 0; i < 64; ++i) c[i] = int16_t(i * 1031 - 32768);
  ones.fill(1);
  result = Apply([&](int16_t* p) { return zyniQuantInv_DV_16s_C1I(p, ones.data()); }, c);
  // With a table of ones, c * 1 >> 16 is -1 for a negative value and 0 otherwise; times 4 that is
  // -4 or 0.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(result[i], c[i] < 0 ? -4 : 0) << i;
  // quantValue 0 clears the AC values; the DC still shifts by 5, -1 staying -1.
  Block64 dc = c;
  dc[0] = -1;
  result = Apply([&](int16_t* p) { return zyniQuantWeightBlockInv_DV100_16s_C1I(p, ones.data(), 0); }, dc);
  EXPECT_EQ(result[0], -1);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(result[i], 0);
  // -8 .. -1 with positive factors whose product is at most 65536 gives -1.
  Block64 small, q, w;
  // For q = 3, w is 21845: -8 >> 3 is -1, times 3 * 21845 is -65535, and the shift by 16 rounds
  // down to -1. For q = 2, 65536 / 2 would not fit in int16_t, hence the limit of 32767.
  for (int i = 0; i < 64; ++i)
    small[i] = int16_t(-1 - i % 8), q[i] = int16_t(2 + i % 7), w[i] = int16_t(std::min(32767, 65536 / q[i]));
  result = Apply([&](int16_t* p) { return zyniQuantWeightBlockInv_DV_16s_C1I(p, q.data(), w.data()); }, small);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(result[i], -1) << i;
}

TEST(DVBlockFunctions, RefuseNullPointers) {
  Block64 block, table{};
  // A non-zero fill over a zero table makes a write before the pointer check visible in the final
  // comparison.
  block.fill(5);
  const Block64 before = block;
  EXPECT_EQ(zyniQuantInv_DV_16s_C1I(nullptr, table.data()), StatusNullPointer);
  EXPECT_EQ(zyniQuantInv_DV_16s_C1I(block.data(), nullptr), StatusNullPointer);
  EXPECT_EQ(zyniQuantWeightBlockInv_DV_16s_C1I(nullptr, table.data(), table.data()), StatusNullPointer);
  EXPECT_EQ(zyniQuantWeightBlockInv_DV_16s_C1I(block.data(), nullptr, table.data()), StatusNullPointer);
  EXPECT_EQ(zyniQuantWeightBlockInv_DV_16s_C1I(block.data(), table.data(), nullptr), StatusNullPointer);
  EXPECT_EQ(zyniQuantWeightBlockInv_DV100_16s_C1I(nullptr, table.data(), 1), StatusNullPointer);
  EXPECT_EQ(zyniQuantWeightBlockInv_DV100_16s_C1I(block.data(), nullptr, 1), StatusNullPointer);
  EXPECT_EQ(zyniDCT2x4x8Inv_16s_C1I(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x4x2To4x4Inv_DV_16s_C1I(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDCT2x4x8Frw_16s_C1I(nullptr), StatusNullPointer);
  EXPECT_EQ(block, before);
}

}  // namespace
