#include "WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>

namespace korvelin {

namespace {

bool Guarded(QObject* o) { return qobject_cast<QComboBox*>(o) != nullptr || qobject_cast<QAbstractSpinBox*>(o) != nullptr; }

}  // namespace

TWheelGuard::TWheelGuard(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool TWheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish && Guarded(watched)) {
    // A control with wheel focus takes the focus from the wheel itself,
    // before any filter sees the turn.
    auto* w = static_cast<QWidget*>(watched);
    if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    return false;
  }
  if (event->type() != QEvent::Wheel || !Guarded(watched)) return false;
  auto* control = static_cast<QWidget*>(watched);
  if (control->hasFocus()) return false;
  // Hand the turn to the nearest scrolled view around the control.
  auto* wheel = static_cast<QWheelEvent*>(event);
  for (QWidget* p = control->parentWidget(); p != nullptr; p = p->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(p);
    if (area == nullptr) continue;
    QWidget* viewport = area->viewport();
    const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
    QWheelEvent turn(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                     wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
    QCoreApplication::sendEvent(viewport, &turn);
    return true;
  }
  // Nothing to scroll: the turn is dropped.
  return true;
}

}  // namespace korvelin
