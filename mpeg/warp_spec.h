// The MPEG-4 warp specification record, laid out at the first 16-byte boundary of the caller's memory, and the
// wrapping 32-bit arithmetic of the sprite warping equations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zynqo/base.h"

namespace zynqo::mpeg {

inline constexpr uint32_t kWarpSpecTag = 0x434D4151;
inline constexpr int32_t kWarpSpecBytes = 280;

struct WarpSpec {
  int32_t roundingControl;
  int32_t quarterSample;
  int32_t numWarpingPoints;
  int32_t warpingAccuracy;
  int32_t spriteType;
  int32_t mvMin, mvMax;
  Rect spriteRect;
  Rect chromaSpriteRect;
  int32_t vopOriginX, vopOriginY;
  int32_t refX16, refY16;
  int32_t chromaRefX16, chromaRefY16;
  int32_t sampleRounding;
  int32_t affineUnit;
  double perspCoeffs[9];  // a, b, c, d, e, f, g, h, DWH
  uint32_t tag;
  int32_t gmcPositionSum;
  int32_t affineRound;
  int32_t affineDFdy, affineDGdy, affineDFdx, affineDGdx;
  int32_t affineShift;
};
static_assert(sizeof(WarpSpec) + 15 <= size_t(kWarpSpecBytes));

inline WarpSpec* AlignedSpec(void* p) {
  return reinterpret_cast<WarpSpec*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}
inline const WarpSpec* AlignedSpec(const void* p) { return AlignedSpec(const_cast<void*>(p)); }

// Two's complement 32-bit arithmetic, as the warping equations are stated; shifts by 32 or more (or by a
// negative count, from a record Init never wrote) give what shifting bit by bit 32 times would.
namespace wrap {
inline int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t Mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int32_t Shl(int32_t a, int n) { return uint32_t(n) >= 32 ? 0 : int32_t(uint32_t(a) << n); }
inline int32_t Sra(int32_t a, int n) { return a >> (uint32_t(n) >= 32 ? 31 : n); }
}  // namespace wrap

}  // namespace zynqo::mpeg
