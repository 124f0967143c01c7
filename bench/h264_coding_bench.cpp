// H.264 entropy coding and forward transforms: one row a hot family, on realistic blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "h264/coding/cavlc_tables.h"
#include "h264/coding/cavlc_writer.h"
#include "support/bits.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

// Quantized 4x4 blocks as an encoder makes them: small levels, more of them at low scan positions.
std::vector<int16_t> RealisticBlock(zyntest::Random& random, int minCoeffs) {
  std::vector<int16_t> block(16, 0);
  int count = 0;
  // The whole block is redrawn until it has enough coefficients. The test below can pass only at
  // scan positions 0 to 11, so minCoeffs must not exceed 12 or the loop never ends; with 0 it does
  // not run and the block stays all zero.
  while (count < minCoeffs) {
    count = 0;
    std::fill(block.begin(), block.end(), 0);
    for (int i = 0; i < 16; ++i) {
      // The chance falls by a sixteenth per position: 12 in 16 at position 0, 1 in 16 at position
      // 11, none from 12 on.
      if (random.Uniform(0, 15) < 16 - i - 4) {
        // Four out of five levels have magnitude 1. The others are mostly 2 to 6, and about one in
        // six of them may reach 60, so that long level codes occur too.
        const int64_t a = random.Uniform(0, 4) ? 1 : random.Uniform(2, random.Uniform(0, 5) ? 6 : 60);
        block[zyntest::kZigzag4x4[i]] = static_cast<int16_t>(random.Coin() ? -a : a);
        ++count;
      }
    }
  }
  return block;
}

// The length of a processor cycle, from the fastest of many short chains of dependent adds (one cycle each).
struct CycleClock {
  // Starts at infinity so that the first sample replaces it; later samples can only lower it.
  double seconds = HUGE_VAL;
  // Times 4000 times 8, or 32000, adds and divides by that number. If they take 8 microseconds, a
  // cycle is 0.25 ns. Interruptions can only lengthen a sample, so the minimum is the best
  // estimate.
  void Sample() {
    uint64_t x = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4000; ++i)
      for (int k = 0; k < 8; ++k) {
        ++x;
        asm volatile("" : "+r"(x));  // keeps the increments apart, one dependent add each
      }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    seconds = std::min(seconds, elapsed.count() / 32000);
  }
};

// Quantized 4x4 luma residuals as an encoder at QP 20 to 30 makes them: Laplacian detail, correlated between
// neighbouring samples so that low frequencies carry most of it, through the library's forward transform and
// quantizer with an intra or inter dead zone. The detail's scale wanders from block to block, as texture does.
struct ResidualSource {
  // The seed is fixed, so every new source starts the same sequence; streams with different
  // coefficient limits pick from the same series of blocks.
  std::mt19937 engine{9};
  // The walk's state between calls of Next. It is a logarithm, so steps multiply the scale, which
  // is held between 1 and 12.
  double logScale = 1.5;
  std::vector<int16_t> Next(int32_t& count) {
    // The inverse of the zigzag table: indexed by raster position, it gives the scan position,
    // which is the form the quantizer call below takes.
    static const auto scanIndex = [] {
      std::array<int16_t, 16> s{};
      for (int i = 0; i < 16; ++i) s[zyntest::kZigzag4x4[i]] = static_cast<int16_t>(i);
      return s;
    }();
    std::uniform_int_distribution<int> qp(20, 30), coin(0, 1);
    std::normal_distribution<double> step(0, 0.35);
    std::exponential_distribution<double> exponential(1.0);
    logScale = std::clamp(logScale + step(engine), std::log(1.0), std::log(12.0));
    const double scale = std::exp(logScale), rho = 0.6;
    // Row 0 and column 0 stay zero and act as the border, so the first samples need no special
    // case for missing neighbours.
    double r[5][5] = {};
    int16_t residual[16];
    for (int y = 1; y < 5; ++y)
      for (int x = 1; x < 5; ++x) {
        // An exponential magnitude with a random sign has a Laplace distribution.
        const double laplace = scale * exponential(engine) * (coin(engine) ? 1 : -1);
        // Predicts from the left and upper samples and takes off the part that both share through
        // the upper left one. With all three at 10 the prediction is 0.6 * 20 - 0.36 * 10 = 8.4,
        // to which the new detail is added.
        r[y][x] = laplace + rho * (r[y - 1][x] + r[y][x - 1]) - rho * rho * r[y - 1][x - 1];
        // The difference of two 8-bit samples lies within -255 to 255, so the residual is held to
        // that range.
        residual[(y - 1) * 4 + x - 1] = static_cast<int16_t>(std::clamp(std::lround(r[y][x]), -255l, 255l));
      }
    std::vector<int16_t> levels(16);
    int32_t last;
    zyniTransformQuantFwd4x4_H264_16s_C1(residual, levels.data(), qp(engine), &count, coin(engine), scanIndex.data(),
                                         &last, nullptr);
    // The count may come back negative; callers average it into nC and compare it with limits, so
    // only its magnitude is passed on.
    count = count < 0 ? -count : count;
    return levels;
  }
};

// A stream of the blocks with minCoeffs to maxCoeffs coefficients, each coded with the nC that the two blocks
// made before it give as neighbours A and B.
struct CavlcStream {
  std::vector<uint32_t> words;
  // One entry per block, in stream order. The decoder must be given the same nC the block was
  // written with, or it reads the wrong code table and loses its place in the stream.
  std::vector<int8_t> nC;
  int blocks = 0, coefficients = 0;
  // Runs until 4096 blocks fall within the limits, so the limits must be ones the source can meet.
  CavlcStream(int minCoeffs, int maxCoeffs) {
    ResidualSource source;
    std::string bits;
    int32_t before[2] = {}, made = 0;
    while (blocks < 4096) {
      int32_t total;
      const auto b = source.Next(total);
      // The rounded mean of the two counts, as H.264 forms nC when both neighbours exist: 3 and 4
      // give 4. Both counts start at zero, so the first block has nC 0.
      const int n = (before[0] + before[1] + 1) >> 1;
      // The low bit of made alternates between the slots, so the older count is overwritten. This
      // comes before the filter below, so blocks left out of the stream still serve as neighbours.
      before[made++ & 1] = total;
      if (total < minCoeffs || total > maxCoeffs) continue;
      uint8_t ones, signs, count, zeros, runs[16];
      int16_t levels[16];
      // Splits the block into the parts CAVLC codes separately: trailing ones and their signs,
      // remaining levels, total zeros and runs. WriteCavlc then turns these into bits.
      zyniEncodeCoeffsCAVLC_H264_16s(b.data(), 0, zyntest::kZigzag4x4, 15, &ones, &signs, &count, &zeros, levels, runs);
      bits += zyntest::WriteCavlc(zyntest::CavlcBlock::Luma4x4, n, 16, ones, signs, count, zeros, levels, runs);
      nC.push_back(static_cast<int8_t>(n));
      coefficients += count;
      ++blocks;
    }
    words = zyntest::WordsFromBits(bits, 48);
  }
};

// Blocks of 1 to 5 and of 6 to 16 coefficients. Cycles a coefficient come from the fastest pass over the stream
// against the fastest add chain timed between passes, since other work on the machine slows the rest.
void DecodeCavlc4x4(benchmark::State& state) {
  // Both streams are built on the first call, whichever argument it has, and outside the timed
  // loop.
  static const CavlcStream streams[2] = {CavlcStream(1, 5), CavlcStream(6, 16)};
  const CavlcStream& stream = streams[state.range(0)];
  const zyntest::CavlcTables& t = zyntest::CavlcTables::Get();
  std::vector<int16_t> out(16 * stream.blocks);
  CycleClock clock;
  double fastest = HUGE_VAL;
  int64_t passes = 0;
  for (auto _ : state) {
    // Samples on passes 0, 16, 32 and so on. Pass 0 matters: without it clock.seconds would still
    // be infinite at the division below. The sample is taken before start, so it does not count in
    // fastest.
    if (passes++ % 16 == 0) clock.Sample();
    const auto start = std::chrono::steady_clock::now();
    const uint32_t* p = stream.words.data();
    int32_t offset = 31;
    int16_t* dst = out.data();
    int16_t count;
    for (int i = 0; i < stream.blocks; ++i)
      zyniDecodeCAVLCCoeffs_H264_1u16s(&p, &offset, &count, &dst, stream.nC[i], 16, t.CoeffToken(), t.totalZeros4x4,
                                       t.runBefore, zyntest::kZigzag4x4);
    benchmark::DoNotOptimize(dst);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    fastest = std::min(fastest, elapsed.count());
  }
  state.counters["coefficients/block"] = double(stream.coefficients) / stream.blocks;
  // The fastest pass divided by the cycle length gives cycles. A pass of 100 microseconds at 0.25
  // ns a cycle is 400000 cycles, or 25 a coefficient for 16000 coefficients.
  state.counters["cycles/coefficient"] = fastest / clock.seconds / stream.coefficients;
  state.SetItemsProcessed(state.iterations() * stream.coefficients);
}
BENCHMARK(DecodeCavlc4x4)->Arg(0)->Arg(1);

void DecodeCavlcChromaDc(benchmark::State& state) {
  zyntest::Random random(4);
  std::string bits;
  const int blocks = 4096;
  for (int n = 0; n < blocks; ++n) {
    int16_t b[4] = {};
    // Two out of three values are zero at once and the remaining draw can be zero too, so empty
    // blocks occur in the stream as well.
    for (int16_t& v : b) v = random.Uniform(0, 2) ? 0 : static_cast<int16_t>(random.Uniform(-3, 3));
    uint8_t ones, signs, count, zeros, runs[4];
    int16_t levels[4];
    zyniEncodeChromaDcCoeffsCAVLC_H264_16s(b, &ones, &signs, &count, &zeros, levels, runs);
    // In H.264 an nC of -1 selects the coeff_token table for the 2x2 chroma DC block, which has at
    // most 4 coefficients.
    bits += zyntest::WriteCavlc(zyntest::CavlcBlock::ChromaDc2x2, -1, 4, ones, signs, count, zeros, levels, runs);
  }
  const auto words = zyntest::WordsFromBits(bits, 48);
  const zyntest::CavlcTables& t = zyntest::CavlcTables::Get();
  std::vector<int16_t> out(4 * blocks);
  for (auto _ : state) {
    const uint32_t* p = words.data();
    int32_t offset = 31;
    int16_t* dst = out.data();
    int16_t count;
    for (int i = 0; i < blocks; ++i)
      zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &offset, &count, &dst, t.chromaDc, t.totalZeros2x2, t.runBefore);
    benchmark::DoNotOptimize(dst);
  }
  state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(DecodeCavlcChromaDc);

void DecodeExpGolomb(benchmark::State& state) {
  zyntest::Random random(5);
  std::string bits;
  for (int i = 0; i < 65536; ++i) {
    // The random shift favours small values, which have the short codes.
    const uint32_t v = static_cast<uint32_t>(random.Uniform(0, 31)) >> random.Uniform(0, 4);
    // Finds the position of the highest set bit of v + 1, which is also the number of leading
    // zeros. For v = 4, v + 1 is 101 in binary, length is 2 and the code is 00101.
    int length = 0;
    while (((v + 1) >> length) > 1) ++length;
    bits += std::string(length, '0');
    for (int b = length; b >= 0; --b) bits += ((v + 1) >> b) & 1 ? '1' : '0';
  }
  const auto words = zyntest::WordsFromBits(bits, 3);
  for (auto _ : state) {
    const uint32_t* p = words.data();
    int32_t offset = 31;
    int16_t v;
    for (int i = 0; i < 65536; ++i) zyniDecodeExpGolombOne_H264_1u16s(&p, &offset, &v, 0);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(DecodeExpGolomb);

void CabacBins(benchmark::State& state) {
  std::vector<uint32_t> buf(1 << 16);
  zyntest::Random random(6);
  std::vector<uint32_t> values(65536);
  // One bin in four is 1, a skew that the adaptive contexts can learn.
  for (uint32_t& v : values) v = random.Uniform(0, 3) == 0;
  CABACEncoderState_H264 s;
  for (auto _ : state) {
    // Starting the encoder anew in each pass resets its contexts and its place in buf, so all
    // passes do the same work and the output does not run on past the buffer.
    zyniCABACInit_H264(&s, buf.data(), 8, static_cast<uint32_t>(buf.size() * 4), 28, 0);
    // Goes round the sixteen contexts 105 to 120, so consecutive bins do not use the same context.
    for (int i = 0; i < 65536; ++i) zyniCABACEncodeBin_H264(105 + i % 16, values[i], &s);
  }
  state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(CabacBins);

void CabacResidualBlocks(benchmark::State& state) {
  zyntest::Random random(7);
  std::vector<std::vector<int16_t>> blocks;
  std::vector<uint32_t> last;
  for (int i = 0; i < 8192; ++i) {
    // At least one coefficient is asked for, so that last always names a nonzero level.
    const auto b = RealisticBlock(random, 1);
    std::vector<int16_t> scan(16);
    uint32_t l = 0;
    // Reorders the block from raster to scan order and notes the last nonzero position: with
    // levels at scan positions 0 and 3 only, l ends as 3.
    for (int k = 0; k < 16; ++k)
      if ((scan[k] = b[zyntest::kZigzag4x4[k]])) l = k;
    blocks.push_back(scan);
    last.push_back(l);
  }
  std::vector<uint32_t> buf(1 << 18);
  CABACEncoderState_H264 s;
  for (auto _ : state) {
    zyniCABACInit_H264(&s, buf.data(), 8, static_cast<uint32_t>(buf.size() * 4), 28, 0);
    for (size_t i = 0; i < blocks.size(); ++i)
      zyniCABACEncodeResidualBlock_H264_16s(blocks[i].data(), last[i], 2, 0, 1, &s);
  }
  state.SetItemsProcessed(state.iterations() * blocks.size());
}
BENCHMARK(CabacResidualBlocks);

struct Residuals {
  std::vector<int16_t> values;
  int16_t scan4[16], scan8[64], scale8[64];
  Residuals() {
    zyntest::Random random(8);
    // 65536 values serve as 4096 blocks of 4x4 or 1024 of 8x8, depending on the step of the loop
    // that reads them.
    values = random.Vector<int16_t>(64 * 1024, -60, 60);
    // Inverse zigzag tables, from raster position to scan position. The 8x8 scale is the same for
    // all 64 positions.
    for (int i = 0; i < 16; ++i) scan4[zyntest::kZigzag4x4[i]] = static_cast<int16_t>(i);
    for (int i = 0; i < 64; ++i) scan8[zyntest::kZigzag8x8[i]] = static_cast<int16_t>(i), scale8[i] = 640;
  }
};

void TransformQuantFwd4x4(benchmark::State& state) {
  static const Residuals r;
  int16_t out[16];
  int32_t count, last;
  for (auto _ : state) {
    for (size_t i = 0; i < r.values.size(); i += 16)
      zyniTransformQuantFwd4x4_H264_16s_C1(r.values.data() + i, out, 20, &count, 1, r.scan4, &last, nullptr);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * r.values.size() / 16);
}
BENCHMARK(TransformQuantFwd4x4);

void TransformFwdLuma8x8(benchmark::State& state) {
  static const Residuals r;
  int16_t out[64];
  for (auto _ : state) {
    for (size_t i = 0; i < r.values.size(); i += 64) zyniTransformFwdLuma8x8_H264_16s_C1(r.values.data() + i, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * r.values.size() / 64);
}
BENCHMARK(TransformFwdLuma8x8);

void QuantLuma8x8(benchmark::State& state) {
  static const Residuals r;
  int16_t out[64];
  int32_t count, last;
  for (auto _ : state) {
    // The random values go straight to the quantizer as if they were coefficients, so no transform
    // time enters this row.
    for (size_t i = 0; i < r.values.size(); i += 64)
      zyniQuantLuma8x8_H264_16s_C1(r.values.data() + i, out, 2, 1, r.scan8, r.scale8, &count, &last);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * r.values.size() / 64);
}
BENCHMARK(QuantLuma8x8);

}  // namespace
