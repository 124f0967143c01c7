#ifndef ZYNQO_DV_H
#define ZYNQO_DV_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_DV_H */
