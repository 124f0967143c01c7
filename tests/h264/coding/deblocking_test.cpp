/*
 * Checks the library's in-place deblocking filters against a scalar reference that works one line
 * across an edge at a time. For each call layout a list of edges is built, giving every line its
 * position, direction, strength and thresholds. One copy of a random plane is filtered by the
 * reference and another by the library, and the whole planes must then match, so stray writes show
 * up as well as wrong samples. The edge lists must follow the indexing of the caller's arrays,
 * which differs between layouts. Null arguments and the early return on a zero alpha have their
 * own test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// One line across an edge: q0 at (x, y), the p side in the direction -(dx, dy).
struct Line {
  // The step (dx, dy) leads from q0 to q1. It is 2 columns for interleaved chroma, where the next
  // byte belongs to the other channel.
  int x, y, dx, dy;
  // A bs of 0 skips the line. In luma 4 selects the strong filter and any other value the normal
  // one, including values above 4.
  int bs, tc0, alpha, beta;
  // Luma lines leave this false and are decided by bs alone.
  bool strong;  // chroma: the strong filter
};
using Edge = std::vector<Line>;

int Abs(int v) { return v < 0 ? -v : v; }
int Clip3(int lo, int hi, int v) { return v < lo ? lo : (v > hi ? hi : v); }

// The standard's filters, line by line, edges in order; tcMask 255, 65535 or -1 (tc not wrapped).
template <class T>
void Reference(Block<T>& b, const std::vector<Edge>& edges, bool luma, int maxValue, int tcMask) {
  for (const Edge& edge : edges) {
    struct Out {
      int x, y;
      int value;
    };
    // Results are queued and stored only after the whole edge, so each line reads the samples as
    // they were before its edge. The next edge then sees the stored results, which makes the order
    // of edges matter.
    std::vector<Out> writes;
    for (const Line& l : edge) {
      if (l.bs == 0) continue;
      const auto at = [&](int k) { return int(b.Get(l.x + k * l.dx, l.y + k * l.dy)); };  // k < 0: p side
      const int p0 = at(-1), p1 = at(-2), q0 = at(0), q1 = at(1);
      // The comparisons are strict, so an alpha or beta of 0 leaves every line as it is.
      if (!(Abs(p0 - q0) < l.alpha && Abs(p1 - p0) < l.beta && Abs(q1 - q0) < l.beta)) continue;
      const auto put = [&](int k, int v) { writes.push_back({l.x + k * l.dx, l.y + k * l.dy, v}); };
      if (!luma) {
        // Chroma reads two samples on each side and changes only p0 and q0, in both filters.
        if (l.strong) {
          put(-1, (2 * p1 + p0 + q1 + 2) >> 2);
          put(0, (2 * q1 + q0 + p1 + 2) >> 2);
        } else {
          // With mask 255 a tc0 of 255 gives 256 & 255 = 0, and the line stays unchanged. With
          // mask -1 it stays 256 and the filter acts at full strength.
          const int tc = (l.tc0 + 1) & tcMask;
          // For p1 = p0 = 60, q0 = q1 = 68 and tc = 2, the raw value is (32 - 8 + 4) >> 3 = 3. It
          // is clipped to 2, giving p0 = 62 and q0 = 66.
          const int delta = Clip3(-tc, tc, (4 * (q0 - p0) + (p1 - q1) + 4) >> 3);
          put(-1, Clip3(0, maxValue, p0 + delta));
          put(0, Clip3(0, maxValue, q0 - delta));
        }
        continue;
      }
      // These outer samples are read only for lines that passed the threshold test, and they are
      // why luma needs a margin of 4 samples before the edge.
      const int p2 = at(-3), p3 = at(-4), q2 = at(2), q3 = at(3);
      const bool ap = Abs(p2 - p0) < l.beta, aq = Abs(q2 - q0) < l.beta;
      if (l.bs == 4) {
        // A small step across the edge allows the long smoothing. With alpha 40 the limit is 12,
        // so a difference of 11 qualifies.
        const bool small = Abs(p0 - q0) < (l.alpha >> 2) + 2;
        // Each side is decided on its own: a flat p side gets three new samples while a busy q
        // side changes only q0.
        if (ap && small) {
          put(-1, (p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3);
          put(-2, (p2 + p1 + p0 + q0 + 2) >> 2);
          put(-3, (2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3);
        } else {
          put(-1, (2 * p1 + p0 + q1 + 2) >> 2);
        }
        if (aq && small) {
          put(0, (p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3);
          put(1, (p0 + q0 + q1 + q2 + 2) >> 2);
          put(2, (2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3);
        } else {
          put(0, (2 * q1 + q0 + p1 + 2) >> 2);
        }
      } else {
        // Each flat side raises the limit by one. Only this sum is masked: with tc0 255 and one
        // flat side tc becomes 0, so p0 and q0 stay, while p1 or q1 below still uses the full 255.
        const int tc = (l.tc0 + ap + aq) & tcMask;
        const int delta = Clip3(-tc, tc, (4 * (q0 - p0) + (p1 - q1) + 4) >> 3);
        put(-1, Clip3(0, maxValue, p0 + delta));
        put(0, Clip3(0, maxValue, q0 - delta));
        // No clip to maxValue is needed: the result lies between p1 and the average of p2 with the
        // mean of p0 and q0, so it cannot leave the range of its inputs.
        if (ap) put(-2, p1 + Clip3(-l.tc0, l.tc0, (p2 + ((p0 + q0 + 1) >> 1) - 2 * p1) >> 1));
        if (aq) put(1, q1 + Clip3(-l.tc0, l.tc0, (q2 + ((p0 + q0 + 1) >> 1) - 2 * q1) >> 1));
      }
    }
    for (const Out& o : writes) b.Set(o.x, o.y, T(o.value));
  }
}

// Thresholds drawn so that lines are filtered, skipped and clipped in about equal measure.
struct Thresholds {
  std::vector<uint8_t> bs;
  // alpha and beta have one entry per edge group and tc0 one per group of lines. They are kept as
  // int and narrowed to the caller's sample type by each test.
  std::vector<int> alpha, beta, tc0;
};
Thresholds Draw(Random& random, int scale, int bsCount, int alphaCount, int tcCount) {
  Thresholds t;
  // 4 appears twice so that the strong filter is drawn more often. 7 and 255 lie outside the usual
  // 0 to 4 and must act as normal strengths.
  const uint8_t kinds[] = {0, 1, 2, 3, 4, 4, 7, 255};
  for (int i = 0; i < bsCount; ++i) t.bs.push_back(kinds[random.Uniform(0, 7)]);
  for (int i = 0; i < alphaCount; ++i) {
    t.alpha.push_back(int(random.Uniform(0, 255)) * scale);
    t.beta.push_back(int(random.Uniform(0, 18)) * scale);
  }
  // 255 is mixed in because at scale 1 it is the value at which adding 1 wraps in a byte.
  for (int i = 0; i < tcCount; ++i) t.tc0.push_back(random.Coin() ? int(random.Uniform(0, 25)) * scale : 255 * scale);
  return t;
}

// A plane whose neighbouring samples differ by little, so that the sample decisions go both ways.
template <class T>
void FillSmooth(Block<T>& b, Random& random, int maxValue, int spread) {
  // Samples stay within `spread` of one base value, apart from about one in ten that is raised by
  // 40 * spread, which is 120 for spread 3. Clipping keeps bases near either end of the range
  // valid.
  const int base = int(random.Uniform(0, maxValue));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      b.Set(x, y,
            T(Clip3(0, maxValue,
                    base + int(random.Uniform(-spread, spread)) + (random.Uniform(0, 9) == 0 ? 40 * spread : 0))));
}

struct Geometry {
  // left and top are the margin for the p side of the first edge. They are 0 when that edge is not
  // filtered, and the plane then begins at the block itself.
  int width, height, left, top;  // the plane area the call may touch, and the block's place in it
};

template <class T, class Call>
void CheckEdges(const Geometry& g, Random& random, int maxValue, int spread, bool luma, int tcMask,
                const std::vector<Edge>& edges, Call call) {
  // Passes maxValue a second time as the largest drawn sample. The longer overload is declared
  // further down and is found through the namespace of the arguments when the template is
  // instantiated.
  CheckEdges<T>(g, random, maxValue, spread, luma, tcMask, edges, maxValue, call);
}

// fillMax: the largest sample drawn, above maxValue for samples wider than the call's depth.
template <class T, class Call>
void CheckEdges(const Geometry& g, Random& random, int maxValue, int spread, bool luma, int tcMask,
                const std::vector<Edge>& edges, int fillMax, Call call) {
  Block<T> got(g.width, g.height, ptrdiff_t(sizeof(T)) * (g.width + 3), 1);
  FillSmooth(got, random, fillMax, spread);
  Block<T> expected(g.width, g.height, ptrdiff_t(sizeof(T)) * (g.width + 3), 1);
  // Both planes must start out identical, so the copy has to come before the library changes `got`
  // in place.
  expected.CopyFrom(got.Samples());
  // Edge lists are built relative to the block. The margin is added here, so one list fits a plane
  // with or without it.
  std::vector<Edge> shifted = edges;
  for (Edge& e : shifted)
    for (Line& l : e) l.x += g.left, l.y += g.top;
  Reference(expected, shifted, luma, maxValue, tcMask);
  // The library gets a pointer to the block's first sample, past the margin, and a step in
  // samples. A failed assertion leaves only this helper, and the calling loop goes on to its next
  // case.
  ASSERT_EQ(call(got.Row(g.top) + g.left, got.Step() / int32_t(sizeof(T))), StatusOk);
  ASSERT_TRUE(got.GapsIntact());
  // Compares the whole area including the margin, so p samples of the first edge are covered, as
  // are samples no filter should touch.
  ASSERT_EQ(got.Samples(), expected.Samples());
}

// The lines of a luma call: 4 edges (or the MBAFF edge) of 16 (8) lines.
std::vector<Edge> LumaEdges(bool vertical, bool mbaff, const Thresholds& t) {
  std::vector<Edge> edges;
  for (int e = 0; e < (mbaff ? 1 : 4); ++e) {
    Edge edge;
    for (int i = 0; i < (mbaff ? 8 : 16); ++i) {
      const int entry = mbaff ? i / 2 : 4 * e + i / 4;
      // The block's outer edge has its own alpha and beta, and the three inner edges share the
      // second pair.
      const int a = mbaff ? 0 : (e ? 1 : 0);
      // For a vertical edge the line runs along a row and moves down with i. For a horizontal edge
      // the roles of x and y swap.
      Line l{vertical ? 4 * e : i,
             vertical ? i : 4 * e,
             vertical ? 1 : 0,
             vertical ? 0 : 1,
             t.bs[entry],
             t.tc0[entry],
             t.alpha[a],
             t.beta[a],
             false};
      edge.push_back(l);
    }
    edges.push_back(edge);
  }
  return edges;
}

TEST(Deblocking, LumaMatchesTheStandard) {
  Random random(51);
  for (int trial = 0; trial < 300; ++trial)
    for (bool vertical : {false, true}) {
      Thresholds t = Draw(random, 1, 16, 2, 16);
      if (trial % 5 == 0) t.bs[0] = t.bs[1] = t.bs[2] = t.bs[3] = 0;  // edge 0 unread: no margin below
      // The first four entries are the strengths of edge 0. If all are 0, the plane has nothing in
      // front of the block, and the call must not depend on samples there.
      const bool margin = t.bs[0] | t.bs[1] | t.bs[2] | t.bs[3];
      const Geometry g = vertical ? Geometry{16 + (margin ? 4 : 0), 16, margin ? 4 : 0, 0}
                                  : Geometry{16, 16 + (margin ? 4 : 0), 0, margin ? 4 : 0};
      const auto edges = LumaEdges(vertical, false, t);
      // The library reads byte arrays. All values drawn at scale 1 are at most 255, so narrowing
      // loses nothing.
      std::vector<uint8_t> alpha(t.alpha.begin(), t.alpha.end()), beta(t.beta.begin(), t.beta.end()),
          tc0(t.tc0.begin(), t.tc0.end());
      CheckEdges<uint8_t>(g, random, 255, 3, true, 255, edges, [&](uint8_t* p, int32_t step) {
        return vertical ? zyniFilterDeblockingLuma_VerEdge_H264_8u_C1IR(p, step, alpha.data(), beta.data(), tc0.data(),
                                                                        t.bs.data())
                        : zyniFilterDeblockingLuma_HorEdge_H264_8u_C1IR(p, step, alpha.data(), beta.data(), tc0.data(),
                                                                        t.bs.data());
      });
      // Depth 16 stands for 10-bit calls on samples wider than 10 bits: still the standard's arithmetic.
      for (int depth : {9, 10, 12, 14, 16}) {
        // Thresholds grow with the sample range: depth 12 has scale 16. At depth 16 the scale is
        // 256 and the largest threshold 255 * 256 = 65280 still fits 16 bits, while the call is
        // told 10 bits.
        const int bitDepth = depth == 16 ? 10 : depth, scale = 1 << (depth - 8);
        Thresholds u = Draw(random, scale, 16, 2, 16);
        // The strengths must stay those of t, because the margin in g was chosen from them.
        u.bs = t.bs;
        std::vector<uint16_t> a16(u.alpha.begin(), u.alpha.end()), b16(u.beta.begin(), u.beta.end()),
            t16(u.tc0.begin(), u.tc0.end());
        // The clip limit follows bitDepth and the drawn samples follow depth. For depth 16 these
        // are 1023 and 65535, so p0 and q0 are clipped to 1023 while samples that are not filtered
        // keep larger values.
        CheckEdges<uint16_t>(g, random, (1 << bitDepth) - 1, 3 * scale, true, 65535, LumaEdges(vertical, false, u),
                             (1 << depth) - 1, [&](uint16_t* p, int32_t step) {
                               const DeblockingParams_16u d{p,          step,        a16.data(), b16.data(),
                                                            t16.data(), u.bs.data(), bitDepth};
                               return vertical ? zyniFilterDeblockingLumaVerEdge_H264_16u_C1IR(&d)
                                               : zyniFilterDeblockingLumaHorEdge_H264_16u_C1IR(&d);
                             });
      }
    }
}

TEST(Deblocking, LumaMBAFFMatchesTheStandard) {
  Random random(52);
  for (int trial = 0; trial < 300; ++trial) {
    Thresholds t = Draw(random, 1, 4, 1, 4);
    // Ensures at least one nonzero strength, so that no trial consists of skipped lines alone.
    if (t.bs == std::vector<uint8_t>(4, 0)) t.bs[2] = 4;
    std::vector<uint8_t> tc0(t.tc0.begin(), t.tc0.end());
    // The area is 4 samples on each side of the edge and 8 rows, exactly what the luma filter
    // reads for this form.
    CheckEdges<uint8_t>({8, 8, 4, 0}, random, 255, 3, true, 255, LumaEdges(true, true, t),
                        [&](uint8_t* p, int32_t step) {
                          // This form takes alpha and beta as plain numbers, since there is one
                          // edge, where the 16-bit form below reads them from arrays.
                          return zyniFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(
                              p, step, uint32_t(t.alpha[0]), uint32_t(t.beta[0]), tc0.data(), t.bs.data());
                        });
    const Thresholds u = Draw(random, 4, 4, 1, 4);
    std::vector<uint16_t> a16(u.alpha.begin(), u.alpha.end()), b16(u.beta.begin(), u.beta.end()),
        t16(u.tc0.begin(), u.tc0.end());
    // The library call below uses the strengths of t, so the reference gets the thresholds of u
    // combined with those same strengths.
    Thresholds v = u;
    v.bs = t.bs;
    // Every other trial with samples wider than the call's 10 bits.
    CheckEdges<uint16_t>({8, 8, 4, 0}, random, 1023, 12, true, 65535, LumaEdges(true, true, v),
                         trial % 2 ? 65535 : 1023, [&](uint16_t* p, int32_t step) {
                           const DeblockingParams_16u d{p, step, a16.data(), b16.data(), t16.data(), t.bs.data(), 10};
                           return zyniFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR(&d);
                         });
  }
}

// Chroma layouts, from the standard's indexing of the caller's arrays.
enum class Chroma { Hor420, Ver420, Hor422, Ver422, MBAFF, HorC2I, HorC2IR, VerC2I, VerC2IR };

std::vector<Edge> ChromaEdges(Chroma kind, const Thresholds& t) {
  std::vector<Edge> edges;
  // Relies on the order of the enumerators: every interleaved kind has to stand at or after
  // HorC2I.
  const bool interleaved = kind >= Chroma::HorC2I;
  // The C2I forms have separate thresholds for each of the two planes. In the C2IR forms both
  // planes share one set.
  const bool perPlane = kind == Chroma::HorC2I || kind == Chroma::VerC2I;
  const bool vertical = kind == Chroma::Ver420 || kind == Chroma::Ver422 || kind == Chroma::MBAFF ||
                        kind == Chroma::VerC2I || kind == Chroma::VerC2IR;
  // Four edges for the 16-row block of Hor422, one for MBAFF and two for the rest. Edges lie 4
  // chroma samples apart.
  const int edgeCount = kind == Chroma::Hor422 ? 4 : (kind == Chroma::MBAFF ? 1 : 2);
  const int lines = kind == Chroma::Ver422 ? 16 : (kind == Chroma::MBAFF ? 4 : 8);
  for (int e = 0; e < edgeCount; ++e)
    for (int c = 0; c < (interleaved ? 2 : 1); ++c) {
      Edge edge;
      for (int i = 0; i < lines; ++i) {
        int bs, tc, a;
        switch (kind) {
          case Chroma::Hor420:
            // The second edge takes its strengths from entry 8 on but its tc0 from entry 4 on, so
            // the two indices cannot be merged.
            bs = e ? 8 + i / 2 : i / 2, tc = 4 * e + i / 2, a = e;
            break;
          case Chroma::Ver420:
            bs = 8 * e + i / 2, tc = 4 * e + i / 2, a = e;
            break;
          case Chroma::Hor422:
            // With four edges all 16 strengths are used in order, and the three inner edges share
            // the second alpha and beta.
            bs = tc = 4 * e + i / 2, a = e ? 1 : 0;
            break;
          case Chroma::Ver422:
            // Twice as many rows as Ver420 with the same four entries per edge, so each entry
            // covers 4 rows instead of 2.
            bs = 8 * e + i / 4, tc = 4 * e + i / 4, a = e;
            break;
          case Chroma::MBAFF:
            bs = tc = i, a = 0;
            break;
          default:
            bs = 8 * e + i / 2, tc = (perPlane ? 8 * c : 0) + 4 * e + i / 2, a = perPlane ? 2 * c + e : e;
        }
        int bsValue = t.bs[bs];
        bool strong = bsValue == 4;
        if (kind == Chroma::Hor420 || kind == Chroma::Hor422) {
          // By the first entry of the edge: 4 makes all lines strong; otherwise all normal.
          const int first = kind == Chroma::Hor420 ? (e ? 8 : 0) : 4 * e;
          // The second Hor420 edge takes the normal filter even when its first strength is 4. In
          // Hor422 each of the four edges can be strong.
          const bool allStrong = t.bs[first] == 4 && (kind == Chroma::Hor422 || e == 0);
          strong = allStrong;
          // Lines of a strong edge are filtered even where their own entry is 0, which the
          // reference would otherwise skip.
          if (allStrong) bsValue = 4;
        }
        const int along = interleaved ? 2 * i + c : i;  // column (or row) of the line
        // In an interleaved row the second edge starts at byte 8, chroma column 4, and c selects
        // the channel within the pair.
        const int across = interleaved && vertical ? 8 * e + c : 4 * e;
        Line l{vertical ? across : along,
               vertical ? (interleaved ? i : i) : 4 * e,
               vertical ? (interleaved ? 2 : 1) : 0,
               vertical ? 0 : 1,
               bsValue,
               t.tc0[tc],
               t.alpha[a],
               t.beta[a],
               strong};
        if (!vertical) l.x = interleaved ? 2 * i + c : i;
        edge.push_back(l);
      }
      edges.push_back(edge);
    }
  return edges;
}

TEST(Deblocking, ChromaMatchesTheStandard) {
  Random random(53);
  const Chroma kinds[] = {Chroma::Hor420, Chroma::Ver420,  Chroma::Hor422, Chroma::Ver422, Chroma::MBAFF,
                          Chroma::HorC2I, Chroma::HorC2IR, Chroma::VerC2I, Chroma::VerC2IR};
  for (int trial = 0; trial < 200; ++trial)
    for (Chroma kind : kinds) {
      Thresholds t = Draw(random, 1, 16, 4, 16);
      if (trial % 4 == 0) t.bs[0] = 4;
      // Comes after the line above on purpose: when both conditions hold, as in trial 0, the outer
      // edge ends up with no strength and the plane gets no margin.
      if (trial % 7 == 0) t.bs[0] = t.bs[1] = t.bs[2] = t.bs[3] = 0;
      // As in the luma MBAFF test, the only edge keeps at least one strength that is not 0.
      if (kind == Chroma::MBAFF && t.bs[0] + t.bs[1] + t.bs[2] + t.bs[3] == 0) t.bs[1] = 2;
      const bool interleaved = kind >= Chroma::HorC2I;
      const bool vertical = kind == Chroma::Ver420 || kind == Chroma::Ver422 || kind == Chroma::MBAFF ||
                            kind == Chroma::VerC2I || kind == Chroma::VerC2IR;
      // In every chroma layout the outer edge reads its strengths from the first four entries, so
      // they decide whether samples in front of the block are needed.
      const bool margin = t.bs[0] | t.bs[1] | t.bs[2] | t.bs[3];
      const int w = interleaved ? 16 : 8, h = kind == Chroma::Hor422 || kind == Chroma::Ver422 ? 16 : 8;
      // Chroma reads p0 and p1, so the margin is 2 samples, or 4 bytes when two channels are
      // interleaved. Above the block it is 2 rows in both cases.
      const int side = margin ? (interleaved ? 4 : 2) : 0;
      const Geometry g =
          vertical ? Geometry{w + side, h, side, 0} : Geometry{w, h + (margin ? 2 : 0), 0, margin ? 2 : 0};
      const auto edges = ChromaEdges(kind, t);
      const std::vector<uint8_t> alpha(t.alpha.begin(), t.alpha.end()), beta(t.beta.begin(), t.beta.end()),
          tc0(t.tc0.begin(), t.tc0.end());
      // The interleaved forms are expected not to wrap tc: a tc0 of 255 gives 256 there and 0 in
      // the planar 8-bit forms.
      const int tcMask = interleaved ? -1 : 255;
      CheckEdges<uint8_t>(g, random, 255, 3, false, tcMask, edges, [&](uint8_t* p, int32_t step) {
        const DeblockingParams_8u d{p, step, alpha.data(), beta.data(), tc0.data(), t.bs.data()};
        switch (kind) {
          case Chroma::Hor420:
            return zyniFilterDeblockingChroma_HorEdge_H264_8u_C1IR(p, step, d.pAlpha, d.pBeta, d.pThresholds, d.pBs);
          case Chroma::Ver420:
            return zyniFilterDeblockingChroma_VerEdge_H264_8u_C1IR(p, step, d.pAlpha, d.pBeta, d.pThresholds, d.pBs);
          case Chroma::Hor422:
            return zyniFilterDeblockingChroma422HorEdge_H264_8u_C1IR(&d);
          case Chroma::Ver422:
            return zyniFilterDeblockingChroma422VerEdge_H264_8u_C1IR(&d);
          case Chroma::MBAFF:
            // As for luma, the 8-bit MBAFF form takes single alpha and beta values.
            return zyniFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(p, step, alpha[0], beta[0], d.pThresholds,
                                                                         d.pBs);
          case Chroma::HorC2I:
            return zyniFilterDeblockingChroma_HorEdge_H264_8u_C2I(&d);
          case Chroma::HorC2IR:
            return zyniFilterDeblockingChroma_HorEdge_H264_8u_C2IR(p, step, d.pAlpha, d.pBeta, d.pThresholds, d.pBs);
          case Chroma::VerC2I:
            return zyniFilterDeblockingChroma_VerEdge_H264_8u_C2I(&d);
          default:
            return zyniFilterDeblockingChroma_VerEdge_H264_8u_C2IR(p, step, d.pAlpha, d.pBeta, d.pThresholds, d.pBs);
        }
      });
      // The 16-bit part covers the planar layouts alone, so the default case of its switch can
      // only be MBAFF.
      if (interleaved) continue;
      for (int bitDepth : {9, 12}) {
        const int scale = 1 << (bitDepth - 8);
        Thresholds u = Draw(random, scale, 16, 4, 16);
        // g and its margin were derived from these strengths, so only the thresholds are drawn
        // anew.
        u.bs = t.bs;
        const std::vector<uint16_t> a16(u.alpha.begin(), u.alpha.end()), b16(u.beta.begin(), u.beta.end()),
            t16(u.tc0.begin(), u.tc0.end());
        CheckEdges<uint16_t>(g, random, (1 << bitDepth) - 1, 3 * scale, false, 65535, ChromaEdges(kind, u),
                             [&](uint16_t* p, int32_t step) {
                               const DeblockingParams_16u d{p,          step,        a16.data(), b16.data(),
                                                            t16.data(), u.bs.data(), bitDepth};
                               switch (kind) {
                                 case Chroma::Hor420:
                                   return zyniFilterDeblockingChromaHorEdge_H264_16u_C1IR(&d);
                                 case Chroma::Ver420:
                                   return zyniFilterDeblockingChromaVerEdge_H264_16u_C1IR(&d);
                                 case Chroma::Hor422:
                                   return zyniFilterDeblockingChroma422HorEdge_H264_16u_C1IR(&d);
                                 case Chroma::Ver422:
                                   return zyniFilterDeblockingChroma422VerEdge_H264_16u_C1IR(&d);
                                 default:
                                   return zyniFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR(&d);
                               }
                             });
      }
    }
}

TEST(Deblocking, NullPointersAndEarlyReturns) {
  std::vector<uint8_t> plane(64 * 32, 9);
  const uint8_t t[16] = {}, bs[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  // Four rows down and four columns in, which leaves room for the p side if a call does filter.
  uint8_t* p = plane.data() + 4 * 64 + 4;
  using Six = ZynStatus(ZYNAPI*)(uint8_t*, int32_t, const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*);
  for (Six f :
       {Six(zyniFilterDeblockingLuma_VerEdge_H264_8u_C1IR), Six(zyniFilterDeblockingLuma_HorEdge_H264_8u_C1IR),
        Six(zyniFilterDeblockingChroma_HorEdge_H264_8u_C1IR), Six(zyniFilterDeblockingChroma_VerEdge_H264_8u_C1IR),
        Six(zyniFilterDeblockingChroma_HorEdge_H264_8u_C2IR), Six(zyniFilterDeblockingChroma_VerEdge_H264_8u_C2IR)}) {
    // One argument is null at a time and the others are valid, so each check is shown to work
    // without help from another.
    EXPECT_EQ(f(nullptr, 64, t, t, t, bs), StatusNullPointer);
    EXPECT_EQ(f(p, 64, nullptr, t, t, bs), StatusNullPointer);
    EXPECT_EQ(f(p, 64, t, nullptr, t, bs), StatusNullPointer);
    EXPECT_EQ(f(p, 64, t, t, nullptr, bs), StatusNullPointer);
    EXPECT_EQ(f(p, 64, t, t, t, nullptr), StatusNullPointer);
  }
  EXPECT_EQ(zyniFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(p, 64, 10, 10, nullptr, bs), StatusNullPointer);
  EXPECT_EQ(zyniFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(p, 64, 10, 10, t, nullptr), StatusNullPointer);
  // The first entry lacks the plane and the last one the strengths, the two ends of the parameter
  // list.
  const DeblockingParams_8u d8[] = {{nullptr, 64, t, t, t, bs}, {p, 64, t, t, t, nullptr}};
  for (const DeblockingParams_8u& d : d8) {
    EXPECT_EQ(zyniFilterDeblockingChroma422HorEdge_H264_8u_C1IR(&d), StatusNullPointer);
    EXPECT_EQ(zyniFilterDeblockingChroma422VerEdge_H264_8u_C1IR(&d), StatusNullPointer);
    EXPECT_EQ(zyniFilterDeblockingChroma_HorEdge_H264_8u_C2I(&d), StatusNullPointer);
    EXPECT_EQ(zyniFilterDeblockingChroma_VerEdge_H264_8u_C2I(&d), StatusNullPointer);
  }
  EXPECT_EQ(zyniFilterDeblockingChroma_VerEdge_H264_8u_C2I(nullptr), StatusNullPointer);
  std::vector<uint16_t> plane16(64 * 32, 9);
  const uint16_t t16[16] = {};
  const DeblockingParams_16u d16[] = {{nullptr, 64, t16, t16, t16, bs, 10},
                                      {plane16.data() + 4 * 64 + 4, 64, t16, nullptr, t16, bs, 10}};
  using One16 = ZynStatus(ZYNAPI*)(const DeblockingParams_16u*);
  for (One16 f :
       {One16(zyniFilterDeblockingLumaVerEdge_H264_16u_C1IR), One16(zyniFilterDeblockingLumaHorEdge_H264_16u_C1IR),
        One16(zyniFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR),
        One16(zyniFilterDeblockingChromaHorEdge_H264_16u_C1IR), One16(zyniFilterDeblockingChromaVerEdge_H264_16u_C1IR),
        One16(zyniFilterDeblockingChroma422HorEdge_H264_16u_C1IR),
        One16(zyniFilterDeblockingChroma422VerEdge_H264_16u_C1IR),
        One16(zyniFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR)}) {
    // The parameter block itself may be null and must be reported, not read.
    EXPECT_EQ(f(nullptr), StatusNullPointer);
    for (const DeblockingParams_16u& d : d16) EXPECT_EQ(f(&d), StatusNullPointer);
  }
  // MBAFF: alpha 0 returns at once, whatever the samples.
  for (int i = 0; i < 64 * 32; ++i) plane[i] = uint8_t(i * 37);
  // Taken after the pattern is written. The pattern varies from sample to sample, so a filter that
  // did run would leave traces, which a flat plane could hide.
  const std::vector<uint8_t> before = plane;
  // Strength 4, a nonzero tc0 and beta 255 all favour filtering, so alpha 0 is the one reason for
  // the plane to stay unchanged.
  const uint8_t tc[4] = {5, 5, 5, 5}, strong[4] = {4, 4, 4, 4};
  EXPECT_EQ(zyniFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(p, 64, 0, 255, tc, strong), StatusOk);
  EXPECT_EQ(zyniFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(p, 64, 0, 255, tc, strong), StatusOk);
  EXPECT_EQ(plane, before);
}

}  // namespace
