// The DV block functions and 4:2:2 conversions on any coefficient and sample values, row steps and null
// entries, each output in a buffer of exactly its rectangles.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "zynqo.h"

namespace {

using Five = ZynStatus(ZYNAPI*)(const int16_t* const*, uint8_t* const*, int32_t);
using FiveNoStep = ZynStatus(ZYNAPI*)(const int16_t* const*, uint8_t* const*);
using One = ZynStatus(ZYNAPI*)(const int16_t*, uint8_t*, int32_t);

// One callable form and the rectangle it writes. Each row of the table sets exactly one of the
// three pointers; bytes is the width of a row in bytes, not pixels.
struct Form {
  Five five;
  FiveNoStep noStep;
  One one;
  int bytes, rows;
};

// The sizes fix the output allocations, so a number too small reports a false overrun and one too
// large hides a real one.
const Form kForms[] = {
    {zyniYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R, nullptr, nullptr, 64, 8},
    {nullptr, nullptr, zyniYCrCb411ToYCbCr422_EdgeDV_16s8u_P3C2R, 32, 16},
    {zyniYCrCb411ToYCbCr422_16x4x5MB_DV_16s8u_P3C2R, nullptr, nullptr, 32, 4},
    {nullptr, nullptr, zyniYCrCb411ToYCbCr422_8x8MB_DV_16s8u_P3C2R, 16, 8},
    {zyniYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R, nullptr, nullptr, 32, 16},
    {zyniYCrCb420ToYCbCr422_8x8x5MB_DV_16s8u_P3C2R, nullptr, nullptr, 16, 8},
    {zyniYCrCb422ToYCbCr422_5MBDV_16s8u_P3C2R, nullptr, nullptr, 32, 8},
    {zyniYCrCb422ToYCbCr422_8x4x5MB_DV_16s8u_P3C2R, nullptr, nullptr, 16, 4},
    {zyniYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R, nullptr, nullptr, 32, 4},
    {zyniYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R, nullptr, nullptr, 16, 2},
    {nullptr, zyniYCrCb411ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R, nullptr, 8, 1},
    {zyniYCrCb420ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R, nullptr, nullptr, 16, 8},
    {zyniYCrCb420ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R, nullptr, nullptr, 8, 4},
    {zyniYCrCb420ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R, nullptr, nullptr, 4, 2},
    {zyniYCrCb422ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R, nullptr, nullptr, 16, 4},
    {zyniYCrCb422ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R, nullptr, nullptr, 8, 2},
    {nullptr, zyniYCrCb422ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R, nullptr, 4, 1},
    {nullptr, nullptr, zyniYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_16s8u_P3C2R, 16, 8},
    {nullptr, nullptr, zyniYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_16s8u_P3C2R, 8, 4},
    {nullptr, nullptr, zyniYCrCb411ToYCbCr422_ZoomOut8_EdgeDV_16s8u_P3C2R, 4, 2},
};
constexpr int kFormCount = int(sizeof kForms / sizeof kForms[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t selector = data[0], nulls = data[1];
  // The gap runs from -4 to 19. The narrowest form with several rows is 4 bytes wide, so the row
  // distance never drops below 0.
  const int32_t gap = data[2] % 24 - 4;  // bytes between rows; below 0 the rows overlap
  const bool upward = data[3] & 1;
  // Source values: the rest of the input, repeated over five DV100 macroblocks.
  std::vector<int16_t> source(5 * 512);
  // With fewer than two bytes after the header n is 0; the loop then never runs, which avoids a
  // modulo by zero and leaves the source all zeros.
  const size_t n = (size - 4) / 2;
  for (size_t i = 0; n && i < source.size(); ++i)
    source[i] = int16_t(data[4 + 2 * (i % n)] | data[5 + 2 * (i % n)] << 8);
  if (selector % 2 == 0) {  // the block functions
    int16_t* b = source.data();
    // The uint16_t cast stops a negative low half from sign-extending over the high one: 1 and -1
    // give 0x0001FFFF.
    const int32_t quant = int32_t(uint32_t(source[100]) << 16 | uint16_t(source[101]));
    zyniQuantInv_DV_16s_C1I(b, b + 64);
    zyniQuantWeightBlockInv_DV_16s_C1I(b + 128, b + 192, b + 256);
    zyniQuantWeightBlockInv_DV100_16s_C1I(b + 320, b + 384, quant);
    zyniDCT2x4x8Inv_16s_C1I(b + 448);
    zyniDCT8x4x2To4x4Inv_DV_16s_C1I(b + 512);
    zyniDCT2x4x8Frw_16s_C1I(b + 576);
    return 0;
  }
  // Bit 0 has already chosen this branch, so it is dropped; the one extra value selects the DV100
  // call, which has no row in the table.
  const int which = (selector / 2) % (kFormCount + 1);
  if (which == kFormCount) {  // DV100: ten rectangles of 32 x 8
    const int32_t step = 32 + (gap > 0 ? gap : 0);
    std::vector<std::vector<uint8_t>> rects(10, std::vector<uint8_t>(size_t(7 * step + 32)));
    uint8_t* dst[10];
    // Ten rectangles share eight null bits, so 8 and 9 follow bits 0 and 1.
    for (int i = 0; i < 10; ++i) dst[i] = (nulls >> (i % 8) & 1) && (data[3] & 2) ? nullptr : rects[size_t(i)].data();
    zyniYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R(source.data(), dst, step);
    return 0;
  }
  const Form& f = kForms[which];
  // Rows may overlap (a gap below zero) but never leave the buffer.
  const int32_t span = f.rows > 1 ? f.bytes + gap : f.bytes, step = upward ? -span : span;
  // The last row needs only its own bytes. With 8 rows of 16 bytes and gap -4, span is 12 and the
  // size 7 * 12 + 16 = 100; upward, writing starts at offset 84 and the last row at 0.
  std::vector<std::vector<uint8_t>> rects(5, std::vector<uint8_t>(size_t((f.rows - 1) * span + f.bytes)));
  const int16_t* src[5];
  uint8_t* dst[5];
  for (int m = 0; m < 5; ++m) {
    src[m] = nulls >> m & 1 ? nullptr : source.data() + 384 * m;
    uint8_t* first = rects[size_t(m)].data() + (upward ? size_t((f.rows - 1) * span) : 0);
    // Bits 3 and 4 serve both lists: bit 3 nulls source 3 and destination 0.
    dst[m] = nulls >> (m + 3) & 1 ? nullptr : first;
  }
  if (f.five) f.five(src, dst, step);
  if (f.noStep) f.noStep(src, dst);
  // Single-block forms take entry 0 alone, so only null bits 0 and 3 affect them.
  if (f.one) f.one(src[0], dst[0], step);
  return 0;
}
