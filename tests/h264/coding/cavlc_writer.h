// Writing CAVLC residual blocks with the standard's codes (ITU-T H.264 subclauses 7.3.5.3.2 and 9.2) from
// the syntax values the library prepares, for the round trips of the tests, benches and fuzz targets.
#pragma once

#include <stdint.h>

#include <string>

#include "h264/coding/cavlc_code_lists.h"

namespace zyntest {

// The kind picks the code tables in WriteCavlc. The two chroma DC kinds also fix the capacity at 4
// or 8 coefficients, where Luma4x4 takes it from maxNumCoeff.
enum class CavlcBlock { Luma4x4, ChromaDc2x2, ChromaDc2x4 };

inline void PutBits(std::string& out, uint64_t value, int n) {
  // The highest of the n bits goes out first, and n = 0 writes nothing. Value 1 gives a unary
  // prefix: n = 4 writes 0001, a prefix of 3.
  for (int b = n - 1; b >= 0; --b) out += (value >> b) & 1 ? '1' : '0';
}

// Level coding of subclause 9.2.2, inverted: prefix and suffix for levelCode at suffixLength.
inline void PutLevel(std::string& out, int64_t level, int suffixLength, bool first) {
  // Levels 1, -1, 2, -2 become codes 0, 1, 2, 3.
  int64_t code = level > 0 ? 2 * level - 2 : -2 * level - 1;
  // With fewer than three trailing ones the first level must have a magnitude above 1, so codes 0
  // and 1 are free and the range moves down by 2.
  if (first) code -= 2;
  if (suffixLength == 0 && code < 14) {
    PutBits(out, 1, static_cast<int>(code) + 1);
    return;
  }
  // Codes 14 to 29 share prefix 14 and differ in 4 suffix bits: code 20 ends in 0110.
  if (suffixLength == 0 && code < 30) {
    PutBits(out, 1, 15);
    PutBits(out, static_cast<uint64_t>(code - 14), 4);
    return;
  }
  // Level 5 at suffixLength 2 has code 8: prefix 2 and suffix 00, written 00100.
  if (suffixLength > 0 && (code >> suffixLength) < 15) {
    PutBits(out, 1, static_cast<int>(code >> suffixLength) + 1);
    PutBits(out, static_cast<uint64_t>(code & ((1 << suffixLength) - 1)), suffixLength);
    return;
  }
  // The first code the shorter forms cannot hold: 30 at suffixLength 0, 60 at 2.
  const int64_t base = (int64_t{15} << suffixLength) + (suffixLength == 0 ? 15 : 0);
  const int64_t rest = code - base;
  if (rest < 4096) {
    PutBits(out, 1, 16);
    PutBits(out, static_cast<uint64_t>(rest), 12);
    return;
  }
  // Each further prefix adds a suffix bit and starts where the last range ended: rest 4096 is
  // prefix 16 with 13 zero bits, rest 12288 is prefix 17 with 14.
  int prefix = 16;
  while (rest + 4096 >= (int64_t{1} << (prefix - 2))) ++prefix;
  PutBits(out, 1, prefix + 1);
  PutBits(out, static_cast<uint64_t>(rest + 4096 - (int64_t{1} << (prefix - 3))), prefix - 3);
}

// Writes a block from its prepared syntax values; nC chooses the coeff_token code (-1 and -2 for chroma DC).
template <class Level>
std::string WriteCavlc(CavlcBlock kind, int nC, int maxNumCoeff, int trailingOnes, int signs, int totalCoeff,
                       int totalZeros, const Level* levels, const uint8_t* runs) {
  std::string out;
  // The kind is tested before nC, so nC matters for Luma4x4 alone.
  const char* const* token = kind == CavlcBlock::ChromaDc2x2   ? kCoeffTokenChromaDcBits
                             : kind == CavlcBlock::ChromaDc2x4 ? kCoeffTokenChromaDc422Bits
                             : nC < 2                          ? kCoeffTokenNC0Bits
                             : nC < 4                          ? kCoeffTokenNC2Bits
                             : nC < 8                          ? kCoeffTokenNC4Bits
                                                               : kCoeffTokenNC8Bits;
  out += token[totalCoeff * 4 + trailingOnes];
  if (totalCoeff == 0) return out;
  PutBits(out, static_cast<uint64_t>(signs), trailingOnes);
  int suffixLength = totalCoeff > 10 && trailingOnes < 3 ? 1 : 0;
  for (int i = 0; i < totalCoeff - trailingOnes; ++i) {
    const int64_t level = levels[i];
    PutLevel(out, level, suffixLength, i == 0 && trailingOnes < 3);
    // Both steps can apply to one level: a first level of 4 takes suffixLength from 0 to 1 and,
    // being above 3, on to 2.
    if (suffixLength == 0) suffixLength = 1;
    const int64_t magnitude = level < 0 ? -level : level;
    if (magnitude > (int64_t{3} << (suffixLength - 1)) && suffixLength < 6) ++suffixLength;
  }
  const int maxCoeff = kind == CavlcBlock::ChromaDc2x2 ? 4 : kind == CavlcBlock::ChromaDc2x4 ? 8 : maxNumCoeff;
  // A full block has no room for zeros, so the count is not sent and totalZeros must be 0.
  if (totalCoeff < maxCoeff) {
    out += kind == CavlcBlock::ChromaDc2x2   ? kTotalZeros2x2Bits[totalCoeff][totalZeros]
           : kind == CavlcBlock::ChromaDc2x4 ? kTotalZeros2x4Bits[totalCoeff][totalZeros]
                                             : kTotalZeros4x4Bits[totalCoeff][totalZeros];
  }
  int zerosLeft = totalZeros;
  // The last coefficient's run is what remains of zerosLeft and is not written; the loop also ends
  // once no zeros are left.
  for (int i = 0; i < totalCoeff - 1 && zerosLeft > 0; ++i) {
    out += kRunBeforeBits[zerosLeft < 7 ? zerosLeft : 7][runs[i]];
    zerosLeft -= runs[i];
  }
  return out;
}

}  // namespace zyntest
