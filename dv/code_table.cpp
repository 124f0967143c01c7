// Building the two-level DV AC code table from the caller's two code descriptions.
#include "dv/code_table.h"

#include "frame/vector_helpers.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

// Entries of one level for a description of this width; 0 when it is too wide to allocate.
int64_t LevelEntries(uint32_t width) { return width <= 30 ? int64_t{1} << width : 0; }

// Fills one level from its description. Codes are spread over every index that begins with them, so that
// a lookup of `width` bits finds the code whatever bits follow it.
void FillLevel(const uint32_t* desc, CodeEntry* level, int prefixBits) {
  const uint32_t width = desc[0];
  if (width == 0) return;
  const uint64_t mask = (uint64_t{1} << width) - 1;
  const uint32_t* w = desc + 3;
  for (uint32_t len = 1; len <= width; ++len) {
    const int32_t count = static_cast<int32_t>(*w++);
    for (int32_t i = 0; i < count; ++i, w += 3) {
      const uint64_t first = (uint64_t{w[0]} << (width - len)) & mask;
      const CodeEntry entry{static_cast<uint8_t>(len + prefixBits), static_cast<uint8_t>(w[1]),
                            static_cast<int16_t>(static_cast<uint16_t>(w[2] * 64u))};
      const uint64_t span = uint64_t{1} << (width - len);
      for (uint64_t k = 0; k < span; ++k) level[first + k] = entry;
    }
  }
}

}  // namespace
}  // namespace zynqo::dv

using namespace zynqo;
using namespace zynqo::dv;

extern "C" ZynStatus ZYNAPI zyniInitAllocHuffmanTable_DV_32u(const uint32_t* pCodeDesc1, const uint32_t* pCodeDesc2,
                                                             HuffmanTable_DV** ppTable) {
  if (!pCodeDesc1 || !pCodeDesc2 || !ppTable) return StatusNullPointer;
  const int64_t first = LevelEntries(pCodeDesc1[0]), second = LevelEntries(pCodeDesc2[0]);
  const int64_t bytes = (first + second) * int64_t{sizeof(CodeEntry)};
  uint8_t* memory = first && second && bytes <= INT32_MAX ? AllocVector_8u(static_cast<int32_t>(bytes)) : nullptr;
  *ppTable = reinterpret_cast<HuffmanTable_DV*>(memory);
  if (!memory) return StatusNoMemory;
  CodeEntry* entries = reinterpret_cast<CodeEntry*>(memory);
  for (int64_t i = 0; i < first + second; ++i) entries[i] = CodeEntry{kUnfilled, 0, 0};
  FillLevel(pCodeDesc1, entries, 0);
  FillLevel(pCodeDesc2, entries + first, 4);
  return StatusOk;
}
