#ifndef ZYNQO_AVS_H
#define ZYNQO_AVS_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_AVS_H */
