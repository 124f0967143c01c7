// Sprite and GMC warps and H.263 reference picture resampling on geometry taken from the stream: warping-point
// differences, rectangles, accuracies, corner displacements and fill modes. Every plane is allocated to its exact
// size, so any read or write outside it is caught.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "zynqo.h"

namespace {

// Draws geometry from the input as big-endian words and runs either a sprite warp or a picture
// resampling on planes filled with constants. Reader turns each word into a bounded or raw integer
// and yields zeros once the data ends, so even an empty input describes a complete case. Warp sets
// up its spec first and goes on to the warps only if the setup succeeds; Resample makes a single
// call.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint32_t Word() {  // four bytes, zeros once the stream is spent
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | (n ? (--n, *p++) : 0);
    return v;
  }
  // Both ends are included: for -64..64, a word of 130 leaves remainder 1 and gives -63. The
  // 64-bit width is needed because the size of a full 32-bit range does not fit in 32 bits.
  int32_t Int(int32_t lo, int32_t hi) { return int32_t(int64_t(lo) + Word() % uint64_t(int64_t(hi) - lo + 1)); }
  int32_t Raw() { return int32_t(Word()); }
};

void Warp(Reader& r) {
  const int32_t points = r.Int(0, 4), accuracy = r.Int(0, 3), type = points == 4 ? 1 : r.Int(1, 2);
  const Rect sprite{r.Int(-64, 64), r.Int(-64, 64), r.Int(1, 48), r.Int(1, 48)};
  const Rect vop{r.Int(-64, 64), r.Int(-64, 64), r.Int(1, 64), r.Int(1, 64)};
  int32_t du[4], dv[4];
  // One word value in four selects unrestricted 32-bit differences, which reach extremes that the
  // ±2048 range does not.
  const bool wild = r.Int(0, 3) == 0;
  for (int i = 0; i < 4; ++i) du[i] = wild ? r.Raw() : r.Int(-2048, 2048), dv[i] = wild ? r.Raw() : r.Int(-2048, 2048);
  alignas(16) uint8_t spec[280];
  // A rejected geometry ends the run here, since the calls below read spec.
  if (zyniWarpInit_MPEG4(spec, du, dv, points, type, accuracy, r.Int(0, 1), r.Int(0, 1), r.Int(1, 7), &sprite, &vop) !=
      StatusOk)
    return;
  std::vector<uint8_t> y(size_t(sprite.width) * sprite.height, 77);
  // Chroma sizes round up, so a sprite 17 wide has 9 chroma columns.
  const int32_t cw = (sprite.width + 1) >> 1, ch = (sprite.height + 1) >> 1;
  std::vector<uint8_t> cb(size_t(cw) * ch, 5), cr(size_t(cw) * ch, 250);
  const Rect block{r.Int(-100, 100), r.Int(-100, 100), r.Int(0, 17), r.Int(0, 17)};
  // An empty block still gets at least one byte, so out.data() points to real storage.
  std::vector<uint8_t> out(size_t(block.width > 0 ? block.width : 1) * (block.height > 0 ? block.height : 1));
  zyniWarpLuma_MPEG4_8u_C1R(y.data(), sprite.width, out.data(), block.width, &block, spec);
  // Both chroma outputs go to the same buffer, which is fine here because the pixels are not
  // compared.
  zyniWarpChroma_MPEG4_8u_P2R(cb.data(), cw, cr.data(), cw, out.data(), block.width, out.data(), block.width, &block,
                              spec);
  MotionVector mv;
  zyniCalcGlobalMV_MPEG4(r.Int(-64, 64), r.Int(-64, 64), &mv, spec);
}

void Resample(Reader& r) {
  // Doubling keeps each dimension even, from 4 to 24, so the halved chroma planes come out exact.
  const Size src{2 * r.Int(2, 12), 2 * r.Int(2, 12)}, dst{2 * r.Int(2, 12), 2 * r.Int(2, 12)};
  int16_t warp[8];
  for (int16_t& w : warp) w = int16_t(r.Int(-32768, 32767));
  // The fill values go beyond the 8-bit range on both sides.
  const int32_t fill[3] = {r.Int(-2, 300), r.Int(-2, 300), r.Int(-2, 300)};
  std::vector<uint8_t> sy(size_t(src.width) * src.height, 1), scb(size_t(src.width / 2) * (src.height / 2), 2),
      scr(scb.size(), 3), dy(size_t(dst.width) * dst.height), dcb(size_t(dst.width / 2) * (dst.height / 2)),
      dcr(dcb.size());
  zyniResample_H263_8u_P3R(sy.data(), src.width, src, scb.data(), src.width / 2, scr.data(), src.width / 2, dy.data(),
                           dst.width, dst, dcb.data(), dst.width / 2, dcr.data(), dst.width / 2, warp, r.Int(0, 1),
                           r.Raw(), r.Int(0, 3), fill);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  // The lowest bit of the fourth byte decides, and an empty input reads as 0 and goes to Resample.
  if (r.Int(0, 1)) {
    Warp(r);
  } else {
    Resample(r);
  }
  return 0;
}
