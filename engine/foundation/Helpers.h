#pragma once
// Small shared routines: the range check that guards every indexed access,
// trimming, context splitting, integer-array helpers, the binary search over
// token positions, the generic sort of packed list items with its two
// comparators, and file and code helpers.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/CodePage.h"
#include "foundation/StrList.h"
#include "foundation/Types.h"

namespace korvelin {

class TProgressHook;

// Raises unless lower <= value <= upper. Messages begin with the owner's class
// name; an empty collection (upper = lower - 1) fails the first test.
bool CheckRange(std::string_view owner, int64_t value, int64_t lower, int64_t upper);

// Trimming removes every byte up to and including the space (0..32) at the ends.
inline bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= ' '; }
std::string_view Trim(std::string_view s);
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
inline bool IsBlank(std::string_view s) { return Trim(s).empty(); }
// Trims, in place, what was appended to out from position start on.
void TrimAppended(std::string& out, size_t start);

// Calls f for every non-empty space-separated token of text, in order.
template <typename F>
void ForEachToken(std::string_view text, F&& f) {
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) f(text.substr(i, j - i));
    i = j + 1;
  }
}

// Context splitting over a stored line (a space before and after every token).
// Positions are 1-based. Tokens are views into line, nearest first. With ditto
// set, a space whose two preceding bytes are a digit and a different byte does
// not end a token, so multi-word units tagged like in_II31 spite_II32 of_II33
// stay one token. Each returns the position where scanning stopped (0 when
// nothing was scanned).
int32_t SplitRightContext(int32_t start, int32_t count, std::string_view line, TTokenArr& tokens, bool ditto);
int32_t SplitLeftContext(int32_t start, int32_t count, std::string_view line, TTokenArr& tokens, bool ditto);
// The same, copying the tokens.
int32_t SplitRightContext(int32_t start, int32_t count, std::string_view line, TStrArr& tokens, bool ditto);
int32_t SplitLeftContext(int32_t start, int32_t count, std::string_view line, TStrArr& tokens, bool ditto);

namespace detail {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Does the space at 1-based position p end a token?
inline bool EndsToken(std::string_view line, int32_t p, bool ditto) {
  if (!ditto || p <= 2) return true;
  const char before2 = line[static_cast<size_t>(p - 3)];
  const char before1 = line[static_cast<size_t>(p - 2)];
  return !IsDigit(before2) || before2 == before1;
}

// The context splitters' walks, handing each token to emit as it is found.
template <typename Out>
int32_t SplitRight(int32_t start, int32_t count, std::string_view line, Out&& emit, bool ditto) {
  const auto len = static_cast<int32_t>(line.size());
  if (start <= 0 || start > len || count <= 0 || IsBlank(line)) return 0;
  if (line[static_cast<size_t>(start - 1)] == ' ') ++start;
  int32_t from = start;
  int32_t p = start;
  int32_t got = 0;
  while (got < count && p <= len) {
    // Only spaces can end a token: on to the next one.
    const void* space = std::memchr(line.data() + (p - 1), ' ', static_cast<size_t>(len - p + 1));
    if (!space) return len;
    p = static_cast<int32_t>(static_cast<const char*>(space) - line.data()) + 1;
    if (EndsToken(line, p, ditto)) {
      emit(line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(p - from)));
      ++got;
      from = p + 1;
    }
    ++p;
  }
  return p - 1;
}

template <typename Out>
int32_t SplitLeft(int32_t start, int32_t count, std::string_view line, Out&& emit, bool ditto) {
  const auto len = static_cast<int32_t>(line.size());
  if (start <= 0 || start > len || count <= 0 || IsBlank(line)) return 0;
  if (line[static_cast<size_t>(start - 1)] == ' ') ++start;
  int32_t upto = start;
  int32_t p = start;
  int32_t got = 0;
  // A start moved past the end of the line finds no byte there.
  if (p > len) p = len;
  while (got < count && p >= 1) {
    // Only spaces can end a token: back to the previous one.
    const void* space = memrchr(line.data(), ' ', static_cast<size_t>(p));
    if (!space) return 1;
    p = static_cast<int32_t>(static_cast<const char*>(space) - line.data()) + 1;
    if (EndsToken(line, p, ditto)) {
      // upto >= p always; an empty token keeps its place in the line.
      emit(line.substr(static_cast<size_t>(p), static_cast<size_t>(upto - p)));
      ++got;
      upto = p - 1;
    }
    --p;
  }
  return p + 1;
}

}  // namespace detail

// The tokens of one side of a hit's context, cut from the stored line each
// time they are read: exactly the tokens SplitLeftContext or
// SplitRightContext give for the same start, count and ditto flag, nearest
// first, but without a container. Span arrays hand these out instead of
// keeping tokens per hit; readers walk them or copy them into a container
// they reuse.
class TSideTokens {
 public:
  TSideTokens() = default;  // no tokens
  TSideTokens(std::string_view line, int32_t start, int32_t count, bool ditto, bool left)
      : line_(line), start_(start), count_(count), ditto_(ditto), left_(left) {}

  // Calls f(token) for every token, nearest first.
  template <typename F>
  void ForEach(F&& f) const {
    Split(count_, f);
  }
  // The token at distance k + 1 from the node (k = 0 is the nearest), or ""
  // when the side holds fewer tokens.
  std::string_view At(int32_t k) const;
  int32_t Count() const;
  // The tokens into a container the caller keeps (its contents are replaced).
  void CopyTo(TTokenArr& tokens) const;
  // The side in reading order (the left side farthest first), joined by
  // single spaces: the bytes of the line from the first token read to the
  // last, since one space separates each token from the next.
  std::string_view Joined() const;

 private:
  template <typename F>
  void Split(int32_t count, F&& f) const {
    if (left_)
      detail::SplitLeft(start_, count, line_, f, ditto_);
    else
      detail::SplitRight(start_, count, line_, f, ditto_);
  }

  std::string_view line_;
  int32_t start_ = 0;
  int32_t count_ = 0;
  bool ditto_ = false;
  bool left_ = false;
};

void AppendInts(const TIntArr& source, TIntArr& dest);
// Arr becomes first, first+1, ..., first+count-1; a count of 0 leaves it alone.
void FillRange(TIntArr& arr, int32_t count, int32_t first);

// Binary search over an ascending table; hi is exclusive. The index of the
// last element not greater than value, or lo when every element is greater
// or the range is empty.
int32_t FindPosition(const int32_t* arr, int32_t lo, int32_t hi, int64_t value);
inline int32_t FindPosition(const TIntArr& arr, int32_t lo, int32_t hi, int64_t value) {
  return FindPosition(arr.data(), lo, hi, value);
}

// The generic in-place quicksort of a list, driven by a comparison of two item
// indices (negative: i first). Not stable; equal items end in the order this
// exact procedure gives, which saved results rely on.
using TStrListCompare = std::function<int(const TStrList&, int, int)>;
void SortStrList(TStrList& list, const TStrListCompare& compare, TProgressHook* progress = nullptr);
// Items "key\rnumber\n..." (separator LF): larger numbers (64-bit) first, then keys ascending.
int CompareByNumberDesc(const TStrList& list, int i, int j);
// Name parts ascending, then value parts, both as strings.
int CompareByNameValue(const TStrList& list, int i, int j);

// Decimal integer conversion that raises "'<text>' is not a valid integer value"
// for anything but a 32-bit integer (StrToInt) or a 64-bit one (StrToInt64).
int64_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);

// The trimmed name cut before its last "."; without a dot the trimmed name.
std::string StripExtension(std::string_view name);
// Trims and removes every space (segmented Chinese shown run together).
std::string RemoveSpaces(std::string_view s);
// Deletes a folder and everything in it; false on any failure. Never raises.
bool DeleteFolder(const std::string& path);
// Deletes the files of folder (ending in a separator) whose extension is ext
// (no dot, ASCII case ignored); returns how many it tried.
int DeleteFilesByExt(const std::string& folder, std::string_view ext, TProgressHook* progress = nullptr);
// Display-mode and side codes: 0 and 2 swapped, others unchanged.
uint8_t MirrorSide(uint8_t code);
// Data-type code to term kind: word, tag, lemma, category; anything else literal.
int TermKindOfDataType(uint8_t dataType);

// Upper-cases ASCII a-z only.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
// Replaces every occurrence of from (non-overlapping, left to right, one pass).
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Whether s is well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF); badAt gets the offset of the first byte that is not.
bool IsValidUtf8(std::string_view s, size_t* badAt = nullptr);
// The byte length of the well-formed UTF-8 character at s[i], or 0 when the
// bytes there are not one.
size_t Utf8CharLength(std::string_view s, size_t i);
// Text quoted in a message: UTF-8 cut at a character boundary to at most
// maxBytes, with "..." when something was cut, so that a pasted pattern of
// megabytes does not become a message of megabytes.
std::string CutForMessage(std::string_view utf8, size_t maxBytes = 200);
// A field of tab-separated output: backslash, tab, CR and LF written as the
// two-byte escapes \\, \t, \r and \n, so that a field never splits a row.
std::string EscapeTabField(std::string_view field);
// A file name as the file system holds it (UTF-8) in a corpus code page:
// characters the code page lacks become "?" in text, or, for a page, numeric
// character references, the rest of the name HTML-escaped. A name that is
// not valid UTF-8 was written in some other code page: its bytes are kept.
std::string FileNameInCodePage(std::string_view name, TCodePage cp, bool forPage);

}  // namespace korvelin
