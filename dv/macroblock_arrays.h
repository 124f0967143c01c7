// The macroblocks that the 4:2:2 conversions take, one or an array of five, and the rules by which each form
// treats null entries in the arrays.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "zynqo/base.h"

namespace zynqo::dv {

// A kernel is a type whose static Run(mb, dst, step) converts one macroblock into its output rectangle; a
// type rather than a function pointer, so that the call is direct and inlined.
template <void (&F)(const int16_t* mb, uint8_t* dst, ptrdiff_t step)>
struct Kernel {
  [[gnu::always_inline]] static void Run(const int16_t* mb, uint8_t* dst, ptrdiff_t step) { F(mb, dst, step); }
};

enum class NullRule {
  EndAtNullSource,      // the first null source entry ends the list
  SkipNullDestination,  // a null destination entry leaves its macroblock out
  AllRequired,          // every entry must be there
  FailWhenReached,      // a null entry fails when its macroblock comes up, the ones before it converted
};

// Entries that the stated rule does not cover (a destination missing for a macroblock that would be
// converted, a source missing for one that would be written, any entry of the forms that test none) are
// refused before anything is written, instead of being dereferenced.
template <NullRule Rule, class K>
ZynStatus ConvertFive(const int16_t* const* pSrc, uint8_t* const* pDst, int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  int count = 5;
  if constexpr (Rule == NullRule::EndAtNullSource) {
    for (count = 0; count < 5 && pSrc[count]; ++count)
      if (!pDst[count]) return StatusNullPointer;
  }
  if constexpr (Rule == NullRule::SkipNullDestination) {
    for (int m = 0; m < 5; ++m)
      if (pDst[m] && !pSrc[m]) return StatusNullPointer;
  }
  if constexpr (Rule == NullRule::AllRequired) {
    for (int m = 0; m < 5; ++m)
      if (!pSrc[m] || !pDst[m]) return StatusNullPointer;
  }
  for (int m = 0; m < count; ++m) {
    if (Rule == NullRule::SkipNullDestination && !pDst[m]) continue;
    if (Rule == NullRule::FailWhenReached && (!pSrc[m] || !pDst[m])) return StatusNullPointer;
    K::Run(pSrc[m], pDst[m], dstStep);
  }
  return StatusOk;
}

// The forms that take one macroblock: both pointers are required.
template <class K>
ZynStatus ConvertOne(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  K::Run(pSrc, pDst, dstStep);
  return StatusOk;
}

}  // namespace zynqo::dv
