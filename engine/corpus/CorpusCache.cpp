#include "corpus/CorpusCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>

#include <xxhash.h>

#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "foundation/BigAllocator.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin {

static_assert(sizeof(size_t) == 8, "line starts are stored as 64-bit numbers");

namespace {

constexpr char kMagic[8] = {'K', 'V', 'C', 'O', 'R', 'P', 'U', 'S'};
// The layout of the file; a new layout makes older files stale (2: the
// checksum is XXH3).
constexpr uint64_t kLayout = 2;

constexpr uint64_t Pad8(uint64_t n) { return (n + 7) & ~uint64_t{7}; }

// The checksum of an entry: XXH3 (64 bits), which sums at the speed memory
// is read, so checking a whole entry costs little next to using it.
class TChecksum {
 public:
  TChecksum() : state_(XXH3_createState()) {
    if (!state_ || XXH3_64bits_reset(state_) != XXH_OK) throw std::bad_alloc();
  }
  ~TChecksum() { XXH3_freeState(state_); }
  TChecksum(const TChecksum&) = delete;
  TChecksum& operator=(const TChecksum&) = delete;
  void Update(const void* data, size_t n) { XXH3_64bits_update(state_, data, n); }
  uint64_t Value() const { return XXH3_64bits_digest(state_); }
  // The checksum of one piece, as Update over the same bytes gives it.
  static uint64_t Of(const void* data, size_t n) { return XXH3_64bits(data, n); }

 private:
  XXH3_state_t* state_;
};

// Writes the entry to a descriptor through a buffer, summing as it goes.
class TEntryWriter {
 public:
  TEntryWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) { buf_.reserve(kBuffer); }
  void Put(const void* data, size_t n) {
    sum_.Update(data, n);
    if (n >= kBuffer) {
      Flush();
      Write(data, n);
      return;
    }
    if (buf_.size() + n > kBuffer) Flush();
    buf_.append(static_cast<const char*>(data), n);
  }
  void PutU64(uint64_t v) { Put(&v, 8); }
  void PutPadded(const void* data, size_t n) {
    Put(data, n);
    static constexpr char zeros[8] = {};
    Put(zeros, static_cast<size_t>(Pad8(n) - n));
  }
  void PutString(std::string_view s) {
    PutU64(s.size());
    PutPadded(s.data(), s.size());
  }
  // The checksum of everything put, written last.
  void Finish() {
    const uint64_t sum = sum_.Value();
    buf_.append(reinterpret_cast<const char*>(&sum), 8);
    Flush();
  }

 private:
  static constexpr size_t kBuffer = size_t{1} << 20;
  void Flush() {
    Write(buf_.data(), buf_.size());
    buf_.clear();
  }
  void Write(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      const ssize_t w = ::write(fd_, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        throw EKorvelinError("Cannot write file \"" + path_ + "\". " + std::strerror(errno));
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  int fd_;
  std::string path_;
  std::string buf_;
  TChecksum sum_;
};

// Reads the entry front to back; every read is checked against the end.
class TEntryReader {
 public:
  TEntryReader(const char* data, size_t size) : p_(data), end_(data + size) {}
  bool U64(uint64_t& v) {
    if (end_ - p_ < 8) return false;
    std::memcpy(&v, p_, 8);
    p_ += 8;
    return true;
  }
  // n bytes, then padding to a multiple of eight.
  bool Bytes(uint64_t n, const char*& at) {
    if (static_cast<uint64_t>(end_ - p_) < Pad8(n) || Pad8(n) < n) return false;
    at = p_;
    p_ += Pad8(n);
    return true;
  }
  bool String(std::string& s) {
    uint64_t n;
    const char* at;
    if (!U64(n) || !Bytes(n, at)) return false;
    s.assign(at, n);
    return true;
  }

 private:
  const char* p_;
  const char* end_;
};

// The entry read into memory of its own, in blocks aligned to 2 MiB and
// marked for transparent huge pages: filling it costs one page fault per
// 2 MiB, where a mapping of the file faults once per 4 KiB page as the
// checksum first reads it, which costs more than the copy.
struct TEntryBuffer {
  char* data = nullptr;
  size_t size = 0;
  explicit TEntryBuffer(size_t n) : data(TBigAllocator<char>().allocate(n)), size(n) {}
  ~TEntryBuffer() { TBigAllocator<char>().deallocate(data, size); }
  TEntryBuffer(const TEntryBuffer&) = delete;
  TEntryBuffer& operator=(const TEntryBuffer&) = delete;
};

// Reads an entry's magic, layout, size and fingerprint from in, which holds
// the first got bytes of an entry of size bytes: whether they fit, or
// whether too little has been read to tell.
enum class THeader { Fits, Stale, Short };
THeader ReadHeader(TEntryReader& in, const char* data, size_t got, size_t size, const std::string& fingerprint) {
  uint64_t layout = 0, total = 0;
  const char* at;
  std::string fp;
  if (got < 8 || std::memcmp(data, kMagic, 8) != 0 || !in.Bytes(8, at) || !in.U64(layout) || layout != kLayout ||
      !in.U64(total) || total != size)
    return THeader::Stale;
  if (!in.String(fp)) return got < size ? THeader::Short : THeader::Stale;
  return fp == fingerprint ? THeader::Fits : THeader::Stale;
}

// Reads the entry of fd into buffer a block at a time, summing each block
// while it is still in the processor's cache, and checking the header once
// the first block has arrived, so that a stale entry is passed over before
// the rest is read. The checksum covers all but the last eight bytes, which
// hold it. False for a short read, a stale header or a wrong checksum.
bool ReadEntry(int fd, TEntryBuffer& buffer, const std::string& fingerprint) {
  constexpr size_t kBlock = size_t{4} << 20;
  const size_t summed = buffer.size - 8;
  TChecksum sum;
  size_t got = 0;
  bool headerChecked = false;
  while (got < buffer.size) {
    const ssize_t r = ::pread(fd, buffer.data + got, std::min(kBlock, buffer.size - got), static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const size_t from = got;
    got += static_cast<size_t>(r);
    if (from < summed) sum.Update(buffer.data + from, std::min(got, summed) - from);
    if (!headerChecked && (got == buffer.size || got >= kBlock)) {
      // A fingerprint longer than a block is compared once the entry is whole.
      TEntryReader in(buffer.data, got);
      if (ReadHeader(in, buffer.data, got, buffer.size, fingerprint) == THeader::Stale) return false;
      headerChecked = true;
    }
  }
  uint64_t stored;
  std::memcpy(&stored, buffer.data + summed, 8);
  return sum.Value() == stored;
}

constexpr uint64_t kChinese = 1, kSegmented = 2, kTagged = 4, kTotalsChinese = 8;

}  // namespace

std::string CorpusCacheFile(const std::string& cacheDir, const std::string& folder) {
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(folder, ec).string();
  if (ec || key.empty()) key = folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  // FNV-1a of the folder's path names the file.
  uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  char name[40];
  std::snprintf(name, sizeof name, "corpus-%016llx.kvc", static_cast<unsigned long long>(h));
  std::string dir = cacheDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

std::string CorpusFingerprint(const TStrList& files) {
  std::string fp = "normalizers " + std::to_string(kNormalizerVersion) + "\n";
  for (const auto& item : files.Items()) {
    fp += item;
    struct stat st {};
    if (::stat(item.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      fp += '\t' + std::to_string(st.st_size) + '\t' + std::to_string(st.st_mtim.tv_sec) + '.' +
            std::to_string(st.st_mtim.tv_nsec);
    } else {
      fp += "\t-";
    }
    fp += '\n';
  }
  return fp;
}

std::unique_ptr<TCorpus> OpenCachedCorpus(const std::string& cacheFile, const std::string& fingerprint,
                                          const TStrList& files) {
  std::shared_ptr<TEntryBuffer> buffer;
  {
    const int fd = ::open(cacheFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 48) {
      ::close(fd);
      return nullptr;
    }
    buffer = std::make_shared<TEntryBuffer>(static_cast<size_t>(st.st_size));
    const bool whole = ReadEntry(fd, *buffer, fingerprint);
    ::close(fd);
    if (!whole) return nullptr;
  }
  const char* data = buffer->data;
  const size_t size = buffer->size;
  TEntryReader in(data, size - 8);
  if (ReadHeader(in, data, size, size, fingerprint) != THeader::Fits) return nullptr;

  TPreparedCorpus pc;
  uint64_t flags, kind, all, words, fileCount, skippedCount;
  if (!in.U64(flags) || !in.U64(kind) || !in.U64(all) || !in.U64(words) || !in.U64(fileCount) ||
      !in.U64(skippedCount) || fileCount > size || skippedCount > size)
    return nullptr;
  pc.chinese = flags & kChinese;
  pc.segmented = flags & kSegmented;
  pc.tagged = flags & kTagged;
  pc.totalsChinese = flags & kTotalsChinese;
  pc.passKind = static_cast<int>(kind);
  pc.tokensAll = static_cast<int64_t>(all);
  pc.tokensWords = static_cast<int64_t>(words);
  pc.files.reserve(fileCount);
  pc.lines.reserve(fileCount);
  pc.lineNumbers.reserve(fileCount);
  for (uint64_t f = 0; f < fileCount; ++f) {
    std::string path;
    uint64_t textLen, lineCount;
    const char *text, *starts, *numbers;
    if (!in.String(path) || !in.U64(textLen) || !in.U64(lineCount) || lineCount > size || !in.Bytes(textLen, text) ||
        !in.Bytes(8 * (lineCount + 1), starts) || !in.Bytes(4 * lineCount, numbers))
      return nullptr;
    const std::span<const size_t> st(reinterpret_cast<const size_t*>(starts), lineCount + 1);
    // Starts rise from 0 to the text's end, each line ending in its line feed.
    if (st.front() != 0 || st.back() != textLen) return nullptr;
    for (uint64_t l = 0; l < lineCount; ++l)
      if (st[l + 1] <= st[l] || text[st[l + 1] - 1] != '\n') return nullptr;
    pc.files.push_back({path, StripExtension(ExtractFileName(path))});
    pc.lines.push_back(TFileText{std::string_view(text, textLen), st});
    const auto* nums = reinterpret_cast<const int32_t*>(numbers);
    pc.lineNumbers.emplace_back(nums, nums + lineCount);
  }
  for (uint64_t k = 0; k < skippedCount; ++k)
    if (!in.String(pc.skipped.emplace_back())) return nullptr;
  pc.holder = std::move(buffer);
  return std::make_unique<TCorpus>(std::move(pc), files);
}

void WriteCorpusCache(const std::string& cacheFile, const std::string& fingerprint, const TCorpus& corpus) {
  uint64_t total = 8 + 8 + 8 + 8 + Pad8(fingerprint.size()) + 6 * 8;
  for (int32_t f = 0; f < corpus.FileCount(); ++f) {
    const TFileText& ft = corpus.FileText(f);
    const uint64_t lines = static_cast<uint64_t>(ft.LineCount());
    total += 8 + Pad8(corpus.GetFileInfo(f).Path.size()) + 16 + Pad8(ft.text.size()) + 8 * (lines + 1) + Pad8(4 * lines);
  }
  for (const std::string& s : corpus.SkippedFiles()) total += 8 + Pad8(s.size());
  total += 8;

  // A hidden temporary file beside the entry, renamed over it when whole.
  std::random_device rd;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = cacheFile + ".tmp" + std::to_string(rd() % 1000000);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EKorvelinError("Cannot write file \"" + cacheFile + "\". " + std::strerror(errno));
  try {
    TEntryWriter out(fd, cacheFile);
    out.Put(kMagic, 8);
    out.PutU64(kLayout);
    out.PutU64(total);
    out.PutString(fingerprint);
    int64_t all = -1, words = -1;
    const bool known = corpus.KnownTokenTotals(all, words);
    out.PutU64((corpus.DetectedChinese() ? kChinese : 0) | (corpus.DetectedSegmented() ? kSegmented : 0) |
               (corpus.DetectedTagged() ? kTagged : 0) | (corpus.Chinese() ? kTotalsChinese : 0));
    out.PutU64(static_cast<uint64_t>(corpus.PassKind()));
    out.PutU64(static_cast<uint64_t>(known ? all : -1));
    out.PutU64(static_cast<uint64_t>(known ? words : -1));
    out.PutU64(static_cast<uint64_t>(corpus.FileCount()));
    out.PutU64(corpus.SkippedFiles().size());
    for (int32_t f = 0; f < corpus.FileCount(); ++f) {
      const TFileText& ft = corpus.FileText(f);
      const auto lines = static_cast<uint64_t>(ft.LineCount());
      out.PutString(corpus.GetFileInfo(f).Path);
      out.PutU64(ft.text.size());
      out.PutU64(lines);
      out.PutPadded(ft.text.data(), ft.text.size());
      out.Put(ft.starts.data(), 8 * (lines + 1));
      std::vector<int32_t> numbers(lines);
      for (uint64_t l = 0; l < lines; ++l) numbers[l] = corpus.LineNumber(f, static_cast<int32_t>(l));
      out.PutPadded(numbers.data(), 4 * lines);
    }
    for (const std::string& s : corpus.SkippedFiles()) out.PutString(s);
    out.Finish();
    if (::close(fd) != 0) {
      fd = -1;
      throw EKorvelinError("Cannot write file \"" + cacheFile + "\". " + std::strerror(errno));
    }
    fd = -1;
    if (::rename(tmp.c_str(), cacheFile.c_str()) != 0)
      throw EKorvelinError("Cannot write file \"" + cacheFile + "\". " + std::strerror(errno));
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
}

bool RecentlyChanged(const TStrList& files) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (const auto& item : files.Items()) {
    struct stat st {};
    if (::stat(item.c_str(), &st) == 0 && st.st_mtim.tv_sec + kSettleSeconds >= now.tv_sec) return true;
  }
  return false;
}

std::unique_ptr<TCorpus> LoadCorpus(const TStrList& files, const std::string& cacheFileIn, const std::string& reportPath,
                                    TProgressHook* progress) {
  std::string fingerprint;
  const std::string cacheFile = RecentlyChanged(files) ? std::string() : cacheFileIn;
  if (!cacheFile.empty()) {
    // Taken before the files are read: a file changed meanwhile makes the entry stale.
    fingerprint = CorpusFingerprint(files);
    if (auto cached = OpenCachedCorpus(cacheFile, fingerprint, files)) return cached;
  }
  CheckAnsiFiles(files, reportPath, progress);
  auto corpus = std::make_unique<TCorpus>(files, progress);
  corpus->SetCacheTarget(cacheFile, fingerprint);
  return corpus;
}

}  // namespace korvelin
