#pragma once
// Files as byte strings: reading whole files, writing them completely or not
// at all, and the small path questions the engine asks.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvelin {

// The whole file as bytes. Raises "Cannot open file "<path>". <reason>" when it
// cannot be opened, and a read error message when reading fails.
std::string ReadFileBytes(const std::string& path);

// The file name that stands for standard output, as on a Linux command line.
inline constexpr std::string_view kStandardOutput = "-";

// Writes data to path completely or not at all; every page and saved file is
// written through here.
// - A regular file, or a name not taken yet, gets a temporary file beside it
//   that is renamed over it once all the data is written, so an interrupted
//   or failed write (a full disk, say) leaves any older file as it was. A file
//   replaced keeps its permission bits (and its owner where the user may keep
//   it); a new file gets 0666 less the umask.
// - A symbolic link is followed to its final target, which is written as
//   above; the link stays a link.
// - What exists and is not a regular file (a FIFO, a terminal, a device) is
//   opened and written directly, never replaced by a regular file; so is an
//   open descriptor named through /dev/fd, /dev/stdout or /proc/self/fd.
// - kStandardOutput is standard output, written directly.
// Raises "Cannot write file "<path>". <reason>" on failure.
void WriteFileAtomic(const std::string& path, std::string_view data);

// True when path names a regular file (a symbolic link to one counts).
bool FileExists(const std::string& path);
// True when path names a directory.
bool DirectoryExists(const std::string& path);

// The part after the last path separator.
std::string_view ExtractFileName(std::string_view path);
// The part up to and including the last path separator (empty without one).
std::string_view ExtractFilePath(std::string_view path);

}  // namespace korvelin

namespace korvelin {
// The folder of the running executable, with a trailing separator: the
// program folder that holds sys/ and receives pages, logs and working files.
std::string ProgramFolder();
}  // namespace korvelin
