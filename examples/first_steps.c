/* Find a motion vector, code the residual as H.264 does, and reconstruct the block. */
#include <stdio.h>
#include <stdlib.h>
#include <zynqo.h>

enum { W = 48, Q = 28 };
static const int16_t zigzag[16] = {0, 1, 5, 6, 2, 4, 7, 12, 3, 8, 11, 13, 9, 10, 14, 15};

int main(void) {
  static uint8_t ref[W * W], cur[16 * 16], out[16 * 16];
  for (int i = 0; i < W * W; ++i) ref[i] = (uint8_t)(i % W * 2 + i / W * 3 + ((uint32_t)i * 2654435761u >> 26));
  /* The patch starts at row 19, column 14 of the reference, so the vector from (16, 16) is (-2,
     3). The added 3 x row x column pattern repeats in each 4x4 block and sums to 108, giving a SAD
     of 1728 there. */
  for (int i = 0; i < 256; ++i) cur[i] = (uint8_t)(ref[(19 + i / 16) * W + 14 + i % 16] + i / 16 % 4 * (i % 4) * 3);

  int32_t best = -1, sad, dx = 0, dy = 0; /* full-sample search of +-8 around (16, 16) */
  /* Starts end at 24, so the 16-sample block stops by 40, inside the 48-wide reference. */
  for (int y = 8; y <= 24; ++y)
    for (int x = 8; x <= 24; ++x)
      if (zyniSAD16x16_8u32s(cur, 16, ref + y * W + x, W, &sad, 0) == StatusOk && (best < 0 || sad < best))
        best = sad, dx = x - 16, dy = y - 16;
  const uint8_t* pred = ref + (16 + dy) * W + 16 + dx;

  int32_t coded = 0;
  for (int b = 0; b < 16; ++b) { /* each 4x4 block: residual, transform, quantize, then decode */
    /* Block 6 is at row 1, column 2: 64 + 8 = 72. */
    int off = b / 4 * 64 + b % 4 * 4;
    int16_t diff[16], levels[16];
    int32_t count, last;
    /* The calls must run in this order, since the last reads levels and count from the second. The
       step of 8 is in bytes, four int16_t per row. */
    if (zyniSub4x4_8u16s_C1R(cur + off, 16, pred + b / 4 * 4 * W + b % 4 * 4, W, diff, 8) != StatusOk ||
        zyniTransformQuantFwd4x4_H264_16s_C1(diff, levels, Q, &count, 0, zigzag, &last, NULL) != StatusOk ||
        zyniTransformQuantInvAddPred4x4_H264_16s_C1IR(pred + b / 4 * 4 * W + b % 4 * 4, W, levels, NULL, out + off, 16,
                                                      Q, count != 0, NULL) != StatusOk)
      return EXIT_FAILURE;
    coded += count != 0;
  }
  int32_t error;
  zyniSAD16x16_8u32s(cur, 16, out, 16, &error, 0);
  printf("vector (%d, %d), SAD %d; %d of 16 blocks coded at QP %d; reconstruction SAD %d\n", dx, dy, best, coded, Q,
         error);
  return dx == -2 && dy == 3 ? EXIT_SUCCESS : EXIT_FAILURE;
}
