// Count-driven inverse 8x8 DCT of transposed coefficient blocks, to 8-bit samples or 16-bit residuals, for one
// plane or for a U and a V plane written interleaved.
//
// Coefficient row u of the transposed block holds horizontal frequency u for the eight vertical frequencies, so
// the first pass runs on whole rows with the vertical frequency in the lanes, and one transpose brings the
// second pass's inputs into rows. All products and sums wrap as 32-bit values.
#include <type_traits>

#include "motion/row_access.h"
#include "simd/simd.h"
#include "zynqo/mpeg_pixels.h"

namespace zynqo::mpeg {
namespace {

using simd::I16x8;
using simd::I32x4;
using simd::U32x4;
using simd::U8x16;

// floor(65536 cos(k pi / 16)) for k = 1 .. 7.
constexpr int32_t kC1 = 64276, kC2 = 60547, kC3 = 54491, kC4 = 46340, kC5 = 36409, kC6 = 25079, kC7 = 12785;

// The products are formed by multiply-adds of 16-bit pairs. A constant of 32768 or more is taken as C - 65536, and
// the missing 65536 x (sum of its inputs) is added back as that 16-bit sum shifted into the high half; everything
// is exact modulo 2^32, which is the 32-bit arithmetic of the transform.
constexpr int16_t Low(int32_t c) { return int16_t(c >= 32768 ? c - 65536 : c); }

// The vectors of a transform: 128-bit vectors carry one half of the lanes (0 .. 3 or 4 .. 7), 256-bit vectors lanes
// 0 .. 3 in their low and 4 .. 7 in their high 128-bit lane.
template <class V>
using Sums = simd::Vector<uint32_t, sizeof(V)>;
template <class V>
using Words = simd::Vector<uint16_t, sizeof(V)>;

template <class V>
[[gnu::always_inline]] inline V Pair(int32_t a, int32_t b) {
  return simd::Cast<V>(simd::Splat<Sums<V>>(uint32_t(uint16_t(Low(a))) | uint32_t(uint16_t(Low(b))) << 16));
}
template <class V>
[[gnu::always_inline]] inline Sums<V> Madd(V pairs, V constants) {
  return simd::Cast<Sums<V>>(simd::MulAddPairs(pairs, constants));
}
// 65536 v + low modulo 2^32 from the low (Hi false) or high 64 bits of each 128-bit lane of v.
template <bool Hi, class V>
[[gnu::always_inline]] inline Sums<V> High(Words<V> v, V l = V{}) {
  const V h = simd::Cast<V>(v);
  return simd::Cast<Sums<V>>(Hi ? simd::InterleaveHi(l, h) : simd::InterleaveLo(l, h));
}

// The one-dimensional transform, lane by lane, modulo 2^32, from the input pairs (x0, x4), (x1, x5), (x2, x6) and
// (x3, x7) in each 32-bit lane. The multiply-adds take each other constant of 32768 or more as C - 65536; fix(k)
// returns what that leaves out of the even terms e0..e3 (k 0..3) and the odd terms b0..b3 (k 4..7), plus the
// rounding, which goes into e0 and e1.
template <class V, class Fix>
[[gnu::always_inline]] inline void Butterflies(V p04, V p15, V p26, V p37, Fix fix, Sums<V> (&y)[8]) {
  using S = Sums<V>;
  // c4 is even: e0 and e1 are twice their products by 23170, which leave nothing out.
  const S m0 = Madd(p04, simd::Constant<V, kC4 / 2>());  // the one pair of equal halves
  const S e0 = m0 + m0 + fix(0);
  const S e2 = Madd(p26, Pair<V>(kC2, kC6)) + fix(2);
  const S a0 = e0 + e2, a3 = e0 - e2;
  const S m1 = Madd(p04, Pair<V>(kC4 / 2, -kC4 / 2));
  const S e1 = m1 + m1 + fix(1);
  const S e3 = Madd(p26, Pair<V>(kC6, -Low(kC2))) + fix(3);
  const S a1 = e1 + e3, a2 = e1 - e3;
  // Each pair of outputs as soon as its odd term is known, which keeps fewer sums alive.
  const S b0 = Madd(p15, Pair<V>(kC1, kC5)) + Madd(p37, Pair<V>(kC3, kC7)) + fix(4);
  y[0] = a0 + b0, y[7] = a0 - b0;
  const S b1 = Madd(p15, Pair<V>(kC3, -Low(kC1))) + Madd(p37, Pair<V>(-kC7, -Low(kC5))) + fix(5);
  y[1] = a1 + b1, y[6] = a1 - b1;
  const S b2 = Madd(p15, Pair<V>(kC5, kC7)) + Madd(p37, Pair<V>(-Low(kC1), kC3)) + fix(6);
  y[2] = a2 + b2, y[5] = a2 - b2;
  const S b3 = Madd(p15, Pair<V>(kC7, kC3)) + Madd(p37, Pair<V>(-Low(kC5), -Low(kC1))) + fix(7);
  y[3] = a3 + b3, y[4] = a3 - b3;
}

// The sums of inputs that the terms above leave out, for each output, each to be taken 65536 times: x holds the
// eight inputs, x[u] one lane for each transform.
template <class W>
[[gnu::always_inline]] inline void Corrections(const W (&x)[8], W (&h)[8]) {
  const W b0 = x[1] + x[3] + x[5], b1 = x[1] - x[5] - x[7], b2 = x[1] - x[3] + x[7], b3 = x[5] - x[3] - x[7];
  h[0] = x[2] + b0, h[7] = x[2] - b0, h[1] = b1 - x[6], h[6] = W{} - x[6] - b1;
  h[2] = x[6] + b2, h[5] = x[6] - b2, h[3] = b3 - x[2], h[4] = W{} - x[2] - b3;
}

// The transform plus Round, all modulo 2^32, with the missing multiples of 65536 added as 16-bit sums shifted into
// the high half, or left to the caller (Fixed false). Each input vector holds two inputs, one in the low and one in
// the high 64 bits of each 128-bit lane: x01 holds x0 and x1, x45 x4 and x5, x23 x2 and x3, x67 x6 and x7.
template <uint32_t Round, class V, bool Fixed = true>
[[gnu::always_inline]] inline void Transform(V x01, V x45, V x23, V x67, Sums<V> (&y)[8]) {
  using U = Words<V>;
  const V p04 = simd::InterleaveLo(x01, x45), p15 = simd::InterleaveHi(x01, x45);
  const V p26 = simd::InterleaveLo(x23, x67), p37 = simd::InterleaveHi(x23, x67);
  const U u01 = simd::Cast<U>(x01), u45 = simd::Cast<U>(x45), u23 = simd::Cast<U>(x23), u67 = simd::Cast<U>(x67);
  const U sum = u01 + u45, dif = u01 - u45;
  // The inputs' sums for e2 and e3, taken from the low 64 bits, and for b0 .. b3, from the high 64 bits.
  const auto fix = [&](int k) {
    const U sums[8] = {U{}, U{}, u23, U{} - u67, sum + u23, dif - u67, u01 - u23 + u67, u45 - u23 - u67};
    if (k < 2) return simd::Constant<Sums<V>, Round>();
    if (!Fixed) return Sums<V>{};
    return k < 4 ? High<false, V>(sums[k]) : High<true, V>(sums[k]);
  };
  Butterflies(p04, p15, p26, p37, fix, y);
}

// y0 >> 16 in the low and y1 >> 16 in the high half of each 32-bit lane: the first step of transposing the first
// pass's outputs, whose rounding is already added.
template <class S>
[[gnu::always_inline]] inline S Tops(S y0, S y1) {
  return (y0 >> 16) | (y1 & simd::Constant<S, 0xFFFF0000u>());
}

// The high halves of lo and hi, side by side.
template <class S>
[[gnu::always_inline]] inline I16x8 HighHalves16(S lo, S hi) {
  using I = simd::Vector<int32_t, sizeof(S)>;
  return simd::PackSignedSat(simd::Cast<I>(lo) >> 16, simd::Cast<I>(hi) >> 16);
}

// Rows r and r + 1 of an output block, in the low and the high 128 bits.
using RowPair = simd::I16x16;

// Both passes, from the coefficient block to output rows before clamping, handed two at a time to emit(r, rows)
// for even r. Reduced takes the coefficients with u or v above 3 as 0 and reads only the others.
template <bool Reduced, class Emit>
[[gnu::always_inline]] inline void BothPasses(const int16_t* src, Emit emit) {
  constexpr uint32_t kRound1 = 32768, kRound2 = 163840;
  // Lanes 4h .. 4h + 3 of coefficient rows u and v, in the low and the high 64 bits.
  const auto halves = [src](int h, int u, int v) {
    if (Reduced && (h == 1 || u >= 4)) return I16x8{};
    const auto quarter = [&](int w) { return simd::Cast<simd::I64x2>(simd::LoadLow<8>(src + 8 * w + 4 * h)); };
    return simd::Cast<I16x8>(simd::InterleaveLo(quarter(u), quarter(v)));
  };
  if constexpr (simd::kWideBytes == 32) {
    using V = simd::I16x16;
    using S = Sums<V>;
    // Here the two rows u and u + 1 are loaded at once and their quarters reordered.
    const auto both = [&](int u) {
      if (Reduced) return simd::Combine(halves(0, u, u + 1), I16x8{});
      return simd::InterleaveHalves(simd::Load<V>(src + 8 * u));
    };
    S y[8];
    Transform<kRound1, V>(both(0), both(4), both(2), both(6), y);
    // A[i] holds pairs (t[v][2i], t[v][2i + 1]) for v = 0 .. 3, then 4 .. 7; B the next step of the transpose.
    S A[4], B[4];
    for (int i = 0; i < 4; ++i) A[i] = Tops(y[2 * i], y[2 * i + 1]);
    B[0] = simd::InterleaveLo(A[0], A[1]), B[1] = simd::InterleaveHi(A[0], A[1]);
    B[2] = simd::InterleaveLo(A[2], A[3]), B[3] = simd::InterleaveHi(A[2], A[3]);
    const auto lows = [](S a, S b) { return simd::Cast<V>(simd::Combine(simd::LowHalf(a), simd::LowHalf(b))); };
    const auto highs = [](S a, S b) { return simd::Cast<V>(simd::HighHalves(a, b)); };
    Transform<kRound2, V>(lows(B[0], B[2]), highs(B[0], B[2]), lows(B[1], B[3]), highs(B[1], B[3]), y);
    for (int r = 0; r < 8; r += 2) {
      // Rows r and r + 1, narrowed together and their quarters put back in order.
      using I = simd::I32x8;
      emit(r, simd::InterleaveHalves(simd::PackSignedSat(simd::Cast<I>(y[r]) >> 18, simd::Cast<I>(y[r + 1]) >> 18)));
    }
  } else {
    using S = U32x4;
    using U = simd::U16x8;
    // The first pass on whole coefficient rows, the vertical frequency in the lanes: the rounding goes into the
    // sums, and the multiples of 65536 that the constants leave out join the high halves as 16-bit sums.
    U x[8];
    for (int u = 0; u < 8; ++u) {
      if (Reduced && u >= 4)
        x[u] = U{};
      else if (Reduced)
        x[u] = simd::Cast<U>(simd::LoadLow<8>(src + 8 * u));
      else
        x[u] = simd::Load<U>(src + 8 * u);
    }
    const auto rounded = [](int k) { return k < 2 ? simd::Splat<S>(kRound1) : S{}; };
    S y[8], a[8];
    for (int h = 0; h < (Reduced ? 1 : 2); ++h) {
      const auto pair = [h, &x](int u) {
        return simd::Cast<I16x8>(h ? simd::InterleaveHi(x[u], x[u + 4]) : simd::InterleaveLo(x[u], x[u + 4]));
      };
      Butterflies(pair(0), pair(1), pair(2), pair(3), rounded, y);
      for (int i = 0; i < 4; ++i) a[4 * h + i] = Tops(y[2 * i], y[2 * i + 1]);
    }
    if constexpr (Reduced) {
      for (int i = 4; i < 8; ++i) a[i] = S{};  // lanes 4 .. 7 carry no coefficients
    }
    U fix[8];
    Corrections(x, fix);
    for (int i = 0; i < 4; ++i) {
      a[i] = simd::Cast<S>(simd::Cast<U>(a[i]) + simd::InterleaveLo(fix[2 * i], fix[2 * i + 1]));
      if (!Reduced) a[i + 4] = simd::Cast<S>(simd::Cast<U>(a[i + 4]) + simd::InterleaveHi(fix[2 * i], fix[2 * i + 1]));
    }
    // b[h + j]: t[v][c] for two rows v and four columns c, as in the halves that the second pass takes.
    S b[8];
    for (int h = 0; h < 8; h += 4) {
      b[h + 0] = simd::InterleaveLo(a[h + 0], a[h + 1]), b[h + 1] = simd::InterleaveHi(a[h + 0], a[h + 1]);
      b[h + 2] = simd::InterleaveLo(a[h + 2], a[h + 3]), b[h + 3] = simd::InterleaveHi(a[h + 2], a[h + 3]);
    }
    const auto v = [](S w) { return simd::Cast<I16x8>(w); };
    // The second pass adds what its constants leave out to the high halves of its sums, as 16-bit sums over rows
    // of all eight columns; each output is then the high half shifted down by 2, as (sum + Round) >> 18 is.
    U rowFix[8];
    {
      const auto row = [](S left, S right, bool hi) {
        const simd::U64x2 l = simd::Cast<simd::U64x2>(left), r = simd::Cast<simd::U64x2>(right);
        return simd::Cast<U>(hi ? simd::InterleaveHi(l, r) : simd::InterleaveLo(l, r));
      };
      U t[8];  // t[v]: row v of the first pass's output, all eight columns
      for (int k = 0; k < 4; ++k) {
        const int at = k / 2 * 4 + k % 2;  // b[at] and b[at + 2] hold rows 2k and 2k + 1 of the two halves
        t[2 * k] = row(b[at], b[at + 2], false), t[2 * k + 1] = row(b[at], b[at + 2], true);
      }
      Corrections(t, rowFix);
    }
    S lo[8];
    Transform<kRound2, I16x8, false>(v(b[0]), v(b[4]), v(b[1]), v(b[5]), lo);  // columns 0 .. 3
    Transform<kRound2, I16x8, false>(v(b[2]), v(b[6]), v(b[3]), v(b[7]), y);   // columns 4 .. 7
    const auto out = [&](int r) {
      return simd::Cast<I16x8>(simd::Cast<U>(HighHalves16(lo[r], y[r])) + rowFix[r]) >> 2;
    };
    for (int r = 0; r < 8; r += 2) emit(r, simd::Combine(out(r), out(r + 1)));
  }
}

enum class Out { Bytes, Words };

// The eight output rows of one plane, clamped to the output type's range; bytes are clamped by the
// saturating pack that stores them.
template <Out Kind>
[[gnu::always_inline]] inline RowPair ClampOut(RowPair v) {
  if constexpr (Kind == Out::Bytes) {
    return v;
  } else {
    return simd::Clamp(v, simd::Splat<RowPair>(-256), simd::Splat<RowPair>(255));
  }
}

template <Out Kind, bool Reduced, class Emit>
[[gnu::always_inline]] inline void FullTransform(const int16_t* src, Emit emit) {
  BothPasses<Reduced>(src, [&emit](int r, RowPair rows) { emit(r, ClampOut<Kind>(rows)); });
}

// The eight output rows of one plane, two at a time to emit(r, rows), each on its own path.
template <Out Kind, class Emit>
[[gnu::always_inline]] inline void PlaneRowsTo(const int16_t* src, int32_t count, Emit emit) {
  if (count >= 10) {
    FullTransform<Kind, false>(src, emit);
  } else if (count >= 1) {
    FullTransform<Kind, true>(src, emit);
  } else if (Kind == Out::Words && count < 0) {
    for (int r = 0; r < 8; r += 2) emit(r, RowPair{});
  } else {
    const RowPair fill = ClampOut<Kind>(simd::Splat<RowPair>(int16_t(motion::Sample(src, 0) / 8)));
    for (int r = 0; r < 8; r += 2) emit(r, fill);
  }
}

template <Out Kind>
[[gnu::always_inline]] inline void PlaneRows(const int16_t* src, int32_t count, I16x8 (&rows)[8]) {
  PlaneRowsTo<Kind>(src, count, [&rows](int r, RowPair pair) {
    rows[r] = simd::LowHalf(pair);
    rows[r + 1] = simd::HighHalf(pair);
  });
}

template <Out Kind>
void InverseOne(const int16_t* src, void* dst, ptrdiff_t step, int32_t count) {
  auto* p = static_cast<uint8_t*>(dst);
  if constexpr (Kind == Out::Bytes && simd::kWideBytes == 16) {
    PlaneRowsTo<Kind>(src, count, [p, step](int r, RowPair pair) {
      const U8x16 bytes = simd::PackUnsignedSat(simd::LowHalf(pair), simd::HighHalf(pair));
      simd::StoreLow<8>(p + r * step, bytes);
      simd::StoreHigh<8>(p + (r + 1) * step, bytes);
    });
  } else if constexpr (Kind == Out::Bytes) {
    // Four rows to a 256-bit pack: its low 128 bits hold rows r and r + 2, its high 128 bits rows r + 1 and r + 3.
    RowPair held{};
    PlaneRowsTo<Kind>(src, count, [p, step, &held](int r, RowPair pair) {
      if (r % 4 == 0) {
        held = pair;
        return;
      }
      const simd::U8x32 bytes = simd::PackUnsignedSat(held, pair);
      const U8x16 even = simd::LowHalf(bytes), odd = simd::HighHalf(bytes);
      simd::StoreLow<8>(p + (r - 2) * step, even);
      simd::StoreLow<8>(p + (r - 1) * step, odd);
      simd::StoreHigh<8>(p + r * step, even);
      simd::StoreHigh<8>(p + (r + 1) * step, odd);
    });
  } else {
    PlaneRowsTo<Kind>(src, count, [p, step](int r, RowPair pair) {
      simd::Store(p + r * step, simd::LowHalf(pair));
      simd::Store(p + (r + 1) * step, simd::HighHalf(pair));
    });
  }
}

template <Out Kind>
void InverseTwo(const int16_t* srcU, const int16_t* srcV, void* dst, ptrdiff_t step, int32_t countU, int32_t countV) {
  I16x8 u[8], v[8];
  PlaneRows<Kind>(srcU, countU, u);
  PlaneRows<Kind>(srcV, countV, v);
  auto* p = static_cast<uint8_t*>(dst);
  for (int r = 0; r < 8; ++r, p += step) {
    if constexpr (Kind == Out::Bytes) {
      const U8x16 bu = simd::PackUnsignedSat(u[r], u[r]), bv = simd::PackUnsignedSat(v[r], v[r]);
      simd::Store(p, simd::InterleaveLo(bu, bv));
    } else {
      simd::Store(p, simd::InterleaveLo(u[r], v[r]));
      simd::Store(p + 16, simd::InterleaveHi(u[r], v[r]));
    }
  }
}

}  // namespace
}  // namespace zynqo::mpeg

using namespace zynqo;
using namespace zynqo::mpeg;

extern "C" {

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s8u_C1R(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep,
                                                       int32_t coeffCount) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseOne<Out::Bytes>(pSrc, pDst, dstStep, coeffCount);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s_C1R(const int16_t* pSrc, int16_t* pDst, int32_t dstStep,
                                                     int32_t coeffCount) {
  if (!pSrc || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseOne<Out::Words>(pSrc, pDst, dstStep, coeffCount);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s8u_P2C2R(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst,
                                                         int32_t dstStep, int32_t coeffCountU, int32_t coeffCountV) {
  if (!pSrcU || !pSrcV || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseTwo<Out::Bytes>(pSrcU, pSrcV, pDst, dstStep, coeffCountU, coeffCountV);
  return StatusOk;
}

ZynStatus ZYNAPI zyniDCT8x8Inv_AANTransposed_16s_P2C2R(const int16_t* pSrcU, const int16_t* pSrcV, int16_t* pDst,
                                                       int32_t dstStep, int32_t coeffCountU, int32_t coeffCountV) {
  if (!pSrcU || !pSrcV || !pDst) return StatusNullPointer;
  if (dstStep < 1) return StatusBadStep;
  InverseTwo<Out::Words>(pSrcU, pSrcV, pDst, dstStep, coeffCountU, coeffCountV);
  return StatusOk;
}

}  // extern "C"
