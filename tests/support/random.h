// Seeded random and extreme fills for the tests.
#pragma once

#include <stdint.h>

#include <limits>
#include <random>
#include <span>
#include <vector>

namespace zyntest {

// One generator per test, seeded from the test's name so that a failure repeats.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : engine_(seed) {}
  int64_t Uniform(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(engine_); }
  bool Coin() { return Uniform(0, 1) != 0; }

  template <class T>
  void Fill(std::span<T> out, int64_t lo = std::numeric_limits<T>::min(), int64_t hi = std::numeric_limits<T>::max()) {
    for (T& v : out) v = static_cast<T>(Uniform(lo, hi));
  }
  template <class T>
  std::vector<T> Vector(size_t n, int64_t lo = std::numeric_limits<T>::min(),
                        int64_t hi = std::numeric_limits<T>::max()) {
    std::vector<T> v(n);
    Fill(std::span<T>(v), lo, hi);
    return v;
  }

 private:
  std::mt19937 engine_;
};

// Fills of the kinds that break vector code: all low, all high, alternating low/high (the largest
// differences between neighbours), and random values drawn only from the two ends.
enum class Extreme { Low, High, Alternating, RandomEnds };
inline constexpr Extreme kExtremes[] = {Extreme::Low, Extreme::High, Extreme::Alternating, Extreme::RandomEnds};

template <class T>
void FillExtreme(std::span<T> out, Extreme kind, int64_t lo, int64_t hi, Random& random) {
  for (size_t i = 0; i < out.size(); ++i) {
    int64_t v = lo;
    switch (kind) {
      case Extreme::Low:
        v = lo;
        break;
      case Extreme::High:
        v = hi;
        break;
      case Extreme::Alternating:
        v = (i % 2) ? hi : lo;
        break;
      case Extreme::RandomEnds:
        v = random.Coin() ? hi : lo;
        break;
    }
    out[i] = static_cast<T>(v);
  }
}

uint32_t SeedFromTestName();

}  // namespace zyntest
