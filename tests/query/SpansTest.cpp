// The span array keeps no tokens: it cuts a hit's context from the stored
// line whenever a reader asks. These tests hold it to the tokens the context
// splitters cut, hit for hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CorpusUtil.h"
#include "TestUtil.h"
#include "corpus/Corpus.h"
#include "foundation/Helpers.h"
#include "foundation/HtmlPage.h"
#include "query/Search.h"

namespace korvelin {
namespace {

std::vector<std::string> Strings(const TTokenArr& t) { return std::vector<std::string>(t.begin(), t.end()); }

// Every way of reading one side gives the splitter's tokens; joined in
// reading order, they give the line's bytes that Joined hands out.
void ExpectSide(const TSideTokens& side, const TTokenArr& expected, int32_t span, bool left, const std::string& where) {
  TTokenArr copied{"stale"};
  side.CopyTo(copied);
  EXPECT_EQ(Strings(copied), Strings(expected)) << where;
  TTokenArr walked;
  side.ForEach([&](std::string_view t) { walked.push_back(t); });
  EXPECT_EQ(Strings(walked), Strings(expected)) << where;
  EXPECT_EQ(side.Count(), static_cast<int32_t>(expected.size())) << where;
  for (int32_t k = -1; k <= span; ++k) {
    const std::string_view want = k >= 0 && k < static_cast<int32_t>(expected.size()) ? expected[static_cast<size_t>(k)]
                                                                                     : std::string_view();
    EXPECT_EQ(side.At(k), want) << where << " at " << k;
  }
  std::string joined;
  for (size_t k = 0; k < expected.size(); ++k) {
    if (k) joined += ' ';
    joined += expected[left ? expected.size() - 1 - k : k];
  }
  EXPECT_EQ(side.Joined(), joined) << where;
  std::string page;  // as the page writers join a side: trimmed
  AppendJoinedSide(page, expected, left);
  EXPECT_EQ(Trim(side.Joined()), page) << where;
}

struct TSeen {
  int32_t units = 0;    // multi-word units among the right tokens
  int32_t empties = 0;  // empty tokens on either side
};

// Every token is a hit ("\\S+"); each hit's sides, read from the span array,
// are compared with what the splitters cut from its line with the same
// start, count and ditto rule.
TSeen CompareEveryHit(const TCorpus& corpus, int32_t leftSpan, int32_t rightSpan, int32_t maxHits,
                        const std::string& name) {
  TSeggedSearchOper s(&corpus);
  s.Search("\\S+");
  EXPECT_GT(s.HitCount(), 5) << name;
  TSeen seen;
  if (s.HitCount() == 0) return seen;
  const bool ditto = corpus.DittoTags() && corpus.Tagged();
  const TSpanArr spans = s.GetSpans(leftSpan, rightSpan);
  EXPECT_EQ(spans.size(), static_cast<size_t>(s.HitCount()));
  const int32_t n = std::min(s.HitCount(), maxHits);
  for (int32_t h = 0; h < n; ++h) {
    const THit& hit = s.Hit(h);
    const std::string_view line = s.HitLine(h);
    const TContextStarts at = ContextStarts(line, hit.Pos, hit.Len);
    TTokenArr left, right;
    SplitLeftContext(at.Left, leftSpan, line, left, ditto);
    SplitRightContext(at.Right, rightSpan, line, right, ditto);
    const std::string where = name + " hit " + std::to_string(h);
    ExpectSide(spans.Left(h), left, leftSpan, true, where + " left");
    ExpectSide(spans.Right(h), right, rightSpan, false, where + " right");
    const TLineSpanArr both = spans[static_cast<size_t>(h)];
    EXPECT_EQ(Strings(both.Left), Strings(left)) << where;
    EXPECT_EQ(Strings(both.Right), Strings(right)) << where;
    for (const TTokenArr* side : {&left, &right})
      seen.empties += static_cast<int32_t>(std::count(side->begin(), side->end(), std::string_view()));
    seen.units += static_cast<int32_t>(
        std::count_if(right.begin(), right.end(), [](std::string_view t) { return t.find(' ') != t.npos; }));
    if (::testing::Test::HasFailure()) break;
  }
  return seen;
}

// Every token of a real corpus is a hit; its sides, read from the span
// array, equal what the splitters cut from its line with the same start,
// count and ditto rule: tagged English with ditto grouping and without it,
// tagged Chinese, untagged English.
TEST(Spans, TokensCutWhenReadAreThoseOfTheSplitters) {
  struct Case {
    const char* corpus;
    bool ditto;
    int32_t left, right;
    int32_t maxHits;
  } cases[] = {
      {"en_tagged_claws7", true, 5, 5, 1 << 30},
      {"en_tagged_claws7", false, 10, 2, 1 << 30},
      {"zh_tagged_ud", false, 3, 10, 1 << 30},
      {"en_raw_small", false, 5, 5, 150000},
  };
  for (const auto& c : cases) {
    const std::string folder = test::SharedCorpus(c.corpus);
    if (folder.empty()) GTEST_SKIP() << "the shared corpora are not present";
    const auto corpus = test::LoadFolder(folder, true);
    corpus->SetDittoTags(c.ditto);
    ASSERT_EQ(c.ditto, c.ditto && corpus->Tagged()) << c.corpus << " is not taken as tagged";
    const int32_t units = CompareEveryHit(*corpus, c.left, c.right, c.maxHits, c.corpus).units;
    // Ditto grouping was at work where it was asked for, and only there.
    EXPECT_EQ(units > 0, c.ditto) << c.corpus << ": " << units << " units";
  }
}

// Lines as loaded, before preparation: runs of spaces make empty tokens,
// a tab is no separator, digits before a space group only with ditto on.
TEST(Spans, TokensCutWhenReadAreThoseOfTheSplittersOnOddLines) {
  test::TTempDir dir;
  TStrList files;
  files.Add(dir.Write("odd.txt", "a  b   c d\n x\ty  z \nin_II31 spite_II32 of_II33 x_NN1 12 3\nq\n"));
  TCorpus corpus(files);
  for (const bool ditto : {false, true}) {
    corpus.SetTagged(ditto);
    corpus.SetDittoTags(ditto);
    for (const auto& [left, right] : {std::pair{10, 10}, {1, 2}, {0, 3}}) {
      const TSeen seen = CompareEveryHit(corpus, left, right, 1 << 30, ditto ? "odd lines, ditto" : "odd lines");
      EXPECT_GT(seen.empties, 0);
      EXPECT_EQ(seen.units > 0, ditto && right > 1);
    }
  }
}

}  // namespace
}  // namespace korvelin
