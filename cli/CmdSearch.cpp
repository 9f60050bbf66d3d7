// korvelin-cli search: one query or a batch list over a corpus folder, one
// hit per line.
#include <iostream>
#include <memory>

#include "CliArgs.h"
#include "Commands.h"
#include "Common.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "query/Search.h"

namespace korvelin::cli {

namespace {

// One side of a context in reading order: the left side farthest first.
void AppendJoined(std::string& out, const TTokenArr& tokens, bool left) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (k) out += ' ';
    out.append(tokens[left ? tokens.size() - 1 - k : k]);
  }
}

// The hits as rows: number (from 1), file, line number in the file (blank
// lines counted), position, length, match, left context, right context.
void WriteHits(const TSeggedSearchOper& search, int left, int right, bool raw, TProgressBar& bar) {
  const TCorpus& corpus = search.Corpus();
  const TSpanArr spans = search.GetSpans(left, right, &bar);
  TStdout out;
  std::string& row = out.Buffer();
  std::string side;
  for (int32_t i = 0; i < search.HitCount(); ++i) {
    const THit& h = search.Hit(i);
    row += std::to_string(i + 1);
    row += '\t';
    row += FileNameField(corpus, h.FileIndex, raw);
    row += '\t';
    row += std::to_string(corpus.LineNumber(h.FileIndex, h.LineIndex));
    row += '\t';
    row += std::to_string(h.Pos);
    row += '\t';
    row += std::to_string(h.Len);
    row += '\t';
    row += ForTerminal(search.HitMatch(i), corpus, raw);
    for (const bool isLeft : {true, false}) {
      side.clear();
      AppendJoined(side, isLeft ? spans[static_cast<size_t>(i)].Left : spans[static_cast<size_t>(i)].Right, isLeft);
      row += '\t';
      row += ForTerminal(side, corpus, raw);
    }
    row += '\n';
    out.RowDone();
  }
}

}  // namespace

int CmdSearch(const std::vector<std::string>& argv) {
  TArgs args(argv, SearchFlags(), SearchValued());
  TProgressBar bar;
  TSearchSession session(args, bar);
  const TSeggedSearchOper& search = session.Run(args, bar);
  if (search.HitCount() > 0)
    WriteHits(search, session.Spans().first, session.Spans().second, args.Has("raw-bytes"), bar);
  std::cerr << search.HitCount() << " hit(s)\n";
  return 0;
}

}  // namespace korvelin::cli
