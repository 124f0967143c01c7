// Chroma macroblocks: 4:2:0 at 8 bits against the single-block exports, the layouts against each other, and the
// High-profile record forms with their worked values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "h264/recon/reference.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// Two 24 x 24 planes with the 8x8 block at (8, 8), and the same content interleaved.
struct ChromaPicture {
  Block<uint8_t> u{24, 24, 27, 1}, v{24, 24, 27, 3}, uv{48, 24, 53, 1};
  explicit ChromaPicture(Random& random) {
    u.FillRandom(random, 0, 255);
    v.FillRandom(random, 0, 255);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        uv.Set(2 * x, y, u.Get(x, y));
        uv.Set(2 * x + 1, y, v.Get(x, y));
      }
  }
  ChromaPicture(const ChromaPicture& o) {
    u.CopyFrom(o.u.Samples());
    v.CopyFrom(o.v.Samples());
    uv.CopyFrom(o.uv.Samples());
  }
  uint8_t* U() { return u.Data() + 8 * u.Step() + 8; }
  uint8_t* V() { return v.Data() + 8 * v.Step() + 8; }
  uint8_t* UV() { return uv.Data() + 8 * uv.Step() + 16; }
  bool InterleavedMatches() const {
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        if (uv.Get(2 * x, y) != u.Get(x, y) || uv.Get(2 * x + 1, y) != v.Get(x, y)) return false;
    return true;
  }
};

std::vector<int16_t> ChromaStream(Random& random, uint32_t cbp) {
  std::vector<int16_t> s;
  for (int bit = 17; bit <= 26; ++bit)
    if (cbp & (1u << bit))
      for (int i = 0; i < (bit < 19 ? 4 : 16); ++i)
        s.push_back(int16_t(random.Uniform(0, 3) ? 0 : random.Uniform(-15, 15)));
  s.push_back(0x77);
  return s;
}

TEST(Chroma, FlatFormsAreDcBlockThenBlockResiduals) {
  Random random(51);
  for (int run = 0; run < 50; ++run) {
    const uint32_t qp = uint32_t(random.Uniform(0, 39));
    const uint32_t cbp = uint32_t(random.Uniform(0, 0x3FF)) << 17 | uint32_t(random.Uniform(0, 0x1FFFF));
    ChromaPicture pic(random), ref = pic;
    const std::vector<int16_t> levels = ChromaStream(random, cbp);
    std::vector<int16_t> planar = levels, interleaved = levels, copy = levels;
    int16_t *p = planar.data(), *q = interleaved.data();
    const int mode = int(random.Uniform(0, 3));
    ASSERT_EQ(zyniReconstructChromaIntraMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), mode, cbp, qp, 0),
              StatusOk);
    ASSERT_EQ(zyniReconstructChromaIntraMB_H264_16s8u_C2R(&q, pic.UV(), pic.uv.Step(), mode, cbp, qp, 0), StatusOk);
    EXPECT_EQ(p - planar.data(), q - interleaved.data());
    EXPECT_EQ(interleaved, levels);  // the interleaved forms never write the stream
    EXPECT_TRUE(pic.InterleavedMatches());
    // The same through the single-block exports.
    uint8_t* planes[2] = {ref.U(), ref.V()};
    const int chromaMode[4] = {2, 1, 0, 3};  // chroma DC, horizontal, vertical, plane in the 16x16 numbering
    for (uint8_t* b : planes)
      ASSERT_EQ(zyniPredictIntraChroma8x8_H264_8u_C1IR(b, ref.u.Step(), mode, 1 | 2 | 32), StatusOk);
    (void)chromaMode;
    int16_t* c = copy.data();
    int16_t dc[2][4] = {};
    if (cbp & 0x7FE0000) {
      for (int plane = 0; plane < 2; ++plane)
        if (cbp & (0x20000u << plane)) {
          for (int i = 0; i < 4; ++i) dc[plane][i] = c[i];
          ASSERT_EQ(zyniTransformDequantChromaDC_H264_16s_C1I(dc[plane], int32_t(qp)), StatusOk);
          c += 4;
        }
      for (int plane = 0; plane < 2; ++plane)
        for (int k = 0; k < 4; ++k) {
          uint8_t* b = planes[plane] + 4 * (k >> 1) * ref.u.Step() + 4 * (k & 1);
          int16_t zeros[16] = {};
          const bool coded = cbp & (0x80000u << (4 * plane + k));
          ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(b, ref.u.Step(), coded ? c : zeros, &dc[plane][k], b,
                                                                  ref.u.Step(), int32_t(qp), 1, nullptr),
                    StatusOk);
          if (coded) c += 16;
        }
    }
    EXPECT_EQ(p - planar.data(), c - copy.data());
    EXPECT_EQ(pic.u.Samples(), ref.u.Samples()) << run;
    EXPECT_EQ(pic.v.Samples(), ref.v.Samples()) << run;
    EXPECT_TRUE(pic.u.GapsIntact() && pic.v.GapsIntact() && pic.uv.GapsIntact());
  }
}

// The inter macroblock's residual by the DC export and the single-block export: U at planes[0], V at planes[1],
// rows `step` apart, the stream at c rewritten as the macroblock functions leave it and c moved past it.
void ChromaInterByBlocks(uint8_t* const (&planes)[2], int32_t step, uint32_t cbp, uint32_t qp, int16_t*& c) {
  int16_t dc[2][4] = {};
  for (int plane = 0; plane < 2; ++plane)
    if (cbp & (0x20000u << plane)) {
      for (int i = 0; i < 4; ++i) dc[plane][i] = c[i];
      ASSERT_EQ(zyniTransformDequantChromaDC_H264_16s_C1I(dc[plane], int32_t(qp)), StatusOk);
      std::copy_n(dc[plane], 4, c);  // the stream keeps the dequantized DC values
      c += 4;
    }
  for (int plane = 0; plane < 2; ++plane)
    for (int k = 0; k < 4; ++k) {
      uint8_t* b = planes[plane] + 4 * (k >> 1) * step + 4 * (k & 1);
      int16_t zeros[16] = {};
      const bool coded = cbp & (0x80000u << (4 * plane + k));
      if (!coded && dc[plane][k] == 0) continue;  // nothing to add
      ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(b, step, coded ? c : zeros, &dc[plane][k], b, step,
                                                              int32_t(qp), 1, nullptr),
                StatusOk);
      if (coded) c += 16;
    }
}

// The inter form against the DC export and the single-block export, with some planes fully coded.
TEST(Chroma, InterFormIsDcBlockThenBlockResiduals) {
  Random random(53);
  for (int run = 0; run < 24; ++run) {
    const uint32_t qp = uint32_t(random.Uniform(0, 39));
    uint32_t cbp = uint32_t(random.Uniform(0, 0x3FF)) << 17;
    if (run % 3 == 0) cbp |= 0x7FE0000;
    if (run % 3 == 1) cbp |= 0x0780000;  // every AC block of U
    ChromaPicture pic(random), ref = pic;
    const std::vector<int16_t> levels = ChromaStream(random, cbp);
    std::vector<int16_t> planar = levels, copy = levels;
    int16_t* p = planar.data();
    ASSERT_EQ(zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), cbp, qp), StatusOk);
    uint8_t* const planes[2] = {ref.U(), ref.V()};
    int16_t* c = copy.data();
    ASSERT_NO_FATAL_FAILURE(ChromaInterByBlocks(planes, ref.u.Step(), cbp, qp, c));
    EXPECT_EQ(p - planar.data(), c - copy.data());
    EXPECT_EQ(planar, copy) << run;  // and each coded block's residual
    EXPECT_EQ(pic.u.Samples(), ref.u.Samples()) << run;
    EXPECT_EQ(pic.v.Samples(), ref.v.Samples()) << run;
    EXPECT_TRUE(pic.u.GapsIntact() && pic.v.GapsIntact());
  }
}

// The planar inter form on rows closer than a block's width (which then add row by row, rows accumulating where
// they overlap) and on negative steps, against the DC export and the single-block export.
TEST(Chroma, PlanarFormOnCloseRowsAndNegativeSteps) {
  Random random(57);
  for (const int32_t step : {0, 3, 4, 7, -8, 9}) {
    for (int run = 0; run < 6; ++run) {
      const uint32_t qp = uint32_t(random.Uniform(0, 39));
      const uint32_t cbp = uint32_t(random.Uniform(0, 0x3FF)) << 17;
      std::vector<uint8_t> got(400), want;
      for (auto& x : got) x = uint8_t(random.Uniform(0, 255));
      want = got;
      const std::vector<int16_t> levels = ChromaStream(random, cbp);
      std::vector<int16_t> planar = levels, copy = levels;
      int16_t* p = planar.data();
      ASSERT_EQ(zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, got.data() + 120, got.data() + 300, step, cbp, qp),
                StatusOk);
      uint8_t* const planes[2] = {want.data() + 120, want.data() + 300};
      int16_t* c = copy.data();
      ASSERT_NO_FATAL_FAILURE(ChromaInterByBlocks(planes, step, cbp, qp, c));
      EXPECT_EQ(p - planar.data(), c - copy.data());
      EXPECT_EQ(got, want) << step << " " << run;
      EXPECT_EQ(planar, copy) << step << " " << run;
    }
  }
}

// The interleaved inter forms against the planar ones on levels of any size, scales and QPs of each plane apart
// (below QP 24 the scaled rule rounds), and blocks with a DC alone: the same samples, the stream untouched.
TEST(Chroma, InterleavedInterFormsMatchPlanar) {
  Random random(55);
  for (int run = 0; run < 48; ++run) {
    const bool scaled = run % 2;
    const uint32_t qpU = uint32_t(random.Uniform(0, 39)), qpV = scaled ? uint32_t(random.Uniform(0, 39)) : qpU;
    uint32_t cbp = uint32_t(random.Uniform(0, 0x3FF)) << 17;
    if (run % 4 < 2) cbp |= 0x60000;     // both DC blocks, so that blocks without AC levels still add a residual
    if (run % 8 >= 6) cbp |= 0x7FE0000;  // every block coded
    std::vector<int16_t> levels = ChromaStream(random, cbp);
    if (run % 3 == 0)
      for (auto& l : levels) l = int16_t(random.Uniform(-32768, 32767));
    int16_t scale[2][16];
    for (auto& plane : scale)
      for (auto& v : plane) v = int16_t(random.Uniform(0, 3) ? random.Uniform(16, 200) : random.Uniform(-32768, 32767));
    ChromaPicture pic(random);
    std::vector<int16_t> planar = levels, interleaved = levels;
    int16_t *p = planar.data(), *q = interleaved.data();
    if (scaled) {
      ASSERT_EQ(zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), cbp, qpU, qpV,
                                                               scale[0], scale[1], 0),
                StatusOk);
      ASSERT_EQ(zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(&q, pic.UV(), pic.uv.Step(), cbp, qpU, qpV, scale[0],
                                                               scale[1], 0),
                StatusOk);
    } else {
      ASSERT_EQ(zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), cbp, qpU), StatusOk);
      ASSERT_EQ(zyniReconstructChromaInterMB_H264_16s8u_C2R(&q, pic.UV(), pic.uv.Step(), cbp, qpU), StatusOk);
    }
    EXPECT_EQ(p - planar.data(), q - interleaved.data());
    EXPECT_EQ(interleaved, levels);
    EXPECT_TRUE(pic.InterleavedMatches()) << run;
    EXPECT_TRUE(pic.u.GapsIntact() && pic.v.GapsIntact() && pic.uv.GapsIntact());
  }
}

TEST(Chroma, WorkedValuesAndBypass) {
  Random random(52);
  {  // MB form, qp 0, U DC 64, 0, 0, 0: every U sample gains 5, V is untouched, the DC block holds 320.
    ChromaPicture pic(random);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pic.U()[y * pic.u.Step() + x] = 100;
    const auto v = pic.v.Samples();
    int16_t s[4] = {64, 0, 0, 0};
    int16_t* p = s;
    ASSERT_EQ(zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), 0x20000, 0), StatusOk);
    EXPECT_EQ(p, s + 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(pic.U()[y * pic.u.Step() + x], 105);
    EXPECT_EQ(pic.v.Samples(), v);
    for (int16_t d : s) EXPECT_EQ(d, 320);
  }
  {  // 4x4MB, qpU 12, scale 160: 1280 everywhere and +20.
    ChromaPicture pic(random);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pic.U()[y * pic.u.Step() + x] = 100;
    int16_t s[4] = {64, 0, 0, 0};
    int16_t scale[16];
    for (auto& x : scale) x = 160;
    int16_t* p = s;
    ASSERT_EQ(zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), 0x20000, 12, 0, scale,
                                                             scale, 0),
              StatusOk);
    for (int16_t d : s) EXPECT_EQ(d, 1280);
    EXPECT_EQ(pic.U()[0], 120);
  }
  {  // Bypass per plane: U at qp 0 adds its raw DCs to each block's corner; V at qp 6 is transformed.
    ChromaPicture pic(random), ref = pic;
    int16_t s[8] = {7, -3, 2, 1, 64, 0, 0, 0};
    int16_t scale[16];
    for (auto& x : scale) x = 160;
    int16_t* p = s;
    ASSERT_EQ(zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), 0x60000, 0, 6, scale,
                                                             scale, 1),
              StatusOk);
    EXPECT_EQ(s[0], 7);  // bypassed DC block unchanged
    const int step = pic.u.Step();
    EXPECT_EQ(pic.U()[0], reference::Clip(ref.U()[0] + 7, 0, 255));
    EXPECT_EQ(pic.U()[1], ref.U()[1]);
    EXPECT_EQ(pic.U()[4], reference::Clip(ref.U()[4] - 3, 0, 255));
    EXPECT_EQ(pic.U()[4 * step + 4], reference::Clip(ref.U()[4 * step + 4] + 1, 0, 255));
    EXPECT_EQ(s[4], ((64 * 160) << 1) >> 5);
  }
  {  // A DC block of 16384 four times wraps f0 to 0.
    ChromaPicture pic(random), ref = pic;
    int16_t s[4] = {16384, 16384, 16384, 16384};
    int16_t* p = s;
    ASSERT_EQ(zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), pic.u.Step(), 0x20000, 20), StatusOk);
    EXPECT_EQ(pic.u.Samples(), ref.u.Samples());
  }
}

TEST(Chroma, ChecksAndHalfForms) {
  Random random(53);
  ChromaPicture pic(random);
  const auto u = pic.u.Samples(), uv = pic.uv.Samples();
  int16_t s[64] = {};
  int16_t* p = s;
  int16_t* none = nullptr;
  const int16_t scale[16] = {16};
  const int step = pic.u.Step();
  const struct {
    ZynStatus got, want;
  } cases[] = {
      {zyniReconstructChromaInterMB_H264_16s8u_C2R(&none, pic.UV(), 32, 0x20000, 0), StatusNullPointer},
      {zyniReconstructChromaInterMB_H264_16s8u_C2R(&p, pic.UV(), 0, 0x20000, 40), StatusOutOfRange},
      {zyniReconstructChromaInterMB_H264_16s8u_C2R(&p, pic.UV(), 0, 0x20000, 39), StatusBadStep},
      {zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, pic.U(), nullptr, step, 0x20000, 0), StatusNullPointer},
      {zyniReconstructChromaInter4x4MB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 0x20000, 0, uint32_t(-1), scale,
                                                      scale, 0),
       StatusOutOfRange},
      {zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(&p, pic.UV(), 0, 0x20000, 0, 0, scale, nullptr, 0),
       StatusNullPointer},
      {zyniReconstructChromaIntraMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 3, 0x20000, 0, 16),
       StatusPredictionUnavailable},
      {zyniReconstructChromaIntraMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 4, 0x20000, 0, 0), StatusOutOfRange},
      {zyniReconstructChromaIntraMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 4, 0x20000, 40, 0), StatusOutOfRange},
      {zyniReconstructChromaIntraMB_H264_16s8u_C2R(&p, pic.UV(), 32, 2, 0x20000, 0, 4), StatusPredictionUnavailable},
      {zyniReconstructChromaIntraHalfsMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 1, 0x20000, 0, 0, 0),
       StatusPredictionUnavailable},
      {zyniReconstructChromaIntraHalvesMB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 3, 0x20000, 0, 0, 0),
       StatusPredictionUnavailable},
      {zyniReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 2, 0x20000, 0, 0, 4, 0, scale,
                                                            scale, 0),
       StatusPredictionUnavailable},
      {zyniReconstructChromaIntraHalvesMB_H264_16s8u_C2R(&p, pic.UV(), 0, 0, 0x20000, 0, 0, 0), StatusBadStep},
      {zyniReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(&p, pic.U(), pic.V(), step, 0, 0, 51, 0, 0, 0, scale, scale,
                                                           0),
       StatusOutOfRange},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  EXPECT_EQ(p, s);
  EXPECT_EQ(pic.u.Samples(), u);
  EXPECT_EQ(pic.uv.Samples(), uv);
  // Half DC: upper present, rows 0-3 left present, rows 4-7 left missing; vertical ignores the lower flag's bit 4.
  ChromaPicture h(random);
  uint8_t* b = h.U();
  int u0 = 0, u1 = 0, l0 = 0;
  for (int i = 0; i < 4; ++i) {
    u0 += b[-step + i];
    u1 += b[-step + 4 + i];
    l0 += b[i * step - 1];
  }
  ASSERT_EQ(zyniReconstructChromaIntraHalfsMB_H264_16s8u_P2R(&p, h.U(), h.V(), step, 0, 0, 0, 0, 1), StatusOk);
  EXPECT_EQ(b[0], (u0 + l0 + 4) >> 3);
  EXPECT_EQ(b[4], (u1 + 2) >> 2);
  EXPECT_EQ(b[4 * step], (u0 + 2) >> 2);
  EXPECT_EQ(b[4 * step + 4], (u1 + 2) >> 2);
  EXPECT_EQ(zyniReconstructChromaIntraHalfsMB_H264_16s8u_P2R(&p, h.U(), h.V(), step, 2, 0, 0, 0, 4), StatusOk);
}

// 4:2:2 at 8 bits: qp 10, DC scale 176, a DC block 64, 0, ...: all eight DC values 704 and every sample +11;
// 0, 64, ... alternates them by column.
TEST(ChromaHigh, Worked422Values) {
  for (int second : {0, 1}) {
    std::vector<uint8_t> u(8 * 16, 100), v(8 * 16, 50);
    int16_t stream[9] = {};
    stream[second] = 64;
    int16_t* p = stream;
    const int16_t scale[16] = {16};
    ReconParams_16s8u ru{&p, u.data(), 8, 1, 10, scale, 0}, rv{&p, v.data(), 8, 0, 10, scale, 0};
    const ReconParams_16s8u* records[2] = {&ru, &rv};
    ASSERT_EQ(zyniReconstructChroma422Inter4x4_H264High_16s8u_IP2R(records, 176, 176), StatusOk);
    EXPECT_EQ(p, stream + 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(stream[i], second && i % 2 ? -704 : 704);
    for (int i = 0; i < 128; ++i) {
      EXPECT_EQ(u[i], second && (i % 8) >= 4 ? 89 : 111) << i;
      EXPECT_EQ(v[i], 50);
    }
  }
}

// The 32-bit record forms on levels and scales of any size at the legal depths and beyond: 4:2:0 with its DC block
// (the 2x2 transform and ((f x s0) << (qp / 6)) >> 5 at 32 bits), 4:2:2 without one (every DC then 0), blocks
// with and without AC levels, samples above the depth's top value, misaligned rows.
TEST(ChromaHigh, RecordFormsOnAnyValue) {
  Random random(57);
  for (int run = 0; run < 60; ++run) {
    const bool is422 = run % 2;
    const int bitDepth = std::array{8, 10, 12, 14, 15, 16}[run / 2 % 6];
    const int64_t top = (int64_t(1) << bitDepth) - 1;
    const int blocks = is422 ? 8 : 4, height = is422 ? 16 : 8;
    const bool huge = run % 3 == 0;
    Block<uint16_t> planes[2] = {{8, height, 22, 1}, {8, height, 16, 0}};
    std::vector<std::vector<int32_t>> streams(2), residuals(2);
    std::vector<std::vector<int64_t>> want(2);
    int16_t scale[2][16];
    ReconParams_32s16u rec[2];
    int32_t* p[2];
    for (int plane = 0; plane < 2; ++plane) {
      planes[plane].FillRandom(random, 0, run % 4 == 1 ? 65535 : top);
      const auto before = planes[plane].Samples();
      want[plane].assign(before.begin(), before.end());
      for (auto& v : scale[plane]) v = int16_t(huge ? random.Uniform(-32768, 32767) : random.Uniform(16, 80));
      const uint32_t cbp = uint32_t(random.Uniform(0, (2 << blocks) - 1)) & (is422 ? ~1u : ~0u);
      const int qp = int(random.Uniform(0, 6 * bitDepth - 9));
      auto level = [&] {
        return int32_t(huge                   ? random.Uniform(INT32_MIN, INT32_MAX)
                       : random.Uniform(0, 2) ? 0
                                              : random.Uniform(-99, 99));
      };
      uint32_t dc[8] = {};
      std::vector<int32_t>& s = streams[plane];
      if (cbp & 1) {
        int32_t c[4];
        for (auto& v : c) v = level();
        s.insert(s.end(), c, c + 4);
        const uint32_t u0 = uint32_t(c[0]), u1 = uint32_t(c[1]), u2 = uint32_t(c[2]), u3 = uint32_t(c[3]);
        const uint32_t f[4] = {u0 + u1 + u2 + u3, u0 - u1 + u2 - u3, u0 + u1 - u2 - u3, u0 - u1 - u2 + u3};
        for (int i = 0; i < 4; ++i) {
          dc[i] = uint32_t(int32_t((f[i] * uint32_t(int32_t(scale[plane][0]))) << (qp / 6)) >> 5);
          residuals[plane].push_back(int32_t(dc[i]));
        }
      }
      for (int k = 0; k < blocks; ++k) {
        std::array<int64_t, 16> r;
        if (cbp & (2u << k)) {
          int32_t c[16];
          for (auto& v : c) v = level();
          s.insert(s.end(), c, c + 16);
          r = reference::Residual4x4Wide32(c, scale[plane], qp, &dc[k]);
          residuals[plane].insert(residuals[plane].end(), r.begin(), r.end());
        } else if (dc[k] != 0) {
          r.fill(int32_t(dc[k] + 32) >> 6);
        } else {
          continue;  // nothing to add: the samples stay as they are, even above the top value
        }
        for (int i = 0; i < 16; ++i) {
          int64_t& w = want[plane][(4 * (k / 2) + i / 4) * 8 + 4 * (k % 2) + i % 4];
          w = uint16_t(reference::Clip(w + reference::Clip(r[i], -top, top), 0, top));
        }
      }
      s.push_back(0x77);  // past the blocks, never read
      residuals[plane].push_back(0x77);
      p[plane] = s.data();
      rec[plane] = {&p[plane], planes[plane].Data(), planes[plane].Step() / 2, cbp, qp, scale[plane], 0, bitDepth};
    }
    const ReconParams_32s16u* records[2] = {&rec[0], &rec[1]};
    ASSERT_EQ(is422 ? zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(records, 16, 16)
                    : zyniReconstructChromaInter4x4_H264High_32s16u_IP2R(records),
              StatusOk);
    for (int plane = 0; plane < 2; ++plane) {
      EXPECT_EQ(p[plane], streams[plane].data() + streams[plane].size() - 1);
      EXPECT_EQ(streams[plane], residuals[plane]) << run << " " << plane;
      for (int i = 0; i < 8 * height; ++i)
        EXPECT_EQ(planes[plane].Get(i % 8, i / 8), want[plane][i]) << run << " " << i;
      EXPECT_TRUE(planes[plane].GapsIntact());
    }
  }
}

TEST(ChromaHigh, SharedStreamDepthAndSteps) {
  // One shared pointer: U DC, V DC, U AC, V AC. V's samples are clamped to U's depth.
  std::vector<uint16_t> u(8 * 8, 1000), v(8 * 8, 1021);
  std::vector<int32_t> stream = {64, 0, 0, 0, 128, 0, 0, 0};
  std::vector<int32_t> ac(16, 0);
  ac[0] = 999;  // replaced by the block's DC
  stream.insert(stream.end(), ac.begin(), ac.end());
  stream.insert(stream.end(), ac.begin(), ac.end());
  int32_t* p = stream.data();
  int16_t scale[16];
  for (auto& x : scale) x = 16;
  ReconParams_32s16u ru{&p, u.data(), 8, 1 | 2, 0 + 12, scale, 0, 10}, rv{&p, v.data(), 8, 1 | 2, 12, scale, 0, 12};
  const ReconParams_32s16u* records[2] = {&ru, &rv};
  ASSERT_EQ(zyniReconstructChromaInter4x4_H264High_32s16u_IP2R(records), StatusOk);
  EXPECT_EQ(p, stream.data() + stream.size());
  const int dcU = ((64 * 16) << 2) >> 5, dcV = ((128 * 16) << 2) >> 5;
  EXPECT_EQ(stream[0], dcU);
  EXPECT_EQ(stream[4], dcV);
  EXPECT_EQ(stream[8], (dcU + 32) >> 6);  // block 0 of U holds its residual
  EXPECT_EQ(u[0], 1000 + ((dcU + 32) >> 6));
  EXPECT_EQ(u[4], 1000 + ((dcU + 32) >> 6));
  EXPECT_EQ(v[0], 1023);  // 1021 + 4 clamped to 10 bits, U's depth
  // Steps and QP bounds: 4:2:0 refuses a step of 0, the 16-bit 4:2:2 form accepts it; qp 51 at 10 bits passes.
  p = stream.data();
  ru.srcDstStep = 0;
  ru.cbp = rv.cbp = 0;
  EXPECT_EQ(zyniReconstructChromaInter4x4_H264High_32s16u_IP2R(records), StatusBadStep);
  rv.cbp = 0;
  const ReconParams_32s16u* same[2] = {&ru, &rv};
  EXPECT_EQ(zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(same, 16, 16), StatusOk);
  ru.qp = 51;
  EXPECT_EQ(zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(same, 16, 16), StatusOk);
  rv.qp = 52;
  EXPECT_EQ(zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(same, 16, 16), StatusOutOfRange);
  ru.qp = -1;
  rv.qp = 0;
  EXPECT_EQ(zyniReconstructChroma422Inter4x4_H264High_32s16u_IP2R(same, 16, 16), StatusOutOfRange);
}

TEST(ChromaHigh, IntraPlaneAndHalfModes) {
  // 4:2:2 plane at 8 bits: left[y] = 8y, upper row and corner 0: every column reads 5, 13, 21, ...
  std::vector<uint8_t> u(9 * 17, 0), v(9 * 17, 0);
  for (int y = 0; y < 16; ++y) u[size_t(1 + y) * 9] = uint8_t(8 * y);
  int16_t none[1];
  int16_t* p = none;
  const int16_t scale[16] = {16};
  ReconParams_16s8u ru{&p, u.data() + 10, 9, 0, 0, scale, 0}, rv{&p, v.data() + 10, 9, 0, 0, scale, 0};
  const ReconParams_16s8u* records[2] = {&ru, &rv};
  ASSERT_EQ(zyniReconstructChroma422Intra4x4_H264High_16s8u_IP2R(records, 3, 0, 16, 16), StatusOk);
  const int column[16] = {5, 13, 21, 29, 37, 44, 52, 60, 68, 76, 83, 91, 99, 107, 115, 123};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(u[size_t(1 + y) * 9 + 1 + x], column[y]) << y;
  EXPECT_EQ(zyniReconstructChroma422Intra4x4_H264High_16s8u_IP2R(records, 3, 16, 16, 16), StatusPredictionUnavailable);
  EXPECT_EQ(zyniReconstructChroma422Intra4x4_H264High_16s8u_IP2R(records, 4, 0, 16, 16), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(records, 2, 0, 0, 16, 16),
            StatusPredictionUnavailable);
  // 16-bit 4:2:0 Half: DC with everything missing predicts 2^(bitDepth - 1) of U's depth.
  std::vector<uint16_t> u16(64, 0), v16(64, 0);
  int32_t none32[1];
  int32_t* q = none32;
  ReconParams_32s16u hu{&q, u16.data(), 8, 0, 0, scale, 0, 10}, hv{&q, v16.data(), 8, 0, 0, scale, 0, 12};
  const ReconParams_32s16u* high[2] = {&hu, &hv};
  EXPECT_EQ(zyniReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(high, 1, 0, 0), StatusPredictionUnavailable);
  ASSERT_EQ(zyniReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(high, 0, 5, 1), StatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(u16[i] == 512 && v16[i] == 512);
  hu.qp = 52;
  EXPECT_EQ(zyniReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(high, 0, 0, 0, 16, 16), StatusOutOfRange);
}

}  // namespace
