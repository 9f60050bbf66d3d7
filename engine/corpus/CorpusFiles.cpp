#include "corpus/CorpusFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"
#include "foundation/TextFile.h"

namespace korvelin {

namespace {

// The refused files a message names before it leaves the rest to the report.
constexpr int kFilesNamedInMessage = 5;

// The extension of name (from its last ".") equals ext, ASCII letters in
// either case: on the desktop systems corpora come from, "X.TXT" is a text
// file as much as "x.txt".
bool HasExtension(std::string_view name, std::string_view ext) {
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && CompareStrings(name.substr(dot), ext, false) == 0;
}

[[noreturn]] void CannotRead(const std::string& what, const std::string& path) {
  throw EKorvelinError("Cannot read " + what + " \"" + path + "\". " + std::strerror(errno));
}

// Nothing that cannot be read is passed over: a folder that cannot be
// opened or listed, or an entry that cannot be looked at (a path too long
// for the system, a folder removed or replaced while it is walked, an I/O
// error), fails the walk with a message naming it.
int64_t Walk(const std::string& folder, TStrList& files, bool recurse, std::string_view ext, TProgress& prog) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) CannotRead("folder", folder);
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) {
      const int err = errno;
      ::closedir(dir);
      if (err != 0) {
        errno = err;
        CannotRead("folder", folder);
      }
      break;
    }
    if (e->d_name[0] == '.') continue;  // ".", ".." and hidden entries
    names.emplace_back(e->d_name);
  }
  std::sort(names.begin(), names.end());
  int64_t total = 0;
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0) CannotRead("\"" + name + "\" in folder", folder);
    if (S_ISDIR(lst.st_mode)) {
      if (recurse) total += Walk(path, files, recurse, ext, prog);
      continue;
    }
    if (!HasExtension(name, ext)) continue;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      // A link to nothing is listed like any file; the load passes over it
      // as it passes over every listed file that is not there, and names it
      // among the files it skipped.
      if (errno != ENOENT || !S_ISLNK(lst.st_mode)) CannotRead("file", path);
      files.Add(path);
      prog.Step();
      continue;
    }
    if (S_ISDIR(st.st_mode)) continue;  // a link to a folder is not entered
    if (!S_ISREG(st.st_mode))
      throw EKorvelinError("\"" + path + "\" is not a regular file (a device, a pipe or a socket).");
    files.Add(path);
    total += st.st_size;
    prog.Step();
  }
  return total;
}

class TInFile {
 public:
  explicit TInFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~TInFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TInFile(const TInFile&) = delete;
  TInFile& operator=(const TInFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Reads up to n bytes (fewer only at the end of the file).
  size_t Read(char* buf, size_t n, const std::string& path) {
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::read(fd_, buf + got, n - got);
      if (r < 0) {
        if (errno == EINTR) continue;
        throw EKorvelinError("Cannot read file \"" + path + "\". " + std::strerror(errno));
      }
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    return got;
  }

 private:
  int fd_;
};

}  // namespace

int64_t FindCorpusFiles(const std::string& folder, TStrList& files, bool recurse, std::string_view ext,
                        TProgressHook* progress) {
  TProgress prog(progress, "Collecting files", 0);
  // A chosen folder that is not there holds no corpus file; the front ends
  // say so. Below it, a folder that goes away while it is walked fails.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 && errno == ENOENT) return 0;
  return Walk(folder, files, recurse, ext, prog);
}

bool IsAnsiFile(const std::string& path) {
  if (!FileExists(path)) return true;
  TInFile f(path);
  if (!f.ok()) throw EKorvelinError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  unsigned char b[2] = {0, 0};
  f.Read(reinterpret_cast<char*>(b), 2, path);
  return !((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xEF && b[1] == 0xBB));
}

bool IsTextFile(const std::string& path) {
  TInFile f(path);
  if (!f.ok()) throw EKorvelinError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  // The whole file: a zero byte anywhere makes the token that holds it
  // unsearchable.
  std::vector<char> buf(256 * 1024);
  for (;;) {
    const size_t n = f.Read(buf.data(), buf.size(), path);
    if (std::memchr(buf.data(), 0, n) != nullptr) return false;
    if (n < buf.size()) return true;
  }
}

void CheckAnsiFiles(const TStrList& files, const std::string& reportPath, TProgressHook* progress) {
  TProgress prog(progress, "Checking files", files.Count());
  TStrList report;
  for (int i = 0; i < files.Count(); ++i) {
    prog.Step();
    const std::string path(Trim(files[i]));
    if (path.empty() || !FileExists(path)) continue;
    // Files are named by their whole path: a corpus may hold files of the
    // same name in several folders, and the user has to find the one.
    if (!IsAnsiFile(path))
      report.Add(path + " is NOT ansi text file;");
    else if (!IsTextFile(path))
      report.Add(path + " is NOT text file;");
  }
  if (report.Empty()) return;
  report.SaveToFile(reportPath);
  // The message names the first few files too, so that a front end that
  // shows it on one line (the command line) or in a box says which they are.
  std::string message = std::to_string(report.Count()) + " file(s) in Non-ANSI format, see:\n\r" + reportPath;
  const int shown = std::min(report.Count(), kFilesNamedInMessage);
  for (int i = 0; i < shown; ++i) message += "\n" + report[i];
  if (shown < report.Count()) message += "\n(" + std::to_string(report.Count() - shown) + " more)";
  throw EKorvelinError(message);
}

}  // namespace korvelin
