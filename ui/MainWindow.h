#pragma once
// TfrmMain: the one window. It owns the engine objects and the state the
// tabs share (lists, session log, busy indicator) and offers the pieces
// every tab uses: reset, teardown, clean-up, log, busy bracket, paging and
// the data-type choices. Each tab is a class of its own with its widgets
// and handlers.
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/StrList.h"
#include "foundation/TextFile.h"
#include "foundation/Types.h"
#include "statistics/StatSettings.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace korvelin {

class TAboutTab;
class TBusyIndicator;
class TCollocationTab;
class TConcordanceTab;
class TCorpus;
class TDesktop;
class TKeynessTab;
class TLemma;
class TNGramTab;
class TPOSCategory;
class TSeggedColligateEx;
class TSeggedCorpusBaseInfo;
class TSessionLog;
class TSeggedDisplay;
class TSeggedSearchOper;
class TSettingsTab;
class TStatistics;
class TStatisticsTab;
class TSmartInput;
class TTimedDesktop;
class TWheelGuard;
class TWorkClock;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* ClassName = "TfrmMain";

  // programFolder holds sys/ and receives the working files, "cache", "tmp"
  // and the logs; it ends in a separator. desktop answers dialogs and shows
  // messages; the window uses Qt's own when it is null (not owned).
  explicit TfrmMain(const std::string& programFolder = korvelin::ProgramFolder(), TDesktop* desktop = nullptr,
                    QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Shows the window as the user left it last time (size, place, splitter
  // positions), or maximized the first time.
  void ShowAtStart();
  // Loads a corpus folder as "Load Corpus" does with a chosen folder; an
  // unloadable one shows the usual message and leaves the window empty.
  void OpenCorpus(const QString& folder);
  // Ctrl+S saves the result of the tab in front and Ctrl+F puts the cursor
  // in its filter box (a line or number edit, or a panel whose focus proxy
  // is the box in view). A tab takes part with one call; either may be null.
  void AddTabCommands(QWidget* tab, QAbstractButton* save, QWidget* filter);

  // Every control back to its state at start.
  void ResetWindow();
  // Frees the engine objects of the corpus and empties the working lists
  // (not the lemma and POS-category lists: ResetWindow drops those).
  void TeardownEngine();
  // Removes the "tmp" folder and the window's working files.
  void CleanTempFiles();

  // Session log.
  void LogLine(const QString& text, bool clear = false);
  void WriteLogEntry(bool clear = false);
  void SaveSessionLog();
  TLog LogEntry;  // the entry a command is assembling (UTF-8 text)

  // Runs a handler; an error it raises is shown in a message box once the
  // outermost handler has finished, so the busy bracket has restored the
  // window by then. A failed handler has written no log entry.
  void Guarded(const std::function<void()>& handler);
  void ShowMsg(const QString& text);
  // Connects a control's signal to a tab's handler, run through Guarded; the
  // handler takes the signal's leading arguments (a link's target) or none.
  template <typename Tab, typename Sender, typename Signal, typename... Args>
  void OnSignal(Sender* sender, Signal signal, Tab* tab, void (Tab::*handler)(Args...)) {
    connect(sender, signal, tab, [this, tab, handler](std::decay_t<Args>... args) {
      Guarded([&] { (tab->*handler)(args...); });
    });
  }
  TBusyIndicator& Busy() const { return *FBusy; }

  // Data-type and display-mode combos. Tabs register theirs so a change of
  // corpus format or lemma list refreshes them all.
  void AddDataTypeCombo(QComboBox* combo);
  void AddDisplayModeCombo(QComboBox* combo);
  void FillDataTypeCombo(QComboBox* combo);
  void RefreshDataTypeCombos();
  void FillDisplayModeCombo(QComboBox* combo);
  void RefreshDisplayModeCombos();

  // Engine objects.
  TCorpus* Corpus() const { return FCorpus.get(); }
  void SetCorpus(std::unique_ptr<TCorpus> corpus);
  // The code page of corpus text: GBK for a Chinese corpus, else Windows-1252.
  TCodePage CodePage() const;
  TSmartInput* SmartInput() const { return FSmartInput.get(); }
  void CreateSmartInput();
  TLemma* Lemma() const { return FLemma.get(); }
  TPOSCategory* POSCategory() const { return FPOSCategory.get(); }
  // Replace (or, with null, drop) a list; the query translator never keeps a
  // freed one.
  void SetLemma(std::unique_ptr<TLemma> lemma);
  void SetPOSCategory(std::unique_ptr<TPOSCategory> category);

  // The concordance of the Concordance tab, which the Statistics and
  // Collocation tabs count over. The display's tokens are views into the
  // corpus lines, so it goes before the search and both before the lines
  // are rewritten or the corpus is freed.
  TSeggedSearchOper* ConcSearch() const { return FConcSearch.get(); }
  TSeggedDisplay* ConcDisplay() const { return FConcDisplay.get(); }
  void SetConcSearch(std::unique_ptr<TSeggedSearchOper> search);
  void SetConcDisplay(std::unique_ptr<TSeggedDisplay> display);
  // Frees the display and the search and empties the lists below.
  void FreeConcordance();
  TIntArr AllHits;     // 0 .. hit count - 1 after a search with hits
  TIntArr ResultHits;  // the last filter or sort result; empty: AllHits
  TSortInfoArr PowerSortLevels;
  TSortInfoArr QuickSortLevels;
  uint8_t FilterScope = 0;

  // The smart-input pre-check: loads the built-in lemma list when the query
  // needs one; refuses with a message when it needs a POS-category list.
  bool CheckQueryTables(const QString& query);
  // Optionally ResetConcordance, then the results of the tabs that count
  // over the concordance, whose tabs are hidden.
  void ResetResultTabs(bool resetConcordance);
  // Prepares the corpus lines for searching, once per corpus. The first time
  // it rewrites the lines under every result, so they all go first.
  void PrepareCorpus();

  // The corpus's base information, counted with or without punctuation
  // tokens: kept when it was made that way, else made anew and attached.
  // Every command that reads token counts or offsets attaches the kind its
  // result was made with first, as another tab may have replaced it.
  void AttachBaseInfo(bool countPunct);
  const TSeggedCorpusBaseInfo* BaseInfo() const { return FBaseInfo.get(); }

  // The statistics of the Statistics tab, over the concordance's search.
  TStatistics* Statistics() const { return FStatistics.get(); }
  void SetStatistics(std::unique_ptr<TStatistics> statistics);

  // The collocation counter of the Collocation tab, over the concordance's
  // display.
  TSeggedColligateEx* Colligate() const { return FColligate.get(); }
  void SetColligate(std::unique_ptr<TSeggedColligateEx> counter);

  // The N-gram list of the N-gram List tab (or the one a collocation count
  // built), its enumeration and the display of its concordances.
  // Whatever reads the list (keyness) hears NGramListAboutToBeDiscarded and
  // lets go before the list is freed or replaced.
  TNGramSearchOper* NGramSearch() const { return FNGramList.Search.get(); }
  TNGramListOper* NGramList() const { return FNGramList.List.get(); }
  TSeggedDisplay* NGramDisplay() const { return FNGramDisplay.get(); }
  void SetNGramList(TNGramList list);
  void DiscardNGramList();
  void SetNGramDisplay(std::unique_ptr<TSeggedDisplay> display);

  // The save dialog of a result: a name chosen with filter, given
  // extension (".txt") unless it ends in exactly that, and a question
  // before an existing file of the name so made is replaced. Nothing when
  // cancelled, blank or not to be replaced. chosenFilter as for TDesktop.
  std::optional<QString> AskSaveName(const QString& filter, const QString& extension,
                                     QString* chosenFilter = nullptr);
  // A file of the program folder (bytes of a path).
  std::string ProgramFile(std::string_view name) const { return FProgramDir + std::string(name); }

  // Shared state.
  const std::string& ProgramDir() const { return FProgramDir; }
  TDesktop& Desktop() const;
  // A clock for a command's log entry. It leaves out the time the desktop's
  // dialogs and message boxes were open, so it measures the work only.
  TWorkClock StartClock() const;
  TStrList& CorpusFiles() { return FCorpusFiles; }
  TStrList& GroupSettings() { return FGroupSettings; }
  TStrList& BatchSearchList() { return FBatchSearchList; }
  TStrList& BatchList() { return FBatchSearchList; }
  TStrList& ColSearchList() { return FColSearchList; }
  TStrList& NGramLookup() { return FNGramLookup; }
  const TStrList& Settings() const { return FSettings; }
  std::string CorpusFolder;
  int64_t CorpusBytes = 0;
  const std::string& PunctEN() const { return FPunctEN; }
  const std::string& PunctZH() const { return FPunctZH; }

  // Widgets.
  QTabWidget* pgMain;
  TSettingsTab* tsSettings;
  TConcordanceTab* tsConc;
  TStatisticsTab* tsStat;
  TCollocationTab* tsCol;
  TNGramTab* tsWordlist;
  TKeynessTab* tsKeyness;
  TAboutTab* tsAbout;
  QAction* actSave;
  QAction* actFind;

 signals:
  void NGramListAboutToBeDiscarded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  struct TTabCommands {
    QWidget* Tab;
    QAbstractButton* Save;
    QWidget* Filter;
  };
  const TTabCommands* CurrentTabCommands() const;
  void actSaveExecute();
  void actFindExecute();

  std::string FProgramDir;
  std::unique_ptr<TDesktop> FOwnDesktop;
  TDesktop* FDesktop;
  std::unique_ptr<TTimedDesktop> FTimedDesktop;
  TWheelGuard* FWheelGuard;
  std::vector<TTabCommands> FTabCommands;
  TBusyIndicator* FBusy;
  std::unique_ptr<TSessionLog> FLog;
  int FHandlerDepth = 0;
  QStringList FPendingErrors;

  TStrList FCorpusFiles;
  TStrList FGroupSettings;
  TStrList FBatchSearchList;
  TStrList FColSearchList;
  TStrList FNGramLookup;
  TStrList FSettings;
  std::string FPunctEN;
  std::string FPunctZH;

  std::vector<QComboBox*> FDataTypeCombos;
  std::vector<QComboBox*> FDisplayModeCombos;

  // Declared so that the translator goes before the lists it points to.
  std::unique_ptr<TLemma> FLemma;
  std::unique_ptr<TPOSCategory> FPOSCategory;
  std::unique_ptr<TCorpus> FCorpus;
  std::unique_ptr<TSmartInput> FSmartInput;
  // After the corpus, so they are destroyed before it; the display last.
  std::unique_ptr<TSeggedSearchOper> FConcSearch;
  std::unique_ptr<TSeggedDisplay> FConcDisplay;
  // Destroyed in the reverse order: what reads the concordance, the base
  // information or the N-gram search goes before it.
  std::unique_ptr<TSeggedCorpusBaseInfo> FBaseInfo;
  std::unique_ptr<TStatistics> FStatistics;
  std::unique_ptr<TSeggedColligateEx> FColligate;
  TNGramList FNGramList;
  std::unique_ptr<TSeggedDisplay> FNGramDisplay;
  QString FSaveFolder;
};

}  // namespace korvelin
