// The library's shared run helpers: copy, fill and clear with a status, allocation through the core
// library, and the copy of a two-dimensional byte region. None is exported.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "zynqo/base.h"

namespace zynqo {

// Null pointers are reported before a length below 1; nothing is written on either error.
ZynStatus CopyVector_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len);
ZynStatus CopyVector_16s(const int16_t* pSrc, int16_t* pDst, int32_t len);
ZynStatus SetVector_8u(uint32_t value, uint8_t* pDst, int32_t len);  // only the low byte of value counts
ZynStatus ZeroVector_8u(uint8_t* pDst, int32_t len);
ZynStatus ZeroVector_16s(int16_t* pDst, int32_t len);

// Null for a length below 1 (without asking the core library), for a byte count past INT32_MAX, or
// when the core library has no memory. Release with FreeVector.
uint8_t* AllocVector_8u(int32_t len);
int16_t* AllocVector_16s(int32_t len);
int32_t* AllocVector_32s(int32_t len);
void FreeVector(void* p);

// Byte loops beneath the helpers; a count below 1 does nothing. The copy moves bytes in ascending
// order, each read just before it is written, so a destination below an overlapping source is safe.
void CopyBytes(const void* pSrc, void* pDst, ptrdiff_t n);
void FillBytes(uint8_t value, void* pDst, ptrdiff_t n);
void ZeroBytes(void* pDst, ptrdiff_t n);

// Copies width x height bytes, row 0 first; each row is moved as a whole (memmove), so a row may
// overlap its own source, and rows of one buffer may be copied onto their neighbours. Steps are not
// checked and may be negative or zero.
ZynStatus CopyRegion_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                        int32_t height);

}  // namespace zynqo
