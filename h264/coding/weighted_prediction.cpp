// Weighted sample prediction (H.264 clause 8.4.2.3): the default mean, explicit and implicit weighting of one
// or two predictions, and the general weighted average, for 8-bit planar and interleaved and 16-bit blocks.
#include <cstring>
#include <type_traits>

#include "frame/clamp.h"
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

int32_t WeighOne(const Weights& k, int c, int32_t s1, int32_t s2, int32_t maxValue) {
  const int32_t sum = Wrap(int64_t(s1) * k.w1[c] + int64_t(s2) * k.w2[c] + k.round);
  return Clamp<int32_t>(Wrap(int64_t(sum >> k.shift) + k.offset[c]), 0, maxValue);
}

// Weights that every legal stream gives fit the vector forms: 8-bit samples times 16-bit weights summed in
// 32-bit lanes (and in 16-bit lanes for one prediction), offsets far from overflowing.
template <int Channels>
bool FitsPairs(const Weights& k) {
  for (int c = 0; c < Channels; ++c)
    if (k.w1[c] < -32768 || k.w1[c] > 32767 || k.w2[c] < -32768 || k.w2[c] > 32767 || k.offset[c] < -(1 << 24) ||
        k.offset[c] > (1 << 24))
      return false;
  return k.round >= 0 && k.round <= (1 << 30);
}
// The 16-bit forms that hold the weighting of 8-bit samples, the bounds of each channel's sums found once:
//   folded: every sum with the rounding and offset << shift fits (products may wrap in their lanes: the sum is still
//     exact), so that the shift gives the result with the offset added;
//   words: every sum with the rounding fits, and so does the shifted sum with the offset;
//   bytePairs: the weights fit signed bytes and the bare sums fit, which MulAddBytePairs would saturate.
struct WordForms {
  bool folded, words, bytePairs;
};
template <bool Two, int Channels>
WordForms PlanWords(const Weights& k) {
  WordForms f{k.shift <= 14, k.round >= 0 && k.round <= 32767, Two};
  int64_t high[Channels], low[Channels];
  for (int c = 0; c < Channels; ++c) {
    const auto pos = [](int64_t w) { return w > 0 ? w : 0; };
    const auto neg = [](int64_t w) { return w < 0 ? w : 0; };
    high[c] = 255 * (pos(k.w1[c]) + pos(k.w2[c]));
    low[c] = 255 * (neg(k.w1[c]) + neg(k.w2[c]));
    const int64_t lead = k.round + int64_t(k.offset[c]) * (int64_t(1) << k.shift);
    f.folded &= high[c] + lead <= 32767 && low[c] + lead >= -32768;
  }
  for (int c = 0; c < Channels && Two; ++c) {
    const auto byte = [](int32_t w) { return w >= -128 && w <= 127; };
    f.bytePairs &= byte(k.w1[c]) && byte(k.w2[c]) && high[c] <= 32767 && low[c] >= -32768;
  }
  if (f.folded) return f;
  for (int c = 0; c < Channels; ++c)
    f.words &= high[c] + k.round <= 32767 && low[c] >= -32768 &&
               ((high[c] + k.round) >> k.shift) + k.offset[c] <= 32767 && (low[c] >> k.shift) + k.offset[c] >= -32768;
  return f;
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

// Weights of the size that streams mostly give, settled by range tests alone: planar, |w1| <= 127 for one
// prediction or |w1|, |w2| <= 64 for two, and round + offset << shift within -128 .. 127. Every sum then fits 16-bit
// lanes folded, 255 x 127 (or 255 x 128) and the lead together, and the weights of two predictions fit byte pairs.
template <Kind K, int Channels>
[[gnu::always_inline]] inline bool SmallWeights(const Weights& k) {
  if (Channels != 1 || k.shift > 14) return false;
  const int64_t lead = k.round + int64_t(k.offset[0]) * (int64_t(1) << k.shift);
  const bool weights = K == Kind::One ? uint32_t(k.w1[0]) + 127u <= 254u
                                      : uint32_t(k.w1[0]) + 64u <= 128u && uint32_t(k.w2[0]) + 64u <= 128u;
  return weights && lead >= -128 && lead <= 127;
}

// The vector form of one weighting over W samples, its constants made once per block.
// Folded: the offset is added before the shift, as offset << shift (WordForms::folded), which drops one addition.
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
    for (; height - y >= 2; y += 2) {
      local.template Row<W>(s1 + y * step1, s2 + y * step2, dst + y * dstStep);
      local.template Row<W>(s1 + (y + 1) * step1, s2 + (y + 1) * step2, dst + (y + 1) * dstStep);
    }
    if (y < height) local.template Row<W>(s1 + y * step1, s2 + y * step2, dst + y * dstStep);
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

// 8-bit blocks of 16, 8 or 4 samples a row whose weighting fits 16-bit lanes (WordForms, folded with the
// offset in `lead`): whole rows to a vector, two rows of 16 to a 256-bit one where the build has them and two or
// four narrower rows to a 128-bit one, with only the constants this form needs. Byte pairs pay where the build
// multiplies them in one instruction.
template <int W>
using RowsOf = std::conditional_t<W == 16, simd::WideU8, simd::U8x16>;
template <int W>
inline constexpr int kRowsPer = int(sizeof(RowsOf<W>)) / W;

// Halves: rows that fill a 256-bit vector come through LoadHalves rather than an insert.
template <int W, bool Halves = false>
[[gnu::always_inline]] inline RowsOf<W> LoadRows(const uint8_t* p, ptrdiff_t step) {
  using simd::U8x16;
  if constexpr (sizeof(RowsOf<W>) == 32) {
    if constexpr (Halves) return simd::LoadHalves<RowsOf<W>>(p, p + step);
    return simd::Combine(simd::Load<U8x16>(p), simd::Load<U8x16>(p + step));
  } else if constexpr (W == 16) {
    return simd::Load<U8x16>(p);
  } else if constexpr (W == 8) {
    return simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<simd::U64x2>(simd::LoadLow<8>(p)),
                                                simd::Cast<simd::U64x2>(simd::LoadLow<8>(p + step))));
  } else {
    const auto pair = [&](const uint8_t* q) {
      return simd::Cast<simd::U64x2>(simd::InterleaveLo(simd::Cast<simd::U32x4>(simd::LoadLow<4>(q)),
                                                        simd::Cast<simd::U32x4>(simd::LoadLow<4>(q + step))));
    };
    return simd::Cast<U8x16>(simd::InterleaveLo(pair(p), pair(p + 2 * step)));
  }
}

template <int W>
[[gnu::always_inline]] inline void StoreRows(uint8_t* p, ptrdiff_t step, RowsOf<W> v) {
  if constexpr (sizeof(RowsOf<W>) == 32) {
    simd::Store(p, simd::LowHalf(v));
    simd::Store(p + step, simd::HighHalf(v));
  } else if constexpr (W == 16) {
    simd::Store(p, v);
  } else if constexpr (W == 8) {
    simd::StoreLow<8>(p, v);
    simd::StoreLow<8>(p + step, simd::ShiftBytesDown<8>(v));
  } else {
    simd::StoreLow<4>(p, v);
    simd::StoreLow<4>(p + step, simd::ShiftBytesDown<4>(v));
    simd::StoreLow<4>(p + 2 * step, simd::ShiftBytesDown<8>(v));
    simd::StoreLow<4>(p + 3 * step, simd::ShiftBytesDown<12>(v));
  }
}

template <Kind K, int W, bool Folded, bool BytePairs, int Channels>
[[gnu::noinline]] void WeighRowsInWords(const uint8_t* a, ptrdiff_t stepA, const uint8_t* b, ptrdiff_t stepB,
                                        uint8_t* out, ptrdiff_t outStep, int32_t height, const Weights& k) {
  using V = RowsOf<W>;
  using U = simd::Vector<uint16_t, sizeof(V)>;
  using I = simd::Vector<int16_t, sizeof(V)>;
  const auto alternating = [](int32_t even, int32_t odd) {
    return simd::Cast<U>(
        simd::Splat<simd::Vector<uint32_t, sizeof(V)>>(uint32_t(uint16_t(even)) | uint32_t(uint16_t(odd)) << 16));
  };
  const int32_t shift = k.shift;
  const auto lead = [&](int c) { return Folded ? int32_t(k.round + int64_t(k.offset[c]) * (1 << shift)) : k.round; };
  constexpr int odd = Channels - 1;
  const U w1 = alternating(k.w1[0], k.w1[odd]), w2 = alternating(k.w2[0], k.w2[odd]);
  const U rounding = alternating(lead(0), lead(odd)), offset = alternating(k.offset[0], k.offset[odd]);
  const auto pairs = simd::Cast<simd::Vector<int8_t, sizeof(V)>>(simd::Splat<simd::Vector<uint32_t, sizeof(V)>>(
      uint32_t(uint8_t(k.w1[0])) | uint32_t(uint8_t(k.w2[0])) << 8 | uint32_t(uint8_t(k.w1[odd])) << 16 |
      uint32_t(uint8_t(k.w2[odd])) << 24));
  // Sums wrap as unsigned lanes; where the weights fit, the sum that the shift sees is exact.
  const auto finish = [&](U sum) {
    const I v = simd::Cast<I>(sum + rounding) >> shift;
    return Folded ? v : simd::Cast<I>(simd::Cast<U>(v) + offset);
  };
  const auto rows = [&](int32_t y) {
    const V va = LoadRows<W>(a + y * stepA, stepA);
    U lo, hi;
    if constexpr (K == Kind::Two && BytePairs) {
      const V vb = LoadRows<W>(b + y * stepB, stepB);
      lo = simd::Cast<U>(simd::MulAddBytePairs(simd::InterleaveLo(va, vb), pairs));
      hi = simd::Cast<U>(simd::MulAddBytePairs(simd::InterleaveHi(va, vb), pairs));
    } else {
      lo = simd::Cast<U>(simd::WidenLo(va)) * w1;
      hi = simd::Cast<U>(simd::WidenHi(va)) * w1;
      if constexpr (K == Kind::Two) {
        const V vb = LoadRows<W>(b + y * stepB, stepB);
        lo += simd::Cast<U>(simd::WidenLo(vb)) * w2;
        hi += simd::Cast<U>(simd::WidenHi(vb)) * w2;
      }
    }
    StoreRows<W>(out + y * outStep, outStep, simd::PackUnsignedSat(finish(lo), finish(hi)));
  };
  constexpr int R = kRowsPer<W>;
  int32_t y = 0;
  for (; height - y >= 2 * R; y += 2 * R) rows(y), rows(y + R);
  if (y < height) rows(y);
}

// Serves the block if its width and height suit WeighRowsInWords.
template <Kind K, int W, bool Folded, int Channels>
[[gnu::always_inline]] inline bool WeighWidthInWords(const uint8_t* s1, ptrdiff_t step1, const uint8_t* s2,
                                                     ptrdiff_t step2, uint8_t* dst, ptrdiff_t dstStep, int32_t height,
                                                     const Weights& k, bool bytePairs) {
  if (height % kRowsPer<W> != 0) return false;
  if (K == Kind::Two && simd::kWideBytes == 32 && bytePairs)
    WeighRowsInWords<K, W, Folded, true, Channels>(s1, step1, s2, step2, dst, dstStep, height, k);
  else
    WeighRowsInWords<K, W, Folded, false, Channels>(s1, step1, s2, step2, dst, dstStep, height, k);
  return true;
}
template <Kind K, bool Folded, int Channels>
[[gnu::always_inline]] inline bool WeighInWords(const uint8_t* s1, ptrdiff_t step1, const uint8_t* s2, ptrdiff_t step2,
                                                uint8_t* dst, ptrdiff_t dstStep, int32_t width, int32_t height,
                                                const Weights& k, bool bytePairs) {
  switch (width) {
    case 16:
      return WeighWidthInWords<K, 16, Folded, Channels>(s1, step1, s2, step2, dst, dstStep, height, k, bytePairs);
    case 8:
      return WeighWidthInWords<K, 8, Folded, Channels>(s1, step1, s2, step2, dst, dstStep, height, k, bytePairs);
    case 4:
      return WeighWidthInWords<K, 4, Folded, Channels>(s1, step1, s2, step2, dst, dstStep, height, k, bytePairs);
    default:
      return false;
  }
}

// The weighting that SmallWeights admits, lead being the rounding with the offset << shift folded in: each number
// fits a byte.
struct SmallWeighting {
  int8_t w1, w2, lead, shift;
};

// Planar 8-bit blocks 16, 8 or 4 wide whose weights SmallWeights admits: (s1 w1 + s2 w2 + lead) >> shift in 16-bit
// lanes, inlined into each export (or into WeighSmallBlock) so that the common block reaches its loop with no
// planning; H, where not 0, fixes the height, whose rows are then unrolled. Where MulAddBytePairs is one instruction,
// one prediction pairs each sample with a 1 that weighs the lead, and two pair their samples; Implicit (the implicit
// weights, whose rounding 32 and shift 6 are fixed) rounds and shifts in one multiply there.
template <Kind K, int W, bool Implicit, int H = 0>
[[gnu::always_inline]] inline void WeighSmallRows(const uint8_t* a, const uint8_t* b, uint8_t* out, ptrdiff_t stepA,
                                                  ptrdiff_t stepB, ptrdiff_t outStep, int32_t height,
                                                  SmallWeighting k) {
  using V = RowsOf<W>;
  using U = simd::Vector<uint16_t, sizeof(V)>;
  using I = simd::Vector<int16_t, sizeof(V)>;
  using Bytes = simd::Vector<int8_t, sizeof(V)>;
  constexpr bool kBytePairs = simd::kWideBytes == 32;
  [[maybe_unused]] const int32_t shift = Implicit ? 6 : k.shift;
  const auto bytePair = [](int32_t lo, int32_t hi) {
    return simd::Cast<Bytes>(simd::Splat<U>(uint16_t(uint8_t(lo) | uint8_t(hi) << 8)));
  };
  const Bytes pairs = K == Kind::One ? bytePair(k.w1, k.lead) : bytePair(k.w1, k.w2);
  const U u1 = simd::Splat<U>(uint16_t(k.w1)), u2 = simd::Splat<U>(uint16_t(k.w2)),
          rounding = simd::Splat<U>(uint16_t(Implicit ? 32 : k.lead));
  // (sum + 32) >> 6 as one rounding multiply. Its multiplier is made from all ones (the empty asm keeps GCC from
  // folding it back into a constant in memory): GCC 12 puts the load of such a constant just before its first use,
  // where the first step's rounding waited for it.
  I roundBy64 = simd::Cast<I>(I{} == I{});
  simd::Settle(roundBy64);
  roundBy64 = simd::Cast<I>(simd::Cast<U>(roundBy64) >> 15) << (15 - 6);
  // Sums wrap as unsigned lanes; with these weights the sum that the shift sees is exact.
  const auto finish = [&](U sum, bool leadAdded) {
    if constexpr (Implicit && kBytePairs)
      return simd::MulHighRound(simd::Cast<I>(sum), roundBy64);
    else
      return simd::Cast<I>(leadAdded ? sum : sum + rounding) >> shift;
  };
  // Two steps a pass at least (a macroblock's rows all unrolled): the loop's own work is a good part of the little
  // that each step does. The pointers move on, which keeps the live values few. The second prediction's rows come
  // through LoadHalves, which leaves the shuffle unit and the insert's port to the first's insert and the interleaves.
  // Each step's rows are loaded before the previous step's are stored: the loads then issue a step ahead of the
  // arithmetic that waits for them. In place (one pointer, one step), the rows loaded ahead are not yet written.
  constexpr int R = kRowsPer<W>;
  struct Loaded {
    V a, b;
  };
  const auto load = [&] {
    const Loaded rows{LoadRows<W>(a, stepA), K == Kind::One ? V{} : LoadRows<W, kBytePairs>(b, stepB)};
    a += R * stepA, b += R * stepB;
    return rows;
  };
  const auto weigh = [&](Loaded rows) {
    const V va = rows.a;
    I lo, hi;
    if constexpr (kBytePairs) {
      const V vb = K == Kind::One ? simd::Splat<V>(1) : rows.b;
      lo = finish(simd::Cast<U>(simd::MulAddBytePairs(simd::InterleaveLo(va, vb), pairs)), K == Kind::One);
      hi = finish(simd::Cast<U>(simd::MulAddBytePairs(simd::InterleaveHi(va, vb), pairs)), K == Kind::One);
    } else {
      U sumLo = simd::Cast<U>(simd::WidenLo(va)) * u1, sumHi = simd::Cast<U>(simd::WidenHi(va)) * u1;
      if constexpr (K == Kind::Two) {
        sumLo += simd::Cast<U>(simd::WidenLo(rows.b)) * u2;
        sumHi += simd::Cast<U>(simd::WidenHi(rows.b)) * u2;
      }
      lo = finish(sumLo, false);
      hi = finish(sumHi, false);
    }
    StoreRows<W>(out, outStep, simd::PackUnsignedSat(lo, hi));
    out += R * outStep;
  };
  if constexpr (K == Kind::One && kBytePairs) {
    // One prediction with byte pairs keeps the plain order, which measured a cycle faster there.
    if constexpr (H != 0) {
#pragma GCC unroll 16
      for (int32_t y = 0; y < H; y += R) weigh(load());
    } else {
#pragma GCC unroll 2
      for (int32_t y = 0; y < height; y += R) weigh(load());
    }
    return;
  }
  if (H == 0 && height < R) return;
  Loaded next = load();
  const auto advance = [&] {
    const Loaded now = next;
    next = load();
    weigh(now);
  };
  if constexpr (H != 0) {
#pragma GCC unroll 16
    for (int32_t y = R; y < H; y += R) advance();
  } else {
#pragma GCC unroll 2
    for (int32_t y = R; y < height; y += R) advance();
  }
  weigh(next);
}

SmallWeighting Small(const Weights& w) {
  return {int8_t(w.w1[0]), int8_t(w.w2[0]), int8_t(w.round + int64_t(w.offset[0]) * (int64_t(1) << w.shift)),
          int8_t(w.shift)};
}

// Whether WeighSmallRows served the block. Blocks of 16 x 16, a whole macroblock, have their rows unrolled.
template <Kind K, bool Implicit>
[[gnu::always_inline]] inline bool WeighSmall(const uint8_t* s1, const uint8_t* s2, uint8_t* dst, ptrdiff_t step1,
                                              ptrdiff_t step2, ptrdiff_t dstStep, int32_t width, int32_t height,
                                              const Weights& w) {
  if (!SmallWeights<K, 1>(w)) return false;
  const SmallWeighting k = Small(w);
  switch (width) {
    case 16:
      if (height == 16) {
        WeighSmallRows<K, 16, Implicit, 16>(s1, s2, dst, step1, step2, dstStep, height, k);
        return true;
      }
      if (height % kRowsPer<16> != 0) return false;
      WeighSmallRows<K, 16, Implicit>(s1, s2, dst, step1, step2, dstStep, height, k);
      return true;
    case 8:
      if (height % kRowsPer<8> != 0) return false;
      WeighSmallRows<K, 8, Implicit>(s1, s2, dst, step1, step2, dstStep, height, k);
      return true;
    case 4:
      if (height % kRowsPer<4> != 0) return false;
      WeighSmallRows<K, 4, Implicit>(s1, s2, dst, step1, step2, dstStep, height, k);
      return true;
    default:
      return false;
  }
}

// WeighSmallRows out of line, for the 256-bit builds of the exports of two predictions: GCC 12 gives a function that
// holds 256-bit values and reads arguments from the stack, as those exports must, a realigned frame and saved
// registers (for the loops of all three widths), which cost more than the jump to a kernel that takes every argument
// in registers. The weighting comes in the low lane of a vector register (a seventh integer argument would go on the
// stack), as w1 | w2 << 8, the byte pair that the samples are weighed by and broadcast from there, then
// lead | shift << 8; the height, where H does not fix it, in the next lane, a multiple of kRowsPer<W>.
[[maybe_unused]] uint32_t Packed(SmallWeighting k) {
  return uint8_t(k.w1) | uint32_t(uint8_t(k.w2)) << 8 | uint32_t(uint8_t(k.lead)) << 16 |
         uint32_t(uint8_t(k.shift)) << 24;
}
template <Kind K, int W, bool Implicit, int H = 0>
[[gnu::noinline]] ZynStatus WeighSmallBlock(const uint8_t* a, const uint8_t* b, uint8_t* out, ptrdiff_t stepA,
                                            ptrdiff_t stepB, ptrdiff_t outStep, simd::U32x4 weighting) {
  const simd::U16x8 halves = simd::Cast<simd::U16x8>(weighting);
  const uint16_t weights = halves[0], rest = halves[1];
  const SmallWeighting k{int8_t(weights), int8_t(weights >> 8), int8_t(rest), int8_t(rest >> 8)};
  WeighSmallRows<K, W, Implicit, H>(a, b, out, stepA, stepB, outStep, H ? H : int32_t(weighting[1]), k);
  return StatusOk;
}

// Channels 1: the weights of the even and odd samples are one (planar blocks), 2: they may differ (interleaved).
// The weights go by value, so that the export's own path never stores them.
template <class T, Kind K, int Channels = 1>
[[gnu::noinline]] void WeighBlockInGeneral(const T* s1, ptrdiff_t step1, const T* s2, ptrdiff_t step2, T* dst,
                                           ptrdiff_t dstStep, int32_t width, int32_t height, const Weights k,
                                           int32_t maxValue) {
  if constexpr (K == Kind::Mean || sizeof(T) == 2) {
    WeighRows<T, K, false>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue, true);
  } else if (SmallWeights<K, Channels>(k) &&
             WeighInWords<K, true, Channels>(s1, step1, s2, step2, dst, dstStep, width, height, k, true)) {
    return;
  } else if (const WordForms forms = PlanWords<K == Kind::Two, Channels>(k); forms.folded) {
    if (!WeighInWords<K, true, Channels>(s1, step1, s2, step2, dst, dstStep, width, height, k, forms.bytePairs))
      WeighRows<T, K, true, true>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue, true);
  } else if (forms.words) {
    if (!WeighInWords<K, false, Channels>(s1, step1, s2, step2, dst, dstStep, width, height, k, forms.bytePairs))
      WeighRows<T, K, true>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue, true);
  } else {
    WeighRows<T, K, false>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue,
                           K == Kind::Two && FitsPairs<Channels>(k));
  }
}

// Inlined into each export, whose fixed rounding and shift settle most of the tests at compile time; the planar
// 8-bit blocks that streams mostly give take WeighSmall, the rest the general planning.
template <class T, Kind K, int Channels = 1>
[[gnu::always_inline]] inline void WeighBlock(const T* s1, ptrdiff_t step1, const T* s2, ptrdiff_t step2, T* dst,
                                              ptrdiff_t dstStep, int32_t width, int32_t height, const Weights& k,
                                              int32_t maxValue) {
  if constexpr (sizeof(T) == 1 && K != Kind::Mean && Channels == 1)
    if (WeighSmall<K, false>(s1, s2, dst, step1, step2, dstStep, width, height, k)) return;
  WeighBlockInGeneral<T, K, Channels>(s1, step1, s2, step2, dst, dstStep, width, height, k, maxValue);
}

// 16 x 16, tested as one 64-bit word (by the 256-bit builds).
[[maybe_unused]] bool IsMacroblock(Size s) {
  uint64_t u;
  std::memcpy(&u, &s, sizeof u);
  return u == (uint64_t(16) << 32 | 16);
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

// 8-bit planar exports hand over the numbers their weights come from: the inlined path keeps the weights in
// registers, and the general one makes them again out of line.
struct ImplicitWeights {
  int32_t w1, w2;
  Weights operator()() const { return Implicit(w1, w2); }
};
struct ExplicitWeights {
  int32_t logWD, w1, o1, w2, o2;
  Weights operator()() const { return Bidirectional(logWD, w1, o1, w2, o2); }
};
struct OneWeight {
  int32_t logWD, weight, offset;
  Weights operator()() const { return Unidirectional(logWD, weight, offset); }
};

template <Kind K, class Make>
[[gnu::noinline]] ZynStatus WeighMadeInGeneral(const uint8_t* s1, const uint8_t* s2, uint8_t* dst, ptrdiff_t step1,
                                               ptrdiff_t step2, ptrdiff_t dstStep, Size roi, Make make) {
  if (roi.height < 1 || roi.width < 1) return StatusOk;
  WeighBlockInGeneral<uint8_t, K>(s1, step1, s2, step2, dst, dstStep, roi.width, roi.height, make(), 255);
  return StatusOk;
}
// StatusOk, for an empty block too. In 256-bit builds, two predictions go to WeighSmallBlock, the macroblock's test
// first; the general path is a jump.
template <Kind K, bool Implicit = false, class Make>
[[gnu::always_inline]] inline ZynStatus WeighMade(const uint8_t* s1, ptrdiff_t step1, const uint8_t* s2,
                                                  ptrdiff_t step2, uint8_t* dst, ptrdiff_t dstStep, Size roi,
                                                  Make make) {
  const Weights w = make();
  if constexpr (simd::kWideBytes == 32 && K == Kind::Two) {
    if (SmallWeights<K, 1>(w)) {
      const uint32_t k = Packed(Small(w));
      if (IsMacroblock(roi))
        return WeighSmallBlock<K, 16, Implicit, 16>(s1, s2, dst, step1, step2, dstStep, simd::U32x4{k});
      const auto rows = [&]<int W>() {
        return WeighSmallBlock<K, W, Implicit>(s1, s2, dst, step1, step2, dstStep,
                                               simd::U32x4{k, uint32_t(roi.height)});
      };
      if (roi.width == 16 && roi.height % kRowsPer<16> == 0) return rows.template operator()<16>();
      if (roi.width == 8 && roi.height % kRowsPer<8> == 0) return rows.template operator()<8>();
      if (roi.width == 4 && roi.height % kRowsPer<4> == 0) return rows.template operator()<4>();
    }
  } else if (WeighSmall<K, Implicit>(s1, s2, dst, step1, step2, dstStep, roi.width, roi.height, w)) {
    return StatusOk;
  }
  return WeighMadeInGeneral<K>(s1, s2, dst, step1, step2, dstStep, roi, make);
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
  return WeighMade<Kind::Two, true>(pSrc1, srcStep, pSrc2, srcStep, pDst, dstStep, roiSize, ImplicitWeights{w1, w2});
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlockImplicit_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                                       uint8_t* pDst, int32_t src1Step,
                                                                       int32_t src2Step, int32_t dstStep, int32_t w1,
                                                                       int32_t w2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  return WeighMade<Kind::Two, true>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ImplicitWeights{w1, w2});
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_P2P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                               uint8_t* pDst, int32_t srcStep, int32_t dstStep,
                                                               int32_t logWD, int32_t w1, int32_t o1, int32_t w2,
                                                               int32_t o2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (Above(roiSize.width, srcStep) || Above(roiSize.width, dstStep)) return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  return WeighMade<Kind::Two>(pSrc1, srcStep, pSrc2, srcStep, pDst, dstStep, roiSize,
                              ExplicitWeights{logWD, w1, o1, w2, o2});
}

extern "C" ZynStatus ZYNAPI zyniBiDirWeightBlock_H264_8u_P3P1R(const uint8_t* pSrc1, const uint8_t* pSrc2,
                                                               uint8_t* pDst, int32_t src1Step, int32_t src2Step,
                                                               int32_t dstStep, int32_t logWD, int32_t w1, int32_t o1,
                                                               int32_t w2, int32_t o2, Size roiSize) {
  if (!pSrc1 || !pSrc2 || !pDst) return StatusNullPointer;
  if (Above(roiSize.width, src1Step) || Above(roiSize.width, src2Step) || Above(roiSize.width, dstStep))
    return StatusBadStep;
  if (!PowerOfTwoSize(roiSize)) return StatusBadSize;
  return WeighMade<Kind::Two>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                              ExplicitWeights{logWD, w1, o1, w2, o2});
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
  WeighBlock<uint8_t, Kind::Two, 2>(p.pSrc1, p.src1Step, p.pSrc2, p.src2Step, p.pDst, p.dstStep, 2 * p.roiSize.width,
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
  return WeighMade<Kind::One>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize,
                              OneWeight{logWD, weight, offset});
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
  WeighBlock<uint8_t, Kind::One, 2>(p.pDst, p.dstStep, p.pDst, p.dstStep, p.pDst, p.dstStep, 2 * p.roiSize.width,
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
