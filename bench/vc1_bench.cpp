// VC-1 block tools: one row per hot family, each over eight blocks in turn so that no call waits on the last.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

#include "support/random.h"
#include "zynqo.h"

namespace {

constexpr int kStep = 64;

struct Planes {
  alignas(64) uint8_t ref[48 * kStep];
  alignas(64) uint8_t dst[48 * kStep];
  alignas(64) int16_t coeffs[8][64];
  alignas(64) int16_t work[8][64];
  alignas(64) int16_t smooth[8][2][16 * 8];
  uint8_t lut[2][256];
  Planes() {
    zyntest::Random random(7);
    for (auto& v : ref) v = uint8_t(64 + random.Uniform(0, 127));
    // Only the first ten values of a block can be non-zero: at eight values a row, that is row 0
    // and two values of row 1.
    for (auto& block : coeffs)
      for (int i = 0; i < 64; ++i) block[i] = int16_t(i < 10 ? random.Uniform(-300, 300) : 0);
    // Both tables invert, 200 becoming 55. No integer equals 255 minus itself, so a lookup changes
    // each sample.
    for (auto& t : lut)
      for (int v = 0; v < 256; ++v) t[v] = uint8_t(255 - v);
  }
};
Planes& planes() {
  // Static storage is zeroed before the constructor runs, so dst, work and smooth, which the
  // constructor leaves alone, start as zeros.
  static Planes p;
  return p;
}

// Starts at row 8 and columns 8 to 29, so a 16 x 16 block ends at column 44 at the latest.
uint8_t* RefAt(int i) { return planes().ref + 8 * kStep + 8 + 3 * (i & 7); }
// Four blocks fill a 64-byte row, so the other four start one row lower: i = 5 adds 80 bytes,
// which is row 9, column 16.
uint8_t* DstAt(int i) { return planes().dst + 8 * kStep + 16 * (i & 7); }

using Body = std::function<void(int i)>;
struct Row {
  const char* name;
  Body body;
};

InterpolateQPParams_VC1_8u Record(int i, int dx, int dy, Size size) {
  // Filled by position, so the order must follow the fields of the struct.
  return {RefAt(i), kStep, DstAt(i), kStep, dx, dy, size, 0};
}

InterpolateICBlockParams_VC1_8u BlockRecord(int i, bool tables, int x) {
  InterpolateICBlockParams_VC1_8u p = {};
  p.pSrc = planes().ref;
  p.srcStep = kStep;
  p.pDst = DstAt(i);
  p.dstStep = kStep;
  p.pLUT[0] = tables ? planes().lut[0] : nullptr;
  p.pLUT[1] = tables ? planes().lut[1] : nullptr;
  p.frameSize = {kStep, 48};
  p.blockSize = {8, 8};
  // A negative x puts the block partly outside the frame: with x = -3 and i = 0 it covers columns
  // -3 to 4, and from i = 3 on it lies inside.
  p.blockPos = {x + (i & 7), 8};
  p.dx = 1;
  p.dy = 2;
  return p;
}

const Row kRows[] = {
    {"Bicubic16x16_dx1dy3",
     [](int i) {
       const auto p = Record(i, 1, 3, {16, 16});
       zyniInterpolateQPBicubic_VC1_8u_C1R(&p);
     }},
    {"Bicubic8x8_dx2dy2",
     [](int i) {
       const auto p = Record(i, 2, 2, {8, 8});
       zyniInterpolateQPBicubic_VC1_8u_C1R(&p);
     }},
    {"Bilinear8x8_C1_dx1dy3",
     [](int i) {
       const auto p = Record(i, 1, 3, {8, 8});
       zyniInterpolateQPBilinear_VC1_8u_C1R(&p);
     }},
    {"Bilinear8x8_C2_dx3dy1",
     [](int i) {
       const auto p = Record(i, 3, 1, {8, 8});
       zyniInterpolateQPBilinear_VC1_8u_C2R(&p);
     }},
    {"ICBilinear8x8_InPlace",
     [](int i) {
       const auto p = BlockRecord(i, false, 8);
       zyniInterpolateICBilinearBlock_VC1_8u_C1R(&p);
     }},
    {"ICBicubic8x8_Tables",
     [](int i) {
       const auto p = BlockRecord(i, true, -3);
       zyniInterpolateICBicubicBlock_VC1_8u_C1R(&p);
     }},
    {"DeblockingLuma_VerEdge", [](int i) { zyniFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(DstAt(i) + 8, 8, kStep, 0); }},
    {"DeblockingLuma_HorEdge",
     [](int i) { zyniFilterDeblockingLuma_HorEdge_VC1_8u_C1IR(DstAt(i) + 4 * kStep, 8, kStep, 0); }},
    {"SmoothingLuma_VerEdge",
     [](int i) {
       // The 128 values serve here as 16 rows of 8 (a step of 16 bytes), starting at column 6.
       int16_t(&b)[2][128] = planes().smooth[i & 7];
       zyniSmoothingLuma_VerEdge_VC1_16s8u_C1R(b[0] + 6, 16, b[1], 16, DstAt(i) + 8, kStep, 0, 15);
     }},
    {"SmoothingLuma_HorEdge",
     [](int i) {
       // Here the same 128 values are 8 rows of 16 (a step of 32 bytes), starting at row 6.
       int16_t(&b)[2][128] = planes().smooth[i & 7];
       zyniSmoothingLuma_HorEdge_VC1_16s8u_C1R(b[0] + 6 * 16, 32, b[1], 32, DstAt(i) + 2 * kStep, kStep, 15);
     }},
    {"Transform8x8Inv",
     [](int i) {
       // Results go to work, so the coefficients are not overwritten and each round starts from
       // the same input.
       zyniTransform8x8Inv_VC1_16s_C1R(planes().coeffs[i & 7], 16, planes().work[i & 7], 16, Size{8, 8});
     }},
    {"Transform8x8Fwd",
     [](int i) { zyniTransform8x8Fwd_VC1_16s_C1R(planes().coeffs[i & 7], 16, planes().work[i & 7], 16); }},
    {"QuantInvInterUniform8x8",
     [](int i) {
       Size nz;
       zyniQuantInvInterUniform_VC1_16s_C1R(planes().coeffs[i & 7], 16, planes().work[i & 7], 16, 9, Size{8, 8}, &nz);
     }},
    {"Hadamard8x8Sum_8u16s",
     [](int i) {
       uint32_t sum;
       zyniHadamard8x8Sum_VC1_8u16s(RefAt(i), kStep, planes().work[i & 7], &sum);
     }},
};

void Run(benchmark::State& state, const Row* row) {
  int i = 0;
  for (auto _ : state) {
    // The index is passed on unmasked; RefAt, DstAt, BlockRecord and the bodies that index arrays
    // themselves reduce it to 0 to 7, and a new row must do so too.
    row->body(i++);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// Must follow kRows, whose rows are built just before this loop reads them.
const int kRegistered = [] {
  for (const Row& row : kRows) benchmark::RegisterBenchmark((std::string("VC1/") + row.name).c_str(), Run, &row);
  return 0;
}();

}  // namespace
