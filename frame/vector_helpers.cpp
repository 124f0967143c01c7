/*
 * Copies, fills and clears runs of bytes or 16-bit samples, and allocates vectors. The
 * status-returning run helpers check pointers, then length, and turn element counts into bytes for
 * the plain byte helpers, which return nothing. Allocation goes through one size check before the
 * core library is asked for memory.
 */
#include "frame/vector_helpers.h"

#include <string.h>

#include "core/zyncore.h"

namespace zynqo {

void CopyBytes(const void* pSrc, void* pDst, ptrdiff_t n) {
  // The test comes before the cast because a negative n would become a huge size_t.
  if (n > 0) memmove(pDst, pSrc, static_cast<size_t>(n));
}

void FillBytes(uint8_t value, void* pDst, ptrdiff_t n) {
  if (n > 0) memset(pDst, value, static_cast<size_t>(n));
}

void ZeroBytes(void* pDst, ptrdiff_t n) { FillBytes(0, pDst, n); }

ZynStatus CopyVector_8u(const uint8_t* pSrc, uint8_t* pDst, int32_t len) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  CopyBytes(pSrc, pDst, len);
  return StatusOk;
}

ZynStatus CopyVector_16s(const int16_t* pSrc, int16_t* pDst, int32_t len) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  // Widened before doubling: 2^30 samples make 2^31 bytes, which would overflow int32_t where
  // ptrdiff_t has 64 bits.
  CopyBytes(pSrc, pDst, 2 * static_cast<ptrdiff_t>(len));
  return StatusOk;
}

ZynStatus SetVector_8u(uint32_t value, uint8_t* pDst, int32_t len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  FillBytes(static_cast<uint8_t>(value), pDst, len);
  return StatusOk;
}

ZynStatus ZeroVector_8u(uint8_t* pDst, int32_t len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ZeroBytes(pDst, len);
  return StatusOk;
}

ZynStatus ZeroVector_16s(int16_t* pDst, int32_t len) {
  if (!pDst) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ZeroBytes(pDst, 2 * static_cast<ptrdiff_t>(len));
  return StatusOk;
}

namespace {
void* Allocate(int32_t len, int32_t elementBytes) {
  // Dividing the limit avoids overflow in the product: with 4-byte elements 536870911 passes
  // (2147483644 bytes) and 536870912 is refused.
  if (len < 1 || len > INT32_MAX / elementBytes) return nullptr;
  return zynMalloc(len * elementBytes);
}
}  // namespace

uint8_t* AllocVector_8u(int32_t len) { return static_cast<uint8_t*>(Allocate(len, 1)); }
int16_t* AllocVector_16s(int32_t len) { return static_cast<int16_t*>(Allocate(len, 2)); }
int32_t* AllocVector_32s(int32_t len) { return static_cast<int32_t*>(Allocate(len, 4)); }
void FreeVector(void* p) { zynFree(p); }

ZynStatus CopyRegion_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                        int32_t height) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  // The ptrdiff_t row index makes the offset product pointer-sized, and a negative step walks
  // upwards from the given row.
  for (ptrdiff_t y = 0; y < height; ++y) memmove(pDst + y * dstStep, pSrc + y * srcStep, static_cast<size_t>(width));
  return StatusOk;
}

}  // namespace zynqo
