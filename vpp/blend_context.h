// What the blend deinterlacer's functions share about its context: the table that follows it in the Init form,
// and reading a context that may lie at any address of the caller's buffer.
#pragma once

#include <stddef.h>
#include <string.h>

#include "zynqo/vpp.h"

namespace zynqo::vpp {

inline constexpr int kBlendWeights = 512;
inline constexpr size_t kBlendContextBytes = sizeof(BlendDeinterlaceContext) + kBlendWeights * sizeof(uint16_t);

#if defined(__i386__) || defined(_M_IX86)
static_assert(kBlendContextBytes == 1048, "the context's stated layout on 32-bit x86");
#endif

// Init lays the context into caller memory of any alignment, so it is only ever copied in and out.
inline BlendDeinterlaceContext ReadBlendContext(const BlendDeinterlaceContext* p) {
  BlendDeinterlaceContext c;
  memcpy(&c, p, sizeof c);
  return c;
}

inline void WriteBlendContext(BlendDeinterlaceContext* p, const BlendDeinterlaceContext& c) {
  memcpy(static_cast<void*>(p), &c, sizeof c);
}

}  // namespace zynqo::vpp
