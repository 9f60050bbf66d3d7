// The pages, charts and saved files of a statistics result: the table page,
// the chart page with its chart images, one chart as JPEG, the positions
// behind a chart, and the table as tab-separated text.
//
// Terms, group names and hints are text, not markup: they are escaped where
// they go into a page.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "corpus/Corpus.h"
#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/HtmlPage.h"
#include "foundation/Progress.h"
#include "foundation/TextFile.h"
#include "query/Search.h"
#include "statistics/Statistics.h"

namespace korvelin {

namespace {

// A page's item and group window after clamping; the group part also decides whether group columns
// are drawn at all.
struct TPageRange {
  int32_t FirstItem, LastItem;    // 0-based view positions, inclusive
  int32_t FirstGroup, LastGroup;  // 0-based; FirstGroup -1: no group columns
  bool Groups() const { return FirstGroup >= 0; }
};

// Turns the 1-based, inclusive request into clamped 0-based positions. Items 1..50 over 30 visible
// items give 0..29, and groups 2..99 over 5 groups give 1..4. A groupFrom of 0 or less gives
// FirstGroup -1, so no group columns are drawn. An itemTo below itemFrom leaves an empty range,
// and the row loops then write nothing.
TPageRange NormalizeRange(const TStatistics& s, int32_t itemFrom, int32_t itemTo, int32_t groupFrom, int32_t groupTo) {
  TPageRange r;
  r.FirstItem = std::max(itemFrom - 1, 0);
  r.LastItem = std::min(itemTo - 1, s.VisibleCount() - 1);
  r.FirstGroup = std::max(groupFrom - 1, -1);
  r.LastGroup = std::min(groupTo - 1, s.NumGroups() - 1);
  return r;
}

// Pages are saved in the corpus code page and say so.
THtmlHead PageHead(const TStatistics& s) {
  return THtmlHead::Of(s.Search().Corpus().CodePage(), s.InlineStyleSheet());
}

// Shows the 1-based window and totals: items 1..30 of 30 and groups 2..5 of 5 give "table
// (1-30/30) (2-5/5)".
std::string PageTitle(const TStatistics& s, const char* kind, const TPageRange& r) {
  std::string title = std::string(kind) + " (" + std::to_string(r.FirstItem + 1) + "-" + std::to_string(r.LastItem + 1) +
                      "/" + std::to_string(s.VisibleCount()) + ")";
  if (r.Groups() && s.NumGroups() > 0)
    title += " (" + std::to_string(r.FirstGroup + 1) + "-" + std::to_string(r.LastGroup + 1) + "/" +
             std::to_string(s.NumGroups()) + ")";
  return title;
}

// The head of group g links to sorting by that group and shows the group 1-based, e.g. "3. name"
// for g 2, with the hint as its tooltip when there is one.
std::string GroupHeadCell(const TStatistics& s, int32_t g) {
  std::string cell = "<td><nobr><a href=\"sort:f" + std::to_string(g) + "\"";
  if (!s.GroupHint(g).empty()) cell += " title=\"" + HtmlAttrEscape(s.GroupHint(g)) + "\"";
  cell += ">" + std::to_string(g + 1) + ". " + HtmlEscape(s.GroupName(g)) + "</a></nobr></td>";
  return cell;
}

constexpr const char* kHeadRow =
    "<tr class=\"header\"><td>No.</td><td><a href=\"sort:expr\">Search Terms</a></td><td><nobr><a "
    "href=\"sort:freq\">Freq.</a></nobr></td>";

// These link names also serve as chart names: "r5" is item 5 and "r5&f2" is item 5 within group 2.
// SaveChart and SavePositions read the item and group back out of them.
std::string ItemLink(int32_t item) { return "r" + std::to_string(item); }
std::string CellLink(int32_t item, int32_t group) { return "r" + std::to_string(item) + "&f" + std::to_string(group); }

// Closes the table and the page, and saves it.
void EndPage(TStrList& page, const std::string& fileName) {
  page.Add("</table></div>");
  WriteHTMLFoot(&page);
  page.SaveToFile(fileName);
}

// The folder of a page's chart images: "tmp" beside the page.
std::string ImageFolderOf(const std::string& page) { return std::string(ExtractFilePath(page)) + "tmp/"; }

}  // namespace

void TStatistics::WriteTablePage(const std::string& fileName, int32_t itemFrom, int32_t itemTo, int32_t groupFrom,
                                 int32_t groupTo, TProgressHook* progress) const {
  if (IsBlank(fileName)) throw EKorvelinError("The file name is empty!");
  // An empty list refuses to write, but an empty range after clamping still writes the head and
  // totals rows.
  if (ItemCount() == 0) throw EKorvelinError("Stats is nil!");
  const TPageRange r = NormalizeRange(*this, itemFrom, itemTo, groupFrom, groupTo);
  TStrList page;
  WriteHTMLHead(kStatStyleSheet, PageTitle(*this, "table", r), &page, PageHead(*this));
  page.Add("<div class=\"tb\"><table>");
  // Both page kinds share the number, term and frequency heads, each linking to a sort.
  std::string line = kHeadRow;
  if (r.Groups()) {
    // The file count and TF-IDF columns appear only alongside group columns.
    line += "<td><nobr><a href=\"sort:count\">File Count</a></nobr></td>";
    if (FShowTfIdf) line += "<td><nobr><a href=\"sort:tf-idf\">TF-IDF</a></nobr></td>";
    line += "<td class=\"sp\"></td>";
    for (int32_t g = r.FirstGroup; g <= r.LastGroup; ++g) line += GroupHeadCell(*this, g);
  }
  line += "</tr>";
  page.Add(line);
  // At most three totals rows are drawn, styled t1 to t3, while TableLines writes all of them.
  for (int k = 0; k < 3 && k < static_cast<int>(FTotals.size()); ++k) {
    const TTotalStat& t = FTotals[static_cast<size_t>(k)];
    line = "<tr class=\"t" + std::to_string(k + 1) + "\"><td></td><td>" + HtmlEscape(t.Caption) +
           "</td><td class=\"afr\"><a href=\"all\">" + std::to_string(t.Total) + "</a></td>";
    if (r.Groups()) {
      line += "<td class=\"afi\"><a href=\"all\">" + std::to_string(t.GroupCount) + "</a></td>";
      if (FShowTfIdf) line += "<td>-</td>";
      line += "<td class=\"sp\"></td>";
      for (int32_t g = r.FirstGroup; g <= r.LastGroup; ++g) {
        // A totals row shorter than the group count shows 0 for the missing groups.
        const int32_t v = g < static_cast<int32_t>(t.PerGroup.size()) ? t.PerGroup[static_cast<size_t>(g)] : 0;
        // Counts below 1 get no link, since there are no hits behind them.
        if (v < 1)
          line += "<td>" + std::to_string(v) + "</td>";
        else
          line += "<td><a href=\"f" + std::to_string(g) + "\">" + std::to_string(v) + "</a></td>";
      }
    }
    line += "</tr>";
    page.Add(line);
  }
  // Progress counts one step per item row.
  TProgress prog(progress, "Writing the table", std::max(r.LastItem - r.FirstItem + 1, 0));
  for (int32_t p = r.FirstItem; p <= r.LastItem; ++p) {
    // p walks the view, and FIndex maps it to the item number that links and counts use.
    const int32_t i = FIndex[static_cast<size_t>(p)];
    const std::string link = ItemLink(i);
    line = "<tr><td class=\"n\">" + std::to_string(p + 1) + "</td>";
    line += "<td class=\"k\"><nobr>" + HtmlEscape(ItemTermUnchecked(i)) + "</nobr></td>";
    line += "<td class=\"fr\"><a href=\"" + link + "\">" + std::to_string(ItemFreq(i)) + "</a></td>";
    if (r.Groups()) {
      line += "<td class=\"fi\"><a href=\"" + link + "\">" + std::to_string(ItemFileCount(i)) + "</a></td>";
      if (FShowTfIdf) line += "<td class=\"tf\"><a href=\"" + link + "\">" + FormatFloat4(ItemTfIdf(i)) + "</a></td>";
      line += "<td class=\"sp\"></td>";
      for (int32_t g = r.FirstGroup; g <= r.LastGroup; ++g) {
        const int32_t v = ItemGroupFreq(i, g);
        // Empty group cells in item rows are left blank, whereas totals rows show 0.
        if (v < 1)
          line += "<td></td>";
        else
          line += "<td class=\"h\"><a href=\"" + CellLink(i, g) + "\">" + std::to_string(v) + "</a></td>";
      }
    }
    line += "</tr>";
    page.Add(line);
    prog.Step();
  }
  EndPage(page, fileName);
}

void TStatistics::WriteChartPage(const std::string& fileName, int32_t itemFrom, int32_t itemTo, int32_t groupFrom,
                                 int32_t groupTo, TProgressHook* progress) const {
  if (IsBlank(fileName)) throw EKorvelinError("Stats: The file name is empty!");
  if (ItemCount() == 0) throw EKorvelinError("Stats is nil!");
  const TPageRange r = NormalizeRange(*this, itemFrom, itemTo, groupFrom, groupTo);
  // With group columns the charts are narrow so the row fits; otherwise they are wide.
  const TChartSize size = r.Groups() && NumGroups() > 0 ? kNarrowChart : kWideChart;
  const std::string folder = ImageFolderOf(fileName);
  if (!DirectoryExists(folder)) ::mkdir(folder.c_str(), 0755);

  // The chart of a link drawn into its image; the cell shows it when there
  // is one. An image left from an earlier page of that name goes first: a
  // link without positions then shows no old hits, and the new image is
  // renamed into a free name (replacing a file by renaming makes some file
  // systems write it out at once, which costs more than the chart itself).
  auto image = [&](const std::string& link) {
    const std::string path = folder + link + ".jpg";
    std::remove(path.c_str());
    // A cell gets a picture only if the chart had hits and the file exists afterwards.
    return SaveChart(path, link, size) && FileExists(path);
  };
  auto cell = [&](const std::string& link, const char* tdOpen) {
    // The link doubles as the image name, so the page points at tmp/<link>.jpg relative to itself.
    if (!image(link)) return std::string("<td></td>");
    return std::string(tdOpen) + "<a href=\"" + link + "\"><img src=\"tmp/" + link + ".jpg\"/></a></td>";
  };

  TStrList page;
  WriteHTMLHead(kStatStyleSheet, PageTitle(*this, "plotchart", r), &page, PageHead(*this));
  page.Add("<div class=\"tb\"><table>");
  std::string line = kHeadRow;
  if (r.Groups()) {
    line += "<td class=\"sp\"></td>";
    for (int32_t g = r.FirstGroup; g <= r.LastGroup; ++g) line += GroupHeadCell(*this, g);
  }
  line += "</tr>";
  page.Add(line);

  // One step per item row plus one for the totals row, and at least one step.
  TProgress prog(progress, "Drawing charts", std::max(r.LastItem - r.FirstItem + 2, 1));
  line = "<tr class=\"t\"><td></td><td>Total</td>";
  // The totals chart uses the link "all", the same target the table page's total cells link to.
  if (image("all"))
    line += "<td class=\"all\"><a href=\"all\"><img src=\"tmp/all.jpg\"/></a></td>";
  else
    line += "<td></td>";
  if (r.Groups()) {
    line += "<td class=\"sp\"></td>";
    // Per-group total charts use the link "f<g>", matching the table page's total cells.
    for (int32_t g = r.FirstGroup; g <= r.LastGroup; ++g) line += cell("f" + std::to_string(g), "<td>");
  }
  line += "</tr>";
  page.Add(line);
  prog.Step();

  for (int32_t p = r.FirstItem; p <= r.LastItem; ++p) {
    const int32_t i = FIndex[static_cast<size_t>(p)];
    line = "<tr><td class=\"n\">" + std::to_string(p + 1) + "</td>";
    line += "<td class=\"k\"><nobr>" + HtmlEscape(ItemTermUnchecked(i)) + "</nobr></td>";
    line += cell(ItemLink(i), "<td class=\"t\">");
    if (r.Groups()) {
      line += "<td class=\"sp\"></td>";
      for (int32_t g = r.FirstGroup; g <= r.LastGroup; ++g) line += cell(CellLink(i, g), "<td>");
    }
    line += "</tr>";
    page.Add(line);
    prog.Step();
  }
  EndPage(page, fileName);
}

bool TStatistics::SaveChart(const std::string& fileName, std::string_view link, TChartSize size) const {
  // The item and group are read from the link, and the chart is sized to the image width.
  const TChartData data = ChartData(ParseLinkIndex(link, false), ParseLinkIndex(link, true), size.Width);
  // With no positions there is no image, and the caller leaves the cell empty.
  if (data.Count == 0) return false;
  // The caption shows hits over size, e.g. "12 / 3400".
  const std::string label = std::to_string(data.Count) + " / " + std::to_string(data.Size);
  SaveBitmapAsJpeg(DrawDistributionChart(data.Positions, size, label, kBlack), fileName);
  return true;
}

void TStatistics::SavePositions(const std::string& fileName, std::string_view link) const {
  if (IsBlank(fileName)) throw EKorvelinError("Stats: The file name is empty!");
  if (IsBlank(link)) throw EKorvelinError("Stats: The link is empty!");
  // A negative item or group means the link names none, and the header lines below leave it out.
  const int32_t item = ParseLinkIndex(link, false);
  const int32_t group = ParseLinkIndex(link, true);
  const TPercInfo info = GetPositions(item, group);
  std::vector<std::string> lines;
  lines.reserve(info.Positions.size() + 4);
  for (const float p : info.Positions) lines.push_back(FormatFloat4(p));
  // The positions are sorted as formatted strings before the header lines are put in front of
  // them.
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> head;
  if (item >= 0) head.push_back("Term:\t" + std::string(ItemTermUnchecked(item)));
  // FGroups is indexed directly here, so a non-negative group must be a valid group number.
  if (group >= 0) head.push_back("FileExpr:\t" + FGroups[static_cast<size_t>(group)].Name);
  head.push_back("Size:\t" + std::to_string(info.Size));
  head.push_back("Hit:\t" + std::to_string(info.Positions.size()));
  // The saved file has the Term, FileExpr, Size and Hit lines first, then one position per line.
  lines.insert(lines.begin(), head.begin(), head.end());
  TStrList(std::move(lines)).SaveToFile(fileName);
}

TStrList TStatistics::TableLines(bool withDistribution) const {
  if (ItemCount() == 0) throw EKorvelinError("Stats is nil!");
  // Distribution columns need the groups that the distribution step fills.
  if (withDistribution && FGroups.empty()) throw EKorvelinError("Distribution information was not yet computed!");
  TStrList out;
  std::vector<std::string>& lines = out.MutableItems();
  lines.reserve(FIndex.size() + 4);
  std::string line = "Term(s)\tFreq.";
  if (withDistribution) {
    line += "\tFile Count";
    if (FShowTfIdf) line += "\tTF-IDF";
    // One column for every group in FGroups, not just a page window.
    for (const TFileExpr& g : FGroups) line += "\t" + g.Name;
  }
  lines.push_back(line);
  for (const TTotalStat& t : FTotals) {
    line = t.Caption + "\t" + std::to_string(t.Total);
    if (withDistribution) {
      line += "\t" + std::to_string(t.GroupCount);
      if (FShowTfIdf) line += "\t-";
      // Short totals rows are padded with 0 so every line has the same column count.
      for (size_t g = 0; g < FGroups.size(); ++g)
        line += "\t" + std::to_string(g < t.PerGroup.size() ? t.PerGroup[g] : 0);
    }
    lines.push_back(line);
  }
  // Rows follow FIndex, the current view, so the view's order and filters carry into the saved
  // table.
  const int32_t groups = NumGroups();
  std::vector<int32_t> perGroup;
  for (const int32_t i : FIndex) {
    line.assign(ItemTermUnchecked(i));
    line += '\t';
    line += std::to_string(ItemFreq(i));
    if (withDistribution) {
      line += '\t';
      line += std::to_string(ItemFileCount(i));
      if (FShowTfIdf) {
        line += '\t';
        line += FormatFloat4(ItemTfIdf(i));
      }
      // perGroup is reused across items: ItemGroupFreqs refills it for each item, and only the
      // first NumGroups entries are read.
      ItemGroupFreqs(i, perGroup);
      for (int32_t g = 0; g < groups; ++g) {
        line += '\t';
        line += std::to_string(perGroup[static_cast<size_t>(g)]);
      }
    }
    lines.push_back(line);
  }
  return out;
}

// The emptiness check runs before the file name check, so an empty list reports "Stats is nil!"
// even when the name is also blank.
void TStatistics::SaveTable(const std::string& fileName, bool withDistribution) const {
  if (ItemCount() == 0) throw EKorvelinError("Stats is nil!");
  if (IsBlank(fileName)) throw EKorvelinError("The file name is empty!");
  // The same lines TableLines builds are what the N-gram cache writes, there through
  // WriteFileAtomic.
  TableLines(withDistribution).SaveToFile(fileName);
}

}  // namespace korvelin
