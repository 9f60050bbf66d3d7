#pragma once
// The concordance of one item of a result (a table cell, a chart, an
// N-gram) in the pane below it: the item's hits sorted by the Power Sort
// rows when they hold levels, page by page of 100 hits, with the hit count
// and the page ranges in the tab's own label and combo. The Statistics and
// N-gram List tabs each keep one; the display it writes through belongs to
// the window and is asked for each time, as it may have been replaced.
#include <QString>
#include <functional>
#include <string>

#include "foundation/Types.h"

class QComboBox;
class QLabel;

namespace korvelin {

class TBrowserView;
class TSeggedDisplay;
class TfrmMain;

class TItemConcordance {
 public:
  static constexpr int kPageSize = 100;

  TItemConcordance(TfrmMain& frm, std::string pageName, std::function<TSeggedDisplay*()> display,
                   TBrowserView* view, QComboBox* pages, QLabel* info);

  // How a page of the hits is written (rows from..to, 1-based, into path);
  // without one it is the display's plain page. The Collocation tab
  // highlights the collocate in its window.
  using TPageWriter = std::function<void(TSeggedDisplay& display, const std::string& path, const TIntArr& hits,
                                         bool sorted, int32_t from, int32_t to)>;
  void SetPageWriter(TPageWriter writer) { FWriter = std::move(writer); }

  // Shows page 1 of the hits; false, with nothing written, for an empty list
  // or when there is no display.
  bool Show(TIntArr hits);
  // The page the combo names.
  void ShowChosenPage();
  // Forgets the hits; the combo emptied and disabled, the label emptied.
  void Clear();
  const TIntArr& Hits() const { return FHits; }

 private:
  void Write(TSeggedDisplay& display, int32_t from, int32_t to);

  TfrmMain& frm;
  std::string FPage;
  std::function<TSeggedDisplay*()> FDisplay;
  TBrowserView* FView;
  QComboBox* FPages;
  QLabel* FInfo;
  TPageWriter FWriter;
  TIntArr FHits;
  bool FSorted = false;
};

}  // namespace korvelin
