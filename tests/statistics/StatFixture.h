#pragma once
// A corpus for statistics tests: written into a temporary folder (or a
// folder of real text), prepared, with base information attached; and the
// grouping and sorting of statistics done the slow way, by sorting packed
// "text\nhit" entries as the list sort does, to recount results by another
// route.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CorpusUtil.h"
#include "concordance/ConcFixture.h"
#include "TestUtil.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "foundation/HtmlPage.h"
#include "foundation/StrList.h"
#include "query/Search.h"
#include "statistics/Statistics.h"

namespace korvelin::test {

class TStatCorpus {
 public:
  // files: name and text; the text is prepared as a load would prepare it.
  TStatCorpus(const std::vector<std::pair<std::string, std::string>>& files, TFormat format)
      : corpus(WriteCorpus(dir, files, format)) {
    Finish();
  }
  // Every file of a folder, its format as detected.
  explicit TStatCorpus(const std::string& folder) : corpus(LoadFolder(folder, false)) { Finish(); }

  // A search of a query, or a batch of them.
  TSeggedSearchOper& Search(const std::string& query) {
    search = std::make_unique<TSeggedSearchOper>(corpus.get());
    search->Search(QueryForCorpus(*corpus, query));
    return *search;
  }
  TSeggedSearchOper& Batch(const std::vector<std::string>& queries) {
    search = std::make_unique<TSeggedSearchOper>(corpus.get());
    search->BatchSearch(TStrList(queries));
    return *search;
  }
  TNGramSearchOper& NGrams(int n) {
    ngrams = std::make_unique<TNGramSearchOper>(corpus.get());
    ngrams->EnumerateNGrams(n);
    return *ngrams;
  }

  TTempDir dir;
  std::unique_ptr<TCorpus> corpus;
  std::unique_ptr<TSeggedCorpusBaseInfo> base;
  std::unique_ptr<TSeggedSearchOper> search;
  std::unique_ptr<TNGramSearchOper> ngrams;

 private:
  void Finish() {
    PrepareCorpusLines(*corpus);
    base = std::make_unique<TSeggedCorpusBaseInfo>(corpus.get(), true);
    corpus->SetBaseInfo(base.get());
  }
};

struct TRefItem {
  std::string term;
  TIntArr hits;
  friend bool operator==(const TRefItem&, const TRefItem&) = default;
};

// The items of hits grouped by text, the slow way: "text\nhit" entries,
// sorted by the list sort with CompareByNameValue, a sentinel appended, and
// runs of equal text walked into items named after their last entry.
inline std::vector<TRefItem> ReferenceItems(const TSearchOper& search, uint8_t dataType, bool caseSensitive,
                                            TIntArr subset = {}) {
  if (subset.empty()) FillRange(subset, search.HitCount(), 0);
  const bool byCharacter = SearchesByCharacter(search.Corpus());
  TStrList list;
  list.NameValueSeparator = '\n';
  list.CaseSensitive = caseSensitive;
  for (const int32_t h : subset) {
    std::string text;
    AppendReducedText(text, search.GetHit(h).Match, dataType, nullptr, nullptr);
    if (byCharacter) text = RemoveSpaces(text);
    text = std::string(Trim(text));
    if (!text.empty()) list.Add(text + "\n" + std::to_string(h));
  }
  SortStrList(list, CompareByNameValue);
  list.Add("--_--");
  std::vector<TRefItem> items(1);
  const int m = list.Count() - 1;
  for (int e = 0; e < m; ++e) {
    items.back().hits.push_back(static_cast<int32_t>(StrToInt(list.ValueFromIndex(e))));
    if (CompareStrings(list.Names(e), list.Names(e + 1), caseSensitive) != 0) {
      items.back().term = std::string(list.Names(e));
      if (e != m - 1) items.emplace_back();
    }
  }
  if (m == 0) items.clear();
  return items;
}

inline std::vector<TRefItem> ItemsOf(const TStatistics& s) {
  std::vector<TRefItem> items;
  for (int32_t i = 0; i < s.ItemCount(); ++i) items.push_back({std::string(s.ItemTerm(i)), s.GetItemHits(i)});
  return items;
}

// The view the list sort of packed entries gives for a sort key, the slow way.
inline TIntArr ReferenceSort(const TStatistics& s, uint8_t key, int32_t group) {
  TStrList list;
  list.NameValueSeparator = '\n';
  list.CaseSensitive = s.CaseSensitive();
  for (int32_t p = 0; p < s.VisibleCount(); ++p) {
    const int32_t i = s.VisibleItem(p);
    std::string entry(s.ItemTerm(i));
    if (key == 4) entry += "\r" + std::to_string(static_cast<int64_t>(std::nearbyint(s.ItemTfIdf(i) * 10000.0)));
    else if (key == 2) entry += "\r" + std::to_string(s.ItemFileCount(i));
    else if (key != 0) entry += "\r" + std::to_string(group < 0 ? s.ItemFreq(i) : s.ItemGroupFreq(i, group));
    list.Add(entry + "\n" + std::to_string(i));
  }
  SortStrList(list, key == 0 ? CompareByNameValue : CompareByNumberDesc);
  TIntArr view;
  for (int e = 0; e < list.Count(); ++e) view.push_back(static_cast<int32_t>(StrToInt(list.ValueFromIndex(e))));
  return view;
}

inline std::vector<std::string> FileLines(const std::string& path) {
  TStrList l;
  l.LoadFromFile(path);
  return l.Items();
}

}  // namespace korvelin::test
