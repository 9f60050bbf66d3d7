// Distribution charts: the pixel rules of the raster and the JPEG file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "JpegDecode.h"
#include "TestUtil.h"
#include "chart/PlotChart.h"
#include "foundation/TextFile.h"

namespace korvelin {
namespace {

using test::TTempDir;

constexpr TRgb kGrey240{240, 240, 240};

TEST(Chart, ColumnsOfPositionsFollowTheRoundingRule) {
  struct TCase {
    float position;
    int32_t width;
    int32_t column;
  } cases[] = {
      {0.0f, 120, 5},        // the first column inside the border
      {0.99999f, 120, 113},  // just below 1: width - 7
      {0.99999f, 360, 353},
      {0.5f, 17, 7},         // 2.5 rounds to 2 (halves to even)
      {0.5f, 19, 9},         // 3.5 rounds to 4
      {0.5f, 120, 59},       // 54
  };
  for (const auto& c : cases) EXPECT_EQ(ChartColumn(c.position, c.width), c.column) << c.position << " " << c.width;
}

TEST(Chart, LinesFrameAndBorderAreWhereTheRulesPutThem) {
  const TChartSize size = kNarrowChart;  // 40 x 120
  const TRaster r = DrawDistributionChart({0.0f, 0.99999f}, size, "", kBlack);
  ASSERT_EQ(r.Width(), 120);
  ASSERT_EQ(r.Height(), 40);
  // A line covers rows 5 .. H-6 of its column and stops short of the border.
  for (int y = 5; y <= 34; ++y) {
    EXPECT_EQ(r.Pixel(5, y), kBlack) << y;
    EXPECT_EQ(r.Pixel(113, y), kBlack) << y;
  }
  EXPECT_EQ(r.Pixel(5, 4), kChartBorder);
  EXPECT_EQ(r.Pixel(5, 35), kChartBorder);
  EXPECT_EQ(r.Pixel(6, 20), kGrey240);    // next to a line: the light inside
  EXPECT_EQ(r.Pixel(112, 20), kGrey240);
  EXPECT_EQ(r.Pixel(4, 20), kChartBorder);  // rectangle (4, 4, W-4, H-4)
  EXPECT_EQ(r.Pixel(115, 20), kChartBorder);
  EXPECT_EQ(r.Pixel(116, 20), kGrey240);
  EXPECT_EQ(r.Pixel(2, 2), kGrey240);     // between frame and border
  for (auto [x, y] : {std::pair{0, 0}, {119, 0}, {0, 39}, {119, 39}, {60, 0}, {0, 20}})
    EXPECT_EQ(r.Pixel(x, y), kChartFrame) << x << "," << y;
}

TEST(Chart, NoPositionsGiveABlackInsideAndALabelGetsABox) {
  const TRaster empty = DrawDistributionChart({}, kWideChart, "", kBlack);
  EXPECT_EQ(empty.Pixel(4, 4), kBlack);
  EXPECT_EQ(empty.Pixel(180, 30), kBlack);
  EXPECT_EQ(empty.Pixel(355, 55), kBlack);
  EXPECT_EQ(empty.Pixel(356, 30), kGrey240);
  EXPECT_EQ(empty.Pixel(0, 0), kChartFrame);

  const std::string label = "12 / 845";
  const TTextExtent e = TextExtent(label);
  ASSERT_GT(e.Width, 20);
  ASSERT_GT(e.Height, 6);
  const TRaster r = DrawDistributionChart({0.1f}, kWideChart, label, kBlack);
  const int32_t w = 360, h = 60;
  // The box (W - tw - 10, H - th - 6) .. (W - 5, H - 5), black, with white text.
  EXPECT_EQ(r.Pixel(w - e.Width - 10, h - e.Height - 6), kBlack);
  EXPECT_EQ(r.Pixel(w - 6, h - 6), kBlack);
  EXPECT_EQ(r.Pixel(w - e.Width - 11, h - 8), kGrey240);
  int white = 0, whiteOutside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TRgb p = r.Pixel(x, y);
      if (p.R > 200 && p.R == p.G && p.G == p.B && p != kGrey240) {
        const bool inBox = x >= w - e.Width - 10 && x < w - 5 && y >= h - e.Height - 6 && y < h - 5;
        (inBox ? white : whiteOutside)++;
      }
    }
  EXPECT_GT(white, 10);
  EXPECT_EQ(whiteOutside, 0);
  // A blank label draws no box.
  const TRaster blank = DrawDistributionChart({0.1f}, kWideChart, "   ", kBlack);
  EXPECT_EQ(blank.Pixel(w - 6, h - 6), kGrey240);
}

TEST(Chart, JpegFileDecodesToTheChart) {
  TTempDir dir;
  const std::string path = dir / "chart.jpg";
  SaveBitmapAsJpeg(DrawDistributionChart({0.0f, 0.5f}, kNarrowChart, "2 / 10", kBlack), path);
  const std::string bytes = ReadFileBytes(path);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  const test::TDecoded d = test::DecodeJpeg(bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 120);
  EXPECT_EQ(d.height, 40);
  // Quality 100: a line stays dark and the inside stays light.
  EXPECT_LT(d.At(5, 15, 0), 40);
  EXPECT_LT(d.At(59, 15, 0), 40);
  EXPECT_GT(d.At(30, 15, 0), 220);

  // A file that cannot be written raises and leaves nothing behind.
  EXPECT_THROW(SaveBitmapAsJpeg(DrawDistributionChart({}, kNarrowChart, "", kBlack), dir / "no/such/chart.jpg"),
               EKorvelinError);
}

}  // namespace
}  // namespace korvelin
