#pragma once
// The settings and objects a search needs, filled from the command line the
// way the window fills them from its Settings tab: the corpus with its
// language and format corrections, ditto tags, the lemma and POS-category
// lists, the query translator, and the search itself.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "CliArgs.h"
#include "Common.h"
#include "Lists.h"
#include "foundation/Types.h"

namespace korvelin {
class TLemma;
class TPOSCategory;
class TSmartInput;
class TSeggedSearchOper;
}  // namespace korvelin

namespace korvelin::cli {

class TProgressBar;

std::set<std::string> SearchFlags();
std::set<std::string> SearchValued();
extern const char* kSearchOptionsHelp;

// --language and --format, as every command that loads a corpus takes them:
// the option names, their help, and the corrections put on a loaded corpus
// (ditto tags follow: on for tagged English unless --no-ditto).
std::set<std::string> CorrectionValued();
extern const char* kCorrectionOptionsHelp;
void ApplyCorrections(const TArgs& args, TCorpus& corpus);

class TSearchSession {
 public:
  // Positional arguments: FOLDER, then QUERY unless --batch FILE is given;
  // FOLDER alone for commands that search nothing (withQuery false), which
  // use the corpus and its lists only.
  TSearchSession(const TArgs& args, TProgressBar& bar, bool withQuery = true);
  ~TSearchSession();

  // Runs the query or the batch list; the search stays owned by the session.
  const TSeggedSearchOper& Run(const TArgs& args, TProgressBar& bar);

  std::pair<int, int> Spans() const { return spans_; }
  // The built-in lemma list, loaded now unless a lemma list is there already.
  TLemma* EmbeddedLemma();
  // A filter expression as the search's query is translated: the lists it
  // needs are checked first.
  std::string Translate(const std::string& text);
  TOpenedCorpus& Opened() { return opened_; }
  TLemma* Lemma() const { return lemma_.get(); }
  TPOSCategory* Category() const { return category_.get(); }
  TSmartInput* SmartInput() const { return smartInput_.get(); }
  // Checks that the lists a query (or a list of them) needs are loaded:
  // "@" takes the built-in lemma list, "#" without --pos-list stops.
  void CheckQueryTables(const std::string& text);
  // How list files are read for this corpus (code page, --lists-in-code-page).
  const TTextReading& Reading() const { return reading_; }
  TCodePage CodePage() const { return reading_.codePage; }

 private:
  TTextReading reading_;
  TOpenedCorpus opened_;
  std::unique_ptr<TLemma> lemma_;
  std::unique_ptr<TPOSCategory> category_;
  std::unique_ptr<TSmartInput> smartInput_;
  std::unique_ptr<TSeggedSearchOper> search_;
  std::pair<int, int> spans_{5, 5};
};

}  // namespace korvelin::cli
