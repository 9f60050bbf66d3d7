/*
 * Tests for TCorpus. They cover how files become stored lines, which paths are skipped, and how
 * over-long lines are refused, using a small limit passed as the third constructor argument. They
 * also cover the range-checked accessors, format detection from one sample or by a vote over
 * spread samples, manual format corrections, and NormalizeLines with a normalizer that fails
 * partway through. Lines and List are helpers that build the inputs and read back a whole file's
 * stored lines.
 */
#include "corpus/Corpus.h"

#include <gtest/gtest.h>

#include <tuple>

#include "CorpusUtil.h"
#include "corpus/Normalizers.h"
#include "foundation/CodePage.h"
#include "TestUtil.h"

namespace korvelin {
namespace {

using test::TTempDir;

// Reads every stored line of file f through LineCount and GetLine, so a whole file can be compared
// in one assertion.
std::vector<std::string> Lines(const TCorpus& c, int32_t f) {
  std::vector<std::string> out;
  for (int32_t l = 0; l < c.LineCount(f); ++l) out.emplace_back(c.GetLine(f, l));
  return out;
}

// Keeps the entries in order, blanks included, so tests can pass blank paths.
TStrList List(std::initializer_list<std::string> items) {
  TStrList l;
  for (const auto& s : items) l.Add(s);
  return l;
}

TEST(CorpusLoading, StoredLinesAreTrimmedCleanedAndWrapped) {
  TTempDir d;
  const std::string text =
      "  Hello  \r\n"
      "\t\r\n"
      "<s>x</s>\n"
      "<s>\n"
      "<s></s>\n"
      "<s> </s>\r"  // a lone CR ends a line too
      "last\x1Ahidden after the end-of-text byte\n";
  const std::string path = d.Write("one.two.txt", text);
  TCorpus c(List({path}));
  ASSERT_EQ(c.FileCount(), 1);
  // Seven lines of text become four stored lines. The tab-only line gives nothing, a lone CR ends
  // a line, and text after the \x1A byte is dropped. Each stored line is trimmed and wrapped in
  // one space on each side.
  EXPECT_EQ(Lines(c, 0), (std::vector<std::string>{" Hello ", " x ", "   ", " last "}));
  EXPECT_EQ(c.GetFileInfo(0).Path, path);
  // Only the last extension is removed from the name.
  EXPECT_EQ(c.GetFileInfo(0).Name, "one.two");
}

TEST(CorpusLoading, BlankAndMissingPathsAreSkippedEmptyFilesKept) {
  TTempDir d;
  const std::string a = d.Write("a.txt", "alpha beta gamma delta\n");
  const std::string blank = d.Write("blank.txt", " \r\n\t\r\n");
  const std::string empty = d.Write("empty.txt", "");
  TCorpus c(List({"", " " + a, a, d / "missing.txt", blank, empty, "   "}));
  // Paths are not trimmed, so " a" is not found and is skipped. Empty and whitespace-only entries
  // are skipped silently. Files with no lines are still kept, so the count is a, blank and empty.
  ASSERT_EQ(c.FileCount(), 3);  // " a" with its blank is not found as written
  EXPECT_EQ(c.LineCount(0), 1);
  EXPECT_EQ(c.LineCount(1), 0);
  EXPECT_EQ(c.LineCount(2), 0);
  EXPECT_EQ(c.GetFileInfo(1).Name, "blank");
  EXPECT_FALSE(c.Normalized());
  EXPECT_FALSE(c.DittoTags());
  // The paths passed over are named, blanks aside.
  EXPECT_EQ(c.SkippedFiles(), (TStrArr{" " + a, d / "missing.txt"}));
}

// A line too long for 32-bit positions is refused with the file and its
// line number, at load or once the normalizer has lengthened it (the limit
// is 2 GiB; these tests pass a small one).
TEST(CorpusLoading, LinesTooLongForPositionsAreRefused) {
  TTempDir d;
  const std::string path = d.Write("long.txt", "short\n\n0123456789abcdefghij\n");
  auto message = [&](int line) {
    return "Line " + std::to_string(line) + " of the file \"" + path +
           "\" is 2 GiB or longer once prepared; please split it into shorter lines.";
  };
  // The third line is 20 bytes, or 22 once wrapped in spaces. It is refused with a limit of 16 and
  // kept with 23. The error gives the line's number in the file, counting the empty second line.
  EXPECT_KV_ERROR(TCorpus(List({path}), nullptr, 16), message(3));
  TCorpus fits(List({path}), nullptr, 23);  // 20 bytes and two spaces
  // The empty second line is not stored, so two lines remain.
  EXPECT_EQ(fits.LineCount(0), 2);

  const std::string marks = d.Write("marks.txt", "ok\na,b,c,d,e\n");
  // " a,b,c,d,e " is 11 bytes, so it loads under the limit of 16. It only goes over once
  // PrepareCorpusLines lengthens it.
  TCorpus c(List({marks}), nullptr, 16);
  ASSERT_FALSE(c.Chinese() || c.Tagged());
  EXPECT_KV_ERROR(PrepareCorpusLines(c), "Line 2 of the file \"" + marks +
                                             "\" is 2 GiB or longer once prepared; please split it into shorter lines.");
  // A failed preparation leaves the Normalized flag false and the line unchanged.
  EXPECT_FALSE(c.Normalized());
  EXPECT_EQ(c.GetLine(0, 1), " a,b,c,d,e ") << "the line stays as it was";
}

TEST(CorpusLoading, EmptyListsAndEmptyFilesFail) {
  EXPECT_KV_ERROR(TCorpus{TStrList{}}, "Corpus is empty!");
  EXPECT_KV_ERROR(TCorpus(List({" ", "\t"})), "Corpus is empty!");
  TTempDir d;
  const std::string e1 = d.Write("e1.txt", ""), e2 = d.Write("e2.txt", "\r\n");
  const char* rangeMessage = "TCorpus Upper bound(-1) is smaller than lower bound(0)\xEF\xBC\x81";
  // When files exist but none has a line, the failure comes from TCorpus's range check, not from
  // the "Corpus is empty!" message.
  EXPECT_KV_ERROR(TCorpus(List({e1, e2})), rangeMessage);
  EXPECT_KV_ERROR(TCorpus(List({d / "nothing.txt"})), rangeMessage);
}

TEST(CorpusLoading, SomeEmptyFilesNeverFailTheSample) {
  TTempDir d;
  const std::string e = d.Write("e.txt", ""), f = d.Write("f.txt", "a b c d\n"), g = d.Write("g.txt", "\n");
  // Fifty loads with empty files around one four-word line: detection only ever samples from f, so
  // the corpus is segmented every time.
  for (int i = 0; i < 50; ++i) {
    TCorpus c(List({e, f, g, e}));
    EXPECT_TRUE(c.Segmented());
  }
}

TEST(CorpusAccessors, RangeChecksNameTheClass) {
  TTempDir d;
  TCorpus c(List({d.Write("a.txt", "one\ntwo\n")}));
  EXPECT_EQ(c.GetLine(0, 1), " two ");
  // The overflow message shows the requested index and the last valid one: (5>0) for a single
  // file, (2>1) for two lines.
  EXPECT_KV_ERROR(c.GetLine(5, 0), "TCorpus Upper bound overflows! (5>0)");
  EXPECT_KV_ERROR(c.GetLine(0, 2), "TCorpus Upper bound overflows! (2>1)");
  EXPECT_KV_ERROR(c.LineCount(-1), "TCorpus Lower bound overflows!");
  EXPECT_KV_ERROR(c.GetFileInfo(1), "TCorpus Upper bound overflows! (1>0)");
  EXPECT_KV_ERROR(c.DetectFormat(0, 2), "TCorpus Upper bound overflows! (2>1)");
}

// line is the line index of file 0 that is passed to DetectFormat.
struct DetectCase {
  const char* what;
  std::vector<std::string> lines;
  int line;
  bool chinese, segmented, tagged;
};

TEST(DetectFormat, Thresholds) {
  const std::string hi49(49, '\xB0'), hi50(50, '\xB0');
  const std::string longWord(600, 'x');
  // 50 high bytes make a line Chinese and 49 do not. Four words make it segmented, and a run of
  // spaces counts once. Three underscores make it tagged, but only when the line is also
  // segmented. A sample shorter than a limit is joined to the line before it: "a b" and "c d" give
  // "a bc d", only three words. The 600-byte word is used alone.
  const DetectCase cases[] = {
      {"49 high bytes", {hi49}, 0, false, false, false},
      {"50 high bytes", {hi50}, 0, true, false, false},
      {"three words", {"a b c"}, 0, false, false, false},
      {"four words", {"a b c d"}, 0, false, true, false},
      {"runs of spaces count once", {"a   b   c"}, 0, false, false, false},
      {"two underscores", {"a_X b_Y c d"}, 0, false, true, false},
      {"three underscores", {"a_X b_Y c_Z d"}, 0, false, true, true},
      {"underscores without segments", {"a_b_c_d"}, 0, false, false, false},
      {"short sample is rebuilt from the first line", {"a b c d e", "xyz"}, 1, false, true, false},
      {"rebuilt lines join without a separator", {"a b", "c d"}, 1, false, false, false},
      {"a long sample stands alone", {"a b c d e", longWord}, 1, false, false, false},
  };
  TTempDir d;
  int n = 0;
  for (const auto& c : cases) {
    std::string text;
    for (const auto& l : c.lines) text += l + "\r\n";
    TCorpus corpus(List({d.Write("f" + std::to_string(n++) + ".txt", text)}));
    corpus.DetectFormat(0, c.line);
    EXPECT_EQ(corpus.Chinese(), c.chinese) << c.what;
    EXPECT_EQ(corpus.Segmented(), c.segmented) << c.what;
    EXPECT_EQ(corpus.Tagged(), c.tagged) << c.what;
  }
}

// Converts UTF-8 literals to GBK so the Chinese cases can be written readably.
std::string Gbk(std::string_view utf8) { return Utf8ToCodePage(utf8, TCodePage::Gbk); }

// Chinese is segmented only when its spaces are dense: at least one space
// (a run of them) for every three characters of more than one byte. Raw
// Chinese with a few spaces between clauses or around Latin words stays raw.
TEST(DetectFormat, ChineseIsSegmentedOnlyByDenseSpaces) {
  auto times = [](const std::string& piece, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += piece;
    return t;
  };
  // Ten "中国人 " plus "x" is 30 characters to 10 spaces, which is dense enough to count as
  // segmented. Ten "中国人民 " is 40 characters to 10 spaces, which is not. In GBK a second byte can
  // equal '_' (0x5F), so tag detection must not count it.
  const DetectCase cases[] = {
      {"raw with spaces between clauses",
       {Gbk("今天天气很好 我们一起去公园散步 看见很多人在那里锻炼身体 有的跑步有的打太极拳 大家都很开心")},
       0, true, false, false},
      {"raw with Latin words",
       {Gbk("我们使用 Windows 系统和 Linux 系统进行测试，结果表明新的方法在 CPU 占用方面明显优于旧的方法。")},
       0, true, false, false},
      {"segmented", {Gbk("我们 一起 去 公园 散步 ， 看见 很多 人 在 那里 锻炼 身体 。 有的 跑步 ， 有的 打 太极拳 。")},
       0, true, true, false},
      {"segmented with two spaces",
       {Gbk("我们  一起  去  公园  散步  ，  看见  很多  人  在  那里  锻炼  身体  。  有的  跑步  。")}, 0, true, true,
       false},
      {"tagged",
       {Gbk("我们_r 一起_d 去_v 公园_n 散步_v ，_x 看见_v 很多_m 人_n 在_p 那里_r 锻炼_v 身体_n 。_x 有的_r 跑步_v "
            "，_x 有的_r 打_v 太极拳_n 。_x")},
       0, true, true, true},
      // 臺 is C5 5F: its second byte is no underscore of a tag.
      {"segmented words ending in 臺", {Gbk(times("舞臺 燈臺 樓臺 ", 6) + "他們 在 那裡 工作 。")}, 0, true, true, false},
      {"one space for three characters", {Gbk(times("中国人 ", 10) + "x")}, 0, true, true, false},
      {"one space for four characters", {Gbk(times("中国人民 ", 10) + "x")}, 0, true, false, false},
  };
  TTempDir d;
  int n = 0;
  for (const auto& c : cases) {
    std::string text;
    for (const auto& l : c.lines) text += l + "\r\n";
    TCorpus corpus(List({d.Write("f" + std::to_string(n++) + ".txt", text)}));
    corpus.DetectFormat(0, c.line);
    EXPECT_EQ(std::make_tuple(corpus.Chinese(), corpus.Segmented(), corpus.Tagged()),
              std::make_tuple(c.chinese, c.segmented, c.tagged))
        << c.what;
  }
}

// The whole-corpus detection: samples spread over the files that have lines,
// each flag by majority, a tie following the first sample.
TEST(DetectFormat, SpreadSamplesVoteTheSameWayEveryTime) {
  const std::string tagged = "a_X b_Y c_Z d_W e_V\n", plain = "a b c d e\n", hi = std::string(60, '\xB0') + "\n";
  auto times = [](const std::string& line, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += line;
    return t;
  };
  // English lines with accented names, one of them long with 50 high bytes.
  const std::string accents = times("Ren\xE9 and Zo\xEB met at the caf\xE9 today\n", 10) + std::string(60, '\xE9') + " x\n";
  // Each flag is decided by a majority of samples, and a file with no lines gives no sample. With
  // one sample per file, a 1-1 tie follows the first. Samples are spread over lines, so 50 tagged
  // lines outvote 30 plain ones across two files.
  struct Case {
    const char* what;
    std::vector<std::string> files;
    bool chinese, segmented, tagged;
  } cases[] = {
      {"three tagged files of four", {tagged, tagged, "", plain, tagged}, false, true, true},
      {"one tagged file of three", {tagged, plain, plain}, false, true, false},
      {"a tie follows the first sample", {tagged, "a b\n"}, false, true, true},
      {"a tie the other way", {"a b\n", tagged}, false, false, false},
      {"lines count, not files", {times(tagged, 50), times(plain, 15), times(plain, 15)}, false, true, true},
      {"accented English is not Chinese", {accents, times(plain, 30)}, false, true, false},
      {"mostly Chinese", {times(hi, 20), plain}, true, false, false},
  };
  TTempDir d;
  int n = 0;
  for (const auto& c : cases) {
    TStrList files;
    for (const auto& text : c.files) files.Add(d.Write("f" + std::to_string(n++) + ".txt", text));
    // The corpus is loaded three times to check that sampling gives the same flags on every load.
    for (int run = 0; run < 3; ++run) {
      TCorpus corpus(files);
      EXPECT_EQ(corpus.Chinese(), c.chinese) << c.what;
      EXPECT_EQ(corpus.Segmented(), c.segmented) << c.what;
      EXPECT_EQ(corpus.Tagged(), c.tagged) << c.what;
    }
  }
}

// On the real corpora, shared and bundled, every sample agrees, so the vote
// gives the flags any one sample gives (those of the single-sample rule).
TEST(DetectFormat, HomogeneousCorporaKeepTheirFlags) {
  struct Case {
    const char* folder;
    bool chinese, segmented, tagged;
  } cases[] = {
      {"samples/en", false, true, false},      {"samples/en-tagged", false, true, true},
      {"samples/zh", true, false, false},      {"en_raw_small", false, true, false},
      {"en_tagged_brown", false, true, true},  {"en_tagged_claws7", false, true, true},
      {"zh_raw_small", true, false, false},    {"zh_seg_small", true, true, false},
      {"zh_tagged_small", true, true, true},   {"zh_tagged_ud", true, true, true},
  };
  for (const auto& c : cases) {
    const std::string_view name = c.folder;
    // Bundled samples are read from the source tree, and shared corpora are looked up by name.
    // GTEST_SKIP ends the whole test, so any cases after the first absent folder are not run.
    const std::string folder =
        name.starts_with("samples/") ? std::string(KV_SOURCE_DIR) + "/" + c.folder : test::SharedCorpus(c.folder);
    if (folder.empty()) GTEST_SKIP() << "shared corpora not present";
    const auto corpus = test::LoadFolder(folder, false);
    EXPECT_EQ(std::make_tuple(corpus->Chinese(), corpus->Segmented(), corpus->Tagged()),
              std::make_tuple(c.chinese, c.segmented, c.tagged))
        << c.folder;
    for (int32_t f = 0; f < corpus->FileCount(); f += 7)
      for (int32_t l = 0; l < corpus->LineCount(f); l += 1 + corpus->LineCount(f) / 5) {
        corpus->DetectFormat(f, l);
        EXPECT_EQ(std::make_tuple(corpus->Chinese(), corpus->Segmented(), corpus->Tagged()),
                  std::make_tuple(c.chinese, c.segmented, c.tagged))
            << c.folder << " file " << f << " line " << l;
      }
  }
}

TEST(CorpusFormat, CorrectionsSetTheFlags) {
  TTempDir d;
  TCorpus c(List({d.Write("a.txt", "a b c d e\n")}));
  // For English, choosing Tagged or Raw leaves the segmented flag on. For Chinese, both Raw and
  // Tagged clear it, and only Segmented sets it.
  c.SetFormat(TCorpusFormat::Tagged);
  EXPECT_TRUE(c.Tagged());
  EXPECT_TRUE(c.Segmented()) << "English keeps its segmented flag";
  c.SetFormat(TCorpusFormat::Raw);
  EXPECT_FALSE(c.Tagged());
  EXPECT_TRUE(c.Segmented());
  c.SetChinese(true);
  c.SetFormat(TCorpusFormat::Raw);
  EXPECT_FALSE(c.Segmented());
  c.SetFormat(TCorpusFormat::Segmented);
  EXPECT_TRUE(c.Segmented());
  EXPECT_FALSE(c.Tagged());
  c.SetFormat(TCorpusFormat::Tagged);
  EXPECT_TRUE(c.Tagged());
  EXPECT_FALSE(c.Segmented());
}

// Raw Chinese, the one rule the engine and the window ask: Chinese, neither
// segmented nor tagged, whichever way the flags came about.
TEST(CorpusFormat, RawChineseIsChineseNeitherSegmentedNorTagged) {
  TTempDir d;
  TCorpus c(List({d.Write("a.txt", "a b c d e\n")}));
  // Checks all eight combinations of the three flags set one by one.
  for (const bool chinese : {false, true})
    for (const bool segmented : {false, true})
      for (const bool tagged : {false, true}) {
        c.SetChinese(chinese);
        c.SetSegmented(segmented);
        c.SetTagged(tagged);
        EXPECT_EQ(c.RawChinese(), chinese && !segmented && !tagged) << chinese << segmented << tagged;
      }
  // Tagged Chinese chosen as "Tagged" loses its segmented flag and is still
  // not raw; chosen as "Raw" it is.
  c.SetChinese(true);
  c.SetFormat(TCorpusFormat::Segmented);
  c.SetFormat(TCorpusFormat::Tagged);
  EXPECT_FALSE(c.Segmented());
  EXPECT_FALSE(c.RawChinese());
  c.SetFormat(TCorpusFormat::Raw);
  EXPECT_TRUE(c.RawChinese());
}

// Upper-cases a line; raises on a line holding "bad".
class TUpperOrFail : public TLineNormalizer {
 public:
  // Throws before writing anything for a line holding "bad". Otherwise it writes the line trimmed
  // and upper-cased, with no spaces around it. The corpus adds those spaces back, since the stored
  // results are " A ".
  void Normalize(std::string_view line, std::string& out) override {
    if (line.find("bad") != std::string_view::npos) throw EKorvelinError("boom");
    for (char ch : Trim(line)) out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
};

TEST(NormalizeLines, RewritesInPlaceAndKeepsWhatWasDoneOnError) {
  TTempDir d;
  TCorpus c(List({d.Write("first.txt", "a\nb\n"), d.Write("second.txt", "c\nbad\nd\n")}));
  TUpperOrFail up;
  // The error names the file without its extension, followed by the normalizer's own message.
  // Lines already rewritten stay rewritten: all of the first file and " C " in the second.
  EXPECT_KV_ERROR(c.NormalizeLines(up), "Non-Ansi Code: second (boom)");
  EXPECT_FALSE(c.Normalized());
  EXPECT_EQ(Lines(c, 0), (std::vector<std::string>{" A ", " B "}));
  EXPECT_EQ(Lines(c, 1), (std::vector<std::string>{" C ", " bad ", " d "}));

  TCorpus ok(List({d / "first.txt"}));
  // Only a run that finishes over every file sets the Normalized flag.
  ok.NormalizeLines(up);
  EXPECT_TRUE(ok.Normalized());
  EXPECT_EQ(Lines(ok, 0), (std::vector<std::string>{" A ", " B "}));
}

}  // namespace
}  // namespace korvelin
