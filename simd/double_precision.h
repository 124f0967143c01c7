// IEEE double arithmetic in every build. The x87 unit of 32-bit x86 builds without SSE2 doubles rounds each
// operation to the precision its control word sets, 64-bit significands unless the host process chose otherwise,
// and keeps values in registers at that precision, so the same double code can give other bits than SSE2 does.
// WithDoublePrecision runs a function with the precision control at 53 bits, which makes each operation round as
// an IEEE double operation would; elsewhere it just calls the function.
#pragma once

#include <cstdint>

namespace zynqo::simd {

template <class F>
[[gnu::noinline]] void CallDoubleRounded(F& f) {
  f();
}

template <class F>
inline void WithDoublePrecision(F&& f) {
#if defined(__i386__) && !defined(__SSE2_MATH__)
  uint16_t saved, wanted;
  __asm__ volatile("fnstcw %0" : "=m"(saved) : : "memory");
  wanted = uint16_t((saved & ~0x300u) | 0x200u);  // precision control 10: 53-bit significands
  __asm__ volatile("fldcw %0" : : "m"(wanted) : "memory");
  CallDoubleRounded(f);  // not inlined: no arithmetic moves across the control-word changes
  __asm__ volatile("fldcw %0" : : "m"(saved) : "memory");
#else
  f();
#endif
}

}  // namespace zynqo::simd
