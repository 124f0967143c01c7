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

void Convert(const Source422& s, const Dest420& d, ptrdiff_t x0, ptrdiff_t x1, ptrdiff_t y0, ptrdiff_t y1) {
  for (ptrdiff_t y = y0; y < y1; y += 2) {
    const uint8_t* l0 = s.luma + y * s.lumaStep;
    const uint8_t* l1 = l0 + s.lumaStep;
    const uint8_t* b0 = s.cb + y * s.cbStep;
    const uint8_t* r0 = s.cr + y * s.crStep;
    for (ptrdiff_t x = x0; x < x1; x += 2) {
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

// Interleaved tiles of 16 x 16 pixels: luma taken from the odd bytes, chroma from the rounded mean of each row
// pair, both turned in registers and stored as whole rows of the destination.
using simd::I16x8;
using simd::U16x8;
using simd::U8x16;

struct Tile {
  U8x16 luma[16];
  I16x8 cb[8], cr[8];
};

[[gnu::always_inline]] inline U8x16 OddBytes(U8x16 a, U8x16 b) {
  return simd::PackUnsignedSat(simd::Cast<I16x8>(simd::Cast<U16x8>(a) >> 8),
                               simd::Cast<I16x8>(simd::Cast<U16x8>(b) >> 8));
}

// The even bytes of two vectors: Cb Cr Cb Cr ... of sixteen pixels.
[[gnu::always_inline]] inline U8x16 EvenBytes(U8x16 a, U8x16 b) {
  const U16x8 low = simd::Splat<U16x8>(0xFF);
  return simd::PackUnsignedSat(simd::Cast<I16x8>(simd::Cast<U16x8>(a) & low),
                               simd::Cast<I16x8>(simd::Cast<U16x8>(b) & low));
}

// Rows of the tile in the order they are to be laid down: reversed when the turn reverses the columns.
void LoadTile(const uint8_t* src, ptrdiff_t step, bool reversed, Tile& t) {
  for (int pair = 0; pair < 8; ++pair) {
    const uint8_t* r0 = src + 2 * pair * step;
    const U8x16 a0 = simd::Load<U8x16>(r0), b0 = simd::Load<U8x16>(r0 + 16);
    const U8x16 a1 = simd::Load<U8x16>(r0 + step), b1 = simd::Load<U8x16>(r0 + step + 16);
    const int i = reversed ? 7 - pair : pair;
    t.luma[reversed ? 15 - 2 * pair : 2 * pair] = OddBytes(a0, b0);
    t.luma[reversed ? 14 - 2 * pair : 2 * pair + 1] = OddBytes(a1, b1);
    const U8x16 a = simd::Average(a0, a1), b = simd::Average(b0, b1);
    const U16x8 chroma = simd::Cast<U16x8>(EvenBytes(a, b));
    t.cb[i] = simd::Cast<I16x8>(chroma & simd::Splat<U16x8>(0xFF));
    t.cr[i] = simd::Cast<I16x8>(chroma >> 8);
  }
}

// A quarter turn: source column x becomes one destination row; `first` is where that row's part of the tile
// starts (the tile's top row for a counter-clockwise turn, its bottom row for a clockwise one).
void StoreTurned(Tile& t, const Dest420& d, ptrdiff_t x, ptrdiff_t first) {
  U8x16 lo[8], hi[8], high[16];
  for (int i = 0; i < 16; ++i) high[i] = simd::ShiftBytesDown<8>(t.luma[i]);
  simd::Transpose16x8(t.luma, lo);
  simd::Transpose16x8(high, hi);
  for (int c = 0; c < 8; ++c) {
    simd::Store(d.y.At(x + c, first), lo[c]);
    simd::Store(d.y.At(x + 8 + c, first), hi[c]);
  }
  simd::Transpose8x8(t.cb);
  simd::Transpose8x8(t.cr);
  for (int c = 0; c < 8; c += 2) {
    const U8x16 b = simd::PackUnsignedSat(t.cb[c], t.cb[c + 1]), r = simd::PackUnsignedSat(t.cr[c], t.cr[c + 1]);
    simd::StoreLow<8>(d.cb.At(x / 2 + c, first / 2), b);
    simd::StoreLow<8>(d.cb.At(x / 2 + c + 1, first / 2), simd::ShiftBytesDown<8>(b));
    simd::StoreLow<8>(d.cr.At(x / 2 + c, first / 2), r);
    simd::StoreLow<8>(d.cr.At(x / 2 + c + 1, first / 2), simd::ShiftBytesDown<8>(r));
  }
}

// No turn: each tile row is one destination row.
void StoreUpright(const Tile& t, const Dest420& d, ptrdiff_t x, ptrdiff_t y) {
  for (int r = 0; r < 16; ++r) simd::Store(d.y.At(x, y + r), t.luma[r]);
  for (int r = 0; r < 8; r += 2) {
    const U8x16 b = simd::PackUnsignedSat(t.cb[r], t.cb[r + 1]), c = simd::PackUnsignedSat(t.cr[r], t.cr[r + 1]);
    simd::StoreLow<8>(d.cb.At(x / 2, y / 2 + r), b);
    simd::StoreLow<8>(d.cb.At(x / 2, y / 2 + r + 1), simd::ShiftBytesDown<8>(b));
    simd::StoreLow<8>(d.cr.At(x / 2, y / 2 + r), c);
    simd::StoreLow<8>(d.cr.At(x / 2, y / 2 + r + 1), simd::ShiftBytesDown<8>(c));
  }
}

void ConvertInterleaved(const uint8_t* src, ptrdiff_t step, const Dest420& d, ptrdiff_t w, ptrdiff_t h, int rotation) {
  constexpr ptrdiff_t kTile = 16;
  const ptrdiff_t tw = rotation == 3 ? 0 : w / kTile * kTile, th = rotation == 3 ? 0 : h / kTile * kTile;
  const bool reversed = rotation == 2;
  Tile t;
  // Column strips outside, so that the destination rows of a quarter turn fill from one end to the other.
  for (ptrdiff_t x = 0; x < tw; x += kTile)
    for (ptrdiff_t y = 0; y < th; y += kTile) {
      LoadTile(src + y * step + 2 * x, step, reversed, t);
      if (rotation == 0)
        StoreUpright(t, d, x, y);
      else
        StoreTurned(t, d, x, reversed ? y + kTile - 1 : y);
    }
  const Source422 s{src + 1, step, 2, src, step, src + 2, step, 4};
  Convert(s, d, tw, w, 0, h);
  Convert(s, d, 0, tw, th, h);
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
  ConvertInterleaved(pSrc, srcStep, Destination(pDst, dstStep, w, h, rotation), w, h, rotation);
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
  Convert(s, Destination(pDst, dstStep, w, h, rotation), 0, w, 0, h);
  return Done(roiSize);
}
