// The H.264 dequantization and quantization scales of 4x4 blocks (H.264 8.5.9 and 8.5.12).
//
// Everything here follows from normAdjust4x4 (the standard's matrix v) and the position class of each
// coefficient, so each table is computed at compile time from those two. h264/coding reads the same tables
// for its forward quantizers.
#pragma once

#include <array>
#include <cstdint>

namespace zynqo::h264 {

// The standard's matrix v of normAdjust4x4(m, class), m = QP % 6, in the class order below.
inline constexpr int32_t kNormAdjust4x4[6][3] = {
    {10, 16, 13}, {11, 18, 14}, {13, 20, 16}, {14, 23, 18}, {16, 25, 20}, {18, 29, 23},
};

// Quantization multipliers MF(m, class) of the forward quantizer, H.264's companion of v: v x MF is about 2^17
// for class 0 and scaled by the norm of the class otherwise.
inline constexpr int32_t kQuantCoeff4x4[6][3] = {
    {13107, 5243, 8066}, {11916, 4660, 7490}, {10082, 4194, 6554},
    {9362, 3647, 5825},  {8192, 3355, 5243},  {7282, 2893, 4559},
};

// Class of each 4x4 raster position: 0 row and column even, 1 both odd, 2 otherwise.
inline constexpr int32_t PositionClass4x4[16] = {0, 2, 0, 2, 2, 1, 2, 1, 0, 2, 0, 2, 2, 1, 2, 1};

inline constexpr int kMaxQp = 51;

// v(QP % 6, k) << (QP / 6), QP 0 to 51.
inline constexpr auto ClassLevelScaleTable4x4 = [] {
  std::array<std::array<int32_t, 3>, kMaxQp + 1> t{};
  for (int qp = 0; qp <= kMaxQp; ++qp)
    for (int k = 0; k < 3; ++k) t[qp][k] = kNormAdjust4x4[qp % 6][k] << (qp / 6);
  return t;
}();

// Per raster position, the class scale shifted by QP / 6; entry 0 is 1, so that a block whose DC is
// dequantized apart keeps it, and a reader that scales the DC itself multiplies by entry 2 as well.
inline constexpr auto FlatLevelScaleTable4x4 = [] {
  std::array<std::array<int16_t, 16>, kMaxQp + 1> t{};
  for (int qp = 0; qp <= kMaxQp; ++qp) {
    for (int i = 0; i < 16; ++i) t[qp][i] = int16_t(ClassLevelScaleTable4x4[qp][PositionClass4x4[i]]);
    t[qp][0] = 1;
  }
  return t;
}();

// Per raster position, the class scale of QP: the flat table with the class-0 scale at
// position 0 (rule A.1 of the 4x4 exports).
inline constexpr auto ClassScale4x4 = [] {
  std::array<std::array<int16_t, 16>, kMaxQp + 1> t{};
  for (int qp = 0; qp <= kMaxQp; ++qp)
    for (int i = 0; i < 16; ++i) t[qp][i] = int16_t(ClassLevelScaleTable4x4[qp][PositionClass4x4[i]]);
  return t;
}();

// Scale of the Intra 16x16 luma DC: v(QP % 6, 0) << max(0, QP / 6 - 2).
inline constexpr auto LumaDCLevelScaleTable = [] {
  std::array<int32_t, kMaxQp + 1> t{};
  for (int qp = 0; qp <= kMaxQp; ++qp) t[qp] = kNormAdjust4x4[qp % 6][0] << (qp / 6 > 2 ? qp / 6 - 2 : 0);
  return t;
}();

// LevelScale4x4 of a flat weighting matrix (16 at every position), by m = QP % 6 and raster position.
inline constexpr auto DefaultLevelScale4x4 = [] {
  std::array<std::array<int16_t, 16>, 6> t{};
  for (int m = 0; m < 6; ++m)
    for (int i = 0; i < 16; ++i) t[m][i] = int16_t(16 * kNormAdjust4x4[m][PositionClass4x4[i]]);
  return t;
}();

// Quantization multipliers by m = QP % 6 and raster position.
inline constexpr auto DefaultQuantCoeff4x4 = [] {
  std::array<std::array<int32_t, 16>, 6> t{};
  for (int m = 0; m < 6; ++m)
    for (int i = 0; i < 16; ++i) t[m][i] = kQuantCoeff4x4[m][PositionClass4x4[i]];
  return t;
}();

static_assert(ClassLevelScaleTable4x4[6][0] == 20 && ClassLevelScaleTable4x4[6][1] == 32);
static_assert(ClassLevelScaleTable4x4[51][0] == 3584 && ClassLevelScaleTable4x4[51][1] == 5888 &&
              ClassLevelScaleTable4x4[51][2] == 4608);
static_assert(LumaDCLevelScaleTable[18] == 20 && LumaDCLevelScaleTable[24] == 40 && LumaDCLevelScaleTable[51] == 896);
static_assert(FlatLevelScaleTable4x4[51][5] == 5888 && DefaultLevelScale4x4[0][5] == 256);

}  // namespace zynqo::h264
