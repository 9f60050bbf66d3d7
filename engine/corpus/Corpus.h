#pragma once
// TCorpus: the whole corpus in memory, every non-empty line of every file,
// with the language and format guessed from sample lines.
//
// A stored line is its text with one space before and one after it, so that
// a pattern wrapped in spaces matches whole tokens only. The lines of a file
// live in one contiguous buffer, each followed by a line feed, and are handed
// out as views: a corpus of hundreds of millions of words must not pay a heap
// block per line. Views stay valid until the lines are rewritten by
// NormalizeLines or the corpus is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/StrList.h"
#include "foundation/Types.h"

namespace korvelin {

class TBaseInfo;
class TProgress;
class TProgressHook;

// The formats a user can choose for a corpus.
enum class TCorpusFormat { Raw, Tagged, Segmented };

// Rewrites one line: appends the normalized, trimmed text of line to out.
// Implementations compile what they need once, so one object serves a pass.
class TLineNormalizer {
 public:
  virtual ~TLineNormalizer() = default;
  virtual void Normalize(std::string_view line, std::string& out) = 0;
};

// The stored lines of one file, as views: into the corpus's own buffers, or
// into a prepared corpus mapped from the cache.
struct TFileText {
  std::string_view text;          // every stored line followed by '\n'
  std::span<const size_t> starts; // start of line i; starts.back() == text.size()

  int32_t LineCount() const { return starts.empty() ? 0 : static_cast<int32_t>(starts.size() - 1); }
  std::string_view Line(int32_t i) const {
    const size_t b = starts[static_cast<size_t>(i)];
    return text.substr(b, starts[static_cast<size_t>(i) + 1] - b - 1);
  }
};

// The buffers of a file's lines built in memory.
struct TFileStore {
  std::string text;
  std::vector<size_t> starts;
  TFileText View() const { return TFileText{text, starts}; }
};

// A corpus prepared before, as the cache hands it over: the views of its
// lines stay valid while holder lives.
struct TPreparedCorpus {
  std::shared_ptr<const void> holder;
  TFileInfoArr files;
  std::vector<TFileText> lines;
  std::vector<std::vector<int32_t>> lineNumbers;
  TStrArr skipped;
  bool chinese = false, segmented = false, tagged = false;  // as detected
  int passKind = 0;                                         // the normalizer that prepared the lines
  bool totalsChinese = false;                               // the language the totals were counted for
  int64_t tokensAll = -1, tokensWords = -1;                 // -1: not counted
};

class TCorpus {
 public:
  static constexpr const char* ClassName = "TCorpus";

  // Loads every listed file that exists and detects the format from a spread
  // of sample lines. Raises "Corpus is empty!" for an empty or blank list.
  // A listed path with no file at it is skipped and named in SkippedFiles. A
  // stored line of maxLineBytes or more (a hit's position in its line is a
  // 32-bit number) fails the load with a message naming the file and line;
  // tests pass a small limit.
  explicit TCorpus(const TStrList& files, TProgressHook* progress = nullptr, size_t maxLineBytes = kMaxLineBytes);
  static constexpr size_t kMaxLineBytes = size_t{1} << 31;
  // A corpus from the cache: the flags as detected when it was first
  // loaded, the lines as a pass of prepared.passKind made them. The first
  // PrepareCorpusLines takes them when the flags then choose that pass, and
  // otherwise reads the listed files again and prepares them as usual, so
  // the result never depends on the cache.
  TCorpus(TPreparedCorpus prepared, const TStrList& files);
  ~TCorpus();
  TCorpus(const TCorpus&) = delete;
  TCorpus& operator=(const TCorpus&) = delete;

  int32_t FileCount() const { return static_cast<int32_t>(FFiles.size()); }
  int32_t LineCount(int32_t file) const;
  std::string_view GetLine(int32_t file, int32_t line) const;
  const TFileInfo& GetFileInfo(int32_t file) const;
  // The listed paths that were passed over because no file was there (a
  // file removed after it was listed, a link to nothing), in list order.
  const TStrArr& SkippedFiles() const { return FSkippedFiles; }
  // The 1-based number of a stored line among all the lines of its file,
  // blank ones counted, as editors and grep number them.
  int32_t LineNumber(int32_t file, int32_t line) const;

  // Unchecked access for loops that already know their indices are valid.
  const TFileText& FileText(int32_t file) const { return FLines[static_cast<size_t>(file)]; }
  // The flags as DetectFormat set them, before any correction.
  bool DetectedChinese() const { return FDetected[0]; }
  bool DetectedSegmented() const { return FDetected[1]; }
  bool DetectedTagged() const { return FDetected[2]; }
  // Bytes held in stored lines (line feeds included).
  int64_t StoredBytes() const;

  // Sets the Chinese, segmented and tagged flags from one sample built around
  // the given line: 50 bytes of 128 or more make it Chinese, three spaces
  // after other bytes segmented, and then three underscores tagged.
  void DetectFormat(int32_t fileIndex, int32_t lineIndex);
  // Sets the flags from up to kDetectSamples samples, built as above around
  // lines spread evenly over the files that have lines, each flag by
  // majority (a tie follows the first sample): the same files give the same
  // flags every time, and a corpus whose samples agree gets the flags any
  // one of them gives. Fails the range check when no file has a line.
  void DetectFormat();
  static constexpr int32_t kDetectSamples = 32;

  // The Format correction of the window and the CLI: tagged for Tagged;
  // for a Chinese corpus also segmented for Segmented and not for the
  // others (an English corpus keeps its segmented flag, which means nothing
  // there). The Language correction is SetChinese.
  void SetFormat(TCorpusFormat format);

  // Runs the normalizer over every stored line, storing " " + output + " ".
  // An error ends the pass with "Non-Ansi Code: <file> (<message>)"; lines
  // already rewritten stay so and Normalized stays false; so they do when a
  // rewritten line reaches the line limit, which fails the pass with the
  // load's message naming the file and line. A pass cancelled
  // through the progress hook leaves the files before the one it was working
  // on rewritten and that one as it was; the next pass goes on from there.
  void NormalizeLines(TLineNormalizer& normalizer, TProgressHook* progress = nullptr);
  // The same pass over all cores, one normalizer from make per thread; the
  // files are rewritten in parallel and taken in file order, so lines,
  // errors and the state a cancel leaves are those of the pass above.
  using TNormalizerMaker = std::function<std::unique_ptr<TLineNormalizer>()>;
  void NormalizeLines(const TNormalizerMaker& make, TProgressHook* progress = nullptr);
  // The files a cancelled pass has rewritten already (0 when none is pending).
  int32_t FilesNormalized() const { return FFilesNormalized; }
  // Which normalizer a pending pass runs with (the caller's own code), so that
  // a cancelled pass is finished with the normalizer that began it.
  int PassKind() const { return FPassKind; }
  void SetPassKind(int kind) { FPassKind = kind; }

  // The pass that prepared the lines held from the cache (-1 when the lines
  // are the files' own or were taken already).
  int CachedPassKind() const { return FCachedPassKind; }
  // Takes the lines from the cache as they are; normalized tells whether a
  // normalizer made them (segmented and tagged Chinese are used unchanged).
  void AcceptCachedLines(bool normalized);
  // Drops the lines from the cache and reads the listed files again.
  void ReloadFiles(TProgressHook* progress);
  // Token totals counted for the lines held (all, without punctuation),
  // valid for the language given; -1 when not known.
  void SetTokenTotals(bool chinese, int64_t all, int64_t words);
  bool KnownTokenTotals(int64_t& all, int64_t& words) const;
  // The cache file the prepared lines go to once prepared ("" for none),
  // with the fingerprint the listed files had before they were read.
  const std::string& CacheFile() const { return FCacheFile; }
  const std::string& CacheFingerprint() const { return FCacheFingerprint; }
  void SetCacheTarget(std::string file, std::string fingerprint) {
    FCacheFile = std::move(file);
    FCacheFingerprint = std::move(fingerprint);
  }
  // The listed files the corpus was loaded from.
  const TStrList& Listed() const { return FListed; }

  bool Chinese() const { return FChinese; }
  // The code page the text is in: every question about its characters goes
  // to the code-page module with it.
  TCodePage CodePage() const { return CodePageFor(FChinese); }
  bool Segmented() const { return FSegmented; }
  bool Tagged() const { return FTagged; }
  // Raw Chinese: Chinese text neither segmented nor tagged, whose characters
  // are its tokens. Its lines are spaced out character by character when
  // prepared, so are queries and term lists typed against it, and its terms
  // are shown and counted with those spaces taken out again. Every decision
  // of that kind, in the engine and in the front ends, asks here.
  bool RawChinese() const { return FChinese && !FSegmented && !FTagged; }
  bool DittoTags() const { return FDittoTags; }
  bool Normalized() const { return FNormalized; }
  TBaseInfo* BaseInfo() const { return FBaseInfo; }

  void SetChinese(bool v) { FChinese = v; }
  void SetSegmented(bool v) { FSegmented = v; }
  void SetTagged(bool v) { FTagged = v; }
  void SetDittoTags(bool v) { FDittoTags = v; }
  // Not owned: the window keeps and frees the current base information.
  void SetBaseInfo(TBaseInfo* info) { FBaseInfo = info; }

 private:
  void LoadFiles(const TStrList& files, TProgressHook* progress);
  void Seal();
  // One file's lines rewritten into fresh; on a failure, the line it
  // failed at and the message (fresh then holds the lines before it).
  struct TFileResult {
    TFileStore fresh;
    int32_t failedAt = -1;
    std::string message;
    bool tooLong = false;
  };
  // The start of a pass: flags and totals reset; returns the lines to do.
  int64_t BeginPass();
  void SkipNormalizedFiles(TProgress& prog) const;
  void NormalizeFile(size_t f, TLineNormalizer& normalizer, TFileResult& r, TProgress* prog) const;
  // Takes a file's result; a failed one keeps its old lines from the failure on and raises.
  void TakeFile(size_t f, TFileResult& r);

  TBaseInfo* FBaseInfo = nullptr;
  bool FNormalized = false;
  bool FDittoTags = false;
  TFileInfoArr FFiles;
  bool FChinese = false;
  std::vector<TFileText> FLines;
  std::vector<TFileStore> FStore;             // the buffers FLines views when built here
  std::shared_ptr<const void> FHolder;        // keeps a mapped cache alive
  std::vector<std::vector<int32_t>> FLineNumbers;  // per file, per stored line
  bool FSegmented = false;
  bool FTagged = false;
  int32_t FFilesNormalized = 0;
  size_t FMaxLineBytes = kMaxLineBytes;
  TStrArr FSkippedFiles;
  int FPassKind = 0;
  bool FDetected[3] = {false, false, false};
  int FCachedPassKind = -1;
  TStrList FListed;
  std::string FCacheFile;
  std::string FCacheFingerprint;
  bool FTotalsChinese = false;
  int64_t FTokensAll = -1, FTokensWords = -1;
};

// Appends the stored form of one raw line of a file (trimmed, "<s>" and
// "</s>" removed, wrapped in spaces, followed by '\n') to text; returns false
// when nothing is left to store.
bool StoreRawLine(std::string_view raw, std::string& text);

}  // namespace korvelin
