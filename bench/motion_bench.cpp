// Motion estimation and compensation: one row per hot family, on blocks inside a plane with a 192-byte step.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "support/random.h"
#include "zynqo.h"

namespace {

// Steps are in bytes: the next row of a block lies kStep further on in the 8-bit planes and 2 *
// kStep further on in the 16-bit ones.
constexpr int kStep = 192;

struct Planes {
  std::vector<uint8_t> src, ref, dst;
  std::vector<uint16_t> src16, ref16;
  std::vector<int16_t> residual, out16;
  int32_t out32[16];
  uint16_t sad16[64];
  // Each plane holds 32 rows. Blocks start at row 8, so a 16-row block ends at row 23 and eight
  // rows stay free above and below it.
  Planes() : src(32 * kStep), ref(32 * kStep), dst(32 * kStep), src16(32 * kStep), ref16(32 * kStep) {
    zyntest::Random random(7);
    for (size_t i = 0; i < src.size(); ++i) {
      // The two planes are separate draws, so a reference block is unrelated noise and not a
      // shifted copy of its source.
      src[i] = uint8_t(random.Uniform(0, 255));
      ref[i] = uint8_t(random.Uniform(0, 255));
      src16[i] = uint16_t(random.Uniform(0, 1023));
      ref16[i] = uint16_t(random.Uniform(0, 1023));
    }
    // 256 values make one 16 x 16 residual, which MC16x16 reads with a step of 32 bytes, that is
    // 16 values a row.
    residual = random.Vector<int16_t>(256, -40, 40);
    out16.resize(512);
  }
  // Block k of eight: sources on 16-byte boundaries, references off them.
  const uint8_t* Src(int k) const { return src.data() + 8 * kStep + 16 + 16 * (k & 7); }
  // k = 0 to 7 start at columns 5, 12, 19 and so on up to 54: eight different offsets within 16
  // bytes, none of them 0.
  const uint8_t* Ref(int k) const { return ref.data() + 8 * kStep + 5 + 7 * (k & 7); }
  uint8_t* Dst(int k) { return dst.data() + 8 * kStep + 16 + 16 * (k & 7); }
};

Planes& P() {
  // Built on the first call, which a row makes inside the timed loop; later calls only pass the
  // guard of the static.
  static Planes planes;
  return planes;
}

struct Row {
  const char* name;
  std::function<void(int)> call;
};

const Row kRows[] = {
    {"SAD16x16", [](int k) { zyniSAD16x16_8u32s(P().Src(k), kStep, P().Ref(k), kStep, P().out32, 0); }},
    {"SAD16x16/unaligned", [](int k) { zyniSAD16x16_8u32s(P().Src(k) + 1, kStep, P().Ref(k), kStep, P().out32, 0); }},
    {"SAD16x16/both", [](int k) { zyniSAD16x16_8u32s(P().Src(k), kStep, P().Ref(k), kStep, P().out32, 12); }},
    {"SAD8x8", [](int k) { zyniSAD8x8_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32, 0); }},
    {"SAD8x8/both", [](int k) { zyniSAD8x8_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32, 12); }},
    {"SAD8x16", [](int k) { zyniSAD8x16_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32, 0); }},
    {"SAD8x4", [](int k) { zyniSAD8x4_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32, 0); }},
    {"SAD16x16xN/8", [](int k) { zyniSAD16x16xN_8u16u_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().sad16, 8); }},
    {"SAD16x16Blocks4x4",
     [](int k) { zyniSAD16x16Blocks4x4_8u16u(P().Src(k), kStep, P().Ref(k), kStep, P().sad16, 0); }},
    {"SAD16x16_16u",
     [](int k) {
       // The offsets count samples while the steps count bytes. This row indexes the planes itself
       // and relies on Run to keep k below 8: at k = 7 the source covers columns 112 to 127.
       zyniSAD16x16_16u32s_C1R(P().src16.data() + 16 * k, 2 * kStep, P().ref16.data() + 7 * k, 2 * kStep, P().out32, 0);
     }},
    {"SqrDiff16x16", [](int k) { zyniSqrDiff16x16_8u32s(P().Src(k), kStep, P().Ref(k), kStep, 0, P().out32); }},
    {"SATD16x16", [](int k) { zyniSATD16x16_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32); }},
    {"SATD8x8", [](int k) { zyniSATD8x8_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32); }},
    {"SATD4x4", [](int k) { zyniSATD4x4_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32); }},
    {"SAT8x8D", [](int k) { zyniSAT8x8D_8u32s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out32); }},
    {"Variance16x16", [](int k) { zyniVariance16x16_8u32s(P().Src(k), kStep, P().out32); }},
    {"Sub8x8", [](int k) { zyniSub8x8_8u16s_C1R(P().Src(k), kStep, P().Ref(k), kStep, P().out16.data(), 16); }},
    {"Copy16x16HP/both", [](int k) { zyniCopy16x16HP_8u_C1R(P().Ref(k), kStep, P().Dst(k), kStep, 3, 0); }},
    {"InterpolateAverage16x16/h",
     [](int k) { zyniInterpolateAverage16x16_8u_C1IR(P().Ref(k), kStep, P().Dst(k), kStep, 1, 0); }},
    {"MC16x16/h",
     [](int k) { zyniMC16x16_8u_C1(P().Ref(k), kStep, P().residual.data(), 32, P().Dst(k), kStep, 8, 0); }},
    {"MC8x8B/both,v",
     [](int k) {
       // Ref wraps k + 3, so k = 6 takes block 1 as the second reference, and the two references
       // differ for each k.
       zyniMC8x8B_8u_C1(P().Ref(k), kStep, 12, P().Ref(k + 3), kStep, 4, P().residual.data(), 16, P().Dst(k), kStep, 0);
     }},
    {"GetDiff16x16/both",
     [](int k) {
       zyniGetDiff16x16_8u16s_C1(P().Src(k), kStep, P().Ref(k), kStep, P().out16.data(), 32, nullptr, 0, 12, 0);
     }},
};

void Run(benchmark::State& state, const Row* row) {
  int k = 0;
  for (auto _ : state) row->call(k++ & 7);
  state.SetItemsProcessed(state.iterations());
}

// Must stay below kRows: variables of one file are initialized in order, and the loop needs
// finished rows. The benchmarks keep &row, which stays valid because kRows lives as long as the
// program.
const bool kRegistered = [] {
  for (const Row& row : kRows) benchmark::RegisterBenchmark((std::string("Motion/") + row.name).c_str(), Run, &row);
  return true;
}();

}  // namespace
