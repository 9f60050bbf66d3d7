// Peak memory of korvelin-cli over a large corpus, per hit, as a user runs
// it: `search "*"` (every token a hit, every hit written to stdout) and one
// `conc "*" --html` page (100 rows of all those hits). The reference is the
// peak of `korvelin-cli info` over the same folder, which loads and prepares
// the corpus and writes nothing more: the floor every command pays.
//
//   bench_cli_memory [RAW_FOLDER]
// Without a folder it builds (once) the shared en_raw_small novels repeated in
// 21 subfolders under /tmp/korvelin-bench (about 82 MB).
#include <cstdio>
#include <string>

#include "BenchUtil.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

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
