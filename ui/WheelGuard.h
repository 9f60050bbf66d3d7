#pragma once
// Combo boxes and spin boxes take the mouse wheel only when they have the
// focus. Otherwise the wheel scrolls the view they sit in, so that scrolling
// a column of settings never changes a setting that slides under the
// pointer. One filter on the application serves every such control, those
// of tabs built later included.
#include <QObject>

namespace korvelin {

class TWheelGuard : public QObject {
  Q_OBJECT

 public:
  // Installs itself on the application; it goes away with its parent.
  explicit TWheelGuard(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace korvelin
