// The DV table builder when the core library has no memory: one allocation of 4096 bytes for the
// standard's widths, a null table stored on failure, and nothing left behind.
#include <gtest/gtest.h>

#include "dv/dv_code_descriptions.h"
#include "support/failing_core.h"
#include "zynqo.h"

namespace {

TEST(DVCodeTableAllocation, ReportsFailureWithANullTable) {
  HuffmanTable_DV* table = nullptr;
  const int allocations = zyntest::ForEachAllocationFailure(
      [&] {
        table = reinterpret_cast<HuffmanTable_DV*>(&table);
        return zyniInitAllocHuffmanTable_DV_32u(kDVCodesFirst, kDVCodesSecond, &table);
      },
      [&](int32_t status, int) {
        EXPECT_EQ(status, StatusNoMemory);
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
      });
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(zyntest::LastRequestedBytes(), 4096);
  // The static objects carry the release under its generic name only (the DV name is an export alias).
  EXPECT_EQ(zyniHuffmanTableFree_32s(table), StatusOk);
  EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
}

}  // namespace
