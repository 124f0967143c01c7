// AVS: coefficient decoding, block reconstruction, luma interpolation and the loop filter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "avs/standard_tables.h"
#include "support/bits.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

// Intra blocks of six to twelve coefficients, levels mostly 1 to 3, coded as the standard's encoder
// would: regular codes where the table has the pair, escapes elsewhere, and the end of block.
std::vector<uint32_t> IntraStream(int blocks) {
  using zynqo::avs::kIntraLumaVLC;
  zyntest::Random random(1);
  std::string bits;
  // Appends n as an Exp-Golomb code of order k: top - k zeros, then n + 2^k in binary from its
  // leading one. For n = 5 and k = 2, v is 9 (1001) and top is 3, which gives 01001.
  auto golomb = [&](uint32_t n, int k) {
    const uint32_t v = n + (1u << k);
    const int top = 31 - __builtin_clz(v);
    bits += std::string(size_t(top - k), '0');
    for (int b = top; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
  };
  for (int b = 0; b < blocks; ++b) {
    // Both restart with each block, since the choice of table depends on the levels already coded
    // in that block.
    int table = 0, largest = 0;
    const int coefficients = int(random.Uniform(6, 12));
    for (int i = 0; i < coefficients; ++i) {
      const int run = random.Uniform(0, 2) ? 0 : int(random.Uniform(1, 3));
      const int magnitude = random.Uniform(0, 3) ? 1 : int(random.Uniform(2, 4));
      const int level = random.Coin() ? magnitude : -magnitude;
      // Stays -1 when no entry of the current table has this run and signed level, which selects
      // the escape below.
      int code = -1;
      for (int c = 0; c < 59; ++c)
        if (kIntraLumaVLC[table].pairs[c].run == run && kIntraLumaVLC[table].pairs[c].level == level) code = c;
      if (code >= 0) {
        golomb(uint32_t(code), 2);
      } else {
        // Table indices end at 58, so escape numbers start at 59 and carry the run and the sign:
        // run 2 with a positive level gives 59 + 4 + 1 = 64.
        golomb(uint32_t(59 + 2 * run + (level > 0)), 2);
        // The second escape code holds the magnitude less the table's reference level for this
        // run, or less 1 for runs past maxRun. Magnitude 3 with such a run is sent as 2.
        golomb(
            uint32_t(magnitude - (run <= kIntraLumaVLC[table].maxRun ? kIntraLumaVLC[table].referenceLevel[run] : 1)),
            1);
      }
      // The table changes after the pair is written, and only when the magnitude is a new maximum,
      // so a pair is coded with the table its predecessors chose.
      if (magnitude > largest) {
        largest = magnitude;
        table = magnitude == 1 ? 1 : magnitude == 2 ? 2 : magnitude <= 4 ? 3 : 4;
      }
    }
    // The entry with run 64 ends the block. It is looked up in the table left by the last
    // coefficient, as its index may differ between tables.
    for (int c = 0; c < 59; ++c)
      if (kIntraLumaVLC[table].pairs[c].run == 64) golomb(uint32_t(c), 2);
  }
  return zyntest::WordsFromBits(bits, 2);
}

void DecodeLumaBlockIntra(benchmark::State& state) {
  const int blocks = 1024;
  const auto words = IntraStream(blocks);
  int16_t block[64];
  int32_t count;
  for (auto _ : state) {
    // Pointer and bit offset are rewound for each pass, and the calls within a pass share them to
    // go from block to block.
    const uint32_t* p = words.data();
    int32_t offset = 31;
    for (int b = 0; b < blocks; ++b) zyniDecodeLumaBlockIntra_AVS_1u16s(&p, &offset, &count, block, 0);
    benchmark::DoNotOptimize(block);
  }
  state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(DecodeLumaBlockIntra);

void ReconstructLumaInter(benchmark::State& state) {
  zyntest::Random random(2);
  std::vector<int16_t> levels(4 * 64, 0);
  for (int i = 0; i < 4 * 64; i += 5) levels[size_t(i)] = int16_t(random.Uniform(-8, 8));
  std::vector<uint8_t> plane(32 * 32, 128);
  const int32_t counts[4] = {63, 63, 63, 63};
  for (auto _ : state) {
    const int16_t* p = levels.data();
    // A cbp of 15 codes all four blocks, so both rows take the paired path. The plane is not
    // reset, so residuals pile up in it from pass to pass.
    zyniReconstructLumaInter_AVS_16s8u_C1R(&p, plane.data() + 8 * 32 + 8, 32, counts, 15, 28);
    benchmark::DoNotOptimize(plane.data());
  }
}
BENCHMARK(ReconstructLumaInter);

void InterpolateLumaBlock(benchmark::State& state) {
  const int position = int(state.range(0));
  zyntest::Random random(3);
  std::vector<uint8_t> frame(64 * 64);
  random.Fill(std::span<uint8_t>(frame));
  std::vector<uint8_t> dst(16 * 16);
  InterpolateBlockParams_8u params{};
  params.pSrc[0] = frame.data();
  params.srcStep = 64;
  params.pDst[0] = dst.data();
  params.dstStep = 16;
  params.frameSize = {64, 64};
  params.blockSize = {16, 16};
  params.blockPos = {16, 16};
  // The extra 4 is one full sample, which keeps position 0 off the zero-vector copy. Position 6
  // gives (6, 5), hence fx = 2, fy = 1 and kernel 1 * 4 + 2 = 6. The area read starts no earlier
  // than 15 and ends by 35, inside the 64x64 frame, so no padding is timed.
  params.motionVector = {4 + position % 4, 4 + position / 4};
  for (auto _ : state) {
    zyniInterpolateLumaBlock_AVS_8u_P1R(&params);
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(InterpolateLumaBlock)->DenseRange(0, 15);

void FilterDeblockingLuma(benchmark::State& state) {
  std::vector<uint8_t> plane(32 * 32);
  zyntest::Random random(4);
  // The narrow range keeps steps across an edge below alpha (22), leaving beta to decide which
  // lines change.
  random.Fill(std::span<uint8_t>(plane), 100, 110);
  const uint8_t alpha[2] = {22, 22}, beta[2] = {6, 6}, clip[2] = {2, 2}, bs[4] = {1, 1, 1, 1};
  // The macroblock starts at row 8, column 8, because the filter reads samples above and to the
  // left of it.
  const DeblockingParams_8u params{plane.data() + 8 * 32 + 8, 32, alpha, beta, clip, bs};
  for (auto _ : state) {
    zyniFilterDeblockingLuma_HorEdge_AVS_8u_C1IR(&params);
    zyniFilterDeblockingLuma_VerEdge_AVS_8u_C1IR(&params);
    benchmark::DoNotOptimize(plane.data());
  }
}
BENCHMARK(FilterDeblockingLuma);

}  // namespace
