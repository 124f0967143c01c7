// VC-1 block interpolation from a reference that may leave the picture, come from one field, or need the
// intensity-compensation tables of the picture: the reference area is built, padded and compensated, in a local
// buffer when the filter cannot read the picture in place.
#include <cstring>

#include "frame/vector_helpers.h"
#include "vc1/quarter_sample.h"

namespace zynqo::vc1 {
namespace {

// One line above and two below the block, one sample left and two right (two channels: a pair and two pairs).
constexpr int kAreaLines = 16 + 3;
constexpr int kOneChannelPitch = 16 + 3, kTwoChannelPitch = 2 * (16 + 3);

// Where area line R (in lines of the addressed picture) comes from: a frame row and its table.
struct SourceLine {
  int64_t frameRow;
  int table;  // 0 first (even frame rows, top field), 1 second
};

SourceLine LineOf(const InterpolateICBlockParams_VC1_8u& p, int64_t R) {
  const int64_t frameHeight = p.frameSize.height;
  const int bottom = p.fieldPrediction && p.bottomField ? 1 : 0;
  SourceLine s;
  if (!p.fieldPrediction) {
    const int64_t H = frameHeight;
    if (R >= 0 && R <= H - 1)
      s.frameRow = R;
    else if (!p.crossPadding)
      s.frameRow = R < 0 ? 0 : H - 1;
    else if (R < 0)
      s.frameRow = R & 1;  // row 0 or 1, keeping the parity of R
    else
      s.frameRow = ((H - 1 - R) & 1) ? H - 2 : H - 1;
    s.table = int(s.frameRow & 1);
  } else {
    const int64_t H = frameHeight >> 1;
    if (R >= 0 && R <= H - 1) {
      s = {2 * R + bottom, bottom};
    } else if (!p.crossPadding) {
      s = {2 * (R < 0 ? 0 : H - 1) + bottom, bottom};
    } else {
      s = R < 0 ? SourceLine{0, 0} : SourceLine{frameHeight - 1, 1};
    }
  }
  // Pictures of fewer than two lines are outside the contract; keep even those reads inside the frame.
  if (s.frameRow > frameHeight - 1) s.frameRow = frameHeight - 1;
  if (s.frameRow < 0) s.frameRow = 0;
  return s;
}

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Fills the area of lines y-1 .. y+bh+1 and Bytes = bw + 3 samples (one channel) or 2 bw + 6 bytes (two) from
// column x - 1 (or byte x - 2) on.
void BuildArea(const InterpolateICBlockParams_VC1_8u& p, Size block, bool twoChannels, uint8_t* area, int pitch) {
  const int64_t x = p.blockPos.x, y = p.blockPos.y;
  const int64_t rowBytes = twoChannels ? 2 * int64_t(p.frameSize.width) : p.frameSize.width;
  const int first = twoChannels ? -2 : -1, count = twoChannels ? 2 * block.width + 6 : block.width + 3;
  const int bottom = p.fieldPrediction && p.bottomField ? 1 : 0;
  // The part of the line inside the picture: bytes inside .. inside + insideCount - 1 of the area line.
  const int64_t from = Clamp(x + first, 0, rowBytes), to = Clamp(x + first + count, 0, rowBytes);
  for (int i = 0; i < block.height + 3; ++i) {
    const SourceLine s = LineOf(p, y - 1 + i);
    const uint8_t* row = p.pSrc + (s.frameRow - bottom) * ptrdiff_t(p.srcStep);
    const uint8_t* table = p.pLUT[s.table];
    uint8_t* out = area + ptrdiff_t(i) * pitch;
    for (int j = 0; j < count; ++j) {
      const int64_t c = x + first + j;
      int64_t at;
      if (c >= 0 && c < rowBytes)
        at = c;
      else if (!twoChannels)
        at = c < 0 ? 0 : rowBytes - 1;
      else
        at = c < 0 ? (c & 1) : rowBytes - 2 + (c & 1);
      if (table || at != c) out[j] = table ? table[row[at]] : row[at];
    }
    if (!table && to > from) CopyVector_8u(row + from, out + (from - (x + first)), int32_t(to - from));
  }
}

ZynStatus InterpolateBlock(const InterpolateICBlockParams_VC1_8u* pParams, int filter) {
  if (!pParams) return StatusNullPointer;
  const InterpolateICBlockParams_VC1_8u& p = *pParams;
  const bool twoChannels = filter == 2;
  const Size b = p.blockSize;
  if (b.width < 1 || b.width > 16 || b.height < 1 || b.height > 16) return StatusBadSize;
  // The area is that of the block the kernel writes.
  const Size k = filter == 0 ? BicubicKernelSize(b) : BilinearKernelSize(b, twoChannels);
  if (p.frameSize.width < 1 || p.frameSize.height < (p.fieldPrediction ? 2 : 1)) return StatusBadSize;

  const int64_t x = p.blockPos.x, y = p.blockPos.y;
  const int64_t W = p.frameSize.width, H = p.fieldPrediction ? p.frameSize.height >> 1 : p.frameSize.height;
  const ptrdiff_t L = p.fieldPrediction ? 2 * ptrdiff_t(p.srcStep) : p.srcStep;
  const bool inside = twoChannels ? x >= 2 && x <= 2 * W - 2 * k.width - 4 : x >= 1 && x <= W - k.width - 2;
  InterpolateQPParams_VC1_8u q = {nullptr, 0, p.pDst, p.dstStep, p.dx, p.dy, b, p.roundingControl};
  alignas(16) uint8_t area[kAreaLines * kTwoChannelPitch];
  if (!p.pLUT[0] && !p.pLUT[1] && inside && y >= 1 && y <= H - k.height - 2) {
    q.pSrc = p.pSrc + ptrdiff_t(y) * L + ptrdiff_t(x);
    q.srcStep = int32_t(L);
  } else {
    const int pitch = twoChannels ? kTwoChannelPitch : kOneChannelPitch;
    BuildArea(p, k, twoChannels, area, pitch);
    q.pSrc = area + pitch + (twoChannels ? 2 : 1);
    q.srcStep = pitch;
  }
  if (filter == 0) return InterpolateBicubic(q);
  InterpolateBilinear(q, twoChannels);
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::vc1

extern "C" ZynStatus ZYNAPI zyniInterpolateICBicubicBlock_VC1_8u_C1R(const InterpolateICBlockParams_VC1_8u* pParams) {
  return zynqo::vc1::InterpolateBlock(pParams, 0);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateICBilinearBlock_VC1_8u_C1R(const InterpolateICBlockParams_VC1_8u* pParams) {
  return zynqo::vc1::InterpolateBlock(pParams, 1);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateICBilinearBlock_VC1_8u_C2R(const InterpolateICBlockParams_VC1_8u* pParams) {
  return zynqo::vc1::InterpolateBlock(pParams, 2);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(InterpolateQPParams_VC1_8u) == 9 * 4);
static_assert(sizeof(InterpolateICBlockParams_VC1_8u) == 18 * 4);
#endif
