#pragma once
// Text a user hands the CLI: queries and expressions typed on the command
// line, and list files (batch lists, lemma and POS-category lists; later the
// regex lists, group settings and reference lists). Text typed on Linux is
// UTF-8 and the engine works in the corpus code page, so everything goes
// through here: every option that reads a list file calls ReadListFile, and
// every typed pattern TypedText. Nothing that is not valid UTF-8, or holds a
// character the code page lacks, reaches the engine: iconv would put a "?"
// in its place, which is a regular-expression quantifier.
#include <string>
#include <string_view>

#include "foundation/CodePage.h"
#include "foundation/StrList.h"

namespace korvelin::cli {

// How list files are read for the loaded corpus.
struct TTextReading {
  TCodePage codePage = TCodePage::Windows1252;  // the corpus code page
  bool listsInCodePage = false;  // --lists-in-code-page: files are code-page bytes, read as they are
};

// The option every list-reading command offers, and its help line.
inline constexpr const char* kListsInCodePageOption = "lists-in-code-page";
extern const char* kListsInCodePageHelp;

// The lines of the list file that option names ("--batch"), in the corpus
// code page. UTF-8 files may begin with a byte-order mark. Raises a message
// naming the option and the file (and the line) for a file that cannot be
// read, a line that is not valid UTF-8 and a character the code page lacks.
TStrList ReadListFile(const std::string& path, std::string_view option, const TTextReading& how);

// The most lines a list of queries (--batch) or of expressions (--regex-list)
// may hold, as the window takes them.
inline constexpr int kMaxQueryListLines = 10000;

// The lines of such a list, read by ReadListFile; refused with a message
// naming the option when it holds nothing but blanks, or more lines than
// kMaxQueryListLines. what names a line ("query"), verb what is done with
// them ("searched").
TStrList ReadQueryList(const std::string& path, std::string_view option, const TTextReading& how,
                       std::string_view what, std::string_view verb);

// Typed UTF-8 text in the corpus code page; what names it in messages
// ("QUERY", "--filter").
std::string TypedText(std::string_view utf8, std::string_view what, TCodePage cp);

}  // namespace korvelin::cli
