/*
 * Serves a table of head rows over body rows without storing any body data: rowCount is the
 * head-row count plus FBodyRows, and data asks the column's Text, ColourOf and the muted predicate
 * for body row r each time the view asks for a cell. Show replaces the columns and head rows and
 * drops the muted predicate, while Refresh keeps the columns and the predicate and swaps only the
 * head rows and the count; both reset the model. SetUpListView and ApplyColumnWidths prepare a
 * QTableView for such a model.
 */
#include "ListModel.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace korvelin {

TListModel::TListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TListModel::Show(std::vector<TColumn> columns, std::vector<THeadRow> head, int bodyRows) {
  beginResetModel();
  FColumns = std::move(columns);
  FHead = std::move(head);
  // A negative count is taken as no body rows, so rowCount never falls below the head-row count.
  FBodyRows = std::max(bodyRows, 0);
  FMuted = nullptr;
  endResetModel();
}

// Keeps the columns and the muted predicate, so the predicate must still fit the new numbering of
// body rows.
void TListModel::Refresh(std::vector<THeadRow> head, int bodyRows) {
  beginResetModel();
  FHead = std::move(head);
  FBodyRows = std::max(bodyRows, 0);
  endResetModel();
}

void TListModel::Clear() { Show({}, {}, 0); }

int TListModel::rowCount(const QModelIndex& parent) const {
  // With no columns the list has no rows at all, even if head rows or a body count were given; a
  // valid parent is a child of a cell, which a flat table never has.
  return parent.isValid() || FColumns.empty() ? 0 : HeadRowCount() + FBodyRows;
}

int TListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QString TListModel::Text(int modelRow, int column) const {
  // Out-of-range cells give an empty string, as does a head row with fewer Cells than columns
  // (QStringList::value) and any body cell of a column without Text.
  if (column < 0 || column >= columnCount() || modelRow < 0 || modelRow >= rowCount()) return {};
  const int body = BodyRow(modelRow);
  if (body < 0) return FHead[static_cast<size_t>(modelRow)].Cells.value(column);
  const TColumn& c = FColumns[static_cast<size_t>(column)];
  return c.Text ? c.Text(body) : QString();
}

QVariant TListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const TColumn& c = FColumns[static_cast<size_t>(index.column())];
  const bool head = index.row() < HeadRowCount();
  // With 2 head rows, model row 5 is body row 3, and 3 is what FMuted, ColourOf and Text receive.
  const bool muted = !head && FMuted && FMuted(BodyRow(index.row()));
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(c.Alignment);
    case Qt::BackgroundRole:
      if (head) return QBrush(FHead[static_cast<size_t>(index.row())].Background);
      return QBrush(Qt::white);
    case Qt::ForegroundRole:
      if (head) return QBrush(FHead[static_cast<size_t>(index.row())].Colour);
      // Muted grey wins over a column's per-row and fixed colours, so a muted row is grey even
      // where ColourOf gives a colour.
      if (muted) return QBrush(kMutedColour);
      if (c.ColourOf) return QBrush(c.ColourOf(BodyRow(index.row())));
      if (c.Colour.isValid()) return QBrush(c.Colour);
      return QBrush(Qt::black);
    case Qt::FontRole:
      // Muted rows drop a column's Bold, but head rows are always bold; an empty variant leaves
      // the view's own font.
      if (head || (c.Bold && !muted)) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return FColumns[static_cast<size_t>(section)].Caption;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(FColumns[static_cast<size_t>(section)].Alignment);
  return {};
}

void SetUpListView(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->setShowGrid(false);
  view->verticalHeader()->setVisible(false);
  // Fixed row heights: the view places any row without measuring the rows
  // above it.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font's line height plus 6 pixels, so a 16-pixel font gives rows of 22.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->horizontalHeader()->setSectionsClickable(true);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setStretchLastSection(false);
}

void ApplyColumnWidths(QTableView* view, const TListModel& model) {
  // Widths go by column index, so this belongs after Show has set the columns the view shows.
  for (int i = 0; i < static_cast<int>(model.Columns().size()); ++i)
    view->setColumnWidth(i, model.Columns()[static_cast<size_t>(i)].Width);
}

}  // namespace korvelin
