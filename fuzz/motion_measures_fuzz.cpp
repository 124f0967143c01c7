// The block-matching measures, differences, Hadamard sums and statistics with positions, counts, thresholds,
// steps and samples from the input; every block is allocated to the exact footprint it is documented to read.
#include <stddef.h>
#include <stdint.h>

#include "motion_fuzz_support.h"
#include "zynqo.h"

namespace {

using motionfuzz::Area;
using motionfuzz::Input;
using motionfuzz::Step;

// Runs block measures on steps and samples drawn from the input, in two families picked by the low
// bit of the first byte, with the second byte picking the variant. The half-sample family builds
// fresh blocks for its chosen case and enlarges the reference as the type code demands, while the
// full-sample family sends one pair of blocks through a long list of calls. Steps are drawn before
// the blocks, since an Area needs its step to know its size. Results and statuses are dropped, so
// a run can reveal a bad access or a crash but not a wrong value.
void HalfSampleMeasures(Input& in, uint8_t which) {
  const int32_t type = in.Word();
  // Bit 3 of the type code adds a reference column and bit 2 adds a row, so type 12 on a 16x8
  // block needs a 17x9 reference. The whole word still goes to the callee, other bits included.
  const int dx = (type & 8) ? 1 : 0, dy = (type & 4) ? 1 : 0;
  int32_t out = 0, out2 = 0;
  switch (which % 8) {
    case 0: {  // 8-bit, by position
      static const int sizes[][2] = {{16, 16}, {16, 8}, {8, 8}};
      // The low three bits of which already chose the case, so the size comes from the bits above
      // them: which = 8 lands here with 16x8.
      const int* s = sizes[(which >> 3) % 3];
      const int32_t srcStep = Step(in, s[0]), refStep = Step(in, s[0] + dx);
      Area src(in, s[0], s[1], srcStep), ref(in, s[0] + dx, s[1] + dy, refStep);
      // Only the 16x16 size has 16 rows, so the height settles that one first and the width then
      // separates 16x8 from 8x8.
      const auto call = s[1] == 16 ? zyniSAD16x16_8u32s : s[0] == 16 ? zyniSAD16x8_8u32s_C1R : zyniSAD8x8_8u32s_C1R;
      call(src.At(), srcStep, ref.At(), refStep, &out, type);
      if (s[0] == 8) zyniSSD8x8_8u32s_C1R(src.At(), srcStep, ref.At(), refStep, &out, type);
      break;
    }
    case 1: {  // 16-bit, by position
      static const int sizes[] = {16, 8, 4};
      const int n = sizes[(which >> 3) % 3];
      // Steps and row lengths are in bytes while n counts 16-bit samples: n = 8 with dx = 1 makes
      // reference rows of 18 bytes.
      const int32_t srcStep = Step(in, 2 * n), refStep = Step(in, 2 * (n + dx));
      Area src(in, 2 * n, n, srcStep), ref(in, 2 * (n + dx), n + dy, refStep);
      const auto call = n == 16 ? zyniSAD16x16_16u32s_C1R : n == 8 ? zyniSAD8x8_16u32s_C1R : zyniSAD4x4_16u32s_C1R;
      call(src.At<uint16_t>(), srcStep, ref.At<uint16_t>(), refStep, &out, type);
      break;
    }
    case 2: {  // two channels: the exact codes read their footprint, others nothing
      // Eight pixels of two one-byte channels fill 16 bytes, so an extra column costs two bytes
      // rather than one.
      const int32_t srcStep = Step(in, 16), refStep = Step(in, 16 + 2 * dx);
      Area src(in, 16, 8, srcStep), ref(in, 16 + 2 * dx, 8 + dy, refStep);
      zyniSAD8x8_8u32s_C2R(src.At(), srcStep, ref.At(), refStep, &out, &out2, type);
      break;
    }
    case 3: {  // squared differences, 4x4 and 16x16 one-way and bidirectional
      const int32_t typeB = in.Word();
      const int bx = (typeB & 8) ? 1 : 0, by = (typeB & 4) ? 1 : 0;
      // The one-way 16x16 form takes every code but 0, 4 and 8 as both halves.
      const bool both = !(type == 0 || type == 4 || type == 8);
      // Type 1 has neither position bit set, yet it still needs a 17x17 forward block here,
      // because the one-way form treats it as both halves.
      const int sx = both ? 1 : dx, sy = both ? 1 : dy;
      const int32_t srcStep = Step(in, 16), stepF = Step(in, 16 + sx), stepB = Step(in, 16 + bx);
      Area src(in, 16, 16, srcStep), refF(in, 16 + sx, 16 + sy, stepF), refB(in, 16 + bx, 16 + by, stepB);
      zyniSqrDiff16x16_8u32s(src.At(), srcStep, refF.At(), stepF, type, &out);
      zyniSqrDiff16x16B_8u32s(src.At(), srcStep, refF.At(), stepF, type, refB.At(), stepB, typeB, &out);
      // The 4x4 call must get typeB together with refB, because that block was sized from typeB's
      // position bits and not from type's.
      zyniSSD4x4_8u32s_C1R(src.At(), srcStep, refB.At(), stepB, &out, typeB);
      break;
    }
    case 4: {  // residual statistics
      // Every which that reaches this case has 4 in its low three bits, so bit 3 is free to choose
      // the height: 4 gives 8 rows and 12 gives 16.
      const int height = which & 8 ? 16 : 8;
      const int32_t srcStep = Step(in, 16), refStep = Step(in, 16 + dx);
      Area src(in, 16, height, srcStep), ref(in, 16 + dx, height + dy, refStep);
      // The braces fix the evaluation order, so the four words are taken from the input from left
      // to right.
      const int32_t sums[4] = {in.Word(), in.Word(), in.Word(), in.Word()};
      int32_t var[4], mean[4];
      (height == 16 ? zyniVarMeanDiff16x16_8u32s_C1R : zyniVarMeanDiff16x8_8u32s_C1R)(src.At(), srcStep, ref.At(),
                                                                                      refStep, sums, var, mean, type);
      break;
    }
    default: {  // candidate runs
      static const int widths[] = {16, 8, 4, 2};
      const int w = widths[which % 4];
      const int32_t numSAD = int32_t(in.Byte()) - 16;
      // Rounds down to a multiple of 8, for negative counts too: 21 becomes 16 and -3 becomes -8.
      // Counts below 8 therefore end the case before any block is made.
      const int n = numSAD & ~7;
      if (n < 1) break;
      // The n candidates start at neighbouring columns, so a reference row spans w + n - 1 bytes:
      // 23 for w = 8 and n = 16.
      const int32_t srcStep = Step(in, w), refStep = Step(in, w + n - 1);
      Area src(in, w, w, srcStep), ref(in, w + n - 1, w, refStep);
      // The callee receives the unrounded numSAD while this buffer has room for n results only, so
      // writing a result for the remainder would run past its end.
      std::vector<uint16_t> sad(static_cast<size_t>(n));
      int32_t index;
      switch (w) {
        case 16:
          zyniSAD16x16xNI_8u16u_C1R(src.At(), srcStep, ref.At(), refStep, sad.data(), numSAD, &index);
          break;
        case 8:
          zyniSAD8x8xNI_8u16u_C1R(src.At(), srcStep, ref.At(), refStep, sad.data(), numSAD, &index);
          break;
        case 4:
          zyniSAD4x4xNI_8u16u_C1R(src.At(), srcStep, ref.At(), refStep, sad.data(), numSAD, &index);
          break;
        default:
          zyniSAD2x2xN_8u16u_C1R(src.At(), srcStep, ref.At(), refStep, sad.data(), numSAD);
      }
    }
  }
}

// One pair of blocks serves every call, and bit 0 of which decides whether the functions that
// halve their steps run or all the others do. Bits 1 and 2 switch optional outputs between a
// buffer and null.
void FullSampleMeasures(Input& in, uint8_t which) {
  // Two 16x16 blocks of each sample size; the steps of the 16-bit sub-block, SumsDiff and edge functions lose
  // their lowest bit, so their blocks are laid out with the even step.
  const int32_t step1 = Step(in, 32), step2 = Step(in, 32);
  // Clearing the lowest bit turns 33 into 32 and -33 into -34. The callees still receive the odd
  // step, so a function that failed to drop the bit would walk off the even layout.
  const int32_t even1 = step1 & ~1, even2 = step2 & ~1;
  const bool halved = which & 1;
  Area a(in, 32, 16, halved ? even1 : step1), b(in, 32, 16, halved ? even2 : step2);
  const uint8_t* p = a.At();
  const uint8_t* q = b.At();
  const uint16_t* w = a.At<uint16_t>();
  const uint16_t* v = b.At<uint16_t>();
  int16_t diff[256];
  int32_t out, out2, sums32[16];
  int16_t sums16[16], sumsV[4], diffV[64];
  uint16_t sad16[16];
  uint32_t sad32[16];
  uint8_t flag;
  if (halved) {
    zyniSAD16x16Blocks4x4_16u32u_C1R(w, step1, v, step2, sad32, 0);
    zyniSAD16x16Blocks8x8_16u32u_C1R(w, step1, v, step2, sad32, 0);
    zyniSumsDiff16x16Blocks4x4_16u32s_C1R(w, step1, v, step2, sums32, diff);
    zyniSumsDiff8x8Blocks4x4_16u32s_C1R(w, step1, v, step2, sums32, which & 2 ? diff : nullptr);
    zyniEdgesDetect16x16_16u_C1R(w, step1, in.Word(), in.Word(), &out);
    return;
  }
  zyniSAD8x16_8u32s_C1R(p, step1, q, step2, &out, 0);
  zyniSAD8x4_8u32s_C1R(p, step1, q, step2, &out, 0);
  zyniSAD4x8_8u32s_C1R(p, step1, q, step2, &out, 0);
  zyniSAD4x4_8u32s(p, step1, q, step2, &out, 0);
  zyniSAD16x16Blocks4x4_8u16u(p, step1, q, step2, sad16, 0);
  zyniSAD16x16Blocks8x8_8u16u(p, step1, q, step2, sad16, 0);
  // The difference steps are in bytes too: 32, 16 and 8 are packed rows of 16, 8 and 4 two-byte
  // values, and the largest form fills all 256 entries of diff.
  zyniSub16x16_8u16s_C1R(p, step1, q, step2, diff, 32);
  zyniSub8x8_8u16s_C1R(p, step1, q, step2, diff, 16);
  zyniSub4x4_8u16s_C1R(p, step1, q, step2, diff, 8);
  zyniSub8x8_16u16s_C1R(w, step1, v, step2, diff, 16);
  zyniSub4x4_16u16s_C1R(w, step1, v, step2, diff, 8);
  zyniSubSAD8x8_8u16s_C1R(p, step1, q, step2, diff, 16, &out);
  zyniSumsDiff16x16Blocks4x4_8u16s_C1(p, step1, q, step2, sums16, which & 2 ? diff : nullptr);
  zyniSumsDiff8x8Blocks4x4_8u16s_C1(p, step1, q, step2, sums16, diff);
  // The second reference begins 8 bytes into the rows of the first, which leaves it 24 of their 32
  // bytes.
  zyniSumsDiff8x8Blocks4x4_8u16s_C2P2(p, step1, q, step2, q + 8, step2, sums16, diff, sumsV,
                                      which & 4 ? diffV : nullptr);
  // This reads diff, which has no initial value, so it has to stay after the difference calls that
  // fill it.
  zyniCountZeros8x8_16s_C1(diff, &out);
  zyniSATD16x16_8u32s_C1R(p, step1, q, step2, &out);
  zyniSATD16x8_8u32s_C1R(p, step1, q, step2, &out);
  zyniSATD8x16_8u32s_C1R(p, step1, q, step2, &out);
  zyniSATD8x8_8u32s_C1R(p, step1, q, step2, &out);
  zyniSATD8x4_8u32s_C1R(p, step1, q, step2, &out);
  zyniSATD4x8_8u32s_C1R(p, step1, q, step2, &out);
  zyniSATD4x4_8u32s_C1R(p, step1, q, step2, &out);
  zyniSAT8x8D_8u32s_C1R(p, step1, q, step2, &out);
  zyniSAT8x8D_16u32s_C1R(w, step1, v, step2, &out);
  zyniVarMean8x8_8u32s_C1R(p, step1, &out, &out2);
  zyniVarSum8x8_16s32s_C1R(a.At<int16_t>(), step1, &out, &out2);
  zyniVarMean8x8_16s32s_C1R(a.At<int16_t>(), step1, &out, &out2);
  zyniVarSum8x8_8u32s_C1R(p, step1, &out, &out2);
  zyniVariance16x16_8u32s(p, step1, &out);
  zyniMeanAbsDev16x16_8u32s_C1R(p, step1, &out);
  zyniMeanAbsDev8x8_8u32s_C1R(p, step1, &out);
  zyniEdgesDetect16x16_8u_C1R(p, step1, in.Word(), in.Word(), &flag);
  zyniFrameFieldSAD16x16_8u32s_C1R(p, step1, &out, &out2);
  zyniFrameFieldSAD16x16_16s32s_C1R(a.At<int16_t>(), step1, &out, &out2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t family = in.Byte(), which = in.Byte();
  if (family & 1) {
    HalfSampleMeasures(in, which);
  } else {
    FullSampleMeasures(in, which);
  }
  return 0;
}
