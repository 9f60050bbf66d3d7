// korvelin-cli conc: the concordance of a search, filtered, sampled and
// sorted as on the Concordance tab, written as the saved text, as a KWIC page
// or as the paragraph page of one hit.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <memory>

#include "CliArgs.h"
#include "Commands.h"
#include "Common.h"
#include "Lists.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "concordance/Display.h"
#include "concordance/DisplaySettings.h"
#include "concordance/Sample.h"
#include "concordance/SortLevels.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"
#include "query/Search.h"
#include "query/SmartInput.h"

namespace korvelin::cli {

namespace {

// Sort types as typed on the command line, to the texts of the type combos.
std::string TypeText(const std::string& typed) {
  // The comparison ignores ASCII case, so "Lemma", "LEMMA" and "lemma" all give "Lemma". "char"
  // gives the same combo text as "word", and "tag" the same as "pos". ParseSortLevels passes the
  // returned text on to DataTypeFromText.
  const std::string t = AsciiLower(typed);
  if (t == "word" || t == "char") return "Word";
  if (t == "pos" || t == "tag") return "POS";
  if (t == "lemma") return "Lemma";
  if (t == "poscategory" || t == "category") return "POSCategory";
  if (t == "word_pos" || t == "token") return "Word_POS";
  throw TUsageError{"--sort: unknown sort type \"" + CutForMessage(typed) + "\" (word, pos, lemma, category or word_pos)"};
}

// "R1:word,L1:pos" to sort levels; a level without a type sorts by word.
TSortInfoArr ParseSortLevels(const std::string& text) {
  // Because the loop runs while start <= text.size(), an empty text or a trailing comma yields one
  // more empty item, which the item.empty() test skips. For example, "R1:word," gives a single
  // level.
  TSortInfoArr levels;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    // When no comma follows, the length handed to substr is npos, which takes the rest of the
    // text.
    const std::string item(Trim(std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start)));
    if (!item.empty()) {
      const size_t colon = item.find(':');
      const std::string loc = item.substr(0, colon);
      // An item without a colon keeps the whole item as the position and sorts it by word. For
      // example, "L2" becomes L2 by word.
      const std::string type = colon == std::string::npos ? "word" : item.substr(colon + 1);
      // Only the first letter of the position is normalised. "node" in any case becomes "Node",
      // and any other position gets its first letter upper-cased, so "r1" becomes "R1".
      // SortLevelFromLocation then decides whether the result is a known position.
      std::string location = loc;
      if (AsciiLower(loc) == "node") location = "Node";
      else if (!loc.empty()) location[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(loc[0])));
      // TypeText throws on an unknown type before the position is looked up. An item with both
      // parts wrong therefore reports its type.
      const auto level = SortLevelFromLocation(location, DataTypeFromText(TypeText(type)));
      if (!level) throw TUsageError{"--sort: unknown sort position \"" + CutForMessage(loc) + "\" (L1..L10, Node, R1..R10)"};
      levels.push_back(*level);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The count is checked only after every item has parsed. Eight valid levels fail here, but a bad
  // ninth item fails first with its own message.
  if (levels.size() > 7) throw TUsageError{"--sort takes at most seven levels"};
  return levels;
}

// Builds a bit set of scLeft, scNode and scRight from a comma list. Every item must name a side,
// so an empty text, a doubled comma or a trailing comma throws. A repeated side only sets its bit
// again.
uint8_t ParseScope(const std::string& text) {
  uint8_t scope = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string side = AsciiLower(Trim(std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start)));
    if (side == "left") scope |= scLeft;
    else if (side == "center" || side == "node") scope |= scNode;
    else if (side == "right") scope |= scRight;
    else throw TUsageError{"--scope takes left, center and right, separated by commas"};
    // The loop ends after the item that has no comma after it.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return scope;
}

uint8_t ParseMode(const std::string& typed) {
  // Each mode is trimmed here, so "word, pos ,word" is accepted by the --modes split in CmdConc.
  const std::string t = AsciiLower(Trim(typed));
  if (t == "word" || t == "char") return dmWord;
  if (t == "pos" || t == "tag") return dmTag;
  if (t == "word_pos") return dmWordTag;
  throw TUsageError{"--modes: a display mode is word, pos or word_pos"};
}

// The rows of the output: the result list, or all hits when there is none.
int32_t RowCount(const TSeggedDisplay& display, const TIntArr& result) {
  // The result list is empty when no filter, sample or sort was applied, so the rows are then the
  // hits 0..HitCount()-1 in search order. CmdConc throws whenever a filter or sort leaves nothing,
  // so an empty list here always means "all hits".
  return result.empty() ? display.HitCount() : static_cast<int32_t>(result.size());
}

// The saved text (row number, file, left, " node ", right; CR LF) of the
// rows, streamed to standard output: UTF-8 with file names as the file
// system has them, or, with raw bytes, the very bytes of the saved file.
void WriteSavedText(TSeggedDisplay& display, const TIntArr& result, bool raw) {
  const TCorpus& corpus = display.Search().Corpus();
  const int32_t rows = RowCount(display, result);
  TStdout out;
  std::string& row = out.Buffer();
  // Built once for the whole output; raw chooses between file names as UTF-8 and the file's own
  // bytes.
  const TFileNameFields names(corpus, raw);
  std::string sides;
  for (int32_t k = 0; k < rows; ++k) {
    // k is the output row and h is the hit it shows. With result [7, 3], row 1 shows hit 7 and row
    // 2 shows hit 3, so row numbers always run from 1 in result order.
    const int32_t h = result.empty() ? k : result[static_cast<size_t>(k)];
    AppendInt(row, k + 1);
    row += '\t';
    row += names(display.Search().Hit(h).FileIndex);
    row += '\t';
    // The buffer is reused across rows. It is cleared so that AppendSavedSides holds only this
    // hit's sides before they are converted as a whole.
    sides.clear();
    display.AppendSavedSides(sides, h);
    AppendForTerminal(row, sides, corpus, raw);
    // Rows end in CR LF, as in the saved file, even on standard output.
    row += "\r\n";
    out.RowDone();
  }
}

// Page N holds rows (N-1)*100+1 to N*100. For example, page 3 holds rows 201 to 300.
constexpr int32_t kPageRows = 100;

// The sampling asked for with --sample, --sample-mode and --seed.
struct TSampleChoice {
  int32_t size = 0;  // 0: no sample
  uint8_t mode = smRandom;
  // Stays empty without --seed, and is handed to TSampleOper as it is.
  std::optional<uint64_t> seed;
};

TSampleChoice SampleOptions(const TArgs& args) {
  TSampleChoice c;
  // A size of 0 tells CmdConc not to sample. CmdConc has already rejected --sample-mode and --seed
  // given without --sample.
  if (!args.Has("sample")) return c;
  c.size = args.IntValue("sample", 0, 1, 2147483647);
  const std::string mode = AsciiLower(args.Value("sample-mode", "random"));
  // The mode is compared after lower-casing, so "Equal" is accepted.
  if (mode == "random") c.mode = smRandom;
  else if (mode == "equal") c.mode = smEqual;
  else if (mode == "blended") c.mode = smBlended;
  else throw TUsageError{"--sample-mode is random, equal or blended"};
  if (args.Has("seed")) {
    const std::string text(Trim(args.Value("seed")));
    uint64_t seed = 0;
    // For an unsigned type, from_chars reads only decimal digits with no sign. It fails with
    // result_out_of_range above 18446744073709551615. The end check rejects trailing text such as
    // "12x", while "0" is a valid seed.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      throw TUsageError{"--seed needs a whole number from 0"};
    c.seed = seed;
  }
  return c;
}

}  // namespace

int CmdConc(const std::vector<std::string>& argv) {
  // The command takes every search option plus its own options.
  std::set<std::string> flags = SearchFlags();
  flags.insert("exclude");
  std::set<std::string> valued = SearchValued();
  for (const char* v : {"sort", "filter", "scope", "modes", "save", "html", "page", "paragraph", "sample",
                        "sample-mode", "seed", "plot"})
    valued.insert(v);
  TArgs args(argv, flags, valued);
  // All the option combinations are checked before the corpus is opened, so a usage error costs no
  // search.
  if (args.Has("paragraph") && !args.Has("html")) throw TUsageError{"--paragraph needs --html FILE"};
  if (args.Has("page") && !args.Has("html")) throw TUsageError{"--page needs --html FILE"};
  if (args.Has("paragraph") && args.Has("page")) throw TUsageError{"choose --page or --paragraph, not both"};
  if (args.Has("html") && args.Has("save")) throw TUsageError{"choose --html or --save, not both"};
  // --exclude and --scope only modify --filter.
  for (const char* needsFilter : {"exclude", "scope"})
    if (args.Has(needsFilter) && !args.Has("filter"))
      throw TUsageError{std::string("--") + needsFilter + " needs --filter EXPR"};
  // --sample-mode, --seed and --plot only modify --sample.
  for (const char* needsSample : {"sample-mode", "seed", "plot"})
    if (args.Has(needsSample) && !args.Has("sample"))
      throw TUsageError{std::string("--") + needsSample + " needs --sample N"};
  const TSampleChoice sample = SampleOptions(args);
  // The upper bound keeps page * kPageRows within int32_t.
  const int page = args.IntValue("page", 1, 1, 2147483647 / kPageRows);
  // This is read even without --paragraph; the default of 1 is then unused.
  const int paragraph = args.IntValue("paragraph", 1, 1, 2147483647);

  TProgressBar bar;
  TSearchSession session(args, bar);
  // Sort levels are parsed before the search, so a bad --sort fails without running the query.
  const TSortInfoArr levels = args.Has("sort") ? ParseSortLevels(args.Value("sort")) : TSortInfoArr{};
  auto wants = [&](uint8_t type) {
    return std::any_of(levels.begin(), levels.end(), [&](const TSortInfo& l) { return l.DataType == type; });
  };
  // A category sort needs the session's POS-category list. Like --sort, this is checked before the
  // search runs.
  if (wants(dtPOSCategory) && !session.Category())
    throw EKorvelinError("--sort by category needs a POS-category list: --pos-list FILE");
  const TSeggedSearchOper& search = session.Run(args, bar);
  // With no hits, the command exits with status 0, writes no page or file, and prints only the
  // count.
  if (search.HitCount() == 0) {
    std::cerr << "0 hit(s)\n";
    return 0;
  }
  TCorpus& corpus = *session.Opened().corpus;
  const bool smart = !args.Has("no-smart");

  TDisplaySettings settings;
  settings.LeftSpan = session.Spans().first;
  settings.RightSpan = session.Spans().second;
  // Without --modes, the left context, node and right context are all shown as words.
  settings.LeftMode = settings.CenterMode = settings.RightMode = dmWord;
  if (args.Has("modes")) {
    const std::string m = args.Value("modes");
    // a and b are the first two commas. For "word,pos,word", a is 4 and b is 8, giving "word",
    // "pos" and "word". A fourth item stays inside the last part, so ParseMode rejects it.
    const size_t a = m.find(','), b = a == std::string::npos ? a : m.find(',', a + 1);
    if (a == std::string::npos || b == std::string::npos) throw TUsageError{"--modes takes three modes, as in word,word_pos,word"};
    settings.LeftMode = ParseMode(m.substr(0, a));
    settings.CenterMode = ParseMode(m.substr(a + 1, b - a - 1));
    settings.RightMode = ParseMode(m.substr(b + 1));
  }
  // Without --scope, the filter looks at the left context, node and right context.
  settings.Scope = args.Has("scope") ? ParseScope(args.Value("scope")) : (scLeft | scNode | scRight);
  // One --case governs both the filter and the sort.
  settings.CaseSensitive = settings.SortCaseSensitive = args.Has("case");
  settings.SortLevels = levels;
  settings.Lemma = session.Lemma();
  settings.POSCategory = session.Category();
  // A lemma sort without a lemma list falls back to the lemma embedded in the corpus.
  if (wants(dtLemma) && !settings.Lemma) settings.Lemma = session.EmbeddedLemma();

  TSeggedDisplay display(&search);
  ApplyDisplaySettings(display, settings);
  // A page written inside the program folder gets no inline style sheet; a page written anywhere
  // else does.
  if (args.Has("html")) display.SetInlineStyleSheet(!InProgramFolder(args.Value("html")));

  TIntArr result;
  std::string expression;
  const bool filtered = args.Has("filter");
  if (filtered) {
    // The typed filter is decoded in the session code page and adapted to the corpus. It is then
    // translated by smart input unless --no-smart is given.
    std::string text(Trim(TypedText(args.Value("filter"), "--filter", session.CodePage())));
    if (text.empty()) throw EKorvelinError("--filter needs an expression: it is blank");
    text = QueryForCorpus(corpus, text);
    expression = smart ? session.Translate(text) : text;
    // The empty list makes the filter run over all hits. true keeps the matching hits, and with
    // --exclude the rest are kept instead.
    result = display.Filter(expression, TIntArr{}, !args.Has("exclude"), &bar);
    // An empty result would later be read as "all hits", so a filter that keeps nothing stops
    // here.
    if (result.empty()) throw EKorvelinError("no hit passes --filter");
  }
  std::string sampled;
  if (sample.size > 0) {
    // The population is the result so far (all hits without a filter); the
    // sampled lines become the result, in drawing order.
    TIntArr population = result;
    if (population.empty()) FillRange(population, search.HitCount(), 0);
    // The check counts the lines in the population, not the sample size asked for.
    if (population.size() < 2)
      throw EKorvelinError("--sample needs a result of at least 2 lines: there is " + std::to_string(population.size()));
    TSampleOper sampler(sample.seed);
    sampler.SetMode(sample.mode);
    sampler.SetPopulation(static_cast<int32_t>(population.size()));
    // The draw is capped at the population size, so --sample 500 over 120 lines draws 120.
    sampler.Draw(std::min<int32_t>(sample.size, static_cast<int32_t>(population.size())));
    result.clear();
    // Sample() gives positions in the population, and these are turned back into hit numbers. For
    // example, position 3 of [7, 12, 30, 41] is hit 41.
    for (const int32_t p : sampler.Sample()) result.push_back(population[static_cast<size_t>(p)]);
    if (args.Has("plot")) sampler.Plot(args.Value("plot"), kBigSamplePlotSize, true);
    // This suffix is added to the hit count on standard error.
    sampled = " in " + std::to_string(population.size()) + " result(s).";
  }
  if (!levels.empty()) {
    // The current list is sorted when a filter or sample made one; otherwise the empty list stands
    // for all hits. An empty answer would be read as all hits, so that case throws.
    result = display.Sort(filtered || sample.size > 0 ? result : TIntArr{}, &bar);
    if (result.empty()) throw EKorvelinError("no hit has a token at the --sort positions");
  }
  const int32_t rows = RowCount(display, result);

  if (args.Has("paragraph")) {
    // --paragraph counts output rows from 1, not hit numbers. With the sorted result [9, 4, 5],
    // --paragraph 2 writes hit 4.
    if (paragraph > rows)
      throw EKorvelinError("hit " + std::to_string(paragraph) + " does not exist: there are " + std::to_string(rows));
    const int32_t hit = result.empty() ? paragraph - 1 : result[static_cast<size_t>(paragraph - 1)];
    display.WriteParagraph(args.Value("html"), hit);
  } else if (args.Has("html")) {
    // This rounds up: 250 rows give (250 + 99) / 100 = 3 pages.
    const int32_t pages = (rows + kPageRows - 1) / kPageRows;
    if (page > pages)
      throw EKorvelinError("page " + std::to_string(page) + " does not exist: there are " + std::to_string(pages) +
                           (pages == 1 ? " page" : " pages") + " of " + std::to_string(kPageRows) + " rows");
    // On the last page, to may lie beyond rows; for example, 250 rows on page 3 give 201 to 300.
    // The writers take to before from.
    const int32_t from = (page - 1) * kPageRows + 1, to = page * kPageRows;
    // Only a filter that keeps its matches gets the highlighted page, with the same expression
    // passed again. With --exclude, or with no filter, the plain page is written.
    if (filtered && !args.Has("exclude"))
      display.WriteHighlightedPage(args.Value("html"), expression, 0, 0, to, from, result, &bar);
    else
      display.WritePage(args.Value("html"), result, !levels.empty(), to, from, &bar);
  } else if (const std::string target = args.Value("save", "-"); target != "-") {
    display.SaveToText(target, result, &bar);
  } else {
    WriteSavedText(display, result, args.Has("raw-bytes"));
  }
  // Standard output is flushed before the summary goes to standard error.
  std::cout.flush();
  std::cerr << rows << " hit(s)" << sampled << "\n";
  return 0;
}

}  // namespace korvelin::cli
