// Choosing a scan table from a ScanOrder code.
#pragma once

#include <stdint.h>

#include "frame/scan_tables.h"

namespace zynqo::mpeg {

// 1 alternate vertical, 2 alternate horizontal (when offered), anything else `fallback`.
inline const uint8_t* ScanTable(int32_t scan, bool offersHorizontal, const uint8_t* fallback) {
  if (scan == 0) return ZigzagScan8x8;
  if (scan == 1) return AltVerticalScan8x8;
  if (scan == 2 && offersHorizontal) return AltHorizontalScan8x8;
  return fallback;
}

// Where scan index i goes: the table's raster position, or i itself without a table.
inline int ScanPosition(const uint8_t* table, int i) { return table ? table[i] : i; }

}  // namespace zynqo::mpeg
