/*
 * Small helpers that the tabs call on their controls: enabling or resetting a panel's direct
 * children, edge-to-edge and splitter layouts, text colours, and filling number and page combos.
 * SetUpPageCombo gives a page combo its own TPageRangeModel once and disables the combo.
 * FillPageCombo later resets that model's row count and selects the first page. An item's text is
 * only formatted when the combo's view asks for that row. The reset and enable helpers touch only
 * direct children, and ResetFilterPanel also goes down into bare QWidget and QFrame containers.
 */
#include "ControlHelpers.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QListView>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "GroupBar.h"
#include "Paging.h"
#include "foundation/Helpers.h"

namespace korvelin {

namespace {

template <typename T>
QList<T*> DirectChildren(QWidget* container) {
  // Direct children only, so the inner line edit or list view of a combo box is never reached
  // here.
  return container->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
}

// Plain panels only: composite controls (a combo's own line edit) are not
// reset piece by piece.
bool IsPanel(const QWidget* w) {
  // The class must match exactly, not by inheritance: a QLabel derives from QFrame but has its own
  // meta-object, so it is not taken as a container.
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

// Minimum page-combo width in characters; FillPageCombo raises it when the last item is longer.
constexpr int kPageComboLength = 9;

// The items of a page combo, made as the combo asks for them: the pages of a
// million rows cost nothing until they are shown.
class TPageRangeModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void SetRows(int64_t total, int64_t perPage) {
    // One reset around all three fields, so attached views drop every row and ask again; nothing
    // is stored per row.
    beginResetModel();
    FCount = PageRangeCount(total, perPage);
    FTotal = total;
    FPerPage = perPage;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A flat list: a valid parent index has no children.
    return parent.isValid() ? 0 : static_cast<int>(FCount);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Rows past FCount and roles other than display and edit give an empty QVariant; the text is
    // formatted again on each call, not cached.
    if (!index.isValid() || index.row() >= FCount || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return QString::fromStdString(PageRangeItem(index.row(), FTotal, FPerPage));
  }
  // The combo's clear(): all items go at once.
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override {
    // Only removing every row starting at row 0 is accepted, which is the combo's clear(); a
    // partial removal returns false and leaves the count as it was.
    if (parent.isValid() || row != 0 || count != FCount) return false;
    beginResetModel();
    FCount = 0;
    endResetModel();
    return true;
  }

 private:
  int64_t FCount = 0, FTotal = 0, FPerPage = 1;
};

TPageRangeModel& PageRangeModelOf(QComboBox* combo) {
  // A model already on the combo is reused, so SetUpPageCombo and later FillPageCombo calls share
  // one; the combo is its parent.
  if (auto* model = dynamic_cast<TPageRangeModel*>(combo->model())) return *model;
  auto* model = new TPageRangeModel(combo);
  combo->setModel(model);
  // Its list shows millions of items without measuring each.
  if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
  return *model;
}

}  // namespace

void SetPanelEnabled(QWidget* container, bool enabled) {
  container->setEnabled(enabled);
  // Each child is set explicitly as well, so a child that was disabled on its own is enabled again
  // along with the panel.
  for (QWidget* child : DirectChildren<QWidget>(container)) child->setEnabled(enabled);
}

void ClearCombos(QWidget* container) {
  for (QComboBox* combo : DirectChildren<QComboBox>(container)) combo->clear();
}

void ResetFilterPanel(QWidget* container) {
  for (QWidget* child : DirectChildren<QWidget>(container)) {
    // Spin boxes are caught before the IsPanel test and go to 0; a widget that matches no branch
    // and is not a bare panel is left as it is.
    if (auto* edit = qobject_cast<QLineEdit*>(child)) {
      edit->clear();
    } else if (auto* spin = qobject_cast<QSpinBox*>(child)) {
      spin->setValue(0);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(child)) {
      dspin->setValue(0.0);
    } else if (auto* check = qobject_cast<QCheckBox*>(child)) {
      // The whole caption must equal "Loop" for the box to keep its state.
      if (check->text() != QLatin1String("Loop")) check->setChecked(false);
    } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
      // An empty combo is skipped, since it has no item 0 to select.
      if (combo->count() > 0) combo->setCurrentIndex(0);
    } else if (IsPanel(child)) {
      ResetFilterPanel(child);
    }
  }
}

bool FillPageCombo(QComboBox* combo, int64_t total, int64_t perPage) {
  const int64_t count = PageRangeCount(total, perPage);
  // No page range: returns before the combo is touched, so its old items and its selection stay.
  if (count == 0) return false;
  TPageRangeModel& model = PageRangeModelOf(combo);
  model.SetRows(total, perPage);
  // As wide as its longest item, the last; a letter is wider than a digit.
  const auto longest = static_cast<int>(PageRangeItem(count - 1, total, perPage).size());
  combo->setMinimumContentsLength(std::max(kPageComboLength, longest));
  combo->setCurrentIndex(0);
  return true;
}

QWidget* FillPanel(QWidget* panel, QWidget* child) {
  auto* box = new QVBoxLayout(panel);
  // Zero margins so the child fills the panel; the panel must not already have a layout.
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(child);
  return child;
}

void SplitPanel(QWidget* panel, QSplitter* splitter, QWidget* top, QWidget* bottom) {
  // Stretch 1 on the top and the default 0 on the bottom give every resize to the top, and either
  // pane can be dragged shut.
  splitter->setChildrenCollapsible(true);
  splitter->addWidget(top);
  splitter->addWidget(bottom);
  splitter->setStretchFactor(0, 1);
  FillPanel(panel, splitter);
}

void SetUpPageCombo(QComboBox* combo) {
  // Sized by its longest item, which FillPageCombo knows, rather than by
  // measuring every item as a combo sized to its contents does.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(kPageComboLength);
  // The lazy model is installed now, so each later fill only resets its rows.
  PageRangeModelOf(combo);
  combo->setEnabled(false);
}

void SetTextColour(QLineEdit* edit, const QColor& colour) {
  // The whole palette is copied, changed in one role and set back, so the edit's other colours
  // stay.
  QPalette p = edit->palette();
  p.setColor(QPalette::Text, colour);
  edit->setPalette(p);
}

void SetButtonTextColour(QAbstractButton* button, const QColor& colour) {
  QPalette p = button->palette();
  // The Disabled group is left alone, so a disabled button keeps the style's grey.
  p.setColor(QPalette::Active, QPalette::ButtonText, colour);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
  button->setPalette(p);
}

void SetGroupsOpened(TGroupBar* bar, bool opened) {
  for (TGroup* group : bar->Groups()) group->SetOpened(opened);
}

void FillNumberCombo(QComboBox* combo, int lo, int hi, int index) {
  // Every check runs before clear(). For example, lo 1 and hi 5 give the items 1 to 5 and allow
  // index 0 to 4.
  CheckRange("TfrmMain", lo, 0, 10);
  CheckRange("TfrmMain", hi, 0, 10);
  CheckRange("TfrmMain", index, 0, hi - lo);
  CheckRange("TfrmMain", lo, 0, hi);
  combo->clear();
  for (int i = lo; i <= hi; ++i) combo->addItem(QString::number(i));
  combo->setCurrentIndex(index);
}

std::pair<int, int> ReadSpans(const QComboBox* left, const QComboBox* right) {
  // Left span first, then right; each value is cast to int.
  return {static_cast<int>(StrToInt(left->currentText().toStdString())),
          static_cast<int>(StrToInt(right->currentText().toStdString()))};
}

}  // namespace korvelin
