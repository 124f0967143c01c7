/*
 * Declares nothing of its own; including it only brings in base.h.
 */
#ifndef ZYNQO_MPEG_H
#define ZYNQO_MPEG_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_MPEG_H */
