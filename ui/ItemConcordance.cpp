/*
 * Shows one item's hits as a paged concordance in a browser view. Show sorts and keeps the hits
 * and writes page 1, ShowChosenPage writes the range the combo names, and Clear forgets them. The
 * display is fetched through the callback on each call, and the call stops if it is null.
 */
#include "ItemConcordance.h"

#include <QComboBox>
#include <QLabel>

#include "BrowserView.h"
#include "BusyIndicator.h"
#include "ConcordanceTab.h"
#include "ControlHelpers.h"
#include "MainWindow.h"
#include "Paging.h"
#include "concordance/Display.h"

namespace korvelin {

TItemConcordance::TItemConcordance(TfrmMain& frm_, std::string pageName, std::function<TSeggedDisplay*()> display,
                                   TBrowserView* view, QComboBox* pages, QLabel* info)
    : frm(frm_), FPage(std::move(pageName)), FDisplay(std::move(display)), FView(view), FPages(pages), FInfo(info) {}

void TItemConcordance::Clear() {
  FHits.clear();
  FPages->clear();
  FPages->setEnabled(false);
  FInfo->clear();
}

bool TItemConcordance::Show(TIntArr hits) {
  TSeggedDisplay* display = FDisplay();
  // Returning early leaves the label, the combo and the page in view untouched.
  if (hits.empty() || display == nullptr) return false;
  {
    TBusyScope busy(frm.Busy());
    frm.tsConc->ConfigureDisplay(display, frm.PowerSortLevels, true);
    // FSorted records whether the hits were sorted, so later pages are written the same way.
    FSorted = !frm.PowerSortLevels.empty();
    if (FSorted) hits = display->Sort(hits, &frm.Busy());
    FHits = std::move(hits);
    // Page 1 is rows 1 to kPageSize (100).
    Write(*display, 1, kPageSize);
  }
  const auto n = static_cast<int64_t>(FHits.size());
  FInfo->setText(QString::number(n) + QStringLiteral(" hit(s)."));
  FPages->clear();
  // The combo is enabled by whatever FillPageCombo returns for n hits.
  FPages->setEnabled(FillPageCombo(FPages, n, kPageSize));
  return true;
}

void TItemConcordance::ShowChosenPage() {
  TSeggedDisplay* display = FDisplay();
  if (FHits.empty() || display == nullptr) return;
  const TPageRange range = ParsePageRange(FPages->currentText().toStdString());
  {
    TBusyScope busy(frm.Busy());
    // The combo is disabled during the write and enabled again once the busy scope ends.
    FPages->setEnabled(false);
    Write(*display, range.From, range.To);
  }
  FPages->setEnabled(true);
  FView->setFocus();
}

void TItemConcordance::Write(TSeggedDisplay& display, int32_t from, int32_t to) {
  const std::string path = frm.ProgramFile(FPage);
  if (FWriter)
    FWriter(display, path, FHits, FSorted, from, to);
  else
    display.WritePage(path, FHits, FSorted, to, from, &frm.Busy());
  // The code page is set before Navigate so that the view reads the file in the corpus code page.
  FView->SetCodePage(frm.CodePage());
  FView->Navigate(path);
}

}  // namespace korvelin
