// The speed-up from one thread to all cores, whole korvelin-cli runs on about
// 120 MB of raw English: loading and preparing (`info --no-cache`), `search`
// of a rare and of a frequent word and a bigram list (`ngrams -n 2`), each
// with --threads 1 and with the default (all cores), best of 3 runs, with the
// peak memory of each. The searches and the list read the prepared corpus
// from the cache, which the first run writes, so they time the work itself.
// Figures depend on the cores free at the time: other work on the machine
// lowers the speed-up, never the results (the tests compare them).
//
//   bench_threads [RAW_FOLDER]
// Without a folder it builds (once) the shared en_raw_small novels repeated in
// 30 subfolders under /tmp/korvelin-bench (about 120 MB).
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchUtil.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

double MB(int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

constexpr int kRuns = 3;

void Row(const char* what, const std::vector<std::string>& args) {
  const std::string cli = std::string(KV_PROGRAM_DIR) + "/korvelin-cli";
  std::vector<std::string> one{"--threads", "1"};
  one.insert(one.end(), args.begin(), args.end());
  const TRun single = BestRun(kRuns, cli, one);
  const TRun all = BestRun(kRuns, cli, args);
  std::printf("%-28s 1 thread %7.3f s (peak %4.0f MB)   all cores %7.3f s (peak %4.0f MB)   speed-up %.2fx\n", what,
              single.seconds, MB(single.peakBytes), all.seconds, MB(all.peakBytes), single.seconds / all.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_threads", "en_raw_small", "en_raw_x30", 30);
  if (folder.empty()) return 2;
  try {
    std::printf("corpus %s: %.1f MB; %u cores; best of %d whole runs each\n\n", folder.c_str(),
                MB(CorpusBytes(folder)), std::thread::hardware_concurrency(), kRuns);
    RunCli({"info", folder});  // the cache entry the later rows read
    Row("load + prepare (info)", {"info", folder, "--no-cache"});
    Row("search telescope (rare)", {"search", folder, "telescope"});
    Row("search the (frequent)", {"search", folder, "the"});
    Row("bigram list (ngrams -n 2)", {"ngrams", folder, "-n", "2", "--save", "/tmp/korvelin-bench/bigrams.txt"});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_threads: %s\n", e.what());
    return 1;
  }
  return 0;
}
