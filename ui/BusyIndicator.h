#pragma once
// The busy bracket of long commands: the window's work area is disabled, its
// title grows a bar of squares on a 50 ms timer, and the engine's long loops
// reach the hook, which lets the window process its events (repaint, timer)
// now and then and shows in the status bar what runs and how far it has
// come, with a Cancel button (and Esc) that asks the running loop to stop.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "foundation/Progress.h"

class QShortcut;
class QStatusBar;
class QTimer;
class QWidget;

namespace korvelin {

class TStatusProgress;

inline const QString kAppTitle = QStringLiteral("Zentrik Korvelin 1.0");
inline const QString kWindowTitle = QStringLiteral("Zentrik Korvelin 1.0 beta 20");

class TBusyIndicator : public QObject, public TProgressHook {
  Q_OBJECT

 public:
  explicit TBusyIndicator(QWidget* window);

  // What is disabled while a command runs (the window until this is set),
  // and the status bar that shows the progress and the Cancel button. The
  // status bar stays usable, so it lies outside the work area.
  void SetWorkArea(QWidget* workArea);
  void SetStatus(QStatusBar* bar, TStatusProgress* progress);
  // The status bar appears once a command has run this long, so a short
  // one does not make the window jump.
  void SetStatusDelay(int ms) { FStatusDelayMs = ms; }

  // Brackets nest; only the outermost disables and restores the window.
  void Enter();
  void Leave();
  bool Busy() const { return FDepth > 0; }

  // The title while a command runs. It keeps growing from one command to the
  // next; only ResetCaption starts it again.
  const QString& BusyCaption() const { return FBusyCaption; }
  void ResetCaption();

  QTimer* Timer1() const { return FTimer; }
  // One tick of Timer1: one more square, back to the start at the window's edge.
  void Timer1Timer();

  // Asks the running command to stop (the Cancel button and Esc).
  void Cancel();

  void Begin(std::string_view task, int64_t total) override;
  void Tick(int64_t done) override;

 private:
  void ShowStatusWhenDue();

  QWidget* FWindow;
  QWidget* FWorkArea;
  QStatusBar* FStatusBar = nullptr;
  TStatusProgress* FProgress = nullptr;
  QShortcut* FCancelKey;
  QTimer* FTimer;
  QString FBusyCaption;
  int FDepth = 0;
  int FStatusDelayMs = 300;
  QElapsedTimer FSinceEnter;
  QElapsedTimer FSinceEvents;
  // Where the keyboard was when the command started; it goes back there.
  QPointer<QWidget> FFocus;
};

// Enters the bracket for its lifetime, so an error leaves it too.
class TBusyScope {
 public:
  explicit TBusyScope(TBusyIndicator& busy) : FBusy(busy) { FBusy.Enter(); }
  ~TBusyScope() { FBusy.Leave(); }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TBusyIndicator& FBusy;
};

}  // namespace korvelin
