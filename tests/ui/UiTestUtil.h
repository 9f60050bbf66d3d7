#pragma once
// What the window tests share: a program folder of their own, a desktop that
// answers the dialogs and keeps the messages, and small ways of driving the
// real controls as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Desktop.h"
#include "MainWindow.h"
#include "NumericEdit.h"
#include "TestUtil.h"

namespace korvelin::test {

// A temporary program folder holding a copy of the built sys/ folder.
class TProgramFolder {
 public:
  explicit TProgramFolder(const std::string& below = {}) {
    path_ = dir_.path() + "/" + (below.empty() ? std::string("bin") : below) + "/";
    std::filesystem::create_directories(path_);
    std::filesystem::copy(std::string(KV_PROGRAM_DIR) + "/sys", path_ + "sys",
                          std::filesystem::copy_options::recursive);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ + name); }

 private:
  TTempDir dir_;
  std::string path_;
};

// Answers the dialogs from queues (an empty queue or a null string answers
// "cancel", an empty answer queue "no") and keeps what the window showed,
// with whether the window was enabled at that moment. With DialogMs set,
// every dialog and message box stays open that long, as a user reading it.
class TFakeDesktop : public TDesktop {
 public:
  int DialogMs = 0;
  QStringList FolderStarts;
  std::deque<QString> Folders;
  std::deque<QString> Files;
  std::deque<QString> SaveNames;
  // The filter a save dialog answers with (empty queue: the first offered).
  std::deque<QString> SaveFilters;
  QStringList SaveFiltersOffered;
  std::deque<bool> Answers;
  QStringList Messages;
  QStringList Errors;
  QStringList Questions;
  std::vector<bool> EnabledAtMessage;
  std::vector<QUrl> Opened;
  QStringList Revealed;
  QStringList Pictures;

  std::optional<QString> SelectFolder(QWidget*, const QString& start) override {
    FolderStarts << start;
    Wait();
    return Next(Folders);
  }
  std::optional<QString> OpenFileName(QWidget*, const QString&, const QString&) override {
    Wait();
    return Next(Files);
  }
  std::optional<QString> SaveFileName(QWidget*, const QString&, const QString& filter, QString* chosen) override {
    Wait();
    SaveFiltersOffered << filter;
    if (chosen) {
      *chosen = filter.section(QStringLiteral(";;"), 0, 0);
      if (!SaveFilters.empty()) {
        *chosen = SaveFilters.front();
        SaveFilters.pop_front();
      }
    }
    return Next(SaveNames);
  }
  bool Confirm(QWidget*, const QString&, const QString& text) override {
    Wait();
    Questions << text;
    if (Answers.empty()) return false;
    const bool yes = Answers.front();
    Answers.pop_front();
    return yes;
  }
  void RevealInExplorer(const QString& path) override { Revealed << path; }
  void ShowPicture(const QString& path) override { Pictures << path; }
  void ShowMessage(QWidget* parent, const QString&, const QString& text) override {
    Wait();
    Messages << text;
    EnabledAtMessage.push_back(Usable(parent));
  }
  void ShowError(QWidget* parent, const QString&, const QString& text) override {
    Wait();
    Errors << text;
    EnabledAtMessage.push_back(Usable(parent));
  }
  void OpenUrl(const QUrl& url) override { Opened.push_back(url); }

 private:
  void Wait() const {
    if (DialogMs > 0) QTest::qSleep(DialogMs);
  }
  // While a command runs only the status bar of the window takes input.
  static bool Usable(QWidget* parent) {
    const auto* window = qobject_cast<QMainWindow*>(parent);
    if (window != nullptr && window->centralWidget() != nullptr) return window->centralWidget()->isEnabled();
    return parent == nullptr || parent->isEnabled();
  }
  static std::optional<QString> Next(std::deque<QString>& queue) {
    if (queue.empty()) return std::nullopt;
    const QString answer = queue.front();
    queue.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
};

// A named child widget; a missing one fails the test.
template <typename T>
T* Child(const QObject& root, const char* name) {
  T* child = root.findChild<T*>(QLatin1String(name));
  if (child == nullptr) throw std::runtime_error(std::string("no child named ") + name);
  return child;
}

inline QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Picks an item as the user does: the combo must be usable, and only the
// user's choice runs the change handler.
inline void Choose(QComboBox* combo, const QString& text) {
  if (!combo->isEnabled()) throw std::runtime_error("combo is disabled: " + combo->objectName().toStdString());
  const int i = combo->findText(text);
  if (i < 0) throw std::runtime_error("no item " + text.toStdString());
  combo->setCurrentIndex(i);
  emit combo->activated(i);
}

// The visible captioned controls under root that are cut short: narrower or
// lower than their caption needs (a combo may be narrower than its longest
// item, not than its smallest size). skip leaves out controls that elide on
// purpose.
template <typename Skip>
QStringList ClippedControls(const QWidget& root, Skip skip) {
  QStringList clipped;
  for (QWidget* w : root.findChildren<QWidget*>()) {
    // The parts of a line edit (its clear button) are the edit's.
    if (!w->isVisible() || skip(w) || qobject_cast<QLineEdit*>(w->parentWidget()) != nullptr) continue;
    const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
    const bool captioned = qobject_cast<QAbstractButton*>(w) != nullptr || combo ||
                           (qobject_cast<QLabel*>(w) != nullptr && w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored);
    if (!captioned) continue;
    QSize need = combo ? w->minimumSizeHint() : w->sizeHint();
    // A label that wraps needs only the height of its text at its width.
    if (const auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->wordWrap())
      need = QSize(0, label->heightForWidth(label->contentsRect().width()));
    if (w->width() < need.width() || w->height() < need.height())
      clipped << QStringLiteral("%1 %2x%3 < %4x%5")
                     .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                     .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
  }
  return clipped;
}
inline QStringList ClippedControls(const QWidget& root) {
  return ClippedControls(root, [](QWidget*) { return false; });
}

// Pairs of visible controls laid out side by side under root that overlap:
// a layout squeezed below the sum of its controls' smallest sizes.
inline QStringList OverlappingControls(const QWidget& root) {
  QStringList overlaps;
  std::vector<QWidget*> laidOut;
  std::function<void(QLayout*)> collect = [&](QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* item = layout->itemAt(i);
      if (item->widget() != nullptr && item->widget()->isVisible()) laidOut.push_back(item->widget());
      if (item->layout() != nullptr) collect(item->layout());
    }
  };
  auto name = [](const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  };
  QList<QWidget*> all = root.findChildren<QWidget*>();
  all.prepend(const_cast<QWidget*>(&root));
  for (QWidget* parent : all) {
    if (!parent->isVisible() || parent->layout() == nullptr) continue;
    laidOut.clear();
    collect(parent->layout());
    for (size_t a = 0; a < laidOut.size(); ++a)
      for (size_t b = a + 1; b < laidOut.size(); ++b)
        if (laidOut[a]->geometry().intersects(laidOut[b]->geometry()))
          overlaps << name(laidOut[a]) + QStringLiteral(" over ") + name(laidOut[b]);
  }
  return overlaps;
}

// The controls of a tab cut short or squeezed over each other, once the
// layouts have settled: a list or combo box that has just been filled asks
// for its new layout in posted events, which a loaded machine may run late.
// Empty when all is well.
inline std::string BadlyShownControls(const QWidget& tab) {
  const auto now = [&] { return ClippedControls(tab) + OverlappingControls(tab); };
  if (QTest::qWaitFor([&] { return now().isEmpty(); }, 2000)) return {};
  return now().join(QStringLiteral("; ")).toStdString();
}

// A window test saves the window as PNG under KV_SCREENSHOT_DIR when set.
inline void SaveScreenshot(QWidget& window, const QString& name) {
  if (const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR"); !dir.isEmpty())
    window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/korvelin-") + name + QStringLiteral(".png"));
}

inline QStringList MemoLines(const QPlainTextEdit* memo) {
  const QString text = memo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

inline std::string SamplesFolder(const char* name) { return std::string(KV_SOURCE_DIR) + "/samples/" + name; }

// A window over its own program folder and fake desktop.
class TWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { frm = std::make_unique<TfrmMain>(folder.path(), &desktop); }
  // The window goes first: it refers to what a test registered with it.
  void TearDown() override { frm.reset(); }

  // The load command on a folder, as if chosen in the folder dialog.
  void Load(const std::string& path) {
    desktop.Folders.push_back(QString::fromStdString(path));
    Child<QPushButton>(*frm, "btnLoadCorpus")->click();
  }
  QStringList Log() const { return MemoLines(Child<QPlainTextEdit>(*frm, "mmLog")); }
  // The last log entry cut into header, seconds, result, options, detail.
  QStringList LastEntry() const { return Log().value(Log().size() - 1).split(" \t\t"); }
  // A control of the window by name.
  template <typename T = QWidget>
  T* W(const char* name) const {
    return Child<T>(*frm, name);
  }
  // A check box set as a user sets it: by a click when it differs.
  void SetBox(const char* name, bool on) {
    auto* box = Child<QAbstractButton>(*frm, name);
    if (box->isChecked() != on) box->click();
  }
  // The filter panel of a result list, whose controls are named after its
  // tab ("Wl", "Col", "Kn"), driven as a user does. An empty column leaves
  // the panel's choice.
  void FilterListByValue(const std::string& tab, const QString& column, double minimum, bool loop) {
    Choose(Child<QComboBox>(*frm, ("cb" + tab + "FilterMode").c_str()), QStringLiteral("by Value"));
    if (!column.isEmpty()) Choose(Child<QComboBox>(*frm, ("cb" + tab + "FilterType").c_str()), column);
    SetBox(("cbx" + tab + "FilterLoop").c_str(), loop);
    Child<TNumericEdit>(*frm, ("edt" + tab + "FilterMin").c_str())->setValue(minimum);
    Child<QPushButton>(*frm, ("btn" + tab + "Filter").c_str())->click();
  }
  void FilterListByRegex(const std::string& tab, const QString& pattern, bool loop, bool exclude) {
    Choose(Child<QComboBox>(*frm, ("cb" + tab + "FilterMode").c_str()), QStringLiteral("by Regex"));
    SetBox(("cbx" + tab + "FilterLoop").c_str(), loop);
    SetBox(("cbx" + tab + "FilterExclude").c_str(), exclude);
    Child<QLineEdit>(*frm, ("edt" + tab + "FilterExpr").c_str())->setText(pattern);
    Child<QPushButton>(*frm, ("btn" + tab + "Filter").c_str())->click();
  }
  // A corpus folder of the files (name, text), loaded.
  void LoadFiles(const std::vector<std::pair<std::string, std::string>>& files, const std::string& name = "corpus") {
    for (const auto& [file, text] : files) corpora.Write(name + "/" + file, text);
    Load(corpora / name);
    ASSERT_NE(frm->Corpus(), nullptr);
  }
  // A search as the user types it, with Smart Input as asked.
  void Search(const QString& query, bool smart = true) {
    auto* box = Child<QAbstractButton>(*frm, "cbxConcSmartInput");
    if (box->isChecked() != smart) box->click();
    Child<QLineEdit>(*frm, "edtConcSearch")->setText(query);
    Child<QPushButton>(*frm, "btnConcSearch")->click();
  }

  TProgramFolder folder;
  TTempDir corpora;
  TFakeDesktop desktop;
  std::unique_ptr<TfrmMain> frm;
};

// A corpus of two files whose tokens have known frequencies: x 6 (4 in
// one, 2 in two), b 5, y 4, a 3, e 1 (in one only), and "2000" 2 and "." 3,
// which the exclusion of numbers and punctuation removes: 24 tokens, 19 of
// them counted in a word list. Their order by frequency is not their order
// by term.
inline const std::vector<std::pair<std::string, std::string>> kWordCounts = {
    {"one.txt", "x b y a x .\r\nb x y 2000\r\nx b e\r\n"},
    {"two.txt", "y a x b .\r\na y x b 2000 .\r\n"},
};

}  // namespace korvelin::test
