// korvelin-cli colloc and keyness run as a user runs them; their counts are
// recounted from the output of search and ngrams, their scores checked
// against the measure functions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CliRun.h"
#include "TestUtil.h"
#include "collocation/Measures.h"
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

const std::string kEn = Quote(std::string(KV_SOURCE_DIR) + "/samples/en");
const std::string kZh = Quote(std::string(KV_SOURCE_DIR) + "/samples/zh");

// Splits on whitespace with operator>>, so runs of spaces or tabs give no empty tokens: " a  b "
// gives {"a", "b"}.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// Joins tokens[from, from + n), one space apart unless runTogether; the caller keeps from + n
// within the vector. For {"a", "b", "c"}, from 1, n 2 this gives "b c", or "bc" when run together.
std::string Join(const std::vector<std::string>& tokens, size_t from, size_t n, bool runTogether) {
  std::string out;
  for (size_t k = from; k < from + n; ++k) out += (out.empty() || runTogether ? "" : " ") + tokens[k];
  return out;
}

// The collocates of a search by hand: every run of n tokens inside the
// left and right contexts that search prints (reading order, spans as
// asked), counted by folded text; and the node frequency.
struct TWindows {
  // Key is the n-gram with ASCII letters folded to capitals; value counts its windows over both
  // sides of every hit.
  std::map<std::string, int64_t> conc;
  // One per row that search prints, which is the node frequency.
  int64_t hits = 0;
};
TWindows WindowsOfSearch(const std::string& folder, const std::string& query, int spans, int n, bool runTogether,
                         const TTempDir& tmp) {
  // Search rows carry the left context in field 6 and the right in field 7, cut to the same spans
  // colloc is given.
  TRun s = Cli("search " + folder + " " + query + " --spans " + std::to_string(spans) + "," + std::to_string(spans), tmp);
  EXPECT_EQ(s.status, 0) << s.err;
  TWindows w;
  const TStrList lines = Lines(s.out);
  for (int i = 0; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    // Each side is cut into n-grams on its own, so no counted run crosses the node; at() fails
    // loudly on a row with fewer than eight fields.
    for (const std::string& side : {f.at(6), f.at(7)}) {
      const auto t = Tokens(side);
      // Writing j + n <= size rather than j <= size - n keeps a side shorter than n from wrapping
      // the unsigned subtraction; such a side adds nothing. With 3 tokens and n = 2, j takes 0 and
      // 1, giving two n-grams.
      for (size_t j = 0; j + static_cast<size_t>(n) <= t.size(); ++j)
        ++w.conc[AsciiUpper(Join(t, j, static_cast<size_t>(n), runTogether))];
    }
    // Counts rows, not distinct matches.
    ++w.hits;
  }
  return w;
}

// term -> frequency of an ngrams list, folded.
std::map<std::string, int64_t> NgramFreqs(const std::string& folder, int n, const TTempDir& tmp) {
  // The same keep flags as the colloc runs, so both count the same terms.
  TRun r = Cli("ngrams " + folder + " -n " + std::to_string(n) + " --keep-punctuation --keep-numbers", tmp);
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, int64_t> freqs;
  const TStrList lines = Lines(r.out);
  // The first four lines are the list's head; terms start at index 4.
  for (int i = 4; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    // Folded key: two terms differing only in ASCII case land on one key, and the later row's
    // count is the one kept.
    freqs[AsciiUpper(f[0])] = StrToInt(f[1]);
  }
  return freqs;
}

// Command lines that must fail with a message holding the given text.
struct TFailure {
  std::string args;
  std::string message;
};
// Each case must exit non-zero and print the message on stderr as exactly one line.
void ExpectFailures(const std::vector<TFailure>& cases, const TTempDir& tmp) {
  for (const auto& c : cases) {
    TRun r = Cli(c.args, tmp);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// The head of a collocation file: its value after the caption.
std::string HeadValue(const TStrList& lines, int i) { return Fields(lines[i])[1]; }

// Checks, for unigrams and bigrams, the six head lines, that each row's Conc-Freq. matches the
// hand count of search windows and its Coll-Freq. matches ngrams, and that scores equal
// CalcLogLikelihood and come highest first.
TEST(CliColloc, CollocatesRecountFromSearchAndNgrams) {
  TTempDir tmp;
  // The corpus size in the head must appear as "Tokens:" in info's output.
  const TRun info = Cli("info " + kEn, tmp);
  for (const int n : {1, 2}) {
    TRun r = Cli("colloc " + kEn + " said --spans 3,3 -n " + std::to_string(n) + " --keep-punctuation --keep-numbers",
                 tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    const TStrList lines = Lines(r.out);
    ASSERT_GT(lines.Count(), 100);
    EXPECT_EQ(Fields(lines[0])[0], "Corpus Size:");
    EXPECT_NE(info.out.find("Tokens:\t" + HeadValue(lines, 0) + "\n"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2], "Left Span:\t3");
    EXPECT_EQ(lines[3], "Right Span:\t3");
    EXPECT_EQ(lines[4], "Search Term:\tsaid");
    EXPECT_EQ(lines[5], "Coll-Term(s)\tColl-Freq.\tConc-Freq.\tLog-Likelihood");
    const TWindows w = WindowsOfSearch(kEn, "said", 3, n, false, tmp);
    EXPECT_EQ(StrToInt(HeadValue(lines, 1)), w.hits);
    // One row per distinct window n-gram after the six head lines, so the row count equals the
    // number of keys.
    EXPECT_EQ(lines.Count() - 6, static_cast<int>(w.conc.size()));
    const auto corpus = NgramFreqs(kEn, n, tmp);
    // The middle value 6 equals the sum of the spans 3 + 3 used here; the hit count is the node
    // frequency from search.
    const TColBaseInfo base{StrToInt(HeadValue(lines, 0)), 6, w.hits};
    // Starting at INT64_MAX lets the first row pass the order check.
    int64_t previous = INT64_MAX;
    for (int i = 6; i < lines.Count(); ++i) {
      const auto f = Fields(lines[i]);
      const std::string key = AsciiUpper(f[0]);
      ASSERT_TRUE(w.conc.count(key)) << f[0];
      EXPECT_EQ(StrToInt(f[2]), w.conc.at(key)) << f[0];
      // at() fails if colloc printed a term the ngrams list lacks.
      EXPECT_EQ(StrToInt(f[1]), corpus.at(key)) << f[0];
      // The score is the measure of the printed counts, highest first.
      char want[32];
      std::snprintf(want, sizeof want, "%.4f", CalcLogLikelihood(StrToInt(f[2]), StrToInt(f[1]), base));
      EXPECT_EQ(f[3], want) << f[0];
      // Scores are compared as whole units of 1/10000 after rounding, so equal four-decimal prints
      // compare equal: "12.3456" becomes 123456.
      const int64_t key4 = std::llround(std::stod(f[3]) * 10000);
      EXPECT_LE(key4, previous);
      previous = key4;
    }
  }

  // --save writes the very bytes the terminal gets with --raw-bytes.
  const std::string saved = tmp / "coll.txt";
  ASSERT_EQ(Cli("colloc " + kEn + " said --spans 3,3 --save " + Quote(saved), tmp).status, 0);
  TRun raw = Cli("colloc " + kEn + " said --spans 3,3 --raw-bytes", tmp);
  EXPECT_EQ(raw.out, test::ReadAll(saved));
  // The raw stream keeps CRLF line ends, as the saved file does.
  EXPECT_NE(raw.out.find("\r\n"), std::string::npos);
}

TEST(CliColloc, MeasuresSortsFiltersAndRegexLists) {
  TTempDir tmp;
  const std::pair<const char*, const char*> measures[] = {
      {"mi", "MI"}, {"mi3", "MI3"}, {"dice", "Dice"}, {"t", "TScore"}, {"z", "ZScore"},
      {"loglog", "Loglog"}, {"ll", "Log-Likelihood"}, {"logdice", "logDice"}};
  for (const auto& [option, name] : measures) {
    // Each --measure option must name its score column by the caption paired with it.
    TRun r = Cli("colloc " + kEn + " Alice --spans 2,2 --count-span --measure " + option, tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out)[5], std::string("Coll-Term(s)\tColl-Freq.\tConc-Freq.\t") + name);
  }
  // Conc-Freq. 5 or more, terms of letters only, in term order.
  TRun r = Cli("colloc " + kEn + " Alice --spans 2,2 --value conc --min 5 --filter '^[a-z]+$' --sort term", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  TStrList lines = Lines(r.out);
  ASSERT_GT(lines.Count(), 10);
  for (int i = 6; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    EXPECT_GE(StrToInt(f[2]), 5);
    // npos means the term is letters only.
    EXPECT_EQ(f[0].find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    if (i > 6) {
      // Strictly increasing, so term order also shows no term printed twice.
      EXPECT_LT(CompareStrings(Fields(lines[i - 1])[0], f[0], false), 0);
    }
  }

  // A regex list: one row per line, blank lines skipped, an expression
  // holding brackets kept (the punctuation exclusion is for collocates);
  // recounted from the contexts search prints.
  const std::string list = tmp.Write("list.txt", "the\n\nAlice\n[Qq]ueen\n");
  // Four list lines, one blank, give three rows after the six head lines: nine in all.
  r = Cli("colloc " + kEn + " said --spans 3,3 --regex-list " + Quote(list) + " --sort term", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  lines = Lines(r.out);
  ASSERT_EQ(lines.Count(), 9);
  const TWindows w = WindowsOfSearch(kEn, "said", 3, 1, false, tmp);
  const auto corpus = NgramFreqs(kEn, 1, tmp);
  // Each expression maps to the folded word its matches count under in the windows; "Queen" and
  // "queen" both fold to QUEEN.
  const std::map<std::string, std::string> word = {{"the", "THE"}, {"Alice", "ALICE"}, {"[Qq]ueen", "QUEEN"}};
  for (int i = 6; i < 9; ++i) {
    const auto f = Fields(lines[i]);
    const std::string key = word.at(f[0]);
    const auto found = w.conc.find(key);
    // An expression never seen in a window must print 0.
    EXPECT_EQ(StrToInt(f[2]), found == w.conc.end() ? 0 : found->second) << f[0];
    EXPECT_EQ(StrToInt(f[1]), corpus.at(key)) << f[0];
  }
  EXPECT_EQ(Fields(lines[6])[0], "Alice");
  EXPECT_EQ(Fields(lines[8])[0], "[Qq]ueen");  // letters compare as capitals: "[" after "THE"

  // One empty line and one holding a space: nothing to count.
  const std::string blank = tmp.Write("blank.txt", "\n \n");
  std::string many;
  // 10001 lines, one past the limit the message states.
  for (int i = 0; i < 10001; ++i) many += "w" + std::to_string(i) + "\n";
  const std::string tooMany = tmp.Write("many.txt", many);
  ExpectFailures({{"colloc " + kEn + " said --measure foo", "--measure is mi, mi3, dice, t, z, loglog, ll or logdice"},
                  {"colloc " + kEn + " said --spans 3,2 -n 4", "-n needs a whole number from 1 to 3 (the larger span)"},
                  {"colloc " + kEn + " said --spans 0,0", "--spans 0,0 leaves no token to count"},
                  {"colloc " + kEn + " said --regex-list " + Quote(tmp / "none.txt"), "--regex-list: Cannot open file"},
                  {"colloc " + kEn + " said --regex-list " + Quote(blank), "holds no expression"},
                  {"colloc " + kEn + " said --regex-list " + Quote(tooMany), "has 10001 lines: at most 10000 are counted"},
                  {"colloc " + kEn + " said --regex-list " + Quote(list) + " -n 2", "-n counts N-grams: not with --regex-list"},
                  {"colloc " + kEn + " said --value freq --min 2", "--value is score, coll or conc"},
                  {"colloc " + kEn + " said --exclude", "--exclude needs --filter EXPR"},
                  {"colloc " + kEn + " said --sort x", "--sort is score, term, coll or conc"}},
                 tmp);
}

// Chinese terms are bigrams run together without spaces, so the window keys are joined with
// runTogether set.
TEST(CliColloc, RawChineseBigramsAndTheCache) {
  TTempDir tmp;
  TRun r = Cli("colloc " + kZh + " " + Quote("\xE7\x9A\x84") + " --spans 2,2 -n 2 --keep-punctuation --keep-numbers", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  ASSERT_GT(lines.Count(), 50);
  const TWindows w = WindowsOfSearch(kZh, Quote("\xE7\x9A\x84"), 2, 2, true, tmp);
  const auto corpus = NgramFreqs(kZh, 2, tmp);
  EXPECT_EQ(lines.Count() - 6, static_cast<int>(w.conc.size()));
  for (int i = 6; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    EXPECT_EQ(f[0].find(' '), std::string::npos) << f[0];
    // f[0] is looked up unfolded; it meets the folded keys because folding leaves bytes other than
    // lowercase ASCII letters unchanged.
    EXPECT_EQ(StrToInt(f[2]), w.conc.at(f[0])) << f[0];
    EXPECT_EQ(StrToInt(f[1]), corpus.at(f[0])) << f[0];
  }

  // The cache of a folder of its own: built, reused, built again once a
  // file changes.
  const std::string folder = tmp / "Corpus-Of-Its-Own";
  // A fresh copy of the English samples, so the first run finds no cache for this folder.
  std::filesystem::create_directories(folder);
  for (const auto& e : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/samples/en"))
    std::filesystem::copy_file(e.path(), folder + "/" + e.path().filename().string());
  const std::string cmd = "colloc " + Quote(folder) + " Alice --spans 2,2";
  // The order matters: the first run builds the list, the second must reuse it and print the same
  // rows.
  TRun first = Cli(cmd, tmp), second = Cli(cmd, tmp);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("N-gram list built in "), std::string::npos) << first.err;
  EXPECT_NE(second.err.find("N-gram list reused from "), std::string::npos) << second.err;
  EXPECT_EQ(first.out, second.out);
  // The cache path runs from the first "/" in stderr to the end of the first line, the line of the
  // reuse message.
  const std::string cache = second.err.substr(second.err.find("/"), second.err.find('\n') - second.err.find("/"));
  // The cache name holds the folder name in capitals.
  EXPECT_NE(cache.find("1-gram[CORPUS-OF-ITS-OWN-"), std::string::npos) << cache;
  {
    // Appending to a file must make the next run rebuild; "Alice zyzzyva" adds one window holding
    // zyzzyva, so its counts are 1 and 1.
    std::ofstream more(folder + "/Wells_H_G_Herbert_George_The_Time_Machine.txt", std::ios::app);
    more << "\nAlice zyzzyva\n";
  }
  TRun third = Cli(cmd, tmp);
  EXPECT_NE(third.err.find("N-gram list built in "), std::string::npos) << third.err;
  EXPECT_NE(third.out.find("zyzzyva\t1\t1\t"), std::string::npos);
  // The cache and its .fingerprint are removed by hand, since tmp's cleanup is not shown to cover
  // them.
  std::filesystem::remove(cache);
  std::filesystem::remove(cache + ".fingerprint");
}

TEST(CliKeyness, TheWordListAgainstAReferenceList) {
  TTempDir tmp;
  // The reference sizes sum to 50000 + 10 + 800 + 900 + 5 = 51715, the total expected as Ref.
  // Corpus Size.
  const std::string ref = tmp.Write("ref.txt", "the\t50000\nAlice\t10\nsaid\t800\ntime\t900\nzzz\t5\n");
  TRun r = Cli("keyness " + kEn + " " + Quote(ref) + " --effect", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  // The corpus size is the word list's hit total.
  TRun words = Cli("ngrams " + kEn, tmp);
  const TStrList wl = Lines(words.out);
  EXPECT_EQ(lines[0], "Corpus Size:\t" + Fields(wl[2])[1]);
  EXPECT_EQ(lines[1], "Ref. Corpus Size:\t51715");
  EXPECT_EQ(lines[2], "Term(s)\tFreq.\tRef-Freq.\tLog-Likelihood\tDirection\tLog Ratio");
  // The word list has four head lines, keyness three, so every term appears once in each.
  EXPECT_EQ(lines.Count() - 3, wl.Count() - 4);  // every term of the list
  std::map<std::string, int64_t> freqs;
  for (int i = 4; i < wl.Count(); ++i) freqs[Fields(wl[i])[0]] = StrToInt(Fields(wl[i])[1]);
  // Keys are lowercase; rows are matched through AsciiLower.
  const std::map<std::string, int64_t> refs = {{"the", 50000}, {"alice", 10}, {"said", 800}, {"time", 900}};
  // C is the corpus size, D the reference size, both as passed to the measure functions.
  const int64_t C = StrToInt(Fields(wl[2])[1]), D = 51715;
  int64_t previous = INT64_MAX;
  for (int i = 3; i < lines.Count(); ++i) {
    const auto f = Fields(lines[i]);
    const int64_t a = StrToInt(f[1]);
    EXPECT_EQ(a, freqs.at(f[0])) << f[0];
    const auto it = refs.find(AsciiLower(f[0]));
    // A term missing from the reference counts 0 there but prints an empty Ref-Freq. field.
    const int64_t b = it == refs.end() ? 0 : it->second;
    EXPECT_EQ(f[2], it == refs.end() ? "" : std::to_string(b)) << f[0];
    char score[32], ratio[32];
    std::snprintf(score, sizeof score, "%.4f", CalcKeynessLL(a, b, C, D));
    std::snprintf(ratio, sizeof ratio, "%.4f", CalcLogRatio(a, b, C, D));
    EXPECT_EQ(f[3], score) << f[0];
    EXPECT_EQ(f[4], std::string(KeynessDirection(a, b, C, D))) << f[0];
    EXPECT_EQ(f[5], ratio) << f[0];
    const int64_t key = std::llround(std::stod(f[3]) * 10000);
    EXPECT_LE(key, previous);
    previous = key;
  }

  // Chi-square, a typed reference size, sorted by term; saved as printed raw.
  const std::string saved = tmp / "k.txt";
  // With --value freq, --min 100 keeps only rows whose Freq. is 100 or more, checked below.
  ASSERT_EQ(Cli("keyness " + kEn + " " + Quote(ref) + " --measure chi2 --ref-size 100000 --sort term --min 100 "
                "--value freq --save " + Quote(saved), tmp).status, 0);
  TRun raw = Cli("keyness " + kEn + " " + Quote(ref) + " --measure chi2 --ref-size 100000 --sort term --min 100 "
                 "--value freq --raw-bytes", tmp);
  EXPECT_EQ(raw.out, test::ReadAll(saved));
  const TStrList chi = Lines(raw.out);
  EXPECT_EQ(chi[1], "Ref. Corpus Size:\t100000");
  EXPECT_EQ(chi[2], "Term(s)\tFreq.\tRef-Freq.\tChi-Square");
  for (int i = 3; i < chi.Count(); ++i) {
    EXPECT_GE(StrToInt(Fields(chi[i])[1]), 100);
    if (i > 3) {
      EXPECT_LT(CompareStrings(Fields(chi[i - 1])[0], Fields(chi[i])[0], false), 0);
    }
  }

  const std::string negative = tmp.Write("neg.txt", "the\t5\nof\t-3\n");
  ExpectFailures(
      {{"keyness " + kEn + " " + Quote(ref) + " --ref-size 100",
        "Corpus size typed in doesn't agree with the actual corpus size!"},
       {"keyness " + kEn + " " + Quote(negative), "REFLIST \"" + negative + "\": Line 2 of the reference list has a negative frequency (-3)!"},
       {"keyness " + kEn + " " + Quote(tmp / "none.txt"), "REFLIST: Cannot open file"},
       {"keyness " + kEn, "give FOLDER and REFLIST"},
       {"keyness " + kEn + " " + Quote(ref) + " --measure mi", "--measure is ll or chi2"},
       {"keyness " + kEn + " " + Quote(ref) + " --ref-size x", "--ref-size needs a whole number above 0"},
       {"keyness " + kEn + " " + Quote(ref) + " --sort count", "--sort is keyness, term, freq or ref"}},
      tmp);
}

TEST(CliKeyness, ChineseAgainstTheSharedList) {
  const std::string lists = test::SharedCorpus("wordlists");
  // Without the shared corpora the test is skipped, not failed.
  if (lists.empty()) GTEST_SKIP() << "shared corpora absent";
  TTempDir tmp;
  // The shared list is GBK: read as it is.
  TRun r = Cli("keyness " + kZh + " " + Quote(lists + "/zh_opensubtitles2018_50k.tsv") + " --lists-in-code-page", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = Lines(r.out);
  ASSERT_GT(lines.Count(), 1000);
  // 玉 (in Baoyu and Daiyu's names) is far more frequent here than in subtitles.
  const std::string yu = "\xE7\x8E\x89";
  int found = 0;
  // Among the first twenty rows after the three head lines, the term must appear exactly once.
  for (int i = 3; i < 23; ++i) found += Fields(lines[i])[0] == yu;
  EXPECT_EQ(found, 1);
  // Without --lists-in-code-page the GBK list is read as UTF-8 and refused.
  TRun utf8 = Cli("keyness " + kZh + " " + Quote(lists + "/zh_opensubtitles2018_50k.tsv"), tmp);
  EXPECT_NE(utf8.status, 0);
  EXPECT_NE(utf8.err.find("is not valid UTF-8 (give --lists-in-code-page"), std::string::npos) << utf8.err;
}

}  // namespace
}  // namespace korvelin
