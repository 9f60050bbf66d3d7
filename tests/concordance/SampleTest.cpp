// KWIC sampling: the positions of each mode, the checks, the seed, the
// uniformity of random samples, and the sample plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "JpegDecode.h"
#include "TestUtil.h"
#include "concordance/Sample.h"
#include "foundation/TextFile.h"

namespace korvelin {
namespace {

TEST(Sample, EqualIntervals) {
  std::mt19937_64 rng(1);
  TIntArr expected;
  for (int i = 0; i < 30; ++i) expected.push_back(3 * i);  // 0, 3, ..., 87
  EXPECT_EQ(DrawSample(100, 30, smEqual, rng), expected);
  EXPECT_EQ(DrawSample(10, 3, smEqual, rng), (TIntArr{0, 3, 6}));
}

TEST(Sample, BlendedPicksOneInEachStratumAndTheLastFromTheRemainder) {
  // N = 10, n = 4: strata of width 2; 10 mod 4 = 2, so the last pick comes
  // from 8..9. Over many draws every place of every stratum is taken.
  std::mt19937_64 rng(7);
  std::map<int, std::set<int32_t>> seen;
  for (int draw = 0; draw < 400; ++draw) {
    const TIntArr s = DrawSample(10, 4, smBlended, rng);
    ASSERT_EQ(s.size(), 4u);
    for (int j = 0; j < 3; ++j) {
      EXPECT_GE(s[j], 2 * j);
      EXPECT_LE(s[j], 2 * j + 1);
    }
    EXPECT_GE(s[3], 8);
    EXPECT_LE(s[3], 9);
    for (int j = 0; j < 4; ++j) seen[j].insert(s[j]);
  }
  for (int j = 0; j < 4; ++j) EXPECT_EQ(seen[j].size(), 2u) << j;
  // Without a remainder the last stratum is an ordinary one.
  const TIntArr even = DrawSample(8, 4, smBlended, rng);
  EXPECT_GE(even[3], 6);
  EXPECT_LE(even[3], 7);
}

TEST(Sample, AWholePopulationComesBackInEveryMode) {
  std::mt19937_64 rng(3);
  TIntArr all(12);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(DrawSample(12, 12, smEqual, rng), all);
  EXPECT_EQ(DrawSample(12, 12, smBlended, rng), all);
  TIntArr random = DrawSample(12, 12, smRandom, rng);
  std::sort(random.begin(), random.end());
  EXPECT_EQ(random, all);
  EXPECT_EQ(DrawSample(5, 2, 9, rng), (TIntArr{0, 1, 2, 3, 4}));  // another mode: everything
}

TEST(Sample, BadSizesAreRefused) {
  std::mt19937_64 rng(1);
  EXPECT_KV_ERROR(DrawSample(5, 6, smRandom, rng), "Invalid input!");
  EXPECT_KV_ERROR(DrawSample(5, 0, smEqual, rng), "Invalid input!");
  EXPECT_KV_ERROR(DrawSample(0, 0, smEqual, rng), "Invalid input!");

  TSampleOper s(1);
  EXPECT_KV_ERROR(s.SetPopulation(1), "Input value should be greater than 1!");
  EXPECT_KV_ERROR(s.Draw(3), "Please set the population size!");
  s.SetPopulation(10);
  EXPECT_KV_ERROR(s.Draw(0), "Please set the sample size!");
  EXPECT_KV_ERROR(s.Draw(11), "The sample size is larger than the population size!");
  EXPECT_KV_ERROR(s.Plot("  ", kSamplePlotSize, false), "File name was not specified!");
}

TEST(Sample, TheSameSeedDrawsTheSameSample) {
  auto draw = [](uint64_t seed, uint8_t mode) {
    TSampleOper s(seed);
    s.SetMode(mode);
    s.SetPopulation(1000);
    s.Draw(50);
    return s.Sample();
  };
  for (const uint8_t mode : {smRandom, smBlended}) {
    EXPECT_EQ(draw(42, mode), draw(42, mode));
    EXPECT_NE(draw(42, mode), draw(43, mode));
  }
  // Random samples come in drawing order, not sorted, and hold no repeats.
  TIntArr s = draw(42, smRandom);
  EXPECT_FALSE(std::is_sorted(s.begin(), s.end()));
  std::sort(s.begin(), s.end());
  EXPECT_EQ(std::adjacent_find(s.begin(), s.end()), s.end());
  // Without a seed two samplers draw from different streams.
  TSampleOper a, b;
  a.SetPopulation(1000000);
  b.SetPopulation(1000000);
  a.Draw(20);
  b.Draw(20);
  EXPECT_NE(a.Sample(), b.Sample());
}

// Pearson's chi-square statistic of observed counts against equal expectations.
double ChiSquare(const std::map<TIntArr, int>& counts, int cells, int draws) {
  const double expected = static_cast<double>(draws) / cells;
  double chi = 0;
  for (const auto& [key, n] : counts) chi += (n - expected) * (n - expected) / expected;
  chi += (cells - static_cast<int>(counts.size())) * expected;  // cells never seen
  return chi;
}

TEST(Sample, RandomSamplesAreUniform) {
  // Every ordering of 4 lines (24) and every ordered pair out of 5 (20) must
  // be equally likely. A swap with any position instead of a Fisher-Yates
  // step favours some orders: for 4 lines its chi-square over these draws
  // is in the thousands. Critical values at p = 0.001: 49.73 (23 degrees of
  // freedom), 43.82 (19).
  std::mt19937_64 rng(20240611);
  const int draws = 48000;
  std::map<TIntArr, int> perms, pairs;
  for (int i = 0; i < draws; ++i) {
    ++perms[DrawSample(4, 4, smRandom, rng)];
    ++pairs[DrawSample(5, 2, smRandom, rng)];
  }
  EXPECT_EQ(perms.size(), 24u);
  EXPECT_EQ(pairs.size(), 20u);
  EXPECT_LT(ChiSquare(perms, 24, draws), 49.73);
  EXPECT_LT(ChiSquare(pairs, 20, draws), 43.82);

  // The biased procedure, for contrast, fails the same test.
  std::map<TIntArr, int> biased;
  for (int i = 0; i < draws; ++i) {
    TIntArr p{0, 1, 2, 3};
    for (int j = 0; j < 4; ++j) std::swap(p[j], p[UniformBelow(rng, 4)]);
    ++biased[p];
  }
  EXPECT_GT(ChiSquare(biased, 24, draws), 49.73);
}

TEST(Sample, PlotDrawsTheSampleAsAChart) {
  test::TTempDir dir;
  TSampleOper s(5);
  s.SetMode(smEqual);
  s.SetPopulation(10);
  s.Draw(2);  // positions 0 and 5: 0.0 and 0.5
  const std::string big = dir / "BigSamplePlot.jpg";
  s.Plot(big, kBigSamplePlotSize, true);
  const test::TDecoded d = test::DecodeJpeg(ReadFileBytes(big));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 300);
  EXPECT_EQ(d.height, 80);
  EXPECT_LT(d.At(5, 20, 0), 40);                         // position 0
  EXPECT_LT(d.At(ChartColumn(0.5f, 300), 20, 0), 40);    // position 0.5
  EXPECT_GT(d.At(100, 20, 0), 220);
  EXPECT_LT(d.At(292, 72, 0), 40);                       // the caption box
  const std::string small = dir / "SamplePlot.jpg";
  s.Plot(small, kSamplePlotSize, false);
  EXPECT_EQ(test::DecodeJpeg(ReadFileBytes(small)).width, 184);
}

}  // namespace
}  // namespace korvelin
