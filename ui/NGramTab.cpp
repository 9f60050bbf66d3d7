/*
 * Builds and runs the N-gram list tab. The count button turns the controls into a
 * TNGramListSettings and has the window make and own the list. FModel then shows that list through
 * columns that ask the window for each row as it is painted. A column click re-sorts the list in
 * place, and the filter panel narrows its view by value or by pattern; both end in
 * ShowList(false), which refreshes only the totals rows and the row count. A double-click hands an
 * item's hits to FItemHits for the browser pane under the splitter, and a link in that pane opens
 * the paragraph on the concordance tab. ListDiscarded clears every widget drawn from the list
 * whenever the window announces it will free it.
 */
#include "NGramTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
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

#include "BrowserView.h"
#include "BusyIndicator.h"
#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "FilterPanel.h"
#include "Desktop.h"
#include "GroupBar.h"
#include "ItemConcordance.h"
#include "ListModel.h"
#include "MainWindow.h"
#include "NumericEdit.h"
#include "SettingsTab.h"
#include "WidgetMaker.h"
#include "WorkingFiles.h"
#include "concordance/Display.h"
#include "concordance/SortLevels.h"
#include "corpus/Corpus.h"
#include "foundation/CodePage.h"
#include "query/Search.h"

namespace korvelin {

namespace {

// Page name given to TItemConcordance for the concordance of an N-gram's hits.
constexpr const char* kNGramConcPage = "ngram_conc.htm";

// Takes the font by value and returns a bold copy, so a widget's own font can be made bold in one
// expression.
QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

// FModel is parented to the tab, so Qt deletes it with the tab. Connect wires signals of widgets
// that BuildWidgets creates, so it must run after it. BuildSettings dereferences frm.tsSettings,
// so the Settings tab must exist before this tab is built.
TNGramTab::TNGramTab(TfrmMain& frm_) : frm(frm_), FModel(new TListModel(this)) {
  setObjectName(QStringLiteral("tsWordlist"));
  BuildWidgets();
  BuildSettings();
  Connect();
}

// Defined here, where TItemConcordance is a complete type, so the unique_ptr FItemHits can be
// destroyed.
TNGramTab::~TNGramTab() = default;

void TNGramTab::BuildWidgets() {
  cbWLDataType = Make<QComboBox>("cbWLDataType");
  cbWLDataType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The window fills the data-type choices; CountSettings maps the chosen text back with
  // DataTypeFromText.
  frm.AddDataTypeCombo(cbWLDataType);
  cbWLNLen = Make<QComboBox>("cbWLNLen");
  cbWLNLen->setFont(Bold(cbWLNLen->font()));
  btnWlCount = Make<QPushButton>("btnWlCount", QStringLiteral("Count"));

  // The list above, the concordance of a double-clicked N-gram below.
  plWl = Make<QWidget>("plWl");
  splWl = Make<QSplitter>("splWl", Qt::Vertical);
  lsvWL = Make<QTableView>("lsvWL");
  SetUpListView(lsvWL);
  lsvWL->setModel(FModel);
  plWlLines = Make<QWidget>("plWlLines");
  wbWlLines = Make<TBrowserView>("wbWlLines");
  FillPanel(plWlLines, wbWlLines);
  // Stays hidden until OpenLines shows it after a double-click or a page choice.
  plWlLines->setVisible(false);
  SplitPanel(plWl, splWl, lsvWL, plWlLines);

  // The filter beside the list: by value or by pattern, in one place.
  plWlFilter = new TFilterPanel(
      frm, QStringLiteral("Wl"), [this] { RefillFilterTypes(); },
      [this] { return plWlFilter->cbFilterType->currentText() == QLatin1String("TF-IDF"); });

  plWlInfo = Make<QWidget>("plWlInfo");
  lbWlPageInfo = Make<QLabel>("lbWlPageInfo");
  cbWlItemPage = Make<QComboBox>("cbWlItemPage");
  SetUpPageCombo(cbWlItemPage);
  btnWlKeyness = Make<QPushButton>("btnWlKeyness", QStringLiteral("Keyness"));
  SetButtonTextColour(btnWlKeyness, Qt::blue);
  cbxWlShowDist = Make<QCheckBox>("cbxWlShowDist", QStringLiteral("Save Distribution"));
  btnWlSave = Make<QPushButton>("btnWlSave", QStringLiteral("Save"));
  btnWlSave->setFont(Bold(btnWlSave->font()));
  auto* infoRow = new QHBoxLayout(plWlInfo);
  infoRow->setContentsMargins(0, 0, 0, 0);
  infoRow->addWidget(new QLabel(QStringLiteral("Page:")));
  infoRow->addWidget(cbWlItemPage);
  infoRow->addWidget(lbWlPageInfo, 1);
  infoRow->addWidget(btnWlKeyness);
  infoRow->addWidget(cbxWlShowDist);
  infoRow->addWidget(btnWlSave);

  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(new QLabel(QStringLiteral("Data Type")));
  commandRow->addWidget(cbWLDataType);
  commandRow->addSpacing(8);
  commandRow->addWidget(new QLabel(QStringLiteral("Length ")));
  commandRow->addWidget(cbWLNLen);
  commandRow->addWidget(btnWlCount);
  commandRow->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(plWl, 1);
  middle->addWidget(plWlFilter);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commandRow);
  layout->addLayout(middle, 1);
  layout->addWidget(plWlInfo);

  // The display is passed as a lambda rather than a pointer because ShowItemHits creates the
  // window's N-gram display only on first use, long after this constructor.
  FItemHits = std::make_unique<TItemConcordance>(
      frm, kNGramConcPage, [this] { return frm.NGramDisplay(); }, wbWlLines, cbWlItemPage, lbWlPageInfo);
  // While the window is busy, the lines pane ignores commands; wbWlLinesBeforeNavigate2 checks the
  // same flag.
  auto busy = [this] { return frm.Busy().Busy(); };
  wbWlLines->SetIgnoreCommands(busy);
}

void TNGramTab::BuildSettings() {
  cbxWlCase = Make<QCheckBox>("cbxWlCase", QStringLiteral("Case"));
  cbxWLFilterPunc = Make<QCheckBox>("cbxWLFilterPunc", QStringLiteral("Filter Punctuations "));
  cbxWLFilterNum = Make<QCheckBox>("cbxWLFilterNum", QStringLiteral("Filter Numbers "));
  // The three boxes sit in the Settings tab's N-gram List group but are fields of this tab, so
  // CountSettings reads them directly.
  auto* box = new QVBoxLayout(frm.tsSettings->gpWordlist->Content());
  box->addWidget(cbxWlCase);
  box->addWidget(cbxWLFilterPunc);
  box->addWidget(cbxWLFilterNum);
}

void TNGramTab::Connect() {
  // Handlers are wired through the window's OnSignal helper; only the discard notice below uses a
  // plain connect.
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(btnWlCount, &QPushButton::clicked, &TNGramTab::btnWlCountClick);
  on(lsvWL->horizontalHeader(), &QHeaderView::sectionClicked, &TNGramTab::lsvWLColumnClick);
  on(lsvWL, &QTableView::doubleClicked, &TNGramTab::lsvWLDblClick);
  // activated fires only on a user's choice, so filling the page combo from code does not load a
  // page.
  on(cbWlItemPage, &QComboBox::activated, &TNGramTab::cbWlItemPageChange);
  on(wbWlLines, &TBrowserView::BeforeNavigate, &TNGramTab::wbWlLinesBeforeNavigate2);
  on(plWlFilter->btnFilter, &QPushButton::clicked, &TNGramTab::btnWlFilterClick);
  on(cbxWlShowDist, &QCheckBox::clicked, &TNGramTab::cbxWlShowDistClick);
  on(btnWlSave, &QPushButton::clicked, &TNGramTab::btnWlSaveClick);
  // Whoever frees the list (a new count, a new corpus, a collocation count
  // that builds its own), this tab lets go of it first.
  connect(&frm, &TfrmMain::NGramListAboutToBeDiscarded, this, &TNGramTab::ListDiscarded);
}

// ------------------------------------------------------------------ state

void TNGramTab::Reset() {
  cbxWlCase->setChecked(false);
  cbxWLFilterPunc->setChecked(true);
  cbxWLFilterNum->setChecked(true);
  // CountSettings takes N as the combo's index plus one, so the first entry must stand for length
  // 1.
  FillNumberCombo(cbWLNLen, 1, 10, 0);
  plWlFilter->cbxFilterLoop->setChecked(true);
  cbxWlShowDist->setChecked(false);
  // ResetTab also drops the window's list, so a reset leaves no counted list behind.
  ResetTab();
}

void TNGramTab::ResetTab() {
  frm.DiscardNGramList();
  // Without a list to discard the controls are reset all the same.
  ListDiscarded();
}

// Clears everything drawn from the list and disables the list view and the info panel, leaving the
// tab as it was before the first count.
void TNGramTab::ListDiscarded() {
  FItemHits->Clear();
  plWlFilter->setVisible(false);
  plWlFilter->Reset();
  ClearLinesInfo();
  plWlInfo->setEnabled(false);
  CollapseLines();
  btnWlSave->setEnabled(false);
  SetKeynessEnabled(false);
  FModel->Clear();
  lsvWL->setEnabled(false);
}

TNGramListSettings TNGramTab::CountSettings() const {
  TNGramListSettings s;
  // Example: the third entry (index 2) gives N = 3.
  s.N = cbWLNLen->currentIndex() + 1;
  s.DataType = DataTypeFromText(cbWLDataType->currentText().toStdString());
  s.CaseSensitive = cbxWlCase->isChecked();
  // The lemma and category lists belong to the window and are null when the Settings tab has them
  // off or unloaded.
  s.Lemma = frm.Lemma();
  s.Category = frm.POSCategory();
  s.FilterPunctuation = cbxWLFilterPunc->isChecked();
  s.FilterNumbers = cbxWLFilterNum->isChecked();
  s.Punctuation = {frm.PunctEN(), frm.PunctZH()};
  return s;
}

void TNGramTab::SetKeynessEnabled(bool on) { btnWlKeyness->setEnabled(on); }

void TNGramTab::CollapseLines() {
  plWlLines->setVisible(false);
  // Gives the whole height to the list; the max with 1 keeps the first size positive even before
  // the splitter has any height.
  splWl->setSizes({std::max(splWl->height(), 1), 0});
}

void TNGramTab::ClearLinesInfo() {
  lbWlPageInfo->clear();
  cbWlItemPage->clear();
  // Disabled as well, so the empty combo cannot be activated.
  cbWlItemPage->setEnabled(false);
}

void TNGramTab::mousePressEvent(QMouseEvent* event) {
  // Only a left click that reaches the tab itself, rather than one taken by a child widget, closes
  // an open lines pane.
  if (event->button() == Qt::LeftButton && plWlLines->isVisible()) {
    CollapseLines();
    ClearLinesInfo();
  }
  QWidget::mousePressEvent(event);
}

// Returns an empty string without a list. Item bytes are in the corpus code page and are converted
// to UTF-16 for display.
QString TNGramTab::Term(int32_t item) const {
  const TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return {};
  return QString::fromStdU16String(CodePageToUtf16(list->ItemTerm(item), frm.CodePage()));
}

// newColumns true rebuilds the columns and their widths after a count. False keeps the columns and
// refreshes only the three totals rows and the row count, as after a sort or a filter.
void TNGramTab::ShowList(bool newColumns) {
  const TNGramListOper* list = frm.NGramList();
  // A count without hits shows nothing; a filter that keeps nothing shows
  // the totals.
  if (list == nullptr || (newColumns && list->HitTotal() == 0)) {
    FModel->Clear();
    return;
  }
  // Silver rows in bold, each total in a colour of its own.
  const QColor silver(192, 192, 192);
  // Three head rows, as kTotalsRows states. Each has an empty first cell, a label and a figure.
  // Item(s) counts the visible items, so a filter lowers it.
  std::vector<TListModel::THeadRow> head = {
      {{QString(), QStringLiteral("Size"), QString::number(list->CorpusSize())}, silver, QColor(128, 0, 64)},
      {{QString(), QStringLiteral("Hit(s)"), QString::number(list->HitTotal())}, silver, QColor(94, 0, 187)},
      {{QString(), QStringLiteral("Item(s)"), QString::number(list->VisibleCount())}, silver, QColor(64, 128, 0)}};
  if (!newColumns) {
    FModel->Refresh(std::move(head), list->VisibleCount());
    return;
  }
  // The columns read the list in the window when a row is painted: the
  // model holds no copy of it.
  auto item = [this](int r) { return frm.NGramList()->VisibleItem(r); };
  // No. numbers rows from 1 in view order, not by item index.
  std::vector<TListModel::TColumn> columns = {
      {QStringLiteral("No."), 60, Qt::AlignCenter, QColor(), false, [](int r) { return QString::number(r + 1); }},
      {QStringLiteral("Term(s)"), 120, Qt::AlignLeft | Qt::AlignVCenter, QColor(Qt::black), true,
       [this, item](int r) { return Term(item(r)); }},
      {QStringLiteral("Freq."), 80, Qt::AlignRight | Qt::AlignVCenter, QColor(Qt::blue), true,
       [this, item](int r) { return QString::number(frm.NGramList()->ItemFreq(item(r))); }}};
  FModel->Show(std::move(columns), std::move(head), list->VisibleCount());
  // Widths come from the model's columns, so they apply only after Show has set them.
  ApplyColumnWidths(lsvWL, *FModel);
}

// ------------------------------------------------------------------ count

void TNGramTab::btnWlCountClick() {
  // Nothing is counted until a corpus is loaded.
  TCorpus* corpus = frm.Corpus();
  if (corpus == nullptr) return;
  // The clock starts before the busy scope, so the logged seconds include preparing the corpus.
  const TWorkClock clock = frm.StartClock();
  const TNGramListSettings settings = CountSettings();
  {
    // The busy scope ends at the closing brace, before the filter types are refilled and the log
    // entry is written.
    TBusyScope busy(frm.Busy());
    frm.PrepareCorpus();
    // N-gram lists count punctuation tokens in the corpus size.
    frm.AttachBaseInfo(true);
    // The old list goes before the new one is counted: two lists of a large
    // corpus need not fit in memory side by side.
    ResetTab();
    frm.SetNGramList(MakeNGramList(*corpus, settings, &frm.Busy()));
    // A fresh list is in frequency order, which key 1 stands for; lsvWLColumnClick maps the Freq.
    // column to the same key.
    FSortKey = 1;
    const TNGramListOper& list = *frm.NGramList();
    // With no hits, the tab keeps the disabled state that ResetTab left.
    if (list.HitTotal() > 0) {
      btnWlSave->setEnabled(true);
      ShowList(true);
      plWlFilter->setVisible(true);
      SetPanelEnabled(plWlInfo, true);
      SetKeynessEnabled(true);
      // The page combo stays off until a double-click fills it.
      cbWlItemPage->setEnabled(false);
      lsvWL->setEnabled(true);
    }
  }
  // Refills the filter types from the new list, including group names when Save Distribution is
  // checked.
  RefillFilterTypes();

  TLog& entry = frm.LogEntry;
  // Example: a length entry reading 3 gives the header "#3-GramList:".
  entry.Header = "#" + cbWLNLen->currentText().toStdString() + "-GramList:";
  entry.Result = std::to_string(frm.NGramList()->VisibleCount()) + " hit(s)";
  entry.Options = cbWLDataType->currentText().toStdString() + "/N-Length=" + cbWLNLen->currentText().toStdString();
  entry.Seconds = static_cast<float>(clock.Seconds());
  frm.WriteLogEntry();
}

void TNGramTab::lsvWLColumnClick(int column) {
  TNGramListOper* list = frm.NGramList();
  // Column 0 is No., which has no sort key.
  if (list == nullptr || column == 0) return;
  {
    TBusyScope busy(frm.Busy());
    // Term(s), column 1, sorts by key 0; any other column, here only Freq., sorts by key 1.
    const uint8_t key = column == 1 ? 0 : 1;
    list->Sort(key, -1, &frm.Busy());
    FSortKey = key;
  }
  // The columns stay; only the rows repaint in the new order.
  ShowList(false);
}

// ----------------------------------------------------- N-gram concordance

void TNGramTab::lsvWLDblClick(const QModelIndex& index) {
  // Cleared before the checks, so a double-click on a totals row or an empty area still empties
  // the page info.
  ClearLinesInfo();
  TNGramListOper* list = frm.NGramList();
  // A negative body row marks a row that is not an item, such as a totals row.
  const int body = FModel->BodyRow(index.row());
  if (list == nullptr || !index.isValid() || body < 0) return;
  // When the pane opens, half the panel height goes to the concordance.
  ShowItemHits(list->GetItemHits(list->VisibleItem(body)), 0.5);
}

// hits is moved into FItemHits. The result is false without a list, for no hits (which also closes
// the pane), or when FItemHits refuses the hits.
bool TNGramTab::ShowItemHits(TIntArr hits, double share) {
  ClearLinesInfo();
  if (frm.NGramList() == nullptr) return false;
  if (hits.empty()) {
    CollapseLines();
    return false;
  }
  // The display is created on first use and kept by the window; TItemConcordance fetches it
  // through the lambda given in BuildWidgets.
  if (frm.NGramDisplay() == nullptr) frm.SetNGramDisplay(std::make_unique<TSeggedDisplay>(frm.NGramSearch()));
  if (!FItemHits->Show(std::move(hits))) return false;
  OpenLines(share);
  return true;
}

void TNGramTab::OpenLines(double share) {
  // An open pane keeps the height the user dragged it to; it is resized only when it is hidden or
  // dragged shut to 0.
  if (plWlLines->isVisible() && splWl->sizes().value(1) > 0) return;
  plWlLines->setVisible(true);
  // Example: a 600-pixel panel with share 0.5 gives 300 pixels to each part; share 0.9 gives 540
  // to the lines and 60 to the list.
  const int lines = static_cast<int>(std::lround(plWl->height() * share));
  splWl->setSizes({plWl->height() - lines, lines});
}

void TNGramTab::cbWlItemPageChange() {
  FItemHits->ShowChosenPage();
  // Reopens the pane in case a click on the tab has collapsed it.
  OpenLines(0.5);
}

void TNGramTab::wbWlLinesBeforeNavigate2(const QString& target) {
  // While busy, navigation is ignored, as the browser view itself is told to do.
  if (frm.Busy().Busy()) return;
  // The paragraph opens from this tab's display in the concordance tab, which is then brought
  // forward with its paragraph view focused.
  frm.tsConc->OpenParagraph(frm.NGramDisplay(), target, 0.9);
  frm.pgMain->setCurrentWidget(frm.tsConc);
  frm.tsConc->wbConcParas->setFocus();
}

// ----------------------------------------------------------------- filter

void TNGramTab::RefillFilterTypes() {
  QComboBox* cbWlFilterType = plWlFilter->cbFilterType;
  cbWlFilterType->clear();
  cbWlFilterType->addItem(QStringLiteral("Freq."));
  const TNGramListOper* list = frm.NGramList();
  // The extra types come in this order: File Count, TF-IDF, then one type per group.
  // btnWlFilterClick maps the combo index to a filter key by this order.
  if (cbxWlShowDist->isChecked() && list != nullptr && list->NumGroups() > 0) {
    cbWlFilterType->addItems({QStringLiteral("File Count"), QStringLiteral("TF-IDF")});
    for (int32_t g = 0; g < list->NumGroups(); ++g)
      cbWlFilterType->addItem(QString::fromStdString(CodePageToUtf8(list->GroupName(g), frm.CodePage())) +
                              QStringLiteral(" Freq."));
  }
  // Back to Freq., which takes whole numbers. The panel's callback given in BuildWidgets tells it
  // when TF-IDF is chosen.
  cbWlFilterType->setCurrentIndex(0);
  plWlFilter->edtFilterMin->SetFourDecimals(false);
  plWlFilter->ShowValueFilter(true);
}

void TNGramTab::btnWlFilterClick() {
  TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return;
  // The open hits and Keyness are switched off before the view changes under them.
  CollapseLines();
  ClearLinesInfo();
  SetKeynessEnabled(false);
  const TFilterPanel& panel = *plWlFilter;
  const bool byRegex = panel.ByRegex();
  try {
    TBusyScope busy(frm.Busy());
    // With Loop checked, the filter narrows the current view further; unchecked, it starts again
    // from the whole list.
    if (!panel.cbxFilterLoop->isChecked()) {
      // From the whole list again, less what the settings exclude, in the
      // order shown.
      list->ResetView(&frm.Busy());
      // ResetView brings back the items the count left out, so the count's exclusions are applied
      // again from the current settings.
      ExcludeByNGramSettings(*list, *frm.Corpus(), CountSettings(), &frm.Busy());
      list->Sort(FSortKey, -1, &frm.Busy());
    }
    if (byRegex) {
      list->SetFilterCaseSensitive(panel.cbxFilterCase->isChecked());
      list->FilterByRegex(panel.Pattern(frm.CodePage()), !panel.cbxFilterExclude->isChecked(), &frm.Busy());
    } else {
      const int type = panel.cbFilterType->currentIndex();
      // Type index to key: 0 (Freq.) gives -1, 1 (File Count) gives -2, 2 (TF-IDF) gives -3, and
      // from 3 on, index minus 3 picks a group. Example: index 5 is the frequency of group 2.
      const int32_t key = type <= 0 ? -1 : type == 1 ? -2 : type == 2 ? -3 : type - 3;
      list->FilterByValue(key, panel.Minimum(), -1, &frm.Busy());
    }
  } catch (...) {
    // The list in view is what the view holds now, filtered or not.
    ShowList(false);
    // Rethrown unchanged once the rows match the view.
    throw;
  }
  ShowList(false);
  // Save and Keyness follow whether any row survived, as they do after a count.
  btnWlSave->setEnabled(list->VisibleCount() > 0);
  SetKeynessEnabled(list->VisibleCount() > 0);
}

// ------------------------------------------------------------------- save

void TNGramTab::cbxWlShowDistClick() { RefillFilterTypes(); }

void TNGramTab::btnWlSaveClick() {
  TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return;
  // Nothing comes back when the dialog is cancelled.
  const std::optional<QString> name = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
  if (!name) return;
  {
    TBusyScope busy(frm.Busy());
    const bool withDistribution = cbxWlShowDist->isChecked();
    if (withDistribution) {
      // The distribution needs the base info, which the count also attaches before counting.
      frm.AttachBaseInfo(true);
      list->BuildDistribution(GroupSettingsInUse(&frm.GroupSettings()), &frm.Busy());
    }
    // Group columns are written only when the distribution was built and the list has groups. The
    // name is converted to the local 8-bit file name encoding.
    list->SaveTable(QFile::encodeName(*name).toStdString(), withDistribution && list->NumGroups() > 0);
  }
  frm.Desktop().RevealInExplorer(*name);
}

}  // namespace korvelin
