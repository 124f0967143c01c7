// Video processing: one row a filter, each over one 1920 x 1080 picture (frames a second = 1 / time).
#include <benchmark/benchmark.h>

#include <vector>

#include "support/random.h"
#include "zynqo.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Five related frames of noisy content that moves a little from one to the next, and room for any output.
struct Frames {
  std::vector<uint8_t> f[5];
  std::vector<uint8_t> out, out2, out3, work;
  Frames() {
    zyntest::Random random(7);
    for (int k = 0; k < 5; ++k) {
      // Two bytes a pixel, enough for a 4:2:2 picture. The one-plane filters read the same bytes
      // with a step of kW and so use the first half.
      f[k].resize(size_t(2 * kW) * kH);
      for (size_t i = 0; i < f[k].size(); ++i) {
        const size_t x = i % (2 * kW), y = i / (2 * kW);
        // The pattern shifts by two bytes from frame to frame, and the noise is drawn anew for
        // each. The remainder is at most 199 and the noise at most 8, so the sum stays within a
        // byte.
        f[k][i] = uint8_t((x + 2 * k + y / 3) % 200 + random.Uniform(0, 8));
      }
    }
    // The 16 extra rows are headroom. All three outputs have this size, so each can take any plane
    // the rotations write.
    out.resize(size_t(2 * kW) * (kH + 16));
    out2.resize(out.size());
    out3.resize(out.size());
    work.resize(size_t(2) * (kW + 3) * (kH + 3));
  }
  const uint8_t* F(int k) const { return f[k].data(); }
};

const Frames& Pictures() {
  static const Frames frames;
  return frames;
}

using Run = void (*)(Frames&);

void Triangle(Frames& p) { zyniDeinterlaceFilterTriangle_8u_C1R(p.F(0), kW, p.out.data(), kW, kW, kH, 160, 0); }
void Triangle2(Frames& p) {
  // Two bytes a pixel make a row 3840 bytes long, while the width is still given in pixels.
  zyniDeinterlaceFilterTriangle_8u_C2R(p.F(0), 2 * kW, p.out.data(), 2 * kW, kW, kH, 160, 0);
}
void MotionAdaptive(Frames& p) {
  const uint8_t* src[4] = {p.F(0), p.F(1), p.F(2), p.F(3)};
  zyniDeinterlaceMotionAdaptive_8u_C1(src, kW, p.out.data(), kW, kW, kH, 7, 0, 0, 1, 1);
}
// The doubled source step with half the height takes every other line of the one-plane view, 540
// lines in all.
void EdgeDetect(Frames& p) { zyniDeinterlaceEdgeDetect_8u_C1R(p.F(0), 2 * kW, p.out.data(), kW, kW, kH / 2, 0, 1); }
void MedianThreshold(Frames& p) {
  zyniDeinterlaceMedianThreshold_8u_C1R(p.F(0), kW, p.out.data(), kW, kW, kH, 8, 1, 1);
}
void Blend(Frames& p) {
  // Created on the first call and kept for the rest of the run, so later passes time the filter
  // alone. The other filters with a context or state do the same.
  static BlendDeinterlaceContext* ctx = [] {
    int32_t t[2] = {10, 30};
    double c[2] = {0.0, 1.0};
    BlendDeinterlaceContext* s = nullptr;
    zyniDeinterlaceBlendInitAlloc_8u_C1(3, 3, t, c, &s);
    return s;
  }();
  const uint8_t* src[3] = {p.F(0), p.F(1), p.F(2)};
  zyniDeinterlaceBlend_8u_C1(src, kW, p.out.data(), kW, kW, kH, 0, 0, 1, ctx);
}
void Blend2(Frames& p) {
  static BlendDeinterlaceContext* ctx = [] {
    int32_t t[2] = {10, 30};
    double c[2] = {0.0, 1.0};
    BlendDeinterlaceContext* s = nullptr;
    zyniDeinterlaceBlendInitAlloc_8u_C2(3, 3, t, c, &s);
    return s;
  }();
  zyniDeinterlaceBlend_8u_C2(p.F(0), 2 * kW, p.F(1), 2 * kW, p.F(2), 2 * kW, p.out.data(), 2 * kW, kW, kH, 0, 0, 1,
                             ctx);
}
void CastStill(Frames& p) {
  // F(1) is passed twice, as the picture and as one of its neighbours, so these two do not differ
  // anywhere; CastMoving passes F(0) as that neighbour instead.
  zyniFilterDenoiseCAST_8u_C1R(p.F(1), p.F(1), kW, p.F(2), kW, Size{kW, kH}, p.out.data(), kW, nullptr, nullptr);
}
void CastMoving(Frames& p) {
  zyniFilterDenoiseCAST_8u_C1R(p.F(1), p.F(0), kW, p.F(2), kW, Size{kW, kH}, p.out.data(), kW, nullptr, nullptr);
}
void Cast422(Frames& p) {
  zyniFilterDenoiseCASTYUV422_8u_C2R(p.F(1), p.F(0), 2 * kW, p.F(2), 2 * kW, Size{kW, kH}, p.out.data(), 2 * kW,
                                     nullptr, nullptr);
}
template <int Radius>
void Adaptive(Frames& p) {
  // Each Radius has its own copy of this static, so the 3x3 and 5x5 rows never share a state set
  // up for the other size.
  static DenoiseAdaptiveState* state = [] {
    DenoiseAdaptiveState* s = nullptr;
    zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, kW - 16, kH - 16, Radius, Radius);
    return s;
  }();
  const uint8_t* src[3] = {p.F(0), p.F(1), p.F(2)};
  // The region starts at (8, 8) and measures 1904 x 1064, leaving a border of eight pixels on each
  // side. It has to match the size given to the initializer above.
  zyniFilterDenoiseAdaptive_8u_C1R(src, kW, p.out.data(), kW, kW, kH, 8, 8, kW - 16, kH - 16, Radius, Radius, 10, 3,
                                   state);
}
void Mosquito(Frames& p) {
  static DenoiseMosquitoState* state = [] {
    DenoiseMosquitoState* s = nullptr;
    zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&s, kW, kH);
    return s;
  }();
  const uint8_t* src[2] = {p.F(0), p.F(1)};
  zyniFilterDenoiseMosquito_8u_C1R(src, kW, p.out.data(), kW, kW, kH, 0, 0, kW, kH, state);
}
void Smooth(Frames& p) {
  zyniFilterDenoiseSmooth_8u_C1R(p.F(0), kW, p.out.data(), kW, kW, kH, 0, 0, kW, kH, 8, p.work.data());
}
template <int Rotation>
void Rotate420(Frames& p) {
  const bool quarter = Rotation == 1 || Rotation == 2;
  // A quarter turn makes the 1080 lines the new width, and 1088 is the next multiple of 16 above
  // it; the chroma steps are then 544. Otherwise the steps are 1920 and 960.
  const int32_t ys = quarter ? 1088 : kW;
  uint8_t* dst[3] = {p.out.data(), p.out2.data(), p.out3.data()};
  const int32_t steps[3] = {ys, ys / 2, ys / 2};
  zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(p.F(0), 2 * kW, Size{kW, kH}, dst, steps, Rotation);
}
template <int Rotation>
void Rotate420Planar(Frames& p) {
  const bool quarter = Rotation == 1 || Rotation == 2;
  const int32_t ys = quarter ? 1088 : kW;
  uint8_t* dst[3] = {p.out.data(), p.out2.data(), p.out3.data()};
  const int32_t steps[3] = {ys, ys / 2, ys / 2};
  // The full-width plane comes second, as its step of kW in srcSteps shows; the half-width planes
  // before and after it are borrowed from other frames.
  const uint8_t* src[3] = {p.F(1), p.F(0), p.F(2)};
  const int32_t srcSteps[3] = {kW / 2, kW, kW / 2};
  zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(src, srcSteps, Size{kW, kH}, dst, steps, Rotation);
}
template <int Zoom>
void ResizeRgb(Frames& p) {
  // The step stays at 3840 bytes, a full row of 1920 16-bit pixels, for each Zoom. The cast is
  // there because the output buffer is declared as bytes.
  zyniResizeCCRotate_8u_C2R(p.F(0), 2 * kW, Size{kW, kH}, reinterpret_cast<uint16_t*>(p.out.data()), 2 * kW, Zoom, 2, 0,
                            2);
}

struct Row {
  const char* name;
  Run run;
};

const Row kRows[] = {
    {"DeinterlaceFilterTriangle", Triangle},
    {"DeinterlaceFilterTriangle_C2R", Triangle2},
    {"DeinterlaceMotionAdaptive", MotionAdaptive},
    {"DeinterlaceEdgeDetect", EdgeDetect},
    {"DeinterlaceMedianThreshold", MedianThreshold},
    {"DeinterlaceBlend", Blend},
    {"DeinterlaceBlend_C2", Blend2},
    {"FilterDenoiseCAST/still", CastStill},
    {"FilterDenoiseCAST/moving", CastMoving},
    {"FilterDenoiseCASTYUV422", Cast422},
    {"FilterDenoiseAdaptive/3x3", Adaptive<1>},
    {"FilterDenoiseAdaptive/5x5", Adaptive<2>},
    {"FilterDenoiseMosquito", Mosquito},
    {"FilterDenoiseSmooth", Smooth},
    {"CbYCr422ToYCbCr420_Rotate/none", Rotate420<0>},
    {"CbYCr422ToYCbCr420_Rotate/counter-clockwise", Rotate420<1>},
    {"CbYCr422ToYCbCr420_Rotate/clockwise", Rotate420<2>},
    {"CbYCr422ToYCbCr420_Rotate/half", Rotate420<3>},
    {"CbYCr422ToYCbCr420_Rotate_P3R/none", Rotate420Planar<0>},
    {"CbYCr422ToYCbCr420_Rotate_P3R/clockwise", Rotate420Planar<2>},
    {"ResizeCCRotate/2", ResizeRgb<2>},
    {"ResizeCCRotate/4", ResizeRgb<4>},
    {"ResizeCCRotate/8", ResizeRgb<8>},
};

[[maybe_unused]] const bool registered = [] {
  for (const Row& row : kRows)
    benchmark::RegisterBenchmark(row.name, [run = row.run](benchmark::State& state) {
      // The first use builds the frames here, before the loop, so that work is not timed. The rows
      // share these frames and the output buffers.
      Frames& p = const_cast<Frames&>(Pictures());
      for (auto _ : state) {
        run(p);
        benchmark::DoNotOptimize(p.out.data());
      }
      state.SetItemsProcessed(state.iterations());  // pictures
    })->Unit(benchmark::kMillisecond);
  // Registration is done once the loop ends. Each benchmark holds its own copy of the function
  // pointer and does not refer back to kRows.
  return true;
}();

}  // namespace
