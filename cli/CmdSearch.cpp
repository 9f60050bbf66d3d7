// korvelin-cli search: one query or a batch list over a corpus folder, one
// hit per line.
#include <algorithm>
#include <iostream>
#include <memory>

#include "CliArgs.h"
#include "Commands.h"
#include "Common.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "foundation/Parallel.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "query/Search.h"

namespace korvelin::cli {

namespace {

// The hits as rows: number (from 1), file, line number in the file (blank
// lines counted), position, length, match, left context, right context. The
// contexts of a row are cut as it is written. Blocks of rows are made on all
// threads, each appended in place into a buffer of its own (numbers
// formatted on the stack, text converted by table), and written in order as
// they are through, so memory does not grow with the output.
void WriteHits(const TSeggedSearchOper& search, int left, int right, bool raw) {
  const TCorpus& corpus = search.Corpus();
  const TSpanArr spans = search.GetSpans(left, right);
  const TFileNameFields names(corpus, raw);
  constexpr int32_t kBlockRows = 4096;
  const int32_t hits = search.HitCount();
  const auto blocks = static_cast<size_t>((hits + kBlockRows - 1) / kBlockRows);
  // No block starts 2 x threads or more blocks ahead of the last one
  // written, so a buffer serves again the block that many places on, once
  // its own block is out.
  std::vector<std::string> buffers(2 * static_cast<size_t>(WorkerThreads()) + 4);
  TStdout out;
  auto make = [&](size_t block, int) {
    std::string& row = buffers[block % buffers.size()];
    row.clear();
    const int32_t first = static_cast<int32_t>(block) * kBlockRows;
    const int32_t end = std::min(hits, first + kBlockRows);
    for (int32_t i = first; i < end; ++i) {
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
    }
  };
  ParallelFor(blocks, make, [] {}, [&](size_t block) { out.Write(buffers[block % buffers.size()]); });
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
