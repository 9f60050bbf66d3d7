/*
 * Counts a search's hits into items and spreads them over corpus files and file groups. BuildItems
 * groups hits by reduced text or by query item: FHitStart gives each item's range in FHitList,
 * FTermStart its range in FTermText, and FIndex lists visible items in view order.
 * BuildDistribution sorts each visible item's hits by file into FFileHits, records runs of one
 * file each, builds groups and fills counts, TF-IDF and the per-group totals rows. Filters shrink
 * FIndex and recount, Sort reorders it, and queries read slices, so file and group answers stay
 * empty until items are distributed.
 */
#include "statistics/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <sys/stat.h>

#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "foundation/Parallel.h"
#include "foundation/CodePage.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/HtmlPage.h"
#include "foundation/Interner.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "foundation/TextFile.h"
#include "lemma/Lemma.h"
#include "query/Search.h"

namespace korvelin {

// ------------------------------------------------------------ free functions

float CalcTfIdf(int64_t frequency, int32_t groups, int32_t groupCount) {
  // The score is frequency times ln(groups / (groupCount + 1)): frequency 10 in 1 of 4 groups
  // gives 10 * ln 2 = 6.9315, while an item found in all 4 gets a negative score. No groups
  // returns 0 instead of taking a log of zero.
  if (groups == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(frequency) *
                            std::log(static_cast<double>(groups) / (static_cast<double>(groupCount) + 1.0)));
}

// Only the text after the first colon is read. For "x:r12&f3", an item link reads the digits
// between 'r' and '&' (12), and a group link reads everything after the first 'f' (3). A link
// without the wanted letter gives -1.
int32_t ParseLinkIndex(std::string_view link, bool wantGroup) {
  std::string_view t = Trim(link);
  if (const size_t colon = t.find(':'); colon != std::string_view::npos) t = t.substr(colon + 1);
  if (wantGroup) {
    const size_t f = t.find('f');
    if (f == std::string_view::npos) return -1;
    return static_cast<int32_t>(StrToInt(t.substr(f + 1)));
  }
  const size_t r = t.find('r');
  if (r == std::string_view::npos) return -1;
  const size_t amp = t.find('&');
  const std::string_view number = amp == std::string_view::npos ? t.substr(r + 1) : t.substr(r + 1, amp - r - 1);
  return static_cast<int32_t>(StrToInt(number));
}

void AppendReducedText(std::string& out, std::string_view text, uint8_t dataType, TLemma* lemma,
                       TPOSCategory* category) {
  // The data type chooses which part of the hit text is kept. Lemma and POS category reductions
  // throw when their table is missing, and unknown codes append the text unchanged.
  switch (dataType) {
    case dtWord:
      AppendWordPart(out, text);
      break;
    case dtPOS:
      AppendTagPart(out, text);
      break;
    case dtLemma:
      if (!lemma) throw EKorvelinError("Please specify a lemma list!");
      out += LemmatizeText(*lemma, GetWordPart(text));
      break;
    case dtPOSCategory:
      if (!category) throw EKorvelinError("Please select a POS category mapping table!");
      out += LemmatizeText(*category, GetTagPart(text));
      break;
    default:
      out.append(text);
      break;
  }
}

std::string FormatFloat4(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  // A small negative value such as -0.00003 prints as "-0.0000", and is shown as "0.0000" instead.
  if (std::strcmp(buf, "-0.0000") == 0) return "0.0000";
  return buf;
}

namespace {

// The first bytes of text that make whole characters and at most limit bytes.
std::string_view CutAtCharacter(std::string_view text, size_t limit, bool gbk) {
  if (text.size() <= limit) return text;
  // Outside GBK every byte is a character, so a plain cut is enough.
  if (!gbk) return text.substr(0, limit);
  size_t i = 0;
  while (i < text.size()) {
    // A length below one is taken as one, so the loop always moves on. With characters of 1, 2, 2
    // and 2 bytes and a limit of 6, it stops at byte 5, because the next character would end at
    // byte 7.
    const int len = std::max(GbkCharLength(text, i), 1);
    if (i + static_cast<size_t>(len) > limit) break;
    i += static_cast<size_t>(len);
  }
  return text.substr(0, i);
}

}  // namespace

std::string FileNameOf(const TCorpus& corpus, int32_t file) {
  return FileNameInCodePage(corpus.GetFileInfo(file).Name, corpus.CodePage(), false);
}

// Each non-blank line reads "pattern = caption (hint)"; without '=', the whole line is both
// pattern and caption. "^news = Newspapers (daily press)" matches file names case-insensitively
// against "^news", keeps hint "daily press" and names the column "Newspa..". A file may fall into
// several groups or into none.
TFileExprArr ParseGroupSettings(const TStrList& settings, const TCorpus& corpus) {
  TFileExprArr groups;
  TRegExpr re;
  re.SetCaseSensitive(false);
  re.SetGbk(corpus.Chinese());
  for (const std::string& raw : settings.Items()) {
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    std::string_view pattern = line, caption = line;
    if (const size_t eq = line.find('='); eq != std::string_view::npos) {
      pattern = Trim(line.substr(0, eq));
      caption = Trim(line.substr(eq + 1));
    }
    TFileExpr g;
    if (const size_t open = caption.find('('); open != std::string_view::npos) {
      std::string_view hint = Trim(caption.substr(open + 1));
      // The closing parenthesis is dropped only when it is there, so "(daily press" still yields
      // the hint "daily press".
      if (!hint.empty() && hint.back() == ')') hint.remove_suffix(1);
      g.Hint.assign(hint);
      caption = Trim(caption.substr(0, open));
    }
    // A caption of seven bytes still fits a column head ("Caption",
    // "fiction"); a longer one is cut to six and "..".
    if (caption.size() > 7) {
      // A caption that is cut keeps its full text as the hint, unless the line gave a hint of its
      // own.
      if (g.Hint.empty()) g.Hint.assign(caption);
      g.Name.assign(Trim(CutAtCharacter(caption, 6, corpus.Chinese())));
      g.Name += "..";
    } else {
      g.Name.assign(caption);
    }
    // One expression object is recompiled for each line, and each group's files are collected in
    // file-number order.
    re.Compile(pattern);
    for (int32_t f = 0; f < corpus.FileCount(); ++f)
      if (re.Test(FileNameOf(corpus, f))) g.Files.push_back(f);
    groups.push_back(std::move(g));
  }
  return groups;
}

// ------------------------------------------------------------------ grouping

namespace {

// 64-bit keys (pairs of ids) interned to ids 0, 1, ... in first-seen order.
class TPairTable {
 public:
  // Open addressing with linear probing over a power-of-two table: the mask picks the home slot,
  // and an id of -1 marks an empty slot. Because emptiness is judged by the id, key 0 is an
  // ordinary key.
  TPairTable() : slots_(4096, TSlot{0, -1}), mask_(4095) {}

  // Touching the home slot ahead of time lets a batch of lookups overlap their memory waits. The
  // probe itself may still move on to later slots.
  void Prefetch(uint64_t key) const { __builtin_prefetch(&slots_[static_cast<size_t>(MixBits(key)) & mask_]); }

  int32_t Intern(uint64_t key) {
    size_t i = static_cast<size_t>(MixBits(key)) & mask_;
    for (;;) {
      TSlot& s = slots_[i];
      if (s.id < 0) break;
      if (s.key == key) return s.id;
      i = (i + 1) & mask_;
    }
    // Ids are dense and follow the order keys were first seen, so a new key's id is the current
    // count.
    const int32_t id = count_++;
    slots_[i] = TSlot{key, id};
    // The table grows before it is more than half full: the 2049th key in 4096 slots gives 4098 >
    // 4096, so the table doubles to 8192.
    if (static_cast<size_t>(count_) * 2 > slots_.size()) Grow();
    return id;
  }

 private:
  struct TSlot {
    uint64_t key;
    int32_t id;
  };
  void Grow() {
    // Every key is rehashed into the doubled table, and ids are carried over unchanged.
    std::vector<TSlot> bigger(slots_.size() * 2, TSlot{0, -1});
    const size_t mask = bigger.size() - 1;
    for (const TSlot& s : slots_) {
      if (s.id < 0) continue;
      size_t i = static_cast<size_t>(MixBits(s.key)) & mask;
      while (bigger[i].id >= 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    slots_.swap(bigger);
    mask_ = mask;
  }
  std::vector<TSlot> slots_;
  size_t mask_;
  int32_t count_ = 0;
};

}  // namespace

namespace {

// Pass 1 of the grouping: an id for every distinct hit text as it stands,
// per hit (ids[k] for subset[k]), and one hit of each text (firstHit[id]).
// Texts are hashed a chunk at a time and their slots fetched ahead, so the
// table's cache misses overlap.
void RawIdsOfTexts(const TSearchOper& search, std::span<const int32_t> subset, TBigIntArr& ids,
                   std::vector<int32_t>& firstHit, TProgress& prog) {
  // Ids live only in this interner; BuildByText then reduces one sample hit per id instead of
  // every hit.
  TInterner raw;
  constexpr size_t kChunk = 16;
  std::string_view texts[kChunk];
  uint64_t hashes[kChunk];
  for (size_t k0 = 0; k0 < subset.size(); k0 += kChunk) {
    // The last chunk may be shorter than sixteen.
    const size_t n = std::min(kChunk, subset.size() - k0);
    for (size_t j = 0; j < n; ++j) {
      texts[j] = search.HitMatch(subset[k0 + j]);
      hashes[j] = HashBytes(texts[j]);
      raw.Prefetch(hashes[j]);
    }
    for (size_t j = 0; j < n; ++j) {
      const int32_t id = raw.Intern(texts[j], hashes[j], true);
      // A new id equals the current size of firstHit, so a text's first hit in subset order is
      // stored exactly once.
      if (static_cast<size_t>(id) == firstHit.size()) firstHit.push_back(subset[k0 + j]);
      ids[k0 + j] = id;
      prog.Step();
    }
  }
}

// Pass 1 on all threads: each block of the subset gets ids of its own from
// a table of its own, then the blocks are taken in order and their distinct
// texts numbered in one table, so the ids (first seen, first numbered) and
// the hit of each text are those the single pass above gives.
void RawIdsInBlocks(const TSearchOper& search, std::span<const int32_t> subset, TBigIntArr& ids,
                    std::vector<int32_t>& firstHit, TProgress& prog) {
  constexpr size_t kBlockHits = size_t{1} << 17;
  // Blocks of 131072 hits, rounded up, so the last block may be short.
  const size_t blocks = (subset.size() + kBlockHits - 1) / kBlockHits;
  std::vector<std::vector<int32_t>> firstOfBlock(blocks);
  TInterner global;
  std::vector<int32_t> toGlobal;
  ParallelFor(
      blocks,
      [&](size_t b, int) {
        const size_t k0 = b * kBlockHits, n = std::min(kBlockHits, subset.size() - k0);
        TBigIntArr local(n);
        TProgress none(nullptr, {}, 0);
        // Each worker writes only its own block's range of ids, so the parallel copies never
        // overlap. Progress is reported by the merge step instead of by the workers.
        RawIdsOfTexts(search, subset.subspan(k0, n), local, firstOfBlock[b], none);
        std::copy(local.begin(), local.end(), ids.begin() + static_cast<std::ptrdiff_t>(k0));
      },
      [&] { prog.Report(); },
      [&](size_t b) {
        // Local id r is mapped to a global id through the text of its first hit. If block 0 saw A,
        // B and block 1 saw B, C, block 1's local B = 0, C = 1 become global 1 and 2.
        const std::vector<int32_t> first = std::move(firstOfBlock[b]);
        toGlobal.resize(first.size());
        for (size_t r = 0; r < first.size(); ++r) {
          const int32_t id = global.Intern(search.HitMatch(first[r]), false);
          if (static_cast<size_t>(id) == firstHit.size()) firstHit.push_back(first[r]);
          toGlobal[r] = id;
        }
        const size_t k0 = b * kBlockHits, n = std::min(kBlockHits, subset.size() - k0);
        // The block's local ids are replaced only after its mapping is complete.
        for (size_t k = k0; k < k0 + n; ++k) ids[k] = toGlobal[static_cast<size_t>(ids[k])];
        prog.Advance(static_cast<int64_t>(n));
      });
}

// Pass 1 for every hit of an enumeration of unigrams or bigrams, which are
// the token windows of the lines in order: tokens are interned once each, and
// a bigram is the pair of its tokens' ids, looked up as one integer. False
// (and nothing to use) when the hits are not exactly those windows.
bool RawIdsOfWindows(const TNGramSearchOper& search, TBigIntArr& ids, std::vector<int32_t>& firstHit,
                     TProgress& prog) {
  // Only N of 1 or 2 reach here. Tokens are the bytes between consecutive spaces, so a line needs
  // a leading and a trailing space: " a b c " yields spaces after bytes 0, 2, 4 and 6, and the
  // tokens a, b and c.
  const int32_t n = search.NLength();
  const TCorpus& corpus = search.Corpus();
  TInterner tokens;
  TPairTable pairs;
  std::vector<int32_t> spaces, tokenIds;
  std::vector<uint64_t> hashes;
  // Ids are given in first-seen order: a new one is the next number.
  auto record = [&](int32_t id, int32_t h) {
    if (static_cast<size_t>(id) == firstHit.size()) firstHit.push_back(h);
    // Ids are indexed by hit number, since this path covers every hit of the enumeration.
    ids[static_cast<size_t>(h)] = id;
    prog.Step();
  };
  // Bigrams wait in a small batch, whose slots are fetched before they are
  // looked up.
  struct TPending {
    uint64_t key;
    int32_t hit;
  };
  constexpr int kPending = 64;
  TPending pending[kPending];
  int pendingCount = 0;
  auto flush = [&] {
    for (int j = 0; j < pendingCount; ++j) pairs.Prefetch(pending[j].key);
    for (int j = 0; j < pendingCount; ++j) record(pairs.Intern(pending[j].key), pending[j].hit);
    pendingCount = 0;
  };
  int32_t hit = 0;
  const int32_t hitCount = search.HitCount();
  struct TWindow {
    int32_t hit, line, pos, len;
  };
  int32_t f = 0;
  auto matches = [&](const TWindow& w) {
    const THit& h = search.Hit(w.hit);
    return h.ExprIndex == -1 && h.FileIndex == f && h.LineIndex == w.line && h.Pos == w.pos && h.Len == w.len;
  };
  for (; f < corpus.FileCount(); ++f) {
    const TFileText& ft = corpus.FileText(f);
    bool checkedFirst = false;
    TWindow lastOfFile{-1, 0, 0, 0};
    for (int32_t l = 0; l < ft.LineCount(); ++l) {
      const std::string_view line = ft.Line(l);
      spaces.clear();
      // Each entry is the byte just after a space; token k starts at spaces[k] and runs to one
      // byte before spaces[k + 1].
      for (const char* p = line.data(); (p = static_cast<const char*>(std::memchr(p, ' ', static_cast<size_t>(line.data() + line.size() - p)))); ++p)
        spaces.push_back(static_cast<int32_t>(p - line.data()) + 1);
      // The line's tokens hashed first and their slots fetched, then interned.
      tokenIds.clear();
      hashes.clear();
      for (size_t k = 0; k + 1 < spaces.size(); ++k) {
        hashes.push_back(HashBytes(line.substr(static_cast<size_t>(spaces[k]), static_cast<size_t>(spaces[k + 1] - spaces[k] - 1))));
        tokens.Prefetch(hashes.back());
      }
      for (size_t k = 0; k + 1 < spaces.size(); ++k)
        tokenIds.push_back(tokens.Intern(
            line.substr(static_cast<size_t>(spaces[k]), static_cast<size_t>(spaces[k + 1] - spaces[k] - 1)), hashes[k], true));
      // A line of T tokens has T - N + 1 windows, which is spaces.size() - N. Lines with too few
      // tokens give none.
      const auto windows = static_cast<int32_t>(spaces.size()) - n;
      // The enumeration gives every window of every line in order: the first
      // and the last window of each file are checked against the hits (and
      // the count at the end), not every one.
      if (windows > 0) {
        // Stopping before the hit count is exceeded keeps every later write to ids in range.
        if (hit + windows > hitCount) return false;
        // The window's position is one past its first byte index and it spans N tokens. In " a b c
        // " with N = 2, the first window has Pos 2 and Len 3 ("a b").
        const TWindow firstOfLine{hit, l, spaces[0] + 1, spaces[static_cast<size_t>(n)] - spaces[0] - 1};
        if (!checkedFirst && !matches(firstOfLine)) return false;
        checkedFirst = true;
        const auto k = static_cast<size_t>(windows - 1);
        lastOfFile = TWindow{hit + windows - 1, l, spaces[k] + 1, spaces[k + static_cast<size_t>(n)] - spaces[k] - 1};
      }
      for (int32_t k = 0; k < windows; ++k, ++hit) {
        const int32_t first = tokenIds[static_cast<size_t>(k)];
        if (n == 1) {
          record(first, hit);
        } else {
          // A bigram's key packs the first token's id into the high 32 bits and the second's into
          // the low 32 bits, so equal pairs give equal keys.
          pending[pendingCount++] = TPending{static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32 |
                                                 static_cast<uint32_t>(tokenIds[static_cast<size_t>(k) + 1]),
                                             hit};
          if (pendingCount == kPending) flush();
        }
      }
    }
    // The last window recorded for the file must be the hit at that place; a mismatch anywhere
    // means the hits are not these windows in order.
    if (lastOfFile.hit >= 0 && !matches(lastOfFile)) return false;
  }
  // Bigrams still waiting in the batch are looked up here; with N of 1 the batch is always empty.
  flush();
  // Every hit must have been matched by a window, not just the first ones.
  return hit == hitCount;
}

}  // namespace

// ---------------------------------------------------------------- TStatistics

TStatistics::TStatistics(const TSearchOper* search) : FSearchOper(search) {
  // A statistics object needs a search with hits and a corpus with base information. The corpus
  // size starts as that base's token total.
  if (!search) throw EKorvelinError("Search was not executed!");
  if (search->HitCount() == 0) throw EKorvelinError("No hit returned!");
  const TBaseInfo* base = search->Corpus().BaseInfo();
  if (!base) throw EKorvelinError("No word/n-gram list was built!");
  FCorpusSize = base->Total();
  const std::string tmp = ProgramFolder() + "tmp";
  // A temporary folder is created beside the program when it is missing.
  if (!DirectoryExists(tmp)) ::mkdir(tmp.c_str(), 0755);
}

TStatistics::~TStatistics() = default;

void TStatistics::SetCorpusSize(int64_t size) {
  // The size must be at least one.
  CheckRange(ClassName, size, 1, INT64_MAX);
  FCorpusSize = size;
}

void TStatistics::SetDataType(uint8_t code) {
  // Only codes 0 to 4 are accepted.
  CheckRange(ClassName, code, 0, 4);
  FDataType = code;
}

void TStatistics::SetLemma(TLemma* lemma) {
  if (!lemma) throw EKorvelinError("Please specify a lemma list!");
  FLemma = lemma;
}

void TStatistics::SetPOSCategory(TPOSCategory* category) {
  if (!category) throw EKorvelinError("Please select a POS category mapping table!");
  FPOSCategory = category;
}

const TBaseInfo& TStatistics::BaseInfo() const {
  const TBaseInfo* base = FSearchOper->Corpus().BaseInfo();
  if (!base) throw EKorvelinError("No word/n-gram list was built!");
  return *base;
}

int32_t TStatistics::FileCountOfCorpus() const { return FSearchOper->Corpus().FileCount(); }

void TStatistics::BuildItems(const TIntArr& subsetArg, TProgressHook* progress) {
  // Every derived array is emptied, so building again never mixes old runs, groups or counts with
  // the new items.
  FTermText.clear();
  FTermStart.clear();
  FHitStart.clear();
  FHitList.clear();
  FIndex.clear();
  FGroups.clear();
  FFileGroups.clear();
  FFileHits.clear();
  FRuns.clear();
  FRunBegin.clear();
  FRunCount.clear();
  FFileCount.clear();
  FGroupCount.clear();
  FTfIdf.clear();
  FGroupsWithHits = 0;
  FTotals.clear();

  const int32_t hits = FSearchOper->HitCount();
  TBigIntArr all;
  std::span<const int32_t> subset(subsetArg);
  // A subset longer than the hit list is cut to the hit count.
  if (subset.size() > static_cast<size_t>(hits)) subset = subset.first(static_cast<size_t>(hits));
  if (subset.empty()) {
    all.resize(static_cast<size_t>(hits));
    std::iota(all.begin(), all.end(), 0);
    subset = all;
  } else {
    // Checking only the smallest and largest numbers bounds all of them.
    const auto [lo, hi] = std::minmax_element(subset.begin(), subset.end());
    CheckRange(FSearchOper->ClassName(), *lo, 0, hits - 1);
    CheckRange(FSearchOper->ClassName(), *hi, 0, hits - 1);
  }
  // The hit total counts the whole subset, including hits that BuildByText later drops for an
  // empty key.
  FHitTotal = static_cast<int64_t>(subset.size());

  if (FGroupByText)
    BuildByText(subset, progress);
  else
    BuildByQueryItem(subsetArg.empty() ? std::span<const int32_t>() : subset);
  FillRange(FIndex, ItemCount(), 0);
  // The totals rows need the hit total and the view size, so they are filled last.
  SetTotalsRows();
}

void TStatistics::BuildByText(std::span<const int32_t> subset, TProgressHook* progress) {
  const TSearchOper& search = *FSearchOper;
  // When the corpus is searched by character, spaces are removed from keys, so spacing never
  // splits an item.
  const bool byCharacter = SearchesByCharacter(search.Corpus());
  const bool caseSensitive = FCaseSensitive;
  // Missing tables are reported before any counting starts.
  if (FDataType == dtLemma && !FLemma) throw EKorvelinError("Please specify a lemma list!");
  if (FDataType == dtPOSCategory && !FPOSCategory) throw EKorvelinError("Please select a POS category mapping table!");

  // The reduced, trimmed text of a hit text: the item's spelling.
  std::string scratch;
  // The returned reference points at the one scratch buffer, so each result must be used before
  // the next call.
  auto reduce = [&](std::string_view text) -> std::string& {
    scratch.clear();
    AppendReducedText(scratch, text, FDataType, FLemma, FPOSCategory);
    if (byCharacter) std::erase(scratch, ' ');
    TrimAppended(scratch, 0);
    return scratch;
  };

  TProgress prog(progress, "Counting", static_cast<int64_t>(subset.size()));
  // 1. Every hit text as it stands gets an id, so that reduction, lemma
  //    look-ups and case folding run once per distinct text. The texts are
  //    copied: compared there, they stay in the cache, not all over the corpus.
  TBigIntArr ids(subset.size());
  int32_t finalCount = 0;
  std::vector<uint64_t> prefix;
  std::vector<uint32_t> order;
  std::vector<int32_t> rank;
  std::vector<std::string_view> finalKeys;
  TInterner finals;
  {
    std::vector<int32_t> firstHit;  // a hit of each distinct text
    const auto* ngrams = dynamic_cast<const TNGramSearchOper*>(&search);
    const bool allHits = subset.size() == static_cast<size_t>(search.HitCount());
    // Unigrams and bigrams are numbered from their tokens' ids in one pass,
    // which beats hashing their texts on several threads; other texts are
    // numbered on all threads when there are enough of them.
    if (!(ngrams && allHits && ngrams->NLength() <= 2 && RawIdsOfWindows(*ngrams, ids, firstHit, prog))) {
      // A failed window pass may have filled part of firstHit; the fallback passes rebuild it from
      // empty and overwrite every id.
      firstHit.clear();
      if (WorkerThreads() > 1 && subset.size() > (size_t{1} << 17))
        RawIdsInBlocks(search, subset, ids, firstHit, prog);
      else
        RawIdsOfTexts(search, subset, ids, firstHit, prog);
    }
    // 2. The distinct texts reduced to their keys (folded when case is
    //    ignored) and interned again; an empty key drops its hits.
    std::vector<int32_t> toFinal(firstHit.size());
    // "The" and "the" fold to the same key "the" when case is ignored, so they become one item. A
    // key equal to its hit text is interned as a view into the corpus, so it is not copied.
    for (size_t r = 0; r < firstHit.size(); ++r) {
      const std::string_view text = search.HitMatch(firstHit[r]);
      std::string& key = reduce(text);
      if (!caseSensitive) FoldAscii(key, 0);
      if (key.empty()) {
        toFinal[r] = -1;
      } else if (key == text) {
        toFinal[r] = finals.Intern(text, false);  // a view into the corpus
      } else {
        toFinal[r] = finals.Intern(key, true);
      }
      prog.Step();
    }
    // Each per-hit id now names a final key, or is -1 when the hit's key was empty.
    for (int32_t& id : ids) id = toFinal[static_cast<size_t>(id)];
  }
  // Keys stay readable after the table is released, since sorting and term building below use
  // them.
  finals.ReleaseTable();
  finalCount = finals.Count();
  // When every key came out empty, no item exists and building stops.
  if (finalCount == 0) throw EKorvelinError("Empty list!");

  // 3. The keys in ascending byte order (folded keys give the
  //    case-insensitive order); an item's number is its key's place.
  prefix.resize(static_cast<size_t>(finalCount));
  // Prefixes decide most comparisons as integers, and full keys are compared only when prefixes
  // are equal.
  for (int32_t id = 0; id < finalCount; ++id) prefix[static_cast<size_t>(id)] = KeyPrefix(finals.Key(id));
  order.resize(static_cast<size_t>(finalCount));
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    if (prefix[a] != prefix[b]) return prefix[a] < prefix[b];
    return CompareBytes(finals.Key(static_cast<int32_t>(a)), finals.Key(static_cast<int32_t>(b))) < 0;
  });
  std::vector<uint64_t>().swap(prefix);
  rank.resize(static_cast<size_t>(finalCount));
  // rank inverts order: for order [2, 0, 1], key 2 becomes item 0, key 0 item 1 and key 1 item 2.
  for (int32_t i = 0; i < finalCount; ++i) rank[order[static_cast<size_t>(i)]] = i;

  // 4. Hits bucketed by item in one counting pass, then each item's hits in
  //    the order of their numbers as text.
  FHitStart.assign(static_cast<size_t>(finalCount) + 1, 0);
  for (int32_t& id : ids)
    if (id >= 0) {
      id = rank[static_cast<size_t>(id)];
      // Counts go one slot up, so after the running sum FHitStart[i] is item i's start. Counts 2
      // and 3 give [0, 2, 5].
      ++FHitStart[static_cast<size_t>(id) + 1];
    }
  std::vector<int32_t>().swap(rank);
  for (size_t i = 1; i < FHitStart.size(); ++i) FHitStart[i] += FHitStart[i - 1];
  FHitList.resize(static_cast<size_t>(FHitStart.back()));
  {
    // Each item's cursor starts at its range start; placing hits in subset order keeps that order
    // within each item.
    std::vector<int32_t> cursor(FHitStart.begin(), FHitStart.end() - 1);
    for (size_t k = 0; k < subset.size(); ++k)
      if (ids[k] >= 0) FHitList[static_cast<size_t>(cursor[static_cast<size_t>(ids[k])]++)] = subset[k];
  }
  TBigIntArr().swap(ids);
  // Whether the subset was ascending is passed on to the per-item reordering.
  const bool ascending = std::is_sorted(subset.begin(), subset.end());
  std::vector<int32_t> buffer;
  for (int32_t item = 0; item < finalCount; ++item) {
    DecimalOrder(std::span<int32_t>(FHitList.data() + FHitStart[static_cast<size_t>(item)],
                                    static_cast<size_t>(FHitStart[static_cast<size_t>(item) + 1] -
                                                        FHitStart[static_cast<size_t>(item)])),
                 ascending, buffer);
    prog.Step();
  }

  // 5. Terms: the key itself, or with case ignored the spelling of the item's
  //    last hit.
  FTermStart.reserve(static_cast<size_t>(finalCount) + 1);
  FTermStart.push_back(0);
  for (int32_t item = 0; item < finalCount; ++item) {
    if (caseSensitive) {
      FTermText.append(finals.Key(static_cast<int32_t>(order[static_cast<size_t>(item)])));
    } else {
      // With case ignored, an item's term is its last hit's spelling, reduced but not folded, so
      // the shown term is a real spelling from the corpus.
      const int32_t last = FHitList[static_cast<size_t>(FHitStart[static_cast<size_t>(item) + 1]) - 1];
      FTermText.append(reduce(search.HitMatch(last)));
    }
    FTermStart.push_back(FTermText.size());
  }
  // These flags let TermRanks see that item numbers already follow term order under the same case
  // rule.
  FItemsByText = true;
  FItemsCaseSensitive = caseSensitive;
}

void TStatistics::BuildByQueryItem(std::span<const int32_t> subset) {
  const TSearchOper& search = *FSearchOper;
  FHitStart.push_back(0);
  FTermStart.push_back(0);
  // Query item k owns a block of hit numbers starting at the sum of the earlier items' hit counts.
  // With counts 3 and 2, FHitStart is [0, 3, 5] and FHitList is 0 to 4.
  if (subset.empty()) {
    // Every hit: each query item's block of the hit list as it stands.
    for (int32_t k = 0; k < search.ExprCount(); ++k) {
      FTermText += search.GetExpr(k);
      FTermStart.push_back(FTermText.size());
      FHitStart.push_back(FHitStart.back() + search.ExprHitCount(k));
    }
    FHitList.resize(static_cast<size_t>(FHitStart.back()));
    std::iota(FHitList.begin(), FHitList.end(), 0);
  } else {
    // The hits in view (a filter's or a sample's) are the hits counted: each
    // query item takes those of its block, ascending, so that its frequency
    // and its concordance agree with the Hit(s) row.
    FHitList.assign(subset.begin(), subset.end());
    // For subset {4, 1, 0} and counts 3 and 2: sorted {0, 1, 4}, block ends 3 and 5, so FHitStart
    // becomes [0, 2, 3].
    std::sort(FHitList.begin(), FHitList.end());
    size_t at = 0;
    int64_t blockEnd = 0;
    for (int32_t k = 0; k < search.ExprCount(); ++k) {
      FTermText += search.GetExpr(k);
      FTermStart.push_back(FTermText.size());
      blockEnd += search.ExprHitCount(k);
      while (at < FHitList.size() && FHitList[at] < blockEnd) ++at;
      FHitStart.push_back(static_cast<int32_t>(at));
    }
    // Hits past the last block belong to no query item.
    FHitList.resize(at);
  }
  FItemsByText = false;
}

void TStatistics::SetTotalsRows() {
  // The rows are always Size, Hit(s) and Item(s), in this order. BuildDistribution and AfterFilter
  // update them by index 0, 1 and 2.
  FTotals.assign(3, TTotalStat{});
  FTotals[0].Caption = "Size";
  FTotals[0].Total = FCorpusSize;
  FTotals[0].Score = -1.0f;
  FTotals[1].Caption = "Hit(s)";
  FTotals[1].Total = FHitTotal;
  FTotals[1].Score = -1.0f;
  FTotals[2].Caption = "Item(s)";
  FTotals[2].Total = VisibleCount();
  FTotals[2].Score = 0.0f;
}

// ---------------------------------------------------------------- distribution

void TStatistics::EnsureCounts() {
  const auto n = static_cast<size_t>(ItemCount());
  // Arrays are reset only when the item count changed, so counts already computed for the same
  // items survive.
  if (FFileCount.size() != n) FFileCount.assign(n, 0);
  if (FGroupCount.size() != n) FGroupCount.assign(n, 0);
  if (FTfIdf.size() != n) FTfIdf.assign(n, 0.0f);
  if (FRunCount.size() != n) {
    // A run count of -1 marks an item whose hits have not been distributed yet.
    FRunCount.assign(n, -1);
    FRunBegin.assign(n, 0);
  }
}

void TStatistics::Distribute(int32_t item) {
  const TSearchOper& search = *FSearchOper;
  const auto begin = static_cast<size_t>(FHitStart[static_cast<size_t>(item)]);
  const auto end = static_cast<size_t>(FHitStart[static_cast<size_t>(item) + 1]);
  // FFileHits mirrors FHitList position for position, and each item's file-ordered hits fill the
  // same range.
  if (FFileHits.size() != FHitList.size()) FFileHits.assign(FHitList.size(), 0);
  const std::span<const int32_t> hits(FHitList.data() + begin, end - begin);
  int32_t* out = FFileHits.data() + begin;
  // Most items lie in one file or meet their files in order: then the hits
  // stay as they are; others are ordered by file, stably.
  bool inOrder = true;
  int32_t previous = -1;
  for (const int32_t h : hits) {
    const int32_t f = search.Hit(h).FileIndex;
    if (f < previous) {
      inOrder = false;
      break;
    }
    previous = f;
  }
  if (inOrder) {
    std::copy(hits.begin(), hits.end(), out);
  } else {
    std::vector<std::pair<int32_t, int32_t>> keyed;
    keyed.reserve(hits.size());
    for (const int32_t h : hits) keyed.emplace_back(search.Hit(h).FileIndex, h);
    // The stable sort keeps each file's hits in their FHitList order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  }
  FRunBegin[static_cast<size_t>(item)] = static_cast<uint32_t>(FRuns.size());
  int32_t count = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    const int32_t f = search.Hit(out[i]).FileIndex;
    if (count > 0 && FRuns.back().File == f) {
      ++FRuns.back().End;
    } else {
      // A run's End is one past its last position in FFileHits. An item at positions 10 to 13 in
      // files 2, 2, 5, 5 gets runs {2, 12} and {5, 14}. Runs ascend by file and each file appears
      // once.
      FRuns.push_back(TRun{f, static_cast<int32_t>(begin + i) + 1});
      ++count;
    }
  }
  FRunCount[static_cast<size_t>(item)] = count;
}

std::span<const TStatistics::TRun> TStatistics::Runs(int32_t item) const {
  // Before any distribution, and for an undistributed item, there are no runs.
  if (FRunCount.empty()) return {};
  const int32_t count = FRunCount[static_cast<size_t>(item)];
  if (count <= 0) return {};
  return std::span<const TRun>(FRuns.data() + FRunBegin[static_cast<size_t>(item)], static_cast<size_t>(count));
}

std::span<const int32_t> TStatistics::FileSlice(int32_t item, int32_t file) const {
  const std::span<const TRun> runs = Runs(item);
  // The binary search relies on runs ascending by file. In the example above, file 5 starts at the
  // previous run's End, 12, and holds 2 hits.
  const auto it = std::lower_bound(runs.begin(), runs.end(), file, [](const TRun& r, int32_t f) { return r.File < f; });
  if (it == runs.end() || it->File != file) return {};
  const int32_t start = it == runs.begin() ? FHitStart[static_cast<size_t>(item)] : (it - 1)->End;
  return std::span<const int32_t>(FFileHits.data() + start, static_cast<size_t>(it->End - start));
}

std::vector<uint8_t> TStatistics::GroupMembers(int32_t group) const {
  // One flag per corpus file lets a group be tested in constant time per run.
  std::vector<uint8_t> in(static_cast<size_t>(FileCountOfCorpus()), 0);
  for (const int32_t f : FGroups[static_cast<size_t>(group)].Files) in[static_cast<size_t>(f)] = 1;
  return in;
}

int32_t TStatistics::GroupFreqUnchecked(int32_t item, const std::vector<uint8_t>& inGroup) const {
  int32_t sum = 0;
  int32_t start = FHitStart[static_cast<size_t>(item)];
  for (const TRun& r : Runs(item)) {
    // A run's length is its End less the previous End, starting from the item's FHitStart.
    if (inGroup[static_cast<size_t>(r.File)]) sum += r.End - start;
    start = r.End;
  }
  return sum;
}

void TStatistics::ItemGroupFreqs(int32_t item, std::vector<int32_t>& perGroup) const {
  perGroup.assign(FGroups.size(), 0);
  int32_t start = FHitStart[static_cast<size_t>(item)];
  for (const TRun& r : Runs(item)) {
    // A file in several groups counts for each of them. Files beyond the group map, or all files
    // before any distribution, add nothing.
    if (static_cast<size_t>(r.File) < FFileGroups.size())
      for (const int32_t g : FFileGroups[static_cast<size_t>(r.File)]) perGroup[static_cast<size_t>(g)] += r.End - start;
    start = r.End;
  }
}

void TStatistics::BuildDistribution(const TStrList* settings, TProgressHook* progress) {
  // With no items there is nothing to distribute, so this throws.
  if (ItemCount() == 0) throw EKorvelinError("Stats is nil!");
  FGroups.clear();
  EnsureCounts();
  TProgress prog(progress, "Distributing", VisibleCount());
  // Only visible items are distributed, and each only once, because of the -1 run count.
  for (const int32_t item : FIndex) {
    if (FRunCount[static_cast<size_t>(item)] < 0) Distribute(item);
    prog.Step();
  }
  const TCorpus& corpus = FSearchOper->Corpus();
  // This is the same test GroupSettingsInUse makes; without usable settings, each file becomes its
  // own group named after the file.
  const bool bySettings = settings && settings->Count() > 0 && !settings->TextIsBlank();
  if (bySettings) {
    FGroups = ParseGroupSettings(*settings, corpus);
  } else {
    FGroups.resize(static_cast<size_t>(corpus.FileCount()));
    for (int32_t f = 0; f < corpus.FileCount(); ++f) {
      FGroups[static_cast<size_t>(f)].Name = FileNameOf(corpus, f);
      FGroups[static_cast<size_t>(f)].Files = {f};
    }
  }
  // The reverse map from file to the groups containing it, used when recounting and in per-group
  // frequencies.
  FFileGroups.assign(static_cast<size_t>(corpus.FileCount()), {});
  for (int32_t g = 0; g < NumGroups(); ++g)
    for (const int32_t f : FGroups[static_cast<size_t>(g)].Files) FFileGroups[static_cast<size_t>(f)].push_back(g);

  // With one group per file, an item's group count is simply its file count.
  Recount(bySettings, progress);
  ComputeTfIdf();

  // Totals rows: tokens, hits and items per group.
  const auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
  std::vector<int64_t> fileHits(static_cast<size_t>(corpus.FileCount()), 0);
  // Hits per file are summed over visible items only, one run length at a time.
  for (const int32_t item : FIndex) {
    int32_t start = FHitStart[static_cast<size_t>(item)];
    for (const TRun& r : Runs(item)) {
      fileHits[static_cast<size_t>(r.File)] += r.End - start;
      start = r.End;
    }
  }
  const int32_t groups = NumGroups();
  TTotalStat& size = FTotals[0];
  TTotalStat& hitsRow = FTotals[1];
  TTotalStat& itemsRow = FTotals[2];
  size.GroupCount = groups;
  size.PerGroup.assign(static_cast<size_t>(groups), 0);
  hitsRow.PerGroup.assign(static_cast<size_t>(groups), 0);
  itemsRow.PerGroup.assign(static_cast<size_t>(groups), 0);
  FGroupsWithHits = 0;
  for (int32_t g = 0; g < groups; ++g) {
    const TFileExpr& group = FGroups[static_cast<size_t>(g)];
    int64_t tokens = 0, groupHits = 0;
    for (const int32_t f : group.Files) {
      tokens += BaseInfo().FileTokenCount(f);
      groupHits += fileHits[static_cast<size_t>(f)];
    }
    size.PerGroup[static_cast<size_t>(g)] = clamp32(tokens);
    hitsRow.PerGroup[static_cast<size_t>(g)] = clamp32(groupHits);
    itemsRow.PerGroup[static_cast<size_t>(g)] = group.TermCount;
    // Only groups holding at least one visible hit count toward the hits and items rows.
    if (groupHits > 0) ++FGroupsWithHits;
  }
  hitsRow.GroupCount = FGroupsWithHits;
  itemsRow.GroupCount = FGroupsWithHits;
}

void TStatistics::Recount(bool groupAware, TProgressHook* progress) {
  EnsureCounts();
  TProgress prog(progress, "Counting", VisibleCount());
  // stamp[g] holds the last item that counted group g. Items in the view are distinct, so no
  // per-item clearing is needed.
  std::vector<int32_t> stamp(FGroups.size(), -1);
  std::vector<int32_t> termCount(FGroups.size(), 0);
  // Groups are counted only once the file-to-group map covers every file; before that, the group
  // counts and TermCount stay zero.
  const bool fileGroups = FFileGroups.size() == static_cast<size_t>(FileCountOfCorpus());
  for (const int32_t item : FIndex) {
    const std::span<const TRun> runs = Runs(item);
    // There is one run per distinct file, so the number of runs is the item's file count.
    const auto files = static_cast<int32_t>(runs.size());
    int32_t groups = 0;
    if (fileGroups)
      for (const TRun& r : runs)
        for (const int32_t g : FFileGroups[static_cast<size_t>(r.File)])
          if (stamp[static_cast<size_t>(g)] != item) {
            stamp[static_cast<size_t>(g)] = item;
            ++groups;
            ++termCount[static_cast<size_t>(g)];
          }
    FFileCount[static_cast<size_t>(item)] = files;
    FGroupCount[static_cast<size_t>(item)] = groupAware ? groups : files;
    prog.Step();
  }
  // A group's TermCount is the number of visible items with a hit in it.
  for (size_t g = 0; g < FGroups.size(); ++g) FGroups[g].TermCount = termCount[g];
}

void TStatistics::ComputeTfIdf() {
  EnsureCounts();
  for (const int32_t item : FIndex)
    FTfIdf[static_cast<size_t>(item)] = CalcTfIdf(ItemFreq(item), NumGroups(), FGroupCount[static_cast<size_t>(item)]);
}

// ----------------------------------------------------------------- the view

void TStatistics::ResetView(TProgressHook* progress) {
  FIndex.clear();
  // The view is restored to every item, and counts are redone for the full set.
  FillRange(FIndex, ItemCount(), 0);
  if (ItemCount() > 0) Recount(true, progress);
}

template <typename Keep>
void TStatistics::FilterView(Keep&& keep, TProgressHook* progress) {
  const size_t before = FIndex.size();
  TIntArr kept;
  // Kept items stay in view order.
  kept.reserve(before);
  {
    TProgress prog(progress, "Filtering", static_cast<int64_t>(before));
    for (const int32_t item : FIndex) {
      if (keep(item)) kept.push_back(item);
      prog.Step();
    }
  }
  FIndex.swap(kept);
  AfterFilter(before, progress);
}

void TStatistics::AfterFilter(size_t before, TProgressHook* progress) {
  // Counts change only when items were removed. The hit total becomes the sum of the visible
  // items' frequencies.
  if (FIndex.size() < before) Recount(true, progress);
  FHitTotal = 0;
  for (const int32_t item : FIndex) FHitTotal += ItemFreq(item);
  if (FTotals.size() == 3) {
    FTotals[1].Total = FHitTotal;
    FTotals[2].Total = VisibleCount();
  }
}

void TStatistics::FilterByValue(int32_t key, float minimum, float maximum, TProgressHook* progress) {
  // A maximum of zero or less means no upper bound, so only then is the order of minimum and
  // maximum not checked.
  if (maximum > 0 && minimum > maximum) throw EKorvelinError("The minimum is greater than the maximum!");
  // Keys: -1 is frequency, -2 group count, -3 TF-IDF, and 0 or more a group's frequency.
  CheckRange(ClassName, key, -3, NumGroups() - 1);
  EnsureCounts();
  // TF-IDF is compared at four decimals: as integers of ten-thousandths.
  const bool tfidf = key == -3;
  const double scale = tfidf ? 10000.0 : 1.0;
  // Both sides are rounded to ten-thousandths: a minimum of 1.5 becomes 15000, so an item scoring
  // 1.49996 (rounded to 15000) is kept.
  const double lo = tfidf ? std::nearbyint(static_cast<double>(minimum) * scale) : minimum;
  const double hi = tfidf ? std::nearbyint(static_cast<double>(maximum) * scale) : maximum;
  const std::vector<uint8_t> inGroup = key >= 0 ? GroupMembers(key) : std::vector<uint8_t>();
  FilterView([&](int32_t item) {
    double v = 0;
    switch (key) {
      case -1:
        v = ItemFreq(item);
        break;
      case -2:
        v = FGroupCount[static_cast<size_t>(item)];
        break;
      case -3:
        v = std::nearbyint(static_cast<double>(FTfIdf[static_cast<size_t>(item)]) * scale);
        break;
      default:
        v = GroupFreqUnchecked(item, inGroup);
        break;
    }
    return v >= lo && (maximum <= 0 || v <= hi);
  }, progress);
}

void TStatistics::FilterByRegex(std::string_view patternArg, bool keepMatches, TProgressHook* progress) {
  const std::string_view pattern = Trim(patternArg);
  // The pattern is trimmed first, so an all-blank pattern is rejected.
  if (pattern.empty()) throw EKorvelinError("Please set the filter options!");
  TRegExpr re;
  re.SetCaseSensitive(FFilterCaseSensitive);
  re.SetGbk(FSearchOper->Corpus().Chinese());
  re.Compile(pattern);
  // With keepMatches false, the items whose term does not match are kept.
  FilterView([&](int32_t item) { return re.Test(ItemTermUnchecked(item)) == keepMatches; }, progress);
}

void TStatistics::FilterByTerm(const std::function<bool(std::string_view)>& keep, TProgressHook* progress) {
  FilterView([&](int32_t item) { return keep(ItemTermUnchecked(item)); }, progress);
}

std::vector<uint32_t> TStatistics::TermRanks() const {
  const int32_t n = ItemCount();
  std::vector<uint32_t> ranks(static_cast<size_t>(n));
  // Items built by text under the current case rule are already numbered in term order, so ranks
  // are the item numbers.
  if (FItemsByText && FItemsCaseSensitive == FCaseSensitive) {
    std::iota(ranks.begin(), ranks.end(), 0u);
    return ranks;
  }
  std::vector<uint32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0u);
  const bool cs = FCaseSensitive;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return CompareStrings(ItemTermUnchecked(static_cast<int32_t>(a)), ItemTermUnchecked(static_cast<int32_t>(b)), cs) < 0;
  });
  for (size_t i = 0; i < order.size(); ++i) {
    // Two terms that compare equal, such as query items "cat" and "Cat" with case ignored, make
    // ranks unusable. The empty result sends Sort to SortAsList.
    if (i > 0 && CompareStrings(ItemTermUnchecked(static_cast<int32_t>(order[i - 1])),
                                ItemTermUnchecked(static_cast<int32_t>(order[i])), cs) == 0)
      return {};
    ranks[order[i]] = static_cast<uint32_t>(i);
  }
  return ranks;
}

int64_t TStatistics::SortNumber(uint8_t key, const std::vector<uint8_t>& inGroup, int32_t item) const {
  switch (key) {
    case 2:
      return FGroupCount[static_cast<size_t>(item)];
    case 4:
      // TF-IDF is sorted at four decimals, as integers of ten-thousandths, matching the filter.
      return static_cast<int64_t>(std::nearbyint(static_cast<double>(FTfIdf[static_cast<size_t>(item)]) * 10000.0));
    default:
      return inGroup.empty() ? ItemFreq(item) : GroupFreqUnchecked(item, inGroup);
  }
}

void TStatistics::Sort(uint8_t key, int32_t group, TProgressHook* progress) {
  if (ItemCount() == 0) throw EKorvelinError("Stats is nil!");
  // Key 0 on an unfiltered view just restores item-number order.
  if (key == 0 && FIndex.size() == static_cast<size_t>(ItemCount())) {
    FIndex.clear();
    FillRange(FIndex, ItemCount(), 0);
    return;
  }
  if (FIndex.empty()) return;
  if ((key == 4 || key == 2) && FGroups.empty())
    throw EKorvelinError("Distribution information was not yet computed!");
  // Only frequency-type keys can be restricted to one group; group -1 means the whole corpus.
  const bool byGroup = key != 0 && key != 2 && key != 4 && group >= 0;
  if (byGroup) CheckRange(ClassName, group, 0, NumGroups() - 1);
  EnsureCounts();
  const std::vector<uint32_t> ranks = TermRanks();
  if (ranks.empty()) {
    SortAsList(key, group, progress);
    return;
  }
  // Terms never tie, so the order of a sort of "term, number" entries is
  // the order of (number descending, term rank ascending).
  if (key == 0) {
    std::sort(FIndex.begin(), FIndex.end(),
              [&](int32_t a, int32_t b) { return ranks[static_cast<size_t>(a)] < ranks[static_cast<size_t>(b)]; });
    return;
  }
  const std::vector<uint8_t> inGroup = byGroup ? GroupMembers(group) : std::vector<uint8_t>();
  struct TKeyed {
    int64_t number;
    uint32_t rank;
    int32_t item;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(FIndex.size());
  TProgress prog(progress, "Sorting", VisibleCount());
  for (const int32_t item : FIndex) {
    keyed.push_back(TKeyed{SortNumber(key, inGroup, item), ranks[static_cast<size_t>(item)], item});
    prog.Step();
  }
  // Numbers are sorted descending, with ties broken by term rank. For A = 5 (rank 1), B = 5 (rank
  // 0) and C = 7, the order is C, B, A.
  std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
    return a.number != b.number ? a.number > b.number : a.rank < b.rank;
  });
  for (size_t i = 0; i < keyed.size(); ++i) FIndex[i] = keyed[i].item;
}

// Terms that tie under the case rule (query items typed twice): the view is
// ordered by the list sort of packed entries, whose tie order is its own.
void TStatistics::SortAsList(uint8_t key, int32_t group, TProgressHook* progress) {
  const std::vector<uint8_t> inGroup =
      (key != 0 && key != 2 && key != 4 && group >= 0) ? GroupMembers(group) : std::vector<uint8_t>();
  TStrList list;
  // Each entry is "term\rnumber\nitem"; with '\n' as the separator, the value read back is the
  // item number.
  list.NameValueSeparator = '\n';
  list.CaseSensitive = FCaseSensitive;
  for (const int32_t item : FIndex) {
    std::string entry(ItemTermUnchecked(item));
    if (key != 0) {
      entry += '\r';
      entry += std::to_string(SortNumber(key, inGroup, item));
    }
    entry += '\n';
    entry += std::to_string(item);
    list.MutableItems().push_back(std::move(entry));
  }
  SortStrList(list, key == 0 ? CompareByNameValue : CompareByNumberDesc, progress);
  for (int i = 0; i < list.Count(); ++i) FIndex[static_cast<size_t>(i)] = static_cast<int32_t>(StrToInt(list.ValueFromIndex(i)));
}

// ------------------------------------------------------------------- queries

void TStatistics::CheckItem(int32_t item) const { CheckRange(ClassName, item, 0, ItemCount() - 1); }
void TStatistics::CheckFile(int32_t file) const { CheckRange(ClassName, file, 0, FileCountOfCorpus() - 1); }
void TStatistics::CheckGroup(int32_t group) const { CheckRange(ClassName, group, 0, NumGroups() - 1); }

int32_t TStatistics::VisibleItem(int32_t position) const {
  CheckRange(ClassName, position, 0, VisibleCount() - 1);
  return FIndex[static_cast<size_t>(position)];
}

std::string_view TStatistics::ItemTerm(int32_t item) const {
  CheckItem(item);
  return ItemTermUnchecked(item);
}

int32_t TStatistics::ItemFreq(int32_t item) const {
  CheckItem(item);
  return FHitStart[static_cast<size_t>(item) + 1] - FHitStart[static_cast<size_t>(item)];
}

int32_t TStatistics::ItemFileCount(int32_t item) const {
  CheckItem(item);
  // This returns the group count, which equals the file count when each file is its own group; it
  // is 0 before distribution.
  return FGroupCount.empty() ? 0 : FGroupCount[static_cast<size_t>(item)];
}

float TStatistics::ItemTfIdf(int32_t item) const {
  CheckItem(item);
  return FTfIdf.empty() ? 0.0f : FTfIdf[static_cast<size_t>(item)];
}

int32_t TStatistics::ItemFileFreq(int32_t item, int32_t file) const {
  CheckItem(item);
  CheckFile(file);
  // An item that was not distributed has no runs, so its per-file frequency is 0.
  return static_cast<int32_t>(FileSlice(item, file).size());
}

int32_t TStatistics::ItemGroupFreq(int32_t item, int32_t group) const {
  CheckItem(item);
  CheckGroup(group);
  int32_t sum = 0;
  for (const int32_t f : FGroups[static_cast<size_t>(group)].Files) sum += static_cast<int32_t>(FileSlice(item, f).size());
  return sum;
}

int64_t TStatistics::FileHitCount(int32_t file) const {
  CheckFile(file);
  int64_t sum = 0;
  // Only visible items count.
  for (const int32_t item : FIndex) sum += static_cast<int64_t>(FileSlice(item, file).size());
  return sum;
}

int64_t TStatistics::GroupHitCount(int32_t group) const {
  CheckGroup(group);
  int64_t sum = 0;
  for (const int32_t f : FGroups[static_cast<size_t>(group)].Files) sum += FileHitCount(f);
  return sum;
}

int64_t TStatistics::GroupSize(int32_t group) const {
  CheckGroup(group);
  int64_t sum = 0;
  for (const int32_t f : FGroups[static_cast<size_t>(group)].Files) sum += BaseInfo().FileTokenCount(f);
  return sum;
}

const std::string& TStatistics::GroupName(int32_t group) const {
  CheckGroup(group);
  return FGroups[static_cast<size_t>(group)].Name;
}

const std::string& TStatistics::GroupHint(int32_t group) const {
  CheckGroup(group);
  return FGroups[static_cast<size_t>(group)].Hint;
}

int32_t TStatistics::GroupTermCount(int32_t group) const {
  CheckGroup(group);
  return FGroups[static_cast<size_t>(group)].TermCount;
}

std::span<const int32_t> TStatistics::ItemHits(int32_t item) const {
  CheckItem(item);
  return std::span<const int32_t>(FHitList.data() + FHitStart[static_cast<size_t>(item)],
                                  static_cast<size_t>(ItemFreq(item)));
}

TIntArr TStatistics::GetItemHits(int32_t item) const {
  const std::span<const int32_t> hits = ItemHits(item);
  return TIntArr(hits.begin(), hits.end());
}

TIntArr TStatistics::GetItemFileHits(int32_t item, int32_t file) const {
  CheckItem(item);
  CheckFile(file);
  const std::span<const int32_t> hits = FileSlice(item, file);
  return TIntArr(hits.begin(), hits.end());
}

TIntArr TStatistics::GetFileHits(int32_t file) const {
  CheckFile(file);
  TIntArr out;
  for (const int32_t item : FIndex) {
    const std::span<const int32_t> hits = FileSlice(item, file);
    out.insert(out.end(), hits.begin(), hits.end());
  }
  return out;
}

TIntArr TStatistics::GetGroupHits(int32_t group) const {
  CheckGroup(group);
  // One pass over the visible items, each file's hits gathered in view
  // order, then the files in group order.
  const TIntArr& files = FGroups[static_cast<size_t>(group)].Files;
  // slot maps a file to its place in the group's list, and -1 marks files outside the group.
  std::vector<int32_t> slot(static_cast<size_t>(FileCountOfCorpus()), -1);
  for (size_t i = 0; i < files.size(); ++i)
    if (slot[static_cast<size_t>(files[i])] < 0) slot[static_cast<size_t>(files[i])] = static_cast<int32_t>(i);
  std::vector<TIntArr> perFile(files.size());
  for (const int32_t item : FIndex) {
    int32_t start = FHitStart[static_cast<size_t>(item)];
    for (const TRun& r : Runs(item)) {
      if (const int32_t s = slot[static_cast<size_t>(r.File)]; s >= 0)
        perFile[static_cast<size_t>(s)].insert(perFile[static_cast<size_t>(s)].end(), FFileHits.data() + start,
                                               FFileHits.data() + r.End);
      start = r.End;
    }
  }
  TIntArr out;
  for (size_t i = 0; i < files.size(); ++i) {
    // Each file's hits are gathered in view order, then the files are taken in the group's order.
    const TIntArr& hits = perFile[static_cast<size_t>(slot[static_cast<size_t>(files[i])])];
    out.insert(out.end(), hits.begin(), hits.end());
  }
  return out;
}

TIntArr TStatistics::GetItemGroupHits(int32_t item, int32_t group) const {
  CheckItem(item);
  CheckGroup(group);
  TIntArr out;
  for (const int32_t f : FGroups[static_cast<size_t>(group)].Files) {
    const std::span<const int32_t> hits = FileSlice(item, f);
    out.insert(out.end(), hits.begin(), hits.end());
  }
  return out;
}

TIntArr TStatistics::GetAllVisibleHits() const {
  TIntArr out;
  for (const int32_t item : FIndex) {
    // Items come in view order, and each item's hits in their FHitList order.
    const std::span<const int32_t> hits = ItemHits(item);
    out.insert(out.end(), hits.begin(), hits.end());
  }
  return out;
}

const TStatistics::TOffsetArr* TStatistics::HitOffsets() const {
  const TBaseInfo& base = BaseInfo();
  // Offsets are held as 32-bit values. A larger corpus gets null, and callers then compute each
  // offset per hit.
  if (base.Total() > static_cast<int64_t>(UINT32_MAX)) return nullptr;
  const TSearchOper& search = *FSearchOper;
  // The cache is rebuilt when the base information or the hit count changed since it was filled.
  if (FOffsetsOf != &base || FHitOffsets.size() != static_cast<size_t>(search.HitCount())) {
    // One pass in hit order, which is corpus order within each query item.
    FHitOffsets.resize(static_cast<size_t>(search.HitCount()));
    for (int32_t h = 0; h < search.HitCount(); ++h) {
      const THit& hit = search.Hit(h);
      FHitOffsets[static_cast<size_t>(h)] =
          static_cast<uint32_t>(base.TokenOffset(hit.FileIndex, hit.LineIndex, 2, hit.Pos));
    }
    FOffsetsOf = &base;
  }
  return &FHitOffsets;
}

template <typename F>
void TStatistics::ForEachPosition(int32_t item, int32_t group, int64_t& size, F&& f) const {
  // An item of -1 means every visible item, and a group of -1 means the whole corpus.
  CheckRange(ClassName, item, -1, ItemCount() - 1);
  CheckRange(ClassName, group, -1, NumGroups() - 1);
  const TBaseInfo& base = BaseInfo();
  const TSearchOper& search = *FSearchOper;
  // Every hit's token offset in the corpus, worked out once for all charts.
  const TOffsetArr* offsets = HitOffsets();
  auto corpusOffset = [&](int32_t h) -> int64_t {
    if (offsets) return (*offsets)[static_cast<size_t>(h)];
    const THit& hit = search.Hit(h);
    return base.TokenOffset(hit.FileIndex, hit.LineIndex, 2, hit.Pos);
  };
  // Offsets are fetched a little ahead: a chart can walk millions of hits.
  constexpr size_t kAhead = 16;
  auto walk = [&](std::span<const int32_t> hits, int64_t shift) {
    for (size_t i = 0; i < hits.size(); ++i) {
      if (offsets && i + kAhead < hits.size()) __builtin_prefetch(&(*offsets)[static_cast<size_t>(hits[i + kAhead])]);
      // Each position is a fraction of size: the hit's token offset within the corpus or group,
      // divided by its token count.
      f(static_cast<float>(static_cast<double>(corpusOffset(hits[i]) + shift) / static_cast<double>(size)));
    }
  };
  if (group < 0) {
    size = base.Total();
    if (item >= 0)
      walk(ItemHits(item), 0);
    else
      for (const int32_t i : FIndex) walk(ItemHits(i), 0);
    return;
  }
  // The group's files one after another, each file's hits in view order: a
  // hit's place is where its file starts in the group plus its offset in the
  // file (its corpus offset less the tokens of the files before it).
  const TIntArr& files = FGroups[static_cast<size_t>(group)].Files;
  // before[f] is the number of tokens in files before f, which turns a corpus offset into an
  // offset within the file.
  std::vector<int64_t> before(static_cast<size_t>(FileCountOfCorpus()) + 1, 0);
  for (int32_t f0 = 0; f0 < FileCountOfCorpus(); ++f0)
    before[static_cast<size_t>(f0) + 1] = before[static_cast<size_t>(f0)] + base.FileTokenCount(f0);
  size = 0;
  for (const int32_t file : files) size += base.FileTokenCount(file);
  int64_t running = 0;
  for (const int32_t file : files) {
    // With file sizes 100, 50 and 200 and group {2, 0}, size is 300. File 2 is shifted by -150, so
    // offset 160 lands at 10. File 0 is shifted by +200, so offset 5 lands at 205.
    const int64_t shift = running - before[static_cast<size_t>(file)];
    if (item >= 0)
      walk(FileSlice(item, file), shift);
    else
      for (const int32_t i : FIndex) walk(FileSlice(i, file), shift);
    running += base.FileTokenCount(file);
  }
}

TPercInfo TStatistics::GetPositions(int32_t item, int32_t group) const {
  TPercInfo info;
  // Positions come in walk order, with every hit kept.
  ForEachPosition(item, group, info.Size, [&](float p) { info.Positions.push_back(p); });
  return info;
}

TStatistics::TChartData TStatistics::ChartData(int32_t item, int32_t group, int32_t width) const {
  // A chart does not care in which order its lines are drawn: it keeps one
  // position for each pixel column it marks.
  TChartData data;
  std::vector<uint8_t> marked(static_cast<size_t>(std::max(width, 0)), 0);
  ForEachPosition(item, group, data.Size, [&](float p) {
    // Count includes every hit, even those not kept.
    ++data.Count;
    const int32_t column = ChartColumn(p, width);
    // Positions outside the chart's columns are always kept, while a column already marked adds
    // nothing more.
    if (column < 0 || column >= width) {
      data.Positions.push_back(p);
    } else if (!marked[static_cast<size_t>(column)]) {
      marked[static_cast<size_t>(column)] = 1;
      data.Positions.push_back(p);
    }
  });
  return data;
}

}  // namespace korvelin
