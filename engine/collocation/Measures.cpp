#include "collocation/Measures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace korvelin {

namespace {

// The one place where a score leaves double precision. Counts far beyond any
// corpus could push a score past the float range; it saturates instead of
// becoming infinity, so rows still sort by it.
float ToScore(double v) { return static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))); }

// x ln(x / e), with 0 for x = 0 (x ln x tends to 0), so that an empty cell of a
// contingency table adds nothing instead of NaN.
double XLogRatio(double x, double e) { return x > 0 ? x * std::log(x / e) : 0.0; }

// k: with CountSpan every token position of the spans is a chance to meet the
// collocate, so the expected co-occurrence is S times larger.
double SpanFactor(const TColBaseInfo& base, bool CountSpan) {
  return CountSpan ? double(base.SpanSize) : 1.0;
}

// A row that was met at all (O, Fc > 0) in a count that has a corpus and hits.
// Rows of a real count always have N, Fn and k of at least 1; other inputs score
// 0 rather than taking the logarithm or the root of nothing.
bool Scorable(int64_t O, int64_t Fc, const TColBaseInfo& base, double k) {
  return O > 0 && Fc > 0 && base.CorpusSize > 0 && base.NodeFreq > 0 && k > 0;
}

double MIValue(int64_t O, int64_t Fc, const TColBaseInfo& base, bool CountSpan) {
  const double k = SpanFactor(base, CountSpan);
  if (!Scorable(O, Fc, base, k) || base.SpanSize <= 0) return 0.0;
  return std::log2(double(O) * double(base.CorpusSize) / (double(base.NodeFreq) * double(Fc) * k));
}

// A term found a times in C tokens and b times in D tokens forms a real table
// only with both sizes, some occurrence, and no frequency below 0 or above its
// size. Anything else scores 0.
bool KeynessTable(int64_t a, int64_t b, int64_t C, int64_t D) {
  return C > 0 && D > 0 && a >= 0 && b >= 0 && (a > 0 || b > 0) && a <= C && b <= D;
}

}  // namespace

float CalcMI(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan) {
  return ToScore(MIValue(ConcFreq, CollFreq, base, CountSpan));
}

float CalcMI3(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan) {
  const double k = SpanFactor(base, CountSpan);
  if (!Scorable(ConcFreq, CollFreq, base, k)) return 0.0f;
  const double O = double(ConcFreq);
  return ToScore(std::log2(O * O * O * double(base.CorpusSize) / (double(base.NodeFreq) * double(CollFreq) * k)));
}

float CalcZScore(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan) {
  const double k = SpanFactor(base, CountSpan);
  if (!Scorable(ConcFreq, CollFreq, base, k)) return 0.0f;
  // p is the chance that a token outside the hits is the collocate; the score
  // needs 0 < p < 1, which fails when the node covers the corpus (N = Fn) or
  // the collocate is at least as frequent as the tokens left (p >= 1).
  const double outside = double(base.CorpusSize) - double(base.NodeFreq);
  if (outside <= double(CollFreq)) return 0.0f;
  const double p = double(CollFreq) / outside;
  const double E = double(base.NodeFreq) * p * k;
  return ToScore((double(ConcFreq) - E) / std::sqrt((1.0 - p) * E));
}

float CalcTScore(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan) {
  const double k = SpanFactor(base, CountSpan);
  if (!Scorable(ConcFreq, CollFreq, base, k)) return 0.0f;
  const double O = double(ConcFreq);
  const double E = double(base.NodeFreq) * double(CollFreq) * k / double(base.CorpusSize);
  return ToScore((O - E) / std::sqrt(O));
}

// The logarithm of MI times the logarithm of O: 0 when MI is 0 or below and
// when O is 1, negative when 0 < MI < 1.
float CalcLogLog(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan) {
  const double mi = MIValue(ConcFreq, CollFreq, base, CountSpan);
  if (mi <= 0) return 0.0f;
  return ToScore(std::log2(mi) * std::log2(double(ConcFreq)));
}

// G2 over the 2x2 table of hits' spans against the corpus: node and collocate
// together (O), node without the collocate, collocate without the node, and
// neither. Expected counts come from the row and column sums. A collocate in
// every hit's span or with all its occurrences in the spans leaves an empty
// cell, which adds 0; only a table that cannot occur scores 0.
float CalcLogLikelihood(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base) {
  const double N = double(base.CorpusSize), Fn = double(base.NodeFreq);
  const double O = double(ConcFreq), Fc = double(CollFreq);
  const double cell[2][2] = {{O, Fn - O}, {Fc - O, N - Fn - Fc + O}};
  if (O <= 0 || cell[0][1] < 0 || cell[1][0] < 0 || cell[1][1] < 0) return 0.0f;
  const double rowSum[2] = {Fn, N - Fn};
  const double colSum[2] = {Fc, N - Fc};
  double sum = 0.0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) sum += XLogRatio(cell[i][j], rowSum[i] * colSum[j] / N);
  return ToScore(2.0 * sum);
}

float CalcDice(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base) {
  if (!Scorable(ConcFreq, CollFreq, base, 1.0)) return 0.0f;
  return ToScore(2.0 * double(ConcFreq) / (double(base.NodeFreq) + double(CollFreq)));
}

// 14 + log2(Dice): at most 14, comparable across corpora of any size.
float CalcLogDice(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base) {
  if (!Scorable(ConcFreq, CollFreq, base, 1.0)) return 0.0f;
  return ToScore(14.0 + std::log2(2.0 * double(ConcFreq) / (double(base.NodeFreq) + double(CollFreq))));
}

float CalcCollMeasure(int measure, const TColData& row, const TColBaseInfo& base, bool CountSpan) {
  switch (measure) {
    case cmMI: return CalcMI(row, base, CountSpan);
    case cmMI3: return CalcMI3(row, base, CountSpan);
    case cmZScore: return CalcZScore(row, base, CountSpan);
    case cmTScore: return CalcTScore(row, base, CountSpan);
    case cmLogLog: return CalcLogLog(row, base, CountSpan);
    case cmLogLikelihood: return CalcLogLikelihood(row, base);
    case cmDice: return CalcDice(row, base);
    case cmLogDice: return CalcLogDice(row, base);
    default: return 0.0f;
  }
}

// The two-term log-likelihood: observed against expected frequency in each
// corpus, the expected ones sharing a + b in proportion to the sizes. A term
// absent from one list still scores: its empty term adds 0.
float CalcKeynessLL(int64_t a, int64_t b, int64_t C, int64_t D) {
  if (!KeynessTable(a, b, C, D)) return 0.0f;
  const double r = (double(a) + double(b)) / (double(C) + double(D));
  return ToScore(2.0 * (XLogRatio(double(a), double(C) * r) + XLogRatio(double(b), double(D) * r)));
}

// Pearson's chi-square over the four cells (term and other tokens in each
// corpus), without continuity correction. With these margins every cell is off
// its expected count by the same amount d; a cell expected empty is empty (the
// term is every token of both corpora) and adds 0.
float CalcKeynessChiSquare(int64_t a, int64_t b, int64_t C, int64_t D) {
  if (!KeynessTable(a, b, C, D)) return 0.0f;
  const double total = double(C) + double(D), hits = double(a) + double(b);
  const double E1 = double(C) * hits / total, E2 = double(D) * hits / total;
  const double rest = (total - hits) / total;
  const double expected[4] = {E1, E2, double(C) * rest, double(D) * rest};
  const double d = double(a) - E1;
  double s = 0.0;
  for (double e : expected)
    if (e > 0) s += d * d / e;
  return ToScore(s);
}

std::string_view KeynessDirection(int64_t a, int64_t b, int64_t C, int64_t D) {
  if (C <= 0 || D <= 0) return "-";
  // a/C > b/D compared exactly: the products of two 64-bit counts need 128 bits.
  __extension__ using TWide = __int128;
  return TWide(a) * D > TWide(b) * C ? "+" : "-";
}

float CalcLogRatio(int64_t a, int64_t b, int64_t C, int64_t D) {
  if (!KeynessTable(a, b, C, D)) return 0.0f;
  const double fa = a > 0 ? double(a) : 0.5, fb = b > 0 ? double(b) : 0.5;
  return ToScore(std::log2((fa / double(C)) / (fb / double(D))));
}

std::string CollMeasureName(int measure) {
  static const char* const names[] = {"MI", "MI3", "ZScore", "TScore", "Loglog", "Log-Likelihood", "Dice",
                                      "logDice"};
  return measure >= 0 && measure < int(std::size(names)) ? names[measure] : "";
}

std::string KeynessMeasureName(int measure) {
  switch (measure) {
    case kmLogLikelihood: return "Log-Likelihood";
    case kmChiSquare: return "Chi-Square";
    default: return "";
  }
}

}  // namespace korvelin
