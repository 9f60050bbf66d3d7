#pragma once
// The literal prefilter of searches. Most queries, once wrapped in spaces,
// are one token of fixed bytes and wildcards: " telescope ", " the_\S+ ",
// " \S+_NN ", " \S+_(NN|NNS) ". Every match of such a pattern is one token
// with a space on each side and holds a run of fixed bytes (the literal), so
// the search can jump from one occurrence of the literal to the next and let
// the matcher look only at the token around it, instead of starting the
// matcher at every space of the corpus. The hits are those of matching the
// whole text.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

class TRegExpr;

struct TLiteralPlan {
  bool usable = false;  // the pattern has the shape above and a literal worth looking for
  bool whole = false;   // the pattern is the literal itself: an occurrence is a match
  std::string literal;  // bytes every match holds, its spaces included
  size_t anchor = 0;    // index in literal of a byte inside the token
};

// The plan of a search pattern (spaces around it included). Patterns with
// anything else (inner spaces, classes, anchors, lookarounds, repeats of
// fixed bytes, bytes of 128 or more) get no plan and are matched as usual.
TLiteralPlan PlanLiteral(std::string_view pattern);

// Finds the matches of a planned pattern in a subject of whole lines.
class TLiteralScan {
 public:
  // caseSensitive as the matcher compiled the pattern (ASCII letters fold).
  TLiteralScan(const TLiteralPlan& plan, bool caseSensitive);
  // The first match at or after from, as the matcher would find it matching
  // the subject from there: its offset and length. re holds the compiled
  // pattern and decides every token that is not the literal alone.
  bool Next(TRegExpr& re, std::string_view subject, size_t from, size_t& pos, size_t& len) const;
  // The first occurrence of the literal at or after from (npos when none).
  size_t Find(std::string_view subject, size_t from) const;

 private:
  bool Matches(const char* at) const;

  TLiteralPlan plan_;
  bool fold_ = false;  // letters compared folded (the literal is kept folded)
  // Three places in the literal, holding its rarest bytes: a place where all
  // three bytes stand is a candidate, checked against the whole literal. A
  // letter compared folded has its mask 0x20, which maps both cases onto it.
  struct TProbe {
    size_t at = 0;
    unsigned char byte = 0, mask = 0;
  };
  TProbe probes_[3];
};

}  // namespace korvelin
