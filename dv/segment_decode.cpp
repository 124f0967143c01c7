// Decoding one DV or DV100 video segment: every block from its own area first, then the blocks that did
// not fit from the spare bits of their macroblock, then from the spare bits of the whole segment.
#include <string.h>

#include "dv/block_decoder.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

struct SegmentLayout {
  int blocks;  // per macroblock
  uint8_t offset[8];
  uint8_t bytes[8];
};

constexpr SegmentLayout kLayoutDV{6, {4, 18, 32, 46, 60, 70}, {14, 14, 14, 14, 10, 10}};
constexpr SegmentLayout kLayoutDV100{8, {4, 14, 24, 34, 44, 54, 64, 72}, {10, 10, 10, 10, 10, 10, 8, 8}};

constexpr int kMacroblocks = 5;
constexpr int kMacroblockBytes = 80;

// The blocks and areas of one call, with the lists of blocks waiting for bits and of areas with bits to
// spare, each in the order its entries were added.
template <int Blocks>
struct Segment {
  alignas(16) uint8_t bits[kSegmentBuffer];
  BlockState states[Blocks];
  AreaReader readers[Blocks];
  uint8_t waiting[Blocks], spare[Blocks];
  int waitingCount = 0, spareCount = 0;
};

// Continues the waiting blocks, first to last, with the spare areas, first to last; an area serves blocks
// until it runs out, a block takes areas until it finishes. Gives back how far each list got.
template <class S>
void Serve(S& seg, const uint8_t* waiting, int waitingCount, const uint8_t* spare, int spareCount, int& w, int& s,
           const uint32_t* pScan, const CodeEntry* table) {
  w = 0, s = 0;
  while (w < waitingCount && s < spareCount) {
    const int result = DecodeAC(seg.states[waiting[w]], seg.readers[spare[s]], seg.bits, pScan, table);
    w += result != BlockWaiting;
    s += result != BlockFinishedWithSpare;
  }
}

template <const SegmentLayout& Layout, bool DV100, bool Redistribute>
void DecodeSegment(const uint8_t* pSrc, const uint32_t* pScan, const CodeEntry* table, int16_t* pDst,
                   uint32_t* pBlockParams, int32_t limit) {
  constexpr int kBlocks = kMacroblocks * Layout.blocks;
  Segment<kBlocks> seg;
  memcpy(seg.bits, pSrc, kSegmentBytes);
  memset(seg.bits + kSegmentBytes, 0, kSegmentBuffer - kSegmentBytes);

  for (int m = 0; m < kMacroblocks; ++m) {
    const uint8_t* mb = pSrc + m * kMacroblockBytes;
    const uint32_t qno = mb[3] & 15u;
    uint8_t waiting[8], spare[8];
    int waitingCount = 0, spareCount = 0;
    for (int b = 0; b < Layout.blocks; ++b) {
      const int k = m * Layout.blocks + b;
      const int area = m * kMacroblockBytes + Layout.offset[b];
      pBlockParams[k] = qno << 16 | (pSrc[area + 1] & 0x70u);
      BlockState& state = seg.states[k];
      state = BlockState{pDst + 64 * k, 0, 0, 0, limit, 0, 0};
      seg.readers[k] = FreshReader(area * 8, Layout.bytes[b] * 8);
      const int result = DecodeBlockStart<DV100>(state, seg.readers[k], seg.bits, pScan, table);
      if (!Redistribute) continue;
      if (result == BlockFinishedWithSpare) spare[spareCount++] = uint8_t(k);
      if (result == BlockWaiting) waiting[waitingCount++] = uint8_t(k);
    }
    if (!Redistribute) continue;
    // Within the macroblock; what is left of either list goes on to the segment's.
    int w, s;
    Serve(seg, waiting, waitingCount, spare, spareCount, w, s, pScan, table);
    while (w < waitingCount) seg.waiting[seg.waitingCount++] = waiting[w++];
    while (s < spareCount) seg.spare[seg.spareCount++] = spare[s++];
  }
  if (Redistribute) {
    int w, s;
    Serve(seg, seg.waiting, seg.waitingCount, seg.spare, seg.spareCount, w, s, pScan, table);
  }
  for (int k = 0; k < kBlocks; ++k) {
    const BlockState& state = seg.states[k];
    pBlockParams[k] = (pBlockParams[k] & ~0xFF01u) | state.endFlag | (uint32_t(state.position) & 0xFF) << 8;
  }
}

const CodeEntry* Entries(const HuffmanTable_DV* pTable) { return reinterpret_cast<const CodeEntry*>(pTable); }

}  // namespace
}  // namespace zynqo::dv

using namespace zynqo;
using namespace zynqo::dv;

extern "C" ZynStatus ZYNAPI zyniHuffmanDecodeSegment_DV_8u16s(const uint8_t* pSrc, const uint32_t* pScan,
                                                              const HuffmanTable_DV* pTable, int16_t* pDst,
                                                              uint32_t* pBlockParams) {
  if (!pSrc || !pDst || !pBlockParams || !pScan || !pTable) return StatusNullPointer;
  DecodeSegment<kLayoutDV, false, true>(pSrc, pScan, Entries(pTable), pDst, pBlockParams, 64);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniHuffmanDecodeSegment_DV100_8u16s(const uint8_t* pSrc, const uint32_t* pScan,
                                                                 const HuffmanTable_DV* pTable, int16_t* pDst,
                                                                 uint32_t* pBlockParams) {
  if (!pSrc || !pDst || !pBlockParams || !pScan || !pTable) return StatusNullPointer;
  DecodeSegment<kLayoutDV100, true, true>(pSrc, pScan, Entries(pTable), pDst, pBlockParams, 64);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniHuffmanDecodeSegmentOnePass_DV_8u16s(const uint8_t* pSrc, const uint32_t* pScan,
                                                                     const HuffmanTable_DV* pTable, int16_t* pDst,
                                                                     uint32_t* pBlockParams, uint8_t scanLimit) {
  if (!pSrc || !pDst || !pBlockParams || !pScan || !pTable) return StatusNullPointer;
  // The limit compares as a signed 8-bit value: 128 to 255 stop before the first AC coefficient.
  DecodeSegment<kLayoutDV, false, false>(pSrc, pScan, Entries(pTable), pDst, pBlockParams,
                                         static_cast<int8_t>(scanLimit));
  return StatusOk;
}
