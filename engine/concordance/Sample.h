#pragma once
// KWIC sampling: a sample of n positions drawn from a population of N
// concordance lines, at random, at equal intervals, or at random within equal
// strata ("blended"), and the plot of where the sample lies. The sampler only
// knows sizes; the caller applies the positions to its list of hits.
//
// The generator is seeded once per sampler (from the system's random device,
// or from a seed the caller gives, so that the same seed draws the same
// sample), and random samples are uniform: every ordered sample of n lines is
// equally likely.
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "chart/PlotChart.h"
#include "foundation/Types.h"

namespace korvelin {

enum TSampleMode : uint8_t { smRandom = 0, smEqual = 1, smBlended = 2 };

// The mode of an item of the sample-mode list ("Random", "Equal", "Blended"):
// 0 and 1 as they are, any other index blended.
uint8_t SampleModeOfIndex(int index);

// A number drawn uniformly from 0..bound-1 (bound > 0), without modulo bias.
uint64_t UniformBelow(std::mt19937_64& rng, uint64_t bound);

// Positions of a sample of n out of 0..N-1: random (a uniformly random
// ordered sample, by a Fisher-Yates shuffle cut short after n steps), equal
// intervals (0, N div n, 2 (N div n), ...), or blended (one pick in each of
// n strata of width N div n; when N mod n is not 0 the last pick is taken
// from the remainder beyond the last full stratum instead). Any other mode
// gives 0..N-1. "Invalid input!" when N < n, n < 1 or N <= 0.
TIntArr DrawSample(int32_t population, int32_t sampleSize, uint8_t mode, std::mt19937_64& rng);

class TSampleOper {
 public:
  static constexpr const char* ClassName = "TSampleOper";

  // Seeded from the random device, or from seed when one is given.
  explicit TSampleOper(std::optional<uint64_t> seed = std::nullopt);

  void SetMode(uint8_t mode) { FMode = mode; }
  // "Input value should be greater than 1!" for n <= 1.
  void SetPopulation(int32_t n);
  // Draws n positions; "Please set the population size!", "Please set the
  // sample size!", "The sample size is larger than the population size!".
  void Draw(int32_t n);
  // The sample plot: one line per sampled position at position / population,
  // captioned "count / population" when asked. "File name was not
  // specified!" for a blank name; nothing is drawn for an empty sample.
  void Plot(const std::string& fileName, TChartSize size, bool withCaption) const;

  const TIntArr& Sample() const { return FSample; }
  int32_t SampleCount() const { return FSampleCount; }
  int32_t Population() const { return FPopulation; }
  int32_t SampleSize() const { return FSampleSize; }
  uint8_t Mode() const { return FMode; }

 private:
  TIntArr FSample;
  int32_t FSampleCount = 0;
  int32_t FPopulation = 0;
  int32_t FSampleSize = 0;
  uint8_t FMode = smRandom;
  std::mt19937_64 FRandom;
};

// Plot sizes of the Concordance tab: the small plot beside the sample
// controls and the captioned one that opens in an image viewer.
inline constexpr TChartSize kSamplePlotSize{24, 184};
inline constexpr TChartSize kBigSamplePlotSize{80, 300};

}  // namespace korvelin
