// The Statistics tab driven as a user drives it: "Stats." on a search, the
// table and the charts with their pages, file groups, sorting by the column
// heads, the hits behind a clicked number or chart, saving by click, saving
// the table.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "ConcordanceTab.h"
#include "NumericEdit.h"
#include "StatisticsTab.h"
#include "UiTestUtil.h"
#include "query/Search.h"
#include "statistics/Statistics.h"

namespace korvelin {
namespace {

using test::Choose;
using test::Items;
using test::ReadAll;
using test::TTempDir;

// Three files; the hits of "(cat|dog|bird)" in search order are
// 0 cat (a), 1 dog (a), 2 cat (b), 3 dog (b), 4 dog (b), 5 bird (c).
const std::vector<std::pair<std::string, std::string>> kPets = {
    {"a.txt", "the cat sat on the mat\r\nthe dog sat\r\n"},
    {"b.txt", "a cat and a dog\r\nno dog here\r\n"},
    {"c.txt", "the bird sang\r\n"},
};
const QString kPetQuery = QStringLiteral("(cat|dog|bird)");

std::vector<std::string> Matches(const std::string& page, const char* pattern) {
  std::vector<std::string> out;
  auto it = QRegularExpression(QLatin1String(pattern)).globalMatch(QString::fromLatin1(page.c_str()));
  while (it.hasNext()) out.push_back(it.next().captured(1).toStdString());
  return out;
}
// The terms of a table or chart page in row order.
std::vector<std::string> Terms(const std::string& page) { return Matches(page, "<td class=\"k\"><nobr>([^<]*)</nobr>"); }
std::vector<int> HitLinks(const std::string& page) {
  std::vector<int> hits;
  for (const std::string& h : Matches(page, "<a href=\"(\\d+)\">")) hits.push_back(std::stoi(h));
  return hits;
}

class StatisticsTab : public test::TWindowTest {
 protected:
  TStatisticsTab& Tab() const { return *frm->tsStat; }
  QTabWidget* Pages() const { return W<QTabWidget>("pgMain"); }
  void Pets() {
    LoadFiles(kPets);
    Search(kPetQuery, false);
    ASSERT_EQ(frm->ConcSearch()->HitCount(), 6);
  }
  void Stats() { W<QPushButton>("btnConcStat")->click(); }
  void Click(const QString& target) {
    frm->Guarded([&] { Tab().wbStatBeforeNavigate2(target); });
  }
  std::string StatPage() const { return ReadAll(folder / "stat.htm"); }
  std::string CellPage() const { return ReadAll(folder / "stat_conc.htm"); }
  bool LinesOpen() const { return W<QSplitter>("splStat")->sizes().value(1) > 0; }
};

// ------------------------------------------------------------ the table

TEST_F(StatisticsTab, StatsShowsTheTableOf150HitTextsOnOnePage) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += "x w" + std::to_string(1000 + i) + " y\r\n";
  LoadFiles({{"words.txt", text}});
  Search("w\\d+", false);
  ASSERT_EQ(frm->ConcSearch()->HitCount(), 150);
  EXPECT_FALSE(Pages()->isTabVisible(Pages()->indexOf(&Tab())));

  Stats();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_TRUE(Pages()->isTabVisible(Pages()->indexOf(&Tab())));
  EXPECT_EQ(Pages()->currentWidget(), &Tab());
  auto* items = W<QComboBox>("cbStatItemPage");
  EXPECT_EQ(items->count(), 0);
  EXPECT_FALSE(items->isEnabled());
  EXPECT_FALSE(W("cbStatFilePage")->isEnabled());
  EXPECT_EQ(W<QLabel>("lbStatInfo")->text(), "150 item(s).");
  const std::vector<std::string> terms = Terms(StatPage());
  ASSERT_EQ(terms.size(), 150u) << "items 1 to 150 on the page";
  EXPECT_EQ(terms.front(), "w1000");
  EXPECT_EQ(terms.back(), "w1149");
  EXPECT_FALSE(Tab().ChartMode());
  const QStringList e = LastEntry();
  ASSERT_EQ(e.size(), 5) << Log().last().toStdString();
  EXPECT_EQ(e[0], "#Statistics:");
  EXPECT_EQ(e[2], "150 hit(s)");
  EXPECT_EQ(e[3], "Table/by Hits/Word");

  // 250 terms fill a page of 200 and a second one.
  text.clear();
  for (int i = 0; i < 250; ++i) text += "x w" + std::to_string(1000 + i) + " y\r\n";
  LoadFiles({{"words.txt", text}}, "more");
  Search("w\\d+", false);
  Stats();
  EXPECT_EQ(Items(items), QStringList({"1-200", "201-250"}));
  EXPECT_TRUE(items->isEnabled());
  EXPECT_EQ(Terms(StatPage()).size(), 200u);
  Choose(items, "201-250");
  EXPECT_EQ(Terms(StatPage()).size(), 50u);
  EXPECT_EQ(Terms(StatPage()).front(), "w1200");
}

TEST_F(StatisticsTab, ItemsByHitsOrByQueryItemCountAsARecountDoes) {
  Pets();
  Stats();
  // By hit text: dog 3, cat 2, bird 1 (each counted in the files above).
  EXPECT_EQ(Terms(StatPage()), (std::vector<std::string>{"dog", "cat", "bird"}));
  const TStatistics& st = *frm->Statistics();
  std::map<std::string, int> counted;
  for (const auto& [name, text] : kPets)
    for (const char* w : {"cat", "dog", "bird"})
      for (size_t p = text.find(w); p != std::string::npos; p = text.find(w, p + 1)) ++counted[w];
  for (int32_t i = 0; i < st.ItemCount(); ++i) EXPECT_EQ(st.ItemFreq(i), counted[std::string(st.ItemTerm(i))]);

  // By query item: one item, the query; the data type is "-" and idle.
  Choose(W<QComboBox>("cbStatMode"), "by Regex");
  EXPECT_EQ(Items(W<QComboBox>("cbStatDataType")), QStringList({"-"}));
  EXPECT_FALSE(W("cbStatDataType")->isEnabled());
  W<QPushButton>("btnStatTable")->click();
  EXPECT_EQ(frm->Statistics()->ItemCount(), 1);
  EXPECT_EQ(frm->Statistics()->ItemFreq(0), 6);
  EXPECT_EQ(LastEntry().value(3), "Table/by Regex");

  // A new search hides and resets the tab.
  Search("cat", false);
  EXPECT_FALSE(Pages()->isTabVisible(Pages()->indexOf(&Tab())));
  EXPECT_EQ(frm->Statistics(), nullptr);
}

// "by Regex" after a filter or a sample counts the hits in view: the item's
// frequency is the Hit(s) total and its concordance shows those hits only.
TEST_F(StatisticsTab, ByRegexCountsTheHitsInViewAfterAFilterOrASample) {
  Pets();
  Choose(W<QComboBox>("cbStatMode"), "by Regex");
  const std::function<void()> narrowings[] = {
      [&] {
        // Hits with "sat" on their right: cat and dog of a.txt.
        auto* scope = W<QListWidget>("cklConcScope");
        for (int i = 0; i < 3; ++i) scope->item(i)->setCheckState(i == 2 ? Qt::Checked : Qt::Unchecked);
        W<QLineEdit>("edtConcFilter")->setText("sat");
        W<QPushButton>("btnConcFilter")->click();
        ASSERT_EQ(frm->ResultHits, (TIntArr{0, 1}));
      },
      [&] {
        W<QCheckBox>("cbxConcEnableSample")->click();
        W<TNumericEdit>("edtConcSample")->setValue(4);
        W<QPushButton>("btnConcSample")->click();
        ASSERT_EQ(frm->ResultHits.size(), 4u);
      },
  };
  for (const auto& narrow : narrowings) {
    Search(kPetQuery, false);
    narrow();
    ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
    TIntArr inView = frm->ResultHits;
    std::sort(inView.begin(), inView.end());
    Stats();
    const TStatistics& st = *frm->Statistics();
    ASSERT_EQ(st.ItemCount(), 1);
    EXPECT_EQ(st.HitTotal(), static_cast<int64_t>(inView.size()));
    EXPECT_EQ(st.ItemFreq(0), static_cast<int32_t>(inView.size()));
    Click("r0");
    EXPECT_EQ(HitLinks(CellPage()), std::vector<int>(inView.begin(), inView.end()));
  }
}

TEST_F(StatisticsTab, TheDistributionIsOverFilesWithoutSettingsAndOverGroupsWithThem) {
  Pets();
  Stats();
  SetBox("cbxStatShowDist", true);
  W<QPushButton>("btnStatTable")->click();
  EXPECT_EQ(W<QLabel>("lbStatInfo")->text(), "3 item(s) 3 file(s).");
  std::string page = StatPage();
  for (const char* head : {"1. a<", "2. b<", "3. c<"}) EXPECT_NE(page.find(head), std::string::npos) << head;
  // dog: one in a, two in b; cat: one in each of a and b.
  EXPECT_NE(page.find("<a href=\"r2&f1\">2</a>"), std::string::npos) << page;

  // Two groups from a settings file: a.txt and the others (the patterns
  // match the file names without extension).
  const std::string settings = corpora.Write("groups.txt", "^a=First\r\n^[bc]=Rest\r\n");
  W<QCheckBox>("cbxGroupFile")->click();
  desktop.Files.push_back(QString::fromStdString(settings));
  W<QPushButton>("btnLoadGroupInfo")->click();
  W<QPushButton>("btnStatTable")->click();
  EXPECT_EQ(W<QLabel>("lbStatInfo")->text(), "3 item(s) 2 file(s).");
  page = StatPage();
  EXPECT_NE(page.find("1. First"), std::string::npos);
  EXPECT_NE(page.find("2. Rest"), std::string::npos);
  const TStatistics& st = *frm->Statistics();
  ASSERT_EQ(st.NumGroups(), 2);
  // dog (item 2): 1 in a, 2 in the rest.
  EXPECT_EQ(st.ItemGroupFreq(2, 0), 1);
  EXPECT_EQ(st.ItemGroupFreq(2, 1), 2);

  // Sorting by the second group's head keeps the page and orders by it:
  // dog 2, cat 1, bird 1 (ties by term).
  Click("sort:f1");
  EXPECT_EQ(Terms(StatPage()), (std::vector<std::string>{"dog", "bird", "cat"}));
  Click("sort:expr");
  EXPECT_EQ(Terms(StatPage()), (std::vector<std::string>{"bird", "cat", "dog"}));
  Click("sort:freq");
  EXPECT_EQ(Terms(StatPage()), (std::vector<std::string>{"dog", "cat", "bird"}));
}

// ---------------------------------------------------------- cell clicks

TEST_F(StatisticsTab, AClickedCellShowsItsHitsBelowAndAllOpensTheConcordance) {
  Pets();
  Stats();
  SetBox("cbxStatShowDist", true);
  W<QPushButton>("btnStatTable")->click();
  frm->resize(1000, 700);
  frm->show();
  // Items: 0 bird, 1 cat, 2 dog; groups: the files a, b, c.
  const struct {
    const char* link;
    std::vector<int> hits;
  } cases[] = {
      {"r1", {0, 2}},           // cat's frequency
      {"r2&f1", {3, 4}},        // dog in b
      {"f0", {1, 0}},           // every hit in a, item by item as the table lists them
      {"r0", {5}},              // bird
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    Click(QString::fromLatin1(c.link));
    ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
    EXPECT_EQ(HitLinks(CellPage()), c.hits);
    EXPECT_TRUE(LinesOpen());
    EXPECT_EQ(W<QLabel>("lbStatIndexInfo")->text(), QString("%1 hit(s).").arg(c.hits.size()));
    EXPECT_FALSE(W("plStatIndexPageInfo")->isHidden());
    EXPECT_TRUE(W("plStatPageInfo")->isHidden());
  }
  // A click on the free area of the tab closes the pane.
  QTest::mouseClick(&Tab(), Qt::LeftButton, {}, QPoint(Tab().width() - 2, Tab().height() - 2));
  EXPECT_FALSE(LinesOpen());
  EXPECT_FALSE(W("plStatPageInfo")->isHidden());

  // A hit of the pane opens its paragraph on the Concordance tab.
  Click("r1");
  frm->Guarded([&] { Tab().wbStatLinesBeforeNavigate2("2"); });
  EXPECT_EQ(Pages()->currentWidget(), frm->tsConc);
  EXPECT_NE(ReadAll(folder / "para.htm").find("cat"), std::string::npos);

  Pages()->setCurrentWidget(&Tab());
  Click("all");
  EXPECT_EQ(Pages()->currentWidget(), frm->tsConc);
}

// ----------------------------------------------------------------- charts

TEST_F(StatisticsTab, ChartsReplaceEveryOldImageAndNeverFollowALinkedTmp) {
  Pets();
  Stats();
  std::filesystem::create_directories(folder / "tmp");
  std::ofstream(folder / "tmp/r9.jpg") << "old";
  W<QPushButton>("btnStatPlotChart")->click();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_TRUE(Tab().ChartMode());
  EXPECT_FALSE(folder.Has("tmp/r9.jpg")) << "an old image is gone";
  for (const char* image : {"tmp/all.jpg", "tmp/r0.jpg", "tmp/r1.jpg", "tmp/r2.jpg"})
    EXPECT_TRUE(folder.Has(image)) << image;
  EXPECT_NE(StatPage().find("<img src=\"tmp/r1.jpg\"/>"), std::string::npos);
  EXPECT_EQ(LastEntry().value(3), "Plot & Chart/by Hits/Word");

  // "tmp" a link to a folder of the user's: the link goes, the folder and
  // what it holds stay.
  TTempDir mine;
  const std::string kept = mine.Write("keep/precious.jpg", "mine");
  std::filesystem::remove_all(folder / "tmp");
  std::filesystem::create_directory_symlink(mine / "keep", folder / "tmp");
  W<QPushButton>("btnStatPlotChart")->click();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_EQ(ReadAll(kept), "mine");
  EXPECT_FALSE(std::filesystem::exists(mine / "keep/r1.jpg"));
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "tmp"));
  EXPECT_TRUE(folder.Has("tmp/r1.jpg"));

  // Back to the table: the click panel goes.
  W<QPushButton>("btnStatTable")->click();
  EXPECT_FALSE(Tab().ChartMode());
  EXPECT_TRUE(W("plStatClick")->isHidden());
}

TEST_F(StatisticsTab, SaveDataByClickSavesPositionsOrAChartInChartModeOnly) {
  Pets();
  Stats();
  TTempDir out;
  // In table mode the box means nothing: a click shows the hits.
  SetBox("cbxStatShowDist", true);
  W<QPushButton>("btnStatPlotChart")->click();
  SetBox("cbxStatSaveDataByClick", true);
  EXPECT_TRUE(W("rbtnStatLoca")->isEnabled());

  W<QRadioButton>("rbtnStatLoca")->click();
  desktop.SaveNames.push_back(QString::fromStdString(out / "cat"));
  Click("r1");
  EXPECT_EQ(desktop.SaveFiltersOffered.last(), "Text File (*.txt)");
  const std::string positions = ReadAll(out / "cat.txt");
  EXPECT_EQ(positions.substr(0, positions.find("Size:")), "Term:\tcat\r\n") << positions;
  EXPECT_NE(positions.find("Hit:\t2\r\n"), std::string::npos) << positions;
  EXPECT_EQ(desktop.Revealed.last(), QString::fromStdString(out / "cat.txt"));
  EXPECT_FALSE(LinesOpen()) << "no hits shown";

  W<QRadioButton>("rbtnStatPlotChart")->click();
  const struct {
    const char* filter;
    const char* name;
    QSize size;
  } charts[] = {{"Narrow Chart (*.jpg)", "narrow", QSize(120, 40)}, {"Wide Chart (*.jpg)", "wide.JPG", QSize(360, 60)}};
  for (const auto& c : charts) {
    desktop.SaveFilters.push_back(QString::fromLatin1(c.filter));
    desktop.SaveNames.push_back(QString::fromStdString(out / c.name));
    Click("r2&f1");
    const QString written = QString::fromStdString(out / c.name) + ".jpg";
    const QImage chart(written);
    EXPECT_EQ(chart.size(), c.size) << c.name;
    EXPECT_EQ(desktop.Revealed.last(), written);
  }
  EXPECT_EQ(desktop.SaveFiltersOffered.last(), "Narrow Chart (*.jpg);;Wide Chart (*.jpg)");

  // A column head still sorts.
  Click("sort:expr");
  EXPECT_EQ(Terms(StatPage()), (std::vector<std::string>{"bird", "cat", "dog"}));

  // In table mode the same click shows the hits.
  W<QPushButton>("btnStatTable")->click();
  const int saves = static_cast<int>(desktop.SaveFiltersOffered.size());
  Click("r1");
  EXPECT_EQ(desktop.SaveFiltersOffered.size(), saves);
  EXPECT_EQ(HitLinks(CellPage()), (std::vector<int>{0, 2}));
}

// ------------------------------------------------------------------- save

TEST_F(StatisticsTab, TheTableIsSavedWithTxtAddedToAnyOtherExtension) {
  Pets();
  Stats();
  TTempDir out;
  desktop.SaveNames.push_back(QString::fromStdString(out / "result.TXT"));
  W<QPushButton>("btnStatSave")->click();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_FALSE(std::filesystem::exists(out / "result.TXT"));
  const std::string saved = ReadAll(out / "result.TXT.txt");
  EXPECT_EQ(saved.substr(0, saved.find("Size")), "Term(s)\tFreq.\r\n");
  EXPECT_NE(saved.find("dog\t3\r\ncat\t2\r\nbird\t1\r\n"), std::string::npos) << saved;
  EXPECT_EQ(desktop.Revealed, QStringList({QString::fromStdString(out / "result.TXT.txt")}));

  // With the distribution, a column per file.
  SetBox("cbxStatShowDist", true);
  W<QPushButton>("btnStatTable")->click();
  desktop.SaveNames.push_back(QString::fromStdString(out / "dist.txt"));
  W<QPushButton>("btnStatSave")->click();
  const std::string dist = ReadAll(out / "dist.txt");
  EXPECT_EQ(dist.substr(0, dist.find("\r\n")), "Term(s)\tFreq.\tFile Count\ta\tb\tc");
  EXPECT_NE(dist.find("dog\t3\t2\t1\t2\t0\r\n"), std::string::npos) << dist;
}

}  // namespace
}  // namespace korvelin
