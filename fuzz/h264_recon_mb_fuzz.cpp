// The H.264 reconstruction functions on arbitrary coefficients, modes, flags, QPs and bit depths, in planes and
// streams allocated to exactly what the functions may touch: the macroblock, the row above with its upper right,
// the column to the left, and the coded blocks.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fuzz_input.h"
#include "zynqo.h"

namespace {

using zynfuzz::Input;

// A plane holding a block of w x h samples at (1, 1) with one row above, one column to the left and `right`
// more samples on the row above; nothing else is allocated.
template <class T>
struct Plane {
  std::vector<T> samples;
  // Counted in samples, not bytes: one left column, the block's width and the extra samples to the
  // right.
  int32_t step;
  Plane(int w, int h, int right, Input& in) : step(w + 1 + right) {
    // Sized in the body because samples is declared before step and so is initialised first. For w
    // = h = 16 and right = 4 the step is 21 and the size 353; the block starts at 22 and its last
    // sample is at 352.
    samples.resize(size_t(step) * h + w + 1);  // the last row ends at the block's last sample
    // Takes the full range of T, so 16-bit samples may exceed the bit depth chosen for the call.
    for (T& s : samples) s = T(in.Take(sizeof(T)));
  }
  // Stepping back by one sample reaches the left column, and by one step the row above. Both lie
  // inside the allocation.
  T* Block() { return samples.data() + step + 1; }
};

// Returns n coefficients built from two or four input bytes each, to suit the 16-bit and 32-bit
// forms. The cast lets them take either sign.
template <class C>
std::vector<C> Stream(size_t n, Input& in) {
  std::vector<C> s(n);
  for (C& c : s) c = C(in.Take(sizeof(C) == 2 ? 2 : 4));
  return s;
}

}  // namespace

// Reads the shared controls first, then lets one of twelve cases build its planes and
// coefficients. Calls within a case run on the same planes, so a later one predicts from and adds
// to what the earlier one wrote.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint32_t which = in.Take(1) % 12;
  // Mostly accepted QPs and depths, with a few values past every limit.
  const uint32_t q = in.Take(1), depth = in.Take(1);
  // q = 100 gives QP 48. The top sixteen byte values give -10 to 5, which adds negative QPs to the
  // usual 0 to 51.
  const int32_t qp = q < 240 ? int32_t(q % 52) : int32_t(q) - 250;
  const uint32_t cbp = in.Take(4);
  const uint32_t edge = in.Take(1), edgeLower = in.Take(1);
  const uint8_t bypass = uint8_t(in.Take(1) & 1);
  // Below 240 the result is 8 to 14; from 240 up it is 0 to 15, so depths under 8 and 15 itself
  // also occur.
  const int32_t bitDepth = depth < 240 ? 8 + int32_t(depth % 7) : int32_t(depth) - 240;
  int32_t modes[16];
  // Intra 4x4 and 8x8 prediction have modes 0 to 8, so 9 is one past the last.
  for (int32_t& m : modes) m = int32_t(in.Take(1) % 10);
  // 64 entries fill one 8x8 scaling matrix. The 4x4 forms need 16, which leaves room to pass scale
  // + 16 for a second plane.
  int16_t scale[64];
  for (int16_t& s : scale) s = int16_t(in.Take(2));
  // Intra 16x16 and chroma prediction have modes 0 to 3, so 4 tests the value just past them.
  const uint32_t mode = in.Take(1) % 5;
  const int32_t step = 0;  // the planes below use their own steps
  (void)step;
  switch (which) {
    case 0: {  // luma inter, 8-bit
      Plane<uint8_t> plane(16, 16, 0, in);
      auto s = Stream<int16_t>(16 * 64, in);
      int16_t* p = s.data();
      zyniReconstructLumaInterMB_H264_16s8u_C1R(&p, plane.Block(), plane.step, cbp, qp);
      // The functions take the address of p and can move it through the stream as they consume
      // blocks. Without this reset the next call would start where the last one stopped and could
      // run off the end.
      p = s.data();
      zyniReconstructLumaInter4x4MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, cbp, qp, scale, bypass);
      p = s.data();
      zyniReconstructLumaInter8x8MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, cbp, qp, scale, bypass);
      break;
    }
    case 1: {  // luma inter, high bit depth
      Plane<uint16_t> plane(16, 16, 0, in);
      auto s = Stream<int32_t>(16 * 64, in);
      int32_t* p = s.data();
      // The record holds the address of p rather than its value, so resetting p before the second
      // call rewinds the record too.
      ReconParams_32s16u rec{&p, plane.Block(), plane.step, cbp, qp, scale, bypass, bitDepth};
      zyniReconstructLumaInter4x4_H264High_32s16u_IP1R(&rec);
      p = s.data();
      zyniReconstructLumaInter8x8_H264High_32s16u_IP1R(&rec);
      break;
    }
    case 2: {  // Intra 4x4, 8-bit (block 5 reads four samples past the row above)
      Plane<uint8_t> plane(16, 16, 4, in);
      auto s = Stream<int16_t>(16 * 16, in);
      int16_t* p = s.data();
      zyniReconstructLumaIntraMB_H264_16s8u_C1R(&p, plane.Block(), plane.step, modes, cbp, qp, uint8_t(edge));
      p = s.data();
      zyniReconstructLumaIntra4x4MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, modes, cbp, qp, uint8_t(edge), scale,
                                                   bypass);
      p = s.data();
      zyniReconstructLumaIntraHalfMB_H264_16s8u_C1R(&p, plane.Block(), plane.step, modes, cbp, qp, uint8_t(edge));
      p = s.data();
      zyniReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, modes, cbp, qp, uint8_t(edge),
                                                       scale, bypass);
      break;
    }
    case 3: {  // Intra 4x4 and 16x16, high bit depth
      Plane<uint16_t> plane(16, 16, 8, in);
      // Seventeen blocks of 16: the sixteen luma blocks and the separate DC block that Intra 16x16
      // codes ahead of them.
      auto s = Stream<int32_t>(17 * 16, in);
      int32_t* p = s.data();
      ReconParams_32s16u rec{&p, plane.Block(), plane.step, cbp, qp, scale, bypass, bitDepth};
      zyniReconstructLumaIntra4x4_H264High_32s16u_IP1R(&rec, modes, int32_t(edge));
      p = s.data();
      zyniReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(&rec, modes, int32_t(edge));
      p = s.data();
      // Intra 16x16 takes one mode for the macroblock, where the two calls above take the array
      // with one per block.
      zyniReconstructLumaIntra16x16_H264High_32s16u_IP1R(&rec, int32_t(mode), int32_t(edge));
      break;
    }
    case 4: {  // Intra 8x8 (block 1 reads eight samples past the row above)
      Plane<uint8_t> plane(16, 16, 8, in);
      // Four 8x8 blocks of 64 coefficients, 256 in all.
      auto s = Stream<int16_t>(4 * 64, in);
      int16_t* p = s.data();
      zyniReconstructLumaIntra8x8MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, modes, cbp, qp, uint8_t(edge), scale,
                                                   bypass);
      p = s.data();
      zyniReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, modes, cbp, qp, uint8_t(edge),
                                                       scale, bypass);
      break;
    }
    case 5: {
      Plane<uint16_t> plane(16, 16, 8, in);
      auto s = Stream<int32_t>(4 * 64, in);
      int32_t* p = s.data();
      ReconParams_32s16u rec{&p, plane.Block(), plane.step, cbp, qp, scale, bypass, bitDepth};
      zyniReconstructLumaIntra8x8_H264High_32s16u_IP1R(&rec, modes, int32_t(edge));
      p = s.data();
      zyniReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(&rec, modes, int32_t(edge));
      break;
    }
    case 6: {  // Intra 16x16, 8-bit
      // No extra samples on the right: 16x16 prediction uses the row above, the left column and
      // the corner, but nothing to the upper right.
      Plane<uint8_t> plane(16, 16, 0, in);
      auto s = Stream<int16_t>(17 * 16, in);
      int16_t* p = s.data();
      zyniReconstructLumaIntra16x16MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, int32_t(mode), cbp, qp,
                                                     uint8_t(edge));
      p = s.data();
      zyniReconstructLumaIntra_16x16MB_H264_16s8u_C1R(&p, plane.Block(), plane.step, int32_t(mode), cbp, qp,
                                                      uint8_t(edge), scale, bypass);
      break;
    }
    case 7: {  // 4:2:0 chroma, two planes
      Plane<uint8_t> u(8, 8, 0, in), v(8, 8, 0, in);
      // Four DC values for each of the two planes, then eight 4x4 blocks of 16, making 136
      // coefficients.
      auto s = Stream<int16_t>(8 + 8 * 16, in);
      int16_t* p = s.data();
      // One step serves both planes, which holds because they are built with the same width and no
      // extra samples.
      const int32_t st = u.step;
      // The conversion to unsigned turns a QP of -10 into 4294967286, so the upper limit has to
      // catch negative values here.
      zyniReconstructChromaIntraMB_H264_16s8u_P2R(&p, u.Block(), v.Block(), st, mode, cbp, uint32_t(qp), uint8_t(edge));
      p = s.data();
      // Each plane gets a QP and a scaling matrix of its own; the second matrix starts 16 entries
      // in.
      zyniReconstructChromaIntra4x4MB_H264_16s8u_P2R(&p, u.Block(), v.Block(), st, mode, cbp, uint32_t(qp),
                                                     uint32_t(qp) / 2, uint8_t(edge), scale, scale + 16, bypass);
      p = s.data();
      // The halves forms take separate neighbour flags for the upper and lower half of the
      // macroblock, hence both edge bytes.
      zyniReconstructChromaIntraHalfsMB_H264_16s8u_P2R(&p, u.Block(), v.Block(), st, mode, cbp, uint32_t(qp),
                                                       uint8_t(edge), uint8_t(edgeLower));
      p = s.data();
      zyniReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(&p, u.Block(), v.Block(), st, mode, cbp, uint32_t(qp), 0,
                                                           uint8_t(edge), uint8_t(edgeLower), scale, scale, bypass);
      break;
    }
    case 8: {  // 4:2:0 chroma, interleaved: a plane of 16 bytes a row with two bytes on the left
      // The step is 19: two bytes of left neighbours, sixteen of block and one spare, which makes
      // it odd. The block starts at 21 and its last byte is 21 + 7 * 19 + 15 = 169, the end of the
      // 170 allocated.
      std::vector<uint8_t> uv(size_t(19) * 8 + 18);
      for (auto& b : uv) b = uint8_t(in.Take(1));
      uint8_t* block = uv.data() + 19 + 2;
      auto s = Stream<int16_t>(8 + 8 * 16, in);
      int16_t* p = s.data();
      zyniReconstructChromaIntraMB_H264_16s8u_C2R(&p, block, 19, mode, cbp, uint32_t(qp), edge);
      p = s.data();
      zyniReconstructChromaIntra4x4MB_H264_16s8u_C2R(&p, block, 19, mode, cbp, uint32_t(qp), 3, edge, scale, scale,
                                                     bypass);
      p = s.data();
      zyniReconstructChromaIntraHalvesMB_H264_16s8u_C2R(&p, block, 19, mode, cbp, uint32_t(qp), edge, edgeLower);
      break;
    }
    case 9:
    case 10: {  // High-profile chroma, 4:2:0 (9) or 4:2:2 (10), one shared stream
      const int h = which == 9 ? 8 : 16;
      Plane<uint16_t> u(8, h, 0, in), v(8, h, 0, in);
      // Sized for 4:2:2, with eight DC values per plane and sixteen blocks of 16. The 4:2:0 case
      // uses the same size and needs less.
      auto s = Stream<int32_t>(16 + 16 * 16, in);
      int32_t* p = s.data();
      // The low nine bits of cbp go to the first plane and the remaining 23 to the second. Both
      // records point to the same p, so the second plane's coefficients are read from where the
      // first plane's end.
      ReconParams_32s16u ru{&p, u.Block(), u.step, cbp & 0x1FF, qp, scale, bypass, bitDepth};
      ReconParams_32s16u rv{&p, v.Block(), v.step, cbp >> 9, qp / 2, scale + 16, bypass, bitDepth};
      const ReconParams_32s16u* records[2] = {&ru, &rv};
      const int32_t dcScale = int32_t(in.Take(4));
      if (which == 9) {
        zyniReconstructChromaIntra4x4_H264High_32s16u_IP2R(records, mode, edge);
        p = s.data();
        zyniReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(records, mode, edge, edgeLower);
      } else {
        zyniReconstructChroma422Intra4x4_H264High_32s16u_IP2R(records, mode, edge, dcScale, -dcScale);
        p = s.data();
        zyniReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(records, mode, edge, edgeLower, dcScale, 7);
      }
      break;
    }
    default: {  // 4:2:2 at 8 bits
      Plane<uint8_t> u(8, 16, 0, in), v(8, 16, 0, in);
      auto s = Stream<int16_t>(16 + 16 * 16, in);
      int16_t* p = s.data();
      ReconParams_16s8u ru{&p, u.Block(), u.step, cbp & 0x1FF, qp, scale, bypass};
      ReconParams_16s8u rv{&p, v.Block(), v.step, cbp >> 9, qp / 2, scale + 16, bypass};
      const ReconParams_16s8u* records[2] = {&ru, &rv};
      // Shifts the two bytes to the signed range -32768 to 32767.
      const int32_t dcScale = int32_t(in.Take(2)) - 32768;
      zyniReconstructChroma422Intra4x4_H264High_16s8u_IP2R(records, mode, edge, dcScale, dcScale);
      p = s.data();
      zyniReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(records, mode, edge, edgeLower, dcScale, 1);
      break;
    }
  }
  return 0;
}
