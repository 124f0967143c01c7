// The 2-4-8 DCT of IEC 61834-2 (without its coefficient weighting): the inverse, the inverse reduced to a
// 4x4 block, and the forward transform. Each pass works on eight lanes at once: the block is transposed so
// that one vector holds one coefficient of every row, and transposed back for the column pass.
#include "dv/block_arithmetic.h"
#include "zynqo/dv.h"

namespace zynqo::dv {
namespace {

using simd::I16x8;
using simd::I32x4;

// The inverse constants: floor(2^14 sqrt(2) cos(k pi / 16)), rounded down as the standard's decoder does,
// and floor(2^14 cos(pi / 4)).
constexpr int16_t kI1 = 22725, kI2 = 21406, kI3 = 19265, kI4 = 16384, kI5 = 12872, kI6 = 8866, kI7 = 4520;
constexpr int32_t kHalfSqrt2 = 11585;

constexpr I16x8 Pair(int16_t a, int16_t b) { return I16x8{a, b, a, b, a, b, a, b}; }

// a x ka + b x kb for the four lanes of the low (Half 0) or high half of a and b: exact in 32 bits.
template <int Half>
[[gnu::always_inline]] inline I32x4 Dot(I16x8 a, I16x8 b, I16x8 k) {
  return simd::MulAddPairs(Half ? simd::InterleaveHi(a, b) : simd::InterleaveLo(a, b), k);
}

// The row pass on four rows (the low or high half of each column vector c[0..7]); x[0..7] receive the
// eight samples of each row before rounding.
template <int Half>
[[gnu::always_inline]] inline void InverseRows(const I16x8 (&c)[8], I32x4 (&x)[8]) {
  const I32x4 t1 = Dot<Half>(c[1], c[7], Pair(kI1, kI7)), t2 = Dot<Half>(c[1], c[7], Pair(kI7, -kI1));
  const I32x4 t3 = Dot<Half>(c[3], c[5], Pair(kI3, kI5)), t4 = Dot<Half>(c[3], c[5], Pair(-kI5, kI3));
  const I32x4 u0 = Dot<Half>(c[0], c[4], Pair(kI4, kI4)), u3 = Dot<Half>(c[0], c[4], Pair(kI4, -kI4));
  const I32x4 u1 = Dot<Half>(c[2], c[6], Pair(kI2, kI6)), u2 = Dot<Half>(c[2], c[6], Pair(kI6, -kI2));
  const I32x4 k = simd::Splat<I32x4>(kHalfSqrt2), round = simd::Splat<I32x4>(1024);
  const I32x4 o0 = AddWrap(t1, t3), o3 = AddWrap(t2, t4);
  const I32x4 o1 = MulWrap(AddWrap(SubWrap(SubWrap(AddWrap(t1, t2), t3), t4), round) >> 11, k) >> 3;
  const I32x4 o2 = MulWrap(AddWrap(AddWrap(SubWrap(SubWrap(t1, t2), t3), t4), round) >> 11, k) >> 3;
  const I32x4 e0 = AddWrap(u0, u1), e3 = SubWrap(u0, u1), e1 = AddWrap(u3, u2), e2 = SubWrap(u3, u2);
  x[0] = AddWrap(e0, o0), x[7] = SubWrap(e0, o0);
  x[1] = AddWrap(e1, o1), x[6] = SubWrap(e1, o1);
  x[2] = AddWrap(e2, o2), x[5] = SubWrap(e2, o2);
  x[3] = AddWrap(e3, o3), x[4] = SubWrap(e3, o3);
}

// The 4-point inverse of one field (rows y[0..3], lanes = columns), rounded by 2^17; the sums stay within
// 32 bits for every input.
[[gnu::always_inline]] inline void InverseField(const I16x8* y, I16x8* out) {
  I32x4 r[2][4];
  auto half = [&]<int Half>(I32x4(&o)[4]) {
    const I32x4 a = Dot<Half>(y[0], y[2], Pair(kI4, kI4)), b = Dot<Half>(y[0], y[2], Pair(kI4, -kI4));
    const I32x4 p = Dot<Half>(y[1], y[3], Pair(kI2, kI6)), q = Dot<Half>(y[1], y[3], Pair(kI6, -kI2));
    const I32x4 round = simd::Splat<I32x4>(65536);
    o[0] = (a + p + round) >> 17, o[1] = (b + q + round) >> 17;
    o[2] = (b - q + round) >> 17, o[3] = (a - p + round) >> 17;
  };
  half.template operator()<0>(r[0]);
  half.template operator()<1>(r[1]);
  for (int z = 0; z < 4; ++z) out[z] = simd::PackSignedSat(r[0][z], r[1][z]);
}

// The inverse transform; rows[r] receives output row r.
[[gnu::always_inline]] inline void Inverse(const int16_t* block, I16x8 (&rows)[8]) {
  I16x8 c[8];
  for (int i = 0; i < 8; ++i) c[i] = simd::Load<I16x8>(block + 8 * i);
  simd::Transpose8x8(c);
  I32x4 lo[8], hi[8];
  InverseRows<0>(c, lo);
  InverseRows<1>(c, hi);
  const I32x4 round = simd::Splat<I32x4>(8192);
  for (int i = 0; i < 8; ++i)
    c[i] = simd::PackSignedSat(Low16After<14>(AddWrap(lo[i], round)), Low16After<14>(AddWrap(hi[i], round)));
  simd::Transpose8x8(c);
  I16x8 a[4], b[4];
  InverseField(c, a);
  InverseField(c + 4, b);
  for (int z = 0; z < 4; ++z) {
    const simd::U16x8 ua = simd::Cast<simd::U16x8>(a[z]), ub = simd::Cast<simd::U16x8>(b[z]);
    rows[2 * z] = simd::Cast<I16x8>(ua + ub);
    rows[2 * z + 1] = simd::Cast<I16x8>(ua - ub);
  }
}

void InverseInPlace(int16_t* block) {
  I16x8 rows[8];
  Inverse(block, rows);
  for (int r = 0; r < 8; ++r) simd::Store(block + 8 * r, rows[r]);
}

// Each 2x2 group of the inverse averaged, truncating toward zero, into a 4x4 block over values 0 to 15.
void InverseReduced(int16_t* block) {
  I16x8 rows[8];
  Inverse(block, rows);
  I32x4 means[4];
  for (int r = 0; r < 4; ++r) {
    const I32x4 s = simd::SumWidened(rows[2 * r]) + simd::SumWidened(rows[2 * r + 1]);
    means[r] = (s + ((s >> 31) & 3)) >> 2;
  }
  for (int r = 2; r < 8; ++r) simd::Store(block + 8 * r, rows[r]);
  simd::Store(block, simd::PackSignedSat(means[0], means[1]));
  simd::Store(block + 8, simd::PackSignedSat(means[2], means[3]));
}

// The forward constants, rows 1 to 4 of the table: odd intermediate rows take round(2^14 cos(pi / 8)
// cos(k pi / 16)), even ones round(2^13 sqrt(2) cos(k pi / 16)), k = 1 .. 7.
struct ForwardConstants {
  int32_t c[8];
};
constexpr ForwardConstants kOdd{{0, 14846, 13985, 12586, 10703, 8410, 5793, 2953}};
constexpr ForwardConstants kEven{{0, 11363, 10703, 9633, 8192, 6436, 4433, 2260}};
constexpr int kRotation = 27146;  // round(2^16 tan(pi / 8))

// Weight m, k of an even output (Odd false) or an odd one, as a signed index into the constants.
constexpr int kWeights[4][8] = {
    {4, 4, 4, 4, 1, 3, 5, 7}, {2, 6, -6, -2, 3, -7, -1, -5}, {4, -4, -4, 4, 5, -1, 7, 3}, {6, -2, 2, -6, 7, -5, 3, -1}};

constexpr int32_t Weight(const ForwardConstants& k, int index) { return index < 0 ? -k.c[-index] : k.c[index]; }

// Lanes of a row-pass weight for intermediate rows v, v + 1, v + 2, v + 3 (v even).
constexpr I32x4 WeightLanes(int m, int k) {
  return I32x4{Weight(kEven, kWeights[m][k]), Weight(kOdd, kWeights[m][k]), Weight(kEven, kWeights[m][k]),
               Weight(kOdd, kWeights[m][k])};
}

// R(u) = (27146 u + 32768) >> 16.
[[gnu::always_inline]] inline I32x4 Rotate(I32x4 u) {
  return AddWrap(MulWrap(u, simd::Splat<I32x4>(kRotation)), simd::Splat<I32x4>(32768)) >> 16;
}

[[gnu::always_inline]] inline I16x8 Wrap16(I32x4 lo, I32x4 hi) {
  return simd::PackSignedSat(Low16After<0>(lo), Low16After<0>(hi));
}

void Forward(int16_t* block) {
  // Column pass: lanes are columns, four at a time.
  I16x8 q[8];
  {
    I32x4 s[2][4], d[2][4];
    for (int z = 0; z < 4; ++z) {
      const I16x8 p0 = simd::Load<I16x8>(block + 16 * z), p1 = simd::Load<I16x8>(block + 16 * z + 8);
      const I32x4 l0 = simd::WidenLo(p0), l1 = simd::WidenLo(p1), h0 = simd::WidenHi(p0), h1 = simd::WidenHi(p1);
      s[0][z] = l0 + l1, d[0][z] = l0 - l1, s[1][z] = h0 + h1, d[1][z] = h0 - h1;
    }
    I32x4 f[2][8];
    for (int h = 0; h < 2; ++h)
      for (int part = 0; part < 2; ++part) {
        const I32x4* a = part ? d[h] : s[h];
        I32x4* out = f[h] + 4 * part;
        out[0] = AddWrap(AddWrap(a[0], a[1]), AddWrap(a[2], a[3]));
        out[1] = AddWrap(SubWrap(a[0], a[3]), Rotate(SubWrap(a[1], a[2])));
        out[2] = SubWrap(AddWrap(a[0], a[3]), AddWrap(a[1], a[2]));
        out[3] = SubWrap(Rotate(SubWrap(a[0], a[3])), SubWrap(a[1], a[2]));
      }
    for (int v = 0; v < 8; ++v) q[v] = Wrap16(f[0][v], f[1][v]);
  }
  // Row pass: lanes are intermediate rows after the transpose.
  simd::Transpose8x8(q);
  I32x4 out[2][8];
  for (int h = 0; h < 2; ++h) {
    I32x4 e[4], o[4];
    for (int k = 0; k < 4; ++k) {
      const I32x4 a = h ? simd::WidenHi(q[k]) : simd::WidenLo(q[k]);
      const I32x4 b = h ? simd::WidenHi(q[7 - k]) : simd::WidenLo(q[7 - k]);
      e[k] = a + b, o[k] = a - b;
    }
    for (int m = 0; m < 4; ++m) {
      I32x4 even = simd::Splat<I32x4>(32768), odd = even;
      for (int k = 0; k < 4; ++k) {
        even = AddWrap(even, MulWrap(e[k], WeightLanes(m, k)));
        odd = AddWrap(odd, MulWrap(o[k], WeightLanes(m, 4 + k)));
      }
      out[h][2 * m] = even >> 16, out[h][2 * m + 1] = odd >> 16;
    }
  }
  I16x8 rows[8];
  for (int c = 0; c < 8; ++c) rows[c] = Wrap16(out[0][c], out[1][c]);
  simd::Transpose8x8(rows);
  for (int v = 0; v < 8; ++v) simd::Store(block + 8 * v, rows[v]);
}

}  // namespace
}  // namespace zynqo::dv

using namespace zynqo;

extern "C" ZynStatus ZYNAPI zyniDCT2x4x8Inv_16s_C1I(int16_t* pSrcDst) {
  if (!pSrcDst) return StatusNullPointer;
  dv::InverseInPlace(pSrcDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDCT8x4x2To4x4Inv_DV_16s_C1I(int16_t* pSrcDst) {
  if (!pSrcDst) return StatusNullPointer;
  dv::InverseReduced(pSrcDst);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniDCT2x4x8Frw_16s_C1I(int16_t* pSrcDst) {
  if (!pSrcDst) return StatusNullPointer;
  dv::Forward(pSrcDst);
  return StatusOk;
}
