/*
 * Writes the XHTML head and foot that bracket a result page's lines, and builds the text that goes
 * between them. AppendPart splits word_TAG tokens. AppendMarkupWordTag escapes the word and tag
 * halves separately and joins them with a tag span, and MarkupTokens does that for each token.
 * JoinSideOf lays one context side out in reading order, with optional window markers whose byte
 * offsets it can report. AppendJoinedSide is the unmarked join, appended to an existing string.
 */
#include "foundation/HtmlPage.h"

#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin {

namespace {

constexpr const char* kNoPage = "No HTML file was specified!";


// On the trimmed text there are three cases. With no '_' the whole text is the word and the tag is
// empty. With one token it splits at the first '_', so "dog_NN" gives "dog" and "NN". With several
// tokens, each '_' adds a word piece up to it and each token's last '_' adds a tag piece, so
// "the_DT dog_NN" gives "the dog" and "DT NN".
void AppendPart(std::string& out, std::string_view text, bool word) {
  text = Trim(text);
  const size_t underscore = text.find('_');
  if (underscore == std::string_view::npos) {
    if (word) out.append(text);
    return;
  }
  if (text.find(' ') == std::string_view::npos) {
    out.append(word ? text.substr(0, underscore) : text.substr(underscore + 1));
    return;
  }
  // start lets TrimAppended trim only the pieces added here, not what out already held.
  const size_t start = out.size();
  bool first = true;
  auto piece = [&](std::string_view p) {
    if (!first) out += ' ';
    first = false;
    out.append(p);
  };
  ForEachToken(text, [&](std::string_view token) {
    if (word) {
      for (size_t p = token.find('_'); p != std::string_view::npos; p = token.find('_', p + 1)) piece(token.substr(0, p));
    } else {
      const size_t last = token.rfind('_');
      if (last != std::string_view::npos) piece(token.substr(last + 1));
    }
  });
  TrimAppended(out, start);
}

void AppendMarkupWordTag(std::string& out, std::string_view token) {
  if (IsBlank(token)) return;
  std::string part;
  // Each part is split into scratch text and escaped on its own, so only the span markup is raw
  // HTML.
  AppendWordPart(part, token);
  AppendHtmlEscaped(out, part);
  out += "_<span class=\"p\">";
  part.clear();
  AppendTagPart(part, token);
  AppendHtmlEscaped(out, part);
  out += "</span>";
}

template <typename Arr>
std::string JoinSideOf(const Arr& tokens, bool isLeft, int markAt, std::vector<size_t>* markerOffsets) {
  const int n = static_cast<int>(tokens.size());
  if (n == 0) return std::string();
  std::string out;
  std::vector<size_t> offsets;
  bool first = true;
  auto add = [&](std::string_view piece, bool marker) {
    if (!first) out += ' ';
    first = false;
    // The offset is taken after the separating space, so it points at the marker's first byte.
    if (marker) offsets.push_back(out.size());
    out.append(piece);
  };
  const bool marked = markAt > 0;
  // For a left side with n = 4 and markAt = 2 the result is t3 t2 <<_<< t1 t0 >>_>>. The open
  // marker goes before distance markAt and the close marker after the nearest token; a markAt
  // beyond n opens before every token.
  if (isLeft) {
    // Reading order: from the farthest token (index n-1) to the nearest.
    if (markAt > n) add(kWindowOpen, true);
    for (int i = n - 1; i >= 0; --i) {
      if (marked && i + 1 == markAt) add(kWindowOpen, true);
      add(tokens[static_cast<size_t>(i)], false);
    }
    if (marked) add(kWindowClose, true);
  } else {
    // This mirrors the left side: the open marker goes before the nearest token, and the close
    // marker after distance markAt, or after the last token when markAt exceeds n.
    if (marked) add(kWindowOpen, true);
    for (int i = 0; i < n; ++i) {
      add(tokens[static_cast<size_t>(i)], false);
      if (marked && i + 1 == markAt) add(kWindowClose, true);
    }
    if (markAt > n) add(kWindowClose, true);
  }
  // Trimmed like any joined text; the marker offsets move with its start.
  const std::string_view t = Trim(out);
  // cut counts the leading bytes that Trim dropped; each offset is lowered by it so it still
  // points into the returned string.
  const size_t cut = static_cast<size_t>(t.data() - out.data());
  if (markerOffsets)
    for (size_t o : offsets) markerOffsets->push_back(o - cut);
  return t.size() == out.size() ? out : std::string(t);
}

}  // namespace

void WriteHTMLHead(std::string_view styleSheet, std::string_view title, TStrList* page, const THtmlHead& head) {
  if (!page) throw EKorvelinError(kNoPage);
  std::string sheet;
  if (head.InlineSheet) {
    const std::string folder = head.SheetFolder.empty() ? ProgramFolder() : head.SheetFolder;
    // The sheet is read before page->Clear, so a sheet that cannot be read leaves the page
    // untouched. A '/' is inserted only when the folder is non-empty and lacks one: "app" gives
    // "app/sys/result.css".
    sheet = ReadFileBytes(folder + (folder.empty() || folder.back() == '/' ? "" : "/") + std::string(styleSheet));
  }
  page->Clear();
  page->Add(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
  page->Add("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  // The character set first, before any text the browser has to decode.
  page->Add(std::string("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
            CodePageName(head.CodePage) + "\" />");
  page->Add("<title>" + HtmlEscape(title) + "</title>");
  if (head.InlineSheet) {
    TStrList lines;
    lines.SetText(sheet);
    page->Add("<style type=\"text/css\">");
    for (const std::string& line : lines.Items()) page->Add(line);
    page->Add("</style>");
  } else {
    page->Add("<style type=\"text/css\">@import \"" + std::string(styleSheet) + "\";</style>");
  }
  page->Add("</head>");
  page->Add("<body oncontextmenu=\"return false\">");
  page->Add("");
}

void WriteHTMLFoot(TStrList* page) {
  if (!page) throw EKorvelinError(kNoPage);
  // The foot is appended after the existing lines; the page is not cleared.
  page->Add("<p/>");
  page->Add("<p/>");
  page->Add("<div class=\"copyright\">" + std::string(kCreditLine) + "</div>");
  page->Add("<p/>");
  page->Add("<p/>");
  page->Add("</body></html>");
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default: continue;
    }
    // Each run of plain text since the last special character is copied in one append.
    out.append(text.substr(from, i - from));
    out.append(entity);
    from = i + 1;
  }
  out.append(text.substr(from));
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlEscaped(out, text);
  return out;
}

// Quotes are replaced after the other escapes; the reverse order would turn the & of &quot; into
// &amp;quot;.
std::string HtmlAttrEscape(std::string_view text) { return ReplaceAll(HtmlEscape(text), "\"", "&quot;"); }

void AppendWordPart(std::string& out, std::string_view text) { AppendPart(out, text, true); }
void AppendTagPart(std::string& out, std::string_view text) { AppendPart(out, text, false); }

std::string GetWordPart(std::string_view text) {
  std::string out;
  AppendWordPart(out, text);
  return out;
}

std::string GetTagPart(std::string_view text) {
  std::string out;
  AppendTagPart(out, text);
  return out;
}

std::string MarkupWordTag(std::string_view text) {
  std::string out;
  AppendMarkupWordTag(out, text);
  return out;
}

std::string MarkupTokens(std::string_view text) {
  std::string out;
  ForEachToken(Trim(text), [&](std::string_view token) {
    // A separator goes in only once out holds output, so blank tokens before the first marked one
    // leave no leading space.
    if (!out.empty()) out += ' ';
    AppendMarkupWordTag(out, token);
  });
  return out;
}

std::string JoinSide(const TTokenArr& tokens, bool isLeft, int markAt) {
  return JoinSideOf(tokens, isLeft, markAt, nullptr);
}
std::string JoinSide(const TStrArr& tokens, bool isLeft, int markAt) { return JoinSideOf(tokens, isLeft, markAt, nullptr); }
std::string JoinSide(const TTokenArr& tokens, bool isLeft, int markAt, std::vector<size_t>* markerOffsets) {
  return JoinSideOf(tokens, isLeft, markAt, markerOffsets);
}

void AppendJoinedSide(std::string& out, const TTokenArr& tokens, bool isLeft) {
  const size_t start = out.size();
  const size_t n = tokens.size();
  for (size_t k = 0; k < n; ++k) {
    // The space is added only after this call has appended something, so text already in out gets
    // no separator before the first token, and TrimAppended then trims only the appended part.
    if (out.size() > start) out += ' ';
    out.append(tokens[isLeft ? n - 1 - k : k]);
  }
  TrimAppended(out, start);
}

}  // namespace korvelin
