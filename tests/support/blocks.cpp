/*
 * Marks a heap block on construction and later scans it for changed bytes that belong to no
 * sample. It also hashes the running test's name into a generator seed.
 */
#include "support/blocks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace zyntest {

RawBlock::RawBlock(int width, int height, ptrdiff_t step, size_t sampleBytes, size_t misalign)
    : width_(width), height_(height), step_(step), sampleBytes_(sampleBytes), misalign_(misalign) {
  const size_t row = size_t(width) * sampleBytes;
  footprint_ = height > 0 ? size_t(height - 1) * size_t(step < 0 ? -step : step) + row : 0;
  // At least one byte is requested, so an empty block does not depend on what malloc(0) returns.
  allocation_ = static_cast<uint8_t*>(malloc(misalign + footprint_ > 0 ? misalign + footprint_ : 1));
  memset(allocation_, kGapMark, misalign + footprint_);
  // A negative step starts at the last row of the allocation and walks up.
  first_ = allocation_ + misalign + (step < 0 ? size_t(height - 1) * size_t(-step) : 0);
}

RawBlock::~RawBlock() { free(allocation_); }

// The offset counts from allocation_, so the misalign bytes give a negative distance and count as
// gap. With rows of 3 bytes and a step of 5, distances 0 to 2 and 5 to 7 are samples, 3 and 4 are
// gap.
bool RawBlock::InsideSample(size_t offset) const {
  const ptrdiff_t row = ptrdiff_t(width_ * sampleBytes_);
  const ptrdiff_t stride = step_ < 0 ? -step_ : step_;
  const uint8_t* top = step_ < 0 ? first_ - (height_ - 1) * stride : first_;
  const ptrdiff_t from = ptrdiff_t(offset) - (top - allocation_);
  if (from < 0) return false;
  if (stride >= row && stride > 0) return from / stride < height_ && from % stride < row;
  return from < (height_ - 1) * stride + row;  // rows that touch or overlap leave no gaps
}

bool RawBlock::GapsIntact() const {
  for (size_t i = 0; i < misalign_ + footprint_; ++i)
    if (!InsideSample(i) && allocation_[i] != kGapMark) return false;
  return true;
}

// current_test_info() is null outside a running test, hence the check.
uint32_t SeedFromTestName() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  uint32_t h = 2166136261u;
  for (const char* p = info ? info->name() : ""; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
  return h;
}

}  // namespace zyntest
