// The README's korvelin-cli examples, run as written from the top of the
// source tree (with this build's program folder for build/bin): each one
// succeeds, prints something, and leaves no file in the source tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "TestUtil.h"
#include "foundation/StrList.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;

// Every file below the source tree but the build folders and .git.
std::set<std::string> SourceFiles() {
  std::set<std::string> files;
  const fs::path root(KV_SOURCE_DIR);
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory() && (rel.rfind("build", 0) == 0 || rel == ".git")) {
      it.disable_recursion_pending();
      continue;
    }
    files.insert(rel);
  }
  return files;
}

TEST(Readme, CliExamplesRunAsWritten) {
  TStrList readme;
  readme.LoadFromFile(std::string(KV_SOURCE_DIR) + "/README.md");
  const std::string program = "build/bin/korvelin-cli ";
  const std::set<std::string> before = SourceFiles();
  test::TTempDir tmp;
  int examples = 0;
  for (const std::string& line : readme.Items()) {
    if (line.rfind(program, 0) != 0) continue;
    ++examples;
    // A comment is a "#" after two spaces; "#NOUN" in quotes is a query.
    const std::string example = line.substr(0, line.find("  #"));
    std::string command;
    for (size_t from = 0;;) {
      const size_t at = example.find("build/bin/", from);
      command += example.substr(from, at - from);
      if (at == std::string::npos) break;
      command += std::string(KV_PROGRAM_DIR) + "/";
      from = at + 10;
    }
    const std::string err = tmp / "stderr.txt";
    FILE* p = ::popen(("cd '" + std::string(KV_SOURCE_DIR) + "' && " + command + " 2>'" + err + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line << "\n" << test::ReadAll(err);
    EXPECT_FALSE(out.empty() && test::ReadAll(err).empty()) << line << ": no output at all";
  }
  EXPECT_GE(examples, 10);
  EXPECT_EQ(SourceFiles(), before) << "an example wrote into the source tree";
}

}  // namespace
}  // namespace korvelin
