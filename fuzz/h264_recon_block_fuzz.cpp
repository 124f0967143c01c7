// The single-block and DC-block exports on arbitrary values: every coefficient, QP, scale and bit depth must give
// a status and stay inside the block.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "zynqo.h"

// The first four bytes are controls and the rest is coefficient data. One export group runs per
// input, picked by the first byte modulo 10, and calls within a case may share arrays, so a later
// call can see what an earlier one left there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t which = data[0];
  // Read as signed, so QPs from -128 to 127 occur.
  const int32_t qp = int32_t(int8_t(data[1]));
  const int32_t flag = data[2] & 1;
  // Depths run from 0 to 19, on both sides of the 8 to 14 that H.264 defines.
  const int32_t bitDepth = data[3] % 20;
  std::vector<uint8_t> bytes(data + 4, data + size);
  // Fixes the length at 512 bytes, by zero padding or truncation, so the copies below stay in
  // range: coefficients at 0, scale at 256 and prediction samples at 384. c16 and c32 are two
  // views of the same leading bytes.
  bytes.resize(64 * 4 + 64 * 2 + 128, 0);
  int16_t c16[64], scale[64];
  int32_t c32[64];
  memcpy(c16, bytes.data(), sizeof(c16));
  memcpy(c32, bytes.data(), sizeof(c32));
  memcpy(scale, bytes.data() + 256, sizeof(scale));
  std::vector<uint8_t> pred(8 * 8), dst(8 * 8);
  std::vector<uint16_t> pred16(8 * 8), dst16(8 * 8);
  memcpy(pred.data(), bytes.data() + 384, 64);
  // Repeats the byte in both halves, so 0x12 becomes 0x1212 and 255 becomes 65535. Samples can
  // therefore exceed what bitDepth allows.
  for (int i = 0; i < 64; ++i) pred16[i] = uint16_t(bytes[384 + i] * 257);
  // The DC is a copy, so calls that change the coefficients in place leave it alone. Bit 0 of
  // data[2] decides whether its address or null is passed.
  const int16_t dc16 = c16[63];
  const int32_t dc32 = c32[63];
  switch (which % 10) {
    case 0:
      zyniDequantTransformResidualAndAdd_H264_16s_C1I(pred.data(), c16, flag ? &dc16 : nullptr, dst.data(), 4, 4, qp,
                                                      data[2] & 2);
      // The second argument runs from 8 to 23, odd values included.
      zyniDequantTransformResidual_H264_16s_C1I(c16, 8 + (data[2] >> 4), flag ? &dc16 : nullptr, data[2] & 2, qp);
      break;
    case 1:
      zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred.data(), 4, c16, flag ? &dc16 : nullptr, dst.data(), 4, qp,
                                                    data[2] & 2, (data[2] & 4) ? scale : nullptr);
      zyniTransformQuantInvAddPred4x4_H264_32s_C1IR(pred16.data(), 8, c32, flag ? &dc32 : nullptr, dst16.data(), 8, qp,
                                                    data[2] & 2, bitDepth, (data[2] & 4) ? scale : nullptr);
      break;
    case 2:
      // Source and destination are the same array, so the transform must cope with overwriting its
      // own input.
      zyniTransformResidual4x4Inv_H264_16s_C1(c16, c16);
      zyniTransformResidual4x4Inv_H264_32s_C1(c32, c32);
      zyniQuantInvLuma8x8_H264_32s_C1I(c32, qp, scale);
      zyniQuantLuma8x8Inv_H264_16s_C1I(c16, qp, scale);
      break;
    case 3:
      zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, c16, dst.data(), 8);
      // Prediction and destination are the same buffer here, unlike in the call above. 16 is the
      // byte length of a row of eight 16-bit samples.
      zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred16.data(), 16, c32, pred16.data(), 16, bitDepth);
      break;
    case 4:
      // The offsets give each call its own coefficients: 0 to 3, 4 to 19, 20 to 23, 24 to 31 and
      // 32 to 47.
      zyniTransformDequantChromaDC_H264_16s_C1I(c16, qp);
      zyniTransformDequantLumaDC_H264_16s_C1I(c16 + 4, qp);
      zyniTransformQuantInvChromaDC2x2_H264_16s_C1I(c16 + 20, qp, flag ? scale : nullptr);
      zyniTransformQuantInvChromaDC2x4_H264_16s_C1I(c16 + 24, qp, flag ? scale : nullptr);
      zyniTransformQuantInvLumaDC4x4_H264_16s_C1I(c16 + 32, qp, flag ? scale : nullptr);
      break;
    case 5:
      // The cast wraps negative QPs, so -1 arrives as 255.
      zyniTransformQuantInvChromaDC2x2_H264_32s_C1I(c32, uint8_t(qp), flag ? scale : nullptr);
      zyniTransformQuantInvChromaDC2x4_H264_32s_C1I(c32 + 4, uint8_t(qp), flag ? scale : nullptr);
      zyniTransformQuantInvLumaDC4x4_H264_32s_C1I(c32 + 12, uint8_t(qp), flag ? scale : nullptr);
      break;
    case 6:
      // data[3] is passed whole, 0 to 255, not in the reduced form used for bitDepth.
      zyniDequantTransformResidual_SISP_H264_16s_C1I(c16, scale, flag ? &dc16 : nullptr, data[2] & 2, qp, data[3],
                                                     data[2] & 4);
      zyniTransformDequantChromaDC_SISP_H264_16s_C1I(c16 + 16, scale + 4, qp, data[3], data[2] & 4);
      zyniTransformPrediction_H264_8u16s_C1(pred.data(), 8, c16 + 32);
      break;
    default: {  // intra prediction in place, in a 9 x 9 (or 17 x 17) plane around the block
      const int n = which % 10 == 7 ? 4 : which % 10 == 8 ? 16 : 8;
      // For n = 4 the step is 9, since the row above also holds four samples to the upper right.
      // The plane then has 41 samples, the block starts at 10 and its last sample is at 40, the
      // end of the allocation.
      const int step = n + 1 + (n == 4 ? 4 : 0);
      std::vector<uint8_t> plane(size_t(step) * n + n + 1);
      for (size_t i = 0; i < plane.size(); ++i) plane[i] = bytes[i % bytes.size()];
      uint8_t* block = plane.data() + step + 1;
      // The signed byte in qp and the raw data[3] fill the last two arguments, so negative and
      // oversized values reach the prediction calls.
      if (n == 4) zyniPredictIntra_4x4_H264_8u_C1IR(block, step, qp, data[3]);
      if (n == 16) zyniPredictIntra_16x16_H264_8u_C1IR(block, step, qp, data[3]);
      if (n == 8) zyniPredictIntraChroma8x8_H264_8u_C1IR(block, step, qp, data[3]);
    }
  }
  return 0;
}
