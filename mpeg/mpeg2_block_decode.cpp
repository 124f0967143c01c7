// Decoding and dequantizing one MPEG-1 or MPEG-2 block from a word bit stream with the caller's tables.
#include "frame/word_bit_reader.h"
#include "mpeg/wrapping_arithmetic.h"
#include "zynqo/frame.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// Turns one block's variable-length codes into 64 dequantized coefficients, with the differences
// between the two standards chosen at compile time through a template parameter. The exported
// functions forward to an intra or a non-intra routine; each clears the output, handles the first
// coefficient its own way and then shares one loop that reads run/level pairs until the
// end-of-block mark. A reader held by value carries the bit position, and it is written back to
// the caller on success and on a decoding error alike. The running sum of stored values travels
// with the loop because MPEG-2 needs it for mismatch control at the end.
enum class Standard { Mpeg1, Mpeg2 };

// Both marks lie above 63, so no run that stays inside the block, and no 6-bit run read after an
// escape, can be mistaken for them.
inline constexpr int kEndOfBlockRun = 254;
inline constexpr int kEscapeRun = 255;

struct RunLevel {
  int32_t run, level;
};

// One coefficient code: the caller's run/level table, then the escape's fixed-length fields.
template <Standard S>
[[gnu::always_inline]] inline RunLevel ReadRunLevel(WordBitReader& reader, const int32_t* table) {
  // An entry packs the count of unused bits in bits 0 to 6, the run in bits 8 to 15 and the signed
  // level in the upper half: 0xFFFE0305 gives back 5 bits and yields run 3, level -2.
  const int32_t entry = WalkDecodeTable(reader, table);
  reader.GiveBack(entry & 0x7F);
  int32_t run = (entry >> 8) & 0xFF;
  int32_t level = entry >> 16;
  if (run == kEscapeRun) {
    run = int32_t(reader.Read(6));
    if constexpr (S == Standard::Mpeg1) {
      // The values 0 and -128 announce a second byte that extends the range: bytes 0x00 0xC8 give
      // 200, and 0x80 0x38 give 56 - 256 = -200.
      level = int32_t(int8_t(uint8_t(reader.Read(8))));
      if (level == 0) {
        level = int32_t(reader.Read(8));
      } else if (level == -128) {
        level = int32_t(reader.Read(8)) - 256;
      }
    } else {
      const int32_t v = int32_t(reader.Read(12));
      // Sign-extends the 12-bit field, so 4095 becomes -1 and 2048 becomes -2048.
      level = v >= 2048 ? v - 4096 : v;
    }
  }
  return {run, level};
}

// The reconstruction of one level at weight w, as stored.
template <Standard S, bool Intra>
[[gnu::always_inline]] inline int32_t Dequantize(int32_t level, int32_t qp, int32_t w) {
  if constexpr (S == Standard::Mpeg1) {
    const int32_t scaled =
        Intra ? MulWrap(2 * level, MulWrap(qp, w)) : MulWrap(2 * level + Sign(level), MulWrap(qp, w));
    // Division truncates toward zero, which a right shift would not do for negative values.
    // Non-intra level -1 with qp 2 and weight 16 gives -3 * 32 = -96, then -6, and the next step
    // moves it to -5.
    int32_t r = scaled / 16;
    if (r != 0 && !(r & 1)) r -= Sign(r);  // oddification
    return Clamp(r, -2048, 2047);
  } else {
    // No rounding to odd here; parity is handled once per block through the sum. Non-intra level 1
    // with weight 16 and qp 4 gives 3 * 16 * 4 = 192, stored as 6.
    const int32_t scaled =
        Intra ? MulWrap(MulWrap(level, w), MulWrap(2, qp)) : MulWrap(MulWrap(2 * level + Sign(level), w), qp);
    return Clamp(scaled / 32, -2048, 2047);  // saturated as ISO/IEC 13818-2 7.4.3 prescribes
  }
}

// The AC loop from scan index i: returns the status and, at end of block, the last index.
template <Standard S, bool Intra>
ZynStatus DecodeCoefficients(WordBitReader& reader, const int32_t* acTable, const uint32_t* scan, int32_t qp,
                             const int16_t* matrix, int16_t* dst, int32_t i, uint32_t& sum, int32_t& last) {
  for (;;) {
    const RunLevel rl = ReadRunLevel<S>(reader, acTable);
    if (rl.run == kEndOfBlockRun) {
      last = i;
      return StatusOk;
    }
    // On entry i is the index of the coefficient already stored, so run 0 means the next one; from
    // i = 0, run 2 lands on 3 and run 63 is rejected as 64.
    i += rl.run + 1;
    if (i > 63) return StatusVLCError;
    // The mask keeps both the matrix read and the write inside 64 entries whatever the scan table
    // holds. The matrix is indexed by this block position, not by scan order.
    const uint32_t p = scan[i] & 63;
    const int32_t r = Dequantize<S, Intra>(rl.level, qp, matrix ? matrix[p] : 16);
    dst[p] = int16_t(r);
    sum += uint32_t(r);
  }
}

// Needed because the decoder writes only the positions that have a code.
void Clear(int16_t* dst) {
  for (int n = 0; n < 64; ++n) dst[n] = 0;
}

template <Standard S>
ZynStatus ReconstructIntra(const uint32_t** ppBitStream, int32_t* pBitOffset, const int32_t* pDCSizeTable,
                           const int32_t* pACTable, const uint32_t* pScanTable, int32_t QP, const int16_t* pQuantMatrix,
                           int16_t* pDCPred, int32_t dcShift, int16_t* pDst, int32_t* pLastIndex) {
  if (!ppBitStream || !pBitOffset || !pDCSizeTable || !*ppBitStream || !pACTable || !pQuantMatrix || !pDCPred ||
      !pLastIndex || !pDst || !pScanTable)
    return StatusNullPointer;
  Clear(pDst);
  WordBitReader reader{*ppBitStream, *pBitOffset};
  int32_t size;
  if constexpr (S == Standard::Mpeg1) {
    const uint32_t* word = *ppBitStream;
    int32_t position = *pBitOffset;
    zyniDecodeHuffmanOne_1u32s(&word, &position, &size, pDCSizeTable);
    reader = {word, position};
  } else {
    const int32_t entry = WalkDecodeTable(reader, pDCSizeTable);
    size = entry >> 8;
    // An empty entry carries no count of bits to return; its size is then rejected by the range
    // check below.
    if (size != kEmptyDecodeValue) reader.GiveBack(entry & 0x7F);
  }
  // A size the table lacks (or one no bit reader can take) ends the block before the predictor moves.
  if (size < 0 || size > 31) {
    *ppBitStream = reader.word;
    *pBitOffset = reader.position;
    return StatusVLCError;
  }
  int32_t d = 0;
  if (size) {
    const uint32_t v = reader.Read(size);
    // A leading 1 bit marks a positive difference. With size 3, the bits 101 give 5, and 010 give
    // 2 + 1 - 8 = -5.
    d = int32_t(v >> (size - 1) ? v : v + 1 - (uint32_t{1} << size));
  }
  // MPEG-1 keeps the predictor already multiplied by 8, while MPEG-2 keeps it unscaled and shifts
  // only the stored value. A difference of 3 takes 1024 to 1048 in the first case; in the second,
  // 128 becomes 131 and is stored as 1048 with a shift of 3.
  const int16_t dc = int16_t(uint32_t(*pDCPred) + uint32_t(S == Standard::Mpeg1 ? MulWrap(8, d) : d));
  *pDCPred = dc;
  const int16_t stored = S == Standard::Mpeg1 ? dc : int16_t(uint32_t(dc) << (dcShift & 31));
  pDst[0] = stored;
  uint32_t sum = uint32_t(int32_t(stored));
  int32_t last = 0;
  const ZynStatus status =
      DecodeCoefficients<S, true>(reader, pACTable, pScanTable, QP, pQuantMatrix, pDst, 0, sum, last);
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  // After a failed AC code the predictor and stream position have already moved and the block is
  // partly filled, but the last index is left untouched.
  if (status != StatusOk) return status;
  if constexpr (S == Standard::Mpeg2) MismatchControl(pDst, sum);
  *pLastIndex = last;
  return StatusOk;
}

// Relies on the exported callers for the null checks.
template <Standard S>
ZynStatus ReconstructNonIntra(const uint32_t** ppBitStream, int32_t* pBitOffset, const int32_t* pFirstTable,
                              const int32_t* pACTable, const uint32_t* pScanTable, int32_t QP,
                              const int16_t* pQuantMatrix, int16_t* pDst, int32_t* pLastIndex) {
  Clear(pDst);
  WordBitReader reader{*ppBitStream, *pBitOffset};
  RunLevel first;
  if (reader.Peek(1)) {
    // The first code has a short form: bits 10 mean run 0, level 1, and bits 11 mean run 0, level
    // -1.
    first = {0, reader.Read(2) & 1 ? -1 : 1};
  } else {
    first = ReadRunLevel<S>(reader, pFirstTable);
  }
  ZynStatus status = StatusVLCError;
  uint32_t sum = 0;
  int32_t last = 0;
  // Nothing precedes the first coefficient, so its run is itself the scan index. The test also
  // turns an end-of-block mark in this place into an error.
  if (first.run <= 63) {
    const uint32_t p = pScanTable[first.run] & 63;
    const int32_t r = Dequantize<S, false>(first.level, QP, pQuantMatrix ? pQuantMatrix[p] : 16);
    pDst[p] = int16_t(r);
    sum = uint32_t(r);
    status = DecodeCoefficients<S, false>(reader, pACTable, pScanTable, QP, pQuantMatrix, pDst, first.run, sum, last);
  }
  *ppBitStream = reader.word;
  *pBitOffset = reader.position;
  if (status != StatusOk) return status;
  if constexpr (S == Standard::Mpeg2) {
    MismatchControl(pDst, sum);
    // A block whose only coefficient is at scan index 0 reports 1 here, unlike the intra path,
    // which can report 0.
    if (last == 0) last = 1;
  }
  *pLastIndex = last;
  return StatusOk;
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniReconstructDCTBlockIntra_MPEG1_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                        const int32_t* pDCSizeTable, const int32_t* pACTable,
                                                        const uint32_t* pScanTable, int32_t QP,
                                                        const int16_t* pQuantMatrix, int16_t* pDCPred, int16_t* pDst,
                                                        int32_t* pLastIndex) {
  // The shift argument is a placeholder, since the MPEG-1 path does not use it.
  return ReconstructIntra<Standard::Mpeg1>(ppBitStream, pBitOffset, pDCSizeTable, pACTable, pScanTable, QP,
                                           pQuantMatrix, pDCPred, 0, pDst, pLastIndex);
}

ZynStatus ZYNAPI zyniReconstructDCTBlockIntra_MPEG2_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                        const int32_t* pDCSizeTable, const int32_t* pACTable,
                                                        const uint32_t* pScanTable, int32_t QP,
                                                        const int16_t* pQuantMatrix, int16_t* pDCPred, int32_t dcShift,
                                                        int16_t* pDst, int32_t* pLastIndex) {
  return ReconstructIntra<Standard::Mpeg2>(ppBitStream, pBitOffset, pDCSizeTable, pACTable, pScanTable, QP,
                                           pQuantMatrix, pDCPred, dcShift, pDst, pLastIndex);
}

ZynStatus ZYNAPI zyniReconstructDCTBlock_MPEG1_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                   const int32_t* pFirstTable, const int32_t* pACTable,
                                                   const uint32_t* pScanTable, int32_t QP, const int16_t* pQuantMatrix,
                                                   int16_t* pDst, int32_t* pLastIndex) {
  if (!ppBitStream || !pBitOffset || !pFirstTable || !pACTable || !pDst || !pQuantMatrix || !*ppBitStream ||
      !pLastIndex || !pScanTable)
    return StatusNullPointer;
  return ReconstructNonIntra<Standard::Mpeg1>(ppBitStream, pBitOffset, pFirstTable, pACTable, pScanTable, QP,
                                              pQuantMatrix, pDst, pLastIndex);
}

ZynStatus ZYNAPI zyniReconstructDCTBlock_MPEG2_32s(const uint32_t** ppBitStream, int32_t* pBitOffset,
                                                   const int32_t* pFirstTable, const int32_t* pACTable,
                                                   const uint32_t* pScanTable, int32_t QP, const int16_t* pQuantMatrix,
                                                   int16_t* pDst, int32_t* pLastIndex) {
  // The matrix may be null here, unlike in the MPEG-1 function; a flat weight of 16 then applies.
  if (!ppBitStream || !pBitOffset || !pFirstTable || !pACTable || !pDst || !*ppBitStream || !pLastIndex || !pScanTable)
    return StatusNullPointer;
  return ReconstructNonIntra<Standard::Mpeg2>(ppBitStream, pBitOffset, pFirstTable, pACTable, pScanTable, QP,
                                              pQuantMatrix, pDst, pLastIndex);
}
}
