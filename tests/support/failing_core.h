// Control of the stand-in core library that the allocation tests link instead of the real one.
#pragma once

#include <stdint.h>

namespace zyntest {

// The next `successes` allocations succeed and every later one fails, until Reset().
void FailAllocationsAfter(int successes);
void ResetAllocations();
// Blocks allocated and not yet released, and the size of the last request.
int OutstandingAllocations();
int32_t LastRequestedBytes();

// Runs `call` once with every allocation prefix failing in turn (the first allocation, then the
// second, ...) until it succeeds; `check` sees each failing status. Returns the number of allocations
// that the successful call made.
template <class Call, class Check>
int ForEachAllocationFailure(Call call, Check check) {
  for (int successes = 0;; ++successes) {
    FailAllocationsAfter(successes);
    const int32_t status = call();
    ResetAllocations();
    if (status >= 0) return successes;
    check(status, successes);
  }
}

}  // namespace zyntest
