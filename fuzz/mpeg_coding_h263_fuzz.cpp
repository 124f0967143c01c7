// The H.263 coefficient decoders on arbitrary bits, and the encoders on arbitrary levels, whose output
// must decode back to the same levels.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "mpeg_coding_fuzz_support.h"
#include "zynqo.h"

using zynfuzz::Check;

namespace {

// Drives the H.263 coefficient coders: an even first byte decodes arbitrary bits block after
// block, an odd one encodes a single block of levels and decodes it again. The second byte
// supplies the options in both cases. The position, made of a byte pointer and a bit offset,
// carries over from block to block in Decode, and in RoundTrip it must end exactly where the
// encoder stopped. The kReach zero bytes give the decoders room to read beyond the last data byte.
constexpr size_t kReach = 269;

void Decode(const uint8_t* data, size_t size, uint8_t selector) {
  zynfuzz::Buffer stream = zynfuzz::Stream(data, size, 0, kReach);
  const uint8_t* p = stream.bytes.get();
  const uint8_t* end = p + size;
  int32_t offset = selector >> 5;
  std::unique_ptr<int16_t[]> block(new int16_t[64]());
  // qp covers 1..31, with selector values 0 and 31 in the low five bits both giving 1.
  const int mq = (selector >> 3) & 1, adv = (selector >> 4) & 1, qp = 1 + (selector & 31) % 31;
  while (p < end) {
    int32_t last = -100;
    ZynStatus s;
    switch (selector % 6) {
      case 0: {
        int16_t dc;
        s = zyniDecodeDCIntra_H263_1u16s(&p, &offset, &dc);
        // A lone DC has no last index, so 0 stands in to satisfy the shared checks below.
        last = 0;
        break;
      }
      case 1:
        s = zyniDecodeCoeffsInter_H263_1u16s(&p, &offset, block.get(), &last, mq, selector >> 6);
        break;
      case 2:
        s = zyniDecodeCoeffsIntra_H263_1u16s(&p, &offset, block.get(), &last, adv, mq, selector >> 6);
        break;
      case 3:
        s = zyniReconstructCoeffsInter_H263_1u16s(&p, &offset, block.get(), &last, qp, mq);
        break;
      default:
        s = zyniReconstructCoeffsIntra_H263_1u16s(&p, &offset, block.get(), &last, selector & 2, qp, adv, selector >> 6,
                                                  mq);
    }
    Check(offset >= 0 && offset <= 7);
    if (s != StatusOk) {
      Check(last >= -1 && last <= 63);
      break;
    }
    Check(last >= 0 && last <= 63);
  }
}

void RoundTrip(const uint8_t* data, size_t size, uint8_t selector) {
  const bool mq = selector & 1, intra = selector & 2, adv = intra && (selector & 4);
  // Without adv, an intra block leaves level 0 out of the count, so counting starts at 1.
  const int first = intra && !adv ? 1 : 0, limit = mq ? 1023 : 127;
  std::vector<int16_t> levels(64, 0);
  for (size_t i = 0; i + 2 < size && i / 3 < 64; i += 3) {
    // Ten bits are reduced to the permitted range: 0x90, 0x09 gives 400, which becomes 16 without
    // mq, and bit 3 of the last byte makes it -16.
    int v = (data[i + 1] | (data[i + 2] & 3) << 8) % (limit + 1);
    if (!v) continue;
    levels[data[i] & 63] = int16_t(data[i + 2] & 8 ? -v : v);
  }
  int count = 0;
  for (int i = first; i < 64; ++i) count += levels[i] != 0;
  if (!count) return;
  // The decoder reads straight from this buffer, so it includes the reach as well as the room for
  // the codes.
  zynfuzz::Buffer out(64 * 33 / 8 + 2 + kReach);
  uint8_t* w = out.bytes.get();
  int32_t offset = 0;
  std::unique_ptr<int16_t[]> src(new int16_t[64]), back(new int16_t[64]);
  std::copy(levels.begin(), levels.end(), src.get());
  Check((intra ? zyniEncodeCoeffsIntra_H263_16s1u(src.get(), &w, &offset, count, adv, mq, 3)
               : zyniEncodeCoeffsInter_H263_16s1u(src.get(), &w, &offset, count, mq, 3)) == StatusOk);
  const uint8_t* r = out.bytes.get();
  int32_t rOffset = 0, last;
  // Level 0 may not be coded at all, and back has no initial values, so it is copied over for the
  // final comparison to hold.
  back[0] = src[0];
  Check((intra ? zyniDecodeCoeffsIntra_H263_1u16s(&r, &rOffset, back.get(), &last, adv, mq, 3)
               : zyniDecodeCoeffsInter_H263_1u16s(&r, &rOffset, back.get(), &last, mq, 3)) == StatusOk);
  Check(r == w && rOffset == offset);
  for (int i = 0; i < 64; ++i) Check(back[i] == src[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0], selector = data[1];
  data += 2, size -= 2;
  if (mode & 1)
    RoundTrip(data, size, selector);
  else
    Decode(data, size, selector);
  return 0;
}
