/*
 * Turns the standard's code and scan tables into decoder input and builds DV segments whose
 * correct decoding is known. The code book is read once, and block specs are made from its code
 * words. Packing writes each block's bit string into fixed areas, passes the overflow on to spare
 * room, and records how many bits of each block were placed. That count is what the reference
 * decoder takes to tell which codes arrived whole.
 */
#include "dv_streams.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dvtest {

// The repository's tables/ folder, two levels above this file.
std::string TablesDir() {
  // The three cuts remove the file name, dv and tests, so __FILE__ must use forward slashes and
  // include a directory above tests/.
  std::string here = __FILE__;
  for (int up = 0; up < 3; ++up) here = here.substr(0, here.find_last_of('/'));
  return here + "/tables/";
}

std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
  std::ifstream in(TablesDir() + name);
  if (!in) throw std::runtime_error("cannot open " + name);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

namespace {

// Codes grouped by length for one description: {length -> [(code, run, level)]}.
using Level = std::map<int, std::vector<std::vector<uint32_t>>>;

// Emits {9, 0, 0}, then for each length 1 to 9 a count followed by that many (code, run, level)
// triples. A length without codes still needs its 0 count, since the position in the list is what
// tells the length.
std::vector<uint32_t> Describe(const Level& level) {
  std::vector<uint32_t> d = {9, 0, 0};
  for (int len = 1; len <= 9; ++len) {
    auto it = level.find(len);
    if (it == level.end()) {
      d.push_back(0);
      continue;
    }
    d.push_back(uint32_t(it->second.size()));
    for (const auto& t : it->second) d.insert(d.end(), t.begin(), t.end());
  }
  return d;
}

uint32_t Value(const std::string& bits) {
  uint32_t v = 0;
  for (char c : bits) v = v << 1 | (c == '1');
  return v;
}

}  // namespace

CodeBook::CodeBook() {
  Level one, two;
  for (const auto& row : ReadTable("dv-ac-codes.tsv")) {
    const std::string& code = row[2];
    const bool eob = row[0] == "EOB";
    const int run = eob ? 63 : std::stoi(row[0]);
    const int amplitude = std::stoi(row[1]);
    // The end of block stays out of this map, so it can only come from EndOfBlock(). Escape codes
    // do go in, because the packer needs them even though the descriptions leave them out.
    if (!eob) codes[{run, amplitude}] = code;
    if (code.compare(0, 7, "1111111") == 0) continue;  // the escape, read by the decoder itself
    // Codes that begin with 1111 go to the second description without that prefix, and their
    // lengths count only the remaining bits.
    const bool inSecond = code.compare(0, 4, "1111") == 0;
    const std::string body = inSecond ? code.substr(4) : code;
    Level& level = inSecond ? two : one;
    if (amplitude == 0) {
      level[int(body.size())].push_back({Value(body), uint32_t(run), 0});
    } else {
      // The sign is the last bit of the code, so a body 00 with amplitude 1 becomes 000 for +1 and
      // 001 for -1, both filed under length 3.
      level[int(body.size()) + 1].push_back({Value(body + "0"), uint32_t(run), uint32_t(amplitude)});
      level[int(body.size()) + 1].push_back({Value(body + "1"), uint32_t(run), uint32_t(-amplitude)});
    }
  }
  first = Describe(one);
  second = Describe(two);
  scans.resize(128);
  for (const auto& row : ReadTable("dv-scans.tsv")) {
    const int k = std::stoi(row[0]);
    scans[k] = uint32_t(std::stoi(row[1]));
    scans[64 + k] = uint32_t(std::stoi(row[2]));
  }
}

const CodeBook& Book() {
  static const CodeBook book;
  return book;
}

// Run 63 puts the next position at 64 or beyond from any start, which is how Decode recognises the
// end.
Code EndOfBlock() { return Code{"0110", 63, 0, true}; }

std::vector<Code> CodesFor(int run, int amplitude) {
  const int magnitude = amplitude < 0 ? -amplitude : amplitude;
  auto it = Book().codes.find({run, magnitude});
  if (it == Book().codes.end()) {
    // The split keeps the position right: (20, 5) becomes (19, 0), which advances 20, and (0, 5),
    // which advances 1, together the 21 of a single code. The recursion ends only at listed pairs,
    // so the table must hold (0, amplitude) for each magnitude used.
    std::vector<Code> out = CodesFor(run - 1, 0);
    const std::vector<Code> tail = CodesFor(0, amplitude);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }
  std::string bits = it->second;
  if (magnitude) bits += amplitude < 0 ? '1' : '0';
  return {Code{bits, run, amplitude, false}};
}

BlockSpec MakeBlock(int dc, int mode, int cls, const std::vector<std::pair<int, int>>& pairs, bool eob) {
  BlockSpec b{dc, mode, cls, {}};
  for (auto [run, amplitude] : pairs) {
    const std::vector<Code> c = CodesFor(run, amplitude);
    b.codes.insert(b.codes.end(), c.begin(), c.end());
  }
  if (eob) b.codes.push_back(EndOfBlock());
  return b;
}

namespace {

std::string Header(const BlockSpec& b) {
  std::string s;
  // Nine bits of two's complement, highest first: -1 gives nine ones and -256 a one followed by
  // eight zeros. With mode and class the header is 12 bits, the count Decode starts from.
  for (int i = 8; i >= 0; --i) s += (b.dc >> i) & 1 ? '1' : '0';
  s += b.mode ? '1' : '0';
  s += (b.cls >> 1) & 1 ? '1' : '0';
  s += b.cls & 1 ? '1' : '0';
  return s;
}

}  // namespace

Expected Decode(const BlockSpec& block, const uint32_t* scan, size_t bitsDelivered, int limit) {
  Expected e{};
  e.coeffs[0] = int16_t(uint16_t(uint32_t(block.dc) << 7));
  size_t used = 12;
  for (const Code& c : block.codes) {
    if (e.position >= limit) break;
    // A code counts only if its last bit arrived; a truncated one ends the block and changes
    // nothing.
    used += c.bits.size();
    if (used > bitsDelivered) break;
    if (c.run < 0) break;  // a code the table does not know ends the block
    const int next = e.position + c.run + 1;
    // A code that runs past the limit stores nothing and leaves the position at the last accepted
    // code; only an end of block sets the flag here.
    if (next >= limit) {
      e.endFlag = c.eob;
      break;
    }
    e.position = next;
    e.coeffs[scan[block.mode * 64 + next]] = int16_t(c.level * 64);
  }
  return e;
}

Packed PackSegment(const std::vector<BlockSpec>& blocks, bool dv100, const int qno[5], char fill, bool redistribute) {
  static const int offsetDV[6] = {4, 18, 32, 46, 60, 70}, bytesDV[6] = {14, 14, 14, 14, 10, 10};
  static const int offsetDV100[8] = {4, 14, 24, 34, 44, 54, 64, 72}, bytesDV100[8] = {10, 10, 10, 10, 10, 10, 8, 8};
  const int per = dv100 ? 8 : 6;
  const int* offset = dv100 ? offsetDV100 : offsetDV;
  const int* bytes = dv100 ? bytesDV100 : bytesDV;
  const size_t n = size_t(5 * per);
  Packed p;
  std::string bits(402 * 8, fill);
  p.delivered.assign(n, 0);
  for (const BlockSpec& b : blocks) {
    std::string s = Header(b);
    for (const Code& c : b.codes) s += c.bits;
    p.strings.push_back(s);
  }
  struct Area {
    size_t at, left;
  };
  std::vector<Area> areas(n);
  // Writes what fits of block k's rest into area a. A block that ends with a code the table does not know
  // takes the rest of the area with it (the caller keeps more than 16 bits after that code's start).
  auto put = [&](size_t k, Area& a) {
    const size_t take = std::min(a.left, p.strings[k].size() - p.delivered[k]);
    bits.replace(a.at, take, p.strings[k], p.delivered[k], take);
    a.at += take, a.left -= take, p.delivered[k] += take;
    const bool done = p.delivered[k] == p.strings[k].size();
    if (done && !blocks[k].codes.empty() && blocks[k].codes.back().run < 0) a.left = 0;
    return done;
  };
  std::vector<size_t> segWaiting, segSpare;
  // Hands spare areas to waiting blocks in order. Each step finishes a block or empties an area,
  // so the loop ends. A block missing 50 bits facing spares of 30 and 40 takes 30, then 20, and
  // the next block continues in the 20 still left. On return w and s index the first entries not
  // used up.
  auto serve = [&](std::vector<size_t>& waiting, std::vector<size_t>& spare, size_t& w, size_t& s) {
    w = 0, s = 0;
    while (w < waiting.size() && s < spare.size()) {
      const bool done = put(waiting[w], areas[spare[s]]);
      if (done) ++w;
      if (areas[spare[s]].left == 0) ++s;
    }
  };
  for (int m = 0; m < 5; ++m) {
    // The number fills the low four bits of byte 3; the high four keep the fill value.
    for (int i = 0; i < 4; ++i) bits[size_t(80 * m + 3) * 8 + 4 + i] = (qno[m] >> (3 - i)) & 1 ? '1' : '0';
    std::vector<size_t> waiting, spare;
    for (int b = 0; b < per; ++b) {
      const size_t k = size_t(m * per + b);
      areas[k] = Area{size_t(80 * m + offset[b]) * 8, size_t(bytes[b]) * 8};
      if (!put(k, areas[k]))
        waiting.push_back(k);
      else if (areas[k].left)
        spare.push_back(k);
    }
    if (!redistribute) continue;
    size_t w, s;
    serve(waiting, spare, w, s);
    // Whatever the macroblock could not settle waits for the segment-wide pass, which must come
    // after all five macroblocks have served their own blocks first.
    segWaiting.insert(segWaiting.end(), waiting.begin() + long(w), waiting.end());
    segSpare.insert(segSpare.end(), spare.begin() + long(s), spare.end());
  }
  if (redistribute) {
    size_t w, s;
    serve(segWaiting, segSpare, w, s);
  }
  p.bytes.assign(402, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') p.bytes[i / 8] |= uint8_t(0x80 >> (i % 8));
  return p;
}

}  // namespace dvtest
