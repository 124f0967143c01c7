// Reading TCOEF codes with the escapes of ISO/IEC 14496-2 (shared by the MPEG-4 decoders and the
// fused inter reconstruction).
#pragma once

#include <stdint.h>

#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"
#include "zynqo/base.h"

namespace zynqo::mpeg {

struct Coefficient {
  int32_t last, run, level;  // level signed
};

// One TCOEF code (12 bits and the sign at most), consumed with its sign bit unless it is the escape;
// false when the next 9 bits are all zero.
template <TcoefTable Table>
[[gnu::always_inline]] inline bool ReadTcoef(ByteBitReader& reader, VlcEntry& e, int32_t& level) {
  const uint32_t v = reader.Peek(13);
  if (v < 16) return false;
  e = kTcoefLookup<Table>.Find(v >> 1);
  if (e.level == kEscapeLevel) {
    reader.Skip(e.length);
    return true;
  }
  const uint32_t negative = (v >> (12 - e.length)) & 1;
  reader.Skip(e.length + 1);
  level = negative ? -int32_t(e.level) : int32_t(e.level);
  return true;
}

// One coefficient with the escapes of ISO/IEC 14496-2 7.4.1.3; false for invalid bits.
template <TcoefTable Table>
[[gnu::always_inline]] inline bool ReadMpeg4Coefficient(ByteBitReader& reader, Coefficient& c) {
  constexpr auto& limits = kTcoefEncoder<Table>;
  VlcEntry e;
  int32_t level;
  if (!ReadTcoef<Table>(reader, e, level)) return false;
  if (e.level != kEscapeLevel) {
    c = {e.last, e.run, level};
    return true;
  }
  if (reader.Read(1) == 0) {  // level offset by LMAX
    if (!ReadTcoef<Table>(reader, e, level) || e.level == kEscapeLevel) return false;
    const int32_t lmax = limits.lmax[e.last * 64 + e.run];
    c = {e.last, e.run, level < 0 ? level - lmax : level + lmax};
    return true;
  }
  if (reader.Read(1) == 0) {  // run offset by RMAX + 1
    if (!ReadTcoef<Table>(reader, e, level) || e.level == kEscapeLevel) return false;
    c = {e.last, e.run + limits.rmaxPlusOne[e.last * 64 + e.level], level};
    return true;
  }
  // Fixed length: last, run (6), marker, level (12, two's complement), marker.
  const uint32_t fields = reader.Read(21);
  level = int32_t(fields >> 1 & 0xFFF) - int32_t(fields & 0x1000 ? 0x1000 : 0);
  if (!(fields & 1) || !(fields >> 13 & 1) || level == 0 || level == -2048) return false;
  c = {int32_t(fields >> 20), int32_t(fields >> 14 & 63), level};
  return true;
}

// One reversible code read forward (ISO/IEC 14496-2 Table B-23 and its escape).
template <bool Intra>
[[gnu::always_inline]] inline bool ReadRvlcForward(ByteBitReader& reader, Coefficient& c) {
  const uint32_t v = reader.Peek(16);
  if (v < 0x0800) return false;  // 0000 0
  if (v < 0x1000) {              // 0000 1: escape
    reader.Skip(5);
    const uint32_t f = reader.Read(25);  // last, run (6), marker, |level| (11), marker, 0000, sign
    const uint32_t magnitude = f >> 6 & 0x7FF;
    if (!(f >> 17 & 1) || !(f >> 5 & 1) || magnitude == 0 || (f & 0x1E) != 0) return false;
    c = {int32_t(f >> 24), int32_t(f >> 18 & 63), f & 1 ? -int32_t(magnitude) : int32_t(magnitude)};
    return true;
  }
  const VlcEntry e = kRvlcMeanings<Intra>[kRvlcForwardLookup.Find(v >> 1)];
  if (!e.length) return false;
  reader.Skip(e.length);
  c = {e.last, e.run, reader.Read(1) ? -int32_t(e.level) : int32_t(e.level)};
  return true;
}

// The walk of every forward MPEG-4 decoder: codes from index start + 1 until the one with last set.
// store(i, level) places a coefficient. On success the cursor moves past the block; on failure it
// stays and *pLastIndex is the index of the last stored level or, after an overrun, the overrunning one.
template <class Read, class Store>
[[gnu::always_inline]] inline ZynStatus DecodeMpeg4Block(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                         int32_t* pLastIndex, int32_t start, Read read, Store store) {
  ByteBitReader reader{*ppBitStream, uint32_t(*pBitOffset)};
  int32_t i = start;
  for (;;) {
    Coefficient c;
    if (!read(reader, c)) {
      *pLastIndex = i;
      return StatusBitStreamError;
    }
    const int32_t next = i + c.run + 1;
    if (next > 63) {
      *pLastIndex = next;
      return StatusBitStreamError;
    }
    i = next;
    store(i, c.level);
    if (c.last) {
      *pLastIndex = i;
      *ppBitStream = reader.p;
      *pBitOffset = int32_t(reader.offset);
      return StatusOk;
    }
  }
}

}  // namespace zynqo::mpeg
