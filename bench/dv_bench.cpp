// DV decoding: whole segments (the coefficient rate is what counts), the 2-4-8 inverse, dequantization and the
// full-size 4:2:0 and 4:1:1 conversions.
#include <benchmark/benchmark.h>

#include <vector>

#include "dv/dv_streams.cpp"  // the tests' segment packer, which reads the standard's tables
#include "support/random.h"
#include "zynqo.h"

namespace {

// Segments of blocks with the mix of short and long codes of coded pictures, some of them too long for
// their areas, so that every pass of the decoder has work.
struct Segments {
  // One packed segment per entry; the constructor fills all of them, so the timed loop only reads.
  std::vector<std::vector<uint8_t>> bytes;
  // Counts what the decoder can really recover, not what was drawn, because codes that found no
  // room in the segment are no decoding work.
  int64_t coefficients = 0;
  // The seed depends only on dv100, so each format gets the same segments on every run. A segment
  // holds five macroblocks, of 8 blocks for DV100 (40) and 6 otherwise (30), which is why qno has
  // five entries.
  Segments(bool dv100, int count) {
    zyntest::Random r(dv100 ? 2 : 1);
    const int blocks = dv100 ? 40 : 30;
    for (int s = 0; s < count; ++s) {
      std::vector<dvtest::BlockSpec> spec;
      for (int k = 0; k < blocks; ++k) {
        std::vector<std::pair<int, int>> pairs;
        int position = 0;
        const int n = int(r.Uniform(2, dv100 ? 16 : 22));
        for (int i = 0; i < n; ++i) {
          const int run = r.Uniform(0, 3) ? 0 : int(r.Uniform(1, 6));
          // Four out of five amplitudes are 1 to 3 and the rest reach 30. The lower bound of 1
          // keeps zero out, since a zero would not be a coefficient.
          const int amplitude = int(r.Uniform(1, r.Uniform(0, 4) ? 3 : 30)) * (r.Coin() ? 1 : -1);
          // Position 0 is the DC, so AC positions end at 63. From position 60 a run of 2 lands on
          // 63 and is kept, while a run of 3 would land on 64 and ends the block.
          if (position + run + 1 > 63) break;
          position += run + 1;
          pairs.push_back({run, amplitude});
        }
        spec.push_back(dvtest::MakeBlock(int(r.Uniform(-256, 255)), int(r.Uniform(0, 1)), 0, pairs));
      }
      const int qno[5] = {8, 8, 8, 8, 8};
      const dvtest::Packed p = dvtest::PackSegment(spec, dv100, qno);
      for (size_t k = 0; k < spec.size(); ++k) {  // the DC and every AC code that arrived
        // The running length starts with the 12 bits ahead of the first AC code. With 20 bits
        // delivered and codes of 4, 3 and 3 bits the sums are 16, 19 and 22, so two codes count.
        // The sum grows even past a lost code, so nothing after it can count.
        size_t bits = 12;
        ++coefficients;
        for (const dvtest::Code& c : spec[k].codes)
          if ((bits += c.bits.size()) <= p.delivered[k]) ++coefficients;
      }
      bytes.push_back(p.bytes);
    }
  }
};

template <bool DV100>
void DecodeSegment(benchmark::State& state) {
  // Static, so packing happens once per format although the framework may call this function
  // several times to settle its iteration count.
  static const Segments segments(DV100, 64);
  HuffmanTable_DV* table = nullptr;
  zyniInitAllocHuffmanTable_DV_32u(dvtest::Book().first.data(), dvtest::Book().second.data(), &table);
  // Sized for the 40 blocks of DV100; the 30 of a DV segment fit in the same buffers.
  std::vector<int16_t> blocks(40 * 64);
  std::vector<uint32_t> params(40);
  const uint32_t* scans = dvtest::Book().scans.data();
  for (auto _ : state)
    for (const auto& s : segments.bytes) {
      if (DV100)
        zyniHuffmanDecodeSegment_DV100_8u16s(s.data(), scans, table, blocks.data(), params.data());
      else
        zyniHuffmanDecodeSegment_DV_8u16s(s.data(), scans, table, blocks.data(), params.data());
      benchmark::DoNotOptimize(blocks.data());
    }
  // An item is a coefficient, so the reported rate is coefficients per second.
  state.SetItemsProcessed(state.iterations() * segments.coefficients);
  zyniFreeHuffmanTable_DV_32u(table);
}
BENCHMARK(DecodeSegment<false>)->Name("DecodeSegment_DV");
BENCHMARK(DecodeSegment<true>)->Name("DecodeSegment_DV100");

struct BlockRow {
  const char* name;
  ZynStatus(ZYNAPI* run)(int16_t*);
};

// Kept at namespace scope because the lambdas in kBlockRows must convert to plain function
// pointers and so cannot capture. Block fills both before its timed loop.
int16_t weights[64], steps[64];

// The benchmark argument indexes this table, so DenseRange below must cover exactly its rows, now
// 0 to 4.
const BlockRow kBlockRows[] = {
    {"DCT2x4x8Inv", zyniDCT2x4x8Inv_16s_C1I},
    {"DCT8x4x2To4x4Inv", zyniDCT8x4x2To4x4Inv_DV_16s_C1I},
    {"DCT2x4x8Frw", zyniDCT2x4x8Frw_16s_C1I},
    {"QuantWeightBlockInv_DV", [](int16_t* b) { return zyniQuantWeightBlockInv_DV_16s_C1I(b, steps, weights); }},
    {"QuantWeightBlockInv_DV100", [](int16_t* b) { return zyniQuantWeightBlockInv_DV100_16s_C1I(b, weights, 3); }},
};

void Block(benchmark::State& state) {
  const BlockRow& row = kBlockRows[state.range(0)];
  state.SetLabel(row.name);
  zyntest::Random r(3);
  for (int i = 0; i < 64; ++i) weights[i] = int16_t(r.Uniform(1, 255)), steps[i] = int16_t(r.Uniform(1, 16));
  std::vector<int16_t> blocks(8 * 64);
  for (auto& v : blocks) v = int16_t(r.Uniform(0, 3) ? 0 : r.Uniform(-500, 500));
  const std::vector<int16_t> fresh = blocks;
  for (auto _ : state) {
    for (int b = 0; b < 8; ++b) row.run(blocks.data() + 64 * b);
    benchmark::DoNotOptimize(blocks.data());
    // The functions work in place; without this restore the next pass would run on the previous
    // pass's output. The copy is part of the measured time.
    std::copy(fresh.begin(), fresh.end(), blocks.begin());
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(Block)->DenseRange(0, 4);

// Bytes is the width of one macroblock in an output row. With 32, five macroblocks side by side
// make a row step of 160 bytes.
template <ZynStatus(ZYNAPI* Convert)(const int16_t* const*, uint8_t* const*, int32_t), int Bytes>
void Convert5MB(benchmark::State& state) {
  zyntest::Random r(4);
  // A macroblock is six blocks of 64 coefficients, 384 in all, in both sampling formats.
  std::vector<int16_t> coeffs(5 * 384);
  for (auto& v : coeffs) v = int16_t(r.Uniform(-140, 140));
  std::vector<uint8_t> picture(16 * 5 * Bytes);
  const int16_t* src[5];
  uint8_t* dst[5];
  for (int m = 0; m < 5; ++m) src[m] = coeffs.data() + 384 * m, dst[m] = picture.data() + Bytes * m;
  for (auto _ : state) {
    Convert(src, dst, 5 * Bytes);
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(Convert5MB<zyniYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R, 32>)->Name("YCrCb420ToYCbCr422_5MBDV");
BENCHMARK(Convert5MB<zyniYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R, 64>)->Name("YCrCb411ToYCbCr422_5MBDV");

}  // namespace
