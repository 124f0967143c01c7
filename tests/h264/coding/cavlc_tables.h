// The H.264 CAVLC decode tables, built once through the library from the standard's code lists.
#pragma once

#include <stdint.h>

#include "h264/coding/cavlc_code_lists.h"
#include "zynqo.h"

namespace zyntest {

// Turns the code lists into the lookup tables that the decode calls take. The first Get() runs the
// constructor, which fills the members, and later calls return the same instance. Arrays filled
// from index 1 keep a null entry 0.
struct CavlcTables {
  int32_t* coeffToken[3] = {};
  int32_t* chromaDc = nullptr;
  int32_t* chromaDc422 = nullptr;
  const int32_t* totalZeros4x4[16] = {};
  const int32_t* totalZeros2x2[4] = {};
  const int32_t* totalZeros2x4[8] = {};
  const int32_t* runBefore[15] = {};
  CavlcTables() {
    const int32_t* lists[3] = {kCoeffTokenNC0, kCoeffTokenNC2, kCoeffTokenNC4};
    for (int i = 0; i < 3; ++i) zyniHuffmanTableInitAlloc_32s(lists[i], &coeffToken[i]);
    zyniHuffmanTableInitAlloc_32s(kCoeffTokenChromaDc, &chromaDc);
    zyniHuffmanTableInitAlloc_32s(kCoeffTokenChromaDc422, &chromaDc422);
    for (int i = 1; i < 16; ++i) totalZeros4x4[i] = Build(kTotalZeros4x4[i]);
    for (int i = 1; i < 4; ++i) totalZeros2x2[i] = Build(kTotalZeros2x2[i]);
    for (int i = 1; i < 8; ++i) totalZeros2x4[i] = Build(kTotalZeros2x4[i]);
    const int32_t* shared = nullptr;
    // Entries 7 to 14 share one table: i = 7 builds it from kRunBefore[7], and 8 to 14 reuse that
    // pointer.
    for (int i = 1; i < 15; ++i)
      runBefore[i] = i < 7 ? Build(kRunBefore[i]) : shared ? shared : (shared = Build(kRunBefore[i]));
  }
  static const int32_t* Build(const int32_t* list) {
    int32_t* table = nullptr;
    zyniHuffmanTableInitAlloc_32s(list, &table);
    return table;
  }
  // Adds const to the pointers, which stay non-const as members because the allocating call writes
  // through their addresses.
  const int32_t* const* CoeffToken() const { return coeffToken; }
  static const CavlcTables& Get() {
    static const CavlcTables tables;
    return tables;
  }
};

}  // namespace zyntest
