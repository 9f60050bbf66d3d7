#pragma once
// The settings a statistics table and an N-gram list are made with, as plain
// data: the window fills them from its controls, the command line from its
// options, and one function each builds and configures the engine objects
// from them, so both front ends make the same table of the same settings.
#include <cstdint>
#include <memory>

#include "foundation/StrList.h"
#include "foundation/Types.h"
#include "statistics/NGramList.h"
#include "statistics/Punctuation.h"
#include "statistics/Statistics.h"

namespace korvelin {

class TCorpus;
class TNGramSearchOper;
class TProgressHook;
class TSearchOper;

struct TStatSettings {
  // One item per query item ("by Regex"), else one per distinct hit text
  // reduced by DataType ("by Hits"; letters compared without case).
  bool ByQueryItem = false;
  uint8_t DataType = dtWord;
  bool ShowTfIdf = false;
  // The distribution over the groups of GroupSettings when it holds a line
  // that is not blank, else over the corpus files one by one.
  bool Distribution = false;
  const TStrList* GroupSettings = nullptr;
  // The tables of the Lemma and POSCategory data types (not owned).
  TLemma* Lemma = nullptr;
  TPOSCategory* Category = nullptr;
};

// The statistics of the hits of subset (all hits when empty) of a search:
// items, the distribution when asked, sorted by descending frequency. The
// corpus must have base information attached; search and tables must outlive
// the result.
std::unique_ptr<TStatistics> MakeStatistics(const TSearchOper& search, const TStatSettings& settings,
                                            const TIntArr& subset, TProgressHook* progress = nullptr);

// The group settings to distribute over: null when they hold no line that
// is not blank (one group per file then).
const TStrList* GroupSettingsInUse(const TStrList* settings);

struct TNGramListSettings {
  int32_t N = 1;  // tokens per N-gram, 1..10
  uint8_t DataType = dtWord;
  bool CaseSensitive = false;
  TLemma* Lemma = nullptr;
  TPOSCategory* Category = nullptr;
  // The exclusion run after counting and whenever the list is filtered
  // again from the whole: items holding a mark of the sets or a digit go.
  bool FilterPunctuation = true;
  bool FilterNumbers = true;
  TPunctuation Punctuation;
};

// An N-gram list and the enumeration its items point into; the search must
// outlive the list, so they travel together.
struct TNGramList {
  std::unique_ptr<TNGramSearchOper> Search;
  std::unique_ptr<TNGramListOper> List;
  TNGramList();
  ~TNGramList();
  TNGramList(TNGramList&&) noexcept;
  TNGramList& operator=(TNGramList&&) noexcept;
};

// Enumerates the N-grams of the prepared corpus, counts them, removes the
// excluded items and sorts by descending frequency. The corpus must have base
// information attached (N-gram lists count punctuation tokens in its size).
TNGramList MakeNGramList(const TCorpus& corpus, const TNGramListSettings& settings, TProgressHook* progress = nullptr);

// The punctuation and number exclusion of the settings over the list's view.
void ExcludeByNGramSettings(TStatistics& list, const TCorpus& corpus, const TNGramListSettings& settings,
                            TProgressHook* progress = nullptr);

}  // namespace korvelin
