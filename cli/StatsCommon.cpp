/*
 * Reads and checks the options that the statistics commands share, and writes their tables.
 * TAttachedBaseInfo ties base information to the corpus for one scope and unties it on the way
 * out. DataTypeOption picks the data type and, for lemmas, also prepares the session, so it is
 * called before NGramListOptions, which copies the session's lemma and category tables into the
 * settings. A finished table goes either to --save through the statistics' own saver or, line by
 * line, through WriteLinesOutput.
 */
#include "StatsCommon.h"

#include <charconv>
#include <cmath>

#include "Common.h"
#include "Lists.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "concordance/SortLevels.h"
#include "corpus/Corpus.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "query/Search.h"
#include "statistics/NGramList.h"
#include "statistics/Statistics.h"

namespace korvelin::cli {

TAttachedBaseInfo::TAttachedBaseInfo(TCorpus& corpus, bool countPunct, TProgressBar& bar)
    : corpus_(corpus), info_(&corpus, countPunct, &bar) {
  // Attached only once info_ is fully built, so the corpus never points at a half-made object.
  corpus_.SetBaseInfo(&info_);
}

// The destructor body runs before info_ is destroyed, so the corpus drops its pointer while the
// object still exists.
TAttachedBaseInfo::~TAttachedBaseInfo() { corpus_.SetBaseInfo(nullptr); }

std::string DataTypeOption(const TArgs& args, TSearchSession& session) {
  const TCorpus& corpus = *session.Opened().corpus;
  const TCorpusFlags flags{corpus.Chinese(), corpus.Segmented(), corpus.Tagged()};
  // The built-in lemma list is always at hand; a category list only when given.
  const std::vector<std::string> offered = DataTypeItems(flags, true, true);
  // The message lists only the names usable now: unlike offered, it includes the category name
  // only when the session holds a category list.
  auto list = [&] {
    std::string names;
    for (const std::string& n : DataTypeItems(flags, true, session.Category() != nullptr))
      names += (names.empty() ? "" : ", ") + n;
    return names;
  };
  if (!args.Has("data-type")) return offered.front();
  const std::string typed = args.Value("data-type");
  for (const std::string& name : offered) {
    // Both sides are lower-cased and the typed text is trimmed, so " lemma " matches "Lemma".
    if (AsciiLower(name) != AsciiLower(Trim(typed))) continue;
    if (DataTypeFromText(name) == dtPOSCategory && !session.Category())
      throw EKorvelinError("--data-type POSCategory needs a POS-category list: --pos-list FILE");
    // EmbeddedLemma is called on the session before the name is returned, ahead of
    // NGramListOptions reading session.Lemma().
    if (DataTypeFromText(name) == dtLemma) session.EmbeddedLemma();
    return name;
  }
  throw TUsageError{"--data-type \"" + CutForMessage(typed) + "\" is not offered for this corpus (" + list() + ")"};
}

TStrList GroupSettingsOption(const TArgs& args, const TSearchSession& session) {
  if (!args.Has("groups")) return TStrList();
  return ReadListFile(args.Value("groups"), "--groups", session.Reading());
}

int LengthOption(const TArgs& args, int most, const std::string& mostIs) {
  if (!args.Has("length")) return 1;
  try {
    // A missing value defaults to 1. A value outside 1..most, or one that is not a whole number,
    // is raised again with a message naming -n: with most 5 and mostIs "the larger span" it reads
    // "-n needs a whole number from 1 to 5 (the larger span)".
    return args.IntValue("length", 1, 1, most);
  } catch (const TUsageError&) {
    throw TUsageError{"-n needs a whole number from 1 to " + std::to_string(most) +
                      (mostIs.empty() ? "" : " (" + mostIs + ")")};
  }
}

TNGramListSettings NGramListOptions(const TArgs& args, const TSearchSession& session, int n,
                                    const std::string& dataType) {
  TNGramListSettings settings;
  settings.N = n;
  settings.DataType = DataTypeFromText(dataType);
  settings.CaseSensitive = args.Has("case");
  settings.Lemma = session.Lemma();
  settings.Category = session.Category();
  settings.FilterPunctuation = !args.Has("keep-punctuation");
  settings.FilterNumbers = !args.Has("keep-numbers");
  // Filled by the reading and not used afterwards.
  TStrList iniLines;
  settings.Punctuation = ReadPunctuationSettings(ProgramFolder(), iniLines);
  return settings;
}

void CheckFilterFlags(const TArgs& args) {
  for (const char* needsFilter : {"exclude", "filter-case"})
    if (args.Has(needsFilter) && !args.Has("filter"))
      throw TUsageError{std::string("--") + needsFilter + " needs --filter EXPR"};
}

std::string FilterOption(const TArgs& args, const TSearchSession& session) {
  if (!args.Has("filter")) return {};
  std::string pattern(Trim(TypedText(args.Value("filter"), "--filter", session.CodePage())));
  if (pattern.empty()) throw EKorvelinError("--filter needs an expression: it is blank");
  return pattern;
}

float NumberOption(const TArgs& args, const std::string& name, float fallback) {
  if (!args.Has(name)) return fallback;
  const std::string text(Trim(args.Value(name)));
  double value = 0;
  // from_chars accepts forms such as "5", "0.25" and "-1e3" but not a leading "+". "inf" and "nan"
  // parse but fail the isfinite test, trailing text such as "5x" fails the end check, and values
  // too large for a double return an error code.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw TUsageError{"--" + name + " needs a number, as in 5 or 0.25"};
  return static_cast<float>(value);
}

void WriteTableOutput(const TStatistics& stats, bool withDistribution, const TArgs& args, const TCorpus& corpus) {
  // With --save, nothing is written to standard output.
  if (args.Has("save")) {
    stats.SaveTable(args.Value("save"), withDistribution);
    return;
  }
  WriteLinesOutput(stats.TableLines(withDistribution), args, corpus);
}

void WriteLinesOutput(const TStrList& lines, const TArgs& args, const TCorpus& corpus) {
  TStdout out;
  const bool raw = args.Has("raw-bytes");
  for (const std::string& line : lines.Items()) {
    // Each row is converted for the terminal (UTF-8, or the corpus bytes with --raw-bytes), ended
    // with CR LF, and reported to the writer by RowDone.
    out.Buffer() += ForTerminal(line, corpus, raw);
    out.Buffer() += "\r\n";
    out.RowDone();
  }
}

}  // namespace korvelin::cli
