// korvelin-cli run as a user runs it: output, messages and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "TestUtil.h"
#include "foundation/CodePage.h"
#include "foundation/Helpers.h"
#include "foundation/HtmlPage.h"
#include "foundation/StrList.h"

namespace korvelin {
namespace {

using test::Cli;
using test::ReplaceTabs;
using test::TRun;
using test::TTempDir;

const std::string kSamples = std::string(KV_SOURCE_DIR) + "/samples";

TEST(Cli, InfoDescribesTheSampleCorpora) {
  TTempDir tmp;
  TRun en = Cli("info '" + kSamples + "/en'", tmp);
  ASSERT_EQ(en.status, 0) << en.err;
  EXPECT_NE(en.out.find("Files:\t3\n"), std::string::npos) << en.out;
  EXPECT_NE(en.out.find("Chinese:\tno\n"), std::string::npos);
  EXPECT_NE(en.out.find("Tagged:\tno\n"), std::string::npos);
  TRun zh = Cli("info '" + kSamples + "/zh' --lines", tmp);
  ASSERT_EQ(zh.status, 0) << zh.err;
  EXPECT_NE(zh.out.find("Chinese:\tyes\n"), std::string::npos);
  // The first prepared line, one character to a token, written as UTF-8.
  EXPECT_NE(zh.out.find("\xE7\xAC\xAC \xE4\xB8\x80 \xE5\x9B\x9E"), std::string::npos);
}

// A listed file that is gone by the time it is read (here a link to
// nothing) is named, not passed over in silence; ".TXT" is a corpus file.
TEST(Cli, InfoNamesTheFilesItSkipped) {
  TTempDir tmp;
  tmp.Write("c/A.TXT", "one two three four\n");
  ASSERT_EQ(::symlink((tmp / "c/none.txt").c_str(), (tmp / "c/b.txt").c_str()), 0);
  TRun run = Cli("info '" + (tmp / "c") + "'", tmp);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Files:\t1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Skipped:\t" + (tmp / "c/b.txt") + "\n"), std::string::npos) << run.out;
}

TEST(Cli, SearchPrintsOneHitPerLineAndTheCountOnStderr) {
  TTempDir tmp;
  TRun r = Cli("search '" + kSamples + "/en' 'Cheshire Cat' --spans 2,1", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  TStrList lines;
  lines.SetText(r.out);
  ASSERT_GT(lines.Count(), 2);
  EXPECT_EQ(r.err, std::to_string(lines.Count()) + " hit(s)\n");
  TStrList fields;
  fields.SetText(ReplaceTabs(lines[0]));
  ASSERT_EQ(fields.Count(), 8) << lines[0];
  EXPECT_EQ(fields[0], "1");  // hits are numbered from 1, as conc numbers rows
  EXPECT_EQ(fields[1], "Carroll_Lewis_Alice_s_Adventures_in_Wonderland");
  EXPECT_EQ(AsciiUpper(fields[5]), "CHESHIRE CAT");  // case is ignored by default
  EXPECT_LE(std::count(fields[6].begin(), fields[6].end(), ' '), 1);  // at most two tokens
  EXPECT_EQ(fields[7].find(' '), std::string::npos);                   // one token

  TRun zh = Cli("search '" + kSamples + "/zh' '\xE5\xAE\x9D\xE7\x8E\x89'", tmp);  // two characters, typed together
  ASSERT_EQ(zh.status, 0) << zh.err;
  EXPECT_NE(zh.out.find("\t\xE5\xAE\x9D \xE7\x8E\x89\t"), std::string::npos);
}

TEST(Cli, ErrorsGoToStderrWithStatusOne) {
  TTempDir tmp;
  struct Case {
    std::string args, message;
    int status;
  } cases[] = {
      {"info '" + tmp.path() + "'", "No corpus file was found in the selected folder!\n", 1},
      {"search '" + kSamples + "/en' '(the'", "Invalid regular expression", 1},
      {"search '" + kSamples + "/en' 'the #NOUN'", "#NOUN needs a POS-category list: --pos-list FILE\n", 1},
      {"search '" + tmp.path() + "/missing' the", "folder \"" + tmp.path() + "/missing\" does not exist\n", 1},
      {"search '" + kSamples + "/en' the --format segmented", "segmented is offered for Chinese corpora only", 2},
      {"nonsense", "unknown command \"nonsense\"", 2},
      {"search '" + kSamples + "/en' the --spans 11,1", "--spans needs two whole numbers from 0 to 10", 2},
      {"", "give a command", 2},
  };
  for (const auto& c : cases) {
    TRun r = Cli(c.args, tmp);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
    // One line each; a usage error points at the help instead of printing it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("korvelin-cli: ", 0), 0u) << r.err;
    if (c.status == 2) {
      EXPECT_NE(r.err.find("(see korvelin-cli --help)\n"), std::string::npos) << r.err;
    }
  }
}

TEST(Cli, HitsCarryTheLineNumbersOfTheirFile) {
  TTempDir tmp;
  // LF, blank lines, CR LF, a lone CR, a line left empty once "<s>" is gone.
  const std::string text = "a\n\n   \nb x\r\nc\rx d\n<s></s>\nd x x\n";
  tmp.Write("corpus/f.txt", text);
  TRun r = Cli("search " + test::Quote(tmp / "corpus") + " x --no-smart", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  // Recount: the numbers of the lines that hold the token x, one per x.
  std::vector<std::string> expected;
  int number = 0;
  for (size_t i = 0; i < text.size();) {
    size_t end = text.find_first_of("\r\n", i);
    const std::string line = text.substr(i, end - i);
    ++number;
    for (size_t p = 0; (p = (" " + line + " ").find(" x ", p)) != std::string::npos; ++p)
      expected.push_back(std::to_string(number));
    i = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  const TStrList lines = test::Lines(r.out);
  ASSERT_EQ(lines.Count(), static_cast<int>(expected.size())) << r.out;
  for (int k = 0; k < lines.Count(); ++k) {
    const auto f = test::Fields(lines[k]);
    ASSERT_EQ(f.size(), 8u) << lines[k];
    EXPECT_EQ(f[0], std::to_string(k + 1));
    EXPECT_EQ(f[2], expected[static_cast<size_t>(k)]) << lines[k];
  }
}

TEST(Cli, InfoTakesTheLanguageAndFormatCorrections) {
  TTempDir tmp;
  struct Case {
    std::string options, expect;
    int status;
  } cases[] = {
      {"", "Chinese:\tno\nSegmented:\tyes\nTagged:\tno\n", 0},  // English text is spaced
      {"--format tagged", "Tagged:\tyes\n", 0},
      {"--language chinese --format segmented", "Chinese:\tyes\nSegmented:\tyes\nTagged:\tno\n", 0},
      {"--format segmented", "--format segmented is offered for Chinese corpora only", 2},
      {"--language klingon", "--language is english or chinese", 2},
  };
  for (const auto& c : cases) {
    TRun r = Cli("info '" + kSamples + "/en' " + c.options, tmp);
    EXPECT_EQ(r.status, c.status) << c.options << ": " << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.expect), std::string::npos) << c.options << ": " << r.out << r.err;
  }
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

TEST(CliConc, SortsFiltersAndWritesTheSavedText) {
  TTempDir tmp;
  TRun r = Cli("conc '" + kSamples + "/en' 'Cheshire Cat' --sort R1:word,L1:word --spans 3,3", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  TStrList lines;
  lines.SetText(r.out);
  ASSERT_GT(lines.Count(), 3);
  std::string previous;
  for (int i = 0; i < lines.Count(); ++i) {
    TStrList f;
    f.SetText(ReplaceTabs(lines[i]));
    ASSERT_EQ(f.Count(), 5) << lines[i];
    EXPECT_EQ(f[0], std::to_string(i + 1));  // row numbers in the sorted order
    EXPECT_EQ(AsciiUpper(f[3]), " CHESHIRE CAT ");
    // The first right token decides the order (case ignored).
    const std::string r1 = AsciiUpper(f[4].substr(0, f[4].find(' ')));
    EXPECT_LE(previous, r1) << lines[i];
    previous = r1;
  }

  TRun kept = Cli("conc '" + kSamples + "/en' 'Cat' --filter Cheshire --scope left", tmp);
  TRun dropped = Cli("conc '" + kSamples + "/en' 'Cat' --filter Cheshire --scope left --exclude", tmp);
  TRun all = Cli("conc '" + kSamples + "/en' 'Cat'", tmp);
  ASSERT_EQ(kept.status, 0) << kept.err;
  TStrList a, k, d;
  a.SetText(all.out);
  k.SetText(kept.out);
  d.SetText(dropped.out);
  EXPECT_GT(k.Count(), 0);
  EXPECT_EQ(k.Count() + d.Count(), a.Count());

  const std::string saved = tmp / "conc.txt";
  TRun s = Cli("conc '" + kSamples + "/en' 'Cheshire Cat' --save '" + saved + "'", tmp);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_TRUE(s.out.empty());
  const std::string bytes = test::ReadAll(saved);
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);  // CR LF lines
}

TEST(CliConc, PagesAndParagraphs) {
  TTempDir tmp;
  const std::string page = tmp / "conc.htm";
  TRun r = Cli("conc '" + kSamples + "/en' Alice --html '" + page + "' --page 2", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = test::ReadAll(page);
  EXPECT_NE(html.find("<title>concordance (101-200/"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"n\">101.\t</td>"), std::string::npos);
  const std::string para = tmp / "para.htm";
  TRun p = Cli("conc '" + kSamples + "/en' Alice --paragraph 5 --html '" + para + "'", tmp);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(test::ReadAll(para).find("<div class=\"p\">"), std::string::npos);

  struct Case {
    std::string args, message;
    int status;
  } errors[] = {
      {"conc '" + kSamples + "/en' Alice --filter zzzzqq", "no hit passes --filter", 1},
      {"conc '" + kSamples + "/en' Alice --sort R1:category", "--sort by category needs a POS-category list: --pos-list FILE", 1},
      {"conc '" + kSamples + "/en' Alice --exclude", "--exclude needs --filter EXPR", 2},
      {"conc '" + kSamples + "/en' Alice --sort X1", "unknown sort position", 2},
      {"conc '" + kSamples + "/en' Alice --paragraph 1", "--paragraph needs --html FILE", 2},
      {"conc '" + kSamples + "/en' Alice --paragraph 0 --html '" + para + "'", "--paragraph needs a whole number", 2},
  };
  for (const auto& c : errors) {
    TRun e = Cli(c.args, tmp);
    EXPECT_EQ(e.status, c.status) << c.args;
    EXPECT_NE(e.err.find(c.message), std::string::npos) << c.args << ": " << e.err;
  }
}

TEST(CliConc, ParagraphAndPageNumbersAreThoseOfTheOutput) {
  TTempDir tmp;
  const std::string corpus = test::Quote(kSamples + "/en");
  const std::string sorted = "conc " + corpus + " Alice --sort R1:word,L1:word --spans 5,5";
  TRun r = Cli(sorted, tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const TStrList rows = test::Lines(r.out);
  ASSERT_GT(rows.Count(), 150);

  // Row n of the sorted output is the hit its paragraph page shows: the node
  // with the row's right context after it (the page is in the code page).
  const std::string para = tmp / "para.htm";
  for (const int n : {1, 7, rows.Count()}) {
    TRun p = Cli(sorted + " --paragraph " + std::to_string(n) + " --html " + test::Quote(para), tmp);
    ASSERT_EQ(p.status, 0) << p.err;
    const auto f = test::Fields(rows[n - 1]);
    ASSERT_EQ(f.size(), 5u);
    const std::string page = CodePageToUtf8(test::ReadAll(para), TCodePage::Windows1252);
    const std::string node = std::string(Trim(f[3]));
    const std::string r1 = f[4].substr(0, f[4].find(' '));
    EXPECT_NE(page.find("<div class=\"f\">" + f[1] + "</div>"), std::string::npos) << n;
    EXPECT_NE(page.find("<span>" + node + " </span>" + HtmlEscape(r1)), std::string::npos) << n << ": " << rows[n - 1];
  }

  // Past the end: the messages give the counts of the output.
  const int pages = (rows.Count() + 99) / 100;
  struct Case {
    std::string options, message;
  } cases[] = {
      {"--paragraph " + std::to_string(rows.Count() + 1) + " --html " + test::Quote(para),
       "hit " + std::to_string(rows.Count() + 1) + " does not exist: there are " + std::to_string(rows.Count()) + "\n"},
      {"--page " + std::to_string(pages + 1) + " --html " + test::Quote(tmp / "c.htm"),
       "page " + std::to_string(pages + 1) + " does not exist: there are " + std::to_string(pages) +
           " pages of 100 rows\n"},
  };
  for (const auto& c : cases) {
    TRun e = Cli(sorted + " " + c.options, tmp);
    EXPECT_EQ(e.status, 1) << c.options;
    EXPECT_EQ(e.err, "korvelin-cli: " + c.message) << c.options;
  }
  TRun last = Cli(sorted + " --page " + std::to_string(pages) + " --html " + test::Quote(tmp / "c.htm"), tmp);
  EXPECT_EQ(last.status, 0) << last.err;
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// The English samples hold one paragraph per line (samples/reflow.py made
// them so): two non-blank lines follow each other only in verse, lists and
// headings, which are indented. Loading keeps every non-blank line, so the
// prepared lines that `info --lines` prints are as many as the non-blank
// lines counted here. They hold no underscore: the format is detected from
// one line picked at random, and a long line with three underscores would
// now and then make the samples load as tagged text.
TEST(Samples, EnglishTextsHoldOneParagraphPerLineAndLoadWhole) {
  int nonBlank = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples + "/en")) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = test::ReadAll(entry.path().string());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << name << ": the last line ends in CR LF";
    EXPECT_EQ(bytes.find('_'), std::string::npos) << name;
    auto blank = [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; };
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << name << ":" << i + 1;
      if (blank(lines[i])) continue;
      ++nonBlank;
      if (i + 1 < lines.size() && !blank(lines[i + 1])) {
        EXPECT_TRUE(lines[i][0] == ' ' && lines[i + 1][0] == ' ') << name << ":" << i + 1 << " is hard-wrapped";
      }
    }
  }
  TTempDir tmp;
  TRun r = Cli("info '" + kSamples + "/en' --lines", tmp);
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t text = r.out.find('\n', r.out.find("Tokens without punctuation:"));
  ASSERT_NE(text, std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin() + static_cast<std::ptrdiff_t>(text) + 1, r.out.end(), '\n'), nonBlank);
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// Standard output is written directly (no temporary copy of the output lies
// about in the temporary folder); a saved file keeps its permissions and its
// links; a page names its character set and carries its style sheet unless it
// is written into the program folder beside sys/.
TEST(CliConc, OutputGoesWhereItIsSent) {
  TTempDir tmp, tmpFolder;
  const char* tmpdirWas = std::getenv("TMPDIR");
  const std::string tmpdirOld = tmpdirWas ? tmpdirWas : "";
  ::setenv("TMPDIR", tmpFolder.path().c_str(), 1);
  const std::string en = "conc '" + kSamples + "/en' 'Cheshire Cat' ";
  TRun shown = Cli(en + "--save -", tmp);
  TRun page = Cli(en + "--html -", tmp);
  if (tmpdirWas) ::setenv("TMPDIR", tmpdirOld.c_str(), 1);
  else ::unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(tmpFolder.path()));

  const std::string saved = tmp.Write("saved.txt", "old");
  ASSERT_EQ(::chmod(saved.c_str(), 0600), 0);
  std::filesystem::create_symlink(saved, tmp / "link.txt");
  TRun s = Cli(en + "--save '" + (tmp / "link.txt") + "'", tmp);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link.txt"));
  EXPECT_EQ(std::filesystem::status(saved).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string bytes = test::ReadAll(saved);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, CodePageToUtf8(bytes, TCodePage::Windows1252));
  // Saved in Windows-1252, shown in UTF-8.
  EXPECT_NE(bytes.find("\t\x91 It 's a\t Cheshire cat \t, \x92 said the Duchess\r\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\t\xE2\x80\x98 It 's a\t"), std::string::npos);

  // The sheet's first rule, as the page shows it inline.
  TStrList sheet;
  sheet.LoadFromFile(std::string(KV_PROGRAM_DIR) + "/sys/result.css");
  ASSERT_GT(sheet.Count(), 0);
  const std::string inlineSheet = "<style type=\"text/css\">\r\n" + sheet[0] + "\r\n";
  const std::string linked = "<style type=\"text/css\">@import \"sys/result.css\";</style>";
  const std::string cp1252 = "content=\"text/html; charset=windows-1252\"";
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(page.out.rfind("<!DOCTYPE html", 0), 0u);
  EXPECT_NE(page.out.find(cp1252), std::string::npos);
  EXPECT_NE(page.out.find(inlineSheet), std::string::npos);
  EXPECT_EQ(page.out.find(linked), std::string::npos);

  const std::string inProgram = std::string(KV_PROGRAM_DIR) + "/cli-test-" + std::to_string(::getpid()) + ".htm";
  TRun p = Cli(en + "--html '" + inProgram + "'", tmp);
  const std::string programPage = test::ReadAll(inProgram);
  std::filesystem::remove(inProgram);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_NE(programPage.find(linked), std::string::npos);
  EXPECT_NE(programPage.find(cp1252), std::string::npos);

  TRun zh = Cli("conc '" + kSamples + "/zh' '\xE5\xAE\x9D\xE7\x8E\x89' --html '" + (tmp / "zh.htm") + "'", tmp);
  ASSERT_EQ(zh.status, 0) << zh.err;
  const std::string zhPage = test::ReadAll(tmp / "zh.htm");
  EXPECT_NE(zhPage.find("content=\"text/html; charset=GBK\""), std::string::npos);
  EXPECT_NE(zhPage.find(inlineSheet), std::string::npos);
  EXPECT_NE(zhPage.find("\xB1\xA6\xD3\xF1"), std::string::npos);  // the query's two characters in GBK
}

// --threads stands anywhere on the line and changes nothing in the output.
TEST(Cli, ThreadsIsAGlobalOptionThatChangesNoResult) {
  TTempDir tmp;
  const std::string corpus = test::Quote(kSamples + "/en");
  const TRun one = Cli("--threads 1 search " + corpus + " the --spans 2,2 --no-cache", tmp);
  const TRun four = Cli("search " + corpus + " the --threads=4 --spans 2,2 --no-cache", tmp);
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(four.status, 0) << four.err;
  EXPECT_GT(one.out.size(), 1000u);
  EXPECT_EQ(one.out, four.out);
  EXPECT_EQ(Cli("ngrams " + corpus + " -n 2 --threads 3", tmp).out, Cli("ngrams " + corpus + " -n 2 --threads 1", tmp).out);
  for (const std::string& bad : {"--threads 0 info " + corpus, "info " + corpus + " --threads x", "info " + corpus + " --threads"}) {
    const TRun e = Cli(bad, tmp);
    EXPECT_EQ(e.status, 2) << bad;
    EXPECT_NE(e.err.find("--threads"), std::string::npos) << bad << ": " << e.err;
    EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << "one line";
  }
}

}  // namespace
}  // namespace korvelin
