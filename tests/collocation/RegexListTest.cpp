// Collocation by a list of regular expressions: the span texts, matches one
// blank apart, the hits of a row, corpus frequencies, translation; recounted
// by hand on the samples.
#include <gtest/gtest.h>

#include "CollFixture.h"
#include "query/SmartInput.h"

namespace korvelin {
namespace {

using test::TCollCorpus;

TStrList List(std::vector<std::string> lines) { return TStrList(std::move(lines)); }

TEST(RegexList, RowsFollowTheListAndMatchesOneBlankApartCount) {
  // Hit 0: right "a b a c", left "of of"; hit 1: "a" on both sides.
  TCollCorpus c({{"a", "x of of node a b a c\na node a\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.Show("node", 5, 5);
  TSeggedColligateEx coll(&d);
  coll.SetSpans(2, 3, 1);
  coll.CountByRegexList(List({"a", "", "  of ", "zz"}), {});
  ASSERT_EQ(coll.RowCount(), 3);
  EXPECT_EQ(coll.RegexList(), (TStrArr{"a", "of", "zz"}));
  const TColData a = coll.GetRow(0), of = coll.GetRow(1), zz = coll.GetRow(2);
  // Right span 3 of hit 0 is "a b a": two matches, hit 0 once; hit 1 matches
  // on both sides and is recorded once.
  EXPECT_EQ(a.Term, "a");
  EXPECT_EQ(a.ConcFreq, 4);
  EXPECT_EQ(a.Hits, (TIntArr{0, 1}));
  EXPECT_EQ(a.CollFreq, 4);
  // "of of": the second search starts at the blank that ended the first.
  EXPECT_EQ(of.ConcFreq, 2);
  EXPECT_EQ(of.Hits, TIntArr{0});
  EXPECT_EQ(of.CollFreq, 2);
  // A row whose expression never matched stays, and scores 0.
  EXPECT_EQ(zz.ConcFreq, 0);
  EXPECT_TRUE(zz.Hits.empty());
  for (uint8_t m = cmMI; m <= cmLogDice; ++m) {
    coll.ComputeScores(m, true);
    EXPECT_EQ(coll.GetRow(2).Score, 0.0f) << int(m);
  }
  EXPECT_EQ(coll.Base().NodeFreq, 2);
  EXPECT_EQ(coll.Base().SpanSize, 5);
  EXPECT_KV_ERROR(coll.CountByRegexList(List({" ", ""}), {}), "No word/expression was found in the input list file!");
  // A pattern that runs off a blank ("a|b" is " a" or "b ") still moves on.
  coll.CountByRegexList(List({"a|b"}), {1});
  EXPECT_EQ(coll.Base().NodeFreq, 1);
  EXPECT_EQ(coll.GetRow(0).ConcFreq, 2);
}

TEST(RegexList, CaseRuleOfTheSpansAndTranslatedExpressions) {
  TCollCorpus c({{"a", "the_AT Dog_NN barked_VBD at_IN the_AT dog_NN\nthe_AT cat_NN barked_VBD\n"}}, test::kTagged);
  TSeggedDisplay& d = c.Show("barked_VBD", 3, 3);
  TSmartInput smart(true);
  for (const bool cs : {false, true}) {
    TSeggedColligateEx coll(&d);
    coll.SetCaseSensitive(cs);
    coll.SetSpans(3, 3, 1);
    coll.SetSmartInput(&smart);
    coll.CountByRegexList(List({"dog", "NN", "the"}), {});
    // "dog" is a word (dog_\S+), "NN" a tag (\S+_NN); the corpus counts
    // ignore case whatever the spans do.
    EXPECT_EQ(coll.GetRow(0).ConcFreq, cs ? 1 : 2);
    EXPECT_EQ(coll.GetRow(0).CollFreq, 2);
    EXPECT_EQ(coll.GetRow(1).ConcFreq, 3);
    EXPECT_EQ(coll.GetRow(1).Hits, (TIntArr{0, 1}));
    EXPECT_EQ(coll.GetRow(1).CollFreq, 3);
    EXPECT_EQ(coll.GetRow(2).ConcFreq, 3);
  }
  // Without a translator the expressions are patterns as written.
  TSeggedColligateEx raw(&d);
  raw.SetSpans(3, 3, 1);
  raw.CountByRegexList(List({"dog", "\\S+_NN"}), {});
  EXPECT_EQ(raw.GetRow(0).ConcFreq, 0);
  EXPECT_EQ(raw.GetRow(1).ConcFreq, 3);
}

TEST(RegexList, TheSamplesRecountByHand) {
  TCollCorpus c(std::string(KV_SOURCE_DIR) + "/samples/en");
  TSeggedDisplay& d = c.Show("said", 4, 3);
  TSeggedColligateEx coll(&d);
  coll.SetSpans(4, 3, 1);
  const std::vector<std::string> words = {"the", "Alice", "he", "to", "I"};
  coll.CountByRegexList(TStrList(words), {});
  // By hand: tokens equal to the word, case ignored, in the first 3 tokens
  // on the right and 4 on the left of every hit; corpus-wide likewise.
  std::vector<std::string> left, right;
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string word = test::Folded(words[w], false);
    int32_t conc = 0;
    TIntArr hits;
    for (int32_t h = 0; h < c.search->HitCount(); ++h) {
      test::SidesByHand(*c.search, h, left, right);
      int32_t here = 0;
      for (size_t k = 0; k < std::min<size_t>(right.size(), 3); ++k) here += test::Folded(right[k], false) == word;
      for (size_t k = 0; k < std::min<size_t>(left.size(), 4); ++k) here += test::Folded(left[k], false) == word;
      conc += here;
      if (here > 0) hits.push_back(h);
    }
    int32_t corpus = 0;
    for (int32_t f = 0; f < c.corpus->FileCount(); ++f)
      for (int32_t l = 0; l < c.corpus->LineCount(f); ++l)
        for (const std::string& t : test::SplitSpaces(std::string(c.corpus->GetLine(f, l))))
          corpus += test::Folded(t, false) == word;
    const TColData row = coll.GetRow(static_cast<int32_t>(w));
    EXPECT_EQ(row.ConcFreq, conc) << word;
    EXPECT_EQ(row.Hits, hits) << word;
    EXPECT_EQ(row.CollFreq, corpus) << word;
    EXPECT_GT(conc, 0) << word;
  }
}

}  // namespace
}  // namespace korvelin
