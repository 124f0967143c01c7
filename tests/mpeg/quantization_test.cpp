/*
 * Exercises the H.263, MPEG-4 and MPEG-2 quantizers and their inverses by recomputing each
 * expected block in wide plain integer or double arithmetic and comparing all 64 values. The
 * randomized tests draw a block, derive the parameters from residues of the trial number, build
 * the expected result, then let the library overwrite its own copy of the block. The MPEG-4 calls
 * additionally need a specification that the matching init call has written into caller memory
 * beforehand. The other tests pin hand-computed values, or check that refused arguments give the
 * right status and leave block and count untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "coefficient_block.h"
#include "zynqo.h"

namespace {

using zyntest::Coefficients;
using V = std::vector<int16_t>;

int64_t Sgn(int64_t v) { return (v > 0) - (v < 0); }
int64_t Clip(int64_t v, int64_t lo, int64_t hi) { return std::min(hi, std::max(lo, v)); }
// Fixed-point reciprocal of 2 * qp with 16 fraction bits, pushed upward so that exact multiples do
// not fall one short. For qp 5 it is 6554: 10 * 6554 >> 16 is 1, whereas 10 * 6553 >> 16 would be
// 0.
int64_t Recip(int qp) { return 65536 / (2 * qp) + 1; }

// Takes pairs of position and value; the other positions hold fill. Positions are not checked, so
// they must lie in 0 to 63, and a repeated position keeps its last value.
V At(std::vector<std::pair<int, int>> values, int fill = 0) {
  V b(64, int16_t(fill));
  for (auto [i, v] : values) b[i] = int16_t(v);
  return b;
}

// Random blocks of three kinds: small levels, legal coefficients, and anything at all.
V RandomBlock(zyntest::Random& random, int kind) {
  V b(64);
  for (auto& v : b) {
    const int64_t range = kind == 0 ? 40 : kind == 1 ? 2048 : 32768;
    // The clip keeps the cast in range: for kind 2 the upper bound handed to Uniform is 32768, one
    // more than int16_t holds.
    v = int16_t(Clip(random.Uniform(-range, range), -32768, 32767));
    // Sprinkles zeros among the first two kinds, so the nonzero counts and the branches that skip
    // zero levels are exercised.
    if (kind < 2 && random.Uniform(0, 2) == 0) v = 0;
  }
  // Guarantees the one value whose magnitude does not fit in int16_t, which an absolute value or
  // negation done in 16 bits would get wrong.
  if (kind == 2) b[random.Uniform(0, 63)] = -32768;
  return b;
}

TEST(H263Quantization, ForwardMatchesTheTextbook) {
  zyntest::Random random(11);
  for (int trial = 0; trial < 600; ++trial) {
    const V src = RandomBlock(random, trial % 3);
    const int qp = int(random.Uniform(1, 31)), mq = trial % 2, form = trial % 5 % 3;  // inter, intra, Annex I
    V expected(64);
    int64_t count = 0;
    // h shrinks the magnitude in the inter form and o enlarges it in Annex I. For qp 10 they are 5
    // and 7, so the first nonzero level appears at magnitude 25 for inter, 20 for plain intra and
    // 13 for Annex I.
    const int64_t r = Recip(qp), h = qp >> 1, o = (3 * qp) >> 2;
    for (int i = 0; i < 64; ++i) {
      const int64_t c = src[i], a = std::abs(c);
      int64_t level = 0;
      if (form == 0) {
        if (c - h >= 2 * qp) level = ((c - h) * r) >> 16;
        // The shift is applied to the positive magnitude and the sign added afterwards. Shifting a
        // negative product would round away from zero and break the symmetry with the line above.
        if (c + h <= -2 * qp) level = -(((-c - h) * r) >> 16);
      } else if (form == 1) {
        if (a >= 2 * qp) level = Sgn(c) * ((a * r) >> 16);
      } else {
        if (c + o >= 2 * qp) level = ((c + o) * r) >> 16;
        if (c - o <= -2 * qp) level = -(((o - c) * r) >> 16);
      }
      if ((form == 2 ? true : qp < 8) && !mq) level = Clip(level, -127, 127);
      expected[i] = int16_t(level);
      // Leaves out the plain intra DC, whose level is replaced below and then counted exactly once
      // whatever its value.
      count += level != 0 && !(form == 1 && i == 0);
    }
    if (form == 1) {
      // The DC is divided by 8 with rounding, independent of qp. Only the exact results 0 and 255
      // are replaced, by 1 and 254; negative and larger ones pass through, so -100 gives -96 >> 3
      // = -12.
      int64_t dc = (int64_t(src[0]) + 4) >> 3;
      expected[0] = int16_t(dc == 0 ? 1 : dc == 255 ? 254 : dc);
      ++count;
    }
    Coefficients block(src);
    // A count cannot be negative, so -1 would show up if the function never stored one.
    int32_t n = -1;
    const ZynStatus s = form == 0 ? zyniQuantInter_H263_16s_C1I(block.Data(), qp, &n, mq)
                                  : zyniQuantIntra_H263_16s_C1I(block.Data(), qp, &n, form == 2, mq);
    ASSERT_EQ(s, StatusOk);
    ASSERT_EQ(block.Values(), expected) << trial;
    EXPECT_EQ(n, count) << trial;
  }
}

TEST(H263Quantization, WorkedExamples) {
  struct Case {
    int form, qp, mq, in, out;  // form: 0 inter, 1 intra AC, 2 Annex I
  } cases[] = {{0, 1, 0, 2, 1}, {0, 1, 0, 300, 127}, {0, 1, 1, 300, 150}, {2, 10, 0, 30000, 127}};
  for (const Case& c : cases) {
    // Position 1 keeps the value clear of the special DC rule of plain intra.
    Coefficients block(At({{1, c.in}}));
    int32_t n;
    if (c.form == 0)
      zyniQuantInter_H263_16s_C1I(block.Data(), c.qp, &n, c.mq);
    else
      zyniQuantIntra_H263_16s_C1I(block.Data(), c.qp, &n, c.form == 2, c.mq);
    EXPECT_EQ(block[1], c.out);
  }
  for (auto [dc, out] : std::vector<std::pair<int, int>>{{2040, 254}, {0, 1}, {3, 1}, {-100, -12}}) {
    Coefficients block(At({{0, dc}}));
    int32_t n = 0;
    zyniQuantIntra_H263_16s_C1I(block.Data(), 5, &n, 0, 0);
    EXPECT_EQ(block[0], out);
    EXPECT_EQ(n, 1);
  }
}

TEST(H263Quantization, InverseMatchesTheTextbook) {
  zyntest::Random random(12);
  for (int trial = 0; trial < 600; ++trial) {
    const V src = RandomBlock(random, trial % 3);
    const int qp = int(random.Uniform(1, 31)), mq = trial % 2, form = trial % 5 % 3;
    const int last = int(random.Uniform(0, 63));
    // Starting from the source means that everything after last is expected to come back
    // unchanged.
    V expected = src;
    // The offset is always odd, which makes every reconstructed value odd before clipping: level 2
    // gives 16 + 3 = 19 for qp 4 and 20 + 5 = 25 for qp 5.
    const int64_t h = qp & 1 ? qp : qp - 1;
    for (int i = form == 1 ? 1 : 0; i <= last; ++i) {
      const int64_t l = src[i];
      if (form == 2) {
        expected[i] = int16_t(uint32_t(2 * qp * l));
        continue;
      }
      if (!l) continue;
      int64_t rec = 2 * l * qp + Sgn(l) * h;
      // With mq set the value is not clipped and keeps just its low 16 bits, as the cast below
      // does.
      if (!mq) rec = Clip(rec, -2048, 2047);
      expected[i] = int16_t(uint32_t(rec));
    }
    // The plain intra DC is scaled by 8 for any last, including 0, and wraps to 16 bits. Through
    // uint16_t a DC of -3 still ends as -24.
    if (form == 1) expected[0] = int16_t(8 * uint16_t(src[0]));
    Coefficients block(src);
    const ZynStatus s = form == 0 ? zyniQuantInvInter_H263_16s_C1I(block.Data(), last, qp, mq)
                                  : zyniQuantInvIntra_H263_16s_C1I(block.Data(), last, qp, form == 2, mq);
    ASSERT_EQ(s, StatusOk);
    ASSERT_EQ(block.Values(), expected) << trial << " form " << form << " last " << last;
  }
}

TEST(H263Quantization, RefuseBadArgumentsWritingNothing) {
  Coefficients block;
  // The block of fives and the count of -7 are markers that all the refused calls below share; the
  // two checks at the end show that none of them wrote anything.
  block.Fill(5);
  int32_t n = -7;
  EXPECT_EQ(zyniQuantInter_H263_16s_C1I(nullptr, 4, &n, 0), StatusNullPointer);
  EXPECT_EQ(zyniQuantInter_H263_16s_C1I(block.Data(), 4, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniQuantInter_H263_16s_C1I(block.Data(), 0, &n, 0), StatusBadQuantizer);
  EXPECT_EQ(zyniQuantIntra_H263_16s_C1I(block.Data(), 32, &n, 0, 0), StatusBadQuantizer);
  EXPECT_EQ(zyniQuantInvInter_H263_16s_C1I(nullptr, 3, 4, 0), StatusNullPointer);
  EXPECT_EQ(zyniQuantInvInter_H263_16s_C1I(block.Data(), 3, 0, 0), StatusBadQuantizer);
  // Here last must be 0 to 63. The MPEG-4 inverses differ in that they also take -1.
  EXPECT_EQ(zyniQuantInvInter_H263_16s_C1I(block.Data(), -1, 4, 0), StatusOutOfRange);
  EXPECT_EQ(zyniQuantInvIntra_H263_16s_C1I(block.Data(), 64, 4, 0, 0), StatusOutOfRange);
  EXPECT_EQ(block.Values(), V(64, 5));
  EXPECT_EQ(n, -7);
}

// MPEG-4: specifications in caller memory at every alignment.
struct Spec {
  // 412 bytes is the larger of the sizes the library reports, and 16 more leave room for any
  // offset from 0 to 15. The vector starts zeroed, which the test of a failed init relies on to
  // recognise unwritten bytes.
  std::vector<uint8_t> memory = std::vector<uint8_t>(412 + 16);
  void* At(int misalign) { return memory.data() + misalign; }
};

// Step size of the MPEG-4 intra DC, piecewise in qp. For example qp 3 gives 8 for both planes, qp
// 10 gives 18 for luminance and 11 for chrominance, and qp 30 gives 44 and 24.
int DcScaler(int qp, bool chroma) {
  if (qp <= 4) return 8;
  if (!chroma) return qp <= 8 ? 2 * qp : qp <= 24 ? qp + 8 : 2 * qp - 16;
  return qp <= 24 ? (qp + 13) >> 1 : qp - 6;
}

TEST(Mpeg4Quantization, ForwardMatchesTheTextbook) {
  zyntest::Random random(13);
  std::vector<uint8_t> matrix(64);
  for (auto& w : matrix) w = uint8_t(random.Uniform(1, 255));
  for (int trial = 0; trial < 800; ++trial) {
    const bool intra = trial % 2, withMatrix = trial % 3 == 0;
    // Eight-bit specifications stop at qp 31, while 10 bits allow more, so the larger quantizers
    // are drawn only there. A type of 1 means chrominance.
    const int bits = trial % 7 < 4 ? 8 : 10, qp = int(random.Uniform(1, bits < 9 ? 31 : 60)), type = trial % 5 % 2;
    Spec spec;
    void* p = spec.At(int(random.Uniform(0, 15)));
    // The init function must match the later call, intra or inter. A null matrix selects the
    // method without weights.
    ASSERT_EQ(
        (intra ? zyniQuantIntraInit_MPEG4 : zyniQuantInterInit_MPEG4)(withMatrix ? matrix.data() : nullptr, p, bits),
        StatusOk);
    const V src = RandomBlock(random, trial % 3 == 2 ? 1 : trial % 3);
    V expected(64);
    int64_t count = 0;
    // The reciprocal is used only on the 8-bit paths, where qp never passes 31. The offset o
    // rounds here, unlike the H.263 one: for qp 10 it is 8 instead of 7.
    const int64_t r = qp <= 31 ? Recip(qp) : 0, h = qp >> 1, o = (3 * qp + 2) >> 2;
    for (int i = intra ? 1 : 0; i < 64; ++i) {
      const int64_t c = src[i], a = std::abs(c);
      int64_t level;
      if (!withMatrix) {
        const int64_t m = intra ? a : a - h;
        // Subtracting h can make m negative, and the right shift would then give -1; the maximum
        // with 0 turns that into no level. From 9 bits on a true division replaces the reciprocal.
        level = bits < 9 ? std::max<int64_t>(0, (m * r) >> 16) : (m < 2 * qp ? 0 : m / (2 * qp));
      } else if (bits < 9) {
        // Weighting scales the magnitude by 16 / w with rounding, so a weight of 16 is neutral:
        // magnitude 10 gives 168 * 4097 >> 16 = 10. Only intra then adds the offset o.
        const int64_t w = matrix[i], q = ((16 * a + (w >> 1)) * (65536 / w + 1)) >> 16;
        level = ((q + (intra ? o : 0)) * r) >> 16;
      } else {
        const int64_t w = matrix[i], q = (16 * a + (w >> 1)) / w + (intra ? o : 0);
        level = q < 2 * qp ? 0 : q / (2 * qp);
      }
      // Limiting the magnitude before restoring the sign makes the range symmetric, -2047 to 2047.
      level = Sgn(c) * std::min<int64_t>(2047, level);
      expected[i] = int16_t(level);
      count += level != 0;
    }
    if (intra) {
      const int64_t s = DcScaler(qp, type), d = src[0];
      int64_t dc = 0;
      // Rounds to the nearest step with halves going away from zero. With a step of 8, 4 gives 1
      // and 3 gives 0; in the line below -12 gives -16 / 8 = -2, as integer division truncates
      // toward zero.
      if (d >= (s + 1) / 2) dc = std::min<int64_t>(2047, (d + s / 2) / s);
      if (d <= -((s + 1) / 2)) dc = std::max<int64_t>(-2047, (d - s / 2) / s);
      expected[0] = int16_t(dc);
      // Unlike in H.263, a DC level of zero is legal here and is not counted.
      count += dc != 0;
    }
    Coefficients block(src);
    int32_t n = -1;
    const ZynStatus s = intra ? zyniQuantIntra_MPEG4_16s_C1I(block.Data(), p, qp, &n, type)
                              : zyniQuantInter_MPEG4_16s_C1I(block.Data(), p, qp, &n);
    ASSERT_EQ(s, StatusOk);
    ASSERT_EQ(block.Values(), expected) << trial;
    EXPECT_EQ(n, count);
  }
}

// From 9 bits on the quantizer is any positive value: 2QP, the intra offset and the dc_scaler must not overflow.
// Every level of a 16-bit block then rounds to 0, the DC included.
TEST(Mpeg4Quantization, ForwardTakesHugeQuantizersFromNineBits) {
  // Weight 1 enlarges coefficients the most, yet 16 * 32768 is still tiny beside twice the
  // quantizer, so zero is the right answer with the matrix as well.
  std::vector<uint8_t> matrix(64, 1);
  const V src = At({{0, 1000}, {1, 1000}, {2, -32768}, {9, 32767}, {63, -5}});
  // Chosen at the edges of 32-bit arithmetic: twice 1 << 30 is exactly 2^31, the luminance scaler
  // 2 * qp - 16 reaches 2^31 at (1 << 30) + 8, and the last is the largest int32_t.
  for (const int qp : {1 << 30, (1 << 30) + 8, 0x7FFFFFFF})
    for (const bool withMatrix : {false, true})
      for (const int intra : {0, 1, 2}) {  // inter, intra luminance, intra chrominance
        Spec spec;
        (intra ? zyniQuantIntraInit_MPEG4 : zyniQuantInterInit_MPEG4)(withMatrix ? matrix.data() : nullptr, spec.At(0),
                                                                      10);
        Coefficients block(src);
        int32_t n = -1;
        ASSERT_EQ(intra ? zyniQuantIntra_MPEG4_16s_C1I(block.Data(), spec.At(0), qp, &n, intra - 1)
                        : zyniQuantInter_MPEG4_16s_C1I(block.Data(), spec.At(0), qp, &n),
                  StatusOk);
        EXPECT_EQ(block.Values(), V(64, 0)) << qp << " matrix " << withMatrix << " intra " << intra;
        EXPECT_EQ(n, 0);
      }
}

TEST(Mpeg4Quantization, IntraDCWorkedExamples) {
  Spec spec;
  zyniQuantIntraInit_MPEG4(nullptr, spec.At(0), 8);
  // For qp 3 the step is 8, so rounding turns at 4; for qp 30 it is 44, so it turns at 22.
  for (auto [qp, in, out] : std::vector<std::tuple<int, int, int>>{
           {3, 4, 1}, {3, 3, 0}, {3, -4, -1}, {3, -12, -2}, {30, 22, 1}, {30, 21, 0}}) {
    Coefficients block(At({{0, in}}));
    int32_t n;
    zyniQuantIntra_MPEG4_16s_C1I(block.Data(), spec.At(0), qp, &n, 0);
    EXPECT_EQ(block[0], out) << qp << " " << in;
  }
}

TEST(Mpeg4Quantization, InverseMatchesTheTextbook) {
  zyntest::Random random(14);
  std::vector<uint8_t> matrix(64);
  for (auto& w : matrix) w = uint8_t(random.Uniform(1, 255));
  for (int trial = 0; trial < 800; ++trial) {
    const bool intra = trial % 2, withMatrix = trial % 3 == 0;
    const int bits = int(random.Uniform(4, 12)), qp = int(random.Uniform(1, 31)), type = trial % 5 % 2;
    // A last of -1 means that no coefficient is scaled. An intra block still gets its DC
    // reconstructed in that case.
    const int last = int(random.Uniform(intra ? -1 : -1, 63));
    Spec spec;
    void* p = spec.At(int(random.Uniform(0, 15)));
    ASSERT_EQ((intra ? zyniQuantInvIntraInit_MPEG4 : zyniQuantInvInterInit_MPEG4)(withMatrix ? matrix.data() : nullptr,
                                                                                  p, bits),
              StatusOk);
    V src = RandomBlock(random, trial % 3 == 2 ? 0 : trial % 3);
    // Real decoders pass zeros after last, but in the other trials leftovers stay there, which
    // shows that they are neither scaled nor added to the parity sum.
    if (last < 63 && random.Coin()) std::fill(src.begin() + last + 1, src.end(), 0);
    V expected = src;
    // The output range grows with the bit depth: 8 bits give -2048 to 2047, and 12 bits just fill
    // int16_t.
    const int64_t hi = (1 << (bits + 3)) - 1, lo = -hi - 1, h = qp & 1 ? qp : qp - 1;
    int64_t sum = 0;
    // With a matrix the intra DC has to stay out of the loop, or its AC-style value would enter
    // the sum. Without one the sum is unused and the DC is overwritten later, so starting at 0
    // does no harm.
    for (int i = intra && withMatrix ? 1 : 0; i <= last; ++i) {
      const int64_t l = src[i];
      if (!l) continue;
      int64_t rec;
      // The matrix forms work on the magnitude, so truncation goes toward zero for both signs.
      // Weight 16, qp 4 and level 2 give 320 >> 4 = 20 for inter and 128 >> 3 = 16 for intra.
      if (!withMatrix)
        rec = Clip(2 * l * qp + Sgn(l) * h, lo, hi);
      else if (!intra)
        rec = Sgn(l) * ((matrix[i] * qp * (2 * std::abs(l) + 1)) >> 4);
      else
        rec = Sgn(l) * ((matrix[i] * qp * std::abs(l)) >> 3);
      rec = Clip(rec, lo, hi);
      expected[i] = int16_t(rec);
      // The sum takes the clipped values, since parity is judged on what is actually stored.
      sum += rec;
    }
    if (intra) {
      const int64_t dc = Clip(int64_t(DcScaler(qp, type)) * src[0], lo, hi);
      // Mismatch control wants an odd sum. When only the DC is present, an even DC sets position
      // 63 to 1 outright, replacing any leftover; longer blocks flip its lowest bit instead.
      if (withMatrix && last <= 0) {
        if (dc % 2 == 0) expected[63] = 1;
      } else if (withMatrix && (sum + dc) % 2 == 0) {
        expected[63] ^= 1;
      }
      expected[0] = int16_t(dc);
    } else if (withMatrix && sum % 2 == 0) {
      expected[63] ^= 1;
    }
    Coefficients block(src);
    const ZynStatus s = intra ? zyniQuantInvIntra_MPEG4_16s_C1I(block.Data(), last, p, qp, type)
                              : zyniQuantInvInter_MPEG4_16s_C1I(block.Data(), last, p, qp);
    ASSERT_EQ(s, StatusOk);
    ASSERT_EQ(block.Values(), expected) << trial << " last " << last;
  }
}

TEST(Mpeg4Quantization, SpecificationsAndTheirErrors) {
  int32_t size = 0;
  EXPECT_EQ(zyniQuantInterGetSize_MPEG4(&size), StatusOk);
  EXPECT_EQ(size, 412);
  EXPECT_EQ(zyniQuantIntraGetSize_MPEG4(&size), StatusOk);
  EXPECT_EQ(size, 412);
  EXPECT_EQ(zyniQuantInvIntraGetSize_MPEG4(&size), StatusOk);
  EXPECT_EQ(size, 156);
  EXPECT_EQ(zyniQuantInvInterGetSize_MPEG4(nullptr), StatusNullPointer);
  // A zero weight at position 10: positions 0 to 9 are written.
  std::vector<uint8_t> matrix(64, 16);
  matrix[10] = 0;
  Spec spec;
  EXPECT_EQ(zyniQuantInterInit_MPEG4(matrix.data(), spec.At(0), 8), StatusBadQuantizer);
  // The init aligns its table to 16 bytes inside the caller's memory, so the checks must find the
  // same spot. The outer remainder turns a step of 16 into 0 when the memory is already aligned.
  const uint8_t* base = spec.memory.data() + ((16 - reinterpret_cast<uintptr_t>(spec.memory.data()) % 16) % 16);
  EXPECT_EQ(base[0], 8);   // halved
  // Each weight takes two bytes, so offset 18 belongs to position 9.
  EXPECT_EQ(base[18], 8);  // weight 9
  EXPECT_EQ(base[20], 0);  // weight 10 not written
  EXPECT_EQ(zyniQuantInterInit_MPEG4(nullptr, spec.At(0), 3), StatusOk);
  // The inverse inits accept 4 to 12 bits only, whereas the forward init just took 3.
  EXPECT_EQ(zyniQuantInvInterInit_MPEG4(nullptr, spec.At(0), 3), StatusOutOfRange);
  EXPECT_EQ(zyniQuantInvIntraInit_MPEG4(nullptr, spec.At(0), 13), StatusOutOfRange);
  EXPECT_EQ(zyniQuantInvIntraInit_MPEG4(nullptr, nullptr, 8), StatusNullPointer);
  // Quantizer arguments: nothing written.
  zyniQuantInterInit_MPEG4(nullptr, spec.At(0), 8);
  Coefficients block;
  block.Fill(40);
  int32_t n = -5;
  EXPECT_EQ(zyniQuantInter_MPEG4_16s_C1I(block.Data(), nullptr, 4, &n), StatusNullPointer);
  EXPECT_EQ(zyniQuantInter_MPEG4_16s_C1I(block.Data(), spec.At(0), 0, &n), StatusBadQuantizer);
  // A quantizer of 32 is refused because this specification was made for 8 bits.
  EXPECT_EQ(zyniQuantIntra_MPEG4_16s_C1I(block.Data(), spec.At(0), 32, &n, 0), StatusBadQuantizer);
  EXPECT_EQ(zyniQuantInvInter_MPEG4_16s_C1I(block.Data(), 64, spec.At(0), 4), StatusOutOfRange);
  EXPECT_EQ(zyniQuantInvIntra_MPEG4_16s_C1I(nullptr, 3, spec.At(0), 4, 0), StatusNullPointer);
  EXPECT_EQ(block.Values(), V(64, 40));
  EXPECT_EQ(n, -5);
}

TEST(Mpeg4Quantization, InverseWorkedExamples) {
  Spec spec;
  std::vector<uint8_t> matrix(64, 16);
  zyniQuantInvInterInit_MPEG4(matrix.data(), spec.At(0), 8);
  Coefficients zeros;
  zyniQuantInvInter_MPEG4_16s_C1I(zeros.Data(), 63, spec.At(0), 4);
  // A sum of 0 is even, so an all-zero block comes back with a 1 at the end.
  EXPECT_EQ(zeros.Values(), At({{63, 1}}));
  zyniQuantInvIntraInit_MPEG4(matrix.data(), spec.At(0), 8);
  Coefficients dcOnly(At({{0, 3}}));  // 8 * 3 = 24, even
  zyniQuantInvIntra_MPEG4_16s_C1I(dcOnly.Data(), 0, spec.At(0), 4, 0);
  EXPECT_EQ(dcOnly.Values(), At({{0, 24}, {63, 1}}));
  zyniQuantInvInterInit_MPEG4(nullptr, spec.At(0), 8);
  // Without a matrix the values are 2 * 40 * 31 + 31 = 2511 in magnitude, clipped to each end of
  // the 8-bit range, and no parity correction follows.
  Coefficients big(At({{5, 40}, {6, -40}}));
  zyniQuantInvInter_MPEG4_16s_C1I(big.Data(), 63, spec.At(0), 31);
  EXPECT_EQ(big.Values(), At({{5, 2047}, {6, -2048}}));
}

TEST(Mpeg2Quantization, ForwardMatchesTheTextbook) {
  zyntest::Random random(15);
  std::vector<float> recip(64);
  for (auto& r : recip) r = 1.0f / float(random.Uniform(1, 255));
  for (int trial = 0; trial < 400; ++trial) {
    const bool intra = trial % 2, withRecip = trial % 3 != 0;
    const int qp = int(random.Uniform(1, 112));
    const V src = RandomBlock(random, trial % 3);
    // Copying the source covers two pass-through cases: the intra DC, and the whole block when qp
    // is 1 without reciprocals, where not even the limit of 2047 applies.
    V expected = src;
    const float f = 16.0f / float(qp);
    for (int i = intra ? 1 : 0; i < 64; ++i) {
      const double c = src[i];
      if (withRecip || intra) {
        const float r = withRecip ? recip[i] : float(std::round(1e6 / (i == 0 ? 8 : 16)) / 1e6);
        if (!withRecip) continue;  // the default matrix is checked by a worked example
        // The two factors are rounded to float, but the product is formed in double, then
        // truncated toward zero and limited to 2047 in magnitude.
        expected[i] =
            int16_t(Clip(int64_t(std::trunc(Clip(int64_t(0), 0, 0) + c * double(f) * double(r))), -2047, 2047));
      } else if (qp > 1) {
        // This reciprocal is rounded to nearest and can fall short, unlike Recip. For qp 3 it is
        // 21845, so 99 gives 32 rather than 33, while 100 still gives 33.
        const int64_t m = (qp / 2 + 65536) / qp;
        expected[i] = int16_t(Clip(int64_t(src[i]) * m / 65536, -2047, 2047));
      }
    }
    if (intra && !withRecip) continue;
    Coefficients block(src);
    int32_t n = -1;
    const ZynStatus s = intra ? zyniQuantIntra_MPEG2_16s_C1I(block.Data(), qp, recip.data(), &n)
                              : zyniQuant_MPEG2_16s_C1I(block.Data(), qp, withRecip ? recip.data() : nullptr, &n);
    ASSERT_EQ(s, StatusOk);
    ASSERT_EQ(block.Values(), expected) << trial;
    EXPECT_EQ(n, std::count_if(expected.begin(), expected.end(), [](int16_t v) { return v != 0; }));
  }
}

TEST(Mpeg2Quantization, WorkedExamples) {
  int32_t n;
  Coefficients a(At({{5, 2100}}));
  // A quantizer of 1 without a matrix leaves the block as it is, so 2100 survives although it lies
  // above the usual limit.
  zyniQuant_MPEG2_16s_C1I(a.Data(), 1, nullptr, &n);
  EXPECT_EQ(a[5], 2100);
  EXPECT_EQ(n, 1);
  Coefficients b(At({{5, 2100}, {6, 100}}));
  zyniQuant_MPEG2_16s_C1I(b.Data(), 2, nullptr, &n);
  EXPECT_EQ(b[5], 1050);
  Coefficients c(At({{6, 100}, {7, 99}}));
  zyniQuant_MPEG2_16s_C1I(c.Data(), 3, nullptr, &n);
  EXPECT_EQ(c[6], 33);
  EXPECT_EQ(c[7], 32);  // the reciprocal, not division
  Coefficients d(At({{0, 77}, {1, 190}}));
  // With the default matrix the AC value is 190 * 16 / 8 / 16 = 23.75, truncated to 23; the DC is
  // left alone.
  zyniQuantIntra_MPEG2_16s_C1I(d.Data(), 8, nullptr, &n);
  EXPECT_EQ(d.Values(), At({{0, 77}, {1, 23}}));
  EXPECT_EQ(n, 2);  // the DC counts
  Coefficients zeros;
  zyniQuantInv_MPEG2_16s_C1I(zeros.Data(), 8, nullptr);
  EXPECT_EQ(zeros.Values(), At({{63, 1}}));
  EXPECT_EQ(zyniQuant_MPEG2_16s_C1I(c.Data(), 0, nullptr, &n), StatusDivByZero);
  EXPECT_EQ(zyniQuantIntra_MPEG2_16s_C1I(c.Data(), 8, nullptr, nullptr), StatusNullPointer);
  // The intra inverse requires a matrix, while the non-intra one above accepts null and treats all
  // weights alike.
  EXPECT_EQ(zyniQuantInvIntra_MPEG2_16s_C1I(c.Data(), 8, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniQuantInv_MPEG2_16s_C1I(nullptr, 8, nullptr), StatusNullPointer);
}

TEST(Mpeg2Quantization, InverseMatchesTheTextbook) {
  zyntest::Random random(16);
  for (int trial = 0; trial < 600; ++trial) {
    const bool intra = trial % 2, withMatrix = intra || trial % 3 != 0;
    // Mostly legal quantizers; now and then any value at all, which takes the wrapping products.
    const int32_t qp = trial % 10 == 9 ? int32_t(random.Uniform(-70000, 70000)) : int32_t(random.Uniform(1, 112));
    std::vector<int16_t> matrix(64);
    for (auto& w : matrix) w = int16_t(trial % 20 == 19 ? random.Uniform(-32768, 32767) : random.Uniform(1, 255));
    const V src = RandomBlock(random, trial % 3);
    V expected = src;
    // The intra DC passes through unscaled but still takes part in the parity. The unsigned sum
    // may wrap freely, since only its lowest bit is used.
    uint32_t sum = intra ? uint32_t(src[0]) : 0;
    for (int i = intra ? 1 : 0; i < 64; ++i) {
      const int32_t c = src[i];
      if (!intra && !c) continue;
      int32_t scaled;
      // Unsigned products wrap modulo 2^32, then signed division truncates toward zero; a shift
      // would turn -34 / 32 into -2 instead of -1. Without a matrix the result equals that of a
      // flat weight of 16 as long as nothing wraps: level 3 with qp 8 gives 28 either way.
      if (intra)
        scaled = int32_t(uint32_t(c) * uint32_t(matrix[i]) * (2u * uint32_t(qp))) / 32;
      else if (withMatrix)
        scaled = int32_t(uint32_t(2 * c + Sgn(c)) * uint32_t(matrix[i]) * uint32_t(qp)) / 32;
      else
        scaled = int32_t(uint32_t(2 * c + Sgn(c)) * uint32_t(qp)) / 2;
      expected[i] = int16_t(Clip(scaled, -2048, 2047));
      sum += uint32_t(expected[i]);
    }
    // Flipping the lowest bit cannot leave the clipped range: 2047 becomes 2046 and -2048 becomes
    // -2047.
    if (!(sum & 1)) expected[63] ^= 1;
    Coefficients block(src);
    const ZynStatus s = intra ? zyniQuantInvIntra_MPEG2_16s_C1I(block.Data(), qp, matrix.data())
                              : zyniQuantInv_MPEG2_16s_C1I(block.Data(), qp, withMatrix ? matrix.data() : nullptr);
    ASSERT_EQ(s, StatusOk);
    ASSERT_EQ(block.Values(), expected) << trial;
  }
}

}  // namespace
