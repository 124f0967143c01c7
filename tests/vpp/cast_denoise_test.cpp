// The content-adaptive spatio-temporal denoiser against a plain rendering of its definition, for one plane and for
// interleaved 4:2:2 pictures, with and without history.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vpp/picture.h"
#include "zynqo.h"

namespace {

using namespace vpptest;

// A channel block as the reference sees it: the byte positions of its samples in a row, and its padding source.
struct Block {
  // Samples past the right edge are left out, so this may hold fewer than bw positions or none.
  std::vector<int> xs;  // present byte positions
  int bw;
  // dist is the byte distance to the next sample of the same channel. first and last are that
  // channel's outermost bytes in the row, where neighbour positions are clamped, and range is the
  // exclusive limit on how far a neighbour may differ and still be averaged.
  int dist, first, last, range;
  int padFrom;  // with no sample present
};

// Keeps pointers to the caller's images, which must outlive it; a null prev means there is no
// previous picture. Run decides between temporal and spatial filtering for each block and writes
// only the samples listed in xs.
struct Reference {
  const Image *cur, *prev, *edge;
  DenoiseCASTParams q;
  Image out;

  // The comparison is strict, so a difference equal to the threshold counts as unchanged. The
  // result is added up as 0 or 1.
  int Changed(int x, int y) const { return AbsDiff(cur->at(x, y), prev->at(x, y)) > q.diffThreshold; }

  // Counts changed samples, updates the history entry and then either blends with the previous
  // picture or falls back to Spatial. Without a previous picture it goes straight to Spatial and
  // leaves the history alone.
  void Run(const Block& b, int y0, uint8_t* history) {
    const int H = cur->height;
    if (!prev) return Spatial(b, y0);
    int64_t total = 0, row = 0, rows = 0;
    for (int y = y0; y < std::min(H, y0 + q.blockHeight); ++y, ++rows) {
      row = 0;
      if (b.xs.empty()) {
        row = int64_t(b.bw) * Changed(b.padFrom, y);
      } else {
        for (int x : b.xs) row += Changed(x, y);
        // Columns beyond the picture count as repeats of the last present one, so a cut block is
        // measured at its full nominal width.
        row += int64_t(b.bw - int(b.xs.size())) * Changed(b.xs.back(), y);
      }
      total += row;
    }
    // Rows below the picture repeat the count of the last real row. For a 4x4 block with one
    // present sample that changed, the row counts 1 + 3 = 4 and the total is 4 + 3 * 4 = 16.
    total += (q.blockHeight - rows) * row;
    const bool moving = total > q.motionThreshold;
    int w = q.temporalWeight;
    if (history) {
      const int h = *history;
      // Motion halves a weight of 128 or more, stillness raises it by 4 up to 200, and anything
      // below 128 restarts at 128 either way. So 150 becomes 75 or 154, and 75 then becomes 128.
      // The new weight is stored even when the block moves and the blend below is skipped.
      w = moving ? (h >= 128 ? h / 2 : 128) : (h >= 128 ? std::min(h + 4, 200) : 128);
      *history = uint8_t(w);
    }
    if (moving) return Spatial(b, y0);
    for (int y = y0; y < std::min(H, y0 + q.blockHeight); ++y)
      for (int x : b.xs) {
        const int c = cur->at(x, y), p = prev->at(x, y);
        // The sum equals c * (256 - w) + p * w + 128, so it can't go negative even when p is below
        // c. Weight 0 gives c exactly, while weight 255 still falls short of p: c = 0 and p = 255
        // give 254.
        out.at(x, y) = (c * 256 + (p - c) * w + 128) >> 8;
      }
  }

  void Spatial(const Block& b, int y0) {
    const int H = cur->height;
    for (int y = y0; y < std::min(H, y0 + q.blockHeight); ++y)
      for (int x : b.xs) {
        const int c = cur->at(x, y);
        int s = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // Clamping repeats the border samples, so a corner sample is counted several times in
            // its own mean. Neighbours are read from the source picture, not from out, so the
            // order of blocks has no effect.
            const int v = cur->at(std::clamp(x + dx * b.dist, b.first, b.last), std::clamp(y + dy, 0, H - 1));
            if (AbsDiff(v, c) < b.range) s += v, ++n;
          }
        // The centre differs from itself by 0 and passes any positive range, so this happens only
        // with a range of 0. The sample is then copied, which also avoids dividing by zero.
        if (n == 0) {
          out.at(x, y) = c;
          continue;
        }
        // Rounds the mean to the nearest integer: a sum of 95 over 9 samples gives (95 + 4) / 9 =
        // 11.
        const int m = (s + n / 2) / n;
        // The edge map picks how much of the current sample is kept. A weight of 0 leaves the mean
        // alone.
        const int a = edge->at(x, y) > q.edgeThreshold ? q.edgeCentreWeight : q.flatCentreWeight;
        out.at(x, y) = (c * a + m * (256 - a) + 128) >> 8;
      }
  }
};

Image RunReference(const Image& cur, const Image* prev, const Image& edge, const DenoiseCASTParams& q, uint8_t* history,
                   bool interleaved) {
  Reference ref{&cur, prev, &edge, q, Image(cur.width, cur.height, 0x3C)};
  const int bytes = cur.width, bw = q.blockWidth;
  // With history but no previous picture, the entries are just reset to the temporal weight. There
  // is one entry per block, rounded up in both directions, so a 5x5 plane with 4x4 blocks has 2 *
  // 2 = 4. Clearing the pointer afterwards stops the loops below from advancing it.
  if (!prev && history) {
    const int columns = interleaved ? 4 * ((bytes + 4 * bw - 1) / (4 * bw)) : (bytes + bw - 1) / bw;
    std::fill(history, history + columns * ((cur.height + q.blockHeight - 1) / q.blockHeight), q.temporalWeight);
    history = nullptr;
  }
  for (int y0 = 0; y0 < cur.height; y0 += q.blockHeight) {
    if (!interleaved) {
      for (int x0 = 0; x0 < bytes; x0 += bw) {
        Block b{{}, bw, 1, 0, bytes - 1, q.lumaRange, 0};
        for (int k = 0; k < bw && x0 + k < bytes; ++k) b.xs.push_back(x0 + k);
        ref.Run(b, y0, history);
        if (history) ++history;
      }
      continue;
    }
    // Each step covers 4 * bw bytes, or 2 * bw pixels, which hold two luma blocks side by side and
    // one block for each of the two chroma channels.
    for (int m = 0; m < bytes; m += 4 * bw) {
      // Luma sits on the even bytes, and the chroma channels on bytes 1 and 3 of each group of
      // four. Because the width is even, the row is a multiple of 4 bytes long, so the last
      // samples are at bytes - 2, bytes - 3 and bytes - 1.
      Block blocks[4] = {{{}, bw, 2, 0, bytes - 2, q.lumaRange, 0},
                         {{}, bw, 4, 1, bytes - 3, q.chromaRange, 0},
                         {{}, bw, 2, 0, bytes - 2, q.lumaRange, 0},
                         {{}, bw, 4, 3, bytes - 1, q.chromaRange, 0}};
      for (int k = 0; k < bw; ++k) {
        if (m + 2 * k < bytes) blocks[0].xs.push_back(m + 2 * k);
        if (m + 2 * bw + 2 * k < bytes) blocks[2].xs.push_back(m + 2 * bw + 2 * k);
        if (m + 4 * k + 1 < bytes) blocks[1].xs.push_back(m + 4 * k + 1);
        if (m + 4 * k + 3 < bytes) blocks[3].xs.push_back(m + 4 * k + 3);
      }
      // Only the second luma block can be wholly outside the picture: with 20 bytes and bw = 4,
      // the group at 16 would start it at byte 24. It then takes its motion count from the last
      // luma sample of the first block.
      blocks[2].padFrom = blocks[0].xs.back();
      // This order fixes the history layout: luma, first chroma, luma, second chroma. An empty
      // block writes no samples but still updates and uses up its entry.
      for (Block& b : blocks) {
        ref.Run(b, y0, history);
        if (history) ++history;
      }
    }
  }
  return ref.out;
}

struct Frames {
  Plane cur, prev, edge, dst;
  // cur and prev get the same stride because the filter takes one step for both. edge and dst
  // differ, so a mixed-up step would show.
  Frames(int bytes, int h)
      : cur(bytes, h, bytes + 3, 1),
        prev(bytes, h, bytes + 3, 1),
        edge(bytes, h, bytes, 2),
        dst(bytes, h, bytes + 1, 3) {}
};

TEST(DenoiseCAST, MatchesTheDefinition) {
  zyntest::Random random(51);
  DenoiseCASTParams defaults;
  ASSERT_EQ(zyniFilterDenoiseCASTInit(&defaults), StatusOk);
  DenoiseCASTParams odd = defaults;
  // A luma range of 0 reaches the case where not even the centre is averaged. The block width
  // stays even, since the same set is also used for 4:2:2.
  odd.blockWidth = 6, odd.blockHeight = 3, odd.motionThreshold = 5, odd.temporalWeight = 0, odd.lumaRange = 0;
  DenoiseCASTParams wide = defaults;
  wide.blockWidth = 2, wide.blockHeight = 5, wide.diffThreshold = 2, wide.edgeCentreWeight = 0, wide.chromaRange = 40;
  DenoiseCASTParams heavy = defaults;  // the blend's extreme weight, with changes across the whole range below
  heavy.temporalWeight = 255, heavy.motionThreshold = 16;
  // The null entry checks that omitted parameters behave like those from the init call, which the
  // reference uses in its place.
  const DenoiseCASTParams* params[] = {nullptr, &odd, &wide, &heavy};
  for (bool interleaved : {false, true})
    for (int w : {2, 4, 5, 10, 34, 70})
      for (int h : {1, 4, 5, 9})
        for (const DenoiseCASTParams* pq : params)
          for (int change : {0, 1, 30, 255})
            for (bool withPrev : {false, true})
              for (bool withHistory : {false, true}) {
                if (interleaved && w % 2) continue;
                const DenoiseCASTParams q = pq ? *pq : defaults;
                const int bytes = interleaved ? 2 * w : w;
                Frames f(bytes, h);
                FillNoisyRamp(f.cur, random, 20);
                for (int y = 0; y < h; ++y)
                  for (int x = 0; x < bytes; ++x) {
                    // About one sample in eight may change, by at most change either way. The
                    // small and large values give a mix of still and moving blocks.
                    const int d = random.Uniform(0, 7) == 0 ? int(random.Uniform(-change, change)) : 0;
                    f.prev.Set(x, y, uint8_t(std::clamp(f.cur.Get(x, y) + d, 0, 255)));
                    f.edge.Set(x, y, uint8_t(random.Uniform(0, 16)));
                    f.dst.Set(x, y, 0x3C);
                  }
                // Both arrays are far larger than any block count here and start out identical, so
                // comparing them whole also catches writes past the last entry.
                std::vector<uint8_t> history(4096), mirror(4096);
                for (size_t i = 0; i < history.size(); ++i) history[i] = mirror[i] = uint8_t(random.Uniform(0, 255));
                const Image cur = ImageOf(f.cur), prev = ImageOf(f.prev), edge = ImageOf(f.edge);
                const auto fn = interleaved ? zyniFilterDenoiseCASTYUV422_8u_C2R : zyniFilterDenoiseCAST_8u_C1R;
                ASSERT_EQ(
                    fn(f.cur.Data(), withPrev ? f.prev.Data() : nullptr, f.cur.Step(), f.edge.Data(), f.edge.Step(),
                       Size{w, h}, f.dst.Data(), f.dst.Step(), withHistory ? history.data() : nullptr, pq),
                    StatusOk);
                const Image want = RunReference(cur, withPrev ? &prev : nullptr, edge, q,
                                                withHistory ? mirror.data() : nullptr, interleaved);
                for (int y = 0; y < h; ++y)
                  for (int x = 0; x < bytes; ++x)
                    ASSERT_EQ(f.dst.Get(x, y), want.at(x, y))
                        << interleaved << " " << w << "x" << h << " at " << x << "," << y;
                ASSERT_EQ(history, mirror);
                EXPECT_TRUE(f.dst.GapsIntact());
              }
}

TEST(DenoiseCAST, HistorySequenceAndPadding) {
  // Two identical pictures: every block is still; the history runs 192, 196, 200, 200.
  std::vector<uint8_t> pic(25, 90), edge(25, 0), out(25);
  uint8_t history[4];
  ASSERT_EQ(
      zyniFilterDenoiseCAST_8u_C1R(pic.data(), nullptr, 5, edge.data(), 5, Size{5, 5}, out.data(), 5, history, nullptr),
      StatusOk);
  for (int want : {192, 196, 200, 200}) {
    // The first round checks the call above, which had no previous picture and set each entry to
    // 192. Each later round adds 4 until the limit of 200.
    if (want != 192) {
      ASSERT_EQ(zyniFilterDenoiseCAST_8u_C1R(pic.data(), pic.data(), 5, edge.data(), 5, Size{5, 5}, out.data(), 5,
                                             history, nullptr),
                StatusOk);
    }
    for (uint8_t h : history) EXPECT_EQ(h, want);
    EXPECT_EQ(out, pic);
  }
  // A changed sample at column 4 of row 4 makes the one-sample block count 16: with a motion threshold of 15 it
  // moves, with 16 it stays.
  std::vector<uint8_t> prev = pic;
  // Index 24 is column 4 of row 4, the only present sample of the last block, so the other three
  // blocks stay still.
  prev[24] = 0;
  DenoiseCASTParams q;
  zyniFilterDenoiseCASTInit(&q);
  for (auto [threshold, moved] : {std::pair{15, true}, {16, false}}) {
    q.motionThreshold = uint8_t(threshold);
    uint8_t h[4] = {150, 150, 150, 150};
    ASSERT_EQ(
        zyniFilterDenoiseCAST_8u_C1R(pic.data(), prev.data(), 5, edge.data(), 5, Size{5, 5}, out.data(), 5, h, &q),
        StatusOk);
    // Starting from 150, a moving block halves to 75 and a still one rises to 154. The first block
    // has no change, so it gives 154 for both thresholds.
    EXPECT_EQ(h[3], moved ? 75 : 154);
    EXPECT_EQ(h[0], 154);
  }
}

// Without history and with a temporal weight of 0, a still block takes the current samples.
TEST(DenoiseCAST, ZeroTemporalWeightWritesTheCurrentBlock) {
  std::vector<uint8_t> cur(64), prev(64), edge(64, 0), out(64, 0x3C);
  // The pictures differ by 1 everywhere, so output taken from the wrong one can't pass. A weight
  // of 128 or more would already round each sample up to the previous value.
  for (int i = 0; i < 64; ++i) cur[i] = uint8_t(3 * i), prev[i] = uint8_t(3 * i + 1);
  DenoiseCASTParams q;
  zyniFilterDenoiseCASTInit(&q);
  q.temporalWeight = 0;
  for (auto fn : {zyniFilterDenoiseCAST_8u_C1R, zyniFilterDenoiseCASTYUV422_8u_C2R}) {
    std::fill(out.begin(), out.end(), 0x3C);
    // Both calls cover rows of 8 bytes: 8 samples for one plane, or 4 pixels of 2 bytes each.
    ASSERT_EQ(fn(cur.data(), prev.data(), 8, edge.data(), 8, Size{fn == zyniFilterDenoiseCAST_8u_C1R ? 8 : 4, 8},
                 out.data(), 8, nullptr, &q),
              StatusOk);
    EXPECT_EQ(out, cur);
  }
}

TEST(DenoiseCAST, BadArgumentsWriteNothing) {
  std::vector<uint8_t> pic(64, 9), out(64, 0x77), history(64, 0x55);
  DenoiseCASTParams q;
  EXPECT_EQ(zyniFilterDenoiseCASTInit(nullptr), StatusNullPointer);
  zyniFilterDenoiseCASTInit(&q);
  DenoiseCASTParams zeroWidth = q, zeroHeight = q, oddWidth = q;
  zeroWidth.blockWidth = 0, zeroHeight.blockHeight = 0, oddWidth.blockWidth = 3;
  struct Case {
    ZynStatus status;
    bool interleaved;
    const uint8_t* cur;
    const uint8_t* edge;
    uint8_t* dst;
    Size size;
    const DenoiseCASTParams* q;
  };
  const Case cases[] = {
      {StatusNullPointer, false, nullptr, pic.data(), out.data(), {8, 8}, &q},
      {StatusNullPointer, true, pic.data(), nullptr, out.data(), {4, 8}, &q},
      {StatusNullPointer, false, pic.data(), pic.data(), nullptr, {8, 8}, &q},
      {StatusBadSize, false, pic.data(), pic.data(), out.data(), {0, 8}, &q},
      {StatusBadSize, true, pic.data(), pic.data(), out.data(), {4, -1}, &q},
      {StatusBadSize, true, pic.data(), pic.data(), out.data(), {3, 8}, &q},
      {StatusBadSize, false, pic.data(), pic.data(), out.data(), {8, 8}, &zeroWidth},
      {StatusBadSize, true, pic.data(), pic.data(), out.data(), {4, 8}, &zeroHeight},
      {StatusBadSize, true, pic.data(), pic.data(), out.data(), {4, 8}, &oddWidth},
  };
  for (const Case& c : cases) {
    const auto fn = c.interleaved ? zyniFilterDenoiseCASTYUV422_8u_C2R : zyniFilterDenoiseCAST_8u_C1R;
    // Passing history without a previous picture means an accepted call would reset the entries,
    // so the 0x55 bytes checked below show that each call was refused before any write.
    EXPECT_EQ(fn(c.cur, nullptr, 8, c.edge, 8, c.size, c.dst, 8, history.data(), c.q), c.status);
  }
  for (uint8_t v : out) ASSERT_EQ(v, 0x77);
  for (uint8_t v : history) ASSERT_EQ(v, 0x55);
  // An odd block width is fine for one plane.
  EXPECT_EQ(zyniFilterDenoiseCAST_8u_C1R(pic.data(), nullptr, 8, pic.data(), 8, Size{8, 8}, out.data(), 8, nullptr,
                                         &oddWidth),
            StatusOk);
}

}  // namespace
