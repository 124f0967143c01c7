// Reordering a block between raster order and scan order.
#include "mpeg/scan_order.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;

extern "C" {

// Moves the coefficients of an 8x8 block between raster and scan order; both directions take their
// table from ScanTable, where an unknown scan code falls back to zigzag.
ZynStatus ZYNAPI zyniScanFwd_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t nonZeroCount, int32_t scan) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (nonZeroCount < 1 || nonZeroCount > 64) return StatusOutOfRange;
  const uint8_t* table = mpeg::ScanTable(scan, true, ZigzagScan8x8);
  if (nonZeroCount >= 20) {
    for (int n = 0; n < 64; ++n) pDst[n] = pSrc[table[n]];
    return StatusOk;
  }
  // Cleared first because the loop below writes only nonzero values and stops once nonZeroCount
  // are found. pSrc is read after this, so the blocks must not overlap.
  for (int n = 0; n < 64; ++n) pDst[n] = 0;
  int found = 0;
  for (int n = 0; n < 64 && found < nonZeroCount; ++n) {
    const int16_t v = pSrc[table[n]];
    if (v) pDst[n] = v, ++found;
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniScanInv_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t lastIndex, int32_t scan) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (lastIndex < 0 || lastIndex > 63) return StatusOutOfRange;
  for (int n = 0; n < 64; ++n) pDst[n] = 0;
  pDst[0] = pSrc[0];
  const uint8_t* table = mpeg::ScanTable(scan, true, ZigzagScan8x8);
  // Levels past lastIndex are ignored, and their positions keep the zeros set above.
  for (int n = 1; n <= lastIndex; ++n) pDst[table[n]] = pSrc[n];
  return StatusOk;
}
}
