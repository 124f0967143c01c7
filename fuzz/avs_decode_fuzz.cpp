// AVS residual decoding and reconstruction on arbitrary streams: every block decodes or is refused,
// and what decodes reconstructs, inter and intra, without a stray access.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "zynqo.h"

namespace {

// One call reads at most 65 code numbers and 65 escape increments of up to 61 bits each, and one word
// past its last code.
constexpr size_t kMostWordsOneCall = (65 * 2 * 61 + 31) / 32 + 1;

using Decoder = ZynStatus(ZYNAPI*)(const uint32_t**, int32_t*, int32_t*, int16_t*, uint32_t);
constexpr Decoder kDecoders[3] = {zyniDecodeLumaBlockIntra_AVS_1u16s, zyniDecodeLumaBlockInter_AVS_1u16s,
                                  zyniDecodeChromaBlock_AVS_1u16s};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t control = data[0], qp = data[1] & 63, modes = data[2], flags = data[3];
  data += 4, size -= 4;
  std::vector<uint32_t> words(size / 4 + 1 + kMostWordsOneCall, 0);
  for (size_t i = 0; i < size; ++i) words[i / 4] |= uint32_t(data[i]) << (24 - 8 * (i % 4));
  const uint32_t* p = words.data();
  int32_t offset = 31;
  std::vector<int16_t> blocks(4 * 64);
  int32_t counts[4] = {};
  uint32_t cbp = 0;
  // A macroblock with its neighbours above (up to 8 samples past its right side) and to the left.
  std::vector<uint8_t> plane(32 * 17);
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint8_t(i * 37);
  uint8_t* macroblock = plane.data() + 32 + 8;
  const Decoder decode = kDecoders[control % 3];
  for (int round = 0; round < 64 && size_t(p - words.data()) < size / 4 + 1; ++round) {
    const int b = round % 4;
    if (decode(&p, &offset, &counts[b], &blocks[size_t(b) * 64], control >> 2 & 1) != StatusOk) break;
    cbp |= 1u << b;
    if (b < 3) continue;
    const int16_t* stream = blocks.data();
    if (control & 8) {
      const uint32_t predModes[4] = {modes & 7u, modes >> 3 & 7u, modes >> 6 & 3u, modes & 3u};
      zyniReconstructLumaIntra_AVS_16s8u_C1R(&stream, macroblock, 32, predModes, counts, cbp, qp, flags);
    } else {
      zyniReconstructLumaInter_AVS_16s8u_C1R(&stream, macroblock, 32, counts, cbp, qp);
    }
    cbp = 0;
  }
  return 0;
}
