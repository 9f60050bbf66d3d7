/*
 * Sets up a QDoubleSpinBox as a bare right-aligned number field. It turns Return or Enter into a
 * returnPressed signal after committing the typed text.
 */
#include "NumericEdit.h"

#include <QKeyEvent>
#include <limits>

namespace korvelin {

TNumericEdit::TNumericEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setDecimals(0);
  // The floor of 0 is why a typed minus is refused; the ceiling is the largest int.
  setRange(0, std::numeric_limits<int>::max());
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setAccelerated(false);
  // An out-of-range entry is corrected to the nearest bound instead of being reverted.
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

void TNumericEdit::SetFourDecimals(bool on) { setDecimals(on ? 4 : 0); }

void TNumericEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The typed text becomes the value before the command reads it.
    interpretText();
    emit returnPressed();
    // The key is not passed on, so the base class does not also handle Enter.
    return;
  }
  QDoubleSpinBox::keyPressEvent(event);
}

}  // namespace korvelin
