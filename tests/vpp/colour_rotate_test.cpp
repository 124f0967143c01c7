// 4:2:2 to turned 4:2:0 planes, and shrinking to turned 16-bit RGB, against their definitions.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "vpp/picture.h"
#include "zynqo.h"

namespace {

using namespace vpptest;

// Destination row and column of pixel (x, y) of a W x H picture.
std::pair<int, int> Turned(int x, int y, int W, int H, int rotation) {
  // The result is {row, column}, while Plane::Get and Set take the column first, so callers must
  // swap the two. Codes 1 and 2 are the quarter turns and 3 is the half turn. In a 4 x 2 picture
  // the pixel (3, 0) goes to row 0, column 0 under code 1, to row 3, column 1 under code 2 and to
  // row 1, column 0 under code 3.
  switch (rotation) {
    case 1:
      // Counterclockwise: the right column becomes the top row.
      return {W - 1 - x, y};
    case 2:
      // Clockwise: the left column becomes the top row, its bottom pixel first.
      return {x, H - 1 - y};
    case 3:
      return {H - 1 - y, W - 1 - x};
    default:
      return {y, x};
  }
}

// Destination planes in the order Y, Cb, Cr, already sized for the turned picture. A deque does
// not move its elements when more are appended, so each plane stays where it was built.
struct Planes420 {
  std::deque<Plane> p;
  Planes420(int W, int H, int rotation) {
    // W and H are the sizes before turning. Only the quarter turns swap them, so code 3 keeps the
    // shape although it is the highest code.
    const bool quarter = rotation == 1 || rotation == 2;
    const int cols = quarter ? H : W, rows = quarter ? W : H;
    // Each plane gets a different padding, so a step taken from the wrong plane puts rows in the
    // wrong place or into the gaps.
    p.emplace_back(cols, rows, cols + 5, 1);
    p.emplace_back(cols / 2, rows / 2, cols / 2 + 3, 2);
    p.emplace_back(cols / 2, rows / 2, cols / 2 + 1, 3);
    // Prefilled so that a pixel the function skips keeps 0x3C instead of an undefined value.
    for (Plane& q : p)
      for (int y = 0; y < q.Height(); ++y)
        for (int x = 0; x < q.Width(); ++x) q.Set(x, y, 0x3C);
  }
};

TEST(CbYCr422ToYCbCr420Rotate, BothLayoutsMatchTheDefinition) {
  zyntest::Random random(61);
  for (bool planar : {false, true})
    for (auto [w, h] : {std::pair{2, 2}, {5, 3}, {16, 4}, {34, 10}, {70, 7}, {3, 64}, {16, 16}, {49, 35}, {38, 51}})
      for (int rotation = 0; rotation < 4; ++rotation) {
        // The packed row repeats Cb Y Cr Y, so pixel x has its luma at byte 2x + 1, and an even x
        // has Cb at 2x and Cr at 2x + 2. An odd width cuts the last group after its first luma,
        // leaving that column without Cr.
        Plane src(2 * w, h, 2 * w + 3, 1);
        src.FillRandom(random, 0, 255);
        const Image s = ImageOf(src);
        // The planar source: Cb, Y, Cr of the same samples.
        std::deque<Plane> planes;
        planes.emplace_back((w + 1) / 2, h, (w + 1) / 2 + 2, 1);
        planes.emplace_back(w, h, w + 1, 2);
        planes.emplace_back((w + 1) / 2, h, (w + 1) / 2, 3);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            planes[1].Set(x, y, uint8_t(s.at(2 * x + 1, y)));
            // Chroma is copied once per pixel pair and only where Cr exists. With w = 5 the pixel
            // x = 4 would need byte 10 of a 10-byte row, so its chroma is left unset; the
            // rounded-down width below keeps that column out of the comparison.
            if (x % 2 == 0 && 2 * x + 2 < 2 * w) {
              planes[0].Set(x / 2, y, uint8_t(s.at(2 * x, y)));
              planes[2].Set(x / 2, y, uint8_t(s.at(2 * x + 2, y)));
            }
          }
        // An odd last column or row is dropped: 5 x 3 converts as 4 x 2. The destination must be
        // sized from these values, since a turn counts from the far edge and W - 1 - x would
        // otherwise be off by one.
        const int W = w & ~1, H = h & ~1;
        Planes420 d(W, H, rotation);
        uint8_t* dst[3] = {d.p[0].Data(), d.p[1].Data(), d.p[2].Data()};
        const int32_t dstStep[3] = {d.p[0].Step(), d.p[1].Step(), d.p[2].Step()};
        ZynStatus status;
        if (planar) {
          const uint8_t* sp[3] = {planes[0].Data(), planes[1].Data(), planes[2].Data()};
          const int32_t ss[3] = {planes[0].Step(), planes[1].Step(), planes[2].Step()};
          status = zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sp, ss, Size{w, h}, dst, dstStep, rotation);
        } else {
          status = zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src.Data(), src.Step(), Size{w, h}, dst, dstStep, rotation);
        }
        // The odd-size status is a notice, not a refusal: the pixels are compared below in either
        // case.
        EXPECT_EQ(status, (w | h) & 1 ? StatusOddSize : StatusOk);
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const auto [row, col] = Turned(x, y, W, H, rotation);
            ASSERT_EQ(d.p[0].Get(col, row), s.at(2 * x + 1, y)) << w << "x" << h << " r" << rotation;
            // One chroma check per 2 x 2 block, made at its top left pixel.
            if (x % 2 || y % 2) continue;
            // Chroma turns as a picture of its own with halved sides; halving the turned luma
            // position gives the same cell, but this form needs no rounding.
            const auto [crow, ccol] = Turned(x / 2, y / 2, W / 2, H / 2, rotation);
            // 4:2:2 already has one chroma sample per pixel pair, so only the two rows are
            // averaged, with halves rounded up: 10 and 13 give (23 + 1) / 2 = 12.
            ASSERT_EQ(d.p[1].Get(ccol, crow), (s.at(2 * x, y) + s.at(2 * x, y + 1) + 1) / 2);
            ASSERT_EQ(d.p[2].Get(ccol, crow), (s.at(2 * x + 2, y) + s.at(2 * x + 2, y + 1) + 1) / 2);
          }
        for (Plane& q : d.p) EXPECT_TRUE(q.GapsIntact());
      }
}

TEST(CbYCr422ToYCbCr420Rotate, BadArgumentsWriteNothing) {
  // An 8 x 8 packed picture would take 16 * 8 = 128 bytes and src has 64, so a call added here has
  // to be one that is refused before it reads.
  uint8_t src[64] = {}, y[64], cb[16], cr[16];
  memset(y, 0x77, sizeof y);
  uint8_t* dst[3] = {y, cb, cr};
  uint8_t* holed[3] = {y, nullptr, cr};
  const int32_t steps[3] = {8, 4, 4};
  const uint8_t* sp[3] = {src, src, src};
  const uint8_t* sholed[3] = {src, src, nullptr};
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(nullptr, 16, Size{8, 8}, dst, steps, 0), StatusNullPointer);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src, 16, Size{8, 8}, holed, steps, 0), StatusNullPointer);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src, 16, Size{8, 8}, dst, nullptr, 0), StatusNullPointer);
  // One column rounds down to an even width of zero, which leaves nothing to convert.
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src, 16, Size{1, 8}, dst, steps, 0), StatusBadSize);
  // Both the height and the rotation are wrong here. The expected status fixes the order of the
  // checks: size before rotation.
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src, 16, Size{8, 1}, dst, steps, 9), StatusBadSize);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src, 16, Size{8, 8}, dst, steps, 4), StatusValueOutOfRange);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src, 16, Size{8, 8}, dst, steps, -1), StatusValueOutOfRange);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sholed, steps, Size{8, 8}, dst, steps, 0), StatusNullPointer);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sp, nullptr, Size{8, 8}, dst, steps, 0), StatusNullPointer);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sp, steps, Size{8, 8}, dst, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sp, steps, Size{8, 8}, holed, steps, 0), StatusNullPointer);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sp, steps, Size{0, 8}, dst, steps, 0), StatusBadSize);
  EXPECT_EQ(zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(sp, steps, Size{8, 8}, dst, steps, 7), StatusValueOutOfRange);
  for (uint8_t v : y) ASSERT_EQ(v, 0x77);
}

// ---- Shrinking to RGB -----------------------------------------------------------------------------------------

int Mn(int a, int b) { return (a + b + 1) >> 1; }

// Averages z rows by repeated rounded halving. Mn rounds up at each level, so the pairing order is
// part of the result: samples 0 1 2 1 give 1 when paired as luma (0 with 2, 1 with 1) and 2 when
// paired as chroma (0 with 1, 2 with 1). Regrouping the calls therefore changes expected values.
int PairTree(int z, bool luma, const std::vector<std::vector<int>>& s) {  // s[row][sample]
  if (z == 2) return Mn(Mn(s[0][0], s[0][1]), Mn(s[1][0], s[1][1]));
  if (z == 4) {
    auto row = [&](int r) {
      return luma ? Mn(Mn(s[r][0], s[r][2]), Mn(s[r][1], s[r][3])) : Mn(Mn(s[r][0], s[r][1]), Mn(s[r][2], s[r][3]));
    };
    return Mn(Mn(row(0), row(1)), Mn(row(2), row(3)));
  }
  // At z = 8 the order is reversed: the eight rows are first folded into one value per column,
  // then the columns are combined.
  std::vector<int> c(8);
  for (int j = 0; j < 8; ++j)
    c[j] = Mn(Mn(Mn(s[0][j], s[1][j]), Mn(s[2][j], s[3][j])), Mn(Mn(s[4][j], s[5][j]), Mn(s[6][j], s[7][j])));
  return luma ? Mn(Mn(Mn(c[0], c[4]), Mn(c[2], c[6])), Mn(Mn(c[1], c[5]), Mn(c[3], c[7])))
              : Mn(Mn(Mn(c[0], c[2]), Mn(c[1], c[3])), Mn(Mn(c[4], c[6]), Mn(c[5], c[7])));
}

// Rounds twice, once per row and once over the row means, so it can differ from a single division:
// rows 0 1 and 0 0 give 1 and 0, then (1 + 1) / 2 = 1, though the true mean is 0.25.
int RoundedMean(const std::vector<std::vector<int>>& s) {
  int total = 0;
  for (const auto& row : s) {
    int sum = 0;
    for (int v : row) sum += v;
    total += (sum + int(row.size()) / 2) / int(row.size());
  }
  return (total + int(s.size()) / 2) / int(s.size());
}

uint16_t Word(int y, int cb, int cr, bool rgb555) {
  // 19072 is 16 * 1192, so Y = 16 gives L = 0. Y = 235 gives 1192 * 219 = 261048, which is 31
  // after a shift by 13 and 63 after a shift by 12, the full values of 5 and 6 bits.
  const int L = 1192 * y - 19072;
  // Written without shifting a negative number to the right, which older C++ standards leave to
  // the implementation. For v = -1 and n = 13 it gives -((1 + 8191) >> 13) = -1.
  auto shift = [](int v, int n) { return v >= 0 ? v >> n : -((-v + (1 << n) - 1) >> n); };  // floor
  const int r = std::clamp(shift(L + 1634 * (cr - 128), 13), 0, 31);
  const int b = std::clamp(shift(L + 2065 * (cb - 128), 13), 0, 31);
  // Green keeps one bit more in 565, hence the shift by 12 and the limit of 63.
  const int g = std::clamp(shift(L - 833 * (cr - 128) - 401 * (cb - 128), rgb555 ? 13 : 12), 0, rgb555 ? 31 : 63);
  // 555 leaves the top bit clear, so white is 0x7FFF there and 0xFFFF in 565.
  return uint16_t(rgb555 ? (r << 10 | g << 5 | b) : (r << 11 | g << 5 | b));
}

TEST(ResizeCCRotate, MatchesTheDefinition) {
  zyntest::Random random(62);
  for (int z : {2, 4, 8})
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {3, 2}, {5, 3}, {12, 1}})
      for (int interpolation : {1, 2})
        for (int rotation = 0; rotation < 4; ++rotation)
          for (bool rgb555 : {false, true}) {
            const int sw = w * z + (z == 8 ? 4 : 1), sh = h * z + 1;  // columns and rows left unread
            Plane src(2 * sw, sh, 2 * sw + 1, 1);
            src.FillRandom(random, 0, 255);
            const Image s = ImageOf(src);
            const bool quarter = rotation == 1 || rotation == 2;
            const int cols = quarter ? h : w, rows = quarter ? w : h;
            zyntest::Block<uint16_t> dst(cols, rows, 2 * cols + 4, 1);
            for (int y = 0; y < rows; ++y)
              for (int x = 0; x < cols; ++x) dst.Set(x, y, 0x3C3C);
            // sh is odd here, so a picture that is still fully converted comes with the odd-size
            // notice. The step passed is one more than the plane's own even step, yet pixels are
            // expected on the plane's own rows: the odd byte must be ignored.
            ASSERT_EQ(zyniResizeCCRotate_8u_C2R(src.Data(), src.Step(), Size{sw, sh}, dst.Data(), dst.Step() + 1, z,
                                                interpolation, rgb555, rotation),
                      (sw | sh) & 1 ? StatusOddSize : StatusOk);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                // Byte offsets into the packed source row. Two neighbouring output pixels share
                // chroma taken from the start of their pair, while luma is their own: z = 4 and x
                // = 3 give pair = 16 and own = 24.
                const int pair = x / 2 * 4 * z, own = 2 * z * x;
                // The last pixel of an odd width has no partner. Its x is even, so own and pair
                // coincide; what differs is the averaging below.
                const bool lone = x % 2 == 0 && x + 1 == w;
                int Y, cb, cr;
                if (interpolation == 1) {
                  // Mode 1 does not average: it takes the first luma of the cell and the first
                  // chroma of the pair, from the cell's top row.
                  Y = s.at(own + 1, z * y);
                  cb = s.at(lone ? own : pair, z * y);
                  cr = s.at((lone ? own : pair) + 2, z * y);
                } else {
                  // Collects n samples from each of z rows. dist is 2 between luma samples and 4
                  // between samples of one chroma kind.
                  auto samples = [&](int from, int dist, int n) {
                    std::vector<std::vector<int>> v(z);
                    for (int r = 0; r < z; ++r)
                      for (int j = 0; j < n; ++j) v[r].push_back(s.at(from + dist * j, z * y + r));
                    return v;
                  };
                  if (lone) {
                    // A lone pixel covers z source columns and so only z / 2 chroma samples per
                    // row, which PairTree cannot take; it is averaged by division instead.
                    Y = RoundedMean(samples(own + 1, 2, z));
                    cb = RoundedMean(samples(own, 4, z / 2));
                    cr = RoundedMean(samples(own + 2, 4, z / 2));
                  } else {
                    Y = PairTree(z, true, samples(own + 1, 2, z));
                    // The z chroma samples span 2z source columns, so both pixels of the pair get
                    // the same Cb and Cr.
                    cb = PairTree(z, false, samples(pair, 4, z));
                    cr = PairTree(z, false, samples(pair + 2, 4, z));
                  }
                }
                const auto [row, col] = Turned(x, y, w, h, rotation);
                ASSERT_EQ(dst.Get(col, row), Word(Y, cb, cr, rgb555))
                    << "z" << z << " " << w << "x" << h << " i" << interpolation << " r" << rotation << " at " << x;
              }
            EXPECT_TRUE(dst.GapsIntact());
          }
}

TEST(ResizeCCRotate, WorkedValuesAndChecks) {
  // Y 16 is black, Y 235 white, in both formats; a z = 4 row of luma 0 1 0 0 averages to 1.
  uint8_t pic[4 * 16];
  uint16_t out[4] = {};
  for (auto [y, want565, want555] : {std::tuple{16, 0, 0}, {235, 0xFFFF, 0x7FFF}}) {
    for (int i = 0; i < 16; ++i)
      pic[4 * i] = 128, pic[4 * i + 1] = uint8_t(y), pic[4 * i + 2] = 128, pic[4 * i + 3] = uint8_t(y);
    // 4 x 4 shrunk by 4 is a single pixel, so the destination step of 2 bytes is enough and no
    // rotation can move it.
    ASSERT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{4, 4}, out, 2, 4, 2, 0, 0), StatusOk);
    EXPECT_EQ(out[0], want565);
    ASSERT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{4, 4}, out, 2, 4, 1, 1, 3), StatusOk);
    EXPECT_EQ(out[0], want555);
  }
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(nullptr, 8, Size{4, 4}, out, 2, 2, 1, 0, 0), StatusNullPointer);
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{4, 4}, nullptr, 2, 2, 1, 0, 0), StatusNullPointer);
  // Ten columns do not fill one cell of 16, so no output pixel is left.
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{10, 20}, out, 2, 16, 1, 0, 0), StatusBadSize);
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{20, 3}, out, 2, 4, 1, 0, 0), StatusBadSize);
  // From here on the size is large enough for the shrink factor, so the status can only come from
  // the argument under test. pic is far smaller than 40 x 40, which holds only while these calls
  // are refused before reading.
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{40, 40}, out, 2, 3, 1, 0, 0), StatusBadZoom);
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{40, 40}, out, 2, 2, 0, 0, 0), StatusBadInterpolation);
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{40, 40}, out, 2, 2, 2, 0, -1), StatusValueOutOfRange);
  EXPECT_EQ(zyniResizeCCRotate_8u_C2R(pic, 8, Size{40, 40}, out, 2, 2, 2, 0, 4), StatusValueOutOfRange);
}

}  // namespace
