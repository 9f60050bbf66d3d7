// The N-gram List tab over a large corpus, driven in the real window on the
// offscreen platform, against the engine alone on the same work:
//  1. "Count" of a bigram list (each figure the best of two runs) to the list painted in the view, against
//     enumerating, counting, excluding and sorting the same list without a
//     window (the engine's share and the window's);
//  2. a click on a column head to the re-sorted view painted, against the
//     engine's sort of the same list;
//  3. resident memory of the window process before and after the count
//     (the list held by the window), against the peak of a child process
//     that loads the corpus and makes the list alone;
//  4. the list model and view over 2,000,000 rows: shown, scrolled to the
//     end and painted.
//
//   bench_window [RAW_FOLDER]
// Without a folder it uses (building it once) the shared en_raw_small novels
// repeated in 30 subfolders under /tmp/korvelin-bench (about 117 MB).
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchUtil.h"
#include "BenchWindow.h"
#include "ListModel.h"
#include "MainWindow.h"
#include "NGramTab.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "statistics/StatSettings.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

const std::string kWork = "/tmp/korvelin-bench/";

// Resident and peak resident memory of this process, in bytes.
std::pair<int64_t, int64_t> Memory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  int64_t rss = 0, peak = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stoll(line.substr(6)) * 1024;
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stoll(line.substr(6)) * 1024;
  }
  return {rss, peak};
}

struct TEngineRun {
  double make = 0, sortTerm = 0, sortFreq = 0;
  int32_t items = 0;
};

// The same list as the tab's count: bigrams of words, case folded, marks
// and numbers excluded, by descending frequency; then both sorts.
TEngineRun EngineAlone(TCorpus& corpus) {
  TEngineRun r;
  TNGramListSettings settings;
  settings.N = 2;
  TNGramList made;
  r.make = Seconds([&] { made = MakeNGramList(corpus, settings); });
  r.sortTerm = Seconds([&] { made.List->Sort(0, -1); });
  r.sortFreq = Seconds([&] { made.List->Sort(1, -1); });
  r.items = made.List->VisibleCount();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_window", "en_raw_small", "en_raw_x30", 30);
  if (folder.empty()) return 2;

  // The engine alone: timings here, its peak in a child.
  TEngineRun engine;
  int64_t bytes = 0;
  {
    auto corpus = LoadPrepared(folder, &bytes);
    TSeggedCorpusBaseInfo base(corpus.get(), true);
    corpus->SetBaseInfo(&base);
    // Best of two runs, as for the window below.
    engine = EngineAlone(*corpus);
    const TEngineRun again = EngineAlone(*corpus);
    engine.make = std::min(engine.make, again.make);
    engine.sortTerm = std::min(engine.sortTerm, again.sortTerm);
    engine.sortFreq = std::min(engine.sortFreq, again.sortFreq);
    corpus->SetBaseInfo(nullptr);
  }
  double childSeconds = 0;
  const int64_t loadedPeak = ChildPeakBytes(
      [&] {
        int64_t b = 0;
        auto c = LoadPrepared(folder, &b);
        TSeggedCorpusBaseInfo bi(c.get(), true);
      },
      &childSeconds);
  const int64_t enginePeak = ChildPeakBytes(
      [&] {
        int64_t b = 0;
        auto c = LoadPrepared(folder, &b);
        TSeggedCorpusBaseInfo bi(c.get(), true);
        c->SetBaseInfo(&bi);
        TNGramListSettings settings;
        settings.N = 2;
        const TNGramList made = MakeNGramList(*c, settings);
        c->SetBaseInfo(nullptr);
      },
      &childSeconds);

  // The window, with a program folder and user settings of its own.
  const std::string program = PrepareWindowProgram(kWork + "window-program");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  TBenchDesktop desktop;
  auto frm = OpenWindow(program, &desktop, folder);
  if (frm == nullptr) return 1;
  TNGramTab& tab = *frm->tsWordlist;
  frm->pgMain->setCurrentWidget(&tab);
  QCoreApplication::processEvents();
  auto count = [&](int n) {
    tab.cbWLNLen->setCurrentIndex(n - 1);
    return Seconds([&] {
      tab.btnWlCount->click();
      Paint(tab.lsvWL);
    });
  };
  // Best of two counts (the second replaces the first list). A unigram
  // count first prepares the lines and the base information, which the
  // engine's figures above leave out too.
  count(1);
  tab.ResetTab();
  const auto [rssBefore, peakBefore] = Memory();
  double windowCount = count(2);
  const auto [rssAfter, peakAfter] = Memory();
  windowCount = std::min(windowCount, count(2));
  if (frm->NGramList() == nullptr) return 1;
  QHeaderView* head = tab.lsvWL->horizontalHeader();
  auto sortBy = [&](int column) {
    return Seconds([&] {
      emit head->sectionClicked(column);
      Paint(tab.lsvWL);
    });
  };
  double windowSortTerm = sortBy(1), windowSortFreq = sortBy(2);
  windowSortTerm = std::min(windowSortTerm, sortBy(1));
  windowSortFreq = std::min(windowSortFreq, sortBy(2));

  std::printf("corpus: %s, %.1f MB, %d files\n\n", folder.c_str(), bytes / 1e6, frm->Corpus()->FileCount());
  std::printf("bigram list, %d items (%d in the window):\n", engine.items, frm->NGramList()->VisibleCount());
  std::printf("  Count to the list painted   window %.3f s   engine alone %.3f s   window's share %.1f%%\n", windowCount,
              engine.make, 100.0 * (windowCount - engine.make) / windowCount);
  std::printf("  sort by term, painted       window %.3f s   engine alone %.3f s   window's share %.1f%%\n",
              windowSortTerm, engine.sortTerm, 100.0 * (windowSortTerm - engine.sortTerm) / windowSortTerm);
  std::printf("  sort by frequency, painted  window %.3f s   engine alone %.3f s   window's share %.1f%%\n",
              windowSortFreq, engine.sortFreq, 100.0 * (windowSortFreq - engine.sortFreq) / windowSortFreq);
  std::printf("  window memory: resident %.0f MB before the count, %.0f MB holding the list (+%.0f MB); peak %.0f MB\n",
              rssBefore / 1e6, rssAfter / 1e6, (rssAfter - rssBefore) / 1e6, std::max(peakBefore, peakAfter) / 1e6);
  std::printf("  engine alone: peak %.0f MB with the list over %.0f MB with the corpus loaded (+%.0f MB)\n",
              enginePeak / 1e6, loadedPeak / 1e6, (enginePeak - loadedPeak) / 1e6);
  frm.reset();

  // The model and view alone over 2,000,000 rows.
  {
    constexpr int kRows = 2000000;
    QTableView view;
    SetUpListView(&view);
    TListModel model;
    view.setModel(&model);
    view.resize(600, 700);
    view.show();
    const double shown = Seconds([&] {
      model.Show({{QStringLiteral("No."), 60, Qt::AlignCenter, QColor(), false,
                   [](int r) { return QString::number(r + 1); }},
                  {QStringLiteral("Term(s)"), 120, Qt::AlignLeft | Qt::AlignVCenter, QColor(Qt::black), true,
                   [](int r) { return QStringLiteral("w%1").arg(r); }}},
                 {{{QString(), QStringLiteral("Item(s)")}, QColor(192, 192, 192), QColor(64, 128, 0)}}, kRows);
      Paint(&view);
    });
    const double end = Seconds([&] {
      view.scrollToBottom();
      Paint(&view);
    });
    const double refreshed = Seconds([&] {
      model.Refresh({{{QString(), QStringLiteral("Item(s)")}, QColor(192, 192, 192), QColor(64, 128, 0)}}, kRows / 2);
      Paint(&view);
    });
    std::printf("\nlist model and view, %d rows: shown %.4f s, scrolled to the end %.4f s, refreshed with half %.4f s\n",
                kRows, shown, end, refreshed);
  }
  return 0;
}
