#pragma once
// The arithmetic of collocation and keyness: association measures that score a
// collocate row against the node, keyness measures that score a term of the
// corpus word list against a reference list, and the names the saved files give
// them. Pure functions of a few counts: no state, no files, no errors.
//
// Counts are 64-bit: a corpus of a few billion tokens does not fit 32 bits.
// Every measure computes in double precision and rounds only its result to the
// 32-bit float that rows store. A table that cannot occur (a negative count, a
// frequency above its total) scores 0; no measure returns NaN or infinity.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Types.h"

namespace korvelin {

// Collocation measures by the number a counter stores. New measures take the
// next number so that stored numbers keep their meaning.
enum TCollMeasure : uint8_t {
  cmMI = 0,
  cmMI3 = 1,
  cmZScore = 2,
  cmTScore = 3,
  cmLogLog = 4,
  cmLogLikelihood = 5,
  cmDice = 6,
  cmLogDice = 7,
};

enum TKeynessMeasure : uint8_t {
  kmLogLikelihood = 0,
  kmChiSquare = 1,
};

// The counts a collocation count shares among its rows: N, S and Fn.
struct TColBaseInfo {
  int64_t CorpusSize = 0;  // N, tokens in the whole corpus
  int32_t SpanSize = 0;    // S, left span + right span in tokens
  int64_t NodeFreq = 0;    // Fn, hits of the node that were counted
};

// Collocation measures of a row whose collocate occurs O times inside the spans
// (ConcFreq) and Fc times in the whole corpus (CollFreq). With CountSpan the
// expected co-occurrence grows with the span size S; log-likelihood, Dice and
// logDice do not depend on it.
float CalcMI(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan);
float CalcMI3(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan);
float CalcZScore(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan);
float CalcTScore(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan);
float CalcLogLog(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base, bool CountSpan);
float CalcLogLikelihood(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base);
float CalcDice(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base);
float CalcLogDice(int64_t ConcFreq, int64_t CollFreq, const TColBaseInfo& base);

inline float CalcMI(const TColData& row, const TColBaseInfo& base, bool CountSpan) {
  return CalcMI(row.ConcFreq, row.CollFreq, base, CountSpan);
}
inline float CalcMI3(const TColData& row, const TColBaseInfo& base, bool CountSpan) {
  return CalcMI3(row.ConcFreq, row.CollFreq, base, CountSpan);
}
inline float CalcZScore(const TColData& row, const TColBaseInfo& base, bool CountSpan) {
  return CalcZScore(row.ConcFreq, row.CollFreq, base, CountSpan);
}
inline float CalcTScore(const TColData& row, const TColBaseInfo& base, bool CountSpan) {
  return CalcTScore(row.ConcFreq, row.CollFreq, base, CountSpan);
}
inline float CalcLogLog(const TColData& row, const TColBaseInfo& base, bool CountSpan) {
  return CalcLogLog(row.ConcFreq, row.CollFreq, base, CountSpan);
}
inline float CalcLogLikelihood(const TColData& row, const TColBaseInfo& base) {
  return CalcLogLikelihood(row.ConcFreq, row.CollFreq, base);
}
inline float CalcDice(const TColData& row, const TColBaseInfo& base) {
  return CalcDice(row.ConcFreq, row.CollFreq, base);
}
inline float CalcLogDice(const TColData& row, const TColBaseInfo& base) {
  return CalcLogDice(row.ConcFreq, row.CollFreq, base);
}

// The measure numbered `measure` (a TCollMeasure; any other number scores 0),
// for counters that score every row with the measure the user chose.
float CalcCollMeasure(int measure, const TColData& row, const TColBaseInfo& base, bool CountSpan);

// Keyness of a term found a times in a corpus of C tokens and b times in a
// reference corpus of D tokens. Both scores are non-negative and carry no
// sign; KeynessDirection tells which side the term leans to.
float CalcKeynessLL(int64_t a, int64_t b, int64_t C, int64_t D);
float CalcKeynessChiSquare(int64_t a, int64_t b, int64_t C, int64_t D);

// "+" when the term is relatively more frequent in the corpus than in the
// reference (a/C > b/D), "-" otherwise.
std::string_view KeynessDirection(int64_t a, int64_t b, int64_t C, int64_t D);
// log2 of (a/C) / (b/D), with 0.5 in place of a zero frequency; the effect
// size that goes with the keyness score.
float CalcLogRatio(int64_t a, int64_t b, int64_t C, int64_t D);

// Names written as the score column's header; "" for an unknown number.
std::string CollMeasureName(int measure);
std::string KeynessMeasureName(int measure);

}  // namespace korvelin
