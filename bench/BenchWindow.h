#pragma once
// What the benchmarks of the real window share: a desktop that answers its
// dialogs (the open dialog with a file given beforehand, every other one
// with "cancel") and prints its messages, the program folder and platform
// of an offscreen window, the window opened on a corpus, and a view painted
// as the screen would show it.
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Desktop.h"
#include "MainWindow.h"

namespace korvelin::bench {

class TBenchDesktop : public TDesktop {
 public:
  // The open dialog's answer; empty: "cancel".
  QString OpenAnswer;
  std::optional<QString> SelectFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> OpenFileName(QWidget*, const QString&, const QString&) override {
    if (OpenAnswer.isEmpty()) return std::nullopt;
    return OpenAnswer;
  }
  std::optional<QString> SaveFileName(QWidget*, const QString&, const QString&, QString*) override {
    return std::nullopt;
  }
  void ShowMessage(QWidget*, const QString&, const QString& text) override { Print(text); }
  void ShowError(QWidget*, const QString&, const QString& text) override { Print(text); }
  bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
  void OpenUrl(const QUrl&) override {}
  void RevealInExplorer(const QString&) override {}
  void ShowPicture(const QString&) override {}

 private:
  static void Print(const QString& text) { std::fprintf(stderr, "message: %s\n", text.toUtf8().constData()); }
};

// A fresh program folder (the built sys/ copied in) with user settings of
// its own, and the offscreen platform unless another is asked for; call
// before the QApplication is made. Returns the folder, ending in "/".
inline std::string PrepareWindowProgram(const std::string& folder) {
  const std::string program = folder + "/";
  std::filesystem::remove_all(program);
  std::filesystem::create_directories(program);
  std::filesystem::copy(std::string(KV_PROGRAM_DIR) + "/sys", program + "sys", std::filesystem::copy_options::recursive);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(program + "config"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(program + "settings"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return program;
}

// The window at the benchmarks' size, shown, with the corpus folder loaded;
// null when the folder did not load.
inline std::unique_ptr<TfrmMain> OpenWindow(const std::string& program, TDesktop* desktop, const std::string& folder) {
  auto frm = std::make_unique<TfrmMain>(program, desktop);
  frm->resize(1280, 800);
  frm->show();
  frm->OpenCorpus(QString::fromStdString(folder));
  if (frm->Corpus() == nullptr) return nullptr;
  return frm;
}

// The view painted now, as the screen would show it.
inline void Paint(QTableView* view) {
  view->viewport()->repaint();
  QCoreApplication::processEvents();
}

}  // namespace korvelin::bench
