// The block layer of H.261: INTRADC and TCOEFF codes ended by EOB, decoded as levels or with
// dequantization, and encoded from a block of levels.
#include "mpeg/byte_bit_stream.h"
#include "mpeg/code_tables.h"
#include "mpeg/scan_order.h"
#include "mpeg/wrapping_arithmetic.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// Decodes and encodes one 8x8 block of H.261 coefficients at a cursor made of a byte pointer and a
// bit offset of 0 to 7. The exported functions pick an intra or inter template, which checks its
// arguments and clears the output block before decoding. Both decoders share one TCOEFF walk and
// differ in the store callback, which writes either the raw level or its dequantized value. Intra
// blocks handle the 8-bit DC apart and start the walk at index 1. The encoder mirrors the same
// rules, so a change to a code or scan choice must be made on both sides.
bool BadOffset(const int32_t* pBitOffset) { return uint32_t(*pBitOffset) > 7; }

void Clear(int16_t* coeffs) {
  for (int n = 0; n < 64; ++n) coeffs[n] = 0;
}

// TCOEFF codes from index first until EOB (ITU-T H.261 4.2.4); store(i, level) places a coefficient.
// Only the code 10 ends a block: a run past index 63 is an error whatever it comes from.
template <class Store>
ZynStatus DecodeTCoeffs(const uint8_t** ppBitStream, int32_t* pBitOffset, int32_t* pLastIndex, int32_t first,
                        Store store) {
  // The walk runs on a local reader and writes the cursor back at end of block, so an error here
  // leaves the caller's pointer and offset as they were passed in.
  ByteBitReader reader{*ppBitStream, uint32_t(*pBitOffset)};
  // i is the index of the last coefficient placed: -1 before an inter block, 0 after an intra DC.
  int32_t i = first - 1;
  // Bits 10 mean +1 and 11 mean -1 in this position. Later on 10 is EOB, so this test must come
  // before the loop.
  if (first == 0 && reader.Peek(1)) {  // the first coefficient of an inter block: 1s
    store(0, reader.Read(2) & 1 ? -1 : 1);
    i = 0;
  }
  for (;;) {
    const uint32_t v = reader.Peek(14);
    // Nine leading zero bits begin no valid code, so they are rejected before the table lookup.
    if (v < 32) {
      *pLastIndex = i;
      return StatusBitStreamError;
    }
    int32_t run, level;
    if (v >> 8 == 1) {  // escape 000001: run (6), level (8)
      // Run 3 with level -5 is 000001 000011 11111011: bits 8 to 13 give 3, and the low byte 0xFB
      // sign-extends to -5.
      const uint32_t f = reader.Read(20);
      run = int32_t(f >> 8 & 63);
      level = int32_t(int8_t(uint8_t(f)));
      // The escape can express these two levels, but both are forbidden in the stream.
      if (level == 0 || level == -128) {
        *pLastIndex = i;
        return StatusBitStreamError;
      }
    } else {
      // The lookup takes 13 bits, the window without its lowest bit; the last flag marks EOB in
      // this table.
      const VlcEntry e = kH261Lookup.Find(v >> 1);
      if (e.last) {  // end of block
        reader.Skip(2);
        *pLastIndex = i;
        *ppBitStream = reader.p;
        *pBitOffset = int32_t(reader.offset);
        return StatusOk;
      }
      // The table length leaves out the sign, which follows the code. A 2-bit code fills bits 13
      // and 12 of the window, so its sign is bit 11, and 3 bits are skipped.
      const uint32_t negative = (v >> (13 - e.length)) & 1;
      reader.Skip(e.length + 1);
      run = e.run;
      level = negative ? -int32_t(e.level) : int32_t(e.level);
    }
    // From i = 60 a run of 2 lands on 63 and is accepted, while a run of 3 would land on 64.
    // Coefficients stored before the error stay in the block.
    if (i + run + 1 > 63) {
      *pLastIndex = i;
      return StatusBitStreamError;
    }
    i += run + 1;
    store(i, level);
  }
}

// A scan of -1 hands ScanPosition a null table and any other value selects zigzag. Encode makes
// the same choice, and the two must agree.
auto LevelStore(int16_t* coeffs, int32_t scan) {
  const uint8_t* table = scan == -1 ? nullptr : ZigzagScan8x8;
  return [=](int32_t i, int32_t level) { coeffs[ScanPosition(table, i)] = int16_t(level); };
}

// sign(l) (2QP|l| + h), h = QP for odd QP and QP - 1 for even, clamped to -2048..2047.
auto Reconstructor(int16_t* coeffs, int32_t qp) {
  // With QP 5, level -3 gives -(2*5*3 + 5) = -35; with QP 4, level 3 gives 24 + 3 = 27.
  const int32_t h = qp & 1 ? qp : qp - 1;
  return [=](int32_t i, int32_t level) {
    const int32_t m = 2 * qp * (level < 0 ? -level : level) + h;
    coeffs[ZigzagScan8x8[i]] = int16_t(Clamp(level < 0 ? -m : m, -2048, 2047));
  };
}

// INTRADC: 0 and 128 are forbidden; 255 stands for 128.
bool ReadIntraDC(const uint8_t* p, int32_t offset, int32_t& dc) {
  // The reader is local, so the caller must step over the DC itself: eight bits move the pointer
  // one byte and leave the bit offset unchanged.
  ByteBitReader reader{p, uint32_t(offset)};
  dc = int32_t(reader.Read(8));
  // The mask catches 0 and 128 together. It must run before 255 is mapped to 128, or that valid
  // value would be refused.
  if (!(dc & 0x7F)) return false;
  if (dc == 255) dc = 128;
  return true;
}

template <bool Intra>
ZynStatus DecodeLevels(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs, int32_t* pLastIndex,
                       int32_t scan) {
  if (!ppBitStream || !pBitOffset || !*ppBitStream || !pCoeffs || !pLastIndex) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  // The walk stores nonzero levels alone, so the zeros of each run come from this clearing.
  Clear(pCoeffs);
  if (!Intra) return DecodeTCoeffs(ppBitStream, pBitOffset, pLastIndex, 0, LevelStore(pCoeffs, scan));
  int32_t dc;
  if (!ReadIntraDC(*ppBitStream, *pBitOffset, dc)) {
    *pLastIndex = -1;
    return StatusBitStreamError;
  }
  // The pointer passes the DC before the walk, so an error among the later codes leaves it one
  // byte on, unlike in Reconstruct.
  ++*ppBitStream;
  const ZynStatus status = DecodeTCoeffs(ppBitStream, pBitOffset, pLastIndex, 1, LevelStore(pCoeffs, scan));
  // The DC is stored even when the walk fails. A block with EOB right after it reports last index
  // 0.
  pCoeffs[0] = int16_t(dc);
  return status;
}

template <bool Intra>
ZynStatus Reconstruct(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs, int32_t* pLastIndex,
                      int32_t QP) {
  if (!ppBitStream || !pBitOffset || !*ppBitStream || !pCoeffs || !pLastIndex) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  if (QP < 1 || QP > 31) return StatusBadQuantizer;
  if (!Intra) {
    Clear(pCoeffs);
    return DecodeTCoeffs(ppBitStream, pBitOffset, pLastIndex, 0, Reconstructor(pCoeffs, QP));
  }
  Clear(pCoeffs);
  int32_t dc;
  if (!ReadIntraDC(*ppBitStream, *pBitOffset, dc)) {
    *pLastIndex = -1;
    return StatusBitStreamError;
  }
  // The DC scale is 8 whatever the QP: code 255 becomes 128 and then 1024.
  pCoeffs[0] = int16_t(8 * dc);
  const uint8_t* p = *ppBitStream + 1;  // the cursor moves only at end of block
  // The walk changes the bit offset on success alone, the same condition under which the pointer
  // is copied back, so the two stay in step.
  const ZynStatus status = DecodeTCoeffs(&p, pBitOffset, pLastIndex, 1, Reconstructor(pCoeffs, QP));
  if (status == StatusOk) *ppBitStream = p;
  return status;
}

// The pairs written with a regular code (and their sign); every other is the 20-bit escape.
void PutPair(ByteBitWriter& writer, int32_t run, int32_t level) {
  const int32_t magnitude = level < 0 ? -level : level;
  const auto& table = kH261Encoder;
  // The run test comes first because it bounds the index into lmax.
  if (run <= table.maxRun[0] && magnitude <= table.lmax[run]) {
    const auto* e = table.Find(0, run, magnitude);
    if (e->length) {
      // Here the length includes the sign, the lowest bit of the code, unlike the lengths in the
      // decoding table.
      writer.Put(e->bits | uint32_t(level < 0), e->length);
      return;
    }
  }
  // Eight bits hold the level, so it must lie in -127..127 to be read back unchanged.
  writer.Put(0b000001u << 14 | uint32_t(run) << 8 | (uint32_t(level) & 0xFF), 20);
}

template <bool Intra>
ZynStatus Encode(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset, int32_t nonZeroCount,
                 int32_t scan) {
  if (!pCoeffs || !ppBitStream || !pBitOffset || !*ppBitStream) return StatusNullPointer;
  if (BadOffset(pBitOffset)) return StatusBadBitOffset;
  if (nonZeroCount < 1 || nonZeroCount > 64) return StatusOutOfRange;
  ByteBitWriter writer(*ppBitStream, uint32_t(*pBitOffset));
  const uint8_t* table = scan == -1 ? nullptr : ZigzagScan8x8;
  int32_t k = 0, run = 0;
  const int32_t c0 = pCoeffs[0];
  if (Intra) {
    // This is the inverse of ReadIntraDC: 128 travels as 255.
    writer.Put(c0 == 128 ? 0xFF : uint32_t(c0) & 0xFF, 8);
    // The DC counts towards nonZeroCount even when it is zero.
    k = 1;
  } else if (c0) {
    const int32_t magnitude = c0 < 0 ? -c0 : c0;
    // The 2-bit form exists for a first coefficient of magnitude 1; a larger one takes the general
    // pair with run 0.
    if (magnitude == 1) {
      writer.Put(c0 < 0 ? 0b11 : 0b10, 2);
    } else {
      PutPair(writer, 0, c0);
    }
    k = 1;
  } else {
    run = 1;  // a zero at index 0 counts in the first run
  }
  // The loop ends once nonZeroCount coefficients are written, so a count that is too low drops the
  // later ones. With index 0 and 1 zero in an inter block, the value at 2 is sent with run 2, and
  // the decoder gets back -1 + 2 + 1 = 2.
  for (int i = 1; i < 64 && k < nonZeroCount; ++i) {
    const int32_t c = pCoeffs[ScanPosition(table, i)];
    if (!c) {
      ++run;
      continue;
    }
    PutPair(writer, run, c);
    ++k;
    run = 0;
  }
  writer.Put(0b10, 2);  // EOB
  writer.Finish(ppBitStream, pBitOffset);
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniDecodeCoeffsInter_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs,
                                                  int32_t* pLastIndex, int32_t scan) {
  return DecodeLevels<false>(ppBitStream, pBitOffset, pCoeffs, pLastIndex, scan);
}

ZynStatus ZYNAPI zyniDecodeCoeffsIntra_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset, int16_t* pCoeffs,
                                                  int32_t* pLastIndex, int32_t scan) {
  return DecodeLevels<true>(ppBitStream, pBitOffset, pCoeffs, pLastIndex, scan);
}

// The reconstructing forms take no scan argument: their coefficients are placed in zigzag order.
ZynStatus ZYNAPI zyniReconstructCoeffsInter_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                       int16_t* pCoeffs, int32_t* pLastIndex, int32_t QP) {
  return Reconstruct<false>(ppBitStream, pBitOffset, pCoeffs, pLastIndex, QP);
}

ZynStatus ZYNAPI zyniReconstructCoeffsIntra_H261_1u16s(const uint8_t** ppBitStream, int32_t* pBitOffset,
                                                       int16_t* pCoeffs, int32_t* pLastIndex, int32_t QP) {
  return Reconstruct<true>(ppBitStream, pBitOffset, pCoeffs, pLastIndex, QP);
}

ZynStatus ZYNAPI zyniEncodeCoeffsInter_H261_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                  int32_t nonZeroCount, int32_t scan) {
  return Encode<false>(pCoeffs, ppBitStream, pBitOffset, nonZeroCount, scan);
}

ZynStatus ZYNAPI zyniEncodeCoeffsIntra_H261_16s1u(const int16_t* pCoeffs, uint8_t** ppBitStream, int32_t* pBitOffset,
                                                  int32_t nonZeroCount, int32_t scan) {
  return Encode<true>(pCoeffs, ppBitStream, pBitOffset, nonZeroCount, scan);
}
}
