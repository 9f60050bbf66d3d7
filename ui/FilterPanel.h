#pragma once
// The filter panel beside a result list (N-gram list, collocates, keywords):
// "by Value" with a column and a minimum, or "by Regex" with a pattern,
// "Case" and "Exclude"; "Loop" to narrow the list in view instead of the
// whole list; "Filter" enabled only when there is something to filter by.
// The panel is the container (pl<Tab>Filter); its controls are named after
// the tab's prefix (cb<Tab>FilterMode, edt<Tab>FilterMin, ...). The tab
// runs the filter itself and says which columns the value filter offers.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "foundation/CodePage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvelin {

class TNumericEdit;
class TfrmMain;

class TFilterPanel : public QWidget {
 public:
  // prefix: "Wl", "Kn", "Col". refillTypes fills the column list again
  // when the mode returns to "by Value" (null: the list stays); fourDecimals
  // says whether the chosen column takes a minimum with four decimals.
  TFilterPanel(TfrmMain& frm, const QString& prefix, std::function<void()> refillTypes,
               std::function<bool()> fourDecimals);

  // Controls back to their first state (Loop kept), the value filter in
  // view, "Filter" disabled.
  void Reset();
  // The value filter (true) or the pattern filter in view, the mode combo
  // agreeing; Ctrl+F goes to the box in view.
  void ShowValueFilter(bool value);
  bool ByRegex() const;
  // The trimmed pattern in the corpus code page. Terms of a list are shown
  // and matched as they are stored (raw Chinese without spaces between its
  // characters), so the pattern is taken as typed.
  std::string Pattern(TCodePage codePage) const;
  float Minimum() const;

  // Handlers.
  void cbFilterModeChange();
  void cbFilterTypeChange();
  void edtFilterMinChange();
  void edtFilterMinKeyPress();
  void edtFilterExprChange();
  void edtFilterExprKeyPress();
  void cbxFilterExcludeClick();

  QComboBox* cbFilterMode;
  QWidget* plValueFilter;
  QComboBox* cbFilterType;
  TNumericEdit* edtFilterMin;
  QWidget* plExprFilter;
  QCheckBox* cbxFilterCase;
  QCheckBox* cbxFilterExclude;
  QLineEdit* edtFilterExpr;
  QCheckBox* cbxFilterLoop;
  QPushButton* btnFilter;

 private:
  std::function<void()> FRefillTypes;
  std::function<bool()> FFourDecimals;
};

}  // namespace korvelin
