// The VC-1 coefficient path on levels from the input: inverse quantization reports a region, and the inverse
// transform given that region must equal the transform of the whole block; the forward pair and the quantizers
// take the same values as residuals.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "zynqo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int shape = data[0] & 3, rule = (data[0] >> 2) & 3;
  const Size sizes[4] = {{4, 4}, {4, 8}, {8, 4}, {8, 8}};
  const Size roi = rule >= 2 ? Size{8, 8} : sizes[shape];
  const int32_t doubleQuant = int32_t(int8_t(data[1])) * (data[2] & 0x80 ? 300 : 1);
  int16_t levels[64] = {};
  memcpy(levels, data + 3, size - 3 < sizeof levels ? size - 3 : sizeof levels);

  int16_t coeffs[64];
  Size nz;
  ZynStatus s;
  switch (rule) {
    case 0:
      s = zyniQuantInvInterUniform_VC1_16s_C1R(levels, 16, coeffs, 16, doubleQuant, roi, &nz);
      break;
    case 1:
      s = zyniQuantInvInterNonuniform_VC1_16s_C1R(levels, 16, coeffs, 16, doubleQuant, roi, &nz);
      break;
    case 2:
      s = zyniQuantInvIntraUniform_VC1_16s_C1R(levels, 16, coeffs, 16, doubleQuant, &nz);
      break;
    default:
      s = zyniQuantInvIntraNonuniform_VC1_16s_C1R(levels, 16, coeffs, 16, doubleQuant, &nz);
      break;
  }
  if (s != StatusOk || nz.width < 0 || nz.width > roi.width || nz.height < 0 || nz.height > roi.height) abort();
  // The separate-buffer inter forms judge the source level, so their region covers the written values too.
  for (int i = 0; i < roi.height; ++i)
    for (int j = 0; j < roi.width; ++j)
      if ((i >= nz.height || j >= nz.width) && coeffs[i * 8 + j] != 0) abort();

  using Inverse = ZynStatus(ZYNAPI*)(const int16_t*, int32_t, int16_t*, int32_t, Size);
  const Inverse inverse[4] = {zyniTransform4x4Inv_VC1_16s_C1R, zyniTransform4x8Inv_VC1_16s_C1R,
                              zyniTransform8x4Inv_VC1_16s_C1R, zyniTransform8x8Inv_VC1_16s_C1R};
  const int index = roi.width == 8 ? (roi.height == 8 ? 3 : 2) : (roi.height == 8 ? 1 : 0);
  int16_t byRegion[64], whole[64];
  inverse[index](coeffs, 16, byRegion, 16, nz);
  inverse[index](coeffs, 16, whole, 16, roi);
  for (int i = 0; i < roi.height; ++i)
    if (memcmp(byRegion + 8 * i, whole + 8 * i, 2 * roi.width) != 0) abort();

  using Forward = ZynStatus(ZYNAPI*)(int16_t*, int32_t);
  const Forward forward[4] = {zyniTransform4x4Fwd_VC1_16s_C1IR, zyniTransform4x8Fwd_VC1_16s_C1IR,
                              zyniTransform8x4Fwd_VC1_16s_C1IR, zyniTransform8x8Fwd_VC1_16s_C1IR};
  forward[index](levels, 16);
  const int32_t q = 2 + (data[1] % 61);
  if (rule & 1)
    zyniQuantInterNonuniform_VC1_16s_C1IR(levels, 16, q, roi);
  else
    zyniQuantInterUniform_VC1_16s_C1IR(levels, 16, q, roi);
  return 0;
}
