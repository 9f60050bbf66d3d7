/*
 * Writes concordance results as HTML pages. TDisplay wraps an executed search with at least one
 * hit. It cuts the left and right spans of every hit once, on first need, and caches per-file
 * names for the pages. TSeggedDisplay renders each row's left side, node and right side in word,
 * tag or word_tag mode. Sorted pages colour the sort levels, and highlighted pages enclose regex
 * matches and window bounds in marker tokens. Those markers become spans only after the row is
 * assembled. WriteParagraph writes the hit's line with the lines before and after it.
 */
#include "concordance/Display.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "corpus/Corpus.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/HtmlPage.h"
#include "foundation/Progress.h"
#include "foundation/RegExpr.h"
#include "foundation/StrList.h"
#include "lemma/Lemma.h"
#include "query/Search.h"

namespace korvelin {

namespace {

// The message every page writer throws for a blank file name.
constexpr const char* kNoFileName = "File name was not specified!";

// While a highlighted side is built, its matches are enclosed in these marker
// tokens (word_TAG pairs, so every display mode keeps them). The text around
// them is already escaped and holds no "<" or ">", so neither these nor the
// window markers can be confused with corpus text, whatever the corpus holds.
constexpr std::string_view kMatchOpen = "<[_<[";
constexpr std::string_view kMatchClose = "<]_<]";
// What the match markers become after word_tag rendering with markup: the part after "_" wrapped
// in the "p" span.
constexpr std::string_view kMatchOpenTagged = "<[_<span class=\"p\"><[</span>";
constexpr std::string_view kMatchCloseTagged = "<]_<span class=\"p\"><]</span>";
// The window markers in the same rendered form, as they stand in a tagged side.
constexpr std::string_view kWindowOpenTagged = "<<_<span class=\"p\"><<</span>";
constexpr std::string_view kWindowCloseTagged = ">>_<span class=\"p\">>></span>";
// What the markers are turned into: the key span for matches, the "cs" span for the window, and a
// closing span for both.
constexpr std::string_view kKeySpan = "<span class=\"k\">";
constexpr std::string_view kWindowSpan = "<span class=\"cs\">";
constexpr std::string_view kEndSpan = "</span>";

using TMarkers = std::vector<std::pair<size_t, size_t>>;  // offset, length

// One left-to-right pass over text; at each position the first alternative
// that starts there is replaced, as a regular expression "a|b|c" would.
std::string ReplaceFirstOf(std::string_view text,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> alternatives) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    // Alternatives are tried in the order given, so a longer form must come before its own prefix.
    // With {"ab","X"},{"a","Y"}, the text "aab" becomes "YX".
    for (const auto& [from, to] : alternatives)
      if (text.compare(i, from.size(), from) == 0) {
        out.append(to);
        i += from.size();
        replaced = true;
        break;
      }
    // No alternative starts here, so one byte is copied as it is.
    if (!replaced) out += text[i++];
  }
  return out;
}

// Raw Chinese shown run together: the spaces between the characters go, and
// the one space markup needs comes back.
void RunTogetherFrom(std::string& out, size_t start) {
  // Removing every space from start on also turns "<span class=" into "<spanclass=", so the next
  // step puts that one space back.
  out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ' '), out.end());
  if (out.find("<spanclass=", start) != std::string::npos)
    out.replace(start, std::string::npos, ReplaceAll(std::string_view(out).substr(start), "<spanclass=", "<span class="));
}


// Appends the bytes [a, b) of subject escaped, except the bytes of markers
// (offsets in subject), which are ours and go in as they are.
void AppendEscapedExcept(std::string& out, std::string_view subject, size_t a, size_t b, const TMarkers& markers) {
  size_t i = a;
  // Markers must be in ascending order of offset: the loop stops at the first marker that begins
  // at or after b. A marker reaching across a or b is copied only for its bytes inside [a, b).
  // With subject "x<<y", marker (1,2) and range [0,4), the result is "x" escaped, "<<" as is, then
  // "y" escaped.
  for (const auto& [ms, ml] : markers) {
    const size_t me = ms + ml;
    if (me <= i) continue;
    if (ms >= b) break;
    if (ms > i) {
      AppendHtmlEscaped(out, subject.substr(i, ms - i));
      i = ms;
    }
    const size_t stop = std::min(me, b);
    out.append(subject.substr(i, stop - i));
    i = stop;
  }
  if (i < b) AppendHtmlEscaped(out, subject.substr(i, b - i));
}

// The tip goes into the title attribute as given, so callers pass it with its quotes already
// replaced by &quot;. Node cells pad their text with a space on each side.
std::string Cell(std::string_view cls, const std::string* tip, const std::string& text, bool node) {
  std::string c;
  c.reserve(text.size() + (tip ? tip->size() : 0) + 48);
  c += "<td class=\"";
  c += cls;
  c += '"';
  if (tip) {
    c += " title=\"";
    c += *tip;
    c += '"';
  }
  c += node ? "><nobr> " : "><nobr>";
  c += text;
  c += node ? " </nobr></td>" : "</nobr></td>";
  return c;
}

// Rows from..to (0-based, inclusive) of a list of n: from falls back to the
// first row when it lies outside the list, to is lowered to the last row.
std::pair<int64_t, int64_t> PageRange(int64_t n, int32_t toNo, int32_t fromNo) {
  // With n = 50, fromNo = 60 and toNo = 100, the range becomes 0..49. A toNo of 0 or less leaves
  // to below from, and the page then has no rows. An empty list gives 0..-1.
  int64_t from = static_cast<int64_t>(fromNo) - 1;
  if (from < 0 || from > n - 1) from = 0;
  int64_t to = static_cast<int64_t>(toNo) - 1;
  if (to > n - 1) to = n - 1;
  return {from, to};
}

// The title shows the 1-based rows written and the size of the whole list.
std::string PageTitle(int64_t from, int64_t to, size_t n) {
  return "concordance (" + std::to_string(from + 1) + "-" + std::to_string(to + 1) + "/" + std::to_string(n) + ")";
}

}  // namespace

// ------------------------------------------------------------------- TDisplay

TDisplay::TDisplay(const TSearchOper* search) : FSearchOper(search) {
  // Both conditions are checked here, so every later method can take an executed search with hits
  // for granted.
  if (!search) throw EKorvelinError("Search was not executed!");
  if (search->HitCount() == 0) throw EKorvelinError("No hit returned!");
}

TDisplay::~TDisplay() = default;

int32_t TDisplay::HitCount() const { return FSearchOper->HitCount(); }

void TDisplay::SetLemma(TLemma* lemma) {
  // A null table is refused here; a caller without a table skips the call instead, as
  // RunCollocation does.
  if (!lemma) throw EKorvelinError("Please specify a lemma list!");
  FLemma = lemma;
}

void TDisplay::SetPOSCategory(TPOSCategory* category) {
  if (!category) throw EKorvelinError("Please select a POS category mapping table!");
  FPOSCategory = category;
}

void TDisplay::SetSpans(int32_t left, int32_t right) {
  // Each span is limited to 0..10 tokens, which the 11-entry level arrays of RenderSortedSide rely
  // on.
  CheckRange(ClassName(), left, 0, 10);
  CheckRange(ClassName(), right, 0, 10);
  // Only the first call cuts the spans. Later calls change the recorded widths but keep the spans
  // already cut.
  if (!FSpansCut) {
    FSpans = FSearchOper->GetSpans(left, right);
    FSpansCut = true;
  }
  FLeftSpan = left;
  FRightSpan = right;
}

const TSpanArr& TDisplay::Spans() {
  // Spans are cut on first use with the current widths, and never again.
  if (!FSpansCut) {
    FSpans = FSearchOper->GetSpans(FLeftSpan, FRightSpan);
    FSpansCut = true;
  }
  return FSpans;
}

TDisplay::THitList TDisplay::HitsOf(const TIntArr& hits, bool cut) const {
  const auto n = static_cast<size_t>(HitCount());
  // An empty selection stands for all n hits of the search, passed as a null pointer with count n.
  // With cut, a longer selection is shortened to n entries.
  if (hits.empty()) return THitList{nullptr, n};
  return THitList{hits.data(), cut && hits.size() > n ? n : hits.size()};
}

void TDisplay::CheckHit(int32_t hit) const {
  // CheckRange is called only for a hit outside 0..HitCount()-1.
  if (hit < 0 || hit >= HitCount()) CheckRange(ClassName(), hit, 0, HitCount() - 1);
}

const std::string& TDisplay::PageFileName(int32_t file) const {
  const TCorpus& corpus = FSearchOper->Corpus();
  // The name caches are sized to the file count on first use. An empty entry means the name has
  // not been computed yet.
  if (FPageNames.empty()) FPageNames.resize(static_cast<size_t>(corpus.FileCount()));
  std::string& name = FPageNames[static_cast<size_t>(file)];
  if (name.empty())
    name = FileNameInCodePage(corpus.GetFileInfo(file).Name, corpus.CodePage(), true);
  return name;
}

const std::string& TDisplay::TextFileName(int32_t file) const {
  const TCorpus& corpus = FSearchOper->Corpus();
  if (FTextNames.empty()) FTextNames.resize(static_cast<size_t>(corpus.FileCount()));
  std::string& name = FTextNames[static_cast<size_t>(file)];
  if (name.empty())
    name = EscapeTabField(FileNameInCodePage(corpus.GetFileInfo(file).Name, corpus.CodePage(), false));
  return name;
}

// ------------------------------------------------------------- TSeggedDisplay

TSeggedDisplay::TSeggedDisplay(const TSearchOper* search) : TDisplay(search), FRegex(std::make_unique<TRegExpr>()) {}

TSeggedDisplay::~TSeggedDisplay() = default;

void TSeggedDisplay::SetModes(uint8_t left, uint8_t center, uint8_t right) {
  // Each of the three modes must be 0..2.
  CheckRange(ClassName(), left, 0, 2);
  CheckRange(ClassName(), center, 0, 2);
  CheckRange(ClassName(), right, 0, 2);
  FLeftMode = left;
  FCenterMode = center;
  FRightMode = right;
}

bool TSeggedDisplay::Tagged() const { return FSearchOper->Corpus().Tagged(); }

bool TSeggedDisplay::RunTogether() const { return SearchesByCharacter(FSearchOper->Corpus()); }

// In a tagged corpus a token's word is the text before its first "_" and its
// tag the text after it. An untagged corpus has no tags: its tokens are words
// as they stand, underscores and all.
void TSeggedDisplay::AppendWords(std::string& out, std::string_view text) const {
  // Untagged text is appended whole, trimmed, without splitting on "_".
  if (!Tagged()) {
    out.append(Trim(text));
    return;
  }
  bool first = true;
  ForEachToken(text, [&](std::string_view token) {
    const std::string_view word = token.substr(0, token.find('_'));
    // A token starting with "_" has an empty word part and adds nothing.
    if (word.empty()) return;
    if (!first) out += ' ';
    first = false;
    out.append(word);
  });
}

void TSeggedDisplay::AppendTags(std::string& out, std::string_view text) const {
  if (!Tagged()) return;
  bool first = true;
  ForEachToken(text, [&](std::string_view token) {
    const size_t u = token.find('_');
    // A token with no "_", or ending in one, has no tag and adds nothing.
    if (u == std::string_view::npos || u + 1 == token.size()) return;
    if (!first) out += ' ';
    first = false;
    out.append(token.substr(u + 1));
  });
}

void TSeggedDisplay::AppendInMode(std::string& out, std::string_view token, uint8_t mode, bool escape,
                                  bool markup) const {
  auto part = [&](bool word) {
    // Words and tags are split out of the raw text first and escaped only afterwards, so escaping
    // cannot change where "_" falls.
    if (!escape) {
      word ? AppendWords(out, token) : AppendTags(out, token);
      return;
    }
    std::string p;
    word ? AppendWords(p, token) : AppendTags(p, token);
    AppendHtmlEscaped(out, p);
  };
  switch (mode) {
    case dmTag:
      part(false);
      break;
    case dmWordTag:
      part(true);
      // With markup, "dog_NN" becomes dog_<span class="p">NN</span>.
      out += markup ? "_<span class=\"p\">" : "_";
      part(false);
      if (markup) out += kEndSpan;
      break;
    // Word mode, and any other mode number, shows words only.
    default:
      part(true);
      break;
  }
}

void TSeggedDisplay::AppendSide(std::string& out, const TTokenArr& tokens, uint8_t mode, bool reverse, TUnits units,
                                bool escape) const {
  const size_t start = out.size();
  const size_t n = tokens.size();
  for (size_t k = 0; k < n; ++k) {
    const std::string_view token = tokens[reverse ? n - 1 - k : k];
    if (k) out += ' ';
    // A token holding a space is a multi-word unit and is marked as one, by a "c" span or by
    // brackets. Word_tag mode never marks units.
    const bool unit = mode != dmWordTag && token.find(' ') != std::string_view::npos;
    if (unit && units == TUnits::Span) out += "<span class=\"c\">";
    if (unit && units == TUnits::Brackets) out += '[';
    AppendInMode(out, token, mode, escape, escape);
    if (unit && units == TUnits::Span) out += kEndSpan;
    if (unit && units == TUnits::Brackets) out += ']';
  }
  TrimAppended(out, start);
  // Running Chinese together comes after trimming and acts only on what this call appended.
  if (RunTogether()) RunTogetherFrom(out, start);
}

void TSeggedDisplay::AppendNode(std::string& out, std::string_view text, uint8_t mode, bool escape,
                                bool markup) const {
  const size_t start = out.size();
  // In word_tag mode each token of the node gets its own word_tag pair; other modes treat the node
  // as one text.
  if (mode == dmWordTag) {
    ForEachToken(text, [&](std::string_view token) {
      if (out.size() > start) out += ' ';
      AppendInMode(out, token, dmWordTag, escape, markup);
    });
  } else {
    AppendInMode(out, Trim(text), mode, escape, markup);
  }
  TrimAppended(out, start);
  if (RunTogether()) RunTogetherFrom(out, start);
}

std::string TSeggedDisplay::SideText(const TTokenArr& tokens, uint8_t mode, bool reverse, TUnits units,
                                     bool escape) const {
  std::string out;
  AppendSide(out, tokens, mode, reverse, units, escape);
  return out;
}

std::string TSeggedDisplay::NodeText(std::string_view text, uint8_t mode, bool escape, bool markup) const {
  std::string out;
  AppendNode(out, text, mode, escape, markup);
  return out;
}

std::string TSeggedDisplay::RenderSide(const TTokenArr& tokens, uint8_t mode, bool reverse, bool htmlUnits) const {
  // Sides are always escaped; htmlUnits chooses between the span and the brackets for multi-word
  // units.
  return SideText(tokens, mode, reverse, htmlUnits ? TUnits::Span : TUnits::Brackets, true);
}

std::string TSeggedDisplay::RenderNode(std::string_view text, uint8_t mode) const {
  return NodeText(text, mode, true, true);
}

std::string TSeggedDisplay::RenderSortedSide(const TTokenArr& tokens, uint8_t mode, bool reverse) const {
  // The level (1-based, 0 none) and type marking the token at distance d.
  const uint8_t side = reverse ? 0 : 2;
  // Slot 0 is unused, so positions 1..10 index the arrays directly.
  int level[11] = {};
  uint8_t type[11] = {};
  for (size_t n = 0; n < FSortInfo.size(); ++n) {
    const TSortInfo& s = FSortInfo[n];
    // Only the first sort level naming a position marks it.
    if (s.Side == side && s.Position >= 1 && s.Position <= 10 && level[s.Position] == 0) {
      level[s.Position] = static_cast<int>(n + 1);
      type[s.Position] = s.DataType;
    }
  }
  std::string out;
  const size_t count = tokens.size();
  for (size_t k = 0; k < count; ++k) {
    const size_t index = reverse ? count - 1 - k : k;
    const std::string_view token = tokens[index];
    // With left tokens {a,b,c} and level 2 at left position 1, the row reads "c b a", with a in
    // class w2. Tokens beyond distance 10 get no level.
    const int n = index < 10 ? level[index + 1] : 0;
    if (k) out += ' ';
    const std::string w = std::to_string(n);
    if (mode != dmWordTag) {
      const bool unit = token.find(' ') != std::string_view::npos;
      if (n) out += "<span class=\"w" + w + "\">";
      if (unit) out += "<span class=\"c\">";
      AppendInMode(out, token, mode, true, true);
      if (unit) out += kEndSpan;
      if (n) out += kEndSpan;
      continue;
    }
    if (!n) {
      AppendInMode(out, token, dmWordTag, true, true);
      continue;
    }
    std::string word, tag;
    AppendWords(word, token);
    AppendTags(tag, token);
    // The sort data type picks what is coloured: the word for word or lemma, the tag (class pN)
    // for POS or category, and both parts otherwise.
    switch (type[index + 1]) {
      case dtWord:
      case dtLemma:
        out += "<span class=\"w" + w + "\">" + HtmlEscape(word) + "</span>_<span class=\"p\">" + HtmlEscape(tag) +
               "</span>";
        break;
      case dtPOS:
      case dtPOSCategory:
        out += HtmlEscape(word) + "_<span class=\"p" + w + "\">" + HtmlEscape(tag) + "</span>";
        break;
      default:
        out += "<span class=\"w" + w + "\">" + HtmlEscape(word) + "_</span><span class=\"p" + w + "\">" +
               HtmlEscape(tag) + "</span>";
        break;
    }
  }
  // Trimming and running together act on the whole output, since it started empty.
  TrimAppended(out, 0);
  if (RunTogether()) RunTogetherFrom(out, 0);
  return out;
}

std::string TSeggedDisplay::RenderSortedNode(std::string_view text, uint8_t mode) const {
  int n = 0;
  for (size_t i = 0; i < FSortInfo.size() && !n; ++i)
    if (FSortInfo[i].Side == 1) n = static_cast<int>(i + 1);
  if (!n) return RenderNode(text, mode);
  const std::string w = std::to_string(n);
  std::string out = "<span class=\"w" + w + "\">";
  if (mode == dmWordTag) {
    // Built with the level's tag class directly rather than by rewriting the
    // markup afterwards, which could touch corpus text.
    bool first = true;
    ForEachToken(text, [&](std::string_view token) {
      std::string word, tag;
      AppendWords(word, token);
      AppendTags(tag, token);
      if (!first) out += ' ';
      first = false;
      out += HtmlEscape(word) + "_<span class=\"p" + w + "\">" + HtmlEscape(tag) + "</span>";
    });
    if (RunTogether()) RunTogetherFrom(out, 0);
  } else {
    // In other modes the plain node is wrapped whole in the level's span.
    out += RenderNode(text, mode);
  }
  out += kEndSpan;
  return out;
}

std::string TSeggedDisplay::SideTip(const TTokenArr& tokens, uint8_t mode, bool reverse) const {
  // The tip shows the side in the mode MirrorSide gives, with bracketed units and quotes as &quot;
  // to fit the title attribute.
  return ReplaceAll(RenderSide(tokens, MirrorSide(mode), reverse, false), "\"", "&quot;");
}

std::string TSeggedDisplay::NodeTip(std::string_view text) const {
  return ReplaceAll(RenderNode(text, MirrorSide(FCenterMode)), "\"", "&quot;");
}

// Words only, with blank text giving "". In a Chinese corpus the spaces between characters are
// removed.
std::string TSeggedDisplay::PlainText(std::string_view text) const {
  if (IsBlank(text)) return std::string();
  std::string out;
  AppendWords(out, text);
  if (FSearchOper->Corpus().Chinese()) return RemoveSpaces(out);
  return out;
}

void TSeggedDisplay::CutSides(int32_t h) {
  // The hit's tokens are copied into the member arrays reused by every row, so the spans must be
  // cut first.
  FSpans.Left(h).CopyTo(FLeftTokens);
  FSpans.Right(h).CopyTo(FRightTokens);
}

std::string TSeggedDisplay::RowStart(int32_t rowNo, int32_t hit) const {
  const THit& h = FSearchOper->Hit(hit);
  // The link target is the hit's index, and the row number shown is 1-based.
  std::string row = "<tr><td class=\"n\">" + std::to_string(rowNo) + ".\t</td><td class=\"f\"><nobr><a href=\"" +
                    std::to_string(hit) + "\">";
  row += PageFileName(h.FileIndex);
  row += "</a></nobr></td>";
  return row;
}

void TSeggedDisplay::WritePage(const std::string& fileName, const TIntArr& hits, bool sorted, int32_t toNo,
                               int32_t fromNo, TProgressHook* progress) {
  if (IsBlank(fileName)) throw EKorvelinError(kNoFileName);
  const THitList list = HitsOf(hits, true);
  // Sort colouring applies only to an explicit selection of hits; with all hits the page is
  // unsorted.
  if (hits.empty()) sorted = false;
  // Cuts the spans, if not yet cut, before CutSides reads them.
  Spans();
  const auto [from, to] = PageRange(static_cast<int64_t>(list.size), toNo, fromNo);

  TStrList page;
  WriteHTMLHead(kResultStyleSheet, PageTitle(from, to, list.size), &page, THtmlHead::Of(FSearchOper->Corpus().CodePage(), FInlineSheet));
  page.Add("<table>");
  const bool tagged = Tagged();
  TProgress prog(progress, "Writing page", to >= from ? to - from + 1 : 0);
  for (int64_t k = from; k <= to; ++k) {
    const int32_t h = list[static_cast<size_t>(k)];
    CheckHit(h);
    CutSides(h);
    const std::string_view match = FSearchOper->HitMatch(h);
    std::string row = RowStart(static_cast<int32_t>(k + 1), h);
    auto side = [&](const TTokenArr& tokens, uint8_t mode, bool left) {
      const std::string text = sorted ? RenderSortedSide(tokens, mode, left) : RenderSide(tokens, mode, left, true);
      // A tip is added only in a tagged corpus and only outside word_tag mode, which already shows
      // both words and tags.
      if (tagged && mode != dmWordTag) {
        const std::string tip = SideTip(tokens, mode, left);
        return Cell(left ? css::Left : css::Right, &tip, text, false);
      }
      return Cell(left ? css::Left : css::Right, nullptr, text, false);
    };
    // A zero span gives an empty cell.
    row += FLeftSpan <= 0 ? std::string("<td></td>") : side(FLeftTokens, FLeftMode, true);
    const std::string node = sorted ? RenderSortedNode(match, FCenterMode) : RenderNode(match, FCenterMode);
    if (tagged && FCenterMode != dmWordTag) {
      const std::string tip = NodeTip(match);
      row += Cell(css::Node, &tip, node, true);
    } else {
      row += Cell(css::Node, nullptr, node, true);
    }
    row += FRightSpan <= 0 ? std::string("<td></td>") : side(FRightTokens, FRightMode, false);
    row += "</tr>";
    page.Add(std::move(row));
    prog.Step();
  }
  page.Add("</table>");
  WriteHTMLFoot(&page);
  page.SaveToFile(fileName);
}

// The side's text, escaped, with every match of the compiled expression in
// " " + text + " " enclosed in the match markers (the match keeps its bounding
// spaces). The expression runs over the corpus text as it stands; the window
// markers at the given offsets of raw are left unescaped.
std::string TSeggedDisplay::HighlightSide(std::string_view raw, const TMarkers& markers, bool inScope) {
  std::string out;
  out.reserve(raw.size() + 32);
  // Outside the scope the side is only escaped, with the window markers kept.
  if (!inScope) {
    AppendEscapedExcept(out, raw, 0, raw.size(), markers);
    return out;
  }
  std::string subject;
  subject.reserve(raw.size() + 2);
  // The subject is padded with a space at each end, so a match can include the spaces that bound
  // the first or last token.
  subject += ' ';
  subject += raw;
  subject += ' ';
  TMarkers shifted = markers;
  // Marker offsets move by one for the leading space.
  for (auto& m : shifted) ++m.first;
  size_t done = 0;
  for (bool found = FRegex->Exec(subject, 0); found; found = FRegex->ExecNext()) {
    const size_t s = FRegex->MatchPos();
    const size_t e = s + FRegex->MatchLen();
    AppendEscapedExcept(out, subject, done, s, shifted);
    // Spaces around the markers make them tokens of their own. For raw "the cat sat" and the
    // expression " cat ", the output is " the <[_<[ cat <]_<] sat ".
    out += ' ';
    out += kMatchOpen;
    AppendEscapedExcept(out, subject, s, e, shifted);
    out += kMatchClose;
    out += ' ';
    done = e;
  }
  AppendEscapedExcept(out, subject, done, subject.size(), shifted);
  return out;
}

// A highlighted side or node as a cell text: in a tagged corpus rendered in
// the side's mode as one text of several tokens, in raw Chinese run together.
std::string TSeggedDisplay::HighlightedCell(std::string highlighted, uint8_t mode) const {
  // The highlighted text is already escaped, so it is rendered with escape off. Word_tag splitting
  // turns each marker token into its rendered form.
  if (Tagged()) return NodeText(highlighted, mode, false, true);
  if (RunTogether()) return RemoveSpaces(highlighted);
  return highlighted;
}

void TSeggedDisplay::WriteHighlightedPage(const std::string& fileName, std::string_view expression,
                                          int32_t rightMark, int32_t leftMark, int32_t toNo, int32_t fromNo,
                                          const TIntArr& hits, TProgressHook* progress) {
  if (IsBlank(fileName)) throw EKorvelinError(kNoFileName);
  // A blank expression gives the plain, unsorted page.
  if (IsBlank(expression)) {
    WritePage(fileName, hits, false, toNo, fromNo, progress);
    return;
  }
  const THitList list = HitsOf(hits, true);
  Spans();
  const auto [from, to] = PageRange(static_cast<int64_t>(list.size), toNo, fromNo);
  // The expression is compiled only when some part of the row is in scope. It is padded with
  // spaces, like the subject HighlightSide builds.
  if (FScope & (scLeft | scNode | scRight)) {
    FRegex->SetCaseSensitive(FCaseSensitive);
    FRegex->SetGbk(FSearchOper->Corpus().Chinese());
    FRegex->Compile(" " + std::string(expression) + " ");
  }
  // The window is on when either mark is positive; the sum is taken in 64 bits.
  const bool window = static_cast<int64_t>(leftMark) + rightMark > 0;
  const bool tagged = Tagged();

  TStrList page;
  WriteHTMLHead(kResultStyleSheet, PageTitle(from, to, list.size), &page, THtmlHead::Of(FSearchOper->Corpus().CodePage(), FInlineSheet));
  page.Add("<table>");
  TProgress prog(progress, "Writing page", to >= from ? to - from + 1 : 0);
  std::vector<size_t> offsets;
  TMarkers markers;
  for (int64_t k = from; k <= to; ++k) {
    const int32_t h = list[static_cast<size_t>(k)];
    CheckHit(h);
    CutSides(h);
    const std::string_view match = FSearchOper->HitMatch(h);
    std::string row = RowStart(static_cast<int32_t>(k + 1), h);
    auto side = [&](const TTokenArr& tokens, uint8_t mode, bool left, int32_t mark) {
      offsets.clear();
      // The offsets JoinSide reports become markers of kWindowOpen's length, left unescaped by
      // HighlightSide.
      const std::string raw = JoinSide(tokens, left, mark, &offsets);
      markers.clear();
      for (size_t o : offsets) markers.emplace_back(o, kWindowOpen.size());
      const std::string text = HighlightedCell(HighlightSide(raw, markers, FScope & (left ? scLeft : scRight)), mode);
      if (tagged && mode != dmWordTag) {
        const std::string tip = SideTip(tokens, mode, left);
        return Cell(left ? css::Left : css::Right, &tip, text, false);
      }
      return Cell(left ? css::Left : css::Right, nullptr, text, false);
    };
    row += FLeftSpan <= 0 ? std::string("<td></td>") : side(FLeftTokens, FLeftMode, true, leftMark);
    const std::string node = HighlightedCell(HighlightSide(match, {}, FScope & scNode), FCenterMode);
    // With a window the node cell takes the window class.
    const std::string_view nodeClass = window ? css::Window : css::Node;
    if (tagged && FCenterMode != dmWordTag) {
      const std::string tip = NodeTip(match);
      row += Cell(nodeClass, &tip, node, true);
    } else {
      row += Cell(nodeClass, nullptr, node, true);
    }
    row += FRightSpan <= 0 ? std::string("<td></td>") : side(FRightTokens, FRightMode, false, rightMark);
    row += "</tr>";

    // Markers into markup, over the whole row: a marker token as a whole
    // (marked up in Word_POS, as it stands in untagged text), else what a
    // display mode left of it. Replacing whole markers leaves no underscore
    // behind and never touches an underscore of the corpus text.
    row = ReplaceFirstOf(row, {{kMatchOpenTagged, kKeySpan}, {kMatchOpen, kKeySpan}, {"<[", kKeySpan}});
    row = ReplaceFirstOf(row, {{kMatchCloseTagged, kEndSpan}, {kMatchClose, kEndSpan}, {"<]", kEndSpan}});
    // In untagged text a key span holding only a space is dropped.
    if (!tagged) row = ReplaceAll(row, "<span class=\"k\"> </span>", "");
    if (window) {
      // Tagged rows hold the window markers in their rendered form; untagged rows hold them as
      // JoinSide wrote them.
      if (tagged) {
        row = ReplaceFirstOf(row, {{kWindowOpenTagged, kWindowSpan}, {"<<", kWindowSpan}});
        row = ReplaceFirstOf(row, {{kWindowCloseTagged, kEndSpan}, {">>", kEndSpan}});
      } else {
        row = ReplaceAll(row, kWindowOpen, kWindowSpan);
        row = ReplaceAll(row, kWindowClose, kEndSpan);
      }
    }
    page.Add(std::move(row));
    prog.Step();
  }
  page.Add("</table>");
  WriteHTMLFoot(&page);
  page.SaveToFile(fileName);
}

void TSeggedDisplay::WriteParagraph(const std::string& fileName, int32_t hit) {
  // The hit is checked before the file name.
  CheckRange(ClassName(), hit, 0, HitCount() - 1);
  if (IsBlank(fileName)) throw EKorvelinError(kNoFileName);
  const THit& h = FSearchOper->Hit(hit);
  const TCorpus& corpus = FSearchOper->Corpus();
  const int32_t L = h.LineIndex;
  const bool chinese = corpus.Chinese();
  // The title is text (characters the code page lacks as "?"), the heading
  // markup (as character references).
  const std::string title = FileNameInCodePage(corpus.GetFileInfo(h.FileIndex).Name, corpus.CodePage(), false);
  auto paragraphNo = [](int64_t n) { return "<span class=\"i\">(Paragraph " + std::to_string(n) + ")</span></div>"; };

  TStrList page;
  WriteHTMLHead(kResultStyleSheet, title + " (" + std::to_string(L + 1) + ")", &page, THtmlHead::Of(corpus.CodePage(), FInlineSheet));
  page.Add("<br>");
  page.Add("<div class=\"f\">" + PageFileName(h.FileIndex) + "</div>");
  // The line before the hit, when there is one, is shown with its 1-based number L.
  if (L > 0)
    page.Add("<div class=\"pr\">" + HtmlEscape(PlainText(corpus.GetLine(h.FileIndex, L - 1))) + paragraphNo(L));

  // The line cut at the match; a match may lie anywhere, so every cut is
  // kept inside the line.
  const std::string_view line = corpus.GetLine(h.FileIndex, L);
  // Pos is 1-based. With Pos = 5, Len = 3 and a line of 6 bytes, the cut is 4..6. A Pos of 0 or
  // less cuts at 0.
  const size_t pos = std::min(static_cast<size_t>(std::max(h.Pos - 1, 0)), line.size());
  const size_t end = std::min(pos + static_cast<size_t>(std::max(h.Len, 0)), line.size());
  // Each part gets a trailing space as a separator; Chinese trims it again.
  std::string before = PlainText(line.substr(0, pos)) + " ";
  std::string node = PlainText(FSearchOper->HitMatch(hit)) + " ";
  std::string after = PlainText(line.substr(end)) + " ";
  // A negative expression index means no expression is shown.
  std::string expr = h.ExprIndex < 0 ? std::string() : FSearchOper->GetExpr(h.ExprIndex);
  if (chinese) {
    expr = RemoveSpaces(expr);
    before = std::string(Trim(before));
    node = std::string(Trim(node));
    after = std::string(Trim(after));
  }
  std::string p = "<div class=\"p\">" + HtmlEscape(before) + "<span>" + HtmlEscape(node) + "</span>" + HtmlEscape(after);
  if (h.ExprIndex >= 0) p += "<span class=\"expr\">(" + HtmlEscape(expr) + ")</span>";
  p += paragraphNo(L + 1);
  page.Add(std::move(p));

  // The line after the hit is shown only when the file has one.
  if (L < corpus.LineCount(h.FileIndex) - 1)
    page.Add("<div class=\"nx\">" + HtmlEscape(PlainText(corpus.GetLine(h.FileIndex, L + 1))) + paragraphNo(L + 2));
  page.Add("<br>");
  page.Add("<br>");
  WriteHTMLFoot(&page);
  page.SaveToFile(fileName);
}

}  // namespace korvelin
