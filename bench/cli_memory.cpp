// Peak memory of korvelin-cli over a large corpus, per hit, as a user runs
// it: `search "*"` (every token a hit, every hit written to stdout) and one
// `conc "*" --html` page (100 rows of all those hits). The reference is the
// peak of `korvelin-cli info` over the same folder, which loads and prepares
// the corpus and writes nothing more: the floor every command pays.
//
//   bench_cli_memory [RAW_FOLDER]
// Without a folder it builds (once) the shared en_raw_small novels repeated in
// 21 subfolders under /tmp/korvelin-bench (about 82 MB).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "foundation/TextFile.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

struct TRun {
  int64_t peakBytes = 0;
  double seconds = 0;
  std::string err;
};

// Runs korvelin-cli with args, stdout to /dev/null, stderr kept.
TRun RunCli(const std::vector<std::string>& args) {
  const std::string program = std::string(KV_PROGRAM_DIR) + "/korvelin-cli";
  const std::string errFile = "/tmp/korvelin-bench/cli-memory.err";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  TRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakBytes = static_cast<int64_t>(ru.ru_maxrss) * 1024;
  r.err = ReadFileBytes(errFile);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("korvelin-cli failed: " + r.err);
  return r;
}

// The hit count from the last "N hit(s)" line of stderr.
int64_t HitsOf(const std::string& err) {
  const size_t at = err.rfind(" hit(s)");
  if (at == std::string::npos) throw std::runtime_error("no hit count in: " + err);
  size_t b = at;
  while (b > 0 && err[b - 1] >= '0' && err[b - 1] <= '9') --b;
  return std::stoll(err.substr(b, at - b));
}

double MB(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_cli_memory", "en_raw_small", "en_raw_x21", 21);
  if (folder.empty()) return 2;
  try {
    const TRun info = RunCli({"info", folder});
    std::printf("corpus %s\n", folder.c_str());
    std::printf("%-30s peak %8.0f MB  %7.1f s   (reference: load and prepare)\n", "info", MB(info.peakBytes),
                info.seconds);
    auto row = [&](const char* what, const TRun& r) {
      const int64_t hits = HitsOf(r.err);
      const double perHit = static_cast<double>(r.peakBytes) / static_cast<double>(hits);
      const double above = static_cast<double>(r.peakBytes - info.peakBytes) / static_cast<double>(hits);
      std::printf("%-30s peak %8.0f MB  %7.1f s   %lld hits: %6.1f bytes/hit in all, %6.1f above info   "
                  "ratio to info %.2fx\n",
                  what, MB(r.peakBytes), r.seconds, static_cast<long long>(hits), perHit, above,
                  static_cast<double>(r.peakBytes) / static_cast<double>(info.peakBytes));
    };
    row("search \"*\" > /dev/null", RunCli({"search", folder, "*"}));
    row("conc \"*\" --html (page 1)", RunCli({"conc", folder, "*", "--html", "/tmp/korvelin-bench/cli-memory.htm"}));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_cli_memory: %s\n", e.what());
    return 1;
  }
  return 0;
}
