#include "StatusProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace korvelin {

namespace {
// The bar counts in thousandths, so that step counts past the range of an
// int fit.
constexpr int kBarSteps = 1000;
}  // namespace

TStatusProgress::TStatusProgress(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("plBusy"));
  lbBusyTask = new QLabel;
  lbBusyTask->setObjectName(QStringLiteral("lbBusyTask"));
  pbBusy = new QProgressBar;
  pbBusy->setObjectName(QStringLiteral("pbBusy"));
  pbBusy->setMinimumWidth(220);
  pbBusy->setMaximumWidth(360);
  btnBusyCancel = new QPushButton(QStringLiteral("Cancel"));
  btnBusyCancel->setObjectName(QStringLiteral("btnBusyCancel"));
  btnBusyCancel->setToolTip(QStringLiteral("Stop the command (Esc)"));
  // The keyboard stops it with Esc; the button takes no focus from the
  // control the user was in.
  btnBusyCancel->setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->addWidget(lbBusyTask, 1);
  row->addWidget(pbBusy, 1);
  row->addWidget(btnBusyCancel);
  Reset();
}

void TStatusProgress::Begin(const QString& task, int64_t total) {
  if (!btnBusyCancel->isEnabled()) return;  // stopping: the name stays
  lbBusyTask->setText(task + QStringLiteral("\u2026"));
  FTotal = total;
  pbBusy->setRange(0, total > 0 ? kBarSteps : 0);
  pbBusy->setValue(0);
}

void TStatusProgress::Progress(int64_t done) {
  if (FTotal <= 0) return;
  const int64_t value = done >= FTotal ? kBarSteps : done * kBarSteps / FTotal;
  if (value != pbBusy->value()) pbBusy->setValue(static_cast<int>(value));
}

void TStatusProgress::Reset() {
  FTotal = 0;
  lbBusyTask->setText(QStringLiteral("Working\u2026"));
  pbBusy->setRange(0, 0);
  pbBusy->setValue(0);
  btnBusyCancel->setEnabled(true);
}

void TStatusProgress::Stopping() {
  lbBusyTask->setText(QStringLiteral("Stopping\u2026"));
  btnBusyCancel->setEnabled(false);
}

}  // namespace korvelin
