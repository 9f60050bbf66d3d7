/*
 * Splits a command line into positional arguments and named options, checked against the caller's
 * sets of flags and valued options, and pulls the global thread count out of an argument list.
 * TArgs parses everything in its constructor and keeps options in a map, so Has, Value and
 * IntValue are plain lookups afterwards, and a repeated option keeps its last value. Every problem
 * is raised as a TUsageError carrying its message.
 */
#include "CliArgs.h"

#include <charconv>

namespace korvelin::cli {

TArgs::TArgs(const std::vector<std::string>& argv, const std::set<std::string>& flags,
             const std::set<std::string>& valued) {
  bool onlyPositional = false;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Only words of three or more characters that start with "--" are options, so "-n" and "-" are
    // positional; after a bare "--" every word is positional.
    if (onlyPositional || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (a == "--") {
        onlyPositional = true;
        continue;
      }
      positional_.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::string value;
    bool hasValue = false;
    // Splits at the first '=', so "--filter=a=b" gives the name "filter" and the value "a=b".
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (flags.count(name)) {
      if (hasValue) throw TUsageError{"option --" + name + " takes no value"};
      values_[name] = "";
    } else if (valued.count(name)) {
      if (!hasValue) {
        if (i + 1 >= argv.size()) throw TUsageError{"option --" + name + " needs a value"};
        // The next word is taken as the value whatever it looks like: "--save --case" stores
        // "--case" under save.
        value = argv[++i];
      }
      values_[name] = value;
    } else {
      throw TUsageError{"unknown option --" + name};
    }
  }
}

std::string TArgs::Value(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

int TArgs::IntValue(const std::string& name, int fallback, int lo, int hi) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  int v = 0;
  const auto* b = it->second.data();
  const auto* e = b + it->second.size();
  // The whole text must parse, so "12x", "" and " 5" are refused, as is any number outside lo..hi.
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || v < lo || v > hi)
    throw TUsageError{"option --" + name + " needs a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi)};
  return v;
}

int TakeThreadsOption(std::vector<std::string>& args) {
  int threads = 0;
  for (size_t i = 0; i < args.size();) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (a != "--threads" && a.rfind("--threads=", 0) != 0) {
      ++i;
      continue;
    }
    std::string value;
    size_t taken = 1;
    if (a == "--threads") {
      if (i + 1 >= args.size()) throw TUsageError{"option --threads needs a value"};
      value = args[i + 1];
      taken = 2;
    } else {
      value = a.substr(10);
    }
    int v = 0;
    const char* b = value.data();
    const char* e = b + value.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || v < 1 || v > 1024)
      throw TUsageError{"option --threads needs a whole number from 1 to 1024"};
    threads = v;
    // There is no increment after the erase, because the next word slides into position i; every
    // --threads before "--" is removed and the last one sets the count.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
  }
  return threads;
}

}  // namespace korvelin::cli
