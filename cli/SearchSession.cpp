/*
 * Builds a search from command-line options in a fixed order and runs it. The constructor checks
 * the positional count and option clashes, opens the corpus, makes the smart-input translator from
 * the tagged state detected at load before ApplyCorrections can change it, records the code page
 * for list reading, then loads the lemma and POS-category lists and attaches them to the
 * translator. Run reads the query or batch list, checks the lists its terms need, prepares the
 * corpus lines and runs the search. The session owns every object it creates, so references it
 * hands out last as long as it does.
 */
#include "SearchSession.h"

#include "ProgressBar.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"
#include "query/Search.h"
#include "query/SmartInput.h"

namespace korvelin::cli {

std::set<std::string> SearchFlags() {
  return {"case",     "no-smart",  "no-subfolders", "no-cache", "embedded-lemma",
          "no-ditto", "raw-bytes", kListsInCodePageOption};
}

std::set<std::string> SearchValued() {
  std::set<std::string> valued = {"batch", "lemma-list", "pos-list", "spans"};
  // merge moves the correction names into this set, so search commands accept --language and
  // --format too.
  valued.merge(CorrectionValued());
  return valued;
}

std::set<std::string> CorrectionValued() { return {"language", "format"}; }

const char* kCorrectionOptionsHelp =
    "      --language english|chinese   correct the detected language\n"
    "      --format raw|tagged|segmented correct the detected format (segmented: Chinese only)\n";

const char* kSearchOptionsHelp =
    "      --case               letters must match in case\n"
    "      --no-smart           QUERY is a regular expression, not smart input\n"
    "      --batch FILE         search every line of FILE (at most 10000) instead of QUERY\n"
    "      --embedded-lemma     use the built-in lemma list for @lemma terms\n"
    "      --lemma-list FILE    use a lemma list file (form=lemma lines)\n"
    "      --pos-list FILE      use a POS-category list file (TAG=CATEGORY lines) for #CATEGORY terms\n"
    "      --no-ditto           do not group multi-word units by their ditto tags\n"
    "      --spans L,R          context tokens on each side, 0 to 10 (default 5,5)\n"
    "      --no-subfolders      do not collect files from subfolders\n"
    "      --no-cache           load and prepare the files, neither using nor writing\n"
    "                           the prepared corpus kept in cache/ beside the program\n"
    "      --raw-bytes          write corpus text in its code page instead of UTF-8\n";

namespace {

std::pair<int, int> ParseSpans(const std::string& text) {
  const size_t comma = text.find(',');
  // One message covers every malformed case: no comma, a side that is not a number, or a side
  // outside 0 to 10.
  auto bad = [&] { return TUsageError{"--spans needs two whole numbers from 0 to 10, as in 5,5"}; };
  if (comma == std::string::npos) throw bad();
  try {
    const int64_t l = StrToInt(Trim(std::string_view(text).substr(0, comma)));
    const int64_t r = StrToInt(Trim(std::string_view(text).substr(comma + 1)));
    if (l < 0 || l > 10 || r < 0 || r > 10) throw bad();
    return {static_cast<int>(l), static_cast<int>(r)};
  } catch (const EKorvelinError&) {
    throw bad();
  }
}

// The first "#CATEGORY" term of a query, for the message that asks for the
// list it needs.
std::string FirstCategoryTerm(std::string_view query, TCodePage cp) {
  const size_t at = query.find('#');
  // With no "#" the message shows just "#".
  if (at == std::string_view::npos) return "#";
  size_t end = at + 1;
  while (end < query.size() && query[end] != ' ' && query[end] != '\t') ++end;
  return CutForMessage(CodePageToUtf8(query.substr(at, end - at), cp));
}

}  // namespace

void ApplyCorrections(const TArgs& args, TCorpus& corpus) {
  if (args.Has("language")) {
    const std::string lang = AsciiLower(args.Value("language"));
    if (lang != "english" && lang != "chinese") throw TUsageError{"--language is english or chinese"};
    corpus.SetChinese(lang == "chinese");
  }
  if (args.Has("format")) {
    const std::string format = AsciiLower(args.Value("format"));
    if (format != "raw" && format != "tagged" && format != "segmented")
      throw TUsageError{"--format is raw, tagged or segmented"};
    // This check reads the language after any --language correction above, so "--language chinese
    // --format segmented" passes on a corpus detected as English.
    if (format == "segmented" && !corpus.Chinese())
      throw TUsageError{"--format segmented is offered for Chinese corpora only"};
    corpus.SetTagged(format == "tagged");
    // On a Chinese corpus raw and tagged switch segmentation off; on an English one the segmented
    // flag is left as it was.
    if (corpus.Chinese()) corpus.SetSegmented(format == "segmented");
  }
  // Ditto tags apply to tagged English text and are on there unless refused.
  corpus.SetDittoTags(corpus.Tagged() && !corpus.Chinese() && !args.Has("no-ditto"));
}

TSearchSession::TSearchSession(const TArgs& args, TProgressBar& bar, bool withQuery) {
  const auto& pos = args.Positional();
  // Without --batch a searching command needs FOLDER and QUERY; with --batch, or when withQuery is
  // false, it needs FOLDER alone.
  const size_t want = args.Has("batch") || !withQuery ? 1 : 2;
  if (pos.size() != want)
    throw TUsageError{!withQuery           ? "give FOLDER only"
                      : args.Has("batch") ? "give FOLDER only when --batch names the list"
                                          : "give FOLDER and QUERY (or FOLDER and --batch FILE)"};
  // --spans and the lemma clash are checked before the corpus is loaded, so a bad command line
  // stops before any loading.
  if (args.Has("spans")) spans_ = ParseSpans(args.Value("spans"));
  if (args.Has("embedded-lemma") && args.Has("lemma-list"))
    throw TUsageError{"choose --embedded-lemma or --lemma-list, not both"};

  opened_ = OpenCorpusFolder(pos[0], !args.Has("no-subfolders"), !args.Has("no-cache"), bar);
  TCorpus& corpus = *opened_.corpus;
  // The translator knows the format detected at load time, as in the window.
  smartInput_ = std::make_unique<TSmartInput>(corpus.Tagged());
  ApplyCorrections(args, corpus);
  // reading_ must be filled before the lists below are read, since ReadListFile converts their
  // lines into its code page.
  reading_.codePage = corpus.CodePage();
  reading_.listsInCodePage = args.Has(kListsInCodePageOption);

  if (args.Has("embedded-lemma")) lemma_ = std::make_unique<TMyLemma>();
  // Both list files are split at '=', as in form=lemma and TAG=CATEGORY lines.
  if (args.Has("lemma-list"))
    lemma_ = std::make_unique<TUserLemma>(ReadListFile(args.Value("lemma-list"), "--lemma-list", reading_), '=');
  if (args.Has("pos-list"))
    category_ = std::make_unique<TPOSCategory>(ReadListFile(args.Value("pos-list"), "--pos-list", reading_), '=');
  if (lemma_) smartInput_->SetLemma(lemma_.get());
  if (category_) smartInput_->SetPOSCategory(category_.get());
}

TSearchSession::~TSearchSession() = default;

const TSeggedSearchOper& TSearchSession::Run(const TArgs& args, TProgressBar& bar) {
  TCorpus& corpus = *opened_.corpus;
  const bool smart = !args.Has("no-smart");

  TStrList batch;
  std::string query;
  if (args.Has("batch")) {
    batch = ReadQueryList(args.Value("batch"), "--batch", reading_, "query", "searched");
  } else {
    // QUERY is the second positional argument, checked for UTF-8 and converted into the corpus
    // code page.
    query = TypedText(args.Positional()[1], "QUERY", reading_.codePage);
  }

  // Regular-expression queries skip the list checks; for a batch the whole list text is checked at
  // once, so a "@" or "#" on any line counts.
  if (smart) CheckQueryTables(args.Has("batch") ? batch.Text() : query);

  // Corpus lines are prepared only after the checks, so a missing POS-category list stops the
  // command before that work.
  PrepareCorpusLines(corpus, &bar);
  search_ = std::make_unique<TSeggedSearchOper>(&corpus);
  search_->SetCaseSensitive(args.Has("case"));
  search_->SetSmartInput(smart ? smartInput_.get() : nullptr);
  if (args.Has("batch"))
    search_->BatchSearch(BatchListForCorpus(corpus, batch), &bar);
  else
    search_->Search(QueryForCorpus(corpus, query), &bar);
  return *search_;
}

void TSearchSession::CheckQueryTables(const std::string& text) {
  // The built-in lemma list is taken when "@" needs one; "#" without a
  // category list stops the command.
  switch (QueryTablesNeeded(text, smartInput_->HasLemma(), smartInput_->HasPOSCategory())) {
    case TQueryNeed::LemmaList:
      // QueryTablesNeeded was told whether a lemma list is set, so this loads the built-in list
      // only when none is.
      EmbeddedLemma();
      break;
    case TQueryNeed::POSCategoryList:
      throw EKorvelinError(FirstCategoryTerm(text, reading_.codePage) + " needs a POS-category list: --pos-list FILE");
    case TQueryNeed::Nothing:
      break;
  }
}

TLemma* TSearchSession::EmbeddedLemma() {
  // Repeated calls reuse the list, and a list from --lemma-list is kept rather than replaced.
  if (!lemma_) {
    lemma_ = std::make_unique<TMyLemma>();
    smartInput_->SetLemma(lemma_.get());
  }
  return lemma_.get();
}

std::string TSearchSession::Translate(const std::string& text) {
  // A filter gets the same list checks as a query, so a "@" term can load the built-in lemma list
  // here and a "#" term without --pos-list raises.
  CheckQueryTables(text);
  return smartInput_->Translate(text);
}

}  // namespace korvelin::cli
