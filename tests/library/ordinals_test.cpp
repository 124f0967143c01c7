// The Windows DLL: every name is exported undecorated, and ordinal n is the n-th name in byte-wise
// order, so that a caller binding by ordinal reaches the same function as one binding by name.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(Win32Exports, OrdinalsFollowTheSortedNames) {
  std::vector<std::string> names;
  std::ifstream list(ZYNQO_EXPORT_LIST);
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) names.push_back(line);
  ASSERT_FALSE(names.empty());
  HMODULE library = LoadLibraryA("zynqo-8.1.dll");
  ASSERT_NE(library, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    const FARPROC byName = GetProcAddress(library, names[i].c_str());
    EXPECT_NE(byName, nullptr) << names[i];
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(i + 1)), byName) << names[i];
  }
  EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(names.size() + 1)), nullptr);
  EXPECT_EQ(names.back(), "zynqoGetLibVersion");
  FreeLibrary(library);
}

}  // namespace
