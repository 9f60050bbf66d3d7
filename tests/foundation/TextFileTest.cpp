#include "foundation/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "foundation/StrList.h"

namespace korvelin {
namespace {

using test::ReadAll;
using test::TTempDir;
namespace fs = std::filesystem;

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The names in a folder, to show that no temporary file was left behind.
std::vector<std::string> Names(const TTempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The message of the error a write raises, or "" when it succeeds.
std::string WriteError(const std::string& path, std::string_view data) {
  try {
    WriteFileAtomic(path, data);
  } catch (const EKorvelinError& e) {
    return e.what();
  }
  return "";
}

TEST(TextFile, ReplacingAFileKeepsItsPermissionsAndOwner) {
  TTempDir dir;
  const mode_t umaskWas = ::umask(022);
  const std::string fresh = dir / "new.txt";
  WriteFileAtomic(fresh, "one");
  EXPECT_EQ(Stat(fresh).st_mode & 07777, 0644u) << "a new file: 0666 less the umask";

  for (const mode_t mode : {0600u, 0640u, 0755u, 0444u}) {
    SCOPED_TRACE(mode);
    const std::string path = dir.Write("old.txt", "old contents");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    WriteFileAtomic(path, "new");
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(Stat(path).st_mode & 07777, mode);
    ::chmod(path.c_str(), 0644);
  }
  ::umask(umaskWas);

  if (::geteuid() == 0) {  // only root may give a file away
    const std::string path = dir.Write("theirs.txt", "x");
    ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
    WriteFileAtomic(path, "y");
    EXPECT_EQ(Stat(path).st_uid, 12345u);
    EXPECT_EQ(Stat(path).st_gid, 23456u);
  }
  // The string list saves through the same writer.
  const std::string list = dir.Write("list.txt", "");
  ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
  TStrList l;
  l.Add("a");
  l.SaveToFile(list);
  EXPECT_EQ(ReadAll(list), "a\r\n");
  EXPECT_EQ(Stat(list).st_mode & 07777, 0600u);
  std::vector<std::string> expected{"list.txt", "new.txt", "old.txt"};
  if (::geteuid() == 0) expected.push_back("theirs.txt");
  EXPECT_EQ(Names(dir), expected);
}

TEST(TextFile, SymbolicLinksAreFollowedAndStay) {
  TTempDir dir;
  const std::string target = dir.Write("data/target.txt", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // A chain: an absolute link to a relative one.
  fs::create_symlink("data/target.txt", dir / "relative.txt");
  fs::create_symlink(dir / "relative.txt", dir / "absolute.txt");
  fs::create_symlink("data/missing.txt", dir / "dangling.txt");

  struct Case {
    const char* link;
    const char* target;
    const char* data;
  } cases[] = {
      {"relative.txt", "data/target.txt", "through one link"},
      {"absolute.txt", "data/target.txt", "through two links"},
      {"dangling.txt", "data/missing.txt", "a link's missing target is made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    WriteFileAtomic(dir / c.link, c.data);
    EXPECT_TRUE(S_ISLNK(Stat(dir / c.link).st_mode));
    EXPECT_EQ(ReadAll(dir / c.target), c.data);
  }
  EXPECT_EQ(Stat(target).st_mode & 07777, 0600u);
  EXPECT_EQ(fs::read_symlink(dir / "relative.txt"), "data/target.txt");
  // Nothing but the targets beside the targets.
  std::vector<std::string> data;
  for (const auto& e : fs::directory_iterator(dir / "data")) data.push_back(e.path().filename().string());
  std::sort(data.begin(), data.end());
  EXPECT_EQ(data, (std::vector<std::string>{"missing.txt", "target.txt"}));

  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_EQ(WriteError(dir / "loop-a", "x"),
            "Cannot write file \"" + (dir / "loop-a") + "\". Too many levels of symbolic links");
}

TEST(TextFile, WhatIsNotARegularFileIsWrittenDirectly) {
  TTempDir dir;
  // A FIFO: the reader on the other end gets the data, and the FIFO stays.
  // (The reader opens first and does not wait, so that a writer that never
  // opens the FIFO fails the test instead of hanging it.)
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WriteFileAtomic(fifo, "through the pipe");
  char got[64] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));

  EXPECT_EQ(WriteError(dir.path(), "x"), "Cannot write file \"" + dir.path() + "\". Is a directory");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"fifo"});

  // Devices, made in the test's folder so that a writer that replaced them
  // could do no harm: a null device swallows the data and stays a device; a
  // full device reports the full disk it stands for.
  const std::string null = dir / "null", full = dir / "full";
  if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
      ::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
    EXPECT_EQ(WriteError(null, "gone"), "");
    EXPECT_TRUE(S_ISCHR(Stat(null).st_mode));
    EXPECT_EQ(WriteError(full, "x"), "Cannot write file \"" + full + "\". No space left on device");
    EXPECT_TRUE(S_ISCHR(Stat(full).st_mode));
  } else {
    GTEST_SKIP() << "device nodes cannot be made here";
  }
}

// "-" and the names of descriptor 1 write to the descriptor itself: output
// redirected to a file in append mode is appended to, not replaced. The link
// made here is what /dev/stdout is; it stands in for it so that a writer that
// replaced links could do no harm outside the test's folder.
TEST(TextFile, StandardOutputIsWrittenToTheDescriptor) {
  TTempDir dir;
  const std::string out = dir.Write("out.txt", "before\n");
  const std::string stdoutLink = dir / "stdout";
  fs::create_symlink("/proc/self/fd/1", stdoutLink);
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(out.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  const ino_t inode = Stat(out).st_ino;
  std::string errors;
  for (const std::string& name : {std::string("-"), stdoutLink, std::string("/dev/fd/1"), std::string("/proc/self/fd/1")}) {
    errors += WriteError(name, "[" + name.substr(name.size() - 1) + "]");
  }
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(ReadAll(out), "before\n[-][t][1][1]");
  EXPECT_EQ(Stat(out).st_ino, inode);
  EXPECT_TRUE(S_ISLNK(Stat(stdoutLink).st_mode));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.txt", "stdout"}));
}

// A write that fails part way (here the file-size limit stands in for a full
// disk) raises, leaves the old file as it was and no temporary file behind.
TEST(TextFile, AFailedWriteLeavesTheOldFile) {
  TTempDir dir;
  const std::string path = dir.Write("saved.txt", "the old contents");
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  auto* handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = was;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = WriteError(path, std::string(1 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(error, "Cannot write file \"" + path + "\". File too large");
  EXPECT_EQ(ReadAll(path), "the old contents");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"saved.txt"});

  // A folder that does not exist: nothing is made.
  EXPECT_EQ(WriteError(dir / "no/saved.txt", "x"),
            "Cannot write file \"" + (dir / "no/saved.txt") + "\". No such file or directory");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"saved.txt"});
}

TEST(TextFile, TheLongestFileNameStillGetsATemporaryFile) {
  TTempDir dir;
  const std::string path = dir / std::string(255, 'n');
  WriteFileAtomic(path, "a");
  WriteFileAtomic(path, "b");
  EXPECT_EQ(ReadAll(path), "b");
  EXPECT_EQ(Names(dir).size(), 1u);
}

}  // namespace
}  // namespace korvelin
