// MPEG-4 and H.263 pixel tools: one row a hot family, each call on a block inside a larger picture.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "support/random.h"
#include "zynqo.h"

namespace {

struct Picture {
  std::vector<uint8_t> bytes;
  static constexpr int kStep = 128;
  // 96 rows of 128 bytes, filled from a constant seed.
  Picture() : bytes(kStep * 96) {
    zyntest::Random random(3);
    for (uint8_t& b : bytes) b = uint8_t(random.Uniform(0, 255));
  }
  // Nothing is checked here: the caller must keep the whole block, and whatever a filter reads
  // around it, inside the picture.
  uint8_t* At(int x, int y) { return bytes.data() + y * kStep + x; }
};

struct Row {
  const char* name;
  std::function<void(Picture&, int)> call;  // k = call index % 8 varies the position
};

std::vector<int16_t> Coefficients() {
  // The constant seed gives both inverse transform rows the same coefficients.
  zyntest::Random random(4);
  std::vector<int16_t> c(64);
  for (int16_t& v : c) v = int16_t(random.Uniform(-200, 200));
  return c;
}

const Row kRows[] = {
    {"DCT8x8Inv_AANTransposed_16s8u count 63",
     [](Picture& p, int k) {
       // Made on the first call only, so later passes do not pay for the random draws.
       static const std::vector<int16_t> c = Coefficients();
       zyniDCT8x8Inv_AANTransposed_16s8u_C1R(c.data(), p.At(8 * k, 8), Picture::kStep, 63);
     }},
    {"DCT8x8Fwd_8u16s_C2P2",
     [](Picture& p, int k) {
       alignas(16) int16_t u[64], v[64];
       // Eight pixel pairs take 16 bytes a row, so at k = 7 the block covers columns 112 to 127
       // and just fits. The P2C2 row below uses the same positions.
       zyniDCT8x8Fwd_8u16s_C2P2(p.At(16 * k, 8), Picture::kStep, u, v);
       benchmark::DoNotOptimize(u[k]);
     }},
    {"DCT8x8InvOrSet_16s8u_P2C2",
     [](Picture& p, int k) {
       static const std::vector<int16_t> c = Coefficients();
       zyniDCT8x8InvOrSet_16s8u_P2C2(c.data(), c.data(), p.At(16 * k, 8), Picture::kStep, 0);
     }},
    {"Copy16x16QP position 5",
     [](Picture& p, int k) {
       alignas(16) uint8_t out[256];
       // x runs from 8 to 36, which leaves at least eight columns and eight rows of picture before
       // the block.
       zyniCopy16x16QP_MPEG4_8u_C1R(p.At(4 * k + 8, 8), Picture::kStep, out, 16, 5, 0);
       benchmark::DoNotOptimize(out[k]);
     }},
    {"Copy8x8QP position 2",
     [](Picture& p, int k) {
       alignas(16) uint8_t out[64];
       zyniCopy8x8QP_MPEG4_8u_C1R(p.At(4 * k + 8, 8), Picture::kStep, out, 8, 2, 0);
       benchmark::DoNotOptimize(out[k]);
     }},
    {"FilterDeblocking8x8VerEdge_H263 QP 8",
     [](Picture& p, int k) { zyniFilterDeblocking8x8VerEdge_H263_8u_C1IR(p.At(8 * k + 8, 8), Picture::kStep, 8); }},
    {"FilterDeblocking8x8HorEdge_MPEG4 QP 8",
     [](Picture& p, int k) { zyniFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR(p.At(8 * k, 16), Picture::kStep, 8, 2, 6); }},
    {"FilterDeringingSmooth8x8_MPEG4 QP 8",
     [](Picture& p, int k) {
       alignas(16) uint8_t out[64];
       zyniFilterDeringingSmooth8x8_MPEG4_8u_C1R(p.At(8 * k + 8, 8), Picture::kStep, out, 8, 8, 128);
       benchmark::DoNotOptimize(out[k]);
     }},
    {"OBMC8x8HP",
     [](Picture& p, int k) {
       alignas(16) uint8_t out[64];
       // The cast is needed because braces refuse to narrow an int that is not a constant. No
       // component exceeds 7 in size, small against the 32 samples left of and above the block.
       const MotionVector cur{int16_t(k), 3}, left{1, 2}, right{-3, 1}, above{2, -2}, below{0, 5};
       zyniOBMC8x8HP_MPEG4_8u_C1R(p.At(32, 32), Picture::kStep, out, 8, &cur, &left, &right, &above, &below, 0);
       benchmark::DoNotOptimize(out[k]);
     }},
    {"WarpLuma affine 16x16",
     [](Picture& p, int k) {
       // The warp is set up once, for a sprite and a picture area of 128 x 96, the size of
       // Picture.
       static const std::vector<uint8_t> spec = [] {
         std::vector<uint8_t> s(280);
         const int32_t du[3] = {5, 3, -2}, dv[3] = {-4, 1, 2};
         const Rect sprite{0, 0, 128, 96}, vop{0, 0, 128, 96};
         zyniWarpInit_MPEG4(s.data(), du, dv, 3, 2, 3, 1, 0, 2, &sprite, &vop);
         return s;
       }();
       alignas(16) uint8_t out[256];
       // k = 6 and 7 return to x = 0 and 16, so the block never reaches beyond column 95.
       const Rect block{16 * (k % 6), 16, 16, 16};
       zyniWarpLuma_MPEG4_8u_C1R(p.At(0, 0), Picture::kStep, out, 16, &block, spec.data());
       benchmark::DoNotOptimize(out[k]);
     }},
};

void Run(benchmark::State& state, const Row* row) {
  // A new picture for each run keeps the in-place writes of one row away from the others.
  Picture picture;
  int k = 0;
  for (auto _ : state) row->call(picture, k++ & 7);
  state.SetItemsProcessed(state.iterations());
}

const int kRegistered = [] {
  for (const Row& row : kRows) benchmark::RegisterBenchmark(row.name, Run, &row);
  return 0;
}();

}  // namespace
