// Weighted sample prediction (H.264 clause 8.4.2.3): the default mean, explicit and implicit weighting of one
// or two predictions, and the general weighted average, for 8-bit planar and interleaved and 16-bit blocks.
#include "h264/coding/sample_rows.h"
#include "zynqo/h264_inter.h"

// The records' stated layouts on 32-bit platforms.
static_assert(sizeof(void*) != 4 || sizeof(BidirParams_H264_8u) == 32);
static_assert(sizeof(void*) != 4 || sizeof(BidirParams_H264_16u) == 36);
static_assert(sizeof(ChromaWeightParams_H264) == 8);

namespace zynqo::h264 {
namespace {

// 32-bit arithmetic that wraps, as the formulas are stated for 32-bit sums whatever the caller's weights.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// One weighting: ((s1 x w1 + s2 x w2 + round) >> shift) + offset, clamped; w2 is 0 for one prediction. The
// weights and offsets of interleaved blocks alternate between the channels (even and odd samples).
struct Weights {
  int32_t w1[2], w2[2], offset[2];
  int32_t round, shift;
};

int32_t Clamp(int32_t v, int32_t maxValue) { return v < 0 ? 0 : (v > maxValue ? maxValue : v); }

int32_t WeighOne(const Weights& k, int c, int32_t s1, int32_t s2, int32_t maxValue) {
  const int32_t sum = Wrap(int64_t(s1) * k.w1[c] + int64_t(s2) * k.w2[c] + k.round);
  return Clamp(Wrap(int64_t(sum >> k.shift) + k.offset[c]), maxValue);
}

// Weights that every legal stream gives fit the vector forms: 8-bit samples times 16-bit weights summed in
// 32-bit lanes (and in 16-bit lanes for one prediction), offsets far from overflowing.
bool FitsPairs(const Weights& k) {
  for (int c = 0; c < 2; ++c)
    if (k.w1[c] < -32768 || k.w1[c] > 32767 || k.w2[c] < -32768 || k.w2[c] > 32767 || k.offset[c] < -(1 << 24) ||
        k.offset[c] > (1 << 24))
      return false;
  return k.round >= 0 && k.round <= (1 << 30);
}
// 16-bit lanes hold every sum of 8-bit samples times the weights, plus the rounding and the offset.
bool FitsWords(const Weights& k) {
  if (k.round < 0 || k.round > 32767) return false;
  for (int c = 0; c < 2; ++c) {
    const auto pos = [](int64_t w) { return w > 0 ? w : 0; };
    const auto neg = [](int64_t w) { return w < 0 ? w : 0; };
    const int64_t high = 255 * (pos(k.w1[c]) + pos(k.w2[c])) + k.round, low = 255 * (neg(k.w1[c]) + neg(k.w2[c]));
    if (high > 32767 || low < -32768) return false;
    if ((high >> k.shift) + k.offset[c] > 32767 || (low >> k.shift) + k.offset[c] < -32768) return false;
  }
  return true;
}

// 16-bit lanes hold every sum of 8-bit samples times the weights plus the rounding and offset << shift, so that
// the shift gives the sum with the offset added (products may wrap in their lanes: the sum is still exact).
bool FitsFolded(const Weights& k) {
  if (k.shift > 14) return false;
  for (int c = 0; c < 2; ++c) {
    const auto pos = [](int64_t w) { return w > 0 ? w : 0; };
    const auto neg = [](int64_t w) { return w < 0 ? w : 0; };
    const int64_t lead = k.round + int64_t(k.offset[c]) * (int64_t(1) << k.shift);
    if (255 * (pos(k.w1[c]) + pos(k.w2[c])) + lead > 32767 || 255 * (neg(k.w1[c]) + neg(k.w2[c])) + lead < -32768)
      return false;
  }
  return true;
}

template <class V>
V Alternating32(int32_t even, int32_t odd) {
  return simd::Cast<V>(simd::Splat<simd::U64x2>(uint64_t(uint32_t(even)) | uint64_t(uint32_t(odd)) << 32));
}
template <class V>
V Alternating16(int32_t even, int32_t odd) {
  return simd::Cast<V>(simd::Splat<simd::U32x4>(uint32_t(uint16_t(even)) | uint32_t(uint16_t(odd)) << 16));
}
simd::I16x8 AlternatingPairs(int32_t a, int32_t b, int32_t c, int32_t d) {
  return simd::Cast<simd::I16x8>(simd::Splat<simd::U64x2>(uint64_t(uint16_t(a)) | uint64_t(uint16_t(b)) << 16 |
                                                          uint64_t(uint16_t(c)) << 32 | uint64_t(uint16_t(d)) << 48));
}

enum class Kind { Mean, One, Two };

bool FitsByte(int32_t w) { return w >= -128 && w <= 127; }

// The vector form of one weighting over W samples, its constants made once per block.
// Folded: the offset is added before the shift, as offset << shift (FitsFolded), which drops one addition.
template <class T, Kind K, bool Words, bool Folded = false>
struct Weigher {
  Weights k;  // a copy: stores through byte pointers could otherwise alias it
  int32_t maxValue;
  simd::I16x8 w16 = Alternating16<simd::I16x8>(k.w1[0], k.w1[1]),
              o16 = Alternating16<simd::I16x8>(k.offset[0], k.offset[1]);
  simd::I16x8 round16 = Folded ? Alternating16<simd::I16x8>(int32_t(k.round + int64_t(k.offset[0]) * (1 << k.shift)),
                                                            int32_t(k.round + int64_t(k.offset[1]) * (1 << k.shift)))
                               : simd::Splat<simd::I16x8>(int16_t(k.round));

  template <class V>
  [[gnu::always_inline]] V Offset(V v, V offset) const {
    if constexpr (Folded)
      return v;
    else
      return v + offset;
  }
  simd::I16x8 w16b = Alternating16<simd::I16x8>(k.w2[0], k.w2[1]);
  simd::I16x8 pairs = AlternatingPairs(k.w1[0], k.w2[0], k.w1[1], k.w2[1]);
  simd::I32x4 o32 = Alternating32<simd::I32x4>(k.offset[0], k.offset[1]);
  simd::U32x4 w1u = Alternating32<simd::U32x4>(k.w1[0], k.w1[1]), w2u = Alternating32<simd::U32x4>(k.w2[0], k.w2[1]);
  simd::U32x4 ou = Alternating32<simd::U32x4>(k.offset[0], k.offset[1]);
  // Both weights of both channels as signed bytes, (w1, w2) for each sample's pair of bytes.
  bool bytePairs = FitsByte(k.w1[0]) && FitsByte(k.w1[1]) && FitsByte(k.w2[0]) && FitsByte(k.w2[1]);
  simd::I8x16 pairs8 = simd::Cast<simd::I8x16>(
      simd::Splat<simd::U32x4>(uint32_t(uint8_t(k.w1[0])) | uint32_t(uint8_t(k.w2[0])) << 8 |
                               uint32_t(uint8_t(k.w1[1])) << 16 | uint32_t(uint8_t(k.w2[1])) << 24));

  template <int W>
  [[gnu::always_inline]] void Row(const T* a, const T* b, T* out) const {
    PackedRow<T, W> result;
    if constexpr (K == Kind::Mean) {
      result = Mean(LoadPacked<T, W>(a), LoadPacked<T, W>(b));
    } else if constexpr (sizeof(T) == 1 && K == Kind::One && Words) {
      auto v = LoadWide<T, W>(a);
      for (auto& x : v.v) x = Offset((x * w16 + round16) >> k.shift, o16);
      result = Narrow<T, W>(v, 255);
    } else if constexpr (sizeof(T) == 1) {
      auto v1 = LoadWide<T, W>(a);
      const auto v2 = LoadWide<T, W>(b);
      if constexpr (Words) {
        for (size_t i = 0; i < sizeof(v1.v) / sizeof(v1.v[0]); ++i)
          v1.v[i] = Offset((v1.v[i] * w16 + v2.v[i] * w16b + round16) >> k.shift, o16);
        StorePacked<T, W>(out, Narrow<T, W>(v1, 255));
        return;
      }
      for (size_t i = 0; i < sizeof(v1.v) / sizeof(v1.v[0]); ++i) {
        const auto lo = (simd::MulAddPairs(simd::InterleaveLo(v1.v[i], v2.v[i]), pairs) + k.round) >> k.shift;
        const auto hi = (simd::MulAddPairs(simd::InterleaveHi(v1.v[i], v2.v[i]), pairs) + k.round) >> k.shift;
        v1.v[i] = simd::PackSignedSat(lo + o32, hi + o32);
      }
      result = Narrow<T, W>(v1, 255);
    } else {
      // 16-bit samples: 32-bit lanes throughout, products and sums wrapping as unsigned lanes do.
      auto v1 = LoadWide<T, W>(a);
      const auto v2 = LoadWide<T, W>(K == Kind::Two ? b : a);
      for (size_t i = 0; i < sizeof(v1.v) / sizeof(v1.v[0]); ++i) {
        auto sum = simd::Cast<simd::U32x4>(v1.v[i]) * w1u + uint32_t(k.round);
        if constexpr (K == Kind::Two) sum += simd::Cast<simd::U32x4>(v2.v[i]) * w2u;
        v1.v[i] = simd::Cast<simd::I32x4>(simd::Cast<simd::U32x4>(simd::Cast<simd::I32x4>(sum) >> k.shift) + ou);
      }
      result = Narrow<T, W>(v1, maxValue);
    }
    StorePacked<T, W>(out, result);
  }

  template <int W>
  void Rows(const T* s1, ptrdiff_t step1, const T* s2, ptrdiff_t step2, T* dst, ptrdiff_t dstStep,
            int32_t height) const {
    const Weigher local = *this;
    int32_t y = 0;
    if constexpr (simd::kWideBytes == 32 && sizeof(T) == 1 && W == 16 && Words && K != Kind::Mean) {
      if (K == Kind::Two && local.bytePairs)
        for (; height - y >= 2; y += 2)
          local.TwoRowsBytePairs(s1 + y * step1, step1, s2 + y * step2, step2, dst + y * dstStep, dstStep);
      for (; height - y >= 2; y += 2)
        local.TwoRows(s1 + y * step1, step1, s2 + y * step2, step2, dst + y * dstStep, dstStep);
    }
    for (; height - y >= 2; y += 2) {
      local.template Row<W>(s1 + y * step1, s2 + y * step2, dst + y * dstStep);
      local.template Row<W>(s1 + (y + 1) * step1, s2 + (y + 1) * step2, dst + (y + 1) * dstStep);
    }
    if (y < height) local.template Row<W>(s1 + y * step1, s2 + y * step2, dst + y * dstStep);
  }

  // As TwoRows, the samples of both predictions interleaved and weighed as byte pairs: the 16-bit sums are those of
  // TwoRows, since the weights fit 16-bit lanes (FitsWords).
  [[gnu::always_inline]] void TwoRowsBytePairs(const T* a, ptrdiff_t stepA, const T* b, ptrdiff_t stepB, T* out,
                                               ptrdiff_t outStep) const {
    if constexpr (simd::kWideBytes == 32) {
      using simd::I16x16;
      const auto rows = [](const T* p, ptrdiff_t step) {
        return simd::Combine(simd::Load<simd::U8x16>(p), simd::Load<simd::U8x16>(p + step));
      };
      const simd::U8x32 ra = rows(a, stepA), rb = rows(b, stepB);
      const simd::I8x32 w = simd::Combine(pairs8, pairs8);
      const I16x16 round = simd::Combine(round16, round16), offset = simd::Combine(o16, o16);
      const I16x16 lo = Offset((simd::MulAddBytePairs(simd::InterleaveLo(ra, rb), w) + round) >> k.shift, offset);
      const I16x16 hi = Offset((simd::MulAddBytePairs(simd::InterleaveHi(ra, rb), w) + round) >> k.shift, offset);
      const simd::U8x32 packed = simd::PackUnsignedSat(lo, hi);
      simd::Store(out, simd::LowHalf(packed));
      simd::Store(out + outStep, simd::HighHalf(packed));
    }
  }

  // Two rows of 16 bytes in 256-bit vectors, one row to each 128-bit lane, whose unpacks and packs stay within it.
  [[gnu::always_inline]] void TwoRows(const T* a, ptrdiff_t stepA, const T* b, ptrdiff_t stepB, T* out,
                                      ptrdiff_t outStep) const {
    if constexpr (simd::kWideBytes == 32) {
      using simd::I16x16;
      const auto wide = [](simd::I16x8 v) { return simd::Combine(v, v); };
      const auto rows = [](const T* p, ptrdiff_t step) {
        return simd::Combine(simd::Load<simd::U8x16>(p), simd::Load<simd::U8x16>(p + step));
      };
      const simd::U8x32 ra = rows(a, stepA);
      I16x16 lo = simd::Cast<I16x16>(simd::WidenLo(ra)) * wide(w16),
             hi = simd::Cast<I16x16>(simd::WidenHi(ra)) * wide(w16);
      if constexpr (K == Kind::Two) {
        const simd::U8x32 rb = rows(b, stepB);
        lo += simd::Cast<I16x16>(simd::WidenLo(rb)) * wide(w16b);
        hi += simd::Cast<I16x16>(simd::WidenHi(rb)) * wide(w16b);
      }
      const I16x16 round = wide(round16), offset = wide(o16);
      lo = Offset((lo + round) >> k.shift, offset);
      hi = Offset((hi + round) >> k.shift, offset);
      const simd::U8x32 packed = simd::PackUnsignedSat(lo, hi);
      simd::Store(out, simd::LowHalf(packed));
      simd::Store(out + outStep, simd::HighHalf(packed));
    }
  }
};

// Blocks of 16, 8, 4 or 2 samples a row go to one vector loop; other widths in chunks of those and single
// samples after them; weights that no stream gives to the plain 32-bit loop.
template <class T, Kind K, bool Words, bool Folded = false>
void WeighRows(const T* s1, ptrdiff_t step1, const T* s2, ptrdiff_t step2, T* dst, ptrdiff_t dstStep, int32_t width,
               int32_t height, const Weights& k, int32_t maxValue, bool vector) {
  const Weigher<T, K, Words, Folded> weigher{k, maxValue};
  if (vector) {
    switch (width) {
      case 32:
        weigher.template Rows<32>(s1, step1, s2, step2, dst, dstStep, height);
        return;
      case 16:
        weigher.template Rows<16>(s1, step1, s2, step2, dst, dstStep, height);
        return;
      case 8:
        weigher.template Rows<8>(s1, step1, s2, step2, dst, dstStep, height);
        return;
      case 4:
        weigher.template Rows<4>(s1, step1, s2, step2, dst, dstStep, height);
        return;
      case 2:
        weigher.template Rows<2>(s1, step1, s2, step2, dst, dstStep, height);
        return;
      default:
        break;
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    const T* a = s1 + y * step1;
    const T* b = s2 + y * step2;
    T* out = dst + y * dstStep;
    int32_t x = 0;
    if (vector) {
      for (; width - x >= 16; x += 16) weigher.template Row<16>(a + x, b + x, out + x);
      if (width - x >= 8) weigher.template Row<8>(a + x, b + x, out + x), x += 8;
      if (width - x >= 4) weigher.template Row<4>(a + x, b + x, out + x), x += 4;
      if (width - x >= 2) weigher.template Row<2>(a + x, b + x, out + x), x += 2;
    }
    for (; x < width; ++x)
      out[x] =
          T(K == Kind::Mean ? (a[x] + b[x] + 1) >> 1 : WeighOne(k, x & 1, a[x], K == Kind::Two ? b[x] : 0, maxValue));
  }
}

template <class T, Kind K>
void WeighBlock(const T* s1, ptrdiff_t step1, const T* s2, ptrdiff_t step2, T* dst, ptrdiff_t dstStep, int32_t width,
                int32_t height, const Weights& k, int32_t maxValue) {
  if constexpr (K == Kind::Mean || sizeof(T) == 2) {
    WeighRows<T, K, false>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue, true);
  } else if (FitsFolded(k)) {
    WeighRows<T, K, true, true>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue, true);
  } else if (FitsWords(k)) {
    WeighRows<T, K, true>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue, true);
  } else {
    WeighRows<T, K, false>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue,
                           K == Kind::Two && FitsPairs(k));
  }
}

bool PowerOfTwoSide(int32_t v) { return v == 2 || v == 4 || v == 8 || v == 16; }
bool PowerOfTwoSize(Size s) { return PowerOfTwoSide(s.width) && PowerOfTwoSide(s.height); }
bool Above(int32_t width, int32_t step) { return uint32_t(width) > uint32_t(step); }
bool InMeanRange(int32_t v) { return v >= 2 && v <= 16; }
int32_t MaxSample(int32_t bitDepth) { return int32_t((uint32_t(1) << (bitDepth & 31)) - 1); }

Weights Bidirectional(int32_t logWD, int32_t w1, int32_t o1, int32_t w2, int32_t o2) {
  const int32_t lw = logWD & 31, offset = Wrap(int64_t(o1) + o2 + 1) >> 1;
  return {{w1, w1}, {w2, w2}, {offset, offset}, int32_t(uint32_t(1) << lw), (lw + 1) & 31};
}
Weights Implicit(int32_t w1, int32_t w2) { return {{w1, w1}, {w2, w2}, {0, 0}, 32, 6}; }
Weights Unidirectional(int32_t logWD, int32_t w, int32_t o) {
  const int32_t lw = logWD & 31;
  return {{w, w}, {0, 0}, {o, o}, lw ? int32_t(1) << (lw - 1) : 0, lw};
}

}  // namespace
}  // namespace zynqo::h264

using namespace zynqo::h264;

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlockImplicit_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                                       uint8_t* pDst, int32_t srcStep, int32_t dstStep,
                                                                       int32_t w1, int32_t w2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (Above(roiSize.width, srcStep) || Above(roiSize.width, dstStep)) return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  WeighBlock<uint8_t, Kind::Two>(pSrc1, srcStep, pSrc2, srcStep, pDst, dstStep, roiSize.width, roiSize.height,
                                 Implicit(w1, w2), 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                                       uint8_t* pDst, int32_t src1Step,
                                                                       int32_t src2Step, int32_t dstStep, int32_t w1,
                                                                       int32_t w2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (roiSize.height < 1 || roiSize.width < 1) return StatusOk;
  WeighBlock<uint8_t, Kind::Two>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.width, roiSize.height,
                                 Implicit(w1, w2), 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                               uint8_t* pDst, int32_t srcStep, int32_t dstStep,
                                                               int32_t logWD, int32_t w1, int32_t o1, int32_t w2,
                                                               int32_t o2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (Above(roiSize.width, srcStep) || Above(roiSize.width, dstStep)) return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  WeighBlock<uint8_t, Kind::Two>(pSrc1, srcStep, pSrc2, srcStep, pDst, dstStep, roiSize.width, roiSize.height,
                                 Bidirectional(logWD, w1, o1, w2, o2), 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                               uint8_t* pDst, int32_t src1Step, int32_t src2Step,
                                                               int32_t dstStep, int32_t logWD, int32_t w1, int32_t o1,
                                                               int32_t w2, int32_t o2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (Above(roiSize.width, src1Step) || Above(roiSize.width, src2Step) || Above(roiSize.width, dstStep))
    return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  WeighBlock<uint8_t, Kind::Two>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.width, roiSize.height,
                                 Bidirectional(logWD, w1, o1, w2, o2), 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_C2R(const BidirParams_H264_8u* pParams,
                                                             const ChromaWeightParams_H264* pWeights1,
                                                             const ChromaWeightParams_H264* pWeights2) {
  if (!pParams || !pWeights1 || !pWeights2 || !pParams->pSrc1 || !pParams->pSrc2 || !pParams->pDst)
    return StatusNullPointer;
  const BidirParams_H264_8u& p = *pParams;
  if (p.roiSize.width > p.src1Step || p.roiSize.width > p.dstStep) return StatusBadStep;
  if (!PowerOfTwoSize(p.roiSize)) return StatusBadSize;
  Weights k = Bidirectional(pWeights1->logWD, pWeights1->weightCb, pWeights1->offsetCb, pWeights2->weightCb,
                            pWeights2->offsetCb);
  const Weights cr = Bidirectional(pWeights1->logWD, pWeights1->weightCr, pWeights1->offsetCr, pWeights2->weightCr,
                                   pWeights2->offsetCr);
  k.w1[1] = cr.w1[1];
  k.w2[1] = cr.w2[1];
  k.offset[1] = cr.offset[1];
  WeighBlock<uint8_t, Kind::Two>(p.pSrc1, p.src1Step, p.pSrc2, p.src2Step, p.pDst, p.dstStep, 2 * p.roiSize.width,
                                 p.roiSize.height, k, 255);
  return StatusOk;
}

namespace {
ZynStatus CheckBidir16u(const BidirParams_H264_16u* pParams) {
  if (!pParams || !pParams->pSrc1 || !pParams->pSrc2 || !pParams->pDst) return StatusNullPointer;
  const BidirParams_H264_16u& p = *pParams;
  if (p.src1Step < p.roiSize.width || p.src2Step < p.roiSize.width || p.dstStep < p.roiSize.width) return StatusBadStep;
  if (!PowerOfTwoSize(p.roiSize)) return StatusBadSize;
  return StatusOk;
}
void Weigh16u(const BidirParams_H264_16u& p, const Weights& k) {
  WeighBlock<uint16_t, Kind::Two>(p.pSrc1, p.src1Step, p.pSrc2, p.src2Step, p.pDst, p.dstStep, p.roiSize.width,
                                  p.roiSize.height, k, MaxSample(p.bitDepth));
}
}  // namespace

extern "C" ZynStatus ZYNAPI zyniBidirWeightImplicit_H264_16u_P2P1R(const BidirParams_H264_16u* pParams, int32_t w1,
                                                                   int32_t w2) {
  if (const ZynStatus status = CheckBidir16u(pParams); status != StatusOk) return status;
  Weigh16u(*pParams, Implicit(w1, w2));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniBidirWeight_H264_16u_P2P1R(const BidirParams_H264_16u* pParams, int32_t logWD,
                                                           int32_t w1, int32_t o1, int32_t w2, int32_t o2) {
  if (const ZynStatus status = CheckBidir16u(pParams); status != StatusOk) return status;
  Weigh16u(*pParams, Bidirectional(logWD, w1, o1, w2, o2));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniBidir_H264_16u_P2P1R(const BidirParams_H264_16u* pParams) {
  if (!pParams || !pParams->pSrc1 || !pParams->pSrc2 || !pParams->pDst) return StatusNullPointer;
  const BidirParams_H264_16u& p = *pParams;
  if (!InMeanRange(p.roiSize.width) || !InMeanRange(p.roiSize.height)) return StatusBadSize;
  WeighBlock<uint16_t, Kind::Mean>(p.pSrc1, p.src1Step, p.pSrc2, p.src2Step, p.pDst, p.dstStep, p.roiSize.width,
                                   p.roiSize.height, Weights{}, 65535);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateBlock_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                               uint8_t* pDst, Size roiSize, int32_t step) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (!InMeanRange(roiSize.width) || !InMeanRange(roiSize.height)) return StatusBadSize;
  WeighBlock<uint8_t, Kind::Mean>(pSrc1, step, pSrc2, step, pDst, step, roiSize.width, roiSize.height, Weights{}, 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniInterpolateBlock_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                               uint8_t* pDst, Size roiSize, int32_t src1Step,
                                                               int32_t src2Step, int32_t dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (!InMeanRange(roiSize.width) || !InMeanRange(roiSize.height)) return StatusBadSize;
  WeighBlock<uint8_t, Kind::Mean>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.width, roiSize.height,
                                  Weights{}, 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniUniDirWeightBlock_H264_8u_C1R(uint8_t* pSrcDst, int32_t srcDstStep, int32_t logWD,
                                                              int32_t weight, int32_t offset, Size roiSize) {
  if (!pSrcDst) return StatusNullPointer;
  if (Above(roiSize.width, srcDstStep)) return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  WeighBlock<uint8_t, Kind::One>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize.width,
                                 roiSize.height, Unidirectional(logWD, weight, offset), 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniUniDirWeightBlock_H264_8u_C1IR(uint8_t* pSrcDst, int32_t srcDstStep, int32_t logWD,
                                                               int32_t weight, int32_t offset, Size roiSize) {
  return zyniUniDirWeightBlock_H264_8u_C1R(pSrcDst, srcDstStep, logWD, weight, offset, roiSize);
}

extern "C" ZynStatus ZYNAPI zyniUniDirWeightBlock_H264_8u_C2R(const BidirParams_H264_8u* pParams,
                                                              const ChromaWeightParams_H264* pWeights) {
  if (!pParams || !pWeights || !pParams->pDst) return StatusNullPointer;
  const BidirParams_H264_8u& p = *pParams;
  if (p.dstStep < p.roiSize.width) return StatusBadStep;
  if (!PowerOfTwoSize(p.roiSize)) return StatusBadSize;
  Weights k = Unidirectional(pWeights->logWD, pWeights->weightCb, pWeights->offsetCb);
  k.w1[1] = pWeights->weightCr;
  k.offset[1] = pWeights->offsetCr;
  WeighBlock<uint8_t, Kind::One>(p.pDst, p.dstStep, p.pDst, p.dstStep, p.pDst, p.dstStep, 2 * p.roiSize.width,
                                 p.roiSize.height, k, 255);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniUnidirWeight_H264_16u_IP2P1R(uint16_t* pSrcDst, int32_t srcDstStep, int32_t logWD,
                                                             int32_t weight, int32_t offset, Size roiSize,
                                                             int32_t bitDepth) {
  if (!pSrcDst) return StatusNullPointer;
  if (Above(roiSize.width, srcDstStep)) return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  WeighBlock<uint16_t, Kind::One>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize.width,
                                  roiSize.height, Unidirectional(logWD, weight, offset), MaxSample(bitDepth));
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniWeightedAverage_H264_8u_C1IR(const uint8_t* pSrc1, uint8_t* pSrcDst, int32_t srcDstStep,
                                                             int32_t w1, int32_t w2, int32_t shift, int32_t offset,
                                                             Size roiSize) {
  if (!pSrc1 || !pSrcDst) return StatusNullPointer;
  if (roiSize.width > srcDstStep) return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  const int32_t s = shift & 31;
  const Weights k{{w1, w1}, {w2, w2}, {offset, offset}, s ? int32_t(uint32_t(1) << (s - 1)) : 0, s};
  WeighBlock<uint8_t, Kind::Two>(pSrc1, srcDstStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize.width,
                                 roiSize.height, k, 255);
  return StatusOk;
}
