/*
 * Builds and drives the Concordance tab: a typed query or a loaded batch list is searched in the
 * corpus, and the hits are written as an HTML page of kPageSize lines into a file in the program
 * directory and shown in a browser view; a clicked line opens its paragraph in a pane below. The
 * search, its display and two hit lists live on the main window: AllHits holds every hit in hit
 * order, and ResultHits holds the current filtered, sorted or sampled list, empty when none
 * applies. Filter, sort, sampling and paging each read those lists and rewrite the same page file.
 * FFilterPage and FFilterExpression record whether later pages must be written highlighted. The
 * tab also builds the Concordance group of the Settings tab, whose spans, Power Sort rows, display
 * modes and scope ConfigureDisplay reads before each operation.
 */
#include "ConcordanceTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "BrowserView.h"
#include "NumericEdit.h"
#include "StatisticsTab.h"
#include "BusyIndicator.h"
#include "CollocationTab.h"
#include "ControlHelpers.h"
#include "Desktop.h"
#include "GroupBar.h"
#include "MainWindow.h"
#include "Paging.h"
#include "QueryListFile.h"
#include "SettingsTab.h"
#include "WidgetMaker.h"
#include "WorkingFiles.h"
#include "concordance/Display.h"
#include "concordance/Sample.h"
#include "concordance/DisplaySettings.h"
#include "concordance/SortLevels.h"
#include "corpus/Corpus.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "query/Search.h"
#include "query/SmartInput.h"

namespace korvelin {

namespace {

// Both pages are files under the program directory, reached through ProgramFile; every search,
// filter, sort, sample and page change rewrites the same lines file in place and then navigates to
// it again.
constexpr const char* kConcPage = "conc.htm";
constexpr const char* kParaPage = "para.htm";
// Captions of the seven quick-sort items, in menu order; QuickSortItems returns the actions in
// this same order, so index i here matches index i there when ResetQuickSort restores a caption
// and when mimSortClick numbers one.
const QString kQuickSortBases[] = {QStringLiteral("L3"), QStringLiteral("L2"), QStringLiteral("L1"),
                                   QStringLiteral("Node"), QStringLiteral("R1"), QStringLiteral("R2"),
                                   QStringLiteral("R3")};

// Converts a Qt path to the file system's 8-bit encoding for the std::string-based save routine.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The "n hit(s)" text shared by the page info label and the log entry's Result field.
QString Hits(int64_t n) { return QString::number(n) + QStringLiteral(" hit(s)"); }

// Narrows the clock's elapsed seconds to the float the log entry stores.
float Seconds(const TWorkClock& clock) { return static_cast<float>(clock.Seconds()); }

}  // namespace

// Order matters: Connect refers to controls made by both builders, and BuildSettings reaches
// frm.tsSettings, so the Settings tab must already exist when this tab is constructed.
TConcordanceTab::TConcordanceTab(TfrmMain& frm_) : frm(frm_) {
  setObjectName(QStringLiteral("tsConc"));
  BuildWidgets();
  BuildSettings();
  Connect();
}

// Creates the tab's own controls; most start disabled or hidden, and a search with hits turns them
// on.
void TConcordanceTab::BuildWidgets() {
  cbxConcCase = Make<QCheckBox>("cbxConcCase", QStringLiteral("Case"));
  cbxConcSmartInput = Make<QCheckBox>("cbxConcSmartInput", QStringLiteral("Smart Input"));
  cbxConcSmartInput->setChecked(true);
  cbxConcBatchSearch = Make<QCheckBox>("cbxConcBatchSearch", QStringLiteral("Batch Search"));
  edtConcSearch = Make<QLineEdit>("edtConcSearch");
  edtConcSearch->setMaxLength(80);
  edtConcSearch->setClearButtonEnabled(true);
  btnConcSearch = Make<QPushButton>("btnConcSearch", QStringLiteral("Search"));
  // Disabled until UpdateSearchEnabled finds a non-blank query or a non-empty batch list.
  btnConcSearch->setEnabled(false);

  plConcBatchSearch = Make<QWidget>("plConcBatchSearch");
  edtConcBatchInfo = Make<QLineEdit>("edtConcBatchInfo");
  edtConcBatchInfo->setReadOnly(true);
  btnConcLoadSearchList = Make<QPushButton>("btnConcLoadSearchList", QStringLiteral("Load List"));
  auto* batchRow = new QHBoxLayout(plConcBatchSearch);
  batchRow->setContentsMargins(0, 0, 0, 0);
  batchRow->addWidget(edtConcBatchInfo, 1);
  batchRow->addWidget(btnConcLoadSearchList);
  // cbxConcBatchSearchClick swaps this panel with the query field, so only one of the two is
  // visible at a time.
  plConcBatchSearch->setVisible(false);

  btnConcSort = Make<QPushButton>("btnConcSort", QStringLiteral("Sort"));
  btnConcSort->setEnabled(false);
  btnConcSimpleSort = Make<QToolButton>("btnConcSimpleSort");
  btnConcSimpleSort->setToolTip(QStringLiteral("Quick sort"));
  btnConcSimpleSort->setPopupMode(QToolButton::InstantPopup);
  btnConcSimpleSort->setArrowType(Qt::DownArrow);
  btnConcSimpleSort->setEnabled(false);
  // Each item is checkable; the Loop item, ticked by default, makes successive choices add sort
  // levels rather than start again (see mimSortClick).
  pmnConcSimpleSort = Make<QMenu>("pmnConcSimpleSort", this);
  // Adds a checkable action carrying an object name, so it can be found by name like the other
  // controls.
  auto item = [this](const char* name, const QString& caption) {
    QAction* a = pmnConcSimpleSort->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    return a;
  };
  mimSortLoop = item("mimSortLoop", QStringLiteral("Loop"));
  mimSortLoop->setChecked(true);
  pmnConcSimpleSort->addSeparator()->setObjectName(QStringLiteral("mimSortSeparator"));
  mimSortL3 = item("mimSortL3", kQuickSortBases[0]);
  mimSortL2 = item("mimSortL2", kQuickSortBases[1]);
  mimSortL1 = item("mimSortL1", kQuickSortBases[2]);
  mimSortNode = item("mimSortNode", kQuickSortBases[3]);
  mimSortR1 = item("mimSortR1", kQuickSortBases[4]);
  mimSortR2 = item("mimSortR2", kQuickSortBases[5]);
  mimSortR3 = item("mimSortR3", kQuickSortBases[6]);
  btnConcSimpleSort->setMenu(pmnConcSimpleSort);

  plConcFilter = Make<QWidget>("plConcFilter");
  cbxConcFilterCase = Make<QCheckBox>("cbxConcFilterCase", QStringLiteral("Case"));
  cbxConcExclude = Make<QCheckBox>("cbxConcExclude", QStringLiteral("Exclude"));
  cbxConcLoop = Make<QCheckBox>("cbxConcLoop", QStringLiteral("Loop"));
  // Enabled once a filter or a sample has produced a result that a further filter can narrow.
  cbxConcLoop->setEnabled(false);
  edtConcFilter = Make<QLineEdit>("edtConcFilter");
  edtConcFilter->setMaxLength(80);
  edtConcFilter->setClearButtonEnabled(true);
  edtConcFilter->setPlaceholderText(QStringLiteral("Filter the results"));
  // Blue marks an include filter; cbxConcExcludeClick switches the colour to red while Exclude is
  // ticked.
  SetTextColour(edtConcFilter, Qt::blue);
  btnConcFilter = Make<QPushButton>("btnConcFilter", QStringLiteral("Filter"));
  btnConcFilter->setEnabled(false);
  auto* filterRow = new QHBoxLayout(plConcFilter);
  filterRow->setContentsMargins(0, 0, 0, 0);
  filterRow->addWidget(edtConcFilter, 1);
  filterRow->addWidget(cbxConcFilterCase);
  filterRow->addWidget(cbxConcExclude);
  filterRow->addWidget(cbxConcLoop);
  filterRow->addWidget(btnConcFilter);
  // Shown only after a search with hits, and hidden again by ResetConcordance.
  plConcFilter->setVisible(false);

  btnConcSave = Make<QPushButton>("btnConcSave", QStringLiteral("Save"));
  btnConcSave->setEnabled(false);

  // The lines above, the paragraph of a hit below.
  plConc = Make<QWidget>("plConc");
  // Concordance lines in the upper part, the paragraph of a clicked hit in the lower;
  // OpenParagraph sets the sizes of the two parts.
  splConc = Make<QSplitter>("splConc", Qt::Vertical);
  plConcLines = Make<QWidget>("plConcLines");
  wbConcLines = Make<TBrowserView>("wbConcLines");
  FillPanel(plConcLines, wbConcLines);
  plConcParas = Make<QWidget>("plConcParas");
  wbConcParas = Make<TBrowserView>("wbConcParas");
  FillPanel(plConcParas, wbConcParas);
  // Kept hidden until a line's link is clicked.
  plConcParas->setVisible(false);
  SplitPanel(plConc, splConc, plConcLines, plConcParas);

  plConcInfo = Make<QWidget>("plConcInfo");
  cbConcPage = Make<QComboBox>("cbConcPage");
  SetUpPageCombo(cbConcPage);
  lbConcPageInfo = Make<QLabel>("lbConcPageInfo");
  // Two lines rather than a squeezed row when the sample's controls are out
  // at the window's smallest width.
  lbConcPageInfo->setWordWrap(true);
  btnConcStat = Make<QPushButton>("btnConcStat", QStringLiteral("Stats."));
  btnConcCol = Make<QPushButton>("btnConcCol", QStringLiteral("Coll."));

  // The sample: where it lies in a small plot, its size, the command.
  plConcSample = Make<QWidget>("plConcSample");
  imgConcSamplePlot = Make<QLabel>("imgConcSamplePlot");
  // btnConcSampleClick renders the small plot at this size multiplied by the device pixel ratio,
  // so the image maps one to one onto screen pixels.
  imgConcSamplePlot->setFixedSize(kSamplePlotSize.Width, kSamplePlotSize.Height);
  imgConcSamplePlot->setToolTip(QStringLiteral("Double-click for a larger plot"));
  // The tab filters this label's events: eventFilter turns a double-click into the larger plot.
  imgConcSamplePlot->installEventFilter(this);
  imgConcSamplePlot->setVisible(false);
  edtConcSample = Make<TNumericEdit>("edtConcSample");
  // A search resets this to the hit count when there are fewer than 30 hits.
  edtConcSample->setValue(30);
  // Wide enough for seven digits plus a margin for the frame.
  edtConcSample->setMinimumWidth(edtConcSample->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  btnConcSample = Make<QPushButton>("btnConcSample", QStringLiteral("Sampling"));
  btnConcSample->setEnabled(false);
  auto* sampleRow = new QHBoxLayout(plConcSample);
  sampleRow->setContentsMargins(0, 0, 0, 0);
  sampleRow->addWidget(imgConcSamplePlot);
  sampleRow->addWidget(edtConcSample);
  sampleRow->addWidget(btnConcSample);
  plConcSample->setVisible(false);

  auto* infoRow = new QHBoxLayout(plConcInfo);
  infoRow->setContentsMargins(0, 0, 0, 0);
  infoRow->addWidget(new QLabel(QStringLiteral("Page:")));
  infoRow->addWidget(cbConcPage);
  infoRow->addWidget(lbConcPageInfo, 1);
  infoRow->addWidget(plConcSample);
  infoRow->addWidget(btnConcStat);
  infoRow->addWidget(btnConcCol);
  // Page combo, sampling and the Stats./Coll. buttons stay disabled until a search has results.
  EnableInfoPanel(false);

  // Row 1: the query and the commands on the whole concordance; row 2: the
  // filter, shown once there are results.
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(cbxConcCase);
  searchRow->addWidget(cbxConcSmartInput);
  searchRow->addWidget(cbxConcBatchSearch);
  searchRow->addWidget(edtConcSearch, 1);
  // The query field and the batch panel take the same stretch, as only one of them is visible.
  searchRow->addWidget(plConcBatchSearch, 1);
  searchRow->addWidget(btnConcSearch);
  searchRow->addSpacing(12);
  searchRow->addWidget(btnConcSort);
  searchRow->addWidget(btnConcSimpleSort);
  searchRow->addWidget(btnConcSave);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addWidget(plConcFilter);
  layout->addWidget(plConc, 1);
  layout->addWidget(plConcInfo);

  // The order a keyboard user goes: query, search, sort, save, then the
  // filter, the page and the pages themselves.
  setTabOrder(cbxConcCase, cbxConcSmartInput);
  setTabOrder(cbxConcSmartInput, cbxConcBatchSearch);
  setTabOrder(cbxConcBatchSearch, edtConcSearch);
  setTabOrder(edtConcSearch, edtConcBatchInfo);
  setTabOrder(edtConcBatchInfo, btnConcLoadSearchList);
  setTabOrder(btnConcLoadSearchList, btnConcSearch);
  setTabOrder(btnConcSearch, btnConcSort);
  setTabOrder(btnConcSort, btnConcSimpleSort);
  setTabOrder(btnConcSimpleSort, btnConcSave);
  setTabOrder(btnConcSave, edtConcFilter);
  setTabOrder(edtConcFilter, cbxConcFilterCase);
  setTabOrder(cbxConcFilterCase, cbxConcExclude);
  setTabOrder(cbxConcExclude, cbxConcLoop);
  setTabOrder(cbxConcLoop, btnConcFilter);
  setTabOrder(btnConcFilter, wbConcLines);
  setTabOrder(wbConcLines, wbConcParas);
  setTabOrder(wbConcParas, cbConcPage);
  setTabOrder(cbConcPage, edtConcSample);
  setTabOrder(edtConcSample, btnConcSample);
  setTabOrder(btnConcSample, btnConcStat);
  setTabOrder(btnConcStat, btnConcCol);
  // Focus given to the tab goes to the query field.
  setFocusProxy(edtConcSearch);

  // A link clicked while a command runs is dropped.
  auto busy = [this] { return frm.Busy().Busy(); };
  // The views call the lambda at click time, so they see frm's busy state as it is at that moment.
  wbConcLines->SetIgnoreCommands(busy);
  wbConcParas->SetIgnoreCommands(busy);
}

// Builds the Concordance group of the Settings tab inside the group's content widget; Reset is
// what fills the span and sample mode lists.
void TConcordanceTab::BuildSettings() {
  QWidget* group = frm.tsSettings->gpConc->Content();

  cbConcLeftSpan = Make<QComboBox>("cbConcLeftSpan");
  cbConcRightSpan = Make<QComboBox>("cbConcRightSpan");
  auto* spans = new QHBoxLayout;
  spans->addWidget(new QLabel(QStringLiteral("Left Span:")));
  spans->addWidget(cbConcLeftSpan);
  spans->addSpacing(8);
  spans->addWidget(new QLabel(QStringLiteral("Right Span:")));
  spans->addWidget(cbConcRightSpan);
  spans->addStretch(1);

  // The combos are direct children of their boxes, so ClearCombos on a box
  // empties them.
  gbPowerSort = Make<QGroupBox>("gbPowerSort", QStringLiteral(" Power Sort  "));
  auto* sortGrid = new QGridLayout(gbPowerSort);
  // Five Power Sort rows: cbLoc[i] picks a position (filled by FillLocationCombos) and
  // cbSortType[i] a data type; PowerSortSettings reads the rows top to bottom as the sort levels
  // in order.
  for (int i = 0; i < 5; ++i) {
    const QByteArray loc = "cbLoc" + QByteArray::number(i + 1);
    const QByteArray type = "cbSortType" + QByteArray::number(i + 1);
    cbLoc[static_cast<size_t>(i)] = Make<QComboBox>(loc.constData());
    cbSortType[static_cast<size_t>(i)] = Make<QComboBox>(type.constData());
    sortGrid->addWidget(new QLabel(QString::number(i + 1) + QLatin1Char('.')), i, 0);
    sortGrid->addWidget(cbLoc[static_cast<size_t>(i)], i, 1);
    sortGrid->addWidget(cbSortType[static_cast<size_t>(i)], i, 2);
    frm.AddDataTypeCombo(cbSortType[static_cast<size_t>(i)]);
  }
  sortGrid->setColumnStretch(1, 1);
  sortGrid->setColumnStretch(2, 1);

  gbConcDisplay = Make<QGroupBox>("gbConcDisplay", QStringLiteral(" Display "));
  cbLeftMode = Make<QComboBox>("cbLeftMode");
  cbCenterMode = Make<QComboBox>("cbCenterMode");
  cbRightMode = Make<QComboBox>("cbRightMode");
  auto* modeGrid = new QGridLayout(gbConcDisplay);
  // One display mode each for left context, centre and right context; the quick sort takes each
  // item's mode from the side it lies on.
  const std::pair<const char*, QComboBox*> modes[] = {
      {"Left:", cbLeftMode}, {"Center:", cbCenterMode}, {"Right:", cbRightMode}};
  for (int i = 0; i < 3; ++i) {
    modeGrid->addWidget(new QLabel(QLatin1String(modes[i].first)), 0, i);
    modeGrid->addWidget(modes[i].second, 1, i);
    frm.AddDisplayModeCombo(modes[i].second);
  }

  // The rows Left, Center, Right must stay in this order: FilterScopeFromList maps row i to
  // scLeft, scNode, scRight by position.
  cklConcScope = Make<QListWidget>("cklConcScope");
  for (const char* side : {"Left", "Center", "Right"}) {
    auto* it = new QListWidgetItem(QLatin1String(side), cklConcScope);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
  }
  cklConcScope->setFlow(QListView::LeftToRight);
  cklConcScope->setSpacing(2);
  cklConcScope->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cklConcScope->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Fixed to one row's height plus the frame, so the horizontal list reads as a row of check
  // boxes.
  cklConcScope->setFixedHeight(cklConcScope->sizeHintForRow(0) + 2 * cklConcScope->frameWidth() + 8);
  auto* scope = new QHBoxLayout;
  scope->addWidget(new QLabel(QStringLiteral("Filter Scope:")));
  scope->addWidget(cklConcScope, 1);

  // Ticking it shows the sample controls on the tab and enables the Sample Mode group
  // (cbxConcEnableSampleClick).
  cbxConcEnableSample = Make<QCheckBox>("cbxConcEnableSample", QStringLiteral("KWIC Sampling "));
  gbConcSampleMode = Make<QGroupBox>("gbConcSampleMode", QStringLiteral(" Sample Mode "));
  cbxConcSampleMode = Make<QComboBox>("cbxConcSampleMode");
  cbxConcSampleLoop = Make<QCheckBox>("cbxConcSampleLoop", QStringLiteral("Loop"));
  auto* sampleRow = new QHBoxLayout(gbConcSampleMode);
  sampleRow->addWidget(cbxConcSampleMode, 1);
  sampleRow->addWidget(cbxConcSampleLoop);

  auto* box = new QVBoxLayout(group);
  box->addLayout(spans);
  box->addWidget(gbPowerSort);
  box->addWidget(gbConcDisplay);
  box->addLayout(scope);
  box->addWidget(cbxConcEnableSample);
  box->addWidget(gbConcSampleMode);
}

// Handlers are connected through frm.OnSignal; the quick-sort items and the sort-type combos need
// an argument, so they get lambdas that pass it through frm.Guarded.
void TConcordanceTab::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(btnConcSearch, &QPushButton::clicked, &TConcordanceTab::btnConcSearchClick);
  // Enter searches only while the Search button is enabled (edtConcSearchKeyPress).
  on(edtConcSearch, &QLineEdit::returnPressed, &TConcordanceTab::edtConcSearchKeyPress);
  on(edtConcSearch, &QLineEdit::textChanged, &TConcordanceTab::edtConcSearchChange);
  // Typing (not a change from code) takes back the pre-check's red caption.
  connect(edtConcSearch, &QLineEdit::textEdited, this, [this] { frm.tsSettings->SetPOSCategoryAlert(false); });
  on(btnConcLoadSearchList, &QPushButton::clicked, &TConcordanceTab::btnConcLoadSearchListClick);
  // toggled: a state changed from code runs the handler as a click does.
  on(cbxConcBatchSearch, &QCheckBox::toggled, &TConcordanceTab::cbxConcBatchSearchClick);
  on(cbxConcCase, &QCheckBox::toggled, &TConcordanceTab::cbxConcCaseClick);
  on(cbxConcExclude, &QCheckBox::toggled, &TConcordanceTab::cbxConcExcludeClick);
  on(btnConcFilter, &QPushButton::clicked, &TConcordanceTab::btnConcFilterClick);
  on(edtConcFilter, &QLineEdit::returnPressed, &TConcordanceTab::btnConcFilterClick);
  on(edtConcFilter, &QLineEdit::textChanged, &TConcordanceTab::edtConcFilterChange);
  on(btnConcSort, &QPushButton::clicked, &TConcordanceTab::btnConcSortClick);
  on(mimSortLoop, &QAction::triggered, &TConcordanceTab::mimSortLoopClick);
  for (QAction* a : QuickSortItems())
    connect(a, &QAction::triggered, this, [this, a] { frm.Guarded([this, a] { mimSortClick(a); }); });
  // activated: the user's choices only; a selection made from code runs nothing.
  on(cbConcPage, &QComboBox::activated, &TConcordanceTab::cbConcPageChange);
  on(wbConcLines, &TBrowserView::BeforeNavigate, &TConcordanceTab::wbConcLinesBeforeNavigate2);
  on(btnConcSave, &QPushButton::clicked, &TConcordanceTab::btnConcSaveClick);
  on(cbConcLeftSpan, &QComboBox::activated, &TConcordanceTab::cbConcLeftSpanChange);
  on(cbConcRightSpan, &QComboBox::activated, &TConcordanceTab::cbConcRightSpanChange);
  on(cbLeftMode, &QComboBox::activated, &TConcordanceTab::cbLeftModeChange);
  on(btnConcStat, &QPushButton::clicked, &TConcordanceTab::btnConcStatClick);
  on(btnConcCol, &QPushButton::clicked, &TConcordanceTab::btnConcColClick);
  on(btnConcSample, &QPushButton::clicked, &TConcordanceTab::btnConcSampleClick);
  // Any change of the sample size hides the previous plot and re-evaluates the Sampling button.
  on(edtConcSample, &TNumericEdit::valueChanged, &TConcordanceTab::edtConcSampleChange);
  on(edtConcSample, &TNumericEdit::returnPressed, &TConcordanceTab::edtConcSampleKeyPress);
  on(cbxConcEnableSample, &QCheckBox::toggled, &TConcordanceTab::cbxConcEnableSampleClick);
  // Each sort-type combo passes its row, so a change can be copied to the rows below it.
  for (int i = 0; i < 5; ++i)
    connect(cbSortType[static_cast<size_t>(i)], &QComboBox::activated, this,
            [this, i] { frm.Guarded([this, i] { cbSortTypeChange(i); }); });
}

// ------------------------------------------------------------------ state

void TConcordanceTab::Reset() {
  // Unticking batch mode emits toggled when the box was ticked, so cbxConcBatchSearchClick also
  // runs and clears the loaded list; the lines after this set the same state explicitly for the
  // case where it was already unticked.
  cbxConcBatchSearch->setChecked(false);
  plConcBatchSearch->setVisible(false);
  edtConcSearch->setVisible(true);
  edtConcSearch->clear();
  edtConcBatchInfo->clear();
  cbxConcSmartInput->setChecked(true);
  // Frees the search and display held by frm and returns the result controls to their empty state.
  ResetConcordance();
  ResetQuickSort();
  plConcLines->setEnabled(false);
  // Run after the query and the list are cleared, so Search ends up disabled.
  UpdateSearchEnabled();

  // The spans are refilled by FillNumberCombo; the Power Sort and display combos are emptied by
  // ClearCombos.
  FillNumberCombo(cbConcLeftSpan, 0, 10, 5);
  FillNumberCombo(cbConcRightSpan, 0, 10, 5);
  ClearCombos(gbPowerSort);
  ClearCombos(gbConcDisplay);
  for (int i = 0; i < cklConcScope->count(); ++i) cklConcScope->item(i)->setCheckState(Qt::Unchecked);
  cbxConcSampleMode->clear();
  cbxConcSampleMode->addItems({QStringLiteral("Random"), QStringLiteral("Equal"), QStringLiteral("Blended")});
  cbxConcSampleMode->setCurrentIndex(0);
  // Its handler hides the sample controls and unticks the sample's Loop.
  cbxConcEnableSample->setChecked(false);
  // Called directly because setChecked(false) emits toggled only on a change; this way the sample
  // controls are hidden even if the box was already unticked.
  cbxConcEnableSampleClick();
}

// Smart Input can be ticked only when frm has a translator; focus goes to whichever of the query
// field or Load List is visible, unless focus is already inside the tab.
void TConcordanceTab::TabShow() {
  // Ticked for every new corpus (Reset ticks it); the user's choice stands
  // while the corpus stays.
  const bool translator = frm.SmartInput() != nullptr;
  cbxConcSmartInput->setEnabled(translator);
  if (!translator) cbxConcSmartInput->setChecked(false);
  if (!isAncestorOf(frm.focusWidget())) {
    if (edtConcSearch->isVisibleTo(this))
      edtConcSearch->setFocus();
    else
      btnConcLoadSearchList->setFocus();
  }
}

// Returns every result control to the no-results state and shows the blank page; clearing
// FFilterPage and FFilterExpression makes the next page write plain lines.
void TConcordanceTab::ResetConcordance() {
  frm.FreeConcordance();
  btnConcSave->setEnabled(false);
  btnConcSort->setEnabled(false);
  btnConcSimpleSort->setEnabled(false);
  cbxConcLoop->setEnabled(false);
  cbxConcLoop->setChecked(false);
  lbConcPageInfo->clear();
  cbConcPage->clear();
  HideSamplePlot();
  EnableInfoPanel(false);
  HideParagraph();
  plConcFilter->setVisible(false);
  edtConcFilter->clear();
  btnConcFilter->setEnabled(false);
  FFilterPage = false;
  FFilterExpression.clear();
  ShowLines(ProgramFile(kBlankPage));
}

void TConcordanceTab::EnableInfoPanel(bool enabled) {
  SetPanelEnabled(plConcInfo, enabled);
}

void TConcordanceTab::HideParagraph() { plConcParas->setVisible(false); }

void TConcordanceTab::HideSamplePlot() { imgConcSamplePlot->setVisible(false); }

// Batch mode needs a loaded list, typed mode a query that is non-blank after trimming; for example
// "   " disables Search.
void TConcordanceTab::UpdateSearchEnabled() {
  const bool batch = cbxConcBatchSearch->isChecked();
  btnConcSearch->setEnabled(batch ? !frm.BatchList().Empty() : !edtConcSearch->text().trimmed().isEmpty());
}

std::string TConcordanceTab::ProgramFile(std::string_view name) const { return frm.ProgramDir() + std::string(name); }

// The code page is set on each call, so the page is read with the current corpus's code page.
void TConcordanceTab::ShowLines(const std::string& page) {
  wbConcLines->SetCodePage(frm.CodePage());
  wbConcLines->Navigate(page);
}

// Control text (UTF-16) to the corpus's code page, the form the search and display work in.
std::string TConcordanceTab::ToCorpus(const QString& text) const {
  return Utf16ToCodePage(text.toStdU16String(), frm.CodePage());
}

// Corpus-encoded text back to UTF-8, for the log and for the query-table check.
std::string TConcordanceTab::ToUtf8(std::string_view corpusText) const {
  return CodePageToUtf8(corpusText, frm.CodePage());
}

// --------------------------------------------------------------- settings

uint8_t TConcordanceTab::FilterScopeFromList() const {
  uint8_t scope = 0;
  const uint8_t bits[] = {scLeft, scNode, scRight};
  for (int i = 0; i < cklConcScope->count() && i < 3; ++i)
    if (cklConcScope->item(i)->checkState() == Qt::Checked) scope |= bits[i];
  return scope;
}

// Builds "--", L<left> down to L1, Node, R1 up to R<right>, using the span combos' indices as span
// widths; an empty combo's -1 counts as 0. Left index 2 and right index 1 give "--, L2, L1, Node,
// R1". All five rows get the same list and are reset to "--", so any span change discards the
// chosen locations.
void TConcordanceTab::FillLocationCombos() {
  const int left = std::max(cbConcLeftSpan->currentIndex(), 0);
  const int right = std::max(cbConcRightSpan->currentIndex(), 0);
  QStringList items{QStringLiteral("--")};
  for (int i = left; i >= 1; --i) items << QStringLiteral("L%1").arg(i);
  items << QStringLiteral("Node");
  for (int i = 1; i <= right; ++i) items << QStringLiteral("R%1").arg(i);
  for (QComboBox* combo : cbLoc) {
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(0);
  }
}

// Pairs each row's location text with its type text, in row order, for SortLevelsFromSettings.
TSortInfoArr TConcordanceTab::PowerSortSettings() const {
  std::vector<TSortSettingRow> rows;
  for (size_t i = 0; i < cbLoc.size(); ++i)
    rows.push_back({cbLoc[i]->currentText().toStdString(), cbSortType[i]->currentText().toStdString()});
  return SortLevelsFromSettings(rows);
}

// Does nothing without a display. levels is in/out: it is rebuilt from the Power Sort rows when
// rebuild is true or when it is empty, and is otherwise kept, which is how the quick sort keeps
// its menu levels. The display then gets spans, modes, scope, both case flags and the levels.
void TConcordanceTab::ConfigureDisplay(TSeggedDisplay* display, TSortInfoArr& levels, bool rebuild) {
  if (display == nullptr) return;
  if (rebuild || levels.empty()) levels = PowerSortSettings();
  TDisplaySettings s;
  std::tie(s.LeftSpan, s.RightSpan) = ReadSpans(cbConcLeftSpan, cbConcRightSpan);
  s.LeftMode = DisplayModeOf(cbLeftMode->currentText().toStdString());
  s.CenterMode = DisplayModeOf(cbCenterMode->currentText().toStdString());
  s.RightMode = DisplayModeOf(cbRightMode->currentText().toStdString());
  // The scope stored by the last filter in btnConcFilterClick.
  s.Scope = frm.FilterScope;
  // The filter's Case box governs filtering; the search's Case box governs sorting.
  s.CaseSensitive = cbxConcFilterCase->isChecked();
  s.SortCaseSensitive = cbxConcCase->isChecked();
  s.SortLevels = levels;
  s.Lemma = frm.Lemma();
  s.POSCategory = frm.POSCategory();
  ApplyDisplaySettings(*display, s);
}

void TConcordanceTab::cbConcLeftSpanChange() { FillLocationCombos(); }

void TConcordanceTab::cbConcRightSpanChange() { FillLocationCombos(); }

// The left mode's index is copied to the centre and right combos wherever that index exists; they
// can still be changed on their own afterwards.
void TConcordanceTab::cbLeftModeChange() {
  const int i = cbLeftMode->currentIndex();
  if (i < cbCenterMode->count()) cbCenterMode->setCurrentIndex(i);
  if (i < cbRightMode->count()) cbRightMode->setCurrentIndex(i);
}

// Copies the chosen index to the rows below only; choosing index 2 in row 1 sets rows 2 to 4 to
// index 2 and leaves row 0 as it is.
void TConcordanceTab::cbSortTypeChange(int row) {
  const int i = cbSortType[static_cast<size_t>(row)]->currentIndex();
  for (size_t k = static_cast<size_t>(row) + 1; k < cbSortType.size(); ++k)
    if (i < cbSortType[k]->count()) cbSortType[k]->setCurrentIndex(i);
}

// ----------------------------------------------------------------- search

void TConcordanceTab::edtConcSearchChange() {
  UpdateSearchEnabled();
  if (cbxConcBatchSearch->isChecked() || btnConcSearch->isEnabledTo(&frm)) return;
  btnConcSort->setEnabled(false);
  btnConcSimpleSort->setEnabled(false);
  EnableInfoPanel(false);
  plConcFilter->setVisible(false);
  btnConcSave->setEnabled(false);
}

void TConcordanceTab::edtConcSearchKeyPress() {
  if (btnConcSearch->isEnabledTo(&frm)) btnConcSearchClick();
}

// Ticking Case for the search carries over to the filter's Case; the filter box can still be
// changed on its own afterwards.
void TConcordanceTab::cbxConcCaseClick() { cbxConcFilterCase->setChecked(cbxConcCase->isChecked()); }

// Returns with nothing done when there is no corpus, and, with Smart Input ticked, when the
// query-table check refuses; both checks come before the busy scope, so no results are touched.
void TConcordanceTab::btnConcSearchClick() {
  TCorpus* corpus = frm.Corpus();
  if (corpus == nullptr) return;
  const TWorkClock clock = frm.StartClock();
  const bool batch = cbxConcBatchSearch->isChecked();
  const bool smart = cbxConcSmartInput->isChecked();
  const QString typed = edtConcSearch->text().trimmed();
  if (smart) {
    // A batch list needs its tables as much as a typed query.
    const QString query = batch ? QString::fromStdString(ToUtf8(frm.BatchList().Text())) : typed;
    if (!frm.CheckQueryTables(query)) return;
  }
  TSmartInput* translator = smart ? frm.SmartInput() : nullptr;
  // Converted even in batch mode, but only the typed branch and the log use it.
  std::string query = ToCorpus(typed);
  int32_t n = 0;
  {
    TBusyScope busy(frm.Busy());
    frm.PrepareCorpus();
    // The search runs beside the current concordance, which goes only once
    // it is done: a search that is cancelled or fails leaves it as it was.
    auto next = std::make_unique<TSeggedSearchOper>(corpus);
    next->SetCaseSensitive(cbxConcCase->isChecked());
    next->SetSmartInput(translator);
    if (batch) {
      next->BatchSearch(BatchListForCorpus(*corpus, frm.BatchList()), &frm.Busy());
    } else {
      // Replaces query with the corpus form, so the log records what was actually searched.
      query = QueryForCorpus(*corpus, query);
      next->Search(query, &frm.Busy());
    }
    // Emitted with the new count before the result tabs are reset and the new search takes the old
    // one's place.
    emit SearchEnded(next->HitCount());
    ResetQuickSort();
    // The other result tabs are reset before SetConcSearch replaces the old search.
    frm.ResetResultTabs(true);
    frm.SetConcSearch(std::move(next));
    TSeggedSearchOper& search = *frm.ConcSearch();
    n = search.HitCount();
    if (n > 0) {
      frm.SetConcDisplay(std::make_unique<TSeggedDisplay>(&search));
      TSeggedDisplay& display = *frm.ConcDisplay();
      ConfigureDisplay(&display, frm.PowerSortLevels, true);
      // AllHits becomes n hit numbers starting at 0, in hit order; ResultHits is cleared so paging
      // falls back to AllHits.
      FillRange(frm.AllHits, n, 0);
      frm.ResultHits.clear();
      display.WritePage(ProgramFile(kConcPage), frm.AllHits, false, kPageSize, 1, &frm.Busy());
      ShowLines(ProgramFile(kConcPage));
      btnConcSort->setEnabled(true);
      btnConcSimpleSort->setEnabled(true);
      btnConcSave->setEnabled(true);
      plConcFilter->setVisible(true);
      EnableInfoPanel(true);
      // The page combo is enabled only when FillPageCombo reports it should be.
      cbConcPage->setEnabled(FillPageCombo(cbConcPage, n, kPageSize));
      edtConcSample->setMaximum(n);
      // Overwrites the user's sample size: 12 hits give 12, 500 hits give 30.
      edtConcSample->setValue(std::min(n, 30));
      btnConcSample->setEnabled(edtConcSample->value() > 0);
      plConcLines->setEnabled(true);
    } else {
      ShowLines(ProgramFile(kBlankPage));
    }
    // Set on zero hits as well, so the label reads "0 hit(s).".
    lbConcPageInfo->setText(Hits(n) + QLatin1Char('.'));
  }

  // Batch searches log the expression count and the list file's name; typed ones log the query,
  // plus "=" and its translation when Smart Input was on.
  TLog& entry = frm.LogEntry;
  if (batch) {
    entry.Header = "#Batch Search:";
    entry.Detail = std::to_string(frm.ConcSearch()->ExprCount()) + " item(s) in " +
                   edtConcBatchInfo->text().toUtf8().toStdString();
  } else {
    entry.Header = "#Search:";
    entry.Detail = ToUtf8(query);
    if (translator) entry.Detail += "=" + ToUtf8(translator->Translate(query));
  }
  entry.Options = cbxConcCase->isChecked() ? "Case" : "";
  entry.Result = Hits(n).toStdString();
  entry.Seconds = Seconds(clock);
  frm.WriteLogEntry();
}

// A cancelled dialog or a blank name changes nothing. Otherwise the concordance is dropped first,
// Search is disabled while the list loads, the file's name appears only when LoadQueryListFile
// returns no refusal, and the refusal is shown after the button state is updated.
void TConcordanceTab::btnConcLoadSearchListClick() {
  const std::optional<QString> chosen =
      frm.Desktop().OpenFileName(&frm, QFile::decodeName(frm.ProgramDir().c_str()), kTextFilter);
  const QString file = chosen ? chosen->trimmed() : QString();
  if (file.isEmpty()) return;
  ResetConcordance();
  edtConcBatchInfo->clear();
  UpdateSearchEnabled();
  const QString refusal = LoadQueryListFile(frm.BatchList(), file);
  if (refusal.isEmpty()) edtConcBatchInfo->setText(QFileInfo(file).fileName());
  UpdateSearchEnabled();
  if (!refusal.isEmpty()) frm.ShowMsg(refusal);
}

// Any switch discards the current results; entering batch mode clears the typed query, and leaving
// it empties the loaded list.
void TConcordanceTab::cbxConcBatchSearchClick() {
  const bool batch = cbxConcBatchSearch->isChecked();
  plConcBatchSearch->setVisible(batch);
  edtConcSearch->setVisible(!batch);
  ResetConcordance();
  frm.ResetResultTabs(false);
  if (batch) {
    edtConcSearch->clear();
  } else {
    frm.BatchList().Clear();
    edtConcBatchInfo->clear();
  }
  UpdateSearchEnabled();
}

// ----------------------------------------------------------------- filter

void TConcordanceTab::edtConcFilterChange() { btnConcFilter->setEnabled(!edtConcFilter->text().trimmed().isEmpty()); }

void TConcordanceTab::cbxConcExcludeClick() {
  SetTextColour(edtConcFilter, cbxConcExclude->isChecked() ? Qt::red : Qt::blue);
}

// The enabled check makes Enter in an empty filter field do nothing. Every check runs before the
// busy scope, and frm.FilterScope is the only state changed before them.
void TConcordanceTab::btnConcFilterClick() {
  if (!btnConcFilter->isEnabledTo(&frm)) return;
  const TWorkClock clock = frm.StartClock();
  HideParagraph();
  HideSamplePlot();
  frm.ResetResultTabs(false);
  // Every refusal ends here; the results and their page stay as they were.
  auto empty = [this] { frm.ShowMsg(QStringLiteral("The result is empty!")); };

  TCorpus* corpus = frm.Corpus();
  const QString typed = edtConcFilter->text().trimmed();
  if (corpus == nullptr || typed.isEmpty()) return empty();
  // Kept in corpus encoding; the Smart Input translation is applied later, inside the busy scope.
  const std::string text = QueryForCorpus(*corpus, ToCorpus(typed));
  const bool smart = cbxConcSmartInput->isChecked();
  // A refusal that has said why needs no second message.
  if (smart && !frm.CheckQueryTables(typed)) return;
  // Stored on frm for ConfigureDisplay; a zero scope sends the user to the Settings group with the
  // scope list focused.
  frm.FilterScope = FilterScopeFromList();
  if (frm.FilterScope == 0) {
    frm.ShowMsg(QStringLiteral("Please set filter scope!"));
    frm.pgMain->setCurrentWidget(frm.tsSettings);
    frm.tsSettings->gpConc->SetOpened(true);
    cklConcScope->setFocus();
    return;
  }
  TSeggedDisplay* display = frm.ConcDisplay();
  if (display == nullptr) return empty();
  const bool loop = cbxConcLoop->isChecked();
  const bool exclude = cbxConcExclude->isChecked();
  // Loop with no current result is refused rather than falling back to all hits.
  if (loop && frm.ResultHits.empty()) return empty();

  TSmartInput* translator = smart ? frm.SmartInput() : nullptr;
  // Saved so the sort marks can be restored if filtering throws or keeps nothing.
  const TSortInfoArr displayLevels = display->SortInfo();
  std::string expression;
  TIntArr kept;
  size_t population = 0;
  {
    TBusyScope busy(frm.Busy());
    // With rebuild true, frm.PowerSortLevels is re-read from the Power Sort rows, so the kept
    // lines are sorted by the current settings.
    ConfigureDisplay(display, frm.PowerSortLevels, true);
    display->SetCaseSensitive(cbxConcFilterCase->isChecked());
    display->SetScope(frm.FilterScope);
    expression = translator ? translator->Translate(text) : text;
    // A new filter starts from all hits; Loop narrows the current result.
    const TIntArr& from = loop ? frm.ResultHits : frm.AllHits;
    population = from.size();
    try {
      // Keeps the lines that match (Exclude off) or the lines that do not (Exclude on), then sorts
      // them when Power Sort levels exist.
      kept = display->Filter(expression, from, !exclude, &frm.Busy());
      if (!frm.PowerSortLevels.empty() && !kept.empty()) kept = display->Sort(kept, &frm.Busy());
    } catch (...) {
      // Stopped or failed: the page in view keeps its sort marks.
      display->SetSortInfo(displayLevels);
      throw;
    }
    if (!kept.empty()) {
      frm.ResultHits = kept;
      // An Exclude result is written plain, since its lines lack the expression; an include result
      // is highlighted, and FFilterPage makes later pages highlighted too.
      if (exclude)
        display->WritePage(ProgramFile(kConcPage), frm.ResultHits, !frm.PowerSortLevels.empty(), kPageSize, 1,
                           &frm.Busy());
      else
        display->WriteHighlightedPage(ProgramFile(kConcPage), expression, 0, 0, kPageSize, 1, frm.ResultHits,
                                      &frm.Busy());
      FFilterPage = !exclude;
      FFilterExpression = expression;
      ShowLines(ProgramFile(kConcPage));
      EnableInfoPanel(true);
      cbConcPage->clear();
      cbConcPage->setEnabled(FillPageCombo(cbConcPage, static_cast<int64_t>(kept.size()), kPageSize));
      cbxConcLoop->setEnabled(true);
      // For example, 12 kept from a population of 340 reads "12 hit(s) in 340 result(s).".
      lbConcPageInfo->setText(QString::number(kept.size()) + QStringLiteral(" hit(s) in ") +
                              QString::number(population) + QStringLiteral(" result(s)."));
      btnConcSave->setEnabled(true);
    } else {
      // The page in view still shows the previous result, sorted as it was.
      display->SetSortInfo(displayLevels);
    }
  }
  if (kept.empty()) return empty();

  TLog& entry = frm.LogEntry;
  entry.Header = "#Search in Result:";
  // Logged as kept/population, such as "12/340"; the options are joined with "/" and a leading
  // slash is removed, so Exclude and Loop without Case give "Exclude/Loop".
  entry.Result = std::to_string(kept.size()) + "/" + std::to_string(population);
  std::string options = std::string(cbxConcFilterCase->isChecked() ? "Case" : "") + (exclude ? "/Exclude" : "") +
                        (loop ? "/Loop" : "");
  if (!options.empty() && options[0] == '/') options.erase(0, 1);
  entry.Options = options;
  entry.Detail = ToUtf8(text);
  if (translator) entry.Detail += "=" + ToUtf8(expression);
  entry.Seconds = Seconds(clock);
  frm.WriteLogEntry();
}

// ------------------------------------------------------------------- sort

std::array<QAction*, 7> TConcordanceTab::QuickSortItems() const {
  // Fixed order L3 to R3, matching kQuickSortBases; mimSortClick treats positions 0 to 2 as left,
  // 3 as node and 4 to 6 as right.
  return {mimSortL3, mimSortL2, mimSortL1, mimSortNode, mimSortR1, mimSortR2, mimSortR3};
}

// Restores the bare captions, unticks every item, restarts the numbering and clears frm's
// quick-sort levels; the Loop item's own tick is left as it is.
void TConcordanceTab::ResetQuickSort() {
  mimSortLoop->setText(QStringLiteral("Loop"));
  const auto items = QuickSortItems();
  for (size_t i = 0; i < items.size(); ++i) {
    items[i]->setText(kQuickSortBases[i]);
    items[i]->setChecked(false);
  }
  FQuickSortCount = 0;
  frm.QuickSortLevels.clear();
}

// Toggling Loop either way clears the ticks and levels; each caption drops everything from its
// first '(' on, and a caption without '(' stays whole.
void TConcordanceTab::mimSortLoopClick() {
  // Qt has toggled the tick already.
  FQuickSortCount = 0;
  frm.QuickSortLevels.clear();
  for (QAction* a : QuickSortItems()) {
    a->setChecked(false);
    const QString caption = a->text();
    a->setText(caption.left(caption.indexOf(QLatin1Char('('))).trimmed());
  }
}

// Qt has already toggled the item: unticked now means it was ticked, so it is ticked again and
// nothing else happens, and no single level can be removed this way. Without Loop each choice
// starts over with only this item; with Loop the choices add up, numbered in order, so choosing R1
// and then L1 gives R1 number 1 and L1 number 2.
void TConcordanceTab::mimSortClick(QAction* item) {
  // Qt toggles a checkable item; choosing a ticked one does nothing.
  if (!item->isChecked()) {
    item->setChecked(true);
    return;
  }
  if (!mimSortLoop->isChecked()) {
    ResetQuickSort();
    item->setChecked(true);
  }
  const auto items = QuickSortItems();
  const size_t index = static_cast<size_t>(std::find(items.begin(), items.end(), item) - items.begin());
  item->setText(QString::fromStdString(QuickSortCaption(kQuickSortBases[index].toStdString(), FQuickSortCount + 1)));
  ++FQuickSortCount;

  std::vector<TQuickSortItem> ticked;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]->isChecked()) continue;
    // Items 0 to 2 take the left mode, item 3 the centre mode, items 4 to 6 the right mode.
    const QComboBox* side = i < 3 ? cbLeftMode : i == 3 ? cbCenterMode : cbRightMode;
    ticked.push_back({items[i]->text().toStdString(), side->currentText().toStdString()});
  }
  frm.QuickSortLevels = SortLevelsFromMenu(ticked);
  // With no display the levels are only recorded; nothing is sorted.
  if (TSeggedDisplay* display = frm.ConcDisplay()) {
    ConfigureDisplay(display, frm.QuickSortLevels, false);
    SortCommand(frm.QuickSortLevels);
  }
}

// Clears the quick-sort state and the Power Sort levels so ConfigureDisplay rebuilds them from the
// rows; with no display, ConfigureDisplay returns at once and SortCommand refuses.
void TConcordanceTab::btnConcSortClick() {
  ResetQuickSort();
  frm.PowerSortLevels.clear();
  ConfigureDisplay(frm.ConcDisplay(), frm.PowerSortLevels, true);
  SortCommand(frm.PowerSortLevels);
}

// Clears the filter field, since the sorted list is no longer a filter result. Empty levels or no
// display are refused, and the user is sent to the Power Sort rows. The count is returned, and the
// log is written even for a refusal, with 0 hits.
int TConcordanceTab::SortCommand(const TSortInfoArr& levels) {
  const TWorkClock clock = frm.StartClock();
  HideParagraph();
  edtConcFilter->clear();
  btnConcFilter->setEnabled(false);

  TSeggedDisplay* display = frm.ConcDisplay();
  const bool refused = levels.empty() || display == nullptr;
  int count = 0;
  if (!refused) {
    TBusyScope busy(frm.Busy());
    // The current result list; empty means all hits in hit order.
    TIntArr sorted = display->Sort(frm.ResultHits, &frm.Busy());
    count = static_cast<int>(sorted.size());
    if (count > 0) {
      frm.ResultHits = std::move(sorted);
      display->WritePage(ProgramFile(kConcPage), frm.ResultHits, true, kPageSize, 1, &frm.Busy());
      FFilterPage = false;
      FFilterExpression.clear();
      ShowLines(ProgramFile(kConcPage));
      cbConcPage->clear();
      cbConcPage->setEnabled(FillPageCombo(cbConcPage, count, kPageSize));
      lbConcPageInfo->setText(Hits(count) + QLatin1Char('.'));
    }
  }
  if (refused) {
    frm.ShowMsg(QStringLiteral("Please set sort mode!"));
    frm.pgMain->setCurrentWidget(frm.tsSettings);
    frm.tsSettings->gpConc->SetOpened(true);
    cbLoc[0]->setFocus();
  } else if (count == 0) {
    // An empty list would read as "all hits": the previous result stays.
    frm.ShowMsg(QStringLiteral("The result is empty!"));
  }
  TLog& entry = frm.LogEntry;
  entry.Header = "#Sort:\t";
  entry.Result = Hits(count).toStdString();
  entry.Seconds = Seconds(clock);
  frm.WriteLogEntry();
  return count;
}

// ---------------------------------------------------- pages and paragraph

void TConcordanceTab::cbConcPageChange() {
  HideParagraph();
  TSeggedDisplay* display = frm.ConcDisplay();
  if (frm.AllHits.empty() || display == nullptr) {
    ShowLines(ProgramFile(kBlankPage));
    return;
  }
  // ParsePageRange turns the combo's text into From and To, which go to the writers in (to, from)
  // order.
  const TPageRange range = ParsePageRange(cbConcPage->currentText().toStdString());
  const TIntArr& list = frm.ResultHits.empty() ? frm.AllHits : frm.ResultHits;
  {
    TBusyScope busy(frm.Busy());
    if (FFilterPage) {
      // A page of an include filter is highlighted with the same expression as its first page.
      display->WriteHighlightedPage(ProgramFile(kConcPage), FFilterExpression, 0, 0, range.To, range.From,
                                    frm.ResultHits, &frm.Busy());
    } else {
      // Marked as sorted when the list in view came from a sort.
      const bool sorted = !frm.ResultHits.empty() && !display->SortInfo().empty();
      display->WritePage(ProgramFile(kConcPage), list, sorted, range.To, range.From, &frm.Busy());
    }
    ShowLines(ProgramFile(kConcPage));
  }
  wbConcLines->setFocus();
}

void TConcordanceTab::wbConcLinesBeforeNavigate2(const QString& target) {
  // A link that reached the queue while a command ran is dropped.
  if (frm.Busy().Busy()) return;
  // 0.382 is the share of the splitter a closed paragraph pane opens with.
  OpenParagraph(frm.ConcDisplay(), target, 0.382);
}

// The hit number is the last path segment of the link: ".../57" gives hit 57, checked by
// CheckRange against 0 to HitCount()-1. A closed pane of height 600 opens as lround(0.618*600)-5 =
// 366 for the lines and lround(0.382*600) = 229 for the paragraph.
void TConcordanceTab::OpenParagraph(TSeggedDisplay* display, const QString& target, double ratio) {
  if (display == nullptr) return;
  const QString last = target.section(QLatin1Char('/'), -1);
  const int64_t hit = StrToInt(last.toStdString());
  CheckRange(display->ClassName(), hit, 0, display->HitCount() - 1);
  display->WriteParagraph(ProgramFile(kParaPage), static_cast<int32_t>(hit));
  // An open pane keeps the height the user gave it; a closed one opens
  // with the ratio's share.
  const bool open = plConcParas->isVisible() && splConc->sizes().value(1) > 0;
  plConcParas->setVisible(true);
  if (!open) {
    const int total = plConc->height();
    const int lines = static_cast<int>(std::lround((1.0 - ratio) * total)) - 5;
    const int paras = static_cast<int>(std::lround(ratio * total));
    splConc->setSizes({std::max(lines, 0), paras});
  }
  wbConcParas->SetCodePage(frm.CodePage());
  wbConcParas->Navigate(ProgramFile(kParaPage));
}

// A left click that reaches the tab collapses the paragraph part of the splitter to zero height
// without hiding the pane.
void TConcordanceTab::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && plConcParas->isVisible()) {
    const int total = splConc->height();
    splConc->setSizes({total, 0});
  }
  QWidget::mousePressEvent(event);
}

// --------------------------------------------------------------- sampling

void TConcordanceTab::btnConcStatClick() { frm.tsStat->Open(); }

// The centre display mode's text is passed as the data type of the collocation count.
void TConcordanceTab::btnConcColClick() { frm.tsCol->CountFor(cbCenterMode->currentText()); }

// Shows or hides the sample controls and enables the Sample Mode group; unticking also clears the
// sample's Loop.
void TConcordanceTab::cbxConcEnableSampleClick() {
  const bool on = cbxConcEnableSample->isChecked();
  plConcSample->setVisible(on);
  SetPanelEnabled(gbConcSampleMode, on);
  if (!on) cbxConcSampleLoop->setChecked(false);
}

// Any size change hides the previous plot; Sampling needs a positive size and at least one hit.
void TConcordanceTab::edtConcSampleChange() {
  HideSamplePlot();
  btnConcSample->setEnabled(edtConcSample->value() > 0 && !frm.AllHits.empty());
}

// Enter draws a sample only for a positive size.
void TConcordanceTab::edtConcSampleKeyPress() {
  if (edtConcSample->value() > 0) btnConcSampleClick();
}

// With Loop and a current result, the sample is drawn from ResultHits, otherwise from AllHits.
// Sample positions are mapped to hit numbers through from[p]. Only after both plots, the optional
// sort and the page are done are the result tabs reset and ResultHits replaced. The log is written
// even without a display, as "0/0".
void TConcordanceTab::btnConcSampleClick() {
  const TWorkClock clock = frm.StartClock();
  const bool loop = cbxConcSampleLoop->isChecked();
  TSeggedDisplay* display = frm.ConcDisplay();
  int32_t n = 0;
  int32_t population = 0;
  if (display != nullptr) {
    HideParagraph();
    HideSamplePlot();
    // The sample is drawn, plotted, sorted and its page written before
    // anything in view changes: a refusal ("Input value should be greater
    // than 1!") or a stop leaves the result and its page as they were.
    const TSortInfoArr displayLevels = display->SortInfo();
    TIntArr sample;
    try {
      TBusyScope busy(frm.Busy());
      ConfigureDisplay(display, frm.PowerSortLevels, true);
      const TIntArr& from = loop && !frm.ResultHits.empty() ? frm.ResultHits : frm.AllHits;
      population = static_cast<int32_t>(from.size());
      // The edit itself is lowered, so the user sees the size used: 30 against 12 results becomes
      // 12.
      if (edtConcSample->value() > population) edtConcSample->setValue(population);
      n = static_cast<int32_t>(edtConcSample->value());
      TSampleOper sampler;
      sampler.SetMode(SampleModeOfIndex(cbxConcSampleMode->currentIndex()));
      sampler.SetPopulation(population);
      sampler.Draw(n);
      sample.reserve(sampler.Sample().size());
      for (const int32_t p : sampler.Sample()) sample.push_back(from[static_cast<size_t>(p)]);
      // The small plot fills its image on the screen pixel for pixel.
      const qreal ratio = imgConcSamplePlot->devicePixelRatioF();
      const TChartSize small{static_cast<int32_t>(std::lround(kSamplePlotSize.Height * ratio)),
                             static_cast<int32_t>(std::lround(kSamplePlotSize.Width * ratio))};
      // Two plots are written: the small one for the label and a large one for the double-click
      // viewer.
      sampler.Plot(ProgramFile("SamplePlot.jpg"), small, false);
      sampler.Plot(ProgramFile("BigSamplePlot.jpg"), kBigSamplePlotSize, true);
      if (!frm.PowerSortLevels.empty()) sample = display->Sort(sample, &frm.Busy());
      display->WritePage(ProgramFile(kConcPage), sample, !frm.PowerSortLevels.empty(), kPageSize, 1, &frm.Busy());
    } catch (...) {
      // The sort marks are restored and the exception is passed on; nothing in view has changed by
      // this point.
      display->SetSortInfo(displayLevels);
      throw;
    }
    frm.ResetResultTabs(false);
    frm.ResultHits = std::move(sample);
    FFilterPage = false;
    FFilterExpression.clear();
    QPixmap plot;
    // The plot is shown only when the image loads; otherwise the label stays hidden, as
    // HideSamplePlot left it.
    if (plot.load(QFile::decodeName(QByteArray::fromStdString(ProgramFile("SamplePlot.jpg"))))) {
      plot.setDevicePixelRatio(imgConcSamplePlot->devicePixelRatioF());
      imgConcSamplePlot->setPixmap(plot);
      imgConcSamplePlot->setVisible(true);
    }
    ShowLines(ProgramFile(kConcPage));
    cbConcPage->clear();
    cbConcPage->setEnabled(FillPageCombo(cbConcPage, n, kPageSize));
    lbConcPageInfo->setText(QString::number(n) + QStringLiteral(" hit(s) in ") + QString::number(population) +
                            QStringLiteral(" result(s)."));
    // The Loop filter and Save are enabled only when the sample has hits.
    cbxConcLoop->setEnabled(!frm.ResultHits.empty());
    btnConcSave->setEnabled(!frm.ResultHits.empty());
  }

  TLog& entry = frm.LogEntry;
  entry.Header = "#Sample:";
  entry.Result = std::to_string(n) + "/" + std::to_string(population);
  entry.Options = loop ? "Loop" : "";
  entry.Detail = cbxConcSampleMode->currentText().toStdString();
  entry.Seconds = Seconds(clock);
  frm.WriteLogEntry();
}

// The larger plot is opened only if its file exists.
void TConcordanceTab::imgConcSamplePlotDblClick() {
  const QString big = QFile::decodeName(QByteArray::fromStdString(ProgramFile("BigSamplePlot.jpg")));
  if (QFileInfo::exists(big)) frm.Desktop().ShowPicture(big);
}

// A double-click on the plot is consumed, returning true, and handled through frm.Guarded; other
// events go on as usual.
bool TConcordanceTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgConcSamplePlot && event->type() == QEvent::MouseButtonDblClick) {
    frm.Guarded([this] { imgConcSamplePlotDblClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------- save

void TConcordanceTab::btnConcSaveClick() {
  TSeggedDisplay* display = frm.ConcDisplay();
  if (display == nullptr) return;
  const std::optional<QString> target = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
  if (!target) return;
  {
    TBusyScope busy(frm.Busy());
    display->SaveToText(LocalPath(*target), frm.ResultHits, &frm.Busy());
  }
  frm.Desktop().RevealInExplorer(*target);
}

}  // namespace korvelin
