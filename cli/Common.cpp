/*
 * Opens corpus folders for the CLI commands and formats corpus text, numbers and file names for
 * output. OpenCorpusFolder checks the folder argument, collects its .txt files, picks a cache
 * entry path when caching is on, and passes both to LoadCorpus. TStdout gathers rows that callers
 * append through Buffer() and writes them once the buffer is large, before a direct Write, and on
 * destruction.
 */
#include "Common.h"

#include <charconv>
#include <filesystem>
#include <iostream>

#include "ProgressBar.h"
#include "corpus/CorpusCache.h"
#include "corpus/CorpusFiles.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin::cli {

TOpenedCorpus OpenCorpusFolder(const std::string& folderArg, bool recurse, bool cache, TProgressBar& bar) {
  std::string folder(Trim(folderArg));
  if (folder.empty()) throw EKorvelinError("No folder was selected!");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!DirectoryExists(folder))
    throw EKorvelinError(FileExists(folder) ? "\"" + CutForMessage(folder) + "\" is a file, not a folder"
                                            : "folder \"" + CutForMessage(folder) + "\" does not exist");
  TOpenedCorpus opened;
  opened.bytes = FindCorpusFiles(folder, opened.files, recurse, ".txt", &bar);
  if (opened.bytes == 0) throw EKorvelinError("No corpus file was found in the selected folder!");
  std::string cacheFile;
  if (cache) {
    const std::string cacheDir = ProgramFolder() + "cache";
    std::error_code ec;
    // A failure to create the cache folder is not raised here; ec swallows it.
    std::filesystem::create_directories(cacheDir, ec);
    cacheFile = CorpusCacheFile(cacheDir, folder);
  }
  opened.corpus = LoadCorpus(opened.files, cacheFile, ProgramFolder() + "error.log", &bar);
  return opened;
}

std::string ForTerminal(std::string_view bytes, const TCorpus& corpus, bool raw) {
  std::string out;
  AppendForTerminal(out, bytes, corpus, raw);
  return out;
}

void AppendForTerminal(std::string& out, std::string_view bytes, const TCorpus& corpus, bool raw) {
  if (raw)
    out.append(bytes);
  else
    AppendUtf8(out, bytes, corpus.CodePage());
}

void AppendInt(std::string& out, int64_t value) {
  // 24 chars hold any int64_t in decimal (at most 19 digits and a sign), so to_chars cannot run
  // out of room.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

std::string FileNameField(const TCorpus& corpus, int32_t file, bool raw) {
  const std::string& name = corpus.GetFileInfo(file).Name;
  return EscapeTabField(raw ? FileNameInCodePage(name, corpus.CodePage(), false) : name);
}

TFileNameFields::TFileNameFields(const TCorpus& corpus, bool raw) {
  fields_.reserve(static_cast<size_t>(corpus.FileCount()));
  for (int32_t f = 0; f < corpus.FileCount(); ++f) fields_.push_back(FileNameField(corpus, f, raw));
}

TStdout::~TStdout() { Flush(); }

void TStdout::RowDone() {
  // 1u << 16 is 65536 bytes; a smaller buffer keeps gathering rows.
  if (buffer_.size() >= (1u << 16)) Flush();
}

void TStdout::Write(std::string_view bytes) {
  // Flushing first keeps the buffered rows ahead of bytes in the output.
  Flush();
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout.flush();
}

void TStdout::Flush() {
  std::cout.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  std::cout.flush();
  buffer_.clear();
}

bool InProgramFolder(const std::string& page) {
  if (page == kStandardOutput) return false;
  std::error_code ec;
  const auto folder = std::filesystem::absolute(page, ec).parent_path();
  // An error from absolute or equivalent makes the result false, so a path that cannot be resolved
  // counts as outside the program folder.
  return !ec && std::filesystem::equivalent(folder, ProgramFolder(), ec);
}

}  // namespace korvelin::cli
