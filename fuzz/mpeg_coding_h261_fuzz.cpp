// The H.261 decoders on arbitrary bits, the encoders on arbitrary levels (whose output must decode
// back), and the loop filter.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "mpeg_coding_fuzz_support.h"
#include "zynqo.h"

using zynfuzz::Check;

namespace {

// Feeds H.261 coefficient coders and the 8x8 filter, with the first input byte modulo 3 picking
// the path and the second giving its options. Decode reads block after block from one stream until
// the data ends or a decoder reports an error, while RoundTrip encodes a single block and demands
// the same levels and the same end position back. A stream is followed by kReach zero bytes,
// because a block that begins inside the data may read on past its end.
constexpr size_t kReach = 166;

void Decode(const uint8_t* data, size_t size, uint8_t selector) {
  zynfuzz::Buffer stream = zynfuzz::Stream(data, size, 0, kReach);
  const uint8_t* p = stream.bytes.get();
  const uint8_t* end = p + size;
  int32_t offset = selector >> 5;
  std::unique_ptr<int16_t[]> block(new int16_t[64]());
  // The quantizer takes the odd values from 1 to 29; selector bits are shared between options, so
  // bit 4 influences both qp and scan.
  const int qp = 1 + ((selector >> 2) & 7) * 4, scan = selector & 16 ? -1 : 0;
  while (p < end) {
    // An impossible index, so a decoder that returns without setting last fails either range check
    // below.
    int32_t last = -100;
    ZynStatus s;
    switch (selector & 3) {
      case 0:
        s = zyniDecodeCoeffsInter_H261_1u16s(&p, &offset, block.get(), &last, scan);
        break;
      case 1:
        s = zyniDecodeCoeffsIntra_H261_1u16s(&p, &offset, block.get(), &last, scan);
        break;
      case 2:
        s = zyniReconstructCoeffsInter_H261_1u16s(&p, &offset, block.get(), &last, qp);
        break;
      default:
        s = zyniReconstructCoeffsIntra_H261_1u16s(&p, &offset, block.get(), &last, qp);
    }
    // Checked before the status, since the bit offset must stay within a byte even when decoding
    // fails.
    Check(offset >= 0 && offset <= 7);
    if (s != StatusOk) {
      Check(last >= -1 && last <= 63);
      break;
    }
    Check(last >= 0 && last <= 63);
  }
}

void RoundTrip(const uint8_t* data, size_t size, uint8_t selector) {
  const bool intra = selector & 1;
  std::vector<int16_t> levels(64, 0);
  // Each pair of bytes is a position with a sign in bit 6, then a magnitude: 0x45, 0x03 sets
  // levels[5] to -3. A later pair may overwrite an earlier one.
  for (size_t i = 0; i + 1 < size && i / 2 < 64; i += 2) {
    int v = data[i + 1] & 127;
    if (!v) continue;
    levels[data[i] & 63] = int16_t(data[i] & 64 ? -v : v);
  }
  // The intra DC is forced into 1..254, so an intra block is never empty.
  if (intra) levels[0] = int16_t(size ? (data[0] % 254) + 1 : 128);
  int count = 0;
  for (int i = 0; i < 64; ++i) count += levels[i] != 0;
  if (!count) return;
  zynfuzz::Buffer out(8 + 64 * 20 / 8 + 2);
  uint8_t* w = out.bytes.get();
  int32_t offset = 0;
  std::unique_ptr<int16_t[]> src(new int16_t[64]), back(new int16_t[64]);
  std::copy(levels.begin(), levels.end(), src.get());
  Check((intra ? zyniEncodeCoeffsIntra_H261_16s1u(src.get(), &w, &offset, count, -1)
               : zyniEncodeCoeffsInter_H261_16s1u(src.get(), &w, &offset, count, -1)) == StatusOk);
  // The extra byte covers the one at w, which may be partly written when offset is not zero.
  zynfuzz::Buffer copy = zynfuzz::Stream(out.bytes.get(), size_t(w - out.bytes.get()) + 1, 0, kReach);
  const uint8_t* r = copy.bytes.get();
  int32_t rOffset = 0, last;
  Check((intra ? zyniDecodeCoeffsIntra_H261_1u16s(&r, &rOffset, back.get(), &last, -1)
               : zyniDecodeCoeffsInter_H261_1u16s(&r, &rOffset, back.get(), &last, -1)) == StatusOk);
  Check(r - copy.bytes.get() == w - out.bytes.get() && rOffset == offset);
  for (int i = 0; i < 64; ++i) Check(back[i] == src[i]);
}

void Filter(const uint8_t* data, size_t size) {
  if (size < 64) return;
  std::unique_ptr<uint8_t[]> src(new uint8_t[64]), dst(new uint8_t[64]);
  std::copy(data, data + 64, src.get());
  Check(zyniFilter8x8_H261_8u_C1R(src.get(), 8, dst.get(), 8) == StatusOk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0], selector = data[1];
  data += 2, size -= 2;
  if (mode % 3 == 0) Decode(data, size, selector);
  if (mode % 3 == 1) RoundTrip(data, size, selector);
  if (mode % 3 == 2) Filter(data, size);
  return 0;
}
