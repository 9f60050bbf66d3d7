// korvelin-cli and text: queries and list files typed as UTF-8, file names
// as the file system has them, messages as UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CliRun.h"
#include "CorpusUtil.h"
#include "TestUtil.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "foundation/StrList.h"
#include "query/Search.h"

namespace korvelin {
namespace {

using test::Cli;
using test::Quote;
using test::TRun;
using test::TTempDir;

// An English corpus (Windows-1252) whose file names hold a character the
// code page has (é), one it lacks (the snowman, U+2603) and a tab.
struct TNamedCorpus {
  TTempDir tmp;
  std::string folder = tmp / "corpus";
  const std::string snowmanName = "caf\xC3\xA9 \xE2\x98\x83";
  const std::string tabName = "tab\there";
  TNamedCorpus() {
    tmp.Write("corpus/" + snowmanName + ".txt", "un caf\xE9 noir\r\n");
    tmp.Write("corpus/" + tabName + ".txt", "deux caf\xE9s et un caf\xE9\r\n");
  }
  TRun Run(const std::string& args) { return Cli(args, tmp); }
};

TEST(CliText, FileNamesAsTheFileSystemHasThemAndInTheCodePage) {
  TNamedCorpus c;
  const std::string query = Quote("caf\xC3\xA9");  // typed as UTF-8
  TRun r = c.Run("search " + Quote(c.folder) + " " + query);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList lines = test::Lines(r.out);
  ASSERT_EQ(lines.Count(), 2) << r.out;
  // Files in name order: "caf..." before "tab...".
  EXPECT_EQ(test::Fields(lines[0])[1], c.snowmanName);
  EXPECT_EQ(test::Fields(lines[0])[5], "caf\xC3\xA9");
  EXPECT_EQ(test::Fields(lines[1])[1], "tab\\there");  // a tab in a name is escaped

  // Raw bytes: the saved file's forms, "?" for what the code page lacks.
  TRun raw = c.Run("search " + Quote(c.folder) + " " + query + " --raw-bytes");
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(test::Fields(test::Lines(raw.out)[0])[1], "caf\xE9 ?");
  EXPECT_EQ(test::Fields(test::Lines(raw.out)[0])[5], "caf\xE9");

  // The saved file and the stream with raw bytes are the same bytes.
  const std::string saved = c.tmp / "saved.txt";
  ASSERT_EQ(c.Run("conc " + Quote(c.folder) + " " + query + " --save " + Quote(saved)).status, 0);
  const std::string bytes = test::ReadAll(saved);
  EXPECT_EQ(bytes.rfind("1\tcaf\xE9 ?\tun\t caf\xE9 \tnoir\r\n2\ttab\\there\t", 0), 0u) << bytes;
  TRun stream = c.Run("conc " + Quote(c.folder) + " " + query + " --raw-bytes");
  EXPECT_EQ(stream.out, bytes);
  // The UTF-8 stream shows the names as they are.
  TRun utf8 = c.Run("conc " + Quote(c.folder) + " " + query);
  EXPECT_EQ(utf8.out.rfind("1\t" + c.snowmanName + "\tun\t caf\xC3\xA9 \tnoir\r\n2\ttab\\there\t", 0), 0u) << utf8.out;

  // Pages: character references for what the code page lacks.
  const std::string page = c.tmp / "conc.htm";
  ASSERT_EQ(c.Run("conc " + Quote(c.folder) + " " + query + " --html " + Quote(page)).status, 0);
  EXPECT_NE(test::ReadAll(page).find(">caf\xE9 &#9731;</a>"), std::string::npos) << test::ReadAll(page);
}

TEST(CliText, ListsAreReadAsUtf8UnlessInTheCodePage) {
  TNamedCorpus c;
  const std::string utf8List = c.tmp.Write("utf8.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\r\nnoir\r\n");  // with a BOM
  const std::string cpList = c.tmp.Write("cp.txt", "caf\xE9\r\nnoir\r\n");
  const std::string lemmas = c.tmp.Write("lemmas.txt", "caf\xC3\xA9s=caf\xC3\xA9\n");
  struct Case {
    std::string options;
    int hits;  // -1: refused
    std::string message;
  } cases[] = {
      {"--batch " + Quote(utf8List), 3, ""},
      {"--batch " + Quote(cpList) + " --lists-in-code-page", 3, ""},
      {"--batch " + Quote(cpList),
       -1, "--batch \"" + cpList + "\": line 1 is not valid UTF-8 (give --lists-in-code-page for a list in the "
           "corpus code page, windows-1252)"},
      {"--batch " + Quote(utf8List) + " --lists-in-code-page", 1, ""},  // only noir: the bytes differ
      {Quote("@caf\xC3\xA9") + " --lemma-list " + Quote(lemmas), 3, ""},  // café and its form cafés
      {"the --lemma-list " + Quote(cpList + "x"), -1, "--lemma-list: Cannot open file"},
      {"the --pos-list " + Quote(cpList), -1, "--pos-list \"" + cpList + "\": line 1 is not valid UTF-8"},
  };
  for (const auto& tc : cases) {
    TRun r = c.Run("search " + Quote(c.folder) + " " + tc.options);
    if (tc.hits < 0) {
      EXPECT_EQ(r.status, 1) << tc.options;
      EXPECT_NE(r.err.find(tc.message), std::string::npos) << tc.options << ": " << r.err;
      continue;
    }
    ASSERT_EQ(r.status, 0) << tc.options << ": " << r.err;
    EXPECT_EQ(test::Lines(r.out).Count(), tc.hits) << tc.options;
    EXPECT_EQ(r.err, std::to_string(tc.hits) + " hit(s)\n");
  }
}

TEST(CliText, TextTheCodePageCannotTakeIsRefused) {
  TNamedCorpus c;
  const std::string snowmen = c.tmp.Write("snow.txt", "noir\n\xE2\x98\x83\n");
  struct Case {
    std::string args, message;
  } cases[] = {
      {Quote("caf\xE9"), "QUERY is not valid UTF-8"},
      {Quote("\xE2\x98\x83"), "QUERY holds \"\xE2\x98\x83\", which the corpus code page (windows-1252) lacks"},
      {"--batch " + Quote(snowmen),
       "--batch \"" + snowmen + "\": line 2 holds \"\xE2\x98\x83\", which the corpus code page (windows-1252) lacks"},
  };
  for (const auto& tc : cases) {
    TRun r = c.Run("search " + Quote(c.folder) + " " + tc.args);
    EXPECT_EQ(r.status, 1) << tc.args;
    EXPECT_EQ(r.err, "korvelin-cli: " + tc.message + "\n");
  }
  TRun f = c.Run("conc " + Quote(c.folder) + " noir --filter " + Quote("\xE2\x98\x83"));
  EXPECT_EQ(f.err, "korvelin-cli: --filter holds \"\xE2\x98\x83\", which the corpus code page (windows-1252) lacks\n");
}

TEST(CliText, MessagesAreUtf8AndQuotePatternsCut) {
  TTempDir tmp;
  const std::string samples = std::string(KV_SOURCE_DIR) + "/samples";
  // A GBK pattern in an error message comes out as UTF-8.
  TRun zh = Cli("search " + Quote(samples + "/zh") + " " + Quote("(\xE5\xAE\x9D\xE7\x8E\x89"), tmp);
  EXPECT_EQ(zh.status, 1);
  EXPECT_TRUE(IsValidUtf8(zh.err)) << zh.err;
  EXPECT_NE(zh.err.find("\xE5\xAE\x9D \xE7\x8E\x89"), std::string::npos) << zh.err;  // spaced out per character

  // A pattern of 1,000 two-byte characters is quoted by its first 200 bytes.
  std::string longQuery = "(";
  for (int i = 0; i < 1000; ++i) longQuery += "\xC3\xA9";
  TRun en = Cli("search " + Quote(samples + "/en") + " " + Quote(longQuery) + " --no-smart", tmp);
  EXPECT_EQ(en.status, 1);
  EXPECT_TRUE(IsValidUtf8(en.err)) << en.err;
  const size_t open = en.err.find('"'), close = en.err.find("...\"", open);
  ASSERT_NE(close, std::string::npos) << en.err;
  EXPECT_LE(close - open - 1, 200u);
  EXPECT_GE(close - open - 1, 198u);
  EXPECT_LT(en.err.size(), 400u);
}

// The rows of search, byte for byte, against the same rows made by another
// route: the engine's hits over the corpus loaded here, numbers by
// std::to_string, text through the converter itself, each row built as a
// string of its own. English (Windows-1252 marks and letters in the
// contexts) and raw Chinese, as UTF-8 and as raw bytes, with enough rows to
// fill the output buffer many times, on one thread and on three.
TEST(CliText, SearchRowsEqualTheHitsWrittenOneByOne) {
  TTempDir tmp;
  const std::string samples = std::string(KV_SOURCE_DIR) + "/samples";
  struct Case {
    std::string folder, query;  // the query is a regular expression, typed as UTF-8
  } cases[] = {{samples + "/en", "the"}, {samples + "/en", "\\S*[\\x80-\\xFF]\\S*"}, {samples + "/zh", "\xE7\x8E\x89"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.query);
    auto corpus = test::LoadFolder(c.folder, true);
    const TCodePage cp = corpus->CodePage();
    TSeggedSearchOper search(corpus.get());
    search.Search(QueryForCorpus(*corpus, Utf8ToCodePage(c.query, cp)));
    ASSERT_GT(search.HitCount(), 100);
    const TSpanArr spans = search.GetSpans(5, 5);
    for (const bool raw : {false, true}) {
      auto text = [&](std::string_view bytes) { return raw ? std::string(bytes) : CodePageToUtf8(bytes, cp); };
      std::string want;
      for (int32_t i = 0; i < search.HitCount(); ++i) {
        const THit& h = search.Hit(i);
        const std::string& name = corpus->GetFileInfo(h.FileIndex).Name;
        want += std::to_string(i + 1) + "\t" + EscapeTabField(raw ? FileNameInCodePage(name, cp, false) : name) + "\t" +
                std::to_string(corpus->LineNumber(h.FileIndex, h.LineIndex)) + "\t" + std::to_string(h.Pos) + "\t" +
                std::to_string(h.Len) + "\t" + text(search.HitMatch(i)) + "\t" + text(spans.Left(i).Joined()) +
                "\t" + text(spans.Right(i).Joined()) + "\n";
      }
      for (const char* threads : {"1", "3"}) {
        TRun r = Cli("--threads " + std::string(threads) + " search " + Quote(c.folder) + " " + Quote(c.query) +
                         " --no-smart" + (raw ? " --raw-bytes" : ""),
                     tmp);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, std::to_string(search.HitCount()) + " hit(s)\n");
        EXPECT_TRUE(r.out == want) << "rows differ with " << threads << " thread(s)" << (raw ? " (raw bytes)" : "");
      }
    }
  }
}

}  // namespace
}  // namespace korvelin
