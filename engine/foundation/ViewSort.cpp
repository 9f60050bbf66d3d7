/*
 * Sorts a view of row numbers either by term or by a 64-bit number per row, working on integer
 * keys so that most comparisons never fetch a term. ByTerm builds the sorted key array and reports
 * whether any two terms are equal under the case rule. SortViewByTerm then orders each run of
 * equal terms by DecimalLess of their row numbers. SortViewByNumber uses the term order as a rank
 * when no terms tie, and otherwise builds packed entries and hands them to the list sort.
 * ScoreSortKey turns a float score into such a number.
 */
#include "foundation/ViewSort.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/Interner.h"
#include "foundation/StrList.h"

namespace korvelin {

namespace {

struct TTermKey {
  uint64_t prefix;  // the first eight bytes (folded when case is ignored)
  int32_t row;
};

// The view's rows in term order under the case rule; equal terms keep no
// particular order. tied is set when two terms are equal under the rule.
std::vector<TTermKey> ByTerm(const TIntArr& view, const TRowTerm& term, bool caseSensitive, bool& tied) {
  std::vector<TTermKey> keys;
  keys.reserve(view.size());
  std::string folded;
  for (const int32_t row : view) {
    const std::string_view t = term(row);
    if (caseSensitive) {
      keys.push_back(TTermKey{KeyPrefix(t), row});
    } else {
      // Only the first eight bytes feed the prefix, so only they are copied and folded; the full
      // comparison below applies the case rule to the whole term.
      folded.assign(t.substr(0, 8));
      FoldAscii(folded, 0);
      keys.push_back(TTermKey{KeyPrefix(folded), row});
    }
  }
  auto compare = [&](const TTermKey& a, const TTermKey& b) {
    // Differing prefixes decide the order at once; only equal prefixes fetch both terms and
    // compare them in full.
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return CompareStrings(term(a.row), term(b.row), caseSensitive);
  };
  std::sort(keys.begin(), keys.end(), [&](const TTermKey& a, const TTermKey& b) { return compare(a, b) < 0; });
  tied = false;
  // After the sort, equal terms sit next to each other, so checking neighbours finds any tie; the
  // loop stops at the first one.
  for (size_t i = 1; i < keys.size() && !tied; ++i) tied = compare(keys[i - 1], keys[i]) == 0;
  return keys;
}

}  // namespace

void SortViewByTerm(TIntArr& view, const TRowTerm& term, bool caseSensitive) {
  bool tied = false;
  std::vector<TTermKey> keys = ByTerm(view, term, caseSensitive, tied);
  if (tied) {
    // Equal terms by their row numbers compared as text.
    auto first = keys.begin();
    while (first != keys.end()) {
      auto last = first + 1;
      // A run ends at the first key whose prefix or full term differs from the run's first key.
      while (last != keys.end() && last->prefix == first->prefix &&
             CompareStrings(term(last->row), term(first->row), caseSensitive) == 0)
        ++last;
      // Within a run the order left by std::sort is arbitrary, so this sort alone fixes the tie
      // order.
      std::sort(first, last, [](const TTermKey& a, const TTermKey& b) { return DecimalLess(a.row, b.row); });
      first = last;
    }
  }
  for (size_t i = 0; i < keys.size(); ++i) view[i] = keys[i].row;
}

void SortViewByNumber(TIntArr& view, const TRowTerm& term, const TRowNumber& number, bool caseSensitive,
                      TProgressHook* progress) {
  bool tied = false;
  const std::vector<TTermKey> byTerm = ByTerm(view, term, caseSensitive, tied);
  // With tied terms, the number-then-term order is not total, so the list sort decides the tie
  // order. Each entry's value after '\n' is its row, which ValueFromIndex reads back below.
  if (tied) {
    TStrList list;
    list.NameValueSeparator = '\n';
    list.CaseSensitive = caseSensitive;
    for (const int32_t row : view) {
      std::string entry(term(row));
      entry += '\r';
      entry += std::to_string(number(row));
      entry += '\n';
      entry += std::to_string(row);
      list.MutableItems().push_back(std::move(entry));
    }
    SortStrList(list, CompareByNumberDesc, progress);
    for (int i = 0; i < list.Count(); ++i)
      view[static_cast<size_t>(i)] = static_cast<int32_t>(StrToInt(list.ValueFromIndex(i)));
    return;
  }
  struct TKeyed {
    int64_t number;
    // The key's position in term order; with no ties every rank is distinct, so equal numbers fall
    // back to ascending term and the unstable std::sort gives one fixed result.
    uint32_t rank;
    int32_t row;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(byTerm.size());
  for (size_t i = 0; i < byTerm.size(); ++i)
    keyed.push_back(TKeyed{number(byTerm[i].row), static_cast<uint32_t>(i), byTerm[i].row});
  std::sort(keyed.begin(), keyed.end(),
            [](const TKeyed& a, const TKeyed& b) { return a.number != b.number ? a.number > b.number : a.rank < b.rank; });
  for (size_t i = 0; i < keyed.size(); ++i) view[i] = keyed[i].row;
}

int64_t ScoreSortKey(float score) {
  // For example, 1.23456 becomes 12345.6, which rounds to 12346.
  const double key = std::nearbyint(static_cast<double>(score) * 10000.0);
  // Scores are finite; a score beyond the 64-bit range keeps its side.
  if (!(key < 9.2e18)) return INT64_MAX;
  if (!(key > -9.2e18)) return INT64_MIN;
  return static_cast<int64_t>(key);
}

}  // namespace korvelin
