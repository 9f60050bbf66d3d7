#pragma once
// One collocation count as the window's "Count" and the CLI's colloc run it:
// the settings as a plain record that each front end fills from its controls
// or options, and the one function that builds, counts, scores, clears of
// punctuation and numbers and sorts the counter from them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "collocation/Colligate.h"
#include "foundation/StrList.h"
#include "foundation/Types.h"
#include "statistics/NGramList.h"
#include "statistics/Punctuation.h"

namespace korvelin {

class TCorpus;
class TLemma;
class TPOSCategory;
class TProgressHook;
class TSeggedDisplay;
class TSmartInput;

struct TCollocationSettings {
  int32_t LeftSpan = 0;
  int32_t RightSpan = 1;
  int32_t NLength = 1;
  std::string DataTypeName = "Word";  // as the data-type list shows it
  uint8_t Measure = cmLogLikelihood;  // a TCollMeasure
  bool CountSpan = false;
  bool CaseSensitive = false;
  // Counting by a list of expressions (one a line, in the corpus code page,
  // as typed: raw Chinese is spaced out here) instead of N-token grams.
  bool ByRegexList = false;
  TStrList RegexList;
  // The punctuation and number exclusion of the rows (of N-gram counts: the
  // rows of a regex list all stay).
  bool FilterPunctuation = true;
  bool FilterNumbers = true;
  TPunctuation Punctuation;
  // Where the N-gram list of corpus frequencies is cached, and what names
  // the cache file: the folder chosen at load time and the byte total of its
  // files.
  std::string CacheFolder;  // ends in a separator
  std::string CorpusFolder;
  int64_t CorpusBytes = 0;
  // Not owned; the lemma and category tables when loaded, the translator.
  TLemma* Lemma = nullptr;
  TPOSCategory* Category = nullptr;
  TSmartInput* SmartInput = nullptr;
  // Runs before the N-gram list of the cache is built (not when the cache
  // is reused): the window lets go of the list it holds first.
  std::function<void()> BeforeNGramBuild;
};

struct TCollocationRun {
  std::unique_ptr<TSeggedColligateEx> Counter;
  // The N-gram list cache the frequencies came from (none when counting by
  // expressions). When it was built now, its enumeration and list are here
  // too: the window hands them to the N-gram List tab as its current list.
  TNGramCache Cache;
};

// The collocates of hits (all hits of the display when empty) counted with
// the settings: the counter over the display, its tables, case rule, spans,
// data type and translator; the N-gram list cache made sure of and read, or
// the expressions counted; scores; the exclusion (N-gram counts only); sorted
// by score. The
// display's corpus must have its base information attached (counted with
// punctuation, as the window makes it). Rows left by the exclusion may be 0.
TCollocationRun RunCollocation(TSeggedDisplay& display, const TIntArr& hits, const TCollocationSettings& settings,
                               TProgressHook* progress = nullptr);

// The punctuation and number exclusion of the settings over the counter's
// view: rows whose term holds a mark of the sets or a digit leave it. The
// rows of a regex list are the user's own expressions and all stay.
void ExcludeCollocatesBySettings(TColligate& counter, const TCorpus& corpus, const TCollocationSettings& settings,
                                 TProgressHook* progress = nullptr);

}  // namespace korvelin
