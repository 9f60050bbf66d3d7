// korvelin-cli colloc: the collocates of a search's hits, counted as the
// Collocation & Colligation tab counts them (N-token grams within the spans
// with their corpus frequencies from the cached N-gram list, or one row per
// expression of a regex list), scored, filtered and sorted, and written as
// the collocation file.
#include <filesystem>
#include <iostream>
#include <map>

#include "CliArgs.h"
#include "Commands.h"
#include "Common.h"
#include "Lists.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "StatsCommon.h"
#include "collocation/Collocation.h"
#include "concordance/Display.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "query/Search.h"

namespace korvelin::cli {

// Help text for the command; the options it lists are the ones CmdColloc adds to the search
// options.
const char* kCollocHelp =
    "  colloc FOLDER QUERY [search options] [OPTIONS]\n"
    "  colloc FOLDER --batch FILE [search options] [OPTIONS]\n"
    "      The collocates of the search's hits, as the Collocation & Colligation tab\n"
    "      counts them: every run of N tokens within the spans of a hit, with its\n"
    "      frequency in the corpus (from an N-gram list kept in cache/ beside the\n"
    "      program, built when missing or out of date), scored; collocates holding\n"
    "      punctuation or digits removed; sorted by score. Prints the collocation\n"
    "      file (corpus size, node frequency, spans, search terms, a header, one\n"
    "      row per collocate) or writes it to --save FILE. Options:\n"
    "      --spans L,R          tokens counted on the left and on the right, 0 to 10\n"
    "                           (default 5,5; the concordance's spans are the same)\n"
    "      -n N                 tokens per collocate, 1 to the larger span (default 1)\n"
    "      --data-type NAME     Word, Char, POS, Word_POS, Lemma or POSCategory, as\n"
    "                           offered for the corpus (default the first offered);\n"
    "                           POS and POSCategory count colligates\n"
    "      --measure M          mi, mi3, dice, t, z, loglog, ll (log-likelihood, the\n"
    "                           default) or logdice\n"
    "      --count-span         mi, mi3, t, z, loglog: the expected co-occurrence\n"
    "                           grows with the span size\n"
    "      --case               letters must match in case, in the search and in the\n"
    "                           collocates\n"
    "      --keep-punctuation   keep collocates that hold punctuation marks\n"
    "      --keep-numbers       keep collocates that hold digits\n"
    "      --regex-list FILE    count one row per line of FILE (at most 10000; smart\n"
    "                           input unless --no-smart) in place of N-grams\n"
    "      --value KEY          what --min and --max compare: score (default), coll\n"
    "                           (Coll-Freq.) or conc (Conc-Freq.)\n"
    "      --min F, --max F     keep rows whose value lies in F..F\n"
    "      --filter EXPR        keep rows that EXPR (a regular expression) matches;\n"
    "                           --exclude keeps the others, --filter-case minds case\n"
    "      --sort KEY           score (default), term, coll or conc\n"
    "      --save FILE          write the collocation file to FILE (in the corpus\n"
    "                           code page)\n";

namespace {

uint8_t MeasureOption(const TArgs& args) {
  // The lookup is made after lowering ASCII case, so "LL" and "ll" both choose log-likelihood,
  // which is also the default when --measure is absent.
  static const std::map<std::string, uint8_t> kMeasures = {
      {"mi", cmMI},         {"mi3", cmMI3},         {"dice", cmDice}, {"t", cmTScore},
      {"z", cmZScore},      {"loglog", cmLogLog},   {"ll", cmLogLikelihood}, {"logdice", cmLogDice}};
  const auto it = kMeasures.find(AsciiLower(args.Value("measure", "ll")));
  if (it == kMeasures.end()) throw TUsageError{"--measure is mi, mi3, dice, t, z, loglog, ll or logdice"};
  return it->second;
}

}  // namespace

int CmdColloc(const std::vector<std::string>& argvIn) {
  std::vector<std::string> argv = argvIn;
  // TArgs treats only "--" words as options, so the short -n is renamed to the valued --length
  // before parsing.
  for (std::string& a : argv)
    if (a == "-n") a = "--length";
  std::set<std::string> flags = SearchFlags();
  for (const char* f : {"count-span", "keep-punctuation", "keep-numbers", "exclude", "filter-case"}) flags.insert(f);
  std::set<std::string> valued = SearchValued();
  for (const char* v : {"length", "data-type", "measure", "regex-list", "value", "min", "max", "filter", "sort", "save"})
    valued.insert(v);
  // The command accepts every search option besides its own, and any other "--" word makes TArgs
  // throw an unknown-option error.
  TArgs args(argv, flags, valued);
  CheckFilterFlags(args);
  const bool byRegex = args.Has("regex-list");
  // A regex list replaces the N-gram count, so -n and --data-type would have nothing to act on.
  if (byRegex && args.Has("length")) throw TUsageError{"-n counts N-grams: not with --regex-list"};
  if (byRegex && args.Has("data-type")) throw TUsageError{"--data-type applies to N-grams: not with --regex-list"};
  const uint8_t measure = MeasureOption(args);
  const std::string value = AsciiLower(args.Value("value", "score"));
  if (value != "score" && value != "coll" && value != "conc") throw TUsageError{"--value is score, coll or conc"};
  // --value only chooses what --min and --max compare, so on its own it is refused rather than
  // ignored.
  if (args.Has("value") && !args.Has("min") && !args.Has("max")) throw TUsageError{"--value needs --min F or --max F"};
  const std::string sort = AsciiLower(args.Value("sort", "score"));
  if (sort != "score" && sort != "term" && sort != "coll" && sort != "conc")
    throw TUsageError{"--sort is score, term, coll or conc"};
  // The defaults 0 and -1 reach FilterByValue only when --min or --max is given; otherwise that
  // filter is never called.
  const float minimum = NumberOption(args, "min", 0), maximum = NumberOption(args, "max", -1);

  TProgressBar bar;
  TSearchSession session(args, bar);
  const auto [left, right] = session.Spans();
  if (left == 0 && right == 0) throw TUsageError{"--spans 0,0 leaves no token to count: give a span above 0"};
  // n is capped at the larger span: with --spans 2,4, -n may run from 1 to 4.
  const int n = LengthOption(args, std::max(left, right), "the larger span");
  const bool smart = !args.Has("no-smart");
  TCollocationSettings s;
  if (byRegex) {
    s.ByRegexList = true;
    s.RegexList = ReadQueryList(args.Value("regex-list"), "--regex-list", session.Reading(), "expression", "counted");
    // With smart input on, the expressions are checked against the query tables now, before the
    // search runs.
    if (smart) session.CheckQueryTables(s.RegexList.Text());
  } else {
    s.DataTypeName = DataTypeOption(args, session);
  }
  // Every option is read before session.Run, so a bad option ends the command before the search
  // does its work.
  const std::string pattern = FilterOption(args, session);

  const TSeggedSearchOper& search = session.Run(args, bar);
  // With no hits there is nothing to count: a note goes to standard error, no file is written, and
  // the command still succeeds.
  if (search.HitCount() == 0) {
    std::cerr << "0 hit(s)\n";
    return 0;
  }
  TCorpus& corpus = *session.Opened().corpus;
  // Collocation counts punctuation tokens in the corpus size.
  const TAttachedBaseInfo base(corpus, true, bar);
  // RunCollocation works from this display, which is given the same spans as the settings below.
  TSeggedDisplay display(&search);
  display.SetSpans(left, right);

  s.LeftSpan = left;
  s.RightSpan = right;
  s.NLength = n;
  s.Measure = measure;
  s.CountSpan = args.Has("count-span");
  s.CaseSensitive = args.Has("case");
  s.FilterPunctuation = !args.Has("keep-punctuation");
  s.FilterNumbers = !args.Has("keep-numbers");
  TStrList iniLines;
  // The punctuation set comes from the program folder, as the cache does.
  s.Punctuation = ReadPunctuationSettings(ProgramFolder(), iniLines);
  s.CacheFolder = ProgramFolder() + "cache/";
  // The cache is named after the folder's own name, "." and ".." resolved.
  s.CorpusFolder = std::filesystem::absolute(args.Positional()[0]).lexically_normal().string();
  s.CorpusBytes = session.Opened().bytes;
  s.Lemma = session.Lemma();
  s.Category = session.Category();
  // --no-smart passes no translator at all.
  s.SmartInput = smart ? session.SmartInput() : nullptr;
  // The run holds the counter, whose rows are filtered, sorted and written below, and the cache
  // record used by the summary line.
  TCollocationRun run = RunCollocation(display, {}, s, &bar);
  TSeggedColligateEx& coll = *run.Counter;

  // Filters narrow the rows as they stand, as with "Loop" checked.
  if (args.Has("min") || args.Has("max"))
    coll.FilterByValue(value == "coll" ? 1 : value == "conc" ? 2 : 3, minimum, maximum, &bar);
  if (!pattern.empty()) {
    coll.SetFilterCaseSensitive(args.Has("filter-case"));
    coll.FilterByRegex(pattern, !args.Has("exclude"), &bar);
  }
  // No sort call is made for score, so the rows keep the order RunCollocation gave them; term,
  // coll and conc map to 0, 1 and 2.
  if (sort != "score") coll.Sort(sort == "term" ? 0 : sort == "coll" ? 1 : 2, &bar);

  // --save writes the file itself; otherwise the lines go through WriteLinesOutput for the corpus.
  if (args.Has("save"))
    coll.SaveToFile(args.Value("save"));
  else
    WriteLinesOutput(coll.FileLines(), args, corpus);
  // The summary goes to standard error, so standard output holds only the collocation file.
  std::cerr << coll.RowCount() << " row(s); corpus size " << coll.Base().CorpusSize << ", node frequency "
            << coll.Base().NodeFreq;
  // Only the N-gram count uses the cached list, so the cache part is left out for a regex list.
  if (!byRegex)
    std::cerr << "; N-gram list " << (run.Cache.Rebuilt ? "built in " : "reused from ") << run.Cache.Path;
  std::cerr << "\n";
  return 0;
}

}  // namespace korvelin::cli
