// The block interpolators on small pictures and arbitrary vectors: the block lies inside the picture, so no
// vector may make a call read outside it. Each picture is an allocation of its exact size.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fuzz_input.h"
#include "zynqo.h"

namespace {

using zynfuzz::Input;

template <class T>
std::vector<T> Picture(Input& in, int width, int height, int maxValue) {
  std::vector<T> samples(size_t(width) * height);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = T((i * 2654435761u + in.Take(1)) % (maxValue + 1));
  return samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const int form = int(in.Take(1) % 7);
  const int frameW = 1 + int(in.Take(1) % 40), frameH = 1 + int(in.Take(1) % 40);
  const bool chroma = form >= 2;
  const int unit = chroma ? 2 : 4;
  // A block size the call accepts, at a position that keeps it inside the picture.
  const int w = unit * (1 + int(in.Take(1) % (chroma ? 7 : 7))), h = unit * (1 + int(in.Take(1) % 8));
  if (w > frameW || h > frameH) return 0;
  const int x = int(in.Take(1) % (frameW - w + 1)), y = int(in.Take(1) % (frameH - h + 1));
  Point mv{int32_t(in.Take(4)), int32_t(in.Take(4))};
  if (in.Take(1) & 1) mv = {int32_t(int8_t(mv.x)), int32_t(int8_t(mv.y))};
  const int channels = form == 5 || form == 6 ? 2 : 1;
  const bool wide = form == 1 || form == 3;
  if (wide) {
    std::vector<uint16_t> p0 = Picture<uint16_t>(in, frameW, frameH, 1023),
                          p1 = Picture<uint16_t>(in, frameW, frameH, 1023);
    std::vector<uint16_t> d0(size_t(w) * h), d1(size_t(w) * h);
    const InterpolateBlockParams_16u p{
        {p0.data(), p1.data()}, frameW, {d0.data(), d1.data()}, w, {frameW, frameH}, {w, h}, {x, y}, mv, 10};
    return form == 1 ? (zyniInterpolateLumaBlock_H264_16u_P1R(&p), 0)
                     : (zyniInterpolateChromaBlock_H264_16u_P2R(&p), 0);
  }
  std::vector<uint8_t> p0 = Picture<uint8_t>(in, frameW * channels, frameH, 255);
  std::vector<uint8_t> p1 = Picture<uint8_t>(in, frameW, frameH, 255);
  std::vector<uint8_t> d0(size_t(w) * channels * h), d1(size_t(w) * h);
  const InterpolateBlockParams_8u p{{p0.data(), p1.data()},
                                    frameW * channels,
                                    {d0.data(), d1.data()},
                                    form == 5 ? w * 2 : w,
                                    {frameW, frameH},
                                    {w, h},
                                    {x, y},
                                    mv};
  switch (form) {
    case 0:
      zyniInterpolateLumaBlock_H264_8u_P1R(&p);
      break;
    case 2:
      if (channels == 1) {
        // Both planes share the step: the second one is laid out as the first.
        zyniInterpolateChromaBlock_H264_8u_P2R(&p);
      }
      break;
    case 4:
      break;
    case 5:
      zyniInterpolateChromaBlock_H264_8u_C2C2R(&p);
      break;
    case 6: {
      InterpolateBlockParams_8u q = p;
      q.dstStep = w;
      zyniInterpolateChromaBlock_H264_8u_C2P2R(&q);
      break;
    }
  }
  return 0;
}
