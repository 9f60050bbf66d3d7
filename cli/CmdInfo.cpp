// korvelin-cli info: load a corpus folder and describe it.
#include <cstdio>
#include <iostream>

#include "CliArgs.h"
#include "Commands.h"
#include "Common.h"
#include "ProgressBar.h"
#include "SearchSession.h"
#include "corpus/BaseInfo.h"
#include "corpus/Normalizers.h"
#include "foundation/Helpers.h"

namespace korvelin::cli {

int CmdInfo(const std::vector<std::string>& argv) {
  // The command takes one folder plus the correction options; --lines and --raw-bytes control the
  // line dump.
  TArgs args(argv, {"no-subfolders", "no-cache", "lines", "raw-bytes"}, CorrectionValued());
  if (args.Positional().size() != 1) throw TUsageError{"info needs exactly one FOLDER"};
  TProgressBar bar;
  TOpenedCorpus opened = OpenCorpusFolder(args.Positional()[0], !args.Has("no-subfolders"), !args.Has("no-cache"), bar);
  TCorpus& corpus = *opened.corpus;
  // Corrections are applied before any figure below is read.
  ApplyCorrections(args, corpus);

  auto yesNo = [](bool b) { return b ? "yes" : "no"; };
  std::cout << "Files:\t" << corpus.FileCount() << "\n"
            << "Bytes:\t" << opened.bytes << "\n";
  // Listed files that were gone when the corpus was read.
  for (const std::string& skipped : corpus.SkippedFiles()) std::cout << "Skipped:\t" << skipped << "\n";
  std::cout
            << "Chinese:\t" << yesNo(corpus.Chinese()) << "\n"
            << "Segmented:\t" << yesNo(corpus.Segmented()) << "\n"
            << "Tagged:\t" << yesNo(corpus.Tagged()) << "\n";

  // The lines are prepared before the tokens are counted, and before the --lines dump reads them.
  PrepareCorpusLines(corpus, &bar);
  const TTokenTotals totals = CountTokenTotals(corpus, &bar);
  // The count without punctuation leaves punctuation tokens out of the total.
  std::cout << "Tokens:\t" << totals.all << "\n"
            << "Tokens without punctuation:\t" << totals.words << "\n";

  if (args.Has("lines")) {
    const bool raw = args.Has("raw-bytes");
    for (int32_t f = 0; f < corpus.FileCount(); ++f) {
      const TFileText& ft = corpus.FileText(f);
      // Every line of every file is printed, trimmed and converted for the terminal; blank lines
      // are printed as empty lines.
      for (int32_t l = 0; l < ft.LineCount(); ++l)
        std::cout << ForTerminal(Trim(ft.Line(l)), corpus, raw) << "\n";
    }
  }
  std::cout.flush();
  return 0;
}

}  // namespace korvelin::cli
