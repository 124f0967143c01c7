/*
 * Forwards the library's allocator calls to malloc and free while counting them against a budget
 * that tests set. The counters are plain globals shared by all callers, without locking.
 */
#include "support/failing_core.h"

#include <stdlib.h>

#include "core/zyncore.h"

namespace zyntest {
namespace {
// Each granted request lowers a positive budget by one; at 0 requests are refused until it is set
// again.
int allowed = -1;  // negative: no limit
int outstanding = 0;
int32_t lastRequest = 0;
}  // namespace

void FailAllocationsAfter(int successes) { allowed = successes; }
// Lifts the limit only; the outstanding count and the last size carry over.
void ResetAllocations() { allowed = -1; }
int OutstandingAllocations() { return outstanding; }
int32_t LastRequestedBytes() { return lastRequest; }

}  // namespace zyntest

extern "C" {

void* ZYNAPI zynMalloc(int32_t size) {
  using namespace zyntest;
  // Recorded before the refusal, so a failed request shows its size too.
  lastRequest = size;
  if (allowed == 0 || size < 1) return nullptr;
  if (allowed > 0) --allowed;
  ++outstanding;
  return malloc(static_cast<size_t>(size));
}

void ZYNAPI zynFree(void* ptr) {
  // Null was never counted as a block, so freeing it must not lower the count.
  if (ptr) --zyntest::outstanding;
  free(ptr);
}

// Rounds up to a multiple of alignBytes, which must be a power of two for the mask to work: 0x1001
// with 32 gives 0x1020.
void* ZYNAPI zynAlignPtr(void* ptr, int32_t alignBytes) {
  const uintptr_t mask = static_cast<uintptr_t>(alignBytes) - 1;
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(ptr) + mask) & ~mask);
}
}

#if defined(_WIN32) && defined(__i386__)
// The library's objects call the allocator through the import table of zyncore-8.1.dll; these entries
// stand in for that table.
extern "C" {
extern void*(ZYNAPI* const zynMallocImport)(int32_t) __asm__("__imp__zynMalloc@4") = zynMalloc;
extern void(ZYNAPI* const zynFreeImport)(void*) __asm__("__imp__zynFree@4") = zynFree;
extern void*(ZYNAPI* const zynAlignPtrImport)(void*, int32_t) __asm__("__imp__zynAlignPtr@8") = zynAlignPtr;
}
#endif
