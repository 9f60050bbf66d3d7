// The Collocation & Colligation tab of the real window (offscreen) over a
// large corpus: a search for a node of about 100,000 hits, then "Coll." with
// spans 5 and 5, first with no N-gram list cache file (the list is built and
// written) and then with it, against the engine alone (RunCollocation over
// the same display, the same settings) in the same run.
//
//   bench_collocation_window [RAW_FOLDER [NODE]]
//   bench_collocation_window --screenshots OUT_DIR
// Without a folder it builds (once) the shared en_raw_small novels repeated
// in 30 subfolders under /tmp/korvelin-bench (about 117 MB); the node is
// "this". With --screenshots it counts the collocates of samples/en and
// samples/zh and saves pictures of the tab at 819x614 and 1280x800.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchUtil.h"
#include "CollocationTab.h"
#include "ConcordanceTab.h"
#include "Desktop.h"
#include "ListModel.h"
#include "MainWindow.h"
#include "collocation/Collocation.h"
#include "concordance/Display.h"
#include "corpus/Corpus.h"
#include "query/Search.h"
#include "statistics/NGramList.h"

using namespace korvelin;
using namespace korvelin::bench;

namespace {

const std::string kWork = "/tmp/korvelin-bench/";

// Dialogs are never asked for here; messages are printed.
class TPrintingDesktop : public TQtDesktop {
 public:
  void ShowMessage(QWidget*, const QString&, const QString& text) override {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
  }
  void ShowError(QWidget*, const QString&, const QString& text) override {
    std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    ++Errors;
  }
  void RevealInExplorer(const QString&) override {}
  int Errors = 0;
};

std::string ProgramFolder(const std::string& name) {
  const std::string folder = kWork + name + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy(std::string(KV_PROGRAM_DIR) + "/sys", folder + "sys", std::filesystem::copy_options::recursive);
  return folder;
}

void Choose(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text);
  if (i < 0) return;
  combo->setCurrentIndex(i);
  emit combo->activated(i);
}

void SearchAndSpans(TfrmMain& frm, const QString& node) {
  frm.tsConc->edtConcSearch->setText(node);
  frm.tsConc->btnConcSearch->click();
  Choose(frm.tsCol->cbColLeftSpan, QStringLiteral("5"));
  Choose(frm.tsCol->cbColRightSpan, QStringLiteral("5"));
}

void RemoveCache(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
}

int Bench(const std::string& corpusFolder, const QString& node) {
  TPrintingDesktop desktop;
  const std::string program = ProgramFolder("window");
  TfrmMain frm(program, &desktop);
  frm.resize(1280, 800);
  frm.show();
  const double load = Seconds([&] { frm.OpenCorpus(QString::fromStdString(corpusFolder)); });
  if (frm.Corpus() == nullptr) return 1;
  const double search = Seconds([&] { SearchAndSpans(frm, node); });
  if (frm.ConcDisplay() == nullptr) return 1;
  const int32_t hits = frm.ConcDisplay()->HitCount();
  std::printf("corpus: %s, %.1f MB, %d files; load %.2f s; search \"%s\" %.2f s: %d hits\n", corpusFolder.c_str(),
              frm.CorpusBytes / 1e6, frm.Corpus()->FileCount(), load, node.toUtf8().constData(), search, hits);

  // The window: "Coll." with no cache file, then with it.
  RemoveCache(program + "cache");
  const double windowCold = Seconds([&] { frm.tsConc->btnConcCol->click(); });
  const int rows = frm.tsCol->Model()->rowCount();
  double windowWarm = 0;
  for (int i = 0; i < 2; ++i) {
    const double s = Seconds([&] { frm.tsConc->btnConcCol->click(); });
    if (i == 0 || s < windowWarm) windowWarm = s;
  }
  // The engine alone on the same display with the same settings, its cache
  // in a folder of its own.
  TCollocationSettings s = frm.tsCol->CountSettings();
  s.CacheFolder = kWork + "engine-cache/";
  RemoveCache(s.CacheFolder);
  TCollocationRun run;
  const double engineCold = Seconds([&] { run = RunCollocation(*frm.ConcDisplay(), frm.ResultHits, s); });
  const int32_t engineRows = run.Counter->RowCount();
  run = TCollocationRun{};
  double engineWarm = 0;
  for (int i = 0; i < 2; ++i) {
    const double t = Seconds([&] { run = RunCollocation(*frm.ConcDisplay(), frm.ResultHits, s); });
    run = TCollocationRun{};
    if (i == 0 || t < engineWarm) engineWarm = t;
  }
  // The list view asked for a screenful of rows at the end and at the top.
  auto* view = frm.tsCol->lsvCol;
  const double scroll = Seconds([&] {
    view->scrollToBottom();
    view->viewport()->repaint();
    view->scrollToTop();
    view->viewport()->repaint();
  });

  std::printf("\ncollocates of \"%s\" (%d hits, spans 5/5, log-likelihood): window %d rows, engine %d rows\n",
              node.toUtf8().constData(), hits, rows, engineRows);
  std::printf("   no cache file (N-gram list built and written): window %.3f s   engine %.3f s   ratio %.2fx\n",
              windowCold, engineCold, windowCold / engineCold);
  std::printf("   cache file there:                              window %.3f s   engine %.3f s   ratio %.2fx\n",
              windowWarm, engineWarm, windowWarm / engineWarm);
  std::printf("   list view to the last row and back, painted: %.1f ms\n", scroll * 1e3);
  return desktop.Errors == 0 && rows == engineRows ? 0 : 1;
}

int Screenshots(const std::string& out) {
  std::filesystem::create_directories(out);
  int failures = 0;
  for (const char* language : {"en", "zh"}) {
    TPrintingDesktop desktop;
    TfrmMain frm(ProgramFolder(std::string("shots-") + language), &desktop);
    frm.resize(1280, 800);
    frm.show();
    frm.OpenCorpus(QString::fromStdString(std::string(KV_SOURCE_DIR) + "/samples/" + language));
    SearchAndSpans(frm, language == std::string("en") ? QStringLiteral("love") : QStringLiteral("的"));
    Choose(frm.tsCol->cbColLeftSpan, QStringLiteral("3"));
    Choose(frm.tsCol->cbColRightSpan, QStringLiteral("3"));
    frm.tsConc->btnConcCol->click();
    // A collocate's concordance in the pane below.
    frm.tsCol->lsvColDblClick(frm.tsCol->Model()->index(0, 1));
    for (const auto& [w, h] : {std::pair{819, 614}, std::pair{1280, 800}}) {
      frm.resize(w, h);
      // The page views load and paint on their own time.
      QElapsedTimer wait;
      wait.start();
      while (wait.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      const std::string name = out + "/collocation-" + language + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
      if (!frm.grab().save(QString::fromStdString(name))) ++failures;
      std::printf("%s\n", name.c_str());
    }
    failures += desktop.Errors;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window keeps its layout between runs: not the user's.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(kWork + "window-config"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--screenshots") return Screenshots(argv[2]);
  const std::string folder = BenchFolder(argc, argv, "bench_collocation_window", "en_raw_small", "en_raw_x30", 30);
  if (folder.empty()) return 2;
  return Bench(folder, argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("this"));
}
