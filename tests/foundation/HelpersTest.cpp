/*
 * Tests helpers that check index ranges, split the tokens to either side of a position in a
 * space-padded line, search and fill integer arrays, sort string lists by a comparator, and
 * convert numbers, names and text. Most tests are tables of inputs with the exact results
 * expected, error text included. Context splitting takes 1-based positions and writes into an
 * array it empties first. The sort tests pin exact orders, since equal items do not keep their
 * input order. The file tests work in a temporary folder that each test makes for itself.
 */
#include "foundation/Helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestUtil.h"

namespace korvelin {
namespace {

using test::TTempDir;

TEST(CheckRange, MessagesInOrderOfTheTests) {
  EXPECT_TRUE(CheckRange("TCorpus", 3, 0, 5));
  // Both bounds are inclusive, so index 0 passes in the range 0..0.
  EXPECT_TRUE(CheckRange("TCorpus", 0, 0, 0));
  // An empty collection fails the first test, naming upper then lower bound.
  EXPECT_KV_ERROR(CheckRange("TCorpus", 0, 0, -1),
                  "TCorpus Upper bound(-1) is smaller than lower bound(0)\xEF\xBC\x81");
  EXPECT_KV_ERROR(CheckRange("TStatistics", -1, 0, 5), "TStatistics Lower bound overflows!");
  EXPECT_KV_ERROR(CheckRange("TfrmMain", 6, 0, 5), "TfrmMain Upper bound overflows! (6>5)");
  // The index is not cut to 32 bits: 3000000000 appears in the message in full.
  EXPECT_KV_ERROR(CheckRange("X", 3000000000LL, 1, 2147483647LL), "X Upper bound overflows! (3000000000>2147483647)");
}

// Gives the tokens as a std::vector<std::string> so that EXPECT_EQ can compare and print them.
std::vector<std::string> Strings(const TStrArr& a) { return a; }

TEST(SplitContext, RightAndLeftStopAtTheLineEnds) {
  const std::string line = " a b c d ";
  TStrArr t;
  // From the first byte of "c" rightwards, more tokens asked than there are.
  EXPECT_EQ(SplitRightContext(6, 5, line, t, false), 9);
  EXPECT_EQ(Strings(t), (TStrArr{"c", "d"}));
  // From the last byte of "b" leftwards: nearest first.
  SplitLeftContext(4, 5, line, t, false);
  EXPECT_EQ(Strings(t), (TStrArr{"b", "a"}));
  SplitLeftContext(4, 1, line, t, false);
  EXPECT_EQ(Strings(t), (TStrArr{"b"}));
}

TEST(SplitContext, GuardsGiveNothing) {
  TStrArr t{"stale"};
  // Position 0 lies before a 1-based line and 9 lies past its three bytes. Each returns 0 and
  // empties the array, so stale tokens never survive a call.
  EXPECT_EQ(SplitRightContext(0, 3, " a ", t, false), 0);
  EXPECT_TRUE(t.empty());
  t = {"stale"};
  EXPECT_EQ(SplitRightContext(9, 3, " a ", t, false), 0);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(SplitLeftContext(2, 0, " a ", t, false), 0);
  // A line of blanks has no token to take, whatever the position.
  EXPECT_EQ(SplitLeftContext(1, 3, "   ", t, false), 0);
  EXPECT_TRUE(t.empty());
}

TEST(SplitContext, DittoTagsKeepMultiWordUnitsTogether) {
  const std::string line = " a_AT in_II31 spite_II32 of_II33 b_NN ";
  TStrArr t;
  // With the ditto flag on, the three words tagged II31, II32 and II33 count as one token, so five
  // asked give two tokens. With the flag off the same call gives four.
  SplitRightContext(6, 5, line, t, true);  // from the "i" of in_II31
  EXPECT_EQ(Strings(t), (TStrArr{"in_II31 spite_II32 of_II33", "b_NN"}));
  SplitRightContext(6, 5, line, t, false);
  EXPECT_EQ(Strings(t), (TStrArr{"in_II31", "spite_II32", "of_II33", "b_NN"}));

  // A hit on y: the left context starts at the last byte before its space.
  const std::string line2 = " x in_II31 spite_II32 of_II33 y ";
  const int32_t posY = static_cast<int32_t>(line2.find(" y ")) + 2;
  // Leftwards the unit still comes out in its reading order as one token, while separate tokens
  // come nearest first.
  SplitLeftContext(posY - 2, 5, line2, t, true);
  EXPECT_EQ(Strings(t), (TStrArr{"in_II31 spite_II32 of_II33", "x"}));
  SplitLeftContext(posY - 2, 5, line2, t, false);
  EXPECT_EQ(Strings(t), (TStrArr{"of_II33", "spite_II32", "in_II31", "x"}));
}

TEST(IntHelpers, FillRangeAndAppend) {
  TIntArr a{7, 8};
  FillRange(a, 0, 5);
  EXPECT_EQ(a, (TIntArr{7, 8}));  // a count of 0 leaves the array alone
  // The count comes before the start value: three values from 5 replace what the array held.
  FillRange(a, 3, 5);
  EXPECT_EQ(a, (TIntArr{5, 6, 7}));
  AppendInts(TIntArr{1, 2}, a);
  EXPECT_EQ(a, (TIntArr{5, 6, 7, 1, 2}));
}

TEST(FindPosition, LastElementNotGreater) {
  const TIntArr a{1, 5, 9};
  struct Case {
    int value, expected;
  } cases[] = {{2, 0}, {6, 1}, {10, 2}, {1, 0}, {5, 1}, {9, 2}, {0, 0}};
  // An exact hit gives its own index. 0 is below every element and still gives 0, the low end,
  // rather than a miss.
  for (const auto& c : cases) EXPECT_EQ(FindPosition(a, 0, 3, c.value), c.expected) << c.value;
  // An empty table reads nothing and gives the low end.
  EXPECT_EQ(FindPosition(nullptr, 0, 0, 5), 0);
  const TIntArr one{4};
  EXPECT_EQ(FindPosition(one, 0, 1, 2), 0);
  EXPECT_EQ(FindPosition(one, 0, 1, 7), 0);
}

TEST(SortStrList, NumberDescThenKeyAscending) {
  TStrList l;
  l.NameValueSeparator = '\n';
  // Each item is a key, a carriage return and a number. The '\n' separator then splits off the
  // item's first index as its value, and Names gives the part before it.
  for (const char* s : {"beta\r3\n0", "alpha\r3\n1", "Gamma\r10\n2", "delta\r1\n3", "Alpha\r3\n4"}) l.Add(s);
  SortStrList(l, CompareByNumberDesc);
  std::vector<std::string> keys;
  for (int i = 0; i < l.Count(); ++i) keys.emplace_back(l.Names(i));
  // Case-insensitive list: alpha and Alpha tie; their order is the quicksort's.
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0], "Gamma\r10");
  EXPECT_EQ(AsciiUpper(keys[1]), "ALPHA\r3");
  EXPECT_EQ(AsciiUpper(keys[2]), "ALPHA\r3");
  EXPECT_EQ(keys[3], "beta\r3");
  EXPECT_EQ(keys[4], "delta\r1");

  l.CaseSensitive = true;
  SortStrList(l, CompareByNumberDesc);
  EXPECT_EQ(std::string(l.Names(1)), "Alpha\r3");  // "A" < "a" byte-wise
  EXPECT_EQ(std::string(l.Names(2)), "alpha\r3");
}

TEST(SortStrList, EqualItemsEndInTheProceduresOrder) {
  // Three equal keys: the first pass swaps the ends and leaves the middle.
  TStrList l;
  for (const char* s : {"a=3", "a=1", "a=2"}) l.Add(s);
  // Compares names only, so all three items tie.
  SortStrList(l, [](const TStrList& list, int i, int j) {
    return CompareStrings(list.Names(i), list.Names(j), list.CaseSensitive);
  });
  // The sort does not keep equal items in input order, so the exact permutation it makes is pinned
  // here.
  EXPECT_EQ(l.Items(), (std::vector<std::string>{"a=2", "a=1", "a=3"}));
}

TEST(SortStrList, NameValueAndTheSortedFlag) {
  TStrList l;
  for (const char* s : {"b=1", "a=2", "a=10", "B=0"}) l.Add(s);
  l.Sorted = true;
  SortStrList(l, CompareByNameValue);
  EXPECT_EQ(l[0], "b=1");  // a sorted list is left alone
  l.Sorted = false;
  SortStrList(l, CompareByNameValue);
  // Values compare as strings: "10" before "2".
  EXPECT_EQ(l.Items(), (std::vector<std::string>{"a=10", "a=2", "B=0", "b=1"}));
}

TEST(SortStrList, BadNumberRaisesAndLargeListsSort) {
  TStrList bad;
  bad.NameValueSeparator = '\n';
  bad.Add("x\rtwelve\n0");
  bad.Add("y\r3\n1");
  EXPECT_KV_ERROR(SortStrList(bad, CompareByNumberDesc), "'twelve' is not a valid integer value");

  TStrList big;
  big.NameValueSeparator = '\n';
  // (i * 7919) % 1000 spreads the numbers over 0..999, and the 97 keys repeat, so equal numbers
  // with equal keys are common.
  for (int i = 0; i < 20000; ++i) big.Add("k" + std::to_string(i % 97) + "\r" + std::to_string((i * 7919) % 1000) + "\n" + std::to_string(i));
  SortStrList(big, CompareByNumberDesc);
  // Checking each neighbouring pair is enough, because an order that holds pairwise holds for the
  // whole list.
  for (int i = 1; i < big.Count(); ++i) ASSERT_LE(CompareByNumberDesc(big, i - 1, i), 0) << i;
}

TEST(SmallHelpers, NamesSpacesCodes) {
  struct Case {
    const char *in, *out;
  } names[] = {{"a.b.txt", "a.b"}, {"notes", "notes"}, {".txt", ""}, {"  x.txt ", "x"}};
  for (const auto& c : names) EXPECT_EQ(StripExtension(c.in), c.out) << c.in;
  // Every blank goes, including those between GBK characters.
  EXPECT_EQ(RemoveSpaces("  \xD6\xD0 \xB9\xFA  a b "), "\xD6\xD0\xB9\xFA" "ab");
  EXPECT_EQ(MirrorSide(0), 2);
  EXPECT_EQ(MirrorSide(2), 0);
  EXPECT_EQ(MirrorSide(1), 1);
  const int kinds[] = {1, 2, 3, 4, 5, 5};
  // Data types 4 and 5 share term kind 5.
  for (uint8_t d = 0; d < 6; ++d) EXPECT_EQ(TermKindOfDataType(d), kinds[d]);
  // Control bytes such as \x01 are trimmed along with blanks.
  EXPECT_EQ(Trim("\t\x01 a b \r\n"), "a b");
  EXPECT_EQ(StrToInt("-42"), -42);
  EXPECT_KV_ERROR(StrToInt(""), "'' is not a valid integer value");
  // The edges of the two ranges.
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
  EXPECT_KV_ERROR(StrToInt("2147483648"), "'2147483648' is not a valid integer value");
  EXPECT_EQ(StrToInt64("2147483648"), 2147483648LL);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_KV_ERROR(StrToInt64("9223372036854775808"), "'9223372036854775808' is not a valid integer value");
  EXPECT_KV_ERROR(StrToInt64("12x"), "'12x' is not a valid integer value");
}

TEST(FileHelpers, DeleteFolderAndFilesByExtension) {
  TTempDir dir;
  dir.Write("keep.txt", "x");
  dir.Write("conc.htm", "x");
  dir.Write("para.HTM", "x");
  dir.Write("page.html", "x");
  // The extension matches without regard to case: "para.HTM" goes. It must match whole, so
  // "page.html" stays and the count is 2.
  EXPECT_EQ(DeleteFilesByExt(dir.path() + "/", "htm"), 2);
  EXPECT_TRUE(std::filesystem::exists(dir / "keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "page.html"));
  EXPECT_FALSE(std::filesystem::exists(dir / "conc.htm"));

  // A tree whose paths are longer than 255 bytes goes as a whole.
  std::string deep = "tmp";
  // Twelve levels of 31 bytes each make the path exceed 255 bytes.
  for (int i = 0; i < 12; ++i) deep += "/" + std::string(30, static_cast<char>('a' + i));
  dir.Write(deep + "/f.jpg", "x");
  ASSERT_GT((dir / deep).size(), 255u);
  EXPECT_TRUE(DeleteFolder(dir / "tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp"));
}

TEST(Utf8, ValidityAndCutsAtCharacterBoundaries) {
  struct Case {
    std::string text;
    bool valid;
    size_t badAt;
  } cases[] = {
      {"plain", true, 0},
      {"caf\xC3\xA9 \xE7\xBA\xA2 \xF0\x9F\x98\x80", true, 0},  // 2, 3 and 4 bytes
      {"caf\xE9", false, 3},                                 // Windows-1252
      {"\xBA\xEC\xC2\xA5", false, 0},                        // GBK
      {"a\xC0\xAF", false, 1},                               // overlong "/"
      {"a\xED\xA0\x80", false, 1},                           // a surrogate
      {"\xF4\x90\x80\x80", false, 0},                        // past U+10FFFF
      {"ab\xE7\xBA", false, 2},                              // cut short
  };
  for (const auto& c : cases) {
    size_t at = 0;
    EXPECT_EQ(IsValidUtf8(c.text, &at), c.valid) << c.text;
    if (!c.valid) {
      // The offset is that of the first byte of the bad sequence. For "ab" followed by a cut
      // three-byte character it is 2.
      EXPECT_EQ(at, c.badAt) << c.text;
    }
  }
  EXPECT_EQ(CutForMessage("short", 200), "short");
  EXPECT_EQ(CutForMessage(std::string(300, 'a')), std::string(200, 'a') + "...");
  // Two-byte characters: the cut never splits one.
  std::string e;
  for (int i = 0; i < 150; ++i) e += "\xC3\xA9";
  // After "x", 199 bytes fit into 200, but that would split a two-byte character. The cut takes
  // 198 bytes of e, 99 characters, and the result is 199 bytes before "...".
  EXPECT_EQ(CutForMessage("x" + e, 200), "x" + e.substr(0, 198) + "...");
}

TEST(FileNames, EscapedForTabSeparatedOutputAndConvertedToTheCodePage) {
  // Tab, CR, LF and the backslash itself become two-character escapes, so a field never breaks a
  // tab-separated row.
  EXPECT_EQ(EscapeTabField("a\tb\r\nc\\d"), "a\\tb\\r\\nc\\\\d");
  EXPECT_EQ(EscapeTabField("plain name"), "plain name");
  struct Case {
    std::string name;
    TCodePage cp;
    std::string text, page;
  } cases[] = {
      {"\xE7\xBA\xA2\xE6\xA5\xBC\xE6\xA2\xA6", TCodePage::Gbk, "\xBA\xEC\xC2\xA5\xC3\xCE", "\xBA\xEC\xC2\xA5\xC3\xCE"},
      {"\xE7\xBA\xA2&\xF0\x9F\x98\x80", TCodePage::Gbk, "\xBA\xEC&?", "\xBA\xEC&amp;&#128512;"},
      {"caf\xC3\xA9 \xE2\x98\x83<", TCodePage::Windows1252, "caf\xE9 ?<", "caf\xE9 &#9731;&lt;"},
      // Not UTF-8: kept as the bytes they are.
      {"\xBA\xEC", TCodePage::Gbk, "\xBA\xEC", "\xBA\xEC"},
  };
  for (const auto& c : cases) {
    // In text form a character the code page cannot hold becomes "?". In page form it becomes a
    // decimal character reference, and "&" and "<" become entities. A name that is not valid UTF-8
    // keeps its bytes in both forms.
    EXPECT_EQ(FileNameInCodePage(c.name, c.cp, false), c.text) << c.name;
    EXPECT_EQ(FileNameInCodePage(c.name, c.cp, true), c.page) << c.name;
  }
}

}  // namespace
}  // namespace korvelin
