#pragma once
// What the CLI commands share: opening a corpus folder the way the window's
// load command does, and writing corpus text to the terminal.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/Corpus.h"
#include "foundation/StrList.h"

namespace korvelin::cli {

class TProgressBar;

struct TOpenedCorpus {
  std::unique_ptr<TCorpus> corpus;
  TStrList files;
  int64_t bytes = 0;
};

// Collects the ".txt" files of folder, checks them (the report of rejected
// files goes to "error.log" in the program folder) and loads them. Raises the
// engine's messages; "No corpus file was found in the selected folder!" when
// the files hold no bytes. With cache, the prepared corpus comes from the
// program's cache/ folder when an entry there was made from the same files
// (no file is read or checked again), and a corpus loaded from its files
// writes its entry there once prepared.
TOpenedCorpus OpenCorpusFolder(const std::string& folder, bool recurse, bool cache, TProgressBar& bar);

// Corpus bytes as the terminal wants them: UTF-8 unless raw bytes were asked for.
std::string ForTerminal(std::string_view bytes, const TCorpus& corpus, bool raw);
// The same appended to out.
void AppendForTerminal(std::string& out, std::string_view bytes, const TCorpus& corpus, bool raw);
// A whole number in decimal appended to out.
void AppendInt(std::string& out, int64_t value);

// A file's name as a field of tab-separated output (tabs and line breaks
// escaped): as the file system has it (UTF-8), or in the corpus code page
// with "?" for what it lacks when raw bytes were asked for, as saved files
// have it.
std::string FileNameField(const TCorpus& corpus, int32_t file, bool raw);

// The name fields of a corpus's files, made once, for writers of one row per
// hit (which may read them from several threads).
class TFileNameFields {
 public:
  TFileNameFields(const TCorpus& corpus, bool raw);
  const std::string& operator()(int32_t file) const { return fields_.at(static_cast<size_t>(file)); }

 private:
  std::vector<std::string> fields_;
};

// True when a page is to be written into the program folder, where its link
// to sys/*.css reaches the style sheet; a page written anywhere else, or to
// standard output ("-"), carries its sheet.
bool InProgramFolder(const std::string& page);

// Standard output written a large piece at a time as rows are made, so that
// no output waits in memory for the end of a long run.
class TStdout {
 public:
  ~TStdout();
  std::string& Buffer() { return buffer_; }
  // Writes the buffer once it is large.
  void RowDone();
  // Writes what the buffer holds, then bytes.
  void Write(std::string_view bytes);
  void Flush();

 private:
  std::string buffer_;
};

}  // namespace korvelin::cli
