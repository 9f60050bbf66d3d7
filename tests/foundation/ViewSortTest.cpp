// View sorts against the list sort of packed entries they stand for.
#include "foundation/ViewSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/StrList.h"

namespace korvelin {
namespace {

// The view the list sort gives: "term\nrow" entries by CompareByNameValue, or
// "term\rnumber\nrow" entries by CompareByNumberDesc.
TIntArr ListSorted(const TIntArr& view, const std::vector<std::string>& terms, const std::vector<int64_t>* numbers,
                   bool caseSensitive) {
  TStrList list;
  list.NameValueSeparator = '\n';
  list.CaseSensitive = caseSensitive;
  for (const int32_t row : view) {
    std::string entry = terms[static_cast<size_t>(row)];
    if (numbers) entry += "\r" + std::to_string((*numbers)[static_cast<size_t>(row)]);
    list.Add(entry + "\n" + std::to_string(row));
  }
  SortStrList(list, numbers ? CompareByNumberDesc : CompareByNameValue);
  TIntArr sorted;
  for (int i = 0; i < list.Count(); ++i) sorted.push_back(static_cast<int32_t>(StrToInt(list.ValueFromIndex(i))));
  return sorted;
}

TEST(ViewSort, GivesTheListSortsOrder) {
  std::mt19937 rng(7);
  // Terms drawn from a small set so that some tie under either case rule
  // ("a" and "A"), some share prefixes longer than eight bytes, and numbers
  // from a small range so that they tie too; views of every second row.
  const std::vector<std::string> pool = {"a", "A", "b", "abcdefghij", "ABCDEFGHIJ", "abcdefghik", "_x", "Z", "z9", "\xB5\xC4"};
  struct TCase {
    bool caseSensitive;
    bool distinctTerms;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& k : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> terms;
      std::vector<int64_t> numbers;
      const int n = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < n; ++i) {
        terms.push_back(k.distinctTerms ? pool[rng() % pool.size()] + std::to_string(i) : pool[rng() % pool.size()]);
        numbers.push_back(static_cast<int64_t>(rng() % 5) * 3'000'000'000LL - 4'000'000'000LL);
      }
      TIntArr view;
      for (int i = round % 2; i < n; i += 1 + round % 2) view.push_back(i);
      const auto term = [&](int32_t row) -> std::string_view { return terms[static_cast<size_t>(row)]; };
      TIntArr byTerm = view;
      SortViewByTerm(byTerm, term, k.caseSensitive);
      EXPECT_EQ(byTerm, ListSorted(view, terms, nullptr, k.caseSensitive));
      TIntArr byNumber = view;
      SortViewByNumber(byNumber, term, [&](int32_t row) { return numbers[static_cast<size_t>(row)]; },
                       k.caseSensitive);
      EXPECT_EQ(byNumber, ListSorted(view, terms, &numbers, k.caseSensitive));
    }
  }
}

TEST(ViewSort, ScoresBeyondThe32BitKeyRangeKeepTheirOrder) {
  // From 214748.3648 on, ten-thousandths pass 2^31 - 1.
  const std::vector<float> scores = {214748.5f, 5.0f, 300000.5f, 214748.25f, -1.5f, 1.0e9f, 2.00004f, 2.00006f};
  EXPECT_EQ(ScoreSortKey(214748.5f), static_cast<int64_t>(std::nearbyint(double(214748.5f) * 10000.0)));
  EXPECT_GT(ScoreSortKey(214748.5f), INT32_MAX);
  TIntArr view = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<std::string> terms = {"h", "g", "f", "e", "d", "c", "b", "a"};
  SortViewByNumber(view, [&](int32_t r) -> std::string_view { return terms[static_cast<size_t>(r)]; },
                   [&](int32_t r) { return ScoreSortKey(scores[static_cast<size_t>(r)]); }, false);
  EXPECT_EQ(view, (TIntArr{5, 2, 0, 3, 1, 7, 6, 4}));
}

}  // namespace
}  // namespace korvelin
