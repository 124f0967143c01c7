/*
 * Checks the copy, fill, zero, allocation and region helpers for their status, the order of their
 * error checks and the exact extent they write. Marker values in and around the buffers reveal
 * stray writes. The allocation test relies on counters shared through the failing core, so it
 * resets them before it starts and after it has provoked a failure.
 */
#include "frame/vector_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/failing_core.h"

namespace {

using namespace zynqo;

TEST(VectorHelpers, NullBeforeBadLengthAndNothingWritten) {
  uint8_t bytes[4] = {7, 7, 7, 7};
  int16_t words[2] = {7, 7};
  EXPECT_EQ(CopyVector_8u(nullptr, bytes, 0), StatusNullPointer);
  EXPECT_EQ(CopyVector_16s(words, nullptr, 1), StatusNullPointer);
  // Pointer and length are both bad here, and the null pointer is the one reported.
  EXPECT_EQ(SetVector_8u(1, nullptr, -1), StatusNullPointer);
  EXPECT_EQ(ZeroVector_16s(nullptr, 0), StatusNullPointer);
  for (int32_t len : {0, -5}) {
    EXPECT_EQ(CopyVector_8u(bytes, bytes + 1, len), StatusBadSize);
    EXPECT_EQ(CopyVector_16s(words, words + 1, len), StatusBadSize);
    EXPECT_EQ(SetVector_8u(1, bytes, len), StatusBadSize);
    EXPECT_EQ(ZeroVector_8u(bytes, len), StatusBadSize);
    EXPECT_EQ(ZeroVector_16s(words, len), StatusBadSize);
  }
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>(4, 7));
  EXPECT_EQ(words[0] + words[1], 14);
}

TEST(VectorHelpers, WritesExactlyTheRun) {
  for (size_t start = 0; start < 4; ++start) {
    // Lengths around 32 and shifted starts would expose a block-wise fill that writes too much or
    // too little. Only the low byte of 0x1C3, 0xC3, is stored.
    for (int32_t len : {1, 2, 3, 31, 32, 33, 70}) {
      std::vector<uint8_t> buffer(start + len + 8, 0x5A);
      ASSERT_EQ(SetVector_8u(0x1C3, buffer.data() + start, len), StatusOk);
      for (size_t i = 0; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], i >= start && i < start + len ? 0xC3 : 0x5A) << start << " " << len << " " << i;
    }
  }
  int16_t words[5] = {1, 2, 3, 4, 5};
  int16_t copy[5] = {};
  EXPECT_EQ(CopyVector_16s(words, copy, 3), StatusOk);
  EXPECT_EQ(ZeroVector_16s(words + 1, 3), StatusOk);
  EXPECT_EQ(std::vector<int16_t>(copy, copy + 5), (std::vector<int16_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(words, words + 5), (std::vector<int16_t>{1, 0, 0, 0, 5}));
}

TEST(VectorHelpers, AllocationsGoThroughTheCoreLibrary) {
  zyntest::ResetAllocations();
  EXPECT_EQ(AllocVector_32s(0), nullptr);
  EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
  int32_t* p = AllocVector_32s(5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(zyntest::LastRequestedBytes(), 20);
  EXPECT_EQ(zyntest::OutstandingAllocations(), 1);
  FreeVector(p);
  // 2^30 elements of 2 bytes are 2^31 bytes, one more than a signed 32-bit size can hold.
  EXPECT_EQ(AllocVector_16s(INT32_MAX / 2 + 1), nullptr);
  zyntest::FailAllocationsAfter(0);
  EXPECT_EQ(AllocVector_8u(1), nullptr);
  zyntest::ResetAllocations();
  EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
}

TEST(CopyRegion, CopiesRowsInOrderWithAnySteps) {
  uint8_t src[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  uint8_t dst[3][4] = {};
  // Starting at the last row with a step of -4 puts 9 first; the width of 3 leaves column 3 at 0.
  EXPECT_EQ(CopyRegion_8u(&src[2][0], -4, &dst[0][0], 4, 3, 3), StatusOk);  // upside down
  EXPECT_EQ(dst[0][0], 9);
  EXPECT_EQ(dst[2][2], 3);
  EXPECT_EQ(dst[0][3], 0);
  // A column copied onto its right neighbour in the same buffer: each row moves as a whole.
  EXPECT_EQ(CopyRegion_8u(&src[0][0], 4, &src[0][1], 4, 3, 3), StatusOk);
  // A byte-by-byte copy from the left would smear the first value into 1, 1, 1, 1.
  EXPECT_EQ(std::vector<uint8_t>(&src[0][0], &src[0][0] + 4), (std::vector<uint8_t>{1, 1, 2, 3}));
  EXPECT_EQ(std::vector<uint8_t>(&src[2][0], &src[2][0] + 4), (std::vector<uint8_t>{9, 9, 10, 11}));
  EXPECT_EQ(CopyRegion_8u(nullptr, 4, &dst[0][0], 4, 0, 1), StatusNullPointer);
  EXPECT_EQ(CopyRegion_8u(&src[0][0], 4, &dst[0][0], 4, 0, 1), StatusBadSize);
  EXPECT_EQ(CopyRegion_8u(&src[0][0], 4, &dst[0][0], 4, 1, 0), StatusBadSize);
}

}  // namespace
