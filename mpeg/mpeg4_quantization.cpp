// MPEG-4 quantization specifications, forward and inverse quantization of a block in place.
#include "frame/clamp.h"
#include "mpeg/quant_spec.h"
#include "mpeg/uniform_quantization.h"
#include "zynqo/mpeg_coding.h"

using namespace zynqo;
using namespace zynqo::mpeg;

namespace {

// The two forward paths with a matrix give q, the coefficient divided by its weight.
struct MatrixQuotient {
  // The spec is borrowed and must have been filled by InitForward, which stores half of w in
  // weights below 9 bits and the whole w from 9 bits on.
  const QuantSpec_MPEG4* spec;
  uint64_t operator()(int i, int32_t magnitude) const {
    // Below 9 bits the division by w becomes a multiplication by 65536 / w + 1 and a shift. With w
    // = 16 and magnitude 100, (1600 + 8) * 4097 >> 16 is 100.
    if (spec->bitsPerPixel < 9)
      return ((uint64_t(16) * uint32_t(magnitude) + spec->weights[i]) * spec->weightReciprocals[i]) >> 16;
    const uint32_t w = spec->weights[i];
    return w ? (16 * uint32_t(magnitude) + (w >> 1)) / w : 0;  // w is 0 only in a failed Init
  }
};

int16_t WithSign(int32_t c, int32_t level) { return int16_t(c < 0 ? -level : level); }

// The AC (first 1) or all (first 0) levels of the matrix method; `offset` rounds the intra quotient.
int32_t QuantizeMatrix(int16_t* block, int first, const QuantSpec_MPEG4* spec, int32_t qp, int32_t offset) {
  const MatrixQuotient quotient{spec};
  // The mask keeps the table index in range for a QP above 31, which BadForwardQP admits only from
  // 9 bits on, where r goes unused.
  const uint64_t r = kReciprocalOf2QP.v[qp & 31], twoQP = 2 * uint64_t(qp);  // QP >= 1; any size from 9 bits on
  int32_t count = 0;
  for (int i = first; i < 64; ++i) {
    const int32_t c = block[i];
    // Dividing the magnitude and restoring the sign last makes the rounding symmetric about zero.
    // c is already 32 bits wide, so -32768 negates without overflow.
    const uint64_t q = quotient(i, c < 0 ? -c : c) + uint64_t(offset);
    uint64_t level;
    if (spec->bitsPerPixel < 9) {
      level = (q * r) >> 16;
    } else {
      level = q < twoQP ? 0 : q / twoQP;
    }
    // The limit is applied in 64 bits before narrowing, so a huge quotient becomes 2047 instead of
    // wrapping.
    const int16_t out = WithSign(c, int32_t(level < 2047 ? level : 2047));
    block[i] = out;
    count += out != 0;
  }
  return count;
}

// The uniform method at bit depths of 9 and more, by true division; 2QP in 64 bits, as QP may be any positive value.
int32_t QuantizeUniformDivision(int16_t* block, int first, int32_t qp, int32_t sub) {
  const int64_t twoQP = 2 * int64_t(qp);
  int32_t count = 0;
  for (int i = first; i < 64; ++i) {
    const int32_t c = block[i];
    // A coefficient smaller than sub makes a negative, which the next line turns into level 0.
    // With QP 5, sub 2 and c = -33, a is 31 and 31 / 10 gives 3, stored as -3.
    const int32_t a = (c < 0 ? -c : c) - sub;
    const int32_t level = a < twoQP ? 0 : int32_t(a / twoQP < 2047 ? a / twoQP : 2047);
    block[i] = WithSign(c, level);
    count += level != 0;
  }
  return count;
}

// Forward checks beyond the Part's: a QP that indexes no reciprocal (depth below 9) or divides by 0.
bool BadForwardQP(const QuantSpec_MPEG4* spec, int32_t qp) { return qp < 1 || (qp > 31 && spec->bitsPerPixel < 9); }

// Inverse uniform rule at indices first..last, for any QP: the vector kernel for QP 1..31.
void DequantizeUniformAnyQP(int16_t* block, int first, int last, int32_t qp, int32_t hi) {
  if (qp >= 1 && qp <= 31) {
    DequantizeUniform<true>(block, first, last, qp, int16_t(hi));
    return;
  }
  // h is QP when odd and QP - 1 when even. QP 32 with l = -3 gives 2 * 3 * 32 + 31 = 223, stored
  // as -223 if the clamp allows it.
  const int32_t h = qp & 1 ? qp : AddWrap(qp, -1);
  for (int i = first; i <= last; ++i) {
    const int32_t l = block[i];
    // Zero has to stay zero; without the skip it would be rebuilt as h.
    if (!l) continue;
    const int32_t magnitude = AddWrap(MulWrap(MulWrap(2, l < 0 ? -l : l), qp), h);
    block[i] = int16_t(Clamp(l < 0 ? int32_t(0u - uint32_t(magnitude)) : magnitude, -hi - 1, hi));
  }
}

// The matrix reconstruction (w * QP * (2|l| + bias)) >> shift at indices first..last, clamped; returns
// the sum of the stored values.
template <int Shift, int Bias>
uint32_t DequantizeMatrix(int16_t* block, int first, int last, const QuantInvSpec_MPEG4* spec, int32_t qp, int32_t hi) {
  uint32_t sum = 0;
  for (int i = first; i <= last; ++i) {
    const int32_t l = block[i];
    if (!l) continue;
    const int32_t m = l < 0 ? -l : l;
    // Inter blocks use <4, 1>: w = 16, QP 4 and l = -3 give 16 * 4 * 7 >> 4 = 28. Intra blocks use
    // <3, 0>, with the factor 2 taken out of the shift: 16 * 4 * 3 >> 3 = 24.
    const int32_t magnitude = MulWrap(MulWrap(spec->weights[i], qp), (Bias ? 2 * m + 1 : m)) >> Shift;
    // Negating magnitude cannot overflow, because the right shift has already brought it well
    // inside the 32-bit range.
    const int32_t r = l > 0 ? (magnitude < hi ? magnitude : hi) : (-magnitude > -hi - 1 ? -magnitude : -hi - 1);
    block[i] = int16_t(r);
    sum += uint32_t(r);
  }
  return sum;
}

// Inter and intra specifications differ only in the stored tag. A null matrix selects the uniform
// method and leaves the weight tables unwritten.
template <uint32_t Tag>
ZynStatus InitForward(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel) {
  if (!pSpec) return StatusNullPointer;
  QuantSpec_MPEG4* spec = AlignedSpec<QuantSpec_MPEG4>(static_cast<uint8_t*>(pSpec));
  spec->tag = Tag;
  spec->bitsPerPixel = bitsPerPixel;
  if (!pQuantMatrix) {
    spec->matrixFlag = 0;
    return StatusOk;
  }
  for (int i = 0; i < 64; ++i) {
    const uint32_t w = pQuantMatrix[i];
    // A zero weight has no reciprocal, so Init stops here, before matrixFlag is written.
    if (!w) return StatusBadQuantizer;
    if (bitsPerPixel < 9) {
      // The + 1 makes up for the truncated reciprocal, so that exact quotients survive the shift.
      // For w = 3 and magnitude 2, 33 * 21846 >> 16 is 11, while 21845 would give 10.
      spec->weightReciprocals[i] = 65536 / w + 1;
      spec->weights[i] = uint16_t(w >> 1);
    } else {
      spec->weights[i] = uint16_t(w);
    }
  }
  spec->matrixFlag = 1;
  return StatusOk;
}

// Weights are kept whole at each depth, since reconstruction multiplies by them and needs no
// reciprocal.
template <uint32_t Tag>
ZynStatus InitInverse(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel) {
  if (!pSpec) return StatusNullPointer;
  if (bitsPerPixel < 4 || bitsPerPixel > 12) return StatusOutOfRange;
  QuantInvSpec_MPEG4* spec = AlignedSpec<QuantInvSpec_MPEG4>(static_cast<uint8_t*>(pSpec));
  spec->tag = Tag;
  spec->bitsPerPixel = bitsPerPixel;
  if (!pQuantMatrix) {
    spec->matrixFlag = 0;
    return StatusOk;
  }
  for (int i = 0; i < 64; ++i) {
    if (!pQuantMatrix[i]) return StatusBadQuantizer;
    spec->weights[i] = pQuantMatrix[i];
  }
  spec->matrixFlag = 1;
  return StatusOk;
}

// The bit depth of an inverse specification, read as the range check of Init left it.
int32_t InverseMax(const QuantInvSpec_MPEG4* spec) {
  const int32_t b = spec->bitsPerPixel;
  return ReconstructionMax(Clamp(b, 4, 12));
}

}  // namespace

extern "C" {

ZynStatus ZYNAPI zyniQuantInterGetSize_MPEG4(int32_t* pSize) {
  if (!pSize) return StatusNullPointer;
  *pSize = 412;
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvInterGetSize_MPEG4(int32_t* pSize) {
  if (!pSize) return StatusNullPointer;
  *pSize = 156;
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInterInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel) {
  return InitForward<kQuantInterTag>(pQuantMatrix, pSpec, bitsPerPixel);
}

ZynStatus ZYNAPI zyniQuantIntraInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel) {
  return InitForward<kQuantIntraTag>(pQuantMatrix, pSpec, bitsPerPixel);
}

ZynStatus ZYNAPI zyniQuantInvInterInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel) {
  return InitInverse<kQuantInvInterTag>(pQuantMatrix, pSpec, bitsPerPixel);
}

ZynStatus ZYNAPI zyniQuantInvIntraInit_MPEG4(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel) {
  return InitInverse<kQuantInvIntraTag>(pQuantMatrix, pSpec, bitsPerPixel);
}

ZynStatus ZYNAPI zyniQuantInter_MPEG4_16s_C1I(int16_t* pSrcDst, const void* pSpec, int32_t QP, int32_t* pCount) {
  if (!pSrcDst || !pSpec || !pCount) return StatusNullPointer;
  const QuantSpec_MPEG4* spec = AlignedSpec<const QuantSpec_MPEG4>(static_cast<const uint8_t*>(pSpec));
  if (BadForwardQP(spec, QP)) return StatusBadQuantizer;
  if (spec->matrixFlag) {
    *pCount = QuantizeMatrix(pSrcDst, 0, spec, QP, 0);
  } else if (spec->bitsPerPixel < 9) {
    *pCount = QuantizeUniform<0, false, true, true>(pSrcDst, 0, uint16_t(QP >> 1), kReciprocalOf2QP.v[QP], 2047);
  } else {
    *pCount = QuantizeUniformDivision(pSrcDst, 0, QP, QP >> 1);
  }
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantIntra_MPEG4_16s_C1I(int16_t* pSrcDst, const void* pSpec, int32_t QP, int32_t* pCount,
                                              int32_t blockType) {
  if (!pSrcDst || !pSpec || !pCount) return StatusNullPointer;
  const QuantSpec_MPEG4* spec = AlignedSpec<const QuantSpec_MPEG4>(static_cast<const uint8_t*>(pSpec));
  if (BadForwardQP(spec, QP)) return StatusBadQuantizer;
  // The DC is set aside first, because it is divided by DCScaler rather than 2QP, and is written
  // back after the AC levels.
  const int32_t d = pSrcDst[0];
  int32_t count;
  if (spec->matrixFlag) {
    // The offset is 3QP / 4 rounded, for example 4 for QP 5. The product is formed in 64 bits
    // because QP may be large from 9 bits on.
    count = QuantizeMatrix(pSrcDst, 1, spec, QP, int32_t((3 * int64_t(QP) + 2) >> 2));
  } else if (spec->bitsPerPixel < 9) {
    count = QuantizeUniform<1, false, false, true>(pSrcDst, 0, 0, kReciprocalOf2QP.v[QP], 2047);
  } else {
    count = QuantizeUniformDivision(pSrcDst, 1, QP, 0);
  }
  const int64_t s = DCScaler(QP, blockType != 0);
  int64_t dc = 0;
  // The DC quotient is rounded to nearest with halves away from zero. For s = 8, d = 20 gives (20
  // + 4) / 8 = 3, d = -20 gives -3, and d = 3 fails both tests and stays 0.
  if (d >= (s + 1) >> 1) {
    dc = (d + (s >> 1)) / s;
    dc = dc < 2047 ? dc : 2047;
  } else if (d <= -((s + 1) >> 1)) {
    dc = (d - (s >> 1)) / s;
    dc = dc > -2047 ? dc : -2047;
  }
  pSrcDst[0] = int16_t(dc);
  *pCount = count + (dc != 0);
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvInter_MPEG4_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, const void* pSpec, int32_t QP) {
  if (!pSrcDst || !pSpec) return StatusNullPointer;
  if (lastIndex > 63) return StatusOutOfRange;
  const QuantInvSpec_MPEG4* spec = AlignedSpec<const QuantInvSpec_MPEG4>(static_cast<const uint8_t*>(pSpec));
  const int32_t hi = InverseMax(spec);
  if (!spec->matrixFlag) {
    if (lastIndex >= 0) DequantizeUniformAnyQP(pSrcDst, 0, lastIndex, QP, hi);
    return StatusOk;
  }
  // The sum is complete before MismatchControl starts, as it is its argument. A negative lastIndex
  // gives an empty loop and a sum of 0.
  MismatchControl(pSrcDst, DequantizeMatrix<4, 1>(pSrcDst, 0, lastIndex, spec, QP, hi));
  return StatusOk;
}

ZynStatus ZYNAPI zyniQuantInvIntra_MPEG4_16s_C1I(int16_t* pSrcDst, int32_t lastIndex, const void* pSpec, int32_t QP,
                                                 int32_t blockType) {
  if (!pSrcDst || !pSpec) return StatusNullPointer;
  if (lastIndex > 63) return StatusOutOfRange;
  const QuantInvSpec_MPEG4* spec = AlignedSpec<const QuantInvSpec_MPEG4>(static_cast<const uint8_t*>(pSpec));
  const int32_t hi = InverseMax(spec);
  // The DC must be computed before the AC pass, since the uniform path starts at index 0 and
  // overwrites it; the last store puts dc back.
  const int32_t dc = Clamp(MulWrap(int32_t(DCScaler(QP, blockType != 0)), pSrcDst[0]), -hi - 1, hi);
  if (lastIndex <= 0) {
    // With no AC levels the sum is dc alone, so an even value such as 64 is corrected by setting
    // the last coefficient directly. This relies on that coefficient being zero on entry.
    if (spec->matrixFlag && !(dc & 1)) pSrcDst[63] = 1;
  } else if (!spec->matrixFlag) {
    DequantizeUniformAnyQP(pSrcDst, 0, lastIndex, QP, hi);
  } else {
    // Index 0 is left out here, so dc is added to the sum separately to count towards its parity.
    const uint32_t sum = DequantizeMatrix<3, 0>(pSrcDst, 1, lastIndex, spec, QP, hi);
    MismatchControl(pSrcDst, sum + uint32_t(dc));
  }
  pSrcDst[0] = int16_t(dc);
  return StatusOk;
}
}
