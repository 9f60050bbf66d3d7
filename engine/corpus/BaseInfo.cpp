#include "corpus/BaseInfo.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "corpus/Corpus.h"
#include "foundation/Parallel.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"

namespace korvelin {

TBaseInfo::TBaseInfo(TCorpus* corpus, bool countPunct) : FCorpus(corpus), FCountPunct(countPunct) {
  if (!corpus) throw EKorvelinError("No corpus was loaded!");
}

TSeggedCorpusBaseInfo::TSeggedCorpusBaseInfo(TCorpus* corpus, bool countPunct, TProgressHook* progress)
    : TBaseInfo(corpus, countPunct) {
  Build(progress);
}

namespace {

inline bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Calls visit(p, punct) for every space of S = " " + trimmed line + " " that
// opens a token, p its 1-based position in S, punct whether that token is
// punctuation: a GBK symbol of row A1 in a Chinese corpus, or one byte other
// than a letter or digit standing alone or carrying a tag. The line is
// counted on its trimmed form, so a stored line that kept extra spaces at an
// end is counted as if it had not; the last space of S opens nothing.
template <class Visit>
void ForEachTokenStart(std::string_view line, bool chinese, Visit&& visit) {
  const std::string_view t = Trim(line);
  if (t.empty()) return;
  const size_t n = t.size();
  auto at = [&](size_t q) -> unsigned char {
    return (q == 1 || q == n + 2) ? ' ' : static_cast<unsigned char>(t[q - 2]);
  };
  auto open = [&](size_t p) {
    const unsigned char a = at(p + 1), b = at(p + 2);
    const bool punct = (chinese && a == 0xA1 && b >= 0xA2 && b <= 0xE5) || (!IsAlnum(a) && (b == ' ' || b == '_'));
    visit(p, punct);
  };
  open(1);
  // The trimmed text ends in a byte other than a space, so every space in
  // it opens a token and p + 2 stays within S.
  for (const char* q = t.data(); (q = static_cast<const char*>(std::memchr(q, ' ', static_cast<size_t>(t.data() + n - q))));
       ++q)
    open(static_cast<size_t>(q - t.data()) + 2);
}

}  // namespace

void CountLineTokens(std::string_view line, bool chinese, bool countPunct, std::vector<int32_t>& pos) {
  ForEachTokenStart(line, chinese, [&](size_t p, bool punct) {
    if (countPunct || !punct) pos.push_back(static_cast<int32_t>(p));
  });
}

TTokenTotals CountTokenTotals(TCorpus& corpus, TProgressHook* progress) {
  TTokenTotals totals;
  if (corpus.KnownTokenTotals(totals.all, totals.words)) return totals;
  const bool chinese = corpus.Chinese();
  int64_t lines = 0;
  for (int32_t f = 0; f < corpus.FileCount(); ++f) lines += corpus.FileText(f).LineCount();
  TProgress prog(progress, "Counting tokens", lines);
  // Each file is counted on its own, on all threads; the sums are added in
  // file order as the files are done.
  std::vector<TTokenTotals> perFile(static_cast<size_t>(corpus.FileCount()));
  ParallelFor(
      perFile.size(),
      [&](size_t f, int) {
        const TFileText& ft = corpus.FileText(static_cast<int32_t>(f));
        TTokenTotals& t = perFile[f];
        for (int32_t l = 0; l < ft.LineCount(); ++l)
          ForEachTokenStart(ft.Line(l), chinese, [&](size_t, bool punct) {
            ++t.all;
            t.words += !punct;
          });
      },
      [&] { prog.Report(); },
      [&](size_t f) {
        totals.all += perFile[f].all;
        totals.words += perFile[f].words;
        prog.Advance(corpus.FileText(static_cast<int32_t>(f)).LineCount());
      });
  corpus.SetTokenTotals(chinese, totals.all, totals.words);
  return totals;
}

void TSeggedCorpusBaseInfo::Build(TProgressHook* progress) {
  FTotal = 0;
  files_.clear();
  fileStart_.clear();
  const bool chinese = FCorpus->Chinese();
  TProgress prog(progress, "Counting tokens", FCorpus->FileCount());
  files_.resize(static_cast<size_t>(FCorpus->FileCount()));
  fileStart_.resize(files_.size());
  for (int32_t f = 0; f < FCorpus->FileCount(); ++f) {
    const TFileText& ft = FCorpus->FileText(f);
    TFileTable& table = files_[static_cast<size_t>(f)];
    table.tokenPos.reserve(ft.text.size() / 5);
    table.lineCum.reserve(static_cast<size_t>(ft.LineCount()));
    for (int32_t l = 0; l < ft.LineCount(); ++l) {
      CountLineTokens(ft.Line(l), chinese, FCountPunct, table.tokenPos);
      table.lineCum.push_back(static_cast<int64_t>(table.tokenPos.size()));
      prog.Step();
    }
    table.tokenPos.shrink_to_fit();
    fileStart_[static_cast<size_t>(f)] = FTotal;
    FTotal += static_cast<int64_t>(table.tokenPos.size());
    prog.Report();
  }
}

int64_t TSeggedCorpusBaseInfo::FileTokenCount(int32_t file) const {
  CheckRange(ClassName, file, 0, static_cast<int64_t>(files_.size()) - 1);
  const auto& cum = files_[static_cast<size_t>(file)].lineCum;
  return cum.empty() ? 0 : cum.back();
}

std::span<const int64_t> TSeggedCorpusBaseInfo::LineCum(int32_t file) const {
  CheckRange(ClassName, file, 0, static_cast<int64_t>(files_.size()) - 1);
  return files_[static_cast<size_t>(file)].lineCum;
}

std::span<const int32_t> TSeggedCorpusBaseInfo::LineTokenPos(int32_t file, int32_t line) const {
  CheckRange(ClassName, file, 0, static_cast<int64_t>(files_.size()) - 1);
  const TFileTable& table = files_[static_cast<size_t>(file)];
  CheckRange(ClassName, line, 0, static_cast<int64_t>(table.lineCum.size()) - 1);
  const int64_t begin = line == 0 ? 0 : table.lineCum[static_cast<size_t>(line) - 1];
  const int64_t end = table.lineCum[static_cast<size_t>(line)];
  return std::span<const int32_t>(table.tokenPos.data() + begin, static_cast<size_t>(end - begin));
}

int64_t TSeggedCorpusBaseInfo::TokenOffset(int32_t file, int32_t line, int scope, int32_t pos) const {
  const std::span<const int32_t> table = LineTokenPos(file, line);
  const int64_t k = FindPosition(table.data(), 0, static_cast<int32_t>(table.size()), pos);
  if (scope == 0) return k;
  const auto& cum = files_[static_cast<size_t>(file)].lineCum;
  const int64_t inFile = k + (line == 0 ? 0 : cum[static_cast<size_t>(line) - 1]);
  if (scope == 1) return inFile;
  return inFile + fileStart_[static_cast<size_t>(file)];
}

}  // namespace korvelin
