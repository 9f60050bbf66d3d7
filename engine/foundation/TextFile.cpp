#include "foundation/TextFile.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "foundation/Error.h"

namespace korvelin {

namespace {

std::string Reason(int err) { return std::strerror(err); }

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw EKorvelinError("Cannot open file \"" + path + "\". " + Reason(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw EKorvelinError("Cannot read file \"" + path + "\". " + Reason(errno));
  if (S_ISDIR(st.st_mode)) throw EKorvelinError("Cannot open file \"" + path + "\". " + Reason(EISDIR));
  std::string data;
  if (st.st_size > 0) data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == data.size()) data.resize(data.size() < 4096 ? 4096 : data.size() * 2);
    const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EKorvelinError("Cannot read file \"" + path + "\". " + Reason(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

namespace {

// Writes all of data to an open descriptor; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view data) {
  size_t put = 0;
  while (put < data.size()) {
    const ssize_t n = ::write(fd, data.data() + put, data.size() - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // a descriptor left non-blocking by another program
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      return errno;
    }
    put += static_cast<size_t>(n);
  }
  return 0;
}

// The descriptor number when path is an entry of this process's descriptor
// folder (/proc/self/fd/N, which /dev/fd/N and /dev/stdout lead to), else -1.
// Such an entry is a link only by name: writing to the descriptor itself keeps
// what the shell set up (appending, a pipe, a terminal).
int OwnDescriptor(const std::string& path) {
  const std::string_view name = ExtractFileName(path);
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  char folder[PATH_MAX];
  const std::string parent(ExtractFilePath(path));
  if (!::realpath(parent.empty() ? "." : parent.c_str(), folder)) return -1;
  if (std::string_view(folder) != "/proc/" + std::to_string(::getpid()) + "/fd") return -1;
  return std::stoi(std::string(name));
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view data) {
  auto fail = [&](int err) { return EKorvelinError("Cannot write file \"" + path + "\". " + Reason(err)); };
  auto writeTo = [&](int fd) {
    if (const int err = WriteAll(fd, data)) throw fail(err);
  };
  if (path == kStandardOutput) return writeTo(STDOUT_FILENO);

  // Follow symbolic links to the file that is to be replaced.
  std::string target = path;
  struct stat st {};
  bool exists = false;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) throw fail(errno);
      break;  // a new file, or the missing target of a link
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      break;
    }
    if (const int fd = OwnDescriptor(target); fd >= 0) return writeTo(fd);
    if (hops == 40) throw fail(ELOOP);
    char link[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
    if (n < 0) throw fail(errno);
    if (static_cast<size_t>(n) == sizeof link) throw fail(ENAMETOOLONG);
    const std::string_view to(link, static_cast<size_t>(n));
    target = to.front() == '/' ? std::string(to) : std::string(ExtractFilePath(target)).append(to);
  }
  if (exists && S_ISDIR(st.st_mode)) throw fail(EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    TFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throw fail(errno);
    writeTo(fd.get());
    if (::close(fd.release()) != 0) throw fail(errno);
    return;
  }

  // A hidden temporary file beside the target: corpus discovery and the
  // clean-up of working pages pass it by. Its name stays short enough for
  // any file name the target may have.
  std::string name(ExtractFileName(target));
  if (name.size() > 200) name.resize(200);
  const std::string stem = std::string(ExtractFilePath(target)) + "." + name + ".tmp";
  std::random_device rd;
  std::string tmp;
  int fdRaw = -1;
  for (int attempt = 0; attempt < 16 && fdRaw < 0; ++attempt) {
    tmp = stem + std::to_string(rd() % 1000000);
    fdRaw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fdRaw < 0 && errno != EEXIST) throw fail(errno);
  }
  if (fdRaw < 0) throw fail(EEXIST);
  TFd fd(fdRaw);
  auto undo = [&](int err) {
    fd.reset();
    ::unlink(tmp.c_str());
    return fail(err);
  };
  if (exists) {
    // The owner is kept where the user may set it (root, or a group the user
    // is in); the permission bits always.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd.get(), st.st_uid, st.st_gid);
    if (::fchmod(fd.get(), st.st_mode & 07777) != 0) throw undo(errno);
  }
  if (const int err = WriteAll(fd.get(), data)) throw undo(err);
  if (::close(fd.release()) != 0) throw undo(errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) throw undo(errno);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view ExtractFileName(std::string_view path) {
  const size_t p = path.rfind('/');
  return p == std::string_view::npos ? path : path.substr(p + 1);
}

std::string_view ExtractFilePath(std::string_view path) {
  const size_t p = path.rfind('/');
  return p == std::string_view::npos ? std::string_view() : path.substr(0, p + 1);
}

}  // namespace korvelin

namespace korvelin {
std::string ProgramFolder() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  return std::string(ExtractFilePath(std::string_view(buf, static_cast<size_t>(n))));
}
}  // namespace korvelin
