// The DV code table and the three segment decoders, on segments packed from the standard's codes.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "dv/dv_code_descriptions.h"
#include "dv_streams.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using dvtest::BlockSpec;
using dvtest::Book;

struct Table {
  HuffmanTable_DV* table = nullptr;
  Table() { EXPECT_EQ(zyniInitAllocHuffmanTable_DV_32u(Book().first.data(), Book().second.data(), &table), StatusOk); }
  ~Table() { zyniFreeHuffmanTable_DV_32u(table); }
};

struct Entry {
  int length, run, level;
};
Entry At(const HuffmanTable_DV* t, int i) {
  uint8_t b[4];
  memcpy(b, t + i, 4);
  return {b[0], b[1], int16_t(uint16_t(b[2] | b[3] << 8))};
}

TEST(DVCodeTable, HoldsTheStandardCode) {
  EXPECT_EQ(Book().first.size() - 3 - 9, 75u * 3);  // C.1: 75 codes in the first description
  EXPECT_EQ(Book().second.size() - 3 - 9, 152u * 3);
  Table t;
  // 0110 (EOB) spreads over the 32 indices 0110xxxxx; 00 0 (run 0, +1) over 128.
  for (int i = 0b011000000; i < 0b011100000; ++i) EXPECT_EQ(At(t.table, i).length, 4) << i;
  EXPECT_GE(At(t.table, 0b011000000).run, 63);
  EXPECT_EQ(At(t.table, 0).length, 3);
  EXPECT_EQ(At(t.table, 0).level, 64);
  EXPECT_EQ(At(t.table, 0b001000000).level, -64);
  // The second level: 1111 + 1001110 is (0, 0), 11 bits; 1111110 + 000000..000101 are not assigned.
  EXPECT_EQ(At(t.table, 512 + 0b100111000).length, 11);
  int unfilled = 0;
  for (int i = 512; i < 512 + 448; ++i) unfilled += At(t.table, i).length == 255;
  EXPECT_EQ(unfilled, 8);
}

// The generated descriptions that the fuzz target and the benchmark use are those of the tables.
TEST(DVCodeTable, GeneratedDescriptionsMatchTheTables) {
  EXPECT_EQ(std::vector<uint32_t>(std::begin(kDVCodesFirst), std::end(kDVCodesFirst)), Book().first);
  EXPECT_EQ(std::vector<uint32_t>(std::begin(kDVCodesSecond), std::end(kDVCodesSecond)), Book().second);
  EXPECT_EQ(std::vector<uint32_t>(std::begin(kDVScans), std::end(kDVScans)), Book().scans);
}

TEST(DVCodeTable, BuildsFromAnyDescription) {
  // Width 3: no codes of length 1, a negative count for length 2, one code of length 3 (code 5, run 2,
  // level -1, listed as its 32-bit pattern); a second level of width 0 has one empty entry.
  const uint32_t one[] = {3, 7, 7, 0, uint32_t(-2), 1, 5, 258, uint32_t(-1)};
  const uint32_t two[] = {0, 0, 0};
  HuffmanTable_DV* t = nullptr;
  ASSERT_EQ(zyniInitAllocHuffmanTable_DV_32u(one, two, &t), StatusOk);
  for (int i = 0; i < 9; ++i) {
    const Entry e = At(t, i);
    const bool code = i == 5;
    EXPECT_TRUE(code ? e.length == 3 && e.run == 2 && e.level == -64 : e.length == 255 && e.run == 0 && e.level == 0)
        << i;
  }
  EXPECT_EQ(zyniFreeHuffmanTable_DV_32u(t), StatusOk);
}

TEST(DVCodeTable, RefusesBadArguments) {
  const uint32_t* a = Book().first.data();
  HuffmanTable_DV* t = reinterpret_cast<HuffmanTable_DV*>(&t);
  EXPECT_EQ(zyniInitAllocHuffmanTable_DV_32u(nullptr, a, &t), StatusNullPointer);
  EXPECT_EQ(zyniInitAllocHuffmanTable_DV_32u(a, nullptr, &t), StatusNullPointer);
  EXPECT_EQ(zyniInitAllocHuffmanTable_DV_32u(a, a, nullptr), StatusNullPointer);
  EXPECT_EQ(t, reinterpret_cast<HuffmanTable_DV*>(&t));
  // 2^29 + 2^9 entries of four bytes do not fit a signed 32-bit byte count.
  const uint32_t wide[] = {29, 0, 0};
  EXPECT_EQ(zyniInitAllocHuffmanTable_DV_32u(wide, a, &t), StatusNoMemory);
  EXPECT_EQ(t, nullptr);
}

// A block of random codes: runs and amplitudes of every kind, the escape and amplitude-0 codes included.
BlockSpec RandomBlock(zyntest::Random& r, int maxPairs) {
  std::vector<std::pair<int, int>> pairs;
  int position = 0;
  const int count = int(r.Uniform(0, maxPairs));
  for (int i = 0; i < count; ++i) {
    const int kind = int(r.Uniform(0, 9));
    int run = kind < 6 ? int(r.Uniform(0, 2)) : int(r.Uniform(0, 20));
    int amplitude = kind < 4 ? int(r.Uniform(1, 4)) : kind < 8 ? int(r.Uniform(1, 40)) : int(r.Uniform(0, 255));
    if (r.Coin()) amplitude = -amplitude;
    if (position + run + 1 > 63) break;
    if (amplitude == 0 && run == 0) continue;
    position += run + 1;
    pairs.push_back({run, amplitude});
  }
  return dvtest::MakeBlock(int(r.Uniform(-256, 255)), int(r.Uniform(0, 1)), int(r.Uniform(0, 3)), pairs);
}

struct Result {
  std::vector<int16_t> coeffs;
  std::vector<uint32_t> params;
};

enum class Form { DV, DV100, OnePass };

Result DecodeWith(Form form, const std::vector<uint8_t>& segment, int16_t clear = 0, uint8_t scanLimit = 64) {
  static const Table t;
  const int blocks = form == Form::DV100 ? 40 : 30;
  Result r{std::vector<int16_t>(size_t(64 * blocks), clear), std::vector<uint32_t>(size_t(blocks), 0xDEADBEEF)};
  const uint32_t* scan = Book().scans.data();
  ZynStatus s = form == Form::DV
                    ? zyniHuffmanDecodeSegment_DV_8u16s(segment.data(), scan, t.table, r.coeffs.data(), r.params.data())
                : form == Form::DV100 ? zyniHuffmanDecodeSegment_DV100_8u16s(segment.data(), scan, t.table,
                                                                             r.coeffs.data(), r.params.data())
                                      : zyniHuffmanDecodeSegmentOnePass_DV_8u16s(
                                            segment.data(), scan, t.table, r.coeffs.data(), r.params.data(), scanLimit);
  EXPECT_EQ(s, StatusOk);
  return r;
}

// Compares every block with what a sound decoder makes of the bits the packer delivered to it.
void Check(Form form, const std::vector<BlockSpec>& blocks, const dvtest::Packed& p, const Result& r, const int qno[5],
           int limit = 64) {
  const int per = form == Form::DV100 ? 8 : 6;
  std::vector<uint32_t> scan = Book().scans;
  for (size_t k = 0; k < blocks.size(); ++k) {
    BlockSpec b = blocks[k];
    const int mode = b.mode;
    if (form == Form::DV100) b.mode = 0;  // DV100 places with the first scan
    const dvtest::Expected e = dvtest::Decode(b, scan.data(), p.delivered[k], limit);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(r.coeffs[64 * k + i], e.coeffs[i]) << "block " << k << " value " << i;
    const uint32_t word = uint32_t(e.endFlag) | uint32_t(b.cls) << 4 | uint32_t(mode) << 6 | uint32_t(e.position) << 8 |
                          uint32_t(qno[k / size_t(per)]) << 16;
    ASSERT_EQ(r.params[k], word) << "block " << k;
  }
}

struct FormCase {
  Form form;
  int maxPairs;
};

class SegmentDecode : public testing::TestWithParam<FormCase> {};

// Random segments from sparse to overfull: blocks that fit, that spill into their macroblock, into other
// macroblocks, and that run out of bits.
TEST_P(SegmentDecode, MatchesTheStandardsDistribution) {
  const FormCase c = GetParam();
  zyntest::Random r(uint32_t(c.maxPairs) * 7 + uint32_t(c.form));
  const int blocks = c.form == Form::DV100 ? 40 : 30;
  for (int trial = 0; trial < 150; ++trial) {
    std::vector<BlockSpec> spec;
    const int skew = int(r.Uniform(0, 2));  // some segments overfill one macroblock and leave others sparse
    for (int k = 0; k < blocks; ++k) spec.push_back(RandomBlock(r, skew && k / (blocks / 5) == 1 ? 30 : c.maxPairs));
    const int qno[5] = {int(r.Uniform(0, 15)), int(r.Uniform(0, 15)), int(r.Uniform(0, 15)), 3, 15};
    const dvtest::Packed p =
        dvtest::PackSegment(spec, c.form == Form::DV100, qno, r.Coin() ? '1' : '0', c.form != Form::OnePass);
    const Result result = DecodeWith(c.form, p.bytes);
    Check(c.form, spec, p, result, qno);
    if (testing::Test::HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(All, SegmentDecode,
                         testing::Values(FormCase{Form::DV, 4}, FormCase{Form::DV, 10}, FormCase{Form::DV, 25},
                                         FormCase{Form::DV100, 4}, FormCase{Form::DV100, 12}, FormCase{Form::DV100, 25},
                                         FormCase{Form::OnePass, 5}, FormCase{Form::OnePass, 20}));

// Every block finishes in its own area; blocks are not cleared, amplitude 0 stores 0.
TEST(SegmentDecodeCases, WritesOnlyWhatIsDecoded) {
  std::vector<BlockSpec> spec(30, dvtest::MakeBlock(-256, 1, 2, {{0, 5}, {3, 0}, {0, -255}}));
  spec[7] = dvtest::MakeBlock(255, 0, 1, {});
  const int qno[5] = {1, 2, 3, 4, 5};
  const dvtest::Packed p = dvtest::PackSegment(spec, false, qno);
  const Result r = DecodeWith(Form::DV, p.bytes, 77);
  const uint32_t* scan2 = Book().scans.data() + 64;
  EXPECT_EQ(r.coeffs[0], -32768);
  EXPECT_EQ(r.coeffs[scan2[1]], 5 * 64);
  EXPECT_EQ(r.coeffs[scan2[5]], 0);  // run 3 amplitude 0 reaches position 5 ... (positions 1, 5, 6)
  EXPECT_EQ(r.coeffs[scan2[6]], -255 * 64);
  EXPECT_EQ(r.coeffs[scan2[2]], 77);
  EXPECT_EQ(r.params[0], 1u | 2u << 4 | 1u << 6 | 6u << 8 | 1u << 16);
  EXPECT_EQ(r.coeffs[64 * 7], 32640);
  EXPECT_EQ(r.params[7], 1u | 1u << 4 | 0u << 8 | 2u << 16);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(r.coeffs[64 * 7 + i], 77);
}

// The escape carries any amplitude, also the unassigned 0 to 22 (0 stores a 0 and still moves on), and a
// run past the last position ends the block without storing, its area's rest still spare.
TEST(SegmentDecodeCases, EscapesAndLongRuns) {
  std::vector<BlockSpec> spec(30, dvtest::MakeBlock(3, 0, 0, {{0, 1}}));
  BlockSpec& b = spec[0];
  b = dvtest::MakeBlock(-1, 0, 1, {{2, 1}}, false);
  b.codes.push_back(dvtest::Code{"1111111000000000", 0, 0, false});
  b.codes.push_back(dvtest::Code{"1111111000001011", 0, -5, false});
  b.codes.push_back(dvtest::Code{"1111111111111110", 0, 255, false});
  b.codes.push_back(dvtest::EndOfBlock());
  std::vector<std::pair<int, int>> far = {{30, 1}, {30, 2}};
  spec[1] = dvtest::MakeBlock(0, 1, 2, far, false);
  spec[1].codes.push_back(dvtest::CodesFor(5, 1)[0]);  // runs to position 68: ends the block, flag 0
  spec[2] = dvtest::MakeBlock(0, 0, 0, std::vector<std::pair<int, int>>(30, {0, 7}));  // needs block 1's bits
  const int qno[5] = {7, 7, 7, 7, 7};
  const dvtest::Packed p = dvtest::PackSegment(spec, false, qno);
  const Result r = DecodeWith(Form::DV, p.bytes);
  Check(Form::DV, spec, p, r, qno);
  EXPECT_EQ(r.params[0] & 0xFF01, 1u | 6u << 8);
  EXPECT_EQ(r.params[1] & 0xFF01, 62u << 8);
}

// Section A1: an unassigned code with more than 16 bits of its area left ends the block where it stands
// (end flag 0) and hands none of the area's bits to other blocks. With fewer, it may be a code crossing the
// end of the area: the block waits, and ends when the code is completed from a spare area, which it then
// empties. Block 1 overflows into spare bits in both cases, and must not be given those.
TEST(SegmentDecodeCases, UnassignedCodeEndsItsBlock) {
  for (Form form : {Form::DV, Form::DV100})
    for (int crossing = 0; crossing < 2; ++crossing) {
      SCOPED_TRACE(crossing);
      const int per = form == Form::DV100 ? 8 : 6;
      const size_t areaBits = form == Form::DV100 ? 80 : 112;
      std::vector<BlockSpec> spec(size_t(5 * per), dvtest::MakeBlock(1, 0, 0, {{0, 1}}));
      BlockSpec b0 = dvtest::MakeBlock(5, 0, 3, {{0, 2}}, false);
      if (crossing) {  // fill the area up to 10 bits before its end
        size_t bits = 12 + 4;
        while (bits + 3 <= areaBits - 10) b0.codes.push_back(dvtest::CodesFor(0, 1)[0]), bits += 3;
        for (size_t i = 1; bits < areaBits - 10; ++i) b0.codes.end()[-long(i)] = dvtest::CodesFor(0, 2)[0], ++bits;
      }
      b0.codes.push_back(dvtest::Unassigned());
      spec[0] = b0;
      spec[1] = dvtest::MakeBlock(7, 0, 0, std::vector<std::pair<int, int>>(40, {0, 9}));
      const int qno[5] = {0, 0, 0, 0, 0};
      const dvtest::Packed p = dvtest::PackSegment(spec, form == Form::DV100, qno);
      const Result r = DecodeWith(form, p.bytes);
      Check(form, spec, p, r, qno);
      const uint32_t position = crossing ? uint32_t(b0.codes.size() - 1) : 1u;
      EXPECT_EQ(r.params[0] & 0xFF01, position << 8) << "the last position, end flag 0";
    }
}

// The one-pass form: the limit stops each block; 0 and 128 to 255 give the DC only.
TEST(SegmentDecodeCases, OnePassLimits) {
  zyntest::Random random(5);
  std::vector<BlockSpec> spec;
  for (int k = 0; k < 30; ++k) spec.push_back(RandomBlock(random, 6));
  spec[3] = dvtest::MakeBlock(9, 0, 0, {});
  const int qno[5] = {1, 1, 1, 1, 1};
  const dvtest::Packed p = dvtest::PackSegment(spec, false, qno, '1', false);
  for (int limit : {0, 1, 2, 5, 17, 63, 64, 128, 255}) {
    SCOPED_TRACE(limit);
    const Result r = DecodeWith(Form::OnePass, p.bytes, 0, uint8_t(limit));
    Check(Form::OnePass, spec, p, r, qno, int8_t(limit));
    if (limit == 1) {
      EXPECT_EQ(r.params[3] & 1, 1u) << "the first code read is the end of block";
    }
    if (limit == 0) {
      EXPECT_EQ(r.params[3] & 1, 0u);
    }
  }
}

TEST(SegmentDecodeCases, RefusesNullArguments) {
  Table t;
  std::vector<uint8_t> seg(402, 0);
  std::vector<int16_t> dst(40 * 64, 3);
  std::vector<uint32_t> params(40, 9);
  const uint32_t* scan = Book().scans.data();
  const HuffmanTable_DV* tab = t.table;
  using Fn = ZynStatus(ZYNAPI*)(const uint8_t*, const uint32_t*, const HuffmanTable_DV*, int16_t*, uint32_t*);
  const Fn forms[2] = {zyniHuffmanDecodeSegment_DV_8u16s, zyniHuffmanDecodeSegment_DV100_8u16s};
  for (Fn f : forms) {
    EXPECT_EQ(f(nullptr, scan, tab, dst.data(), params.data()), StatusNullPointer);
    EXPECT_EQ(f(seg.data(), scan, tab, nullptr, params.data()), StatusNullPointer);
    EXPECT_EQ(f(seg.data(), scan, tab, dst.data(), nullptr), StatusNullPointer);
    EXPECT_EQ(f(seg.data(), nullptr, tab, dst.data(), params.data()), StatusNullPointer);
    EXPECT_EQ(f(seg.data(), scan, nullptr, dst.data(), params.data()), StatusNullPointer);
  }
  EXPECT_EQ(zyniHuffmanDecodeSegmentOnePass_DV_8u16s(seg.data(), scan, nullptr, dst.data(), params.data(), 64),
            StatusNullPointer);
  EXPECT_EQ(zyniHuffmanDecodeSegmentOnePass_DV_8u16s(nullptr, scan, tab, dst.data(), params.data(), 64),
            StatusNullPointer);
  for (int16_t v : dst) ASSERT_EQ(v, 3);
  for (uint32_t v : params) ASSERT_EQ(v, 9u);
}

// Only the 400 bytes are read: a segment at the very end of its buffer.
TEST(SegmentDecodeCases, ReadsOnlyTheSegment) {
  zyntest::Random random(9);
  std::vector<BlockSpec> spec;
  for (int k = 0; k < 40; ++k) spec.push_back(RandomBlock(random, 30));
  const int qno[5] = {};
  const dvtest::Packed p = dvtest::PackSegment(spec, true, qno);
  std::vector<uint8_t> exact(p.bytes.begin(), p.bytes.begin() + 400);
  Table t;
  std::vector<int16_t> dst(40 * 64);
  std::vector<uint32_t> params(40);
  EXPECT_EQ(zyniHuffmanDecodeSegment_DV100_8u16s(exact.data(), Book().scans.data(), t.table, dst.data(), params.data()),
            StatusOk);
  EXPECT_EQ(zyniHuffmanDecodeSegment_DV_8u16s(exact.data(), Book().scans.data(), t.table, dst.data(), params.data()),
            StatusOk);
}

}  // namespace
