// Blocks allocated to their exact footprint, for catching stray reads and writes.
//
// A Block of width x height samples with a row step of `step` bytes occupies exactly
// (height - 1) x step + width x sizeof(T) bytes, in an allocation of its own, so that the address
// sanitizer reports any access past either end. The bytes between rows are marked, and GapsIntact()
// tells whether a call wrote any of them. An odd `misalign` shifts the first sample off its natural
// alignment (the shift is marked too).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "support/random.h"

namespace zyntest {

inline constexpr uint8_t kGapMark = 0xA5;

class RawBlock {
 public:
  RawBlock(int width, int height, ptrdiff_t step, size_t sampleBytes, size_t misalign);
  ~RawBlock();
  RawBlock(const RawBlock&) = delete;
  RawBlock& operator=(const RawBlock&) = delete;

  bool GapsIntact() const;
  size_t Footprint() const { return footprint_; }

 protected:
  uint8_t* first_;  // sample (0, 0)
  int width_, height_;
  ptrdiff_t step_;
  size_t sampleBytes_;

 private:
  bool InsideSample(size_t offset) const;
  uint8_t* allocation_;
  size_t misalign_, footprint_;
};

template <class T>
class Block : public RawBlock {
 public:
  // step in bytes; 0 means packed rows (width x sizeof(T)).
  Block(int width, int height, ptrdiff_t step = 0, size_t misalign = 0)
      : RawBlock(width, height, step ? step : width * ptrdiff_t(sizeof(T)), sizeof(T), misalign) {}

  T* Data() { return reinterpret_cast<T*>(first_); }
  const T* Data() const { return reinterpret_cast<const T*>(first_); }
  int32_t Step() const { return static_cast<int32_t>(step_); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  T* Row(int y) { return reinterpret_cast<T*>(first_ + y * step_); }
  const T* Row(int y) const { return reinterpret_cast<const T*>(first_ + y * step_); }
  // Samples are read and written through memcpy: rows of 16-bit samples may sit at odd addresses.
  T Get(int x, int y) const {
    T v;
    memcpy(&v, first_ + y * step_ + x * ptrdiff_t(sizeof(T)), sizeof(T));
    return v;
  }
  void Set(int x, int y, T v) { memcpy(first_ + y * step_ + x * ptrdiff_t(sizeof(T)), &v, sizeof(T)); }

  void FillRandom(Random& random, int64_t lo, int64_t hi) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, static_cast<T>(random.Uniform(lo, hi)));
  }
  void FillExtreme(Extreme kind, int64_t lo, int64_t hi, Random& random) {
    std::vector<T> values(size_t(width_) * height_);
    zyntest::FillExtreme(std::span<T>(values), kind, lo, hi, random);
    CopyFrom(values);
  }
  void CopyFrom(const std::vector<T>& values) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, values[size_t(y) * width_ + x]);
  }
  // The samples, row after row, without the gaps.
  std::vector<T> Samples() const {
    std::vector<T> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(Get(x, y));
    return out;
  }
};

}  // namespace zyntest
