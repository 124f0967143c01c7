// Decode and encode lookups derived at compile time from the code lists.
//
// A decode lookup resolves a code from the next First + Second bits of the stream: the first First bits
// index the first level, whose entry is the code or a link to a second level indexed by the next Second
// bits. Codes shorter than a level fill every entry that shares their prefix. An entry of length 0 is
// no code.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>

#include "mpeg/code_row.h"

namespace zynqo::mpeg {

struct VlcEntry {
  uint8_t length;  // code length without the sign bit; 0 no code; kLink a link
  uint8_t last, run, level;
  friend constexpr bool operator==(const VlcEntry&, const VlcEntry&) = default;
};
inline constexpr uint8_t kLink = 0xFF;
inline constexpr uint8_t kEscapeLevel = 0xFF;  // the escape code's level field

// Called where a code list cannot make a lookup: not a constant expression, so the build stops there.
inline void CodeListFault(const char*) {}

struct Code {
  uint32_t bits;
  uint8_t length;
  Meaning meaning;
};

template <int First, int Second, int SubTables>
struct VlcLookup {
  std::array<VlcEntry, (1 << First) + SubTables*(1 << Second)> entries{};

  // v: the next First + Second bits of the stream, first bit highest.
  [[gnu::always_inline]] VlcEntry Find(uint32_t v) const {
    VlcEntry e = entries[v >> Second];
    if (e.length == kLink) {
      const uint32_t sub = uint32_t(e.run) | uint32_t(e.level) << 8;
      e = entries[(1u << First) + (sub << Second) + (v & ((1u << Second) - 1))];
    }
    return e;
  }
};

template <int First, size_t N>
constexpr int SubTableCount(const std::array<Code, N>& codes) {
  std::array<bool, (1 << First)> seen{};
  int count = 0;
  for (const Code& c : codes) {
    if (c.length <= First) continue;
    const uint32_t prefix = c.bits >> (c.length - First);
    if (!seen[prefix]) seen[prefix] = true, ++count;
  }
  return count;
}

// Lays the codes out over the two levels of `t`, whose entries are made by entryOf(code number, code)
// and linkOf(second level number). Stops the build when two codes collide or a code is too long for the
// two levels.
template <int First, int Second, class Table, size_t N, class EntryOf, class LinkOf>
constexpr Table FillVlcLevels(const std::array<Code, N>& codes, EntryOf entryOf, LinkOf linkOf) {
  Table t{};
  using Entry = typename decltype(t.entries)::value_type;
  std::array<int, (1 << First)> subOf{};
  int next = 0;
  auto fill = [&](size_t at, int count, const Entry& e) {
    for (int k = 0; k < count; ++k) {
      if (!(t.entries[at + k] == Entry{})) CodeListFault("codes collide");
      t.entries[at + k] = e;
    }
  };
  for (size_t i = 0; i < N; ++i) {
    const Code& c = codes[i];
    if (c.length <= First) {
      fill(size_t(c.bits) << (First - c.length), 1 << (First - c.length), entryOf(i, c));
      continue;
    }
    if (c.length > First + Second) CodeListFault("code too long");
    const uint32_t prefix = c.bits >> (c.length - First);
    if (subOf[prefix] == 0) {
      if (!(t.entries[prefix] == Entry{})) CodeListFault("codes collide");
      subOf[prefix] = ++next;
      t.entries[prefix] = linkOf(next - 1);
    }
    const int rest = c.length - First;
    const size_t base = (size_t(1) << First) + (size_t(subOf[prefix] - 1) << Second);
    fill(base + (size_t(c.bits & ((1u << rest) - 1)) << (Second - rest)), 1 << (Second - rest), entryOf(i, c));
  }
  return t;
}

// A code's entry: its length and meaning.
constexpr VlcEntry EntryOf(const Code& c) { return {c.length, c.meaning.last, c.meaning.run, c.meaning.level}; }

template <int First, int Second, int SubTables, size_t N>
constexpr VlcLookup<First, Second, SubTables> BuildVlcLookup(const std::array<Code, N>& codes) {
  return FillVlcLevels<First, Second, VlcLookup<First, Second, SubTables>>(
      codes, [](size_t, const Code& c) { return EntryOf(c); },
      [](int sub) {
        return VlcEntry{kLink, 0, uint8_t(sub & 0xFF), uint8_t(sub >> 8)};
      });
}

// The same two levels holding code numbers, a byte an entry, for a code list that has more than one
// meaning per code: the caller keeps a meaning table per reading. 0 is no code, n + 1 the nth code,
// kNumberLink + s a link to the sth second level.
inline constexpr uint8_t kNumberLink = 0xE0;

template <int First, int Second, int SubTables>
struct VlcNumberLookup {
  std::array<uint8_t, (1 << First) + SubTables*(1 << Second)> entries{};

  // v: the next First + Second bits of the stream, first bit highest.
  [[gnu::always_inline]] uint32_t Find(uint32_t v) const {
    uint32_t n = entries[v >> Second];
    if (n >= kNumberLink) n = entries[(1u << First) + ((n - kNumberLink) << Second) + (v & ((1u << Second) - 1))];
    return n;
  }
};

template <int First, int Second, int SubTables, size_t N>
constexpr VlcNumberLookup<First, Second, SubTables> BuildVlcNumberLookup(const std::array<Code, N>& codes) {
  if (N + 1 > kNumberLink || SubTables > 0x100 - kNumberLink) CodeListFault("too many codes for a byte");
  return FillVlcLevels<First, Second, VlcNumberLookup<First, Second, SubTables>>(
      codes, [](size_t i, const Code&) { return uint8_t(i + 1); }, [](int sub) { return uint8_t(kNumberLink + sub); });
}

// The meaning of each code number of a VlcNumberLookup as a VlcEntry; number 0 has length 0.
template <size_t N>
constexpr std::array<VlcEntry, N + 1> VlcNumberMeanings(const std::array<Code, N>& codes) {
  std::array<VlcEntry, N + 1> m{};
  for (size_t i = 0; i < N; ++i) m[i + 1] = EntryOf(codes[i]);
  return m;
}

// The codes of a run/level table in encoding form: per (last, run) the levels 1..LMAX that have codes,
// each with its code shifted up one place to leave the sign slot as the lowest bit.
template <size_t N>
struct RunLevelEncoder {
  struct Entry {
    uint32_t bits;   // code << 1; the sign goes in bit 0
    uint8_t length;  // with the sign bit; 0 no code
  };
  int maxRun[2]{-1, -1};                   // largest run with a code, per last
  std::array<uint8_t, 128> lmax{};         // [last * 64 + run]
  std::array<uint8_t, 128> rmaxPlusOne{};  // [last * 64 + level], 0 when no code has that level
  std::array<uint16_t, 129> start{};       // first entry of (last, run) in `entries`
  std::array<Entry, N> entries{};
  int maxLevel[2]{};

  const Entry* Find(int last, int run, int level) const { return &entries[start[last * 64 + run] + level - 1]; }
};

// Levels of each (last, run) need not be contiguous; a missing one gets length 0.
template <size_t Slots, size_t N>
constexpr RunLevelEncoder<Slots> BuildRunLevelEncoder(const std::array<Code, N>& codes) {
  RunLevelEncoder<Slots> e{};
  for (const Code& c : codes) {
    const int key = c.meaning.last * 64 + c.meaning.run;
    if (c.meaning.level > e.lmax[key]) e.lmax[key] = c.meaning.level;
    if (c.meaning.run > e.maxRun[c.meaning.last]) e.maxRun[c.meaning.last] = c.meaning.run;
    const int lkey = c.meaning.last * 64 + c.meaning.level;
    if (c.meaning.run + 1 > e.rmaxPlusOne[lkey]) e.rmaxPlusOne[lkey] = uint8_t(c.meaning.run + 1);
    if (c.meaning.level > e.maxLevel[c.meaning.last]) e.maxLevel[c.meaning.last] = c.meaning.level;
  }
  size_t at = 0;
  for (int key = 0; key < 128; ++key) {
    e.start[key] = uint16_t(at);
    at += e.lmax[key];
  }
  e.start[128] = uint16_t(at);
  if (at != Slots) CodeListFault("slot count");
  for (const Code& c : codes) {
    auto& slot = e.entries[e.start[c.meaning.last * 64 + c.meaning.run] + c.meaning.level - 1];
    if (slot.length) CodeListFault("duplicate meaning");
    slot = {c.bits << 1, uint8_t(c.length + 1)};
  }
  return e;
}

template <size_t N>
constexpr size_t SlotCount(const std::array<Code, N>& codes) {
  std::array<uint8_t, 128> lmax{};
  for (const Code& c : codes) {
    const int key = c.meaning.last * 64 + c.meaning.run;
    if (c.meaning.level > lmax[key]) lmax[key] = c.meaning.level;
  }
  size_t n = 0;
  for (uint8_t l : lmax) n += l;
  return n;
}

}  // namespace zynqo::mpeg
