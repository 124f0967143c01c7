#ifndef ZYNQO_MOTION_H
#define ZYNQO_MOTION_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MOTION_H */
