// The Keyness tab over a large corpus, driven in the real window on the
// offscreen platform, against the engine alone on the same work: the word
// list of the corpus compared with a 50,000-term reference list (the shared
// wordlists/ list), "Keyness" (the comparison made from the list) and
// "Load Ref. Wordlist" and "Count" (sizes, scores, the exclusion, the sort
// by keyness) to the
// keywords painted, then a click on the Term(s) head to the re-sorted view
// painted. Each figure is the best of two runs.
//
//   bench_window_keyness [RAW_FOLDER]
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

#include "BenchUtil.h"
#include "BenchWindow.h"
#include "KeynessTab.h"
#include "MainWindow.h"
#include "NGramTab.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "keyness/Keyness.h"
#include "statistics/NGramList.h"
#include "statistics/StatSettings.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

const std::string kWork = "/tmp/korvelin-bench/";

struct TKeynessRun {
  double make = 0, count = 0, sortTerm = 0;
  int32_t rows = 0;
};

// What the tab does, without a window: the comparison from the list, the
// reference list, the count as the tab runs it, the sort by term.
TKeynessRun EngineAlone(const TNGramListOper& list, const std::string& refPath) {
  TKeynessRun r;
  std::unique_ptr<TKeyness> k;
  r.make = Seconds([&] { k = std::make_unique<TKeyness>(&list); });
  k->SetShowFreq(true);
  r.count = Seconds([&] {
    k->LoadRefList(refPath, -1);
    TKeynessSettings s;
    s.CorpusSize = list.HitTotal();
    k->SetCorpusSize(s.CorpusSize);
    RunKeyness(*k, s);
  });
  r.sortTerm = Seconds([&] { k->Sort(0); });
  r.rows = k->RowCount();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = BenchFolder(argc, argv, "bench_window_keyness", "en_raw_small", "en_raw_x30", 30);
  if (folder.empty()) return 2;
  const std::string refPath = SharedCorpora() + "/wordlists/en_opensubtitles2018_50k.tsv";
  if (!std::filesystem::exists(refPath)) {
    std::fprintf(stderr, "no reference list at %s\n", refPath.c_str());
    return 2;
  }

  // The engine alone over the same word list as the tab's.
  TKeynessRun engine;
  int64_t bytes = 0;
  int32_t terms = 0;
  {
    auto corpus = LoadPrepared(folder, &bytes);
    TSeggedCorpusBaseInfo base(corpus.get(), true);
    corpus->SetBaseInfo(&base);
    const TNGramList made = MakeNGramList(*corpus, TNGramListSettings{});
    terms = made.List->VisibleCount();
    engine = EngineAlone(*made.List, refPath);
    const TKeynessRun again = EngineAlone(*made.List, refPath);
    engine.make = std::min(engine.make, again.make);
    engine.count = std::min(engine.count, again.count);
    engine.sortTerm = std::min(engine.sortTerm, again.sortTerm);
    corpus->SetBaseInfo(nullptr);
  }

  // The window, with a program folder and user settings of its own.
  const std::string program = PrepareWindowProgram(kWork + "window-keyness-program");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  TBenchDesktop desktop;
  desktop.OpenAnswer = QString::fromStdString(refPath);
  auto frm = OpenWindow(program, &desktop, folder);
  if (frm == nullptr) return 1;
  TNGramTab& wl = *frm->tsWordlist;
  TKeynessTab& kn = *frm->tsKeyness;
  frm->pgMain->setCurrentWidget(&wl);
  wl.cbWLNLen->setCurrentIndex(0);
  wl.btnWlCount->click();
  if (frm->NGramList() == nullptr) return 1;

  TKeynessRun window;
  window.make = window.count = window.sortTerm = 1e9;
  for (int run = 0; run < 2; ++run) {
    window.make = std::min(window.make, Seconds([&] {
      wl.btnWlKeyness->click();
      QCoreApplication::processEvents();
    }));
    window.count = std::min(window.count, Seconds([&] {
      kn.btnKnLoadList->click();
      kn.btnKnCount->click();
      Paint(kn.lsvKn);
    }));
    window.sortTerm = std::min(window.sortTerm, Seconds([&] {
      emit kn.lsvKn->horizontalHeader()->sectionClicked(1);
      Paint(kn.lsvKn);
    }));
  }
  if (kn.Keyness() == nullptr) return 1;
  window.rows = kn.Keyness()->RowCount();

  std::printf("corpus: %s, %.1f MB, %d files\n", folder.c_str(), bytes / 1e6, frm->Corpus()->FileCount());
  std::printf("word list of %d terms against %s (%d keywords; %d in the window):\n", terms, refPath.c_str(),
              engine.rows, window.rows);
  auto row = [](const char* what, double w, double e) {
    std::printf("  %-34s window %.4f s   engine alone %.4f s   ratio %.2f\n", what, w, e, e > 0 ? w / e : 0.0);
  };
  row("Keyness (the comparison made)", window.make, engine.make);
  row("Load + Count (score, sort) painted", window.count, engine.count);
  row("sort by term, painted", window.sortTerm, engine.sortTerm);
  frm.reset();
  return 0;
}
