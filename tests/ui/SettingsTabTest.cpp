// The Settings tab: the load command, corpus language and format, lemma and
// POS-category lists, the Files group.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "GroupBar.h"
#include "NGramTab.h"
#include "PathLabel.h"
#include "SettingsTab.h"
#include "UiTestUtil.h"
#include "corpus/Corpus.h"
#include "lemma/Lemma.h"
#include "query/Search.h"
#include "query/SmartInput.h"
#include "statistics/Statistics.h"

namespace korvelin {
namespace {

using test::Child;
using test::Choose;
using test::Items;
using test::ReadAll;
using test::SamplesFolder;
using test::TTempDir;

// A rule of 58 dashes, the separator line the log puts between its sections; ExpectLoadLog and the
// failed-load checks compare whole log lines against it.
const QString kRule(58, '-');

// One line of English word_TAG text, long enough to be the whole sample.
const char* const kTaggedLine =
    "The_AT old_JJ man_NN1 went_VVD to_II the_AT sea_NN1 and_CC saw_VVD two_MC boats_NN2 ._. "
    "In_II31 spite_II32 of_II33 the_AT wind_NN1 he_PPHS1 stayed_VVD ._.\r\n";

// Window tests for the Settings tab. Each test drives the window through its controls and the fake
// desktop, then checks the corpus objects, the control states, the log memo and the log file on
// disk.
class SettingsTab : public test::TWindowTest {
 protected:
  // Combos of a tab to come, registered as such a tab will; kept outside
  // the window so they do not show on it.
  void SetUp() override {
    // The base set-up runs first, since the next two lines call into frm.
    TWindowTest::SetUp();
    // Once registered, this combo's items show which data types the window offers for the loaded
    // corpus. For example, raw English offers only Word, and tagged English offers Word, POS and
    // Word_POS.
    frm->AddDataTypeCombo(dataTypes.get());
    frm->AddDisplayModeCombo(displayModes.get());
  }
  // Shadows the base lookup so that a bare W("name") finds a checkbox, since most controls read
  // here are checkboxes. Other widget kinds name their type explicitly.
  template <typename T = QCheckBox>
  T* W(const char* name) const {
    // Finds the child of the main window by its object name.
    return Child<T>(*frm, name);
  }
  // Three copies of kTaggedLine go into one file. The folder name is not ASCII and holds a space,
  // so detecting a tagged corpus is also tried on such a path.
  std::string TaggedCorpus() {
    corpora.Write("标注 tagged/a.txt", std::string(kTaggedLine) + kTaggedLine + kTaggedLine);
    return corpora / "标注 tagged";
  }
  // Picks a file in the open dialog and clicks the button.
  void LoadList(const char* button, const std::string& path) {
    // The path must be queued on the fake desktop before the click, since the button's handler
    // takes the open dialog's answer from this list.
    desktop.Files.push_back(QString::fromStdString(path));
    W<QPushButton>(button)->click();
  }

  // The fixture owns both combos and creates them when it is constructed, so SetUp can pass their
  // raw pointers. They are not children of frm.
  std::unique_ptr<QComboBox> dataTypes = std::make_unique<QComboBox>();
  std::unique_ptr<QComboBox> displayModes = std::make_unique<QComboBox>();
};

// Checks the nine lines a successful load leaves in the log: rule, title, rule, folder, rule, load
// time, file count, data size, rule. The size assertion comes first so the indexing below stays in
// range.
void ExpectLoadLog(const QStringList& log, const QString& folder, int files, const QString& size) {
  ASSERT_EQ(log.size(), 9) << log.join("\n").toStdString();
  EXPECT_EQ(log[0], kRule);
  // The title line holds the program name and version, a tab, then at least one non-space
  // character.
  EXPECT_TRUE(QRegularExpression("^ Zentrik Korvelin 1\\.0\\t\\S.*$").match(log[1]).hasMatch()) << log[1].toStdString();
  EXPECT_EQ(log[2], kRule);
  EXPECT_EQ(log[3], "#Folder(s) Selected: \t" + folder);
  EXPECT_EQ(log[4], kRule);
  // The load time is shown with exactly three decimals, such as "0.012 second(s) used.".
  EXPECT_TRUE(QRegularExpression("^#Corpus Loading: \\t\\d+\\.\\d{3} second\\(s\\) used\\.$").match(log[5]).hasMatch())
      << log[5].toStdString();
  EXPECT_EQ(log[6], "#File Count: \t" + QString::number(files));
  EXPECT_EQ(log[7], "#Data Size: \t" + size);
  EXPECT_EQ(log[8], kRule);
}

// The load log names a listed file that was gone when the corpus was read.
TEST_F(SettingsTab, TheLoadLogNamesSkippedFiles) {
  corpora.Write("c/a.txt", "one two three four\n");
  // The link points at a file that does not exist, so b.txt is listed in the folder but cannot be
  // read. The assertion makes sure the link was actually made.
  ASSERT_EQ(::symlink((corpora / "c/none.txt").c_str(), (corpora / "c/b.txt").c_str()), 0);
  Load(corpora / "c");
  // The load still succeeds on a.txt alone.
  ASSERT_NE(frm->Corpus(), nullptr) << desktop.Errors.join("; ").toStdString();
  EXPECT_TRUE(Log().contains("#Skipped (no such file): \t" + QString::fromStdString(corpora / "c/b.txt")))
      << Log().join("\n").toStdString();
}

// Both samples load one after the other into the same window, so the second case also covers one
// corpus replacing another.
TEST_F(SettingsTab, LoadingTheSamples) {
  struct Case {
    const char* sample;
    bool chinese;
    int files;
    QString size;
    QStringList formats;
    QString format;
    bool lemma;
    QStringList dataTypes, displayModes;
  } cases[] = {
      {"en", false, 3, "0.538M", {"Raw", "Tagged"}, "Raw", true, {"Word"}, {"Word"}},
      {"zh", true, 10, "0.137M", {"Raw", "Tagged", "Segmented"}, "Raw", false, {"Char"}, {"Char"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    const std::string path = SamplesFolder(c.sample);
    Load(path);
    EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
    ASSERT_NE(frm->Corpus(), nullptr);
    EXPECT_EQ(frm->Corpus()->Chinese(), c.chinese);
    EXPECT_FALSE(frm->Corpus()->Tagged());
    // The code page follows the detected language: GBK for Chinese, Windows-1252 for English.
    EXPECT_EQ(frm->CodePage(), c.chinese ? TCodePage::Gbk : TCodePage::Windows1252);
    EXPECT_EQ(frm->CorpusFiles().Count(), c.files);
    ExpectLoadLog(Log(), QString::fromStdString(path), c.files, c.size);
    // The log file on disk holds the memo's lines joined by CRLF, with a CRLF after the last line.
    EXPECT_EQ(ReadAll(folder / "Korvelin.log"), (Log().join("\r\n") + "\r\n").toStdString());

    EXPECT_EQ(Items(W<QComboBox>("cbLanguage")), QStringList({"English", "Chinese"}));
    EXPECT_EQ(W<QComboBox>("cbLanguage")->currentText(), c.chinese ? "Chinese" : "English");
    EXPECT_EQ(Items(W<QComboBox>("cbFormat")), c.formats);
    EXPECT_EQ(W<QComboBox>("cbFormat")->currentText(), c.format);
    // A raw corpus has no ditto tags to resolve, so the ditto box is off and disabled.
    // Lemmatization is offered only for English.
    EXPECT_FALSE(W("cbxDitto")->isEnabled());
    EXPECT_FALSE(W("cbxDitto")->isChecked());
    EXPECT_EQ(W("cbxEnableLemma")->isEnabled(), c.lemma);
    EXPECT_FALSE(W("cbxEnablePOSCategory")->isEnabled());
    EXPECT_TRUE(W<QWidget>("gbGlobalSetting")->isEnabled());
    EXPECT_TRUE(W<QWidget>("gbSettings")->isEnabled());
    EXPECT_TRUE(W("cbxGroupFile")->isEnabled());
    EXPECT_EQ(W<TPathLabel>("lbFolder")->Path(), QString::fromStdString(path));
    // For raw text the registered combos offer a single unit: Word for English, Char for Chinese.
    EXPECT_EQ(Items(dataTypes.get()), c.dataTypes);
    EXPECT_EQ(Items(displayModes.get()), c.displayModes);
    ASSERT_NE(frm->SmartInput(), nullptr);
    EXPECT_FALSE(frm->SmartInput()->Tagged());
    EXPECT_TRUE(frm->isEnabled());
    EXPECT_EQ(frm->windowTitle(), "Zentrik Korvelin 1.0 beta 20");
  }
}

TEST_F(SettingsTab, TaggedEnglishCorpus) {
  // The corpus written by TaggedCorpus is detected as tagged, with no format chosen by hand.
  Load(TaggedCorpus());
  ASSERT_NE(frm->Corpus(), nullptr);
  EXPECT_TRUE(frm->Corpus()->Tagged());
  EXPECT_EQ(W<QComboBox>("cbFormat")->currentText(), "Tagged");
  EXPECT_TRUE(W("cbxDitto")->isEnabled());
  EXPECT_TRUE(W("cbxDitto")->isChecked());
  EXPECT_TRUE(frm->Corpus()->DittoTags());
  EXPECT_TRUE(W("cbxEnableLemma")->isEnabled());
  EXPECT_TRUE(W("cbxEnablePOSCategory")->isEnabled());
  EXPECT_TRUE(frm->SmartInput()->Tagged());
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word", "POS", "Word_POS"}));
  EXPECT_EQ(Items(displayModes.get()), QStringList({"Word", "POS", "Word_POS"}));

  // The ditto box acts on the loaded corpus directly, with no reload.
  W("cbxDitto")->click();
  EXPECT_FALSE(frm->Corpus()->DittoTags());

  // Raw: no tags, no ditto, no categories.
  Choose(W<QComboBox>("cbFormat"), "Raw");
  // Choosing Raw by hand clears the tagging, takes away ditto and POS categories, and shrinks both
  // combos back to Word.
  EXPECT_FALSE(frm->Corpus()->Tagged());
  EXPECT_FALSE(W("cbxDitto")->isEnabled());
  EXPECT_FALSE(frm->Corpus()->DittoTags());
  EXPECT_FALSE(W("cbxEnablePOSCategory")->isEnabled());
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word"}));
  EXPECT_EQ(Items(displayModes.get()), QStringList({"Word"}));
}

TEST_F(SettingsTab, SwitchingLanguageToChinese) {
  Load(SamplesFolder("en"));
  // Lemmatization is switched on first, so the switch to Chinese can be seen dropping it.
  W("cbxEnableLemma")->click();
  ASSERT_NE(frm->Lemma(), nullptr);
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word", "Lemma"}));

  // Switching to Chinese reloads the settings. The lemma list is released, the smart input loses
  // its lemmas, and "#Disable Lemma." is logged.
  Choose(W<QComboBox>("cbLanguage"), "Chinese");
  EXPECT_TRUE(frm->Corpus()->Chinese());
  EXPECT_EQ(frm->CodePage(), TCodePage::Gbk);
  EXPECT_FALSE(W("cbxEnableLemma")->isEnabled());
  EXPECT_FALSE(W("cbxEnableLemma")->isChecked());
  EXPECT_FALSE(W<QGroupBox>("gbLemma")->isEnabled());
  EXPECT_EQ(frm->Lemma(), nullptr);
  EXPECT_FALSE(frm->SmartInput()->HasLemma());
  EXPECT_EQ(Log().last(), "#Disable Lemma.");
  EXPECT_EQ(Items(W<QComboBox>("cbFormat")), QStringList({"Raw", "Tagged", "Segmented"}));
  // English running text was detected as space-separated.
  EXPECT_EQ(W<QComboBox>("cbFormat")->currentText(), "Segmented");
  EXPECT_FALSE(W("cbxDitto")->isEnabled());
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word"}));

  // Raw Chinese is read character by character, so Char replaces Word in both combos.
  Choose(W<QComboBox>("cbFormat"), "Raw");
  EXPECT_FALSE(frm->Corpus()->Segmented());
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Char"}));
  EXPECT_EQ(Items(displayModes.get()), QStringList({"Char"}));

  // Back in English, lemmatization is offered again but stays off. The earlier list is not
  // restored.
  Choose(W<QComboBox>("cbLanguage"), "English");
  EXPECT_FALSE(frm->Corpus()->Chinese());
  EXPECT_EQ(Items(W<QComboBox>("cbFormat")), QStringList({"Raw", "Tagged"}));
  EXPECT_TRUE(W("cbxEnableLemma")->isEnabled());
  EXPECT_FALSE(W("cbxEnableLemma")->isChecked());
}

TEST_F(SettingsTab, EmbeddedLemmaListOnAndOff) {
  Load(SamplesFolder("en"));
  // Log lines are counted before the load's own entries can change, so the later comparisons count
  // only what each click adds.
  const int before = Log().size();
  // Setting a box to the state it has runs nothing.
  W("cbxEnableLemma")->setChecked(false);
  // The box was already unchecked, so no toggle handler ran and nothing was logged.
  EXPECT_EQ(Log().size(), before);

  W("cbxEnableLemma")->click();
  ASSERT_NE(frm->Lemma(), nullptr);
  // The embedded list is used by default, and it maps "went" to "go".
  EXPECT_EQ(frm->Lemma()->GetLemma("went"), "go");
  EXPECT_TRUE(W("cbxUseEmbeddedLemma")->isChecked());
  EXPECT_TRUE(W("cbxUseEmbeddedLemma")->isEnabled());
  EXPECT_FALSE(W<QPushButton>("btnLoadLemma")->isEnabled());
  EXPECT_TRUE(frm->SmartInput()->HasLemma());
  // Exactly one entry is added: two tabs, the time with three decimals, a tab, then the name of
  // the list's source.
  ASSERT_EQ(Log().size(), before + 1);
  EXPECT_TRUE(QRegularExpression("^#Load Lemma List: \\t\\t\\d+\\.\\d{3} second\\(s\\)\\tEmbedded Lemma List$")
                  .match(Log().last())
                  .hasMatch())
      << Log().last().toStdString();
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word", "Lemma"}));

  // Unticking the embedded list releases it but keeps lemmatization on. "#Disable Lemma." is
  // logged, and the load button is enabled so a file can be picked instead.
  W("cbxUseEmbeddedLemma")->click();
  EXPECT_EQ(frm->Lemma(), nullptr);
  EXPECT_FALSE(frm->SmartInput()->HasLemma());
  EXPECT_EQ(Log().last(), "#Disable Lemma.");
  EXPECT_TRUE(W<QPushButton>("btnLoadLemma")->isEnabled());
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word"}));
  EXPECT_EQ(ReadAll(folder / "Korvelin.log"), (Log().join("\r\n") + "\r\n").toStdString());
}

TEST_F(SettingsTab, LemmaListFromAFile) {
  Load(SamplesFolder("en"));
  W("cbxEnableLemma")->click();
  W("cbxUseEmbeddedLemma")->click();
  // The list format is one "form=lemma" pair per CRLF line.
  const std::string list = corpora.Write("my lemmas.txt", "went=go\r\ngoes=go\r\n");
  LoadList("btnLoadLemma", list);

  ASSERT_NE(frm->Lemma(), nullptr);
  // The lookup ignores case, so "GOES" finds the entry written as "goes".
  EXPECT_EQ(frm->Lemma()->GetLemma("GOES"), "go");
  // "@go" expands to the lemma followed by its forms in the order the file lists them.
  EXPECT_EQ(frm->SmartInput()->Translate("@go"), "(go|went|goes)");
  // The label shows only the file name; the tooltip holds the full path.
  EXPECT_EQ(W<QLabel>("lbLemmaFile")->text(), "my lemmas.txt");
  EXPECT_EQ(W<QLabel>("lbLemmaFile")->toolTip(), QString::fromStdString(list));
  EXPECT_TRUE(QRegularExpression("^#Load Lemma List: \\t\\t\\d+\\.\\d{3} second\\(s\\)\\tmy lemmas\\.txt$")
                  .match(Log().last())
                  .hasMatch())
      << Log().last().toStdString();
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word", "Lemma"}));

  // Unticking lemmatization itself logs a different line from unticking the embedded list. It also
  // clears the file label and disables the load button.
  W("cbxEnableLemma")->click();
  EXPECT_EQ(frm->Lemma(), nullptr);
  EXPECT_EQ(Log().last(), "#Disable Lemmatization.");
  EXPECT_EQ(W<QLabel>("lbLemmaFile")->text(), "");
  EXPECT_FALSE(W<QPushButton>("btnLoadLemma")->isEnabled());
}

TEST_F(SettingsTab, UnreadableLemmaListIsAnErrorAndNoEntry) {
  Load(SamplesFolder("en"));
  W("cbxEnableLemma")->click();
  W("cbxUseEmbeddedLemma")->click();
  const int before = Log().size();
  // The queued path does not exist, so opening the list fails.
  LoadList("btnLoadLemma", corpora / "missing.txt");
  // There is exactly one error, it starts with "Cannot open file", no log line is added, and the
  // window is enabled again afterwards.
  ASSERT_EQ(desktop.Errors.size(), 1);
  EXPECT_TRUE(desktop.Errors[0].startsWith("Cannot open file")) << desktop.Errors[0].toStdString();
  EXPECT_EQ(frm->Lemma(), nullptr);
  EXPECT_FALSE(frm->SmartInput()->HasLemma());
  EXPECT_EQ(Log().size(), before);
  EXPECT_TRUE(frm->isEnabled());
}

TEST_F(SettingsTab, POSCategoryList) {
  Load(TaggedCorpus());
  W("cbxEnablePOSCategory")->click();
  EXPECT_TRUE(W<QPushButton>("btnLoadPOSCategory")->isEnabled());
  // Ticking the box only enables the load button. No categories exist until a file is read.
  EXPECT_EQ(frm->POSCategory(), nullptr);
  LoadList("btnLoadPOSCategory", corpora.Write("cats.txt", "NN1=NOUN\r\nNN2=NOUN\r\nVVD=VERB\r\n"));

  ASSERT_NE(frm->POSCategory(), nullptr);
  // "#NOUN" becomes any non-space word followed by one of the category's tags, listed in file
  // order.
  EXPECT_EQ(frm->SmartInput()->Translate("#NOUN"), "\\S+_(NN1|NN2)");
  EXPECT_TRUE(QRegularExpression("^#Load POSCategory: \\t\\d+\\.\\d{3} second\\(s\\)\\tcats\\.txt$")
                  .match(Log().last())
                  .hasMatch())
      << Log().last().toStdString();
  // A loaded category list adds POSCategory as a fourth data type.
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word", "POS", "Word_POS", "POSCategory"}));

  W("cbxEnablePOSCategory")->click();
  EXPECT_EQ(frm->POSCategory(), nullptr);
  EXPECT_FALSE(frm->SmartInput()->HasPOSCategory());
  EXPECT_EQ(Log().last(), "#Disable POS Categorization.");
  EXPECT_EQ(Items(dataTypes.get()), QStringList({"Word", "POS", "Word_POS"}));
  // Unticking releases the list, logs the line above, removes the data type and disables the
  // button again.
  EXPECT_FALSE(W<QPushButton>("btnLoadPOSCategory")->isEnabled());
}

TEST_F(SettingsTab, ANewLoadDropsTheListsAndRewritesTheLog) {
  Load(TaggedCorpus());
  W("cbxEnableLemma")->click();
  W("cbxEnablePOSCategory")->click();
  LoadList("btnLoadPOSCategory", corpora.Write("cats.txt", "NN1=NOUN\r\n"));
  ASSERT_NE(frm->Lemma(), nullptr);
  ASSERT_NE(frm->POSCategory(), nullptr);

  // The new folder resets everything. Both lists are released, both boxes are unticked, and the
  // log is replaced by the nine lines of this load alone.
  Load(SamplesFolder("zh"));
  EXPECT_EQ(frm->Lemma(), nullptr);
  EXPECT_EQ(frm->POSCategory(), nullptr);
  EXPECT_FALSE(W("cbxEnableLemma")->isChecked());
  EXPECT_FALSE(W("cbxEnablePOSCategory")->isChecked());
  EXPECT_EQ(W<QLabel>("lbPOSCategoryFile")->toolTip(), "");
  ExpectLoadLog(Log(), QString::fromStdString(SamplesFolder("zh")), 10, "0.137M");
  EXPECT_TRUE(frm->Corpus()->Chinese());
}

TEST_F(SettingsTab, FoldersWithoutCorpusTextLeaveTheLoadedCorpus) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  } cases[] = {
      {"empty folder", {}},
      {"zero-byte files", {{"a.txt", ""}, {"sub/b.txt", ""}}},
      {"other extensions", {{"A.TEXT", "text"}, {"b.md", "text"}}},
  };
  // Without a corpus loaded nothing is; with one, it stays with its log.
  for (const bool loaded : {false, true}) {
    // In the second pass the English samples are loaded first, so each failed folder is tried
    // against a loaded corpus.
    if (loaded) Load(SamplesFolder("en"));
    const TCorpus* before = frm->Corpus();
    const QStringList log = Log();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (loaded ? ", corpus loaded" : ""));
      TTempDir dir;
      for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
      // Messages are cleared for each case so the comparison sees only this load's message.
      desktop.Messages.clear();
      Load(dir.path());
      EXPECT_EQ(desktop.Messages, QStringList({"No corpus file was found in the selected folder!"}));
      // The window is enabled again by the time the message is shown.
      EXPECT_EQ(desktop.EnabledAtMessage.back(), true);
      EXPECT_TRUE(desktop.Errors.isEmpty());
      // The corpus pointer is unchanged: null in the first pass, the English samples in the
      // second.
      EXPECT_EQ(frm->Corpus(), before);
      EXPECT_EQ(frm->SmartInput() != nullptr, loaded);
      EXPECT_EQ(Log(), log);
      EXPECT_EQ(W<QWidget>("gbGlobalSetting")->isEnabled(), loaded);
      EXPECT_EQ(W<QWidget>("gbSettings")->isEnabled(), loaded);
      // The folder label keeps the last folder that loaded, or stays empty if none did.
      EXPECT_EQ(W<TPathLabel>("lbFolder")->Path(), loaded ? QString::fromStdString(SamplesFolder("en")) : "");
    }
  }
}

TEST_F(SettingsTab, RejectedFoldersLeaveTheLoadedCorpusAndItsResults) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;   // the message, with "%" for the folder tried
    std::string report;  // expected error.log, "%" for the folder; empty: none written
  } cases[] = {
      {"UTF-16 file",
       {{"good.txt", "plain text\r\n"}, {"sub/u16.txt", std::string("\xFF\xFEh\0i\0", 6)}},
       "1 file(s) in Non-ANSI format, see:\n\r" + (folder / "error.log") + "\n%/sub/u16.txt is NOT ansi text file;",
       "%/sub/u16.txt is NOT ansi text file;\r\n"},
      {"zero bytes",
       {{"bin.txt", std::string("ab\0cd", 5)}, {"u8bom.txt", "\xEF\xBB\xBFtext"}},
       "2 file(s) in Non-ANSI format, see:\n\r" + (folder / "error.log") +
           "\n%/bin.txt is NOT text file;\n%/u8bom.txt is NOT ansi text file;",
       "%/bin.txt is NOT text file;\r\n%/u8bom.txt is NOT ansi text file;\r\n"},
      {"only blank lines", {{"blank.txt", "   \r\n\r\n"}}, "TCorpus Upper bound(-1) is smaller than lower bound(0)！", ""},
  };
  // Replaces every "%" with the folder path. The search resumes just past the inserted text, so a
  // "%" inside the path is not replaced again. For example, "%/a;%/b" with "/t" becomes
  // "/t/a;/t/b".
  auto inFolder = [](std::string text, const std::string& dir) {
    for (size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + dir.size())) text.replace(p, 1, dir);
    return QString::fromStdString(text);
  };
  auto* pg = W<QTabWidget>("pgMain");
  for (const bool loaded : {false, true}) {
    if (loaded) {
      // A corpus with a search, its statistics and the tab in front.
      desktop.Errors.clear();
      // The kept corpus gets a search and its statistics, so the test can show that a failed load
      // leaves results as well as the corpus.
      LoadFiles({{"a.txt", "the cat sat on the mat\r\n"}}, "kept");
      Search("cat");
      W<QPushButton>("btnConcStat")->click();
      ASSERT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
      ASSERT_NE(frm->Statistics(), nullptr);
    }
    // These are snapshotted once per pass and compared after every case in it. Each failed load
    // must leave them all as they were.
    const TCorpus* corpus = frm->Corpus();
    const TStatistics* statistics = frm->Statistics();
    QWidget* front = pg->currentWidget();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (loaded ? ", corpus loaded" : ""));
      const QStringList log = Log();
      TTempDir dir;
      for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
      // The old report is removed so each case sees only its own. The blank-lines case expects no
      // report at all.
      std::filesystem::remove(folder / "error.log");
      desktop.Errors.clear();
      Load(dir.path());
      const QString error = inFolder(c.error, dir.path());
      EXPECT_EQ(desktop.Errors, QStringList({error}));
      EXPECT_EQ(desktop.EnabledAtMessage.back(), true);
      if (c.report.empty()) {
        EXPECT_FALSE(folder.Has("error.log"));
      } else {
        EXPECT_EQ(QString::fromStdString(ReadAll(folder / "error.log")), inFolder(c.report, dir.path()));
      }
      // Nothing of what was loaded goes; the log tells what was tried, each
      // line whole.
      EXPECT_EQ(frm->Corpus(), corpus);
      EXPECT_EQ(frm->Statistics(), statistics);
      EXPECT_EQ(pg->currentWidget(), front);
      // The Concordance and word-list tabs stay usable only while a corpus is loaded.
      for (QWidget* tab : {static_cast<QWidget*>(frm->tsConc), static_cast<QWidget*>(frm->tsWordlist)})
        EXPECT_EQ(pg->isTabEnabled(pg->indexOf(tab)), loaded);
      EXPECT_EQ(W<QWidget>("gbGlobalSetting")->isEnabled(), loaded);
      EXPECT_EQ(W("cbxGroupFile")->isEnabled(), loaded);
      const QStringList now = Log();
      // A failed load appends three lines: the folder, the failure, and a rule. The failure text
      // has its runs of CR and LF turned into single spaces, so "see:\n\r/x/error.log" is logged
      // as "see: /x/error.log".
      const QStringList tail = {"#Folder(s) Selected: \t" + QString::fromStdString(dir.path()),
                                "#Corpus Loading failed: \t" + error.split(QRegularExpression("[\r\n]+")).join(' '),
                                kRule};
      if (loaded) {
        // Set off from the entries before by a rule.
        const QStringList rule = log.last() == kRule ? QStringList() : QStringList({kRule});
        EXPECT_EQ(now.join('\n').toStdString(), (log + rule + tail).join('\n').toStdString());
      } else {
        // With no corpus, the log is the three-line header followed by the three-line tail, six
        // lines in all.
        ASSERT_EQ(now.size(), 6) << now.join('\n').toStdString();
        EXPECT_EQ(now[0], kRule);
        EXPECT_TRUE(now[1].startsWith(" Zentrik Korvelin 1.0\t")) << now[1].toStdString();
        EXPECT_EQ(now[2], kRule);
        EXPECT_EQ(now.mid(3).join('\n').toStdString(), tail.join('\n').toStdString());
      }
      EXPECT_EQ(ReadAll(folder / "Korvelin.log"), (now.join("\r\n") + "\r\n").toStdString());
      EXPECT_TRUE(frm->isEnabled());
      EXPECT_EQ(frm->windowTitle(), "Zentrik Korvelin 1.0 beta 20");
    }
  }
  // The concordance of the corpus kept still answers.
  desktop.Errors.clear();
  // After every failed load, the kept corpus still finds its single "mat".
  Search("mat");
  EXPECT_TRUE(desktop.Errors.isEmpty());
  EXPECT_EQ(frm->ConcSearch()->HitCount(), 1);
  // The log as shown: with KV_SCREENSHOT_DIR set, saved there as PNG.
  frm->resize(819, 614);
  frm->show();
  pg->setCurrentWidget(frm->tsSettings);
  QCoreApplication::processEvents();
  // The Settings tab is checked at the smallest window size while it shows the failure log.
  EXPECT_EQ(test::BadlyShownControls(*frm->tsSettings), "");
  test::SaveScreenshot(*frm, QStringLiteral("load-failed-819"));
}

TEST_F(SettingsTab, CancelledAndBlankFolderChoices) {
  Load(SamplesFolder("en"));
  const QStringList log = Log();

  // An empty answer stands for a cancelled folder dialog. Nothing happens: no error and no
  // message.
  desktop.Folders.push_back(QString());
  W<QPushButton>("btnLoadCorpus")->click();
  EXPECT_TRUE(desktop.Errors.isEmpty());
  EXPECT_TRUE(desktop.Messages.isEmpty());

  // A folder of blanks is refused with an error. The corpus and the log stay as they were.
  Load("   ");
  EXPECT_EQ(desktop.Errors, QStringList({"No folder was selected!"}));
  ASSERT_NE(frm->Corpus(), nullptr) << "nothing was reset";
  EXPECT_EQ(Log(), log);
}

TEST_F(SettingsTab, IncludeSubfolders) {
  corpora.Write("c/a.txt", "one two three four five\r\n");
  corpora.Write("c/sub/b.txt", "six seven eight nine\r\n");
  for (const bool sub : {true, false}) {
    // The box is clicked only when its state differs, so each pass sets it to the wanted value.
    if (W("cbxSubFolder")->isChecked() != sub) W("cbxSubFolder")->click();
    Load(corpora / "c");
    ASSERT_NE(frm->Corpus(), nullptr);
    EXPECT_EQ(frm->Corpus()->FileCount(), sub ? 2 : 1);
    EXPECT_EQ(Log()[6], "#File Count: \t" + QString::number(sub ? 2 : 1));
  }
}

// Names that are not ASCII, and paths past 255 bytes both for the program
// folder and for the corpus.
TEST(SettingsTabPaths, LongAndNonAsciiPaths) {
  std::string below;
  // Five names of 50 bytes, each with its slash, come to 255 bytes. "程序" below them takes the
  // program folder past 255.
  for (int i = 0; i < 5; ++i) below += std::string(50, static_cast<char>('p' + i)) + "/";
  test::TProgramFolder folder(below + "程序");
  test::TFakeDesktop desktop;
  // This test builds its own program folder, fake desktop and window, so the long program path is
  // in use from the start.
  TfrmMain frm(folder.path(), &desktop);
  TTempDir corpora;
  std::string corpus = "语料 café";
  // The corpus path starts with a non-ASCII name and then nests five 50-byte folders.
  for (int i = 0; i < 5; ++i) corpus += "/" + std::string(50, static_cast<char>('a' + i));
  corpora.Write(corpus + "/text.txt", "one two three four five\r\n");
  const std::string path = corpora / corpus;
  // Both lengths are asserted, so the test fails outright if the paths did not actually grow past
  // 255 bytes.
  ASSERT_GT(path.size(), 255u);
  ASSERT_GT(folder.path().size(), 255u);
  // A leftover conc.htm from an earlier run is planted. A successful load is expected to delete
  // it.
  std::ofstream(folder / "conc.htm") << "x";

  // The std::string holds UTF-8 bytes, so it is decoded as UTF-8 for the dialog's answer.
  desktop.Folders.push_back(QString::fromUtf8(path.c_str()));
  Child<QPushButton>(frm, "btnLoadCorpus")->click();
  EXPECT_TRUE(desktop.Errors.isEmpty()) << desktop.Errors.join("; ").toStdString();
  ASSERT_NE(frm.Corpus(), nullptr);
  const QStringList log = test::MemoLines(Child<QPlainTextEdit>(frm, "mmLog"));
  ASSERT_EQ(log.size(), 9);
  EXPECT_EQ(log[3], "#Folder(s) Selected: \t" + QString::fromUtf8(path.c_str()));
  // The log file stores the path as UTF-8 bytes, followed by CRLF.
  EXPECT_NE(ReadAll(folder / "Korvelin.log").find("#Folder(s) Selected: \t" + path + "\r\n"), std::string::npos);
  EXPECT_FALSE(folder.Has("conc.htm"));
}

TEST_F(SettingsTab, FolderLabelOpensTheFolder) {
  frm->show();
  Load(SamplesFolder("en"));
  // A double click on the folder label asks the desktop to open that folder as a local file URL.
  QTest::mouseDClick(W<TPathLabel>("lbFolder"), Qt::LeftButton);
  ASSERT_EQ(desktop.Opened.size(), 1u);
  EXPECT_EQ(desktop.Opened[0], QUrl::fromLocalFile(QString::fromStdString(SamplesFolder("en"))));
}

TEST_F(SettingsTab, FilesGroup) {
  // Before any load the box is disabled within the window.
  EXPECT_FALSE(W("cbxGroupFile")->isEnabledTo(frm.get()));
  Load(SamplesFolder("en"));
  EXPECT_FALSE(W<QGroupBox>("gbGroupFile")->isEnabled());
  // Ticking the box enables the group and its load button, and shows the file label.
  W("cbxGroupFile")->click();
  EXPECT_TRUE(W<QGroupBox>("gbGroupFile")->isEnabled());
  EXPECT_TRUE(W<QPushButton>("btnLoadGroupInfo")->isEnabled());
  EXPECT_TRUE(W<QLabel>("lbGroupFile")->isVisibleTo(frm.get()));

  // Each line gives a group name, then "=", then the names it covers, separated by "|". Here that
  // makes two groups.
  const std::string settings = corpora.Write("groups.txt", "Alice=Carroll\r\nOthers=Conrad|Wells\r\n");
  LoadList("btnLoadGroupInfo", settings);
  EXPECT_EQ(W<QLabel>("lbGroupFile")->text(), "groups.txt");
  EXPECT_EQ(W<QLabel>("lbGroupFile")->toolTip(), QString::fromStdString(settings));
  EXPECT_EQ(frm->GroupSettings().Count(), 2);

  // Unticking drops every group, clears and hides the label, and disables the group box.
  W("cbxGroupFile")->click();
  EXPECT_EQ(frm->GroupSettings().Count(), 0);
  EXPECT_EQ(W<QLabel>("lbGroupFile")->text(), "");
  EXPECT_FALSE(W<QLabel>("lbGroupFile")->isVisibleTo(frm.get()));
  EXPECT_FALSE(W<QGroupBox>("gbGroupFile")->isEnabled());
}

// Nothing on the tab is cut short, at the smallest window size and a usual
// one. With KV_SCREENSHOT_DIR set, the window is saved there as PNG.
TEST_F(SettingsTab, ControlsFitTheirCaptions) {
  Load(TaggedCorpus());
  // Lemmatization is switched on and the groups are opened, so every control the tab can show is
  // on screen during the check.
  W("cbxEnableLemma")->click();
  SetGroupsOpened(W<TGroupBar>("gbSettings"), true);
  for (const QSize size : {QSize(819, 614), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    frm->resize(size);
    frm->show();
    QCoreApplication::processEvents();
    // Path labels are left out of the clipping check.
    EXPECT_EQ(test::ClippedControls(*Child<QWidget>(*frm, "tsSettings"),
                                    [](QWidget* w) { return qobject_cast<TPathLabel*>(w) != nullptr; }),
              QStringList());
    if (const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR"); !dir.isEmpty()) {
      frm->grab().save(QString::fromLocal8Bit(dir) + QString("/korvelin-settings-%1.png").arg(size.width()));
      // The tab at index 6 is grabbed as the "about" picture, then the first tab is restored for
      // the next size.
      Child<QTabWidget>(*frm, "pgMain")->setCurrentIndex(6);
      QCoreApplication::processEvents();
      frm->grab().save(QString::fromLocal8Bit(dir) + QString("/korvelin-about-%1.png").arg(size.width()));
      Child<QTabWidget>(*frm, "pgMain")->setCurrentIndex(0);
    }
  }
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// The prepared corpus goes to cache/ at the first search and a second load
// of the folder takes it from there, with the same hits; unticked, the
// window neither writes nor uses it.
TEST_F(SettingsTab, PreparedCorpusCache) {
  // Counts the .kvc files in cache/; each comparison adds 1 or 0. A missing folder counts as 0.
  auto entries = [&] {
    int n = 0;
    if (folder.Has("cache"))
      for (const auto& e : std::filesystem::directory_iterator(folder / "cache")) n += e.path().extension() == ".kvc";
    return n;
  };
  // Returns -1 when the search left no concordance search to ask.
  auto hits = [&] {
    Search(QStringLiteral("the"));
    return frm->ConcSearch() ? frm->ConcSearch()->HitCount() : -1;
  };
  // Written an hour ago: files changed just now are not cached.
  const std::string file = corpora.Write("corpus/a.txt", "The cat sat on the mat.\r\nThe end, the very end.\r\n");
  // The access time is left as it is (UTIME_OMIT), and the modification time is set one hour back.
  struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
  Load(corpora / "corpus");
  ASSERT_NE(frm->Corpus(), nullptr);
  // On the first load nothing is cached yet, so the corpus reports -1.
  EXPECT_EQ(frm->Corpus()->CachedPassKind(), -1);
  const int first = hits();
  // The text holds "The" twice and "the" twice, so 4 hits show that the search matched both cases.
  EXPECT_EQ(first, 4);
  // The first search wrote exactly one cache entry.
  EXPECT_EQ(entries(), 1);
  Load(corpora / "corpus");
  ASSERT_NE(frm->Corpus(), nullptr);
  // The second load of the same folder takes the corpus from the cache.
  EXPECT_GE(frm->Corpus()->CachedPassKind(), 0);
  EXPECT_EQ(hits(), first);

  // With the box unticked and cache/ deleted, a load neither reads from the cache nor, after a
  // search, writes to it.
  W("cbxCorpusCache")->click();
  ASSERT_FALSE(W<QCheckBox>("cbxCorpusCache")->isChecked());
  std::filesystem::remove_all(folder / "cache");
  Load(corpora / "corpus");
  EXPECT_EQ(frm->Corpus()->CachedPassKind(), -1);
  EXPECT_EQ(hits(), first);
  EXPECT_EQ(entries(), 0);
}

}  // namespace
}  // namespace korvelin
