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

// The hits as rows: number (from 1), file, line number in the file (blank
// lines counted), position, length, match, left context, right context. The
// contexts of a row are cut as it is written and the rows go out as they
// are made, so memory does not grow with the output. A row is appended to
// the output buffer in place: numbers formatted on the stack, text
// converted by table, each file's name field made once.
void WriteHits(const TSeggedSearchOper& search, int left, int right, bool raw) {
  const TCorpus& corpus = search.Corpus();
  const TSpanArr spans = search.GetSpans(left, right);
  TFileNameFields names(corpus, raw);
  TStdout out;
  std::string& row = out.Buffer();
  for (int32_t i = 0; i < search.HitCount(); ++i) {
    const THit& h = search.Hit(i);
    AppendInt(row, i + 1);
    row += '\t';
    row += names(h.FileIndex);
    row += '\t';
    AppendInt(row, corpus.LineNumber(h.FileIndex, h.LineIndex));
    row += '\t';
    AppendInt(row, h.Pos);
    row += '\t';
    AppendInt(row, h.Len);
    row += '\t';
    AppendForTerminal(row, search.HitMatch(i), corpus, raw);
    row += '\t';
    AppendForTerminal(row, spans.Left(i).Joined(), corpus, raw);
    row += '\t';
    AppendForTerminal(row, spans.Right(i).Joined(), corpus, raw);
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
    WriteHits(search, session.Spans().first, session.Spans().second, args.Has("raw-bytes"));
  std::cerr << search.HitCount() << " hit(s)\n";
  return 0;
}

}  // namespace korvelin::cli
