// The generic VLC layer: decoding MPEG-2 coefficient codes one pair at a time, and writing blocks.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/bits.h"
#include "support/mpeg2_code_lists.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

struct Mpeg2Stream {
  std::vector<uint32_t> words;
  int codes = 0;
  Mpeg2Stream() {
    // Short codes are the common ones: pick each code with a weight that halves with every two bits.
    std::vector<std::pair<std::string, int>> codes_;
    // Skips two leading words and as many more as the second one says. After that each code
    // length, from 1 up, has a count followed by that many triples whose first word is the code; a
    // negative count ends the list.
    const int32_t* w = kMpeg2TableZero + 2 + kMpeg2TableZero[1];
    for (int length = 1; *w >= 0; ++length) {
      const int count = *w++;
      for (int i = 0; i < count; ++i, w += 3) {
        // The loop header still moves w by three on continue, so a skipped entry does not put the
        // reading out of step.
        if (w[1] >= 254) continue;
        std::string bits;
        // Highest bit first, with leading zeros kept: code 5 of length 4 becomes 0101.
        for (int b = length - 1; b >= 0; --b) bits += (w[0] >> b) & 1 ? '1' : '0';
        codes_.push_back({bits, length});
      }
    }
    zyntest::Random random(1);
    std::string bits;
    while (codes < 65536) {
      const auto& c = codes_[random.Uniform(0, codes_.size() - 1)];
      // A code is kept when the draw is 0: one time in 3 for length 2, one in 9 for length 6.
      // Rejected draws do not count towards the 65536.
      if (random.Uniform(0, 1 << (c.second / 2)) != 0) continue;
      bits += c.first;
      ++codes;
    }
    words = zyntest::WordsFromBits(bits, 1);
  }
};

void DecodeHuffmanPair(benchmark::State& state) {
  static const Mpeg2Stream stream;
  int32_t* table = nullptr;
  zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableZero, &table);
  for (auto _ : state) {
    const uint32_t* p = stream.words.data();
    int32_t offset = 31;
    uint8_t run;
    int16_t level;
    for (int i = 0; i < stream.codes; ++i) zyniDecodeHuffmanPair_1u16s(&p, &offset, table, &run, &level);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * stream.codes);
  zyniHuffmanTableFree_32s(table);
}
BENCHMARK(DecodeHuffmanPair);

void PutNonIntraBlock(benchmark::State& state) {
  int32_t* table = nullptr;
  zyniCreateRLEncodeTable(kMpeg2TableZero, &table);
  int32_t scan[64];
  for (int i = 0; i < 64; ++i) scan[i] = i;
  int16_t block[64] = {};
  zyntest::Random random(2);
  int count = 0;
  // A drawn level may be zero, so count is taken from the values themselves and not from the 22
  // positions visited.
  for (int i = 0; i < 64; i += 3) block[i] = int16_t(random.Uniform(-3, 3)), count += block[i] != 0;
  std::vector<uint32_t> out(64 * 1024);
  for (auto _ : state) {
    uint32_t* p = out.data();
    int32_t free = 32;
    for (int b = 0; b < 1024; ++b) zyniPutNonIntraBlock(&p, &free, block, table, scan, 2, 2, count);
    // Clears all words up to and including the one p stopped in, so each pass starts again on
    // zeroed memory as the first one did.
    std::fill(out.begin(), out.begin() + (p - out.data()) + 1, 0);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  zyniHuffmanTableFree_32s(table);
}
BENCHMARK(PutNonIntraBlock);

}  // namespace
