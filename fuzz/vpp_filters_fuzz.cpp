// Every video-processing filter over small pictures and regions taken from the input: sizes, positions, steps,
// flags, parameters and samples. Planes are allocated to their documented footprint, so that the sanitizers see
// any access outside them.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "zynqo.h"

namespace {

using zynfuzz::Input;

// A plane of `rows` rows of `width` bytes, `above` of them before the origin, exactly its footprint in memory.
struct Plane {
  std::unique_ptr<uint8_t[]> memory;
  uint8_t* origin;
  // Distance in bytes between row starts; a caller addresses row r as origin + r * step, and rows
  // before the origin have negative r.
  int32_t step;
  Plane(Input& in, int width, int rows, int above, bool fill = true, int32_t fixedStep = 0) {
    // A fixed step is taken as given and draws no padding from the input, which lets two planes
    // share one step.
    step = fixedStep ? fixedStep : width + in.Range(0, 3);
    // The last row carries no padding: width 5, step 7 and 3 rows give 2 * 7 + 5 = 19 bytes, not
    // 21, so a touch past the last sample leaves the allocation.
    const size_t bytes = size_t(rows - 1) * step + width;
    memory.reset(new uint8_t[bytes]);
    // Without fill the bytes are zeroed and no input is used up, so output planes leave the stream
    // to the values drawn after them.
    for (size_t i = 0; i < bytes; ++i) memory[i] = fill ? in.Byte() : 0;
    origin = memory.get() + size_t(above) * step;
  }
};

void Deinterlacers(Input& in, int kind, int w, int h) {
  const int32_t flags = in.Byte(), arg = in.Word();
  switch (kind) {
    case 0: {  // edge-directed: with copyBorder 0, one line above (field 0) or below (field 1) the region
      // The spare source row exists only without border. For field 0 the origin moves down one row
      // to expose it as line -1; for field 1 the origin stays and the row lies at line h.
      const bool border = flags & 2, below = flags & 1;
      Plane src(in, w, h + (border ? 0 : 1), border || below ? 0 : 1), dst(in, w, h, 0, false);
      zyniDeinterlaceEdgeDetect_8u_C1R(src.origin, src.step, dst.origin, dst.step, w, h, flags & 1, border);
      break;
    }
    case 1: {  // triangle: bands 4 and 16 read two lines above and write one
      // The two low flag bits 0, 1, 2 and 3 select modes 1, 4, 16 and 0.
      const int mode = (flags & 3) == 0 ? 1 : ((flags & 3) == 1 ? 4 : ((flags & 3) == 2 ? 16 : 0));
      const bool band = mode == 4 || mode == 16;
      // The two-channel form has two bytes per pixel, so the planes double in width while the call
      // still receives w in pixels.
      const int bytes = flags & 4 ? 2 * w : w;
      Plane src(in, bytes, h + (band ? 2 : 0), band ? 2 : 0), dst(in, bytes, h + (band ? 1 : 0), band ? 1 : 0, false);
      (flags & 4 ? zyniDeinterlaceFilterTriangle_8u_C2R : zyniDeinterlaceFilterTriangle_8u_C1R)(
          src.origin, src.step, dst.origin, dst.step, w, h, uint32_t(arg), mode);
      break;
    }
    case 2: {  // median threshold: with copyBorder 0, lines -1 and h may be read
      const bool border = flags & 2;
      Plane src(in, w, h + (border ? 0 : 2), border ? 0 : 1), dst(in, w, h, 0, false);
      // The remainder keeps the sign of arg, so the threshold runs from -299 to 299 and passes
      // both ends of the byte range.
      zyniDeinterlaceMedianThreshold_8u_C1R(src.origin, src.step, dst.origin, dst.step, w, h, arg % 300, flags & 1,
                                            border);
      break;
    }
    case 3: {
      // Four pictures are stacked in one plane, h rows apart, because the filter takes a single
      // source step for all of them.
      Plane src(in, w, 4 * h, 0), dst(in, w, h, 0, false);
      const uint8_t* planes[4] = {src.origin, src.origin + h * src.step, src.origin + 2 * h * src.step,
                                  src.origin + 3 * h * src.step};
      zyniDeinterlaceMotionAdaptive_8u_C1(planes, src.step, dst.origin, dst.step, w, h, arg % 300, flags & 1,
                                          (flags >> 1) & 1, flags & 4, flags & 8);
      break;
    }
    default: {
      // Thresholds reach below 0 and above 255 on purpose of range, and the constants are
      // multiples of 1/256 with a magnitude up to about 273.4.
      int32_t thresholds[2] = {in.Range(-20, 280), in.Range(-20, 280)};
      double constants[2] = {double(in.Word() % 70000) / 256.0, double(in.Word() % 70000) / 256.0};
      BlendDeinterlaceContext* ctx = nullptr;
      // A refused init leaves before any plane is built; after a successful one, control must
      // reach the free at the end of this case.
      if (zyniDeinterlaceBlendInitAlloc_8u_C1(w, h, thresholds, constants, &ctx) != StatusOk) return;
      const bool two = flags & 16;
      const int bytes = two ? 2 * w : w;
      Plane src(in, bytes, 3 * h, 0), dst(in, bytes, h, 0, false);
      const uint8_t* planes[3] = {src.origin, src.origin + h * src.step, src.origin + 2 * h * src.step};
      if (two)
        zyniDeinterlaceBlend_8u_C2(planes[0], src.step, planes[1], src.step, planes[2], src.step, dst.origin, dst.step,
                                   w, h, flags & 1, (flags >> 1) & 1, flags & 4, ctx);
      else
        zyniDeinterlaceBlend_8u_C1(planes, src.step, dst.origin, dst.step, w, h, flags & 1, (flags >> 1) & 1, flags & 4,
                                   ctx);
      zyniDeinterlaceBlendFree_8u_C1(ctx);
    }
  }
}

void RegionDenoisers(Input& in, int kind, int pw, int ph) {
  // The size is drawn after the position and limited by what remains, so the region is never empty
  // and never leaves the picture: with pw 10 and rx 7, rw is 1 to 3.
  const int rx = in.Range(0, pw - 1), ry = in.Range(0, ph - 1);
  const int rw = in.Range(1, pw - rx), rh = in.Range(1, ph - ry);
  Plane dst(in, pw, ph, 0, false);
  if (kind == 0) {
    // Each radius is at most 4 and at most the region's side. The same radii and region size go to
    // both the init and the filter, since the state is created for them.
    const int radiusX = in.Range(1, rw < 4 ? rw : 4), radiusY = in.Range(1, rh < 4 ? rh : 4);
    // Starts as null because the free below runs whether or not the init succeeded, unlike the
    // mosquito branch, which returns early.
    DenoiseAdaptiveState* state = nullptr;
    if (zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&state, rw, rh, radiusX, radiusY) == StatusOk) {
      Plane src(in, pw, 3 * ph, 0);
      const uint8_t* planes[3] = {src.origin, src.origin + ph * src.step, src.origin + 2 * ph * src.step};
      zyniFilterDenoiseAdaptive_8u_C1R(planes, src.step, dst.origin, dst.step, pw, ph, rx, ry, rw, rh, radiusX, radiusY,
                                       in.Range(-2, 260), in.Range(0, 4), state);
    }
    zyniFilterDenoiseAdaptiveFree_8u_C1(state);
  } else if (kind == 1) {
    DenoiseMosquitoState* state = nullptr;
    if (zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&state, rw, rh) != StatusOk) return;
    Plane src(in, pw, 2 * ph, 0);
    const uint8_t* planes[2] = {src.origin, src.origin + ph * src.step};
    zyniFilterDenoiseMosquito_8u_C1R(planes, src.step, dst.origin, dst.step, pw, ph, rx, ry, rw, rh, state);
    zyniFilterDenoiseMosquitoFree_8u_C1(state);
  } else {
    Plane src(in, pw, ph, 0);
    // Work area of two blocks, each three larger than the region both ways: rw 5 and rh 2 give 2 *
    // 8 * 5 = 80 bytes.
    std::vector<uint8_t> work(2 * size_t(rw + 3) * (rh + 3));
    zyniFilterDenoiseSmooth_8u_C1R(src.origin, src.step, dst.origin, dst.step, pw, ph, rx, ry, rw, rh, in.Range(-1, 40),
                                   work.data());
  }
}

void Cast(Input& in, int w, int h) {
  const bool interleaved = in.Byte() & 1;
  // Rounds an odd width up to whole pixel pairs, 7 to 8, before any buffer is sized from it.
  if (interleaved) w += w & 1;
  DenoiseCASTParams q;
  // Fills the record byte by byte in memory order, so a field placed between these two would also
  // take input and shift everything drawn later.
  for (uint8_t* f = &q.diffThreshold; f <= &q.temporalWeight; ++f) *f = in.Byte();
  q.blockWidth = uint8_t(1 + q.blockWidth % 9);
  q.blockHeight = uint8_t(1 + q.blockHeight % 9);
  if (in.Byte() & 1) q.blockWidth = 4, q.blockHeight = 4;
  // Comes after the 4x4 override and the 1 to 9 reduction, so an odd interleaved block width goes
  // up to the next even one, 9 to 10.
  if (interleaved) q.blockWidth = uint8_t(q.blockWidth + (q.blockWidth & 1));
  const uint8_t flags = in.Byte();
  if (flags & 4) zyniFilterDenoiseCASTInit(&q);  // and pass no record: the history is sized by the defaults
  const int bytes = interleaved ? 2 * w : w;
  // prev takes the step of cur because the filter receives one step for both; edge and dst have
  // their own.
  Plane cur(in, bytes, h, 0), prev(in, bytes, h, 0, true, cur.step), edge(in, bytes, h, 0), dst(in, bytes, h, 0, false);
  // Both forms round up to whole blocks, the interleaved one in groups of four. With w 10 and
  // blockWidth 4, interleaved gives 4 * ((20 + 15) / 16) = 8 columns and planar gives 13 / 4 = 3.
  const int columns = interleaved ? 4 * ((bytes + 4 * q.blockWidth - 1) / (4 * q.blockWidth))
                                  : (bytes + q.blockWidth - 1) / q.blockWidth;
  std::vector<uint8_t> history(size_t(columns) * ((h + q.blockHeight - 1) / q.blockHeight));
  for (uint8_t& b : history) b = in.Byte();
  (interleaved ? zyniFilterDenoiseCASTYUV422_8u_C2R : zyniFilterDenoiseCAST_8u_C1R)(
      cur.origin, flags & 1 ? nullptr : prev.origin, cur.step, edge.origin, edge.step, Size{w, h}, dst.origin, dst.step,
      flags & 2 ? nullptr : history.data(), flags & 4 ? nullptr : &q);
}

void Conversions(Input& in, int w, int h) {
  const int rotation = in.Range(0, 4), kind = in.Range(0, 2);
  if (kind < 2) {
    // The 4:2:0 output halves both sides, so its size is rounded down to even, while the source
    // keeps the full w and h.
    const int W = w & ~1, H = h & ~1;
    // Rotations 1 and 2 exchange the output's columns and rows.
    const bool quarter = rotation == 1 || rotation == 2;
    const int cols = quarter ? H : W, rows = quarter ? W : H;
    // A side of 1 rounds down to 0 and would leave no chroma samples; returning here also ensures
    // that w / 2 is at least 1 for the planar source.
    if (cols < 2 || rows < 2) return;
    Plane y(in, cols, rows, 0, false), cb(in, cols / 2, rows / 2, 0, false), cr(in, cols / 2, rows / 2, 0, false);
    uint8_t* dst[3] = {y.origin, cb.origin, cr.origin};
    const int32_t dstStep[3] = {y.step, cb.step, cr.step};
    if (kind == 0) {
      Plane src(in, 2 * w, h, 0);
      zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src.origin, src.step, Size{w, h}, dst, dstStep, rotation);
    } else {
      Plane sy(in, w, h, 0), scb(in, w / 2, h, 0), scr(in, w / 2, h, 0);
      // The source order is cb, y, cr but the destination order is y, cb, cr; each step array must
      // follow its own pointer array.
      const uint8_t* src[3] = {scb.origin, sy.origin, scr.origin};
      const int32_t srcStep[3] = {scb.step, sy.step, scr.step};
      zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(src, srcStep, Size{w, h}, dst, dstStep, rotation);
    }
    return;
  }
  const int zoom = 2 << in.Range(0, 2);
  // Keeps both reduced sides at 1 or more, as Plane needs at least one row.
  if (w < zoom || h < zoom) return;
  const int W = w / zoom, H = h / zoom;
  const bool quarter = rotation == 1 || rotation == 2;
  // Each output pixel is one 16-bit word. With w 24, h 17 and zoom 8, a quarter turn gives rows of
  // 2 * 2 = 4 bytes, 3 of them.
  Plane src(in, 2 * w, h, 0), dst(in, 2 * (quarter ? H : W), quarter ? W : H, 0, false);
  const int32_t step = dst.step + (dst.step & 1);  // rows of whole words
  // The row width is even, so only odd padding makes the step odd; such inputs end here, because
  // the destination is passed as uint16_t rows.
  if (step != dst.step) return;
  zyniResizeCCRotate_8u_C2R(src.origin, src.step, Size{w, h}, reinterpret_cast<uint16_t*>(dst.origin), dst.step, zoom,
                            in.Range(1, 2), in.Byte() & 1, rotation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Input in(data, size, Input::Tail::Generated);
  const int family = in.Range(0, 3), kind = in.Byte();
  // Sides start at 1, so rows - 1 in Plane cannot go negative, and the upper bound keeps the
  // planes small.
  const int w = in.Range(1, 40), h = in.Range(1, 40);
  switch (family) {
    case 0:
      // The remainder reaches 4, which no case names and which selects the blend filter through
      // the default.
      Deinterlacers(in, kind % 5, w, h);
      break;
    case 1:
      RegionDenoisers(in, kind % 3, w, h);
      break;
    case 2:
      Cast(in, w, h);
      break;
    default:
      Conversions(in, w, h);
  }
  return 0;
}
