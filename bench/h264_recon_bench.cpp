// H.264 reconstruction: one row per hot family, on a 48 x 48 tile with the macroblock at (16, 16), QP 28.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

#include "support/random.h"
#include "zynqo.h"

namespace {

struct Tile {
  std::vector<uint8_t> samples = std::vector<uint8_t>(48 * 48);
  std::vector<uint16_t> deep = std::vector<uint16_t>(48 * 48);
  // levels is the master copy and is not changed after construction; work is the scratch copy the
  // library functions may overwrite.
  std::vector<int16_t> levels, work;
  std::vector<int32_t> levels32, work32;
  int16_t scale[64];
  Tile() {
    zyntest::Random random(3);
    for (auto& s : samples) s = uint8_t(random.Uniform(0, 255));
    for (auto& s : deep) s = uint16_t(random.Uniform(0, 1023));
    // 528 levels, more than the largest request below, which is 272 for an intra 16x16 macroblock.
    levels.resize(17 * 16 + 4 * 64);
    // Two out of three levels are zero at once; the others are small.
    for (auto& l : levels) l = int16_t(random.Uniform(0, 2) ? 0 : random.Uniform(-8, 8));
    levels32.assign(levels.begin(), levels.end());
    for (auto& s : scale) s = 512 / 4;
  }
  // Sample (16, 16) of the tile, offset 16 * 48 + 16 = 784. A full macroblock lies on each side,
  // so the neighbours that intra prediction reads are inside the tile.
  uint8_t* Mb() { return samples.data() + 16 * 48 + 16; }
  uint16_t* MbDeep() { return deep.data() + 16 * 48 + 16; }
  // The first n levels, fresh for each call (the functions use the stream as working storage).
  int16_t* Fresh(size_t n) {
    // Allocates on the first call only, as the size does not change later. n must not exceed
    // levels.size(). Each call returns the same buffer, so a new call overwrites what an earlier
    // pointer refers to.
    work.resize(levels.size());
    std::memcpy(work.data(), levels.data(), n * sizeof(int16_t));
    return work.data();
  }
  // The 32-bit counterpart, with a buffer of its own and the same level values.
  int32_t* Fresh32(size_t n) {
    work32.resize(levels32.size());
    std::memcpy(work32.data(), levels32.data(), n * sizeof(int32_t));
    return work32.data();
  }
};

using Call = std::function<void(Tile&)>;

struct Row {
  const char* name;
  Call call;
};

// Each lambda asks Fresh for just as many levels as its block mask makes the function consume, so
// the mask and the count must be changed together.
const Row kRows[] = {
    {"TransformQuantInvAddPred4x4_16s",
     [](Tile& t) {
       zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(t.Mb(), 48, t.Fresh(16), nullptr, t.Mb(), 48, 28, 1, nullptr);
     }},
    {"TransformLuma8x8InvAddPred_16s8u",
     [](Tile& t) { zyniTransformLuma8x8InvAddPred_H264_16s8u_C1R(t.Mb(), 48, t.Fresh(64), t.Mb(), 48); }},
    {"TransformInvAddPredLuma8x8_32s16u",
     [](Tile& t) {
       // The step here is 96, the bytes in a row of 48 two-byte samples, while the ReconParams
       // records below take 48.
       zyniTransformInvAddPredLuma8x8_H264_32s16u_C1R(t.MbDeep(), 96, t.Fresh32(64), t.MbDeep(), 96, 10);
     }},
    {"ReconstructLumaInterMB_all",
     [](Tile& t) {
       int16_t* p = t.Fresh(256);
       // 0x1FFFE sets bits 1 to 16, one for each 4x4 luma block, and 16 blocks of 16 levels make
       // the 256. Bit 0 belongs to the intra 16x16 DC block and is clear.
       zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, t.Mb(), 48, 0x1FFFE, 28);
     }},
    {"ReconstructLumaInterMB_sparse",  // blocks 1 2 4 9 12 15
     [](Tile& t) {
       int16_t* p = t.Fresh(96);
       // 0x9216 has bits 1, 2, 4, 9, 12 and 15 set, and the shift makes room for the DC bit. Six
       // blocks of 16 levels make 96.
       zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, t.Mb(), 48, 0x9216 << 1, 28);
     }},
    {"ReconstructLumaInter4x4_High",
     [](Tile& t) {
       int32_t* p = t.Fresh32(256);
       const ReconParams_32s16u rec{&p, t.MbDeep(), 48, 0x1FFFE, 40, t.scale, 0, 10};
       zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec);
     }},
    {"ReconstructLumaIntraMB",
     [](Tile& t) {
       // One mode per 4x4 block; all nine modes, 0 to 8, occur at least once.
       static const int32_t modes[16] = {0, 1, 2, 4, 3, 5, 7, 6, 8, 0, 1, 2, 3, 4, 0, 1};
       int16_t* p = t.Fresh(256);
       zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, t.Mb(), 48, modes, 0x1FFFE, 28, 0);
     }},
    {"ReconstructLumaIntraMB_noUpperLeft",  // the walk that decides the neighbour groups block by block
     [](Tile& t) {
       static const int32_t modes[16] = {0, 1, 2, 4, 3, 5, 7, 6, 8, 0, 1, 2, 3, 4, 0, 1};
       int16_t* p = t.Fresh(256);
       zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, t.Mb(), 48, modes, 0x1FFFE, 28, EdgeUpperLeftMissing);
     }},
    {"ReconstructLumaIntra8x8MB",
     [](Tile& t) {
       static const int32_t modes[4] = {0, 1, 3, 4};
       int16_t* p = t.Fresh(256);
       // The mask has one bit for each 8x8 block, so 15 codes all four and uses 4 * 64 = 256
       // levels.
       zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&p, t.Mb(), 48, modes, 15, 28, 0, t.scale, 0);
     }},
    {"ReconstructLumaIntra8x8MB_5682",  // the other modes
     [](Tile& t) {
       static const int32_t modes[4] = {5, 6, 8, 2};
       int16_t* p = t.Fresh(256);
       zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&p, t.Mb(), 48, modes, 15, 28, 0, t.scale, 0);
     }},
    {"ReconstructLumaIntra16x16MB",
     [](Tile& t) {
       int16_t* p = t.Fresh(272);
       // Bit 0 is set as well, so the 16 DC levels come first, followed by 16 blocks of 16: 272 in
       // all.
       zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, t.Mb(), 48, 3, 0x1FFFF, 28, 0);
     }},
    {"ReconstructLumaIntra16x16MB_dc",  // the DC block alone
     [](Tile& t) {
       int16_t* p = t.Fresh(16);
       zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, t.Mb(), 48, 3, 1, 28, 0);
     }},
    {"ReconstructChromaInterMB_P2R",
     [](Tile& t) {
       int16_t* p = t.Fresh(136);
       // 0x7FE0000 sets bits 17 to 26: two DC blocks of 4 levels, then eight AC blocks of 16,
       // which makes 136.
       zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, t.Mb(), t.Mb() + 8, 48, 0x7FE0000, 28);
     }},
    {"ReconstructChromaInterMB_P2R_dc",  // both DC blocks, no AC levels
     [](Tile& t) {
       int16_t* p = t.Fresh(8);
       zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, t.Mb(), t.Mb() + 8, 48, 0x60000, 28);
     }},
    {"ReconstructChromaInterMB_P2R_sparse",  // both DC blocks, U blocks 0 and 3, V block 1
     [](Tile& t) {
       int16_t* p = t.Fresh(56);
       // Bits 17 and 18 are the DC blocks, 19 and 22 are U blocks 0 and 3, and 24 is V block 1.
       // That takes 2 * 4 + 3 * 16 = 56 levels.
       zyniReconstructChromaInterMB_H264_16s8u_P2R(&p, t.Mb(), t.Mb() + 8, 48, 0x14E0000, 28);
     }},
    {"ReconstructChromaInterMB_C2R",
     [](Tile& t) {
       int16_t* p = t.Fresh(136);
       zyniReconstructChromaInterMB_H264_16s8u_C2R(&p, t.Mb(), 48, 0x7FE0000, 28);
     }},
    {"ReconstructChromaInter4x4MB_C2R",
     [](Tile& t) {
       int16_t* p = t.Fresh(136);
       zyniReconstructChromaInter4x4MB_H264_16s8u_C2R(&p, t.Mb(), 48, 0x7FE0000, 28, 30, t.scale, t.scale, 0);
     }},
    {"ReconstructChromaInter4x4_High",
     [](Tile& t) {
       int32_t* p = t.Fresh32(136);
       // Both records point to the same p, so V goes on in the stream where U stopped. Each mask
       // of 0x1F is a DC block and four AC blocks, 4 + 64 = 68 levels, and the two planes use the
       // 136.
       const ReconParams_32s16u u{&p, t.MbDeep(), 48, 0x1F, 40, t.scale, 0, 10};
       const ReconParams_32s16u v{&p, t.MbDeep() + 8, 48, 0x1F, 40, t.scale, 0, 10};
       const ReconParams_32s16u* records[2] = {&u, &v};
       zyniReconstructChromaInter4x4_H264High_32s16u_IP2R(records);
     }},
    {"ReconstructLumaIntra8x8_High",
     [](Tile& t) {
       static const int32_t modes[4] = {0, 1, 3, 4};
       int32_t* p = t.Fresh32(256);
       const ReconParams_32s16u rec{&p, t.MbDeep(), 48, 15, 40, t.scale, 0, 10};
       zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(&rec, modes, 0);
     }},
    {"PredictIntra_16x16_plane", [](Tile& t) { zyniPredictIntra_16x16_H264_8u_C1IR(t.Mb(), 48, 3, 1 | 2 | 32); }},
};

void Run(benchmark::State& state, const Row* row) {
  // A new tile for each run, built before timing starts, so rows do not see samples that other
  // rows have changed. The copy made by Fresh is inside the timed loop.
  Tile tile;
  for (auto _ : state) {
    row->call(tile);
    benchmark::DoNotOptimize(tile.samples.data());
  }
}

// Registration happens as a side effect of initializing this constant, before main. It must stay
// below kRows, whose std::function members are constructed in order of definition, and the array
// must live as long as the program because each benchmark keeps a pointer to its row.
const int kRegistered = [] {
  for (const Row& row : kRows) benchmark::RegisterBenchmark((std::string("H264Recon/") + row.name).c_str(), Run, &row);
  return 0;
}();

}  // namespace
