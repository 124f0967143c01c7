// Copies of a reference area that may leave the picture, for the block interpolators of H.264 and AVS.
//
// A block interpolator that finds its reference area (the block plus the rows and columns its filter reads)
// partly or wholly outside the picture copies the area into a small work area of its own, every sample outside
// the picture replaced by the nearest edge sample, and interpolates from the work area instead.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zynqo {

// The work record of the block interpolators. The padding functions read pSrc, srcStep, pDst, dstStep and the
// area and frame fields only.
struct InterpolateKernelParams {
  const void* pSrc;  // for padding: sample (0, 0) of the reference plane
  int32_t srcStep;   // bytes for 8-bit samples (one or two channels), samples for 16-bit samples
  void* pDst;        // for padding: the first sample of the work area
  int32_t dstStep;   // in the unit of srcStep
  int32_t dx, dy;
  int32_t width, height;
  int32_t kernelIndex;
  int32_t areaX, areaY;  // top-left sample of the area in the plane; negative left of or above it
  int32_t areaWidth, areaHeight;
  int32_t frameWidth, frameHeight;
  const void* pSrc2;
  void* pDst2;
  int32_t bitDepth;
};

// Outside mask of an area: 1 left, 2 right, 4 top, 8 bottom; 0 when the area lies inside the picture.
enum : uint32_t { OutsideLeft = 1, OutsideRight = 2, OutsideTop = 4, OutsideBottom = 8 };
uint32_t OutsideMask(const InterpolateKernelParams& params);

// Work sample (r, c) becomes plane sample (clamp(areaY + r), clamp(areaX + c)), each coordinate clamped to the
// picture on both sides, whatever the mask says: an area wider or taller than the picture is padded correctly
// too. Only samples inside the picture are read. The mask only tells whether anything needs padding; 0 does
// nothing. One channel of bytes, two interleaved channels (a sample is a byte pair, areaX, areaWidth and
// frameWidth count pairs, steps count bytes), and 16-bit samples (steps in samples).
void PadReferenceBlock_8u(uint32_t outsideMask, const InterpolateKernelParams* pParams);
void PadReferenceBlock_8u_C2(uint32_t outsideMask, const InterpolateKernelParams* pParams);
void PadReferenceBlock_16u(uint32_t outsideMask, const InterpolateKernelParams* pParams);

}  // namespace zynqo
