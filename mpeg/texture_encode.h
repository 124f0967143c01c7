// The walk shared by the MPEG-4 and H.263 block encoders: non-zero levels along the scan from the
// first coded index, the nonZeroCount-th of them marked last; nothing is invented when the walk passes
// index 63 before the count is reached.
#pragma once

#include <stdint.h>

#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"

namespace zynqo::mpeg {

// write(writer, last, run, level) writes one coefficient.
template <class Write>
[[gnu::always_inline]] inline void EncodeRunLevels(const int16_t* coeffs, const uint8_t* scan, int first,
                                                   int32_t nonZeroCount, ByteBitWriter& writer, Write write) {
  int32_t run = 0, k = 0;
  for (int i = first; i < 64; ++i) {
    const int32_t c = coeffs[scan ? scan[i] : i];
    if (!c) {
      ++run;
      continue;
    }
    const bool last = ++k == nonZeroCount;
    write(writer, last, run, c);
    if (last) return;
    run = 0;
  }
}

// The regular code of (last, run, |level|) with its sign, if the table has one.
template <size_t N>
[[gnu::always_inline]] inline bool PutRegular(ByteBitWriter& writer, const RunLevelEncoder<N>& table, int32_t last,
                                              int32_t run, int32_t level) {
  const int32_t magnitude = level < 0 ? -level : level;
  if (run > table.maxRun[last] || magnitude > table.lmax[last * 64 + run]) return false;
  const auto* e = table.Find(last, run, magnitude);
  if (!e->length) return false;
  writer.Put(e->bits | uint32_t(level < 0), e->length);
  return true;
}

}  // namespace zynqo::mpeg
