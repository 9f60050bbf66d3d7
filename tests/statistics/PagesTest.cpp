// Table and chart pages, saved tables, positions and charts.
#include <gtest/gtest.h>

#include <algorithm>

#include "JpegDecode.h"
#include "StatFixture.h"
#include "foundation/TextFile.h"
#include "statistics/NGramList.h"

namespace korvelin {
namespace {

using test::FileLines;
using test::TStatCorpus;

// Segmented Chinese is used as it stands, so "<b>" stays one token.
constexpr test::TFormat kAsItStands{false, true, true, false};

// The body of a page: the lines from the table's division to its end.
std::vector<std::string> Body(const std::string& path) {
  // The block runs from the first line starting with the table's division through the first
  // closing line; either not found gives an empty body.
  const auto lines = FileLines(path);
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("<div class=\"tb\">", 0) == 0; });
  auto last = std::find(lines.begin(), lines.end(), "</table></div>");
  if (first == lines.end() || last == lines.end()) return {};
  return std::vector<std::string>(first, last + 1);
}

// Returns the whole title line, tag included, or an empty string if the page has none.
std::string Title(const std::string& path) {
  for (const auto& l : FileLines(path))
    if (l.rfind("<title>", 0) == 0) return l;
  return "";
}

struct TPages : ::testing::Test {
  // Tokens in reading order are x, <b>, x, y, x, so hit h is token h: f0 holds hits 0 to 2, f1
  // hits 3 and 4.
  TPages() : c({{"f0", "x <b> x\n"}, {"f1", "y x\n"}}, kAsItStands), list(&c.NGrams(1)) {
    list.Build();  // <b> {1}, x {0, 2, 4}, y {3}
    list.BuildDistribution(nullptr);
    list.Sort(1, -1);  // x, <b>, y
  }
  TStatCorpus c;
  TNGramListOper list;
};

TEST_F(TPages, TablePageWithGroupsAndTfIdf) {
  const std::string page = c.dir / "stat.htm";
  // Rows 1 to 200 and group columns 1 to 20 are cut to the three items and two groups, as the
  // title shows.
  list.WriteTablePage(page, 1, 200, 1, 20);
  EXPECT_EQ(Title(page), "<title>table (1-3/3) (1-2/2)</title>");
  // Links name an item by its index in term order, so x is r1 though it sits in row 1. x's TF-IDF
  // is 3 ln(2/3) = -1.2164 for three hits in both of two files, and <b> and y give 1 ln(2/2) = 0.
  // A group where an item has no hit gets an empty cell.
  const std::vector<std::string> expected = {
      "<div class=\"tb\"><table>",
      "<tr class=\"header\"><td>No.</td><td><a href=\"sort:expr\">Search Terms</a></td><td><nobr><a "
      "href=\"sort:freq\">Freq.</a></nobr></td><td><nobr><a href=\"sort:count\">File Count</a></nobr></td><td><nobr><a "
      "href=\"sort:tf-idf\">TF-IDF</a></nobr></td><td class=\"sp\"></td><td><nobr><a href=\"sort:f0\">1. "
      "f0</a></nobr></td><td><nobr><a href=\"sort:f1\">2. f1</a></nobr></td></tr>",
      "<tr class=\"t1\"><td></td><td>Size</td><td class=\"afr\"><a href=\"all\">5</a></td><td class=\"afi\"><a "
      "href=\"all\">2</a></td><td>-</td><td class=\"sp\"></td><td><a href=\"f0\">3</a></td><td><a "
      "href=\"f1\">2</a></td></tr>",
      "<tr class=\"t2\"><td></td><td>Hit(s)</td><td class=\"afr\"><a href=\"all\">5</a></td><td class=\"afi\"><a "
      "href=\"all\">2</a></td><td>-</td><td class=\"sp\"></td><td><a href=\"f0\">3</a></td><td><a "
      "href=\"f1\">2</a></td></tr>",
      "<tr class=\"t3\"><td></td><td>Item(s)</td><td class=\"afr\"><a href=\"all\">3</a></td><td class=\"afi\"><a "
      "href=\"all\">2</a></td><td>-</td><td class=\"sp\"></td><td><a href=\"f0\">2</a></td><td><a "
      "href=\"f1\">2</a></td></tr>",
      "<tr><td class=\"n\">1</td><td class=\"k\"><nobr>x</nobr></td><td class=\"fr\"><a href=\"r1\">3</a></td><td "
      "class=\"fi\"><a href=\"r1\">2</a></td><td class=\"tf\"><a href=\"r1\">-1.2164</a></td><td "
      "class=\"sp\"></td><td class=\"h\"><a href=\"r1&f0\">2</a></td><td class=\"h\"><a "
      "href=\"r1&f1\">1</a></td></tr>",
      "<tr><td class=\"n\">2</td><td class=\"k\"><nobr>&lt;b&gt;</nobr></td><td class=\"fr\"><a "
      "href=\"r0\">1</a></td><td class=\"fi\"><a href=\"r0\">1</a></td><td class=\"tf\"><a "
      "href=\"r0\">0.0000</a></td><td class=\"sp\"></td><td class=\"h\"><a href=\"r0&f0\">1</a></td><td></td></tr>",
      "<tr><td class=\"n\">3</td><td class=\"k\"><nobr>y</nobr></td><td class=\"fr\"><a href=\"r2\">1</a></td><td "
      "class=\"fi\"><a href=\"r2\">1</a></td><td class=\"tf\"><a href=\"r2\">0.0000</a></td><td "
      "class=\"sp\"></td><td></td><td class=\"h\"><a href=\"r2&f1\">1</a></td></tr>",
      "</table></div>"};
  EXPECT_EQ(Body(page), expected);
  const auto lines = FileLines(page);
  // The fifth line of the page imports the stylesheet.
  EXPECT_EQ(lines.at(4), "<style type=\"text/css\">@import \"sys/stat.css\";</style>");
}

TEST_F(TPages, RangesAreCutToTheViewAndGroupColumnsAreOptional) {
  const std::string page = c.dir / "stat.htm";
  // Group columns 0 to 0 leave out the File Count, TF-IDF and group columns, so each totals row
  // keeps only its label and frequency.
  list.WriteTablePage(page, 2, 99, 0, 0);
  EXPECT_EQ(Title(page), "<title>table (2-3/3)</title>");
  auto body = Body(page);
  ASSERT_EQ(body.size(), 8u);  // division, head, three totals, two rows, end
  EXPECT_EQ(body[1].find("File Count"), std::string::npos);
  EXPECT_EQ(body[2], "<tr class=\"t1\"><td></td><td>Size</td><td class=\"afr\"><a href=\"all\">5</a></td></tr>");
  // Rows are numbered from the range's start, so the first item row shown is 2.
  EXPECT_EQ(body[5].rfind("<tr><td class=\"n\">2</td>", 0), 0u);

  // The title keeps the asked-for start even when it passes the last row.
  list.WriteTablePage(page, 5, 10, 1, 2);  // first row beyond the last: head rows only
  EXPECT_EQ(Title(page), "<title>table (5-3/3) (1-2/2)</title>");
  EXPECT_EQ(Body(page).size(), 6u);

  EXPECT_KV_ERROR(list.WriteTablePage(" ", 1, 1, 0, 0), "The file name is empty!");
  // The chart writer's message carries a "Stats:" prefix that the table writer's does not.
  EXPECT_KV_ERROR(list.WriteChartPage(" ", 1, 1, 0, 0), "Stats: The file name is empty!");
}

TEST_F(TPages, GroupNamesAndHintsAreEscapedAndEmptyCellsStayEmpty) {
  // A group with no caption is named by its pattern; "zzz" matches no file.
  TStrList settings(std::vector<std::string>{"f0=Q\"uote (h<i>nt)", "f1", "zzz"});
  list.BuildDistribution(&settings);
  const std::string page = c.dir / "stat.htm";
  list.WriteTablePage(page, 1, 3, 1, 3);
  const auto body = Body(page);
  ASSERT_GE(body.size(), 5u);
  // The hint in the title attribute has its angle brackets escaped, while the quote in the name is
  // written as it stands.
  EXPECT_NE(body[1].find("<td><nobr><a href=\"sort:f0\" title=\"h&lt;i&gt;nt\">1. Q\"uote</a></nobr></td>"),
            std::string::npos)
      << body[1];
  EXPECT_NE(body[1].find("<td><nobr><a href=\"sort:f1\">2. f1</a></nobr></td>"), std::string::npos);
  // Group "zzz" holds no file: a totals cell of 0 shows 0 without a link.
  EXPECT_NE(body[3].find("<td><a href=\"f1\">2</a></td><td>0</td></tr>"), std::string::npos) << body[3];
  // Row 5 is x: one hit in f1 and an empty cell for the group without files.
  EXPECT_NE(body[5].find("<td class=\"h\"><a href=\"r1&f1\">1</a></td><td></td></tr>"), std::string::npos);
}

TEST_F(TPages, ChartPageDrawsEveryCellIntoTmpBesideThePage) {
  const std::string page = c.dir / "stat.htm";
  // An image left from an earlier page for a cell that now has no hits.
  c.dir.Write("tmp/r0&f1.jpg", "stale");
  // Each cell with hits gets its image in tmp beside the page, and the stale image for the cell
  // that has none is removed.
  list.WriteChartPage(page, 1, 50, 1, 10);
  EXPECT_EQ(Title(page), "<title>plotchart (1-3/3) (1-2/2)</title>");
  const auto body = Body(page);
  // Chart pages have one Total row in place of the three totals rows.
  ASSERT_EQ(body.size(), 7u);  // division, head, Total, three rows, end
  EXPECT_EQ(body[1].find("File Count"), std::string::npos);
  EXPECT_EQ(body[2],
            "<tr class=\"t\"><td></td><td>Total</td><td class=\"all\"><a href=\"all\"><img src=\"tmp/all.jpg\"/></a></td>"
            "<td class=\"sp\"></td><td><a href=\"f0\"><img src=\"tmp/f0.jpg\"/></a></td><td><a href=\"f1\"><img "
            "src=\"tmp/f1.jpg\"/></a></td></tr>");
  EXPECT_EQ(body[4],
            "<tr><td class=\"n\">2</td><td class=\"k\"><nobr>&lt;b&gt;</nobr></td><td class=\"t\"><a href=\"r0\"><img "
            "src=\"tmp/r0.jpg\"/></a></td><td class=\"sp\"></td><td><a href=\"r0&f0\"><img "
            "src=\"tmp/r0&f0.jpg\"/></a></td><td></td></tr>");
  EXPECT_FALSE(FileExists(c.dir / "tmp/r0&f1.jpg"));
  // With group columns shown, a cell's chart is 120 by 40.
  const test::TDecoded narrow = test::DecodeJpeg(ReadFileBytes(c.dir / "tmp/r1&f0.jpg"));
  ASSERT_TRUE(narrow.ok);
  EXPECT_EQ(narrow.width, 120);
  EXPECT_EQ(narrow.height, 40);
  // Without group columns the charts are wide.
  list.WriteChartPage(page, 1, 1, 0, 0);
  EXPECT_EQ(test::DecodeJpeg(ReadFileBytes(c.dir / "tmp/r1.jpg")).width, 360);
}

TEST_F(TPages, SavedChartAndPositions) {
  const std::string chart = c.dir / "x.jpg";
  // A wide chart saved alone is 60 high, taller than a cell of the chart page.
  list.SaveChart(chart, "r1", kWideChart);
  EXPECT_EQ(test::DecodeJpeg(ReadFileBytes(chart)).height, 60);
  // <b> has no hit in f1, so nothing is written.
  list.SaveChart(c.dir / "none.jpg", "r0&f1", kWideChart);  // no positions: no file
  EXPECT_FALSE(FileExists(c.dir / "none.jpg"));

  const std::string pos = c.dir / "pos.txt";
  list.SavePositions(pos, "r1&f0");  // x at tokens 0 and 2 of f0's 3
  // An item in a group opens with its term and group; positions are token offsets over the group's
  // size, four decimals: 0/3 and 2/3.
  EXPECT_EQ(FileLines(pos), (std::vector<std::string>{"Term:\tx", "FileExpr:\tf0", "Size:\t3", "Hit:\t2", "0.0000", "0.6667"}));
  // "all" names no item and no group, so only Size and Hit head the positions, one per token at
  // k/5.
  list.SavePositions(pos, "all");
  EXPECT_EQ(FileLines(pos), (std::vector<std::string>{"Size:\t5", "Hit:\t5", "0.0000", "0.2000", "0.4000", "0.6000",
                                                      "0.8000"}));
  EXPECT_KV_ERROR(list.SavePositions(" ", "all"), "Stats: The file name is empty!");
  EXPECT_KV_ERROR(list.SavePositions(pos, " "), "Stats: The link is empty!");
}

TEST_F(TPages, SavedTableWithAndWithoutDistribution) {
  const std::string file = c.dir / "list.txt";
  list.SaveTable(file, false);
  EXPECT_EQ(FileLines(file), (std::vector<std::string>{"Term(s)\tFreq.", "Size\t5", "Hit(s)\t5", "Item(s)\t3", "x\t3",
                                                       "<b>\t1", "y\t1"}));
  // The saved table ends its lines with carriage return and line feed.
  EXPECT_EQ(ReadFileBytes(file).substr(0, 15), "Term(s)\tFreq.\r\n");
  list.SaveTable(file, true);
  const auto lines = FileLines(file);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Term(s)\tFreq.\tFile Count\tTF-IDF\tf0\tf1");
  // Totals rows show "-" for TF-IDF; a group with no hit shows 0 here where the page leaves the
  // cell empty.
  EXPECT_EQ(lines[1], "Size\t5\t2\t-\t3\t2");
  EXPECT_EQ(lines[3], "Item(s)\t3\t2\t-\t2\t2");
  EXPECT_EQ(lines[4], "x\t3\t2\t-1.2164\t2\t1");
  EXPECT_EQ(lines[6], "y\t1\t1\t0.0000\t0\t1");
  EXPECT_KV_ERROR(list.SaveTable(" ", false), "The file name is empty!");

  // A plain statistics table shows no TF-IDF; a table before any
  // distribution cannot be saved with it.
  TNGramSearchOper other(c.corpus.get());
  other.EnumerateNGrams(1);
  TStatistics plain(&other);
  // Before items are built the table cannot be saved at all.
  EXPECT_KV_ERROR(plain.SaveTable(file, false), "Stats is nil!");
  plain.BuildItems({});
  EXPECT_KV_ERROR(plain.SaveTable(file, true), "Distribution information was not yet computed!");
  plain.BuildDistribution(nullptr);
  plain.SaveTable(file, true);
  // A plain statistics table gets File Count and group columns but no TF-IDF column.
  EXPECT_EQ(FileLines(file)[0], "Term(s)\tFreq.\tFile Count\tf0\tf1");
}

TEST(ChartFiles, ASavedChartIsTheChartOfAllItsPositions) {
  // Charts are drawn from one position per pixel column; the file must be
  // the very file that drawing every position gives.
  TStatCorpus c(std::string(KV_SOURCE_DIR) + "/samples/en");
  TNGramSearchOper& ngrams = c.NGrams(1);
  TNGramListOper list(&ngrams);
  list.Build();
  list.Sort(1, -1);
  list.BuildDistribution(nullptr);
  // The most and the least frequent items, after sorting by frequency.
  const int32_t top = list.VisibleItem(0), rare = list.VisibleItem(list.VisibleCount() - 1);
  // Links cover the whole corpus, one group, an item, an item within a group, and a rare item.
  for (const std::string& link : std::vector<std::string>{"all", "f1", "r" + std::to_string(top), "r" + std::to_string(top) + "&f2",
                                 "r" + std::to_string(rare)}) {
    for (const TChartSize size : {kNarrowChart, kWideChart}) {
      const std::string saved = c.dir / "saved.jpg", direct = c.dir / "direct.jpg";
      list.SaveChart(saved, link, size);
      // The reference drawing takes every position the link names, with a label of hits over size.
      const TPercInfo info = list.GetPositions(ParseLinkIndex(link, false), ParseLinkIndex(link, true));
      ASSERT_FALSE(info.Positions.empty()) << link;
      const std::string label = std::to_string(info.Positions.size()) + " / " + std::to_string(info.Size);
      SaveBitmapAsJpeg(DrawDistributionChart(info.Positions, size, label, kBlack), direct);
      // The bytes must match exactly, for each link in both sizes.
      EXPECT_EQ(ReadFileBytes(saved), ReadFileBytes(direct)) << link << " " << size.Width;
    }
  }
}

}  // namespace
}  // namespace korvelin
