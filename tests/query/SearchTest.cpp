#include "query/Search.h"

#include <gtest/gtest.h>

#include <tuple>

#include "CorpusUtil.h"
#include "TestUtil.h"
#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "lemma/Lemma.h"
#include "query/Literal.h"
#include "query/SmartInput.h"

namespace korvelin {
namespace {

using test::TTempDir;

// A corpus of the given files (each a text), loaded as stored lines.
class TCorpusFixture {
 public:
  explicit TCorpusFixture(std::initializer_list<std::string> texts) {
    TStrList files;
    int n = 0;
    for (const auto& t : texts) files.Add(dir.Write("f" + std::to_string(n++) + ".txt", t));
    corpus = std::make_unique<TCorpus>(files);
  }
  TTempDir dir;
  std::unique_ptr<TCorpus> corpus;
};

std::vector<std::string> Tokens(const TTokenArr& t) { return std::vector<std::string>(t.begin(), t.end()); }

TEST(Search, HitsCarryPositionsAndAdjacentTokensBothMatch) {
  TCorpusFixture fx({"a a b\nc a\n", "x\n"});
  TSeggedSearchOper s(fx.corpus.get());
  s.Search("a");
  ASSERT_EQ(s.HitCount(), 3);
  const TLineInfo h0 = s.GetHit(0), h1 = s.GetHit(1), h2 = s.GetHit(2);
  EXPECT_EQ(std::tie(h0.Index, h0.FileIndex, h0.LineIndex, h0.Pos, h0.Len, h0.ExprIndex),
            std::make_tuple(0, 0, 0, 2, 1, 0));
  EXPECT_EQ(h0.Match, "a");
  EXPECT_EQ(std::tie(h1.Pos, h1.LineIndex), std::make_tuple(4, 0));
  EXPECT_EQ(std::tie(h2.Pos, h2.LineIndex), std::make_tuple(4, 1));
  EXPECT_EQ(s.ExprCount(), 1);
  EXPECT_EQ(s.ExprHitCount(0), 3);
  EXPECT_EQ(s.GetExpr(0), "a");

  s.Search("a b");  // a match over several tokens keeps its inner space
  ASSERT_EQ(s.HitCount(), 1);
  EXPECT_EQ(s.GetHit(0).Match, "a b");
  EXPECT_EQ(s.GetHit(0).Len, 3);
}

TEST(Search, CaseAndSmartInput) {
  TCorpusFixture fx({"The_AT dog_NN1 saw_VVD the_AT cat_NN1\n"});
  TSeggedSearchOper s(fx.corpus.get());
  s.Search("the_\\S+");
  EXPECT_EQ(s.HitCount(), 2);
  s.SetCaseSensitive(true);
  s.Search("the_\\S+");
  EXPECT_EQ(s.HitCount(), 1);
  TSmartInput si(true);
  s.SetCaseSensitive(false);
  s.SetSmartInput(&si);
  s.Search("NN1");
  EXPECT_EQ(s.HitCount(), 2);
  s.Search("the NN1");
  ASSERT_EQ(s.HitCount(), 2);
  EXPECT_EQ(s.GetHit(0).Match, "The_AT dog_NN1");
  EXPECT_EQ(s.GetHit(1).Match, "the_AT cat_NN1");
  EXPECT_EQ(s.GetExpr(0), "the NN1");  // kept untranslated
}

TEST(Search, BatchListsKeepExpressionRuns) {
  TCorpusFixture fx({"a b a\nb c\n"});
  TSeggedSearchOper s(fx.corpus.get());
  TStrList list;
  list.SetText("a\n   \nb\nzzz\n");
  s.BatchSearch(list);
  EXPECT_EQ(s.ExprCount(), 3);
  EXPECT_EQ(s.GetExpr(1), "b");
  ASSERT_EQ(s.HitCount(), 4);
  EXPECT_EQ(s.ExprHitCount(0), 2);
  EXPECT_EQ(s.ExprHitCount(1), 2);
  EXPECT_EQ(s.ExprHitCount(2), 0);
  EXPECT_EQ(s.GetHit(2).ExprIndex, 1);
  for (int i = 0; i < s.HitCount(); ++i) EXPECT_EQ(s.GetHit(i).Index, i);

  TStrList blank;
  blank.SetText(" \n\t\n");
  EXPECT_KV_ERROR(s.BatchSearch(blank), "No word or expression was found in the input list file!");
  EXPECT_KV_ERROR(s.BatchSearch(TStrList()), "No word or expression was found in the input list file!");
}

TEST(Search, ErrorsAndRangeChecks) {
  EXPECT_KV_ERROR(TSeggedSearchOper(nullptr), "No corpus was loaded!");
  TCorpusFixture fx({"a b\n"});
  TSeggedSearchOper s(fx.corpus.get());
  EXPECT_KV_ERROR(s.Search("  "), "Please type in your query word or expression!");
  s.Search("zzz");
  EXPECT_EQ(s.HitCount(), 0);
  EXPECT_EQ(s.ExprHitCount(0), 0);
  EXPECT_KV_ERROR(s.GetSpans(5, 5), "Search was not executed or no hits returned!");
  s.Search("a");
  EXPECT_KV_ERROR(s.GetHit(1), "TSeggedSearchOper Upper bound overflows! (1>0)");
  EXPECT_KV_ERROR(s.GetExpr(-1), "TSeggedSearchOper Lower bound overflows!");
  EXPECT_KV_ERROR(s.GetSpans(11, 5), "TSeggedSearchOper Upper bound overflows! (11>10)");
  EXPECT_THROW(s.Search("(a"), EKorvelinError);
}

TEST(Search, ShortMatchesNeverStallTheScan) {
  TCorpusFixture fx({"a b a\n"});
  TSeggedSearchOper s(fx.corpus.get());
  // Wrapped in spaces this is " a" or " ": a lone space matches everywhere.
  s.Search("a|");
  ASSERT_EQ(s.HitCount(), 2);
  for (int i = 0; i < s.HitCount(); ++i) {
    EXPECT_GE(s.GetHit(i).Len, 0);
    EXPECT_EQ(s.GetHit(i).Match, "a");
  }
}

TEST(Search, RunawayPatternsFailClearly) {
  TCorpusFixture fx({"a b\n" + std::string(40, 'a') + "!\n"});
  TSeggedSearchOper s(fx.corpus.get());
  try {
    s.Search("(a+)+b");
    ADD_FAILURE() << "no error";
  } catch (const EKorvelinError& e) {
    EXPECT_NE(std::string(e.what()).find("needs too much backtracking"), std::string::npos) << e.what();
  }
}

TEST(Spans, ContextsStopAtLineEndsAndHonourDitto) {
  TCorpusFixture fx({"a b c d e\nx in_II31 spite_II32 of_II33 y\n"});
  TSeggedSearchOper s(fx.corpus.get());
  s.Search("(a|c|e|y)");
  TSpanArr spans = s.GetSpans(2, 3);
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_TRUE(spans[0].Left.empty());  // first token of its line
  EXPECT_EQ(Tokens(spans[0].Right), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(Tokens(spans[1].Left), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(spans[2].Right.empty());  // last token of its line
  EXPECT_EQ(Tokens(spans[3].Left), (std::vector<std::string>{"of_II33", "spite_II32"}));

  spans = s.GetSpans(0, 1);
  for (int32_t h = 0; h < s.HitCount(); ++h) EXPECT_EQ(spans.Left(h).Count(), 0);

  fx.corpus->SetTagged(true);
  fx.corpus->SetDittoTags(true);
  spans = s.GetSpans(5, 5);
  EXPECT_EQ(Tokens(spans[3].Left), (std::vector<std::string>{"in_II31 spite_II32 of_II33", "x"}));
  fx.corpus->SetTagged(false);  // ditto grouping needs both flags
  spans = s.GetSpans(5, 5);
  EXPECT_EQ(spans[3].Left.size(), 4u);
}

TEST(NGrams, EveryRunOfNTokens) {
  TCorpusFixture fx({"a b\nv w x y z\n"});
  TNGramSearchOper s(fx.corpus.get());
  s.EnumerateNGrams(3);
  ASSERT_EQ(s.HitCount(), 3);
  EXPECT_EQ(s.GetHit(0).Match, "v w x");
  EXPECT_EQ(s.GetHit(2).Match, "x y z");
  EXPECT_EQ(s.GetHit(2).ExprIndex, -1);
  EXPECT_EQ(s.GetHit(1).Pos, 4);
  EXPECT_EQ(s.ExprCount(), 0);
  EXPECT_EQ(s.NLength(), 3);
  s.EnumerateNGrams(1);  // appended to what is there
  EXPECT_EQ(s.HitCount(), 3 + 7);
  EXPECT_KV_ERROR(s.EnumerateNGrams(11), "TNGramSearchOper Upper bound overflows! (11>10)");
  EXPECT_KV_ERROR(s.EnumerateNGrams(0), "TNGramSearchOper Lower bound overflows!");
}

// Asks for a stop at its n-th tick.
struct TStopAtTick : TProgressHook {
  explicit TStopAtTick(int n) : n(n) {}
  void Tick(int64_t) override {
    if (++ticks == n) RequestCancel();
  }
  int n, ticks = 0;
};

// A cancelled search, batch or enumeration keeps nothing of what it found
// before the stop; the operation serves the next command as before.
TEST(Search, ACancelledOperationKeepsNoHits) {
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "a b a\n";
  TCorpusFixture fx({many, many, many});
  TSeggedSearchOper s(fx.corpus.get());
  s.Search("b");
  ASSERT_EQ(s.HitCount(), 9000);
  TStopAtTick stopSecond(2);  // at the end of the second file
  EXPECT_THROW(s.Search("a", &stopSecond), ECancelled);
  EXPECT_EQ(s.HitCount(), 0);
  EXPECT_EQ(s.ExprCount(), 0);

  TStrList list;
  list.Add("a");
  list.Add("b");
  TStopAtTick stopFourth(4);  // in the second expression, after its first file
  EXPECT_THROW(s.BatchSearch(list, &stopFourth), ECancelled);
  EXPECT_EQ(s.HitCount(), 0);
  EXPECT_EQ(s.ExprCount(), 0);

  s.Search("b");
  TStopAtTick stopAgain(2);
  EXPECT_THROW(s.SearchExpr("a", 1, &stopAgain), ECancelled);
  EXPECT_EQ(s.HitCount(), 9000) << "the hits before the expression stay";

  TNGramSearchOper n(fx.corpus.get());
  n.EnumerateNGrams(1);
  TStopAtTick stopNGrams(2);
  EXPECT_THROW(n.EnumerateNGrams(2, &stopNGrams), ECancelled);
  EXPECT_EQ(n.HitCount(), 27000);
  n.EnumerateNGrams(2);
  EXPECT_EQ(n.HitCount(), 27000 + 18000);
}

// Every line searched on its own, as the search is defined; the engine
// matches chunks of lines at once and must give the same hits.
std::vector<std::tuple<int, int, int, int>> LineByLine(const TCorpus& c, const std::string& expr, bool cs) {
  TRegExpr re(" " + expr + " ", cs);
  std::vector<std::tuple<int, int, int, int>> hits;
  for (int f = 0; f < c.FileCount(); ++f)
    for (int l = 0; l < c.LineCount(f); ++l) {
      const std::string_view line = c.GetLine(f, l);
      size_t off = 0;
      while (off <= line.size() && re.Exec(line, off)) {
        const size_t s = re.MatchPos(), len = re.MatchLen();
        // The hit is the match without its bounding spaces (an alternative
        // such as "y " in " x|y " has only one of them).
        const size_t b = line[s] == ' ' ? s + 1 : s, e = line[s + len - 1] == ' ' && s + len - 1 >= b ? s + len - 1 : s + len;
        if (len >= 2) hits.emplace_back(f, l, static_cast<int>(b + 1), static_cast<int>(e - b));
        off = (len >= 2 && s + len - 1 > s) ? s + len - 1 : s + 1;
      }
    }
  return hits;
}

std::vector<std::tuple<int, int, int, int>> Engine(const TSeggedSearchOper& s) {
  std::vector<std::tuple<int, int, int, int>> hits;
  for (int i = 0; i < s.HitCount(); ++i) {
    const THit& h = s.Hit(i);
    hits.emplace_back(h.FileIndex, h.LineIndex, h.Pos, h.Len);
  }
  return hits;
}

TEST(Search, ChunksGiveTheHitsOfLineByLineMatching) {
  TCorpusFixture fx({"end x\ny start\nq  r\n", "solo\n\nx\ny\n"});
  const char* patterns[] = {"x\\s+y", "x[^q]+y", "\\S+", "x|y", "start$", "(?=y)y", "\\s*", "r \\S*"};
  for (const char* p : patterns) {
    TSeggedSearchOper s(fx.corpus.get());
    s.Search(p);
    EXPECT_EQ(Engine(s), LineByLine(*fx.corpus, p, false)) << p;
  }
}

TEST(Search, ChunksGiveTheHitsOfLineByLineMatchingOnRealText) {
  const std::string folder = test::SharedCorpus("en_raw_small");
  if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
  const auto loaded = test::LoadFolder(folder, true);
  const TCorpus& corpus = *loaded;
  const char* patterns[] = {"the", "in the \\S+ of", "\\S+ing", "[^a-z]+", "said\\s\\S+", "Alice", "a|the"};
  for (const char* p : patterns) {
    TSeggedSearchOper s(&corpus);
    s.Search(p);
    EXPECT_EQ(Engine(s), LineByLine(corpus, p, false)) << p;
  }
}

std::vector<std::tuple<int, int, int, int, int>> HitsOf(const TSearchOper& s) {
  std::vector<std::tuple<int, int, int, int, int>> hits;
  for (int i = 0; i < s.HitCount(); ++i) {
    const THit& h = s.Hit(i);
    hits.emplace_back(h.FileIndex, h.LineIndex, h.Pos, h.Len, h.ExprIndex);
  }
  return hits;
}

// The threads search blocks of lines; the hits come out as one thread finds
// them, in order and content, on every shared corpus (four threads on any
// machine, so that an order left to timing shows).
TEST(Search, AllCoresFindWhatOneThreadFinds) {
  const struct {
    const char* corpus;
    std::vector<std::string> queries;
  } cases[] = {
      {"en_raw_small", {"the", "Alice", "\\S+ing", "in the \\S+ of", "\\S+", "(?<=the )\\S+"}},
      {"en_tagged_claws7", {"\\S+_NN1", "the_AT", "\\S+_JJ \\S+_NN\\d?", "\\S+"}},
      {"zh_raw_small", {"\xB5\xC4", "\xD6\xD0 \xB9\xFA", "\\S+"}},
      {"zh_seg_small", {"\xB5\xC4", "\xB5\xC4\\s+\\S+", "\\S+"}},
  };
  for (const auto& c : cases) {
    const std::string folder = test::SharedCorpus(c.corpus);
    if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
    const auto corpus = test::LoadFolder(folder, true);
    for (const std::string& q : c.queries) {
      auto run = [&](int threads) {
        const test::TThreads set(threads);
        TSeggedSearchOper s(corpus.get());
        s.Search(q);
        return HitsOf(s);
      };
      const auto one = run(1), four = run(4);
      EXPECT_GT(one.size(), 0u) << c.corpus << " " << q;
      EXPECT_TRUE(one == four) << c.corpus << " " << q << ": " << one.size() << " vs " << four.size();
    }
    TStrList batch;
    for (const std::string& q : c.queries) batch.Add(q);
    auto runBatch = [&](int threads) {
      const test::TThreads set(threads);
      TSeggedSearchOper s(corpus.get());
      s.BatchSearch(batch);
      return HitsOf(s);
    };
    EXPECT_TRUE(runBatch(1) == runBatch(4)) << c.corpus;
  }
}

// A line that makes the matcher give up stops the search in its block: the
// message and the hits kept before it are those of one thread, and a search
// cancelled while the threads run keeps nothing.
TEST(Search, AnErrorOrACancelInOneBlockEndsTheSearchAsInOneThread) {
  std::string words;
  for (int i = 0; i < 20000; ++i) words += "a b ab ba bb\n";  // 260 KB a file
  std::vector<std::string> texts(12, words);
  texts[7].insert(texts[7].size() / 2, std::string(40, 'a') + "!\n");
  TTempDir dir;
  TStrList files;
  for (size_t i = 0; i < texts.size(); ++i) files.Add(dir.Write("f" + std::to_string(i + 10) + ".txt", texts[i]));
  TCorpus corpus(files);
  auto run = [&](int threads, std::string& error) {
    const test::TThreads set(threads);
    TSeggedSearchOper s(&corpus);
    try {
      s.Search("(a+)+b");
    } catch (const EKorvelinError& e) {
      error = e.what();
    }
    return HitsOf(s);
  };
  std::string e1, e4;
  const auto one = run(1, e1);
  EXPECT_NE(e1.find("needs too much backtracking"), std::string::npos) << e1;
  EXPECT_GT(one.size(), 7u * 20000u) << "the hits before the line stand";
  EXPECT_EQ(std::get<0>(one.back()), 7);
  const auto four = run(4, e4);
  EXPECT_EQ(e1, e4);
  EXPECT_TRUE(one == four);

  const test::TThreads threads(4);
  TSeggedSearchOper s(&corpus);
  TStopAtTick stop(2);
  EXPECT_THROW(s.Search("ab", &stop), ECancelled);
  EXPECT_EQ(s.HitCount(), 0);
  s.Search("ab");
  EXPECT_EQ(s.HitCount(), 12 * 20000);
}

TEST(Search, RawChineseQueriesAreSpacedOut) {
  TCorpusFixture fx({std::string(60, '\xB0') + "\n"});
  ASSERT_TRUE(SearchesByCharacter(*fx.corpus));
  EXPECT_EQ(QueryForCorpus(*fx.corpus, " \xD6\xD0\xB9\xFA "), "\xD6\xD0 \xB9\xFA");
  TStrList list;
  list.SetText("\xD6\xD0\xB9\xFA\n\n");
  EXPECT_EQ(BatchListForCorpus(*fx.corpus, list)[0], "\xD6\xD0 \xB9\xFA");
  fx.corpus->SetSegmented(true);
  EXPECT_EQ(QueryForCorpus(*fx.corpus, "\xD6\xD0\xB9\xFA"), "\xD6\xD0\xB9\xFA");
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

TEST(Search, ChineseCharactersWithAsciiSecondBytes) {
  // Segmented Chinese words (with 60 high bytes so the corpus reads as Chinese)
  // whose characters end in "[" or a letter.
  const std::string bracket = "\x81[", lower = "\x81" "a", upper = "\x81" "A", word = "\xD6\xD0\xB9\xFA";
  TCorpusFixture fx({std::string(60, '\xB0') + "\n" + word + " " + bracket + " " + lower + " " + upper + " x\n"});
  ASSERT_TRUE(fx.corpus->Chinese());
  fx.corpus->SetSegmented(true);
  TSeggedSearchOper s(fx.corpus.get());
  TSmartInput si(false);
  s.SetSmartInput(&si);
  s.Search(bracket);
  ASSERT_EQ(s.HitCount(), 1);
  EXPECT_EQ(s.GetHit(0).Match, bracket);
  s.Search(lower);  // case is off, yet the other character does not match
  ASSERT_EQ(s.HitCount(), 1);
  EXPECT_EQ(s.GetHit(0).Match, lower);
  TSmartInput tagged(true);
  tagged.SetChinese(true);
  EXPECT_EQ(tagged.TermKind(bracket), tkWord);
}

// Text typed here in UTF-8, as GBK bytes.
std::string Gbk(std::string_view utf8) { return Utf8ToCodePage(utf8, TCodePage::Gbk); }

// The byte-level form of a pattern typed in UTF-8: every non-ASCII character
// (found by its UTF-8 length, without asking GBK anything) written as the
// "\xHH" escapes of its GBK bytes, so that a plain byte matcher reads it.
std::string ByteLevel(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (n == 1) {
      out += utf8[i];
    } else {
      for (unsigned char b : Gbk(utf8.substr(i, n))) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
      }
    }
    i += n;
  }
  return out;
}

// Patterns with Chinese characters right before operators, classes,
// alternations, quantifiers and escapes give the hits a byte matcher gives
// for the same bytes. The characters include every kind of second byte:
// above 0x80, and the ASCII bytes \ | [ ] ^ { } and letters of both cases.
TEST(Search, ChinesePatternsMatchTheirBytes) {
  const std::string text = Gbk(
      "君子_n 曰_v ：_w 小人_n 春风_n 秋风_n 君子们_n 君子子_n\n"
      "乗_v 丄_n 乤_n 亅_x 乚_n 乛_n 亄_n 亇_n 君子乗_n 小人_n\n"
      "僛_n 倆_n 儂_n 秋风乗_n 君子_n 君子_n 小人乛_n 丄丄_n\n"
      "君子 曰 小人 乗 亅\n");
  TCorpusFixture fx({text + text});
  ASSERT_TRUE(fx.corpus->Chinese());
  fx.corpus->SetSegmented(true);
  fx.corpus->SetTagged(true);
  const char* patterns[] = {
      "君子\\S*",      "(君子|小人)",     "(君子|小人)_\\S+", "\\S*[春秋]风\\S*", "君子|小人",
      "乗\\S*",        "\\S*[乗亅]_\\S+", "(亅|乗)_\\S+",     "君子_\\S+\\s\\S+",       "乛\\S*",
      "\\S*乚_\\S+",   "亄_\\S+",         "亇_\\S+",          "\\S*[乚乛]\\S*",    "乤_\\S+",
      "丄+_\\S+",      "君子+_\\S+",      "(?:丄){2}_\\S+",       "(?:秋风)?乗_\\S+",  "\\S+乗_\\S+",
  };
  TSmartInput si(true);
  for (const char* p : patterns) {
    TSeggedSearchOper s(fx.corpus.get());
    s.SetSmartInput(&si);
    s.Search(Gbk(p));
    // Letters of second bytes never fold, so the case-blind search equals
    // the case-exact byte matcher.
    const auto reference = LineByLine(*fx.corpus, ByteLevel(p), true);
    EXPECT_EQ(Engine(s), reference) << p;
    EXPECT_FALSE(reference.empty()) << p << " finds something in the fixture";
  }
}

// A lemma form "st." finds "st." and not "sty"; a category list line
// ".*=NOUN" makes #NOUN find the tag ".*", not whole lines.
TEST(Search, NamesFromListsAreLiterals) {
  TCorpusFixture fx({"the_AT st._NP1 sty_NN1 stu_NN1 saint_NN1 odd_.*\n"});
  fx.corpus->SetSegmented(true);
  fx.corpus->SetTagged(true);
  TTempDir lists;
  TUserLemma lemma(lists.Write("lemma.txt", "st.=saint\n"));
  TPOSCategory category(lists.Write("cat.txt", ".*=NOUN\n"));
  TSmartInput si(true);
  si.SetLemma(&lemma);
  si.SetPOSCategory(&category);
  TSeggedSearchOper s(fx.corpus.get());
  s.SetSmartInput(&si);
  s.Search("@saint");
  ASSERT_EQ(s.HitCount(), 2);
  EXPECT_EQ(s.GetHit(0).Match, "st._NP1");
  EXPECT_EQ(s.GetHit(1).Match, "saint_NN1");
  s.Search("#NOUN");
  ASSERT_EQ(s.HitCount(), 1);
  EXPECT_EQ(s.GetHit(0).Match, "odd_.*");
}

// A match need not begin or end at a token: after \K, an alternative that
// stops inside a token, or one that begins after a lookbehind. Its position,
// length and text are those of the bytes matched, and its contexts start
// right beside it.
TEST(Search, HitsOfMatchesInsideTokensAreConsistent) {
  TCorpusFixture fx({"the millennium bug\nthe cat sat\n"});
  struct Case {
    const char* pattern;
    int line, pos, len;
    const char* match;
    std::vector<std::string> left, right;
  } cases[] = {
      {"the \\Kmi\\w+", 0, 6, 10, "millennium", {"the"}, {"bug"}},
      {"x|(?<=s)at", 1, 11, 2, "at", {"s", "cat", "the"}, {}},
      {"ca|x", 1, 6, 2, "ca", {"the"}, {"t", "sat"}},
      {"bu|x", 0, 17, 2, "bu", {"millennium", "the"}, {"g"}},
  };
  for (const auto& c : cases) {
    TSeggedSearchOper s(fx.corpus.get());
    s.Search(c.pattern);
    ASSERT_EQ(s.HitCount(), 1) << c.pattern;
    const TLineInfo h = s.GetHit(0);
    EXPECT_EQ(std::tie(h.LineIndex, h.Pos, h.Len), std::tie(c.line, c.pos, c.len)) << c.pattern;
    EXPECT_EQ(h.Match, c.match) << c.pattern;
    EXPECT_EQ(fx.corpus->GetLine(h.FileIndex, h.LineIndex).substr(static_cast<size_t>(h.Pos - 1), static_cast<size_t>(h.Len)),
              c.match)
        << c.pattern;
    const TSpanArr spans = s.GetSpans(5, 5);
    EXPECT_EQ(Tokens(spans[0].Left), c.left) << c.pattern;
    EXPECT_EQ(Tokens(spans[0].Right), c.right) << c.pattern;
  }
}

// A pattern that backtracks without end is refused, with the matcher's
// message, before it runs over the whole corpus; patterns with repeats that
// cost a step or two a byte run as before on the same text.
TEST(Search, RunawayWorkOverTheWholeCorpusIsRefused) {
  // About 3 MB of lines of words, a few with a "z" in them.
  std::string text;
  const char* words[] = {"the", "lazy", "cat", "sat", "upon", "a", "mat", "and", "dozed", "while", "rain", "fell"};
  uint32_t x = 12345;
  while (text.size() < 3'000'000) {
    for (int w = 0; w < 14; ++w) {
      x = x * 1103515245u + 12345u;
      text += words[(x >> 16) % 12];
      text += ' ';
    }
    text += '\n';
  }
  TCorpusFixture fx({text});
  TSeggedSearchOper s(fx.corpus.get());
  try {
    s.Search(".*.*.*.*zzz");
    ADD_FAILURE() << "no error";
  } catch (const EKorvelinError& e) {
    EXPECT_NE(std::string(e.what()).find("needs too much backtracking"), std::string::npos) << e.what();
  }
  EXPECT_EQ(s.HitCount(), 0);
  s.Search("\\S*z\\S+");
  EXPECT_GT(s.HitCount(), 1000);
  s.Search(".*dozed");  // one repeat over the line: a few steps a byte
  EXPECT_GT(s.HitCount(), 1000);
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

TEST(LiteralPrefilter, PlansOneTokenPatternsOnly) {
  struct TCase {
    const char* pattern;
    bool usable, whole;
    const char* literal;
  };
  const TCase cases[] = {
      {" telescope ", true, true, " telescope "},
      {" \\S+_NN ", true, false, "_NN "},
      {" the_\\S+ ", true, false, " the_"},
      {" \\S+_(NN|NN1|NNS) ", true, false, "_NN"},
      {" (go|goes|went) ", false, false, ""},      // no fixed bytes worth a jump
      {" e\\.g\\. ", true, true, " e.g. "},          // escaped marks are bytes
      {" in the \\S+ of ", false, false, ""},       // inner spaces
      {" \\S+_N ", true, false, "_N "},             // the closing space counts
      {" \\S+_N\\S+ ", false, false, ""},          // two bytes are found too often
      {" colou?r ", false, false, ""},              // a repeated byte
      {" [a-z]+ing ", false, false, ""},            // a class
      {" \\w+_NN ", false, false, ""},              // a class by letter
      {" (?=x)x_NN ", false, false, ""},            // a lookaround
      {" a ", true, true, " a "},
  };
  for (const TCase& c : cases) {
    const TLiteralPlan plan = PlanLiteral(c.pattern);
    EXPECT_EQ(plan.usable, c.usable) << c.pattern;
    if (!c.usable) continue;
    EXPECT_EQ(plan.whole, c.whole) << c.pattern;
    EXPECT_EQ(plan.literal, c.literal) << c.pattern;
  }
}

// Hits of a search through the prefilter against each line matched on its
// own by the matcher alone, both cases of letter case.
void ExpectSameHits(const TCorpus& corpus, const std::vector<std::string>& exprs) {
  for (const bool cs : {false, true})
    for (const std::string& e : exprs) {
      TSeggedSearchOper s(&corpus);
      s.SetCaseSensitive(cs);
      s.Search(e);
      EXPECT_EQ(Engine(s), LineByLine(corpus, e, cs)) << e << (cs ? " (case)" : "");
    }
}

TEST(LiteralPrefilter, TokensAtEdgesTabsAndRepeatedTagsMatchAsTheMatcherDoes) {
  // The last file ends without a line break, in a word of mixed case.
  TCorpusFixture fx({"a_NN b_nn _NN c_NN_NN\td_NN e_NNS f_NN\n", "x_NN x_NN telescope Telescope\n_NN y_NN\n",
                     "e.g. eXg. x_NN1 w_NN2 v_JJ\n", "TELEscope telescopes tElEsCoPe"});
  ExpectSameHits(*fx.corpus, {"\\S+_NN", "\\S+_nn", "x_\\S+", "telescope", "\\S+_(NN|NN1|NN2)", "e\\.g\\.",
                              "\\S*_NN", "(x)_NN", "\\S+_N", "TeLeScOpE", "\\S+SCOPE"});
}

TEST(LiteralPrefilter, TagQueriesOnRealTaggedText) {
  const std::string brown = test::SharedCorpus("en_tagged_brown");
  if (brown.empty()) GTEST_SKIP() << "shared corpora not present";
  TSmartInput smart(true);
  TStrList categories;
  categories.SetText("NN=NOUN\nNNS=NOUN\nNP=NOUN\nNPS=NOUN\nNN$=NOUN\nNNS$=NOUN\n");
  TPOSCategory nouns(categories);
  smart.SetPOSCategory(&nouns);
  for (const char* name : {"en_tagged_brown", "en_tagged_claws7", "zh_tagged_small", "zh_tagged_ud"}) {
    const auto corpus = test::LoadFolder(test::SharedCorpus(name), true);
    smart.SetChinese(corpus->Chinese());
    std::vector<std::string> exprs;
    for (const char* q : {"NN", "JJ", "IN", "#NOUN", "the", "said", "n", "v", "x"}) exprs.push_back(smart.Translate(q));
    ExpectSameHits(*corpus, exprs);
  }
}

}  // namespace
}  // namespace korvelin
