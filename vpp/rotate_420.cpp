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

// Interleaved pictures in tiles of 16 x 16 pixels, or row pair by row pair when not turned: luma taken from the odd
// bytes, chroma from the rounded mean of each row pair, both turned in registers and stored as whole rows of the
// destination.
using simd::I16x8;
using simd::U16x8;
using simd::U8x16;

// The even bytes of two vectors: Cb Cr Cb Cr ... of sixteen pixels.
[[gnu::always_inline]] inline U8x16 EvenBytes(U8x16 a, U8x16 b) {
  const U16x8 low = simd::Splat<U16x8>(0xFF);
  return simd::PackUnsignedSat(simd::Cast<I16x8>(simd::Cast<U16x8>(a) & low),
                               simd::Cast<I16x8>(simd::Cast<U16x8>(b) & low));
}

// Eight pixels of a quarter-turned tile, each a 128-bit half of its sixteen rows (the widest vector of the build
// takes both halves of a tile at once), from one load of those rows, which start at `r` and lie `rowStep` apart. The
// first stage of the luma byte transpose comes straight from the interleaved rows: the high byte of each 16-bit lane
// of one row beside the high byte of the next. Chroma takes the rounded mean of each row pair (the same whichever row
// comes first), whose even bytes hold Cb and Cr of a pixel pair in turn; two row pairs side by side in 16-bit lanes
// and two rounds of interleaves then leave one pixel pair in each 128-bit vector: its Cb row in the low eight bytes,
// its Cr row in the high eight.
//
// Stacked (256-bit vectors only), the two 128-bit halves hold the same eight pixels of two tiles, one above the
// other, whose parts of each destination row lie side by side: the luma rows are stored 32 bytes at a time and the
// chroma rows 16.
template <class V, bool Stacked = false>
[[gnu::always_inline]] inline void TurnHalf(const uint8_t* r, ptrdiff_t rowStep, uint8_t* luma, ptrdiff_t next,
                                            uint8_t* cb, ptrdiff_t nextCb, uint8_t* cr, ptrdiff_t nextCr) {
  using V8 = simd::Vector<uint8_t, sizeof(V)>;
  using V32 = simd::Vector<uint32_t, sizeof(V)>;
  using V64 = simd::Vector<uint64_t, sizeof(V)>;
  static_assert(!Stacked || sizeof(V) == 32);
  const V high = simd::Splat<V>(0xFF00), low = simd::Splat<V>(0x00FF);
  const ptrdiff_t lower = 16 * rowStep;  // the second tile's rows, when stacked
  auto load = [&](const uint8_t* at) {
    if constexpr (Stacked)
      return simd::Combine(simd::Load<simd::HalfOf<V>>(at), simd::Load<simd::HalfOf<V>>(at + lower));
    else
      return simd::Load<V>(at);
  };
  // c[j]: 16-bit lanes Cb, Cr of pixel pairs 0 to 3 of the half in turn, each with row pairs 2j and 2j + 1.
  V s1[8], c[4];
  for (int j = 0; j < 4; ++j) {
    V mean[2];
    for (int i = 0; i < 2; ++i, r += 2 * rowStep) {
      const V a = load(r), b = load(r + rowStep);
      s1[2 * j + i] = (a >> 8) | (b & high);
      mean[i] = simd::Cast<V>(simd::Average(simd::Cast<V8>(a), simd::Cast<V8>(b)));
    }
    c[j] = (mean[0] & low) | (mean[1] << 8);
  }
  V32 t[4][2];
  for (int m = 0; m < 4; ++m) {
    t[m][0] = simd::Cast<V32>(simd::InterleaveLo(s1[2 * m], s1[2 * m + 1]));
    t[m][1] = simd::Cast<V32>(simd::InterleaveHi(s1[2 * m], s1[2 * m + 1]));
  }
  auto store = [&](uint8_t* at, V64 v) {
    if constexpr (sizeof(V) == 16 || Stacked) {
      simd::Store(at, v);
    } else {
      simd::Store(at, simd::LowHalf(v));  // the tile's pixel p, then p + 8
      simd::Store(at + 8 * next, simd::HighHalf(v));
    }
  };
  for (int g = 0; g < 2; ++g) {
    const V64 u0 = simd::Cast<V64>(simd::InterleaveLo(t[0][g], t[1][g]));
    const V64 u1 = simd::Cast<V64>(simd::InterleaveHi(t[0][g], t[1][g]));
    const V64 v0 = simd::Cast<V64>(simd::InterleaveLo(t[2][g], t[3][g]));
    const V64 v1 = simd::Cast<V64>(simd::InterleaveHi(t[2][g], t[3][g]));
    store(luma, simd::InterleaveLo(u0, v0));
    store(luma += next, simd::InterleaveHi(u0, v0));
    store(luma += next, simd::InterleaveLo(u1, v1));
    store(luma += next, simd::InterleaveHi(u1, v1));
    luma += next;
  }
  const V32 u0 = simd::Cast<V32>(simd::InterleaveLo(c[0], c[1])), u1 = simd::Cast<V32>(simd::InterleaveHi(c[0], c[1]));
  const V32 v0 = simd::Cast<V32>(simd::InterleaveLo(c[2], c[3])), v1 = simd::Cast<V32>(simd::InterleaveHi(c[2], c[3]));
  const V8 pairs[4] = {simd::Cast<V8>(simd::InterleaveLo(u0, v0)), simd::Cast<V8>(simd::InterleaveHi(u0, v0)),
                       simd::Cast<V8>(simd::InterleaveLo(u1, v1)), simd::Cast<V8>(simd::InterleaveHi(u1, v1))};
  for (int i = 0; i < 4; ++i, cb += nextCb, cr += nextCr) {
    if constexpr (sizeof(V) == 16) {
      simd::StoreLow<8>(cb, pairs[i]);
      simd::StoreHigh<8>(cr, pairs[i]);
    } else if constexpr (Stacked) {
      const V8 rows = simd::Cast<V8>(simd::InterleaveHalves(simd::Cast<V64>(pairs[i])));  // Cb row, then Cr row
      simd::Store(cb, simd::LowHalf(rows));
      simd::Store(cr, simd::HighHalf(rows));
    } else {
      const U8x16 lo = simd::LowHalf(pairs[i]), hi = simd::HighHalf(pairs[i]);  // pixel pairs i and i + 4
      simd::StoreLow<8>(cb, lo);
      simd::StoreHigh<8>(cr, lo);
      simd::StoreLow<8>(cb + 4 * nextCb, hi);
      simd::StoreHigh<8>(cr + 4 * nextCr, hi);
    }
  }
}

// One tile of 16 x 16 pixels turned a quarter, or (Stacked, 256-bit build) two tiles, source rows y to y + 31:
// source column x + c becomes one destination row, whose part of the tile starts at `first` (the top row for a
// counter-clockwise turn, the bottom row for a clockwise one, where the source rows are taken in reverse).
//
// Addresses and steps are copied out of `d` first: the byte stores could otherwise alias them, and each would be
// read again after every store.
template <class V, bool Stacked = false>
[[gnu::always_inline]] inline void TurnTile(const uint8_t* src, ptrdiff_t step, const Dest420& d, ptrdiff_t x,
                                            ptrdiff_t first, bool reversed) {
  constexpr int kRows = Stacked ? 32 : 16;
  const uint8_t* const row0 = reversed ? src + (kRows - 1) * step : src;
  const ptrdiff_t rowStep = reversed ? -step : step;
  uint8_t* const luma = d.y.At(x, first);
  uint8_t* const cb = d.cb.At(x / 2, first / 2);
  uint8_t* const cr = d.cr.At(x / 2, first / 2);
  const ptrdiff_t next = d.y.dx, nextCb = d.cb.dx, nextCr = d.cr.dx;
  TurnHalf<V, Stacked>(row0, rowStep, luma, next, cb, nextCb, cr, nextCr);
  // One call takes eight columns, or all sixteen of a single tile in a 256-bit vector.
  if constexpr (sizeof(V) == 16 || Stacked)
    TurnHalf<V, Stacked>(row0 + 16, rowStep, luma + 8 * next, next, cb + 4 * nextCb, nextCb, cr + 4 * nextCr, nextCr);
}

// No turn: 16 pixels of one row pair, two luma rows and one chroma row of each plane.
void UprightPair(const uint8_t* src, ptrdiff_t step, const Dest420& d, ptrdiff_t x, ptrdiff_t y) {
  const U8x16 a0 = simd::Load<U8x16>(src), a1 = simd::Load<U8x16>(src + 16);
  const U8x16 b0 = simd::Load<U8x16>(src + step), b1 = simd::Load<U8x16>(src + step + 16);
  auto luma = [](U8x16 lo, U8x16 hi) {
    return simd::PackUnsignedSat(simd::Cast<I16x8>(simd::Cast<U16x8>(lo) >> 8),
                                 simd::Cast<I16x8>(simd::Cast<U16x8>(hi) >> 8));
  };
  simd::Store(d.y.At(x, y), luma(a0, a1));
  simd::Store(d.y.At(x, y + 1), luma(b0, b1));
  const U16x8 chroma = simd::Cast<U16x8>(EvenBytes(simd::Average(a0, b0), simd::Average(a1, b1)));
  const I16x8 cb = simd::Cast<I16x8>(chroma & simd::Splat<U16x8>(0xFF)), cr = simd::Cast<I16x8>(chroma >> 8);
  simd::StoreLow<8>(d.cb.At(x / 2, y / 2), simd::PackUnsignedSat(cb, cb));
  simd::StoreLow<8>(d.cr.At(x / 2, y / 2), simd::PackUnsignedSat(cr, cr));
}

// The half turn transposes twice, with the rows taken in reverse each time: that reverses both directions
// without a byte shuffle.
// One tile of 16 x 16 pixels turned half round: destination row H - 1 - y holds the row's samples from the right.
void HalfTurnTile(const uint8_t* src, ptrdiff_t step, const Dest420& d, ptrdiff_t x, ptrdiff_t y) {
  U8x16 v[16];
  for (int j = 0; j < 16; ++j) {  // reversed rows
    const uint8_t* row = src + (15 - j) * step;
    const U16x8 a = simd::Cast<U16x8>(simd::Load<U8x16>(row)), b = simd::Cast<U16x8>(simd::Load<U8x16>(row + 16));
    v[j] = simd::PackUnsignedSat(simd::Cast<I16x8>(a >> 8), simd::Cast<I16x8>(b >> 8));
  }
  simd::Transpose16x16(v);  // v[c]: column x + c, rows from the bottom
  for (int c = 0; c < 8; ++c) {
    const U8x16 t = v[c];
    v[c] = v[15 - c];
    v[15 - c] = t;
  }
  simd::Transpose16x16(v);  // v[r]: row y + 15 - r, columns from the right
  uint8_t* o = d.y.At(x + 15, y + 15);
  for (int r = 0; r < 16; ++r, o -= d.y.dy) simd::Store(o, v[r]);
  // Chroma as (Cb, Cr) pairs, reversed the same way with 8 x 8 transposes of 16-bit lanes.
  I16x8 pairs[8];
  for (int pair = 0; pair < 8; ++pair) {
    const uint8_t* r0 = src + 2 * (7 - pair) * step;
    pairs[pair] =
        simd::Cast<I16x8>(EvenBytes(simd::Average(simd::Load<U8x16>(r0), simd::Load<U8x16>(r0 + step)),
                                    simd::Average(simd::Load<U8x16>(r0 + 16), simd::Load<U8x16>(r0 + step + 16))));
  }
  simd::Transpose8x8(pairs);
  for (int c = 0; c < 4; ++c) {
    const I16x8 t = pairs[c];
    pairs[c] = pairs[7 - c];
    pairs[7 - c] = t;
  }
  simd::Transpose8x8(pairs);
  uint8_t* ob = d.cb.At(x / 2 + 7, y / 2 + 7);
  uint8_t* orr = d.cr.At(x / 2 + 7, y / 2 + 7);
  const U16x8 low = simd::Splat<U16x8>(0xFF);
  for (int r = 0; r < 8; r += 2, ob -= 2 * d.cb.dy, orr -= 2 * d.cr.dy) {
    const U16x8 p0 = simd::Cast<U16x8>(pairs[r]), p1 = simd::Cast<U16x8>(pairs[r + 1]);
    const U8x16 cb = simd::PackUnsignedSat(simd::Cast<I16x8>(p0 & low), simd::Cast<I16x8>(p1 & low));
    const U8x16 cr = simd::PackUnsignedSat(simd::Cast<I16x8>(p0 >> 8), simd::Cast<I16x8>(p1 >> 8));
    simd::StoreLow<8>(ob, cb);
    simd::StoreLow<8>(ob - d.cb.dy, simd::ShiftBytesDown<8>(cb));
    simd::StoreLow<8>(orr, cr);
    simd::StoreLow<8>(orr - d.cr.dy, simd::ShiftBytesDown<8>(cr));
  }
}

// The next of the 16-pixel tiles that cover n >= 16 pixels: whole tiles from 0, then, when n is no multiple of 16,
// one moved back to end at n. That one writes part of its neighbour's output again with the same values, which
// costs less than finishing the edge pixel by pixel.
inline ptrdiff_t NextTile(ptrdiff_t at, ptrdiff_t n) { return at + 32 <= n ? at + 16 : (at + 16 < n ? n - 16 : n); }

void ConvertInterleaved(const uint8_t* src, ptrdiff_t step, const Dest420& d, ptrdiff_t w, ptrdiff_t h, int rotation) {
  if (w < 16 || h < 16) {
    Convert(Source422{src + 1, step, 2, src, step, src + 2, step, 4}, d, 0, w, 0, h);
    return;
  }
  const bool reversed = rotation == 2;
  if (rotation == 0) {
    // One row pair at a time: the source and each destination plane are read and written as a few streams, which
    // the processor's prefetching follows.
    for (ptrdiff_t y = 0; y < h; y += 2)
      for (ptrdiff_t x = 0; x < w; x = NextTile(x, w)) UprightPair(src + y * step + 2 * x, step, d, x, y);
  } else if (rotation == 3) {
    // Rows of tiles, so that source and destination are both walked row by row.
    for (ptrdiff_t y = 0; y < h; y = NextTile(y, h))
      for (ptrdiff_t x = 0; x < w; x = NextTile(x, w)) HalfTurnTile(src + y * step + 2 * x, step, d, x, y);
  } else {
    // Column strips, so that the destination rows of a quarter turn fill from one end to the other; four tiles
    // wide, so that each 64-byte line of the source is used whole while it is at hand, and each source page serves
    // four tiles for every time its address is looked up.
    constexpr int kStripTiles = 4;
    for (ptrdiff_t x = 0; x < w;) {
      ptrdiff_t xs[kStripTiles];
      int n = 0;
      for (; n < kStripTiles && x < w; ++n, x = NextTile(x, w)) xs[n] = x;
      ptrdiff_t y = 0;
      if constexpr (simd::kWideBytes == 32) {
        // Tiles in stacked pairs, the last pair moved up to end at h.
        for (; h >= 32 && y < h; y = y + 64 <= h ? y + 32 : (y + 32 < h ? h - 32 : h))
          for (int i = 0; i < n; ++i)
            TurnTile<simd::WideU16, true>(src + y * step + 2 * xs[i], step, d, xs[i], reversed ? y + 31 : y, reversed);
      }
      for (; y < h; y = NextTile(y, h))
        for (int i = 0; i < n; ++i)
          TurnTile<simd::WideU16>(src + y * step + 2 * xs[i], step, d, xs[i], reversed ? y + 15 : y, reversed);
    }
  }
}

// Planar tiles: luma rows are whole vectors, and the chroma of the two planes is interleaved into (Cb, Cr) pairs.
// `pairs` and `luma` arrive in laid-down order: rows from the bottom for the clockwise and the half turn.
void StoreChromaPairs(I16x8 (&pairs)[8], const Dest420& d, ptrdiff_t x, ptrdiff_t y, int rotation) {
  const U16x8 low = simd::Splat<U16x8>(0xFF);
  auto split = [&](int i, uint8_t* cb, uint8_t* cr, ptrdiff_t next, ptrdiff_t nextCr) {
    const U16x8 p0 = simd::Cast<U16x8>(pairs[i]), p1 = simd::Cast<U16x8>(pairs[i + 1]);
    const U8x16 b = simd::PackUnsignedSat(simd::Cast<I16x8>(p0 & low), simd::Cast<I16x8>(p1 & low));
    const U8x16 r = simd::PackUnsignedSat(simd::Cast<I16x8>(p0 >> 8), simd::Cast<I16x8>(p1 >> 8));
    simd::StoreLow<8>(cb, b);
    simd::StoreLow<8>(cb + next, simd::ShiftBytesDown<8>(b));
    simd::StoreLow<8>(cr, r);
    simd::StoreLow<8>(cr + nextCr, simd::ShiftBytesDown<8>(r));
  };
  if (rotation == 0) {
    for (int i = 0; i < 8; i += 2) split(i, d.cb.At(x / 2, y / 2 + i), d.cr.At(x / 2, y / 2 + i), d.cb.dy, d.cr.dy);
    return;
  }
  simd::Transpose8x8(pairs);
  if (rotation == 3) {
    for (int c = 0; c < 4; ++c) {
      const I16x8 t = pairs[c];
      pairs[c] = pairs[7 - c];
      pairs[7 - c] = t;
    }
    simd::Transpose8x8(pairs);
    for (int i = 0; i < 8; i += 2)
      split(i, d.cb.At(x / 2 + 7, y / 2 + 7 - i), d.cr.At(x / 2 + 7, y / 2 + 7 - i), -d.cb.dy, -d.cr.dy);
    return;
  }
  const ptrdiff_t first = (rotation == 2 ? y + 15 : y) / 2;
  for (int c = 0; c < 8; c += 2) split(c, d.cb.At(x / 2 + c, first), d.cr.At(x / 2 + c, first), d.cb.dx, d.cr.dx);
}

void PlanarTile(const Source422& s, const Dest420& d, ptrdiff_t x, ptrdiff_t y, int rotation) {
  const bool fromBottom = rotation == 2 || rotation == 3;
  U8x16 v[16];
  for (int j = 0; j < 16; ++j) v[j] = simd::Load<U8x16>(s.luma + (y + (fromBottom ? 15 - j : j)) * s.lumaStep + x);
  I16x8 pairs[8];
  for (int i = 0; i < 8; ++i) {
    const ptrdiff_t row = y + 2 * (fromBottom ? 7 - i : i);
    const uint8_t* cb = s.cb + row * s.cbStep + x / 2;
    const uint8_t* cr = s.cr + row * s.crStep + x / 2;
    const U8x16 b = simd::Average(simd::LoadLow<8>(cb), simd::LoadLow<8>(cb + s.cbStep));
    const U8x16 r = simd::Average(simd::LoadLow<8>(cr), simd::LoadLow<8>(cr + s.crStep));
    pairs[i] = simd::Cast<I16x8>(simd::InterleaveLo(b, r));
  }
  if (rotation == 0) {
    for (int j = 0; j < 16; ++j) simd::Store(d.y.At(x, y + j), v[j]);
  } else if (rotation == 3) {
    simd::Transpose16x16(v);
    for (int c = 0; c < 8; ++c) {
      const U8x16 t = v[c];
      v[c] = v[15 - c];
      v[15 - c] = t;
    }
    simd::Transpose16x16(v);
    uint8_t* o = d.y.At(x + 15, y + 15);
    for (int r = 0; r < 16; ++r, o -= d.y.dy) simd::Store(o, v[r]);
  } else {
    simd::Transpose16x16(v);
    uint8_t* o = d.y.At(x, rotation == 2 ? y + 15 : y);
    for (int c = 0; c < 16; ++c, o += d.y.dx) simd::Store(o, v[c]);
  }
  StoreChromaPairs(pairs, d, x, y, rotation);
}

void ConvertPlanar(const Source422& s, const Dest420& d, ptrdiff_t w, ptrdiff_t h, int rotation) {
  if (w < 16 || h < 16) {
    Convert(s, d, 0, w, 0, h);
    return;
  }
  if (rotation == 0 || rotation == 3) {
    for (ptrdiff_t y = 0; y < h; y = NextTile(y, h))
      for (ptrdiff_t x = 0; x < w; x = NextTile(x, w)) PlanarTile(s, d, x, y, rotation);
  } else {
    for (ptrdiff_t x = 0; x < w; x = NextTile(x, w))
      for (ptrdiff_t y = 0; y < h; y = NextTile(y, h)) PlanarTile(s, d, x, y, rotation);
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
  ConvertPlanar(s, Destination(pDst, dstStep, w, h, rotation), w, h, rotation);
  return Done(roiSize);
}
