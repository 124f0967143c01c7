#ifndef ZYNQO_VC1_H
#define ZYNQO_VC1_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_VC1_H */
