#ifndef ZYNQO_VPP_H
#define ZYNQO_VPP_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_VPP_H */
