#include "collocation/Colligate.h"

#include <algorithm>
#include <cstring>

#include "concordance/Display.h"
#include "corpus/BaseInfo.h"
#include "corpus/Corpus.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Interner.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "foundation/TextFile.h"
#include "foundation/ViewSort.h"
#include "query/Search.h"
#include "query/SmartInput.h"
#include "statistics/Statistics.h"

namespace korvelin {

namespace {

// The messages that end in a full-width exclamation mark (U+FF01).
const char* const kDisplayNil = "Display is nil\xEF\xBC\x81";
const char* const kSpanArrNil = "SpanArr is nil\xEF\xBC\x81";
const char* const kBaseInfoNil = "BaseInfo is nil\xEF\xBC\x81";
const char* const kNGramListEmpty = "NGramList is empty\xEF\xBC\x81";

// Calls f(line) for every line of text from offset from on; lines end at CR
// LF, LF or CR, as a string list reads them.
template <typename F>
void ForEachLine(std::string_view text, size_t from, F&& f) {
  const char* p = text.data() + from;
  const char* const end = text.data() + text.size();
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\n' && *eol != '\r') {
      const void* nl = std::memchr(eol, '\n', static_cast<size_t>(end - eol));
      const char* stop = nl ? static_cast<const char*>(nl) : end;
      const void* cr = std::memchr(eol, '\r', static_cast<size_t>(stop - eol));
      eol = cr ? static_cast<const char*>(cr) : stop;
    }
    f(std::string_view(p, static_cast<size_t>(eol - p)));
    if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n') ++eol;
    p = eol + 1;
  }
}

// The bytes of a line from the first byte of one token to the last byte of
// another: the tokens between joined by single spaces, as the stored line
// separates every token from the next by one space.
inline std::string_view Between(std::string_view first, std::string_view last) {
  return std::string_view(first.data(), static_cast<size_t>(last.data() + last.size() - first.data()));
}

}  // namespace

// ------------------------------------------------------------ TNGramFreqList

TNGramFreqList::TNGramFreqList(std::string text) : text_(std::move(text)) {
  // The head line and the totals lines of an N-gram list file.
  static const char* const kHead[] = {"Term(s)", "Size", "Hit(s)", "Item(s)"};
  size_t at = 0;
  for (size_t k = 0; k < 4 && at < text_.size(); ++k) {
    size_t eol = text_.find_first_of("\r\n", at);
    if (eol == std::string::npos) eol = text_.size();
    const std::string_view line(text_.data() + at, eol - at);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || line.substr(0, tab) != kHead[k]) break;
    at = eol;
    if (at < text_.size() && text_[at] == '\r') ++at;
    if (at < text_.size() && text_[at] == '\n') ++at;
  }
  itemsFrom_ = at;
  ForEachLine(text_, itemsFrom_, [&](std::string_view line) {
    if (line.find('\t') != std::string_view::npos) ++entries_;
  });
}

TNGramFreqList TNGramFreqList::FromFile(const std::string& path) { return TNGramFreqList(ReadFileBytes(path)); }

std::vector<int64_t> TNGramFreqList::Lookup(const std::vector<std::string_view>& terms, bool caseSensitive) const {
  TInterner wanted;
  std::vector<int32_t> ids;
  ids.reserve(terms.size());
  std::string folded;
  for (const std::string_view term : terms) {
    if (caseSensitive) {
      ids.push_back(wanted.Intern(term, true));
    } else {
      folded.assign(term);
      FoldAscii(folded, 0);
      ids.push_back(wanted.Intern(folded, true));
    }
  }
  std::vector<std::string_view> values(static_cast<size_t>(wanted.Count()));
  ForEachLine(text_, itemsFrom_, [&](std::string_view line) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    std::string_view name = line.substr(0, tab);
    if (!caseSensitive) {
      folded.assign(name);
      FoldAscii(folded, 0);
      name = folded;
    }
    const int32_t id = wanted.Find(name);
    if (id >= 0) values[static_cast<size_t>(id)] = line.substr(tab + 1);
  });
  std::vector<int64_t> freqs;
  freqs.reserve(terms.size());
  for (const int32_t id : ids) {
    const std::string_view value = Trim(values[static_cast<size_t>(id)]);
    freqs.push_back(value.empty() ? -1 : StrToInt(value));
  }
  return freqs;
}

// ---------------------------------------------------------------- TColligate

TColligate::TColligate(TSeggedDisplay* display) : FDisplay(display) {
  if (!display) throw EKorvelinError(kDisplayNil);
  if (!display->SpansCut()) throw EKorvelinError(kSpanArrNil);
  if (!display->Search().Corpus().BaseInfo()) throw EKorvelinError(kBaseInfoNil);
  const TSpanArr& spans = display->Spans();
  FMaxLeft = std::min(display->LeftSpan(), spans.LeftSpan());
  FMaxRight = std::min(display->RightSpan(), spans.RightSpan());
  FLeftSpan = FMaxLeft;
  FRightSpan = FMaxRight;
}

TColligate::~TColligate() = default;

void TColligate::SetSpans(int32_t left, int32_t right, int32_t nLength) {
  CheckRange(ClassName, left, 0, FMaxLeft);
  CheckRange(ClassName, right, 0, FMaxRight);
  CheckRange(ClassName, nLength, 1, std::max(FMaxLeft, FMaxRight));
  FLeftSpan = left;
  FRightSpan = right;
  FNLength = nLength;
}

void TColligate::SetDataType(uint8_t code) {
  CheckRange(ClassName, code, 0, 4);
  FDataType = code;
}

void TColligate::SetLemma(TLemma* lemma) {
  if (!lemma) throw EKorvelinError("Please specify a lemma list!");
  FLemma = lemma;
}

void TColligate::SetPOSCategory(TPOSCategory* category) {
  if (!category) throw EKorvelinError("Please select a POS category mapping table!");
  FPOSCategory = category;
}

void TColligate::CheckTables() const {
  if (FDataType == dtLemma && !FLemma) throw EKorvelinError("Please specify a lemma list!");
  if (FDataType == dtPOSCategory && !FPOSCategory) throw EKorvelinError("Please select a POS category mapping table!");
}

bool TColligate::Chinese() const { return FDisplay->Search().Corpus().Chinese(); }

TIntArr TColligate::BeginCount(const TIntArr& hits) {
  FData.clear();
  FIndex.clear();
  const TSearchOper& search = FDisplay->Search();
  const TBaseInfo* base = search.Corpus().BaseInfo();
  if (!base) throw EKorvelinError(kBaseInfoNil);
  FBase.CorpusSize = base->Total();
  FBase.SpanSize = FLeftSpan + FRightSpan;
  FBase.NodeFreq = hits.empty() ? search.HitCount() : static_cast<int64_t>(hits.size());
  if (hits.empty()) {
    TIntArr all;
    FillRange(all, search.HitCount(), 0);
    return all;
  }
  const auto [lo, hi] = std::minmax_element(hits.begin(), hits.end());
  CheckRange(search.ClassName(), *lo, 0, search.HitCount() - 1);
  CheckRange(search.ClassName(), *hi, 0, search.HitCount() - 1);
  return hits;
}

void TColligate::ComputeScores(uint8_t measure, bool countSpan) {
  if (FData.empty()) throw EKorvelinError("Coll base information is empty!");
  FMeasure = measure;
  for (TColData& row : FData) row.Score = CalcCollMeasure(measure, row, FBase, countSpan);
}

void TColligate::ResetView() {
  FIndex.clear();
  FillRange(FIndex, DataCount(), 0);
}

template <typename Keep>
void TColligate::FilterView(Keep&& keep, TProgressHook* progress) {
  NarrowView(FIndex, [&](int32_t row) { return keep(FData[static_cast<size_t>(row)]); }, progress);
}

void TColligate::FilterByValue(uint8_t kind, float minimum, float maximum, TProgressHook* progress) {
  if (maximum > 0 && minimum > maximum) throw EKorvelinError("The minimum is greater than the maximum!");
  if (kind == 0) return;
  if (FData.empty()) throw EKorvelinError("Stats is nil!");
  FilterView(
      [&](const TColData& row) {
        const double value = kind == 1 ? row.CollFreq : kind == 2 ? row.ConcFreq : kind == 3 ? row.Score : 0.0;
        return value >= minimum && (maximum <= 0 || value <= maximum);
      },
      progress);
}

void TColligate::FilterByRegex(std::string_view expression, bool keep, TProgressHook* progress) {
  const std::string_view pattern = Trim(expression);
  if (pattern.empty()) throw EKorvelinError("The input is empty!");
  if (FData.empty()) throw EKorvelinError("Stats is nil!");
  TRegExpr re;
  re.SetCaseSensitive(FFilterCaseSensitive);
  re.SetGbk(Chinese());
  re.Compile(pattern);
  FilterView([&](const TColData& row) { return re.Test(row.Term) == keep; }, progress);
}

void TColligate::FilterByTerm(const std::function<bool(std::string_view)>& keep, TProgressHook* progress) {
  FilterView([&](const TColData& row) { return keep(row.Term); }, progress);
}

void TColligate::Sort(uint8_t key, TProgressHook* progress) {
  CheckRange(ClassName, key, 0, 3);
  const auto term = [&](int32_t row) -> std::string_view { return FData[static_cast<size_t>(row)].Term; };
  if (key == 0) {
    SortViewByTerm(FIndex, term, FCaseSensitive);
    return;
  }
  SortViewByNumber(
      FIndex, term,
      [&](int32_t r) -> int64_t {
        const TColData& row = FData[static_cast<size_t>(r)];
        return key == 1 ? row.CollFreq : key == 2 ? row.ConcFreq : ScoreSortKey(row.Score);
      },
      FCaseSensitive, progress);
}

const TColData& TColligate::Row(int32_t i) const {
  CheckRange(ClassName, i, 0, RowCount() - 1);
  return FData[static_cast<size_t>(FIndex[static_cast<size_t>(i)])];
}

TColData TColligate::GetRow(int32_t i) const { return Row(i); }

TStrList TColligate::FileLines() const {
  TStrList lines;
  auto& out = lines.MutableItems();
  out.push_back("Corpus Size:\t" + std::to_string(FBase.CorpusSize));
  out.push_back("Node-Freq.:\t" + std::to_string(FBase.NodeFreq));
  out.push_back("Left Span:\t" + std::to_string(FLeftSpan));
  out.push_back("Right Span:\t" + std::to_string(FRightSpan));
  const TSearchOper& search = FDisplay->Search();
  if (search.ExprCount() == 1) {
    out.push_back("Search Term:\t" + search.GetExpr(0));
  } else {
    for (int32_t k = 1; k <= search.ExprCount(); ++k)
      out.push_back("Search Term " + std::to_string(k) + ":\t" + search.GetExpr(k - 1));
  }
  out.push_back("Coll-Term(s)\tColl-Freq.\tConc-Freq.\t" + CollMeasureName(FMeasure));
  for (const int32_t r : FIndex) {
    const TColData& row = FData[static_cast<size_t>(r)];
    out.push_back(row.Term + "\t" + std::to_string(row.CollFreq) + "\t" + std::to_string(row.ConcFreq) + "\t" +
                  FormatFloat4(row.Score));
  }
  return lines;
}

void TColligate::SaveToFile(const std::string& fileName) const {
  const std::string name(Trim(fileName));
  if (name.empty()) throw EKorvelinError("The file name is empty!");
  FileLines().SaveToFile(name);
}

// ---------------------------------------------------------- TSeggedColligate

TSeggedColligate::TSeggedColligate(TSeggedDisplay* display)
    : TColligate(display), FSearchOper(std::make_unique<TSeggedSearchOper>(&display->Search().Corpus())) {
  // Corpus frequencies of collocates are counted whatever their case.
  FSearchOper->SetCaseSensitive(false);
  FSearchOper->SetSmartInput(nullptr);
}

TSeggedColligate::~TSeggedColligate() = default;

void TSeggedColligate::SetNGramList(const TNGramFreqList* list) {
  if (!list || list->Empty()) throw EKorvelinError(kNGramListEmpty);
  FNGramList = list;
}

void TSeggedColligate::CountWithNGramList(const TNGramFreqList* list, const TIntArr& hits, TProgressHook* progress) {
  SetNGramList(list);
  // The list is read for this count only: the counter keeps no pointer to
  // it, so the caller may free it as soon as the count is done.
  struct TForget {
    const TNGramFreqList*& list;
    ~TForget() { list = nullptr; }
  } forget{FNGramList};
  Count(hits, progress);
}

TSmartInput& TSeggedColligate::Translator() {
  const TCorpus& corpus = FDisplay->Search().Corpus();
  if (!FSmartInput && !FOwnSmartInput) {
    FOwnSmartInput = std::make_unique<TSmartInput>(corpus.Tagged());
    if (FLemma) FOwnSmartInput->SetLemma(FLemma);
    if (FPOSCategory) FOwnSmartInput->SetPOSCategory(FPOSCategory);
  }
  TSmartInput& t = FSmartInput ? *FSmartInput : *FOwnSmartInput;
  t.SetChinese(corpus.Chinese());
  return t;
}

int32_t TSeggedColligate::SearchCorpus(std::string_view pattern, TProgressHook* progress) {
  if (IsBlank(pattern)) return 0;
  FSearchOper->Search(pattern, progress);
  const int32_t hits = FSearchOper->HitCount();
  FSearchOper->Clear();
  return hits;
}

void TSeggedColligate::Count(const TIntArr& hitsArg, TProgressHook* progress) {
  if (!FNGramList || FNGramList->Empty()) throw EKorvelinError(kNGramListEmpty);
  CheckTables();
  const TIntArr hits = BeginCount(hitsArg);
  FSearchedRows = 0;
  const TSpanArr& spans = FDisplay->Spans();
  const bool byCharacter = SearchesByCharacter(FDisplay->Search().Corpus());
  const auto n = static_cast<size_t>(FNLength);

  // 1. Every window of every hit, right side first, each side from the node
  //    outwards; its gram is the bytes of the line it spans (views into the
  //    corpus), interned as it stands.
  TInterner raw;
  std::vector<int32_t> entryRaw;
  std::vector<size_t> hitEnd(hits.size());
  {
    TProgress prog(progress, "Counting collocates", static_cast<int64_t>(hits.size()));
    TTokenArr side;
    auto add = [&](std::string_view gram) {
      gram = Trim(gram);
      if (!gram.empty()) entryRaw.push_back(raw.Intern(gram, false));
    };
    for (size_t k = 0; k < hits.size(); ++k) {
      const int32_t h = hits[k];
      if (FRightSpan > 0) {
        spans.Right(h).CopyTo(side);
        const size_t m = std::min(side.size(), static_cast<size_t>(FRightSpan));
        for (size_t j = 0; j + n <= m; ++j) add(Between(side[j], side[j + n - 1]));
      }
      if (FLeftSpan > 0) {
        spans.Left(h).CopyTo(side);
        const size_t m = std::min(side.size(), static_cast<size_t>(FLeftSpan));
        for (size_t j = 0; j + n <= m; ++j) add(Between(side[j + n - 1], side[j]));
      }
      hitEnd[k] = entryRaw.size();
      prog.Step();
    }
  }
  const int32_t rawCount = raw.Count();
  if (rawCount == 0) {
    FIndex.clear();
    return;
  }
  TProgress prog(progress, "Grouping collocates", rawCount);

  // 2. Each distinct gram reduced by the data type (an empty reduction keeps
  //    the gram), folded when case is ignored, and interned again: the key
  //    its row is found by.
  std::string scratch;
  auto reduce = [&](std::string_view gram) -> std::string& {
    scratch.clear();
    AppendReducedText(scratch, gram, FDataType, FLemma, FPOSCategory);
    TrimAppended(scratch, 0);
    if (scratch.empty()) scratch.assign(gram);
    return scratch;
  };
  TInterner keys;
  std::vector<int32_t> toKey(static_cast<size_t>(rawCount));
  for (int32_t r = 0; r < rawCount; ++r) {
    std::string& key = reduce(raw.Key(r));
    if (!FCaseSensitive) FoldAscii(key, 0);
    toKey[static_cast<size_t>(r)] = key == raw.Key(r) ? keys.Intern(raw.Key(r), false) : keys.Intern(key, true);
    prog.Step();
  }
  keys.ReleaseTable();

  // 3. The keys in byte order (folded keys give the order with case
  //    ignored); a row's number is its key's place.
  const int32_t rowCount = keys.Count();
  std::vector<uint32_t> order(static_cast<size_t>(rowCount));
  {
    std::vector<uint64_t> prefix(static_cast<size_t>(rowCount));
    for (int32_t k = 0; k < rowCount; ++k) prefix[static_cast<size_t>(k)] = KeyPrefix(keys.Key(k));
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      if (prefix[a] != prefix[b]) return prefix[a] < prefix[b];
      return CompareBytes(keys.Key(static_cast<int32_t>(a)), keys.Key(static_cast<int32_t>(b))) < 0;
    });
  }
  std::vector<int32_t> rowOfRaw(static_cast<size_t>(rawCount));
  {
    std::vector<int32_t> rank(static_cast<size_t>(rowCount));
    for (int32_t i = 0; i < rowCount; ++i) rank[order[static_cast<size_t>(i)]] = i;
    for (int32_t r = 0; r < rawCount; ++r)
      rowOfRaw[static_cast<size_t>(r)] = rank[static_cast<size_t>(toKey[static_cast<size_t>(r)])];
  }

  // 4. The windows bucketed by row in one counting pass. The hits are walked
  //    in the order of their numbers as text (a hit given twice, in list
  //    order), each hit's windows in counting order, so every bucket comes
  //    out in the order its row needs: hits as text, of two windows of one
  //    hit the later after the other. A row is spelt as its last window.
  std::vector<int32_t> walk(hits.size());
  {
    bool identity = true;
    for (size_t k = 0; k < hits.size() && identity; ++k) identity = hits[k] == static_cast<int32_t>(k);
    if (identity) {
      for (size_t k = 0; k < walk.size(); ++k) walk[k] = static_cast<int32_t>(k);
      std::vector<int32_t> buffer;
      DecimalOrder(walk, true, buffer);
    } else {
      std::vector<std::pair<uint64_t, int32_t>> keyed(hits.size());
      for (size_t k = 0; k < hits.size(); ++k) keyed[k] = {DecimalKey(hits[k]), static_cast<int32_t>(k)};
      std::sort(keyed.begin(), keyed.end());
      for (size_t i = 0; i < keyed.size(); ++i) walk[i] = keyed[i].second;
    }
  }
  std::vector<size_t> rowStart(static_cast<size_t>(rowCount) + 1, 0);
  for (const int32_t r : entryRaw) ++rowStart[static_cast<size_t>(rowOfRaw[static_cast<size_t>(r)]) + 1];
  for (size_t i = 1; i < rowStart.size(); ++i) rowStart[i] += rowStart[i - 1];
  std::vector<int32_t> rowHits(entryRaw.size());
  std::vector<int32_t> lastRaw(static_cast<size_t>(rowCount), 0);
  {
    std::vector<size_t> cursor(rowStart.begin(), rowStart.end() - 1);
    for (const int32_t k : walk) {
      const auto uk = static_cast<size_t>(k);
      const int32_t h = hits[uk];
      for (size_t e = uk == 0 ? 0 : hitEnd[uk - 1]; e < hitEnd[uk]; ++e) {
        const auto row = static_cast<size_t>(rowOfRaw[static_cast<size_t>(entryRaw[e])]);
        rowHits[cursor[row]++] = h;
        lastRaw[row] = entryRaw[e];
      }
    }
  }
  std::vector<int32_t>().swap(entryRaw);

  // 5. The rows: a row's windows counted, its hits each once.
  FData.resize(static_cast<size_t>(rowCount));
  for (int32_t i = 0; i < rowCount; ++i) {
    TColData& row = FData[static_cast<size_t>(i)];
    const auto first = rowHits.begin() + static_cast<ptrdiff_t>(rowStart[static_cast<size_t>(i)]);
    const auto last = rowHits.begin() + static_cast<ptrdiff_t>(rowStart[static_cast<size_t>(i) + 1]);
    row.ConcFreq = static_cast<int32_t>(last - first);
    row.Hits.assign(first, std::unique(first, last));
    if (FCaseSensitive)
      row.Term.assign(keys.Key(static_cast<int32_t>(order[static_cast<size_t>(i)])));
    else
      row.Term = reduce(raw.Key(lastRaw[static_cast<size_t>(i)]));
    prog.Step();
  }
  std::vector<int32_t>().swap(rowHits);

  // 6. Corpus frequencies from the N-gram list, whose terms of raw Chinese
  //    are written without spaces; a term it lacks is searched for.
  std::vector<std::string> spaceless;
  std::vector<std::string_view> lookup;
  lookup.reserve(FData.size());
  if (byCharacter) {
    spaceless.reserve(FData.size());
    for (const TColData& row : FData) spaceless.push_back(RemoveSpaces(row.Term));
    for (const std::string& s : spaceless) lookup.emplace_back(s);
  } else {
    for (const TColData& row : FData) lookup.emplace_back(row.Term);
  }
  const std::vector<int64_t> freqs = FNGramList->Lookup(lookup, FCaseSensitive);
  const int kind = TermKindOfDataType(FDataType);
  for (size_t i = 0; i < FData.size(); ++i) {
    TColData& row = FData[i];
    if (freqs[i] >= 0) {
      row.CollFreq = static_cast<int32_t>(std::min<int64_t>(freqs[i], INT32_MAX));
      continue;
    }
    // A collocate is text, not a query: its bytes are quoted before the
    // translator wraps them in the form of its kind (a lemma or a category
    // is looked up as it stands).
    const std::string pattern = Translator().TermToRegex(
        kind == tkLemma || kind == tkPOSCategory ? row.Term : QuoteRegex(row.Term), kind);
    row.CollFreq = SearchCorpus(pattern, progress);
    ++FSearchedRows;
  }

  // 7. Raw Chinese collocates read as words, without spaces.
  if (byCharacter)
    for (size_t i = 0; i < FData.size(); ++i) FData[i].Term = std::move(spaceless[i]);
  ResetView();
}

// -------------------------------------------------------- TSeggedColligateEx

void TSeggedColligateEx::SetRegexList(const TStrList& lines) {
  if (lines.TextIsBlank()) throw EKorvelinError("No word/expression was found in the input list file!");
  FRegexList.clear();
  for (const std::string& line : lines.Items()) {
    const std::string_view t = Trim(line);
    if (!t.empty()) FRegexList.emplace_back(t);
  }
}

void TSeggedColligateEx::CountByRegexList(const TStrList& lines, const TIntArr& hitsArg, TProgressHook* progress) {
  const TIntArr hits = BeginCount(hitsArg);
  const TSpanArr& spans = FDisplay->Spans();

  // The span texts, right side first, each wrapped in blanks, one after
  // another in one buffer; a match is looked for inside one at a time.
  struct TSpanText {
    size_t begin, size;
    int32_t hit;
  };
  std::string buffer;
  std::vector<TSpanText> texts;
  {
    TTokenArr side;
    auto add = [&](std::string_view text, int32_t h) {
      text = Trim(text);
      if (text.empty()) return;
      texts.push_back(TSpanText{buffer.size(), text.size() + 2, h});
      buffer += ' ';
      buffer += text;
      buffer += ' ';
    };
    for (const int32_t h : hits) {
      if (FRightSpan > 0) {
        spans.Right(h).CopyTo(side);
        const size_t m = std::min(side.size(), static_cast<size_t>(FRightSpan));
        if (m > 0) add(Between(side[0], side[m - 1]), h);
      }
      if (FLeftSpan > 0) {
        spans.Left(h).CopyTo(side);
        const size_t m = std::min(side.size(), static_cast<size_t>(FLeftSpan));
        if (m > 0) add(Between(side[m - 1], side[0]), h);
      }
    }
  }

  SetRegexList(lines);
  TRegExpr re;
  re.SetCaseSensitive(FCaseSensitive);
  re.SetGbk(Chinese());
  FData.resize(FRegexList.size());
  TProgress prog(progress, "Counting expressions",
                 static_cast<int64_t>(FRegexList.size()) * static_cast<int64_t>(texts.size() + 1));
  for (size_t i = 0; i < FRegexList.size(); ++i) {
    TColData& row = FData[i];
    row.Term = FRegexList[i];
    std::string pattern = row.Term;
    if (FSmartInput) {
      FSmartInput->SetChinese(Chinese());
      pattern = FSmartInput->Translate(row.Term);
    }
    if (!IsBlank(pattern)) {
      re.Compile(" " + std::string(Trim(pattern)) + " ");
      for (const TSpanText& t : texts) {
        const std::string_view subject(buffer.data() + t.begin, t.size);
        bool matched = false;
        size_t from = 0;
        while (from < subject.size() && re.Exec(subject, from)) {
          ++row.ConcFreq;
          matched = true;
          // On from the match's last byte (its trailing blank), so that
          // neighbouring words one blank apart are all found.
          const size_t pos = re.MatchPos(), len = re.MatchLen();
          from = std::max(pos + len, pos + 2) - 1;
        }
        // Both sides of a hit may match: the hit is recorded once.
        if (matched && (row.Hits.empty() || row.Hits.back() != t.hit)) row.Hits.push_back(t.hit);
        prog.Step();
      }
    }
    row.CollFreq = SearchCorpus(pattern, progress);
    prog.Step();
  }
  ResetView();
}

}  // namespace korvelin
