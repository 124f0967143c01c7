// Half-sample prediction: the one row predictor behind every copy, average, motion compensation, residual and
// block-matching kernel, and the block kernels that other areas pick from tables.
//
// The rule, for the sample at column x and row y of a reference addressed by pointer and row step, with
// a = ref[y][x], b = ref[y][x + D], c = ref[y + 1][x], d = ref[y + 1][x + D] (D is 1, or 2 for interleaved
// chroma, where a sample's neighbour is the same channel's next sample) and rounding r of 0 or 1:
//   full a;  horizontal (a + b + 1 - r) >> 1;  vertical (a + c + 1 - r) >> 1;  both (a + b + c + d + 2 - r) >> 2.
// A row predictor reads W samples of a row, W more at distance D for a horizontal half, and the row below for a
// vertical half: never more. It holds the row below between calls, so each reference row is loaded once, and it
// loads a row's inputs before the caller stores that row, so a destination may be the reference itself.
//
// Use: a kernel walks a row predictor with a sink that consumes one predicted row at a time,
//   ForEachPredictedRow<8, 1, HalfPel::Both, 0>(ref, refStep, 8, StoreRows<8>{dst, dstStep});
#pragma once

#include <cstddef>
#include <cstdint>

#include "motion/row_access.h"
#include "simd/simd.h"

namespace zynqo::motion {

// Positions in the order of the prediction-type code, index (predictionType >> 2) & 3.
enum class HalfPel : int { Full = 0, Vertical = 1, Horizontal = 2, Both = 3 };

constexpr bool HasDy(HalfPel p) { return (int(p) & 1) != 0; }

// predictionType: bit 3 horizontal, bit 2 vertical; no other bit counts.
constexpr HalfPel PositionOfPredictionType(int32_t predictionType) { return HalfPel((predictionType >> 2) & 3); }

// Means of unsigned lanes, exact: Rounding 0 rounds halves up, 1 rounds them down.
template <int Rounding, class V>
[[gnu::always_inline]] inline V Mean2(V a, V b) {
  static_assert(Rounding == 0 || Rounding == 1);
  if constexpr (Rounding == 0) {
    return simd::Average(a, b);
  } else {
    return simd::Average(a, b) - ((a ^ b) & 1);
  }
}

// One row's part of a four-sample mean: the rounded-up mean of the pair and its parity.
template <class V>
struct PairMean {
  V mean, odd;
};
template <class V>
[[gnu::always_inline]] inline PairMean<V> MakePair(V a, V b) {
  return {simd::Average(a, b), a ^ b};
}
// (a + b + c + d + 2) >> 2 from the pairs (a, b) and (c, d): the mean of the two means overshoots by one exactly
// when a pair's mean rounded up (its sum was odd) and the mean of the means rounded up too (their parities
// differ). Checked against the four-sample sum for every input.
template <class V>
[[gnu::always_inline]] inline V Mean4RoundUp(PairMean<V> p, PairMean<V> q) {
  return simd::Average(p.mean, q.mean) - (((p.odd | q.odd) & (p.mean ^ q.mean)) & 1);
}

// Predicts rows of Width samples of Lane (8- or 16-bit) at neighbour distance Distance. Rows come back in the low
// lanes of a 128-bit vector; lanes past Width are zero. With Halves 2 (rows of 16 bytes), each 256-bit vector holds
// a row in its low half and the row `lower` bytes further in its high half, both predicted at once.
template <int Width, int Distance, HalfPel Position, int Rounding, class Lane = uint8_t, int Halves = 1>
class RowPredictor {
 public:
  using V = std::conditional_t<Halves == 2, simd::Vector<Lane, 32>, simd::Vector<Lane, 16>>;
  static constexpr int kBytes = Width * int(sizeof(Lane));
  static_assert(kBytes <= 16 && (Halves == 1 || kBytes == 16));
  static_assert(Rounding == 0 || Rounding == 1);

  [[gnu::always_inline]] RowPredictor(const Lane* ref, ptrdiff_t step, ptrdiff_t lower = 0)
      : row_(ref), step_(step), lower_(lower) {
    if constexpr (HasDy(Position)) held_ = Prepare(row_, lower_);
  }

  // Row k (0 .. 3) of a group of four rows, each addressed from the group's first (see ForEachPredictedRowByFours);
  // NextGroup() moves to the next four. Rows are taken in order, k = 0 first.
  [[gnu::always_inline]] V InGroup(int k) {
    if constexpr (!HasDy(Position)) {
      return Prepare(GroupRow(k), lower_);
    } else {
      const auto below = Prepare(GroupRow(k + 1), lower_);
      const V out = Combine(held_, below);
      held_ = below;
      return out;
    }
  }
  [[gnu::always_inline]] void NextGroup() { row_ = Advance(row_, 4 * step_); }

  [[gnu::always_inline]] V Next() {
    if constexpr (!HasDy(Position)) {
      const V out = Prepare(row_, lower_);
      row_ = Advance(row_, step_);
      return out;
    } else {
      row_ = Advance(row_, step_);
      const auto below = Prepare(row_, lower_);
      const V out = Combine(held_, below);
      held_ = below;
      return out;
    }
  }

 private:
  using Held = std::conditional_t<Position == HalfPel::Both, PairMean<V>, V>;

  // The prediction from what two rows contribute, the upper held from the last call.
  [[gnu::always_inline]] static V Combine(Held above, Held below) {
    if constexpr (Position == HalfPel::Vertical) {
      return Mean2<Rounding>(above, below);
    } else if constexpr (Rounding == 0) {
      return Mean4RoundUp(above, below);
    } else {
      // Rounding down is rounding up on the complements (Prepare complemented the samples).
      return ~Mean4RoundUp(above, below);
    }
  }

  // Row j (0 .. 4) of the current group: base + j step is one address but for j = 3, which takes the step's triple.
  [[gnu::always_inline]] const Lane* GroupRow(int j) const {
    return j == 3 ? Advance(row_, step3_) : Advance(row_, j * step_);
  }

  [[gnu::always_inline]] static V Load(const Lane* p, [[maybe_unused]] ptrdiff_t lower) {
    if constexpr (Halves == 2) {
      return simd::LoadHalves<V>(p, Advance(p, lower));
    } else {
      return simd::Cast<V>(LoadBytes<kBytes>(p));
    }
  }

  // What a row contributes: its samples, the horizontal mean, or for both halves the pair of the row.
  [[gnu::always_inline]] static auto Prepare(const Lane* p, ptrdiff_t lower) {
    if constexpr (Position == HalfPel::Full || Position == HalfPel::Vertical) {
      return Load(p, lower);
    } else if constexpr (Position == HalfPel::Horizontal) {
      return Mean2<Rounding>(Load(p, lower), Load(p + Distance, lower));
    } else if constexpr (Rounding == 0) {
      return MakePair(Load(p, lower), Load(p + Distance, lower));
    } else {
      return MakePair(~Load(p, lower), ~Load(p + Distance, lower));
    }
  }

  const Lane* row_;
  ptrdiff_t step_, lower_, step3_ = 3 * step_;
  Held held_{};
};

// Runs `sink(row)` on `rows` predicted rows, top to bottom.
template <int Width, int Distance, HalfPel Position, int Rounding, class Lane = uint8_t, class Sink>
[[gnu::always_inline]] inline void ForEachPredictedRow(const Lane* ref, ptrdiff_t step, int rows, Sink&& sink) {
  RowPredictor<Width, Distance, Position, Rounding, Lane> predictor(ref, step);
  for (int y = 0; y < rows; ++y) sink(predictor.Next());
}

// The same for Rows rows, a multiple of four, four at a time and unrolled: the predictor and the sink address each
// row of a group from the group's first, so that a group costs one pointer step per pointer where a row at a time
// costs one a row. (In a loop GCC 12 keeps 2 step and 3 step in registers of their own, and spills.) The sink takes
// row k of the group with InGroup(k, row) and moves on with NextGroup().
template <int Width, int Distance, HalfPel Position, int Rounding, int Rows, class Lane = uint8_t, class Sink>
[[gnu::always_inline]] inline void ForEachPredictedRowByFours(const Lane* ref, ptrdiff_t step, Sink&& sink) {
  static_assert(Rows % 4 == 0);
  RowPredictor<Width, Distance, Position, Rounding, Lane> predictor(ref, step);
#pragma GCC unroll 4
  for (int y = 0; y < Rows; y += 4) {
    for (int k = 0; k < 4; ++k) sink.InGroup(k, predictor.InGroup(k));
    predictor.NextGroup();
    sink.NextGroup();
  }
}

// The rule with any rounding value, subtracted whole and divided with truncation toward zero (the motion
// compensation and residual functions accept values other than 0 and 1). The sums wrap as 32-bit values.
template <int Distance, HalfPel Position>
inline int32_t PredictAnyRounding(const uint8_t* row, ptrdiff_t step, int x, int32_t rounding) {
  const uint32_t a = row[x];
  if constexpr (Position == HalfPel::Full) {
    return int32_t(a);
  } else if constexpr (Position == HalfPel::Horizontal) {
    return int32_t(a + row[x + Distance] + 1u - uint32_t(rounding)) / 2;
  } else if constexpr (Position == HalfPel::Vertical) {
    return int32_t(a + row[x + step] + 1u - uint32_t(rounding)) / 2;
  } else {
    const uint8_t* below = row + step;
    return int32_t(a + row[x + Distance] + below[x] + below[x + Distance] + 2u - uint32_t(rounding)) / 4;
  }
}

// The same with the position as a value: the kernels for other rounding values are one function a block shape,
// not one a position, since no real caller passes those values.
template <int Distance>
inline int32_t PredictAnyRounding(HalfPel position, const uint8_t* row, ptrdiff_t step, int x, int32_t rounding) {
  switch (position) {
    case HalfPel::Full:
      return PredictAnyRounding<Distance, HalfPel::Full>(row, step, x, rounding);
    case HalfPel::Vertical:
      return PredictAnyRounding<Distance, HalfPel::Vertical>(row, step, x, rounding);
    case HalfPel::Horizontal:
      return PredictAnyRounding<Distance, HalfPel::Horizontal>(row, step, x, rounding);
    default:
      return PredictAnyRounding<Distance, HalfPel::Both>(row, step, x, rounding);
  }
}

// Kernel tables hold the byte-mean kernels of rounding 0 and 1 and, third, the one for any other value.
inline constexpr int kAnyRounding = 2;
constexpr int RoundingIndex(int32_t rounding) { return uint32_t(rounding) < 2 ? int(rounding) : kAnyRounding; }

// ---- Sinks: what a kernel does with each predicted row of W bytes -------------------------------------------

// Writes the row.
template <int W>
struct StoreRows {
  uint8_t* dst;
  ptrdiff_t step;
  [[gnu::always_inline]] void operator()(U8x16 pred) {
    StoreBytes<W>(dst, pred);
    dst += step;
  }
};

// Writes the two rows of a pair predicted in the halves of a 256-bit vector: the low half to row y, the high half
// to the row `lower` bytes further.
struct StoreRowPairs {
  uint8_t* dst;
  ptrdiff_t step, lower;
  [[gnu::always_inline]] void operator()(simd::U8x32 pred) {
    StoreBytes<16>(dst, simd::LowHalf(pred));
    StoreBytes<16>(dst + lower, simd::HighHalf(pred));
    dst += step;
  }
};

// Replaces each destination sample by its mean with the prediction, rounded up.
template <int W>
struct AverageIntoRows {
  uint8_t* dst;
  ptrdiff_t step;
  [[gnu::always_inline]] void operator()(U8x16 pred) {
    StoreBytes<W>(dst, simd::Average(pred, LoadBytes<W>(dst)));
    dst += step;
  }
};

// The same for a pair of rows predicted in the halves of a 256-bit vector, as StoreRowPairs lays them out.
struct AverageIntoRowPairs {
  uint8_t* dst;
  ptrdiff_t step, lower;
  [[gnu::always_inline]] void operator()(simd::U8x32 pred) {
    const simd::U8x32 mean = simd::Average(pred, simd::LoadHalves<simd::U8x32>(dst, dst + lower));
    StoreBytes<16>(dst, simd::LowHalf(mean));
    StoreBytes<16>(dst + lower, simd::HighHalf(mean));
    dst += step;
  }
};

// Residual rows of W signed 16-bit values from one plane.
template <int W>
struct PlaneResidual {
  const int16_t* p;
  ptrdiff_t step;
  [[gnu::always_inline]] Row16 Next() {
    const Row16 r = LoadWords<W>(p);
    p = Advance(p, step);
    return r;
  }
  // Row k of a group of four, addressed from the group's first, and the step to the next group.
  [[gnu::always_inline]] Row16 InGroup(int k) const { return LoadWords<W>(Advance(p, k * step)); }
  [[gnu::always_inline]] void NextGroup() { p = Advance(p, 4 * step); }
  // Scalar access to value x of the current row, then Skip() to the next row.
  int32_t At(int x) const { return Sample(p, x); }
  void Skip() { p = Advance(p, step); }
};

// Residual rows of interleaved two-channel blocks from two planes of W / 2 values each, one shared step.
template <int W>
struct TwoPlaneResidual {
  const int16_t* u;
  const int16_t* v;
  ptrdiff_t step;
  [[gnu::always_inline]] Row16 Next() {
    const I16x8 a = LoadWords<W / 2>(u).lo, b = LoadWords<W / 2>(v).lo;
    u = Advance(u, step);
    v = Advance(v, step);
    return {simd::InterleaveLo(a, b), simd::InterleaveHi(a, b)};
  }
  [[gnu::always_inline]] Row16 InGroup(int k) const {
    const I16x8 a = LoadWords<W / 2>(Advance(u, k * step)).lo, b = LoadWords<W / 2>(Advance(v, k * step)).lo;
    return {simd::InterleaveLo(a, b), simd::InterleaveHi(a, b)};
  }
  [[gnu::always_inline]] void NextGroup() {
    u = Advance(u, 4 * step);
    v = Advance(v, 4 * step);
  }
  int32_t At(int x) const { return Sample(x & 1 ? v : u, x >> 1); }
  void Skip() {
    u = Advance(u, step);
    v = Advance(v, step);
  }
};

// Writes prediction + residual, saturated to 0 .. 255.
template <int W, class Residual>
struct AddResidualRows {
  Residual residual;
  uint8_t* dst;
  ptrdiff_t step;
  [[gnu::always_inline]] void operator()(U8x16 pred) {
    StoreBytes<W>(dst, Add(pred, residual.Next()));
    dst += step;
  }
  [[gnu::always_inline]] void InGroup(int k, U8x16 pred) {
    StoreBytes<W>(k == 3 ? dst + step3 : dst + k * step, Add(pred, residual.InGroup(k)));
  }
  [[gnu::always_inline]] void NextGroup() {
    residual.NextGroup();
    dst += 4 * step;
  }
  [[gnu::always_inline]] static U8x16 Add(U8x16 pred, Row16 r) {
    const Row16 p = Widen(pred);
    return NarrowToBytes({simd::AddSat(p.lo, r.lo), simd::AddSat(p.hi, r.hi)});
  }
  ptrdiff_t step3 = 3 * step;
};

// Difference rows: one plane of W values, or (TwoPlaneDiff) the even and odd values into two planes.
template <int W>
struct PlaneDiff {
  int16_t* p;
  ptrdiff_t step;
  [[gnu::always_inline]] void Store(Row16 d) {
    StoreWords<W>(p, d);
    p = Advance(p, step);
  }
  void Set(int x, int32_t v) { SetSample(p, x, int16_t(v)); }
  void Skip() { p = Advance(p, step); }
};

template <int W>
struct TwoPlaneDiff {
  int16_t* u;
  ptrdiff_t stepU;
  int16_t* v;
  ptrdiff_t stepV;
  [[gnu::always_inline]] void Store(Row16 d) {
    const I32x4 lo = simd::Cast<I32x4>(d.lo), hi = simd::Cast<I32x4>(d.hi);
    StoreWords<W / 2>(u, {simd::PackSignedSat((lo << 16) >> 16, (hi << 16) >> 16), I16x8{}});
    StoreWords<W / 2>(v, {simd::PackSignedSat(lo >> 16, hi >> 16), I16x8{}});
    Skip();
  }
  void Set(int x, int32_t value) { SetSample(x & 1 ? v : u, x >> 1, int16_t(value)); }
  void Skip() {
    u = Advance(u, stepU);
    v = Advance(v, stepV);
  }
};

// Writes source - prediction as 16-bit values.
template <int W, class Diff>
struct SubtractRows {
  const uint8_t* src;
  ptrdiff_t step;
  Diff diff;
  [[gnu::always_inline]] void operator()(U8x16 pred) {
    diff.Store(WidenedDifference(LoadBytes<W>(src), pred));
    src += step;
  }
};

// Accumulates the sum of |source - prediction|.
template <int W>
struct SumAbsDiffRows {
  const uint8_t* src;
  ptrdiff_t step;
  simd::U64x2 sum{};
  [[gnu::always_inline]] void operator()(U8x16 pred) {
    sum += simd::SumAbsDiff(LoadBytes<W>(src), pred);
    src += step;
  }
  int32_t Total() const { return int32_t(sum[0] + sum[1]); }
};

// Accumulates the sum of (source - prediction)^2, squaring |source - prediction| as bytes.
template <int W>
struct SumSqrDiffRows {
  const uint8_t* src;
  ptrdiff_t step;
  I32x4 sum{};
  [[gnu::always_inline]] void operator()(U8x16 pred) {
    sum += SumSquaresOfBytes(simd::AbsDiff(LoadBytes<W>(src), pred));
    src += step;
  }
  int32_t Total() const { return simd::SumLanes(sum); }
};

// The sums of the two sinks above over pairs of rows predicted in the halves of a 256-bit vector, the source rows
// laid out as StoreRowPairs lays out the destination.
struct SumAbsDiffRowPairs {
  const uint8_t* src;
  ptrdiff_t step, lower;
  simd::U64x4 sum{};
  [[gnu::always_inline]] void operator()(simd::U8x32 pred) {
    sum += simd::SumAbsDiff(simd::LoadHalves<simd::U8x32>(src, src + lower), pred);
    src += step;
  }
  int32_t Total() const { return int32_t(simd::SumLanes(sum)); }
};
struct SumSqrDiffRowPairs {
  const uint8_t* src;
  ptrdiff_t step, lower;
  simd::I32x8 sum{};
  [[gnu::always_inline]] void operator()(simd::U8x32 pred) {
    sum += SumSquaresOfBytes(simd::AbsDiff(simd::LoadHalves<simd::U8x32>(src, src + lower), pred));
    src += step;
  }
  int32_t Total() const { return simd::SumLanes(sum); }
};

// ---- The half-sample block kernels ----------------------------------------------------------------------------
//
// Kernels take (pSrc, srcStep, pDst, dstStep), as the tables of other areas expect. The full-sample member of
// InterpolateHalfPel is the block copy, that of InterpolateAverageHalfPel the in-place mean of two blocks.

using HalfPelKernel = void (*)(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

// Whether a block's rows go in pairs, rows y and y + H / 2 side by side in 256-bit vectors: at the position of both
// halves the four-sample mean costs eight operations a row, where loads and stores bound the other positions, and
// the pairs halve them. The halves meet at row H / 2, which both read; the destination does not overlap the
// reference.
template <int W, int H, HalfPel Position>
inline constexpr bool kPredictRowPairs = simd::kWideBytes == 32 && W == 16 && H % 2 == 0 && (Position == HalfPel::Both);

// Runs `sink(pair)` on the H / 2 pairs of predicted rows of a 16-wide block, top to bottom.
template <int H, int Distance, HalfPel Position, int Rounding, class Sink>
[[gnu::always_inline]] inline void ForEachPredictedRowPair(const uint8_t* ref, ptrdiff_t step, Sink&& sink) {
  RowPredictor<16, Distance, Position, Rounding, uint8_t, 2> predictor(ref, step, H / 2 * step);
  for (int y = 0; y < H / 2; ++y) sink(predictor.Next());
}

template <int W, int H, HalfPel Position, int Rounding, int Distance = 1>
void InterpolateHalfPel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  if constexpr (kPredictRowPairs<W, H, Position>) {
    ForEachPredictedRowPair<H, Distance, Position, Rounding>(pSrc, srcStep,
                                                             StoreRowPairs{pDst, dstStep, H / 2 * ptrdiff_t(dstStep)});
  } else {
    ForEachPredictedRow<W, Distance, Position, Rounding>(pSrc, srcStep, H, StoreRows<W>{pDst, dstStep});
  }
}

template <int W, int H>
void CopyBlock(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  InterpolateHalfPel<W, H, HalfPel::Full, 0>(pSrc, srcStep, pDst, dstStep);
}

template <int W, int H, HalfPel Position, int Rounding, int Distance = 1>
void InterpolateAverageHalfPel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  if constexpr (kPredictRowPairs<W, H, Position>) {
    ForEachPredictedRowPair<H, Distance, Position, Rounding>(
        pSrc, srcStep, AverageIntoRowPairs{pDst, dstStep, H / 2 * ptrdiff_t(dstStep)});
  } else {
    ForEachPredictedRow<W, Distance, Position, Rounding>(pSrc, srcStep, H, AverageIntoRows<W>{pDst, dstStep});
  }
}

// dst = clamp(prediction + residual); the residual step counts bytes.
template <int W, int H, HalfPel Position, int Rounding>
void AddPredHalfPel(const int16_t* pResidual, int32_t residualStep, const uint8_t* pRef, int32_t refStep, uint8_t* pDst,
                    int32_t dstStep) {
  ForEachPredictedRow<W, 1, Position, Rounding>(
      pRef, refStep, H, AddResidualRows<W, PlaneResidual<W>>{{pResidual, residualStep}, pDst, dstStep});
}

template <int W, int H>
void AverageBlock(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, uint8_t* pDst,
                  int32_t dstStep) {
  for (int y = 0; y < H; ++y) {
    StoreBytes<W>(pDst, simd::Average(LoadBytes<W>(pSrc1), LoadBytes<W>(pSrc2)));
    pSrc1 += src1Step;
    pSrc2 += src2Step;
    pDst += dstStep;
  }
}

template <int W, int H>
void AddResidualInPlace(const int16_t* pResidual, int32_t residualStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  AddPredHalfPel<W, H, HalfPel::Full, 0>(pResidual, residualStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep);
}

// Tables of eight kernels indexed by (roundingControl & 1) + (halfPelFlags & 3) * 2: full (twice), horizontal
// r = 0 and 1, vertical r = 0 and 1, both r = 0 and 1.
constexpr int HalfPelTableIndex(int32_t halfPelFlags, int32_t roundingControl) {
  return (roundingControl & 1) + (halfPelFlags & 3) * 2;
}

template <int W, int H, int Distance = 1>
inline constexpr HalfPelKernel kInterpolateHalfPelTable[8] = {
    InterpolateHalfPel<W, H, HalfPel::Full, 0, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Full, 0, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Horizontal, 0, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Horizontal, 1, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Vertical, 0, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Vertical, 1, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Both, 0, Distance>,
    InterpolateHalfPel<W, H, HalfPel::Both, 1, Distance>,
};

template <int W, int H, int Distance = 1>
inline constexpr HalfPelKernel kInterpolateAverageHalfPelTable[8] = {
    InterpolateAverageHalfPel<W, H, HalfPel::Full, 0, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Full, 0, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Horizontal, 0, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Horizontal, 1, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Vertical, 0, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Vertical, 1, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Both, 0, Distance>,
    InterpolateAverageHalfPel<W, H, HalfPel::Both, 1, Distance>,
};

using AddPredKernel = void (*)(const int16_t* pResidual, int32_t residualStep, const uint8_t* pRef, int32_t refStep,
                               uint8_t* pDst, int32_t dstStep);

template <int W, int H>
inline constexpr AddPredKernel kAddPredHalfPelTable[8] = {
    AddPredHalfPel<W, H, HalfPel::Full, 0>,       AddPredHalfPel<W, H, HalfPel::Full, 0>,
    AddPredHalfPel<W, H, HalfPel::Horizontal, 0>, AddPredHalfPel<W, H, HalfPel::Horizontal, 1>,
    AddPredHalfPel<W, H, HalfPel::Vertical, 0>,   AddPredHalfPel<W, H, HalfPel::Vertical, 1>,
    AddPredHalfPel<W, H, HalfPel::Both, 0>,       AddPredHalfPel<W, H, HalfPel::Both, 1>,
};

}  // namespace zynqo::motion
