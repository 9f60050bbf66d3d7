// Statistics and N-gram lists over a large corpus:
//  1. unigram and bigram lists (Word) against `tr -s ' ' '\n' | sort | uniq -c`
//     (bigrams: an awk pass printing each pair, then sort | uniq -c) and
//     against a plain hash count of the same windows in this program, all on
//     the same prepared text;
//  2. peak memory per corpus token of a bigram list, with and without its
//     distribution, in child processes (over the corpus loaded alone);
//  3. statistics of a search of about a million hits with the distribution
//     over 270 files, against a plain counting pass over the same hits;
//  4. one table page of 200 items and one chart page of 50 items (each chart
//     drawn and encoded), the charts against drawing and encoding the same
//     number of charts directly.
//
//   bench_statistics [RAW_FOLDER]
// Without a folder it builds (once) the shared en_raw_small novels repeated
// in 30 subfolders under /tmp/korvelin-bench (about 117 MB, 270 files).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BenchUtil.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "query/Search.h"
#include "statistics/NGramList.h"
#include "statistics/Punctuation.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

const std::string kWork = "/tmp/korvelin-bench/";

// The plain hash count: every window of n tokens of every prepared line,
// counted in a hash map keyed by views into the lines.
size_t HashCount(const TCorpus& corpus, int n) {
  std::unordered_map<std::string_view, int64_t> counts;
  counts.reserve(1 << 20);
  std::vector<size_t> spaces;
  for (int32_t f = 0; f < corpus.FileCount(); ++f) {
    const TFileText& ft = corpus.FileText(f);
    for (int32_t l = 0; l < ft.LineCount(); ++l) {
      const std::string_view line = ft.Line(l);
      spaces.clear();
      for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ' ') spaces.push_back(i);
      for (size_t k = 0; k + static_cast<size_t>(n) < spaces.size(); ++k)
        ++counts[line.substr(spaces[k] + 1, spaces[k + static_cast<size_t>(n)] - spaces[k] - 1)];
    }
  }
  return counts.size();
}

struct TListRun {
  double enumerate = 0, build = 0, sort = 0;
  int32_t items = 0;
  int64_t hits = 0;
};

TListRun ListOnce(const TCorpus& corpus, int n, bool caseSensitive) {
  TListRun r;
  TNGramSearchOper search(&corpus);
  r.enumerate = Seconds([&] { search.EnumerateNGrams(n); });
  TNGramListOper list(&search);
  list.SetDataType(dtWord);
  list.SetCaseSensitive(caseSensitive);
  r.build = Seconds([&] { list.Build(); });
  r.sort = Seconds([&] { list.Sort(1, -1); });
  r.items = list.ItemCount();
  r.hits = search.HitCount();
  return r;
}

void ListRow(const TCorpus& corpus, int n, const std::string& prepared, const std::string& pipeline) {
  const double hash = BestSeconds(2, [&] { HashCount(corpus, n); });
  const size_t hashItems = HashCount(corpus, n);
  for (const bool cs : {true, false}) {
    TListRun best;
    for (int i = 0; i < 2; ++i) {
      const TListRun r = ListOnce(corpus, n, cs);
      if (i == 0 || r.enumerate + r.build < best.enumerate + best.build) best = r;
    }
    const double list = best.enumerate + best.build;
    std::printf("%d-gram list %-16s %9lld windows %9d items: enumerate %.2f s + count %.2f s = %.2f s"
                " (sort by freq %.2f s)\n",
                n, cs ? "(case)" : "(case ignored)", static_cast<long long>(best.hits), best.items, best.enumerate,
                best.build, list, best.sort);
    if (cs) {
      std::printf("   plain hash count of the same windows: %.2f s (%zu distinct)   list/hash %.2fx\n", hash, hashItems,
                  list / hash);
      if (!pipeline.empty()) {
        const double shell = ShellSeconds(pipeline);
        std::printf("   %s: %.2f s   pipeline/list %.1fx\n", pipeline.c_str(), shell, shell / list);
      }
    }
  }
  (void)prepared;
}

int64_t Tokens(const TCorpus& corpus) {
  int64_t tokens = 0;
  for (int32_t f = 0; f < corpus.FileCount(); ++f)
    for (int32_t l = 0; l < corpus.LineCount(f); ++l) {
      const auto line = corpus.GetLine(f, l);
      tokens += static_cast<int64_t>(std::count(line.begin(), line.end(), ' ')) - 1;
    }
  return tokens;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_statistics", "en_raw_small", "en_raw_x30", 30);
  if (folder.empty()) return 2;
  int64_t bytes = 0;
  auto corpus = LoadPrepared(folder, &bytes);
  TSeggedCorpusBaseInfo base(corpus.get(), true);
  corpus->SetBaseInfo(&base);
  const std::string prepared = WritePrepared(*corpus, kWork + "prepared_stats.txt");
  const int64_t tokens = Tokens(*corpus);
  std::printf("corpus: %s, %.1f MB, %d files, %lld tokens; prepared text in %s\n\n", folder.c_str(), bytes / 1e6,
              corpus->FileCount(), static_cast<long long>(tokens), prepared.c_str());

  // 1. Lists against the sort pipeline and the plain hash count.
  ListRow(*corpus, 1, prepared,
          "LC_ALL=C tr -s ' ' '\\n' < " + prepared + " | LC_ALL=C sort --parallel=1 -S 1G | uniq -c > /dev/null");
  ListRow(*corpus, 2, prepared,
          "LC_ALL=C awk '{for (i = 1; i < NF; i++) print $i \" \" $(i + 1)}' " + prepared +
              " | LC_ALL=C sort --parallel=1 -S 1G | uniq -c > /dev/null");

  // 2. Peak memory of a bigram list, in children, over the corpus loaded alone.
  {
    double s = 0;
    const int64_t loaded = ChildPeakBytes(
        [&] {
          int64_t b;
          auto c = LoadPrepared(folder, &b);
          TSeggedCorpusBaseInfo bi(c.get(), true);
        },
        &s);
    for (const bool dist : {false, true}) {
      const int64_t peak = ChildPeakBytes(
          [&] {
            int64_t b;
            auto c = LoadPrepared(folder, &b);
            TSeggedCorpusBaseInfo bi(c.get(), true);
            c->SetBaseInfo(&bi);
            TNGramSearchOper ngrams(c.get());
            ngrams.EnumerateNGrams(2);
            TNGramListOper list(&ngrams);
            list.Build();
            TPunctNumberFilter filter(TPunctuation{}, false, true, true);
            ExcludePunctuationAndNumbers(list, filter);
            list.Sort(1, -1);
            if (dist) {
              list.ResetView();
              list.BuildDistribution(nullptr);
            }
          },
          &s);
      std::printf("\nbigram list%s: peak %.0f MB over %.0f MB loaded = %.1f bytes per token (%.1f s in the child)",
                  dist ? " with distribution" : "", peak / 1e6, loaded / 1e6,
                  static_cast<double>(peak - loaded) / static_cast<double>(tokens), s);
    }
    std::printf("\n");
  }

  // 3. A search of about a million hits, its statistics with distribution over the files.
  TSeggedSearchOper search(corpus.get());
  search.Search("the");
  {
    double build = 0, dist = 0, sort = 0;
    int32_t items = 0;
    for (int i = 0; i < 2; ++i) {
      TStatistics st(&search);
      st.SetDataType(dtWord);
      const double b = Seconds([&] { st.BuildItems({}); });
      const double d = Seconds([&] { st.BuildDistribution(nullptr); });
      const double s = Seconds([&] { st.Sort(1, -1); });
      if (i == 0 || b + d + s < build + dist + sort) build = b, dist = d, sort = s;
      items = st.ItemCount();
    }
    // The floor: one pass over the hits counting texts in a hash map and hits per file.
    const double floor = BestSeconds(2, [&] {
      std::unordered_map<std::string_view, int64_t> counts;
      std::vector<int64_t> perFile(static_cast<size_t>(corpus->FileCount()), 0);
      for (int32_t h = 0; h < search.HitCount(); ++h) {
        ++counts[search.HitMatch(h)];
        ++perFile[static_cast<size_t>(search.Hit(h).FileIndex)];
      }
    });
    std::printf("\nstatistics of \"the\": %d hits, %d items, %d files: items %.3f s + distribution %.3f s + sort %.3f s"
                " = %.3f s   plain counting pass %.3f s   ratio %.2fx\n",
                search.HitCount(), items, corpus->FileCount(), build, dist, sort, build + dist + sort, floor,
                (build + dist + sort) / floor);
  }

  // 4. Pages over the unigram list with its distribution over 270 files.
  {
    TNGramSearchOper uni(corpus.get());
    uni.EnumerateNGrams(1);
    TNGramListOper list(&uni);
    list.Build();
    TPunctNumberFilter filter(TPunctuation{}, false, true, true);
    ExcludePunctuationAndNumbers(list, filter);
    list.Sort(1, -1);
    list.BuildDistribution(nullptr);
    const std::string page = kWork + "stat.htm";
    const double table = BestSeconds(3, [&] { list.WriteTablePage(page, 1, 200, 1, 20); });
    const double chart = BestSeconds(2, [&] { list.WriteChartPage(page, 1, 50, 1, 10); });
    // The floor: the same 50 x 11 + 11 charts' positions, drawn and encoded.
    const double floor = BestSeconds(2, [&] {
      auto one = [&](int32_t item, int32_t group) {
        const TPercInfo info = list.GetPositions(item, group);
        if (!info.Positions.empty()) (void)EncodeJpeg(DrawDistributionChart(info.Positions, kNarrowChart, "1 / 2", kBlack));
      };
      one(-1, -1);
      for (int32_t g = 0; g < 10; ++g) one(-1, g);
      for (int32_t p = 0; p < 50; ++p) {
        const int32_t item = list.VisibleItem(p);
        one(item, -1);
        for (int32_t g = 0; g < 10; ++g) one(item, g);
      }
    });
    std::printf("\ntable page, 200 items x 20 groups: %.1f ms\n", table * 1e3);
    std::printf("chart page, 50 items x 10 groups (561 charts drawn and encoded): %.1f ms   the same charts"
                " drawn and encoded directly: %.1f ms   ratio %.2fx\n",
                chart * 1e3, floor * 1e3, chart / floor);
  }
  return 0;
}
