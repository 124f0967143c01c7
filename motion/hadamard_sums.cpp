// Sums of absolute Hadamard-transformed differences: 4x4 transforms over blocks of 4x4 to 16x16, and one 8x8
// transform. The transform is unnormalised (entries +1 and -1) and nothing is scaled or halved.
#include <initializer_list>

#include "motion/row_access.h"
#include "zynqo/motion.h"

namespace zynqo::motion {
namespace {

using simd::I32x4;

// Sum and difference of each pair (a, b): the one butterfly of every Hadamard stage.
template <class V>
[[gnu::always_inline]] inline void Butterfly(V& a, V& b) {
  const V sum = a + b;
  b = a - b;
  a = sum;
}

// 4-point Hadamard across four vectors, lane by lane.
template <class V>
[[gnu::always_inline]] inline void Hadamard4(V& x0, V& x1, V& x2, V& x3) {
  Butterfly(x0, x1);
  Butterfly(x2, x3);
  Butterfly(x0, x2);
  Butterfly(x1, x3);
}

template <class V>
[[gnu::always_inline]] inline void Hadamard8(V (&x)[8]) {
  for (int i = 0; i < 4; ++i) Butterfly(x[i], x[i + 4]);
  for (int i : {0, 1, 4, 5}) Butterfly(x[i], x[i + 2]);
  for (int i = 0; i < 8; i += 2) Butterfly(x[i], x[i + 1]);
}

// The last butterfly of a transform need not be taken: |a + b| + |a - b| = 2 max(|a|, |b|).
template <class V>
[[gnu::always_inline]] inline auto SumAbsOfLastButterfly(V a, V b) {
  const V m = simd::Max(simd::Cast<V>(simd::Abs(a)), simd::Cast<V>(simd::Abs(b)));
  return simd::MulAddPairs(m, simd::Splat<V>(2));
}

// Transposes the 8x8 blocks of 16-bit lanes that the 128-bit halves of eight vectors hold (all of them in a 128-bit
// build), with the interleaves of the vector layer, which act on each half.
template <class V>
[[gnu::always_inline]] inline void TransposeHalves8x8(V (&g)[8]) {
  if constexpr (sizeof(V) == 16) {
    simd::Transpose8x8(g);
  } else {
    using W32 = simd::Vector<int32_t, sizeof(V)>;
    using W64 = simd::Vector<int64_t, sizeof(V)>;
    W32 t[8];
    for (int i = 0; i < 4; ++i) {
      t[2 * i] = simd::Cast<W32>(simd::InterleaveLo(g[2 * i], g[2 * i + 1]));
      t[2 * i + 1] = simd::Cast<W32>(simd::InterleaveHi(g[2 * i], g[2 * i + 1]));
    }
    W64 u[8];
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        u[4 * i + 2 * j] = simd::Cast<W64>(simd::InterleaveLo(t[4 * i + j], t[4 * i + j + 2]));
        u[4 * i + 2 * j + 1] = simd::Cast<W64>(simd::InterleaveHi(t[4 * i + j], t[4 * i + j + 2]));
      }
    for (int i = 0; i < 4; ++i) {
      g[2 * i] = simd::Cast<V>(simd::InterleaveLo(u[i], u[i + 4]));
      g[2 * i + 1] = simd::Cast<V>(simd::InterleaveHi(u[i], u[i + 4]));
    }
  }
}

// Up to four 4x4 difference blocks per 128-bit half: g[0..3] the rows of blocks A (lanes 0-3) and B (lanes 4-7),
// g[4..7] those of C and D. Rows are transformed lane by lane, the transpose turns columns into vectors, and they
// are transformed the same way. Every coefficient of 8-bit differences stays within 16 * 255.
template <class V>
[[gnu::always_inline]] inline auto SumAbsHadamard4x4Quad(V (&g)[8]) {
  Hadamard4(g[0], g[1], g[2], g[3]);
  Hadamard4(g[4], g[5], g[6], g[7]);
  TransposeHalves8x8(g);
  decltype(simd::MulAddPairs(g[0], g[0])) sum{};
  for (int i = 0; i < 8; i += 4) {
    Butterfly(g[i], g[i + 1]);
    Butterfly(g[i + 2], g[i + 3]);
    sum += SumAbsOfLastButterfly(g[i], g[i + 2]) + SumAbsOfLastButterfly(g[i + 1], g[i + 3]);
  }
  return sum;
}

// One 4x4 block held as rows 0|1 and 2|3 of two vectors.
[[gnu::always_inline]] inline int32_t SumAbsHadamard4x4(I16x8 r01, I16x8 r23) {
  const auto halves = [](I16x8& a, I16x8& b) {  // rows (a.lo, a.hi, b.lo, b.hi) -> their 4-point transform
    Butterfly(a, b);                            // r0 + r2 | r1 + r3,  r0 - r2 | r1 - r3
    const simd::U64x2 s = simd::Cast<simd::U64x2>(a), t = simd::Cast<simd::U64x2>(b);
    a = simd::Cast<I16x8>(simd::InterleaveLo(s, t));
    b = simd::Cast<I16x8>(simd::InterleaveHi(s, t));
  };
  halves(r01, r23);
  Butterfly(r01, r23);
  simd::Transpose4x4(r01, r23);
  halves(r01, r23);
  return simd::SumLanes(SumAbsOfLastButterfly(r01, r23));
}

[[gnu::always_inline]] inline I16x8 DifferenceRow8(const uint8_t* a, const uint8_t* b) {
  return Widen(LoadBytes<8>(a)).lo - Widen(LoadBytes<8>(b)).lo;
}

// Rows of two 4-wide blocks, one above the other, side by side in one vector.
[[gnu::always_inline]] inline I16x8 DifferenceRows4(const uint8_t* a, const uint8_t* b, ptrdiff_t stepA,
                                                    ptrdiff_t stepB) {
  const auto pair = [](const uint8_t* p, ptrdiff_t step) {
    return simd::Cast<U8x16>(
        simd::InterleaveLo(simd::Cast<I32x4>(LoadBytes<4>(p)), simd::Cast<I32x4>(LoadBytes<4>(p + step))));
  };
  return Widen(pair(a, 4 * stepA)).lo - Widen(pair(b, 4 * stepB)).lo;
}

template <int W, int H>
int32_t SumAbsHadamard4x4(const uint8_t* pSrc1, ptrdiff_t step1, const uint8_t* pSrc2, ptrdiff_t step2) {
  I32x4 sum{};
  if constexpr (W == 4 && H == 4) {
    const auto rows = [](const uint8_t* p, ptrdiff_t step) {
      return Widen(simd::Cast<U8x16>(simd::InterleaveLo(simd::Cast<I32x4>(LoadBytes<4>(p)),
                                                        simd::Cast<I32x4>(LoadBytes<4>(p + step)))))
          .lo;
    };
    return SumAbsHadamard4x4(rows(pSrc1, step1) - rows(pSrc2, step2),
                             rows(pSrc1 + 2 * step1, step1) - rows(pSrc2 + 2 * step2, step2));
  } else if constexpr (W == 4) {
    // Two blocks at a time, one above the other; a single block leaves the other zero.
    I16x8 g[8] = {};
    for (int y = 0; y < 4; ++y) {
      if constexpr (H == 8) {
        g[y] = DifferenceRows4(pSrc1 + y * step1, pSrc2 + y * step2, step1, step2);
      } else {
        g[y] = Widen(LoadBytes<4>(pSrc1 + y * step1)).lo - Widen(LoadBytes<4>(pSrc2 + y * step2)).lo;
      }
    }
    sum += SumAbsHadamard4x4Quad(g);
  } else if constexpr (W == 16 && kRowsPerWide == 2) {
    // Eight rows at a time: rows y and y + 4 share a vector, so that each 128-bit half holds a band. (The types
    // spell the width out: this branch exists only in builds with 256-bit vectors.)
    using Bytes = simd::Vector<uint8_t, 2 * W>;
    using Words = simd::Vector<int16_t, 2 * W>;
    simd::Vector<int32_t, 2 * W> wide{};
    for (int y0 = 0; y0 < H; y0 += 8) {
      Words g[8];
      for (int k = 0; k < 4; ++k) {
        const ptrdiff_t y = y0 + k;
        const Bytes a = simd::Combine(LoadBytes<16>(pSrc1 + y * step1), LoadBytes<16>(pSrc1 + (y + 4) * step1));
        const Bytes b = simd::Combine(LoadBytes<16>(pSrc2 + y * step2), LoadBytes<16>(pSrc2 + (y + 4) * step2));
        g[k] = simd::WidenLo(a) - simd::WidenLo(b);
        g[k + 4] = simd::WidenHi(a) - simd::WidenHi(b);
      }
      wide += SumAbsHadamard4x4Quad(g);
    }
    return simd::SumLanes(wide);
  } else {
    // Eight columns of two bands of four rows (one band for 8x4), or sixteen columns of one band.
    constexpr int kRowsPerStep = W == 16 ? 4 : 8;
    for (int y0 = 0; y0 < H; y0 += kRowsPerStep) {
      I16x8 g[8] = {};
      for (int y = 0; y < kRowsPerStep && y0 + y < H; ++y) {
        const uint8_t* a = pSrc1 + (y0 + y) * step1;
        const uint8_t* b = pSrc2 + (y0 + y) * step2;
        if constexpr (W == 16) {
          const Row16 x = Widen(LoadBytes<16>(a)), z = Widen(LoadBytes<16>(b));
          g[y] = x.lo - z.lo;
          g[y + 4] = x.hi - z.hi;
        } else {
          g[y] = DifferenceRow8(a, b);
        }
      }
      sum += SumAbsHadamard4x4Quad(g);
    }
  }
  return simd::SumLanes(sum);
}

template <int W, int H>
ZynStatus SATD(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, int32_t* pSATD) {
  if (!pSrc1 || !pSrc2 || !pSATD) return StatusNullPointer;
  *pSATD = SumAbsHadamard4x4<W, H>(pSrc1, src1Step, pSrc2, src2Step);
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::motion

using namespace zynqo;
using namespace zynqo::motion;

extern "C" {

ZynStatus ZYNAPI zyniSATD16x16_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                         int32_t* pSATD) {
  return SATD<16, 16>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD16x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                        int32_t* pSATD) {
  return SATD<16, 8>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD8x16_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                        int32_t* pSATD) {
  return SATD<8, 16>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD8x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<8, 8>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD8x4_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<8, 4>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD4x8_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<4, 8>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

ZynStatus ZYNAPI zyniSATD4x4_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  return SATD<4, 4>(pSrc1, src1Step, pSrc2, src2Step, pSATD);
}

// One 8x8 transform. With 8-bit differences every stage fits 16 bits (at most 64 * 255).
ZynStatus ZYNAPI zyniSAT8x8D_8u32s_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       int32_t* pSATD) {
  if (!pSrc1 || !pSrc2 || !pSATD) return StatusNullPointer;
  I16x8 d[8];
  for (int y = 0; y < 8; ++y) d[y] = DifferenceRow8(pSrc1 + ptrdiff_t(y) * src1Step, pSrc2 + ptrdiff_t(y) * src2Step);
  Hadamard8(d);
  simd::Transpose8x8(d);
  for (int i = 0; i < 4; ++i) Butterfly(d[i], d[i + 4]);
  for (int i : {0, 1, 4, 5}) Butterfly(d[i], d[i + 2]);
  I32x4 sum{};
  for (int i = 0; i < 8; i += 2) sum += SumAbsOfLastButterfly(d[i], d[i + 1]);
  *pSATD = simd::SumLanes(sum);
  return StatusOk;
}

// 16-bit samples: the differences wrap to 16 bits, and both stages run in 32 bits, exact for any of them.
ZynStatus ZYNAPI zyniSAT8x8D_16u32s_C1R(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2,
                                        int32_t src2Step, int32_t* pSATD) {
  if (!pSrc1 || !pSrc2 || !pSATD) return StatusNullPointer;
  I32x4 left[8], right[8];  // columns 0-3 and 4-7 of each row
  for (int y = 0; y < 8; ++y, pSrc1 = Advance(pSrc1, src1Step), pSrc2 = Advance(pSrc2, src2Step)) {
    const I16x8 d = simd::Cast<I16x8>(simd::Load<U16x8>(pSrc1) - simd::Load<U16x8>(pSrc2));
    left[y] = simd::WidenLo(d);
    right[y] = simd::WidenHi(d);
  }
  Hadamard8(left);
  Hadamard8(right);
  // Transpose the four 4x4 quarters in place; the two off the diagonal swap.
  I32x4 q[4][4];
  for (int i = 0; i < 4; ++i) q[0][i] = left[i], q[1][i] = right[i], q[2][i] = left[i + 4], q[3][i] = right[i + 4];
  for (auto& quarter : q) simd::Transpose4x4(quarter);
  for (int i = 0; i < 4; ++i) left[i] = q[0][i], left[i + 4] = q[1][i], right[i] = q[2][i], right[i + 4] = q[3][i];
  Hadamard8(left);
  Hadamard8(right);
  simd::U32x4 sum{};
  for (int i = 0; i < 8; ++i) sum += simd::Abs(left[i]) + simd::Abs(right[i]);
  *pSATD = int32_t(simd::SumLanes(sum));
  return StatusOk;
}

}  // extern "C"
