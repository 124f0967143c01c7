// The CABAC encoder state: slice set-up, bins, slice end, buffer moves and context read-out.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "frame/clamp.h"
#include "frame/vector_helpers.h"
#include "h264/coding/cabac_coder.h"
#include "zynqo/h264_coding.h"

using namespace zynqo;
using namespace zynqo::h264;

// The state's stated layout on 32-bit platforms.
static_assert(sizeof(void*) != 4 || sizeof(CABACEncoderState_H264) == 492);

namespace {

bool Misaligned(const void* p) { return reinterpret_cast<uintptr_t>(p) & 3; }

// Offset of the limit word from the buffer: the first multiple of 4 at or above bufSize - 4.
uint32_t LimitOffset(uint32_t bufSize) { return bufSize <= 4 ? 0 : (bufSize - 4 + 3) & ~3u; }

// The checks Init and InitAlloc share, after their pointers.
ZynStatus CheckInit(const uint32_t* pBuf, uint32_t bitOffset, uint32_t bufSize, int32_t initIdc) {
  if (initIdc < -1 || initIdc > 2) return StatusOutOfRange;
  if (bufSize == 0) return StatusBadSize;
  if (Misaligned(pBuf)) return StatusMisalignedBuffer;
  // The current word must lie in the buffer: the word that holds the first byte of slice data.
  const uint64_t dataByte = (uint64_t{bitOffset} + 7) / 8;
  if (((dataByte + 3) & ~uint64_t{3}) > bufSize) return StatusBadSize;
  return StatusOk;
}

void InitContexts(uint8_t* contexts, int32_t sliceQP, int32_t initIdc) {
  const int32_t qp = Clamp(sliceQP, 0, 51);
  const int kind = initIdc + 1;
  for (uint32_t ctx = 0; ctx < kCabacContexts; ++ctx) {
    const bool used = kind == 0 ? (ctx <= 10 || ctx >= 60) : ctx >= 11;
    if (!used) continue;
    const int32_t m = kCabacInit[kind][ctx][0], n = kCabacInit[kind][ctx][1];
    int32_t pre = ((m * qp) >> 4) + n;
    pre = pre < 1 ? 1 : pre > 126 ? 126 : pre;
    contexts[ctx] = static_cast<uint8_t>(pre <= 63 ? 63 - pre : (pre - 64) | 64);
  }
  contexts[276] = 63;
}

void InitState(CABACEncoderState_H264* state, uint32_t* pBuf, uint32_t bitOffset, uint32_t bufSize, int32_t sliceQP,
               int32_t initIdc) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(pBuf);
  if (bitOffset % 8) bytes[bitOffset / 8] |= static_cast<uint8_t>(0xFF >> (bitOffset % 8));
  const uint32_t b = static_cast<uint32_t>((uint64_t{bitOffset} + 7) / 8);
  BinCoder coder{};
  coder.start = pBuf;
  coder.limit = pBuf + LimitOffset(bufSize) / 4;
  coder.low = 0;
  coder.range = 510;
  coder.startBitOffset = bitOffset;
  const uint32_t m = b % 4;
  if (m) {
    coder.current = pBuf + b / 4;
    coder.accumulator = LoadWordBigEndian(coder.current) & ~(0xFFFFFFFFu >> (8 * m));
    coder.freeBits = 33 - 8 * m;
  } else if (b) {
    coder.current = pBuf + b / 4 - 1;
    coder.accumulator = LoadWordBigEndian(coder.current);
    coder.freeBits = 1;
  } else {
    // The slice data starts at pBuf: the coder's first bit (always 0) is dropped before the first word.
    coder.current = pBuf;
    coder.accumulator = 0;
    coder.freeBits = 33;
  }
  coder.StoreTo(state);
  InitContexts(Contexts(state), sliceQP, initIdc);
}

// Any bin, through the full coder: a word change, a carry out of the current word, or the start of a slice at
// byte 0 of its buffer. Kept apart so that the common case needs few registers.
[[gnu::noinline]] ZynStatus EncodeBinAnyCase(uint8_t* context, uint32_t binVal, CABACEncoderState_H264* state) {
  BinCoder coder = BinCoder::Load(state);
  if (!coder.Encode(context, binVal)) return StatusOutputFull;
  coder.StoreCoding(state);
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniCABACGetSize_H264(uint32_t* pSize) {
  if (!pSize) return StatusNullPointer;
  *pSize = sizeof(CABACEncoderState_H264);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACInit_H264(CABACEncoderState_H264* pState, uint32_t* pBuf, uint32_t bitOffset,
                                    uint32_t bufSize, int32_t sliceQP, int32_t initIdc) {
  if (!pState || !pBuf) return StatusNullPointer;
  if (const ZynStatus status = CheckInit(pBuf, bitOffset, bufSize, initIdc)) return status;
  InitState(pState, pBuf, bitOffset, bufSize, sliceQP, initIdc);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACInitAlloc_H264(CABACEncoderState_H264** ppState, uint32_t* pBuf, uint32_t bitOffset,
                                         uint32_t bufSize, int32_t sliceQP, int32_t initIdc) {
  if (!ppState || !pBuf) return StatusNullPointer;
  if (const ZynStatus status = CheckInit(pBuf, bitOffset, bufSize, initIdc)) return status;
  auto* state = reinterpret_cast<CABACEncoderState_H264*>(AllocVector_8u(int32_t(sizeof(CABACEncoderState_H264))));
  if (!state) return StatusAllocFailed;
  memset(state, 0, sizeof *state);
  InitState(state, pBuf, bitOffset, bufSize, sliceQP, initIdc);
  *ppState = state;
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACFree_H264(CABACEncoderState_H264* pState) {
  if (!pState) return StatusNullPointer;
  FreeVector(pState);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACEncodeBin_H264(uint32_t ctxIdx, uint32_t binVal, CABACEncoderState_H264* pState) {
  if (!pState) return StatusNullPointer;
  uint32_t* current;
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, pCurrentWord), current);
  if (!current) return StatusNullPointer;
  if (binVal > 1 || ctxIdx >= kCabacContexts) return StatusOutOfRange;
  // The common case in few registers: the bits stay in the current word and carry nothing out of it.
  // codILow and codIRange, then freeBits and accumulator, are neighbours: two loads, as they are stored.
  uint64_t registersIn, outputIn;
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, codILow), registersIn);
  BinCoder::Get(pState, offsetof(CABACEncoderState_H264, freeBits), outputIn);
  const uint32_t low = static_cast<uint32_t>(registersIn), range = static_cast<uint32_t>(registersIn >> 32);
  const uint32_t freeBits = static_cast<uint32_t>(outputIn), accumulator = static_cast<uint32_t>(outputIn >> 32);
  uint8_t* context = Contexts(pState) + ctxIdx;
  const ContextRow& row = kContextRows.row[*context];
  const RangeStep step = StepRange<false>(range, row, binVal);
  const uint32_t k = step.shift;
  const uint32_t newLow = (low + step.lowAdd) << k;
  if (freeBits >= k && freeBits <= 31) [[likely]] {
    const uint32_t sum = accumulator + ((newLow >> 10) << (freeBits - k));
    if (sum >= accumulator) [[likely]] {
      StoreWordBigEndian(current, sum);
      const uint64_t registers = (newLow & 1023) | uint64_t{step.range << k} << 32;
      const uint64_t output = (freeBits - k) | uint64_t{sum} << 32;
      BinCoder::Put(pState, offsetof(CABACEncoderState_H264, codILow), registers);
      BinCoder::Put(pState, offsetof(CABACEncoderState_H264, freeBits), output);
      *context = row.next[binVal];
      return StatusOk;
    }
  }
  return EncodeBinAnyCase(context, binVal, pState);
}

ZynStatus ZYNAPI zyniCABACEncodeBinBypass_H264(uint32_t binVal, CABACEncoderState_H264* pState) {
  if (!pState) return StatusNullPointer;
  BinCoder coder = BinCoder::Load(pState);
  if (coder.Terminated()) return StatusNullPointer;
  if (binVal > 1) return StatusOutOfRange;
  if (!coder.Bypass(binVal)) return StatusOutputFull;
  coder.StoreCoding(pState);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACTerminateSlice_H264(uint32_t* pBytes, CABACEncoderState_H264* pState) {
  if (!pState || !pBytes) return StatusNullPointer;
  const BinCoder coder = BinCoder::Load(pState);
  if (coder.Terminated()) return StatusNullPointer;
  // The flush of subclause 9.3.4.5: codILow bits 9 and 8, then the rbsp_stop_one_bit.
  const uint32_t flush = (coder.low >> 7) | 1;
  const uint32_t free = coder.freeBits;
  if (free >= 3) {
    if (free > 31 && coder.current >= coder.limit) return StatusNoMemory;  // the first word is past the limit
    StoreWordBigEndian(coder.current, coder.accumulator + static_cast<uint32_t>(uint64_t{flush} << (free - 3)));
  } else {
    StoreWordBigEndian(coder.current, coder.accumulator + (flush >> (3 - free)));
    if (coder.current + 1 >= coder.limit) return StatusNoMemory;
    StoreWordBigEndian(coder.current + 1, flush << (29 + free));
  }
  // Bytes from pBuf to the one holding the stop bit; a coder still before the buffer counts from word -1.
  const int64_t word = free > 31 ? -1 : coder.current - coder.start;
  const uint32_t wordFree = free > 31 ? free - 32 : free;
  *pBytes = static_cast<uint32_t>(4 * word + ((42 - wordFree) >> 3));
  BinCoder cleared{};
  cleared.startBitOffset = coder.startBitOffset;
  cleared.StoreTo(pState);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACGetStreamSize_H264(uint32_t* pBits, CABACEncoderState_H264* pState) {
  if (!pBits || !pState) return StatusNullPointer;
  const BinCoder coder = BinCoder::Load(pState);
  if (coder.Terminated()) return StatusNullPointer;
  int64_t bits = 32 * int64_t{coder.current - coder.start} + 32 - int64_t{coder.freeBits};
  if (bits < 0) bits = 0;  // only the dropped first bit, before the buffer
  const int64_t aligned = (int64_t{coder.startBitOffset} + 7) & ~int64_t{7};
  *pBits = static_cast<uint32_t>(bits > aligned ? bits : aligned);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACSetStream_H264(uint32_t* pBuf, uint32_t bufSize, CABACEncoderState_H264* pState) {
  if (!pState || !pBuf) return StatusNullPointer;
  BinCoder coder = BinCoder::Load(pState);
  if (coder.Terminated()) return StatusNullPointer;
  if (bufSize == 0) return StatusBadSize;
  if (Misaligned(pBuf)) return StatusMisalignedBuffer;
  const int64_t newLimit = LimitOffset(bufSize);
  const int64_t current = coder.freeBits > 31 ? -4 : 4 * int64_t{coder.current - coder.start};
  const int64_t oldLimit = 4 * int64_t{coder.limit - coder.start};
  if (newLimit <= current || newLimit <= oldLimit) return StatusBadSize;
  coder.current = pBuf + (coder.current - coder.start);
  coder.limit = pBuf + newLimit / 4;
  coder.start = pBuf;
  coder.StoreTo(pState);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCABACGetContexts_H264(const CABACEncoderState_H264* pState, uint32_t firstCtx, uint8_t* pDst,
                                           uint32_t count) {
  if (!pState || !pDst) return StatusNullPointer;
  if (uint64_t{firstCtx} + count > kCabacContexts) return StatusOutOfRange;
  memcpy(pDst, Contexts(pState) + firstCtx, count);
  return StatusOk;
}

}  // extern "C"
