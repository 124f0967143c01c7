// An H.264 inter macroblock along the whole road, through the public header only. The encoder predicts it
// from a reference picture at a quarter-sample vector that reaches outside the picture, transforms, quantizes
// and CAVLC-codes each 4x4 residual block, and reconstructs and deblocks its own picture. The decoder reads
// the blocks back from the word stream, predicts, reconstructs and deblocks. Both pictures must agree to the
// bit, and the decoder must stop at the last bit the encoder wrote.
//
// The library prepares the CAVLC syntax values but writes no bits; the tests' writer puts them into codes
// from the tables of ITU-T H.264 subclause 9.2.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "h264/coding/cavlc_tables.h"
#include "h264/coding/cavlc_writer.h"
#include "support/bits.h"
#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::Block;
using zyntest::Random;

// The reference and the current picture: 2 x 2 macroblocks, the coded one at the lower right. Its left and
// upper neighbours belong to an earlier slice and are intra coded: they give no nC, and their edges are
// filtered with bS 4.
constexpr int kFrame = 32, kMb = 16;
constexpr Size kFrameSize{kFrame, kFrame}, kMbSize{kMb, kMb};
constexpr Point kMbPos{kMb, kMb};
constexpr int kHeaderBits = 13;  // the slice and macroblock header before the residual

// The 4x4 blocks in decoding order, by their upper-left sample.
constexpr int kX4[16] = {0, 4, 0, 4, 8, 12, 8, 12, 0, 4, 0, 4, 8, 12, 8, 12};
constexpr int kY4[16] = {0, 0, 4, 4, 0, 0, 4, 4, 8, 8, 12, 12, 8, 8, 12, 12};

struct Case {
  uint32_t seed;
  Point mv;  // quarter samples; every vector here reads outside the reference picture
  int qp;
  uint8_t alpha, beta, tc0;  // ITU-T H.264 Tables 8-16 and 8-17 at indexA = qp, tC0 for bS 2
  bool residual;             // false: the source is the prediction, so no block is coded
};

constexpr Case kCases[] = {
    {11, {37, -70}, 28, 20, 7, 1, true},  // quarter position (1, 2), reaching above and right
    {12, {-79, 23}, 32, 32, 9, 2, true},  // quarter position (1, 3), reaching left and below
    {13, {6, 38}, 28, 20, 7, 1, false},   // quarter position (2, 2), reaching below; cbp 0
};

// Scan index of each raster position, as the quantizer wants it.
struct ScanIndex {
  int16_t of[16];
  ScanIndex() {
    for (int i = 0; i < 16; ++i) of[zyntest::kZigzag4x4[i]] = static_cast<int16_t>(i);
  }
};
const ScanIndex kScanIndex;

// A smooth picture with a little noise, so that the deblocking filter finds edges it may smooth.
void FillSmooth(Block<uint8_t>& picture, Random& random) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      picture.Set(x, y, static_cast<uint8_t>(80 + x + y + random.Uniform(-4, 4)));
}

ZynStatus Predict(const Block<uint8_t>& reference, Point mv, uint8_t* pDst, int32_t dstStep) {
  const InterpolateBlockParams_8u p{
      {reference.Data(), nullptr}, reference.Step(), {pDst, nullptr}, dstStep, kFrameSize, kMbSize, kMbPos, mv};
  return zyniInterpolateLumaBlock_H264_8u_P1R(&p);
}

// nC of the block at (bx, by) from the TotalCoeff of its left and upper neighbours inside the macroblock
// (subclause 9.2.1); those outside lie in another slice and are not available.
int NC(const int total[4][4], int bx, int by) {
  if (bx > 0 && by > 0) return (total[by][bx - 1] + total[by - 1][bx] + 1) >> 1;
  return bx > 0 ? total[by][bx - 1] : by > 0 ? total[by - 1][bx] : 0;
}

// Filters the vertical, then the horizontal edges of the macroblock: bS 4 on its left and upper edges, and
// inside, with one vector for the whole macroblock, 2 where either block has coefficients, 0 otherwise.
void Deblock(uint8_t* mb, int32_t step, const Case& c, const int total[4][4]) {
  uint8_t bsV[16], bsH[16], tcV[16], tcH[16];
  for (int e = 0; e < 4; ++e)
    for (int i = 0; i < 4; ++i) {
      bsV[4 * e + i] = e == 0 ? 4 : (total[i][e - 1] || total[i][e]) ? 2 : 0;
      bsH[4 * e + i] = e == 0 ? 4 : (total[e - 1][i] || total[e][i]) ? 2 : 0;
      tcV[4 * e + i] = bsV[4 * e + i] == 2 ? c.tc0 : 0;
      tcH[4 * e + i] = bsH[4 * e + i] == 2 ? c.tc0 : 0;
    }
  const uint8_t alpha[2] = {c.alpha, c.alpha}, beta[2] = {c.beta, c.beta};
  ASSERT_EQ(zyniFilterDeblockingLuma_VerEdge_H264_8u_C1IR(mb, step, alpha, beta, tcV, bsV), StatusOk);
  ASSERT_EQ(zyniFilterDeblockingLuma_HorEdge_H264_8u_C1IR(mb, step, alpha, beta, tcH, bsH), StatusOk);
}

struct Sent {
  std::string bits;             // header and residual, as the writer left them
  std::vector<int16_t> levels;  // the coded blocks, as the decoder should append them
  uint32_t cbp = 0;
};

void Encode(const Case& c, const Block<uint8_t>& reference, const Block<uint8_t>& source, Block<uint8_t>& picture,
            Sent& sent) {
  Block<uint8_t> pred(kMb, kMb, 19, 1);
  ASSERT_EQ(Predict(reference, c.mv, pred.Data(), pred.Step()), StatusOk);
  sent.bits.assign(kHeaderBits, '1');
  int total[4][4] = {};
  for (int k = 0; k < 16; ++k) {
    const uint8_t* p = pred.Row(kY4[k]) + kX4[k];
    int16_t block[16];
    ASSERT_EQ(zyniGetDiff4x4_8u16s_C1(source.Row(kY4[k]) + kX4[k], source.Step(), p, pred.Step(), block, 8, nullptr, 0,
                                      PredictionFull, 0),
              StatusOk);
    int8_t numLevels = 0, last = 0;
    ASSERT_EQ(zyniTransformQuantResidual_H264_16s_C1I(block, c.qp, &numLevels, 0, kScanIndex.of, &last), StatusOk);
    uint8_t ones, signs, count, zeros, runs[16];
    int16_t levels[16];
    ASSERT_EQ(
        zyniEncodeCoeffsCAVLC_H264_16s(block, 0, zyntest::kZigzag4x4, 15, &ones, &signs, &count, &zeros, levels, runs),
        StatusOk);
    EXPECT_EQ(numLevels < 0 ? -numLevels : numLevels, count) << "block " << k;
    const int bx = kX4[k] / 4, by = kY4[k] / 4;
    sent.bits += zyntest::WriteCavlc(zyntest::CavlcBlock::Luma4x4, NC(total, bx, by), 16, ones, signs, count, zeros,
                                     levels, runs);
    total[by][bx] = count;
    uint8_t* out = picture.Row(kMb + kY4[k]) + kMb + kX4[k];
    if (count == 0) {
      for (int y = 0; y < 4; ++y) memcpy(out + y * picture.Step(), p + y * pred.Step(), 4);
      continue;
    }
    sent.cbp |= 2u << k;
    sent.levels.insert(sent.levels.end(), block, block + 16);
    ASSERT_EQ(zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(p, pred.Step(), block, nullptr, out, picture.Step(), c.qp,
                                                            1, nullptr),
              StatusOk);
  }
  // The coded blocks bring the reconstruction nearer the source than the prediction is.
  int32_t predError = 0, reconError = 0;
  uint8_t* mb = picture.Row(kMb) + kMb;
  ASSERT_EQ(zyniSAD16x16_8u32s(source.Data(), source.Step(), pred.Data(), pred.Step(), &predError, PredictionFull),
            StatusOk);
  ASSERT_EQ(zyniSAD16x16_8u32s(source.Data(), source.Step(), mb, picture.Step(), &reconError, PredictionFull),
            StatusOk);
  if (sent.cbp) {
    EXPECT_LT(reconError, predError);
  }
  const std::vector<uint8_t> unfiltered = picture.Samples();
  ASSERT_NO_FATAL_FAILURE(Deblock(mb, picture.Step(), c, total));
  EXPECT_NE(picture.Samples(), unfiltered) << "no edge was filtered";
}

void Decode(const Case& c, const Block<uint8_t>& reference, const Sent& sent, Block<uint8_t>& picture) {
  const zyntest::CavlcTables& t = zyntest::CavlcTables::Get();
  const std::vector<uint32_t> words = zyntest::WordsFromBits(sent.bits, 40);
  const uint32_t* cursor = words.data();
  int32_t offset = 31 - kHeaderBits;
  std::vector<int16_t> stream(16 * 16, 0x5555);
  int16_t* end = stream.data();
  int total[4][4] = {};
  uint32_t cbp = 0;
  for (int k = 0; k < 16; ++k) {
    const int bx = kX4[k] / 4, by = kY4[k] / 4;
    int16_t count = -1;
    ASSERT_EQ(zyniDecodeCAVLCCoeffs_H264_1u16s(&cursor, &offset, &count, &end, NC(total, bx, by), 16, t.CoeffToken(),
                                               t.totalZeros4x4, t.runBefore, zyntest::kZigzag4x4),
              StatusOk)
        << "block " << k;
    total[by][bx] = count;
    if (count) cbp |= 2u << k;
  }
  EXPECT_EQ((cursor - words.data()) * 32 + (31 - offset), static_cast<ptrdiff_t>(sent.bits.size()));
  EXPECT_EQ(cbp, sent.cbp);
  EXPECT_EQ(std::vector<int16_t>(stream.data(), end), sent.levels);

  uint8_t* mb = picture.Row(kMb) + kMb;
  ASSERT_EQ(Predict(reference, c.mv, mb, picture.Step()), StatusOk);
  int16_t* coeffs = stream.data();
  ASSERT_EQ(zyniReconstructLumaInterMB_H264_16s8u_C1R(&coeffs, mb, picture.Step(), cbp, c.qp), StatusOk);
  EXPECT_EQ(coeffs, end);  // it took exactly the decoded blocks
  ASSERT_NO_FATAL_FAILURE(Deblock(mb, picture.Step(), c, total));
}

TEST(Road, H264InterMacroblockDecodesToTheEncodersPicture) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    Random random(c.seed);
    Block<uint8_t> reference(kFrame, kFrame, kFrame + 5, 1), encoded(kFrame, kFrame, kFrame + 3, 1),
        decoded(kFrame, kFrame, kFrame + 7);
    FillSmooth(reference, random);
    FillSmooth(encoded, random);
    decoded.CopyFrom(encoded.Samples());

    // The source: the prediction plus, per 4x4 block, no residual, one the quantizer drops, or a strong one.
    constexpr int kAmplitudes[4] = {0, 3, 25, 90};
    Block<uint8_t> source(kMb, kMb, kMb + 1);
    ASSERT_EQ(Predict(reference, c.mv, source.Data(), source.Step()), StatusOk);
    for (int k = 0; k < 16 && c.residual; ++k) {
      const int amplitude = kAmplitudes[random.Uniform(0, 3)];
      for (int i = 0; i < 16; ++i) {
        const int x = kX4[k] + i % 4, y = kY4[k] + i / 4;
        const int64_t v = source.Get(x, y) + random.Uniform(-amplitude, amplitude);
        source.Set(x, y, static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v));
      }
    }

    Sent sent;
    ASSERT_NO_FATAL_FAILURE(Encode(c, reference, source, encoded, sent));
    if (c.residual) {
      EXPECT_TRUE(sent.cbp != 0 && sent.cbp != 0x1FFFE) << "want coded and uncoded blocks: " << sent.cbp;
    } else {
      EXPECT_EQ(sent.cbp, 0u);
    }
    ASSERT_NO_FATAL_FAILURE(Decode(c, reference, sent, decoded));
    EXPECT_EQ(decoded.Samples(), encoded.Samples());
    EXPECT_TRUE(reference.GapsIntact() && encoded.GapsIntact() && decoded.GapsIntact());
  }
}

}  // namespace
