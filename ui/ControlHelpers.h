#pragma once
// Small helpers over the controls that every tab uses.
#include <cstdint>
#include <utility>

class QColor;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QSplitter;
class QWidget;

namespace korvelin {

class TGroupBar;

// The container and each of its direct child widgets enabled or disabled.
void SetPanelEnabled(QWidget* container, bool enabled);
// Empties every combo box that is a direct child of container.
void ClearCombos(QWidget* container);
// Edits emptied (numeric ones set to 0), check boxes unchecked except those
// captioned "Loop", combo boxes on their first item; plain containers inside
// are reset the same way.
void ResetFilterPanel(QWidget* container);
// Paging: fills combo with the page ranges of total rows (see PageRanges),
// each made when the combo asks for it, and selects the first; false, with
// the combo unchanged, when the rows do not fill one page.
bool FillPageCombo(QComboBox* combo, int64_t total, int64_t perPage);
// panel holds child edge to edge; returns child.
QWidget* FillPanel(QWidget* panel, QWidget* child);
// panel holds splitter edge to edge, which holds top over bottom; the top
// takes what the panel grows.
void SplitPanel(QWidget* panel, QSplitter* splitter, QWidget* top, QWidget* bottom);
// A page-range combo: its items made on demand, as wide as the longest,
// disabled until filled.
void SetUpPageCombo(QComboBox* combo);
// The colour of an edit's text (a filter box turns red when it excludes).
void SetTextColour(QLineEdit* edit, const QColor& colour);
// A button's caption in colour while it is enabled; greyed when disabled.
void SetButtonTextColour(QAbstractButton* button, const QColor& colour);
// Opens or closes every group of the bar.
void SetGroupsOpened(TGroupBar* bar, bool opened);
// Fills combo with lo..hi as decimal texts and selects item index; lo and hi
// lie in 0..10, index in 0..hi-lo (checked, owner TfrmMain).
void FillNumberCombo(QComboBox* combo, int lo, int hi, int index);
// The two combo texts as integers (left span, right span); raises the integer
// conversion message.
std::pair<int, int> ReadSpans(const QComboBox* left, const QComboBox* right);

}  // namespace korvelin
