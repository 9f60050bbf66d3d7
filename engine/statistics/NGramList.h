#pragma once
// N-gram lists: the statistics of an N-gram enumeration, one item per
// distinct window text (reduced to words, characters, tags, word_TAG pairs,
// lemmas or POS categories), saved as the N-gram list file; and the cache of
// such lists that collocation reads its corpus frequencies from.
//
// A cache file keeps the name it always had ("2-gram[MYTEXTS-1234567-WORD-
// CASE].txt" in cache/), but it is trusted only when a fingerprint beside it
// matches the corpus as loaded now: every file's name, size and modification
// time, the corpus flags, N, the data type, the case rule, the identity of
// the lemma or POS-category table the data type uses, and the size of the
// cache file itself. Anything else rebuilds it, so an edited corpus of the
// same byte total or another lemma list never reuses old frequencies.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "statistics/Statistics.h"

namespace korvelin {

class TNGramSearchOper;

class TNGramListOper : public TStatistics {
 public:
  // As TStatistics over the N-gram search; saved tables carry TF-IDF.
  explicit TNGramListOper(const TNGramSearchOper* search);

  // The items of every N-gram hit.
  void Build(TProgressHook* progress = nullptr) { BuildItems(TIntArr{}, progress); }
  int32_t NLength() const { return FNLength; }

 private:
  int32_t FNLength;
};

// What a cached list is made of.
struct TNGramCacheSettings {
  std::string CorpusFolder;  // the folder chosen when the corpus was loaded
  int64_t CorpusBytes = 0;   // the byte total of the loaded files
  int32_t N = 1;
  std::string DataTypeName = "Word";  // as the data-type list shows it
  bool CaseSensitive = false;
  TLemma* Lemma = nullptr;            // used by "Lemma"
  TPOSCategory* Category = nullptr;   // used by "POSCategory"
};

// "N-gram[FOLDER-BYTES-TYPE(-CASE)].txt", the bracket upper-cased.
std::string NGramCacheName(const TNGramCacheSettings& settings);
// The sidecar fingerprint's file for a cache file.
std::string FingerprintPathOf(const std::string& cachePath);
// The fingerprint of the corpus and settings (without the cache size line).
std::string NGramCacheFingerprint(const TCorpus& corpus, const TNGramCacheSettings& settings);
// An identity of a lemma or category table: its list's content, or the
// lemmatizer library's file; "none" for no table.
std::string TableIdentity(TLemma* table);

struct TNGramCache {
  std::string Path;                           // the cache file
  bool Rebuilt = false;                       // built now (else reused)
  std::unique_ptr<TNGramSearchOper> Search;   // when rebuilt: the enumeration
  std::unique_ptr<TNGramListOper> List;       // and the list it was made from
  ~TNGramCache();
  TNGramCache();
  TNGramCache(TNGramCache&&) noexcept;
  TNGramCache& operator=(TNGramCache&&) noexcept;
};

// The cache file of settings in cacheFolder (ending in a separator): reused when
// its fingerprint matches, else built from the corpus (prepared, with base
// information attached) and written, the file first and the fingerprint
// after it, each completely or not at all. beforeBuild, when given, runs
// once it is known that the list must be built and before it is: a front
// end frees the list it holds so that two lists never fill memory together.
TNGramCache EnsureNGramCache(const TCorpus& corpus, const std::string& cacheFolder, const TNGramCacheSettings& settings,
                             TProgressHook* progress = nullptr, const std::function<void()>& beforeBuild = {});

}  // namespace korvelin
