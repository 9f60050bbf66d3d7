/*
 * Counts the collocates of the current concordance's hits and shows them as a sortable, filterable
 * list, with the concordance of a chosen collocate underneath. The constructor lays out the count
 * row, the list/lines splitter, the filter panel and the info row, and puts the mode and filter
 * settings into the Settings tab's collocation group. Reset must run before a count, since it
 * fills the mode, span and length lists. A count runs RunCollocation inside the busy bracket and
 * hands the counter to the window (frm.SetColligate), and the list's columns read its rows from
 * there as they paint. Sorting and filtering change that counter in place and then refresh the row
 * count, while a double-click writes the collocate's hits through FItemHits into the lower
 * browser.
 */
#include "CollocationTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "BrowserView.h"
#include "BusyIndicator.h"
#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "Desktop.h"
#include "FilterPanel.h"
#include "GroupBar.h"
#include "ItemConcordance.h"
#include "ListModel.h"
#include "MainWindow.h"
#include "NGramTab.h"
#include "NumericEdit.h"
#include "QueryListFile.h"
#include "SettingsTab.h"
#include "WidgetMaker.h"
#include "concordance/Display.h"
#include "concordance/SortLevels.h"
#include "corpus/Corpus.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "query/Search.h"
#include "query/SmartInput.h"
#include "statistics/Statistics.h"

namespace korvelin {

namespace {

// The page name handed to TItemConcordance for the lower panel's lines of a collocate.
constexpr const char* kCollConcPage = "coll_conc.htm";
// The measure list in its order; a position maps to a measure number.
const char* const kMeasureLabels[] = {"MI", "MI3", "Dice", "T-Score", "Z-Score", "Log-Log", "Log-likelihood"};
// Must equal the number of entries in kMeasureLabels and the cases of MeasureOfPosition.
constexpr int kMeasureCount = 7;
// Position 6 is "Log-likelihood", the last label and the default case of MeasureOfPosition;
// cbColModeChange also treats it as spanless.
constexpr int kDefaultMeasure = 6;

// The font arrives by value, so the caller's font is left as it was and a bold copy comes back.
QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

QLabel* Label(const char* name, const QString& text) { return Make<QLabel>(name, text); }

// Whether a number as shown ("0.0000", "-0.0000", "12.5000") is above 0.
bool ReadsAboveZero(const std::string& shown) {
  // Decides by the shown text, so a tiny positive score that rounds to "0.0000" stays grey:
  // "0.0000" has no nonzero digit, "-0.0003" starts with '-', while "0.0001" and "12.5000" pass;
  // an empty string is false.
  return !shown.empty() && shown[0] != '-' && shown.find_first_of("123456789") != std::string::npos;
}

}  // namespace

TCollocationTab::TCollocationTab(TfrmMain& frm_) : frm(frm_), FModel(new TListModel(this)) {
  setObjectName(QStringLiteral("tsCol"));
  BuildWidgets();
  BuildSettings();
  Connect();
}

TCollocationTab::~TCollocationTab() = default;

QString TCollocationTab::MeasureLabel(int position) {
  // An index outside 0..6, such as -1 from cbColMode before Reset fills it, falls back to the
  // log-likelihood label.
  return QLatin1String(kMeasureLabels[position >= 0 && position < kMeasureCount ? position : kDefaultMeasure]);
}

uint8_t TCollocationTab::MeasureOfPosition(int position) {
  // Same positions as kMeasureLabels; any other position gives log-likelihood, matching
  // MeasureLabel's fallback.
  switch (position) {
    case 0: return cmMI;
    case 1: return cmMI3;
    case 2: return cmDice;
    case 3: return cmTScore;
    case 4: return cmZScore;
    case 5: return cmLogLog;
    default: return cmLogLikelihood;
  }
}

void TCollocationTab::BuildWidgets() {
  // What to count: data type, spans and length, or a regex list in their place.
  plColCount = Make<QWidget>("plColCount");
  cbColDataType = Make<QComboBox>("cbColDataType");
  cbColDataType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  frm.AddDataTypeCombo(cbColDataType);
  cbColLeftSpan = Make<QComboBox>("cbColLeftSpan");
  cbColRightSpan = Make<QComboBox>("cbColRightSpan");
  cbColNLen = Make<QComboBox>("cbColNLen");
  cbColNLen->setFont(Bold(cbColNLen->font()));
  auto* countRow = new QHBoxLayout(plColCount);
  countRow->setContentsMargins(0, 0, 0, 0);
  countRow->addWidget(Label("lbColDataType", QStringLiteral("Data Type")));
  countRow->addWidget(cbColDataType);
  countRow->addSpacing(8);
  countRow->addWidget(Label("lbColSpan", QStringLiteral("Coll. Span")));
  countRow->addWidget(cbColLeftSpan);
  countRow->addWidget(cbColRightSpan);
  countRow->addSpacing(8);
  countRow->addWidget(Label("lbColNLen", QStringLiteral("Length")));
  countRow->addWidget(cbColNLen);
  plColLoadExpr = Make<QWidget>("plColLoadExpr");
  lbColSpanInfo = Make<QLabel>("lbColSpanInfo");
  edtColBatchInfo = Make<QLineEdit>("edtColBatchInfo");
  edtColBatchInfo->setReadOnly(true);
  edtColBatchInfo->setMinimumWidth(160);
  btnColLoadSearchList = Make<QPushButton>("btnColLoadSearchList", QStringLiteral("Load Regex List"));
  auto* exprRow = new QHBoxLayout(plColLoadExpr);
  exprRow->setContentsMargins(0, 0, 0, 0);
  exprRow->addWidget(lbColSpanInfo);
  exprRow->addWidget(edtColBatchInfo, 1);
  exprRow->addWidget(btnColLoadSearchList);
  // Hidden until Count by Regex is checked; cbxColByExprClick swaps it with the plColCount row.
  plColLoadExpr->setVisible(false);
  btnColCount = Make<QPushButton>("btnColCount", QStringLiteral("Count"));
  cbxColByExpr = Make<QCheckBox>("cbxColByExpr", QStringLiteral("Count by Regex"));

  // The list above, the concordance of a double-clicked collocate below.
  plCol = Make<QWidget>("plCol");
  SplitterCol = Make<QSplitter>("SplitterCol", Qt::Vertical);
  lsvCol = Make<QTableView>("lsvCol");
  SetUpListView(lsvCol);
  lsvCol->setShowGrid(true);
  lsvCol->setModel(FModel);
  plColLines = Make<QWidget>("plColLines");
  wbColLines = Make<TBrowserView>("wbColLines");
  FillPanel(plColLines, wbColLines);
  // Hidden until a collocate is double-clicked; CollapseLines and ShowLines toggle it.
  plColLines->setVisible(false);
  SplitPanel(plCol, SplitterCol, lsvCol, plColLines);

  // The measure's scores have four decimals, the frequencies none.
  plColFilter = new TFilterPanel(
      frm, QStringLiteral("Col"), [this] { FillFilterTypes(); },
      [this] { return plColFilter->cbFilterType->currentIndex() <= 0; });

  plColInfo = Make<QWidget>("plColInfo");
  cbColItemPage = Make<QComboBox>("cbColItemPage");
  SetUpPageCombo(cbColItemPage);
  lbColInfo = Make<QLabel>("lbColInfo");
  lbColPageInfo = Make<QLabel>("lbColPageInfo");
  lbColPageInfo->setVisible(false);
  // The counts and the search term can be long; the label gives way first.
  for (QLabel* label : {lbColInfo, lbColPageInfo}) {
    label->setMinimumWidth(40);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  btnColSave = Make<QPushButton>("btnColSave", QStringLiteral("Save"));
  btnColSave->setFont(Bold(btnColSave->font()));
  auto* infoRow = new QHBoxLayout(plColInfo);
  infoRow->setContentsMargins(0, 0, 0, 0);
  infoRow->addWidget(new QLabel(QStringLiteral("Page:")));
  infoRow->addWidget(cbColItemPage);
  infoRow->addWidget(lbColInfo, 1);
  infoRow->addWidget(lbColPageInfo, 1);
  infoRow->addWidget(btnColSave);

  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(plColCount);
  commandRow->addWidget(plColLoadExpr, 1);
  commandRow->addWidget(btnColCount);
  commandRow->addWidget(cbxColByExpr);
  commandRow->addStretch(0);
  auto* middle = new QHBoxLayout;
  middle->addWidget(plCol, 1);
  middle->addWidget(plColFilter);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commandRow);
  layout->addLayout(middle, 1);
  layout->addWidget(plColInfo);

  FItemHits = std::make_unique<TItemConcordance>(
      frm, kCollConcPage, [this] { return frm.ConcDisplay(); }, wbColLines, cbColItemPage, lbColPageInfo);
  // The collocate is highlighted within the spans it was counted in.
  FItemHits->SetPageWriter([this](TSeggedDisplay& display, const std::string& path, const TIntArr& hits, bool,
                                  int32_t from, int32_t to) {
    const TSeggedColligateEx* counter = frm.Colligate();
    const int32_t left = counter ? counter->LeftSpan() : 0;
    const int32_t right = counter ? counter->RightSpan() : 0;
    // Both sides when both spans are nonzero, else the left alone if it is nonzero, else the
    // right: spans 0 and 3 give scRight, and so does the case with no counter (0 and 0).
    display.SetScope(left != 0 && right != 0 ? scLeft | scRight : left != 0 ? scLeft : scRight);
    display.SetCaseSensitive(counter && counter->CaseSensitive());
    display.WriteHighlightedPage(path, FPattern, right, left, to, from, hits, &frm.Busy());
  });
  // Links in the lower panel do nothing while a command holds the busy bracket.
  wbColLines->SetIgnoreCommands([this] { return frm.Busy().Busy(); });
}

void TCollocationTab::BuildSettings() {
  cbColMode = Make<QComboBox>("cbColMode");
  cbxColCase = Make<QCheckBox>("cbxColCase", QStringLiteral("Case"));
  cbxColSpan = Make<QCheckBox>("cbxColSpan", QStringLiteral("Count Span"));
  cbxColFilterPunc = Make<QCheckBox>("cbxColFilterPunc", QStringLiteral("Filter Punctuations "));
  cbxColFilterNum = Make<QCheckBox>("cbxColFilterNum", QStringLiteral("Filter Numbers "));
  // The settings live in the Settings tab's collocation group, and they stay empty until Reset
  // fills the mode list.
  auto* grid = new QGridLayout(frm.tsSettings->gpCol->Content());
  grid->addWidget(Label("lbColMode", QStringLiteral("Mode:")), 0, 0);
  grid->addWidget(cbColMode, 0, 1);
  grid->addWidget(cbxColCase, 1, 0, 1, 2);
  grid->addWidget(cbxColSpan, 2, 0, 1, 2);
  grid->addWidget(cbxColFilterPunc, 3, 0, 1, 2);
  grid->addWidget(cbxColFilterNum, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
}

void TCollocationTab::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(btnColCount, &QPushButton::clicked, &TCollocationTab::btnColCountClick);
  // activated: the user's choices only.
  on(cbColMode, &QComboBox::activated, &TCollocationTab::cbColModeChange);
  on(cbColLeftSpan, &QComboBox::activated, &TCollocationTab::cbColSpanChange);
  on(cbColRightSpan, &QComboBox::activated, &TCollocationTab::cbColSpanChange);
  on(cbxColByExpr, &QCheckBox::clicked, &TCollocationTab::cbxColByExprClick);
  on(btnColLoadSearchList, &QPushButton::clicked, &TCollocationTab::btnColLoadSearchListClick);
  on(plColFilter->btnFilter, &QPushButton::clicked, &TCollocationTab::btnColFilterClick);
  on(lsvCol->horizontalHeader(), &QHeaderView::sectionClicked, &TCollocationTab::lsvColColumnClick);
  on(lsvCol, &QTableView::doubleClicked, &TCollocationTab::lsvColDblClick);
  on(cbColItemPage, &QComboBox::activated, &TCollocationTab::cbColItemPageChange);
  on(wbColLines, &TBrowserView::BeforeNavigate, &TCollocationTab::wbColLinesBeforeNavigate2);
  on(btnColSave, &QPushButton::clicked, &TCollocationTab::btnColSaveClick);
  // This tab's span lists are bounded by the Concordance tab's spans, so a change there refills
  // them.
  on(frm.tsConc->cbConcLeftSpan, &QComboBox::activated, &TCollocationTab::ConcLeftSpanChange);
  on(frm.tsConc->cbConcRightSpan, &QComboBox::activated, &TCollocationTab::ConcRightSpanChange);
}

// ------------------------------------------------------------------ state

void TCollocationTab::Reset() {
  cbColMode->clear();
  // Rebuilt on each reset, in kMeasureLabels order, so that a combo position maps to a measure
  // through MeasureOfPosition.
  for (int i = 0; i < kMeasureCount; ++i) cbColMode->addItem(MeasureLabel(i));
  cbColMode->setCurrentIndex(kDefaultMeasure);
  cbxColCase->setChecked(false);
  cbxColSpan->setChecked(false);
  // Hidden because the default measure is spanless; cbColModeChange shows it again for the other
  // measures.
  cbxColSpan->setVisible(false);
  cbxColFilterPunc->setChecked(true);
  cbxColFilterNum->setChecked(true);
  // Items 0..5 for both spans, with the left at 0 and the right at 1, so Count is enabled after a
  // reset; the length list holds only 1.
  FillNumberCombo(cbColLeftSpan, 0, 5, 0);
  FillNumberCombo(cbColRightSpan, 0, 5, 1);
  FillNumberCombo(cbColNLen, 1, 1, 0);
  plColFilter->cbxFilterLoop->setChecked(true);
  if (cbxColByExpr->isChecked()) {
    // Unchecked through its handler so the panels swap back and the window's regex list is
    // emptied.
    cbxColByExpr->setChecked(false);
    cbxColByExprClick();
  }
  edtColBatchInfo->clear();
  FCountMeasure.clear();
  FCountDataType.clear();
  ClearResults();
  UpdateCountEnabled();
}

void TCollocationTab::ClearResults() {
  // Dropping the counter goes with clearing FModel below, because the columns read frm.Colligate()
  // for each row they paint.
  frm.SetColligate(nullptr);
  FItemHits->Clear();
  FPattern.clear();
  btnColSave->setEnabled(false);
  CollapseLines();
  lbColInfo->clear();
  lbColPageInfo->clear();
  lbColPageInfo->setVisible(false);
  lbColInfo->setVisible(true);
  plColFilter->setVisible(false);
  plColFilter->Reset();
  // The panel's reset is followed by a refill of the types, so the first type names the measure
  // chosen now.
  FillFilterTypes();
  FModel->Clear();
  lsvCol->setEnabled(false);
}

TCollocationSettings TCollocationTab::CountSettings() const {
  TCollocationSettings s;
  std::tie(s.LeftSpan, s.RightSpan) = ReadSpans(cbColLeftSpan, cbColRightSpan);
  // The length list starts at 1, so index 0 means length 1; when both spans are 0 the list is
  // refilled from 0, but Count is then disabled anyway.
  s.NLength = cbColNLen->currentIndex() + 1;
  s.DataTypeName = cbColDataType->currentText().toStdString();
  s.Measure = MeasureOfPosition(cbColMode->currentIndex());
  s.CountSpan = cbxColSpan->isChecked();
  s.CaseSensitive = cbxColCase->isChecked();
  // Needs a loaded list as well as the box: edtColBatchInfo only gets a name when
  // LoadQueryListFile succeeds.
  s.ByRegexList = cbxColByExpr->isChecked() && !edtColBatchInfo->text().isEmpty();
  if (s.ByRegexList) s.RegexList = frm.ColSearchList();
  s.FilterPunctuation = cbxColFilterPunc->isChecked();
  s.FilterNumbers = cbxColFilterNum->isChecked();
  // The window's punctuation, lemma, category and smart input are read afresh each time, so a
  // filter after a count uses the current ones.
  s.Punctuation = {frm.PunctEN(), frm.PunctZH()};
  s.CacheFolder = frm.ProgramFile("cache/");
  s.CorpusFolder = frm.CorpusFolder;
  s.CorpusBytes = frm.CorpusBytes;
  s.Lemma = frm.Lemma();
  s.Category = frm.POSCategory();
  s.SmartInput = frm.SmartInput();
  return s;
}

void TCollocationTab::UpdateCountEnabled() {
  const auto [left, right] = ReadSpans(cbColLeftSpan, cbColRightSpan);
  // At least one side must reach past the node: spans 0 and 0 disable Count, the regex switch and
  // the length list together.
  const bool spans = std::max(left, right) > 0;
  // By regex the list must be loaded first.
  btnColCount->setEnabled(spans && (!cbxColByExpr->isChecked() || !edtColBatchInfo->text().isEmpty()));
  cbxColByExpr->setEnabled(spans);
  cbColNLen->setEnabled(spans);
}

void TCollocationTab::CollapseLines() {
  plColLines->setVisible(false);
  // The list gets the whole height. The max keeps its share at 1 or more even before the splitter
  // has been laid out.
  SplitterCol->setSizes({std::max(SplitterCol->height(), 1), 0});
}

void TCollocationTab::ShowLines() {
  if (!plColLines->isVisible() || SplitterCol->sizes().value(1) == 0) {
    plColLines->setVisible(true);
    const int half = static_cast<int>(std::lround(plCol->height() / 2.0));
    SplitterCol->setSizes({plCol->height() - half, half});
  }
  lbColPageInfo->setVisible(true);
  lbColInfo->setVisible(false);
}

// Only clicks that reach the tab itself, past its child widgets, come here. A left click then
// closes the lines panel, empties the page list and brings the count info back.
void TCollocationTab::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && plColLines->isVisible()) {
    CollapseLines();
    lbColPageInfo->setVisible(false);
    lbColInfo->setVisible(true);
    cbColItemPage->clear();
    cbColItemPage->setEnabled(false);
  }
  QWidget::mousePressEvent(event);
}

// --------------------------------------------------------------- settings

void TCollocationTab::FillFilterTypes() {
  QComboBox* types = plColFilter->cbFilterType;
  types->clear();
  // The order is fixed: btnColFilterClick reads position 0 as the measure, 1 as Conc-Freq. and 2
  // as Coll-Freq.
  types->addItems({MeasureLabel(cbColMode->currentIndex()), QStringLiteral("Conc-Freq."), QStringLiteral("Coll-Freq.")});
  types->setCurrentIndex(0);
  // Four decimals because the first type, the measure, is selected.
  plColFilter->edtFilterMin->SetFourDecimals(true);
  plColFilter->edtFilterMin->setValue(0);
}

void TCollocationTab::cbColModeChange() {
  FillFilterTypes();
  const int position = cbColMode->currentIndex();
  // Dice and log-likelihood have no expected frequency to scale by the span.
  const bool spanless = position == 2 || position == kDefaultMeasure;
  cbxColSpan->setVisible(!spanless);
  // Each switch to a measure with an expected frequency checks Count Span again.
  if (!spanless) cbxColSpan->setChecked(true);
}

void TCollocationTab::cbColSpanChange() {
  const auto [left, right] = ReadSpans(cbColLeftSpan, cbColRightSpan);
  const int m = std::max(left, right);
  // The length list runs from 1 to the wider span: spans 2 and 4 give lengths 1..4. With both
  // spans at 0 it holds only 0.
  if (m > 0)
    FillNumberCombo(cbColNLen, 1, m, 0);
  else
    FillNumberCombo(cbColNLen, 0, 0, 0);
  UpdateCountEnabled();
}

int TCollocationTab::SpanBound(bool left) const {
  const QComboBox* conc = left ? frm.tsConc->cbConcLeftSpan : frm.tsConc->cbConcRightSpan;
  // A span's index equals its value because the lists start at 0; an empty combo (-1) counts as 0.
  int bound = std::max(conc->currentIndex(), 0);
  // A concordance's contexts are cut once, with the spans of its search: a
  // collocate farther out is not in them, and a wider span cannot be
  // counted until the search is made again.
  if (TSeggedDisplay* display = frm.ConcDisplay(); display != nullptr && display->SpansCut())
    bound = std::min(bound, left ? display->Spans().LeftSpan() : display->Spans().RightSpan());
  return bound;
}

void TCollocationTab::ConcLeftSpanChange() {
  // Refilling from the Concordance tab resets the choice: left to 0, right to 1 when the bound
  // allows it, else 0. RefreshSpanBounds keeps the choice instead.
  FillNumberCombo(cbColLeftSpan, 0, SpanBound(true), 0);
  cbColSpanChange();
}

void TCollocationTab::ConcRightSpanChange() {
  const int span = SpanBound(false);
  FillNumberCombo(cbColRightSpan, 0, span, std::min(span, 1));
  cbColSpanChange();
}

void TCollocationTab::RefreshSpanBounds() {
  bool changed = false;
  for (QComboBox* combo : {cbColLeftSpan, cbColRightSpan}) {
    const int bound = SpanBound(combo == cbColLeftSpan);
    // A list that already holds 0..bound keeps its choice untouched.
    if (combo->count() == bound + 1) continue;
    // Clamped into 0..bound: a choice of 4 with bound 2 becomes 2, and an empty combo's -1 becomes
    // 0, which counts as a change.
    const int chosen = std::min(std::max(combo->currentIndex(), 0), bound);
    changed = changed || chosen != combo->currentIndex();
    FillNumberCombo(combo, 0, bound, chosen);
  }
  // The length list follows the chosen spans, not their bounds.
  if (changed) cbColSpanChange();
}

void TCollocationTab::cbxColByExprClick() {
  const bool byExpr = cbxColByExpr->isChecked();
  plColLoadExpr->setVisible(byExpr);
  plColCount->setVisible(!byExpr);
  // Toggling drops the loaded list's name and any results, so a list counted in one mode is never
  // shown under the other.
  edtColBatchInfo->clear();
  ClearResults();
  if (byExpr) {
    // The spans row is hidden in regex mode, so the chosen spans are restated here, e.g. "Span:
    // 2,3".
    lbColSpanInfo->setText(QStringLiteral("Span: ") + cbColLeftSpan->currentText() + QLatin1Char(',') +
                           cbColRightSpan->currentText());
  } else {
    lbColSpanInfo->clear();
    frm.ColSearchList().Clear();
  }
  UpdateCountEnabled();
}

void TCollocationTab::btnColLoadSearchListClick() {
  // Starts in the program folder; a cancelled dialog or a blank name changes nothing.
  const std::optional<QString> chosen =
      frm.Desktop().OpenFileName(&frm, QFile::decodeName(frm.ProgramDir().c_str()), kTextFilter);
  const QString file = chosen ? chosen->trimmed() : QString();
  if (file.isEmpty()) return;
  // Cleared first, so a refused file leaves no name and UpdateCountEnabled keeps Count disabled in
  // regex mode.
  edtColBatchInfo->clear();
  const QString refusal = LoadQueryListFile(frm.ColSearchList(), file);
  if (refusal.isEmpty()) edtColBatchInfo->setText(QFileInfo(file).fileName());
  UpdateCountEnabled();
  if (!refusal.isEmpty()) frm.ShowMsg(refusal);
}

// ------------------------------------------------------------------ count

void TCollocationTab::CountFor(const QString& dataType) {
  // A data type not in the list leaves the combo as it was, and the count runs anyway.
  const int i = cbColDataType->findText(dataType);
  if (i >= 0) cbColDataType->setCurrentIndex(i);
  btnColCountClick();
}

void TCollocationTab::btnColCountClick() {
  // Started before anything else, so the logged seconds cover the whole count.
  const TWorkClock clock = frm.StartClock();
  ClearResults();
  // The results are cleared even when there is no concordance or corpus, so the tab is left empty
  // instead of stale.
  if (frm.ConcDisplay() == nullptr || frm.Corpus() == nullptr) return;
  TCollocationSettings s = CountSettings();
  if (s.ByRegexList) {
    // Each line is a query of its own; one that needs a missing list stops
    // the count with its message.
    for (int32_t i = 0; i < s.RegexList.Count(); ++i)
      if (!frm.CheckQueryTables(QString::fromStdString(CodePageToUtf8(s.RegexList[i], frm.CodePage())))) return;
    // The pre-check may have loaded the built-in lemma list.
    s.Lemma = frm.Lemma();
    s.SmartInput = frm.SmartInput();
  }
  // A count that builds the N-gram list frees the N-gram List tab's list
  // first, through that tab (and whatever reads its list), and leaves the
  // list it built there in its place.
  s.BeforeNGramBuild = [this] { frm.tsWordlist->ResetTab(); };
  {
    TBusyScope busy(frm.Busy());
    // The concordance shows the sides of its Concordance tab's spans on the
    // next page it writes; a counter takes no more than the sides shown, so
    // they are those spans (at least the ones chosen here) now.
    const auto [concLeft, concRight] = ReadSpans(frm.tsConc->cbConcLeftSpan, frm.tsConc->cbConcRightSpan);
    frm.ConcDisplay()->SetSpans(concLeft, concRight);
    // Collocation counts punctuation tokens in the corpus size.
    frm.AttachBaseInfo(true);
    TCollocationRun run = RunCollocation(*frm.ConcDisplay(), frm.ResultHits, s, &frm.Busy());
    // When the run rebuilt its N-gram cache, the window takes over the built search and list as
    // its N-gram list.
    if (run.Cache.Rebuilt) {
      TNGramList built;
      built.Search = std::move(run.Cache.Search);
      built.List = std::move(run.Cache.List);
      frm.SetNGramList(std::move(built));
    }
    frm.SetColligate(std::move(run.Counter));
    // Key 3 is the one a click on the measure column (column 4) sorts by; an unlooped filter
    // re-sorts by FSortKey.
    FSortKey = 3;
  }
  // Kept as of this count: the measure column's header and CollocatePattern use them even after
  // the combos change.
  FCountMeasure = MeasureLabel(cbColMode->currentIndex());
  FCountDataType = cbColDataType->currentText();
  frm.pgMain->setTabVisible(frm.pgMain->indexOf(this), true);
  frm.pgMain->setCurrentWidget(this);
  btnColSave->setEnabled(true);
  plColFilter->setVisible(true);
  plColFilter->ShowValueFilter(true);
  ShowList(true);
  ShowInfo();
  lsvCol->setEnabled(true);

  TLog& entry = frm.LogEntry;
  entry.Header = "#Coll.:";
  entry.Result = std::to_string(frm.Colligate()->RowCount()) + " hit(s)";
  // With spans 2 and 3 and length 1, the options end in "/Span=2,3/N-Length=1".
  entry.Options = FCountDataType.toStdString() + "/Span=" + cbColLeftSpan->currentText().toStdString() + "," +
                  cbColRightSpan->currentText().toStdString() + "/N-Length=" + cbColNLen->currentText().toStdString();
  entry.Detail = FCountMeasure.toStdString();
  entry.Seconds = static_cast<float>(clock.Seconds());
  frm.WriteLogEntry();
}

QString TCollocationTab::Term(int r) const {
  // Terms are held in the corpus code page and converted for display.
  return QString::fromStdU16String(CodePageToUtf16(frm.Colligate()->Row(r).Term, frm.CodePage()));
}

void TCollocationTab::ShowList(bool newColumns) {
  const TSeggedColligateEx* counter = frm.Colligate();
  if (counter == nullptr) {
    FModel->Clear();
    return;
  }
  // After a sort or filter only the row count changes, so the columns and their widths stay as
  // they are.
  if (!newColumns) {
    FModel->Refresh({}, counter->RowCount());
    return;
  }
  // The columns read the counter in the window as rows are painted.
  auto row = [this](int r) -> const TColData& { return frm.Colligate()->Row(r); };
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // Columns 1 to 4 (Term, Coll-Freq., Conc-Freq., measure) map to sort keys 0 to 3 in
  // lsvColColumnClick; the last header is the measure of the count.
  std::vector<TListModel::TColumn> columns = {
      {QStringLiteral("No."), 60, Qt::AlignCenter, QColor(), true, [](int r) { return QString::number(r + 1); }, {}},
      {QStringLiteral("Term(s)"), 120, Qt::AlignLeft | Qt::AlignVCenter, QColor(Qt::black), true,
       [this](int r) { return Term(r); }, {}},
      {QStringLiteral("Coll-Freq."), 85, right, QColor(Qt::blue), true,
       [row](int r) { return QString::number(row(r).CollFreq); }, {}},
      {QStringLiteral("Conc-Freq."), 85, right, QColor(0, 128, 255), true,
       [row](int r) { return QString::number(row(r).ConcFreq); }, {}},
      {FCountMeasure, 100, right, QColor(), true,
       [row](int r) { return QString::fromStdString(FormatFloat4(row(r).Score)); },
       // Red when the score as shown reads above 0.
       [row](int r) { return ReadsAboveZero(FormatFloat4(row(r).Score)) ? QColor(Qt::red) : QColor(207, 207, 207); }}};
  FModel->Show(std::move(columns), {}, counter->RowCount());
  ApplyColumnWidths(lsvCol, *FModel);
}

void TCollocationTab::ShowInfo() {
  const TSeggedColligateEx* counter = frm.Colligate();
  const TSeggedSearchOper* search = frm.ConcSearch();
  if (counter == nullptr || search == nullptr) return;
  QString text = QStringLiteral("[Corpus Size]=") + QString::number(counter->Base().CorpusSize) +
                 QStringLiteral("    [Node-Freq.]=") + QString::number(counter->Base().NodeFreq);
  // A single expression is shown as the term; a batch shows the Concordance tab's batch info
  // instead.
  if (search->ExprCount() == 1)
    text += QStringLiteral("    [Search Term]=") +
            QString::fromStdU16String(CodePageToUtf16(search->GetExpr(0), frm.CodePage()));
  else
    text += QStringLiteral("    [Batch Search]=") + frm.tsConc->edtConcBatchInfo->text();
  text += QStringLiteral("     ") + QString::number(counter->RowCount()) + QStringLiteral(" hit(s).");
  lbColInfo->setText(text);
  lbColInfo->setToolTip(text);
  lbColInfo->setVisible(true);
  lbColPageInfo->setVisible(false);
}

void TCollocationTab::lsvColColumnClick(int column) {
  TSeggedColligateEx* counter = frm.Colligate();
  // Column 0 (No.) and anything past the measure column are ignored. The key is column - 1: 0
  // Term, 1 Coll-Freq., 2 Conc-Freq., 3 measure.
  if (counter == nullptr || column <= 0 || column > 4) return;
  {
    TBusyScope busy(frm.Busy());
    const auto key = static_cast<uint8_t>(column - 1);
    counter->Sort(key, &frm.Busy());
    FSortKey = key;
  }
  ShowList(false);
}

// ----------------------------------------------------------------- filter

void TCollocationTab::btnColFilterClick() {
  TSeggedColligateEx* counter = frm.Colligate();
  if (counter == nullptr) return;
  FItemHits->Clear();
  btnColSave->setEnabled(false);
  lbColInfo->clear();
  lbColPageInfo->clear();
  CollapseLines();
  try {
    TBusyScope busy(frm.Busy());
    // Looped (the default after Reset), a filter narrows the rows already in view; unlooped, it
    // starts again from all rows.
    if (!plColFilter->cbxFilterLoop->isChecked()) {
      // From all rows again, less what the settings exclude, in the order
      // shown.
      counter->ResetView();
      TCollocationSettings s = CountSettings();
      // The mode comes from the counter's own list, not the checkbox, since the box may have been
      // toggled since the count.
      s.ByRegexList = !counter->RegexList().empty();
      ExcludeCollocatesBySettings(*counter, *frm.Corpus(), s, &frm.Busy());
      counter->Sort(FSortKey, &frm.Busy());
    }
    if (plColFilter->ByRegex()) {
      counter->SetFilterCaseSensitive(plColFilter->cbxFilterCase->isChecked());
      counter->FilterByRegex(plColFilter->Pattern(frm.CodePage()), !plColFilter->cbxFilterExclude->isChecked(),
                             &frm.Busy());
    } else {
      // The types are the measure, "Conc-Freq." and "Coll-Freq.".
      const int type = plColFilter->cbFilterType->currentIndex();
      // Type 0 (measure) gives kind 3, type 1 (Conc-Freq.) kind 2 and type 2 (Coll-Freq.) kind 1,
      // the same numbers as the sort keys of those columns.
      const uint8_t kind = type == 1 ? 2 : type == 2 ? 1 : 3;
      counter->FilterByValue(kind, plColFilter->Minimum(), -1, &frm.Busy());
    }
  } catch (...) {
    // The rows in view are what the view holds now, filtered or not.
    ShowList(false);
    ShowInfo();
    // Rethrown after the list and info are brought in line with the counter.
    throw;
  }
  ShowList(false);
  ShowInfo();
  // Save stays disabled when the filter left no rows.
  btnColSave->setEnabled(counter->RowCount() > 0);
}

// -------------------------------------------------- collocate concordance

std::string TCollocationTab::CollocatePattern(const std::string& term, bool& ok) {
  ok = true;
  const TCorpus* corpus = frm.Corpus();
  const TSeggedColligateEx* counter = frm.Colligate();
  const bool byRegex = counter != nullptr && !counter->RegexList().empty();
  // A collocate of raw Chinese is shown without its spaces and is spaced out
  // again here; a row of a count by regex is its list line as the count ran
  // it, spaced out already.
  const std::string pattern = corpus != nullptr && !byRegex ? QueryForCorpus(*corpus, term) : term;
  TSmartInput* translator = frm.SmartInput();
  // Without a smart-input translator, the pattern is used as it stands.
  if (translator == nullptr) return pattern;
  if (byRegex) {
    // A list line that needs a missing table stops here with ok false and an empty pattern, and
    // lsvColDblClick shows nothing.
    ok = frm.CheckQueryTables(QString::fromStdString(CodePageToUtf8(pattern, frm.CodePage())));
    if (!ok) return {};
    return frm.SmartInput()->Translate(pattern);
  }
  // The term kind comes from the data type of the count, not the one chosen now.
  return translator->TermToRegex(pattern, TermKindOfDataType(DataTypeFromText(FCountDataType.toStdString())));
}

void TCollocationTab::lsvColDblClick(const QModelIndex& index) {
  TSeggedColligateEx* counter = frm.Colligate();
  FItemHits->Clear();
  // FItemHits is cleared first, so every early return leaves the lower panel empty; the row check
  // guards an index left from before a filter.
  if (counter == nullptr || !index.isValid() || index.row() >= counter->RowCount()) return;
  const TColData& row = counter->Row(index.row());
  // A copy, so the counter's row keeps its hits when they are moved into FItemHits.
  TIntArr hits = row.Hits;
  const int32_t concFreq = row.ConcFreq;
  bool ok = true;
  FPattern = CollocatePattern(row.Term, ok);
  if (!ok) return;
  if (hits.empty()) {
    CollapseLines();
    return;
  }
  // When Show fails, the panel is left as it was, without the page info.
  if (!FItemHits->Show(std::move(hits))) return;
  ShowLines();
  // Items come from FItemHits, and hits are the row's Conc-Freq., e.g. "4 item(s), 6 hit(s)."
  lbColPageInfo->setText(QString::number(FItemHits->Hits().size()) + QStringLiteral(" item(s), ") +
                         QString::number(concFreq) + QStringLiteral(" hit(s)."));
}

void TCollocationTab::cbColItemPageChange() {
  FItemHits->ShowChosenPage();
  ShowLines();
}

void TCollocationTab::wbColLinesBeforeNavigate2(const QString& target) {
  // A link followed while busy is ignored, so no paragraph opens inside a running command.
  if (frm.Busy().Busy()) return;
  frm.tsConc->OpenParagraph(frm.ConcDisplay(), target, 0.9);
  frm.pgMain->setCurrentWidget(frm.tsConc);
  frm.tsConc->wbConcParas->setFocus();
}

// ------------------------------------------------------------------- save

void TCollocationTab::btnColSaveClick() {
  const TSeggedColligateEx* counter = frm.Colligate();
  if (counter == nullptr) return;
  const std::optional<QString> name = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
  // The name is asked before the row check, so an empty list still shows the dialog but writes
  // nothing.
  if (!name) return;
  if (counter->RowCount() == 0) return;
  {
    TBusyScope busy(frm.Busy());
    counter->SaveToFile(QFile::encodeName(*name).toStdString());
  }
  // The saved file is revealed only after the busy bracket has closed.
  frm.Desktop().RevealInExplorer(*name);
}

}  // namespace korvelin
