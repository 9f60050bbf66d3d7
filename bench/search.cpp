// Search speed over a prepared English raw corpus of about 120 MB (and a
// tagged one), against ripgrep counting the same pattern over the prepared
// text written to one file, single-threaded; and the N-gram enumeration.
//
//   bench_search [RAW_FOLDER [TAGGED_FOLDER]]
// Without folders it builds (once) the shared en_raw_small novels repeated in
// 30 subfolders and the shared Brown corpus repeated in 10, under
// /tmp/korvelin-bench.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "BenchUtil.h"
#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "corpus/Normalizers.h"
#include "lemma/Lemma.h"
#include "query/Search.h"
#include "query/SmartInput.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

// Times the best of three searches for the query as QueryForCorpus adapts it to this corpus, then
// reports corpus MB divided by those seconds. When an rg pattern is given and rg is available, the
// same prepared file is counted with rg on one thread, case-insensitive, and the ratio is search
// time over rg time, so a value above 1 means the search was slower.
void Row(const char* what, const TCorpus& corpus, TSmartInput* si, const std::string& query, const std::string& rgPattern,
         const std::string& preparedFile, double mb) {
  TSeggedSearchOper s(&corpus);
  s.SetSmartInput(si);
  const double t = BestSeconds(3, [&] { s.Search(QueryForCorpus(corpus, query)); });
  std::printf("%-28s %9d hits %8.3f s %7.0f MB/s", what, s.HitCount(), t, mb / t);
  if (!rgPattern.empty() && HaveRg()) {
    const std::string cmd = "rg -j1 -c -i -e '" + rgPattern + "' '" + preparedFile + "' > /dev/null";
    // One untimed run first, so the file is already in the page cache for the timed runs.
    ShellSeconds(cmd);
    const double r = BestSeconds(3, [&] { ShellSeconds(cmd); });
    std::printf("   rg -c %.3f s   ratio %.2fx", r, t / r);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string rawFolder, taggedFolder;
  if (!SearchBenchFolders(argc, argv, "bench_search", rawFolder, taggedFolder)) return 2;
  HaveRg();

  int64_t bytes = 0;
  auto raw = LoadPrepared(rawFolder, &bytes);
  // The prepared text goes to one file, which is the rg input for rows (a) to (d).
  const std::string rawFile = WritePrepared(*raw, "/tmp/korvelin-bench/prepared_raw.txt");
  double mb = static_cast<double>(bytes) / 1e6;
  std::printf("raw corpus: %s, %.1f MB, prepared text in %s\n\n", rawFolder.c_str(), mb, rawFile.c_str());

  TSmartInput plain(false);
  TMyLemma lemma(std::string(KV_PROGRAM_DIR) + "/sys/MyDLL.so");
  plain.SetLemma(&lemma);
  Row("(a) the", *raw, &plain, "the", " the ", rawFile, mb);
  Row("(b) telescope (rare)", *raw, &plain, "telescope", " telescope ", rawFile, mb);
  Row("(c) in the * of", *raw, &plain, "in the * of", " in the \\S+ of ", rawFile, mb);
  // The rg pattern is whatever plain.Translate makes of "@go", padded with spaces like the other
  // patterns.
  Row("(d) @go", *raw, &plain, "@go", " " + plain.Translate("@go") + " ", rawFile, mb);

  int64_t tbytes = 0;
  auto tagged = LoadPrepared(taggedFolder, &tbytes);
  const std::string taggedFile = WritePrepared(*tagged, "/tmp/korvelin-bench/prepared_tagged.txt");
  const double tmb = static_cast<double>(tbytes) / 1e6;
  std::printf("\ntagged corpus: %s, %.1f MB\n\n", taggedFolder.c_str(), tmb);
  TSmartInput smart(true);
  // In the tagged text each token is word_TAG, so " the_\S+ " matches "the" with any tag and "
  // \S+_NN " matches any word tagged NN.
  Row("(e) the (tagged word)", *tagged, &smart, "the", " the_\\S+ ", taggedFile, tmb);
  Row("(f) NN (POS)", *tagged, &smart, "NN", " \\S+_NN ", taggedFile, tmb);

  // N-grams of two tokens over the whole raw corpus, in a child process for its peak memory.
  double seconds = 0;
  int64_t hits = 0;
  // Three child-process peaks: an empty child as the baseline, a child that only loads the corpus,
  // and a child that loads it and enumerates bigrams. Their difference, divided by the hit count,
  // gives bytes per hit.
  const int64_t base = ChildPeakBytes([] {}, nullptr);
  int64_t loaded = 0;
  {
    double dummy = 0;
    loaded = ChildPeakBytes([&] { int64_t b; auto c = LoadPrepared(rawFolder, &b); }, &dummy);
  }
  const int64_t peak = ChildPeakBytes(
      [&] {
        int64_t b;
        auto c = LoadPrepared(rawFolder, &b);
        TNGramSearchOper s(c.get());
        s.EnumerateNGrams(2);
        std::FILE* f = std::fopen("/tmp/korvelin-bench/ngram_hits", "w");
        std::fprintf(f, "%d\n", s.HitCount());
        std::fclose(f);
      },
      nullptr);
  {
    TNGramSearchOper s(raw.get());
    // Timed in this process over the corpus already loaded, so loading is not part of the time.
    seconds = BestSeconds(1, [&] { s.EnumerateNGrams(2); });
    hits = s.HitCount();
  }
  int64_t tokens = 0;
  for (int32_t f = 0; f < raw->FileCount(); ++f)
    for (int32_t l = 0; l < raw->LineCount(f); ++l) {
      const auto line = raw->GetLine(f, l);
      // Spaces minus one equals tokens when a line begins and ends with one space and tokens are
      // separated by single spaces: " a b " has 3 spaces and 2 tokens.
      tokens += static_cast<int64_t>(std::count(line.begin(), line.end(), ' ')) - 1;
    }
  std::printf("\nEnumerateNGrams(2): %lld hits from %lld tokens in %.3f s = %.1f M tokens/s\n",
              static_cast<long long>(hits), static_cast<long long>(tokens), seconds, tokens / seconds / 1e6);
  std::printf("peak memory: corpus loaded %.1f MB, with the 2-gram hits %.1f MB: %.1f bytes per hit (baseline %.1f MB)\n",
              loaded / 1e6, peak / 1e6, static_cast<double>(peak - loaded) / static_cast<double>(hits), base / 1e6);
  return 0;
}
