/*
 * Builds the Settings tab: groups of corpus-wide options and per-tool settings on the left, where
 * other tabs place their own boxes, and the corpus loader with its log on the right. Loading a
 * folder finds its .txt files and reads the corpus, passing a cache file name when caching is
 * checked. Only after that read succeeds does it reset the window, hand over the corpus and log
 * the run. The language and format combos write back into the loaded corpus and refresh the other
 * tabs' combos. The lemma, POS-category and file-group controls load or drop the window's lists,
 * and their toggled handlers also run when code changes a box, which Reset relies on.
 */
#include "SettingsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

#include "BusyIndicator.h"
#include "CollocationTab.h"
#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "Desktop.h"
#include "GroupBar.h"
#include "MainWindow.h"
#include "KeynessTab.h"
#include "NGramTab.h"
#include "PathLabel.h"
#include "StatisticsTab.h"
#include "UserSettings.h"
#include "WidgetMaker.h"
#include "corpus/Corpus.h"
#include "corpus/CorpusCache.h"
#include "corpus/CorpusFiles.h"
#include "foundation/Error.h"
#include "lemma/Lemma.h"

namespace korvelin {

namespace {

// Three decimals for the log.
QString Seconds(const TWorkClock& clock) { return QString::number(clock.Seconds(), 'f', 3); }

// The system's short date and long time.
QString Now() {
  const QLocale locale = QLocale::system();
  return locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(QTime::currentTime(), QLocale::LongFormat);
}

// Converts to the local 8-bit file name encoding that the std::string file APIs take.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Both roles are set, so the caption takes the colour whichever role the widget's style paints it
// with.
void SetCaptionColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  w->setPalette(p);
}

// A file label: the name shown, the full path as its tooltip.
void ShowFile(QLabel* label, const QString& path) {
  label->setText(QFileInfo(path).fileName());
  label->setToolTip(path);
}

// The tooltip holds the full path that ReloadLemma and ReloadPOSCategory read, so it must be
// cleared together with the text.
void ClearFile(QLabel* label) {
  label->clear();
  label->setToolTip(QString());
}

}  // namespace

// The other tabs place their settings boxes into this tab's groups, such as gpWordlist, so this
// tab must be built before them.
TSettingsTab::TSettingsTab(TfrmMain& frm_) : frm(frm_) {
  setObjectName(QStringLiteral("tsSettings"));
  BuildWidgets();
  Connect();
}

void TSettingsTab::BuildWidgets() {
  btnLoadCorpus = Make<QPushButton>("btnLoadCorpus", QStringLiteral("Load Corpus"));
  cbxSubFolder = Make<QCheckBox>("cbxSubFolder", QStringLiteral("Include Subfolder(s)"));
  cbxSubFolder->setChecked(true);
  lbFolder = Make<TPathLabel>("lbFolder");
  mmLog = Make<QPlainTextEdit>("mmLog");
  mmLog->setReadOnly(true);
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmLog->setTabStopDistance(mmLog->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
  btnSaveLog = Make<QPushButton>("btnSaveLog", QStringLiteral("Save"));
  btnSaveLog->setVisible(false);

  // Corpus group.
  cbLanguage = Make<QComboBox>("cbLanguage");
  cbFormat = Make<QComboBox>("cbFormat");
  cbxDitto = Make<QCheckBox>("cbxDitto", QStringLiteral("Claws Ditto Tags (C7)"));
  // Stays disabled until UpdateCorpusOptions finds a tagged non-Chinese corpus.
  cbxDitto->setEnabled(false);
  cbxCorpusCache = Make<QCheckBox>("cbxCorpusCache", QStringLiteral("Cache Prepared Corpus"));
  cbxCorpusCache->setChecked(true);

  // Lemma & POS Tag group.
  cbxEnableLemma = Make<QCheckBox>("cbxEnableLemma", QStringLiteral("Lemmatize"));
  // The lemma and POS controls stay off until a loaded corpus lets UpdateCorpusOptions or the
  // boxes' handlers turn them on.
  cbxEnableLemma->setEnabled(false);
  gbLemma = Make<QGroupBox>("gbLemma", QStringLiteral("    Lemma "));
  gbLemma->setEnabled(false);
  cbxUseEmbeddedLemma = Make<QCheckBox>("cbxUseEmbeddedLemma", QStringLiteral("Use Embedded List"));
  cbxUseEmbeddedLemma->setEnabled(false);
  btnLoadLemma = Make<QPushButton>("btnLoadLemma", QStringLiteral("Load List"));
  btnLoadLemma->setEnabled(false);
  lbLemmaFile = Make<QLabel>("lbLemmaFile");
  cbxEnablePOSCategory = Make<QCheckBox>("cbxEnablePOSCategory", QStringLiteral("POS Categorize"));
  cbxEnablePOSCategory->setEnabled(false);
  gbPOSCategory = Make<QGroupBox>("gbPOSCategory", QStringLiteral(" POS Category "));
  gbPOSCategory->setEnabled(false);
  btnLoadPOSCategory = Make<QPushButton>("btnLoadPOSCategory", QStringLiteral("Load List"));
  btnLoadPOSCategory->setEnabled(false);
  lbPOSCategoryFile = Make<QLabel>("lbPOSCategoryFile");

  // Files group.
  cbxGroupFile = Make<QCheckBox>("cbxGroupFile", QStringLiteral("Group Files by Regex"));
  cbxGroupFile->setEnabled(false);
  gbGroupFile = Make<QGroupBox>("gbGroupFile");
  gbGroupFile->setEnabled(false);
  btnLoadGroupInfo = Make<QPushButton>("btnLoadGroupInfo", QStringLiteral("Load Settings"));
  btnLoadGroupInfo->setEnabled(false);
  lbGroupFile = Make<QLabel>("lbGroupFile");
  // Shown only while Group Files by Regex is checked.
  lbGroupFile->setVisible(false);

  // Plain text so a file name is never read as markup; the Ignored width keeps a long name from
  // widening the settings column.
  for (QLabel* l : {lbLemmaFile, lbPOSCategoryFile, lbGroupFile}) {
    l->setTextFormat(Qt::PlainText);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

  gbGlobalSetting = Make<TGroupBar>("gbGlobalSetting");
  gpCorpus = gbGlobalSetting->AddGroup(QStringLiteral("Corpus"), QStringLiteral("gpCorpus"));
  gpLemmaPOS = gbGlobalSetting->AddGroup(QStringLiteral("Lemma & POS Tag"), QStringLiteral("gpLemmaPOS"));
  gpFiles = gbGlobalSetting->AddGroup(QStringLiteral("Files"), QStringLiteral("gpFiles"));

  gbSettings = Make<TGroupBar>("gbSettings");
  gpConc = gbSettings->AddGroup(QStringLiteral("Concordance"), QStringLiteral("gpConc"));
  gpStat = gbSettings->AddGroup(QStringLiteral("Statistics"), QStringLiteral("gpStat"));
  gpCol = gbSettings->AddGroup(QStringLiteral("Collocation & Colligation"), QStringLiteral("gpCol"));
  // gpWordlist is the group the N-gram tab fills with its own boxes.
  gpWordlist = gbSettings->AddGroup(QStringLiteral("N-gram List"), QStringLiteral("gpWordlist"));
  gpKeyness = gbSettings->AddGroup(QStringLiteral("Keyness"), QStringLiteral("gpKeyness"));

  // The combos are direct children of the group's content, so ClearCombos
  // on the group empties them.
  auto* corpusGrid = new QGridLayout(gpCorpus->Content());
  corpusGrid->addWidget(new QLabel(QStringLiteral("Language:")), 0, 0);
  corpusGrid->addWidget(cbLanguage, 0, 1);
  corpusGrid->addWidget(new QLabel(QStringLiteral("Format:")), 1, 0);
  corpusGrid->addWidget(cbFormat, 1, 1);
  corpusGrid->addWidget(cbxDitto, 2, 0, 1, 2);
  corpusGrid->addWidget(cbxCorpusCache, 3, 0, 1, 2);
  corpusGrid->setColumnStretch(1, 1);

  auto* lemmaBox = new QGridLayout(gbLemma);
  lemmaBox->addWidget(cbxUseEmbeddedLemma, 0, 0, 1, 2);
  lemmaBox->addWidget(btnLoadLemma, 1, 0);
  lemmaBox->addWidget(lbLemmaFile, 1, 1);
  lemmaBox->setColumnStretch(1, 1);
  auto* posBox = new QGridLayout(gbPOSCategory);
  posBox->addWidget(btnLoadPOSCategory, 0, 0);
  posBox->addWidget(lbPOSCategoryFile, 0, 1);
  posBox->setColumnStretch(1, 1);
  auto* lemmaGroup = new QVBoxLayout(gpLemmaPOS->Content());
  lemmaGroup->addWidget(cbxEnableLemma);
  lemmaGroup->addWidget(gbLemma);
  lemmaGroup->addWidget(cbxEnablePOSCategory);
  lemmaGroup->addWidget(gbPOSCategory);

  auto* groupBox = new QGridLayout(gbGroupFile);
  groupBox->addWidget(btnLoadGroupInfo, 0, 0);
  groupBox->addWidget(lbGroupFile, 0, 1);
  groupBox->setColumnStretch(1, 1);
  auto* filesGroup = new QVBoxLayout(gpFiles->Content());
  filesGroup->addWidget(cbxGroupFile);
  filesGroup->addWidget(gbGroupFile);

  // Left: the setting groups, scrolled when the window is low.
  auto* bars = new QWidget;
  auto* barsLayout = new QVBoxLayout(bars);
  barsLayout->setContentsMargins(0, 0, 0, 0);
  barsLayout->addWidget(gbGlobalSetting);
  barsLayout->addWidget(gbSettings);
  barsLayout->addStretch(1);
  auto* scroll = Make<QScrollArea>("scSettings");
  scroll->setWidget(bars);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumWidth(300);

  // Right: the load command and the log.
  auto* top = new QHBoxLayout;
  top->addWidget(btnLoadCorpus);
  top->addWidget(cbxSubFolder);
  top->addWidget(lbFolder, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(btnSaveLog);
  auto* right = new QWidget;
  auto* rightBox = new QVBoxLayout(right);
  rightBox->setContentsMargins(0, 0, 0, 0);
  rightBox->addLayout(top);
  rightBox->addWidget(mmLog, 1);
  rightBox->addLayout(bottom);

  // The column keeps its width when the window grows; the user may drag it
  // wider, and the window remembers where.
  splSettings = Make<QSplitter>("splSettings", Qt::Horizontal);
  splSettings->setChildrenCollapsible(false);
  splSettings->addWidget(scroll);
  splSettings->addWidget(right);
  splSettings->setStretchFactor(0, 0);
  splSettings->setStretchFactor(1, 1);
  // Starting widths for the settings column and the log side.
  splSettings->setSizes({330, 700});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splSettings);
}

void TSettingsTab::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(btnLoadCorpus, &QPushButton::clicked, &TSettingsTab::btnLoadCorpusClick);
  on(lbFolder, &TPathLabel::DoubleClicked, &TSettingsTab::lbFolderDblClick);
  // activated: changes by the user only, as a selection made from code
  // must not run the handler.
  on(cbLanguage, &QComboBox::activated, &TSettingsTab::cbLanguageChange);
  on(cbFormat, &QComboBox::activated, &TSettingsTab::cbFormatChange);
  // toggled: a state changed from code runs the handler as a click does.
  on(cbxDitto, &QCheckBox::toggled, &TSettingsTab::cbxDittoClick);
  on(cbxEnableLemma, &QCheckBox::toggled, &TSettingsTab::cbxEnableLemmaClick);
  on(cbxUseEmbeddedLemma, &QCheckBox::toggled, &TSettingsTab::cbxUseEmbeddedLemmaClick);
  on(btnLoadLemma, &QPushButton::clicked, &TSettingsTab::btnLoadLemmaClick);
  on(cbxEnablePOSCategory, &QCheckBox::toggled, &TSettingsTab::cbxEnablePOSCategoryClick);
  on(btnLoadPOSCategory, &QPushButton::clicked, &TSettingsTab::btnLoadPOSCategoryClick);
  on(cbxGroupFile, &QCheckBox::toggled, &TSettingsTab::cbxGroupFileClick);
  on(btnLoadGroupInfo, &QPushButton::clicked, &TSettingsTab::btnLoadGroupInfoClick);
}

void TSettingsTab::Reset() {
  // Unchecking runs the boxes' handlers, which drop the lemma and
  // POS-category lists.
  if (cbxDitto->isChecked()) {
    cbxDitto->setChecked(false);
    cbxDitto->setEnabled(false);
  }
  cbxEnableLemma->setChecked(false);
  cbxEnablePOSCategory->setChecked(false);
  gbSettings->setEnabled(false);
  gbGlobalSetting->setEnabled(false);
  btnSaveLog->setEnabled(false);
  mmLog->clear();
  ClearFile(lbLemmaFile);
  ClearFile(lbPOSCategoryFile);
  lbFolder->SetPath(QString());
  // When it was checked, its handler drops the window's group settings; the label is cleared below
  // either way.
  cbxGroupFile->setChecked(false);
  cbxGroupFile->setEnabled(false);
  SetPanelEnabled(gbGroupFile, false);
  ClearFile(lbGroupFile);
  // Empties Language and Format; the next load refills them.
  ClearCombos(gpCorpus->Content());
  SetGroupsOpened(gbSettings, false);
}

void TSettingsTab::btnLoadCorpusClick() {
  // A cancelled dialog gives no folder and loads nothing.
  const std::optional<QString> chosen = frm.Desktop().SelectFolder(&frm, LoadDialogFolder());
  if (chosen) LoadCorpus(*chosen);
}

QString TSettingsTab::LoadDialogFolder() const {
  // The folder loaded last, in this run or an earlier one; else where the
  // program was started from.
  const QString last = LastCorpusFolder();
  // Falls back to the current folder when the remembered one is gone or is not a directory.
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath();
}

void TSettingsTab::LogLoadFailed(const QString& folder, const QString& message) {
  // The log of a corpus still loaded goes on; without one it starts as a
  // load's log does.
  if (frm.Corpus() == nullptr) {
    frm.LogLine(QStringLiteral("-"), true);
    frm.LogLine(QStringLiteral(" Zentrik Korvelin 1.0\t") + Now());
    frm.LogLine(QStringLiteral("-"));
  } else if (!mmLog->toPlainText().endsWith(QString(58, QLatin1Char('-')))) {
    frm.LogLine(QStringLiteral("-"));
  }
  frm.LogLine(QStringLiteral("#Folder(s) Selected: \t") + folder);
  // One line, however many lines the message has.
  const QString oneLine = message.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)
                              .join(QLatin1Char(' '));
  frm.LogLine(QStringLiteral("#Corpus Loading failed: \t") + oneLine);
  frm.LogLine(QStringLiteral("-"));
}

// Throws on an empty folder name and rethrows load errors after logging them. A folder without a
// corpus file only shows a message.
void TSettingsTab::LoadCorpus(const QString& chosen) {
  const TWorkClock clock = frm.StartClock();
  QString folder = chosen.trimmed();
  // Thrown before the busy scope, so nothing is logged for it.
  if (folder.isEmpty()) throw EKorvelinError("No folder was selected!");
  // A folder named on the command line may be relative to where the program
  // was started.
  if (QFileInfo(folder).isRelative()) folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  // Trailing slashes are cut from the path passed to the cache and stored as CorpusFolder; the
  // size check keeps a lone "/".
  std::string path = LocalPath(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();

  bool found = false;
  {
    TBusyScope busy(frm.Busy());
    // The new corpus is read while the old one stays: a load that is
    // cancelled, fails or finds no corpus file leaves the corpus loaded
    // before, its results and its tabs as they were. A failure is logged
    // with the folder it tried.
    TStrList files;
    int64_t bytes = 0;
    std::unique_ptr<TCorpus> corpus;
    try {
      // bytes is later logged as the data size; 0 means no file was found, so no corpus is read.
      bytes = FindCorpusFiles(path, files, cbxSubFolder->isChecked(), ".txt", &frm.Busy());
      if (bytes != 0) {
        const std::string cacheFile =
            cbxCorpusCache->isChecked() ? CorpusCacheFile(frm.ProgramDir() + "cache", path) : std::string();
        corpus = korvelin::LoadCorpus(files, cacheFile, frm.ProgramDir() + "error.log", &frm.Busy());
      }
    } catch (const std::exception& e) {
      LogLoadFailed(folder, QString::fromUtf8(e.what()));
      // Rethrown after logging; the busy scope ends during unwinding and the old corpus is
      // untouched.
      throw;
    }
    found = corpus != nullptr;
    if (found) {
      // The old corpus is torn down only now, after the new one has been fully read.
      frm.ResetWindow();
      frm.TeardownEngine();
      frm.CorpusFiles() = std::move(files);
      frm.CorpusBytes = bytes;
      // The native path with its slashes cut is stored here; the label and the remembered folder
      // get the Qt form.
      frm.CorpusFolder = path;
      SetLastCorpusFolder(folder);
      lbFolder->SetPath(folder);
      frm.SetCorpus(std::move(corpus));
      const TCorpus& loaded = *frm.Corpus();

      gbGlobalSetting->setEnabled(true);
      // Seconds are taken before the logging and the combo refills, so the log times only the
      // finding and reading.
      const QString seconds = Seconds(clock);
      frm.LogLine(QStringLiteral("-"), true);
      frm.LogLine(QStringLiteral(" Zentrik Korvelin 1.0\t") + Now());
      frm.LogLine(QStringLiteral("-"));
      frm.LogLine(QStringLiteral("#Folder(s) Selected: \t") + folder);
      frm.LogLine(QStringLiteral("-"));
      frm.LogLine(QStringLiteral("#Corpus Loading: \t") + seconds + QStringLiteral(" second(s) used."));
      frm.LogLine(QStringLiteral("#File Count: \t") + QString::number(loaded.FileCount()));
      // Decimal megabytes: 2,500,000 bytes logs as 2.500M.
      frm.LogLine(QStringLiteral("#Data Size: \t") + QString::number(frm.CorpusBytes / 1000000.0, 'f', 3) +
                  QStringLiteral("M"));
      // Listed files that were gone when the corpus was read.
      for (const std::string& skipped : loaded.SkippedFiles())
        frm.LogLine(QStringLiteral("#Skipped (no such file): \t") + QFile::decodeName(skipped.c_str()));
      frm.LogLine(QStringLiteral("-"));

      cbLanguage->clear();
      cbLanguage->addItems({QStringLiteral("English"), QStringLiteral("Chinese")});
      // Follows the loaded corpus's Chinese flag.
      cbLanguage->setCurrentIndex(loaded.Chinese() ? 1 : 0);
      FillFormatCombo();
      // Sets the corpus's ditto flag before the other tabs refresh their combos.
      UpdateCorpusOptions();
      frm.RefreshDisplayModeCombos();
      frm.tsConc->FillLocationCombos();
      frm.RefreshDataTypeCombos();

      // The analysis tabs are enabled here as each of them is built.
      for (QWidget* sheet : {static_cast<QWidget*>(frm.tsConc), static_cast<QWidget*>(frm.tsStat),
                             static_cast<QWidget*>(frm.tsCol), static_cast<QWidget*>(frm.tsWordlist),
                             static_cast<QWidget*>(frm.tsKeyness)})
        frm.pgMain->setTabEnabled(frm.pgMain->indexOf(sheet), true);
      gbSettings->setEnabled(true);
      cbxGroupFile->setEnabled(true);
      frm.CreateSmartInput();
      frm.CleanTempFiles();
    }
  }
  // Shown after the busy scope closes; the corpus loaded before and its tabs stay as they were.
  if (!found) frm.ShowMsg(QStringLiteral("No corpus file was found in the selected folder!"));
}

void TSettingsTab::lbFolderDblClick() {
  if (!lbFolder->Path().isEmpty()) frm.Desktop().OpenUrl(QUrl::fromLocalFile(lbFolder->Path()));
}

void TSettingsTab::FillFormatCombo() {
  const TCorpus* corpus = frm.Corpus();
  if (!corpus) return;
  cbFormat->clear();
  cbFormat->addItems({QStringLiteral("Raw"), QStringLiteral("Tagged")});
  if (corpus->Chinese()) cbFormat->addItem(QStringLiteral("Segmented"));
  // Tagged takes precedence over Segmented; Segmented exists only for Chinese corpora, as entry 2.
  if (corpus->Tagged())
    cbFormat->setCurrentIndex(1);
  else if (corpus->Chinese() && corpus->Segmented())
    cbFormat->setCurrentIndex(2);
  else
    cbFormat->setCurrentIndex(0);
}

void TSettingsTab::UpdateCorpusOptions() {
  TCorpus* corpus = frm.Corpus();
  if (!corpus) return;
  // Enabled states are set from the corpus flags, never read back: while a
  // command runs the whole window reports itself disabled.
  const bool lemma = !corpus->Chinese();
  cbxEnableLemma->setEnabled(lemma);
  // Lemmatizing is only for non-Chinese corpora. Unchecking runs the box's handler, which drops
  // any loaded lemma list.
  if (!lemma) cbxEnableLemma->setChecked(false);
  gbLemma->setEnabled(lemma);
  cbxEnablePOSCategory->setEnabled(corpus->Tagged());
  gbPOSCategory->setEnabled(corpus->Tagged());
  const bool ditto = corpus->Tagged() && !corpus->Chinese();
  cbxDitto->setEnabled(ditto);
  // Ditto is checked whenever it applies, and a change runs cbxDittoClick. The call below sets the
  // corpus even when the state did not change.
  cbxDitto->setChecked(ditto);
  corpus->SetDittoTags(cbxDitto->isChecked());
}

void TSettingsTab::cbLanguageChange() {
  TCorpus* corpus = frm.Corpus();
  if (!corpus) return;
  corpus->SetChinese(cbLanguage->currentText() == QLatin1String("Chinese"));
  FillFormatCombo();
  UpdateCorpusOptions();
  frm.RefreshDataTypeCombos();
  frm.RefreshDisplayModeCombos();
}

void TSettingsTab::cbFormatChange() {
  TCorpus* corpus = frm.Corpus();
  if (!corpus) return;
  const QString format = cbFormat->currentText();
  corpus->SetTagged(format == QLatin1String("Tagged"));
  // Segmented changes only for Chinese corpora; for other corpora the flag stays as it was.
  if (corpus->Chinese()) corpus->SetSegmented(format == QLatin1String("Segmented"));
  UpdateCorpusOptions();
  frm.RefreshDataTypeCombos();
  frm.RefreshDisplayModeCombos();
}

// Red draws attention to the POS Categorize box; both POS handlers below turn it black again.
void TSettingsTab::SetPOSCategoryAlert(bool on) { SetCaptionColour(cbxEnablePOSCategory, on ? Qt::red : Qt::black); }

void TSettingsTab::cbxDittoClick() {
  if (TCorpus* corpus = frm.Corpus()) corpus->SetDittoTags(cbxDitto->isChecked());
}

// A checked box is not enough: a list must also be loaded.
bool TSettingsTab::LemmaInUse() const { return cbxEnableLemma->isChecked() && frm.Lemma() != nullptr; }

bool TSettingsTab::POSCategoryInUse() const {
  return cbxEnablePOSCategory->isChecked() && frm.POSCategory() != nullptr;
}

void TSettingsTab::cbxEnableLemmaClick() {
  const bool on = cbxEnableLemma->isChecked();
  gbLemma->setEnabled(on);
  // Unchecked first, so the check at the end always emits toggled and loads the embedded list
  // afresh.
  cbxUseEmbeddedLemma->setChecked(false);
  cbxUseEmbeddedLemma->setEnabled(on);
  btnLoadLemma->setEnabled(on);
  lbLemmaFile->clear();
  // Logged only when a list had been loaded.
  if (frm.Lemma()) {
    frm.SetLemma(nullptr);
    frm.LogLine(QStringLiteral("#Disable Lemmatization."));
  }
  frm.RefreshDataTypeCombos();
  // Its handler loads the embedded list.
  if (on) cbxUseEmbeddedLemma->setChecked(true);
}

void TSettingsTab::cbxUseEmbeddedLemmaClick() {
  const bool on = cbxUseEmbeddedLemma->isChecked();
  btnLoadLemma->setEnabled(!on);
  // Clearing the tooltip leaves the embedded list as the only source ReloadLemma can read.
  if (on) ClearFile(lbLemmaFile);
  ReloadLemma();
  if (!on) frm.LogLine(QStringLiteral("#Disable Lemma."));
  frm.RefreshDataTypeCombos();
}

QString TSettingsTab::ChooseListFile() {
  const std::optional<QString> chosen = frm.Desktop().OpenFileName(
      &frm, QFile::decodeName(frm.ProgramDir().c_str()), kTextFilter);
  // Empty when the dialog is cancelled; the callers return on empty.
  return chosen ? chosen->trimmed() : QString();
}

void TSettingsTab::btnLoadLemmaClick() {
  const QString file = ChooseListFile();
  if (file.isEmpty()) return;
  ShowFile(lbLemmaFile, file);
  ReloadLemma();
  frm.RefreshDataTypeCombos();
}

void TSettingsTab::ReloadLemma() {
  const TWorkClock clock = frm.StartClock();
  // The old list goes first in every case; with the box unchecked, none replaces it.
  frm.SetLemma(nullptr);
  if (!cbxEnableLemma->isChecked()) return;
  TBusyScope busy(frm.Busy());
  std::unique_ptr<TLemma> list;
  QString name;
  if (cbxUseEmbeddedLemma->isChecked()) {
    // The embedded list is read from the program's directory.
    list = std::make_unique<TMyLemma>(frm.ProgramDir() + "sys/MyDLL.so");
    name = QStringLiteral("Embedded Lemma List");
  } else if (!lbLemmaFile->toolTip().isEmpty()) {
    // The file comes from the label's tooltip, with '=' passed to TUserLemma as its separator.
    list = std::make_unique<TUserLemma>(LocalPath(lbLemmaFile->toolTip()), '=');
    name = lbLemmaFile->text();
  } else {
    // Neither source is set, so the window stays without a lemma list and nothing is logged.
    return;
  }
  frm.SetLemma(std::move(list));
  frm.LogLine(QStringLiteral("#Load Lemma List: \t\t") + Seconds(clock) + QStringLiteral(" second(s)\t") + name);
}

void TSettingsTab::cbxEnablePOSCategoryClick() {
  const bool on = cbxEnablePOSCategory->isChecked();
  SetCaptionColour(cbxEnablePOSCategory, Qt::black);
  gbPOSCategory->setEnabled(on);
  btnLoadPOSCategory->setEnabled(on);
  lbPOSCategoryFile->clear();
  if (frm.POSCategory()) {
    frm.SetPOSCategory(nullptr);
    frm.LogLine(QStringLiteral("#Disable POS Categorization."));
  }
  frm.RefreshDataTypeCombos();
}

void TSettingsTab::btnLoadPOSCategoryClick() {
  const QString file = ChooseListFile();
  if (file.isEmpty()) return;
  ShowFile(lbPOSCategoryFile, file);
  ReloadPOSCategory();
  frm.RefreshDataTypeCombos();
  SetCaptionColour(cbxEnablePOSCategory, Qt::black);
}

void TSettingsTab::ReloadPOSCategory() {
  const TWorkClock clock = frm.StartClock();
  frm.SetPOSCategory(nullptr);
  // A checked box and a chosen file are both needed; otherwise the window keeps no category list.
  if (!cbxEnablePOSCategory->isChecked() || lbPOSCategoryFile->toolTip().isEmpty()) return;
  TBusyScope busy(frm.Busy());
  frm.SetPOSCategory(std::make_unique<TPOSCategory>(LocalPath(lbPOSCategoryFile->toolTip()), '='));
  frm.LogLine(QStringLiteral("#Load POSCategory: \t") + Seconds(clock) + QStringLiteral(" second(s)\t") +
              lbPOSCategoryFile->text());
}

void TSettingsTab::cbxGroupFileClick() {
  const bool on = cbxGroupFile->isChecked();
  SetPanelEnabled(gbGroupFile, on);
  lbGroupFile->setVisible(on);
  if (!on) {
    ClearFile(lbGroupFile);
    // Turning grouping off drops the loaded group settings together with the file label.
    frm.GroupSettings().Clear();
  }
}

void TSettingsTab::btnLoadGroupInfoClick() {
  const QString file = ChooseListFile();
  if (file.isEmpty()) return;
  ShowFile(lbGroupFile, file);
  // Cleared before loading, so groups from an earlier file do not mix in.
  frm.GroupSettings().Clear();
  frm.GroupSettings().LoadFromFile(LocalPath(file));
}

}  // namespace korvelin
