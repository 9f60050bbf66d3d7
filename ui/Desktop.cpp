/*
 * Desktop services for the window: Qt file dialogs and message boxes, opening links, revealing a
 * saved file and opening pictures, plus a timing wrapper. TQtDesktop reveals a file by asking a
 * file manager over D-Bus and falls back to a detached xdg-open on the file's folder. xdg-open is
 * looked up in the configured folders or else on PATH, and all its standard streams go to the null
 * device. TTimedDesktop forwards each call to an inner desktop and adds the time its blocking
 * dialogs were open to a running nanosecond total. TWorkClock records that total when it starts,
 * so it subtracts only the dialog time spent after that.
 */
#include "Desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace korvelin {

namespace {

// Used both as the D-Bus service name and as the interface name in ShowItems.
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// xdg-open on a folder or a file, found in paths (none: PATH); nothing
// without it. It reads and writes nothing of the window's: without a file
// manager it complains on its output or starts a text-mode browser on the
// terminal.
void OpenWith(const QStringList& paths, const QString& target) {
  const QString name = QStringLiteral("xdg-open");
  const QString exe = paths.isEmpty() ? QStandardPaths::findExecutable(name) : QStandardPaths::findExecutable(name, paths);
  // No xdg-open found: returns quietly, and the caller gets neither an error nor a fallback.
  if (exe.isEmpty()) return;
  QProcess opener;
  opener.setProgram(exe);
  opener.setArguments({target});
  // The null-device redirections are set before startDetached, and the process is started detached
  // so it outlives the local QProcess.
  opener.setStandardInputFile(QProcess::nullDevice());
  opener.setStandardOutputFile(QProcess::nullDevice());
  opener.setStandardErrorFile(QProcess::nullDevice());
  opener.startDetached();
}

}  // namespace

TQtDesktop::TQtDesktop(std::optional<QString> busAddress, QStringList openerPaths)
    : FBusAddress(std::move(busAddress)), FOpenerPaths(std::move(openerPaths)) {}

std::optional<QString> TQtDesktop::SelectFolder(QWidget* parent, const QString& start) {
  QFileDialog dialog(parent, QStringLiteral("Select Folder"), start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // value(0) gives an empty string, not nullopt, if an accepted dialog has no selection.
  return dialog.selectedFiles().value(0);
}

std::optional<QString> TQtDesktop::OpenFileName(QWidget* parent, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, QStringLiteral("Open"), folder, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFiles().value(0);
}

std::optional<QString> TQtDesktop::SaveFileName(QWidget* parent, const QString& folder, const QString& filter,
                                                QString* chosenFilter) {
  QFileDialog dialog(parent, QStringLiteral("Save"), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A bare name gets the filter's extension here (".txt", ".jpg"), so the
  // dialog asks before replacing the file that is actually written.
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
  dialog.setDefaultSuffix(m.hasMatch() ? m.captured(1) : QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // chosenFilter is written only when the dialog is accepted; a cancel leaves it as it was.
  if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().value(0);
}

void TQtDesktop::ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void TQtDesktop::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool TQtDesktop::Confirm(QWidget* parent, const QString& title, const QString& text) {
  // No is the default button, so pressing Enter answers false.
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void TQtDesktop::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

void TQtDesktop::RevealInExplorer(const QString& path) {
  const QString trimmed = path.trimmed();
  // A blank path, or one that is not a regular file (a folder included), does nothing; the folder
  // is opened only when ShowItems finds no file manager.
  if (trimmed.isEmpty()) return;
  const QFileInfo info(trimmed);
  if (!info.isFile()) return;
  if (ShowItems(info.absoluteFilePath())) return;
  OpenFolder(info.absolutePath());
}

void TQtDesktop::ShowPicture(const QString& path) {
  const QFileInfo info(path.trimmed());
  if (info.isFile()) OpenWith(FOpenerPaths, info.absoluteFilePath());
}

bool TQtDesktop::ShowItems(const QString& file) {
  // An empty address turns the D-Bus route off; no address at all means the session bus.
  if (FBusAddress && FBusAddress->isEmpty()) return false;
  // A fixed connection name, so later calls with the same address reuse that connection.
  QDBusConnection bus = FBusAddress ? QDBusConnection::connectToBus(*FBusAddress, QStringLiteral("korvelin-reveal"))
                                    : QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* daemon = bus.interface();
  if (daemon == nullptr) return false;
  // A running owner of the name counts, and failing that a bus-activatable one; a failed
  // ListActivatableNames reply counts as not offered.
  bool offered = daemon->isServiceRegistered(kFileManager).value();
  if (!offered) {
    const QDBusReply<QStringList> activatable = daemon->call(QStringLiteral("ListActivatableNames"));
    offered = activatable.isValid() && activatable.value().contains(kFileManager);
  }
  if (!offered) return false;

  QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kFileManager, QStringLiteral("ShowItems"));
  // The arguments are the list of file URIs and an empty startup id.
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  // Not waited for: a file manager that has to start first must not hold
  // the window. If it refuses, the folder is opened instead.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  const QString folder = QFileInfo(file).absolutePath();
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [folder, paths = FOpenerPaths](QDBusPendingCallWatcher* w) {
                     if (w->isError()) OpenWith(paths, folder);
                     w->deleteLater();
                   });
  // true means only that the call was sent; an error reply still opens the folder from the
  // callback.
  return true;
}

void TQtDesktop::OpenFolder(const QString& folder) { OpenWith(FOpenerPaths, folder); }

template <typename F>
auto TTimedDesktop::Timed(F&& dialog) {
  QElapsedTimer clock;
  clock.start();
  // The time is added in TAdd's destructor, which runs after dialog() returns or throws, so an
  // exception still counts. Returning dialog() also serves lambdas that return void.
  struct TAdd {
    int64_t& total;
    const QElapsedTimer& clock;
    ~TAdd() { total += clock.nsecsElapsed(); }
  } add{FDialogNanos, clock};
  return dialog();
}

std::optional<QString> TTimedDesktop::SelectFolder(QWidget* parent, const QString& start) {
  return Timed([&] { return FInner.SelectFolder(parent, start); });
}

std::optional<QString> TTimedDesktop::OpenFileName(QWidget* parent, const QString& folder, const QString& filter) {
  return Timed([&] { return FInner.OpenFileName(parent, folder, filter); });
}

std::optional<QString> TTimedDesktop::SaveFileName(QWidget* parent, const QString& folder, const QString& filter,
                                                   QString* chosenFilter) {
  return Timed([&] { return FInner.SaveFileName(parent, folder, filter, chosenFilter); });
}

void TTimedDesktop::ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  Timed([&] { FInner.ShowMessage(parent, title, text); });
}

void TTimedDesktop::ShowError(QWidget* parent, const QString& title, const QString& text) {
  Timed([&] { FInner.ShowError(parent, title, text); });
}

bool TTimedDesktop::Confirm(QWidget* parent, const QString& title, const QString& text) {
  return Timed([&] { return FInner.Confirm(parent, title, text); });
}

// Neither waits for the user.
void TTimedDesktop::OpenUrl(const QUrl& url) { FInner.OpenUrl(url); }

void TTimedDesktop::RevealInExplorer(const QString& path) { FInner.RevealInExplorer(path); }

void TTimedDesktop::ShowPicture(const QString& path) { FInner.ShowPicture(path); }

// The dialog total is read here, so Seconds leaves out only the dialogs opened after this clock
// started.
TWorkClock::TWorkClock(const TTimedDesktop& desktop) : FDesktop(desktop), FDialogNanosAtStart(desktop.DialogNanos()) {
  FClock.start();
}

double TWorkClock::Seconds() const {
  // The dialog time added since the start is subtracted from the time elapsed, and a negative
  // result is clamped to 0. For example, 5 s elapsed with a 3 s dialog gives 2 s.
  const int64_t work = FClock.nsecsElapsed() - (FDesktop.DialogNanos() - FDialogNanosAtStart);
  return static_cast<double>(std::max<int64_t>(work, 0)) / 1e9;
}

}  // namespace korvelin
