// Decoding the texture of one MPEG-4 Visual block: the intra DC differential, TCOEF codes with their
// escapes, reversible codes read forward and backward, and inter decoding fused with dequantization.
#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"
#include "mpeg/quant_spec.h"
#include "mpeg/scan_order.h"
#include "mpeg/tcoef_decode.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// The limits derived from the code lists are the ones the standard prints (Tables B-19 to B-22).
constexpr bool EscapeLimitsAsPrinted() {
  for (const EscapeLimitRow& r : kEscapeLimitRows) {
    const auto& table = r.isIntra ? kTcoefEncoder<TcoefTable::Intra> : kTcoefEncoder<TcoefTable::Inter>;
    // The index is a run for LMAX rows and a level for RMAX rows; both tables are laid out as 64
    // entries for each value of last.
    const int key = r.last * 64 + r.index;
    if (r.isRmax ? table.rmaxPlusOne[key] != r.value + 1 : table.lmax[key] != r.value) return false;
  }
  return true;
}
static_assert(EscapeLimitsAsPrinted());

// The unsigned cast also catches negative offsets: -1 becomes 4294967295, which is above 7.
bool BadOffset(const int32_t* pBitOffset) { return uint32_t(*pBitOffset) > 7; }

void ClearKeepingDC(int16_t* coeffs, bool keepDC) {
  const int16_t dc = coeffs[0];
  for (int n = 0; n < 64; ++n) coeffs[n] = 0;
  if (keepDC) coeffs[0] = dc;
}

// The closure holds copies of both pointers, not of the data, so the block and the table must
// outlive it. It maps a scan index to a block position.
auto StoreAt(int16_t* coeffs, const uint8_t* scan) {
  return [=](int32_t i, int32_t level) { coeffs[ScanPosition(scan, i)] = int16_t(level); };
}

// Wrapping the code reader in a lambda lets DecodeMpeg4Block run the same block loop for regular
// and reversible codes.
template <TcoefTable Table>
auto VlcReader() {
  return [](ByteBitReader& r, Coefficient& c) { return ReadMpeg4Coefficient<Table>(r, c); };
}
template <bool Intra>
auto RvlcReader() {
  return [](ByteBitReader& r, Coefficient& c) { return ReadRvlcForward<Intra>(r, c); };
}

// Reversible codes read backward from the cursor, ISO/IEC 14496-2 7.4.1.4 read in reverse: the first
// code read must end the block; the next code with last set belongs to the block before and stops the
// walk unread. Levels gather at the top of the block and are then moved down into place.
template <bool Intra>
ZynStatus DecodeRvlcBackward(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* coeffs, int32_t* pLastIndex,
                             int32_t start) {
  BackwardBitReader reader{*ppBitStream, *pBitOffset};
  // p is the slot for the next level. It moves down from 63 because the block's final coefficient
  // is read first.
  int32_t p = 63;
  for (bool first = true;; first = false) {
    // The position is saved before the sign is read, so that a code belonging to the preceding
    // block can be given back whole.
    const ptrdiff_t before = reader.position;
    const uint32_t sign = reader.Read(1);
    int32_t last, run, level;
    // Four zero bits ahead of the sign mark an escape. Its 30 bits arrive in the reverse of the
    // order in which PutRvlcCoefficient writes them: sign, zeros, marker, magnitude, marker, run,
    // last and the 00001 lead.
    if (reader.Peek(4) == 0) {
      reader.Skip(4);
      const uint32_t lowMarker = reader.Read(1);
      const uint32_t magnitude = reader.ReadForwardOrder(11);
      const uint32_t highMarker = reader.Read(1);
      run = int32_t(reader.ReadForwardOrder(6));
      last = int32_t(reader.Read(1));
      const uint32_t lead = reader.ReadForwardOrder(5);
      // Both markers must be 1, the level non-zero and the lead exactly 00001. As with the other
      // errors here, the caller's stream cursor stays where it was.
      if (!lowMarker || !highMarker || !magnitude || lead != 1) {
        *pLastIndex = p;
        return StatusBitStreamError;
      }
      level = int32_t(magnitude);
    } else {
      const VlcEntry e = kRvlcMeanings<Intra>[kRvlcBackwardLookup.Find(reader.Peek(15))];
      if (!e.length) {
        *pLastIndex = p;
        return StatusBitStreamError;
      }
      // The sign has already been consumed, so this length does not include it.
      reader.Skip(e.length);
      last = e.last, run = e.run, level = e.level;
    }
    if (first && !last) {
      *pLastIndex = p;
      return StatusBitStreamError;
    }
    if (!first && last) {
      reader.position = before;
      break;
    }
    // A run that reaches below the start would move the block up past index 63.
    if (p <= start || p - run - 1 < start) {
      *pLastIndex = p;
      return StatusBitStreamError;
    }
    coeffs[p] = int16_t(sign ? -level : level);
    // Step over this level and the run of zeros that precedes it in scan order.
    p -= run + 1;
  }
  // With start -1, a final level of run 2 goes to 63 and one of run 0 to 60, leaving p = 59 and a
  // shift of 60. They move to indices 3 and 0, and the last index becomes 63 - 60 = 3.
  const int32_t shift = p - start;
  // The copy must ascend: source and destination can overlap, and each source lies at or above its
  // destination.
  for (int32_t j = start + 1; j + shift <= 63; ++j) coeffs[j] = coeffs[j + shift];
  for (int32_t j = 64 - shift; j <= 63; ++j) coeffs[j] = 0;
  *pLastIndex = 63 - shift;
  *ppBitStream += reader.position >> 3;
  *pBitOffset = int32_t(reader.position & 7);
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniDecodeDCIntra_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pDCDiff,
                                               int32_t blockType) {
  if (!ppBitStream || !pBitOffset || !pDCDiff || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  ByteBitReader reader{*ppBitStream, uint32_t(*pBitOffset)};
  const VlcEntry e = blockType ? kDCSizeLookup<true>.Find(reader.Peek(12)) : kDCSizeLookup<false>.Find(reader.Peek(12));
  // A failed lookup returns before the outputs are written, so neither the difference nor the
  // cursor changes.
  if (!e.length) return StatusBitStreamError;
  reader.Skip(e.length);
  const int size = e.level;
  int32_t diff = 0;
  if (size) {
    const int32_t v = int32_t(reader.Read(size));
    // A leading 1 bit means a positive value; otherwise 2^size - 1 is subtracted. For size 3, bits
    // 101 give 5 and bits 010 give 2 - 8 + 1 = -5.
    diff = v >> (size - 1) ? v : v - (1 << size) + 1;
    if (size > 8 && !reader.Read(1)) return StatusBitStreamError;  // marker bit
  }
  *pDCDiff = int16_t(diff);
  *ppBitStream = reader.p;
  *pBitOffset = int32_t(reader.offset);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDecodeCoeffsIntra_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs,
                                                   int32_t* pLastIndex, int32_t rvlcFlag, int32_t intraDCVLCFlag,
                                                   int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  ClearKeepingDC(pCoeffs, intraDCVLCFlag);
  // start is the index before the first one to fill: 0 when the DC was coded separately and is
  // kept, -1 when it is part of the run-level codes.
  const int32_t start = intraDCVLCFlag ? 0 : -1;
  const auto store = StoreAt(pCoeffs, ScanTable(scan, true, nullptr));
  if (rvlcFlag) return DecodeMpeg4Block(ppBitStream, pBitOffset, pLastIndex, start, RvlcReader<true>(), store);
  return DecodeMpeg4Block(ppBitStream, pBitOffset, pLastIndex, start, VlcReader<TcoefTable::Intra>(), store);
}

ZynStatus ZYNAPI zyniDecodeCoeffsInter_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs,
                                                   int32_t* pLastIndex, int32_t rvlcFlag, int32_t scan) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  // An inter block has no separately coded DC, so index 0 is cleared too and decoding starts from
  // -1.
  ClearKeepingDC(pCoeffs, false);
  const auto store = StoreAt(pCoeffs, ScanTable(scan, false, nullptr));
  if (rvlcFlag) return DecodeMpeg4Block(ppBitStream, pBitOffset, pLastIndex, -1, RvlcReader<false>(), store);
  return DecodeMpeg4Block(ppBitStream, pBitOffset, pLastIndex, -1, VlcReader<TcoefTable::Inter>(), store);
}

// No scan table is involved: the levels are left in scan order, and the caller's DC is kept when
// intraDCVLCFlag is set.
ZynStatus ZYNAPI zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                           int16_t* pCoeffs, int32_t* pLastIndex,
                                                           int32_t intraDCVLCFlag) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  ClearKeepingDC(pCoeffs, intraDCVLCFlag);
  return DecodeRvlcBackward<true>(ppBitStream, pBitOffset, pCoeffs, pLastIndex, intraDCVLCFlag ? 0 : -1);
}

ZynStatus ZYNAPI zyniDecodeCoeffsInterRVLCBack_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                           int16_t* pCoeffs, int32_t* pLastIndex) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  ClearKeepingDC(pCoeffs, false);
  return DecodeRvlcBackward<false>(ppBitStream, pBitOffset, pCoeffs, pLastIndex, -1);
}

ZynStatus ZYNAPI zyniReconstructCoeffsInter_MPEG4_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                        int16_t* pCoeffs, int32_t* pLastIndex, int32_t rvlcFlag,
                                                        int32_t scan, const void* pSpec, int32_t QP) {
  if (!ppBitStream || !pBitOffset || !pCoeffs || !pLastIndex || !pSpec || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  const uint8_t* table = scan == 1 ? AltVerticalScan8x8 : ZigzagScan8x8;
  ClearKeepingDC(pCoeffs, false);
  if (rvlcFlag) {
    *pLastIndex = -1;
    const ZynStatus status =
        DecodeMpeg4Block(ppBitStream, pBitOffset, pLastIndex, -1, RvlcReader<false>(), StoreAt(pCoeffs, table));
    if (status != StatusOk) return status;
    // The levels already sit at their block positions, so the last scan index does not bound them
    // and all 64 entries must be covered.
    return zyniQuantInvInter_MPEG4_16s_C1I(pCoeffs, 63, pSpec, QP);
  }
  // For regular codes, each level is dequantized as it is stored, which avoids a second pass over
  // the block. The arithmetic must stay in step with zyniQuantInvInter_MPEG4_16s_C1I.
  const QuantInvSpec_MPEG4* spec = AlignedSpec<const QuantInvSpec_MPEG4>(static_cast<const uint8_t*>(pSpec));
  const int32_t b = spec->bitsPerPixel < 4 ? 4 : spec->bitsPerPixel > 12 ? 12 : spec->bitsPerPixel;
  const int32_t hi = ReconstructionMax(b), lo = -hi - 1;
  if (!spec->matrixFlag) {
    const int32_t h = QP & 1 ? QP : AddWrap(QP, -1);
    return DecodeMpeg4Block(ppBitStream, pBitOffset, pLastIndex, -1, VlcReader<TcoefTable::Inter>(),
                            [=](int32_t i, int32_t level) {
                              // h is added only to coded levels, as the cleared zeros never get
                              // here. QP 6 with level -2 gives 2 * 2 * 6 + 5 = 29, stored as -29
                              // if the clamp allows it.
                              const int32_t m = AddWrap(MulWrap(MulWrap(2, level < 0 ? -level : level), QP), h);
                              const int32_t rec = level < 0 ? int32_t(0u - uint32_t(m)) : m;
                              pCoeffs[table[i]] = int16_t(Clamp(rec, lo, hi));
                            });
  }
  uint32_t sum = 0;
  // The lambda captures by reference because sum has to accumulate in this function's variable.
  const ZynStatus status = DecodeMpeg4Block(
      ppBitStream, pBitOffset, pLastIndex, -1, VlcReader<TcoefTable::Inter>(), [&](int32_t i, int32_t level) {
        // Weights are indexed by block position, not by scan index, so the index is mapped before
        // the lookup. Weight 20, QP 3 and level -1 give 20 * 3 * 3 >> 4 = 11, stored as -11.
        const int32_t r = table[i];
        const int32_t m = MulWrap(MulWrap(spec->weights[r], QP), 2 * (level < 0 ? -level : level) + 1) >> 4;
        const int32_t rec = level > 0 ? (m < hi ? m : hi) : (-m > lo ? -m : lo);
        pCoeffs[r] = int16_t(rec);
        sum += uint32_t(rec);
      });
  // Mismatch control needs the sum of the whole block, so it is skipped when decoding fails part
  // of the way.
  if (status == StatusOk) MismatchControl(pCoeffs, sum);
  return status;
}
}
