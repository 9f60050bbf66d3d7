// Sampling on the Concordance tab driven as a user drives it: the sample
// controls of the settings, a sample of the whole concordance or of a filter
// result, the plots and the larger one opened by a double click.
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <set>

#include "ConcordanceTab.h"
#include "NumericEdit.h"
#include "UiTestUtil.h"
#include "query/Search.h"

namespace korvelin {
namespace {

using test::Choose;
using test::ReadAll;

std::vector<int> PageHits(const std::string& page) {
  std::vector<int> hits;
  auto it = QRegularExpression("<a href=\"(\\d+)\">").globalMatch(QString::fromLatin1(page.c_str()));
  while (it.hasNext()) hits.push_back(it.next().captured(1).toInt());
  return hits;
}

class Sampling : public test::TWindowTest {
 protected:
  // n lines "red|blue wI node": hit i is on line i, the left token red for
  // odd i.
  void Nodes(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::string(i % 2 ? "red" : "blue") + " w" + std::to_string(i) + " node\r\n";
    LoadFiles({{"a.txt", text}});
    Search("node");
    ASSERT_EQ(frm->ConcSearch()->HitCount(), n);
  }
  void EnableSampling(const QString& mode, bool loop) {
    auto* box = W<QCheckBox>("cbxConcEnableSample");
    if (!box->isChecked()) box->click();
    Choose(W<QComboBox>("cbxConcSampleMode"), mode);
    auto* l = W<QCheckBox>("cbxConcSampleLoop");
    if (l->isChecked() != loop) l->click();
  }
  void Sample(int size) {
    W<TNumericEdit>("edtConcSample")->setValue(size);
    W<QPushButton>("btnConcSample")->click();
  }
  QString PageInfo() const { return W<QLabel>("lbConcPageInfo")->text(); }
};

TEST_F(Sampling, TheControlsFollowKwicSamplingAndASearch) {
  Nodes(250);
  EXPECT_TRUE(W("plConcSample")->isHidden());
  EXPECT_FALSE(W<QCheckBox>("cbxConcEnableSample")->isChecked());
  EXPECT_FALSE(W("gbConcSampleMode")->isEnabled());
  EXPECT_EQ(test::Items(W<QComboBox>("cbxConcSampleMode")), QStringList({"Random", "Equal", "Blended"}));
  EnableSampling("Random", true);
  EXPECT_FALSE(W("plConcSample")->isHidden());
  EXPECT_TRUE(W("gbConcSampleMode")->isEnabled());
  auto* size = W<TNumericEdit>("edtConcSample");
  EXPECT_EQ(size->value(), 30);
  EXPECT_EQ(size->maximum(), 250);
  EXPECT_TRUE(W("btnConcSample")->isEnabled());
  size->setValue(0);
  EXPECT_FALSE(W("btnConcSample")->isEnabled());
  // Unticking hides the controls and unticks the sample's Loop.
  W<QCheckBox>("cbxConcEnableSample")->click();
  EXPECT_TRUE(W("plConcSample")->isHidden());
  EXPECT_FALSE(W<QCheckBox>("cbxConcSampleLoop")->isChecked());
}

TEST_F(Sampling, AnEqualSampleBecomesTheResultWithItsPlots) {
  Nodes(250);
  EnableSampling("Equal", false);
  Sample(30);
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  // Every 8th line (250 div 30).
  std::vector<int> expected;
  for (int j = 0; j < 30; ++j) expected.push_back(j * 8);
  EXPECT_EQ(frm->ResultHits, expected);
  EXPECT_EQ(PageHits(ReadAll(folder / "conc.htm")), expected);
  EXPECT_EQ(PageInfo(), "30 hit(s) in 250 result(s).");
  EXPECT_TRUE(W("btnConcSave")->isEnabled());
  EXPECT_TRUE(W("cbxConcLoop")->isEnabled()) << "the filter may narrow the sample";
  const QStringList e = LastEntry();
  ASSERT_EQ(e.size(), 5);
  EXPECT_EQ(e[0], "#Sample:");
  EXPECT_EQ(e[2], "30/250");
  EXPECT_EQ(e[3], "");
  EXPECT_EQ(e[4], "Equal");

  // The small plot beside the controls, the large one captioned.
  auto* image = W<QLabel>("imgConcSamplePlot");
  EXPECT_FALSE(image->isHidden());
  EXPECT_FALSE(image->pixmap().isNull());
  const QImage small(QString::fromStdString(folder / "SamplePlot.jpg"));
  EXPECT_EQ(small.size(), QSize(184, 24) * image->devicePixelRatioF());
  const QImage big(QString::fromStdString(folder / "BigSamplePlot.jpg"));
  EXPECT_EQ(big.size(), QSize(300, 80));
  QTest::mouseDClick(image, Qt::LeftButton);
  EXPECT_EQ(desktop.Pictures, QStringList({QString::fromStdString(folder / "BigSamplePlot.jpg")}));

  // A size above the lines there are is lowered to them; Enter samples.
  EnableSampling("Random", false);
  W<TNumericEdit>("edtConcSample")->setMaximum(1000);
  W<TNumericEdit>("edtConcSample")->setValue(400);
  QTest::keyClick(W("edtConcSample"), Qt::Key_Return);
  EXPECT_EQ(W<TNumericEdit>("edtConcSample")->value(), 250);
  EXPECT_EQ(std::set<int>(frm->ResultHits.begin(), frm->ResultHits.end()).size(), 250u);
  EXPECT_EQ(PageInfo(), "250 hit(s) in 250 result(s).");
  // A change of the size hides the plot.
  W<TNumericEdit>("edtConcSample")->setValue(20);
  EXPECT_TRUE(image->isHidden());
}

TEST_F(Sampling, WithLoopAfterAFilterTheSampleIsDrawnFromTheFilteredLines) {
  Nodes(250);
  W<QListWidget>("cklConcScope")->item(0)->setCheckState(Qt::Checked);
  W<QLineEdit>("edtConcFilter")->setText("red");
  W<QPushButton>("btnConcFilter")->click();
  ASSERT_EQ(frm->ResultHits.size(), 125u);
  EnableSampling("Blended", true);
  Sample(10);
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  ASSERT_EQ(frm->ResultHits.size(), 10u);
  for (const int hit : frm->ResultHits) EXPECT_EQ(hit % 2, 1) << hit << " is not a red line";
  EXPECT_EQ(PageInfo(), "10 hit(s) in 125 result(s).");
  EXPECT_EQ(LastEntry().value(3), "Loop");

  // Without Loop it starts from all the lines again.
  EnableSampling("Equal", false);
  Sample(125);
  EXPECT_EQ(PageInfo(), "125 hit(s) in 250 result(s).");
  EXPECT_EQ(frm->ResultHits.front(), 0);
}

TEST_F(Sampling, OneHitCannotBeSampledAndNothingChanges) {
  LoadFiles({{"a.txt", "just one node here\r\n"}});
  Search("node");
  EnableSampling("Random", false);
  EXPECT_EQ(W<TNumericEdit>("edtConcSample")->value(), 1);
  const QStringList before = Log();
  W<QPushButton>("btnConcSample")->click();
  EXPECT_EQ(desktop.Errors, QStringList({"Input value should be greater than 1!"}));
  EXPECT_EQ(Log(), before);
  EXPECT_TRUE(frm->ResultHits.empty());
  EXPECT_EQ(PageInfo(), "1 hit(s).");
  EXPECT_TRUE(W("btnConcSave")->isEnabled());
  EXPECT_TRUE(W("imgConcSamplePlot")->isHidden());
}

}  // namespace
}  // namespace korvelin
