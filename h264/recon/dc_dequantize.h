// The DC rules of the Intra 16x16 luma DC and of the chroma DC (H.264 8.5.10, 8.5.11.2), shared by the DC block
// exports and the macroblock functions.
#pragma once

#include <cstdint>

#include "h264/recon/dequantize.h"
#include "h264/recon/level_scale.h"
#include "h264/recon/transforms.h"

namespace zynqo::h264 {

// Flat chroma 2x2: f taken as 16 bits, (f x v(qp % 6, 0) << (qp / 6)) >> 1 taken as 16 bits.
inline void ChromaDC2x2Flat(uint32_t (&c)[4], int qp) {
  Hadamard2x2(c, c);
  for (uint32_t& v : c) v = Wrap16(Sra(Wrap16(v) * U32(ClassLevelScaleTable4x4[qp][0]), 1));
}

// Flat luma 4x4 on transformed values f: (f x LumaDCLevelScaleTable[qp] + r) >> n, n = r = 2, 1, 0 by qp / 6.
inline void LumaDCFlat(uint32_t (&f)[16], int qp) {
  const int n = qp < 6 ? 2 : qp < 12 ? 1 : 0;
  for (uint32_t& v : f) v = Sra(v * U32(LumaDCLevelScaleTable[qp]) + uint32_t(n), n);
}

// Scaled luma 4x4 on transformed values f, at 32 bits (base shift 6).
inline void LumaDCScaled(uint32_t (&f)[16], int qp, int32_t s) {
  for (uint32_t& v : f) v = ScaleLevel<6>(v, s, qp);
}

// Chroma 2x4 (4:2:2) at qd = QP + 3 with base shift 6; Narrow takes f and the results as 16 bits.
template <bool Narrow>
inline void ChromaDC2x4(uint32_t (&c)[8], int qd, int32_t s) {
  Hadamard2x4(c, c);
  for (uint32_t& v : c) {
    const uint32_t d = ScaleLevel<6>(Narrow ? Wrap16(v) : v, s, qd);
    v = Narrow ? Wrap16(d) : d;
  }
}

}  // namespace zynqo::h264
