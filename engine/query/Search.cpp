#include "query/Search.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "corpus/Corpus.h"
#include "corpus/Normalizers.h"
#include "foundation/Parallel.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "query/Literal.h"
#include "query/SmartInput.h"

namespace korvelin {

// ---------------------------------------------------------------- TSearchOper

TSearchOper::TSearchOper(const TCorpus* corpus) : FCorpus(corpus) {
  if (!corpus) throw EKorvelinError("No corpus was loaded!");
  if (corpus->FileCount() == 0) throw EKorvelinError("Corpus is empty!");
}

TSearchOper::~TSearchOper() = default;

void TSearchOper::Clear() {
  FHits.clear();
  FExprHits.clear();
  FExprs.clear();
}

void TSearchOper::Search(std::string_view query, TProgressHook* progress) {
  if (IsBlank(query)) throw EKorvelinError("Please type in your query word or expression!");
  Clear();
  FExprs.emplace_back(query);
  try {
    SearchExpr(query, 0, progress);
  } catch (const ECancelled&) {
    Clear();  // a cancelled search keeps no hits
    throw;
  }
  FExprHits.push_back(HitCount());
}

void TSearchOper::BatchSearch(const TStrList& list, TProgressHook* progress) {
  if (list.TextIsBlank()) throw EKorvelinError("No word or expression was found in the input list file!");
  Clear();
  try {
    for (const auto& item : list.Items()) {
      const std::string_view line = Trim(item);
      if (line.empty()) continue;
      const int32_t before = HitCount();
      SearchExpr(line, ExprCount(), progress);
      FExprHits.push_back(HitCount() - before);
      FExprs.emplace_back(line);
    }
  } catch (const ECancelled&) {
    Clear();  // a cancelled batch keeps no hits
    throw;
  }
}

TLineInfo TSearchOper::GetHit(int32_t i) const {
  CheckRange(ClassName(), i, 0, HitCount() - 1);
  const THit& h = FHits[static_cast<size_t>(i)];
  TLineInfo info;
  info.Index = i;
  info.Pos = h.Pos;
  info.Len = h.Len;
  info.Match.assign(HitMatch(i));
  info.LineIndex = h.LineIndex;
  info.FileIndex = h.FileIndex;
  info.ExprIndex = h.ExprIndex;
  return info;
}

std::string_view TSearchOper::HitLine(int32_t i) const {
  const THit& h = FHits[static_cast<size_t>(i)];
  return FCorpus->FileText(h.FileIndex).Line(h.LineIndex);
}

std::string_view TSearchOper::HitMatch(int32_t i) const {
  const THit& h = FHits[static_cast<size_t>(i)];
  const std::string_view line = HitLine(i);
  const auto pos = static_cast<size_t>(std::max(h.Pos, 1));
  const auto len = static_cast<size_t>(std::max(h.Len, 0));
  // An N-gram is its bytes as they stand; a search match is the matched text
  // without its bounding spaces, trimmed.
  const std::string_view bytes = line.substr(std::min(pos - 1, line.size()), len);
  return h.ExprIndex < 0 ? bytes : Trim(bytes);
}

const std::string& TSearchOper::GetExpr(int32_t k) const {
  CheckRange(ClassName(), k, 0, ExprCount() - 1);
  return FExprs[static_cast<size_t>(k)];
}

int32_t TSearchOper::ExprHitCount(int32_t k) const {
  CheckRange(ClassName(), k, 0, static_cast<int64_t>(FExprHits.size()) - 1);
  return FExprHits[static_cast<size_t>(k)];
}

// ---------------------------------------------------------- TSeggedSearchOper

TSeggedSearchOper::TSeggedSearchOper(const TCorpus* corpus)
    : TSearchOper(corpus), FRegex(std::make_unique<TRegExpr>()) {}

TSeggedSearchOper::~TSeggedSearchOper() = default;

namespace {

// Whether matching a run of lines at once gives what matching each line on
// its own gives. Anchors, lookarounds and other "(?" constructs, \G and \K can
// see past a line's end or start; without them a match that stays inside its
// line is the one the line alone would give, and a match that runs over a
// line end is noticed and redone line by line. In GBK text the pattern is
// read character by character, as the matcher reads it: the second byte of a
// character is no operator.
bool RunsOverLinesSafely(std::string_view pattern, bool gbk) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (gbk && static_cast<unsigned char>(c) >= 0x81 && GbkCharLength(pattern, i) == 2) {
      ++i;
      continue;
    }
    if (c == '$' || c == '^') return false;
    // Groups "(?:" and "(?-i:" see no more than plain groups do.
    if (c == '(' && i + 1 < pattern.size() && pattern[i + 1] == '?' && pattern.substr(i, 3) != "(?:" &&
        pattern.substr(i, 5) != "(?-i:")
      return false;
    if (c == '\\' && i + 1 < pattern.size()) {
      const char e = pattern[++i];
      if (e == 'z' || e == 'Z' || e == 'A' || e == 'G' || e == 'K') return false;
    }
  }
  return true;
}

// Lines are matched a chunk at a time; a chunk ends at a line end.
constexpr size_t kChunkBytes = 256 * 1024;
// The blocks the threads take: about four chunks of whole lines of one file.
constexpr size_t kBlockBytes = 4 * kChunkBytes;

// The work one search may take, in the interpreter's steps. A pattern that
// needs less than a step a byte (every usual query) stays far below it on
// any corpus; ".*.*.*.*zzz" needs thousands a byte.
constexpr uint64_t kSearchWork = 10'000'000'000ULL;
// The most steps the estimate below may take itself, so that it ends in a
// second even when the corpus is small and the pattern runaway.
constexpr uint64_t kEstimateWork = 10'000'000ULL;
// The sample the estimate reads: about one byte in 256 of the corpus, at
// least 4 KiB and at most 64 KiB, in pieces of at most 256 bytes.
constexpr size_t kPieceBytes = 256;

// Whether the pattern repeats anything without a bound: only such a pattern
// can backtrack more than a few steps a byte.
bool HasRepeats(std::string_view pattern) {
  return pattern.find_first_of("*+{") != std::string_view::npos;
}

// Refuses, with the matcher's "needs too much backtracking" message, a
// pattern whose work over the whole corpus would pass kSearchWork. The work
// is estimated before the search, by matching the pattern with the counting
// interpreter over a fixed spread of line pieces (the same corpus gives the
// same sample, so the same answer) and scaling the steps it took to the
// corpus size. Matching itself then runs with the JIT at full speed.
void CheckSearchWork(TRegExpr& re, const TCorpus& corpus) {
  int64_t total = 0, lines = 0;
  for (int32_t f = 0; f < corpus.FileCount(); ++f) {
    total += static_cast<int64_t>(corpus.FileText(f).text.size());
    lines += corpus.FileText(f).LineCount();
  }
  if (total == 0 || lines == 0) return;
  const size_t want = std::clamp<size_t>(static_cast<size_t>(total / 256), 4096, 65536);
  const size_t avgPiece = std::clamp<size_t>(static_cast<size_t>(total / lines), 1, kPieceBytes);
  const int64_t pieces = std::min<int64_t>(lines, static_cast<int64_t>(want / avgPiece) + 1);
  // Piece k is the start of the line that holds byte k * total / pieces.
  std::vector<std::string_view> sample;
  size_t sampleBytes = 0;
  int32_t f = 0;
  int64_t fileStart = 0;
  for (int64_t k = 0; k < pieces; ++k) {
    const int64_t at = k * total / pieces;
    while (fileStart + static_cast<int64_t>(corpus.FileText(f).text.size()) <= at) {
      fileStart += static_cast<int64_t>(corpus.FileText(f).text.size());
      ++f;
    }
    const TFileText& ft = corpus.FileText(f);
    const auto it = std::upper_bound(ft.starts.begin(), ft.starts.end(), static_cast<size_t>(at - fileStart));
    const int32_t l = static_cast<int32_t>(it - ft.starts.begin()) - 1;
    const std::string_view piece = ft.Line(std::min(l, ft.LineCount() - 1)).substr(0, kPieceBytes);
    sample.push_back(piece);
    sampleBytes += piece.size();
  }
  const uint64_t cap = std::min<uint64_t>(
      kEstimateWork, static_cast<uint64_t>(static_cast<double>(kSearchWork) * static_cast<double>(sampleBytes) /
                                           static_cast<double>(total)));
  uint64_t used = 0;
  for (const std::string_view piece : sample) {
    size_t off = 0;
    while (off <= piece.size() && re.ExecCounted(piece, off, used, cap)) {
      const size_t s = re.MatchPos(), len = re.MatchLen();
      off = (len >= 2 && s + len - 1 > s) ? s + len - 1 : s + 1;
    }
  }
}

}  // namespace

void TSeggedSearchOper::SearchExpr(std::string_view expression, int32_t exprIndex, TProgressHook* progress) {
  FRegex->SetCaseSensitive(FCaseSensitive);
  FRegex->SetGbk(FCorpus->Chinese());
  std::string translated;
  if (FSmartInput) {
    FSmartInput->SetChinese(FCorpus->Chinese());
    translated = FSmartInput->Translate(expression);
    expression = translated;
  }
  const std::string_view trimmed = Trim(expression);
  std::string pattern;
  pattern.reserve(trimmed.size() + 2);
  pattern.append(1, ' ').append(trimmed).append(1, ' ');
  FRegex->Compile(pattern);
  TRegExpr& re = *FRegex;
  // the GBK form only adds "(?-i:" groups
  const bool chunked = RunsOverLinesSafely(pattern, FCorpus->Chinese());
  if (HasRepeats(pattern)) CheckSearchWork(re, *FCorpus);
  // A pattern that is one token holding fixed bytes jumps from one
  // occurrence of those bytes to the next.
  std::unique_ptr<TLiteralScan> scan;
  if (chunked) {
    const TLiteralPlan plan = PlanLiteral(pattern);
    if (plan.usable) scan = std::make_unique<TLiteralScan>(plan, FCaseSensitive);
  }

  int64_t totalLines = 0;
  for (int32_t f = 0; f < FCorpus->FileCount(); ++f) totalLines += FCorpus->FileText(f).LineCount();
  TProgress prog(progress, "Searching", totalLines);

  // The corpus is searched in blocks of whole lines, each by one thread with
  // a matcher of its own (match data cannot be shared); the blocks' hits are
  // appended in block order, so the list is the one a single pass makes.
  const std::vector<TLineBlock> blocks = LineBlocks(*FCorpus, kBlockBytes);
  const size_t threads = std::min(static_cast<size_t>(WorkerThreads()), blocks.size());
  std::vector<std::unique_ptr<TRegExpr>> own;
  std::vector<TRegExpr*> matchers{FRegex.get()};
  for (size_t w = 1; w < threads; ++w) {
    own.push_back(std::make_unique<TRegExpr>());
    own.back()->SetCaseSensitive(FCaseSensitive);
    own.back()->SetGbk(FCorpus->Chinese());
    own.back()->Compile(pattern);
    matchers.push_back(own.back().get());
  }
  struct TBlockHits {
    std::vector<THit> hits;
    std::exception_ptr error;  // the block stopped there; its hits so far stand
  };
  std::vector<TBlockHits> found(blocks.size());

  // A cancelled search leaves the hit list as it found it.
  const size_t before = FHits.size();
  try {
    ParallelFor(
        blocks.size(),
        [&](size_t b, int worker) {
          try {
            SearchBlock(*matchers[static_cast<size_t>(worker)], scan.get(), chunked, blocks[b], exprIndex,
                        found[b].hits);
          } catch (...) {
            found[b].error = std::current_exception();
          }
        },
        [&] { prog.Report(); },
        [&](size_t b) {
          TBlockHits taken = std::move(found[b]);
          FHits.insert(FHits.end(), taken.hits.begin(), taken.hits.end());
          if (taken.error) std::rethrow_exception(taken.error);
          prog.Advance(blocks[b].endLine - blocks[b].firstLine);
        });
  } catch (const ECancelled&) {
    FHits.resize(before);
    throw;
  }
}

void TSeggedSearchOper::SearchBlock(TRegExpr& re, const TLiteralScan* scan, bool chunked, const TLineBlock& block,
                                    int32_t exprIndex, std::vector<THit>& out) const {
  // Appends the hit of the match of len bytes at s in text (a subject in
  // which the line starts at lineStart) and returns where the next search
  // starts: the match's trailing space, so that a match may begin with the
  // space that ended the previous one, and always at least one byte further
  // on. A hit is the match without its bounding spaces; a match that does
  // not begin or end with a space (\K, a lookbehind, an alternative shorter
  // than the others) keeps the bytes it has there, so that position, length
  // and text are always those of the bytes matched.
  auto record = [&](int32_t file, int32_t line, std::string_view text, size_t lineStart, size_t s,
                    size_t len) -> size_t {
    if (len >= 2) {
      size_t b = s, e = s + len;
      if (text[b] == ' ') ++b;
      if (e > b && text[e - 1] == ' ') --e;
      out.push_back(THit{file, line, static_cast<int32_t>(b - lineStart + 1), static_cast<int32_t>(e - b), exprIndex});
    }
    const size_t next = s + len - 1;
    return (len >= 2 && next > s) ? next : s + 1;
  };

  // Every match of one line, the line matched on its own.
  auto searchLine = [&](int32_t file, int32_t line, const TFileText& ft, size_t from) {
    const std::string_view text = ft.Line(line);
    size_t off = from;
    while (off <= text.size() && re.Exec(text, off)) off = record(file, line, text, 0, re.MatchPos(), re.MatchLen());
  };

  const int32_t f = block.file;
  const TFileText& ft = FCorpus->FileText(f);
  const int32_t lines = block.endLine;
  if (!chunked) {
    for (int32_t l = block.firstLine; l < lines; ++l) searchLine(f, l, ft, 0);
    return;
  }
  const std::string_view text = ft.text;
  int32_t firstLine = block.firstLine;
  while (firstLine < lines) {
    // A chunk of whole lines, at least one.
    const size_t chunkStart = ft.starts[static_cast<size_t>(firstLine)];
    const auto endIt = std::upper_bound(ft.starts.begin() + firstLine + 1, ft.starts.begin() + lines + 1,
                                        chunkStart + kChunkBytes);
    int32_t endLine = static_cast<int32_t>(endIt - ft.starts.begin()) - 1;  // exclusive
    if (endLine <= firstLine) endLine = firstLine + 1;
    const std::string_view chunk = text.substr(chunkStart, ft.starts[static_cast<size_t>(endLine)] - chunkStart);
    int32_t line = firstLine;
    size_t off = 0;
    while (off < chunk.size()) {
      bool found = false;
      size_t s = 0, len = 0;
      try {
        if (scan) {
          found = scan->Next(re, chunk, off, s, len);
        } else if ((found = re.Exec(chunk, off))) {
          s = re.MatchPos();
          len = re.MatchLen();
        }
      } catch (const EKorvelinError&) {
        // A chunk may exceed the match limit where no single line does:
        // search the rest of it line by line, each line with the limit to
        // itself; a line that still exceeds it raises from there.
        while (ft.starts[static_cast<size_t>(line) + 1] - chunkStart <= off) ++line;
        const size_t lineStart = ft.starts[static_cast<size_t>(line)] - chunkStart;
        searchLine(f, line, ft, off - lineStart);
        for (int32_t l = line + 1; l < endLine; ++l) searchLine(f, l, ft, 0);
        break;
      }
      if (!found) break;
      while (ft.starts[static_cast<size_t>(line) + 1] - chunkStart <= s) ++line;
      const size_t lineStart = ft.starts[static_cast<size_t>(line)] - chunkStart;
      const size_t lineEnd = ft.starts[static_cast<size_t>(line) + 1] - 1 - chunkStart;  // its '\n'
      if (s + len > lineEnd) {
        // The match runs over the line end: this line alone decides.
        searchLine(f, line, ft, off > lineStart ? off - lineStart : 0);
        off = lineEnd + 1;
        continue;
      }
      off = record(f, line, chunk, lineStart, s, len);
    }
    firstLine = endLine;
  }
}

TSpanArr TSeggedSearchOper::GetSpans(int32_t left, int32_t right) const {
  if (FHits.empty()) throw EKorvelinError("Search was not executed or no hits returned!");
  CheckRange(ClassName(), left, 0, 10);
  CheckRange(ClassName(), right, 0, 10);
  return TSpanArr(this, left, right, FCorpus->DittoTags() && FCorpus->Tagged());
}

// ------------------------------------------------------------------- TSpanArr

size_t TSpanArr::size() const { return FSearch ? static_cast<size_t>(FSearch->HitCount()) : 0; }

// The left side is cut leftwards from the last byte before the match's
// leading space, the right side rightwards from the first byte after its
// trailing space (or right beside a match that begins or ends inside a token).
TSideTokens TSpanArr::Left(int32_t h) const {
  const THit& hit = FSearch->Hit(h);
  const std::string_view line = FSearch->HitLine(h);
  return TSideTokens(line, ContextStarts(line, hit.Pos, hit.Len).Left, FLeft, FDitto, true);
}

TSideTokens TSpanArr::Right(int32_t h) const {
  const THit& hit = FSearch->Hit(h);
  const std::string_view line = FSearch->HitLine(h);
  return TSideTokens(line, ContextStarts(line, hit.Pos, hit.Len).Right, FRight, FDitto, false);
}

TLineSpanArr TSpanArr::operator[](size_t h) const {
  TLineSpanArr span;
  Left(static_cast<int32_t>(h)).CopyTo(span.Left);
  Right(static_cast<int32_t>(h)).CopyTo(span.Right);
  return span;
}

// ----------------------------------------------------------- TNGramSearchOper

void TNGramSearchOper::EnumerateNGrams(int32_t n, TProgressHook* progress) {
  CheckRange(ClassName(), n, 1, 10);
  int64_t totalLines = 0;
  for (int32_t f = 0; f < FCorpus->FileCount(); ++f) totalLines += FCorpus->FileText(f).LineCount();

  // Blocks of lines on all threads: the windows of each block are counted
  // first, so that the hit list is allocated once at its final size and
  // every block writes its hits at their place in corpus order.
  const std::vector<TLineBlock> blocks = LineBlocks(*FCorpus, kBlockBytes);
  std::vector<size_t> offset(blocks.size() + 1, 0);
  ParallelFor(
      blocks.size(),
      [&](size_t b, int) {
        const TFileText& ft = FCorpus->FileText(blocks[b].file);
        size_t count = 0;
        for (int32_t l = blocks[b].firstLine; l < blocks[b].endLine; ++l) {
          const std::string_view line = ft.Line(l);
          const int64_t tokens = std::count(line.begin(), line.end(), ' ') - 1;
          if (tokens >= n) count += static_cast<size_t>(tokens - n + 1);
        }
        offset[b + 1] = count;
      },
      [] {});
  const size_t before = FHits.size();
  offset[0] = before;
  for (size_t b = 0; b < blocks.size(); ++b) offset[b + 1] += offset[b];

  TProgress prog(progress, "Counting N-grams", totalLines);
  try {
    FHits.resize(offset.back());
    ParallelFor(
        blocks.size(),
        [&](size_t b, int) {
          const TLineBlock& block = blocks[b];
          const TFileText& ft = FCorpus->FileText(block.file);
          THit* out = FHits.data() + offset[b];
          // The last n + 1 space positions of the line, in a ring: the space
          // that opens a run of n tokens and the one that closes it.
          int32_t ring[11];
          const int32_t size = n + 1;
          for (int32_t l = block.firstLine; l < block.endLine; ++l) {
            const std::string_view line = ft.Line(l);
            const char* begin = line.data();
            const char* end = begin + line.size();
            int32_t seen = 0;
            int32_t slot = 0;
            for (const char* p = begin;
                 (p = static_cast<const char*>(std::memchr(p, ' ', static_cast<size_t>(end - p)))); ++p) {
              const auto pos = static_cast<int32_t>(p - begin) + 1;
              ring[slot] = pos;
              if (++slot == size) slot = 0;
              if (seen >= n) {
                // slot now names the oldest of the n + 1 spaces kept
                const int32_t sk = ring[slot];
                *out++ = THit{block.file, l, sk + 1, pos - sk - 1, -1};
              }
              ++seen;
            }
          }
        },
        [&] { prog.Report(); },
        [&](size_t b) { prog.Advance(blocks[b].endLine - blocks[b].firstLine); });
  } catch (const ECancelled&) {
    FHits.resize(before);  // a cancelled enumeration adds nothing
    throw;
  }
  FNLength = n;
}

}  // namespace korvelin

namespace korvelin {

TContextStarts ContextStarts(std::string_view line, int32_t pos, int32_t len) {
  const auto byteAt = [&](int64_t onePos) {
    return onePos >= 1 && onePos <= static_cast<int64_t>(line.size()) ? line[static_cast<size_t>(onePos - 1)] : ' ';
  };
  const int64_t before = static_cast<int64_t>(pos) - 1, after = static_cast<int64_t>(pos) + len;
  return TContextStarts{static_cast<int32_t>(byteAt(before) == ' ' ? before - 1 : before),
                        static_cast<int32_t>(byteAt(after) == ' ' ? after + 1 : after)};
}

std::vector<TLineBlock> LineBlocks(const TCorpus& corpus, size_t bytes) {
  std::vector<TLineBlock> blocks;
  for (int32_t f = 0; f < corpus.FileCount(); ++f) {
    const TFileText& ft = corpus.FileText(f);
    const int32_t lines = ft.LineCount();
    for (int32_t first = 0; first < lines;) {
      const auto it = std::upper_bound(ft.starts.begin() + first + 1, ft.starts.end(),
                                       ft.starts[static_cast<size_t>(first)] + bytes);
      const int32_t end = std::max(first + 1, static_cast<int32_t>(it - ft.starts.begin()) - 1);
      blocks.push_back(TLineBlock{f, first, end});
      first = end;
    }
  }
  return blocks;
}

bool SearchesByCharacter(const TCorpus& corpus) { return corpus.RawChinese(); }

std::string QueryForCorpus(const TCorpus& corpus, std::string_view query) {
  return corpus.RawChinese() ? SpaceOutChars(Trim(query), corpus.CodePage()) : std::string(Trim(query));
}

TStrList BatchListForCorpus(const TCorpus& corpus, const TStrList& list) {
  TStrList copy(list.Items());
  if (corpus.RawChinese()) SpaceOutLines(copy, corpus.CodePage());
  return copy;
}

}  // namespace korvelin
