// Collocation and keyness over a large corpus:
//  1. the collocates of a frequent node (about a million hits of "the",
//     spans 5 and 5) counted and scored, for N-length 1 and 3, with the
//     N-gram list cache built first and with the cache already there,
//     against a plain hash count of the same window texts in the same run;
//  2. keyness of a word list of about 50,000 terms of the corpus against the
//     shared 50,000-term reference list, against a plain hash join of the two
//     lists scored by the same measure and sorted.
//
//   bench_collocation [RAW_FOLDER]
// Without a folder it builds (once) the shared en_raw_small novels repeated
// in 30 subfolders under /tmp/korvelin-bench (about 117 MB, 270 files).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BenchUtil.h"
#include "collocation/Collocation.h"
#include "concordance/Display.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "foundation/Helpers.h"
#include "foundation/StrList.h"
#include "keyness/Keyness.h"
#include "query/Search.h"
#include "statistics/NGramList.h"
#include "statistics/Punctuation.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

const std::string kWork = "/tmp/korvelin-bench/";

// The plain hash count: every window of n tokens within the spans of every
// hit, counted in a hash map keyed by views into the lines.
size_t HashCountWindows(TSeggedDisplay& display, int32_t hits, int span, int n) {
  std::unordered_map<std::string_view, int64_t> counts;
  counts.reserve(1 << 20);
  const TSpanArr& spans = display.Spans();
  TTokenArr side;
  const auto un = static_cast<size_t>(n);
  auto count = [&](std::string_view first, std::string_view last) {
    ++counts[std::string_view(first.data(), static_cast<size_t>(last.data() + last.size() - first.data()))];
  };
  for (int32_t h = 0; h < hits; ++h) {
    spans.Right(h).CopyTo(side);
    size_t m = std::min(side.size(), static_cast<size_t>(span));
    for (size_t j = 0; j + un <= m; ++j) count(side[j], side[j + un - 1]);
    spans.Left(h).CopyTo(side);
    m = std::min(side.size(), static_cast<size_t>(span));
    for (size_t j = 0; j + un <= m; ++j) count(side[j + un - 1], side[j]);
  }
  return counts.size();
}

void CollocationRow(TSeggedDisplay& display, const TCorpus& corpus, const std::string& folder, int64_t bytes, int n) {
  TCollocationSettings s;
  s.LeftSpan = 5;
  s.RightSpan = 5;
  s.NLength = n;
  s.DataTypeName = "Word";
  s.CacheFolder = kWork + "cache/";
  s.CorpusFolder = folder;
  s.CorpusBytes = bytes;
  std::filesystem::create_directories(s.CacheFolder);
  TNGramCacheSettings cs;
  cs.CorpusFolder = folder;
  cs.CorpusBytes = bytes;
  cs.N = n;
  cs.DataTypeName = "Word";
  const std::string cache = s.CacheFolder + NGramCacheName(cs);

  const int32_t hits = display.Search().HitCount();
  size_t distinct = 0;
  const double hash = BestSeconds(2, [&] { distinct = HashCountWindows(display, hits, 5, n); });

  // Without a cache: the N-gram list is enumerated, counted and written first.
  std::filesystem::remove(cache);
  std::filesystem::remove(FingerprintPathOf(cache));
  TCollocationRun cold;
  const double withBuild = Seconds([&] { cold = RunCollocation(display, {}, s); });
  const int32_t rows = cold.Counter->DataCount();
  cold = TCollocationRun{};

  // With the cache there: the whole run, and its parts (reading the list
  // file; counting; scoring).
  double reuse = 0, read = 0, count = 0, score = 0;
  int32_t searched = 0;
  for (int i = 0; i < 2; ++i) {
    TCollocationRun warm;
    const double r = Seconds([&] { warm = RunCollocation(display, {}, s); });
    TNGramFreqList list;
    const double rd = Seconds([&] { list = TNGramFreqList::FromFile(cache); });
    TSeggedColligateEx counter(&display);
    counter.SetSpans(5, 5, n);
    counter.SetDataType(dtWord);
    const double c = Seconds([&] { counter.CountWithNGramList(&list, {}); });
    const double sc = Seconds([&] { counter.ComputeScores(cmLogLikelihood, false); });
    if (i == 0 || r < reuse) reuse = r, read = rd, count = c, score = sc;
    searched = counter.SearchedRows();
  }
  std::printf("\n%d-gram collocates of \"the\" (%d hits, spans 5/5): %d rows (%zu distinct windows by text), %d"
              " of them searched in the corpus (missing from the list)\n",
              n, hits, rows, distinct, searched);
  std::printf("   plain hash count of the same windows: %.3f s\n", hash);
  std::printf("   count + score, list file read: read %.3f s + count %.3f s + score %.3f s   (count + score)/hash"
              " %.2fx\n",
              read, count, score, (count + score) / hash);
  std::printf("   whole run, cache reused (exclusion and sort included): %.3f s   ratio to hash %.2fx\n", reuse,
              reuse / hash);
  std::printf("   whole run, cache built first: %.3f s   ratio to hash %.2fx\n", withBuild, withBuild / hash);
  (void)corpus;
}

void KeynessRow(const TCorpus& corpus, const std::string& refPath) {
  // A list of about 50,000 terms: the word list, or the bigram list cut at
  // the frequency that leaves about that many.
  for (int n = 1; n <= 2; ++n) {
    TNGramSearchOper ngrams(&corpus);
    ngrams.EnumerateNGrams(n);
    TNGramListOper list(&ngrams);
    list.SetDataType(dtWord);
    list.Build();
    TPunctNumberFilter filter(TPunctuation{}, false, true, true);
    ExcludePunctuationAndNumbers(list, filter);
    list.Sort(1, -1);
    if (list.VisibleCount() < 50000 && n == 1) continue;
    if (list.VisibleCount() > 50000) {
      const float cut = static_cast<float>(list.ItemFreq(list.VisibleItem(49999)));
      list.FilterByValue(-1, cut, -1);
    }
    TStrList refLines;
    refLines.LoadFromFile(refPath);

    double create = 0, load = 0, compute = 0, sort = 0;
    int32_t terms = 0;
    for (int i = 0; i < 3; ++i) {
      std::unique_ptr<TKeyness> k;
      const double c = Seconds([&] { k = std::make_unique<TKeyness>(&list); });
      const double l = Seconds([&] { k->LoadRefList(refLines, -1); });
      const double m = Seconds([&] { k->ComputeKeyness(kmLogLikelihood); });
      const double s = Seconds([&] { k->Sort(4); });
      if (i == 0 || c + l + m + s < create + load + compute + sort) create = c, load = l, compute = m, sort = s;
      terms = k->RowCount();
    }
    // The floor: the reference list in a hash map (folded), every corpus term
    // looked up, scored by the same measure, the scores sorted.
    const double floor = BestSeconds(3, [&] {
      std::unordered_map<std::string, int64_t> ref;
      ref.reserve(static_cast<size_t>(refLines.Count()) * 2);
      int64_t D = 0;
      for (const std::string& line : refLines.Items()) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string term = AsciiUpper(std::string(Trim(std::string_view(line).substr(0, tab))));
        const int64_t f = StrToInt64(Trim(std::string_view(line).substr(tab + 1)));
        ref[std::move(term)] = f;
        D += f;
      }
      std::vector<std::pair<float, int32_t>> scores;
      scores.reserve(static_cast<size_t>(list.VisibleCount()));
      std::string key;
      for (int32_t p = 0; p < list.VisibleCount(); ++p) {
        const int32_t item = list.VisibleItem(p);
        key = AsciiUpper(std::string(list.ItemTerm(item)));
        const auto it = ref.find(key);
        scores.emplace_back(CalcKeynessLL(list.ItemFreq(item), it == ref.end() ? 0 : it->second, list.CorpusSize(), D),
                            p);
      }
      std::sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    });
    const double total = create + load + compute + sort;
    std::printf("\nkeyness of %d %d-gram terms against %d reference terms: copy %.1f ms + load %.1f ms + compute"
                " %.1f ms + sort %.1f ms = %.1f ms   hash join scored and sorted %.1f ms   ratio %.2fx\n",
                terms, n, refLines.Count(), create * 1e3, load * 1e3, compute * 1e3, sort * 1e3, total * 1e3,
                floor * 1e3, total / floor);
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_collocation", "en_raw_small", "en_raw_x30", 30);
  if (folder.empty()) return 2;
  int64_t bytes = 0;
  auto corpus = LoadPrepared(folder, &bytes);
  TSeggedCorpusBaseInfo base(corpus.get(), true);
  corpus->SetBaseInfo(&base);
  std::printf("corpus: %s, %.1f MB, %d files, %lld tokens\n", folder.c_str(), bytes / 1e6, corpus->FileCount(),
              static_cast<long long>(base.Total()));

  TSeggedSearchOper search(corpus.get());
  search.Search("the");
  TSeggedDisplay display(&search);
  display.SetSpans(5, 5);
  (void)display.Spans();
  std::printf("search \"the\": %d hits\n", search.HitCount());
  CollocationRow(display, *corpus, folder, bytes, 1);
  CollocationRow(display, *corpus, folder, bytes, 3);

  const std::string shared = SharedCorpora();
  if (!shared.empty()) KeynessRow(*corpus, shared + "/wordlists/en_opensubtitles2018_50k.tsv");
  return 0;
}
