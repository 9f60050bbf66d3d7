#include "chart/PlotChart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/TextFile.h"

namespace korvelin {

int32_t ChartColumn(float position, int32_t width) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(width - 12) * static_cast<double>(position))) + 5;
}

TRaster DrawDistributionChart(const TFltArr& positions, TChartSize size, std::string_view label, TRgb lineColour) {
  const int32_t w = size.Width, h = size.Height;
  TRaster bmp(w, h, kChartBackground);
  TRgb pen = kChartBorder;
  if (positions.empty()) {
    pen = kBlack;
    bmp.Rectangle(4, 4, w - 4, h - 4, pen, kBlack);
  } else {
    bmp.Rectangle(4, 4, w - 4, h - 4, pen, kChartBackground);
    pen = lineColour;
    // Lines of one colour: a column is drawn once however many positions
    // fall on it (a chart of a whole corpus has millions).
    std::vector<uint8_t> marked(static_cast<size_t>(std::max(w, 0)), 0);
    for (const float x : positions) {
      const int32_t column = ChartColumn(x, w);
      if (column >= 0 && column < w) marked[static_cast<size_t>(column)] = 1;
    }
    for (int32_t column = 0; column < w; ++column)
      if (marked[static_cast<size_t>(column)]) bmp.VLine(column, 5, h - 5, pen);
  }
  const std::string_view text = Trim(label);
  if (!text.empty()) {
    const TTextExtent e = TextExtent(text);
    bmp.Rectangle(w - e.Width - 10, h - e.Height - 6, w - 5, h - 5, pen, kBlack);
    TextOut(bmp, w - e.Width - 7, h - e.Height - 5, text, kWhite, kBlack);
  }
  bmp.Rectangle(0, 0, w, h, kChartFrame, std::nullopt);
  return bmp;
}

void SaveBitmapAsJpeg(const TRaster& bitmap, const std::string& jpegFile) {
  WriteFileAtomic(jpegFile, EncodeJpeg(bitmap, 100));
}

}  // namespace korvelin
