/*
 * Runs one collocation count from a plain settings record. A segmented counter is built over the
 * display and given the settings' tables, case rule, spans, data type and translator. It then
 * counts the collocates of the hits, either by a list of regular expressions or against the corpus
 * N-gram frequency list that EnsureNGramCache builds or reuses. After counting it scores, clears
 * punctuation and number rows and sorts. The run owns the counter and keeps the cache record for
 * the caller.
 */
#include "collocation/Collocation.h"

#include "concordance/Display.h"
#include "concordance/SortLevels.h"
#include "corpus/Corpus.h"
#include "query/Search.h"

namespace korvelin {

TCollocationRun RunCollocation(TSeggedDisplay& display, const TIntArr& hits, const TCollocationSettings& s,
                               TProgressHook* progress) {
  TCollocationRun run;
  const TCorpus& corpus = display.Search().Corpus();
  run.Counter = std::make_unique<TSeggedColligateEx>(&display);
  TSeggedColligateEx& counter = *run.Counter;
  // The lemma and category tables are set only when loaded; a null pointer leaves the counter
  // without them.
  if (s.Lemma) counter.SetLemma(s.Lemma);
  if (s.Category) counter.SetPOSCategory(s.Category);
  counter.SetCaseSensitive(s.CaseSensitive);
  counter.SetSpans(s.LeftSpan, s.RightSpan, s.NLength);
  counter.SetDataType(DataTypeFromText(s.DataTypeName));
  counter.SetSmartInput(s.SmartInput);
  if (s.ByRegexList) {
    counter.CountByRegexList(BatchListForCorpus(corpus, s.RegexList), hits, progress);
  } else {
    TNGramCacheSettings cache;
    cache.CorpusFolder = s.CorpusFolder;
    cache.CorpusBytes = s.CorpusBytes;
    cache.N = s.NLength;
    cache.DataTypeName = s.DataTypeName;
    cache.CaseSensitive = s.CaseSensitive;
    cache.Lemma = s.Lemma;
    cache.Category = s.Category;
    // Every field that changes the N-gram list goes into the cache settings, so a list built under
    // other settings is not reused.
    run.Cache = EnsureNGramCache(corpus, s.CacheFolder, cache, progress, s.BeforeNGramBuild);
    // The list is local, so it lives only through the count that follows.
    const TNGramFreqList list = TNGramFreqList::FromFile(run.Cache.Path);
    counter.CountWithNGramList(&list, hits, progress);
  }
  // Scores need the finished counts, and the exclusion runs before the sort so that only the
  // remaining rows are ordered.
  counter.ComputeScores(s.Measure, s.CountSpan);
  ExcludeCollocatesBySettings(counter, corpus, s, progress);
  counter.Sort(3, progress);
  return run;
}

void ExcludeCollocatesBySettings(TColligate& counter, const TCorpus& corpus, const TCollocationSettings& s,
                                 TProgressHook* progress) {
  // The exclusion clears collocates made of punctuation or digits; the rows
  // of a regex list are the user's own expressions, whose brackets, dots and
  // bars are no collocate's punctuation, and every one of them stays.
  TPunctNumberFilter exclusion(s.Punctuation, corpus.Chinese(), s.FilterPunctuation && !s.ByRegexList,
                               s.FilterNumbers && !s.ByRegexList);
  // With both exclusions off, or with a regex list, no filter pass is made over the rows.
  if (exclusion.Active())
    counter.FilterByTerm([&](std::string_view term) { return !exclusion.Matches(term); }, progress);
}

}  // namespace korvelin
