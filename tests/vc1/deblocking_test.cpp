// VC-1 in-loop deblocking against the filter written out line by line, on random and on crafted edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo/vc1.h"

namespace {

using zyntest::Block;

int Sign(int x) { return (x > 0) - (x < 0); }

// One line of the filter; returns whether it passed the three tests.
bool FilterLine(uint8_t* const (&p)[8], int64_t quant) {
  const int P1 = *p[0], P2 = *p[1], P3 = *p[2], P4 = *p[3], P5 = *p[4], P6 = *p[5], P7 = *p[6], P8 = *p[7];
  const int clip = (P4 - P5) / 2;
  if (clip == 0) return false;
  const int a0 = (2 * (P3 - P6) - 5 * (P4 - P5) + 4) >> 3;
  if (std::abs(a0) >= quant) return false;
  const int a1 = (2 * (P1 - P4) - 5 * (P2 - P3) + 4) >> 3, a2 = (2 * (P5 - P8) - 5 * (P6 - P7) + 4) >> 3;
  const int a3 = std::min(std::abs(a1), std::abs(a2));
  if (a3 >= std::abs(a0)) return false;
  int d = (5 * (Sign(a0) * a3 - a0)) / 8;
  if (clip != 0 && d != 0 && Sign(clip) == Sign(d))
    d = std::abs(d) <= std::abs(clip) ? d : clip;
  else
    d = 0;
  *p[3] = uint8_t(P4 - d);
  *p[4] = uint8_t(P5 + d);
  return true;
}

struct Edge {
  const char* name;
  bool vertical;
  int lines;     // per channel
  int channels;  // 1, or 2 interleaved
  bool luma;
  ZynStatus(ZYNAPI* one)(uint8_t*, int32_t, int32_t, uint32_t);
  ZynStatus(ZYNAPI* two)(uint8_t*, uint32_t, int32_t, uint32_t, uint32_t);
};
const Edge kEdges[] = {
    {"luma hor", false, 16, 1, true, zyniFilterDeblockingLuma_HorEdge_VC1_8u_C1IR, nullptr},
    {"luma ver", true, 16, 1, true, zyniFilterDeblockingLuma_VerEdge_VC1_8u_C1IR, nullptr},
    {"chroma hor", false, 8, 1, false, zyniFilterDeblockingChroma_HorEdge_VC1_8u_C1IR, nullptr},
    {"chroma ver", true, 8, 1, false, zyniFilterDeblockingChroma_VerEdge_VC1_8u_C1IR, nullptr},
    {"c2 hor", false, 8, 2, false, nullptr, zyniFilterDeblockingChroma_HorEdge_VC1_8u_C2IR},
    {"c2 ver", true, 8, 2, false, nullptr, zyniFilterDeblockingChroma_VerEdge_VC1_8u_C2IR},
};

// Byte of sample P(k+1) of line `line` of channel c in the band: rows -4..3 of a horizontal edge, or the channel's
// columns -4..3 of a vertical one.
uint8_t* Sample(Block<uint8_t>& b, const Edge& e, int c, int line, int k) {
  if (e.vertical) return b.Row(line) + e.channels * (k) + c;
  return b.Row(k) + e.channels * line + c;
}

void Reference(Block<uint8_t>& b, const Edge& e, int64_t quant, const uint32_t (&flags)[2]) {
  for (int c = 0; c < e.channels; ++c)
    for (int s = 0; s < e.lines / 4; ++s) {
      const bool off = e.luma ? (flags[c] >> s) & 1 : (flags[c] >> (2 * s)) & 3;
      if (off) continue;
      auto line = [&](int l) {
        uint8_t* p[8];
        for (int k = 0; k < 8; ++k) p[k] = Sample(b, e, c, l, k);
        return FilterLine(p, quant);
      };
      if (!line(4 * s + 2)) continue;
      line(4 * s);
      line(4 * s + 1);
      line(4 * s + 3);
    }
}

ZynStatus Call(const Edge& e, Block<uint8_t>& b, int32_t quant, const uint32_t (&flags)[2]) {
  uint8_t* a = e.vertical ? b.Data() + 4 * e.channels : b.Row(4);
  return e.one ? e.one(a, quant, b.Step(), flags[0]) : e.two(a, uint32_t(quant), b.Step(), flags[0], flags[1]);
}

Block<uint8_t> MakeBand(const Edge& e) {
  const int across = 8 * e.channels, along = e.lines * e.channels;
  return e.vertical ? Block<uint8_t>(across, e.lines, across + 5, 1) : Block<uint8_t>(along, 8, along + 3, 1);
}

// Edges with a step across them and mild texture, so that all three tests of a line go both ways.
void FillEdge(Block<uint8_t>& b, const Edge& e, zyntest::Random& random) {
  for (int c = 0; c < e.channels; ++c)
    for (int l = 0; l < e.lines; ++l) {
      const int base = int(random.Uniform(20, 230)), step = int(random.Uniform(-12, 12));
      const int noise = random.Coin() ? 1 : int(random.Uniform(1, 12));
      for (int k = 0; k < 8; ++k) {
        const int v = base + (k >= 4 ? step : 0) + int(random.Uniform(-noise, noise));
        *Sample(b, e, c, l, k) = uint8_t(std::clamp(v, 0, 255));
      }
    }
}

TEST(VC1Deblocking, MatchesTheLineFilter) {
  zyntest::Random random(21);
  const int32_t quants[] = {1, 4, 8, 16, 31, 0, -3, 5000};
  for (const Edge& e : kEdges)
    for (int trial = 0; trial < 400; ++trial) {
      Block<uint8_t> b = MakeBand(e), want = MakeBand(e);
      if (trial % 50 == 49)
        b.FillRandom(random, 0, 255);
      else
        FillEdge(b, e, random);
      want.CopyFrom(b.Samples());
      const int32_t quant = quants[trial % 8];
      const uint32_t flags[2] = {trial % 3 ? 0u : uint32_t(random.Uniform(0, 0xFFFF)),
                                 trial % 5 ? 0u : uint32_t(random.Uniform(0, 0xF))};
      // The one-plane forms take the quantizer as signed, the interleaved ones as unsigned.
      const int64_t effective = e.one ? quant : int64_t(uint32_t(quant));
      Reference(want, e, effective, flags);
      ASSERT_EQ(Call(e, b, quant, flags), StatusOk);
      ASSERT_EQ(b.Samples(), want.Samples()) << e.name << " trial " << trial << " quant " << quant;
      EXPECT_TRUE(b.GapsIntact());
    }
}

TEST(VC1Deblocking, ThirdLineDecidesItsSegment) {
  const Edge& e = kEdges[0];
  Block<uint8_t> b = MakeBand(e);
  // Every line a filterable step, except the third line of segment 0, which is flat across the edge.
  const uint8_t steep[8] = {100, 100, 100, 100, 108, 108, 108, 108};
  for (int l = 0; l < 16; ++l)
    for (int k = 0; k < 8; ++k) *Sample(b, e, 0, l, k) = l == 2 ? 100 : steep[k];
  const auto before = b.Samples();
  ASSERT_EQ(Call(e, b, 8, {0, 0}), StatusOk);
  for (int l = 0; l < 16; ++l) EXPECT_EQ(*Sample(b, e, 0, l, 3) != 100, l >= 4) << l;
  // A set switch, or all of them, leaves its segments alone.
  Block<uint8_t> c = MakeBand(e);
  c.CopyFrom(before);
  ASSERT_EQ(Call(e, c, 8, {0xF, 0}), StatusOk);
  EXPECT_EQ(c.Samples(), before);
}

// A third line that passes its tests but whose d the clip turns to 0 still opens its segment.
TEST(VC1Deblocking, ThirdLineWithZeroDStillOpensItsSegment) {
  const Edge& e = kEdges[3];  // chroma, vertical edge
  Block<uint8_t> b = MakeBand(e);
  const uint8_t zeroD[8] = {103, 92, 92, 94, 96, 120, 94, 97};  // clip -1, a0 -6, d 2 of the other sign
  const uint8_t steep[8] = {100, 100, 100, 100, 108, 108, 108, 108};
  for (int l = 0; l < 8; ++l)
    for (int k = 0; k < 8; ++k) *Sample(b, e, 0, l, k) = l % 4 == 2 ? zeroD[k] : steep[k];
  ASSERT_EQ(Call(e, b, 8, {0, 0}), StatusOk);
  for (int l = 0; l < 8; ++l) {
    EXPECT_EQ(*Sample(b, e, 0, l, 3), l % 4 == 2 ? 94 : 101) << l;
    EXPECT_EQ(*Sample(b, e, 0, l, 4), l % 4 == 2 ? 96 : 107) << l;
  }
}

TEST(VC1Deblocking, InterleavedChannelsStayApart) {
  for (const Edge& e : {kEdges[4], kEdges[5]}) {
    Block<uint8_t> b = MakeBand(e);
    const uint8_t steep[8] = {100, 100, 100, 100, 108, 108, 108, 108};
    for (int c = 0; c < 2; ++c)
      for (int l = 0; l < 8; ++l)
        for (int k = 0; k < 8; ++k) *Sample(b, e, c, l, k) = steep[k];
    ASSERT_EQ(Call(e, b, 8, {0, 0xF}), StatusOk);
    for (int l = 0; l < 8; ++l) {
      EXPECT_NE(*Sample(b, e, 0, l, 3), 100) << e.name << l;
      EXPECT_EQ(*Sample(b, e, 1, l, 3), 100) << e.name << l;
    }
  }
}

TEST(VC1Deblocking, NullPointer) {
  for (const Edge& e : kEdges) {
    const ZynStatus s = e.one ? e.one(nullptr, 8, 16, 0) : e.two(nullptr, 8, 16, 0, 0);
    EXPECT_EQ(s, StatusNullPointer) << e.name;
  }
}

}  // namespace
