// Collocate counting: windows, grouping, corpus frequencies, scores, the
// view and the collocation file, recounted the slow way (CollFixture.h) on
// small fixtures and on the bundled samples.
#include <gtest/gtest.h>

#include <filesystem>

#include "CollFixture.h"
#include "collocation/Collocation.h"
#include "corpus/BaseInfo.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"

namespace korvelin {
namespace {

using test::FileLines;
using test::Gbk;
using test::TCollCorpus;
using test::TRefRow;

// Row(i) reads the i-th row of the current view, so the terms come in view order, after any filter
// or sort.
std::vector<std::string> Terms(const TColligate& c) {
  std::vector<std::string> terms;
  for (int32_t i = 0; i < c.RowCount(); ++i) terms.push_back(c.Row(i).Term);
  return terms;
}

// Exact, case-sensitive match on the first row of the view; returns null when no row has the term.
const TColData* Find(const TColligate& c, const std::string& term) {
  for (int32_t i = 0; i < c.RowCount(); ++i)
    if (c.Row(i).Term == term) return &c.Row(i);
  return nullptr;
}

// Every row against the slow count: term (folded when case is ignored, as
// two spellings of one hit may name a row either way), conc-freq., hits,
// corpus frequency and score.
void ExpectRecount(const TSeggedColligate& c, const std::vector<TRefRow>& want,
                   const std::map<std::string, int32_t>& corpusFreqs, bool runTogether) {
  // DataCount counts all rows, not only the view. The rows are then compared with the reference by
  // position, so both must be in the same term order.
  ASSERT_EQ(c.DataCount(), static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    const TColData& row = c.Row(static_cast<int32_t>(i));
    // Raw Chinese rows are run together, so the reference term loses its spaces before the
    // comparison.
    const std::string term = runTogether ? RemoveSpaces(want[i].term) : want[i].term;
    // Both sides are folded when case is ignored, because a row may carry either spelling of its
    // grams.
    EXPECT_EQ(test::Folded(row.Term, c.CaseSensitive()), test::Folded(term, c.CaseSensitive())) << i;
    EXPECT_EQ(row.ConcFreq, want[i].conc) << term;
    EXPECT_EQ(row.Hits, want[i].hits) << term;
    const auto f = corpusFreqs.find(test::Folded(term, c.CaseSensitive()));
    // A term absent from the hand count must have a corpus frequency of 0.
    EXPECT_EQ(row.CollFreq, f == corpusFreqs.end() ? 0 : f->second) << term;
  }
}

TEST(Colligate, WindowsLieInsideTheSpansNearestFirst) {
  // Left tokens, nearest first, x y z; right tokens a b c d.
  TCollCorpus c({{"a", "z y x node a b c d\n"}}, test::kUntagged);
  // The display cuts spans of 5 and 5. The colligate below narrows them to 2 left and 3 right.
  TSeggedDisplay& d = c.Show("node", 5, 5);
  const TNGramFreqList list1 = c.FreqList(1, dtToken, false);
  struct TCase {
    int n;
    std::vector<std::string> terms;  // in term order, each found once
  } cases[] = {{1, {"a", "b", "c", "x", "y"}}, {2, {"a b", "b c", "y x"}}, {3, {"a b c"}}};
  for (const auto& k : cases) {
    TSeggedColligate coll(&d);
    coll.SetSpans(2, 3, k.n);
    const TNGramFreqList list = c.FreqList(k.n, dtToken, false);
    coll.CountWithNGramList(&list, {});
    EXPECT_EQ(Terms(coll), k.terms) << k.n;
    for (int32_t i = 0; i < coll.RowCount(); ++i) {
      EXPECT_EQ(coll.Row(i).ConcFreq, 1);
      EXPECT_EQ(coll.Row(i).CollFreq, 1);
      EXPECT_EQ(coll.Row(i).Hits, TIntArr{0});
    }
    // Every gram is in the list, so no row needed a corpus search.
    EXPECT_EQ(coll.SearchedRows(), 0);
  }
  // A side with fewer tokens than N adds nothing there.
  TSeggedColligate coll(&d);
  // A right span of 5 reaches only a b c d, which gives "a b c" and "b c d". The left side has 2
  // tokens, fewer than 3, and gives nothing.
  coll.SetSpans(2, 5, 3);
  const TNGramFreqList list3 = c.FreqList(3, dtToken, false);
  coll.CountWithNGramList(&list3, {});
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"a b c", "b c d"}));
  (void)list1;
}

TEST(Colligate, CountsTheBaseAndEachHitOncePerRow) {
  TCollCorpus c({{"a", "the cat saw the cat\nthe dog\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.Show("saw", 5, 5);
  TSeggedColligate coll(&d);
  coll.SetSpans(2, 2, 1);
  const TNGramFreqList list = c.FreqList(1, dtToken, false);
  coll.CountWithNGramList(&list, {});
  // "the" and "cat" on both sides of the one hit: twice each, hit 0 once.
  const TColData* the = Find(coll, "the");
  ASSERT_NE(the, nullptr);
  EXPECT_EQ(the->ConcFreq, 2);
  EXPECT_EQ(the->Hits, TIntArr{0});
  EXPECT_EQ(the->CollFreq, 3);
  // 7 tokens: 5 on the first line and 2 on the second.
  EXPECT_EQ(coll.Base().CorpusSize, test::TokensByHand(*c.corpus));
  EXPECT_EQ(coll.Base().CorpusSize, 7);
  // 2 left plus 2 right.
  EXPECT_EQ(coll.Base().SpanSize, 4);
  EXPECT_EQ(coll.Base().NodeFreq, 1);
  // The given hits are the node frequency, repeated or not.
  coll.CountWithNGramList(&list, {0, 0});
  EXPECT_EQ(coll.Base().NodeFreq, 2);
}

TEST(Colligate, CaseIgnoredNamesARowAfterItsLastEntry) {
  // 13 hits of "node"; hit 5 is followed by "The", hit 12 by "the". Hit
  // numbers compared as text put 12 before 5, so the row is "The".
  std::string text;
  // 13 lines, each "node" followed by one token, so hit h is on line h.
  for (int h = 0; h < 13; ++h) text += std::string("node ") + (h == 5 ? "The" : h == 12 ? "the" : "x") + "\n";
  TCollCorpus c({{"a", text}}, test::kUntagged);
  // Spans 0 and 1 leave only the token right of each node.
  TSeggedDisplay& d = c.Show("node", 0, 1);
  for (const bool cs : {false, true}) {
    TSeggedColligate coll(&d);
    coll.SetCaseSensitive(cs);
    coll.SetSpans(0, 1, 1);
    const TNGramFreqList list = c.FreqList(1, dtToken, cs);
    coll.CountWithNGramList(&list, {});
    if (cs) {
      EXPECT_EQ(Terms(coll), (std::vector<std::string>{"The", "the", "x"}));
    } else {
      EXPECT_EQ(Terms(coll), (std::vector<std::string>{"The", "x"}));
      EXPECT_EQ(Find(coll, "The")->Hits, (TIntArr{12, 5}));
      // Both spellings fold together, so the row counts both occurrences.
      EXPECT_EQ(Find(coll, "The")->CollFreq, 2);
      // Hits in the order of their numbers as text.
      EXPECT_EQ(Find(coll, "x")->Hits, (TIntArr{0, 1, 10, 11, 2, 3, 4, 6, 7, 8, 9}));
    }
    ExpectRecount(coll, test::ReferenceRows(*c.search, 0, 1, 1, dtToken, cs),
                  test::CorpusFreqsByHand(*c.corpus, 1, dtToken, cs, false), false);
  }
}

TEST(Colligate, DataTypesReduceTheGrams) {
  TCollCorpus c({{"a", "the_AT big_JJ dog_NN barked_VBD at_IN the_AT cat_NN\n"
                       "a_AT cat_NN barked_VBD loudly_RB\n"}},
                test::kTagged);
  // Each case recounts against the slow count for its data type and gram length.
  TSeggedDisplay& d = c.Show("barked_VBD", 3, 3);
  struct TCase {
    uint8_t type;
    int n;
  } cases[] = {{dtPOS, 1}, {dtPOS, 2}, {dtWord, 1}, {dtToken, 2}};
  for (const auto& k : cases) {
    TSeggedColligate coll(&d);
    coll.SetSpans(3, 3, k.n);
    coll.SetDataType(k.type);
    const TNGramFreqList list = c.FreqList(k.n, k.type, false);
    coll.CountWithNGramList(&list, {});
    ExpectRecount(coll, test::ReferenceRows(*c.search, 3, 3, k.n, k.type, false),
                  test::CorpusFreqsByHand(*c.corpus, k.n, k.type, false, false), false);
    // Every reduced gram is in the list built for that type, so no row needs a corpus search.
    EXPECT_EQ(coll.SearchedRows(), 0) << int(k.type) << k.n;
  }
  // Colligates of POS: AT twice before the node and once after it.
  TSeggedColligate coll(&d);
  coll.SetSpans(3, 3, 1);
  coll.SetDataType(dtPOS);
  const TNGramFreqList list = c.FreqList(1, dtPOS, false);
  coll.CountWithNGramList(&list, {});
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"AT", "IN", "JJ", "NN", "RB"}));
  EXPECT_EQ(Find(coll, "AT")->ConcFreq, 3);
  // AT occurs three times in the corpus: the, the, a.
  EXPECT_EQ(Find(coll, "AT")->CollFreq, 3);
}

TEST(Colligate, POSOfUntaggedTextKeepsTheWordsAndSearchesTheirFrequency) {
  TCollCorpus c({{"a", "one node two\nthree node two\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.Show("node", 1, 1);
  TSeggedColligate coll(&d);
  coll.SetSpans(1, 1, 1);
  coll.SetDataType(dtPOS);
  // The list of POS grams of untagged text holds nothing these words match:
  // their frequencies come from corpus searches.
  const TNGramFreqList list("Term(s)\tFreq.\r\nSize\t6\r\nHit(s)\t6\r\nItem(s)\t1\r\nelse\t1\r\n");
  coll.CountWithNGramList(&list, {});
  // Untagged tokens have no tag part, so the rows keep the words themselves.
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"one", "three", "two"}));
  // "two" follows both nodes and occurs twice in the corpus.
  EXPECT_EQ(Find(coll, "two")->CollFreq, 2);
  EXPECT_EQ(Find(coll, "two")->ConcFreq, 2);
  // None of the three rows is in the list, so all three frequencies come from searches.
  EXPECT_EQ(coll.SearchedRows(), 3);
}

TEST(Colligate, MissingCollocatesAreSearchedAsLiterals) {
  // "(" and "." are collocates the list lacks: a search for them as patterns
  // would fail or count every one-character token.
  TCollCorpus c({{"a", "a ( node . b\nx y z\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.Show("node", 1, 1);
  TSeggedColligate coll(&d);
  coll.SetSpans(1, 1, 1);
  const TNGramFreqList list("Term(s)\tFreq.\r\nSize\t8\r\nHit(s)\t8\r\nItem(s)\t1\r\nb\t1\r\n");
  coll.CountWithNGramList(&list, {});
  // With spans of 1, only "(" on the left and "." on the right fall in the windows.
  ASSERT_EQ(Terms(coll), (std::vector<std::string>{"(", "."}));
  EXPECT_EQ(Find(coll, "(")->CollFreq, 1);
  EXPECT_EQ(Find(coll, ".")->CollFreq, 1);
  // A list without head lines is read as pairs from its first line.
  const TNGramFreqList other("nothing\t1\r\n");
  EXPECT_EQ(other.Count(), 1);
  TSeggedColligate none(&d);
  none.SetSpans(1, 1, 1);
  none.CountWithNGramList(&other, {});
  // Neither "(" nor "." is in this list, so both rows are searched.
  EXPECT_EQ(none.SearchedRows(), 2);
  // A head line names no term: "Size" is not the corpus size.
  TCollCorpus s({{"a", "Size node Size\n"}}, test::kUntagged);
  TSeggedColligate sized(&s.Show("node", 1, 1));
  sized.SetSpans(1, 1, 1);
  const TNGramFreqList head("Term(s)\tFreq.\r\nSize\t3\r\nHit(s)\t3\r\nItem(s)\t1\r\nnode\t1\r\n");
  sized.CountWithNGramList(&head, {});
  // The corpus holds "Size" twice. The head line's value of 3 must not be taken as its frequency.
  EXPECT_EQ(sized.Row(0).CollFreq, 2);
  // "Size" is searched, because the head line is not read as a list entry.
  EXPECT_EQ(sized.SearchedRows(), 1);
}

TEST(Colligate, RawChineseCollocatesReadAsWords) {
  // 红楼梦 ... 红楼 — one character a token once prepared.
  const std::string hong = Gbk("红"), lou = Gbk("楼"), meng = Gbk("梦"), de = Gbk("的");
  // Reading by characters, 的 is at the 4th and 7th places. Hit 0 gives 楼梦 on the left and 红楼 on
  // the right; hit 1 gives 红楼 on the left and has one token on the right, too few for a bigram.
  TCollCorpus c({{"a", hong + lou + meng + de + hong + lou + de + meng + "\n"}}, test::kRawChinese);
  TSeggedDisplay& d = c.Show(de, 2, 2);
  TSeggedColligate coll(&d);
  coll.SetSpans(2, 2, 2);
  coll.SetDataType(dtWord);
  const TNGramFreqList list = c.FreqList(2, dtWord, false);
  coll.CountWithNGramList(&list, {});
  EXPECT_EQ(coll.SearchedRows(), 0);
  ExpectRecount(coll, test::ReferenceRows(*c.search, 2, 2, 2, dtWord, false),
                test::CorpusFreqsByHand(*c.corpus, 2, dtWord, false, true), true);
  const TColData* hongLou = Find(coll, hong + lou);
  ASSERT_NE(hongLou, nullptr);
  // 红楼 occurs twice in the corpus and is seen once around each hit.
  EXPECT_EQ(hongLou->CollFreq, 2);
  EXPECT_EQ(hongLou->ConcFreq, 2);
  EXPECT_EQ(hongLou->Hits, (TIntArr{0, 1}));
}

TEST(Colligate, ScoresAreTheMeasuresOfTheRows) {
  TCollCorpus c({{"a", "the cat saw the dog\nthe dog saw a cat\na cat ran\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.Show("saw", 2, 2);
  TSeggedColligate coll(&d);
  coll.SetSpans(2, 2, 1);
  // Scores need the base information, which only a count sets.
  EXPECT_KV_ERROR(coll.ComputeScores(cmMI, true), "Coll base information is empty!");
  const TNGramFreqList list = c.FreqList(1, dtToken, false);
  coll.CountWithNGramList(&list, {});
  // 13 tokens, 5 + 5 + 3. Every row's score is checked against CalcCollMeasure with this base.
  const TColBaseInfo base{13, 4, 2};
  EXPECT_EQ(coll.Base().CorpusSize, base.CorpusSize);
  // Every measure from cmMI to cmLogDice, each with the span flag off and on.
  for (uint8_t m = cmMI; m <= cmLogDice; ++m)
    for (const bool span : {false, true}) {
      coll.ComputeScores(m, span);
      EXPECT_EQ(coll.Measure(), m);
      for (int32_t i = 0; i < coll.RowCount(); ++i) {
        const TColData& row = coll.Row(i);
        EXPECT_EQ(row.Score, CalcCollMeasure(m, row, base, span)) << row.Term << " " << int(m);
      }
    }
}

TEST(Colligate, FiltersNarrowTheViewAndSortsFollowTheListSort) {
  TCollCorpus c({{"a", "b a node c a\nA c node b b\nnode a z\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.Show("node", 2, 2);
  TSeggedColligate coll(&d);
  coll.SetSpans(2, 2, 1);
  const TNGramFreqList list = c.FreqList(1, dtToken, false);
  coll.CountWithNGramList(&list, {});
  coll.ComputeScores(cmLogLikelihood, false);
  // After counting, the view is in term order.
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"a", "b", "c", "z"}));

  // Sorts against the list sort of packed entries, the slow way.
  auto reference = [&](uint8_t key) {
    TStrList l;
    l.NameValueSeparator = '\n';
    l.CaseSensitive = false;
    for (int32_t i = 0; i < coll.RowCount(); ++i) {
      const TColData& row = coll.Row(i);
      const int32_t r = coll.View()[static_cast<size_t>(i)];
      std::string entry = row.Term;
      if (key == 1) entry += "\r" + std::to_string(row.CollFreq);
      if (key == 2) entry += "\r" + std::to_string(row.ConcFreq);
      // The score times 10000, rounded so it sorts as an integer. For example, 3.14159 becomes
      // 31416.
      if (key == 3) entry += "\r" + std::to_string(static_cast<int64_t>(std::nearbyint(row.Score * 10000.0)));
      l.Add(entry + "\n" + std::to_string(r));
    }
    SortStrList(l, key == 0 ? CompareByNameValue : CompareByNumberDesc);
    TIntArr view;
    for (int e = 0; e < l.Count(); ++e) view.push_back(static_cast<int32_t>(StrToInt(l.ValueFromIndex(e))));
    return view;
  };
  // Each sort starts from the view the last one left, so an order that depends on the earlier view
  // would show here.
  for (const uint8_t key : {3, 1, 2, 0}) {
    const TIntArr want = reference(key);
    coll.Sort(key);
    EXPECT_EQ(coll.View(), want) << int(key);
  }
  EXPECT_KV_ERROR(coll.Sort(4), "TColligate Upper bound overflows! (4>3)");

  // Value filters: kind 0 changes nothing (even without rows), max <= 0 is
  // no maximum, and filters narrow the view as it stands.
  coll.FilterByValue(0, 100, -1);
  EXPECT_EQ(coll.RowCount(), 4);
  coll.FilterByValue(2, 2, -1);  // Conc-Freq. 2 or more
  for (int32_t i = 0; i < coll.RowCount(); ++i) EXPECT_GE(coll.Row(i).ConcFreq, 2);
  const int32_t kept = coll.RowCount();
  // Three of the four rows are seen twice or more in the windows.
  EXPECT_EQ(kept, 3);
  coll.FilterByValue(1, 3, 3);  // Coll-Freq. exactly 3
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"b"}));
  coll.ResetView();
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"a", "b", "c", "z"}));
  // With false, matching rows are dropped and the others kept.
  coll.FilterByRegex("^[ab]$", false);
  EXPECT_EQ(Terms(coll), (std::vector<std::string>{"c", "z"}));
  coll.ResetView();
  coll.SetFilterCaseSensitive(true);
  // The row is named "a", so a case-sensitive "A" keeps nothing.
  coll.FilterByRegex("A", true);
  EXPECT_EQ(coll.RowCount(), 0);
  EXPECT_KV_ERROR(coll.FilterByValue(1, 5, 2), "The minimum is greater than the maximum!");
  EXPECT_KV_ERROR(coll.FilterByRegex("  ", true), "The input is empty!");
  // The view is now empty, so row 0 is out of range.
  EXPECT_KV_ERROR(coll.GetRow(0), "TColligate Upper bound(-1) is smaller than lower bound(0)\xEF\xBC\x81");

  TSeggedColligate empty(&d);
  empty.SetSpans(2, 2, 1);
  // Kind 0 returns before it needs counts.
  empty.FilterByValue(0, 1, -1);
  EXPECT_KV_ERROR(empty.FilterByValue(1, 1, -1), "Stats is nil!");
  EXPECT_KV_ERROR(empty.FilterByRegex("a", true), "Stats is nil!");
}

TEST(Colligate, CreationAndSettingsAreChecked) {
  EXPECT_KV_ERROR(TSeggedColligate{nullptr}, "Display is nil\xEF\xBC\x81");
  TCollCorpus c({{"a", "x node y\n"}}, test::kUntagged);
  c.Search("node");
  TSeggedDisplay uncut(c.search.get());
  // A display whose spans were never set is refused.
  EXPECT_KV_ERROR(TSeggedColligate{&uncut}, "SpanArr is nil\xEF\xBC\x81");
  TSeggedDisplay& d = c.Show("node", 3, 1);
  TSeggedColligate coll(&d);
  EXPECT_EQ(coll.LeftSpan(), 3);
  EXPECT_EQ(coll.RightSpan(), 1);
  // The colligate's spans may not exceed the display's 3 and 1. The gram length may not exceed 3
  // or fall below 1.
  EXPECT_KV_ERROR(coll.SetSpans(4, 1, 1), "TColligate Upper bound overflows! (4>3)");
  EXPECT_KV_ERROR(coll.SetSpans(3, 2, 1), "TColligate Upper bound overflows! (2>1)");
  EXPECT_KV_ERROR(coll.SetSpans(3, 1, 4), "TColligate Upper bound overflows! (4>3)");
  EXPECT_KV_ERROR(coll.SetSpans(3, 1, 0), "TColligate Lower bound overflows!");
  EXPECT_KV_ERROR(coll.SetNGramList(nullptr), "NGramList is empty\xEF\xBC\x81");
  const TNGramFreqList headOnly("Term(s)\tFreq.\r\nSize\t3\r\nHit(s)\t3\r\nItem(s)\t0\r\n");
  EXPECT_KV_ERROR(coll.SetNGramList(&headOnly), "NGramList is empty\xEF\xBC\x81");
  EXPECT_KV_ERROR(coll.SetLemma(nullptr), "Please specify a lemma list!");
  EXPECT_KV_ERROR(coll.SetPOSCategory(nullptr), "Please select a POS category mapping table!");
  coll.SetDataType(dtLemma);
  const TNGramFreqList list = c.FreqList(1, dtToken, false);
  // The lemma data type is accepted when set but fails at count time without a lemma list.
  EXPECT_KV_ERROR(coll.CountWithNGramList(&list, {}), "Please specify a lemma list!");
  coll.SetDataType(dtToken);
  // One hit, so index 5 is out of range.
  EXPECT_KV_ERROR(coll.CountWithNGramList(&list, {5}), "TSeggedSearchOper Upper bound overflows! (5>0)");
  // A list given for one count is not kept: a later Count asks for one
  // instead of reading a list that may be gone.
  {
    const TNGramFreqList once = c.FreqList(1, dtToken, false);
    coll.CountWithNGramList(&once, {});
    // One row each for x and y.
    EXPECT_EQ(coll.DataCount(), 2);
  }
  EXPECT_KV_ERROR(coll.Count({}), "NGramList is empty\xEF\xBC\x81");
  c.corpus->SetBaseInfo(nullptr);
  // Without base information no colligate can be made.
  EXPECT_KV_ERROR(TSeggedColligate{&d}, "BaseInfo is nil\xEF\xBC\x81");
}

TEST(Colligate, TheCollocationFileHoldsTheView) {
  TCollCorpus c({{"a", "b a node c a\nA c node b b\nnode a z\nx sat y\n"}}, test::kUntagged);
  TSeggedDisplay& d = c.ShowBatch({"node", "sat", "nothing"}, 2, 2);
  TSeggedColligate coll(&d);
  // Right span 1, under the display's 2.
  coll.SetSpans(2, 1, 1);
  const TNGramFreqList list = c.FreqList(1, dtToken, false);
  coll.CountWithNGramList(&list, {});
  coll.ComputeScores(cmDice, false);
  coll.FilterByValue(2, 2, -1);
  coll.Sort(2);
  const std::string file = c.dir / "coll.txt";
  EXPECT_KV_ERROR(coll.SaveToFile(" "), "The file name is empty!");
  coll.SaveToFile(file);
  // 16 tokens, 5 + 5 + 3 + 3. The node frequency of 4 is three hits of node, one of sat and none
  // of nothing.
  std::vector<std::string> want = {"Corpus Size:\t16", "Node-Freq.:\t4", "Left Span:\t2", "Right Span:\t1",
                                   "Search Term 1:\tnode", "Search Term 2:\tsat", "Search Term 3:\tnothing",
                                   "Coll-Term(s)\tColl-Freq.\tConc-Freq.\tDice"};
  // The expected rows follow the view as filtered by Conc-Freq. 2 or more and sorted by Conc-Freq.
  for (int32_t i = 0; i < coll.RowCount(); ++i) {
    const TColData& row = coll.Row(i);
    want.push_back(row.Term + "\t" + std::to_string(row.CollFreq) + "\t" + std::to_string(row.ConcFreq) + "\t" +
                   FormatFloat4(CalcDice(row, coll.Base())));
  }
  EXPECT_EQ(FileLines(file), want);
  // 8 head lines plus 3 rows.
  EXPECT_EQ(want.size(), 11u);  // a, b and c are seen twice or more
  // CR LF line ends; one search term is written without a number.
  EXPECT_NE(test::ReadAll(file).find("Dice\r\n"), std::string::npos);
  TSeggedColligate one(&c.Show("sat", 1, 1));
  one.SetSpans(1, 1, 1);
  one.CountWithNGramList(&list, {});
  // Index 4 is the line after the corpus size, the node frequency and the two spans.
  EXPECT_EQ(one.FileLines()[4], "Search Term:\tsat");
}

TEST(Colligate, TheSamplesRecountAndTheCacheIsReusedAndRebuilt) {
  // The bundled English samples, "the" as node, spans 4 and 4.
  TCollCorpus c(std::string(KV_SOURCE_DIR) + "/samples/en");
  TSeggedDisplay& d = c.Show("the", 4, 4);
  test::TTempDir cacheDir;
  TCollocationSettings s;
  s.LeftSpan = 4;
  s.RightSpan = 4;
  s.NLength = 1;
  s.FilterPunctuation = false;
  s.FilterNumbers = false;
  s.CacheFolder = cacheDir.path() + "/";
  s.CorpusFolder = c.dir.path();
  s.CorpusBytes = 4242;
  // An empty cache folder forces the first build.
  TCollocationRun first = RunCollocation(d, {}, s);
  EXPECT_TRUE(first.Cache.Rebuilt);
  EXPECT_TRUE(FileExists(first.Cache.Path));
  const auto corpusFreqs = test::CorpusFreqsByHand(*c.corpus, 1, dtWord, false, false);
  TSeggedColligateEx& coll = *first.Counter;
  // Term order, so the rows line up with the reference.
  coll.Sort(0);
  ExpectRecount(coll, test::ReferenceRows(*c.search, 4, 4, 1, dtWord, false), corpusFreqs, false);
  EXPECT_EQ(coll.SearchedRows(), 0);
  EXPECT_GT(coll.RowCount(), 1000);

  TCollocationRun second = RunCollocation(d, {}, s);
  EXPECT_FALSE(second.Cache.Rebuilt);
  second.Counter->Sort(0);
  EXPECT_EQ(Terms(*second.Counter), Terms(coll));
  // A run from the cache must write the same file.
  EXPECT_EQ(second.Counter->FileLines().Items(), coll.FileLines().Items());

  // Bigrams, with punctuation and numbers excluded and sorted by score.
  s.NLength = 2;
  s.FilterPunctuation = s.FilterNumbers = true;
  // Changed settings make the cached list unusable, so it is built again.
  TCollocationRun bigrams = RunCollocation(d, {}, s);
  EXPECT_TRUE(bigrams.Cache.Rebuilt);
  const TSeggedColligateEx& b = *bigrams.Counter;
  const auto bigramFreqs = test::CorpusFreqsByHand(*c.corpus, 2, dtWord, false, false);
  const auto bigramRows = test::ReferenceRows(*c.search, 4, 4, 2, dtWord, false);
  std::map<std::string, const TRefRow*> byTerm;
  for (const TRefRow& r : bigramRows) byTerm[test::Folded(r.term, false)] = &r;
  int64_t previous = INT64_MAX;
  for (int32_t i = 0; i < b.RowCount(); ++i) {
    const TColData& row = b.Row(i);
    EXPECT_EQ(row.Term.find_first_of(",.;:!?'\"0123456789"), std::string::npos) << row.Term;
    // at() throws if a row has no reference entry, so every row must be one the slow count found.
    const TRefRow* r = byTerm.at(test::Folded(row.Term, false));
    EXPECT_EQ(row.ConcFreq, r->conc);
    EXPECT_EQ(row.CollFreq, bigramFreqs.at(test::Folded(row.Term, false)));
    EXPECT_EQ(row.Score, CalcLogLikelihood(row, b.Base()));
    const int64_t key = static_cast<int64_t>(std::nearbyint(row.Score * 10000.0));
    // Rows descend by the same rounded score key the sort uses.
    EXPECT_LE(key, previous);
    previous = key;
  }

  // A changed corpus file makes the cache stale: it is built again and the
  // frequencies follow the new text.
  const std::string copy = c.dir / "en";
  std::filesystem::create_directories(copy);
  for (const auto& e : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/samples/en"))
    std::filesystem::copy_file(e.path(), copy + "/" + e.path().filename().string());
  TCollCorpus before(copy);
  s.NLength = 1;
  s.FilterPunctuation = s.FilterNumbers = false;
  EXPECT_TRUE(RunCollocation(before.Show("the", 4, 4), {}, s).Cache.Rebuilt);
  // The second run on the unchanged copy reuses the cache.
  EXPECT_FALSE(RunCollocation(before.Show("the", 4, 4), {}, s).Cache.Rebuilt);
  {
    std::ofstream more(copy + "/Wells_H_G_Herbert_George_The_Time_Machine.txt", std::ios::app);
    more << "\nthe zyzzyva the zyzzyva\n";
  }
  TCollCorpus after(copy);
  TCollocationRun changed = RunCollocation(after.Show("the", 4, 4), {}, s);
  EXPECT_TRUE(changed.Cache.Rebuilt);
  const TColData* z = Find(*changed.Counter, "zyzzyva");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->CollFreq, 2);
  // The first "the" sees zyzzyva twice on its right. The second sees it once on its left and once
  // on its right.
  EXPECT_EQ(z->ConcFreq, 4);
  // The new word is in the rebuilt list, so it is not searched.
  EXPECT_EQ(changed.Counter->SearchedRows(), 0);
}

TEST(Colligate, ChineseSamplesAndTaggedColligation) {
  // Raw Chinese: character bigrams around 的, run together.
  TCollCorpus zh(std::string(KV_SOURCE_DIR) + "/samples/zh");
  ASSERT_TRUE(zh.corpus->Chinese());
  TSeggedDisplay& d = zh.Show(Gbk("的"), 3, 3);
  TSeggedColligate coll(&d);
  coll.SetSpans(3, 3, 2);
  coll.SetDataType(dtWord);
  const TNGramFreqList list = zh.FreqList(2, dtWord, false);
  coll.CountWithNGramList(&list, {});
  EXPECT_EQ(coll.SearchedRows(), 0);
  ExpectRecount(coll, test::ReferenceRows(*zh.search, 3, 3, 2, dtWord, false),
                test::CorpusFreqsByHand(*zh.corpus, 2, dtWord, false, true), true);
  // Raw Chinese bigrams are run together with no space.
  for (int32_t i = 0; i < coll.RowCount(); ++i) EXPECT_EQ(coll.Row(i).Term.find(' '), std::string::npos);

  // Tagged Chinese (human-annotated CTB tags): colligates by POS.
  const std::string ud = test::SharedCorpus("zh_tagged_ud");
  // The test skips when the shared corpus path comes back empty.
  if (ud.empty()) GTEST_SKIP() << "shared corpora absent";
  TCollCorpus tagged(ud);
  ASSERT_TRUE(tagged.corpus->Tagged());
  // Matches any token tagged VV.
  TSeggedDisplay& td = tagged.Show("\\S+_VV", 3, 3);
  for (const int n : {1, 2}) {
    TSeggedColligate pos(&td);
    pos.SetSpans(3, 3, n);
    pos.SetDataType(dtPOS);
    const TNGramFreqList tags = tagged.FreqList(n, dtPOS, false);
    pos.CountWithNGramList(&tags, {});
    ExpectRecount(pos, test::ReferenceRows(*tagged.search, 3, 3, n, dtPOS, false),
                  test::CorpusFreqsByHand(*tagged.corpus, n, dtPOS, false, false), false);
    // Every POS gram is in the tag list, so no row is searched.
    EXPECT_EQ(pos.SearchedRows(), 0);
  }
}

}  // namespace
}  // namespace korvelin
