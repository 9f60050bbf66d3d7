#include "corpus/Normalizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "CorpusUtil.h"
#include "TestUtil.h"
#include "corpus/BaseInfo.h"
#include "corpus/CorpusFiles.h"
#include "foundation/CodePage.h"
#include "foundation/Parallel.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "foundation/TextFile.h"

namespace korvelin {
namespace {

using test::TTempDir;
using test::TThreads;

// GBK bytes of the marks used below.
const std::string kLQ = "\xA1\xB0", kRQ = "\xA1\xB1", kRSQ = "\xA1\xAF", kFullStop = "\xA1\xA3";

TEST(NormalizeEnglishLine, Table) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Hello,world!", "Hello , world !"},
      {"...", ". . ."},
      {"she said " + kLQ + "yes" + kRQ, "she said " + kLQ + " yes " + kRQ},
      {"it's fine", "it 's fine"},
      {"it's", "it ' s"},  // no space after the clitic: not joined
      {"students' books", "students ' books"},
      {"don" + kRSQ + "t go", "don 't go"},
      {"They'RE here, we'll see", "They 'RE here , we 'll see"},
      {"rock'n'roll", "rock ' n ' roll"},
      {"  a\t\tb    c  ", "a b c"},
      {"(a)[b]&\"c\"`d`", "( a ) [ b ] & \" c \" ` d `"},
      {"end" + kFullStop, "end " + kFullStop},
      // Windows-1252 quotes and dash: "\x93Don\x92t\x97no!\x94"
      {"\x93" "Don\x92t\x97no,\x91yes\x92\x94", "\x93 Don 't \x97 no , \x91 yes \x92 \x94"},
      // Two or more hyphens are a dash between words; one stays in its word.
      {"going--that's all", "going -- that 's all"},
      {"--but truth--truth", "-- but truth -- truth"},
      {"wait---no--", "wait --- no --"},
      {"well-known, x - y -z-", "well-known , x - y -z-"},
      {"", ""},
      {" \t ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeEnglishLine(c.in), c.out) << c.in;
}

TEST(NormalizeEnglishLine, RunawaySpaceRunsRaiseWithTheLineAsItStands) {
  // 524288 spaces take 19 rounds of halving; one more needs a 20th round.
  EXPECT_EQ(NormalizeEnglishLine("a" + std::string(524288, ' ') + "b"), "a b");
  EXPECT_KV_ERROR(NormalizeEnglishLine("a" + std::string(524289, ' ') + "b"), "a b");
  EXPECT_KV_ERROR(NormalizeEnglishLine("x" + std::string(2100000, ' ') + "y" + std::string(3, ' ') + "z"),
                  "x   y z");  // 2100000 spaces halve to 3 in twenty rounds
}

TEST(NormalizeTaggedLine, QuotesBecomeTokensOfTheirOwn) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"'hello'_NN1", "'_' hello_NN1 '_'"},
      {"say 'hello_UH now", "say '_' hello_UH now"},
      {"the dogs'_NN2 bones_NN2", "the dogs_NN2 '_' bones_NN2"},
      {"  no_AT quotes_NN2  ", "no_AT quotes_NN2"},
      {"'Big-1'_JJ", "'_' Big-1_JJ '_'"},  // letters of either case
      // Clitic tokens with their tags are words of their own, in any case.
      {"It_PPH1 's_VBZ fine_JJ", "It_PPH1 's_VBZ fine_JJ"},
      {"do_VD0 n't_XX go_VVI", "do_VD0 n't_XX go_VVI"},
      {"I_PPIS1 'M_VBM sure_JJ", "I_PPIS1 'M_VBM sure_JJ"},
      {"'t_XX 'd_VM 're_VBR 've_VH0 'll_VM N'T_XX", "'t_XX 'd_VM 're_VBR 've_VH0 'll_VM N'T_XX"},
      {"he_PPHS1 said_VVD 'it_PPH1 's_VBZ mine'_PPGE", "he_PPHS1 said_VVD '_' it_PPH1 's_VBZ mine_PPGE '_'"},
      {"'hello'_NN1 's_VBZ  n't_XX", "'_' hello_NN1 '_' 's_VBZ  n't_XX"},  // spacing kept
      // Not clitics: no tag, or another word.
      {"'s b_X", "'s b_X"},
      {"'em_PPHO2", "'_' em_PPHO2"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeTaggedLine(c.in), c.out) << c.in;
}

// An apostrophe inside a word is part of it: lines of the Brown corpus, whose
// quotes are tokens of their own already, come out as they went in.
TEST(NormalizeTaggedLine, ApostrophesInsideWordsStay) {
  const char* lines[] = {
      "The_AT Fulton_NP-TL County_NN-TL Grand_JJ-TL Jury_NN-TL said_VBD Friday_NR an_AT investigation_NN of_IN "
      "Atlanta's_NP$ recent_JJ primary_NN election_NN",
      "``_`` It_PPS didn't_DOD* come_VB from_IN me_PPO ._.",
      "``_`` We're_PPSS+BER getting_VBG more_AP '_' pro_JJ '_' letters_NNS than_IN '_' con_JJ '_' ''_'' ,_,",
      "at_IN five_CD o'clock_RB O'Banion_NP said_VBD rock'n'roll_NN",
  };
  for (const char* line : lines) EXPECT_EQ(NormalizeTaggedLine(line), line);
  // Quotes around a tagged word are still split off beside such words.
  EXPECT_EQ(NormalizeTaggedLine("'didn't'_DOD* Atlanta's_NP$ 'hello_UH world'_NN"),
            "'_' didn't_DOD* '_' Atlanta's_NP$ '_' hello_UH world_NN '_'");
}

// The English normalizer written as its steps say, with patterns; the fast
// scanner must agree with it on every line.
std::string ReferenceEnglish(std::string_view line) {
  std::string s(Trim(line));
  if (s.empty()) return s;
  s = ReplaceAll(s, "\t", " ");
  s = TRegExpr("[,.?;:'\"!&\\[\\]\\(\\)]").Replace(s, " $0 ");
  s = TRegExpr("[\x91\x92\x93\x94\x97]").Replace(s, " $0 ");
  s = TRegExpr("(\xA1\xAE|\xA1\xAF|\xA1\xB0|\xA1\xB1|\xA3\xA8|\xA3\xA9|\xA3\xBF|\xA3\xA1|\xA3\xBB|\xA3\xBA|\xA1\xA3|"
               "\xA1\xAA|`)")
          .Replace(s, " $1 ");
  s = TRegExpr("-{2,}").Replace(s, " $0 ");
  s = TRegExpr("('|\x92|\xA1\xAF) (s|t|d|ve|m|re|ll) ").Replace(s, "'$2 ");
  int rounds = 0;
  while (s.find("  ") != std::string::npos) {
    s = std::string(Trim(ReplaceAll(s, "  ", " ")));
    if (++rounds == 20) throw EKorvelinError(s);
  }
  return std::string(Trim(s));
}

TEST(NormalizeEnglishLine, AgreesWithThePatternFormOnRandomLines) {
  const std::vector<std::string> pieces = {"a", "S", "t", "ve", "RE", "ll", "d", "m", "'", " ", "  ", "\t", ",", ".",
                                           "(", "]", "&", "\"", "`", kLQ, kRQ, kRSQ, kFullStop, "\xA3\xA1", "\xA1",
                                           "\xA3", "\xAF", "\x01", "word", "\xB0\xA1", "s ", "'s", "\xA1\xAF s ",
                                           "\x91", "\x92", "\x93", "\x94", "\x96", "\x97", "\x92s ",
                                           "-", "--", "a-"};
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int n = static_cast<int>(rng() % 14);
    for (int k = 0; k < n; ++k) line += pieces[rng() % pieces.size()];
    ASSERT_EQ(NormalizeEnglishLine(line), ReferenceEnglish(line)) << "line: [" << line << "]";
  }
}

TEST(NormalizeEnglishLine, AgreesWithThePatternFormOnRealText) {
  const std::string folder = test::SharedCorpus("en_raw_small");
  if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
  TStrList files;
  FindCorpusFiles(folder, files, true, ".txt");
  size_t checked = 0;
  for (int f = 0; f < files.Count() && f < 3; ++f) {
    TStrList lines;
    lines.LoadFromFile(files[f]);
    for (const auto& l : lines.Items()) {
      ASSERT_EQ(NormalizeEnglishLine(l), ReferenceEnglish(l)) << l;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000u);
}

TEST(SpaceOutChars, EveryCharacterBecomesATokenAndBlanksOnlyPartThem) {
  // 中国人, 臺 and 東 (second bytes "_" and "|"), 春风.
  const std::string zhong = "\xD6\xD0", guo = "\xB9\xFA", ren = "\xC8\xCB", tai = "\xC5\x5F", dong = "\x96\x7C",
                    chun = "\xB4\xBA", feng = "\xB7\xE7";
  struct Case {
    std::string in, out;
  } cases[] = {
      {zhong + guo + ren, zhong + " " + guo + " " + ren},
      {"ab c", "a b c"},  // a space is a boundary, never a token
      {chun + feng + "  \t " + zhong + guo + "\t" + ren, chun + " " + feng + " " + zhong + " " + guo + " " + ren},
      {" \t" + tai + dong + "Windows " + zhong + " \t", tai + " " + dong + " W i n d o w s " + zhong},
      {"a" + zhong, "a " + zhong},
      {" \xFFx\xD6", "? x ?"},  // bytes that are no GBK character
      {"", ""},
      {" \t  ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpaceOutChars(c.in), c.out) << c.in;
    // Text spaced out already comes out as it went in.
    EXPECT_EQ(SpaceOutChars(c.out), c.out) << c.out;
  }

  TStrList l;
  l.SetText(zhong + guo + "\n   \n ab \n" + chun + " " + feng);
  SpaceOutLines(l);
  EXPECT_EQ(l.Items(), (std::vector<std::string>{zhong + " " + guo, "   ", "a b", chun + " " + feng}));
}

TEST(PrepareCorpusLines, TheFlagsChooseTheNormalizer) {
  TTempDir d;
  const std::string path = d.Write("x.txt", "it's 'ok'_JJ \xD6\xD0\xB9\xFA\n");
  struct Case {
    const char* what;
    bool chinese, segmented, tagged;
    std::string line;
    bool normalized;
  } cases[] = {
      {"raw English", false, false, false, " it 's ' ok ' _JJ \xD6\xD0\xB9\xFA ", true},
      {"segmented English is raw English", false, true, false, " it 's ' ok ' _JJ \xD6\xD0\xB9\xFA ", true},
      {"raw Chinese", true, false, false, " i t ' s ' o k ' _ J J \xD6\xD0 \xB9\xFA ", true},
      {"segmented Chinese", true, true, false, " it's 'ok'_JJ \xD6\xD0\xB9\xFA ", false},
      {"tagged English", false, true, true, " it's '_' ok_JJ '_' \xD6\xD0\xB9\xFA ", true},
      {"tagged Chinese", true, true, true, " it's 'ok'_JJ \xD6\xD0\xB9\xFA ", false},
  };
  for (const auto& c : cases) {
    TStrList files;
    files.Add(path);
    TCorpus corpus(files);
    corpus.SetChinese(c.chinese);
    corpus.SetSegmented(c.segmented);
    corpus.SetTagged(c.tagged);
    EXPECT_EQ(PrepareCorpusLines(corpus), c.normalized) << c.what;
    EXPECT_EQ(corpus.GetLine(0, 0), c.line) << c.what;
    EXPECT_EQ(corpus.Normalized(), c.normalized) << c.what;
    // Once prepared, changing the format does not prepare again.
    corpus.SetTagged(!c.tagged);
    if (c.normalized) {
      EXPECT_FALSE(PrepareCorpusLines(corpus)) << c.what;
      EXPECT_EQ(corpus.GetLine(0, 0), c.line) << c.what;
    }
  }
}

// A preparation cancelled in the middle of a file goes on later where it
// stopped, with the normalizer that began it: no line is spaced out twice.
TEST(PrepareCorpusLines, ACancelledPassIsFinishedLaterAsIfNeverStopped) {
  // One thread: the cancel comes at a given line, not at a moment.
  const TThreads one(1);
  struct TStopAtSecondTick : TProgressHook {
    int ticks = 0;
    void Tick(int64_t) override {
      if (++ticks == 2) RequestCancel();
    }
  };
  TTempDir d;
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "\xD6\xD0\xB9\xFA ab\n";  // raw Chinese, 5000 lines
  TStrList files;
  files.Add(d.Write("a.txt", "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7\n"));
  files.Add(d.Write("b.txt", big));
  files.Add(d.Write("c.txt", "\xD6\xD0\n"));
  auto load = [&] {
    auto c = std::make_unique<TCorpus>(files);
    c->SetChinese(true);
    c->SetSegmented(false);
    c->SetTagged(false);
    return c;
  };
  const auto whole = load();
  ASSERT_TRUE(PrepareCorpusLines(*whole));

  const auto corpus = load();
  TStopAtSecondTick hook;
  EXPECT_THROW(PrepareCorpusLines(*corpus, &hook), ECancelled);
  EXPECT_FALSE(corpus->Normalized());
  EXPECT_EQ(corpus->FilesNormalized(), 1);
  EXPECT_EQ(corpus->GetLine(0, 0), whole->GetLine(0, 0)) << "the first file is done";
  EXPECT_EQ(corpus->GetLine(1, 4999), " \xD6\xD0\xB9\xFA ab ") << "the second is as it was";

  // A format changed meanwhile does not change the normalizer of the pass.
  corpus->SetTagged(true);
  hook.ResetCancel();
  EXPECT_TRUE(PrepareCorpusLines(*corpus, &hook));
  EXPECT_TRUE(corpus->Normalized());
  EXPECT_EQ(corpus->FilesNormalized(), 0);
  for (int32_t f = 0; f < 3; ++f) {
    ASSERT_EQ(corpus->LineCount(f), whole->LineCount(f));
    for (int32_t l = 0; l < corpus->LineCount(f); ++l)
      ASSERT_EQ(corpus->GetLine(f, l), whole->GetLine(f, l)) << f << ":" << l;
  }
}

TEST(PrepareCorpusLines, RawChineseTextBecomesOneTokenPerCharacter) {
  const std::string folder = test::SharedCorpus("zh_raw_small");
  if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
  const auto loaded = test::LoadFolder(folder, false);
  TCorpus& corpus = *loaded;
  ASSERT_TRUE(corpus.Chinese());
  ASSERT_FALSE(corpus.Segmented());
  ASSERT_TRUE(PrepareCorpusLines(corpus));
  for (int32_t f = 0; f < corpus.FileCount(); ++f)
    for (int32_t l = 0; l < corpus.LineCount(f); l += 97) {
      std::string_view line = corpus.GetLine(f, l);
      ASSERT_EQ(line.front(), ' ');
      ASSERT_EQ(line.back(), ' ');
      size_t start = 1;
      while (start < line.size()) {
        const size_t sp = line.find(' ', start);
        ASSERT_LE(sp - start, 2u) << "token longer than one character in " << line;
        start = sp + 1;
      }
    }
}

// In raw Chinese every character is a token and blanks are none: the token
// total of the prepared corpus is the number of characters that are not
// blanks, counted again over the loaded lines decoded to UTF-16.
TEST(PrepareCorpusLines, RawChineseTokensAreTheCharactersThatAreNotBlanks) {
  TTempDir d;
  const std::string text = Utf8ToCodePage(
      "床前明月光 疑是地上霜\r\n"
      "举头望明月\t\t低头思故乡  \r\n"
      "  春眠不觉晓   处处闻啼鸟 \t 夜来风雨声 花落知多少\r\n"
      "我们使用 Windows 10 和 Linux\r\n",
      TCodePage::Gbk);
  std::vector<std::string> folders = {d.path()};
  d.Write("poems.txt", text);
  if (const std::string shared = test::SharedCorpus("zh_raw_small"); !shared.empty()) folders.push_back(shared);
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const auto corpus = test::LoadFolder(folder, false);
    ASSERT_TRUE(corpus->RawChinese());
    int64_t characters = 0;
    for (int32_t f = 0; f < corpus->FileCount(); ++f)
      for (int32_t l = 0; l < corpus->LineCount(f); ++l)
        for (const char16_t u : CodePageToUtf16(corpus->GetLine(f, l), TCodePage::Gbk)) characters += u > u' ';
    ASSERT_TRUE(PrepareCorpusLines(*corpus));
    EXPECT_EQ(CountTokenTotals(*corpus).all, characters);
    for (int32_t f = 0; f < corpus->FileCount(); ++f)
      for (int32_t l = 0; l < corpus->LineCount(f); ++l)
        ASSERT_EQ(corpus->GetLine(f, l).find("  "), std::string_view::npos) << "an empty token in line " << l;
  }
}

TEST(PrepareCorpusLines, AllCoresPrepareWhatOneThreadPrepares) {
  for (const char* name : {"en_raw_small", "en_tagged_brown", "en_tagged_claws7", "zh_raw_small", "zh_tagged_small"}) {
    const std::string folder = test::SharedCorpus(name);
    if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
    SCOPED_TRACE(name);
    auto prepared = [&](int threads) {
      const TThreads set(threads);
      auto c = test::LoadFolder(folder, false);
      PrepareCorpusLines(*c);
      return c;
    };
    const auto one = prepared(1), four = prepared(4);
    ASSERT_EQ(one->FileCount(), four->FileCount());
    EXPECT_EQ(one->Normalized(), four->Normalized());
    for (int32_t f = 0; f < one->FileCount(); ++f) {
      ASSERT_EQ(one->FileText(f).text, four->FileText(f).text) << f;
      ASSERT_TRUE(std::equal(one->FileText(f).starts.begin(), one->FileText(f).starts.end(),
                             four->FileText(f).starts.begin(), four->FileText(f).starts.end()));
    }
  }
}

TEST(PrepareCorpusLines, AFailureOnAnyCoreLeavesWhatOneThreadLeaves) {
  // The third of five files grows past the line limit once spaced out.
  TTempDir d;
  TStrList files;
  for (int i = 0; i < 5; ++i)
    files.Add(d.Write("f" + std::to_string(i) + ".txt", i == 2 ? "ok , here\nx,y,z,w,v,u\nlast\n" : "a,b\nc\n"));
  auto run = [&](int threads, std::string& error) {
    const TThreads set(threads);
    auto c = std::make_unique<TCorpus>(files, nullptr, 16);
    try {
      PrepareCorpusLines(*c);
    } catch (const EKorvelinError& e) {
      error = e.what();
    }
    return c;
  };
  std::string e1, e4;
  const auto one = run(1, e1), four = run(4, e4);
  EXPECT_NE(e1.find("Line 2 of the file"), std::string::npos) << e1;
  EXPECT_EQ(e1, e4);
  EXPECT_FALSE(four->Normalized());
  EXPECT_EQ(four->FilesNormalized(), 0);
  for (int32_t f = 0; f < 5; ++f) EXPECT_EQ(one->FileText(f).text, four->FileText(f).text) << f;
  EXPECT_EQ(four->GetLine(1, 0), " a , b ");  // before the failure: rewritten
  EXPECT_EQ(four->GetLine(3, 0), " a,b ");    // after it: as it was
}

TEST(PrepareCorpusLines, APassCancelledOnAllCoresIsFinishedLaterAsOneThreadWould) {
  const std::string folder = test::SharedCorpus("en_raw_small");
  if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
  struct TStopSoon : TProgressHook {
    int ticks = 0;
    void Tick(int64_t) override {
      if (++ticks == 3) RequestCancel();
    }
  };
  const auto whole = [&] {
    const TThreads one(1);
    return test::LoadFolder(folder, true);
  }();
  const TThreads four(4);
  auto corpus = test::LoadFolder(folder, false);
  TStopSoon hook;
  EXPECT_THROW(PrepareCorpusLines(*corpus, &hook), ECancelled);
  EXPECT_FALSE(corpus->Normalized());
  const int32_t taken = corpus->FilesNormalized();
  EXPECT_LT(taken, corpus->FileCount());
  // The files taken are prepared, the others as loaded.
  for (int32_t f = 0; f < corpus->FileCount(); ++f)
    if (f < taken) EXPECT_EQ(corpus->FileText(f).text, whole->FileText(f).text) << f;
    else EXPECT_NE(corpus->FileText(f).text, whole->FileText(f).text) << f;
  hook.ResetCancel();
  EXPECT_TRUE(PrepareCorpusLines(*corpus, &hook));
  for (int32_t f = 0; f < corpus->FileCount(); ++f)
    ASSERT_EQ(corpus->FileText(f).text, whole->FileText(f).text) << f;
}

}  // namespace
}  // namespace korvelin
