#pragma once
// The window's working files beside the program.
#include <array>
#include <string>

#include "foundation/StrList.h"
#include "statistics/Punctuation.h"

namespace korvelin {

// The pages and pictures the window writes into the program folder. Only
// these are removed: a user may keep pages or pictures of their own there.
inline constexpr std::array<const char*, 9> kWorkingFiles = {
    "conc.htm",     "para.htm",          "stat.htm", "stat_conc.htm", "ngram_conc.htm", "coll_conc.htm",
    "SamplePlot.jpg", "BigSamplePlot.jpg", "temp.bmp"};

// The empty page a view shows when it has nothing to show.
inline constexpr const char* kBlankPage = "sys/blank.htm";

// Deletes the folder "tmp" and the working files of programFolder (which ends
// in a separator). Never reports failures.
void CleanTempFiles(const std::string& programFolder);
// Deletes the folder "tmp" of programFolder with all it holds; when "tmp" is
// a symbolic link, the link goes and what it points to stays.
void DeleteTmpFolder(const std::string& programFolder);

// The punctuation sets and their settings file are the engine's
// (statistics/Punctuation.h): the N-gram list and the command line use them too.

}  // namespace korvelin
