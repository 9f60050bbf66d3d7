#pragma once
// Collocate counting: the tokens inside a left and a right span of every hit
// of a concordance display, formed into N-token grams (collocates, or
// colligates when the tokens are reduced to tags or POS categories), counted,
// given their corpus frequency and scored by an association measure; or, by
// TSeggedColligateEx, one row per expression of a list of regular
// expressions. The rows stay fixed once counted and are shown through a
// view (row numbers in display order) that filters narrow and sorts reorder.
//
// Counting never sorts "gram + hit" strings: grams are views into the
// stored lines, interned once each, reduced once per distinct gram, ordered
// once, and the windows are bucketed by their gram's place with an integer
// counting pass. The results are those of such a sort all the same: rows in
// ascending term order under the case rule; a row's hits in the order of
// their numbers compared as text ("10" before "9"), each once; with case
// ignored a row is spelt as its window of the hit whose number, compared as
// text, is greatest (of two windows of that hit, the one counted later: the
// left side after the right, the farther after the nearer).
//
// Corpus frequencies come from an N-gram list file (the cache of
// statistics/NGramList.h) of the same data type, N and case rule; a gram the
// list lacks is searched for in the corpus.
//
// The display, the tables and the translator are not owned; the display and
// its search and corpus must outlive the counter (rows hold hit numbers of
// the display's search).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collocation/Measures.h"
#include "foundation/StrList.h"
#include "foundation/Types.h"

namespace korvelin {

class TLemma;
class TPOSCategory;
class TProgressHook;
class TSeggedDisplay;
class TSeggedSearchOper;
class TSmartInput;

// Corpus frequencies of terms read from the lines of an N-gram list file:
// "term TAB frequency" pairs, the last pair of a term counting. The head
// line ("Term(s)...") and the three totals lines ("Size", "Hit(s)",
// "Item(s)") that open such a file are not terms: a gram spelt "Size" never
// takes the corpus size for its frequency. The text is kept as read and
// looked up in one pass for all the terms of a count, so a list of millions
// of N-grams costs one scan, not a table of millions of entries.
class TNGramFreqList {
 public:
  TNGramFreqList() = default;
  explicit TNGramFreqList(std::string text);
  // The file's bytes; raises the file error when it cannot be read.
  static TNGramFreqList FromFile(const std::string& path);

  // False when the list holds no term.
  bool Empty() const { return entries_ == 0; }
  int64_t Count() const { return entries_; }
  // For every term, the frequency its last pair gives, matched exactly under
  // the case rule, or -1 when no pair names it or its value is blank. A value
  // that is not an integer raises the conversion error.
  std::vector<int64_t> Lookup(const std::vector<std::string_view>& terms, bool caseSensitive) const;

 private:
  std::string text_;
  size_t itemsFrom_ = 0;  // where the pairs after the head lines begin
  int64_t entries_ = 0;
};

class TColligate {
 public:
  static constexpr const char* ClassName = "TColligate";

  // "Display is nil！" without a display, "SpanArr is nil！" when its spans
  // were never cut, "BaseInfo is nil！" when its corpus has no base
  // information. The spans are the display's (as far as its span array has
  // tokens); N-length 1, data type 4 (the token), case ignored.
  explicit TColligate(TSeggedDisplay* display);
  virtual ~TColligate();
  TColligate(const TColligate&) = delete;
  TColligate& operator=(const TColligate&) = delete;

  // ---- settings
  void SetCaseSensitive(bool on) { FCaseSensitive = on; }
  // left in 0..the display's left span, right likewise, nLength in 1..the
  // larger of the two display spans.
  void SetSpans(int32_t left, int32_t right, int32_t nLength);
  void SetDataType(uint8_t code);
  void SetFilterCaseSensitive(bool on) { FFilterCaseSensitive = on; }
  void SetLemma(TLemma* lemma);
  void SetPOSCategory(TPOSCategory* category);

  // ---- counting and scoring
  // The collocates of the given hit numbers (all hits when empty).
  virtual void Count(const TIntArr& hits, TProgressHook* progress = nullptr) = 0;
  // Scores every row with a TCollMeasure; "Coll base information is empty!"
  // without rows.
  void ComputeScores(uint8_t measure, bool countSpan);

  // ---- the view
  void ResetView();
  // kind 1 CollFreq, 2 ConcFreq, 3 Score (0: nothing); max <= 0: no maximum.
  void FilterByValue(uint8_t kind, float minimum, float maximum, TProgressHook* progress = nullptr);
  void FilterByRegex(std::string_view expression, bool keep, TProgressHook* progress = nullptr);
  // Keeps the visible rows for which keep(term) holds (the punctuation and
  // number exclusion).
  void FilterByTerm(const std::function<bool(std::string_view)>& keep, TProgressHook* progress = nullptr);
  // key 0 term, 1 CollFreq, 2 ConcFreq, 3 Score (at four decimals).
  void Sort(uint8_t key, TProgressHook* progress = nullptr);

  int32_t RowCount() const { return static_cast<int32_t>(FIndex.size()); }
  // A copy of the row at view position i (range-checked).
  TColData GetRow(int32_t i) const;
  // The same without a copy, for list views asking row by row.
  const TColData& Row(int32_t i) const;
  const TIntArr& View() const { return FIndex; }
  int32_t DataCount() const { return static_cast<int32_t>(FData.size()); }

  // ---- the collocation file
  // "The file name is empty!" for a blank name; written completely or not at all.
  void SaveToFile(const std::string& fileName) const;
  // Its lines: corpus size, node frequency, spans, search terms, the header,
  // one line per visible row.
  TStrList FileLines() const;

  const TColBaseInfo& Base() const { return FBase; }
  int32_t LeftSpan() const { return FLeftSpan; }
  int32_t RightSpan() const { return FRightSpan; }
  int32_t NLength() const { return FNLength; }
  uint8_t DataType() const { return FDataType; }
  uint8_t Measure() const { return FMeasure; }
  bool CaseSensitive() const { return FCaseSensitive; }
  TSeggedDisplay& Display() const { return *FDisplay; }

 protected:
  // Clears the rows and sets the counts shared by the rows; returns the hit
  // numbers to count (all hits for an empty list; others range-checked).
  TIntArr BeginCount(const TIntArr& hits);
  void CheckTables() const;
  bool Chinese() const;
  template <typename Keep>
  void FilterView(Keep&& keep, TProgressHook* progress);

  TIntArr FIndex;
  TColBaseInfo FBase;
  bool FCaseSensitive = false;
  TColDataArr FData;
  int32_t FLeftSpan = 0;
  int32_t FRightSpan = 0;
  uint8_t FMeasure = cmMI;
  uint8_t FDataType = dtToken;
  TSeggedDisplay* FDisplay;
  bool FFilterCaseSensitive = false;
  TLemma* FLemma = nullptr;
  int32_t FNLength = 1;
  TPOSCategory* FPOSCategory = nullptr;
  // The spans the display's span array was cut with: no side has more tokens.
  int32_t FMaxLeft = 0;
  int32_t FMaxRight = 0;
};

class TSeggedColligate : public TColligate {
 public:
  explicit TSeggedColligate(TSeggedDisplay* display);
  ~TSeggedColligate() override;

  // The translator that makes patterns of collocates the N-gram list lacks;
  // without one a translator of the corpus format is used. Not owned.
  void SetSmartInput(TSmartInput* smartInput) { FSmartInput = smartInput; }
  // "NGramList is empty！" for no list or a list without terms. Not owned;
  // it is read by Count only and must live until the last Count.
  void SetNGramList(const TNGramFreqList* list);
  // SetNGramList and Count; the list is needed only during the call.
  void CountWithNGramList(const TNGramFreqList* list, const TIntArr& hits, TProgressHook* progress = nullptr);
  void Count(const TIntArr& hits, TProgressHook* progress = nullptr) override;

  // How many rows of the last count took their corpus frequency from a
  // corpus search (the N-gram list lacked them).
  int32_t SearchedRows() const { return FSearchedRows; }

 protected:
  // The corpus frequency of a term the N-gram list lacks: the hits of a
  // search for it (case ignored, no translation).
  int32_t SearchCorpus(std::string_view pattern, TProgressHook* progress);
  TSmartInput& Translator();

  const TNGramFreqList* FNGramList = nullptr;
  std::unique_ptr<TSeggedSearchOper> FSearchOper;
  TSmartInput* FSmartInput = nullptr;
  std::unique_ptr<TSmartInput> FOwnSmartInput;
  int32_t FSearchedRows = 0;
};

class TSeggedColligateEx : public TSeggedColligate {
 public:
  using TSeggedColligate::TSeggedColligate;

  // The non-blank lines, trimmed, in order; "No word/expression was found
  // in the input list file!" for a list without one.
  void SetRegexList(const TStrList& lines);
  // One row per expression: its matches inside the span texts of the given
  // hits (all when empty) and its hits in the corpus. A hit is recorded once
  // in a row's hits even when both of its sides match.
  void CountByRegexList(const TStrList& lines, const TIntArr& hits, TProgressHook* progress = nullptr);
  const TStrArr& RegexList() const { return FRegexList; }

 private:
  TStrArr FRegexList;
};

}  // namespace korvelin
