// The weighted predictions with weights, offsets, shifts and steps as a stream's slice header could give them,
// of either sign. Each block is an allocation of exactly the rows it spans, so a kernel that reads or writes past
// the block's last sample faults. A block weighed whole must equal the same block weighed in pieces (single rows, or
// halves two rows high), which reach other kernels: the unrolled macroblock walk, narrower ones, the row tails.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "fuzz_input.h"
#include "zynqo.h"

namespace {

using zynfuzz::Input;

// A block of `height` rows `step` samples apart (a negative step runs upwards), in an allocation that ends with its
// last sample.
template <class T>
struct Block {
  Block(Input& in, int width, int height, int step, int maxValue)
      : samples(size_t(height > 0 ? height - 1 : 0) * size_t(abs(step)) + size_t(width > 0 ? width : 0)) {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = T((i * 2654435761u ^ in.Take(1)) % (maxValue + 1u));
  }
  T* Origin(int height, int step) {
    return samples.data() + (step < 0 && height > 1 ? size_t(height - 1) * size_t(-step) : 0);
  }
  std::vector<T> samples;
};

// Weights as a header gives them mostly, and at times any 32-bit number.
int32_t Weight(Input& in) { return in.Take(1) & 1 ? int32_t(in.Take(4)) : int32_t(int8_t(in.Take(1))); }

// Weighs the block whole, then piece by piece (pieceW x pieceH) into a second copy of the destination: both must
// agree. Where the whole block is refused, so may the pieces be, and nothing is compared.
template <class T, class Weigh>
void WholeAndPieces(Input& in, int width, int height, int step, int maxValue, int pieceW, int pieceH, Weigh weigh) {
  Block<T> a(in, width, height, step, maxValue), b(in, width, height, step, maxValue);
  Block<T> whole(in, width, height, step, maxValue);
  Block<T> pieces = whole;
  T *const a0 = a.Origin(height, step), *const b0 = b.Origin(height, step);
  if (weigh(a0, b0, whole.Origin(height, step), width, height) != StatusOk || width < 1 || height < 1) return;
  for (int y = 0; y < height; y += pieceH)
    for (int x = 0; x < width; x += pieceW) {
      const ptrdiff_t at = ptrdiff_t(y) * step + x;
      if (weigh(a0 + at, b0 + at, pieces.Origin(height, step) + at, pieceW, pieceH) != StatusOk) abort();
    }
  if (whole.samples != pieces.samples) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const int form = in.Range(0, 6);
  // Mostly the power-of-two sizes that most forms take; at times any, which those refuse.
  const bool any = in.Take(1) % 4 == 0;
  const int width = any ? in.Range(0, 18) : 2 << in.Range(0, 3), height = any ? in.Range(0, 18) : 2 << in.Range(0, 3);
  const int step = (in.Take(1) & 1 ? -1 : 1) * (width + in.Range(0, 8));
  const int32_t logWD = in.Take(1) & 1 ? int32_t(in.Take(4)) : in.Range(0, 7);
  const int32_t w1 = Weight(in), w2 = Weight(in), o1 = Weight(in), o2 = Weight(in);
  // The implicit P3P1R form takes any size and is compared against single rows; the power-of-two forms against
  // halves two rows high.
  const int halfW = width > 2 ? width / 2 : width;
  switch (form) {
    case 0:
      WholeAndPieces<uint8_t>(in, width, height, step, 255, width, 1, [&](auto* a, auto* b, auto* d, int w, int h) {
        return zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(a, b, d, step, step, step, w1, w2, {w, h});
      });
      break;
    case 1:
      WholeAndPieces<uint8_t>(in, width, height, step, 255, halfW, 2, [&](auto* a, auto* b, auto* d, int w, int h) {
        return zyniBiDirWeightBlock_H264_8u_P3P1R(a, b, d, step, step, step, logWD, w1, o1, w2, o2, {w, h});
      });
      break;
    case 2:
      WholeAndPieces<uint8_t>(in, width, height, step, 255, halfW, 2, [&](auto* a, auto* b, auto* d, int w, int h) {
        return zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(a, b, d, step, step, w1, w2, {w, h});
      });
      break;
    case 3:
      // In place: the pieces' copy of the destination starts as the whole one does.
      WholeAndPieces<uint8_t>(in, width, height, step, 255, halfW, 2, [&](auto*, auto*, auto* d, int w, int h) {
        return zyniUniDirWeightBlock_H264_8u_C1R(d, step, logWD, w1, o1, {w, h});
      });
      break;
    case 4:
      WholeAndPieces<uint8_t>(in, width, height, step, 255, halfW, 2, [&](auto* a, auto*, auto* d, int w, int h) {
        return zyniWeightedAverage_H264_8u_C1IR(a, d, step, w1, w2, logWD, o1, {w, h});
      });
      break;
    case 5: {
      const int32_t bitDepth = in.Range(8, 14), maxValue = (1 << bitDepth) - 1;
      WholeAndPieces<uint16_t>(in, width, height, step, maxValue, halfW, 2,
                               [&](auto* a, auto* b, auto* d, int w, int h) {
                                 const BidirParams_H264_16u p{a, step, b, step, d, step, {w, h}, bitDepth};
                                 return zyniBidirWeight_H264_16u_P2P1R(&p, logWD, w1, o1, w2, o2);
                               });
      break;
    }
    default: {
      // Interleaved chroma: the width counts sample pairs, and the pieces are whole pairs.
      const int pairStep = (step < 0 ? -1 : 1) * (2 * width + abs(step) % 3);
      const ChromaWeightParams_H264 k1{logWD & 7, int8_t(w1), int8_t(w2), int8_t(o1), int8_t(o2)},
          k2{logWD & 7, int8_t(w2), int8_t(o1), int8_t(o2), int8_t(w1)};
      WholeAndPieces<uint8_t>(in, 2 * width, height, pairStep, 255, 2 * halfW, 2,
                              [&](auto* a, auto* b, auto* d, int w, int h) {
                                const BidirParams_H264_8u p{a, pairStep, b, pairStep, d, pairStep, {w / 2, h}};
                                return zyniBiDirWeightBlock_H264_8u_C2R(&p, &k1, &k2);
                              });
      break;
    }
  }
  return 0;
}
