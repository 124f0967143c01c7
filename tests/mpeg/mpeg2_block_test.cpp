/*
 * Checks the functions that read one coded MPEG-1 or MPEG-2 block from a bitstream, undo the
 * quantization and store 64 coefficients. A Fixture builds the Huffman tables, scan and flat
 * matrix; Decode turns a string of bits into words, calls the function that the Form selects and
 * gathers everything it wrote into a Result. Output variables are filled with odd values first, so
 * a test can tell a written result from an untouched one. The worked and failing cases use
 * hand-written bits, while the random test encodes blocks itself and computes the expected values
 * with its own arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "coefficient_block.h"
#include "support/bits.h"
#include "support/mpeg2_code_lists.h"
#include "zynqo.h"

namespace {

using zyntest::Coefficients;
using zyntest::WordsFromBits;

// The library allocates the table inside its init call, so the matching library function has to
// free it rather than delete.
struct TableDeleter {
  void operator()(int32_t* t) const { zyniHuffmanTableFree_32s(t); }
};
using Table = std::unique_ptr<int32_t, TableDeleter>;

// The pointer starts null and EXPECT_EQ does not stop the test, so if the init call fails without
// setting it, the returned Table is empty and its deleter never runs. The flag must match the
// list's layout: run/level lists hold three words per code, plain lists two.
Table Build(const int32_t* spec, bool runLevel) {
  int32_t* table = nullptr;
  EXPECT_EQ(
      runLevel ? zyniHuffmanRunLevelTableInitAlloc_32s(spec, &table) : zyniHuffmanTableInitAlloc_32s(spec, &table),
      StatusOk);
  return Table(table);
}

// Writes the low n bits, highest first, and keeps leading zeros because code length matters:
// Bits(5, 4) is "0101". Negative levels must be masked to their field width by the caller, as -5 &
// 4095 gives 111111111011.
std::string Bits(uint32_t value, int n) {
  std::string s;
  for (int b = n - 1; b >= 0; --b) s += (value >> b) & 1 ? '1' : '0';
  return s;
}

// (run, level) -> code with its sign bit, from a run/level code list.
std::map<std::pair<int, int>, std::string> CodesOf(const int32_t* list) {
  std::map<std::pair<int, int>, std::string> codes;
  // Word 1 of the list says how many more header words to skip. After them comes one group per
  // code length, starting at length 1: a count, then that many (code, run, level) triples.
  const int32_t* w = list + 2 + list[1];
  // A negative word where a count is expected ends the list. A length without codes still needs
  // its count of 0, or all later codes would get the wrong length.
  for (int length = 1; *w >= 0; ++length) {
    const int count = *w++;
    for (int i = 0; i < count; ++i, w += 3) codes[{w[1], w[2]}] = Bits(uint32_t(w[0]), length);
  }
  return codes;
}

// The MPEG-1 luminance DC sizes: the MPEG-2 rows 0 to 8, which leave 1111111 without a code.
std::vector<int32_t> Mpeg1DCSizeList() {
  // The source array alternates code and length; the pairs swap them so that the grouping below
  // can test the length first.
  std::vector<std::pair<int, int>> codes;  // (length, code) per size
  for (int s = 0; s <= 8; ++s) codes.push_back({kMpeg2DCSizeLumaCodes[2 * s + 1], kMpeg2DCSizeLumaCodes[2 * s]});
  std::vector<int32_t> list = {0, 2, 5, 5};
  // Every length from 1 to 7 gets a group, even an empty one, since the position of a group in the
  // list is what gives its codes their length.
  for (int length = 1; length <= 7; ++length) {
    std::vector<int32_t> group;
    for (int s = 0; s <= 8; ++s)
      if (codes[s].first == length) group.insert(group.end(), {codes[s].second, s});
    // Each entry is two words, code and size, so half the number of words is the number of codes.
    list.push_back(int32_t(group.size() / 2));
    list.insert(list.end(), group.begin(), group.end());
  }
  list.push_back(-1);
  return list;
}

// Tables and scan shared by the cases of one test. Members are initialized in the order of
// declaration, so mpeg1DCList has to stay above dcMpeg1, which is built from its data.
struct Fixture {
  Table ac = Build(kMpeg2TableZero, true);
  Table dcLuma = Build(kMpeg2DCSizeLuma, false);
  std::vector<int32_t> mpeg1DCList = Mpeg1DCSizeList();
  Table dcMpeg1 = Build(mpeg1DCList.data(), false);
  std::vector<uint32_t> zigzag;
  // Weight 16 cancels the division by 16 in MPEG-1 reconstruction, which leaves 2 * level * QP for
  // intra coefficients and keeps the worked numbers short.
  std::vector<int16_t> flat = std::vector<int16_t>(64, 16);
  Fixture() {
    // Maps a scan index to its raster position: index 2 is position 8, the start of the second
    // row.
    const int z[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                       41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                       30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    zigzag.assign(z, z + 64);
  }
};

// What one call left behind. A last of -99 means the decoder never wrote it.
struct Result {
  ZynStatus status;
  std::vector<int16_t> block;
  int32_t last;
  int32_t bitsRead;
};

// The order counts: the random test casts trial % 4 to this type.
enum Form { Mpeg1Intra, Mpeg2Intra, Mpeg1Inter, Mpeg2Inter };

// The inter forms take no predictor, shift or DC table, so pred may be null for them and the last
// two arguments have no effect. dcShift reaches the MPEG-2 intra form alone.
Result Decode(Fixture& f, Form form, const std::string& bits, int32_t qp, const int16_t* matrix, int16_t* pred,
              int32_t dcShift = 0, const int32_t* dcTable = nullptr) {
  const auto words = WordsFromBits(bits, 2);
  const uint32_t* p = words.data();
  // Offset 31 is the top bit of a 32-bit word, and the offset falls as bits are read.
  int32_t offset = 31, last = -99;
  Coefficients out;
  // Stale values in the block show whether the decoder clears the positions for which it decodes
  // no coefficient.
  out.Fill(99);
  ZynStatus s;
  const int32_t* dc = dcTable ? dcTable : f.dcLuma.get();
  switch (form) {
    case Mpeg1Intra:
      s = zyniReconstructDCTBlockIntra_MPEG1_32s(&p, &offset, dc, f.ac.get(), f.zigzag.data(), qp, matrix, pred,
                                                 out.Data(), &last);
      break;
    case Mpeg2Intra:
      s = zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, f.ac.get(), f.zigzag.data(), qp, matrix, pred,
                                                 dcShift, out.Data(), &last);
      break;
    case Mpeg1Inter:
      s = zyniReconstructDCTBlock_MPEG1_32s(&p, &offset, f.ac.get(), f.ac.get(), f.zigzag.data(), qp, matrix,
                                            out.Data(), &last);
      break;
    default:
      s = zyniReconstructDCTBlock_MPEG2_32s(&p, &offset, f.ac.get(), f.ac.get(), f.zigzag.data(), qp, matrix,
                                            out.Data(), &last);
  }
  // Writes that stray outside the 64 coefficients are caught here for every decode, whatever the
  // test itself looks at.
  EXPECT_TRUE(out.GapsIntact());
  // Whole words passed plus the bits used in the current one: after 9 bits the offset is 22 and 31
  // - 22 = 9; one word further at offset 30 it is 32 + 1 = 33.
  return {s, out.Values(), last, int32_t((p - words.data()) * 32 + 31 - offset)};
}

// Takes raster positions, not scan indices, so callers with a scan index go through the zigzag
// table first.
std::vector<int16_t> Only(std::vector<std::pair<int, int>> values) {
  std::vector<int16_t> b(64, 0);
  for (auto [pos, v] : values) b[pos] = int16_t(v);
  return b;
}

TEST(Mpeg12Blocks, WorkedExamples) {
  Fixture f;
  int16_t pred = 100;
  // MPEG-1 intra: size 2 with bits 01 (d = -2, times 8), then level 1 at index 1: 2*1*8*16/16 = 16 -> 15.
  Result r = Decode(f, Mpeg1Intra, "01 01  110  10", 8, f.flat.data(), &pred);
  EXPECT_EQ(r.status, StatusOk);
  EXPECT_EQ(pred, 84);
  EXPECT_EQ(r.block, Only({{0, 84}, {1, 15}}));
  EXPECT_EQ(r.last, 1);
  EXPECT_EQ(r.bitsRead, 9);
  // MPEG-1 non-intra: 11 is -1 at index 0: ((-2 - 1) * 2 * 16) / 16 = -6 -> -5.
  r = Decode(f, Mpeg1Inter, "11 10", 2, f.flat.data(), nullptr);
  EXPECT_EQ(r.status, StatusOk);
  EXPECT_EQ(r.block, Only({{0, -5}}));
  EXPECT_EQ(r.last, 0);
  // MPEG-1 escapes: level byte 0 then 200; -128 then 56 gives -200. QP 1, weight 16: 400 -> 399, clamped.
  r = Decode(f, Mpeg1Inter, "000001 000000 00000000 11001000  000001 000001 10000000 00111000  10", 1, f.flat.data(),
             nullptr);
  EXPECT_EQ(r.status, StatusOk);
  // The second escape has run 1, so it goes from index 0 past index 1 to scan index 2, raster
  // position 8.
  EXPECT_EQ(r.block, Only({{0, 401}, {f.zigzag[2], -401}}));  // (2*200 + 1) * 16 / 16 = 401, odd
  // MPEG-2 intra, dcShift 1, first AC code EOB: the even DC makes position 63 one.
  pred = 3;
  // Code 100 is size 0, so no difference bits follow and the DC is the predictor shifted by
  // dcShift: 3 << 1 = 6.
  r = Decode(f, Mpeg2Intra, "100 10", 8, f.flat.data(), &pred, 1);
  EXPECT_EQ(r.status, StatusOk);
  EXPECT_EQ(r.block, Only({{0, 6}, {63, 1}}));
  EXPECT_EQ(r.last, 0);
  // MPEG-2 non-intra with a null matrix, one coefficient at index 0: reported as last index 1.
  r = Decode(f, Mpeg2Inter, "10 10", 3, nullptr, nullptr);  // +1: ((2 + 1) * 16 * 3) / 32 = 4, sum even
  EXPECT_EQ(r.status, StatusOk);
  EXPECT_EQ(r.block, Only({{0, 4}, {63, 1}}));
  EXPECT_EQ(r.last, 1);
}

// Escaped levels beyond the range saturate before they are stored and summed (ISO/IEC 13818-2 7.4.3).
TEST(Mpeg12Blocks, Mpeg2SaturatesDequantizedValues) {
  Fixture f;
  int16_t pred = 0;
  // 2047 at index 0 and -2048 at index 1 with QP 31: far beyond 2047 either way.
  Result r = Decode(f, Mpeg2Inter, "000001 000000 011111111111  000001 000000 100000000000  10", 31, nullptr, nullptr);
  EXPECT_EQ(r.status, StatusOk);
  EXPECT_EQ(r.block, Only({{0, 2047}, {1, -2048}}));  // sum -1 is odd: no toggle
  // The DC is 0 and the clamped level adds 2047, an odd sum, so position 63 stays 0.
  r = Decode(f, Mpeg2Intra, "100  000001 000000 011111111111  10", 31, f.flat.data(), &pred, 0);
  EXPECT_EQ(r.block, Only({{0, 0}, {1, 2047}}));
}

// A DC size code that the table lacks ends the block at once (MPEG-1 has no code 1111111).
TEST(Mpeg12Blocks, UnknownDCSizeIsAnError) {
  Fixture f;
  for (Form form : {Mpeg1Intra, Mpeg2Intra}) {
    int16_t pred = 77;
    // The MPEG-1 size table serves both forms, as it is the one without a code for seven ones.
    const Result r = Decode(f, form, "1111111 1111 10", 8, f.flat.data(), &pred, 0, f.dcMpeg1.get());
    EXPECT_EQ(r.status, StatusVLCError);
    // The zeros replace the fill of 99, so the block is cleared even though no DC was decoded.
    // Position 63 stays 0 too: an error skips mismatch control.
    EXPECT_EQ(r.block, std::vector<int16_t>(64, 0));
    EXPECT_EQ(pred, 77);
    EXPECT_EQ(r.last, -99);
  }
}

TEST(Mpeg12Blocks, RunPastTheBlockIsAnError) {
  Fixture f;
  int16_t pred = 0;
  // After a coefficient at index 0, an escape with run 63 overruns.
  Result r = Decode(f, Mpeg2Inter, "10  000001 111111 000000000001  10", 4, nullptr, nullptr);
  EXPECT_EQ(r.status, StatusVLCError);
  EXPECT_EQ(r.last, -99);
  EXPECT_EQ(r.block[0], 6);       // stored before the error
  EXPECT_EQ(r.block[63], 0);      // no mismatch control
  EXPECT_EQ(r.bitsRead, 2 + 24);  // the cursor stays where decoding stopped
  // No code: twelve zeros.
  r = Decode(f, Mpeg1Intra, "100 000000000000 0000", 8, f.flat.data(), &pred);
  EXPECT_EQ(r.status, StatusVLCError);
}

// Random blocks written with the table's codes decode to the textbook reconstruction.
TEST(Mpeg12Blocks, RandomBlocksMatchTheTextbook) {
  Fixture f;
  // The writer takes its codes from the same list that built the decoder's AC table, so the two
  // agree on every run/level pair.
  const auto codes = CodesOf(kMpeg2TableZero);
  zyntest::Random random(3);
  std::vector<int16_t> matrix(64);
  for (auto& w : matrix) w = int16_t(random.Uniform(1, 255));
  for (int trial = 0; trial < 400; ++trial) {
    const Form form = Form(trial % 4);
    const bool intra = form == Mpeg1Intra || form == Mpeg2Intra;
    const bool mpeg1 = form == Mpeg1Intra || form == Mpeg1Inter;
    const int32_t qp = int32_t(random.Uniform(1, 62));
    std::string bits = intra ? "100" : "";  // DC size 0
    std::vector<int64_t> expected(64, 0);
    int16_t pred = int16_t(random.Uniform(-200, 200));
    // Kept apart because Decode receives pred by pointer and may write to it. Size 0 adds no
    // difference, so the expected DC comes from this value.
    const int16_t dc = pred;
    // The shift by 1 matches the dcShift passed to Decode below; MPEG-1 intra takes no shift. The
    // DC counts towards the parity sum.
    int64_t sum = intra ? (mpeg1 ? dc : dc << 1) : 0;
    expected[0] = intra ? (mpeg1 ? dc : dc << 1) : 0;
    // Inter blocks start at -1, so that a first run of 0 lands on index 0; intra blocks start at
    // 0, which the DC already holds.
    int i = intra ? 0 : -1, last = i;
    const int pairs = int(random.Uniform(intra ? 0 : 1, 12));
    for (int k = 0; k < pairs; ++k) {
      const int run = int(random.Uniform(0, 5));
      if (i + run + 1 > 63) break;
      // Small levels mostly have table codes and large ones need an escape, so the coin exercises
      // both paths. The limits are the largest magnitudes that the escapes below are used for.
      int level = int(random.Uniform(1, random.Coin() ? 3 : (mpeg1 ? 255 : 2047))) * (random.Coin() ? 1 : -1);
      const auto it = codes.find({run, level});
      // At the start of an inter block 10 and 11 mean +1 and -1 with run 0. Anywhere later 10 is
      // end of block, so the same pair then takes its table code.
      if (!intra && i < 0 && run == 0 && (level == 1 || level == -1)) {
        bits += level > 0 ? "10" : "11";
      } else if (it != codes.end()) {
        bits += it->second;
      } else if (mpeg1) {
        // MPEG-1 escapes use one byte for magnitudes below 128, otherwise a prefix byte and the
        // low eight bits: -200 & 255 = 56, written as 10000000 00111000.
        bits += "000001" + Bits(run, 6) +
                (std::abs(level) < 128 ? Bits(uint32_t(level) & 255, 8)
                                       : (level > 0 ? "00000000" : "10000000") + Bits(uint32_t(level) & 255, 8));
      } else {
        // MPEG-2 escapes have a single form, a 12-bit two's complement level.
        bits += "000001" + Bits(run, 6) + Bits(uint32_t(level) & 4095, 12);
      }
      i += run + 1;
      last = i;
      const int p = int(f.zigzag[i]);
      const int64_t w = matrix[p], sign = level > 0 ? 1 : -1;
      int64_t rec;
      if (mpeg1) {
        // Inter levels move half a step away from zero, hence the added sign. Integer division
        // truncates towards zero for either sign.
        rec = (intra ? 2 * level : 2 * level + sign) * qp * w / 16;
        // MPEG-1 makes even values odd by moving them one towards zero, 16 to 15 and -6 to -5;
        // zero stays zero.
        if (rec != 0 && rec % 2 == 0) rec -= rec > 0 ? 1 : -1;
      } else {
        rec = (intra ? 2 * level : 2 * level + sign) * w * qp / 32;
      }
      // Clamping follows the odd rule, so a large negative MPEG-1 value ends at -2048, not -2047.
      // It precedes the sum, because MPEG-2 parity is taken over clamped values.
      rec = std::min<int64_t>(2047, std::max<int64_t>(-2048, rec));
      expected[p] = rec;
      sum += rec;
    }
    bits += "10";
    // An inter block without coefficients cannot be tested this way: its lone 10 would be read as
    // a first level of +1.
    if (!intra && last < 0) continue;
    // MPEG-2 mismatch control flips the lowest bit of position 63 when the sum is even, so a
    // coefficient already stored there changes by one.
    if (!mpeg1 && sum % 2 == 0) expected[63] ^= 1;
    const Result r = Decode(f, form, bits, qp, matrix.data(), &pred, 1);
    ASSERT_EQ(r.status, StatusOk) << trial;
    EXPECT_EQ(r.block, std::vector<int16_t>(expected.begin(), expected.end())) << trial;
    // The MPEG-2 inter form reports 1 when index 0 holds the last coefficient, since position 63
    // may have been changed as well.
    EXPECT_EQ(r.last, form == Mpeg2Inter && last == 0 ? 1 : last) << trial;
    EXPECT_EQ(r.bitsRead, int32_t(std::count_if(bits.begin(), bits.end(), [](char c) { return c != ' '; })));
  }
}

TEST(Mpeg12Blocks, RefuseNullPointersWritingNothing) {
  Fixture f;
  const auto words = WordsFromBits("100 10", 2);
  const uint32_t* p = words.data();
  // Stands for a valid cursor address whose stream pointer is null, a separate case from a null
  // cursor address.
  const uint32_t* none = nullptr;
  int32_t offset = 31, last = -99;
  int16_t pred = 5;
  Coefficients out;
  out.Fill(99);
  const int32_t* dc = f.dcLuma.get();
  const int32_t* ac = f.ac.get();
  const uint32_t* scan = f.zigzag.data();
  const int16_t* m = f.flat.data();
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG1_32s(nullptr, &offset, dc, ac, scan, 8, m, &pred, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG1_32s(&p, nullptr, dc, ac, scan, 8, m, &pred, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG1_32s(&p, &offset, nullptr, ac, scan, 8, m, &pred, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG1_32s(&none, &offset, dc, ac, scan, 8, m, &pred, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, nullptr, scan, 8, m, &pred, 0, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, ac, scan, 8, nullptr, &pred, 0, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, ac, scan, 8, m, nullptr, 0, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, ac, scan, 8, m, &pred, 0, out.Data(), nullptr),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, ac, scan, 8, m, &pred, 0, nullptr, &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, ac, nullptr, 8, m, &pred, 0, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlock_MPEG1_32s(&p, &offset, nullptr, ac, scan, 8, m, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlock_MPEG1_32s(&p, &offset, ac, ac, scan, 8, nullptr, out.Data(), &last),
            StatusNullPointer);
  // The matrix is null in the MPEG-2 inter calls on purpose. That form accepts it, so the refusal
  // has to come from the other null argument.
  EXPECT_EQ(zyniReconstructDCTBlock_MPEG2_32s(&p, &offset, ac, nullptr, scan, 8, nullptr, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlock_MPEG2_32s(&p, &offset, ac, ac, nullptr, 8, nullptr, out.Data(), &last),
            StatusNullPointer);
  EXPECT_EQ(zyniReconstructDCTBlock_MPEG2_32s(&none, &offset, ac, ac, scan, 8, nullptr, out.Data(), &last),
            StatusNullPointer);
  // The fill is still whole, so the arguments are checked before the block is cleared.
  EXPECT_EQ(out.Values(), std::vector<int16_t>(64, 99));
  EXPECT_EQ(p, words.data());
  EXPECT_EQ(offset, 31);
  EXPECT_EQ(pred, 5);
  EXPECT_EQ(last, -99);
}

}  // namespace
