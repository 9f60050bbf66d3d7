#pragma once
// The Collocation & Colligation tab: the collocates (or, on tags and POS
// categories, colligates) of the Concordance tab's hits within a left and a
// right span, counted as N-token grams with their corpus frequencies from
// the cached N-gram list, or one row per expression of a regex list; scored
// by the measure of the settings, listed in a view that asks for rows as it
// paints them, narrowed by a minimum value or a pattern, sorted by a click on
// a column head, saved; the concordance of a double-clicked collocate, the
// collocate highlighted in its window, in the pane below. It also builds the
// Collocation & Colligation group of the Settings tab. The counter belongs
// to the window.
#include <QString>
#include <QWidget>
#include <memory>

#include "collocation/Collocation.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QMouseEvent;
class QPushButton;
class QSplitter;
class QTableView;

namespace korvelin {

class TBrowserView;
class TFilterPanel;
class TItemConcordance;
class TListModel;
class TfrmMain;

class TCollocationTab : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 100;

  explicit TCollocationTab(TfrmMain& frm);
  ~TCollocationTab() override;

  // This tab's part of ResetWindow, and of the settings it owns.
  void Reset();
  // Frees the counter and empties the list, the filter and the lower pane
  // (the start of every count; the Concordance tab's new results).
  void ClearResults();
  TListModel* Model() const { return FModel; }
  // The settings of a count, from the controls.
  TCollocationSettings CountSettings() const;
  // The label of a measure's position in the measure list.
  static QString MeasureLabel(int position);
  // The measure number of a position in the measure list.
  static uint8_t MeasureOfPosition(int position);

  // "Coll." of the Concordance and Statistics tabs: the count with the
  // concordance's centre mode for the data type.
  void CountFor(const QString& dataType);

  // Handlers.
  void btnColCountClick();
  void cbColModeChange();
  void cbColSpanChange();
  void cbxColByExprClick();
  void btnColLoadSearchListClick();
  void btnColFilterClick();
  void lsvColColumnClick(int column);
  void lsvColDblClick(const QModelIndex& index);
  void cbColItemPageChange();
  void wbColLinesBeforeNavigate2(const QString& target);
  void btnColSaveClick();
  // The Concordance tab's spans bound these: each offers 0 to its span, and
  // no more than the concordance in view was cut with.
  void ConcLeftSpanChange();
  void ConcRightSpanChange();
  // The span lists bounded again (a new concordance may be cut wider or
  // narrower), each keeping its choice where it still can be counted.
  void RefreshSpanBounds();

  // The tab.
  QWidget* plColCount;
  QComboBox* cbColDataType;
  QComboBox* cbColLeftSpan;
  QComboBox* cbColRightSpan;
  QComboBox* cbColNLen;
  QPushButton* btnColCount;
  QCheckBox* cbxColByExpr;
  QWidget* plColLoadExpr;
  QLabel* lbColSpanInfo;
  QLineEdit* edtColBatchInfo;
  QPushButton* btnColLoadSearchList;
  QWidget* plCol;
  QSplitter* SplitterCol;
  QTableView* lsvCol;
  QWidget* plColLines;
  TBrowserView* wbColLines;
  // Its controls are named cbColFilterMode, edtColFilterMin, btnColFilter, ...
  TFilterPanel* plColFilter;
  QWidget* plColInfo;
  QComboBox* cbColItemPage;
  QLabel* lbColInfo;
  QLabel* lbColPageInfo;
  QPushButton* btnColSave;

  // The Collocation & Colligation group of the Settings tab.
  QComboBox* cbColMode;
  QCheckBox* cbxColCase;
  QCheckBox* cbxColSpan;
  QCheckBox* cbxColFilterPunc;
  QCheckBox* cbxColFilterNum;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void BuildWidgets();
  void BuildSettings();
  void Connect();
  void ShowList(bool newColumns);
  void ShowInfo();
  void FillFilterTypes();
  void UpdateCountEnabled();
  // The widest span of a side that can be counted: the Concordance tab's
  // span, and no more than the concordance in view was cut with.
  int SpanBound(bool left) const;
  void CollapseLines();
  void ShowLines();
  QString Term(int r) const;
  // The collocate's pattern as the concordance highlights it.
  std::string CollocatePattern(const std::string& term, bool& ok);

  TfrmMain& frm;
  TListModel* FModel;
  // The sort key of the order shown (a count sorts by the score): a filter
  // that starts from all rows again gives them in that order.
  uint8_t FSortKey = 3;
  std::unique_ptr<TItemConcordance> FItemHits;
  // What the last count was made with: its measure label and data type.
  QString FCountMeasure;
  QString FCountDataType;
  std::string FPattern;
};

}  // namespace korvelin
