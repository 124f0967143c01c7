// Half-sample copies, motion compensation and motion-compensated residuals with positions, rounding values,
// steps, samples and residuals from the input. Each reference block is allocated to the exact footprint of its
// position, so a read past it fails.
#include <stddef.h>
#include <stdint.h>

#include "motion_fuzz_support.h"
#include "zynqo.h"

namespace {

using motionfuzz::Area;
using motionfuzz::Input;
using motionfuzz::Step;

// Extra columns and rows that a position reads (distance 2 for interleaved chroma).
struct Footprint {
  // Added to the block's width and height when a reference is allocated, so the area grows just as
  // far as the position needs.
  int columns, rows;
};
// Value 8 in the type asks for a horizontal half-sample position and value 4 for a vertical one.
// Type 12 at distance 2 gives two extra columns and one extra row. Other bits do not affect the
// size.
Footprint OfType(int32_t predictionType, int distance) {
  return {(predictionType & 8) ? distance : 0, (predictionType & 4) ? 1 : 0};
}
// These flags use other bits than the prediction type: bit 0 for the extra column and bit 1 for
// the extra row, so 3 needs both.
Footprint OfFlags(int32_t halfPelFlags) { return {halfPelFlags & 1, (halfPelFlags >> 1) & 1}; }

struct Sizes {
  int width, height;
};

// Runs one copy or averaging form, and for 8x8 blocks the residual-adding form as well when bit 3
// of which is set. With which = 11 both the 8x8 copy and the add form run.
void HalfSample(Input& in, uint8_t which) {
  using Call = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);
  // The four copies and the four averages list their sizes in the same order. That is why which %
  // 8 can pick the call while which % 4 picks the size; a new entry must keep this pairing.
  static const Call calls[] = {zyniCopy16x16HP_8u_C1R,
                               zyniCopy16x8HP_8u_C1R,
                               zyniCopy8x4HP_8u_C1R,
                               zyniCopy8x8HP_8u_C1R,
                               zyniInterpolateAverage16x16_8u_C1IR,
                               zyniInterpolateAverage16x8_8u_C1IR,
                               zyniInterpolateAverage8x4_8u_C1IR,
                               zyniInterpolateAverage8x8_8u_C1IR};
  static const Sizes sizes[] = {{16, 16}, {16, 8}, {8, 4}, {8, 8}};
  const Sizes s = sizes[which % 4];
  const int32_t flags = in.Word(), rounding = in.Word();
  const Footprint f = OfFlags(flags);
  // The reference step must cover the extra column too, while the destination holds just the
  // block.
  const int32_t refStep = Step(in, s.width + f.columns), dstStep = Step(in, s.width);
  Area ref(in, s.width + f.columns, s.height + f.rows, refStep), dst(in, s.width, s.height, dstStep);
  calls[which % 8](ref.At(), refStep, dst.At(), dstStep, flags, rounding);
  if ((which & 8) && s.height == 8 && s.width == 8) {  // the add form is 8x8
    // A residual row is eight 16-bit values, hence 16 bytes.
    const int32_t residualStep = Step(in, 16);
    Area residual(in, 16, 8, residualStep);
    zyniAdd8x8HP_16s8u_C1RS(residual.At<int16_t>(), residualStep, ref.At(), refStep, dst.At(), dstStep, flags,
                            rounding);
  }
}

// Picks one of twelve block shapes and runs either its two-reference form, when bit 4 of which is
// set, or its one-reference form twice. With which = 0x13 that is 19 % 12 = 7, the 4x8 shape, with
// two references.
void MotionCompensation(Input& in, uint8_t which) {
  using OneWay =
      ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const int16_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);
  using Bidir = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, int32_t, const int16_t*,
                                   int32_t, uint8_t*, int32_t, int32_t);
  struct Form {
    OneWay oneWay;
    Bidir bidir;
    // distance is how many bytes apart horizontal neighbours of the same component lie: 2 in the
    // two forms that hold interleaved chroma, 1 elsewhere.
    int width, height, distance;
  };
  static const Form forms[] = {
      {zyniMC16x16_8u_C1, zyniMC16x16B_8u_C1, 16, 16, 1},  {zyniMC16x8_8u_C1, zyniMC16x8B_8u_C1, 16, 8, 1},
      {zyniMC16x8UV_8u_C1, zyniMC16x8BUV_8u_C1, 16, 8, 2}, {zyniMC16x4_8u_C1, zyniMC16x4B_8u_C1, 16, 4, 2},
      {zyniMC8x16_8u_C1, zyniMC8x16B_8u_C1, 8, 16, 1},     {zyniMC8x8_8u_C1, zyniMC8x8B_8u_C1, 8, 8, 1},
      {zyniMC8x4_8u_C1, zyniMC8x4B_8u_C1, 8, 4, 1},        {zyniMC4x8_8u_C1, zyniMC4x8B_8u_C1, 4, 8, 1},
      {zyniMC4x4_8u_C1, zyniMC4x4B_8u_C1, 4, 4, 1},        {zyniMC4x2_8u_C1, zyniMC4x2B_8u_C1, 4, 2, 1},
      {zyniMC2x4_8u_C1, zyniMC2x4B_8u_C1, 2, 4, 1},        {zyniMC2x2_8u_C1, zyniMC2x2B_8u_C1, 2, 2, 1},
  };
  const Form& m = forms[which % 12];
  // The types are unrestricted words passed on unchanged, so undefined bits reach the calls along
  // with the two that set the footprint.
  const int32_t typeF = in.Word(), typeB = in.Word(), rounding = in.Word();
  const Footprint f = OfType(typeF, m.distance), b = OfType(typeB, m.distance);
  const int32_t stepF = Step(in, m.width + f.columns), stepB = Step(in, m.width + b.columns);
  // Steps are in bytes, so a residual row of 16-bit values needs twice the block's width.
  const int32_t residualStep = Step(in, 2 * m.width), dstStep = Step(in, m.width);
  Area refF(in, m.width + f.columns, m.height + f.rows, stepF);
  Area refB(in, m.width + b.columns, m.height + b.rows, stepB);
  Area residual(in, 2 * m.width, m.height, residualStep), dst(in, m.width, m.height, dstStep);
  if (which & 0x10) {
    m.bidir(refF.At(), stepF, typeF, refB.At(), stepB, typeB, residual.At<int16_t>(), residualStep, dst.At(), dstStep,
            rounding);
  } else {
    m.oneWay(refF.At(), stepF, residual.At<int16_t>(), residualStep, dst.At(), dstStep, typeF, rounding);
    // In place: the reference is the destination.
    m.oneWay(refF.At(), stepF, residual.At<int16_t>(), residualStep, refF.At(), stepF, typeF & ~12, rounding);
  }
}

// Splits the difference between interleaved chroma and its prediction into two residual planes,
// then has motion compensation add those residuals back to the same references. Bit 0 of which
// sets the height and bit 1 selects two references.
void TwoPlanes(Input& in, uint8_t which) {
  const int height = which & 1 ? 8 : 4;
  const int32_t typeF = in.Word(), typeB = in.Word(), rounding = in.Word();
  // The distance is 2 because the neighbour of a chroma sample is in the next pair.
  const Footprint f = OfType(typeF, 2), b = OfType(typeB, 2);
  const int32_t stepF = Step(in, 16 + f.columns), stepB = Step(in, 16 + b.columns), srcStep = Step(in, 16);
  // The motion compensation reads both planes with one step.
  const int32_t stepU = Step(in, 16), stepV = stepU, dstStep = Step(in, 16);
  Area refF(in, 16 + f.columns, height + f.rows, stepF), refB(in, 16 + b.columns, height + b.rows, stepB);
  // In src and dst, 16 bytes are eight sample pairs; in u and v they are eight 16-bit residuals.
  Area src(in, 16, height, srcStep), u(in, 16, height, stepU), v(in, 16, height, stepV), dst(in, 16, height, dstStep);
  int16_t* pu = u.At<int16_t>();
  int16_t* pv = v.At<int16_t>();
  // The difference call must run first, since it fills pu and pv, which the motion compensation
  // then reads.
  if (which & 2) {
    (height == 8 ? zyniGetDiff8x8B_8u16s_C2P2 : zyniGetDiff8x4B_8u16s_C2P2)(
        src.At(), srcStep, refF.At(), stepF, typeF, refB.At(), stepB, typeB, pu, stepU, pv, stepV, rounding);
    (height == 8 ? zyniMC8x8B_16s8u_P2C2R : zyniMC8x4B_16s8u_P2C2R)(refF.At(), stepF, typeF, refB.At(), stepB, typeB,
                                                                    pu, pv, stepU, dst.At(), dstStep, rounding);
  } else {
    (height == 8 ? zyniGetDiff8x8_8u16s_C2P2 : zyniGetDiff8x4_8u16s_C2P2)(src.At(), srcStep, refF.At(), stepF, pu,
                                                                          stepU, pv, stepV, typeF, rounding);
    (height == 8 ? zyniMC8x8_16s8u_P2C2R : zyniMC8x4_16s8u_P2C2R)(refF.At(), stepF, pu, pv, stepU, dst.At(), dstStep,
                                                                  typeF, rounding);
  }
}

// Computes residuals for one of five shapes against one or two references, then always runs the
// 4x4 form. With which = 0x20 the remainder of 32 / 5 selects 8x16, and bit 5 selects two
// references.
void Residuals(Input& in, uint8_t which) {
  using OneWay = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int16_t*, int32_t, int16_t*,
                                    int32_t, int32_t, int32_t);
  using Bidir = ZynStatus(ZYNAPI*)(const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t,
                                   int32_t, int16_t*, int32_t, int32_t);
  struct Form {
    OneWay oneWay;
    Bidir bidir;
    int width, height;
  };
  static const Form forms[] = {
      {zyniGetDiff16x16_8u16s_C1, zyniGetDiff16x16B_8u16s_C1, 16, 16},
      {zyniGetDiff16x8_8u16s_C1, zyniGetDiff16x8B_8u16s_C1, 16, 8},
      {zyniGetDiff8x16_8u16s_C1, zyniGetDiff8x16B_8u16s_C1, 8, 16},
      {zyniGetDiff8x8_8u16s_C1, zyniGetDiff8x8B_8u16s_C1, 8, 8},
      {zyniGetDiff8x4_8u16s_C1, zyniGetDiff8x4B_8u16s_C1, 8, 4},
  };
  const Form& m = forms[which % 5];
  const int32_t typeF = in.Word(), typeB = in.Word(), rounding = in.Word();
  const Footprint f = OfType(typeF, 1), b = OfType(typeB, 1);
  const int32_t stepF = Step(in, m.width + f.columns), stepB = Step(in, m.width + b.columns),
                srcStep = Step(in, m.width);
  // Both outputs hold 16-bit values, so their rows are twice the block's width in bytes.
  const int32_t diffStep = Step(in, 2 * m.width), predStep = Step(in, 2 * m.width);
  Area refF(in, m.width + f.columns, m.height + f.rows, stepF), refB(in, m.width + b.columns, m.height + b.rows, stepB);
  Area src(in, m.width, m.height, srcStep), diff(in, 2 * m.width, m.height, diffStep);
  Area pred(in, 2 * m.width, m.height, predStep);
  if (which & 0x20) {
    m.bidir(src.At(), srcStep, refF.At(), stepF, typeF, refB.At(), stepB, typeB, diff.At<int16_t>(), diffStep,
            rounding);
  } else {
    // Bit 4 of which decides whether the prediction is written out as well; null leaves it out,
    // though predStep is still passed.
    m.oneWay(src.At(), srcStep, refF.At(), stepF, diff.At<int16_t>(), diffStep,
             which & 0x10 ? pred.At<int16_t>() : nullptr, predStep, typeF, rounding);
  }
  // Reuses srcStep, which was chosen for blocks at least 8 wide and so covers 4. diff also has
  // room, as its smallest shape is 16 bytes by 4 rows and a 4x4 residual needs 8 bytes a row.
  Area small(in, 4, 4, srcStep);
  zyniGetDiff4x4_8u16s_C1(small.At(), srcStep, small.At(), srcStep, diff.At<int16_t>(), diffStep, nullptr, 0, typeF,
                          rounding);
}

}  // namespace

// Two bytes steer the run: the first picks the family, the second the shape and variant within it.
// Each family reads its own bits of which.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t family = in.Byte(), which = in.Byte();
  switch (family % 4) {
    case 0:
      HalfSample(in, which);
      break;
    case 1:
      MotionCompensation(in, which);
      break;
    case 2:
      TwoPlanes(in, which);
      break;
    default:
      Residuals(in, which);
  }
  return 0;
}
