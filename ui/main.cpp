// korvelin: the desktop window. The program folder is the folder of the
// executable. "korvelin FOLDER" opens the window with FOLDER loaded as
// "Load Corpus" loads a chosen folder.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "MainWindow.h"

int main(int argc, char** argv) {
  // The web views share their GL context with the window.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvelin"));
  // Qt has taken its own options out of the arguments by now.
  const QStringList args = QCoreApplication::arguments().mid(1);
  const char* usage = "Usage: korvelin [FOLDER]\n  Opens the window; with FOLDER, loads that corpus folder.\n";
  if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1Char('-')))) {
    std::fputs(usage, stderr);
    return 2;
  }
  korvelin::TfrmMain window;
  window.ShowAtStart();
  // Loaded once the window is on the screen, so the user sees it work.
  if (!args.isEmpty()) QTimer::singleShot(0, &window, [&window, folder = args[0]] { window.OpenCorpus(folder); });
  return QApplication::exec();
}
