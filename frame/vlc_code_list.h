// Reading a caller's VLC code list: lookup widths, then codes grouped by length, ended by a negative
// count. Shared by the decode-table and encode-table builders.
#pragma once

#include <stdint.h>

namespace zynqo {

struct CodeListEntry {
  uint32_t code;          // right-aligned, masked to its length
  int32_t length;         // 1..32
  const int32_t* fields;  // the entry's words after the code (value, or run and level)
};

// Walks the entries of a list in order. `entryWords` is 2 for (code, value) and 3 for (code, run, level).
class CodeListCursor {
 public:
  CodeListCursor(const int32_t* firstCount, int32_t entryWords) : next_(firstCount), entryWords_(entryWords) {}

  // The next entry, or false at the end of the list. Lengths above 32 stop the walk: no code can be
  // that long, and a list that claims one is refused by the builders.
  bool Next(CodeListEntry& entry) {
    while (left_ == 0) {
      const int32_t count = *next_++;
      if (count < 0) return false;
      ++length_;
      left_ = count;
      if (count > 0 && length_ > 32) {
        tooLong_ = true;
        return false;
      }
    }
    --left_;
    const uint32_t mask = length_ == 32 ? ~uint32_t{0} : (uint32_t{1} << length_) - 1;
    entry.code = static_cast<uint32_t>(next_[0]) & mask;
    entry.length = length_;
    entry.fields = next_ + 1;
    next_ += entryWords_;
    return true;
  }

  bool TooLong() const { return tooLong_; }

 private:
  const int32_t* next_;
  int32_t entryWords_;
  int32_t length_ = 0;
  int32_t left_ = 0;
  bool tooLong_ = false;
};

// The accepted code shapes: any code of up to 16 bits, and longer ones of up to 32 bits whose value
// is below 2^15 (the sign-terminated escape codes of the MPEG-2 tables).
inline bool CodeFits(const CodeListEntry& entry) { return entry.length <= 16 || entry.code < (uint32_t{1} << 15); }

}  // namespace zynqo
