// The table builders under failing allocations: every failure is reported, the output pointer stays
// as it was, and nothing is left allocated.
#include <gtest/gtest.h>

#include "support/failing_core.h"
#include "support/mpeg2_code_lists.h"
#include "zynqo.h"

namespace {

TEST(TableBuilders, ReportEveryAllocationFailureWithoutLeaks) {
  using Builder = ZynStatus(ZYNAPI*)(const int32_t*, int32_t**);
  // One shared signature takes the three builders through the same loop. Each list must be in its
  // builder's entry format.
  const struct {
    Builder build;
    const int32_t* spec;
  } builders[] = {{zyniHuffmanTableInitAlloc_32s, kMpeg2DCSizeLuma},
                  {zyniHuffmanRunLevelTableInitAlloc_32s, kMpeg2TableZero},
                  {zyniCreateRLEncodeTable, kMpeg2TableZero}};
  for (const auto& builder : builders) {
    int32_t* table = nullptr;
    // The callback checks the state after each failed build. Its comparison with 0 outstanding
    // allocations also needs the previous builder's table to have been freed.
    const int allocations = zyntest::ForEachAllocationFailure([&] { return builder.build(builder.spec, &table); },
                                                              [&](int32_t status, int) {
                                                                EXPECT_EQ(status, StatusNoMemory);
                                                                EXPECT_EQ(table, nullptr);
                                                                EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
                                                              });
    // Without at least one provoked failure the callback's checks would have proved nothing. The
    // final build succeeds, so its table has to be freed here.
    EXPECT_GE(allocations, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(zyniHuffmanTableFree_32s(table), StatusOk);
    EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
  }
}

}  // namespace
