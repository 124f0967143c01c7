// The vector layer: the one header a kernel includes to compute on vectors.
//
// Write each kernel once over the types of simd/types.h and the operations below, called as simd::Name. Plain
// arithmetic on lanes (+ - * & | ^ << >> and comparisons) uses the operators; everything an operator cannot say
// (exact-width memory access, widening, saturating packs and sums, rounded means, sums of absolute differences,
// multiply-add of pairs, interleaves, transposes) is a named operation with the same bits in every build. The
// build picks the instruction set with ZYNQO_ISA (0 plain loops, 1 SSE2, 2 AVX2), never the kernel. Wide loops
// step by kWideBytes over the Wide* types; anything narrower than a vector goes through LoadLow and StoreLow,
// which never touch a byte past the block.
//
//   U8x16 a = simd::LoadLow<8>(src), b = simd::LoadLow<8>(ref);   // 8 pixels each, nothing beyond
//   I16x8 sum = simd::WidenLo(a) + simd::WidenLo(b);
//   I16x8 mean = (sum + simd::Splat<I16x8>(1)) >> 1;
//   U8x16 out = simd::PackUnsignedSat(mean, mean);
//   simd::StoreLow<8>(dst, out);
#pragma once

#include <cstring>

#include "simd/types.h"

#if !defined(ZYNQO_ISA)
#if defined(__SSE2__)
#define ZYNQO_ISA 1
#else
#define ZYNQO_ISA 0
#endif
#endif

#if ZYNQO_ISA >= 2 && !defined(__AVX2__)
#error "ZYNQO_ISA=2 needs a compiler that targets AVX2 (-march=x86-64-v3)"
#endif

#if ZYNQO_ISA >= 1
#include "simd/x86.h"
#else
#include "simd/portable.h"
#endif

namespace zynqo::simd {

#if ZYNQO_ISA >= 1
namespace isa = x86;
#else
namespace isa = portable;
#endif

using isa::Abs;
using isa::AbsDiff;
using isa::AddSat;
using isa::AlignBytes;
using isa::AllZero;
using isa::AnyNonZero;
using isa::Average;
using isa::Combine;
using isa::HighHalf;
using isa::HighHalves;
using isa::InterleaveHalves;
using isa::InterleaveHi;
using isa::InterleaveLo;
using isa::LeadingZeros;
using isa::Load;
using isa::LoadAligned;
using isa::LoadHalves;
using isa::LoadHigh;
using isa::LoadLow;
using isa::LoadSplat;
using isa::LowHalf;
using isa::Max;
using isa::MaxLane;
using isa::Min;
using isa::MoveMask;
using isa::MulAddBytePairs;
using isa::MulAddPairs;
using isa::MulHigh;
using isa::MulHighRound;
using isa::PackSignedSat;
using isa::PackUnsignedSat;
using isa::Select;
using isa::SelectScalar;
using isa::ShiftBytesDown;
using isa::ShiftBytesUp;
using isa::ShuffleBytes;
using isa::Sign;
using isa::SplatFirst;
using isa::Store;
using isa::StoreHigh;
using isa::StoreLow;
using isa::SubSat;
using isa::SumAbsDiff;
using isa::SumLanes;
using isa::SumWidened;
using isa::Transpose16x8;
using isa::Transpose4x4;
using isa::Transpose8x16;
using isa::Transpose8x8;
using isa::WidenAll;
using isa::WidenHi;
using isa::WidenLo;
using isa::WidenLowQuarter;

// Every lane set to x.
template <AnyVector V>
[[gnu::always_inline]] inline V Splat(LaneOf<V> x) {
  return V{} + x;
}

// Every lane set to the constant X. GCC 12 builds a uniform constant of an AVX2 build in three instructions (a move,
// a transfer and a broadcast) where one load from memory serves, as it does in the other builds; kernels that use
// one in each block of a macroblock take it from here. In AVX2 builds the empty asm hides the address of the lanes,
// so that the load stays a load.
template <AnyVector V, LaneOf<V> X>
[[gnu::always_inline]] inline V Constant() {
#if ZYNQO_ISA < 2
  return Splat<V>(X);
#else
  struct Lanes {
    alignas(sizeof(V)) LaneOf<V> v[kLanes<V>];
  };
  static constexpr Lanes kLanesOf = [] {
    Lanes l{};
    for (auto& x : l.v) x = X;
    return l;
  }();
  const void* p = kLanesOf.v;
  asm("" : "+r"(p));
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
#endif
}

// v as it stands: the compiler may not regroup the arithmetic before this point with that after it. A sum that an
// unrolled loop adds into then stays in one register, where GCC 12 may otherwise keep the partial sums of the first
// rounds on the stack and add them at the end.
template <AnyVector V>
[[gnu::always_inline]] inline void Settle(V& v) {
#if ZYNQO_ISA >= 1
  asm("" : "+x"(v));
#else
  (void)v;
#endif
}

// A pointer as it stands, likewise: the addresses formed from it after this point are not derived from those formed
// before, so that a kernel, not GCC 12's walk of an unrolled loop, decides how rows are addressed.
template <class T>
[[gnu::always_inline]] inline void Settle(T*& p) {
#if ZYNQO_ISA >= 1
  asm("" : "+r"(p));
#else
  (void)p;
#endif
}

// The same bits seen as another vector type of the same width.
template <AnyVector To, AnyVector From>
requires(sizeof(To) == sizeof(From)) [[gnu::always_inline]] inline To Cast(From v) {
  To r;
  std::memcpy(&r, &v, sizeof(To));
  return r;
}

// The low 64 bits of a, then the low 64 bits of b (in each 128-bit half); Hi64 the same of the high 64 bits: the
// interleaves of 64-bit lanes, for vectors of any lane type.
template <AnyVector V>
[[gnu::always_inline]] inline V Lo64(V a, V b) {
  using Quads = Vector<uint64_t, sizeof(V)>;
  return Cast<V>(InterleaveLo(Cast<Quads>(a), Cast<Quads>(b)));
}
template <AnyVector V>
[[gnu::always_inline]] inline V Hi64(V a, V b) {
  using Quads = Vector<uint64_t, sizeof(V)>;
  return Cast<V>(InterleaveHi(Cast<Quads>(a), Cast<Quads>(b)));
}

// Lanes converted one by one to lanes of another type with as many lanes, wrapping as unsigned conversion does.
// It suits narrowing of values known to fit; to widen, prefer WidenLo and WidenHi, which compile better.
template <AnyVector To, AnyVector From>
requires(kLanes<To> == kLanes<From>) [[gnu::always_inline]] inline To Convert(From v) {
  return __builtin_convertvector(v, To);
}

// A 4x4 block of 16-bit lanes as r01 = rows 0, 1 and r23 = rows 2, 3, transposed into columns 0, 1 and 2, 3; a
// 256-bit pair holds two blocks, one in each 128-bit half, each transposed on its own (the interleaves work per
// half). Unsigned lanes go through the same interleaves as the signed form.
template <AnyVector V>
requires(sizeof(LaneOf<V>) == 2 && !std::is_same_v<V, I16x8>)
    [[gnu::always_inline]] inline void Transpose4x4(V& r01, V& r23) {
  const V t0 = InterleaveLo(r01, r23), t1 = InterleaveHi(r01, r23);  // a0 c0 a1 c1 ..., b0 d0 b1 d1 ...
  r01 = InterleaveLo(t0, t1);
  r23 = InterleaveHi(t0, t1);
}

// Four rows of 16-bit lanes, each run of four lanes a row of its own 4x4 block (two blocks side by side in a 128-bit
// row, four in a 256-bit one): every block transposed on its own, rows in, columns out.
template <AnyVector V>
requires(sizeof(LaneOf<V>) == 2) [[gnu::always_inline]] inline void Transpose4x4(V (&rows)[4]) {
  using Pairs = Vector<uint32_t, sizeof(V)>;
  using Quads = Vector<uint64_t, sizeof(V)>;
  // Lines 0, 1 woven: block A's four pairs, then block B's; lines 2, 3 likewise.
  const Pairs t0 = Cast<Pairs>(InterleaveLo(rows[0], rows[1])), t1 = Cast<Pairs>(InterleaveHi(rows[0], rows[1]));
  const Pairs t2 = Cast<Pairs>(InterleaveLo(rows[2], rows[3])), t3 = Cast<Pairs>(InterleaveHi(rows[2], rows[3]));
  const Quads a0 = Cast<Quads>(InterleaveLo(t0, t2)), a1 = Cast<Quads>(InterleaveHi(t0, t2));
  const Quads b0 = Cast<Quads>(InterleaveLo(t1, t3)), b1 = Cast<Quads>(InterleaveHi(t1, t3));
  rows[0] = Cast<V>(InterleaveLo(a0, b0));
  rows[1] = Cast<V>(InterleaveHi(a0, b0));
  rows[2] = Cast<V>(InterleaveLo(a1, b1));
  rows[3] = Cast<V>(InterleaveHi(a1, b1));
}

// Four rows of 32-bit lanes, a 4x4 block in each 128-bit half, every block transposed on its own, rows in, columns
// out. I32x4 rows take the build's own form; the other types go through the same interleaves.
template <AnyVector V>
requires(sizeof(LaneOf<V>) == 4 && !std::is_same_v<V, I32x4>)
    [[gnu::always_inline]] inline void Transpose4x4(V (&rows)[4]) {
  using Quads = Vector<uint64_t, sizeof(V)>;
  const Quads t0 = Cast<Quads>(InterleaveLo(rows[0], rows[1])), t1 = Cast<Quads>(InterleaveLo(rows[2], rows[3]));
  const Quads t2 = Cast<Quads>(InterleaveHi(rows[0], rows[1])), t3 = Cast<Quads>(InterleaveHi(rows[2], rows[3]));
  rows[0] = Cast<V>(InterleaveLo(t0, t1));
  rows[1] = Cast<V>(InterleaveHi(t0, t1));
  rows[2] = Cast<V>(InterleaveLo(t2, t3));
  rows[3] = Cast<V>(InterleaveHi(t2, t3));
}

// An 8x8 block of 32-bit lanes, each row as its left and right 128-bit halves ([row][half]), transposed in place:
// each quarter on its own, then the two off-diagonal quarters swapped.
template <Vector128 V>
requires(sizeof(LaneOf<V>) == 4) [[gnu::always_inline]] inline void Transpose8x8(V (&rows)[8][2]) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      I32x4 q[4];
      for (int i = 0; i < 4; ++i) q[i] = Cast<I32x4>(rows[4 * a + i][b]);
      Transpose4x4(q);
      for (int i = 0; i < 4; ++i) rows[4 * a + i][b] = Cast<V>(q[i]);
    }
  for (int i = 0; i < 4; ++i) {
    const V t = rows[i][1];
    rows[i][1] = rows[4 + i][0];
    rows[4 + i][0] = t;
  }
}

// Two 8x8 blocks side by side, one in each 128-bit half of the rows, each transposed on its own (the interleaves
// work per half).
[[gnu::always_inline]] inline void Transpose8x8(I16x16 (&rows)[8]) {
  I32x8 a[8];
  I64x4 b[8];
  for (int i = 0; i < 4; ++i) {
    a[i] = Cast<I32x8>(InterleaveLo(rows[2 * i], rows[2 * i + 1]));
    a[i + 4] = Cast<I32x8>(InterleaveHi(rows[2 * i], rows[2 * i + 1]));
  }
  for (int h = 0; h < 8; h += 4) {
    b[h + 0] = Cast<I64x4>(InterleaveLo(a[h + 0], a[h + 1]));
    b[h + 1] = Cast<I64x4>(InterleaveHi(a[h + 0], a[h + 1]));
    b[h + 2] = Cast<I64x4>(InterleaveLo(a[h + 2], a[h + 3]));
    b[h + 3] = Cast<I64x4>(InterleaveHi(a[h + 2], a[h + 3]));
  }
  for (int h = 0; h < 8; h += 4) {
    rows[h + 0] = Cast<I16x16>(InterleaveLo(b[h + 0], b[h + 2]));
    rows[h + 1] = Cast<I16x16>(InterleaveHi(b[h + 0], b[h + 2]));
    rows[h + 2] = Cast<I16x16>(InterleaveLo(b[h + 1], b[h + 3]));
    rows[h + 3] = Cast<I16x16>(InterleaveHi(b[h + 1], b[h + 3]));
  }
}

// The low eight bytes of eight rows in, their eight columns out, each widened to 16-bit lanes (lane i from row i).
// 256-bit vectors hold two such blocks, one in each 128-bit half, each transposed on its own (the interleaves work
// per half).
template <class V8, class V16>
requires(sizeof(V8) == sizeof(V16) && std::is_same_v<LaneOf<V8>, uint8_t> && std::is_same_v<LaneOf<V16>, int16_t>)
    [[gnu::always_inline]] inline void TransposeBytes8x8(const V8 (&rows)[8], V16 (&columns)[8]) {
  using U16 = Vector<uint16_t, sizeof(V8)>;
  using U32 = Vector<uint32_t, sizeof(V8)>;
  U16 a[4];
  U32 b[4];
  for (int i = 0; i < 4; ++i) a[i] = Cast<U16>(InterleaveLo(rows[2 * i], rows[2 * i + 1]));
  // b[0], b[1]: columns 0..3 and 4..7 of rows 0..3; b[2], b[3] the same of rows 4..7.
  for (int h = 0; h < 2; ++h) {
    b[2 * h] = Cast<U32>(InterleaveLo(a[2 * h], a[2 * h + 1]));
    b[2 * h + 1] = Cast<U32>(InterleaveHi(a[2 * h], a[2 * h + 1]));
  }
  for (int k = 0; k < 2; ++k) {
    const V8 lo = Cast<V8>(InterleaveLo(b[k], b[k + 2]));  // columns 4k, 4k + 1
    const V8 hi = Cast<V8>(InterleaveHi(b[k], b[k + 2]));  // columns 4k + 2, 4k + 3
    columns[4 * k] = WidenLo(lo), columns[4 * k + 1] = WidenHi(lo);
    columns[4 * k + 2] = WidenLo(hi), columns[4 * k + 3] = WidenHi(hi);
  }
}

// A 16x16 byte transpose in four rounds of interleaves: rows in, columns out.
[[gnu::always_inline]] inline void Transpose16x16(U8x16 (&v)[16]) {
  U8x16 a[16];
  for (int i = 0; i < 8; ++i) {
    a[2 * i] = InterleaveLo(v[i], v[i + 8]);
    a[2 * i + 1] = InterleaveHi(v[i], v[i + 8]);
  }
  for (int i = 0; i < 8; ++i) {
    v[2 * i] = InterleaveLo(a[i], a[i + 8]);
    v[2 * i + 1] = InterleaveHi(a[i], a[i + 8]);
  }
  for (int i = 0; i < 8; ++i) {
    a[2 * i] = InterleaveLo(v[i], v[i + 8]);
    a[2 * i + 1] = InterleaveHi(v[i], v[i + 8]);
  }
  for (int i = 0; i < 8; ++i) {
    v[2 * i] = InterleaveLo(a[i], a[i + 8]);
    v[2 * i + 1] = InterleaveHi(a[i], a[i + 8]);
  }
}

// The low 16 bits of every 32-bit lane, sign-extended to the whole lane: the value a 16-bit variable would keep.
template <AnyVector V>
requires(sizeof(LaneOf<V>) == 4) [[gnu::always_inline]] inline Vector<int32_t, sizeof(V)> SignExtend16(V v) {
  using Unsigned = Vector<uint32_t, sizeof(V)>;
  return Cast<Vector<int32_t, sizeof(V)>>(Cast<Unsigned>(v) << 16) >> 16;
}

// Every lane limited to lo .. hi (lane by lane; lo <= hi).
template <AnyVector V>
[[gnu::always_inline]] inline V Clamp(V v, V lo, V hi) {
  return Min(Max(v, lo), hi);
}

}  // namespace zynqo::simd
