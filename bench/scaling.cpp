// How whole korvelin-cli runs grow with the corpus: the shared en_raw_small
// novels repeated to about 100 MB, 300 MB and 1 GB, and at each size, each
// step a new process as a user starts it:
//   load           info --no-cache (collect, read, prepare, count tokens)
//   search         search of "the" (about 9,000 hits a MB) with --no-cache,
//                  then with the prepared-corpus cache (filled by a run first)
//   bigram list    ngrams -n 2 --no-cache (the list is never cached)
// Each step prints its wall time and the child's peak resident memory, then
// seconds per 100 MB and peak bytes per corpus byte, so that growth that is
// not linear shows as a column that climbs. Best of 2 runs each.
//
//   bench_scaling [MB ...]   sizes in MB (default 100 300 1000)
// The corpora are built once under /tmp/korvelin-bench (en_raw_x25, _x75,
// _x250) and reused. The program runs from a copy in
// /tmp/korvelin-bench/scaling-program, so the cache it writes beside itself
// stays there; its entries are removed after each size.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchUtil.h"

using namespace korvelin::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 2;
const std::string kWork = "/tmp/korvelin-bench/";

// korvelin-cli and sys/ copied into a folder of their own.
std::string ProgramCopy() {
  const fs::path program = kWork + "scaling-program";
  fs::create_directories(program);
  fs::copy_file(std::string(KV_PROGRAM_DIR) + "/korvelin-cli", program / "korvelin-cli",
                fs::copy_options::overwrite_existing);
  fs::remove_all(program / "sys");
  fs::copy(std::string(KV_PROGRAM_DIR) + "/sys", program / "sys", fs::copy_options::recursive);
  return (program / "korvelin-cli").string();
}

void RemoveCache(const std::string& cli) { fs::remove_all(fs::path(cli).parent_path() / "cache"); }

struct TStep {
  const char* name;
  TRun run;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string shared = SharedCorpora();
  if (shared.empty()) {
    std::fprintf(stderr, "bench_scaling: the shared corpora are needed (en_raw_small)\n");
    return 2;
  }
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100, 300, 1000};

  const std::string source = shared + "/en_raw_small";
  const int64_t sourceBytes = CorpusBytes(source);
  const std::string cli = ProgramCopy();
  std::printf("en_raw_small (%.2f MB) repeated; korvelin-cli with its default threads; best of %d runs\n\n",
              sourceBytes / 1e6, kRuns);
  std::printf("%-10s %-22s %9s %9s %10s %10s\n", "corpus", "step", "seconds", "peak MB", "s/100 MB", "peak/byte");

  for (const int mb : sizes) {
    const int copies = std::max(1, static_cast<int>(std::lround(mb * 1e6 / static_cast<double>(sourceBytes))));
    const std::string folder = RepeatCorpus(source, kWork + "en_raw_x" + std::to_string(copies), copies);
    const int64_t bytes = CorpusBytes(folder);
    RemoveCache(cli);
    RunProgram(cli, {"info", folder, "--no-cache"});  // the files into the page cache

    std::vector<TStep> steps;
    steps.push_back({"load (info)", BestRun(kRuns, cli, {"info", folder, "--no-cache"})});
    steps.push_back({"search, no cache", BestRun(kRuns, cli, {"search", folder, "the", "--no-cache"})});
    steps.push_back({"search, filling cache", RunProgram(cli, {"search", folder, "the"})});
    steps.push_back({"search, with cache", BestRun(kRuns, cli, {"search", folder, "the"})});
    steps.push_back({"bigram list", BestRun(kRuns, cli, {"ngrams", folder, "-n", "2", "--no-cache"})});
    RemoveCache(cli);

    char label[32];
    std::snprintf(label, sizeof label, "%.0f MB", bytes / 1e6);
    for (const TStep& s : steps)
      std::printf("%-10s %-22s %9.3f %9.0f %10.3f %10.2f\n", label, s.name, s.run.seconds, s.run.peakBytes / 1e6,
                  s.run.seconds * 1e8 / static_cast<double>(bytes),
                  static_cast<double>(s.run.peakBytes) / static_cast<double>(bytes));
    std::printf("%-10s %lld hits of \"the\"\n\n", label, static_cast<long long>(HitsOf(steps[1].run.err)));
    std::fflush(stdout);
  }
  return 0;
}
