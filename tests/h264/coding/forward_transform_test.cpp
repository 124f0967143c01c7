// Forward transforms and quantizers against textbook arithmetic, worked examples, level overflow, and bad
// arguments.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "h264/coding/cavlc_code_lists.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

// ---- Textbook arithmetic -------------------------------------------------------------------------------------

constexpr int kC[4][4] = {{1, 1, 1, 1}, {2, 1, -1, -2}, {1, -1, -1, 1}, {1, -2, 2, -1}};
// The matrix is symmetric, so the same table serves for the row and the column side of a product.
constexpr int kH[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};

// Computes C x C^T directly in 64 bits, so no sum wraps and each caller cuts the result to the
// width of the form under test. Rows 1 to 3 of C sum to 0, which is why a flat block of v gives 16
// v at position 0 and 0 elsewhere.
std::vector<int64_t> Forward4x4(const std::vector<int64_t>& x) {
  std::vector<int64_t> y(16, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) y[4 * i + j] += kC[i][k] * x[4 * k + l] * kC[j][l];
  return y;
}

// Right shift that rounds toward minus infinity without shifting a negative number, whose result
// older C++ standards leave to the implementation. Sra(-3, 1) is -((3 + 1) >> 1) = -2, where
// division would give -1.
int64_t Sra(int64_t v, int n) { return v >= 0 ? v >> n : -((-v + (int64_t{1} << n) - 1) >> n); }

// One 8-point pass. The sums a0..a3 of mirrored inputs feed the even outputs, the differences
// a4..a7 the odd ones. The factors 1.5, 1/2 and 1/4 are made with Sra, so each rounds down on its
// own; merging or reordering the shifts would change low bits.
std::vector<int64_t> Forward8(std::vector<int64_t> p) {
  const int64_t a0 = p[0] + p[7], a1 = p[1] + p[6], a2 = p[2] + p[5], a3 = p[3] + p[4];
  const int64_t a4 = p[0] - p[7], a5 = p[1] - p[6], a6 = p[2] - p[5], a7 = p[3] - p[4];
  const int64_t b0 = a0 + a3, b1 = a1 + a2, b2 = a0 - a3, b3 = a1 - a2;
  const int64_t b4 = a5 + a6 + (Sra(a4, 1) + a4), b5 = a4 - a7 - (Sra(a6, 1) + a6);
  const int64_t b6 = a4 + a7 - (Sra(a5, 1) + a5), b7 = a5 - a6 + (Sra(a7, 1) + a7);
  return {b0 + b1, b4 + Sra(b7, 2), b2 + Sra(b3, 1), b5 + Sra(b6, 2),
          b0 - b1, b6 - Sra(b5, 2), Sra(b2, 1) - b3, Sra(b4, 2) - b7};
}

// Rows first, then columns of the row results. Because the passes round, this order is part of the
// expected result and swapping it could give different low bits.
std::vector<int64_t> Forward8x8(const std::vector<int64_t>& x) {
  std::vector<int64_t> y(64);
  for (int i = 0; i < 8; ++i) {
    const auto r = Forward8(std::vector<int64_t>(x.begin() + 8 * i, x.begin() + 8 * i + 8));
    std::copy(r.begin(), r.end(), y.begin() + 8 * i);
  }
  for (int j = 0; j < 8; ++j) {
    std::vector<int64_t> c(8);
    for (int k = 0; k < 8; ++k) c[k] = y[8 * k + j];
    c = Forward8(c);
    for (int k = 0; k < 8; ++k) y[8 * k + j] = c[k];
  }
  return y;
}

// Keeps the value modulo 2^16, as a 16-bit store does: 32768 becomes -32768 and 65536 becomes 0.
int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Picks the multiplier column for a raster position: 0 if row and column are both even, 1 if both
// are odd, 2 otherwise. Positions 0, 5 and 1 give 0, 1 and 2.
int Class4x4(int p) { return (p / 4 % 2 == 0 && p % 4 % 2 == 0) ? 0 : (p / 4 % 2 == 1 && p % 4 % 2 == 1) ? 1 : 2; }
// Rows are QP % 6, columns the classes of Class4x4. The other part of the QP, QP / 6, goes into
// the shift instead.
constexpr int kMF[6][3] = {{13107, 5243, 8066}, {11916, 4660, 7490}, {10082, 4194, 6554},
                           {9362, 3647, 5825},  {8192, 3355, 5243},  {7282, 2893, 4559}};

// Inverts the zigzag table by search: the table goes from scan index to raster position, this goes
// from raster position to scan index. The final return is only reached for a position the table
// lacks.
int16_t ZigzagIndex(int raster) {
  for (int i = 0; i < 16; ++i)
    if (zyntest::kZigzag4x4[i] == raster) return static_cast<int16_t>(i);
  return 0;
}

// Scan index by raster position, the direction the quantizers take as an argument. They visit
// coefficients in raster order and need the scan place of each to report the last non-zero one.
struct ScanIndex {
  int16_t v4[16], v8[64];
  ScanIndex() {
    for (int p = 0; p < 16; ++p) v4[p] = ZigzagIndex(p);
    // Fills the inverse by scattering: entry i of the zigzag names the raster position that
    // receives i.
    for (int i = 0; i < 64; ++i) v8[zyntest::kZigzag8x8[i]] = static_cast<int16_t>(i);
  }
};
const ScanIndex kScan;

// ---- Forward 4x4 and its quantization ------------------------------------------------------------------------

TEST(ForwardTransform, Residual4x4AgainstTheMatrixProduct) {
  zyntest::Random random(1);
  for (int trial = 0; trial < 2000; ++trial) {
    // 910 is the largest magnitude that cannot leave 16 bits: the rows of C have absolute sums of
    // at most 6, so the gain is at most 36, and 36 x 910 = 32760. The 32768 trials wrap the 16-bit
    // form on purpose.
    const int64_t range = trial % 4 == 0 ? 32768 : trial % 4 == 1 ? 910 : 255;
    auto v = random.Vector<int16_t>(16, -range, range - 1);
    // Flat extremes drive the DC far past 16 bits: 16 x -32768 = -524288 has low 16 bits of 0, and
    // 16 x 32767 = 524272 is stored as -16.
    if (trial < 8) std::fill(v.begin(), v.end(), trial % 2 ? int16_t(-32768) : int16_t(32767));
    const auto y = Forward4x4(std::vector<int64_t>(v.begin(), v.end()));
    int16_t out16[16];
    ASSERT_EQ(zyniTransformResidual4x4Fwd_H264_16s_C1(v.data(), out16), StatusOk);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(out16[i], Low16(y[i]));
    // The 32-bit input is copied from v here because the in-place call further down overwrites v.
    std::vector<int32_t> v32(v.begin(), v.end()), out32(16);
    ASSERT_EQ(zyniTransformResidual4x4Fwd_H264_32s_C1(v32.data(), out32.data()), StatusOk);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(out32[i], y[i]);
    // In place.
    ASSERT_EQ(zyniTransformResidual4x4Fwd_H264_16s_C1(v.data(), v.data()), StatusOk);
    ASSERT_TRUE(std::equal(v.begin(), v.end(), out16));
  }
}

// The reference rule: m = (|c| s + r) >> n in the stated width, the level with the sign of c.
enum class Width { Signed32, Unsigned32, Wide64 };
// Quantizes the magnitude and puts the sign back, so c and -c give opposite levels. The width
// matters once the sum passes 2^31: a sum of exactly 2^31 shifted by 15 is -65536 in Signed32 but
// 65536 in Unsigned32. Wide64 does not wrap before the shift, only the shifted result is cut to 32
// bits.
int64_t QuantLevel(int64_t c, int64_t s, int n, int64_t r, Width w) {
  const uint64_t mag = static_cast<uint64_t>(c < 0 ? -c : c);
  int64_t m;
  if (w == Width::Wide64) {
    m = static_cast<int32_t>(static_cast<uint64_t>((static_cast<int64_t>(mag) * s + r) >> n));
  } else {
    // The product is formed modulo 2^64 and then cut, so a negative multiplier also ends up as the
    // right 32-bit pattern.
    const uint32_t sum = static_cast<uint32_t>(mag * static_cast<uint64_t>(s) + static_cast<uint64_t>(r));
    m = w == Width::Signed32 ? (static_cast<int32_t>(sum) >> n) : static_cast<int32_t>(sum >> n);
  }
  // The negation goes through uint32_t so that it wraps instead of depending on m fitting an
  // int32_t.
  return static_cast<int32_t>(c < 0 ? static_cast<uint32_t>(-m) : static_cast<uint32_t>(m));
}

TEST(ForwardTransform, TransformQuant4x4AgainstTextbook) {
  zyntest::Random random(2);
  for (int trial = 0; trial < 3000; ++trial) {
    const int qp = static_cast<int>(random.Uniform(0, 51));
    const bool intra = random.Coin();
    const bool table = trial % 3 == 0;
    const int64_t range = trial % 5 == 0 ? 32768 : 300;
    auto src = random.Vector<int16_t>(16, -range, range - 1);
    // Most trials use positive multipliers; one in seven also draws negative ones, which turn the
    // sign of the level around.
    std::vector<int16_t> scale = random.Vector<int16_t>(16, trial % 7 == 0 ? -32768 : 1, 32767);
    const auto y = Forward4x4(std::vector<int64_t>(src.begin(), src.end()));
    // A caller table shifts by 4 bits less than the built-in multipliers, because its entries are
    // already divided by a weight where 16 is neutral: 13107 / 16 = 819, and 16 is 2^4.
    const int n = qp / 6 + (table ? 11 : 15);
    // The rounding term is a third of the step for intra and a sixth for inter, rounded down:
    // 10922 and 5461 at n = 15.
    const int64_t r = (int64_t{1} << n) / (intra ? 3 : 6);
    int16_t dst[16];
    int32_t count = -99, last = -99;
    ASSERT_EQ(zyniTransformQuantFwd4x4_H264_16s_C1(src.data(), dst, qp, &count, intra, kScan.v4, &last,
                                                   table ? scale.data() : nullptr),
              StatusOk);
    int expectedCount = 0, expectedLast = 0;
    int64_t level0 = 0;
    for (int p = 0; p < 16; ++p) {
      const int64_t s = table ? scale[p] : kMF[qp % 6][Class4x4(p)];
      // The coefficient wraps to 16 bits between transform and quantizer, so the quantizer sees
      // Low16(y[p]) and not the exact product.
      const int64_t level = QuantLevel(Low16(y[p]), s, n, r, Width::Signed32);
      ASSERT_EQ(dst[p], Low16(level)) << p;
      // The full level is kept because the sign of the count depends on it and not on the stored
      // 16 bits, which can be 0 for a non-zero level.
      if (p == 0) level0 = level;
      // The last index is the highest scan index among non-zero levels, not the one met last in
      // raster order. It stays 0 both for an empty block and for a DC alone; the count tells these
      // apart.
      if (level) ++expectedCount, expectedLast = std::max<int>(expectedLast, kScan.v4[p]);
    }
    // A negative count says that the DC level is non-zero: a DC and three other levels give -4.
    ASSERT_EQ(count, level0 ? -expectedCount : expectedCount);
    ASSERT_EQ(last, expectedLast);

    // The 32-bit-level form: transform at 32 bits, unsigned shift, QP up to 87.
    const int qp87 = static_cast<int>(random.Uniform(0, 87));
    // The shift reaches 87 / 6 + 15 = 29 here.
    const int n87 = qp87 / 6 + (table ? 11 : 15);
    const int64_t r87 = (int64_t{1} << n87) / (intra ? 3 : 6);
    int32_t dst32[16];
    ASSERT_EQ(zyniTransformQuantFwd4x4_H264_16s32s_C1(src.data(), dst32, qp87, &count, intra, kScan.v4, &last,
                                                      table ? scale.data() : nullptr),
              StatusOk);
    expectedCount = 0;
    for (int p = 0; p < 16; ++p) {
      const int64_t s = table ? scale[p] : kMF[qp87 % 6][Class4x4(p)];
      // No Low16 on the coefficient this time: the transform keeps 32 bits, while the product may
      // still wrap modulo 2^32 before the unsigned shift.
      const int64_t level = QuantLevel(y[p], s, n87, r87, Width::Unsigned32);
      ASSERT_EQ(dst32[p], level) << p;
      expectedCount += level != 0;
    }
    // The stored value is the whole 32-bit level, so it can decide the sign itself.
    ASSERT_EQ(count, dst32[0] ? -expectedCount : expectedCount);
  }
  // A DC of -32768 with multiplier -32768 at n 14 (QP 18, a table) has the level 2^16: stored as 0, counted,
  // and its count negated.
  int16_t flat[16], scale[16] = {-32768}, dst[16];
  std::fill(flat, flat + 16, int16_t(-2048));
  int32_t count, last;
  // The DC is 16 x -2048 = -32768. The sum -2^30 + 5461 shifted by 14 is -65536, and restoring the
  // sign of the coefficient makes it 65536, whose low 16 bits are 0. The remaining coefficients
  // and multipliers are 0.
  ASSERT_EQ(zyniTransformQuantFwd4x4_H264_16s_C1(flat, dst, 18, &count, 1, kScan.v4, &last, scale), StatusOk);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(last, 0);
}

TEST(ForwardTransform, Quantizers4x4AgainstTextbook) {
  zyntest::Random random(3);
  for (int trial = 0; trial < 2000; ++trial) {
    const bool intra = random.Coin();
    const int qp = static_cast<int>(random.Uniform(0, 51));
    auto src = random.Vector<int16_t>(16);
    auto scale16 = random.Vector<int16_t>(16, 1, 32767);
    // The same multipliers widened, so both table forms can be compared with one rule.
    std::vector<int32_t> scale32(scale16.begin(), scale16.end());
    int16_t dst[16];
    int32_t count, last;
    // Caller table, 32-bit multipliers.
    ASSERT_EQ(
        zyniQuantizeResidual4x4Fwd_H264_16s32s_C1(src.data(), dst, &count, &last, scale32.data(), kScan.v4, qp, intra),
        StatusOk);
    int n = qp / 6 + 11, expectedCount = 0;
    for (int p = 0; p < 16; ++p) {
      const int64_t level = QuantLevel(src[p], scale32[p], n, (int64_t{1} << n) / (intra ? 3 : 6), Width::Signed32);
      ASSERT_EQ(dst[p], Low16(level));
      expectedCount += level != 0;
    }
    ASSERT_EQ(count, expectedCount);  // never negated
    // Built-in multipliers.
    ASSERT_EQ(zyniQuantizeResidual4x4Fwd_H264_16s_C1(src.data(), dst, &count, &last, nullptr, kScan.v4, qp, intra),
              StatusOk);
    // A null table selects the built-in multipliers and with them the base shift of 15 instead of
    // 11.
    n = qp / 6 + 15;
    for (int p = 0; p < 16; ++p)
      ASSERT_EQ(dst[p], Low16(QuantLevel(src[p], kMF[qp % 6][Class4x4(p)], n, (int64_t{1} << n) / (intra ? 3 : 6),
                                         Width::Signed32)));
    // Caller table, 16-bit multipliers: the levels, their count (counting levels whose low 16 bits are 0) and
    // the last scan index.
    ASSERT_EQ(
        zyniQuantizeResidual4x4Fwd_H264_16s_C1(src.data(), dst, &count, &last, scale16.data(), kScan.v4, qp, intra),
        StatusOk);
    n = qp / 6 + 11, expectedCount = 0;
    int expectedLast = 0;
    for (int p = 0; p < 16; ++p) {
      const int64_t level = QuantLevel(src[p], scale16[p], n, (int64_t{1} << n) / (intra ? 3 : 6), Width::Signed32);
      ASSERT_EQ(dst[p], Low16(level));
      // The test is on the full level, before the cut to 16 bits.
      if (level != 0) ++expectedCount, expectedLast = std::max<int>(expectedLast, kScan.v4[p]);
    }
    ASSERT_EQ(count, expectedCount);
    ASSERT_EQ(last, expectedLast);
    // 32-bit coefficients of up to 14-bit residuals, 64-bit sums.
    const int qp87 = static_cast<int>(random.Uniform(0, 87));
    // 2^22 x 13107 is far beyond 32 bits, so these inputs tell a 64-bit sum from a wrapping one.
    auto src32 = random.Vector<int32_t>(16, -(1 << 22), 1 << 22);
    int32_t dst32[16];
    ASSERT_EQ(
        zyniQuantizeResidual4x4Fwd_H264_32s_C1(src32.data(), dst32, &count, &last, nullptr, kScan.v4, qp87, intra),
        StatusOk);
    n = qp87 / 6 + 15;
    for (int p = 0; p < 16; ++p)
      ASSERT_EQ(dst32[p], QuantLevel(src32[p], kMF[qp87 % 6][Class4x4(p)], n, (int64_t{1} << n) / (intra ? 3 : 6),
                                     Width::Wide64));
  }
}

TEST(ForwardTransform, QuantizerWorkedExamples) {
  // A DC of 2 at QP 0: (2 x 13107 + 10922) >> 15 = 1 intra, 0 inter (r = 5461).
  int16_t src[16] = {2};
  int16_t dst[16];
  int32_t count, last;
  ASSERT_EQ(zyniQuantizeResidual4x4Fwd_H264_16s_C1(src, dst, &count, &last, nullptr, kScan.v4, 0, 1), StatusOk);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(count, 1);  // not negated without a transform
  EXPECT_EQ(last, 0);
  // The same input with inter rounding: 26214 + 5461 = 31675 stays below 32768, so the level is 0.
  ASSERT_EQ(zyniQuantizeResidual4x4Fwd_H264_16s_C1(src, dst, &count, &last, nullptr, kScan.v4, 0, 0), StatusOk);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(count, 0);
  // A legal 14-bit DC of 262128 at QP 0: the product 262128 x 13107 passes 2^31 and must not flip the sign.
  int32_t dc[16] = {262128, 0, 0, 0, 0, -262128};
  int32_t out[16];
  ASSERT_EQ(zyniQuantizeResidual4x4Fwd_H264_32s_C1(dc, out, &count, &last, nullptr, kScan.v4, 0, 1), StatusOk);
  // The product is 3435711696, above 2^31 = 2147483648; the level is 104849. A signed 32-bit sum
  // would come out negative.
  EXPECT_EQ(out[0], (int64_t{262128} * 13107 + 10922) >> 15);
  // Position 5 has an odd row and an odd column, so it uses 5243 instead of 13107.
  EXPECT_EQ(out[5], -((int64_t{262128} * 5243 + 10922) >> 15));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(last, kScan.v4[5]);
  // A block of zeros: everything 0, also in the negating forms.
  int16_t zeros[16] = {};
  // Start values other than 0 show that both outputs are written even when no level is found.
  count = last = 9;
  ASSERT_EQ(zyniTransformQuantFwd4x4_H264_16s_C1(zeros, dst, 30, &count, 1, kScan.v4, &last, nullptr), StatusOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(last, 0);
  // Only the DC: count -1 after a transform.
  int16_t flat[16];
  std::fill(flat, flat + 16, int16_t(10));
  ASSERT_EQ(zyniTransformQuantFwd4x4_H264_16s_C1(flat, dst, 0, &count, 1, kScan.v4, &last, nullptr), StatusOk);
  EXPECT_EQ(count, -1);
  // Sixteen samples of 10 give a DC of 160, and (2097120 + 10922) >> 15 = 64.
  EXPECT_EQ(dst[0], (160 * 13107 + 10922) >> 15);
}

// Models a quantizer that overwrites its block in raster order and stops at the first level above
// 2063. The block is then mixed: levels before the stop, transformed coefficients from there on.
TEST(ForwardTransform, InPlaceResidualQuantization) {
  zyntest::Random random(4);
  const ScanIndex& s = kScan;
  for (int trial = 0; trial < 2000; ++trial) {
    const int qp = static_cast<int>(random.Uniform(0, 51));
    const bool intra = random.Coin();
    // One trial in four uses samples up to 2000, whose coefficients are large enough to reach the
    // limit at low QPs; the others stay within 255.
    auto block = random.Vector<int16_t>(16, trial % 4 ? -255 : -2000, trial % 4 ? 255 : 2000);
    const auto y = Forward4x4(std::vector<int64_t>(block.begin(), block.end()));
    std::vector<int16_t> io = block;
    int8_t count = 99, last = 99;
    const ZynStatus status = zyniTransformQuantResidual_H264_16s_C1I(io.data(), qp, &count, intra, s.v4, &last);
    const int n = qp / 6 + 15;
    int expectedCount = 0, expectedLast = 0;
    ZynStatus expectedStatus = StatusOk;
    int p = 0;
    // p is declared outside the loop because its final value marks the stop. It is 16 when nothing
    // overflowed, and then the check of the rest runs over no positions.
    for (; p < 16; ++p) {
      const int16_t level = Low16(
          QuantLevel(Low16(y[p]), kMF[qp % 6][Class4x4(p)], n, (int64_t{1} << n) / (intra ? 3 : 6), Width::Unsigned32));
      // Only the positive side is limited: a level of -2064 passes.
      if (level > 2063) {
        expectedStatus = StatusLevelOverflow;
        break;
      }
      ASSERT_EQ(io[p], level);
      if (level) ++expectedCount, expectedLast = std::max<int>(expectedLast, s.v4[p]);
    }
    ASSERT_EQ(status, expectedStatus);
    for (int q = p + 1; q < 16; ++q) ASSERT_EQ(io[q], Low16(y[q]));  // the rest keeps the transformed block
    if (p < 16) {
      // The offending coefficient itself is left as transformed, its level is not stored.
      ASSERT_EQ(io[p], Low16(y[p]));
    }
    // After an overflow the count covers the levels stored so far and keeps its positive sign,
    // even if the DC level is non-zero.
    ASSERT_EQ(count, expectedStatus == StatusOk && io[0] ? -expectedCount : expectedCount);
    ASSERT_EQ(last, expectedLast);
  }
}

// ---- DC transforms -------------------------------------------------------------------------------------------

TEST(ForwardTransform, ChromaAndLumaDC) {
  zyntest::Random random(5);
  for (int trial = 0; trial < 2000; ++trial) {
    const bool intra = random.Coin();
    const bool table = random.Coin();
    // DC forms take a pointer to a single multiplier for all positions, not a table of 16.
    const int16_t qs = static_cast<int16_t>(random.Uniform(1, 5000));
    // 2x2, 32-bit count.
    {
      const int qp = static_cast<int>(random.Uniform(0, 39));
      auto c = random.Vector<int16_t>(4, -4000, 4000);
      // The 2x2 Hadamard in raster order: sum, left minus right, top minus bottom, diagonal
      // difference. With inputs up to 4000 the results stay within 16000 and fit 16 bits.
      const int64_t f[4] = {c[0] + c[1] + c[2] + c[3], c[0] - c[1] + c[2] - c[3], c[0] + c[1] - c[2] - c[3],
                            c[0] - c[1] - c[2] + c[3]};
      std::vector<int16_t> io = c;
      int16_t transformed[4];
      int32_t count;
      ASSERT_EQ(zyniTransformQuantFwdChromaDC2x2_H264_16s_C1I(io.data(), transformed, qp, &count, intra, 1,
                                                              table ? &qs : nullptr),
                StatusOk);
      // DC shifts are one above the 4x4 ones, 16 and 12 instead of 15 and 11.
      const int n = qp / 6 + (table ? 12 : 16);
      int expectedCount = 0;
      for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(transformed[p], Low16(f[p]));
        const int64_t m = QuantLevel(Low16(f[p]), table ? qs : kMF[qp % 6][0], n, (int64_t{1} << n) / (intra ? 3 : 6),
                                     Width::Signed32);
        ASSERT_EQ(io[p], Low16(m));
        // This form counts the levels as stored, after the cut to 16 bits, unlike the 4x4
        // quantizers.
        expectedCount += Low16(m) != 0;
      }
      ASSERT_EQ(count, io[0] ? -expectedCount : expectedCount);
      // The 32-bit form on the same block, reading it as already transformed.
      std::vector<int32_t> io32(4), t32(f, f + 4);
      // With the transform flag at 0 the second argument is input: coefficients come from t32 and
      // levels go to io32, whose zeros are not used as source.
      ASSERT_EQ(zyniTransformQuantFwdChromaDC2x2_H264_32s_C1I(io32.data(), t32.data(), qp, &count, intra, 0,
                                                              table ? &qs : nullptr),
                StatusOk);
      for (int p = 0; p < 4; ++p)
        ASSERT_EQ(io32[p],
                  QuantLevel(f[p], table ? qs : kMF[qp % 6][0], n, (int64_t{1} << n) / (intra ? 3 : 6), Width::Wide64));
    }
    // 2x4 at QP + 3 with 682 / 342 offsets.
    {
      const int qp = static_cast<int>(random.Uniform(0, 39));
      auto c = random.Vector<int16_t>(8, -2000, 2000);
      // f = A c B: A the 4x4 Hadamard over rows (scan of the standard), B the 2x2 over the two columns.
      int64_t f[8];
      const int A[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
          int64_t sum = 0;
          // Column 0 of the result takes the sum of the two chroma columns, column 1 their
          // difference; A then combines the four rows.
          for (int k = 0; k < 4; ++k) sum += A[i][k] * (c[2 * k] + (j ? -c[2 * k + 1] : c[2 * k + 1]));
          f[2 * i + j] = sum;
        }
      std::vector<int16_t> io = c;
      int16_t transformed[8];
      int32_t count;
      ASSERT_EQ(zyniTransformQuantFwdChromaDC2x4_H264_16s_C1I(io.data(), transformed, qp, &count, intra, 1,
                                                              table ? &qs : nullptr),
                StatusOk);
      // Both the shift and the multiplier row come from QP + 3, so QP 3 already uses the row for
      // remainder 0 and one more bit of shift.
      const int q = qp + 3, n = q / 6 + (table ? 12 : 16);
      // 682 / 2048 and 342 / 2048 only approximate a third and a sixth: at n = 16 the terms are
      // 21824 and 10944, where dividing 2^16 would give 21845 and 10922. The two must not be
      // swapped.
      const int64_t r = int64_t{intra ? 682 : 342} << (n - 11);
      for (int p = 0; p < 8; ++p) {
        ASSERT_EQ(transformed[p], Low16(f[p])) << p;
        ASSERT_EQ(io[p], Low16(QuantLevel(Low16(f[p]), table ? qs : kMF[q % 6][0], n, r, Width::Signed32)));
      }
    }
    // Luma DC: (H c H) >> 1, 16-bit column pass.
    {
      const int qp = static_cast<int>(random.Uniform(0, 51));
      auto c = random.Vector<int16_t>(16, -2000, 2000);
      int64_t f[16];
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          int64_t sum = 0;
          for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l) sum += kH[i][k] * c[4 * k + l] * kH[l][j];
          // The halving rounds down, so a sum of -1 becomes -1 and not 0.
          f[4 * i + j] = Sra(sum, 1);
        }
      std::vector<int16_t> io = c;
      int16_t transformed[16];
      int32_t count, last;
      ASSERT_EQ(zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(io.data(), transformed, qp, &count, 1, kScan.v4, &last,
                                                            table ? &qs : nullptr),
                StatusOk);
      const int n = qp / 6 + (table ? 12 : 16);
      // The rounding depends on the multiplier source: at QP 0 a caller multiplier gets 682 << 1 =
      // 1364, while the built-in one gets 65536 / 3 = 21845 at its own shift of 16.
      const int64_t r = table ? int64_t{682} << (n - 11) : (int64_t{1} << n) / 3;
      int expectedCount = 0;
      for (int p = 0; p < 16; ++p) {
        ASSERT_EQ(transformed[p], Low16(f[p])) << p;
        const int64_t level = QuantLevel(Low16(f[p]), table ? qs : kMF[qp % 6][0], n, r, Width::Signed32);
        ASSERT_EQ(io[p], Low16(level));
        expectedCount += level != 0;
      }
      // The sign follows the transformed DC here, not its level. A DC that quantizes to 0 still
      // negates the count of the other levels.
      ASSERT_EQ(count, transformed[0] ? -expectedCount : expectedCount);
      // The 8-bit-count form: built-in multiplier, unsigned shift, limit 2063 on m.
      io = c;
      int8_t count8, last8;
      const ZynStatus status =
          zyniTransformQuantLumaDC_H264_16s_C1I(io.data(), transformed, qp, &count8, 1, kScan.v4, &last8);
      const int n16 = qp / 6 + 16;
      bool overflow = false;
      // The comparison ends at the first overflow, since positions after it hold no levels to
      // check.
      for (int p = 0; p < 16 && !overflow; ++p) {
        // The magnitude is quantized and compared with the limit before the sign is applied, so
        // large negative values overflow too, unlike in the residual form.
        const int64_t m =
            Low16(QuantLevel(f[p] < 0 ? -f[p] : f[p], kMF[qp % 6][0], n16, (int64_t{1} << n16) / 3, Width::Unsigned32));
        if (m > 2063) {
          overflow = true;
        } else {
          ASSERT_EQ(io[p], f[p] < 0 ? -m : m) << p;
        }
      }
      ASSERT_EQ(status, overflow ? StatusLevelOverflow : StatusOk);
    }
  }
}

TEST(ForwardTransform, DCWorkedExamples) {
  // The luma DC forms with a transform negate the count for a non-zero transformed DC even at level 0.
  int16_t c[16] = {1};
  int16_t t[16];
  int32_t count, last;
  ASSERT_EQ(zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(c, t, 51, &count, 1, kScan.v4, &last, nullptr), StatusOk);
  EXPECT_EQ(t[0], 0);  // (1 >> 1): the DC itself is 0 here
  // A single 2 spreads to 2 at all sixteen positions and is halved to 1. At QP 51 the shift is 24,
  // so each level is 0.
  int16_t c2[16] = {2};
  ASSERT_EQ(zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(c2, t, 51, &count, 1, kScan.v4, &last, nullptr), StatusOk);
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(c2[0], 0);
  EXPECT_EQ(count, 0);  // "-0": every level is 0
  int32_t w[16] = {20};
  int32_t tw[16];
  ASSERT_EQ(zyniTransformQuantFwdLumaDC4x4_H264_32s_C1I(w, tw, 0, &count, 1, kScan.v4, &last, nullptr), StatusOk);
  // One input value spreads equally over all sixteen positions. Even halved to 10 it gives (131070
  // + 21845) >> 16 = 2, so all sixteen levels count.
  EXPECT_EQ(count, -16);
  // The 2x4 chroma DC at QP 39 quantizes at QP 42: n = 23, MF(0, 0).
  int16_t dc[8] = {};
  int16_t tr[8] = {int16_t(20000)};
  ASSERT_EQ(zyniTransformQuantFwdChromaDC2x4_H264_16s_C1I(dc, tr, 39, &count, 1, 0, nullptr), StatusOk);
  // The flag is 0, so the 20000 in tr is taken as already transformed. The sum 262140000 + 2793472
  // shifted by 23 is 31.
  EXPECT_EQ(dc[0], (20000 * 13107 + (682 << 12)) >> 23);
  // A level of 2064 overflows the 8-bit-count residual form, -2064 does not.
  // A flat block of v has only the DC 16 v: find a QP and v whose intra level is exactly 2064.
  int qp = 0, v = 0;
  // The search is needed because levels come in steps: at QP 0, v = 322 gives 2061 and v = 323
  // gives 2067, with 2064 skipped. Keeping v below 2048 holds 16 v within 16 bits. The loops end
  // at the first hit.
  for (int q = 0; q <= 51 && !v; ++q)
    for (int cand = 1; cand < 2048 && !v; ++cand) {
      const int n = q / 6 + 15;
      if (((int64_t{16} * cand * kMF[q % 6][0] + (int64_t{1} << n) / 3) >> n) == 2064) qp = q, v = cand;
    }
  ASSERT_NE(v, 0);
  int16_t big[16];
  for (int16_t sign : {1, -1}) {
    std::fill(big, big + 16, int16_t(sign * v));
    int8_t n8, l8;
    EXPECT_EQ(zyniTransformQuantResidual_H264_16s_C1I(big, qp, &n8, 1, kScan.v4, &l8),
              sign > 0 ? StatusLevelOverflow : StatusOk);
    if (sign > 0) {
      // The DC is the first position visited, so the overflow comes before anything is counted.
      EXPECT_EQ(n8, 0);
      EXPECT_EQ(big[0], 16 * v);  // not stored
    } else {
      EXPECT_EQ(big[0], -2064);
      EXPECT_EQ(n8, -1);
    }
  }
  // The 8-bit chroma DC form refuses a magnitude above 2063 of either sign.
  for (int sign : {1, -1}) {
    // 30000 at QP 0 has the magnitude (30000 x 13107 + 21845) >> 16 = 6000, well over the limit
    // with either sign.
    int16_t in[4] = {0, 0, 0, 0}, tf[4] = {int16_t(sign * 30000), int16_t(sign * 30000), 0, 0};
    int8_t n8;
    EXPECT_EQ(zyniTransformQuantChromaDC_H264_16s_C1I(in, tf, 0, &n8, 1, 0), StatusLevelOverflow);
    EXPECT_EQ(in[0], 0);
    EXPECT_EQ(n8, 0);
  }
}

// ---- 8x8 -----------------------------------------------------------------------------------------------------

TEST(ForwardTransform, Luma8x8AgainstTextbook) {
  zyntest::Random random(6);
  for (int trial = 0; trial < 1500; ++trial) {
    const int64_t range = trial % 3 == 0 ? 32768 : trial % 3 == 1 ? 404 : 255;
    auto src = random.Vector<int16_t>(64, -range, range - 1);
    // The first four trials are flat blocks of plus or minus 404; trial 5 places a lone 405, one
    // above that, among values within 255.
    if (trial < 4) std::fill(src.begin(), src.end(), trial % 2 ? int16_t(-404) : int16_t(404));
    if (trial == 5) src[17] = 405;
    const auto y = Forward8x8(std::vector<int64_t>(src.begin(), src.end()));
    int16_t out16[64];
    int32_t out32[64];
    ASSERT_EQ(zyniTransformFwdLuma8x8_H264_16s_C1(src.data(), out16), StatusOk);
    ASSERT_EQ(zyniTransformFwdLuma8x8_H264_16s32s_C1(src.data(), out32), StatusOk);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(out16[i], Low16(y[i])) << i;
      // The gain of a flat block is 64, so even samples of -32768 reach only -2^21 and the 32-bit
      // form must be exact.
      ASSERT_EQ(out32[i], y[i]) << i;
    }
    // The in-place form runs last because it destroys the source that the other two calls and y
    // were computed from.
    ASSERT_EQ(zyniTransformLuma8x8Fwd_H264_16s_C1I(src.data()), StatusOk);
    ASSERT_TRUE(std::equal(src.begin(), src.end(), out16));
  }
  // A constant block of v transforms to 64 v at position 0.
  int16_t flat[64];
  std::fill(flat, flat + 64, int16_t(-7));
  ASSERT_EQ(zyniTransformLuma8x8Fwd_H264_16s_C1I(flat), StatusOk);
  EXPECT_EQ(flat[0], -448);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(flat[i], 0);
}

// The 8x8 quantizers take no built-in multipliers: the caller's 64 multipliers are required, and
// qpPer only sets the shift and the rounding. Expected levels follow the same QuantLevel rule as
// for 4x4.
TEST(ForwardTransform, Quant8x8AgainstTextbook) {
  zyntest::Random random(7);
  for (int trial = 0; trial < 1500; ++trial) {
    const bool intra = random.Coin();
    // Odd trials keep |c| s small enough for the narrow form at every qpPer, or close to its limit.
    const bool narrow = trial % 2;
    const int64_t reach = narrow ? random.Uniform(2000, 20000) : 32768;
    auto src = random.Vector<int16_t>(64, -reach, reach - 1);
    auto scale = random.Vector<int16_t>(64, trial % 5 ? (narrow ? 0 : 1) : -32768, narrow ? 16383 : 32767);
    const int qpPer = static_cast<int>(random.Uniform(0, 8));
    int16_t dst[64];
    int32_t count, last;
    ASSERT_EQ(zyniQuantLuma8x8_H264_16s_C1(src.data(), dst, qpPer, intra, kScan.v8, scale.data(), &count, &last),
              StatusOk);
    const int n = qpPer + 12;
    // The rounding scales with the shift: 1364 of 4096 for intra at qpPer 0, 2728 of 8192 at qpPer
    // 1, close to a third each time.
    const int64_t r = int64_t{intra ? 682 : 342} << (qpPer + 1);
    int expectedCount = 0, expectedLast = 0;
    for (int p = 0; p < 64; ++p) {
      const int64_t level = QuantLevel(src[p], scale[p], n, r, Width::Signed32);
      ASSERT_EQ(dst[p], Low16(level)) << p;
      if (level) ++expectedCount, expectedLast = std::max<int>(expectedLast, kScan.v8[p]);
    }
    // The sign comes from the full DC level, so a DC stored as 0 after the cut to 16 bits can
    // still negate the count.
    ASSERT_EQ(count, QuantLevel(src[0], scale[0], n, r, Width::Signed32) ? -expectedCount : expectedCount);
    ASSERT_EQ(last, expectedLast);
    const int qp14 = static_cast<int>(random.Uniform(0, 14));
    // Products of 2^24 with a 16-bit multiplier need about 39 bits, so only a 64-bit sum matches.
    auto src32 = random.Vector<int32_t>(64, -(1 << 24), 1 << 24);
    int32_t dst32[64];
    ASSERT_EQ(zyniQuantLuma8x8_H264_32s_C1(src32.data(), dst32, qp14, intra, kScan.v8, scale.data(), &count, &last),
              StatusOk);
    for (int p = 0; p < 64; ++p)
      ASSERT_EQ(dst32[p],
                QuantLevel(src32[p], scale[p], qp14 + 12, int64_t{intra ? 682 : 342} << (qp14 + 1), Width::Wide64));
  }
  // Intra rounding at qpPer 0 adds 1364 before the shift by 12.
  int16_t one[64] = {1};
  int16_t s[64];
  std::fill(s, s + 64, int16_t(2732));
  int16_t out[64];
  int32_t count, last;
  ASSERT_EQ(zyniQuantLuma8x8_H264_16s_C1(one, out, 0, 1, kScan.v8, s, &count, &last), StatusOk);
  EXPECT_EQ(out[0], 1);  // (2732 + 1364) >> 12 = 1
  // The zero coefficients contribute only the rounding term, and 1364 >> 12 = 0, so the DC is the
  // one level counted.
  EXPECT_EQ(count, -1);
  // Levels of 2^16, (16384 x 16384 + 1364) >> 12, store as 0 but count.
  int16_t big[64];
  std::fill(big, big + 64, int16_t(16384));
  std::fill(s, s + 64, int16_t(16384));
  ASSERT_EQ(zyniQuantLuma8x8_H264_16s_C1(big, out, 0, 1, kScan.v8, s, &count, &last), StatusOk);
  EXPECT_EQ(out[0], 0);
  // All 64 levels are 65536 before the store, the DC among them, so they all count and the sign is
  // negative.
  EXPECT_EQ(count, -64);
  EXPECT_EQ(last, 63);
}

// ---- Level-scale generation ----------------------------------------------------------------------------------

TEST(ScaleLevelGeneration, FlatAndWeighted) {
  // 16 is the neutral weight. Positions 0, 5 and 1 cover the three classes: the level scales are
  // 10, 16 and 13 times the weight, the quantizer scales 13107, 5243 and 8066 divided by it and
  // rounded down.
  uint8_t flat[16];
  std::fill(flat, flat + 16, uint8_t(16));
  int16_t level[64], quant[64];
  ASSERT_EQ(zyniGenScaleLevel4x4_H264_8u16s_C1(flat, level, quant, 0), StatusOk);
  EXPECT_EQ(level[0], 160);
  EXPECT_EQ(level[5], 256);
  EXPECT_EQ(level[1], 208);
  EXPECT_EQ(quant[0], 819);
  EXPECT_EQ(quant[5], 327);
  EXPECT_EQ(quant[1], 504);
  // Every weight 0..255 and every qpRem: floor(MF / w), 1 for a weight of 0.
  for (int m = 0; m < 6; ++m)
    for (int w = 0; w < 256; ++w) {
      uint8_t weights[16];
      std::fill(weights, weights + 16, uint8_t(w));
      ASSERT_EQ(zyniGenScaleLevel4x4_H264_8u16s_C1(weights, level, quant, m), StatusOk);
      for (int p = 0; p < 16; ++p) {
        const int mf = kMF[m][Class4x4(p)];
        // A weight of 0 cannot divide, and the 4x4 form answers it with a multiplier of 1 instead
        // of an error.
        ASSERT_EQ(quant[p], w ? mf / w : 1) << m << " " << w << " " << p;
      }
    }
  // Rows are 10 bytes apart, two more than a row of weights, so a reader that ignores the step
  // picks up the wrong entries. The outputs are packed at 8 per row.
  uint8_t m8[8 * 10];
  for (uint8_t& v : m8) v = 16;
  ASSERT_EQ(zyniGenScaleLevel8x8_H264_8u16s_D2(m8, 10, level, quant, 0), StatusOk);
  EXPECT_EQ(level[0], 320);
  EXPECT_EQ(quant[0], 819);
  m8[10 * 3 + 5] = 255;  // row 3, column 5: both odd, class 1
  ASSERT_EQ(zyniGenScaleLevel8x8_H264_8u16s_D2(m8, 10, level, quant, 5), StatusOk);
  // One changed weight must show up at row 3, column 5 of both outputs: 32 x 255 = 8160 for the
  // level scale and 6428 / 255 = 25 for the quantizer scale.
  EXPECT_EQ(level[8 * 3 + 5], 32 * 255);
  EXPECT_EQ(quant[8 * 3 + 5], 6428 / 255);
  EXPECT_EQ(quant[8 * 2 + 2], 11570 / 16);  // class 2
}

TEST(ScaleLevelGeneration, BadArguments) {
  uint8_t w[64];
  std::fill(w, w + 64, uint8_t(16));
  int16_t level[64], quant[64];
  // A marker value to show that no refused call wrote to level.
  std::fill(level, level + 64, int16_t(-5));
  EXPECT_EQ(zyniGenScaleLevel4x4_H264_8u16s_C1(nullptr, level, quant, 0), StatusNullPointer);
  EXPECT_EQ(zyniGenScaleLevel4x4_H264_8u16s_C1(w, level, quant, 6), StatusOutOfRange);
  EXPECT_EQ(zyniGenScaleLevel4x4_H264_8u16s_C1(w, level, quant, -1), StatusOutOfRange);
  EXPECT_EQ(zyniGenScaleLevel8x8_H264_8u16s_D2(w, 8, nullptr, quant, 0), StatusNullPointer);
  // The same bad remainder has a different status here than in the 4x4 form.
  EXPECT_EQ(zyniGenScaleLevel8x8_H264_8u16s_D2(w, 8, level, quant, 6), StatusBadQuantizer);
  // The zero sits in the last weight, so a version that checked each weight just before using it
  // would already have written 63 entries.
  w[63] = 0;  // a weight of 0 is refused before anything is written
  EXPECT_EQ(zyniGenScaleLevel8x8_H264_8u16s_D2(w, 8, level, quant, 0), StatusBadQuantizer);
  for (int16_t v : level) EXPECT_EQ(v, -5);
}

TEST(ForwardTransform, BadArguments) {
  int16_t a[64] = {}, b[64] = {};
  int32_t a32[64] = {}, b32[64] = {};
  int32_t n = 77, l = 77;
  int8_t n8 = 77, l8 = 77;
  const int16_t* si = kScan.v4;
  EXPECT_EQ(zyniTransformResidual4x4Fwd_H264_16s_C1(nullptr, b), StatusNullPointer);
  EXPECT_EQ(zyniTransformResidual4x4Fwd_H264_32s_C1(a32, nullptr), StatusNullPointer);
  // Each call with the smallest QP it refuses, then with a null required pointer.
  auto check = [&](auto call, int firstBad) {
    EXPECT_EQ(call(firstBad), StatusOutOfRange) << firstBad;
    EXPECT_EQ(call(-1), StatusOutOfRange);
    EXPECT_EQ(call(firstBad - 1), StatusOk);
  };
  int32_t q32[16] = {1};
  check([&](int qp) { return zyniQuantizeResidual4x4Fwd_H264_16s32s_C1(a, b, &n, &l, q32, si, qp, 1); }, 52);
  check([&](int qp) { return zyniQuantizeResidual4x4Fwd_H264_16s_C1(a, b, &n, &l, nullptr, si, qp, 1); }, 52);
  // The 32-bit forms accept QPs 36 higher than the 16-bit ones: 87 instead of 51 here, and 75
  // instead of 39 for chroma DC.
  check([&](int qp) { return zyniQuantizeResidual4x4Fwd_H264_32s_C1(a32, b32, &n, &l, nullptr, si, qp, 1); }, 88);
  check([&](int qp) { return zyniTransformQuantFwd4x4_H264_16s32s_C1(a, b32, qp, &n, 1, si, &l, nullptr); }, 88);
  check([&](int qp) { return zyniTransformQuantFwd4x4_H264_16s_C1(a, b, qp, &n, 1, si, &l, nullptr); }, 52);
  check([&](int qp) { return zyniTransformQuantResidual_H264_16s_C1I(a, qp, &n8, 1, si, &l8); }, 52);
  check([&](int qp) { return zyniTransformQuantChromaDC_H264_16s_C1I(a, b, qp, &n8, 1, 1); }, 40);
  check([&](int qp) { return zyniTransformQuantFwdChromaDC2x2_H264_16s_C1I(a, b, qp, &n, 1, 1, nullptr); }, 40);
  check([&](int qp) { return zyniTransformQuantFwdChromaDC2x2_H264_32s_C1I(a32, b32, qp, &n, 1, 1, nullptr); }, 76);
  check([&](int qp) { return zyniTransformQuantFwdChromaDC2x4_H264_16s_C1I(a, b, qp, &n, 1, 1, nullptr); }, 40);
  check([&](int qp) { return zyniTransformQuantFwdChromaDC2x4_H264_32s_C1I(a32, b32, qp, &n, 1, 1, nullptr); }, 76);
  check([&](int qp) { return zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(a, b, qp, &n, 1, si, &l, nullptr); }, 52);
  check([&](int qp) { return zyniTransformQuantFwdLumaDC4x4_H264_32s_C1I(a32, b32, qp, &n, 1, si, &l, nullptr); }, 88);
  check([&](int qp) { return zyniTransformQuantLumaDC_H264_16s_C1I(a, b, qp, &n8, 1, si, &l8); }, 52);
  check(
      [&](int qp) {
        // The 8x8 quantizers report a bad qpPer with another status. It is translated so that
        // check can be shared; any other status is passed through by a second call.
        return zyniQuantLuma8x8_H264_32s_C1(a32, b32, qp, 1, kScan.v8, a, &n, &l) == StatusBadQuantizer
                   ? StatusOutOfRange
                   : zyniQuantLuma8x8_H264_32s_C1(a32, b32, qp, 1, kScan.v8, a, &n, &l);
      },
      15);
  // The limits on qpPer follow from the QP ranges: 51 / 6 = 8 for 16-bit coefficients, 87 / 6 = 14
  // for 32-bit ones.
  check(
      [&](int qp) {
        return zyniQuantLuma8x8_H264_16s_C1(a, b, qp, 1, kScan.v8, a, &n, &l) == StatusBadQuantizer
                   ? StatusOutOfRange
                   : zyniQuantLuma8x8_H264_16s_C1(a, b, qp, 1, kScan.v8, a, &n, &l);
      },
      9);
  // Null pointers: nothing written.
  std::fill(b, b + 64, int16_t(3));
  // The accepted calls above changed these, so they get their marker values back before the null
  // pointer calls.
  n = l = 77;
  // In this form the table is required, so null is an error; the 16-bit multiplier form reads a
  // null table as a request for the built-in values, and the next call passes a null scan index
  // instead.
  EXPECT_EQ(zyniQuantizeResidual4x4Fwd_H264_16s32s_C1(a, b, &n, &l, nullptr, si, 0, 1), StatusNullPointer);
  EXPECT_EQ(zyniQuantizeResidual4x4Fwd_H264_16s_C1(a, b, &n, &l, nullptr, nullptr, 0, 1), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantFwd4x4_H264_16s_C1(a, b, 0, nullptr, 1, si, &l, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantFwd4x4_H264_16s32s_C1(a, b32, 0, &n, 1, si, nullptr, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantResidual_H264_16s_C1I(nullptr, 0, &n8, 1, si, &l8), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantChromaDC_H264_16s_C1I(a, nullptr, 0, &n8, 1, 1), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantFwdChromaDC2x4_H264_32s_C1I(a32, b32, 0, nullptr, 1, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantFwdLumaDC4x4_H264_16s_C1I(a, b, 0, &n, 1, nullptr, &l, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniTransformQuantLumaDC_H264_16s_C1I(a, b, 0, &n8, 1, si, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniQuantLuma8x8_H264_16s_C1(a, b, 0, 1, kScan.v8, nullptr, &n, &l), StatusNullPointer);
  EXPECT_EQ(zyniQuantLuma8x8_H264_32s_C1(a32, b32, 0, 1, nullptr, a, &n, &l), StatusNullPointer);
  EXPECT_EQ(zyniTransformFwdLuma8x8_H264_16s32s_C1(a, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniTransformFwdLuma8x8_H264_16s_C1(nullptr, b), StatusNullPointer);
  EXPECT_EQ(zyniTransformLuma8x8Fwd_H264_16s_C1I(nullptr), StatusNullPointer);
  for (int16_t v : b) EXPECT_EQ(v, 3);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(l, 77);
}

}  // namespace
