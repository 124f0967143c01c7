// The 8x8 transform matrix laid out for multiply-adds of 16-bit pairs, for the inverse (T) and the forward (its
// transpose) transform alike.
#pragma once

#include <stdint.h>

#include "avs/standard_tables.h"
#include "simd/simd.h"

namespace zynqo::avs {

// For a matrix M, both passes of a product with M sum two inputs j = 2p, 2p + 1 at a time. Row pass: output k of
// a row is the sum over j of X[j] M[j][k]; rows[p][h] holds (M[2p][k], M[2p+1][k]) for the four k of half h.
// Column pass: output row k is the sum over j of Y[j] M[j][k]; columns[k][p] holds (M[2p][k], M[2p+1][k]) four
// times.
struct TransformPairs {
  int16_t rows[4][2][8];
  int16_t columns[8][4][8];
};

// M = T, or its transpose.
constexpr TransformPairs MakeTransformPairs(bool transposed) {
  const auto m = [transposed](int j, int k) { return transposed ? kTransform[k][j] : kTransform[j][k]; };
  TransformPairs t{};
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 8; ++k) {
      t.rows[p][k / 4][2 * (k % 4)] = m(2 * p, k);
      t.rows[p][k / 4][2 * (k % 4) + 1] = m(2 * p + 1, k);
      for (int lane = 0; lane < 4; ++lane) {
        t.columns[k][p][2 * lane] = m(2 * p, k);
        t.columns[k][p][2 * lane + 1] = m(2 * p + 1, k);
      }
    }
  return t;
}

[[gnu::always_inline]] inline simd::I16x8 Constant(const int16_t (&values)[8]) {
  return simd::Load<simd::I16x8>(values);
}

}  // namespace zynqo::avs
