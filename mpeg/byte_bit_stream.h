// Reading and writing the byte bit-stream cursor of the texture coders: a byte pointer and the count
// 0..7 of that byte's bits already used, most significant bit first.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zynqo::mpeg {

// Forward reading. Every look reads the four bytes from the one that holds the next unread bit, so a
// call reads at most 3 bytes beyond the byte of the first bit after the block.
struct ByteBitReader {
  const uint8_t* p;
  uint32_t offset;  // 0..7

  [[gnu::always_inline]] uint32_t Window() const {
    const uint32_t w = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return w << offset;
  }
  // The next n bits (1..25) without moving.
  [[gnu::always_inline]] uint32_t Peek(int n) const { return Window() >> (32 - n); }
  [[gnu::always_inline]] void Skip(int n) {
    offset += uint32_t(n);
    p += offset >> 3;
    offset &= 7;
  }
  [[gnu::always_inline]] uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
};

// Backward reading, from the cursor toward the start of the stream: a position counted in bits from a
// base byte (negative before it). Each look reads only the bytes that hold the bits it returns.
struct BackwardBitReader {
  const uint8_t* base;
  ptrdiff_t position;  // the bit after the next one to read

  // The n bits (1..24) before the position, the nearest one highest.
  uint32_t Peek(int n) const {
    const ptrdiff_t first = position - n;
    const ptrdiff_t firstByte = first >> 3, lastByte = (position - 1) >> 3;
    uint32_t w = 0;
    for (ptrdiff_t b = firstByte; b <= lastByte; ++b) w = w << 8 | base[b];
    const int tail = int(((lastByte + 1) << 3) - position);  // bits after the position in the last byte
    const uint32_t forward = (w >> tail) & ((1u << n) - 1);
    uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) reversed |= ((forward >> i) & 1) << (n - 1 - i);
    return reversed;
  }
  void Skip(int n) { position -= n; }
  uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  // The n bits before the position in stream order (the farthest one highest).
  uint32_t ReadForwardOrder(int n) {
    const uint32_t r = Read(n);
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= ((r >> i) & 1) << (n - 1 - i);
    return v;
  }
};

// Writing: the current byte keeps its used high bits; every byte a code reaches is stored whole, and
// the byte after the last written bit is not touched.
struct ByteBitWriter {
  uint8_t* p;
  uint64_t bits;  // the pending bits are the low `count` ones
  int count;

  ByteBitWriter(uint8_t* byte, uint32_t offset)
      : p(byte), bits(offset ? byte[0] >> (8 - offset) : 0), count(int(offset)) {}

  // n (1..32) bits, the value's low ones.
  [[gnu::always_inline]] void Put(uint32_t value, int n) {
    bits = bits << n | (value & (n == 32 ? ~0u : (1u << n) - 1));
    count += n;
    while (count >= 8) {
      count -= 8;
      *p++ = uint8_t(bits >> count);
    }
  }
  // Writes the partial byte and gives the cursor back.
  void Finish(uint8_t** ppBitStream, int32_t* pBitOffset) {
    if (count) *p = uint8_t(bits << (8 - count));
    *ppBitStream = p;
    *pBitOffset = count;
  }
};

}  // namespace zynqo::mpeg
