// korvelin-cli ngrams, stats and conc --sample run as a user runs them; the
// counts they print are checked against counts made by other commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "CliRun.h"
#include "JpegDecode.h"
#include "TestUtil.h"
#include "foundation/Helpers.h"
#include "foundation/StrList.h"

namespace korvelin {
namespace {

using test::Cli;
using test::Fields;
using test::Lines;
using test::Quote;
using test::TRun;
using test::TTempDir;

// Both sample folders are quoted once here, so every command string below can splice them in as a
// single argument.
const std::string kEn = Quote(std::string(KV_SOURCE_DIR) + "/samples/en");
const std::string kZh = Quote(std::string(KV_SOURCE_DIR) + "/samples/zh");

// The hit count a command prints on stderr ("N hit(s)...").
int64_t HitCount(const TRun& r) { return StrToInt(r.err.substr(0, r.err.find(' '))); }

// Command lines that must fail with a message holding the given text.
struct TFailure {
  // The whole command after the program name, handed to Cli as one string; it is also printed with
  // each failed expectation so the broken case is named.
  std::string args;
  std::string message;
};
// Takes a C array by reference so callers can declare their cases as a local brace list. Each case
// must end with a nonzero status and must have the expected text somewhere on stderr.
template <size_t N>
void ExpectFailures(const TFailure (&cases)[N], const TTempDir& tmp) {
  for (const auto& c : cases) {
    TRun r = Cli(c.args, tmp);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

// The items of a printed list: term -> the fields after it.
std::map<std::string, std::vector<std::string>> Items(const TStrList& lines) {
  std::map<std::string, std::vector<std::string>> items;
  // Starts at 4 because a printed list opens with four head lines: the column header, then Size,
  // Hit(s) and Item(s), as the first test checks. The map orders terms by byte value rather than
  // by printed order, and a repeated term keeps only the fields of its last line.
  for (int i = 4; i < lines.Count(); ++i) {
    auto f = Fields(lines[i]);
    // The term is copied before the erase, because erase shifts the remaining fields forward.
    const std::string term = f[0];
    f.erase(f.begin());
    items[term] = f;
  }
  return items;
}

TEST(CliNgrams, AWordListOfTheSamplesCountsWhatSearchFinds) {
  TTempDir tmp;
  // With no -n the list is of single words.
  TRun r = Cli("ngrams " + kEn, tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  // More than 100 lines, so the loops below check a real list and not an empty or head-only one.
  ASSERT_GT(lines.Count(), 100);
  EXPECT_EQ(lines[0], "Term(s)\tFreq.");
  // Size is the token total with punctuation, as info counts it.
  TRun info = Cli("info " + kEn, tmp);
  // The trailing newline pins the whole number. Without it, a Size of 123 would also match a
  // "Tokens:\t1234" line.
  EXPECT_NE(info.out.find("Tokens:\t" + Fields(lines[1])[1] + "\n"), std::string::npos) << lines[1];
  EXPECT_EQ(Fields(lines[2])[0], "Hit(s)");
  EXPECT_EQ(Fields(lines[3])[0], "Item(s)");
  // The item count is the number of lines after the four head lines.
  EXPECT_EQ(StrToInt(Fields(lines[3])[1]), lines.Count() - 4);
  // Descending frequencies; punctuation and numbers gone.
  int64_t previous = INT64_MAX, sum = 0;
  for (int i = 4; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    const int64_t freq = StrToInt(f[1]);
    EXPECT_LE(freq, previous) << lines[i];
    previous = freq;
    sum += freq;
    // A punctuation mark or a digit anywhere in a term counts as a failure, not only at its start.
    EXPECT_EQ(f[0].find_first_of(",.;:!?0123456789"), std::string::npos) << f[0];
  }
  // Hit(s) is the sum of the item frequencies. It is not Size, which also counts punctuation.
  EXPECT_EQ(StrToInt(Fields(lines[2])[1]), sum);
  // A word's frequency is the number of hits a search for it finds (case
  // ignored by both).
  const auto items = Items(lines);
  for (const char* word : {"the", "Alice", "time"}) {
    TRun s = Cli("search " + kEn + " " + word, tmp);
    ASSERT_EQ(s.status, 0) << s.err;
    // The list may print a word in another case than the query, for example "alice" for "Alice",
    // so both are upper-cased before comparing.
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const auto& kv) { return AsciiUpper(kv.first) == AsciiUpper(word); });
    ASSERT_NE(it, items.end()) << word;
    // Items has already removed the term, so field 0 is the frequency.
    EXPECT_EQ(StrToInt(it->second[0]), HitCount(s)) << word;
  }

  // --save writes the very bytes the terminal gets with --raw-bytes.
  const std::string saved = tmp / "list.txt";
  // Bigrams are used here, so the saved bytes are compared on a list other than the default one.
  ASSERT_EQ(Cli("ngrams " + kEn + " -n 2 --save " + Quote(saved), tmp).status, 0);
  TRun raw = Cli("ngrams " + kEn + " -n 2 --raw-bytes", tmp);
  EXPECT_EQ(raw.out, test::ReadAll(saved));
}

TEST(CliNgrams, LengthSortFiltersAndCase) {
  TTempDir tmp;
  // The list keeps bigrams seen 20 times or more, drops those matching '^a ', and sorts by term.
  TRun r = Cli("ngrams " + kEn + " -n 2 --sort term --min 20 --filter '^a ' --exclude", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  ASSERT_GT(lines.Count(), 10);
  for (int i = 4; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    // Exactly one space means exactly two tokens.
    EXPECT_EQ(std::count(f[0].begin(), f[0].end(), ' '), 1) << f[0];
    EXPECT_GE(StrToInt(f[1]), 20);
    // The term is lowered before the prefix test, so the test also expects no item beginning with
    // "A " to survive the filter.
    EXPECT_NE(AsciiLower(f[0]).rfind("a ", 0), 0u) << f[0];
    if (i > 4) {
      // The comparison is strict and ignores case, so no two adjacent items may be equal or out of
      // order under that rule.
      EXPECT_LT(CompareStrings(Fields(lines[i - 1])[0], f[0], false), 0);
    }
  }
  // With --case "The" and "the" are two items; numbers kept on request.
  TRun cased = Cli("ngrams " + kEn + " --case --keep-numbers", tmp);
  const auto items = Items(Lines(cased.out));
  // Both spellings must be present as separate items.
  EXPECT_TRUE(items.count("The") && items.count("the"));
  // At least one item must start with a digit.
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& kv) { return isdigit(kv.first[0]); }));
}

TEST(CliNgrams, RawChineseCharacterPairsHaveNoSpace) {
  TTempDir tmp;
  TRun r = Cli("ngrams " + kZh + " -n 2", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto items = Items(Lines(r.out));
  const std::string baoyu = "\xE5\xAE\x9D\xE7\x8E\x89";  // two characters, UTF-8
  ASSERT_TRUE(items.count(baoyu));
  TRun s = Cli("search " + kZh + " " + baoyu, tmp);
  // The pair's frequency must equal the hit count of a plain search for it.
  EXPECT_EQ(StrToInt(items.at(baoyu)[0]), HitCount(s));
  // Raw Chinese bigrams are printed run together, so no term of the list holds a space.
  for (const auto& [term, rest] : items) EXPECT_EQ(term.find(' '), std::string::npos);
  TRun chars = Cli("ngrams " + kZh + " --data-type char", tmp);
  ASSERT_EQ(chars.status, 0) << chars.err;
  // A term whose first UTF-8 character spans the whole string is exactly one character long.
  for (const auto& [term, rest] : Items(Lines(chars.out))) EXPECT_EQ(Utf8CharLength(term, 0), term.size()) << term;
}

TEST(CliNgrams, DistributionOverFilesAndGroups) {
  TTempDir tmp;
  TRun r = Cli("ngrams " + kZh + " --distribution --min 100", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  const auto head = Fields(lines[0]);
  ASSERT_EQ(head.size(), 4u + 10u);  // term, freq, file count, TF-IDF, ten files
  EXPECT_EQ(head[2], "File Count");
  EXPECT_EQ(head[3], "TF-IDF");
  EXPECT_EQ(head[4], "hongloumeng_01");
  for (int i = 4; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    int64_t sum = 0, files = 0;
    // Columns from index 4 on are per-file counts, one per sample file.
    for (size_t k = 4; k < f.size(); ++k) {
      sum += StrToInt(f[k]);
      // The comparison adds 1 for each file with a nonzero count.
      files += StrToInt(f[k]) > 0;
    }
    EXPECT_EQ(sum, StrToInt(f[1])) << lines[i];
    EXPECT_EQ(files, StrToInt(f[2])) << lines[i];
    // The point must sit five places from the end. For example, "0.1234" has size 6 and its point
    // at index 1, which is 6 - 5.
    EXPECT_EQ(f[3].find('.'), f[3].size() - 5) << f[3];  // four decimals
  }
  // Groups from a UTF-8 file: captions, and files counted in every group they match.
  const std::string groups =
      tmp.Write("groups.txt", "0[1-5]$=First (\xE5\x89\x8D\xE4\xBA\x94\xE5\x9B\x9E)\nhongloumeng=All\n");
  // The group file holds pattern=caption lines. The header below shows only "First", the caption
  // before its bracketed part.
  TRun g = Cli("ngrams " + kZh + " --distribution --groups " + Quote(groups), tmp);
  ASSERT_EQ(g.status, 0) << g.err;
  const TStrList gl = Lines(g.out);
  EXPECT_EQ(gl[0], "Term(s)\tFreq.\tFile Count\tTF-IDF\tFirst\tAll");
  const auto items = Items(gl);
  for (const auto& [term, f] : items) {
    // Every file name matches "hongloumeng", so the last field (All) repeats the total frequency
    // in field 0.
    EXPECT_EQ(f[4], f[0]) << term;  // every file is in "All"
    // A group of some files never counts more than the total.
    EXPECT_LE(StrToInt(f[3]), StrToInt(f[0]));
  }
  TRun bad = Cli("ngrams " + kZh + " --groups " + Quote(groups), tmp);
  // Status 2 marks a usage error, unlike status 1 for a search with no hits further on.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--groups needs --distribution"), std::string::npos) << bad.err;
}

TEST(CliNgrams, DataTypesOfATaggedCorpusAndMistakes) {
  TTempDir tmp;
  // AT occurs three times (The, the, A), NN three times (cat, mat, dog) and "." twice.
  tmp.Write("tagged/a.txt", "The_AT cat_NN sat_VBD on_IN the_AT mat_NN ._.\nA_AT dog_NN sat_VBD ._.\n");
  const std::string folder = Quote(tmp / "tagged");
  // --keep-punctuation keeps "." as an item of its own.
  TRun pos = Cli("ngrams " + folder + " --data-type pos --keep-punctuation", tmp);
  ASSERT_EQ(pos.status, 0) << pos.err;
  const auto items = Items(Lines(pos.out));
  EXPECT_EQ(items.at("AT")[0], "3");
  EXPECT_EQ(items.at("NN")[0], "3");
  EXPECT_EQ(items.at(".")[0], "2");
  TRun wordPos = Cli("ngrams " + folder + " --data-type word_pos -n 2", tmp);
  // word_pos keeps whole tokens, tag included, in the gram.
  EXPECT_EQ(Items(Lines(wordPos.out)).at("sat_VBD on_IN")[0], "1");

  const TFailure cases[] = {
      {"ngrams " + kEn + " -n 11", "-n needs a whole number from 1 to 10"},
      {"ngrams " + kEn + " --data-type POS", "--data-type \"POS\" is not offered for this corpus (Word, Lemma)"},
      {"ngrams " + folder + " --data-type POSCategory", "--data-type POSCategory needs a POS-category list: --pos-list FILE"},
      {"ngrams " + kEn + " --sort size", "--sort is freq or term"},
      {"ngrams " + kEn + " --exclude", "--exclude needs --filter EXPR"},
      {"ngrams " + kEn + " --min lots", "--min needs a number"},
  };
  ExpectFailures(cases, tmp);
  // The longest line has 7 tokens, so no 9-gram exists and the command reports no hits with status
  // 1.
  TRun none = Cli("ngrams " + folder + " -n 9", tmp);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("No hit returned!"), std::string::npos) << none.err;
}

TEST(CliStats, ItemsOfASearchCountItsHits) {
  TTempDir tmp;
  // The query is an alternation of two words, so the items are the hit texts "the" and "a".
  TRun r = Cli("stats " + kEn + " 'the|a' --no-smart", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  // The output is the four head lines plus one line per item.
  ASSERT_EQ(lines.Count(), 6);
  const auto items = Items(lines);
  // Recounted from the search's own hit lines.
  TRun s = Cli("search " + kEn + " 'the|a' --no-smart", tmp);
  std::map<std::string, int64_t> counts;
  const TStrList hits = Lines(s.out);
  // Field 5 of a search line is the hit text; it is lowered so "The" and "the" fall into one
  // count.
  for (int i = 0; i < hits.Count(); ++i) ++counts[AsciiLower(Fields(hits[i])[5])];
  EXPECT_EQ(StrToInt(items.at("the")[0]), counts["the"]);
  EXPECT_EQ(StrToInt(items.at("a")[0]), counts["a"]);
  // Hit(s) equals the number of lines the search printed.
  EXPECT_EQ(Fields(lines[2])[1], std::to_string(hits.Count()));
  EXPECT_EQ(Fields(lines[4])[0], "the");  // by frequency

  // One item per query item, with the distribution, sorted by file count.
  const std::string batch = tmp.Write("batch.txt", "Alice\nthe Queen\nzzz\n");
  // The batch has three queries. --by-query makes one item per query, and --sort count orders the
  // items by file count.
  TRun q = Cli("stats " + kEn + " --batch " + Quote(batch) + " --by-query --distribution --tfidf --sort count", tmp);
  ASSERT_EQ(q.status, 0) << q.err;
  const TStrList ql = Lines(q.out);
  EXPECT_EQ(Fields(ql[4])[0], "the Queen");
  EXPECT_EQ(Fields(ql[5])[0], "Alice");
  EXPECT_EQ(Fields(ql[6])[0], "zzz");
  // A query without hits still gets its row, with frequency 0.
  EXPECT_EQ(Fields(ql[6])[1], "0");
  // With --tfidf the fourth header field is the TF-IDF column.
  EXPECT_EQ(Fields(ql[0])[3], "TF-IDF");
  TRun alice = Cli("search " + kEn + " Alice", tmp);
  // The "Alice" row must carry the hit count of a plain search for Alice.
  EXPECT_EQ(Fields(ql[5])[1], std::to_string(HitCount(alice)));
}

TEST(CliStats, PagesChartsAndPositions) {
  TTempDir tmp;
  const std::string page = tmp / "stat.htm";
  TRun table = Cli("stats " + kEn + " 'the|a' --no-smart --distribution --html " + Quote(page), tmp);
  ASSERT_EQ(table.status, 0) << table.err;
  const std::string html = test::ReadAll(page);
  // The title records the shown ranges of rows and columns.
  EXPECT_NE(html.find("<title>table (1-2/2) (1-3/3)</title>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"k\"><nobr>the</nobr></td>"), std::string::npos);

  const std::string charts = tmp / "charts.htm";
  TRun c = Cli("stats " + kEn + " 'the|a' --no-smart --charts " + Quote(charts), tmp);
  ASSERT_EQ(c.status, 0) << c.err;
  // The charts page links images written under tmp/ in the run's working folder.
  EXPECT_NE(test::ReadAll(charts).find("<img src=\"tmp/all.jpg\"/>"), std::string::npos);
  const test::TDecoded all = test::DecodeJpeg(test::ReadAll(tmp / "tmp/all.jpg"));
  ASSERT_TRUE(all.ok);
  EXPECT_EQ(all.width, 360);  // without groups the charts are wide

  const std::string jpeg = tmp / "one.jpg";
  // With one chart named, the test expects a small image of 120 by 40, against the 360-wide charts
  // above.
  TRun one = Cli("stats " + kEn + " Alice --distribution --chart 'r0&f0' --jpeg " + Quote(jpeg), tmp);
  ASSERT_EQ(one.status, 0) << one.err;
  const test::TDecoded narrow = test::DecodeJpeg(test::ReadAll(jpeg));
  EXPECT_EQ(narrow.width, 120);
  EXPECT_EQ(narrow.height, 40);

  const std::string pos = tmp / "pos.txt";
  // --positions writes the hit positions of item r0 to the saved file.
  TRun p = Cli("stats " + kEn + " Alice --positions r0 --save " + Quote(pos), tmp);
  ASSERT_EQ(p.status, 0) << p.err;
  TStrList pl;
  pl.LoadFromFile(pos);
  EXPECT_EQ(pl[0], "Term:\tAlice");
  // The file has three head lines and then one line per hit, so the hit count is Count() - 3.
  EXPECT_EQ(pl[2], "Hit:\t" + std::to_string(pl.Count() - 3));
  // The position lines must come in string order.
  EXPECT_TRUE(std::is_sorted(pl.Items().begin() + 3, pl.Items().end()));

  const TFailure cases[] = {
      {"stats " + kEn + " Alice --sort count", "--sort count needs --distribution"},
      {"stats " + kEn + " Alice --chart r5 --jpeg " + Quote(jpeg), "--chart r5: the items are r0 to r0"},
      {"stats " + kEn + " Alice --chart f1 --jpeg " + Quote(jpeg), "--chart f1 needs --distribution"},
      {"stats " + kEn + " Alice --positions all", "--positions LINK needs --save FILE"},
      {"stats " + kEn + " Alice --by-query --data-type pos", "--data-type applies to items by hit text"},
  };
  ExpectFailures(cases, tmp);
}

TEST(CliConc, SampleLinesBecomeTheResult) {
  TTempDir tmp;
  TRun all = Cli("conc " + kEn + " Alice", tmp);
  ASSERT_EQ(all.status, 0) << all.err;
  const TStrList allLines = Lines(all.out);
  // n is the size of the whole concordance, the population the samples are drawn from.
  const int n = allLines.Count();
  ASSERT_GT(n, 100);

  // Equal intervals: rows 1, 1 + step, ... of the whole concordance.
  TRun equal = Cli("conc " + kEn + " Alice --sample 10 --sample-mode equal", tmp);
  ASSERT_EQ(equal.status, 0) << equal.err;
  // stderr gives the sample size and the population size in this exact form.
  EXPECT_EQ(equal.err, "10 hit(s) in " + std::to_string(n) + " result(s).\n");
  const TStrList eq = Lines(equal.out);
  ASSERT_EQ(eq.Count(), 10);
  for (int k = 0; k < 10; ++k) {
    auto got = Fields(eq[k]);
    // The step is n / 10 in integer division. For example, n = 395 gives a step of 39 and rows 0,
    // 39, ..., 351.
    auto want = Fields(allLines[k * (n / 10)]);
    // Sampled rows are renumbered from 1, so the number is checked apart from the rest of the
    // line.
    EXPECT_EQ(got[0], std::to_string(k + 1));
    got.erase(got.begin());
    want.erase(want.begin());
    EXPECT_EQ(got, want) << k;
  }

  // Random samples: the same seed draws the same lines, another seed others.
  const std::string plot = tmp / "plot.jpg";
  // --plot writes a 300 by 80 JPEG but must not change the lines printed.
  TRun a = Cli("conc " + kEn + " Alice --sample 20 --seed 11 --plot " + Quote(plot), tmp);
  TRun b = Cli("conc " + kEn + " Alice --sample 20 --seed 11", tmp);
  TRun other = Cli("conc " + kEn + " Alice --sample 20 --seed 12", tmp);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  // Another seed must draw other lines.
  EXPECT_NE(a.out, other.out);
  const test::TDecoded d = test::DecodeJpeg(test::ReadAll(plot));
  EXPECT_EQ(d.width, 300);
  EXPECT_EQ(d.height, 80);
  // Sorted afterwards: the same lines in the order of their right word.
  TRun sorted = Cli("conc " + kEn + " Alice --sample 20 --seed 11 --sort R1", tmp);
  // Cuts each line's leading row number at the first tab and sorts the rest, so the comparison
  // ignores both order and numbering.
  auto bodies = [](const TStrList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l[i].substr(l[i].find('\t')));
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(bodies(Lines(sorted.out)), bodies(Lines(a.out)));
  // The same lines, but in another order.
  EXPECT_NE(Lines(sorted.out).Items(), Lines(a.out).Items());

  // A sample larger than the result is the whole result; filtered lines are the population.
  TRun big = Cli("conc " + kEn + " Alice --sample 100000", tmp);
  EXPECT_EQ(big.err, std::to_string(n) + " hit(s) in " + std::to_string(n) + " result(s).\n");
  TRun filtered = Cli("conc " + kEn + " Alice --filter said --sample 3 --seed 1", tmp);
  TRun filterOnly = Cli("conc " + kEn + " Alice --filter said", tmp);
  // The population is the count left after --filter, not the full concordance.
  EXPECT_EQ(filtered.err, "3 hit(s) in " + std::to_string(HitCount(filterOnly)) + " result(s).\n");
  TRun one = Cli("conc " + kEn + " Cheshire --filter Mouse --sample 1", tmp);
  EXPECT_NE(one.status, 0);
  // An unknown mode is rejected with a message listing the three modes.
  TRun mode = Cli("conc " + kEn + " Alice --sample 3 --sample-mode any", tmp);
  EXPECT_NE(mode.err.find("--sample-mode is random, equal or blended"), std::string::npos) << mode.err;
}

}  // namespace
}  // namespace korvelin
