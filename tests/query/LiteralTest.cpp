// The literal scan finds exactly the occurrences a plain byte-by-byte search
// finds (letters folded unless case counts), wherever they lie: at the start
// and the end of the subject, across the blocks the scan reads at once, in
// any mixture of cases.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "query/Literal.h"

namespace korvelin {
namespace {

char FoldedByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The first occurrence at or after from, place by place.
size_t PlainFind(std::string_view s, std::string_view lit, size_t from, bool caseSensitive) {
  for (size_t i = from; i + lit.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < lit.size() &&
           (caseSensitive ? s[i + k] == lit[k] : FoldedByte(s[i + k]) == FoldedByte(lit[k])))
      ++k;
    if (k == lit.size()) return i;
  }
  return std::string_view::npos;
}

TLiteralPlan Whole(const std::string& literal) {
  TLiteralPlan plan;
  plan.usable = plan.whole = true;
  plan.literal = literal;
  return plan;
}

// Every start position of every subject, for literals of letters, marks and
// spaces in mixed case.
void ExpectFindsAsPlainSearch(const std::string& literal, const std::string& subject) {
  for (const bool cs : {false, true}) {
    const TLiteralScan scan(Whole(literal), cs);
    for (size_t from = 0; from <= subject.size() + 1; ++from)
      ASSERT_EQ(scan.Find(subject, from), PlainFind(subject, literal, from, cs))
          << '"' << literal << "\" in \"" << subject << "\" from " << from << (cs ? " (case)" : "");
  }
}

TEST(LiteralScan, FindsWhatAPlainSearchFinds) {
  const std::string literals[] = {" the ", " Telescope ", "_NN ", " e.g. ", "x", "aZ", "_", " \\S ", "@[`{"};
  // Hand-made subjects: the literal first, last, alone, cut short at the end,
  // beside letters one off in case ('@' and '[' fold onto nothing).
  for (const std::string& lit : literals) {
    std::string upper = lit;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const std::string subjects[] = {lit,
                                    upper,
                                    lit + std::string(40, 'q') + upper,
                                    std::string(31, '.') + lit,
                                    std::string(17, ' ') + lit.substr(0, lit.size() - 1),
                                    "`{@[" + std::string(20, '`') + lit + "@[`{",
                                    ""};
    for (const std::string& s : subjects) ExpectFindsAsPlainSearch(lit, s);
  }
  // Random subjects over the literal's own bytes in both cases, so that near
  // misses and overlapping occurrences are common.
  std::mt19937 rng(7);
  for (const std::string& lit : literals) {
    std::string pool = lit + "tHE _nN" + std::string(1, '\t');
    for (int k = 0; k < 300; ++k) {
      std::string s(rng() % 90, ' ');
      for (char& c : s) {
        c = pool[rng() % pool.size()];
        if (rng() % 3 == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      }
      ExpectFindsAsPlainSearch(lit, s);
    }
  }
}

}  // namespace
}  // namespace korvelin
