// The Exp-Golomb and CAVLC decoders on arbitrary bits, with the H.264 tables and with tables whose code lists
// come from the input: every call must give a result or StatusVLCError, touch only its block and the stream, and
// end. The stream is padded by the most one call can read.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "h264/coding/cavlc_tables.h"
#include "zynqo.h"

namespace {

constexpr size_t kPadWords = 48;

// A coeff_token list from the input: the H.264 codes of the nC 0 table with values the input chooses.
std::vector<int32_t> HostileTokens(const uint8_t*& in, size_t& left) {
  std::vector<int32_t> list(zyntest::kCoeffTokenNC0, zyntest::kCoeffTokenNC0 + sizeof zyntest::kCoeffTokenNC0 / 4);
  // Entries follow the widths; each group is a count and (code, value) pairs.
  size_t i = 2 + static_cast<size_t>(list[1]);
  while (list[i] >= 0) {
    const int32_t count = list[i++];
    for (int32_t k = 0; k < count; ++k, i += 2) {
      if (left && (*in & 1)) list[i + 1] = static_cast<int32_t>(in[0]) << 8 | (left > 1 ? in[1] : 0);
      if (left) ++in, --left;
    }
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zyntest::CavlcTables& t = zyntest::CavlcTables::Get();
  if (size < 4) return 0;
  const uint8_t mode = data[0], a = data[1], b = data[2], c = data[3];
  data += 4, size -= 4;
  std::vector<uint32_t> words((size + 3) / 4 + kPadWords, 0);
  memcpy(words.data(), data, size);
  const uint32_t* end = words.data() + (size + 3) / 4;
  const uint32_t* p = words.data();
  int32_t offset = 31 - (a & 31);
  int16_t count;
  // Blocks exactly as large as the call may write, so the sanitizer sees any stray store.
  std::vector<int16_t> block16(16);
  std::vector<int32_t> block32(16);
  const int nC = (b % 20) - 1;
  int32_t* hostile = nullptr;
  const int32_t* tokens[3] = {t.coeffToken[0], t.coeffToken[1], t.coeffToken[2]};
  if (mode & 0x80) {
    const uint8_t* in = data;
    size_t left = size < 64 ? size : 64;
    const auto list = HostileTokens(in, left);
    if (zyniHuffmanTableInitAlloc_32s(list.data(), &hostile) == StatusOk) tokens[0] = tokens[1] = tokens[2] = hostile;
  }
  for (int calls = 0; calls < 64 && p < end; ++calls) {
    int16_t* d16 = block16.data();
    int32_t* d32 = block32.data();
    ZynStatus s = StatusOk;
    switch ((mode + calls * (c | 1)) % 9) {
      case 0: {
        int16_t v;
        s = zyniDecodeExpGolombOne_H264_1u16s(&p, &offset, &v, c & 1);
        break;
      }
      case 1: {
        int32_t v;
        s = zyniDecodeExpGolombOne_H264_1u32s(&p, &offset, &v, c & 2);
        break;
      }
      case 2:
        s = zyniDecodeCAVLCCoeffs_H264_1u16s(&p, &offset, &count, &d16, nC < 0 ? 0 : nC, c & 4 ? 15 : 16, tokens,
                                             t.totalZeros4x4, t.runBefore, zyntest::kZigzag4x4);
        break;
      case 3:
        s = zyniDecodeCAVLCCoeffs_H264_1u32s(&p, &offset, &count, &d32, nC < 0 ? 0 : nC, c & 4 ? 15 : 16, tokens,
                                             t.totalZeros4x4, t.runBefore, zyntest::kField4x4);
        break;
      case 4: {
        const int start = static_cast<int8_t>(a) % 18, stop = static_cast<int8_t>(c) % 18;
        const int16_t max = static_cast<int16_t>(static_cast<int8_t>(b));
        const int32_t* const* zeros = max >= 9 ? t.totalZeros4x4 : max >= 5 ? t.totalZeros2x4 : t.totalZeros2x2;
        s = zyniDecodeCAVLCCoeffsIdxs_H264_1u16s(&p, &offset, &count, &d16, nC < 0 ? 0 : nC, max, tokens, zeros,
                                                 t.runBefore, zyntest::kZigzag4x4, start, stop);
        break;
      }
      case 5:
        block16.resize(4);
        d16 = block16.data();
        s = zyniDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &offset, &count, &d16, hostile ? hostile : t.chromaDc,
                                                     t.totalZeros2x2, t.runBefore);
        break;
      case 6:
        block32.resize(4);
        d32 = block32.data();
        s = zyniDecodeCAVLCChromaDcCoeffs_H264_1u32s(&p, &offset, &count, &d32, hostile ? hostile : t.chromaDc,
                                                     t.totalZeros2x2, t.runBefore);
        break;
      case 7:
        block16.resize(8);
        d16 = block16.data();
        s = zyniDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &offset, &count, &d16, hostile ? hostile : t.chromaDc422,
                                                        t.totalZeros2x4, t.runBefore);
        break;
      default:
        block32.resize(8);
        d32 = block32.data();
        s = zyniDecodeCAVLCChroma422DcCoeffs_H264_1u32s(&p, &offset, &count, &d32, hostile ? hostile : t.chromaDc422,
                                                        t.totalZeros2x4, t.runBefore);
        break;
    }
    if (s != StatusOk) break;
    block16.assign(16, 0);
    block32.assign(16, 0);
  }
  if (hostile) zyniHuffmanTableFree_32s(hostile);
  return 0;
}
