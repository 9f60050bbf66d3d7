// The Statistics and N-gram List tabs and the sample plot as a user sees
// them, on the sample corpora, at the window's smallest size and a usual one:
// no caption cut short, the pages and pictures in their views. With
// KV_SCREENSHOT_DIR set, each state is saved there as PNG.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

#include "BrowserView.h"
#include "ConcordanceTab.h"
#include "ListModel.h"
#include "NGramTab.h"
#include "NumericEdit.h"
#include "StatisticsTab.h"
#include "UiTestUtil.h"
#include "statistics/NGramList.h"

namespace korvelin {
namespace {

using test::Choose;
using test::SamplesFolder;

constexpr int kWaitMs = 60000;


const QSize kSizes[] = {QSize(819, 614), QSize(1280, 800)};

class ResultTabsShown : public test::TWindowTest {
 protected:
  // The value of a script run in the view's page.
  QVariant Js(TBrowserView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
      result = v;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs)) << script.toStdString();
    return result;
  }
  // Until the script is true in the view's page, then a moment to paint.
  void WaitFor(TBrowserView* view, const QString& script) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Js(view, script).toBool(); }, kWaitMs)) << script.toStdString();
    QTest::qWait(300);
  }
  void Show(QSize size) {
    frm->resize(size);
    frm->show();
    QCoreApplication::processEvents();
    // Layouts asked for while the events above ran are done too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
  QString Name(const char* what, QSize size) const {
    return QString::fromLatin1(what) + QLatin1Char('-') + QString::number(size.width());
  }

  // Table with the distribution, then charts, on the tab as shown.
  void StatisticsShown(const char* language, const QString& query) {
    Load(SamplesFolder(language));
    Search(query, false);
    ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
    W<QPushButton>("btnConcStat")->click();
    auto* view = W<TBrowserView>("wbStat");
    for (const QSize size : kSizes) {
      SCOPED_TRACE(size.width());
      Show(size);
      SetBox("cbxStatShowDist", true);
      W<QPushButton>("btnStatTable")->click();
      ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
      // Every file a column of its own beside the items.
      WaitFor(view, QStringLiteral("document.querySelectorAll('td.k').length > 5 && "
                                   "document.querySelectorAll('a[href^=\"sort:f\"]').length >= 3"));
      EXPECT_EQ(test::BadlyShownControls(*frm->tsStat), "");
      test::SaveScreenshot(*frm, QStringLiteral("stat-table-%1-%2").arg(QLatin1String(language)).arg(size.width()));

      W<QPushButton>("btnStatPlotChart")->click();
      ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
      // Every chart decoded at its full size.
      WaitFor(view, QStringLiteral("document.images.length > 3 && Array.from(document.images)"
                                   ".every(i => i.complete && i.naturalWidth > 0)"));
      EXPECT_TRUE(Js(view, QStringLiteral("Array.from(document.images).every(i => i.width === i.naturalWidth)"))
                      .toBool())
          << "charts shown at their own size, not scaled";
      EXPECT_EQ(test::BadlyShownControls(*frm->tsStat), "");
      test::SaveScreenshot(*frm, QStringLiteral("stat-chart-%1-%2").arg(QLatin1String(language)).arg(size.width()));
    }
  }
};

TEST_F(ResultTabsShown, StatisticsInEnglish) { StatisticsShown("en", QStringLiteral("\\w+ness")); }

TEST_F(ResultTabsShown, StatisticsInChinese) {
  StatisticsShown("zh", QString::fromUtf8("宝玉|黛玉|宝钗|凤姐|贾母|袭人|贾政|王夫人|雨村|士隐"));
}

TEST_F(ResultTabsShown, ALongNGramListAndItsConcordance) {
  Load(SamplesFolder("en"));
  W<QTabWidget>("pgMain")->setCurrentWidget(frm->tsWordlist);
  Choose(W<QComboBox>("cbWLNLen"), QStringLiteral("2"));
  W<QPushButton>("btnWlCount")->click();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  ASSERT_GT(frm->NGramList()->VisibleCount(), 40000);
  auto* list = W<QTableView>("lsvWL");
  for (const QSize size : kSizes) {
    SCOPED_TRACE(size.width());
    Show(size);
    // The head rows and the first items in view, the last reachable.
    EXPECT_EQ(list->rowAt(0), 0);
    EXPECT_EQ(list->model()->index(3, 1).data().toString(), QStringLiteral("of the"));
    EXPECT_EQ(test::BadlyShownControls(*frm->tsWordlist), "");
    for (int c = 0; c < list->model()->columnCount(); ++c)
      EXPECT_GT(list->columnWidth(c),
                list->fontMetrics().horizontalAdvance(list->model()->headerData(c, Qt::Horizontal).toString()))
          << c;
    test::SaveScreenshot(*frm, Name("ngram", size));
    list->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->rowAt(list->viewport()->height() - 2), list->model()->rowCount() - 1);
    list->scrollToTop();
  }
  // The concordance of "of the" below the list.
  emit list->doubleClicked(list->model()->index(3, 1));
  auto* lines = W<TBrowserView>("wbWlLines");
  WaitFor(lines, QStringLiteral("document.querySelectorAll('a').length >= 100"));
  EXPECT_EQ(test::BadlyShownControls(*frm->tsWordlist), "");
  test::SaveScreenshot(*frm, Name("ngram-conc", kSizes[1]));
}

TEST_F(ResultTabsShown, TheSamplePlotBesideItsControls) {
  Load(SamplesFolder("en"));
  Search(QStringLiteral("time"));
  W<QTabWidget>("pgMain")->setCurrentWidget(frm->tsConc);
  W<QCheckBox>("cbxConcEnableSample")->click();
  for (const QSize size : kSizes) {
    SCOPED_TRACE(size.width());
    Show(size);
    W<TNumericEdit>("edtConcSample")->setValue(40);
    W<QPushButton>("btnConcSample")->click();
    ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
    auto* plot = W<QLabel>("imgConcSamplePlot");
    ASSERT_FALSE(plot->pixmap().isNull());
    EXPECT_TRUE(plot->isVisible());
    // Drawn for the label's own size: nothing scaled or cut.
    EXPECT_EQ(plot->pixmap().size(), plot->contentsRect().size());
    WaitFor(W<TBrowserView>("wbConcLines"), QStringLiteral("document.querySelectorAll('tr').length == 40"));
    EXPECT_EQ(test::BadlyShownControls(*frm->tsConc), "");
    test::SaveScreenshot(*frm, Name("sample", size));
  }
}

}  // namespace
}  // namespace korvelin
