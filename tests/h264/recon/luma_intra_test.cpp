// Luma intra macroblocks, checked against the single-block exports they are built from, and each form against its
// twins: flat against default scales, whole against two halves, 8-bit against the record form at 8 bits.
#include <gtest/gtest.h>
#include <algorithm>

#include <cstdlib>
#include <vector>

#include "h264/recon/reference.h"
#include "support/blocks.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// Blocks are numbered by 8x8 quadrant and then within the quadrant, not in raster order: block 6
// is at (8, 4) and block 9 at (4, 8). Levels and cbp bits follow this numbering.
constexpr int kX4[16] = {0, 4, 0, 4, 8, 12, 8, 12, 0, 4, 0, 4, 8, 12, 8, 12};
constexpr int kY4[16] = {0, 0, 4, 4, 0, 0, 4, 4, 8, 8, 12, 12, 8, 8, 12, 12};

// A 40 x 40 plane with the macroblock at (8, 8): its neighbours, and the upper right, lie inside. A step below 40
// makes a plane as wide as the step with the macroblock at (0, 8), whose neighbours then share rows with it.
struct Picture {
  Block<uint8_t> plane;
  int mbOffset;
  // With the default step the macroblock starts at 8 x 43 + 8 = 352 and the rows have gaps. With
  // step 16 it starts at 128 and there are no gaps, so the left neighbour of a row is the last
  // sample of the row above.
  explicit Picture(Random& random, int step = 43)
      : plane(step < 40 ? step : 40, 40, step, step < 40 ? 0 : 1), mbOffset(8 * step + (step < 40 ? 0 : 8)) {
    plane.FillRandom(random, 0, 255);
  }
  uint8_t* Mb() { return plane.Data() + mbOffset; }
  int32_t Step() const { return plane.Step(); }
};

std::vector<int16_t> LevelStream(Random& random, int blocks, int size, int magnitude) {
  std::vector<int16_t> s(size_t(blocks) * size);
  // About one level in five is drawn from the range and the others are 0, which gives sparse
  // blocks.
  for (auto& v : s) v = int16_t(random.Uniform(0, 4) ? 0 : random.Uniform(-magnitude, magnitude));
  return s;
}

// IntraAvailability of 4x4 block k from EdgeFlags, as the macroblock functions derive it.
int Availability4x4(int k, int edgeFlags) {
  // The upper edge holds blocks 0, 1, 4 and 5, the left edge blocks 0, 2, 8 and 10; entries not
  // listed are false.
  static constexpr bool top[16] = {1, 1, 0, 0, 1, 1}, left[16] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1};
  // False where the upper right belongs to a block reconstructed later, such as block 4 for block
  // 3, or to the macroblock on the right, as for blocks 7, 13 and 15.
  static constexpr bool urPossible[16] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0};
  const bool upperMissing = top[k] && (edgeFlags & 4), leftMissing = left[k] && (edgeFlags & 1);
  // Flag 16 speaks for the macroblock's own corner, so it matters to block 0 only. For another
  // edge block the corner lies in the upper row or left column and goes missing with it.
  const bool ulMissing = k == 0 ? (edgeFlags & 16) != 0 : upperMissing || leftMissing;
  // The upper right of block 5 is in another macroblock and has its own flag, so it can be present
  // while the row above is not. EdgeFlags 4 gives block 5 the value 2 | 64 = 66.
  const bool urMissing = k == 5 ? (edgeFlags & 32) != 0 : upperMissing || !urPossible[k];
  return (upperMissing ? 0 : 1) | (leftMissing ? 0 : 2) | (ulMissing ? 0 : 32) | (urMissing ? 0 : 64);
}

// The expected picture is built block by block with the single-block exports: predict, add the
// residual, go on to the next block. That order matters, since later blocks predict from samples
// that earlier ones have finished.
TEST(LumaIntra, FourByFourIsPredictionThenBlockResidual) {
  Random random(31);
  // With a step of 16 each block's neighbours share rows with samples that other blocks write.
  for (int run = 0; run < 80; ++run) {
    const int step = run < 60 ? 43 : 16;
    const int qp = int(random.Uniform(0, 51));
    const int edgeFlags = int(random.Uniform(0, 63));
    int32_t modes[16];
    for (auto& m : modes) m = int32_t(random.Uniform(0, 8));
    // Bit k + 1 stands for block k, so the draw is shifted up by one and bit 0 stays clear.
    const uint32_t cbp = uint32_t(random.Uniform(0, 0xFFFF)) << 1;
    Picture pic(random, step), ref(random, step);
    // Both pictures were filled from the same generator and differ until this copy.
    ref.plane.CopyFrom(pic.plane.Samples());
    std::vector<int16_t> stream = LevelStream(random, 16, 16, 12), copy = stream;
    int16_t* p = stream.data();
    const ZynStatus got =
        zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), modes, cbp, qp, uint8_t(edgeFlags));
    ZynStatus want = StatusOk;
    int16_t* q = copy.data();
    for (int k = 0; k < 16; ++k) {
      uint8_t* b = ref.Mb() + kY4[k] * ref.Step() + kX4[k];
      // One substituting block is enough to set the status of the whole macroblock, and later
      // blocks do not reset it.
      if (zyniPredictIntra_4x4_H264_8u_C1IR(b, ref.Step(), modes[k], Availability4x4(k, edgeFlags)) != StatusOk)
        want = StatusSamplesSubstituted;
      if (cbp & (2u << k)) {
        ASSERT_EQ(
            zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(b, ref.Step(), q, nullptr, b, ref.Step(), qp, 1, nullptr),
            StatusOk);
        // The stream holds levels for coded blocks only, back to back, so the pointer stays where
        // it is for a block whose bit is clear.
        q += 16;
      }
    }
    EXPECT_EQ(got, want) << run;
    EXPECT_EQ(p - stream.data(), q - copy.data());
    EXPECT_EQ(pic.plane.Samples(), ref.plane.Samples()) << run;
    EXPECT_TRUE(pic.plane.GapsIntact());
  }
}

// Four forms get the same samples and levels: the flat one, the one with scales, two halves in
// sequence and the 32-bit record. They must agree on samples, status and the number of levels
// consumed.
TEST(LumaIntra, FourByFourTwinsAgree) {
  Random random(32);
  for (int run = 0; run < 40; ++run) {
    // Legal blocks, whose values stay within 16 bits, so that the 32-bit record form agrees too.
    const int qp = int(random.Uniform(0, 30)), edgeFlags = int(random.Uniform(0, 63));
    int32_t modes[16];
    for (auto& m : modes) m = int32_t(random.Uniform(0, 8));
    const uint32_t cbp = uint32_t(random.Uniform(0, 0xFFFF)) << 1;
    int16_t scale[16];
    // A weight of 16 is neutral, as the scaled rule shifts four bits further right than the flat
    // one; with it both dequantize alike.
    for (int i = 0; i < 16; ++i) scale[i] = int16_t(16 * reference::V(qp, i));
    Picture a(random), b(random), c(random), d(random);
    for (Picture* o : {&b, &c, &d})
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) o->plane.Set(x, y, a.plane.Get(x, y));
    // Dequantized values double with every 6 steps of QP, so the levels are smaller from QP 24 on
    // to keep the blocks within 16 bits.
    const std::vector<int16_t> levels = LevelStream(random, 16, 16, qp < 24 ? 12 : 3);
    // Each form needs its own copy, because the functions overwrite the levels of coded blocks
    // with their residual.
    std::vector<int16_t> sa = levels, sb = levels, sc = levels;
    std::vector<int32_t> sd(levels.begin(), levels.end());
    int16_t *pa = sa.data(), *pb = sb.data(), *pc = sc.data();
    int32_t* pd = sd.data();
    const ZynStatus flat =
        zyniReconstructLumaIntraMB_H264_16s8u_C1R(&pa, a.Mb(), a.Step(), modes, cbp, qp, uint8_t(edgeFlags));
    EXPECT_EQ(zyniReconstructLumaIntra4x4MB_H264_16s8u_C1R(&pb, b.Mb(), b.Step(), modes, cbp, qp, uint8_t(edgeFlags),
                                                           scale, 0),
              flat);
    // Two halves: the lower one with bit 4 clear, bit 16 equal to bit 1 and bit 32 set.
    const int lower = (edgeFlags & 1) | ((edgeFlags & 1) << 4) | 32;
    // The half forms count blocks from bit 0 and the whole form from bit 1: hence cbp >> 1 for
    // blocks 0 to 7 and cbp >> 9 for blocks 8 to 15.
    ZynStatus upperHalf = zyniReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(&pc, c.Mb(), c.Step(), modes, cbp >> 1, qp,
                                                                           uint8_t(edgeFlags), scale, 0);
    // The lower half must run second: it predicts from the rows the upper half has just written,
    // and pc already points past the upper half's levels.
    ZynStatus lowerHalf = zyniReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(
        &pc, c.Mb() + 8 * c.Step(), c.Step(), modes + 8, cbp >> 9, qp, uint8_t(lower), scale, 0);
    EXPECT_EQ(upperHalf == StatusSamplesSubstituted || lowerHalf == StatusSamplesSubstituted ? StatusSamplesSubstituted
                                                                                             : StatusOk,
              flat);
    // A step of 82 bytes is 41 samples, one more than the width. The record takes its step in
    // samples, which is why 41 appears there.
    Block<uint16_t> deep(40, 40, 82, 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) deep.Set(x, y, a.plane.Get(x, y));
    const auto before = d.plane.Samples();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) deep.Set(x, y, before[size_t(y) * 40 + x]);
    ReconParams_32s16u rec{&pd, deep.Data() + 8 * 41 + 8, 41, cbp, qp, scale, 0, 8};
    EXPECT_EQ(zyniReconstructLumaIntra4x4_H264High_32s16u_IP1R(&rec, modes, edgeFlags), flat);
    EXPECT_EQ(pa - sa.data(), pb - sb.data());
    EXPECT_EQ(pa - sa.data(), pc - sc.data());
    EXPECT_EQ(pa - sa.data(), pd - sd.data());
    EXPECT_EQ(a.plane.Samples(), b.plane.Samples());
    EXPECT_EQ(a.plane.Samples(), c.plane.Samples());
    const auto want = a.plane.Samples();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(deep.Get(x, y), want[size_t(y) * 40 + x]) << run;
  }
}

// Modes are not checked up front. A bad one is found when the walk reaches its block, so earlier
// blocks are already written, yet the caller's stream pointer has not moved.
TEST(LumaIntra, ModeFailsWhenItsBlockIsReached) {
  Random random(33);
  Picture pic(random);
  int32_t modes[16] = {2, 2, 2, 2, 2, 2, 9, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  std::vector<int16_t> stream(256, 0);
  // At QP 10 a lone 50 dequantizes to 50 x 32 = 1600 and leaves (1600 + 32) >> 6 = 25 at every
  // position, so a processed block can be told from an untouched one.
  stream[0] = 50;
  int16_t* p = stream.data();
  const auto before = pic.plane.Samples();
  EXPECT_EQ(zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), modes, 0x1FFFE, 10, 0),
            StatusOutOfRange);
  EXPECT_EQ(p, stream.data());
  EXPECT_NE(stream[0], 50);  // block 0 was used as working storage
  const auto after = pic.plane.Samples();
  // Block 6 at (8, 4) and later blocks are untouched; block 0 is written.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(after[size_t(8 + 4 + y) * 40 + 8 + 8 + x], before[size_t(8 + 4 + y) * 40 + 8 + 8 + x]);
  // A bad mode at block 7 leaves its levels as they were, while block 6 beside it is reconstructed.
  modes[6] = 2;
  modes[7] = 9;
  std::vector<int16_t> odd(256, 0);
  // Blocks 6 and 7 are side by side, at (8, 4) and (12, 4). Giving each a level shows whether
  // block 7 was changed along with its neighbour before its mode was refused.
  odd[6 * 16] = odd[7 * 16] = 50;
  p = odd.data();
  EXPECT_EQ(zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), modes, 0x1FFFE, 10, 0),
            StatusOutOfRange);
  EXPECT_NE(odd[6 * 16], 50);
  EXPECT_EQ(odd[7 * 16], 50);
  // The half form never reads entry 8 and up; 8x8 forms fail at block 2 likewise.
  int32_t m8[4] = {0, 1, -1, 0};
  const int16_t scale[64] = {16};
  std::vector<int16_t> s8(256, 0);
  int16_t* q = s8.data();
  EXPECT_EQ(zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&q, pic.Mb(), pic.Step(), m8, 15, 10, 0, scale, 0),
            StatusOutOfRange);
  // Two blocks were finished before block 2 failed, but the pointer still stands at the start.
  EXPECT_EQ(q, s8.data());
  // The same mode array now succeeds, since a half has only blocks 0 and 1. Both are coded, which
  // moves the pointer by 2 x 64 = 128 levels.
  EXPECT_EQ(zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&q, pic.Mb(), pic.Step(), m8, 3, 10, 0, scale, 0),
            StatusOk);
  EXPECT_EQ(q, s8.data() + 128);
}

// A half macroblock reads its eight rows and the neighbours above and to the left of them, nothing below: here the
// plane ends with the half's last row, which the sanitizer build holds the functions to. The samples equal those
// of the same half inside a larger picture.
TEST(LumaIntra, HalfFormsReadNothingBelowTheirRows) {
  Random random(43);
  const int32_t modes[8] = {1, 8, 1, 4, 6, 8, 5, 1};  // all read the left column
  int16_t scale[64];
  for (auto& s : scale) s = int16_t(random.Uniform(16, 40));
  for (int form = 0; form < 3; ++form) {
    Picture big(random);
    // The width of 21 is one left neighbour, 16 samples of the half and the four samples to the
    // upper right that its 4x4 block 5 may use.
    Block<uint8_t> tight(21, 9, 21);  // the column to the left, the row above with its upper right
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 21; ++x) tight.Set(x, y, big.Mb()[(y - 1) * big.Step() + x - 1]);
    // Each form consumes 128 of these levels: eight blocks of 16 or two blocks of 64.
    const std::vector<int16_t> levels = LevelStream(random, 8, 64, 20);
    std::vector<int16_t> a = levels, b = levels;
    int16_t *pa = a.data(), *pb = b.data();
    auto run = [&](int16_t** p, uint8_t* half, int32_t step) {
      switch (form) {
        case 0:
          return zyniReconstructLumaIntraHalfMB_H264_16s8u_C1R(p, half, step, modes, 0xFF, 20, 0);
        case 1:
          return zyniReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(p, half, step, modes, 0xFF, 20, 0, scale, 0);
        default:
          // This form takes only the first two modes, 1 and 8. Both predict from the left side, so
          // the four samples to the upper right are enough although an 8x8 block could use eight.
          return zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(p, half, step, modes, 3, 20, 0, scale, 0);
      }
    };
    ASSERT_EQ(run(&pa, big.Mb(), big.Step()), StatusOk) << form;
    // The offset skips the row above (21 samples) and the left column (1), so the half starts at
    // (1, 1) of the tight plane.
    ASSERT_EQ(run(&pb, tight.Data() + 21 + 1, 21), StatusOk) << form;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(tight.Get(1 + x, 1 + y), big.Mb()[y * big.Step() + x]) << form;
    EXPECT_EQ(pa - a.data(), pb - b.data());
    EXPECT_EQ(a, b);
  }
}

TEST(LumaIntra, BadArgumentsWriteNothing) {
  Random random(34);
  Picture pic(random);
  const auto before = pic.plane.Samples();
  int32_t modes[16] = {};
  int16_t levels[256] = {};
  int16_t* p = levels;
  int16_t* none = nullptr;
  const int16_t scale[64] = {16};
  uint8_t* mb = pic.Mb();
  const int32_t st = pic.Step();
  // Some calls carry two faults to fix the order of the checks: step 0 with QP 52 reports the
  // step, and mode 4 with QP 52 is out of range either way. The flags 4, 1 and 16 remove what
  // modes 0, 1 and 3 need: the upper row, the left column and the corner.
  const ZynStatus got[] = {
      zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, mb, st, nullptr, 2, 0, 0),
      zyniReconstructLumaIntraMB_H264_16s8u_C1R(&none, mb, st, modes, 0, 0, 0),
      zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, mb, st, modes, 2, 52, 0),
      zyniReconstructLumaIntraHalfMB_H264_16s8u_C1R(&p, mb, 0, modes, 2, 52, 0),
      zyniReconstructLumaIntra4x4MB_H264_16s8u_C1R(&p, mb, st, modes, 2, 0, 0, nullptr, 0),
      zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&p, mb, st, modes, 1, -1, 0, scale, 0),
      zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, mb, st, 0, 1, 0, 4),
      zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, mb, st, 1, 1, 0, 1),
      zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, mb, st, 3, 1, 0, 16),
      zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, mb, st, 4, 1, 0, 0),
      zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, mb, st, 4, 1, 52, 0),
      zyniReconstructLumaIntra_16x16MB_H264_16s8u_C1R(&p, mb, st, 2, 1, 0, 0, nullptr, 0),
  };
  const ZynStatus want[] = {StatusNullPointer,
                            StatusNullPointer,
                            StatusOutOfRange,
                            StatusBadStep,
                            StatusNullPointer,
                            StatusOutOfRange,
                            StatusPredictionUnavailable,
                            StatusPredictionUnavailable,
                            StatusPredictionUnavailable,
                            StatusOutOfRange,
                            StatusOutOfRange,
                            StatusNullPointer};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(got[i], want[i]) << i;
  int32_t wide[256] = {};
  int32_t* q = wide;
  uint16_t plane[64 * 64] = {};
  ReconParams_32s16u rec{&q, plane + 65, 0, 1, 0, scale, 0, 10};
  EXPECT_EQ(zyniReconstructLumaIntra16x16_H264High_32s16u_IP1R(&rec, 2, 0), StatusBadStep);
  // The record still has step 0 here, so a null mode array is reported ahead of a bad step.
  EXPECT_EQ(zyniReconstructLumaIntra4x4_H264High_32s16u_IP1R(&rec, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(&rec, modes, 0), StatusBadStep);
  rec.srcDstStep = 64;
  // At 10 bits QP may go up to 51 + 6 x 2 = 63, which makes 64 the first value refused.
  rec.qp = 64;
  EXPECT_EQ(zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(&rec, modes, 0), StatusOutOfRange);
  EXPECT_EQ(zyniReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(&rec, modes, 0), StatusOutOfRange);
  EXPECT_EQ(p, levels);
  EXPECT_EQ(q, wide);
  EXPECT_EQ(pic.plane.Samples(), before);
  for (uint16_t v : plane) EXPECT_EQ(v, 0);
}

// The expected picture is one prediction for the whole macroblock, then the DC block through its
// own transform, then 16 residuals that each take their DC from that result.
TEST(LumaIntra, SixteenBySixteenIsPredictionDcAndBlocks) {
  Random random(35);
  for (int run = 0; run < 40; ++run) {
    const int qp = int(random.Uniform(0, 51)), mode = int(random.Uniform(0, 3));
    // Every fourth run codes every block, a third of them without AC levels.
    const bool full = run % 4 == 0;
    const uint32_t cbp = full ? 0x1FFFF : uint32_t(random.Uniform(0, 0x1FFFF));
    Picture pic(random), ref(random);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ref.plane.Set(x, y, pic.plane.Get(x, y));
    // The 17 blocks are the DC block, whose cbp bit is 0, followed by up to 16 blocks for bits 1
    // to 16. Block k therefore starts at 16 + 16 x k when every block is coded.
    std::vector<int16_t> stream = LevelStream(random, 17, 16, 12);
    if (full)
      for (int k = 0; k < 16; k += 3)
        for (int i = 1; i < 16; ++i) stream[16 + 16 * k + i] = 0;
    std::vector<int16_t> copy = stream;
    bool acZero[16] = {};
    // The random levels may leave further blocks without AC besides those cleared above, so the
    // flags are taken from the stream itself.
    for (int k = 0; full && k < 16; ++k)
      acZero[k] = std::all_of(stream.begin() + 16 + 16 * k + 1, stream.begin() + 16 + 16 * k + 16,
                              [](int16_t v) { return v == 0; });
    int16_t* p = stream.data();
    const bool scaled = run % 2;
    int16_t scale[16];
    for (int i = 0; i < 16; ++i) scale[i] = int16_t(16 * reference::V(qp, i));
    const ZynStatus got =
        scaled ? zyniReconstructLumaIntra_16x16MB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), mode, cbp, qp, 0, scale, 0)
               : zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), mode, cbp, qp, 0);
    ASSERT_EQ(got, StatusOk);
    // This prediction uses only samples outside the macroblock, so it can be done in full before
    // the first residual is added.
    ASSERT_EQ(zyniPredictIntra_16x16_H264_8u_C1IR(ref.Mb(), ref.Step(), mode, 1 | 2 | 32), StatusOk);
    int16_t* q = copy.data();
    int16_t dc[16] = {};
    if (cbp & 0x1FFFF) {
      if (cbp & 1) {
        // The DC levels are transformed in a separate array, which stays all zero when bit 0 is
        // clear.
        for (int i = 0; i < 16; ++i) dc[i] = q[i];
        ASSERT_EQ(zyniTransformDequantLumaDC_H264_16s_C1I(dc, qp), StatusOk);
        q += 16;
      }
      for (int k = 0; k < 16; ++k) {
        uint8_t* b = ref.Mb() + kY4[k] * ref.Step() + kX4[k];
        // The DC values are in raster order while k is not: block 4 at (8, 0) takes dc[2] and
        // block 2 at (0, 4) takes dc[4].
        const int16_t* d = &dc[(kY4[k] / 4) * 4 + kX4[k] / 4];
        int16_t zeros[16] = {};
        // A block without its cbp bit can still have a DC value, so it goes through the transform
        // with zero levels and consumes nothing from the stream.
        int16_t* block = (cbp & (2u << k)) ? q : zeros;
        ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(b, ref.Step(), block, d, b, ref.Step(), qp, 1, nullptr),
                  StatusOk);
        if (cbp & (2u << k)) q += 16;
      }
    }
    EXPECT_EQ(p - stream.data(), q - copy.data());
    EXPECT_EQ(pic.plane.Samples(), ref.plane.Samples()) << run;
    // A block without AC levels keeps its dequantized values, its DC from the DC block; the others their residual.
    for (int k = 0; full && k < 16; ++k)
      for (int i = 0; i < 16; ++i) {
        // By now copy holds the residuals that the single-block export left in place, which serve
        // as the expected values for blocks with AC levels.
        const int16_t want = !acZero[k] ? copy[16 + 16 * k + i] : i ? 0 : dc[(kY4[k] / 4) * 4 + kX4[k] / 4];
        ASSERT_EQ(stream[16 + 16 * k + i], want) << run << " " << k << " " << i;
      }
  }
}

TEST(LumaIntra, SixteenBySixteenBypassAndDepth) {
  // Bypass: the DC block is taken as it stands, a block without AC levels changes only its upper-left sample.
  Random random(36);
  Picture pic(random);
  int16_t stream[32] = {};
  // DC value i goes to the block at raster position i, and with bypass it is added as it is.
  // Distinct values show whether each one reaches the right block.
  for (int i = 0; i < 16; ++i) stream[i] = int16_t(i);
  stream[16 + 5] = 3;  // AC block of block 0
  const int16_t scale[16] = {16};
  int16_t* p = stream;
  const auto before = pic.plane.Samples();
  // Flags 5 remove both the upper row and the left column, so DC mode falls back to the mid value
  // 128. The cbp of 1 | 2 codes the DC block and block 0.
  ASSERT_EQ(zyniReconstructLumaIntra_16x16MB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), 2, 1 | 2, 0, 5, scale, 1),
            StatusOk);
  EXPECT_EQ(p, stream + 32);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(stream[i], i);
  EXPECT_EQ(stream[16], 0);  // block 0's DC value
  const auto after = pic.plane.Samples();
  const int mid = after[size_t(8) * 40 + 8];
  EXPECT_EQ(mid, 128);                         // block 0: 128 + 0
  EXPECT_EQ(after[size_t(9) * 40 + 9], 131);   // its AC level 3 at (1, 1)
  EXPECT_EQ(after[size_t(8) * 40 + 12], 129);  // block 1: DC value 1 at its corner
  EXPECT_EQ(after[size_t(8) * 40 + 13], 128);
  (void)before;
  // Depth 10: the mid value is 512 and the record form works at 32 bits.
  std::vector<uint16_t> plane(17 * 17, 0);
  int32_t levels[16] = {};
  int32_t* q = levels;
  // The plane is 17 samples wide, so offset 18 is (1, 1) and the macroblock fills the rest. QP 63
  // is the top value at 10 bits, and cbp 0 leaves the prediction alone.
  ReconParams_32s16u rec{&q, plane.data() + 18, 17, 0, 63, scale, 0, 10};
  ASSERT_EQ(zyniReconstructLumaIntra16x16_H264High_32s16u_IP1R(&rec, 2, 5), StatusOk);
  EXPECT_EQ(plane[18], 512);
  EXPECT_EQ(plane[18 + 15 * 17 + 15], 512);
  EXPECT_EQ(plane[0], 0);
}

// The reference filtering and the nine 8x8 modes against the standard's equations, for mixes of missing neighbours,
// at 8 and at 10 bits. The half forms predict blocks 0 and 1 (cbp 0); block 1 predicts from block 0.
TEST(LumaIntra, EightByEightPredictionMatchesTheStandard) {
  Random random(41);
  constexpr int kEdgeFlags[] = {0, 1, 4, 16, 32, 5, 17, 20, 21, 36, 53};
  for (int bitDepth : {8, 10})
    for (int edgeFlags : kEdgeFlags)
      for (int32_t mode = 0; mode <= 8; ++mode) {
        const int mid = 1 << (bitDepth - 1);
        Block<uint16_t> plane(40, 40, 80, 0);
        plane.FillRandom(random, 0, (1 << bitDepth) - 1);
        const auto before = plane.Samples();
        // One flag covers the row above both blocks, so it also decides the upper right of block 0
        // and the corner of block 1. The left neighbour of block 1 is block 0, which is always
        // there.
        const bool upper = !(edgeFlags & 4);
        // Upper, left, upper-left and upper-right presence of blocks 0 and 1.
        const bool present[2][4] = {{upper, !(edgeFlags & 1), !(edgeFlags & 16), upper},
                                    {upper, true, upper, !(edgeFlags & 32)}};
        for (int k = 0; k < 2; ++k) {
          const int bx = 8 + 8 * k;
          auto p = [&](int x, int y) { return int(plane.Get(bx + x, 8 + y)); };
          // The whole block is computed before its samples are stored, and it is stored before
          // block 1 is predicted, since p reads the plane as it currently stands.
          const auto pred =
              reference::Intra8x8(mode, p, present[k][0], present[k][1], present[k][2], present[k][3], mid);
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) plane.Set(bx + x, 8 + y, uint16_t(pred[size_t(8 * y + x)]));
        }
        const auto want = plane.Samples();
        const int32_t modes[2] = {mode, mode};
        const int16_t scale[64] = {16};
        int16_t none16[1];
        int32_t none32[1];
        int16_t* p16 = none16;
        int32_t* p32 = none32;
        // The expected samples were built in this same plane, so the original ones must be put
        // back before the function runs on it.
        plane.CopyFrom(before);
        if (bitDepth == 8) {
          Block<uint8_t> bytes(40, 40, 43, 1);
          bytes.CopyFrom(std::vector<uint8_t>(before.begin(), before.end()));
          ASSERT_EQ(zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&p16, bytes.Data() + 8 * 43 + 8, 43, modes, 0, 0,
                                                                     uint8_t(edgeFlags), scale, 0),
                    StatusOk);
          EXPECT_EQ(bytes.Samples(), std::vector<uint8_t>(want.begin(), want.end())) << mode << " " << edgeFlags;
        }
        ReconParams_32s16u rec{&p32, plane.Data() + 8 * 40 + 8, 40, 0, 0, scale, 0, bitDepth};
        ASSERT_EQ(zyniReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(&rec, modes, edgeFlags), StatusOk);
        EXPECT_EQ(plane.Samples(), want) << mode << " " << edgeFlags << " " << bitDepth;
      }
}

// The whole form, two halves and the 32-bit record must agree for random edge flags. StatusOk is
// expected throughout: the 8x8 forms do not report missing neighbours the way the 4x4 forms do.
TEST(LumaIntra, EightByEightTwinsAgreeAndSubstitute) {
  Random random(37);
  for (int run = 0; run < 40; ++run) {
    // Every fourth run bypasses the transform.
    const uint8_t bypass = run % 4 == 0;
    const int qp = bypass ? 0 : int(random.Uniform(0, 51)), edgeFlags = int(random.Uniform(0, 63));
    int32_t modes[4];
    for (auto& m : modes) m = int32_t(random.Uniform(0, 8));
    // Bit k stands for 8x8 block k with no offset, so the lower half below gets cbp >> 2 and the
    // modes from entry 2.
    const uint32_t cbp = uint32_t(random.Uniform(0, 15));
    int16_t scale[64];
    for (auto& s : scale) s = int16_t(random.Uniform(12, 40));
    Picture a(random), c(random);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) c.plane.Set(x, y, a.plane.Get(x, y));
    Block<uint16_t> deep(40, 40, 80, 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) deep.Set(x, y, a.plane.Get(x, y));
    const std::vector<int16_t> levels = LevelStream(random, 4, 64, 6);
    std::vector<int16_t> sa = levels, sc = levels;
    std::vector<int32_t> sd(levels.begin(), levels.end());
    int16_t *pa = sa.data(), *pc = sc.data();
    int32_t* pd = sd.data();
    ASSERT_EQ(zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&pa, a.Mb(), a.Step(), modes, cbp, qp, uint8_t(edgeFlags),
                                                           scale, bypass),
              StatusOk);
    // The lower half has the upper one above it, so flag 4 is clear. Its corner lies in the left
    // column and is missing with it, and its upper right is in the macroblock to the right.
    // EdgeFlags 21 becomes 1 | 16 | 32 = 49.
    const int lower = (edgeFlags & 1) | ((edgeFlags & 1) << 4) | 32;
    ASSERT_EQ(zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&pc, c.Mb(), c.Step(), modes, cbp, qp,
                                                               uint8_t(edgeFlags), scale, bypass),
              StatusOk);
    ASSERT_EQ(zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&pc, c.Mb() + 8 * c.Step(), c.Step(), modes + 2,
                                                               cbp >> 2, qp, uint8_t(lower), scale, bypass),
              StatusOk);
    ReconParams_32s16u rec{&pd, deep.Data() + 8 * 40 + 8, 40, cbp, qp, scale, bypass, 8};
    ASSERT_EQ(zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(&rec, modes, edgeFlags), StatusOk);
    EXPECT_EQ(a.plane.Samples(), c.plane.Samples()) << run;
    EXPECT_EQ(sa, sc);
    EXPECT_EQ(pa - sa.data(), pd - sd.data());
    const auto want = a.plane.Samples();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(deep.Get(x, y), want[size_t(y) * 40 + x]) << run;
  }
  // Levels whose row results fit 16 bits but whose columns do not (the 8-bit form then works at 32 bits), and a
  // block with a DC level only: the 8-bit form still equals the record form at 8 bits.
  {
    Picture a(random);
    Block<uint16_t> deep(40, 40, 80, 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) deep.Set(x, y, a.plane.Get(x, y));
    std::vector<int16_t> levels(4 * 64);
    // With scale 16 at QP 3, 12000 dequantizes to (12000 x 16 + 32) >> 6 = 3000. The row pass
    // reaches 3000 + 4500 = 7500, which fits 16 bits, but eight equal rows add up to 55313 in the
    // first column, which does not.
    for (int b = 0; b < 3; ++b)
      for (int y = 0; y < 8; ++y)
        levels[64 * b + 8 * y] = levels[64 * b + 8 * y + 1] = int16_t(b == 1 ? -12000 : 12000);
    // The DC-only block: 900 dequantizes to 225, and the residual is (225 + 32) >> 6 = 4 at every
    // position.
    levels[3 * 64] = 900;
    int16_t scale[64];
    std::fill(scale, scale + 64, int16_t(16));
    std::vector<int16_t> sa = levels;
    std::vector<int32_t> sd(levels.begin(), levels.end());
    int16_t* pa = sa.data();
    int32_t* pd = sd.data();
    const int32_t modes[4] = {0, 1, 3, 4};
    ASSERT_EQ(zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&pa, a.Mb(), a.Step(), modes, 15, 3, 0, scale, 0), StatusOk);
    ReconParams_32s16u rec{&pd, deep.Data() + 8 * 40 + 8, 40, 15, 3, scale, 0, 8};
    ASSERT_EQ(zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(&rec, modes, 0), StatusOk);
    // The residuals are shifted down by 6 before they are stored, so even 55313 ends as 864 and
    // fits the 16-bit stream without loss.
    EXPECT_EQ(std::vector<int32_t>(sa.begin(), sa.end()), sd);
    const auto want = a.plane.Samples();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(deep.Get(x, y), want[size_t(y) * 40 + x]) << x << ", " << y;
  }
  // EdgeFlags 53: block 0 predicts 128 whatever its mode.
  for (int mode = 0; mode <= 8; ++mode) {
    Picture pic(random);
    int32_t modes[4] = {mode, 0, 0, 0};
    const int16_t scale[64] = {16};
    int16_t none[1];
    int16_t* p = none;
    ASSERT_EQ(zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), modes, 0, 0, 53, scale, 0),
              StatusOk);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(pic.Mb()[y * pic.Step() + x], 128) << mode;
  }
  // Vertical prediction of block 1 shows its filtered row above; with the upper right missing (flag 32) the
  // copies of p[7, -1] are smoothed with it, so entry 8 becomes (p[6] + 3 p[7] + 2) >> 2.
  Picture pic(random);
  // This points at p[0, -1] of block 1, so above[-1] is its upper-left neighbour, which the filter
  // needs for the first entry.
  uint8_t* above = pic.Mb() - pic.Step() + 8;
  int q[18];
  q[0] = above[-1];
  for (int x = 0; x < 8; ++x) q[1 + x] = above[x];
  // Entries are shifted by one to make room for the corner: q[8] is p[7, -1], and the missing
  // samples from p[8, -1] on repeat it.
  for (int x = 8; x < 17; ++x) q[1 + x] = q[8];
  int32_t modes[4] = {0, 0, 0, 0};
  const int16_t scale[64] = {16};
  int16_t none[1];
  int16_t* p = none;
  ASSERT_EQ(zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&p, pic.Mb(), pic.Step(), modes, 0, 0, 32, scale, 0),
            StatusOk);
  for (int x = 0; x < 8; ++x) {
    const int want = (q[x] + 2 * q[x + 1] + q[x + 2] + 2) >> 2;
    // Vertical prediction copies the filtered row downwards and cbp 0 adds no residual, so all
    // eight rows show the filter's output directly.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(pic.Mb()[y * pic.Step() + 8 + x], want) << x;
  }
  // The same value as the loop's at x = 7, written out: q[9] is a copy of q[8], which raises its
  // weight from 2 to 3.
  EXPECT_EQ(pic.Mb()[8 + 7], (q[7] + 3 * q[8] + 2) >> 2);
}

}  // namespace
