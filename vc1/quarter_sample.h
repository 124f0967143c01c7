// The VC-1 quarter-sample filters behind the exports of both interpolation families: the intensity-compensated
// block functions hand their padded area to the same entry points.
#pragma once

#include "zynqo/vc1.h"

namespace zynqo::vc1 {

// The block each filter's kernel writes for a requested size (it may exceed the request); width 0 when the
// size maps to no kernel.
Size BicubicKernelSize(Size roi);
Size BilinearKernelSize(Size roi, bool twoChannels);

// The filters on a record whose pointer the caller has checked. Bicubic returns StatusBadSize for a size that
// maps to no kernel.
ZynStatus InterpolateBicubic(const InterpolateQPParams_VC1_8u& p);
void InterpolateBilinear(const InterpolateQPParams_VC1_8u& p, bool twoChannels);

}  // namespace zynqo::vc1
