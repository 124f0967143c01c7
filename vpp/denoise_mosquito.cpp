// The mosquito-noise denoiser: blocks around strong edges get their non-edge pixels replaced by small smoothing
// or median-type filters.
#include "frame/clamp.h"
#include "frame/vector_helpers.h"
#include "simd/simd.h"
#include "vpp/region_check.h"
#include "zynqo/vpp.h"

#include <string.h>

namespace zynqo::vpp {
namespace {

#if defined(__i386__) || defined(_M_IX86)
// Counts seventeen four-byte fields in the state and seven in the work struct, pointers included,
// so adding, dropping or widening a field stops a 32-bit x86 build here.
static_assert(sizeof(DenoiseMosquitoState) == 17 * 4 && sizeof(DenoiseMosquitoWork) == 7 * 4,
              "the state's stated layout on 32-bit x86");
#endif

constexpr int kBlock = 8;
constexpr int kWindow = 12;
// The records are plain runs of this many int32 values, so it must equal the number of names in
// RecordField.
constexpr int kRecordFields = 5;
enum RecordField { Motion, Flat, EdgeBlock, StrongGradient, NeighbourCount };

// For n of zero or more: 68 gives 83 & ~15 = 80, and 80 stays 80. Padding the section sizes this
// way keeps the section that follows each of them on a multiple of 16.
int64_t RoundUp16(int64_t n) { return (n + 15) & ~int64_t(15); }

// The work memory is sized for at least 13 x 13: a ROI side of 5 to 11 can still hold a grid of two windows.
struct WorkSizes {
  int64_t mapWidth, mapHeight, records;
  explicit WorkSizes(int32_t width, int32_t height) {
    const int64_t w = width > 13 ? width : 13, h = height > 13 ? height : 13;
    // The furthest entry touched is one past the last block, plus the offset of 2 in MapEntry. For
    // a width of 21 the last window can be at 16, its block ends at column 25, the entry read
    // beside it is column 26, stored at 28, and the map has 29 columns.
    mapWidth = w + 8, mapHeight = h + 8;
    // An upper bound on the window grid. A width of 30 gives 30 / 8 + 1 = 4, which fits windows at
    // -2, 6, 14 and 22.
    records = (w / 8 + 1) * (h / 8 + 1);
  }
};

// A block lies two samples inside its window. With two or more plane samples before the ROI, the
// window starts at -2 and the block at ROI column 0. With none, the window starts at 0 and the
// block at column 2, so ROI columns 0 and 1 stay plain copies.
int FirstWindow(int32_t roiPos) { return roiPos == 0 ? 0 : (roiPos == 1 ? -1 : -2); }

// The last window position: the ROI side less 12, moved on to the next multiple of the block size when the plane
// has the samples for it.
int64_t LastWindow(int64_t roiPos, int64_t roiSize, int64_t planeSize) {
  // A side of 30 gives d = 18 and m = 2, so the last window is 24 if the plane has 6 more samples,
  // else 18. For a side of 5 to 11, d is negative, the division truncates to 0 and m equals d, so
  // the moved position is 8.
  const int64_t d = roiSize - kWindow, m = d - kBlock * (d / kBlock);
  if (m != 0 && roiPos + roiSize + (kBlock - m) <= planeSize) return d + (kBlock - m);
  return d;
}

int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

inline void Order(int& a, int& b) {
  // Both values are taken before either reference is written, so no input is lost. The smaller one
  // ends in the first argument, whichever index that has.
  const int lo = a < b ? a : b, hi = a < b ? b : a;
  a = lo, b = hi;
}

// Medians of nine and of seven values by fixed compare-exchange networks (19 and 13 exchanges).
int MedianOf(int (&p)[9]) {
  // The array is reordered in place, so callers pass a scratch copy. Argument order matters:
  // Order(p[4], p[2]) further down leaves the smaller value in p[4]. Only the middle element is
  // guaranteed to be in its sorted place at the end.
  Order(p[1], p[2]), Order(p[4], p[5]), Order(p[7], p[8]);
  Order(p[0], p[1]), Order(p[3], p[4]), Order(p[6], p[7]);
  Order(p[1], p[2]), Order(p[4], p[5]), Order(p[7], p[8]);
  Order(p[0], p[3]), Order(p[5], p[8]), Order(p[4], p[7]);
  Order(p[3], p[6]), Order(p[1], p[4]), Order(p[2], p[5]);
  Order(p[4], p[7]), Order(p[4], p[2]), Order(p[6], p[4]);
  Order(p[4], p[2]);
  return p[4];
}

int MedianOf(int (&p)[7]) {
  Order(p[0], p[5]), Order(p[0], p[3]), Order(p[1], p[6]);
  Order(p[2], p[4]), Order(p[0], p[1]), Order(p[3], p[5]);
  Order(p[2], p[6]), Order(p[2], p[3]), Order(p[3], p[6]);
  Order(p[4], p[5]), Order(p[1], p[4]), Order(p[1], p[3]);
  Order(p[3], p[4]);
  return p[3];
}

struct Window {
  uint8_t* p;  // 12 x 12, row step 12
  int at(int c, int r) const { return p[r * kWindow + c]; }
};

int Median3x3(const Window& w, int c, int r) {
  int v[9], k = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) v[k++] = w.at(c + dc, r + dr);
  return MedianOf(v);
}

// The eight samples of the 3 x 3 neighbourhood without its lower-right corner, over 8.
int MeanOfEight(const Window& w, int c, int r) {
  int s = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) s += w.at(c + dc, r + dr);
  // The centre is one of the eight samples. The shift drops the fraction, so a sum of 15 gives 1.
  return (s - w.at(c + 1, r + 1)) >> 3;
}

// The centre counts 8 times and each neighbour once, 16 in total. A centre of 100 among neighbours
// of 20 gives (260 + 700) >> 4 = 60. The row-at-a-time path in FilterBlock must keep the same
// weights, or blocks would differ by the path they take.
int SmoothPixel3x3(const Window& w, int c, int r) {
  int s = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) s += w.at(c + dc, r + dr);
  return (s + 7 * w.at(c, r)) >> 4;
}

// The 3 x 3 medians, or the means of eight, around every window position that a block pixel's filter reaches
// (columns and rows 1 to 10), worked out once for a block rather than once for each pixel that reads them.
struct Map {
  // Rows and columns 0 and 11 are never filled, as a 3 x 3 neighbourhood there would leave the
  // window. Block pixels sit at 2 to 9 and reach one step further, so reads stay within 1 to 10.
  int v[kWindow][kWindow];
  template <class F>
  void Fill(F f) {
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) v[r][c] = f(c, r);
  }
  int at(int c, int r) const { return v[r][c]; }
};

int MedianOfMedians3x3(const Map& cur, int c, int r) {
  int v[9], k = 0;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) v[k++] = cur.at(c + dc, r + dr);
  return MedianOf(v);
}

// Five values come from the current frame and four from the previous one, so both maps must be
// filled first.
int MedianOfNeighbourStats9(const Map& cur, const Map& prev, int c, int r) {
  int v[9] = {cur.at(c, r),          cur.at(c - 1, r - 1), cur.at(c + 1, r - 1),
              cur.at(c - 1, r + 1),  cur.at(c + 1, r + 1), prev.at(c - 1, r - 1),
              prev.at(c + 1, r - 1), prev.at(c - 1, r),    prev.at(c, r)};
  return MedianOf(v);
}

// Takes five values from the current frame and two from the previous one. FilterBlock uses it for
// blocks without the EdgeBlock flag, with both maps holding means of eight.
int MedianOfNeighbourMeans7(const Map& cur, const Map& prev, int c, int r) {
  int v[7] = {cur.at(c, r),         cur.at(c - 1, r - 1), cur.at(c + 1, r - 1), cur.at(c - 1, r + 1),
              cur.at(c + 1, r + 1), prev.at(c - 1, r),    prev.at(c, r)};
  return MedianOf(v);
}

struct Call {
  const uint8_t* prev;
  const uint8_t* cur;
  ptrdiff_t srcStep;
  uint8_t* dst;
  ptrdiff_t dstStep;
  int32_t roiX, roiY, roiWidth, roiHeight;
  const DenoiseMosquitoState* s;
  // The pointers are copied but the memory behind them belongs to the state, so two calls must not
  // run on one state at the same time.
  DenoiseMosquitoWork w;
};

// The 12 x 12 windows of both frames into the work memory; rows of a fixed width, so the copies are inlined.
void CopyWindows(const Call& k, int x, int y) {
  // x and y are relative to the ROI and can be as low as -2. FirstWindow and LastWindow keep the
  // window inside the plane, though it may reach outside the ROI. One step serves both frames.
  const ptrdiff_t offset = (k.roiY + ptrdiff_t(y)) * k.srcStep + k.roiX + x;
  for (int r = 0; r < kWindow; ++r) {
    memcpy(k.w.pCurWindow + r * kWindow, k.cur + offset + r * k.srcStep, kWindow);
    memcpy(k.w.pPrevWindow + r * kWindow, k.prev + offset + r * k.srcStep, kWindow);
  }
}

// X and Y are ROI positions of a pixel, not of a window. The offset of 2 is the one the map's size
// allows for.
uint8_t* MapEntry(const Call& k, int X, int Y) { return k.w.pEdgeMap + (Y + 2) * ptrdiff_t(k.w.edgeMapStep) + X + 2; }

// Fills four of the five record fields and this block's part of the edge map. Motion is counted
// before the smoothing, which overwrites pCurWindow; that is why FilterBlock has to copy the
// windows again.
void Classify(const Call& k, int x, int y, int32_t* record) {
  CopyWindows(k, x, y);
  const DenoiseMosquitoState& s = *k.s;
  const Window cur{k.w.pCurWindow}, prev{k.w.pPrevWindow};
  // The block's rows are eight bytes: 16-bit lanes take a row at a time.
  using simd::I16x8;
  using simd::U8x16;
  auto row8 = [](const uint8_t* p) { return simd::WidenLo(simd::LoadLow<8>(p)); };
  // Limits from the state may not fit 16 bits. The values compared lie between 0 and 2040, so
  // clamping to -1 and 4096 leaves each comparison's result unchanged.
  auto clamp16 = [](int32_t v) { return int16_t(Clamp(v, -1, 4096)); };
  I16x8 movingLanes = simd::Splat<I16x8>(0);
  const I16x8 motionLimit = simd::Splat<I16x8>(clamp16(s.motionThreshold));
  for (int r = 2; r < 10; ++r) {
    const I16x8 d = row8(cur.p + r * kWindow + 2) - row8(prev.p + r * kWindow + 2);
    // A true lane is -1, so subtracting the mask adds one to that column's count.
    movingLanes -= I16x8(simd::Max(d, -d) > motionLimit);
  }
  int moving = 0;
  for (int i = 0; i < 8; ++i) moving += movingLanes[i];
  // Smoothed in place, column by column: neighbours to the left and above are already smoothed.
  uint8_t* p = k.w.pCurWindow;
  // Positions 1 to 10 cover what the gradients of the block at 2 to 9 read. Because the result
  // goes back into the same window, swapping the two loops would change it.
  for (int c = 1; c <= 10; ++c)
    for (int r = 1; r <= 10; ++r) {
      auto at = [&](int dc, int dr) { return int(p[(r + dr) * kWindow + c + dc]); };
      const int sum = at(-1, -1) + 2 * at(0, -1) + at(1, -1) + 2 * at(-1, 0) + 4 * at(0, 0) + 2 * at(1, 0) + at(-1, 1) +
                      2 * at(0, 1) + at(1, 1);
      p[r * kWindow + c] = uint8_t(sum >> 4);
    }
  // Sobel magnitudes |Gx| + |Gy| of the smoothed window (at most 2040), a row of the block at a time.
  const I16x8 edgeLimit = simd::Splat<I16x8>(clamp16(s.edgeThreshold));
  const I16x8 flatLimit = simd::Splat<I16x8>(clamp16(s.flatThreshold));
  I16x8 edgeLanes = simd::Splat<I16x8>(0), flatLanes = edgeLanes, largestLanes = edgeLanes;
  for (int r = 2; r < 10; ++r) {
    const uint8_t* up = cur.p + (r - 1) * kWindow;
    const uint8_t* mid = up + kWindow;
    const uint8_t* down = mid + kWindow;
    const I16x8 ul = row8(up + 1), uc = row8(up + 2), ur = row8(up + 3);
    const I16x8 ml = row8(mid + 1), mr = row8(mid + 3);
    const I16x8 dl = row8(down + 1), dc = row8(down + 2), dr = row8(down + 3);
    const I16x8 gx = (ur - ul) + (mr - ml) + (mr - ml) + (dr - dl);
    const I16x8 gy = (dl + dc + dc + dr) - (ul + uc + uc + ur);
    const I16x8 g = simd::Max(gx, -gx) + simd::Max(gy, -gy);
    const I16x8 edge = I16x8(g > edgeLimit);
    edgeLanes -= edge;
    flatLanes -= I16x8(g < flatLimit);
    largestLanes = simd::Max(largestLanes, g);
    // Edge lanes are all ones, so the mask leaves 2 for an edge pixel and 0 otherwise. The value 1
    // is left for MarkNearEdges.
    const I16x8 mark = edge & simd::Splat<I16x8>(2);
    simd::StoreLow<8>(MapEntry(k, x + 2, y + r), simd::PackUnsignedSat(mark, mark));
  }
  int edges = 0, flats = 0, largest = 0;
  for (int i = 0; i < 8; ++i) {
    edges += edgeLanes[i], flats += flatLanes[i];
    largest = largestLanes[i] > largest ? largestLanes[i] : largest;
  }
  record[Motion] = moving > s.motionCountLimit;
  record[EdgeBlock] = edges > s.edgeCountLimit;
  record[StrongGradient] = largest > s.gradientLimit;
  // The bracket counts pixels that are neither edge nor flat. With a flatRatio of 2, 4 edges and
  // 41 flats leave 19, and 41 > 38 passes that half of the test. The 64-bit product cannot
  // overflow for a large ratio.
  record[Flat] = int64_t(flats) > int64_t(s.flatRatio) * (kBlock * kBlock - edges - flats) && flats > s.flatCountLimit;
}

// A block pixel next to an edge pixel on its right or below is near-edge.
void MarkNearEdges(const Call& k, int x, int y) {
  for (int r = 2; r < 10; ++r)
    for (int c = 2; c < 10; ++c) {
      uint8_t* e = MapEntry(k, x + c, y + r);
      // Only 2 is looked for and only 1 is written, so marks do not spread and the scan order does
      // not matter. At the block's last column or row the entry read belongs to the next block, so
      // classification of the whole grid must come first.
      if (*e == 0 && (e[1] == 2 || e[k.w.edgeMapStep] == 2)) *e = 1;
    }
}

// Filters one block into dst, reading the source frames rather than dst so that results of
// neighbouring blocks do not feed in; this relies on dst not overlapping them. Without the Flat
// flag each pixel has class 0 and gets the weighted mean, which allows the row path. With it, the
// class is chosen per pixel from the change between frames.
void FilterBlock(const Call& k, int x, int y, const int32_t* record) {
  CopyWindows(k, x, y);
  const DenoiseMosquitoState& s = *k.s;
  const Window cur{k.w.pCurWindow}, prev{k.w.pPrevWindow};
  // The block's last column is x + 9, and x + 11 < roiWidth is the per-pixel test X + 2 < roiWidth
  // applied to it. Blocks that fail it go through the scalar loop, which tests each pixel.
  if (!record[Flat] && x + 11 < k.roiWidth) {
    // Every pixel takes the centre-weighted mean, and all eight of a row lie left of the ROI's last two columns:
    // a row at a time, kept where the edge map is 0.
    using simd::I16x8;
    using simd::U8x16;
    auto row8 = [](const uint8_t* p) { return simd::WidenLo(simd::LoadLow<8>(p)); };
    for (int r = 2; r < 10 && y + r + 2 < k.roiHeight; ++r) {
      const uint8_t* up = cur.p + (r - 1) * kWindow;
      const uint8_t* mid = up + kWindow;
      const uint8_t* down = mid + kWindow;
      // At most 16 * 255 = 4080, so the 16-bit lanes cannot overflow.
      const I16x8 sum = row8(up + 1) + row8(up + 2) + row8(up + 3) + row8(mid + 1) + row8(mid + 3) + row8(down + 1) +
                        row8(down + 2) + row8(down + 3) + (row8(mid + 2) << 3);
      const I16x8 mean = sum >> 4;
      const U8x16 keep = U8x16(simd::LoadLow<8>(MapEntry(k, x + 2, y + r)) == simd::Splat<U8x16>(0));
      uint8_t* out = k.dst + (k.roiY + ptrdiff_t(y + r)) * k.dstStep + k.roiX + x + 2;
      // Lanes that are not kept get back the bytes already in dst, which are the source samples
      // copied by Denoise.
      simd::StoreLow<8>(out, simd::Select(keep, simd::PackUnsignedSat(mean, mean), simd::LoadLow<8>(out)));
    }
    return;
  }
  uint8_t* classes = k.w.pClassMap;
  for (int r = 2; r < 10; ++r)
    for (int c = 2; c < 10; ++c) {
      int cls = 0;
      if (record[Flat]) {
        int a = AbsDiff(cur.at(c, r), prev.at(c, r));
        a += AbsDiff(cur.at(c - 1, r), prev.at(c - 1, r)) + AbsDiff(cur.at(c + 1, r), prev.at(c + 1, r));
        a += AbsDiff(cur.at(c, r - 1), prev.at(c, r - 1)) + AbsDiff(cur.at(c, r + 1), prev.at(c, r + 1));
        // The sum covers the pixel and its four direct neighbours. Class 2 leaves the copied
        // source sample, class 1 takes a median-type filter and class 0 the weighted mean.
        cls = a > s.activityHigh ? 2 : (a > s.activityLow ? 1 : 0);
      }
      classes[(r - 2) * kBlock + c - 2] = uint8_t(cls);
    }
  // The maps that this block's median-type filter reads, made once if any pixel takes that filter.
  Map curMap, prevMap;
  bool mapped = false;
  auto maps = [&] {
    // Filling is put off until a class 1 pixel passes the tests below, as many blocks may not need
    // it.
    if (mapped) return;
    mapped = true;
    if (!record[EdgeBlock]) {
      curMap.Fill([&](int c, int r) { return MeanOfEight(cur, c, r); });
      prevMap.Fill([&](int c, int r) { return MeanOfEight(prev, c, r); });
    } else {
      curMap.Fill([&](int c, int r) { return Median3x3(cur, c, r); });
      // With the Motion flag set, MedianOfMedians3x3 reads the current map only, so prevMap stays
      // unfilled and must not be read on that path.
      if (!record[Motion]) prevMap.Fill([&](int c, int r) { return Median3x3(prev, c, r); });
    }
  };
  for (int r = 2; r < 10; ++r)
    for (int c = 2; c < 10; ++c) {
      const int X = x + c, Y = y + r;
      const int cls = classes[(r - 2) * kBlock + c - 2];
      // Skipped pixels keep the copied source: the last two ROI columns and rows, edge and
      // near-edge pixels, and class 2. The first two tests also stop writes past the ROI when the
      // last window was moved beyond its end.
      if (X + 2 >= k.roiWidth || Y + 2 >= k.roiHeight || *MapEntry(k, X, Y) != 0 || cls == 2) continue;
      int v;
      if (cls == 0) {
        v = SmoothPixel3x3(cur, c, r);
      } else {
        maps();
        if (!record[EdgeBlock])
          v = MedianOfNeighbourMeans7(curMap, prevMap, c, r);
        else if (record[Motion])
          v = MedianOfMedians3x3(curMap, c, r);
        else
          v = MedianOfNeighbourStats9(curMap, prevMap, c, r);
      }
      k.dst[(k.roiY + ptrdiff_t(Y)) * k.dstStep + k.roiX + X] = uint8_t(v);
    }
}

// Runs as separate passes over the window grid, because later ones read their neighbours' results:
// near-edge marks need the map of the blocks to the right and below, and block selection needs the
// record to the right. The initial copy makes source samples the default output wherever no filter
// writes.
void Denoise(const Call& k, int x0, int y0, int nx, int ny) {
  for (int Y = 0; Y < k.roiHeight; ++Y)
    CopyBytes(k.cur + (k.roiY + ptrdiff_t(Y)) * k.srcStep + k.roiX,
              k.dst + (k.roiY + ptrdiff_t(Y)) * k.dstStep + k.roiX, k.roiWidth);
  const WorkSizes sizes(k.s->width, k.s->height);
  // Classify rewrites the entries of its blocks, but MarkNearEdges also reads one column and row
  // past the grid. Without the clearing, marks from an earlier call with another ROI position
  // could show up there.
  ZeroBytes(k.w.pEdgeMap, sizes.mapWidth * sizes.mapHeight);
  int32_t* records = k.w.pBlockRecords;
  auto record = [&](int i, int j) { return records + (ptrdiff_t(j) * nx + i) * kRecordFields; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) Classify(k, x0 + kBlock * i, y0 + kBlock * j, record(i, j));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) MarkNearEdges(k, x0 + kBlock * i, y0 + kBlock * j);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      int32_t* rec = record(i, j);
      if (!rec[EdgeBlock]) {
        int count = 0;
        const int neighbours[5][2] = {{-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (const auto& n : neighbours) {
          const int a = i + n[0], b = j + n[1];
          // StrongGradient is 0 or 1, so the count runs from 0 to 5. No offset points down, so b
          // needs no upper check.
          if (a >= 0 && a < nx && b >= 0) count += record(a, b)[StrongGradient];
        }
        rec[NeighbourCount] = count;
        // A block that is no edge block and has no strong gradient in the five neighbours looked
        // at stays a copy of the source.
        if (count == 0) continue;
      }
      FilterBlock(k, x0 + kBlock * i, y0 + kBlock * j, rec);
    }
}

}  // namespace
}  // namespace zynqo::vpp

using namespace zynqo;
using namespace zynqo::vpp;

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseMosquitoInitAlloc_8u_C1(DenoiseMosquitoState** ppState, int32_t width,
                                                                     int32_t height) {
  if (!ppState) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  const WorkSizes sizes(width, height);
  const int64_t stateBytes = RoundUp16(sizeof(DenoiseMosquitoState));
  const int64_t workBytes = RoundUp16(sizeof(DenoiseMosquitoWork));
  const int64_t recordBytes = RoundUp16(sizes.records * kRecordFields * 4);
  const int64_t mapBytes = RoundUp16(sizes.mapWidth * sizes.mapHeight);
  // The 15 spare bytes leave room to move the start up to a multiple of 16.
  const int64_t total = 15 + stateBytes + workBytes + recordBytes + mapBytes + 2 * kWindow * kWindow + kBlock * kBlock;
  // The sizes are worked out in 64 bits, which hold the result even for the largest int32 sides,
  // so the comparison is reliable before the total is narrowed.
  uint8_t* allocation = total <= INT32_MAX ? AllocVector_8u(int32_t(total)) : nullptr;
  if (!allocation) return StatusNoMemory;
  ZeroVector_8u(allocation, int32_t(total));
  // An address ending in hex 5 moves up by 11; the outer mask turns 16 into 0 for one already
  // aligned.
  uint8_t* base = allocation + ((16 - (reinterpret_cast<uintptr_t>(allocation) & 15)) & 15);
  auto* state = reinterpret_cast<DenoiseMosquitoState*>(base);
  auto* work = reinterpret_cast<DenoiseMosquitoWork*>(base + stateBytes);
  uint8_t* records = base + stateBytes + workBytes;
  // State, work struct, records, map, windows and class map share one allocation, so freeing it
  // ends the life of them together.
  work->pBlockRecords = reinterpret_cast<int32_t*>(records);
  work->pEdgeMap = records + recordBytes;
  work->pPrevWindow = work->pEdgeMap + mapBytes;
  work->pCurWindow = work->pPrevWindow + kWindow * kWindow;
  work->pClassMap = work->pCurWindow + kWindow * kWindow;
  work->edgeMapStep = int32_t(sizes.mapWidth);
  work->windowStep = kWindow;
  *state = DenoiseMosquitoState{width, height, kBlock, kBlock, 4, 12, 16, 4, 32, 1, 32, 20, 2, 16, 6, work, allocation};
  *ppState = state;
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseMosquitoFree_8u_C1(DenoiseMosquitoState* pState) {
  if (!pState || !pState->pAllocation) return StatusNullPointer;
  // The state may start up to 15 bytes into the allocation, so the stored address is freed, not
  // pState. The state itself lies in that memory and must not be used afterwards.
  FreeVector(pState->pAllocation);
  return StatusOk;
}

extern "C" ZynStatus ZYNAPI zyniFilterDenoiseMosquito_8u_C1R(const uint8_t* const pSrc[2], int32_t srcStep,
                                                             uint8_t* pDst, int32_t dstStep, int32_t planeWidth,
                                                             int32_t planeHeight, int32_t roiX, int32_t roiY,
                                                             int32_t roiWidth, int32_t roiHeight,
                                                             DenoiseMosquitoState* pState) {
  if (!pSrc || !pDst || !pState || !pSrc[0] || !pSrc[1] || !pState->pWork) return StatusNullPointer;
  if (pState->width < 1 || pState->height < 1) return StatusBadSize;
  // The ROI must have exactly the size given at initialisation, since the work memory and the map
  // step were derived from it. Its position may change between calls.
  if (!RoiInsidePlane(planeWidth, planeHeight, roiX, roiY, roiWidth, roiHeight) || roiHeight != pState->height ||
      roiWidth != pState->width)
    return StatusBadSize;
  const int x0 = FirstWindow(roiX), y0 = FirstWindow(roiY);
  const int64_t lastX = LastWindow(roiX, roiWidth, planeWidth), lastY = LastWindow(roiY, roiHeight, planeHeight);
  // At least two windows are needed each way. A width of 12 at roiX 4 gives 0 - (-2) = 2 and is
  // refused, while a width of 20 at roiX 0 gives 8 and passes with windows at 0 and 8.
  if (lastX - x0 < kBlock || lastY - y0 < kBlock) return StatusRoiTooSmall;
  const Call k{pSrc[0], pSrc[1], srcStep, pDst, dstStep, roiX, roiY, roiWidth, roiHeight, pState, *pState->pWork};
  Denoise(k, x0, y0, int((lastX - x0) / kBlock) + 1, int((lastY - y0) / kBlock) + 1);
  return StatusOk;
}
