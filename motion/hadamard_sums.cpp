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

// |x| summed pairwise into 32-bit lanes; x must not hold -32768.
[[gnu::always_inline]] inline I32x4 SumAbs(I16x8 x) {
  return simd::MulAddPairs(simd::Cast<I16x8>(simd::Abs(x)), simd::Splat<I16x8>(1));
}

// Up to four 4x4 difference blocks: g[0..3] the rows of blocks A (lanes 0-3) and B (lanes 4-7), g[4..7] those of
// C and D. Rows are transformed lane by lane, the transpose turns columns into vectors, and they are transformed
// the same way. Every coefficient of 8-bit differences stays within 16 * 255.
[[gnu::always_inline]] inline I32x4 SumAbsHadamard4x4Quad(I16x8 (&g)[8]) {
  Hadamard4(g[0], g[1], g[2], g[3]);
  Hadamard4(g[4], g[5], g[6], g[7]);
  simd::Transpose8x8(g);
  Hadamard4(g[0], g[1], g[2], g[3]);
  Hadamard4(g[4], g[5], g[6], g[7]);
  I32x4 sum{};
  for (const I16x8& v : g) sum += SumAbs(v);
  return sum;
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
  if constexpr (W == 4) {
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
  } else {
    // Eight columns of two bands of four rows (one band for 8x4), or sixteen columns of one band.
    constexpr int kRowsPerStep = W == 16 ? 4 : 8;
    for (int y0 = 0; y0 < H; y0 += kRowsPerStep) {
      I16x8 g[8] = {};
      for (int y = 0; y < kRowsPerStep && y0 + y < H; ++y) {
        const uint8_t* a = pSrc1 + (y0 + y) * step1;
        const uint8_t* b = pSrc2 + (y0 + y) * step2;
        if constexpr (W == 16) {
          g[y] = DifferenceRow8(a, b);
          g[y + 4] = DifferenceRow8(a + 8, b + 8);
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
  Hadamard8(d);
  I32x4 sum{};
  for (const I16x8& v : d) sum += SumAbs(v);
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
