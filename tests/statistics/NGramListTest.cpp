// N-gram lists: character N-grams of raw Chinese, the punctuation and
// number exclusion, the list file and the cache with its fingerprint.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "StatFixture.h"
#include "corpus/BaseInfo.h"
#include "corpus/CorpusCache.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"
#include "statistics/NGramList.h"
#include "statistics/Punctuation.h"

namespace korvelin {
namespace {

using test::FileLines;
using test::Gbk;
using test::TStatCorpus;

// Collects the terms of the visible items in view order, so every comparison below sees what
// sorting, filtering and exclusion left.
std::vector<std::string> Terms(const TStatistics& s) {
  std::vector<std::string> t;
  for (const int32_t item : s.View()) t.emplace_back(s.ItemTerm(item));
  return t;
}

TEST(NGramList, LinesShorterThanNGiveNoHit) {
  TStatCorpus c({{"a", "one two\nthree four five\n"}}, test::kUntagged);
  // Neither line holds four tokens ("one two" has two, "three four five" three), so the 4-gram
  // search returns no hit and constructing a list over it raises this error.
  EXPECT_KV_ERROR(TNGramListOper(&c.NGrams(4)), "No hit returned!");
  // The 3-gram search has exactly one hit, "three four five", which is enough to build a list.
  TNGramListOper list(&c.NGrams(3));
  EXPECT_EQ(list.NLength(), 3);
  EXPECT_TRUE(list.ShowTfIdf());
}

TEST(NGramList, RawChineseCountsCharactersAndWritesNGramsWithoutSpaces) {
  // 红楼梦 红楼 — prepared one character a token.
  const std::string hong = Gbk("\xE7\xBA\xA2"), lou = Gbk("\xE6\xA5\xBC"), meng = Gbk("\xE6\xA2\xA6");
  // Five characters, one token each, so the corpus yields five unigram hits and four bigram hits.
  TStatCorpus c({{"a", hong + lou + meng + hong + lou + "\n"}}, test::kRawChinese);
  TNGramListOper chars(&c.NGrams(1));
  chars.SetDataType(dtWord);
  chars.Build();
  // Descending frequency puts the two characters seen twice ahead of the one seen once.
  chars.Sort(1, -1);
  EXPECT_EQ(Terms(chars), (std::vector<std::string>{hong, lou, meng}));
  EXPECT_EQ(chars.ItemFreq(chars.VisibleItem(0)), 2);

  // The four bigrams are hong+lou, lou+meng, meng+hong and hong+lou again: three distinct items,
  // the first with frequency 2, and the term is the two characters joined with no space.
  TNGramListOper pairs(&c.NGrams(2));
  pairs.Build();
  pairs.Sort(1, -1);
  ASSERT_EQ(pairs.VisibleCount(), 3);
  EXPECT_EQ(pairs.ItemTerm(pairs.VisibleItem(0)), hong + lou);
  EXPECT_EQ(pairs.ItemFreq(pairs.VisibleItem(0)), 2);
}

TEST(NGramList, PunctuationAndNumbersAreExcludedAsTheBoxesSay) {
  // Seven tokens give six bigrams: "the year", "year 2000", "2000 was", "was the", "the end", "end
  // .".
  TStatCorpus c({{"a", "the year 2000 was the end .\n"}}, test::kUntagged);
  TNGramSearchOper& ngrams = c.NGrams(2);
  const TPunctuation sets;
  struct TCase {
    bool punct, numbers;
    std::vector<std::string> kept;
  } cases[] = {
      {true, true, {"the end", "the year", "was the"}},
      {false, true, {"end .", "the end", "the year", "was the"}},
      {true, false, {"2000 was", "the end", "the year", "year 2000", "was the"}},
      {false, false, {"2000 was", "end .", "the end", "the year", "was the", "year 2000"}},
  };
  // Each case builds a fresh list, because exclusion removes items from the list it is given.
  for (const auto& k : cases) {
    TNGramListOper list(&ngrams);
    list.Build();
    TPunctNumberFilter filter(sets, false, k.punct, k.numbers);
    // The filter only reports itself active when at least one of the two exclusions is asked for.
    EXPECT_EQ(filter.Active(), k.punct || k.numbers);
    ExcludePunctuationAndNumbers(list, filter);
    list.Sort(0, -1);
    std::vector<std::string> kept = Terms(list);
    std::vector<std::string> want = k.kept;
    // The expected terms are put into the comparer's order, which is the order Sort(0, -1) leaves
    // the view in.
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
      return CompareStrings(a, b, false) < 0;
    });
    EXPECT_EQ(kept, want) << k.punct << k.numbers;
    // The items total follows the exclusion: it drops by one for each removed item.
    EXPECT_EQ(list.Totals()[2].Total, list.VisibleCount());
  }
  // With both boxes on, the pattern is one bracket class holding the default English punctuation
  // followed by the digit range.
  EXPECT_EQ(TPunctNumberFilter(sets, false, true, true).Pattern(), std::string("[") + kDefaultPunctEN + "0-9]");
}

TEST(NGramList, ChineseMarksAreMatchedAsWholeCharacters) {
  // 的 (B5 C4) shares its first byte with the full-width 5 (A3 B5 holds B5),
  // 啊 (B0 A1) its second with ！ (A3 A1): neither is punctuation. Only the
  // items holding a mark, a full-width digit or an ASCII digit go.
  const std::string de = Gbk("\xE7\x9A\x84"), a = Gbk("\xE5\x95\x8A"), comma = Gbk("\xEF\xBC\x8C"),
                    five = Gbk("\xEF\xBC\x95"), ren = Gbk("\xE4\xBA\xBA");
  // These two checks pin the GBK bytes the comment above relies on, so a change in the conversion
  // fails here and not in the filter.
  ASSERT_EQ(de, "\xB5\xC4");
  ASSERT_EQ(a, "\xB0\xA1");
  // Six space-separated tokens: de, a, comma, full-width five, ren and ASCII 7; the last three of
  // the excluded kind go.
  TStatCorpus c({{"a", de + " " + a + " " + comma + " " + five + " " + ren + " 7\n"}}, test::TFormat{false, true, true, false});
  TNGramListOper list(&c.NGrams(1));
  list.Build();
  TPunctNumberFilter filter(TPunctuation{}, true, true, true);
  ExcludePunctuationAndNumbers(list, filter);
  std::vector<std::string> kept = Terms(list);
  // Both sides are sorted, so the check covers only which items are kept and not their order.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> want = {de, a, ren};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(kept, want);
  EXPECT_EQ(list.HitTotal(), 3);
}

TEST(NGramList, TheListFileHasFourHeadLinesWhateverTheListHolds) {
  // Terms that look like head lines do not change the head.
  TStatCorpus c({{"a", "Size Hit(s) Item(s) Term(s) x\n"}, {"b", "x y\n"}}, test::TFormat{false, true, true, false});
  TNGramListOper list(&c.NGrams(1));
  list.SetCaseSensitive(true);
  list.Build();
  const std::string file = c.dir / "list.txt";
  list.SaveTable(file, false);
  const auto lines = FileLines(file);
  ASSERT_EQ(lines.size(), 4u + static_cast<size_t>(list.VisibleCount()));
  EXPECT_EQ(lines[0], "Term(s)\tFreq.");
  EXPECT_EQ(lines[1], "Size\t7");
  EXPECT_EQ(lines[2], "Hit(s)\t7");
  EXPECT_EQ(lines[3], "Item(s)\t6");
  // Every item line carries a tab between term and frequency, including the terms spelled like
  // head words.
  for (size_t i = 4; i < lines.size(); ++i) EXPECT_NE(lines[i].find('\t'), std::string::npos);
  // With false, items matching the pattern are hidden: x and its two hits leave, so Items drops
  // from 6 to 5 and Hits from 7 to 5.
  list.FilterByRegex("^x$", false);
  list.SaveTable(file, false);
  EXPECT_EQ(FileLines(file)[3], "Item(s)\t5");
  EXPECT_EQ(FileLines(file)[2], "Hit(s)\t5");
}

// The threads count blocks of N-grams and their tables are merged in block
// order: the saved list (terms, frequencies, file counts, TF-IDF, order) and
// the token totals are those of one thread, on every shared corpus.
TEST(NGramList, AllCoresCountWhatOneThreadCounts) {
  // A corpus folder that is not found skips the whole test rather than failing it.
  for (const char* name : {"en_raw_small", "en_tagged_claws7", "zh_raw_small", "zh_seg_small"}) {
    const std::string folder = test::SharedCorpus(name);
    if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
    SCOPED_TRACE(name);
    // Loads the corpus afresh under the given thread setting, which holds only while set is in
    // scope, and returns the token totals.
    auto totals = [&](int threads) {
      const test::TThreads set(threads);
      const auto corpus = test::LoadFolder(folder, true);
      const TTokenTotals t = CountTokenTotals(*corpus);
      return std::make_pair(t.all, t.words);
    };
    EXPECT_EQ(totals(1), totals(4));
    TStatCorpus c(folder);
    // Counts, distributes, sorts and saves with the distribution columns, returning the file's
    // bytes, so any difference in terms, counts, TF-IDF or order shows up.
    auto saved = [&](int threads, int n, bool caseSensitive) {
      const test::TThreads set(threads);
      TNGramSearchOper ngrams(c.corpus.get());
      ngrams.EnumerateNGrams(n);
      TNGramListOper list(&ngrams);
      list.SetCaseSensitive(caseSensitive);
      list.Build();
      list.BuildDistribution(nullptr);
      list.Sort(1, -1);
      const std::string file = c.dir / "list.txt";
      list.SaveTable(file, true);
      return test::ReadAll(file);
    };
    // Unigrams and bigrams without case, trigrams with case, so both case settings are run.
    for (const auto& [n, cs] : {std::pair{1, false}, std::pair{2, false}, std::pair{3, true}}) {
      const std::string one = saved(1, n, cs);
      // Guards against both runs agreeing on a near-empty table.
      EXPECT_GT(one.size(), 1000u) << n;
      // Compared as one boolean, so a failure reports only n and not the whole of both files.
      EXPECT_TRUE(one == saved(4, n, cs)) << n;
    }
  }
}

class NGramCache : public ::testing::Test {
 protected:
  // Two files give tokens a b a c and b a: six tokens in all, and bigrams "a b", "b a", "a c" and
  // "b a".
  NGramCache() : c({{"a", "a b a c\n"}, {"b", "b a\n"}}, test::kUntagged) {
    settings.CorpusFolder = c.dir.path() + "/";
    settings.CorpusBytes = 13;
    settings.N = 2;
    settings.DataTypeName = "Word";
    // The cache lives in its own temporary folder, apart from the corpus folder.
    cacheFolder = cacheDir.path() + "/";
  }
  TNGramCache Ensure() { return EnsureNGramCache(*c.corpus, cacheFolder, settings); }

  TStatCorpus c;
  test::TTempDir cacheDir;
  TNGramCacheSettings settings;
  std::string cacheFolder;
};

TEST_F(NGramCache, NameFollowsFolderSizeTypeAndCase) {
  TNGramCacheSettings s;
  s.CorpusFolder = "/data/MyTexts";
  s.CorpusBytes = 1234567;
  s.N = 2;
  s.DataTypeName = "Word";
  s.CaseSensitive = true;
  // The name holds N, the folder's last component in capitals, the byte count, the data type in
  // capitals, and CASE only when case-sensitive.
  EXPECT_EQ(NGramCacheName(s), "2-gram[MYTEXTS-1234567-WORD-CASE].txt");
  // A trailing slash does not change the folder part of the name.
  s.CorpusFolder = "/data/MyTexts/";
  s.CaseSensitive = false;
  s.N = 10;
  s.DataTypeName = "Word_POS";
  EXPECT_EQ(NGramCacheName(s), "10-gram[MYTEXTS-1234567-WORD_POS].txt");
}

TEST_F(NGramCache, IsBuiltOnceAndReusedWhileTheCorpusStaysTheSame) {
  TNGramCache first = Ensure();
  EXPECT_TRUE(first.Rebuilt);
  // A freshly built cache hands back the list it counted.
  ASSERT_TRUE(first.List);
  // The list without exclusion or sort: items in term order.
  EXPECT_EQ(FileLines(first.Path), (std::vector<std::string>{"Term(s)\tFreq.", "Size\t6", "Hit(s)\t4", "Item(s)\t3",
                                                             "a b\t1", "a c\t1", "b a\t2"}));
  EXPECT_TRUE(FileExists(FingerprintPathOf(first.Path)));
  TNGramCache again = Ensure();
  // A second call finds a matching cache and fingerprint, builds nothing, and hands back no list.
  EXPECT_FALSE(again.Rebuilt);
  EXPECT_EQ(again.Path, first.Path);
  EXPECT_FALSE(again.List);
}

TEST_F(NGramCache, AnEditOfTheSameSizeRebuildsIt) {
  const std::string before = ReadFileBytes(Ensure().Path);
  // The same bytes count, other words; the corpus reloaded.
  const std::string path = c.corpus->GetFileInfo(1).Path;
  {
    // The file keeps its four bytes, so the byte count in the settings and the cache name stay the
    // same.
    std::ofstream(path, std::ios::binary) << "a a\n";
  }
  // The file's times are set by hand, so reuse or rebuild cannot follow from the moment the file
  // was written.
  struct utimbuf times {
    1000000000, 1000000000
  };
  ::utime(path.c_str(), &times);
  // Reloaded so the corpus reads the edited text.
  TStatCorpus reloaded(c.dir.path());
  TNGramCache cache = EnsureNGramCache(*reloaded.corpus, cacheFolder, settings);
  EXPECT_TRUE(cache.Rebuilt);
  EXPECT_NE(ReadFileBytes(cache.Path), before);
  // The bigram from the new line shows the list was counted from the edited file.
  EXPECT_NE(ReadFileBytes(cache.Path).find("a a\t1"), std::string::npos);
}

// A list counted from lines that an older version of the normalizers
// prepared is never served: its fingerprint lacks their present version.
TEST_F(NGramCache, AListCountedByOlderNormalizersIsRebuilt) {
  const TNGramCache first = Ensure();
  const std::string sidecar = FingerprintPathOf(first.Path);
  std::string fingerprint = ReadFileBytes(sidecar);
  const std::string version = "Normalizers\t" + std::to_string(kNormalizerVersion) + "\n";
  const size_t at = fingerprint.find(version);
  ASSERT_NE(at, std::string::npos) << fingerprint;
  // Removing only the version line leaves the rest of the fingerprint matching.
  WriteFileAtomic(sidecar, fingerprint.erase(at, version.size()));  // as the first version wrote it
  EXPECT_TRUE(Ensure().Rebuilt);
  // The rebuild wrote a current fingerprint, so the next call reuses the cache.
  EXPECT_FALSE(Ensure().Rebuilt);
}

TEST_F(NGramCache, AnotherLemmaListOrAMissingOrDamagedFileRebuildsIt) {
  settings.DataTypeName = "Lemma";
  const std::string l1 = c.dir.Write("l1.lst", "a=x\n"), l2 = c.dir.Write("l2.lst", "a=y\n");
  // Two lists map a differently; lemma1Again is a second object loaded from the same file as
  // lemma1.
  TUserLemma lemma1(l1), lemma2(l2), lemma1Again(l1);
  settings.Lemma = &lemma1;
  EXPECT_TRUE(Ensure().Rebuilt);
  settings.Lemma = &lemma1Again;  // the same list loaded again
  // No rebuild for another object holding the same list, so reuse does not hang on which object is
  // passed.
  EXPECT_FALSE(Ensure().Rebuilt);
  settings.Lemma = &lemma2;
  const TNGramCache other = Ensure();
  EXPECT_TRUE(other.Rebuilt);
  // With a mapped to y, the bigram "a b" is counted as "y b".
  EXPECT_NE(ReadFileBytes(other.Path).find("y b\t1"), std::string::npos);

  // A missing fingerprint file forces a rebuild.
  std::remove(FingerprintPathOf(other.Path).c_str());
  EXPECT_TRUE(Ensure().Rebuilt);
  const std::string text = ReadFileBytes(other.Path);
  WriteFileAtomic(other.Path, text.substr(0, text.size() / 2));  // cut short
  EXPECT_TRUE(Ensure().Rebuilt);
  // The rebuilt file equals the full text written before the cut.
  EXPECT_EQ(ReadFileBytes(other.Path), text);
  settings.CaseSensitive = true;  // another name, another file
  EXPECT_TRUE(Ensure().Rebuilt);
}

}  // namespace
}  // namespace korvelin
