// Distribution over files and file groups: group settings, counts, TF-IDF,
// the hit lists of items, files and groups, and chart positions, each
// recounted from the hits themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "StatFixture.h"
#include "statistics/NGramList.h"

namespace korvelin {
namespace {

using test::TStatCorpus;

TEST(Distribution, GroupSettingsMakeNamesHintsAndFileLists) {
  TStatCorpus c({{"news_a", "x\n"}, {"News_b", "x\n"}, {"fiction1", "x\n"}, {"poetry", "x\n"}, {"abcdefgh_x", "x\n"}},
                test::kUntagged);
  ASSERT_EQ(c.corpus->GetFileInfo(1).Name, "News_b");
  TStrList settings(std::vector<std::string>{"^news=News (Newspaper texts)", "   ", "fiction", "abcdefgh",
                                             "x=Caption (Hint)", "y=Longcaption (Given)", "zzz", "s=Seven77"});
  const TFileExprArr g = ParseGroupSettings(settings, *c.corpus);
  ASSERT_EQ(g.size(), 7u);
  struct TExpect {
    const char* name;
    const char* hint;
    TIntArr files;
  } expected[] = {{"News", "Newspaper texts", {0, 1}}, {"fiction", "", {2}}, {"abcdef..", "abcdefgh", {4}},
                  {"Caption", "Hint", {4}},            {"Longca..", "Given", {3}}, {"zzz", "", {}},
                  {"Seven77", "", {0, 1}}};
  for (size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(g[i].Name, expected[i].name) << i;
    EXPECT_EQ(g[i].Hint, expected[i].hint) << i;
    EXPECT_EQ(g[i].Files, expected[i].files) << i;
  }

  // A long Chinese caption is cut at a character boundary.
  TStatCorpus zh({{"a", test::Gbk("\xE4\xB8\xAD") + "\n"}}, test::kRawChinese);
  const std::string caption = "a" + test::Gbk("\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE9\xA2\x98");  // a + 4 characters, 9 bytes
  const TFileExprArr cut = ParseGroupSettings(TStrList(std::vector<std::string>{"a=" + caption}), *zh.corpus);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Name, caption.substr(0, 5) + "..");  // "a" and two characters: 5 bytes
  EXPECT_EQ(cut[0].Hint, caption);
}

// Counts recounted from the hits: per item and file, the hits of an N-gram list.
struct TRecount {
  std::map<std::pair<int32_t, int32_t>, TIntArr> itemFile;  // (item, file) -> hits in item order
  std::map<int32_t, int64_t> fileHits;
};

TRecount Recount(const TStatistics& s) {
  TRecount r;
  for (const int32_t item : s.View())
    for (const int32_t h : s.GetItemHits(item)) {
      const int32_t f = s.Search().Hit(h).FileIndex;
      r.itemFile[{item, f}].push_back(h);
      ++r.fileHits[f];
    }
  return r;
}

TEST(Distribution, OneGroupPerFileCountsAsTheHitsSay) {
  TStatCorpus c({{"f0", "a b a c\nb a\n"}, {"f1", "c c a\n"}, {"f2", "d b\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();  // a b c d
  list.BuildDistribution(nullptr);
  ASSERT_EQ(list.NumGroups(), 3);
  EXPECT_EQ(list.GroupName(1), "f1");
  EXPECT_EQ(list.GroupHint(1), "");
  const TRecount r = Recount(list);
  for (int32_t item = 0; item < list.ItemCount(); ++item) {
    std::set<int32_t> files;
    for (int32_t f = 0; f < 3; ++f) {
      const auto it = r.itemFile.find({item, f});
      const TIntArr expected = it == r.itemFile.end() ? TIntArr{} : it->second;
      EXPECT_EQ(list.GetItemFileHits(item, f), expected) << item << " " << f;
      EXPECT_EQ(list.ItemFileFreq(item, f), static_cast<int32_t>(expected.size()));
      EXPECT_EQ(list.ItemGroupFreq(item, f), static_cast<int32_t>(expected.size()));
      EXPECT_EQ(list.GetItemGroupHits(item, f), expected);
      if (!expected.empty()) files.insert(f);
    }
    EXPECT_EQ(list.ItemFileCount(item), static_cast<int32_t>(files.size())) << item;
    EXPECT_FLOAT_EQ(list.ItemTfIdf(item), CalcTfIdf(list.ItemFreq(item), 3, static_cast<int32_t>(files.size())));
  }
  // "a" is in f0 (3) and f1 (1); "d" only in f2.
  EXPECT_EQ(list.ItemTerm(0), "a");
  EXPECT_EQ(list.ItemFileCount(0), 2);
  const auto& totals = list.Totals();
  EXPECT_EQ(totals[0].GroupCount, 3);
  EXPECT_EQ(totals[0].PerGroup, (TIntArr{6, 3, 2}));  // tokens per file
  EXPECT_EQ(totals[1].PerGroup, (TIntArr{6, 3, 2}));  // every unigram is a hit
  EXPECT_EQ(totals[1].GroupCount, 3);
  EXPECT_EQ(totals[2].PerGroup, (TIntArr{3, 2, 2}));  // a b c | c a | d b
  EXPECT_EQ(list.GroupsWithHits(), 3);
  for (int32_t g = 0; g < 3; ++g) {
    EXPECT_EQ(list.GroupHitCount(g), r.fileHits.at(g));
    EXPECT_EQ(list.GroupSize(g), c.base->FileTokenCount(g));
    // A file's hits: every visible item's hits in it, in view order.
    TIntArr expected;
    for (const int32_t item : list.View()) {
      const auto it = r.itemFile.find({item, g});
      if (it != r.itemFile.end()) expected.insert(expected.end(), it->second.begin(), it->second.end());
    }
    EXPECT_EQ(list.GetFileHits(g), expected);
    EXPECT_EQ(list.GetGroupHits(g), expected);
  }
  // Sorting by a group's frequency.
  const TIntArr expected = test::ReferenceSort(list, 1, 1);
  list.Sort(1, 1);
  EXPECT_EQ(list.VisibleItem(0), 2);  // "c" twice in f1
  EXPECT_EQ(list.View(), expected);
}

TEST(Distribution, GroupsByPatternOverlapAndLeaveFilesOut) {
  TStatCorpus c({{"news1", "a b\n"}, {"news2", "a c\n"}, {"novel", "a d\n"}, {"other", "e\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();  // a b c d e
  TStrList settings(std::vector<std::string>{"news=News", "^n=Nfiles (Every n file)"});
  list.BuildDistribution(&settings);
  ASSERT_EQ(list.NumGroups(), 2);
  EXPECT_EQ(list.GroupName(1), "Nfiles");
  EXPECT_EQ(list.GroupHint(1), "Every n file");
  // "other" is in no group: "e" counts in no group; news files count twice.
  const auto& totals = list.Totals();
  EXPECT_EQ(totals[1].PerGroup, (TIntArr{4, 6}));
  EXPECT_GT(totals[1].PerGroup[0] + totals[1].PerGroup[1], list.HitTotal());
  EXPECT_EQ(list.ItemFileCount(4), 0);  // e
  EXPECT_FLOAT_EQ(list.ItemTfIdf(4), static_cast<float>(1 * std::log(2.0)));
  EXPECT_EQ(list.ItemFileCount(0), 2);  // a: in both groups, so negative
  EXPECT_LT(list.ItemTfIdf(0), 0.0f);
  EXPECT_FLOAT_EQ(list.ItemTfIdf(0), static_cast<float>(3 * std::log(2.0 / 3.0)));
  EXPECT_EQ(list.ItemGroupFreq(0, 1), 3);
  EXPECT_EQ(list.GroupTermCount(0), 3);  // a b c
  EXPECT_EQ(list.GroupTermCount(1), 4);  // a b c d
  EXPECT_EQ(list.GetGroupHits(1), (TIntArr{0, 1, 2, 3, 4, 5}));  // file by file, items in view order
  EXPECT_EQ(list.GroupSize(1), 6);

  // Values of a group and four-decimal TF-IDF as filters.
  list.FilterByValue(1, 2, -1);
  EXPECT_EQ(list.View(), (TIntArr{0}));
  EXPECT_EQ(list.GroupTermCount(1), 1);  // counts follow the view
  list.ResetView();
  const float tf = list.ItemTfIdf(0);  // 3 ln(2/3) = -1.2164
  list.FilterByValue(-3, std::round(tf * 10000) / 10000, 0);
  EXPECT_EQ(list.VisibleCount(), 5);
  list.FilterByValue(-3, std::round(tf * 10000) / 10000 + 0.0001f, 0);
  EXPECT_EQ(list.VisibleCount(), 4);
  list.FilterByValue(-2, 1, 1);
  EXPECT_EQ(list.View(), (TIntArr{3}));  // d alone lies in one group (b and c lie in both)
}

TEST(Distribution, ItemsOutsideTheViewKeepWhatTheyHad) {
  TStatCorpus c({{"f0", "a b a\n"}, {"f1", "b c\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();  // a b c
  list.FilterByRegex("c", false);
  list.BuildDistribution(nullptr);
  // "c" was never distributed: no files, no groups, no score.
  EXPECT_EQ(list.ItemFileFreq(2, 1), 0);
  EXPECT_EQ(list.ItemFileCount(2), 0);
  EXPECT_EQ(list.ItemTfIdf(2), 0.0f);
  const float bScore = list.ItemTfIdf(1);
  list.ResetView();
  EXPECT_EQ(list.ItemFileCount(2), 0);  // still found in no file
  EXPECT_EQ(list.GroupTermCount(1), 1);  // only b counts in f1
  // Distributed again with "b" hidden under other groups: b keeps its score.
  list.FilterByRegex("b", false);
  TStrList one(std::vector<std::string>{"f=All"});
  list.BuildDistribution(&one);
  EXPECT_EQ(list.ItemTfIdf(1), bScore);
  EXPECT_FLOAT_EQ(list.ItemTfIdf(2), CalcTfIdf(1, 1, 1));
  EXPECT_EQ(list.ItemFileFreq(2, 1), 1);
  EXPECT_KV_ERROR(TNGramListOper(&ngrams).BuildDistribution(nullptr), "Stats is nil!");
}

TEST(Distribution, PositionsAreTokenOffsetsOverTheStretch) {
  // Unigrams with punctuation counted: hit h is the corpus's token h.
  TStatCorpus c({{"f0", "a b a c\nb a\n"}, {"f1", "c c a\n"}, {"f2", "d b\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();
  list.BuildDistribution(nullptr);
  const int64_t total = c.base->Total();
  ASSERT_EQ(total, 11);
  const TPercInfo a = list.GetPositions(0, -1);
  EXPECT_EQ(a.Size, 11);
  TFltArr expected;
  for (const int32_t h : list.GetItemHits(0)) expected.push_back(static_cast<float>(h / 11.0));
  EXPECT_EQ(a.Positions, expected);
  EXPECT_EQ(list.GetPositions(-1, -1).Positions.size(), 11u);
  // In a group: offsets within its files, files one after another.
  TStrList settings(std::vector<std::string>{"f[12]=Later"});
  list.BuildDistribution(&settings);
  const TPercInfo later = list.GetPositions(-1, 0);
  EXPECT_EQ(later.Size, 5);
  // f1 holds hits 6, 7, 8 (tokens 0..2 of the group), f2 hits 9, 10 (3, 4).
  std::multiset<float> got(later.Positions.begin(), later.Positions.end());
  std::multiset<float> want;
  for (int t = 0; t < 5; ++t) want.insert(static_cast<float>(t / 5.0));
  EXPECT_EQ(got, want);
  const TPercInfo cLater = list.GetPositions(2, 0);  // c: hits 6 and 7
  EXPECT_EQ(cLater.Positions, (TFltArr{0.0f, static_cast<float>(1 / 5.0)}));
  EXPECT_KV_ERROR(list.GetPositions(-2, -1), "TStatistics Lower bound overflows!");
  EXPECT_KV_ERROR(list.GetPositions(0, 1), "TStatistics Upper bound overflows! (1>0)");
}

}  // namespace
}  // namespace korvelin
