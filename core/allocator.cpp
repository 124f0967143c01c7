/*
 * Wraps malloc and free for C callers, refusing sizes below 1, and rounds addresses up to a power
 * of two.
 */
#include <stdlib.h>

#include "core/zyncore.h"

extern "C" {

void* ZYNAPI zynMalloc(int32_t size) {
  if (size < 1) return nullptr;
  return malloc(static_cast<size_t>(size));
}

void ZYNAPI zynFree(void* ptr) { free(ptr); }

void* ZYNAPI zynAlignPtr(void* ptr, int32_t alignBytes) {
  // With alignBytes 16 the mask is 15, so 0x1005 becomes 0x1010 and 0x1010 stays.
  const uintptr_t mask = static_cast<uintptr_t>(alignBytes) - 1;
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(ptr) + mask) & ~mask);
}
}
