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

// A position is dy x 8 + dx.
constexpr int KindOf(int position) { return (position >= 8) * 2 + (position % 8 != 0); }

// The weights of each position's byte pairs as MulAddBytePairs takes them, the 16-bit pair repeated in a 32-bit
// lane: (8 - d) | d << 8 is 8 + 255 d, and a multiple of it by at most 8 carries nothing from the low byte into the
// high one. first weighs the pairs of row y, second those of row y + 1 (HorVer); Ver pairs each sample with the one
// below it. Every kind's weights sum to 64, so that one rounding, (sum + 32) >> 6, serves them all.
struct PairWeights {
  uint32_t first, second;
};
inline constexpr std::array<PairWeights, 64> kPairWeights = [] {
  std::array<PairWeights, 64> table{};
  for (int position = 0; position < 64; ++position) {
    const int dx = position % 8, dy = position / 8;
    const uint32_t pair = 8 + 255 * uint32_t(dx ? dx : dy);
    const uint32_t first = dx ? pair * uint32_t(8 - dy) : pair * 8, second = dx ? pair * uint32_t(dy) : 0;
    table[position] = {first * 0x10001u, second * 0x10001u};
  }
  return table;
}();

// (sum + 32) >> 6 for sums within 0 .. 16320, as one rounding multiply.
template <class V>
[[gnu::always_inline]] inline V RoundBy64(V sum) {
  return simd::MulHighRound(sum, simd::Constant<V, 512>());
}

// Where the kernels write: Split sends the even bytes (Cb) of each row to dst and the odd ones (Cr) to dst2.
template <class T, bool Split>
struct ChromaOut;
template <class T>
struct ChromaOut<T, false> {
  T* dst;
  ptrdiff_t step;
};
template <class T>
struct ChromaOut<T, true> {
  T* dst;
  T* dst2;
  ptrdiff_t step;
};

template <class T, bool Split>
[[gnu::always_inline]] inline ChromaOut<T, Split> RowsApart(ChromaOut<T, Split> out, ptrdiff_t offset) {
  out.dst += offset;
  if constexpr (Split) out.dst2 += offset;
  return out;
}
template <class T, bool Split>
[[gnu::always_inline]] inline ChromaOut<T, Split> RowsDown(ChromaOut<T, Split> out, int32_t rows) {
  return RowsApart(out, rows * out.step);
}

// 8-bit samples: the two (or four) weighted samples of each output are byte pairs summed by MulAddBytePairs,
// where no sum saturates.
template <int W, int Next, int K, bool Split>
struct ChromaBytes {
  // Vector i of the sample pairs of the row at p: each sample with the next column's, or with the row below's (Ver).
  [[gnu::always_inline]] static simd::U8x16 Pairs(const uint8_t* p, ptrdiff_t srcStep, int i) {
    const simd::U8x16 a = LoadPacked<uint8_t, W>(p).v[0];
    const simd::U8x16 b = LoadPacked<uint8_t, W>(p + (K == Ver ? srcStep : Next)).v[0];
    return i ? simd::InterleaveHi(a, b) : simd::InterleaveLo(a, b);
  }
  [[gnu::always_inline]] static void Emit(ChromaOut<uint8_t, Split> out, int32_t y, simd::U8x16 v) {
    uint8_t* q = out.dst + y * out.step;
    if constexpr (Split) {
      const auto even = simd::Cast<simd::I16x8>(v) & int16_t(0xFF);
      const auto odd = simd::Cast<simd::I16x8>(simd::Cast<simd::U16x8>(v) >> 8);
      simd::StoreLow<W / 2>(q, simd::PackUnsignedSat(even, even));
      simd::StoreLow<W / 2>(out.dst2 + y * out.step, simd::PackUnsignedSat(odd, odd));
    } else {
      StorePacked<uint8_t, W>(q, {v});
    }
  }
  // Row by row, in 128-bit vectors.
  [[gnu::always_inline]] static void Rows(const uint8_t* src, ptrdiff_t srcStep, ChromaOut<uint8_t, Split> out,
                                          int32_t position, int32_t height) {
    const auto first = simd::Cast<simd::I8x16>(simd::LoadSplat<simd::U32x4>(&kPairWeights[position].first));
    const auto second = simd::Cast<simd::I8x16>(simd::LoadSplat<simd::U32x4>(&kPairWeights[position].second));
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* p = src + y * srcStep;
      simd::I16x8 sum[2];
      for (int i = 0; i < (W > 8 ? 2 : 1); ++i) {
        sum[i] = simd::MulAddBytePairs(Pairs(p, srcStep, i), first);
        if constexpr (K == HorVer) sum[i] += simd::MulAddBytePairs(Pairs(p + srcStep, srcStep, i), second);
        sum[i] = RoundBy64(sum[i]);
      }
      Emit(out, y, simd::PackUnsignedSat(sum[0], sum[W > 8 ? 1 : 0]));
    }
  }

  // Blocks of an odd height (which no export passes) row by row, out of line: the two-row loop then needs nothing
  // after it, and keeps no registers for it.
  [[gnu::noinline]] static ZynStatus OddHeight(const uint8_t* src, ptrdiff_t srcStep, ChromaOut<uint8_t, Split> out,
                                               int32_t position, int32_t height) {
    Rows(src, srcStep, out, position, height);
    return StatusOk;
  }

  // Two output rows to a 128-bit vector, row y in the low and row y + 1 in the high 64 bits.
  [[gnu::always_inline]] static void EmitTwo(ChromaOut<uint8_t, Split> out, int32_t y, simd::U8x16 v) {
    if constexpr (W == 8 && !Split) {
      simd::StoreLow<8>(out.dst + y * out.step, v);
      simd::StoreHigh<8>(out.dst + (y + 1) * out.step, v);
    } else {
      Emit(out, y, v);
      Emit(out, y + 1, simd::ShiftBytesDown<8>(v));
    }
  }

  // Rows of at most 8 outputs, two to a 256-bit vector: rows y and y + height / 2, so that the pairs of a row
  // below, which both directions weigh, are one new vector a step, and two steps share one pack. H, where not 0,
  // fixes the (even) height, whose rows are then unrolled.
  template <int H>
  [[gnu::always_inline]] static ZynStatus Wide(const uint8_t* src, ptrdiff_t srcStep, ChromaOut<uint8_t, Split> out,
                                               simd::I8x32 first, simd::I8x32 second, int32_t height) {
    const int32_t half = H ? H / 2 : height >> 1;
    const ptrdiff_t apart = half * srcStep, apartOut = half * out.step;
    const auto pairs = [&](const uint8_t* p) {
      return simd::Cast<simd::U8x32>(simd::Combine(Pairs(p, srcStep, 0), Pairs(p + apart, srcStep, 0)));
    };
    // HorVer: the pairs of rows y and y + half, carried from the step before.
    simd::U8x32 upper = K == HorVer ? pairs(src) : simd::U8x32{};
    const auto rows = [&](const uint8_t* p) {
      simd::I16x16 sum;
      if constexpr (K == HorVer) {
        const simd::U8x32 lower = pairs(p + srcStep);
        sum = simd::MulAddBytePairs(upper, first) + simd::MulAddBytePairs(lower, second);
        upper = lower;
      } else {
        sum = simd::MulAddBytePairs(pairs(p), first);
      }
      return RoundBy64(sum);
    };
    const uint8_t* p = src;
    ChromaOut<uint8_t, Split> at = out;
    const auto fourRows = [&] {
      const simd::I16x16 a = rows(p), b = rows(p + srcStep);
      const simd::U8x32 packed = simd::PackUnsignedSat(a, b);
      EmitTwo(at, 0, simd::LowHalf(packed));
      EmitTwo(RowsApart(at, apartOut), 0, simd::HighHalf(packed));
      p += 2 * srcStep;
      at = RowsDown(at, 2);
    };
    // GCC 12 takes no unroll count that depends on H, so the loop is written for each case.
    if constexpr (H != 0) {
#pragma GCC unroll 4
      for (int32_t left = half; left >= 2; left -= 2) fourRows();
    } else {
      for (int32_t left = half; left >= 2; left -= 2) fourRows();
    }
    if (half & 1) {
      const simd::I16x16 a = rows(p);
      const simd::U8x32 packed = simd::PackUnsignedSat(a, a);
      Emit(at, 0, simd::LowHalf(packed));
      Emit(RowsApart(at, apartOut), 0, simd::HighHalf(packed));
    }
    return StatusOk;
  }

  // Blocks of 8, 4 and 2 rows, the heights of chroma partitions, have their rows unrolled.
  [[gnu::always_inline]] static ZynStatus Run(const uint8_t* src, ptrdiff_t srcStep, ChromaOut<uint8_t, Split> out,
                                              int32_t position, int32_t height) {
    if constexpr (simd::kWideBytes == 32 && W <= 8) {
      const auto first = simd::Cast<simd::I8x32>(simd::LoadSplat<simd::U32x8>(&kPairWeights[position].first));
      const auto second = simd::Cast<simd::I8x32>(simd::LoadSplat<simd::U32x8>(&kPairWeights[position].second));
      switch (height) {
        case 8:
          return Wide<8>(src, srcStep, out, first, second, height);
        case 4:
          return Wide<4>(src, srcStep, out, first, second, height);
        case 2:
          return Wide<2>(src, srcStep, out, first, second, height);
        default:
          if (height % 2) return OddHeight(src, srcStep, out, position, height);
          if (height <= 0) return StatusOk;
          return Wide<0>(src, srcStep, out, first, second, height);
      }
    } else {
      Rows(src, srcStep, out, position, height);
      return StatusOk;
    }
  }
};

// W samples per row (bytes of an interleaved row), the horizontal neighbour Next samples away (2 for
// interleaved bytes). Kernels return StatusOk, so that an export can hand over to one with a jump.
template <class T, int W, int Next, int Position, bool Split>
ZynStatus ChromaKernel(const T* src, ptrdiff_t srcStep, ChromaOut<T, Split> out, int32_t position, int32_t height) {
  constexpr int K = KindOf(Position);
  if constexpr (sizeof(T) == 1 && K != Copy && kBytePairs) {
    return ChromaBytes<W, Next, K, Split>::Run(src, srcStep, out, position, height);
  }
  const int32_t dx = position % 8, dy = position / 8;
  using R = WideRow<T, W>;
  using L = simd::LaneOf<decltype(R{}.v[0])>;
  const L wa = L((8 - dx) * (8 - dy)), wb = L(dx * (8 - dy)), wc = L((8 - dx) * dy), wd = L(dx * dy);
  const L w0 = L(8 - (K == Hor ? dx : dy)), w1 = L(K == Hor ? dx : dy);
  // Both directions: the row below becomes the next row's own, so each source row is loaded and widened once.
  R upper{}, upperNext{};
  if constexpr (K == HorVer) upper = LoadWide<T, W>(src), upperNext = LoadWide<T, W>(src + Next);
  for (int32_t y = 0; y < height; ++y) {
    const T* p = src + y * srcStep;
    PackedRow<T, W> result;
    if constexpr (K == Copy) {
      result = LoadPacked<T, W>(p);
    } else if constexpr (K == HorVer) {
      const R lower = LoadWide<T, W>(p + srcStep), lowerNext = LoadWide<T, W>(p + srcStep + Next);
      R s;
      for (size_t i = 0; i < sizeof(s.v) / sizeof(s.v[0]); ++i)
        s.v[i] = (upper.v[i] * wa + upperNext.v[i] * wb + lower.v[i] * wc + lowerNext.v[i] * wd + L(32)) >> 6;
      upper = lower;
      upperNext = lowerNext;
      result = Narrow<T, W>(s, 65535);
    } else {
      const R a = LoadWide<T, W>(p), b = LoadWide<T, W>(p + (K == Ver ? srcStep : Next));
      R s;
      for (size_t i = 0; i < sizeof(s.v) / sizeof(s.v[0]); ++i) s.v[i] = (a.v[i] * w0 + b.v[i] * w1 + L(4)) >> 3;
      result = Narrow<T, W>(s, 65535);
    }
    T* q = out.dst + y * out.step;
    if constexpr (Split) {
      // Even bytes (Cb) to the first plane, odd bytes (Cr) to the second.
      const auto pairs = simd::Cast<simd::I16x8>(result.v[0]);
      const auto cb = pairs & int16_t(0xFF), cr = simd::Cast<simd::I16x8>(simd::Cast<simd::U16x8>(pairs) >> 8);
      simd::StoreLow<W / 2>(q, simd::PackUnsignedSat(cb, cb));
      simd::StoreLow<W / 2>(out.dst2 + y * out.step, simd::PackUnsignedSat(cr, cr));
    } else {
      StorePacked<T, W>(q, result);
    }
  }
  return StatusOk;
}

template <class T, bool Split>
using ChromaKernelFn = ZynStatus (*)(const T*, ptrdiff_t, ChromaOut<T, Split>, int32_t, int32_t);

// A kernel for each position: one instance for each kind, which the position table repeats.
template <class T, int W, int Next, bool Split>
constexpr std::array<ChromaKernelFn<T, Split>, 64> kPositions = [] {
  std::array<ChromaKernelFn<T, Split>, 64> table{};
  constexpr ChromaKernelFn<T, Split> kinds[4] = {
      &ChromaKernel<T, W, Next, 0, Split>, &ChromaKernel<T, W, Next, 1, Split>, &ChromaKernel<T, W, Next, 8, Split>,
      &ChromaKernel<T, W, Next, 9, Split>};
  for (int position = 0; position < 64; ++position) table[position] = kinds[KindOf(position)];
  return table;
}();

// Kernels by width class (2, 4, 8 samples or pairs) and position.
enum Layout { Planar, Interleaved, InterleavedToPlanes };
template <class T, Layout Lay>
constexpr auto kChromaKernels = [] {
  constexpr bool kSplit = Lay == InterleavedToPlanes;
  if constexpr (Lay == Planar)
    return std::array{kPositions<T, 2, 1, false>, kPositions<T, 4, 1, false>, kPositions<T, 8, 1, false>};
  else
    return std::array{kPositions<T, 4, 2, kSplit>, kPositions<T, 8, 2, kSplit>, kPositions<T, 16, 2, kSplit>};
}();

template <class T, Layout Lay>
[[gnu::always_inline]] inline ChromaOut<T, Lay == InterleavedToPlanes> OutAt(T* dst, T* dst2, ptrdiff_t dstStep) {
  if constexpr (Lay == InterleavedToPlanes)
    return {dst, dst2, dstStep};
  else
    return {dst, dstStep};
}

// Widths other than 8, 4 and 2 are sums of those; the kernels take any height.
template <class T, Layout Lay>
[[gnu::noinline]] ZynStatus RunChromaTiles(const T* src, ptrdiff_t srcStep, T* dst, T* dst2, ptrdiff_t dstStep,
                                           int32_t dx, int32_t dy, int32_t width, int32_t height) {
  const int32_t position = dy * 8 + dx;
  constexpr int kUnit = Lay == Planar ? 1 : 2;  // stored samples per position
  int32_t x = 0;
  for (int widthClass = 2; widthClass >= 0; --widthClass)
    for (const int32_t w = 2 << widthClass; width - x >= w; x += w) {
      const ptrdiff_t at = Lay == InterleavedToPlanes ? x : x * kUnit;
      kChromaKernels<T, Lay>[widthClass][position](
          src + x * kUnit, srcStep, OutAt<T, Lay>(dst + at, dst2 ? dst2 + at : nullptr, dstStep), position, height);
    }
  return StatusOk;
}

// Most blocks take one kernel, called straight from the export.
template <class T, Layout Lay>
[[gnu::always_inline]] inline ZynStatus RunChroma(const T* src, ptrdiff_t srcStep, T* dst, T* dst2, ptrdiff_t dstStep,
                                                  int32_t dx, int32_t dy, int32_t width, int32_t height) {
  if (width == 8 || width == 4 || width == 2) {
    const int32_t position = dy * 8 + dx;
    return kChromaKernels<T, Lay>[width >> 2][position](src, srcStep, OutAt<T, Lay>(dst, dst2, dstStep), position,
                                                        height);
  }
  return RunChromaTiles<T, Lay>(src, srcStep, dst, dst2, dstStep, dx, dy, width, height);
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
  return RunChroma<uint8_t, Planar>(pSrc, srcStep, pDst, nullptr, dstStep, dx, dy, roiSize.width, roiSize.height);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChroma_H264_8u_C2P2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDstU,
                                                                uint8_t* pDstV, int32_t dstStep, int32_t dx, int32_t dy,
                                                                Size roiSize) {
  if (!pSrc || !pDstU || !pDstV) return StatusNullPointer;
  if (uint32_t(dx) > 7 || uint32_t(dy) > 7) return StatusValueOutOfRange;
  if (!SizeA(roiSize)) return StatusBadSize;
  return RunChroma<uint8_t, InterleavedToPlanes>(pSrc, srcStep, pDstU, pDstV, dstStep, dx, dy, roiSize.width,
                                                 roiSize.height);
}

extern "C" ZynStatus ZYNAPI zyniInterpolateChroma_H264_16u_C1R(const InterpolateParams_H264_16u* pParams) {
  if (const ZynStatus status = Check16u(pParams); status != StatusOk) return status;
  const InterpolateParams_H264_16u& p = *pParams;
  return RunChroma<uint16_t, Planar>(p.pSrc, p.srcStep, p.pDst, nullptr, p.dstStep, p.dx, p.dy, p.roiSize.width,
                                     p.roiSize.height);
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
