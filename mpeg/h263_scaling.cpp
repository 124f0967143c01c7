// H.263 resolution changes by two: 2x2 down-sampling of 16-bit blocks and 8-bit planes, the 3/4-1/4 up-sampling
// (9/3/3/1 in two dimensions) of 16-bit blocks and 8-bit planes, and the spatial interpolation of 8-bit planes.
#include <cstring>

#include "motion/row_access.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using motion::Sample;
using motion::SetSample;

// The two source samples behind output X of an up-sampled line: c0 = floor((X - 1) / 2) weighted w0 and
// c0 + 1 weighted w1, 3 and 1 for odd X, 1 and 3 for even X.
struct Taps {
  int32_t c0, w0, w1;
};
constexpr Taps TapsOf(int32_t X) { return {(X - 1) >> 1, X & 1 ? 3 : 1, X & 1 ? 1 : 3}; }

struct Plane8 {
  const uint8_t* p;
  ptrdiff_t step;
  int32_t operator()(int32_t x, int32_t y) const { return p[y * step + x]; }
};
struct Out8 {
  uint8_t* p;
  ptrdiff_t step;
  void operator()(int32_t x, int32_t y, int32_t v) const { p[y * step + x] = uint8_t(v); }
};

// (sum + rounding) >> shift, wrapping for oversized rounding values (the low 8 bits are kept).
inline int32_t Round(int32_t sum, int32_t rounding, int shift) {
  return int32_t(uint32_t(sum) + uint32_t(rounding)) >> shift;
}

using simd::U16x8;
using simd::U8x16;

// The horizontal taps of a byte row around outputs 2x + 1 .. 2x + 16: 3 s(k) + s(k + 1) at 2k + 1 and
// s(k) + 3 s(k + 1) at 2k + 2, for k = x .. x + 7, in output order. Reads samples x .. x + 8.
struct Taps16 {
  U16x8 lo, hi;
};
[[gnu::always_inline]] inline Taps16 HorizontalTaps(const uint8_t* row) {
  const U16x8 a = simd::Cast<U16x8>(simd::WidenLo(simd::LoadLow<8>(row)));
  const U16x8 b = simd::Cast<U16x8>(simd::WidenLo(simd::LoadLow<8>(row + 1)));
  const U16x8 odd = a * 3 + b, even = a + b * 3;
  return {simd::InterleaveLo(odd, even), simd::InterleaveHi(odd, even)};
}

// One output row of an up-sampling, outputs 1 .. 2W - 2 as far as whole vectors reach:
// (wa ha + wb hb + add) >> shift, ha and hb the horizontal taps of source rows a and b, stored as its low 8 bits.
// Those bits are bits shift .. shift + 7 of the sum, which depend on nothing above bit 11 of any term: 16-bit lanes
// that wrap give them exactly, however large the rounding or fill value. Returns the first output left undone.
int32_t UpsampleRowVectors(const uint8_t* a, const uint8_t* b, uint16_t wa, uint16_t wb, uint16_t add, int shift,
                           int32_t W, uint8_t* out) {
  int32_t x = 0;
  for (; x + 9 <= W; x += 8) {
    const Taps16 ha = HorizontalTaps(a + x), hb = HorizontalTaps(b + x);
    const U16x8 lo = ((ha.lo * wa + hb.lo * wb + add) >> shift) & 255;
    const U16x8 hi = ((ha.hi * wa + hb.hi * wb + add) >> shift) & 255;
    simd::Store(out + 2 * x + 1, simd::PackUnsignedSat(simd::Cast<simd::I16x8>(lo), simd::Cast<simd::I16x8>(hi)));
  }
  return 2 * x + 1;
}

// The 9/3/3/1 up-sampling with edge replication (fill < 0) or with the fill value around the picture. The vectors
// take each row's inner outputs; the scalar rule takes what they leave and the two end columns.
void UpsamplePlane2x2_8u(const Plane8& src, int32_t W, int32_t H, const Out8& dst, int32_t R, int32_t fill) {
  const auto inner = [R](int32_t sum) { return Round(sum, int32_t(7u + uint32_t(R)), 4); };
  const auto edge = [R](int32_t sum) { return Round(sum, int32_t(1u + uint32_t(R)), 2); };
  const auto row = [&](int32_t y) { return src.p + y * src.step; };
  if (fill >= 0) {
    const auto get = [&](int32_t x, int32_t y) { return x < 0 || y < 0 || x >= W || y >= H ? fill : src(x, y); };
    const auto at = [&](int32_t X, int32_t Y) {
      const Taps tx = TapsOf(X), ty = TapsOf(Y);
      // The fill value may be large: the sums wrap.
      const uint32_t top =
          uint32_t(tx.w0) * uint32_t(get(tx.c0, ty.c0)) + uint32_t(tx.w1) * uint32_t(get(tx.c0 + 1, ty.c0));
      const uint32_t bottom =
          uint32_t(tx.w0) * uint32_t(get(tx.c0, ty.c0 + 1)) + uint32_t(tx.w1) * uint32_t(get(tx.c0 + 1, ty.c0 + 1));
      return inner(int32_t(uint32_t(ty.w0) * top + uint32_t(ty.w1) * bottom));
    };
    for (int32_t Y = 0; Y < 2 * H; ++Y) {
      // A row outside the picture is fill throughout: its taps are 4 x fill, a constant of the sum.
      const Taps ty = TapsOf(Y);
      const bool aOut = ty.c0 < 0, bOut = ty.c0 + 1 >= H;
      const uint32_t constant =
          7u + uint32_t(R) + (aOut ? 4u * ty.w0 : 0u) * uint32_t(fill) + (bOut ? 4u * ty.w1 : 0u) * uint32_t(fill);
      const uint8_t* a = row(aOut ? ty.c0 + 1 : ty.c0);
      const uint8_t* b = row(bOut ? ty.c0 : ty.c0 + 1);
      int32_t X = UpsampleRowVectors(a, b, uint16_t(aOut ? 0 : ty.w0), uint16_t(bOut ? 0 : ty.w1), uint16_t(constant),
                                     4, W, dst.p + Y * dst.step);
      for (; X < 2 * W - 1; ++X) dst(X, Y, at(X, Y));
      dst(0, Y, at(0, Y));
      dst(2 * W - 1, Y, at(2 * W - 1, Y));
    }
    return;
  }
  for (int32_t Y = 0; Y < 2 * H; ++Y) {
    const Taps ty = TapsOf(Y);
    uint8_t* out = dst.p + Y * dst.step;
    if (Y == 0 || Y == 2 * H - 1) {
      // A border row: the one-dimensional rule along the source's border row, and its corners copied.
      const int32_t r = Y == 0 ? 0 : H - 1;
      int32_t X = UpsampleRowVectors(row(r), row(r), 1, 0, uint16_t(1u + uint32_t(R)), 2, W, out);
      for (; X < 2 * W - 1; ++X) {
        const Taps tx = TapsOf(X);
        dst(X, Y, edge(tx.w0 * src(tx.c0, r) + tx.w1 * src(tx.c0 + 1, r)));
      }
      dst(0, Y, src(0, r));
      dst(2 * W - 1, Y, src(W - 1, r));
      continue;
    }
    int32_t X = UpsampleRowVectors(row(ty.c0), row(ty.c0 + 1), uint16_t(ty.w0), uint16_t(ty.w1),
                                   uint16_t(7u + uint32_t(R)), 4, W, out);
    for (; X < 2 * W - 1; ++X) {
      const Taps tx = TapsOf(X);
      const int32_t top = tx.w0 * src(tx.c0, ty.c0) + tx.w1 * src(tx.c0 + 1, ty.c0);
      const int32_t bottom = tx.w0 * src(tx.c0, ty.c0 + 1) + tx.w1 * src(tx.c0 + 1, ty.c0 + 1);
      dst(X, Y, inner(ty.w0 * top + ty.w1 * bottom));
    }
    // The end columns: the one-dimensional rule down the source's border columns.
    dst(0, Y, edge(ty.w0 * src(0, ty.c0) + ty.w1 * src(0, ty.c0 + 1)));
    dst(2 * W - 1, Y, edge(ty.w0 * src(W - 1, ty.c0) + ty.w1 * src(W - 1, ty.c0 + 1)));
  }
}

// One-dimensional up-sampling along rows (Vertical false) or columns: the end outputs copy the end samples, the
// others are (3 a + b + 2) >> 2 or (a + 3 b + 2) >> 2.
template <bool Vertical>
void UpsampleLine(const Plane8& src, int32_t W, int32_t H, const Out8& dst) {
  const auto row = [&](int32_t y) { return src.p + y * src.step; };
  if constexpr (Vertical) {
    for (int32_t Y = 0; Y < 2 * H; ++Y) {
      uint8_t* out = dst.p + Y * dst.step;
      if (Y == 0 || Y == 2 * H - 1) {
        std::memcpy(out, row(Y == 0 ? 0 : H - 1), size_t(W));
        continue;
      }
      const Taps t = TapsOf(Y);
      const uint8_t *a = row(t.c0), *b = row(t.c0 + 1);
      int32_t x = 0;
      for (; x + 16 <= W; x += 16) {
        const U8x16 va = simd::Load<U8x16>(a + x), vb = simd::Load<U8x16>(b + x);
        const auto mix = [&](simd::I16x8 p, simd::I16x8 q) { return (p * int16_t(t.w0) + q * int16_t(t.w1) + 2) >> 2; };
        simd::Store(out + x, simd::PackUnsignedSat(mix(simd::WidenLo(va), simd::WidenLo(vb)),
                                                   mix(simd::WidenHi(va), simd::WidenHi(vb))));
      }
      for (; x < W; ++x) out[x] = uint8_t((t.w0 * a[x] + t.w1 * b[x] + 2) >> 2);
    }
  } else {
    for (int32_t Y = 0; Y < H; ++Y) {
      const uint8_t* in = row(Y);
      uint8_t* out = dst.p + Y * dst.step;
      int32_t X = UpsampleRowVectors(in, in, 1, 0, 2, 2, W, out);
      for (; X < 2 * W - 1; ++X) {
        const Taps t = TapsOf(X);
        out[X] = uint8_t((t.w0 * in[t.c0] + t.w1 * in[t.c0 + 1] + 2) >> 2);
      }
      out[0] = in[0];
      out[2 * W - 1] = in[W - 1];
    }
  }
}

// The 16-bit block forms, a row of 32-bit lanes at a time (sums of 16-bit samples need 17 to 20 bits).
using simd::I16x8;
using simd::I32x4;

// Up-sampling along a source row of 8: output 2k takes s(k - 1) + 3 s(k), output 2k + 1 takes 3 s(k) + s(k + 1),
// the neighbours beyond the ends replaced by the end samples; the two end outputs thus hold 4 x their sample,
// which turns the edge rules into the inner one (trunc((4 m + 8) / 16) = trunc((m + 2) / 4)).
struct Row16 {
  I32x4 v[4];  // outputs 0..3, 4..7, 8..11, 12..15
};
Row16 UpsampleRow(const int16_t* row) {
  const I16x8 s = simd::Load<I16x8>(row);
  constexpr I16x8 first = {-1, 0, 0, 0, 0, 0, 0, 0}, last = {0, 0, 0, 0, 0, 0, 0, -1};
  const I16x8 left = simd::ShiftBytesUp<2>(s) | (s & first), right = simd::ShiftBytesDown<2>(s) | (s & last);
  const auto taps = [](I32x4 near, I32x4 centre) { return near + centre * 3; };
  const I32x4 evenLo = taps(simd::WidenLo(left), simd::WidenLo(s)),
              evenHi = taps(simd::WidenHi(left), simd::WidenHi(s));
  const I32x4 oddLo = taps(simd::WidenLo(right), simd::WidenLo(s)),
              oddHi = taps(simd::WidenHi(right), simd::WidenHi(s));
  return {{simd::InterleaveLo(evenLo, oddLo), simd::InterleaveHi(evenLo, oddLo), simd::InterleaveLo(evenHi, oddHi),
           simd::InterleaveHi(evenHi, oddHi)}};
}

// trunc((near + 3 centre + 8) / 16) over a row of 16 outputs, stored as 16-bit samples.
void StoreUpsampled(int16_t* out, const Row16& near, const Row16& centre) {
  I32x4 v[4];
  for (int i = 0; i < 4; ++i) {
    const I32x4 sum = near.v[i] + centre.v[i] * 3 + simd::Splat<I32x4>(8);
    v[i] = (sum + ((sum >> 31) & simd::Splat<I32x4>(15))) >> 4;
  }
  simd::Store(out, simd::PackSignedSat(v[0], v[1]));
  simd::Store(out + 8, simd::PackSignedSat(v[2], v[3]));
}

bool BadUpsampleSize(Size s) { return s.width < 4 || s.height < 4 || (s.width & 1) || (s.height & 1); }

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniDownsampleFour16x16_H263_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                      int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  const I16x8 ones = simd::Splat<I16x8>(1);
  for (int r = 0; r < 8; ++r) {
    const int16_t* top = motion::Advance(pSrc, 2 * r * ptrdiff_t(srcStep));
    const int16_t* bottom = motion::Advance(top, srcStep);
    I32x4 half[2];
    for (int h = 0; h < 2; ++h) {
      const I32x4 sum = simd::MulAddPairs(simd::Load<I16x8>(top + 8 * h), ones) +
                        simd::MulAddPairs(simd::Load<I16x8>(bottom + 8 * h), ones);
      half[h] = (sum + simd::Splat<I32x4>(2)) >> 2;
    }
    simd::Store(motion::Advance(pDst, r * ptrdiff_t(dstStep)), simd::PackSignedSat(half[0], half[1]));
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniDownsampleFour_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize, uint8_t* pDst,
                                                int32_t dstStep, int32_t rounding) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
  const ptrdiff_t step = srcStep;
  for (int32_t r = 0; r < roiSize.height >> 1; ++r) {
    const uint8_t* top = pSrc + 2 * r * step;
    const uint8_t* bottom = top + step;
    uint8_t* out = pDst + r * ptrdiff_t(dstStep);
    // Eight outputs a vector; as in the up-sampling, 16-bit lanes that wrap keep the stored low bits exact.
    const uint16_t add = uint16_t(1u + uint32_t(rounding));
    int32_t c = 0;
    for (; c + 8 <= roiSize.width >> 1; c += 8) {
      const U16x8 t = simd::Cast<U16x8>(simd::Load<U8x16>(top + 2 * c));
      const U16x8 b = simd::Cast<U16x8>(simd::Load<U8x16>(bottom + 2 * c));
      const U16x8 sum = (t & 255) + (t >> 8) + (b & 255) + (b >> 8) + add;
      simd::StoreLow<8>(out + c, simd::PackUnsignedSat(simd::Cast<simd::I16x8>((sum >> 2) & 255), simd::I16x8{}));
    }
    for (; c < roiSize.width >> 1; ++c) {
      const uint32_t sum = uint32_t(top[2 * c]) + top[2 * c + 1] + bottom[2 * c] + bottom[2 * c + 1];
      out[c] = uint8_t((sum + 1u + uint32_t(rounding)) >> 2);
    }
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniUpsampleFour8x8_H263_16s_C1R(const int16_t* pSrc, int32_t srcStep, int16_t* pDst,
                                                  int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  Row16 rows[8];
  for (int r = 0; r < 8; ++r) rows[r] = UpsampleRow(motion::Advance(pSrc, r * ptrdiff_t(srcStep)));
  const auto out = [&](int32_t y) { return motion::Advance(pDst, y * ptrdiff_t(dstStep)); };
  for (int k = 0; k < 8; ++k) {
    StoreUpsampled(out(2 * k), rows[k == 0 ? 0 : k - 1], rows[k]);
    StoreUpsampled(out(2 * k + 1), rows[k == 7 ? 7 : k + 1], rows[k]);
  }
  // The corners copy their sample: the inner rule would round a negative one up.
  const auto corner = [&](int32_t x, int32_t y) {
    SetSample(out(2 * y + y / 7), 2 * x + x / 7, Sample(motion::Advance(pSrc, y * ptrdiff_t(srcStep)), x));
  };
  corner(0, 0), corner(7, 0), corner(0, 7), corner(7, 7);
  return StatusOk;
}

ZynStatus ZYNAPI zyniUpsampleFour_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize, uint8_t* pDst,
                                              int32_t dstStep, int32_t rounding, int32_t fillValue) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (BadUpsampleSize(roiSize)) return StatusBadSize;
  UpsamplePlane2x2_8u({pSrc, srcStep}, roiSize.width, roiSize.height, {pDst, dstStep}, rounding, fillValue);
  return StatusOk;
}

ZynStatus ZYNAPI zyniSpatialInterpolation_H263_8u_C1R(const uint8_t* pSrc, int32_t srcStep, Size roiSize, uint8_t* pDst,
                                                      int32_t dstStep, int32_t interpolationType) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (BadUpsampleSize(roiSize)) return StatusBadSize;
  const Plane8 src{pSrc, srcStep};
  const Out8 dst{pDst, dstStep};
  if (interpolationType == 3) {
    UpsamplePlane2x2_8u(src, roiSize.width, roiSize.height, dst, 1, -1);
  } else if (interpolationType == 2) {
    UpsampleLine<true>(src, roiSize.width, roiSize.height, dst);
  } else {
    UpsampleLine<false>(src, roiSize.width, roiSize.height, dst);
  }
  return StatusOk;
}

}  // extern "C"
