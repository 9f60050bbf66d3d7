#include "WorkingFiles.h"

#include <unistd.h>

#include <filesystem>

#include "foundation/Helpers.h"

namespace korvelin {

void DeleteTmpFolder(const std::string& programFolder) {
  const std::filesystem::path tmp(programFolder + "tmp");
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::symlink_status(tmp, ec);
  // remove_all never follows a link: it removes the link itself.
  if (std::filesystem::is_directory(st) || std::filesystem::is_symlink(st)) DeleteFolder(tmp.string());
}

void CleanTempFiles(const std::string& programFolder) {
  DeleteTmpFolder(programFolder);
  // unlink, not a recursive remove: a folder that happens to bear one of
  // these names is not ours to delete.
  for (const char* name : kWorkingFiles) ::unlink((programFolder + name).c_str());
}

}  // namespace korvelin
