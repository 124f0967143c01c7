// DV test material: the code descriptions and scans from the standard's tables in tables/, and a packer
// that writes video segments from (run, amplitude) codes, spilling blocks into spare bits the way the
// standard distributes them.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dvtest {

// Rows of a table in tables/, comment lines dropped, fields split at tabs.
std::vector<std::vector<std::string>> ReadTable(const std::string& name);

struct CodeBook {
  std::vector<uint32_t> first, second;               // the two CodeDesc_DV descriptions, width 9 each
  std::map<std::pair<int, int>, std::string> codes;  // (run, amplitude >= 0) -> code word without sign
  std::vector<uint32_t> scans;                       // 2 x 64 raster indices
  CodeBook();
};
const CodeBook& Book();

// One AC code as the decoder sees it: the bits, and what it does to the block.
struct Code {
  std::string bits;
  int run;    // zero coefficients before the stored one; 63 for the end of block, -1 for a code not in the table
  int level;  // signed amplitude (0 for amplitude-0 codes and the end of block)
  bool eob;
};
// The codes of (run, amplitude): one code, or (run - 1, 0) then (0, amplitude) when the pair is not listed.
std::vector<Code> CodesFor(int run, int amplitude);
Code EndOfBlock();
// One of the eight 13-bit codes the standard leaves unassigned.
inline Code Unassigned() { return Code{"1111110000000", -1, 0, false}; }

struct BlockSpec {
  int dc = 0;    // -256 .. 255
  int mode = 0;  // the bit after the DC
  int cls = 0;
  std::vector<Code> codes;  // AC codes, usually ending with EndOfBlock()
};

// A block from pairs (run, signed amplitude), with the end of block appended.
BlockSpec MakeBlock(int dc, int mode, int cls, const std::vector<std::pair<int, int>>& pairs, bool eob = true);

// What a sound decoder makes of a block of which only the first `bitsDelivered` bits arrived.
struct Expected {
  int16_t coeffs[64];
  int position;
  bool endFlag;
};
Expected Decode(const BlockSpec& block, const uint32_t* scan, size_t bitsDelivered, int limit = 64);

struct Packed {
  std::vector<uint8_t> bytes;        // 400 segment bytes and 2 more
  std::vector<size_t> delivered;     // bits of each block's string that found room
  std::vector<std::string> strings;  // each block's whole bit string
};
// Packs 30 (DV) or 40 (DV100) blocks; qno[m] goes into byte 3 of macroblock m, and `fill` into unused bits.
// With `redistribute` false, bits that do not fit a block's own area are dropped (the one-pass form).
Packed PackSegment(const std::vector<BlockSpec>& blocks, bool dv100, const int qno[5], char fill = '1',
                   bool redistribute = true);

}  // namespace dvtest
