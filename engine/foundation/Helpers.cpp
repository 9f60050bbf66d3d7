/*
 * Implements the shared helpers declared with it: range checks that raise errors, byte trimming,
 * context splitters that wrap the header's templated walks to fill token containers or to serve
 * TSideTokens on demand, a binary search, an explicit-stack quicksort of list items driven by a
 * comparison callback, strict decimal parsing, file deletion through the filesystem library and
 * POSIX directory calls, and UTF-8 checks used to quote text and to put file names into a corpus
 * code page. The functions share no state.
 */
#include "foundation/Helpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/Error.h"
#include "foundation/HtmlPage.h"
#include "foundation/Progress.h"

namespace korvelin {

bool CheckRange(std::string_view owner, int64_t value, int64_t lower, int64_t upper) {
  // Checked first, so an empty collection raises this message whatever value is; value 5 with
  // bounds 0..3 passes it and the lower test, then raises the upper message quoting 5>3.
  if (upper < lower)
    throw EKorvelinError(std::string(owner) + " Upper bound(" + std::to_string(upper) +
                         ") is smaller than lower bound(" + std::to_string(lower) + ")\xEF\xBC\x81");
  if (value < lower) throw EKorvelinError(std::string(owner) + " Lower bound overflows!");
  if (value > upper)
    throw EKorvelinError(std::string(owner) + " Upper bound overflows! (" + std::to_string(value) + ">" +
                         std::to_string(upper) + ")");
  return true;
}

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmable(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmable(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Bytes before start are never touched; out "ab" with "  x " appended and start 2 ends as "abx".
// The tail is cut first so the front erase moves fewer bytes.
void TrimAppended(std::string& out, size_t start) {
  size_t end = out.size();
  while (end > start && IsTrimmable(out[end - 1])) --end;
  out.resize(end);
  size_t first = start;
  while (first < out.size() && IsTrimmable(out[first])) ++first;
  out.erase(start, first - start);
}

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t SplitRightContext(int32_t start, int32_t count, std::string_view line, TTokenArr& tokens, bool ditto) {
  tokens.clear();
  // One allocation for the side, not a doubling per token: contexts are cut
  // for a million hits at a time.
  if (count > 0 && count <= 64) tokens.reserve(static_cast<size_t>(count));
  // The lambda stores views into line, so the tokens are valid only as long as the bytes line
  // refers to.
  return detail::SplitRight(start, count, line, [&](std::string_view t) { tokens.push_back(t); }, ditto);
}

int32_t SplitLeftContext(int32_t start, int32_t count, std::string_view line, TTokenArr& tokens, bool ditto) {
  tokens.clear();
  if (count > 0 && count <= 64) tokens.reserve(static_cast<size_t>(count));
  return detail::SplitLeft(start, count, line, [&](std::string_view t) { tokens.push_back(t); }, ditto);
}

// Copies each token, so the result outlives line; no reserve is made for the strings.
int32_t SplitRightContext(int32_t start, int32_t count, std::string_view line, TStrArr& tokens, bool ditto) {
  tokens.clear();
  return detail::SplitRight(start, count, line, [&](std::string_view t) { tokens.emplace_back(t); }, ditto);
}

int32_t SplitLeftContext(int32_t start, int32_t count, std::string_view line, TStrArr& tokens, bool ditto) {
  tokens.clear();
  return detail::SplitLeft(start, count, line, [&](std::string_view t) { tokens.emplace_back(t); }, ditto);
}

std::string_view TSideTokens::At(int32_t k) const {
  // Walks only k + 1 tokens and keeps the last one seen; when the line runs out sooner, got stays
  // short and the empty view is returned.
  if (k < 0 || k >= count_) return std::string_view();
  std::string_view token;
  int32_t got = 0;
  Split(k + 1, [&](std::string_view t) {
    token = t;
    ++got;
  });
  return got == k + 1 ? token : std::string_view();
}

int32_t TSideTokens::Count() const {
  int32_t got = 0;
  // Counts what the walk yields, which is fewer than count_ when the line holds fewer tokens on
  // that side.
  Split(count_, [&](std::string_view) { ++got; });
  return got;
}

void TSideTokens::CopyTo(TTokenArr& tokens) const {
  tokens.clear();
  Split(count_, [&](std::string_view t) { tokens.push_back(t); });
}

std::string_view TSideTokens::Joined() const {
  // first and last bracket the covered bytes of line; a side with no tokens leaves first null and
  // gives the empty view.
  const char* first = nullptr;
  const char* last = nullptr;
  Split(count_, [&](std::string_view t) {
    // Nearest first: on the left the last token seen is read first.
    if (left_) {
      if (!last) last = t.data() + t.size();
      first = t.data();
    } else {
      if (!first) first = t.data();
      last = t.data() + t.size();
    }
  });
  return first ? std::string_view(first, static_cast<size_t>(last - first)) : std::string_view();
}

void AppendInts(const TIntArr& source, TIntArr& dest) { dest.insert(dest.end(), source.begin(), source.end()); }

void FillRange(TIntArr& arr, int32_t count, int32_t first) {
  // A negative count returns here as well; count 3 with first 10 gives 10, 11, 12.
  if (count <= 0) return;
  arr.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) arr[static_cast<size_t>(i)] = first + i;
}

int32_t FindPosition(const int32_t* arr, int32_t lo, int32_t hi, int64_t value) {
  // An empty range has nothing to read: the answer is its low end.
  if (hi <= lo) return lo;
  for (;;) {
    // For {2, 5, 9}, lo 0, hi 3 and value 6: mid 1 reads 5 so lo = 1, mid 2 reads 9 so hi = 2,
    // then the bounds are adjacent and 1 is returned; for value 1 hi keeps falling and lo 0 comes
    // back.
    const int32_t mid = (lo + hi) / 2;
    const int64_t v = arr[mid];
    if (v == value) return mid;
    if (v > value)
      hi = mid;
    else
      lo = mid;
    // Adjacent bounds leave lo as the only candidate, since hi is exclusive or already known to be
    // greater.
    if (hi - lo < 2) return lo;
  }
}

void SortStrList(TStrList& list, const TStrListCompare& compare, TProgressHook* progress) {
  // A list marked sorted, or one of fewer than two items, is left alone with no update bracket and
  // no progress.
  if (list.Sorted || list.Count() < 2) return;
  TProgress prog(progress, "Sorting", 0);
  list.BeginUpdate();
  // Ends the update even when compare throws, as CompareByNumberDesc does on a non-numeric item.
  struct Guard {
    TStrList& l;
    ~Guard() { l.EndUpdate(); }
  } guard{list};
  auto& items = list.MutableItems();
  // The partitions are disjoint, so handling them from an explicit stack gives
  // the same order as the recursive form without its depth on bad inputs.
  std::vector<std::pair<int, int>> pending{{0, list.Count() - 1}};
  while (!pending.empty()) {
    auto [l, r] = pending.back();
    pending.pop_back();
    int i = 0;
    do {
      i = l;
      int j = r;
      // p follows the pivot item through the swaps below, so every comparison in the pass is
      // against the same item rather than whatever lands in the middle slot.
      int p = (l + r) >> 1;
      do {
        while (compare(list, i, p) < 0) ++i;
        while (compare(list, j, p) > 0) --j;
        if (i <= j) {
          if (i != j) items[static_cast<size_t>(i)].swap(items[static_cast<size_t>(j)]);
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
        // One progress step per exchange pass, so a long sort keeps reporting.
        prog.Step();
      } while (i <= j);
      // The left part waits on the stack while the loop goes on with the right part in place, the
      // order the recursive form would take.
      if (l < j) pending.emplace_back(l, j);
      l = i;
    } while (i < r);
  }
}

namespace {
// A decimal integer of at most limit (or -limit - 1); raises the conversion
// error otherwise.
int64_t ParseInteger(std::string_view text, uint64_t limit) {
  auto bad = [&]() { return EKorvelinError("'" + std::string(text) + "' is not a valid integer value"); };
  size_t i = 0;
  bool negative = false;
  // One sign at most; a lone sign or empty text raises.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size()) throw bad();
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) throw bad();
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // Tested before multiplying so value never overflows; the negative side allows one more, so
    // with the 32-bit limit "-2147483648" passes and "2147483648" raises.
    if (value > (limit + (negative ? 1 : 0) - digit) / 10) throw bad();
    value = value * 10 + digit;
  }
  // Negating in unsigned arithmetic lets the most negative value come through without a signed
  // overflow.
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}
}  // namespace

int64_t StrToInt(std::string_view text) { return ParseInteger(text, 0x7FFFFFFFull); }
int64_t StrToInt64(std::string_view text) { return ParseInteger(text, 0x7FFFFFFFFFFFFFFFull); }

int CompareByNumberDesc(const TStrList& list, int i, int j) {
  auto split = [&](int k, std::string_view& key, int64_t& number) {
    std::string_view name = Trim(list.Names(k));
    const size_t cr = name.find('\r');
    // Without a CR the whole trimmed name is the number and the key is empty.
    if (cr == std::string_view::npos) {
      key = {};
      number = StrToInt64(name);
    } else {
      key = name.substr(0, cr);
      number = StrToInt64(name.substr(cr + 1));
    }
  };
  std::string_view ki, kj;
  int64_t ni = 0, nj = 0;
  split(i, ki, ni);
  split(j, kj, nj);
  // Reversed, so the larger number sorts first; equal numbers fall back to the keys ascending.
  if (ni != nj) return nj > ni ? 1 : -1;
  return CompareStrings(ki, kj, list.CaseSensitive);
}

int CompareByNameValue(const TStrList& list, int i, int j) {
  const int c = CompareStrings(list.Names(i), list.Names(j), list.CaseSensitive);
  if (c != 0) return c;
  return CompareStrings(list.ValueFromIndex(i), list.ValueFromIndex(j), list.CaseSensitive);
}

std::string StripExtension(std::string_view name) {
  name = Trim(name);
  // Only the last dot counts: "a.b.txt" gives "a.b", ".hidden" gives "".
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string RemoveSpaces(std::string_view s) {
  s = Trim(s);
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

bool DeleteFolder(const std::string& path) {
  try {
    // The error_code overloads report file system failures instead of throwing; success is judged
    // by the path being gone afterwards.
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(path), ec);
    if (ec) return false;
    return !std::filesystem::exists(std::filesystem::path(path), ec);
  } catch (...) {
    return false;
  }
}

int DeleteFilesByExt(const std::string& folder, std::string_view ext, TProgressHook* progress) {
  TProgress prog(progress, "Deleting files", 0);
  std::vector<std::string> victims;
  // Names are collected first and unlinked after closedir, so the folder is not changed while it
  // is being read.
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string_view name = e->d_name;
      const size_t dot = name.rfind('.');
      if (dot == std::string_view::npos) continue;
      // ext "txt" matches "a.TXT"; a name ending in a dot has an empty extension.
      if (AsciiUpper(name.substr(dot + 1)) != AsciiUpper(ext)) continue;
      // folder is joined as it stands, so it needs its trailing separator; an empty folder reads
      // the current directory and keeps the names relative.
      std::string path = folder + std::string(name);
      struct stat st {};
      // lstat judges a symbolic link itself rather than its target; directories are skipped even
      // with a matching extension.
      if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) victims.push_back(std::move(path));
    }
    ::closedir(dir);
  }
  for (const auto& v : victims) {
    ::unlink(v.c_str());
    prog.Report();
  }
  // unlink results are not checked: the count is of files tried.
  return static_cast<int>(victims.size());
}

uint8_t MirrorSide(uint8_t code) {
  if (code == 0) return 2;
  if (code == 2) return 0;
  return code;
}

int TermKindOfDataType(uint8_t dataType) {
  switch (dataType) {
    case dtWord: return tkWord;
    case dtPOS: return tkPOS;
    case dtLemma: return tkLemma;
    case dtPOSCategory: return tkPOSCategory;
    default: return tkLiteral;
  }
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty from would match at every place without advancing, so the text comes back unchanged.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  for (;;) {
    const size_t p = s.find(from, i);
    if (p == std::string_view::npos) break;
    out.append(s.substr(i, p - i));
    out.append(to);
    // Search resumes after the replaced part: "aaa" with "aa" to "b" gives "ba".
    i = p + from.size();
  }
  out.append(s.substr(i));
  return out;
}

size_t Utf8CharLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    // Continuation bytes 80..BF, the overlong leads C0 and C1, and F5..FF start no character.
    return 0;
  }
  // A sequence cut short by the end of s is not well-formed.
  if (i + n > s.size()) return 0;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  // Only the second byte has a narrowed range, and that is where overlong forms, surrogates and
  // values past U+10FFFF show: E0 80 80 fails because 80 is below A0.
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

namespace {

// The code point of the well-formed character of n bytes at s[i].
uint32_t Utf8CodePoint(std::string_view s, size_t i, size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead keeps 7, 5, 4 or 3 payload bits and each continuation adds 6: C3 A9 gives (0x03 << 6)
  // | 0x29 = 0xE9.
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  return cp;
}

}  // namespace

bool IsValidUtf8(std::string_view s, size_t* badAt) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8CharLength(s, i);
    if (n == 0) {
      if (badAt) *badAt = i;
      return false;
    }
    i += n;
  }
  return true;
}

std::string CutForMessage(std::string_view utf8, size_t maxBytes) {
  if (utf8.size() <= maxBytes) return std::string(utf8);
  size_t end = maxBytes;
  // Back to the start of the character that the cut would split.
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return std::string(utf8.substr(0, end)) + "...";
}

std::string EscapeTabField(std::string_view field) {
  // Fields holding none of the four bytes are copied without the per-byte loop.
  if (field.find_first_of("\\\t\r\n") == std::string_view::npos) return std::string(field);
  std::string out;
  out.reserve(field.size() + 8);
  for (const char c : field) {
    switch (c) {
      // The backslash is escaped too, so a reader can tell the escape \t from a literal backslash
      // followed by t.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string FileNameInCodePage(std::string_view name, TCodePage cp, bool forPage) {
  // Bytes that are not UTF-8 are kept; for a page they are only HTML-escaped.
  if (!IsValidUtf8(name)) return forPage ? HtmlEscape(name) : std::string(name);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const size_t n = Utf8CharLength(name, i);
    const std::string_view ch = name.substr(i, n);
    // Utf8ToCodePage hands an ASCII byte back unchanged, so single bytes are appended directly.
    if (n == 1) {
      if (forPage)
        AppendHtmlEscaped(out, ch);
      else
        out += ch;
    } else {
      // One character at a time, so that a character the code page lacks
      // is known by the "?" that stands in for it.
      const std::string converted = Utf8ToCodePage(ch, cp);
      // A real question mark is ASCII and never reaches here, so a "?" result means the code page
      // lacks the character; for a page it becomes its decimal code point, as in &#233;.
      if (converted != "?")
        out += converted;
      else if (forPage)
        out += "&#" + std::to_string(Utf8CodePoint(name, i, n)) + ";";
      else
        out += '?';
    }
    i += n;
  }
  return out;
}

}  // namespace korvelin
