// H.264 inter prediction and deblocking: one row a hot family, on a macroblock inside a random picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/random.h"
#include "zynqo.h"

namespace {

// The distance between rows, in samples, for the 8-bit and the 16-bit planes alike; both are 64 x
// 64.
constexpr int kStep = 64;

struct Picture {
  std::vector<uint8_t> ref, dst;
  std::vector<uint16_t> ref16, dst16;
  Picture() : ref(kStep * 64), dst(kStep * 64), ref16(kStep * 64), dst16(kStep * 64) {
    zyntest::Random random(7);
    // The noise is kept small so that deblocking finds edges to filter: two samples differ by at
    // most 12, below the alpha of 25 used there. The 16-bit plane differs by at most 48, below its
    // alpha of 100.
    for (auto& v : ref) v = uint8_t(128 + random.Uniform(-6, 6));
    for (auto& v : ref16) v = uint16_t(512 + random.Uniform(-24, 24));
    dst = ref;
    dst16 = ref16;
  }
  // There is no range check: x and y must both be from 0 to 63.
  const uint8_t* At(int x, int y) const { return ref.data() + y * kStep + x; }
};
// Built on first use and shared by all the benchmarks here. Those that write touch only dst and
// dst16, so the reference planes stay the same for the others.
const Picture& Shared() {
  static const Picture picture;
  return picture;
}

void LumaInterpolation(benchmark::State& state) {
  const Picture& p = Shared();
  std::vector<uint8_t> out(16 * 16);
  const int dx = int(state.range(0)), dy = int(state.range(1)), side = int(state.range(2));
  for (auto _ : state) {
    // The six-tap filter reads 2 samples before the block and 3 after it. From (16, 16) with side
    // 16 that spans 14 to 34, well inside the picture.
    zyniInterpolateLuma_H264_8u_C1R(p.At(16, 16), kStep, out.data(), 16, dx, dy, {side, side});
    benchmark::DoNotOptimize(out.data());
  }
}
// Each triple is dx, dy and the block side, with the offsets in quarter samples: a horizontal
// half, the centre, and two diagonal quarter positions on smaller blocks.
BENCHMARK(LumaInterpolation)->Args({2, 0, 16})->Args({2, 2, 16})->Args({1, 3, 8})->Args({3, 1, 4});

void LumaInterpolation16u(benchmark::State& state) {
  const Picture& p = Shared();
  std::vector<uint16_t> out(16 * 16);
  const InterpolateParams_H264_16u params{p.ref16.data() + 16 * kStep + 16, kStep, out.data(), 16, 1, 1, {16, 16}, 10};
  for (auto _ : state) {
    zyniInterpolateLuma_H264_16u_C1R(&params);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(LumaInterpolation16u);

void LumaBlockAtTheEdge(benchmark::State& state) {
  const Picture& p = Shared();
  std::vector<uint8_t> out(16 * 16);
  // The vector is in quarter samples, so -9 and -7 move the block at (0, 0) to -2.25 and -1.75. It
  // reaches over the left and upper borders, where samples must be extended.
  const InterpolateBlockParams_8u params{
      {p.ref.data(), nullptr}, kStep, {out.data(), nullptr}, 16, {64, 64}, {16, 16}, {0, 0}, {-9, -7}};
  for (auto _ : state) {
    zyniInterpolateLumaBlock_H264_8u_P1R(&params);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(LumaBlockAtTheEdge);

void ChromaInterpolation(benchmark::State& state) {
  const Picture& p = Shared();
  std::vector<uint8_t> out(8 * 8);
  for (auto _ : state) {
    // Chroma offsets are in eighths. 3 and 5 weight the four neighbours by 15, 9, 25 and 15, which
    // add up to 64, so none of them drops out.
    zyniInterpolateChroma_H264_8u_C1R(p.At(8, 8), kStep, out.data(), 8, 3, 5, {8, 8});
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(ChromaInterpolation);

void Weighting(benchmark::State& state) {
  Picture& p = const_cast<Picture&>(Shared());
  for (auto _ : state) {
    // Weight 32 with a shift of 5 is a factor of one, (130 * 32 + 16) >> 5 = 130, so repeated
    // passes in place do not drive dst towards black or white. The implicit weights 24 and 40 add
    // up to 64.
    if (state.range(0) == 0)
      zyniUniDirWeightBlock_H264_8u_C1R(p.dst.data(), kStep, 5, 32, 0, {16, 16});
    else
      zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(p.ref.data(), p.ref.data() + 16, p.dst.data(), kStep, kStep, kStep, 24,
                                                 40, {16, 16});
    benchmark::DoNotOptimize(p.dst.data());
  }
}
BENCHMARK(Weighting)->Arg(0)->Arg(1);

void Deblocking(benchmark::State& state) {
  Picture& p = const_cast<Picture&>(Shared());
  const uint8_t alpha[4] = {25, 25, 25, 25}, beta[4] = {8, 8, 8, 8},
                tc0[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  uint8_t bs[16];
  // Strength 4, the strong filter, is set only for the first edge of case 1, since H.264 reserves
  // it for macroblock borders. All other edges get 2.
  for (int i = 0; i < 16; ++i) bs[i] = i < 4 && state.range(0) == 1 ? 4 : 2;
  // One macroblock in from the corner, because filtering the outer edge also reads and changes
  // samples to the left or above.
  uint8_t* mb = p.dst.data() + 16 * kStep + 16;
  // The 8-bit thresholds times four, as 10-bit samples need: 25 becomes 100, 8 becomes 32 and 1
  // becomes 4.
  const uint16_t a16[2] = {100, 100}, b16[2] = {32, 32}, t16[16] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  const DeblockingParams_16u d16{p.dst16.data() + 16 * kStep + 16, kStep, a16, b16, t16, bs, 10};
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        zyniFilterDeblockingLuma_VerEdge_H264_8u_C1IR(mb, kStep, alpha, beta, tc0, bs);
        break;
      case 1:
        zyniFilterDeblockingLuma_HorEdge_H264_8u_C1IR(mb, kStep, alpha, beta, tc0, bs);
        break;
      case 2:
        zyniFilterDeblockingChroma_VerEdge_H264_8u_C1IR(mb, kStep, alpha, beta, tc0, bs);
        break;
      case 3:
        zyniFilterDeblockingLumaHorEdge_H264_16u_C1IR(&d16);
        break;
      default:
        zyniFilterDeblockingLumaVerEdge_H264_16u_C1IR(&d16);
        break;
    }
    benchmark::DoNotOptimize(mb);
  }
}
BENCHMARK(Deblocking)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

}  // namespace
