// The Collocation & Colligation tab driven as a user drives it: the measure
// and span controls, "Coll." from the Concordance and Statistics tabs, the
// count against a recount of the files and against korvelin-cli colloc, the
// N-gram list cache, counting by a regex list, filters with Loop and
// Exclude, sorting, the concordance of a collocate and saving.
#include <QBrush>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "CollocationTab.h"
#include "ConcordanceTab.h"
#include "ListModel.h"
#include "MainWindow.h"
#include "NGramTab.h"
#include "NumericEdit.h"
#include "StatisticsTab.h"
#include "UiTestUtil.h"
#include "collocation/Measures.h"
#include "corpus/Corpus.h"
#include "foundation/CodePage.h"
#include "query/Search.h"
#include "statistics/NGramList.h"
#include "statistics/Statistics.h"

namespace korvelin {
namespace {

using test::Choose;
using test::Items;
using test::ReadAll;
using test::TTempDir;

using TFiles = std::vector<std::pair<std::string, std::string>>;

// Words around "x" at known distances; "7" and "." are left out of the rows
// by the punctuation and number exclusion but counted in the corpus size.
const TFiles kFiles = {
    {"one.txt", "a x b c x d\r\nb b x a e\r\nc d e f\r\n"},
    {"two.txt", "x a b 7 x .\r\ne x b\r\nf a b\r\n"},
};

struct TRecount {
  std::map<std::string, int> Window;  // occurrences within the spans of the node
  std::map<std::string, int> Corpus;  // occurrences in the corpus
  int64_t Tokens = 0;
  int64_t Node = 0;
};

// The collocates of node counted by splitting the lines of the files.
TRecount Recount(const TFiles& files, const std::string& node, int left, int right) {
  TRecount r;
  for (const auto& [name, text] : files) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      std::vector<std::string> t;
      for (std::string w; in >> w;) t.push_back(w);
      r.Tokens += static_cast<int64_t>(t.size());
      for (const std::string& w : t) ++r.Corpus[w];
      for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[static_cast<size_t>(i)] != node) continue;
        ++r.Node;
        for (int j = std::max(0, i - left); j < i; ++j) ++r.Window[t[static_cast<size_t>(j)]];
        for (int j = i + 1; j <= std::min(static_cast<int>(t.size()) - 1, i + right); ++j)
          ++r.Window[t[static_cast<size_t>(j)]];
      }
    }
  }
  return r;
}

struct TRow {
  std::string Term;
  int Coll = 0;
  int Conc = 0;
  std::string Score;
  bool operator==(const TRow&) const = default;
};

// "0" to hi, as a span list offers them.
QStringList Numbers(int hi) {
  QStringList items;
  for (int i = 0; i <= hi; ++i) items << QString::number(i);
  return items;
}

class CollTab : public test::TWindowTest {
 protected:
  TCollocationTab& Tab() const { return *frm->tsCol; }
  TListModel& Model() const { return *Tab().Model(); }
  QTabWidget* Pages() const { return W<QTabWidget>("pgMain"); }
  bool TabShown() const { return Pages()->isTabVisible(Pages()->indexOf(&Tab())); }
  void Errorless() const { ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString(); }

  std::vector<TRow> Rows() const {
    std::vector<TRow> rows;
    for (int r = 0; r < Model().rowCount(); ++r)
      rows.push_back({Model().Text(r, 1).toStdString(), Model().Text(r, 2).toInt(), Model().Text(r, 3).toInt(),
                      Model().Text(r, 4).toStdString()});
    return rows;
  }
  std::vector<std::string> Terms() const {
    std::vector<std::string> t;
    for (const TRow& row : Rows()) t.push_back(row.Term);
    return t;
  }
  void Spans(const char* left, const char* right) {
    Choose(W<QComboBox>("cbColLeftSpan"), left);
    Choose(W<QComboBox>("cbColRightSpan"), right);
  }
  void FilterByValue(const QString& type, double minimum, bool loop) { FilterListByValue("Col", type, minimum, loop); }
  void FilterByRegex(const QString& pattern, bool loop, bool exclude) {
    FilterListByRegex("Col", pattern, loop, exclude);
  }
  void DoubleClick(int row) {
    const QModelIndex index = Model().index(row, 1);
    frm->Guarded([&] { Tab().lsvColDblClick(index); });
  }
  std::set<std::string> CacheFiles() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder / "cache")) {
      const std::string name = e.path().filename().string();
      if (name.size() > 5 && name.substr(name.size() - 5) == "].txt") names.insert(name);
    }
    return names;
  }
  // The rows the recount gives, without punctuation and numbers, each scored
  // by the measure from the recounted frequencies.
  std::vector<TRow> Expected(const TRecount& r, int left, int right, uint8_t measure, bool countSpan) const {
    TColBaseInfo base;
    base.CorpusSize = r.Tokens;
    base.NodeFreq = r.Node;
    base.SpanSize = left + right;
    std::vector<TRow> rows;
    for (const auto& [term, conc] : r.Window) {
      if (term == "." || term == "7") continue;
      TColData row;
      row.Term = term;
      row.ConcFreq = conc;
      row.CollFreq = r.Corpus.at(term);
      rows.push_back({term, row.CollFreq, conc, FormatFloat4(CalcCollMeasure(measure, row, base, countSpan))});
    }
    return rows;
  }
};

std::vector<TRow> Sorted(std::vector<TRow> rows) {
  std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Term < b.Term; });
  return rows;
}

// ------------------------------------------------------------ the settings

TEST_F(CollTab, MeasureListAndCountSpanFollowTheMeasure) {
  LoadFiles(kFiles);
  auto* mode = W<QComboBox>("cbColMode");
  EXPECT_EQ(Items(mode), QStringList({"MI", "MI3", "Dice", "T-Score", "Z-Score", "Log-Log", "Log-likelihood"}));
  EXPECT_EQ(mode->currentIndex(), 6);
  EXPECT_TRUE(W("cbxColSpan")->isHidden());
  EXPECT_FALSE(W<QCheckBox>("cbxColSpan")->isChecked());
  for (const char* name : {"cbxColFilterPunc", "cbxColFilterNum"}) EXPECT_TRUE(W<QCheckBox>(name)->isChecked()) << name;
  EXPECT_EQ(W<QCheckBox>("cbxColFilterPunc")->text(), "Filter Punctuations ");
  EXPECT_FALSE(TabShown()) << "hidden until a count";
  EXPECT_EQ(Pages()->tabText(Pages()->indexOf(&Tab())), "Collocation && Colligation");

  // Dice and log-likelihood have no span to scale by; the others show the
  // box checked, even after the user unchecked it.
  const std::vector<std::pair<QString, bool>> cases = {{"MI", true},      {"Dice", false},   {"MI3", true},
                                                       {"T-Score", true}, {"Z-Score", true}, {"Log-likelihood", false},
                                                       {"Log-Log", true}};
  for (const auto& [label, shown] : cases) {
    auto* span = W<QCheckBox>("cbxColSpan");
    span->setChecked(false);
    Choose(mode, label);
    EXPECT_EQ(!span->isHidden(), shown) << label.toStdString();
    if (shown) {
      EXPECT_TRUE(span->isChecked()) << label.toStdString();
    }
    EXPECT_EQ(Items(W<QComboBox>("cbColFilterType")), QStringList({label, "Conc-Freq.", "Coll-Freq."}));
  }
}

TEST_F(CollTab, BothSpansZeroDisableCountAndTheLengthFollowsTheLargerSpan) {
  LoadFiles(kFiles);
  EXPECT_EQ(Items(W<QComboBox>("cbColLeftSpan")), QStringList({"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(W<QComboBox>("cbColLeftSpan")->currentText(), "0");
  EXPECT_EQ(W<QComboBox>("cbColRightSpan")->currentText(), "1");
  EXPECT_EQ(Items(W<QComboBox>("cbColNLen")), QStringList({"1"}));

  Spans("0", "0");
  for (const char* name : {"btnColCount", "cbxColByExpr", "cbColNLen"})
    EXPECT_FALSE(W(name)->isEnabled()) << name;
  EXPECT_EQ(Items(W<QComboBox>("cbColNLen")), QStringList({"0"}));

  Spans("3", "2");
  for (const char* name : {"btnColCount", "cbxColByExpr", "cbColNLen"})
    EXPECT_TRUE(W(name)->isEnabled()) << name;
  EXPECT_EQ(Items(W<QComboBox>("cbColNLen")), QStringList({"1", "2", "3"}));
  EXPECT_EQ(W<QComboBox>("cbColNLen")->currentText(), "1");

  // The concordance's spans bound these.
  Choose(W<QComboBox>("cbConcLeftSpan"), "2");
  EXPECT_EQ(Items(W<QComboBox>("cbColLeftSpan")), QStringList({"0", "1", "2"}));
  EXPECT_EQ(W<QComboBox>("cbColLeftSpan")->currentText(), "0");
  Choose(W<QComboBox>("cbConcRightSpan"), "0");
  EXPECT_EQ(Items(W<QComboBox>("cbColRightSpan")), QStringList({"0"}));
  EXPECT_FALSE(W("btnColCount")->isEnabled()) << "both spans 0 again";
  Choose(W<QComboBox>("cbConcRightSpan"), "4");
  EXPECT_EQ(W<QComboBox>("cbColRightSpan")->currentText(), "1");
  EXPECT_TRUE(W("btnColCount")->isEnabled());
}

// A concordance's contexts are cut once, with its search's spans: the span
// lists offer no more, and a new search cut wider offers its spans.
TEST_F(CollTab, TheSpanListsOfferOnlyWhatTheConcordanceWasCutWith) {
  auto countedWith = [&](int left, int right) {
    Errorless();
    EXPECT_EQ(LastEntry().value(3), QString("Word/Span=%1,%2/N-Length=1").arg(left).arg(right));
    EXPECT_EQ(Sorted(Rows()), Expected(Recount(kFiles, "x", left, right), left, right, cmLogLikelihood, false));
  };
  LoadFiles(kFiles);
  Search("x");  // cut with 5 and 5
  Choose(W<QComboBox>("cbConcLeftSpan"), "8");
  Choose(W<QComboBox>("cbConcRightSpan"), "10");
  EXPECT_EQ(Items(W<QComboBox>("cbColLeftSpan")), Numbers(5));
  EXPECT_EQ(Items(W<QComboBox>("cbColRightSpan")), Numbers(5));
  Spans("5", "5");
  W<QPushButton>("btnConcCol")->click();
  countedWith(5, 5);

  // Searched again with 8 and 10: offered, the choices kept.
  Search("x");
  EXPECT_EQ(Items(W<QComboBox>("cbColLeftSpan")), Numbers(8));
  EXPECT_EQ(Items(W<QComboBox>("cbColRightSpan")), Numbers(10));
  EXPECT_EQ(W<QComboBox>("cbColLeftSpan")->currentText(), "5");
  EXPECT_EQ(W<QComboBox>("cbColRightSpan")->currentText(), "5");
  Spans("8", "10");
  W<QPushButton>("btnConcCol")->click();
  countedWith(8, 10);

  // Narrowed, a collocate's concordance shown with the narrow side, widened
  // again: the count takes the span chosen.
  Choose(W<QComboBox>("cbConcLeftSpan"), "3");
  EXPECT_EQ(Items(W<QComboBox>("cbColLeftSpan")), Numbers(3));
  DoubleClick(0);
  Errorless();
  Choose(W<QComboBox>("cbConcLeftSpan"), "8");
  Spans("8", "10");
  W<QPushButton>("btnColCount")->click();
  countedWith(8, 10);
}

// ---------------------------------------------------------------- counting

TEST_F(CollTab, CollFromTheConcordanceCountsWhatARecountOfTheFilesGives) {
  LoadFiles(kFiles);
  Search("x");
  Spans("2", "2");
  EXPECT_TRUE(W("btnConcCol")->isEnabled());
  W<QPushButton>("btnConcCol")->click();
  Errorless();
  EXPECT_TRUE(TabShown());
  EXPECT_EQ(Pages()->currentWidget(), &Tab());

  const TRecount recount = Recount(kFiles, "x", 2, 2);
  const std::vector<TRow> rows = Rows();
  EXPECT_EQ(Sorted(rows), Expected(recount, 2, 2, cmLogLikelihood, false));
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_GE(std::stod(rows[i - 1].Score), std::stod(rows[i].Score)) << "by score, highest first";
  EXPECT_EQ(Model().headerData(4, Qt::Horizontal).toString(), "Log-likelihood");
  EXPECT_EQ(Model().headerData(2, Qt::Horizontal).toString(), "Coll-Freq.");
  EXPECT_EQ(Model().Text(0, 0), "1");
  // Scores above 0 red, others grey.
  for (int r = 0; r < Model().rowCount(); ++r) {
    const QColor colour = Model().data(Model().index(r, 4), Qt::ForegroundRole).value<QBrush>().color();
    EXPECT_EQ(colour, std::stod(rows[static_cast<size_t>(r)].Score) > 0 ? QColor(Qt::red) : QColor(207, 207, 207));
  }

  EXPECT_EQ(W<QLabel>("lbColInfo")->text(),
            QString("[Corpus Size]=%1    [Node-Freq.]=%2    [Search Term]=x     %3 hit(s).")
                .arg(recount.Tokens)
                .arg(recount.Node)
                .arg(rows.size()));
  EXPECT_EQ(LastEntry().value(0), "#Coll.:");
  EXPECT_EQ(LastEntry().value(2), QString("%1 hit(s)").arg(rows.size()));
  EXPECT_EQ(LastEntry().value(3), "Word/Span=2,2/N-Length=1");
  EXPECT_EQ(LastEntry().value(4), "Log-likelihood");
  EXPECT_TRUE(W("btnColSave")->isEnabled());
  EXPECT_FALSE(W("plColFilter")->isHidden());

  // The window's file equals the command line's for the same settings.
  TTempDir out;
  desktop.SaveNames.push_back(QString::fromStdString(out / "coll.TXT"));
  W<QPushButton>("btnColSave")->click();
  Errorless();
  EXPECT_EQ(desktop.Revealed.last(), QString::fromStdString(out / "coll.TXT.txt"));
  const std::string cmd = std::string(KV_PROGRAM_DIR) + "/korvelin-cli colloc '" + (corpora / "corpus") +
                          "' x --spans 2,2 --save '" + (out / "cli.txt") + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(ReadAll(out / "coll.TXT.txt"), ReadAll(out / "cli.txt"));

  // Each measure of the list scores by its own formula, the span counted
  // where the measure offers it.
  const std::vector<std::pair<QString, uint8_t>> measures = {
      {"MI", cmMI},           {"MI3", cmMI3},       {"Dice", cmDice},          {"T-Score", cmTScore},
      {"Z-Score", cmZScore}, {"Log-Log", cmLogLog}, {"Log-likelihood", cmLogLikelihood}};
  for (const auto& [label, measure] : measures) {
    Choose(W<QComboBox>("cbColMode"), label);
    W<QPushButton>("btnColCount")->click();
    Errorless();
    const bool countSpan = measure != cmDice && measure != cmLogLikelihood;
    EXPECT_EQ(Sorted(Rows()), Expected(recount, 2, 2, measure, countSpan)) << label.toStdString();
    EXPECT_EQ(Model().headerData(4, Qt::Horizontal).toString(), label);
    EXPECT_EQ(LastEntry().value(4), label);
  }
  Choose(W<QComboBox>("cbColMode"), "MI");
  W<QPushButton>("btnColCount")->click();

  // "Coll." of the Statistics tab runs the Concordance tab's.
  W<QPushButton>("btnConcStat")->click();
  Errorless();
  ASSERT_EQ(Pages()->currentWidget(), frm->tsStat);
  const int entries = Log().size();
  W<QPushButton>("btnStatCol")->click();
  Errorless();
  EXPECT_EQ(Pages()->currentWidget(), &Tab());
  EXPECT_EQ(Log().size(), entries + 1);
  EXPECT_EQ(Sorted(Rows()), Expected(recount, 2, 2, cmMI, true));

  // A new search hides the tab and frees its counter.
  Search("b");
  EXPECT_FALSE(TabShown());
  EXPECT_EQ(frm->Colligate(), nullptr);
  EXPECT_EQ(Model().rowCount(), 0);
}

TEST_F(CollTab, CacheIsReusedAndAnotherCaseOrLengthUsesAnotherFile) {
  LoadFiles(kFiles);
  Search("x");
  Spans("2", "2");
  // The N-gram List tab's list, and whatever reads it, goes only when the
  // count builds a list of its own.
  W<QPushButton>("btnWlCount")->click();
  Errorless();
  const TNGramListOper* own = frm->NGramList();
  ASSERT_NE(own, nullptr);
  int discards = 0;
  bool listThereWhenTold = false;
  QObject::connect(frm.get(), &TfrmMain::NGramListAboutToBeDiscarded, [&] {
    ++discards;
    listThereWhenTold = frm->NGramList() != nullptr;
  });

  W<QPushButton>("btnColCount")->click();
  Errorless();
  const std::set<std::string> first = CacheFiles();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first.begin()->substr(0, 14), "1-gram[CORPUS-");
  EXPECT_EQ(discards, 1);
  EXPECT_TRUE(listThereWhenTold) << "told before the list was freed";
  EXPECT_EQ(frm->tsWordlist->Model()->rowCount(), 0) << "the N-gram List tab let go of its list";
  ASSERT_NE(frm->NGramList(), nullptr) << "the count's own list is left in its place";
  EXPECT_EQ(frm->NGramList()->NLength(), 1);
  const std::vector<TRow> rows = Rows();

  // The same settings: the file as it was, and the list in place stays.
  W<QPushButton>("btnWlCount")->click();
  own = frm->NGramList();
  const auto cachePath = folder / ("cache/" + *first.begin());
  const auto written = std::filesystem::last_write_time(cachePath);
  W<QPushButton>("btnColCount")->click();
  Errorless();
  EXPECT_EQ(std::filesystem::last_write_time(cachePath), written);
  EXPECT_EQ(frm->NGramList(), own);
  EXPECT_EQ(discards, 2) << "only the N-gram List tab's own count discarded";
  EXPECT_EQ(Rows(), rows);

  // "Case" and the length each name another file.
  SetBox("cbxColCase", true);
  W<QPushButton>("btnColCount")->click();
  Errorless();
  EXPECT_EQ(discards, 3);
  Choose(W<QComboBox>("cbColNLen"), "2");
  W<QPushButton>("btnColCount")->click();
  Errorless();
  std::set<std::string> names = CacheFiles();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names.count(first.begin()->substr(0, first.begin()->size() - 5) + "-CASE].txt"), 1u);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("2-gram[", 0) == 0; }),
            1);
  EXPECT_EQ(frm->NGramList()->NLength(), 2);
  EXPECT_EQ(LastEntry().value(3), "Word/Span=2,2/N-Length=2");
}

TEST_F(CollTab, CountByRegexListSkipsBlankLinesAndKeepsTheLimit) {
  LoadFiles(kFiles);
  Search("x");
  Spans("2", "2");
  W<QPushButton>("btnConcCol")->click();
  ASSERT_TRUE(TabShown());

  W<QCheckBox>("cbxColByExpr")->click();
  EXPECT_FALSE(W("plColLoadExpr")->isHidden());
  EXPECT_TRUE(W("plColCount")->isHidden());
  EXPECT_FALSE(W("btnColCount")->isEnabled()) << "no list yet";
  EXPECT_EQ(W<QLabel>("lbColSpanInfo")->text(), "Span: 2,2");
  EXPECT_EQ(Model().rowCount(), 0) << "the results are cleared";

  TTempDir lists;
  lists.Write("empty.txt", "\r\n  \r\n");
  desktop.Files.push_back(QString::fromStdString(lists / "empty.txt"));
  W<QPushButton>("btnColLoadSearchList")->click();
  EXPECT_EQ(desktop.Messages.last(), QString::fromStdString(lists / "empty.txt") + "是空的!");
  EXPECT_FALSE(W("btnColCount")->isEnabled());

  std::string many;
  for (int i = 0; i < 10001; ++i) many += "a\r\n";
  lists.Write("many.txt", many);
  desktop.Files.push_back(QString::fromStdString(lists / "many.txt"));
  W<QPushButton>("btnColLoadSearchList")->click();
  EXPECT_EQ(desktop.Messages.last(), "批量查询最多支持10000条记录!");
  EXPECT_TRUE(frm->ColSearchList().Empty());
  lists.Write("limit.txt", many.substr(3));
  desktop.Files.push_back(QString::fromStdString(lists / "limit.txt"));
  W<QPushButton>("btnColLoadSearchList")->click();
  EXPECT_EQ(W<QLineEdit>("edtColBatchInfo")->text(), "limit.txt");
  EXPECT_EQ(frm->ColSearchList().Count(), 10000);

  // A blank line between two expressions.
  lists.Write("list.txt", "b\r\n\r\na\r\n");
  desktop.Files.push_back(QString::fromStdString(lists / "list.txt"));
  W<QPushButton>("btnColLoadSearchList")->click();
  EXPECT_EQ(W<QLineEdit>("edtColBatchInfo")->text(), "list.txt");
  ASSERT_TRUE(W("btnColCount")->isEnabled());
  W<QPushButton>("btnColCount")->click();
  Errorless();
  const TRecount recount = Recount(kFiles, "x", 2, 2);
  std::vector<TRow> expected;
  for (const TRow& row : Expected(recount, 2, 2, cmLogLikelihood, false))
    if (row.Term == "a" || row.Term == "b") expected.push_back(row);
  EXPECT_EQ(Sorted(Rows()), expected);
  EXPECT_EQ(LastEntry().value(0), "#Coll.:");
  EXPECT_EQ(LastEntry().value(2), "2 hit(s)");

  // A collocate of the list shows its concordance too.
  DoubleClick(0);
  Errorless();
  EXPECT_TRUE(folder.Has("coll_conc.htm"));

  // Unchecked, the list is forgotten.
  W<QCheckBox>("cbxColByExpr")->click();
  EXPECT_TRUE(frm->ColSearchList().Empty());
  EXPECT_EQ(W<QLineEdit>("edtColBatchInfo")->text(), "");
  EXPECT_TRUE(W("btnColCount")->isEnabled());
}

// ------------------------------------------------- filters, sort and save

TEST_F(CollTab, FiltersWithAndWithoutLoopAndSavingKeepsTheViewsRowsAndOrder) {
  LoadFiles(kFiles);
  Search("x");
  Spans("2", "2");
  W<QPushButton>("btnConcCol")->click();
  Errorless();
  const std::vector<TRow> all = Expected(Recount(kFiles, "x", 2, 2), 2, 2, cmLogLikelihood, false);
  auto where = [&](auto keep) {
    std::vector<TRow> rows;
    for (const TRow& row : all)
      if (keep(row)) rows.push_back(row);
    return rows;
  };

  // The term column sorts by term; a filter with Loop keeps the order.
  W<QTableView>("lsvCol")->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(Rows(), all);
  FilterByValue("Conc-Freq.", 2, true);
  Errorless();
  EXPECT_EQ(Rows(), where([](const TRow& r) { return r.Conc >= 2; }));
  EXPECT_EQ(W<TNumericEdit>("edtColFilterMin")->decimals(), 0);
  FilterByValue("Coll-Freq.", 4, true);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Rows(), where([](const TRow& r) { return r.Conc >= 2 && r.Coll >= 4; }));
  // Without Loop it starts again from all rows (less punctuation and
  // numbers), in the order shown: by term here.
  FilterByValue("Coll-Freq.", 2, false);
  EXPECT_EQ(Terms(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Rows(), where([](const TRow& r) { return r.Coll >= 2; }));
  EXPECT_TRUE(W<QLabel>("lbColInfo")->text().endsWith(QString("     %1 hit(s).").arg(Rows().size())));

  // Pattern filters, keeping and excluding; the score as the measure's.
  FilterByRegex("^[ab]$", false, true);
  EXPECT_EQ(Rows(), where([](const TRow& r) { return r.Term != "a" && r.Term != "b"; }));
  FilterByRegex("^[de]$", true, false);
  EXPECT_EQ(Rows(), where([](const TRow& r) { return r.Term == "d" || r.Term == "e"; }));
  Choose(W<QComboBox>("cbColFilterMode"), "by Value");
  EXPECT_EQ(W<TNumericEdit>("edtColFilterMin")->decimals(), 4);
  FilterByValue("Log-likelihood", 0.0001, false);
  EXPECT_EQ(Sorted(Rows()), where([](const TRow& r) { return std::stod(r.Score) >= 0.0001; }));

  // Sorted by Coll-Freq., filtered, saved: the rows in view, in view order.
  W<QTableView>("lsvCol")->horizontalHeader()->sectionClicked(2);
  FilterByValue("Conc-Freq.", 2, true);
  const std::vector<TRow> shown = Rows();
  ASSERT_FALSE(shown.empty());
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i - 1].Coll, shown[i].Coll);
  TTempDir out;
  desktop.SaveNames.push_back(QString::fromStdString(out / "view.txt"));
  W<QPushButton>("btnColSave")->click();
  Errorless();
  std::istringstream saved(ReadAll(out / "view.txt"));
  std::string line;
  while (std::getline(saved, line) && line.rfind("Coll-Term(s)", 0) != 0) {
  }
  EXPECT_EQ(line, "Coll-Term(s)\tColl-Freq.\tConc-Freq.\tLog-Likelihood\r");
  std::vector<TRow> lines;
  while (std::getline(saved, line)) {
    std::istringstream cells(line.substr(0, line.size() - 1));
    TRow row;
    cells >> row.Term >> row.Coll >> row.Conc >> row.Score;
    lines.push_back(row);
  }
  EXPECT_EQ(lines, shown);

  // Without Loop from all rows again, still by Coll-Freq. as shown (ties by
  // term).
  FilterByValue("Conc-Freq.", 1, false);
  std::vector<TRow> byColl = where([](const TRow& r) { return r.Conc >= 1; });
  std::stable_sort(byColl.begin(), byColl.end(), [](const TRow& a, const TRow& b) { return a.Coll > b.Coll; });
  EXPECT_EQ(Rows(), byColl);

  // A filter that keeps nothing leaves nothing to save.
  FilterByRegex("^zz$", true, false);
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_FALSE(W("btnColSave")->isEnabled());
}

// ------------------------------------------------ concordance of a collocate

TEST_F(CollTab, ACollocatesConcordanceHighlightsItWithPagesAndParagraphs) {
  std::string text;
  for (int i = 0; i < 230; ++i) text += "x y\r\n";
  for (int i = 0; i < 52; ++i) text += "x w\r\n";
  LoadFiles({{"one.txt", text}});
  frm->resize(1000, 700);
  frm->show();
  Search("x");
  W<QPushButton>("btnConcCol")->click();
  Errorless();
  ASSERT_EQ(Terms(), (std::vector<std::string>{"y", "w"}));

  DoubleClick(1);
  Errorless();
  EXPECT_FALSE(W("plColLines")->isHidden());
  EXPECT_FALSE(W("lbColPageInfo")->isHidden());
  EXPECT_TRUE(W("lbColInfo")->isHidden());
  EXPECT_EQ(W<QLabel>("lbColPageInfo")->text(), "52 item(s), 52 hit(s).");
  EXPECT_FALSE(W("cbColItemPage")->isEnabled());
  std::string page = ReadAll(folder / "coll_conc.htm");
  size_t rows = 0;
  for (size_t p = page.find("<a href="); p != std::string::npos; p = page.find("<a href=", p + 1)) ++rows;
  EXPECT_EQ(rows, 52u);
  auto marked = [&page](const char* word) {
    return std::regex_search(page, std::regex(std::string("class=\"k\">\\s*") + word + "\\s*</span>"));
  };
  EXPECT_TRUE(marked("w")) << "the collocate highlighted";
  EXPECT_FALSE(marked("y"));

  DoubleClick(0);
  EXPECT_EQ(W<QLabel>("lbColPageInfo")->text(), "230 item(s), 230 hit(s).");
  EXPECT_EQ(Items(W<QComboBox>("cbColItemPage")), QStringList({"1-100", "101-200", "201-230"}));
  Choose(W<QComboBox>("cbColItemPage"), "201-230");
  Errorless();
  page = ReadAll(folder / "coll_conc.htm");
  rows = 0;
  for (size_t p = page.find("<a href="); p != std::string::npos; p = page.find("<a href=", p + 1)) ++rows;
  EXPECT_EQ(rows, 30u);
  EXPECT_TRUE(marked("y"));

  // A hit's paragraph opens on the Concordance tab.
  const std::string first = page.substr(page.find("<a href=\"") + 9);
  frm->Guarded([&] { Tab().wbColLinesBeforeNavigate2(QString::fromStdString(first.substr(0, first.find('"')))); });
  Errorless();
  EXPECT_EQ(Pages()->currentWidget(), frm->tsConc);
  EXPECT_TRUE(folder.Has("para.htm"));
}

// The tab with the collocates of the samples as a user sees it, at the
// window's smallest size and a usual one, its span lists those the
// concordance was cut with (8 and 3): no control cut short or laid over
// another. With KV_SCREENSHOT_DIR set, the tab and the open left span list
// are saved there as PNG.
TEST_F(CollTab, TheSpanListsOfTheSamplesAsShown) {
  const struct {
    const char* language;
    QString query;
  } cases[] = {{"en", QStringLiteral("time")}, {"zh", QString::fromUtf8("宝玉")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Load(test::SamplesFolder(c.language));
    ASSERT_NE(frm->Corpus(), nullptr);
    Choose(W<QComboBox>("cbConcLeftSpan"), "8");
    Choose(W<QComboBox>("cbConcRightSpan"), "3");
    Search(c.query);
    Errorless();
    Spans("8", "3");
    W<QPushButton>("btnConcCol")->click();
    Errorless();
    ASSERT_GT(Model().rowCount(), 10);
    auto* left = W<QComboBox>("cbColLeftSpan");
    for (const QSize size : {QSize(819, 614), QSize(1280, 800)}) {
      frm->resize(size);
      frm->show();
      Pages()->setCurrentWidget(&Tab());
      QCoreApplication::processEvents();
      EXPECT_EQ(Items(left), Numbers(8));
      EXPECT_EQ(Items(W<QComboBox>("cbColRightSpan")), Numbers(3));
      EXPECT_EQ(test::BadlyShownControls(Tab()), "");
      const QString name = QStringLiteral("%1-%2").arg(QLatin1String(c.language)).arg(size.width());
      test::SaveScreenshot(*frm, QStringLiteral("coll-spans-") + name);
      left->showPopup();
      QCoreApplication::processEvents();
      EXPECT_EQ(left->view()->model()->rowCount(), 9);
      test::SaveScreenshot(*left->view()->window(), QStringLiteral("coll-left-span-list-") + name);
      left->hidePopup();
    }
  }
}

// ------------------------------------------------------------ Chinese

std::string Gbk(std::string_view utf8) { return Utf8ToCodePage(utf8, TCodePage::Gbk); }

// Raw Chinese: a count by regex runs its list lines spaced out, and its rows
// hold them so; a double click shows a row's concordance without spacing the
// line out a second time.
TEST_F(CollTab, ARowOfACountByRegexOnRawChineseShowsItsConcordance) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += "我们喜欢中国，他们也喜欢中国的文化。\r\n我们去北京 看看中国的长城。\r\n";
  LoadFiles({{"raw.txt", Gbk(text)}});
  ASSERT_TRUE(frm->Corpus()->RawChinese());
  Search(QString::fromUtf8("中国"));
  Errorless();
  ASSERT_EQ(frm->ConcSearch()->HitCount(), 18);
  Spans("2", "2");
  W<QPushButton>("btnConcCol")->click();
  Errorless();
  W<QCheckBox>("cbxColByExpr")->click();
  TTempDir lists;
  desktop.Files.push_back(QString::fromStdString(lists.Write("list.txt", Gbk("喜欢\r\n的文\r\n"))));
  W<QPushButton>("btnColLoadSearchList")->click();
  W<QPushButton>("btnColCount")->click();
  Errorless();
  // 喜欢 stands before the first 中国 of the first line and within two
  // characters of the second; 的文 after the second.
  const std::vector<std::string> terms = Terms();
  const auto like = std::find(terms.begin(), terms.end(), "喜 欢");
  ASSERT_NE(like, terms.end()) << "the rows hold the lines as the count ran them";
  DoubleClick(static_cast<int>(like - terms.begin()));
  Errorless();
  EXPECT_FALSE(W("plColLines")->isHidden());
  EXPECT_EQ(W<QLabel>("lbColPageInfo")->text(), "12 item(s), 12 hit(s).");
  EXPECT_TRUE(folder.Has("coll_conc.htm"));
}

// Tagged Chinese chosen as "Tagged" loses its segmented flag but is no raw
// Chinese: a collocate's concordance looks for the word as it stands and
// highlights it.
TEST_F(CollTab, TaggedChineseChosenAsTaggedHighlightsItsCollocates) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += "我们_r 喜欢_v 中国_ns 。_x\r\n他们_r 也_d 喜欢_v 中国_ns 文化_n 。_x\r\n";
  LoadFiles({{"tagged.txt", Gbk(text)}});
  Choose(W<QComboBox>("cbFormat"), "Segmented");
  Choose(W<QComboBox>("cbFormat"), "Tagged");
  const TCorpus& corpus = *frm->Corpus();
  ASSERT_TRUE(corpus.Tagged());
  ASSERT_FALSE(corpus.Segmented());
  ASSERT_FALSE(corpus.RawChinese());
  Search(QString::fromUtf8("中国"));
  Errorless();
  ASSERT_EQ(frm->ConcSearch()->HitCount(), 12);
  Spans("1", "0");
  W<QPushButton>("btnConcCol")->click();
  Errorless();
  ASSERT_EQ(Terms(), (std::vector<std::string>{"喜欢"}));
  DoubleClick(0);
  Errorless();
  EXPECT_EQ(W<QLabel>("lbColPageInfo")->text(), "12 item(s), 12 hit(s).");
  const std::string page = ReadAll(folder / "coll_conc.htm");
  const std::string marked = Gbk("<span class=\"k\"> 喜欢 </span>");
  size_t count = 0;
  for (size_t p = page.find(marked); p != std::string::npos; p = page.find(marked, p + 1)) ++count;
  EXPECT_EQ(count, 12u) << "the collocate highlighted in every line";
}

}  // namespace
}  // namespace korvelin
