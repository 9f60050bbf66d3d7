/*
 * Keeps the last corpus folder, the window geometry and each named splitter's state in the user's
 * ini settings. Every function opens its own QSettings through UserSettings, so calls share
 * nothing, and each write is saved when that object is destroyed at the end of the call.
 */
#include "UserSettings.h"

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace korvelin {

namespace {
const QString kLastCorpusFolder = QStringLiteral("LastCorpusFolder");
const QString kGeometry = QStringLiteral("Window/Geometry");
// Each splitter's key is this prefix followed by its object name, so two splitters with the same
// name would share one key.
const QString kSplitters = QStringLiteral("Splitters/");
}  // namespace

std::unique_ptr<QSettings> UserSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvelin"),
                                     QStringLiteral("Korvelin"));
}

QString LastCorpusFolder() { return UserSettings()->value(kLastCorpusFolder).toString(); }

void SetLastCorpusFolder(const QString& folder) { UserSettings()->setValue(kLastCorpusFolder, folder); }

void SaveWindowLayout(const QMainWindow& window) {
  const auto settings = UserSettings();
  settings->setValue(kGeometry, window.saveGeometry());
  for (const QSplitter* splitter : window.findChildren<QSplitter*>())
    if (!splitter->objectName().isEmpty()) settings->setValue(kSplitters + splitter->objectName(), splitter->saveState());
}

bool RestoreWindowLayout(QMainWindow& window) {
  const auto settings = UserSettings();
  for (QSplitter* splitter : window.findChildren<QSplitter*>()) {
    const QByteArray state = settings->value(kSplitters + splitter->objectName()).toByteArray();
    // A splitter with no name, or with nothing kept, stays as it was built.
    if (!splitter->objectName().isEmpty() && !state.isEmpty()) splitter->restoreState(state);
  }
  const QByteArray geometry = settings->value(kGeometry).toByteArray();
  // Also false when restoreGeometry rejects the kept geometry.
  return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

}  // namespace korvelin
