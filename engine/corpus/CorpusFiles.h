#pragma once
// Collecting the corpus files under a folder and rejecting files that are not
// plain code-page text.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/StrList.h"

namespace korvelin {

class TProgressHook;

// Appends to files every entry of folder whose name ends in ext (ASCII
// letters in either case, so "X.TXT" counts as ".txt"), entering subfolders
// when recurse is set, and returns the total byte size of the files
// appended. Entries are taken in name order, so a corpus loads the same way
// every time; a subfolder's files are appended where the subfolder is met.
// Hidden entries (names beginning with ".") are skipped: editors and other
// systems leave such files beside real ones (AppleDouble "._name.txt" files
// are binary), and one of them would reject the whole load. Symbolic links
// to files are followed; links to folders are not entered, so a link cycle
// cannot trap the walk; a link to nothing is listed (the load skips it and
// names it). A folder that is not there holds nothing; below it, a folder
// or entry that cannot be read, and a device, pipe or socket with the
// extension, fail the walk with a message naming the path.
int64_t FindCorpusFiles(const std::string& folder, TStrList& files, bool recurse, std::string_view ext,
                        TProgressHook* progress = nullptr);

// False when the file starts with a UTF-16 or UTF-8 byte-order mark; true
// otherwise, and true when no file exists at path.
bool IsAnsiFile(const std::string& path);

// False when a byte of the file is 0. Raises when the file cannot be read.
bool IsTextFile(const std::string& path);

// Checks every listed file; when any fails, writes the failures to
// reportPath, one "<path> is NOT ansi text file;" or "<path> is NOT text
// file;" a line (CR LF), each file by its full path, and raises
// "<n> file(s) in Non-ANSI format, see:\n\r<reportPath>" followed by the
// first five of those lines (each after a line feed) and "(<k> more)" when
// there are more.
void CheckAnsiFiles(const TStrList& files, const std::string& reportPath, TProgressHook* progress = nullptr);

}  // namespace korvelin
