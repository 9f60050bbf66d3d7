// The Keyness tab driven as a user drives it: the "Keyness" button of the
// N-gram List tab, the reference list and both sizes, Count, the keywords
// with their scores, sorting by a column head, value and pattern filters
// with Loop and Exclude, a keyword's concordance, saving, and the reset
// when the N-gram list is discarded.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "FilterPanel.h"
#include "KeynessTab.h"
#include "ListModel.h"
#include "NGramTab.h"
#include "NumericEdit.h"
#include "UiTestUtil.h"
#include "corpus/Corpus.h"
#include "keyness/Keyness.h"

namespace korvelin {
namespace {

using test::Choose;
using test::Items;
using test::ReadAll;
using test::TTempDir;
using test::kWordCounts;

const std::map<std::string, int> kFreq = {{"x", 6}, {"b", 5}, {"y", 4}, {"a", 3}, {"e", 1}};
// "zz" is not in the corpus; "a" and "e" are not in the reference list.
const char* const kRef = "x\t10\r\nb\t50\r\nzz\t100\r\ny\t4\r\n";
const std::map<std::string, int> kRefFreq = {{"x", 10}, {"b", 50}, {"y", 4}};
constexpr int64_t kRefSum = 164;

// Log-likelihood of a term's frequencies a and b in corpora of sizes C and
// D (Rayson and Garside 2000, "Comparing corpora using frequency
// profiling"): E1 = C(a+b)/(C+D), E2 = D(a+b)/(C+D),
// LL = 2(a ln(a/E1) + b ln(b/E2)), a term of 0 adding 0.
double LogLikelihood(double a, double b, double C, double D) {
  const double e1 = C * (a + b) / (C + D), e2 = D * (a + b) / (C + D);
  double ll = 0;
  if (a > 0) ll += a * std::log(a / e1);
  if (b > 0) ll += b * std::log(b / e2);
  return 2 * ll;
}

// Pearson's chi-square of the 2x2 table (term, other tokens) x (corpus,
// reference), without continuity correction.
double ChiSquare(double a, double b, double C, double D) {
  const double n = C + D;
  const double observed[4] = {a, b, C - a, D - b};
  const double expected[4] = {C * (a + b) / n, D * (a + b) / n, C * (n - a - b) / n, D * (n - a - b) / n};
  double s = 0;
  for (int i = 0; i < 4; ++i) s += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
  return s;
}

std::string Four(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

class KeynessTab : public test::TWindowTest {
 protected:
  TKeynessTab& Tab() const { return *frm->tsKeyness; }
  TListModel& Model() const { return *Tab().Model(); }
  // The corpus's word list, then "Keyness".
  void Compare() {
    Choose(W<QComboBox>("cbWLNLen"), "1");
    W<QPushButton>("btnWlCount")->click();
    W<QPushButton>("btnWlKeyness")->click();
  }
  std::string RefFile(const std::string& text, const std::string& name = "ref.txt") { return lists.Write(name, text); }
  void LoadRef(const std::string& path) {
    desktop.Files.push_back(QString::fromStdString(path));
    W<QPushButton>("btnKnLoadList")->click();
  }
  void Count() { W<QPushButton>("btnKnCount")->click(); }
  // Row r as the list shows it: term, freq, ref-freq, score (five columns).
  QStringList Row(int r) const {
    QStringList cells;
    for (int c = 1; c < Model().columnCount(); ++c) cells << Model().Text(r, c);
    return cells;
  }
  std::vector<std::string> Terms() const {
    std::vector<std::string> t;
    for (int r = 0; r < Model().rowCount(); ++r) t.push_back(Model().Text(r, 1).toStdString());
    return t;
  }
  void FilterByValue(const QString& column, double minimum, bool loop) {
    FilterListByValue("Kn", column, minimum, loop);
  }
  void FilterByRegex(const QString& pattern, bool loop, bool exclude) {
    FilterListByRegex("Kn", pattern, loop, exclude);
  }
  void ClickHead(const char* view, int section) {
    QHeaderView* head = W<QTableView>(view)->horizontalHeader();
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(section) + 10, head->height() / 2));
  }
  // The window shown (its column heads take clicks), kWordCounts compared with kRef.
  void ShownAndCounted() {
    LoadFiles(kWordCounts);
    frm->resize(1000, 700);
    frm->show();
    Compare();
    LoadRef(RefFile(kRef));
    Count();
    NoErrors();
  }
  void NoErrors() const { ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString(); }
  // Before a reference list is loaded the size box holds a plain 0: black,
  // without a hint, idle.
  void ExpectNoRefSizeYet() const {
    auto* size = W<TNumericEdit>("edtRefCorpusSize");
    EXPECT_EQ(size->value(), 0);
    EXPECT_EQ(size->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(size->toolTip(), "");
    EXPECT_FALSE(size->isEnabled());
  }

  TTempDir lists;
};

// ------------------------------------------------------- count and scores

TEST_F(KeynessTab, KeywordsAreScoredAsTheFormulaAndTheCommandLineScoreThem) {
  LoadFiles(kWordCounts);
  auto* pg = W<QTabWidget>("pgMain");
  EXPECT_FALSE(pg->isTabVisible(pg->indexOf(&Tab())));
  EXPECT_EQ(Items(W<QComboBox>("cbKnMode")), QStringList({"Log-likelihood", "Chi-Square"}));
  Compare();
  NoErrors();
  EXPECT_TRUE(pg->isTabVisible(pg->indexOf(&Tab())));
  EXPECT_EQ(pg->currentWidget(), &Tab());
  // The corpus size (tokens, marks counted) and the hit total, the second chosen.
  EXPECT_EQ(Items(W<QComboBox>("cbCorpusSize")), QStringList({"24", "19"}));
  EXPECT_EQ(W<QComboBox>("cbCorpusSize")->currentText(), "19");
  EXPECT_FALSE(W("btnKnCount")->isEnabled());
  ExpectNoRefSizeYet();

  LoadRef(RefFile(kRef));
  NoErrors();
  EXPECT_EQ(W<QLabel>("lbKnRefList")->text(), "ref.txt");
  EXPECT_EQ(W<TNumericEdit>("edtRefCorpusSize")->value(), kRefSum);
  EXPECT_TRUE(W("btnKnCount")->isEnabled());
  Count();
  NoErrors();

  // Every corpus term, scored with C = 19 and D = 164; "a" and "e", which
  // the reference lacks, with a reference frequency of 0 and an empty cell.
  ASSERT_EQ(Model().rowCount(), 5);
  EXPECT_EQ(Model().headerData(4, Qt::Horizontal).toString(), "Log-likelihood");
  std::vector<std::pair<double, std::string>> expected;
  for (int r = 0; r < Model().rowCount(); ++r) {
    const QStringList row = Row(r);
    const std::string term = row[0].toStdString();
    ASSERT_TRUE(kFreq.count(term)) << term;
    const int b = kRefFreq.count(term) ? kRefFreq.at(term) : 0;
    EXPECT_EQ(row[1].toInt(), kFreq.at(term)) << term;
    EXPECT_EQ(row[2], b == 0 ? QString() : QString::number(b)) << term;
    const double ll = LogLikelihood(kFreq.at(term), b, 19, kRefSum);
    EXPECT_NEAR(row[3].toDouble(), ll, 1e-4) << term;
    EXPECT_GT(ll, 0) << term;
    expected.emplace_back(-std::round(ll * 10000), term);
  }
  // Highest first; equal scores (none here) in term order.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> order;
  for (const auto& [key, term] : expected) order.push_back(term);
  EXPECT_EQ(Terms(), order);
  EXPECT_EQ(W<QLabel>("lbKnInfo")->text(), "5 hit(s).");
  const QStringList e = LastEntry();
  ASSERT_EQ(e.size(), 5);
  EXPECT_EQ(e[0], "#Keyness");
  EXPECT_EQ(e[2], "5 hit(s)");
  EXPECT_EQ(e[3], "Log-likelihood");

  // Chi-square, with the corpus size (24) chosen instead of the hit total.
  Choose(W<QComboBox>("cbKnMode"), "Chi-Square");
  W<QComboBox>("cbCorpusSize")->setCurrentIndex(0);
  Count();
  NoErrors();
  EXPECT_EQ(Model().headerData(4, Qt::Horizontal).toString(), "Chi-Square");
  for (int r = 0; r < Model().rowCount(); ++r) {
    const std::string term = Model().Text(r, 1).toStdString();
    const int b = kRefFreq.count(term) ? kRefFreq.at(term) : 0;
    EXPECT_EQ(Model().Text(r, 4).toStdString(), Four(ChiSquare(kFreq.at(term), b, 24, kRefSum))) << term;
  }

  // The window's saved file equals the command line's for the same settings
  // (log-likelihood, the hit total, the same reference list).
  Choose(W<QComboBox>("cbKnMode"), "Log-likelihood");
  W<QComboBox>("cbCorpusSize")->setCurrentIndex(1);
  Count();
  desktop.SaveNames.push_back(QString::fromStdString(lists / "window.txt"));
  W<QPushButton>("btnKnSave")->click();
  NoErrors();
  const std::string saved = ReadAll(lists / "window.txt");
  EXPECT_EQ(saved.substr(0, saved.find("Term(s)")), "Corpus Size:\t19\r\nRef. Corpus Size:\t164\r\n");
  const std::string cli = std::string(KV_PROGRAM_DIR) + "/korvelin-cli keyness '" + (corpora / "corpus") + "' '" +
                          (lists / "ref.txt") + "' --save '" + (lists / "cli.txt") + "' 2>/dev/null";
  ASSERT_EQ(std::system(cli.c_str()), 0) << cli;
  EXPECT_EQ(ReadAll(lists / "cli.txt"), saved);
  EXPECT_EQ(desktop.Revealed.last(), QString::fromStdString(lists / "window.txt"));
}

TEST_F(KeynessTab, ABadReferenceListAndATypedSizeBelowTheSumAreRefused) {
  LoadFiles(kWordCounts);
  Compare();
  // A first line without a tab: the message, and nothing to count with.
  LoadRef(RefFile("x 10\r\nb\t50\r\n", "bad.txt"));
  EXPECT_EQ(desktop.Errors, QStringList({"The N-gram list was in wrong format!"}));
  EXPECT_EQ(W<QLabel>("lbKnRefList")->text(), "");
  EXPECT_FALSE(W("edtRefCorpusSize")->isEnabled());
  EXPECT_FALSE(W("btnKnCount")->isEnabled());

  // A good list, then a bad one: the good one stays loaded and counts.
  desktop.Errors.clear();
  LoadRef(RefFile(kRef));
  LoadRef(RefFile("x 10\r\n", "bad2.txt"));
  EXPECT_EQ(desktop.Errors, QStringList({"The N-gram list was in wrong format!"}));
  EXPECT_EQ(W<QLabel>("lbKnRefList")->text(), "ref.txt");
  EXPECT_TRUE(W("btnKnCount")->isEnabled());
  desktop.Errors.clear();

  // Below the sum: red, no Count, the loaded size as the hint; a double
  // click puts it back.
  auto* size = W<TNumericEdit>("edtRefCorpusSize");
  size->setValue(100);
  EXPECT_FALSE(W("btnKnCount")->isEnabled());
  EXPECT_EQ(size->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(size->toolTip(), "164");
  QWidget* edit = size->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  QTest::mouseDClick(edit, Qt::LeftButton);
  EXPECT_EQ(size->value(), kRefSum);
  EXPECT_TRUE(W("btnKnCount")->isEnabled());
  EXPECT_EQ(size->palette().color(QPalette::Text), QColor(Qt::black));

  // A larger size is counted with; a smaller one that is still at least the
  // sum is counted with too, not the larger one before it.
  for (const int64_t typed : {int64_t{1000}, int64_t{500}}) {
    size->setValue(static_cast<double>(typed));
    Count();
    NoErrors();
    EXPECT_EQ(Tab().Keyness()->RefCorpusSize(), typed);
    for (int r = 0; r < Model().rowCount(); ++r) {
      const std::string term = Model().Text(r, 1).toStdString();
      const int b = kRefFreq.count(term) ? kRefFreq.at(term) : 0;
      EXPECT_NEAR(Model().Text(r, 4).toDouble(), LogLikelihood(kFreq.at(term), b, 19, double(typed)), 1e-4) << term;
    }
  }

  // A corpus size of 0 or none at all: the messages, no log entry.
  const QStringList log = Log();
  W<QComboBox>("cbCorpusSize")->setEditText("0");
  Count();
  W<QComboBox>("cbCorpusSize")->setEditText("");
  Count();
  ASSERT_EQ(desktop.Errors.size(), 2);
  EXPECT_EQ(desktop.Errors[1], "'' is not a valid integer value");
  EXPECT_EQ(Log(), log);
  EXPECT_FALSE(W("lsvKn")->isEnabled());
}

// ------------------------------------------------ sorting and the columns

TEST_F(KeynessTab, ColumnHeadsSortAndFileCountsAddAColumn) {
  ShownAndCounted();
  ClickHead("lsvKn", 1);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b", "e", "x", "y"}));
  ClickHead("lsvKn", 0);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b", "e", "x", "y"}));
  ClickHead("lsvKn", 2);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a", "e"}));
  // By reference frequency, the absent terms (0) last in term order.
  ClickHead("lsvKn", 3);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"b", "x", "y", "a", "e"}));
  ClickHead("lsvKn", 4);
  for (int r = 1; r < Model().rowCount(); ++r)
    EXPECT_GE(Model().Text(r - 1, 4).toDouble(), Model().Text(r, 4).toDouble()) << r;

  // Rows scored 0 are grey and regular, the others bold in their colours:
  // x is as frequent in both (6 of 24, 41 of 164).
  LoadRef(RefFile("x\t41\r\nb\t50\r\nzz\t73\r\n", "even.txt"));
  W<QComboBox>("cbCorpusSize")->setCurrentIndex(0);
  Count();
  NoErrors();
  ASSERT_EQ(Terms().back(), "x");
  const int x = Model().rowCount() - 1;
  EXPECT_EQ(Model().Text(x, 4), "0.0000");
  const QColor colours[] = {QColor(Qt::black), QColor(Qt::black), QColor(Qt::blue), QColor(0, 128, 255),
                            QColor(Qt::red)};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(Model().index(x, c).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(207, 207, 207)) << c;
    EXPECT_FALSE(Model().index(x, c).data(Qt::FontRole).value<QFont>().bold()) << c;
    EXPECT_EQ(Model().index(0, c).data(Qt::ForegroundRole).value<QBrush>().color(), colours[c]) << c;
    EXPECT_TRUE(Model().index(0, c).data(Qt::FontRole).value<QFont>().bold()) << c;
  }

  // The list saved with its distribution has file counts: with "Save
  // Distribution" the keywords in view show, sort, filter and save them at
  // once, without a new comparison.
  SetBox("cbxWlShowDist", true);
  EXPECT_EQ(Model().columnCount(), 5) << "the list has no file counts yet";
  desktop.SaveNames.push_back(QString::fromStdString(lists / "list.txt"));
  W<QPushButton>("btnWlSave")->click();
  NoErrors();
  ASSERT_EQ(Model().columnCount(), 6);
  EXPECT_EQ(Model().headerData(2, Qt::Horizontal).toString(), "File Count");
  EXPECT_EQ(Items(W<QComboBox>("cbKnFilterType")),
            QStringList({"File Count", "Freq.", "Ref-Freq.", "Log-likelihood"}));
  ClickHead("lsvKn", 2);
  // e is in one file only, the others in both.
  EXPECT_EQ(Terms().back(), "e");
  for (int r = 0; r < Model().rowCount(); ++r)
    EXPECT_EQ(Model().Text(r, 2), Model().Text(r, 1) == "e" ? "1" : "2") << r;
  FilterByValue("File Count", 2, true);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b", "x", "y"}));
  Choose(W<QComboBox>("cbKnFilterType"), "Log-likelihood");
  EXPECT_EQ(W<TNumericEdit>("edtKnFilterMin")->decimals(), 4);
  desktop.SaveNames.push_back(QString::fromStdString(lists / "keywords.txt"));
  W<QPushButton>("btnKnSave")->click();
  NoErrors();
  const std::string saved = ReadAll(lists / "keywords.txt");
  EXPECT_NE(saved.find("Term(s)\tFile Count\tFreq.\tRef-Freq.\tLog-Likelihood\r\na\t2\t3\t"), std::string::npos)
      << saved;
  // Unchecked, the column goes (the saved file keeps what the list has).
  SetBox("cbxWlShowDist", false);
  EXPECT_EQ(Model().columnCount(), 5);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b", "x", "y"}));
}

// ---------------------------------------------------------------- filters

TEST_F(KeynessTab, FiltersWithAndWithoutLoopAndTheSavedFileHoldsTheRowsInView) {
  // The word list keeps "." and "2000" (24 hits); the comparison excludes
  // them, and so does every filter without Loop.
  LoadFiles(kWordCounts);
  SetBox("cbxWLFilterPunc", false);
  SetBox("cbxWLFilterNum", false);
  Compare();
  LoadRef(RefFile(kRef));
  Count();
  NoErrors();
  EXPECT_EQ(Model().rowCount(), 5);
  const std::vector<std::string> byScore = Terms();
  auto inView = [](const std::vector<std::string>& order, auto keep) {
    std::vector<std::string> kept;
    for (const std::string& t : order)
      if (keep(t)) kept.push_back(t);
    return kept;
  };
  // Right after a count no column is chosen: the filter reads the score,
  // to four decimals.
  EXPECT_EQ(W<QComboBox>("cbKnFilterType")->currentIndex(), -1);
  EXPECT_EQ(W<TNumericEdit>("edtKnFilterMin")->decimals(), 4);
  const double yScore = LogLikelihood(4, 4, 24, kRefSum);
  FilterByValue(QString(), yScore + 0.001, true);
  for (int r = 0; r < Model().rowCount(); ++r) EXPECT_GT(Model().Text(r, 4).toDouble(), yScore) << r;
  const std::vector<std::string> kept = Terms();
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "y"), 0);
  ASSERT_FALSE(kept.empty());

  // Loop narrows the list in view; without Loop the filter starts from
  // every term again, less the excluded ones, in the order shown (by score).
  FilterByValue("Freq.", 5, true);
  for (const std::string& t : Terms()) EXPECT_TRUE(t == "x" || t == "b") << t;
  FilterByValue("Freq.", 3, false);
  EXPECT_EQ(Terms(), inView(byScore, [](const std::string& t) { return kFreq.at(t) >= 3; }));
  FilterByRegex("[xb]", true, true);
  EXPECT_EQ(Terms(), inView(byScore, [](const std::string& t) { return t == "y" || t == "a"; }));
  EXPECT_EQ(W<QLabel>("lbKnInfo")->text(), "2 hit(s).");
  // Sorted by frequency, a filter without Loop keeps that order.
  ClickHead("lsvKn", 2);
  FilterByValue("Freq.", 3, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"x", "b", "y", "a"}));
  FilterByRegex("[bx]", true, true);

  // Saved after a filter: the rows in view, in view order.
  ClickHead("lsvKn", 1);
  desktop.SaveNames.push_back(QString::fromStdString(lists / "kept"));
  W<QPushButton>("btnKnSave")->click();
  NoErrors();
  std::istringstream in(ReadAll(lists / "kept.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Term(s)\tFreq.\tRef-Freq.\tLog-Likelihood\r");
  EXPECT_EQ(lines[3], "a\t3\t\t" + Four(LogLikelihood(3, 0, 24, kRefSum)) + "\r");
  EXPECT_EQ(lines[4], "y\t4\t4\t" + Four(yScore) + "\r");

  // A filter that keeps nothing leaves nothing to save; a bad pattern shows
  // its message and the list as it stands.
  FilterByRegex("^q", true, false);
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_FALSE(W("btnKnSave")->isEnabled());
  FilterByRegex("(", false, false);
  EXPECT_EQ(desktop.Errors.size(), 1);
  EXPECT_EQ(Model().rowCount(), 5) << "every term again, as the view holds it";
}

// ------------------------------------------------- a keyword's concordance

TEST_F(KeynessTab, AKeywordsConcordanceShowsItsHitsAfterTheNGramListWasFilteredAndResorted) {
  ShownAndCounted();
  // The N-gram list's own view moves: filtered, then sorted by term.
  auto* pg = W<QTabWidget>("pgMain");
  pg->setCurrentWidget(frm->tsWordlist);
  Choose(W<QComboBox>("cbWlFilterMode"), "by Value");
  W<TNumericEdit>("edtWlFilterMin")->setValue(4);
  W<QPushButton>("btnWlFilter")->click();
  ClickHead("lsvWL", 1);
  ASSERT_EQ(frm->NGramList()->VisibleCount(), 3);

  pg->setCurrentWidget(&Tab());
  for (int r = 0; r < Model().rowCount(); ++r) {
    const std::string term = Model().Text(r, 1).toStdString();
    frm->Guarded([&] { Tab().lsvKnDblClick(Model().index(r, 1)); });
    NoErrors();
    EXPECT_EQ(pg->currentWidget(), frm->tsWordlist) << term;
    EXPECT_FALSE(W("plWlLines")->isHidden()) << term;
    EXPECT_EQ(W<QLabel>("lbWlPageInfo")->text(), QString("%1 hit(s).").arg(kFreq.at(term))) << term;
    // Each row of the page is a hit of this keyword.
    const std::string page = ReadAll(folder / "ngram_conc.htm");
    size_t rows = 0, keys = 0;
    for (size_t p = page.find("<a href="); p != std::string::npos; p = page.find("<a href=", p + 1)) ++rows;
    const std::string key = "<td class=\"c\"><nobr> " + term + " </nobr>";
    for (size_t p = page.find(key); p != std::string::npos; p = page.find(key, p + 1)) ++keys;
    EXPECT_EQ(rows, static_cast<size_t>(kFreq.at(term))) << term;
    EXPECT_EQ(keys, rows) << term;
    pg->setCurrentWidget(&Tab());
  }
}

// ------------------------------------------------ the list goes, the tab too

TEST_F(KeynessTab, ANewNGramListOrCorpusResetsTheTabBeforeTheListIsFreed) {
  LoadFiles(kWordCounts);
  Compare();
  LoadRef(RefFile(kRef));
  Count();
  NoErrors();
  ASSERT_NE(Tab().Keyness(), nullptr);
  bool resetFirst = false;
  QObject::connect(frm.get(), &TfrmMain::NGramListAboutToBeDiscarded, frm.get(), [&] {
    // Connected after the tab: it has let go by now, the list is still here.
    resetFirst = Tab().Keyness() == nullptr && frm->NGramList() != nullptr;
  });
  Choose(W<QComboBox>("cbWLNLen"), "2");
  W<QPushButton>("btnWlCount")->click();
  NoErrors();
  EXPECT_TRUE(resetFirst);
  EXPECT_EQ(Tab().Keyness(), nullptr);
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_FALSE(W("lsvKn")->isEnabled());
  for (const char* name : {"btnKnSave", "btnKnCount", "btnKnLoadList", "edtRefCorpusSize"})
    EXPECT_FALSE(W(name)->isEnabled()) << name;
  EXPECT_TRUE(W("plKnFilter")->isHidden());
  EXPECT_EQ(W<QLabel>("lbKnRefList")->text(), "");

  // The next "Keyness" compares the new list.
  W<QPushButton>("btnWlKeyness")->click();
  LoadRef(RefFile(kRef));
  Count();
  NoErrors();
  EXPECT_GT(Model().rowCount(), 0);
  EXPECT_NE(Model().Text(0, 1).indexOf(' '), -1) << "bigrams";

  // A collocation count that builds its own list discards this one too.
  Search("x");
  W<QPushButton>("btnColCount")->click();
  NoErrors();
  EXPECT_NE(frm->NGramList(), nullptr);
  EXPECT_EQ(Tab().Keyness(), nullptr);
  EXPECT_EQ(Model().rowCount(), 0);

  LoadFiles(kWordCounts, "again");
  EXPECT_EQ(Tab().Keyness(), nullptr);
  auto* pg = W<QTabWidget>("pgMain");
  EXPECT_FALSE(pg->isTabVisible(pg->indexOf(&Tab())));
}

// Chinese terms and reference lists are GBK; the window shows them as text.
TEST_F(KeynessTab, AChineseReferenceListIsReadInTheCorpusCodePage) {
  // "中国人民" over and over, and "中国" in the reference list.
  std::string zh;
  for (int i = 0; i < 10; ++i) zh += "\xd6\xd0\xb9\xfa\xc8\xcb\xc3\xf1";
  LoadFiles({{"zh.txt", zh + "\r\n"}});
  ASSERT_TRUE(frm->Corpus()->Chinese());
  Choose(W<QComboBox>("cbWLNLen"), "2");
  W<QPushButton>("btnWlCount")->click();
  W<QPushButton>("btnWlKeyness")->click();
  LoadRef(RefFile("\xd6\xd0\xb9\xfa\t5\r\n\xc8\xcb\xc3\xf1\t40\r\n"));
  Count();
  NoErrors();
  std::map<std::string, std::string> ref;
  for (int r = 0; r < Model().rowCount(); ++r) ref[Model().Text(r, 1).toStdString()] = Model().Text(r, 3).toStdString();
  EXPECT_EQ(ref["中国"], "5");
  EXPECT_EQ(ref["人民"], "40");
  EXPECT_EQ(ref["国人"], "");
  FilterByRegex(QStringLiteral("^中"), true, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"中国"}));
}

// The tab right after "Keyness", before a reference list is loaded, on the
// sample corpora at the window's smallest size and a usual one: the size box
// as above and no control cut short or laid over another. With
// KV_SCREENSHOT_DIR set, each is saved there as PNG.
TEST_F(KeynessTab, TheTabBeforeAReferenceListAsShown) {
  for (const char* language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    Load(test::SamplesFolder(language));
    ASSERT_NE(frm->Corpus(), nullptr);
    Compare();
    NoErrors();
    for (const QSize size : {QSize(819, 614), QSize(1280, 800)}) {
      frm->resize(size);
      frm->show();
      W<QTabWidget>("pgMain")->setCurrentWidget(&Tab());
      QCoreApplication::processEvents();
      ExpectNoRefSizeYet();
      EXPECT_EQ(test::BadlyShownControls(Tab()), "");
      test::SaveScreenshot(*frm, QStringLiteral("keyness-empty-%1-%2").arg(QLatin1String(language)).arg(size.width()));
    }
  }
}

// The tab with results as a user sees it, on the sample corpora against the
// shared reference word lists, at the window's smallest size and a usual
// one: no control cut short or laid over another. With KV_SCREENSHOT_DIR
// set, each is saved there as PNG.
TEST_F(KeynessTab, TheKeywordsOfTheSamplesAsShown) {
  for (const char* language : {"en", "zh"}) {
    const std::string ref = std::string(KV_CORPORA) + "/wordlists/" + language + "_opensubtitles2018_50k.tsv";
    if (!std::filesystem::exists(ref)) GTEST_SKIP() << "no shared word list " << ref;
    SCOPED_TRACE(language);
    Load(test::SamplesFolder(language));
    ASSERT_NE(frm->Corpus(), nullptr);
    Compare();
    LoadRef(ref);
    Count();
    NoErrors();
    ASSERT_GT(Model().rowCount(), 1000);
    Choose(W<QComboBox>("cbKnFilterMode"), "by Regex");
    for (const QSize size : {QSize(819, 614), QSize(1280, 800)}) {
      frm->resize(size);
      frm->show();
      W<QTabWidget>("pgMain")->setCurrentWidget(&Tab());
      QCoreApplication::processEvents();
      EXPECT_EQ(test::BadlyShownControls(Tab()), "");
      for (int c = 0; c < Model().columnCount(); ++c)
        EXPECT_GT(W<QTableView>("lsvKn")->columnWidth(c),
                  W<QTableView>("lsvKn")->fontMetrics().horizontalAdvance(Model().headerData(c, Qt::Horizontal).toString()))
            << c;
      test::SaveScreenshot(*frm, QStringLiteral("keyness-%1-%2").arg(QLatin1String(language)).arg(size.width()));
    }
  }
}

}  // namespace
}  // namespace korvelin
