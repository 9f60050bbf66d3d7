/*
 * Builds N-gram frequency lists and keeps them as cache files whose validity rests on a
 * fingerprint sidecar. EnsureNGramCache derives the cache name and the fingerprint, and reuses the
 * file when the sidecar holds that fingerprint plus the cache's current size. Otherwise it
 * enumerates the N-grams, builds a TNGramListOper over them, and writes the table and then the
 * sidecar. FileStamp, HashText and TableIdentity feed the fingerprint, so any edit to a corpus
 * file, a lemma or category list's content, or the lemmatizer library's file gives a different
 * fingerprint.
 */
#include "statistics/NGramList.h"

#include <sys/stat.h>

#include <cstdio>

#include "concordance/SortLevels.h"
#include "corpus/Corpus.h"
#include "corpus/CorpusCache.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"
#include "query/Search.h"

namespace korvelin {

TNGramListOper::TNGramListOper(const TNGramSearchOper* search)
    : TStatistics(search), FNLength(search ? search->NLength() : 0) {
  // N-gram items are filtered without regard to case, and saved tables include the TF-IDF column.
  SetFilterCaseSensitive(false);
  FShowTfIdf = true;
}

// --------------------------------------------------------------------- cache

std::string NGramCacheName(const TNGramCacheSettings& settings) {
  std::string folder = settings.CorpusFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string key = std::string(ExtractFileName(folder)) + "-" + std::to_string(settings.CorpusBytes) + "-" +
                    settings.DataTypeName + (settings.CaseSensitive ? "-CASE" : "");
  return std::to_string(settings.N) + "-gram[" + AsciiUpper(key) + "].txt";
}

std::string FingerprintPathOf(const std::string& cachePath) { return cachePath + ".fingerprint"; }

namespace {

// Size and modification time of a file, or "missing".
std::string FileStamp(const std::string& path) {
  struct stat st {};
  // Any stat failure yields the same "missing", so a file that disappears still differs from its
  // earlier stamp.
  if (::stat(path.c_str(), &st) != 0) return "missing";
  // Size plus modification time to the nanosecond: touching a file or changing its length changes
  // the stamp even when the corpus byte total stays the same.
  return std::to_string(static_cast<long long>(st.st_size)) + "\t" +
         std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
         std::to_string(static_cast<long long>(st.st_mtim.tv_nsec));
}

// FNV-1a over a list's lines.
uint64_t HashText(const TStrList& list) {
  uint64_t h = 1469598103934665603ull;
  for (const std::string& line : list.Items()) {
    for (const char c : line) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // A newline is folded in after each line, so the lines "ab","c" hash differently from
    // "a","bc".
    h = (h ^ '\n') * 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string TableIdentity(TLemma* table) {
  if (!table) return "none";
  // A user list is identified by its content hash and line count; a category table gets its own
  // label, so a category list and a lemma list with the same lines still differ.
  if (auto* list = dynamic_cast<TUserLemma*>(table)) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(HashText(list->List())));
    return std::string(dynamic_cast<TPOSCategory*>(table) ? "category list " : "lemma list ") + hex + " " +
           std::to_string(list->List().Count());
  }
  // Any other table counts as the lemmatizer, identified by its default library path and that
  // file's stamp.
  const std::string library = TMyLemma::DefaultLibraryPath();
  return "lemmatizer " + library + "\t" + FileStamp(library);
}

std::string NGramCacheFingerprint(const TCorpus& corpus, const TNGramCacheSettings& settings) {
  const uint8_t code = DataTypeFromText(settings.DataTypeName);
  std::string fp = "Korvelin N-gram list cache 1\n";
  // Lists counted from lines an older normalizer prepared are stale.
  fp += "Normalizers\t" + std::to_string(kNormalizerVersion) + "\n";
  fp += "N\t" + std::to_string(settings.N) + "\n";
  fp += "DataType\t" + settings.DataTypeName + "\n";
  fp += std::string("Case\t") + (settings.CaseSensitive ? "1" : "0") + "\n";
  fp += std::string("Corpus\t") + (corpus.Chinese() ? "chinese" : "english") + (corpus.Segmented() ? " segmented" : "") +
        (corpus.Tagged() ? " tagged" : "") + (corpus.DittoTags() ? " ditto" : "") + "\n";
  // Only the data type that uses a table records it; for every other type the line reads "none",
  // so swapping a lemma list never rebuilds a list of words.
  fp += "Table\t" +
        (code == dtLemma ? TableIdentity(settings.Lemma)
                         : code == dtPOSCategory ? TableIdentity(settings.Category) : std::string("none")) +
        "\n";
  // Files are listed in corpus order, so reordering them also changes the fingerprint.
  for (int32_t f = 0; f < corpus.FileCount(); ++f) {
    const std::string& path = corpus.GetFileInfo(f).Path;
    fp += "File\t" + path + "\t" + FileStamp(path) + "\n";
  }
  return fp;
}

TNGramCache::TNGramCache() = default;
TNGramCache::~TNGramCache() = default;
TNGramCache::TNGramCache(TNGramCache&&) noexcept = default;
TNGramCache& TNGramCache::operator=(TNGramCache&&) noexcept = default;

TNGramCache EnsureNGramCache(const TCorpus& corpus, const std::string& cacheFolder, const TNGramCacheSettings& settings,
                             TProgressHook* progress, const std::function<void()>& beforeBuild) {
  TNGramCache cache;
  cache.Path = cacheFolder + NGramCacheName(settings);
  const std::string sidecar = FingerprintPathOf(cache.Path);
  const std::string fingerprint = NGramCacheFingerprint(corpus, settings);
  if (FileExists(cache.Path) && FileExists(sidecar)) {
    try {
      struct stat st {};
      // A failed stat gives an empty expectation, which never matches, so the list is rebuilt.
      const std::string expected =
          ::stat(cache.Path.c_str(), &st) == 0 ? fingerprint + "Cache\t" + std::to_string(st.st_size) + "\n" : "";
      // On reuse the cache comes back with Search and List empty and Rebuilt false; only Path is
      // set.
      if (!expected.empty() && ReadFileBytes(sidecar) == expected) return cache;
    } catch (const EKorvelinError&) {
      // An unreadable fingerprint is no match.
    }
  }

  if (beforeBuild) beforeBuild();
  if (!DirectoryExists(cacheFolder)) ::mkdir(cacheFolder.c_str(), 0755);
  // The enumeration must outlive the list built from it, so both are kept in the returned cache.
  cache.Search = std::make_unique<TNGramSearchOper>(&corpus);
  cache.Search->EnumerateNGrams(settings.N, progress);
  cache.List = std::make_unique<TNGramListOper>(cache.Search.get());
  cache.List->SetDataType(DataTypeFromText(settings.DataTypeName));
  if (settings.Lemma) cache.List->SetLemma(settings.Lemma);
  if (settings.Category) cache.List->SetPOSCategory(settings.Category);
  cache.List->SetCaseSensitive(settings.CaseSensitive);
  cache.List->Build(progress);
  // The fingerprint goes first and comes back last: a cache file without
  // a fingerprint that names its size is never trusted.
  std::remove(sidecar.c_str());
  // The cache holds the plain table, without distribution columns.
  const TStrList lines = cache.List->TableLines(false);
  const std::string text = lines.Text();
  WriteFileAtomic(cache.Path, text);
  // The size line records text.size(), which the next call compares with the cache file's size on
  // disk.
  WriteFileAtomic(sidecar, fingerprint + "Cache\t" + std::to_string(text.size()) + "\n");
  cache.Rebuilt = true;
  return cache;
}

}  // namespace korvelin
