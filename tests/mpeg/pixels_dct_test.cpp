// The count-driven inverse DCT of transposed blocks and the interleaved U/V DCT pair, against the stated
// fixed-point arithmetic written out plainly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// Keeps the low 32 bits of v as a signed value, so 2147483648 becomes -2147483648. The models
// compute in 64 bits and wrap afterwards, because signed 32-bit overflow is undefined in C++.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
int16_t Wrap16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// ---- Count-driven inverse DCT model -------------------------------------------------------------------------

const int64_t kC[8] = {65536, 64276, 60547, 54491, 46340, 36409, 25079, 12785};

// One 8-point inverse pass. e and a take the even inputs, b the odd ones, and outputs k and 7 - k
// are the sum and difference of one a, b pair. With only x[0] = 8 set, all eight outputs are 8 *
// 46340 = 370720. The inputs fit 16 bits in both passes, so the 64-bit sums cannot overflow.
void T(const int64_t (&x)[8], int32_t (&y)[8]) {
  const int64_t e0 = (x[0] + x[4]) * kC[4], e1 = (x[0] - x[4]) * kC[4];
  const int64_t e2 = x[2] * kC[2] + x[6] * kC[6], e3 = x[2] * kC[6] - x[6] * kC[2];
  const int64_t a0 = e0 + e2, a3 = e0 - e2, a1 = e1 + e3, a2 = e1 - e3;
  const int64_t b0 = x[1] * kC[1] + x[3] * kC[3] + x[5] * kC[5] + x[7] * kC[7];
  const int64_t b1 = x[1] * kC[3] - x[3] * kC[7] - x[5] * kC[1] - x[7] * kC[5];
  const int64_t b2 = x[1] * kC[5] - x[3] * kC[1] + x[5] * kC[7] + x[7] * kC[3];
  const int64_t b3 = x[1] * kC[7] - x[3] * kC[5] + x[5] * kC[3] - x[7] * kC[1];
  const int64_t out[8] = {a0 + b0, a1 + b1, a2 + b2, a3 + b3, a3 - b3, a2 - b2, a1 - b1, a0 - b0};
  // One wrap at the end equals a wrap after each step, since only additions, subtractions and
  // multiplications come before it.
  for (int k = 0; k < 8; ++k) y[k] = Wrap(out[k]);  // 32-bit arithmetic
}

// Output (r, c) of one plane; lo/hi the clamp range.
std::vector<int32_t> InverseModel(const int16_t* src, int32_t count, int32_t lo, int32_t hi) {
  // count picks the path: 0 or less fills from src[0], 1 to 9 uses the top-left 4x4, 10 or more
  // the whole block. A negative lo also marks the 16-bit form.
  std::vector<int32_t> out(64);
  const auto clamp = [&](int32_t v) { return v < lo ? lo : v > hi ? hi : v; };
  if (count <= 0) {
    // For a negative count the 16-bit form gives 0, while the 8-bit form still fills with src[0] /
    // 8. The division truncates toward zero: -12 gives -1, which the 8-bit clamp turns into 0.
    const int32_t v = (count < 0 && lo < 0) ? 0 : clamp(src[0] / 8);
    for (int32_t& o : out) o = v;
    return out;
  }
  const int n = count >= 10 ? 8 : 4;
  int32_t t[8][8] = {};
  for (int v = 0; v < n; ++v) {
    int64_t x[8] = {};
    // Coefficients are stored transposed: u, which steps by 8, is the horizontal frequency and v
    // the vertical one, so this pass yields the output columns c.
    for (int u = 0; u < n; ++u) x[u] = src[8 * u + v];
    int32_t y[8];
    T(x, y);
    // The rounding term is added unsigned, so a sum past the top wraps instead of overflowing, and
    // the shift then works on the signed value. 370720 gives 403488 >> 16 = 6.
    for (int c = 0; c < 8; ++c) t[v][c] = (int32_t(uint32_t(y[c]) + 32768u)) >> 16;
  }
  for (int c = 0; c < 8; ++c) {
    int64_t x[8] = {};
    for (int v = 0; v < n; ++v) x[v] = t[v][c];
    int32_t y[8];
    T(x, y);
    // 163840 is 32768 more than half of 2^18, so a value rounds up once its fraction reaches
    // 0.375. The 6 from the first pass gives 278040, then 441880 >> 18 = 1 for a DC of 8.
    for (int r = 0; r < 8; ++r) out[r * 8 + c] = clamp(int32_t(uint32_t(y[r]) + 163840u) >> 18);
  }
  return out;
}

std::vector<int16_t> RandomCoefficients(zyntest::Random& random, int kind) {
  std::vector<int16_t> c(64);
  if (kind == 0) {  // typical decoded block: small values, mostly in the top-left
    // The first 16 positions are the top two rows, not a 4x4 corner, so this kind also leaves
    // values that the path for counts 1 to 9 must ignore.
    for (int i = 0; i < 64; ++i) c[i] = int16_t(i < 16 || random.Uniform(0, 3) == 0 ? random.Uniform(-300, 300) : 0);
    // Written last because the DC needs a wider range: 2047 / 8 = 255 and -2048 / 8 = -256 reach
    // both limits of the 16-bit form.
    c[0] = int16_t(random.Uniform(-2048, 2047));
  } else if (kind == 1) {
    for (int16_t& v : c) v = int16_t(random.Uniform(-2048, 2047));
  } else {  // anything 16 bits hold: the products wrap
    for (int16_t& v : c) v = int16_t(random.Coin() ? (random.Coin() ? 32767 : -32768) : random.Uniform(-32768, 32767));
  }
  return c;
}

TEST(AANInverseDCT, OnePlaneMatchesTheArithmeticForEveryPath) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // Two counts for each path: full transform, 4x4 corner and DC fill. 10 and 9 sit on either side
  // of the switch.
  const int32_t counts[] = {63, 10, 9, 1, 0, -1};
  for (int trial = 0; trial < 60; ++trial) {
    const std::vector<int16_t> coeffs = RandomCoefficients(random, trial % 3);
    for (int32_t count : counts) {
      Block<int16_t> src(64, 1, 0, 1);
      src.CopyFrom(coeffs);
      Block<uint8_t> dst8(8, 8, 11, 1);
      Block<int16_t> dst16(8, 8, 21, 1);
      ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(src.Data(), dst8.Data(), dst8.Step(), count), StatusOk);
      ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s_C1R(src.Data(), dst16.Data(), dst16.Step(), count), StatusOk);
      const std::vector<int32_t> want8 = InverseModel(coeffs.data(), count, 0, 255);
      const std::vector<int32_t> want16 = InverseModel(coeffs.data(), count, -256, 255);
      for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(dst8.Get(i % 8, i / 8), want8[i]) << "count " << count << " at " << i;
        ASSERT_EQ(dst16.Get(i % 8, i / 8), want16[i]) << "count " << count << " at " << i;
      }
      ASSERT_TRUE(dst8.GapsIntact() && dst16.GapsIntact());
    }
  }
}

TEST(AANInverseDCT, WorkedValuesAndTheCountShortcuts) {
  struct Case {
    int16_t dc;
    int32_t count;
    int want8, want16;
  };
  // With count 10, DC 12 gives 556080, which the first pass rounds to 8, and then 534560 >> 18 =
  // 2; with count 0 it is 12 / 8 = 1. DC 4000 gives 500, clamped to 255 in both forms.
  const Case cases[] = {{8, 0, 1, 1},    {8, 10, 1, 1},   {12, 0, 1, 1},     {12, 10, 2, 2},
                        {-12, 0, 0, -1}, {-12, -1, 0, 0}, {800, -1, 100, 0}, {4000, 0, 255, 255}};
  for (const Case& c : cases) {
    int16_t coeffs[64] = {c.dc};
    uint8_t out8[64];
    int16_t out16[64];
    ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(coeffs, out8, 8, c.count), StatusOk);
    // The step is in bytes: 16 for a row of eight 16-bit samples.
    ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s_C1R(coeffs, out16, 16, c.count), StatusOk);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(out8[i], c.want8) << c.dc << " count " << c.count;
      ASSERT_EQ(out16[i], c.want16) << c.dc << " count " << c.count;
    }
  }
  // Counts 1 to 9 neither read nor use coefficients outside the top-left 4x4.
  Block<int16_t> top(4, 4, 16);
  int16_t full[64] = {};
  // top holds only the 4x4 corner but keeps its rows 16 bytes apart, as in a full block, so the
  // short path finds row u at 8 * u. The assignment inside Set puts the same values in both
  // arrays.
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) top.Set(v, u, full[8 * u + v] = int16_t(40 * u - 30 * v + 7));
  uint8_t a[64], b[64];
  full[4] = full[32] = 999;
  ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(top.Data(), a, 8, 9), StatusOk);
  full[4] = full[32] = 0;
  // With zeros outside the corner the full transform forms the same sums as the short one, so the
  // two outputs must agree.
  ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(full, b, 8, 63), StatusOk);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 64), std::vector<uint8_t>(b, b + 64));
}

TEST(AANInverseDCT, TwoPlanesInterleaveEachByItsOwnCount) {
  zyntest::Random random(zyntest::SeedFromTestName());
  // The pairs mix the paths, so a count applied to the wrong plane shows. With {5, -1} the second
  // plane is 0 in the 16-bit form but filled from the DC in the 8-bit one.
  const int32_t counts[][2] = {{63, 0}, {0, 63}, {5, -1}, {-1, 12}, {63, 63}};
  for (const auto& cc : counts) {
    const std::vector<int16_t> u = RandomCoefficients(random, 0), v = RandomCoefficients(random, 1);
    Block<uint8_t> dst8(16, 8, 19, 1);
    Block<int16_t> dst16(16, 8, 35, 1);
    ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_P2C2R(u.data(), v.data(), dst8.Data(), dst8.Step(), cc[0], cc[1]),
              StatusOk);
    ASSERT_EQ(zyniDCT8x8Inv_AANTransposed_16s_P2C2R(u.data(), v.data(), dst16.Data(), dst16.Step(), cc[0], cc[1]),
              StatusOk);
    const auto u8 = InverseModel(u.data(), cc[0], 0, 255), v8 = InverseModel(v.data(), cc[1], 0, 255);
    const auto u16 = InverseModel(u.data(), cc[0], -256, 255), v16 = InverseModel(v.data(), cc[1], -256, 255);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        ASSERT_EQ(dst8.Get(2 * c, r), u8[8 * r + c]);
        ASSERT_EQ(dst8.Get(2 * c + 1, r), v8[8 * r + c]);
        ASSERT_EQ(dst16.Get(2 * c, r), u16[8 * r + c]);
        ASSERT_EQ(dst16.Get(2 * c + 1, r), v16[8 * r + c]);
      }
    ASSERT_TRUE(dst8.GapsIntact() && dst16.GapsIntact());
  }
}

TEST(AANInverseDCT, RefusesNullPointersAndStepsBelowOneWritingNothing) {
  // A DC of 80 would decode to 10, which differs from both fill patterns, so a write before the
  // refusal would show.
  int16_t c[64] = {80};
  uint8_t out8[256];
  int16_t out16[256];
  memset(out8, 7, sizeof out8);
  memset(out16, 7, sizeof out16);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(nullptr, out8, 8, 63), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(c, nullptr, 8, 63), StatusNullPointer);
  // A step of 0 and a negative step are both refused here, whereas the interleaved chroma pair
  // below is run with negative steps.
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_C1R(c, out8, 0, 63), StatusBadStep);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s_C1R(c, out16, -16, 63), StatusBadStep);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s_C1R(c, nullptr, 16, 63), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_P2C2R(c, nullptr, out8, 16, 63, 63), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s8u_P2C2R(c, c, out8, 0, 63, 63), StatusBadStep);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s_P2C2R(nullptr, c, out16, 32, 63, 63), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8Inv_AANTransposed_16s_P2C2R(c, c, out16, -32, 63, 63), StatusBadStep);
  for (uint8_t b : out8) ASSERT_EQ(b, 7);
  for (int16_t w : out16) ASSERT_EQ(w, 0x0707);
}

// ---- Interleaved U/V DCT model ----------------------------------------------------------------------------

// One forward stage on eight 16-bit inputs (32-bit wrapping arithmetic), outputs wrapped to 16 bits.
void ForwardStage(const int16_t (&s)[8], bool column, int16_t (&X)[8]) {
  // The sum is cut to 32 bits before the shift, because the top bit that remains decides the sign
  // shifted in; wrapping after the shift would give other values.
  const auto sra = [](int64_t v, int n) { return int64_t(Wrap(v) >> n); };
  const int64_t e0 = (s[0] + s[7]) + (s[3] + s[4]), e1 = (s[0] + s[7]) - (s[3] + s[4]);
  const int64_t e2 = (s[1] + s[6]) + (s[2] + s[5]), e3 = (s[1] + s[6]) - (s[2] + s[5]);
  const int64_t p = 8 * ((s[1] - s[6]) + (s[2] - s[5])), q = 8 * ((s[1] - s[6]) - (s[2] - s[5]));
  // The rounded shift by 12 leaves g and h at about 11.3 times their differences, near the factor
  // of 8 in p and q, so a to d add terms of like scale.
  const int64_t g = sra(46341 * int64_t(s[3] - s[4]) + 2048, 12), h = sra(46341 * int64_t(s[0] - s[7]) + 2048, 12);
  const int64_t a = q + g, b = g - q, c = p + h, d = h - p;
  // Each product is shared by two outputs. Multiplied out, X[2] is 42814 * e1 + 17734 * e3 and
  // X[6] is 17734 * e1 - 42813 * e3; the odd pairs work the same way.
  const int64_t t = 17734 * (e1 + e3), u = 799 * (c + a), w = 3406 * (d + b);
  const int64_t r = column ? 1 << 20 : 2048;
  const int n = column ? 21 : 12;
  // The row pass keeps a factor of 8, and the column pass shifts by 6. Eight samples of 100 give 8
  // * 800 = 6400, and eight of those give 51232 >> 6 = 800.
  X[0] = Wrap16(column ? sra(e0 + e2 + 32, 6) : 8 * (e0 + e2));
  X[4] = Wrap16(column ? sra(e0 - e2 + 32, 6) : 8 * (e0 - e2));
  X[2] = Wrap16(sra(25080 * e1 + t + r, n));
  X[6] = Wrap16(sra(t - 60547 * e3 + r, n));
  X[1] = Wrap16(sra(u + 3218 * c + r, n));
  X[7] = Wrap16(sra(u - 4816 * a + r, n));
  X[3] = Wrap16(sra(w - 5681 * b + r, n));
  X[5] = Wrap16(sra(w - 1130 * d + r, n));
}

void ForwardModel(const uint8_t (&f)[8][8], int16_t (&out)[64]) {
  int16_t rows[8][8];
  for (int y = 0; y < 8; ++y) {
    int16_t s[8];
    for (int x = 0; x < 8; ++x) s[x] = f[y][x];
    ForwardStage(s, false, rows[y]);
  }
  for (int u = 0; u < 8; ++u) {
    int16_t s[8], X[8];
    for (int y = 0; y < 8; ++y) s[y] = rows[y][u];
    ForwardStage(s, true, X);
    // The result is not transposed: v, the vertical frequency, picks the row. InverseModel above
    // reads the other layout.
    for (int v = 0; v < 8; ++v) out[8 * v + u] = X[v];
  }
}

// One 8-point inverse pass. The scale of 32768 in each pass and the shifts by 12 and 21 together
// divide by 8: DC 1024 becomes 33556480 >> 12 = 8192, then 269484032 >> 21 = 128.
void InverseStage(const int16_t (&X)[8], bool second, int32_t (&y)[8]) {
  const auto sra = [](int64_t v, int n) { return int64_t(Wrap(v) >> n); };
  const int64_t a1 = 27246 * int64_t(X[5] + X[3]) - 9041 * X[5], a2 = 27246 * int64_t(X[5] + X[3]) - 45451 * X[3];
  const int64_t a3 = 6393 * int64_t(X[1] + X[7]) + 25746 * X[1], a4 = 6393 * int64_t(X[1] + X[7]) - 38531 * X[7];
  const int64_t b1 = a4 - a2, b2 = a3 - a1, b3 = b2 - b1, b4 = b2 + b1;
  // Both sums are rounded down by 12 bits before the multiplication, while b1 to b4 keep theirs.
  // The order must stay, or the low bits differ.
  const int64_t c1 = sra(a2 + a4 + 2048, 12) * 5793, c2 = sra(a1 + a3 + 2048, 12) * 5793;
  const int64_t x0 = int64_t(X[0]) * 32768, x4 = int64_t(X[4]) * 32768;
  const int64_t t = 17734 * int64_t(X[2] + X[6]), e1 = 25080 * int64_t(X[2]) + t, e2 = t - 60547 * int64_t(X[6]);
  const int64_t f0 = x0 + x4 + e1, f3 = x0 + x4 - e1, f1 = x0 - x4 + e2, f2 = x0 - x4 - e2;
  const int64_t r = second ? 1 << 20 : 2048;
  const int n = second ? 21 : 12;
  const int64_t v[8] = {f0 + c2, f1 + b4, f2 + b3, f3 + c1, f3 - c1, f2 - b3, f1 - b4, f0 - c2};
  for (int k = 0; k < 8; ++k) y[k] = int32_t(sra(v[k] + r, n));
}

void InverseModelUV(const int16_t* c, uint8_t (&out)[8][8]) {
  int16_t mid[8][8];  // mid[r][col]
  for (int col = 0; col < 8; ++col) {
    int16_t X[8];
    int32_t y[8];
    // Columns go first here, the opposite order to ForwardModel; k is the vertical frequency.
    for (int k = 0; k < 8; ++k) X[k] = c[8 * k + col];
    InverseStage(X, false, y);
    // After the shift by 12 a value can still need 20 bits. The second pass takes 16-bit inputs,
    // so the upper bits are dropped, not saturated.
    for (int r = 0; r < 8; ++r) mid[r][col] = Wrap16(y[r]);
  }
  for (int r = 0; r < 8; ++r) {
    int32_t y[8];
    InverseStage(mid[r], true, y);
    for (int x = 0; x < 8; ++x) out[r][x] = uint8_t(y[x] < 0 ? 0 : y[x] > 255 ? 255 : y[x]);
  }
}

TEST(InterleavedChromaDCT, ForwardMatchesTheArithmetic) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int trial = 0; trial < 40; ++trial) {
    Block<uint8_t> src(16, 8, trial % 2 ? -23 : 17, 1);
    // Blocks of 0s and 255s drive the intermediate values to their extremes, which the 16-bit lanes must hold.
    if (trial < 20) {
      // The first four trials take entries 0 to 3 once each, and the next sixteen repeat entry 3.
      src.FillExtreme(zyntest::kExtremes[trial < 4 ? trial : 3], 0, 255, random);
    } else {
      src.FillRandom(random, 0, 255);
    }
    uint8_t planes[2][8][8];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) planes[0][y][x] = src.Get(2 * x, y), planes[1][y][x] = src.Get(2 * x + 1, y);
    int16_t want[2][64], got[2][64];
    ForwardModel(planes[0], want[0]);
    ForwardModel(planes[1], want[1]);
    ASSERT_EQ(zyniDCT8x8Fwd_8u16s_C2P2(src.Data(), src.Step(), got[0], got[1]), StatusOk);
    for (int p = 0; p < 2; ++p)
      for (int i = 0; i < 64; ++i) ASSERT_EQ(got[p][i], want[p][i]) << "plane " << p << " at " << i;
  }
  // Flat planes of 100 and 50: 800 and 400 at position 0 and nothing else.
  uint8_t flat[8 * 16];
  for (int i = 0; i < 128; ++i) flat[i] = i % 2 ? 50 : 100;
  int16_t u[64], v[64];
  ASSERT_EQ(zyniDCT8x8Fwd_8u16s_C2P2(flat, 16, u, v), StatusOk);
  EXPECT_EQ(u[0], 800);
  EXPECT_EQ(v[0], 400);
  for (int i = 1; i < 64; ++i) ASSERT_TRUE(u[i] == 0 && v[i] == 0) << i;
}

TEST(InterleavedChromaDCT, InverseMatchesTheArithmeticAndFills) {
  zyntest::Random random(zyntest::SeedFromTestName());
  for (int trial = 0; trial < 48; ++trial) {
    // The planes get different kinds, and 48 trials pair each kind with each of the eight flag
    // values twice.
    std::vector<int16_t> u = RandomCoefficients(random, trial % 3), v = RandomCoefficients(random, (trial + 1) % 3);
    const int32_t flags = trial % 8;  // bits above the two low ones are ignored
    Block<uint8_t> dst(16, 8, trial % 2 ? -21 : 19, 1);
    ASSERT_EQ(zyniDCT8x8InvOrSet_16s8u_P2C2(u.data(), v.data(), dst.Data(), dst.Step(), flags), StatusOk);
    uint8_t pu[8][8], pv[8][8];
    InverseModelUV(u.data(), pu);
    InverseModelUV(v.data(), pv);
    // The fill is the low byte of the DC shifted as unsigned 16 bits: 2048 >> 3 = 256 becomes 0,
    // and -8 is 65528, giving 8191 and a low byte of 255.
    const uint8_t fillU = uint8_t(uint16_t(u[0]) >> 3), fillV = uint8_t(uint16_t(v[0]) >> 3);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Bit 1 selects the fill for the first plane and bit 0 for the second, independently of
        // each other.
        ASSERT_EQ(dst.Get(2 * x, y), flags & 2 ? fillU : pu[y][x]) << trial;
        ASSERT_EQ(dst.Get(2 * x + 1, y), flags & 1 ? fillV : pv[y][x]) << trial;
      }
    ASSERT_TRUE(dst.GapsIntact());
  }
  struct Case {
    int16_t dc;
    int32_t flags;
    uint8_t want;
  };
  // Fill truncates where the transform rounds; it neither rounds nor saturates.
  const Case cases[] = {{1024, 0, 128}, {1020, 0, 128}, {1028, 0, 129}, {1020, 3, 127}, {2048, 3, 0}, {-8, 3, 255}};
  for (const Case& c : cases) {
    int16_t coeffs[64] = {c.dc};
    uint8_t out[128];
    ASSERT_EQ(zyniDCT8x8InvOrSet_16s8u_P2C2(coeffs, coeffs, out, 16, c.flags), StatusOk);
    for (uint8_t b : out) ASSERT_EQ(b, c.want) << c.dc;
  }
}

TEST(InterleavedChromaDCT, RoundTripOfSmoothBlocksIsClose) {
  zyntest::Random random(zyntest::SeedFromTestName());
  uint8_t src[128], back[128];
  // The samples run from 60 to 198, well away from 0 and 255, so the result does not lean on the
  // output clamp.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) src[16 * y + x] = uint8_t(60 + 9 * y + 5 * (x / 2) + (x % 2) * 40);
  int16_t u[64], v[64];
  ASSERT_EQ(zyniDCT8x8Fwd_8u16s_C2P2(src, 16, u, v), StatusOk);
  ASSERT_EQ(zyniDCT8x8InvOrSet_16s8u_P2C2(u, v, back, 16, 0), StatusOk);
  for (int i = 0; i < 128; ++i) ASSERT_LE(std::abs(int(back[i]) - int(src[i])), 1) << i;
}

TEST(InterleavedChromaDCT, RefusesNullPointers) {
  uint8_t block[128] = {};
  int16_t c[64] = {};
  EXPECT_EQ(zyniDCT8x8Fwd_8u16s_C2P2(nullptr, 16, c, c), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8Fwd_8u16s_C2P2(block, 16, nullptr, c), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8Fwd_8u16s_C2P2(block, 16, c, nullptr), StatusNullPointer);
  // block is the destination from here on. Zero coefficients would decode to 0, so surviving 9s
  // show that nothing was written.
  memset(block, 9, sizeof block);
  EXPECT_EQ(zyniDCT8x8InvOrSet_16s8u_P2C2(nullptr, c, block, 16, 0), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8InvOrSet_16s8u_P2C2(c, nullptr, block, 16, 0), StatusNullPointer);
  EXPECT_EQ(zyniDCT8x8InvOrSet_16s8u_P2C2(c, c, nullptr, 16, 0), StatusNullPointer);
  for (uint8_t b : block) ASSERT_EQ(b, 9);
}

}  // namespace
