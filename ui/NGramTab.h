#pragma once
// The N-gram List tab: the N-gram frequency list of the whole corpus for a
// data type, a length and a case rule, shown with its three totals rows in a
// list view that asks for rows as it paints them; narrowed by a minimum value
// or a pattern, sorted by a click on a column head, saved with or without the
// distribution; the concordance of a double-clicked N-gram in the pane
// below. It also builds the N-gram List group of the Settings tab. The list,
// its enumeration and the display of its concordances belong to the window.
#include <QString>
#include <QWidget>
#include <memory>

#include "foundation/Types.h"
#include "statistics/StatSettings.h"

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

class TNGramTab : public QWidget {
  Q_OBJECT

 public:
  // The totals rows above the items: Size, Hit(s), Item(s).
  static constexpr int kTotalsRows = 3;

  explicit TNGramTab(TfrmMain& frm);
  ~TNGramTab() override;

  // This tab's part of ResetWindow, and of the settings it owns.
  void Reset();
  // Discards the list and returns the tab to its state before a count.
  void ResetTab();
  TListModel* Model() const { return FModel; }
  // The exclusion and the other settings of a count, from the controls.
  TNGramListSettings CountSettings() const;

  // Handlers.
  void btnWlCountClick();
  void lsvWLColumnClick(int column);
  void lsvWLDblClick(const QModelIndex& index);
  void cbWlItemPageChange();
  void wbWlLinesBeforeNavigate2(const QString& target);
  void btnWlFilterClick();
  void cbxWlShowDistClick();
  void btnWlSaveClick();
  // The concordance of an item's hits in the pane below the list, which
  // opens at share of the list panel's height when it is closed; the Keyness
  // tab shows a keyword's hits here too. False, with the pane closed, for no
  // hits.
  bool ShowItemHits(TIntArr hits, double share);
  // The filter types: "Freq.", and with "Save Distribution" and a list that
  // has file groups, "File Count", "TF-IDF" and each group's frequency.
  void RefillFilterTypes();

  // The tab.
  QComboBox* cbWLDataType;
  QComboBox* cbWLNLen;
  QPushButton* btnWlCount;
  QWidget* plWl;
  QSplitter* splWl;
  QTableView* lsvWL;
  QWidget* plWlLines;
  TBrowserView* wbWlLines;
  // The filter beside the list (plWlFilter, cbWlFilterMode, ...).
  TFilterPanel* plWlFilter;
  QWidget* plWlInfo;
  QLabel* lbWlPageInfo;
  QComboBox* cbWlItemPage;
  QPushButton* btnWlKeyness;
  QCheckBox* cbxWlShowDist;
  QPushButton* btnWlSave;

  // The N-gram List group of the Settings tab.
  QCheckBox* cbxWlCase;
  QCheckBox* cbxWLFilterPunc;
  QCheckBox* cbxWLFilterNum;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void BuildWidgets();
  void BuildSettings();
  void Connect();
  // The window is about to free the list: nothing here may read it after.
  void ListDiscarded();
  // The list in view again after a count, a filter or a sort.
  void ShowList(bool newColumns);
  void SetKeynessEnabled(bool on);
  void CollapseLines();
  void OpenLines(double share);
  void ClearLinesInfo();
  QString Term(int32_t item) const;

  TfrmMain& frm;
  TListModel* FModel;
  // The sort key of the order shown (a count sorts by frequency): a filter
  // that starts from the whole list again gives its rows in that order.
  uint8_t FSortKey = 1;
  std::unique_ptr<TItemConcordance> FItemHits;
};

}  // namespace korvelin
