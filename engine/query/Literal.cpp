#include "query/Literal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/RegExpr.h"

namespace korvelin {

namespace {

// The bytes the matcher's \s matches: \S+ never runs over them.
inline bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Bytes that stand for themselves in a pattern outside a class.
bool IsPlainByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7F) return false;
  return std::strchr("\\^$.|?*+()[]{}", c) == nullptr;
}

// An escaped mark is that byte; an escaped letter or digit is a class, a
// reference or a control character.
bool IsEscapedMark(char e) {
  const auto u = static_cast<unsigned char>(e);
  return u > 0x20 && u < 0x7F && !(e >= '0' && e <= '9') && !(e >= 'A' && e <= 'Z') && !(e >= 'a' && e <= 'z');
}

bool IsQuantifier(char c) { return c == '?' || c == '*' || c == '+' || c == '{'; }

}  // namespace

TLiteralPlan PlanLiteral(std::string_view p) {
  TLiteralPlan plan;
  if (p.size() < 3 || p.front() != ' ' || p.back() != ' ') return plan;
  // The runs of fixed bytes between the wildcards and groups; the best is kept.
  std::string run = " ", best;
  size_t bestAnchor = 0;
  bool whole = true;
  auto closeRun = [&] {
    if (run.size() > best.size()) {
      best = run;
      bestAnchor = run.front() == ' ' ? 1 : 0;
    }
    run.clear();
  };
  const size_t end = p.size() - 1;  // the closing space
  size_t i = 1;
  while (i < end) {
    const char c = p[i];
    if (c == '\\') {
      if (i + 1 >= end) return plan;
      const char e = p[i + 1];
      if (e == 'S') {
        // \S, \S+ or \S*: any bytes but white space, so the match stays one token.
        whole = false;
        closeRun();
        i += 2;
        if (i < end && (p[i] == '+' || p[i] == '*')) ++i;
        if (i < end && IsQuantifier(p[i])) return plan;
        continue;
      }
      if (!IsEscapedMark(e)) return plan;
      if (i + 2 < end && IsQuantifier(p[i + 2])) return plan;
      run += e;
      i += 2;
      continue;
    }
    if (c == '(') {
      // A group of fixed alternatives, not repeated: its common beginning
      // ends the run before it.
      size_t j = i + 1;
      if (p.substr(j, 2) == "?:") j += 2;
      std::vector<std::string> alts(1);
      for (; j < end && p[j] != ')'; ++j) {
        if (p[j] == '|') {
          alts.emplace_back();
        } else if (p[j] == '\\' && j + 1 < end && IsEscapedMark(p[j + 1])) {
          alts.back() += p[++j];
        } else if (IsPlainByte(p[j])) {
          alts.back() += p[j];
        } else {
          return plan;
        }
      }
      if (j >= end || (j + 1 < end && IsQuantifier(p[j + 1]))) return plan;
      std::string common = alts.front();
      for (const auto& a : alts) {
        size_t k = 0;
        while (k < common.size() && k < a.size() && common[k] == a[k]) ++k;
        common.resize(k);
      }
      if (alts.size() > 1 || common.empty()) whole = false;
      run += common;
      if (alts.size() > 1) closeRun();
      i = j + 1;
      continue;
    }
    if (!IsPlainByte(c)) return plan;
    if (i + 1 < end && IsQuantifier(p[i + 1])) return plan;
    run += c;
    ++i;
  }
  run += ' ';
  closeRun();
  // One or two bytes occur too often to be worth the jump.
  if (best.size() < 3) return plan;
  plan.usable = true;
  plan.whole = whole;
  plan.literal = best;
  plan.anchor = bestAnchor;
  return plan;
}

TLiteralScan::TLiteralScan(const TLiteralPlan& plan, bool caseSensitive) : plan_(plan) {
  const std::string& lit = plan_.literal;
  fold_ = !caseSensitive &&
          std::any_of(lit.begin(), lit.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  if (fold_) {
    for (char& c : plan_.literal) c = Fold(c);
    const size_t m = lit.size();
    skip_.fill(m);
    for (size_t k = 0; k + 1 < m; ++k) {
      const auto f = static_cast<unsigned char>(plan_.literal[k]);
      skip_[f] = m - 1 - k;
      if (f >= 'a' && f <= 'z') skip_[f - ('a' - 'A')] = m - 1 - k;
    }
  }
}

size_t TLiteralScan::Find(std::string_view s, size_t from) const {
  const std::string& lit = plan_.literal;
  const size_t m = lit.size(), n = s.size();
  if (from > n || n - from < m) return std::string_view::npos;
  if (!fold_) {
    const void* hit = ::memmem(s.data() + from, n - from, lit.data(), m);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - s.data()) : std::string_view::npos;
  }
  // Horspool over folded bytes.
  const char last = lit[m - 1];
  for (size_t i = from; i + m <= n;) {
    const char c = s[i + m - 1];
    if (Fold(c) == last) {
      size_t k = 0;
      while (k + 1 < m && Fold(s[i + k]) == lit[k]) ++k;
      if (k + 1 == m) return i;
    }
    i += skip_[static_cast<unsigned char>(c)];
  }
  return std::string_view::npos;
}

bool TLiteralScan::Next(TRegExpr& re, std::string_view s, size_t from, size_t& pos, size_t& len) const {
  const size_t m = plan_.literal.size();
  while (from <= s.size()) {
    const size_t o = Find(s, from);
    if (o == std::string_view::npos) return false;
    if (plan_.whole) {
      pos = o;
      len = m;
      return true;
    }
    // The token around the occurrence, with the white space on each side.
    size_t b = o + plan_.anchor;
    while (b > 0 && !IsWhite(s[b - 1])) --b;
    const size_t start = b > 0 ? b - 1 : 0;
    size_t e = o + m;
    if (!IsWhite(plan_.literal.back())) {
      while (e < s.size() && !IsWhite(s[e])) ++e;
      if (e < s.size()) ++e;
    }
    if (re.Exec(s.substr(0, e), std::max(start, from))) {
      pos = re.MatchPos();
      len = re.MatchLen();
      return true;
    }
    // The space that closes this token may open the next match.
    from = std::max(e - 1, o + 1);
  }
  return false;
}

}  // namespace korvelin
