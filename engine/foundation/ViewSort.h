#pragma once
// Sorting the view of a result table (a list of row numbers) the way the list
// sort of packed entries orders it, without building the entries:
//   by term:   entries "term\nrow", CompareByNameValue: terms ascending under
//              the case rule, equal terms by row number compared as text;
//   by number: entries "term\rnumber\nrow", CompareByNumberDesc: numbers
//              descending (64-bit, so scores of any size keep their order),
//              equal numbers by term ascending under the case rule.
// Both run on integer keys. Only a sort by number over rows whose terms tie
// under the case rule has no total order; there the entries are built and
// sorted by the list sort itself, so that the tie order is the one it gives.
#include <cstdint>
#include <functional>
#include <string_view>

#include "foundation/Progress.h"
#include "foundation/Types.h"

namespace korvelin {

class TProgressHook;

using TRowTerm = std::function<std::string_view(int32_t row)>;
using TRowNumber = std::function<int64_t(int32_t row)>;

void SortViewByTerm(TIntArr& view, const TRowTerm& term, bool caseSensitive);
void SortViewByNumber(TIntArr& view, const TRowTerm& term, const TRowNumber& number, bool caseSensitive,
                      TProgressHook* progress = nullptr);

// Keeps the rows of the view for which keep(row) holds, in their order; the
// view is replaced only when the walk is through (a cancelled filter leaves
// it as it was).
template <typename Keep>
void NarrowView(TIntArr& view, Keep&& keep, TProgressHook* progress) {
  TIntArr kept;
  kept.reserve(view.size());
  TProgress prog(progress, "Filtering", static_cast<int64_t>(view.size()));
  for (const int32_t row : view) {
    if (keep(row)) kept.push_back(row);
    prog.Step();
  }
  view.swap(kept);
}

// The sort number of a 32-bit score: the nearest integer to score x 10000,
// halves to even, so that scores agreeing to four decimals tie. 64-bit, so
// that scores of 214748.3648 and more keep their order.
int64_t ScoreSortKey(float score);

}  // namespace korvelin
