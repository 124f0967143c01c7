// The MPEG-4 sprite and GMC warp of a VOP (ISO/IEC 14496-2, sprite reference points and warping equations): its
// specification, the global motion vector of a macroblock, and the brightness change of a static sprite.
#include "mpeg/warp_spec.h"
#include "frame/clamp.h"

#include "simd/double_precision.h"

#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using namespace wrap;

// The exponent of the smallest power of two not below n (n >= 1).
int Log2Ceil(int32_t n) {
  // A width of 176 gives 8, as 128 < 176 <= 256, and 1 gives 0. The 64-bit shift keeps the
  // comparison valid up to the cap of 31.
  int e = 0;
  while (e < 31 && (int64_t(1) << e) < n) ++e;
  return e;
}

// n / m rounded to nearest, halves away from zero (m >= 1); the sum wraps as the rest of the arithmetic.
int32_t RDiv(int32_t n, int32_t m) { return (n >= 0 ? Add(n, m >> 1) : Sub(n, m >> 1)) / m; }

// The two roundings differ only where v mod 4 is 3: 3 halves to 2 for a static sprite but to 1
// otherwise.
int32_t Half(int32_t v, bool staticSprite) { return staticSprite ? Add(v, 1) >> 1 : (v >> 1) | (v & 1); }

// Solves for the projective map that sends the VOP corners to the four displaced points. Entries 1
// to 3 of du and dv are increments, so corner 3 takes the sum of all four.
void InitPerspective(WarpSpec& spec, const int32_t* du, const int32_t* dv, int32_t W, int32_t H) {
  const int acc = spec.warpingAccuracy;
  const int32_t i0 = spec.vopOriginX, j0 = spec.vopOriginY;
  // Trajectories count half samples, so 2 * base + sum is a half-sample position and the shift
  // refines it to 1/s units, s = 2 << acc. Base 16, sum 3 and accuracy 1 give 35 << 1 = 70
  // quarters, which is 17.5 samples.
  const auto point = [&](int32_t base, int32_t sum) { return Shl(Add(Add(base, base), sum), acc); };
  const int32_t ip0 = point(i0, du[0]), jp0 = point(j0, dv[0]);
  const int32_t ip1 = point(Add(i0, W), Add(du[0], du[1])), jp1 = point(j0, Add(dv[0], dv[1]));
  const int32_t ip2 = point(i0, Add(du[0], du[2])), jp2 = point(Add(j0, H), Add(dv[0], dv[2]));
  const int32_t ip3 = point(Add(i0, W), Add(Add(du[0], du[1]), Add(du[2], du[3])));
  const int32_t jp3 = point(Add(j0, H), Add(Add(dv[0], dv[1]), Add(dv[2], dv[3])));
  // g, h and D in 64 bits: at 32 bits they wrap on legal trajectories of large pictures. Beyond any legal
  // trajectory the 64-bit terms wrap too.
  const auto mul = [](int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); };
  const auto sub = [](int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); };
  // Both are zero when the four points form a parallelogram; g and h then vanish and the map is
  // affine.
  const int64_t dx = int64_t(ip0) - ip1 - ip2 + ip3, dy = int64_t(jp0) - jp1 - jp2 + jp3;
  const int64_t g = mul(sub(mul(dx, int64_t(jp2) - jp3), mul(dy, int64_t(ip2) - ip3)), H);
  const int64_t h = mul(sub(mul(dy, int64_t(ip1) - ip3), mul(dx, int64_t(jp1) - jp3)), W);
  const int64_t D = sub(mul(int64_t(ip1) - ip3, int64_t(jp2) - jp3), mul(int64_t(ip2) - ip3, int64_t(jp1) - jp3));
  // From here the products round in double instead of wrapping, so the order of the factors
  // affects the resulting bits.
  const double gd = double(g), hd = double(h), Dd = double(D), Wd = W, Hd = H;
  double* c = spec.perspCoeffs;
  // With i, j counted from the VOP corner, x = (c0 i + c1 j + c2) / (c6 i + c7 j + c8), and c3 to
  // c5 give y likewise. At i = j = 0 this is ip0; at i = W, j = 0 it reduces to ip1.
  c[0] = gd * ip1 + double(Sub(ip1, ip0)) * Dd * Hd;
  c[1] = hd * ip2 + double(Sub(ip2, ip0)) * Dd * Wd;
  c[2] = double(ip0) * Dd * Wd * Hd;
  c[3] = gd * jp1 + double(Sub(jp1, jp0)) * Dd * Hd;
  c[4] = hd * jp2 + double(Sub(jp2, jp0)) * Dd * Wd;
  c[5] = double(jp0) * Dd * Wd * Hd;
  c[6] = gd;
  c[7] = hd;
  c[8] = Dd * Wd * Hd;
}

void InitAffine(WarpSpec& spec, const int32_t* du, const int32_t* dv, int32_t numPoints, int32_t W, int32_t H) {
  const int rho = 3 - spec.warpingAccuracy;
  const int32_t i0 = spec.vopOriginX, j0 = spec.vopOriginY;
  const int32_t ri0 = spec.refX16, rj0 = spec.refY16;
  const int alpha = Log2Ceil(W);
  // Stretching the top edge to a power-of-two length lets the per-sample slopes be applied with a
  // shift instead of a division by W.
  const int32_t Wp = Shl(1, alpha);
  const int32_t i1 = Add(i0, W), j1 = j0;
  const int32_t ri1 = Mul(8, Add(Add(du[0], du[1]), Add(i1, i1))), rj1 = Add(Mul(16, j0), Mul(8, Add(dv[0], dv[1])));
  // Extrapolates the corner displacements to the virtual point W' samples along. The weights W -
  // W' and W' sum to W, so a uniform displacement passes unchanged. With W = 176, W' = 256 and
  // displacements 0 and 16, the added term is 4096 / 176, rounded to 23.
  const int32_t i1pp =
      Add(Mul(16, Add(i0, Wp)), RDiv(Add(Mul(Sub(W, Wp), Sub(ri0, Mul(16, i0))), Mul(Wp, Sub(ri1, Mul(16, i1)))), W));
  const int32_t j1pp =
      Add(Mul(16, j0), RDiv(Add(Mul(Sub(W, Wp), Sub(rj0, Mul(16, j0))), Mul(Wp, Sub(rj1, Mul(16, j1)))), W));
  // The column offsets 0..15 sum to 120, times s, times 16 rows; by symmetry the same total serves
  // the row offsets.
  spec.gmcPositionSum = Shl(Shl(120, spec.warpingAccuracy + 1), 4);
  int sigma, gamma;
  if (numPoints == 2) {
    // Two points fix only rotation, uniform zoom and translation, so the vertical slopes are the
    // horizontal ones turned by 90 degrees.
    spec.affineDFdx = Sub(i1pp, ri0);
    spec.affineDFdy = Sub(rj0, j1pp);
    spec.affineDGdx = Sub(j1pp, rj0);
    spec.affineDGdy = Sub(i1pp, ri0);
    gamma = alpha;
  } else {
    const int beta = Log2Ceil(H);
    const int32_t Hp = Shl(1, beta);
    const int32_t i2 = i0, j2 = Add(j0, H);
    const int32_t ri2 = Add(Mul(16, i0), Mul(8, Add(du[0], du[2]))), rj2 = Mul(8, Add(Add(dv[0], dv[2]), Add(j2, j2)));
    const int32_t i2pp =
        Add(Mul(16, i0), RDiv(Add(Mul(Sub(H, Hp), Sub(ri0, Mul(16, i0))), Mul(Hp, Sub(ri2, Mul(16, i2)))), H));
    const int32_t j2pp =
        Add(Mul(16, Add(j0, Hp)), RDiv(Add(Mul(Sub(H, Hp), Sub(rj0, Mul(16, j0))), Mul(Hp, Sub(rj2, Mul(16, j2)))), H));
    // The slopes are rises over 2^alpha and 2^beta samples. Both are scaled to the larger power so
    // that one shift serves their sum: with alpha 9 and beta 8 the vertical pair doubles.
    gamma = alpha >= beta ? alpha : beta;
    spec.affineDFdx = Shl(Sub(i1pp, ri0), gamma - alpha);
    spec.affineDGdx = Shl(Sub(j1pp, rj0), gamma - alpha);
    spec.affineDFdy = Shl(Sub(i2pp, ri0), gamma - beta);
    spec.affineDGdy = Shl(Sub(j2pp, rj0), gamma - beta);
  }
  // gamma removes the edge length and rho takes sixteenths of a sample to 1/s units.
  sigma = gamma + rho;
  spec.affineUnit = Shl(1, gamma);
  // (1 << sigma) >> 1: no rounding term when sigma is 0 (a one-sample-wide VOP at sixteenth-sample accuracy).
  spec.affineRound = Shl(1, sigma) >> 1;
  spec.affineShift = sigma;
}

// 256 times the mean over the macroblock's samples of one warped coordinate less the sample's position, in 1/s
// units: origin is i0' (or j0'), base the macroblock's position in that direction.
int32_t CoordinateSum(const WarpSpec& spec, int32_t origin, int32_t base, int32_t mbX, int32_t mbY, int32_t dx,
                      int32_t dy) {
  const int32_t s = 1 << (spec.warpingAccuracy + 1);
  int32_t sum = Sub(Mul(256, Sub(origin, Mul(s, base))), spec.gmcPositionSum);
  for (int32_t r = 0; r < 16; ++r) {
    int32_t n = Add(Add(Mul(mbX, dx), Mul(Add(mbY, r), dy)), spec.affineRound);
    // Each sample is rounded and shifted on its own before it is added; shifting the total once
    // would give a different sum.
    for (int32_t c = 0; c < 16; ++c, n = Add(n, dx)) sum = Add(sum, Sra(n, spec.affineShift));
  }
  return sum;
}

// The sum rounded to the vector's unit (half or quarter samples), halves away from zero, then clamped.
int16_t RoundToUnit(const WarpSpec& spec, int32_t sum) {
  // Eight bits divide by the 256 samples and warpingAccuracy bits take 1/s units to half samples;
  // quarter samples need one bit less.
  const int k = spec.warpingAccuracy + 8 - (spec.quarterSample ? 1 : 0);
  const int32_t half = 1 << (k - 1);
  // The extra 1 sends negative halves away from zero: with k = 8, -128 gives -1 and -127 gives 0.
  const int32_t v = sum >= 0 ? Sra(Add(sum, half), k) : Sra(Add(Sub(sum, 1), half), k);
  return int16_t(Clamp<int32_t>(v, spec.mvMin, spec.mvMax));
}

int16_t Clamp16(const WarpSpec& spec, int16_t v) { return int16_t(Clamp<int32_t>(v, spec.mvMin, spec.mvMax)); }

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;
using namespace zynqo::mpeg::wrap;

extern "C" {

// The size includes slack for AlignedSpec to move up to 15 bytes into the caller's memory.
ZynStatus ZYNAPI zyniWarpGetSize_MPEG4(int32_t* pSize) {
  if (!pSize) return StatusNullPointer;
  *pSize = kWarpSpecBytes;
  return StatusOk;
}

ZynStatus ZYNAPI zyniWarpInit_MPEG4(void* pSpec, const int32_t* pDu, const int32_t* pDv, int32_t numWarpingPoints,
                                    int32_t spriteType, int32_t warpingAccuracy, int32_t roundingControl,
                                    int32_t quarterSample, int32_t fcode, const Rect* pSpriteRect,
                                    const Rect* pVopRect) {
  if (!pSpec || !pSpriteRect || !pVopRect) return StatusNullPointer;
  // The unsigned cast also rejects negative counts. Four points are accepted for spriteType 1
  // alone.
  if (uint32_t(numWarpingPoints) > 4 || (numWarpingPoints == 4 && spriteType != 1)) return StatusOutOfRange;
  if (uint32_t(warpingAccuracy) > 3) return StatusOutOfRange;
  if (fcode < 1 || fcode > 7) return StatusOutOfRange;
  if (pSpriteRect->width < 1 || pSpriteRect->height < 1) return StatusBadSize;
  if (pVopRect->width < 1 || pVopRect->height < 1) return StatusBadSize;

  WarpSpec& spec = *AlignedSpec(pSpec);
  const Rect sprite = *pSpriteRect, vop = *pVopRect;
  spec.tag = kWarpSpecTag;
  spec.warpingAccuracy = warpingAccuracy;
  spec.numWarpingPoints = numWarpingPoints;
  spec.spriteType = spriteType;
  spec.spriteRect = sprite;
  // The size rounds up, 175 to 88, in 64 bits so that adding 1 to the largest width cannot
  // overflow.
  spec.chromaSpriteRect = {sprite.x / 2, sprite.y / 2, int32_t((int64_t(sprite.width) + 1) >> 1),
                           int32_t((int64_t(sprite.height) + 1) >> 1)};
  // fcode 1 gives -32..31 and fcode 7 gives -2048..2047, in the vector's own unit.
  spec.mvMin = -(16 << fcode);
  spec.mvMax = (16 << fcode) - 1;
  spec.vopOriginX = vop.x;
  spec.vopOriginY = vop.y;
  // Without warping points the trajectories are not read and may be null; zyniCalcGlobalMV_MPEG4
  // then yields a zero vector.
  if (numWarpingPoints == 0) return StatusOk;

  if (!pDu || !pDv) return StatusNullPointer;
  const bool staticSprite = spriteType == 1;
  const int rho = 3 - warpingAccuracy;
  spec.roundingControl = !staticSprite && roundingControl != 0;
  spec.sampleRounding = 128 - (spec.roundingControl << rho);
  spec.quarterSample = quarterSample != 0;
  // This path writes neither the sixteenth-sample references nor the affine fields.
  if (numWarpingPoints == 4) {
    // The same bits on the x87 unit as with SSE2 doubles.
    simd::WithDoublePrecision([&] { InitPerspective(spec, pDu, pDv, vop.width, vop.height); });
    return StatusOk;
  }
  spec.refX16 = Add(Mul(16, vop.x), Mul(8, pDu[0]));
  spec.refY16 = Add(Mul(16, vop.y), Mul(8, pDv[0]));
  // Halving happens in 1/s units, then the result returns to sixteenths: at accuracy 1, 280
  // becomes 70, 35 and finally 140.
  spec.chromaRefX16 = Shl(Half(spec.refX16 >> rho, staticSprite), rho);
  spec.chromaRefY16 = Shl(Half(spec.refY16 >> rho, staticSprite), rho);
  // InitAffine reads refX16 and refY16, so they must be set first. A single point is a pure
  // translation and needs no slopes.
  if (numWarpingPoints >= 2) InitAffine(spec, pDu, pDv, numWarpingPoints, vop.width, vop.height);
  return StatusOk;
}

ZynStatus ZYNAPI zyniCalcGlobalMV_MPEG4(int32_t mbX, int32_t mbY, MotionVector* pGlobalMV, const void* pSpec) {
  if (!pSpec || !pGlobalMV) return StatusNullPointer;
  const WarpSpec& spec = *AlignedSpec(pSpec);
  if (spec.tag != kWarpSpecTag) return StatusContextMismatch;
  const int32_t points = spec.numWarpingPoints;
  // A perspective warp has no affine terms to average.
  if (points == 4) return StatusOutOfRange;
  MotionVector mv = {0, 0};
  // One point moves every macroblock alike, so the position is ignored and the sixteenths are
  // shifted down to half or quarter samples.
  if (points == 1) {
    const int shift = 3 - (spec.quarterSample ? 1 : 0);
    mv = {Clamp16(spec, int16_t(spec.refX16 >> shift)), Clamp16(spec, int16_t(spec.refY16 >> shift))};
  } else if (points >= 2) {
    const int rho = 3 - spec.warpingAccuracy;
    const int32_t sx = CoordinateSum(spec, spec.refX16 >> rho, mbX, mbX, mbY, spec.affineDFdx, spec.affineDFdy);
    const int32_t sy = CoordinateSum(spec, spec.refY16 >> rho, mbY, mbX, mbY, spec.affineDGdx, spec.affineDGdy);
    mv = {RoundToUnit(spec, sx), RoundToUnit(spec, sy)};
  }
  *pGlobalMV = mv;
  return StatusOk;
}

ZynStatus ZYNAPI zyniChangeSpriteBrightness_MPEG4_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, Size roiSize,
                                                          int32_t brightnessChange) {
  if (!pSrcDst) return StatusNullPointer;
  if (brightnessChange < -112 || brightnessChange > 1648) return StatusOutOfRange;
  if (brightnessChange == 0) return StatusOk;
  const int32_t sign = brightnessChange < 0 ? -1 : 1;
  // The change is a percentage, turned into a 10-bit fixed-point gain rounded to nearest: 50 gives
  // 1024 + 512 = 1536, which takes a sample of 100 to 150. Below -100 the gain turns negative and
  // the clamp leaves 0.
  const int32_t factor = 1024 + ((brightnessChange << 10) + 50 * sign) / 100;
  for (int32_t y = 0; y < roiSize.height; ++y, pSrcDst += srcDstStep) {
    for (int32_t x = 0; x < roiSize.width; ++x) {
      const int32_t v = (pSrcDst[x] * factor + 520) >> 10;
      pSrcDst[x] = uint8_t(Clamp(v, 0, 255));
    }
  }
  return StatusOk;
}

}  // extern "C"
