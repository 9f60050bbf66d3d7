// The prepared-corpus cache: a corpus taken from the cache is the corpus
// loaded and prepared from its files, byte for byte, with the same hits and
// N-grams; entries that are stale, truncated or damaged are rebuilt.
#include "corpus/CorpusCache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "TestUtil.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "corpus/Normalizers.h"
#include "query/Search.h"

namespace korvelin {
namespace {

using test::TTempDir;

// Files written by a test are a moment old; the cache waits for files to settle.
void Age(const TStrList& files) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  for (const auto& f : files.Items()) ::utimensat(AT_FDCWD, f.c_str(), times, 0);
}

TStrList FilesOf(const std::string& folder) {
  TStrList files;
  FindCorpusFiles(folder, files, true, ".txt");
  return files;
}

// Loads through the cache and prepares, as the front ends do.
std::unique_ptr<TCorpus> Load(const TStrList& files, const std::string& cacheFile, const std::string& report,
                              void (*correct)(TCorpus&) = nullptr) {
  auto c = LoadCorpus(files, cacheFile, report);
  if (correct) correct(*c);
  PrepareCorpusLines(*c);
  return c;
}

using THits = std::vector<std::tuple<int, int, int, int, int>>;
THits HitsOf(const TSearchOper& s) {
  THits h;
  for (int32_t i = 0; i < s.HitCount(); ++i) {
    const THit& x = s.Hit(i);
    h.emplace_back(x.FileIndex, x.LineIndex, x.Pos, x.Len, x.ExprIndex);
  }
  return h;
}

void ExpectSameCorpus(const TCorpus& a, TCorpus& b) {
  EXPECT_EQ(a.Chinese(), b.Chinese());
  EXPECT_EQ(a.Segmented(), b.Segmented());
  EXPECT_EQ(a.Tagged(), b.Tagged());
  EXPECT_EQ(a.Normalized(), b.Normalized());
  EXPECT_EQ(a.SkippedFiles(), b.SkippedFiles());
  ASSERT_EQ(a.FileCount(), b.FileCount());
  for (int32_t f = 0; f < a.FileCount(); ++f) {
    EXPECT_EQ(a.GetFileInfo(f).Path, b.GetFileInfo(f).Path);
    EXPECT_EQ(a.GetFileInfo(f).Name, b.GetFileInfo(f).Name);
    ASSERT_EQ(a.LineCount(f), b.LineCount(f));
    EXPECT_EQ(a.FileText(f).text, b.FileText(f).text);
    for (int32_t l = 0; l < a.LineCount(f); ++l) {
      ASSERT_EQ(a.GetLine(f, l), b.GetLine(f, l));
      ASSERT_EQ(a.LineNumber(f, l), b.LineNumber(f, l));
    }
  }
  // Token totals as the cache holds them, against both position tables.
  const TTokenTotals t = CountTokenTotals(b);
  EXPECT_EQ(t.all, TSeggedCorpusBaseInfo(&b, true).Total());
  EXPECT_EQ(t.words, TSeggedCorpusBaseInfo(&b, false).Total());
  for (const char* q : {"the", "\\S+_NN", "[a-z]+ing", "\\S+"}) {
    TSeggedSearchOper sa(&a), sb(&b);
    sa.Search(q);
    sb.Search(q);
    EXPECT_EQ(HitsOf(sa), HitsOf(sb)) << q;
  }
  TNGramSearchOper na(&a), nb(&b);
  na.EnumerateNGrams(2);
  nb.EnumerateNGrams(2);
  EXPECT_EQ(HitsOf(na), HitsOf(nb));
}

TEST(CorpusCache, CachedCorporaEqualTheirFilesLoadedAndPrepared) {
  for (const char* name : {"en_raw_small", "en_tagged_claws7", "zh_raw_small", "zh_seg_small", "zh_tagged_small"}) {
    const std::string folder = test::SharedCorpus(name);
    if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
    SCOPED_TRACE(name);
    TTempDir cache;
    const std::string entry = CorpusCacheFile(cache.path(), folder);
    const TStrList files = FilesOf(folder);
    const auto plain = Load(files, "", cache / "error.log");
    const auto first = Load(files, entry, cache / "error.log");  // loads and writes the entry
    ASSERT_TRUE(std::filesystem::exists(entry));
    const auto cached = LoadCorpus(files, entry, cache / "error.log");
    EXPECT_GE(cached->CachedPassKind(), 0);  // from the cache
    PrepareCorpusLines(*cached);
    ExpectSameCorpus(*plain, *cached);
  }
}

// A small corpus folder with its cache entry written.
struct TCachedFolder {
  TTempDir dir, cache;
  TStrList files;
  std::string entry;
  TCachedFolder() {
    files.Add(dir.Write("a.txt", "Hello, world! It's here.\r\n\r\n<s>Second line</s>\n"));
    files.Add(dir.Write("b.txt", "Another file , with words\n"));
    files.Add(dir / "gone.txt");
    Age(files);
    entry = CorpusCacheFile(cache.path(), dir.path());
    Load(files, entry, cache / "error.log");
  }
  bool Cached() { return LoadCorpus(files, entry, cache / "error.log")->CachedPassKind() >= 0; }
};

TEST(CorpusCache, StaleTruncatedAndDamagedEntriesAreRebuilt) {
  TCachedFolder fx;
  ASSERT_TRUE(fx.Cached());
  const auto size = std::filesystem::file_size(fx.entry);
  auto expectRebuilt = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(fx.Cached());
    const auto rebuilt = Load(fx.files, fx.entry, fx.cache / "error.log");
    EXPECT_TRUE(fx.Cached());
    const auto plain = Load(fx.files, "", fx.cache / "error.log");
    ExpectSameCorpus(*plain, *rebuilt);
  };
  // Damaged: one byte near the end changed, past everything but the checksum reads.
  {
    std::fstream f(fx.entry, std::ios::in | std::ios::out | std::ios::binary);
    const auto at = static_cast<std::streamoff>(size - 12);
    f.seekg(at);
    char c;
    f.read(&c, 1);
    f.seekp(at);
    c = static_cast<char>(c ^ 0x20);
    f.write(&c, 1);
  }
  expectRebuilt("damaged");
  std::filesystem::resize_file(fx.entry, size - 8);
  expectRebuilt("truncated");
  std::filesystem::resize_file(fx.entry, 20);
  expectRebuilt("cut in its head");
  // Made by an older version of the normalizers from the same files.
  {
    std::string fingerprint = CorpusFingerprint(fx.files);
    const std::string now = "normalizers " + std::to_string(kNormalizerVersion) + "\n";
    ASSERT_EQ(fingerprint.rfind(now, 0), 0u) << fingerprint;
    fingerprint.replace(0, now.size(), "normalizers " + std::to_string(kNormalizerVersion - 1) + "\n");
    WriteCorpusCache(fx.entry, fingerprint, *Load(fx.files, "", fx.cache / "error.log"));
  }
  expectRebuilt("older normalizers");
  // Stale: a file rewritten with other text of the same size.
  fx.dir.Write("b.txt", "Another file ; with words\n");
  struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
  ::utimensat(AT_FDCWD, (fx.dir / "b.txt").c_str(), times, 0);
  expectRebuilt("stale");
  // Just written: neither taken from the cache nor written to it.
  fx.dir.Write("b.txt", "Another file : with words\n");
  EXPECT_EQ(LoadCorpus(fx.files, fx.entry, fx.cache / "error.log")->CachedPassKind(), -1);
  const auto fresh = Load(fx.files, fx.entry, fx.cache / "error.log");
  EXPECT_NE(fresh->GetLine(1, 0).find(':'), std::string_view::npos);
  Age(fx.files);
  EXPECT_FALSE(fx.Cached());  // the entry still holds the text before
  
  std::filesystem::remove(fx.entry);
  expectRebuilt("missing");
}

TEST(CorpusCache, ACorrectionThatChoosesAnotherPassReadsTheFilesAgain) {
  TCachedFolder fx;
  auto tagged = [](TCorpus& c) { c.SetFormat(TCorpusFormat::Tagged); };
  const auto corrected = Load(fx.files, fx.entry, fx.cache / "error.log", tagged);
  const auto plain = Load(fx.files, "", fx.cache / "error.log", tagged);
  ExpectSameCorpus(*plain, *corrected);
  // The entry of the first pass stays; the corrected run does not replace it.
  EXPECT_TRUE(fx.Cached());
}

TEST(CorpusCache, EntriesAreNamedByFolderAndWrittenWhole) {
  EXPECT_EQ(CorpusCacheFile("/c", "/a/b"), CorpusCacheFile("/c/", "/a/b/"));
  EXPECT_NE(CorpusCacheFile("/c", "/a/b"), CorpusCacheFile("/c", "/a/c"));
  TCachedFolder fx;
  // No temporary file is left beside the entry.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(fx.cache.path()))
    entries += e.path().extension() == ".kvc" ? 1 : 100;
  EXPECT_EQ(entries, 1);
  // A cache folder that cannot be written costs nothing but the entry.
  const auto c = LoadCorpus(fx.files, fx.cache / "no/such/folder/x.kvc", fx.cache / "error.log");
  EXPECT_NO_THROW(PrepareCorpusLines(*c));
  EXPECT_TRUE(c->Normalized());
}

}  // namespace
}  // namespace korvelin
