#pragma once
#include <string>
#include <vector>

namespace korvelin::cli {

// Each command takes the arguments after its name and returns the exit status.
int CmdInfo(const std::vector<std::string>& argv);
int CmdSearch(const std::vector<std::string>& argv);
int CmdConc(const std::vector<std::string>& argv);
int CmdNgrams(const std::vector<std::string>& argv);
int CmdStats(const std::vector<std::string>& argv);
int CmdColloc(const std::vector<std::string>& argv);
int CmdKeyness(const std::vector<std::string>& argv);

// The help of the commands defined beside their options.
extern const char* kNgramsHelp;
extern const char* kStatsHelp;
extern const char* kCollocHelp;
extern const char* kKeynessHelp;

}  // namespace korvelin::cli
