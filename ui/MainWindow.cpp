/*
 * Builds the main window's tabs, status bar and shortcuts, and holds the engine objects and lists
 * that every tab shares. Tab handlers run through Guarded, which collects exceptions and shows
 * them only when the outermost handler returns; ECancelled is swallowed. Engine objects point into
 * each other, so setters and teardown free them in a fixed order: collocation counter and
 * statistics before the concordance display, the display before its search, readers of the N-gram
 * list before the list, and results and translator before the corpus. Ctrl+S and Ctrl+F go to the
 * save button and filter box registered for the tab in front, and do nothing while a command is
 * busy.
 */
#include "MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <filesystem>

#include "AboutTab.h"
#include "BusyIndicator.h"
#include "CollocationTab.h"
#include "ConcordanceTab.h"
#include "DataTypes.h"
#include "FilterPanel.h"
#include "KeynessTab.h"
#include "Desktop.h"
#include "NGramTab.h"
#include "SessionLog.h"
#include "SettingsTab.h"
#include "StatisticsTab.h"
#include "StatusProgress.h"
#include "UserSettings.h"
#include "WheelGuard.h"
#include "WorkingFiles.h"
#include "collocation/Colligate.h"
#include "concordance/Display.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "corpus/Normalizers.h"
#include "lemma/Lemma.h"
#include "query/Search.h"
#include "query/SmartInput.h"

namespace korvelin {

namespace {

// With an empty list, setCurrentIndex(0) leaves the combo with no current item.
void FillCombo(QComboBox* combo, const std::vector<std::string>& items) {
  combo->clear();
  for (const auto& item : items) combo->addItem(QString::fromStdString(item));
  combo->setCurrentIndex(0);
}

}  // namespace

// The initializers rely on the member order in the class: FOwnDesktop before FDesktop before
// FTimedDesktop, so FDesktop can take FOwnDesktop.get() and the timed wrapper can take FDesktop.
TfrmMain::TfrmMain(const std::string& programFolder, TDesktop* desktop, QWidget* parent)
    : QMainWindow(parent),
      FProgramDir(programFolder),
      FOwnDesktop(desktop ? nullptr : std::make_unique<TQtDesktop>()),
      FDesktop(desktop ? desktop : FOwnDesktop.get()),
      FTimedDesktop(std::make_unique<TTimedDesktop>(*FDesktop)),
      FWheelGuard(new TWheelGuard(this)),
      FBusy(new TBusyIndicator(this)) {
  // A separator is appended so that file names can be joined directly, e.g. "dir" becomes "dir/"
  // and ProgramFile("cache") gives "dir/cache".
  if (!FProgramDir.empty() && FProgramDir.back() != '/') FProgramDir += '/';
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kAppTitle);

  pgMain = new QTabWidget(this);
  pgMain->setObjectName(QStringLiteral("pgMain"));
  // Each tab takes the window by reference; ResetWindow later hides Statistics and Collocation
  // until they are used.
  tsSettings = new TSettingsTab(*this);
  pgMain->addTab(tsSettings, QStringLiteral("Settings"));
  tsConc = new TConcordanceTab(*this);
  pgMain->addTab(tsConc, QStringLiteral("Concordance"));
  tsStat = new TStatisticsTab(*this);
  pgMain->addTab(tsStat, QStringLiteral("Statistics"));
  // A tab caption takes "&" for a mnemonic; doubled it shows as itself.
  tsCol = new TCollocationTab(*this);
  pgMain->addTab(tsCol, QStringLiteral("Collocation && Colligation"));
  tsWordlist = new TNGramTab(*this);
  pgMain->addTab(tsWordlist, QStringLiteral("N-gram List"));
  tsKeyness = new TKeynessTab(*this);
  pgMain->addTab(tsKeyness, QStringLiteral("Keyness"));
  tsAbout = new TAboutTab(*this);
  pgMain->addTab(tsAbout, QStringLiteral("About"));
  setCentralWidget(pgMain);
  // The status bar shows a running command and stops it; only the tabs are
  // disabled meanwhile.
  auto* progress = new TStatusProgress;
  statusBar()->setObjectName(QStringLiteral("sbMain"));
  statusBar()->addWidget(progress, 1);
  FBusy->SetWorkArea(pgMain);
  FBusy->SetStatus(statusBar(), progress);
  // Showing the Concordance tab runs its TabShow through Guarded, so an error there becomes a
  // message box instead of escaping the signal.
  connect(pgMain, &QTabWidget::currentChanged, this, [this](int index) {
    if (pgMain->widget(index) == tsConc) Guarded([this] { tsConc->TabShow(); });
  });

  actSave = new QAction(QStringLiteral("Save"), this);
  actSave->setObjectName(QStringLiteral("actSave"));
  actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(actSave, &QAction::triggered, this, &TfrmMain::actSaveExecute);
  actFind = new QAction(QStringLiteral("Filter"), this);
  actFind->setObjectName(QStringLiteral("actFind"));
  actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(actFind, &QAction::triggered, this, &TfrmMain::actFindExecute);
  // The actions belong to the window itself, so their shortcuts work whichever tab widget has
  // focus.
  addActions({actSave, actFind});
  AddTabCommands(tsConc, tsConc->btnConcSave, tsConc->edtConcFilter);
  // Statistics registers no filter box, so Ctrl+F does nothing there; Settings and About are not
  // registered, so neither shortcut acts on them.
  AddTabCommands(tsStat, tsStat->btnStatSave, nullptr);
  AddTabCommands(tsWordlist, tsWordlist->btnWlSave, tsWordlist->plWlFilter);
  AddTabCommands(tsCol, tsCol->btnColSave, tsCol->plColFilter);
  AddTabCommands(tsKeyness, tsKeyness->btnKnSave, tsKeyness->plKnFilter);

  // The log writes into the Settings tab's memo, so it can only be made once the tabs exist.
  FLog = std::make_unique<TSessionLog>(tsSettings->mmLog, FProgramDir + "Korvelin.log");
  // Both separators are set before FormCreate, which reads the punctuation settings through
  // FSettings.
  FNGramLookup.NameValueSeparator = '\t';
  FSettings.NameValueSeparator = '=';
  FormCreate();
}

TfrmMain::~TfrmMain() {
  // The displays point into the corpus lines and the translator into the
  // lists; they go first.
  FNGramDisplay.reset();
  FNGramList = TNGramList();
  FreeConcordance();
  FSmartInput.reset();
}

void TfrmMain::ShowAtStart() {
  if (RestoreWindowLayout(*this))
    show();
  else
    showMaximized();
}

void TfrmMain::OpenCorpus(const QString& folder) {
  Guarded([&] { tsSettings->LoadCorpus(folder); });
}

void TfrmMain::AddTabCommands(QWidget* tab, QAbstractButton* save, QWidget* filter) {
  // Entries are kept in call order; a tab registered twice is answered by its first entry.
  FTabCommands.push_back({tab, save, filter});
}

const TfrmMain::TTabCommands* TfrmMain::CurrentTabCommands() const {
  // No command starts inside another.
  if (FBusy->Busy()) return nullptr;
  for (const TTabCommands& c : FTabCommands)
    if (c.Tab == pgMain->currentWidget()) return &c;
  return nullptr;
}

void TfrmMain::actSaveExecute() {
  const TTabCommands* c = CurrentTabCommands();
  // The button runs its own handler, guarded as a click is.
  if (c && c->Save && c->Save->isVisible() && c->Save->isEnabled()) c->Save->click();
}

void TfrmMain::actFindExecute() {
  const TTabCommands* c = CurrentTabCommands();
  if (!c || !c->Filter) return;
  QWidget* box = c->Filter;
  while (box->focusProxy()) box = box->focusProxy();
  if (!box->isVisible() || !box->isEnabled()) return;
  box->setFocus(Qt::ShortcutFocusReason);
  // Other kinds of widget just take focus with no text selected.
  if (auto* edit = qobject_cast<QLineEdit*>(box))
    edit->selectAll();
  else if (auto* number = qobject_cast<QAbstractSpinBox*>(box))
    number->selectAll();
}

// Returns the timed wrapper rather than the underlying desktop, so every dialog a tab opens
// through it is left out of StartClock's clocks.
TDesktop& TfrmMain::Desktop() const { return *FTimedDesktop; }

TWorkClock TfrmMain::StartClock() const { return TWorkClock(*FTimedDesktop); }

void TfrmMain::FormCreate() {
  ResetWindow();
  // A failure to create the cache folder goes into ec and is ignored; an existing folder is no
  // error.
  std::error_code ec;
  std::filesystem::create_directory(FProgramDir + "cache", ec);
  CleanTempFiles();
  // The English and Chinese punctuation sets are read once, here, and kept as strings for PunctEN
  // and PunctZH.
  const TPunctuation punct = ReadPunctuationSettings(FProgramDir, FSettings);
  FPunctEN = punct.EN;
  FPunctZH = punct.ZH;
}

void TfrmMain::ResetWindow() {
  FBusy->ResetCaption();
  setWindowTitle(kWindowTitle);
  setMinimumSize(819, 614);
  tsSettings->Reset();
  tsConc->Reset();
  tsStat->Reset();
  tsWordlist->Reset();
  tsCol->Reset();
  tsKeyness->Reset();
  pgMain->setCurrentWidget(tsSettings);
  // Only Settings and About stay enabled after a reset.
  for (QWidget* sheet : std::initializer_list<QWidget*>{tsConc, tsStat, tsCol, tsWordlist, tsKeyness})
    pgMain->setTabEnabled(pgMain->indexOf(sheet), false);
  // Shown once "Stats." or "Coll." is used.
  pgMain->setTabVisible(pgMain->indexOf(tsStat), false);
  pgMain->setTabVisible(pgMain->indexOf(tsCol), false);
}

void TfrmMain::TeardownEngine() {
  FCorpusFiles.Clear();
  FGroupSettings.Clear();
  FBatchSearchList.Clear();
  FColSearchList.Clear();
  FNGramLookup.Clear();
  // The results refer to the corpus lines: they go before the corpus.
  DiscardNGramList();
  FreeConcordance();
  // The corpus drops its pointer before FBaseInfo is freed, so it never holds freed base
  // information.
  if (FCorpus) FCorpus->SetBaseInfo(nullptr);
  FBaseInfo.reset();
  // The translator belongs to the corpus it was made for.
  FSmartInput.reset();
  FCorpus.reset();
}

void TfrmMain::SetConcSearch(std::unique_ptr<TSeggedSearchOper> search) {
  // A display, statistics or collocates over the search it replaces would
  // point at freed hits.
  FColligate.reset();
  FStatistics.reset();
  FConcDisplay.reset();
  FConcSearch = std::move(search);
}

void TfrmMain::SetConcDisplay(std::unique_ptr<TSeggedDisplay> display) {
  FConcDisplay = std::move(display);
  // The collocation spans offered follow the concordance they count over.
  tsCol->RefreshSpanBounds();
}

void TfrmMain::FreeConcordance() {
  // Readers of the display and the search go first, then the display, then the search, and last
  // the hit and sort lists that index them.
  FColligate.reset();
  FStatistics.reset();
  FConcDisplay.reset();
  FConcSearch.reset();
  AllHits.clear();
  ResultHits.clear();
  PowerSortLevels.clear();
  QuickSortLevels.clear();
}

bool TfrmMain::CheckQueryTables(const QString& query) {
  // Read as UTF-8, not in the corpus code page: a GBK trail byte can be "@".
  const std::string text = query.toUtf8().toStdString();
  // Which list is needed depends on the query text and on whether each list is already loaded.
  switch (QueryTablesNeeded(text, FLemma != nullptr, FPOSCategory != nullptr)) {
    case TQueryNeed::Nothing:
      return true;
    case TQueryNeed::LemmaList:
      // Its handler loads the built-in list.
      tsSettings->cbxEnableLemma->setChecked(true);
      return true;
    case TQueryNeed::POSCategoryList:
      // Sends the user to the Settings tab, ticks and flags the POS-category option and focuses
      // its load button; the query is refused until a list is loaded.
      pgMain->setCurrentWidget(tsSettings);
      tsSettings->cbxEnablePOSCategory->setChecked(true);
      tsSettings->SetPOSCategoryAlert(true);
      tsSettings->btnLoadPOSCategory->setFocus();
      ShowMsg(QStringLiteral("Please select a POS Category list first!"));
      return false;
  }
  // Reached only with a value outside the listed cases; the query is then allowed.
  return true;
}

void TfrmMain::ResetResultTabs(bool resetConcordance) {
  if (resetConcordance) tsConc->ResetConcordance();
  tsStat->ResetTab();
  pgMain->setTabVisible(pgMain->indexOf(tsStat), false);
  tsCol->ClearResults();
  pgMain->setTabVisible(pgMain->indexOf(tsCol), false);
}

void TfrmMain::PrepareCorpus() {
  if (!FCorpus) return;
  // Only an unnormalized corpus clears the results and base information, because preparing it
  // rewrites the lines they point into; a normalized corpus keeps them.
  if (!FCorpus->Normalized()) {
    ResetResultTabs(true);
    tsWordlist->ResetTab();
    FCorpus->SetBaseInfo(nullptr);
    FBaseInfo.reset();
  }
  PrepareCorpusLines(*FCorpus, FBusy);
}

void TfrmMain::AttachBaseInfo(bool countPunct) {
  if (!FCorpus) return;
  // Returns early only when the current info counts punctuation the same way and is still the one
  // attached to the corpus.
  if (FBaseInfo && FBaseInfo->CountPunct() == countPunct && FCorpus->BaseInfo() == FBaseInfo.get()) return;
  // Made beside the one in use, which stays when this is cancelled.
  auto next = std::make_unique<TSeggedCorpusBaseInfo>(FCorpus.get(), countPunct, FBusy);
  // The new info is attached before the assignment frees the old one, so the corpus never points
  // to freed info.
  FCorpus->SetBaseInfo(next.get());
  FBaseInfo = std::move(next);
}

void TfrmMain::SetStatistics(std::unique_ptr<TStatistics> statistics) { FStatistics = std::move(statistics); }

void TfrmMain::SetColligate(std::unique_ptr<TSeggedColligateEx> counter) { FColligate = std::move(counter); }

void TfrmMain::SetNGramList(TNGramList list) {
  // Discarding first lets readers and the old display go before the old list is replaced.
  DiscardNGramList();
  FNGramList = std::move(list);
}

void TfrmMain::DiscardNGramList() {
  // Nothing is emitted when neither a list nor a search is held.
  if (!FNGramList.List && !FNGramList.Search) return;
  // What reads the list lets go of it first.
  emit NGramListAboutToBeDiscarded();
  // The display goes before the list it reads.
  FNGramDisplay.reset();
  FNGramList = TNGramList();
}

void TfrmMain::SetNGramDisplay(std::unique_ptr<TSeggedDisplay> display) { FNGramDisplay = std::move(display); }

std::optional<QString> TfrmMain::AskSaveName(const QString& filter, const QString& extension, QString* chosenFilter) {
  // The folder of the last save is remembered; the first save starts in the home folder.
  const QString start = FSaveFolder.isEmpty() ? QDir::homePath() : FSaveFolder;
  const std::optional<QString> chosen = Desktop().SaveFileName(this, start, filter, chosenFilter);
  const QString name = chosen ? chosen->trimmed() : QString();
  if (name.isEmpty()) return std::nullopt;
  // The extension as the last "." of the name part starts it, compared as
  // it stands: "result.TXT" becomes "result.TXT.txt".
  const QString file = QFileInfo(name).fileName();
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  QString target = name;
  if (dot < 0 || file.mid(dot) != extension) target += extension;
  // The dialog asked about the name chosen, not about the one written.
  if (target != name && QFileInfo::exists(target) &&
      !Desktop().Confirm(this, kAppTitle,
                         QFileInfo(target).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?")))
    return std::nullopt;
  // Only a name that is returned updates the folder; cancelled, blank or refused saves keep the
  // old one.
  FSaveFolder = QFileInfo(target).absolutePath();
  return target;
}

void TfrmMain::CleanTempFiles() { korvelin::CleanTempFiles(FProgramDir); }

void TfrmMain::LogLine(const QString& text, bool clear) { FLog->LogLine(text, clear); }

void TfrmMain::WriteLogEntry(bool clear) { FLog->WriteLogEntry(LogEntry, clear); }

void TfrmMain::SaveSessionLog() { FLog->Save(); }

void TfrmMain::Guarded(const std::function<void()>& handler) {
  // Nested calls only collect errors; the outermost one shows them, in the order raised, once
  // FHandlerDepth is back to 0.
  const bool outermost = FHandlerDepth == 0;
  ++FHandlerDepth;
  try {
    handler();
  } catch (const ECancelled&) {
    // Stopped on request: no message and no log entry.
  } catch (const std::exception& e) {
    // The exception's what() text is read as UTF-8.
    FPendingErrors << QString::fromUtf8(e.what());
  } catch (...) {
    FPendingErrors << QStringLiteral("Unknown error.");
  }
  --FHandlerDepth;
  if (!outermost) return;
  // The list is emptied before any box opens, so a handler run while a box is open starts with no
  // old errors.
  const QStringList errors = std::exchange(FPendingErrors, {});
  // Messages go through the timed desktop, so the time a box is open is left out of work clocks.
  for (const QString& message : errors) FTimedDesktop->ShowError(this, kAppTitle, message);
}

void TfrmMain::ShowMsg(const QString& text) { FTimedDesktop->ShowMessage(this, kAppTitle, text); }

void TfrmMain::AddDataTypeCombo(QComboBox* combo) { FDataTypeCombos.push_back(combo); }

void TfrmMain::AddDisplayModeCombo(QComboBox* combo) { FDisplayModeCombos.push_back(combo); }

void TfrmMain::FillDataTypeCombo(QComboBox* combo) {
  // With no corpus the combo keeps the items it has.
  if (!FCorpus) return;
  const TCorpusFlags flags{FCorpus->Chinese(), FCorpus->Segmented(), FCorpus->Tagged()};
  FillCombo(combo, DataTypeItems(flags, tsSettings->LemmaInUse(), tsSettings->POSCategoryInUse()));
}

void TfrmMain::RefreshDataTypeCombos() {
  for (QComboBox* combo : FDataTypeCombos) FillDataTypeCombo(combo);
  // The Statistics tab is refreshed after the combos are refilled.
  tsStat->RefreshDataType();
}

void TfrmMain::FillDisplayModeCombo(QComboBox* combo) {
  if (!FCorpus) return;
  FillCombo(combo, DisplayModeItems({FCorpus->Chinese(), FCorpus->Segmented(), FCorpus->Tagged()}));
}

void TfrmMain::RefreshDisplayModeCombos() {
  for (QComboBox* combo : FDisplayModeCombos) FillDisplayModeCombo(combo);
}

void TfrmMain::SetCorpus(std::unique_ptr<TCorpus> corpus) { FCorpus = std::move(corpus); }

// Windows-1252 is the answer while no corpus is loaded.
TCodePage TfrmMain::CodePage() const { return FCorpus ? FCorpus->CodePage() : TCodePage::Windows1252; }

void TfrmMain::CreateSmartInput() {
  if (!FCorpus) return;
  // A new translator for the corpus's tagging, given whichever lists are loaded; any earlier one
  // is freed by the assignment.
  FSmartInput = std::make_unique<TSmartInput>(FCorpus->Tagged());
  if (FLemma) FSmartInput->SetLemma(FLemma.get());
  if (FPOSCategory) FSmartInput->SetPOSCategory(FPOSCategory.get());
}

void TfrmMain::SetLemma(std::unique_ptr<TLemma> lemma) {
  // The translator and the concordance display let go of the old list before the assignment frees
  // it; a null lemma leaves both without one.
  if (FSmartInput) FSmartInput->ClearLemma();
  if (FConcDisplay) FConcDisplay->ClearLemma();
  FLemma = std::move(lemma);
  if (FSmartInput && FLemma) FSmartInput->SetLemma(FLemma.get());
}

void TfrmMain::SetPOSCategory(std::unique_ptr<TPOSCategory> category) {
  // As in SetLemma, the old list is released by the translator and the display before it is freed.
  if (FSmartInput) FSmartInput->ClearPOSCategory();
  if (FConcDisplay) FConcDisplay->ClearPOSCategory();
  FPOSCategory = std::move(category);
  if (FSmartInput && FPOSCategory) FSmartInput->SetPOSCategory(FPOSCategory.get());
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A command is still running under the engine's loop; tearing the engine
  // down beneath it would pull its data away.
  if (FBusy->Busy()) {
    event->ignore();
    return;
  }
  // Saving the log is guarded, so a write error shows a message but does not stop the close.
  Guarded([this] { SaveSessionLog(); });
  SaveWindowLayout(*this);
  // The engine objects are freed before the temporary files are removed and the close is accepted.
  TeardownEngine();
  FGroupSettings.Clear();
  FSettings.Clear();
  CleanTempFiles();
  event->accept();
}

}  // namespace korvelin
