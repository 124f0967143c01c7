// Building the run/level encode table from a (code, run, level) list.
#include "frame/vector_helpers.h"
#include "frame/vlc_code_list.h"
#include "zynqo/frame.h"

namespace zynqo {
namespace {

constexpr int32_t kEscapeRun = 255;
constexpr int32_t kEndOfBlockRun = 254;
constexpr int32_t kMaxRun = 63;

// A marker's header field holds value << 4 | length in 10 bits.
bool MarkerFits(const CodeListEntry& entry) { return entry.length <= 15 && entry.code < 64; }

}  // namespace
}  // namespace zynqo

using namespace zynqo;

extern "C" ZynStatus ZYNAPI zyniCreateRLEncodeTable(const int32_t* pSpec, int32_t** ppEncodeTable) {
  if (!pSpec || !ppEncodeTable) return StatusNullPointer;
  if (pSpec[1] < 1) return StatusOutOfRange;
  const int32_t* firstCount = pSpec + 2 + pSpec[1];

  int32_t codesOfRun[kMaxRun + 1] = {};
  int64_t largestLevel[kMaxRun + 1];
  for (int64_t& m : largestLevel) m = -1;
  uint32_t header = 0;
  int32_t largestRun = 0;
  int64_t entries = 0;
  CodeListCursor cursor(firstCount, 3);
  for (CodeListEntry entry; cursor.Next(entry); ++entries) {
    const int32_t run = entry.fields[0] & 0xFF;
    if (run == kEscapeRun || run == kEndOfBlockRun) {
      if (!MarkerFits(entry)) return StatusOutOfRange;
      header |= (entry.code << 4 | uint32_t(entry.length)) << (run == kEscapeRun ? 0 : 10);
      continue;
    }
    const int64_t level = entry.fields[1];
    if (run > kMaxRun || level == 0 || !CodeFits(entry)) return StatusOutOfRange;
    ++codesOfRun[run];
    const int64_t magnitude = level < 0 ? -level : level;
    if (magnitude > largestLevel[run]) largestLevel[run] = magnitude;
    if (run > largestRun) largestRun = run;
  }
  if (cursor.TooLong()) return StatusOutOfRange;
  // Run r keeps c(r)/2 words on each side of its centre; a level beyond them has no slot.
  for (int32_t r = 0; r <= kMaxRun; ++r)
    if (largestLevel[r] > codesOfRun[r] / 2) return StatusOutOfRange;

  const int64_t bytes = (entries + 2 * int64_t{largestRun}) * 4 + 12;
  if (bytes > INT32_MAX) return StatusNoMemory;
  auto* table = reinterpret_cast<int32_t*>(AllocVector_8u(static_cast<int32_t>(bytes)));
  if (!table) return StatusNoMemory;

  table[0] = static_cast<int32_t>(header | uint32_t(largestRun) << 20);
  int32_t centre = ((codesOfRun[0] >> 1) + largestRun) * 4 + 8;
  for (int32_t r = 0; r <= largestRun; ++r) {
    if (r > 0) centre += ((codesOfRun[r - 1] >> 1) + (codesOfRun[r] >> 1)) * 4 + 4;
    table[r + 1] = centre;
    table[centre / 4] = static_cast<int32_t>(largestLevel[r]);
    // Cleared, so that a level the list leaves out shows below as a word without a code length.
    for (int32_t l = 1; l <= codesOfRun[r] / 2; ++l) table[centre / 4 - l] = table[centre / 4 + l] = 0;
  }
  cursor = CodeListCursor(firstCount, 3);
  for (CodeListEntry entry; cursor.Next(entry);) {
    const int32_t run = entry.fields[0] & 0xFF;
    if (run == kEscapeRun || run == kEndOfBlockRun) continue;
    table[table[run + 1] / 4 + entry.fields[1]] = static_cast<int32_t>(entry.code << 16 | uint32_t(entry.length));
  }
  // The writers look up every level up to the run's largest magnitude: one without a code would put
  // whatever the allocation held into the stream.
  for (int32_t r = 0; r <= largestRun; ++r) {
    const int32_t* centreWord = table + table[r + 1] / 4;
    for (int64_t l = 1; l <= largestLevel[r]; ++l) {
      if (centreWord[l] == 0 || centreWord[-l] == 0) {
        FreeVector(table);
        return StatusOutOfRange;
      }
    }
  }
  *ppEncodeTable = table;
  return StatusOk;
}
