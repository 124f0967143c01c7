// The blend deinterlacer: weight tables from worked examples, the deinterlacing against its definition, and the
// context's checks.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "vpp/picture.h"
#include "zynqo.h"

namespace {

using namespace vpptest;

// Holds one built weight table by value. The first 256 entries of w weight the spatial estimate
// and the next 256 weight the median, both indexed by the motion measure. The copied
// ctx.pWeightTable does not refer to w, so a test that passes ctx to the deinterlacer must first
// point it at a live vector.
struct Table {
  BlendDeinterlaceContext ctx;
  std::vector<uint16_t> w;
};

// Runs the size query and the caller-buffer init, then copies the result out, because the local
// buffer is gone once this returns. Threshold and constant arrays are local too, so callers don't
// see the reordering or clamping that init may write back.
Table Build(int32_t t0, int32_t t1, double c0, double c1) {
  int32_t size = 0;
  EXPECT_EQ(zyniDeinterlaceBlendGetSize_8u_C1(&size), StatusOk);
  std::vector<uint8_t> buffer(size + 1);
  int32_t thresholds[2] = {t0, t1};
  double constants[2] = {c0, c1};
  BlendDeinterlaceContext* state = nullptr;
  // An odd address: the buffer carries no alignment promise.
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(3, 3, thresholds, constants, &state, buffer.data() + 1), StatusOk);
  Table t;
  // The context sits at an odd address, so it is copied bytewise rather than read through state.
  // The 1024 table bytes follow directly after it.
  memcpy(&t.ctx, buffer.data() + 1, sizeof t.ctx);
  t.w.resize(512);
  memcpy(t.w.data(), buffer.data() + 1 + sizeof t.ctx, 1024);
  EXPECT_EQ(static_cast<void*>(state), buffer.data() + 1);
  EXPECT_EQ(t.ctx.kind, 1);
  // The two halves add up to 256 at each index, which is what lets the blend end in a plain shift
  // by 8.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(t.w[256 + i], 256 - t.w[i]);
  return t;
}

TEST(BlendWeightTable, WorkedExamples) {
  const Table line = Build(10, 30, 0.0, 1.0);
  // The exact slope is 256 * (1 - 0) / (30 - 10) = 12.8, stored as 13, and the intercept is -10 *
  // 12.8 = -128. So w[11] = -128 + 11 * 13 = 15, w[9] = -11 is clamped to 0 and w[30] = 262 is
  // clamped to 256.
  EXPECT_EQ(line.ctx.slope, 13);
  EXPECT_EQ(line.ctx.intercept, -128);
  // 29 is the last index whose weight is still under 256, and 10 is the first whose weight is
  // above 0. Between them, both included, the two estimates are mixed.
  EXPECT_EQ(line.ctx.upperLimit, 29);
  EXPECT_EQ(line.ctx.lowerLimit, 10);
  EXPECT_EQ(line.w[9], 0);
  EXPECT_EQ(line.w[10], 2);
  EXPECT_EQ(line.w[11], 15);
  EXPECT_EQ(line.w[29], 249);
  EXPECT_EQ(line.w[30], 256);

  const Table raised = Build(200, 201, 0.0, 1.0);
  // The exact line would need slope 256 and intercept -51200, which does not fit in 16 bits. The
  // expected line has intercept -32511 and a flatter slope of 163, so w[200] = -32511 + 32600 = 89
  // and w[201] = 252. Full weight is therefore reached at 202, one step after the upper threshold.
  EXPECT_EQ(raised.ctx.slope, 163);
  EXPECT_EQ(raised.ctx.intercept, 256 - 32767);
  EXPECT_EQ(raised.w[200], 89);
  EXPECT_EQ(raised.w[201], 252);
  EXPECT_EQ(raised.w[202], 256);
  EXPECT_EQ(raised.ctx.upperLimit, 201);
  EXPECT_EQ(raised.ctx.lowerLimit, 200);

  // The swapped form builds the same table and rewrites the caller's arrays in order.
  int32_t thresholds[2] = {30, 10};
  double constants[2] = {1.0, 0.0};
  BlendDeinterlaceContext* state = nullptr;
  ASSERT_EQ(zyniDeinterlaceBlendInitAlloc_8u_C2(3, 3, thresholds, constants, &state), StatusOk);
  EXPECT_EQ(thresholds[0], 10);
  EXPECT_EQ(thresholds[1], 30);
  EXPECT_EQ(constants[0], 0.0);
  EXPECT_EQ(constants[1], 1.0);
  // The allocating init reports kind 2 where the caller-buffer init in Build reports 1. Free
  // accepts the allocated context here, while the caller-buffer one is refused in
  // BadArgumentsWriteNothing.
  EXPECT_EQ(state->kind, 2);
  EXPECT_EQ(std::vector<uint16_t>(state->pWeightTable, state->pWeightTable + 512), line.w);
  EXPECT_EQ(zyniDeinterlaceBlendFree_8u_C2(state), StatusOk);
}

TEST(BlendWeightTable, StepsAndClamps) {
  // Equal thresholds leave no line to draw, so the constants 7.0 and -3.0 must have no effect: the
  // weight is 0 below t and 256 from t on. With t = -5 or 0 the table is all 256, and with 256 or
  // 1000 it is all 0.
  for (int32_t t : {-5, 0, 100, 255, 256, 1000}) {
    const Table step = Build(t, t, 7.0, -3.0);
    // The upper limit lies one below the lower, so no motion value falls between them: m < t takes
    // the median and m > t - 1 takes the spatial estimate, with no mixing.
    EXPECT_EQ(step.ctx.upperLimit, t - 1);
    EXPECT_EQ(step.ctx.lowerLimit, t);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(step.w[i], i < t ? 0 : 256) << t;
  }
  const Table extreme = Build(INT32_MIN, INT32_MIN, 0.0, 1.0);
  EXPECT_EQ(extreme.ctx.upperLimit, INT32_MIN);  // t - 1 saturates rather than wrapping

  int32_t thresholds[2] = {0, 50};
  double constants[2] = {1e9, -1e9};
  BlendDeinterlaceContext* state = nullptr;
  ASSERT_EQ(zyniDeinterlaceBlendInitAlloc_8u_C1(3, 3, thresholds, constants, &state), StatusOk);
  // Constants are clamped to the signed 16-bit range, and the clamped values are written back into
  // the caller's array.
  EXPECT_EQ(constants[0], -32768.0);
  EXPECT_EQ(constants[1], 32767.0);
  EXPECT_EQ(zyniDeinterlaceBlendFree_8u_C1(state), StatusOk);

  // Constant weights: 0.5 everywhere (A = 0, B = 128); everything above 1: the spatial estimate alone.
  const Table half = Build(10, 20, 0.5, 0.5);
  // A weight of 128 is neither 0 nor 256 at any index, so the limits must span 0 to 255 and no
  // motion value may skip the blend.
  EXPECT_EQ(half.ctx.upperLimit, 255);
  EXPECT_EQ(half.ctx.lowerLimit, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(half.w[i], 128);
  const Table all = Build(10, 20, 2.0, 3.0);
  // The line through 2.0 at 10 and 3.0 at 20 already equals 1.0 at index 0, so even the first
  // entry is 256 and the later ones are clamped down to it.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(all.w[i], 256);
}

// Negative weights whose recomputed slope would be 0: the line of step 4 stays, and the call succeeds.
TEST(BlendWeightTable, NegativeWeightsKeepTheirLine) {
  for (auto [t0, t1, c0, c1] : {std::tuple{0, 1, -32768.0, -32000.0}, {0, 2, -300.0, -1.0}, {-40, 0, -200.0, 1.0}}) {
    const Table t = Build(t0, t1, c0, c1);
    for (int i = 0; i < 256; ++i) {
      // The expected weight comes from the context's own slope and intercept, so this checks that
      // table and context agree rather than fixed numbers. It is computed in 64 bits so that a
      // large slope times 255 can't overflow before the clamp.
      const int64_t v = int64_t(t.ctx.intercept) + int64_t(i) * t.ctx.slope;
      ASSERT_EQ(t.w[i], std::clamp<int64_t>(v, 0, 256)) << t0 << " " << i;
    }
    // Unlike the step tables, where t = -5 gives a lower limit of -5, a sloped line keeps this
    // limit at 0 or above, even when t0 is -40.
    EXPECT_GE(t.ctx.lowerLimit, 0);
  }
}

TEST(BlendWeightTable, BadArgumentsWriteNothing) {
  std::vector<uint8_t> buffer(2048, 0x55);
  // The thresholds are deliberately in descending order. A successful init would swap them, so
  // finding 30 still in front afterwards shows that a rejected call changes nothing.
  int32_t thresholds[2] = {30, 10};
  double constants[2] = {1.0, 0.0};
  // This pointer is only a marker for the later comparison and is not dereferenced. A failing init
  // must leave it as it is.
  BlendDeinterlaceContext* state = reinterpret_cast<BlendDeinterlaceContext*>(&buffer[7]);
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(3, 3, thresholds, constants, nullptr, buffer.data()), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(3, 3, thresholds, constants, &state, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(3, 3, nullptr, constants, &state, buffer.data()), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C2(3, 3, thresholds, nullptr, &state, buffer.data()), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(2, 3, thresholds, constants, &state, buffer.data()), StatusBadSize);
  EXPECT_EQ(zyniDeinterlaceBlendInitAlloc_8u_C1(3, 2, thresholds, constants, &state), StatusBadSize);
  EXPECT_EQ(zyniDeinterlaceBlendInitAlloc_8u_C1(3, 3, thresholds, constants, nullptr), StatusNullPointer);
  double nan[2] = {NAN, 1.0};
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(3, 3, thresholds, nan, &state, buffer.data()), StatusOutOfRange);
  EXPECT_EQ(zyniDeinterlaceBlendInitAlloc_8u_C2(3, 3, thresholds, nan, &state), StatusOutOfRange);
  EXPECT_EQ(thresholds[0], 30);
  EXPECT_EQ(constants[0], 1.0);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t v) { return v == 0x55; }));
  EXPECT_EQ(state, reinterpret_cast<BlendDeinterlaceContext*>(&buffer[7]));

  int32_t size = 0;
  EXPECT_EQ(zyniDeinterlaceBlendGetSize_8u_C2(nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlendGetSize_8u_C2(&size), StatusOk);
  // The table takes 512 entries of 2 bytes, 1024 in all, after the context. With 4-byte pointers
  // the context is 24 bytes, which gives 1048.
  EXPECT_EQ(size, int32_t(sizeof(BlendDeinterlaceContext) + 1024));
  if (sizeof(void*) == 4) {
    EXPECT_EQ(size, 1048);
  }
  // This valid call has to come after the unchanged-buffer checks, since it fills the buffer and
  // moves state. The context now lives in the caller's memory, so Free must refuse it.
  EXPECT_EQ(zyniDeinterlaceBlendInit_8u_C1(3, 3, thresholds, constants, &state, buffer.data()), StatusOk);
  EXPECT_EQ(zyniDeinterlaceBlendFree_8u_C1(state), StatusContextMismatch);
  EXPECT_EQ(zyniDeinterlaceBlendFree_8u_C1(nullptr), StatusNullPointer);
}

// The definition, reading the weights and limits from the context.
int Rebuilt(const Table& t, const std::vector<Image>& f, int x, int y, int h, int order, int kept) {
  const Image &P = f[0], &C = f[1], &N = f[2];
  // The co-located comparison uses the previous frame when order equals kept, and the next frame
  // otherwise.
  const Image& T = order == kept ? P : N;
  const int a = C.at(x, y - 1), c = C.at(x, y), b = C.at(x, y + 1), med = Median3(a, c, b);
  // Averages how far the line above differs from the previous and next frames, rounding halves up:
  // differences 3 and 4 give (3 + 4 + 1) >> 1 = 4. The result stays within 0 to 255, so m can
  // index the table directly.
  const int m1 = (AbsDiff(P.at(x, y - 1), a) + AbsDiff(N.at(x, y - 1), a) + 1) >> 1;
  const int m2 = (AbsDiff(P.at(x, y + 1), b) + AbsDiff(N.at(x, y + 1), b) + 1) >> 1;
  const int m = std::max((m1 + m2 + 1) >> 1, AbsDiff(c, T.at(x, y)));
  // The first and last pixel have no diagonal neighbours on one side, so the spatial estimate is
  // just the line below when kept is 1, or the line above when it is 0. The limits aren't needed
  // here, as a weight of 0 or 256 gives the same result through the blend.
  if (x < h || x >= C.width - h) return (med * t.w[256 + m] + (kept ? b : a) * t.w[m]) >> 8;
  if (m < t.ctx.lowerLimit) return med;
  const int e = EdgeDirected(C.at(x - h, y - 1), a, C.at(x + h, y - 1), C.at(x - h, y + 1), b, C.at(x + h, y + 1));
  return m > t.ctx.upperLimit ? e : (med * t.w[256 + m] + e * t.w[m]) >> 8;
}

TEST(DeinterlaceBlend, MatchesTheDefinition) {
  zyntest::Random random(21);
  // The three tables cover a slope between limits, a hard step at 3 and constants that lie
  // strictly between 0 and 1.
  const Table tables[] = {Build(10, 30, 0.0, 1.0), Build(3, 3, 0, 0), Build(0, 255, 0.25, 0.75)};
  for (const Table& table : tables)
    for (int channels : {1, 2})
      for (int w : {3, 4, 17, 40})
        for (int h : {3, 4, 7})
          for (int order = 0; order < 2; ++order)
            for (int kept = 0; kept < 2; ++kept)
              for (int copyKept : {0, 1}) {
                const int n = w * channels;
                // A deque can append without copying or moving the planes it already holds.
                std::deque<Plane> planes;
                std::vector<Image> im;
                Image base(n, h);
                for (int& v : base.v) v = int(random.Uniform(0, 255));
                for (int f = 0; f < 3; ++f) {
                  planes.emplace_back(n, h, n + 3 + f, f);
                  Image frame = base;
                  // Each frame strays at most 30 from a common base, so the motion values spread
                  // around the tables' thresholds. Independent random frames would mostly differ
                  // by far more.
                  for (int& v : frame.v) v = std::clamp(v + int(random.Uniform(-30, 30)), 0, 255);
                  Fill(planes.back(), frame);
                  im.push_back(frame);
                }
                Plane dst(n, h, n + 1, 1);
                // The marker value shows which destination samples the call left alone, which
                // matters when kept lines are not copied.
                for (int y = 0; y < h; ++y)
                  for (int x = 0; x < n; ++x) dst.Set(x, y, 0x3C);
                BlendDeinterlaceContext ctx = table.ctx;
                std::vector<uint16_t> weights = table.w;
                ctx.pWeightTable = weights.data();
                if (channels == 1) {
                  // The one-plane form shares one step: lay the three frames into one plane.
                  Plane all(n, 3 * h, n + 2, 3);
                  for (int f = 0; f < 3; ++f)
                    for (int y = 0; y < h; ++y)
                      for (int x = 0; x < n; ++x) all.Set(x, f * h + y, uint8_t(im[f].at(x, y)));
                  const uint8_t* src[3] = {all.Row(0), all.Row(h), all.Row(2 * h)};
                  ASSERT_EQ(zyniDeinterlaceBlend_8u_C1(src, all.Step(), dst.Data(), dst.Step(), w, h, order, kept,
                                                       copyKept, &ctx),
                            StatusOk);
                } else {
                  ASSERT_EQ(zyniDeinterlaceBlend_8u_C2(planes[0].Data(), planes[0].Step(), planes[1].Data(),
                                                       planes[1].Step(), planes[2].Data(), planes[2].Step(), dst.Data(),
                                                       dst.Step(), w, h, order, kept, copyKept, &ctx),
                            StatusOk);
                }
                for (int y = 0; y < h; ++y)
                  for (int x = 0; x < n; ++x) {
                    int want = 0x3C;
                    if (y % 2 == kept)
                      want = copyKept ? im[1].at(x, y) : 0x3C;
                    else if (y == 0 || y == h - 1)
                      want = im[1].at(x, y);
                    else
                      want = Rebuilt(table, im, x, y, channels, order, kept);
                    ASSERT_EQ(dst.Get(x, y), want) << channels << " " << w << "x" << h << " at " << x << "," << y;
                  }
                EXPECT_TRUE(dst.GapsIntact());
              }
}

TEST(DeinterlaceBlend, InPlaceAndStillPictures) {
  // A still picture whose rebuilt lines lie between their neighbours comes out unchanged, also in place.
  const Table t = Build(10, 30, 0.0, 1.0);
  BlendDeinterlaceContext ctx = t.ctx;
  std::vector<uint16_t> weights = t.w;
  ctx.pWeightTable = weights.data();
  const int w = 37, h = 9;
  std::vector<uint8_t> frame(w * h);
  // Each sample is 10 above the one over it and 10 below the one under it, so the median of the
  // three is the sample itself. All frames match, which makes the motion 0, under the lower limit
  // of 10, and the median is taken.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame[y * w + x] = uint8_t(10 * y + (x % 5));
  const std::vector<uint8_t> original = frame;
  const uint8_t* src[3] = {original.data(), frame.data(), original.data()};
  ASSERT_EQ(zyniDeinterlaceBlend_8u_C1(src, w, frame.data(), w, w, h, 0, 0, 1, &ctx), StatusOk);
  EXPECT_EQ(frame, original);
}

TEST(DeinterlaceBlend, BadArgumentsWriteNothing) {
  const Table t = Build(10, 30, 0.0, 1.0);
  BlendDeinterlaceContext ctx = t.ctx, empty = t.ctx;
  std::vector<uint16_t> weights = t.w;
  ctx.pWeightTable = weights.data();
  empty.pWeightTable = nullptr;
  uint8_t src[64] = {}, dst[64];
  memset(dst, 0x77, sizeof dst);
  const uint8_t* planes[3] = {src, src, src};
  const uint8_t* holed[3] = {src, nullptr, src};
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C1(nullptr, 8, dst, 8, 4, 4, 0, 0, 1, &ctx), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C1(planes, 8, dst, 8, 4, 4, 0, 0, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C1(holed, 8, dst, 8, 4, 4, 0, 0, 1, &ctx), StatusNullPointer);
  // Both the missing table and the width of 2 are wrong here. The null pointer has to be reported
  // first; the next call has the same width with a table and gets the size error.
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C1(planes, 8, dst, 8, 2, 4, 0, 0, 1, &empty), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C1(planes, 8, dst, 8, 2, 4, 0, 0, 1, &ctx), StatusBadSize);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C1(planes, 8, dst, 8, 4, 2, 0, 0, 1, &ctx), StatusBadSize);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C2(src, 8, src, 8, nullptr, 8, dst, 8, 3, 3, 0, 0, 1, &ctx), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C2(src, 8, src, 8, src, 8, dst, 8, 3, 3, 0, 0, 1, &empty), StatusNullPointer);
  EXPECT_EQ(zyniDeinterlaceBlend_8u_C2(src, 8, src, 8, src, 8, dst, 8, 3, 2, 0, 0, 1, &ctx), StatusBadSize);
  for (uint8_t v : dst) ASSERT_EQ(v, 0x77);
}

}  // namespace
