// Luma inter macroblocks: the block walk, the stream, bypass, the 16-bit wraps and the record forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "h264/recon/reference.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

constexpr int kX4[16] = {0, 4, 0, 4, 8, 12, 8, 12, 0, 4, 0, 4, 8, 12, 8, 12};
constexpr int kY4[16] = {0, 0, 4, 4, 0, 0, 4, 4, 8, 8, 12, 12, 8, 8, 12, 12};

// Random legal 4x4 levels whose dequantized block keeps every term within 16 bits.
std::vector<int16_t> LegalLevels(Random& random, int qp, const int16_t* scale) {
  std::vector<int16_t> c(16);
  for (;;) {
    int64_t sum = 0;
    for (int i = 0; i < 16; ++i) {
      c[i] = int16_t(random.Uniform(0, 3) ? 0 : random.Uniform(-20, 20));
      sum += std::abs(reference::Dequant(c[i], scale[i], qp, 4));
    }
    if (sum < 6000) return c;
  }
}

// Flat 8-bit, caller-scaled 8-bit and the record form at 8 bits give the standard's samples and leave each
// block's residual in the stream; only the set bits are read.
TEST(LumaInter, FourByFourFormsMatchTheStandard) {
  Random random(21);
  for (int qp : {0, 17, 28, 51}) {
    for (int run = 0; run < 9; ++run) {
      const int form = run % 3;
      int16_t scale[16];
      for (int i = 0; i < 16; ++i)
        scale[i] = int16_t(form == 0 ? 16 * reference::V(qp, i) : random.Uniform(6, 40) * reference::V(qp, i));
      uint32_t cbp = uint32_t(random.Uniform(0, 0x1FFFF)) | 0xFFFE0001u;  // bit 0 and bits 17 up are ignored
      if (run / 3 == 1) cbp |= 0x1FFFE;                                   // every block coded
      if (run / 3 == 2) cbp = (cbp | 0x1FE) & ~(1u << 12);                // the upper half only
      Block<uint8_t> mb(16, 16, 23, 1);
      mb.FillRandom(random, 0, 255);
      std::vector<int> want(256);
      const auto before = mb.Samples();
      for (int i = 0; i < 256; ++i) want[i] = before[i];
      std::vector<int16_t> stream, residual;
      for (int k = 0; k < 16; ++k) {
        if (!(cbp & (2u << k))) continue;
        const auto c = LegalLevels(random, qp, scale);
        std::array<int64_t, 16> d{};
        for (int i = 0; i < 16; ++i) d[i] = reference::Dequant(c[i], scale[i], qp, 4);
        const auto r = reference::Inverse4x4(d);
        for (int i = 0; i < 16; ++i) {
          int& w = want[(kY4[k] + i / 4) * 16 + kX4[k] + i % 4];
          w = int(reference::Clip(w + r[i], 0, 255));
          residual.push_back(int16_t(r[i]));
        }
        stream.insert(stream.end(), c.begin(), c.end());
      }
      const size_t used = stream.size();
      stream.push_back(0x55);
      ZynStatus s;
      int16_t* p = stream.data();
      std::vector<int32_t> wide(stream.begin(), stream.end());
      int32_t* p32 = wide.data();
      Block<uint16_t> mb16(16, 16, 38, 0);
      for (int i = 0; i < 256; ++i) mb16.Set(i % 16, i / 16, before[i]);
      ReconParams_32s16u rec{&p32, mb16.Data(), mb16.Step() / 2, cbp, qp, scale, 0, 8};
      if (form == 0)
        s = zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, mb.Data(), mb.Step(), cbp, qp);
      else if (form == 1)
        s = zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, mb.Data(), mb.Step(), cbp, qp, scale, 0);
      else
        s = zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec);
      ASSERT_EQ(s, StatusOk);
      for (int i = 0; i < 256; ++i)
        EXPECT_EQ(form == 2 ? mb16.Get(i % 16, i / 16) : mb.Get(i % 16, i / 16), want[i])
            << qp << " " << form << " " << i;
      for (size_t i = 0; i < used; ++i) EXPECT_EQ(form == 2 ? wide[i] : stream[i], residual[i]);
      EXPECT_EQ(form == 2 ? size_t(p32 - wide.data()) : size_t(p - stream.data()), used);
      EXPECT_TRUE(mb.GapsIntact() && mb16.GapsIntact());
    }
  }
}

// Levels of any size, and at the edge of where the plain 16-bit sums stay exact, through every grouping of the walk
// (side-by-side pairs, lone blocks sharing the vectors, a last lone block): the 16-bit form exactly.
TEST(LumaInter, FourByFourOnAnyValue) {
  Random random(24);
  const int16_t unit[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // qp 24: d = c
  const uint32_t patterns[] = {0x1FFFE, 0x2 | 0x10 | 0x400, 0x8 | 0x20 | 0x1000 | 0x10000, 0x1FE, 0x1FE00};
  for (int run = 0; run < 60; ++run) {
    const uint32_t cbp = run < 15 ? patterns[run % 5] : uint32_t(random.Uniform(0, 0xFFFF)) << 1;
    const int range = run % 3 == 0 ? 32768 : 2900;
    Block<uint8_t> mb(16, 16, 19, 1);
    mb.FillRandom(random, 0, 255);
    const auto before = mb.Samples();
    std::vector<int> want(before.begin(), before.end());
    std::vector<int16_t> stream, residual;
    for (int k = 0; k < 16; ++k) {
      if (!(cbp & (2u << k))) continue;
      std::array<int64_t, 16> d{};
      const int uniform = random.Uniform(0, 3);  // a block of one extreme value gives the largest first sample
      for (int i = 0; i < 16; ++i) {
        const int v = uniform == 1    ? range - 1
                      : uniform == 2  ? -range
                      : random.Coin() ? (random.Coin() ? range - 1 : -range)
                                      : random.Uniform(-range, range - 1);
        d[i] = int16_t(v);
        stream.push_back(int16_t(v));
      }
      const auto r = reference::Inverse4x4Term16(d);
      for (int i = 0; i < 16; ++i) {
        int& w = want[(kY4[k] + i / 4) * 16 + kX4[k] + i % 4];
        w = int(reference::Clip(w + r[i], 0, 255));
        residual.push_back(int16_t(r[i]));
      }
    }
    int16_t* p = stream.data();
    ASSERT_EQ(zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, mb.Data(), mb.Step(), cbp, 24, unit, 0), StatusOk);
    EXPECT_EQ(p, stream.data() + stream.size());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(mb.Get(i % 16, i / 16), want[i]) << run << " " << i;
    for (size_t i = 0; i < stream.size(); ++i) EXPECT_EQ(stream[i], residual[i]) << run << " " << i;
    EXPECT_TRUE(mb.GapsIntact());
  }
}

// The 4x4 record form at the legal depths and beyond, on levels and scales of any size, samples above the depth's
// top value among them (the residual is limited before the sum is clipped), misaligned rows: the 32-bit form.
TEST(LumaInter, HighFourByFourOnAnyValue) {
  Random random(25);
  for (int run = 0; run < 72; ++run) {
    const int bitDepth = std::array{8, 9, 10, 12, 14, 15, 16, 20}[run % 8];
    const int64_t top = (int64_t(1) << bitDepth) - 1;
    const uint32_t cbp =
        run < 16 ? (run % 2 ? 0x1FFFEu : 0x2 | 0x10 | 0x400 | 0x8000) : uint32_t(random.Uniform(0, 0xFFFF)) << 1;
    const int qp = int(random.Uniform(0, 6 * bitDepth + 3));
    const bool huge = run % 3 == 0;
    int16_t scale[16];
    for (auto& v : scale) v = int16_t(huge ? random.Uniform(-32768, 32767) : random.Uniform(16, 80));
    Block<uint16_t> mb(16, 16, run % 2 ? 32 : 42, run % 2);
    mb.FillRandom(random, 0, run % 4 == 1 ? 65535 : top);
    const auto before = mb.Samples();
    std::vector<int64_t> want(before.begin(), before.end());
    std::vector<int32_t> stream, residual;
    for (int k = 0; k < 16; ++k) {
      if (!(cbp & (2u << k))) continue;
      int32_t c[16];
      for (auto& v : c)
        v = int32_t(huge ? random.Uniform(INT32_MIN, INT32_MAX) : random.Uniform(0, 2) ? 0 : random.Uniform(-99, 99));
      const auto r = reference::Residual4x4Wide32(c, scale, qp);
      for (int i = 0; i < 16; ++i) {
        int64_t& w = want[(kY4[k] + i / 4) * 16 + kX4[k] + i % 4];
        w = uint16_t(reference::Clip(w + reference::Clip(r[i], -top, top), 0, top));
        residual.push_back(int32_t(r[i]));
      }
      stream.insert(stream.end(), c, c + 16);
    }
    int32_t* p = stream.data();
    const ReconParams_32s16u rec{&p, mb.Data(), mb.Step() / 2, cbp, qp, scale, 0, bitDepth};
    ASSERT_EQ(zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec), StatusOk);
    EXPECT_EQ(p, stream.data() + stream.size());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(mb.Get(i % 16, i / 16), want[i]) << run << " " << i;
    for (size_t i = 0; i < stream.size(); ++i) EXPECT_EQ(stream[i], residual[i]) << run << " " << i;
    EXPECT_TRUE(mb.GapsIntact());
  }
}

TEST(LumaInter, BadArgumentsAndEmptyCbpChangeNothing) {
  Block<uint8_t> mb(16, 16);
  const auto before = mb.Samples();
  int16_t levels[64] = {5};
  int16_t* p = levels;
  int16_t* none = nullptr;
  const int16_t scale[64] = {16};
  EXPECT_EQ(zyniReconstructLumaInterMB_H264_16s8u_C1R(nullptr, mb.Data(), 16, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInterMB_H264_16s8u_C1R(&none, mb.Data(), 16, 2, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, mb.Data(), 16, 0, 52), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, mb.Data(), 16, 2, 0, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(&p, mb.Data(), 16, 1, -1, scale, 0), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, mb.Data(), 16, 1, 0, scale, 0), StatusOk);
  EXPECT_EQ(zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(&p, mb.Data(), 16, 16, 0, scale, 0), StatusOk);
  int32_t wide[64] = {5};
  int32_t* q = wide;
  uint16_t plane[256] = {};
  ReconParams_32s16u rec{&q, plane, 0, 0, 99, scale, 0, 10};
  EXPECT_EQ(zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec), StatusBadStep);
  rec.srcDstStep = 16;
  EXPECT_EQ(zyniReconstructLumaInter8x8_H264High_32s16u_IP1R(&rec), StatusOutOfRange);
  rec.qp = 64;
  EXPECT_EQ(zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec), StatusOutOfRange);
  rec.qp = 63;
  EXPECT_EQ(zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec), StatusOk);
  EXPECT_TRUE(p == levels && q == wide && levels[0] == 5 && wide[0] == 5);
  EXPECT_EQ(mb.Samples(), before);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(plane[i], 0);
}

TEST(LumaInter, WalkBypassAndWraps) {
  {  // bits 1 and 16: blocks at (0, 0) and (12, 12); a DC level only gives a constant residual left in the stream.
    uint8_t mb[256] = {};
    int16_t levels[32] = {};
    levels[0] = 4;    // 4 x 10 = 40: residual 1
    levels[16] = 10;  // 100: residual 2
    int16_t* p = levels;
    ASSERT_EQ(zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, mb, 16, 2 | (1 << 16), 0), StatusOk);
    EXPECT_EQ(p, levels + 32);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(mb[16 * y + x], x < 4 && y < 4 ? 1 : x >= 12 && y >= 12 ? 2 : 0);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(levels[i] == 1 && levels[16 + i] == 2);
  }
  {  // bypass adds the raw levels and keeps them; a bypassFlag of 256 is 0 in 8 bits.
    uint8_t mb[256];
    for (auto& v : mb) v = 100;
    int16_t levels[16] = {5};
    int16_t scale[16];
    for (auto& s : scale) s = 16;
    int16_t* p = levels;
    ASSERT_EQ(zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, mb, 16, 2, 0, scale, 1), StatusOk);
    EXPECT_EQ(mb[0], 105);
    EXPECT_EQ(mb[1], 100);
    EXPECT_EQ(levels[0], 5);
    p = levels;
    ASSERT_EQ(zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, mb, 16, 2, 0, scale, uint8_t(256)), StatusOk);
    EXPECT_EQ(levels[0], 0);  // dequantized and transformed: (5 x 16 + 8) >> 4 = 5, residual (5 + 32) >> 6 = 0
  }
  // 8x8 row pass wraps at 16 bits: 30000 at positions 0 and 4 (every scale 1, qp 36) give -86 in columns 0, 3, 4, 7;
  // 30000 at positions 0 and 32 stay exact down the columns: 938 in rows 0, 3, 4, 7.
  const struct {
    int second;
    int value;
    bool byColumn;
  } cases[] = {{4, -86, true}, {32, 938, false}};
  for (const auto& k : cases) {
    uint8_t mb[256];
    for (auto& v : mb) v = 100;
    int16_t levels[64] = {30000};
    levels[k.second] = 30000;
    int16_t scale[64];
    for (auto& s : scale) s = 1;
    int16_t* p = levels;
    ASSERT_EQ(zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(&p, mb, 16, 1, 36, scale, 0), StatusOk);
    for (int i = 0; i < 64; ++i) {
      const int along = k.byColumn ? i % 8 : i / 8;
      const bool hit = along == 0 || along == 3 || along == 4 || along == 7;
      EXPECT_EQ(levels[i], hit ? k.value : 0) << i;
      EXPECT_EQ(mb[16 * (i / 8) + i % 8], hit ? reference::Clip(100 + k.value, 0, 255) : 100);
    }
  }
}

}  // namespace

namespace {

// A row step of 0, which the 8-bit forms accept: rows accumulate on one row, sample by sample.
TEST(LumaInter, StepZeroAddsRowByRow) {
  uint8_t row[16];
  for (auto& v : row) v = 100;
  int16_t levels[16] = {4};  // qp 0: 40, residual (40 + 32) >> 6 = 1 at every position
  int16_t* p = levels;
  ASSERT_EQ(zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, row, 0, 2, 0), StatusOk);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(row[x], x < 4 ? 104 : 100) << x;
  uint8_t pred[4] = {10, 20, 30, 40};
  int16_t block[16] = {4};
  ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 0, block, nullptr, pred, 0, 0, 1, nullptr), StatusOk);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pred[x], 10 * (x + 1) + 4);
}

}  // namespace
