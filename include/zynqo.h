/* zynqo: video-coding building blocks. The one header a caller includes; it compiles as C99 and C++. */
#ifndef ZYNQO_H
#define ZYNQO_H

#include "zynqo/avs.h"
#include "zynqo/base.h"
#include "zynqo/dv.h"
#include "zynqo/frame.h"
#include "zynqo/h264_coding.h"
#include "zynqo/h264_inter.h"
#include "zynqo/h264_recon.h"
#include "zynqo/motion.h"
#include "zynqo/mpeg_coding.h"
#include "zynqo/mpeg_pixels.h"
#include "zynqo/vc1.h"
#include "zynqo/vpp.h"

#endif /* ZYNQO_H */
