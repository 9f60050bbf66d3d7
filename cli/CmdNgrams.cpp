// korvelin-cli ngrams: the N-gram list of a corpus folder, counted, cleared
// of punctuation and numbers, filtered and sorted as on the N-gram List tab,
// and written as the N-gram list file.
#include <iostream>
#include <memory>

#include "CliArgs.h"
#include "Commands.h"
#include "Common.h"
#include "Lists.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "StatsCommon.h"
#include "concordance/SortLevels.h"
#include "corpus/Normalizers.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"
#include "query/Search.h"
#include "statistics/NGramList.h"
#include "statistics/Punctuation.h"
#include "statistics/StatSettings.h"

namespace korvelin::cli {

// The options here match the checks in CmdNgrams: -n from 1 to 10, sort freq or term, and --groups
// only with --distribution.
const char* kNgramsHelp =
    "  ngrams FOLDER [OPTIONS]\n"
    "      The N-gram list of the corpus, as the N-gram List tab counts it: every\n"
    "      run of N tokens, items holding punctuation or digits removed, sorted by\n"
    "      frequency. Prints the N-gram list file (four head lines, then term TAB\n"
    "      frequency) or writes it to --save FILE. Options:\n"
    "      -n N                 tokens per N-gram, 1 to 10 (default 1)\n"
    "      --data-type NAME     Word, Char, POS, Word_POS, Lemma or POSCategory, as\n"
    "                           offered for the corpus (default the first offered)\n"
    "      --case               letters must match in case\n"
    "      --keep-punctuation   keep items that hold punctuation marks\n"
    "      --keep-numbers       keep items that hold digits\n"
    "      --min F              keep items of frequency F or more\n"
    "      --filter EXPR        keep items that EXPR (a regular expression) matches;\n"
    "                           --exclude keeps the others, --filter-case minds case\n"
    "      --sort freq|term     order of the items (default freq)\n"
    "      --distribution       add file count, TF-IDF and the frequency in each file,\n"
    "                           or in each group of --groups FILE (pattern=Caption lines)\n"
    "      --save FILE          write the list to FILE (in the corpus code page)\n"
    "      --language, --format, --no-subfolders, --no-cache, --no-ditto, --lemma-list FILE,\n"
    "      --embedded-lemma, --pos-list FILE, --raw-bytes, --lists-in-code-page as for search\n";

int CmdNgrams(const std::vector<std::string>& argvIn) {
  // "-n N" is the one short option.
  std::vector<std::string> argv = argvIn;
  // "-n" is renamed to the long option before parsing, so "-n 2" reaches TArgs as "--length 2".
  for (std::string& a : argv)
    if (a == "-n") a = "--length";
  std::set<std::string> flags = {"case",     "keep-punctuation", "keep-numbers",   "exclude",     "filter-case",
                                 "distribution", "no-subfolders", "no-cache", "no-ditto",      "raw-bytes", "embedded-lemma",
                                 kListsInCodePageOption};
  std::set<std::string> valued = {"length", "data-type", "min", "filter", "sort", "groups", "save", "lemma-list",
                                  "pos-list"};
  valued.merge(CorrectionValued());
  TArgs args(argv, flags, valued);
  // A groups file only shapes the distribution columns.
  if (args.Has("groups") && !args.Has("distribution")) throw TUsageError{"--groups needs --distribution"};
  CheckFilterFlags(args);
  // The length is limited to 10 tokens.
  const int n = LengthOption(args, 10);
  const std::string sort = AsciiLower(args.Value("sort", "freq"));
  if (sort != "freq" && sort != "term") throw TUsageError{"--sort is freq or term"};
  // The minimum is compared against frequency; the default of 0 is unused without --min.
  const float minimum = NumberOption(args, "min", 0);

  TProgressBar bar;
  TSearchSession session(args, bar, false);
  TCorpus& corpus = *session.Opened().corpus;
  const std::string dataType = DataTypeOption(args, session);
  // The groups and filter are read before counting, so a bad file or expression fails before the
  // list is made.
  const TStrList groups = GroupSettingsOption(args, session);
  const std::string pattern = FilterOption(args, session);

  // N-gram lists always count punctuation tokens in the corpus size.
  PrepareCorpusLines(corpus, &bar);
  // Kept alive while the list is made and written.
  const TAttachedBaseInfo base(corpus, true, bar);

  const TNGramListSettings settings = NGramListOptions(args, session, n, dataType);
  const TNGramList made = MakeNGramList(corpus, settings, &bar);
  // A non-const reference, because the filters, sort and distribution below change the list in
  // place.
  TNGramListOper& list = *made.List;
  // Filters narrow the list as it stands, as with "Loop" checked.
  if (args.Has("min")) list.FilterByValue(-1, minimum, -1, &bar);
  if (!pattern.empty()) {
    // Terms of raw Chinese are written without spaces, so the pattern is
    // matched as typed.
    list.SetFilterCaseSensitive(args.Has("filter-case"));
    list.FilterByRegex(pattern, !args.Has("exclude"), &bar);
  }
  // Frequency order is the order the list is made in, so only term order needs a sort.
  if (sort == "term") list.Sort(0, -1, &bar);
  bool withDistribution = false;
  if (args.Has("distribution")) {
    // Built after filtering and sorting, so it covers only the items still listed.
    list.BuildDistribution(GroupSettingsInUse(&groups), &bar);
    // Without any group, the distribution columns are not written.
    withDistribution = list.NumGroups() > 0;
  }
  WriteTableOutput(list, withDistribution, args, corpus);
  // Counts the items left visible after the filters, plus the list's hit total.
  std::cerr << list.VisibleCount() << " item(s), " << list.HitTotal() << " hit(s)\n";
  return 0;
}

}  // namespace korvelin::cli
