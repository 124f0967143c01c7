// The VC-1 intensity-compensated block functions on geometry from the input: any block position, block size,
// frame size, field and padding mode. The picture is allocated to exactly its frame rows, so any read outside it
// is a fault the sanitizer reports; the output must stay within the block its kernel writes.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_input.h"
#include "zynqo.h"

namespace {

using zynfuzz::Input;

uint8_t kTables[2][256];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint32_t mode = in.Take(2);
  const int filter = int(mode % 3), channels = filter == 2 ? 2 : 1;
  const int width = int(in.Take(1) % 40), height = int(in.Take(1) % 40);
  const size_t rowBytes = size_t(width) * channels;
  uint8_t* picture = static_cast<uint8_t*>(malloc(rowBytes * height + 1));
  for (size_t i = 0; i < rowBytes * height; ++i) picture[i] = uint8_t(i * 37 + (i >> 5));
  // The block written may be up to 16x16 samples of the kernel; the destination has room for exactly that.
  const int dstStep = 16 * channels;
  uint8_t* dst = static_cast<uint8_t*>(malloc(size_t(dstStep) * 16));

  InterpolateICBlockParams_VC1_8u p = {};
  p.fieldPrediction = (mode >> 2) & 1;
  p.bottomField = p.fieldPrediction && ((mode >> 3) & 1);
  p.crossPadding = (mode >> 4) & 1;
  p.pLUT[0] = (mode >> 5) & 1 ? kTables[0] : nullptr;
  p.pLUT[1] = (mode >> 6) & 1 ? kTables[1] : nullptr;
  p.roundingControl = (mode >> 7) & 1;
  p.dx = int32_t((mode >> 8) & 3);
  p.dy = int32_t((mode >> 10) & 3);
  p.srcStep = int32_t(rowBytes);
  p.pSrc = picture + (p.bottomField && height > 1 ? rowBytes : 0);
  p.pDst = dst;
  p.dstStep = dstStep;
  p.frameSize = {width, height};
  p.blockSize = {int32_t(int8_t(in.Take(1))), int32_t(int8_t(in.Take(1)))};
  p.blockPos = {int32_t(in.Take(4)), int32_t(in.Take(4))};
  const ZynStatus s = filter == 0   ? zyniInterpolateICBicubicBlock_VC1_8u_C1R(&p)
                      : filter == 1 ? zyniInterpolateICBilinearBlock_VC1_8u_C1R(&p)
                                    : zyniInterpolateICBilinearBlock_VC1_8u_C2R(&p);
  if (s != StatusOk && s != StatusBadSize) abort();
  free(dst);
  free(picture);
  return 0;
}
