#include "corpus/CorpusCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin {

static_assert(sizeof(size_t) == 8, "line starts are stored as 64-bit numbers");

namespace {

constexpr char kMagic[8] = {'K', 'V', 'C', 'O', 'R', 'P', 'U', 'S'};
// The layout of the file; a new layout makes older files stale.
constexpr uint64_t kLayout = 1;

constexpr uint64_t Pad8(uint64_t n) { return (n + 7) & ~uint64_t{7}; }

// A 64-bit checksum over the file, eight bytes at a time in four lanes.
class TChecksum {
 public:
  void Update(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    if (used_ > 0) {
      const size_t take = std::min(n, 8 - used_);
      std::memcpy(word_ + used_, p, take);
      used_ += take;
      p += take;
      n -= take;
      if (used_ < 8) return;
      Mix(Load(word_));
      used_ = 0;
    }
    for (; n >= 8; p += 8, n -= 8) Mix(Load(p));
    std::memcpy(word_, p, n);
    used_ = n;
  }
  uint64_t Value() const {
    uint64_t h = count_ * kP1;
    for (const uint64_t l : lane_) h = Rotl(h ^ (l * kP2), 27) * kP1 + kP3;
    for (size_t i = 0; i < used_; ++i) h = Rotl(h ^ (word_[i] * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    return h;
  }

 private:
  static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ULL, kP2 = 0xC2B2AE3D27D4EB4FULL, kP3 = 0x165667B19E3779F9ULL;
  static uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
  static uint64_t Load(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  void Mix(uint64_t w) {
    uint64_t& l = lane_[count_ & 3];
    l = Rotl(l + w * kP2, 31) * kP1;
    ++count_;
  }
  uint64_t lane_[4] = {kP1, kP2, kP3, kP1 ^ kP2};
  uint64_t count_ = 0;
  unsigned char word_[8] = {};
  size_t used_ = 0;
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

// Reads the mapped entry front to back; every read is checked against the end.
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

struct TMapping {
  void* addr = MAP_FAILED;
  size_t size = 0;
  ~TMapping() {
    if (addr != MAP_FAILED) ::munmap(addr, size);
  }
};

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
  auto map = std::make_shared<TMapping>();
  {
    const int fd = ::open(cacheFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 48) {
      ::close(fd);
      return nullptr;
    }
    map->size = static_cast<size_t>(st.st_size);
    map->addr = ::mmap(nullptr, map->size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (map->addr == MAP_FAILED) return nullptr;
  }
  const char* data = static_cast<const char*>(map->addr);
  const size_t size = map->size;
  TEntryReader in(data, size - 8);
  uint64_t layout = 0, total = 0, stored = 0;
  if (std::memcmp(data, kMagic, 8) != 0) return nullptr;
  const char* at;
  if (!in.Bytes(8, at) || !in.U64(layout) || layout != kLayout || !in.U64(total) || total != size) return nullptr;
  // The fingerprint first: a stale entry is passed over before it is summed.
  std::string fp;
  if (!in.String(fp) || fp != fingerprint) return nullptr;
  TChecksum sum;
  sum.Update(data, size - 8);
  std::memcpy(&stored, data + size - 8, 8);
  if (sum.Value() != stored) return nullptr;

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
    auto& nums = pc.lineNumbers.emplace_back(lineCount);
    std::memcpy(nums.data(), numbers, 4 * lineCount);
  }
  for (uint64_t k = 0; k < skippedCount; ++k)
    if (!in.String(pc.skipped.emplace_back())) return nullptr;
  pc.holder = std::move(map);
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
