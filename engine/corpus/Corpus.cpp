#include "corpus/Corpus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/Parallel.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"
#include "foundation/TextFile.h"

namespace korvelin {

namespace {

// Reads a whole file into buf, reusing its storage from file to file.
void ReadInto(const std::string& path, std::string& buf) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EKorvelinError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  size_t want = 0;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) want = static_cast<size_t>(st.st_size);
  buf.resize(want + 1);  // one spare byte tells a file that grew meanwhile
  size_t got = 0;
  for (;;) {
    if (got == buf.size()) buf.resize(buf.size() * 2 + 4096);
    const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EKorvelinError("Cannot read file \"" + path + "\". " + std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  buf.resize(got);
}

}  // namespace

bool StoreRawLine(std::string_view raw, std::string& text) {
  std::string_view line = Trim(raw);
  if (line.empty()) return false;
  if (line.find('<') == std::string_view::npos) {
    text += ' ';
    text.append(line);
    text += " \n";
    return true;
  }
  // Sentence markers go: first every "<s>", then every "</s>", with no second trim.
  std::string cleaned(line);
  if (cleaned.find("<s>") != std::string::npos) cleaned = ReplaceAll(cleaned, "<s>", "");
  if (cleaned.find("</s>") != std::string::npos) cleaned = ReplaceAll(cleaned, "</s>", "");
  if (cleaned.empty()) return false;
  text += ' ';
  text += cleaned;
  text += " \n";
  return true;
}

namespace {

[[noreturn]] void RaiseLineTooLong(const std::string& path, int64_t lineNumber) {
  throw EKorvelinError("Line " + std::to_string(lineNumber) + " of the file \"" + path +
                       "\" is 2 GiB or longer once prepared; please split it into shorter lines.");
}

}  // namespace

TCorpus::TCorpus(const TStrList& files, TProgressHook* progress, size_t maxLineBytes) : FMaxLineBytes(maxLineBytes) {
  if (files.TextIsBlank()) throw EKorvelinError("Corpus is empty!");
  FListed = files;
  LoadFiles(files, progress);

  DetectFormat();
  FDetected[0] = FChinese;
  FDetected[1] = FSegmented;
  FDetected[2] = FTagged;
  FDittoTags = false;
  FNormalized = false;
}

TCorpus::TCorpus(TPreparedCorpus prepared, const TStrList& files)
    : FFiles(std::move(prepared.files)),
      FChinese(prepared.chinese),
      FLines(std::move(prepared.lines)),
      FHolder(std::move(prepared.holder)),
      FLineNumbers(std::move(prepared.lineNumbers)),
      FSegmented(prepared.segmented),
      FTagged(prepared.tagged),
      FSkippedFiles(std::move(prepared.skipped)),
      FDetected{prepared.chinese, prepared.segmented, prepared.tagged},
      FCachedPassKind(prepared.passKind),
      FListed(files),
      FTotalsChinese(prepared.totalsChinese),
      FTokensAll(prepared.tokensAll),
      FTokensWords(prepared.tokensWords) {
  if (files.TextIsBlank()) throw EKorvelinError("Corpus is empty!");
}

TCorpus::~TCorpus() { FBaseInfo = nullptr; }

void TCorpus::Seal() {
  FLines.resize(FStore.size());
  for (size_t f = 0; f < FStore.size(); ++f) FLines[f] = FStore[f].View();
}

void TCorpus::AcceptCachedLines(bool normalized) {
  FPassKind = FCachedPassKind;
  FCachedPassKind = -1;
  FFilesNormalized = 0;
  FNormalized = normalized;
}

void TCorpus::ReloadFiles(TProgressHook* progress) {
  // Read into a corpus of its own first: a failed or cancelled read leaves
  // this one as it was.
  TCorpus fresh(FListed, progress, FMaxLineBytes);
  FFiles = std::move(fresh.FFiles);
  FStore = std::move(fresh.FStore);
  FLineNumbers = std::move(fresh.FLineNumbers);
  FSkippedFiles = std::move(fresh.FSkippedFiles);
  Seal();
  FHolder.reset();
  FCachedPassKind = -1;
  FNormalized = false;
  FFilesNormalized = 0;
  FTokensAll = FTokensWords = -1;
}

void TCorpus::SetTokenTotals(bool chinese, int64_t all, int64_t words) {
  FTotalsChinese = chinese;
  FTokensAll = all;
  FTokensWords = words;
}

bool TCorpus::KnownTokenTotals(int64_t& all, int64_t& words) const {
  if (FTokensAll < 0 || FCachedPassKind >= 0 || FTotalsChinese != FChinese) return false;
  all = FTokensAll;
  words = FTokensWords;
  return true;
}

void TCorpus::LoadFiles(const TStrList& files, TProgressHook* progress) {
  TProgress prog(progress, "Loading corpus", files.Count());
  std::string buf;
  for (const auto& item : files.Items()) {
    if (IsBlank(item) || !FileExists(item)) {
      if (!IsBlank(item)) FSkippedFiles.push_back(item);
      prog.Step();
      continue;
    }
    ReadInto(item, buf);
    FFiles.push_back({item, StripExtension(ExtractFileName(item))});
    TFileStore& ft = FStore.emplace_back();
    // A byte 26 ends the text.
    std::string_view data(buf);
    if (const void* eof = std::memchr(data.data(), 26, data.size()))
      data = data.substr(0, static_cast<size_t>(static_cast<const char*>(eof) - data.data()));
    ft.text.reserve(data.size() + data.size() / 32 + 64);
    ft.starts.reserve(data.size() / 48 + 2);
    ft.starts.push_back(0);
    std::vector<int32_t>& numbers = FLineNumbers.emplace_back();
    int32_t physical = 0;
    size_t i = 0;
    const size_t n = data.size();
    while (i < n) {
      ++physical;
      // Lines end at LF, CR LF or a lone CR.
      const char* nl = static_cast<const char*>(std::memchr(data.data() + i, '\n', n - i));
      size_t end = nl ? static_cast<size_t>(nl - data.data()) : n;
      size_t next = nl ? end + 1 : n;
      if (const void* cr = std::memchr(data.data() + i, '\r', end - i)) {
        const size_t c = static_cast<size_t>(static_cast<const char*>(cr) - data.data());
        if (c + 1 != end) next = c + 1;  // a lone CR
        end = c;
      }
      if (StoreRawLine(data.substr(i, end - i), ft.text)) {
        if (ft.text.size() - ft.starts.back() - 1 >= FMaxLineBytes) RaiseLineTooLong(item, physical);
        ft.starts.push_back(ft.text.size());
        numbers.push_back(physical);
      }
      i = next;
      prog.Step();
    }
    if (ft.text.capacity() > ft.text.size() + ft.text.size() / 4 + 4096) ft.text.shrink_to_fit();
    ft.starts.shrink_to_fit();
    numbers.shrink_to_fit();
    prog.Report();
  }
  Seal();
}

int32_t TCorpus::LineCount(int32_t file) const {
  CheckRange(ClassName, file, 0, FileCount() - 1);
  return FLines[static_cast<size_t>(file)].LineCount();
}

std::string_view TCorpus::GetLine(int32_t file, int32_t line) const {
  CheckRange(ClassName, file, 0, FileCount() - 1);
  const TFileText& ft = FLines[static_cast<size_t>(file)];
  CheckRange(ClassName, line, 0, ft.LineCount() - 1);
  return ft.Line(line);
}

const TFileInfo& TCorpus::GetFileInfo(int32_t file) const {
  CheckRange(ClassName, file, 0, FileCount() - 1);
  return FFiles[static_cast<size_t>(file)];
}

int32_t TCorpus::LineNumber(int32_t file, int32_t line) const {
  CheckRange(ClassName, file, 0, FileCount() - 1);
  const std::vector<int32_t>& numbers = FLineNumbers[static_cast<size_t>(file)];
  CheckRange(ClassName, line, 0, static_cast<int64_t>(numbers.size()) - 1);
  return numbers[static_cast<size_t>(line)];
}

int64_t TCorpus::StoredBytes() const {
  int64_t total = 0;
  for (const auto& ft : FLines) total += static_cast<int64_t>(ft.text.size());
  return total;
}

namespace {

// The flags one sample gives: Chinese with 50 bytes of 128 or more;
// segmented with three spaces that follow a byte other than a space, and in
// Chinese only when they are dense: segmented Chinese has a space between
// most words, while raw Chinese may hold a few (between clauses, around Latin
// words), so a Chinese sample needs one such space for every three of its
// characters of more than one byte; tagged when segmented and holding three
// underscores.
struct TSampleFlags {
  bool chinese = false, segmented = false, tagged = false;
};

// One space for every kCharsPerSpace wide characters, at least, makes
// Chinese text segmented.
constexpr int64_t kCharsPerSpace = 3;

TSampleFlags SampleFlags(const TFileText& ft, int32_t lineIndex) {
  // The chosen line, or when it is shorter than 500 bytes the file's lines
  // from its first, joined without a separator until they reach 500 bytes.
  std::string sample(Trim(ft.Line(lineIndex)));
  if (sample.size() < 500) {
    sample.clear();
    for (int32_t l = 0; l < ft.LineCount() && sample.size() < 500; ++l) sample.append(Trim(ft.Line(l)));
  }
  TSampleFlags flags;
  int high = 0;
  for (char c : sample)
    if (static_cast<unsigned char>(c) >= 128 && ++high >= 50) {
      flags.chinese = true;
      break;
    }
  int64_t spaces = 0;
  if (!flags.chinese) {
    for (size_t p = 1; p < sample.size() && spaces <= 2; ++p)
      if (sample[p] == ' ' && sample[p - 1] != ' ') ++spaces;
  } else {
    // Characters are walked whole, as the code page makes them.
    const TCodePage cp = CodePageFor(true);
    int64_t wide = 0;
    bool afterSpace = true;  // a space at the start follows nothing
    for (size_t p = 0; p < sample.size();) {
      const size_t len = CharLength(sample, p, cp);
      const bool space = len == 1 && sample[p] == ' ';
      if (space && !afterSpace) ++spaces;
      wide += len > 1;
      afterSpace = space;
      p += len;
    }
    if (spaces * kCharsPerSpace < wide) spaces = 0;
  }
  if (spaces >= 3) {
    flags.segmented = true;
    // Underscores that are characters of their own: the second byte of a
    // GBK character (臺) can be one.
    const TCodePage cp = CodePageFor(flags.chinese);
    int underscores = 0;
    for (size_t p = FindAsciiChar(sample, '_', cp); p != std::string::npos; p = FindAsciiChar(sample, '_', cp, p + 1))
      if (++underscores > 2) {
        flags.tagged = true;
        break;
      }
  }
  return flags;
}

}  // namespace

void TCorpus::DetectFormat(int32_t fileIndex, int32_t lineIndex) {
  CheckRange(ClassName, fileIndex, 0, FileCount() - 1);
  const TFileText& ft = FLines[static_cast<size_t>(fileIndex)];
  CheckRange(ClassName, lineIndex, 0, ft.LineCount() - 1);
  const TSampleFlags flags = SampleFlags(ft, lineIndex);
  FChinese = flags.chinese;
  FSegmented = flags.segmented;
  FTagged = flags.tagged;
}

void TCorpus::DetectFormat() {
  // The lines of the files that have lines, numbered through as one list.
  std::vector<int32_t> withLines;
  int64_t lines = 0;
  for (int32_t f = 0; f < FileCount(); ++f)
    if (const int32_t n = FLines[static_cast<size_t>(f)].LineCount(); n > 0) {
      withLines.push_back(f);
      lines += n;
    }
  // With no line anywhere, the range check fails the load.
  if (withLines.empty()) return DetectFormat(0, 0);

  const int64_t samples = std::min<int64_t>(kDetectSamples, lines);
  int chinese = 0, segmented = 0, tagged = 0;
  TSampleFlags first;
  size_t k = 0;
  int64_t fileStart = 0;  // number of the first line of withLines[k]
  for (int64_t i = 0; i < samples; ++i) {
    // Sample i sits at line i * lines / samples of the list: spread evenly.
    const int64_t at = i * lines / samples;
    while (at >= fileStart + FLines[static_cast<size_t>(withLines[k])].LineCount()) {
      fileStart += FLines[static_cast<size_t>(withLines[k])].LineCount();
      ++k;
    }
    const TSampleFlags flags = SampleFlags(FLines[static_cast<size_t>(withLines[k])], static_cast<int32_t>(at - fileStart));
    if (i == 0) first = flags;
    chinese += flags.chinese;
    segmented += flags.segmented;
    tagged += flags.tagged;
  }
  // Each flag by majority; a tie follows the first sample.
  auto vote = [&](int yes, bool firstSays) { return 2 * yes == samples ? firstSays : 2 * yes > samples; };
  FChinese = vote(chinese, first.chinese);
  FSegmented = vote(segmented, first.segmented);
  FTagged = vote(tagged, first.tagged);
}

void TCorpus::SetFormat(TCorpusFormat format) {
  FTagged = format == TCorpusFormat::Tagged;
  if (FChinese) FSegmented = format == TCorpusFormat::Segmented;
}

void TCorpus::NormalizeFile(size_t f, TLineNormalizer& normalizer, TFileResult& r, TProgress* prog) const {
  const TFileText old = FLines[f];
  TFileStore& fresh = r.fresh;
  fresh.text.reserve(old.text.size() + old.text.size() / 8 + 64);
  fresh.starts.reserve(old.starts.size());
  fresh.starts.push_back(0);
  const int32_t lines = old.LineCount();
  for (int32_t l = 0; l < lines; ++l) {
    try {
      fresh.text += ' ';
      normalizer.Normalize(old.Line(l), fresh.text);
      fresh.text += " \n";
    } catch (const std::exception& e) {
      r.failedAt = l;
      r.message = CodePageToUtf8(e.what(), CodePage());
      return;
    }
    if (fresh.text.size() - fresh.starts.back() - 1 >= FMaxLineBytes) {
      r.failedAt = l;
      r.tooLong = true;
      return;
    }
    fresh.starts.push_back(fresh.text.size());
    if (prog) prog->Step();
  }
}

void TCorpus::TakeFile(size_t f, TFileResult& r) {
  TFileStore& fresh = r.fresh;
  if (r.failedAt >= 0) {
    // The pass ends at the failing line: the lines rewritten stay so, the rest as they were.
    const TFileText old = FLines[f];
    fresh.text.resize(fresh.starts.back());
    for (int32_t k = r.failedAt; k < old.LineCount(); ++k) {
      fresh.text.append(old.Line(k));
      fresh.text += '\n';
      fresh.starts.push_back(fresh.text.size());
    }
  }
  FStore[f] = std::move(fresh);
  FLines[f] = FStore[f].View();
  if (r.failedAt < 0) return;
  FFilesNormalized = 0;
  if (r.tooLong) RaiseLineTooLong(FFiles[f].Path, FLineNumbers[f][static_cast<size_t>(r.failedAt)]);
  throw EKorvelinError("Non-Ansi Code: " + FFiles[f].Name + " (" + r.message + ")");
}

int64_t TCorpus::BeginPass() {
  FNormalized = false;
  FTokensAll = FTokensWords = -1;
  FStore.resize(FLines.size());
  int64_t totalLines = 0;
  for (const auto& ft : FLines) totalLines += ft.LineCount();
  return totalLines;
}

void TCorpus::SkipNormalizedFiles(TProgress& prog) const {
  // A pass that was cancelled goes on where it stopped: its files are
  // rewritten already, and rewriting them twice would space them out twice.
  for (size_t f = 0; f < static_cast<size_t>(FFilesNormalized); ++f) prog.Advance(FLines[f].LineCount());
}

void TCorpus::NormalizeLines(TLineNormalizer& normalizer, TProgressHook* progress) {
  TProgress prog(progress, "Preparing lines", BeginPass());
  SkipNormalizedFiles(prog);
  for (size_t f = static_cast<size_t>(FFilesNormalized); f < FLines.size(); ++f) {
    TFileResult r;
    try {
      NormalizeFile(f, normalizer, r, &prog);
    } catch (const ECancelled&) {
      // The file being rewritten keeps its old lines; the files before it
      // stay rewritten and the next pass starts at this one.
      FFilesNormalized = static_cast<int32_t>(f);
      throw;
    }
    TakeFile(f, r);
    FFilesNormalized = static_cast<int32_t>(f + 1);
    prog.Report();
  }
  FFilesNormalized = 0;
  FNormalized = true;
}

namespace {
constexpr size_t kCopyBelow = size_t{32} << 20;
}  // namespace

void TCorpus::NormalizeLines(const TNormalizerMaker& make, TProgressHook* progress) {
  const int threads = WorkerThreads();
  if (threads <= 1 || FLines.size() - static_cast<size_t>(FFilesNormalized) <= 1) {
    const std::unique_ptr<TLineNormalizer> normalizer = make();
    return NormalizeLines(*normalizer, progress);
  }
  TProgress prog(progress, "Preparing lines", BeginPass());
  SkipNormalizedFiles(prog);
  const size_t first = static_cast<size_t>(FFilesNormalized);

  std::vector<std::unique_ptr<TLineNormalizer>> normalizers;
  for (int w = 0; w < threads; ++w) normalizers.push_back(make());
  const size_t count = FLines.size() - first;
  std::vector<TFileResult> results(count);
  // The files are taken in file order on this thread as they are done, and
  // each old text is freed as its new one comes in: the prefix taken is
  // what a cancel leaves rewritten, and an error is the first file's.
  try {
    ParallelFor(
        count,
        [&](size_t i, int worker) {
          NormalizeFile(first + i, *normalizers[static_cast<size_t>(worker)], results[i], nullptr);
        },
        [&] { prog.Report(); },
        [&](size_t i) {
          TFileResult r = std::move(results[i]);
          // A worker's text sits in its thread's heap, where the old text
          // freed here on this thread can never be reused: copied here, it
          // takes the room the old text leaves, and the peak stays that of
          // one thread. Texts so big that the allocator maps them on their
          // own go back to the system when freed and are moved.
          if (r.fresh.text.size() < kCopyBelow) {
            r.fresh.text = std::string(r.fresh.text);
            r.fresh.starts = std::vector<size_t>(r.fresh.starts);
          }
          TakeFile(first + i, r);
          FFilesNormalized = static_cast<int32_t>(first + i + 1);
          prog.Advance(FLines[first + i].LineCount());
        });
  } catch (const ECancelled&) {
    // Files done but not taken keep their old lines: the next pass starts
    // after the files taken.
    throw;
  } catch (...) {
    FFilesNormalized = 0;
    throw;
  }
  FFilesNormalized = 0;
  FNormalized = true;
}

}  // namespace korvelin
