/*
 * Holds the intra encoder to the decoder. Each round trip encodes random samples into one picture,
 * rebuilds the per-block counts from the level stream, and decodes that stream into a second
 * picture that began with the same neighbours; the two pictures must then agree in full. The
 * remaining tests pin the result for a flat macroblock and the handling of bad arguments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "avs_reference.h"
#include "support/blocks.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::Block;

// The encoder returns no counts, yet the decoder needs them, so they are recovered here as one
// past the last nonzero level in scan 0. A block of zeros gives 0.
int32_t CountOf(const int16_t* levels) {
  int32_t count = 0;
  for (int s = 0; s < 64; ++s)
    if (levels[avstest::kScan[0][s]]) count = s + 1;
  return count;
}

// The encoder's reconstruction equals the decoder's from the same neighbours, modes, bits and levels.
TEST(AVSIntraEncoding, LumaReconstructionMatchesTheDecoder) {
  zyntest::Random random(12);
  for (int trial = 0; trial < 200; ++trial) {
    Block<uint8_t> source(16, 16, 19, 1);
    source.FillRandom(random, 0, 255);
    if (trial % 3 == 0) source.FillRandom(random, 100, 120);
    // The macroblock sits at (8, 1), which leaves eight columns to its left and one row above it
    // as neighbours.
    Block<uint8_t> encoded(24, 17, 24), decoded(24, 17, 24);
    encoded.FillRandom(random, 0, 255);
    // Has to happen before the encoder runs, since the encoder writes its reconstruction into the
    // first picture and both sides must predict from equal neighbours.
    decoded.CopyFrom(encoded.Samples());
    const uint32_t qp = uint32_t(random.Uniform(0, 63));
    const uint32_t flags = uint32_t(random.Uniform(0, 127)) & (1 | 4 | 32 | 64);
    std::vector<int16_t> stream(5 * 64, 0);
    int16_t* position = stream.data();
    // Start values that no correct call leaves behind: modes end at 4 and cbp has four bits, so an
    // output left unwritten shows up.
    uint32_t modes[4] = {9, 9, 9, 9}, cbp = 99;
    ASSERT_EQ(zyniDisassembleLumaIntra_AVS_16s8u_C1R(source.Data(), source.Step(), encoded.Row(1) + 8, encoded.Step(),
                                                     &position, modes, &cbp, qp, flags),
              StatusOk);
    int32_t counts[4] = {};
    const int16_t* next = stream.data();
    for (int b = 0; b < 4; ++b) {
      EXPECT_LE(modes[b], 4u);
      // Only coded blocks take 64 levels in the stream. With cbp 10 (binary 1010), block 1 reads
      // levels 0 to 63, block 3 reads 64 to 127, and blocks 0 and 2 keep count 0.
      if (cbp >> b & 1) counts[b] = CountOf(next), next += 64;
    }
    EXPECT_EQ(position, next);
    const int16_t* read = stream.data();
    ASSERT_EQ(zyniReconstructLumaIntra_AVS_16s8u_C1R(&read, decoded.Row(1) + 8, decoded.Step(), modes, counts, cbp, qp,
                                                     flags),
              StatusOk);
    EXPECT_EQ(read, next);
    // Compares the whole picture, so a write outside the macroblock fails too unless both sides
    // make it.
    ASSERT_EQ(encoded.Samples(), decoded.Samples()) << "trial " << trial;
  }
}

TEST(AVSIntraEncoding, FlatMacroblockWithoutNeighbours) {
  Block<uint8_t> source(16, 16), picture(16, 16);
  // The picture starts at 7, so the 128s expected below must have been written by the call.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) source.Set(x, y, 128), picture.Set(x, y, 7);
  std::vector<int16_t> stream(4 * 64);
  int16_t* position = stream.data();
  uint32_t modes[4], cbp = 99;
  ASSERT_EQ(zyniDisassembleLumaIntra_AVS_16s8u_C1R(source.Data(), 16, picture.Data(), 16, &position, modes, &cbp, 20,
                                                   EdgeLeftMissing | EdgeUpperMissing | EdgeLowerLeftMissing),
            StatusOk);
  // Block 0 has no neighbours, so mode 2 predicts 128. Block 1 has only a left neighbour and takes
  // mode 1, and block 2 has only an upper one and takes mode 0. Block 3 could use 0, 1 or 2
  // equally well; the lowest number is expected.
  EXPECT_EQ(std::vector<uint32_t>(modes, modes + 4), (std::vector<uint32_t>{2, 1, 0, 0}));
  EXPECT_EQ(cbp, 0u);
  EXPECT_EQ(position, stream.data());
  EXPECT_EQ(picture.Samples(), source.Samples());
}

TEST(AVSIntraEncoding, ChromaReconstructionMatchesTheDecoder) {
  zyntest::Random random(13);
  int vOnly = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Block<uint8_t> u(8, 8), v(8, 8);
    u.FillRandom(random, 60, 70);
    v.FillRandom(random, 0, 255);
    // A flat U close to its neighbours' range of 90 to 110 often quantizes to nothing while the
    // random V keeps levels, which is the cbp 2 case counted below.
    if (trial % 2) u.CopyFrom(std::vector<uint8_t>(64, 100));
    Block<uint8_t> encoded[2] = {Block<uint8_t>(9, 9), Block<uint8_t>(9, 9)};
    Block<uint8_t> decoded[2] = {Block<uint8_t>(9, 9), Block<uint8_t>(9, 9)};
    for (int p = 0; p < 2; ++p) {
      encoded[p].FillRandom(random, 90, 110);
      decoded[p].CopyFrom(encoded[p].Samples());
    }
    const uint8_t* sources[2] = {u.Data(), v.Data()};
    uint8_t* reconstructed[2] = {encoded[0].Row(1) + 1, encoded[1].Row(1) + 1};
    std::vector<int16_t> stream(2 * 64);
    int16_t* position = stream.data();
    uint32_t mode = 9, cbp = 99;
    const uint32_t qp = uint32_t(random.Uniform(0, 51));
    ASSERT_EQ(zyniDisassembleChroma420Intra_AVS_16s8u_C1R(sources, 8, reconstructed, 9, &position, &mode, &cbp, qp, 0),
              StatusOk);
    // cbp 2 means that only V is coded, so its levels start at the beginning of the stream.
    vOnly += cbp == 2;
    int32_t counts[2] = {};
    const int16_t* next = stream.data();
    for (int b = 0; b < 2; ++b)
      if (cbp >> b & 1) counts[b] = CountOf(next), next += 64;
    EXPECT_EQ(position, next);
    const int16_t* read = stream.data();
    ASSERT_EQ(zyniReconstructChromaIntra_AVS_16s8u_C1R(&read, decoded[0].Row(1) + 1, decoded[1].Row(1) + 1, 9, mode,
                                                       counts, cbp, qp, 0),
              StatusOk);
    EXPECT_EQ(encoded[0].Samples(), decoded[0].Samples());
    EXPECT_EQ(encoded[1].Samples(), decoded[1].Samples());
  }
  // Guards the test itself: without such a trial, that packing would go unchecked.
  EXPECT_GT(vOnly, 0);  // V's levels in the first slot when U codes nothing
}

// Each call carries a single bad argument, so the status can be traced to it. The outputs hold
// marker values that must survive all the calls.
TEST(AVSIntraEncoding, BadArgumentsWriteNothing) {
  uint8_t source[256] = {}, picture[256] = {};
  int16_t stream[256] = {};
  int16_t* position = stream;
  int16_t* none = nullptr;
  uint32_t modes[4] = {9, 9, 9, 9}, cbp = 99;
  EXPECT_EQ(zyniDisassembleLumaIntra_AVS_16s8u_C1R(source, 16, picture, 16, &position, modes, &cbp, 64, 0),
            StatusOutOfRange);
  EXPECT_EQ(zyniDisassembleLumaIntra_AVS_16s8u_C1R(source, 16, picture, 16, &none, modes, &cbp, 0, 0),
            StatusNullPointer);
  EXPECT_EQ(zyniDisassembleLumaIntra_AVS_16s8u_C1R(source, 16, picture, 16, &position, modes, nullptr, 0, 0),
            StatusNullPointer);
  const uint8_t* sources[2] = {source, nullptr};
  uint8_t* pictures[2] = {picture, picture + 128};
  EXPECT_EQ(zyniDisassembleChroma420Intra_AVS_16s8u_C1R(sources, 8, pictures, 16, &position, modes, &cbp, 0, 0),
            StatusNullPointer);
  // Repairs the null V source, leaving the quantizer 52 as the only fault; chroma accepts up to
  // 51, luma up to 63.
  sources[1] = source + 128;
  EXPECT_EQ(zyniDisassembleChroma420Intra_AVS_16s8u_C1R(sources, 8, pictures, 16, &position, modes, &cbp, 52, 0),
            StatusOutOfRange);
  EXPECT_EQ(cbp, 99u);
  EXPECT_EQ(modes[0], 9u);
  EXPECT_EQ(position, stream);
  EXPECT_EQ(std::vector<uint8_t>(picture, picture + 256), std::vector<uint8_t>(256, 0));
}

}  // namespace
