// Decoding the coefficients of one DV block from bit areas of a segment: the area reader, and the block
// decoder that stops inside a code when an area runs out and resumes with another area's spare bits.
#pragma once

#include <stdint.h>
#include <string.h>

#include <bit>

#include "dv/code_table.h"

namespace zynqo::dv {

// The segment is copied into a buffer with zeros behind it, so that a reader may load eight bytes at any
// bit it can reach (at most 64 bits past the end of an area) without leaving the copy.
inline constexpr int kSegmentBytes = 400;
inline constexpr int kSegmentBuffer = kSegmentBytes + 24;

inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// A block area, or what is left of one. The window holds the next bits, first bit highest, and is zero
// below its `cached` valid bits. Bits past the area may sit in the window; `remaining` alone says how
// many of the bits ahead belong to the area (with any bits put back in front).
struct AreaReader {
  uint64_t window;
  int32_t cached;
  int32_t next;       // bit index in the segment of the first bit not yet in the window
  int32_t remaining;  // bits not yet consumed
};

inline AreaReader FreshReader(int32_t firstBit, int32_t bits) { return AreaReader{0, 0, firstBit, bits}; }

// Tops the window up to at least 57 bits.
[[gnu::always_inline]] inline void Refill(AreaReader& r, const uint8_t* segment) {
  const uint64_t bits = LoadBigEndian64(segment + (r.next >> 3)) << (r.next & 7);
  const int32_t valid = 64 - (r.next & 7), room = 64 - r.cached;
  const int32_t take = valid < room ? valid : room;
  r.window |= bits >> r.cached;
  r.cached += take;
  r.next += take;
}

[[gnu::always_inline]] inline void Skip(AreaReader& r, int32_t n) {
  r.window <<= n;
  r.cached -= n;
  r.remaining -= n;
}

// Puts the low `count` (1 to 16) bits of `bits` in front of the reader's next bit. Window bits that no
// longer fit are given back to the segment, to be fetched again.
inline void PutBack(AreaReader& r, uint32_t bits, int32_t count) {
  const int32_t excess = r.cached + count - 64;
  if (excess > 0) {
    r.cached -= excess;
    r.next -= excess;
    r.window &= ~uint64_t{0} << (64 - r.cached);
  }
  r.window = (uint64_t{bits} << (64 - count)) | (r.window >> count);
  r.cached += count;
  r.remaining += count;
}

// One block being decoded. `position` is the scan position of the last coefficient stored.
struct BlockState {
  int16_t* pDst;
  uint32_t partialBits;  // the first bits of a code that did not fit the last area read
  int32_t partialCount;
  int32_t position;
  int32_t limit;  // decoding stops before a coefficient at this scan position
  uint8_t endFlag;
  uint8_t dctMode;
};

// Results of DecodeAC: the block is finished with bits left over, finished with the area used up exactly,
// or waiting for more bits.
enum BlockResult : int { BlockWaiting = -1, BlockFinishedExactly = 0, BlockFinishedWithSpare = 1 };

// Decodes AC codes from the reader until the end-of-block code, the limit, or the end of the area. A code
// that crosses the end is saved in the state and completed from the front of the next reader. A code the
// table does not know, with more than 16 bits left, ends the block and leaves the area empty: saving that
// many bits as a partial code would overflow the save, and handing them on would pass damaged data to
// other blocks. With 16 bits or fewer the unknown index may come from bits beyond the area, so the block
// waits as for any other code that crosses the end.
inline int DecodeAC(BlockState& s, AreaReader& reader, const uint8_t* segment, const uint32_t* pScan,
                    const CodeEntry* table) {
  if (s.partialCount) PutBack(reader, s.partialBits, s.partialCount);
  const uint32_t* scan = pScan + s.dctMode * 64;
  int16_t* const dst = s.pDst;
  const int32_t limit = s.limit;
  int32_t position = s.position;
  AreaReader r = reader;
  while (position < limit) {
    if (r.cached < 16) Refill(r, segment);
    const uint32_t v = static_cast<uint32_t>(r.window >> 55);
    int32_t run;
    int16_t level;
    if (v < 508) [[likely]] {
      // The first level for codes not beginning 1111, the second (indexed past those four bits) for the
      // others; picked without a branch, as the two mix freely in coded blocks.
      const uint32_t second = kSecondLevel + static_cast<uint32_t>((r.window >> 51) & 511);
      const CodeEntry e = table[v < 480 ? v : second];
      if (r.remaining < e.length) [[unlikely]] {
        if (e.length == kUnfilled && r.remaining > 16) goto unknown;
        goto crossing;
      }
      Skip(r, e.length);
      run = e.run;
      level = e.level;
      if (position + run + 1 >= limit) {
        if (v < 480) s.endFlag = (v & 0x1e0) == 0xc0;
        break;
      }
    } else {
      if (r.remaining < 16) goto crossing;
      const int32_t amplitude = static_cast<int32_t>((r.window >> 49) & 255) * 64;
      level = static_cast<int16_t>((r.window >> 48) & 1 ? -amplitude : amplitude);
      run = 0;
      Skip(r, 16);
      if (position + 1 >= limit) break;
    }
    position += run + 1;
    dst[scan[position] & 63] = level;
  }
  s.position = position;
  reader = r;
  return r.remaining != 0 ? BlockFinishedWithSpare : BlockFinishedExactly;

crossing:
  s.partialCount = r.remaining;
  s.partialBits = r.remaining ? static_cast<uint32_t>(r.window >> (64 - r.remaining)) : 0;
  Skip(r, r.remaining);
  s.position = position;
  reader = r;
  return BlockWaiting;

unknown:
  s.endFlag = 0;
  s.position = position;
  r.remaining = 0;
  reader = r;
  return BlockFinishedExactly;
}

// Reads the block header from a fresh reader (the 9-bit DC, the mode bit, the 2-bit class) and decodes the
// AC codes. DV100 blocks pass over the mode bit and always use the first scan.
template <bool DV100>
inline int DecodeBlockStart(BlockState& s, AreaReader& r, const uint8_t* segment, const uint32_t* pScan,
                            const CodeEntry* table) {
  Refill(r, segment);
  s.pDst[0] = static_cast<int16_t>(static_cast<uint16_t>((r.window >> 55) << 7));
  s.dctMode = DV100 ? 0 : static_cast<uint8_t>((r.window >> 54) & 1);
  s.position = 0;
  s.partialCount = 0;
  Skip(r, 12);
  return DecodeAC(s, r, segment, pScan, table);
}

}  // namespace zynqo::dv
