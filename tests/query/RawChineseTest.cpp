// Raw Chinese searched character by character: queries and lists spaced out
// once and only for raw Chinese, blanks that part characters without being
// tokens, and raw text with a few spaces taken as raw.
#include <gtest/gtest.h>

#include "CorpusUtil.h"
#include "TestUtil.h"
#include "corpus/Corpus.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "query/Search.h"
#include "query/SmartInput.h"

namespace korvelin {
namespace {

using test::TTempDir;

std::string Gbk(std::string_view utf8) { return Utf8ToCodePage(utf8, TCodePage::Gbk); }

// Lines of raw Chinese with a space between some clauses and around Latin
// words, as news text and poems have them.
const char* const kRawLines[] = {
    "我们的工作 取得了很大的成绩 我们要继续努力",
    "他们说 我们使用 Windows 系统 也使用 Linux 系统",
    "春眠不觉晓\t处处闻啼鸟  夜来风雨声 花落知多少",
    "我们认为这是一个好办法，大家都同意我们的意见。",
};

std::unique_ptr<TCorpus> LoadRaw(const TTempDir& d) {
  std::string text;
  for (int i = 0; i < 4; ++i)
    for (const char* line : kRawLines) text += Gbk(line) + "\r\n";
  d.Write("raw.txt", text);
  return test::LoadFolder(d.path(), false);
}

// Occurrences of word in the lines with their blanks taken out.
int32_t Recount(std::string_view word) {
  int32_t n = 0;
  for (int i = 0; i < 4; ++i)
    for (const char* line : kRawLines) {
      std::string s = line;
      std::erase_if(s, [](char c) { return c == ' ' || c == '\t'; });
      for (size_t p = s.find(word); p != std::string::npos; p = s.find(word, p + word.size())) ++n;
    }
  return n;
}

TEST(RawChinese, AFewSpacesLeaveTheTextRawAndItsWordsAreFound) {
  TTempDir d;
  const auto corpus = LoadRaw(d);
  ASSERT_TRUE(corpus->Chinese());
  ASSERT_FALSE(corpus->Segmented()) << "a few spaces do not make the text segmented";
  ASSERT_TRUE(corpus->RawChinese());
  PrepareCorpusLines(*corpus);
  TSeggedSearchOper s(corpus.get());
  TSmartInput si(false);
  s.SetSmartInput(&si);
  for (const char* word : {"我们", "系统", "夜来风雨声", "Windows"}) {
    s.Search(QueryForCorpus(*corpus, Gbk(word)));
    EXPECT_EQ(s.HitCount(), Recount(word)) << word;
  }
  // A clause typed with its spaces finds what the text holds with them.
  s.Search(QueryForCorpus(*corpus, Gbk("啼鸟  夜来")));
  EXPECT_EQ(s.HitCount(), Recount("啼鸟夜来"));
}

// Every bigram pairs two characters: none with an empty token where the
// text had a blank.
TEST(RawChinese, BigramsPairCharactersAcrossBlanks) {
  TTempDir d;
  const auto corpus = LoadRaw(d);
  PrepareCorpusLines(*corpus);
  TNGramSearchOper grams(corpus.get());
  grams.EnumerateNGrams(2);
  int32_t expected = 0;
  for (int32_t f = 0; f < corpus->FileCount(); ++f)
    for (int32_t l = 0; l < corpus->LineCount(f); ++l) {
      int32_t characters = 0;
      for (const char16_t u : CodePageToUtf16(corpus->GetLine(f, l), TCodePage::Gbk)) characters += u > u' ';
      expected += characters - 1;
    }
  ASSERT_EQ(grams.HitCount(), expected);
  for (int32_t h = 0; h < grams.HitCount(); ++h) {
    const std::string match = grams.GetHit(h).Match;
    ASSERT_EQ(std::count(match.begin(), match.end(), ' '), 1) << match;
    ASSERT_NE(match.front(), ' ');
    ASSERT_NE(match.back(), ' ');
  }
}

// Queries and lists are spaced out for raw Chinese only, once: text spaced
// out already comes back as it is, so a list the count spaced out and the
// window spaces out again still translates.
TEST(RawChinese, QueriesAreSpacedOutOnceAndOnlyForRawChinese) {
  TTempDir d;
  const auto corpus = LoadRaw(d);
  const std::string typed = Gbk(" 中国 人民\t共和国 "), spaced = Gbk("中 国 人 民 共 和 国");
  struct Case {
    const char* what;
    TCorpusFormat format;
    std::string query;
  } cases[] = {
      {"raw", TCorpusFormat::Raw, spaced},
      {"segmented", TCorpusFormat::Segmented, Gbk("中国 人民\t共和国")},
      // Chosen as tagged, Chinese loses its segmented flag and stays unspaced.
      {"tagged", TCorpusFormat::Tagged, Gbk("中国 人民\t共和国")},
  };
  TSmartInput si(false);
  for (const auto& c : cases) {
    corpus->SetFormat(c.format);
    EXPECT_EQ(QueryForCorpus(*corpus, typed), c.query) << c.what;
    TStrList list;
    list.SetText(typed + "\n\n" + Gbk("我们"));
    const TStrList once = BatchListForCorpus(*corpus, list);
    EXPECT_EQ(Trim(once[0]), c.query) << c.what;
    EXPECT_EQ(BatchListForCorpus(*corpus, once).Items(), once.Items()) << c.what;
    EXPECT_EQ(QueryForCorpus(*corpus, QueryForCorpus(*corpus, typed)), QueryForCorpus(*corpus, typed)) << c.what;
  }
  corpus->SetFormat(TCorpusFormat::Raw);
  EXPECT_EQ(si.Translate(QueryForCorpus(*corpus, QueryForCorpus(*corpus, typed))), spaced);
}

}  // namespace
}  // namespace korvelin
