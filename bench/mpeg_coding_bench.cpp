// The MPEG-1/2/4, H.263 and H.261 coefficient layer: quantizers on whole blocks, and the coders on
// streams of realistic blocks (about ten coefficients, short runs, small levels mostly), counted per
// coefficient.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "support/bits.h"
#include "support/mpeg2_code_lists.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

constexpr int kBlocks = 256;

// Blocks in scan order: ten non-zero levels on average, mostly 1 to 3.
std::vector<std::vector<int16_t>> RealisticBlocks(int maxLevel) {
  // The constant seed gives calls with the same maxLevel the same blocks, so the encoder rows, the
  // decoder rows and Mpeg2Block work on equal data.
  zyntest::Random random(5);
  std::vector<std::vector<int16_t>> blocks(kBlocks, std::vector<int16_t>(64, 0));
  for (auto& b : blocks) {
    // The first level lands at position 0, 1 or 2 and is never zero, so no block comes out empty.
    int i = int(random.Uniform(0, 2));
    while (i < 64) {
      // A non-zero first draw gives a level of 1 to 3, a zero draw the rarer large one. maxLevel
      // must be at least 4 for the second range to hold anything.
      const int magnitude = random.Uniform(0, 5) ? int(random.Uniform(1, 3)) : int(random.Uniform(4, maxLevel));
      b[i] = int16_t(random.Coin() ? magnitude : -magnitude);
      // The last factor is 0 or 1 and can cancel the gap: draws of 3 and 0 go on to the next
      // position, draws of 3 and 1 leave three zeros between.
      i += 1 + int(random.Uniform(0, 4)) * int(random.Uniform(0, 1));
      if (random.Uniform(0, 10) == 0) break;
    }
  }
  return blocks;
}

int CountOf(const std::vector<int16_t>& b, int first = 0) {
  int n = 0;
  for (int i = first; i < 64; ++i) n += b[i] != 0;
  return n;
}

using Encoder = std::function<void(const int16_t*, uint8_t**, int32_t*, int32_t)>;
using Decoder = std::function<void(const uint8_t**, int32_t*, int16_t*, int32_t*)>;

struct CoderRow {
  const char* name;
  // maxLevel goes to RealisticBlocks; first is the position where CountOf begins, so with 1 the
  // value at position 0 would not count.
  int maxLevel, first;
  Encoder encode;
  Decoder decode;  // null: the row times the encoder
};

std::vector<uint8_t> SpecMemory(bool inverse) {
  std::vector<uint8_t> m(inverse ? 172 : 428);
  // The conditional only picks which initializer fills the memory. The rows that use a spec repeat
  // this 8 in their own calls, so change them together.
  inverse ? zyniQuantInvInterInit_MPEG4(nullptr, m.data(), 8) : zyniQuantInterInit_MPEG4(nullptr, m.data(), 8);
  return m;
}
const std::vector<uint8_t> kInverseSpec = SpecMemory(true);

const CoderRow kCoderRows[] = {
    {"DecodeCoeffsIntra_MPEG4", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) {
       zyniEncodeCoeffsIntra_MPEG4_16s1u(c, p, o, n, 0, 0, -1);
     },
     [](const uint8_t** p, int32_t* o, int16_t* c, int32_t* l) {
       zyniDecodeCoeffsIntra_MPEG4_1u16s(p, o, c, l, 0, 0, 0);
     }},
    {"ReconstructCoeffsInter_MPEG4", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) { zyniEncodeCoeffsInter_MPEG4_16s1u(c, p, o, n, 0, -1); },
     [](const uint8_t** p, int32_t* o, int16_t* c, int32_t* l) {
       zyniReconstructCoeffsInter_MPEG4_1u16s(p, o, c, l, 0, 0, kInverseSpec.data(), 8);
     }},
    {"EncodeCoeffsInter_MPEG4", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) { zyniEncodeCoeffsInter_MPEG4_16s1u(c, p, o, n, 0, -1); },
     nullptr},
    {"ReconstructCoeffsInter_H263", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) { zyniEncodeCoeffsInter_H263_16s1u(c, p, o, n, 0, 3); },
     [](const uint8_t** p, int32_t* o, int16_t* c, int32_t* l) {
       zyniReconstructCoeffsInter_H263_1u16s(p, o, c, l, 8, 0);
     }},
    {"EncodeCoeffsInter_H263", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) { zyniEncodeCoeffsInter_H263_16s1u(c, p, o, n, 0, 3); },
     nullptr},
    {"ReconstructCoeffsInter_H261", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) { zyniEncodeCoeffsInter_H261_16s1u(c, p, o, n, -1); },
     [](const uint8_t** p, int32_t* o, int16_t* c, int32_t* l) {
       zyniReconstructCoeffsInter_H261_1u16s(p, o, c, l, 8);
     }},
    {"EncodeCoeffsInter_H261", 40, 0,
     [](const int16_t* c, uint8_t** p, int32_t* o, int32_t n) { zyniEncodeCoeffsInter_H261_16s1u(c, p, o, n, -1); },
     nullptr},
};

void Coder(benchmark::State& state, const CoderRow& row) {
  const auto blocks = RealisticBlocks(row.maxLevel);
  // The encoders get no buffer size, so the room must suffice beforehand: 300 bytes a block are
  // 2400 bits, about 37 for each of the 64 positions.
  std::vector<uint8_t> stream(kBlocks * 300, 0);
  int coefficients = 0;
  auto encodeAll = [&] {
    // Each pass starts again at the first byte and bit 0 and overwrites the previous stream.
    // Within a pass the position carries over from block to block.
    uint8_t* p = stream.data();
    int32_t offset = 0;
    for (const auto& b : blocks) {
      const int n = CountOf(b, row.first);
      // The decode loop below must skip the same blocks as this test, or it would fall out of step
      // with the stream.
      if (n) row.encode(b.data(), &p, &offset, n);
    }
  };
  for (const auto& b : blocks) coefficients += CountOf(b, row.first);
  // Decoder rows need a stream before their first pass; this one runs outside the timed loop.
  encodeAll();
  std::vector<int16_t> out(64);
  for (auto _ : state) {
    if (!row.decode) {
      encodeAll();
      continue;
    }
    const uint8_t* p = stream.data();
    int32_t offset = 0, last;
    for (const auto& b : blocks)
      if (CountOf(b, row.first)) row.decode(&p, &offset, out.data(), &last);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * coefficients);
}

// The MPEG-2 non-intra decoder on the same blocks, written with the MPEG-2 codes by the generic writer.
void Mpeg2Block(benchmark::State& state) {
  int32_t* table = nullptr;
  zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableZero, &table);
  int32_t* encodeTable = nullptr;
  // Writer and reader tables come from the same code list, so the codes agree. The library may run
  // this function several times to settle the iteration count, hence the release of both at the
  // end.
  zyniCreateRLEncodeTable(kMpeg2TableZero, &encodeTable);
  const auto blocks = RealisticBlocks(40);
  std::vector<uint32_t> words(kBlocks * 80, 0);
  uint32_t* w = words.data();
  int32_t free = 32, coefficients = 0;
  std::vector<uint32_t> scan(64);
  std::vector<int32_t> writeScan(64);
  // The blocks are already in scan order, so both scans are the identity. There are two because
  // the writer takes signed entries and the reader unsigned ones.
  for (int i = 0; i < 64; ++i) scan[i] = uint32_t(i), writeScan[i] = i;
  for (const auto& b : blocks) {
    std::vector<int16_t> block = b;
    // Position 0 is filled in the copy before the count is taken: a block with ten levels, the
    // first at position 2, is written with 11 and adds 11 to the total.
    if (!block[0]) block[0] = 1;
    coefficients += CountOf(block);
    zyniPutNonIntraBlock(&w, &free, block.data(), encodeTable, writeScan.data(), 2, 2, CountOf(block));
  }
  std::vector<int16_t> out(64);
  for (auto _ : state) {
    const uint32_t* p = words.data();
    // The reader must begin where the writer did; the writer's start value for that place is 32,
    // the reader's 31.
    int32_t offset = 31, last;
    for (int k = 0; k < kBlocks; ++k)
      zyniReconstructDCTBlock_MPEG2_32s(&p, &offset, table, table, scan.data(), 8, nullptr, out.data(), &last);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * coefficients);
  zyniHuffmanTableFree_32s(table);
  zyniHuffmanTableFree_32s(encodeTable);
}
BENCHMARK(Mpeg2Block);

struct QuantRow {
  const char* name;
  std::function<void(int16_t*)> run;
};

const std::vector<uint8_t> kForwardSpec = SpecMemory(false);
// All zero until Quant fills it. It lives outside that function because the row lambdas capture
// nothing.
int16_t kMatrix16[64];
int32_t gCount;

const QuantRow kQuantRows[] = {
    {"QuantInter_H263", [](int16_t* b) { zyniQuantInter_H263_16s_C1I(b, 8, &gCount, 0); }},
    {"QuantInvInter_H263", [](int16_t* b) { zyniQuantInvInter_H263_16s_C1I(b, 63, 8, 0); }},
    {"QuantInter_MPEG4", [](int16_t* b) { zyniQuantInter_MPEG4_16s_C1I(b, kForwardSpec.data(), 8, &gCount); }},
    {"QuantInvInter_MPEG4", [](int16_t* b) { zyniQuantInvInter_MPEG4_16s_C1I(b, 63, kInverseSpec.data(), 8); }},
    {"QuantInv_MPEG2", [](int16_t* b) { zyniQuantInv_MPEG2_16s_C1I(b, 8, kMatrix16); }},
    {"QuantInvIntra_MPEG2", [](int16_t* b) { zyniQuantInvIntra_MPEG2_16s_C1I(b, 8, kMatrix16); }},
    {"Quant_MPEG2", [](int16_t* b) { zyniQuant_MPEG2_16s_C1I(b, 8, nullptr, &gCount); }},
};

void Quant(benchmark::State& state, const QuantRow& row) {
  // Entries grow by one with each row and each column: i = 10 is row 1, column 2 and gives 19; the
  // last entry is 30.
  for (int i = 0; i < 64; ++i) kMatrix16[i] = int16_t(16 + i / 8 + i % 8);
  zyntest::Random random(9);
  const auto source = random.Vector<int16_t>(64, -300, 300);
  std::vector<int16_t> block(64);
  for (auto _ : state) {
    // The quantizers work in place, so without a fresh copy later passes would run on already
    // processed values. The sizes match, so the copy allocates nothing, but it is part of the
    // time.
    block = source;
    row.run(block.data());
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// Must come after both tables, since their rows are built in file order during start-up.
[[maybe_unused]] const bool kRegistered = [] {
  // Registration stores its extra arguments by value; std::cref makes that a reference to the
  // static row instead of a copy of its std::function members.
  for (const CoderRow& row : kCoderRows) benchmark::RegisterBenchmark(row.name, Coder, std::cref(row));
  for (const QuantRow& row : kQuantRows) benchmark::RegisterBenchmark(row.name, Quant, std::cref(row));
  return true;
}();

}  // namespace
