// korvelin-cli: the Korvelin engine from a terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "Commands.h"
#include "Lists.h"
#include "SearchSession.h"
#include "foundation/Parallel.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"

namespace {

// A command name and its handler, which receives the arguments after the name and returns the
// process exit code.
struct TCommand {
  const char* name;
  int (*run)(const std::vector<std::string>&);
};

// Commands are looked up by exact name in this order, and the same order lists the names in error
// messages.
constexpr TCommand kCommands[] = {
    {"info", korvelin::cli::CmdInfo},
    {"search", korvelin::cli::CmdSearch},
    {"conc", korvelin::cli::CmdConc},
    {"ngrams", korvelin::cli::CmdNgrams},
    {"stats", korvelin::cli::CmdStats},
    {"colloc", korvelin::cli::CmdColloc},
    {"keyness", korvelin::cli::CmdKeyness},
};

// Built from fixed text and the commands' help strings, printed in order; it reaches stdout only
// through --help.
void PrintUsage(FILE* to) {
  using namespace korvelin::cli;
  std::fputs(
      "Usage: korvelin-cli [--threads N] COMMAND [OPTIONS]\n"
      "\n"
      "  --threads N may stand anywhere on the line: the threads that load, prepare,\n"
      "  search and count (1 for one thread; default all cores). Results are the\n"
      "  same with any number.\n"
      "\n"
      "Commands:\n"
      "  info FOLDER [--no-subfolders] [--no-cache] [--lines] [--raw-bytes] [--language L] [--format F]\n"
      "      Load the .txt files under FOLDER, and print the file count, the byte\n"
      "      size, the detected Chinese/segmented/tagged flags (after --language and\n"
      "      --format) and the token totals with and without punctuation; --lines\n"
      "      also prints the prepared lines.\n"
      "\n"
      "  search FOLDER QUERY [OPTIONS]\n"
      "  search FOLDER --batch FILE [OPTIONS]\n"
      "      Search the corpus: one hit per line, tab-separated: hit number (from 1),\n"
      "      file, line number in the file (blank lines counted), position, length,\n"
      "      match, left context, right context. The hit count goes to stderr.\n"
      "      Options:\n",
      to);
  std::fputs(kSearchOptionsHelp, to);
  std::fputs(kCorrectionOptionsHelp, to);
  std::fputs(kListsInCodePageHelp, to);
  std::fputs(
      "\n"
      "  conc FOLDER QUERY [search options] [OPTIONS]\n"
      "      The concordance of the search, filtered and sorted as on the\n"
      "      Concordance tab. Without --html it writes the saved text (row number,\n"
      "      file, left context, \" node \", right context) to stdout, or to FILE\n"
      "      with --save FILE. Options:\n"
      "      --sort LEVELS        sort levels, most significant first: R1:word,L1:pos,\n"
      "                           Node:lemma (types word, pos, lemma, category, word_pos)\n"
      "      --filter EXPR        keep the hits whose context matches EXPR (smart input\n"
      "                           unless --no-smart); filtering comes before sorting\n"
      "      --scope SIDES        sides the filter looks at: left,center,right (default all)\n"
      "      --exclude            keep the hits whose context does not match\n"
      "      --modes L,C,R        display modes of the sides: word, pos, word_pos\n"
      "                           (default word,word,word)\n"
      "      --save FILE          write the saved text to FILE (- for stdout)\n"
      "      --html FILE          write a KWIC page of 100 rows (- for stdout), in the\n"
      "                           corpus code page; it carries its style sheet unless\n"
      "                           FILE is in the program folder, beside sys/\n"
      "      --page N             which page of 100 rows --html writes (default 1)\n"
      "      --paragraph N        with --html FILE: the paragraph page of row N of the\n"
      "                           output (after --filter, --sample and --sort)\n"
      "      --sample N           keep a sample of N lines of the result (after --filter,\n"
      "                           before --sort), as the Concordance tab samples\n"
      "      --sample-mode MODE   random (default), equal (equal intervals) or blended\n"
      "                           (one at random in each of N equal strata)\n"
      "      --seed S             draw the same sample again (default: a fresh one)\n"
      "      --plot FILE.jpg      draw where the sample lies (300 x 80, captioned)\n",
      to);
  std::fputs("\n", to);
  std::fputs(korvelin::cli::kNgramsHelp, to);
  std::fputs("\n", to);
  std::fputs(korvelin::cli::kStatsHelp, to);
  std::fputs("\n", to);
  std::fputs(korvelin::cli::kCollocHelp, to);
  std::fputs("\n", to);
  std::fputs(korvelin::cli::kKeynessHelp, to);
  std::fputs(
      "\n"
      "Text is written as UTF-8 unless --raw-bytes asks for the corpus code page\n"
      "(GBK for Chinese, Windows-1252 otherwise); file names are written as the file\n"
      "system has them. Queries and list files are read as UTF-8 and converted to\n"
      "the corpus code page.\n",
      to);
}

// Messages are one line: the line breaks some engine messages hold become spaces.
std::string OneLine(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    while (i + 1 < message.size() && (message[i + 1] == '\n' || message[i + 1] == '\r')) ++i;
    if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// Exit code 2 marks a usage error.
int UsageError(const std::string& message) {
  // Standard output is flushed first, so that anything a command already wrote appears before the
  // message; the two streams buffer separately once sync_with_stdio is off.
  std::cout.flush();
  std::cerr << "korvelin-cli: " << OneLine(message) << " (see korvelin-cli --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Iostreams buffer apart from C stdio. The only stdio writes, in PrintUsage, are on the --help
  // path, which returns before any iostream output.
  std::ios::sync_with_stdio(false);
  // Help is recognised only as the first argument; anywhere else, "-h" or "--help" is passed to
  // the command.
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  std::string names;
  // Gives "info, search, conc, ngrams, stats, colloc, keyness", used in the messages below.
  for (const TCommand& c : kCommands) names += names.empty() ? c.name : std::string(", ") + c.name;
  std::vector<std::string> rest(argv + 1, argv + argc);
  try {
    // TakeThreadsOption takes --threads N out of rest. This has to happen before the command is
    // read from the front of rest, since the usage lets the option stand anywhere.
    korvelin::SetWorkerThreads(korvelin::cli::TakeThreadsOption(rest));
  } catch (const korvelin::cli::TUsageError& e) {
    return UsageError(e.message);
  }
  // Reached with no arguments at all, or with only --threads N.
  if (rest.empty()) return UsageError("give a command: " + names);
  const std::string command = rest.front();
  rest.erase(rest.begin());
  try {
    for (const TCommand& c : kCommands)
      if (command == c.name) return c.run(rest);
    // CutForMessage shortens a long unknown name for the message.
    return UsageError("unknown command \"" + korvelin::CutForMessage(command) + "\" (commands: " + names + ")");
  } catch (const korvelin::cli::TUsageError& e) {
    return UsageError(e.message);
  } catch (const korvelin::ECancelled&) {
    // A stop asked for through the progress hook ends quietly.
    std::cout.flush();
    // 130 is the code conventionally used for an interrupted process (128 plus SIGINT).
    return 130;
  } catch (const std::exception& e) {
    // Any other failure flushes stdout, prints the message on one line without the help hint, and
    // exits with code 1.
    std::cout.flush();
    std::cerr << "korvelin-cli: " << OneLine(e.what()) << "\n";
    return 1;
  }
}
