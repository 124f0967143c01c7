// The coeff_token re-mapping of the CAVLC decoder for blocks restricted to a range of scan positions.
//
// Each coeff_token table lists its (TotalCoeff, TrailingOnes) pairs by code length. A code decoded for a
// range shorter than 16 stands for the pair of the same rank among the pairs that fit the range.
#pragma once

#include <stdint.h>

namespace zynqo::h264 {

struct TokenPair {
  uint8_t totalCoeff, trailingOnes;
};

// The three order lists: nC 0..1, nC 2..3, nC of 4 or more.
inline constexpr TokenPair kCoeffTokenOrder[3][62] = {
    {{0, 0},  {1, 1},  {2, 2},  {3, 3},  {1, 0},  {2, 1},  {4, 3},  {3, 2},  {5, 3},  {2, 0},  {3, 1},
     {4, 2},  {6, 3},  {3, 0},  {4, 1},  {5, 2},  {7, 3},  {4, 0},  {5, 1},  {6, 2},  {8, 3},  {5, 0},
     {6, 1},  {7, 2},  {9, 3},  {6, 0},  {7, 1},  {8, 2},  {10, 3}, {7, 0},  {8, 1},  {9, 2},  {8, 0},
     {9, 0},  {9, 1},  {10, 2}, {11, 3}, {10, 0}, {10, 1}, {11, 2}, {12, 3}, {11, 0}, {11, 1}, {12, 2},
     {13, 3}, {12, 0}, {12, 1}, {13, 2}, {14, 3}, {13, 1}, {13, 0}, {14, 1}, {14, 2}, {15, 3}, {14, 0},
     {15, 1}, {15, 2}, {16, 3}, {15, 0}, {16, 1}, {16, 2}, {16, 0}},
    {{0, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 3},  {2, 1},  {5, 3},  {1, 0},  {3, 1},  {3, 2},  {6, 3},
     {2, 0},  {4, 1},  {4, 2},  {7, 3},  {3, 0},  {5, 1},  {5, 2},  {8, 3},  {4, 0},  {6, 1},  {6, 2},
     {5, 0},  {6, 0},  {7, 1},  {7, 2},  {9, 3},  {7, 0},  {8, 1},  {8, 2},  {10, 3}, {8, 0},  {9, 1},
     {9, 2},  {11, 3}, {9, 0},  {10, 1}, {10, 2}, {12, 3}, {10, 0}, {11, 1}, {11, 2}, {11, 0}, {12, 0},
     {12, 1}, {12, 2}, {13, 3}, {13, 0}, {13, 1}, {13, 2}, {14, 3}, {14, 0}, {14, 2}, {15, 3}, {14, 1},
     {15, 0}, {15, 1}, {15, 2}, {16, 3}, {16, 0}, {16, 1}, {16, 2}},
    {{0, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 3},  {5, 3},  {6, 3},  {7, 3},  {2, 1},  {3, 2},  {8, 3},
     {3, 1},  {4, 2},  {4, 1},  {5, 2},  {5, 1},  {1, 0},  {6, 1},  {6, 2},  {9, 3},  {2, 0},  {7, 1},
     {7, 2},  {3, 0},  {4, 0},  {8, 1},  {8, 2},  {10, 3}, {5, 0},  {9, 2},  {6, 0},  {7, 0},  {8, 0},
     {9, 1},  {10, 2}, {11, 3}, {9, 0},  {10, 1}, {11, 2}, {12, 3}, {10, 0}, {11, 1}, {12, 2}, {13, 3},
     {11, 0}, {12, 1}, {13, 2}, {12, 0}, {13, 1}, {13, 0}, {14, 1}, {14, 2}, {14, 3}, {14, 0}, {15, 1},
     {15, 2}, {15, 3}, {15, 0}, {16, 1}, {16, 2}, {16, 3}, {16, 0}},
};

inline constexpr uint8_t kNoPair = 0xFF;

// kCoeffTokenRemap[list][range][TotalCoeff x 4 + TrailingOnes]: the re-mapped pair as TotalCoeff x 4 +
// TrailingOnes, or kNoPair where the rank has no pair that fits the range.
struct CoeffTokenRemapTable {
  uint8_t pair[3][16][68];
};

constexpr CoeffTokenRemapTable MakeCoeffTokenRemap() {
  CoeffTokenRemapTable t{};
  for (int list = 0; list < 3; ++list)
    for (int range = 0; range < 16; ++range) {
      const int maxOnes = range < 3 ? range : 3;
      int fitting[62] = {}, fits = 0;
      for (int k = 0; k < 62; ++k) {
        const TokenPair p = kCoeffTokenOrder[list][k];
        if (p.totalCoeff <= range && p.trailingOnes <= maxOnes) fitting[fits++] = p.totalCoeff * 4 + p.trailingOnes;
      }
      // A pair that no list holds (TrailingOnes above TotalCoeff) ranks 0.
      for (int i = 0; i < 68; ++i) t.pair[list][range][i] = fits ? static_cast<uint8_t>(fitting[0]) : kNoPair;
      for (int rank = 0; rank < 62; ++rank) {
        const TokenPair p = kCoeffTokenOrder[list][rank];
        t.pair[list][range][p.totalCoeff * 4 + p.trailingOnes] =
            rank < fits ? static_cast<uint8_t>(fitting[rank]) : kNoPair;
      }
    }
  return t;
}

inline constexpr CoeffTokenRemapTable kCoeffTokenRemap = MakeCoeffTokenRemap();

}  // namespace zynqo::h264
