// Encoding the texture of one MPEG-4 Visual block: the intra DC differential and the TCOEF or
// reversible codes, with the escapes of ISO/IEC 14496-2 7.4.1.3.
#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"
#include "mpeg/scan_order.h"
#include "mpeg/texture_encode.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// The first form that applies: the regular code, the level offset by LMAX, the run offset by RMAX + 1,
// or the 30-bit fixed-length escape.
template <TcoefTable Table>
void PutMpeg4Coefficient(ByteBitWriter& writer, int32_t last, int32_t run, int32_t level) {
  constexpr auto& table = kTcoefEncoder<Table>;
  if (PutRegular(writer, table, last, run, level)) return;
  const int32_t magnitude = level < 0 ? -level : level;
  // The run must be checked first, since it indexes lmax.
  if (run <= table.maxRun[last]) {
    const int32_t lmax = table.lmax[last * 64 + run];
    // The upper bound keeps the reduced level within lmax. With lmax 12, magnitude 15 is sent as
    // 3. An lmax of 0 fails for non-zero levels and falls through.
    if (magnitude <= 2 * lmax) {
      writer.Put(0b00000110, 8);
      PutRegular(writer, table, last, run, level < 0 ? -(magnitude - lmax) : magnitude - lmax);
      return;
    }
  }
  if (magnitude <= table.maxLevel[last]) {
    // The table stores RMAX + 1, so an entry of 0 becomes -1 here and is turned away by the rmax
    // >= 0 test.
    const int32_t rmax = table.rmaxPlusOne[last * 64 + magnitude] - 1;
    const int32_t shorter = run - rmax - 1;
    // Find confirms that the shortened run has a code before the prefix goes out, because a
    // written prefix could not be taken back. With rmax 3, run 5 is sent as 1.
    if (rmax >= 0 && shorter >= 0 && shorter <= rmax && table.Find(last, shorter, magnitude)->length) {
      writer.Put(0b000001110, 9);
      PutRegular(writer, table, last, shorter, level);
      return;
    }
  }
  writer.Put(0b000001111, 9);
  // The 21 bits are last, a 6-bit run, a marker, a 12-bit two's complement level and a marker. The
  // mask stops a negative level from spilling into the run: -5 becomes 0xFFB.
  writer.Put(uint32_t(last) << 20 | uint32_t(run) << 14 | 1u << 13 | (uint32_t(level) & 0xFFF) << 1 | 1u, 21);
}

template <bool Intra>
void PutRvlcCoefficient(ByteBitWriter& writer, int32_t last, int32_t run, int32_t level) {
  if (PutRegular(writer, kRvlcEncoder<Intra>, last, run, level)) return;
  const uint32_t magnitude = uint32_t(level < 0 ? -level : level) & 0x7FF;
  writer.Put(0b00001, 5);
  // Bits 4 to 1 stay zero, just ahead of the sign; DecodeRvlcBackward recognizes an escape by
  // them.
  writer.Put(uint32_t(last) << 24 | uint32_t(run) << 18 | 1u << 17 | magnitude << 6 | 1u << 5 | uint32_t(level < 0),
             25);
}

template <bool Intra>
ZynStatus EncodeCoeffs(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset, int32_t nonZeroCount,
                       int32_t rvlcFlag, int first, const uint8_t* scan) {
  ByteBitWriter writer(*ppBitStream, uint32_t(*pBitOffset));
  if (rvlcFlag) {
    EncodeRunLevels(pCoeffs, scan, first, nonZeroCount, writer, PutRvlcCoefficient<Intra>);
  } else {
    EncodeRunLevels(pCoeffs, scan, first, nonZeroCount, writer,
                    PutMpeg4Coefficient < Intra ? TcoefTable::Intra : TcoefTable::Inter >);
  }
  // The caller's pointer and bit offset are updated only here, after the last code.
  writer.Finish(ppBitStream, pBitOffset);
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniEncodeDCIntra_MPEG4_16s1u(int16_t dcDiff, uint8_t** ppBitStream, int32_t* pBitOffset,
                                               int32_t blockType) {
  if (!ppBitStream || !pBitOffset || !*ppBitStream) return StatusNullPointer;
  if (uint32_t(*pBitOffset) > 7) return StatusBadBitOffset;
  if (dcDiff < -4095 || dcDiff > 4095) return StatusOutOfRange;
  const int32_t magnitude = dcDiff < 0 ? -dcDiff : dcDiff;
  // size becomes the bit length of the magnitude: 0 for 0, 3 for 5 and 12 for 4095.
  int size = 0;
  while (magnitude >> size) ++size;
  const Code& code = blockType == 1 ? kDCSizeCodes<true>[size] : kDCSizeCodes<false>[size];
  ByteBitWriter writer(*ppBitStream, uint32_t(*pBitOffset));
  writer.Put(code.bits, code.length);
  // A negative difference is sent as the low size bits of dcDiff - 1: -5 becomes -6, whose low
  // three bits are 010. The decoder turns them back into 2 - 8 + 1 = -5.
  if (size) writer.Put(uint32_t(dcDiff < 0 ? dcDiff - 1 : dcDiff), size);
  if (size > 8) writer.Put(1, 1);  // marker bit
  writer.Finish(ppBitStream, pBitOffset);
  return StatusOk;
}

ZynStatus ZYNAPI zyniEncodeCoeffsIntra_MPEG4_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                   int32_t nonZeroCount, int32_t rvlcFlag, int32_t intraDCVLCFlag,
                                                   int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !*ppBitStream) return StatusNullPointer;
  if (uint32_t(*pBitOffset) > 7) return StatusBadBitOffset;
  // A separately coded DC leaves at most 63 coefficients. An empty block is refused, as it has no
  // code that could carry the last flag.
  if (nonZeroCount < 1 || nonZeroCount > (intraDCVLCFlag ? 63 : 64)) return StatusOutOfRange;
  const uint8_t* table = scan == -1 ? nullptr : ScanTable(scan, true, ZigzagScan8x8);
  return EncodeCoeffs<true>(pCoeffs, ppBitStream, pBitOffset, nonZeroCount, rvlcFlag, intraDCVLCFlag ? 1 : 0, table);
}

ZynStatus ZYNAPI zyniEncodeCoeffsInter_MPEG4_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                   int32_t nonZeroCount, int32_t rvlcFlag, int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !*ppBitStream) return StatusNullPointer;
  if (uint32_t(*pBitOffset) > 7) return StatusBadBitOffset;
  if (nonZeroCount < 1 || nonZeroCount > 64) return StatusOutOfRange;
  const uint8_t* table = scan == -1 ? nullptr : ScanTable(scan, false, ZigzagScan8x8);
  return EncodeCoeffs<false>(pCoeffs, ppBitStream, pBitOffset, nonZeroCount, rvlcFlag, 0, table);
}
}
