// Decoding the 2-D VLC residual of one 8x8 block (GB/T 20090.2, the block parsing process).
#include "avs/standard_tables.h"
#include "frame/exp_golomb_reader.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

constexpr uint32_t kFirstEscape = 59;
constexpr int32_t kLastPosition = 63;

struct TableSet {
  const VLCTable* tables;
  int32_t count;
  int32_t firstOrder;  // order of a block's first code number (table 0)
  int32_t escapeOrder;
};

constexpr TableSet kIntraLuma{kIntraLumaVLC, 7, kIntraLumaVLC[0].order, kIntraLumaVLCEscapeOrder};
constexpr TableSet kInterLuma{kInterLumaVLC, 7, kInterLumaVLC[0].order, kInterLumaVLCEscapeOrder};
constexpr TableSet kChroma{kChromaVLC, 5, kChromaVLC[0].order, kChromaVLCEscapeOrder};

// The table that a new largest absolute level selects: the first one from table 1 on whose ceiling
// holds it.
int32_t TableForLevel(const TableSet& set, uint32_t magnitude) {
  for (int32_t t = 1; t < set.count - 1; ++t)
    if (magnitude <= uint32_t(set.tables[t].ceiling)) return t;
  return set.count - 1;
}

struct Pair {
  uint32_t run;
  int16_t level;
};

ZynStatus DecodeBlock(const TableSet& set, const uint32_t** ppBitStream, int32_t* pBitOffset, int32_t* pNumCoeff,
                      int16_t* pDstCoeff, uint32_t scanType) {
  if (!ppBitStream || !*ppBitStream || !pBitOffset || !pNumCoeff || !pDstCoeff) return StatusNullPointer;
  WordBitReader reader{*ppBitStream, *pBitOffset};
  Pair pairs[64];
  int32_t pairCount = 0;
  uint32_t position = 0;  // n: the next decoding position
  const VLCTable* table = &set.tables[0];
  int32_t order = set.firstOrder;
  for (;;) {
    uint32_t code;
    if (!ReadExpGolomb(reader, order, code)) return StatusVLCError;
    uint32_t run;
    uint32_t magnitude;
    bool negative;
    if (code < kFirstEscape) {
      run = table->pairs[code].run;
      if (position + run > kLastPosition) break;  // the end of block (run 64) always ends here
      const int32_t level = table->pairs[code].level;
      negative = level < 0;
      magnitude = uint32_t(negative ? -level : level);
    } else {
      uint32_t increment;
      if (!ReadExpGolomb(reader, set.escapeOrder, increment)) return StatusVLCError;
      run = (code - kFirstEscape) >> 1;  // up to 2^30: compared before any narrowing
      if (position + run > kLastPosition) break;
      const uint32_t reference = int32_t(run) <= table->maxRun ? table->referenceLevel[run] : 1;
      magnitude = increment + reference;  // may pass 2^31: kept unsigned for the table switch
      negative = code & 1;
    }
    pairs[pairCount++] = {run, int16_t(negative ? 0u - magnitude : magnitude)};
    position += run + 1;
    if (table->ceiling >= 0 && magnitude > uint32_t(table->ceiling)) {
      table = &set.tables[TableForLevel(set, magnitude)];
      order = table->order;
    }
  }
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  for (int32_t i = 0; i < 64; ++i) pDstCoeff[i] = 0;
  *pNumCoeff = scanType ? kLastPosition : int32_t(position);
  // The pairs were coded from the block's end towards DC: the last one decoded lands nearest to DC.
  const uint8_t* scan = kScan[scanType & 1];
  int32_t index = -1;
  for (int32_t i = pairCount - 1; i >= 0; --i) {
    index += int32_t(pairs[i].run) + 1;
    pDstCoeff[scan[index]] = pairs[i].level;
  }
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::avs

using namespace zynqo::avs;

extern "C" {

ZynStatus ZYNAPI zyniDecodeLumaBlockIntra_AVS_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                    int32_t* pNumCoeff, int16_t* pDstCoeff, uint32_t scanType) {
  return DecodeBlock(kIntraLuma, ppBitStream, pBitOffset, pNumCoeff, pDstCoeff, scanType);
}

ZynStatus ZYNAPI zyniDecodeLumaBlockInter_AVS_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                    int32_t* pNumCoeff, int16_t* pDstCoeff, uint32_t scanType) {
  return DecodeBlock(kInterLuma, ppBitStream, pBitOffset, pNumCoeff, pDstCoeff, scanType);
}

// For chroma, scan types above 1 are taken as luma takes them: the scan by bit 0, the count 63.
ZynStatus ZYNAPI zyniDecodeChromaBlock_AVS_1u16s(const uint32_t** ppBitStream, int32_t* pBitOffset, int32_t* pNumCoeff,
                                                 int16_t* pDstCoeff, uint32_t scanType) {
  return DecodeBlock(kChroma, ppBitStream, pBitOffset, pNumCoeff, pDstCoeff, scanType);
}
}
