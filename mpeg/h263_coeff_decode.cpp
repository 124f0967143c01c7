// Decoding one H.263 block: INTRADC and TCOEF codes with the escape of the base standard or the
// extended escape of Annex T, the Annex I intra table, and forms that dequantize as they decode.
#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"
#include "mpeg/scan_order.h"
#include "mpeg/tcoef_decode.h"
#include "mpeg/wrapping_arithmetic.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

bool BadOffset(const int32_t* pBitOffset) { return uint32_t(*pBitOffset) > 7; }

// One coefficient; false for invalid bits. The escape carries last, run (6) and an 8-bit level; with
// Annex T a level of -128 announces 11 more bits: the 5 low bits, then the 6 high bits as a signed value.
template <TcoefTable Table>
[[gnu::always_inline]] inline bool ReadH263Coefficient(ByteBitReader& reader, Coefficient& c, bool modQuant) {
  VlcEntry e;
  int32_t level;
  if (!ReadTcoef<Table>(reader, e, level)) return false;
  if (e.level != kEscapeLevel) {
    c = {e.last, e.run, level};
    return true;
  }
  const uint32_t f = reader.Read(15);
  level = int32_t(int8_t(uint8_t(f)));
  if (level == 0) return false;
  if (level == -128) {
    if (!modQuant) return false;
    const uint32_t extended = reader.Read(11);
    level = (int32_t(extended & 63) - int32_t(extended & 32 ? 64 : 0)) * 32 + int32_t(extended >> 6);
    if (level == 0) return false;
  }
  c = {int32_t(f >> 14), int32_t(f >> 8 & 63), level};
  return true;
}

// The walk: codes from index start until the one with last set; store(i, level) places a coefficient.
// After an overrun *pLastIndex keeps the index before the overrunning code.
template <TcoefTable Table, class Store>
ZynStatus DecodeTCoeffs(const uint8_t** ppBitStream, int32_t* pBitOffset, int32_t* pLastIndex, int32_t start,
                        bool modQuant, Store store) {
  ByteBitReader reader{*ppBitStream, uint32_t(*pBitOffset)};
  int32_t i = start - 1;
  for (;;) {
    Coefficient c;
    if (!ReadH263Coefficient<Table>(reader, c, modQuant) || i + c.run + 1 > 63) {
      *pLastIndex = i;
      return StatusBitStreamError;
    }
    i += c.run + 1;
    store(i, c.level);
    if (c.last) {
      *pLastIndex = i;
      *ppBitStream = reader.p;
      *pBitOffset = int32_t(reader.offset);
      return StatusOk;
    }
  }
}

void Clear(int16_t* coeffs) {
  for (int n = 0; n < 64; ++n) coeffs[n] = 0;
}

// sign(l) (2QP|l| + h), clamped to -2048..2047 without Annex T, wrapped to 16 bits with it.
auto Reconstructor(int16_t* coeffs, const uint8_t* scan, int32_t qp, bool modQuant) {
  const int32_t h = qp & 1 ? qp : qp - 1;
  return [=](int32_t i, int32_t level) {
    const int32_t m = 2 * qp * (level < 0 ? -level : level) + h;
    const int32_t rec = level < 0 ? -m : m;
    coeffs[scan[i]] = int16_t(modQuant ? rec : Clamp(rec, -2048, 2047));
  };
}

// Annex I: 2QP l, wrapped to 16 bits, the DC included.
auto AdvIntraReconstructor(int16_t* coeffs, const uint8_t* scan, int32_t qp) {
  return [=](int32_t i, int32_t level) { coeffs[scan[i]] = int16_t(2 * qp * level); };
}

auto LevelStore(int16_t* coeffs, const uint8_t* scan) {
  return [=](int32_t i, int32_t level) { coeffs[ScanPosition(scan, i)] = int16_t(level); };
}

// INTRADC: values 0 and 128 are forbidden, 255 stands for 128.
bool ReadIntraDC(const uint8_t** ppBitStream, const int32_t* pBitOffset, int32_t& dc) {
  ByteBitReader reader{*ppBitStream, uint32_t(*pBitOffset)};
  dc = int32_t(reader.Read(8));
  if (!(dc & 0x7F)) return false;
  if (dc == 255) dc = 128;
  return true;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniDecodeDCIntra_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pDCLevel) {
  if (!ppBitStream || !pBitOffset || !pDCLevel || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  int32_t dc;
  if (!ReadIntraDC(ppBitStream, pBitOffset, dc)) return StatusBitStreamError;
  *pDCLevel = int16_t(dc);
  ++*ppBitStream;
  return StatusOk;
}

ZynStatus ZYNAPI zyniDecodeCoeffsInter_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs,
                                                  int32_t* pLastIndex, int32_t modQuantFlag, int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  Clear(pCoeffs);
  return DecodeTCoeffs<TcoefTable::Inter>(ppBitStream, pBitOffset, pLastIndex, 0, modQuantFlag,
                                          LevelStore(pCoeffs, ScanTable(scan, true, nullptr)));
}

ZynStatus ZYNAPI zyniDecodeCoeffsIntra_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs,
                                                  int32_t* pLastIndex, int32_t advIntraFlag, int32_t modQuantFlag,
                                                  int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  const auto store = LevelStore(pCoeffs, ScanTable(scan, true, nullptr));
  if (advIntraFlag) {
    Clear(pCoeffs);
    return DecodeTCoeffs<TcoefTable::AdvIntra>(ppBitStream, pBitOffset, pLastIndex, 0, modQuantFlag, store);
  }
  const int16_t dc = pCoeffs[0];
  Clear(pCoeffs);
  const ZynStatus status =
      DecodeTCoeffs<TcoefTable::Inter>(ppBitStream, pBitOffset, pLastIndex, 1, modQuantFlag, store);
  pCoeffs[0] = dc;
  return status;
}

ZynStatus ZYNAPI zyniReconstructCoeffsInter_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                       int16_t* pCoeffs, int32_t* pLastIndex, int32_t QP,
                                                       int32_t modQuantFlag) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  Clear(pCoeffs);
  return DecodeTCoeffs<TcoefTable::Inter>(ppBitStream, pBitOffset, pLastIndex, 0, modQuantFlag,
                                          Reconstructor(pCoeffs, ZigzagScan8x8, QP, modQuantFlag));
}

ZynStatus ZYNAPI zyniReconstructCoeffsIntra_H263_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                       int16_t* pCoeffs, int32_t* pLastIndex, int32_t codedFlag,
                                                       int32_t QP, int32_t advIntraFlag, int32_t scan,
                                                       int32_t modQuantFlag) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  if (advIntraFlag) {
    Clear(pCoeffs);
    return DecodeTCoeffs<TcoefTable::AdvIntra>(
        ppBitStream, pBitOffset, pLastIndex, 0, modQuantFlag,
        AdvIntraReconstructor(pCoeffs, ScanTable(scan, true, ZigzagScan8x8), QP));
  }
  int32_t dc;
  if (!ReadIntraDC(ppBitStream, pBitOffset, dc)) {
    *pLastIndex = -1;
    return StatusBitStreamError;
  }
  ++*ppBitStream;
  ZynStatus status = StatusOk;
  if (!codedFlag) {
    *pLastIndex = 0;  // the rest of the block is the caller's, already clear
  } else {
    Clear(pCoeffs);
    status = DecodeTCoeffs<TcoefTable::Inter>(ppBitStream, pBitOffset, pLastIndex, 1, modQuantFlag,
                                              Reconstructor(pCoeffs, ZigzagScan8x8, QP, modQuantFlag));
  }
  pCoeffs[0] = int16_t(8 * dc);
  return status;
}
}
