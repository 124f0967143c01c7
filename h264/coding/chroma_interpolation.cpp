// Chroma eighth-sample interpolation (H.264 clause 8.4.2.2.2): planar, interleaved to interleaved and
// interleaved to two planes; plain, from the whole reference plane, and past the top or bottom edge.
#include <string.h>

#include <array>

#include "h264/coding/block_interpolation.h"
#include "h264/coding/sample_rows.h"
#include "zynqo/h264_inter.h"

namespace zynqo::h264 {
namespace {

enum Kind { Copy = 0, Hor = 1, Ver = 2, HorVer = 3 };
// Byte pairs pay where the build multiplies them in one instruction.
constexpr bool kBytePairs = simd::kWideBytes == 32;

// 8-bit samples: the two (or four) weighted samples of each output are byte pairs summed by MulAddBytePairs,
// where no sum saturates (weights at most 64, summing to 8 or 64). Rows of at most 8 outputs go two to a
// 256-bit vector where the build has one.
template <int W, int Next, int K, bool Split>
void ChromaKernelBytes(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, uint8_t* dst2, ptrdiff_t dstStep,
                       int32_t dx, int32_t dy, int32_t height) {
  using simd::I16x8;
  using simd::I8x16;
  using simd::U8x16;
  constexpr int16_t kRound = K == HorVer ? 32 : 4;
  constexpr int kShift = K == HorVer ? 6 : 3;
  // The weights of a pair as one 16-bit lane: (8 - d) | d << 8 is 8 + 255 d, and a multiple of it by at most 8
  // carries nothing from the low byte into the high one.
  const int32_t d = K == Ver ? dy : dx, pair = 8 + 255 * d;
  const uint16_t firstPair = uint16_t(K == HorVer ? pair * (8 - dy) : pair), secondPair = uint16_t(pair * dy);
  const I8x16 first = simd::Cast<I8x16>(simd::Splat<simd::U16x8>(firstPair));
  const I8x16 second = simd::Cast<I8x16>(simd::Splat<simd::U16x8>(secondPair));
  // Vector i of the sample pairs of the row at p: each sample with its neighbour to the right (below for Ver).
  const auto pairs = [&](const uint8_t* p, int i) {
    const U8x16 a = LoadPacked<uint8_t, W>(p).v[0], b = LoadPacked<uint8_t, W>(K == Ver ? p + srcStep : p + Next).v[0];
    return i ? simd::InterleaveHi(a, b) : simd::InterleaveLo(a, b);
  };
  const auto emit = [&](int32_t y, U8x16 out) {
    uint8_t* q = dst + y * dstStep;
    if constexpr (Split) {
      // Even bytes (Cb) to the first plane, odd bytes (Cr) to the second.
      const auto even = simd::Cast<I16x8>(out) & int16_t(0xFF);
      const auto odd = simd::Cast<I16x8>(simd::Cast<simd::U16x8>(out) >> 8);
      simd::StoreLow<W / 2>(q, simd::PackUnsignedSat(even, even));
      simd::StoreLow<W / 2>(dst2 + y * dstStep, simd::PackUnsignedSat(odd, odd));
    } else {
      StorePacked<uint8_t, W>(q, {out});
    }
  };
  int32_t y = 0;
  if constexpr (simd::kWideBytes == 32 && W <= 8) {
    const auto first2 = simd::Cast<simd::I8x32>(simd::Splat<simd::U16x16>(firstPair));
    const auto second2 = simd::Cast<simd::I8x32>(simd::Splat<simd::U16x16>(secondPair));
    U8x16 upper = pairs(src, 0);  // HorVer: the pairs of row y, carried from the step before
    // Rows y and y + 1 from the pairs of rows y, y + 1 and (HorVer) y + 2, one row to each 128-bit lane.
    const auto twoRows = [&](U8x16 a, U8x16 b, U8x16 c) {
      simd::I16x16 sum = simd::MulAddBytePairs(simd::Combine(a, b), first2);
      if constexpr (K == HorVer) sum += simd::MulAddBytePairs(simd::Combine(b, c), second2);
      return (sum + kRound) >> kShift;
    };
    for (; height - y >= 2; y += 2) {
      const uint8_t* p = src + y * srcStep;
      const U8x16 middle = pairs(p + srcStep, 0), lower = K == HorVer ? pairs(p + 2 * srcStep, 0) : U8x16{};
      const auto rows = twoRows(K == HorVer ? upper : pairs(p, 0), middle, lower);
      const simd::U8x32 packed = simd::PackUnsignedSat(rows, rows);
      emit(y, simd::LowHalf(packed));
      emit(y + 1, simd::HighHalf(packed));
      upper = lower;
    }
  }
  for (; y < height; ++y) {
    const uint8_t* p = src + y * srcStep;
    I16x8 sum[2];
    for (int i = 0; i < (W > 8 ? 2 : 1); ++i) {
      sum[i] = simd::MulAddBytePairs(pairs(p, i), first);
      if constexpr (K == HorVer) sum[i] += simd::MulAddBytePairs(pairs(p + srcStep, i), second);
      sum[i] = (sum[i] + kRound) >> kShift;
    }
    emit(y, simd::PackUnsignedSat(sum[0], sum[W > 8 ? 1 : 0]));
  }
}

// W samples per row (bytes of an interleaved row), the horizontal neighbour Next samples away (2 for
// interleaved bytes); Split writes the even bytes to dst and the odd ones to dst2.
template <class T, int W, int Next, int K, bool Split>
void ChromaKernel(const T* src, ptrdiff_t srcStep, T* dst, T* dst2, ptrdiff_t dstStep, int32_t dx, int32_t dy,
                  int32_t height) {
  if constexpr (sizeof(T) == 1 && K != Copy && kBytePairs) {
    ChromaKernelBytes<W, Next, K, Split>(src, srcStep, dst, dst2, dstStep, dx, dy, height);
    return;
  }
  using R = WideRow<T, W>;
  using L = simd::LaneOf<decltype(R{}.v[0])>;
  const L wa = L((8 - dx) * (8 - dy)), wb = L(dx * (8 - dy)), wc = L((8 - dx) * dy), wd = L(dx * dy);
  const L w0 = L(8 - (K == Hor ? dx : dy)), w1 = L(K == Hor ? dx : dy);
  // Both directions: the row below becomes the next row's own, so each source row is loaded and widened once.
  R upper{}, upperNext{};
  if constexpr (K == HorVer) upper = LoadWide<T, W>(src), upperNext = LoadWide<T, W>(src + Next);
  for (int32_t y = 0; y < height; ++y) {
    const T* p = src + y * srcStep;
    PackedRow<T, W> out;
    if constexpr (K == Copy) {
      out = LoadPacked<T, W>(p);
    } else if constexpr (K == HorVer) {
      const R lower = LoadWide<T, W>(p + srcStep), lowerNext = LoadWide<T, W>(p + srcStep + Next);
      R s;
      for (size_t i = 0; i < sizeof(s.v) / sizeof(s.v[0]); ++i)
        s.v[i] = (upper.v[i] * wa + upperNext.v[i] * wb + lower.v[i] * wc + lowerNext.v[i] * wd + L(32)) >> 6;
      upper = lower;
      upperNext = lowerNext;
      out = Narrow<T, W>(s, 65535);
    } else {
      const R a = LoadWide<T, W>(p), b = LoadWide<T, W>(p + (K == Ver ? srcStep : Next));
      R s;
      for (size_t i = 0; i < sizeof(s.v) / sizeof(s.v[0]); ++i) s.v[i] = (a.v[i] * w0 + b.v[i] * w1 + L(4)) >> 3;
      out = Narrow<T, W>(s, 65535);
    }
    T* q = dst + y * dstStep;
    if constexpr (Split) {
      // Even bytes (Cb) to the first plane, odd bytes (Cr) to the second.
      const auto pairs = simd::Cast<simd::I16x8>(out.v[0]);
      const auto cb = pairs & int16_t(0xFF), cr = simd::Cast<simd::I16x8>(simd::Cast<simd::U16x8>(pairs) >> 8);
      simd::StoreLow<W / 2>(q, simd::PackUnsignedSat(cb, cb));
      simd::StoreLow<W / 2>(dst2 + y * dstStep, simd::PackUnsignedSat(cr, cr));
    } else {
      StorePacked<T, W>(q, out);
    }
  }
}

template <class T>
using ChromaKernelFn = void (*)(const T*, ptrdiff_t, T*, T*, ptrdiff_t, int32_t, int32_t, int32_t);

template <class T, int W, int Next, bool Split>
constexpr std::array<ChromaKernelFn<T>, 4> kKinds = {
    &ChromaKernel<T, W, Next, Copy, Split>, &ChromaKernel<T, W, Next, Hor, Split>,
    &ChromaKernel<T, W, Next, Ver, Split>, &ChromaKernel<T, W, Next, HorVer, Split>};

// Kernels by width class (2, 4, 8 samples or pairs) and kind.
enum Layout { Planar, Interleaved, InterleavedToPlanes };
template <class T, Layout Lay>
constexpr std::array<std::array<ChromaKernelFn<T>, 4>, 3> kChromaKernels =
    Lay == Planar ? std::array{kKinds<T, 2, 1, false>, kKinds<T, 4, 1, false>, kKinds<T, 8, 1, false>}
                  : std::array{kKinds<T, 4, 2, Lay == InterleavedToPlanes>, kKinds<T, 8, 2, Lay == InterleavedToPlanes>,
                               kKinds<T, 16, 2, Lay == InterleavedToPlanes>};

// Widths other than 8, 4 and 2 are sums of those; the kernels take any height.
template <class T, Layout Lay>
[[gnu::noinline]] void RunChromaTiles(const T* src, ptrdiff_t srcStep, T* dst, T* dst2, ptrdiff_t dstStep, int32_t dx,
                                      int32_t dy, int32_t width, int32_t height) {
  const int kind = (dy != 0) * 2 + (dx != 0);
  constexpr int kUnit = Lay == Planar ? 1 : 2;  // stored samples per position
  int32_t x = 0;
  for (int widthClass = 2; widthClass >= 0; --widthClass)
    for (const int32_t w = 2 << widthClass; width - x >= w; x += w) {
      const ptrdiff_t out = Lay == InterleavedToPlanes ? x : x * kUnit;
      kChromaKernels<T, Lay>[widthClass][kind](src + x * kUnit, srcStep, dst + out, dst2 ? dst2 + out : nullptr,
                                               dstStep, dx, dy, height);
    }
}

// Most blocks take one kernel, called straight from the export.
template <class T, Layout Lay>
[[gnu::always_inline]] inline void RunChroma(const T* src, ptrdiff_t srcStep, T* dst, T* dst2, ptrdiff_t dstStep,
                                             int32_t dx, int32_t dy, int32_t width, int32_t height) {
  if (width == 8 || width == 4 || width == 2) {
    kChromaKernels<T, Lay>[width >> 2][(dy != 0) * 2 + (dx != 0)](src, srcStep, dst, dst2, dstStep, dx, dy, height);
    return;
  }
  RunChromaTiles<T, Lay>(src, srcStep, dst, dst2, dstStep, dx, dy, width, height);
}

// Width 0, 2, 4, ..., 14 and an even height.
bool SizeA(Size s) { return s.height % 2 == 0 && (s.width & ~14) == 0; }
bool SizeB(Size s) {
  return (s.height == 2 || s.height == 4 || s.height == 8 || s.height == 16) &&
         (s.width == 2 || s.width == 4 || s.width == 8);
}

// The chroma block path: the area is the block plus one column right (dx not 0) and one row below (dy not 0).
template <class T, Layout Lay>
struct ChromaBlockForm {
  static constexpr int kFractionBits = 3, kBefore = 0, kExtra = 1, kMaxTile = 16, kMinWidth = 2;
  static constexpr int kUnit = Lay == Planar ? 1 : 2;
  const T* plane[2];
  ptrdiff_t srcStep;
  T* dst[2];
  ptrdiff_t dstStep;

  T* Out(int k, int32_t x, int32_t y) const { return dst[k] + y * dstStep + x * (Lay == Interleaved ? 2 : 1); }
  void Direct(int64_t row, int64_t column, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t w, int32_t h) const {
    const ptrdiff_t offset = ptrdiff_t(row) * srcStep + ptrdiff_t(column) * kUnit;
    RunChroma<T, Lay>(plane[0] + offset, srcStep, Out(0, x, y), Lay == InterleavedToPlanes ? Out(1, x, y) : nullptr,
                      dstStep, dx, dy, w, h);
    if constexpr (Lay == Planar)
      RunChroma<T, Lay>(plane[1] + offset, srcStep, Out(1, x, y), nullptr, dstStep, dx, dy, w, h);
  }
  [[gnu::noinline]] void Padded(InterpolateKernelParams& record, int32_t x, int32_t y, int32_t dx, int32_t dy,
                                int32_t w, int32_t h) const {
    WorkArea<T, 17, 32> work;
    record.srcStep = int32_t(srcStep);
    record.pDst = work.samples;
    record.dstStep = work.kStep;
    for (int k = 0; k < (Lay == Planar ? 2 : 1); ++k) {
      record.pSrc = plane[k];
      if constexpr (Lay != Planar)
        PadReferenceBlock_8u_C2(OutsideMask(record), &record);
      else if constexpr (sizeof(T) == 1)
        PadReferenceBlock_8u(OutsideMask(record), &record);
      else
        PadReferenceBlock_16u(OutsideMask(record), &record);
      RunChroma<T, Lay>(work.samples, work.kStep, Out(k, x, y), Lay == InterleavedToPlanes ? Out(1, x, y) : nullptr,
                        dstStep, dx, dy, w, h);
    }
  }
};

// Top and Bottom forms: rows 0 .. height (with dy) of columns 0 .. width (with dx), each row outside the
// picture replaced by the nearest picture row; the columns are read as they stand.
template <class T>
void ChromaRowsPadded(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int32_t dx, int32_t dy,
                      int32_t rowsOutside, Size roi, bool bottom) {
  const int64_t firstRow = bottom ? INT64_MIN : int64_t(rowsOutside);
  const int64_t lastRow = bottom ? int64_t(roi.height) - 1 - rowsOutside : INT64_MAX;
  ForEachTile(roi.width, roi.height, 16, 2, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    WorkArea<T, 17, 32> work;
    const int32_t rows = h + (dy ? 1 : 0), cols = w + (dx ? 1 : 0);
    for (int32_t i = 0; i < rows; ++i) {
      int64_t row = int64_t(y) + i;
      if (row > lastRow) row = lastRow;
      if (row < firstRow) row = firstRow;
      memcpy(work.Row(i), src + ptrdiff_t(row) * srcStep + x, size_t(cols) * sizeof(T));
    }
    RunChroma<T, Planar>(work.samples, work.kStep, dst + y * dstStep + x, nullptr, dstStep, dx, dy, w, h);
  });
}

ZynStatus Check16u(const InterpolateParams_H264_16u* pParams) {
  if (!pParams || !pParams->pSrc || !pParams->pDst) return StatusNullPointer;
  if (pParams->srcStep < 8 || pParams->dstStep < 8) return StatusBadStep;
  if (uint32_t(pParams->dx) > 7 || pParams->dy < 0 || pParams->dy > 7) return StatusValueOutOfRange;
  if (!SizeB(pParams->roiSize)) return StatusBadSize;
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniInterpolateChroma_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                              int32_t dstStep, int32_t dx, int32_t dy, Size roiSize) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (uint32_t(dx) > 7 || uint32_t(dy) > 7) return StatusValueOutOfRange;
  if (!SizeA(roiSize)) return StatusBadSize;
  RunChroma<uint8_t, Planar>(pSrc, srcStep, pDst, nullptr, dstStep, dx, dy, roiSize.width, roiSize.height);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChroma_H264_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstU,
                                                                uint8_t* pDstV, int32_t dstStep, int32_t dx, int32_t dy,
                                                                Size roiSize) {
  if (!pSrc || !pDstU || !pDstV) return StatusNullPointer;
  if (uint32_t(dx) > 7 || uint32_t(dy) > 7) return StatusValueOutOfRange;
  if (!SizeA(roiSize)) return StatusBadSize;
  RunChroma<uint8_t, InterleavedToPlanes>(pSrc, srcStep, pDstU, pDstV, dstStep, dx, dy, roiSize.width, roiSize.height);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChroma_H264_16u_C1R(const InterpolateParams_H264_16u* pParams) {
  if (const ZynStatus status = Check16u(pParams); status != StatusOk) return status;
  const InterpolateParams_H264_16u& p = *pParams;
  RunChroma<uint16_t, Planar>(p.pSrc, p.srcStep, p.pDst, nullptr, p.dstStep, p.dx, p.dy, p.roiSize.width,
                              p.roiSize.height);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_8u_P2R(const InterpolateBlockParams_8u* pParams) {
  if (!pParams || !pParams->pSrc[0] || !pParams->pSrc[1] || !pParams->pDst[0] || !pParams->pDst[1])
    return StatusNullPointer;
  const InterpolateBlockParams_8u& p = *pParams;
  if (!SizeA(p.blockSize)) return StatusBadSize;
  InterpolateBlock(
      ChromaBlockForm<uint8_t, Planar>{{p.pSrc[0], p.pSrc[1]}, p.srcStep, {p.pDst[0], p.pDst[1]}, p.dstStep},
      p.frameSize, p.blockSize, p.blockPos, p.motionVector);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_16u_P2R(const InterpolateBlockParams_16u* pParams) {
  if (!pParams || !pParams->pSrc[0] || !pParams->pSrc[1] || !pParams->pDst[0] || !pParams->pDst[1])
    return StatusNullPointer;
  const InterpolateBlockParams_16u& p = *pParams;
  if (!SizeA(p.blockSize)) return StatusBadSize;
  InterpolateBlock(
      ChromaBlockForm<uint16_t, Planar>{{p.pSrc[0], p.pSrc[1]}, p.srcStep, {p.pDst[0], p.pDst[1]}, p.dstStep},
      p.frameSize, p.blockSize, p.blockPos, p.motionVector);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_8u_C2C2R(const InterpolateBlockParams_8u* pParams) {
  if (!pParams || !pParams->pSrc[0] || !pParams->pDst[0]) return StatusNullPointer;
  const InterpolateBlockParams_8u& p = *pParams;
  if (!SizeA(p.blockSize)) return StatusBadSize;
  InterpolateBlock(
      ChromaBlockForm<uint8_t, Interleaved>{{p.pSrc[0], nullptr}, p.srcStep, {p.pDst[0], nullptr}, p.dstStep},
      p.frameSize, p.blockSize, p.blockPos, p.motionVector);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaBlock_H264_8u_C2P2R(const InterpolateBlockParams_8u* pParams) {
  if (!pParams || !pParams->pSrc[0] || !pParams->pDst[0] || !pParams->pDst[1]) return StatusNullPointer;
  const InterpolateBlockParams_8u& p = *pParams;
  if (!SizeA(p.blockSize)) return StatusBadSize;
  InterpolateBlock(
      ChromaBlockForm<uint8_t, InterleavedToPlanes>{{p.pSrc[0], nullptr}, p.srcStep, {p.pDst[0], p.pDst[1]}, p.dstStep},
      p.frameSize, p.blockSize, p.blockPos, p.motionVector);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaBottom_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                    int32_t dstStep, int32_t dx, int32_t dy,
                                                                    int32_t rowsOutside, Size roiSize) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (uint32_t(dx) > 7 || uint32_t(dy) > 7) return StatusValueOutOfRange;
  if (!SizeA(roiSize)) return StatusBadSize;
  ChromaRowsPadded(pSrc, srcStep, pDst, dstStep, dx, dy, rowsOutside, roiSize, true);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaTop_H264_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                 int32_t dstStep, int32_t dx, int32_t dy,
                                                                 int32_t rowsOutside, Size roiSize) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (uint32_t(dx) > 7 || uint32_t(dy) > 7) return StatusValueOutOfRange;
  if (!SizeA(roiSize)) return StatusBadSize;
  ChromaRowsPadded(pSrc, srcStep, pDst, dstStep, dx, dy, rowsOutside, roiSize, false);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaBottom_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                     int32_t rowsOutside) {
  if (const ZynStatus status = Check16u(pParams); status != StatusOk) return status;
  const InterpolateParams_H264_16u& p = *pParams;
  ChromaRowsPadded(p.pSrc, p.srcStep, p.pDst, p.dstStep, p.dx, p.dy, rowsOutside, p.roiSize, true);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChromaTop_H264_16u_C1R(const InterpolateParams_H264_16u* pParams,
                                                                  int32_t rowsOutside) {
  if (const ZynStatus status = Check16u(pParams); status != StatusOk) return status;
  const InterpolateParams_H264_16u& p = *pParams;
  ChromaRowsPadded(p.pSrc, p.srcStep, p.pDst, p.dstStep, p.dx, p.dy, rowsOutside, p.roiSize, false);
  return StatusOk;
}
