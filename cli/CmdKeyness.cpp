// korvelin-cli keyness: the corpus word list (the N-gram list as the N-gram
// List tab makes it) compared with a reference word list as the Keyness tab
// compares them, filtered and sorted, and written as the keyness file.
#include <iostream>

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
#include "keyness/Keyness.h"
#include "query/Search.h"
#include "statistics/NGramList.h"

namespace korvelin::cli {

// The ranges in this help text match the checks in CmdKeyness: -n from 1 to 10, ll or chi2, and
// sort keys keyness, term, freq or ref.
const char* kKeynessHelp =
    "  keyness FOLDER REFLIST [OPTIONS]\n"
    "      The corpus word list (the N-gram list of ngrams: every run of N tokens,\n"
    "      items holding punctuation or digits removed) compared with the reference\n"
    "      word list REFLIST (term TAB frequency lines) as the Keyness tab compares\n"
    "      them; every corpus term is scored, one the reference lacks as having a\n"
    "      reference frequency of 0. The corpus size is the list's hit total, the\n"
    "      reference size the sum of REFLIST's frequencies. Prints the keyness file\n"
    "      (both sizes, a header, term, frequency, reference frequency, score) or\n"
    "      writes it to --save FILE. Options:\n"
    "      -n N                 tokens per N-gram, 1 to 10 (default 1)\n"
    "      --data-type NAME     Word, Char, POS, Word_POS, Lemma or POSCategory, as\n"
    "                           offered for the corpus (default the first offered)\n"
    "      --case               letters must match in case, in the list and in the\n"
    "                           comparison\n"
    "      --measure ll|chi2    log-likelihood (default) or chi-square\n"
    "      --ref-size N         the reference corpus size, at least the sum of the\n"
    "                           frequencies\n"
    "      --keep-punctuation   keep terms that hold punctuation marks\n"
    "      --keep-numbers       keep terms that hold digits\n"
    "      --value KEY          what --min and --max compare: keyness (default), freq\n"
    "                           or ref (the reference frequency)\n"
    "      --min F, --max F     keep terms whose value lies in F..F\n"
    "      --filter EXPR        keep terms that EXPR (a regular expression) matches;\n"
    "                           --exclude keeps the others, --filter-case minds case\n"
    "      --sort KEY           keyness (default), term, freq or ref\n"
    "      --effect             two more columns: \"+\" when the term is relatively more\n"
    "                           frequent in the corpus than in the reference, \"-\"\n"
    "                           otherwise, and Log Ratio (log2 of the ratio of its\n"
    "                           relative frequencies, 0.5 for a frequency of 0)\n"
    "      --save FILE          write the keyness file to FILE (in the corpus code page)\n"
    "      --language, --format, --no-subfolders, --no-cache, --no-ditto, --lemma-list FILE,\n"
    "      --embedded-lemma, --pos-list FILE, --raw-bytes, --lists-in-code-page as for\n"
    "      search (REFLIST is read like every list file)\n";

int CmdKeyness(const std::vector<std::string>& argvIn) {
  // The arguments are copied so that "-n" can be renamed "--length" before TArgs reads them.
  std::vector<std::string> argv = argvIn;
  for (std::string& a : argv)
    if (a == "-n") a = "--length";
  std::set<std::string> flags = {"case",      "keep-punctuation", "keep-numbers",   "exclude",
                                 "filter-case", "effect",         "no-subfolders",  "no-ditto",
                                 "no-cache",  "raw-bytes", "embedded-lemma",   kListsInCodePageOption};
  std::set<std::string> valued = {"length", "data-type", "measure", "ref-size", "value", "min", "max",
                                  "filter", "sort",      "save",    "lemma-list", "pos-list"};
  // The correction options are merged into the valued options, so they take a value here as in
  // search.
  valued.merge(CorrectionValued());
  TArgs args(argv, flags, valued);
  // FOLDER and REFLIST are both required, and nothing else may be positional.
  if (args.Positional().size() != 2) throw TUsageError{"give FOLDER and REFLIST"};
  CheckFilterFlags(args);
  const int n = LengthOption(args, 10);
  const std::string measure = AsciiLower(args.Value("measure", "ll"));
  if (measure != "ll" && measure != "chi2") throw TUsageError{"--measure is ll or chi2"};
  // refSize stays -1 without --ref-size, and LoadRefList receives it as it is.
  int64_t refSize = -1;
  if (args.Has("ref-size")) {
    try {
      // A value that does not parse becomes 0, so the one check below reports both non-numbers and
      // values under 1.
      refSize = StrToInt64(Trim(args.Value("ref-size")));
    } catch (const EKorvelinError&) {
      refSize = 0;
    }
    if (refSize < 1) throw TUsageError{"--ref-size needs a whole number above 0"};
  }
  const std::string value = AsciiLower(args.Value("value", "keyness"));
  if (value != "keyness" && value != "freq" && value != "ref") throw TUsageError{"--value is keyness, freq or ref"};
  // --value only chooses what --min and --max compare, so on its own it is a usage error.
  if (args.Has("value") && !args.Has("min") && !args.Has("max")) throw TUsageError{"--value needs --min F or --max F"};
  const std::string sort = AsciiLower(args.Value("sort", "keyness"));
  if (sort != "keyness" && sort != "term" && sort != "freq" && sort != "ref")
    throw TUsageError{"--sort is keyness, term, freq or ref"};
  // The defaults 0 and -1 are only used when --min or --max is given, because FilterByValue is
  // only called then.
  const float minimum = NumberOption(args, "min", 0), maximum = NumberOption(args, "max", -1);

  TProgressBar bar;
  // FOLDER and REFLIST are the two positional arguments checked above; the
  // session reads FOLDER and leaves the second alone (no query is run).
  TSearchSession session(args, bar, true);
  TCorpus& corpus = *session.Opened().corpus;
  const std::string dataType = DataTypeOption(args, session);
  const std::string refPath = args.Positional()[1];
  // REFLIST is read with the session's list settings before any list is built, so an unreadable
  // reference fails before counting.
  const TStrList refLines = ReadListFile(refPath, "REFLIST", session.Reading());
  const std::string pattern = FilterOption(args, session);

  // The word list as the N-gram List tab makes it, punctuation tokens counted.
  PrepareCorpusLines(corpus, &bar);
  // Kept alive for the rest of the command. true counts punctuation tokens, as the N-gram List tab
  // does.
  const TAttachedBaseInfo base(corpus, true, bar);
  const TNGramListSettings settings = NGramListOptions(args, session, n, dataType);
  const TNGramList made = MakeNGramList(corpus, settings, &bar);
  const TNGramListOper& list = *made.List;
  TKeynessSettings s;
  // The keyness pass takes its punctuation and number settings from the N-gram settings, so both
  // lists are cleaned the same way.
  s.Punctuation = settings.Punctuation;
  s.FilterPunctuation = settings.FilterPunctuation;
  s.FilterNumbers = settings.FilterNumbers;

  TKeyness keyness(&list);
  keyness.SetCaseSensitive(args.Has("case"));
  keyness.SetShowFreq(true);
  try {
    keyness.LoadRefList(refLines, refSize);
  } catch (const EKorvelinError& e) {
    // The load error is re-thrown with the REFLIST path in front of it.
    throw EKorvelinError("REFLIST \"" + CutForMessage(refPath) + "\": " + e.what());
  }
  // The corpus size the Keyness tab offers first: the list's hit total.
  s.CorpusSize = list.HitTotal();
  s.Measure = measure == "chi2" ? kmChiSquare : kmLogLikelihood;
  RunKeyness(keyness, s, &bar);

  if (args.Has("min") || args.Has("max"))
    keyness.FilterByValue(value == "freq" ? 1 : value == "ref" ? 3 : 4, minimum, maximum, &bar);
  if (!pattern.empty()) {
    // --filter-case only governs the regex filter; --case governs the list and the comparison.
    keyness.SetFilterCaseSensitive(args.Has("filter-case"));
    keyness.FilterByRegex(pattern, !args.Has("exclude"), &bar);
  }
  // Keyness order is left as RunKeyness produced it. The other keys re-sort the rows that the
  // filters kept.
  if (sort != "keyness") keyness.Sort(sort == "term" ? 0 : sort == "freq" ? 1 : 3, &bar);

  const bool effect = args.Has("effect");
  // --save writes the file in the corpus code page. Otherwise the lines go through
  // WriteLinesOutput with the command's arguments.
  if (args.Has("save"))
    keyness.SaveToFile(args.Value("save"), effect);
  else
    WriteLinesOutput(keyness.FileLines(effect), args, corpus);
  std::cerr << keyness.RowCount() << " term(s); corpus size " << keyness.CorpusSize() << ", reference size "
            << keyness.RefCorpusSize() << "\n";
  return 0;
}

}  // namespace korvelin::cli
