// The content-adaptive spatio-temporal denoiser: still blocks blend with the previous picture, moving blocks
// (and every block of a first picture) go through a 3 x 3 sigma filter.
#include "frame/clamp.h"
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "zynqo/vpp.h"

namespace zynqo::vpp {
namespace {

static_assert(sizeof(DenoiseCASTParams) == 10, "ten bytes, as callers lay the record out");

constexpr DenoiseCASTParams kDefaults{16, 0, 8, 4, 4, 128, 16, 12, 6, 192};

struct Pictures {
  const uint8_t* cur;
  const uint8_t* prev;
  ptrdiff_t step;
  const uint8_t* edge;
  ptrdiff_t edgeStep;
  uint8_t* dst;
  ptrdiff_t dstStep;
  ptrdiff_t rowBytes;
  int32_t height;
};

// One channel block: bw samples a row, `dist` bytes apart from `start`, of which `present` lie in the picture;
// the channel's samples of a row run from byte `first` to byte `last`.
struct ChannelBlock {
  ptrdiff_t start, dist, present;
  ptrdiff_t first, last;
  int range;
  ptrdiff_t padFrom;  // with no sample present: the byte whose test result stands for the whole row
};

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

int64_t ChangeCount(const Pictures& p, const ChannelBlock& b, int32_t y0, int rows, int bw, int diffThreshold) {
  auto changed = [&](ptrdiff_t y, ptrdiff_t x) {
    return AbsDiff(p.cur[y * p.step + x], p.prev[y * p.step + x]) > diffThreshold ? 1 : 0;
  };
  int64_t total = 0, row = 0;
  int present = 0;
  for (int r = 0; r < rows; ++r) {
    const ptrdiff_t y = y0 + r;
    if (y >= p.height) break;
    ++present;
    row = 0;
    if (b.present == 0) {
      row = int64_t(bw) * changed(y, b.padFrom);
    } else {
      int last = 0;
      for (ptrdiff_t k = 0; k < b.present; ++k) row += last = changed(y, b.start + k * b.dist);
      row += (bw - b.present) * last;
    }
    total += row;
  }
  return total + int64_t(rows - present) * row;
}

void Temporal(const Pictures& p, const ChannelBlock& b, int32_t y0, int rows, int w) {
  for (int r = 0; r < rows && y0 + r < p.height; ++r) {
    const ptrdiff_t y = y0 + r;
    for (ptrdiff_t k = 0; k < b.present; ++k) {
      const ptrdiff_t x = b.start + k * b.dist;
      const int c = p.cur[y * p.step + x], q = p.prev[y * p.step + x];
      p.dst[y * p.dstStep + x] = uint8_t((c * (256 - w) + q * w + 128) >> 8);
    }
  }
}

void Spatial(const Pictures& p, const ChannelBlock& b, int32_t y0, int rows, const DenoiseCASTParams& q) {
  for (int r = 0; r < rows && y0 + r < p.height; ++r) {
    const ptrdiff_t y = y0 + r;
    for (ptrdiff_t k = 0; k < b.present; ++k) {
      const ptrdiff_t x = b.start + k * b.dist;
      const int c = p.cur[y * p.step + x];
      int sum = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        ptrdiff_t yy = y + dy;
        yy = Clamp<ptrdiff_t>(yy, 0, p.height - 1);
        for (int dx = -1; dx <= 1; ++dx) {
          ptrdiff_t xx = x + dx * b.dist;
          xx = xx < b.first ? b.first : (xx > b.last ? b.last : xx);
          const int s = p.cur[yy * p.step + xx];
          if (AbsDiff(s, c) < b.range) sum += s, ++n;
        }
      }
      uint8_t out = uint8_t(c);
      if (n != 0) {
        const int m = (sum + (n >> 1)) / n;
        const int a = p.edge[y * p.edgeStep + x] > q.edgeThreshold ? q.edgeCentreWeight : q.flatCentreWeight;
        out = uint8_t((c * a + m * (256 - a) + 128) >> 8);
      }
      p.dst[y * p.dstStep + x] = out;
    }
  }
}

// Steps 2 to 5 for one channel block of a later picture; history points at its byte, or is null.
void FilterBlock(const Pictures& p, const ChannelBlock& b, int32_t y0, const DenoiseCASTParams& q, uint8_t* history) {
  if (!p.prev) {
    Spatial(p, b, y0, q.blockHeight, q);
    return;
  }
  const bool moving = ChangeCount(p, b, y0, q.blockHeight, q.blockWidth, q.diffThreshold) > q.motionThreshold;
  int w = q.temporalWeight;
  if (history) {
    const int h = *history;
    if (moving)
      w = h >= 128 ? h >> 1 : 128;
    else
      w = h >= 128 ? (h + 4 > 200 ? 200 : h + 4) : 128;
    *history = uint8_t(w);
  }
  if (moving)
    Spatial(p, b, y0, q.blockHeight, q);
  else
    Temporal(p, b, y0, q.blockHeight, w);
}

using V = simd::WideU8;
using W = simd::WideU16;
constexpr int kLanes = simd::kWideBytes;

// (c (256 - w) + p w + 128) >> 8 of 16-bit lanes holding samples. The sum equals 256 c + (p - c) w + 128 and stays
// below 65536 for every weight up to 255, so the lanes may wrap on the way: one multiplication a lane instead of
// two. Where the rounded high multiplication is one instruction, c + ((p - c) w 2^7 + 2^14) >> 15 is the same
// value in three operations; `w` is then the weight times 2^7.
[[gnu::always_inline]] inline W BlendLanes(W c, W p, W w) {
  if constexpr (simd::kFastMulHighRound) {
    using I = simd::Widened<V>;
    return c + simd::Cast<W>(simd::MulHighRound(simd::Cast<I>(p - c), simd::Cast<I>(w)));
  } else {
    return ((c << 8) + (p - c) * w + simd::Splat<W>(128)) >> 8;
  }
}

// Weights 0..255 as BlendLanes takes them.
[[gnu::always_inline]] inline W BlendWeights(W w) { return simd::kFastMulHighRound ? w << 7 : w; }

// The blend of one vector, the weights (from BlendWeights) widened in the order the samples widen.
[[gnu::always_inline]] inline V Blend(V c, V p, W wLo, W wHi) {
  using I = simd::Widened<V>;
  const W lo = BlendLanes(simd::Cast<W>(simd::WidenLo(c)), simd::Cast<W>(simd::WidenLo(p)), wLo);
  const W hi = BlendLanes(simd::Cast<W>(simd::WidenHi(c)), simd::Cast<W>(simd::WidenHi(p)), wHi);
  return simd::PackUnsignedSat(simd::Cast<I>(lo), simd::Cast<I>(hi));
}

// The sigma filter of kLanes samples of row y from byte x, whose neighbours all lie inside the picture. In the
// interleaved form the even (luma) lanes take neighbours 2 bytes away and the luma range, the odd (chroma) lanes 4
// bytes away and the chroma range. The mean (s + n / 2) / n of at most nine samples is a high multiplication by
// ceil(65536 / n), exact for every such sum.
template <bool Interleaved>
V SpatialVector(const Pictures& p, ptrdiff_t x, ptrdiff_t y, const DenoiseCASTParams& q) {
  using I = simd::Widened<V>;
  const uint8_t* row = p.cur + y * p.step + x;
  const V c = simd::Load<V>(row);
  V isLuma = simd::Splat<V>(0xFF), range = simd::Splat<V>(q.lumaRange);
  if constexpr (Interleaved) {
    isLuma = simd::Cast<V>(simd::Splat<W>(0x00FF));
    range = simd::Select(isLuma, range, simd::Splat<V>(q.chromaRange));
  }
  W sumLo = simd::Splat<W>(0), sumHi = sumLo;
  V n = simd::Splat<V>(0);
  for (int dy = -1; dy <= 1; ++dy) {
    const uint8_t* r = row + dy * p.step;
    for (int dx = -1; dx <= 1; ++dx) {
      V v = simd::Load<V>(r + dx * (Interleaved ? 2 : 1));
      if constexpr (Interleaved) v = simd::Select(isLuma, v, simd::Load<V>(r + 4 * dx));
      const V near = V(simd::AbsDiff(v, c) < range);
      n -= near;  // all ones adds one
      const V kept = v & near;
      sumLo += simd::Cast<W>(simd::WidenLo(kept));
      sumHi += simd::Cast<W>(simd::WidenHi(kept));
    }
  }
  auto mean = [&](W sum, W count) {
    const W num = sum + (count >> 1);
    W recip = simd::Splat<W>(0);
    constexpr uint16_t kRecip[10] = {0, 0, 32768, 21846, 16384, 13108, 10923, 9363, 8192, 7282};
    for (int k = 2; k <= 9; ++k)
      recip = simd::Select(count == simd::Splat<W>(uint16_t(k)), simd::Splat<W>(kRecip[k]), recip);
    return simd::Select(count == simd::Splat<W>(1), num, simd::MulHigh(num, recip));
  };
  const W mLo = mean(sumLo, simd::Cast<W>(simd::WidenLo(n))), mHi = mean(sumHi, simd::Cast<W>(simd::WidenHi(n)));
  const V edge = simd::Load<V>(p.edge + y * p.edgeStep + x);
  const V a = simd::Select(V(simd::SubSat(edge, simd::Splat<V>(q.edgeThreshold)) != simd::Splat<V>(0)),
                           simd::Splat<V>(q.edgeCentreWeight), simd::Splat<V>(q.flatCentreWeight));
  const W full = simd::Splat<W>(256), half = simd::Splat<W>(128);
  const W aLo = simd::Cast<W>(simd::WidenLo(a)), aHi = simd::Cast<W>(simd::WidenHi(a));
  // c a + m (256 - a) + 128 stays below 65536.
  const W lo = (simd::Cast<W>(simd::WidenLo(c)) * aLo + mLo * (full - aLo) + half) >> 8;
  const W hi = (simd::Cast<W>(simd::WidenHi(c)) * aHi + mHi * (full - aHi) + half) >> 8;
  const V out = simd::PackUnsignedSat(simd::Cast<I>(lo), simd::Cast<I>(hi));
  return simd::Select(V(n == simd::Splat<V>(0)), c, out);
}

// A first picture: every block is sigma-filtered, so the picture is filtered as a whole, vectors inside and the
// border samples one by one.
template <bool Interleaved>
void SpatialPicture(const Pictures& p, const DenoiseCASTParams& q) {
  const ptrdiff_t bytes = p.rowBytes, margin = Interleaved ? 4 : 1;
  for (ptrdiff_t y = 0; y < p.height; ++y) {
    ptrdiff_t x = 0;
    auto one = [&](ptrdiff_t at) {
      const int channel = Interleaved ? (at % 2 == 0 ? 0 : (at % 4 == 1 ? 1 : 3)) : 0;
      const ChannelBlock b{at,
                           Interleaved ? (channel ? 4 : 2) : 1,
                           1,
                           channel,
                           Interleaved ? bytes - (channel == 0 ? 2 : (channel == 1 ? 3 : 1)) : bytes - 1,
                           channel ? q.chromaRange : q.lumaRange,
                           0};
      Spatial(p, b, int32_t(y), 1, q);
    };
    if (y >= 1 && y + 1 < p.height) {
      for (; x < margin && x < bytes; ++x) one(x);
      for (; x + kLanes + margin <= bytes; x += kLanes)
        simd::Store(p.dst + y * p.dstStep + x, SpatialVector<Interleaved>(p, x, y, q));
    }
    for (; x < bytes; ++x) one(x);
  }
}

// The moving blocks among kLanes / 4 side by side: sigma-filtered over the blended rows, a vector a row where
// every neighbour lies inside the picture. Kept out of line, away from the still blocks' loop.
[[gnu::noinline]] void FilterMovingBlocks4x4(const Pictures& p, ptrdiff_t x, int32_t y0, const DenoiseCASTParams& q,
                                             V movingLanes, const ChannelBlock& one) {
  if (x >= 1 && x + kLanes + 1 <= one.last + 1 && y0 >= 1 && y0 + 5 <= p.height) {
    for (int r = 0; r < 4; ++r) {
      uint8_t* out = p.dst + (y0 + r) * p.dstStep + x;
      simd::Store(out, simd::Select(movingLanes, SpatialVector<false>(p, x, y0 + r, q), simd::Load<V>(out)));
    }
    return;
  }
  for (int i = 0; i < kLanes / 4; ++i)
    if (movingLanes[4 * i]) {
      ChannelBlock b = one;
      b.start = x + 4 * i;
      Spatial(p, b, y0, 4, q);
    }
}

// Blend for weights (from BlendWeights) that are the same for both bytes of each 16-bit lane: the even and the odd
// samples are taken apart with masks and shifts rather than widened. Without the rounded high multiplication each
// half is c (256 - w) + p w + 128, below 65536, with `rest` = 256 - w; the rounded form does not need `rest`.
[[gnu::always_inline]] inline V BlendPairs(V c, V p, W w, W rest) {
  const W lowByte = simd::Splat<W>(0x00FF), highByte = simd::Splat<W>(0xFF00), half = simd::Splat<W>(128);
  const W cw = simd::Cast<W>(c), pw = simd::Cast<W>(p);
  if constexpr (simd::kFastMulHighRound) {
    const W even = BlendLanes(cw & lowByte, pw & lowByte, w), odd = BlendLanes(cw >> 8, pw >> 8, w);
    return simd::Cast<V>(even | odd << 8);
  }
  const W even = ((cw & lowByte) * rest + (pw & lowByte) * w + half) >> 8;
  const W odd = ((cw >> 8) * rest + (pw >> 8) * w + half) & highByte;
  return simd::Cast<V>(even | odd);
}

// One row of the default 4 x 4 blocks of one plane, kLanes / 4 blocks side by side and wholly inside the picture:
// the change counts of all of them at once, then one blend for the still ones. Returns the first column left over.
template <bool History, bool AnyChange>
ptrdiff_t FilterBlockRow4x4(const Pictures& p, int32_t y0, ptrdiff_t width, const DenoiseCASTParams& q,
                            uint8_t* history) {
  using IV32 = simd::Vector<int32_t, kLanes>;
  constexpr int kBlocks = kLanes / 4;
  const ptrdiff_t s = p.step, ds = p.dstStep;
  const uint8_t* cur = p.cur + y0 * s;
  const uint8_t* prev = p.prev + y0 * s;
  uint8_t* dst = p.dst + y0 * ds;
  const V threshold = simd::Splat<V>(q.diffThreshold), one8 = simd::Splat<V>(1);
  const IV32 motion = simd::Splat<IV32>(q.motionThreshold << 8);
  const W still = BlendWeights(simd::Splat<W>(q.temporalWeight)), full = simd::Splat<W>(256);
  const ChannelBlock one{0, 1, 4, 0, width - 1, q.lumaRange, 0};
  ptrdiff_t x = 0;
  for (; x + kLanes <= width; x += kLanes, cur += kLanes, prev += kLanes, dst += kLanes) {
    V count = simd::Splat<V>(0);
    V c[4], pr[4];
    for (int r = 0; r < 4; ++r) {
      c[r] = simd::Load<V>(cur + r * s);
      pr[r] = simd::Load<V>(prev + r * s);
      const V diff = simd::AbsDiff(c[r], pr[r]);
      if constexpr (AnyChange)
        count = simd::Max(count, diff);
      else
        count += simd::Min(simd::SubSat(diff, threshold), one8);
    }
    if constexpr (AnyChange) count = simd::SubSat(count, threshold);  // non-zero where a sample changed
    IV32 moving;
    if constexpr (AnyChange) {
      moving = ~(simd::Cast<IV32>(count) == simd::Splat<IV32>(0));
    } else {
      // Each 32-bit lane holds the four column counts of one block, each at most 4: with both 16-bit halves times
      // 257, bits 8 to 15 of their sum hold the block's count.
      const IV32 sums = simd::MulAddPairs(simd::Cast<simd::WideI16>(count), simd::Splat<simd::WideI16>(257));
      moving = (sums & 0xFF00) > motion;
    }
    // Both bytes of a 16-bit lane lie in one block. Without history every block takes the same weight: the moving
    // ones get all their samples from the sigma filter below, whatever the blend wrote.
    W w = still;
    if constexpr (History) {
      uint32_t weights[kBlocks];  // both 16-bit lanes of a block
      for (int i = 0; i < kBlocks; ++i) {
        const int h = history[i];
        const bool m = moving[i] != 0;
        const int next = m ? (h >= 128 ? h >> 1 : 128) : (h >= 128 ? (h + 4 > 200 ? 200 : h + 4) : 128);
        history[i] = uint8_t(next);
        weights[i] = uint32_t(m ? 0 : next) * 0x10001u;
      }
      history += kBlocks;
      w = BlendWeights(simd::Load<W>(weights));
    }
    const W rest = full - w;
    for (int r = 0; r < 4; ++r) simd::Store(dst + r * ds, BlendPairs(c[r], pr[r], w, rest));
    // With any change moving a block, some block moves exactly when some sample changed.
    if (!simd::AllZero(AnyChange ? count : simd::Cast<V>(moving)))
      FilterMovingBlocks4x4(p, x, y0, q, simd::Cast<V>(moving), one);
  }
  return x;
}

void FilterPlane(const Pictures& p, int32_t width, const DenoiseCASTParams& q, uint8_t* history) {
  const int bw = q.blockWidth, bh = q.blockHeight;
  const bool fast = p.prev && bw == 4 && bh == 4;
  for (int32_t y0 = 0; y0 < p.height; y0 += bh) {
    ptrdiff_t x = 0;
    if (fast && y0 + 4 <= p.height) {
      // A motion threshold of 0 makes a block move on any changed sample: then no counts are needed.
      const bool anyChange = q.motionThreshold == 0;
      x = history ? (anyChange ? FilterBlockRow4x4<true, true>(p, y0, width, q, history)
                               : FilterBlockRow4x4<true, false>(p, y0, width, q, history))
                  : (anyChange ? FilterBlockRow4x4<false, true>(p, y0, width, q, nullptr)
                               : FilterBlockRow4x4<false, false>(p, y0, width, q, nullptr));
      if (history) history += x / 4;
    }
    for (; x < width; x += bw) {
      const ChannelBlock b{x, 1, width - x < bw ? width - x : bw, 0, width - 1, q.lumaRange, 0};
      FilterBlock(p, b, y0, q, history);
      if (history) ++history;
    }
  }
}

// The channel blocks of one macroblock of the default 4 x 4 blocks: 0 left luma, 1 first chroma, 2 right luma,
// 3 second chroma. The bytes of a macroblock row go to blocks 0 1 0 3 0 1 0 3 2 1 2 3 2 1 2 3; the sums and the
// spreading below are written out rather than looked up, which keeps them out of memory.
inline void ChannelBlockSums(const uint8_t* c, int* sums) {
  sums[0] = c[0] + c[2] + c[4] + c[6];
  sums[1] = c[1] + c[5] + c[9] + c[13];
  sums[2] = c[8] + c[10] + c[12] + c[14];
  sums[3] = c[3] + c[7] + c[11] + c[15];
}

// One value a channel block, four a macroblock, spread over the bytes of the kLanes / 16 macroblocks.
inline V SpreadOverChannelBlocks(const uint8_t* perBlock) {
  uint32_t words[kLanes / 4];  // [luma, first chroma, luma, second chroma]
  for (int m = 0; m < kLanes / 16; ++m) {
    const uint8_t* b = perBlock + 4 * m;
    const uint32_t chroma = uint32_t(b[1]) << 8 | uint32_t(b[3]) << 24;
    words[4 * m] = words[4 * m + 1] = b[0] * 0x10001u | chroma;
    words[4 * m + 2] = words[4 * m + 3] = b[2] * 0x10001u | chroma;
  }
  return simd::Load<V>(words);
}

// kLanes / 16 macroblocks of 4 x 4 channel blocks, wholly inside the picture: change counts from one vector a row,
// summed per channel block, then one blend for the still ones.
void FilterMacroblocks4x4(const Pictures& p, ptrdiff_t x, int32_t y0, const DenoiseCASTParams& q, uint8_t* history,
                          ptrdiff_t bytes) {
  constexpr int kBlocks = kLanes / 4;
  const V threshold = simd::Splat<V>(q.diffThreshold), one8 = simd::Splat<V>(1);
  V count = simd::Splat<V>(0);
  V c[4], prev[4];
  for (int r = 0; r < 4; ++r) {
    const ptrdiff_t row = (y0 + r) * p.step + x;
    c[r] = simd::Load<V>(p.cur + row);
    prev[r] = simd::Load<V>(p.prev + row);
    count += simd::Min(simd::SubSat(simd::AbsDiff(c[r], prev[r]), threshold), one8);
  }
  uint8_t counts[kLanes];
  simd::Store(counts, count);
  int sums[kBlocks];
  for (int m = 0; m < kLanes / 16; ++m) ChannelBlockSums(counts + 16 * m, sums + 4 * m);
  bool moving[kBlocks], anyMoving = false;
  uint8_t weight[kBlocks];
  for (int i = 0; i < kBlocks; ++i) {
    moving[i] = sums[i] > q.motionThreshold;
    anyMoving |= moving[i];
    int w = q.temporalWeight;
    if (history) {
      const int h = history[i];
      w = moving[i] ? (h >= 128 ? h >> 1 : 128) : (h >= 128 ? (h + 4 > 200 ? 200 : h + 4) : 128);
      history[i] = uint8_t(w);
    }
    weight[i] = uint8_t(moving[i] ? 0 : w);
  }
  const V weights = SpreadOverChannelBlocks(weight);
  const W wLo = BlendWeights(simd::Cast<W>(simd::WidenLo(weights))),
          wHi = BlendWeights(simd::Cast<W>(simd::WidenHi(weights)));
  for (int r = 0; r < 4; ++r) simd::Store(p.dst + (y0 + r) * p.dstStep + x, Blend(c[r], prev[r], wLo, wHi));
  if (!anyMoving) return;
  if (x >= 4 && x + kLanes + 4 <= bytes && y0 >= 1 && y0 + 5 <= p.height) {
    uint8_t marks[kBlocks];
    for (int i = 0; i < kBlocks; ++i) marks[i] = moving[i] ? 0xFF : 0;
    const V movingLanes = SpreadOverChannelBlocks(marks);
    for (int r = 0; r < 4; ++r) {
      uint8_t* out = p.dst + (y0 + r) * p.dstStep + x;
      simd::Store(out, simd::Select(movingLanes, SpatialVector<true>(p, x, y0 + r, q), simd::Load<V>(out)));
    }
    return;
  }
  for (int i = 0; i < kBlocks; ++i) {
    if (!moving[i]) continue;
    const ptrdiff_t m = x + 16 * (i / 4);
    const ChannelBlock blocks[4] = {{m, 2, 4, 0, bytes - 2, q.lumaRange, 0},
                                    {m + 1, 4, 4, 1, bytes - 3, q.chromaRange, 0},
                                    {m + 8, 2, 4, 0, bytes - 2, q.lumaRange, 0},
                                    {m + 3, 4, 4, 3, bytes - 1, q.chromaRange, 0}};
    Spatial(p, blocks[i % 4], y0, 4, q);
  }
}

void FilterInterleaved(const Pictures& p, int32_t width, const DenoiseCASTParams& q, uint8_t* history) {
  const ptrdiff_t bw = q.blockWidth, bytes = 2 * ptrdiff_t(width), mb = 4 * bw;
  const bool fast = p.prev && bw == 4 && q.blockHeight == 4;
  for (int32_t y0 = 0; y0 < p.height; y0 += q.blockHeight) {
    ptrdiff_t x = 0;
    if (fast && y0 + 4 <= p.height)
      for (; x + kLanes <= bytes; x += kLanes) {
        FilterMacroblocks4x4(p, x, y0, q, history, bytes);
        if (history) history += kLanes / 4;
      }
    for (; x < bytes; x += mb) {
      const ptrdiff_t present = bytes - x < mb ? bytes - x : mb, luma = present / 2;
      const ptrdiff_t left = luma < bw ? luma : bw, right = luma - left;
      const ChannelBlock blocks[4] = {
          {x, 2, left, 0, bytes - 2, q.lumaRange, 0},
          {x + 1, 4, present / 4, 1, bytes - 3, q.chromaRange, 0},
          {x + 2 * bw, 2, right, 0, bytes - 2, q.lumaRange, x + 2 * (left - 1)},
          {x + 3, 4, present / 4, 3, bytes - 1, q.chromaRange, 0},
      };
      for (const ChannelBlock& b : blocks) {
        FilterBlock(p, b, y0, q, history);
        if (history) ++history;
      }
    }
  }
}

ZynStatus Run(const uint8_t* pSrcCur, const uint8_t* pSrcPrev, int32_t srcStep, const uint8_t* pSrcEdge,
              int32_t srcEdgeStep, Size roiSize, uint8_t* pDst, int32_t dstStep, uint8_t* pHistory,
              const DenoiseCASTParams* pParams, bool interleaved) {
  if (!pSrcCur || !pSrcEdge || !pDst) return StatusNullPointer;
  if (roiSize.width < 1 || roiSize.height < 1) return StatusBadSize;
  if (interleaved && roiSize.width % 2 != 0) return StatusBadSize;
  const DenoiseCASTParams q = pParams ? *pParams : kDefaults;
  if (q.blockWidth == 0 || q.blockHeight == 0 || (interleaved && q.blockWidth % 2 != 0)) return StatusBadSize;
  const Pictures p{pSrcCur,       pSrcPrev, srcStep, pSrcEdge,
                   srcEdgeStep,   pDst,     dstStep, interleaved ? 2 * ptrdiff_t(roiSize.width) : roiSize.width,
                   roiSize.height};
  if (!pSrcPrev && pHistory) {
    const int64_t columns = interleaved ? 4 * ((p.rowBytes + 4 * q.blockWidth - 1) / (4 * q.blockWidth))
                                        : (p.rowBytes + q.blockWidth - 1) / q.blockWidth;
    const int64_t count = columns * ((int64_t(roiSize.height) + q.blockHeight - 1) / q.blockHeight);
    for (int64_t done = 0; done < count; done += INT32_MAX)
      SetVector_8u(q.temporalWeight, pHistory + done, int32_t(count - done < INT32_MAX ? count - done : INT32_MAX));
    pHistory = nullptr;  // the first picture neither reads nor changes it further
  }
  if (!pSrcPrev) {
    if (interleaved)
      SpatialPicture<true>(p, q);
    else
      SpatialPicture<false>(p, q);
  } else if (interleaved) {
    FilterInterleaved(p, roiSize.width, q, pHistory);
  } else {
    FilterPlane(p, roiSize.width, q, pHistory);
  }
  return StatusOk;
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseCASTInit(DenoiseCASTParams* pParams) {
  if (!pParams) return StatusNullPointer;
  *pParams = kDefaults;
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseCAST_8u_C1R(const uint8_t* pSrcCur, const uint8_t* pSrcPrev,
                                                         int32_t srcStep, const uint8_t* pSrcEdge, int32_t srcEdgeStep,
                                                         Size roiSize, uint8_t* pDst, int32_t dstStep,
                                                         uint8_t* pHistory, const DenoiseCASTParams* pParams) {
  return Run(pSrcCur, pSrcPrev, srcStep, pSrcEdge, srcEdgeStep, roiSize, pDst, dstStep, pHistory, pParams, false);
}

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseCASTYUV422_8u_C2R(const uint8_t* pSrcCur, const uint8_t* pSrcPrev,
                                                               int32_t srcStep, const uint8_t* pSrcEdge,
                                                               int32_t srcEdgeStep, Size roiSize, uint8_t* pDst,
                                                               int32_t dstStep, uint8_t* pHistory,
                                                               const DenoiseCASTParams* pParams) {
  return Run(pSrcCur, pSrcPrev, srcStep, pSrcEdge, srcEdgeStep, roiSize, pDst, dstStep, pHistory, pParams, true);
}
