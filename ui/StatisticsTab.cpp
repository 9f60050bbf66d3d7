/*
 * Builds and drives the Statistics tab. A command row counts the hits of the current concordance
 * search into a table or chart page. A browser shows that page, with item and file page combos
 * below it, and a lower pane lists the hits of a clicked cell. Command makes the statistics from
 * the mode, data type, distribution, lemma and POS-category settings, writes the first page to
 * stat.htm, and moves the result into the main form; later pages, sorts, cell lookups and saves
 * read it back through frm.Statistics(). Links clicked in the page are sent by their text to
 * sorting, saving clicked chart data or a cell concordance, and links in the hit pane open the
 * paragraph on the Concordance tab.
 */
#include "StatisticsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "BrowserView.h"
#include "BusyIndicator.h"
#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "Desktop.h"
#include "GroupBar.h"
#include "ItemConcordance.h"
#include "MainWindow.h"
#include "Paging.h"
#include "SettingsTab.h"
#include "WidgetMaker.h"
#include "WorkingFiles.h"
#include "concordance/Display.h"
#include "concordance/SortLevels.h"
#include "query/Search.h"
#include "statistics/StatSettings.h"
#include "statistics/Statistics.h"

namespace korvelin {

namespace {

// The table or chart page, written and shown under the program folder through ProgramFile; the
// table and the chart both overwrite this one file.
constexpr const char* kStatPage = "stat.htm";
// The page the cell-hit concordance is written to, handed to TItemConcordance.
constexpr const char* kStatConcPage = "stat_conc.htm";
// SaveClickedChart compares the chosen filter with kWideFilter, so the dialog's filter text and
// these constants must stay identical.
const QString kNarrowFilter = QStringLiteral("Narrow Chart (*.jpg)");
const QString kWideFilter = QStringLiteral("Wide Chart (*.jpg)");

// Turns a Qt path into the local 8-bit file-name encoding, because the save functions of
// TStatistics take std::string paths.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The labels are emptied and the combos cleared, through the panels inside.
void ClearPanel(QWidget* panel) {
  for (QComboBox* combo : panel->findChildren<QComboBox*>()) combo->clear();
  // Only labels with an object name are emptied, so unnamed captions made with a bare new QLabel
  // ("Items:", "Files:", "Page:") keep their text.
  for (QLabel* label : panel->findChildren<QLabel*>())
    if (!label->objectName().isEmpty()) label->clear();
}

}  // namespace

// BuildSettings puts its grid into the Settings tab's gpStat group, so frm.tsSettings must exist
// before this tab is built; Connect runs last so every sender it wires already exists.
TStatisticsTab::TStatisticsTab(TfrmMain& frm_) : frm(frm_) {
  setObjectName(QStringLiteral("tsStat"));
  BuildWidgets();
  BuildSettings();
  Connect();
}

// Defined here, where TItemConcordance is a complete type, as the deleter of the FCellHits
// unique_ptr requires.
TStatisticsTab::~TStatisticsTab() = default;

void TStatisticsTab::BuildWidgets() {
  cbStatDataType = Make<QComboBox>("cbStatDataType");
  cbStatDataType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbxStatShowDist = Make<QCheckBox>("cbxStatShowDist", QStringLiteral("Distribution"));
  btnStatTable = Make<QPushButton>("btnStatTable", QStringLiteral("Table"));
  btnStatPlotChart = Make<QPushButton>("btnStatPlotChart", QStringLiteral("Plot && Chart"));

  plStatClick = Make<QWidget>("plStatClick");
  cbxStatSaveDataByClick = Make<QCheckBox>("cbxStatSaveDataByClick", QStringLiteral(" Save data by click "));
  gbStatClickOper = Make<QGroupBox>("gbStatClickOper");
  rbtnStatLoca = Make<QRadioButton>("rbtnStatLoca", QStringLiteral(" Location"));
  rbtnStatPlotChart = Make<QRadioButton>("rbtnStatPlotChart", QStringLiteral(" Plot && Chart"));
  // Plot & Chart is the default click operation; Location saves the clicked item's positions as
  // text instead.
  rbtnStatPlotChart->setChecked(true);
  auto* operRow = new QHBoxLayout(gbStatClickOper);
  operRow->setContentsMargins(6, 0, 6, 0);
  operRow->addWidget(rbtnStatLoca);
  operRow->addWidget(rbtnStatPlotChart);
  // The radio buttons stay disabled until "Save data by click" is checked
  // (cbxStatSaveDataByClickClick).
  SetPanelEnabled(gbStatClickOper, false);
  auto* clickRow = new QHBoxLayout(plStatClick);
  clickRow->setContentsMargins(0, 0, 0, 0);
  clickRow->addWidget(cbxStatSaveDataByClick);
  clickRow->addWidget(gbStatClickOper);
  // The visibility of this panel is the tab's chart state: ChartMode reads it, and Command shows
  // it only for Plot & Chart.
  plStatClick->setVisible(false);

  btnStatSave = Make<QPushButton>("btnStatSave", QStringLiteral("Save"));
  QFont bold = btnStatSave->font();
  bold.setBold(true);
  btnStatSave->setFont(bold);
  // Save is off until a command has made statistics.
  btnStatSave->setEnabled(false);
  btnStatCol = Make<QPushButton>("btnStatCol", QStringLiteral("Coll."));
  SetButtonTextColour(btnStatCol, Qt::blue);

  // The table or charts above, the hits of a clicked cell below.
  plStat = Make<QWidget>("plStat");
  splStat = Make<QSplitter>("splStat", Qt::Vertical);
  wbStat = Make<TBrowserView>("wbStat");
  plStatLines = Make<QWidget>("plStatLines");
  wbStatLines = Make<TBrowserView>("wbStatLines");
  FillPanel(plStatLines, wbStatLines);
  // The splitter's second pane holds the cell hits; CollapseLines closes it and ShowLinesPane
  // opens it.
  SplitPanel(plStat, splStat, wbStat, plStatLines);

  plStatBottom = Make<QWidget>("plStatBottom");
  plStatPageInfo = Make<QWidget>("plStatPageInfo");
  lbStatInfo = Make<QLabel>("lbStatInfo");
  cbStatItemPage = Make<QComboBox>("cbStatItemPage");
  cbStatFilePage = Make<QComboBox>("cbStatFilePage");
  SetUpPageCombo(cbStatItemPage);
  SetUpPageCombo(cbStatFilePage);
  auto* pageRow = new QHBoxLayout(plStatPageInfo);
  pageRow->setContentsMargins(0, 0, 0, 0);
  pageRow->addWidget(new QLabel(QStringLiteral("Items:")));
  pageRow->addWidget(cbStatItemPage);
  pageRow->addWidget(new QLabel(QStringLiteral("Files:")));
  pageRow->addWidget(cbStatFilePage);
  pageRow->addWidget(lbStatInfo, 1);

  plStatIndexPageInfo = Make<QWidget>("plStatIndexPageInfo");
  cbStatIndexItemPage = Make<QComboBox>("cbStatIndexItemPage");
  SetUpPageCombo(cbStatIndexItemPage);
  lbStatIndexInfo = Make<QLabel>("lbStatIndexInfo");
  auto* indexRow = new QHBoxLayout(plStatIndexPageInfo);
  indexRow->setContentsMargins(0, 0, 0, 0);
  indexRow->addWidget(new QLabel(QStringLiteral("Page:")));
  indexRow->addWidget(cbStatIndexItemPage);
  indexRow->addWidget(lbStatIndexInfo, 1);

  auto* bottomRow = new QHBoxLayout(plStatBottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  bottomRow->addWidget(plStatPageInfo, 1);
  bottomRow->addWidget(plStatIndexPageInfo, 1);
  // Beside the page combos, so the chart mode's click options fit above
  // at the window's smallest width.
  bottomRow->addWidget(btnStatSave);
  bottomRow->addWidget(btnStatCol);
  // Both page rows start hidden: a command with hits shows the item/file row, and the index row
  // replaces it while cell hits are shown.
  plStatPageInfo->setVisible(false);
  plStatIndexPageInfo->setVisible(false);

  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(new QLabel(QStringLiteral("Data Type")));
  commandRow->addWidget(cbStatDataType);
  commandRow->addWidget(cbxStatShowDist);
  commandRow->addWidget(btnStatTable);
  commandRow->addWidget(btnStatPlotChart);
  commandRow->addSpacing(12);
  commandRow->addWidget(plStatClick);
  commandRow->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commandRow);
  layout->addWidget(plStat, 1);
  layout->addWidget(plStatBottom);

  // The concordance display is passed as a lambda, so it is fetched from the main form when needed
  // rather than fixed at build time.
  FCellHits = std::make_unique<TItemConcordance>(
      frm, kStatConcPage, [this] { return frm.ConcDisplay(); }, wbStatLines, cbStatIndexItemPage, lbStatIndexInfo);

  // A link clicked while a command runs is dropped.
  auto busy = [this] { return frm.Busy().Busy(); };
  wbStat->SetIgnoreCommands(busy);
  wbStatLines->SetIgnoreCommands(busy);
}

void TStatisticsTab::BuildSettings() {
  cbStatMode = Make<QComboBox>("cbStatMode");
  cbxCountPunc = Make<QCheckBox>("cbxCountPunc", QStringLiteral("Count Punctuations "));
  cbxCountPunc->setChecked(true);
  // The mode combo is left empty here; Reset fills it.
  auto* grid = new QGridLayout(frm.tsSettings->gpStat->Content());
  grid->addWidget(new QLabel(QStringLiteral("Mode: ")), 0, 0);
  grid->addWidget(cbStatMode, 0, 1);
  grid->addWidget(cbxCountPunc, 1, 0, 1, 2);
  grid->setColumnStretch(1, 1);
}

void TStatisticsTab::Connect() {
  // Every handler is wired through frm.OnSignal with this tab as the receiver.
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(btnStatTable, &QPushButton::clicked, &TStatisticsTab::btnStatTableClick);
  on(btnStatPlotChart, &QPushButton::clicked, &TStatisticsTab::btnStatPlotChartClick);
  on(btnStatSave, &QPushButton::clicked, &TStatisticsTab::btnStatSaveClick);
  on(btnStatCol, &QPushButton::clicked, &TStatisticsTab::btnStatColClick);
  // activated: the user's choices only.
  on(cbStatMode, &QComboBox::activated, &TStatisticsTab::cbStatModeChange);
  on(cbStatItemPage, &QComboBox::activated, &TStatisticsTab::cbStatItemPageChange);
  on(cbStatFilePage, &QComboBox::activated, &TStatisticsTab::cbStatFilePageChange);
  on(cbStatIndexItemPage, &QComboBox::activated, &TStatisticsTab::cbStatIndexItemPageChange);
  // clicked: the user's clicks; the resets set these boxes without a handler.
  on(cbxStatShowDist, &QCheckBox::clicked, &TStatisticsTab::cbxStatShowDistClick);
  // Unlike the other boxes this uses toggled, which also fires on setChecked, so ResetTab's
  // unchecking runs the handler as well.
  on(cbxStatSaveDataByClick, &QCheckBox::toggled, &TStatisticsTab::cbxStatSaveDataByClickClick);
  // Each browser view's links are routed here before navigation.
  on(wbStat, &TBrowserView::BeforeNavigate, &TStatisticsTab::wbStatBeforeNavigate2);
  on(wbStatLines, &TBrowserView::BeforeNavigate, &TStatisticsTab::wbStatLinesBeforeNavigate2);
}

// ------------------------------------------------------------------ state

void TStatisticsTab::Reset() {
  cbStatMode->clear();
  cbStatMode->addItems({QStringLiteral("by Regex"), QStringLiteral("by Hits")});
  // Index 1 ("by Hits") is the default; index 0 ("by Regex") sets ByQueryItem in Command, and
  // RefreshDataType and the log entry depend on this order.
  cbStatMode->setCurrentIndex(1);
  cbxCountPunc->setChecked(true);
  ResetTab();
}

void TStatisticsTab::ResetTab() {
  // Dropping the main form's statistics makes every handler that checks frm.Statistics() do
  // nothing until the next command.
  frm.SetStatistics(nullptr);
  RefreshDataType();
  cbxStatShowDist->setChecked(false);
  cbxStatSaveDataByClick->setChecked(false);
  SetPanelEnabled(gbStatClickOper, false);
  plStatClick->setVisible(false);
  CollapseLines();
  FCellHits->Clear();
  ClearPanel(plStatBottom);
  plStatPageInfo->setVisible(false);
  plStatIndexPageInfo->setVisible(false);
  btnStatSave->setEnabled(false);
}

void TStatisticsTab::RefreshDataType() {
  // Only "by Hits" offers real data types; "by Regex" shows a single "-" that Command still passes
  // to DataTypeFromText, and the combo is disabled.
  if (cbStatMode->currentIndex() == 1) {
    frm.FillDataTypeCombo(cbStatDataType);
  } else {
    cbStatDataType->clear();
    cbStatDataType->addItem(QStringLiteral("-"));
    cbStatDataType->setCurrentIndex(0);
  }
  cbStatDataType->setEnabled(cbStatMode->currentIndex() == 1);
}

void TStatisticsTab::cbStatModeChange() { RefreshDataType(); }

// isHidden rather than isVisible, so the answer stays right while the tab itself is not on screen.
bool TStatisticsTab::ChartMode() const { return !plStatClick->isHidden(); }

// Opens the tab with a fresh table of the current search: reset, run the Table command, then make
// the tab visible and current.
void TStatisticsTab::Open() {
  ResetTab();
  btnStatTableClick();
  frm.pgMain->setTabVisible(frm.pgMain->indexOf(this), true);
  frm.pgMain->setCurrentWidget(this);
}

void TStatisticsTab::CollapseLines() {
  const int total = splStat->height();
  // All height goes to the upper pane; std::max keeps a positive size while the splitter has no
  // height yet, for example height 0 gives {1, 0}.
  splStat->setSizes({std::max(total, 1), 0});
}

void TStatisticsTab::ShowLinesPane() {
  // An open pane keeps the sizes the user dragged it to.
  if (splStat->sizes().value(1) > 0) return;
  // For plStat height 301, half = lround(150.5) = 151, giving sizes {150, 151}.
  const int half = static_cast<int>(std::lround(plStat->height() / 2.0));
  splStat->setSizes({plStat->height() - half, half});
}

void TStatisticsTab::mousePressEvent(QMouseEvent* event) {
  // A left click that reaches the tab while the hit pane is open closes it and brings back the
  // item/file paging row.
  if (event->button() == Qt::LeftButton && splStat->sizes().value(1) > 0) {
    CollapseLines();
    plStatIndexPageInfo->setVisible(false);
    plStatPageInfo->setVisible(true);
  }
  QWidget::mousePressEvent(event);
}

// Uses the punctuation setting the current statistics were made with, not the checkbox as it is
// now, so later page writes and saves match those counts.
void TStatisticsTab::AttachOwnBaseInfo() { frm.AttachBaseInfo(FCountPunct); }

// --------------------------------------------------------- table and charts

void TStatisticsTab::btnStatTableClick() { Command(false); }

void TStatisticsTab::btnStatPlotChartClick() { Command(true); }

void TStatisticsTab::Command(bool chart) {
  // Nothing happens without a search; the clock starts before the busy scope so the logged seconds
  // cover the page writing too.
  if (frm.ConcSearch() == nullptr) return;
  const TWorkClock clock = frm.StartClock();
  {
    TBusyScope busy(frm.Busy());
    // The new statistics and their first page are made beside the ones in
    // view, which stay when the command is stopped or fails.
    const bool countPunct = cbxCountPunc->isChecked();
    frm.AttachBaseInfo(countPunct);
    TStatSettings settings;
    settings.ByQueryItem = cbStatMode->currentIndex() == 0;
    settings.DataType = DataTypeFromText(cbStatDataType->currentText().toStdString());
    settings.Distribution = cbxStatShowDist->isChecked();
    settings.GroupSettings = &frm.GroupSettings();
    settings.Lemma = frm.Lemma();
    settings.Category = frm.POSCategory();
    std::unique_ptr<TStatistics> made = MakeStatistics(*frm.ConcSearch(), settings, frm.ResultHits, &frm.Busy());
    // Charts and tables page by different item and group counts, and the same counts are used for
    // the page combos below.
    const int itemsPerPage = chart ? kChartItems : kTableItems;
    const int groupsPerPage = chart ? kChartGroups : kTableGroups;
    // Group columns appear only when Distribution is on and there are files.
    const bool withGroups = settings.Distribution && made->NumGroups() > 0;
    if (made->HitTotal() > 0) {
      // Every old chart image goes first; a link named "tmp" is removed,
      // never followed.
      if (chart) DeleteTmpFolder(frm.ProgramDir());
      // The first page of items and of groups.
      WriteStatPage(*made, chart, 1, std::min(itemsPerPage, made->VisibleCount()), withGroups ? 1 : 0,
                    withGroups ? std::min(groupsPerPage, made->NumGroups()) : 0);
    }

    // The main form takes ownership, replacing the statistics in view only after the new first
    // page has been written.
    frm.SetStatistics(std::move(made));
    // Stored together with the statistics so AttachOwnBaseInfo keeps attaching the setting they
    // were made with.
    FCountPunct = countPunct;
    const TStatistics& stats = *frm.Statistics();
    FCellHits->Clear();
    // Save is enabled even when the command found no hits.
    btnStatSave->setEnabled(true);
    plStatClick->setVisible(chart);
    CollapseLines();
    cbStatFilePage->clear();
    cbStatItemPage->clear();
    if (stats.HitTotal() > 0) {
      if (settings.Distribution) {
        lbStatInfo->setText(QStringLiteral("%1 item(s) %2 file(s).").arg(stats.VisibleCount()).arg(stats.NumGroups()));
        // FillPageCombo's result decides whether the file combo is usable, and it is filled only
        // when there are files.
        cbStatFilePage->setEnabled(stats.NumGroups() > 0 &&
                                   FillPageCombo(cbStatFilePage, stats.NumGroups(), groupsPerPage));
      } else {
        lbStatInfo->setText(QStringLiteral("%1 item(s).").arg(stats.VisibleCount()));
        cbStatFilePage->setEnabled(false);
      }
      cbStatItemPage->setEnabled(FillPageCombo(cbStatItemPage, stats.VisibleCount(), itemsPerPage));
      plStatPageInfo->setVisible(true);
      plStatIndexPageInfo->setVisible(false);
      // stat.htm was written above under the same HitTotal test, so this shows the new first page.
      ShowStatPage();
    } else {
      // With no hits a blank page replaces the previous table or chart.
      wbStat->SetCodePage(frm.CodePage());
      wbStat->Navigate(frm.ProgramFile(kBlankPage));
    }
  }

  // The log is written after the busy scope ends, from the statistics just stored.
  TLog& entry = frm.LogEntry;
  entry.Header = "#Statistics:";
  entry.Result = std::to_string(frm.Statistics()->VisibleCount()) + " hit(s)";
  std::string options = std::string(chart ? "Plot & Chart/" : "Table/") + cbStatMode->currentText().toStdString();
  // The data type is logged only in "by Hits" mode, where it means something.
  if (cbStatMode->currentIndex() == 1) options += "/" + cbStatDataType->currentText().toStdString();
  entry.Options = options;
  entry.Seconds = static_cast<float>(clock.Seconds());
  frm.WriteLogEntry();
}

bool TStatisticsTab::WithGroups() const {
  const TStatistics* stats = frm.Statistics();
  // Reads the checkbox now, not the setting at command time, so toggling Distribution after a
  // command changes whether later page writes include group columns.
  return stats != nullptr && cbxStatShowDist->isChecked() && stats->NumGroups() > 0;
}

void TStatisticsTab::WriteStatPage(const TStatistics& stats, bool chart, int32_t itemFrom, int32_t itemTo,
                                   int32_t groupFrom, int32_t groupTo) {
  // Table and chart go to the same file, so the browser always shows whichever was written last.
  const std::string page = frm.ProgramFile(kStatPage);
  if (chart)
    stats.WriteChartPage(page, itemFrom, itemTo, groupFrom, groupTo, &frm.Busy());
  else
    stats.WriteTablePage(page, itemFrom, itemTo, groupFrom, groupTo, &frm.Busy());
}

void TStatisticsTab::ShowStatPage() {
  wbStat->SetCodePage(frm.CodePage());
  wbStat->Navigate(frm.ProgramFile(kStatPage));
}

void TStatisticsTab::WritePage(int32_t itemFrom, int32_t itemTo, int32_t groupFrom, int32_t groupTo) {
  const TStatistics* stats = frm.Statistics();
  // Without statistics nothing is written; the base info is attached before writing so the page
  // uses the original punctuation setting.
  if (stats == nullptr) return;
  AttachOwnBaseInfo();
  WriteStatPage(*stats, ChartMode(), itemFrom, itemTo, groupFrom, groupTo);
  ShowStatPage();
}

void TStatisticsTab::cbxStatShowDistClick() {
  // Checking the box only enables the file combo, and only if it was filled; the page is not
  // redrawn until a page combo is used.
  cbStatFilePage->setEnabled(cbxStatShowDist->isChecked() && cbStatFilePage->count() > 0);
}

void TStatisticsTab::cbStatItemPageChange() {
  if (frm.Statistics() == nullptr) return;
  const TPageRange items = ParsePageRange(cbStatItemPage->currentText().toStdString());
  {
    TBusyScope busy(frm.Busy());
    if (WithGroups()) {
      // A new item page always starts again at the first group page, so the file combo is set back
      // to its first entry to match.
      WritePage(items.From, items.To, 1, ChartMode() ? kChartGroups : kTableGroups);
      if (cbStatFilePage->count() > 0) {
        cbStatFilePage->setCurrentIndex(0);
        cbStatFilePage->setEnabled(true);
      }
    } else {
      WritePage(items.From, items.To, 0, 0);
      cbStatFilePage->setEnabled(false);
    }
  }
  wbStat->setFocus();
  CollapseLines();
}

void TStatisticsTab::cbStatFilePageChange() {
  if (frm.Statistics() == nullptr) return;
  TPageRange items = ParsePageRange(cbStatItemPage->currentText().toStdString());
  // A negative From means the item combo gave no usable range, so the page starts from item 1.
  if (items.From < 0) items = {1, kTableItems};
  TPageRange groups{0, 0};
  try {
    groups = ParsePageRange(cbStatFilePage->currentText().toStdString());
  } catch (const std::exception&) {
    // An unreadable range shows no group columns.
  }
  {
    TBusyScope busy(frm.Busy());
    // Clamping to 0 turns a failed or negative group range into a page without group columns.
    WritePage(items.From, items.To, std::max(groups.From, 0), std::max(groups.To, 0));
  }
  wbStat->setFocus();
  CollapseLines();
}

// ------------------------------------------------------------ link clicks

void TStatisticsTab::wbStatBeforeNavigate2(const QString& target) {
  // Links are ignored while a command runs or when no statistics exist.
  if (frm.Busy().Busy() || frm.Statistics() == nullptr) return;
  // The link's name: what follows its last backslash or colon.
  const qsizetype cut = std::max(target.lastIndexOf(QLatin1Char('\\')), target.lastIndexOf(QLatin1Char(':')));
  const QString name = target.mid(cut + 1).trimmed();
  // The "sort:" prefix is tested on the whole target; other links save data only in chart mode
  // with save-by-click on, and otherwise show the cell's hits.
  if (target.startsWith(QLatin1String("sort:")))
    SortCommand(name);
  else if (ChartMode() && cbxStatSaveDataByClick->isChecked())
    SaveClickedChart(name);
  else
    CellConcordance(name);
}

void TStatisticsTab::SortCommand(const QString& name) {
  CollapseLines();
  TStatistics& stats = *frm.Statistics();
  {
    TBusyScope busy(frm.Busy());
    // The three fixed names sort on columns 0, 1 and 2 across all groups; any other name gives a
    // group index from ParseLinkIndex(name, true), as in CellConcordance, and sorts column 1
    // within that group.
    if (name == QLatin1String("expr"))
      stats.Sort(0, -1, &frm.Busy());
    else if (name == QLatin1String("freq"))
      stats.Sort(1, -1, &frm.Busy());
    else if (name == QLatin1String("count"))
      stats.Sort(2, -1, &frm.Busy());
    else
      stats.Sort(1, ParseLinkIndex(name.toStdString(), true), &frm.Busy());
    // The same page positions now show the newly sorted items.
    TPageRange items = ParsePageRange(cbStatItemPage->currentText().toStdString());
    // Missing page ranges fall back to the first pages, so a sort always redraws some page.
    if (items.From < 0) items = {1, kTableItems};
    TPageRange groups = ParsePageRange(cbStatFilePage->currentText().toStdString());
    if (groups.From < 0) groups = {1, kTableGroups};
    if (WithGroups())
      WritePage(items.From, items.To, groups.From, groups.To);
    else
      WritePage(items.From, items.To, 0, 0);
  }
}

void TStatisticsTab::SaveClickedChart(const QString& link) {
  CollapseLines();
  const TStatistics& stats = *frm.Statistics();
  // Location writes the clicked item's positions to a text file; the other choice saves a chart
  // image.
  if (rbtnStatLoca->isChecked()) {
    const std::optional<QString> name = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
    if (!name) return;
    {
      TBusyScope busy(frm.Busy());
      AttachOwnBaseInfo();
      stats.SavePositions(LocalPath(*name), link.toStdString());
    }
    frm.Desktop().RevealInExplorer(*name);
  } else {
    QString chosen;
    const std::optional<QString> name =
        frm.AskSaveName(kNarrowFilter + QStringLiteral(";;") + kWideFilter, QStringLiteral(".jpg"), &chosen);
    if (!name) return;
    // Only the wide filter gives a wide chart; any other value, including an empty one, gives the
    // narrow size.
    const TChartSize size = chosen == kWideFilter ? kWideChart : kNarrowChart;
    {
      TBusyScope busy(frm.Busy());
      AttachOwnBaseInfo();
      stats.SaveChart(LocalPath(*name), link.toStdString(), size);
    }
    // The file is shown in the file manager after the busy scope has ended.
    frm.Desktop().RevealInExplorer(*name);
  }
}

void TStatisticsTab::CellConcordance(const QString& link) {
  // The "all" link switches to the Concordance tab, which already shows every hit of the search.
  if (link == QLatin1String("all")) {
    frm.pgMain->setCurrentWidget(frm.tsConc);
    return;
  }
  const TStatistics& stats = *frm.Statistics();
  const std::string name = link.toStdString();
  // An item of -1 means a whole file column, a group of -1 means a whole item row, and otherwise
  // one item-file cell.
  const int32_t item = ParseLinkIndex(name, false);
  const int32_t group = ParseLinkIndex(name, true);
  TIntArr hits;
  if (item == -1)
    hits = stats.GetGroupHits(group);
  else if (group == -1)
    hits = stats.GetItemHits(item);
  else
    hits = stats.GetItemGroupHits(item, group);
  // When Show returns false the pane is closed and the paging rows stay as they are.
  if (!FCellHits->Show(std::move(hits))) {
    CollapseLines();
    return;
  }
  // Cell hits shown: the pane opens and the index paging row replaces the item/file row.
  ShowLinesPane();
  plStatIndexPageInfo->setVisible(true);
  plStatPageInfo->setVisible(false);
}

void TStatisticsTab::cbStatIndexItemPageChange() {
  // Shows the chosen page of cell hits and reopens the pane if the user had closed it.
  FCellHits->ShowChosenPage();
  ShowLinesPane();
}

void TStatisticsTab::wbStatLinesBeforeNavigate2(const QString& target) {
  if (frm.Busy().Busy()) return;
  // Opens the clicked hit's paragraph on the Concordance tab, switches to that tab and focuses its
  // paragraph view.
  frm.tsConc->OpenParagraph(frm.ConcDisplay(), target, 0.9);
  frm.pgMain->setCurrentWidget(frm.tsConc);
  frm.tsConc->wbConcParas->setFocus();
}

void TStatisticsTab::cbxStatSaveDataByClickClick() {
  SetPanelEnabled(gbStatClickOper, cbxStatSaveDataByClick->isChecked());
  // Switching click-saving on closes the hit pane, since clicks on chart links will now save data
  // instead of listing hits.
  if (cbxStatSaveDataByClick->isChecked()) CollapseLines();
}

// ------------------------------------------------------------------- save

void TStatisticsTab::btnStatColClick() { frm.tsConc->btnConcColClick(); }

// Saves the table as text, with group columns only when Distribution is checked and there are
// files.
void TStatisticsTab::btnStatSaveClick() {
  const TStatistics* stats = frm.Statistics();
  if (stats == nullptr) return;
  const std::optional<QString> name = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
  if (!name) return;
  {
    TBusyScope busy(frm.Busy());
    stats->SaveTable(LocalPath(*name), cbxStatShowDist->isChecked() && stats->NumGroups() > 0);
  }
  frm.Desktop().RevealInExplorer(*name);
}

}  // namespace korvelin
