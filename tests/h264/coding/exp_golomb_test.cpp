// Exp-Golomb decoding: every code length in both forms, word boundaries, long codes and bad arguments.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>

#include "support/bits.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

// Builds the code word of codeNum: with v = codeNum + 1 and length = floor(log2 v), it writes
// length zeros and then v in length + 1 bits, top bit first. For codeNum 3, v is 4 and length 2,
// giving "00" + "100".
std::string Code(uint64_t codeNum) {
  const uint64_t v = codeNum + 1;
  int length = 0;
  while ((v >> length) > 1) ++length;
  std::string bits(length, '0');
  for (int b = length; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
  return bits;
}

struct Result {
  ZynStatus status;
  int64_t value;
  int bitsRead;
};

// Runs one form of the decoder on a bit string. start is a bit number inside the first word, 31
// being the top bit, so callers pad the front with 31 - start filler bits.
Result Decode(bool wide, const std::string& bits, int start, bool isSigned) {
  const auto words = zyntest::WordsFromBits(bits, 3);
  const uint32_t* p = words.data();
  int32_t offset = start;
  Result r{};
  if (wide) {
    // A recognisable start value, so a call that stores nothing can be told from one that stores
    // 0.
    int32_t v = 0x5A5A;
    r.status = zyniDecodeExpGolombOne_H264_1u32s(&p, &offset, &v, isSigned);
    // Unsigned codes of 31 zeros reach 2^32 - 2, which looks negative in an int32_t; going through
    // uint32_t restores the value.
    r.value = isSigned ? int64_t{v} : int64_t{static_cast<uint32_t>(v)};
  } else {
    int16_t v = 0x5A5A;
    r.status = zyniDecodeExpGolombOne_H264_1u16s(&p, &offset, &v, isSigned);
    r.value = v;
  }
  // The offset counts down inside a word and a word step adds 32. A 5-bit code from offset 3 ends
  // one word on at offset 30: 32 + (3 - 30) = 5.
  r.bitsRead = static_cast<int>((p - words.data()) * 32 + (start - offset));
  return r;
}

// Maps a code number to its signed value: 1, 2, 3, 4 become 1, -1, 2, -2.
int64_t Signed(uint64_t k) { return k & 1 ? int64_t((k + 1) / 2) : -int64_t(k / 2); }

// Every code length at every start bit of a word: the value, and the cursor just after the code.
TEST(ExpGolomb, EveryLengthAtEveryStartBit) {
  zyntest::Random random(3);
  for (int zeros = 0; zeros <= 31; ++zeros) {
    for (int start = 0; start < 32; ++start) {
      // The smallest codeNum with this many leading zeros. Adding 0..low covers that whole length
      // and no other: for zeros = 2, codeNum runs from 3 to 6.
      const uint64_t low = (uint64_t{1} << zeros) - 1;
      const uint64_t codeNum = low + static_cast<uint64_t>(random.Uniform(0, int64_t(low)));
      // The filler is ones, so a decoder that starts at an earlier bit reads a one-bit code and
      // fails the length check.
      const std::string bits = std::string(31 - start, '1') + Code(codeNum) + "1";
      for (bool isSigned : {false, true}) {
        SCOPED_TRACE(testing::Message() << "zeros " << zeros << " start " << start << " signed " << isSigned);
        const Result wide = Decode(true, bits, start, isSigned);
        EXPECT_EQ(wide.status, StatusOk);
        EXPECT_EQ(wide.bitsRead, 2 * zeros + 1);
        EXPECT_EQ(wide.value, isSigned ? int64_t(int32_t(uint32_t(Signed(codeNum)))) : int64_t(codeNum));
        const Result narrow = Decode(false, bits, start, isSigned);
        EXPECT_EQ(narrow.status, StatusOk);
        // Up to 16 zeros the 16-bit form stores the low 16 bits of the result; beyond that it
        // stores 0 but still moves the cursor past the code.
        if (zeros <= 16) {
          EXPECT_EQ(narrow.bitsRead, 2 * zeros + 1);
          EXPECT_EQ(narrow.value, int16_t(uint16_t(isSigned ? uint64_t(Signed(codeNum)) : codeNum)));
        } else {
          EXPECT_EQ(narrow.bitsRead, 2 * zeros + 1);  // passed over
          EXPECT_EQ(narrow.value, 0);
        }
      }
    }
  }
}

TEST(ExpGolomb, WorkedExamples) {
  struct Case {
    const char* bits;
    int64_t ue, se;
    int length;
  };
  for (const Case& c : {Case{"1", 0, 0, 1}, Case{"010", 1, 1, 3}, Case{"011", 2, -1, 3}, Case{"00100", 3, 2, 5},
                        Case{"00101", 4, -2, 5}, Case{"0000000001000000000", 511, 256, 19}}) {
    for (bool wide : {false, true}) {
      EXPECT_EQ(Decode(wide, c.bits, 31, false).value, c.ue) << c.bits;
      EXPECT_EQ(Decode(wide, c.bits, 31, true).value, c.se) << c.bits;
      EXPECT_EQ(Decode(wide, c.bits, 31, true).bitsRead, c.length) << c.bits;
    }
  }
  // 16 zeros and 16 ones: codeNum 131070, stored as its low 16 bits.
  const std::string longest = std::string(16, '0') + "1" + std::string(16, '1');
  // 131070 is 0x1FFFE; its low half 0xFFFE reads as -2 in an int16_t.
  EXPECT_EQ(Decode(false, longest, 31, false).value, -2);
  EXPECT_EQ(Decode(true, longest, 31, false).value, 131070);
  // 32 zeros: too long for both forms, passed over, 0.
  const std::string tooLong = std::string(32, '0') + "1" + std::string(32, '1');
  for (bool wide : {false, true}) {
    // From bit 0 the 31 filler bits and the 65-bit code fill exactly three words, so the cursor
    // must land on a word boundary.
    for (int start : {31, 3, 0}) {
      const Result r = Decode(wide, std::string(31 - start, '1') + tooLong, start, false);
      EXPECT_EQ(r.status, StatusOk);
      EXPECT_EQ(r.value, 0);
      EXPECT_EQ(r.bitsRead, 65);
    }
  }
}

// 33 zeros are refused, with the cursor and the result untouched.
TEST(ExpGolomb, RefusesAnEndlessRunOfZeros) {
  for (bool wide : {false, true}) {
    for (int start : {31, 17, 0}) {
      const std::string bits = std::string(31 - start, '1') + std::string(33, '0') + "1";
      const Result r = Decode(wide, bits, start, true);
      EXPECT_EQ(r.status, StatusVLCError);
      EXPECT_EQ(r.bitsRead, 0);
      EXPECT_EQ(r.value, wide ? 0x5A5A : 0x5A5A);
    }
  }
}

TEST(ExpGolomb, BadArguments) {
  // The first bit is a valid code for 0, so a call that wrongly went ahead would change the value
  // from 7 and move the cursor.
  const uint32_t words[2] = {0x80000000u, 0};
  const uint32_t* p = words;
  const uint32_t* nullWord = nullptr;
  int32_t offset = 31;
  int16_t v16 = 7;
  int32_t v32 = 7;
  EXPECT_EQ(zyniDecodeExpGolombOne_H264_1u16s(nullptr, &offset, &v16, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeExpGolombOne_H264_1u16s(&p, nullptr, &v16, 0), StatusNullPointer);
  EXPECT_EQ(zyniDecodeExpGolombOne_H264_1u16s(&p, &offset, nullptr, 0), StatusNullPointer);
  // Here the outer pointer is valid and the word pointer behind it is null; that is refused as
  // well.
  EXPECT_EQ(zyniDecodeExpGolombOne_H264_1u32s(&nullWord, &offset, &v32, 0), StatusNullPointer);
  for (int32_t bad : {32, -1, 1 << 20}) {
    offset = bad;
    EXPECT_EQ(zyniDecodeExpGolombOne_H264_1u16s(&p, &offset, &v16, 0), StatusValueOutOfRange);
    EXPECT_EQ(zyniDecodeExpGolombOne_H264_1u32s(&p, &offset, &v32, 1), StatusValueOutOfRange);
    EXPECT_EQ(offset, bad);
  }
  EXPECT_EQ(p, words);
  EXPECT_EQ(v16, 7);
  EXPECT_EQ(v32, 7);
}

}  // namespace
