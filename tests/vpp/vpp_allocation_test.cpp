// What the video-processing functions allocate: the contexts' failures leave nothing behind, and the internal
// mean filter in all its forms.
#include <gtest/gtest.h>

#include <vector>

#include "support/failing_core.h"
#include "support/random.h"
#include "vpp/mean_filter.h"
#include "zynqo.h"

namespace {

using namespace zynqo;
using namespace zynqo::vpp;

// Makes chosen allocations fail inside the video-processing functions and checks the status, the
// pointer handed back and the number of blocks still outstanding. It then compares the internal
// mean filter with a directly computed box sum, and finally checks the filter's argument errors.
// The injected failure stays in force across calls until ResetAllocations, so the order of the
// calls within a test matters.
TEST(VppAllocation, FailuresLeaveNothingAllocated) {
  int32_t thresholds[2] = {10, 30};
  double constants[2] = {0.0, 1.0};
  // Starts non-null on purpose: a null after a failed init can then only have been written by the
  // init itself.
  BlendDeinterlaceContext* blend = reinterpret_cast<BlendDeinterlaceContext*>(&thresholds);
  const int blendAllocations = zyntest::ForEachAllocationFailure(
      [&] { return zyniDeinterlaceBlendInitAlloc_8u_C1(8, 8, thresholds, constants, &blend); },
      [&](int32_t status, int) {
        EXPECT_EQ(status, StatusNoMemory);
        EXPECT_EQ(blend, nullptr);
        EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
      });
  // Pins the number of allocations made by the init, so adding or merging one there means changing
  // this value.
  EXPECT_EQ(blendAllocations, 2);
  EXPECT_EQ(zyniDeinterlaceBlendFree_8u_C1(blend), StatusOk);

  DenoiseMosquitoState* mosquito = nullptr;
  zyntest::ForEachAllocationFailure([&] { return zyniFilterDenoiseMosquitoInitAlloc_8u_C1(&mosquito, 20, 20); },
                                    [&](int32_t status, int) {
                                      EXPECT_EQ(status, StatusNoMemory);
                                      EXPECT_EQ(mosquito, nullptr);
                                      EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
                                    });
  EXPECT_EQ(zyniFilterDenoiseMosquitoFree_8u_C1(mosquito), StatusOk);
  // Checked after both Free calls, so it covers the blend context as well as the mosquito state.
  EXPECT_EQ(zyntest::OutstandingAllocations(), 0);

  // A failed table leaves the state handed back with a null table, for Free; the filter refuses it.
  DenoiseAdaptiveState* adaptive = nullptr;
  // Lets the first allocation, the state, succeed and fails the second, its table.
  zyntest::FailAllocationsAfter(1);
  EXPECT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&adaptive, 8, 8, 1, 1), StatusNoMemory);
  zyntest::ResetAllocations();
  ASSERT_NE(adaptive, nullptr);
  EXPECT_EQ(adaptive->pRecipTable, nullptr);
  std::vector<uint8_t> plane(100, 7), out(100, 0x77);
  const uint8_t* src[3] = {plane.data(), plane.data(), plane.data()};
  EXPECT_EQ(zyniFilterDenoiseAdaptive_8u_C1R(src, 10, out.data(), 10, 10, 10, 1, 1, 8, 8, 1, 1, 5, 0, adaptive),
            StatusNullPointer);
  EXPECT_EQ(zyniFilterDenoiseAdaptiveFree_8u_C1(adaptive), StatusOk);
  // Now the state itself fails. The pointer still holds its old value from the previous case, so
  // the null expected below has to come from the init.
  zyntest::FailAllocationsAfter(0);
  EXPECT_EQ(zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(&adaptive, 8, 8, 1, 1), StatusNoMemory);
  EXPECT_EQ(adaptive, nullptr);

  // The smoothing denoiser's line buffers: no memory, destination untouched.
  std::vector<uint8_t> work(2 * 11 * 11);
  // Relies on the failure set above still being active; a reset before this call would let it
  // succeed.
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 10, out.data(), 10, 10, 10, 1, 1, 8, 8, 4, work.data()),
            StatusNoMemory);
  zyntest::ResetAllocations();
  for (uint8_t v : out) ASSERT_EQ(v, 0x77);
  // The same arguments now succeed, which shows that the earlier status came from the allocation
  // alone.
  EXPECT_EQ(zyniFilterDenoiseSmooth_8u_C1R(plane.data(), 10, out.data(), 10, 10, 10, 1, 1, 8, 8, 4, work.data()),
            StatusOk);
  EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
}

// The box mean, spelled out: every output is the neighbourhood's sum over its area, rounded to nearest.
TEST(MeanFilter, EveryFormRoundsToNearest) {
  zyntest::Random random(71);
  for (int radius : {1, 2})
    for (int channels : {1, 3})
      for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 5}}) {
        // The border is radius pixels on each side, plus three spare bytes per row. For radius 2,
        // three channels and width 17, n is 51 and step is 51 + 12 + 3 = 66.
        const int pad = radius, n = w * channels, step = n + 2 * pad * channels + 3;
        std::vector<uint8_t> src(step * (h + 2 * pad)), dst(n * h);
        // Forcing many samples to 255 pushes the sums towards their upper end, where a rounding
        // error could pass the byte range.
        for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(random.Coin() ? random.Uniform(0, 255) : 255);
        // Skips the border rows and pixels, so the negative offsets in the sum below stay inside
        // the buffer.
        const uint8_t* origin = src.data() + pad * step + pad * channels;
        const auto fn = channels == 1 ? FilterMean_8u_C1R : FilterMean_8u_C3R;
        ASSERT_EQ(fn(origin, step, dst.data(), n, w, h, radius == 1 ? 33 : 55), StatusOk);
        const int area = (2 * radius + 1) * (2 * radius + 1);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < n; ++x) {
            int sum = 0;
            for (int dy = -radius; dy <= radius; ++dy)
              for (int dx = -radius; dx <= radius; ++dx) sum += origin[(y + dy) * step + x + dx * channels];
            // Adds half the area before dividing, in integers: for area 9 a sum of 13 gives 35 /
            // 18 = 1 and 14 gives 37 / 18 = 2. The area is odd, so exact halves cannot occur.
            ASSERT_EQ(dst[y * n + x], (2 * sum + area) / (2 * area)) << radius << " " << channels << " " << x;
          }
        EXPECT_EQ(zyntest::OutstandingAllocations(), 0);
      }
  // Every sum the masks can give, through the same multiplications.
  for (int sum = 0; sum <= 9 * 255; ++sum) ASSERT_EQ(((sum + 5) * 455) >> 12, (2 * sum + 9) / 18) << sum;
  // The multiplier is slightly below 2^18 / 25, and the bias of 13 instead of 12.5 makes up for
  // it. The largest sum, 6375, still gives 255.
  for (int sum = 0; sum <= 25 * 255; ++sum) ASSERT_EQ(((sum + 13) * 10485) >> 18, (2 * sum + 25) / 50) << sum;
}

TEST(MeanFilter, Checks) {
  uint8_t src[64] = {}, dst[64];
  EXPECT_EQ(FilterMean_8u_C1R(nullptr, 8, dst, 8, 2, 2, 33), StatusNullPointer);
  // The offset of 9 is row 1, column 1 at a step of 8, which leaves the one-pixel border a 33 mask
  // reads.
  EXPECT_EQ(FilterMean_8u_C1R(src + 9, 8, dst, 8, 0, 2, 33), StatusBadSize);
  EXPECT_EQ(FilterMean_8u_C1R(src + 9, 0, dst, 8, 2, 2, 33), StatusBadStep);
  EXPECT_EQ(FilterMean_8u_C1R(src + 9, 8, dst, -8, 2, 2, 33), StatusBadStep);
  EXPECT_EQ(FilterMean_8u_C1R(src + 9, 8, dst, 8, 2, 2, 44), StatusBadMask);
  zyntest::FailAllocationsAfter(0);
  EXPECT_EQ(FilterMean_8u_C3R(src + 9, 16, dst, 8, 1, 2, 55), StatusNoMemory);
  // Ends the injected failure, which would otherwise carry over into later allocations.
  zyntest::ResetAllocations();
}

}  // namespace
