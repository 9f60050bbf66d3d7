// The busy bracket: disabled window, the title's growing bar, events
// processed from the engine's progress hook.
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "BusyIndicator.h"
#include "UiTestUtil.h"
#include "corpus/Corpus.h"
#include "foundation/Progress.h"
#include "query/Search.h"

namespace korvelin {
namespace {

using test::TWindowTest;

using BusyIndicator = TWindowTest;

const QString kStart = "Zentrik Korvelin 1.0 beta 20 ";
const QString kSquare = QString(QChar(0x25A0));

TEST_F(BusyIndicator, BracketDisablesAndTheBarContinuesAcrossCommands) {
  TBusyIndicator& busy = frm->Busy();
  busy.Enter();
  // The tabs are disabled; the status bar with its Cancel button is not.
  EXPECT_FALSE(frm->pgMain->isEnabled());
  EXPECT_TRUE(frm->statusBar()->isEnabled());
  EXPECT_TRUE(busy.Timer1()->isActive());
  for (int i = 0; i < 3; ++i) busy.Timer1Timer();
  EXPECT_EQ(frm->windowTitle(), kStart + kSquare.repeated(3));
  busy.Leave();
  EXPECT_TRUE(frm->pgMain->isEnabled());
  EXPECT_FALSE(busy.Timer1()->isActive());
  EXPECT_EQ(frm->windowTitle(), "Zentrik Korvelin 1.0 beta 20");

  busy.Enter();
  busy.Timer1Timer();
  EXPECT_EQ(frm->windowTitle(), kStart + kSquare.repeated(4));
  busy.Leave();

  frm->ResetWindow();
  EXPECT_EQ(busy.BusyCaption(), kStart);
}

TEST_F(BusyIndicator, NestedBracketsRestoreOnceAtTheOuterEnd) {
  TBusyIndicator& busy = frm->Busy();
  busy.Enter();
  busy.Enter();
  busy.Leave();
  EXPECT_FALSE(frm->pgMain->isEnabled());
  EXPECT_TRUE(busy.Busy());
  busy.Leave();
  EXPECT_TRUE(frm->pgMain->isEnabled());
  EXPECT_FALSE(busy.Busy());
  busy.Leave();  // one too many changes nothing
  EXPECT_TRUE(frm->pgMain->isEnabled());
}

TEST_F(BusyIndicator, BarStartsAgainAtTheWindowEdge) {
  frm->resize(900, 700);
  TBusyIndicator& busy = frm->Busy();
  QFont font = frm->font();
  font.setPointSize(11);
  const QFontMetrics metrics(font);
  TBusyScope scope(busy);
  int restarts = 0;
  for (int i = 0; i < 400; ++i) {
    busy.Timer1Timer();
    EXPECT_LE(metrics.horizontalAdvance(busy.BusyCaption()), frm->width() - 75);
    if (busy.BusyCaption() == kStart) ++restarts;
  }
  EXPECT_GE(restarts, 1);
}

// Inside the bracket the hook lets the window process its events; outside
// it does not, so no second command can start inside a first.
TEST_F(BusyIndicator, ProgressHookProcessesEventsOnlyInTheBracket) {
  bool ran = false;
  QMetaObject::invokeMethod(frm.get(), [&] { ran = true; }, Qt::QueuedConnection);
  frm->Busy().Tick(1);
  EXPECT_FALSE(ran);
  TBusyScope scope(frm->Busy());
  frm->Busy().Tick(2);
  EXPECT_TRUE(ran);
}

// During a real load the engine's loops reach the hook: an event posted
// before the click runs while the window is disabled.
TEST_F(BusyIndicator, LoadRunsDisabledAndProcessesEvents) {
  bool ran = false;
  bool enabledThen = true;
  QMetaObject::invokeMethod(
      frm.get(),
      [&] {
        ran = true;
        enabledThen = frm->pgMain->isEnabled();
      },
      Qt::QueuedConnection);
  Load(test::SamplesFolder("zh"));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(enabledThen);
  EXPECT_TRUE(frm->pgMain->isEnabled());
  EXPECT_EQ(frm->windowTitle(), "Zentrik Korvelin 1.0 beta 20");
}

// While a command runs the status bar names the engine's work, shows how far
// it has come and offers Cancel; the button or Esc ends the command quietly
// and leaves the previous result in place.
TEST_F(BusyIndicator, CancelStopsACommandAndKeepsThePreviousResult) {
  Load(test::SamplesFolder("en"));
  frm->Busy().SetStatusDelay(0);
  frm->show();
  frm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  auto* query = test::Child<QLineEdit>(*frm, "edtConcSearch");
  // Enough hits for the filter to reach the hook.
  query->setText("the");
  test::Child<QPushButton>(*frm, "btnConcSearch")->click();
  ASSERT_NE(frm->ConcSearch(), nullptr);
  const int hits = frm->ConcSearch()->HitCount();
  const TCorpus* corpus = frm->Corpus();
  const QStringList log = Log();
  const std::string page = test::ReadAll(folder / "conc.htm");
  const QString pageInfo = test::Child<QLabel>(*frm, "lbConcPageInfo")->text();

  auto* task = test::Child<QLabel>(*frm, "lbBusyTask");
  auto* bar = test::Child<QProgressBar>(*frm, "pbBusy");
  auto* cancel = test::Child<QPushButton>(*frm, "btnBusyCancel");
  struct Case {
    const char* name;
    std::function<void()> stop;
    std::function<void()> command;
  } cases[] = {
      {"Cancel during a search", [&] { QTest::mouseClick(cancel, Qt::LeftButton); },
       [&] {
         query->setText("and");
         test::Child<QPushButton>(*frm, "btnConcSearch")->click();
       }},
      {"Cancel during a filter", [&] { QTest::mouseClick(cancel, Qt::LeftButton); },
       [&] {
         test::Child<QListWidget>(*frm, "cklConcScope")->item(0)->setCheckState(Qt::Checked);
         test::Child<QLineEdit>(*frm, "edtConcFilter")->setText("of");
         test::Child<QPushButton>(*frm, "btnConcFilter")->click();
       }},
      {"Esc during a load", [&] { QTest::keyClick(frm.get(), Qt::Key_Escape); },
       [&] { Load(test::SamplesFolder("zh")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool seen = false, shown = false, usable = false;
    QString taskName;
    // Runs at the command's first chance to process events.
    QTimer::singleShot(0, frm.get(), [&] {
      seen = true;
      shown = frm->statusBar()->isVisible() && bar->isVisible();
      usable = cancel->isVisible() && cancel->isEnabled() && !frm->pgMain->isEnabled();
      taskName = task->text();
      c.stop();
    });
    c.command();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(usable);
    EXPECT_TRUE(taskName.endsWith(QChar(0x2026)) && taskName.size() > 1) << taskName.toStdString();
    EXPECT_TRUE(desktop.Messages.isEmpty()) << desktop.Messages.join("; ").toStdString();
    EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
    EXPECT_EQ(Log().join('\n').toStdString(), log.join('\n').toStdString());
    EXPECT_EQ(frm->Corpus(), corpus);
    ASSERT_NE(frm->ConcSearch(), nullptr);
    EXPECT_EQ(frm->ConcSearch()->HitCount(), hits);
    EXPECT_TRUE(frm->ResultHits.empty());
    EXPECT_EQ(test::ReadAll(folder / "conc.htm"), page);
    EXPECT_EQ(test::Child<QLabel>(*frm, "lbConcPageInfo")->text(), pageInfo);
    EXPECT_FALSE(frm->statusBar()->isVisible());
    EXPECT_TRUE(frm->pgMain->isEnabled());
  }
  // Esc outside a command stops nothing: the next search runs in full.
  QTest::keyClick(frm.get(), Qt::Key_Escape);
  query->setText("and");
  test::Child<QPushButton>(*frm, "btnConcSearch")->click();
  EXPECT_GT(frm->ConcSearch()->HitCount(), 0);
  EXPECT_NE(frm->ConcSearch()->HitCount(), hits);
  EXPECT_TRUE(Log().last().startsWith("#Search:"));
}

// The bar follows the engine's counts; a task of unknown length only shows
// that something runs.
TEST_F(BusyIndicator, TheBarFollowsTheEnginesCounts) {
  frm->Busy().SetStatusDelay(0);
  frm->show();
  auto* task = test::Child<QLabel>(*frm, "lbBusyTask");
  auto* bar = test::Child<QProgressBar>(*frm, "pbBusy");
  TBusyScope busy(frm->Busy());
  EXPECT_TRUE(frm->statusBar()->isVisible());
  {
    TProgress prog(&frm->Busy(), "Searching", 4 * TProgress::kInterval);
    EXPECT_EQ(task->text(), QString("Searching") + QChar(0x2026));
    for (int i = 0; i < 3 * static_cast<int>(TProgress::kInterval); ++i) prog.Step();
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_GE(bar->value(), 0);
    QTest::qWait(30);  // past the pause between two updates
    prog.Report();
    EXPECT_EQ(bar->value(), 750);
  }
  TProgress open(&frm->Busy(), "Collecting files", 0);
  EXPECT_EQ(task->text(), QString("Collecting files") + QChar(0x2026));
  EXPECT_EQ(bar->maximum(), 0);
}

}  // namespace
}  // namespace korvelin
