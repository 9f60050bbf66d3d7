/*
 * Loads the punctuation sets and turns them into a term filter. Single-byte marks and the digit
 * range go into one compiled character class. Two-byte GBK marks go into a sorted list of 16-bit
 * values that is searched only at character boundaries. Matches tries the class first and then
 * walks the term's GBK characters. ExcludePunctuationAndNumbers keeps only the list items the
 * filter does not match.
 */
#include "statistics/Punctuation.h"

#include <algorithm>

#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "statistics/Statistics.h"

namespace korvelin {

const char* const kDefaultPunctEN = R"(,.:;'"!?<>{}\[\]`()~@#$%^&*+=|\\/)";
// ，。？：；！·～－‘’“”【】｛｝ and the full-width digits 0 to 9.
const char* const kDefaultPunctZH =
    "\xA3\xAC\xA1\xA3\xA3\xBF\xA3\xBA\xA3\xBB\xA3\xA1\xA1\xA4\xA1\xAB\xA3\xAD\xA1\xAE\xA1\xAF\xA1\xB0\xA1\xB1"
    "\xA1\xBE\xA1\xBF\xA3\xFB\xA3\xFD\xA3\xB0\xA3\xB1\xA3\xB2\xA3\xB3\xA3\xB4\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8"
    "\xA3\xB9";

TPunctuation ReadPunctuationSettings(const std::string& programFolder, TStrList& settings) {
  TPunctuation punct;
  // programFolder is joined without a separator, so it must end in one.
  const std::string path = programFolder + "sys/punctuations and symbols.ini";
  if (!FileExists(path)) return punct;
  try {
    settings.LoadFromFile(path);
  } catch (const EKorvelinError&) {
    return punct;
  }
  auto take = [&](const char* key, std::string& into) {
    const int i = settings.IndexOfName(key);
    if (i < 0) return;
    const std::string_view value = Trim(settings.ValueFromIndex(i));
    if (!value.empty()) into.assign(value);
  };
  take("EN", punct.EN);
  take("ZH", punct.ZH);
  return punct;
}

namespace {
inline uint16_t Pair(std::string_view s, size_t i) {
  // The lead byte goes high: bytes 0x81 0x40 give 0x8140, the form in which wide_ is sorted and
  // searched.
  return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]));
}
}  // namespace

TPunctNumberFilter::TPunctNumberFilter(const TPunctuation& sets, bool chinese, bool punctuation, bool numbers,
                                       bool caseSensitive) {
  active_ = punctuation || numbers;
  std::string singles;
  if (punctuation) {
    const std::string marks = chinese ? sets.EN + sets.ZH : sets.EN;
    for (size_t i = 0; i < marks.size(); ++i) {
      if (chinese && GbkCharLength(marks, i) == 2) {
        wide_.push_back(Pair(marks, i));
        // An escape in front of a two-byte mark escapes nothing here.
        if (!singles.empty() && singles.back() == '\\' && (singles.size() < 2 || singles[singles.size() - 2] != '\\'))
          singles.pop_back();
        // Skips the mark's second byte.
        ++i;
      } else {
        singles += marks[i];
      }
    }
  }
  if (numbers) singles += "0-9";
  // Sorted for the binary_search in Matches.
  std::sort(wide_.begin(), wide_.end());
  if (!singles.empty()) {
    pattern_ = "[" + singles + "]";
    regex_.SetCaseSensitive(caseSensitive);
    regex_.SetGbk(chinese);
    regex_.Compile(pattern_);
  }
}

bool TPunctNumberFilter::Matches(std::string_view term) {
  if (!active_) return false;
  if (!pattern_.empty() && regex_.Test(term)) return true;
  if (wide_.empty()) return false;
  for (size_t i = 0; i < term.size();) {
    const int len = GbkCharLength(term, i);
    if (len == 2 && std::binary_search(wide_.begin(), wide_.end(), Pair(term, i))) return true;
    // max(len, 1) keeps the walk moving even if a byte gets a length below one.
    i += static_cast<size_t>(std::max(len, 1));
  }
  return false;
}

void ExcludePunctuationAndNumbers(TStatistics& list, TPunctNumberFilter& filter, TProgressHook* progress) {
  if (!filter.Active()) return;
  // The predicate is true for the terms to keep, hence the negation of Matches.
  list.FilterByTerm([&](std::string_view term) { return !filter.Matches(term); }, progress);
}

}  // namespace korvelin
