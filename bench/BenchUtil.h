#pragma once
// Shared by the benchmarks: building a large corpus folder from the shared
// real corpora, timing, and peak memory of a child process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvelin {
class TCorpus;
}

namespace korvelin::bench {

// Every ".txt" file under folder, loaded and prepared; *bytes gets their size.
std::unique_ptr<TCorpus> LoadPrepared(const std::string& folder, int64_t* bytes = nullptr);

// The bytes of every ".txt" file under folder.
int64_t CorpusBytes(const std::string& folder);

// The shared corpora folder (beside the repository), or "" when absent.
std::string SharedCorpora();

// Copies every ".txt" file of source into copies subfolders of target
// (part01, part02, ...) unless target already holds them; returns target.
std::string RepeatCorpus(const std::string& source, const std::string& target, int copies);

// The folder a benchmark runs on: argv[1] when given, else the shared corpus
// source repeated copies times in /tmp/korvelin-bench/target ("" and a
// message naming program when neither is there).
std::string BenchFolder(int argc, char** argv, const char* program, const std::string& source,
                        const std::string& target, int copies);
// The raw and the tagged folder of the search benchmarks: argv[1] and
// argv[2] when given, else the shared en_raw_small repeated 30 times and the
// shared Brown corpus repeated 10 times; false, with a message naming
// program, when a folder is neither given nor to be made.
bool SearchBenchFolders(int argc, char** argv, const char* program, std::string& raw, std::string& tagged);
// Whether ripgrep is installed; says how to get it when it is not.
bool HaveRg();
// The prepared lines, one to a line, in one file for the shell references;
// returns path.
std::string WritePrepared(const TCorpus& corpus, const std::string& path);

double Seconds(const std::function<void()>& work);
// Best of n runs.
double BestSeconds(int n, const std::function<void()>& work);

// Runs work in a child process; returns the child's peak resident memory in
// bytes and its wall time in *seconds.
int64_t ChildPeakBytes(const std::function<void()>& work, double* seconds);

// Runs a shell command, returning its wall time.
double ShellSeconds(const std::string& command);

// One run of a program in a child process: its peak resident memory, wall
// time and what it wrote to stderr (stdout goes to /dev/null).
struct TRun {
  int64_t peakBytes = 0;
  double seconds = 0;
  std::string err;
};
// Runs program with args; raises with its stderr when it fails.
TRun RunProgram(const std::string& program, const std::vector<std::string>& args);
// Runs the korvelin-cli built beside the benchmarks.
TRun RunCli(const std::vector<std::string>& args);
// The best (least wall time) of n runs of RunProgram.
TRun BestRun(int n, const std::string& program, const std::vector<std::string>& args);
// The hit count from the last "N hit(s)" line of a run's stderr.
int64_t HitsOf(const std::string& err);

}  // namespace korvelin::bench
