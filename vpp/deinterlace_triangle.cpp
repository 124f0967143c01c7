// The triangle filter: a vertical three-tap low-pass over a picture or one horizontal band of it.
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

using V = simd::WideU8;
using W = simd::WideU16;
constexpr int kLanes = simd::kWideBytes;

// The weights sum to at most 256, so (a + b) wn + c wc stays within unsigned 16 bits.
[[gnu::always_inline]] inline W Taps(W a, W b, W c, W wn, W wc) { return ((a + b) * wn + c * wc) >> 8; }

// With an even centre weight the taps sum to 256, so the output is c + floor((a + b - 2c) wn / 256): one signed
// high multiplication by wn << 8, exact while wn stays below 128.
[[gnu::always_inline]] inline simd::Widened<V> EvenTaps(simd::Widened<V> a, simd::Widened<V> b, simd::Widened<V> c,
                                                        simd::Widened<V> wn8) {
  return c + simd::MulHigh(a + b - c - c, wn8);
}

void FilterLine(const uint8_t* above, const uint8_t* here, const uint8_t* below, uint8_t* out, ptrdiff_t n, uint32_t wc,
                uint32_t wn) {
  using I = simd::Widened<V>;
  ptrdiff_t x = 0;
  if (wc % 2 == 0 && wn < 128) {
    const I wn8 = simd::Splat<I>(int16_t(wn << 8));
    for (; x + kLanes <= n; x += kLanes) {
      const V a = simd::Load<V>(above + x), b = simd::Load<V>(below + x), c = simd::Load<V>(here + x);
      const I lo = EvenTaps(simd::WidenLo(a), simd::WidenLo(b), simd::WidenLo(c), wn8);
      const I hi = EvenTaps(simd::WidenHi(a), simd::WidenHi(b), simd::WidenHi(c), wn8);
      simd::Store(out + x, simd::PackUnsignedSat(lo, hi));
    }
  }
  const W vn = simd::Splat<W>(uint16_t(wn)), vc = simd::Splat<W>(uint16_t(wc));
  for (; x + kLanes <= n; x += kLanes) {
    const V a = simd::Load<V>(above + x), b = simd::Load<V>(below + x), c = simd::Load<V>(here + x);
    const W lo =
        Taps(simd::Cast<W>(simd::WidenLo(a)), simd::Cast<W>(simd::WidenLo(b)), simd::Cast<W>(simd::WidenLo(c)), vn, vc);
    const W hi =
        Taps(simd::Cast<W>(simd::WidenHi(a)), simd::Cast<W>(simd::WidenHi(b)), simd::Cast<W>(simd::WidenHi(c)), vn, vc);
    simd::Store(out + x, simd::PackUnsignedSat(simd::Cast<I>(lo), simd::Cast<I>(hi)));
  }
  for (; x < n; ++x) out[x] = uint8_t(((above[x] + below[x]) * wn + here[x] * wc) >> 8);
}

// N filtered lines of even taps at once, from N + 2 source lines, each loaded and widened once. Each output is
// c + floor((d0 - d1) wn / 256), d0 and d1 the differences of the lines above and below from their lower
// neighbours, so that each difference serves two output lines. With wn <= 64 the correction lies within -128..127:
// it is packed to signed bytes and added to c in wrapping byte lanes, whose sum is the result (0..255) exactly.
template <int N, bool SmallWeight>
void EvenLines(const uint8_t* r0, ptrdiff_t ss, uint8_t* out0, ptrdiff_t ds, ptrdiff_t n, uint32_t wn) {
  using I = simd::Widened<V>;
  const I wn8 = simd::Splat<I>(int16_t(wn << 8));
  ptrdiff_t x = 0;
  for (; x + kLanes <= n; x += kLanes) {
    V c = simd::Load<V>(r0 + ss + x);
    I cLo = simd::WidenLo(c), cHi = simd::WidenHi(c);
    const V top = simd::Load<V>(r0 + x);
    I dLo = simd::WidenLo(top) - cLo, dHi = simd::WidenHi(top) - cHi;
    for (int j = 0; j < N; ++j) {
      const V next = simd::Load<V>(r0 + (j + 2) * ss + x);
      const I nextLo = simd::WidenLo(next), nextHi = simd::WidenHi(next);
      const I eLo = cLo - nextLo, eHi = cHi - nextHi;
      const I mLo = simd::MulHigh(dLo - eLo, wn8), mHi = simd::MulHigh(dHi - eHi, wn8);
      if constexpr (SmallWeight)
        simd::Store(out0 + j * ds + x, c + simd::Cast<V>(simd::PackSignedSat(mLo, mHi)));
      else
        simd::Store(out0 + j * ds + x, simd::PackUnsignedSat(cLo + mLo, cHi + mHi));
      c = next, cLo = nextLo, cHi = nextHi, dLo = eLo, dHi = eHi;
    }
  }
  for (; x < n; ++x)
    for (int j = 0; j < N; ++j)
      out0[j * ds + x] =
          uint8_t(((r0[j * ss + x] + r0[(j + 2) * ss + x]) * wn + r0[(j + 1) * ss + x] * (256 - 2 * wn)) >> 8);
}

template <int N>
void FilterLines(const uint8_t* r0, ptrdiff_t ss, uint8_t* out0, ptrdiff_t ds, ptrdiff_t n, uint32_t wc, uint32_t wn) {
  if (wc % 2 != 0 || wn >= 128) {
    for (int j = 0; j < N; ++j) FilterLine(r0 + j * ss, r0 + (j + 1) * ss, r0 + (j + 2) * ss, out0 + j * ds, n, wc, wn);
  } else if (wn <= 64) {
    EvenLines<N, true>(r0, ss, out0, ds, n, wn);
  } else {
    EvenLines<N, false>(r0, ss, out0, ds, n, wn);
  }
}

}  // namespace

ZynStatus FilterTriangle(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, ptrdiff_t n,
                         int32_t height, uint32_t centreWeight, int32_t edgeMode) {
  const uint32_t wc = centreWeight < 256 ? centreWeight : 256, wn = (256 - wc) >> 1;
  const ptrdiff_t ss = srcStep, ds = dstStep;
  const int first = edgeMode == 4 || edgeMode == 16 ? -1 : 1;
  const bool copyFirst = edgeMode != 4 && edgeMode != 16;
  const bool copyLast = edgeMode != 1 && edgeMode != 4;
  if (copyFirst) CopyBytes(pSrc, pDst, n);
  int y = first;
  for (; y + 3 <= height - 2; y += 4) FilterLines<4>(pSrc + (y - 1) * ss, ss, pDst + y * ds, ds, n, wc, wn);
  if (y + 1 <= height - 2) {
    FilterLines<2>(pSrc + (y - 1) * ss, ss, pDst + y * ds, ds, n, wc, wn);
    y += 2;
  }
  if (y <= height - 2) FilterLine(pSrc + (y - 1) * ss, pSrc + y * ss, pSrc + (y + 1) * ss, pDst + y * ds, n, wc, wn);
  if (copyLast) CopyBytes(pSrc + (height - 1) * ss, pDst + (height - 1) * ds, n);
  return StatusOk;
}

}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniDeinterlaceFilterTriangle_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                 int32_t dstStep, int32_t width, int32_t height,
                                                                 uint32_t centreWeight, int32_t edgeMode) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (height < 3 || width < 1) return StatusBadSize;
  return FilterTriangle(pSrc, srcStep, pDst, dstStep, width, height, centreWeight, edgeMode);
}

// The two channels never meet in a vertical filter, so the one-channel filter runs over both at once.
extern "C" ZynStatus ZYNAPI zyniDeinterlaceFilterTriangle_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                 int32_t dstStep, int32_t width, int32_t height,
                                                                 uint32_t centreWeight, int32_t edgeMode) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (height < 3 || width < 1) return StatusBadSize;
  return FilterTriangle(pSrc, srcStep, pDst, dstStep, 2 * ptrdiff_t(width), height, centreWeight, edgeMode);
}
