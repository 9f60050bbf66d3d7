#include "BusyIndicator.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "StatusProgress.h"

namespace korvelin {

namespace {
const QString kCaptionStart = kWindowTitle + QLatin1Char(' ');
// Events are processed at most this often: Tick comes every few thousand
// loop steps, which can be far more often than a repaint is worth.
constexpr qint64 kEventsEveryMs = 25;
}  // namespace

TBusyIndicator::TBusyIndicator(QWidget* window)
    : QObject(window),
      FWindow(window),
      FWorkArea(window),
      FCancelKey(new QShortcut(QKeySequence(Qt::Key_Escape), window)),
      FTimer(new QTimer(this)),
      FBusyCaption(kCaptionStart) {
  FTimer->setObjectName(QStringLiteral("Timer1"));
  FTimer->setInterval(50);
  connect(FTimer, &QTimer::timeout, this, &TBusyIndicator::Timer1Timer);
  // Esc means "stop" only while a command runs.
  FCancelKey->setEnabled(false);
  connect(FCancelKey, &QShortcut::activated, this, &TBusyIndicator::Cancel);
}

void TBusyIndicator::SetWorkArea(QWidget* workArea) { FWorkArea = workArea; }

void TBusyIndicator::SetStatus(QStatusBar* bar, TStatusProgress* progress) {
  FStatusBar = bar;
  FProgress = progress;
  FStatusBar->setVisible(false);
  connect(FProgress->btnBusyCancel, &QPushButton::clicked, this, &TBusyIndicator::Cancel);
}

void TBusyIndicator::Enter() {
  if (FDepth++ > 0) return;
  ResetCancel();  // a request belongs to the command it was made in
  FFocus = FWindow->focusWidget();
  FWorkArea->setEnabled(false);
  FCancelKey->setEnabled(true);
  if (FProgress) FProgress->Reset();
  FTimer->start();
  FSinceEnter.start();
  FSinceEvents.invalidate();
  ShowStatusWhenDue();
}

void TBusyIndicator::Leave() {
  if (FDepth == 0 || --FDepth > 0) return;
  FTimer->stop();
  FCancelKey->setEnabled(false);
  if (FStatusBar) FStatusBar->setVisible(false);
  FWindow->setWindowTitle(kWindowTitle);
  FWorkArea->setEnabled(true);
  // Disabling took the focus away; a control that is still there gets it back.
  if (FFocus && FFocus->isVisible() && FFocus->isEnabled() && FWindow->focusWidget() == nullptr)
    FFocus->setFocus(Qt::OtherFocusReason);
  FFocus = nullptr;
}

void TBusyIndicator::ResetCaption() { FBusyCaption = kCaptionStart; }

void TBusyIndicator::Timer1Timer() {
  FBusyCaption += QChar(0x25A0);
  QFont font = FWindow->font();
  font.setPointSize(11);
  if (QFontMetrics(font).horizontalAdvance(FBusyCaption) > FWindow->width() - 75) FBusyCaption = kCaptionStart;
  FWindow->setWindowTitle(FBusyCaption);
  ShowStatusWhenDue();
}

void TBusyIndicator::ShowStatusWhenDue() {
  if (FStatusBar == nullptr || FDepth == 0 || FStatusBar->isVisible()) return;
  if (FSinceEnter.elapsed() >= FStatusDelayMs) FStatusBar->setVisible(true);
}

void TBusyIndicator::Cancel() {
  if (FDepth == 0 || CancelRequested()) return;
  RequestCancel();
  if (FProgress) FProgress->Stopping();
}

void TBusyIndicator::Begin(std::string_view task, int64_t total) {
  if (FProgress && FDepth > 0) FProgress->Begin(QString::fromUtf8(task.data(), static_cast<qsizetype>(task.size())), total);
}

void TBusyIndicator::Tick(int64_t done) {
  // Outside the bracket the window is enabled: processing events there would
  // let a second command start inside the first.
  if (FDepth == 0) return;
  if (FSinceEvents.isValid() && FSinceEvents.elapsed() < kEventsEveryMs) return;
  if (FProgress) FProgress->Progress(done);
  ShowStatusWhenDue();
  // The work area is disabled, so user input there is dropped; what runs
  // here is painting, the title timer and the status bar's Cancel button.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  FSinceEvents.start();
}

}  // namespace korvelin
