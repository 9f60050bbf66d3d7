#pragma once
// The prepared-corpus cache: one binary file per corpus folder in the
// program's cache/ folder, holding the prepared lines of every file, their
// line numbers, the detected flags, the pass that prepared them and the
// token totals. A later load of the same files reads the file into memory in
// one piece and uses the lines where they lie, so it neither reads the
// corpus files nor prepares them again.
//
// An entry is trusted only when it is whole (its recorded size and its
// checksum agree) and was made from the same listed files (names, sizes,
// modification times) by the same version of the normalizers; anything else
// is passed over and rebuilt. Entries are written to a temporary file that is
// renamed over the old one, so a window and a terminal run may race.
#include <memory>
#include <string>

#include "foundation/StrList.h"

namespace korvelin {

class TCorpus;
class TProgressHook;

// Raised with every change to the normalizers, to what they are given or to
// the format detection, so that lines prepared and flags detected by an older
// version are never used; the N-gram list cache names it too, so that no list
// counted from older lines is served (2: blanks in raw Chinese are no tokens,
// apostrophes inside tagged words stay, "--" is a token of its own, raw
// Chinese with a few spaces is not taken as segmented).
constexpr int kNormalizerVersion = 2;

// The cache file of a corpus folder in cacheDir.
std::string CorpusCacheFile(const std::string& cacheDir, const std::string& folder);

// The fingerprint of a list of files: the normalizers' version and every
// listed path with its size and modification time.
std::string CorpusFingerprint(const TStrList& files);

// The corpus held by the cache file when the file is whole and was made
// from files with this fingerprint; nullptr otherwise (a missing, stale,
// truncated or corrupt file alike).
std::unique_ptr<TCorpus> OpenCachedCorpus(const std::string& cacheFile, const std::string& fingerprint,
                                          const TStrList& files);

// Writes the prepared corpus with its fingerprint, atomically. Raises
// "Cannot write file ..." on failure, leaving any older entry as it was.
void WriteCorpusCache(const std::string& cacheFile, const std::string& fingerprint, const TCorpus& corpus);

// A file changed within kSettleSeconds of now may change again within the
// same tick of the file system's clock, leaving its size and time as they
// were: such corpora are neither cached nor taken from the cache.
constexpr int kSettleSeconds = 2;
bool RecentlyChanged(const TStrList& files);

// How the front ends load a corpus: the prepared corpus of cacheFile when
// that entry holds these files (nothing is read or checked again), else the
// files checked by CheckAnsiFiles (its report to reportPath) and loaded, to
// be written to cacheFile once prepared. An empty cacheFile, or files
// changed just now, load without the cache.
std::unique_ptr<TCorpus> LoadCorpus(const TStrList& files, const std::string& cacheFile, const std::string& reportPath,
                                    TProgressHook* progress = nullptr);

}  // namespace korvelin
