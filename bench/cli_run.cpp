// Whole runs of korvelin-cli as a user starts them, each a new process that
// collects, loads and prepares the corpus: `search` of a rare and of a
// frequent word on about 120 MB of raw English against ripgrep over the same
// files (one thread and all threads; for the frequent word also ripgrep
// printing its lines, as korvelin-cli prints its rows), `info` against cat
// of the files with the peak memory as a ratio to the corpus bytes, and a
// POS query on about 110 MB of tagged text against ripgrep. Best of 3 runs
// each.
//
//   bench_cli_run [RAW_FOLDER [TAGGED_FOLDER]]
// Each korvelin row runs without the prepared-corpus cache (--no-cache) and
// with it; with KV_BEFORE_CLI naming another korvelin-cli (an earlier
// build), that one runs first, side by side.
// Without folders it builds (once) the shared en_raw_small novels repeated in
// 30 subfolders and the shared Brown corpus repeated in 10, under
// /tmp/korvelin-bench.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchUtil.h"

using namespace korvelin::bench;

namespace {

constexpr int kRuns = 3;

double MB(int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

// The runs compared: an earlier build when given (as it stands), then this
// one without the prepared-corpus cache and with it (filled by a run first).
struct TWho {
  std::string label, program;
  bool cache;
};
std::vector<TWho> Programs() {
  std::vector<TWho> programs;
  if (const char* before = std::getenv("KV_BEFORE_CLI"); before && *before) programs.push_back({"before", before, false});
  const std::string now = std::string(KV_PROGRAM_DIR) + "/korvelin-cli";
  programs.push_back({"no cache", now, false});
  programs.push_back({"cache", now, true});
  return programs;
}

std::string Label(const char* what, const TWho& who) { return std::string(what) + " [" + who.label + "]"; }

TRun Korvelin(const TWho& who, std::vector<std::string> args) {
  if (who.label == "no cache") args.push_back("--no-cache");
  if (who.cache) RunProgram(who.program, args);
  return BestRun(kRuns, who.program, args);
}

// korvelin-cli search against rg -j1 and rg over the same folder, counting
// (-c); with lines, also rg -j1 printing its matching lines, as korvelin-cli
// prints its rows (both to /dev/null).
void SearchRow(const char* what, const std::string& folder, const std::string& query, const std::string& rgPattern,
               bool rgWords, bool haveRg, bool lines = false) {
  for (const TWho& who : Programs()) {
    const TRun k = Korvelin(who, {"search", folder, query});
    std::printf("%-44s %9lld hits %7.3f s", Label(what, who).c_str(), static_cast<long long>(HitsOf(k.err)), k.seconds);
    if (haveRg) {
      std::vector<std::string> args{"-i"};
      if (rgWords) args.push_back("-w");
      args.insert(args.end(), {"-e", rgPattern, folder});
      std::vector<std::string> counted{"-c"}, one{"-j1", "-c"}, oneLines{"-j1"};
      counted.insert(counted.end(), args.begin(), args.end());
      one.insert(one.end(), args.begin(), args.end());
      oneLines.insert(oneLines.end(), args.begin(), args.end());
      const TRun r1 = BestRun(kRuns, "rg", one);
      const TRun ra = BestRun(kRuns, "rg", counted);
      std::printf("   rg -j1 %.3f s (%.2fx)   rg %.3f s (%.2fx)", r1.seconds, k.seconds / r1.seconds, ra.seconds,
                  k.seconds / ra.seconds);
      if (lines) {
        const TRun rl = BestRun(kRuns, "rg", oneLines);
        std::printf("   rg -j1 lines %.3f s (%.2fx)", rl.seconds, k.seconds / rl.seconds);
      }
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string rawFolder, taggedFolder;
  if (!SearchBenchFolders(argc, argv, "bench_cli_run", rawFolder, taggedFolder)) return 2;
  const bool haveRg = HaveRg();
  try {
    const int64_t bytes = CorpusBytes(rawFolder);
    std::printf("raw corpus %s: %.1f MB; best of %d whole runs each\n\n", rawFolder.c_str(), MB(bytes), kRuns);

    const std::string catCommand = "find '" + rawFolder + "' -name '*.txt' -print0 | xargs -0 cat > /dev/null";
    ShellSeconds(catCommand);  // warm the page cache
    const double cat = BestSeconds(kRuns, [&] { ShellSeconds(catCommand); });
    for (const TWho& who : Programs()) {
      const TRun info = Korvelin(who, {"info", rawFolder});
      std::printf("%-44s %7.3f s   cat of the files %.3f s (%.2fx)   peak %.0f MB = %.2fx the corpus bytes\n",
                  Label("info", who).c_str(), info.seconds, cat, info.seconds / cat, MB(info.peakBytes),
                  static_cast<double>(info.peakBytes) / static_cast<double>(bytes));
    }

    SearchRow("search telescope (rare)", rawFolder, "telescope", "telescope", true, haveRg);
    SearchRow("search the (frequent)", rawFolder, "the", "the", true, haveRg, true);

    const int64_t tbytes = CorpusBytes(taggedFolder);
    std::printf("\ntagged corpus %s: %.1f MB\n\n", taggedFolder.c_str(), MB(tbytes));
    SearchRow("search NN (POS, tagged)", taggedFolder, "NN", "\\S+_NN(\\s|$)", false, haveRg);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_cli_run: %s\n", e.what());
    return 1;
  }
  return 0;
}
