/*
 * Provides the benchmark helpers: it finds the shared corpora beside the source tree, copies one
 * repeatedly into /tmp, loads a prepared corpus, times work in process, and runs work or external
 * programs in forked children to read wall time, peak resident memory and stderr. RunCli and
 * BestRun both go through RunProgram, and HitsOf reads the hit count from the stderr that
 * RunProgram captures. The folder helpers only turn to SharedCorpora when argv leaves a folder
 * unset, and they return "" or false with a message when the shared corpora are absent.
 */
#include "BenchUtil.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "corpus/Normalizers.h"
#include "foundation/TextFile.h"

namespace fs = std::filesystem;

namespace korvelin::bench {

std::string SharedCorpora() {
  const fs::path p = fs::path(KV_SOURCE_DIR) / ".." / "shared" / "corpora";
  return fs::is_directory(p) ? fs::canonical(p).string() : std::string();
}

std::string RepeatCorpus(const std::string& source, const std::string& target, int copies) {
  char part[32];
  for (int i = 1; i <= copies; ++i) {
    std::snprintf(part, sizeof part, "part%02d", i);
    const fs::path dir = fs::path(target) / part;
    // A part folder that already exists is skipped, so later runs copy nothing; with copies 3,
    // part01 to part03 are made once.
    if (fs::is_directory(dir)) continue;
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(source))
      if (e.is_regular_file() && e.path().extension() == ".txt") fs::copy_file(e.path(), dir / e.path().filename());
  }
  return target;
}

std::string BenchFolder(int argc, char** argv, const char* program, const std::string& source,
                        const std::string& target, int copies) {
  // An empty first argument counts as not given.
  if (argc > 1 && argv[1][0] != '\0') return argv[1];
  const std::string shared = SharedCorpora();
  if (shared.empty()) {
    std::fprintf(stderr, "%s: give a corpus folder, or provide the shared corpora\n", program);
    return std::string();
  }
  return RepeatCorpus(shared + "/" + source, "/tmp/korvelin-bench/" + target, copies);
}

bool SearchBenchFolders(int argc, char** argv, const char* program, std::string& raw, std::string& tagged) {
  raw = argc > 1 ? argv[1] : "";
  tagged = argc > 2 ? argv[2] : "";
  // The shared corpora are needed only when a folder is missing; when one folder is given, only
  // the other is built.
  if (!raw.empty() && !tagged.empty()) return true;
  const std::string shared = SharedCorpora();
  if (shared.empty()) {
    std::fprintf(stderr, "%s: give RAW_FOLDER and TAGGED_FOLDER, or provide the shared corpora\n", program);
    return false;
  }
  if (raw.empty()) raw = RepeatCorpus(shared + "/en_raw_small", "/tmp/korvelin-bench/en_raw_x30", 30);
  if (tagged.empty()) tagged = RepeatCorpus(shared + "/en_tagged_brown", "/tmp/korvelin-bench/brown_x10", 10);
  return true;
}

bool HaveRg() {
  // The static lambda runs once per process, so the check and its message happen at most once.
  static const bool have = [] {
    const bool found = std::system("command -v rg > /dev/null 2>&1") == 0;
    if (!found) std::printf("(ripgrep not found: install Debian's ripgrep for the comparison)\n");
    return found;
  }();
  return have;
}

std::unique_ptr<TCorpus> LoadPrepared(const std::string& folder, int64_t* bytes) {
  TStrList files;
  const int64_t total = FindCorpusFiles(folder, files, true, ".txt");
  if (bytes) *bytes = total;
  auto corpus = std::make_unique<TCorpus>(files);
  PrepareCorpusLines(*corpus);
  return corpus;
}

int64_t CorpusBytes(const std::string& folder) {
  TStrList files;
  return FindCorpusFiles(folder, files, true, ".txt");
}

std::string WritePrepared(const TCorpus& corpus, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (int32_t f = 0; f < corpus.FileCount(); ++f) out << corpus.FileText(f).text;
  return path;
}

double Seconds(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double BestSeconds(int n, const std::function<void()>& work) {
  // With n of zero or less, 1e300 is returned unchanged.
  double best = 1e300;
  for (int i = 0; i < n; ++i) {
    const double s = Seconds(work);
    if (s < best) best = s;
  }
  return best;
}

int64_t ChildPeakBytes(const std::function<void()>& work, double* seconds) {
  // Flushing before fork keeps the child from writing the parent's buffered output a second time.
  std::fflush(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The child leaves through _exit, skipping the exit handlers and static destructors it
  // inherited; a thrown exception becomes status 1, which the parent turns into "child failed".
  if (pid == 0) {
    try {
      work();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  // The time covers the fork, the child's work and the wait.
  if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("child failed");
  // On Linux ru_maxrss is in kilobytes, so 204800 becomes 209715200 bytes.
  return static_cast<int64_t>(ru.ru_maxrss) * 1024;
}

double ShellSeconds(const std::string& command) {
  return Seconds([&] {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("command failed: " + command);
  });
}

TRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  // The process id in the name keeps two benchmark processes from sharing one stderr file.
  const std::string errFile = "/tmp/korvelin-bench/run-" + std::to_string(::getpid()) + ".err";
  fs::create_directories("/tmp/korvelin-bench");
  // The argument array is built before the fork, so the child only opens, redirects and execs.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Status 127, as the shell uses, also ends a failed exec, and the parent then throws with the
    // stderr read so far.
    if (out < 0 || err < 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvp(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  TRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakBytes = static_cast<int64_t>(ru.ru_maxrss) * 1024;
  // The stderr file is read and removed before the status check, so a failure message still
  // carries it.
  r.err = ReadFileBytes(errFile);
  fs::remove(errFile);
  // rg exits with 1 when nothing matched, which is no failure here.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || (WEXITSTATUS(status) == 1 && program.find("korvelin") != std::string::npos))
    throw std::runtime_error(program + " failed: " + r.err);
  return r;
}

TRun RunCli(const std::vector<std::string>& args) {
  return RunProgram(std::string(KV_PROGRAM_DIR) + "/korvelin-cli", args);
}

TRun BestRun(int n, const std::string& program, const std::vector<std::string>& args) {
  TRun best;
  for (int i = 0; i < n; ++i) {
    TRun r = RunProgram(program, args);
    // The first run is taken outright, because the default TRun has 0 seconds and no real run
    // would beat it.
    if (i == 0 || r.seconds < best.seconds) best = std::move(r);
  }
  return best;
}

int64_t HitsOf(const std::string& err) {
  // rfind takes the last count when several are printed; for "found 42 hit(s)" the loop steps back
  // over "42" and stoll parses it, and with no digits there stoll throws.
  const size_t at = err.rfind(" hit(s)");
  if (at == std::string::npos) throw std::runtime_error("no hit count in: " + err);
  size_t b = at;
  while (b > 0 && err[b - 1] >= '0' && err[b - 1] <= '9') --b;
  return std::stoll(err.substr(b, at - b));
}

}  // namespace korvelin::bench
