/*
 * Eight threads fetch the library's version record, and after joining them the test checks that
 * each got the same pointer and that the fields hold fixed values.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <thread>
#include <vector>

#include "zynqo.h"

TEST(Version, RecordIsConstantAndShared) {
  std::vector<const LibraryVersion*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes its own element, so no lock is needed.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = zynqoGetLibVersion(); });
  for (auto& t : threads) t.join();
  const LibraryVersion* v = zynqoGetLibVersion();
  ASSERT_NE(v, nullptr);
  for (auto* p : seen) EXPECT_EQ(p, v);
  EXPECT_EQ(v->versionMajor, 8);
  EXPECT_EQ(v->versionMinor, 1);
  EXPECT_EQ(v->versionUpdate, 0);
  EXPECT_EQ(v->revision, 41664);
  EXPECT_EQ(memcmp(v->cpuCode, "tq\0\0", 4), 0);
  EXPECT_STREQ(v->pName, "zynQO TQ (tq)");
  EXPECT_STREQ(v->pVersion, "8.1.0 (r41664)");
  EXPECT_STREQ(v->pBuildDate, "Jan 15 2014");
}
