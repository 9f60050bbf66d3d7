#pragma once
// Running korvelin-cli as a user does, for the CLI tests.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "foundation/StrList.h"

namespace korvelin::test {

struct TRun {
  int status = -1;
  std::string out, err;
};

// Runs korvelin-cli with arguments (already quoted for the shell).
inline TRun Cli(const std::string& args, const TTempDir& tmp) {
  const std::string errFile = tmp / "stderr.txt";
  const std::string cmd = std::string(KV_PROGRAM_DIR) + "/korvelin-cli " + args + " 2>" + errFile;
  TRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = ReadAll(errFile);
  return r;
}

// Tabs to line ends, so that TStrList splits the fields.
inline std::string ReplaceTabs(std::string s) {
  for (char& c : s)
    if (c == '\t') c = '\n';
  return s;
}

// The tab-separated fields of one output line.
inline std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else if (c != '\r' && c != '\n')
      fields.back() += c;
  }
  return fields;
}

// The output's lines.
inline TStrList Lines(const std::string& out) {
  TStrList lines;
  lines.SetText(out);
  return lines;
}

// A path quoted for the shell.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace korvelin::test
