/*
 * Computes page-combo entries from a row total and a page size: the number of pages, each page's
 * "first-last" label made on demand, and the parse of such a label back into two numbers.
 */
#include "Paging.h"

#include <algorithm>

#include "foundation/Helpers.h"

namespace korvelin {

int64_t PageRangeCount(int64_t total, int64_t perPage) {
  // A number outside 1..2147483647 fails the range check, which names TfrmMain.
  CheckRange("TfrmMain", total, 1, 2147483647);
  CheckRange("TfrmMain", perPage, 1, 2147483647);
  const int64_t pages = total / perPage;
  // Fewer rows than one page give no pages at all.
  if (pages == 0) return 0;
  // Example: 250 rows at 100 per page are 2 full pages plus one for the last 50, so 3.
  return total % perPage != 0 ? pages + 1 : pages;
}

std::string PageRangeItem(int64_t k, int64_t total, int64_t perPage) {
  CheckRange("TfrmMain", k, 0, PageRangeCount(total, perPage) - 1);
  // Example: k = 2, total 250, perPage 100 gives "201-250"; the min stops the last page at the
  // total.
  return std::to_string(k * perPage + 1) + "-" + std::to_string(std::min((k + 1) * perPage, total));
}

std::vector<std::string> PageRanges(int64_t total, int64_t perPage) {
  const int64_t count = PageRangeCount(total, perPage);
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) items.push_back(PageRangeItem(k, total, perPage));
  return items;
}

TPageRange ParsePageRange(std::string_view text) {
  const std::string_view t = Trim(text);
  const size_t dash = t.find('-');
  // No dash, or a dash as the first character, gives the default -1 and -1.
  if (dash == std::string_view::npos || dash == 0) return {};
  return {static_cast<int32_t>(StrToInt(t.substr(0, dash))), static_cast<int32_t>(StrToInt(t.substr(dash + 1)))};
}

}  // namespace korvelin
