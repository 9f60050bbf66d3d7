#include "foundation/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "GbkTrails.h"

namespace korvelin {
namespace {

TEST(CodePage, GbkAndWindows1252RoundTrip) {
  const std::string zhongguo = "\xD6\xD0\xB9\xFA";        // two GBK characters
  const std::string utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD";  // the same in UTF-8
  EXPECT_EQ(CodePageToUtf8(zhongguo, TCodePage::Gbk), utf8);
  EXPECT_EQ(Utf8ToCodePage(utf8, TCodePage::Gbk), zhongguo);
  EXPECT_EQ(CodePageToUtf16(zhongguo, TCodePage::Gbk), u"\u4E2D\u56FD");
  EXPECT_EQ(Utf16ToCodePage(u"\u4E2D\u56FD", TCodePage::Gbk), zhongguo);
  EXPECT_EQ(CodePageToUtf8("caf\xE9 \x93q\x94", TCodePage::Windows1252), "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D");
  EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9", TCodePage::Windows1252), "caf\xE9");
  EXPECT_EQ(CodePageToUtf8("\xA3\xA1", TCodePage::Gbk), "\xEF\xBC\x81");  // full-width !
}

TEST(CodePage, BadBytesBecomeSubstitutesAndNeverRaise) {
  // 0xFF is no GBK byte; a lead byte at the end has no trail.
  EXPECT_EQ(CodePageToUtf8("a\xFF" "b\xD6", TCodePage::Gbk), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(CodePageToUtf16("\xFF", TCodePage::Gbk), u"\uFFFD");
  // Characters the code page cannot hold become "?"; broken UTF-8 too.
  EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD!", TCodePage::Windows1252), "?!");
  EXPECT_EQ(Utf8ToCodePage("a\xC3", TCodePage::Gbk), "a?");
  EXPECT_EQ(Utf16ToCodePage(u"\U0001F600x", TCodePage::Gbk), "?x");
}

TEST(CodePage, GbkCharacterLengths) {
  const std::string s = "a\xD6\xD0\xFF\x81\x20\x80";
  EXPECT_EQ(GbkCharLength(s, 0), 1);
  EXPECT_EQ(GbkCharLength(s, 1), 2);
  EXPECT_EQ(GbkCharLength(s, 3), 0);  // 0xFF
  EXPECT_EQ(GbkCharLength(s, 4), 0);  // lead byte with a space after it
  EXPECT_EQ(GbkCharLength(s, 6), 1);  // the euro sign
  EXPECT_EQ(GbkCharLength(std::string("\xD6"), 0), 0);
  // The same through the seam: 0 marks bytes that are no character; in
  // Windows-1252 every byte is one.
  const size_t at[] = {0, 1, 3, 4, 5, 6}, gbk[] = {1, 2, 0, 0, 1, 1};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(ValidCharLength(s, at[k], TCodePage::Gbk), gbk[k]) << at[k];
    EXPECT_EQ(ValidCharLength(s, at[k], TCodePage::Windows1252), 1u) << at[k];
  }
}

// The table-driven conversion against the converter itself: every byte,
// every two-byte sequence of GBK, and random texts mixing ASCII, valid and
// broken characters, appended after text already in the buffer.
TEST(CodePage, AppendUtf8EqualsTheConverter) {
  for (const TCodePage cp : {TCodePage::Gbk, TCodePage::Windows1252}) {
    SCOPED_TRACE(CodePageName(cp));
    auto expectSame = [cp](const std::string& bytes) {
      std::string out = "x";
      AppendUtf8(out, bytes, cp);
      ASSERT_EQ(out, "x" + CodePageToUtf8(bytes, cp)) << testing::PrintToString(bytes);
    };
    for (unsigned a = 0; a < 256; ++a) {
      expectSame(std::string(1, static_cast<char>(a)));
      for (unsigned b = 0; b < 256; ++b) expectSame({static_cast<char>(a), static_cast<char>(b)});
    }
    // Bytes drawn mostly from GBK lead and trail ranges, so that pairs,
    // lone leads, leads before ASCII trails and the ends all occur.
    std::mt19937 rng(15);
    const std::string pool = "ab \t\n@~\x7F\x80\x81\xA3\xA1\xB0\xD6\xD0\xE9\xFE\xFF\x93\x94";
    for (int k = 0; k < 20000; ++k) {
      std::string s(rng() % 24, ' ');
      for (char& c : s) c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : pool[rng() % pool.size()];
      expectSame(s);
    }
  }
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// A text of every GBK character that ends in an ASCII mark or letter, each
// followed by that ASCII character on its own: the seam finds and folds only
// the ones that stand alone, as the text decoded to Unicode shows them.
TEST(CodePage, AsciiCharactersAreFoundAndFoldedOnlyWhereTheyStandAlone) {
  const auto& chars = test::GbkCharsWithAsciiTrails();
  ASSERT_EQ(chars.size(), 0x7Fu - 0x40u);  // every byte 0x40..0x7E has one
  for (const auto& c : chars) {
    SCOPED_TRACE(std::string(1, c.trail));
    const std::string text = c.bytes + c.trail + c.bytes;
    const std::u16string decoded = CodePageToUtf16(text, TCodePage::Gbk);
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[1], static_cast<char16_t>(static_cast<unsigned char>(c.trail)));
    EXPECT_EQ(FindAsciiChar(text, c.trail, TCodePage::Gbk), 2u);
    EXPECT_EQ(RFindAsciiChar(text, c.trail, TCodePage::Gbk), 2u);
    EXPECT_EQ(FindAsciiChar(text, c.trail, TCodePage::Gbk, 3), std::string::npos);
    EXPECT_EQ(CharLength(text, 0, TCodePage::Gbk), 2u);
    EXPECT_EQ(CharLength(text, 2, TCodePage::Gbk), 1u);
    std::string folded = text;
    FoldAsciiCase(folded, 0, TCodePage::Gbk);
    const char16_t up = (c.trail >= 'a' && c.trail <= 'z') ? static_cast<char16_t>(c.trail - 32) : decoded[1];
    EXPECT_EQ(CodePageToUtf16(folded, TCodePage::Gbk), (std::u16string{decoded[0], up, decoded[2]}));
  }
  // In Windows-1252 every byte is a character of its own.
  std::string w = "a_b\xE9x";
  EXPECT_EQ(RFindAsciiChar(w, '_', TCodePage::Windows1252), 1u);
  FoldAsciiCase(w, 0, TCodePage::Windows1252);
  EXPECT_EQ(w, "A_B\xE9X");
}

}  // namespace
}  // namespace korvelin
