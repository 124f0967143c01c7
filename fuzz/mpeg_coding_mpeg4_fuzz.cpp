// The MPEG-4 Visual texture decoders, forward and backward, on arbitrary bits, and the encoders on
// arbitrary levels, whose output must decode back to the same levels.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "mpeg_coding_fuzz_support.h"
#include "zynqo.h"

using zynfuzz::Check;

namespace {

// Exercises the MPEG-4 texture coders in three ways, chosen by the first byte modulo 3, with the
// second byte as options. Forward reads blocks towards the end of the data and Backward reads them
// towards its start, so the zeroed reach lies after the data for one and before it for the other.
// RoundTrip encodes one block and checks that decoding returns the same levels and stops at the
// same bit.
constexpr size_t kForwardReach = 244, kBackwardReach = 248;

void Forward(const uint8_t* data, size_t size, uint8_t selector) {
  zynfuzz::Buffer stream = zynfuzz::Stream(data, size, 0, kForwardReach);
  const uint8_t* p = stream.bytes.get();
  const uint8_t* end = p + size;
  int32_t offset = selector >> 5;
  std::unique_ptr<int16_t[]> block(new int16_t[64]);
  std::vector<uint8_t> spec(172);
  // Prepared once ahead of the loop, because the reconstruction in the default case reads spec for
  // each block.
  zyniQuantInvInterInit_MPEG4(nullptr, spec.data(), 8);
  while (p < end) {
    int32_t last = -100;
    ZynStatus s;
    switch (selector & 7) {
      case 0: {
        int16_t dc;
        s = zyniDecodeDCIntra_MPEG4_1u16s(&p, &offset, &dc, selector & 8);
        // dc has no value until a decode succeeds, so its range is tested only then.
        if (s == StatusOk) Check(dc >= -4095 && dc <= 4095);
        last = 0;
        break;
      }
      case 1:
      case 2:
        // Bit 0 of the selector doubles as the flag that tells the paired labels apart: case 1
        // passes 1 and case 2 passes 0. Cases 3 and 4 work the same way.
        s = zyniDecodeCoeffsIntra_MPEG4_1u16s(&p, &offset, block.get(), &last, selector & 1, selector & 8,
                                              (selector >> 3) & 3);
        break;
      case 3:
      case 4:
        s = zyniDecodeCoeffsInter_MPEG4_1u16s(&p, &offset, block.get(), &last, selector & 1, (selector >> 3) & 3);
        break;
      default:
        s = zyniReconstructCoeffsInter_MPEG4_1u16s(&p, &offset, block.get(), &last, selector & 1, (selector >> 3) & 1,
                                                   spec.data(), 1 + (selector >> 4));
    }
    Check(offset >= 0 && offset <= 7);
    if (s != StatusOk) {
      Check(last >= -1 && last < 64 + 64 + 128);  // an overrun reports the index it reached
      break;
    }
    Check(last >= 0 && last <= 63);
  }
}

void Backward(const uint8_t* data, size_t size, uint8_t selector) {
  zynfuzz::Buffer stream = zynfuzz::Stream(data, size, kBackwardReach, 0);
  const uint8_t* begin = stream.bytes.get() + kBackwardReach;
  // Starts at the last data byte. With no data this is begin - 1, still inside the padding, and
  // the loop does not run.
  const uint8_t* p = begin + size - 1;
  int32_t offset = selector >> 5;
  std::unique_ptr<int16_t[]> block(new int16_t[64]);
  // The cap ends the loop even if a decoder succeeds without moving p, which the check below
  // permits.
  for (int n = 0; n < 64 && p >= begin; ++n) {
    const uint8_t* before = p;
    int32_t last = -100;
    const ZynStatus s = selector & 1
                            ? zyniDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &offset, block.get(), &last, selector & 2)
                            : zyniDecodeCoeffsInterRVLCBack_MPEG4_1u16s(&p, &offset, block.get(), &last);
    if (s != StatusOk) break;
    // p may stop below begin, inside the leading padding, but it must never move forward.
    Check(last >= 0 && last <= 63 && p <= before && offset >= 0 && offset <= 7);
  }
}

// Levels from the input, encoded and decoded again.
void RoundTrip(const uint8_t* data, size_t size, uint8_t selector) {
  std::vector<int16_t> levels(64, 0);
  for (size_t i = 0; i + 2 < size && i / 3 < 64; i += 3) {
    const int position = data[i] & 63;
    // Eleven bits of magnitude give levels up to 2047 either way. A zero is stored as well, so it
    // can erase an earlier level at that position.
    levels[position] = int16_t(data[i + 1] | (data[i + 2] & 7) << 8);
    if (data[i + 2] & 8) levels[position] = int16_t(-levels[position]);
  }
  const bool intra = selector & 1, rvlc = selector & 2, dcApart = intra && (selector & 4);
  int count = 0;
  // A DC kept apart is not among the coded levels, so the count given to the encoder starts at 1.
  for (int i = dcApart ? 1 : 0; i < 64; ++i) count += levels[i] != 0;
  if (!count) return;
  zynfuzz::Buffer out(64 * 30 / 8 + 4 + kForwardReach);
  uint8_t* w = out.bytes.get();
  int32_t offset = 0;
  std::unique_ptr<int16_t[]> src(new int16_t[64]), back(new int16_t[64]);
  std::copy(levels.begin(), levels.end(), src.get());
  Check((intra ? zyniEncodeCoeffsIntra_MPEG4_16s1u(src.get(), &w, &offset, count, rvlc, dcApart, -1)
               : zyniEncodeCoeffsInter_MPEG4_16s1u(src.get(), &w, &offset, count, rvlc, -1)) == StatusOk);
  // 240 bytes is the room for 64 codes of 30 bits, and one more is allowed for the end position.
  Check(w - out.bytes.get() <= 64 * 30 / 8 + 1);
  const uint8_t* r = out.bytes.get();
  int32_t rOffset = 0, last;
  // With dcApart the decoder is not given the DC, so it is copied over for the comparison of all
  // 64 values.
  back[0] = src[0];
  Check((intra ? zyniDecodeCoeffsIntra_MPEG4_1u16s(&r, &rOffset, back.get(), &last, rvlc, dcApart, 3)
               : zyniDecodeCoeffsInter_MPEG4_1u16s(&r, &rOffset, back.get(), &last, rvlc, 3)) == StatusOk);
  Check(r == w && rOffset == offset);
  for (int i = 0; i < 64; ++i) Check(back[i] == src[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0], selector = data[1];
  data += 2, size -= 2;
  if (mode % 3 == 0) Forward(data, size, selector);
  if (mode % 3 == 1) Backward(data, size, selector);
  if (mode % 3 == 2) RoundTrip(data, size, selector);
  return 0;
}
