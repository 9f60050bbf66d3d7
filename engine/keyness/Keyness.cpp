/*
 * Compares the N-gram list's visible terms with a reference frequency list by log-likelihood or
 * chi-square, and keeps a view of the results that filters narrow and sorts reorder. The
 * constructor copies each term into one buffer with offsets, along with its frequency and item.
 * LoadRefList validates and then replaces the reference list. Only ComputeKeyness fills FData and
 * resets the view FIndex, so the filters, sorts, GetItem and FileLines all work on its last
 * result. RunKeyness chains the corpus size, the scoring, the exclusion and a sort by keyness.
 */
#include "keyness/Keyness.h"

#include "corpus/Corpus.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Interner.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "foundation/TextFile.h"
#include "foundation/ViewSort.h"
#include "query/Search.h"
#include "statistics/NGramList.h"

namespace korvelin {

namespace {
// Ends in a full-width exclamation mark (U+FF01).
const char* const kKeynessEmpty = "Keyness data were empty\xEF\xBC\x81";
}  // namespace

TKeyness::TKeyness(const TNGramListOper* list) : FList(list) {
  if (!list || list->HitTotal() == 0) throw EKorvelinError("The N-gram list is empty!");
  FChinese = list->Search().Corpus().Chinese();
  FCorpusSize = list->CorpusSize();
  const auto n = static_cast<size_t>(list->VisibleCount());
  // FTermStart holds n + 1 offsets, and Term(i) is the slice between offsets i and i + 1; for the
  // terms "ab" and "c" the text is "abc" and the offsets are 0, 2, 3.
  FTermStart.reserve(n + 1);
  FTermStart.push_back(0);
  FFreq.reserve(n);
  FItem.reserve(n);
  for (const int32_t item : list->View()) {
    FTermText.append(list->ItemTerm(item));
    FTermStart.push_back(FTermText.size());
    FFreq.push_back(list->ItemFreq(item));
    FItem.push_back(item);
  }
}

bool TKeyness::HasFileCounts() const { return FList->NumGroups() > 0; }

int32_t TKeyness::FileCountOf(int32_t index) const {
  return FList->ItemFileCount(FItem[static_cast<size_t>(index)]);
}

void TKeyness::SetCorpusSize(int64_t size) {
  CheckRange(ClassName, size, 1, INT64_MAX);
  FCorpusSize = size;
}

void TKeyness::LoadRefList(const std::string& fileName, int64_t typedSize) {
  const std::string name(Trim(fileName));
  if (name.empty()) throw EKorvelinError("The file name is empty!");
  if (!FileExists(name)) throw EKorvelinError("The selected doesn't exist!");
  TStrList lines;
  lines.LoadFromFile(name);
  LoadRefList(lines, typedSize);
}

void TKeyness::LoadRefList(const TStrList& lines, int64_t typedSize) {
  CheckRange(ClassName, typedSize, -1, INT64_MAX);
  if (lines.TextIsBlank()) throw EKorvelinError("The N-gram list is empty!");
  // Only the first line must hold a tab; later lines without one are skipped below.
  if (lines[0].find('\t') == std::string::npos) throw EKorvelinError("The N-gram list was in wrong format!");
  std::vector<std::string> terms, texts;
  std::vector<int64_t> freqs;
  int64_t sum = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string_view term = Trim(std::string_view(line).substr(0, tab));
    if (term.empty()) continue;
    const std::string_view text = Trim(std::string_view(line).substr(tab + 1));
    int64_t freq = 0;
    try {
      // The trimmed text is parsed, and it is also kept at FRefText so that FileLines writes the
      // frequency back as the file gave it.
      freq = StrToInt64(text);
    } catch (const EKorvelinError&) {
      // The message quotes the text, which is in the corpus code page.
      throw EKorvelinError("'" + CodePageToUtf8(text, CodePageFor(FChinese)) + "' is not a valid integer value");
    }
    // A negative frequency would make the reference size and every score
    // that uses it wrong: the list is refused where it says so.
    if (freq < 0)
      throw EKorvelinError("Line " + std::to_string(i + 1) + " of the reference list has a negative frequency (" +
                           std::to_string(freq) + ")!");
    // On overflow the builtin returns true; the members stay as they were because nothing is
    // swapped in until every line has passed.
    if (__builtin_add_overflow(sum, freq, &sum))
      throw EKorvelinError("The frequencies of the reference list add up to more than " + std::to_string(INT64_MAX) +
                           "!");
    terms.emplace_back(term);
    texts.emplace_back(text);
    freqs.push_back(freq);
  }
  int64_t size = sum;
  // A typedSize of -1 or 0 keeps the sum. For example, with a sum of 1000, a typed 5000 gives a
  // size of 5000, and a typed 500 is refused.
  if (typedSize > 0) {
    if (typedSize < sum) throw EKorvelinError("Corpus size typed in doesn't agree with the actual corpus size!");
    size = typedSize;
  }
  // The swaps come only after all validation, so any throw above leaves the previous reference
  // list and size untouched.
  FRefTerm.swap(terms);
  FRefText.swap(texts);
  FRefFreq.swap(freqs);
  FRefCorpusSize = size;
}

void TKeyness::ComputeKeyness(uint8_t measure, TProgressHook* progress) {
  if (FFreq.empty()) throw EKorvelinError("Keyness: N-gram list is empty!");
  if (FRefFreq.empty()) throw EKorvelinError("Keyness: Reference N-gram list is empty!");
  const bool chiSquare = measure == kmChiSquare;
  FData.clear();
  FIndex.clear();

  // The reference terms hashed under the case rule; a term listed twice
  // takes its later line.
  TInterner refs;
  std::vector<int32_t> lastLine;
  std::string folded;
  auto keyOf = [&](std::string_view term) -> std::string_view {
    if (FCaseSensitive) return term;
    // The view returned here points into the shared folded buffer, so it is valid only until the
    // next keyOf call; each call below uses it at once.
    folded.assign(term);
    FoldAscii(folded, 0);
    return folded;
  };
  for (size_t i = 0; i < FRefTerm.size(); ++i) {
    const int32_t id = refs.Intern(keyOf(FRefTerm[i]), true);
    if (static_cast<size_t>(id) == lastLine.size()) lastLine.push_back(0);
    lastLine[static_cast<size_t>(id)] = static_cast<int32_t>(i);
  }

  TProgress prog(progress, "Keyness", ListCount());
  FData.reserve(FFreq.size());
  for (int32_t i = 0; i < ListCount(); ++i) {
    const int32_t id = refs.Find(keyOf(Term(i)));
    // A term the reference list lacks gets -1 here and a reference frequency of 0.
    const int32_t refIndex = id < 0 ? -1 : lastLine[static_cast<size_t>(id)];
    const int64_t a = FFreq[static_cast<size_t>(i)];
    const int64_t b = refIndex < 0 ? 0 : FRefFreq[static_cast<size_t>(refIndex)];
    // Any measure other than kmChiSquare is scored as log-likelihood, and FMeasure records the
    // measure used.
    const float score = chiSquare ? CalcKeynessChiSquare(a, b, FCorpusSize, FRefCorpusSize)
                                  : CalcKeynessLL(a, b, FCorpusSize, FRefCorpusSize);
    FData.push_back(TKeynessData{i, refIndex, score});
    prog.Step();
  }
  FillRange(FIndex, ListCount(), 0);
  FMeasure = chiSquare ? kmChiSquare : kmLogLikelihood;
}

void TKeyness::ResetView() {
  FIndex.clear();
  FillRange(FIndex, static_cast<int32_t>(FData.size()), 0);
}

int64_t TKeyness::RefFreqOf(int32_t index) const {
  const int32_t ref = FData[static_cast<size_t>(index)].RefIndex;
  return ref < 0 ? 0 : FRefFreq[static_cast<size_t>(ref)];
}

int32_t TKeyness::ListItem(int32_t index) const {
  CheckRange(ClassName, index, 0, ListCount() - 1);
  return FItem[static_cast<size_t>(index)];
}

void TKeyness::FilterByValue(uint8_t kind, float minimum, float maximum, TProgressHook* progress) {
  // A maximum of 0 or less means there is no upper bound, so the minimum-above-maximum check
  // applies only when a maximum is set.
  if (maximum > 0 && minimum > maximum) throw EKorvelinError("The minimum is greater than the maximum!");
  if (kind == 0) throw EKorvelinError("Filter type is incorrect!");
  if (kind == 2 && !HasFileCounts()) throw EKorvelinError("Stats is nil!");
  if (FData.empty()) throw EKorvelinError(kKeynessEmpty);
  NarrowView(
      FIndex,
      [&](int32_t row) {
        double value = 0;
        switch (kind) {
          // View rows are corpus-list entry indices, so they index FFreq and FData directly.
          case 1: value = FFreq[static_cast<size_t>(row)]; break;
          case 2: value = FileCountOf(row); break;
          case 3: value = static_cast<double>(RefFreqOf(row)); break;
          case 4: value = FData[static_cast<size_t>(row)].Keyness; break;
          default: break;
        }
        // For example, a minimum of 5 and a maximum of 0 keep every value of 5 or more.
        return value >= minimum && (maximum <= 0 || value <= maximum);
      },
      progress);
}

void TKeyness::FilterByRegex(std::string_view expression, bool keep, TProgressHook* progress) {
  const std::string_view pattern = Trim(expression);
  if (pattern.empty()) throw EKorvelinError("The filter expression is empty!");
  if (FData.empty()) throw EKorvelinError(kKeynessEmpty);
  TRegExpr re;
  re.SetCaseSensitive(FFilterCaseSensitive);
  re.SetGbk(FChinese);
  re.Compile(pattern);
  // With keep true the matching terms stay; with keep false only the non-matching ones do.
  NarrowView(FIndex, [&](int32_t row) { return re.Test(Term(row)) == keep; }, progress);
}

void TKeyness::FilterByTerm(const std::function<bool(std::string_view)>& keep, TProgressHook* progress) {
  NarrowView(FIndex, [&](int32_t row) { return keep(Term(row)); }, progress);
}

void TKeyness::Sort(uint8_t key, TProgressHook* progress) {
  CheckRange(ClassName, key, 0, 4);
  if (key == 2 && !HasFileCounts()) throw EKorvelinError("Distribution information was not yet computed!");
  const auto term = [&](int32_t row) { return Term(row); };
  if (key == 0) {
    SortViewByTerm(FIndex, term, FCaseSensitive);
    return;
  }
  SortViewByNumber(
      FIndex, term,
      [&](int32_t row) -> int64_t {
        switch (key) {
          case 1: return FFreq[static_cast<size_t>(row)];
          case 2: return FileCountOf(row);
          case 3: return RefFreqOf(row);
          // Key 4 lands here, since key 0 returned earlier. Through ScoreSortKey, scores that
          // agree to four decimals tie and fall back to term order.
          default: return ScoreSortKey(FData[static_cast<size_t>(row)].Keyness);
        }
      },
      FCaseSensitive, progress);
}

TKeynessInfo TKeyness::GetItem(int32_t i) const {
  CheckRange(ClassName, i, 0, RowCount() - 1);
  const int32_t idx = FIndex[static_cast<size_t>(i)];
  TKeynessInfo info;
  info.Index = idx;
  info.Term.assign(Term(idx));
  info.Freq = FFreq[static_cast<size_t>(idx)];
  info.RefFreq = RefFreqOf(idx);
  // The file count is -1 when the N-gram list has no file groups.
  info.FileCount = HasFileCounts() ? FileCountOf(idx) : -1;
  info.Keyness = FData[static_cast<size_t>(idx)].Keyness;
  return info;
}

TStrList TKeyness::FileLines(bool withEffect) const {
  TStrList lines;
  auto& out = lines.MutableItems();
  out.push_back("Corpus Size:\t" + std::to_string(FCorpusSize));
  out.push_back("Ref. Corpus Size:\t" + std::to_string(FRefCorpusSize));
  const bool fileCounts = HasFileCounts();
  std::string head = "Term(s)\t";
  if (fileCounts) head += "File Count\t";
  if (FShowFreq) head += "Freq.\tRef-Freq.\t";
  head += KeynessMeasureName(FMeasure);
  if (withEffect) head += "\tDirection\tLog Ratio";
  out.push_back(std::move(head));
  for (const int32_t idx : FIndex) {
    const auto i = static_cast<size_t>(idx);
    const int32_t ref = FData[i].RefIndex;
    std::string line(Term(idx));
    if (fileCounts) line += "\t" + std::to_string(FileCountOf(idx));
    if (FShowFreq) {
      line += "\t" + std::to_string(FFreq[i]) + "\t";
      // A term missing from the reference list gets an empty Ref-Freq cell, although it was scored
      // with 0.
      if (ref >= 0) line += FRefText[static_cast<size_t>(ref)];
    }
    line += "\t" + FormatFloat4(FData[i].Keyness);
    if (withEffect) {
      // Log Ratio and the direction use a reference frequency of 0 for missing terms, as the
      // scoring did.
      const int64_t b = RefFreqOf(idx);
      line += "\t";
      line += KeynessDirection(FFreq[i], b, FCorpusSize, FRefCorpusSize);
      line += "\t" + FormatFloat4(CalcLogRatio(FFreq[i], b, FCorpusSize, FRefCorpusSize));
    }
    out.push_back(std::move(line));
  }
  return lines;
}

void TKeyness::SaveToFile(const std::string& fileName, bool withEffect) const {
  const std::string name(Trim(fileName));
  if (name.empty()) throw EKorvelinError("The file name is empty!");
  // All lines are built in memory before the file is written.
  FileLines(withEffect).SaveToFile(name);
}

void RunKeyness(TKeyness& keyness, const TKeynessSettings& s, TProgressHook* progress) {
  // A CorpusSize of 0 keeps the size taken from the N-gram list.
  if (s.CorpusSize > 0) keyness.SetCorpusSize(s.CorpusSize);
  keyness.ComputeKeyness(s.Measure, progress);
  ExcludeByKeynessSettings(keyness, s, progress);
  // The view is sorted last, after the exclusion has narrowed it, by keyness descending.
  keyness.Sort(4, progress);
}

void ExcludeByKeynessSettings(TKeyness& keyness, const TKeynessSettings& s, TProgressHook* progress) {
  // The view is narrowed only when the exclusion is active; otherwise it stays as ComputeKeyness
  // left it.
  TPunctNumberFilter exclusion(s.Punctuation, keyness.Chinese(), s.FilterPunctuation, s.FilterNumbers);
  if (exclusion.Active())
    keyness.FilterByTerm([&](std::string_view term) { return !exclusion.Matches(term); }, progress);
}

}  // namespace korvelin
