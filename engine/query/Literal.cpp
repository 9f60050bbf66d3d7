#include "query/Literal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// How often a byte turns up in running text, roughly (higher is more often):
// spaces, then letters by their frequency in English, the underscore that
// joins every word to its tag, common marks; capitals, digits and other
// bytes are rare. Only the order matters.
int Commonness(unsigned char c, bool folded) {
  static constexpr char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";  // most frequent first
  if (c == ' ') return 1000;
  if (c == '_') return 700;
  if (c >= 'a' && c <= 'z') return 900 - 20 * static_cast<int>(std::strchr(kLetters, c) - kLetters);
  if (c >= 'A' && c <= 'Z') {
    const int lower = Commonness(static_cast<unsigned char>(c + ('a' - 'A')), folded);
    return folded ? lower : lower / 4;
  }
  if (c == ',' || c == '.') return 400;
  if (c == '\'' || c == '"' || c == '-') return 250;
  if (c >= '0' && c <= '9') return 150;
  return 100;
}

}  // namespace

TLiteralScan::TLiteralScan(const TLiteralPlan& plan, bool caseSensitive) : plan_(plan) {
  std::string& lit = plan_.literal;
  fold_ = !caseSensitive && std::any_of(lit.begin(), lit.end(), IsLetter);
  if (fold_)
    for (char& c : lit) c = Fold(c);
  // The three rarest places (a shorter literal repeats its last place).
  std::vector<size_t> order(lit.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return Commonness(static_cast<unsigned char>(lit[a]), fold_) < Commonness(static_cast<unsigned char>(lit[b]), fold_);
  });
  for (size_t k = 0; k < 3 && !lit.empty(); ++k) {
    TProbe& probe = probes_[k];
    probe.at = order[std::min(k, order.size() - 1)];
    probe.byte = static_cast<unsigned char>(lit[probe.at]);
    probe.mask = fold_ && IsLetter(lit[probe.at]) ? 0x20 : 0;
  }
}

bool TLiteralScan::Matches(const char* at) const {
  const std::string& lit = plan_.literal;
  if (!fold_) return std::memcmp(at, lit.data(), lit.size()) == 0;
  for (size_t k = 0; k < lit.size(); ++k)
    if (Fold(at[k]) != lit[k]) return false;
  return true;
}

size_t TLiteralScan::Find(std::string_view s, size_t from) const {
  const size_t m = plan_.literal.size(), n = s.size();
  if (m == 0 || from > n || n - from < m) return std::string_view::npos;
  const char* p = s.data();
  size_t i = from;
#if defined(__SSE2__)
  // Sixteen places at a time: a place is a candidate when the three rare
  // bytes stand where the literal has them. The loads reach p[i + 15 + m - 1].
  __m128i want[3], fold[3];
  for (int k = 0; k < 3; ++k) {
    want[k] = _mm_set1_epi8(static_cast<char>(probes_[k].byte));
    fold[k] = _mm_set1_epi8(static_cast<char>(probes_[k].mask));
  }
  auto probe = [&](int k, size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + probes_[k].at));
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, fold[k]), want[k]);
  };
  for (; i + 15 + m <= n; i += 16) {
    const __m128i hits = _mm_and_si128(_mm_and_si128(probe(0, i), probe(1, i)), probe(2, i));
    for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits)); bits != 0; bits &= bits - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (Matches(p + at)) return at;
    }
  }
#endif
  // Place by place: the whole scan without vectors, and the last places with them.
  auto stands = [&](const TProbe& q, size_t at) {
    return (static_cast<unsigned char>(p[at + q.at]) | q.mask) == q.byte;
  };
  for (; i + m <= n; ++i)
    if (stands(probes_[0], i) && stands(probes_[1], i) && stands(probes_[2], i) && Matches(p + i)) return i;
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
