// The H.261 loop filter of one 8x8 block (ITU-T H.261 3.2.3): the separable filter 1/4, 1/2, 1/4,
// applied across the block's inside only; edge samples are filtered along the edge, corners kept.
#include <stddef.h>

#include "zynqo/mpeg_coding.h"

extern "C" ZynStatus ZYNAPI zyniFilter8x8_H261_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                      int32_t dstStep) {
  if (!pSrc || !pDst) return StatusNullPointer;
  auto s = [=](int y, int x) { return int32_t(pSrc[ptrdiff_t(y) * srcStep + x]); };
  // H: the unrounded horizontal sum of each row, inner columns only.
  int32_t h[8][8];
  for (int y = 0; y < 8; ++y)
    for (int x = 1; x < 7; ++x) h[y][x] = s(y, x - 1) + 2 * s(y, x) + s(y, x + 1);
  for (int y = 0; y < 8; ++y) {
    uint8_t* d = pDst + ptrdiff_t(y) * dstStep;
    for (int x = 0; x < 8; ++x) {
      const bool edgeRow = y == 0 || y == 7, edgeColumn = x == 0 || x == 7;
      int32_t v;
      if (edgeRow && edgeColumn) {
        v = s(y, x);
      } else if (edgeRow) {
        v = (h[y][x] + 2) >> 2;
      } else if (edgeColumn) {
        v = (s(y - 1, x) + 2 * s(y, x) + s(y + 1, x) + 2) >> 2;
      } else {
        v = (h[y - 1][x] + 2 * h[y][x] + h[y + 1][x] + 8) >> 4;
      }
      d[x] = uint8_t(v);
    }
  }
  return StatusOk;
}
