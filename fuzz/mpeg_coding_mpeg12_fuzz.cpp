// The MPEG-1 and MPEG-2 block decoders on arbitrary bits with the MPEG-2 code tables, the streams
// followed by just the words that the longest block can read.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "mpeg_coding_fuzz_support.h"
#include "support/mpeg2_code_lists.h"
#include "zynqo.h"

using zynfuzz::Check;

namespace {

// 65 codes of at most 17 bits through the tables and 22 escape bits, and the DC: 81 words, one more
// for the look-ahead.
constexpr size_t kReachWords = 82;

// Holds two AC and two DC tables, so that one selector bit can index each pair, plus a scan order
// and a quantizer matrix shared by all runs.
struct Tables {
  int32_t* ac[2] = {};
  int32_t* dc[2] = {};
  uint32_t zigzag[64];
  int16_t matrix[64];
  Tables() {
    zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableZero, &ac[0]);
    zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableOne, &ac[1]);
    zyniHuffmanTableInitAlloc_32s(kMpeg2DCSizeLuma, &dc[0]);
    zyniHuffmanTableInitAlloc_32s(kMpeg2DCSizeChroma, &dc[1]);
    // Multiplying by the odd number 37 modulo 64 visits every position once (i = 2 gives 10), so
    // the scan is a valid permutation. The matrix runs from 8 to 71.
    for (int i = 0; i < 64; ++i) zigzag[i] = uint32_t((i * 37) & 63), matrix[i] = int16_t(8 + i);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and reused after that, so the table setup is not repeated for each
  // input.
  static const Tables t;
  if (size < 3) return 0;
  const uint8_t selector = data[0], qp = data[1];
  data += 2, size -= 2;
  const size_t words = (size + 3) / 4;
  std::unique_ptr<uint32_t[]> stream(new uint32_t[words + kReachWords]());
  // Packs bytes into words from the top down, so the fifth byte lands in bits 31 to 24 of
  // stream[1].
  for (size_t i = 0; i < size; ++i) stream[i / 4] |= uint32_t(data[i]) << (24 - 8 * (i % 4));
  const uint32_t* p = stream.get();
  // Bit positions count down from 31 here, so the start lies between 31 and 24, inside the first
  // byte.
  int32_t offset = 31 - (selector >> 5);
  std::unique_ptr<int16_t[]> block(new int16_t[64]);
  // The intra calls receive the same pred each time, so it carries from block to block.
  int16_t pred = int16_t(qp * 3);
  const int32_t* ac = t.ac[(selector >> 2) & 1];
  const int32_t* dc = t.dc[(selector >> 3) & 1];
  const int16_t* matrix = selector & 16 ? t.matrix : nullptr;
  while (p < stream.get() + words) {
    int32_t last = -100;
    ZynStatus s;
    switch (selector & 3) {
      case 0:
        s = zyniReconstructDCTBlockIntra_MPEG1_32s(&p, &offset, dc, ac, t.zigzag, qp, t.matrix, &pred, block.get(),
                                                   &last);
        break;
      case 1:
        s = zyniReconstructDCTBlockIntra_MPEG2_32s(&p, &offset, dc, ac, t.zigzag, qp, t.matrix, &pred, qp & 3,
                                                   block.get(), &last);
        break;
      case 2:
        s = zyniReconstructDCTBlock_MPEG1_32s(&p, &offset, ac, ac, t.zigzag, qp, t.matrix, block.get(), &last);
        break;
      default:
        s = zyniReconstructDCTBlock_MPEG2_32s(&p, &offset, ac, ac, t.zigzag, qp, matrix, block.get(), &last);
    }
    Check(offset >= 0 && offset <= 31);
    if (s != StatusOk) break;
    Check(last >= 0 && last <= 63);
    // block has no initial values, so this also relies on a successful decoder having set all 64
    // entries. Entry 0 is exempt from the range.
    for (int i = 0; i < 64; ++i) Check(i == 0 || (block[i] >= -2048 && block[i] <= 2047));
  }
  return 0;
}
