/*
 * Builds a side panel of filter controls whose object names carry a tab prefix. It stacks two
 * sub-panels, only one of them visible: a value filter (a column combo and a minimum) and a
 * pattern filter (Case, Exclude and a pattern box), with Loop and Filter below. Handlers wired
 * through the window's OnSignal enable Filter only for a minimum above zero or a non-empty trimmed
 * pattern, and disable it again whenever the mode or the column changes. The owning tab supplies
 * two callbacks, one to refill the columns and one to pick four decimals, and it runs the filter
 * itself through ByRegex, Pattern and Minimum.
 */
#include "FilterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ControlHelpers.h"
#include "MainWindow.h"
#include "NumericEdit.h"
#include "WidgetMaker.h"

namespace korvelin {

namespace {

// cbFilterModeChange compares the combo's text with kByRegex, while ShowValueFilter sets index 0
// or 1, so the items must be added in this order.
const QString kByValue = QStringLiteral("by Value");
const QString kByRegex = QStringLiteral("by Regex");

}  // namespace

TFilterPanel::TFilterPanel(TfrmMain& frm, const QString& prefix, std::function<void()> refillTypes,
                           std::function<bool()> fourDecimals)
    : FRefillTypes(std::move(refillTypes)), FFourDecimals(std::move(fourDecimals)) {
  // With prefix "Kn" the panel is named "plKnFilter".
  setObjectName(QStringLiteral("pl") + prefix + QStringLiteral("Filter"));
  // For example, name("cb", "FilterMode") with prefix "Kn" gives "cbKnFilterMode". The lambda
  // captures prefix by reference and is used only inside the constructor.
  auto name = [&](const char* kind, const char* what) -> QString { return QLatin1String(kind) + prefix + QLatin1String(what); };
  cbFilterMode = Make<QComboBox>(name("cb", "FilterMode"));
  cbFilterMode->addItems({kByValue, kByRegex});

  plValueFilter = Make<QWidget>(name("pl", "ValueFilter"));
  cbFilterType = Make<QComboBox>(name("cb", "FilterType"));
  cbFilterType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  edtFilterMin = Make<TNumericEdit>(name("edt", "FilterMin"));
  auto* valueGrid = new QGridLayout(plValueFilter);
  valueGrid->setContentsMargins(0, 0, 0, 0);
  valueGrid->addWidget(Make<QLabel>(name("lb", "FilterData"), QStringLiteral("Data")), 0, 0);
  valueGrid->addWidget(cbFilterType, 0, 1);
  valueGrid->addWidget(Make<QLabel>(name("lb", "FilterMin"), QStringLiteral("Min.")), 1, 0);
  valueGrid->addWidget(edtFilterMin, 1, 1);
  valueGrid->setColumnStretch(1, 1);

  // Laid at the place of the value filter; one of the two is in view.
  plExprFilter = Make<QWidget>(name("pl", "ExprFilter"));
  cbxFilterCase = Make<QCheckBox>(name("cbx", "FilterCase"), QStringLiteral("Case"));
  cbxFilterExclude = Make<QCheckBox>(name("cbx", "FilterExclude"), QStringLiteral("Exclude"));
  edtFilterExpr = Make<QLineEdit>(name("edt", "FilterExpr"));
  edtFilterExpr->setMaxLength(80);
  edtFilterExpr->setClearButtonEnabled(true);
  // Blue marks an including pattern; cbxFilterExcludeClick turns it red while Exclude is checked.
  SetTextColour(edtFilterExpr, Qt::blue);
  auto* exprGrid = new QGridLayout(plExprFilter);
  exprGrid->setContentsMargins(0, 0, 0, 0);
  exprGrid->addWidget(cbxFilterCase, 0, 0);
  exprGrid->addWidget(cbxFilterExclude, 0, 1);
  exprGrid->addWidget(edtFilterExpr, 1, 0, 1, 2);
  // The panel starts in value mode, which agrees with combo index 0.
  plExprFilter->setVisible(false);

  cbxFilterLoop = Make<QCheckBox>(name("cbx", "FilterLoop"), QStringLiteral("Loop"));
  cbxFilterLoop->setChecked(true);
  btnFilter = Make<QPushButton>(name("btn", "Filter"), QStringLiteral("Filter"));
  // It stays disabled until a positive minimum or a non-empty pattern is entered.
  btnFilter->setEnabled(false);

  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(Make<QLabel>(name("lb", "FilterMode"), QStringLiteral("Filter Mode")));
  modeRow->addWidget(cbFilterMode, 1);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(cbxFilterLoop);
  runRow->addStretch(1);
  runRow->addWidget(btnFilter);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addLayout(modeRow);
  box->addWidget(plValueFilter);
  box->addWidget(plExprFilter);
  box->addLayout(runRow);
  box->addStretch(1);
  // The width is fixed, so swapping the two sub-panels never changes the panel's width.
  setFixedWidth(230);
  setVisible(false);
  // Focusing the panel focuses the minimum box; ShowValueFilter moves this proxy to the box in
  // view.
  setFocusProxy(edtFilterMin);

  auto on = [&frm, this](auto* sender, auto signal, auto handler) { frm.OnSignal(sender, signal, this, handler); };
  on(cbFilterMode, &QComboBox::activated, &TFilterPanel::cbFilterModeChange);
  on(cbFilterType, &QComboBox::activated, &TFilterPanel::cbFilterTypeChange);
  on(edtFilterMin, &TNumericEdit::valueChanged, &TFilterPanel::edtFilterMinChange);
  on(edtFilterMin, &TNumericEdit::returnPressed, &TFilterPanel::edtFilterMinKeyPress);
  on(edtFilterExpr, &QLineEdit::textChanged, &TFilterPanel::edtFilterExprChange);
  on(edtFilterExpr, &QLineEdit::returnPressed, &TFilterPanel::edtFilterExprKeyPress);
  on(cbxFilterExclude, &QCheckBox::toggled, &TFilterPanel::cbxFilterExcludeClick);
}

void TFilterPanel::Reset() {
  ResetFilterPanel(this);
  edtFilterMin->SetFourDecimals(false);
  ShowValueFilter(true);
  btnFilter->setEnabled(false);
}

void TFilterPanel::ShowValueFilter(bool value) {
  plValueFilter->setVisible(value);
  plExprFilter->setVisible(!value);
  cbFilterMode->setCurrentIndex(value ? 0 : 1);
  // Casting one branch is needed because the conditional operator's two pointer types
  // (TNumericEdit* and QLineEdit*) have no common type otherwise.
  setFocusProxy(value ? static_cast<QWidget*>(edtFilterMin) : edtFilterExpr);
}

// This uses isVisibleTo rather than isVisible, so the answer stays right while the panel itself is
// hidden.
bool TFilterPanel::ByRegex() const { return plExprFilter->isVisibleTo(this); }

std::string TFilterPanel::Pattern(TCodePage codePage) const {
  // The text is trimmed first, so "  ab " is matched as "ab".
  return Utf16ToCodePage(edtFilterExpr->text().trimmed().toStdU16String(), codePage);
}

float TFilterPanel::Minimum() const { return static_cast<float>(edtFilterMin->value()); }

void TFilterPanel::cbFilterModeChange() {
  if (cbFilterMode->currentText() == kByRegex) {
    ShowValueFilter(false);
    edtFilterExpr->setFocus();
  } else {
    ShowValueFilter(true);
    edtFilterMin->setFocus();
    // The minimum goes back to 0 for the newly filled column list.
    edtFilterMin->setValue(0);
    // A null callback leaves the column list as it is.
    if (FRefillTypes) FRefillTypes();
  }
  // After either switch, Filter stays disabled until the box in view is edited, even if it already
  // holds a pattern.
  btnFilter->setEnabled(false);
}

void TFilterPanel::cbFilterTypeChange() {
  // An empty callback counts as false, giving no four decimals.
  edtFilterMin->SetFourDecimals(FFourDecimals && FFourDecimals());
  edtFilterMin->setValue(0);
  btnFilter->setEnabled(false);
}

// A minimum of 0 or below disables Filter.
void TFilterPanel::edtFilterMinChange() { btnFilter->setEnabled(edtFilterMin->value() > 0); }

void TFilterPanel::edtFilterMinKeyPress() {
  // This applies the same rule as edtFilterMinChange, so Enter with 0 does nothing.
  if (edtFilterMin->value() > 0) btnFilter->click();
}

void TFilterPanel::edtFilterExprChange() { btnFilter->setEnabled(!edtFilterExpr->text().trimmed().isEmpty()); }

void TFilterPanel::edtFilterExprKeyPress() {
  // This follows the button's state, so Enter after a mode switch does nothing until the pattern
  // is edited.
  if (btnFilter->isEnabled()) btnFilter->click();
}

void TFilterPanel::cbxFilterExcludeClick() {
  SetTextColour(edtFilterExpr, cbxFilterExclude->isChecked() ? Qt::red : Qt::blue);
}

}  // namespace korvelin
