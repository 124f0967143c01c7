// H.263 Annex P reference picture resampling: the whole Y, Cb, Cr picture resampled through the bilinear
// transform that the displacements of its four corners describe.
#include "mpeg/bilinear_sampler.h"
#include "mpeg/warp_spec.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using namespace wrap;

// Resamples a three-plane picture by turning the corner displacements into a geometry shared by
// luma and chroma. The corners are first extrapolated from the picture size to power-of-two sizes,
// so that the work per row and sample needs shifts instead of divisions. Every row then
// interpolates the left and right corners vertically and walks along the line by adding a constant
// step to the source position. The fraction of that position drives a bilinear blend, with samples
// beyond the source edge replicated or filled. Most arithmetic goes through wrapping helpers, so
// replacing them with plain operators could bring in signed overflow.
struct Vec {
  int32_t x, y;
};

// Smallest e with 2^e >= n: 176 gives 8, for a virtual width of 256.
int Log2Ceil(int32_t n) {
  int e = 0;
  while (e < 31 && (int64_t(1) << e) < n) ++e;
  return e;
}

// Rounded to nearest, halves away from zero.
int32_t RDiv(int32_t n, int32_t d) { return (n >= 0 ? Add(n, d >> 1) : Sub(n, d >> 1)) / d; }
// Division truncates toward zero, so half of d is added in the direction of the sign: 7 / 2 gives
// 4 and -7 / 2 gives -4. The divisor must be positive.
int64_t RDiv64(int64_t n, int64_t d) { return (n >= 0 ? n + (d >> 1) : n - (d >> 1)) / d; }
// Division by 2^k with halves away from zero; k must be at least 1. The extra -1 for negative n
// offsets the flooring shift: -6 with k = 2 gives -5 >> 2 = -2.
int32_t RShift(int32_t n, int k) { return Sra(n < 0 ? Sub(Add(n, Shl(1, k - 1)), 1) : Add(n, Shl(1, k - 1)), k); }

// Corner values are displacements in 1/32 of a luma sample, and m and n are the base-2 logarithms
// of Hp and Vp.
struct Geometry {
  Vec u00, uH0, u0V, uHV;  // the virtual corners (uH0 at H', u0V at V', uHV at both)
  int m, n, a;
  int32_t Hp, Vp;
};

// The parameters are in half samples and add up: the right corner takes dx00 + dx10, and the far
// corner the sum of the four. A value of 3 becomes 48, or 1.5 samples. The size difference is
// added at the right and bottom, so zero parameters scale the source to the destination size.
Geometry Corners(const int16_t* w, int32_t HR, int32_t VR, int32_t H, int32_t V, int a) {
  Geometry g{};
  g.a = a;
  g.m = Log2Ceil(H), g.n = Log2Ceil(V);
  g.Hp = Shl(1, g.m), g.Vp = Shl(1, g.n);
  const int32_t dx00 = w[0], dy00 = w[1], dx10 = w[2], dy10 = w[3], dx01 = w[4], dy01 = w[5], dx11 = w[6], dy11 = w[7];
  const Vec u00 = {16 * dx00, 16 * dy00};
  const Vec uH0 = {Add(16 * (dx00 + dx10), Mul(32, Sub(HR, H))), 16 * (dy00 + dy10)};
  const Vec u0V = {16 * (dx00 + dx01), Add(16 * (dy00 + dy01), Mul(32, Sub(VR, V)))};
  const Vec uHV = {Add(16 * (dx00 + dx10 + dx01 + dx11), Mul(32, Sub(HR, H))),
                   Add(16 * (dy00 + dy10 + dy01 + dy11), Mul(32, Sub(VR, V)))};
  // Extends the line through the values at 0 and H to H'. For H = 176, H' = 256 and values 0 and
  // 32, the result is 8192 / 176, rounded to 47. When H is a power of two, the corner value is
  // unchanged.
  const auto virtualH = [&](int32_t c00, int32_t cH0) { return RDiv(Add(Mul(Sub(H, g.Hp), c00), Mul(g.Hp, cH0)), H); };
  const auto virtualV = [&](int32_t c00, int32_t c0V) { return RDiv(Add(Mul(Sub(V, g.Vp), c00), Mul(g.Vp, c0V)), V); };
  // The corner at (H', V') in 64 bits: at 32 bits its numerator overflows for ordinary picture sizes.
  const auto virtualHV = [&](int64_t c00, int64_t cH0, int64_t c0V, int64_t cHV) {
    const int64_t dH = int64_t(H) - g.Hp, dV = int64_t(V) - g.Vp;
    return int32_t(RDiv64(dV * (dH * c00 + g.Hp * cH0) + g.Vp * (dH * c0V + g.Hp * cHV), int64_t(H) * V));
  };
  g.u00 = u00;
  g.uH0 = {virtualH(u00.x, uH0.x), virtualH(u00.y, uH0.y)};
  g.u0V = {virtualV(u00.x, u0V.x), virtualV(u00.y, u0V.y)};
  g.uHV = {virtualHV(u00.x, uH0.x, u0V.x, uHV.x), virtualHV(u00.y, uH0.y, u0V.y, uHV.y)};
  return g;
}

struct PlaneJob {
  ClampedPlane ref;
  uint8_t* dst;
  ptrdiff_t dstStep;
  int32_t fill;
  bool clip;  // edge replication instead of the fill value
};

// Resamples `count` samples of row j of one plane. Chroma (Chroma true) works at half the scale of the weights.
template <int Bits, bool Chroma>
void ResampleRow(const Geometry& g, const PlaneJob& job, int32_t j, int32_t first, int32_t count, int32_t rounding) {
  // Sample centres lie at odd multiples of half a sample, hence 2j + 1 measured against a span of
  // twice the virtual height. Chroma has half as many rows, so its span is halved too.
  const int32_t jc = 2 * j + 1;
  const int32_t span = Chroma ? g.Vp : 2 * g.Vp, hspan = Chroma ? g.Hp : 2 * g.Hp;
  const int k = Chroma ? g.n : g.n + 1;
  // L and R are the displacements at the left edge and at H' for this row. The two weights add up
  // to span = 2^k, which the shift removes.
  const Vec L = {RShift(Add(Mul(Sub(span, jc), g.u00.x), Mul(jc, g.u0V.x)), k),
                 RShift(Add(Mul(Sub(span, jc), g.u00.y), Mul(jc, g.u0V.y)), k)};
  const Vec R = {RShift(Add(Mul(Sub(span, jc), g.uH0.x), Mul(jc, g.uHV.x)), k),
                 RShift(Add(Mul(Sub(span, jc), g.uH0.y), Mul(jc, g.uHV.y)), k)};
  // H64 is one whole sample in the scale of X and Y, and bias is half of the smallest fraction
  // kept. For m = 8 and Bits = 1, a sample is 16384 and the shift of 13 leaves 2 half-sample
  // units.
  const int32_t bias = Shl(1, g.m - Bits + 5), H64 = Mul(64, g.Hp);
  const int shift = g.m - Bits + 6;
  const int32_t ic = 2 * first + 1;
  // The start is computed directly from first, so a row can be produced in pieces with the same
  // result.
  int32_t X = Add(Add(Add(Mul(Sub(hspan, ic), L.x), Mul(ic, R.x)), Mul(H64, first)), bias);
  int32_t Y = Add(Add(Add(Mul(Sub(hspan, ic), L.y), Mul(ic, R.y)), Mul(H64, j)), bias);
  // Moving one sample raises ic by 2, which gives 2(R - L). X also advances by a whole sample,
  // while Y does not because the row is fixed.
  const int32_t stepX = Add(Mul(2, Sub(R.x, L.x)), H64), stepY = Mul(2, Sub(R.y, L.y));
  constexpr int32_t mask = (1 << Bits) - 1;
  // One less than half of 2^(2 Bits): 1 for half-sample and 127 for sixteenth-sample accuracy. A
  // rounding argument of 1 makes it exactly half.
  const int32_t round = (1 << (2 * Bits - 1)) - 1;
  uint8_t* out = job.dst + j * job.dstStep;
  for (int32_t i = first; i < first + count; ++i, X = Add(X, stepX), Y = Add(Y, stepY)) {
    // The arithmetic shifts floor and the mask keeps a non-negative fraction: qx = -3 with Bits =
    // 1 splits into x = -2 and fraction 1, that is -1.5.
    const int32_t qx = Sra(X, shift), qy = Sra(Y, shift);
    const int32_t x = qx >> Bits, y = qy >> Bits;
    const Quad q = job.clip ? ClampedQuad(job.ref, x, y) : FilledQuad(job.ref, x, y, job.fill);
    out[i] = uint8_t(Bilinear<Bits>(q, qx & mask, qy & mask, int32_t(uint32_t(round) + uint32_t(rounding))));
  }
}

template <int Bits>
void Resample(const Geometry& g, const PlaneJob (&jobs)[3], int32_t H, int32_t V, int32_t rounding) {
  for (int32_t j = 0; j < V; ++j) {
    // Chroma planes have V / 2 rows of H / 2 samples, so they are finished during the first half
    // of the luma rows.
    if (j < V / 2) {
      ResampleRow<Bits, false>(g, jobs[0], j, 0, H / 2, rounding);
      ResampleRow<Bits, true>(g, jobs[1], j, 0, H / 2, rounding);
      ResampleRow<Bits, true>(g, jobs[2], j, 0, H / 2, rounding);
      ResampleRow<Bits, false>(g, jobs[0], j, H / 2, H - H / 2, rounding);
    } else {
      ResampleRow<Bits, false>(g, jobs[0], j, 0, H, rounding);
    }
  }
}

// Even sizes let chroma be halved exactly, and the minimum of 4 keeps the shift counts in
// ResampleRow positive.
bool BadSize(Size s) { return s.width < 4 || s.height < 4 || (s.width & 1) || (s.height & 1); }

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" ZynStatus ZYNAPI zyniResample_H263_8u_P3R(const uint8_t* pSrcY, int32_t srcYStep, Size srcSize,
                                                     const uint8_t* pSrcCb, int32_t srcCbStep, const uint8_t* pSrcCr,
                                                     int32_t srcCrStep, uint8_t* pDstY, int32_t dstYStep, Size dstSize,
                                                     uint8_t* pDstCb, int32_t dstCbStep, uint8_t* pDstCr,
                                                     int32_t dstCrStep, const int16_t* pWarpParams,
                                                     int32_t sixteenthAccuracy, int32_t resampleRounding,
                                                     int32_t fillMode, const int32_t* pFillColor) {
  if (!pSrcY || !pSrcCb || !pSrcCr || !pDstY || !pDstCb || !pDstCr || !pWarpParams) return StatusNullPointer;
  if (fillMode == 0 && !pFillColor) return StatusNullPointer;
  if (BadSize(srcSize) || BadSize(dstSize)) return StatusBadSize;
  // A negative first entry selects edge replication, so fill modes other than 0, 1 and 2 end up
  // there.
  int32_t fill[3] = {-1, -1, -1};
  if (fillMode == 0) {
    fill[0] = pFillColor[0], fill[1] = pFillColor[1], fill[2] = pFillColor[2];
  } else if (fillMode == 1) {
    fill[0] = 16, fill[1] = 128, fill[2] = 128;
  } else if (fillMode == 2) {
    fill[0] = 128, fill[1] = 128, fill[2] = 128;
  }
  // The first entry decides for the three planes together.
  const bool clip = fill[0] < 0;
  const int32_t HR = srcSize.width, VR = srcSize.height, H = dstSize.width, V = dstSize.height;
  // The plane limits are the last valid coordinates, not sizes: a luma width of 176 gives 175, and
  // chroma gets 87.
  const PlaneJob jobs[3] = {{{pSrcY, srcYStep, HR - 1, VR - 1}, pDstY, dstYStep, fill[0], clip},
                            {{pSrcCb, srcCbStep, (HR >> 1) - 1, (VR >> 1) - 1}, pDstCb, dstCbStep, fill[1], clip},
                            {{pSrcCr, srcCrStep, (HR >> 1) - 1, (VR >> 1) - 1}, pDstCr, dstCrStep, fill[2], clip}};
  // This is the number of fraction bits: 4 for sixteenths of a sample, 1 for halves.
  const int a = sixteenthAccuracy ? 4 : 1;
  const Geometry g = Corners(pWarpParams, HR, VR, H, V, a);
  if (a == 4) {
    Resample<4>(g, jobs, H, V, resampleRounding);
  } else {
    Resample<1>(g, jobs, H, V, resampleRounding);
  }
  return StatusOk;
}
