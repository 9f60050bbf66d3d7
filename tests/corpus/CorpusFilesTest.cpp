/*
 * Tests for corpus file discovery and file checks. FindCorpusFiles walks a folder, either
 * recursively or at the top level only, and lists files whose extension matches in any case, in
 * name order. The total it returns matches the sum of the listed files' sizes. IsAnsiFile and
 * IsTextFile are checked against a table of byte patterns. CheckAnsiFiles is checked for its error
 * message and the report file it writes. Each test builds its own files in a fresh TTempDir.
 */
#include "corpus/CorpusFiles.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestUtil.h"

namespace korvelin {
namespace {

using test::ReadAll;
using test::TTempDir;

// Drops the base folder and the separator after it, so "<base>/ab/z.txt" becomes "ab/z.txt". Every
// listed path must start with base plus one character.
std::vector<std::string> Relative(const TStrList& files, const std::string& base) {
  std::vector<std::string> out;
  for (const auto& f : files.Items()) out.push_back(f.substr(base.size() + 1));
  return out;
}

// Hidden names, the .git folder, notes.md and the directory called folder.txt are all left out.
// Within ab, "deeper" sorts before "z.txt", so the nested file is listed first.
TEST(FindCorpusFiles, NameOrderDepthFirstAnyCaseOfTheExtension) {
  TTempDir d;
  d.Write("b.txt", "12345");
  d.Write("a.txt", "1");
  d.Write("c.TXT", "123");
  d.Write("d.Txt", "12");
  d.Write("notes.md", "x");
  d.Write("ab/z.txt", "123");
  d.Write("ab/deeper/y.txt", "12");
  d.Write(".hidden.txt", "x");
  d.Write(".git/x.txt", "x");
  std::filesystem::create_directory(d / "folder.txt");

  TStrList files;
  // 16 = 1 + 5 + 3 + 2 for the top-level files, plus 3 + 2 for ab/z.txt and ab/deeper/y.txt.
  EXPECT_EQ(FindCorpusFiles(d.path(), files, true, ".txt"), 16);
  EXPECT_EQ(Relative(files, d.path()),
            (std::vector<std::string>{"a.txt", "ab/deeper/y.txt", "ab/z.txt", "b.txt", "c.TXT", "d.Txt"}));

  TStrList flat;
  // Without recursion only the top-level files count: 1 + 5 + 3 + 2 = 11.
  EXPECT_EQ(FindCorpusFiles(d.path(), flat, false, ".txt"), 11);
  EXPECT_EQ(Relative(flat, d.path()), (std::vector<std::string>{"a.txt", "b.txt", "c.TXT", "d.Txt"}));
}

TEST(FindCorpusFiles, LinksToFilesCountLinksToFoldersAreNotEntered) {
  TTempDir d;
  d.Write("real/a.txt", "abc");
  ASSERT_EQ(::symlink((d / "real/a.txt").c_str(), (d / "real/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink((d / "real").c_str(), (d / "real/loop").c_str()), 0);
  ASSERT_EQ(::symlink((d / "gone.txt").c_str(), (d / "real/dangling.txt").c_str()), 0);
  TStrList files;
  // 6 is a.txt's 3 bytes counted twice, once directly and once through link.txt. The dangling link
  // adds nothing, and the loop back to real is not entered.
  EXPECT_EQ(FindCorpusFiles(d.path(), files, true, ".txt"), 6);
  // A link to nothing is listed; the load passes over it and names it.
  EXPECT_EQ(Relative(files, d.path()), (std::vector<std::string>{"real/a.txt", "real/dangling.txt", "real/link.txt"}));
}

// Nothing that cannot be read is passed over in silence: the walk fails
// with the path of what it could not read.
TEST(FindCorpusFiles, WhatCannotBeReadFailsTheWalkWithItsPath) {
  TTempDir d;
  // Returns the walk's error text, or "no error" when it succeeds, so each case can be checked by
  // comparing strings.
  auto failure = [](const std::string& folder) {
    TStrList files;
    try {
      FindCorpusFiles(folder, files, true, ".txt");
    } catch (const EKorvelinError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // A chosen folder that is not there holds nothing; a file in its place
  // cannot be walked.
  TStrList none;
  // A missing folder is not an error: the walk returns 0 and leaves the list empty.
  EXPECT_EQ(FindCorpusFiles(d / "gone", none, true, ".txt"), 0);
  EXPECT_TRUE(none.Empty());
  d.Write("file", "x");
  EXPECT_EQ(failure(d / "file"), "Cannot read folder \"" + (d / "file") + "\". Not a directory");

  // A folder whose path is longer than the system allows.
  d.Write("deep/a.txt", "x");
  std::string rel = "deep";
  const std::string part(200, 'd');
  // Each level is created and opened relative to the previous descriptor, so every call takes a
  // 200-byte name even though the whole path grows past PATH_MAX. Each old descriptor is closed
  // once the next is open.
  int fd = ::open((d / "deep").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < 24; ++i) {  // 24 * 201 bytes: past PATH_MAX
    ASSERT_EQ(::mkdirat(fd, part.c_str(), 0755), 0);
    const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    rel += "/" + part;
  }
  ::close(fd);
  const std::string error = failure(d.path());
  // The system's error text must be kept, and so must enough of the path to locate the folder.
  EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
  EXPECT_NE(error.find(part + "/" + part), std::string::npos) << "names the path: " << error;

  // A pipe named like a corpus file.
  TTempDir p;
  // A FIFO with a .txt name must fail the walk with the message for special files.
  ASSERT_EQ(::mkfifo((p / "pipe.txt").c_str(), 0644), 0);
  EXPECT_EQ(failure(p.path()), "\"" + (p / "pipe.txt") + "\" is not a regular file (a device, a pipe or a socket).");
}

TEST(FindCorpusFiles, TotalsBeyondTwoGigabytesStayPositive) {
  TTempDir d;
  // Sparse files: large sizes without using the disk.
  for (const char* name : {"big1.txt", "big2.txt"}) {
    d.Write(name, "");
    // Resizing gives sparse files. 2 × 1,500,000,000 = 3,000,000,000 is above 2,147,483,647, so
    // the total must be kept in 64 bits.
    std::filesystem::resize_file(d / name, 1500000000ULL);
  }
  TStrList files;
  EXPECT_EQ(FindCorpusFiles(d.path(), files, true, ".txt"), 3000000000LL);
}

TEST(FileTests, AnsiAndTextTable) {
  TTempDir d;
  struct Case {
    const char* name;
    std::string bytes;
    bool ansi, text;
  } cases[] = {
      {"empty.txt", "", true, true},
      {"utf8.txt", "caf\xC3\xA9", true, true},
      {"utf8bom.txt", "\xEF\xBB\xBFhello", false, true},
      {"utf16le.txt", std::string("\xFF\xFEh\0i\0", 6), false, false},
      {"utf16be.txt", std::string("\xFE\xFF\0h\0i", 6), false, false},
      {"utf16nobom.txt", std::string("h\0i\0", 4), true, false},
      {"one.txt", "\xFF", true, true},
      // The whole file is looked at, however long.
      {"latezero.txt", std::string(40960, 'a') + std::string(1, '\0'), true, false},
      {"edgezero.txt", std::string(40959, 'a') + std::string(1, '\0'), true, false},
      {"farzero.txt", std::string(3 << 20, 'a') + std::string(1, '\0') + "b", true, false},
      {"long.txt", std::string(3 << 20, 'a'), true, true},
  };
  // A UTF-8 BOM makes a file non-ANSI but still text. UTF-16 with a BOM is neither. A zero byte
  // anywhere, even just before or at 40960 bytes or past 3 MiB, makes a file non-text.
  for (const auto& c : cases) {
    const std::string p = d.Write(c.name, c.bytes);
    EXPECT_EQ(IsAnsiFile(p), c.ansi) << c.name;
    EXPECT_EQ(IsTextFile(p), c.text) << c.name;
  }
  // A missing file passes the ANSI check, but the text check throws.
  EXPECT_TRUE(IsAnsiFile(d / "absent.txt"));
  EXPECT_THROW(IsTextFile(d / "absent.txt"), EKorvelinError);
}

TEST(CheckAnsiFiles, ReportsEveryFailureByItsPathAndKeepsAnOldReportOnSuccess) {
  TTempDir d;
  TStrList files;
  files.Add(d.Write("good.txt", "fine"));
  // Two files of one name in two folders: each is named by its path.
  files.Add(d.Write("p1/bom.txt", "\xEF\xBB\xBFx"));
  files.Add(d.Write("p2/bom.txt", std::string("a\0b\0", 4)));
  // The blank entry and the missing file are not reported, so only 2 of the 5 entries fail.
  files.Add("  ");
  files.Add(d / "missing.txt");
  const std::string report = d / "error.log";
  const std::string lines[] = {d / "p1/bom.txt is NOT ansi text file;", d / "p2/bom.txt is NOT text file;"};
  // The message holds the count, "\n\r", the report path, and then one line per failure. The
  // report file gets the same lines, each ending in "\r\n".
  EXPECT_KV_ERROR(CheckAnsiFiles(files, report),
                  "2 file(s) in Non-ANSI format, see:\n\r" + report + "\n" + lines[0] + "\n" + lines[1]);
  EXPECT_EQ(ReadAll(report), lines[0] + "\r\n" + lines[1] + "\r\n");

  TStrList good;
  good.Add(d / "good.txt");
  // A check with no failures does not touch an existing report.
  CheckAnsiFiles(good, report);
  EXPECT_EQ(ReadAll(report), lines[0] + "\r\n" + lines[1] + "\r\n");
}

TEST(CheckAnsiFiles, TheMessageNamesTheFirstFiveAndTheReportEveryOne) {
  TTempDir d;
  TStrList files;
  std::string message = "7 file(s) in Non-ANSI format, see:\n\r" + (d / "error.log");
  std::string report;
  for (int i = 0; i < 7; ++i) {
    files.Add(d.Write("u" + std::to_string(i) + ".txt", std::string("\xFF\xFEh\0", 4)));
    const std::string line = files[i] + " is NOT ansi text file;";
    if (i < 5) message += "\n" + line;
    report += line + "\r\n";
  }
  // The message shows only the first five failures and then the number left; the report lists all
  // seven.
  message += "\n(2 more)";
  EXPECT_KV_ERROR(CheckAnsiFiles(files, d / "error.log"), message);
  EXPECT_EQ(ReadAll(d / "error.log"), report);
}

}  // namespace
}  // namespace korvelin
