/*
 * Tests the HTML page helpers against fixed expected text. WriteHTMLHead and WriteHTMLFoot add
 * page lines to a TStrList, with a code page and an imported or inlined style sheet taken from a
 * THtmlHead. The word and tag splitters and the markup functions turn underscore-tagged tokens
 * into plain words, tags or escaped HTML spans. JoinSide puts one side of a concordance line in
 * reading order and can add window markers whose byte offsets it reports.
 */
#include "foundation/HtmlPage.h"

#include <gtest/gtest.h>

#include <tuple>

#include "TestUtil.h"
#include "foundation/Helpers.h"

namespace korvelin {
namespace {

TEST(HtmlPage, HeadAndFoot) {
  TStrList page;
  // This line is absent from the expected page, so writing the head starts the list afresh.
  page.Add("left over");
  // The title is escaped ("a<b & c" becomes "a&lt;b &amp; c"). A default THtmlHead gives
  // windows-1252 and an @import of the sheet path.
  WriteHTMLHead("sys/result.css", "a<b & c", &page, THtmlHead{});
  WriteHTMLFoot(&page);
  const std::vector<std::string> expected = {
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
      "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\" />",
      "<title>a&lt;b &amp; c</title>",
      "<style type=\"text/css\">@import \"sys/result.css\";</style>",
      "</head>",
      "<body oncontextmenu=\"return false\">",
      "",
      "<p/>",
      "<p/>",
      "<div class=\"copyright\">Korvelin concordancer</div>",
      "<p/>",
      "<p/>",
      "</body></html>",
  };
  EXPECT_EQ(page.Items(), expected);
  // A null page list raises the same error from both writers.
  EXPECT_KV_ERROR(WriteHTMLHead("sys/stat.css", "t", nullptr, THtmlHead{}), "No HTML file was specified!");
  EXPECT_KV_ERROR(WriteHTMLFoot(nullptr), "No HTML file was specified!");
}

// A page names its code page, and carries its style sheet when it is to be
// saved away from the program folder.
TEST(HtmlPage, CharacterSetAndInlineStyleSheet) {
  test::TTempDir program;
  program.Write("sys/stat.css", "td.k { color: red; }\r\n.t > td { width: 1px; }\n");
  TStrList page;
  THtmlHead head;
  head.CodePage = TCodePage::Gbk;
  head.InlineSheet = true;
  head.SheetFolder = program.path();
  // With InlineSheet the sheet is read from SheetFolder plus the relative path, and each line goes
  // in as its own page line with the "\r" of a CRLF ending dropped.
  WriteHTMLHead("sys/stat.css", "t", &page, head);
  const std::vector<std::string> expected = {
      "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\" />",
      "<title>t</title>",
      "<style type=\"text/css\">",
      "td.k { color: red; }",
      ".t > td { width: 1px; }",
      "</style>",
      "</head>",
  };
  // Items 2 to 8 skip the doctype and html lines, which come before the head.
  EXPECT_EQ(std::vector<std::string>(page.Items().begin() + 2, page.Items().begin() + 9), expected);
  EXPECT_EQ(page.Items().back(), "");
  // With no foot written, the page ends with the body tag and then an empty line.
  EXPECT_EQ(page[page.Count() - 2], "<body oncontextmenu=\"return false\">");

  // A sheet that is not there is an error, and the page is left as it was.
  head.SheetFolder = program / "elsewhere/";
  EXPECT_KV_ERROR(WriteHTMLHead("sys/stat.css", "t", &page, head),
                  "Cannot open file \"" + (program / "elsewhere/sys/stat.css") + "\". No such file or directory");
  // The title is still at index 3 after the failed write.
  EXPECT_EQ(page[3], "<title>t</title>");
}

TEST(HtmlPage, WordAndTagParts) {
  // Each case gives the text, its expected word part and its expected tag part. "dog_" shows that
  // an empty tag is the same as no tag.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"dog", "dog", ""},
      {" dog_NN1 ", "dog", "NN1"},
      {"a_b_NN", "a", "b_NN"},            // one token: the first underscore
      {"a_X b_Y", "a b", "X Y"},
      {"a_X  b_Y", "a b", "X Y"},
      {"a_b_X c_Y", "a a_b c", "X Y"},    // several tokens: a word piece per underscore, the last one's tag
      {"a b_Y", "b", "Y"},
      {"a b", "a b", ""},
      {"dog_", "dog", ""},
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const auto& [text, word, tag] : cases) {
    EXPECT_EQ(GetWordPart(text), word) << "[" << text << "]";
    EXPECT_EQ(GetTagPart(text), tag) << "[" << text << "]";
  }
  // The word part is appended after what is already there, and no separator is added.
  std::string out = "k ";
  AppendWordPart(out, "x_A y_B");
  EXPECT_EQ(out, "k x y");
}

TEST(HtmlPage, MarkupEscapesTheText) {
  EXPECT_EQ(MarkupWordTag("dog_NN1"), "dog_<span class=\"p\">NN1</span>");
  // A token with no tag still gets an empty tag span, while a blank token gives nothing.
  EXPECT_EQ(MarkupWordTag("dog"), "dog_<span class=\"p\"></span>");
  EXPECT_EQ(MarkupWordTag("  "), "");
  EXPECT_EQ(MarkupWordTag("a<b&c_<X>"), "a&lt;b&amp;c_<span class=\"p\">&lt;X&gt;</span>");
  EXPECT_EQ(MarkupTokens(" a_X  b_Y "), "a_<span class=\"p\">X</span> b_<span class=\"p\">Y</span>");
  EXPECT_EQ(MarkupTokens(""), "");
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&</a>"), "&lt;a href=\"x\"&gt;&amp;&lt;/a&gt;");
  // Unlike HtmlEscape, the attribute form also turns double quotes into &quot;.
  EXPECT_EQ(HtmlAttrEscape("say \"<hi>\""), "say &quot;&lt;hi&gt;&quot;");
}

TEST(HtmlPage, JoinSideInReadingOrderWithWindowMarkers) {
  const TTokenArr left = {"L1", "L2", "L3"}, right = {"R1", "R2", "R3"};
  // Each case gives the side, the marker count and the joined text. A left side is reversed into
  // reading order. markAt wraps that many tokens nearest the node, capped at the side's size, and
  // zero or less adds no markers.
  const std::vector<std::tuple<bool, int, std::string>> cases = {
      {true, 0, "L3 L2 L1"},
      {true, 2, "L3 <<_<< L2 L1 >>_>>"},
      {true, 3, "<<_<< L3 L2 L1 >>_>>"},
      {true, 5, "<<_<< L3 L2 L1 >>_>>"},
      {true, -1, "L3 L2 L1"},
      {false, 0, "R1 R2 R3"},
      {false, 2, "<<_<< R1 R2 >>_>> R3"},
      {false, 3, "<<_<< R1 R2 R3 >>_>>"},
      {false, 5, "<<_<< R1 R2 R3 >>_>>"},
  };
  for (const auto& [isLeft, markAt, joined] : cases) {
    EXPECT_EQ(JoinSide(isLeft ? left : right, isLeft, markAt), joined) << isLeft << markAt;
    std::vector<size_t> offsets;
    const std::string j = JoinSide(isLeft ? left : right, isLeft, markAt, &offsets);
    // Offsets get two byte positions when markers are added and none otherwise, and each one
    // points at a marker.
    ASSERT_EQ(offsets.size(), markAt > 0 ? 2u : 0u);
    for (size_t o : offsets) EXPECT_TRUE(j.compare(o, 5, "<<_<<") == 0 || j.compare(o, 5, ">>_>>") == 0) << j;
  }
  EXPECT_EQ(JoinSide(TTokenArr{}, true, 2), "");
  EXPECT_EQ(JoinSide(TStrArr{"b", "a"}, true, 0), "a b");
  std::string out = "x";
  AppendJoinedSide(out, left, true);
  EXPECT_EQ(out, "xL3 L2 L1");
}

TEST(HtmlPage, RemoveSpacesRunsChineseTogether) {
  // Spaces between and around the GBK characters are removed, and the character bytes are kept as
  // they are.
  EXPECT_EQ(RemoveSpaces(" \xCE\xD2 \xC3\xC7 \xD4\xDA "), "\xCE\xD2\xC3\xC7\xD4\xDA");
}

}  // namespace
}  // namespace korvelin
