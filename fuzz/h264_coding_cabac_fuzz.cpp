// The CABAC encoder driven by the input: bins, bypass bins, residual blocks, buffer moves and slice ends over
// small buffers. Every call must keep to its buffer, and a full buffer must be recoverable by a move.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "zynqo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t pos = 0;
  auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
  const uint32_t bitOffset = next() % 70;
  const int32_t qp = static_cast<int8_t>(next());
  const int32_t initIdc = next() % 4 - 1;
  // The buffer is an exact allocation, so the sanitizer sees any access outside it: of a few words, or of a few
  // hundred, where residual blocks far enough from the end take the coder that does not check the limit.
  const uint8_t words = next();
  std::vector<uint32_t> buf(words & 0x80 ? 64 + (words & 0x7F) * 3 : 1 + words % 6, 0x3C3C3C3C);
  std::vector<uint8_t> state(sizeof(CABACEncoderState_H264) + 4);
  auto* s = reinterpret_cast<CABACEncoderState_H264*>(state.data() + 4);
  if (zyniCABACInit_H264(s, buf.data(), bitOffset, static_cast<uint32_t>(buf.size() * 4), qp, initIdc) != StatusOk)
    return 0;
  auto grow = [&]() {
    std::vector<uint32_t> bigger(buf.size() + 1 + next() % 3, 0x3C3C3C3C);
    memcpy(bigger.data(), buf.data(), buf.size() * 4);
    buf.swap(bigger);
    return zyniCABACSetStream_H264(buf.data(), static_cast<uint32_t>(buf.size() * 4), s) == StatusOk;
  };
  while (pos < size) {
    const uint8_t op = next();
    ZynStatus status;
    switch (op % 8) {
      case 0:
      case 1:
      case 2:
        status = zyniCABACEncodeBin_H264(((op >> 3) * 15u + next() % 15) % 460, next() & 1, s);
        break;
      case 3:
        status = zyniCABACEncodeBinBypass_H264(op >> 7, s);
        break;
      case 4: {
        const uint32_t cat = next() % 6, log2 = cat == 3 ? next() % 2 : 0;
        const uint32_t n = cat == 3 ? 4u << log2 : cat == 5 ? 64 : cat == 1 || cat == 4 ? 15 : 16;
        int32_t coeffs[64] = {};
        uint32_t last = next() % n;
        for (uint32_t i = 0; i <= last; ++i) {
          const uint8_t v = next();
          coeffs[i] = v & 1 ? (v & 2 ? INT32_MIN : static_cast<int32_t>(static_cast<uint32_t>(v) << 20)) : v >> 2;
        }
        if (!coeffs[last]) coeffs[last] = -1;
        int16_t c16[64];
        for (int i = 0; i < 64; ++i) c16[i] = static_cast<int16_t>(coeffs[i] | (coeffs[i] != 0));
        if (!c16[last]) c16[last] = 1;
        status = op & 8 ? zyniCABACEncodeResidualBlock_H264_32s(coeffs, last, cat, log2, next() & 1, s)
                        : zyniCABACEncodeResidualBlock_H264_16s(c16, last, cat, log2, next() & 1, s);
        break;
      }
      case 5: {
        uint32_t bits;
        status = zyniCABACGetStreamSize_H264(&bits, s);
        break;
      }
      case 6: {
        uint8_t ctx[460];
        status = zyniCABACGetContexts_H264(s, next() * 2u, ctx, next());
        status = StatusOk;
        break;
      }
      default: {
        zyniCABACEncodeBin_H264(276, 1, s);
        uint32_t bytes;
        status = zyniCABACTerminateSlice_H264(&bytes, s);
        if (status == StatusOk) return 0;
        break;
      }
    }
    if (status == StatusOutputFull || status == StatusNoMemory) {
      if (!grow()) return 0;
    } else if (status != StatusOk) {
      __builtin_trap();
    }
  }
  return 0;
}
