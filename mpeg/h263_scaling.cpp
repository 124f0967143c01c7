// H.263 resolution changes by two: 2x2 down-sampling of 16-bit blocks and 8-bit planes, the 3/4-1/4 up-sampling
// (9/3/3/1 in two dimensions) of 16-bit blocks and 8-bit planes, and the spatial interpolation of 8-bit planes.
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

// The up-sampling of a W x H source into 2W x 2H outputs with edge replication: corners copy the corner sample,
// the outer rows and columns are the one-dimensional interpolation of the source's border rows and columns
// (Edge(3a + b) or Edge(a + 3b)), and the rest the 9/3/3/1 interpolation Inner(sum).
template <class Get, class Put, class Edge, class Inner>
void UpsampleReplicated(int32_t W, int32_t H, Get get, Put put, Edge edge, Inner inner) {
  for (int32_t Y = 0; Y < 2 * H; ++Y) {
    const Taps ty = TapsOf(Y);
    const bool rowEdge = Y == 0 || Y == 2 * H - 1;
    const int32_t edgeRow = Y == 0 ? 0 : H - 1;
    for (int32_t X = 0; X < 2 * W; ++X) {
      const Taps tx = TapsOf(X);
      const bool colEdge = X == 0 || X == 2 * W - 1;
      const int32_t edgeCol = X == 0 ? 0 : W - 1;
      int32_t v;
      if (rowEdge && colEdge) {
        v = get(edgeCol, edgeRow);
      } else if (rowEdge) {
        v = edge(tx.w0 * get(tx.c0, edgeRow) + tx.w1 * get(tx.c0 + 1, edgeRow));
      } else if (colEdge) {
        v = edge(ty.w0 * get(edgeCol, ty.c0) + ty.w1 * get(edgeCol, ty.c0 + 1));
      } else {
        const int32_t top = tx.w0 * get(tx.c0, ty.c0) + tx.w1 * get(tx.c0 + 1, ty.c0);
        const int32_t bottom = tx.w0 * get(tx.c0, ty.c0 + 1) + tx.w1 * get(tx.c0 + 1, ty.c0 + 1);
        v = inner(ty.w0 * top + ty.w1 * bottom);
      }
      put(X, Y, v);
    }
  }
}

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

void UpsamplePlane2x2_8u(const Plane8& src, int32_t W, int32_t H, const Out8& dst, int32_t R, int32_t fill) {
  const auto inner = [R](int32_t sum) { return Round(sum, int32_t(7u + uint32_t(R)), 4); };
  if (fill >= 0) {
    const auto get = [&](int32_t x, int32_t y) { return x < 0 || y < 0 || x >= W || y >= H ? fill : src(x, y); };
    for (int32_t Y = 0; Y < 2 * H; ++Y) {
      const Taps ty = TapsOf(Y);
      for (int32_t X = 0; X < 2 * W; ++X) {
        const Taps tx = TapsOf(X);
        // The fill value may be large: the sums wrap.
        const uint32_t top =
            uint32_t(tx.w0) * uint32_t(get(tx.c0, ty.c0)) + uint32_t(tx.w1) * uint32_t(get(tx.c0 + 1, ty.c0));
        const uint32_t bottom =
            uint32_t(tx.w0) * uint32_t(get(tx.c0, ty.c0 + 1)) + uint32_t(tx.w1) * uint32_t(get(tx.c0 + 1, ty.c0 + 1));
        dst(X, Y, inner(int32_t(uint32_t(ty.w0) * top + uint32_t(ty.w1) * bottom)));
      }
    }
    return;
  }
  UpsampleReplicated(
      W, H, src, dst, [R](int32_t sum) { return Round(sum, int32_t(1u + uint32_t(R)), 2); }, inner);
}

// One-dimensional up-sampling along rows (Vertical false) or columns: the end outputs copy the end samples.
template <bool Vertical>
void UpsampleLine(const Plane8& src, int32_t W, int32_t H, const Out8& dst) {
  const int32_t outW = Vertical ? W : 2 * W, outH = Vertical ? 2 * H : H, n = Vertical ? H : W;
  for (int32_t Y = 0; Y < outH; ++Y) {
    for (int32_t X = 0; X < outW; ++X) {
      const int32_t k = Vertical ? Y : X;
      const auto at = [&](int32_t c) { return Vertical ? src(X, c) : src(c, Y); };
      int32_t v;
      if (k == 0) {
        v = at(0);
      } else if (k == 2 * n - 1) {
        v = at(n - 1);
      } else {
        const Taps t = TapsOf(k);
        v = (t.w0 * at(t.c0) + t.w1 * at(t.c0 + 1) + 2) >> 2;
      }
      dst(X, Y, v);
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
    for (int32_t c = 0; c < roiSize.width >> 1; ++c) {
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
