#pragma once
// A list of any length shown through a table view: a few head rows (totals)
// over the rows of an engine's view, every cell asked for when the view
// paints it. The model keeps nothing per row: its columns say how to show
// row r of the view, so a list of millions of items costs the view no more
// than the rows on the screen. Colours and weights are data roles, so the
// head rows look the same in every view and every style.
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTableView;

namespace korvelin {

class TListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct TColumn {
    QString Caption;
    int Width = 80;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Text colour and weight of the body rows; an invalid colour leaves the
    // view's own.
    QColor Colour;
    bool Bold = false;
    // The text of body row r (0-based, below the head rows).
    std::function<QString(int r)> Text;
    // When set, the text colour of body row r (a score red above 0).
    std::function<QColor(int r)> ColourOf = nullptr;
  };
  // A head row: its cells, background and text colour; always bold.
  struct THeadRow {
    QStringList Cells;
    QColor Background;
    QColor Colour;
  };

  explicit TListModel(QObject* parent = nullptr);

  // New columns, head rows and body row count: the view starts over.
  void Show(std::vector<TColumn> columns, std::vector<THeadRow> head, int bodyRows);
  // Body rows of no weight (a score of 0): those for which muted holds are
  // drawn in light grey and regular weight in every column. Show forgets it.
  void SetMutedRows(std::function<bool(int r)> muted) { FMuted = std::move(muted); }
  static inline const QColor kMutedColour = QColor(207, 207, 207);
  // The same columns over a view that has been filtered or sorted.
  void Refresh(std::vector<THeadRow> head, int bodyRows);
  // No columns and no rows.
  void Clear();

  int HeadRowCount() const { return static_cast<int>(FHead.size()); }
  int BodyRowCount() const { return FBodyRows; }
  const std::vector<TColumn>& Columns() const { return FColumns; }
  // The body row of a model row, or -1 for a head row.
  int BodyRow(int modelRow) const { return modelRow < HeadRowCount() ? -1 : modelRow - HeadRowCount(); }
  // The text of a cell as the view shows it (tests and saving read it).
  QString Text(int modelRow, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<TColumn> FColumns;
  std::vector<THeadRow> FHead;
  int FBodyRows = 0;
  std::function<bool(int r)> FMuted;
};

// A table view made for such a model: one row height for all rows (the
// view never measures rows), whole rows selected one at a time, column heads
// clickable, no row heads.
void SetUpListView(QTableView* view);
// The model's column widths on the view.
void ApplyColumnWidths(QTableView* view, const TListModel& model);

}  // namespace korvelin
