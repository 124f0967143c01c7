// Encoding one H.263 block: INTRADC and TCOEF codes with the base escape or the Annex T extended
// escape, with the H.263 table or the Annex I intra table.
#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"
#include "mpeg/scan_order.h"
#include "mpeg/texture_encode.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// The regular code, or the escape 0000011, last, run (6) and the low 8 bits of the level; with Annex T
// a level of 128 or more in magnitude is 1000 0000 followed by its 11-bit two's complement, the 5 low
// bits first and then the 6 high bits.
template <TcoefTable Table, bool ModQuant>
void PutH263Coefficient(ByteBitWriter& writer, int32_t last, int32_t run, int32_t level) {
  if (PutRegular(writer, kTcoefEncoder<Table>, last, run, level)) return;
  writer.Put(0b0000011u << 7 | uint32_t(last) << 6 | uint32_t(run), 14);
  const int32_t magnitude = level < 0 ? -level : level;
  if (!ModQuant || magnitude < 128) {
    writer.Put(uint32_t(level) & 0xFF, 8);
    return;
  }
  const uint32_t bits = uint32_t(level) & 0x7FF;
  writer.Put(0x80u << 11 | (bits & 31) << 6 | bits >> 5, 19);
}

ZynStatus Encode(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset, int32_t nonZeroCount,
                 bool advIntra, bool modQuant, int first, int32_t scan) {
  ByteBitWriter writer(*ppBitStream, uint32_t(*pBitOffset));
  const uint8_t* table = ScanTable(scan, true, nullptr);
  if (advIntra) {
    if (modQuant) {
      EncodeRunLevels(pCoeffs, table, first, nonZeroCount, writer, PutH263Coefficient<TcoefTable::AdvIntra, true>);
    } else {
      EncodeRunLevels(pCoeffs, table, first, nonZeroCount, writer, PutH263Coefficient<TcoefTable::AdvIntra, false>);
    }
  } else if (modQuant) {
    EncodeRunLevels(pCoeffs, table, first, nonZeroCount, writer, PutH263Coefficient<TcoefTable::Inter, true>);
  } else {
    EncodeRunLevels(pCoeffs, table, first, nonZeroCount, writer, PutH263Coefficient<TcoefTable::Inter, false>);
  }
  writer.Finish(ppBitStream, pBitOffset);
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniEncodeDCIntra_H263_16s1u(int16_t dcLevel, uint8_t** ppBitStream, int32_t* pBitOffset) {
  if (!ppBitStream || !pBitOffset || !*ppBitStream) return StatusNullPointer;
  if (uint32_t(*pBitOffset) > 7) return StatusBadBitOffset;
  ByteBitWriter writer(*ppBitStream, uint32_t(*pBitOffset));
  writer.Put(dcLevel == 128 ? 0xFF : uint32_t(dcLevel) & 0xFF, 8);
  writer.Finish(ppBitStream, pBitOffset);
  return StatusOk;
}

ZynStatus ZYNAPI zyniEncodeCoeffsInter_H263_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                  int32_t nonZeroCount, int32_t modQuantFlag, int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !*ppBitStream) return StatusNullPointer;
  if (uint32_t(*pBitOffset) > 7) return StatusBadBitOffset;
  if (nonZeroCount < 1 || nonZeroCount > 64) return StatusOutOfRange;
  return Encode(pCoeffs, ppBitStream, pBitOffset, nonZeroCount, false, modQuantFlag, 0, scan);
}

ZynStatus ZYNAPI zyniEncodeCoeffsIntra_H263_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                  int32_t nonZeroCount, int32_t advIntraFlag, int32_t modQuantFlag,
                                                  int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !*ppBitStream) return StatusNullPointer;
  if (uint32_t(*pBitOffset) > 7) return StatusBadBitOffset;
  if (nonZeroCount < 1 || nonZeroCount > 64) return StatusOutOfRange;
  return Encode(pCoeffs, ppBitStream, pBitOffset, nonZeroCount, advIntraFlag, modQuantFlag, advIntraFlag ? 0 : 1, scan);
}
}
