// Term statistics: grouping, query items, subsets, filters, sorts, TF-IDF
// and link names. Grouped items are recounted by the slow route of sorting
// packed "text\nhit" entries.
#include <gtest/gtest.h>

#include <cmath>

#include "StatFixture.h"
#include "foundation/Progress.h"
#include "statistics/NGramList.h"

namespace korvelin {
namespace {

using test::ItemsOf;
using test::ReferenceItems;
using test::TStatCorpus;

const std::string kSamples = std::string(KV_SOURCE_DIR) + "/samples";

TEST(Statistics, CreateChecksTheSearchAndItsCorpus) {
  EXPECT_KV_ERROR(TStatistics(nullptr), "Search was not executed!");
  TStatCorpus c({{"a", "one two three\n"}}, test::kUntagged);
  EXPECT_KV_ERROR(TStatistics(&c.Search("nothing")), "No hit returned!");
  c.Search("two");
  c.corpus->SetBaseInfo(nullptr);
  EXPECT_KV_ERROR(TStatistics(c.search.get()), "No word/n-gram list was built!");
}

TEST(Statistics, GroupingMatchesTheSortOfPackedEntriesOnTheSamples) {
  // Word lists of the bundled samples (English and raw Chinese, whose
  // character N-grams lose their spaces), grouped both ways.
  struct TCase {
    const char* folder;
    int n;
    bool caseSensitive;
  } cases[] = {{"en", 1, false}, {"en", 2, true}, {"zh", 2, false}, {"zh", 1, true}};
  for (const auto& c : cases) {
    TStatCorpus corpus(kSamples + "/" + c.folder);
    TNGramSearchOper& ngrams = corpus.NGrams(c.n);
    TNGramListOper list(&ngrams);
    list.SetDataType(dtWord);
    list.SetCaseSensitive(c.caseSensitive);
    list.Build();
    const auto expected = ReferenceItems(ngrams, dtWord, c.caseSensitive);
    const auto got = ItemsOf(list);
    ASSERT_EQ(got.size(), expected.size()) << c.folder << c.n;
    EXPECT_TRUE(got == expected) << c.folder << " n=" << c.n;
    EXPECT_EQ(list.HitTotal(), ngrams.HitCount());
    if (std::string(c.folder) == "zh") {
      EXPECT_EQ(list.ItemTerm(0).find(' '), std::string_view::npos);
    }
  }
}

TEST(Statistics, HitsThatAreNotOneEnumerationAreGroupedAsTexts) {
  // Windows enumerated twice into one search: grouped by their texts all
  // the same, every hit counted.
  TStatCorpus c({{"a", "x y x y z\n"}, {"b", "y z\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(2);
  ngrams.EnumerateNGrams(2);
  ngrams.EnumerateNGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();
  EXPECT_TRUE(ItemsOf(list) == ReferenceItems(ngrams, dtToken, false));
  EXPECT_EQ(list.HitTotal(), 2 * 5 + 7);
}

TEST(Statistics, GroupingOfTaggedTextByEachDataType) {
  TStatCorpus c({{"a", "The_AT cat_NN sat_VBD on_IN the_AT mat_NN ._.\n"
                       "A_AT Cat_NN saw_VBD the_AT dog_NN ._.\n"},
                 {"b", "the_AT dog_NN ran_VBD ._.\n"}},
                test::kTagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  for (const uint8_t type : {dtWord, dtPOS, dtToken})
    for (const bool cs : {false, true}) {
      TNGramListOper list(&ngrams);
      list.SetDataType(type);
      list.SetCaseSensitive(cs);
      list.Build();
      EXPECT_TRUE(ItemsOf(list) == ReferenceItems(ngrams, type, cs)) << int(type) << cs;
    }
  TNGramListOper tags(&ngrams);
  tags.SetDataType(dtPOS);
  tags.Build();
  ASSERT_EQ(tags.ItemCount(), 5);
  EXPECT_EQ(tags.ItemTerm(0), ".");
  EXPECT_EQ(tags.ItemTerm(1), "AT");
  EXPECT_EQ(tags.ItemFreq(1), 5);
}

TEST(Statistics, ACaseFoldedItemIsSpeltAsItsHitWithTheGreatestNumberAsText) {
  // Unigram hits 5 and 12 are "The" and "the": "12" sorts before "5", so the
  // item is named after hit 5.
  TStatCorpus c({{"a", "a b c d e The f g h i j k the\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  ASSERT_EQ(ngrams.HitMatch(5), "The");
  ASSERT_EQ(ngrams.HitMatch(12), "the");
  TNGramListOper folded(&ngrams);
  folded.Build();
  const int32_t last = folded.ItemCount() - 1;
  EXPECT_EQ(folded.ItemTerm(last), "The");
  EXPECT_EQ(folded.GetItemHits(last), (TIntArr{12, 5}));

  TNGramListOper exact(&ngrams);
  exact.SetCaseSensitive(true);
  exact.Build();
  ASSERT_EQ(exact.ItemCount(), 13);
  EXPECT_EQ(exact.ItemTerm(0), "The");  // "T" before "a" in byte order
  EXPECT_EQ(exact.ItemTerm(12), "the");
}

TEST(Statistics, HitsOfAnItemAreInTheOrderOfTheirNumbersAsText) {
  // Hits 0..24 of one word: 0, 1, 10, 11, ..., 19, 2, 20, ..., 24, 3, ..., 9.
  std::string line;
  for (int i = 0; i < 25; ++i) line += "w ";
  TStatCorpus c({{"a", line + "\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();
  ASSERT_EQ(list.ItemCount(), 1);
  TIntArr expected = {0, 1};
  for (int i = 10; i < 20; ++i) expected.push_back(i);
  expected.push_back(2);
  for (int i = 20; i < 25; ++i) expected.push_back(i);
  for (int i = 3; i < 10; ++i) expected.push_back(i);
  EXPECT_EQ(list.GetItemHits(0), expected);

  // A subset in any order, longer than the hit list, is cut and grouped the same way.
  TStatistics sub(&ngrams);
  TIntArr subset = {24, 3, 17, 2, 11, 0, 5, 9, 1, 20, 4, 13, 6, 8, 7, 10, 12, 14, 15, 16, 18, 19, 21, 22, 23, 3, 3};
  sub.BuildItems(subset);
  EXPECT_EQ(sub.HitTotal(), 25);
  EXPECT_EQ(sub.GetItemHits(0), expected);
  TStatistics some(&ngrams);
  some.BuildItems({9, 10, 2});
  EXPECT_EQ(some.GetItemHits(0), (TIntArr{10, 2, 9}));
  EXPECT_EQ(some.Totals()[1].Total, 3);
}

TEST(Statistics, EmptyTextsAreDroppedAndNothingLeftIsAnEmptyList) {
  TStatCorpus c({{"a", "cat dog cat\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper tags(&ngrams);
  tags.SetDataType(dtPOS);
  EXPECT_KV_ERROR(tags.Build(), "Empty list!");
  TNGramListOper lemmas(&ngrams);
  lemmas.SetDataType(dtLemma);
  EXPECT_KV_ERROR(lemmas.Build(), "Please specify a lemma list!");
  EXPECT_KV_ERROR(lemmas.SetLemma(nullptr), "Please specify a lemma list!");
  EXPECT_KV_ERROR(lemmas.SetPOSCategory(nullptr), "Please select a POS category mapping table!");
}

TEST(Statistics, OneItemPerQueryItemTakesEachBlockOfHits) {
  TStatCorpus c({{"a", "a a a a b b c c c x\n"}}, test::kUntagged);
  TSeggedSearchOper& s = c.Batch({"a", "", "b", "zzz", "c"});
  TStatistics st(&s);
  st.SetGroupByText(false);
  // Each query item takes the hits of the subset (a filter's or a sample's,
  // in any order) that fall in its block, ascending; no subset is every hit.
  const struct {
    TIntArr subset;
    std::vector<TIntArr> hits;  // a, b, zzz, c
  } cases[] = {
      {{}, {{0, 1, 2, 3}, {4, 5}, {}, {6, 7, 8}}},
      {{5, 6}, {{}, {5}, {}, {6}}},
      {{8, 0, 5, 2}, {{0, 2}, {5}, {}, {8}}},
  };
  for (const auto& c : cases) {
    st.BuildItems(c.subset);
    ASSERT_EQ(st.ItemCount(), 4);
    int64_t sum = 0;
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(st.GetItemHits(i), c.hits[static_cast<size_t>(i)]) << i;
      sum += st.ItemFreq(i);
    }
    EXPECT_EQ(st.HitTotal(), c.subset.empty() ? 9 : static_cast<int64_t>(c.subset.size()));
    EXPECT_EQ(sum, st.HitTotal()) << "the items hold the hits counted";
  }
  EXPECT_EQ(st.ItemTerm(0), "a");
  EXPECT_EQ(st.ItemTerm(3), "c");

  st.BuildItems({5, 6});
  ASSERT_EQ(st.Totals().size(), 3u);
  EXPECT_EQ(st.Totals()[0].Caption, "Size");
  EXPECT_EQ(st.Totals()[0].Total, 10);
  EXPECT_EQ(st.Totals()[2].Caption, "Item(s)");
  EXPECT_EQ(st.Totals()[2].Total, 4);

  // Sorting by frequency: b and c (1 each), then a and zzz (0), ties by term.
  const TIntArr expected = test::ReferenceSort(st, 1, -1);
  st.Sort(1, -1);
  EXPECT_EQ(st.View(), (TIntArr{1, 3, 0, 2}));
  EXPECT_EQ(st.View(), expected);
  // Sorting by term while every item is visible restores the query order.
  st.Sort(0, -1);
  EXPECT_EQ(st.View(), (TIntArr{0, 1, 2, 3}));
}

TEST(Statistics, QueryItemsTypedTwiceSortAsTheListSortOrdersThem) {
  TStatCorpus c({{"a", "a b a b c\n"}}, test::kUntagged);
  TSeggedSearchOper& s = c.Batch({"b", "a", "b", "c", "a"});
  TStatistics st(&s);
  st.SetGroupByText(false);
  st.BuildItems({});
  for (const uint8_t key : {uint8_t{1}, uint8_t{0}}) {
    st.ResetView();
    st.FilterByRegex("c", false);  // a view without every item: key 0 sorts too
    const TIntArr expected = test::ReferenceSort(st, key, -1);
    st.Sort(key, -1);
    EXPECT_EQ(st.View(), expected) << int(key);
  }
}

TEST(Statistics, FiltersNarrowTheViewAndTheTotalsFollow) {
  TStatCorpus c({{"a", "a a a b b c d d d d\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();  // a 3, b 2, c 1, d 4
  list.FilterByValue(-1, 2, -1);  // a maximum of -1 is no maximum
  EXPECT_EQ(list.View(), (TIntArr{0, 1, 3}));
  EXPECT_EQ(list.HitTotal(), 9);
  EXPECT_EQ(list.Totals()[1].Total, 9);
  EXPECT_EQ(list.Totals()[2].Total, 3);
  list.FilterByValue(-1, 2, 3);
  EXPECT_EQ(list.View(), (TIntArr{0, 1}));
  EXPECT_KV_ERROR(list.FilterByValue(-1, 5, 3), "The minimum is greater than the maximum!");
  EXPECT_KV_ERROR(list.FilterByValue(-4, 0, 0), "TStatistics Lower bound overflows!");
  EXPECT_KV_ERROR(list.FilterByValue(0, 0, 0), "TStatistics Upper bound overflows! (0>-1)");
  list.FilterByRegex("A", true);  // case ignored by default
  EXPECT_EQ(list.View(), (TIntArr{0}));
  list.ResetView();
  EXPECT_EQ(list.View(), (TIntArr{0, 1, 2, 3}));
  list.SetFilterCaseSensitive(true);
  list.FilterByRegex("[AB]", false);
  EXPECT_EQ(list.View(), (TIntArr{0, 1, 2, 3}));
  list.FilterByRegex("[ab]", false);
  EXPECT_EQ(list.View(), (TIntArr{2, 3}));
  EXPECT_KV_ERROR(list.FilterByRegex("  ", true), "Please set the filter options!");
  EXPECT_THROW(list.FilterByRegex("(", true), EKorvelinError);

  // Sorting: by frequency (ties by term), by term over a narrowed view, and
  // back to build order once every item is visible again.
  list.ResetView();
  list.Sort(1, -1);
  EXPECT_EQ(list.View(), (TIntArr{3, 0, 1, 2}));
  list.FilterByValue(-1, 2, -1);
  list.Sort(0, -1);
  EXPECT_EQ(list.View(), (TIntArr{0, 1, 3}));
  list.ResetView();
  list.Sort(1, -1);
  list.Sort(0, -1);
  EXPECT_EQ(list.View(), (TIntArr{0, 1, 2, 3}));
  EXPECT_KV_ERROR(list.Sort(2, -1), "Distribution information was not yet computed!");
  EXPECT_KV_ERROR(list.Sort(4, -1), "Distribution information was not yet computed!");
}

TEST(Statistics, FastSortsEqualTheListSortOnARealList) {
  TStatCorpus corpus(kSamples + "/en");
  TNGramSearchOper& ngrams = corpus.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();
  list.BuildDistribution(nullptr);
  list.FilterByValue(-1, 3, -1);
  for (const auto& [key, group] : {std::pair{1, -1}, {0, -1}, {2, -1}, {4, -1}, {1, 1}}) {
    const TIntArr expected = test::ReferenceSort(list, static_cast<uint8_t>(key), group);
    list.Sort(static_cast<uint8_t>(key), group);
    EXPECT_EQ(list.View(), expected) << key << " " << group;
  }
  // A case rule changed after grouping: terms may then tie ("The", "the").
  TNGramListOper exact(&ngrams);
  exact.SetCaseSensitive(true);
  exact.Build();
  exact.SetCaseSensitive(false);
  exact.FilterByValue(-1, 2, -1);
  for (const uint8_t key : {uint8_t{1}, uint8_t{0}}) {
    const TIntArr expected = test::ReferenceSort(exact, key, -1);
    exact.Sort(key, -1);
    EXPECT_EQ(exact.View(), expected) << int(key);
  }
}

TEST(Statistics, ACancelledFilterOrSortLeavesTheViewAsItWas) {
  struct TStop : TProgressHook {
    void Tick(int64_t) override {}
  } stop;
  stop.RequestCancel();
  TStatCorpus c({{"a", "a a a b b c d d d d\n"}}, test::kUntagged);
  TNGramListOper list(&c.NGrams(1));
  list.Build();
  list.FilterByRegex("c", false);
  const TIntArr view = list.View();
  EXPECT_THROW(list.FilterByRegex("a", true, &stop), ECancelled);
  EXPECT_THROW(list.FilterByValue(-1, 4, -1, &stop), ECancelled);
  EXPECT_THROW(list.Sort(1, -1, &stop), ECancelled);
  EXPECT_EQ(list.View(), view);
  EXPECT_EQ(list.HitTotal(), 9);
  // A cancelled count leaves no items behind.
  EXPECT_THROW(list.BuildItems({}, &stop), ECancelled);
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_KV_ERROR(list.SaveTable(c.dir / "x.txt", false), "Stats is nil!");
}

TEST(Statistics, TfIdfIsFrequencyTimesTheLogOfGroupsOverGroupCountPlusOne) {
  // tf-idf = f * ln(N / (df + 1)); values computed independently in double
  // precision (Python math.log) from that formula.
  struct TCase {
    int64_t f;
    int32_t n, d;
    double expected;
  } cases[] = {
      {3, 4, 1, 2.0794415416798357},    // 3 ln 2
      {5, 2, 2, -2.027325540540822},    // in every group: negative
      {2, 3, 0, 2.1972245773362196},    // in no group: f ln N
      {1, 270, 13, 2.959364629383116},  // ln(270/14)
      {7, 0, 0, 0.0},                   // no groups
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CalcTfIdf(c.f, c.n, c.d), c.expected, 1e-5 * std::max(1.0, std::fabs(c.expected)));
  EXPECT_EQ(CalcTfIdf(3, 4, 1), static_cast<float>(3 * std::log(2.0)));
}

TEST(Statistics, LinkNamesGiveItemAndGroup) {
  struct TCase {
    const char* link;
    int32_t item, group;
  } cases[] = {{"r5&f2", 5, 2}, {"f3", -1, 3}, {"all", -1, -1}, {"r12", 12, -1}, {" sort:f3 ", -1, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLinkIndex(c.link, false), c.item) << c.link;
    EXPECT_EQ(ParseLinkIndex(c.link, true), c.group) << c.link;
  }
  EXPECT_KV_ERROR(ParseLinkIndex("sort:freq", true), "'req' is not a valid integer value");
  EXPECT_KV_ERROR(ParseLinkIndex("rx", false), "'x' is not a valid integer value");
}

}  // namespace
}  // namespace korvelin
