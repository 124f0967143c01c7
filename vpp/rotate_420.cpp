// 4:2:2 pictures, interleaved or planar, into turned 4:2:0 planes.
#include "simd/simd.h"
#include "vpp/rotated_addressing.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

inline uint8_t Mean(int a, int b) { return uint8_t((a + b + 1) >> 1); }

// The source of one 2 x 2 block's samples: luma of the two rows, and the chroma sample each row holds.
struct Source422 {
  const uint8_t* luma;
  ptrdiff_t lumaStep, lumaDist;  // bytes between the luma of neighbouring pixels
  const uint8_t* cb;
  ptrdiff_t cbStep;
  const uint8_t* cr;
  ptrdiff_t crStep, chromaDist;  // bytes between the chroma of neighbouring pixel pairs
};

struct Dest420 {
  Rotated y, cb, cr;
};

void Convert(const Source422& s, const Dest420& d, ptrdiff_t width, ptrdiff_t height) {
  for (ptrdiff_t y = 0; y < height; y += 2) {
    const uint8_t* l0 = s.luma + y * s.lumaStep;
    const uint8_t* l1 = l0 + s.lumaStep;
    const uint8_t* b0 = s.cb + y * s.cbStep;
    const uint8_t* r0 = s.cr + y * s.crStep;
    for (ptrdiff_t x = 0; x < width; x += 2) {
      const ptrdiff_t lx = x * s.lumaDist, cx = (x / 2) * s.chromaDist;
      *d.y.At(x, y) = l0[lx];
      *d.y.At(x + 1, y) = l0[lx + s.lumaDist];
      *d.y.At(x, y + 1) = l1[lx];
      *d.y.At(x + 1, y + 1) = l1[lx + s.lumaDist];
      *d.cb.At(x / 2, y / 2) = Mean(b0[cx], b0[cx + s.cbStep]);
      *d.cr.At(x / 2, y / 2) = Mean(r0[cx], r0[cx + s.crStep]);
    }
  }
}

Dest420 Destination(uint8_t* const pDst[3], const int32_t dstStep[3], ptrdiff_t w, ptrdiff_t h, int rotation) {
  return {Rotated(pDst[0], dstStep[0], w, h, rotation, 1), Rotated(pDst[1], dstStep[1], w / 2, h / 2, rotation, 1),
          Rotated(pDst[2], dstStep[2], w / 2, h / 2, rotation, 1)};
}

ZynStatus CheckSize(Size roiSize, int32_t rotation) {
  if (roiSize.width < 2 || roiSize.height < 2) return StatusBadSize;
  if (rotation < 0 || rotation > 3) return StatusValueOutOfRange;
  return StatusOk;
}

ZynStatus Done(Size roiSize) { return (roiSize.width | roiSize.height) & 1 ? StatusOddSize : StatusOk; }

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                                   uint8_t* const pDst[3], const int32_t dstStep[3],
                                                                   int32_t rotation) {
  if (!pSrc || !pDst || !dstStep || !pDst[0] || !pDst[1] || !pDst[2]) return StatusNullPointer;
  if (const ZynStatus s = CheckSize(roiSize, rotation)) return s;
  const ptrdiff_t w = roiSize.width & ~1, h = roiSize.height & ~1;
  const Source422 s{pSrc + 1, srcStep, 2, pSrc, srcStep, pSrc + 2, srcStep, 4};
  Convert(s, Destination(pDst, dstStep, w, h, rotation), w, h);
  return Done(roiSize);
}

extern "C" ZynStatus ZYNAPI zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                                                 Size roiSize, uint8_t* const pDst[3],
                                                                 const int32_t dstStep[3], int32_t rotation) {
  if (!pSrc || !pDst || !dstStep || !pDst[0] || !pDst[1] || !pDst[2]) return StatusNullPointer;
  if (!srcStep || !pSrc[0] || !pSrc[1] || !pSrc[2]) return StatusNullPointer;
  if (const ZynStatus s = CheckSize(roiSize, rotation)) return s;
  const ptrdiff_t w = roiSize.width & ~1, h = roiSize.height & ~1;
  const Source422 s{pSrc[1], srcStep[1], 1, pSrc[0], srcStep[0], pSrc[2], srcStep[2], 1};
  Convert(s, Destination(pDst, dstStep, w, h, rotation), w, h);
  return Done(roiSize);
}
