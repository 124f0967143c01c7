// CABAC residual blocks: coded by the library, decoded by the residual_block_cabac parsing of the standard
// (subclauses 7.3.5.3.3 and 9.3.2.3, 9.3.3.1.3), also across full buffers.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "h264/coding/cabac_reference.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::CabacDecoder;

// Carries one residual block from RandomBlock through Encode into the library, and later tells
// DecodeBlock how to parse it. The stream holds none of cat, log2 and frame, so the decoder must
// be given the values the encoder got.
struct BlockSpec {
  uint32_t cat, log2, frame;
  std::vector<int64_t> coeffs;  // scanning order
};

// cat 3 has 4 coefficients with log2 0 and 8 with log2 1, so its table entry is bypassed. cat must
// stay below 6.
uint32_t CountOf(uint32_t cat, uint32_t log2) {
  const uint32_t counts[6] = {16, 15, 16, 4, 15, 64};
  return cat == 3 ? 4u << log2 : counts[cat];
}

// Table 9-43 columns for 8x8 blocks, from the copy in tables/.
struct Inc8x8 {
  int frame[64] = {}, field[64] = {}, last[64] = {};
  Inc8x8() {
    for (auto& r : zyntest::ReadTable("h264-cabac-ctxidxinc-8x8.tsv")) {
      const int i = std::stoi(r[0]);
      frame[i] = std::stoi(r[1]), field[i] = std::stoi(r[2]), last[i] = std::stoi(r[3]);
    }
  }
};

// Parses a block in two passes: forward over the significance and last flags, then backward over
// the levels. The contexts in d carry over, so blocks must be decoded in coding order.
std::vector<int64_t> DecodeBlock(CabacDecoder& d, uint32_t cat, uint32_t log2, uint32_t frame) {
  static const Inc8x8 inc8x8;
  const int sigOffset[5] = {0, 15, 29, 44, 47}, levelOffset[5] = {0, 10, 20, 30, 39};
  int sigBase, lastBase, levelBase;
  // cat 5 is handled apart because sigOffset and levelOffset end at cat 4.
  if (cat == 5) {
    sigBase = frame ? 402 : 436, lastBase = frame ? 417 : 451, levelBase = 426;
  } else {
    sigBase = (frame ? 105 : 277) + sigOffset[cat];
    lastBase = (frame ? 166 : 338) + sigOffset[cat];
    levelBase = 227 + levelOffset[cat];
  }
  const int n = static_cast<int>(CountOf(cat, log2));
  std::vector<int> significant(n, 0);
  int numCoeff = n;
  for (int i = 0; i < numCoeff - 1; ++i) {
    int sInc = i, lInc = i;
    // With log2 1, positions 0 and 1 share increment 0, positions 2 and 3 share 1, and the rest
    // use 2.
    if (cat == 3) sInc = lInc = std::min(i / (1 << log2), 2);
    if (cat == 5) sInc = frame ? inc8x8.frame[i] : inc8x8.field[i], lInc = inc8x8.last[i];
    significant[i] = d.Decision(sigBase + sInc);
    // The last flag follows a significant coefficient only. A 1 at position 4 makes numCoeff 5 and
    // ends the pass.
    if (significant[i] && d.Decision(lastBase + lInc)) {
      numCoeff = i + 1;
      break;
    }
  }
  // If no last flag was 1, the final position has no flags of its own and must be nonzero. An
  // empty block therefore cannot be expressed.
  significant[numCoeff - 1] = 1;
  std::vector<int64_t> out(n, 0);
  int eq1 = 0, gt1 = 0;
  for (int i = numCoeff - 1; i >= 0; --i) {
    if (!significant[i]) continue;
    int64_t prefix = 0;
    // The first bin's context depends on the levels already decoded, those at higher positions:
    // once one exceeds 1 the increment stays 0, before that it climbs from 1 to 4 with the number
    // of ones.
    if (d.Decision(levelBase + (gt1 ? 0 : std::min(4, 1 + eq1)))) {
      const int ctx = levelBase + 5 + std::min(4 - (cat == 3 ? 1 : 0), gt1);
      prefix = 1;
      while (prefix < 14 && d.Decision(ctx)) ++prefix;
    }
    int64_t absMinus1 = prefix;
    // Fourteen 1 bins mean an Exp-Golomb suffix of bypass bins follows. For level 20, absMinus1 is
    // 19 and the suffix 5: bins 1, 1, 0 give 1 + 2 = 3 with k = 2, then bins 1, 0 add 2.
    if (prefix == 14) {
      int k = 0;
      int64_t suffix = 0;
      while (d.Bypass()) suffix += int64_t{1} << k++;
      while (k--) suffix += int64_t{d.Bypass()} << k;
      absMinus1 += suffix;
    }
    const int64_t a = absMinus1 + 1;
    if (a == 1)
      ++eq1;
    else
      ++gt1;
    out[i] = d.Bypass() ? -a : a;
  }
  return out;
}

// Makes a block with at least one nonzero coefficient, as the parsing needs. A larger density
// leaves fewer zeros before last.
BlockSpec RandomBlock(zyntest::Random& random, bool wide) {
  BlockSpec b;
  b.cat = static_cast<uint32_t>(random.Uniform(0, 5));
  b.log2 = b.cat == 3 ? static_cast<uint32_t>(random.Uniform(0, 1)) : 0;
  b.frame = static_cast<uint32_t>(random.Uniform(0, 1));
  const uint32_t n = CountOf(b.cat, b.log2);
  b.coeffs.assign(n, 0);
  const uint32_t last = static_cast<uint32_t>(random.Uniform(0, n - 1));
  const int density = static_cast<int>(random.Uniform(1, 4));
  for (uint32_t i = 0; i <= last; ++i) {
    if (i != last && random.Uniform(0, density) == 0) continue;
    int64_t a;
    switch (random.Uniform(0, 9)) {
      // Level 15 is the smallest that needs a suffix, so this case works just past the prefix
      // limit, while 2 to 14 below use the prefix alone.
      case 0:
        a = random.Uniform(15, 20);
        break;
      case 1:
        a = wide ? random.Uniform(1, int64_t{1} << 31) : random.Uniform(1, 32768);
        break;
      case 2:
      case 3:
        a = random.Uniform(2, 14);
        break;
      default:
        a = 1;
    }
    // 32768 and 2^31 fit int16_t and int32_t only as negative numbers, so their sign is not left
    // to chance.
    if (!wide && a == 32768)
      b.coeffs[i] = -32768;
    else if (wide && a == int64_t{1} << 31)
      b.coeffs[i] = INT32_MIN;
    else
      b.coeffs[i] = random.Coin() ? -a : a;
  }
  return b;
}

// Finds the last nonzero position, which the encoder takes in place of a count. RandomBlock must
// have used the same wide, or the copy to 16 bits would lose value bits.
ZynStatus Encode(const BlockSpec& b, bool wide, CABACEncoderState_H264* s) {
  uint32_t last = 0;
  for (uint32_t i = 0; i < b.coeffs.size(); ++i)
    if (b.coeffs[i]) last = i;
  if (wide) {
    std::vector<int32_t> c(b.coeffs.begin(), b.coeffs.end());
    return zyniCABACEncodeResidualBlock_H264_32s(c.data(), last, b.cat, b.log2, b.frame, s);
  }
  std::vector<int16_t> c(b.coeffs.begin(), b.coeffs.end());
  return zyniCABACEncodeResidualBlock_H264_16s(c.data(), last, b.cat, b.log2, b.frame, s);
}

// Codes blocks into a buffer that starts small and grows whenever a block finds it full.
void CodeAndCheck(bool wide, size_t startWords, uint32_t seed) {
  zyntest::Random random(seed);
  std::vector<BlockSpec> blocks;
  for (int i = 0; i < 400; ++i) blocks.push_back(RandomBlock(random, wide));
  std::vector<uint32_t> buf(startWords, 0);
  alignas(8) uint8_t memory[sizeof(CABACEncoderState_H264) + 4];
  auto* s = reinterpret_cast<CABACEncoderState_H264*>(memory + 4);
  ASSERT_EQ(zyniCABACInit_H264(s, buf.data(), 12, static_cast<uint32_t>(buf.size() * 4), 28, 0), StatusOk);
  uint8_t contexts[460];
  // Read before the first bin, because coding adapts the contexts and the decoder must start from
  // the same states.
  zyniCABACGetContexts_H264(s, 0, contexts, 460);
  int fulls = 0;
  for (const BlockSpec& b : blocks) {
    CABACEncoderState_H264 before;
    memcpy(&before, s, sizeof before);
    const size_t w0 = static_cast<size_t>(before.pCurrentWord - before.pBufferStart);
    const std::vector<uint32_t> bytesBefore(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(w0));
    ZynStatus status = Encode(b, wide, s);
    // A loop, since three more words may still be too few for a block with large levels.
    while (status == StatusOutputFull) {
      ++fulls;
      ASSERT_EQ(memcmp(&before, s, sizeof before), 0);
      ASSERT_TRUE(std::equal(bytesBefore.begin(), bytesBefore.end(), buf.begin()));
      // The new words hold a nonzero pattern, so the result cannot rely on a cleared buffer.
      std::vector<uint32_t> bigger(buf.size() + 3, 0xA5A5A5A5);
      memcpy(bigger.data(), buf.data(), buf.size() * 4);
      // After the swap, bigger keeps the old storage alive until the end of this pass, past the
      // SetStream call that moves the state off it.
      buf.swap(bigger);
      ASSERT_EQ(zyniCABACSetStream_H264(buf.data(), static_cast<uint32_t>(buf.size() * 4), s), StatusOk);
      // Taken again because SetStream changes the state that the next full buffer is compared
      // with.
      memcpy(&before, s, sizeof before);
      status = Encode(b, wide, s);
    }
    ASSERT_EQ(status, StatusOk);
  }
  // Makes room for the terminating bin and the flush, which are coded without a retry.
  std::vector<uint32_t> bigger(buf.size() + 2, 0);
  memcpy(bigger.data(), buf.data(), buf.size() * 4);
  buf.swap(bigger);
  ASSERT_EQ(zyniCABACSetStream_H264(buf.data(), static_cast<uint32_t>(buf.size() * 4), s), StatusOk);
  ASSERT_EQ(zyniCABACEncodeBin_H264(276, 1, s), StatusOk);
  uint32_t bytes = 0;
  ASSERT_EQ(zyniCABACTerminateSlice_H264(&bytes, s), StatusOk);
  // Makes sure that a small start really exercised the full-buffer path.
  if (startWords < 100) {
    EXPECT_GT(fulls, 10);
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(buf.data());
  // The slice starts at bit 12, so its data begins on the next byte boundary, byte 2.
  CabacDecoder d(std::vector<uint8_t>(p + 2, p + bytes), contexts);
  for (size_t i = 0; i < blocks.size(); ++i)
    ASSERT_EQ(DecodeBlock(d, blocks[i].cat, blocks[i].log2, blocks[i].frame), blocks[i].coeffs) << "block " << i;
  EXPECT_EQ(d.Decision(276), 1);
}

TEST(CabacResidualBlock, DecodesBack16) { CodeAndCheck(false, 1 << 16, 1); }
TEST(CabacResidualBlock, DecodesBack32) { CodeAndCheck(true, 1 << 16, 2); }
TEST(CabacResidualBlock, FullBufferPutsEverythingBack16) { CodeAndCheck(false, 4, 3); }
TEST(CabacResidualBlock, FullBufferPutsEverythingBack32) { CodeAndCheck(true, 4, 4); }

// A full 4x4 block: 15 significance flags and 15 last flags, none for position 15.
TEST(CabacResidualBlock, AllSixteenCoefficients) {
  std::vector<uint32_t> buf(64, 0);
  alignas(8) CABACEncoderState_H264 s;
  ASSERT_EQ(zyniCABACInit_H264(&s, buf.data(), 8, 256, 26, 0), StatusOk);
  uint8_t contexts[460];
  zyniCABACGetContexts_H264(&s, 0, contexts, 460);
  int16_t c[16];
  // Positions 0, 3, 6, 9, 12 and 15 hold -2 and the others 1, so no position is zero.
  for (int i = 0; i < 16; ++i) c[i] = static_cast<int16_t>(i % 3 ? 1 : -2);
  ASSERT_EQ(zyniCABACEncodeResidualBlock_H264_16s(c, 15, 2, 0, 1, &s), StatusOk);
  ASSERT_EQ(zyniCABACEncodeBin_H264(276, 1, &s), StatusOk);
  uint32_t bytes;
  ASSERT_EQ(zyniCABACTerminateSlice_H264(&bytes, &s), StatusOk);
  uint8_t after[460];
  zyniCABACGetContexts_H264(&s, 0, after, 460);
  // Every significance and last context of positions 0..14 moved; those of position 15 did not.
  for (int i = 0; i < 15; ++i) {
    // Each of these contexts codes one bin here. Another QP could start one in state 62, where a
    // most probable bin changes nothing.
    EXPECT_NE(after[105 + 29 + i], contexts[105 + 29 + i]) << i;
    EXPECT_NE(after[166 + 29 + i], contexts[166 + 29 + i]) << i;
  }
  // 105 + 29 + 15 = 149 is already the first significance context of cat 3.
  EXPECT_EQ(after[105 + 29 + 15], contexts[105 + 29 + 15]);
  EXPECT_EQ(after[166 + 29 + 15], contexts[166 + 29 + 15]);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(buf.data());
  CabacDecoder d(std::vector<uint8_t>(p + 1, p + bytes), contexts);
  std::vector<int64_t> expected(c, c + 16);
  EXPECT_EQ(DecodeBlock(d, 2, 0, 1), expected);
}

}  // namespace
