// Building multi-level VLC decode tables from a caller's code list.
#include "frame/vector_helpers.h"
#include "frame/vlc_code_list.h"
#include "frame/word_bit_reader.h"
#include "zynqo/frame.h"

namespace zynqo {
namespace {

// A sub-table's header must be reachable from a link's 24-bit index, and the whole table must be
// allocatable with a signed 32-bit byte count.
constexpr int64_t kMaxTableWords = (int64_t{INT32_MAX}) / 4;
constexpr int64_t kMaxSubTableStart = int64_t{1} << 24;

struct LevelWidths {
  int32_t count;
  const int32_t* widths;  // widths[0] is the first level's
  int64_t Cumulative(int32_t levels) const {
    int64_t sum = 0;
    for (int32_t k = 0; k < levels; ++k) sum += widths[k];
    return sum;
  }
};

// The number of leading bits that two codes share, at most the shorter length.
int32_t SharedPrefix(uint32_t a, int32_t lengthA, uint32_t b, int32_t lengthB) {
  const uint32_t x = (a << (32 - lengthA)) ^ (b << (32 - lengthB));
  const int32_t shared = x ? __builtin_clz(x) : 32;
  const int32_t shorter = lengthA < lengthB ? lengthA : lengthB;
  return shared < shorter ? shared : shorter;
}

struct ScratchCode {
  uint32_t code;
  int32_t length;
};

uint32_t LeafFields(const CodeListEntry& entry, bool runLevel) {
  if (!runLevel) return static_cast<uint32_t>(entry.fields[0]) << 8;
  const uint32_t run = static_cast<uint32_t>(entry.fields[0]) & 0xFF;
  const uint32_t level = static_cast<uint32_t>(entry.fields[1]) & 0xFFFF;
  return level << 16 | run << 8;
}

ZynStatus BuildDecodeTable(const int32_t* pSpec, int32_t** ppDecodeTable, bool runLevel) {
  if (!pSpec || !ppDecodeTable) return StatusNullPointer;
  const LevelWidths levels{pSpec[1], pSpec + 2};
  if (levels.count < 1) return StatusOutOfRange;
  for (int32_t k = 0; k < levels.count; ++k)
    if (levels.widths[k] < 1 || levels.widths[k] > 31) return StatusOutOfRange;
  const int64_t totalWidth = levels.Cumulative(levels.count);
  const int32_t entryWords = runLevel ? 3 : 2;
  const int32_t* firstCount = pSpec + 2 + levels.count;

  int64_t codes = 0;
  CodeListCursor cursor(firstCount, entryWords);
  for (CodeListEntry entry; cursor.Next(entry);) {
    if (entry.length > totalWidth) return StatusOutOfRange;
    ++codes;
  }
  if (cursor.TooLong()) return StatusOutOfRange;
  if (codes > INT32_MAX / int64_t{sizeof(ScratchCode)}) return StatusNoMemory;

  auto* scratch =
      reinterpret_cast<ScratchCode*>(AllocVector_8u(static_cast<int32_t>(codes * int64_t{sizeof(ScratchCode)})));
  if (!scratch) return StatusNoMemory;

  // Sizing: a code opens a sub-table below each level it passes whose prefix no earlier code opened.
  // Sub-tables are laid out in the order the codes open them, so this also finds where each starts.
  int64_t words = 1 + (int64_t{1} << levels.widths[0]);
  ZynStatus status = words > kMaxTableWords ? StatusNoMemory : StatusOk;
  cursor = CodeListCursor(firstCount, entryWords);
  int64_t index = 0;
  for (CodeListEntry entry; status == StatusOk && cursor.Next(entry); ++index) {
    int32_t opened = 0;  // the longest prefix of this code that an earlier code already opened
    for (int64_t j = 0; j < index; ++j) {
      const int32_t shared = SharedPrefix(entry.code, entry.length, scratch[j].code, scratch[j].length);
      if (shared == entry.length || shared == scratch[j].length) {
        status = StatusOutOfRange;  // one code is a prefix of the other
        break;
      }
      opened = shared > opened ? shared : opened;
    }
    int64_t cumulative = 0;
    for (int32_t k = 0; status == StatusOk && k + 1 < levels.count; ++k) {
      cumulative += levels.widths[k];
      if (entry.length <= cumulative) break;
      if (cumulative <= opened) continue;
      if (words >= kMaxSubTableStart) status = StatusNoMemory;
      words += 1 + (int64_t{1} << levels.widths[k + 1]);
      if (words > kMaxTableWords) status = StatusNoMemory;
    }
    scratch[index] = {entry.code, entry.length};
  }
  FreeVector(scratch);
  if (status != StatusOk) return status;

  auto* table = reinterpret_cast<int32_t*>(AllocVector_8u(static_cast<int32_t>(words * 4)));
  if (!table) return StatusNoMemory;
  for (int64_t w = 0; w < words; ++w) table[w] = kEmptyDecodeEntry;
  table[0] = levels.widths[0];
  uint32_t nextFree = 1 + (uint32_t{1} << levels.widths[0]);

  cursor = CodeListCursor(firstCount, entryWords);
  for (CodeListEntry entry; cursor.Next(entry);) {
    uint32_t sub = 0;
    int32_t cumulative = 0;
    for (int32_t k = 0; k < levels.count; ++k) {
      const int32_t width = levels.widths[k];
      const int32_t before = cumulative;
      cumulative += width;
      if (entry.length <= cumulative) {
        const int32_t unused = cumulative - entry.length;
        const uint32_t own = entry.code & ((uint32_t{1} << (entry.length - before)) - 1);
        const int32_t leaf = static_cast<int32_t>(LeafFields(entry, runLevel) | uint32_t(unused));
        int32_t* first = table + sub + 1 + (own << unused);
        for (uint32_t e = 0; e < (uint32_t{1} << unused); ++e) first[e] = leaf;
        break;
      }
      int32_t& slot = table[sub + 1 + ((entry.code >> (entry.length - cumulative)) & ((uint32_t{1} << width) - 1))];
      if (slot == kEmptyDecodeEntry) {
        slot = static_cast<int32_t>(nextFree << 8 | 0x80);
        table[nextFree] = levels.widths[k + 1];
        sub = nextFree;
        nextFree += 1 + (uint32_t{1} << levels.widths[k + 1]);
      } else {
        sub = static_cast<uint32_t>(slot) >> 8;
      }
    }
  }
  *ppDecodeTable = table;
  return StatusOk;
}

}  // namespace
}  // namespace zynqo

using namespace zynqo;

extern "C" {

ZynStatus ZYNAPI zyniHuffmanTableInitAlloc_32s(const int32_t* pSpec, int32_t** ppDecodeTable) {
  return BuildDecodeTable(pSpec, ppDecodeTable, false);
}

ZynStatus ZYNAPI zyniHuffmanRunLevelTableInitAlloc_32s(const int32_t* pSpec, int32_t** ppDecodeTable) {
  return BuildDecodeTable(pSpec, ppDecodeTable, true);
}

ZynStatus ZYNAPI zyniHuffmanTableFree_32s(int32_t* pTable) {
  if (!pTable) return StatusNullPointer;
  FreeVector(pTable);
  return StatusOk;
}
}
