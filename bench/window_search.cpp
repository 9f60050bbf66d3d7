// A search of about a million hits in the Concordance tab of the real window
// (offscreen), against the engine alone on the same corpus in the same run:
//  (a) the search itself: in the window from the click on "Search" to the
//      moment the search has its hits, and the engine's search alone (the
//      same query, translated the same way) as the reference;
//  (b) from the search's end to the first page of rows shown: the page
//      written and loaded into the lines view, and the view painted;
//  (c) the whole command, click to painted page.
// Each figure is the best of three runs (every run is printed too), in
// seconds and as a ratio to the engine's search alone. The second query, "*",
// has every token as a hit (about 22 million): the page combo and the hit
// list of the tab then weigh what they would hide at a million.
//
//   bench_window_search [RAW_FOLDER]
// Without a folder it uses (building it once) the shared en_raw_small novels
// repeated in 26 subfolders under /tmp/korvelin-bench (about 100 MB).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchUtil.h"
#include "BenchWindow.h"
#include "BrowserView.h"
#include "ConcordanceTab.h"
#include "MainWindow.h"
#include "corpus/Corpus.h"
#include "query/Search.h"
#include "query/SmartInput.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

const std::string kWork = "/tmp/korvelin-bench/";

struct TSearchRun {
  double search = 1e9, firstPage = 1e9, total = 1e9;
  int32_t hits = 0;
};

// The tab's search without a window: the query through the translator of a
// raw corpus, case-insensitive.
TSearchRun EngineAlone(const TCorpus& corpus, const std::string& query) {
  TSearchRun r;
  TSmartInput translator(corpus.Tagged());
  translator.SetChinese(corpus.Chinese());
  for (int run = 0; run < 3; ++run) {
    TSeggedSearchOper search(&corpus);
    search.SetSmartInput(&translator);
    r.search = std::min(r.search, Seconds([&] { search.Search(QueryForCorpus(corpus, query)); }));
    r.hits = search.HitCount();
  }
  return r;
}

// One click on "Search" in the window, timed to the hits and to the first
// page loaded into the lines view and painted.
TSearchRun WindowSearch(TConcordanceTab& tab, const QString& query) {
  TSearchRun r;
  for (int run = 0; run < 3; ++run) {
    tab.edtConcSearch->setText(query);
    QElapsedTimer clock;
    qint64 ended = -1;
    bool loaded = false;
    int hits = 0;
    auto c1 = QObject::connect(&tab, &TConcordanceTab::SearchEnded, [&](int n) {
      ended = clock.nsecsElapsed();
      hits = n;
    });
    QEventLoop loop;
    auto c2 = QObject::connect(tab.wbConcLines, &QWebEngineView::loadFinished, [&](bool ok) {
      if (!ok || ended < 0 || !tab.wbConcLines->url().path().endsWith(QStringLiteral("/conc.htm"))) return;
      loaded = true;
      loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start();
    tab.btnConcSearch->click();
    // The page may have loaded while the handler still ran.
    if (!loaded) loop.exec();
    tab.wbConcLines->repaint();
    QCoreApplication::processEvents();
    const qint64 shown = clock.nsecsElapsed();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    if (ended < 0 || !loaded) return r;
    r.hits = hits;
    r.search = std::min(r.search, ended / 1e9);
    r.firstPage = std::min(r.firstPage, (shown - ended) / 1e9);
    r.total = std::min(r.total, shown / 1e9);
    std::printf("  %s run %d: (a) %.3f s  (b) %.3f s  (c) %.3f s\n", query.toUtf8().constData(), run + 1, ended / 1e9,
                (shown - ended) / 1e9, shown / 1e9);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_window_search", "en_raw_small", "en_raw_x26", 26);
  if (folder.empty()) return 2;
  const char* queries[] = {"the", "*"};

  TSearchRun engine[2];
  int64_t bytes = 0;
  {
    auto corpus = LoadPrepared(folder, &bytes);
    for (int q = 0; q < 2; ++q) engine[q] = EngineAlone(*corpus, queries[q]);
  }

  const std::string program = PrepareWindowProgram(kWork + "window-search-program");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  TBenchDesktop desktop;
  auto frm = OpenWindow(program, &desktop, folder);
  if (frm == nullptr) return 1;
  TConcordanceTab& tab = *frm->tsConc;
  frm->pgMain->setCurrentWidget(&tab);
  QCoreApplication::processEvents();
  // A first search prepares the lines, which the engine's figures leave out.
  tab.edtConcSearch->setText(QStringLiteral("telescope"));
  tab.btnConcSearch->click();

  TSearchRun window[2];
  for (int q = 0; q < 2; ++q) window[q] = WindowSearch(tab, QString::fromLatin1(queries[q]));

  std::printf("corpus: %s, %.1f MB, %d files; best of 3 runs\n", folder.c_str(), bytes / 1e6,
              frm->Corpus()->FileCount());
  for (int q = 0; q < 2; ++q) {
    const TSearchRun& w = window[q];
    const double e = engine[q].search;
    std::printf("search \"%s\": %d hits (%d in the window); engine's search alone %.3f s\n", queries[q],
                engine[q].hits, w.hits, e);
    auto row = [e](const char* what, double s) {
      std::printf("  %-40s %.3f s   ratio to the engine's search %.2f\n", what, s, e > 0 ? s / e : 0.0);
    };
    row("(a) the search in the window", w.search);
    row("(b) search's end to first page painted", w.firstPage);
    row("(c) total, click to first page painted", w.total);
  }
  frm.reset();
  return 0;
}
