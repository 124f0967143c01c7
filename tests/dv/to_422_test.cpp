// The 21 conversions of DV macroblocks to interleaved 4:2:2, against the rules of the picture areas.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using Macroblock = std::vector<int16_t>;  // 6 blocks of 64 (DV100: 8)

// Moves a signed sample to the unsigned range and clamps at both ends: -128 gives 0 and 127 gives
// 255, while -129 and 128 stop at those same bytes instead of wrapping in the cast.
uint8_t Byte(int v) { return uint8_t(v < -128 ? 0 : v > 127 ? 255 : v + 128); }
// Rounds toward zero on both sides, so -3 over 4 is 0 and -17 over 16 is -1. An arithmetic shift
// would round the negative sums down and disagree. n must be positive.
int Mean(int sum, int n) { return sum < 0 ? -(-sum / n) : sum / n; }

// How luma and chroma blocks lie in the picture. S411 puts four luma blocks side by side (32x8);
// S411Edge and S420 stack them two by two (16x16); S422 uses positions 0 and 2 only (16x8). The
// Edge form splits each chroma block: its left four columns serve the upper eight rows, its right
// four the lower.
enum Shape { S411, S411Edge, S420, S422 };
// What a member does with null entries; TreatsNullEntriesByItsRule spells out each rule as cases.
// Single and Halves also decide how Scene is built: one macroblock with one rectangle, or five
// macroblocks of eight blocks with ten rectangles.
enum Rule { EndAtNullSource, SkipNullDestination, AllRequired, FailWhenReached, Single, Halves };

// Sample v of the block at `position`, row r, column c; reduced blocks hold 4x4 in values 0 to 15.
int At(const Macroblock& mb, int position, int r, int c, bool reduced = false) {
  // The row pitch changes with the size, not the block pitch: a reduced block still occupies 64
  // values. Position 5, row 3, column 3 is value 320 + 15 when reduced and 320 + 27 when full.
  return mb[size_t(64 * position + (reduced ? 4 : 8) * r + c)];
}

// What output byte b of row y of a macroblock's rectangle must be. For the full-size members, the chroma
// rules as the conversions state them; for the reduced ones, the footprint rule worked from the picture
// areas (a chroma sample counts when its area overlaps the pair's).
using Reference = std::function<uint8_t(const Macroblock&, int y, int b)>;

// Turns a luma and a chroma lookup into a byte reference. Four output bytes carry two pixels in
// the order Y, Cb, Y, Cr, and pair j shares one chroma position. Chroma comes from block 5 for Cb
// and block 4 for Cr, so the block order is the reverse of the byte order.
Reference FullSize(std::function<int(const Macroblock&, int x, int y)> luma,
                   std::function<int(const Macroblock&, int block, int j, int y)> chroma) {
  // The lookups are captured by value because the returned function outlives this call's
  // parameters.
  return [=](const Macroblock& mb, int y, int b) {
    const int j = b / 4;
    switch (b % 4) {
      case 0:
        return Byte(luma(mb, 2 * j, y));
      case 2:
        return Byte(luma(mb, 2 * j + 1, y));
      case 1:
        return Byte(chroma(mb, 5, j, y));
      default:
        return Byte(chroma(mb, 4, j, y));
    }
  };
}

// Chroma for the odd pairs of full-size 4:1:1, where one sample spans two pairs: the mean of
// sample c and its right neighbour. The last sample has no neighbour and is repeated. c and last
// count from base, so with base 0 and last 3 the mean never reaches column 4, which belongs to the
// other half of an edge block.
int Doubled(const Macroblock& mb, int block, int r, int base, int c, int last) {
  const int a = At(mb, block, r, base + c);
  return c == last ? a : Mean(a + At(mb, block, r, base + c + 1), 2);
}

// Luma of the picture area at column X, row Y.
int PictureLuma(Shape s, const Macroblock& mb, int X, int Y) {
  // The last branch serves both 16x16 shapes: column 9, row 10 falls in block 2 + 1 = 3, at row 2,
  // column 1. For S422 the block number is doubled, which skips positions 1 and 3.
  switch (s) {
    case S411:
      return At(mb, X / 8, Y, X % 8);
    case S422:
      return At(mb, 2 * (X / 8), Y, X % 8);
    default:
      return At(mb, 2 * (Y / 8) + X / 8, Y % 8, X % 8);
  }
}

// Whether chroma sample (r, c) covers any luma of columns x0 .. x1 - 1, rows y0 .. y1 - 1.
bool Covers(Shape s, int r, int c, int x0, int x1, int y0, int y1) {
  // Both ranges are half open, so areas that only touch do not count: a sample over columns 4 to 7
  // does not cover a pair that ends at x1 = 4.
  auto cols = [&](int lo, int n) { return lo < x1 && lo + n > x0; };
  auto row = [&](int y) { return y >= y0 && y < y1; };
  switch (s) {
    case S411:
      return row(r) && cols(4 * c, 4);
    case S411Edge:
      // Columns 4 to 7 of the block belong to the lower half: sample (2, 5) lies over luma row 10,
      // columns 4 to 7.
      return c < 4 ? row(r) && cols(4 * c, 4) : row(8 + r) && cols(4 * (c - 4), 4);
    case S420: {
      // A 4:2:0 chroma row serves two luma rows that are two apart, not adjacent ones: chroma rows
      // 0 and 1 go with luma rows 0, 2 and 1, 3, and chroma row 2 with 4 and 6. The full420
      // reference in Members is the inverse of this mapping.
      const int first = 4 * (r / 2) + r % 2;
      return (row(first) || row(first + 2)) && cols(2 * c, 2);
    }
    default:
      return row(r) && cols(2 * c, 2);
  }
}

// Reference for a reduction by f in both directions. A luma byte is the mean of its f x f picture
// area; a chroma byte is the mean of the samples that cover the 2f x f area of its pixel pair.
Reference Zoomed(Shape s, int f) {
  return [=](const Macroblock& mb, int y, int b) {
    const int j = b / 4;
    if (b % 2 == 0) {
      // Byte 6 is in pair 1 with b % 4 = 2, so it is pixel 3, and at f = 2 it averages picture
      // columns 6 and 7.
      const int x = 2 * j + b % 4 / 2;
      int sum = 0;
      for (int r = 0; r < f; ++r)
        for (int c = 0; c < f; ++c) sum += PictureLuma(s, mb, f * x + c, f * y + r);
      return Byte(Mean(sum, f * f));
    }
    const int block = b % 4 == 1 ? 5 : 4;
    int sum = 0, n = 0;
    // Testing all 64 samples for overlap avoids a separate rule per shape. A sample is counted
    // once even if it covers several rows of the area. For 4:1:1 at f = 2 a pair is 4 columns by 2
    // rows, which gives n = 2; for 4:2:0 it gives n = 4.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (Covers(s, r, c, 2 * j * f, 2 * j * f + 2 * f, y * f, y * f + f)) sum += At(mb, block, r, c), ++n;
    return Byte(Mean(sum, n));
  };
}

// For the reduction by 8 each output byte is the first value of one block, and order[y][b] names
// that block. The table must have one list per output row and one entry per byte.
Reference ByEight(std::vector<std::vector<int>> order) {
  return [=](const Macroblock& mb, int y, int b) { return Byte(mb[size_t(64 * order[size_t(y)][size_t(b)])]); };
}

using Five = ZynStatus(ZYNAPI*)(const int16_t* const*, uint8_t* const*, int32_t);
using FiveNoStep = ZynStatus(ZYNAPI*)(const int16_t* const*, uint8_t* const*);
using One = ZynStatus(ZYNAPI*)(const int16_t*, uint8_t*, int32_t);
using Ten = ZynStatus(ZYNAPI*)(const int16_t*, uint8_t* const*, int32_t);

// One conversion with the facts needed to test it. Exactly one of the four function pointers is
// set, and Scene::Call uses the first that is not null. The rest describe one output rectangle and
// which input values may influence it.
struct Member {
  std::string name;
  Five five = nullptr;
  FiveNoStep noStep = nullptr;
  One one = nullptr;
  Ten ten = nullptr;
  int bytes, rows;
  Rule rule;
  Reference reference;
  bool reduced = false;
  bool reads13 = true;  // reads luma positions 1 and 3
};

// The table that drives every To422 test. Each entry's bytes and rows must match its reference,
// since Rect evaluates the reference over exactly that rectangle. The lambdas may name R without
// capturing it because it is a constant.
std::vector<Member> Members() {
  const bool R = true;
  auto full411 = FullSize([](const Macroblock& mb, int x, int y) { return At(mb, x / 8, y, x % 8); },
                          [](const Macroblock& mb, int k, int j, int y) {
                            return j % 2 ? Doubled(mb, k, y, 0, j / 2, 7) : At(mb, k, y, j / 2);
                          });
  auto edge411 = FullSize([](const Macroblock& mb, int x, int y) { return At(mb, 2 * (y / 8) + x / 8, y % 8, x % 8); },
                          [](const Macroblock& mb, int k, int j, int y) {
                            // Rows 8 to 15 take their chroma from columns 4 to 7 of the same
                            // block: row 10 reads chroma row 2 starting at column 4.
                            const int base = 4 * (y / 8);
                            return j % 2 ? Doubled(mb, k, y % 8, base, j / 2, 3) : At(mb, k, y % 8, base + j / 2);
                          });
  // The reduced 4:1:1 forms repeat each chroma sample for two pairs; unlike the full-size ones
  // they take no mean with the neighbour.
  auto small411 = FullSize([](const Macroblock& mb, int x, int y) { return At(mb, x / 4, y, x % 4, R); },
                           [](const Macroblock& mb, int k, int j, int y) { return At(mb, k, y, j / 2, R); });
  auto smallEdge411 =
      FullSize([](const Macroblock& mb, int x, int y) { return At(mb, 2 * (y / 4) + x / 4, y % 4, x % 4, R); },
               [](const Macroblock& mb, int k, int j, int y) { return At(mb, k, y % 4, 2 * (y / 4) + j / 2, R); });
  // Full size alternates two chroma rows within each group of four, so rows 4 to 7 read 2, 3, 2,
  // 3. The reduced form below repeats each row for two adjacent rows instead, so its rows 4 to 7
  // read 2, 2, 3, 3.
  auto full420 = FullSize([](const Macroblock& mb, int x, int y) { return At(mb, 2 * (y / 8) + x / 8, y % 8, x % 8); },
                          [](const Macroblock& mb, int k, int j, int y) { return At(mb, k, 2 * (y / 4) + y % 2, j); });
  auto small420 =
      FullSize([](const Macroblock& mb, int x, int y) { return At(mb, 2 * (y / 4) + x / 4, y % 4, x % 4, R); },
               [](const Macroblock& mb, int k, int j, int y) { return At(mb, k, y / 2, j, R); });
  auto full422 = FullSize([](const Macroblock& mb, int x, int y) { return At(mb, 2 * (x / 8), y, x % 8); },
                          [](const Macroblock& mb, int k, int j, int y) { return At(mb, k, y, j); });
  auto small422 = FullSize([](const Macroblock& mb, int x, int y) { return At(mb, 2 * (x / 4), y, x % 4, R); },
                           [](const Macroblock& mb, int k, int j, int y) { return At(mb, k, y, j, R); });
  std::vector<Member> m;
  auto add = [&](Member x) { m.push_back(x); };
  add({"411", zyniYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R, {}, {}, {}, 64, 8, EndAtNullSource, full411});
  add({"411Edge", {}, {}, zyniYCrCb411ToYCbCr422_EdgeDV_16s8u_P3C2R, {}, 32, 16, Single, edge411});
  add({"411x16x4", zyniYCrCb411ToYCbCr422_16x4x5MB_DV_16s8u_P3C2R, {}, {}, {}, 32, 4, EndAtNullSource, small411, R});
  add({"411x8x8", {}, {}, zyniYCrCb411ToYCbCr422_8x8MB_DV_16s8u_P3C2R, {}, 16, 8, Single, smallEdge411, R});
  add({"420", zyniYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R, {}, {}, {}, 32, 16, AllRequired, full420});
  add({"420x8x8", zyniYCrCb420ToYCbCr422_8x8x5MB_DV_16s8u_P3C2R, {}, {}, {}, 16, 8, FailWhenReached, small420, R});
  add({"422", zyniYCrCb422ToYCbCr422_5MBDV_16s8u_P3C2R, {}, {}, {}, 32, 8, FailWhenReached, full422, false, false});
  add({"422x8x4", zyniYCrCb422ToYCbCr422_8x4x5MB_DV_16s8u_P3C2R, {}, {}, {}, 16, 4, AllRequired, small422, R, false});
  // The reference stays empty here because the expected bytes depend on which half of the
  // macroblock is meant; Rect calls DV100Byte for this rule and must not call the empty function.
  add({"DV100", {}, {}, {}, zyniYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R, 32, 8, Halves, {}});
  add({"411Zoom2",
       zyniYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R,
       {},
       {},
       {},
       32,
       4,
       EndAtNullSource,
       Zoomed(S411, 2)});
  add({"411Zoom4",
       zyniYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R,
       {},
       {},
       {},
       16,
       2,
       EndAtNullSource,
       Zoomed(S411, 4)});
  add({"411Zoom8",
       {},
       zyniYCrCb411ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R,
       {},
       {},
       8,
       1,
       SkipNullDestination,
       ByEight({{0, 5, 1, 4, 2, 5, 3, 4}})});
  add({"420Zoom2", zyniYCrCb420ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R, {}, {}, {}, 16, 8, AllRequired, Zoomed(S420, 2)});
  add({"420Zoom4", zyniYCrCb420ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R, {}, {}, {}, 8, 4, AllRequired, Zoomed(S420, 4)});
  add({"420Zoom8",
       zyniYCrCb420ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R,
       {},
       {},
       {},
       4,
       2,
       AllRequired,
       ByEight({{0, 5, 1, 4}, {2, 5, 3, 4}})});
  add({"422Zoom2",
       zyniYCrCb422ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R,
       {},
       {},
       {},
       16,
       4,
       FailWhenReached,
       Zoomed(S422, 2),
       false,
       false});
  add({"422Zoom4",
       zyniYCrCb422ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R,
       {},
       {},
       {},
       8,
       2,
       FailWhenReached,
       Zoomed(S422, 4),
       false,
       false});
  add({"422Zoom8",
       {},
       zyniYCrCb422ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R,
       {},
       {},
       4,
       1,
       FailWhenReached,
       ByEight({{0, 5, 2, 4}}),
       false,
       false});
  add({"411EdgeZoom2",
       {},
       {},
       zyniYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_16s8u_P3C2R,
       {},
       16,
       8,
       Single,
       Zoomed(S411Edge, 2)});
  add({"411EdgeZoom4",
       {},
       {},
       zyniYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_16s8u_P3C2R,
       {},
       8,
       4,
       Single,
       Zoomed(S411Edge, 4)});
  add({"411EdgeZoom8",
       {},
       {},
       zyniYCrCb411ToYCbCr422_ZoomOut8_EdgeDV_16s8u_P3C2R,
       {},
       4,
       2,
       Single,
       ByEight({{0, 5, 1, 4}, {2, 5, 3, 4}})});
  return m;
}

// The DV100 halves as two references over a macroblock of eight blocks.
uint8_t DV100Byte(const Macroblock& mb, int half, int y, int b) {
  // Half 0 uses luma blocks 0 and 1 with chroma 6 and 4; half 1 uses luma 2 and 3 with chroma 7
  // and 5. Pixel 9 of half 1 is therefore column 1 of block 3.
  const int j = b / 4;
  switch (b % 4) {
    case 0:
      return Byte(At(mb, 2 * half + (2 * j) / 8, y, (2 * j) % 8));
    case 2:
      return Byte(At(mb, 2 * half + (2 * j + 1) / 8, y, (2 * j + 1) % 8));
    case 1:
      return Byte(At(mb, 6 + half, y, j));
    default:
      return Byte(At(mb, 4 + half, y, j));
  }
}

// A call's whole setting: five macroblocks (or one, or one DV100 segment), and exact-footprint rectangles.
struct Scene {
  // Held by reference, so the Member must outlive the scene.
  const Member& member;
  int blocks;
  std::vector<Macroblock> mbs;
  std::vector<std::unique_ptr<zyntest::Block<uint8_t>>> out;
  // A contiguous copy of mbs, which is what the ten-rectangle member reads. A change to mbs has no
  // effect on that call until this copy is rebuilt.
  std::vector<int16_t> dv100;
  int32_t step;
  Scene(const Member& m, zyntest::Random& r, int kind, int32_t stepExtra, bool negative)
      : member(m), blocks(m.rule == Halves ? 8 : 6) {
    const int count = m.rule == Single ? 1 : 5;
    const int rects = m.rule == Halves ? 10 : count;
    for (int i = 0; i < count; ++i) {
      Macroblock mb(size_t(64 * blocks));
      // Kind 0 covers the whole 16-bit range, kind 1 stays close to the clamp limits on both
      // sides, and any other kind uses just the two extremes, where the sums of the means grow
      // largest.
      for (auto& v : mb)
        v = int16_t(kind == 0   ? r.Uniform(-32768, 32767)
                    : kind == 1 ? r.Uniform(-140, 140)
                                : (r.Coin() ? 32767 : -32768));
      mbs.push_back(mb);
    }
    if (m.rule == Halves)
      for (auto& mb : mbs) dv100.insert(dv100.end(), mb.begin(), mb.end());
    // The extra step leaves a gap between rows. With a single row there is no gap to leave, so the
    // step is just the row size. A negative step runs the rows in the opposite direction through
    // memory.
    const int32_t s = (m.rows > 1 ? m.bytes + stepExtra : m.bytes) * (negative ? -1 : 1);
    for (int i = 0; i < rects; ++i) out.push_back(std::make_unique<zyntest::Block<uint8_t>>(m.bytes, m.rows, s, i % 3));
    step = s;
    // A known fill lets Rect recognise a rectangle that the call left alone.
    for (auto& o : out)
      for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.bytes; ++x) o->Set(x, y, 0x5A);
  }
  // The flags mark which entries are passed as null. Entries beyond the end of a flag vector count
  // as not null, so the default empty vectors give an ordinary call. Source flags have no effect
  // on the ten-rectangle member, which takes one source pointer.
  ZynStatus Call(const std::vector<bool>& srcNull = {}, const std::vector<bool>& dstNull = {}) {
    std::vector<const int16_t*> src;
    std::vector<uint8_t*> dst;
    for (size_t i = 0; i < mbs.size(); ++i) src.push_back(srcNull.size() > i && srcNull[i] ? nullptr : mbs[i].data());
    for (size_t i = 0; i < out.size(); ++i) dst.push_back(dstNull.size() > i && dstNull[i] ? nullptr : out[i]->Data());
    if (member.five) return member.five(src.data(), dst.data(), step);
    if (member.noStep) return member.noStep(src.data(), dst.data());
    if (member.one) return member.one(src[0], dst[0], step);
    return member.ten(dv100.data(), dst.data(), step);
  }
  // Whether rectangle i holds what the reference gives (or is untouched, when `written` is false).
  ::testing::AssertionResult Rect(size_t i, bool written) const {
    const zyntest::Block<uint8_t>& o = *out[i];
    // The gaps are checked even for a rectangle that should be untouched, so a stray write between
    // rows fails in either case.
    if (!o.GapsIntact()) return ::testing::AssertionFailure() << "gap written in rectangle " << i;
    for (int y = 0; y < member.rows; ++y)
      for (int b = 0; b < member.bytes; ++b) {
        // Ten rectangles come from five macroblocks, two each: rectangle 7 is the second half of
        // macroblock 3.
        const uint8_t want = !written                ? 0x5A
                             : member.rule == Halves ? DV100Byte(mbs[i / 2], int(i % 2), y, b)
                                                     : member.reference(mbs[i], y, b);
        if (o.Get(b, y) != want)
          return ::testing::AssertionFailure() << "rectangle " << i << " row " << y << " byte " << b << ": "
                                               << int(o.Get(b, y)) << " for " << int(want);
      }
    return ::testing::AssertionSuccess();
  }
};

class To422 : public testing::TestWithParam<Member> {};

TEST_P(To422, MatchesThePictureAreas) {
  const Member& m = GetParam();
  zyntest::Random r(uint32_t(m.bytes * 31 + m.rows));
  for (int trial = 0; trial < 30; ++trial) {
    // The three cycles have different lengths, so value kinds, gaps of 0, 5, 10 and 15 bytes and
    // the step's sign mix: trials 4, 9 and 14 run a negative step with kinds 1, 0 and 2.
    Scene s(m, r, trial % 3, int32_t(trial % 4 * 5), trial % 5 == 4);
    ASSERT_EQ(s.Call(), StatusOk);
    for (size_t i = 0; i < s.out.size(); ++i) ASSERT_TRUE(s.Rect(i, true)) << trial;
  }
}

// What the conversions must not read: luma positions 1 and 3 of 4:2:2, values 16 to 63 of reduced blocks,
// and all but the first value of each block reduced by 8.
TEST_P(To422, IgnoresWhatItMustNotRead) {
  const Member& m = GetParam();
  zyntest::Random r(7);
  Scene a(m, r, 1, 3, false);
  ASSERT_EQ(a.Call(), StatusOk);
  std::vector<std::vector<uint8_t>> before;
  for (auto& o : a.out) before.push_back(o->Samples());
  // Only the reductions by 8 produce at most 8 bytes per rectangle (8x1, 4x2 and 4x1); the next
  // smallest output is 8x2.
  const bool by8 = m.bytes * m.rows <= 8;
  for (auto& mb : a.mbs)
    for (size_t i = 0; i < mb.size(); ++i) {
      const int block = int(i / 64), v = int(i % 64);
      // The limit block < 4 matters: chroma block 5 is odd as well, but it is read.
      const bool unread = (!m.reads13 && block < 4 && block % 2 == 1) || (m.reduced && v >= 16) || (by8 && v > 0);
      if (unread) mb[i] = int16_t(r.Uniform(-32768, 32767));
    }
  if (m.rule == Halves) {
    a.dv100.clear();
    for (auto& mb : a.mbs) a.dv100.insert(a.dv100.end(), mb.begin(), mb.end());
  }
  ASSERT_EQ(a.Call(), StatusOk);
  for (size_t i = 0; i < a.out.size(); ++i) EXPECT_EQ(a.out[i]->Samples(), before[i]) << i;
}

// Null arguments and entries, by the rule of each member; the entries no rule covers are refused
// before anything is written (section A, 2).
TEST_P(To422, TreatsNullEntriesByItsRule) {
  const Member& m = GetParam();
  zyntest::Random r(9);
  {
    Scene s(m, r, 1, 0, false);
    // Every entry points at a valid block or rectangle, so the null array pointer is the one thing
    // that can cause the refusal. Ten destinations are enough for all forms.
    std::vector<const int16_t*> src(5, s.mbs[0].data());
    std::vector<uint8_t*> dst(10, s.out[0]->Data());
    if (m.five) {
      EXPECT_EQ(m.five(nullptr, dst.data(), s.step), StatusNullPointer);
      EXPECT_EQ(m.five(src.data(), nullptr, s.step), StatusNullPointer);
    }
    if (m.noStep) {
      EXPECT_EQ(m.noStep(nullptr, dst.data()), StatusNullPointer);
      EXPECT_EQ(m.noStep(src.data(), nullptr), StatusNullPointer);
    }
    if (m.one) {
      EXPECT_EQ(m.one(nullptr, dst[0], s.step), StatusNullPointer);
      EXPECT_EQ(m.one(src[0], nullptr, s.step), StatusNullPointer);
    }
    if (m.ten) {
      EXPECT_EQ(m.ten(nullptr, dst.data(), s.step), StatusNullPointer);
      EXPECT_EQ(m.ten(s.dv100.data(), nullptr, s.step), StatusNullPointer);
    }
    EXPECT_TRUE(s.Rect(0, false));
  }
  // A member with a single macroblock takes no pointer arrays, so it has no entries to test.
  if (m.rule == Single) return;
  struct Case {
    std::vector<bool> src, dst;
    ZynStatus status;
    std::vector<bool> written;
  };
  const std::vector<bool> none(10, false);
  auto at = [](std::initializer_list<int> positions, size_t n = 5) {
    std::vector<bool> v(n, false);
    for (int p : positions) v[size_t(p)] = true;
    return v;
  };
  std::vector<Case> cases;
  switch (m.rule) {
    case EndAtNullSource:
      // A null source ends the list with success: a null at 2 leaves rectangles 0 and 1 written,
      // and a null at 0 writes nothing. A null destination before the end is refused with no
      // output at all.
      cases = {{at({2}), none, StatusOk, {1, 1, 0, 0, 0}},
               {at({0}), none, StatusOk, {0, 0, 0, 0, 0}},
               {at({3}), at({3, 4}), StatusOk, {1, 1, 1, 0, 0}},         // the destinations behind the end are not read
               {at({3}), at({1}), StatusNullPointer, {0, 0, 0, 0, 0}}};  // A2
      break;
    case SkipNullDestination:
      // A null destination skips its macroblock, whose source may then be null too. A null source
      // with a destination present is an error, found before the first write.
      cases = {{at({2}), at({2}), StatusOk, {1, 1, 0, 1, 1}},
               {none, at({0, 4}), StatusOk, {0, 1, 1, 1, 0}},
               {at({3}), none, StatusNullPointer, {0, 0, 0, 0, 0}}};  // A2
      break;
    case AllRequired:
      cases = {{at({4}), none, StatusNullPointer, {0, 0, 0, 0, 0}},
               {none, at({2}), StatusNullPointer, {0, 0, 0, 0, 0}}};
      break;
    case FailWhenReached:
      // Entries are tested as they are reached, so the macroblocks before the bad one are already
      // written when the error is returned. In the last case the destination at 1 is met before
      // the source at 2.
      cases = {{none, at({3}), StatusNullPointer, {1, 1, 1, 0, 0}},
               {at({1}), none, StatusNullPointer, {1, 0, 0, 0, 0}},
               {at({2}), at({1}), StatusNullPointer, {1, 0, 0, 0, 0}}};
      break;
    case Halves:
      cases = {{none, at({9}, 10), StatusNullPointer, std::vector<bool>(10, false)}};  // A2
      break;
    default:
      break;
  }
  for (size_t c = 0; c < cases.size(); ++c) {
    // Each case needs a new scene, since rectangles written by an earlier case would no longer
    // hold the fill.
    Scene s(m, r, 1, 2, false);
    EXPECT_EQ(s.Call(cases[c].src, cases[c].dst), cases[c].status) << c;
    for (size_t i = 0; i < s.out.size(); ++i) EXPECT_TRUE(s.Rect(i, cases[c].written[i])) << "case " << c;
  }
}

// The name becomes part of the test name, so it must be unique in the table and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, To422, testing::ValuesIn(Members()),
                         [](const testing::TestParamInfo<Member>& p) { return p.param.name; });

// Worked values: the clamp, and the means that truncate toward zero.
TEST(To422Cases, WorkedValues) {
  Macroblock mb(384, 0);
  const int16_t luma[4] = {-128, 127, -129, 128};
  for (int i = 0; i < 4; ++i) mb[size_t(i)] = luma[i];
  mb[64 * 5 + 0] = -3, mb[64 * 5 + 1] = 0;  // Cb: the pair between them is -1 -> 127
  mb[64 * 4 + 0] = 3;                       // Cr: 3 and 0 -> 1 -> 129
  // The null second source ends the list after one macroblock, so a single output rectangle is
  // enough.
  const int16_t* src[5] = {mb.data(), nullptr, nullptr, nullptr, nullptr};
  uint8_t out[64 * 8];
  uint8_t* dst[5] = {out, nullptr, nullptr, nullptr, nullptr};
  ASSERT_EQ(zyniYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R(src, dst, 64), StatusOk);
  // In output order: luma -128 and 127 with Cb -3 and Cr 3, then luma -129 and 128, both clamped,
  // with the two means.
  const uint8_t want[8] = {0, 125, 255, 131, 0, 127, 255, 129};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
  // A ZoomOut2 footprint of -1 -1 -1 0 averages to 0, not -1; sixteen values summing to -17 give 127.
  Macroblock z(384, 0);
  z[0] = z[1] = z[8] = -1;
  // The sixteen values are the top left quarter of block 1, picture columns 8 to 11. Reduced by 4
  // that is pixel 2, which is byte 4 of the output row.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) z[size_t(64 + 8 * i + j)] = int16_t(i == 0 && j == 0 ? -2 : -1);
  const int16_t* zs[5] = {z.data(), nullptr, nullptr, nullptr, nullptr};
  uint8_t o2[32 * 4], o4[16 * 2];
  uint8_t *d2[5] = {o2}, *d4[5] = {o4};
  ASSERT_EQ(zyniYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(zs, d2, 32), StatusOk);
  EXPECT_EQ(o2[0], 128);
  ASSERT_EQ(zyniYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(zs, d4, 16), StatusOk);
  EXPECT_EQ(o4[4], 127);
}

}  // namespace
