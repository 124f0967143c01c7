// VC-1 block interpolation from a reference that may leave the picture, come from one field, or need the
// intensity-compensation tables of the picture: the reference area is built, padded and compensated, in a local
// buffer when the filter cannot read the picture in place.
#include <cstring>

#include "frame/clamp.h"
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
  s.frameRow = Clamp<int64_t>(s.frameRow, 0, frameHeight - 1);
  return s;
}

// One line of the area: count bytes from byte `start` of the source row (which may lie outside it); bytes
// left of the row repeat its first sample (two channels: its first U, V pair, each channel in place), bytes right
// of it the last one. Each byte goes through the table when there is one.
void BuildLine(const uint8_t* row, const uint8_t* table, int64_t start, int count, int64_t rowBytes, bool twoChannels,
               uint8_t* out) {
  const int leftEnd = int(Clamp<int64_t>(-start, 0, count)),
            rightStart = int(Clamp<int64_t>(rowBytes - start, leftEnd, count));
  auto map = [table](uint8_t v) { return table ? table[v] : v; };
  if (twoChannels) {
    const uint8_t first[2] = {map(row[0]), map(row[1])};
    const uint8_t last[2] = {map(row[rowBytes - 2]), map(row[rowBytes - 1])};
    for (int j = 0; j < leftEnd; ++j) out[j] = first[(start + j) & 1];
    for (int j = rightStart; j < count; ++j) out[j] = last[(start + j) & 1];
  } else {
    const uint8_t first = map(row[0]), last = map(row[rowBytes - 1]);
    for (int j = 0; j < leftEnd; ++j) out[j] = first;
    for (int j = rightStart; j < count; ++j) out[j] = last;
  }
  if (rightStart <= leftEnd) return;
  const uint8_t* inside = row + (start + leftEnd);
  if (table) {
    for (int j = leftEnd; j < rightStart; ++j) out[j] = table[inside[j - leftEnd]];
  } else {
    CopyVector_8u(inside, out + leftEnd, rightStart - leftEnd);
  }
}

// Fills the area of lines y-1 .. y+bh+1 and bw + 3 samples (one channel) or 2 bw + 6 bytes (two) from
// column x - 1 (or byte x - 2) on. Lines that come from the same frame row and table repeat the line before.
void BuildArea(const InterpolateICBlockParams_VC1_8u& p, Size block, bool twoChannels, uint8_t* area, int pitch) {
  const int64_t rowBytes = twoChannels ? 2 * int64_t(p.frameSize.width) : p.frameSize.width;
  const int64_t start = int64_t(p.blockPos.x) - (twoChannels ? 2 : 1);
  const int count = twoChannels ? 2 * block.width + 6 : block.width + 3;
  const int bottom = p.fieldPrediction && p.bottomField ? 1 : 0;
  SourceLine previous = {-1, 0};
  for (int i = 0; i < block.height + 3; ++i) {
    const SourceLine s = LineOf(p, int64_t(p.blockPos.y) - 1 + i);
    uint8_t* out = area + ptrdiff_t(i) * pitch;
    if (i > 0 && s.frameRow == previous.frameRow && s.table == previous.table) {
      std::memcpy(out, out - pitch, size_t(count));
    } else {
      const uint8_t* row = p.pSrc + (s.frameRow - bottom) * ptrdiff_t(p.srcStep);
      BuildLine(row, p.pLUT[s.table], start, count, rowBytes, twoChannels, out);
    }
    previous = s;
  }
}

enum class Filter { Bicubic, Bilinear, BilinearTwoChannels };

ZynStatus InterpolateBlock(const InterpolateICBlockParams_VC1_8u* pParams, Filter filter) {
  if (!pParams) return StatusNullPointer;
  const InterpolateICBlockParams_VC1_8u& p = *pParams;
  const bool twoChannels = filter == Filter::BilinearTwoChannels;
  const Size b = p.blockSize;
  if (b.width < 1 || b.width > 16 || b.height < 1 || b.height > 16) return StatusBadSize;
  // The area is that of the block the kernel writes.
  const Size k = filter == Filter::Bicubic ? BicubicKernelSize(b) : BilinearKernelSize(b, twoChannels);
  if (p.frameSize.width < 1 || p.frameSize.height < (p.fieldPrediction ? 2 : 1)) return StatusBadSize;

  const int64_t x = p.blockPos.x, y = p.blockPos.y;
  const int64_t W = p.frameSize.width, H = p.fieldPrediction ? p.frameSize.height >> 1 : p.frameSize.height;
  const ptrdiff_t L = p.fieldPrediction ? 2 * ptrdiff_t(p.srcStep) : p.srcStep;
  const bool inside = twoChannels ? x >= 2 && x <= 2 * W - 2 * k.width - 4 : x >= 1 && x <= W - k.width - 2;
  InterpolateQPParams_VC1_8u q = {nullptr, 0, p.pDst, p.dstStep, p.dx, p.dy, b, p.roundingControl};
  alignas(16) uint8_t area[kAreaLines * kTwoChannelPitch];
  // The filter's record holds a 32-bit step; a field step beyond it reads from the area instead.
  if (!p.pLUT[0] && !p.pLUT[1] && inside && y >= 1 && y <= H - k.height - 2 && L == int32_t(L)) {
    q.pSrc = p.pSrc + ptrdiff_t(y) * L + ptrdiff_t(x);
    q.srcStep = int32_t(L);
  } else {
    const int pitch = twoChannels ? kTwoChannelPitch : kOneChannelPitch;
    BuildArea(p, k, twoChannels, area, pitch);
    q.pSrc = area + pitch + (twoChannels ? 2 : 1);
    q.srcStep = pitch;
  }
  if (filter == Filter::Bicubic) return InterpolateBicubic(q);
  InterpolateBilinear(q, twoChannels);
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::vc1

extern "C" ZynStatus ZYNAPI zyniInterpolateICBicubicBlock_VC1_8u_C1R(const InterpolateICBlockParams_VC1_8u* pParams) {
  return zynqo::vc1::InterpolateBlock(pParams, zynqo::vc1::Filter::Bicubic);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateICBilinearBlock_VC1_8u_C1R(const InterpolateICBlockParams_VC1_8u* pParams) {
  return zynqo::vc1::InterpolateBlock(pParams, zynqo::vc1::Filter::Bilinear);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateICBilinearBlock_VC1_8u_C2R(const InterpolateICBlockParams_VC1_8u* pParams) {
  return zynqo::vc1::InterpolateBlock(pParams, zynqo::vc1::Filter::BilinearTwoChannels);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(InterpolateQPParams_VC1_8u) == 9 * 4);
static_assert(sizeof(InterpolateICBlockParams_VC1_8u) == 18 * 4);
#endif
