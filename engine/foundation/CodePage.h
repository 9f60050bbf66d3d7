#pragma once
// Conversion between a corpus code page and Unicode. Corpus text stays bytes
// in its code page inside the engine; only the front ends convert, to show
// text in widgets and to hand typed text to the engine. GBK (code page 936)
// serves Chinese corpora, Windows-1252 every other corpus. Conversions never
// raise: bytes that are not valid in the code page become U+FFFD, and
// characters the code page cannot hold become "?".
#include <string>
#include <string_view>

namespace korvelin {

enum class TCodePage { Gbk, Windows1252 };

inline TCodePage CodePageFor(bool chinese) { return chinese ? TCodePage::Gbk : TCodePage::Windows1252; }
// The name a browser or iconv knows the code page by.
const char* CodePageName(TCodePage cp);

std::string CodePageToUtf8(std::string_view bytes, TCodePage cp);
// Appends what CodePageToUtf8 gives for bytes to out, from tables of every
// character's UTF-8 (made once per code page), without allocating: for text
// written a million rows at a time.
void AppendUtf8(std::string& out, std::string_view bytes, TCodePage cp);
std::string Utf8ToCodePage(std::string_view utf8, TCodePage cp);
std::u16string CodePageToUtf16(std::string_view bytes, TCodePage cp);
std::string Utf16ToCodePage(std::u16string_view text, TCodePage cp);

// For GBK: the byte length (1 or 2) of the character that starts at s[i] when
// it is a valid character, or 0 when the byte there starts no valid character.
int GbkCharLength(std::string_view s, size_t i);

// The questions code outside this module asks about corpus text, which must
// never be answered by looking at single bytes: the second byte of a GBK
// character can be "_", "|", "[", "\\" or an ASCII letter. Positions are byte
// offsets that stand on a character boundary (0 always does).

// The byte length of the character that starts at s[i], at least 1: a byte
// that starts no valid character is a character of its own.
inline size_t CharLength(std::string_view s, size_t i, TCodePage cp) {
  if (cp != TCodePage::Gbk || static_cast<unsigned char>(s[i]) < 0x81) return 1;
  return GbkCharLength(s, i) == 2 ? 2 : 1;
}
// The byte length of the character that starts at s[i] when the bytes there
// are a valid character of the code page, or 0 when they are not.
inline size_t ValidCharLength(std::string_view s, size_t i, TCodePage cp) {
  if (cp != TCodePage::Gbk || static_cast<unsigned char>(s[i]) < 0x80) return 1;
  return static_cast<size_t>(GbkCharLength(s, i));
}
// Where the ASCII character c stands as a character of its own in s, at or
// after from; npos when nowhere.
size_t FindAsciiChar(std::string_view s, char c, TCodePage cp, size_t from = 0);
// The last place where it does; npos when nowhere.
size_t RFindAsciiChar(std::string_view s, char c, TCodePage cp);
// Upper-cases, from byte from on, the ASCII letters that are characters of
// their own (never the second byte of a GBK character).
void FoldAsciiCase(std::string& s, size_t from, TCodePage cp);

}  // namespace korvelin
