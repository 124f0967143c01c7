// The encoder's forward 8x8 transform with quantization (GB/T 20090.2).
#include "avs/forward_transform.h"

#include <array>

#include "avs/standard_tables.h"
#include "avs/transform_pairs.h"
#include "simd/simd.h"
#include "zynqo/avs.h"

namespace zynqo::avs {
namespace {

using simd::I16x8;
using simd::I32x4;
using simd::U32x4;

constexpr uint32_t kMaxQP = 63;
// Added to the product before its shift by 19, these set where a level rounds up: level 1 needs a
// product of at least 524288 - 84560 = 439728 for intra, but 482008 for inter.
constexpr uint32_t kIntraRounding = 84560;
constexpr uint32_t kInterRounding = 42280;

// The norm compensation of raster position (u, v): N[u mod 4][v mod 4].
constexpr int32_t kNorm[4][4] = {{32768, 37958, 36158, 37958},
                                 {37958, 43969, 41884, 43969},
                                 {36158, 41884, 39898, 41884},
                                 {37958, 43969, 41884, 43969}};

constexpr TransformPairs kPairs = MakeTransformPairs(true);

// The zig-zag position of each raster position.
constexpr std::array<uint8_t, 64> MakeZigzagIndex() {
  std::array<uint8_t, 64> index{};
  for (int s = 0; s < 64; ++s) index[kScan[0][s]] = uint8_t(s);
  return index;
}
constexpr std::array<uint8_t, 64> kZigzagIndex = MakeZigzagIndex();

// |c| x norm >> 16 as unsigned 32 bits, then (m x scale + rounding) >> 19.
[[gnu::always_inline]] inline I32x4 Quantize(I32x4 c, U32x4 norm, uint32_t scale, uint32_t rounding) {
  // Quantizing the magnitude gives c and -c opposite levels. The lanes must be unsigned: a block
  // of 255s gives c = 255 x 64 x 64 / 8 = 130560, and 130560 x 32768 = 4278190080 fits below 2^32
  // but not in a signed lane.
  const U32x4 magnitude = simd::Cast<U32x4>(c < 0 ? -c : c);  // |c| stays below 2^18
  const U32x4 m = (magnitude * norm) >> 16;
  const I32x4 level = simd::Cast<I32x4>((m * scale + rounding) >> 19);
  return c < 0 ? -level : level;
}

}  // namespace

int32_t TransformQuantize(const int16_t* pSrc, int16_t* pDst, uint32_t QP, bool intraFlag) {
  // Rows first: with residuals in -255..255 every row result fits 16 bits, and the column pass then
  // forms the whole double sum exactly in 32 bits.
  I16x8 y[8];
  for (int i = 0; i < 8; ++i) {
    const I32x4 words = simd::Cast<I32x4>(simd::Load<I16x8>(pSrc + 8 * i));
    I32x4 lo{}, hi{};
    for (int p = 0; p < 4; ++p) {
      // Samples 2p and 2p + 1 are repeated across the vector, so one multiply-add gives their
      // share of four outputs.
      const I16x8 pair = simd::Cast<I16x8>(simd::Splat<I32x4>(words[p]));
      lo += simd::MulAddPairs(pair, Constant(kPairs.rows[p][0]));
      hi += simd::MulAddPairs(pair, Constant(kPairs.rows[p][1]));
    }
    y[i] = simd::PackSignedSat(lo, hi);
  }
  I16x8 lows[4], highs[4];
  for (int p = 0; p < 4; ++p) {
    // Interleaving puts vertically adjacent samples side by side, as the multiply-add of the
    // column pass needs.
    lows[p] = simd::InterleaveLo(y[2 * p], y[2 * p + 1]);
    highs[p] = simd::InterleaveHi(y[2 * p], y[2 * p + 1]);
  }
  const uint32_t scale = uint32_t(kForwardQuantScale[QP]);
  const uint32_t rounding = intraFlag ? kIntraRounding : kInterRounding;
  uint64_t nonZero = 0;
  I16x8 levels[8];
  for (int u = 0; u < 8; ++u) {
    I32x4 lo{}, hi{};
    for (int p = 0; p < 4; ++p) {
      const I16x8 t = Constant(kPairs.columns[u][p]);
      lo += simd::MulAddPairs(lows[p], t);
      hi += simd::MulAddPairs(highs[p], t);
    }
    const int32_t* norm = kNorm[u % 4];
    const U32x4 normRow = {uint32_t(norm[0]), uint32_t(norm[1]), uint32_t(norm[2]), uint32_t(norm[3])};
    levels[u] = simd::PackSignedSat(Quantize((lo + 4) >> 3, normRow, scale, rounding),
                                    Quantize((hi + 4) >> 3, normRow, scale, rounding));
    const uint32_t rowMask = uint32_t(simd::MoveMask(simd::Cast<simd::U8x16>(levels[u] != 0)));
    // MoveMask gives one bit per byte, two per level, so every second bit is taken.
    for (int v = 0; v < 8; ++v) nonZero |= uint64_t((rowMask >> (2 * v)) & 1) << (8 * u + v);
  }
  // Stored only after all source rows are read, which lets pDst equal pSrc.
  for (int u = 0; u < 8; ++u) simd::Store(pDst + 8 * u, levels[u]);
  int32_t count = 0;
  // Raster order is not scan order, so the highest set bit alone would not do: each bit is looked
  // up and the largest position kept. An all-zero block skips the loop and returns 0.
  for (; nonZero; nonZero &= nonZero - 1) {
    const int32_t index = kZigzagIndex[__builtin_ctzll(nonZero)] + 1;
    count = index > count ? index : count;
  }
  return count;
}

}  // namespace zynqo::avs

extern "C" ZynStatus ZYNAPI zyniTransformQuant8x8Fwd_AVS_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t* pNumCoeff,
                                                                uint32_t QP, int32_t intraFlag) {
  if (!pSrc || !pDst || !pNumCoeff) return StatusNullPointer;
  // TransformQuantize indexes the scale table with QP unchecked, so the range is enforced here.
  if (QP > zynqo::avs::kMaxQP) return StatusValueOutOfRange;
  *pNumCoeff = zynqo::avs::TransformQuantize(pSrc, pDst, QP, intraFlag != 0);
  return StatusOk;
}
