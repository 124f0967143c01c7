// Interleaved 4:2:2 pictures shrunk by 2, 4 or 8, converted to 16-bit RGB and turned.
#include "frame/clamp.h"
#include "zynqo/vpp.h"

#include <string.h>

#include "vpp/plane_view.h"
#include "vpp/rotated_addressing.h"

namespace zynqo::vpp {
namespace {

// Halves round up, so nested calls drift upward and their order matters: M(M(1, 0), M(0, 0)) is 1,
// though the plain mean of the four is 0.25.
inline int M(int a, int b) { return (a + b + 1) >> 1; }

// The fixed trees of rounded means over a block of z rows. `s(j, r)` is sample j of the channel in row r.
template <int Z, bool Luma, class Sample>
int PairMean(Sample s) {
  if constexpr (Z == 2) {
    return M(M(s(0, 0), s(1, 0)), M(s(0, 1), s(1, 1)));
  } else if constexpr (Z == 4) {
    auto row = [&](int r) {
      // Luma pairs alternate samples, chroma adjacent ones, and regrouping changes the output: 0,
      // 1, 2, 1 gives 1 in the luma order and 2 in the chroma order.
      return Luma ? M(M(s(0, r), s(2, r)), M(s(1, r), s(3, r))) : M(M(s(0, r), s(1, r)), M(s(2, r), s(3, r)));
    };
    return M(M(row(0), row(1)), M(row(2), row(3)));
  } else {
    // Unlike the smaller blocks, this one reduces each column over its eight rows first, then
    // joins the eight results.
    int c[8];
    for (int j = 0; j < 8; ++j)
      c[j] = M(M(M(s(j, 0), s(j, 1)), M(s(j, 2), s(j, 3))), M(M(s(j, 4), s(j, 5)), M(s(j, 6), s(j, 7))));
    if (Luma) return M(M(M(c[0], c[4]), M(c[2], c[6])), M(M(c[1], c[5]), M(c[3], c[7])));
    return M(M(M(c[0], c[2]), M(c[1], c[3])), M(M(c[4], c[6]), M(c[5], c[7])));
  }
}

// A lone last pixel: rounded sums of each row's n samples, then of the z rows.
template <int Z, class Sample>
int LoneMean(Sample s, int n) {
  int total = 0;
  for (int r = 0; r < Z; ++r) {
    int sum = 0;
    for (int j = 0; j < n; ++j) sum += s(j, r);
    // The shift is exact only for a power of two; the callers pass Z / 2 or Z, so n is 1, 2, 4 or
    // 8.
    int shift = 0;
    while ((1 << shift) < n) ++shift;
    total += (sum + n / 2) >> shift;
  }
  constexpr int kShift = Z == 2 ? 1 : (Z == 4 ? 2 : 3);
  return (total + Z / 2) >> kShift;
}

// ITU-R BT.601 studio range, coefficients in 1/1024 of the unit.
uint16_t Rgb(int y, int cb, int cr, bool rgb555) {
  // 19072 is 16 x 1192, so y = 16 gives L = 0. At y = 235 with neutral chroma L is 261048, and >>
  // 13 gives 31: ten fraction bits plus the three that reduce 8 bits to 5.
  const int L = y * 1192 - 19072, u = cb - 128, v = cr - 128;
  const int red = Clamp((L + 1634 * v) >> 13, 0, 31);
  const int blue = Clamp((L + 2065 * u) >> 13, 0, 31);
  if (rgb555) return uint16_t(red << 10 | Clamp((L - 833 * v - 401 * u) >> 13, 0, 31) << 5 | blue);
  // Green keeps six bits here, hence one shift less and a limit of 63.
  return uint16_t(red << 11 | Clamp((L - 833 * v - 401 * u) >> 12, 0, 63) << 5 | blue);
}

inline void Put(const Rotated& d, ptrdiff_t x, ptrdiff_t y, uint16_t word) {
  memcpy(d.At(x, y), &word, 2);  // the destination carries no alignment promise
}

template <int Z>
void Downscale(const PlaneView& s, const Rotated& d, ptrdiff_t W, ptrdiff_t H, bool average, bool rgb555) {
  for (ptrdiff_t y = 0; y < H; ++y) {
    const ptrdiff_t row0 = Z * y;
    // Two output pixels share one Cb and Cr, so x stays even and base falls on the Cb byte of a Cb
    // Y Cr Y group.
    for (ptrdiff_t x = 0; x < W; x += 2) {
      const ptrdiff_t base = 2 * Z * x;  // byte of the first source pixel of this output pixel (pair)
      const bool lone = x + 1 == W;
      int cb, cr, luma[2];
      const int count = lone ? 1 : 2;
      if (!average) {
        cb = s.At(base, row0);
        cr = s.At(base + 2, row0);
        for (int k = 0; k < count; ++k) luma[k] = s.At(base + 2 * Z * k + 1, row0);
      } else if (!lone) {
        auto chroma = [&](int offset) {
          // An output pair covers 2 Z source pixels, which hold Z samples of each chroma channel,
          // four bytes apart.
          return PairMean<Z, false>([&](int j, int r) { return s.At(base + 4 * j + offset, row0 + r); });
        };
        cb = chroma(0);
        cr = chroma(2);
        for (int k = 0; k < 2; ++k)
          luma[k] = PairMean<Z, true>([&](int j, int r) { return s.At(base + 2 * Z * k + 2 * j + 1, row0 + r); });
      } else {
        auto chroma = [&](int offset) {
          // With W odd, the last block is only Z pixels wide and has Z / 2 chroma samples per row;
          // reading Z would run past the block.
          return LoneMean<Z>([&](int j, int r) { return s.At(base + 4 * j + offset, row0 + r); }, Z / 2);
        };
        cb = chroma(0);
        cr = chroma(2);
        luma[0] = LoneMean<Z>([&](int j, int r) { return s.At(base + 2 * j + 1, row0 + r); }, Z);
      }
      for (int k = 0; k < count; ++k) Put(d, x + k, y, Rgb(luma[k], cb, cr, rgb555));
    }
  }
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniResizeCCRotate_8u_C2R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                      uint16_t* pDst, int32_t dstStep, int32_t zoomFactor,
                                                      int32_t interpolation, int32_t rgb555Flag, int32_t rotation) {
  if (!pSrc || !pDst) return StatusNullPointer;
  // Tested before the factor itself, so a factor of 16 on an 8-pixel-wide picture reports
  // StatusBadSize. Once both tests pass, W and H are at least 1.
  if (zoomFactor > roiSize.width || zoomFactor > roiSize.height) return StatusBadSize;
  if (zoomFactor != 2 && zoomFactor != 4 && zoomFactor != 8) return StatusBadZoom;
  if (interpolation != 1 && interpolation != 2) return StatusBadInterpolation;
  if (rotation < 0 || rotation > 3) return StatusValueOutOfRange;
  const ptrdiff_t W = roiSize.width / zoomFactor, H = roiSize.height / zoomFactor;
  // An odd step is cut to whole 16-bit words, towards zero: 101 becomes 100.
  const Rotated d(pDst, 2 * ptrdiff_t(dstStep / 2), W, H, rotation, 2);
  const PlaneView s{pSrc, srcStep};
  const bool average = interpolation == 2, rgb555 = rgb555Flag != 0;
  if (zoomFactor == 2)
    Downscale<2>(s, d, W, H, average, rgb555);
  else if (zoomFactor == 4)
    Downscale<4>(s, d, W, H, average, rgb555);
  else
    Downscale<8>(s, d, W, H, average, rgb555);
  // An odd size is still converted in full blocks before this status is returned; width 11 at
  // factor 4 gives two columns and leaves three source pixels unused.
  return (roiSize.width | roiSize.height) & 1 ? StatusOddSize : StatusOk;
}
