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

constexpr const char* kNGramConcPage = "ngram_conc.htm";
const QString kByValue = QStringLiteral("by Value");
const QString kByRegex = QStringLiteral("by Regex");

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

TNGramTab::TNGramTab(TfrmMain& frm_) : frm(frm_), FModel(new TListModel(this)) {
  setObjectName(QStringLiteral("tsWordlist"));
  BuildWidgets();
  BuildSettings();
  Connect();
}

TNGramTab::~TNGramTab() = default;

void TNGramTab::BuildWidgets() {
  cbWLDataType = Make<QComboBox>("cbWLDataType");
  cbWLDataType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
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
  plWlLines->setVisible(false);
  SplitPanel(plWl, splWl, lsvWL, plWlLines);

  // The filter beside the list: by value or by pattern, in one place.
  plWlFilter = Make<QWidget>("plWlFilter");
  cbWlFilterMode = Make<QComboBox>("cbWlFilterMode");
  plWlValueFilter = Make<QWidget>("plWlValueFilter");
  cbWlFilterType = Make<QComboBox>("cbWlFilterType");
  cbWlFilterType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  edtWlFilterMin = Make<TNumericEdit>("edtWlFilterMin");
  auto* valueGrid = new QGridLayout(plWlValueFilter);
  valueGrid->setContentsMargins(0, 0, 0, 0);
  valueGrid->addWidget(new QLabel(QStringLiteral("Data")), 0, 0);
  valueGrid->addWidget(cbWlFilterType, 0, 1);
  valueGrid->addWidget(new QLabel(QStringLiteral("Min.")), 1, 0);
  valueGrid->addWidget(edtWlFilterMin, 1, 1);
  valueGrid->setColumnStretch(1, 1);
  plWlExprFilter = Make<QWidget>("plWlExprFilter");
  cbxWlFilterCase = Make<QCheckBox>("cbxWlFilterCase", QStringLiteral("Case"));
  cbxWlFilterExclude = Make<QCheckBox>("cbxWlFilterExclude", QStringLiteral("Exclude"));
  edtWlFilterExpr = Make<QLineEdit>("edtWlFilterExpr");
  edtWlFilterExpr->setMaxLength(80);
  edtWlFilterExpr->setClearButtonEnabled(true);
  SetTextColour(edtWlFilterExpr, Qt::blue);
  auto* exprGrid = new QGridLayout(plWlExprFilter);
  exprGrid->setContentsMargins(0, 0, 0, 0);
  exprGrid->addWidget(cbxWlFilterCase, 0, 0);
  exprGrid->addWidget(cbxWlFilterExclude, 0, 1);
  exprGrid->addWidget(edtWlFilterExpr, 1, 0, 1, 2);
  plWlExprFilter->setVisible(false);
  cbxWlFilterLoop = Make<QCheckBox>("cbxWlFilterLoop", QStringLiteral("Loop"));
  cbxWlFilterLoop->setChecked(true);
  btnWlFilter = Make<QPushButton>("btnWlFilter", QStringLiteral("Filter"));
  btnWlFilter->setEnabled(false);
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(new QLabel(QStringLiteral("Filter Mode")));
  modeRow->addWidget(cbWlFilterMode, 1);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(cbxWlFilterLoop);
  runRow->addStretch(1);
  runRow->addWidget(btnWlFilter);
  auto* filterBox = new QVBoxLayout(plWlFilter);
  filterBox->setContentsMargins(0, 0, 0, 0);
  filterBox->addLayout(modeRow);
  filterBox->addWidget(plWlValueFilter);
  filterBox->addWidget(plWlExprFilter);
  filterBox->addLayout(runRow);
  filterBox->addStretch(1);
  plWlFilter->setFixedWidth(230);
  plWlFilter->setVisible(false);
  plWlFilter->setFocusProxy(edtWlFilterMin);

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

  FItemHits = std::make_unique<TItemConcordance>(
      frm, kNGramConcPage, [this] { return frm.NGramDisplay(); }, wbWlLines, cbWlItemPage, lbWlPageInfo);
  auto busy = [this] { return frm.Busy().Busy(); };
  wbWlLines->SetIgnoreCommands(busy);
}

void TNGramTab::BuildSettings() {
  cbxWlCase = Make<QCheckBox>("cbxWlCase", QStringLiteral("Case"));
  cbxWLFilterPunc = Make<QCheckBox>("cbxWLFilterPunc", QStringLiteral("Filter Punctuations "));
  cbxWLFilterNum = Make<QCheckBox>("cbxWLFilterNum", QStringLiteral("Filter Numbers "));
  auto* box = new QVBoxLayout(frm.tsSettings->gpWordlist->Content());
  box->addWidget(cbxWlCase);
  box->addWidget(cbxWLFilterPunc);
  box->addWidget(cbxWLFilterNum);
}

void TNGramTab::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(btnWlCount, &QPushButton::clicked, &TNGramTab::btnWlCountClick);
  on(lsvWL->horizontalHeader(), &QHeaderView::sectionClicked, &TNGramTab::lsvWLColumnClick);
  on(lsvWL, &QTableView::doubleClicked, &TNGramTab::lsvWLDblClick);
  on(cbWlItemPage, &QComboBox::activated, &TNGramTab::cbWlItemPageChange);
  on(wbWlLines, &TBrowserView::BeforeNavigate, &TNGramTab::wbWlLinesBeforeNavigate2);
  on(cbWlFilterMode, &QComboBox::activated, &TNGramTab::cbWlFilterModeChange);
  on(cbWlFilterType, &QComboBox::activated, &TNGramTab::cbWlFilterTypeChange);
  on(edtWlFilterMin, &TNumericEdit::valueChanged, &TNGramTab::edtWlFilterMinChange);
  on(edtWlFilterMin, &TNumericEdit::returnPressed, &TNGramTab::edtWlFilterMinKeyPress);
  on(edtWlFilterExpr, &QLineEdit::textChanged, &TNGramTab::edtWlFilterExprChange);
  on(edtWlFilterExpr, &QLineEdit::returnPressed, &TNGramTab::edtWlFilterExprKeyPress);
  on(cbxWlFilterExclude, &QCheckBox::toggled, &TNGramTab::cbxWlFilterExcludeClick);
  on(btnWlFilter, &QPushButton::clicked, &TNGramTab::btnWlFilterClick);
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
  FillNumberCombo(cbWLNLen, 1, 10, 0);
  cbWlFilterMode->clear();
  cbWlFilterMode->addItems({kByValue, kByRegex});
  cbxWlFilterLoop->setChecked(true);
  cbxWlShowDist->setChecked(false);
  ResetTab();
}

void TNGramTab::ResetTab() {
  frm.DiscardNGramList();
  // Without a list to discard the controls are reset all the same.
  ListDiscarded();
}

void TNGramTab::ListDiscarded() {
  FItemHits->Clear();
  plWlFilter->setVisible(false);
  ResetFilterPanel(plWlFilter);
  edtWlFilterMin->SetFourDecimals(false);
  ShowValueFilter(true);
  btnWlFilter->setEnabled(false);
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
  s.N = cbWLNLen->currentIndex() + 1;
  s.DataType = DataTypeFromText(cbWLDataType->currentText().toStdString());
  s.CaseSensitive = cbxWlCase->isChecked();
  s.Lemma = frm.Lemma();
  s.Category = frm.POSCategory();
  s.FilterPunctuation = cbxWLFilterPunc->isChecked();
  s.FilterNumbers = cbxWLFilterNum->isChecked();
  s.Punctuation = {frm.PunctEN(), frm.PunctZH()};
  return s;
}

void TNGramTab::SetKeynessEnabled(bool on) {
  // The Keyness tab takes the list once it is there.
  btnWlKeyness->setEnabled(on && frm.KeynessAvailable());
}

void TNGramTab::CollapseLines() {
  plWlLines->setVisible(false);
  splWl->setSizes({std::max(splWl->height(), 1), 0});
}

void TNGramTab::ClearLinesInfo() {
  lbWlPageInfo->clear();
  cbWlItemPage->clear();
  cbWlItemPage->setEnabled(false);
}

void TNGramTab::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && plWlLines->isVisible()) {
    CollapseLines();
    ClearLinesInfo();
  }
  QWidget::mousePressEvent(event);
}

QString TNGramTab::Term(int32_t item) const {
  const TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return {};
  return QString::fromStdU16String(CodePageToUtf16(list->ItemTerm(item), frm.CodePage()));
}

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
  std::vector<TListModel::TColumn> columns = {
      {QStringLiteral("No."), 60, Qt::AlignCenter, QColor(), false, [](int r) { return QString::number(r + 1); }},
      {QStringLiteral("Term(s)"), 120, Qt::AlignLeft | Qt::AlignVCenter, QColor(Qt::black), true,
       [this, item](int r) { return Term(item(r)); }},
      {QStringLiteral("Freq."), 80, Qt::AlignRight | Qt::AlignVCenter, QColor(Qt::blue), true,
       [this, item](int r) { return QString::number(frm.NGramList()->ItemFreq(item(r))); }}};
  FModel->Show(std::move(columns), std::move(head), list->VisibleCount());
  ApplyColumnWidths(lsvWL, *FModel);
}

// ------------------------------------------------------------------ count

void TNGramTab::btnWlCountClick() {
  TCorpus* corpus = frm.Corpus();
  if (corpus == nullptr) return;
  const TWorkClock clock = frm.StartClock();
  const TNGramListSettings settings = CountSettings();
  {
    TBusyScope busy(frm.Busy());
    frm.PrepareCorpus();
    // N-gram lists count punctuation tokens in the corpus size.
    frm.AttachBaseInfo(true);
    // The old list goes before the new one is counted: two lists of a large
    // corpus need not fit in memory side by side.
    ResetTab();
    frm.SetNGramList(MakeNGramList(*corpus, settings, &frm.Busy()));
    const TNGramListOper& list = *frm.NGramList();
    if (list.HitTotal() > 0) {
      btnWlSave->setEnabled(true);
      ShowList(true);
      plWlFilter->setVisible(true);
      SetPanelEnabled(plWlInfo, true);
      SetKeynessEnabled(true);
      cbWlItemPage->setEnabled(false);
      lsvWL->setEnabled(true);
    }
  }
  RefillFilterTypes();

  TLog& entry = frm.LogEntry;
  entry.Header = "#" + cbWLNLen->currentText().toStdString() + "-GramList:";
  entry.Result = std::to_string(frm.NGramList()->VisibleCount()) + " hit(s)";
  entry.Options = cbWLDataType->currentText().toStdString() + "/N-Length=" + cbWLNLen->currentText().toStdString();
  entry.Seconds = static_cast<float>(clock.Seconds());
  frm.WriteLogEntry();
}

void TNGramTab::lsvWLColumnClick(int column) {
  TNGramListOper* list = frm.NGramList();
  if (list == nullptr || column == 0) return;
  {
    TBusyScope busy(frm.Busy());
    list->Sort(column == 1 ? 0 : 1, -1, &frm.Busy());
  }
  ShowList(false);
}

// ----------------------------------------------------- N-gram concordance

void TNGramTab::lsvWLDblClick(const QModelIndex& index) {
  ClearLinesInfo();
  TNGramListOper* list = frm.NGramList();
  const int body = FModel->BodyRow(index.row());
  if (list == nullptr || !index.isValid() || body < 0) return;
  TIntArr hits = list->GetItemHits(list->VisibleItem(body));
  if (hits.empty()) {
    CollapseLines();
    return;
  }
  if (frm.NGramDisplay() == nullptr) frm.SetNGramDisplay(std::make_unique<TSeggedDisplay>(frm.NGramSearch()));
  if (!FItemHits->Show(std::move(hits))) return;
  if (!plWlLines->isVisible() || splWl->sizes().value(1) == 0) {
    plWlLines->setVisible(true);
    const int half = static_cast<int>(std::lround(plWl->height() / 2.0));
    splWl->setSizes({plWl->height() - half, half});
  }
}

void TNGramTab::cbWlItemPageChange() {
  FItemHits->ShowChosenPage();
  if (!plWlLines->isVisible() || splWl->sizes().value(1) == 0) {
    plWlLines->setVisible(true);
    const int half = static_cast<int>(std::lround(plWl->height() / 2.0));
    splWl->setSizes({plWl->height() - half, half});
  }
}

void TNGramTab::wbWlLinesBeforeNavigate2(const QString& target) {
  if (frm.Busy().Busy()) return;
  frm.tsConc->OpenParagraph(frm.NGramDisplay(), target, 0.9);
  frm.pgMain->setCurrentWidget(frm.tsConc);
  frm.tsConc->wbConcParas->setFocus();
}

// ----------------------------------------------------------------- filter

void TNGramTab::ShowValueFilter(bool value) {
  plWlValueFilter->setVisible(value);
  plWlExprFilter->setVisible(!value);
  cbWlFilterMode->setCurrentIndex(value ? 0 : 1);
  // Ctrl+F goes to the box in view.
  plWlFilter->setFocusProxy(value ? static_cast<QWidget*>(edtWlFilterMin) : edtWlFilterExpr);
}

void TNGramTab::RefillFilterTypes() {
  cbWlFilterType->clear();
  cbWlFilterType->addItem(QStringLiteral("Freq."));
  const TNGramListOper* list = frm.NGramList();
  if (cbxWlShowDist->isChecked() && list != nullptr && list->NumGroups() > 0) {
    cbWlFilterType->addItems({QStringLiteral("File Count"), QStringLiteral("TF-IDF")});
    for (int32_t g = 0; g < list->NumGroups(); ++g)
      cbWlFilterType->addItem(QString::fromStdString(CodePageToUtf8(list->GroupName(g), frm.CodePage())) +
                              QStringLiteral(" Freq."));
  }
  cbWlFilterType->setCurrentIndex(0);
  edtWlFilterMin->SetFourDecimals(false);
  ShowValueFilter(true);
}

void TNGramTab::cbWlFilterModeChange() {
  if (cbWlFilterMode->currentText() == kByRegex) {
    ShowValueFilter(false);
    edtWlFilterExpr->setFocus();
  } else {
    ShowValueFilter(true);
    edtWlFilterMin->setFocus();
    edtWlFilterMin->setValue(0);
    RefillFilterTypes();
  }
  btnWlFilter->setEnabled(false);
}

void TNGramTab::cbWlFilterTypeChange() {
  edtWlFilterMin->SetFourDecimals(cbWlFilterType->currentText() == QLatin1String("TF-IDF"));
  edtWlFilterMin->setValue(0);
  btnWlFilter->setEnabled(false);
}

void TNGramTab::edtWlFilterMinChange() { btnWlFilter->setEnabled(edtWlFilterMin->value() > 0); }

void TNGramTab::edtWlFilterMinKeyPress() {
  if (edtWlFilterMin->value() > 0) btnWlFilterClick();
}

void TNGramTab::edtWlFilterExprChange() { btnWlFilter->setEnabled(!edtWlFilterExpr->text().trimmed().isEmpty()); }

void TNGramTab::edtWlFilterExprKeyPress() {
  if (btnWlFilter->isEnabled()) btnWlFilterClick();
}

void TNGramTab::cbxWlFilterExcludeClick() {
  SetTextColour(edtWlFilterExpr, cbxWlFilterExclude->isChecked() ? Qt::red : Qt::blue);
}

void TNGramTab::btnWlFilterClick() {
  TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return;
  CollapseLines();
  ClearLinesInfo();
  SetKeynessEnabled(false);
  const bool byRegex = plWlExprFilter->isVisibleTo(plWlFilter);
  try {
    TBusyScope busy(frm.Busy());
    if (!cbxWlFilterLoop->isChecked()) {
      // From the whole list again, less what the settings exclude.
      list->ResetView(&frm.Busy());
      ExcludeByNGramSettings(*list, *frm.Corpus(), CountSettings(), &frm.Busy());
    }
    if (byRegex) {
      list->SetFilterCaseSensitive(cbxWlFilterCase->isChecked());
      // Terms of raw Chinese are written without spaces between their
      // characters, so the pattern is matched as typed.
      const std::string pattern =
          Utf16ToCodePage(edtWlFilterExpr->text().trimmed().toStdU16String(), frm.CodePage());
      list->FilterByRegex(pattern, !cbxWlFilterExclude->isChecked(), &frm.Busy());
    } else {
      const int type = cbWlFilterType->currentIndex();
      const int32_t key = type <= 0 ? -1 : type == 1 ? -2 : type == 2 ? -3 : type - 3;
      list->FilterByValue(key, static_cast<float>(edtWlFilterMin->value()), -1, &frm.Busy());
    }
  } catch (...) {
    // The list in view is what the view holds now, filtered or not.
    ShowList(false);
    throw;
  }
  ShowList(false);
  btnWlSave->setEnabled(list->VisibleCount() > 0);
  SetKeynessEnabled(list->VisibleCount() > 0);
}

// ------------------------------------------------------------------- save

void TNGramTab::cbxWlShowDistClick() { RefillFilterTypes(); }

void TNGramTab::btnWlSaveClick() {
  TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return;
  const std::optional<QString> name = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
  if (!name) return;
  {
    TBusyScope busy(frm.Busy());
    const bool withDistribution = cbxWlShowDist->isChecked();
    if (withDistribution) {
      frm.AttachBaseInfo(true);
      list->BuildDistribution(GroupSettingsInUse(&frm.GroupSettings()), &frm.Busy());
    }
    list->SaveTable(QFile::encodeName(*name).toStdString(), withDistribution && list->NumGroups() > 0);
  }
  frm.Desktop().RevealInExplorer(*name);
}

}  // namespace korvelin
