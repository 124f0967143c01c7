// A decoder's whole road through DV and DV100 segments with the standard's tables: pictures coded by a small
// encoder in the test, packed into segments, decoded, dequantized with the caller's scales, inverse
// transformed, and compared with the pictures.
#include <gtest/gtest.h>

#include <numbers>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "dv_streams.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using dvtest::BlockSpec;

struct Tables {
  double weight248[64], weight88[64];
  int area[2][64];     // by raster index, for 8-8 and 2-4-8 mode
  int raster[2][64];   // by scan position
  int step[4][16][4];  // DV: class, QNO, area
  int dv100Weight[64], dv100Step[16][4];
  Tables() {
    for (const auto& r : dvtest::ReadTable("dv-weights.tsv"))
      weight88[std::stoi(r[0])] = std::stod(r[1]), weight248[std::stoi(r[0])] = std::stod(r[2]);
    for (const auto& r : dvtest::ReadTable("dv-scans.tsv")) {
      const int k = std::stoi(r[0]);
      raster[0][k] = std::stoi(r[1]), raster[1][k] = std::stoi(r[2]);
      const int a = r[3] == "DC" ? 0 : std::stoi(r[3]);
      // The area is listed by scan position but looked up by raster index, so each mode maps it
      // through its own scan.
      area[0][raster[0][k]] = a, area[1][raster[1][k]] = a;
    }
    for (const auto& r : dvtest::ReadTable("dv-quantization-steps.tsv"))
      for (int a = 0; a < 4; ++a) step[std::stoi(r[0])][std::stoi(r[1])][a] = std::stoi(r[2 + a]);
    for (const auto& r : dvtest::ReadTable("dv100-weights.tsv")) dv100Weight[std::stoi(r[0])] = std::stoi(r[1]);
    for (const auto& r : dvtest::ReadTable("dv100-quantization-steps.tsv"))
      for (int c = 0; c < 4; ++c) dv100Step[std::stoi(r[0])][c] = std::stoi(r[1 + c]);
  }
};
const Tables& T() {
  static const Tables t;
  return t;
}

// A smooth picture block with a little texture, samples -128 .. 127 around zero.
std::vector<int16_t> PictureBlock(zyntest::Random& r) {
  std::vector<int16_t> p(64);
  const int base = int(r.Uniform(-90, 90)), gx = int(r.Uniform(-4, 4)), gy = int(r.Uniform(-4, 4));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p[size_t(8 * y + x)] = int16_t(base + gx * x + gy * y + r.Uniform(-1, 1));
  return p;
}

// Run/level pairs of quantized coefficients in scan order.
std::vector<std::pair<int, int>> Pairs(const int* levels, const int* raster) {
  std::vector<std::pair<int, int>> pairs;
  // The walk starts at scan position 1 because the DC travels in the block header. Levels 0, 0, 5,
  // -1 give (2, 5) and (0, -1); trailing zeros give no pair and are covered by the end of block.
  int run = 0;
  for (int k = 1; k < 64; ++k) {
    const int v = levels[raster[k]];
    if (v == 0) {
      ++run;
      continue;
    }
    pairs.push_back({run, v});
    run = 0;
  }
  return pairs;
}

int Round(double v) { return int(lround(v)); }
// DV codes AC amplitudes up to 255, so larger levels are clipped before codes are looked up.
int Level(double v) { return std::clamp(Round(v), -255, 255); }

// The 8-8 inverse DCT (orthonormal scale, the DC being 8 x the mean), rounded.
std::vector<int> InverseDCT88(const int16_t* c) {
  // A block holding only a DC of 800 gives 800 * (1/2) / 4 = 100 in every sample, which is the DC
  // divided by 8.
  std::vector<int> out(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
          s += (u ? 1 : (1 / std::numbers::sqrt2)) * (v ? 1 : (1 / std::numbers::sqrt2)) / 4 * c[8 * v + u] *
               cos(std::numbers::pi * u * (2 * x + 1) / 16) * cos(std::numbers::pi * v * (2 * y + 1) / 16);
      out[size_t(8 * y + x)] = Round(s);
    }
  return out;
}

// DV in 2-4-8 mode: the forward transform of the library, weighting and quantization as the standard
// describes them, and on the way back the caller's scales q = step (twice in class 3, DC 1) and
// w = round(8192 / W) (DC 16384).
TEST(RealDecode, DVFieldMode) {
  zyntest::Random r(11);
  for (int cls : {0, 3}) {
    const int qno = cls ? 3 : 0;  // steps 2 to 8, and 8 to 16
    std::vector<std::vector<int16_t>> pictures;
    std::vector<BlockSpec> spec;
    for (int k = 0; k < 30; ++k) {
      // The library transforms f in place, while p stays untouched as the reference for the final
      // comparison.
      std::vector<int16_t> p = PictureBlock(r), f = p;
      ASSERT_EQ(zyniDCT2x4x8Frw_16s_C1I(f.data()), StatusOk);
      int levels[64] = {};
      for (int i = 1; i < 64; ++i) {
        const int q = T().step[cls][qno][T().area[1][i]] * (cls == 3 ? 2 : 1);
        levels[i] = Level(f[size_t(i)] * T().weight248[i] / q);
      }
      // Mode 1 in the header and raster[1] must go together: the decoder picks the scan from the
      // mode bit, and another order would put levels at the wrong coefficients.
      spec.push_back(dvtest::MakeBlock(Round(f[0] / 4.0), 1, cls, Pairs(levels, T().raster[1])));
      pictures.push_back(p);
    }
    const int qnos[5] = {qno, qno, qno, qno, qno};
    const dvtest::Packed packed = dvtest::PackSegment(spec, false, qnos);
    HuffmanTable_DV* table = nullptr;
    ASSERT_EQ(zyniInitAllocHuffmanTable_DV_32u(dvtest::Book().first.data(), dvtest::Book().second.data(), &table),
              StatusOk);
    // Zeroed first, so coefficients the decoder does not write count as zero in the inverse steps.
    std::vector<int16_t> blocks(30 * 64, 0);
    std::vector<uint32_t> params(30);
    ASSERT_EQ(zyniHuffmanDecodeSegment_DV_8u16s(packed.bytes.data(), dvtest::Book().scans.data(), table, blocks.data(),
                                                params.data()),
              StatusOk);
    zyniFreeHuffmanTable_DV_32u(table);
    int worst = 0;
    for (int k = 0; k < 30; ++k) {
      // Bit 0 must be set, bits 4 and 5 must return the class and bit 6 the mode, giving 0x41 for
      // class 0 and 0x71 for class 3. The mask leaves the other bits unchecked.
      ASSERT_EQ(params[size_t(k)] & 0x71, 1u | uint32_t(cls) << 4 | 1u << 6);
      int16_t q[64], w[64];
      for (int i = 0; i < 64; ++i) {
        // The DC and AC scales agree. Taking AC levels as stored times 64, level * 64 * q * 8192 /
        // W is 2^19 times level * q / W. Taking the DC as stored times 128, d * 128 * 1 * 16384 is
        // 2^19 times 4 * d, which undoes the division by 4 made when the block was coded. Changing
        // one scale without the other would shift the DC against the AC.
        q[i] = int16_t(i ? T().step[cls][qno][T().area[1][i]] * (cls == 3 ? 2 : 1) : 1);
        w[i] = int16_t(i ? Round(8192 / T().weight248[i]) : 16384);
      }
      int16_t* b = blocks.data() + 64 * k;
      ASSERT_EQ(zyniQuantWeightBlockInv_DV_16s_C1I(b, q, w), StatusOk);
      ASSERT_EQ(zyniDCT2x4x8Inv_16s_C1I(b), StatusOk);
      for (int i = 0; i < 64; ++i) worst = std::max(worst, abs(b[i] - pictures[size_t(k)][size_t(i)]));
    }
    // The bound covers the worst single sample of all 30 blocks, and is wider for class 3 because
    // its steps are coarser.
    EXPECT_LE(worst, cls == 3 ? 6 : 3) << "class " << cls;
  }
}

// DV100: quantValue = step, w = weight; the inverse 8-8 DCT is the test's own.
TEST(RealDecode, DV100) {
  zyntest::Random r(12);
  const int qno = 6;
  std::vector<std::vector<int16_t>> pictures;
  std::vector<BlockSpec> spec;
  for (int k = 0; k < 40; ++k) {
    const std::vector<int16_t> p = PictureBlock(r);
    // Entry 0 stays zero, since the DC is kept apart in dc and coded in the header.
    int levels[64] = {};
    double dc = 0;
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            s += p[size_t(8 * y + x)] * cos(std::numbers::pi * u * (2 * x + 1) / 16) *
                 cos(std::numbers::pi * v * (2 * y + 1) / 16);
        // The same factors as in InverseDCT88, so the two transforms undo each other apart from
        // rounding.
        s *= (u ? 1 : (1 / std::numbers::sqrt2)) * (v ? 1 : (1 / std::numbers::sqrt2)) / 4;
        // The AC level is s * 32 / (step * weight): with step 4 and weight 40, s = 100 gives 3200
        // / 160 = 20, and 20 * 160 / 32 restores 100.
        if (u + v == 0)
          dc = s;
        else
          levels[8 * v + u] = Level(s * 32 / (T().dv100Step[qno][0] * T().dv100Weight[8 * v + u]));
      }
    // The block mean stays within 90 + 14 + 14 + 1 = 119, so the DC is at most 8 * 119 = 952 and a
    // quarter of it, 238, fits the nine-bit field. Mode 0 goes with raster[0], and class 0 with
    // column 0 of the steps.
    spec.push_back(dvtest::MakeBlock(Round(dc / 4), 0, 0, Pairs(levels, T().raster[0])));
    pictures.push_back(p);
  }
  const int qnos[5] = {qno, qno, qno, qno, qno};
  const dvtest::Packed packed = dvtest::PackSegment(spec, true, qnos);
  HuffmanTable_DV* table = nullptr;
  ASSERT_EQ(zyniInitAllocHuffmanTable_DV_32u(dvtest::Book().first.data(), dvtest::Book().second.data(), &table),
            StatusOk);
  std::vector<int16_t> blocks(40 * 64, 0);
  std::vector<uint32_t> params(40);
  ASSERT_EQ(zyniHuffmanDecodeSegment_DV100_8u16s(packed.bytes.data(), dvtest::Book().scans.data(), table, blocks.data(),
                                                 params.data()),
            StatusOk);
  zyniFreeHuffmanTable_DV_32u(table);
  int worst = 0;
  for (int k = 0; k < 40; ++k) {
    ASSERT_EQ(params[size_t(k)] & 1, 1u) << k;
    int16_t* b = blocks.data() + 64 * k;
    int16_t w[64];
    for (int i = 0; i < 64; ++i) w[i] = int16_t(T().dv100Weight[i]);
    // This must be the same step column that divided the levels during coding; a different one
    // would scale every AC coefficient wrongly.
    ASSERT_EQ(zyniQuantWeightBlockInv_DV100_16s_C1I(b, w, T().dv100Step[qno][0]), StatusOk);
    // The test's own inverse stands in for a library transform here, so the differences come from
    // the decoding, the dequantization and rounding.
    const std::vector<int> s = InverseDCT88(b);
    for (int i = 0; i < 64; ++i) worst = std::max(worst, abs(s[size_t(i)] - pictures[size_t(k)][size_t(i)]));
  }
  EXPECT_LE(worst, 6);
}

}  // namespace
