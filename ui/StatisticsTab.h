#pragma once
// The Statistics tab: the hits of the Concordance tab's search grouped into
// terms (one per query item or per distinct hit text), optionally spread
// over the corpus files or file groups, shown as a paged table or as paged
// distribution charts. A click on a column head sorts, a click on a number
// or a chart shows its hits below (or, in chart mode with "Save data by
// click", saves the chart's positions or picture). It also builds the
// Statistics group of the Settings tab. The statistics belong to the window,
// which frees them with the search they count.
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "foundation/Types.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QSplitter;

namespace korvelin {

class TBrowserView;
class TItemConcordance;
class TStatistics;
class TfrmMain;

class TStatisticsTab : public QWidget {
  Q_OBJECT

 public:
  // Items and file groups per page of the table and of the charts.
  static constexpr int kTableItems = 200;
  static constexpr int kTableGroups = 20;
  static constexpr int kChartItems = 50;
  static constexpr int kChartGroups = 10;

  explicit TStatisticsTab(TfrmMain& frm);
  ~TStatisticsTab() override;

  // This tab's part of ResetWindow, and of the settings it owns.
  void Reset();
  // Frees the statistics and returns the tab to its state before "Stats.";
  // the Concordance tab does this before every new result.
  void ResetTab();
  // The data-type choices of the mode: the corpus's in "by Hits", "-" in
  // "by Regex".
  void RefreshDataType();
  // "Stats." on the Concordance tab: the table, and the tab in front.
  void Open();
  // Chart mode: the page in view shows charts.
  bool ChartMode() const;

  // Handlers.
  void btnStatTableClick();
  void btnStatPlotChartClick();
  void cbStatModeChange();
  void cbStatItemPageChange();
  void cbStatFilePageChange();
  void cbStatIndexItemPageChange();
  void cbxStatShowDistClick();
  void cbxStatSaveDataByClickClick();
  void wbStatBeforeNavigate2(const QString& target);
  void wbStatLinesBeforeNavigate2(const QString& target);
  void btnStatSaveClick();
  void btnStatColClick();

  // The tab.
  QComboBox* cbStatDataType;
  QCheckBox* cbxStatShowDist;
  QPushButton* btnStatTable;
  QPushButton* btnStatPlotChart;
  QWidget* plStatClick;
  QCheckBox* cbxStatSaveDataByClick;
  QGroupBox* gbStatClickOper;
  QRadioButton* rbtnStatLoca;
  QRadioButton* rbtnStatPlotChart;
  QPushButton* btnStatSave;
  QPushButton* btnStatCol;
  QWidget* plStat;
  QSplitter* splStat;
  TBrowserView* wbStat;
  QWidget* plStatLines;
  TBrowserView* wbStatLines;
  QWidget* plStatBottom;
  QWidget* plStatPageInfo;
  QLabel* lbStatInfo;
  QComboBox* cbStatItemPage;
  QComboBox* cbStatFilePage;
  QWidget* plStatIndexPageInfo;
  QComboBox* cbStatIndexItemPage;
  QLabel* lbStatIndexInfo;

  // The Statistics group of the Settings tab.
  QComboBox* cbStatMode;
  QCheckBox* cbxCountPunc;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void BuildWidgets();
  void BuildSettings();
  void Connect();

  // The table and chart commands.
  void Command(bool chart);
  // Writes "stat.htm" of stats (table or charts) for the ranges; groupFrom 0
  // for no group columns.
  void WriteStatPage(const TStatistics& stats, bool chart, int32_t itemFrom, int32_t itemTo, int32_t groupFrom,
                     int32_t groupTo);
  void ShowStatPage();
  // Writes the page of the statistics in view in the mode in view and
  // shows it.
  void WritePage(int32_t itemFrom, int32_t itemTo, int32_t groupFrom, int32_t groupTo);
  // Whether the page shows the distribution.
  bool WithGroups() const;
  void SortCommand(const QString& name);
  void SaveClickedChart(const QString& link);
  void CellConcordance(const QString& link);
  void CollapseLines();
  void ShowLinesPane();
  // The statistics read from the base information they were counted with.
  void AttachOwnBaseInfo();

  TfrmMain& frm;
  std::unique_ptr<TItemConcordance> FCellHits;
  // Whether the statistics in view counted punctuation tokens.
  bool FCountPunct = true;
};

}  // namespace korvelin
