// The three DV segment decoders on any 400 bytes, with the standard's code table or with one built from
// code descriptions taken from the input (overlapping codes, unfilled entries, any run and level).
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "dv/dv_code_descriptions.h"
#include "zynqo.h"

namespace {

struct StandardTable {
  HuffmanTable_DV* table = nullptr;
  StandardTable() { zyniInitAllocHuffmanTable_DV_32u(kDVCodesFirst, kDVCodesSecond, &table); }
};

// A width-9 description of up to 64 codes from the input: each takes 4 bytes (length, code, run, level).
std::vector<uint32_t> Description(const uint8_t*& in, size_t& left) {
  std::vector<std::vector<uint32_t>> byLength(10);
  for (int i = 0; i < 64 && left >= 4; ++i, in += 4, left -= 4) {
    const uint32_t length = 1 + in[0] % 9;
    byLength[length].insert(byLength[length].end(),
                            {uint32_t(in[1]) | uint32_t(in[0] >> 4) << 8, in[2], uint32_t(int32_t(int8_t(in[3])))});
  }
  std::vector<uint32_t> d = {9, 0, 0};
  for (uint32_t length = 1; length <= 9; ++length) {
    d.push_back(uint32_t(byLength[length].size() / 3));
    d.insert(d.end(), byLength[length].begin(), byLength[length].end());
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const StandardTable standard;
  if (size < 402) return 0;
  // The segment sits at the very end of its buffer, so that any read past its 400 bytes is caught.
  std::vector<uint8_t> segment(data, data + 400);
  const uint8_t selector = data[400], scanLimit = data[401];
  const uint8_t* in = data + 402;
  size_t left = size - 402;
  HuffmanTable_DV* table = standard.table;
  HuffmanTable_DV* own = nullptr;
  if (selector & 4) {
    const std::vector<uint32_t> first = Description(in, left), second = Description(in, left);
    if (zyniInitAllocHuffmanTable_DV_32u(first.data(), second.data(), &own) != StatusOk) return 0;
    table = own;
  }
  std::vector<int16_t> blocks(40 * 64, 0);
  std::vector<uint32_t> params(40);
  switch (selector & 3) {
    case 0:
      zyniHuffmanDecodeSegment_DV_8u16s(segment.data(), kDVScans, table, blocks.data(), params.data());
      break;
    case 1:
      zyniHuffmanDecodeSegment_DV100_8u16s(segment.data(), kDVScans, table, blocks.data(), params.data());
      break;
    default:
      zyniHuffmanDecodeSegmentOnePass_DV_8u16s(segment.data(), kDVScans, table, blocks.data(), params.data(),
                                               scanLimit >= 128 ? scanLimit : uint8_t(scanLimit % 65));
  }
  if (own) zyniFreeHuffmanTable_DV_32u(own);
  return 0;
}
