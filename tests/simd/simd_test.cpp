// Holds the x86 form of every operation to its lane-by-lane form, on random lanes and on the extremes where
// saturation, sign and wrapping go wrong. The lane-by-lane form is in turn pinned by a few worked values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "simd/double_precision.h"
#include "simd/portable.h"
#include "simd/simd.h"
#if defined(__SSE2__)
#include "simd/x86.h"
#endif

namespace {

using namespace zynqo::simd;
namespace simd = zynqo::simd;

// Bytes appear in memory order, with a space after each full 16 except at the end, so a 256-bit
// vector reads as its two 128-bit halves.
std::string Hex(const void* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", static_cast<const uint8_t*>(p)[i]);
    s += b;
    if (i % 16 == 15 && i + 1 < n) s += ' ';
  }
  return s;
}

// Lanes that break saturating, signed and wrapping arithmetic.
template <class L>
L Extreme(int k, int lane) {
  // Callers draw k from 0 to 6; the default case therefore stands for 6.
  switch (k) {
    case 0:
      return L(0);
    case 1:
      return std::numeric_limits<L>::max();
    case 2:
      return std::numeric_limits<L>::min();
    // For unsigned lanes this equals the maximum; for signed ones it is the all-ones pattern that
    // the maximum does not give.
    case 3:
      return L(-1);
    case 4:
      // Neighbouring lanes get opposite extremes, which matters to operations that combine
      // adjacent lanes.
      return lane % 2 ? std::numeric_limits<L>::min() : std::numeric_limits<L>::max();
    case 5:
      return L(1);
    default: {
      // Filling bytes instead of writing a literal gives the alternating bit pattern at any lane
      // width.
      L x;
      std::memset(&x, 0x55, sizeof x);
      return x;
    }
  }
}

// Mode 0: random bytes; 1: each lane random or extreme; 2: every lane the same extreme.
template <AnyVector V>
void Fill(V& v, std::mt19937& rng, int mode) {
  using L = LaneOf<V>;
  // Only mode 2 uses this draw: one extreme shared by all lanes, so that whole-vector cases such
  // as all zeros really occur.
  const int k = int(rng() % 7);
  for (int i = 0; i < kLanes<V>; ++i) {
    // Mode 1 tosses a coin for each lane, which puts ordinary values beside extremes in the same
    // vector.
    if (mode == 0 || (mode == 1 && rng() % 2)) {
      // Two 32-bit draws supply 64 bits, enough for the widest lane; memcpy takes as many bytes as
      // the lane has.
      uint64_t r = uint64_t(rng()) << 32 | rng();
      L x;
      std::memcpy(&x, &r, sizeof x);
      v[i] = x;
    } else {
      v[i] = Extreme<L>(mode == 1 ? int(rng() % 7) : k, i);
    }
  }
}
// Each vector of the array makes its own draws, so in mode 2 one row may be all zeros while the
// next is all maximum.
template <class V, size_t N>
void Fill(std::array<V, N>& a, std::mt19937& rng, int mode) {
  for (auto& v : a) Fill(v, rng, mode);
}

// Puts each argument on a line of its own in the failure message.
template <class T>
void Append(std::string& s, const T& x) {
  s += Hex(&x, sizeof x) + "\n";
}

// Calls both forms on the same arguments, many times over, and compares the bits of the results.
template <class... Args, class X86, class Portable>
void Compare(const char* name, X86 x86_form, Portable portable_form) {
  // The fixed seed restarts for each operation, so a failure repeats however many comparisons ran
  // before it.
  std::mt19937 rng(20240601);
  // The remainder of the trial number picks the fill mode, which gives each of the three modes
  // 1000 trials.
  for (int trial = 0; trial < 3000; ++trial) {
    std::tuple<Args...> args;
    std::apply([&](auto&... a) { (Fill(a, rng, trial % 3), ...); }, args);
    // The callables passed to Compare take their arguments by value, so an operation that works in
    // place changes a copy and the second form still sees the same input.
    const auto expected = std::apply(portable_form, args);
    const auto actual = std::apply(x86_form, args);
    // Equal types are required at compile time: memcmp alone would accept signed lanes in place of
    // unsigned ones with the same bits.
    static_assert(std::is_same_v<decltype(expected), decltype(actual)>);
    // Comparing raw bytes works alike for vectors, arrays of vectors and scalar results, whereas
    // == on vectors yields a vector of lane masks.
    if (std::memcmp(&expected, &actual, sizeof expected) != 0) {
      std::string in;
      std::apply([&](const auto&... a) { (Append(in, a), ...); }, args);
      ADD_FAILURE() << name << " with arguments\n"
                    << in << "gives " << Hex(&actual, sizeof actual) << "\nnot      "
                    << Hex(&expected, sizeof expected);
      // One report per operation is enough; going on could repeat it for up to 3000 trials.
      return;
    }
  }
}

// The types are given to operator() explicitly because the lambdas take no parameter from which V
// could be deduced.
template <class... T, class F>
void ForTypes(F f) {
  (f.template operator()<T>(), ...);
}

// Turns the sequence's values into template arguments, as needed for byte counts that must be
// compile-time constants.
template <int... N, class F>
void ForInts(std::integer_sequence<int, N...>, F f) {
  (f.template operator()<N>(), ...);
}

#if defined(__SSE2__)

// Both forms of one operation, as two generic callables.
#define BOTH(...) \
#__VA_ARGS__, [](auto... a) { return x86::__VA_ARGS__(a...); }, [](auto... a) { return portable::__VA_ARGS__(a...); }

// Signed and unsigned lanes of 8, 16, 32 and 64 bits, each in a 128-bit and a 256-bit vector. The
// list is a macro so that it can be pasted into a template argument list.
#define ALL_INT_VECTORS \
  U8x16, I8x16, U16x8, I16x8, U32x4, I32x4, U64x2, I64x2, U8x32, I8x32, U16x16, I16x16, U32x8, I32x8, U64x4, I64x4

// Adapts an in-place transposition of a C array to Compare, which needs a callable that takes
// values and returns a result. The rows are copied into m, transposed there and copied back, so
// all N rows are compared.
template <class V, size_t N>
struct Transposed {
  template <class F>
  auto operator()(F f) const {
    return [f](std::array<V, N> rows) {
      V m[N];
      for (size_t i = 0; i < N; ++i) m[i] = rows[i];
      f(m);
      for (size_t i = 0; i < N; ++i) rows[i] = m[i];
      return rows;
    };
  }
};

TEST(SimdTest, X86FormGivesTheBitsOfThePortableForm) {
  ForTypes<U8x16, I8x16, I16x8, U16x8, U8x32, I8x32, I16x16, U16x16>([]<class V>() {
    Compare<V>(BOTH(WidenLo));
    Compare<V>(BOTH(WidenHi));
  });
  ForTypes<U8x16, I8x16, I16x8, U16x8>([]<class V>() { Compare<V>(BOTH(WidenAll)); });
  ForTypes<U8x16, I8x16>([]<class V>() { Compare<V>(BOTH(WidenLowQuarter)); });
  ForTypes<I16x8, I32x4, I16x16, I32x8>([]<class V>() {
    Compare<V, V>(BOTH(PackUnsignedSat));
    Compare<V, V>(BOTH(PackSignedSat));
  });
  ForTypes<U8x16, I8x16, U16x8, I16x8, U8x32, I8x32, U16x16, I16x16>([]<class V>() {
    Compare<V, V>(BOTH(AddSat));
    Compare<V, V>(BOTH(SubSat));
  });
  ForTypes<U8x16, U16x8, U8x32, U16x16>([]<class V>() {
    Compare<V, V>(BOTH(Average));
    Compare<V, V>(BOTH(AbsDiff));
  });
  ForTypes<U8x16, I16x8, U16x8, I32x4, U8x32, I16x16, U16x16, I32x8>([]<class V>() {
    Compare<V, V>(BOTH(Min));
    Compare<V, V>(BOTH(Max));
  });
  ForTypes<I8x16, I16x8, I32x4, I8x32, I16x16, I32x8>([]<class V>() { Compare<V>(BOTH(Abs)); });
  ForTypes<U8x16, U8x32>([]<class V>() {
    Compare<V, V>(BOTH(SumAbsDiff));
    Compare<V>(BOTH(MoveMask));
  });
  // The first operand has unsigned bytes and the second signed ones, so the two types are spelled
  // out instead of going through ForTypes with a single V.
  Compare<U8x16, I8x16>(BOTH(MulAddBytePairs));
  Compare<U8x32, I8x32>(BOTH(MulAddBytePairs));
  ForTypes<I16x8, I16x16>([]<class V>() {
    Compare<V, V>(BOTH(MulAddPairs));
    Compare<V, V>(BOTH(MulHigh));
    Compare<V, V>(BOTH(MulHighRound));
    Compare<V, V>(BOTH(Sign));
    Compare<V>(BOTH(SumWidened));
  });
  Compare<I16x8>(BOTH(MaxLane));
  // SelectScalar is exercised with masks of all zeros or all ones only; nothing here fixes its
  // result for a mixed mask.
  for (const uint32_t mask : {0u, ~0u})
    for (const uint32_t a : {0u, 1u, 0x80000000u, ~0u})
      EXPECT_EQ(x86::SelectScalar(mask, a, 12345u), portable::SelectScalar(mask, a, 12345u));
  // The highest set bit is at position bit, with the bits below it clear, only the lowest set, or
  // all set. For bit 4 and all set, x is 31 and the answer 27. The lower bits must not matter, and
  // zero is never passed.
  for (int bit = 0; bit < 32; ++bit)
    for (const uint32_t below : {0u, 1u, ~0u}) {
      const uint32_t x = 1u << bit | (below & ((1u << bit) - 1));
      EXPECT_EQ(x86::LeadingZeros(x), uint32_t(31 - bit)) << std::hex << x;
      EXPECT_EQ(portable::LeadingZeros(x), uint32_t(31 - bit)) << std::hex << x;
    }
  // The 64-bit overload gets the same patterns; the one being shifted must itself be 64 bits wide,
  // since bit runs to 63. Bit 40 gives 23.
  for (int bit = 0; bit < 64; ++bit)
    for (const uint64_t below : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) {
      const uint64_t x = uint64_t{1} << bit | (below & ((uint64_t{1} << bit) - 1));
      EXPECT_EQ(x86::LeadingZeros(x), uint32_t(63 - bit)) << std::hex << x;
      EXPECT_EQ(portable::LeadingZeros(x), uint32_t(63 - bit)) << std::hex << x;
    }
  ForTypes<U16x8, U16x16>([]<class V>() { Compare<V, V>(BOTH(MulHigh)); });
  // Random lanes go into all three arguments, so the two forms of Select must also agree on masks
  // whose lanes are mixed bits. AnyNonZero and AllZero meet a zero vector mainly in mode 2, where
  // about one trial in seven draws it.
  ForTypes<ALL_INT_VECTORS>([]<class V>() {
    Compare<V, V, V>(BOTH(Select));
    Compare<V>(BOTH(AnyNonZero));
    Compare<V>(BOTH(AllZero));
    Compare<V, V>(BOTH(InterleaveLo));
    Compare<V, V>(BOTH(InterleaveHi));
  });
  ForTypes<U8x32, I16x16, U64x4>([]<class V>() {
    Compare<V>(BOTH(LowHalf));
    Compare<V>(BOTH(HighHalf));
    Compare<HalfOf<V>, HalfOf<V>>(BOTH(Combine));
    Compare<V, V>(BOTH(HighHalves));
    Compare<V>(BOTH(InterleaveHalves));
  });
  ForTypes<U64x2, I64x2, U32x4, I32x4, U64x4, I64x4, U32x8, I32x8>([]<class V>() { Compare<V>(BOTH(SumLanes)); });
  ForTypes<U8x16, I8x16, U8x32>([]<class V>() { Compare<V, V>(BOTH(ShuffleBytes)); });
  ForTypes<U8x16, I16x8, U8x32>([]<class V>() {
    // Seventeen values run from 0 to 16 inclusive, covering both ends: no movement at all and a
    // move by a whole 128-bit half.
    ForInts(std::make_integer_sequence<int, 17>{}, []<int N>() {
      Compare<V>(BOTH(ShiftBytesDown<N>));
      Compare<V>(BOTH(ShiftBytesUp<N>));
      Compare<V, V>(BOTH(AlignBytes<N>));
    });
  });

  // This overload changes both arguments through references, so the wrappers return the two
  // vectors together for comparison.
  Compare<I16x8, I16x8>(
      "Transpose4x4(I16x8&, I16x8&)",
      [](I16x8 a, I16x8 b) {
        x86::Transpose4x4(a, b);
        return std::array{a, b};
      },
      [](I16x8 a, I16x8 b) {
        portable::Transpose4x4(a, b);
        return std::array{a, b};
      });
  Compare<std::array<I32x4, 4>>("Transpose4x4(I32x4[4])", Transposed<I32x4, 4>{}([](auto& m) { x86::Transpose4x4(m); }),
                                Transposed<I32x4, 4>{}([](auto& m) { portable::Transpose4x4(m); }));
  Compare<std::array<I16x8, 8>>("Transpose8x8", Transposed<I16x8, 8>{}([](auto& m) { x86::Transpose8x8(m); }),
                                Transposed<I16x8, 8>{}([](auto& m) { portable::Transpose8x8(m); }));
  // Sixteen rows go in and eight come out through a separate array, a shape Transposed cannot
  // express. to_array copies the local result so that it can be returned.
  const auto transpose16x8 = [](auto f) {
    return [f](std::array<U8x16, 16> rows) {
      U8x16 in[16], out[8];
      for (int i = 0; i < 16; ++i) in[i] = rows[i];
      f(in, out);
      return std::to_array(out);
    };
  };
  Compare<std::array<U8x16, 16>>("Transpose16x8", transpose16x8([](auto& i, auto& o) { x86::Transpose16x8(i, o); }),
                                 transpose16x8([](auto& i, auto& o) { portable::Transpose16x8(i, o); }));
  // The opposite shape: eight rows of sixteen bytes become sixteen vectors.
  const auto transpose8x16 = [](auto f) {
    return [f](std::array<U8x16, 8> rows) {
      U8x16 in[8], out[16];
      for (int i = 0; i < 8; ++i) in[i] = rows[i];
      f(in, out);
      return std::to_array(out);
    };
  };
  Compare<std::array<U8x16, 8>>("Transpose8x16", transpose8x16([](auto& i, auto& o) { x86::Transpose8x16(i, o); }),
                                transpose8x16([](auto& i, auto& o) { portable::Transpose8x16(i, o); }));
}

// Buffers of exactly the width asked for: the sanitizer build sees any byte read or written beyond it.
TEST(SimdTest, MemoryAccessTouchesExactlyTheBytesAsked) {
  std::mt19937 rng(7);
  const auto check = [&]<int Bytes>() {
    std::vector<uint8_t> src(Bytes);
    for (auto& b : src) b = uint8_t(rng());
    const U8x16 low = x86::LoadLow<Bytes>(src.data());
    // All 16 bytes are compared, so the forms must also agree on the part of the vector that was
    // not loaded.
    EXPECT_EQ(Hex(&low, 16), Hex(std::array{portable::LoadLow<Bytes>(src.data())}.data(), 16)) << Bytes;
    std::vector<uint8_t> a(Bytes), b(Bytes);
    U8x16 v;
    Fill(v, rng, 0);
    x86::StoreLow<Bytes>(a.data(), v);
    portable::StoreLow<Bytes>(b.data(), v);
    EXPECT_EQ(a, b) << Bytes;
    // Agreement alone would hide an error common to both forms; this ties the stored bytes to the
    // first bytes of v.
    EXPECT_EQ(0, std::memcmp(a.data(), &v, Bytes)) << Bytes;
  };
  check.operator()<2>();
  check.operator()<4>();
  check.operator()<8>();
  {
    U8x16 v;
    Fill(v, rng, 0);
    std::vector<uint8_t> a(8), b(8);
    x86::StoreHigh<8>(a.data(), v);
    portable::StoreHigh<8>(b.data(), v);
    EXPECT_EQ(a, b);
    // The stored bytes must be bytes 8 to 15 of v, its upper half in memory order.
    EXPECT_EQ(0, std::memcmp(a.data(), reinterpret_cast<const uint8_t*>(&v) + 8, 8));
    const U8x16 x = x86::LoadHigh<8>(v, a.data()), y = portable::LoadHigh<8>(v, a.data());
    EXPECT_EQ(Hex(&x, 16), Hex(&y, 16));
    // LoadHigh replaces just the upper eight bytes: the lower ones come from v, the upper ones
    // from memory.
    EXPECT_EQ(0, std::memcmp(&x, &v, 8));
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const uint8_t*>(&x) + 8, a.data(), 8));
  }
  ForTypes<U8x32, I16x16>([]<class V>() {
    // Two rows of 16 bytes, apart and misaligned, each read exactly (the sanitizer build sees any byte more).
    std::vector<uint8_t> lo(16), hi(16);
    for (size_t i = 0; i < 16; ++i) lo[i] = uint8_t(i * 37 + 1), hi[i] = uint8_t(i * 11 + 200);
    const V x = x86::LoadHalves<V>(lo.data(), hi.data()), y = portable::LoadHalves<V>(lo.data(), hi.data());
    EXPECT_EQ(Hex(&x, 32), Hex(&y, 32));
    // The first pointer fills the lower half and the second the upper; the two rows hold different
    // bytes, so swapped halves would show.
    EXPECT_EQ(0, std::memcmp(&x, lo.data(), 16));
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const uint8_t*>(&x) + 16, hi.data(), 16));
  });
  // One lane, misaligned and alone in its buffer, in every lane of the result.
  ForTypes<I8x16, U16x8, I32x4, U64x2, U8x32, I16x16, U32x8, I64x4>([]<class V>() {
    // A spare byte in front makes the load address odd, and the lane ends exactly where the buffer
    // does.
    std::vector<uint8_t> src(sizeof(LaneOf<V>) + 1);
    // Neighbouring bytes differ (0x81, 0xbe, 0xfb, 0x38 and so on, wrapping at 256), so a load of
    // the wrong bytes or width is noticed.
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(0x81 + i * 0x3d);
    const V x = x86::LoadSplat<V>(src.data() + 1), y = portable::LoadSplat<V>(src.data() + 1);
    EXPECT_EQ(Hex(&x, sizeof x), Hex(&y, sizeof y));
    for (size_t i = 0; i < sizeof x; i += sizeof(LaneOf<V>))
      EXPECT_EQ(0, std::memcmp(reinterpret_cast<const uint8_t*>(&x) + i, src.data() + 1, sizeof(LaneOf<V>)));
  });
  // Lane 0 of a vector in every lane, whatever the other lanes hold.
  ForTypes<I16x8, U32x4, I64x2>([]<class V>() {
    V v{};
    // Each lane starts one byte further up the constant, so lanes differ: for I16x8 the first two
    // are 0x9E67 and 0xB49E. Eight lanes shift by at most 56, within the 64 bits.
    for (int i = 0; i < kLanes<V>; ++i) v[i] = LaneOf<V>(0x8D71A3F5C2B49E67u >> (8 * i));
    const V x = x86::SplatFirst(v), y = portable::SplatFirst(v);
    EXPECT_EQ(Hex(&x, sizeof x), Hex(&y, sizeof y));
    for (int i = 0; i < kLanes<V>; ++i) EXPECT_EQ(x[i], v[0]);
  });
  ForTypes<U8x16, I32x4, U16x16, I64x4>([]<class V>() {
    std::vector<uint8_t> src(sizeof(V) + 1), dst(sizeof(V));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 37 + 1);
    const V v = x86::Load<V>(src.data() + 1);  // misaligned on purpose
    EXPECT_EQ(Hex(&v, sizeof v), Hex(src.data() + 1, sizeof v));
    x86::Store(dst.data(), v);
    EXPECT_EQ(0, std::memcmp(dst.data(), src.data() + 1, sizeof v));
    // An aligned load needs an address that is a multiple of the vector size; 32 serves the
    // 16-byte and the 32-byte types alike.
    alignas(32) uint8_t aligned[sizeof(V)];
    std::memcpy(aligned, src.data() + 1, sizeof v);
    const V x = x86::LoadAligned<V>(aligned), y = portable::LoadAligned<V>(aligned);
    EXPECT_EQ(Hex(&x, sizeof x), Hex(&v, sizeof v));
    EXPECT_EQ(Hex(&y, sizeof y), Hex(&v, sizeof v));
  });
}

#endif  // __SSE2__

// Values worked out by hand, through the names a kernel uses, so that a shared misreading of an instruction in
// both forms still shows.
TEST(SimdTest, OperationsGiveWorkedValues) {
  const I16x8 a{-32768, -32768, 300, -300, 1, 2, 32767, -1};
  const I16x8 b{-32768, -32768, 2, 3, 4, 5, 32767, 32767};
  // The result lanes are unsigned, which is why the magnitude of -32768 fits as 32768.
  EXPECT_EQ(Hex(std::array{simd::Abs(a)}.data(), 16),
            Hex(std::array{U16x8{32768, 32768, 300, 300, 1, 2, 32767, 1}}.data(), 16));
  // Adjacent products are added into one 32-bit lane: lanes 2 and 3 give 300 * 2 + -300 * 3 =
  // -300.
  const I32x4 pairs = simd::MulAddPairs(a, b);
  EXPECT_EQ(pairs[0], INT32_MIN);  // 2 * 2^30 wraps
  EXPECT_EQ(pairs[1], 600 - 900);
  EXPECT_EQ(pairs[3], 32767 * 32767 - 32767);
  // The inputs count as signed: -1 clamps to 0 and 65536 to 65535. The first argument fills the
  // lower four lanes.
  const U16x8 packed = simd::PackUnsignedSat(I32x4{INT32_MIN, -1, 65535, 65536}, I32x4{INT32_MAX, 32768, 0, 1});
  EXPECT_EQ(Hex(&packed, 16), Hex(std::array{U16x8{0, 0, 65535, 65535, 65535, 32768, 0, 1}}.data(), 16));
  // Narrowing to bytes clamps in the same way: 300 becomes 255 and -300 becomes 0.
  const U8x16 bytes = simd::PackUnsignedSat(a, b);
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(simd::MulHigh(a, b)[2], 0);   // 600 >> 16
  EXPECT_EQ(simd::MulHigh(a, b)[3], -1);  // -900 >> 16 rounds down
  // By 512: (x + 32) >> 6 without overflow; -32768 squared wraps.
  const I16x8 rounded = simd::MulHighRound(I16x8{31, 32, -33, 32767, -32768, 0, 0, -32768}, I16x8{} + 512);
  // 31 + 32 = 63 gives 0 and 32 + 32 = 64 gives 1, while -33 + 32 = -1 stays -1 because the shift
  // rounds down. For 32767 the sum 32799 no longer fits a signed 16-bit lane, yet the answer must
  // be 512.
  EXPECT_EQ(Hex(&rounded, 16), Hex(std::array{I16x8{0, 1, -1, 512, -512, 0, 0, -512}}.data(), 16));
  // The product is 2^30; rounding and shifting by 15 gives 32768, which wraps to -32768 instead of
  // saturating.
  EXPECT_EQ(simd::MulHighRound(I16x8{-32768}, I16x8{-32768})[0], -32768);
  EXPECT_EQ(simd::Average(U8x16{} + 254, U8x16{} + 255)[0], 255);   // rounds up
  EXPECT_EQ(simd::SumLanes(I32x4{INT32_MAX, 1, 0, 0}), INT32_MIN);  // wraps
  EXPECT_EQ(simd::SelectScalar(~0u, 7, 9), 7u);
  EXPECT_EQ(simd::SelectScalar(0u, 7, 9), 9u);
  const I16x16 constant = simd::Constant<I16x16, -2560>();
  // Subtracting from a zero vector spreads the scalar over every lane, giving the expected value
  // without using Constant.
  EXPECT_EQ(Hex(&constant, 32), Hex(std::array{I16x16{} - 2560}.data(), 32));

  U8x16 lo, hi;
  for (int i = 0; i < 16; ++i) lo[i] = uint8_t(i), hi[i] = uint8_t(16 + i);
  // AlignBytes treats hi as following lo and takes 16 bytes from offset 5, so the result runs from
  // 5 to 20. ShiftBytesDown has nothing to follow: its lane 10 is 15 and lanes 11 to 15 are zero.
  const U8x16 aligned = simd::AlignBytes<5>(hi, lo), down = simd::ShiftBytesDown<5>(lo);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(aligned[i], 5 + i);
    EXPECT_EQ(down[i], i < 11 ? 5 + i : 0);
  }
  const U64x2 sad = simd::SumAbsDiff(lo, hi);
  // Each 64-bit lane sums its own eight byte differences of 16, which is 128.
  EXPECT_EQ(sad[0], 8u * 16);
  EXPECT_EQ(sad[1], 8u * 16);
  // The lane holding -1 sets the top bits of bytes 0 and 1. The lane holding 1 sets no top bit, so
  // it adds nothing to the mask.
  EXPECT_EQ(simd::MoveMask(simd::Cast<U8x16>(I16x8{-1, 0, 0, 0, 0, 0, 0, 1})), 0b11);
  const U8x16 picked = simd::ShuffleBytes(hi, U8x16{15, 0x80, 3, 0x13, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // hi holds 16 to 31, so index 15 picks 0x1f and index 3 picks 0x13; 0x13 picks the same byte as
  // 3, while 0x80 and 0xFF give 0.
  EXPECT_EQ(Hex(&picked, 5), "1f00131300");  // an index's low four bits; a set top bit gives 0

  // The two halves of a 256-bit interleave stay apart.
  const I32x8 x{0, 1, 2, 3, 4, 5, 6, 7}, y = x + 10;
  const I32x8 woven = simd::InterleaveLo(x, y);
  EXPECT_EQ(Hex(&woven, 32), Hex(std::array{I32x8{0, 10, 1, 11, 4, 14, 5, 15}}.data(), 32));
  // HighHalves joins the upper half of x with that of y, x first. InterleaveHalves exchanges the
  // two middle 64-bit quarters, moving lanes 4 and 5 ahead of 2 and 3.
  const I32x8 highs = simd::HighHalves(x, y), spread = simd::InterleaveHalves(x);
  EXPECT_EQ(Hex(&highs, 32), Hex(std::array{I32x8{4, 5, 6, 7, 14, 15, 16, 17}}.data(), 32));
  EXPECT_EQ(Hex(&spread, 32), Hex(std::array{I32x8{0, 1, 4, 5, 2, 3, 6, 7}}.data(), 32));

  // Each vector packs two rows of four. Afterwards r01 holds columns 0 and 1 and r23 columns 2 and
  // 3.
  I16x8 r01{0, 1, 2, 3, 10, 11, 12, 13}, r23{20, 21, 22, 23, 30, 31, 32, 33};
  simd::Transpose4x4(r01, r23);
  EXPECT_EQ(Hex(&r01, 16), Hex(std::array{I16x8{0, 10, 20, 30, 1, 11, 21, 31}}.data(), 16));
  EXPECT_EQ(Hex(&r23, 16), Hex(std::array{I16x8{2, 12, 22, 32, 3, 13, 23, 33}}.data(), 16));

  // Two 4x4 blocks in the halves of 256-bit vectors, and blocks side by side in rows, are transposed each on its own.
  U16x16 w01, w23;
  // A value encodes its place as 100 * half + 10 * row + column, and w23 holds rows 2 and 3, hence
  // the 20. Lane 6 of w01 starts as 12, row 1 column 2, and must end as 21.
  for (int j = 0; j < 16; ++j) {
    w01[j] = uint16_t(100 * (j / 8) + 10 * (j % 8 / 4) + j % 4);
    w23[j] = uint16_t(w01[j] + 20);
  }
  simd::Transpose4x4(w01, w23);
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(w01[j], 100 * (j / 8) + 10 * (j % 4) + j % 8 / 4) << j;
    EXPECT_EQ(w23[j], 100 * (j / 8) + 10 * (j % 4) + j % 8 / 4 + 2) << j;
  }
  U16x16 side[4];
  // The hundreds now number four blocks, one to each group of four lanes; a value that crossed
  // into another block would have the wrong hundreds.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 16; ++j) side[i][j] = uint16_t(100 * (j / 4) + 10 * i + j % 4);
  simd::Transpose4x4(side);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(side[i][j], 100 * (j / 4) + 10 * (j % 4) + i) << i << "," << j;
  // 32-bit lanes: a 4x4 block in each 128-bit half (one block in U32x4 rows), each transposed on its own.
  auto blocks32 = []<class V>() {
    V q[4];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < int(sizeof(V) / 4); ++j) q[i][j] = LaneOf<V>(100 * (j / 4) + 10 * i + j % 4);
    simd::Transpose4x4(q);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < int(sizeof(V) / 4); ++j) EXPECT_EQ(q[i][j], LaneOf<V>(100 * (j / 4) + 10 * (j % 4) + i));
  };
  blocks32.operator()<U32x4>();
  blocks32.operator()<U32x8>();
  blocks32.operator()<I32x8>();
  // A row of eight 32-bit lanes spans two vectors, indexed as row, half, lane. Elements must cross
  // between the halves: the 7 at row 0, column 7 moves to row 7, column 0.
  U32x4 wide[8][2];
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) wide[i][j / 4][j % 4] = uint32_t(10 * i + j);
  simd::Transpose8x8(wide);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(wide[i][j / 4][j % 4], uint32_t(10 * j + i)) << i << "," << j;

  // Two 8x8 blocks in the halves of 256-bit rows are transposed each on its own.
  I16x16 pair[8];
  // The hundreds mark the 128-bit half, so swapped halves show as well as swapped rows and
  // columns.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 16; ++j) pair[i][j] = int16_t(100 * (j / 8) + 10 * i + j % 8);
  simd::Transpose8x8(pair);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(pair[i][j], 100 * (j / 8) + 10 * (j % 8) + i) << i << "," << j;

  U8x16 tile[16];
  // 16 * i + j runs through 0 to 255 with no value repeated, so any misplaced byte shows.
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) tile[i][j] = uint8_t(16 * i + j);
  simd::Transpose16x16(tile);
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(tile[i][j], 16 * j + i) << i << "," << j;

  // Bytes above 127 widen as unsigned; the high halves of the rows are ignored.
  U8x16 narrow[8];
  // The wanted values run from 120 to 239, passing 127 within the block. The filler 7 lies outside
  // that range, so a byte taken from the high half is noticed.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 16; ++j) narrow[i][j] = uint8_t(j < 8 ? 16 * i + j + 120 : 7);
  I16x8 columns[8];
  simd::TransposeBytes8x8(narrow, columns);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(columns[i][j], 16 * j + i + 120) << i << "," << j;
  // In 256-bit rows the low eight bytes of each half make a block of their own.
  U8x32 byteRows[8];
  // The halves hold 60 to 179 and 110 to 229, both still within a byte; the filler 7 occurs in
  // neither range.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 32; ++j) byteRows[i][j] = uint8_t(j % 16 < 8 ? 16 * i + j % 16 + 60 + 50 * (j / 16) : 7);
  I16x16 wideColumns[8];
  simd::TransposeBytes8x8(byteRows, wideColumns);
  // Here j / 8 selects the 128-bit half of the widened result, where j / 16 did so for the byte
  // rows.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(wideColumns[i][j], 16 * (j % 8) + i + 60 + 50 * (j / 8)) << i << "," << j;
}

}  // namespace

// 1 + 2^-53 + 2^-65 rounds up to 1 + 2^-52 as a double; rounded first to a 64-bit significand it would become the
// tie 1 + 2^-53 and then 1.
TEST(SimdTest, DoublePrecisionScopeRoundsAsIEEEDoubles) {
  // The volatile operands keep the compiler from working out the sum beforehand, so the addition
  // runs inside the scope. y itself is exact, as its two bits are only 12 places apart.
  volatile double one = 1.0, y = std::ldexp(1.0, -53) + std::ldexp(1.0, -65);
  volatile double sum = 0;
  zynqo::simd::WithDoublePrecision([&] { sum = one + y; });
  // 2^-53 is half the spacing of doubles just above 1, and the extra 2^-65 tips the sum upwards.
  // With a 64-bit significand the spacing there is 2^-63, so 2^-65 would be rounded away first.
  EXPECT_EQ(sum, 1.0 + std::ldexp(1.0, -52));
}
