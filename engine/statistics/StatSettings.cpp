/*
 * Turns the plain settings records into configured statistics objects. MakeStatistics builds a
 * table over a search's hits; MakeNGramList enumerates N-grams into a search that it keeps beside
 * the list built on it; ExcludeByNGramSettings drops punctuation and number items. Each builder
 * sets options, builds items, stops early when nothing was counted, then sorts by descending
 * frequency.
 */
#include "statistics/StatSettings.h"

#include "corpus/Corpus.h"
#include "query/Search.h"

namespace korvelin {

const TStrList* GroupSettingsInUse(const TStrList* settings) {
  // A list is in use only when it is non-null, holds lines and not every line is blank; otherwise
  // null is returned, which selects one group per corpus file.
  return settings != nullptr && settings->Count() > 0 && !settings->TextIsBlank() ? settings : nullptr;
}

std::unique_ptr<TStatistics> MakeStatistics(const TSearchOper& search, const TStatSettings& settings,
                                            const TIntArr& subset, TProgressHook* progress) {
  auto stats = std::make_unique<TStatistics>(&search);
  if (settings.Lemma) stats->SetLemma(settings.Lemma);
  if (settings.Category) stats->SetPOSCategory(settings.Category);
  // Grouping by query item ignores DataType and the case rule: the items are the query items
  // themselves.
  if (settings.ByQueryItem) {
    stats->SetGroupByText(false);
  } else {
    stats->SetGroupByText(true);
    stats->SetDataType(settings.DataType);
    stats->SetCaseSensitive(false);
  }
  stats->SetShowTfIdf(settings.ShowTfIdf);
  stats->BuildItems(subset, progress);
  // With no hits counted, neither the distribution nor the sort runs.
  if (stats->HitTotal() == 0) return stats;
  if (settings.Distribution) stats->BuildDistribution(GroupSettingsInUse(settings.GroupSettings), progress);
  // Key 1 with group -1 orders the view by total frequency, highest first, with ties broken by
  // term order.
  stats->Sort(1, -1, progress);
  return stats;
}

TNGramList::TNGramList() = default;
TNGramList::~TNGramList() {
  // The list points into the enumeration.
  List.reset();
  Search.reset();
}
TNGramList::TNGramList(TNGramList&&) noexcept = default;
// Assigning List first frees this object's old list before its old enumeration, the order the
// destructor keeps.
TNGramList& TNGramList::operator=(TNGramList&& other) noexcept {
  List = std::move(other.List);
  Search = std::move(other.Search);
  return *this;
}

TNGramList MakeNGramList(const TCorpus& corpus, const TNGramListSettings& settings, TProgressHook* progress) {
  TNGramList result;
  result.Search = std::make_unique<TNGramSearchOper>(&corpus);
  result.Search->EnumerateNGrams(settings.N, progress);
  // The list is built on the enumeration's raw pointer, so the enumeration must be stored in the
  // result before this line and must stay there.
  result.List = std::make_unique<TNGramListOper>(result.Search.get());
  TNGramListOper& list = *result.List;
  list.SetDataType(settings.DataType);
  if (settings.Lemma) list.SetLemma(settings.Lemma);
  if (settings.Category) list.SetPOSCategory(settings.Category);
  list.SetCaseSensitive(settings.CaseSensitive);
  list.SetShowTfIdf(true);
  list.Build(progress);
  if (list.HitTotal() == 0) return result;
  ExcludeByNGramSettings(list, corpus, settings, progress);
  list.Sort(1, -1, progress);
  return result;
}

void ExcludeByNGramSettings(TStatistics& list, const TCorpus& corpus, const TNGramListSettings& settings,
                            TProgressHook* progress) {
  // The filter gets the punctuation marks and the two switches, plus whether the corpus is
  // Chinese.
  TPunctNumberFilter filter(settings.Punctuation, corpus.Chinese(), settings.FilterPunctuation, settings.FilterNumbers);
  ExcludePunctuationAndNumbers(list, filter, progress);
}

}  // namespace korvelin
