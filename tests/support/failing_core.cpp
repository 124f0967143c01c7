#include "support/failing_core.h"

#include <stdlib.h>

#include "core/zyncore.h"

namespace zyntest {
namespace {
int allowed = -1;  // negative: no limit
int outstanding = 0;
int32_t lastRequest = 0;
}  // namespace

void FailAllocationsAfter(int successes) { allowed = successes; }
void ResetAllocations() { allowed = -1; }
int OutstandingAllocations() { return outstanding; }
int32_t LastRequestedBytes() { return lastRequest; }

}  // namespace zyntest

extern "C" {

void* ZYNAPI zynMalloc(int32_t size) {
  using namespace zyntest;
  lastRequest = size;
  if (allowed == 0 || size < 1) return nullptr;
  if (allowed > 0) --allowed;
  ++outstanding;
  return malloc(static_cast<size_t>(size));
}

void ZYNAPI zynFree(void* ptr) {
  if (ptr) --zyntest::outstanding;
  free(ptr);
}

void* ZYNAPI zynAlignPtr(void* ptr, int32_t alignBytes) {
  const uintptr_t mask = static_cast<uintptr_t>(alignBytes) - 1;
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(ptr) + mask) & ~mask);
}
}
