// The MPEG-4 quantization specifications as laid out in the caller's memory, and the constants that
// the MPEG-4 quantizers and dequantizers share.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "mpeg/wrapping_arithmetic.h"
#include "zynqo/mpeg_coding.h"

namespace zynqo::mpeg {

// The records as the standard layout gives them, which GetSize's 412 and 156 bytes hold with the
// alignment slack.
static_assert(sizeof(QuantSpec_MPEG4) == 396 && offsetof(QuantSpec_MPEG4, weightReciprocals) == 128 &&
              offsetof(QuantSpec_MPEG4, bitsPerPixel) == 384 && offsetof(QuantSpec_MPEG4, tag) == 392);
static_assert(sizeof(QuantInvSpec_MPEG4) == 140 && offsetof(QuantInvSpec_MPEG4, bitsPerPixel) == 128 &&
              offsetof(QuantInvSpec_MPEG4, tag) == 136);
static_assert(sizeof(QuantSpec_MPEG4) + 15 <= 412 && sizeof(QuantInvSpec_MPEG4) + 15 <= 156);

inline constexpr uint32_t kQuantInterTag = 0x434D4155, kQuantIntraTag = 0x434D4154;
inline constexpr uint32_t kQuantInvInterTag = 0x434D4153, kQuantInvIntraTag = 0x434D4152;

// The record lies at the first 16-byte boundary at or after the caller's pointer.
template <class Record, class Memory>
Record* AlignedSpec(Memory* p) {
  const uintptr_t address = (reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t{15};
  return reinterpret_cast<Record*>(address);
}

// dc_scaler of ISO/IEC 14496-2 for luminance (chroma false) and chrominance; 8 for QP up to 4. Exact for every
// QP: the forward quantizers take any QP from 9 bits on, the inverse ones wrap it to 32 bits with their products.
inline int64_t DCScaler(int32_t qp, bool chroma) {
  if (qp <= 4) return 8;
  if (!chroma) return qp <= 8 ? 2 * qp : qp <= 24 ? qp + 8 : 2 * int64_t(qp) - 16;
  return qp <= 24 ? (qp + 13) >> 1 : qp - 6;
}

// The reconstruction range of a bit depth b (4..12): -2^(b+3) .. 2^(b+3) - 1.
inline int32_t ReconstructionMax(int32_t bitsPerPixel) { return (1 << (bitsPerPixel + 3)) - 1; }

}  // namespace zynqo::mpeg
