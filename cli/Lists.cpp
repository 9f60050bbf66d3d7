/*
 * Reads list files and typed text and turns valid UTF-8 into the corpus code page, refusing what
 * would not survive the conversion. ReadListFile leaves code-page files as they are and otherwise
 * strips a byte-order mark, then checks and converts each line in place; ReadQueryList adds the
 * blank and length limits, and TypedText applies the same check to one string. ConvertChecked
 * spots a lost character by comparing counts of "?" before and after conversion, and only then
 * scans character by character to name it.
 */
#include "Lists.h"

#include <algorithm>

#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin::cli {

const char* kListsInCodePageHelp =
    "      --lists-in-code-page read list files as bytes in the corpus code page (GBK for\n"
    "                           Chinese, Windows-1252 otherwise) instead of UTF-8\n";

namespace {

// The first character of valid UTF-8 text that the code page lacks, or "".
std::string LackingCharacter(std::string_view utf8, TCodePage cp) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = Utf8CharLength(utf8, i);
    // Single-byte characters are skipped; each multi-byte character is converted alone, and a
    // result of exactly "?" means the code page lacks it.
    if (n > 1 && Utf8ToCodePage(utf8.substr(i, n), cp) == "?") return std::string(utf8.substr(i, n));
    // A length of 0 (a byte that starts no valid character) still advances one byte, so the loop
    // always ends.
    i += n == 0 ? 1 : n;
  }
  return std::string();
}

// Valid UTF-8 in the code page; "" in *lacking unless a character has no
// place there (the converter writes "?" for it, which is caught by counting).
std::string ConvertChecked(std::string_view utf8, TCodePage cp, std::string* lacking) {
  std::string out = Utf8ToCodePage(utf8, cp);
  lacking->clear();
  if (std::count(out.begin(), out.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
    *lacking = LackingCharacter(utf8, cp);
  return out;
}

std::string Lacks(const std::string& character, TCodePage cp) {
  return "holds \"" + character + "\", which the corpus code page (" + CodePageName(cp) + ") lacks";
}

}  // namespace

TStrList ReadListFile(const std::string& path, std::string_view option, const TTextReading& how) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const EKorvelinError& e) {
    // The read error is raised again with the option in front, as in "--batch: ...".
    throw EKorvelinError(std::string(option) + ": " + e.what());
  }
  TStrList list;
  std::string_view text = bytes;
  // Code-page lists skip the byte-order mark, the UTF-8 check and the conversion.
  if (how.listsInCodePage) {
    list.SetText(text);
    return list;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  list.SetText(text);
  const std::string where = std::string(option) + " \"" + CutForMessage(path) + "\": line ";
  std::string lacking;
  for (std::string& line : list.MutableItems()) {
    // The 1-based line number comes from the line's offset in the item array, which the loop never
    // resizes.
    const std::string number = std::to_string(&line - list.MutableItems().data() + 1);
    if (!IsValidUtf8(line))
      throw EKorvelinError(where + number + " is not valid UTF-8 (give --" + kListsInCodePageOption +
                           " for a list in the corpus code page, " + CodePageName(how.codePage) + ")");
    std::string converted = ConvertChecked(line, how.codePage, &lacking);
    if (!lacking.empty()) throw EKorvelinError(where + number + " " + Lacks(lacking, how.codePage));
    line = std::move(converted);
  }
  return list;
}

TStrList ReadQueryList(const std::string& path, std::string_view option, const TTextReading& how,
                       std::string_view what, std::string_view verb) {
  TStrList list = ReadListFile(path, option, how);
  const std::string named = std::string(option) + " \"" + CutForMessage(path) + "\"";
  if (list.TextIsBlank()) throw EKorvelinError(named + " holds no " + std::string(what));
  if (list.Count() > kMaxQueryListLines)
    throw EKorvelinError(named + " has " + std::to_string(list.Count()) + " lines: at most " +
                         std::to_string(kMaxQueryListLines) + " are " + std::string(verb) + " at once");
  return list;
}

std::string TypedText(std::string_view utf8, std::string_view what, TCodePage cp) {
  if (!IsValidUtf8(utf8)) throw EKorvelinError(std::string(what) + " is not valid UTF-8");
  std::string lacking;
  std::string converted = ConvertChecked(utf8, cp, &lacking);
  if (!lacking.empty()) throw EKorvelinError(std::string(what) + " " + Lacks(lacking, cp));
  return converted;
}

}  // namespace korvelin::cli
