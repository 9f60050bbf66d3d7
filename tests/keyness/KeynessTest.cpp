// Keyness: the reference list file, scores of every term (absent ones too),
// the view, the keyness file; recounted by hand on the samples against the
// shared reference lists.
#include "keyness/Keyness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "statistics/NGramList.h"
#include "statistics/StatFixture.h"

namespace korvelin {
namespace {

using test::FileLines;
using test::TStatCorpus;

// A unigram list of words, case ignored, as the N-gram List tab builds it.
struct TListFixture {
  explicit TListFixture(const std::string& text, bool caseSensitive = false)
      : c({{"a", text}}, test::kUntagged), list(&c.NGrams(1)) {
    list.SetCaseSensitive(caseSensitive);
    list.Build();
  }
  std::string Ref(const std::string& name, const std::string& text) { return c.dir.Write(name, text); }
  TStatCorpus c;
  TNGramListOper list;
};

std::map<std::string, TKeynessInfo> Rows(const TKeyness& k) {
  std::map<std::string, TKeynessInfo> rows;
  for (int32_t i = 0; i < k.RowCount(); ++i) rows[k.GetItem(i).Term] = k.GetItem(i);
  return rows;
}

TEST(Keyness, TheReferenceListFile) {
  TListFixture f("the cat of the dog\n");
  TKeyness k(&f.list);
  EXPECT_EQ(k.CorpusSize(), 5);
  // The word 'the', 100; 'of', 50; a blank term; a line without a tab.
  const std::string ref = f.Ref("ref.txt", "the\t100\r\nof\t 50 \r\n\t7\r\njunk\r\n");
  k.LoadRefList(ref, -1);
  EXPECT_EQ(k.RefCount(), 2);
  EXPECT_EQ(k.RefCorpusSize(), 150);
  k.LoadRefList(ref, 1000);
  EXPECT_EQ(k.RefCorpusSize(), 1000);
  EXPECT_KV_ERROR(k.LoadRefList(ref, 100), "Corpus size typed in doesn't agree with the actual corpus size!");
  EXPECT_KV_ERROR(k.LoadRefList(ref, -2), "TKeyness Lower bound overflows!");

  // Refused lists, each leaving the loaded list and its size as they were.
  struct TCase {
    std::string text, message;
  } refused[] = {
      {"", "The N-gram list is empty!"},
      {" \r\n\t\r\n", "The N-gram list is empty!"},
      {"the 100\r\nof\t5\r\n", "The N-gram list was in wrong format!"},
      {"the\t100\r\nof\tmany\r\n", "'many' is not a valid integer value"},
      {"the\t100\r\ncat\t3\r\nof\t-5\r\n", "Line 3 of the reference list has a negative frequency (-5)!"},
  };
  for (const auto& r : refused) {
    EXPECT_KV_ERROR(k.LoadRefList(f.Ref("bad.txt", r.text), 0), r.message);
    EXPECT_EQ(k.RefCount(), 2);
    EXPECT_EQ(k.RefCorpusSize(), 1000);
  }
  EXPECT_KV_ERROR(k.LoadRefList(" ", 0), "The file name is empty!");
  EXPECT_KV_ERROR(k.LoadRefList(f.c.dir / "none.txt", 0), "The selected doesn't exist!");

  // A term listed twice takes its later frequency; both count in the size.
  // A second list replaces the first.
  k.LoadRefList(f.Ref("twice.txt", "dog\t4\r\ncat\t6\r\ndog\t9\r\n"), 0);
  EXPECT_EQ(k.RefCorpusSize(), 19);
  k.ComputeKeyness(kmLogLikelihood);
  const auto rows = Rows(k);
  EXPECT_EQ(rows.at("dog").RefFreq, 9);
  EXPECT_EQ(rows.at("cat").RefFreq, 6);
  EXPECT_EQ(rows.at("the").RefFreq, 0);
  // Frequencies past 32 bits are read as they are.
  k.LoadRefList(f.Ref("big.txt", "the\t5000000000\r\n"), 0);
  EXPECT_EQ(k.RefCorpusSize(), 5'000'000'000LL);
}

TEST(Keyness, EveryTermIsScoredAbsentOnesWithAReferenceFrequencyOf0) {
  TListFixture f("The the THE cat cat Holmes Holmes Holmes of\n");
  TKeyness k(&f.list);
  EXPECT_KV_ERROR(k.ComputeKeyness(kmLogLikelihood), "Keyness: Reference N-gram list is empty!");
  k.LoadRefList(f.Ref("ref.txt", "the\t600\r\ncat\t20\r\nof\t300\r\ndog\t80\r\n"), 0);
  EXPECT_EQ(k.RefCorpusSize(), 1000);
  for (const uint8_t m : {kmLogLikelihood, kmChiSquare}) {
    k.ComputeKeyness(m);
    EXPECT_EQ(k.Measure(), m);
    ASSERT_EQ(k.RowCount(), 4);  // every corpus term, none of the reference's own
    for (int32_t i = 0; i < k.RowCount(); ++i) {
      const TKeynessInfo row = k.GetItem(i);
      const int64_t b = row.Term == "Holmes" ? 0 : row.Term == "cat" ? 20 : row.Term == "of" ? 300 : 600;
      EXPECT_EQ(row.RefFreq, b) << row.Term;
      const float want = m == kmChiSquare ? CalcKeynessChiSquare(row.Freq, b, 9, 1000) : CalcKeynessLL(row.Freq, b, 9, 1000);
      EXPECT_EQ(row.Keyness, want) << row.Term;
    }
    // The name that the reference lacks is the most key word, not the least.
    k.Sort(4);
    EXPECT_EQ(k.GetItem(0).Term, "Holmes");
    EXPECT_GT(k.GetItem(0).Keyness, 0.0f);
  }
  // Case: with letters minding case "THE" (the list's spelling of the three)
  // finds no "the" in the reference.
  EXPECT_EQ(Rows(k).count("THE"), 1u);
  EXPECT_EQ(Rows(k).at("THE").RefFreq, 600);
  k.SetCaseSensitive(true);
  k.ComputeKeyness(kmLogLikelihood);
  EXPECT_EQ(Rows(k).at("THE").RefFreq, 0);
  EXPECT_EQ(Rows(k).at("cat").RefFreq, 20);

  // The file: sizes, header, frequencies as listed, an empty cell for an
  // absent term; with the effect columns the direction and Log Ratio.
  k.SetCaseSensitive(false);
  k.SetCorpusSize(9);
  k.ComputeKeyness(kmLogLikelihood);
  k.Sort(0);
  const std::string file = f.c.dir / "keyness.txt";
  EXPECT_KV_ERROR(k.SaveToFile(""), "The file name is empty!");
  k.SaveToFile(file);
  auto line = [&](const std::string& term, const std::string& cells) {
    return term + "\t" + cells + "\t" + FormatFloat4(Rows(k).at(term).Keyness);
  };
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{"Corpus Size:\t9", "Ref. Corpus Size:\t1000",
                                                        "Term(s)\tFreq.\tRef-Freq.\tLog-Likelihood",
                                                        line("cat", "2\t20"), line("Holmes", "3\t"),
                                                        line("of", "1\t300"), line("THE", "3\t600")}));
  k.SetShowFreq(false);
  k.SaveToFile(file, true);
  const auto effect = FileLines(file);
  EXPECT_EQ(effect[2], "Term(s)\tLog-Likelihood\tDirection\tLog Ratio");
  EXPECT_EQ(effect[4], "Holmes\t" + FormatFloat4(Rows(k).at("Holmes").Keyness) + "\t+\t" +
                           FormatFloat4(CalcLogRatio(3, 0, 9, 1000)));
  const std::string of = "of\t" + FormatFloat4(Rows(k).at("of").Keyness) + "\t-\t";
  EXPECT_EQ(effect[5].substr(0, of.size()), of);
}

TEST(Keyness, TheComparisonKeepsTheListAsItWasAtCreation) {
  TListFixture f("a b b c c c d d d d\n");
  f.list.Sort(1, -1);
  f.list.FilterByRegex("^a$", false);
  TKeyness k(&f.list);
  EXPECT_EQ(k.ListCount(), 3);
  k.LoadRefList(f.Ref("ref.txt", "b\t1\r\nc\t1\r\n"), 0);
  k.ComputeKeyness(kmLogLikelihood);
  // The list is filtered and sorted again afterwards: the comparison's
  // terms and their items do not move.
  f.list.ResetView();
  f.list.Sort(0, -1);
  f.list.FilterByRegex("^d$", false);
  ASSERT_EQ(k.RowCount(), 3);
  const std::vector<std::string> terms = {"d", "c", "b"};
  for (int32_t i = 0; i < 3; ++i) {
    const TKeynessInfo row = k.GetItem(i);
    EXPECT_EQ(row.Index, i);
    EXPECT_EQ(row.Term, terms[static_cast<size_t>(i)]);
    EXPECT_EQ(f.list.ItemTerm(k.ListItem(row.Index)), row.Term);
    EXPECT_EQ(row.Freq, f.list.ItemFreq(k.ListItem(row.Index)));
    EXPECT_EQ(row.FileCount, -1);
  }
  EXPECT_KV_ERROR(k.ListItem(3), "TKeyness Upper bound overflows! (3>2)");
  EXPECT_KV_ERROR(TKeyness{nullptr}, "The N-gram list is empty!");
  f.list.FilterByRegex(".", false);
  EXPECT_KV_ERROR(TKeyness{&f.list}, "The N-gram list is empty!");
}

TEST(Keyness, FiltersSortsAndFileCounts) {
  TStatCorpus c({{"a", "x y y z z z w\n"}, {"b", "y z q q q\n"}, {"c", "z\n"}}, test::kUntagged);
  TNGramListOper list(&c.NGrams(1));
  list.Build();
  TKeyness plain(&list);
  plain.LoadRefList(c.dir.Write("ref.txt", "x\t10\r\ny\t10\r\nz\t10\r\n"), 0);
  EXPECT_KV_ERROR(plain.FilterByValue(1, 1, -1), "Keyness data were empty\xEF\xBC\x81");
  plain.ComputeKeyness(kmLogLikelihood);
  EXPECT_FALSE(plain.HasFileCounts());
  EXPECT_KV_ERROR(plain.FilterByValue(2, 1, -1), "Stats is nil!");
  EXPECT_KV_ERROR(plain.Sort(2), "Distribution information was not yet computed!");
  EXPECT_KV_ERROR(plain.FilterByValue(0, 1, -1), "Filter type is incorrect!");
  EXPECT_KV_ERROR(plain.FilterByValue(1, 5, 2), "The minimum is greater than the maximum!");
  EXPECT_KV_ERROR(plain.FilterByRegex(" ", true), "The filter expression is empty!");

  // File counts are read from the list as they are asked for: a comparison
  // made before the list was distributed has them once it is.
  list.BuildDistribution(nullptr);
  ASSERT_TRUE(plain.HasFileCounts());
  EXPECT_EQ(Rows(plain).at("z").FileCount, 3);
  EXPECT_EQ(plain.FileLines()[2], "Term(s)\tFile Count\tFreq.\tRef-Freq.\tLog-Likelihood");
  plain.Sort(2);
  EXPECT_EQ(plain.GetItem(0).Term, "z");
  TKeyness k(&list);
  ASSERT_TRUE(k.HasFileCounts());
  k.LoadRefList(c.dir.Write("ref.txt", "x\t10\r\ny\t10\r\nz\t10\r\n"), 0);
  k.ComputeKeyness(kmLogLikelihood);
  EXPECT_EQ(Rows(k).at("z").FileCount, 3);
  EXPECT_EQ(Rows(k).at("q").FileCount, 1);

  // Sorts against the list sort of packed entries, the slow way.
  auto reference = [&](uint8_t key) {
    TStrList l;
    l.NameValueSeparator = '\n';
    for (int32_t i = 0; i < k.RowCount(); ++i) {
      const TKeynessInfo row = k.GetItem(i);
      const int64_t number = key == 1   ? row.Freq
                             : key == 2 ? row.FileCount
                             : key == 3 ? row.RefFreq
                                        : static_cast<int64_t>(std::nearbyint(row.Keyness * 10000.0));
      l.Add(row.Term + (key == 0 ? "" : "\r" + std::to_string(number)) + "\n" + std::to_string(row.Index));
    }
    SortStrList(l, key == 0 ? CompareByNameValue : CompareByNumberDesc);
    TIntArr view;
    for (int e = 0; e < l.Count(); ++e) view.push_back(static_cast<int32_t>(StrToInt(l.ValueFromIndex(e))));
    return view;
  };
  for (const uint8_t key : {4, 1, 2, 3, 0}) {
    const TIntArr want = reference(key);
    k.Sort(key);
    EXPECT_EQ(k.View(), want) << int(key);
  }
  // Frequency 3 or more: z (5), q and y (3); then those the reference lists.
  k.Sort(0);
  k.FilterByValue(1, 3, -1);
  EXPECT_EQ(k.RowCount(), 3);
  k.FilterByValue(3, 1, -1);
  ASSERT_EQ(k.RowCount(), 2);
  EXPECT_EQ(k.GetItem(0).Term, "y");
  EXPECT_EQ(k.GetItem(1).Term, "z");
  k.ResetView();
  k.FilterByValue(2, 2, 2);
  ASSERT_EQ(k.RowCount(), 1);
  EXPECT_EQ(k.GetItem(0).Term, "y");
  k.ResetView();
  k.FilterByRegex("^[xy]$", false);
  EXPECT_EQ(k.RowCount(), 3);
  const std::string file = c.dir / "k.txt";
  k.SaveToFile(file);
  const auto lines = FileLines(file);
  EXPECT_EQ(lines[2], "Term(s)\tFile Count\tFreq.\tRef-Freq.\tLog-Likelihood");
  ASSERT_EQ(lines.size(), 6u);
}

TEST(Keyness, SamplesAgainstTheSharedReferenceLists) {
  const std::string lists = test::SharedCorpus("wordlists");
  if (lists.empty()) GTEST_SKIP() << "shared corpora absent";
  struct TCase {
    std::string folder, refList;
  } cases[] = {{"/samples/en", "/en_opensubtitles2018_50k.tsv"}, {"/samples/zh", "/zh_opensubtitles2018_50k.tsv"}};
  for (const auto& k : cases) {
    TStatCorpus c(std::string(KV_SOURCE_DIR) + k.folder);
    TNGramListOper list(&c.NGrams(1));
    list.Build();
    TKeyness keyness(&list);
    keyness.LoadRefList(lists + k.refList, 0);
    keyness.SetCorpusSize(list.HitTotal());
    keyness.ComputeKeyness(kmLogLikelihood);
    // The reference frequencies by hand: the last line of each term, case
    // ignored; the size their sum.
    std::map<std::string, int64_t> ref;
    int64_t size = 0;
    for (const std::string& line : FileLines(lists + k.refList)) {
      const size_t tab = line.find('\t');
      const int64_t freq = std::stoll(line.substr(tab + 1));
      ref[AsciiUpper(line.substr(0, tab))] = freq;
      size += freq;
    }
    EXPECT_EQ(keyness.RefCorpusSize(), size);
    int absent = 0;
    for (int32_t i = 0; i < keyness.RowCount(); ++i) {
      const TKeynessInfo row = keyness.GetItem(i);
      const auto it = ref.find(AsciiUpper(row.Term));
      const int64_t b = it == ref.end() ? 0 : it->second;
      absent += it == ref.end();
      ASSERT_EQ(row.RefFreq, b) << row.Term;
      ASSERT_EQ(row.Keyness, CalcKeynessLL(row.Freq, b, list.HitTotal(), size)) << row.Term;
    }
    EXPECT_GT(absent, 0);
    EXPECT_LT(absent, keyness.RowCount());
  }
}

}  // namespace
}  // namespace korvelin
