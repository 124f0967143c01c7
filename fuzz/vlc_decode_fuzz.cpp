// The generic decoders on arbitrary streams, with tables built from the MPEG-2 code lists and from
// code lists taken from the input itself.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "support/mpeg2_code_lists.h"
#include "zynqo.h"

namespace {

struct Tables {
  int32_t* pairs[2] = {};
  int32_t* dcSize = nullptr;
  Tables() {
    zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableZero, &pairs[0]);
    zyniHuffmanRunLevelTableInitAlloc_32s(kMpeg2TableOne, &pairs[1]);
    zyniHuffmanTableInitAlloc_32s(kMpeg2DCSizeLuma, &dcSize);
  }
};

// Decodes until an error or until fewer than two words remain (a lookup may read one word ahead).
void DecodeStream(const std::vector<uint32_t>& words, const int32_t* pairTable, const int32_t* valueTable) {
  const uint32_t* p = words.data();
  int32_t offset = 31;
  while (p + 1 < words.data() + words.size()) {
    uint8_t run;
    int16_t level;
    int32_t value;
    if (valueTable && zyniDecodeHuffmanOne_1u32s(&p, &offset, &value, valueTable) != StatusOk) break;
    if (pairTable && zyniDecodeHuffmanPair_1u16s(&p, &offset, pairTable, &run, &level) != StatusOk) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Tables tables;
  if (size < 2) return 0;
  const uint8_t selector = data[0];
  std::vector<uint32_t> words((size - 1) / 4 + 2, 0);
  memcpy(words.data(), data + 1, size - 1);
  if (selector & 1) {
    DecodeStream(words, tables.pairs[(selector >> 1) & 1], (selector & 4) ? tables.dcSize : nullptr);
    return 0;
  }
  // A code list from the input: the builders must refuse or build, and what they build must decode
  // any stream without reading outside the table. The list is well formed as memory (every count has
  // its entries) but its codes, widths and values are whatever the input says.
  const bool runLevel = selector & 2;
  const size_t entryWords = runLevel ? 3 : 2;
  const uint8_t* in = data + 1;
  size_t left = size - 1;
  auto next = [&]() -> uint32_t {
    uint32_t v = 0;
    for (int i = 0; i < 4 && left; ++i, --left) v = v << 8 | *in++;
    return v;
  };
  std::vector<int32_t> spec = {0, int32_t(1 + (selector >> 3 & 3))};
  for (int32_t k = 0; k < spec[1]; ++k)
    spec.push_back(int32_t(next() % 14));  // 0 is refused; wider levels only cost memory
  while (left >= 4 && spec.size() < 4096) {
    const int32_t count = int32_t(next() % 5);
    spec.push_back(count);
    for (int32_t i = 0; i < count; ++i)
      for (size_t w = 0; w < entryWords; ++w) spec.push_back(int32_t(next()));
  }
  spec.push_back(-1);
  int32_t* table = nullptr;
  const ZynStatus status = runLevel ? zyniHuffmanRunLevelTableInitAlloc_32s(spec.data(), &table)
                                    : zyniHuffmanTableInitAlloc_32s(spec.data(), &table);
  if (status == StatusOk) {
    DecodeStream(words, runLevel ? table : nullptr, runLevel ? nullptr : table);
    zyniHuffmanTableFree_32s(table);
  }
  if (runLevel) {
    int32_t* encode = nullptr;
    if (zyniCreateRLEncodeTable(spec.data(), &encode) == StatusOk) zyniHuffmanTableFree_32s(encode);
  }
  return 0;
}
