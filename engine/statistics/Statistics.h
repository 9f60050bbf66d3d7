#pragma once
// TStatistics: the hits of a search grouped into items (one per distinct hit
// text after its reduction to words, tags, lemmas or POS categories, or one
// per query item), with frequencies, and on request their distribution over
// the corpus files or over file groups, file counts and TF-IDF. A view (the
// visible items in display order) is narrowed by filters and reordered by
// sorts; the items themselves stay fixed once built.
//
// Items are stored column by column (terms in one buffer, hit numbers in
// one array with an offset per item), not as a record per item: an N-gram
// list of a hundred million tokens can have tens of millions of items.
// Grouping interns the hit texts with a hash table and orders the distinct
// texts once; it never sorts "text + hit" strings. The orders are those of a
// sort of such strings all the same: items in ascending text order under the
// case rule, an item's hits in the order of their numbers compared as text
// ("10" before "9"), and with case ignored an item is spelt as its hit whose
// number, compared as text, is greatest.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/PlotChart.h"
#include "foundation/BigAllocator.h"
#include "foundation/StrList.h"
#include "foundation/Types.h"

namespace korvelin {

class TBaseInfo;
class TCorpus;
class TLemma;
class TPOSCategory;
class TProgressHook;
class TSearchOper;

// Arrays of one number per hit.
using TBigIntArr = std::vector<int32_t, TBigAllocator<int32_t>>;

// f x ln(n / (d + 1)) in double precision, stored as a 32-bit float; 0 when
// n is 0.
float CalcTfIdf(int64_t frequency, int32_t groups, int32_t groupCount);

// The item (want group false) or group number of a link name of the pages:
// "r5&f2" gives 5 and 2, "f3" gives -1 and 3, "all" -1 and -1; anything up to
// a first ":" is dropped ("sort:f3"). A number that is not an integer raises
// the conversion error.
int32_t ParseLinkIndex(std::string_view link, bool wantGroup);

// A hit text reduced by a data-type code: word part, tag part, lemma of the
// word part, category of the tag part, or the text as it is; appended to out.
// The tables are needed for codes 2 and 3 only.
void AppendReducedText(std::string& out, std::string_view text, uint8_t dataType, TLemma* lemma,
                       TPOSCategory* category);

// A file's display name in the corpus code page (as group names and the
// patterns of group settings are): what the code page lacks becomes "?".
std::string FileNameOf(const TCorpus& corpus, int32_t file);

// The file groups of group settings ("Group Files by Regex"): one group per
// non-blank line "pattern=Caption (Hint)", the files of the corpus whose
// display name (FileNameOf) the pattern matches anywhere, case ignored. Captions longer
// than 7 bytes are cut to 6 (at a character boundary) and followed by "..",
// the whole caption then serving as the hint when there is none.
TFileExprArr ParseGroupSettings(const TStrList& settings, const TCorpus& corpus);

// Four decimals, as "0.0000" (never "-0.0000").
std::string FormatFloat4(double value);

class TStatistics {
 public:
  static constexpr const char* ClassName = "TStatistics";

  // "Search was not executed!" without a search, "No hit returned!" for a
  // search without hits, "No word/n-gram list was built!" when its corpus
  // has no base information. Makes sure the folder "tmp" of the program
  // folder exists. The search, the base information and the tables are not
  // owned and must outlive the instance.
  explicit TStatistics(const TSearchOper* search);
  virtual ~TStatistics();
  TStatistics(const TStatistics&) = delete;
  TStatistics& operator=(const TStatistics&) = delete;

  // ---- settings
  void SetCaseSensitive(bool on) { FCaseSensitive = on; }
  void SetCorpusSize(int64_t size);
  void SetDataType(uint8_t code);
  void SetFilterCaseSensitive(bool on) { FFilterCaseSensitive = on; }
  void SetLemma(TLemma* lemma);
  void SetPOSCategory(TPOSCategory* category);
  void SetGroupByText(bool on) { FGroupByText = on; }
  void SetShowTfIdf(bool on) { FShowTfIdf = on; }
  // Pages carry their style sheet's text instead of importing it by its
  // path: for pages saved outside the program folder.
  void SetInlineStyleSheet(bool on) { FInlineSheet = on; }

  bool CaseSensitive() const { return FCaseSensitive; }
  bool FilterCaseSensitive() const { return FFilterCaseSensitive; }
  bool GroupByText() const { return FGroupByText; }
  bool ShowTfIdf() const { return FShowTfIdf; }
  bool InlineStyleSheet() const { return FInlineSheet; }
  uint8_t DataType() const { return FDataType; }
  int64_t CorpusSize() const { return FCorpusSize; }
  int64_t HitTotal() const { return FHitTotal; }
  int32_t GroupsWithHits() const { return FGroupsWithHits; }
  const TTotalStatArr& Totals() const { return FTotals; }
  const TSearchOper& Search() const { return *FSearchOper; }

  // ---- building, filtering, sorting
  // Items from the hits of subset (all hits when it is empty; cut to the hit
  // count when longer); the view becomes every item. "Empty list!" when no
  // hit text is left after its reduction. One item per query item takes the
  // hits of subset that its query found, in ascending order.
  void BuildItems(const TIntArr& subset, TProgressHook* progress = nullptr);
  // The file groups (from the settings when they hold a non-blank line, else
  // one per file), the per-file hit lists of the visible items, the counts,
  // TF-IDF and the totals rows. "Stats is nil!" without items.
  void BuildDistribution(const TStrList* settings, TProgressHook* progress = nullptr);
  // Every item visible again in build order.
  void ResetView(TProgressHook* progress = nullptr);
  // Keeps the visible items whose value lies in min..max (max <= 0: no
  // maximum). key -1 frequency, -2 file count, -3 TF-IDF at four decimals,
  // g >= 0 the frequency in group g.
  void FilterByValue(int32_t key, float minimum, float maximum, TProgressHook* progress = nullptr);
  // Keeps the visible items whose term the pattern matches somewhere (or,
  // with keepMatches false, those it does not match).
  void FilterByRegex(std::string_view pattern, bool keepMatches, TProgressHook* progress = nullptr);
  // Keeps the visible items for which keep(term) holds; counts as a filter.
  // Filters and sorts change the view only when they are through: one that
  // fails or is cancelled leaves it as it was.
  void FilterByTerm(const std::function<bool(std::string_view)>& keep, TProgressHook* progress = nullptr);
  // key 0 term, 2 file count, 4 TF-IDF, any other the frequency (group < 0)
  // or the frequency in a group.
  void Sort(uint8_t key, int32_t group, TProgressHook* progress = nullptr);

  // ---- queries (items, files, groups and view positions are range-checked)
  int32_t ItemCount() const { return FHitStart.empty() ? 0 : static_cast<int32_t>(FHitStart.size()) - 1; }
  int32_t VisibleCount() const { return static_cast<int32_t>(FIndex.size()); }
  int32_t VisibleItem(int32_t position) const;
  const TIntArr& View() const { return FIndex; }
  int32_t NumGroups() const { return static_cast<int32_t>(FGroups.size()); }
  std::string_view ItemTerm(int32_t item) const;
  int32_t ItemFreq(int32_t item) const;
  int32_t ItemFileCount(int32_t item) const;  // the GroupCount, shown as "File Count"
  float ItemTfIdf(int32_t item) const;
  int32_t ItemFileFreq(int32_t item, int32_t file) const;
  int32_t ItemGroupFreq(int32_t item, int32_t group) const;
  int64_t FileHitCount(int32_t file) const;
  int64_t GroupHitCount(int32_t group) const;
  int64_t GroupSize(int32_t group) const;
  const std::string& GroupName(int32_t group) const;
  const std::string& GroupHint(int32_t group) const;
  int32_t GroupTermCount(int32_t group) const;
  const TFileExprArr& Groups() const { return FGroups; }
  // The hits of an item without a copy.
  std::span<const int32_t> ItemHits(int32_t item) const;
  TIntArr GetItemHits(int32_t item) const;
  TIntArr GetItemFileHits(int32_t item, int32_t file) const;
  TIntArr GetFileHits(int32_t file) const;
  TIntArr GetGroupHits(int32_t group) const;
  TIntArr GetItemGroupHits(int32_t item, int32_t group) const;
  TIntArr GetAllVisibleHits() const;
  // Relative positions of the hits of an item (-1: all visible items) in the
  // corpus (group -1) or in the stretch of a group's files.
  TPercInfo GetPositions(int32_t item, int32_t group) const;

  // ---- pages and saved files
  // Items ItemFrom..ItemTo (1-based view positions) and groups
  // GroupFrom..GroupTo (1-based; GroupFrom 0 for no group columns).
  void WriteTablePage(const std::string& fileName, int32_t itemFrom, int32_t itemTo, int32_t groupFrom,
                      int32_t groupTo, TProgressHook* progress = nullptr) const;
  // The same as distribution charts; the chart images go into the folder
  // "tmp" beside the page, where the page finds them as "tmp/<link>.jpg".
  void WriteChartPage(const std::string& fileName, int32_t itemFrom, int32_t itemTo, int32_t groupFrom,
                      int32_t groupTo, TProgressHook* progress = nullptr) const;
  // The chart of a link as a JPEG file; nothing is written (and false
  // returned) when the link has no positions.
  bool SaveChart(const std::string& fileName, std::string_view link, TChartSize size) const;
  // The positions behind a link's chart, four decimals, ascending, under a
  // head of "Term:", "FileExpr:", "Size:" and "Hit:" lines.
  void SavePositions(const std::string& fileName, std::string_view link) const;
  // The table as tab-separated text (the N-gram list file of an N-gram list).
  void SaveTable(const std::string& fileName, bool withDistribution) const;
  // The lines SaveTable writes.
  TStrList TableLines(bool withDistribution) const;

 protected:
  // Unchecked access for loops that know their indices.
  std::string_view ItemTermUnchecked(int32_t item) const {
    return std::string_view(FTermText).substr(FTermStart[static_cast<size_t>(item)],
                                              FTermStart[static_cast<size_t>(item) + 1] - FTermStart[static_cast<size_t>(item)]);
  }
  bool FShowTfIdf = false;

 private:
  struct TRun {
    int32_t File;
    int32_t End;  // end of the file's hits in FFileHits, an offset like FHitStart's
  };

  void BuildByText(std::span<const int32_t> subset, TProgressHook* progress);
  // One item per query item with its hits among subset (empty: every hit).
  void BuildByQueryItem(std::span<const int32_t> subset);
  void SetTotalsRows();
  void Recount(bool groupAware, TProgressHook* progress = nullptr);
  void ComputeTfIdf();
  void Distribute(int32_t item);
  template <typename Keep>
  void FilterView(Keep&& keep, TProgressHook* progress);
  void AfterFilter(size_t before, TProgressHook* progress);
  std::span<const TRun> Runs(int32_t item) const;
  // The slice of FFileHits of an item's hits in one file (empty if none).
  std::span<const int32_t> FileSlice(int32_t item, int32_t file) const;
  int32_t GroupFreqUnchecked(int32_t item, const std::vector<uint8_t>& inGroup) const;
  // An item's frequency in every group, in one pass over its files.
  void ItemGroupFreqs(int32_t item, std::vector<int32_t>& perGroup) const;
  std::vector<uint8_t> GroupMembers(int32_t group) const;
  void CheckItem(int32_t item) const;
  void CheckFile(int32_t file) const;
  void CheckGroup(int32_t group) const;
  void EnsureCounts();
  // Ranks of the items by term under the current case rule, or empty when
  // two terms tie under it.
  std::vector<uint32_t> TermRanks() const;
  void SortAsList(uint8_t key, int32_t group, TProgressHook* progress);
  int64_t SortNumber(uint8_t key, const std::vector<uint8_t>& inGroup, int32_t item) const;
  const TBaseInfo& BaseInfo() const;
  // Calls f with the relative position of each hit of an item (-1: all
  // visible items) over the corpus (group -1) or over the group's files one
  // after another, in the order GetPositions lists them; size gets the
  // stretch's token count.
  template <typename F>
  void ForEachPosition(int32_t item, int32_t group, int64_t& size, F&& f) const;
  // The corpus token offset of every hit, made on first use (null when the
  // corpus is too large for 32-bit offsets: they are then worked out per hit).
  using TOffsetArr = std::vector<uint32_t, TBigAllocator<uint32_t>>;
  const TOffsetArr* HitOffsets() const;
  // What a chart of a link draws: the number of hits, the stretch, and one
  // position for every pixel column of a chart of that width that has any.
  struct TChartData {
    int64_t Count = 0;
    int64_t Size = 0;
    TFltArr Positions;
  };
  TChartData ChartData(int32_t item, int32_t group, int32_t width) const;

  int32_t FileCountOfCorpus() const;
  TStrList TableHead(int32_t groupFrom, int32_t groupTo, bool withGroups) const;

  TIntArr FIndex;
  bool FCaseSensitive = false;
  int64_t FCorpusSize = 0;
  int32_t FGroupsWithHits = 0;
  uint8_t FDataType = dtToken;
  TFileExprArr FGroups;
  bool FFilterCaseSensitive = false;
  TLemma* FLemma = nullptr;
  TPOSCategory* FPOSCategory = nullptr;
  const TSearchOper* FSearchOper;
  bool FGroupByText = true;
  bool FInlineSheet = false;
  int64_t FHitTotal = 0;
  TTotalStatArr FTotals;

  // The items: term i is FTermText[FTermStart[i] .. FTermStart[i+1]); its
  // hits are FHitList[FHitStart[i] .. FHitStart[i+1]).
  std::string FTermText;
  std::vector<uint64_t> FTermStart;
  std::vector<int32_t> FHitStart;
  TBigIntArr FHitList;
  // Whether the terms were grouped by text and under which case rule: then
  // the item numbers are the term order and terms never tie.
  bool FItemsByText = false;
  bool FItemsCaseSensitive = false;

  // Distribution: an item's hits in FFileHits at its own offsets, stably
  // ordered by file, with one run per file that holds any: the runs
  // FRuns[FRunBegin[i] .. + FRunCount[i]); a count of -1 marks an item never
  // distributed. An item's partition never changes, so it is made once.
  TBigIntArr FFileHits;
  std::vector<TRun> FRuns;
  std::vector<uint32_t> FRunBegin;
  std::vector<int32_t> FRunCount;
  std::vector<int32_t> FFileCount;
  std::vector<int32_t> FGroupCount;
  std::vector<float> FTfIdf;
  // The groups of each corpus file.
  std::vector<std::vector<int32_t>> FFileGroups;
  // Token offsets of the hits, for charts, and the base information they
  // were counted with.
  mutable TOffsetArr FHitOffsets;
  mutable const TBaseInfo* FOffsetsOf = nullptr;
};

}  // namespace korvelin
