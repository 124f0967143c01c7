/*
 * Checks MPEG-4 texture coding: intra DC differences and run/level coefficients, read forward,
 * read backward with reversible codes, and written by the encoders. Streams are byte based, with a
 * byte pointer and a bit offset from 0 to 7 counted from the top bit, and successful calls move
 * both. DecodeCoeffs wraps the forward decoders for the hand-written cases and for the round trip,
 * where encoder output is decoded again and also compared with decoding followed by inverse
 * quantization. Failing calls are expected to leave the cursor where it was, which the tests check
 * through the consumed bits or the pointer itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_stream.h"
#include "coefficient_block.h"
#include "zynqo.h"

namespace {

using zyntest::BitsOf;
using zyntest::ByteStream;
using zyntest::Clean;
using zyntest::Coefficients;
using V = std::vector<int16_t>;

// Both tables map a scan index to a raster position, so storing through them goes from coding
// order to block order.
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                         41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                         30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
const int kVertical[64] = {0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49, 41, 33, 26, 18, 3,  11,
                           4,  12, 19, 27, 34, 42, 50, 58, 35, 43, 51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44,
                           52, 60, 37, 45, 53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63};

// The outcome of one forward decode. consumed leaves out the padding bits in front of the code and
// is 0 when the cursor did not move.
struct Decoded {
  ZynStatus status;
  V block;
  int32_t last;
  int consumed;
};

// Intra codes the coefficient at index 0 like the others; IntraDCApart starts at index 1 and
// leaves index 0 to the caller. The round trip casts trial % 3 to this type.
enum Kind { Intra, Inter, IntraDCApart };

// The code is preceded by offset zero bits, so that decoding can start in the middle of the first
// byte.
Decoded DecodeCoeffs(const std::string& bits, Kind kind, int rvlc = 0, int scan = 0, int offset = 0) {
  ByteStream s(std::string(offset, '0') + bits);
  const uint8_t* p = s.Data();
  int32_t off = offset, last = -99;
  Coefficients c;
  // With a fill of 7, cleared positions become 0, while a DC coded apart keeps its 7.
  c.Fill(7);
  ZynStatus st = kind == Inter
                     ? zyniDecodeCoeffsInter_MPEG4_1u16s(&p, &off, c.Data(), &last, rvlc, scan)
                     : zyniDecodeCoeffsIntra_MPEG4_1u16s(&p, &off, c.Data(), &last, rvlc, kind == IntraDCApart, scan);
  return {st, c.Values(), last, s.Consumed(p, off) - offset};
}

V At(std::vector<std::pair<int, int>> values, int fill = 0) {
  V b(64, int16_t(fill));
  for (auto [i, v] : values) b[i] = int16_t(v);
  return b;
}

// A size code is followed by that many bits. A leading 1 means the value itself, a leading 0 the
// value minus (2^size - 1): for size 3, 100 is 4, 011 is 3 - 7 = -4 and 000 is -7. The cases with
// more than 8 bits end in a marker bit that must be 1: 8 + 9 + 1 = 18 bits for 256.
TEST(Mpeg4DC, DecodesSizesDifferentialsAndMarkers) {
  struct Case {
    const char* bits;
    int blockType;
    ZynStatus status;
    int value, consumed;
  } cases[] = {
      {"11", 1, StatusOk, 0, 2},
      {"00000001 100000000 1", 0, StatusOk, 256, 18},
      {"00000001 100000000 0", 0, StatusBitStreamError, 0, 0},
      {"00000000001 100000000000 1", 0, StatusOk, 2048, 24},
      {"00000000000 1", 0, StatusBitStreamError, 0, 0},
      {"000000000001 100000000000 1", 1, StatusOk, 2048, 25},
      {"000000000000 1", 1, StatusBitStreamError, 0, 0},
      {"010 000", 0, StatusOk, -7, 6},
      {"010 011", 0, StatusOk, -4, 6},
      {"010 100", 0, StatusOk, 4, 6},
      {"10 0", 1, StatusOk, -1, 3},
  };
  for (const Case& c : cases) {
    ByteStream s(c.bits);
    const uint8_t* p = s.Data();
    int32_t offset = 0;
    // An odd start value shows that a failing call writes no DC.
    int16_t dc = 1234;
    EXPECT_EQ(zyniDecodeDCIntra_MPEG4_1u16s(&p, &offset, &dc, c.blockType), c.status) << c.bits;
    EXPECT_EQ(dc, c.status == StatusOk ? c.value : 1234) << c.bits;
    EXPECT_EQ(s.Consumed(p, offset), c.consumed) << c.bits;
  }
  // A cursor at offset 7 reads that byte's last bit first; a 3-bit code then leaves offset 2.
  ByteStream s("0000000 1 00 000");  // chrominance size 3? no: 100 -> size 1 (10) then bit 0
  const uint8_t* p = s.Data();
  // Three bits from bit 7 end at bit 10, which is byte 1, offset 2, so the code crosses a byte
  // boundary.
  int32_t offset = 7;
  int16_t dc = 0;
  EXPECT_EQ(zyniDecodeDCIntra_MPEG4_1u16s(&p, &offset, &dc, 1), StatusOk);
  EXPECT_EQ(dc, -1);
  EXPECT_EQ(p, s.Data() + 1);
  EXPECT_EQ(offset, 2);
}

// Negative differences are written as value + 2^size - 1: -3 has size 2 and becomes 00. Block type
// 2 gets the same size codes as type 0; type 1 has its own.
TEST(Mpeg4DC, EncodesTheStandardsBits) {
  struct Case {
    int dc, blockType;
    const char* bits;
  } cases[] = {{0, 0, "011"},
               {-1, 1, "10 0"},
               {256, 0, "00000001 100000000 1"},
               {-3, 0, "10 00"},
               {4095, 2, "00000000001 111111111111 1"}};
  for (const Case& c : cases) {
    uint8_t buffer[8] = {};
    uint8_t* p = buffer;
    int32_t offset = 0;
    ASSERT_EQ(zyniEncodeDCIntra_MPEG4_16s1u(int16_t(c.dc), &p, &offset, c.blockType), StatusOk);
    const int n = int(Clean(c.bits).size());
    EXPECT_EQ(BitsOf(buffer, n), Clean(c.bits)) << c.dc;
    EXPECT_EQ(int((p - buffer) * 8 + offset), n);
  }
  uint8_t buffer[4] = {0xAB, 0xCD, 0xEF, 0x12};
  uint8_t* p = buffer;
  int32_t offset = 0;
  // 4095 is the largest magnitude that fits in 12 bits. 4096 would need size 13, so it is refused
  // in both signs before a byte is written.
  EXPECT_EQ(zyniEncodeDCIntra_MPEG4_16s1u(4096, &p, &offset, 0), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeDCIntra_MPEG4_16s1u(-4096, &p, &offset, 0), StatusOutOfRange);
  // Offsets run from 0 to 7; 8 has to be given as the next byte with offset 0.
  offset = 8;
  EXPECT_EQ(zyniEncodeDCIntra_MPEG4_16s1u(1, &p, &offset, 0), StatusBadBitOffset);
  EXPECT_EQ(buffer[0], 0xAB);
}

TEST(Mpeg4Texture, DecodesWorkedExamples) {
  // The last-coefficient code 0111s alone: one level at scan index 0.
  Decoded d = DecodeCoeffs("0111 0", Inter);
  EXPECT_EQ(d.status, StatusOk);
  EXPECT_EQ(d.block, At({{0, 1}}));
  EXPECT_EQ(d.last, 0);
  EXPECT_EQ(d.consumed, 5);
  // Fixed-length escape: last 1, run 63, level 5 lands at index 63 of an intra block without a DC apart.
  d = DecodeCoeffs("0000011 1 1  1 111111 1 000000000101 1", Intra);
  EXPECT_EQ(d.status, StatusOk);
  EXPECT_EQ(d.block, At({{63, 5}}));
  EXPECT_EQ(d.last, 63);
  // The same after a first coefficient overruns.
  d = DecodeCoeffs("10 0  0000011 1 1  1 111111 1 000000000101 1", Intra);
  EXPECT_EQ(d.status, StatusBitStreamError);
  EXPECT_GE(d.last, 64);
  EXPECT_EQ(d.consumed, 0);
  // The DC coded apart survives.
  d = DecodeCoeffs("0111 1", IntraDCApart);  // intra 0111 is (last 1, run 0, level 1)
  EXPECT_EQ(d.block, At({{0, 7}, {1, -1}}));
  // scan 2 on inter blocks stores at the scan index; alternate vertical reorders.
  d = DecodeCoeffs("110 0  0111 0", Inter, 0, 2);  // (0,1,1) then (1,0,1)
  EXPECT_EQ(d.block, At({{1, 1}, {2, 1}}));
  d = DecodeCoeffs("110 0  0111 0", Inter, 0, 1);
  EXPECT_EQ(d.block, At({{kVertical[1], 1}, {kVertical[2], 1}}));
  // Escape mode 1: inter 0000011 0, then 10 (level 1) + LMAX(0, 0) 12 = 13; mode 2: run 0 + RMAX(last, 1) + 1.
  d = DecodeCoeffs("0000011 0 10 1  0000011 10 0111 0", Inter);
  EXPECT_EQ(d.status, StatusOk);
  // The second escape has run 0 + 40 + 1 = 41, so it goes from index 0 to index 42, raster
  // position 15.
  EXPECT_EQ(d.block, At({{0, -13}, {kZigzag[1 + 41], 1}}));  // RMAX(1, 1) is 40
}

// Each string goes wrong at its first coefficient. The block must therefore be all zeros, cleared
// of the fill and without a made-up level, and the cursor must not move.
TEST(Mpeg4Texture, RejectsInvalidBits) {
  const char* bad[] = {
      "000000000 1111",                        // nine zeros
      "0000011 11 1 000000 1 000000000000 1",  // fixed-length level 0
      "0000011 11 1 000000 1 100000000000 1",  // -2048
      "0000011 11 1 000000 0 000000000101 1",  // first marker 0
      "0000011 11 1 000000 1 000000000101 0",  // second marker 0
      "0000011 10 0000011 0 10 0",             // mode 2 then the escape
      "0000011 0 0000011 0 10 0 0111 0",       // mode 1 then the escape: no invented level
  };
  for (const char* bits : bad) {
    for (Kind kind : {Intra, Inter}) {
      const Decoded d = DecodeCoeffs(bits, kind);
      EXPECT_EQ(d.status, StatusBitStreamError) << bits;
      EXPECT_EQ(d.consumed, 0) << bits;
      EXPECT_EQ(d.block, V(64, 0)) << bits;
    }
  }
}

// Random blocks: what the encoder writes, every decoder reads back, and the fused form equals decoding
// followed by the inverse quantizer.
V RandomLevels(zyntest::Random& random, int first) {
  V b(64, 0);
  const int count = int(random.Uniform(1, 20));
  for (int k = 0; k < count; ++k) {
    const int i = int(random.Uniform(first, 63));
    const int magnitude = random.Uniform(0, 4) ? int(random.Uniform(1, 3)) : int(random.Uniform(1, 2047));
    b[i] = int16_t(random.Coin() ? magnitude : -magnitude);
  }
  return b;
}

// The encoders need the exact number of coded levels, because the last of them gets a code marked
// as last. With the DC apart, first is 1 and index 0 does not count.
int CountFrom(const V& b, int first) {
  int n = 0;
  for (int i = first; i < 64; ++i) n += b[i] != 0;
  return n;
}

TEST(Mpeg4Texture, RoundTripsEveryForm) {
  zyntest::Random random(21);
  std::vector<uint8_t> buffer(1024);
  for (int trial = 0; trial < 600; ++trial) {
    const Kind kind = Kind(trial % 3);
    // Dividing by 3 first changes rvlc once per round of kinds, so each kind meets both code sets.
    const int rvlc = trial / 3 % 2, first = kind == IntraDCApart ? 1 : 0;
    const int scan = int(random.Uniform(-1, 3));
    V scanOrder = RandomLevels(random, first);
    // A value at index 0 that the encoder must pass over. If it were coded, the decoded levels
    // would shift or the bit count would differ.
    if (kind == IntraDCApart) scanOrder[0] = int16_t(random.Uniform(-50, 50));
    const int count = CountFrom(scanOrder, first);
    if (count == 0) continue;
    // The block in raster order along the encoder's scan; -1 codes it as given.
    const int* table = kind == Inter ? (scan == 1 ? kVertical : kZigzag) : (scan == 1 ? kVertical : kZigzag);
    // The horizontal order belongs to intra blocks. An inter block with scan 2 is encoded in
    // zigzag order, so it takes the table branch.
    const bool horizontal = kind != Inter && scan == 2;
    V raster(64, 0);
    if (scan == -1) {
      raster = scanOrder;
    } else if (horizontal) {
      const int h[64] = {0,  1,  2,  3,  8,  9,  16, 17, 10, 11, 4,  5,  6,  7,  15, 14, 13, 12, 19, 18, 24, 25,
                         32, 33, 26, 27, 20, 21, 22, 23, 28, 29, 30, 31, 34, 35, 40, 41, 48, 49, 42, 43, 36, 37,
                         38, 39, 44, 45, 46, 47, 50, 51, 56, 57, 58, 59, 52, 53, 54, 55, 60, 61, 62, 63};
      for (int n = 0; n < 64; ++n) raster[h[n]] = scanOrder[n];
    } else {
      // Writes through the scan, so that an encoder reading the raster along the same scan meets
      // the levels in scanOrder again.
      for (int n = 0; n < 64; ++n) raster[table[n]] = scanOrder[n];
    }
    Coefficients src(raster);
    std::fill(buffer.begin(), buffer.end(), 0);
    uint8_t* w = buffer.data() + 8;
    int32_t wOffset = int32_t(random.Uniform(0, 7));
    const int32_t startOffset = wOffset;
    // The mask keeps the bits above the start offset: for offset 3, 0xFF00 >> 3 is 0x1FE0, whose
    // low byte 0xE0 covers the top three bits. The encoder must merge its first code below these
    // and leave them as they are.
    buffer[8] = uint8_t(random.Uniform(0, 255)) & uint8_t(0xFF00 >> startOffset);
    const uint8_t kept = buffer[8];
    ASSERT_EQ(kind == Inter ? zyniEncodeCoeffsInter_MPEG4_16s1u(src.Data(), &w, &wOffset, count, rvlc, scan)
                            : zyniEncodeCoeffsIntra_MPEG4_16s1u(src.Data(), &w, &wOffset, count, rvlc,
                                                                kind == IntraDCApart, scan),
              StatusOk);
    EXPECT_EQ(buffer[8] & uint8_t(0xFF00 >> startOffset), kept);
    const int written = int((w - buffer.data() - 8) * 8 + wOffset - startOffset);
    EXPECT_EQ(buffer[w - buffer.data() + 1], 0);  // nothing beyond the last written byte
    // Forward decoding without a scan table gives the levels in scan order.
    std::string bits = BitsOf(buffer.data() + 8, int((w - buffer.data() - 8) * 8 + wOffset)).substr(startOffset);
    // With scan 3 the decoder stores at the scan index, so one comparison with scanOrder serves
    // every scan the encoder used.
    const Decoded d = DecodeCoeffs(bits, kind, rvlc, 3, 0);
    ASSERT_EQ(d.status, StatusOk) << trial;
    V expected = scanOrder;
    if (kind != IntraDCApart) expected[0] = scanOrder[0];
    if (kind == IntraDCApart) expected[0] = 7;  // the decoder's block kept its index 0
    EXPECT_EQ(d.block, expected) << trial;
    EXPECT_EQ(d.consumed, written);
    // The reported index is that of the last non-zero level in scan order. The search ends because
    // blocks without coded levels were skipped above.
    int lastIndex = 63;
    while (scanOrder[lastIndex] == 0) --lastIndex;
    EXPECT_EQ(d.last, lastIndex);
    if (kind == Inter) {
      // Fused with dequantization, at the zigzag scan.
      std::vector<uint8_t> memory(156 + 16), matrix(64);
      for (auto& m : matrix) m = uint8_t(random.Uniform(1, 255));
      const bool withMatrix = random.Coin();
      zyniQuantInvInterInit_MPEG4(withMatrix ? matrix.data() : nullptr, memory.data() + 3, 8);
      const int qp = int(random.Uniform(1, 31));
      V zigzagRaster(64, 0);
      // The fused call below uses scan 0, so the reference block is laid out in zigzag order
      // whatever scan the encoder was given.
      for (int n = 0; n < 64; ++n) zigzagRaster[kZigzag[n]] = scanOrder[n];
      Coefficients expectedBlock(zigzagRaster);
      // The reference path: the known levels are dequantized in place, without going through the
      // bitstream.
      zyniQuantInvInter_MPEG4_16s_C1I(expectedBlock.Data(), 63, memory.data() + 3, qp);
      ByteStream s(bits);
      const uint8_t* p = s.Data();
      int32_t off = 0, last = 0;
      Coefficients fused;
      ASSERT_EQ(zyniReconstructCoeffsInter_MPEG4_1u16s(&p, &off, fused.Data(), &last, rvlc, 0, memory.data() + 3, qp),
                StatusOk);
      // Equal values mean that decoding and dequantizing in one pass gives the same block as the
      // two separate steps.
      EXPECT_EQ(fused.Values(), expectedBlock.Values()) << trial;
      EXPECT_EQ(s.Consumed(p, off), written);
    }
  }
}

// Reversible codes can be read from the end of a stream. Each backward call starts where a block
// ends and must leave the cursor exactly where that block starts, which is the end of the block
// before it.
TEST(Mpeg4Texture, BackwardReversibleDecodingMirrorsForward) {
  zyntest::Random random(22);
  for (int trial = 0; trial < 300; ++trial) {
    // Odd trials are intra, and every second one of those codes the DC apart, so half of all
    // trials are inter.
    const bool intra = trial % 2, dcApart = intra && trial % 4 == 1;
    const int first = dcApart ? 1 : 0;
    // A stream of three blocks: a short one, then a and b; b is decoded first, then a.
    V a = RandomLevels(random, first), b = RandomLevels(random, first);
    std::vector<uint8_t> buffer(2048, 0);
    uint8_t* w = buffer.data() + 16;
    int32_t offset = 0;
    // Read backward, a block's own last code comes first, and the next last code belongs to the
    // block before it. This block gives a such a neighbour, so its start can be found.
    const V lead = At({{5, 1}});
    // Appends one block at the shared cursor and returns the position after it. Scan -1 codes the
    // levels as given, which suits the backward decoders: they take no scan and store at the scan
    // index.
    auto put = [&](const V& levels) {
      Coefficients c(levels);
      const int n = CountFrom(levels, first);
      if (intra)
        zyniEncodeCoeffsIntra_MPEG4_16s1u(c.Data(), &w, &offset, n, 1, dcApart, -1);
      else
        zyniEncodeCoeffsInter_MPEG4_16s1u(c.Data(), &w, &offset, n, 1, -1);
      return std::make_pair(w, offset);
    };
    put(lead);
    const auto aStart = std::make_pair(w, offset);
    put(a);
    const auto bStart = std::make_pair(w, offset);
    put(b);
    // Backward decoding begins just after the final bit of b.
    const uint8_t* p = w;
    int32_t off = offset;
    // The cursor is not reset between the blocks, so a decodes correctly only if b left it exactly
    // at its own start.
    for (const auto& [levels, start] : {std::make_pair(b, bStart), std::make_pair(a, aStart)}) {
      Coefficients out;
      out.Fill(9);
      int32_t last = -99;
      const ZynStatus s = intra ? zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &off, out.Data(), &last, dcApart)
                                : zyniDecodeCoeffsInterRVLCBack_MPEG4_1u16s(&p, &off, out.Data(), &last);
      ASSERT_EQ(s, StatusOk) << trial;
      V expected = levels;
      // With the DC apart the decoder leaves index 0 alone, so the fill of 9 stays there.
      expected[0] = dcApart ? 9 : levels[0];
      EXPECT_EQ(out.Values(), expected) << trial;
      int lastIndex = 63;
      while (levels[lastIndex] == 0) --lastIndex;
      EXPECT_EQ(last, lastIndex);
      EXPECT_EQ(p, start.first);
      EXPECT_EQ(off, start.second);
    }
  }
}

// The first code read backward may not carry the walk below the block's start.
TEST(Mpeg4Texture, BackwardRunPastTheStartIsAnError) {
  // Escape with last 1, run 63, level 5: for an intra block whose DC is apart, the level would land at
  // index 64.
  const std::string escape = "00001 1 111111 1 00000000101 1 0000 0";
  ByteStream s("1011 0 " + escape, 3, 8);  // the preceding block's last code, then the escape
  // The five bits of the preceding code and the 30 of the escape put the end at bit 35, which is
  // byte 4, offset 3.
  const uint8_t* end = s.Data() + (5 + 30) / 8;
  const uint8_t* p = end;
  int32_t offset = (5 + 30) % 8, last = 0;
  Coefficients out;
  out.Fill(4);
  // The DC apart makes the first index 1, so run 63 reaches 1 + 63 = 64. The failed call restores
  // the cursor, which lets the second call below start from the same end.
  EXPECT_EQ(zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &offset, out.Data(), &last, 1), StatusBitStreamError);
  EXPECT_EQ(p, end);
  EXPECT_EQ(offset, (5 + 30) % 8);
  // The block has been cleared by the time the error is found, except for index 0, which belongs
  // to the caller.
  EXPECT_EQ(out.Values(), At({{0, 4}}));
  // Without the DC apart the same code is a block with 5 at index 63.
  EXPECT_EQ(zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &offset, out.Data(), &last, 0), StatusOk);
  EXPECT_EQ(out.Values(), At({{63, 5}}));
  EXPECT_EQ(last, 63);
  // The cursor stops after the preceding block's five bits, not at the start of the stream: that
  // code marks the boundary and is not consumed.
  EXPECT_EQ(p, s.Data());
  EXPECT_EQ(offset, 5);
}

// Levels are given by scan index. Each case shows one form: a plain code; 13 as 12 + 1 behind
// escape mode 1; run 27 as 26 + 1 + 0 behind mode 2; and 2047 in the fixed-length escape. The
// count decides which level gets the last code, so with count 2 the second of three is coded as
// last.
TEST(Mpeg4Texture, EncodesWorkedExamples) {
  struct Case {
    std::vector<std::pair<int, int>> levels;
    int count;
    const char* bits;
  } cases[] = {
      {{{0, 1}}, 1, "0111 0"},
      {{{0, 13}, {1, 1}}, 2, "00000110 10 0  0111 0"},
      {{{27, 1}, {28, 1}}, 2, "000001110 10 0  0111 0"},
      {{{0, 2047}}, 1, "0000011 11 1 000000 1 011111111111 1"},
      {{{0, 1}, {1, 1}, {2, 1}}, 2, "10 0  0111 0"},  // levels after the count are not coded
  };
  for (const Case& c : cases) {
    V raster(64, 0);
    for (auto [i, v] : c.levels) raster[kZigzag[i]] = int16_t(v);
    Coefficients src(raster);
    // 0xF8 is 11111000, so the first code has to start in the three low bits and leave the five
    // ones in place.
    uint8_t buffer[16] = {0xF8};  // five high bits kept at offset 5
    uint8_t* p = buffer;
    int32_t offset = 5;
    ASSERT_EQ(zyniEncodeCoeffsInter_MPEG4_16s1u(src.Data(), &p, &offset, c.count, 0, 0), StatusOk);
    const std::string expected = "11111" + Clean(c.bits);
    EXPECT_EQ(BitsOf(buffer, int(expected.size())), expected);
    // The expected string includes the five kept bits, so its length is the end position counted
    // from the start of the buffer.
    EXPECT_EQ(int((p - buffer) * 8 + offset), int(expected.size()));
  }
}

TEST(Mpeg4Texture, RefusesBadArgumentsWritingNothing) {
  ByteStream s("0111 0");
  const uint8_t* p = s.Data();
  const uint8_t* none = nullptr;
  int32_t offset = 0, last = -5;
  Coefficients c;
  c.Fill(3);
  std::vector<uint8_t> spec(172);
  // A valid quantizer state, so that the fused call further down can fail for its bit offset
  // alone.
  zyniQuantInvInterInit_MPEG4(nullptr, spec.data(), 8);
  EXPECT_EQ(zyniDecodeCoeffsInter_MPEG4_1u16s(nullptr, &offset, c.Data(), &last, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeCoeffsInter_MPEG4_1u16s(&p, nullptr, c.Data(), &last, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeCoeffsInter_MPEG4_1u16s(&none, &offset, c.Data(), &last, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeCoeffsIntra_MPEG4_1u16s(&p, &offset, nullptr, &last, 0, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &offset, c.Data(), nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniReconstructCoeffsInter_MPEG4_1u16s(&p, &offset, c.Data(), &last, 0, 0, nullptr, 4), StatusNullPointer);
  // One value just above and one just below the range 0 to 7. The offset is set again on every
  // pass and must be refused by forward, backward, fused and DC decoding alike.
  for (int32_t bad : {8, -1}) {
    offset = bad;
    EXPECT_EQ(zyniDecodeCoeffsInter_MPEG4_1u16s(&p, &offset, c.Data(), &last, 0, 0), StatusBadBitOffset);
    EXPECT_EQ(zyniDecodeCoeffsInterRVLCBack_MPEG4_1u16s(&p, &offset, c.Data(), &last), StatusBadBitOffset);
    EXPECT_EQ(zyniReconstructCoeffsInter_MPEG4_1u16s(&p, &offset, c.Data(), &last, 0, 0, spec.data(), 4),
              StatusBadBitOffset);
    int16_t dc = 5;
    EXPECT_EQ(zyniDecodeDCIntra_MPEG4_1u16s(&p, &offset, &dc, 0), StatusBadBitOffset);
    EXPECT_EQ(dc, 5);
  }
  // The fill, the last index and the pointer are checked after all the refused calls together, so
  // a write by one of them would show here.
  EXPECT_EQ(c.Values(), V(64, 3));
  EXPECT_EQ(last, -5);
  EXPECT_EQ(p, s.Data());
  uint8_t out[4] = {};
  uint8_t* w = out;
  offset = 0;
  // With the DC apart 63 positions can be coded, so a count of 64 is too large. A count of 0 is
  // refused as well, since a coded block needs a level to carry the last mark.
  EXPECT_EQ(zyniEncodeCoeffsIntra_MPEG4_16s1u(c.Data(), &w, &offset, 64, 0, 1, 0), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsInter_MPEG4_16s1u(c.Data(), &w, &offset, 0, 0, 0), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsInter_MPEG4_16s1u(nullptr, &w, &offset, 1, 0, 0), StatusNullPointer);
  offset = 9;
  EXPECT_EQ(zyniEncodeCoeffsInter_MPEG4_16s1u(c.Data(), &w, &offset, 1, 0, 0), StatusBadBitOffset);
  EXPECT_EQ(w, out);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
