#include "collocation/Measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvelin {
namespace {

// A stored score is a 32-bit float: it must agree with the exact value to four
// decimals, or to the float's own resolution where the score is too large for that.
void ExpectScore(float got, double expected, const char* what) {
  EXPECT_NEAR(got, expected, std::max(5e-5, std::abs(expected) * 1.2e-7)) << what;
}

// Expected values were computed once with 50-digit arithmetic straight from the
// published formulas by measure_vectors.py beside this file:
//   MI       Church & Hanks 1990        log2(O N / (Fn Fc k))
//   MI3      Daille 1994                log2(O^3 N / (Fn Fc k))
//   z-score  Berry-Rogghe 1973          p = Fc/(N-Fn), E = p Fn k, (O-E)/sqrt(E(1-p))
//   t-score  Church, Gale, Hanks & Hindle 1991   (O - Fn Fc k/N)/sqrt(O)
//   log-log  log2(MI) log2(O), as this program defines it
//   G2       Dunning 1993, over the table O, Fn-O, Fc-O, N-Fn-Fc+O
//   Dice     Dice 1945; Smadja, McKeown & Hatzivassiloglou 1996   2O/(Fn+Fc)
//   logDice  Rychly 2008                14 + log2(2O/(Fn+Fc))
// k is the span size S with CountSpan and 1 without; pairs are {with, without}.
struct CollCase {
  const char* what;
  TColBaseInfo base;  // N, S, Fn
  int64_t Fc, O;
  double mi[2], mi3[2], z[2], t[2], loglog[2];
  double ll, dice, logDice;
};

const CollCase kCollCases[] = {
    {"ordinary, attracted", {1'000'000, 10, 500}, 2'000, 40,
     {2.0, 5.32192809489}, {12.6438561898, 15.9657842847}, {9.49238132705, 39.0288165501},
     {4.74341649025, 6.16644143733}, {5.32192809489, 12.8362192428},
     221.008520832, 0.032, 9.03421571534},
    // Fewer co-occurrences than expected with the span counted: MI, z and t are
    // negative and stay so; log-log is 0 because MI is below 0.
    {"below expectation", {1'000'000, 10, 500}, 2'000, 5,
     {-1.0, 2.32192809489}, {3.64385618977, 6.96578428466}, {-1.58391052664, 4.0025062637},
     {-2.2360679775, 1.788854382}, {0.0, 2.82189330474},
     8.13455465942, 0.004, 6.03421571534},
    // The collocate is in every hit's span (O = Fn): G2 has an empty cell and
    // still scores high.
    {"zero cell, O = Fn", {10'000, 8, 20}, 300, 20,
     {2.05889368905, 5.05889368905}, {10.7027498788, 13.7027498788}, {7.03300464026, 25.4034118443},
     {3.3988233258, 4.33797187635}, {4.50288436464, 10.1082201724},
     141.586281167, 0.125, 11.0},
    // All the collocate's corpus occurrences lie in the spans (O = Fc).
    {"zero cell, O = Fc", {10'000, 8, 50}, 8, 8,
     {4.64385618977, 7.64385618977}, {10.6438561898, 13.6438561898}, {13.5450773679, 39.7153419808},
     {2.71529003976, 2.81428498912}, {6.64596988721, 8.80290190785},
     86.1209916373, 0.275862068966, 12.1420190049},
    {"100 million tokens", {100'000'000, 10, 50'000}, 80'000, 1'200,
     {1.58496250072, 4.90689059561}, {22.0425998817, 25.3645279766}, {39.9960058585, 183.436508467},
     {23.0940107676, 33.486315613}, {6.79652535768, 23.4731862677},
     5886.94203108, 0.0184615384615, 8.24066659281},
    // Counts past 32 bits; without the span 0 < MI < 1 and O > 1, so log-log is negative.
    {"5 billion tokens", {5'000'000'000, 10, 3'000'000}, 3'000'000'000, 2'000'000,
     {-3.16992500144, 0.152003093445}, {38.6932121372, 42.0151402321}, {-5967.77266279, 234.463960796},
     {-11313.708499, 141.421356237}, {0.0, -56.8883907993},
     56832.302018, 0.001332001332, 4.44781124044},
};

TEST(CollocationMeasures, MatchThePublishedFormulas) {
  for (const CollCase& c : kCollCases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 2; ++i) {
      const bool span = i == 0;
      ExpectScore(CalcMI(c.O, c.Fc, c.base, span), c.mi[i], "MI");
      ExpectScore(CalcMI3(c.O, c.Fc, c.base, span), c.mi3[i], "MI3");
      ExpectScore(CalcZScore(c.O, c.Fc, c.base, span), c.z[i], "z");
      ExpectScore(CalcTScore(c.O, c.Fc, c.base, span), c.t[i], "t");
      ExpectScore(CalcLogLog(c.O, c.Fc, c.base, span), c.loglog[i], "log-log");
    }
    ExpectScore(CalcLogLikelihood(c.O, c.Fc, c.base), c.ll, "G2");
    ExpectScore(CalcDice(c.O, c.Fc, c.base), c.dice, "Dice");
    ExpectScore(CalcLogDice(c.O, c.Fc, c.base), c.logDice, "logDice");
  }
}

// An earlier form summed x ln x over the table's cells, its margins and N, and
// held each of the three partial sums as a 32-bit float. At 100 million tokens
// N ln N is about 1.8e9, where a float is good only to 128.
TEST(CollocationMeasures, LogLikelihoodKeepsDoublePrecisionAt100MillionTokens) {
  const TColBaseInfo base{100'000'000, 10, 50'000};
  const double N = 1e8, Fn = 5e4, Fc = 8e4, O = 1200;
  const double exact = 5886.94203108;  // measure_vectors.py, Dunning 1993
  auto xlnx = [](double x) { return x * std::log(x); };
  const float A = float(xlnx(O) + xlnx(Fn - O) + xlnx(Fc - O) + xlnx(N - Fn - Fc + O));
  const float B = float(xlnx(Fn) + xlnx(Fc) + xlnx(N - Fn) + xlnx(N - Fc));
  const float T = float(xlnx(N));
  const double floatRounded = 2.0 * (double(A) - double(B) + double(T));
  EXPECT_GT(std::abs(floatRounded - exact), 100.0) << floatRounded;
  ExpectScore(CalcLogLikelihood(1200, 80'000, base), exact, "G2");
}

TEST(CollocationMeasures, GuardsThatScoreZero) {
  // MI is exactly 0 when O N = Fn Fc k, and log-log with it.
  const TColBaseInfo small{1000, 5, 10};
  EXPECT_EQ(CalcMI(1, 20, small, true), 0.0f);
  EXPECT_EQ(CalcLogLog(1, 20, small, true), 0.0f);
  // Log-log is 0 for a single co-occurrence even when MI is high.
  const TColBaseInfo big{1'000'000, 10, 10};
  EXPECT_GT(CalcMI(1, 10, big, false), 13.0f);
  EXPECT_EQ(CalcLogLog(1, 10, big, false), 0.0f);
  // MI tests the span size whether or not it is counted.
  EXPECT_EQ(CalcMI(5, 10, TColBaseInfo{1'000'000, 0, 10}, false), 0.0f);
  // z: the node covers the corpus (N = Fn), or p = Fc / (N - Fn) reaches 1.
  EXPECT_EQ(CalcZScore(5, 10, TColBaseInfo{100, 4, 100}, true), 0.0f);
  EXPECT_EQ(CalcZScore(5, 90, TColBaseInfo{100, 4, 10}, true), 0.0f);
  EXPECT_EQ(CalcZScore(5, 95, TColBaseInfo{100, 4, 10}, false), 0.0f);
  EXPECT_NE(CalcZScore(5, 89, TColBaseInfo{100, 4, 10}, true), 0.0f);

  // A collocate never met (O = 0, as a regex that matched nothing) or absent
  // from the corpus (Fc = 0) scores 0 under every measure.
  for (int m = cmMI; m <= cmLogDice; ++m) {
    TColData row;
    row.CollFreq = 0;
    row.ConcFreq = 3;
    EXPECT_EQ(CalcCollMeasure(m, row, big, true), 0.0f) << CollMeasureName(m);
    row.CollFreq = 50;
    row.ConcFreq = 0;
    EXPECT_EQ(CalcCollMeasure(m, row, big, true), 0.0f) << CollMeasureName(m);
  }

  // G2 scores 0 only for a table that cannot occur: more co-occurrences than
  // hits or than corpus occurrences, or more tokens in the margins than in the
  // corpus.
  const TColBaseInfo base{10'000, 8, 20};
  EXPECT_EQ(CalcLogLikelihood(21, 300, base), 0.0f);
  EXPECT_EQ(CalcLogLikelihood(20, 19, base), 0.0f);
  EXPECT_EQ(CalcLogLikelihood(5, 9'990, base), 0.0f);
  EXPECT_GT(CalcLogLikelihood(5, 9'980, base), 0.0f);
}

TEST(CollocationMeasures, SelectedByNumberOnStoredRows) {
  TColData row;
  row.CollFreq = 2'000;
  row.ConcFreq = 40;
  const TColBaseInfo base{1'000'000, 10, 500};
  EXPECT_EQ(CalcCollMeasure(cmMI, row, base, true), CalcMI(40, 2'000, base, true));
  EXPECT_EQ(CalcCollMeasure(cmMI3, row, base, false), CalcMI3(row, base, false));
  EXPECT_EQ(CalcCollMeasure(cmZScore, row, base, true), CalcZScore(row, base, true));
  EXPECT_EQ(CalcCollMeasure(cmTScore, row, base, true), CalcTScore(row, base, true));
  EXPECT_EQ(CalcCollMeasure(cmLogLog, row, base, true), CalcLogLog(row, base, true));
  EXPECT_EQ(CalcCollMeasure(cmLogLikelihood, row, base, true), CalcLogLikelihood(row, base));
  EXPECT_EQ(CalcCollMeasure(cmDice, row, base, true), CalcDice(row, base));
  EXPECT_EQ(CalcCollMeasure(cmLogDice, row, base, true), CalcLogDice(row, base));
  EXPECT_EQ(CalcCollMeasure(8, row, base, true), 0.0f);
  EXPECT_EQ(CalcCollMeasure(-1, row, base, true), 0.0f);
  // Log-likelihood, Dice and logDice ignore CountSpan; the other five change.
  for (int m = cmMI; m <= cmLogDice; ++m) {
    const bool same = m == cmLogLikelihood || m == cmDice || m == cmLogDice;
    EXPECT_EQ(CalcCollMeasure(m, row, base, true) == CalcCollMeasure(m, row, base, false), same)
        << CollMeasureName(m);
  }
}

TEST(CollocationMeasures, NeverNaNOrInfinite) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  const int64_t counts[] = {-1, 0, 1, 7, 1'000'000, big};
  const int32_t spans[] = {-1, 0, 1, 10, std::numeric_limits<int32_t>::max()};
  for (int64_t N : counts)
    for (int64_t Fn : counts)
      for (int32_t S : spans)
        for (int64_t Fc : counts)
          for (int64_t O : counts) {
            const TColBaseInfo base{N, S, Fn};
            for (bool span : {true, false}) {
              for (float v : {CalcMI(O, Fc, base, span), CalcMI3(O, Fc, base, span), CalcZScore(O, Fc, base, span),
                              CalcTScore(O, Fc, base, span), CalcLogLog(O, Fc, base, span)})
                ASSERT_TRUE(std::isfinite(v)) << N << ' ' << S << ' ' << Fn << ' ' << Fc << ' ' << O;
            }
            for (float v : {CalcLogLikelihood(O, Fc, base), CalcDice(O, Fc, base), CalcLogDice(O, Fc, base)})
              ASSERT_TRUE(std::isfinite(v)) << N << ' ' << S << ' ' << Fn << ' ' << Fc << ' ' << O;
          }
  // Far past any corpus, a score beyond the float range saturates.
  EXPECT_EQ(CalcTScore(1, big, TColBaseInfo{1, std::numeric_limits<int32_t>::max(), big}, true), -FLT_MAX);
}

// Keyness vectors from measure_vectors.py:
//   LL          Rayson & Garside 2000   2 (a ln(a/E1) + b ln(b/E2)), Ei = size_i (a+b)/(C+D)
//   chi-square  Pearson over the cells a, b, C-a, D-b, no continuity correction
//   Log Ratio   Hardie 2014             log2((a/C)/(b/D)), 0.5 for a zero frequency
struct KeynessCase {
  const char* what;
  int64_t a, b, C, D;
  double ll, chi, logRatio;
  const char* direction;
};

const KeynessCase kKeynessCases[] = {
    {"ordinary", 23, 551, 263, 8870, 2.33055186167, 2.78310787628, 0.493452847382, "+"},
    {"same relative frequency", 10, 10, 1000, 1000, 0.0, 0.0, 0.0, "-"},
    // A term the reference lacks (a character's name) is key, not 0.
    {"absent from the reference", 50, 0, 10'000, 1'000'000, 461.512051684, 5000.24753701, 13.2877123795, "+"},
    // With 0.5 in place of the zero, Log Ratio leans to the smaller corpus;
    // the direction goes by the real frequencies.
    {"absent from the corpus", 0, 40, 10'000, 1'000'000, 0.796026468253, 0.400015842212, 0.321928094887, "-"},
    {"100 million tokens", 12'345, 2'000, 100'000'000, 50'000'000, 2817.15403372, 2427.52476295, 1.62585493137,
     "+"},
    {"past 32 bits", 1'000'000, 3'500'000, 3'000'000'000, 4'000'000'000, 844550.444803, 782910.707148,
     -1.39231742278, "-"},
    // The term is every token of both corpora: the other cells are empty.
    {"whole corpora", 1000, 500, 1000, 500, 0.0, 0.0, 0.0, "-"},
};

TEST(KeynessMeasures, MatchThePublishedFormulas) {
  for (const KeynessCase& c : kKeynessCases) {
    SCOPED_TRACE(c.what);
    ExpectScore(CalcKeynessLL(c.a, c.b, c.C, c.D), c.ll, "LL");
    ExpectScore(CalcKeynessChiSquare(c.a, c.b, c.C, c.D), c.chi, "chi-square");
    ExpectScore(CalcLogRatio(c.a, c.b, c.C, c.D), c.logRatio, "Log Ratio");
    EXPECT_EQ(KeynessDirection(c.a, c.b, c.C, c.D), c.direction);
  }
}

// 2.3306 is the two-term log-likelihood with C and D the sizes of the two
// corpora (the frequency cells only). The four-cell G2 of the same table, which
// also sums the cells C - a and D - b, would be 2.5070.
TEST(KeynessMeasures, CrossCheckOfTheTwoTermLogLikelihood) {
  EXPECT_NEAR(CalcKeynessLL(23, 551, 263, 8870), 2.3306, 5e-5);
}

TEST(KeynessMeasures, ImpossibleTablesScoreZero) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  // Sizes of 0, no occurrence at all, negative counts, and frequencies above
  // their corpus size (a size typed too small) give no table to score.
  const int64_t cases[][4] = {
      {10, 10, 0, 1000}, {10, 10, 1000, 0},   {0, 0, 1000, 1000}, {-5, 10, 1000, 1000},
      {5, -10, 1000, 1000}, {5, 10, -1000, 1000}, {5, 10, 1000, -1000}, {1001, 10, 1000, 1000},
      {10, 1001, 1000, 1000}, {big, big, 1000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << c[3]);
    EXPECT_EQ(CalcKeynessLL(c[0], c[1], c[2], c[3]), 0.0f);
    EXPECT_EQ(CalcKeynessChiSquare(c[0], c[1], c[2], c[3]), 0.0f);
    EXPECT_EQ(CalcLogRatio(c[0], c[1], c[2], c[3]), 0.0f);
  }
  // The largest counts form a real table and stay finite.
  for (float v : {CalcKeynessLL(big, 1, big, big), CalcKeynessChiSquare(big, 1, big, big),
                  CalcKeynessChiSquare(big, big, big, big), CalcLogRatio(big, 0, big, big)})
    EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(CalcKeynessLL(big, 1, big, big), 1e18f);
}

TEST(KeynessMeasures, DirectionComparesRelativeFrequenciesExactly) {
  EXPECT_EQ(KeynessDirection(1, 0, 100, 100), "+");
  EXPECT_EQ(KeynessDirection(0, 1, 100, 100), "-");
  EXPECT_EQ(KeynessDirection(5, 5, 0, 100), "-");
  // (2^53 + 1) / 2^53 > 1 / 1, which products rounded to doubles would call a tie.
  const int64_t p53 = int64_t(1) << 53;
  EXPECT_EQ(KeynessDirection(p53 + 1, 1, p53, 1), "+");
}

TEST(MeasureNames, AsWrittenInSavedFiles) {
  const char* const coll[] = {"MI", "MI3", "ZScore", "TScore", "Loglog", "Log-Likelihood", "Dice", "logDice"};
  for (int m = 0; m < 8; ++m) EXPECT_EQ(CollMeasureName(m), coll[m]);
  EXPECT_EQ(CollMeasureName(cmLogDice), "logDice");
  EXPECT_EQ(CollMeasureName(8), "");
  EXPECT_EQ(CollMeasureName(-1), "");
  EXPECT_EQ(KeynessMeasureName(kmLogLikelihood), "Log-Likelihood");
  EXPECT_EQ(KeynessMeasureName(kmChiSquare), "Chi-Square");
  EXPECT_EQ(KeynessMeasureName(2), "");
  EXPECT_EQ(KeynessMeasureName(-1), "");
}

}  // namespace
}  // namespace korvelin
