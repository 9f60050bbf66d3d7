#pragma once
// What the ngrams and stats commands share: the data type named on the
// command line (one the corpus offers, as the window's list would), the file
// groups file, sort keys, and the table written to --save FILE or, as the
// same text, to the terminal.
#include <string>

#include "CliArgs.h"
#include "foundation/StrList.h"
#include "statistics/StatSettings.h"

#include "corpus/BaseInfo.h"

namespace korvelin {
class TCorpus;
class TStatistics;
}  // namespace korvelin

namespace korvelin::cli {

class TProgressBar;
class TSearchSession;

// The corpus's base information for the length of a command: made with or
// without punctuation tokens counted, attached to the corpus, and detached
// again before it goes.
class TAttachedBaseInfo {
 public:
  TAttachedBaseInfo(TCorpus& corpus, bool countPunct, TProgressBar& bar);
  ~TAttachedBaseInfo();
  TAttachedBaseInfo(const TAttachedBaseInfo&) = delete;
  TAttachedBaseInfo& operator=(const TAttachedBaseInfo&) = delete;
  const TSeggedCorpusBaseInfo& Info() const { return info_; }

 private:
  TCorpus& corpus_;
  TSeggedCorpusBaseInfo info_;
};

// --data-type NAME (case ignored): a name the corpus offers, the first one
// offered by default. "Lemma" without a lemma list takes the built-in one;
// "POSCategory" needs --pos-list. The name as the window shows it.
std::string DataTypeOption(const TArgs& args, TSearchSession& session);

// The lines of --groups FILE (group settings, read like every list file),
// or none without the option.
TStrList GroupSettingsOption(const TArgs& args, const TSearchSession& session);

// -n N (read as --length): a whole number from 1 to most, 1 when not given;
// what the upper end is, for the message ("the larger span").
int LengthOption(const TArgs& args, int most, const std::string& mostIs = "");

// The N-gram list settings of the options: n tokens, the data type, --case,
// --keep-punctuation and --keep-numbers, the session's lemma and category
// tables and the punctuation sets beside the program.
TNGramListSettings NGramListOptions(const TArgs& args, const TSearchSession& session, int n,
                                    const std::string& dataType);

// --exclude and --filter-case without --filter: a usage error naming it.
void CheckFilterFlags(const TArgs& args);
// --filter EXPR in the corpus code page, trimmed; "" without the option, and
// a blank expression refused.
std::string FilterOption(const TArgs& args, const TSearchSession& session);

// A whole number or a decimal number given to an option, as a float.
float NumberOption(const TArgs& args, const std::string& name, float fallback);

// The table (the saved table of the statistics, with the distribution when
// asked) written to --save FILE as the window saves it, or to standard
// output: UTF-8, or with --raw-bytes the very bytes of the saved file.
void WriteTableOutput(const TStatistics& stats, bool withDistribution, const TArgs& args, const TCorpus& corpus);
// The lines of a saved file on standard output, CR LF ended: UTF-8, or with
// --raw-bytes the very bytes of the file.
void WriteLinesOutput(const TStrList& lines, const TArgs& args, const TCorpus& corpus);

}  // namespace korvelin::cli
