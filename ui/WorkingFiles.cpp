#include "WorkingFiles.h"

#include <unistd.h>

#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin {

void CleanTempFiles(const std::string& programFolder) {
  const std::string tmp = programFolder + "tmp";
  if (DirectoryExists(tmp)) DeleteFolder(tmp);
  // unlink, not a recursive remove: a folder that happens to bear one of
  // these names is not ours to delete.
  for (const char* name : kWorkingFiles) ::unlink((programFolder + name).c_str());
}

}  // namespace korvelin
