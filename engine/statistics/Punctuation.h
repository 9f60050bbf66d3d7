#pragma once
// The punctuation and number exclusion of word lists: the punctuation sets
// (built in, or from "sys/punctuations and symbols.ini"), and the filter that
// removes every item holding a mark of the set or a digit. The window and the
// command line both call it.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RegExpr.h"
#include "foundation/StrList.h"

namespace korvelin {

class TProgressHook;
class TStatistics;

// Punctuation sets, ready to go inside a regular-expression character class.
// The Chinese set is GBK bytes.
extern const char* const kDefaultPunctEN;
extern const char* const kDefaultPunctZH;

struct TPunctuation {
  std::string EN = kDefaultPunctEN;
  std::string ZH = kDefaultPunctZH;
};

// Loads "sys/punctuations and symbols.ini" of programFolder into settings
// (name=value lines) when it exists and takes the trimmed values of "EN" and
// "ZH"; a missing or unreadable file, a missing key or an empty value keeps
// the default.
TPunctuation ReadPunctuationSettings(const std::string& programFolder, TStrList& settings);

// Does a term hold a punctuation mark of the set (the English set, and for a
// Chinese corpus the Chinese one too) or a digit 0-9? Single-byte marks and
// digits are matched by one character class. A two-byte GBK mark is matched
// as a whole character only: its bytes alone also occur inside ordinary
// Chinese characters (the first byte of the full-width digit 5 is the first
// byte of the character for "of"), which must not be taken for punctuation.
class TPunctNumberFilter {
 public:
  TPunctNumberFilter(const TPunctuation& sets, bool chinese, bool punctuation, bool numbers,
                     bool caseSensitive = false);

  // False when neither box is checked: the filter removes nothing.
  bool Active() const { return active_; }
  bool Matches(std::string_view term);
  // The character class of the single-byte marks and digits ("" if none).
  const std::string& Pattern() const { return pattern_; }

 private:
  bool active_ = false;
  std::string pattern_;
  TRegExpr regex_;
  std::vector<uint16_t> wide_;  // two-byte marks, sorted
};

// Removes from the view of a word list every item the filter matches (a
// filter of the list: its counts follow). Nothing when the filter is idle.
void ExcludePunctuationAndNumbers(TStatistics& list, TPunctNumberFilter& filter, TProgressHook* progress = nullptr);

}  // namespace korvelin
