// A CABAC decoder written from ITU-T H.264 subclauses 9.3.1.1 and 9.3.3.2, with its tables read from the
// copies in tables/, to check what the encoder writes.
#pragma once

#include <stdint.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zyntest {

inline std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
  std::ifstream in(std::string(ZYNQO_TABLES_DIR) + "/" + name);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> row;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) row.push_back(f);
    rows.push_back(row);
  }
  return rows;
}

struct CabacTables {
  int rangeLps[64][4];
  int transLps[64], transMps[64];
  // (m, n) by kind (0 I, 1 + cabac_init_idc) and ctxIdx; used false where '-'.
  int m[4][460], n[4][460];
  bool used[4][460];
  CabacTables() {
    for (auto& r : ReadTable("h264-cabac-range-lps.tsv"))
      for (int q = 0; q < 4; ++q) rangeLps[std::stoi(r[0])][q] = std::stoi(r[1 + q]);
    for (auto& r : ReadTable("h264-cabac-state-transition.tsv")) {
      transLps[std::stoi(r[0])] = std::stoi(r[1]);
      transMps[std::stoi(r[0])] = std::stoi(r[2]);
    }
    for (auto& r : ReadTable("h264-cabac-context-init.tsv")) {
      const int ctx = std::stoi(r[0]);
      for (int kind = 0; kind < 4; ++kind) {
        used[kind][ctx] = r[1 + 2 * kind] != "-";
        m[kind][ctx] = used[kind][ctx] ? std::stoi(r[1 + 2 * kind]) : 0;
        n[kind][ctx] = used[kind][ctx] ? std::stoi(r[2 + 2 * kind]) : 0;
      }
    }
  }
  static const CabacTables& Get() {
    static const CabacTables tables;
    return tables;
  }
};

// The context byte the encoder keeps: pStateIdx | valMPS << 6, as subclause 9.3.1.1 initialises it.
inline uint8_t InitialContext(int kind, int ctx, int qp) {
  const CabacTables& t = CabacTables::Get();
  int pre = ((t.m[kind][ctx] * qp) >> 4) + t.n[kind][ctx];
  pre = pre < 1 ? 1 : pre > 126 ? 126 : pre;
  return static_cast<uint8_t>(pre <= 63 ? 63 - pre : (pre - 64) | 64);
}

class CabacDecoder {
 public:
  // bytes: the slice data from its first byte; contexts: the states the encoder started from.
  CabacDecoder(std::vector<uint8_t> bytes, const uint8_t* contexts) : bytes_(std::move(bytes)) {
    for (int i = 0; i < 460; ++i) state_[i] = contexts[i] & 63, mps_[i] = (contexts[i] >> 6) & 1;
    range_ = 510;
    offset_ = 0;
    for (int i = 0; i < 9; ++i) offset_ = offset_ << 1 | Bit();
  }
  int Decision(int ctx) {
    const CabacTables& t = CabacTables::Get();
    if (ctx == 276) return Terminate();
    const int lps = t.rangeLps[state_[ctx]][(range_ >> 6) & 3];
    range_ -= lps;
    int bin;
    if (offset_ >= range_) {
      bin = 1 - mps_[ctx];
      offset_ -= range_;
      range_ = lps;
      if (state_[ctx] == 0) mps_[ctx] = 1 - mps_[ctx];
      state_[ctx] = t.transLps[state_[ctx]];
    } else {
      bin = mps_[ctx];
      state_[ctx] = t.transMps[state_[ctx]];
    }
    Renormalize();
    return bin;
  }
  int Bypass() {
    offset_ = offset_ << 1 | Bit();
    if (offset_ >= range_) {
      offset_ -= range_;
      return 1;
    }
    return 0;
  }
  int Terminate() {
    range_ -= 2;
    if (offset_ >= range_) return 1;
    Renormalize();
    return 0;
  }
  // Bits read so far (the 9 of the start included).
  size_t BitsRead() const { return bit_; }

 private:
  void Renormalize() {
    while (range_ < 256) range_ <<= 1, offset_ = offset_ << 1 | Bit();
  }
  int Bit() {
    const size_t i = bit_++;
    return i / 8 < bytes_.size() ? (bytes_[i / 8] >> (7 - i % 8)) & 1 : 0;
  }
  std::vector<uint8_t> bytes_;
  size_t bit_ = 0;
  int range_, offset_;
  int state_[460], mps_[460];
};

}  // namespace zyntest
