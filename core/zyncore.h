/* The core run-time: the one allocator of the library. On Windows it is the separate zyncore-8.1.dll,
 * whose exports the library imports by name; elsewhere it is linked into the library and hidden. */
#ifndef ZYNQO_CORE_ZYNCORE_H
#define ZYNQO_CORE_ZYNCORE_H

#include <stdint.h>

#include "zynqo/base.h"

#if defined(_WIN32)
#if defined(ZYNCORE_BUILDING)
#define ZYNCOREAPI __declspec(dllexport)
#else
#define ZYNCOREAPI __declspec(dllimport)
#endif
#else
#define ZYNCOREAPI
#endif

ZYNQO_EXTERN_C_BEGIN

/* At least `size` bytes, aligned as the C run-time's malloc aligns (at least 8 bytes; only 8 on 32-bit
 * Windows), or null when the memory cannot be had or size is below 1. */
ZYNCOREAPI void* ZYNAPI zynMalloc(int32_t size);

/* Releases a block that zynMalloc returned; null is ignored. */
ZYNCOREAPI void ZYNAPI zynFree(void* ptr);

/* The first address at or above ptr that is a multiple of alignBytes (a power of two). */
ZYNCOREAPI void* ZYNAPI zynAlignPtr(void* ptr, int32_t alignBytes);

ZYNQO_EXTERN_C_END

#endif
