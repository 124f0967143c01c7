/*
 * Builds 8x8 intra predictions in place from the samples above and to the left of the block, which
 * must already hold their final values for this prediction. Callers pick a kernel by mode number
 * from the two tables at the end. A kernel returns false, leaving the block untouched, when the
 * flags rule out a neighbour it needs. Most directional work goes through References, which copies
 * and pads the edges, and Fill, which evaluates a formula for each sample.
 */
#include "avs/intra_prediction.h"

#include <stddef.h>

#include "frame/clamp.h"

namespace zynqo::avs {
namespace {

inline uint8_t& At(uint8_t* block, int32_t step, int x, int y) { return block[ptrdiff_t(y) * step + x]; }

// The reference samples: r[0..19] along the row above (r[0] the corner), c[0..19] down the column to
// the left (c[0] the corner), each extended past what the flags allow by repeating its last sample.
struct References {
  int32_t r[20] = {}, c[20] = {};
  bool upper, left;

  References(const uint8_t* block, int32_t step, uint32_t flags)
      : upper(!(flags & kUpperMissing)), left(!(flags & kLeftMissing)) {
    const uint8_t* above = block - step;
    if (upper) {
      // A missing side is not read and keeps its zeros, so kernels must test the flags before
      // using it.
      for (int i = 1; i <= 8; ++i) r[i] = above[i - 1];
      for (int i = 9; i <= 16; ++i) r[i] = (flags & kUpperRightMissing) ? r[8] : above[i - 1];
      for (int i = 17; i < 20; ++i) r[i] = r[16];
      // The true corner is read only when both sides exist; otherwise the first sample of the
      // present side stands in.
      r[0] = left ? above[-1] : r[1];
    }
    if (left) {
      for (int i = 1; i <= 16; ++i)
        c[i] = (i > 8 && (flags & kLowerLeftMissing)) ? c[8] : block[ptrdiff_t(i - 1) * step - 1];
      for (int i = 17; i < 20; ++i) c[i] = c[16];
      c[0] = upper ? above[-1] : c[1];
    }
  }
  int32_t Fr(int i) const { return (r[i - 1] + 2 * r[i] + r[i + 1] + 2) >> 2; }
  int32_t Fc(int i) const { return (c[i - 1] + 2 * c[i] + c[i + 1] + 2) >> 2; }
};

template <class Sample>
void Fill(uint8_t* block, int32_t step, Sample sample) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) At(block, step, x, y) = uint8_t(sample(x, y));
}

bool Vertical(uint8_t* block, int32_t step, uint32_t flags) {
  if (flags & kUpperMissing) return false;
  Fill(block, step, [&](int x, int) { return block[x - ptrdiff_t(step)]; });
  return true;
}

bool Horizontal(uint8_t* block, int32_t step, uint32_t flags) {
  if (flags & kLeftMissing) return false;
  for (int y = 0; y < 8; ++y) {
    const uint8_t left = At(block, step, -1, y);
    for (int x = 0; x < 8; ++x) At(block, step, x, y) = left;
  }
  return true;
}

bool DC(uint8_t* block, int32_t step, uint32_t flags) {
  const References ref(block, step, flags);
  Fill(block, step, [&](int x, int y) {
    // Not one average for the block: each sample blends the smoothed references of its own column
    // and row.
    if (ref.upper && ref.left) return (ref.Fr(x + 1) + ref.Fc(y + 1)) >> 1;
    if (ref.upper) return ref.Fr(x + 1);
    if (ref.left) return ref.Fc(y + 1);
    return 128;
  });
  return true;
}

bool DownLeft(uint8_t* block, int32_t step, uint32_t flags) {
  if (flags & (kLeftMissing | kUpperMissing)) return false;
  const References ref(block, step, flags);
  // The index runs from 2 to 16, and the filter at 16 reads entry 17, hence the padding past 16.
  Fill(block, step, [&](int x, int y) { return (ref.Fr(x + y + 2) + ref.Fc(x + y + 2)) >> 1; });
  return true;
}

bool DownRight(uint8_t* block, int32_t step, uint32_t flags) {
  if (flags & (kLeftMissing | kUpperMissing)) return false;
  const References ref(block, step, flags);
  Fill(block, step, [&](int x, int y) {
    // Samples on one diagonal share a value: (5, 2) takes Fr(3), from r[2..4].
    if (x > y) return ref.Fr(x - y);
    if (x < y) return ref.Fc(y - x);
    return (ref.c[1] + 2 * ref.r[0] + ref.r[1] + 2) >> 2;
  });
  return true;
}

bool Flat(uint8_t* block, int32_t step, uint32_t) {
  Fill(block, step, [](int, int) { return 128; });
  return true;
}

bool Plane(uint8_t* block, int32_t step, uint32_t flags) {
  if (flags & (kLeftMissing | kUpperMissing)) return false;
  const References ref(block, step, flags);
  int32_t ih = 0, iv = 0;
  // The slopes are measured around entry 4. If r rises by 2 per sample, ih = 120 and b = (2040 +
  // 16) >> 5 = 64, which the final shift by 5 turns back into 2.
  for (int i = 1; i <= 4; ++i) {
    ih += i * (ref.r[4 + i] - ref.r[4 - i]);
    iv += i * (ref.c[4 + i] - ref.c[4 - i]);
  }
  const int32_t a = 16 * (ref.r[8] + ref.c[8]);
  const int32_t b = (17 * ih + 16) >> 5;
  const int32_t c = (17 * iv + 16) >> 5;
  Fill(block, step, [&](int x, int y) {
    const int32_t v = (a + (x - 3) * b + (y - 3) * c + 16) >> 5;
    // Extrapolation can leave 0..255, and Fill's cast would wrap.
    return Clamp(v, 0, 255);
  });
  return true;
}

}  // namespace

// The position is the mode number, and it differs between the tables: DC is 2 for luma but 0 for
// chroma.
const IntraKernel kIntraLumaKernels[8] = {Vertical, Horizontal, DC, DownLeft, DownRight, Flat, Flat, Flat};
const IntraKernel kIntraChromaKernels[4] = {DC, Horizontal, Vertical, Plane};

}  // namespace zynqo::avs
