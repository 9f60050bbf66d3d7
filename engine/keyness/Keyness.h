#pragma once
// Keyness: the corpus word list (an N-gram list's view) compared with a
// reference word list by log-likelihood or chi-square; a view of the terms
// that filters narrow and sorts reorder; the keyness file.
//
// The comparison copies at creation what it needs of the N-gram list: every
// visible term with its frequency and the item it came from, so that
// re-filtering or re-sorting the N-gram list afterwards changes none of its
// terms. File counts are read from the list whenever they are asked for:
// the list may be given its distribution after the comparison was made (a
// save with distribution), and its terms then have file counts. The hits of
// a term (for its concordance) are that item's hits in the N-gram list too,
// so the list must outlive the comparison (the window resets the Keyness
// tab whenever it discards its N-gram list).
//
// Reference word list: one "term TAB frequency" a line, in the corpus code
// page; a line whose term is blank or that holds no tab is skipped, the
// first line must hold a tab. The reference corpus size is the sum of the
// frequencies, or a larger size typed in.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collocation/Measures.h"
#include "foundation/StrList.h"
#include "foundation/Types.h"
#include "statistics/Punctuation.h"

namespace korvelin {

class TNGramListOper;
class TProgressHook;

class TKeyness {
 public:
  static constexpr const char* ClassName = "TKeyness";

  // "The N-gram list is empty!" for no list or a list without counted hits.
  explicit TKeyness(const TNGramListOper* list);

  void SetCaseSensitive(bool on) { FCaseSensitive = on; }
  void SetShowFreq(bool on) { FShowFreq = on; }
  void SetFilterCaseSensitive(bool on) { FFilterCaseSensitive = on; }
  // C, in 1 .. the largest 64-bit integer.
  void SetCorpusSize(int64_t size);

  // Replaces the reference list with the file's (read as bytes in the corpus
  // code page), or with lines already read. typedSize is -1 or 0 for the sum
  // of the frequencies, else a size at least that sum. A failed load leaves
  // the reference list and its size as they were.
  void LoadRefList(const std::string& fileName, int64_t typedSize);
  void LoadRefList(const TStrList& lines, int64_t typedSize);

  // Scores every term by a TKeynessMeasure; the view becomes every term.
  // A term the reference list lacks is scored with a reference frequency of
  // 0 (such terms, a text's names for example, are often the most key).
  void ComputeKeyness(uint8_t measure, TProgressHook* progress = nullptr);

  void ResetView();
  // kind 1 Freq, 2 FileCount, 3 RefFreq, 4 Keyness; max <= 0: no maximum.
  void FilterByValue(uint8_t kind, float minimum, float maximum, TProgressHook* progress = nullptr);
  void FilterByRegex(std::string_view expression, bool keep, TProgressHook* progress = nullptr);
  // Keeps the visible terms for which keep(term) holds (the punctuation and
  // number exclusion).
  void FilterByTerm(const std::function<bool(std::string_view)>& keep, TProgressHook* progress = nullptr);
  // key 0 term, 1 Freq, 2 FileCount, 3 RefFreq, 4 Keyness (at four decimals).
  void Sort(uint8_t key, TProgressHook* progress = nullptr);

  int32_t RowCount() const { return static_cast<int32_t>(FIndex.size()); }
  // View row i (range-checked).
  TKeynessInfo GetItem(int32_t i) const;
  const TIntArr& View() const { return FIndex; }

  // "The file name is empty!" for a blank name; written completely or not at
  // all. withEffect appends two columns, the direction ("+" when the term is
  // relatively more frequent in the corpus, "-" otherwise) and Log Ratio;
  // the window saves without them.
  void SaveToFile(const std::string& fileName, bool withEffect = false) const;
  TStrList FileLines(bool withEffect = false) const;

  int64_t CorpusSize() const { return FCorpusSize; }
  int64_t RefCorpusSize() const { return FRefCorpusSize; }
  uint8_t Measure() const { return FMeasure; }
  bool CaseSensitive() const { return FCaseSensitive; }
  bool Chinese() const { return FChinese; }
  // The N-gram list has file groups (now: a later distribution counts).
  bool HasFileCounts() const;
  // Corpus-list entries and reference terms.
  int32_t ListCount() const { return static_cast<int32_t>(FFreq.size()); }
  int32_t RefCount() const { return static_cast<int32_t>(FRefFreq.size()); }
  // Whether the reference list holds the term of a corpus-list entry (a
  // TKeynessInfo's Index), as the last ComputeKeyness matched them.
  bool InRefList(int32_t index) const { return FData[static_cast<size_t>(index)].RefIndex >= 0; }
  // The N-gram list item a corpus-list entry (a TKeynessInfo's Index) came
  // from, for its hits.
  int32_t ListItem(int32_t index) const;

 private:
  std::string_view Term(int32_t index) const {
    return std::string_view(FTermText).substr(FTermStart[static_cast<size_t>(index)],
                                              FTermStart[static_cast<size_t>(index) + 1] -
                                                  FTermStart[static_cast<size_t>(index)]);
  }
  int64_t RefFreqOf(int32_t index) const;
  // The file count of a corpus-list entry, read from the N-gram list.
  int32_t FileCountOf(int32_t index) const;

  TIntArr FIndex;
  bool FCaseSensitive = false;
  int64_t FCorpusSize = 0;
  TKeynessDataArr FData;
  bool FFilterCaseSensitive = false;
  bool FChinese = false;
  uint8_t FMeasure = kmLogLikelihood;
  int64_t FRefCorpusSize = 0;
  bool FShowFreq = true;

  // The N-gram list (not owned) and the corpus list copied from its view:
  // terms in one buffer, frequencies and the items they came from.
  const TNGramListOper* FList;
  std::string FTermText;
  std::vector<uint64_t> FTermStart;
  std::vector<int32_t> FFreq;
  std::vector<int32_t> FItem;

  // The reference list in file order: terms, frequencies and their texts.
  std::vector<std::string> FRefTerm;
  std::vector<int64_t> FRefFreq;
  std::vector<std::string> FRefText;
};

// One count of the Keyness tab (and of the CLI's keyness) after the
// reference list is loaded: the corpus size, the measure, the punctuation
// and number exclusion, the sort by keyness.
struct TKeynessSettings {
  uint8_t Measure = kmLogLikelihood;  // a TKeynessMeasure
  int64_t CorpusSize = 0;             // C; 0 keeps the N-gram list's corpus size
  bool FilterPunctuation = true;
  bool FilterNumbers = true;
  TPunctuation Punctuation;
};
void RunKeyness(TKeyness& keyness, const TKeynessSettings& settings, TProgressHook* progress = nullptr);
// The punctuation and number exclusion of the settings over the view (a
// filter: the view narrows); the filters without Loop repeat it.
void ExcludeByKeynessSettings(TKeyness& keyness, const TKeynessSettings& settings, TProgressHook* progress = nullptr);

}  // namespace korvelin
