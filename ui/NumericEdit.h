#pragma once
// A number box without arrows: whole numbers, or four decimals where a value
// such as TF-IDF needs them, never below 0 (a typed minus is refused), and
// Enter reported so that it can run the command the box feeds.
#include <QDoubleSpinBox>

namespace korvelin {

class TNumericEdit : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit TNumericEdit(QWidget* parent = nullptr);

  // "0" (whole numbers) or "0.0000".
  void SetFourDecimals(bool on);

 signals:
  void returnPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korvelin
