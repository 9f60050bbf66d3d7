#pragma once
// The status bar's part while a command runs: what the engine is doing, how
// far it has come, and a button that stops it.
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvelin {

class TStatusProgress : public QWidget {
  Q_OBJECT

 public:
  explicit TStatusProgress(QWidget* parent = nullptr);

  // A new piece of work: its name and its number of steps (0: unknown, the
  // bar then only shows that something runs).
  void Begin(const QString& task, int64_t total);
  void Progress(int64_t done);
  // Ready for the next command: nothing named, the button usable.
  void Reset();
  // The button was pressed or Esc typed: the work is being stopped.
  void Stopping();

  QLabel* lbBusyTask;
  QProgressBar* pbBusy;
  QPushButton* btnBusyCancel;

 private:
  int64_t FTotal = 0;
};

}  // namespace korvelin
