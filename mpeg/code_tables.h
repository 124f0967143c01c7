// The lookups of the coefficient coders, each derived at compile time from one code list.
#pragma once

#include <stdint.h>

#include <array>

#include "mpeg/code_lists.h"
#include "mpeg/vlc_lookup.h"

namespace zynqo::mpeg {

inline constexpr int kTcoefRowCount = int(sizeof(kTcoefRows) / sizeof(kTcoefRows[0]));
inline constexpr int kRvlcRowCount = int(sizeof(kRvlcRows) / sizeof(kRvlcRows[0]));
inline constexpr int kH261RowCount = int(sizeof(kH261Rows) / sizeof(kH261Rows[0]));

// The three meanings of the shared TCOEF code words.
enum class TcoefTable { Inter, Intra, AdvIntra };

constexpr Meaning TcoefMeaning(const TcoefRow& row, TcoefTable table) {
  return table == TcoefTable::Inter ? row.inter : table == TcoefTable::Intra ? row.intra : row.advIntra;
}

constexpr std::array<Code, kTcoefRowCount> TcoefCodes(TcoefTable table) {
  std::array<Code, kTcoefRowCount> codes{};
  for (int i = 0; i < kTcoefRowCount; ++i)
    codes[i] = {CodeBits(kTcoefRows[i].code), uint8_t(CodeLength(kTcoefRows[i].code)),
                TcoefMeaning(kTcoefRows[i], table)};
  return codes;
}

// The same with the escape 0000011, whose level field reads kEscapeLevel.
constexpr std::array<Code, kTcoefRowCount + 1> TcoefCodesWithEscape(TcoefTable table) {
  std::array<Code, kTcoefRowCount + 1> codes{};
  const auto rows = TcoefCodes(table);
  for (int i = 0; i < kTcoefRowCount; ++i) codes[i] = rows[i];
  codes[kTcoefRowCount] = {CodeBits("0000011"), 7, {0, 0, kEscapeLevel}};
  return codes;
}

// TCOEF codes are at most 12 bits: the lookups take 7 + 5.
template <TcoefTable Table>
inline constexpr auto kTcoefDecodeCodes = TcoefCodesWithEscape(Table);
template <TcoefTable Table>
inline constexpr auto kTcoefLookup =
    BuildVlcLookup<7, 5, SubTableCount<7>(kTcoefDecodeCodes<Table>)>(kTcoefDecodeCodes<Table>);

template <TcoefTable Table>
inline constexpr auto kTcoefEncodeCodes = TcoefCodes(Table);
template <TcoefTable Table>
inline constexpr auto kTcoefEncoder =
    BuildRunLevelEncoder<SlotCount(kTcoefEncodeCodes<Table>)>(kTcoefEncodeCodes<Table>);

// Reversible codes: at most 15 bits, looked up as 8 + 7, forward and (bits reversed) backward. Intra and
// inter share the code words, so the lookups hold code numbers and each reading has a meaning table.
constexpr std::array<Code, kRvlcRowCount> RvlcCodes(bool intra, bool reversed) {
  std::array<Code, kRvlcRowCount> codes{};
  for (int i = 0; i < kRvlcRowCount; ++i) {
    const char* s = kRvlcRows[i].code;
    codes[i] = {reversed ? ReversedCodeBits(s) : CodeBits(s), uint8_t(CodeLength(s)),
                intra ? kRvlcRows[i].intra : kRvlcRows[i].inter};
  }
  return codes;
}
template <bool Intra>
inline constexpr auto kRvlcForwardCodes = RvlcCodes(Intra, false);
inline constexpr auto kRvlcBackwardCodes = RvlcCodes(false, true);
inline constexpr auto kRvlcForwardLookup =
    BuildVlcNumberLookup<8, 7, SubTableCount<8>(kRvlcForwardCodes<false>)>(kRvlcForwardCodes<false>);
inline constexpr auto kRvlcBackwardLookup =
    BuildVlcNumberLookup<8, 7, SubTableCount<8>(kRvlcBackwardCodes)>(kRvlcBackwardCodes);
template <bool Intra>
inline constexpr auto kRvlcMeanings = VlcNumberMeanings(kRvlcForwardCodes<Intra>);
template <bool Intra>
inline constexpr auto kRvlcEncoder =
    BuildRunLevelEncoder<SlotCount(kRvlcForwardCodes<Intra>)>(kRvlcForwardCodes<Intra>);

// H.261: the rows, end of block (10, marked last 1) and the escape (000001, level kEscapeLevel); at
// most 13 bits, looked up as 8 + 5.
constexpr std::array<Code, kH261RowCount + 2> H261DecodeCodes() {
  std::array<Code, kH261RowCount + 2> codes{};
  for (int i = 0; i < kH261RowCount; ++i)
    codes[i] = {
        CodeBits(kH261Rows[i].code), uint8_t(CodeLength(kH261Rows[i].code)), {0, kH261Rows[i].run, kH261Rows[i].level}};
  codes[kH261RowCount] = {CodeBits("10"), 2, {1, 0, 0}};
  codes[kH261RowCount + 1] = {CodeBits("000001"), 6, {0, 0, kEscapeLevel}};
  return codes;
}
inline constexpr auto kH261DecodeCodes = H261DecodeCodes();
inline constexpr auto kH261Lookup = BuildVlcLookup<8, 5, SubTableCount<8>(kH261DecodeCodes)>(kH261DecodeCodes);

// The pairs that the H.261 encoder writes with a regular code; every other pair is escaped.
constexpr bool H261EncoderCodes(int run, int level) {
  return (level == 1 && run <= 26) || (level == 2 && run <= 10) ||
         (level >= 3 && level <= 5 && run + 2 * level <= 11) || (run == 0 && level <= 15);
}
constexpr int H261EncoderCodeCount() {
  int n = 0;
  for (const RunLevelRow& r : kH261Rows) n += H261EncoderCodes(r.run, r.level);
  return n;
}
constexpr std::array<Code, H261EncoderCodeCount()> H261EncodeCodes() {
  std::array<Code, H261EncoderCodeCount()> codes{};
  int n = 0;
  for (const RunLevelRow& r : kH261Rows)
    if (H261EncoderCodes(r.run, r.level))
      codes[n++] = {CodeBits(r.code), uint8_t(CodeLength(r.code)), {0, r.run, r.level}};
  return codes;
}
inline constexpr auto kH261EncodeCodes = H261EncodeCodes();
inline constexpr auto kH261Encoder = BuildRunLevelEncoder<SlotCount(kH261EncodeCodes)>(kH261EncodeCodes);

// dct_dc_size: the size is the level field; at most 12 bits, looked up as 6 + 6.
inline constexpr int kDCSizeCount = int(sizeof(kDCSizeRows) / sizeof(kDCSizeRows[0]));
constexpr std::array<Code, kDCSizeCount> DCSizeCodes(bool chroma) {
  std::array<Code, kDCSizeCount> codes{};
  for (int s = 0; s < kDCSizeCount; ++s) {
    const char* c = chroma ? kDCSizeRows[s].chroma : kDCSizeRows[s].luma;
    codes[s] = {CodeBits(c), uint8_t(CodeLength(c)), {0, 0, uint8_t(s)}};
  }
  return codes;
}
template <bool Chroma>
inline constexpr auto kDCSizeCodes = DCSizeCodes(Chroma);
template <bool Chroma>
inline constexpr auto kDCSizeLookup =
    BuildVlcLookup<6, 6, SubTableCount<6>(kDCSizeCodes<Chroma>)>(kDCSizeCodes<Chroma>);

}  // namespace zynqo::mpeg
