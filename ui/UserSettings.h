#pragma once
// The little the window keeps between runs, in the user's settings (an ini
// file in the user's configuration folder, through QSettings): the corpus
// folder loaded last, and the window's size, place and splitter positions.
// Every other setting lives in the controls for the running session.
#include <QString>
#include <memory>

class QMainWindow;
class QSettings;

namespace korvelin {

// The user's settings file. Tests point it elsewhere with QSettings::setPath
// for the ini format and the user scope.
std::unique_ptr<QSettings> UserSettings();

// The corpus folder loaded last; empty when none was.
QString LastCorpusFolder();
void SetLastCorpusFolder(const QString& folder);

// The window's geometry and the state of each of its splitters that has an
// object name (a splitter added later is remembered without more code).
void SaveWindowLayout(const QMainWindow& window);
// Restores what SaveWindowLayout kept; false when no geometry was kept.
bool RestoreWindowLayout(QMainWindow& window);

}  // namespace korvelin
