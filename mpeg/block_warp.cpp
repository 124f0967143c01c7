// MPEG-4 sprite and GMC block warping: each output sample is the reference sampled at the position that the
// VOP's warp (stationary, translational, affine or perspective) gives it, clamped to the sprite area.
#include <cmath>

#include "frame/vector_helpers.h"
#include "mpeg/bilinear_sampler.h"
#include "mpeg/warp_spec.h"
#include "simd/double_precision.h"
#include "zynqo/motion.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using namespace wrap;

// One reference plane and its destination block.
struct PlanePair {
  ClampedPlane ref;
  // Points at the block's own top-left sample and is indexed from row 0 and column 0, whereas ref
  // is indexed from the top-left of the sprite area.
  uint8_t* dst;
  ptrdiff_t dstStep;
};

// The last valid column and row are inclusive, so a width of 352 gives 351. src must be the sample
// at the area's corner, which is why the warps subtract area.x and area.y from their positions.
ClampedPlane Area(const uint8_t* src, int32_t step, const Rect& area) {
  return {src, step, Sub(area.width, 1), Sub(area.height, 1)};
}

// Writes every sample of a block from its sixteenth-sample position, which Position(col, row, &x, &y) gives.
template <int Planes, class Position>
void SampleBlock(const PlanePair (&planes)[Planes], const Rect& block, int32_t rounding, Position&& position) {
  // Raster order with exactly one position call per sample is part of the contract: the affine and
  // perspective callers step running sums inside the call, so skipping, repeating or reordering
  // calls would shift all later samples.
  for (int32_t row = 0; row < block.height; ++row) {
    for (int32_t col = 0; col < block.width; ++col) {
      int32_t posX, posY;
      position(col, row, posX, posY);
      for (const PlanePair& p : planes) {
        // The arithmetic shift rounds down and the mask stays 0..15, so negative positions split
        // correctly: -5 gives sample -1 and fraction 11, as -16 + 11 = -5.
        const Quad q = ClampedQuad(p.ref, posX >> 4, posY >> 4);
        p.dst[row * p.dstStep + col] = uint8_t(Bilinear<4>(q, posX & 15, posY & 15, rounding));
      }
    }
  }
}

// Without warping points the block is copied from the same picture position. Both planes share one
// inside test, which holds because the chroma entry builds both references from the same
// rectangle.
template <int Planes>
void Stationary(const PlanePair (&planes)[Planes], const Rect& block, const Rect& area) {
  const int32_t sx = Sub(block.x, area.x), sy = Sub(block.y, area.y);
  const ClampedPlane& ref = planes[0].ref;
  // Summed in 64 bits so that a far-off position cannot overflow. With maxX 351 and a width of 16,
  // sx 336 is inside (336 + 15 = 351) and 337 takes the clamped loop.
  const bool inside =
      sx >= 0 && sy >= 0 && int64_t(sx) + block.width - 1 <= ref.maxX && int64_t(sy) + block.height - 1 <= ref.maxY;
  for (const PlanePair& p : planes) {
    if (inside) {
      const uint8_t* from = p.ref.origin + sy * p.ref.step + sx;
      if (Planes == 1 && block.width == 16 && block.height == 16) {
        zyniCopy16x16_8u_C1R(from, int32_t(p.ref.step), p.dst, int32_t(p.dstStep));
      } else if (Planes == 2 && block.width == 8 && block.height == 8) {
        zyniCopy8x8_8u_C1R(from, int32_t(p.ref.step), p.dst, int32_t(p.dstStep));
      } else {
        CopyRegion_8u(from, int32_t(p.ref.step), p.dst, int32_t(p.dstStep), block.width, block.height);
      }
      continue;
    }
    for (int32_t row = 0; row < block.height; ++row)
      for (int32_t col = 0; col < block.width; ++col)
        p.dst[row * p.dstStep + col] = uint8_t(p.ref.At(Add(sx, col), Add(sy, row)));
  }
}

// The reference offset splits into whole samples and a sixteenth fraction. In the general loop a
// nonzero fraction selects a two-sample or four-sample average, without weighting by its size.
void LumaTranslational(const PlanePair& p, const Rect& block, const WarpSpec& spec) {
  const Rect& area = spec.spriteRect;
  const int32_t sx = Sub(Add(Sub(block.x, area.x), spec.refX16 >> 4), spec.vopOriginX);
  const int32_t sy = Sub(Add(Sub(block.y, area.y), spec.refY16 >> 4), spec.vopOriginY);
  const int32_t fx = spec.refX16 & 15, fy = spec.refY16 & 15, rc = spec.roundingControl & 1;
  // One sample stricter than the test in Stationary, because half-sample interpolation also needs
  // a 17th column and row. With maxX 351 the last accepted sx is 335.
  if (block.width == 16 && block.height == 16 && sx >= 0 && sy >= 0 && int64_t(sx) + 16 <= p.ref.maxX &&
      int64_t(sy) + 16 <= p.ref.maxY) {
    // For fractions of 0 or 8 this builds a two-bit mode: x sets bit 0 and y sets bit 1, so 8 and
    // 8 give 1 + 2 = 3.
    zyniCopy16x16HP_8u_C1R(p.ref.origin + sy * p.ref.step + sx, int32_t(p.ref.step), p.dst, int32_t(p.dstStep),
                           (fx >> 3) + (fy >> 2), rc);
    return;
  }
  for (int32_t row = 0; row < block.height; ++row) {
    for (int32_t col = 0; col < block.width; ++col) {
      const Quad q = ClampedQuad(p.ref, Add(sx, col), Add(sy, row));
      int32_t v = q.a;
      if (fx && fy) {
        // Rounding control lowers the rounding term by one, which only matters on exact halves:
        // samples 10, 10, 11, 11 give 44 >> 2 = 11 with rc 0 and 43 >> 2 = 10 with rc 1.
        v = (q.a + q.b + q.c + q.d + 2 - rc) >> 2;
      } else if (fx) {
        v = (q.a + q.b + 1 - rc) >> 1;
      } else if (fy) {
        v = (q.a + q.c + 1 - rc) >> 1;
      }
      p.dst[row * p.dstStep + col] = uint8_t(v);
    }
  }
}

// Works like the luma case but with the halved VOP origin, and fractions other than 0 and 8 are
// interpolated bilinearly instead of being treated as halves.
void ChromaTranslational(const PlanePair (&planes)[2], const Rect& block, const WarpSpec& spec) {
  const Rect& area = spec.chromaSpriteRect;
  const int32_t sx = Sub(Add(Sub(block.x, area.x), spec.chromaRefX16 >> 4), spec.vopOriginX / 2);
  const int32_t sy = Sub(Add(Sub(block.y, area.y), spec.chromaRefY16 >> 4), spec.vopOriginY / 2);
  const int32_t fx = spec.chromaRefX16 & 15, fy = spec.chromaRefY16 & 15;
  const ClampedPlane& ref = planes[0].ref;
  // Only whole and half positions fit the copy routine. A reference of 24 splits into 1 and 8 and
  // qualifies; 20 splits into 1 and 4 and goes to SampleBlock.
  if (block.width == 8 && block.height == 8 && (fx & 7) == 0 && (fy & 7) == 0 && sx >= 0 && sy >= 0 &&
      int64_t(sx) + 8 <= ref.maxX && int64_t(sy) + 8 <= ref.maxY) {
    for (const PlanePair& p : planes)
      zyniCopy8x8HP_8u_C1R(p.ref.origin + sy * p.ref.step + sx, int32_t(p.ref.step), p.dst, int32_t(p.dstStep),
                           (fx >> 3) + (fy >> 2), spec.roundingControl & 1);
    return;
  }
  // sx and sy are already relative to the sprite area, so the fraction is simply put back under
  // the whole part, in sixteenths.
  SampleBlock(planes, block, spec.sampleRounding, [&](int32_t col, int32_t row, int32_t& x, int32_t& y) {
    x = Add(Mul(16, Add(sx, col)), fx);
    y = Add(Mul(16, Add(sy, row)), fy);
  });
}

// The number of low bits that stay zero in a sixteenth-sample position: accuracy 0 gives 3
// (half-sample steps of 8), accuracy 3 gives 0 (steps of 1).
int Rho(const WarpSpec& spec) { return 3 - (spec.warpingAccuracy & 3); }

// Evaluates the affine map once at the block's corner, in sixteenths scaled by 2^gamma, then
// reaches the other samples by adding the per-column and per-row derivatives. The rounding term
// and the sprite origin enter only at the start and are carried along by the sums.
void LumaAffine(const PlanePair (&planes)[1], const Rect& block, const WarpSpec& spec) {
  const int rho = Rho(spec), sigma = spec.affineShift, gamma = sigma - rho;
  // Clears the bits finer than the warping accuracy, rounding down for negative values too. With
  // rho 2 the mask is ~3, so 23 becomes 20 and -5 becomes -8.
  const int32_t keep = ~((1 << rho) - 1);
  const int32_t di = Sub(block.x, spec.vopOriginX), dj = Sub(block.y, spec.vopOriginY);
  const int32_t nx0 = Add(Add(Add(Shl(Sub(spec.refX16, Mul(16, spec.spriteRect.x)), gamma), Mul(di, spec.affineDFdx)),
                              Mul(dj, spec.affineDFdy)),
                          spec.affineRound);
  const int32_t ny0 = Add(Add(Add(Shl(Sub(spec.refY16, Mul(16, spec.spriteRect.y)), gamma), Mul(di, spec.affineDGdx)),
                              Mul(dj, spec.affineDGdy)),
                          spec.affineRound);
  int32_t rowX = nx0, rowY = ny0, nx = nx0, ny = ny0, lastRow = 0;
  SampleBlock(planes, block, spec.sampleRounding, [&](int32_t col, int32_t row, int32_t& x, int32_t& y) {
    if (col == 0) {
      // A new row starts from the previous row's start, not from where its columns ended. lastRow
      // begins at 0 so that the first row is not stepped.
      if (row != lastRow) rowX = Add(rowX, spec.affineDFdy), rowY = Add(rowY, spec.affineDGdy), lastRow = row;
      nx = rowX, ny = rowY;
    }
    x = Sra(nx, gamma) & keep;
    y = Sra(ny, gamma) & keep;
    nx = Add(nx, spec.affineDFdx), ny = Add(ny, spec.affineDGdx);
  });
}

// Derives chroma positions from the luma warp. A chroma sample c lies at luma 2c + 1/2, so a luma
// position p in sixteenths corresponds to chroma p / 2 - 4. Everything is kept at four times that
// value, 2p - 16, which explains the two extra bits in shift.
void ChromaAffine(const PlanePair (&planes)[2], const Rect& block, const WarpSpec& spec) {
  const int rho = Rho(spec), sigma = spec.affineShift, shift = sigma - rho + 2;
  const int32_t keep = ~((1 << rho) - 1);
  // Twice the luma offset of the chroma sample's centre from the VOP origin; doubling keeps the
  // half sample an integer.
  const int32_t X = Add(Sub(Mul(4, block.x), Mul(2, spec.vopOriginX)), 1);
  const int32_t Y = Add(Sub(Mul(4, block.y), Mul(2, spec.vopOriginY)), 1);
  // The rounding term 2^(sigma + 1), four times affineRound whenever sigma is above 0.
  const int32_t round = Shl(2, sigma);
  // ref16 of 40, or 2.5 luma samples, gives 2 * 40 - 16 = 64, which is four times 16, one chroma
  // sample. The origin is subtracted as a multiple of 2^shift, so it does not disturb the
  // rounding.
  const auto start = [&](int32_t dx, int32_t dy, int32_t ref16, int32_t origin) {
    return Sub(Add(Add(Add(Mul(X, dx), Mul(Y, dy)), Mul(Sub(Mul(2, ref16), 16), spec.affineUnit)), round),
               Shl(Mul(16, origin), shift));
  };
  int32_t rowX = start(spec.affineDFdx, spec.affineDFdy, spec.refX16, spec.chromaSpriteRect.x);
  int32_t rowY = start(spec.affineDGdx, spec.affineDGdy, spec.refY16, spec.chromaSpriteRect.y);
  int32_t nx = rowX, ny = rowY, lastRow = 0;
  // One chroma column or row raises X or Y by 4, hence the factor of 4 on each derivative.
  const int32_t colX = Mul(4, spec.affineDFdx), colY = Mul(4, spec.affineDGdx);
  const int32_t stepX = Mul(4, spec.affineDFdy), stepY = Mul(4, spec.affineDGdy);
  SampleBlock(planes, block, spec.sampleRounding, [&](int32_t col, int32_t row, int32_t& x, int32_t& y) {
    if (col == 0) {
      if (row != lastRow) rowX = Add(rowX, stepX), rowY = Add(rowY, stepY), lastRow = row;
      nx = rowX, ny = rowY;
    }
    x = Sra(nx, shift) & keep;
    y = Sra(ny, shift) & keep;
    nx = Add(nx, colX), ny = Add(ny, colY);
  });
}

// F / N rounded to nearest, halves away from zero, through the reciprocal. A degenerate warp (N of 0, or a
// quotient far outside any picture) is held to +-2^26, and NaN taken as 0, before the conversion.
int32_t RoundQuotient(double numerator, double reciprocal) {
  // The slight excess over one half lets a true half that the reciprocal product leaves a hair too
  // low still round away from zero. The limit leaves room for the callers' shift by up to 3 bits:
  // 2^26 * 8 = 2^29.
  constexpr double kHalf = 0.5000000001, kLimit = 67108864.0;
  double v = numerator * reciprocal;
  // Tested first because NaN fails both comparisons of the clamp and would reach the integer
  // conversion. It arises when numerator and denominator are both 0.
  if (std::isnan(v)) return 0;
  v = v > kLimit ? kLimit : v < -kLimit ? -kLimit : v;
  return v >= 0 ? int32_t(v + kHalf) : int32_t(v - kHalf);
}

// Positions are F / N and G / N, all three linear in the sample offset, so each is advanced by
// addition and only the division is done per sample.
void LumaPerspective(const PlanePair (&planes)[1], const Rect& block, const WarpSpec& spec) {
  const double* k = spec.perspCoeffs;
  const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5], g = k[6], h = k[7], dwh = k[8];
  const double x0 = double(Sub(block.x, spec.vopOriginX)), y0 = double(Sub(block.y, spec.vopOriginY));
  const int rho = Rho(spec);
  const int32_t ox16 = Mul(16, spec.spriteRect.x), oy16 = Mul(16, spec.spriteRect.y);
  // The grouping and the running additions determine the last bits of these doubles; regrouping
  // them can move a quotient across a rounding boundary.
  double rowN = (g * x0 + h * y0) + dwh, rowF = (a * x0 + b * y0) + c, rowG = (d * x0 + e * y0) + f;
  double n = rowN, fx = rowF, gy = rowG;
  int32_t lastRow = 0;
  SampleBlock(planes, block, spec.sampleRounding, [&](int32_t col, int32_t row, int32_t& x, int32_t& y) {
    if (col == 0) {
      if (row != lastRow) rowN += h, rowF += b, rowG += e, lastRow = row;
      n = rowN, fx = rowF, gy = rowG;
    }
    const double q = 1.0 / n;
    // The quotient counts steps of the warping accuracy, so the shift turns it into sixteenths:
    // with rho 2, a quotient of 5 becomes 20, or 1 1/4 samples. The sprite origin is removed
    // afterwards.
    x = Sub(Shl(RoundQuotient(fx, q), rho), ox16);
    y = Sub(Shl(RoundQuotient(gy, q), rho), oy16);
    n += g, fx += a, gy += d;
  });
}

// With F and N taken at the luma position of the chroma sample, the chroma position is F / 2N - s
// / 4. Multiplying through by 8N gives the numerator 4F - 2sN and the denominator 8N, so there is
// still one division per coordinate.
void ChromaPerspective(const PlanePair (&planes)[2], const Rect& block, const WarpSpec& spec) {
  const double* k = spec.perspCoeffs;
  const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5], g = k[6], h = k[7], dwh = k[8];
  // Accuracy steps per sample, 2 for accuracy 0 up to 16 for accuracy 3.
  const double s = double(1 << ((spec.warpingAccuracy & 3) + 1));
  const double X = double(Add(Sub(Mul(4, block.x), Mul(2, spec.vopOriginX)), 1));
  const double Y = double(Add(Sub(Mul(4, block.y), Mul(2, spec.vopOriginY)), 1));
  const int rho = Rho(spec);
  const int32_t ox16 = Mul(16, spec.chromaSpriteRect.x), oy16 = Mul(16, spec.chromaSpriteRect.y);
  // This is 2N. With s = 2 and F = 5N (2.5 luma samples), the numerator is 20N - 4N = 16N, and
  // over 8N that gives 2 half steps, one chroma sample.
  const double common = (2 * dwh + g * X) + h * Y;
  double rowN = 4 * (g * X + h * Y) + 8 * dwh;
  double rowF = 4 * c - s * common + 2 * a * X + 2 * b * Y;
  double rowG = (2 * d * X + 2 * e * Y + 4 * f) - s * common;
  // The changes of the three sums when X grows by 4, the distance between chroma columns; the next
  // line does the same for Y and rows.
  const double colN = 16 * g, colF = 8 * a - 4 * s * g, colG = 8 * d - 4 * s * g;
  const double stepN = 16 * h, stepF = 8 * b - 4 * s * h, stepG = 8 * e - 4 * s * h;
  double n = rowN, fx = rowF, gy = rowG;
  int32_t lastRow = 0;
  SampleBlock(planes, block, spec.sampleRounding, [&](int32_t col, int32_t row, int32_t& x, int32_t& y) {
    if (col == 0) {
      if (row != lastRow) rowN += stepN, rowF += stepF, rowG += stepG, lastRow = row;
      n = rowN, fx = rowF, gy = rowG;
    }
    const double q = 1.0 / n;
    x = Sub(Shl(RoundQuotient(fx, q), rho), ox16);
    y = Sub(Shl(RoundQuotient(gy, q), rho), oy16);
    n += colN, fx += colF, gy += colG;
  });
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

// pSrc is the corner of the sprite area and pDst the corner of the block, while pDstRect gives the
// block's place in picture coordinates.
ZynStatus ZYNAPI zyniWarpLuma_MPEG4_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                           const Rect* pDstRect, const void* pSpec) {
  if (!pSpec || !pSrc || !pDst || !pDstRect) return StatusNullPointer;
  const WarpSpec& spec = *AlignedSpec(pSpec);
  const Rect block = *pDstRect;
  // An empty block succeeds without reading or writing a sample.
  if (block.width < 1 || block.height < 1) return StatusOk;
  const PlanePair planes[1] = {{Area(pSrc, srcStep, spec.spriteRect), pDst, dstStep}};
  switch (spec.numWarpingPoints) {
    case 0:
      Stationary(planes, block, spec.spriteRect);
      break;
    case 1:
      LumaTranslational(planes[0], block, spec);
      break;
    case 2:
    case 3:
      LumaAffine(planes, block, spec);
      break;
    case 4:  // the same bits on the x87 unit as with SSE2 doubles
      simd::WithDoublePrecision([&] { LumaPerspective(planes, block, spec); });
      break;
    // Other point counts leave the destination unchanged and return StatusOk.
    default:
      break;
  }
  return StatusOk;
}

// pDstRect is in chroma samples. Each position is computed once and used for both Cb and Cr, so
// the two references must cover the same chroma sprite area.
ZynStatus ZYNAPI zyniWarpChroma_MPEG4_8u_P2R(const uint8_t* pSrcCb, int32_t srcCbStep, const uint8_t* pSrcCr,
                                             int32_t srcCrStep, uint8_t* pDstCb, int32_t dstCbStep, uint8_t* pDstCr,
                                             int32_t dstCrStep, const Rect* pDstRect, const void* pSpec) {
  if (!pSrcCb || !pDstCb || !pSrcCr || !pDstCr || !pSpec || !pDstRect) return StatusNullPointer;
  const WarpSpec& spec = *AlignedSpec(pSpec);
  const Rect block = *pDstRect;
  if (block.width < 1 || block.height < 1) return StatusOk;
  const PlanePair planes[2] = {{Area(pSrcCb, srcCbStep, spec.chromaSpriteRect), pDstCb, dstCbStep},
                               {Area(pSrcCr, srcCrStep, spec.chromaSpriteRect), pDstCr, dstCrStep}};
  switch (spec.numWarpingPoints) {
    case 0:
      Stationary(planes, block, spec.chromaSpriteRect);
      break;
    case 1:
      ChromaTranslational(planes, block, spec);
      break;
    case 2:
    case 3:
      ChromaAffine(planes, block, spec);
      break;
    case 4:
      simd::WithDoublePrecision([&] { ChromaPerspective(planes, block, spec); });
      break;
    default:
      break;
  }
  return StatusOk;
}

}  // extern "C"
