#include "Common.h"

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
    std::filesystem::create_directories(cacheDir, ec);
    cacheFile = CorpusCacheFile(cacheDir, folder);
  }
  opened.corpus = LoadCorpus(opened.files, cacheFile, ProgramFolder() + "error.log", &bar);
  return opened;
}

std::string ForTerminal(std::string_view bytes, const TCorpus& corpus, bool raw) {
  if (raw) return std::string(bytes);
  return CodePageToUtf8(bytes, CodePageFor(corpus.Chinese()));
}

std::string FileNameField(const TCorpus& corpus, int32_t file, bool raw) {
  const std::string& name = corpus.GetFileInfo(file).Name;
  return EscapeTabField(raw ? FileNameInCodePage(name, CodePageFor(corpus.Chinese()), false) : name);
}

TStdout::~TStdout() { Flush(); }

void TStdout::RowDone() {
  if (buffer_.size() >= (1u << 16)) Flush();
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
  return !ec && std::filesystem::equivalent(folder, ProgramFolder(), ec);
}

}  // namespace korvelin::cli
