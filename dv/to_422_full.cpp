// DV macroblocks to interleaved 4:2:2 at the size of their blocks: full 8x8 blocks, or the 4x4 blocks of the
// reduced inverse transform. Each output row is built in registers from one row of each block it draws on.
#include "dv/macroblock_arrays.h"
#include "simd/simd.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

using simd::I16x8;
using simd::U8x16;

enum Position { Y0 = 0, Y1 = 1, Y2 = 2, Y3 = 3, Cr = 4, Cb = 5 };

[[gnu::always_inline]] inline const int16_t* BlockAt(const int16_t* mb, int position) { return mb + 64 * position; }

// Row r of a full block, or of the 4x4 block in values 0 to 15 (in the low four lanes).
[[gnu::always_inline]] inline I16x8 FullRow(const int16_t* mb, int position, int r) {
  return simd::Load<I16x8>(BlockAt(mb, position) + 8 * r);
}
[[gnu::always_inline]] inline I16x8 SmallRow(const int16_t* mb, int position, int r) {
  return simd::Cast<I16x8>(simd::LoadLow<8>(BlockAt(mb, position) + 4 * r));
}
// The low four lanes of a, then those of b.
[[gnu::always_inline]] inline I16x8 Join(I16x8 a, I16x8 b) {
  return simd::Cast<I16x8>(simd::InterleaveLo(simd::Cast<simd::I64x2>(a), simd::Cast<simd::I64x2>(b)));
}

// clamp(v + 128, 0, 255): saturate to a signed byte, then move the sign bit.
[[gnu::always_inline]] inline U8x16 ToBytes(I16x8 a, I16x8 b) {
  return simd::Cast<U8x16>(simd::PackSignedSat(a, b)) ^ simd::Splat<U8x16>(0x80);
}

// Cb0 Cr0 Cb1 Cr1 ... from the lanes of cb and cr.
[[gnu::always_inline]] inline U8x16 ChromaPairs(I16x8 cb, I16x8 cr) {
  const U8x16 c = ToBytes(cb, cr);
  return simd::InterleaveLo(c, simd::ShiftBytesDown<8>(c));
}

// Eight luma pairs (32 bytes): luma a then b, chroma pairs from cbcr.
[[gnu::always_inline]] inline void Emit8(uint8_t* dst, I16x8 a, I16x8 b, U8x16 cbcr) {
  const U8x16 y = ToBytes(a, b);
  simd::Store(dst, simd::InterleaveLo(y, cbcr));
  simd::Store(dst + 16, simd::InterleaveHi(y, cbcr));
}
// Four luma pairs (16 bytes) from the eight lanes of y and the first four pairs of cbcr.
[[gnu::always_inline]] inline void Emit4(uint8_t* dst, I16x8 y, U8x16 cbcr) {
  simd::Store(dst, simd::InterleaveLo(ToBytes(y, y), cbcr));
}

// The mean of a and b truncated toward zero, without leaving 16 bits: the floor of the mean, raised by
// one when the sum is odd and negative.
[[gnu::always_inline]] inline I16x8 TruncatedMean(I16x8 a, I16x8 b) {
  const I16x8 floor = (a & b) + ((a ^ b) >> 1);
  const I16x8 negative = simd::Cast<I16x8>(simd::Cast<simd::U16x8>(floor) >> 15);
  return floor + ((a ^ b) & negative);
}

// 4:1:1 chroma doubled: each sample, then the mean of it and its right neighbour; lanes in `last` have no
// neighbour and repeat themselves. Gives the 16 values of the row as pairs 0-7 and 8-15.
struct Doubled {
  I16x8 lo, hi;
};
[[gnu::always_inline]] inline Doubled DoubleChroma(I16x8 c, I16x8 last) {
  const I16x8 mean = TruncatedMean(c, simd::Select(last, c, simd::ShiftBytesDown<2>(c)));
  return {simd::InterleaveLo(c, mean), simd::InterleaveHi(c, mean)};
}
constexpr I16x8 kLastOfRow = {0, 0, 0, 0, 0, 0, 0, -1};
constexpr I16x8 kLastOfHalves = {0, 0, 0, -1, 0, 0, 0, -1};

void Convert411(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 8; ++r, dst += step) {
    const Doubled cb = DoubleChroma(FullRow(mb, Cb, r), kLastOfRow), cr = DoubleChroma(FullRow(mb, Cr, r), kLastOfRow);
    Emit8(dst, FullRow(mb, Y0, r), FullRow(mb, Y1, r), ChromaPairs(cb.lo, cr.lo));
    Emit8(dst + 32, FullRow(mb, Y2, r), FullRow(mb, Y3, r), ChromaPairs(cb.hi, cr.hi));
  }
}

void Convert411Edge(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 8; ++r) {
    const Doubled cb = DoubleChroma(FullRow(mb, Cb, r), kLastOfHalves);
    const Doubled cr = DoubleChroma(FullRow(mb, Cr, r), kLastOfHalves);
    Emit8(dst + r * step, FullRow(mb, Y0, r), FullRow(mb, Y1, r), ChromaPairs(cb.lo, cr.lo));
    Emit8(dst + (8 + r) * step, FullRow(mb, Y2, r), FullRow(mb, Y3, r), ChromaPairs(cb.hi, cr.hi));
  }
}

// Reduced 4:1:1: each chroma value serves two pairs.
void Convert411Small(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 4; ++r, dst += step) {
    const I16x8 cb = SmallRow(mb, Cb, r), cr = SmallRow(mb, Cr, r);
    Emit8(dst, Join(SmallRow(mb, Y0, r), SmallRow(mb, Y1, r)), Join(SmallRow(mb, Y2, r), SmallRow(mb, Y3, r)),
          ChromaPairs(simd::InterleaveLo(cb, cb), simd::InterleaveLo(cr, cr)));
  }
}

void Convert411EdgeSmall(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 4; ++r) {
    const I16x8 cb = SmallRow(mb, Cb, r), cr = SmallRow(mb, Cr, r);
    const I16x8 cb2 = simd::InterleaveLo(cb, cb), cr2 = simd::InterleaveLo(cr, cr);
    Emit4(dst + r * step, Join(SmallRow(mb, Y0, r), SmallRow(mb, Y1, r)), ChromaPairs(cb2, cr2));
    Emit4(dst + (4 + r) * step, Join(SmallRow(mb, Y2, r), SmallRow(mb, Y3, r)),
          ChromaPairs(simd::ShiftBytesDown<8>(cb2), simd::ShiftBytesDown<8>(cr2)));
  }
}

// 4:2:0 by field: chroma row 2i serves output rows 4i and 4i + 2, row 2i + 1 rows 4i + 1 and 4i + 3.
void Convert420(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const U8x16 even = ChromaPairs(FullRow(mb, Cb, 2 * i), FullRow(mb, Cr, 2 * i));
    const U8x16 odd = ChromaPairs(FullRow(mb, Cb, 2 * i + 1), FullRow(mb, Cr, 2 * i + 1));
    const int top = i < 2 ? Y0 : Y2;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k, dst += step) {
      const int r = (4 * i + k) % 8;
      Emit8(dst, FullRow(mb, top, r), FullRow(mb, top + 1, r), k % 2 ? odd : even);
    }
  }
}

void Convert420Small(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int c = 0; c < 4; ++c) {
    const U8x16 cbcr = ChromaPairs(SmallRow(mb, Cb, c), SmallRow(mb, Cr, c));
    for (int y = 2 * c; y < 2 * c + 2; ++y) {
      const int top = y < 4 ? Y0 : Y2;
      Emit4(dst + y * step, Join(SmallRow(mb, top, y % 4), SmallRow(mb, top + 1, y % 4)), cbcr);
    }
  }
}

// 4:2:2 reads the blocks in positions 0 and 2 (the left and right halves) and no others of the luma.
void Convert422(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 8; ++r, dst += step)
    Emit8(dst, FullRow(mb, Y0, r), FullRow(mb, Y2, r), ChromaPairs(FullRow(mb, Cb, r), FullRow(mb, Cr, r)));
}

void Convert422Small(const int16_t* mb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 4; ++r, dst += step)
    Emit4(dst, Join(SmallRow(mb, Y0, r), SmallRow(mb, Y2, r)), ChromaPairs(SmallRow(mb, Cb, r), SmallRow(mb, Cr, r)));
}

// One half of a DV100 macroblock: luma positions left and left + 1, Cr and Cb blocks of the half.
void ConvertDV100Half(const int16_t* mb, int left, int cr, int cb, uint8_t* dst, ptrdiff_t step) {
  for (int r = 0; r < 8; ++r, dst += step)
    Emit8(dst, FullRow(mb, left, r), FullRow(mb, left + 1, r), ChromaPairs(FullRow(mb, cb, r), FullRow(mb, cr, r)));
}

}  // namespace
}  // namespace zynqo::dv

using namespace zynqo;
using namespace zynqo::dv;

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                     uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::EndAtNullSource, Kernel<Convert411>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_EdgeDV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                      int32_t dstStep) {
  return ConvertOne<Kernel<Convert411Edge>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_16x4x5MB_DV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                           uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::EndAtNullSource, Kernel<Convert411Small>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb411ToYCbCr422_8x8MB_DV_16s8u_P3C2R(const int16_t* pSrc, uint8_t* pDst,
                                                                        int32_t dstStep) {
  return ConvertOne<Kernel<Convert411EdgeSmall>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                     uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::AllRequired, Kernel<Convert420>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb420ToYCbCr422_8x8x5MB_DV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                          uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::FailWhenReached, Kernel<Convert420Small>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_5MBDV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                     uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::FailWhenReached, Kernel<Convert422>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_8x4x5MB_DV_16s8u_P3C2R(const int16_t* const pSrc[5],
                                                                          uint8_t* const pDst[5], int32_t dstStep) {
  return ConvertFive<NullRule::AllRequired, Kernel<Convert422Small>>(pSrc, pDst, dstStep);
}

extern "C" ZynStatus ZYNAPI zyniYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R(const int16_t* pSrc,
                                                                                    uint8_t* const pDst[10],
                                                                                    int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  for (int i = 0; i < 10; ++i)
    if (!pDst[i]) return StatusNullPointer;
  for (int m = 0; m < 5; ++m) {
    const int16_t* mb = pSrc + 512 * m;
    ConvertDV100Half(mb, 0, 4, 6, pDst[2 * m], dstStep);
    ConvertDV100Half(mb, 2, 5, 7, pDst[2 * m + 1], dstStep);
  }
  return StatusOk;
}
