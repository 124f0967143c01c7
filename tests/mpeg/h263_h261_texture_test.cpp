/*
 * Tests the H.263 and H.261 coefficient coders with bit strings written out by hand, and by
 * encoding random levels and decoding them again. Decode turns a string into a padded stream,
 * calls one of ten decoding forms and returns status, block, last index and bits consumed, so a
 * test can compare them all. Expected blocks are built by raster index with At or by scan index
 * with Zigzagged. Further tests cover refused arguments, the H.261 loop filter and encoder levels
 * too large for their escape codes.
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

// Maps a scan index to a raster index: entry 2 is 8, the first sample of the second row.
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                         41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                         30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Indices are positions in the array itself; entries not named hold fill.
V At(std::vector<std::pair<int, int>> values, int fill = 0) {
  V b(64, int16_t(fill));
  for (auto [i, v] : values) b[i] = int16_t(v);
  return b;
}

// Indices are scan positions: {2, 6} puts 6 at raster index 8. The other entries are zero.
V Zigzagged(std::vector<std::pair<int, int>> values) {
  V b(64, 0);
  for (auto [i, v] : values) b[kZigzag[i]] = int16_t(v);
  return b;
}

// What one call left behind. A last of -99 means the call did not write it, and consumed counts
// bits from the start of the stream, so 0 means an unmoved cursor.
struct Decoded {
  ZynStatus status;
  V block;
  int32_t last;
  int consumed;
};

// Every decoding form of both standards behind one signature.
enum Form {
  H263Inter,
  H263Intra,
  H263AdvIntra,
  H263ReconInter,
  H263ReconIntra,
  H263ReconAdvIntra,
  H261Inter,
  H261Intra,
  H261ReconInter,
  H261ReconIntra
};

// The defaults suit the plain case, and a form ignores the parameters its function does not take:
// qp matters to the Recon forms alone, and coded to the two H.263 intra ones among them.
Decoded Decode(Form form, const std::string& bits, int qp = 4, int modQuant = 0, int scan = 0, int coded = 1) {
  ByteStream s(bits);
  const uint8_t* p = s.Data();
  int32_t off = 0, last = -99;
  Coefficients c;
  // The 7s tell cleared entries from skipped ones: where a test expects 0 the call must have
  // cleared the block, and where it expects 7 the call must have kept its hands off. An
  // H263ReconIntra call without coded coefficients writes index 0 alone, so it starts from zeros
  // instead.
  c.Fill(form == H263ReconIntra && !coded ? 0 : 7);
  ZynStatus st = StatusOk;
  switch (form) {
    case H263Inter:
      st = zyniDecodeCoeffsInter_H263_1u16s(&p, &off, c.Data(), &last, modQuant, scan);
      break;
    case H263Intra:
      st = zyniDecodeCoeffsIntra_H263_1u16s(&p, &off, c.Data(), &last, 0, modQuant, scan);
      break;
    // The Adv forms use the same functions as the base intra ones, with the flag set to 1; index 0
    // is then coded like any other coefficient and has no INTRADC of its own.
    case H263AdvIntra:
      st = zyniDecodeCoeffsIntra_H263_1u16s(&p, &off, c.Data(), &last, 1, modQuant, scan);
      break;
    case H263ReconInter:
      st = zyniReconstructCoeffsInter_H263_1u16s(&p, &off, c.Data(), &last, qp, modQuant);
      break;
    case H263ReconIntra:
      st = zyniReconstructCoeffsIntra_H263_1u16s(&p, &off, c.Data(), &last, coded, qp, 0, scan, modQuant);
      break;
    case H263ReconAdvIntra:
      st = zyniReconstructCoeffsIntra_H263_1u16s(&p, &off, c.Data(), &last, coded, qp, 1, scan, modQuant);
      break;
    case H261Inter:
      st = zyniDecodeCoeffsInter_H261_1u16s(&p, &off, c.Data(), &last, scan);
      break;
    case H261Intra:
      st = zyniDecodeCoeffsIntra_H261_1u16s(&p, &off, c.Data(), &last, scan);
      break;
    case H261ReconInter:
      st = zyniReconstructCoeffsInter_H261_1u16s(&p, &off, c.Data(), &last, qp);
      break;
    case H261ReconIntra:
      st = zyniReconstructCoeffsIntra_H261_1u16s(&p, &off, c.Data(), &last, qp);
      break;
  }
  // Checked after each call, failing ones included: nothing outside the 64 values may change.
  EXPECT_TRUE(c.GapsIntact());
  return {st, c.Values(), last, s.Consumed(p, off)};
}

TEST(H263Texture, IntraDCCodes) {
  for (auto [bits, status, value] :
       std::vector<std::tuple<const char*, ZynStatus, int>>{{"11111111", StatusOk, 128},
                                                            {"00000001", StatusOk, 1},
                                                            {"00000000", StatusBitStreamError, 0},
                                                            {"10000000", StatusBitStreamError, 0}}) {
    ByteStream s(bits);
    const uint8_t* p = s.Data();
    int32_t off = 0;
    int16_t dc = -1;
    EXPECT_EQ(zyniDecodeDCIntra_H263_1u16s(&p, &off, &dc), status);
    // On an error the output keeps its -1 and, as the next check shows, the cursor does not move.
    EXPECT_EQ(dc, status == StatusOk ? value : -1);
    EXPECT_EQ(p, s.Data() + (status == StatusOk));
  }
  // 128 writes 11111111, 1 writes 00000001; at offset 3 the three high bits stay and the offset too.
  uint8_t buffer[3] = {0xE0, 0x55, 0x55};
  uint8_t* p = buffer;
  int32_t off = 3;
  ASSERT_EQ(zyniEncodeDCIntra_H263_16s1u(128, &p, &off), StatusOk);
  ASSERT_EQ(zyniEncodeDCIntra_H263_16s1u(1, &p, &off), StatusOk);
  EXPECT_EQ(BitsOf(buffer, 19),
            "111"
            "11111111"
            "00000001");
  // 3 + 16 = 19 bits, which is two whole bytes and offset 3.
  EXPECT_EQ(p, buffer + 2);
  EXPECT_EQ(off, 3);
  // The five bits after the cursor held 10101 and must have been cleared.
  EXPECT_EQ(buffer[2] & 0x1F, 0);
}

TEST(H263Texture, DecodesWorkedExamples) {
  // Reconstruction: QP 4 level 1 gives 11, QP 5 gives 15 and -15.
  EXPECT_EQ(Decode(H263ReconInter, "0111 0", 4).block, At({{0, 11}}));
  // The magnitude is QP * (2 * level + 1), less 1 when QP is even: 5 * 3 = 15, and 4 * 3 - 1 = 11
  // above. The last bit of the code is the sign.
  EXPECT_EQ(Decode(H263ReconInter, "0111 1", 5).block, At({{0, -15}}));
  // Escape level 100 with QP 31: clamped without Annex T, 6231 with it.
  const std::string escape100 = "0000011 1 000000 01100100";
  // 31 * (2 * 100 + 1) = 6231, cut to the 12-bit limit of 2047.
  EXPECT_EQ(Decode(H263ReconInter, escape100, 31).block, At({{0, 2047}}));
  EXPECT_EQ(Decode(H263ReconInter, escape100, 31, 1).block, At({{0, 6231}}));
  // Annex T extended levels: 00000 then 111111 is -32, 11111 then 000000 is 31.
  EXPECT_EQ(Decode(H263Inter, "0000011 1 000000 10000000 00000 111111", 4, 1).block, At({{0, -32}}));
  // The five low bits come before the six high ones, so the level reads 000000 11111.
  EXPECT_EQ(Decode(H263Inter, "0000011 1 000000 10000000 11111 000000", 4, 1).block, At({{0, 31}}));
  EXPECT_EQ(Decode(H263Inter, "0000011 1 000000 10000000 11111 000000", 4, 0).status, StatusBitStreamError);
  // An extended level of 0 is refused as well, like the plain escape level 0.
  EXPECT_EQ(Decode(H263Inter, "0000011 1 000000 10000000 00000 000000", 4, 1).status, StatusBitStreamError);
  // Annex I: 2QP l everywhere, the DC included; intra 0111 is (last 1, run 0, level 1) there too.
  const Decoded adv = Decode(H263ReconAdvIntra, "0000011 1 000000 00000011", 10);
  // 2 * 10 * 3 = 60.
  EXPECT_EQ(adv.block, At({{0, 60}}));
  // Base intra reconstruct with codedFlag 0: only index 0, last index 0.
  Decoded d = Decode(H263ReconIntra, "11111111", 4, 0, 0, 0);
  EXPECT_EQ(d.status, StatusOk);
  // The INTRADC is scaled by 8 and not by QP: 128 * 8 = 1024.
  EXPECT_EQ(d.block, At({{0, 1024}}));
  EXPECT_EQ(d.last, 0);
  EXPECT_EQ(d.consumed, 8);
  // With AC: INTRADC 1, then (last 1, run 0, level 1) at index 1.
  d = Decode(H263ReconIntra, "00000001 0111 0", 5);
  EXPECT_EQ(d.block, Zigzagged({{0, 8}, {1, 15}}));
  // A failing AC leaves the cursor past the INTRADC and still writes the DC.
  d = Decode(H263ReconIntra, "00000010 000000000 111", 5);
  EXPECT_EQ(d.status, StatusBitStreamError);
  // The INTRADC value 2 gives 16. The zeros elsewhere show that the block was cleared before the
  // AC codes were read.
  EXPECT_EQ(d.block, At({{0, 16}}));
  EXPECT_EQ(d.consumed, 8);
  // A run past index 63 leaves the index of the previous coefficient.
  d = Decode(H263Inter, "10 0  0000011 1 111111 00000101", 4);
  EXPECT_EQ(d.status, StatusBitStreamError);
  // The first code fills index 0; the escape then starts from index 1 with run 63 and would land
  // on 64. The cursor goes back to the start although one coefficient had been decoded.
  EXPECT_EQ(d.last, 0);
  EXPECT_EQ(d.consumed, 0);
  // scan 5 stores at the scan index; the base intra form keeps index 0.
  EXPECT_EQ(Decode(H263Inter, "110 0  0111 0", 4, 0, 5).block, At({{1, 1}, {2, 1}}));
  // The 7 is the fill from Decode. The base intra form starts at index 1, so a run of 0 stores
  // there.
  EXPECT_EQ(Decode(H263Intra, "0111 0", 4, 0, 5).block, At({{0, 7}, {1, 1}}));
  // Forbidden escape levels without Annex T.
  EXPECT_EQ(Decode(H263Inter, "0000011 1 000000 10000000").status, StatusBitStreamError);
  EXPECT_EQ(Decode(H263Inter, "0000011 1 000000 00000000").status, StatusBitStreamError);
}

TEST(H263Texture, EncodesWorkedExamples) {
  struct Case {
    std::vector<std::pair<int, int>> levels;  // scan index, level
    // The count is the number of nonzero levels announced to the encoder, which uses it to know
    // which coefficient carries the last flag.
    int count, modQuant;
    const char* bits;
  } cases[] = {
      {{{0, -1}}, 1, 0, "0111 1"},
      {{{0, 13}, {1, 1}}, 2, 0, "0000011 0 000000 00001101  0111 0"},
      {{{0, 200}}, 1, 1, "0000011 1 000000 10000000 01000 000110"},
      {{{0, 127}}, 1, 1, "0000011 1 000000 01111111"},
      {{{3, 1}}, 2, 0, "01101 0"},  // a count too large: (0, 3, 1) and no last code after it
  };
  for (size_t k = 0; k < 5; ++k) {
    const Case& c = cases[k];
    V raster(64, 0);
    // The encoder is called with scan 0 and walks the zigzag, so the levels are placed at their
    // raster positions first. Case 2 has level 200, 00011001000 in eleven bits, which goes out as
    // 01000 and then 000110.
    for (auto [i, v] : c.levels) raster[kZigzag[i]] = int16_t(v);
    Coefficients src(raster);
    uint8_t buffer[16] = {};
    uint8_t* p = buffer;
    int32_t off = 0;
    ASSERT_EQ(zyniEncodeCoeffsInter_H263_16s1u(src.Data(), &p, &off, c.count, c.modQuant, 0), StatusOk);
    EXPECT_EQ(BitsOf(buffer, int(Clean(c.bits).size())), Clean(c.bits)) << k;
    // BitsOf would not notice extra bits after the expected ones; the cursor position does.
    EXPECT_EQ(int((p - buffer) * 8 + off), int(Clean(c.bits).size())) << k;
  }
  // The Annex I form codes index 0; the base intra form never reads it; scan 3 is array order.
  Coefficients dc(At({{0, 1}}));
  uint8_t buffer[8] = {};
  uint8_t* p = buffer;
  int32_t off = 0;
  ASSERT_EQ(zyniEncodeCoeffsIntra_H263_16s1u(dc.Data(), &p, &off, 1, 1, 0, 3), StatusOk);
  EXPECT_EQ(BitsOf(buffer, 5), "01110");
  Coefficients arrayOrder(At({{0, 99}, {2, 1}}));
  // The buffer is not cleared, so the second code must overwrite the bits of the first.
  p = buffer, off = 0;
  // The count of 1 leaves out the 99 at index 0. Coding starts at index 1, hence a run of 1 to
  // reach index 2.
  ASSERT_EQ(zyniEncodeCoeffsIntra_H263_16s1u(arrayOrder.Data(), &p, &off, 1, 0, 0, 3), StatusOk);
  EXPECT_EQ(BitsOf(buffer, 7), "0011110");  // (last 1, run 1, level 1) is 001111
  EXPECT_EQ(int((p - buffer) * 8 + off), 7);
}

// Returns levels in scan order. Draws may hit the same index, so there can be fewer nonzero levels
// than draws and callers count them again. Magnitudes are mostly small, to meet the short table
// codes, and now and then go up to limit, to meet the escapes.
V RandomLevels(zyntest::Random& random, int first, int limit) {
  V b(64, 0);
  const int count = int(random.Uniform(1, 20));
  for (int k = 0; k < count; ++k) {
    const int i = int(random.Uniform(first, 63));
    const int magnitude = random.Uniform(0, 4) ? int(random.Uniform(1, 4)) : int(random.Uniform(1, limit));
    b[i] = int16_t(random.Coin() ? magnitude : -magnitude);
  }
  return b;
}

TEST(H263Texture, RoundTripsEveryForm) {
  zyntest::Random random(31);
  for (int trial = 0; trial < 600; ++trial) {
    // Six trials in a row pass through the three forms, first without and then with modQuant.
    const int form = trial % 3, modQuant = trial / 3 % 2, scan = int(random.Uniform(0, 3));
    const int first = form == 1 ? 1 : 0;
    // An escape holds levels up to 127 in its 8 bits, and up to 1023 in the 11 bits of the
    // extended form; larger ones could not come back unchanged.
    V scanOrder = RandomLevels(random, first, modQuant ? 1023 : 127);
    if (form == 1) scanOrder[0] = 0;
    int count = 0, lastIndex = -1;
    // Starting from first keeps index 0 out of the count for the base intra form, which does not
    // code it.
    for (int i = first; i < 64; ++i)
      if (scanOrder[i]) ++count, lastIndex = i;
    if (!count) continue;
    Coefficients src(scanOrder);  // scan 3 reads it as given
    uint8_t buffer[400] = {};
    uint8_t* p = buffer;
    int32_t off = 0;
    ASSERT_EQ(form == 0 ? zyniEncodeCoeffsInter_H263_16s1u(src.Data(), &p, &off, count, modQuant, 3)
                        : zyniEncodeCoeffsIntra_H263_16s1u(src.Data(), &p, &off, count, form == 2, modQuant, 3),
              StatusOk);
    const int n = int((p - buffer) * 8 + off);
    const Decoded d = Decode(form == 0   ? H263Inter
                             : form == 1 ? H263Intra
                                         : H263AdvIntra,
                             BitsOf(buffer, n), 4, modQuant, 3);
    ASSERT_EQ(d.status, StatusOk) << trial;
    V expected = scanOrder;
    // The base intra decoder does not touch index 0, so the fill from Decode survives there.
    if (form == 1) expected[0] = 7;
    EXPECT_EQ(d.block, expected) << trial;
    EXPECT_EQ(d.last, lastIndex);
    EXPECT_EQ(d.consumed, n);
    (void)scan;
  }
}

TEST(H263Texture, RefusesBadArgumentsWritingNothing) {
  ByteStream s("0111 0");
  const uint8_t* p = s.Data();
  int32_t off = 0, last = -5;
  Coefficients c;
  c.Fill(3);
  EXPECT_EQ(zyniDecodeCoeffsInter_H263_1u16s(&p, &off, nullptr, &last, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeCoeffsIntra_H263_1u16s(&p, &off, c.Data(), nullptr, 0, 0, 0), StatusNullPointer);
  // The quantizers 0 here and 32 in the next call lie just outside the range 1 to 31.
  EXPECT_EQ(zyniReconstructCoeffsInter_H263_1u16s(&p, &off, c.Data(), &last, 0, 0), StatusBadQuantizer);
  EXPECT_EQ(zyniReconstructCoeffsIntra_H263_1u16s(&p, &off, c.Data(), &last, 1, 32, 0, 0, 0), StatusBadQuantizer);
  for (int32_t bad : {8, -1}) {
    off = bad;
    EXPECT_EQ(zyniDecodeCoeffsInter_H263_1u16s(&p, &off, c.Data(), &last, 0, 0), StatusBadBitOffset);
    // The quantizer 0 is bad too, so this also fixes that the bit offset is checked first.
    EXPECT_EQ(zyniReconstructCoeffsInter_H263_1u16s(&p, &off, c.Data(), &last, 0, 0), StatusBadBitOffset);
    int16_t dc = 5;
    EXPECT_EQ(zyniDecodeDCIntra_H263_1u16s(&p, &off, &dc), StatusBadBitOffset);
    EXPECT_EQ(dc, 5);
  }
  // One look after all the refused decodes is enough, since they share the block and the last
  // index.
  EXPECT_EQ(c.Values(), V(64, 3));
  EXPECT_EQ(last, -5);
  uint8_t out[4] = {};
  uint8_t* w = out;
  off = 0;
  // A block has 64 coefficients, so 65 is the first count too large.
  EXPECT_EQ(zyniEncodeCoeffsInter_H263_16s1u(c.Data(), &w, &off, 65, 0, 0), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsIntra_H263_16s1u(nullptr, &w, &off, 1, 0, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniEncodeDCIntra_H263_16s1u(1, nullptr, &off), StatusNullPointer);
  off = 8;
  EXPECT_EQ(zyniEncodeDCIntra_H263_16s1u(1, &w, &off), StatusBadBitOffset);
  // The write pointer must stay in place as well as the bytes.
  EXPECT_EQ(w, out);
  EXPECT_EQ(out[0], 0);
}

TEST(H261Texture, DecodesWorkedExamples) {
  // An intra block whose first AC code is EOB.
  Decoded d = Decode(H261Intra, "00000101 10");
  EXPECT_EQ(d.status, StatusOk);
  EXPECT_EQ(d.block, At({{0, 5}}));
  EXPECT_EQ(d.last, 0);
  // Eight bits of INTRADC and the two of EOB, 10: the end code counts as consumed.
  EXPECT_EQ(d.consumed, 10);
  // 11 first in an inter block is -1; later the same bits are (run 0, level 1) with their sign.
  d = Decode(H261Inter, "11  110  10");
  // The first code is 1 plus a sign bit, so 10 at the start means level 1 and not EOB. After that
  // 11 needs its own sign bit, and 10 ends the block.
  EXPECT_EQ(d.block, Zigzagged({{0, -1}, {1, 1}}));
  EXPECT_EQ(d.last, 1);
  // Reconstruction: QP 2 gives 5 for level 1 and for the first-coefficient code; QP 3 gives 9.
  EXPECT_EQ(Decode(H261ReconInter, "10 10", 2).block, At({{0, 5}}));
  // 3 * (2 * 1 + 1) = 9; an even QP takes off 1, so QP 2 gives 2 * 3 - 1 = 5.
  EXPECT_EQ(Decode(H261ReconInter, "10 110 10", 3).block, Zigzagged({{0, 9}, {1, 9}}));
  EXPECT_EQ(Decode(H261ReconInter, "000001 000000 01100100 10", 31).block, At({{0, 2047}}));
  // QP 31 has no influence on the INTRADC, which is 128 * 8 here too.
  EXPECT_EQ(Decode(H261ReconIntra, "11111111 10", 31).block, At({{0, 1024}}));
  // scan -1 stores at the scan index.
  EXPECT_EQ(Decode(H261Inter, "10  0110  10", 4, 0, -1).block, At({{0, 1}, {2, 1}}));
  // Forbidden INTRADC: last index -1, cursor kept; a bad AC code after it leaves the decode form's
  // cursor past the INTRADC and the reconstruct form's where it was.
  for (Form form : {H261Intra, H261ReconIntra}) {
    d = Decode(form, "10000000 10");
    EXPECT_EQ(d.status, StatusBitStreamError);
    EXPECT_EQ(d.last, -1);
    EXPECT_EQ(d.consumed, 0);
    EXPECT_EQ(d.block, V(64, 0));  // cleared first
  }
  d = Decode(H261Intra, "11111111 000000000 1");
  EXPECT_EQ(d.status, StatusBitStreamError);
  EXPECT_EQ(d.block, At({{0, 128}}));
  EXPECT_EQ(d.consumed, 8);
  d = Decode(H261ReconIntra, "11111111 000000000 1", 3);
  // The H.263 counterpart leaves its cursor past the INTRADC in the same situation. The DC is
  // written all the same, as the next check shows.
  EXPECT_EQ(d.consumed, 0);
  EXPECT_EQ(d.block, At({{0, 1024}}));
  // Escape levels 0 and -128 are forbidden.
  EXPECT_EQ(Decode(H261Inter, "10 000001 000000 00000000 10").status, StatusBitStreamError);
  // 10000000 opens an extended level in H.263 with modQuant, but has no such meaning here.
  EXPECT_EQ(Decode(H261Inter, "10 000001 000000 10000000 10").status, StatusBitStreamError);
}

// Only EOB ends a block: an escape with run 63 after index 63 is an error, not an end.
TEST(H261Texture, OverrunFromIndex63IsAnError) {
  // Read from the start of a block this lands on index 63. A second one would go on to 63 + 64 =
  // 127.
  const std::string toEnd = "000001 111111 00000011";  // run 63, level 3
  for (Form form : {H261Inter, H261ReconInter}) {
    const Decoded d = Decode(form, toEnd + " " + toEnd + " 10", 4);
    EXPECT_EQ(d.status, StatusBitStreamError);
    // The coefficient stored before the overrun still counts for the last index, while the cursor
    // returns to the start.
    EXPECT_EQ(d.last, 63);
    EXPECT_EQ(d.consumed, 0);
  }
  const Decoded ok = Decode(H261Inter, toEnd + " 10");
  EXPECT_EQ(ok.status, StatusOk);
  // A full block still needs its EOB: the same escape followed by 10 is accepted.
  EXPECT_EQ(ok.block, At({{63, 3}}));
  EXPECT_EQ(ok.last, 63);
}

TEST(H261Texture, EncodesAndRoundTrips) {
  // (run 1, level 6) is escaped although the table has a code for it.
  Coefficients pair(Zigzagged({{0, 2}, {2, 6}}));
  uint8_t buffer[400] = {};
  uint8_t* p = buffer;
  int32_t off = 0;
  ASSERT_EQ(zyniEncodeCoeffsInter_H261_16s1u(pair.Data(), &p, &off, 2, 0), StatusOk);
  // Level 2 takes the code 0100 and a sign bit, the escape 6 + 6 + 8 = 20 bits, and EOB two more.
  EXPECT_EQ(BitsOf(buffer, 4 + 1 + 20 + 2), Clean("0100 0  000001 000001 00000110  10"));
  zyntest::Random random(41);
  for (int trial = 0; trial < 400; ++trial) {
    const bool intra = trial % 2;
    V scanOrder = RandomLevels(random, intra ? 1 : 0, 127);
    // The DC is kept within 1 to 254, since 0 cannot be coded; 128 is drawn more often because it
    // has a code of its own, 11111111. Being nonzero, it is part of the count below.
    if (intra) scanOrder[0] = int16_t(random.Coin() ? 128 : random.Uniform(1, 254));
    // An intra block holds at least its DC, so its last index cannot be below 0.
    int count = 0, lastIndex = intra ? 0 : -1;
    for (int i = 0; i < 64; ++i)
      if (scanOrder[i]) ++count, lastIndex = i;
    // In H.263 a count too large leaves the stream without a last coefficient. Here the end is a
    // code of its own, so the surplus does no harm as long as the count stays within 64.
    const int announced = count + int(random.Uniform(0, 1)) * 5;  // a larger count still ends with EOB
    Coefficients src(scanOrder);
    std::fill(buffer, buffer + 400, 0);
    // A random start offset makes the codes cross byte borders in different places; those leading
    // bits are cut off again before decoding.
    p = buffer, off = int32_t(random.Uniform(0, 7));
    const int start = off;
    ASSERT_EQ(intra ? zyniEncodeCoeffsIntra_H261_16s1u(src.Data(), &p, &off, std::min(announced, 64), -1)
                    : zyniEncodeCoeffsInter_H261_16s1u(src.Data(), &p, &off, std::min(announced, 64), -1),
              StatusOk);
    const int n = int((p - buffer) * 8 + off);
    const Decoded d = Decode(intra ? H261Intra : H261Inter, BitsOf(buffer, n).substr(start), 4, 0, -1);
    ASSERT_EQ(d.status, StatusOk) << trial;
    EXPECT_EQ(d.block, scanOrder) << trial;
    EXPECT_EQ(d.last, lastIndex);
    EXPECT_EQ(d.consumed, n - start);
  }
}

TEST(H261Texture, RefusesBadArgumentsWritingNothing) {
  ByteStream s("10 10");
  const uint8_t* p = s.Data();
  int32_t off = 0, last = -5;
  Coefficients c;
  c.Fill(3);
  EXPECT_EQ(zyniDecodeCoeffsInter_H261_1u16s(&p, &off, nullptr, &last, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeCoeffsIntra_H261_1u16s(&p, &off, c.Data(), nullptr, 0), StatusNullPointer);
  // Same range of 1 to 31 as in H.263: 0 and 32 are both refused.
  EXPECT_EQ(zyniReconstructCoeffsInter_H261_1u16s(&p, &off, c.Data(), &last, 0), StatusBadQuantizer);
  EXPECT_EQ(zyniReconstructCoeffsIntra_H261_1u16s(&p, &off, c.Data(), &last, 32), StatusBadQuantizer);
  off = 8;
  EXPECT_EQ(zyniReconstructCoeffsIntra_H261_1u16s(&p, &off, c.Data(), &last, 4), StatusBadBitOffset);
  EXPECT_EQ(c.Values(), V(64, 3));
  EXPECT_EQ(last, -5);
  uint8_t out[4] = {};
  uint8_t* w = out;
  off = 0;
  // A count of 0 is refused, like 65 in the H.263 test; out[0] below shows that not even an EOB
  // was written.
  EXPECT_EQ(zyniEncodeCoeffsInter_H261_16s1u(c.Data(), &w, &off, 0, 0), StatusOutOfRange);
  EXPECT_EQ(zyniEncodeCoeffsIntra_H261_16s1u(nullptr, &w, &off, 1, 0), StatusNullPointer);
  off = -1;
  EXPECT_EQ(zyniEncodeCoeffsIntra_H261_16s1u(c.Data(), &w, &off, 1, 0), StatusBadBitOffset);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(zyniFilter8x8_H261_8u_C1R(nullptr, 8, out, 8), StatusNullPointer);
}

// The model is a 1-2-1 filter in both directions. Samples on the block border are not filtered
// across that border, so the corners are copied and the edges are filtered along their own
// direction alone.
TEST(H261Texture, LoopFilterMatchesTheTextbook) {
  zyntest::Random random(42);
  for (int trial = 0; trial < 50; ++trial) {
    zyntest::Block<uint8_t> src(8, 8, 11, 1), dst(8, 8, -13, 3);
    // Odd trials stay close to 255, where the weighted sums are largest and a lack of headroom
    // would show.
    src.FillRandom(random, trial % 2 ? 250 : 0, 255);
    // A single bright sample makes the filter weights themselves visible in the output.
    if (trial == 0)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) src.Set(x, y, y == 3 && x == 4 ? 255 : 0);
    ASSERT_EQ(zyniFilter8x8_H261_8u_C1R(src.Data(), src.Step(), dst.Data(), dst.Step()), StatusOk);
    auto s = [&](int y, int x) { return int(src.Get(x, y)); };
    auto f = [](int a, int b, int c) { return a + 2 * b + c; };
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool er = y == 0 || y == 7, ec = x == 0 || x == 7;
        int v;
        if (er && ec)
          v = s(y, x);
        else if (er)
          v = (f(s(y, x - 1), s(y, x), s(y, x + 1)) + 2) >> 2;
        else if (ec)
          v = (f(s(y - 1, x), s(y, x), s(y + 1, x)) + 2) >> 2;
        else {
          auto h = [&](int yy) { return f(s(yy, x - 1), s(yy, x), s(yy, x + 1)); };
          // The horizontal sums stay unrounded until the end. Rounding once with 8 before the
          // shift by 4 can differ from rounding after each direction.
          v = (f(h(y - 1), h(y), h(y + 1)) + 8) >> 4;
        }
        ASSERT_EQ(dst.Get(x, y), v) << trial << " " << x << "," << y;
      }
    if (trial == 0) {
      // The centre has weight 4 of 16: (4 * 255 + 8) >> 4 = 64. Direct neighbours have weight 2:
      // (510 + 8) >> 4 = 32.
      EXPECT_EQ(dst.Get(4, 3), 64);
      EXPECT_EQ(dst.Get(4, 2), 32);
      EXPECT_EQ(dst.Get(5, 3), 32);
    }
    EXPECT_TRUE(src.GapsIntact() && dst.GapsIntact());
  }
}

}  // namespace

namespace {

// Levels beyond every escape's range are written with their low bits and never index a code table.
TEST(TextureEncoders, OversizedLevelsAreEscapedWithTheirLowBits) {
  struct Case {
    int which;  // 0 MPEG-4 inter, 1 H.263, 2 H.263 with Annex T, 3 H.261
    // The escape fields keep 12 bits for MPEG-4, 8 for H.263, 11 with Annex T and 8 for H.261. So
    // 4097 becomes 1, and 300, which is 256 + 44, becomes 00101100. Some of the results, such as
    // an H.263 level of 0, are codes the decoders refuse.
    int level;
    const char* bits;
  } cases[] = {
      {0, -32768, "0000011 11 1 000000 1 000000000000 1"},
      {0, 4097, "0000011 11 1 000000 1 000000000001 1"},
      {1, -32768, "0000011 1 000000 00000000"},
      {2, -32768, "0000011 1 000000 10000000 00000 000000"},
      {3, -32768, "000001 000000 00000000 10"},
      {3, 300, "000001 000000 00101100 10"},
  };
  for (const Case& c : cases) {
    zyntest::Coefficients block;
    // -32768 is the awkward one: its magnitude does not fit in 16 signed bits, so a negated 16-bit
    // level would still be negative when used as a table index.
    block.Set(0, 0, int16_t(c.level));
    uint8_t buffer[16] = {};
    uint8_t* p = buffer;
    int32_t offset = 0;
    ZynStatus s;
    switch (c.which) {
      case 0:
        s = zyniEncodeCoeffsInter_MPEG4_16s1u(block.Data(), &p, &offset, 1, 0, 0);
        break;
      case 1:
        s = zyniEncodeCoeffsInter_H263_16s1u(block.Data(), &p, &offset, 1, 0, 0);
        break;
      case 2:
        // Differs from the case before in modQuant alone, which switches on the extended level.
        s = zyniEncodeCoeffsInter_H263_16s1u(block.Data(), &p, &offset, 1, 1, 0);
        break;
      default:
        s = zyniEncodeCoeffsInter_H261_16s1u(block.Data(), &p, &offset, 1, 0);
    }
    ASSERT_EQ(s, StatusOk);
    const std::string expected = zyntest::Clean(c.bits);
    EXPECT_EQ(zyntest::BitsOf(buffer, int(expected.size())), expected) << c.which << " " << c.level;
    // The cursor check also rules out extra bits; for H.261 the expected string includes the
    // closing EOB.
    EXPECT_EQ(int((p - buffer) * 8 + offset), int(expected.size()));
  }
}

}  // namespace
