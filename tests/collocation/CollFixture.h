#pragma once
// A corpus for collocation tests (a search shown through a display with its
// spans cut), its N-gram list as the cache file holds it, and collocates
// counted the slow way for recounts: the stored lines split at spaces by
// hand, "gram\nhit" entries sorted by the list sort, runs walked into rows;
// corpus frequencies by counting every window of every line in a map.
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "collocation/Colligate.h"
#include "concordance/Display.h"
#include "statistics/NGramList.h"
#include "statistics/StatFixture.h"

namespace korvelin::test {

class TCollCorpus : public TStatCorpus {
 public:
  using TStatCorpus::TStatCorpus;

  TSeggedDisplay& Show(const std::string& query, int left = 5, int right = 5) {
    Search(query);
    display = std::make_unique<TSeggedDisplay>(search.get());
    display->SetSpans(left, right);
    return *display;
  }
  TSeggedDisplay& ShowBatch(const std::vector<std::string>& queries, int left = 5, int right = 5) {
    Batch(queries);
    display = std::make_unique<TSeggedDisplay>(search.get());
    display->SetSpans(left, right);
    return *display;
  }
  // The N-gram list of the corpus as a cache file holds it.
  TNGramFreqList FreqList(int n, uint8_t dataType, bool caseSensitive) {
    TNGramListOper list(&NGrams(n));
    list.SetDataType(dataType);
    list.SetCaseSensitive(caseSensitive);
    list.Build();
    return TNGramFreqList(list.TableLines(false).Text());
  }

  std::unique_ptr<TSeggedDisplay> display;
};

inline std::vector<std::string> SplitSpaces(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// Word or tag part of each token of a gram (word_TAG tokens with one
// underscore), joined by spaces; the gram itself when nothing is left.
inline std::string ReducedByHand(const std::string& gram, uint8_t dataType) {
  if (dataType != dtWord && dataType != dtPOS) return gram;
  std::string out;
  for (const std::string& token : SplitSpaces(gram)) {
    const size_t us = token.find('_');
    std::string piece = dataType == dtWord ? token.substr(0, us) : us == std::string::npos ? "" : token.substr(us + 1);
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out.empty() ? gram : out;
}

// The left (nearest first) and right tokens of a hit, from its stored line.
inline void SidesByHand(const TSearchOper& search, int32_t h, std::vector<std::string>& left,
                        std::vector<std::string>& right) {
  const TLineInfo hit = search.GetHit(h);
  const std::string line(search.Corpus().GetLine(hit.FileIndex, hit.LineIndex));
  left = SplitSpaces(line.substr(0, static_cast<size_t>(hit.Pos - 1)));
  std::reverse(left.begin(), left.end());
  right = SplitSpaces(line.substr(static_cast<size_t>(hit.Pos - 1 + hit.Len)));
}

inline std::string JoinTokens(const std::vector<std::string>& tokens, size_t from, size_t n, bool reverse) {
  std::string out;
  for (size_t k = 0; k < n; ++k) {
    if (!out.empty()) out += ' ';
    out += tokens[reverse ? from + n - 1 - k : from + k];
  }
  return out;
}

struct TRefRow {
  std::string term;
  int32_t conc = 0;
  TIntArr hits;
};

// The rows of a count, the slow way.
inline std::vector<TRefRow> ReferenceRows(const TSearchOper& search, int left, int right, int n, uint8_t dataType,
                                          bool caseSensitive) {
  TStrList list;
  list.NameValueSeparator = '\n';
  list.CaseSensitive = caseSensitive;
  std::vector<std::string> l, r;
  for (int32_t h = 0; h < search.HitCount(); ++h) {
    SidesByHand(search, h, l, r);
    const size_t mr = std::min(r.size(), static_cast<size_t>(right));
    for (size_t j = 0; j + static_cast<size_t>(n) <= mr; ++j)
      list.Add(ReducedByHand(JoinTokens(r, j, static_cast<size_t>(n), false), dataType) + "\n" + std::to_string(h));
    const size_t ml = std::min(l.size(), static_cast<size_t>(left));
    for (size_t j = 0; j + static_cast<size_t>(n) <= ml; ++j)
      list.Add(ReducedByHand(JoinTokens(l, j, static_cast<size_t>(n), true), dataType) + "\n" + std::to_string(h));
  }
  SortStrList(list, CompareByNameValue);
  std::vector<TRefRow> rows;
  for (int e = 0; e < list.Count(); ++e) {
    if (e == 0 || CompareStrings(list.Names(e - 1), list.Names(e), caseSensitive) != 0) rows.emplace_back();
    TRefRow& row = rows.back();
    const auto h = static_cast<int32_t>(StrToInt(list.ValueFromIndex(e)));
    ++row.conc;
    if (row.hits.empty() || row.hits.back() != h) row.hits.push_back(h);
    row.term = std::string(list.Names(e));
  }
  return rows;
}

inline std::string Folded(std::string s, bool caseSensitive) {
  if (!caseSensitive)
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Every window of n tokens of every line, reduced and counted under the case
// rule (spaces left out for raw Chinese).
inline std::map<std::string, int32_t> CorpusFreqsByHand(const TCorpus& corpus, int n, uint8_t dataType,
                                                        bool caseSensitive, bool runTogether) {
  std::map<std::string, int32_t> freqs;
  for (int32_t f = 0; f < corpus.FileCount(); ++f)
    for (int32_t li = 0; li < corpus.LineCount(f); ++li) {
      const std::vector<std::string> tokens = SplitSpaces(std::string(corpus.GetLine(f, li)));
      for (size_t j = 0; j + static_cast<size_t>(n) <= tokens.size(); ++j) {
        std::string gram = ReducedByHand(JoinTokens(tokens, j, static_cast<size_t>(n), false), dataType);
        if (runTogether) gram = RemoveSpaces(gram);
        ++freqs[Folded(gram, caseSensitive)];
      }
    }
  return freqs;
}

inline int64_t TokensByHand(const TCorpus& corpus) {
  int64_t tokens = 0;
  for (int32_t f = 0; f < corpus.FileCount(); ++f)
    for (int32_t li = 0; li < corpus.LineCount(f); ++li)
      tokens += static_cast<int64_t>(SplitSpaces(std::string(corpus.GetLine(f, li))).size());
  return tokens;
}

}  // namespace korvelin::test
