#pragma once
// The Keyness tab: the N-gram list of the N-gram List tab compared with a
// reference word list loaded from a file, by log-likelihood or chi-square;
// both corpus sizes, the keywords in a list view that asks for rows as it
// paints them, narrowed by a minimum value or a pattern, sorted by a click
// on a column head and saved; a keyword's concordance on the N-gram List
// tab. It also builds the Keyness group of the Settings tab.
//
// The comparison copies the terms of the N-gram list when the "Keyness"
// button makes it, so a later filter or sort of that list leaves its rows
// and their concordances as they were; file counts are read from the list
// as rows are painted, so a later save with distribution shows them. The
// hits of a keyword are read from the list itself too, so whenever the
// window discards the list (a new count, a collocation count that builds its
// own, a new corpus) the tab lets go of its comparison first.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "keyness/Keyness.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;

namespace korvelin {

class TFilterPanel;
class TListModel;
class TNumericEdit;
class TfrmMain;

class TKeynessTab : public QWidget {
  Q_OBJECT

 public:
  explicit TKeynessTab(TfrmMain& frm);
  ~TKeynessTab() override;

  // This tab's part of ResetWindow (the tab hidden).
  void Reset();
  // The comparison freed, the list and the reference list emptied.
  void ResetTab();
  TKeyness* Keyness() const { return FKeyness.get(); }
  TListModel* Model() const { return FModel; }

  // Handlers.
  void btnWlKeynessClick();
  void btnKnLoadListClick();
  void edtRefCorpusSizeChange();
  void edtRefCorpusSizeDblClick();
  void btnKnCountClick();
  void lsvKnColumnClick(int column);
  void lsvKnDblClick(const QModelIndex& index);
  void btnKnFilterClick();
  void btnKnSaveClick();
  // The N-gram list was given file counts, or "Save Distribution" changed:
  // the keywords in view gain or lose their "File Count" column.
  void FileCountsChanged();
  // The value filter's columns: "File Count" (when file counts are shown),
  // "Freq.", "Ref-Freq.", the measure; none chosen, the value filter in view.
  void RefillFilterColumns();

  // The tab.
  QComboBox* cbCorpusSize;
  TNumericEdit* edtRefCorpusSize;
  QLabel* lbKnRefList;
  QPushButton* btnKnLoadList;
  QPushButton* btnKnCount;
  QTableView* lsvKn;
  TFilterPanel* plKnFilter;
  QLabel* lbKnInfo;
  QPushButton* btnKnSave;

  // The Keyness group of the Settings tab.
  QComboBox* cbKnMode;
  QCheckBox* cbxKnCase;
  QCheckBox* cbxKnFilterPunc;
  QCheckBox* cbxKnFilterNum;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void BuildSettings();
  void Connect();
  // The list emptied and disabled, the filter hidden, nothing to save.
  void ClearList();
  // The list in view again after a count (new columns), a filter or a sort.
  void ShowList(bool newColumns);
  bool FileCountsShown() const;
  QString MeasureLabel() const;
  TKeynessSettings CountSettings() const;
  // The reference size box: the loaded size as its hint, its text red and
  // "Count" disabled while the typed size is below it.
  void SetRefSizeBox(int64_t loaded);
  // The reference file's name in its label, as much as fits.
  void ShowRefName();

  TfrmMain& frm;
  TListModel* FModel;
  // The sort key of the order shown (a count sorts by the measure): a filter
  // that starts from every term again gives its rows in that order.
  uint8_t FSortKey = 4;
  std::unique_ptr<TKeyness> FKeyness;
  // The reference file (its path, as the label's hint) and the size it
  // loaded with; 0 while none is loaded.
  QString FRefPath;
  int64_t FRefHint = 0;
  // The measure label the list was counted with (its last column).
  QString FCountedLabel;
};

}  // namespace korvelin
