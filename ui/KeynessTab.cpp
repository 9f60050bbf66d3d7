#include "KeynessTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "BusyIndicator.h"
#include "Desktop.h"
#include "FilterPanel.h"
#include "GroupBar.h"
#include "ListModel.h"
#include "MainWindow.h"
#include "NGramTab.h"
#include "NumericEdit.h"
#include "SettingsTab.h"
#include "WidgetMaker.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "statistics/NGramList.h"
#include "statistics/Statistics.h"

namespace korvelin {

namespace {

const QString kChiSquare = QStringLiteral("Chi-Square");
const QString kFileCount = QStringLiteral("File Count");
const QString kFreq = QStringLiteral("Freq.");
const QString kRefFreq = QStringLiteral("Ref-Freq.");
// Reference corpora may hold billions of tokens; the box shows whole
// numbers exactly up to here.
constexpr double kLargestRefSize = 999999999999999.0;

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(role, colour);
  w->setPalette(p);
}

}  // namespace

TKeynessTab::TKeynessTab(TfrmMain& frm_) : frm(frm_), FModel(new TListModel(this)) {
  setObjectName(QStringLiteral("tsKeyness"));
  BuildWidgets();
  BuildSettings();
  Connect();
}

TKeynessTab::~TKeynessTab() = default;

void TKeynessTab::BuildWidgets() {
  cbCorpusSize = Make<QComboBox>("cbCorpusSize");
  cbCorpusSize->setEditable(true);
  cbCorpusSize->setInsertPolicy(QComboBox::NoInsert);
  cbCorpusSize->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbCorpusSize->setMinimumContentsLength(10);
  // Only digits can be typed (and deleted).
  cbCorpusSize->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cbCorpusSize));
  edtRefCorpusSize = Make<TNumericEdit>("edtRefCorpusSize");
  edtRefCorpusSize->setRange(0, kLargestRefSize);
  edtRefCorpusSize->setMinimumWidth(edtRefCorpusSize->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 14);
  edtRefCorpusSize->setEnabled(false);
  lbKnRefList = Make<QLabel>("lbKnRefList");
  SetColour(lbKnRefList, QPalette::WindowText, Qt::blue);
  lbKnRefList->setMinimumWidth(60);
  lbKnRefList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  btnKnLoadList = Make<QPushButton>("btnKnLoadList", QStringLiteral("Load Ref. Wordlist"));
  btnKnCount = Make<QPushButton>("btnKnCount", QStringLiteral("Count"));

  lsvKn = Make<QTableView>("lsvKn");
  SetUpListView(lsvKn);
  lsvKn->setShowGrid(true);
  lsvKn->setModel(FModel);
  plKnFilter = new TFilterPanel(
      frm, QStringLiteral("Kn"), [this] { RefillFilterColumns(); },
      [this] {
        // The measure, the last column, has four decimals; so has no column
        // chosen, which filters by the measure too.
        const QComboBox* type = plKnFilter->cbFilterType;
        return type->currentIndex() < 0 || type->currentIndex() == type->count() - 1;
      });
  lbKnInfo = Make<QLabel>("lbKnInfo");
  btnKnSave = Make<QPushButton>("btnKnSave", QStringLiteral("Save"));
  btnKnSave->setFont(Bold(btnKnSave->font()));

  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(Make<QLabel>("lbKnCorpusSize", QStringLiteral("Corpus Size")));
  commandRow->addWidget(cbCorpusSize);
  commandRow->addSpacing(8);
  commandRow->addWidget(Make<QLabel>("lbKnRefCorpusSize", QStringLiteral("Ref. Corpus Size")));
  commandRow->addWidget(edtRefCorpusSize);
  commandRow->addSpacing(8);
  commandRow->addWidget(btnKnLoadList);
  commandRow->addWidget(lbKnRefList, 1);
  commandRow->addWidget(btnKnCount);
  auto* middle = new QHBoxLayout;
  middle->addWidget(lsvKn, 1);
  middle->addWidget(plKnFilter);
  auto* infoRow = new QHBoxLayout;
  infoRow->addWidget(lbKnInfo, 1);
  infoRow->addWidget(btnKnSave);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commandRow);
  layout->addLayout(middle, 1);
  layout->addLayout(infoRow);

  // A double click on the reference size puts the loaded size back; the
  // box's own line edit receives the clicks.
  for (QLineEdit* edit : edtRefCorpusSize->findChildren<QLineEdit*>()) edit->installEventFilter(this);
  lbKnRefList->installEventFilter(this);
}

void TKeynessTab::BuildSettings() {
  cbKnMode = Make<QComboBox>("cbKnMode");
  cbxKnCase = Make<QCheckBox>("cbxKnCase", QStringLiteral("Case"));
  cbxKnFilterPunc = Make<QCheckBox>("cbxKnFilterPunc", QStringLiteral("Filter Punctuations "));
  cbxKnFilterNum = Make<QCheckBox>("cbxKnFilterNum", QStringLiteral("Filter Numbers "));
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(Make<QLabel>("lbKnMode", QStringLiteral("Mode: ")));
  modeRow->addWidget(cbKnMode, 1);
  auto* box = new QVBoxLayout(frm.tsSettings->gpKeyness->Content());
  box->addLayout(modeRow);
  box->addWidget(cbxKnCase);
  box->addWidget(cbxKnFilterPunc);
  box->addWidget(cbxKnFilterNum);
}

void TKeynessTab::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(frm.tsWordlist->btnWlKeyness, &QPushButton::clicked, &TKeynessTab::btnWlKeynessClick);
  on(btnKnLoadList, &QPushButton::clicked, &TKeynessTab::btnKnLoadListClick);
  on(edtRefCorpusSize, &TNumericEdit::valueChanged, &TKeynessTab::edtRefCorpusSizeChange);
  on(btnKnCount, &QPushButton::clicked, &TKeynessTab::btnKnCountClick);
  on(lsvKn->horizontalHeader(), &QHeaderView::sectionClicked, &TKeynessTab::lsvKnColumnClick);
  on(lsvKn, &QTableView::doubleClicked, &TKeynessTab::lsvKnDblClick);
  on(plKnFilter->btnFilter, &QPushButton::clicked, &TKeynessTab::btnKnFilterClick);
  on(btnKnSave, &QPushButton::clicked, &TKeynessTab::btnKnSaveClick);
  // A save with distribution gives the list file counts, and "Save
  // Distribution" decides whether they are shown: the keywords in view
  // follow at once.
  on(frm.tsWordlist->btnWlSave, &QPushButton::clicked, &TKeynessTab::FileCountsChanged);
  on(frm.tsWordlist->cbxWlShowDist, &QCheckBox::toggled, &TKeynessTab::FileCountsChanged);
  // The comparison reads the hits of its terms from the list: it goes
  // before the list does.
  connect(&frm, &TfrmMain::NGramListAboutToBeDiscarded, this, &TKeynessTab::ResetTab);
}

bool TKeynessTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbKnRefList) {
    if (event->type() == QEvent::Resize) ShowRefName();
  } else if (event->type() == QEvent::MouseButtonDblClick && edtRefCorpusSize->isEnabled()) {
    frm.Guarded([this] { edtRefCorpusSizeDblClick(); });
  }
  return QWidget::eventFilter(watched, event);
}

void TKeynessTab::ShowRefName() {
  // A long name is cut in the middle where the row is narrow, so that both
  // its start and its extension stay in view.
  const QString name = FRefPath.isEmpty() ? QString() : QFileInfo(FRefPath).fileName();
  lbKnRefList->setText(lbKnRefList->fontMetrics().elidedText(name, Qt::ElideMiddle, lbKnRefList->width()));
}

// ------------------------------------------------------------------ state

void TKeynessTab::Reset() {
  cbKnMode->clear();
  cbKnMode->addItems({QStringLiteral("Log-likelihood"), kChiSquare});
  cbKnMode->setCurrentIndex(0);
  cbxKnCase->setChecked(false);
  cbxKnFilterPunc->setChecked(true);
  cbxKnFilterNum->setChecked(true);
  plKnFilter->cbxFilterLoop->setChecked(true);
  ResetTab();
  frm.pgMain->setTabVisible(frm.pgMain->indexOf(this), false);
}

void TKeynessTab::ResetTab() {
  FKeyness.reset();
  FCountedLabel.clear();
  plKnFilter->Reset();
  FRefPath.clear();
  ShowRefName();
  SetRefSizeBox(0);
  cbCorpusSize->clear();
  // Without a comparison there is nothing to load a reference list into.
  btnKnLoadList->setEnabled(false);
  ClearList();
}

void TKeynessTab::ClearList() {
  btnKnSave->setEnabled(false);
  lbKnInfo->clear();
  plKnFilter->setVisible(false);
  FModel->Clear();
  lsvKn->setEnabled(false);
}

void TKeynessTab::SetRefSizeBox(int64_t loaded) {
  FRefHint = loaded;
  edtRefCorpusSize->setValue(static_cast<double>(loaded));
  edtRefCorpusSizeChange();
  edtRefCorpusSize->setEnabled(loaded > 0);
}

bool TKeynessTab::FileCountsShown() const {
  return FKeyness && FKeyness->HasFileCounts() && frm.tsWordlist->cbxWlShowDist->isChecked();
}

QString TKeynessTab::MeasureLabel() const { return cbKnMode->currentText(); }

TKeynessSettings TKeynessTab::CountSettings() const {
  TKeynessSettings s;
  s.Measure = cbKnMode->currentText() == kChiSquare ? kmChiSquare : kmLogLikelihood;
  s.FilterPunctuation = cbxKnFilterPunc->isChecked();
  s.FilterNumbers = cbxKnFilterNum->isChecked();
  s.Punctuation = {frm.PunctEN(), frm.PunctZH()};
  return s;
}

// ------------------------------------------------- the comparison is made

void TKeynessTab::btnWlKeynessClick() {
  const TNGramListOper* list = frm.NGramList();
  if (list == nullptr) return;
  ResetTab();
  {
    TBusyScope busy(frm.Busy());
    FKeyness = std::make_unique<TKeyness>(list);
  }
  FKeyness->SetCaseSensitive(cbxKnCase->isChecked());
  FKeyness->SetShowFreq(true);
  cbCorpusSize->addItems({QString::number(list->CorpusSize()), QString::number(list->HitTotal())});
  cbCorpusSize->setCurrentIndex(1);
  btnKnLoadList->setEnabled(true);
  frm.pgMain->setTabVisible(frm.pgMain->indexOf(this), true);
  frm.pgMain->setCurrentWidget(this);
  RefillFilterColumns();
}

void TKeynessTab::btnKnLoadListClick() {
  if (!FKeyness) return;
  const std::optional<QString> chosen =
      frm.Desktop().OpenFileName(&frm, QFile::decodeName(frm.ProgramDir().c_str()), kTextFilter);
  const QString path = chosen ? chosen->trimmed() : QString();
  if (path.isEmpty()) return;
  {
    // A list that cannot be loaded leaves the one loaded before, and the
    // boxes that go with it, as they were.
    TBusyScope busy(frm.Busy());
    FKeyness->LoadRefList(QFile::encodeName(path).toStdString(), -1);
  }
  ClearList();
  FRefPath = path;
  ShowRefName();
  SetRefSizeBox(FKeyness->RefCorpusSize());
}

void TKeynessTab::edtRefCorpusSizeChange() {
  const double value = edtRefCorpusSize->value();
  const bool fits = value != 0 && value >= static_cast<double>(FRefHint);
  // Before a list is loaded there is no size to fall short of: the box
  // shows its 0 in black and tells nothing.
  const bool loaded = FRefHint > 0;
  SetColour(edtRefCorpusSize, QPalette::Text, fits || !loaded ? Qt::black : Qt::red);
  btnKnCount->setEnabled(fits && value > 0 && FKeyness != nullptr && loaded);
  // The hint tells the size the list was loaded with.
  edtRefCorpusSize->setToolTip(fits || !loaded ? QString() : QString::number(FRefHint));
}

void TKeynessTab::edtRefCorpusSizeDblClick() {
  const double value = edtRefCorpusSize->value();
  if (FRefHint > 0 && value >= 0 && value < static_cast<double>(FRefHint))
    edtRefCorpusSize->setValue(static_cast<double>(FRefHint));
}

// ------------------------------------------------------------------ count

void TKeynessTab::btnKnCountClick() {
  if (!FKeyness || FRefPath.isEmpty()) return;
  const TWorkClock clock = frm.StartClock();
  TKeynessSettings settings = CountSettings();
  {
    TBusyScope busy(frm.Busy());
    ClearList();
    // The size in the box is the one counted with: the list is read again
    // whenever it differs from the size the list holds now.
    const auto typed = static_cast<int64_t>(std::llround(edtRefCorpusSize->value()));
    if (typed != FKeyness->RefCorpusSize()) FKeyness->LoadRefList(QFile::encodeName(FRefPath).toStdString(), typed);
    settings.CorpusSize = StrToInt64(cbCorpusSize->currentText().trimmed().toStdString());
    FKeyness->SetCorpusSize(settings.CorpusSize);
    FKeyness->SetCaseSensitive(cbxKnCase->isChecked());
    RunKeyness(*FKeyness, settings, &frm.Busy());
    FSortKey = 4;
    FCountedLabel = MeasureLabel();
    btnKnSave->setEnabled(true);
    ShowList(true);
    plKnFilter->setVisible(true);
    lsvKn->setEnabled(true);
  }
  RefillFilterColumns();

  TLog& entry = frm.LogEntry;
  entry.Header = "#Keyness";
  entry.Result = std::to_string(FKeyness->RowCount()) + " hit(s)";
  entry.Options = FCountedLabel.toStdString();
  entry.Seconds = static_cast<float>(clock.Seconds());
  frm.WriteLogEntry();
}

void TKeynessTab::ShowList(bool newColumns) {
  if (!FKeyness) {
    FModel->Clear();
    return;
  }
  lbKnInfo->setText(QString::number(FKeyness->RowCount()) + QStringLiteral(" hit(s)."));
  if (!newColumns) {
    FModel->Refresh({}, FKeyness->RowCount());
    return;
  }
  // Every cell reads its row from the comparison as the view paints it.
  auto item = [this](int r) { return FKeyness->GetItem(r); };
  auto muted = [this](int r) { return FormatFloat4(FKeyness->GetItem(r).Keyness) == "0.0000"; };
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  std::vector<TListModel::TColumn> columns;
  columns.push_back({QStringLiteral("No."), 60, Qt::AlignCenter, QColor(), true,
                     [](int r) { return QString::number(r + 1); }});
  columns.push_back({QStringLiteral("Term(s)"), 120, Qt::AlignLeft | Qt::AlignVCenter, QColor(Qt::black), true,
                     [this, item](int r) {
                       return QString::fromStdU16String(CodePageToUtf16(item(r).Term, frm.CodePage()));
                     }});
  if (FileCountsShown())
    columns.push_back({kFileCount, 80, right, QColor(221, 0, 221), true,
                       [item](int r) { return QString::number(item(r).FileCount); }});
  columns.push_back(
      {kFreq, 80, right, QColor(Qt::blue), true, [item](int r) { return QString::number(item(r).Freq); }});
  // A term the reference list lacks has an empty reference cell, as in the
  // saved file.
  columns.push_back({kRefFreq, 80, right, QColor(0, 128, 255), true,
                     [this, item](int r) {
                       const TKeynessInfo info = item(r);
                       return FKeyness->InRefList(info.Index) ? QString::number(info.RefFreq) : QString();
                     }});
  columns.push_back({FCountedLabel, 100, right, QColor(Qt::red), true,
                     [item](int r) { return QString::fromStdString(FormatFloat4(item(r).Keyness)); }});
  FModel->Show(std::move(columns), {}, FKeyness->RowCount());
  FModel->SetMutedRows(muted);
  ApplyColumnWidths(lsvKn, *FModel);
}

void TKeynessTab::FileCountsChanged() {
  // Nothing counted yet: the count sets the columns.
  if (!FKeyness || FCountedLabel.isEmpty() || FModel->columnCount() == 0) return;
  const bool shown = FModel->headerData(2, Qt::Horizontal).toString() == kFileCount;
  if (shown == FileCountsShown()) return;
  ShowList(true);
  RefillFilterColumns();
}

void TKeynessTab::lsvKnColumnClick(int column) {
  if (!FKeyness || column <= 0 || column >= FModel->columnCount()) return;
  // Sort keys by column, with and without the file-count column.
  static constexpr uint8_t kFive[] = {0, 0, 1, 3, 4};
  static constexpr uint8_t kSix[] = {0, 0, 2, 1, 3, 4};
  const uint8_t key = FModel->columnCount() == 6 ? kSix[column] : kFive[column];
  {
    TBusyScope busy(frm.Busy());
    FKeyness->Sort(key, &frm.Busy());
    FSortKey = key;
  }
  ShowList(false);
}

// ------------------------------------------------------ keyword concordance

void TKeynessTab::lsvKnDblClick(const QModelIndex& index) {
  const TNGramListOper* list = frm.NGramList();
  if (!FKeyness || list == nullptr || !index.isValid() || index.row() >= FKeyness->RowCount()) return;
  // The item the term came from when the comparison was made, wherever the
  // N-gram list's own view has moved it since.
  const TKeynessInfo info = FKeyness->GetItem(index.row());
  TIntArr hits = list->GetItemHits(FKeyness->ListItem(info.Index));
  if (frm.tsWordlist->ShowItemHits(std::move(hits), 0.8)) frm.pgMain->setCurrentWidget(frm.tsWordlist);
}

// ----------------------------------------------------------------- filter

void TKeynessTab::RefillFilterColumns() {
  QComboBox* type = plKnFilter->cbFilterType;
  type->clear();
  if (FileCountsShown()) type->addItem(kFileCount);
  type->addItems({kFreq, kRefFreq, FCountedLabel.isEmpty() ? MeasureLabel() : FCountedLabel});
  type->setCurrentIndex(-1);
  plKnFilter->edtFilterMin->SetFourDecimals(true);
  plKnFilter->ShowValueFilter(true);
}

void TKeynessTab::btnKnFilterClick() {
  if (!FKeyness) return;
  lbKnInfo->clear();
  const TFilterPanel& panel = *plKnFilter;
  try {
    TBusyScope busy(frm.Busy());
    if (!panel.cbxFilterLoop->isChecked()) {
      // From every term again, less what the settings exclude, in the order
      // shown.
      FKeyness->ResetView();
      ExcludeByKeynessSettings(*FKeyness, CountSettings(), &frm.Busy());
      FKeyness->Sort(FSortKey, &frm.Busy());
    }
    if (panel.ByRegex()) {
      FKeyness->SetFilterCaseSensitive(panel.cbxFilterCase->isChecked());
      FKeyness->FilterByRegex(panel.Pattern(frm.CodePage()), !panel.cbxFilterExclude->isChecked(), &frm.Busy());
    } else {
      const QString column = panel.cbFilterType->currentText();
      const uint8_t kind = column == kFreq ? 1 : column == kFileCount ? 2 : column == kRefFreq ? 3 : 4;
      FKeyness->FilterByValue(kind, panel.Minimum(), -1, &frm.Busy());
    }
  } catch (...) {
    // The list in view is what the view holds now, filtered or not.
    ShowList(false);
    throw;
  }
  ShowList(false);
  btnKnSave->setEnabled(FKeyness->RowCount() > 0);
}

// ------------------------------------------------------------------- save

void TKeynessTab::btnKnSaveClick() {
  if (!FKeyness) return;
  const std::optional<QString> name = frm.AskSaveName(kTextFilter, QStringLiteral(".txt"));
  if (!name) return;
  {
    TBusyScope busy(frm.Busy());
    FKeyness->SaveToFile(QFile::encodeName(*name).toStdString());
  }
  frm.Desktop().RevealInExplorer(*name);
}

}  // namespace korvelin
