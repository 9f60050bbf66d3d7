// Desktop habits of the window: a corpus named at start, the folder dialog
// starting where the user was, size and splitters kept between runs, the
// wheel over the settings, keyboard commands, and timings that leave out the
// time the user spent reading a dialog.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "BusyIndicator.h"
#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "GroupBar.h"
#include "PathLabel.h"
#include "SettingsTab.h"
#include "UiTestUtil.h"
#include "UserSettings.h"
#include "corpus/Corpus.h"
#include "foundation/Progress.h"
#include "query/Search.h"

namespace korvelin {
namespace {

using test::Child;
using test::SamplesFolder;
using test::TTempDir;

class WindowHabits : public test::TWindowTest {
 protected:
  // The window on the screen and active, so it has a focus and shortcuts.
  void ShowActive() {
    frm->show();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  }
  // The number in the log's "#Corpus Loading:" line or in the last entry.
  double LoadSeconds() const {
    const QString line = Log().value(5);
    return line.section('\t', 1).section(' ', 0, 0).toDouble();
  }
  double EntrySeconds() const { return Log().last().split(" \t\t").value(1).section(' ', 0, 0).toDouble(); }
};

// ------------------------------------------------------- corpus at start

TEST_F(WindowHabits, AFolderNamedAtStartLoadsAsLoadCorpusDoes) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(SamplesFolder(""))));
  frm->OpenCorpus(QStringLiteral("en"));
  QDir::setCurrent(previous);
  EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_TRUE(desktop.Messages.isEmpty()) << desktop.Messages.join("; ").toStdString();
  ASSERT_NE(frm->Corpus(), nullptr);
  // The relative name is read from where the program was started.
  const QString en = QString::fromStdString(SamplesFolder("en"));
  EXPECT_EQ(W<TPathLabel>("lbFolder")->Path(), en);
  const QStringList log = Log();
  ASSERT_EQ(log.size(), 9) << log.join("\n").toStdString();
  EXPECT_EQ(log[3], "#Folder(s) Selected: \t" + en);
  EXPECT_EQ(log[6], "#File Count: \t3");
  auto* pg = W<QTabWidget>("pgMain");
  EXPECT_TRUE(pg->isTabEnabled(pg->indexOf(frm->tsConc)));
  EXPECT_TRUE(desktop.FolderStarts.isEmpty()) << "no dialog";
}

TEST_F(WindowHabits, AnUnloadableFolderAtStartLeavesTheWindowEmpty) {
  struct Case {
    const char* name;
    std::string folder;
    QStringList messages, errors;
  } cases[] = {
      {"no text files", corpora.Write("empty/notes.md", "x"), {"No corpus file was found in the selected folder!"}, {}},
      {"missing folder", corpora / "nowhere", {"No corpus file was found in the selected folder!"}, {}},
      {"blank name", "  ", {}, {"No folder was selected!"}},
  };
  cases[0].folder = corpora / "empty";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frm = std::make_unique<TfrmMain>(folder.path(), &desktop);
    desktop.Messages.clear();
    desktop.Errors.clear();
    frm->OpenCorpus(QString::fromStdString(c.folder));
    EXPECT_EQ(desktop.Messages, c.messages);
    EXPECT_EQ(desktop.Errors, c.errors);
    EXPECT_EQ(frm->Corpus(), nullptr);
    EXPECT_TRUE(Log().isEmpty());
    auto* pg = W<QTabWidget>("pgMain");
    EXPECT_FALSE(pg->isTabEnabled(pg->indexOf(frm->tsConc)));
    EXPECT_TRUE(frm->isEnabled());
  }
}

TEST_F(WindowHabits, LoadCorpusStartsInTheLastFolderLoaded) {
  const QString en = QString::fromStdString(SamplesFolder("en"));
  // The first time: where the program was started.
  desktop.Folders.push_back(QString());
  W<QPushButton>("btnLoadCorpus")->click();
  Load(SamplesFolder("en"));
  ASSERT_NE(frm->Corpus(), nullptr);
  // A failed load does not move it.
  corpora.Write("nothing/a.md", "x");
  Load(corpora / "nothing");
  EXPECT_EQ(desktop.Messages, QStringList({"No corpus file was found in the selected folder!"}));
  desktop.Folders.push_back(QString());
  W<QPushButton>("btnLoadCorpus")->click();
  EXPECT_EQ(desktop.FolderStarts, QStringList({QDir::currentPath(), QDir::currentPath(), en, en}));

  // And in the next run.
  frm = std::make_unique<TfrmMain>(folder.path(), &desktop);
  desktop.Folders.push_back(QString());
  W<QPushButton>("btnLoadCorpus")->click();
  EXPECT_EQ(desktop.FolderStarts.last(), en);
  EXPECT_EQ(LastCorpusFolder(), en);
}

// ------------------------------------------------------ size and splitters

TEST_F(WindowHabits, SizePlaceAndSplittersAreKeptBetweenRuns) {
  frm->ShowAtStart();
  EXPECT_TRUE(frm->isMaximized()) << "the first run";
  frm->showNormal();
  const QRect place(120, 90, 1000, 700);
  frm->setGeometry(place);
  auto* column = W<QSplitter>("splSettings");
  column->setSizes({460, 500});
  QCoreApplication::processEvents();
  const int columnWidth = column->sizes()[0];
  EXPECT_GT(columnWidth, 400);
  ASSERT_TRUE(frm->close());

  frm = std::make_unique<TfrmMain>(folder.path(), &desktop);
  frm->ShowAtStart();
  QCoreApplication::processEvents();
  EXPECT_FALSE(frm->isMaximized());
  EXPECT_EQ(frm->geometry(), place);
  EXPECT_EQ(W<QSplitter>("splSettings")->sizes()[0], columnWidth);

  // Maximized is kept as such.
  frm->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(frm->close());
  frm = std::make_unique<TfrmMain>(folder.path(), &desktop);
  frm->ShowAtStart();
  EXPECT_TRUE(frm->isMaximized());
}

// ------------------------------------------------------------------ wheel

// Scrolling the settings column over a combo box or a spin box scrolls the
// column; the control changes only when it has the focus.
TEST_F(WindowHabits, TheWheelScrollsTheSettingsInsteadOfTheControlUnderIt) {
  Load(SamplesFolder("en"));
  auto* spin = new QSpinBox;
  spin->setObjectName("spinProbe");
  spin->setRange(0, 100);
  spin->setValue(50);
  frm->tsSettings->gpConc->Content()->layout()->addWidget(spin);
  SetGroupsOpened(W<TGroupBar>("gbSettings"), true);
  frm->resize(819, 614);
  ShowActive();
  QCoreApplication::processEvents();
  auto* column = W<QScrollArea>("scSettings");
  QScrollBar* bar = column->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the column is taller than the window";

  struct Case {
    QWidget* control;
    std::function<int()> value;
  } cases[] = {
      {frm->tsConc->cbLoc[0], [&] { return frm->tsConc->cbLoc[0]->currentIndex(); }},
      {spin, [&] { return spin->value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    EXPECT_EQ(c.control->focusPolicy(), Qt::StrongFocus) << "the wheel gives no focus";
    column->ensureWidgetVisible(c.control);
    bar->setValue(std::min(bar->value(), bar->maximum() / 2));
    W<QPushButton>("btnLoadCorpus")->setFocus();
    const int value = c.value();
    const int scrolled = bar->value();
    auto turn = [&] {
      const QPointF at = QRectF(c.control->rect()).center();
      QWheelEvent wheel(at, c.control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(c.control, &wheel);
    };
    turn();
    EXPECT_EQ(c.value(), value);
    EXPECT_GT(bar->value(), scrolled);

    c.control->setFocus();
    ASSERT_TRUE(c.control->hasFocus());
    const int before = bar->value();
    turn();
    EXPECT_NE(c.value(), value);
    EXPECT_EQ(bar->value(), before);
  }
}

// ------------------------------------------------------ keyboard commands

TEST_F(WindowHabits, CtrlSSavesTheResultAndCtrlFGoesToTheFilter) {
  Load(SamplesFolder("en"));
  ShowActive();
  auto* pg = W<QTabWidget>("pgMain");
  TTempDir out;
  const std::string saved = out / "alice.txt";
  desktop.SaveNames.push_back(QString::fromStdString(saved));

  // Nothing to save yet, and the Settings tab has no result.
  QTest::keyClick(frm.get(), Qt::Key_S, Qt::ControlModifier);
  pg->setCurrentWidget(frm->tsConc);
  QTest::keyClick(frm->focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(desktop.SaveNames.size(), 1u) << "no dialog";

  W<QLineEdit>("edtConcSearch")->setText("Alice");
  QTest::keyClick(W("edtConcSearch"), Qt::Key_Return);
  ASSERT_NE(frm->ConcSearch(), nullptr);
  W<QLineEdit>("edtConcFilter")->setText("Queen");
  {
    // While a command runs the window takes the keys but starts nothing.
    TBusyScope busy(frm->Busy());
    QTest::keyClick(frm.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(desktop.SaveNames.size(), 1u) << "no dialog while busy";
  }
  QTest::keyClick(W("edtConcSearch"), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(desktop.SaveNames.empty());
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(desktop.Revealed, QStringList({QString::fromStdString(saved)}));

  QTest::keyClick(W("edtConcSearch"), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), W("edtConcFilter"));
  EXPECT_EQ(W<QLineEdit>("edtConcFilter")->selectedText(), "Queen") << "typing replaces it";

  // On a tab without a result neither does anything.
  pg->setCurrentWidget(frm->tsSettings);
  desktop.SaveNames.push_back(QString::fromStdString(out / "other.txt"));
  QTest::keyClick(frm->focusWidget() ? frm->focusWidget() : frm.get(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(frm->focusWidget() ? frm->focusWidget() : frm.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(desktop.SaveNames.size(), 1u);
  EXPECT_NE(QApplication::focusWidget(), W("edtConcFilter"));
}

// ---------------------------------------------------------------- timings

// A user who takes 1.5 s over a dialog or a message box does not find those
// seconds in the log.
TEST_F(WindowHabits, TimingsLeaveOutTheTimeDialogsWereOpen) {
  desktop.DialogMs = 1500;
  Load(SamplesFolder("en"));
  ASSERT_NE(frm->Corpus(), nullptr);
  EXPECT_LT(LoadSeconds(), 1.5) << Log().value(5).toStdString();
  EXPECT_TRUE(Log().value(5).startsWith("#Corpus Loading: \t")) << Log().value(5).toStdString();

  W<QLineEdit>("edtConcSearch")->setText("Alice");
  W<QPushButton>("btnConcSearch")->click();
  // Sorting without levels says so in a message box and is logged.
  W<QPushButton>("btnConcSort")->click();
  ASSERT_EQ(desktop.Messages, QStringList({"Please set sort mode!"}));
  ASSERT_TRUE(Log().last().startsWith("#Sort:")) << Log().last().toStdString();
  EXPECT_LT(EntrySeconds(), 1.5) << Log().last().toStdString();
}

// ------------------------------------------------------------ looks

// The window opened on each sample, idle and busy, at the smallest size and
// a usual one: the status bar's task, bar and Cancel button are whole. With
// KV_SCREENSHOT_DIR set, each state is saved there as PNG.
TEST_F(WindowHabits, TheStatusBarFitsAtBothSizes) {
  const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR");
  auto shot = [&](const QString& name) {
    if (!dir.isEmpty()) frm->grab().save(QString::fromLocal8Bit(dir) + "/korvelin-" + name + ".png");
  };
  for (const char* sample : {"en", "zh"}) {
    frm = std::make_unique<TfrmMain>(folder.path(), &desktop);
    frm->OpenCorpus(QString::fromStdString(SamplesFolder(sample)));
    ASSERT_NE(frm->Corpus(), nullptr);
    frm->Busy().SetStatusDelay(0);
    for (const QSize size : {QSize(819, 614), QSize(1280, 800)}) {
      SCOPED_TRACE(std::string(sample) + " " + std::to_string(size.width()));
      frm->resize(size);
      frm->show();
      QCoreApplication::processEvents();
      EXPECT_FALSE(frm->statusBar()->isVisible());
      shot(QString("%1-%2").arg(sample).arg(size.width()));

      TBusyScope busy(frm->Busy());
      TProgress prog(&frm->Busy(), "Preparing lines", 1000);
      prog.Advance(400);
      QCoreApplication::processEvents();
      for (const char* name : {"lbBusyTask", "pbBusy", "btnBusyCancel"}) {
        auto* w = W(name);
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_GE(w->width(), w->sizeHint().width()) << name;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
      }
      EXPECT_EQ(W<QProgressBar>("pbBusy")->value(), 400);
      shot(QString("%1-%2-busy").arg(sample).arg(size.width()));
    }
  }
}

}  // namespace
}  // namespace korvelin
