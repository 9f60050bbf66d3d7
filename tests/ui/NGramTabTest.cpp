// The N-gram List tab driven as a user drives it: counting, the list with its
// totals rows, sorting by a column head, value and pattern filters with Loop
// and Exclude, the concordance of a double-clicked N-gram, saving.
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "ConcordanceTab.h"
#include "ListModel.h"
#include "NGramTab.h"
#include "NumericEdit.h"
#include "UiTestUtil.h"
#include "corpus/Corpus.h"
#include "query/Search.h"
#include "statistics/NGramList.h"

namespace korvelin {
namespace {

using test::Choose;
using test::Items;
using test::ReadAll;
using test::TTempDir;
using test::kWordCounts;

class NGramTab : public test::TWindowTest {
 protected:
  TNGramTab& Tab() const { return *frm->tsWordlist; }
  TListModel& Model() const { return *Tab().Model(); }
  void Count(const char* n = "1") {
    Choose(W<QComboBox>("cbWLNLen"), QString::fromLatin1(n));
    W<QPushButton>("btnWlCount")->click();
  }
  // The terms and frequencies of the list's item rows, in view order.
  std::vector<std::pair<std::string, int>> Rows() const {
    std::vector<std::pair<std::string, int>> rows;
    for (int r = kHead; r < Model().rowCount(); ++r)
      rows.emplace_back(Model().Text(r, 1).toStdString(), Model().Text(r, 2).toInt());
    return rows;
  }
  std::vector<std::string> Terms() const {
    std::vector<std::string> t;
    for (const auto& [term, freq] : Rows()) t.push_back(term);
    return t;
  }
  void FilterByValue(double minimum, bool loop, const QString& type = QStringLiteral("Freq.")) {
    FilterListByValue("Wl", type, minimum, loop);
  }
  void FilterByRegex(const QString& pattern, bool loop, bool exclude) {
    FilterListByRegex("Wl", pattern, loop, exclude);
  }
  void DoubleClick(int row) {
    const QModelIndex index = Model().index(row, 1);
    frm->Guarded([&] { Tab().lsvWLDblClick(index); });
  }

  static constexpr int kHead = TNGramTab::kTotalsRows;
};

// The frequency of every word of the files, counted by splitting them.
std::map<std::string, int> WordCounts(const std::vector<std::pair<std::string, std::string>>& files) {
  std::map<std::string, int> counts;
  for (const auto& [name, text] : files) {
    std::istringstream in(text);
    for (std::string w; in >> w;) ++counts[w];
  }
  return counts;
}

// --------------------------------------------------------------- counting

TEST_F(NGramTab, CountShowsTheListWithItsTotalsAndLogs) {
  LoadFiles(kWordCounts);
  auto* pg = W<QTabWidget>("pgMain");
  EXPECT_TRUE(pg->isTabEnabled(pg->indexOf(&Tab())));
  EXPECT_TRUE(W("plWlFilter")->isHidden());
  EXPECT_FALSE(W("btnWlSave")->isEnabledTo(frm.get()));
  EXPECT_EQ(Items(W<QComboBox>("cbWLNLen")).size(), 10);
  for (const char* name : {"cbxWLFilterPunc", "cbxWLFilterNum"}) EXPECT_TRUE(W<QCheckBox>(name)->isChecked()) << name;
  EXPECT_FALSE(W<QCheckBox>("cbxWlCase")->isChecked());

  Count();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  // Every word that holds no digit or mark, counted by splitting the files.
  std::map<std::string, int> expected = WordCounts(kWordCounts);
  expected.erase("2000");
  expected.erase(".");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), expected.size());
  for (const auto& [term, freq] : rows) EXPECT_EQ(freq, expected[term]) << term;
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a", "e"})) << "by descending frequency";

  // The totals rows: size (tokens, punctuation counted), hits, items.
  const int tokens = [] {
    int n = 0;
    for (const auto& [w, c] : WordCounts(kWordCounts)) n += c;
    return n;
  }();
  EXPECT_EQ(Model().Text(0, 1), "Size");
  EXPECT_EQ(Model().Text(0, 2).toInt(), tokens);
  // The hits of the items left: all but the 3 "." and 2 "2000".
  EXPECT_EQ(Model().Text(1, 1), "Hit(s)");
  EXPECT_EQ(Model().Text(1, 2).toInt(), tokens - 5);
  EXPECT_EQ(Model().Text(2, 1), "Item(s)");
  EXPECT_EQ(Model().Text(2, 2), "5");
  EXPECT_EQ(Model().Text(0, 0), "");
  EXPECT_EQ(Model().Text(3, 0), "1");
  EXPECT_EQ(Model().headerData(1, Qt::Horizontal).toString(), "Term(s)");

  // Their colours come from the model: silver and bold, a colour per row;
  // the items' terms black and their frequencies blue, both bold.
  const QColor heads[] = {QColor(128, 0, 64), QColor(94, 0, 187), QColor(64, 128, 0)};
  for (int r = 0; r < 3; ++r) {
    const QModelIndex cell = Model().index(r, 2);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 192)) << r;
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color(), heads[r]) << r;
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold()) << r;
  }
  EXPECT_EQ(Model().index(4, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
  EXPECT_EQ(Model().index(4, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
  EXPECT_EQ(Model().index(4, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
  EXPECT_TRUE(Model().index(4, 1).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(Model().index(4, 0).data(Qt::FontRole).value<QFont>().bold());

  const QStringList e = LastEntry();
  ASSERT_EQ(e.size(), 5) << Log().last().toStdString();
  EXPECT_EQ(e[0], "#1-GramList:");
  EXPECT_EQ(e[2], "5 hit(s)");
  EXPECT_EQ(e[3], "Word/N-Length=1");
  EXPECT_FALSE(W("plWlFilter")->isHidden());
  EXPECT_TRUE(W("btnWlSave")->isEnabled());
  EXPECT_FALSE(W("cbWlItemPage")->isEnabled());
  EXPECT_TRUE(W("btnWlKeyness")->isEnabled());

  // A click on the Term(s) head sorts by term, on Freq. by frequency, on No.
  // not at all.
  frm->resize(1000, 700);
  frm->show();
  pg->setCurrentWidget(&Tab());
  QHeaderView* head = W<QTableView>("lsvWL")->horizontalHeader();
  auto clickHead = [&](int section) {
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(section) + 10, head->height() / 2));
  };
  FilterByValue(4, true);
  clickHead(1);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"b", "x", "y"}));
  clickHead(0);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"b", "x", "y"}));
  clickHead(2);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y"}));
  EXPECT_EQ(Rows().front().second, 6);
}

TEST_F(NGramTab, AListWithoutAWindowOfNTokensSaysSoAndLogsNothing) {
  LoadFiles({{"short.txt", "one two\r\nthree\r\nfour five\r\n"}});
  const QStringList before = Log();
  Count("3");
  EXPECT_EQ(desktop.Errors, QStringList({"No hit returned!"}));
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_TRUE(W("plWlFilter")->isHidden());
  EXPECT_TRUE(frm->isEnabled());
}

TEST_F(NGramTab, BigramsOfRawChineseRunTogetherAndAPatternMatchesThemAsTyped) {
  // "中国人民" (China's people) over and over, in GBK: the bigrams are
  // character pairs, "中国" the most frequent.
  std::string zh;
  for (int i = 0; i < 10; ++i) zh += "\xd6\xd0\xb9\xfa\xc8\xcb\xc3\xf1";
  zh += "\xd6\xd0\xb9\xfa\r\n";
  LoadFiles({{"zh.txt", zh + zh + zh}});
  ASSERT_TRUE(frm->Corpus()->Chinese());
  Count("2");
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_EQ(Terms().front(), "中国");
  FilterByRegex(QStringLiteral("中国"), true, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"中国"}));
}

// ---------------------------------------------------------------- filters

TEST_F(NGramTab, ValueFiltersNarrowTheListWithLoopAndStartAgainWithout) {
  LoadFiles(kWordCounts);
  Count();
  FilterByValue(5, true);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b"}));
  EXPECT_EQ(Model().Text(2, 2), "2") << "Item(s)";
  // With Loop the second filter narrows the first result.
  FilterByValue(3, true);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b"}));
  // Without, it starts from the whole list again, in the order shown (by
  // frequency): every item of 3 or more, and still none that the exclusion
  // removes ("." 3 times).
  FilterByValue(3, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a"}));
  // Sorted by term, and back by frequency: each order is kept.
  QHeaderView* head = W<QTableView>("lsvWL")->horizontalHeader();
  emit head->sectionClicked(1);
  FilterByValue(3, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b", "x", "y"}));
  emit head->sectionClicked(2);
  FilterByValue(3, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a"}));
  EXPECT_TRUE(W("btnWlSave")->isEnabled());
  // Nothing left: the list shows its totals only and cannot be saved.
  FilterByValue(100, true);
  EXPECT_EQ(Model().rowCount(), 3);
  EXPECT_FALSE(W("btnWlSave")->isEnabled());
}

TEST_F(NGramTab, PatternFiltersKeepOrExcludeAndTheExclusionSurvivesAFilterWithoutLoop) {
  LoadFiles(kWordCounts);
  Count();
  FilterByRegex("[xb]", true, true);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"y", "a", "e"}));
  EXPECT_EQ(W<QLineEdit>("edtWlFilterExpr")->palette().color(QPalette::Text), QColor(Qt::red));
  // Without Loop from the whole list again, by frequency as shown: "." and
  // "2000" stay out.
  FilterByRegex(".", false, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a", "e"}));
  FilterByRegex("^[0-9.]", false, false);
  EXPECT_TRUE(Terms().empty());

  // With the boxes unchecked a new count keeps digits and marks.
  SetBox("cbxWLFilterPunc", false);
  SetBox("cbxWLFilterNum", false);
  Count();
  FilterByRegex("^[0-9.]", true, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{".", "2000"}));

  // A pattern the engine refuses: its message, and the list as it stands.
  Count();
  FilterByRegex("(", true, false);
  ASSERT_EQ(desktop.Errors.size(), 1);
  EXPECT_EQ(Terms().size(), 7u);
}

// ------------------------------------------------------- concordance below

TEST_F(NGramTab, ADoubleClickedNGramShowsItsHitsAndTheTotalsRowsShowNothing) {
  LoadFiles(kWordCounts);
  frm->resize(1000, 700);
  frm->show();
  Count("2");
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  for (int row = 0; row < 3; ++row) DoubleClick(row);
  EXPECT_FALSE(folder.Has("ngram_conc.htm"));
  EXPECT_TRUE(W("plWlLines")->isHidden());
  EXPECT_EQ(W<QLabel>("lbWlPageInfo")->text(), "");

  // The first item, each of its hits a row of the page.
  DoubleClick(3);
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_FALSE(W("plWlLines")->isHidden());
  EXPECT_EQ(W<QLabel>("lbWlPageInfo")->text(), QString("%1 hit(s).").arg(Model().Text(3, 2)));
  const std::string page = ReadAll(folder / "ngram_conc.htm");
  size_t rows = 0;
  for (size_t p = page.find("<a href="); p != std::string::npos; p = page.find("<a href=", p + 1)) ++rows;
  EXPECT_EQ(rows, static_cast<size_t>(Model().Text(3, 2).toInt()));
  EXPECT_FALSE(W("cbWlItemPage")->isEnabled()) << "fewer than 100 hits";

  // A totals row clears the pane's page controls.
  DoubleClick(1);
  EXPECT_EQ(W<QLabel>("lbWlPageInfo")->text(), "");
  EXPECT_EQ(W<QComboBox>("cbWlItemPage")->count(), 0);

  // A hit's paragraph opens on the Concordance tab.
  DoubleClick(3);
  const std::string first = page.substr(page.find("<a href=\"") + 9);
  frm->Guarded([&] { Tab().wbWlLinesBeforeNavigate2(QString::fromStdString(first.substr(0, first.find('"')))); });
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  EXPECT_EQ(W<QTabWidget>("pgMain")->currentWidget(), frm->tsConc);
  EXPECT_TRUE(folder.Has("para.htm"));
}

// ------------------------------------------------------------------- save

TEST_F(NGramTab, SavedWithTheDistributionWhichThenFeedsTheValueFilter) {
  LoadFiles(kWordCounts);
  Count();
  TTempDir out;
  SetBox("cbxWlShowDist", true);
  EXPECT_EQ(Items(W<QComboBox>("cbWlFilterType")), QStringList({"Freq."})) << "no distribution before a save";

  desktop.SaveNames.push_back(QString::fromStdString(out / "list.TXT"));
  W<QPushButton>("btnWlSave")->click();
  ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  const std::string saved = ReadAll(out / "list.TXT.txt");
  std::istringstream lines(saved);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "Term(s)\tFreq.\tFile Count\tTF-IDF\tone\ttwo\r");
  for (int i = 0; i < 4; ++i) std::getline(lines, line);
  // x: 4 in one, 2 in two.
  EXPECT_TRUE(std::regex_match(line, std::regex("x\t6\t2\t-?[0-9]+\\.[0-9]{4}\t4\t2\r"))) << line;
  EXPECT_EQ(desktop.Revealed.last(), QString::fromStdString(out / "list.TXT.txt"));
  EXPECT_EQ(Terms().size(), 5u) << "the list in view stays as it was";

  SetBox("cbxWlShowDist", false);
  SetBox("cbxWlShowDist", true);
  EXPECT_EQ(Items(W<QComboBox>("cbWlFilterType")), QStringList({"Freq.", "File Count", "TF-IDF", "one Freq.", "two Freq."}));
  // e only in one, the others in both.
  FilterByValue(1, true, "two Freq.");
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a"}));
  FilterByValue(2, false, "File Count");
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a"}));
  Choose(W<QComboBox>("cbWlFilterType"), "TF-IDF");
  EXPECT_EQ(W<TNumericEdit>("edtWlFilterMin")->decimals(), 4);

  // Saved without the distribution: the head, three totals, the items.
  SetBox("cbxWlShowDist", false);
  desktop.SaveNames.push_back(QString::fromStdString(out / "plain.txt"));
  W<QPushButton>("btnWlSave")->click();
  EXPECT_EQ(ReadAll(out / "plain.txt").substr(0, 15), "Term(s)\tFreq.\r\n");
}

// A new count or a new corpus lets go of the list first, telling whatever
// reads it.
TEST_F(NGramTab, WhoeverReadsTheListHearsBeforeItIsDiscarded) {
  LoadFiles(kWordCounts);
  Count();
  const TNGramListOper* before = frm->NGramList();
  ASSERT_NE(before, nullptr);
  int heard = 0;
  bool listStillThere = false;
  QObject::connect(frm.get(), &TfrmMain::NGramListAboutToBeDiscarded, frm.get(), [&] {
    ++heard;
    listStillThere = frm->NGramList() != nullptr;
  });
  Count("2");
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(listStillThere);
  LoadFiles(kWordCounts, "again");
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(frm->NGramList(), nullptr);
  EXPECT_EQ(Model().rowCount(), 0);
}

// Ctrl+S saves the list, Ctrl+F goes to the filter box in view.
TEST_F(NGramTab, CtrlSSavesAndCtrlFGoesToTheFilterBoxInView) {
  LoadFiles(kWordCounts);
  frm->show();
  frm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  W<QTabWidget>("pgMain")->setCurrentWidget(&Tab());
  Count();
  auto key = [&](Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frm.get(), k, Qt::ControlModifier);
  };
  key(Qt::Key_F);
  EXPECT_EQ(QApplication::focusWidget(), W("edtWlFilterMin"));
  Choose(W<QComboBox>("cbWlFilterMode"), "by Regex");
  W("lsvWL")->setFocus();
  key(Qt::Key_F);
  EXPECT_EQ(QApplication::focusWidget(), W("edtWlFilterExpr"));

  TTempDir out;
  desktop.SaveNames.push_back(QString::fromStdString(out / "keys.txt"));
  key(Qt::Key_S);
  EXPECT_TRUE(desktop.SaveNames.empty());
  EXPECT_TRUE(std::filesystem::exists(out / "keys.txt"));
}

}  // namespace
}  // namespace korvelin
