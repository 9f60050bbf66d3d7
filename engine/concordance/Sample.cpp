/*
 * Draws the positions of a KWIC sample and plots where they lie. TSampleOper keeps the population,
 * the mode and a 64-bit Mersenne Twister that is seeded once, when it is constructed. Draw checks
 * that state, passes the sizes to DrawSample and stores the positions and their count. Plot then
 * divides each position by the population and charts the fractions. Every random pick goes through
 * UniformBelow. Call SetPopulation (and SetMode if needed) before Draw, and Draw before Plot.
 */
#include "concordance/Sample.h"

#include <numeric>

#include "foundation/Error.h"
#include "foundation/Helpers.h"

namespace korvelin {

uint8_t SampleModeOfIndex(int index) {
  if (index == 0) return smRandom;
  if (index == 1) return smEqual;
  return smBlended;
}

uint64_t UniformBelow(std::mt19937_64& rng, uint64_t bound) {
  // Draws above the largest multiple of bound are redrawn, so every residue
  // is equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  // With bound 10, UINT64_MAX % 10 is 5, so limit is UINT64_MAX - 5 and the six values from limit
  // up are redrawn.
  uint64_t r = 0;
  do {
    r = rng();
  } while (r >= limit);
  return r % bound;
}

TIntArr DrawSample(int32_t population, int32_t sampleSize, uint8_t mode, std::mt19937_64& rng) {
  // Callers never pass bound 0 to UniformBelow: n <= N makes every width and every random range at
  // least 1.
  if (population < sampleSize || sampleSize < 1 || population <= 0) throw EKorvelinError("Invalid input!");
  const int32_t n = sampleSize;
  TIntArr sample;
  switch (mode) {
    case smRandom: {
      // The first n steps of a Fisher-Yates shuffle: step j picks uniformly
      // among the positions not yet taken.
      TIntArr positions(static_cast<size_t>(population));
      std::iota(positions.begin(), positions.end(), 0);
      for (int32_t j = 0; j < n; ++j) {
        // r falls in j..N-1. For example, with N 5 and j 2, UniformBelow(3) gives 0..2, so r is
        // 2..4.
        const auto r = static_cast<int32_t>(j + static_cast<int64_t>(UniformBelow(rng, static_cast<uint64_t>(population - j))));
        std::swap(positions[static_cast<size_t>(j)], positions[static_cast<size_t>(r)]);
      }
      positions.resize(static_cast<size_t>(n));
      return positions;
    }
    case smEqual: {
      // With N 10 and n 3, step is 3, so the sample is 0, 3, 6, and position 9 can never be drawn.
      const int32_t step = population / n;
      sample.reserve(static_cast<size_t>(n));
      for (int32_t j = 0; j < n; ++j) sample.push_back(j * step);
      return sample;
    }
    case smBlended: {
      const int32_t width = population / n;
      sample.reserve(static_cast<size_t>(n));
      for (int32_t j = 0; j < n; ++j)
        sample.push_back(j * width + static_cast<int32_t>(UniformBelow(rng, static_cast<uint64_t>(width))));
      // With N 10 and n 3, the width is 3 and the picks come from 0..2, 3..5 and 6..8. rest is 1,
      // so the last pick becomes 9 + 0 = 9.
      if (const int32_t rest = population % n; rest != 0)
        sample.back() = n * width + static_cast<int32_t>(UniformBelow(rng, static_cast<uint64_t>(rest)));
      return sample;
    }
    default:
      FillRange(sample, population, 0);
      return sample;
  }
}

TSampleOper::TSampleOper(std::optional<uint64_t> seed) {
  if (seed) {
    FRandom.seed(*seed);
  } else {
    // Four words from the device go through seed_seq, so the generator's whole state is mixed from
    // them rather than from one value.
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    FRandom.seed(seq);
  }
}

void TSampleOper::SetPopulation(int32_t n) {
  if (n <= 1) throw EKorvelinError("Input value should be greater than 1!");
  FPopulation = n;
}

void TSampleOper::Draw(int32_t n) {
  // A population of 0 means SetPopulation was never called, because SetPopulation rejects anything
  // <= 1. A negative n passes these checks and DrawSample raises "Invalid input!".
  if (FPopulation == 0) throw EKorvelinError("Please set the population size!");
  if (n == 0) throw EKorvelinError("Please set the sample size!");
  if (FPopulation < n) throw EKorvelinError("The sample size is larger than the population size!");
  FSampleSize = n;
  FSample = DrawSample(FPopulation, n, FMode, FRandom);
  // The count is taken from the result rather than from n: an unknown mode returns all N
  // positions.
  FSampleCount = static_cast<int32_t>(FSample.size());
}

void TSampleOper::Plot(const std::string& fileName, TChartSize size, bool withCaption) const {
  if (IsBlank(fileName)) throw EKorvelinError("File name was not specified!");
  // With an empty sample, no file is written.
  if (FSampleCount == 0) return;
  const std::string caption =
      withCaption ? std::to_string(FSampleCount) + " / " + std::to_string(FPopulation) : std::string();
  TFltArr positions;
  positions.reserve(FSample.size());
  for (const int32_t p : FSample)
    positions.push_back(static_cast<float>(static_cast<double>(p) / static_cast<double>(FPopulation)));
  SaveBitmapAsJpeg(DrawDistributionChart(positions, size, caption, kBlack), fileName);
}

}  // namespace korvelin
