// korvelin-cli stats: the statistics of a search's hits as the Statistics tab
// makes them (items by hit text or by query item, their distribution over
// files or file groups, TF-IDF), filtered and sorted, written as the saved
// table, as the table or chart page, as one chart or as the positions behind
// one chart.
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
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "query/Search.h"
#include "statistics/StatSettings.h"
#include "statistics/Statistics.h"

namespace korvelin::cli {

// The defaults here match RangeOption in CmdStats: items 1-200 and groups 1-20, or 1-50 and 1-10
// for --charts.
const char* kStatsHelp =
    "  stats FOLDER QUERY [search options] [OPTIONS]\n"
    "  stats FOLDER --batch FILE [search options] [OPTIONS]\n"
    "      The statistics of the search's hits, as the Statistics tab makes them.\n"
    "      Prints the saved table (Term(s), Freq., with the distribution File Count,\n"
    "      TF-IDF and one column per file or group) or writes it to --save FILE.\n"
    "      Options:\n"
    "      --by-query           one item per query item (each line of --batch), not\n"
    "                           one per distinct hit text\n"
    "      --data-type NAME     what a hit text is reduced to: Word, Char, POS, Word_POS,\n"
    "                           Lemma or POSCategory as offered (default the first)\n"
    "      --no-count-punctuation  leave punctuation tokens out of the corpus size\n"
    "      --distribution       count the items in every file, or in every group of\n"
    "                           --groups FILE (pattern=Caption (Hint) lines)\n"
    "      --tfidf              with --distribution: add the TF-IDF column\n"
    "      --value KEY          what --min and --max compare: freq (default), count,\n"
    "                           tfidf (four decimals) or group:G (G from 1)\n"
    "      --min F, --max F     keep items whose value lies in F..F\n"
    "      --filter EXPR        keep items that EXPR (a regular expression) matches;\n"
    "                           --exclude keeps the others, --filter-case minds case\n"
    "      --sort KEY           term, freq (default), count, tfidf or group:G\n"
    "      --save FILE          write the table to FILE (in the corpus code page)\n"
    "      --html FILE          write the table page; --charts FILE the page of\n"
    "                           distribution charts (images in tmp/ beside the page);\n"
    "                           --items A-B and --group-range A-B choose the rows and\n"
    "                           group columns (default 1-200 and 1-20, charts 1-50, 1-10)\n"
    "      --chart LINK --jpeg FILE [--size narrow|wide]  one chart as a JPEG file;\n"
    "                           LINK as the pages name it: all, r5, f2, r5&f2\n"
    "      --positions LINK --save FILE  the positions behind one chart\n";

namespace {

// "group:G" (G from 1) to a group number from 0, checked against the groups.
int32_t GroupKey(const std::string& option, const std::string& text, const TStatistics& st) {
  // substr(6) skips "group:". CmdStats calls this only with keys that start with that prefix.
  const std::string number(Trim(std::string_view(text).substr(6)));
  int64_t g = 0;
  try {
    // A missing or non-numeric number becomes a usage error naming the option.
    g = StrToInt(number);
  } catch (const EKorvelinError&) {
    throw TUsageError{option + " group:G needs a group number G, as in group:2"};
  }
  // G counts from 1 and is checked against the groups that were made. For example, group:2 with
  // three groups returns 1, and group:4 throws.
  if (g < 1 || g > st.NumGroups())
    throw EKorvelinError(option + " " + CutForMessage(text) + ": there are " + std::to_string(st.NumGroups()) +
                         " group(s)");
  return static_cast<int32_t>(g - 1);
}

// "A-B" of 1-based positions.
std::pair<int32_t, int32_t> RangeOption(const TArgs& args, const std::string& name, std::pair<int32_t, int32_t> fallback) {
  // Without the option, the fallback range is used unchecked.
  if (!args.Has(name)) return fallback;
  const std::string text = args.Value(name);
  const size_t dash = text.find('-');
  try {
    // A text with no dash takes the same usage error as a bad number.
    if (dash == std::string::npos) throw EKorvelinError("");
    const int64_t a = StrToInt(Trim(std::string_view(text).substr(0, dash)));
    const int64_t b = StrToInt(Trim(std::string_view(text).substr(dash + 1)));
    // Both ends count from 1, and B may not be below A. A single position is written "5-5", and
    // "3-1" is rejected.
    if (a < 1 || b < a) throw EKorvelinError("");
    return {static_cast<int32_t>(a), static_cast<int32_t>(b)};
  } catch (const EKorvelinError&) {
    throw TUsageError{"--" + name + " needs a range of numbers from 1, as in 1-200"};
  }
}

// A link of the pages, checked against the items and groups there are.
std::string LinkOption(const std::string& option, const std::string& link, const TStatistics& st) {
  // The item part and the group part of the link are read separately. -1 passes both range checks
  // below.
  int32_t item = -1, group = -1;
  try {
    item = ParseLinkIndex(link, false);
    group = ParseLinkIndex(link, true);
  } catch (const EKorvelinError&) {
    throw TUsageError{option + " takes a link as the pages name it: all, r5, f2 or r5&f2"};
  }
  // With 30 items, r0 to r29 are accepted.
  if (item < -1 || item >= st.ItemCount())
    throw EKorvelinError(option + " " + CutForMessage(link) + ": the items are r0 to r" +
                         std::to_string(st.ItemCount() - 1));
  // A group part needs the distribution. It is rejected as a usage error before the range check.
  if (group >= 0 && st.NumGroups() == 0) throw TUsageError{option + " " + CutForMessage(link) + " needs --distribution"};
  if (group < -1 || group >= st.NumGroups())
    throw EKorvelinError(option + " " + CutForMessage(link) + ": the groups are f0 to f" +
                         std::to_string(st.NumGroups() - 1));
  return link;
}

}  // namespace

int CmdStats(const std::vector<std::string>& argv) {
  // The command takes every search option plus its own options.
  std::set<std::string> flags = SearchFlags();
  for (const char* f : {"by-query", "no-count-punctuation", "distribution", "tfidf", "exclude", "filter-case"})
    flags.insert(f);
  std::set<std::string> valued = SearchValued();
  for (const char* v : {"data-type", "groups", "value", "min", "max", "filter", "sort", "save", "html", "charts",
                        "items", "group-range", "chart", "jpeg", "size", "positions"})
    valued.insert(v);
  TArgs args(argv, flags, valued);
  const bool dist = args.Has("distribution");
  int outputs = 0;
  // At most one page or chart output may be asked for.
  for (const char* o : {"html", "charts", "chart", "positions"}) outputs += args.Has(o) ? 1 : 0;
  if (outputs > 1) throw TUsageError{"choose one of --html, --charts, --chart and --positions"};
  if ((args.Has("html") || args.Has("charts") || args.Has("chart")) && args.Has("save"))
    throw TUsageError{"--save writes the table or, with --positions, the positions: not with a page or a chart"};
  if (args.Has("positions") && !args.Has("save")) throw TUsageError{"--positions LINK needs --save FILE"};
  if (args.Has("chart") != args.Has("jpeg")) throw TUsageError{"--chart LINK and --jpeg FILE go together"};
  if (args.Has("size") && !args.Has("chart")) throw TUsageError{"--size needs --chart LINK"};
  // The ranges only apply to the two page outputs.
  if ((args.Has("items") || args.Has("group-range")) && !args.Has("html") && !args.Has("charts"))
    throw TUsageError{"--items and --group-range choose the rows of --html or --charts"};
  if (args.Has("by-query") && args.Has("data-type")) throw TUsageError{"--data-type applies to items by hit text, not --by-query"};
  if (args.Has("groups") && !dist) throw TUsageError{"--groups needs --distribution"};
  if (args.Has("tfidf") && !dist) throw TUsageError{"--tfidf needs --distribution"};
  CheckFilterFlags(args);
  const std::string sort = AsciiLower(args.Value("sort", "freq"));
  const std::string value = AsciiLower(args.Value("value", "freq"));
  // --sort and --value are checked in one loop. Only --sort may be "term".
  for (const auto& [option, key] : {std::pair{std::string("--sort"), sort}, {std::string("--value"), value}}) {
    // rfind at position 0 tests only whether the key starts with "group:".
    const bool group = key.rfind("group:", 0) == 0;
    if (key != "term" && key != "freq" && key != "count" && key != "tfidf" && !group)
      throw TUsageError{option + " is " + (option == "--sort" ? "term, " : "") + "freq, count, tfidf or group:G"};
    if (option == "--value" && key == "term") throw TUsageError{"--value is freq, count, tfidf or group:G"};
    // The count, tfidf and group keys exist only with --distribution.
    if ((key == "count" || key == "tfidf" || group) && !dist)
      throw TUsageError{option + " " + key + " needs --distribution"};
  }
  if (args.Has("value") && !args.Has("min") && !args.Has("max")) throw TUsageError{"--value needs --min F or --max F"};
  // The defaults 0 and -1 are only used when --min or --max is given.
  const float minimum = NumberOption(args, "min", 0), maximum = NumberOption(args, "max", -1);
  TChartSize size = kNarrowChart;
  if (args.Has("size")) {
    const std::string s = AsciiLower(args.Value("size"));
    if (s != "narrow" && s != "wide") throw TUsageError{"--size is narrow or wide"};
    size = s == "wide" ? kWideChart : kNarrowChart;
  }
  const bool charts = args.Has("charts");
  // The charts page defaults to fewer rows and groups than the table page: 1-50 items and 1-10
  // groups against 1-200 and 1-20.
  const auto items = RangeOption(args, "items", {1, charts ? 50 : 200});
  const auto groupRange = RangeOption(args, "group-range", {1, charts ? 10 : 20});

  TProgressBar bar;
  TSearchSession session(args, bar);
  // No data type is read for --by-query, and CmdStats rejects --data-type given with it.
  const std::string dataType = args.Has("by-query") ? std::string() : DataTypeOption(args, session);
  const TStrList groups = GroupSettingsOption(args, session);
  const std::string pattern = FilterOption(args, session);
  // The query runs only after every option has been checked and the groups and filter have been
  // read.
  const TSeggedSearchOper& search = session.Run(args, bar);
  if (search.HitCount() == 0) {
    std::cerr << "0 hit(s)\n";
    return 0;
  }
  TCorpus& corpus = *session.Opened().corpus;
  // Punctuation tokens count toward the corpus size unless --no-count-punctuation is given. base
  // lives until the command ends.
  const TAttachedBaseInfo base(corpus, !args.Has("no-count-punctuation"), bar);

  TStatSettings settings;
  settings.ByQueryItem = args.Has("by-query");
  if (!settings.ByQueryItem) settings.DataType = DataTypeFromText(dataType);
  settings.ShowTfIdf = args.Has("tfidf");
  settings.Distribution = dist;
  // The settings point at the local groups, which stay alive for the rest of the command.
  settings.GroupSettings = &groups;
  settings.Lemma = session.Lemma();
  settings.Category = session.Category();
  const std::unique_ptr<TStatistics> made = MakeStatistics(search, settings, TIntArr{}, &bar);
  TStatistics& st = *made;

  if (args.Has("min") || args.Has("max")) {
    // The value keys are freq -1, count -2 and tfidf -3. group:G gives G-1 from GroupKey, so
    // group:1 is 0.
    const int32_t key = value == "freq" ? -1 : value == "count" ? -2 : value == "tfidf" ? -3 : GroupKey("--value", value, st);
    st.FilterByValue(key, minimum, maximum, &bar);
  }
  if (!pattern.empty()) {
    st.SetFilterCaseSensitive(args.Has("filter-case"));
    st.FilterByRegex(pattern, !args.Has("exclude"), &bar);
  }
  // The sort columns are term 0, count 2, tfidf 4, and 1 with a group index for group:G. Freq is
  // the order as made, so it needs no sort.
  if (sort == "term") st.Sort(0, -1, &bar);
  else if (sort == "count") st.Sort(2, -1, &bar);
  else if (sort == "tfidf") st.Sort(4, -1, &bar);
  else if (sort != "freq") st.Sort(1, GroupKey("--sort", sort, st), &bar);

  // The group columns are used only when the distribution produced at least one group.
  const bool withGroups = dist && st.NumGroups() > 0;
  if (args.Has("html") || charts) {
    const std::string page = args.Value(charts ? "charts" : "html");
    st.SetInlineStyleSheet(!InProgramFolder(page));
    // Without groups, the group range starts at 0.
    const int32_t groupFrom = withGroups ? groupRange.first : 0;
    if (charts)
      st.WriteChartPage(page, items.first, items.second, groupFrom, groupRange.second, &bar);
    else
      st.WriteTablePage(page, items.first, items.second, groupFrom, groupRange.second, &bar);
  } else if (args.Has("chart")) {
    const std::string link = LinkOption("--chart", args.Value("chart"), st);
    // SaveChart returns false when the link has no hits, and this is reported as an error.
    if (!st.SaveChart(args.Value("jpeg"), link, size))
      throw EKorvelinError("--chart " + CutForMessage(link) + " has no hits: no chart was drawn");
  } else if (args.Has("positions")) {
    // The link is checked against the items and groups before the positions are saved to --save.
    st.SavePositions(args.Value("save"), LinkOption("--positions", args.Value("positions"), st));
  } else {
    // This is the default output: the saved table, with the distribution columns only when there
    // are groups.
    WriteTableOutput(st, withGroups, args, corpus);
  }
  // Counts the items left visible after filtering, plus the hit total.
  std::cerr << st.VisibleCount() << " item(s), " << st.HitTotal() << " hit(s)\n";
  return 0;
}

}  // namespace korvelin::cli
